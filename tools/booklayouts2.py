#!/usr/bin/env python3
"""Writes the layouts of the budget-item books, the item summaries and B02-H,
the asset books and inventory minutes, the materials books and the grassroots
book (report/*.rpt), in the style of booklayouts.py. Run from the source
folder after changing them; the files it writes are committed."""
import json, os, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from booklayouts import header, SIGNATURES, FOOTER, base, amount, write  # noqa: E402

UNIT = {"tendonvi": "", "tencaptrenTT": "", "nguoighiso": "", "phutrachketoan": "",
        "chucdanhphutrachketoan": "Phụ trách kế toán", "Thutruong": ""}


def book(title, period, cols, orientation="landscape", formulas=None, table=None, extra_title=None):
    f = dict(UNIT)
    f["tieudeso"] = title
    f[period] = ""
    if formulas:
        f.update(formulas)
    t = base(orientation, f)
    t["title"] = header("tieudeso", title, period) + (extra_title or [])
    t["pageFooter"] = FOOTER
    t["summary"] = SIGNATURES
    t["table"] = dict({"columns": cols, "rowLines": "dotted"}, **(table or {}))
    return t


def text(field, caption, width=20, align=None):
    c = {"field": field, "caption": caption, "width": width}
    if align:
        c["align"] = align
    return c


def thousand(field, caption, group=None, width=20, total=True):
    """An amount kept in the stored scale (shown value x 1000)."""
    c = dict(amount(field, caption, group, width), scale=1000)
    if total:
        c["sum"] = True
    return c


def shown(field, caption, group=None, width=20, total=True):
    c = amount(field, caption, group, width)
    if total:
        c["sum"] = True
    return c


def quantity(field, caption, group=None, width=14):
    c = {"field": field, "caption": caption, "width": width, "format": "number", "scale": 1000, "blankZero": True,
         "align": "right"}
    if group:
        c["group"] = group
    return c


ROWNO = {"field": "chitietctid", "caption": "STT", "width": 8, "align": "center", "format": "number", "decimals": 0,
         "blankZero": True}
OPENING_BOLD = [{"field": "DIENGIAI", "equals": "Số dư đầu kỳ", "bold": True}]
# The unit and the counterparty: blank unless the book's boxes ask for them,
# and then a section of their own.
UNIT_GROUP = {"field": "tenphongban", "header": "Đơn vị: {tenphongban}", "footer": "Cộng đơn vị", "hideWhenEmpty": True}
WHO_GROUP = {"field": "tendoituong", "header": "Đối tượng: {tendoituong}", "footer": "Cộng đối tượng",
             "hideWhenEmpty": True}


# --- budget-item expenditure books ---

def item_book(volume, state, columns, credit, headings=None, income=False):
    formulas = {"tieudebaocao1": "", "lblghinotaikhoan": "", "lblghicotaikhoan": ""}
    item = "mucnsnn" if state else "mucnscd"
    cols = [ROWNO,
            {"field": "NGAYCT", "caption": "Ngày tháng", "width": 16, "align": "center"},
            text("sohieuct", "Số hiệu chứng từ", 14),
            text("DIENGIAI", "Diễn giải", 46),
            shown("sotienvndno", "Tổng số", width=22)]
    for c in columns:
        if state:
            formulas["lbl%02d" % c] = ""
            cap = "{@lbl%02d}" % c
        else:
            cap = "Tiểu mục %02d" % c
        cols.append(shown("TM%02d" % c, cap, "{@lblghinotaikhoan}", 19))
    if credit:
        cols.append(shown("sotienvndco", "{@lblghicotaikhoan}", width=20))
    extra = [{"center": {"text": "(Tập %d)" % volume, "italic": True, "size": 8}}]
    if headings:
        for i in range(1, 11):
            formulas["lblmuc%d" % i] = ""
            cells = [{"text": "Mục {@lblmuc%d}" % i, "bold": True}]
            for j in headings:
                formulas["lblmuc%dtieumuc%d" % (i, j)] = ""
                cells.append({"text": "{@lblmuc%dtieumuc%d}" % (i, j), "size": 7})
            extra.append({"cells": cells, "columns": True, "showIf": "lblmuc%d" % i})
    t = book("{@tieudebaocao1}", "tieudethoigian1", cols, formulas=formulas, extra_title=extra, table={
        "groups": [UNIT_GROUP, WHO_GROUP,
                   {"field": item, "header": "Mục {%s} - {tennganhang}" % item, "footer": "Cộng mục {%s}" % item}],
        "sortByGroups": True, "total": "Tổng cộng", "rowStyles": OPENING_BOLD})
    # The title line shows the book's own name.
    t["title"][2] = {"center": {"text": "{@tieudebaocao1}", "upper": True, "bold": True, "size": 14}, "spaceBefore": 4}
    if income:
        t["formulas"]["lblghinotaikhoan"] = "Chi tiết theo nội dung thu"
    return t


