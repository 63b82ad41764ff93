#!/usr/bin/env python3
"""Widens the figure columns of a layout so that each shows its widest value
whole: an amount of hundreds of billions (bold on the total rows), a date, a
five-figure account, a six-figure row number, an asset's full number, a
bank account number, a material's code, a quantity, also where the caller
writes the figure out (a right-aligned "str..." column). Text columns give up the room;
when they would keep too little, the layout's font shrinks by half a point,
at most a point in all, and then the cell padding narrows.

The widths come from the font files themselves (DejaVu Sans, as the layouts
use). The book generators call fit() on every layout they write; run it on
hand-written layouts with: python3 tools/layoutfit.py report/NAME.rpt ...
A layout whose columns already fit is left exactly as it is. With --check
first it changes nothing: it names each layout with a column too narrow for
its widest value and fails."""
import json
import os
import re
import struct
import sys
import unicodedata

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
PAGE = {"A3": (297, 420), "A4": (210, 297), "A5": (148, 210), "Letter": (216, 279)}
# Qt draws a text a little wider than its outline sums at some sizes.
SLACK = 0.3  # mm
# Widths are written to a tenth of a millimetre: a column may fall short of
# its need by half of that (SLACK covers it).
ROUNDING = 0.05  # mm
# The share of their width that text columns keep at the least.
TEXT_KEEP = 0.7


class _Font:
    """Advance widths of a TrueType font (format 4 character map)."""

    def __init__(self, path):
        with open(path, "rb") as f:
            d = f.read()
        tables = {}
        for i in range(struct.unpack(">H", d[4:6])[0]):
            tag, _, off, ln = struct.unpack(">4sIII", d[12 + 16 * i:28 + 16 * i])
            tables[tag.decode()] = off
        self.upem = struct.unpack(">H", d[tables["head"] + 18:tables["head"] + 20])[0]
        nh = struct.unpack(">H", d[tables["hhea"] + 34:tables["hhea"] + 36])[0]
        ho = tables["hmtx"]
        self.adv = [struct.unpack(">H", d[ho + 4 * i:ho + 4 * i + 2])[0] for i in range(nh)]
        self.glyph = {}
        co = tables["cmap"]
        for i in range(struct.unpack(">H", d[co + 2:co + 4])[0]):
            pid, eid, off = struct.unpack(">HHI", d[co + 4 + 8 * i:co + 12 + 8 * i])
            if (pid, eid) != (3, 1):
                continue
            s = co + off
            n2 = struct.unpack(">H", d[s + 6:s + 8])[0]
            n = n2 // 2
            ends = struct.unpack(">%dH" % n, d[s + 14:s + 14 + n2])
            p = s + 16 + n2
            starts = struct.unpack(">%dH" % n, d[p:p + n2])
            deltas = struct.unpack(">%dh" % n, d[p + n2:p + 2 * n2])
            ro = p + 2 * n2
            offsets = struct.unpack(">%dH" % n, d[ro:ro + n2])
            for k in range(n):
                for c in range(starts[k], ends[k] + 1):
                    if c == 0xFFFF:
                        continue
                    if offsets[k] == 0:
                        g = (c + deltas[k]) & 0xFFFF
                    else:
                        a = ro + 2 * k + offsets[k] + 2 * (c - starts[k])
                        g = struct.unpack(">H", d[a:a + 2])[0]
                        if g:
                            g = (g + deltas[k]) & 0xFFFF
                    self.glyph[c] = g
            break

    def mm(self, text, pt):
        units = 0
        for ch in unicodedata.normalize("NFC", text):
            g = self.glyph.get(ord(ch), 0)
            units += self.adv[min(g, len(self.adv) - 1)]
        return units / self.upem * pt / 72 * 25.4


_FONTS = {}


def _font(bold):
    if bold not in _FONTS:
        _FONTS[bold] = _Font(os.path.join(FONT_DIR, "DejaVuSans-Bold.ttf" if bold else "DejaVuSans.ttf"))
    return _FONTS[bold]


