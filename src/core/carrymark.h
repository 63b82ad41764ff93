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

#include <functional>

#include "core/notifier.h"

namespace db {
class Database;
class Recordset;
}
struct WriteContext;

namespace carrymark {

enum class Carry { Balances, Stock };

// What of a year its finance file says was carried into the year after.
struct Carried {
    bool balances = false;
    bool stock = false;
    QString year; // the year carried
    QString into; // the year carried into
    bool any() const { return balances || stock; }
    // What either of two writes of one action made out of date.
    Carried& operator|=(const Carried& other);
};

// Only the balances, or only the stock, of what was carried: a write that
// changes one of them leaves the other carry as it was.
Carried balancesOnly(Carried c);
Carried stockOnly(Carried c);

// The file of a carry under way as last looked at (lookForRunningCarry
// below): its name, identity, size and time of change; nothing when there
// was none.
struct RunningLook {
    QString path;
    qint64 inode = -1;
    qint64 size = -1;
    qint64 changedNs = -1;
    bool operator==(const RunningLook&) const = default;
};

// This machine's last look at the carries of the year in use: the mark as
// the start read it from the lock row, the carries this machine made, the
// carries it was told of; and the file of another copy's carry under way as
// it last looked at it. A window that writes the year reads the mark as it
// opens, and a carry it has not seen is another machine's, made while this
// one had the year open: told once, before anything is written. One per
// running copy: the shared state keeps it (`carrySeen`), and the context the
// windows hand on points at it (WriteContext::carrySeen). A context without
// one remembers nothing and tells no carry as new.
struct Memory {
    Carried mark;
    RunningLook running;
};

// Records, inside the caller's transaction over the finance file of `run`,
// that the year's balances or stock were carried into `nextYear`, and keeps
// that carry in the machine's memory the context points at. A file that
// lacks the mark's columns (opened while it could not be brought up to date)
// gets them here. False when the mark could not be written.
bool record(const WriteContext& run, Carry what, const QString& nextYear);

// What of working year `year` its finance file says was carried into the
// next year. A mark naming any other year (a file copied from another year)
// is no carry of this one; a file without the mark carried nothing.
Carried read(const db::Database& finance, const QString& year);
// The same from the lock row as read whole ("SELECT *"), at record `row`.
Carried fromRow(const db::Recordset& rows, int row, const QString& year);

// Whether the carry keeps the balances of an account apart by the column
// `column` of the voucher lines and opening balances (as the chart of
// accounts asks for each account: unit, counterparty, bank account,
// currency, source of funds, state budget code); letter case ignored. A
// write that moves the year's amounts from one value of such a column to
// another changes the balances carried.
bool carriesBalancesBy(const QString& column);

// What the user is told after a write that changed a carried year; `change`
// names the write ("Chứng từ vừa ghi"). "" when nothing was carried.
QString staleMessage(const QString& year, const Carried& carried, const QString& change);

// Tells the user, after the write was done, what of the carried year it made
// out of date (the message above, kind "ok"), and keeps it as seen in the
// memory `run` points at; nothing when nothing was carried. Every window that
// writes a year tells it through this, with the run's context it wrote with.
void tell(const WriteContext& run, const Carried& carried, const QString& change,
          Notifier& notifier = messageBox());

// Keeps `carried` in the memory `run` points at, when it is a carry of the
// year in use (`run.year`).
void noteSeen(const WriteContext& run, const Carried& carried);
// The opening of a window that writes the year of `run`: `firstRead` is its
// own first read of the finance file; the mark is read in the same read of
// the file (one lock, and the row's page is still in the engine's cache
// while the file is unchanged: no further request on a shared folder). Of
// what is new to the memory `run` points at, only the balances (`balances`)
// or the stock (`stock`) the window writes is told.
void readTellingNewCarry(const WriteContext& run, bool balances, bool stock, const std::function<void()>& firstRead,
                         Notifier& notifier = messageBox());
// What is told then ("" when nothing was carried).
QString carriedElsewhereMessage(const Carried& carried);

// A carry under way on this copy, told at once to the other copies working
// in the year it carries, on this machine or on another sharing the data
// folder: while it stands, a small file in the session folder (beside this
// copy's session mark `ownMark`, under a name made of the year alone, so
// that a look at it is one lookup) names the year, what is carried, this
// machine and this copy's session. Nothing when `ownMark` is empty (no
// session folder shared with others) or the file cannot be written: the
// carry goes on, and the others are told at their next save or window.
class RunningCarry {
public:
    RunningCarry(const QString& ownMark, const Carried& what);
    ~RunningCarry();
    RunningCarry(const RunningCarry&) = delete;
    RunningCarry& operator=(const RunningCarry&) = delete;

private:
    QString path_;
    QByteArray written_;
};
// The file of a carry of `year` under way, in the session folder `folder`.
QString runningCarryFile(const QString& folder, const QString& year);
// One look, at a beat of this copy's session mark `ownMark`, for a carry of
// the working year of `run` under way on another copy: told once (kind
// "ok"), and taken as seen by the windows that would tell it as they open
// (both kept in the memory `run` points at). A file left by a copy that has
// gone (its session mark free and stale, or gone) is removed and tells
// nothing. Not while this copy is inside a write (the next beat tells it): a
// dialog would hold the write open. Without a carry under way the look is a
// single lookup of that file; without a memory there is no look.
void lookForRunningCarry(const WriteContext& run, const QString& ownMark, Notifier& notifier = messageBox());
// What is told then.
QString runningElsewhereMessage(const QString& machine, const Carried& carried);

} // namespace carrymark
