#include "books/printjob_ui.h"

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
    r.setDataSource(j.rows);
}

} // namespace books
