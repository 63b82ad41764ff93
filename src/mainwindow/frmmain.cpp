#include "mainwindow/frmmain.h"
#include "ui/runcontext_ui.h"
#include "mainwindow/lockbooks_ui.h"
#include "mainwindow/menus.h"
#include "startup/frmniendoketoan.h"
#include "core/globals.h"
#include "core/messages.h"
#include "ui/rightscheck_ui.h"
#include "core/shell.h"
#include "platform/db/session.h"
#include "platform/forms/formbase.h"

#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QTime>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolBar>

namespace {
frmmain* gInstance = nullptr;

struct Registry {
    QHash<QString, frmmain::Opener> openers;  // key lower-cased
    QHash<QString, frmmain::Opener> commands; // key lower-cased
    frmmain::Action exitWork;
};
Registry& registry()
{
    static Registry r;
    return r;
}

// The background: a light tile repeated over the whole work area, with the
// program's name in the top-left corner.
QBrush backgroundBrush()
{
    QPixmap tile(64, 64);
    tile.fill(QColor(0xEC, 0xE9, 0xD8));
    QPainter p(&tile);
    p.setPen(QColor(0xDC, 0xD8, 0xC4));
    p.drawLine(0, 63, 63, 0);
    p.drawLine(0, 31, 31, 0);
    p.drawLine(32, 63, 63, 32);
    return QBrush(tile);
}
QStyle::StandardPixmap toolIcon(const QString& key)
{
    static const QHash<QString, QStyle::StandardPixmap> icons = {
        {QStringLiteral("ketthuc"), QStyle::SP_DialogCloseButton},
        {QStringLiteral("nap"), QStyle::SP_FileIcon},
        {QStringLiteral("tracuu"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("inso"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("tscd"), QStyle::SP_DriveHDIcon},
        {QStringLiteral("vattu"), QStyle::SP_DirIcon},
        {QStringLiteral("nscd"), QStyle::SP_FileDialogListView},
        {QStringLiteral("maytinh"), QStyle::SP_ComputerIcon},
    };
    return icons.value(key.toLower(), QStyle::SP_FileIcon);
}
// The room the year box keeps in the menu bar's corner. The bar sizes its
// corner (and its own height) by the corner widget's size hint, which a plain
// widget does not give: the room hints the box's size.
class YearBoxRoom : public QWidget {
public:
    YearBoxRoom(QWidget* box, QWidget* parent) : QWidget(parent), box_(box) {}
    QSize sizeHint() const override { return box_->sizeHint(); }
    QSize minimumSizeHint() const override { return box_->sizeHint(); }

private:
    QWidget* box_;
};

} // namespace

frmmain* frmmain::instance()
{
    return gInstance;
}

frmmain::frmmain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmmain"));
    setWindowTitle(QStringLiteral("Dorvanel (1.0)"));
    gInstance = this;

    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setBackground(backgroundBrush());
    // Windows that fill the client area (the voucher window) have no frame:
    // a window made active keeps its own size rather than taking over their
    // maximized state, which would shrink them for good. Closing the window
    // in front hands over to the one used before it (a preview to the preview
    // under it, the last one to the window that printed), not to the first
    // one opened, which would cover the rest.
    mdiArea->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    mdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setCentralWidget(mdiArea);
    // When the last child window closes the keyboard comes back to the main
    // window at once (its menu keys work without a click first).
    connect(mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        if (sub)
            return;
        QTimer::singleShot(0, this, [this] {
            // Another window of the run in front (a dialog, a preview) keeps
            // the keyboard.
            QWidget* front = QApplication::activeWindow();
            if (mdiArea->activeSubWindow() || !isVisible() || (front && front != this))
                return;
            activateWindow();
            mdiArea->setFocus(Qt::OtherFocusReason);
        });
    });

    buildMenus();
    buildToolbar();
    buildYearBox();
    buildStatusBar();

