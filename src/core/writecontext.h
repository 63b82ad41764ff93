#pragma once
// What a windowless writer touches, handed in by the caller instead of read
// from the shared state inside: the session and its databases, the working
// year, the lock date and the user's rights. A window passes the run's context
// it keeps (RunContext, core/runcontext.h, which the main window builds from
// the shared state) to every writer it calls; the budget
// settlement, the closing vouchers and the carry-forward build their own.
#include "platform/db/session.h"

#include <QtCore/QString>

#include <optional>

namespace carrymark {
struct Memory;
}

struct WriteContext {
    db::Session* session = nullptr;
    db::Database finance;   // TCCD<year>.MDB
    db::Database reference; // HT<year>.MDB beside it
    db::Database assets;    // VTTS.MDB
    db::Database work;      // the machine's work database
    db::Database local;     // the machine's own reference file
    QString year;           // working year, "2015"
    QString lockDate;       // "dd/mm/yyyy", or "" / " " when the books are open
    QString rights;         // the user's rights text ("QKs-Ts-Ns")
    QString userName;
    QString defaultFund;    // the unit's default funding source
    // This machine's memory of the carries of the year it has seen
    // (core/carrymark.h): one per running copy, kept in the shared state;
    // none, and nothing is remembered.
    carrymark::Memory* carrySeen = nullptr;

    // The fund the union's own lines are booked on: the unit's default, or
    // "Kinh phí CĐ" when it has none. Vouchers the program makes take it, so
    // that a fund stays one balance per account with the lines typed.
    QString fund() const;

    db::Session& db() const { return *session; }
    // Lock date as a key "yyyymmdd", or "" when there is none.
    QString lockKey() const;
    // Whether the user holds `right` ("Ks", "Kx", "Ts" ...), as the rights
    // check of the start-up tells it.
    bool has(const QString& right) const;
    // Why a write of `area` ("k", "t", "n"; "" any area) is refused for
    // these rights: "" when it is allowed, else the rights message.
    QString refusal(const QString& area) const;
    // True, with that message in `error` (when given), when the write is refused.
    bool refuses(const QString& area, QString* error) const;
};

struct SharedState;

// The context of the run the given shared state describes; its session that
// of the finance file, else `fallback`; its memory of the carries seen the
// state's, which the context's writers and windows write. The window layer
// hands it the process's state (fromSharedState, ui/runcontext_ui.h); a test
// or a bench the state it set up.
WriteContext writeContextOf(SharedState& g, db::Session* fallback = nullptr);

// The lock date the finance file holds now ("dd/mm/yyyy", or " " when the
// books are open or what is stored is no date, as the start reads it);
// nothing when it cannot be read. Inside a write's transaction it is the one
// the write must keep to, whatever the window's context says: another
// machine may have locked or reopened the books since.
std::optional<QString> storedLockDate(const db::Database& finance);
