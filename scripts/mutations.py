#!/usr/bin/env python3
"""Plants known faults in a scratch copy of the program, one at a time, and
runs the key fuzzer on the window each one shows in: a fault the fuzzer does
not report within the time given is one it is too weak to find.

    scripts/mutations.py [--seconds 300] [--seed 1] [--scratch DIR] [NAME ...]

Every mutation of the table below (or those named) is applied to a copy of
the sources in DIR/src (default build-mutants/ beside this script's repo),
built there in DIR/build (the release build; with --sanitize the
sanitizer build in DIR/build-asan; configured once, later runs rebuild only
what a mutation touched) and fuzzed with scripts/keyfuzz.sh on
its window from a fixed seed. "baseline" runs the unchanged copy on a window
(--baseline WINDOW): a failure there is the fuzzer's or the program's, not a
mutation's. The results are written to scripts/mutations-results.md (the
file is rewritten for the mutations run, the others' rows kept).
"""
import argparse
import datetime
import filecmp
import os
import re
import shutil
import subprocess
import sys
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RESULTS = os.path.join(REPO, "scripts", "mutations-results.md")

# name, file, text replaced (must occur once), replacement, window, what it breaks
MUTATIONS = [
    ("grid-editor-fix", "src/platform/forms/datagrid.cpp",
     "        if (busy_ > 0) {\n            released_.append(editor);",
     "        if (false && busy_ > 0) {\n            released_.append(editor);",
     "nap",
     "the grid deletes an editor let go during its own commit (no longer held while busy)"),
    ("voucher-drops-last-line", "src/vouchers/frmnap_save.cpp",
     "    v.lines = lines;\n",
     "    v.lines = lines;\n    v.lines.removeLast();\n",
     "nap-two",
     "the voucher window's save leaves out the voucher's last line"),
    ("voucher-writer-drops-last-line", "src/vouchers/voucherwriter.cpp",
     "    const QStringList lCols = s.columns(ctx.finance.schemaName(), lineTable(kind));\n",
     "    const QStringList lCols = s.columns(ctx.finance.schemaName(), lineTable(kind));\n    lines.removeLast();\n",
     "nap-line",
     "the voucher writer leaves out the voucher's last line (a one-line voucher stored without lines)"),
    ("voucher-drops-header-code", "src/vouchers/frmnap_save.cpp",
     "    for (QLineEdit* b : {Txtsoct, txtSohieuct, Txtngayct,",
     "    for (QLineEdit* b : {Txtsoct, Txtngayct,",
     "nap-two",
     "the voucher window's save leaves out the header's code box"),
    ("voucher-drops-header-person", "src/vouchers/frmnap_save.cpp",
     "Txtngaynhap, Txtnguoigiaodich, Txtdiachidienthoai,",
     "Txtngaynhap, Txtdiachidienthoai,",
     "nap-line",
     "the voucher window's save leaves out the header's person box"),
    ("voucher-delete-leaves-line", "src/vouchers/voucherwriter.cpp",
     '    bool ok = s.exec(QStringLiteral("DELETE FROM %1 WHERE idct = ?").arg(lTable), {id});',
     '    bool ok = s.exec(QStringLiteral("DELETE FROM %1 WHERE idct = ? AND id <> (SELECT max(id) FROM %1 WHERE idct = ?1)")'
     '.arg(lTable), {id});',
     "nap-line",
     "a voucher's delete leaves its last line behind"),
    ("budget-cell-not-saved", "src/budget/budgetsave.cpp",
     '                from << QStringLiteral("?1");\n            else\n                from << db::quoteIdent(c);',
     '                from << QStringLiteral("?1");\n            else if (c == amountColumns().value(0))\n'
     '                from << QStringLiteral("NULL");\n            else\n                from << db::quoteIdent(c);',
     "nscd-sua",
     "the budget report's save leaves out the first amount column of its lines"),
]


