#pragma once
#include "platform/windowlayer.h"
// The main window: the task windows live in its MDI area; its menu bar and
// toolbar route every command by the item's key; the year box shows the
// working year and the status bar the data file in use.
#include "core/runcontext.h"

#include <QtCore/QStringList>
#include <QtWidgets/QMainWindow>
#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QMenuBar;
class QStatusBar;
class QToolBar;
class QFrame;

class frmmain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmmain(QWidget* parent = nullptr);
    ~frmmain() override;

    // The main window of the run, or nullptr before start-up made it.
    static frmmain* instance();

    QMdiArea* mdiArea = nullptr;
    QMenuBar* tbMenu = nullptr;
    QToolBar* tbStandard = nullptr;
    QFrame* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr; // the working year
    QStatusBar* sbStatusBar = nullptr;
    QLabel* sbPanel1 = nullptr; // the text line
    QLabel* sbPanel2 = nullptr; // today's date
    QLabel* sbPanel3 = nullptr; // the time

    // Menu items and toolbar items by key (ignoring case); nullptr when none.
    QAction* menuItem(const QString& key) const;
    QMenu* menu(const QString& key) const;
    QAction* toolItem(const QString& key) const;

    // The two dispatchers: a click on a menu item and on a toolbar item.
    void tbMenu_ButtonClick(const QString& key);
    void tbStandard_ButtonClick(const QString& key);
    // Double click on the year box: the change of year, as its menu item.
    void Label2_DblClick();

    // Unloads the window: with gBoQuaKetThuc raised it only lowers the flag
    // (start-up loads and unloads the window this way); otherwise it runs the
    // exit work. Returns false when an open task window refused to close.
    bool Unload();

    // Shows a task window as a child window.
    void showChild(QWidget* w);

    // Windows that later parts of the program provide register here how they
    // open; the key is the toolbar or menu key ("nap", "Tracuu", "mnutaikhoan",
    // ...). A command whose window is not there yet tells the user so after
    // its checks have passed. The opener is handed the run's context of the
    // moment the window opens, which the window keeps.
    using Opener = std::function<void(const RunContext&)>;
    using Action = std::function<void()>;
    static void setOpener(const QString& key, Opener open);
    // An opener that needs no context (the calculator).
    static void setOpener(const QString& key, Action open);
    static bool hasOpener(const QString& key);
    // Every key with a window registered, sorted; and its opener ready to
    // run, building the context when it runs (empty when none).
    static QStringList openerKeys();
    static Action opener(const QString& key);
    // A whole menu command provided elsewhere (the year-end tools, the data
    // file commands): it replaces the built-in checks of that key.
    static void setCommand(const QString& key, Opener command);
    static void setCommand(const QString& key, Action command);
    // The exit work; until it is registered the exit closes the databases.
    static void setExitWork(Action work);

    // Hands the run's context of this moment to every window that keeps one.
    // The main window does it after each of its commands (a command may lock
    // the books, change the year, the data files, the user or the unit's
    // information); a window that changes the run itself calls it too.
    static void refreshOpenWindows();
    static void clearRegistrations();
    // The keys registered with setCommand (lower case).
    static QStringList commandKeys();

    // Menu commands (each makes its own checks).
    void NapSuaThongTinChung();
    void NapSuaNguoiDung();
    void DoiKieuInChungTu();
    void NapSuaPhongBan();
    void NapSuaDoiTuong();
    void openListEditor(const QString& key);
    void ThayTheDanhMuc();
    void DoiNienDoKeToan();
    void NapSuaSoDuDauNam();
    void NapSuaVatTuDauNam();
    void TinhHaoMonTSCD();
    void ChonFileDuLieu();
    void manageMaterials(bool fromToolbar);
    void nextYearAndCheckCommand(const QString& key);
    void fileManagementCommand(const QString& key);

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildYearBox();
    // Puts the year box at the bar's right, left of a maximised child
    // window's buttons when they hold the corner.
    void placeYearBox();
    void buildStatusBar();
    void updateClock();
    // Opens the window registered for the key; false (after telling the user)
    // when it is not there yet.
    bool open(const QString& key);
    void exitWork();
};