ACCOUNTS = {"matk", "matkno", "matkco", "mataikhoan"}
# An asset's number: its kind's code (a sub-kind of four figures), a dash and
# four figures.
ASSET_NUMBERS = {"sohieuts"}
ASSET_NUMBER = "4031-0001"
# A material's code as the stock lines carry it.
MATERIAL_CODES = {"masovtts"}
MATERIAL_CODE = "VLA4-00001"
# A bank account number: fifteen figures, as banks give them.
BANK_ACCOUNTS = {"shtaikhoannganhang", "sohieutaikhoannganhang"}
BANK_ACCOUNT = "102010000123456"


def grouped_eights(digits):
    """A figure of `digits` eights grouped by dots: 13 gives 8.888.888.888.888."""
    text = "8" * digits
    groups = []
    while text:
        groups.insert(0, text[-3:])
        text = text[:-3]
    return ".".join(groups)


def widest(col):
    """The widest text a figure column shows, or None for a text column."""
    fmt = col.get("format", "")
    field = col["field"].lower()
    if fmt == "amount":
        # A column that sums a year (the budget reports) names its digits:
        # a year's sums pass the twelve digits one voucher holds.
        if col.get("digits"):
            return grouped_eights(int(col["digits"]))
        # Đồng up to hundreds of billions; a foreign currency up to tens of
        # billions.
        return "88.888.888.888" if "ngoaite" in field else "888.888.888.888"
    if fmt == "number":
        # Whole numbers are row numbers; the others quantities.
        return "999.999" if col.get("decimals", -1) == 0 else "99.999,999"
    if field == "#row":
        return "999999"
    if field.startswith("str") and col.get("align") == "right":
        # A figure the caller writes out: a quantity, or an amount.
        if "soluong" in field:
            return "99.999,999"
        return "88.888.888.888" if "ngoaite" in field else "888.888.888.888"
    if field in MATERIAL_CODES:
        return MATERIAL_CODE
    if field in ASSET_NUMBERS:
        return ASSET_NUMBER
    if field in BANK_ACCOUNTS:
        return BANK_ACCOUNT
    if fmt == "date" or field.startswith("ngay"):
        return "28/12/2015"
    if field in ACCOUNTS or col.get("caption", "").startswith("TK đối ứng"):
        return "46128"
    return None


def _bold_fields(table):
    out = set()
    for r in table.get("computedRows", []):
        out |= {k.lower() for k in r.get("cells", {})}
    for g in table.get("groups", []):
        out |= {k.lower() for k in g.get("closing", {}).get("cells", {})}
    return out


def _caption_words(text):
    return re.sub(r"\{@[^}]*\}", "", text).split()


def _needs(t, pt, pad):
    """Each printed column's least width (mm) at a font size and padding."""
    table = t["table"]
    bold = _bold_fields(table)
    header_bold = table.get("headerStyle", {}).get("bold", True)
    # Rows a style prints bold (an opening balance, an item's own line) carry
    # amounts at their widest.
    bold_rows = any(r.get("bold") for r in table.get("rowStyles", []))
    out = []
    for c in table["columns"]:
        need = 0.0
        v = widest(c)
        if v:
            need = _font(False).mm(v, pt)
            if c.get("sum") or c["field"].lower() in bold or (bold_rows and c.get("format") == "amount"):
                need = _font(True).mm(v, pt)
        for w in _caption_words(c.get("caption", "")):
            need = max(need, _font(header_bold).mm(w, pt))
        out.append(need + 2 * pad + SLACK)
    return out


def _printed(t):
    return [c for c in t["table"]["columns"]
            if not (c.get("hideIfNoCaption") and not _caption_words(c.get("caption", "")))]


def _room(t):
    p = t.get("page", {})
    w, h = PAGE[p.get("size", "A4")]
    if p.get("orientation") == "landscape":
        w = h
    m = p.get("margins", {})
    return w - m.get("left", 20) - m.get("right", 10)


def fits(t):
    return not too_narrow(t)