def run(cmd, cwd=None, log=None):
    out = subprocess.run(cmd, cwd=cwd, shell=True, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if log:
        with open(log, "a") as f:
            f.write(out.stdout)
    return out.returncode, out.stdout


def sync(scratch):
    # A file is copied only when it differs, and gets the time of the copy:
    # the build sees a mutation's file put back as changed.
    src = os.path.join(scratch, "src")
    skip = re.compile(r"^(build|fuzz-|\.git)")
    for top, dirs, files in os.walk(REPO):
        rel = os.path.relpath(top, REPO)
        if rel == ".":
            dirs[:] = [d for d in dirs if not skip.match(d)]
        os.makedirs(os.path.join(src, rel), exist_ok=True)
        for name in files:
            a, b = os.path.join(top, name), os.path.join(src, rel, name)
            if os.path.islink(a) or (os.path.exists(b) and filecmp.cmp(a, b, shallow=False)):
                continue
            shutil.copyfile(a, b)
            shutil.copymode(a, b)
    return src


def build_dir(scratch, sanitize):
    return os.path.join(scratch, "build-asan" if sanitize else "build")


def build(scratch, log, sanitize):
    b = build_dir(scratch, sanitize)
    if not os.path.exists(os.path.join(b, "build.ninja")):
        kind = "-DCMAKE_BUILD_TYPE=Debug -DDORVANEL_SANITIZE=ON" if sanitize else "-DCMAKE_BUILD_TYPE=RelWithDebInfo"
        rc, out = run(f"cmake -S '{scratch}/src' -B '{b}' -G Ninja {kind} -DDORVANEL_BENCH=OFF", log=log)
        if rc != 0:
            return False
    rc, out = run(f"cmake --build '{b}' -j3 --target ui_tests jet3convert", log=log)
    return rc == 0


def fuzz(scratch, window, seconds, seed, log, sanitize):
    b = build_dir(scratch, sanitize)
    env = f"KEYFUZZ_BUILD='{b}' KEYFUZZ_LOGS='{b}/keyfuzz-logs'"
    start = time.time()
    rc, out = run(f"{env} '{scratch}/src/scripts/keyfuzz.sh' {seconds} {seed} {window}", log=log)
    took = int(time.time() - start)
    lines = out.strip().splitlines()
    first = next((l for l in lines if l.startswith("keyfuzz: failure")), "")
    why = next((l for l in lines if re.match(r"^(keyfuzz: [a-z-]+ seed|.*ERROR: AddressSanitizer|.*runtime error:)", l)), "")
    m = re.search(r"after (\d+) sequences", first) or re.search(r"keyfuzz: (\d+) sequences", out)
    return rc != 0, took, m.group(1) if m else "?", (why or first or (lines[-1] if lines else "")).strip()


def read_results():
    rows = {}
    if os.path.exists(RESULTS):
        for line in open(RESULTS):
            if line.startswith("| ") and not line.startswith("| mutation") and not line.startswith("| ---"):
                rows[line.split("|")[1].strip()] = line.rstrip("\n")
    return rows


def write_results(rows):
    order = [m[0] for m in MUTATIONS] + ["baseline"]
    with open(RESULTS, "w") as f:
        f.write("# Planted faults and the key fuzzer\n\n"
                "Written by `scripts/mutations.py`: each mutation applied alone to a scratch copy, the release\n"
                "build (the sanitizer build with --sanitize), `scripts/keyfuzz.sh` on its window from the seed\n"
                "given. \"caught\" is the fuzzer's first failure (its message below), \"missed\" a run that\n"
                "ended without one.\n\n"
                "| mutation | window | result | seconds | sequences | seed | date | first failure |\n"
                "| --- | --- | --- | --- | --- | --- | --- | --- |\n")
        for name in sorted(rows, key=lambda n: order.index(n) if n in order else len(order)):
            f.write(rows[name] + "\n")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("names", nargs="*")
    p.add_argument("--seconds", type=int, default=300)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--scratch", default=os.path.join(REPO, "build-mutants"))
    p.add_argument("--baseline", metavar="WINDOW", help="fuzz the unchanged copy on WINDOW instead")
    p.add_argument("--build-only", action="store_true", help="only copy and build the unchanged program")
    p.add_argument("--sanitize", action="store_true", help="the sanitizer build (slower: fewer sequences a minute)")
    a = p.parse_args()
    scratch = os.path.abspath(a.scratch)
    os.makedirs(scratch, exist_ok=True)
    log = os.path.join(scratch, "mutations.log")
    chosen = [m for m in MUTATIONS if not a.names or m[0] in a.names]
    if a.baseline:
        chosen = [("baseline", None, None, None, a.baseline, "the unchanged program")]
    rows = read_results()
    if a.build_only:
        sync(scratch)
        sys.exit(0 if build(scratch, log, a.sanitize) else 1)
    for name, path, old, new, window, what in chosen:
        src = sync(scratch)
        if path:
            full = os.path.join(src, path)
            text = open(full).read()
            if text.count(old) != 1:
                print(f"{name}: the text to replace is not in {path} once; the table needs mending")
                rows[name] = f"| {name} | {window} | does not apply | | | | {datetime.date.today()} | |"
                continue
            with open(full, "w") as f:
                f.write(text.replace(old, new))
        print(f"{name}: building ({what})", flush=True)
        if not build(scratch, log, a.sanitize):
            print(f"{name}: the build failed, see {log}")
            rows[name] = f"| {name} | {window} | build failed | | | | {datetime.date.today()} | |"
        else:
            print(f"{name}: fuzzing {window} for up to {a.seconds} s", flush=True)
            caught, took, seqs, why = fuzz(scratch, window, a.seconds, a.seed, log, a.sanitize)
            result = "caught" if caught else "missed"
            if name == "baseline":
                result = "failure" if caught else "clean"
            why = why.replace("|", "\\|")[:300]
            print(f"{name}: {result} after {took} s, {seqs} sequences: {why}", flush=True)
            rows[name] = f"| {name} | {window} | {result} | {took} | {seqs} | {a.seed} | {datetime.date.today()} | {why} |"
        if path:
            with open(full, "w") as f:
                f.write(text)
        write_results(rows)


if __name__ == "__main__":
    main()
