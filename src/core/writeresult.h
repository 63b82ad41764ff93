#pragma once
// What every windowless writer declares and answers. A writer declares the
// right its write takes, its name in the log and the words of a failure with
// no cause to name (WriterDecl, next to the writer's declaration in its
// header); it answers WriteResult, or a result derived from it that adds what
// only that writer hands back (the lines as written, the rows removed ...).
// The path every write takes is core/writer.h.
#include <QtCore/QString>

struct FailureWords;

// The right a write takes, as the rights check of the start-up tells it.
enum class WriteRight {
    Accounting, // "Ks": vouchers, opening balances, materials
    Assets,     // "Ts": the asset register and its depreciation
    Budget,     // "Ns": budget reports and the closing vouchers made from them
    Admin,      // "Q": the administrator's tools (lock date, replacing a value)
    AnyEdit,    // an edit right of any area: catalogues, the unit's information
};

// The area of the rights check: "k", "t", "n", "q", or "" for any area.
QString rightArea(WriteRight right);

struct WriterDecl {
    const char* name;       // in the log: "<name> (<step>) : <the engine's words>"
    WriteRight right;
    QString (*otherwise)(); // what the user is told of a failure with no cause to name
    // How a failure with a cause to name speaks of the write (what did not
    // happen, what stays, the word for doing it again); null: a save of what
    // the user typed.
    FailureWords (*words)() = nullptr;
};

struct WriteResult {
    bool ok = false;
    // When !ok, what the window shows: the rights message, the writer's own
    // refusal (nothing written), or the failure told by its cause.
    QString message;
    // The row written, for the writers that write one (0 otherwise).
    qint64 id = 0;
};

// The message of a result: "" when it is done.
inline QString messageOf(const WriteResult& r)
{
    return r.ok ? QString() : r.message;
}
