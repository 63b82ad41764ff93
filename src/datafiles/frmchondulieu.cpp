// The data-file window: set-up per task, the change of data file with its
// tests and re-login, and the restore of one data file from a copy.
#include "datafiles/frmchondulieu.h"
#include "startup/programpaths.h"
#include "ui/runcontext_ui.h"
#include "core/linebreak.h"
#include "core/runcontext.h"
#include "datafiles/backupfolder.h"
#include "datafiles/datacopy.h"
#include "datafiles/datafiles_ui.h"
#include "datafiles/exitwork.h"
#include "mainwindow/frmmain.h"
#include "startup/backuplist.h"
#include "startup/backupset.h"
#include "startup/databases.h"
#include "startup/datafiles.h"
#include "startup/frmLogin.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/paths.h"
#include "startup/referencelists.h"
#include "core/shell.h"
#include "startup/sysmem.h"
#include "platform/db/session.h"
#include "platform/db/writeobstacle.h"
#include "core/writefailure.h"
#include "platform/forms/keys.h"
#include "platform/forms/namedwidgets.h"
#include "platform/text/vntext.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {


// Holds the one window that counts as open. The QPointer turns null by itself when the widget is
// destroyed, so callers need only test it for null. Being a function-local static, it is made at
// the first call.
QPointer<frmchondulieu>& loaded()
{
    static QPointer<frmchondulieu> w;
    return w;
}

// The login used after a change of data file can be replaced through setLogin. While this function
// is empty, logInAgain goes to frmLogin.
std::function<LoginOutcome()>& loginHook()
{
    static std::function<LoginOutcome()> h;
    return h;
}

LoginOutcome logInAgain()
{
    if (loginHook())
        return loginHook()();
    return frmLogin::logIn(frmmain::instance());
}

void tellUser(const QString& text)
{
    showNotice(text, NoticeKind::Ok);
}

// How a choice of data files that could not be taken is told: the files in
// use stay.
FailureWords chooseFailureWords()
{
    // These words serve two places in cmdchapnhan_Click: a check that could not reach the chosen
    // files, and a failed copy of the year's reference template. In both the files in use stay or
    // come back, as the text promises.
    return {QStringLiteral("Chưa dùng được các file dữ liệu trong thư mục vừa chọn"),
            QStringLiteral("Các file dữ liệu đang dùng vẫn giữ nguyên như trước"), QStringLiteral("chọn lại")};
}

// The restore table is rebuilt for the data files in use only.
void rebuildRestoreTable()
{
    // loadRestoreList reads a row up to its first empty path. The cells are emptied before the
    // table is filled, so that a path belonging to the previous data files cannot stay behind a
    // shorter new list.
    for (auto& row : G().gBangFileLuu)
        for (QString& cell : row)
            cell.clear();
    LapDanhSachFileLuu();
}

// Without a main window, or before its panel exists, the text is dropped without a word.
void writeStatusBar(const QString& text)
{
    if (frmmain* m = frmmain::instance())
        if (m->sbPanel1)
            m->sbPanel1->setText(text);
}

// kind is the row of gBangFileLuu that holds the paths of the copies, and the row after it holds
// their dates: kind 4 reads rows 4 and 5. word is the task word that Form_Load receives, and title
// is its caption in UTF-8.
struct RestoreKind {
    int kind;
    const char* title;
    const char* word;
};
// registerOpeners takes these entries by index, so their order decides which menu item restores
// which file. The end of each word counts too: Cmdkhoiphuc_Click tells the file kind by "HT" or
// "TCCD" there and treats the rest as VTTS.
const RestoreKind kRestoreKinds[] = {
    {4, "Khôi phục file HT20xx.MDB", "khoiphucdulieuHT"},
    {2, "Khôi phục file VTTS.MDB", "khoiphucdulieuVTTS"},
    {0, "Khôi phục file TCCD20xx.MDB", "khoiphucdulieuTCCD"},
};

// The caption of the restore window for its task word.
QString restoreTitle(const QString& task)
{
    // The case of the task word does not matter; a word outside the table gives an empty caption.
    for (const RestoreKind& k : kRestoreKinds)
        if (task.compare(QLatin1String(k.word), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(k.title);
    return {};
}

// The kind and the task word must stand in the shared state before showWindow runs, because
// Form_Load copies the word and loadRestoreList reads the kind from there.
void moKhoiPhucFile(const RunContext& run, const RestoreKind& k)
{
    // The main window made the busy check and the administrator check.
    SharedState& g = G();
    g.gLoaiFileKhoiPhuc = k.kind;
    g.gCheDoChonDuLieu = QString::fromUtf8(k.word);
    g.gDangMoTraCuu = true;
    frmchondulieu::showWindow(run);
}

} // namespace

// The controls must exist before the connections below, which use their pointers. What the window
// shows is decided later by Form_Load, since the task is not read here.
frmchondulieu::frmchondulieu(QWidget* parent) : forms::FormWindow(parent)
{
    setObjectName(QStringLiteral("frmchondulieu"));
    setWindowTitle(QStringLiteral("Quản lý file dữ liệu"));
    buildControls();
    loaded() = this;
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });
    connect(filechon, &QLineEdit::textChanged, this, [this] { filechon_Change(); });
    connect(cmdchon, &QPushButton::clicked, this, &frmchondulieu::cmdchon_Click);
    connect(cmdchapnhan, &QPushButton::clicked, this, &frmchondulieu::cmdchapnhan_Click);
    connect(cmdhuychon, &QPushButton::clicked, this, &frmchondulieu::cmdhuychon_Click);
    // Both signals lead to the same handler: itemClicked for a click anywhere on a line,
    // itemChanged for a change of its check box. One click may raise both; the second run only
    // sets the same choice again.
    connect(Listkhoiphuc, &QListWidget::itemClicked, this, &frmchondulieu::Listkhoiphuc_Click);
    connect(Listkhoiphuc, &QListWidget::itemChanged, this, &frmchondulieu::Listkhoiphuc_Click);
    connect(Cmdkhoiphuc, &QPushButton::clicked, this, &frmchondulieu::Cmdkhoiphuc_Click);
    // The same handler serves this button and cmdchon. It looks at the task to pick the file
    // filter and the field that receives the path.
    connect(Cmdchonfilekhac, &QPushButton::clicked, this, &frmchondulieu::cmdchon_Click);
    connect(Cmdhuykhoiphuc, &QPushButton::clicked, this, &frmchondulieu::Cmdhuykhoiphuc_Click);
}

