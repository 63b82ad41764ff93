#!/bin/sh
# The whole program's requests at an office share: the year's data files on a
# folder mounted through bench/sharefs.c (a counting passthrough server, no
# client caching, a delay per request), and the program's own start-up,
# windows and exit run on it (build/dorvanel_sharefs_program, from
# bench/ui/sharefs_program.cpp). For each year size it counts, between marks,
# every request the server receives by kind:
#   start    a start on files known good: the login answered with Enter, the
#            start-up's checks, up to the main window painted;
#   exit     the exit through the main window with nothing to copy;
#   voucher  a voucher with a stock and an asset line saved in the vouchers
#            window (Alt+G) right after another process saved to the finance
#            and assets files;
#   books    the books window opened from the main window, up to its first
#            paint, before any book is chosen;
#   book     then the first book of its list clicked;
#   cashbook the cash book of the whole year printed from the books window
#            (opened and the book chosen uncounted), up to its first page
#            drawn;
#   restart  the first start after another process saved to the finance and
#            assets files (nothing recorded them good here): the start checks
#            the whole finance file, on a copy read in large reads (its size
#            in pages is printed after).
#
#   bench/sharefs.sh [lines ...]          (default: 20000 200000)
#
# SHAREFS_STEPS names the steps to count (all: exit voucher books cashbook
# restart), SHAREFS_DELAY_US sets the delay per request (500), SHAREFS_RUNS how many
# times each counted run is made (2; the counts of the last are shown),
# SHAREFS_PATHS=1 adds the counts by request and path, SHAREFS_STATEMENTS=1
# the program's statements that read most pages of its files in each step
# (SHAREFS_TOP of them, 25 by default), SHAREFS_KEEP=1 keeps
# the work folder. Needs root (or fuse permissions) and /dev/fuse; not part
# of the tests, whose machines may lack them.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
build=${SHAREFS_BUILD:-$top/build}
delay=${SHAREFS_DELAY_US:-500}
runs=${SHAREFS_RUNS:-2}
[ $# -gt 0 ] || set -- 20000 200000

if ! pkg-config --exists fuse3 2>/dev/null || ! command -v fusermount3 >/dev/null; then
    apt-get install -y fuse3 libfuse3-dev >/dev/null
fi
[ -e /dev/fuse ] || { echo "sharefs: /dev/fuse is missing" >&2; exit 2; }
mkdir -p "$build"
gcc -O2 -Wall -o "$build/sharefs" "$here/sharefs.c" $(pkg-config fuse3 --cflags --libs) -lpthread
program=$build/dorvanel_sharefs_program
[ -x "$program" ] || cmake --build "$build" --target dorvanel_sharefs_program >/dev/null

work=$(mktemp -d /tmp/sharefs.XXXXXX)
server=
unmount() {
    if [ -n "$server" ]; then
        fusermount3 -u "$work/mnt" 2>/dev/null || umount "$work/mnt" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
        server=
    fi
}
finish() {
    unmount
    [ -n "${SHAREFS_KEEP:-}" ] && echo "kept: $work" >&2 || rm -rf "$work"
}
trap finish EXIT

# Mounts the share with `$1` µs per request.
mount_share() {
    paths=
    [ -n "${SHAREFS_PATHS:-}" ] && paths=--paths
    "$build/sharefs" --source="$work/src" --delay-us="$1" --dump="$work/dump" $paths "$work/mnt" -f &
    server=$!
    n=0
    until grep -q " $work/mnt fuse" /proc/mounts; do
        n=$((n + 1))
        [ $n -lt 200 ] || { echo "sharefs: the mount did not come up" >&2; exit 2; }
        sleep 0.05
    done
}

for lines in "$@"; do
    rm -rf "$work/src" "$work/mnt" "$work/prog"
    mkdir -p "$work/src" "$work/mnt" "$work/prog"
    mount_share 0
    "$program" setup "$work/prog" "$work/src" "$work/mnt" "$lines"
    # Days of work until every copy slot is filled: the exits after them
    # have nothing to copy.
    for i in 1 2 3 4 5 6; do
        "$program" run "$work/prog" quit
    done
    unmount
    mount_share "$delay"
    export SHAREFS_PID=$server SHAREFS_DUMP="$work/dump"
    steps=${SHAREFS_STEPS:-exit voucher books cashbook restart}
    for what in $steps; do
        [ "$what" != restart ] || continue
        i=0
        while [ $i -lt "$runs" ]; do
            i=$((i + 1))
            "$program" run "$work/prog" "$what" >"$work/out.$what" 2>"$work/err.$what" ||
                { cat "$work/err.$what" >&2; echo "sharefs: the $what run failed" >&2; exit 2; }
        done
        cat "$work/out.$what" >>"$work/out.$lines"
        if [ -n "${SHAREFS_STATEMENTS:-}" ]; then
            echo "$what ($lines lines): the statements that read most pages" >>"$work/statements.$lines"
            grep '^pages ' "$work/err.$what" | sort -k2,2nr | head -n "${SHAREFS_TOP:-25}" >>"$work/statements.$lines" || true
        fi
    done
    # restart: the first start after another machine wrote the finance and
    # assets files (a save that leaves no record of them good here): the
    # start checks the whole finance file, reading a copy of it in large reads.
    fin=$(cd "$work/src" && ls TCCD*.MDB | head -n 1)
    i=0
    case " $steps " in *" restart "*) ;; *) i=$runs ;; esac
    while [ $i -lt "$runs" ]; do
        i=$((i + 1))
        "$program" colleague "$work/mnt/$fin" "$work/mnt/VTTS.MDB" ||
            { echo "sharefs: the colleague's save failed" >&2; exit 2; }
        "$program" run "$work/prog" quit >"$work/out.restart" 2>"$work/err.restart" ||
            { cat "$work/err.restart" >&2; echo "sharefs: the restart run failed" >&2; exit 2; }
    done
    [ ! -e "$work/out.restart" ] || sed 's/^step start /step restart /' "$work/out.restart" >>"$work/out.$lines"
    set -- $(od -An -tu1 -j16 -N2 "$work/src/$fin") "$@"
    pagesize=$(( $1 * 256 + $2 ))
    [ "$pagesize" -ne 256 ] || pagesize=65536
    shift 2
    pages=$(( $(stat -c %s "$work/src/$fin") / pagesize ))
    unset SHAREFS_PID SHAREFS_DUMP
    unmount
    python3 "$here/sharefs.py" "$lines" "$delay" "$work/out.$lines"
    echo "the finance file: $pages pages of $pagesize bytes"
    [ -z "${SHAREFS_STATEMENTS:-}" ] || cat "$work/statements.$lines"
done