# --- item summaries and the settlement report ---

def item_summary():
    cols = [text("MucNSCD", "Mục", 14, "center"), text("ChitieuNSCD", "Nội dung", 60),
            shown("Sophatsinhvndno", "Trong kỳ", "Tổng số", 24), shown("Soluykevndno", "Luỹ kế từ đầu năm", "Tổng số", 24),
            shown("Sophatsinhngoaiteno", "Trong kỳ", "Trong đó {@tieudedong3}", 24),
            shown("Soluykengoaiteno", "Luỹ kế từ đầu năm", "Trong đó {@tieudedong3}", 24)]
    t = book("Sổ tổng hợp chi hoạt động", "tieudethoigian", cols,
             formulas={"tieudedong3": "", "fcophongban": "0", "fcodoituong": "0"},
             table={"groups": [UNIT_GROUP, WHO_GROUP], "sortByGroups": True, "total": "Tổng cộng"})
    t["title"][2] = {"center": {"text": "Sổ tổng hợp chi hoạt động {@tieudedong3}", "upper": True, "bold": True,
                                "size": 14}, "spaceBefore": 4}
    return t


def settlement():
    cols = [text("mucnsnn", "Mục", 12, "center"), text("tieumucnsnn", "Tiểu mục", 14, "center"),
            text("chitieunsnn", "Nội dung", 60),
            shown("soducuoikyvndno", "Tổng số", width=24),
            shown("soducuoikyngoaiteno", "Ngân sách nhà nước", "Chia ra", 24),
            shown("soducuoikyngoaiteco", "Phí, lệ phí", "Chia ra", 24),
            shown("soluykengoaiteno", "Viện trợ", "Chia ra", 24)]
    return book("Báo cáo quyết toán kinh phí NSNN đã sử dụng", "tieudethoigian", cols, table={
        "groups": [{"field": "mucnscd", "header": "Loại {mucnscd} - {tenphongban}", "footer": "Cộng loại {mucnscd}"},
                   {"field": "tieumucnscd", "header": "Khoản {tieumucnscd} - {chitieunscd}",
                    "footer": "Cộng khoản {tieumucnscd}"}],
        "total": "Tổng cộng"}, extra_title=[{"center": {"text": "Mẫu số B02-H", "italic": True, "size": 8}}])


# --- asset books ---

ASSET_ID = [text("SohieuTS", "Số hiệu", 16), text("TenTS", "Tên tài sản", 44)]
KIND_GROUP = [{"field": "TenloaiTS", "header": "{MaloaiTS} - {TenloaiTS}", "footer": "Cộng {TenloaiTS}"}]


def fixed_asset_book(volume):
    if volume == 1:
        cols = ASSET_ID + [text("Sohieucttang", "Số hiệu", 14, ), {"field": "Ngaycttang", "caption": "Ngày tháng",
                                                                   "width": 16, "align": "center"},
                           text("Xuatxu", "Nước sản xuất", 18), text("Namsudung", "Năm đưa vào sử dụng", 14),
                           thousand("Nguyengia", "Nguyên giá", width=24)]
        cols[2]["group"] = cols[3]["group"] = "Chứng từ ghi tăng"
        for k in range(1, 5):
            cols.append(thousand("nam%d" % k, "Năm {@fnam%d}" % k, "Hao mòn", 20))
    else:
        cols = ASSET_ID + [thousand("Sotienhaomonluyke", "Hao mòn luỹ kế", width=22),
                           thousand("Giatriconlai", "Giá trị còn lại", width=22),
                           text("sohieuctgiam", "Số hiệu", 14, ), {"field": "ngayctgiam", "caption": "Ngày tháng",
                                                                   "width": 16, "align": "center"},
                           text("lydogiam", "Lý do giảm", 40)]
        cols[4]["group"] = cols[5]["group"] = cols[6]["group"] = "Ghi giảm tài sản"
    f = {"fnam%d" % k: "" for k in range(1, 5)}
    return book("Sổ tài sản cố định", "tieudethoigianx", cols, formulas=f,
                extra_title=[{"center": {"text": "(Tập %d)" % volume, "italic": True, "size": 8}}],
                table={"groups": KIND_GROUP, "sortByGroups": True, "total": "Tổng cộng"})


