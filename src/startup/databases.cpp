#include "startup/databases.h"
#include "core/dates.h"
#include "core/carrymark.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/runcontext.h"
#include "core/shell.h"
#include "platform/db/filecopy.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "platform/db/tabledef.h"
#include "platform/db/writeobstacle.h"
#include "platform/text/vntext.h"
#include "schema/schema.h"
#include "startup/datafiles.h"
#include "startup/referencelists.h"
#include "startup/sessionfile.h"
#include "startup/startermend.h"

#include <QtCore/QFileInfo>

namespace {

// Attaches one file under its schema name; on failure the earlier file is
// attached again so that the handle keeps what it held.
bool openFile(db::Database& handle, const QString& schemaName, const QString& path)
{
    db::Session& s = db::Session::instance();
    const QString before = s.pathOf(schemaName);
    // With the data files in the program's own folder, the active reference
    // file is the machine's own one: share the attachment instead of opening
    // the file a second time.
    const QString other = path.trimmed().isEmpty() ? QString() : s.schemaOfPath(path);
    if (!other.isEmpty() && other != schemaName.toLower()) {
        s.detach(schemaName);
        handle = db::Database(&s, other);
        return true;
    }
    if (!path.trimmed().isEmpty() && s.attachQueriesLater(schemaName, path)) {
        handle = db::Database(&s, schemaName);
        // The file of before (the year changed) is closed as the program
        // leaves it; the work database's commits are not synced.
        if (!before.isEmpty() && schemaName.compare(db::schema::Work, Qt::CaseInsensitive) != 0 &&
            QFileInfo(before).canonicalFilePath() != QFileInfo(path).canonicalFilePath() &&
            s.schemaOfPath(before).isEmpty())
            datafiles::rememberLeftGood(before);
        return true;
    }
    // A file held by another program or machine is named to the user; the
    // caller stops instead of falling back.
    if (s.lastErrorBusy())
        datafiles::reportBusy(path, QStringLiteral("Sub MoCacFileDuLieu"));
    if (!before.isEmpty() && !s.isAttached(schemaName))
        s.attach(schemaName, before);
    return false;
}

const QString kLockColumn = QStringLiteral("khoa");

// The lock date as read from the finance file, to be told once the read is over.
struct ClosingDate {
    bool fileOpen = false;
    bool hasTable = false;
    db::Recordset rows;
};
ClosingDate readClosingDate();
void applyClosingDate(ClosingDate& read, Notifier& notifier);

} // namespace

namespace {
QString& refusal()
{
    static QString why;
    return why;
}
} // namespace

QString openRefusal()
{
    return refusal();
}

