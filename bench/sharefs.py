#!/usr/bin/env python3
"""The table of bench/sharefs.sh: one row per counted step, the server's
requests by kind (a FORGET has no reply, so it is no round trip and is left
out of the total), the step's wall time on the delayed share, and the
requests times the delay. With counts by path, the most frequent follow."""
import os
import sys

KINDS = [("LOOKUP",), ("GETATTR",), ("OPEN", "CREATE", "OPENDIR"), ("READ", "READDIR"), ("WRITE",),
         ("FSYNC", "FSYNCDIR"), ("GETLK", "SETLK"), ("FLUSH", "RELEASE", "RELEASEDIR"), ("ACCESS",)]
HEAD = ["lookup", "getattr", "open", "read", "write", "fsync", "lock", "close", "access"]


def steps(path):
    cur = None
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            w = line.split()
            if not w:
                continue
            if w[0] == "step":
                cur = {"name": w[1], "ms": float(w[3]), "kinds": {}, "paths": []}
                yield cur
            elif cur is not None and w[0] == "PATH":
                cur["paths"].append(line[5:].rstrip("\n"))
            elif cur is not None and len(w) == 2 and w[1].isdigit():
                cur["kinds"][w[0]] = int(w[1])


def main():
    lines, delay, path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    top = int(os.environ.get("SHAREFS_TOP", "25"))
    seen = set()
    rows = []
    for s in steps(path):
        # Each run starts before its own step: the first start is the one shown.
        if s["name"] in seen:
            continue
        seen.add(s["name"])
        rows.append(s)
    print(f"\n{lines} lines, {delay} µs a request")
    print("| step | requests | " + " | ".join(HEAD) + " | other | ms | requests × delay |")
    print("|---|---:|" + "---:|" * (len(HEAD) + 3))
    for s in rows:
        k = s["kinds"]
        total = k.get("ROUNDTRIPS", 0)
        cols = [sum(k.get(n, 0) for n in group) for group in KINDS]
        other = total - sum(cols)
        print(f"| {s['name']} | {total} | " + " | ".join(str(c) for c in cols) +
              f" | {other} | {s['ms']:.0f} | {total * delay / 1000:.0f} |")
    for s in rows:
        if s["paths"]:
            print(f"\n{s['name']}: the most frequent requests by path")
            for p in s["paths"][:top]:
                print("  " + p)


if __name__ == "__main__":
    main()
