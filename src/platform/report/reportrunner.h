#pragma once
#include "platform/windowlayer.h"
// The report runner: a report file, a window title, formulas, margins,
// section formats and a data source, run into a preview window with print
// and PDF export. Windows keep one as their print control.
#include "platform/db/recordset.h"

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <memory>

class QMdiArea;
class QPrinter;
class QWidget;

namespace report {

struct Document;
class PagedLayout;

class ReportRunner {
public:
    ReportRunner();
    ~ReportRunner();
    ReportRunner(const ReportRunner&) = delete;
    ReportRunner& operator=(const ReportRunner&) = delete;

    // Back to the defaults: no file, title, formulas, section formats,
    // margins or window position. The data source stays bound.
    void reset();

    // Full path of the layout file (report/<name>.rpt under the program folder).
    void setReportFileName(const QString& path);
    QString reportFileName() const { return file_; }
    void setWindowTitle(const QString& title) { title_ = title; }
    QString windowTitle() const { return title_; }

    // Formula entries by index, each "name = 'text'" or "name = 123"; an
    // empty entry sets nothing. Entries are applied in index order, so a later
    // entry for the same name wins.
    void setFormula(int index, const QString& entry);
    QString formula(int index) const { return entries_.value(index); }
    // A formula by name; applied after the indexed entries.
    void setFormulaByName(const QString& name, const QString& value);
    // Value of a formula as set by index or by name ("" when not set).
    QString formulaValue(const QString& name) const;
    // Splits an entry into its name and value; a quoted value loses its quotes
    // (a doubled quote inside stands for one).
    static bool parseFormulaEntry(const QString& entry, QString* name, QString* value);

    // Section formats by index: "GF1;F;X;X;X;X;X;X" hides the first group
    // footer, "GF1;T;..." shows it. Sections: RH, PH, GHn, D, GFn, RF, PF.
    void setSectionFormat(int index, const QString& entry);
    QString sectionFormat(int index) const { return sectionFormats_.value(index); }

    // Margins in twips; 0 keeps the layout's own margin.
    void setTopMargin(int twips) { topTwips_ = twips; }
    void setBottomMargin(int twips) { bottomTwips_ = twips; }
    void setLeftMargin(int twips) { leftTwips_ = twips; }
    void setRightMargin(int twips) { rightTwips_ = twips; }
    int topMargin() const { return topTwips_; }
    int bottomMargin() const { return bottomTwips_; }

    // Position of the preview window (pixels); -1 lets the window system place it.
    void setWindowLeft(int v) { winLeft_ = v; }
    void setWindowTop(int v) { winTop_ = v; }
    int windowLeft() const { return winLeft_; }
    int windowTop() const { return winTop_; }
    // Shows the groups of the report beside the preview.
    void setShowGroupTree(bool on) { groupTree_ = on; }
    bool showGroupTree() const { return groupTree_; }

    // Data sources: a statement run on the session when the report runs, a
    // recordset (its rows in their order; its position is left alone), or a
    // whole table. Without one the layout's own statement, if any, is used.
    void setDataSource(db::Session& s, const QString& sql, const db::Params& params = {});
    void setDataSource(const db::Recordset& rs);
    // ... the layout reading the columns by these names, one a column (rows
    // shared by several reports, each knowing some columns by its own names).
    void setDataSource(const db::Recordset& rs, const QStringList& fieldNames);
    void setDataTable(db::Session& s, const QString& schemaName, const QString& table);
    void clearDataSource();

    // Runs the report into a preview window, raised over the window that
    // asked for it (`askedFrom`, else the active window) and whole on the
    // screen: a child of the MDI area when that window is the area's own, a
    // window of its own owned by the asker otherwise (no area, a modal
    // window, a top-level window beside the main window). A missing or
    // unreadable layout or failing data is told to the user and gives nullptr.
    QWidget* Run(QMdiArea* area = nullptr, QWidget* askedFrom = nullptr);

    // Lays the report out without showing anything; nullptr on failure
    // (lastError() says why).
    std::shared_ptr<const Document> render();
    // The report ready to be laid out page by page; nullptr on failure.
    std::shared_ptr<PagedLayout> pages();
    // A preview lays its pages out as they are shown, counting the rest
    // between the user's keys; a report of at most this many rows is
    // counted whole before its window opens.
    static int countAtOnceRows();
    static void setCountAtOnceRows(int rows);

    // The texts of every rendered page, one string per page.
    QStringList renderText();
    bool exportPdf(const QString& path);
    bool printTo(QPrinter& printer);
    QString lastError() const { return error_; }

    // What the user is told when a layout file is missing.
    static QString missingTemplateMessage(const QString& path);
    // The program's folder, named in the messages about templates: the
    // program gives the runner where to read it from at start-up.
    static void setProgramFolder(std::function<QString()> folder);
    static QString programFolder();
    // The connection a layout's own statements (its source and the defaults
    // of its formulas) read when the caller named none: the program hands
    // the runner its session at start-up; without one they read nothing.
    static void setDataSession(std::function<db::Session*()> session);

private:
    enum class Source { None, Sql, Recordset, Table };
    enum class Failure { None, Missing, BadTemplate, Data };
    std::shared_ptr<PagedLayout> build(Failure* why);
    QString effectiveTitle(const QString& heading) const;
    bool formulaValueSet(const QString& foldedName) const;

    QString file_;
    QString title_;
    QMap<int, QString> entries_;
    QMap<QString, QPair<QString, QString>> named_; // folded -> (name, value)
    QMap<int, QString> sectionFormats_;
    int topTwips_ = 0, bottomTwips_ = 0, leftTwips_ = 0, rightTwips_ = 0;
    int winLeft_ = -1, winTop_ = -1;
    bool groupTree_ = false;

    Source source_ = Source::None;
    db::Session* session_ = nullptr;
    QString sql_;
    db::Params params_;
    db::Recordset rs_;
    QStringList rsNames_; // the layout's names of the columns of rs_, when not its own
    QString schema_, table_;

    QString error_;
};

} // namespace report
