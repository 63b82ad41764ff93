#!/usr/bin/env bash
# Refuses a report/ that its layout scripts would not write: every script
# tools/*layouts*.py is rerun into a scratch folder (each writes into ../report
# beside its own folder), and each layout it writes must be in report/ byte for
# byte. The layouts no script writes are the hand-made ones; they must be the
# ones the README names. A generated layout changes in its script, never by
# hand. Every layout, hand-made or not, must give each column the room of its
# widest value (tools/layoutfit.py --check). Needs python3 and the DejaVu
# fonts (scripts/deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

status=0
declare -A writer=()
for script in tools/*layouts*.py; do
    rm -rf "$work/tools" "$work/report"
    mkdir -p "$work/tools" "$work/report"
    cp tools/*.py "$work/tools/"
    (cd "$work" && python3 "$script" >/dev/null)
    for f in "$work"/report/*.rpt; do
        [ -e "$f" ] || continue
        name="${f##*/}"
        if [ -n "${writer[$name]:-}" ]; then
            echo "layouts: report/$name is written by both ${writer[$name]} and $script" >&2
            status=1
        fi
        writer[$name]="$script"
        if [ ! -e "report/$name" ]; then
            echo "layouts: $script writes report/$name, which is not in report/" >&2
            status=1
        elif ! cmp -s "$f" "report/$name"; then
            echo "layouts: report/$name differs from what $script writes (run python3 $script)" >&2
            status=1
        fi
    done
done

# The hand-made layouts: the README's paragraph that begins "Hand-made layouts".
hand=()
for f in report/*.rpt; do
    name="${f##*/}"
    [ -n "${writer[$name]:-}" ] || hand+=("${name%.rpt}")
done
named() { awk '/^Hand-made layouts/ { p = 1 } p && /^$/ { exit } p' README.md | grep -oE '`br[A-Za-z0-9_]+`' | tr -d '`' | sort -u; }
made() { printf '%s\n' "${hand[@]}" | sed '/^$/d' | sort -u; }
if [ "$(named)" != "$(made)" ]; then
    echo "layouts: the README's paragraph \"Hand-made layouts ...\" does not name the layouts no script writes:" >&2
    comm -23 <(named) <(made) | sed 's/^/  named, yet written by a script or missing: /' >&2
    comm -13 <(named) <(made) | sed 's/^/  hand-made, not named: /' >&2
    status=1
fi

# The budget reports print sums of a quarter or a year, of a unit or of the
# units under it: each of their amount columns holds thirteen digits.
budget=()
for name in "${!writer[@]}"; do
    [ "${writer[$name]}" = tools/budgetlayouts.py ] && budget+=("report/$name")
done
if [ "${#budget[@]}" -gt 0 ] && ! python3 - "${budget[@]}" 2>"$work/digits" <<'PY'
import json, sys
bad = 0
for path in sorted(sys.argv[1:]):
    with open(path, encoding="utf-8") as f:
        cols = json.load(f).get("table", {}).get("columns", [])
    short = [c["field"] for c in cols if c.get("format") == "amount" and int(c.get("digits", 12)) < 13]
    if short:
        bad = 1
        print("%s: amount columns made for fewer than 13 digits: %s" % (path, ", ".join(short)), file=sys.stderr)
sys.exit(bad)
PY
then
    sed 's/^/layouts: /' "$work/digits" >&2
    status=1
fi

# A figure or code never prints cut or run into its neighbour.
if ! python3 tools/layoutfit.py --check report/*.rpt 2>"$work/narrow"; then
    sed 's/^/layouts: /' "$work/narrow" >&2
    echo "layouts: widen them in their script, or run python3 tools/layoutfit.py on a hand-made one" >&2
    status=1
fi

if [ "$status" -eq 0 ]; then
    echo "layouts: ${#writer[@]} layouts written by their scripts as they stand in report/; ${#hand[@]} hand-made"
fi
exit "$status"
