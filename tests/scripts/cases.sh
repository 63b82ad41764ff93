# What the script tests share: a case runs a check script and compares its
# exit status and its output with what is expected; `failures` counts the
# cases that did not hold.
failures=0
expect() { # script, case, expected status, expected text of the output
    local out rc=0
    out="$("$1" 2>&1)" || rc=$?
    if [ "$rc" != "$3" ] || ! grep -qF -- "$4" <<<"$out"; then
        echo "FAIL: $2: status $rc (expected $3), output:" >&2
        echo "$out" >&2
        failures=$((failures + 1))
    else
        echo "ok: $2"
    fi
}
