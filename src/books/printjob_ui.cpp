#include "books/printjob_ui.h"

#include "mainwindow/frmmain.h"
#include "platform/forms/dataview.h"
#include "platform/report/reportrunner.h"

namespace books {

void prepareRunner(const PrintJob& j, report::ReportRunner& r)
{
    r.reset();
    r.setReportFileName(j.reportFile);
    r.setWindowTitle(j.windowTitle);
    for (auto it = j.formulas.constBegin(); it != j.formulas.constEnd(); ++it)
        r.setFormula(it.key(), it.value());
    for (auto it = j.sectionFormats.constBegin(); it != j.sectionFormats.constEnd(); ++it)
        r.setSectionFormat(it.key(), it.value());
    r.setTopMargin(j.marginTwips);
    r.setBottomMargin(j.marginTwips);
    r.setWindowLeft(j.windowLeft);
    r.setWindowTop(j.windowTop);
    r.setShowGroupTree(j.groupTree);
    if (j.fieldNames.isEmpty())
        r.setDataSource(j.rows);
    else
        r.setDataSource(j.rows, j.fieldNames);
}

void PreviewPrinter::print(const PrintJob& j)
{
    auto r = std::make_unique<report::ReportRunner>();
    prepareRunner(j, *r);
    rows_.setRecordset(j.rows);
    frmmain* m = frmmain::instance();
    // Asked for from the window: a preview shown before the next one opens
    // would be the active window, and would own the next.
    const bool opened = r->Run(m ? m->mdiArea : nullptr, window_) != nullptr;
    keep_(std::move(r));
    if (opened)
        previewOpened();
}

} // namespace books
