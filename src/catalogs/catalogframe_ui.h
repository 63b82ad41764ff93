#pragma once
#include "platform/windowlayer.h"
// CatalogFrame: the one frame every catalogue window is built on, the code-list
// editors, the chart of accounts, budget codes, currencies, users and banks as
// well as the counterparty and unit windows. A modal window over one list of a
// reference file: a status banner, entry boxes, a read-only grid of the list
// with its navigation bar (whose caption reads "3/12"), and the buttons
// "&Nạp mới", "&Sửa", "&Xoá", "&Ghi đĩa" and "&Kết thúc" (a window may add its
// own, such as "&In").
//
// Modes: view (empty word), adding ("nap") and editing ("sua"). The entry boxes
// are unbound: in view mode they show the current row; a save hands their
// values to a windowless writer of the catalogue, which writes them in one
// transaction together with whatever the save carries along; the window then
// re-reads the list and stands on the saved row again.
//
// Keys (on release): F4 in add or edit mode empties the focused box; Up and
// Down in view mode move to the previous or next row; Esc presses "&Kết thúc"
// while it is enabled. The window cannot be closed while adding or editing.
//
// Rights: a user who holds no "s" right of any area may look at a catalogue
// but not change it; the opener then tells so and the window opens view-only.
//
// Each window is handed the run's context by whoever opens it (the menu's
// opener, a lookup of another window) and keeps it: its lists are read from
// the context's files, its saves are written with it and its rights are the
// context's.
//
// Two ways to lay a window out: the standard layout (banner, entry grid, list,
// navigation bar, button row), built by the frame, or a window's own layout
// built from the frame's parts (makeBanner, makeNavigator, makeButton, the
// filter helpers); the counterparty and unit windows take the second.
#include "core/runcontext.h"
#include "core/windowmode.h"
#include "catalogs/catalogwrite.h"
#include "lookup/lookuprequest_ui.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "platform/forms/formbase.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtWidgets/QLineEdit>
#include <functional>
#include <memory>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace forms {
class DataCombo;
class DataGrid;
class DataView;
} // namespace forms
namespace report {
class ReportRunner;
}

namespace catalogframe {
// Letter case ignored.
bool sameText(const QString& a, const QString& b);
// A lookup waits for a pick while the shared answer holds this word.
extern const QString kPickWaiting;

// The filter part of a list query: the text the comparison with the last list
// sees, and the conditions with their parameters (typed filter texts reach
// the database only as parameters).
struct FilterSet {
    QStringList canon;
    QStringList where;
    db::Params params;
    void add(QCheckBox* box, const QString& text, const char* field);
    QString canonText() const;
};
} // namespace catalogframe

// One column of a catalogue window, keyed by its list's column enum (whose
// stored field the list's writer header names, catalogrow.h): its entry box
// and its grid column. A window's table lists them in Tab order, which is the
// grid's order too.
struct CatalogColumn {
    int col;
    const char* box;     // the entry box's object name
    const char* label;   // the box's label
    int maxLength;
    int row, column;     // the box's place on the entry grid
    const char* caption; // the grid column's caption (nullptr: not in the grid)
    int width;
    bool cleaned = false; // cleaned (LamSachChuoi) when the box is left
};

class CatalogFrame : public forms::FormDialog, public lookup::HiddenPickList {
    Q_OBJECT
public:
    enum class Layout { Standard, Own };
    ~CatalogFrame() override;

    // The list (a read-only set re-read after every change) and its grid.
    forms::DataView* Data1 = nullptr;
    forms::DataGrid* DBGrid1 = nullptr;
    // Navigation bar of Data1 and its position caption.
    QWidget* Data1Bar = nullptr;
    QLabel* Data1Caption = nullptr;
    QLabel* lbltrangthai = nullptr;
    // The filter frame of the list windows (none in the editors).
    QGroupBox* Frame1 = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* Cmdsua = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdclose = nullptr;
    // The print button of the windows that print their list.
    QPushButton* Cmdin = nullptr;

    // Hidden mode field: the list's name in words, used in the captions.
    QString TxtTenbang;
    // Written "main" by the menu's opener of the list windows.
    QString Mfrmgoi;

