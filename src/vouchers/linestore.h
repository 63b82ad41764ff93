#pragma once
// The store of the voucher line grid's rows: the draft's lines, through
// their table. The grid's record set stays its cursor and edit buffer over
// the work file's scratch lines (`chitietcttemp`), which keep what is typed
// through a power cut; each row written, added or deleted is written there
// first, in one transaction, and the draft changes only once that is
// committed, so a refused write (a full disk) leaves the draft as it was.
//
//     vouchers::LineStore store(lines);   // a LineTable over draft.lines
//     view.setRowStore(&store);           // the draft takes the rows read
#include "platform/db/rowstore.h"

namespace vouchers {

class LineTable;

class LineStore : public db::RowStore {
public:
    explicit LineStore(LineTable& lines) : lines_(lines) {}

    void rowsRead(const db::Recordset& rs) override;
    QVariant valueAt(const db::Recordset& rs, int row, const QString& field) const override;
    bool writeRow(db::Recordset& rs, db::Session& s, const QString& file, const std::function<void()>& fill,
                  const Refused& refused) override;
    bool deleteRow(db::Recordset& rs, db::Session& s, const QString& file, const Refused& refused) override;

private:
    LineTable& lines_;
};

} // namespace vouchers
