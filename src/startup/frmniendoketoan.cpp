#include "startup/frmniendoketoan.h"
#include "ui/runcontext_ui.h"
#include "core/runcontext.h"
#include "startup/backuplist.h"
#include "startup/databases.h"
#include "startup/datafiles.h"
#include "core/dates.h"
#include "startup/drives.h"
#include "core/fileutil.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/paths.h"
#include "startup/referencelists.h"
#include "core/shell.h"
#include "startup/sysmem.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "platform/db/filecopy.h"
#include "platform/db/writeobstacle.h"
#include "core/writefailure.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

// Positions were laid out in twips; 15 twips make one pixel at 96 dpi.
constexpr int twipsDown(int twips) { return twips / 15; }

std::function<bool()>& databaseOpener()
{
    static std::function<bool()> f;
    return f;
}

bool openDatabases()
{
    return databaseOpener() ? databaseOpener()() : MoCacFileDuLieu();
}

const QString kUsingFileLabel = QStringLiteral("Đang dùng file dữ liệu : ");

// "File ... đã bị lỗi": the damaged file is kept as path + "ddmmyyyy" of
// today (with "_2", "_3" ... when a copy of the same day is already there, so
// that no kept copy is overwritten) and then deleted. False when it could not
// be moved aside; it then stays where it is, without a kept copy beside it,
// and `why` tells the cause when one is known. Both steps go through the
// engine's file layer, which tells a full disk, a refused folder, a failing
// disk or a folder gone apart.
bool setAsideDamagedFile(const QString& path, const QString& ctxCopy, const QString& ctxDelete, db::WriteObstacle* why)
{
    const QString base = path + QDate::currentDate().toString(QStringLiteral("ddMMyyyy"));
    QString keep = base;
    for (int n = 2; !TonTaiFile(keep).isEmpty(); ++n)
        keep = base + QStringLiteral("_") + QString::number(n);
    if (!db::copyFileAsIs(path, keep, why)) {
        GhiLog(QStringLiteral("Co loi khi dang copy file tu ") + path + QStringLiteral(" den ") + keep +
               QStringLiteral(" -  ") + ctxCopy);
        return false;
    }
    if (db::removeFile(path, why))
        return true;
    GhiLog(QStringLiteral("Co loi khi dang xoa file ") + path + QStringLiteral(" -  ") + ctxDelete);
    // The damaged file stays in use by its name: a second copy of it beside
    // it would only be taken for another kept one.
    db::removeFile(keep);
    return false;
}

// Makes a file of the new year as a copy of `from` (a template, or the
// reference file of the year in use, which the run holds open): read as it
// stands under a read transaction, written under a temporary name and renamed
// once whole, so that a failure leaves no file. `why` names the cause.
bool copyNewFile(const QString& from, const QString& to, const QString& context, db::WriteObstacle* why)
{
    if (db::copyDatabase(from, to, why))
        return true;
    GhiLog(QStringLiteral("Co loi khi dang copy file tu ") + from + QStringLiteral(" den ") + to + QStringLiteral(" -  ") +
           context);
    return false;
}

void tellUser(const QString& text)
{
    shell::waitCursor(false);
    showNotice(text, NoticeKind::Ok);
}

FailureWords yearChangeWords()
{
    return {QStringLiteral("Chưa chuyển được niên độ kế toán"),
            QStringLiteral("Các file dữ liệu của các niên độ vẫn giữ nguyên như trước"), QStringLiteral("chuyển lại")};
}

} // namespace

