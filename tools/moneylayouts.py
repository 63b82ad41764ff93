#!/usr/bin/env python3
"""Writes the layouts of the running books (cash, bank, stock, social fund),
the account detail books and the account summary books (report/*.rpt).
Run from the source folder after changing them; the files are committed."""
from booklayouts import header, SIGNATURES, FOOTER, base, amount, write

ANY = {"any": [{"field": "id", "empty": True}, {"field": "id", "notEmpty": True}]}
UNIT = ["tendonvi", "tencaptrenTT", "nguoighiso", "phutrachketoan", "Thutruong"]


def book(title, orientation, formulas, cols, table=None, heading=None):
    f = {n: "" for n in UNIT}
    f.update({"tieudeso": title, "tieudethoigian": "", "chucdanhphutrachketoan": "Phụ trách kế toán"})
    f.update(formulas)
    t = base(orientation, f)
    t["title"] = header("tieudeso", title, "tieudethoigian") + (heading or [])
    t["pageFooter"] = FOOTER
    t["summary"] = SIGNATURES
    t["table"] = dict({"columns": cols}, **(table or {}))
    return t


def line3():
    return [{"center": {"text": "{@tieudedong3}"}, "hideWhenEmpty": True}]


DATE = {"field": "NGAYCT", "caption": "Ngày tháng", "width": 18, "align": "center"}
TEXT = {"field": "DIENGIAI", "caption": "Diễn giải", "width": 60}


def running(title, kind):
    """Cash, bank and stock books: the opening balance first, the rows with
    their running balance, then the period, quarter and year totals."""
    foreign = kind in ("4", "6")
    cols = [DATE]
    if kind in ("5", "6"):
        cols += [{"field": "sohieuct", "caption": "Số hiệu", "width": 16}, TEXT,
                 {"field": "strtygia", "caption": "Tỷ giá" if foreign else "TK đối ứng", "width": 14, "align": "center"}]
        inn, out, bal = "Gửi vào", "Rút ra", "Còn lại"
    else:
        cols += [{"field": "sohieuctno", "caption": "Nhập" if kind == "32" else "Thu", "width": 13, "group": "Số hiệu chứng từ"},
                 {"field": "sohieuctco", "caption": "Xuất" if kind == "32" else "Chi", "width": 13, "group": "Số hiệu chứng từ"},
                 TEXT]
        if kind == "4":
            cols.append({"field": "strtygia", "caption": "Tỷ giá", "width": 14, "align": "right"})
        inn, out, bal = ("Nhập", "Xuất", "Tồn") if kind == "32" else ("Thu", "Chi", "Tồn")
    if kind == "32":
        cols += [amount("sotienngoaiteno", "Nhập", "Số lượng"), amount("sotienngoaiteco", "Xuất", "Số lượng")]
    if foreign:
        cols += [amount("sotienngoaiteno", inn, "Ngoại tệ"), amount("sotienngoaiteco", out, "Ngoại tệ"),
                 amount("sodungoaite", bal, "Ngoại tệ")]
    money = "Thành tiền" if kind == "32" else ("Quy ra đồng Việt Nam" if foreign else "Số tiền")
    cols += [amount("sotienvndno", inn, money), amount("sotienvndco", out, money),
             amount("soduvnd", bal, money)]
    totals = {"pNo": {"sum": "sotienvndno"}, "pCo": {"sum": "sotienvndco"},
              "yNo": {"sum": "sotienvndduno"}, "yCo": {"sum": "sotienvndduco"},
              "qNo": {"sum": "sotienngoaiteduno"}, "qCo": {"sum": "sotienngoaiteduco"}}
    opening = {"soduvnd": "sodudaukyvnd"}
    closing = {"soduvnd": "sodudaukyvnd + pNo - pCo"}
    if foreign:
        totals.update({"fNo": {"sum": "sotienngoaiteno"}, "fCo": {"sum": "sotienngoaiteco"}})
        opening["sodungoaite"] = "sodudaukynt"
        closing["sodungoaite"] = "sodudaukynt + fNo - fCo"
    rows = [{"label": "Số dư đầu kỳ", "cells": opening, "before": ANY},
            {"label": "Cộng phát sinh trong kỳ", "cells": dict({"sotienvndno": "pNo", "sotienvndco": "pCo"},
                                                               **({"sotienngoaiteno": "fNo", "sotienngoaiteco": "fCo"} if foreign else {}))}]
    if kind in ("3", "5"):
        rows += [{"label": "Luỹ kế từ đầu quý", "cells": {"sotienvndno": "qNo + pNo", "sotienvndco": "qCo + pCo"}},
                 {"label": "Luỹ kế từ đầu năm", "cells": {"sotienvndno": "yNo + pNo", "sotienvndco": "yCo + pCo"}}]
    rows.append({"label": "Số dư cuối kỳ", "cells": closing})
    f = {"sodudaukyvnd": "0", "tieudedong3": ""}
    if foreign:
        f["sodudaukynt"] = "0"
    return book(title, "landscape", f, cols, {
        # Voucher rows only: the empty row a book without lines gets for its
        # opening prints nothing; the opening and closing rows carry it.
        "rowFilter": {"all": [{"field": "sodudauky", "nonZero": True}]},
        "totals": totals, "computedRows": rows, "rowLines": "dotted"}, line3())


