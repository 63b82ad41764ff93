// The menu commands of the main window. Each makes its own checks (busy
// windows, rights) and then opens its window through the opener that the
// window's own part of the program registers (frmmain::setOpener).
#include "mainwindow/frmmain.h"
#include "ui/runcontext_ui.h"
#include "startup/frmniendoketoan.h"
#include "startup/frmthongtinchung.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/rights.h"
#include "ui/rightscheck_ui.h"
#include "core/shell.h"
#include "startup/unitinfo.h"
#include "core/runcontext.h"
#include "platform/db/recordset.h"
#include "platform/text/vntext.h"

#include <QtGui/QAction>

namespace {
bool holds(const char* letters)
{
    return rights::holds(G().gQuyenHan, QLatin1String(letters));
}
} // namespace

void frmmain::NapSuaThongTinChung()
{
    if (!holds("s")) {
        showNotice(QStringLiteral("Phải có quyền nhập sửa dữ liệu mới được phép dùng chức năng này!"),
                     NoticeKind::Ok);
        return;
    }
    // A window registered for the key stands in for the built-in one.
    if (hasOpener(QStringLiteral("mnuttinchung")))
        open(QStringLiteral("mnuttinchung"));
    else
        frmthongtinchung::NapSuaThongTinChung(theRunContext(), this);
}

void frmmain::NapSuaNguoiDung()
{
    if (KiemTraDangLam())
        return;
    if (KiemTraQuyen(QStringLiteral("q")).isEmpty())
        return;
    openListEditor(QStringLiteral("mnunguoidung"));
}

void frmmain::DoiKieuInChungTu()
{
    // The caption names the layout the next click switches to; the setting
    // holds the layout in use (true: A5 landscape).
    SharedState& g = G();
    QAction* item = menuItem(QStringLiteral("mnuinchungtu"));
    const QString caption = item ? item->text() : QString();
    const bool landscapeReport = vntext::jetLikeMatch(u"*ngang", caption);
    const QString newCaption = landscapeReport ? QStringLiteral("In chứng từ A5 dọc") : QStringLiteral("In chứng từ A5 ngang");
    shell::setMenuCaption(QStringLiteral("mnuinchungtu"), newCaption);
    g.gInChungTuA5Ngang = landscapeReport;

    unitinfo::setSlipLandscape(theRunContext(), landscapeReport);
}

void frmmain::NapSuaPhongBan()
{
    open(QStringLiteral("mnuphongban"));
}

void frmmain::NapSuaDoiTuong()
{
    open(QStringLiteral("mnudoituong"));
}

void frmmain::openListEditor(const QString& key)
{
    // The catalogue editors make no check, so that one may be opened while a
    // task window is open.
    open(key);
}

void frmmain::ThayTheDanhMuc()
{
    if (KiemTraDangLam())
        return;
    if (KiemTraQuyen(QStringLiteral("q")).isEmpty())
        return;
    const QString key = QStringLiteral("mnuthayndungtkhao");
    if (hasOpener(key)) {
        G().gCheDoChonDuLieu = QStringLiteral("thaydulieuketoan");
        G().gDangMoTraCuu = true;
    }
    open(key);
}

void frmmain::DoiNienDoKeToan()
{
    if (KiemTraDangLam())
        return;
    if (hasOpener(QStringLiteral("mnuniendokt")))
        open(QStringLiteral("mnuniendokt"));
    else
        frmniendoketoan::showWindow(this);
}

void frmmain::NapSuaSoDuDauNam()
{
    if (KiemTraDangLam())
        return;
    if (!holds("Ks")) {
        showNotice(QStringLiteral("Phải có quyền nhập sửa dữ liệu kế toán mới được phép dùng chức năng này!"),
                     NoticeKind::Ok);
        return;
    }
    const QString key = QStringLiteral("mnunapsuasodudaunam");
    if (hasOpener(key))
        G().gDangNhapSoDu = true;
    open(key);
}

void frmmain::NapSuaVatTuDauNam()
{
    if (KiemTraDangLam())
        return;
    if (!holds("Ks")) {
        showNotice(QStringLiteral("Phải có quyền nạp sửa kế toán mới được phép thực hiện công việc này!"),
                     NoticeKind::Ok);
        return;
    }
    const QString key = QStringLiteral("mnuvattuHHdaunam");
    if (hasOpener(key))
        G().gDangNhapVatTu = true;
    open(key);
}

void frmmain::TinhHaoMonTSCD()
{
    if (KiemTraDangLam())
        return;
    if (!holds("ts")) {
        showNotice(QStringLiteral("Phải có quyền nhập sửa tài sản mới được phép thực hiện công việc này!"),
                     NoticeKind::Ok);
        return;
    }
    const QString key = QStringLiteral("mnutinhhaomontscd");
    if (hasOpener(key)) {
        G().gCheDoTaiSan = QStringLiteral("haomon");
        G().gDangNhapTaiSan = true;
    }
    open(key);
}

void frmmain::ChonFileDuLieu()
{
    if (KiemTraDangLam())
        return;
    const QString key = QStringLiteral("mnuchondulieu");
    if (hasOpener(key)) {
        G().gCheDoChonDuLieu = QStringLiteral("chonfiledulieu");
        G().gDangMoTraCuu = true;
    }
    open(key);
}

void frmmain::manageMaterials(bool fromToolbar)
{
    // The materials view: no busy check from the menu (the toolbar made it).
    SharedState& g = G();
    if (!g.gChoPhepMenu)
        return;
    if (KiemTraQuyen(QStringLiteral("k")).isEmpty())
        return;
    const QString key = QStringLiteral("vattu");
    if (hasOpener(key))
        g.gDangNhapVatTu = true;
    open(key);
}

void frmmain::nextYearAndCheckCommand(const QString& key)
{
    // The year-end tools and the data checks register their own commands
    // (setCommand), which make their own checks; without them the key is
    // checked here and told missing.
    const QString k = key.toLower();
    if (KiemTraDangLam())
        return;
    if (k == QLatin1String("mnukhoasoketoan")) {
        if (KiemTraQuyen(QStringLiteral("q")).isEmpty())
            return;
    } else if (k != QLatin1String("mnuktrats")) {
        if (!holds("Ks")) {
            showNotice(QStringLiteral("Phải có quyền nhập sửa dữ liệu kế toán mới được phép dùng chức năng này!"),
                         NoticeKind::Ok);
            return;
        }
    }
    open(k);
}

void frmmain::fileManagementCommand(const QString& key)
{
    // Import and restores ask for an administrator; export only for no busy
    // window.
    const QString k = key.toLower();
    if (KiemTraDangLam())
        return;
    if (k != QLatin1String("mnuxuatdata") && KiemTraQuyen(QStringLiteral("q")).isEmpty())
        return;
    open(k);
}
