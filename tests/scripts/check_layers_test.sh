#!/usr/bin/env bash
# The layer check over a copy of the sources: the tree as it stands passes;
# each case adds one include (or edits the list of subsystem arrows) and the
# check must refuse it with its message.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/pristine/scripts"
cp "$root/scripts/check_layers.sh" "$work/pristine/scripts/"
cp -r "$root/src" "$work/pristine/src"
(cd "$root" && find tests -name '*_test.cpp' -exec cp --parents -t "$work/pristine" {} +)
fresh() {
    rm -rf "$work/tree"
    cp -r "$work/pristine" "$work/tree"
}
add() { printf '%s\n' "$2" >>"$work/tree/$1"; }
arrow() { # the subsystem whose arrows change, its new list
    sed -i -E "s|^    \"$1 +->.*\"$|    \"$1 -> $2\"|" "$work/tree/scripts/check_layers.sh"
    grep -q "\"$1 -> $2\"" "$work/tree/scripts/check_layers.sh" || { echo "no arrows of $1 to change" >&2; exit 1; }
}

# shellcheck source=tests/scripts/cases.sh
. "$root/tests/scripts/cases.sh"
check() { expect "$work/tree/scripts/check_layers.sh" "$@"; }

fresh
check "the tree as it stands" 0 "in no circle"

fresh; add src/core/dates.cpp '#include "vouchers/frmnap.h"'
check "a windowless file includes a window" 1 \
    'src/core/dates.cpp:'
check "... and the core a subsystem" 1 "core may include only schema of the program"

fresh; add src/platform/db/session.cpp '#include "core/globals.h"'
check "the platform kit includes the program" 1 "the platform kit may not include the program"

fresh; add src/platform/db/session.cpp '// reads G() first'
check "the platform kit names the shared state" 1 "the platform kit may not name the program's shared state"

# The table declarations stand below the core: they include the platform kit
# alone, and the core may include them.
fresh; add src/schema/starter.cpp '#include "core/sortcode.h"'
check "the tables include the core" 1 "schema may include only itself of the program"
fresh; add src/schema/finance.cpp '#include "vouchers/voucherwriter.h"'
check "the tables include a subsystem" 1 "schema may include only itself of the program"
fresh; add src/platform/db/session.cpp '#include "schema/schema.h"'
check "the platform kit includes the tables" 1 "the platform kit may not include the program"
fresh; add src/core/dates.cpp '#include "schema/tables.h"'
check "the core includes the tables" 0 "in no circle"

# An include relative to the including file is refused wherever it stands,
# even one that would pass if it named its folder.
for rel in '../vouchers/voucherwriter.h' '../lookup/codechecks.h' './vouchersearch.h' 'search/../vouchers/voucherwriter.h'; do
    fresh; add src/search/vouchersearch.cpp "#include \"$rel\""
    check "a relative include: $rel" 1 "src/search/vouchersearch.cpp:"
    check "... told as relative" 1 "not relative to the including file"
done
fresh; add src/core/dates.cpp '#include <../core/dates.h>'
check "a relative include in angle brackets" 1 "not relative to the including file"
fresh; add tests/core/dates_test.cpp '#include "../../bench/generator.h"'
check "a relative include in a test" 1 "tests/core/dates_test.cpp:"
fresh; add src/search/vouchersearch.cpp '// #include "../vouchers/voucherwriter.h"'
check "a commented-out relative include is no include" 0 "in no circle"

# Windowless code is handed the run: it names neither the shared state nor
# the process's session, in code or in a comment; the windows, the start-up
# and the files that define the two may.
fresh; add src/core/dates.cpp 'static const QString y = G().gNamLamViec;'
check "a windowless file reads the shared state" 1 "src/core/dates.cpp:"
check "... told to take its context" 1 "never from G() or Session::instance()"
fresh; add src/vouchers/voucherwriter.cpp '// the session: db::Session::instance()'
check "a windowless file names the process's session" 1 "src/vouchers/voucherwriter.cpp:"
fresh; add src/platform/report/reportrunner.h '// db::Session::instance()'
check "the report kit names the process's session" 1 "src/platform/report/reportrunner.h:"
fresh; add src/platform/forms/dataview.cpp 'static auto* s = &db::Session::instance();'
check "a data view takes the process's session itself" 1 "src/platform/forms/dataview.cpp:"
fresh; add src/vouchers/frmnap.cpp 'static auto& g = G();'
add src/lookup/lookuprequest_ui.cpp 'static auto* s = &db::Session::instance();'
add src/mainwindow/lockbooks_ui.cpp 'static auto& h = G();'
add src/startup/databases.cpp 'static auto& k = G();'
add src/core/globals.cpp '// G() is defined here'
check "windows, the start-up and the definitions may" 0 "in no circle"
# The main window's folder and the dialogs' folder hold windowless files too.
fresh; add src/mainwindow/lockbooks.cpp 'static auto& h = G();'
check "a windowless file of the main window's folder reads the shared state" 1 "src/mainwindow/lockbooks.cpp:"

