#include "books/printjob_ui.h"

#include "mainwindow/frmmain.h"
#include "platform/forms/dataview.h"
#include "platform/report/reportrunner.h"

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

namespace books {

namespace {
int& laterRowsSetting()
{
    static int rows = 2000;
    return rows;
}
} // namespace

int laterRows() { return laterRowsSetting(); }
void setLaterRows(int rows) { laterRowsSetting() = rows; }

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
    QMdiArea* area = m ? m->mdiArea : nullptr;
    const QPointer<QWidget> focus = keepKeyboard_ ? QApplication::focusWidget() : nullptr;
    const QPointer<QMdiSubWindow> active = keepKeyboard_ && area ? area->activeSubWindow() : nullptr;
    // Asked for from the window: a preview shown before the next one opens
    // would be the active window, and would own the next.
    QWidget* preview = r->Run(area, window_);
    keep_(std::move(r));
    if (preview && keepKeyboard_) {
        if (active)
            area->setActiveSubWindow(active);
        if (focus) {
            focus->window()->activateWindow();
            focus->setFocus();
        }
    }
    if (preview)
        previewOpened(preview);
}

LaterPrints::LaterPrints(std::unique_ptr<BookRest> rest, BookPrinter& printer) : rest_(std::move(rest)), printer_(printer)
{
    connect(&timer_, &QTimer::timeout, this, &LaterPrints::next);
    if (rest_)
        timer_.start(0);
    else
        done_ = true;
}

LaterPrints::~LaterPrints() = default;

void LaterPrints::watch(QWidget* preview)
{
    if (preview)
        connect(preview, &QObject::destroyed, this, [this] {
            if (done_)
                return;
            stopped_ = true;
            if (!stepping_)
                stop();
        });
}

void LaterPrints::next()
{
    if (!rest_ || stepping_)
        return;
    // A preview opened over a modal window would be modal in turn, over a
    // window that has nothing to do with the book: the rest waits for it.
    if (QApplication::activeModalWidget()) {
        timer_.start(100);
        return;
    }
    // A step may let the previews draw: it is not entered again meanwhile,
    // and a stop asked then is kept for its end.
    timer_.stop();
    stepping_ = true;
    const QPointer<LaterPrints> self(this);
    std::unique_ptr<BookRest> rest = std::move(rest_);
    const bool more = rest->step(printer_);
    if (!self)
        return;
    stepping_ = false;
    if (more && !stopped_) {
        rest_ = std::move(rest);
        timer_.start(0);
        return;
    }
    rest.reset();
    stop();
}

void LaterPrints::stop()
{
    timer_.stop();
    rest_.reset();
    if (done_)
        return;
    done_ = true;
    emit finished();
}

} // namespace books
