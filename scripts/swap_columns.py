#!/usr/bin/env python3
"""Column-swap checker for the report layouts.

For each layout, every pair of ADJACENT figure columns (format amount or
number) of `table.columns` whose fields differ is a candidate swap (a figure
column is also a right-aligned text column: a figure the caller formatted
itself): the two entries exchange their `field` (captions, widths and formats stay where they
are). Each swap is written into the layout, the tests that print the layout
are run once, and the layout is put back byte for byte. A swap no test
catches means a column of that layout could print the wrong figure unseen.

Two ways to pick the tests:
  --binary core_tests|ui_tests --filter 'A.b:C.*'
      runs exactly that filter for every swap, altering ROOT/report/NAME.rpt
      in place (one swap at a time).
  (neither)
      uses the map of layout -> tests (build/layout-tests.map), made by one
      traced run of both test binaries (--map remakes it). Where the tests
      take their layouts from DORVANEL_TEST_LAYOUTS, each of the --jobs runs
      works on its own copy of report/ and ROOT/report is never touched.

--any-column takes every adjacent pair of data columns instead (a debit and
a credit account, two dates, two codes); --all-pairs takes every pair, not
only neighbours (receipts' quantity and issues' quantity, two columns apart).

The output is a report; the exit code is 0 unless --strict is given and some
swap went uncaught (or the tests fail without any swap).
"""
import argparse
import concurrent.futures
import json
import os
import queue
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import xml.etree.ElementTree as ET

BINARIES = ("core_tests", "ui_tests")
FIGURE_FORMATS = ("amount", "number")
RUN_TIMEOUT = 900  # seconds for one gtest run
MAP_TIMEOUT = 3600