    // Mode word: "" view, "nap" adding, "sua" editing.
    QString mode() const { return mode_ == WindowMode::View ? QString() : modeWord(mode_); }
    // The report of the last print (tests read what it lays out).
    report::ReportRunner* CrystalReport1() const { return report_.get(); }

    // The list windows load their lists here (the editors are loaded by their
    // opener through openList).
    virtual void Form_Load() {}
    bool isLoaded() const { return loaded_; }
    db::Recordset& pickRows() override;
    std::optional<lookup::Pick> showPick() override;

    // Points Data1 at `sql` on `database` and reads it; the window stands on
    // the first row. False when the list cannot be read.
    bool openList(const db::Database& database, const QString& sql, const db::Params& params = {});
    const db::Database& database() const { return database_; }

    // A view-only window: nothing can be added, edited or deleted.
    void setViewOnly(bool on);
    bool viewOnly() const { return viewOnly_; }
    // True when the rights of `run` may change catalogues (an "s" right of
    // some area); otherwise tells the user so.
    static bool mayEdit(const RunContext& run);

    // The run the window works in: handed in when it opened, replaced by the
    // main window's refresh after a command, or by a lookup that shows a
    // hidden list window for another window.
    const RunContext& run() const { return run_; }
    void setRun(const RunContext& run) override { run_.set(run); }

    // The entry box of a column of the window's table (nullptr: none).
    QLineEdit* box(int col) const { return boxes_.value(col); }

    // Changed flag of an entry box: raised by every change of its text while
    // the window is open.
    bool changed(const QLineEdit* box) const { return changed_.contains(box); }

    // Back to view mode: boxes locked and showing the current row, the list
    // and grid enabled, the buttons as in view mode.
    void backToView();

    // Re-reads the list and stands on the row with this id (the first row
    // when it is gone).
    void requeryAndFind(qint64 id);
    // The current row's id, 0 with no row.
    qint64 currentId() const;
    int rowCount() const;
    bool onRow() const;

protected:
    CatalogFrame(const RunContext& run, QWidget* parent, Layout layout = Layout::Standard);

    // --- what each window gives ---
    // Captions of the status banner.
    virtual QString viewCaption() const;
    virtual QString addCaption() const;
    virtual QString editCaption() const;
    // The list's table in its file (a fixed name); "" for the list windows.
    virtual QString tableName() const { return QString(); }
    // The entry boxes in tab order; the first one takes the focus (by
    // default those of the column table).
    virtual QList<QLineEdit*> entryBoxes() const;
    virtual QWidget* firstBox() const;
    // Where the focus goes when adding or editing is cancelled.
    virtual QWidget* cancelFocus() const { return firstBox(); }
    // Shows the current row in the entry boxes (view mode).
    virtual void showRow() = 0;
    // Unlocks and fills the boxes for adding / editing.
    virtual void beginAdd() = 0;
    virtual void beginEdit() = 0;
    // Locks the boxes for view mode (default: every entry box read-only).
    virtual void lockBoxes();
    // The save: verifies, hands the values to the writer and returns to view
    // mode, or tells the user and keeps the mode.
    virtual void save() = 0;
    // The delete of the current row (default: the catalogue's row delete).
    virtual void deleteRow();
    // Built-in rows ("K" in cothesua) may not be deleted; some editors also
    // refuse to edit them.
    virtual bool isBuiltInRow() const;
    virtual bool builtInEditable() const { return true; }
    virtual bool hasBuiltInRows() const { return true; }
    // Controls of the window's own, enabled in view mode only.
    virtual void setOwnButtons(bool viewMode) { Q_UNUSED(viewMode); }
    // F4 empties only boxes that are not read-only.
    virtual bool f4OpenBoxesOnly() const { return false; }
    // Called after the window returned to view mode.
    virtual void afterBackToView() {}
    // "&Kết thúc": closes the window (the list windows hide instead when a
    // lookup opened them).
    virtual void closeWindow();
    // The close of the list windows: the menu's editor closes, a lookup's
    // list hides.
    void closeOrHide();
    // The list windows rebuild their list and its filters here.
    virtual void refilter() {}

