#include "core/carrymark.h"
#include "core/writecontext.h"
#include "platform/db/filecopy.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "platform/db/tabledef.h"
#include "platform/files/files.h"
#include "platform/files/ownermark.h"
#include "schema/schema.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSysInfo>

#include <optional>

#include <sys/stat.h>

namespace carrymark {

namespace {

const QString kTable = QStringLiteral("khoa");
const QString kBalances = QStringLiteral("namchuyensodu");
const QString kStock = QStringLiteral("namchuyenvattu");

// "số dư", "vật tư tồn" or both, as the messages name what was carried.
QString whatCarried(const Carried& c)
{
    return c.balances && c.stock ? QStringLiteral("số dư và vật tư tồn")
           : c.balances          ? QStringLiteral("số dư")
                                 : QStringLiteral("vật tư tồn");
}

QString column(Carry what)
{
    return what == Carry::Balances ? kBalances : kStock;
}

} // namespace

bool record(const WriteContext& run, Carry what, const QString& nextYear)
{
    const db::Database& finance = run.finance;
    if (!finance.isOpen())
        return false;
    db::Session& s = *finance.session();
    const QString real = s.tableName(finance.schemaName(), kTable);
    const db::TableDef* def = schemadef::table(schemadef::FileKind::Finance, kTable);
    if (real.isEmpty() || !def)
        return false;
    // The column added where an older file lacks it and the mark: one write.
    db::WriteTransaction tx(s, {finance.schemaName()});
    if (!tx.ok())
        return false;
    if (!s.columns(finance.schemaName(), real).contains(column(what), Qt::CaseInsensitive) &&
        !db::appendMissingColumns(s, finance.schemaName(), *def))
        return false;
    const QString table = finance.qualify(real);
    const QVariant first = s.scalar(QStringLiteral("SELECT rowid FROM ") + table + QStringLiteral(" ORDER BY rowid LIMIT 1"));
    if (!s.lastError().isEmpty())
        return false;
    // A file without its lock row gets one, with the books open.
    const bool written =
        first.isNull()
            ? s.exec(QStringLiteral("INSERT INTO %1 (khoa, %2) VALUES (' ', ?)").arg(table, column(what)), {nextYear})
            : s.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(table, column(what)), {nextYear, first});
    if (!written || !tx.commit())
        return false;
    // This machine's own carry is no news to it.
    Carried mine;
    mine.into = nextYear.trimmed();
    mine.year = QString::number(mine.into.toInt() - 1);
    (what == Carry::Balances ? mine.balances : mine.stock) = true;
    noteSeen(run, mine);
    return true;
}

Carried read(const db::Database& finance, const QString& year)
{
    Carried out;
    if (!finance.isOpen())
        return out;
    db::Session& s = *finance.session();
    const QString real = s.tableName(finance.schemaName(), kTable);
    if (real.isEmpty())
        return out;
    // The whole row: a file opened before it could be brought up to date
    // may lack the columns, and then carried nothing.
    const db::Recordset rs =
        s.query(QStringLiteral("SELECT * FROM ") + finance.qualify(real) + QStringLiteral(" ORDER BY rowid LIMIT 1"));
    return fromRow(rs, 0, year);
}

Carried fromRow(const db::Recordset& rows, int row, const QString& year)
{
    Carried out;
    if (!rows.ok() || row < 0 || row >= rows.recordCount())
        return out;
    out.year = year.trimmed();
    out.into = QString::number(out.year.toInt() + 1);
    const auto carried = [&](const QString& col) {
        return rows.hasField(col) && rows.valueAt(row, col).toString().trimmed() == out.into;
    };
    out.balances = carried(kBalances);
    out.stock = carried(kStock);
    return out;
}

bool carriesBalancesBy(const QString& column)
{
    static const QStringList kColumns{QStringLiteral("matk"),        QStringLiteral("tenphongban"),
                                      QStringLiteral("tendoituong"), QStringLiteral("tennganhang"),
                                      QStringLiteral("SHtaikhoannganhang"), QStringLiteral("loaitien"),
                                      QStringLiteral("tennguonkinhphi"),    QStringLiteral("mucNSNN"),
                                      QStringLiteral("tieumucNSNN")};
    return kColumns.contains(column.trimmed(), Qt::CaseInsensitive);
}

Carried& Carried::operator|=(const Carried& other)
{
    if (other.any()) {
        year = other.year;
        into = other.into;
    }
    balances = balances || other.balances;
    stock = stock || other.stock;
    return *this;
}