def social(one_page):
    cols = [DATE, {"field": "sohieuctco", "caption": "Thu", "width": 13, "group": "Số hiệu chứng từ"},
            {"field": "sohieuctno", "caption": "Chi", "width": 13, "group": "Số hiệu chứng từ"}, TEXT,
            {"field": "strtygia", "caption": "TK đối ứng", "width": 14, "align": "center"},
            dict(amount("sotienvndco", "Thu", "Số tiền"), sum=True), dict(amount("sotienvndno", "Chi", "Số tiền"), sum=True),
            amount("soduvnd", "Tồn quỹ", "Số tiền")]
    return book("Sổ thu chi quỹ xã hội", "landscape", {"sodudaukyvnd": "0", "tieudedong3": ""}, cols, {
        "rowFilter": {"any": [{"field": "sodudauky", "nonZero": True}, {"field": "DIENGIAI", "equals": "Số dư đầu kỳ"}]},
        "groups": [{"field": "strsotienngoaiteno", "header": "Đối tượng: {strsotienngoaiteno}", "footer": "Cộng",
                    "newPage": not one_page}],
        "rowStyles": [{"field": "DIENGIAI", "equals": "Số dư đầu kỳ", "bold": True}],
        "total": "Tổng cộng", "rowLines": "dotted"}, line3())


def detail(title, new_page, foreign=False):
    """Account detail books: an opening row per group, the lines on their
    side with the counter-account, the period totals and the cumulative.
    Group 1 is the unit, group 2 the counterparty, as the book's section
    formats name them; a grouping the book was not asked for leaves its
    label empty and prints nothing. Not on one page: every section of the
    innermost grouping starts a page."""
    cols = [DATE, {"field": "sohieuct", "caption": "Số hiệu", "width": 16}, TEXT,
            {"field": "sohieuctco", "caption": "TK đối ứng", "width": 14, "align": "center"}]
    if foreign:
        cols += [dict(amount("sotienngoaiteno", "Nợ", "Ngoại tệ", 18), sum=True),
                 dict(amount("sotienngoaiteco", "Có", "Ngoại tệ", 18), sum=True)]
    cols += [dict(amount("sotienvndno", "Nợ", "Số phát sinh"), sum=True), dict(amount("sotienvndco", "Có", "Số phát sinh"), sum=True),
             dict(amount("sotienvndduno", "Nợ", "Số dư"), sum=True), dict(amount("sotienvndduco", "Có", "Số dư"), sum=True)]
    if foreign:
        # The opening rows carry the foreign balance in these columns.
        cols += [dict(amount("sotienngoaiteduno", "Nợ", "Số dư ngoại tệ", 18), sum=True),
                 dict(amount("sotienngoaiteduco", "Có", "Số dư ngoại tệ", 18), sum=True)]
    grp = [{"field": "strsotienngoaiteno", "header": "{strsotienngoaiteno}", "footer": "Cộng đơn vị",
            "hideWhenEmpty": True},
           {"field": "strsotienngoaiteco", "header": "Đối tượng: {strsotienngoaiteco}", "footer": "Cộng đối tượng",
            "hideWhenEmpty": True, "newPage": new_page}]
    net = "oNo - oCo + pNo - pCo"
    table = {"groups": grp, "rowLines": "dotted",
             "rowStyles": [{"field": "DIENGIAI", "equals": "Số dư đầu kỳ", "bold": True}],
             "totals": {"pNo": {"sum": "sotienvndno"}, "pCo": {"sum": "sotienvndco"},
                        "oNo": {"sum": "sotienvndduno"}, "oCo": {"sum": "sotienvndduco"}},
             "computedRows": [
                 {"label": "Cộng phát sinh", "cells": {"sotienvndno": "pNo", "sotienvndco": "pCo"}},
                 {"label": "Luỹ kế từ đầu năm", "cells": {"sotienvndno": "ftongluykeno", "sotienvndco": "ftongluykeco"}},
                 {"label": "Số dư cuối kỳ", "cells": {"sotienvndduno": "max(%s, 0)" % net, "sotienvndduco": "max(-(%s), 0)" % net}}]}
    if foreign:
        fnet = "foNo - foCo + fNo - fCo"
        table["totals"].update({"fNo": {"sum": "sotienngoaiteno"}, "fCo": {"sum": "sotienngoaiteco"},
                                "foNo": {"sum": "sotienngoaiteduno"}, "foCo": {"sum": "sotienngoaiteduco"}})
        moved, _, closing = table["computedRows"]
        moved["cells"].update({"sotienngoaiteno": "fNo", "sotienngoaiteco": "fCo"})
        closing["cells"].update({"sotienngoaiteduno": "max(%s, 0)" % fnet, "sotienngoaiteduco": "max(-(%s), 0)" % fnet})
        table["computedRows"] = [moved, closing]
    # Each unit and counterparty closes with its balance (in both currencies
    # in the foreign book); its footer leaves the balance columns blank.
    gnet = "sotienvndduno - sotienvndduco + sotienvndno - sotienvndco"
    for g in grp:
        g["closing"] = {"label": "Số dư cuối kỳ",
                        "cells": {"sotienvndduno": "max(%s, 0)" % gnet, "sotienvndduco": "max(-(%s), 0)" % gnet}}
        if foreign:
            gfnet = "sotienngoaiteduno - sotienngoaiteduco + sotienngoaiteno - sotienngoaiteco"
            g["closing"]["cells"].update({"sotienngoaiteduno": "max(%s, 0)" % gfnet,
                                          "sotienngoaiteduco": "max(-(%s), 0)" % gfnet})
    t = book(title, "landscape", {"tieudedong3": "", "fcophongban": "0", "fcodoituong": "0",
                                  "ftongluykeno": "0", "ftongluykeco": "0"}, cols, table, line3())
    if foreign:
        # Eight figure columns: the page keeps narrower margins.
        t["page"]["margins"].update({"left": 10, "right": 8})
    return t


