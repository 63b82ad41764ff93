#pragma once
// The run's context as a window works in it: what a writer takes (session,
// databases, year, lock date, rights, user, default fund) and what the windows
// read of the unit. The main window builds it when it opens a window and hands
// it over; the window keeps its copy and passes it to every routine it calls.
// The main window hands a fresh one to every window still open after each of
// its commands, so that no window acts on a lock date, a year, rights or unit
// information the run has since changed.
#include "core/writecontext.h"

#include <QtCore/QString>

// The unit's information: the one row of the reference file's
// `thongtinchung` (names, kind, signatures) and the settings the start-up
// read of it.
struct UnitInfo {
    QString financeFile; // the finance file the names belong to
    QString upperLevel, unitName, provinceOrBranch, district, unitKind, place, preparer, chiefAccountant,
        chiefAccountantTitle, headOfUnit, staffCount, signingLine1, signingLine2, signingLine3, signatory;

    // What the start-up made of the unit's kind and settings.
    bool fullStyle = false;   // accounts typed in the line grids
    bool grassroots = false;  // a grassroots union
    bool serviceUnit = false; // a public-service unit
    bool commonUnit = false;  // a public-service unit that is also a union body
    bool manyFunds = false;   // funding sources typed on the lines
};

// Reads the names of `thongtinchung` of the reference file into `info`: each
// value not Null replaces the one kept; a Null keeps the value read earlier
// from the same finance file. A change of finance file empties the names
// first (the settings stay).
void readUnitNames(const db::Database& reference, const QString& financePath, UnitInfo& info);

struct RunContext : WriteContext {
    UnitInfo unit;
    QString programFolder;

    // The context of the run the given shared state describes (session as
    // writeContextOf), with the unit's names as kept from the reference file
    // (read at the first context, again after reloadUnitInfo or on other
    // files). The window layer hands it the process's state (theRunContext,
    // ui/runcontext_ui.h): only the main window and the start-up build one;
    // everything else is handed one.
    static RunContext of(SharedState& g, db::Session* fallback = nullptr);
    // The unit's names may have changed (the start-up, the unit-information
    // window saved, other data files or year, an import or a restore): the
    // next context reads them again.
    static void reloadUnitInfo();
};

// A window's own copy of the context. While it lives, the main window's
// refresh (refreshAll) reaches it.
class KeptRunContext {
public:
    explicit KeptRunContext(const RunContext& c);
    ~KeptRunContext();
    KeptRunContext(const KeptRunContext&) = delete;
    KeptRunContext& operator=(const KeptRunContext&) = delete;

    const RunContext& get() const { return mContext; }
    const RunContext* operator->() const { return &mContext; }
    operator const RunContext&() const { return mContext; }
    void set(const RunContext& c) { mContext = c; }

    // Hands `c` to every kept context alive; the count reached.
    static int refreshAll(const RunContext& c);
    static int alive();

private:
    RunContext mContext;
};