def parse_args(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--root", default=os.path.dirname(here), help="worktree (default: this script's repository)")
    p.add_argument("--build", help="build folder (default ROOT/build)")
    p.add_argument("--layout", action="append", default=[], help="layout name, without .rpt (repeatable)")
    p.add_argument("--binary", choices=BINARIES, help="test binary to run (with --filter)")
    p.add_argument("--filter", help="gtest filter to run for every swap (with --binary)")
    p.add_argument("--jobs", type=int, default=3, help="runs side by side (map mode)")
    p.add_argument("--map", action="store_true", help="remake the layout -> tests map first")
    p.add_argument("--strict", action="store_true", help="exit 1 when a swap goes uncaught")
    p.add_argument("--any-column", action="store_true",
                   help="swap every adjacent pair of data columns, not only figures")
    p.add_argument("--all-pairs", action="store_true",
                   help="swap every pair of columns, not only neighbours")
    p.add_argument("-v", "--verbose", action="store_true", help="say each run as it ends")
    a = p.parse_args(argv)
    a.root = os.path.abspath(a.root)
    a.build = os.path.abspath(a.build or os.path.join(a.root, "build"))
    if bool(a.binary) != bool(a.filter):
        p.error("--binary and --filter go together")
    a.jobs = max(1, a.jobs)
    return a


# ---------------------------------------------------------------- layouts

def is_figure(col):
    """A column that prints a figure: a numeric format, or a text the caller
    has already formatted as a figure, which the layout sets to the right."""
    fmt = str(col.get("format", "")).lower()
    if fmt in FIGURE_FORMATS:
        return True
    return fmt in ("", "text") and str(col.get("align", "")).lower() == "right" and col.get("field") != "#row"


def candidate_swaps(doc, any_column=False, all_pairs=False):
    """(i, j) of each pair of figure columns with different fields, adjacent
    (j = i + 1) unless all_pairs; with any_column, of data columns of every
    kind (the row number aside): accounts, dates and codes too."""
    cols = doc.get("table", {}).get("columns", []) if isinstance(doc, dict) else []

    def takes(c):
        if any_column:
            return bool(c.get("field")) and c.get("field") != "#row"
        return is_figure(c)

    out = []
    for i in range(len(cols) - 1):
        for j in range(i + 1, len(cols) if all_pairs else i + 2):
            a, b = cols[i], cols[j]
            if a.get("field", "") != b.get("field", "") and takes(a) and takes(b):
                out.append((i, j))
    return out


def swapped_text(doc, pair):
    i, j = pair
    d = json.loads(json.dumps(doc))
    cols = d["table"]["columns"]
    cols[i]["field"], cols[j]["field"] = cols[j].get("field", ""), cols[i].get("field", "")
    return json.dumps(d, ensure_ascii=False, indent=2) + "\n"


def describe(doc, pair):
    i, j = pair
    cols = doc["table"]["columns"]

    def one(k):
        c = cols[k]
        label = c.get("mark") or c.get("caption") or ""
        label = " ".join(str(label).split())
        return "%s%s" % (c.get("field", ""), " (%s)" % label if label else "")

    return "columns %d/%d: %s <-> %s" % (i + 1, j + 1, one(i), one(j))


def all_layouts(root):
    folder = os.path.join(root, "report")
    return sorted(f[:-4] for f in os.listdir(folder) if f.endswith(".rpt"))


# ---------------------------------------------------------------- the map

def map_path(build):
    return os.path.join(build, "layout-tests.map")


def make_map(args):
    """One traced run of each test binary: which tests read which layout."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    procs = []
    work = tempfile.mkdtemp(prefix="swapmap-")
    try:
        for b in BINARIES:
            trace = os.path.join(work, b + ".trace")
            xml = os.path.join(work, b + ".xml")
            e = dict(env, REPORT_LAYOUT_TRACE=trace)
            log = open(os.path.join(work, b + ".log"), "wb")
            print("map: running %s in full (traced)..." % b, file=sys.stderr, flush=True)
            procs.append((b, trace, xml, subprocess.Popen(
                [os.path.join(args.build, b), "--gtest_output=xml:" + xml],
                cwd=args.build, env=e, stdout=log, stderr=subprocess.STDOUT), log))
        lines = []
        for b, trace, xml, proc, log in procs:
            try:
                proc.wait(timeout=MAP_TIMEOUT)
            finally:
                if proc.poll() is None:
                    proc.kill()
                log.close()
            failed = failed_tests(xml)
            seen = set()
            for layout, test in read_trace(trace):
                if (layout, test) not in seen:
                    seen.add((layout, test))
                    lines.append("%s\t%s\t%s" % (layout, b, test))
            for t in sorted(failed):
                lines.append("#failing\t%s\t%s" % (b, t))
        with open(map_path(args.build), "w", encoding="utf-8") as f:
            f.write("# layout\tbinary\ttest (made by scripts/swap_columns.py --map)\n")
            f.write("\n".join(lines) + "\n")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def read_trace(path):
    """(layout, test) pairs of a trace: "T <pid> <test>" as a test starts,
    "L <pid> <layout>" as a layout is read. A layout goes to the running
    test of its own process; a process that runs no test (a test's second
    process) reads it for the running test of the main process, the first
    to name a test."""
    running = {}
    main_pid = None
    out = []
    if not os.path.exists(path):
        return out
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            parts = line.rstrip("\n").split(" ", 2)
            if len(parts) != 3:
                continue
            kind, pid, name = parts
            if kind == "T":
                running[pid] = name
                main_pid = main_pid or pid
            elif kind == "L":
                test = running.get(pid) or running.get(main_pid)
                if test:
                    out.append((name, test))
    return out


def failed_tests(xml):
    """Full names of the tests that failed in a gtest XML report."""
    out = set()
    if not os.path.exists(xml):
        return out
    try:
        root = ET.parse(xml).getroot()
    except ET.ParseError:
        return out
    for case in root.iter("testcase"):
        if case.find("failure") is not None or case.find("error") is not None:
            out.add("%s.%s" % (case.get("classname"), case.get("name")))
    return out


def read_map(build):
    """layout -> {binary: [tests]}, less the tests that failed in the traced run."""
    by_layout = {}
    failing = set()
    with open(map_path(build), encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if len(parts) != 3 or line.startswith("# "):
                continue
            if parts[0] == "#failing":
                failing.add((parts[1], parts[2]))
                continue
            layout, binary, test = parts
            by_layout.setdefault(layout.lower(), {}).setdefault(binary, []).append(test)
    for layout, bins in by_layout.items():
        for b in list(bins):
            bins[b] = sorted(t for t in set(bins[b]) if (b, t) not in failing)
            if not bins[b]:
                del bins[b]
    return by_layout


# ---------------------------------------------------------------- runs

class Runner:
    def __init__(self, args):
        self.args = args
        self.procs = set()
        self.lock = threading.Lock()
        self.stopping = False

    def run(self, binary, gfilter, env_extra):
        """True when every test of the filter passed."""
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        env.pop("REPORT_LAYOUT_TRACE", None)
        env.update(env_extra)
        cmd = [os.path.join(self.args.build, binary), "--gtest_filter=" + gfilter, "--gtest_brief=1"]
        with self.lock:
            if self.stopping:
                raise KeyboardInterrupt
            p = subprocess.Popen(cmd, cwd=self.args.build, env=env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.procs.add(p)
        try:
            try:
                rc = p.wait(timeout=RUN_TIMEOUT)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
                return False
        finally:
            with self.lock:
                self.procs.discard(p)
        return rc == 0

    def stop(self):
        with self.lock:
            self.stopping = True
            for p in list(self.procs):
                try:
                    p.kill()
                except OSError:
                    pass


def has_override(root):
    path = os.path.join(root, "tests", "support", "testsupport.cpp")
    try:
        with open(path, encoding="utf-8") as f:
            return "DORVANEL_TEST_LAYOUTS" in f.read()
    except OSError:
        return False


class InPlace:
    """Writes each swap into ROOT/report/NAME.rpt; the original bytes go back
    after each run, and on any exit (an exception, Ctrl-C, a kill signal)."""

    def __init__(self, root):
        self.root = root
        self.saved = {}

    def write(self, name, text):
        path = os.path.join(self.root, "report", name + ".rpt")
        if path not in self.saved:
            with open(path, "rb") as f:
                self.saved[path] = f.read()
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def restore(self):
        for path, data in list(self.saved.items()):
            with open(path, "wb") as f:
                f.write(data)
            del self.saved[path]


def checks_for(args, layouts, tests_of):
    """(layout, doc, swap index, [(binary, filter)]) for every swap to run."""
    out = []
    for name in layouts:
        path = os.path.join(args.root, "report", name + ".rpt")
        with open(path, "rb") as f:
            doc = json.loads(f.read().decode("utf-8"))
        for i in candidate_swaps(doc, args.any_column, args.all_pairs):
            out.append((name, doc, i, tests_of(name)))
    return out


def main(argv):
    args = parse_args(argv)
    layouts = args.layout or all_layouts(args.root)
    for n in layouts:
        if not os.path.exists(os.path.join(args.root, "report", n + ".rpt")):
            print("no layout %s in %s/report" % (n, args.root), file=sys.stderr)
            return 2

    runner = Runner(args)
    inplace = InPlace(args.root)

    def on_signal(signum, frame):
        runner.stop()
        raise KeyboardInterrupt

    signal.signal(signal.SIGTERM, on_signal)
    signal.signal(signal.SIGHUP, on_signal)

    if args.filter:
        tests_of = lambda name: [(args.binary, args.filter)]
        separate = False
    else:
        if args.map or not os.path.exists(map_path(args.build)):
            make_map(args)
        mapping = read_map(args.build)
        stale = [b for b in BINARIES if os.path.exists(os.path.join(args.build, b))
                 and os.path.getmtime(os.path.join(args.build, b)) > os.path.getmtime(map_path(args.build))]
        if stale:
            print("note: %s built after the map; tests added since are not in it (--map remakes it)"
                  % " and ".join(stale), file=sys.stderr)
        tests_of = lambda name: [(b, ":".join(t)) for b, t in sorted(mapping.get(name.lower(), {}).items())]
        separate = has_override(args.root)
    jobs = args.jobs if separate else 1

    results = {n: {"swaps": 0, "caught": 0, "missed": [], "tests": bool(tests_of(n)), "broken": False}
               for n in layouts}
    work = tempfile.mkdtemp(prefix="swapcols-")
    slots = queue.Queue()
    try:
        if separate:
            for k in range(jobs):
                d = os.path.join(work, "report%d" % k)
                shutil.copytree(os.path.join(args.root, "report"), d)
                slots.put(d)

        # The tests must pass as they stand, or a failure says nothing.
        if args.filter:
            if not runner.run(args.binary, args.filter, {}):
                for n in layouts:
                    results[n]["broken"] = True
                print("the tests of --filter fail before any swap; nothing checked", file=sys.stderr)
                layouts = []

        todo = [c for c in checks_for(args, layouts, tests_of) if c[3]]
        for n in layouts:
            with open(os.path.join(args.root, "report", n + ".rpt"), encoding="utf-8") as f:
                results[n]["swaps"] = len(candidate_swaps(json.load(f), args.any_column, args.all_pairs))

        def one(check):
            name, doc, i, runs = check
            text = swapped_text(doc, i)
            if separate:
                d = slots.get()
                target = os.path.join(d, name + ".rpt")
                with open(target, "rb") as f:
                    original = f.read()
                try:
                    with open(target, "w", encoding="utf-8") as f:
                        f.write(text)
                    caught = not all(runner.run(b, flt, {"DORVANEL_TEST_LAYOUTS": d}) for b, flt in runs)
                finally:
                    with open(target, "wb") as f:
                        f.write(original)
                    slots.put(d)
            else:
                try:
                    inplace.write(name, text)
                    caught = not all(runner.run(b, flt, {}) for b, flt in runs)
                finally:
                    inplace.restore()
            if args.verbose:
                print("%s %s: %s" % ("caught " if caught else "MISSED ", name, describe(doc, i)),
                      file=sys.stderr, flush=True)
            return check, caught

        with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
            futures = [pool.submit(one, c) for c in todo]
            try:
                for fut in concurrent.futures.as_completed(futures):
                    (name, doc, i, _), caught = fut.result()
                    if caught:
                        results[name]["caught"] += 1
                    else:
                        results[name]["missed"].append((i, describe(doc, i)))
            except BaseException:
                for f in futures:
                    f.cancel()
                runner.stop()
                raise
    finally:
        inplace.restore()
        shutil.rmtree(work, ignore_errors=True)

    missed_any = False
    unprinted = []
    nofigures = []
    for n in sorted(results):
        r = results[n]
        if r["broken"]:
            continue
        if not r["tests"]:
            unprinted.append(n)
            missed_any = missed_any or r["swaps"] > 0
            continue
        if r["swaps"] == 0:
            nofigures.append(n)
            continue
        print("%s: caught %d/%d" % (n, r["caught"], r["swaps"]))
        for _, text in sorted(r["missed"]):
            print("  not caught: " + text)
            missed_any = True
    if unprinted:
        print("printed by no test: " + ", ".join(unprinted))
    if nofigures:
        print("printed, no %s to swap: " % ("columns" if args.any_column else "figure columns")
              + ", ".join(nofigures))
    broken = any(r["broken"] for r in results.values())
    return 1 if args.strict and (missed_any or broken) else 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except KeyboardInterrupt:
        print("stopped; every layout put back", file=sys.stderr)
        sys.exit(130)