    // --- parts for a window's own layout ---
    // The status banner (optionally in capitals) at the top of `lay`.
    void makeBanner(QVBoxLayout* lay, bool upper);
    // The navigation bar with its four buttons and caption, into `row`.
    void makeNavigator(QHBoxLayout* row);
    QPushButton* makeButton(QHBoxLayout* row, const char* name, const QString& caption);
    // A row source of a filter drop-down (a snapshot; its errors stay silent).
    forms::DataView* makeFilterSource(const char* name);
    // The filter frame Frame1 and its grid; its tick boxes go on the first row.
    QGridLayout* makeFilterFrame();
    QCheckBox* makeFilterBox(QGridLayout* fl, const char* name, const QString& caption, int col);
    forms::DataCombo* makeCombo(QWidget* parent, const char* name, bool editable);
    // Connects the buttons and the list's signals; the standard layout does it
    // itself, a window's own layout calls it once its buttons exist.
    void wireFrame();

    // --- the window's column table ---
    // Makes the entry boxes and the grid columns of `table`, the stored field
    // of each column named by the list's `fieldName`.
    // A window of its own layout makes and places each box with `makeBox`
    // (the frame then only keeps it).
    using BoxMaker = std::function<QLineEdit*(const CatalogColumn&)>;
    template <class C>
    void addColumns(const QList<CatalogColumn>& table, const char* (*fieldName)(C), const BoxMaker& makeBox = {})
    {
        QHash<int, QString> fields;
        for (const CatalogColumn& c : table)
            fields.insert(c.col, QLatin1String(fieldName(C(c.col))));
        addColumns(table, fields, makeBox);
    }
    // The stored field of a column.
    QString field(int col) const { return fields_.value(col); }
    // The current row's values in the boxes.
    void showColumns();
    // Whether every box holds its stored value (letter case ignored).
    bool columnsAsStored() const;
    // The boxes' texts as the list's writer takes them (catalogrow::Row).
    template <class R>
    R typedRow() const
    {
        R v;
        for (int c = 0; c < R::kCount; ++c)
            if (const QLineEdit* b = box(c))
                v.values[size_t(c)] = b->text();
        return v;
    }
    // Tells why a save was not written; a value the list holds already
    // puts the user back in its box.
    void reportSaveError(const catalogwrite::RowSaved& r);
    // True, after telling the writer's refusal and putting the user back in
    // the box, when the list's writer refuses `row` for a value the list
    // holds already (catalogwrite::duplicateOf): asked before a save's
    // questions, so that none is asked of a save that cannot be written.
    bool refusedAsDuplicate(const catalogwrite::RowSave& row);
    // The box of a stored field: the column table's (nullptr: none).
    virtual QLineEdit* boxOfField(const QString& field) const;

