#pragma once
#include "platform/windowlayer.h"
// DataView stands in for the old Data control: a record source on the session
// of the run, a current row, controls bound to the current row's fields, and
// the Reposition and Error events.
//
//     forms::DataView view;                        // usually a member of the window
//     view.setDatabase(database);                  // a db::Database of the run
//     view.setRecordSource("select * from reference.units order by code");
//     view.bind(nameBox, "name");                  // shows the current row's name
//     connect(&view, &forms::DataView::Reposition, this, &Window::onReposition);
//     view.refresh();                              // opens, stands on the first row
//     ...
//     nameBox->setText("North");                   // marks the box modified
//     view.updateRecord();                         // writes the modified boxes
//
// The record set is a dynaset by default (editable when the source is a
// single table; a source that computes or renames columns opens read-only),
// a snapshot on request; setRecordset() binds a record set
// opened in code (they then share one position). Values typed from outside go
// in as parameters of the record source, never spliced into its text.
//
// Writing: changes of bound boxes and of grid cells collect in the record's
// edit buffer and are written by updateRecord(), or when the view moves to
// another row (as the Data control saved a changed record when it moved).
// updateControls() drops them and shows the stored row again. addNew()
// starts a new record (absolutePosition() is -1 while it is being entered);
// updateRecord() writes it, after which the view stands where it stood
// before and lastModified() is the new row's bookmark.
//
// Rows: the record set holds the cursor and the edit buffer; the rows shown
// and each write of one go through a db::RowStore, the record set itself
// unless setRowStore() names one that keeps them elsewhere.
//
// Errors: a source that fails to open or a write the database refuses raises
// Error(code, message, &handled); when no handler sets handled, the view
// gives it to the program's access error notice (forms::notifyAccessError),
// by default "Gặp lỗi khi truy cập dữ liệu:" and the error text itself.
#include "platform/db/recordset.h"
#include "platform/db/rowstore.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>

class QLineEdit;
class QLabel;
class QWidget;

namespace forms {

// Text a bound box or grid cell shows for a stored value: "" for null, whole
// doubles without a decimal part.
QString shownText(const QVariant& v);

class DataCombo;

class DataView : public QObject {
    Q_OBJECT
public:
    enum class Type { Dynaset, Snapshot };

    explicit DataView(QObject* parent = nullptr);
    ~DataView() override;

    // Where the record source runs: a database of the run (its session), or a
    // session directly. Until it is given one (and after setSession(nullptr))
    // it reads the session the program hands the kit (setDefaultSession).
    void setDatabase(const db::Database& database);
    void setSession(db::Session* session);
    // The session a view reads until it is given its own: the program hands
    // the kit its session at start-up. Without one a view reads nothing and
    // tells why (Error).
    static void setDefaultSession(std::function<db::Session*()> session);
    db::Session* session() const { return session_; }
    const db::Database& database() const { return database_; }

    void setRecordSource(const QString& sql, const db::Params& params = {});
    QString recordSource() const { return sql_; }
    db::Params recordSourceParams() const { return params_; }
    void setRecordsetType(Type type) { type_ = type; }
    Type recordsetType() const { return type_; }

    // Opens the record source again and stands on its first row (Reposition).
    // False (and Error) when the source fails; the view is then empty.
    bool refresh();
    // Binds a record set opened in code; the view stands on its current row.
    void setRecordset(const db::Recordset& rs);
    db::Recordset recordset() const { return rs_; }
    // Where the rows are kept and written (nullptr: the record set). The
    // store outlives the view or is taken away first; it takes the rows
    // held at once.
    void setRowStore(db::RowStore* store);
    db::RowStore* rowStore() const { return store_; }
    // The value of `field` in stored row `row` as the store holds it.
    QVariant valueAt(int row, const QString& field) const { return store_->valueAt(rs_, row, field); }
    bool isOpen() const { return rs_.isOpen(); }
    bool isUpdatable() const { return rs_.isOpen() && rs_.isUpdatable(); }

    // Enabled as the Data control's navigation: a disabled view still moves
    // when code moves it; grids bound to it refuse the user's moves.
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }

