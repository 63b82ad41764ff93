#pragma once
// The four files of 2015 fresh from their templates, attached to a session of
// the test's own, and the write context the writers take over them.
#include "support/testsupport.h"
#include "budget/budgetsave.h"
#include "budget/closingvoucher.h"
#include "platform/db/session.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/writecontext.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <tuple>

namespace writerstest {

// A B07 settlement of the input book for `unit` and `period`, its lines those
// typed into the work file's chitieuNSCDtemp.
inline budget::ReportToSave b07Report(const QString& unit, const QString& period)
{
    budget::ReportToSave r;
    r.book = budget::Book::Entered;
    r.title = QStringLiteral("B07-Báo cáo quyết toán thu, chi tài chính công đoàn");
    r.period = period;
    r.unitName = unit;
    r.header.insert(QStringLiteral("loaibaocao"), r.title.text);
    return r;
}

// The year's closing voucher of the lower units' settlements: one line of
// 2.500.000 from 341 to 461 for "CĐ A".
inline budget::ClosingVoucher yearClosing()
{
    budget::ClosingVoucher closing;
    closing.tag = QStringLiteral("(k/cS84-CN)");
    closing.date = QStringLiteral("31/12/2015");
    closing.description = closing.tag + QStringLiteral("Tổng hợp quyết toán thu năm 2015 của công đoàn cấp dưới");
    closing.lines << budget::ClosingLine{QStringLiteral("Thu của CĐ A"), QStringLiteral("341"), QStringLiteral("461"),
                                           2500000.0, QStringLiteral("CĐ A"), QString(), 0};
    return closing;
}

// A data file of another computer for the imports: the template `tpl` of
// the program folder copied as `name` into a folder of its own, `script` run
// on it. Its path; "" when it could not be made.
inline QString otherComputerFile(const testsupport::ProgramFolder& pf, const char* tpl, const char* name,
                                 const QString& script = QString())
{
    const QString dir = pf.file(QStringLiteral("maykhac"));
    const QString path = dir + u'/' + QLatin1String(name);
    QFile::remove(path);
    if (!QDir().mkpath(dir) || !QFile::copy(pf.data() + u'/' + QLatin1String(tpl), path))
        return QString();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK &&
              sqlite3_exec(db, script.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok ? path : QString();
}

// The year's four files made from their templates in `folder`, attached to
// `s`, and a write context of 2015 over them with no lock date.
inline void attachYearFiles(const testsupport::ProgramFolder& pf, const QString& folder, db::Session& s,
                            WriteContext& ctx)
{
    for (auto [tpl, name, sc] : {std::tuple{"TCCDgoc.MDB", "TCCD2015.MDB", db::schema::Finance},
                                 std::tuple{"HTTKgoc.MDB", "HT2015.MDB", db::schema::Reference},
                                 std::tuple{"VTTSgoc.mdb", "VTTS.MDB", db::schema::Assets},
                                 std::tuple{"HTgoc.MDB", "HT.MDB", db::schema::Work}}) {
        const QString path = folder + u'/' + QLatin1String(name);
        ASSERT_TRUE(QFile::copy(pf.data() + u'/' + QLatin1String(tpl), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(s.attach(sc, path)) << s.lastError().toStdString();
    }
    ctx.session = &s;
    ctx.finance = db::Database(&s, db::schema::Finance);
    ctx.reference = db::Database(&s, db::schema::Reference);
    ctx.assets = db::Database(&s, db::schema::Assets);
    ctx.work = db::Database(&s, db::schema::Work);
    ctx.local = ctx.reference;
    ctx.year = QStringLiteral("2015");
    ctx.lockDate = QStringLiteral(" ");
}

class Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        attachYearFiles(pf, pf.path(), s, ctx);
        if (HasFatalFailure())
            return;
        G().gNamLamViec = ctx.year;
    }
    void TearDown() override { s.detachAll(); }

    testsupport::ProgramFolder pf;
    db::Session s;
    WriteContext ctx;
    msg::Recorder rec;
};

} // namespace writerstest
