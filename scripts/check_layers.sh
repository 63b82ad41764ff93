#!/usr/bin/env bash
# Refuses a windowless source that reaches the window layer. Qt's include
# folder holds every module, so the build alone would not notice.
#
# Windowless: every source under src/ except windows and widget helpers
# (files named frm*, *_ui.cpp, *_ui.h) and the forms and report kits
# (src/platform/forms, src/platform/report); and every test that goes into
# core_tests. Such a file may not include a Qt Widgets or Print Support
# header, a window header (frm*.h, *_ui.h) or anything of platform/forms or
# platform/report. Sources of src/platform include nothing of the program;
# the table declarations (schema/) only the platform kit; the core, the
# dialogs (ui/) and the start-up include nothing above them; the subsystems
# include each other only along the arrows listed below, which close no
# circle. An include names its file from the top of the tree
# ("vouchers/voucherwriter.h"), never relative to the including file
# ("../vouchers/..."), which would hide the folder it reaches from these checks.
set -euo pipefail
cd "$(dirname "$0")/.."

is_window_src() {
    local f="$1" n
    n="${f##*/}"
    case "$n" in frm* | *_ui.cpp | *_ui.h) return 0 ;; esac
    case "$f" in src/platform/forms/* | src/platform/report/*) return 0 ;; esac
    return 1
}

is_window_test() {
    local f="$1" n rel
    n="${f##*/}"
    rel="${f#tests/}"
    case "$n" in frm* | *_ui_test.cpp) return 0 ;; esac
    case "$rel" in platform/forms/* | platform/report/* | ui/*) return 0 ;; esac
    return 1
}

bad_include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]((QtWidgets|QtPrintSupport)([/>])|Q(Application|Widget|Dialog|MainWindow|MdiArea|LineEdit|Label|PushButton|ComboBox|MessageBox|Printer)>|([^">]*/)?frm[^">/]*\.h"|([^">]*/)?[^">/]*_ui\.h"|platform/(forms|report)/)'

files=()
while IFS= read -r f; do
    is_window_src "$f" || files+=("$f")
done < <(find src -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
while IFS= read -r f; do
    is_window_test "$f" || files+=("$f")
done < <(find tests -type f -name '*_test.cpp' | sort)

status=0
while IFS= read -r hit; do
    echo "layering: $hit — a windowless file may not include the window layer" >&2
    status=1
done < <(grep -nHE "$bad_include" "${files[@]}" || true)
# An include relative to the including file: "../x.h", "./x.h" or "a/../x.h".
while IFS= read -r hit; do
    echo "layering: $hit — an include names its file from the top of the tree, not relative to the including file" >&2
    status=1
done < <(grep -rnE --include='*.cpp' --include='*.h' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](\.\.?/|[^">]*/\.\.?/)' src app tests 2>/dev/null |
    sort -t: -k1,1 -k2,2n)

# Windowless code tells the user something and asks through the Notifier it is
# handed (core/notifier.h), and gives its verdicts back as values: it does not
# reach the message dialog (core/messages.h, showNotice, dismissNotice,
# msg::tellOnce), and it neither reads nor writes the windows' mailboxes in
# the shared state (gDaThayDoi, an edit not yet saved; gDangGoThapPhan, a
# decimal part being typed), not even in a comment. The dialog's protocol itself, the program's notifier over it
# and the shared state that declares the fields are the exceptions.
notice_bad='(^|[^[:alnum:]_])(showNotice|dismissNotice|msg::tellOnce|gDaThayDoi|gDangGoThapPhan)([^[:alnum:]_]|$)|^[[:space:]]*#[[:space:]]*include[[:space:]]*"core/messages\.h"'
notice_own=(src/core/messages.h src/core/messages.cpp src/core/notifier.cpp src/core/globals.h)
notice_files=()
for f in "${files[@]}"; do
    case "$f" in src/*) ;; *) continue ;; esac
    skip=0
    for o in "${notice_own[@]}"; do [ "$f" = "$o" ] && skip=1; done
    [ "$skip" = 1 ] || notice_files+=("$f")
done
while IFS= read -r hit; do
    echo "layering: $hit — windowless code tells and asks through the Notifier it is handed, and leaves the windows' mailboxes alone" >&2
    status=1
done < <(grep -nHE "$notice_bad" "${notice_files[@]}" || true)

# Windowless code takes what it needs of the run from the context it is handed
# (RunContext, WriteContext, the data files' context, a parameter): it never
# reaches the process's shared state (G()) nor the process's session
# (Session::instance()), not even in a comment. The windows (frm*, *_ui.*)
# build the contexts from them and hand them on; the start-up (src/startup)
# fills the shared state; the state and the session are defined where they
# are declared. The platform's forms and report kits are
# windows, but they know nothing of the program: they are handed a session too.
# Files still to be moved off the shared state are listed by name; the list
# only shrinks.
state_bad='(^|[^[:alnum:]_])(G\(\)|Session::instance\(\))'
state_own=(src/core/globals.h src/core/globals.cpp src/platform/db/session.h src/platform/db/session.cpp)
state_not_yet=()
# Whether a file is among those that follow it.
listed() {
    local f="$1" o
    shift
    for o in "$@"; do [ "$f" = "$o" ] && return 0; done
    return 1
}
# A file listed as an exception still needs to be: it matches the pattern.
still_listed() { # pattern, what to say, the files
    local pattern="$1" say="$2" f
    shift 2
    for f in "$@"; do
        if [ ! -f "$f" ] || ! grep -qE "$pattern" "$f"; then
            echo "layering: $f $say in scripts/check_layers.sh" >&2
            status=1
        fi
    done
}
state_files=()
while IFS= read -r f; do
    n="${f##*/}"
    case "$n" in frm* | *_ui.cpp | *_ui.h) continue ;; esac
    case "$f" in src/startup/*) continue ;; esac
    listed "$f" "${state_own[@]}" "${state_not_yet[@]}" || state_files+=("$f")
done < <(find src -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
while IFS= read -r hit; do
    echo "layering: $hit — windowless code takes the run from the context it is handed, never from G() or Session::instance()" >&2
    status=1
done < <(grep -nHE "$state_bad" "${state_files[@]}" || true)
still_listed "$state_bad" "no longer reaches the shared state: take it off the list of files still to move" "${state_not_yet[@]}"

# Nor is the shared state handed to windowless code: a windowless function
# takes the values it needs, or a context, from its window. The functions
# that build a context out of the state, or hand a pick or a period back to
# it, are listed by file; the list only shrinks.
shared_param='[(,][[:space:]]*(const[[:space:]]+)?(::)?SharedState[[:space:]]*&'
shared_bridge=(src/core/runcontext.h src/core/runcontext.cpp src/core/writecontext.h src/core/writecontext.cpp
    src/core/dates.h src/core/dates.cpp src/lookup/pick.h src/lookup/pick.cpp
    src/books/bookbuilder.h src/books/bookcontext.cpp src/datafiles/datacopy.h src/datafiles/datacopy.cpp)
param_files=()
for f in "${state_files[@]}"; do
    listed "$f" "${shared_bridge[@]}" || param_files+=("$f")
done
while IFS= read -r hit; do
    echo "layering: $hit — a windowless function takes the values it needs or a context, not the shared state" >&2
    status=1
done < <(grep -nHE "$shared_param" "${param_files[@]}" || true)
still_listed "$shared_param" "no longer takes the shared state: take it off the list of context builders" "${shared_bridge[@]}"

# Every window header starts with platform/windowlayer.h, which stops the
# build of a windowless library that includes it (CMakeLists.txt): a window
# header without it would compile from windowless code.
while IFS= read -r f; do
    first="$(grep -m1 -E '^[[:space:]]*#[[:space:]]*include' "$f" || true)"
    if ! [[ "$first" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"platform/windowlayer\.h\" ]]; then
        echo "layering: $f — a window header includes \"platform/windowlayer.h\" first" >&2
        status=1
    fi
done < <(find src -type f -name '*.h' \( -name 'frm*' -o -name '*_ui.h' -o -path 'src/platform/forms/*' -o -path 'src/platform/report/*' \) | sort)

# The program's folders: every folder under src/ but the platform kit, and the
# program's top (app/).
program_dirs=(app)
for d in src/*/; do
    d="$(basename "$d")"
    case "$d" in platform) ;; *) program_dirs+=("$d") ;; esac
