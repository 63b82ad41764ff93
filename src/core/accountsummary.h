#pragma once
// Account summary of a period: per account (and the details the caller groups
// by) the opening balance of the year, the movements before and within the
// period and the balances at its start and end, into the work table
// `tonghoptaikhoan` of the work database.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>

#include "core/notifier.h"

struct WriteContext;

// ctx: the session, the finance and work files and the working year the
//   summary reads and writes (a book passes its own; others the run's).
// fromKey, toKey: period keys "yyyymmdd" (both days included).
// accountFilter: "" (every line), "not empty" (every line with an account), one
//   account pattern ("111", "111*") or two separated by a comma ("111,112").
// bankAccountNo, currency, fundSource: must equal the side's value when
//   not empty; party, department: the side's name must contain the text.
// extraCondition: a condition of the program's own beginning with " and " over
//   columns that both the opening balances and the voucher lines have; its
//   values go in conditionParams and appear in it as '?' (never spliced).
// grouping: the summary columns that make a row, comma-separated ("matk,loaitien");
//   empty means "matk". Only summary column names are accepted.
// skipClosing: leave out the lines of closing vouchers (IDnganhangno 9999).
// Returns false, after logging the failure and telling the user (once for one
// action, through `notifier`), when a statement fails; the summary tables are
// then left empty rather than partial.
bool LapTongHopTaiKhoan(const WriteContext& ctx, const QString& fromKey, const QString& toKey,
                        const QString& accountFilter, const QString& bankAccountNo, const QString& currency,
                        const QString& party, const QString& department, const QString& fundSource,
                        const QString& extraCondition, const QString& grouping, bool skipClosing,
                        const QVariantList& conditionParams = {}, Notifier& notifier = messageBox());

// The period's postings of one account, summed by a caller from its own read
// of the period's lines: the debit lines' amounts (dong, foreign) and the
// credit lines', whether there was a line on each side, and whether every
// amount was a whole number whose sizes together stay under 2^53 (then no
// order of adding them changes a sum).
struct PeriodPostings {
    double debitVnd = 0, debitForeign = 0, creditVnd = 0, creditForeign = 0;
    bool debitLines = false, creditLines = false;
    bool exact = true;
    double magnitude = 0; // the amounts' sizes added up
    // The summary table's counter before the openings were written (-1: none;
    // not put back where the work file keeps no counters).
    qint64 sequence = -1;
    bool sequenceRead = false;
};

// Whether the summary of `account` may be made in the two steps below: an
// account of digits alone, read from the year's first day (nothing before the
// period to sum).
bool summaryTakesPostings(const WriteContext& ctx, const QString& fromKey, const QString& account);

// The summary LapTongHopTaiKhoan(ctx, fromKey, toKey, account, "", currency,
// "", "", "", "", "matk", skipClosing) makes, in two steps for a caller that
// reads the period's lines itself: first the openings alone (the rows as they
// stand at the period's start, the period's lines not read), then the whole
// summary with the caller's sums of those lines. The second step reads the
// lines itself where the sums or the openings are not whole numbers, so that
// the table is always what the one-step summary leaves, its row numbers too.
bool accountSummaryOpenings(const WriteContext& ctx, const QString& fromKey, const QString& toKey, const QString& account,
                            const QString& currency, bool skipClosing, PeriodPostings& postings,
                            Notifier& notifier = messageBox());
bool accountSummaryWithPostings(const WriteContext& ctx, const QString& fromKey, const QString& toKey, const QString& account,
                                const QString& currency, bool skipClosing, const PeriodPostings& postings,
                                Notifier& notifier = messageBox());

// The same summary for a list of whole account codes of one length: one row
// per code, holding every line whose account begins with it (what the call
// with each code as the account filter gives, in one pass).
bool accountSummaryByCode(const WriteContext& ctx, const QString& fromKey, const QString& toKey,
                          const QStringList& accountCodes, bool skipClosing, Notifier& notifier = messageBox());

// The summary of every account with an account ("not empty", a row per
// three-character head) followed by a row per listed code of its own length
// (what accountSummaryByCode per code length adds), from one pass over
// the lines. Codes without postings or balances give no row.
bool accountSummaryWithDetailCodes(const WriteContext& ctx, const QString& fromKey, const QString& toKey,
                                   const QStringList& detailCodes, bool skipClosing,
                                   Notifier& notifier = messageBox());