bool MoCacFileDuLieu(Notifier& notifier)
{
    SharedState& g = G();
    // The session's file goes beside the data files it is to commit together,
    // where every machine that opens them next finds the super-journal of a
    // save cut short. A data folder that takes no file at all (a read-only
    // share) or no byte more (a full disk) keeps it where it was: nothing can
    // be written there, and the start says so; each save tries to place it
    // again and is refused, told why, until it can (sessionfile.h). One that
    // takes files but whose session folder this user cannot use opens
    // nothing: a save across files cut short there would be torn for the
    // machine that opens the files next.
    refusal().clear();
    if (!g.gThuMucDuLieu.trimmed().isEmpty() && !placeSession(g.gThuMucDuLieu)) {
        const db::WriteObstacle why = readySessionFolder(g.gThuMucDuLieu);
        const QString there = QFileInfo(db::Session::instance().mainFile()).absolutePath();
        GhiLog(QStringLiteral("Sub MoCacFileDuLieu : Khong dat duoc file phien vao thu muc ") +
               sessionFolder(g.gThuMucDuLieu) + QStringLiteral(", file phien van o ") + there);
        if (why.kind != db::WriteObstacle::None && why.kind != db::WriteObstacle::DiskFull &&
            db::folderTakesFiles(g.gThuMucDuLieu)) {
            refusal() = sessionFolderMessage(g.gThuMucDuLieu, why);
            notifier.tell(refusal());
            return false;
        }
    }
    // The temporary files of whole-file writes a power cut or a kill left
    // beside the files (records, kept copies, start-up memories) go.
    for (const QString& folder : {g.gThuMucDuLieu, g.gThuMucDataLocal})
        if (!folder.trimmed().isEmpty())
            db::sweepLeftTempFiles(folder);
    bool failed = !openFile(g.gDbTaiChinh, db::schema::Finance, g.gDuongDanTCCD);
    failed = !openFile(g.gDbThamKhao, db::schema::Reference, g.gDuongDanHT) || failed;
    failed = !openFile(g.gDbHTNamLocal, db::schema::Local, g.gDuongDanHTNamLocal) || failed;
    failed = !openFile(g.gDbVTTS, db::schema::Assets, g.gDuongDanVTTS) || failed;
    failed = !openFile(g.gDbHTLocal, db::schema::Work, g.gDuongDanHTLocal) || failed;
    // Files made from an earlier starter chart get its item-22 row, its
    // fund accounts, report layouts and bank kinds mended; a file that
    // cannot take the write opens as it is.
    QString mendError;
    // The files' stored queries, the lock date and what the mends read to
    // see whether they are due, under one lock of each file (on a share each
    // lock is a round trip); a mend that writes joins it with the files it
    // names, and commits with it. One due while another machine is saving
    // fails at once (logged) and runs at the next start. What is told of the
    // lock date is told after the files are let go.
    db::Session& s = db::Session::instance();
    ClosingDate closing;
    {
        db::ReadTransaction mending{s};
        s.exposePendingQueries();
        closing = readClosingDate();
        if (!startermend::mendItem22(g.gDbTaiChinh, g.gDbThamKhao, &mendError))
            GhiLog(QStringLiteral("Sub MoCacFileDuLieu : Gap loi khi sua tieu muc 22-021 - ") + mendError);
        if (!startermend::mendFundAccount(g.gDbTaiChinh, g.gDbThamKhao, &mendError))
            GhiLog(QStringLiteral("Sub MoCacFileDuLieu : Gap loi khi chuyen TK 4611, 4612 ve 461 - ") + mendError);
        if (!startermend::mendChartLayouts(g.gDbTaiChinh, g.gDbThamKhao, &mendError))
            GhiLog(QStringLiteral("Sub MoCacFileDuLieu : Gap loi khi sua mau bao cao cua muc luc NSCD - ") + mendError);
        if (!startermend::mendBankKinds(g.gDbTaiChinh, g.gDbThamKhao, &mendError))
            GhiLog(QStringLiteral("Sub MoCacFileDuLieu : Gap loi khi sua loai chung tu cua nghiep vu tien gui - ") + mendError);
        if (!mending.commit()) {
            GhiLog(QStringLiteral("Sub MoCacFileDuLieu : Gap loi khi ghi cac sua chua - ") + s.lastError());
            // The rollback took the queries' views with it.
            s.exposePendingQueries(true);
        }
    }
    applyClosingDate(closing, notifier);
    workFileUnsynced(g.gDbHTLocal);
    shell::setStatusText(shell::statusLineFor(g.gDuongDanTCCD));
    return !failed;
}

void workFileUnsynced(const db::Database& work)
{
    // Only the file under the work database's own name: a handle sharing
    // another file's attachment leaves that file's sync alone.
    if (work.isOpen() && work.schemaName().compare(db::schema::Work, Qt::CaseInsensitive) == 0)
        work.session()->exec(QStringLiteral("PRAGMA ") + db::quoteIdent(work.schemaName()) +
                             QStringLiteral(".synchronous=OFF"));
}

