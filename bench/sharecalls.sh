#!/bin/sh
# The system calls each file-call step of the bench makes on the shared
# folder: the engine's calls and the program's own (a file's size and time,
# its header, the records beside the data files, the super-journal folder),
# as a share would receive them at most (a client answers some from its
# cache). Each step runs once under strace; the calls that name a path in the
# share, or a file descriptor open on one, are counted by call and by path,
# so the repeats show.
#
#   bench/sharecalls.sh [benchmark filter] [bench binary]
#
# The default filter takes the start with known-good files, the exit after a
# save, the voucher with stock and asset lines and the lists picked with F5;
# SHARECALLS_TOP=N lists the N most frequent call-and-path pairs.
set -eu
filter=${1:-'BM_FileCalls(StartKnownGood|ExitAfterASaveNothingToCopy|VoucherWithStockAndAssetSave|ListLookup[A-Za-z]*)/'}
bench=${2:-build/dorvanel_bench}
command -v strace >/dev/null || { echo "strace is needed (apt-get install strace)" >&2; exit 2; }
log=$(mktemp)
trap 'rm -f "$log"' EXIT
DORVANEL_BENCH_MARKS=1 strace -f -y -qq -s 300 -e trace=file,desc -o "$log" \
    "$bench" --benchmark_filter="$filter" >/dev/null
python3 "$(dirname "$0")/sharecalls.py" "$log"