    // Position.
    int recordCount() const { return rs_.recordCount(); }
    int absolutePosition() const; // 0-based; -1 off the rows or on a new record
    bool bof() const { return rs_.bof(); }
    bool eof() const { return rs_.eof(); }
    bool isAdding() const { return rs_.isAdding(); }
    bool isEditing() const { return rs_.isEditing(); }
    // Every move first writes pending changes (a refused write keeps the view
    // where it was and returns false), then raises Reposition.
    bool moveFirst();
    bool moveLast();
    bool moveNext();
    bool movePrevious();
    bool setAbsolutePosition(int pos);
    // Stands after the last row (eof), as on a grid's new line.
    bool moveAfterLast();
    qint64 bookmark() const { return rs_.bookmark(); }
    bool setBookmark(qint64 bm);
    qint64 lastModified() const { return rs_.lastModified(); }
    bool findFirst(const db::Recordset::Predicate& p);
    bool findNext(const db::Recordset::Predicate& p);
    bool findFirst(const QString& field, const QVariant& value);
    bool noMatch() const { return rs_.noMatch(); }
    // After code moved recordset() directly: show the row and raise Reposition.
    void resync();
    // "3/12": the position plus one, "/", the row count (the navigation bar's
    // caption); "0/0" with no row.
    QString positionText() const;

    // Values of the current row (of the edit buffer while editing).
    QVariant value(const QString& field) const { return rs_.value(field); }
    QString text(const QString& field) const { return rs_.text(field); }
    // Writes a value into the edit buffer (opens it on the current row).
    bool setValue(const QString& field, const QVariant& v);

    // Editing.
    bool addNew();
    // Writes the modified bound boxes and the edit buffer; true when there was
    // nothing to write. A refused write raises Error and keeps the changes.
    bool updateRecord();
    // Drops pending changes and shows the stored row in the bound boxes.
    void updateControls();
    // Deletes the current row; the view then stands on the slot of the next
    // row (eof() when it was the last), as a following moveNext() expects.
    bool deleteCurrent();
    // Re-reads the rows (pending changes dropped) keeping the same position
    // when it still exists.
    bool requery();
    // Brings the rows whose `keyField` is `key` up to date (read again, put at
    // their place in the order, dropped when gone) and keeps the others as
    // they are: after a write of one record, without reading every row again.
    // No Reposition; pending changes are dropped. False when the rows could
    // not be placed for sure: refresh() then shows the source.
    bool placeRows(const QString& keyField, const QVariant& key);
    // Re-reads the values of the rows in place, the position kept and no
    // Reposition raised: for rows that code rewrote in the database while the
    // view stood on them (recomputed totals). Pending changes are dropped; the
    // grids repaint and keep their cursor.
    bool reread();

    // Bound controls: the box shows the current row's field; typing into it
    // marks it modified (dataChanged), and updateRecord() writes it back.
    void bind(QLineEdit* box, const QString& field);
    void bind(QLabel* label, const QString& field); // display only
    void bind(DataCombo* combo, const QString& field);
    void unbind(QWidget* control);
    QString boundField(QWidget* control) const;
    bool dataChanged(QWidget* control) const;
    void setDataChanged(QWidget* control, bool changed);
    bool anyDataChanged() const;

    // Reports an error as the view does (Error, then its own message).
    void raiseError(int code, const QString& message);

signals:
    // The current row changed (move, find, refresh, delete, new record).
    void Reposition();
    // An access error; set *handled to keep the view's own message back.
    void Error(int code, const QString& message, bool* handled);
    // A new record set stands behind the view (refresh, setRecordset).
    void recordsetReset();
    // The rows changed in place (a write, a delete, a new record); grids repaint.
    void rowsChanged();

private:
    struct Binding {
        QPointer<QWidget> control;
        QString field;
        bool changed = false;
    };
    Binding* findBinding(QWidget* control);
    const Binding* findBinding(QWidget* control) const;
    void showRow();
    void afterMove();
    bool writePending();
    void onBoxEdited(QWidget* control);
    // The file an edit of the source writes (a grid edit is one write of it).
    QString editedFile() const;
    // The record set now behind the view: the store takes its rows.
    void rowsRead() { store_->rowsRead(rs_); }

    db::Session* session_;
    db::Database database_;
    QString sql_;
    db::Params params_;
    Type type_ = Type::Dynaset;
    db::Recordset rs_;
    db::RowStore* store_ = &db::RowStore::plain();
    bool enabled_ = true;
    bool showing_ = false;
    QList<Binding> bindings_;
};

} // namespace forms
