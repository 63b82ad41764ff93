"""Counts the system calls of each marked bench step that reach the shared
folder (see bench/sharecalls.sh): the strace log is the first argument."""
import collections
import os
import re
import sys

# The books' year folder also holds the machine's own work database and the
# report layouts, which an office keeps on each machine: not counted.
OWN = re.compile(r'^(HT\.MDB(-journal|-wal)?$|report/)', re.IGNORECASE)
MARK = re.compile(r'access\("/dorvanel-step/([^/"]+)/(\d+)([^"]*)"')
CALL = re.compile(r'^(?:\[pid\s+\d+\]\s+)?(?:\d+\s+)?([a-z0-9_]+)\(')


def steps(lines):
    """Yields (name, share, the step's lines) for each marked step."""
    name = share = None
    body = []
    for line in lines:
        m = MARK.search(line)
        if m:
            if name is not None:
                yield name, share, body
            name, share, body = None, None, []
            if m.group(1) != "end":
                name = "%s/%s" % (m.group(1), m.group(2))
                share = m.group(3)
            continue
        if name is not None:
            body.append(line)


def share_paths(line, share):
    """The paths in the share that a call names: quoted, or after its fd."""
    found = []
    for quoted in re.findall(r'"((?:[^"\\]|\\.)*)"', line):
        if quoted == share or quoted.startswith(share + "/"):
            found.append(quoted)
    for fdpath in re.findall(r'\d+<([^>]*)>', line):
        if fdpath == share or fdpath.startswith(share + "/"):
            found.append(fdpath)
    return found


def main():
    top = int(os.environ.get("SHARECALLS_TOP", "25"))
    with open(sys.argv[1], encoding="utf-8", errors="replace") as f:
        lines = f.read().splitlines()
    for name, share, body in steps(lines):
        by_call = collections.Counter()
        by_path = collections.Counter()
        by_both = collections.Counter()
        for line in body:
            if "resumed>" in line:
                continue  # counted where it began
            paths = share_paths(line, share)
            m = CALL.match(line)
            if not paths or not m:
                continue
            call = m.group(1)
            path = os.path.relpath(paths[0], share)
            if OWN.match(path):
                continue
            by_call[call] += 1
            by_path[path] += 1
            by_both[(call, path)] += 1
        total = sum(by_call.values())
        print("## %s: %d calls on the share" % (name, total))
        print("by call: " + ", ".join("%s %d" % kv for kv in by_call.most_common()))
        print("by path: " + ", ".join("%s %d" % kv for kv in by_path.most_common()))
        for (call, path), n in by_both.most_common(top):
            print("  %5d  %-12s %s" % (n, call, path))
        print()


if __name__ == "__main__":
    main()