def place_of_use():
    cols = [text("Tenphongban", "Nơi sử dụng", 28)] + ASSET_ID + [
        text("Donvitinh", "Đơn vị tính", 12), quantity("Soluong", "Số lượng"),
        text("Sohieucttang", "Số hiệu", 14), {"field": "Ngaycttang", "caption": "Ngày", "width": 16, "align": "center"},
        thousand("Nguyengia", "Giá trị", width=22),
        text("sohieuctgiam", "Số hiệu", 14), {"field": "ngayctgiam", "caption": "Ngày", "width": 16, "align": "center"},
        text("lydogiam", "Lý do", 26)]
    for i in (5, 6, 7):
        cols[i]["group"] = "Ghi tăng"
    for i in (8, 9, 10):
        cols[i]["group"] = "Ghi giảm"
    return book("Sổ theo dõi TSCĐ và dụng cụ tại nơi sử dụng", "tieudethoigian", cols)


def agency_assets(apart):
    cols = [text("Sohieucttang", "Số hiệu", 14), {"field": "Ngaycttang", "caption": "Ngày", "width": 16,
                                                  "align": "center"}] + ASSET_ID + [
        text("Quycach", "Quy cách", 24), text("Xuatxu", "Nước sản xuất", 16), text("Namsudung", "Năm sử dụng", 12),
        text("Donvitinh", "Đơn vị tính", 12), quantity("Soluong", "Số lượng"),
        thousand("Nguyengia", "Nguyên giá", width=22), text("Sohieuctgiam", "Chứng từ giảm", 16)]
    cols[0]["group"] = cols[1]["group"] = "Chứng từ"
    table = {"total": "Tổng cộng"}
    if apart:
        table.update({"groups": [{"field": "Tenphongban", "header": "Phòng ban: {Tenphongban}",
                                  "footer": "Cộng {Tenphongban}", "newPage": True},
                                 {"field": "Lydogiam", "header": "Bộ phận: {Lydogiam}", "footer": "Cộng {Lydogiam}",
                                  "hideWhenEmpty": True}],
                      "sortByGroups": True})
    return book("Sổ theo dõi tài sản cơ quan", "tieudethoigian", cols, table=table)


def wear_book():
    cols = ASSET_ID + [text("Tenphongban", "Nơi sử dụng", 26), thousand("Nguyengia", "Nguyên giá", width=22)]
    for k in range(1, 5):
        cols.append(thousand("nam%d" % k, "Năm {@fnam%d}" % k, "Hao mòn", 20))
    cols += [thousand("Sotienhaomonluyke", "Hao mòn luỹ kế", width=22),
             thousand("Giatriconlai", "Giá trị còn lại", width=22)]
    return book("Sổ theo dõi hao mòn, giá trị còn lại TSCĐ tại nơi sử dụng", "tieudethoigianx", cols,
                formulas={"fnam%d" % k: "" for k in range(1, 5)},
                table={"groups": KIND_GROUP, "sortByGroups": True, "total": "Tổng cộng"})


def cost_book(tools):
    cols = ASSET_ID + [
        quantity("nam1", "Số lượng", "Đầu năm {@fnam1}"), thousand("nam2", "Nguyên giá", "Đầu năm {@fnam1}", 22),
        quantity("nam3", "Số lượng", "Tăng trong năm"), thousand("nam4", "Nguyên giá", "Tăng trong năm", 22),
        quantity("nam5", "Số lượng", "Giảm trong năm"), thousand("nam6", "Nguyên giá", "Giảm trong năm", 22),
        quantity("nam7", "Số lượng", "Cuối năm"), thousand("nam8", "Nguyên giá", "Cuối năm", 22),
        text("quycach", "Chứng từ", 30), text("phukien", "Lý do", 26)]
    title = "Sổ theo dõi dụng cụ lâu bền" if tools else "Sổ theo dõi nguyên giá TSCĐ"
    t = book(title, "tieudethoigianx", cols, formulas={"fnam1": ""},
             table={"groups": KIND_GROUP, "sortByGroups": True, "total": "Tổng cộng"})
    t["title"][3] = {"center": {"text": "Năm {@fnam1}", "italic": True}}
    return t


