#pragma once
// A print job of the builders handed to a report runner: every setting the
// job carries (layout, title, formulas, section formats, margins, preview
// place, group tree, rows), ready for Run.
#include "books/bookbuilder.h"

namespace report {
class ReportRunner;
}

namespace books {

void prepareRunner(const PrintJob& job, report::ReportRunner& runner);

} // namespace books