    // Load: the status line holds the contact line alone until start-up names
    // the data file; captions set before the window existed are applied.
    sbPanel1->setText(shell::contactLine());
    shell::setListener({[this](const QString& text) { sbPanel1->setText(text); },
                        [this](const QString& key, const QString& caption) {
                            if (QAction* a = menuItem(key))
                                a->setText(caption.isEmpty() ? mainwindow::designedCaption(key) : caption);
                        },
                        [this](const QString& year) { Label2->setText(year); }});
    if (!shell::yearText().isEmpty())
        Label2->setText(shell::yearText());
    for (const mainwindow::MenuDef& m : mainwindow::menus())
        for (const mainwindow::MenuItemDef& it : m.items) {
            const QString c = shell::menuCaption(QString::fromUtf8(it.key));
            if (!c.isEmpty())
                if (QAction* a = menuItem(QString::fromUtf8(it.key)))
                    a->setText(c);
        }

    shell::windows().activeWindowName = []() -> std::optional<QString> {
        QWidget* active = QApplication::activeWindow();
        frmmain* w = gInstance;
        if (active && active != w)
            return active->objectName();
        if (!w || (!active && !w->isVisible()))
            return std::nullopt;
        if (QMdiSubWindow* sub = w->mdiArea->currentSubWindow())
            if (sub->widget())
                return sub->widget()->objectName();
        return w->objectName();
    };
    shell::windows().waitCursor = [](bool on) {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    };

    auto* clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, &frmmain::updateClock);
    clock->start(15000);
    updateClock();
    resize(1000, 700);
}

frmmain::~frmmain()
{
    if (gInstance == this) {
        gInstance = nullptr;
        shell::setListener({});
        shell::windows().activeWindowName = nullptr;
    }
}

void frmmain::buildMenus()
{
    tbMenu = menuBar();
    tbMenu->setObjectName(QStringLiteral("tbMenu"));
    for (const mainwindow::MenuDef& m : mainwindow::menus()) {
        QMenu* menu = tbMenu->addMenu(QString::fromUtf8(m.caption));
        menu->setObjectName(QString::fromUtf8(m.key));
        for (const mainwindow::MenuItemDef& it : m.items) {
            const QString key = QString::fromUtf8(it.key);
            QAction* a;
            if (mainwindow::isSeparator(it)) {
                a = menu->addSeparator();
            } else {
                a = menu->addAction(QString::fromUtf8(it.caption));
                connect(a, &QAction::triggered, this, [this, key] { tbMenu_ButtonClick(key); });
            }
            a->setObjectName(key);
        }
    }
}

void frmmain::buildToolbar()
{
    tbStandard = addToolBar(QStringLiteral("tbStandard"));
    tbStandard->setObjectName(QStringLiteral("tbStandard"));
    tbStandard->setMovable(false);
    tbStandard->setFloatable(false);
    tbStandard->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const mainwindow::ToolItemDef& t : mainwindow::toolItems()) {
        const QString key = QString::fromUtf8(t.key);
        QAction* a = tbStandard->addAction(style()->standardIcon(toolIcon(key)), QString::fromUtf8(t.caption));
        a->setObjectName(key);
        a->setVisible(t.shown);
        connect(a, &QAction::triggered, this, [this, key] { tbStandard_ButtonClick(key); });
    }
}

