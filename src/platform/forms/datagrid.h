#pragma once
#include "platform/windowlayer.h"
// DataGrid stands in for the old data-bound grid (DBGrid): a table view over
// the rows of a DataView (or over a plain in-memory table for unbound grids),
// with column captions, widths, locked and hidden columns, the current cell
// tied to the view's position, and the cell events the windows use.
//
//     auto* grid = new forms::DataGrid(this);
//     grid->setObjectName("grid");
//     grid->setDataSource(&view);
//     grid->addColumn("name", "Name", forms::twips(2500));
//     grid->addColumn("code", "Code", forms::twips(900));
//     grid->setColumnLocked(1, true);
//     connect(grid, &forms::DataGrid::BeforeColUpdate, this,
//             [this](int col, const QVariant& oldValue, bool* cancel) { ... });
//
// Editing a cell (typing starts the editor, F2 too; Enter or a move commits):
//   1. BeforeColUpdate(col, oldValue, &cancel): columnText(col) returns the
//      text being committed and setColumnText(col, t) replaces it; cancel
//      restores the old text and keeps the cell current;
//   2. the text goes into the view's edit buffer (setValue);
//   3. AfterColUpdate(col).
// The row is written when the current row changes (BeforeUpdate(&cancel)
// first, AfterUpdate after) or when the window calls the view's
// updateRecord(). With setAllowAddNew(true) an empty line follows the rows;
// typing there starts a new record (the view's absolutePosition() is -1 and
// row() is -1 on that line).
// RowColChange(lastRow, lastCol) follows every change of the current cell,
// by the user or by a move of the view. Rows are 0-based record positions
// (lastRow -1 for the new line or no row); columns are the grid's own
// columns in the order added (hidden ones keep their index).
//
// Two parts: setFixedColumns(n) keeps the first n columns on the left while
// the rest scroll sideways (both scroll up and down together). The fixed part
// may be kept out of the cursor (setFixedPartFocusable(false): Tab, arrows and
// clicks leave the column where it is); Tab moves over the cells that take
// the cursor, across the parts and on to the next row, unless
// setTabStaysInPart(true), when it neither crosses into the other part nor
// wraps. setLeftCol() names the first column shown in the scrolling part.
//
// Tab on the last cell (of the grid, or of its part) and Shift+Tab on the
// first go on to the window's next or previous control, never round to the
// other end; Ctrl+Tab leaves from any cell. A list that is only read takes
// no Tab at all (setTabKeyNavigation(false)).
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QTableView>

namespace forms {

class DataView;
class GridModel;
class FixedPart;

class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // Bound grid: rows of the view; columns added with the view's fields.
    void setDataSource(DataView* view);
    DataView* dataSource() const { return view_; }
    // Unbound grid: an in-memory table with these field names (one column
    // each, captions the names until set); rows added by code.
    void setUnbound(const QStringList& fields);
    bool isUnbound() const;
    int rowCount() const;
    void setRowCount(int rows);
    int appendRow(const QStringList& texts = {});
    void removeRow(int row);
    QString cellText(int row, int col) const;
    void setCellText(int row, int col, const QString& text);

    // Columns.
    int addColumn(const QString& field, const QString& caption, int widthPx = -1);
    void clearColumns();
    int columnCount() const;
    QString columnField(int col) const;
    int columnOf(const QString& field) const; // -1 when absent, case ignored
    QString columnCaption(int col) const;
    void setColumnCaption(int col, const QString& caption);
    void setColumnWidthPx(int col, int px) { setColumnWidth(col, px); }
    // Widens the column, when needed, to show `widest` whole (a date, the
    // longest code the column holds).
    void setColumnShows(int col, const QString& widest);
    void setColumnLocked(int col, bool locked);
    bool isColumnLocked(int col) const;
    void setColumnVisible(int col, bool visible);
    bool isColumnVisible(int col) const;
    void setColumnAlignment(int col, Qt::Alignment a);
    // The column that takes the grid's free width (a name column): never
    // narrower than the width it has when named, wider while the other
    // columns leave room; -1 for none.
    void setStretchColumn(int col);

    // The fixed left part (see above).
    void setFixedColumns(int n);
    int fixedColumns() const { return fixed_; }
    void setFixedPartFocusable(bool on) { fixedFocusable_ = on; }
    bool fixedPartFocusable() const { return fixedFocusable_; }
    void setTabStaysInPart(bool on) { tabInPart_ = on; }
    bool tabStaysInPart() const { return tabInPart_; }

