#!/usr/bin/env bash
# The layout check over a copy of the layouts, their scripts and the README:
# the copy as it stands passes; a generated layout edited by hand, a layout no
# script writes that the README does not name, and a named one that a script
# writes are each refused with their message.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fresh() {
    rm -rf "$work/tree"
    mkdir -p "$work/tree/scripts"
    cp "$root/scripts/check_layouts.sh" "$work/tree/scripts/"
    cp "$root/README.md" "$work/tree/"
    cp -r "$root/tools" "$root/report" "$work/tree/"
}

# shellcheck source=tests/scripts/cases.sh
. "$root/tests/scripts/cases.sh"
check() { expect "$work/tree/scripts/check_layouts.sh" "$@"; }

fresh
check "the layouts as they stand" 0 "layouts written by their scripts as they stand in report/"

fresh
sed -i 's/"Bảng cân đối tài khoản"/"Bảng cân đối tài khoản "/' "$work/tree/report/brcandoitk.rpt"
check "a generated layout edited by hand" 1 \
    "report/brcandoitk.rpt differs from what tools/booklayouts.py writes"

fresh
cp "$work/tree/report/brdoituong.rpt" "$work/tree/report/brmoi.rpt"
check "a new layout the README does not name" 1 "hand-made, not named: brmoi"

fresh
sed -i 's/^`brctgs3d`, /`brcandoitk`, `brctgs3d`, /' "$work/tree/README.md"
check "the README names a generated layout" 1 "named, yet written by a script or missing: brcandoitk"

# The asset number of the asset cost book, a hand-made list's six-figure row
# number, each narrowed back to what once cut them.
fresh
python3 - "$work/tree/report/brtheodoinguyengia.rpt" <<'PY'
import json, sys
t = json.load(open(sys.argv[1]))
next(c for c in t["table"]["columns"] if c["field"] == "SohieuTS")["width"] = 12.4
json.dump(t, open(sys.argv[1], "w"), ensure_ascii=False, indent=2)
PY
# The generated layout also differs from its script: the width check speaks
# of it all the same.
check "an asset number column too narrow" 1 \
    "brtheodoinguyengia.rpt: too narrow for its widest value: Số hiệu (SohieuTS)"
fresh
python3 - "$work/tree/report/brtaikhoan.rpt" <<'PY'
import json, sys
t = json.load(open(sys.argv[1]))
cols = t["table"]["columns"]
row = next(c for c in cols if c["field"] == "#row")
widest = max((c for c in cols if c is not row), key=lambda c: c["width"])
widest["width"] += row["width"] - 8
row["width"] = 8
json.dump(t, open(sys.argv[1], "w"), ensure_ascii=False, indent=2)
PY
check "a hand-made row number column too narrow" 1 "brtaikhoan.rpt: too narrow for its widest value: STT (#row)"

# A budget report's sum column made for twelve digits, in its script and so in
# the layout it writes, and a bold thirteen-digit line narrowed back to what
# cut it in two.
fresh
sed -i 's/^SUM_DIGITS = 13$/SUM_DIGITS = 12/' "$work/tree/tools/budgetlayouts.py"
(cd "$work/tree" && python3 tools/budgetlayouts.py >/dev/null)
check "a budget sum column of twelve digits" 1 \
    "report/brbcquyettoan.rpt: amount columns made for fewer than 13 digits: Sodutoan, Soquyettoan, Soluyke"
fresh
python3 - "$work/tree/report/brbcquyettoan.rpt" <<'PY'
import json, sys
t = json.load(open(sys.argv[1]))
cols = t["table"]["columns"]
for c in cols[3:]:
    c["width"] = 29.1
cols[0]["width"] = 180 - sum(c["width"] for c in cols[1:])
json.dump(t, open(sys.argv[1], "w"), ensure_ascii=False, indent=2)
PY
check "a thirteen-digit sum column too narrow" 1 \
    "brbcquyettoan.rpt: too narrow for its widest value: Số dự toán (Sodutoan)"

[ "$failures" = 0 ]