# The shared state is not handed to windowless code either, but to the
# context builders listed.
fresh; add src/vouchers/voucherchecks.h 'QString f(const RunContext& run, const SharedState& g);'
check "a windowless function takes the shared state" 1 "src/vouchers/voucherchecks.h:"
check "... told to take values or a context" 1 "not the shared state"
fresh; add src/lookup/lookuplists.cpp 'void g(int n, ::SharedState &g) {}'
check "... a later parameter, named from the top" 1 "src/lookup/lookuplists.cpp:"
fresh; add src/vouchers/frmnap.cpp 'static void h(SharedState& g) {}'
add src/startup/databases.cpp '    const SharedState& g = G();'
check "a window and a local of the start-up may" 0 "in no circle"
fresh; sed -i 's|^shared_bridge=(src/core/runcontext.h |shared_bridge=(src/core/rights.h src/core/runcontext.h |' "$work/tree/scripts/check_layers.sh"
check "a builder listed that does not take the state" 1 "src/core/rights.h no longer takes the shared state"

# A window header starts with the window layer's guard, which the build
# refuses outside the window layer.
fresh; sed -i '\|#include "platform/windowlayer.h"|d' "$work/tree/src/ui/numberbox_ui.h"
check "a window header without the guard" 1 'src/ui/numberbox_ui.h — a window header includes "platform/windowlayer.h" first'
fresh; printf '#pragma once\n#include <QtWidgets/QWidget>\n' >"$work/tree/src/vouchers/frmnew.h"
check "a new window header without it" 1 "src/vouchers/frmnew.h"
fresh; printf '#pragma once\n#include "platform/db/session.h"\n' >"$work/tree/src/platform/report/newpart.h"
check "a new header of the report kit without it" 1 "src/platform/report/newpart.h"
fresh; sed -i 's|^state_not_yet=()$|state_not_yet=(src/core/rights.cpp)|' "$work/tree/scripts/check_layers.sh"
check "a file listed that does not reach the state" 1 \
    "src/core/rights.cpp no longer reaches the shared state"

fresh; add src/startup/drives.cpp '#include "books/bookcatalog.h"'
check "the start-up includes a subsystem" 1 "startup may include only core ui schema of the program"

fresh; add src/search/vouchersearch.cpp '#include "books/bookcatalog.h"'
check "a subsystem includes one it has no arrow to" 1 \
    'search may not include books: no arrow "search -> books"'

fresh; add src/search/vouchersearch.cpp '#include "vouchers/voucherwriter.h"'
check "a circle through the includes" 1 'search may not include vouchers: no arrow "search -> vouchers"'

fresh; add src/search/vouchersearch.cpp '#include "vouchers/voucherwriter.h"'
arrow search "lookup mainwindow vouchers"
check "an arrow listed to close a circle" 1 "search -> vouchers"
check "... told as a circle" 1 "the subsystem arrows close a circle:"

fresh; arrow catalogs "lookup budget"
check "a longer circle" 1 "mainwindow -> catalogs -> budget"

fresh; add src/books/bookcatalog.cpp '#include "app/program_ui.h"'
check "a subsystem includes the program's top" 1 "only app/ includes the program's top"

fresh; arrow search "lookup mainwindow ledger"
check "an arrow to no folder" 1 'names no subsystem folder "ledger"'

fresh; add src/search/vouchersearch.cpp '// #include "vouchers/voucherwriter.h"'
check "a commented-out include is no include" 0 "in no circle"

[ "$failures" = 0 ]
