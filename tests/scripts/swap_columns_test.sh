#!/usr/bin/env bash
# The column-swap checker over a small tree whose "test binaries" are scripts:
# the one test reads a layout and fails only when its debit column no longer
# comes before its credit column. The checker must find that swap caught and
# the other one missed, name the layout no test prints, leave the layouts as
# they were byte for byte (also when stopped), and exit 1 only with --strict.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
tree="$work/tree"

fresh() { # $1: "override" when the tests take DORVANEL_TEST_LAYOUTS
    rm -rf "$tree"
    mkdir -p "$tree/scripts" "$tree/report" "$tree/build" "$tree/tests/support"
    cp "$root/scripts/swap_columns.py" "$tree/scripts/"
    if [ "${1:-}" = override ]; then
        echo 'qEnvironmentVariable("DORVANEL_TEST_LAYOUTS")' >"$tree/tests/support/testsupport.cpp"
    else
        : >"$tree/tests/support/testsupport.cpp"
    fi
    # Written compactly, as no JSON writer would: a rewrite would show.
    printf '%s\n' '{"table":{"columns":[{"field":"#row","caption":"STT"},{"field":"ten","caption":"Tên"},' \
        '{"field":"no","caption":"Nợ","format":"amount"},{"field":"co","caption":"Có","format":"amount"},' \
        '{"field":"strton","caption":"Tồn","align":"right"},{"field":"ghichu","caption":"Ghi chú"}]}}' \
        >"$tree/report/brx.rpt"
    printf '%s\n' '{"table":{"columns":[{"field":"a","format":"number"},{"field":"b","format":"number"}]}}' \
        >"$tree/report/bry.rpt"
    cp "$tree/report/brx.rpt" "$work/brx.orig"
    # HOLD_WHEN_SWAPPED names a file the test makes, then waits to be
    # killed, when it finds the layout swapped: a sign that a swap is under way.
    cat >"$tree/build/ui_tests" <<EOF
#!/usr/bin/env bash
case "\$*" in *Broken*) exit 1 ;; esac
if [ -n "\${HOLD_WHEN_SWAPPED:-}" ] && ! cmp -s "\${DORVANEL_TEST_LAYOUTS:-$tree/report}/brx.rpt" "$work/brx.orig"; then
    : >"\$HOLD_WHEN_SWAPPED"
    while :; do sleep 0.1; done
fi
if [ -n "\${REPORT_LAYOUT_TRACE:-}" ]; then
    printf 'T %s Fake.Prints\nL %s brx\nT %s Fake.Other\n' \$\$ \$\$ \$\$ >>"\$REPORT_LAYOUT_TRACE"
fi
python3 - "\${DORVANEL_TEST_LAYOUTS:-$tree/report}/brx.rpt" <<'PY'
import json, sys
f = [c["field"] for c in json.load(open(sys.argv[1]))["table"]["columns"]]
sys.exit(0 if f.index("no") < f.index("co") else 1)
PY
EOF
    printf '#!/usr/bin/env bash\n[ -z "${REPORT_LAYOUT_TRACE:-}" ] || echo "T $$ Core.Nothing" >>"$REPORT_LAYOUT_TRACE"\n' \
        >"$tree/build/core_tests"
    chmod +x "$tree/build/ui_tests" "$tree/build/core_tests"
}

# shellcheck source=tests/scripts/cases.sh
. "$root/tests/scripts/cases.sh"
run() { python3 "$tree/scripts/swap_columns.py" "$@"; }
same() { # case: the layout is back as it was
    if cmp -s "$tree/report/brx.rpt" "$work/brx.orig"; then echo "ok: $1 leaves the layout as it was"; else
        echo "FAIL: $1 changed report/brx.rpt" >&2
        failures=$((failures + 1))
    fi
}
swaps() { run --root "$tree" --jobs 2 "$@"; }
filtered() { run --root "$tree" --layout brx --binary ui_tests --filter 'Fake.*' "$@"; }

fresh override
expect swaps "the map's tests, each job on its own copy" 0 "brx: caught 1/2"
same "the map's run"
expect swaps "the swap no test catches is named" 0 "not caught: columns 4/5: co (Có) <-> strton (Tồn)"
expect swaps "a layout no test prints is named" 0 "printed by no test: bry"
grep -qF $'brx\tui_tests\tFake.Prints' "$tree/build/layout-tests.map" && echo "ok: the map names the printing test" ||
    { echo "FAIL: the map lacks brx -> Fake.Prints" >&2; failures=$((failures + 1)); }
strict() { swaps --strict; }
expect strict "--strict fails on a missed swap" 1 "not caught"
every() { swaps --any-column --all-pairs --layout brx; }
expect every "every pair of data columns" 0 "brx: caught 4/10"

fresh
expect filtered "in place, with the filter" 0 "brx: caught 1/2"
same "the in-place run"
fresh override
stopped() { # killed while a swap is being tested: the layout goes back
    rm -f "$work/held"
    HOLD_WHEN_SWAPPED="$work/held" \
        python3 "$tree/scripts/swap_columns.py" --root "$tree" --layout brx --binary ui_tests --filter 'Fake.*' &
    local pid=$!
    # The checker sets its signal handler before it runs any test: the held
    # test is the sign that the signal now reaches it mid-swap.
    timeout 300 bash -c 'until [ -e "$1" ] || ! kill -0 "$2" 2>/dev/null; do sleep 0.05; done' _ "$work/held" "$pid" ||
        true
    kill -TERM "$pid"
    wait "$pid"
}
expect stopped "stopped by a signal" 130 "every layout put back"
same "the stopped run"
broken() { run --root "$tree" --layout brx --binary ui_tests --filter 'Broken.*'; }
expect broken "tests failing before any swap" 0 "fail before any swap"

[ "$failures" = 0 ]
