#!/usr/bin/env python3
"""Writes the budget report layouts into report/: the portrait reports (the
columns as the entry grids head them), the approval notices and the volumes
of the landscape books, each fitted by tools/layoutfit.py so that every figure
column shows its widest value whole. Run from the checkout after changing
them: python3 tools/budgetlayouts.py; the files it writes are committed.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from layoutfit import fit  # noqa: E402

OUT = os.path.join(HERE, "..", "report")


def page(orientation):
    return {"size": "A4", "orientation": orientation,
            "margins": {"left": 20 if orientation == "portrait" else 15, "right": 10, "top": 15, "bottom": 15}}


# A budget report's figures are sums of a quarter or a year, of a unit or of
# the units under it: they pass the twelve digits one voucher holds.
SUM_DIGITS = 13


def amount(field, caption, width=24, group=None):
    c = {"field": field, "caption": caption, "width": width, "align": "right", "format": "amount",
         "blankZero": True, "digits": SUM_DIGITS}
    if group:
        c["group"] = group
    return c


def text(field, caption, width, align=None):
    c = {"field": field, "caption": caption, "width": width}
    if align:
        c["align"] = align
    return c


def lines(prefix, count, first=1):
    return [{"left": "{@%s%d}" % (prefix, i), "hideWhenEmpty": True} for i in range(first, first + count)]


def signatures(captions, names):
    return [
        {"cells": ["", "", {"text": "Ngày {#day} tháng {#month} năm {#year}", "italic": True}], "columns": True,
         "spaceBefore": 4},
        {"cells": [{"text": c, "bold": True} for c in captions], "columns": True},
        {"cells": names, "columns": True, "spaceBefore": 16},
    ]


def signature_block():
    """The preparer and the accountant under their captions, and the one who
    signs for the unit under the heading lines the unit information gives
    (Deky1 to Deky3: "T/M Ban chấp hành", "KT. Chủ tịch", a title)."""
    heading = [{"text": "{@Deky%d}" % i, "bold": True} for i in (1, 2, 3)]
    return [
        {"cells": ["", "", {"text": "Ngày {#day} tháng {#month} năm {#year}", "italic": True}], "columns": True,
         "spaceBefore": 4},
        {"cells": [{"text": "Người lập biểu", "bold": True}, {"text": "Kế toán", "bold": True}, heading[0]],
         "columns": True},
        {"cells": ["", "", heading[1]], "columns": True, "hideWhenEmpty": True},
        {"cells": ["", "", heading[2]], "columns": True, "hideWhenEmpty": True},
        {"cells": ["{@nguoilapso}", "{@phutrachketoan}", "{@Tennguoiky}"], "columns": True, "spaceBefore": 16},
    ]


FOOTER = [{"right": {"text": "Trang {#page}/{#pages}", "italic": True, "size": 8}}]

# The item columns every portrait grid starts with.
ITEM = [text("chitieu", "Chỉ tiêu", 70), text("masomuc", "Mục", 10, "center"),
        text("masotieumuc", "T.mục", 10, "center")]

# Every amount column shows 8.888.888.888.888 whole at the layout's font, bold on
# an item's own line (fit() below widens what falls short); the consolidated
# grids with six or seven amount columns and the asset grid print across the
# page.
GRIDS = {
    # The estimate grid's last column is a note of up to 20 characters that
    # the user types: it prints as typed, not as the number read from it.
    "dutoan": ITEM + [amount("SouocTHnamtruoc", "Số ước thực hiện năm trước"), amount("Sodutoan", "Dự toán năm nay"),
                      text("StrSoduyetdutoan", "Ghi chú", 24)],
    "khoanchi": [text("chitieu", "Chỉ tiêu", 55), text("masomuc", "Mục", 10, "center"),
                 text("masotieumuc", "T.mục", 10, "center"),
                 amount("Sodutoan", "Dự toán năm", 25), amount("Soquyettoancqtn", "Quyết định khoán chi", 25),
                 amount("Soquyettoan", "Quyết toán chi", 25), amount("Soluyke", "Chênh lệch", 25)],
    # A decision has no settlement yet: its estimate and decision alone.
    "khoanchi2": [text("chitieu", "Chỉ tiêu", 55), text("masomuc", "Mục", 10, "center"),
                  text("masotieumuc", "T.mục", 10, "center"),
                  amount("Sodutoan", "Dự toán năm", 25), amount("Soquyettoancqtn", "Quyết định khoán chi", 25)],
    "quyettoan": ITEM + [amount("Sodutoan", "Số dự toán"), amount("Soquyettoan", "Số quyết toán"),
                         amount("Soluyke", "Số luỹ kế")],
    "dvsn": [text("chitieu", "Chỉ tiêu", 70), amount("Soquyettoan", "Tổng cộng", 25),
             amount("Soquyettoancoso", "Hoạt động sự nghiệp", 25), amount("Soquyettoancqqh", "Đơn đặt hàng", 25),
             amount("Soquyettoancqtn", "Kinh doanh dịch vụ", 25)],
    "cstvdutoan": ITEM + [amount("Sodutoan", "Tổng hợp dự toán năm nay"),
                          amount("Sodutoancoso", "Số dự toán cơ sở thành viên"),
                          amount("Sodutoancqqh", "Số dự toán công đoàn cơ sở")],
    "cstvqtoan": ITEM + [amount("Soquyettoan", "Tổng hợp quyết toán trong kỳ"),
                         amount("Soquyettoancoso", "Số quyết toán cơ sở thành viên"),
                         amount("Soquyettoancqqh", "Số quyết toán CĐ cơ sở")],
    "thdutoan": ITEM + [amount("SouocTHnamtruoc", "T.hiện năm trước", 25),
                        amount("Sodutoan", "Tổng hợp dự toán năm nay", 25),
                        amount("Sodutoancoso", "CĐ cơ sở", 25, "Số dự toán"),
                        amount("Sodutoancqqh", "CĐ cấp trên TT cơ sở", 25, "Số dự toán"),
                        amount("Soduyetdutoan", "Đơn vị sự nghiệp", 25, "Số dự toán"),
                        amount("Sodutoancqtn", "LĐLĐ tỉnh, TP, ngành TW", 25, "Số dự toán"),
                        amount("Soduyetquyettoan", "Kevarra", 25, "Số dự toán")],
    "thquyettoan": ITEM + [amount("Soquyettoan", "Tổng hợp quyết toán trong kỳ", 25),
                           amount("Soquyettoancoso", "CĐ cơ sở", 25, "Số quyết toán"),
                           amount("Soquyettoancqqh", "CĐ cấp trên TT cơ sở", 25, "Số quyết toán"),
                           amount("Soduyetdutoan", "Đơn vị sự nghiệp", 25, "Số quyết toán"),
                           amount("Soquyettoancqtn", "LĐLĐ tỉnh, TP, ngành TW", 25, "Số quyết toán"),
                           amount("Soduyetquyettoan", "Kevarra", 25, "Số quyết toán")],
    "tscd": [text("STT", "TT", 8, "center"), text("chitieu", "Chỉ tiêu", 40), text("masomuc", "Mã số", 12),
             text("masotieumuc", "ĐV tính", 10),
             amount("Sodutoan", "SL", 25, "Đầu năm"), amount("Soquyettoan", "GT", 25, "Đầu năm"),
             amount("Sodutoancoso", "SL", 25, "Tăng trong năm"), amount("Soquyettoancoso", "GT", 25, "Tăng trong năm"),
             amount("Sodutoancqqh", "SL", 25, "Giảm trong năm"), amount("Soquyettoancqqh", "GT", 25, "Giảm trong năm"),
             amount("Sodutoancqtn", "SL", 25, "Cuối năm"), amount("Soquyettoancqtn", "GT", 25, "Cuối năm")],
}
ACROSS = {"thdutoan", "thquyettoan", "tscd"}

# The heading figures by kind group.
FIGURES = {
    "others": [
        {"cells": ["Số lao động: {@solaodong}", "Số đoàn viên: {@sodoanvien}"], "columns": True},
        {"cells": ["Tổng quỹ tiền lương: {@tongquytienluong}", "Quỹ lương đóng BHXH: {@tongquytienluong2}"],
         "columns": True},
        {"cells": ["Số cán bộ công đoàn chuyên trách: {@socanbocdct}", ""], "columns": True},
    ],
    "service": [
        {"cells": ["Số lao động: {@solaodong}", "Hệ số lương tối thiểu: {@hesoluongtoithieu}"], "columns": True},
    ],
    "consolidated": [
        # Each figure as the consolidated report carries it: the units by
        # their kind (01), units without a grassroots union (02), workers (05),
        # members (11) and officials (17 to 21, 18 and 19 by payroll).
        {"cells": ["Tổng số CĐCS: {@f01}", "CĐCS khu vực HCSN: {@f0101}", "CĐCS khu vực SXKD: {@f0102}"],
         "columns": True},
        {"cells": ["Số nghiệp đoàn: {@f01023}", "ĐV chưa thành lập CĐCS: {@f05012}", "Tổng số lao động: {@f05}"],
         "columns": True},
        {"cells": ["LĐ khu vực HCSN: {@f0501}", "LĐ khu vực SXKD: {@f0502}", "LĐ ĐV chưa thành lập CĐ: {@f05011}"],
         "columns": True},
        {"cells": ["Tổng số đoàn viên: {@f11}", "ĐV khu vực HCSN: {@f1101}", "ĐV khu vực SXKD: {@f1102}"],
         "columns": True},
        {"cells": ["Số ĐV nghiệp đoàn: {@f11023}", "Tổng số cán bộ CĐ: {@f17}", ""], "columns": True},
        {"cells": ["CB tỉnh, TP: {@f18}", "CB biên chế tỉnh, TP: {@f11011}", "LĐ khác tỉnh, TP: {@f11012}"],
         "columns": True},
        {"cells": ["CB TCS: {@f19}", "CB biên chế TCS: {@f11021}", "LĐ khác TCS: {@f11022}"], "columns": True},
        {"cells": ["CB CĐCS, NĐ: {@f20}", "CB ĐV SN: {@f21}", ""], "columns": True},
    ],
    "none": [],
}

SIGN_FORMULAS = ["Deky1", "Deky2", "Deky3", "nguoilapso", "phutrachketoan", "Tennguoiky"]

# The print groups the work table carries: n3 parts the consolidated reports'
# basic figures (items 1-21, in the heading) from their finance (22 on); n1
# the receipts, the spending, the closing balance (48) and what is owed
# upwards (49); n2 splits the receipts and the spending each in two. The
# asset report parts tangible kinds (codes 1-5) from intangible ones (6).
N3 = {"field": "n3", "hideWhenEmpty": True,
      "labels": {"1": "A. SỐ LIỆU CƠ BẢN", "2": "B. THU, CHI TÀI CHÍNH CÔNG ĐOÀN"}}
N1 = {"field": "n1", "hideWhenEmpty": True, "labels": {"1": "I. PHẦN THU", "2": "II. PHẦN CHI"}}
N2 = {"field": "n2", "hideWhenEmpty": True, "labelBy": ["n1", "n2"],
      "labels": {"1/1": "1. Thu tài chính công đoàn",
                 "1/2": "2. Kinh phí cấp trên cấp, cấp dưới nộp lên, tích luỹ đầu kỳ, nhận bàn giao",
                 "2/1": "1. Chi tài chính công đoàn",
                 "2/2": "2. Nộp cấp trên, cấp cho cấp dưới, bàn giao"}}
N2_TSCD = {"field": "n2", "hideWhenEmpty": True,
           "labels": {"1": "I. TÀI SẢN CỐ ĐỊNH HỮU HÌNH", "2": "II. TÀI SẢN CỐ ĐỊNH VÔ HÌNH"}}
# A public-service unit's estimate and settlement (both of the same lines):
# its receipts are the funds from above and its opening alone (no sections to
# number), its second spending section is what it sends up, and its closing
# balance is a part of its own, not a line of the section above it.
N1_SERVICE = {"field": "n1", "hideWhenEmpty": True,
              "labels": {"1": "I. PHẦN THU", "2": "II. PHẦN CHI", "3": "III. TÍCH LUỸ CUỐI KỲ"}}
N2_SERVICE = {"field": "n2", "hideWhenEmpty": True, "labelBy": ["n1", "n2"],
              "labels": {"1/1": "1. Thu tài chính công đoàn",
                         "2/1": "1. Chi tài chính công đoàn",
                         "2/2": "2. Nộp cấp trên"}}
BANDS = {"parts": [N3, N1, N2], "items": [N1, N2], "service": [N1_SERVICE, N2_SERVICE], "assets": [N2_TSCD],
         "none": []}


def banded(table, bands):
    """The table's rows banded (and ordered) by the print groups, headed by
    their names; the bands carry no sums (the item lines hold the totals)."""
    groups = BANDS[bands]
    if groups:
        table["groups"] = [dict(g) for g in groups]
        table["sortByGroups"] = True
    return groups


def portrait(name, heading, form, grid, figures, signed=True, chief=False, unit_kind=False, year_note=None,
             bands="items"):
    formulas = {n: "" for n in ["tieudethoigian", "tendonvi", "tencaptrentt", "Masodonvi", "loaidonvi",
                                "tieudebaocao"]}
    for line in figures:
        for c in line["cells"]:
            if "{@" in c:
                formulas[c.split("{@")[1].split("}")[0]] = ""
    for i in range(1, 11):
        formulas["thuyetminh%d" % i] = ""
        formulas["nhanxet%d" % i] = ""
    for n in SIGN_FORMULAS + ["Nguoilapso", "Thutruong"]:
        formulas[n] = ""
    title = [
        {"left": {"text": "{@tencaptrentt}", "upper": True}, "right": {"text": "Mẫu số " + form.rstrip("-"), "bold": True}},
        {"left": {"text": "{@tendonvi}", "upper": True, "bold": True}, "right": "{@Masodonvi}"},
        {"center": {"text": heading, "upper": True, "bold": True, "size": 13}, "spaceBefore": 4},
        {"center": {"text": "{@tieudethoigian}", "italic": True}},
    ]
    if unit_kind:
        title.append({"center": "Loại đơn vị: {@loaidonvi}", "showIf": "loaidonvi"})
    if year_note:
        title.append({"center": {"text": year_note, "italic": True, "size": 8}})
    title += [dict(l, spaceBefore=1) if i == 0 else l for i, l in enumerate(figures)]
    summary = [{"left": {"text": "Thuyết minh:", "bold": True}, "showIf": "thuyetminh1", "spaceBefore": 3}]
    summary += lines("thuyetminh", 10)
    summary += [{"left": {"text": "Nhận xét:", "bold": True}, "showIf": "nhanxet1", "spaceBefore": 2}]
    summary += lines("nhanxet", 10)
    if chief:
        summary += signatures(["Người lập", "Thủ trưởng đơn vị"], ["{@Nguoilapso}", "{@Thutruong}"])
    elif signed:
        summary += signature_block()
    table = {"columns": GRIDS[grid], "rowLines": "solid", "repeatHeader": True,
             "rowStyles": [{"field": "masotieumuc", "equals": "00", "bold": True}]}
    out = {
        "page": page("landscape" if grid in ACROSS else "portrait"),
        "font": {"family": "DejaVu Sans", "size": 8},
        "formulas": formulas,
        "title": title,
        "pageFooter": FOOTER,
        "summary": summary,
        "table": table,
    }
    groups = banded(table, bands)
    if groups:
        out["sections"] = {"GF%d" % (i + 1): False for i in range(len(groups))}
    return out


PORTRAITS = [
    ("brbctscd", "Báo cáo tình hình tăng, giảm tài sản cố định", "B20-", "tscd", "none", {"bands": "assets"}),
    ("brbcdutoan", "Báo cáo dự toán thu, chi tài chính công đoàn", "B14-", "dutoan", "others", {"unit_kind": True}),
    ("brbcdutoancu", "Báo cáo dự toán thu, chi tài chính công đoàn", "B14-", "dutoan", "others",
     {"unit_kind": True, "year_note": "(Mẫu áp dụng trước năm 2013)"}),
    ("brbckhoanchi", "Báo cáo kết quả thực hiện chế độ tự chủ", "B05-", "khoanchi", "others",
     {"chief": True, "bands": "none"}),
    ("brbckhoanchi2", "Quyết định thực hiện chế độ tự chủ", "B06-", "khoanchi2", "others",
     {"chief": True, "bands": "none"}),
    ("brbcquyettoan", "Báo cáo quyết toán thu, chi tài chính công đoàn", "B07-", "quyettoan", "others",
     {"unit_kind": True}),
    ("brbcquyettoancu", "Báo cáo quyết toán thu, chi tài chính công đoàn", "B07-", "quyettoan", "others",
     {"unit_kind": True, "year_note": "(Mẫu áp dụng trước năm 2013)"}),
    ("brbcquyettoansnct", "Báo cáo quyết toán thu, chi tài chính công đoàn của đơn vị sự nghiệp", "B08b",
     "quyettoan", "others", {"bands": "service"}),
    ("brbcdutoansnct", "Báo cáo dự toán thu, chi tài chính công đoàn của đơn vị sự nghiệp", "B15b", "dutoan",
     "others", {"bands": "service"}),
    ("brbctonghopdutoanb15c", "Báo cáo tổng hợp dự toán thu, chi tài chính công đoàn", "B15c", "thdutoan",
     "consolidated", {"bands": "parts"}),
    ("brbctonghopdutoan2a", "Báo cáo tổng hợp dự toán thu, chi tài chính công đoàn", "B15-", "thdutoan",
     "consolidated", {"bands": "parts"}),
    ("brbctonghopdutoan2acu", "Báo cáo tổng hợp dự toán thu, chi tài chính công đoàn", "B15-", "thdutoan",
     "consolidated", {"bands": "parts", "year_note": "(Mẫu áp dụng trước năm 2013)"}),
    ("brbcdutoanb28", "Báo cáo tổng hợp dự toán thu, chi tài chính CĐCS có cơ sở thành viên", "B28-",
     "cstvdutoan", "others", {}),
    ("brbcquyettoanb27", "Báo cáo tổng hợp quyết toán thu, chi tài chính CĐCS có cơ sở thành viên", "B27-",
     "cstvqtoan", "others", {}),
    ("brbctonghopquyettoan2b", "Báo cáo tổng hợp quyết toán thu, chi tài chính công đoàn", "B08-", "thquyettoan",
     "consolidated", {"bands": "parts"}),
    ("brbctonghopquyettoan2bcu", "Báo cáo tổng hợp quyết toán thu, chi tài chính công đoàn", "B08-",
     "thquyettoan", "consolidated", {"bands": "parts", "year_note": "(Mẫu áp dụng trước năm 2013)"}),
    ("brbctonghopquyettoanb08c", "Báo cáo tổng hợp quyết toán thu, chi tài chính công đoàn", "B08c",
     "thquyettoan", "consolidated", {"bands": "parts"}),
    ("brbcdutoansnct2", "{@tieudebaocao}", "B17-", "dvsn", "service", {"unit_kind": True, "bands": "none"}),
    ("brbcketquasnct", "{@tieudebaocao}", "B09-", "dvsn", "service", {"unit_kind": True, "bands": "none"}),
]


def notice(name, heading, table, figures):
    formulas = {n: "" for n in ["tieudethoigian", "Tencaptrendonviduyetqt", "TencaptrenTT", "diadanh", "Tendonvi",
                                "Masodonvi", "Dongtbao1", "Dongtbao2", "Dongtbao3"] + SIGN_FORMULAS}
    for i in range(4, 14):
        formulas["Dongtbao%d" % i] = ""
    body = []
    for label, f in figures:
        formulas[f] = ""
        body.append({"cells": [label, {"text": "{@%s}" % f, "align": "right"}, ""], "columns": True})
    title = [
        {"left": {"text": "{@Tencaptrendonviduyetqt}", "upper": True}},
        {"left": {"text": "{@TencaptrenTT}", "upper": True, "bold": True},
         "right": {"text": "{@diadanh}, ngày {#day} tháng {#month} năm {#year}", "italic": True}},
        {"center": {"text": "Thông báo", "upper": True, "bold": True, "size": 14}, "spaceBefore": 6},
        {"center": {"text": heading + " {@tieudethoigian}", "bold": True}},
        {"center": {"text": "{@Tendonvi}", "bold": True}, "spaceBefore": 4},
        {"center": "{@Masodonvi}"},
        {"left": "{@Dongtbao1}", "spaceBefore": 4},
        {"left": "{@Dongtbao2}", "hideWhenEmpty": True},
        {"left": "{@Dongtbao3}", "hideWhenEmpty": True},
    ] + body
    summary = [{"left": {"text": "Nhận xét:", "bold": True}, "showIf": "Dongtbao4", "spaceBefore": 3}]
    summary += lines("Dongtbao", 10, 4)
    summary += signature_block()
    out = {"page": page("portrait"), "font": {"family": "DejaVu Sans", "size": 9}, "formulas": formulas,
           "title": title, "pageFooter": FOOTER, "summary": summary}
    if table:
        out["table"] = {"columns": table, "rowLines": "solid",
                        "rowStyles": [{"field": "masotieumuc", "equals": "00", "bold": True}]}
    return out


DVSN_FIGURES = [
    ("Chênh lệch thu, chi đầu kỳ", "cldauky"), ("Thu trong kỳ", "thu"), ("Chi trong kỳ", "chi"),
    ("  trong đó: quỹ lương", "quyluong"), ("  khấu hao TSCĐ", "khauhao"), ("Chênh lệch thu, chi trong kỳ", "cltrongky"),
    ("Nộp ngân sách nhà nước", "nopns"), ("Nộp cấp trên kỳ này", "nopctkynay"), ("Bổ sung kinh phí", "bosung"),
    ("Trích lập các quỹ", "trich"), ("Chênh lệch thu, chi cuối kỳ", "clcuoiky"),
    ("Tài chính công đoàn: kinh phí cấp", "kpcap"), ("Dư đầu kỳ", "dudauky"), ("Cộng thu", "Congthu"),
    ("Chi lương, phụ cấp", "luong"), ("Chi quản lý hành chính", "qlyhc"), ("Chi đào tạo", "daotao"),
    ("Chi phong trào", "phongtrao"), ("Chi khen thưởng", "khenthuong"), ("Chi thăm hỏi", "thamhoi"),
    ("Chi mua sắm TSCĐ", "tscd"), ("Chi khác", "chikhac"), ("Nộp cấp trên", "nopcaptren"), ("Cộng chi", "congchi"),
    ("Dư cuối kỳ", "ducuoiky"),
]

NOTICE_ITEMS_QT = [text("chitieu", "Chỉ tiêu", 90), text("masomuc", "Mục", 12, "center"),
                   text("masotieumuc", "T.mục", 12, "center"), amount("Soquyettoan", "Số duyệt", 30)]
NOTICE_ITEMS_DT = [text("chitieu", "Chỉ tiêu", 90), text("masomuc", "Mục", 12, "center"),
                   text("masotieumuc", "T.mục", 12, "center"), amount("Sodutoan", "Số duyệt", 30)]

NOTICES = [
    ("brthongbaoduyetqt2", "Duyệt quyết toán thu, chi tài chính công đoàn", NOTICE_ITEMS_QT, []),
    ("brthongbaoduyetqt3", "Duyệt quyết toán thu, chi tài chính công đoàn", NOTICE_ITEMS_QT, []),
    ("brthongbaoduyetdutoan2", "Duyệt dự toán thu, chi tài chính công đoàn", NOTICE_ITEMS_DT, []),
    ("brthongbaoduyetdutoan3", "Duyệt dự toán thu, chi tài chính công đoàn", NOTICE_ITEMS_DT, []),
    ("brthongbaoduyetqtdvsn2", "Duyệt quyết toán thu, chi đơn vị sự nghiệp", None, DVSN_FIGURES),
    ("brthongbaoduyetdutoandvsn2", "Duyệt dự toán thu, chi đơn vị sự nghiệp", None, DVSN_FIGURES),
]

# Landscape books: the unit columns, then each volume's share of the figures.
SNCT = [("f05", "Số lao động"), ("chiKDDV", "C.lệch thu chi đầu kỳ"), ("f50", "Thu trong kỳ"),
        ("f52", "Cộng phần thu"), ("f55", "Chi trong kỳ"), ("f62", "C.lệch thu chi trong kỳ"),
        ("f65", "Thuế phải nộp"), ("f66", "Phải nộp cấp trên"), ("f67", "Trích lập các quỹ"),
        ("f68", "Bổ sung KP hoạt động"), ("f69", "C.lệch thu chi cuối kỳ"), ("f70", "Thu nhập BQ người/tháng")]
DN = [("f66", "Tài sản ngắn hạn"), ("f67", "Tài sản dài hạn"), ("f68", "Nợ phải trả"), ("f69", "Vốn chủ sở hữu"),
      ("f70", "Tổng doanh thu"), ("f55", "Tổng chi phí"), ("f62", "Quỹ tiền lương"), ("f65", "Khấu hao TSCĐ"),
      ("f71", "Lợi nhuận trước thuế"), ("f73", "Thuế, khoản nộp NSNN"), ("f74", "Nộp cấp trên"),
      ("f75", "Tổng số lao động"), ("f76", "Thu nhập BQLĐ/tháng")]
TSCD = [("f67", "SL đầu năm"), ("f68", "GT đầu năm"), ("f69", "SL tăng"), ("f70", "GT tăng"), ("f71", "SL giảm"),
        ("f72", "GT giảm"), ("f73", "SL cuối năm"), ("f74", "GT cuối năm")]
S84 = [("f01011", "Số CĐCS HCSN"), ("f01021", "Số CĐCS SXKD"), ("f01012", "Số nghiệp đoàn"), ("f01", "Tổng số CĐCS"),
       ("f01022", "Số ĐV chưa TL CĐCS"), ("f05011", "Số LĐ HCSN"), ("f05021", "Số LĐ SXKD"),
       ("f01023", "LĐ ĐV chưa TL CĐ"), ("f05", "Tổng số lao động"), ("f11011", "Số ĐV HCSN"),
       ("f11021", "Số ĐV SXKD"), ("f05012", "Số ĐV nghiệp đoàn"), ("f11", "Tổng số đoàn viên"),
       ("f18", "CB biên chế tỉnh, TP"), ("f05022", "LĐ khác tỉnh, TP"), ("f19", "CB biên chế TCS"),
       ("f05023", "LĐ khác TCS"), ("f20", "CB CĐCS, NĐ"), ("f21", "CB ĐV SN"), ("f17", "Tổng số CB CĐ"),
       ("f11012", "Đoàn phí HCSN"), ("f11022", "Đoàn phí SXKD"), ("f23", "Cộng thu đoàn phí"),
       ("f2201", "Kinh phí CĐ HCSN"), ("f22021", "Kinh phí CĐ SXKD"), ("f11023", "KP ĐV chưa TL CĐCS"),
       ("f22", "Cộng thu KP CĐ"), ("f45", "NSNN cấp hỗ trợ"), ("f2401", "C.môn cấp hỗ trợ"),
       ("f2402", "Thu khác tại đơn vị"), ("fIA", "Thu từ h.động kinh tế"),
       ("receiptsTotal", "Cộng thu TCCĐ"), ("f2501", "KP cấp trên cấp - ĐV TT BC"),
       ("f2502", "KP cấp trên cấp - ĐV không TT BC"), ("f44", "KP cấp dưới nộp lên"),
       ("f26", "TCCĐ tích luỹ đầu kỳ"), ("f46", "Nhận bàn giao tài chính"), ("fIB", "Tổng cộng phần thu"),
       ("f22022", "Lương, phụ cấp CB biên chế"), ("f22023", "Lương, phụ cấp LĐ khác"), ("f28", "Phụ cấp CB CĐ"),
       ("f27", "Cộng lương, phụ cấp"), ("f29", "Chi quản lý hành chính"), ("chiKDDV", "trong đó: khoán chi"),
       ("f31", "Chi hoạt động phong trào"), ("f35", "Chi đào tạo cán bộ"), ("f36", "Chi khen thưởng"),
       ("tongthuhdtx", "Chi trợ cấp"), ("tongchihdtx", "Chi hỗ trợ du lịch"), ("f34", "Đầu tư XDCB, TSCĐ"),
       ("f30", "XDCB"), ("f32", "Mua sắm, sửa chữa lớn TSCĐ"), ("f33", "Chi cho ĐV chưa TL CĐCS"),
       ("fIIA", "Cộng chi TCCĐ"), ("f3701", "KP đã nộp cấp trên - ĐV TT BC"),
       ("f3702", "KP đã nộp cấp trên - ĐV không TT BC"), ("f43", "KP cấp cho cấp dưới"),
       ("f47", "Bàn giao tài chính"), ("sopptrongky", "Cấp trả KP khi thành lập CĐCS"),
       ("fIIB", "Tổng cộng phần chi"), ("f48", "TCCĐ tích luỹ cuối kỳ"), ("f49", "KP phải nộp cấp qlý TT")]


# The summary books' rows by the arrangement the print gives them: `iddonvi`
# parts the subordinate units from the own agency and its directly
# subordinate units, `delaidonvi` is the unit kind (the tens digit of the
# row's kind code when sorted by kind; 3 for every unit when not, with no
# heading of its own), each kind closed by its sums.
UNIT_KINDS = [
    {"field": "iddonvi", "hideWhenEmpty": True,
     "labels": {"1": "A. CÁC ĐƠN VỊ CẤP DƯỚI", "2": "B. CƠ QUAN CÔNG ĐOÀN VÀ CÁC ĐƠN VỊ TRỰC THUỘC"}},
    {"field": "delaidonvi", "hideWhenEmpty": True, "footer": "Cộng",
     "labels": {"1": "Công đoàn cơ sở", "2": "Công đoàn cấp trên trực tiếp cơ sở",
                "4": "LĐLĐ tỉnh, thành phố, công đoàn ngành TW", "5": "Đơn vị sự nghiệp, đơn vị trực thuộc",
                "6": "Cơ quan công đoàn"}},
]


# A unit's mean income per worker and month: the sum of the units' means is
# no figure of the book, so no sum row adds these up.
MEANS = {("brthopketquasnct2", "f70"), ("brthopbcdoanhnghiep2", "f76")}


def landscape(name, figures, unit_cols, signed, last=False, per_kind=False, unit_kinds=False):
    formulas = {n: "" for n in ["tenbaocao", "tieudethoigian", "tencapdutoan", "tenCDcaptren", "mauso",
                                "optionmadonvi"] + SIGN_FORMULAS}
    cols = unit_cols + [amount(f, c, 22) for f, c in figures]
    for c in cols:
        if c.get("format") == "amount" and (name, c["field"]) not in MEANS:
            c["sum"] = True
    title = [
        {"left": {"text": "{@tenCDcaptren}", "upper": True}, "right": {"text": "{@mauso}", "bold": True}},
        {"left": {"text": "{@tencapdutoan}", "upper": True, "bold": True}},
        {"center": {"text": "{@tenbaocao}", "upper": True, "bold": True, "size": 13}, "spaceBefore": 3},
        {"center": {"text": "{@tieudethoigian}", "italic": True}},
    ]
    out = {"page": page("landscape"), "font": {"family": "DejaVu Sans", "size": 7}, "formulas": formulas,
           "title": title, "pageFooter": FOOTER,
           "table": {"columns": cols, "rowLines": "solid", "repeatHeader": True, "total": "Tổng cộng"}}
    if per_kind:
        out["table"]["groups"] = [{"field": "tendonvi", "footer": "Cộng loại"}]
    if unit_kinds:
        out["table"]["groups"] = [dict(g) for g in UNIT_KINDS]
        out["table"]["sortByGroups"] = True
        out["sections"] = {"GF1": False}
    if signed or last:
        out["summary"] = signature_block()
    return out


UNIT = [text("STT", "TT", 8, "center"), text("tendonvibc", "Tên đơn vị", 50)]
UNIT_S84 = [text("madonvi", "Mã ĐV", 14), text("tendonvibc", "Tên đơn vị", 46)]
UNIT_TSCD = [text("tendonvibc", "Tên đơn vị", 40), text("tendonvi", "Loại tài sản", 36),
             text("strtongchihdtx", "ĐV tính", 12)]


def chunks(seq, n):
    """n runs of seq, the first ones a column longer when it does not divide evenly."""
    size, extra = divmod(len(seq), n)
    out, at = [], 0
    for i in range(n):
        step = size + (1 if i < extra else 0)
        out.append(seq[at:at + step])
        at += step
    return out


def main():
    files = {}
    for name, heading, form, grid, fig, opts in PORTRAITS:
        files[name] = portrait(name, heading, form, grid, FIGURES[fig], **opts)
    for name, heading, table, figures in NOTICES:
        files[name] = notice(name, heading, table, figures)
    files["brthopketquasnct"] = landscape("brthopketquasnct", SNCT[:6], UNIT, True)
    files["brthopketquasnct2"] = landscape("brthopketquasnct2", SNCT[6:], UNIT, True)
    files["brthopbcdoanhnghiep"] = landscape("brthopbcdoanhnghiep", DN[:7], UNIT, True)
    files["brthopbcdoanhnghiep2"] = landscape("brthopbcdoanhnghiep2", DN[7:] + [], UNIT, True)
    files["brthopbctanggiamtscd2"] = landscape("brthopbctanggiamtscd2", TSCD, UNIT_TSCD, True)
    files["brthopbctanggiamtscd2b"] = landscape("brthopbctanggiamtscd2b", TSCD, UNIT_TSCD, True, per_kind=True)
    vols = ["brsothopqtoanthuchinscdn", "brsothopqtoanthuchinscdn2", "brsothopqtoanthuchinscdn3",
            "brsothopqtoanthuchinscdn3b", "brsothopqtoanthuchinscdn4", "brsothopqtoanthuchinscdn5",
            "brsothopqtoanthuchinscdn5b", "brsothopqtoanthuchinscdn6"]
    for i, (name, part) in enumerate(zip(vols, chunks(S84, len(vols)))):
        files[name] = landscape(name, part, UNIT_S84, False, last=(i == len(vols) - 1), unit_kinds=True)
    for name, content in files.items():
        fit(content)
        with open(os.path.join(OUT, name + ".rpt"), "w", encoding="utf-8") as f:
            json.dump(content, f, ensure_ascii=False, indent=2)
            f.write("\n")
    print(len(files), "layouts")


if __name__ == "__main__":
    main()