void frmmain::buildYearBox()
{
    // A small frame on the menu bar's right: the year on a light-yellow
    // ground. The menu bar places its corner widget by its size hint, so the
    // frame has a layout (a frame without one hints -1x-1 and lands past the
    // bar's right edge).
    Frame1 = new QFrame(tbMenu);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Box);
    QPalette pal;
    pal.setColor(QPalette::Window, QColor(255, 255, 128));
    pal.setColor(QPalette::WindowText, Qt::black);
    Label1 = new QLabel(Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAutoFillBackground(true);
    Label1->setPalette(pal);
    Label2 = new QLabel(QStringLiteral("2000"), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setPalette(pal);
    QFont f = Label2->font();
    f.setPointSizeF(13.5);
    Label2->setFont(f);
    Label2->setToolTip(QStringLiteral("Thay đổi niên độ kế toán"));
    Label2->installEventFilter(this);
    // Both labels share one cell: Label1 is the ground, Label2 the year on it.
    auto* lay = new QGridLayout(Frame1);
    lay->setContentsMargins(1, 1, 1, 1);
    lay->setSpacing(0);
    lay->addWidget(Label1, 0, 0);
    lay->addWidget(Label2, 0, 0);
    Label2->raise();
    Label2->setMinimumWidth(1095 / 15 - 2);
    Frame1->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The frame is not the bar's corner widget: a maximised child window
    // takes that corner for its own buttons and hides what stood there. An
    // empty corner keeps the room; the frame stands on the bar by itself,
    // left of whatever holds the corner.
    auto* room = new YearBoxRoom(Frame1, tbMenu);
    room->setObjectName(QStringLiteral("Frame1Room"));
    room->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    tbMenu->setCornerWidget(room, Qt::TopRightCorner);
    // A maximised child's buttons take the corner and the bar would shrink to
    // their height: the bar stays tall enough for the box.
    tbMenu->setMinimumHeight(Frame1->sizeHint().height());
    tbMenu->installEventFilter(this);
    placeYearBox();
}

void frmmain::placeYearBox()
{
    if (!Frame1 || !tbMenu)
        return;
    const QSize size = Frame1->sizeHint();
    int right = tbMenu->width() - 2;
    QWidget* corner = tbMenu->cornerWidget(Qt::TopRightCorner);
    if (corner && corner->objectName() != QLatin1String("Frame1Room") && corner->isVisible())
        right = std::min(right, corner->geometry().left() - 4);
    Frame1->setGeometry(right - size.width(), std::max(0, (tbMenu->height() - size.height()) / 2), size.width(),
                        size.height());
    Frame1->show();
    Frame1->raise();
}

void frmmain::buildStatusBar()
{
    sbStatusBar = statusBar();
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    sbPanel1 = new QLabel(sbStatusBar);
    sbPanel1->setObjectName(QStringLiteral("sbStatusBarPanel1"));
    sbPanel2 = new QLabel(sbStatusBar);
    sbPanel2->setObjectName(QStringLiteral("sbStatusBarPanel2"));
    sbPanel3 = new QLabel(sbStatusBar);
    sbPanel3->setObjectName(QStringLiteral("sbStatusBarPanel3"));
    sbStatusBar->addWidget(sbPanel1, 1);
    sbStatusBar->addPermanentWidget(sbPanel2);
    sbStatusBar->addPermanentWidget(sbPanel3);
}

void frmmain::updateClock()
{
    const QDateTime now = QDateTime::currentDateTime();
    sbPanel2->setText(now.date().toString(QStringLiteral("dd/MM/yyyy")));
    sbPanel3->setText(now.time().toString(QStringLiteral("HH:mm")));
}

QAction* frmmain::menuItem(const QString& key) const
{
    const QList<QAction*> all = tbMenu->findChildren<QAction*>();
    for (QAction* a : all)
        if (a->objectName().compare(key, Qt::CaseInsensitive) == 0 && !a->isSeparator() && !a->menu())
            return a;
    return nullptr;
}

QMenu* frmmain::menu(const QString& key) const
{
    const QList<QMenu*> all = tbMenu->findChildren<QMenu*>();
    for (QMenu* m : all)
        if (m->objectName().compare(key, Qt::CaseInsensitive) == 0)
            return m;
    return nullptr;
}

QAction* frmmain::toolItem(const QString& key) const
{
    const QList<QAction*> all = tbStandard->actions();
    for (QAction* a : all)
        if (a->objectName().compare(key, Qt::CaseInsensitive) == 0)
            return a;
    return nullptr;
}

bool frmmain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label2 && event->type() == QEvent::MouseButtonDblClick) {
        Label2_DblClick();
        return true;
    }
    // The bar lays its corner out after a change: the year box follows once
    // the bar is done.
    if (watched == tbMenu && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest ||
                              event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved ||
                              event->type() == QEvent::Show))
        QTimer::singleShot(0, this, &frmmain::placeYearBox);
    return QMainWindow::eventFilter(watched, event);
}

