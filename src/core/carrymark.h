#pragma once
// The mark a carry to the next year leaves in the year's own finance file:
// on the first row of `khoa`, the year its closing balances
// (`namchuyensodu`) and the year its closing stock (`namchuyenvattu`) were
// last carried into. A later write that changes what was carried reads the
// mark inside its own transaction, on the row whose change stamp it writes
// anyway (no further request on a shared folder), and hands it back; its
// window tells the user that the carry has to be made again. Each new carry
// writes its mark again.
#include <QtCore/QString>

namespace db {
class Database;
}

namespace carrymark {

enum class Carry { Balances, Stock };

// What of a year its finance file says was carried into the year after.
struct Carried {
    bool balances = false;
    bool stock = false;
    QString into; // the year carried into
    bool any() const { return balances || stock; }
};

// Records, inside the caller's transaction over `finance`, that the year's
// balances or stock were carried into `nextYear`. A file that lacks the
// mark's columns (opened while it could not be brought up to date) gets them
// here. False when the mark could not be written.
bool record(const db::Database& finance, Carry what, const QString& nextYear);

// What of working year `year` its finance file says was carried into the
// next year. A mark naming any other year (a file copied from another year)
// is no carry of this one; a file without the mark carried nothing.
Carried read(const db::Database& finance, const QString& year);

// What the user is told after a write that changed a carried year; `change`
// names the write ("Chứng từ vừa ghi"). "" when nothing was carried.
QString staleMessage(const QString& year, const Carried& carried, const QString& change);

} // namespace carrymark