frmniendoketoan::frmniendoketoan(QWidget* parent) : forms::FormDialog(parent)
{
    setObjectName(QStringLiteral("frmniendoketoan"));
    // No title bar: the button is the only way out.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(twipsDown(4395), twipsDown(2535));
    setStyleSheet(QStringLiteral("frmniendoketoan { border: 1px solid palette(dark); }"));

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Box);
    Frame1->setGeometry(twipsDown(60), twipsDown(60), twipsDown(4395 - 120), twipsDown(2535 - 120));

    const QColor teal(0, 128, 128);
    Lbltrangthai1 = new QLabel(Frame1);
    Lbltrangthai1->setObjectName(QStringLiteral("Lbltrangthai1"));
    Lbltrangthai1->setAutoFillBackground(true);
    QPalette band = Lbltrangthai1->palette();
    band.setColor(QPalette::Window, teal);
    band.setColor(QPalette::WindowText, Qt::white);
    Lbltrangthai1->setPalette(band);
    Lbltrangthai1->setGeometry(0, 0, Frame1->width(), twipsDown(480));

    lbltrangthai = new QLabel(Frame1);
    lbltrangthai->setObjectName(QStringLiteral("lbltrangthai"));
    lbltrangthai->setAlignment(Qt::AlignCenter);
    lbltrangthai->setAutoFillBackground(true);
    lbltrangthai->setPalette(band);
    QFont bold = lbltrangthai->font();
    bold.setBold(true);
    bold.setPointSizeF(9.75);
    lbltrangthai->setFont(bold);
    lbltrangthai->setGeometry(twipsDown(60), twipsDown(90), Frame1->width() - twipsDown(120), twipsDown(300));

    lblhopnhap = new QLabel(Frame1);
    lblhopnhap->setObjectName(QStringLiteral("lblhopnhap"));
    lblhopnhap->setGeometry(twipsDown(240), twipsDown(780), twipsDown(1560), twipsDown(315));

    Combonamlamviec = new QComboBox(Frame1);
    Combonamlamviec->setObjectName(QStringLiteral("Combonamlamviec"));
    Combonamlamviec->setEditable(true);
    Combonamlamviec->setInsertPolicy(QComboBox::NoInsert);
    Combonamlamviec->setGeometry(twipsDown(1860), twipsDown(750), twipsDown(2100), twipsDown(345));
    lblhopnhap->setBuddy(Combonamlamviec);

    cmdCancel = new QPushButton(QStringLiteral("&Kết thúc"), Frame1);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(twipsDown(1860), twipsDown(1560), twipsDown(1335), twipsDown(390));
    cmdCancel->setDefault(true);
    cmdCancel->setAutoDefault(true);
    setCancelButton(cmdCancel);

    setTabOrder(Combonamlamviec, cmdCancel);
    connect(cmdCancel, &QPushButton::clicked, this, &frmniendoketoan::cmdCancel_Click);
    Combonamlamviec->installEventFilter(this);
    if (Combonamlamviec->lineEdit())
        Combonamlamviec->lineEdit()->installEventFilter(this);

    if (QScreen* sc = QGuiApplication::primaryScreen())
        move(sc->availableGeometry().center() - rect().center());

    lockBooksMode_ = G().gNgayKhoaSo == QString::fromUtf16(lockbooks::kLockBooksMode);
    if (lockBooksMode_)
        loadLockBooksMode();
    else
        loadYearMode();
    Combonamlamviec->setFocus();
}

void frmniendoketoan::loadYearMode()
{
    SharedState& g = G();
    lbltrangthai->setText(QStringLiteral("Chọn niên độ kế toán"));
    setWindowTitle(lbltrangthai->text());
    lblhopnhap->setText(QStringLiteral("Năm được chọn"));

    // The years whose finance files lie in the data folder.
    QStringList nam;
    for (const QString& name : QDir(g.gThuMucDuLieu).entryList(QDir::Files)) {
        const QString n = name.toLower();
        if (n.size() == 12 && n.startsWith(QLatin1String("tccd")) && n.endsWith(QLatin1String(".mdb")))
            nam << name.mid(4, 4);
    }
    // Distinct years, latest first.
    nam.removeDuplicates();
    std::sort(nam.begin(), nam.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) > 0;
    });
    Combonamlamviec->clear();
    Combonamlamviec->addItems(nam);
    Combonamlamviec->setEditText(g.gNamLamViec);
}

