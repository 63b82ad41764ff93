/*
 * Holds the main window's menus and toolbar as fixed tables of UTF-8 captions and ASCII keys, and
 * answers questions about a key. Captions are for the eye, keys for routing: the group tests at
 * the end decide by key which family a command belongs to. A key added to the table but to no
 * group has to be routed by name elsewhere.
 */
#include "mainwindow/menus.h"

namespace mainwindow {

const QList<MenuDef>& menus()
{
    // Built on the first call and kept for the run, so references into the list stay valid.
    // Separator keys such as bar1 come back in several menus and are therefore no unique names.
    // Keys may differ by one letter: mnuvatu is the catalogue of materials, mnuvattu the command
    // that manages them.
    static const QList<MenuDef> m = {
        {"&Thông tin hệ thống",
         "hethong",
         {
             {"Nhập sửa thông tin hệ thống", "mnuttinchung"},
             {"Nhập sửa danh sách người dùng, quyền hạn", "mnunguoidung"},
             {"In chứng từ A5 ngang", "mnuinchungtu"},
         }},
        {"&Các bảng tham khảo",
         "danhsachthamkhao",
         {
             {"Nhập sửa danh sách đơn vị, phòng ban", "mnuphongban"},
             {"Nhập sửa danh sách đối tượng quản lý", "mnudoituong"},
             {"Nhập sửa danh sách ngân hàng, kho bạc", "mnunganhang"},
             {"---", "bar1"},
             {"Nhập sửa danh mục tài khoản", "mnutaikhoan"},
             {"Nhập sửa mục lục Thu chi tài chính công đoàn", "mnunscd"},
             {"Nhập sửa mục lục Ngân sách Nhà nước", "mnunsnn"},
             {"Nhập sửa danh mục Loại, Khoản NSNN", "mnuloaikhoan"},
             {"---", "bar2"},
             {"Nhập sửa danh mục vật tư, hàng hoá", "mnuvatu"},
             {"Nhập sửa danh mục TSCĐ và dụng cụ lâu bền", "mnutscd"},
             {"---", "bar3"},
             {"Nhập sửa danh mục loại chứng từ", "mnuloaict"},
             {"Nhập sửa danh mục loại tiền, tỷ giá", "mnuloaitien"},
             {"Nhập sửa danh mục nguồn kinh phí", "mnukinhphi"},
             {"Nhập sửa danh mục loại đơn vị", "mnuloaidonvi"},
             {"Nhập sửa danh mục khối đơn vị", "mnukhoidonvi"},
             {"Nhập sửa danh mục loại đối tượng", "mnuloaidoituong"},
             {"---", "bar5"},
             {"Nhập sửa danh sách chữ tắt", "mnuchutat"},
             {"---", "bar6"},
             {"Thay thế danh mục đã dùng bằng danh mục mới", "mnuthayndungtkhao"},
         }},
        {"&Kế toán",
         "ketoan",
         {
             {"Thay đổi niên độ kế toán", "mnuniendokt"},
             {"---", "bar1"},
             {"Nhập sửa số dư đầu năm", "mnunapsuasodudaunam"},
             {"Chuyển số dư sang năm sau", "mnuchuyensodu"},
             {"Khôi phục số dư cũ", "mnukhoiphucsodu"},
             {"---", "bar2"},
             {"Khoá sổ / Mở sổ kế toán", "mnukhoasoketoan"},
             {"---", "bar3"},
             {"Kiểm tra dữ liệu kế toán", "mnukiemtra"},
         }},
        {"&Vật tư, tài sản cố định",
         "vattutaisan",
         {
             {"Nhập sửa vật tư tồn đầu năm", "mnuvattuHHdaunam"},
             {"Chuyển vật tư tồn sang năm sau", "mnuchuyenvattu"},
             {"Quản lý vật tư", "mnuvattu"},
             {"---", "bar1"},
             {"Tính hao mòn TSCĐ", "mnutinhhaomontscd"},
             {"Kiểm tra dữ liệu TSCĐ", "mnuktraTS"},
         }},
        {"&Quản lý các file dữ liệu tài chính",
         "quanlydulieu",
         {
             {"Thay đổi file dữ liệu đang dùng", "mnuchondulieu"},
             {"---", "bar1"},
             {"Nhập dữ liệu từ máy khác", "mnunhapdata"},
             {"Xuất dữ liệu cho máy khác", "mnuxuatdata"},
             {"---", "bar2"},
             {"Khôi phục dữ liệu kế toán, báo cáo TC (file TCCD20xx.mdb)", "mnukhoiphuc3"},
             {"Khôi phục dữ liệu tài sản (file VTTS.mdb)", "mnukhoiphuc2"},
             {"Khôi phục dữ liệu tham khảo (file HT20xx.mdb)", "mnukhoiphuc1"},
             {"---", "bar3"},
             {"Sao lưu dữ liệu vào thư mục backup", "mnubackup"},
             {"Khôi phục dữ liệu từ thư mục backup", "mnukhoiphucdulieu"},
         }},
    };
    return m;
}

const QList<ToolItemDef>& toolItems()
{
    // The third value is the item's shown mark. It is false for vattu alone, which stays in the
    // list, so its key and place are still known.
    static const QList<ToolItemDef> t = {
        {"Kết thúc", "Ketthuc", true},
        {"Nhập CT", "nap", true},
        {"Tra cứu CT", "Tracuu", true},
        {"In sổ KT", "Inso", true},
        {"Tài sản", "TSCD", true},
        {"Vật tư", "vattu", false},
        {"T.hợp BC", "NSCD", true},
        {"Máy tính", "maytinh", true},
    };
    return t;
}

bool isSeparator(const MenuItemDef& it)
{
    // Decided by the caption, not by the key, so an entry captioned --- is a line whatever its key
    // says.
    return QLatin1String(it.caption) == QLatin1String("---");
}

QString designedCaption(const QString& key)
{
    // The first match wins and case is ignored, so MNUKTRATS finds the entry mnuktraTS. Separators
    // are passed over, so bar1 gives an empty text. For mnuinchungtu the answer stays the A5 ngang
    // caption of the table even after a click has changed the item's own text.
    for (const MenuDef& m : menus())
        for (const MenuItemDef& it : m.items)
            if (key.compare(QLatin1String(it.key), Qt::CaseInsensitive) == 0 && !isSeparator(it))
                return QString::fromUtf8(it.caption);
    return QString();
}

namespace {
bool oneOf(const QString& key, std::initializer_list<const char*> keys)
{
    for (const char* k : keys)
        if (key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
} // namespace

bool isCatalogueKey(const QString& key)
{
    // The keys mnuphongban, mnudoituong and mnuthayndungtkhao stand in the same menu but are left
    // out, as the main window has a method of its own for each of them.
    return oneOf(key, {"mnunganhang", "mnutaikhoan", "mnunscd", "mnunsnn", "mnuloaikhoan", "mnuvatu", "mnutscd",
                       "mnuloaict", "mnuloaitien", "mnukinhphi", "mnuloaidonvi", "mnukhoidonvi", "mnuloaidoituong",
                       "mnuchutat"});
}

bool isYearEndKey(const QString& key)
{
    return oneOf(key, {"mnuchuyensodu", "mnukhoiphucsodu", "mnukhoasoketoan", "mnukiemtra", "mnuchuyenvattu",
                       "mnuktraTS"});
}

bool isDataFileKey(const QString& key)
{
    // The neighbours mnuchondulieu, mnubackup and mnukhoiphucdulieu are not in this group,
    // although they stand in the same menu.
    return oneOf(key, {"mnunhapdata", "mnuxuatdata", "mnukhoiphuc3", "mnukhoiphuc2", "mnukhoiphuc1"});
}

} // namespace mainwindow
