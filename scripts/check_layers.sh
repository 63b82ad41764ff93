#!/usr/bin/env bash
# Refuses a windowless source that reaches the window layer. Qt's include
# folder holds every module, so the build alone would not notice.
#
# Windowless: every source under src/ except windows and widget helpers
# (files named frm*, *_ui.cpp, *_ui.h) and the forms and report kits
# (src/platform/forms, src/platform/report); and every test that goes into
# core_tests. Such a file may not include a Qt Widgets or Print Support
# header, a window header (frm*.h, *_ui.h) or anything of platform/forms or
# platform/report. Sources of src/platform include nothing of the program.
set -euo pipefail
cd "$(dirname "$0")/.."

is_window_src() {
    local f="$1" n
    n="$(basename "$f")"
    case "$n" in frm* | *_ui.cpp | *_ui.h) return 0 ;; esac
    case "$f" in src/platform/forms/* | src/platform/report/*) return 0 ;; esac
    return 1
}

is_window_test() {
    local f="$1" n rel
    n="$(basename "$f")"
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
for f in "${files[@]}"; do
    if hits="$(grep -nE "$bad_include" "$f")"; then
        while IFS= read -r h; do
            echo "layering: $f:$h — a windowless file may not include the window layer" >&2
        done <<<"$hits"
        status=1
    fi
done
# The program's folders: every folder under src/ but the platform kit and the
# table declarations, and the program's top (app/).
program_dirs=(app)
for d in src/*/; do
    d="$(basename "$d")"
    case "$d" in platform | schema) ;; *) program_dirs+=("$d") ;; esac
done
alt() { local IFS='|'; echo "$*"; }
# An include line (a commented-out one is not) naming a file of those folders.
include_of() { echo "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($(alt "$@"))/"; }

# The platform kit knows nothing of the program: it includes only itself (and
# Qt, SQLite, the standard library), and names no shared state of the program,
# not even in a comment.
platform_bad="$(include_of "${program_dirs[@]}" schema)"
while IFS= read -r f; do
    if hits="$( { grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$f" | grep -vE '"platform/'; grep -nE "$platform_bad" "$f"; } | sort -un)"; then
        while IFS= read -r h; do
            echo "layering: $f:$h — the platform kit may not include the program" >&2
        done <<<"$hits"
        status=1
    fi
    if hits="$(grep -nE '(^|[^[:alnum:]_])G\(\)' "$f")"; then
        while IFS= read -r h; do
            echo "layering: $f:$h — the platform kit may not name the program's shared state" >&2
        done <<<"$hits"
        status=1
    fi
done < <(find src/platform -type f \( -name '*.cpp' -o -name '*.h' \) | sort)

# The layers above the platform kit: the shared core includes nothing of the
# program but itself; the dialogs every window uses (ui/) only the core; the
# start-up only the core and those dialogs. None of them includes a subsystem
# (the wiring of the subsystems' windows is the program's top, app/).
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
    local dir="$1" bad f h hits
    shift
    # shellcheck disable=SC2046
    bad="$(include_of $(others "$dir" "$@"))"
    while IFS= read -r f; do
        if hits="$(grep -nE "$bad" "$f")"; then
            while IFS= read -r h; do
                echo "layering: $f:$h — $dir may include only ${*:-itself} of the program" >&2
            done <<<"$hits"
            status=1
        fi
    done < <(find "src/$dir" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
}
check_layer core
check_layer ui core
check_layer startup core ui

if [ "$status" -eq 0 ]; then
    echo "layering: ${#files[@]} windowless files include no window layer;" \
        "the platform kit includes no program; core, ui and start-up stay below the subsystems"
fi
exit "$status"