// A window closed by showWindow may be deleted only after its successor has registered itself. The
// comparison keeps the late destructor of the old window from clearing the entry of the new one.
frmchondulieu::~frmchondulieu()
{
    if (loaded() == this)
        loaded() = nullptr;
}

frmchondulieu* frmchondulieu::instance()
{
    return loaded();
}

// Replaces the login for later changes of data file. Passing an empty function brings the frmLogin
// login back.
void frmchondulieu::setLogin(std::function<LoginOutcome()> login)
{
    loginHook() = std::move(login);
}

// The three restore items set their own task through moKhoiPhucFile. The other two only open the
// window, so the word in gCheDoChonDuLieu must be set before they run; any word other than
// "chonfiledulieu" or a restore word leads to the replacement panel.
void frmchondulieu::registerOpeners()
{
    frmmain::setOpener(QStringLiteral("mnuchondulieu"), frmmain::Opener([](const RunContext& run) { showWindow(run); }));
    frmmain::setOpener(QStringLiteral("mnukhoiphuc1"),
                       frmmain::Opener([](const RunContext& run) { moKhoiPhucFile(run, kRestoreKinds[0]); }));
    frmmain::setOpener(QStringLiteral("mnukhoiphuc2"),
                       frmmain::Opener([](const RunContext& run) { moKhoiPhucFile(run, kRestoreKinds[1]); }));
    frmmain::setOpener(QStringLiteral("mnukhoiphuc3"),
                       frmmain::Opener([](const RunContext& run) { moKhoiPhucFile(run, kRestoreKinds[2]); }));
    frmmain::setOpener(QStringLiteral("mnuthayndungtkhao"), frmmain::Opener([](const RunContext& run) { showWindow(run); }));
}