def items(title):
    cols = [DATE, {"field": "sohieuct", "caption": "Số hiệu", "width": 16}, TEXT,
            {"field": "sohieuctco", "caption": "TK đối ứng", "width": 14, "align": "center"},
            dict(amount("sotienvndno", "Nợ", "Số phát sinh"), sum=True), dict(amount("sotienvndco", "Có", "Số phát sinh"), sum=True),
            dict(amount("sotienvndduno", "Nợ", "Số dư"), sum=True), dict(amount("sotienvndduco", "Có", "Số dư"), sum=True)]
    # Each item and sub-item closes with its balance: the opening carried by
    # the debit and credit of the period.
    net = "sotienvndduno - sotienvndduco + sotienvndno - sotienvndco"
    closing = {"label": "Số dư cuối kỳ",
               "cells": {"sotienvndduno": "max(%s, 0)" % net, "sotienvndduco": "max(-(%s), 0)" % net}}
    return book(title, "landscape", {"tieudedong3": "", "fcophongban": "1", "fcodoituong": "1"}, cols, {
        "groups": [{"field": "strsotienngoaiteno", "footer": "Cộng mục", "closing": closing},
                   {"field": "strsotienngoaiteco", "footer": "Cộng tiểu mục", "closing": closing}],
        "rowStyles": [{"field": "DIENGIAI", "equals": "Số dư đầu kỳ", "bold": True}],
        "rowLines": "dotted", "total": "Tổng cộng"}, line3())


def summary(title, lead, groups=None, extra_f=None, sections=None):
    cols = list(lead)
    for stem, cap in (("sodudauky", "Số dư đầu kỳ"), ("sophatsinh", "Số phát sinh trong kỳ"), ("soducuoiky", "Số dư cuối kỳ")):
        cols += [dict(amount(stem + "vndno", "Nợ", cap), sum=True), dict(amount(stem + "vndco", "Có", cap), sum=True)]
    f = {"tieudedong3": "", "fcophongban": "0", "fcodoituong": "0"}
    f.update(extra_f or {})
    table = {"total": "Tổng cộng"}
    if groups:
        table["groups"] = groups
        table["sortByGroups"] = True
    t = book(title, "landscape", f, cols, table, line3())
    if sections:
        t["sections"] = sections
    return t


def by_unit():
    return {"field": "tenphongban", "header": "Đơn vị: {tenphongban}", "footer": "Cộng đơn vị", "hideWhenEmpty": True}


def by_counterparty():
    return {"field": "tendoituong", "header": "Đối tượng: {tendoituong}", "footer": "Cộng đối tượng",
            "hideWhenEmpty": True}


