// Writer and reader of the report exchange file. The writer reads the finance
// file and writes a new file beside the final one, moved over it only when
// whole; the reader writes the input book in one transaction. Values from the
// received file (names, titles, periods) are bound, never spliced into SQL.
#include "budget/budgetexchange.h"

#include "budget/budgetregister.h"
#include "platform/db/filecopy.h"
#include "platform/db/recordset.h"
#include "platform/db/tabledef.h"
#include "platform/db/writeobstacle.h"
#include "platform/files/files.h"
#include "platform/jet/jet3reader.h"
#include "platform/text/vntext.h"
#include "schema/schema.h"
#include "core/log.h"
#include "core/numbers.h"
#include "core/writefailure.h"
#include "core/sortcode.h"
#include "core/writecontext.h"
#include "core/writer.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>
#include <sys/stat.h>

namespace budget {

namespace {

const QString kExportFailedMessage = QStringLiteral("Chưa tạo được file báo cáo tài chính! ");
const QString kImportFailedMessage = QStringLiteral("Chưa nhập được dữ liệu trong file báo cáo được chọn!");
const QString kNoTablesMessage = QStringLiteral("File báo cáo này không có các bảng dữ liệu cần nhập, không dùng được!");

const QString kHeaderTable = QStringLiteral("tonghopbaocaoNSCD");
const QString kPortraitRowsTable = QStringLiteral("chitieutonghopNSCD");
const QString kLandscapeRowsTable = QStringLiteral("tonghopchitietTHSNCT");

QString periodPart(const QString& period, const QString& year)
{
    const std::pair<const char*, const char*> parts[] = {
        {"Quý I", "-QI"},           {"Quý II", "-QII"},          {"Quý III", "-QIII"}, {"Quý IV", "-QIV"},
        {"6 tháng đầu năm", "-6D"}, {"6 tháng cuối năm", "-6C"},
    };
    for (auto [p, part] : parts)
        if (vntext::equalNoCase(period, QString::fromUtf8(p)))
            return QLatin1String(part);
    if (vntext::equalNoCase(period, QStringLiteral("Cả năm")))
        return u'-' + year;
    return QString();
}

// The own unit's name, as the unit information holds it ("" when unread).
QString ownUnitName(const WriteContext& ctx)
{
    if (!ctx.session || !ctx.reference.isOpen() || !ctx.reference.hasTable(QStringLiteral("thongtinchung")))
        return QString();
    return ctx.session->scalar(QStringLiteral("SELECT Tendonvi FROM %1 LIMIT 1")
                                   .arg(ctx.reference.qualify(QStringLiteral("thongtinchung"))))
        .toString()
        .trimmed();
}

// The direct superior a received header names when it is not this office
// (blanks and letter case aside); "" when it names none or this office, or
// when this office's name is not known.
QString otherSuperior(const WriteContext& ctx, const db::Recordset& header)
{
    const QString named = header.hasField(QStringLiteral("TencaptrenTT"))
                              ? header.valueAt(0, QStringLiteral("TencaptrenTT")).toString().trimmed()
                              : QString();
    const QString own = ownUnitName(ctx);
    if (named.isEmpty() || own.isEmpty() || vntext::equalNoCase(named.simplified(), own.simplified()))
        return QString();
    return named;
}

// A file name's part from typed text: no character a file name cannot hold,
// no leading dot, so the name stays inside its folder.
QString safeFileName(QString t)
{
    for (QChar& c : t)
        if (c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' ||
            c == u'|' || c.unicode() < 32)
            c = u'_';
    for (int i = 0; i < t.size() && t[i] == u'.'; ++i)
        t[i] = u'_';
    return t;
}

// Declared SQL type of a column of a table, as the table reports it.
QString columnType(db::Session& s, const QString& schema, const QString& table, const QString& column)
{
    const db::Recordset rs = s.query(QStringLiteral("PRAGMA ") + db::quoteIdent(schema) + QStringLiteral(".table_info(") +
                                     db::quoteIdent(table) + u')');
    for (int i = 0; i < rs.recordCount(); ++i)
        if (vntext::equalNoCase(rs.valueAt(i, QStringLiteral("name")).toString(), column))
            return rs.valueAt(i, QStringLiteral("type")).toString();
    return QString();
}

// Makes `target` in `toSchema` from its declaration, with any further column
// the source table carries, and copies the source rows whose `keyColumn` is `id`.
bool copyTable(db::Session& s, const QString& fromSchema, const QString& source, const QString& toSchema,
               const QString& target, const QString& keyColumn, qint64 id)
{
    const db::TableDef* def = schemadef::table(schemadef::FileKind::Exchange, target);
    const QString real = s.tableName(fromSchema, source);
    if (!def || real.isEmpty())
        return false;
    if (!db::createTable(s, toSchema, *def))
        return false;
    const QStringList from = s.columns(fromSchema, real);
    QStringList have = s.columns(toSchema, target);
    auto has = [](const QStringList& list, const QString& c) {
        for (const QString& x : list)
            if (vntext::equalNoCase(x, c))
                return true;
        return false;
    };
    for (const QString& c : from)
        if (!has(have, c)) {
            if (!s.exec(QStringLiteral("ALTER TABLE ") + db::quoteIdent(toSchema) + u'.' + db::quoteIdent(target) +
                        QStringLiteral(" ADD COLUMN ") + db::quoteIdent(c) + u' ' + columnType(s, fromSchema, real, c)))
                return false;
            have << c;
        }
    QStringList cols;
    for (const QString& c : from)
        cols << db::quoteIdent(c);
    const QString list = cols.join(u',');
    return s.exec(QStringLiteral("INSERT INTO ") + db::quoteIdent(toSchema) + u'.' + db::quoteIdent(target) + u'(' +
                      list + QStringLiteral(") SELECT ") + list + QStringLiteral(" FROM ") + db::quoteIdent(fromSchema) +
                      u'.' + db::quoteIdent(real) + QStringLiteral(" WHERE ") + db::quoteIdent(keyColumn) +
                      QStringLiteral(" = ?"),
                  {id});
}

} // namespace

QString exchangeFileName(const QString& unit, const QString& title, const QString& period, const QString& year,
                      const QDate& date)
{
    QString u = MaSapXep(unit, -1);
    u.remove(u' ');
    u = safeFileName(u.left(50));
    return u + u'-' + safeFileName(title.left(4)) + periodPart(period, year) + QStringLiteral(".mdb") +
           QString::number(date.day()) + QString::number(date.month()) + QString::number(date.year());
}

SentReport sendReport(const WriteContext& ctx, const QString& programFolder, Book book, qint64 id,
                    const QString& unit, const KindTitle& title, const QString& period, const QDate& date)
{
    SentReport r;
    r.fileName = exchangeFileName(unit, title.text, period, ctx.year, date);
    r.folder = programFolder + QStringLiteral("/BCgui/") + ctx.year;
    r.message = kExportFailedMessage;
    if (!QDir().mkpath(r.folder) || !ctx.session || !ctx.finance.isOpen())
        return r;
    const QString tmp = programFolder + QStringLiteral("/BCgui/Tmp") + r.fileName;
    const QString final = r.folder + u'/' + r.fileName;
    QFile::remove(tmp);
    if (QFileInfo::exists(tmp))
        return r;
    db::Session& s = *ctx.session;
    bool ok = false;
    {
        db::ScopedAttach file(s, tmp, true);
        if (file.ok()) {
            const bool entered = book == Book::Entered;
            const bool landscapeReport = isLandscapeKind(title.kind);
            db::WriteTransaction tx(s, {file.alias()}); // the new file alone
            ok = tx.ok() &&
                 copyTable(s, ctx.finance.schemaName(), entered ? kEnteredBook : kSummaryBook, file.alias(), kHeaderTable,
                           QStringLiteral("id"), id) &&
                 (landscapeReport ? copyTable(s, ctx.finance.schemaName(),
                                    entered ? QStringLiteral("chitietTHSNCT") : QStringLiteral("tonghopchitietTHSNCT"),
                                    file.alias(), kLandscapeRowsTable, QStringLiteral("IDdonvi"), id)
                        : copyTable(s, ctx.finance.schemaName(),
                                    entered ? QStringLiteral("chitieuNSCD") : QStringLiteral("chitieutonghopNSCD"),
                                    file.alias(), kPortraitRowsTable, QStringLiteral("IDdonvi"), id)) &&
                 tx.commit();
        }
    }
    if (ok) {
        // The whole file takes the final name in one step.
        std::error_code ec;
        std::filesystem::rename(tmp.toStdString(), final.toStdString(), ec);
        ok = !ec;
        // Its name, too, outlives a power cut.
        if (ok)
            db::syncFolderOf(final);
    }
    QFile::remove(tmp);
    if (!ok)
        return r;
    r.ok = true;
    r.message = QStringLiteral("Đã chuyển xong báo cáo đang xem vào file có tên là \r\n") + r.fileName +
                QStringLiteral("\r\n ở thư mục ") + r.folder + QStringLiteral("\r\nCần copy file này gửi cấp trên!");
    return r;
}

namespace {

// A name as the writer makes it (unit, kind, period part, ".mdb", then the
// day, month and year it was written): the period part (1, "" for none), the
// day and month (2) and the year written (3).
QRegularExpressionMatch writersName(const QString& name)
{
    static const QRegularExpression scheme(
        QStringLiteral("(?:-(QI|QII|QIII|QIV|6D|6C|\\d{4}))?\\.mdb([1-9]\\d{1,3})(\\d{4})$"),
        QRegularExpression::CaseInsensitiveOption);
    return scheme.match(name);
}

// The year of the report a file holds, read from its name as the writer
// makes it: the year of a yearly period part, else the year written, or
// the year before when the writing month lies before the period's first
// month (a fourth quarter sent in January). The day and month are written
// without leading zeros, so "1112016" may read as 11/1 or 1/11: every
// reading is returned. None when the name is not of that scheme.

QList<int> yearsFromFileName(const QString& name)
{
    const QRegularExpressionMatch m = writersName(name);
    if (!m.hasMatch())
        return {};
    const QString part = m.captured(1).toUpper();
    const int written = m.captured(3).toInt();
    if (part.size() == 4 && part[0].isDigit())
        return {part.toInt()};
    int firstMonth = 1;
    if (part == QLatin1String("QII"))
        firstMonth = 4;
    else if (part == QLatin1String("QIII") || part == QLatin1String("6C"))
        firstMonth = 7;
    else if (part == QLatin1String("QIV"))
        firstMonth = 10;
    const QString dm = m.captured(2);
    QList<int> years;
    for (int dayDigits = 1; dayDigits <= 2; ++dayDigits) {
        const QString d = dm.left(dayDigits), monthPart = dm.mid(dayDigits);
        if (monthPart.isEmpty() || monthPart.size() > 2 || monthPart[0] == u'0')
            continue;
        const int day = d.toInt(), month = monthPart.toInt();
        if (day < 1 || day > 31 || month < 1 || month > 12)
            continue;
        years << (month < firstMonth ? written - 1 : written);
    }
    return years;
}

// The title a report of a file is kept under: a B25 report as a B07 report.
QString keptTitle(const QString& title)
{
    return title.contains(QStringLiteral("B25"), Qt::CaseInsensitive)
               ? QStringLiteral("B07-Báo cáo quyết toán thu - chi tài chính công đoàn")
               : title;
}

// The earlier copy in the input book of the report a file holds: same unit
// and title, and period but for an estimate; 0 when there is none.
qint64 earlierCopy(const WriteContext& ctx, db::Session& s, const QString& unit, const QString& title,
                   const QString& period)
{
    QString where = QStringLiteral("tendonvi = ? AND loaibaocao = ?");
    db::Params p{unit, title};
    if (!vntext::fold(title).contains(vntext::fold(QStringLiteral("dự toán")))) {
        where += QStringLiteral(" AND kybaocao = ?");
        p << period;
    }
    const QVariant id = s.scalar(QStringLiteral("SELECT id FROM ") + ctx.finance.qualify(kEnteredBook) +
                                     QStringLiteral(" WHERE ") + where + QStringLiteral(" ORDER BY id LIMIT 1"),
                                 p);
    return id.isNull() ? 0 : id.toLongLong();
}

// A file of our own database format (an exchange file as the writer makes it,
// or a damaged copy of one), told by its first bytes.
bool isDatabaseFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3\0", 16);
}

// Whether the attached file reads whole: every page sound and every row of
// every table readable.
bool readsWhole(db::Session& s, const db::ScopedAttach& file)
{
    if (!file.ok())
        return false;
    const QString fs = db::quoteIdent(file.alias());
    const db::Recordset check = s.query(QStringLiteral("PRAGMA ") + fs + QStringLiteral(".integrity_check"));
    if (!check.ok() || check.recordCount() != 1 || check.valueAt(0, 0).toString() != QLatin1String("ok"))
        return false;
    const db::Recordset tables =
        s.query(QStringLiteral("SELECT name FROM ") + fs + QStringLiteral(".sqlite_master WHERE type = 'table'"));
    if (!tables.ok())
        return false;
    for (int i = 0; i < tables.recordCount(); ++i)
        if (!s.query(QStringLiteral("SELECT * FROM ") + fs + u'.' + db::quoteIdent(tables.valueAt(i, 0).toString())).ok())
            return false;
    return true;
}

// What a damaged file is told by: its name, and the earlier copy of its
// report kept when the header still reads.
QString damagedFileMessage(const WriteContext& ctx, db::Session& s, const db::ScopedAttach& file, const QString& name)
{
    QString out = QStringLiteral("File báo cáo ") + name +
                  QStringLiteral(" đã bị hỏng, không đọc được hết dữ liệu trong file nên chưa nhập được báo cáo này.");
    const db::Recordset h =
        file.ok() ? s.query(QStringLiteral("SELECT tendonvi, loaibaocao, kybaocao FROM ") + db::quoteIdent(file.alias()) +
                                u'.' + db::quoteIdent(kHeaderTable))
                  : db::Recordset();
    qint64 earlier = 0;
    QString title;
    if (h.ok() && h.recordCount() == 1) {
        title = keptTitle(h.valueAt(0, 1).toString());
        earlier = earlierCopy(ctx, s, h.valueAt(0, 0).toString(), title, h.valueAt(0, 2).toString());
    }
    const QString crlf = QStringLiteral("\r\n");
    if (earlier > 0) {
        const QString period = s.scalar(QStringLiteral("SELECT kybaocao FROM ") + ctx.finance.qualify(kEnteredBook) +
                                            QStringLiteral(" WHERE id = ?"),
                                        {earlier})
                                   .toString();
        out += crlf + QStringLiteral("Báo cáo ") + title +
               (period.isEmpty() ? QString() : QStringLiteral(" kỳ ") + period) + QStringLiteral(" của đơn vị ") +
               h.valueAt(0, 0).toString() + QStringLiteral(" đã nhập trước đây vẫn giữ nguyên.");
    } else {
        out += crlf + QStringLiteral("Các báo cáo đã nhập không thay đổi.");
    }
    return out + crlf + QStringLiteral("Cần lấy lại file báo cáo từ đơn vị gửi.");
}

// The first folder of `path` or above it that is there.
QString nearestFolder(QString path)
{
    while (!path.isEmpty() && !QFileInfo(path).isDir()) {
        const qsizetype cut = path.lastIndexOf(u'/');
        if (cut <= 0)
            return QStringLiteral("/");
        path.truncate(cut);
    }
    return path;
}

// Makes `folder` and the folders above it that are missing; why not when it
// cannot (a full disk, or a share that makes no new folder for want of room,
// told as full; a folder without write permission).
db::WriteObstacle makeFolders(const QString& folder)
{
    if (QDir().mkpath(folder))
        return {};
    const QString parent = nearestFolder(folder);
    // Again one level at a time, to hear the system's reason.
    QString at = parent == QLatin1String("/") ? QString() : parent;
    for (const QString& part : folder.mid(parent.size()).split(u'/', Qt::SkipEmptyParts)) {
        at += u'/' + part;
        if (::mkdir(QFile::encodeName(at).constData(), 0777) == 0 || errno == EEXIST)
            continue;
        if (errno == ENOSPC || errno == EDQUOT)
            return {db::WriteObstacle::DiskFull, parent};
        break;
    }
    if (QFileInfo(folder).isDir())
        return {};
    const db::WriteObstacle o = db::folderWriteProbe(parent);
    return o.kind == db::WriteObstacle::None ? db::WriteObstacle{db::WriteObstacle::ReadOnlyFolder, parent} : o;
}

// How a received file that could not be put in BCnhan is told.
FailureWords receivedFileWords()
{
    return {QStringLiteral("Chưa nhập được báo cáo"), QStringLiteral("Các báo cáo đã nhập không thay đổi"),
            QStringLiteral("nhập lại")};
}

// Whether a file named as the writer names files carries the period part
// of `period` in the working year `year` ("Cả năm" that year's number): a
// report whose header and name tell two periods, or another year, is not the
// one that was sent. A name of another form says nothing.
bool periodAgreesWithName(const QString& fileName, const QString& period, const QString& year)
{
    const QRegularExpressionMatch m = writersName(fileName);
    if (!m.hasMatch())
        return true;
    const QString named = m.captured(1);
    const QString own = periodPart(period, year);
    return own.isEmpty() ? named.isEmpty() : vntext::equalNoCase(own.mid(1), named);
}

// What a column of the report's tables holds, by its declaration: a text, a
// number, or an amount (a number with its display twin, within the figures
// a cell of the report window takes).
enum class ColumnHolds { Text, Number, Amount, Other };

ColumnHolds columnHolds(const db::TableDef& def, const QString& column)
{
    const db::ColumnDef* c = nullptr;
    for (const db::ColumnDef& x : def.columns)
        if (vntext::equalNoCase(x.name, column))
            c = &x;
    if (!c)
        return ColumnHolds::Other;
    switch (c->type) {
    case db::ColType::Text:
    case db::ColType::Memo:
        return ColumnHolds::Text;
    case db::ColType::Byte:
    case db::ColType::Integer:
    case db::ColType::Long:
    case db::ColType::Counter:
    case db::ColType::Single:
    case db::ColType::Double:
    case db::ColType::Currency:
        for (const db::ColumnDef& x : def.columns)
            if (vntext::equalNoCase(x.name, QStringLiteral("Str") + column))
                return ColumnHolds::Amount;
        return ColumnHolds::Number;
    case db::ColType::Date:
    case db::ColType::Boolean:
        break;
    }
    return ColumnHolds::Other;
}

// A value of a received file that the report cannot hold: its line (0 for
// the header), its column and what is wrong with it.
struct BadValue {
    int line = 0;
    QString column;
    QString why;
};

// The stored form of the largest amount a cell takes (thousandths): below
// 2^53, so every amount up to it is exact.
constexpr double kLargestStoredAmount = kMaxAmount * 1000;
static_assert(kLargestStoredAmount < 9007199254740992.0, "the largest amount must be exact");

// The first value of `columns` of table `table` of the attached file `fs`,
// in the table's order, that a column of `def` cannot hold: a text or a blob
// where a number goes (the engine would keep it as it stands in a number
// column), a number that is not finite, an amount beyond the largest a cell
// takes, a blob where a text goes.
std::optional<BadValue> firstBadValue(db::Session& s, const QString& fs, const QString& table, const db::TableDef& def,
                                      const QStringList& columns, bool header)
{
    QStringList picks, names;
    QList<ColumnHolds> kinds;
    for (const QString& c : columns) {
        const ColumnHolds k = columnHolds(def, c);
        if (k == ColumnHolds::Other)
            continue;
        picks << QStringLiteral("typeof(%1)").arg(db::quoteIdent(c)) << db::quoteIdent(c);
        names << c;
        kinds << k;
    }
    if (picks.isEmpty())
        return std::nullopt;
    const QString from = QStringLiteral("SELECT ") + picks.join(u',') + QStringLiteral(" FROM ") + db::quoteIdent(fs) +
                         u'.' + db::quoteIdent(table);
    db::Recordset rs = s.query(from + QStringLiteral(" ORDER BY rowid"));
    if (!rs.ok())
        rs = s.query(from); // a table without row numbers
    if (!rs.ok())
        return BadValue{0, table, QStringLiteral("không đọc được bảng này")};
    for (int i = 0; i < rs.recordCount(); ++i) {
        for (int j = 0; j < names.size(); ++j) {
            const QString type = rs.valueAt(i, 2 * j).toString();
            const QVariant v = rs.valueAt(i, 2 * j + 1);
            QString why;
            if (type == QLatin1String("null")) {
                continue;
            } else if (kinds[j] == ColumnHolds::Text) {
                if (type == QLatin1String("blob"))
                    why = QStringLiteral("dữ liệu ở đây không phải là chữ");
            } else if (type == QLatin1String("text")) {
                const QString t = v.toString();
                why = QStringLiteral("\"") + (t.size() > 30 ? t.left(30) + QStringLiteral("...") : t) +
                      QStringLiteral("\" không phải là số");
            } else if (type == QLatin1String("blob")) {
                why = QStringLiteral("dữ liệu ở đây không phải là số");
            } else if (type == QLatin1String("real") && !std::isfinite(v.toDouble())) {
                why = QStringLiteral("số không xác định (vô hạn)");
            } else if (kinds[j] == ColumnHolds::Amount &&
                       (type == QLatin1String("integer")
                            ? std::abs(double(v.toLongLong())) > kLargestStoredAmount
                            : std::abs(v.toDouble()) > kLargestStoredAmount)) {
                why = QStringLiteral("số tiền lớn hơn 999.999.999.999");
            }
            if (!why.isEmpty())
                return BadValue{header ? 0 : i + 1, names[j], why};
        }
    }
    return std::nullopt;
}

// The closing lines of a refused file's message: nothing changed, and what
// to do.
QString refusedFileTail()
{
    const QString crlf = QStringLiteral("\r\n");
    return crlf + QStringLiteral("Các báo cáo đã nhập không thay đổi.") + crlf +
           QStringLiteral("Cần lấy lại file báo cáo từ đơn vị gửi.");
}

QString badValueMessage(const QString& fileName, const BadValue& b)
{
    const QString where = b.line == 0 ? QStringLiteral("phần thông tin chung của báo cáo, cột ") + b.column
                                      : QStringLiteral("dòng thứ ") + QString::number(b.line) + QStringLiteral(", cột ") +
                                            b.column;
    return QStringLiteral("File báo cáo ") + fileName + QStringLiteral(" có số liệu không dùng được ở ") + where +
           QStringLiteral(": ") + b.why + QStringLiteral(", nên chưa nhập được báo cáo này.") + refusedFileTail();
}

QString otherPeriodMessage(const QString& fileName, const QString& period)
{
    return QStringLiteral("File báo cáo ") + fileName + QStringLiteral(" ghi kỳ báo cáo \"") + period +
           QStringLiteral("\", không khớp với kỳ báo cáo và năm trong tên file, nên chưa nhập được báo cáo này.") +
           refusedFileTail();
}

QString notAReportMessage(const QString& fileName)
{
    return QStringLiteral("File ") + fileName +
           QStringLiteral(" không phải là file báo cáo tài chính (không đọc được như một file dữ liệu), không dùng được!");
}

} // namespace