done
alt() { local IFS='|'; echo "$*"; }
# An include line (a commented-out one is not) naming a file of those folders.
include_of() { echo "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($(alt "$@"))/"; }

# The platform kit knows nothing of the program: it includes only itself (and
# Qt, SQLite, the standard library), and names no shared state of the program,
# not even in a comment.
platform_bad="$(include_of "${program_dirs[@]}")"
in_platform() { grep -rnE --include='*.cpp' --include='*.h' -e "$1" src/platform; }
while IFS= read -r hit; do
    echo "layering: $hit — the platform kit may not include the program" >&2
    status=1
done < <( {
    in_platform '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' | grep -vE '"platform/'
    in_platform "$platform_bad"
} | sort -t: -k1,1 -k2,2n -u)
while IFS= read -r hit; do
    echo "layering: $hit — the platform kit may not name the program's shared state" >&2
    status=1
done < <(in_platform '(^|[^[:alnum:]_])G\(\)' | sort -t: -k1,1 -k2,2n)

# The layers above the platform kit: the table declarations include nothing
# of the program; the shared core only them; the dialogs every window uses
# (ui/) only the core and the tables; the start-up only those. None of them
# includes a subsystem (the wiring of the subsystems' windows is the
# program's top, app/).
others() {
    local d k keep out=()
    for d in "${program_dirs[@]}"; do
        keep=1
        for k in "$@"; do [ "$d" = "$k" ] && keep=0; done
        [ "$keep" = 1 ] && out+=("$d")
    done
    echo "${out[@]}"
}
check_layer() { # folder, then the program folders it may include
    local dir="$1" bad hit
    shift
    # shellcheck disable=SC2046
    bad="$(include_of $(others "$dir" "$@"))"
    while IFS= read -r hit; do
        echo "layering: $hit — $dir may include only ${*:-itself} of the program" >&2
        status=1
    done < <(grep -rnE --include='*.cpp' --include='*.h' "$bad" "src/$dir" | sort -t: -k1,1 -k2,2n)
}
check_layer schema
check_layer core schema
check_layer ui core schema
check_layer startup core ui schema