void frmmain::resizeEvent(QResizeEvent* e)
{
    // The first resizes of the run come from the window being laid out.
    if (G().gDemDoiCo < 6)
        ++G().gDemDoiCo;
    QMainWindow::resizeEvent(e);
}

void frmmain::Label2_DblClick()
{
    DoiNienDoKeToan();
    refreshOpenWindows();
}

// --- registrations ---

void frmmain::setOpener(const QString& key, Opener open)
{
    registry().openers.insert(key.toLower(), std::move(open));
}

bool frmmain::hasOpener(const QString& key)
{
    return bool(registry().openers.value(key.toLower()));
}

QStringList frmmain::openerKeys()
{
    QStringList keys = registry().openers.keys();
    keys.sort();
    return keys;
}

void frmmain::setOpener(const QString& key, Action open)
{
    if (!open) {
        setOpener(key, Opener());
        return;
    }
    setOpener(key, Opener([open = std::move(open)](const RunContext&) { open(); }));
}

frmmain::Action frmmain::opener(const QString& key)
{
    const Opener o = registry().openers.value(key.toLower());
    if (!o)
        return {};
    return [o] { o(theRunContext()); };
}

void frmmain::setCommand(const QString& key, Opener command)
{
    registry().commands.insert(key.toLower(), std::move(command));
}

void frmmain::setCommand(const QString& key, Action command)
{
    if (!command) {
        setCommand(key, Opener());
        return;
    }
    setCommand(key, Opener([command = std::move(command)](const RunContext&) { command(); }));
}

void frmmain::refreshOpenWindows()
{
    refreshKeptContexts();
}

void frmmain::setExitWork(Action work)
{
    registry().exitWork = std::move(work);
}

void frmmain::clearRegistrations()
{
    registry() = Registry{};
}

QStringList frmmain::commandKeys()
{
    return registry().commands.keys();
}

bool frmmain::open(const QString& key)
{
    const Opener o = registry().openers.value(key.toLower());
    if (!o) {
        shell::waitCursor(false);
        showNotice(QStringLiteral("Chức năng này chưa có trong phiên bản này!"), NoticeKind::Ok);
        return false;
    }
    o(theRunContext());
    return true;
}

void frmmain::showChild(QWidget* w)
{
    QMdiSubWindow* sub = mdiArea->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    sub->show();
    mdiArea->setActiveSubWindow(sub);
}

// --- dispatchers ---

void frmmain::tbMenu_ButtonClick(const QString& key)
{
    // Whatever the command changed of the run, the windows left open work
    // on from the context of after it.
    struct Refresh {
        ~Refresh() { refreshOpenWindows(); }
    } refresh;
    const QString k = key.toLower();
    if (const Opener c = registry().commands.value(k)) {
        c(theRunContext());
        return;
    }
    if (k == QLatin1String("mnuttinchung"))
        NapSuaThongTinChung();
    else if (k == QLatin1String("mnunguoidung"))
        NapSuaNguoiDung();
    else if (k == QLatin1String("mnuinchungtu"))
        DoiKieuInChungTu();
    else if (k == QLatin1String("mnuphongban"))
        NapSuaPhongBan();
    else if (k == QLatin1String("mnudoituong"))
        NapSuaDoiTuong();
    else if (mainwindow::isCatalogueKey(k))
        openListEditor(k);
    else if (k == QLatin1String("mnuthayndungtkhao"))
        ThayTheDanhMuc();
    else if (k == QLatin1String("mnuniendokt"))
        DoiNienDoKeToan();
    else if (k == QLatin1String("mnunapsuasodudaunam"))
        NapSuaSoDuDauNam();
    else if (k == QLatin1String("mnuvattuhhdaunam"))
        NapSuaVatTuDauNam();
    else if (k == QLatin1String("mnuvattu"))
        manageMaterials(false);
    else if (k == QLatin1String("mnutinhhaomontscd"))
        TinhHaoMonTSCD();
    else if (k == QLatin1String("mnuchondulieu"))
        ChonFileDuLieu();
    else if (k == QLatin1String("mnukhoasoketoan"))
        KhoaMoSoKeToan(theRunContext(), [this] { frmniendoketoan::showWindow(this); });
    else if (mainwindow::isYearEndKey(k))
        nextYearAndCheckCommand(k);
    else if (mainwindow::isDataFileKey(k))
        fileManagementCommand(k);
    // Menu titles and separators do nothing.
}

