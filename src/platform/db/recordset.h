#pragma once
// Materialised result sets standing in for the old engine's recordsets.
// A Recordset is a handle: copies share one result and one position, as the
// object references of the original windows did.
#include "platform/db/session.h"

#include <QtCore/QSharedPointer>
#include <functional>

namespace db {

class Recordset;
struct PackedCell;

// One row of a recordset, for find predicates.
class RowRef {
public:
    RowRef(const Recordset* rs, int row) : rs_(rs), row_(row) {}
    QVariant value(const QString& field) const;
    QVariant value(int col) const;
    QString text(const QString& field) const; // null -> ""
    int row() const { return row_; }

private:
    const Recordset* rs_;
    int row_;
};

class Recordset {
public:
    enum class Kind { Snapshot, Dynaset };
    using Predicate = std::function<bool(const RowRef&)>;

    Recordset(); // empty and closed

    // Read-only materialised result of any SELECT.
    static Recordset snapshot(Session& s, const QString& sql, const Params& params = {});
    // ... whose column `numbered`, where the statement leaves it null, holds
    // the row's place plus `first` (an integer, as the engine's row_number()
    // over the statement's own order gives): the rows are numbered as they
    // are read, without a window over every row in the statement. Rows read
    // again or added go on from their places.
    static Recordset snapshotNumbered(Session& s, const QString& sql, const Params& params, const QString& numbered,
                                      qint64 first);
    // Editable result over one table: "select ... from [schema.]table [where ...]
    // [order by ...]" (the whole row is read with its row identity).
    static Recordset dynaset(Session& s, const QString& sql, const Params& params = {});
    // Editable result over a whole table.
    static Recordset table(Session& s, const QString& schemaName, const QString& table,
                           const QString& orderBy = QString());

    bool isOpen() const;
    bool ok() const; // opened without error
    QString error() const;
    // The engine's result code behind error(): what a failed statement of
    // the recordset (a read, an update, a delete) met, kept when other
    // statements run after it; 0 for a refusal of the recordset's own.
    int errorCode() const;
    Kind kind() const;
    bool isUpdatable() const { return kind() == Kind::Dynaset; }
    QString sourceSql() const;
    // Re-runs the source query; the position goes to the first row.
    bool requery();
    // A snapshot read in parts, between other work: the rows of a further
    // SELECT with the same columns after those held (a requery reads the
    // source query alone). False, with the error, when it fails or its
    // columns differ; the rows held before stay, and the position (an empty
    // result goes to its first row, as a whole read would).
    bool appendRows(const QString& sql, const Params& params = {});
    void close();

    int recordCount() const;
    int fieldCount() const;
    QStringList fieldNames() const;
    int fieldIndex(const QString& name) const; // case-insensitive, -1 when absent
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }

    // Position: -1 is before the first row (BOF), recordCount() past the last (EOF).
    bool bof() const;
    bool eof() const;
    int absolutePosition() const; // 0-based, -1 when on no row
    void setAbsolutePosition(int pos);
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    void move(int rows);

    // Values of the current row (or of the edit buffer while editing).
    QVariant value(const QString& field) const;
    QVariant value(int col) const;
    QString text(const QString& field) const; // null -> ""
    double number(const QString& field) const; // null -> 0
    QVariant valueAt(int row, int col) const;
    QVariant valueAt(int row, const QString& field) const;
    // Several values of one row at once, `out` holding one per column asked
    // (any order; -1 or a column not there: null).
    void valuesAt(int row, const QList<int>& cols, QVariant* out) const;
    // The same cells read in place (see PackedCell), valid while the rows
    // stay as they are.
    void cellsAt(int row, const QList<int>& cols, PackedCell* out) const;

    // Bookmarks identify a row for the life of the recordset.
    qint64 bookmark() const;
    bool setBookmark(qint64 bm);
    qint64 lastModified() const;

    // Find from the first/next/previous/last row; NoMatch keeps the position
    // where it was, as the original did.
    bool findFirst(const Predicate& p);
    bool findNext(const Predicate& p);
    bool findPrevious(const Predicate& p);
    bool findLast(const Predicate& p);
    // Convenience: field equal to value ignoring letter case.
    bool findFirst(const QString& field, const QVariant& value);
    bool findNext(const QString& field, const QVariant& value);
    bool noMatch() const;

    // Editing (dynaset only). AddNew/Edit open the edit buffer, SetValue fills
    // it, Update writes it back (and re-reads the row), CancelUpdate drops it.
    bool addNew();
    bool edit();
    bool setValue(const QString& field, const QVariant& v);
    bool update();
    void cancelUpdate();
    bool isEditing() const;
    bool isAdding() const;
    // Deletes the current row; the position stays on the (now gone) slot's
    // successor as a following MoveNext expects.
    bool deleteCurrent();
    // Brings the rows whose `keyField` is `key` up to date without reading the
    // rest again (dynaset only): each is read again through the source's
    // filter, put at its place in the source's order, or dropped when gone.
    // False when that cannot be done for sure (an order that is not plain
    // columns compared as stored, a tie in the order, a failed read): the
    // caller then reads the whole source again. The position stays on its row.
    bool placeRows(const QString& keyField, const QVariant& key);

    Session* session() const;
    // The schema of an editable result's table as its text names it ("" for
    // a read, or a table named without one): the file its edits write.
    QString schemaName() const;

private:
    struct Data;
    QSharedPointer<Data> d;
    bool load();
    static Predicate equals(const QString& field, const QVariant& value);
    friend class RowRef;
};

} // namespace db