void frmniendoketoan::loadLockBooksMode()
{
    const QString y = G().gNamLamViec;
    lbltrangthai->setText(QStringLiteral("Đặt thời gian khoá sổ"));
    setWindowTitle(lbltrangthai->text());
    lblhopnhap->setText(QStringLiteral("Ngày được chọn"));
    Combonamlamviec->clear();
    const QString february =
        ChuanHoaNgay(QStringLiteral("29/02/") + y).isEmpty() ? QStringLiteral("28/02") : QStringLiteral("29/02");
    const QStringList monthEnds = {QStringLiteral("31/01"), february,         QStringLiteral("31/03"),
                                   QStringLiteral("30/04"), QStringLiteral("31/05"), QStringLiteral("30/06"),
                                   QStringLiteral("31/07"), QStringLiteral("31/08"), QStringLiteral("30/09"),
                                   QStringLiteral("31/10"), QStringLiteral("30/11"), QStringLiteral("31/12")};
    for (const QString& d : monthEnds)
        Combonamlamviec->addItem(d + u'/' + y);
    Combonamlamviec->setEditText(QDate::currentDate().toString(QStringLiteral("dd/MM/")) + y);
}

bool frmniendoketoan::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn &&
        (watched == Combonamlamviec || watched == Combonamlamviec->lineEdit())) {
        // Entering the box selects its whole text, after the click that
        // brought the focus has placed the caret.
        QTimer::singleShot(0, this, [this] {
            if (QLineEdit* e = Combonamlamviec->lineEdit())
                e->selectAll();
        });
    }
    if (event->type() == QEvent::KeyPress && (watched == Combonamlamviec || watched == Combonamlamviec->lineEdit())) {
        auto* k = static_cast<QKeyEvent*>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
            (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // Enter presses the default button, also from the drop-down box.
            cmdCancel->click();
            return true;
        }
    }
    return forms::FormDialog::eventFilter(watched, event);
}

void frmniendoketoan::cmdCancel_Click()
{
    SharedState& g = G();
    const QString text = Combonamlamviec->currentText();
    if (lockBooksMode_) {
        if (text.trimmed().isEmpty()) {
            g.gNgayKhoaSo = QStringLiteral(" ");
            accept();
            return;
        }
        // A date of another year is moved into the working year.
        const QString dateText = KiemTraNgay(text, g.gNamLamViec, true);
        Combonamlamviec->setEditText(dateText);
        if (dateText.isEmpty())
            return;
        g.gNgayKhoaSo = dateText;
        accept();
        return;
    }
    chosenYear_ = text;
    chosen_ = true;
    accept();
}

void frmniendoketoan::showWindow(QWidget* parent)
{
    // A year changed, the books locked or the user logged in again reach the
    // windows left open.
    struct Refresh {
        ~Refresh() { refreshKeptContexts(); }
    } refresh;
    for (;;) {
        QString nam;
        bool yearChanged = false;
        {
            frmniendoketoan dlg(parent);
            dlg.exec();
            yearChanged = !dlg.lockBooksMode_ && dlg.chosen_;
            nam = dlg.chosenYear_;
        }
        if (!yearChanged || !changeYear(nam))
            return;
    }
}

void frmniendoketoan::setDatabaseOpener(std::function<bool()> open)
{
    databaseOpener() = std::move(open);
}

