// Import from another computer or an older edition: the command asks and
// tells, the windowless imports (importdata.h) write.
#include "datafiles/nhapdulieu_ui.h"

#include "datafiles/datacopy.h"
#include "datafiles/datafiles_ui.h"
#include "datafiles/importdata.h"
#include "platform/db/session.h"
#include "startup/databases.h"
#include "startup/datafiles.h"
#include "core/messages.h"
#include "startup/referencelists.h"
#include "core/shell.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

namespace datafiles {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool yes(const QString& question)
{
    return HienThongBao(question, QStringLiteral("yesno")).compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
}

void ok(const QString& text) { HienThongBao(text, QStringLiteral("ok")); }

bool laTenNam(const QString& fileName)
{
    static const QRegularExpression re(QStringLiteral("^tccd....\\.mdb$"), QRegularExpression::CaseInsensitiveOption);
    return re.match(fileName).hasMatch();
}

// Vouchers of a finance file of the data folder: -1 when it cannot be read.
qint64 soChungTu(const QString& path, const DataContext& c)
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

// Reopens the data files in use after an import.
void moLai(const QStringList& loi)
{
    db::Session::instance().detachAll();
    if (MoCacFileDuLieu()) {
        DocThongTinChung();
        NapDanhMucThamKhao();
        shell::waitCursor(false);
        if (!loi.isEmpty())
            ok(QString::fromUtf8(kLoiGhep) + QStringLiteral(" (") + loi.join(QStringLiteral(", ")) + QStringLiteral(")") +
               kCrLf + QStringLiteral("Cần kiểm tra và thực hiện lại nếu cần!"));
        return;
    }
    shell::waitCursor(false);
    ok((loi.isEmpty() ? QString::fromUtf8(kLoiGhep) : QString::fromUtf8(kLoiGhep) + QStringLiteral(" (") + loi.join(QStringLiteral(", ")) + u')') +
       kCrLf + QStringLiteral("Cần kiểm tra và thực hiện lại nếu cần!"));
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

void NhapDuLieuMayKhac()
{
    const DataContext c = dataContext();
    db::Session& s = db::Session::instance();
    QString path, folder;
    QStringList years; // finance files of the folder offered in an all-years run
    bool allYears = false;
    // The chosen file as the open test read it; the import reads the same.
    NguonNhap chosen;
    for (;;) {
        path = chonFile(QStringLiteral("Chon file du lieu tai chinh tai san CD"),
                        QStringLiteral("File TCCDxxxx.MDB, VTTS.MDB, HTxxxx.MDB (*.[mM][dD][bB]);;All (*)"));
        if (path.isEmpty()) {
            shell::waitCursor(false);
            return;
        }
        path = QDir::cleanPath(QDir::fromNativeSeparators(path));
        folder = QFileInfo(path).absolutePath();
        const QString name = QFileInfo(path).fileName();
        if (loaiNguon(path) == LoaiNguon::KhongRo) {
            ok(QStringLiteral("Cần chọn đúng loại file dữ liệu của chương trình như ") +
               QStringLiteral("TCCD2008.mdb, HT2010.MDB01,VTTS.MDB v.v.."));
            continue;
        }
        if (!chosen.mo(path)) {
            ok(QStringLiteral("File vừa chọn không phải file dữ liệu của phần mềm hoặc đã bị hỏng không dùng được.") +
               QStringLiteral("Cần chọn lại file khác hoặc bấm nút ") + cancelWord() + QStringLiteral(" để kết thúc"));
            continue;
        }
        const bool financeByYear = laFileTaiChinh(name);
        years.clear();
        if (financeByYear) {
            QStringList found;
            for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files, QDir::Name))
                if (laTenNam(fi.fileName()) && found.size() < 51)
                    found << fi.fileName();
            if (found.size() >= 2) {
                bool readable = true;
                for (const QString& f : found) {
                    const QString t = timFileTrongThuMuc(c.dataFolder, f);
                    if (!QFileInfo(t).isFile()) {
                        years << f;
                        continue;
                    }
                    const qint64 n = soChungTu(t, c);
                    if (n < 0) {
                        readable = false;
                        break;
                    }
                    if (n == 0)
                        years << f;
                }
                if (readable && years.size() >= 2 &&
                    yes(QStringLiteral("Có muốn chương trình tự động nhập dữ liệu của cả ") + QString::number(years.size()) +
                        QStringLiteral(" năm đã có trong thư mục vừa chọn không ?")))
                    allYears = true;
            }
        }
        if (!allYears && financeByYear && !path.contains(QStringLiteral("/TCCD") + c.year, Qt::CaseInsensitive)) {
            ok(QStringLiteral("Cần chọn file dữ liệu có cùng niên độ kế toán ") + c.year);
            continue;
        }
        break;
    }

    QStringList loi;
    const auto keep = [&](const ImportResult& kq) { loi << kq.failedParts; return kq.merged; };
    const HoiNhap hoi = [](const QString& q) { return yes(q); };
    const BaoNhap bao = [](const QString& m) { ok(m); };

