#pragma once
#include "platform/windowlayer.h"
// A print job of the builders handed to a report runner: every setting the
// job carries (layout, title, formulas, section formats, margins, preview
// place, group tree, rows), ready for Run.
#include "books/bookbuilder.h"

#include <QtCore/QObject>
#include <QtCore/QTimer>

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

// A book of more rows than this makes its rest after the print command gave
// the keys back (a smaller one at once: it takes no time): 2,000, as many as
// a preview counts whole before it opens.
int laterRows();
void setLaterRows(int rows);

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
    // The previews printed from now on open behind the window the user is
    // in, which keeps the keyboard (a book's rest made while the user reads
    // its first preview).
    void keepKeyboard(bool on) { keepKeyboard_ = on; }
    bool keepsKeyboard() const { return keepKeyboard_; }

protected:
    // A job's preview opened.
    virtual void previewOpened(QWidget* preview) {}

private:
    QWidget* window_;
    forms::DataView& rows_;
    std::function<void(std::unique_ptr<report::ReportRunner>)> keep_;
    bool keepKeyboard_ = false;
};

// A book's rest made between the user's keys: a step each time the event
// loop is free, through `printer` (which must outlive it). Closing a preview
// it is told of stops it; so does dropping it.
class LaterPrints : public QObject {
    Q_OBJECT
public:
    LaterPrints(std::unique_ptr<BookRest> rest, BookPrinter& printer);
    ~LaterPrints() override;
    // A preview of the book: closing it stops the rest.
    void watch(QWidget* preview);
    // Steps are left to make.
    bool running() const { return !done_; }

signals:
    // The rest is made, failed or was stopped.
    void finished();

private:
    void next();
    void stop();

    std::unique_ptr<BookRest> rest_;
    BookPrinter& printer_;
    QTimer timer_;
    bool stepping_ = false;
    bool stopped_ = false;
    bool done_ = false;
};

} // namespace books
