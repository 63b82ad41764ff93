#pragma once
// Where a view over an editable record set keeps the rows it shows, and how
// it writes one. The record set stays the cursor and the edit buffer; by
// default it is the store too. A store of its own keeps the rows in a value
// the program works on: it takes them when the record set is read, the view
// reads them from it, and it follows each write the record set makes once
// that write is committed, so a refused write leaves it as it was.
//
//     class MyStore : public db::RowStore { ... };   // overrides what it keeps
//     MyStore store(rows);
//     view.setRowStore(&store);   // forms::DataView
#include "platform/db/recordset.h"

#include <functional>

namespace db {

// Text a bound box or grid cell shows for a stored value: "" for null, whole
// doubles without a decimal part.
QString shownText(const QVariant& v);

class RowStore {
public:
    // Told of a refused write or delete while its transaction is still
    // open: the engine's code (0 when it gave none) and why.
    using Refused = std::function<void(int code, const QString& why, bool begun)>;

    RowStore() = default;
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;
    virtual ~RowStore();

    // The record set behind the view was opened, read again or replaced
    // (closed when the view has none).
    virtual void rowsRead(const Recordset& rs);
    // The value of `field` in stored row `row` as the store holds it.
    virtual QVariant valueAt(const Recordset& rs, int row, const QString& field) const;
    // Writes the edit buffer of `rs` (AddNew or Edit) in one transaction over
    // `file`; `fill` puts the last values into the buffer once the
    // transaction has begun. False, after `refused`, when it is not written.
    virtual bool writeRow(Recordset& rs, Session& s, const QString& file, const std::function<void()>& fill,
                          const Refused& refused);
    // Deletes the current row of `rs` in one transaction over `file`.
    virtual bool deleteRow(Recordset& rs, Session& s, const QString& file, const Refused& refused);

    // The record set alone: a store shared by every view that has none.
    static RowStore& plain();
};

} // namespace db
