#pragma once
// A print job of the builders handed to a report runner: every setting the
// job carries (layout, title, formulas, section formats, margins, preview
// place, group tree, rows), ready for Run.
#include "books/bookbuilder.h"

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace forms {
class DataView;
}

namespace report {
class ReportRunner;
}

namespace books {

void prepareRunner(const PrintJob& job, report::ReportRunner& runner);

// The printer of the windows that print books: each job gets a preview and a
// report runner of its own, kept in the window's list (the caller clears it
// before a print), and the window's print data view shows the job's rows.
// The preview opens over the asking window.
class PreviewPrinter : public BookPrinter {
public:
    template <class Pointer>
    PreviewPrinter(QWidget* window, forms::DataView& rows, std::vector<Pointer>& runners)
        : window_(window), rows_(rows),
          keep_([&runners](std::unique_ptr<report::ReportRunner> r) { runners.push_back(std::move(r)); })
    {
    }
    void print(const PrintJob& job) override;

protected:
    // A job's preview opened.
    virtual void previewOpened() {}

private:
    QWidget* window_;
    forms::DataView& rows_;
    std::function<void(std::unique_ptr<report::ReportRunner>)> keep_;
};

} // namespace books
