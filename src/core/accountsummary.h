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