namespace {

void setClosingCaption()
{
    const SharedState& g = G();
    if (g.gNgayKhoaSo.trimmed().isEmpty())
        shell::setMenuCaption(QStringLiteral("mnukhoasoketoan"), QStringLiteral("Khoá sổ kế toán"));
    else
        shell::setMenuCaption(QStringLiteral("mnukhoasoketoan"),
                              QStringLiteral("Mở lại sổ kế toán (Đã khoá ngày ") + g.gNgayKhoaSo + u')');
}

ClosingDate readClosingDate()
{
    ClosingDate out;
    const db::Database& tc = G().gDbTaiChinh;
    if (!tc.isOpen())
        return out;
    out.fileOpen = true;
    // The look for the table and its read under one lock of the file.
    db::ReadTransaction read{*tc.session()};
    out.hasTable = tc.hasTable(kLockColumn);
    if (out.hasTable)
        out.rows = db::Recordset::snapshot(*tc.session(), QStringLiteral("SELECT * FROM ") + tc.qualify(kLockColumn));
    return out;
}

// Sets gNgayKhoaSo and the lock command's caption from what was read; a
// finance file without the table gets it, with one open row.
void applyClosingDate(ClosingDate& read, Notifier& notifier)
{
    SharedState& g = G();
    g.gNgayKhoaSo = QStringLiteral(" ");
    const db::Database& tc = g.gDbTaiChinh;
    if (read.fileOpen && tc.isOpen() && !read.hasTable) {
        // A finance file of an older edition: the books are open.
        db::Session& s = *tc.session();
        const db::TableDef* def = schemadef::table(schemadef::FileKind::Finance, kLockColumn);
        db::TableDef plain;
        plain.name = kLockColumn;
        plain.columns = {db::text(kLockColumn, 10)};
        db::WriteTransaction tx(s, {tc.schemaName()});
        if (db::createTable(s, tc.schemaName(), def ? *def : plain) &&
            s.scalar(QStringLiteral("SELECT count(*) FROM ") + tc.qualify(kLockColumn)).toLongLong() == 0)
            s.exec(QStringLiteral("INSERT INTO ") + tc.qualify(kLockColumn) + QStringLiteral(" (khoa) VALUES (?)"),
                   {QStringLiteral(" ")});
        tx.commit();
    } else if (read.fileOpen && read.rows.recordCount() > 0 && read.rows.hasField(kLockColumn)) {
        // The same row says what of the year was carried: this machine's first look.
        g.carrySeen.mark = carrymark::fromRow(read.rows, 0, g.gNamLamViec);
        read.rows.moveFirst();
        const QString stored = read.rows.text(kLockColumn);
        if (!stored.trimmed().isEmpty()) {
            if (ChuanHoaNgay(stored).isEmpty()) {
                notifier.tell(QStringLiteral("Ngày khoá sổ ghi trong file dữ liệu (") + stored.trimmed() +
                              QStringLiteral(") không phải là ngày hợp lệ nên sổ kế toán được coi là "
                                             "chưa khoá. Cần khoá sổ lại bằng chức năng "
                                             "'Khoá sổ / Mở sổ kế toán'."));
            } else {
                g.gNgayKhoaSo = stored;
            }
        }
    }
    setClosingCaption();
}

} // namespace

void DocNgayKhoaSo(const QString& mode, Notifier& notifier)
{
    // The read ends before anything is written or shown.
    if (mode.compare(QLatin1String("Taocaption"), Qt::CaseInsensitive) != 0) {
        ClosingDate read = readClosingDate();
        applyClosingDate(read, notifier);
        return;
    }
    setClosingCaption();
}

double leadingValue(const QString& text)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    QString num;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        num += text[i++];
    bool dot = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128)
            num += c;
        else if (c == u'.' && !dot) {
            dot = true;
            num += c;
        } else if (c != u' ')
            break;
    }
    bool ok = false;
    const double v = num.toDouble(&ok);
    return ok ? v : 0.0;
}

namespace {

// One rate of `Chucdanhthutruong`: kept as typed when its number is 0 to 100.
QString rateText(const QString& text)
{
    const double v = leadingValue(text);
    return (v < 0 || v > 100) ? QStringLiteral("0") : text;
}

// Reads a yes/no column into a setting; a missing column or a null value
// leaves the setting as it was.
void readFlag(const db::Recordset& rs, const char* column, bool& setting)
{
    const QString c = QLatin1String(column);
    if (!rs.hasField(c))
        return;
    const QVariant v = rs.value(c);
    if (v.isNull())
        return;
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        setting = t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                  t.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 || (t.toInt() != 0);
        return;
    }
    setting = v.toDouble() != 0;
}

} // namespace