    // The lines the grid shows at the least, however little room its window
    // has (3 unless set); a window that scrolls makes room for them.
    void setMinimumLines(int lines);
    QSize minimumSizeHint() const override;

    // Whole-grid switches: AllowUpdate (cells editable), AllowAddNew and
    // AllowDelete (the window may delete the current row; the grid keeps the
    // permission for it).
    void setAllowUpdate(bool on);
    bool allowUpdate() const { return allowUpdate_; }
    void setAllowAddNew(bool on);
    bool allowAddNew() const { return allowAddNew_; }
    void setAllowDelete(bool on) { allowDelete_ = on; }
    bool allowDelete() const { return allowDelete_; }

    // Current cell. currentRecord() is the record position (-1 on the new
    // line or with no row); row() the line counted from the first one on
    // show (-1 on the new line or with no row); col() the current column.
    int currentRecord() const;
    int row() const;
    int col() const;
    void setCol(int col);
    // Moves to a line counted from the first one on show.
    void setRow(int row);
    bool isOnNewLine() const;
    // First column on show in the scrolling part (horizontal scrolling).
    int leftCol() const;
    void setLeftCol(int col);
    // First record on show at the top (vertical scrolling); -1 with no row.
    int firstRow() const;
    void setFirstRow(int record);

    // Text of a column in the current row: the text being committed during
    // BeforeColUpdate, the open editor's text while a cell is being typed,
    // else the value shown. setColumnText writes into the current row (the
    // edit buffer of a bound grid) without raising the cell events.
    QString columnText(int col) const;
    void setColumnText(int col, const QString& text);
    // Text of a column of any record position.
    QString textAt(int record, int col) const;
    // The editor of the current cell when one is open (selection length and
    // such), else nullptr.
    QWidget* cellEditor() const;
    // Commits an open editor as a move would; false when BeforeColUpdate
    // refused it.
    bool commitEdit();
    // True while a cell's commit or close runs (the editor it speaks of must
    // live until they return).
    bool isCommitting() const;
    // True once after a refused cell held on to the focus another control of
    // the window was taking (a click on a button): that control's action
    // must not go on. Any key or edit since clears it.
    bool takeRefusedLeave();

signals:
    void BeforeColUpdate(int col, const QVariant& oldValue, bool* cancel);
    void AfterColUpdate(int col);
    void BeforeUpdate(bool* cancel);
    void AfterUpdate();
    void RowColChange(int lastRow, int lastCol);
    void DblClick();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    bool event(QEvent* e) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void resizeEvent(QResizeEvent* e) override;

public:
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

private:
    // Scrolls the grid itself to the cell.
    void scrollWithin(const QModelIndex& index, ScrollHint hint);
    // Pixels that show the text whole, as a caption or as a cell.
    int widthFor(const QString& text, bool caption) const;
    friend class FixedPart;
    bool columnTakesCursor(int col, int part) const;
    int fixedWidth() const;
    void layoutFixedPart();
    void fitStretchColumn();
    friend class GridModel;
    bool commitCell(int record, int col, const QString& text);
    void followView();
    void resetModel();
    bool leaveRow(int fromRecord);
    int recordOfRow(int modelRow) const;
    int modelRowOfRecord(int record) const;

    GridModel* model_;
    FixedPart* fixedView_ = nullptr;
    int fixed_ = 0;
    bool fixedFocusable_ = true;
    bool tabInPart_ = false;
    bool allowDelete_ = false;
    QPointer<DataView> view_;
    bool allowUpdate_ = true;
    bool allowAddNew_ = false;
    bool syncing_ = false;
    bool committing_ = false;
    bool commitRefused_ = false;
    bool refusedLeave_ = false;
    QPersistentModelIndex refusedIndex_;
    int commitRecord_ = -1;
    int pendingCol_ = -1;
    QString pendingText_;
    // The column of the last cell stored from an editor.
    int committedCol_ = -1;
    int lastRecord_ = -1;
    int lastCol_ = -1;
    int stretchCol_ = -1;
    int minimumLines_ = 3;
    int stretchBase_ = 0;
};

} // namespace forms
