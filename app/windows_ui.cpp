// Where every window of the program is registered with the main window: its
// menu or toolbar key and how it opens. A new window adds its line here.
#include "app/program_ui.h"
#include "assets/frmTSCD.h"
#include "materials/frmvattu.h"
#include "balances/frmsodudaunam.h"
#include "books/frminso.h"
#include "budget/frmNSCD.h"
#include "catalogs/catalogopeners_ui.h"
#include "catalogs/frmdoituong.h"
#include "catalogs/frmphongban.h"
#include "datafiles/datafiles_ui.h"
#include "lookup/frmthamkhao.h"
#include "mainwindow/codelists_ui.h"
#include "mainwindow/frmmain.h"
#include "search/frmtracuu.h"
#include "startup/frmLogin.h"
#include "startup/platformhooks_ui.h"
#include "core/shell.h"
#include "vouchers/frmnap.h"
#include "yearend/yearend_ui.h"

void setUpWindows()
{
    // The platform kits speak through the program's message dialog.
    installPlatformHooks();
    registerWindows();
}

void registerWindows()
{
    shell::windows().adminLogin = [] { return frmLogin::checkAdmin(frmmain::instance()); };
    frmmain::setOpener(QStringLiteral("maytinh"), [] { MoMayTinh(QString()); });

    // Counterparty and unit windows: hidden lists, lookup, menu commands.
    frmdoituong::registerOpeners();
    frmmain::setOpener(QStringLiteral("mnudoituong"),
                       [](const RunContext& run) { frmdoituong::NapSuaDoiTuong(run, frmmain::instance()); });
    frmmain::setOpener(QStringLiteral("mnuphongban"),
                       [](const RunContext& run) { frmphongban::NapSuaPhongBan(run, frmmain::instance()); });
    // The catalogue editors' menu commands, the main window's code lists among
    // them.
    mainwindow::registerCodeListEditors();
    for (const QString& key : catalog::catalogKeys())
        frmmain::setOpener(key, [key](const RunContext& run) { catalog::openCatalog(run, key, frmmain::instance()); });
    // The opening balances.
    frmsodudaunam::registerOpeners();
    // The book dialog behind the toolbar's "inso".
    frminso::registerOpeners();
    // The voucher window: the toolbar command, its binding and its kind list.
    frmnap::registerOpeners();
    // The voucher search behind the toolbar's "tracuu".
    frmtracuu::registerOpeners();
    // The budget report window behind the toolbar's "nscd".
    frmNSCD::registerOpeners();
    // The data-file commands and the exit work.
    datafiles::registerOpeners();
    // The year-end tools and the data checks.
    yearend::registerMenuCommands();
    // The asset window behind the toolbar's "tscd" and the depreciation menu item.
    frmTSCD::registerOpeners();
    // The materials window: opening stock and the stock view.
    frmvattu::registerOpeners();
}