// Only one data-file window is open at a time. The returned window deletes itself on closing, so a
// caller must not keep the pointer beyond that.
frmchondulieu* frmchondulieu::showWindow(const RunContext& run)
{
    // The old window goes first because its formUnload resets gDangMoTraCuu. Closing it after the
    // new one is set up would clear the flag the new window has been given.
    if (loaded())
        loaded()->closeDataWindow();
    auto* w = new frmchondulieu;
    w->run_ = std::make_unique<KeptRunContext>(run);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setBusyFlag(&G().gDangMoTraCuu);
    // This must come before the sizing and the focus below, since it sets task_ and chooses the
    // visible panel, and both are read there.
    w->Form_Load();
    frmmain* m = frmmain::instance();
    if (m && m->mdiArea) {
        // A child without control box: it closes through its own buttons.
        QMdiSubWindow* sub = m->mdiArea->addSubWindow(w, Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        const QSize area = m->mdiArea->viewport()->size();
        if (w->isRestore()) {
            sub->resize(area.width() - 2, area.height() - 2);
            sub->move(0, 0);
        } else if (w->task_.compare(QLatin1String("chonfiledulieu"), Qt::CaseInsensitive) == 0) {
            // The window is centred, but its corner is held at 0 or more: in an area of 1000 by
            // 700 it goes to 180, 170, while in an area 600 wide its left edge stays at 0, so the
            // title and the left side remain in view.
            sub->resize(640, 360);
            sub->move(qMax(0, (area.width() - 640) / 2), qMax(0, (area.height() - 360) / 2));
        } else {
            sub->resize(640, 360);
            sub->move(0, 0);
        }
        w->show();
        sub->show();
        if (w->Frame1->isVisibleTo(w)) {
            // The replacement panel is a few rows: the window takes their
            // height, leaving no empty strip under its buttons.
            const int rows = w->hasHeightForWidth() ? w->heightForWidth(w->width()) : w->sizeHint().height();
            // The frame keeps its own share of the height and only the content changes. With a
            // frame of 360, a content of 330 and rows of 250, the new height is 360 - 330 + 250 =
            // 280.
            sub->resize(sub->width(), sub->height() - w->height() + rows);
        }
        m->mdiArea->setActiveSubWindow(sub);
    } else {
        w->show();
    }
    // The focus goes to a control of the panel that Form_Load left visible, as a hidden control
    // could not take keys.
    if (w->task_.compare(QLatin1String("thaydulieuketoan"), Qt::CaseInsensitive) == 0)
        w->Combotenbangthamkhao->setFocus();
    else if (w->isRestore())
        w->Listkhoiphuc->setFocus();
    else
        w->List1->setFocus();
    return w;
}

// Builds the panels of all tasks at once, whatever the task. The first panel is left visible while
// Frame2 and Frame1 start hidden; Form_Load then swaps them when the task needs another one.
void frmchondulieu::buildControls()
{
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(8, 6, 8, 6);
    lbltieude = new QLabel(this);
    lbltieude->setObjectName(QStringLiteral("lbltieude"));
    lbltieude->setAlignment(Qt::AlignCenter);
    {
        QFont f = lbltieude->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.3);
        lbltieude->setFont(f);
        lbltieude->setStyleSheet(QStringLiteral("color: blue"));
    }
    top->addWidget(lbltieude);

    // First task.
    auto* first = new QWidget(this);
    // Form_Load finds this panel by its object name and hides it, so the two names must stay the
    // same.
    first->setObjectName(QStringLiteral("khungchonfile"));
    auto* g = new QGridLayout(first);
    g->setContentsMargins(0, 0, 0, 0);
    Label4 = new QLabel(QStringLiteral("Tên file đang dùng"), first);
    Label4->setObjectName(QStringLiteral("Label4"));
    filedangdung = forms::namedLineEdit(first, "filedangdung");
    filedangdung->setReadOnly(true);
    Label3 = new QLabel(QStringLiteral("Danh sách các file đã dùng trước đây"), first);
    Label3->setObjectName(QStringLiteral("Label3"));
    List1 = new QListWidget(first);
    List1->setObjectName(QStringLiteral("List1"));
    label2 = new QLabel(QStringLiteral("Bấm đúp chuột vào một dòng của danh sách trên để chọn file dữ liệu đã dùng, "
                                       "hoặc bấm nút 'Tìm file mới' để chọn file dữ liệu khác."),
                        first);
    label2->setObjectName(QStringLiteral("label2"));
    label2->setWordWrap(true);
    label2->setStyleSheet(QStringLiteral("color: blue"));
    cmdchon = forms::namedButton(first, "cmdchon", QStringLiteral("&Tìm file mới"));
    Label1 = new QLabel(QStringLiteral("Tên file được chọn"), first);
    Label1->setObjectName(QStringLiteral("Label1"));
    filechon = forms::namedLineEdit(first, "filechon");
    // The path comes from the list or the file dialog, not from typing. Text set by code still
    // raises textChanged, and that is what enables cmdchapnhan.
    filechon->setReadOnly(true);
    cmdchapnhan = forms::namedButton(first, "cmdchapnhan", QStringLiteral("&Chấp nhận"));
    cmdhuychon = forms::namedButton(first, "cmdhuychon", QStringLiteral("&Không chọn"));
    g->addWidget(Label4, 0, 0);
    g->addWidget(filedangdung, 0, 1, 1, 3);
    g->addWidget(Label3, 1, 0, 1, 4);
    g->addWidget(List1, 2, 0, 1, 4);
    g->addWidget(label2, 3, 0, 1, 3);
    g->addWidget(cmdchon, 3, 3);
    g->addWidget(Label1, 4, 0);
    g->addWidget(filechon, 4, 1, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdchapnhan);
    buttons->addWidget(cmdhuychon);
    g->addLayout(buttons, 5, 0, 1, 4);
    top->addWidget(first, 1);

    // Restore tasks.
    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* f2 = new QGridLayout(Frame2);
    lblLabels14 = new QLabel(QStringLiteral("File được chọn:"), Frame2);
    lblLabels14->setObjectName(QStringLiteral("lblLabels(14)"));
    Txttenfileluuduocchon = forms::namedLineEdit(Frame2, "Txttenfileluuduocchon");
    Txttenfileluuduocchon->setReadOnly(true);
    Listkhoiphuc = new QListWidget(Frame2);
    Listkhoiphuc->setObjectName(QStringLiteral("Listkhoiphuc"));
    Cmdkhoiphuc = forms::namedButton(Frame2, "Cmdkhoiphuc", QStringLiteral("Khôi phục"));
    Cmdchonfilekhac = forms::namedButton(Frame2, "Cmdchonfilekhac", QStringLiteral("Chọn File khác"));
    Cmdhuykhoiphuc = forms::namedButton(Frame2, "Cmdhuykhoiphuc", QStringLiteral("Không khôi phục"));
    f2->addWidget(lblLabels14, 0, 0);
    f2->addWidget(Txttenfileluuduocchon, 0, 1, 1, 3);
    f2->addWidget(Listkhoiphuc, 1, 0, 1, 4);
    auto* b2 = new QHBoxLayout;
    b2->addStretch(1);
    b2->addWidget(Cmdkhoiphuc);
    b2->addWidget(Cmdchonfilekhac);
    b2->addWidget(Cmdhuykhoiphuc);
    f2->addLayout(b2, 2, 0, 1, 4);
    top->addWidget(Frame2, 1);
    Frame2->hide();

    // This makes Frame1, so it has to run before the panel is added to the layout.
    buildReplacePanel();
    top->addWidget(Frame1, 1);
    Frame1->hide();
}

// The prefix covers the three words of kRestoreKinds; a new restore word must begin the same way
// to get the restore panel.
bool frmchondulieu::isRestore() const
{
    return task_.startsWith(QLatin1String("khoiphucdulieu"), Qt::CaseInsensitive);
}