ACC = {"field": "matk", "caption": "Tài khoản", "width": 16, "align": "center"}
CUR = {"field": "loaitien", "caption": "Loại tiền", "width": 26}
WHO = {"field": "tendoituong", "caption": "Đối tượng", "width": 44}
UNITC = {"field": "tenphongban", "caption": "Đơn vị", "width": 40}


def main():
    write("brsoquytienmatvnd", running("Sổ quỹ tiền mặt", "3"))
    write("brsoquytienmatnt", running("Sổ quỹ tiền mặt ngoại tệ", "4"))
    write("brsotienguivnd", running("Sổ tiền gửi ngân hàng", "5"))
    write("brsotienguint", running("Sổ tiền gửi ngân hàng ngoại tệ", "6"))
    write("brsokho", running("Sổ kho", "32"))
    write("brsoquyxahoituthien", social(False))
    write("brsoquyxahoituthien2", social(True))
    d = "Sổ chi tiết các tài khoản"
    write("brchitiettk1", detail(d, True))
    write("brchitiettk1a", detail(d, False))
    write("brchitiettk2", detail(d, False))
    write("brchitiettk2b", detail(d, True))
    write("brchitiettk3", detail(d, False))
    for name, title in (("brtheodoitamung", "Sổ theo dõi tạm ứng"), ("brtheodoichovay", "Sổ theo dõi cho vay, đầu tư tài chính"),
                        ("brtheodoiphaitra", "Sổ theo dõi các khoản phải trả"),
                        ("brtheodoinguonkinhphi", "Sổ theo dõi nguồn kinh phí"),
                        ("brtheodoicapphatthunop", "Sổ theo dõi thu nộp của CĐ cơ sở"),
                        ("brtheodoicapphat", "Sổ theo dõi cấp phát cho CĐ cơ sở")):
        write(name, detail(title, True))
    write("brchitiettknt2", detail("Sổ chi tiết các tài khoản theo ngoại tệ", False, foreign=True))
    write("brchitiettkmuc", items("Sổ chi tiết các tài khoản theo mục lục ngân sách"))
    write("brchinscqcd", items("Sổ chi tiết chi tài chính cơ quan công đoàn"))
    write("brchinscdcoso", items("Sổ chi tiết thu chi theo mục lục TCCĐ"))
    s = "Sổ tổng hợp tài khoản"
    # Both groupings: the outer one totals, the inner one only orders (its
    # rows carry the name; the book hides its footer).
    inner = {"GH2": False}
    write("brtonghoptk1", summary(s, [ACC, WHO, UNITC], [by_unit(), by_counterparty()], sections=inner))
    write("brtonghoptk2", summary(s, [ACC, CUR, WHO, UNITC], extra_f={"mataikhoanduocchon": ""}))
    # The unit key: code (5), unit kind (50), unit block; the book shows the
    # kind's sections (1) and the block's (2) by its boxes. Its last word on
    # format 0 hides the block's footer only, so the block's header goes with
    # an empty block (the box not ticked) instead.
    write("brtonghoptk2khoidv", summary(s, [ACC, UNITC], [
        {"field": "loaidonvi", "header": "Loại đơn vị: {loaidonvi}", "footer": "Cộng loại đơn vị {loaidonvi}"},
        {"field": "khoidonvi", "header": "Khối đơn vị: {khoidonvi}", "footer": "Cộng khối đơn vị {khoidonvi}",
         "hideWhenEmpty": True}]))
    write("brtonghoptk2madv", summary(s, [ACC, {"field": "tennguonkinhphi", "caption": "Mã", "width": 12}, UNITC]))
    write("brtonghoptk3", summary(s, [ACC, WHO, UNITC], [by_counterparty(), by_unit()], sections=inner))
    for name, title in (("brtonghoptktamung", "Sổ tổng hợp tạm ứng"), ("brtonghoptkchovay", "Sổ tổng hợp cho vay, đầu tư tài chính"),
                        ("brtonghoptkphaitra", "Sổ tổng hợp các khoản phải trả"),
                        ("brtonghoptkquyxahoi", "Sổ tổng hợp thu chi các quỹ xã hội")):
        write(name, summary(title, [ACC, WHO]))
    write("brtonghoptktheomlnscd1", summary("Sổ tổng hợp tài khoản theo mục lục NSCĐ", [
        ACC, {"field": "mucNSCD", "caption": "Mục", "width": 10, "align": "center"},
        {"field": "tieumucNSCD", "caption": "Tiểu mục", "width": 12, "align": "center"},
        {"field": "chitieunscd", "caption": "Nội dung", "width": 50}, WHO, UNITC], [by_unit(), by_counterparty()]))


if __name__ == "__main__":
    main()