def inventory(tools):
    cols = [text("MaloaiTS", "Mã loại", 12), text("TenloaiTS", "Loại tài sản", 26)] + ASSET_ID + [
        text("Lydogiam", "Bộ phận", 22), quantity("Soluong", "Số lượng", "Theo sổ kế toán"),
        thousand("Nguyengia", "Nguyên giá", "Theo sổ kế toán", 22),
        thousand("Giatriconlai", "Giá trị còn lại", "Theo sổ kế toán", 22),
        {"field": "#blank1", "caption": "Số lượng", "group": "Theo kiểm kê", "width": 14},
        {"field": "#blank2", "caption": "Ghi chú", "width": 20}]
    title = "Biên bản kiểm kê dụng cụ lâu bền" if tools else "Biên bản kiểm kê tài sản cố định"
    t = base("landscape", {"tendonvi": "", "tencaptrenTT": "", "tieudeso": title})
    t["title"] = [
        {"left": {"text": "{@tencaptrenTT}", "upper": True}, "hideWhenEmpty": True},
        {"left": {"text": "{@tendonvi}", "upper": True, "bold": True}, "hideWhenEmpty": True},
        {"center": {"text": "{@tieudeso}", "upper": True, "bold": True, "size": 14}, "spaceBefore": 4},
        {"center": {"text": "Thời điểm kiểm kê: ......... giờ, ngày ...... tháng ...... năm ......", "italic": True}}]
    t["pageFooter"] = FOOTER
    t["summary"] = [
        {"cells": [{"text": "Thủ trưởng đơn vị", "bold": True}, {"text": "Kế toán trưởng", "bold": True},
                   {"text": "Trưởng ban kiểm kê", "bold": True}], "columns": True, "spaceBefore": 6},
        {"cells": [{"text": "(Ký, họ tên, đóng dấu)", "italic": True, "size": 8},
                   {"text": "(Ký, họ tên)", "italic": True, "size": 8},
                   {"text": "(Ký, họ tên)", "italic": True, "size": 8}], "columns": True}]
    t["table"] = {"columns": cols, "rowLines": "dotted", "total": "Tổng cộng",
                  "groups": [{"field": "Tenphongban", "header": "Phòng ban: {Tenphongban}",
                              "footer": "Cộng {Tenphongban}"}], "sortByGroups": True}
    return t


# --- materials and grassroots ---

def stock_detail():
    cols = [{"field": "ngayct", "caption": "Ngày tháng", "width": 16, "align": "center"},
            text("sohieuct", "Số hiệu", 14), text("diengiai", "Diễn giải", 44),
            thousand("dongia", "Đơn giá", width=18, total=False),
            quantity("soluongnhap", "Số lượng", "Nhập"), thousand("SotienVNDnhap", "Thành tiền", "Nhập", 22, False),
            quantity("soluongxuat", "Số lượng", "Xuất"), thousand("SotienVNDxuat", "Thành tiền", "Xuất", 22, False),
            quantity("soluongton", "Số lượng", "Tồn"), thousand("SotienVNDton", "Thành tiền", "Tồn", 22, False)]
    t = book("Sổ chi tiết vật liệu, dụng cụ, sản phẩm, hàng hoá", "tieudethoigian", cols,
             formulas={"lbltaikhoan": ""},
             extra_title=[{"center": {"text": "{@lbltaikhoan}", "bold": True}}],
             table={"groups": [{"field": "tenkho", "header": "Kho: {tenkho}", "footer": ""},
                               {"field": "tenvtts", "header": "{tenvtts} ({donvitinh})", "footer": ""}],
                    "rowStyles": [{"field": "diengiai", "equals": "Tồn đầu kỳ", "bold": True}]})
    t["sections"] = {"GF1": False, "GF2": False}
    return t