// The task word is copied once into task_, and the handlers read that copy. A later change of the
// shared word therefore does not alter a window already open.
void frmchondulieu::Form_Load()
{
    SharedState& g = G();
    task_ = g.gCheDoChonDuLieu;
    QWidget* first = findChild<QWidget*>(QStringLiteral("khungchonfile"));
    if (task_.compare(QLatin1String("chonfiledulieu"), Qt::CaseInsensitive) == 0) {
        lbltieude->setText(QStringLiteral("Chọn file dữ liệu tài chính"));
        filedangdung->setText(g.gDuongDanTCCD);
        NapDsachfiledadung();
    } else if (isRestore()) {
        lbltieude->setText(restoreTitle(task_));
        first->hide();
        Frame2->show();
        loadRestoreList();
        setCancelButton(Cmdchonfilekhac);
    } else {
        lbltieude->setText(QStringLiteral("Thay thế nội dung tham khảo đã dùng"));
        first->hide();
        Frame1->show();
        Lblthaythe->setText(
            QStringLiteral("Chú ý : Không thực hiện chức năng này nếu chưa đọc kỹ tài liệu hướng dẫn. ") +
            QStringLiteral("Cần sao lưu dữ liệu (backup) trước khi thực hiện việc thay thế các nội dung tham khảo. ") +
            QStringLiteral("Sau khi kết thúc, cần kiểm tra lại các dữ liệu kế toán, vật tư, tài sản, ") +
            QStringLiteral("báo cáo tài chính v.v.. nếu thấy bị lỗi phải khôi phục lại dữ liệu từ file backup. "));
        fillReplaceLists();
    }
    // Clearing a field that is already empty raises no textChanged, so the button is disabled by
    // its own line instead of relying on filechon_Change.
    filechon->clear();
    cmdchapnhan->setEnabled(false);
}

// The lines are added to what the list holds. A second filling must clear List1 first, as
// cmdchapnhan_Click does, or the names would stand there twice.
void frmchondulieu::NapDsachfiledadung()
{
    List1->addItems(readSysmem2());
}

// A double click only fills the field, and through filechon_Change enables cmdchapnhan. No file is
// opened or tested until that button is pressed.
void frmchondulieu::List1_DblClick()
{
    if (QListWidgetItem* it = List1->currentItem())
        filechon->setText(it->text());
}

void frmchondulieu::filechon_Change()
{
    cmdchapnhan->setEnabled(!filechon->text().trimmed().isEmpty());
}

void frmchondulieu::cmdchon_Click()
{
    QString filter = QStringLiteral("File *.MDB (*.MDB *.mdb);;All (*)");
    if (task_.compare(QLatin1String("khoiphucdulieuHT"), Qt::CaseInsensitive) == 0)
        filter = QStringLiteral("File HT*.MDB (HT????.MDB* ht????.mdb*);;All (*)");
    else if (task_.compare(QLatin1String("khoiphucdulieuVTTS"), Qt::CaseInsensitive) == 0)
        filter = QStringLiteral("File VTTS.MDB (VTTS.MDB* vtts.mdb*);;All (*)");
    else if (task_.compare(QLatin1String("khoiphucdulieuTCCD"), Qt::CaseInsensitive) == 0)
        filter = QStringLiteral("File TCCD*.MDB* (TCCD????.MDB* tccd????.mdb*);;All (*)");
    const QString path = QDir::fromNativeSeparators(datafiles::chooseFile(QStringLiteral("Chon file du lieu tai chinh *.MDB"), filter));
    repaint();
    if (isRestore())
        Txttenfileluuduocchon->setText(path);
    else
        filechon->setText(path);
}