    // --- helpers ---
    // Adds a labelled entry box to the entry area at (row, col).
    QLineEdit* addBox(const QString& name, const QString& label, int maxLength, int row, int col, int colSpan = 1,
                      QLabel** labelOut = nullptr);
    QGridLayout* entryGrid() const { return entryGrid_; }
    QHBoxLayout* buttonRow() const { return buttonRow_; }
    // Puts an extra button before "&Kết thúc".
    void addButton(QPushButton* b);
    // Cleans the box's text (LamSachChuoi) when it is left while open.
    void cleanOnLeave(QLineEdit* box);
    // Runs a query on the list's file; the rows, or a closed set on failure.
    db::Recordset query(const QString& sql, const db::Params& params = {}) const;
    // Focus to a box with the first `length` characters selected.
    static void selectBox(QLineEdit* box, int length = -1);
    // Applies the buttons of the current mode.
    void setButtons();
    // Enters adding or editing: the mode word, the banner and the buttons.
    void enterMode(WindowMode mode);
    // Deletes the current row through `remove` (a writer of the catalogue),
    // stands on the next row or the last one and gives `focus` the focus.
    // With a `field` and a `question`, a name in use is asked about first.
    bool deleteCurrentRow(const std::function<WriteResult(qint64)>& remove, QWidget* focus,
                          const QString& field = QString(), const QString& question = QString());
    // The catalogue's row delete of the current row; true when it was deleted.
    bool deleteCatalogRow();
    // The file of the list (the reference file, or the machine's own one).
    catalogwrite::File listFile() const;
    // What the frame's saves and deletes are written with: the run's context
    // (a window whose list is guarded by another login gives that login's
    // rights).
    virtual WriteContext writeContext() const;
    // Hands the row to the catalogue writer (in the list's file and table
    // unless `row` names another table); the saved row's id, or 0 after
    // telling the user why nothing was written.
    qint64 saveRow(catalogwrite::RowSave row);
    // A row of the list for the writer: added (with the user-row mark "C")
    // or the current one, with these columns.
    catalogwrite::RowSave listRow(bool adding, const QStringList& columns, const QVariantList& values) const;
    // Reports a write the database refused.
    static void reportWriteError(const QString& error);
    // True (after telling the writer's refusal and selecting the box) when
    // the abbreviation in `box` already names another row of the list, by
    // the writer's rule of the small code lists (catalogwrite::abbreviationRule
    // of `nameCol`, a column name of the program).
    bool abbreviationRefused(const QString& nameCol, QLineEdit* box);
    // The search keys of the list editors: F4 clears the focused open box;
    // Enter finds the first match and F3 the next, in view mode only.
    // True when the key was one of them.
    bool searchKeys(QKeyEvent* e, const std::function<void(bool next)>& find);
    // The table of the list, qualified (refused unless it is a table of the
    // file).
    QString qualified(const QString& table) const;
    // The banner's text and colours (yellow on red while adding or editing).
    void setBanner(const QString& text, bool working);
    // A fresh report for a print; runReport shows it modal.
    report::ReportRunner* newReport();
    void runReport();

    // --- the list windows (counterparties, units) ---
    // A filter field left or picked: its box follows whether it holds text.
    void filterChanged(QWidget* field, QCheckBox* box, const QString& text, bool toGrid);
    // Reopens the list when its text differs from the last one of its use; a
    // list that cannot be opened leaves the previous one bound.
    void openFiltered(const QString& text, QString& last, const QString& from, const catalogframe::FilterSet& filters,
                      const QString& orderBy, bool snapshot);
    // The next row of the last search; false when there was nothing to search.
    bool findNext();
    // Whether a lookup waits for a pick and the list is on a row.
    bool waitingForPick() const;
    // A pick of the list: the answer of showPick; the list hides.
    void takePick(const lookup::Pick& p, bool unit);
    // The key press rule of the list windows: Enter's character is kept from
    // the boxes (a focused button is still pressed) and the grid's own Up and
    // Down are left out while viewing.
    bool listKeyDown(QKeyEvent* e);
    // The menu command of a list window: the window, modal, with `openError`
    // shown when the reference file of its run is not open; the cached list
    // text is dropped first.
    static void openForEdit(const std::function<CatalogFrame*()>& make, QString& sqlCache, const QString& openError,
                            db::Recordset& list, const QString& listKey);

    bool formKeyDown(QKeyEvent* e) override;
    bool formKeyUp(QKeyEvent* e) override;
    bool queryUnload() override;
    void showEvent(QShowEvent* e) override;
    void formUnload() override;

    WindowMode mode_ = WindowMode::View;
    bool loaded_ = false;
    // Name of the filter field that got the focus, and its text.
    QString filterMemo_;

private:
    void buildStandardLayout();
    void addColumns(const QList<CatalogColumn>& table, const QHash<int, QString>& fields, const BoxMaker& makeBox);
    // Cancels adding or editing when the window is in `mode`; true when the
    // button has done all it does.
    bool toggleOff(WindowMode mode);
    void onAdd();
    void onEdit();
    void onReposition();

    KeptRunContext run_;
    db::Database database_;
    QGridLayout* entryGrid_ = nullptr;
    QHBoxLayout* buttonRow_ = nullptr;
    QSet<const QLineEdit*> changed_;
    QList<CatalogColumn> columns_;
    QHash<int, QLineEdit*> boxes_;
    QHash<int, QString> fields_;
    db::Recordset pickRows_;
    std::optional<lookup::Pick> pick_;
    std::unique_ptr<report::ReportRunner> report_;
    bool viewOnly_ = false;
    bool quiet_ = false;
};