void frmmain::tbStandard_ButtonClick(const QString& key)
{
    struct Refresh {
        ~Refresh() { refreshOpenWindows(); }
    } refresh;
    SharedState& g = G();
    if (!g.gChoPhepMenu)
        return;
    const QString k = key.toLower();
    if (k == QLatin1String("maytinh")) {
        open(QStringLiteral("maytinh"));
        return;
    }
    if (KiemTraDangLam())
        return;
    if (k == QLatin1String("ketthuc")) {
        Unload();
    } else if (k == QLatin1String("nap")) {
        shell::waitCursor(true);
        if (KiemTraQuyen(QStringLiteral("k")).isEmpty())
            return;
        if (hasOpener(k)) {
            g.gDangNhapChungTu = true;
            open(k);
        } else {
            open(k);
        }
        shell::waitCursor(false);
    } else if (k == QLatin1String("tracuu")) {
        if (KiemTraQuyen(QStringLiteral("k")).isEmpty())
            return;
        db::Session* s = g.gDbTaiChinh.session();
        if (g.gDbTaiChinh.isOpen() && g.gDbTaiChinh.hasTable(QStringLiteral("chungtu")))
            g.gRsChungTuNhap = db::Recordset::snapshot(
                *s, QStringLiteral("SELECT * FROM ") + g.gDbTaiChinh.qualify(QStringLiteral("chungtu")) +
                        QStringLiteral(" ORDER BY ngayctchuan, id"));
        else
            g.gRsChungTuNhap = db::Recordset();
        if (g.gRsChungTuNhap.recordCount() == 0) {
            showNotice(QStringLiteral("Chưa có chứng từ nào của năm ") + g.gNamLamViec, NoticeKind::Ok);
            return;
        }
        if (hasOpener(k))
            g.gDangMoTraCuu = true;
        open(k);
    } else if (k == QLatin1String("inso")) {
        if (KiemTraQuyen(QStringLiteral("k")).isEmpty())
            return;
        if (hasOpener(k))
            g.gDangMoTraCuu = true;
        open(k);
    } else if (k == QLatin1String("tscd")) {
        if (KiemTraQuyen(QStringLiteral("t")).isEmpty())
            return;
        if (hasOpener(k)) {
            g.gCheDoTaiSan = QStringLiteral("tscd");
            g.gDangNhapTaiSan = true;
        }
        open(k);
    } else if (k == QLatin1String("vattu")) {
        manageMaterials(true);
    } else if (k == QLatin1String("nscd")) {
        if (KiemTraQuyen(QStringLiteral("n")).isEmpty())
            return;
        shell::waitCursor(true);
        if (hasOpener(k))
            g.gDangNhapBaoCao = true;
        open(k);
        shell::waitCursor(false);
    }
}

// --- unload and exit ---

bool frmmain::Unload()
{
    SharedState& g = G();
    if (g.gBoQuaKetThuc) {
        g.gBoQuaKetThuc = false;
        hide();
        return true;
    }
    // A task window that is entering or editing refuses to close, and with it
    // the whole exit.
    mdiArea->closeAllSubWindows();
    if (!mdiArea->subWindowList().isEmpty())
        return false;
    // Task windows that live beside the main window (not in its area) are
    // asked the same way.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* d = qobject_cast<forms::FormDialog*>(top);
        if (!d || !d->isVisible())
            continue;
        if (!d->close())
            return false;
    }
    exitWork();
    hide();
    QCoreApplication::quit();
    return true;
}

void frmmain::closeEvent(QCloseEvent* e)
{
    if (Unload())
        e->accept();
    else
        e->ignore();
}

void frmmain::exitWork()
{
    if (registry().exitWork) {
        registry().exitWork();
        return;
    }
    db::Session::instance().detachAll();
}