    if (allYears) {
        const QString tcGoc = c.programFolder + QStringLiteral("/data/TCCDgoc.MDB");
        const QString htGoc = c.programFolder + QStringLiteral("/data/HTTKgoc.MDB");
        // Checked read-only: the repair of a damaged file would close the
        // files in use, which must stay open when the run stops here.
        const auto usable = [](const QString& path, const QString& keyTable) {
            db::Session probe;
            const bool good = QFileInfo(path).isFile() && probe.attach(QStringLiteral("x"), path) &&
                              probe.hasTable(QStringLiteral("x"), keyTable) && probe.integrityCheck(QStringLiteral("x"));
            probe.detachAll();
            return good;
        };
        if (!usable(tcGoc, QStringLiteral("chungtu")) || !usable(htGoc, QStringLiteral("thongtinchung"))) {
            ok(QStringLiteral("Một trong 2 file gốc của chương trình (TCCDgoc.MDB,HTTKgoc.MDB)") +
               QStringLiteral(" đã bị lỗi. Cần copy các file này từ đĩa gốc vào thư mục : ") + kCrLf + c.programFolder +
               QStringLiteral("/data") + kCrLf + QStringLiteral("mới có thể nhập tất cả dữ liệu có trong thư mục vừa chọn!"));
            return;
        }
        s.detachAll();
        const QString vtts = timFileTrongThuMuc(folder, QStringLiteral("VTTS.MDB"));
        if (QFileInfo(vtts).isFile())
            keep(NhapDuLieuTaiSan(s, vtts, c.assetsPath, {}, {}));
        shell::waitCursor(true);
        HienThongBao(QStringLiteral("Đang nhập dữ liệu của các năm..."), QStringLiteral("thong bao"));
        for (const QString& f : years) {
            const QString y = f.mid(4, 4);
            HienThongBao(QStringLiteral("Đang nhập dữ liệu của các năm...") + kCrLf + kCrLf + QStringLiteral("Năm ") + y,
                         QStringLiteral("thong bao"));
            const QString srcTc = folder + u'/' + f;
            const QString srcHt = timFileTrongThuMuc(folder, QStringLiteral("HT") + y + QStringLiteral(".MDB"));
            const QString tgtTc = timFileTrongThuMuc(c.dataFolder, QStringLiteral("TCCD") + y + QStringLiteral(".MDB"));
            const QString tgtHt = timFileTrongThuMuc(c.dataFolder, QStringLiteral("HT") + y + QStringLiteral(".MDB"));
            if (!QFileInfo(tgtTc).isFile())
                saoChepCSDL(tcGoc, tgtTc, QStringLiteral("NhapDuLieuMayKhac"));
            if (!QFileInfo(tgtHt).isFile())
                saoChepCSDL(htGoc, tgtHt, QStringLiteral("NhapDuLieuMayKhac"));
            keep(NhapDuLieuKeToan(s, srcTc, tgtTc, {}, {}, &chosen));
            if (QFileInfo(srcHt).isFile())
                keep(NhapBangThamKhao(s, srcHt, tgtHt, {}, {}));
        }
        shell::waitCursor(false);
        DongThongBao();
        ok(QStringLiteral("Đã nhập xong dữ liệu của các năm có trong thư mục :") + kCrLf + folder);
    } else {
        const LoaiNguon kind = loaiNguon(path);
        if (kind == LoaiNguon::ThamKhao) {
            const bool done = keep(NhapBangThamKhao(s, path, c.referencePath, {}, {}, &chosen));
            ok(done ? QStringLiteral("Đã nhập xong các bảng tham khảo!")
                    : QStringLiteral("Không có các bảng tham khảo trong file được chọn!"));
        } else {
            QString ht = timFileTrongThuMuc(folder, QStringLiteral("HT") + c.year + QStringLiteral(".MDB"));
            if (!QFileInfo(ht).isFile())
                ht = timFileTrongThuMuc(folder, QStringLiteral("HT.MDB"));
            if (!QFileInfo(ht).isFile())
                ht.clear();
            if (kind == LoaiNguon::TaiSan) {
                if (keep(NhapDuLieuTaiSan(s, path, c.assetsPath, {}, {}, &chosen)))
                    ok(QStringLiteral("Đã nhập xong dữ liệu về tài sản!"));
            } else {
                if (QFileInfo(path).fileName().contains(QStringLiteral("tccd") + c.year, Qt::CaseInsensitive))
                    keep(NhapDuLieuKeToan(s, path, c.financePath, hoi, bao, &chosen));
                const QString vtts = timFileTrongThuMuc(folder, QStringLiteral("VTTS.MDB"));
                if (QFileInfo(vtts).isFile())
                    keep(NhapDuLieuTaiSan(s, vtts, c.assetsPath, hoi, bao));
                if (!ht.isEmpty())
                    keep(NhapBangThamKhao(s, ht, c.referencePath, hoi, bao));
            }
        }
    }
    moLai(loi);
}

} // namespace datafiles