bool pathHasYear(const QString& path, const QString& year)
{
    if (year.size() < 4)
        return false;
    // The name alone: the folders say nothing of the report's year.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const QString name = path.mid(cut + 1);
    const QList<int> years = yearsFromFileName(name);
    if (years.isEmpty())
        return name.contains(year.mid(2, 2), Qt::CaseInsensitive);
    return years.contains(year.toInt());
}

QString badYearMessage(const QString& year)
{
    return QStringLiteral("File báo cáo này không trùng với niên độ kế toán hiện hành.") +
           QStringLiteral(" Phải đổi niên độ kế toán hoặc chọn file báo cáo tài chính của năm ") + year;
}

QString copyReceivedFile(const QString& programFolder, const QString& year, const QString& chosen, QString* why)
{
    auto failed = [why](const QString& words) {
        if (why)
            *why = words;
        return QString();
    };
    const QFileInfo source(chosen);
    if (!source.isFile() || !source.isReadable())
        return failed(QStringLiteral("Không đọc được file ") + chosen +
                      QStringLiteral(" (file không còn ở đó hoặc không được quyền đọc) nên chưa nhập được báo cáo này!"));
    const QString folder = programFolder + QStringLiteral("/BCnhan/") + year;
    if (const db::WriteObstacle o = makeFolders(folder); o.kind != db::WriteObstacle::None)
        return failed(obstacleMessage(o, receivedFileWords()));
    const QString copy = folder + u'/' + source.fileName();
    // The chosen file may be the copy itself, reached another way: it is
    // already in place, and copying it over itself would lose it.
    if (files::sameFile(copy, chosen))
        return copy;
    QString error;
    db::WriteObstacle o;
    if (!files::copy(chosen, copy, &error, &o)) {
        GhiLog(QStringLiteral("nhapBaoCao : ") + chosen + QStringLiteral(" -> ") + copy + QStringLiteral(" : ") + error);
        if (o.kind != db::WriteObstacle::None)
            return failed(obstacleMessage(o, receivedFileWords()));
        return failed(QStringLiteral("Chưa chép được file ") + chosen + QStringLiteral(" vào thư mục ") + folder +
                      QStringLiteral(" nên chưa nhập được báo cáo này!"));
    }
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}