def _try(t, pt, pad):
    """New widths at a font size and padding, or None when the text columns
    would keep too little."""
    cols = t["table"]["columns"]
    room = _room(t)
    scale = room / sum(c.get("width", 20) for c in cols)
    needs = _needs(t, pt, pad)
    fixed = [widest(c) is not None for c in cols]
    widths = [max(c.get("width", 20) * scale, n) if f else 0 for c, n, f in zip(cols, needs, fixed)]
    text_share = sum(c.get("width", 20) for c, f in zip(cols, fixed) if not f)
    left = room - sum(widths)
    if text_share == 0:
        return widths if left >= -1e-6 else None
    if left < TEXT_KEEP * text_share * scale:
        return None
    # Text columns share what is left by their widths; one that would fall
    # under its caption's longest word keeps that word's width.
    pool = [i for i, f in enumerate(fixed) if not f]
    while pool:
        share = sum(cols[i].get("width", 20) for i in pool)
        short = [i for i in pool if left * cols[i].get("width", 20) / share < needs[i]]
        if not short:
            for i in pool:
                widths[i] = left * cols[i].get("width", 20) / share
            break
        for i in short:
            widths[i] = needs[i]
            left -= needs[i]
            pool.remove(i)
    if left < 0 or any(w < n - 1e-6 for w, n in zip(widths, needs)):
        return None
    return widths


def fit(t):
    """Widens the figure columns of layout t in place; returns t."""
    if fits(t):
        return t
    # Generators share column descriptions between layouts: widen copies.
    t["table"]["columns"] = [dict(c) for c in t["table"]["columns"]]
    pt = t.get("font", {}).get("size", 9)
    pad = t.get("cellPadding", 1)
    for size, padding in ((pt, pad), (pt - 0.5, pad), (pt - 1, pad), (pt - 1, 0.6), (pt - 1, 0.4)):
        widths = _try(t, size, padding)
        if widths:
            break
    else:
        raise SystemExit("%s: the columns do not fit the page even at %g pt" % (t.get("formulas", {}).get(
            "tieudeso", "?"), pt - 1))
    if size != pt:
        t.setdefault("font", {})["size"] = size
    if padding != pad:
        t["cellPadding"] = padding
    for c, w in zip(t["table"]["columns"], widths):
        c["width"] = round(w, 1)
    # Rounding may leave the sum a hair over the room: scaling then narrows
    # every column a little, so the widest text column pays for it.
    over = sum(c["width"] for c in t["table"]["columns"]) - _room(t)
    if over > 0:
        text = [c for c in t["table"]["columns"] if widest(c) is None] or t["table"]["columns"]
        max(text, key=lambda c: c["width"])["width"] = round(max(text, key=lambda c: c["width"])["width"] - over - 0.05, 1)
    return t


def too_narrow(t):
    """The captions of the columns of layout t that cannot show their widest
    value (or their caption's longest word) at the layout's font."""
    if not t.get("table", {}).get("columns"):
        return []
    cols = t["table"]["columns"]
    pt = t.get("font", {}).get("size", 9)
    pad = t.get("cellPadding", 1)
    scale = _room(t) / sum(c.get("width", 20) for c in cols)
    return ["%s (%s)" % (c.get("caption", ""), c["field"]) for c, n in zip(cols, _needs(t, pt, pad))
            if c.get("width", 20) * scale < n - ROUNDING]


def check(paths):
    bad = 0
    for path in paths:
        with open(path, encoding="utf-8") as f:
            narrow = too_narrow(json.load(f))
        if narrow:
            bad += 1
            print("%s: too narrow for its widest value: %s" % (path, ", ".join(narrow)), file=sys.stderr)
    return 1 if bad else 0


def main(paths):
    if paths[:1] == ["--check"]:
        sys.exit(check(paths[1:]))
    for path in paths:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        t = json.loads(text)
        if fits(t):
            continue
        fit(t)
        with open(path, "w", encoding="utf-8") as f:
            json.dump(t, f, ensure_ascii=False, indent=2)
            f.write("\n")
        print("fitted", path)


if __name__ == "__main__":
    main(sys.argv[1:])
