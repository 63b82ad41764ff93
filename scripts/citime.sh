#!/usr/bin/env bash
# Runs the whole CI run (.ci/run) on a clean clone of this checkout's HEAD,
# pinned to two cores as the smallest CI machine has, and prints the build's
# and the suite's minutes with the ten slowest build steps and tests.
#   scripts/citime.sh [cores]      cores: a taskset list, "0,1" by default
# The clone and its log stay in $CITIME_DIR (a fresh temporary folder by
# default) for a second look.
set -euo pipefail
cd "$(dirname "$0")/.."
cores=${1:-0,1}
dir=${CITIME_DIR:-$(mktemp -d /tmp/citime.XXXXXX)}
rm -rf "$dir/clone"
git clone -q . "$dir/clone"
commit=$(git -C "$dir/clone" rev-parse --short HEAD)
log=$dir/ci.log
echo "citime: commit $commit on cores $cores, log $log"
start=$(date +%s)
set +e
( cd "$dir/clone" && taskset -c "$cores" .ci/run ) >"$log" 2>&1
rc=$?
set -e
end=$(date +%s)
build=$dir/clone/build

# The build's wall time is the span of its ninja log (first start to last
# end); the suite's is what ctest says of itself.
python3 - "$build/.ninja_log" "$log" "$start" "$end" "$rc" "$commit" "$cores" <<'EOF'
import re, sys
ninja_log, ci_log, start, end, rc, commit, cores = sys.argv[1:]
steps = {}
try:
    for line in open(ninja_log):
        if line.startswith('#'):
            continue
        s, e, _, out, _ = line.rstrip('\n').split('\t')
        steps[out] = (int(s), int(e))   # a later line for the same output wins
except FileNotFoundError:
    pass
text = open(ci_log, errors='replace').read()
suite = re.search(r'Total Test time \(real\) =\s*([\d.]+) sec', text)
tests = re.findall(r'Test\s+#\d+: (\S+) \.+\s*(?:\*+)?\s*(\w[\w ]*?)\s+([\d.]+) sec', text)
summary = re.search(r'(\d+)% tests passed, (\d+) tests failed out of (\d+)', text)
total = (int(end) - int(start)) / 60
print(f"commit {commit}, cores {cores}, exit {rc}")
print(f"all of .ci/run: {total:.1f} min")
if steps:
    span = (max(e for _, e in steps.values()) - min(s for s, _ in steps.values())) / 60000
    cpu = sum(e - s for s, e in steps.values()) / 60000
    print(f"build: {span:.1f} min wall, {len(steps)} steps, {cpu:.1f} min summed")
if suite:
    print(f"suite: {float(suite.group(1)) / 60:.1f} min")
if summary:
    print(f"tests: {summary.group(3)} run, {summary.group(2)} failed")
print("ten slowest build steps (s):")
for out, (s, e) in sorted(steps.items(), key=lambda kv: kv[1][0] - kv[1][1])[:10]:
    print(f"  {(e - s) / 1000:7.1f}  {out}")
print("ten slowest tests (s):")
for name, status, secs in sorted(tests, key=lambda t: -float(t[2]))[:10]:
    print(f"  {float(secs):7.1f}  {name}  {status}")
EOF
exit "$rc"