Carried balancesOnly(Carried c)
{
    c.stock = false;
    return c;
}

Carried stockOnly(Carried c)
{
    c.balances = false;
    return c;
}

QString staleMessage(const QString& year, const Carried& carried, const QString& change)
{
    if (!carried.any())
        return QString();
    const QString what = whatCarried(carried);
    return QStringLiteral("Năm ") + year.trimmed() + QStringLiteral(" đã chuyển ") + what + QStringLiteral(" sang năm ") +
           carried.into + QStringLiteral(". ") + change + QStringLiteral(" làm thay đổi ") + what +
           QStringLiteral(" cuối năm: cần chuyển ") + what + QStringLiteral(" sang năm sau lại!");
}

void tell(const WriteContext& run, const Carried& carried, const QString& change, Notifier& notifier)
{
    noteSeen(run, carried);
    if (const QString m = staleMessage(carried.year, carried, change); !m.isEmpty())
        notifier.tell(m);
}

void noteSeen(const WriteContext& run, const Carried& carried)
{
    // Only the year in use is looked at as a window opens; a carry of
    // another year (an import into its file, the year after carried on) is
    // no look at this one.
    if (!run.carrySeen || !carried.any() || carried.year != run.year.trimmed())
        return;
    Carried& seen = run.carrySeen->mark;
    if (seen.year != carried.year || seen.into != carried.into)
        seen = Carried{false, false, carried.year, carried.into};
    seen |= carried;
}

QString carriedElsewhereMessage(const Carried& carried)
{
    if (!carried.any())
        return QString();
    const QString what = whatCarried(carried);
    return QStringLiteral("Năm ") + carried.year + QStringLiteral(" đã chuyển ") + what + QStringLiteral(" sang năm ") +
           carried.into + QStringLiteral(" trên máy khác. Số liệu ghi, sửa, xoá từ nay làm thay đổi ") + what +
           QStringLiteral(" cuối năm: cần chuyển ") + what + QStringLiteral(" sang năm sau lại!");
}

void readTellingNewCarry(const WriteContext& run, bool balances, bool stock, const std::function<void()>& firstRead,
                         Notifier& notifier)
{
    const db::Database& finance = run.finance;
    if (!finance.isOpen()) {
        firstRead();
        return;
    }
    Carried now;
    {
        db::ReadTransaction together(*finance.session());
        firstRead();
        now = read(finance, run.year);
    }
    // Without a memory every look is a first.
    if (!run.carrySeen)
        return;
    Carried& seen = run.carrySeen->mark;
    // A machine that has not looked at this year yet takes what it reads as
    // its first look.
    if (seen.year.isEmpty() || seen.year != now.year) {
        seen = now;
        return;
    }
    Carried fresh = now;
    fresh.balances = balances && now.balances && !seen.balances;
    fresh.stock = stock && now.stock && !seen.stock;
    // What this window tells is seen; a carry of what it does not write is
    // left for the windows that write it (a mark gone is forgotten).
    seen.balances = balances ? now.balances : seen.balances && now.balances;
    seen.stock = stock ? now.stock : seen.stock && now.stock;
    if (fresh.any())
        notifier.tell(carriedElsewhereMessage(fresh));
}

namespace {

// A session mark whose lock is free and which was written this long before
// this copy's own is a gone copy's (a running copy writes its own every few
// seconds, where the folder's locks do not reach between machines).
constexpr qint64 kGoneMs = 60000;

// The file's lines: this copy's session mark (its file name), the machine,
// the year, the year carried into, what is carried.
struct RunningFile {
    QString owner;
    QString machine;
    Carried carried;
};

QByteArray encode(const RunningFile& f)
{
    QStringList what;
    if (f.carried.balances)
        what << QStringLiteral("sodu");
    if (f.carried.stock)
        what << QStringLiteral("vattu");
    return QStringList{f.owner, f.machine, f.carried.year, f.carried.into, what.join(u' ')}.join(u'\n').toUtf8() + '\n';
}

std::optional<RunningFile> decode(const QByteArray& bytes)
{
    const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    if (lines.size() < 5 || lines[0].isEmpty())
        return std::nullopt;
    RunningFile f;
    f.owner = lines[0];
    f.machine = lines[1];
    f.carried.year = lines[2].trimmed();
    f.carried.into = lines[3].trimmed();
    const QStringList what = lines[4].split(u' ', Qt::SkipEmptyParts);
    f.carried.balances = what.contains(QStringLiteral("sodu"));
    f.carried.stock = what.contains(QStringLiteral("vattu"));
    return f;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(4096) : QByteArray();
}

// Whether the copy whose session mark is `mark` still runs, as the sweep of
// ended sessions tells it: its lock held, or (where locks do not reach)
// written lately against this copy's own mark.
bool stillRuns(const QString& mark, const QString& ownMark)
{
    // A copy of this machine is gone once its process has ended, whatever
    // its mark says; another system that shares the machine's name (a copied
    // installation) is judged by its mark, as the sweep judges it.
    const QString name = QFileInfo(mark).fileName();
    const QString prefix = QStringLiteral("session-");
    if (name.startsWith(prefix + files::machineTag() + u'+') && files::OwnerMark::keptByThisSystem(mark))
        return !files::processFileEnded(name, prefix, QStringLiteral(".lock"));
    files::OwnerMark m;
    switch (m.claim(mark)) {
    case files::OwnerMark::Claim::InUse:
    case files::OwnerMark::Claim::Failed:
        return true;
    case files::OwnerMark::Claim::Absent:
        return false;
    case files::OwnerMark::Claim::Taken:
        break;
    }
    const std::optional<qint64> age = files::OwnerMark::ageMs(mark, ownMark);
    m.letGo();
    return age && *age < kGoneMs;
}

} // namespace