# The subsystems among themselves. A subsystem includes another only along an
# arrow of this list, and the arrows point down: no two subsystems include each
# other, not even through a third. A new arrow goes here, and the check refuses
# it when it closes a circle. A lower subsystem reaches the windows of a higher
# one through the main window's opener and command keys (frmmain::setOpener,
# setCommand), which the higher one or the program's top (app/) registers, or
# through a link the higher one installs (search::voucherWindow()).
arrows=(
    "catalogs   -> lookup"
    "mainwindow -> catalogs"
    "balances   -> lookup mainwindow"
    "books      -> balances lookup mainwindow"
    "search     -> lookup mainwindow"
    "materials  -> lookup mainwindow"
    "vouchers   -> lookup mainwindow materials search"
    "assets     -> books lookup mainwindow vouchers"
    "budget     -> balances books lookup mainwindow vouchers"
    "datafiles  -> assets lookup mainwindow"
    "yearend    -> assets catalogs mainwindow search"
)
subsystems=()
for d in "${program_dirs[@]}"; do
    case "$d" in app | schema | core | ui | startup) ;; *) subsystems+=("$d") ;; esac
done
is_subsystem() {
    local d
    for d in "${subsystems[@]}"; do [ "$d" = "$1" ] && return 0; done
    return 1
}
declare -A allowed=() below=()
for a in "${arrows[@]}"; do
    read -r from arrow tos <<<"$a"
    for d in "$from" $tos; do
        if [ "$arrow" != "->" ] || ! is_subsystem "$d"; then
            echo "layering: the arrow \"$a\" names no subsystem folder \"$d\" under src/" >&2
            status=1
        fi
    done
    for to in $tos; do
        allowed["$from $to"]=1
        below["$from"]+=" $to"
    done
done

# A circle in the list: a walk down the arrows that comes back where it was.
declare -A state=() # 1 on the walk, 2 done
circle=""
walk() { # subsystem, then the walk so far
    local d="$1" path="$2 $1" t
    state["$d"]=1
    for t in ${below["$d"]:-}; do
        [ -n "$circle" ] && return
        if [ "${state["$t"]:-0}" = 1 ]; then
            local p="$path " # the walk from t on, back to t
            circle="${p#"${p%% "$t" *}"}$t"
            return
        fi
        [ "${state["$t"]:-0}" = 0 ] && walk "$t" "$path"
    done
    state["$d"]=2
}
for d in "${subsystems[@]}"; do
    [ "${state["$d"]:-0}" = 0 ] && walk "$d" ""
    [ -n "$circle" ] && break
done
if [ -n "$circle" ]; then
    # shellcheck disable=SC2001
    echo "layering: the subsystem arrows close a circle:$(echo "$circle" | sed 's/ / -> /g;s/^ -> / /')" >&2
    status=1
fi

# Every include of another subsystem runs along a listed arrow; none reaches
# the program's top.
others_of() { local d; for d in "${subsystems[@]}"; do [ "$d" = "$1" ] || echo "$d"; done; }
for d in "${subsystems[@]}"; do
    # shellcheck disable=SC2046
    pattern="$(include_of $(others_of "$d") app)"
    while IFS= read -r hit; do
        f="${hit%%:*}"
        h="${hit#*:}"
        [[ "$h" =~ include[[:space:]]*[\<\"]([^/]+)/ ]] && to="${BASH_REMATCH[1]}"
        [ "${allowed["$d $to"]:-}" = 1 ] && continue
        if [ "$to" = app ]; then
            echo "layering: $f:$h — only app/ includes the program's top" >&2
        else
            echo "layering: $f:$h — $d may not include $to: no arrow \"$d -> $to\" in scripts/check_layers.sh" >&2
        fi
        status=1
    done < <(grep -rnE --include='*.cpp' --include='*.h' "$pattern" "src/$d" | sort -t: -k1,1 -k2,2n)
done

if [ "$status" -eq 0 ]; then
    echo "layering: ${#files[@]} windowless files include no window layer;" \
        "${#notice_files[@]} windowless sources reach no message dialog and no window mailbox;" \
        "${#state_files[@]} windowless sources reach neither the shared state nor the process's session" \
        "(${#state_not_yet[@]} still to move);" \
        "the platform kit includes no program; schema, core, ui and start-up stay below the subsystems;" \
        "no include is relative;" \
        "${#subsystems[@]} subsystems include each other along ${#allowed[@]} arrows, in no circle"
fi
exit "$status"
