#!/usr/bin/env python3
"""Writes the journal-ledger volume layouts (report/brnhatkysocai*.rpt), the
bank summary and the trial balance layouts. Run from the source folder after
changing the shared parts below; the files it writes are committed."""
import json, os, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from layoutfit import fit  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, '..', 'report')


def header(title_formula, title_default, period_formula):
    return [
        {"left": {"text": "{@tencaptrenTT}", "upper": True}, "hideWhenEmpty": True},
        {"left": {"text": "{@tendonvi}", "upper": True, "bold": True}, "hideWhenEmpty": True},
        {"center": {"text": "{@%s}" % title_formula, "upper": True, "bold": True, "size": 14}, "spaceBefore": 4},
        {"center": {"text": "{@%s}" % period_formula, "italic": True}},
    ]


SIGNATURES = [
    {"cells": ["", "", {"text": "Ngày {#day} tháng {#month} năm {#year}", "italic": True}], "spaceBefore": 4},
    {"cells": [{"text": "Người ghi sổ", "bold": True}, {"text": "{@chucdanhphutrachketoan}", "bold": True},
               {"text": "Thủ trưởng đơn vị", "bold": True}], "columns": True},
    {"cells": [{"text": "(Ký, họ tên)", "italic": True, "size": 8}, {"text": "(Ký, họ tên)", "italic": True, "size": 8},
               {"text": "(Ký, họ tên, đóng dấu)", "italic": True, "size": 8}], "columns": True},
    {"cells": ["{@nguoighiso}", "{@phutrachketoan}", "{@Thutruong}"], "columns": True, "spaceBefore": 14},
]

FOOTER = [{"right": {"text": "Trang {#page}/{#pages}", "italic": True, "size": 8}}]


def base(orientation, formulas):
    return {
        "page": {"size": "A4", "orientation": orientation,
                 "margins": {"left": 15, "right": 10, "top": 10, "bottom": 10}},
        "font": {"family": "DejaVu Sans", "size": 8},
        "formulas": formulas,
    }


def amount(field, caption, group=None, width=22):
    c = {"field": field, "caption": caption, "width": width, "format": "amount", "blankZero": True}
    if group:
        c["group"] = group
    return c


# The opening row is the one without a voucher date: a voucher's kind id
# (sodudauky) is what the user typed as its order, none or 0 included.
POSTING = {"field": "NGAYCT", "empty": True, "not": True}
OPENING = {"field": "NGAYCT", "empty": True}


def ledger(volume, codes, compact):
    formulas = {"tendonvi": "", "tencaptrenTT": "", "tieudeso": "Nhật ký - Sổ cái", "tieudethoigian1": "",
                "nguoighiso": "", "phutrachketoan": "", "chucdanhphutrachketoan": "Phụ trách kế toán",
                "Thutruong": ""}
    for k in range(1, len(codes) + 1):
        formulas["lblcot%d" % k] = ""
    t = base("landscape", formulas)
    if len(codes) > 1:
        # Nine figure columns: narrower margins, a smaller font and padding.
        t["page"]["margins"].update({"left": 10, "right": 8})
        t["font"]["size"] = 7
        t["cellPadding"] = 0.6
    t["title"] = header("tieudeso", "", "tieudethoigian1") + [
        {"center": {"text": "(Tập %d)" % volume, "italic": True, "size": 8}}]
    t["pageFooter"] = FOOTER
    t["summary"] = SIGNATURES
    cols = [
        {"field": "chitietctid", "caption": "STT", "width": 8, "align": "center", "format": "number", "decimals": 0,
         "blankZero": True},
        {"field": "NGAYCT", "caption": "Ngày tháng", "width": 17, "align": "center"},
        {"field": "sohieuct", "caption": "Số hiệu chứng từ", "width": 15},
        {"field": "DIENGIAI", "caption": "Diễn giải", "width": 40 if len(codes) > 1 else 70},
        amount("tongsovnd", "Số tiền phát sinh", width=24),
    ]
    totals = {"pAmt": {"sum": "tongsovnd", "where": {"all": [POSTING]}}}
    cells_p = {"tongsovnd": "pAmt"}
    cells_l, cells_c = {}, {}
    keep = [OPENING]
    for k, c in enumerate(codes, 1):
        tm, sd = "TM%s" % c, "SODUTM%s" % c
        cols.append(amount(tm, "Nợ", "{@lblcot%d}" % k))
        cols.append(amount(sd, "Có", "{@lblcot%d}" % k))
        totals["p" + tm] = {"sum": tm, "where": {"all": [POSTING]}}
        totals["p" + sd] = {"sum": sd, "where": {"all": [POSTING]}}
        totals["o" + tm] = {"sum": tm, "where": {"all": [OPENING]}}
        totals["o" + sd] = {"sum": sd, "where": {"all": [OPENING]}}
        totals["b" + tm] = {"sum": "SPSDKnoTM%s" % c}
        totals["b" + sd] = {"sum": "SPSDKcoTM%s" % c}
        cells_p[tm], cells_p[sd] = "p" + tm, "p" + sd
        cells_l[tm], cells_l[sd] = "b%s + p%s" % (tm, tm), "b%s + p%s" % (sd, sd)
        net = "o{0} - o{1} + p{0} - p{1}".format(tm, sd)
        cells_c[tm] = "max(%s, 0)" % net
        cells_c[sd] = "max(-(%s), 0)" % net
        keep += [{"field": tm, "nonZero": True}, {"field": sd, "nonZero": True}]
    table = {"columns": cols, "totals": totals, "rowLines": "dotted",
             "rowStyles": [{"field": "DIENGIAI", "equals": "Số dư đầu kỳ", "bold": True}],
             "computedRows": [
                 {"label": "Cộng phát sinh", "cells": cells_p},
                 {"label": "Luỹ kế từ đầu năm", "cells": cells_l},
                 {"label": "Số dư cuối kỳ", "cells": cells_c},
             ]}
    if compact:
        table["rowFilter"] = {"any": keep}
    t["table"] = table
    return t