bool frmniendoketoan::changeYear(const QString& typed)
{
    SharedState& g = G();
    const QString T = typed.trimmed();
    const QString oldFinancePath = g.gDuongDanTCCD;
    const QString oldReferencePath = g.gDuongDanHT;
    const QString oldYear = g.gNamLamViec;
    const QString oldFinancePathLocal = g.gDuongDanTCCDLocal;
    const QString oldReferenceYearPathLocal = g.gDuongDanHTNamLocal;

    if (T.compare(oldYear, Qt::CaseInsensitive) == 0)
        return false;
    // Only a plain year goes on to name files.
    if (!isPlausibleYear(T)) {
        tellUser(QStringLiteral("Phải nhập niên độ kế toán có nghĩa !"));
        return true;
    }

    // Opens the databases of the year the shared state names; on a failure
    // goes back to the year it had, and ends the program when that fails too.
    auto reopen = [&](bool firstTime) {
        for (;;) {
            shell::setStatusText(kUsingFileLabel + g.gDuongDanTCCD);
            shell::setYearText(g.gNamLamViec);
            shell::waitCursor(false);
            if (openDatabases()) {
                readSettingsAndLists();
                DocNgayKhoaSo(QString());
                shell::waitCursor(false);
                if (!writeSysmem())
                    tellUser(sysmemNotSavedMessage());
                return;
            }
            if (!firstTime) {
                tellUser(QStringLiteral("Gặp lỗi khi đang quay lại niên độ kế toán cũ. Phải chạy lại chương trình!"));
                datafiles::exitProgram();
                return;
            }
            firstTime = false;
            g.gDuongDanTCCD = oldFinancePath;
            g.gDuongDanHT = oldReferencePath;
            g.gNamLamViec = oldYear;
            // The machine's own files of the year follow the year back.
            g.gDuongDanTCCDLocal = oldFinancePathLocal;
            g.gDuongDanHTNamLocal = oldReferenceYearPathLocal;
        }
    };

    const QString F = g.gThuMucDuLieu + u'/' + financeFileName(T);
    const QString H = g.gThuMucDuLieu + u'/' + referenceFileName(T);
    shell::waitCursor(true);
    datafiles::resetBusy();
    // A disk failing its reads and writes, or the data folder gone, tells
    // nothing of the new year's files: none is kept aside, replaced or made
    // on that guess; the cause is told and the change goes through once the
    // disk is back. The first such cause is the one told.
    datafiles::FileChecks checks;
    const db::WriteObstacle& unreachable = checks.firstUnreachable();
    const auto tellUnreachable = [&] {
        if (unreachable.kind == db::WriteObstacle::None)
            return false;
        tellUser(obstacleMessage(unreachable, yearChangeWords()));
        reopen(false);
        return true;
    };
    const bool financeGood =
        checks.check(F, QStringLiteral("TC"), QStringLiteral("Sub Thay nien do KT, kiem tra file tai chinh nien do moi"));
    const bool referenceGood = checks.check(H, QStringLiteral("HTTK"),
                               QStringLiteral("Sub Thay nien do KT, kiem tra file HT tham khao nien do moi"));
    // A file of the new year held by another program or machine: it has been
    // named to the user; the year stays as it was.
    if (!datafiles::busyFile().isEmpty()) {
        reopen(false);
        return false;
    }
    if (tellUnreachable())
        return false;

    auto switchYear = [&] {
        const QString templateDataFolder = g.gThuMucChuongTrinh + QStringLiteral("/data");
        g.gNamLamViec = T;
        g.gDuongDanTCCD = F;
        if (F.startsWith(templateDataFolder, Qt::CaseInsensitive))
            g.gDuongDanTCCDLocal = templateDataFolder + u'/' + financeFileName(T);
        // The assets file serves every year and stays as it is.
        g.gDuongDanHT = H;
        if (H.startsWith(templateDataFolder, Qt::CaseInsensitive))
            g.gDuongDanHTNamLocal = templateDataFolder + u'/' + referenceFileName(T);
    };

    if (financeGood && referenceGood) {
        switchYear();
        reopen(true);
        return false;
    }

    const bool financeExists = !TonTaiFile(F).isEmpty();
    const bool referenceExists = !TonTaiFile(H).isEmpty();
    if (!financeExists || !referenceExists) {
        const QString loai = LoaiODia(oldFinancePath);
        if (loai == QString::fromUtf16(kRemovableDrive) || loai == QString::fromUtf16(kCdDrive)) {
            tellUser(QStringLiteral("Không lập niên độ kế toán mới cho file dữ liệu đang dùng trên USB!"));
            reopen(false);
            return false;
        }
    } else {
        if (oldFinancePath != g.gDuongDanTCCDLocal) {
            tellUser(QStringLiteral("Không chuyển được niên độ kế toán vì dữ liệu trên mạng bị lỗi. ") +
                     QStringLiteral("Cần trực tiếp chuyển niên độ kế toán trên máy chủ trước!"));
            reopen(false);
            return false;
        }
        QString fileNames;
        QStringList notSetAside;
        // Why the first file that could not be kept aside could not.
        db::WriteObstacle setAsideError;
        const bool secondTryFinance =
            checks.check(F, QStringLiteral("TC"), QStringLiteral("Sub Thay nien do KT, kiem tra DB tai chinh nien do moi"));
        const bool secondTryReference =
            checks.check(H, QStringLiteral("HTTK"), QStringLiteral("Sub Thay nien do KT, kiem tra HT tham khao nien do moi"));
        if (tellUnreachable())
            return false;
        if (!secondTryFinance) {
            if (setAsideDamagedFile(F, QStringLiteral("Sub thay nien do ke toan, copy file TC nien do moi bi hong sang file luu"),
                            QStringLiteral("Sub thay nien do ke toan, xoa file Tai chinh nien do moi bi hong"),
                            &setAsideError))
                fileNames = QStringLiteral("File TCCD") + T + QStringLiteral(".MDB");
            else
                notSetAside << F;
        }
        if (!secondTryReference) {
            if (setAsideDamagedFile(H, QStringLiteral("Sub thay nien do ke toan, copy file HT nien do moi bi hong sang file luu"),
                            QStringLiteral("Sub thay nien do ke toan, xoa file HT tham khao nien do moi bi hong"),
                            notSetAside.isEmpty() ? &setAsideError : nullptr))
                fileNames = fileNames.isEmpty() ? QStringLiteral("File HTTK") + T + QStringLiteral(".MDB")
                                  : fileNames + QStringLiteral(" và file HTTK") + T + QStringLiteral(".MDB");
            else
                notSetAside << H;
        }
        if (!notSetAside.isEmpty()) {
            // A damaged file that cannot be kept aside is not replaced: its
            // data would be lost. A cause other than another program holding
            // the file is told as it is.
            const QString notSetAsideMessage = QStringLiteral("File ") + notSetAside.join(QStringLiteral(" và file ")) +
                                 QStringLiteral(" đã bị lỗi nhưng không đổi tên được để lưu lại nên chưa chuyển được "
                                                "niên độ kế toán");
            if (setAsideError.kind == db::WriteObstacle::None || setAsideError.kind == db::WriteObstacle::Busy) {
                tellUser(notSetAsideMessage + QStringLiteral(". Cần đóng các chương trình đang dùng file này rồi làm lại!"));
            } else {
                FailureWords words = yearChangeWords();
                words.notDone = notSetAsideMessage;
                // A file already kept aside is no longer as it was.
                if (!fileNames.isEmpty())
                    words.kept = fileNames + QStringLiteral(" đã bị lỗi và đã được đổi tên và lưu trong thư mục Data");
                tellUser(obstacleMessage(setAsideError, words));
            }
            reopen(false);
            return false;
        }
        if (fileNames.isEmpty()) {
            // Both passed the second look: the year stays as it was.
            reopen(true);
            return false;
        }
        tellUser(fileNames + QStringLiteral(" đã bị lỗi và đã được đổi tên và lưu trong thư mục Data.") +
                 QStringLiteral(" Dùng chức năng khôi phục dữ liệu để khôi phục lại dữ liệu kế toán và các bảng tham khảo."));
        shell::waitCursor(true);
    }

    // Make the missing files: the finance file from its template; the
    // reference file from this year's (a following year keeps the catalogues
    // and users) or, for an earlier year, from the empty template.
    QString baseError;
    bool redoFinance = false;
    bool redoReference = false;
    // A copy that failed: its cause, and whether one failed at all.
    db::WriteObstacle copyError;
    bool copyFailed = false;
    if (TonTaiFile(F).isEmpty()) {
        if (KiemtraMDB(g.gDuongDanTCCDGoc, QStringLiteral("TC"), QStringLiteral("Sub Thay nien do KT, kiem tra DB goc"))) {
            redoFinance = copyNewFile(g.gDuongDanTCCDGoc, F,
                              QStringLiteral("Sub thay nien do ke toan, copy file TC goc sang nien do moi"), &copyError);
            copyFailed = !redoFinance;
        } else if (const db::WriteObstacle o = datafiles::unreachableFile(); o.kind != db::WriteObstacle::None) {
            // A template on a failing disk, or in a folder gone, may well be
            // sound: told by the cause, not as a damaged one.
            tellUser(obstacleMessage(o, yearChangeWords()));
            if (!g.gDbTaiChinh.isOpen())
                reopen(false);
            return false;
        } else {
            baseError = QStringLiteral("File dữ liệu gốc ") + g.gDuongDanTCCDGoc +
                     QStringLiteral(" bị hỏng. Cần copy file này từ ") +
                     QStringLiteral("đĩa gốc mới có thể tạo niên độ kế toán mới được!");
        }
    }
    if (!copyFailed && TonTaiFile(H).isEmpty()) {
        if (oldYear.toInt() < T.toInt()) {
            redoReference = copyNewFile(oldReferencePath, H, QStringLiteral("Sub thay nien do ke toan, copy file HT tham khao sang nien do moi"),
                              &copyError);
            copyFailed = !redoReference;
        } else {
            const QString referenceTemplate = g.gThuMucChuongTrinh + QStringLiteral("/data/HTTKgoc.MDB");
            if (!TonTaiFile(referenceTemplate).isEmpty()) {
                redoReference = copyNewFile(referenceTemplate, H, QStringLiteral("Sub thay nien do ke toan, copy file HT goc sang nien do moi"),
                                  &copyError);
                copyFailed = !redoReference;
            } else if (const QString templateFolder = QFileInfo(referenceTemplate).absolutePath(); !QFileInfo(templateFolder).isDir()) {
                // The template's folder gone (its disk taken out) tells
                // nothing of the template: no damaged one.
                copyError = {db::WriteObstacle::FolderGone, templateFolder};
                copyFailed = true;
            } else {
                baseError = QStringLiteral("File dữ liệu gốc ") + referenceTemplate + QStringLiteral(" bị hỏng. Cần copy file này từ ") +
                         QStringLiteral("đĩa gốc mới có thể tạo niên độ kế toán mới được!");
            }
        }
    }
    if (copyFailed && baseError.isEmpty()) {
        // Half a new year is no year: a file made here goes again, and the
        // year stays as it was.
        if (redoFinance)
            QFile::remove(F);
        if (redoReference)
            QFile::remove(H);
        tellUser(copyError.kind != db::WriteObstacle::None
                     ? obstacleMessage(copyError, yearChangeWords())
                     : QStringLiteral("Gặp lỗi khi đang tạo các file dữ liệu của niên độ kế toán ") + T +
                           QStringLiteral(". Các file dữ liệu của các niên độ vẫn giữ nguyên như trước!"));
        if (!g.gDbTaiChinh.isOpen())
            reopen(false);
        return false;
    }
    if (!baseError.isEmpty()) {
        tellUser(baseError);
        // The check of a damaged template closes the run's databases on
        // its way: open this year's again.
        if (!g.gDbTaiChinh.isOpen())
            reopen(false);
        return false;
    }
    // New files are brought up to this edition like any other.
    if (redoFinance)
        KiemtraMDB(F, QStringLiteral("TC"), QStringLiteral("Sub Thay nien do KT, nang cap file tai chinh nien do moi"));
    if (redoReference)
        KiemtraMDB(H, QStringLiteral("HTTK"), QStringLiteral("Sub Thay nien do KT, nang cap file HT tham khao nien do moi"));

    // The new finance file gets its backup copy beside the one of this year.
    QString copyText = TimFileLuu(oldFinancePath);
    if (!copyText.isEmpty()) {
        if (!oldYear.isEmpty())
            copyText.replace(oldYear, T, Qt::CaseInsensitive);
        g.gDanhSachBackup = recordBackupCopy(g.gDanhSachBackup, F, copyText);
    }

    switchYear();
    reopen(true);
    return false;
}