void DocThongTinChung()
{
    SharedState& g = G();
    // Read at the start-up and whenever the unit's information may have
    // changed: the contexts built from now on read the names again too.
    RunContext::reloadUnitInfo();
    g.gCoDungTaiKhoan = true;
    const db::Database& tk = g.gDbThamKhao;
    db::Recordset rs;
    if (tk.isOpen()) {
        // The look for the table and its read under one lock of the file.
        db::ReadTransaction read{*tk.session()};
        if (tk.hasTable(QStringLiteral("thongtinchung")))
            rs = db::Recordset::snapshot(*tk.session(),
                                         QStringLiteral("SELECT * FROM ") + tk.qualify(QStringLiteral("thongtinchung")));
    }
    if (rs.recordCount() > 0) {
        rs.moveFirst();
        readFlag(rs, "codungtaikhoan", g.gCoDungTaiKhoan);
        readFlag(rs, "LadonviSNCT", g.gLaDonViSNCT);
        readFlag(rs, "Ladonvichung", g.gLaDonViChung);
        if (rs.hasField(QStringLiteral("loaidonvi")) && !rs.value(QStringLiteral("loaidonvi")).isNull()) {
            const QString kind = rs.text(QStringLiteral("loaidonvi"));
            g.gLaCongDoanCoSo = vntext::jetLikeMatch(u"Doanh nghi?p *", kind) ||
                                vntext::jetLikeMatch(u"C? s? HCSN*", kind) ||
                                vntext::jetLikeMatch(u"Nghi?p đo?n*", kind);
            // A unit of the public-service kind is one, whatever the stored
            // flags say (the window shows no other choice of it): its item
            // lists and checks are those of its own forms.
            if (vntext::jetLikeMatch(u"??n v? tr?c thu?c*", kind)) {
                g.gLaDonViSNCT = true;
                g.gLaDonViChung = false;
            }
        } else {
            g.gLaCongDoanCoSo = true;
        }
        if (rs.hasField(QStringLiteral("NguonKPmacdinh")) && !rs.value(QStringLiteral("NguonKPmacdinh")).isNull())
            g.gNguonKPMacDinh = rs.text(QStringLiteral("NguonKPmacdinh"));
        readFlag(rs, "DungnhieunguonKP", g.gDungNhieuNguonKP);
        if (rs.hasField(QStringLiteral("capdutoan")))
            g.gCoNhapNgayCT = !vntext::jetLikeMatch(u"ConhapngayCT=0", rs.text(QStringLiteral("capdutoan")));
        else
            g.gCoNhapNgayCT = false;
        readFlag(rs, "inphieutonghop", g.gInPhieuTongHop);
        g.gInPhieuUNC = true;
        g.gChiInPhieuNhieuDong = false;
        g.gTyLeNopKP = QStringLiteral("0");
        g.gTyLeNopDP = QStringLiteral("0");
        if (rs.hasField(QStringLiteral("Chucdanhthutruong")) && !rs.value(QStringLiteral("Chucdanhthutruong")).isNull()) {
            const QString rates = rs.text(QStringLiteral("Chucdanhthutruong"));
            const qsizetype dash = rates.indexOf(u'-');
            if (dash >= 0) {
                g.gTyLeNopKP = rateText(rates.left(dash).trimmed());
                g.gTyLeNopDP = rateText(rates.mid(dash + 1).trimmed());
            }
        }
    }
    // A unit that has not chosen its default funding source yet books on the
    // union's own fund, as the quick-entry lines and the opening balances do.
    if (g.gNguonKPMacDinh.trimmed().isEmpty())
        g.gNguonKPMacDinh = QStringLiteral("Kinh phí CĐ");

    const db::Database& local = g.gDbHTNamLocal;
    if (!local.isOpen() || !local.hasTable(QStringLiteral("thongtinchung")))
        return;
    db::Recordset lr = db::Recordset::snapshot(
        *local.session(), QStringLiteral("SELECT * FROM ") + local.qualify(QStringLiteral("thongtinchung")));
    if (lr.recordCount() == 0)
        return;
    lr.moveFirst();
    readFlag(lr, "InchungtuA5ngang", g.gInChungTuA5Ngang);
    shell::setMenuCaption(QStringLiteral("mnuinchungtu"), g.gInChungTuA5Ngang ? QStringLiteral("In chứng từ A5 dọc")
                                                                              : QStringLiteral("In chứng từ A5 ngang"));
}

bool readSettingsAndLists()
{
    db::ReadTransaction together(db::Session::instance());
    DocThongTinChung();
    return NapDanhMucThamKhao();
}