def stock_summary():
    cols = [{"field": "#row", "caption": "STT", "width": 8, "align": "center"},
            text("tenvtts", "Tên vật liệu, dụng cụ, sản phẩm, hàng hoá", 50),
            quantity("soluongtondauky", "Số lượng", "Tồn đầu kỳ"),
            thousand("sotienvndtondauky", "Thành tiền", "Tồn đầu kỳ", 22),
            quantity("sumsoluongnhap", "Số lượng", "Nhập trong kỳ"),
            thousand("sumsotienvndnhap", "Thành tiền", "Nhập trong kỳ", 22),
            quantity("sumsoluongxuat", "Số lượng", "Xuất trong kỳ"),
            thousand("sumsotienvndxuat", "Thành tiền", "Xuất trong kỳ", 22),
            quantity("soluongton", "Số lượng", "Tồn cuối kỳ"),
            thousand("sotienvndton", "Thành tiền", "Tồn cuối kỳ", 22)]
    return book("Bảng tổng hợp chi tiết vật liệu, dụng cụ, sản phẩm, hàng hoá", "tieudethoigian", cols,
                formulas={"lbltaikhoan": ""}, extra_title=[{"center": {"text": "{@lbltaikhoan}", "bold": True}}],
                table={"total": "Tổng cộng"})


def grassroots(volume):
    cols = [ROWNO, {"field": "NGAYCT", "caption": "Ngày tháng", "width": 16, "align": "center"},
            text("sohieuct", "Số hiệu chứng từ", 14), text("DIENGIAI", "Diễn giải", 60),
            text("mucnscd", "Mục", 10, "center"), text("tieumucnscd", "Tiểu mục", 10, "center"),
            thousand("tongsovnd", "Số tiền", width=24)]
    table = {"groups": [{"field": "mucnsnn", "header": "Phần {mucnsnn}", "footer": "Cộng phần {mucnsnn}"}],
             "rowStyles": OPENING_BOLD}
    names = {1: "Thu, chi", 2: "Thu", 3: "Chi"}
    if volume == 2:
        table["rowFilter"] = {"all": [{"field": "mucnsnn", "equals": "1"}]}
    if volume == 3:
        table["rowFilter"] = {"all": [{"field": "mucnsnn", "equals": "2"}]}
    return book("Sổ thu chi tài chính công đoàn cơ sở", "tieudethoigian", cols, orientation="portrait", table=table,
                extra_title=[{"center": {"text": "(Tập %d - %s)" % (volume, names[volume]), "italic": True,
                                         "size": 8}}])


def main():
    # State kinds: columns 1-6, 6-11, 12-17 (16 and 17 never have a sub-item).
    write("brchitietchihdgrppban", item_book(1, True, range(1, 7), False))
    write("brchitietchihdgrppban2", item_book(2, True, range(6, 12), False))
    write("brchitietchihdgrppban3", item_book(3, True, range(12, 16), True))
    # Union kinds: 1-5; then 6-10 with the credit column when it is the last
    # volume, or 6-10 and 11-15 in three volumes.
    write("brchitietchihdgrppbancd", item_book(1, False, range(1, 6), False, range(1, 6)))
    write("brchitietchihdgrppbancd2", item_book(2, False, range(6, 11), False, range(6, 11)))
    write("brchitietchihdgrppbancd2m", item_book(2, False, range(6, 11), True, range(6, 11)))
    write("brchitietchihdgrppbancd2mSN", item_book(2, False, range(6, 11), False, range(6, 11), income=True))
    write("brchitietchihdgrppbancd3", item_book(3, False, range(11, 16), True, range(6, 11)))
    write("brchitietchihdgrppbancd3SN", item_book(3, False, range(11, 16), False, range(6, 11), income=True))
    write("brthopchihdgrppbancd", item_summary())
    write("brb02nsnn", settlement())
    write("brsotscd2", fixed_asset_book(1))
    write("brsotscd3", fixed_asset_book(2))
    write("brsotsdungcu", place_of_use())
    write("brsotscoquan", agency_assets(False))
    write("brsotscoquan2", agency_assets(True))
    write("brtheodoihaomon", wear_book())
    write("brtheodoinguyengia", cost_book(False))
    write("brtheodoidungcu", cost_book(True))
    write("brbienbankiemketscd", inventory(False))
    write("brbienbankiemkedclb", inventory(True))
    write("brsochitietvattuhh2", stock_detail())
    write("brsothopvattuhh2", stock_summary())
    write("brsothuchicdcs", grassroots(1))
    write("brsothuchicdcs2a", grassroots(2))
    write("brsothuchicdcs3", grassroots(3))


if __name__ == "__main__":
    main()