void frmchondulieu::closeDataWindow()
{
    // The child window goes with its frame in the main window's area.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

void frmchondulieu::cmdhuychon_Click()
{
    closeDataWindow();
}

// Gives true when the files in use are open, at once or after opening them again. On false the
// program has been told to exit, so the caller must stop without any further message or work.
bool frmchondulieu::reopenFilesInUse()
{
    // One closed file is enough to detach and open all of them again, since MoCacFileDuLieu opens
    // them together. When all three are open nothing is touched and nothing is reloaded.
    if (G().gDbTaiChinh.isOpen() && G().gDbThamKhao.isOpen() && G().gDbVTTS.isOpen())
        return true;
    db::Session::instance().detachAll();
    if (!MoCacFileDuLieu()) {
        shell::waitCursor(false);
        tellUser(QStringLiteral("Gặp lỗi khi đang thay đổi file dữ liệu. Cần chạy lại chương trình!"));
        datafiles::exitProgram();
        return false;
    }
    NapDanhMucThamKhao();
    DocThongTinChung();
    return true;
}

// Works in two halves. Up to the question about the year, the paths in the shared state are
// untouched and a refusal just returns, reopening files where a check may have closed them. After
// that the paths are switched, and a failure sets back, which leads to the one block that restores
// them.
void frmchondulieu::cmdchapnhan_Click()
{
    SharedState& g = G();
    shell::waitCursor(false);
    // The name is lowered before the match, and each "?" stands for one character:
    // D:/data/TCCD2023.MDB passes, TCCD23.MDB does not.
    const QString chosen = filechon->text();
    // 1. A finance file name.
    if (chosen.trimmed().isEmpty() || !vntext::jetLikeMatch(u"*tccd????.mdb", chosen.toLower())) {
        tellUser(QStringLiteral("Cần phải chọn một file dữ liệu dạng 'TCCDxxxx.MDB (xxxx là niên độ của file dữ liệu)' !"));
        return;
    }
    // 2, 3. The folder; the file in use.
    const QFileInfo fi(chosen);
    const QString folder = fi.absolutePath();
    // The text is compared first, then the canonical path, which finds the same file reached
    // through a link or another spelling. The test for existence is needed because a missing file
    // has an empty canonical path, and two missing files would look equal.
    if (chosen.compare(g.gDuongDanTCCD, Qt::CaseInsensitive) == 0 ||
        (fi.exists() && fi.canonicalFilePath() == QFileInfo(g.gDuongDanTCCD).canonicalFilePath())) {
        tellUser(QStringLiteral("File dữ liệu vừa chọn chính là file đang dùng ! (") + g.gDuongDanTCCD + QStringLiteral(")."));
        filechon->clear();
        return;
    }
    // 4. The file itself.
    const QString finance = datafiles::findFileInFolder(folder, fi.fileName());
    if (!QFileInfo(finance).isFile()) {
        tellUser(QStringLiteral("Không tìm thấy file dữ liệu vừa chọn! ") + kCrLf +
                 QStringLiteral("Cần dùng chức năng 'Tìm file mới' để tìm file dữ liệu định dùng!"));
        return;
    }
    // 5, 6. The reference and assets files beside it, whatever their case.
    QString refName = fi.fileName().right(12);
    // The last 12 characters are the whole bare name: "tccd2023.mdb" becomes "HT2023.mdb" here and
    // "HT2023.MDB" after the next line. The reference file must therefore be of the same year as
    // the chosen finance file.
    refName.replace(QStringLiteral("TCCD"), QStringLiteral("HT"), Qt::CaseInsensitive);
    refName = refName.toUpper();
    const QString reference = datafiles::findFileInFolder(folder, refName);
    const QString assets = datafiles::findFileInFolder(folder, QStringLiteral("VTTS.MDB"));
    // A message that is not empty means refusal at step 8. When both files are missing, the text
    // about VTTS.MDB replaces the one about the reference file, so the user is told of one at a
    // time.
    QString message;
    bool missing = false;
    if (!QFileInfo(reference).isFile()) {
        message = QStringLiteral("Thư mục bạn vừa chọn không có file ") + refName + QStringLiteral(" nên không sử dụng được.");
        missing = true;
    }
    if (!QFileInfo(assets).isFile()) {
        message = QStringLiteral("Thư mục bạn vừa chọn không có file VTTS.MDB nên không sử dụng được.");
        missing = true;
    }
    // A file of the old edition is refused before any check can touch it.
    if (!missing && (datafiles::isJetFile(finance) || datafiles::isJetFile(reference) || datafiles::isJetFile(assets))) {
        // Nothing has been closed or changed yet, so this return needs no reopenFilesInUse.
        tellUser(QString::fromUtf8(datafiles::kJetFileMessage));
        return;
    }
    // 7. The three files, each whatever the others gave.
    if (!missing) {
        // A disk failing its reads and writes, or the folder gone, tells
        // nothing of the files: that cause is told, not a damage.
        datafiles::FileChecks checks;
        // Taken as a reference before the checks and read after them. A copy made here would hold
        // only the state from before the first check.
        const db::WriteObstacle& unreachable = checks.firstUnreachable();
        const bool okTc = checks.check(finance, QStringLiteral("TC"),
                                QStringLiteral("Sub Thay du lieu dang dung, kiem tra file Tai chinh duoc chon"));
        const bool okHt = checks.check(reference, QStringLiteral("HTTK"),
                                QStringLiteral("Sub Thay du lieu dang dung, kiem tra file HT tham khao duoc chon"));
        const bool okVt = checks.check(assets, QStringLiteral("VTTS"),
                                QStringLiteral("Sub Thay du lieu dang dung, kiem tra file VTTS duoc chon"));
        if (unreachable.kind != db::WriteObstacle::None)
            message = obstacleMessage(unreachable, chooseFailureWords());
        else if (!okTc || !okHt || !okVt)
            message = QStringLiteral("Một trong các file dữ liệu trong thư mục vừa chọn bị lỗi, không sử dụng được. ");
    }
    // 8. A check that repaired closed the files in use: open them first.
    if (!message.isEmpty()) {
        if (!reopenFilesInUse())
            return;
        tellUser(message);
        repaint();
        return;
    }
    // 9. Another year.
    const QString year = QFileInfo(finance).fileName().mid(4, 4);
    const bool otherYear = year != g.gNamLamViec;
    if (otherYear) {
        const QString answer = showNotice(QStringLiteral("File dữ liệu vừa chọn có niên độ kế toán là ") + year +
                                                QStringLiteral(", khác với niên độ kế toán đang dùng. ") +
                                                QStringLiteral("Có đồng ý chuyển niên độ kế toán và mở file dữ liệu này không ?"),
                                            NoticeKind::YesNo);
        // Any answer but yes counts as no. The checks above may have closed the files in use even
        // when they passed, so those are opened again before leaving.
        if (answer.compare(QLatin1String("yes"), Qt::CaseInsensitive) != 0) {
            reopenFilesInUse();
            return;
        }
    }

    // The change.
    shell::waitCursor(true);
    // These values are what the block under "if (back)" puts back. A shared path newly changed
    // between here and there must be saved here and restored there as well. The working year is
    // not among them, because it is set only after success.
    const QString oldHT = g.gDuongDanHT, oldReferenceYearLocal = g.gDuongDanHTNamLocal, oldTCCD = g.gDuongDanTCCD,
                  oldVTTS = g.gDuongDanVTTS, oldFolder = g.gThuMucDuLieu, oldTCLocal = g.gDuongDanTCCDLocal;
    const QString oldRights = g.gQuyenHan, oldUser = g.gTenNguoiDung;
    // The session lets go of the old files while the shared paths still name them; MoCacFileDuLieu
    // then opens by the new paths.
    db::Session::instance().detachAll();
    // The files of before are closed as the program leaves them.
    for (const QString& path : {oldTCCD, oldHT, oldVTTS, oldReferenceYearLocal})
        datafiles::rememberLeftGood(path);
    g.gDuongDanTCCD = finance;
    g.gThuMucDuLieu = folder;
    writeStatusBar(QStringLiteral("Đang dùng file dữ liệu : ") + finance);
    g.gDuongDanHT = reference;
    g.gDuongDanVTTS = assets;
    // The machine's own reference file follows the year (made from its
    // template when the machine has none for it).
    bool back = false;
    if (otherYear) {
        buildLocalYearPaths(year);
        db::WriteObstacle why;
        // The template is copied only when the machine has no reference file for that year; one
        // that exists is used with the content it has.
        if (!QFileInfo(g.gDuongDanHTNamLocal).isFile() &&
            !datafiles::copyDatabaseFile(&db::Session::instance(), templateFilePath(QStringLiteral("HTTK")), g.gDuongDanHTNamLocal,
                                    QStringLiteral("Sub Thay du lieu dang dung, tao file HT tham khao cua may"), &why)) {
            // Without its own reference file of that year the machine cannot
            // open the chosen files: the files in use come back.
            shell::waitCursor(false);
            tellUser(why.kind != db::WriteObstacle::None
                         ? obstacleMessage(why, chooseFailureWords())
                         : QStringLiteral("Có lỗi khi đang thay đổi file dữ liệu. Cần thực hiện lại việc này! "));
            back = true;
        }
    }
    // Opening is not tried once back is set, as the paths are then about to be restored anyway.
    if (!back && !MoCacFileDuLieu()) {
        shell::waitCursor(false);
        tellUser(QStringLiteral("Có lỗi khi đang thay đổi file dữ liệu. Cần thực hiện lại việc này! "));
        back = true;
    }
    if (!back) {
        shell::waitCursor(false);
        // Name and rights are emptied before the login so that rights still empty afterwards show
        // that this user has none in the chosen files. Left filled, the rights of the previous
        // user would pass that test.
        g.gTenNguoiDung.clear();
        g.gQuyenHan.clear();
        const LoginOutcome login = logInAgain();
        repaint();
        // Given up: the previous files come back without a word. Refused:
        // its reason again. A user without rights: said so.
        QString refusal;
        if (login.kind == LoginOutcome::Refused)
            refusal = login.told;
        if (login.kind != LoginOutcome::GaveUp && refusal.isEmpty() && g.gQuyenHan.isEmpty())
            refusal = QStringLiteral("Bạn không có quyền sử dụng file dữ liệu vừa chọn!");
        if (login.kind == LoginOutcome::GaveUp || !refusal.isEmpty()) {
            if (!refusal.isEmpty()) {
                tellUser(refusal);
                repaint();
            }
            // The login may have changed both values, so the former user gets name and rights back
            // together with the former files, without logging in again.
            g.gQuyenHan = oldRights;
            g.gTenNguoiDung = oldUser;
            back = true;
        }
    }
    if (back) {
        // The previous files come back.
        g.gDuongDanHT = oldHT;
        g.gDuongDanHTNamLocal = oldReferenceYearLocal;
        g.gDuongDanTCCDLocal = oldTCLocal;
        g.gDuongDanTCCD = oldTCCD;
        g.gDuongDanVTTS = oldVTTS;
        g.gThuMucDuLieu = oldFolder;
        // The new files may be open at this point, after a refused login for instance. They are
        // released before the old paths are opened; if that fails too, no set of files is usable
        // and the program ends.
        db::Session::instance().detachAll();
        if (!MoCacFileDuLieu()) {
            shell::waitCursor(false);
            tellUser(QStringLiteral("Gặp lỗi khi đang thay đổi file dữ liệu. Cần chạy lại chương trình!"));
            datafiles::exitProgram();
            return;
        }
        NapDanhMucThamKhao();
        DocThongTinChung();
        // Windows left open have to follow here as well, since the files were closed and opened
        // again even though the paths are the old ones.
        refreshKeptContexts();
        shell::waitCursor(false);
        return;
    }
    // Success.
    NapDanhMucThamKhao();
    DocThongTinChung();
    // A failed write of this list does not undo the change, as the files are already open. The
    // result is kept and told in the closing message, together with that of writeSysmem.
    const bool listKept = writeSysmem2Choice(finance);
    if (otherYear) {
        // The working year changes only now, after opening and login have both succeeded, so the
        // way back has no year to restore.
        g.gNamLamViec = year;
        if (frmmain* m = frmmain::instance())
            m->Label2->setText(year);
    }
    // The windows left open work on in the files now in use.
    refreshKeptContexts();
    const bool remembered = writeSysmem();
    // The table still lists copies for the previous files, so it is rebuilt once paths and year
    // are those of the new ones.
    rebuildRestoreTable();
    List1->clear();
    NapDsachfiledadung();
    QString done = QStringLiteral("Đã sử dụng file dữ liệu ") + kCrLf + finance;
    // The files are in use; that the next start will not find them is said too.
    if (!listKept || !remembered)
        done += kCrLf + kCrLf + sysmemNotSavedMessage();
    g.gDangMoTraCuu = false;
    // Closing hands this window over for deletion. What follows uses only the local text and free
    // functions, and should go on touching no member.
    closeDataWindow();
    shell::waitCursor(false);
    tellUser(done);
}

// --- restore of one data file ---

void frmchondulieu::loadRestoreList()
{
    rebuildRestoreTable();
    const int kind = G().gLoaiFileKhoiPhuc;
    // Setting a check state on a line already in the list raises itemChanged. Without this guard
    // Listkhoiphuc_Click would run during the filling and put a line into the chosen field that
    // nobody picked.
    inListClick_ = true;
    Listkhoiphuc->clear();
    if (kind == 0 || kind == 2 || kind == 4) {
        // The files the last restore of a set replaced, kept as a set: put
        // back as a whole, never one of them alone.
        const QString kept = datafiles::lastRestoreKept(datafiles::dataContext());
        backupset::SetRecord keptSet;
        if (!kept.isEmpty() && backupset::readSetRecord(kept, &keptSet)) {
            auto* it = new QListWidgetItem(QString::fromUtf8(datafiles::kUndoLastRestore) + QStringLiteral(" (") +
                                               keptSet.taken.toString(QStringLiteral("dd/MM/yyyy HH:mm")) + u')',
                                           Listkhoiphuc);
            // The stored folder marks this line as the undo of a whole set. Ordinary lines carry
            // no such data, and Cmdkhoiphuc_Click tells the two apart by it.
            it->setData(Qt::UserRole, kept);
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(Qt::Unchecked);
        }
        const auto& paths = G().gBangFileLuu[kind];
        const auto& dates = G().gBangFileLuu[kind + 1];
        // Entries start at 1 and end at the first empty path, seven at most: with paths at 1, 2
        // and 3 the list gets three lines. A gap in the table would hide what comes after it.
        for (int i = 1; i <= 7 && !paths[i].isEmpty(); ++i) {
            auto* it = new QListWidgetItem(paths[i] + QStringLiteral(" (") + dates[i] + u')', Listkhoiphuc);
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(Qt::Unchecked);
        }
    }
    inListClick_ = false;
}

// Makes the check boxes act as a single choice: the line clicked is checked, the others are
// unchecked, and its text goes to the field the restore reads. Clicking a checked line leaves it
// checked.
void frmchondulieu::Listkhoiphuc_Click(QListWidgetItem* item)
{
    // The check changes made here raise this handler again: ignored.
    if (inListClick_ || !item)
        return;
    inListClick_ = true;
    Txttenfileluuduocchon->setText(item->text());
    for (int i = 0; i < Listkhoiphuc->count(); ++i)
        Listkhoiphuc->item(i)->setCheckState(Listkhoiphuc->item(i) == item ? Qt::Checked : Qt::Unchecked);
    Listkhoiphuc->setCurrentItem(item);
    inListClick_ = false;
}

void frmchondulieu::Cmdhuykhoiphuc_Click()
{
    closeDataWindow();
}

// Restores the file named in the field. The tests that need no closed file come first; then the
// session releases the files, the copy is checked, the present file is kept and replaced, and the
// files are opened again before any result is told.
void frmchondulieu::Cmdkhoiphuc_Click()
{
    SharedState& g = G();
    const QString chosen = Txttenfileluuduocchon->text();
    if (chosen.isEmpty()) {
        tellUser(QStringLiteral("Phải chọn một tên file định sử dụng trong danh sách phía dưới hoặc bấm nút chọn file khác!"));
        return;
    }
    const datafiles::DataContext c = datafiles::dataContext();
    // The undo of the last restore of a set puts the whole set back.
    for (int i = 0; i < Listkhoiphuc->count(); ++i)
        if (Listkhoiphuc->item(i)->text() == chosen && !Listkhoiphuc->item(i)->data(Qt::UserRole).toString().isEmpty()) {
            // This path returns whatever the outcome, so the undo line can never be handled below
            // as the path of a single file. The window closes only when finishRestore reports
            // success; otherwise it stays for another choice.
            const datafiles::FolderRestore r = datafiles::undoLastRestore(c, datafiles::askYes);
            if (datafiles::finishRestore(r, QStringLiteral("Đã hoàn lại lần khôi phục trước: các file dữ liệu đã trở về như "
                                                           "trước khi khôi phục."),
                                         QStringLiteral("Gặp lỗi khi đang khôi phục dữ liệu! Cần chạy lại chương trình này!")))
                closeDataWindow();
            return;
        }
    // current is the file to be replaced, kind the word given to the check, and name that of the
    // keep copy. For the year 2023 the task ending in "HT" gives HTTK and HT2023.MDBCU.
    QString current, kind, name;
    if (task_.endsWith(QLatin1String("HT"), Qt::CaseInsensitive)) {
        current = c.referencePath;
        kind = QStringLiteral("HTTK");
        name = QStringLiteral("HT") + c.year + QStringLiteral(".MDBCU");
    } else if (task_.endsWith(QLatin1String("TCCD"), Qt::CaseInsensitive)) {
        current = c.financePath;
        kind = QStringLiteral("TC");
        name = QStringLiteral("TCCD") + c.year + QStringLiteral(".MDBCU");
    } else {
        current = c.assetsPath;
        kind = QStringLiteral("VTTS");
        name = QStringLiteral("VTTS.MDBCU");
    }
    // A line of the list ends in " (date)"; a path picked in the file
    // dialog is taken whole, whatever it holds.
    QString copy = chosen;
    for (int i = 0; i < Listkhoiphuc->count(); ++i)
        if (Listkhoiphuc->item(i)->text() == chosen) {
            // The last " (" is searched, not the first, because a folder may hold one too:
            // "D:/Data (old)/HT2023.MDB (01/02/2024)" is cut to "D:/Data (old)/HT2023.MDB".
            const qsizetype cut = chosen.lastIndexOf(QStringLiteral(" ("));
            if (cut >= 0)
                copy = chosen.left(cut);
            break;
        }
    if (kind == QLatin1String("TC") && !copy.contains(c.year, Qt::CaseInsensitive)) {
        tellUser(QStringLiteral("Cần chọn file dữ liệu có niên độ kế toán là ") + c.year);
        return;
    }
    // Refused before detachAll, so the files in use are still open and nothing has to be reopened.
    if (datafiles::isJetFile(copy)) {
        tellUser(QString::fromUtf8(datafiles::kJetFileMessage));
        return;
    }
    // The keep copy goes where the restore list looks for it.
    const QString keepFolder = datafiles::backupFolderOf(c);
    if (!keepFolder.isEmpty())
        QDir().mkpath(keepFolder);
    // An empty keep means there is no backup folder. The restore then counts as failed further
    // down, since the file in use must not be replaced without a kept copy.
    const QString keep = keepFolder.isEmpty() ? QString() : keepFolder + u'/' + name;

    // Serves as the result of the check: it turns true only when the copy is usable, and if still
    // false at the end the user is asked for another file.
    g.gDaThayDoi = false;
    bool copyFailed = false;
    // The files are released by the session before one of them is replaced.
    db::Session::instance().detachAll();
    // Choosing the file in use itself is caught by its canonical path. It is then neither checked
    // nor copied, gDaThayDoi stays false, and the run ends with the request to choose another
    // file.
    const bool sameFile = QFileInfo(copy).exists() && QFileInfo(copy).canonicalFilePath() == QFileInfo(current).canonicalFilePath();
    db::WriteObstacle unreachable;
    const bool usable = !sameFile && KiemtraMDB(copy, kind, QStringLiteral("Sub Thaydulieu, kiem tra file du lieu cu"));
    // The copy's disk failing, or its folder gone (a disk taken out, a share
    // away), says nothing of the copy: it is neither damaged nor missing.
    if (!sameFile && !usable)
        unreachable = datafiles::unreachableFile();
    db::WriteObstacle copyCause;
    if (usable) {
        g.gDaThayDoi = true;
        // The usual order first copies the file in use over the keep copy. If the chosen copy is
        // that keep copy, its content would be overwritten before it could be restored, hence the
        // exchange instead.
        const bool fromKeep = !keep.isEmpty() && QFileInfo(keep).exists() &&
                              QFileInfo(copy).canonicalFilePath() == QFileInfo(keep).canonicalFilePath();
        if (fromKeep) {
            // Undoing a restore: the file in use and its keep copy change
            // places, so that neither content is lost.
            copyFailed = !datafiles::swapDatabases(&db::Session::instance(),
                current, keep, QStringLiteral("Sub thay du lieu, doi cho file dang dung voi file luu"), &copyCause);
        } else if (keep.isEmpty() ||
                   !datafiles::copyDatabaseFile(&db::Session::instance(), current, keep, QStringLiteral("Sub thay du lieu, copy luu file dang dung voi duoi TMP"),
                                           &copyCause) ||
                   !datafiles::replaceFileInUse(copy, current,
                                                QStringLiteral("Sub thay du lieu, copy file cu thanh file hien hanh"),
                                                &copyCause)) {
            // The file in use is replaced only once it is kept.
            copyFailed = true;
        }
    }
    // Runs whether or not anything was replaced, because the session released all files above. The
    // program cannot go on without them, so a failure here ends it.
    if (!MoCacFileDuLieu()) {
        shell::waitCursor(false);
        tellUser(QStringLiteral("Gặp lỗi khi đang khôi phục dữ liệu! Cần chạy lại chương trình này!"));
        datafiles::exitProgram();
        return;
    }
    NapDanhMucThamKhao();
    DocThongTinChung();
    shell::waitCursor(false);
    const FailureWords restoreWords{QStringLiteral("Chưa khôi phục được dữ liệu"),
                                    QStringLiteral("File dữ liệu đang dùng vẫn giữ nguyên như trước"),
                                    QStringLiteral("khôi phục lại")};
    // The order of these answers matters: gDaThayDoi is already true when copying fails, so this
    // test must come before the success message. After each failure the window stays open for
    // another choice.
    if (copyFailed) {
        tellUser(copyCause.kind != db::WriteObstacle::None
                     ? obstacleMessage(copyCause, restoreWords)
                     : QStringLiteral("Gặp lỗi khi đang khôi phục dữ liệu! File dữ liệu đang dùng vẫn giữ nguyên như trước."));
        return;
    }
    if (unreachable.kind != db::WriteObstacle::None) {
        // The copy's disk failing, or its folder gone, says nothing of it.
        tellUser(obstacleMessage(unreachable, restoreWords));
        return;
    }
    if (!g.gDaThayDoi) {
        tellUser(QStringLiteral("File dữ liệu được chọn có lỗi, cần chọn file khác."));
        return;
    }
    tellUser(QStringLiteral("Đã thực hiện xong việc khôi phục dữ liệu!"));
    closeDataWindow();
}

// --- keys and unload ---

bool frmchondulieu::formKeyDown(QKeyEvent* e)
{
    // Esc and Enter reach no control; nor do Ctrl+Enter and Ctrl+Shift+D.
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (e->key() == Qt::Key_Escape)
        return true;
    // With the focus on a push button the key is let through, so Enter can press it; elsewhere it
    // is swallowed. Enter with Shift or Alt is not covered by this test and passes on.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && (mods == Qt::NoModifier || mods == Qt::ControlModifier))
        return !qobject_cast<QPushButton*>(focusWidget());
    if (e->key() == Qt::Key_D && mods == (Qt::ControlModifier | Qt::ShiftModifier))
        return true;
    return false;
}

// Frees the menu and the busy flag for the next window. The entry in loaded() is cleared here
// already, as the deletion may come later, and only if it still names this window.
void frmchondulieu::formUnload()
{
    G().gChoPhepMenu = true;
    G().gDangMoTraCuu = false;
    if (loaded() == this)
        loaded() = nullptr;
}