def summary_book(title, period, cols, extra=None):
    t = base("landscape", {"tendonvi": "", "tencaptrenTT": "", "tieudeso": title, "tieudethoigian": "",
                           "nguoighiso": "", "phutrachketoan": "",
                           "chucdanhphutrachketoan": "Phụ trách kế toán", "Thutruong": ""})
    t["title"] = header("tieudeso", title, "tieudethoigian")
    t["pageFooter"] = FOOTER
    t["summary"] = SIGNATURES
    t["table"] = {"columns": cols}
    if extra:
        t["table"].update(extra)
    return t


AMOUNTS = [("sodudauky", "Số dư đầu kỳ"), ("sophatsinh", "Số phát sinh trong kỳ"),
           ("soluyke", "Luỹ kế từ đầu năm"), ("soducuoiky", "Số dư cuối kỳ")]


def bank_summary():
    cols = [{"field": "tennganhang", "caption": "Tên ngân hàng", "width": 40},
            {"field": "SHtaikhoannganhang", "caption": "Số hiệu tài khoản", "width": 26},
            {"field": "loaitien", "caption": "Loại tiền", "width": 22}]
    for stem, cap in [AMOUNTS[0], AMOUNTS[1], AMOUNTS[3]]:
        cols.append(dict(amount(stem + "vndno", "Nợ", cap), sum=True))
        cols.append(dict(amount(stem + "vndco", "Có", cap), sum=True))
    return summary_book("sổ tổng hợp tiền gửi ngân hàng", "", cols, {"total": "Tổng cộng"})


def trial_balance():
    cols = [{"field": "matk", "caption": "Số hiệu tài khoản", "width": 16, "align": "center"},
            {"field": "tennganhang", "caption": "Tên tài khoản", "width": 44}]
    cells, totals = {}, {}
    three = {"all": [{"field": "matk", "length": 3}, {"field": "loaitien", "empty": True}]}
    for stem, cap in AMOUNTS:
        for side, sc in (("vndno", "Nợ"), ("vndco", "Có")):
            f = stem + side
            cols.append(amount(f, sc, cap, width=21))
            totals["t" + f] = {"sum": f, "where": three}
            cells[f] = "t" + f
    return summary_book("Bảng cân đối tài khoản", "", cols, {
        "totals": totals,
        "computedRows": [{"label": "Tổng cộng", "cells": cells,
                          "before": {"all": [{"field": "loaitien", "equals": "1"}]}}],
    })


def write(name, t):
    fit(t)
    with open(os.path.join(OUT, name + ".rpt"), "w", encoding="utf-8") as f:
        json.dump(t, f, ensure_ascii=False, indent=2)
        f.write("\n")


def main():
    write("brnhatkysocaim", ledger(1, ["01"], False))
    for v in range(2, 9):
        first = 4 * (v - 2) + 2 if v < 8 else 22
        codes = ["%02d" % (first + k) for k in range(4)]
        write("brnhatkysocai%dm" % v, ledger(v, codes, False))
        write("brnhatkysocai%dmRG" % v, ledger(v, codes, True))
    write("brtonghoptiengui", bank_summary())
    write("brcandoitk", trial_balance())


if __name__ == "__main__":
    main()
