#include "yearend/yearend_ui.h"
#include "assets/frmTSCD.h"
#include "mainwindow/frmmain.h"
#include "search/frmketquatracuu.h"
#include "ui/frmtbao.h"
#include "yearend/accountingcheck.h"
#include "yearend/assetcheck.h"
#include "yearend/carryforward.h"
#include "yearend/restorebalances.h"
#include "yearend/yearend.h"

namespace yearend {

void installWindowHooks()
{
    setNoticeUpdater([](const QString& text) { updateShownNotice(text); });
    assetcheck::setWindowOpener([] { frmTSCD::openCheckWindow(); });
    accountingcheck::setResultsOpener(
        [](qlonglong) { frmketquatracuu::showResults(QString::fromUtf16(accountingcheck::kCheckMode)); });
}

bool runMenuCommand(const QString& key)
{
    const QString k = key.toLower();
    void (*command)(Notifier&) = nullptr;
    if (k == QLatin1String("mnuchuyensodu"))
        command = ChuyenSoDuTaiKhoan;
    else if (k == QLatin1String("mnuchuyenvattu"))
        command = ChuyenVatTuTon;
    else if (k == QLatin1String("mnukhoiphucsodu"))
        command = KhoiPhucSoDuCu;
    else if (k == QLatin1String("mnukiemtra"))
        command = KiemTraDuLieuKeToan;
    else if (k == QLatin1String("mnuktrats"))
        command = KiemTraDuLieuTaiSan;
    if (!command)
        return false;
    installWindowHooks();
    command(messageBox());
    return true;
}

void registerMenuCommands()
{
    for (const char* key : {"mnuchuyensodu", "mnuchuyenvattu", "mnukhoiphucsodu", "mnukiemtra", "mnuktraTS"}) {
        const QString k = QLatin1String(key);
        frmmain::setCommand(k, [k] { runMenuCommand(k); });
    }
}

} // namespace yearend
