/*
 * Connects menu keys to the year-end and data-check commands. registerMenuCommands gives the main
 * window one closure per key, and each ends in runMenuCommand. That picks the command, asks
 * whether a task window is open, installs the window hooks for the run and only then starts the
 * command.
 */
#include "yearend/yearend_ui.h"
#include "assets/frmTSCD.h"
#include "mainwindow/frmmain.h"
#include "search/frmketquatracuu.h"
#include "ui/frmtbao.h"
#include "ui/rightscheck_ui.h"
#include "yearend/accountingcheck.h"
#include "yearend/assetcheck.h"
#include "yearend/carryforward.h"
#include "yearend/restorebalances.h"
#include "yearend/yearend.h"
#include "core/windowmode.h"

namespace yearend {

void installWindowHooks(const RunContext& run)
{
    setNoticeUpdater([](const QString& text) { updateShownNotice(text); });
    // The openers keep their own copy of the run context because they stay installed after this
    // call returns.
    assetcheck::setWindowOpener([run] { frmTSCD::openCheckWindow(run); });
    accountingcheck::setResultsOpener(
        [run](qlonglong) { frmketquatracuu::showResults(run, wordOf(ModeWord::CheckReview)); });
}

bool runMenuCommand(const QString& key, const RunContext& run)
{
    // The key is lowered once, so the names compared below must be all lower case: "mnuktraTS" is
    // matched as "mnuktrats".
    const QString k = key.toLower();
    std::function<void()> command;
    if (k == QLatin1String("mnuchuyensodu"))
        command = [&run] { ChuyenSoDuTaiKhoan(run); };
    else if (k == QLatin1String("mnuchuyenvattu"))
        command = [&run] { ChuyenVatTuTon(run); };
    else if (k == QLatin1String("mnukhoiphucsodu"))
        command = [&run] { KhoiPhucSoDuCu(run); };
    else if (k == QLatin1String("mnukiemtra"))
        command = [&run] { KiemTraDuLieuKeToan(run); };
    else if (k == QLatin1String("mnuktrats"))
        command = [&run] { KiemTraDuLieuTaiSan(run); };
    // False means an unknown key only; a known command held back by an open task window still
    // returns true.
    if (!command)
        return false;
    // The commands ask nothing of the windows: whether a task window is open
    // is asked here, before any of them runs.
    if (KiemTraDangLam())
        return true;
    installWindowHooks(run);
    command();
    return true;
}

void registerMenuCommands()
{
    for (const char* key : {"mnuchuyensodu", "mnuchuyenvattu", "mnukhoiphucsodu", "mnukiemtra", "mnuktraTS"}) {
        const QString k = QLatin1String(key);
        frmmain::setCommand(k, [k](const RunContext& run) { runMenuCommand(k, run); });
    }
}

} // namespace yearend
