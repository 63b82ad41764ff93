// libFuzzer target over the conversion of a Jet 3 file (what the helper
// process runs): any input must be converted whole or refused, with no
// crash, sanitizer report, hang or read outside a page. A file it accepts
// must be a SQLite file that passes its own check.
//
// Seeds come from our own writer: run once with JET3_FUZZ_SEEDS=<folder>
// to write them there, then fuzz with that folder as the corpus (see the
// README's "Fuzzing").
#include "platform/jet/jet3reader.h"
#include "support/jet3writer.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QUuid>

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <unistd.h>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void writeSeeds(const QString& dir)
{
    using jet3::Type;
    QDir().mkpath(dir);
    jet3::TableData ct;
    ct.name = QStringLiteral("chungtu");
    ct.columns = {{QStringLiteral("ID"), Type::Long},        {QStringLiteral("Diengiai"), Type::Text, 120},
                  {QStringLiteral("Sotien"), Type::Double},  {QStringLiteral("Tien"), Type::Money},
                  {QStringLiteral("Ngay"), Type::DateTime},  {QStringLiteral("Co"), Type::Bool},
                  {QStringLiteral("Loai"), Type::Byte},      {QStringLiteral("So"), Type::Int},
                  {QStringLiteral("Ghichu"), Type::Memo},    {QStringLiteral("Anh"), Type::Ole},
                  {QStringLiteral("Ma"), Type::Guid},        {QStringLiteral("Don"), Type::Float}};
    for (int i = 1; i <= 40; ++i)
        ct.rows.push_back({qint64(i), QStringLiteral("Chi hỗ trợ số %1").arg(i), 1000.5 * i, 12.25 * i,
                           QDateTime(QDate(1899 + i, 12, 29), QTime(6, 0), Qt::UTC), i % 2 == 0, qint64(i),
                           qint64(-i),
                           i == 7 ? QVariant(QStringLiteral("Biên bản %1. ").arg(i).repeated(200))
                                  : QVariant(QStringLiteral("Ghi chú %1").arg(i)),
                           i == 9 ? QVariant(QByteArray(3000, 'x')) : QVariant(QByteArray(12, char(i))),
                           QVariant(QUuid::createUuidV5(QUuid(), QString::number(i))), 0.5 * i});
    jet3::TableData b;
    b.name = QStringLiteral("Bảng 3");
    b.columns = {{QStringLiteral("Số tiền"), Type::Double}, {QStringLiteral("Diễn giải"), Type::Text, 50}};
    b.rows = {{1.0, QStringLiteral("Dòng 1")}, {QVariant(), QVariant()}};
    jet3::writeFile(dir + QStringLiteral("/moved.mdb"), {ct, b}, {QString(), false, 3}, nullptr);
    jet3::writeFile(dir + QStringLiteral("/plain.mdb"), {b}, {}, nullptr);
    ct.rows = ct.rows.mid(0, 10);
    jet3::writeFile(dir + QStringLiteral("/chain.mdb"), {ct}, {}, nullptr);
}

QString scratch(const char* what)
{
    return QStringLiteral("/tmp/fuzz_jet3_%1_%2").arg(getpid()).arg(QLatin1String(what));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const QByteArray seeds = qgetenv("JET3_FUZZ_SEEDS");
    if (!seeds.isEmpty()) {
        writeSeeds(QString::fromLocal8Bit(seeds));
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString in = scratch("in.mdb"), out = scratch("out.db");
    QFile f(in);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    f.close();
    QString why;
    const bool ok = jet3::convertInProcess(in, out, &why);
    check(ok || !why.isEmpty());
    check(ok == QFile::exists(out));
    if (ok) {
        sqlite3* db = nullptr;
        check(sqlite3_open_v2(QFile::encodeName(out).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK);
        check(sqlite3_step(st) == SQLITE_ROW);
        check(std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") == 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
        QFile::remove(out);
    }
    return 0;
}
