// Import from another computer or an older edition: the command asks and
// tells, the windowless imports (importdata.h) write.
#include "datafiles/nhapdulieu_ui.h"
#include "core/linebreak.h"

#include "datafiles/datacopy.h"
#include "datafiles/datafiles_ui.h"
#include "datafiles/importdata.h"
#include "platform/db/session.h"
#include "startup/databases.h"
#include "startup/datafiles.h"
#include "core/globals.h"
#include "core/messages.h"
#include "startup/referencelists.h"
#include "core/shell.h"
#include "core/runcontext.h"
#include "core/writefailure.h"
#include "platform/db/writeobstacle.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

namespace datafiles {

namespace {



void ok(const QString& text) { showNotice(text, NoticeKind::Ok); }

bool isYearFileName(const QString& fileName)
{
    static const QRegularExpression re(QStringLiteral("^tccd....\\.mdb$"), QRegularExpression::CaseInsensitiveOption);
    return re.match(fileName).hasMatch();
}

// Vouchers of a finance file of the data folder: -1 when it cannot be read.
qint64 voucherCount(const QString& path, const DataContext& c)
{
    db::Session& run = db::Session::instance();
    const QString schema = run.schemaOfPath(path);
    if (!schema.isEmpty())
        return run.scalar(QStringLiteral("SELECT count(*) FROM %1.chungtu").arg(db::quoteIdent(schema))).toLongLong();
    Q_UNUSED(c);
    db::Session probe;
    if (!probe.attach(QStringLiteral("x"), path) || !probe.hasTable(QStringLiteral("x"), QStringLiteral("chungtu")))
        return -1;
    const qint64 n = probe.scalar(QStringLiteral("SELECT count(*) FROM x.chungtu")).toLongLong();
    probe.detachAll();
    return n;
}

// Reopens the data files in use after an import; then tells the parts that
// failed with no cause to name, in one message, and each failure told by
// its own (a busy file, a full disk, a file without write permission).
void reopen(const QStringList& failed, const QStringList& told)
{
    db::Session::instance().detachAll();
    if (MoCacFileDuLieu()) {
        readSettingsAndLists();
        shell::waitCursor(false);
        if (!failed.isEmpty())
            ok(mergeFailedMessage(failed));
        for (const QString& m : told)
            ok(m);
        return;
    }
    shell::waitCursor(false);
    ok(mergeFailedMessage(failed));
    for (const QString& m : told)
        ok(m);
    if (!MoCacFileDuLieu()) {
        ok(QStringLiteral("Gặp lỗi khi mở lại các file dữ liệu đang dùng. Phải chạy lại chương trình này."));
        exitProgram();
        return;
    }
    NapDanhMucThamKhao();
    DocThongTinChung();
}

} // namespace

namespace {
// The word on the file dialog's button that gives up the choice, as the
// dialog shows it (the program's language, once its translation is loaded).
QString cancelWord()
{
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}
} // namespace

void NhapDuLieuMayKhac(const RunContext& run)
{
    const DataContext c = dataContext();
    db::Session& s = db::Session::instance();
    // The imports write with the rights of the administrator who gave the
    // login, each its target file by path on the run's session.
    WriteContext ctx = run;
    ctx.session = &s;
    ctx.rights = G().gQuyenQuanTri;
    QString path, folder;
    QStringList years; // finance files of the folder offered in an all-years run
    bool allYears = false;
    // The chosen file as the open test read it; the import reads the same.
    ImportSource chosen;
    for (;;) {
        path = chooseFile(QStringLiteral("Chon file du lieu tai chinh tai san CD"),
                        QStringLiteral("File TCCDxxxx.MDB, VTTS.MDB, HTxxxx.MDB (*.[mM][dD][bB]);;All (*)"));
        if (path.isEmpty()) {
            shell::waitCursor(false);
            return;
        }
        path = QDir::cleanPath(QDir::fromNativeSeparators(path));
        folder = QFileInfo(path).absolutePath();
        const QString name = QFileInfo(path).fileName();
        if (sourceKind(path) == SourceKind::Unknown) {
            ok(QStringLiteral("Cần chọn đúng loại file dữ liệu của chương trình như ") +
               QStringLiteral("TCCD2008.mdb, HT2010.MDB01,VTTS.MDB v.v.."));
            continue;
        }
        if (!chosen.open(path)) {
            ok(QStringLiteral("File vừa chọn không phải file dữ liệu của phần mềm hoặc đã bị hỏng không dùng được.") +
               QStringLiteral("Cần chọn lại file khác hoặc bấm nút ") + cancelWord() + QStringLiteral(" để kết thúc"));
            continue;
        }
        const bool financeByYear = isFinanceFile(name);
        years.clear();
        if (financeByYear) {
            QStringList found;
            for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files, QDir::Name))
                if (isYearFileName(fi.fileName()) && found.size() < 51)
                    found << fi.fileName();
            if (found.size() >= 2) {
                bool readable = true;
                for (const QString& f : found) {
                    const QString t = findFileInFolder(c.dataFolder, f);
                    if (!QFileInfo(t).isFile()) {
                        years << f;
                        continue;
                    }
                    const qint64 n = voucherCount(t, c);
                    if (n < 0) {
                        readable = false;
                        break;
                    }
                    if (n == 0)
                        years << f;
                }
                if (readable && years.size() >= 2 &&
                    askYes(QStringLiteral("Có muốn chương trình tự động nhập dữ liệu của cả ") + QString::number(years.size()) +
                        QStringLiteral(" năm đã có trong thư mục vừa chọn không ?")))
                    allYears = true;
            }
        }
        if (!allYears && financeByYear && !path.contains(QStringLiteral("/TCCD") + c.year, Qt::CaseInsensitive)) {
            // Choosing again cannot help: the file's year is not the working
            // one. The user is told how to import it and the command ends.
            const QString theirs = isYearFileName(name) ? name.mid(4, 4) : QString();
            ok(QStringLiteral("Cần chọn file dữ liệu có cùng niên độ kế toán ") + c.year + kCrLf +
               QStringLiteral("Muốn nhập file dữ liệu năm ") + (theirs.isEmpty() ? QStringLiteral("khác") : theirs) +
               QStringLiteral(" thì chọn \"Kế toán\" - \"Thay đổi niên độ kế toán\" sang năm ") +
               (theirs.isEmpty() ? QStringLiteral("đó") : theirs) + QStringLiteral(" rồi nhập lại."));
            shell::waitCursor(false);
            return;
        }
        break;
    }

    QStringList failed, told;
    QList<carrymark::Carried> stale; // per year imported into
    const auto keep = [&](const ImportResult& r) {
        if (r.staleCarry.any())
            stale << r.staleCarry;
        if (toldApart(r)) {
            if (!told.contains(r.message))
                told << r.message;
        } else {
            failed << r.failedParts;
        }
        return r.merged;
    };
    const ImportQuestion ask = [](const QString& q) { return askYes(q); };
    const ImportNotice tell = [](const QString& m) { ok(m); };

    if (allYears) {
        const QString financeTemplate = c.programFolder + QStringLiteral("/data/TCCDgoc.MDB");
        const QString referenceTemplate = c.programFolder + QStringLiteral("/data/HTTKgoc.MDB");
        // Checked read-only: the repair of a damaged file would close the
        // files in use, which must stay open when the run stops here.
        const auto usable = [](const QString& path, const QString& keyTable) {
            db::Session probe;
            const bool good = QFileInfo(path).isFile() && probe.attach(QStringLiteral("x"), path) &&
                              probe.hasTable(QStringLiteral("x"), keyTable) && probe.integrityCheck(QStringLiteral("x"));
            probe.detachAll();
            return good;
        };
        if (!usable(financeTemplate, QStringLiteral("chungtu")) || !usable(referenceTemplate, QStringLiteral("thongtinchung"))) {
            ok(QStringLiteral("Một trong 2 file gốc của chương trình (TCCDgoc.MDB,HTTKgoc.MDB)") +
               QStringLiteral(" đã bị lỗi. Cần copy các file này từ đĩa gốc vào thư mục : ") + kCrLf + c.programFolder +
               QStringLiteral("/data") + kCrLf + QStringLiteral("mới có thể nhập tất cả dữ liệu có trong thư mục vừa chọn!"));
            return;
        }
        s.detachAll();
        const QString vtts = findFileInFolder(folder, QStringLiteral("VTTS.MDB"));
        if (QFileInfo(vtts).isFile())
            keep(NhapDuLieuTaiSan(ctx, vtts, c.assetsPath, {}, {}));
        shell::waitCursor(true);
        showNotice(QStringLiteral("Đang nhập dữ liệu của các năm..."), NoticeKind::Notice);
        for (const QString& f : years) {
            const QString y = f.mid(4, 4);
            showNotice(QStringLiteral("Đang nhập dữ liệu của các năm...") + kCrLf + kCrLf + QStringLiteral("Năm ") + y,
                         NoticeKind::Notice);
            const QString srcTc = folder + u'/' + f;
            const QString srcHt = findFileInFolder(folder, QStringLiteral("HT") + y + QStringLiteral(".MDB"));
            const QString tgtTc = findFileInFolder(c.dataFolder, QStringLiteral("TCCD") + y + QStringLiteral(".MDB"));
            const QString tgtHt = findFileInFolder(c.dataFolder, QStringLiteral("HT") + y + QStringLiteral(".MDB"));
            // A year's file that could not be made (a full disk) is told by
            // its cause, and the year is left to the next run, which makes it.
            const auto made = [&](const QString& from, const QString& to, bool importDue) {
                db::WriteObstacle why;
                if (QFileInfo(to).isFile() || copyDatabaseFile(&db::Session::instance(), from, to, QStringLiteral("NhapDuLieuMayKhac"), &why))
                    return true;
                const QString cause = obstacleMessage(why, importFailureWords());
                if (!cause.isEmpty() && !told.contains(cause))
                    told << cause;
                else if (cause.isEmpty() && importDue)
                    failed << QStringLiteral("mo file");
                return false;
            };
            const bool financeMade = made(financeTemplate, tgtTc, true);
            const bool referenceMade = made(referenceTemplate, tgtHt, QFileInfo(srcHt).isFile());
            if (financeMade)
                keep(NhapDuLieuKeToan(ctx, srcTc, tgtTc, {}, {}, &chosen));
            if (referenceMade && QFileInfo(srcHt).isFile())
                keep(NhapBangThamKhao(ctx, srcHt, tgtHt, {}, {}));
        }
        shell::waitCursor(false);
        dismissNotice();
        ok(QStringLiteral("Đã nhập xong dữ liệu của các năm có trong thư mục :") + kCrLf + folder);
    } else {
        const SourceKind kind = sourceKind(path);
        if (kind == SourceKind::Reference) {
            const bool done = keep(NhapBangThamKhao(ctx, path, c.referencePath, {}, {}, &chosen));
            ok(done ? QStringLiteral("Đã nhập xong các bảng tham khảo!")
                    : QStringLiteral("Không có các bảng tham khảo trong file được chọn!"));
        } else {
            QString ht = findFileInFolder(folder, QStringLiteral("HT") + c.year + QStringLiteral(".MDB"));
            if (!QFileInfo(ht).isFile())
                ht = findFileInFolder(folder, QStringLiteral("HT.MDB"));
            if (!QFileInfo(ht).isFile())
                ht.clear();
            if (kind == SourceKind::Assets) {
                if (keep(NhapDuLieuTaiSan(ctx, path, c.assetsPath, {}, {}, &chosen)))
                    ok(QStringLiteral("Đã nhập xong dữ liệu về tài sản!"));
            } else {
                if (QFileInfo(path).fileName().contains(QStringLiteral("tccd") + c.year, Qt::CaseInsensitive))
                    keep(NhapDuLieuKeToan(ctx, path, c.financePath, ask, tell, &chosen));
                const QString vtts = findFileInFolder(folder, QStringLiteral("VTTS.MDB"));
                if (QFileInfo(vtts).isFile())
                    keep(NhapDuLieuTaiSan(ctx, vtts, c.assetsPath, ask, tell));
                if (!ht.isEmpty())
                    keep(NhapBangThamKhao(ctx, ht, c.referencePath, ask, tell));
            }
        }
    }
    // What was imported into a year already carried: the carry is to be made again.
    for (const carrymark::Carried& c : stale)
        carrymark::tell(ctx, c, QStringLiteral("Dữ liệu kế toán vừa nhập"));
    reopen(failed, told);
}

} // namespace datafiles