QString importFailedMessage()
{
    return kImportFailedMessage;
}

ReportImport importReport(const WriteContext& ctx, const QString& copyPath, const std::function<bool(const QString&)>& ask)
{
    using Outcome = ReportImport::Outcome;
    Write<ReportImport> w(ctx, kReportImportWriter);
    ReportImport& r = w.result;
    if (!ctx.session || !ctx.finance.isOpen())
        return w.refuse(kImportFailedMessage);
    // The window asks for the budget entry right; the import does not rely on it.
    if (w.refused())
        return w.result;
    db::Session& s = *ctx.session;
    // An older edition's exchange file (Access 97) is read through a copy
    // converted to our own format, kept only for this import.
    QTemporaryDir converted;
    QString path = copyPath;
    if (jet3::fileKind(copyPath) == jet3::FileKind::Jet3) {
        path = converted.filePath(QStringLiteral("baocao.sqlite"));
        QString why;
        if (!converted.isValid() || !jet3::convertToSqlite(copyPath, path, &why)) {
            GhiLog(QStringLiteral("nhapBaoCao : ") + copyPath + QStringLiteral(" : ") + why);
            r.outcome = Outcome::NotAReport;
            return w.refuse(kNoTablesMessage);
        }
    }
    // Anything but a database (a document, a picture, a file cut to nothing)
    // is no report file at all.
    if (!isDatabaseFile(path)) {
        r.outcome = Outcome::NotAReport;
        return w.refuse(notAReportMessage(QFileInfo(copyPath).fileName()));
    }
    db::ScopedAttach file(s, path);
    const QString fs = file.alias();
    // The file is read whole before anything is asked: a copy damaged on its
    // way (a page gone bad, its end cut off) is named as such and the input
    // book is left as it is, an earlier copy of the report included.
    if (!readsWhole(s, file)) {
        GhiLog(QStringLiteral("nhapBaoCao : ") + copyPath + QStringLiteral(" : ") + s.lastError());
        r.outcome = Outcome::Damaged;
        return w.refuse(damagedFileMessage(ctx, s, file, QFileInfo(copyPath).fileName()));
    }
    const QString header = file.ok() ? s.tableName(fs, kHeaderTable) : QString();
    QString lines = file.ok() ? s.tableName(fs, kPortraitRowsTable) : QString();
    if (lines.isEmpty() && file.ok())
        lines = s.tableName(fs, kLandscapeRowsTable);
    if (header.isEmpty() || lines.isEmpty()) {
        r.outcome = Outcome::NotAReport;
        return w.refuse(kNoTablesMessage);
    }
    const db::Recordset h = s.query(QStringLiteral("SELECT * FROM ") + db::quoteIdent(fs) + u'.' + db::quoteIdent(header));
    if (!h.ok()) {
        r.outcome = Outcome::NotAReport;
        return w.refuse(kNoTablesMessage);
    }
    if (h.recordCount() == 0) {
        r.outcome = Outcome::Empty;
        return w.refuse(QString());
    }
    // A file holds one report: two headers cannot be told apart.
    if (h.recordCount() > 1) {
        r.outcome = Outcome::NotAReport;
        return w.refuse(kNoTablesMessage);
    }
    const QString unitLabel = h.valueAt(0, QStringLiteral("tendonvi")).toString();
    const QString reportTitle = keptTitle(h.valueAt(0, QStringLiteral("loaibaocao")).toString());
    const QString periodText = h.valueAt(0, QStringLiteral("kybaocao")).toString();
    const QString fileName = QFileInfo(copyPath).fileName();
    // The period the header gives is the one the name was made with, in the
    // working year.
    if (!periodAgreesWithName(fileName, periodText, ctx.year)) {
        r.outcome = Outcome::Invalid;
        return w.refuse(otherPeriodMessage(fileName, periodText));
    }
    const QString fin = ctx.finance.schemaName();
    // The line columns both tables have, the key left out.
    const bool landscapeReport = vntext::equalNoCase(lines, kLandscapeRowsTable);
    const QString target = landscapeReport ? QStringLiteral("chitietTHSNCT") : QStringLiteral("chitieuNSCD");
    const QStringList theirs = s.columns(fs, lines);
    const QStringList ours = s.columns(fin, target);
    QStringList cols, picks;
    for (const QString& c : theirs) {
        if (vntext::equalNoCase(c, QStringLiteral("id")))
            continue;
        bool both = false;
        for (const QString& o : ours)
            both = both || vntext::equalNoCase(o, c);
        if (!both)
            continue;
        cols << db::quoteIdent(c);
        picks << (vntext::equalNoCase(c, QStringLiteral("IDdonvi")) ? QStringLiteral("?") : db::quoteIdent(c));
    }
    // A line table without the unit id column still gives every line to
    // the new report.
    if (!picks.contains(QStringLiteral("?"))) {
        cols << db::quoteIdent(QStringLiteral("IDdonvi"));
        picks << QStringLiteral("?");
    }
    // The superior the unit reported to stays with its report: the approval
    // notice names it.
    const char* const taken[] = {"tendonvi", "Madonvi",  "tendonvicap2", "Madonvicap2", "tendonvicap3",
                                 "matt",     "loaidonvi", "khoidonvi",   "loaibaocao",  "kybaocao",
                                 "loaits",   "thuyetminh", "nhanxet",   "TencaptrenTT"};
    // Every value taken is one its column holds, checked before anything is
    // asked or written: the engine would keep a text or a blob as it stands
    // in a number column, and a number beyond the figures a cell takes is no
    // longer exact.
    {
        QStringList headerColumns, lineColumns;
        for (const char* c : taken)
            if (h.hasField(QLatin1String(c)))
                headerColumns << QLatin1String(c);
        for (const QString& c : theirs)
            if (!vntext::equalNoCase(c, QStringLiteral("id")) && !vntext::equalNoCase(c, QStringLiteral("IDdonvi")))
                lineColumns << c;
        const db::TableDef* headerDef = schemadef::table(schemadef::FileKind::Finance, kEnteredBook);
        const db::TableDef* lineDef = schemadef::table(schemadef::FileKind::Finance, target);
        std::optional<BadValue> bad;
        if (headerDef)
            bad = firstBadValue(s, fs, header, *headerDef, headerColumns, true);
        if (!bad && lineDef)
            bad = firstBadValue(s, fs, lines, *lineDef, lineColumns, false);
        if (bad) {
            r.outcome = Outcome::Invalid;
            return w.refuse(badValueMessage(fileName, *bad));
        }
    }
    // A report made out to another superior joins this office's
    // consolidations only when the user says so.
    if (const QString caption = otherSuperior(ctx, h); !caption.isEmpty() &&
        !(ask && ask(QStringLiteral("Báo cáo ") + reportTitle + QStringLiteral(" của đơn vị ") + unitLabel +
                     QStringLiteral(" ghi cấp trên trực tiếp là ") + caption + QStringLiteral(", không phải ") +
                     ownUnitName(ctx) + QStringLiteral(". Có tiếp tục nhập báo cáo này không ?")))) {
        r.outcome = Outcome::Cancelled;
        return w.refuse(QString());
    }
    const QString bc = ctx.finance.qualify(kEnteredBook);
    const qint64 existingId = earlierCopy(ctx, s, unitLabel, reportTitle, periodText);
    // The question names the period of the report it would replace.
    const QString oldPeriod =
        existingId > 0 ? s.scalar(QStringLiteral("SELECT kybaocao FROM ") + bc + QStringLiteral(" WHERE id = ?"), {existingId}).toString()
                 : QString();
    if (existingId > 0 && !(ask && ask(QStringLiteral("Đã có báo cáo ") + reportTitle +
                                 (oldPeriod.isEmpty() ? QString() : QStringLiteral(" kỳ ") + oldPeriod) +
                                 QStringLiteral(" của đơn vị ") + unitLabel +
                                 QStringLiteral(". Có tiếp tục nhập báo cáo này và xoá báo cáo cũ không ?")))) {
        r.outcome = Outcome::Cancelled;
        return w.refuse(QString());
    }
    QStringList hc, hm;
    db::Params hv;
    for (const char* c : taken) {
        const QString n = QLatin1String(c);
        hc << db::quoteIdent(n);
        hm << QStringLiteral("?");
        if (n == QLatin1String("loaibaocao"))
            hv << reportTitle;
        else
            hv << (h.hasField(n) ? h.valueAt(0, n) : QVariant());
    }
    bool ok = w.begin({ctx.finance});
    if (ok && existingId > 0) {
        const QString oldLines = isLandscape(reportTitle) ? QStringLiteral("chitietTHSNCT") : QStringLiteral("chitieuNSCD");
        ok = s.exec(QStringLiteral("DELETE FROM ") + bc + QStringLiteral(" WHERE id = ?"), {existingId}) &&
             s.exec(QStringLiteral("DELETE FROM ") + ctx.finance.qualify(oldLines) + QStringLiteral(" WHERE IDdonvi = ?"),
                    {existingId});
    }
    ok = ok && s.exec(QStringLiteral("INSERT INTO ") + bc + u'(' + hc.join(u',') + QStringLiteral(") VALUES (") +
                          hm.join(u',') + u')',
                      hv);
    const qint64 newId = ok ? s.lastInsertId() : 0;
    if (ok && !cols.isEmpty()) {
        db::Params lp;
        for (const QString& p : picks)
            if (p == QLatin1String("?"))
                lp << newId;
        ok = s.exec(QStringLiteral("INSERT INTO ") + ctx.finance.qualify(target) + u'(' + cols.join(u',') +
                        QStringLiteral(") SELECT ") + picks.join(u',') + QStringLiteral(" FROM ") + db::quoteIdent(fs) +
                        u'.' + db::quoteIdent(lines),
                    lp);
    }
    if (!ok)
        return w.fail(QString());
    r.id = newId;
    w.commit();
    if (!r.ok)
        return w.result;
    r.outcome = Outcome::Done;
    r.message = QStringLiteral("Đã nhập xong dữ liệu trong file báo cáo được chọn!");
    return w.result;
}

} // namespace budget