QString runningCarryFile(const QString& folder, const QString& year)
{
    return folder + QStringLiteral("/chuyen-") + year.trimmed() + QStringLiteral(".dang");
}

RunningCarry::RunningCarry(const QString& ownMark, const Carried& what)
{
    if (ownMark.isEmpty() || !what.any())
        return;
    const QFileInfo mark(ownMark);
    const QString path = runningCarryFile(mark.absolutePath(), what.year);
    const QByteArray bytes = encode({mark.fileName(), QSysInfo::machineHostName(), what});
    // Whole or not at all: another copy may look at it at any moment.
    if (!db::writeWholeFile(path, bytes))
        return;
    path_ = path;
    written_ = bytes;
}

RunningCarry::~RunningCarry()
{
    // Only this copy's own: another copy's carry of the year may have
    // taken the name since.
    if (!path_.isEmpty() && readAll(path_) == written_)
        QFile::remove(path_);
}

QString runningElsewhereMessage(const QString& machine, const Carried& carried)
{
    if (!carried.any())
        return QString();
    const QString what = whatCarried(carried);
    return QStringLiteral("Máy ") + machine + QStringLiteral(" đang chuyển ") + what + QStringLiteral(" năm ") +
           carried.year + QStringLiteral(" sang năm ") + carried.into + QStringLiteral(". Số liệu ghi, sửa, xoá năm ") +
           carried.year + QStringLiteral(" từ nay làm thay đổi ") + what + QStringLiteral(" cuối năm: cần chuyển ") + what +
           QStringLiteral(" sang năm sau lại!");
}

void lookForRunningCarry(const WriteContext& run, const QString& ownMark, Notifier& notifier)
{
    const QString year = run.year.trimmed();
    if (!run.carrySeen || ownMark.isEmpty() || year.isEmpty() || !run.finance.isOpen())
        return;
    RunningLook& lastLook = run.carrySeen->running;
    const QFileInfo own(ownMark);
    RunningLook now;
    now.path = runningCarryFile(own.absolutePath(), year);
    struct stat st {};
    if (::stat(QFile::encodeName(now.path).constData(), &st) != 0) {
        lastLook = RunningLook{};
        return;
    }
    now.inode = qint64(st.st_ino);
    now.size = qint64(st.st_size);
    now.changedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    // The same file as at the last look: told already, or nothing to tell.
    if (now == lastLook)
        return;
    const QByteArray bytes = readAll(now.path);
    const std::optional<RunningFile> f = decode(bytes);
    if (!f || f->owner == own.fileName() || f->carried.year != year || !f->carried.any()) {
        lastLook = now;
        return;
    }
    if (!stillRuns(own.absolutePath() + u'/' + f->owner, ownMark)) {
        // A carry cut short (its copy killed, its machine off): told to
        // nobody, and gone unless another carry took the name meanwhile.
        const bool removed = readAll(now.path) == bytes && QFile::remove(now.path);
        lastLook = removed ? RunningLook{} : now;
        return;
    }
    if (run.finance.session() && run.finance.session()->inTransaction())
        return;
    // Taken as looked at before the dialog: the beats go on under it.
    lastLook = now;
    noteSeen(run, f->carried);
    notifier.tell(runningElsewhereMessage(f->machine, f->carried));
}

} // namespace carrymark
