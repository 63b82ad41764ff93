#pragma once
// Carrying the year's closing balances, or its closing stock, into the next
// year's finance file, where they become its opening balances (`sodudaunam`)
// or opening stock (`vattuHHdaunam`). Every question is asked before the first
// write, and the whole carry is one transaction over the files it writes
// (the next year's file, this year's file with the mark of the carry
// (core/carrymark.h) and its stock summary, the work database's account
// summaries): it completes or changes nothing, and never waits for another
// machine's write of a file it does not touch.
#include "core/carrymark.h"
#include "core/writefailure.h"
#include "core/writeresult.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

struct WriteContext;

namespace carryforward {

// Mode words of the command.
inline constexpr const char16_t* kAccountsList = u"taikhoan";
inline constexpr const char16_t* kMaterialsList = u"vattuHH";

// The working year plus one, as text.
QString nextYear(const QString& year);
// The next year's finance file: the path in use with the year before ".mdb"
// replaced (letter case ignored, the extension kept as written).
QString nextYearFile(const QString& financePath, const QString& year);

// One account as the chart of accounts tells how to carry it.
struct Account {
    QString code;
    bool inChart = false;   // exact row or the row of its first three characters
    int digits = 3;         // characters the balance is carried under
    QString columns;        // detail columns, comma-separated ("" when none)
};

// One summary the carry runs: the account filter (the code cut to the
// account's digits, padded with "*" to them) and the columns it groups by.
struct Carry {
    QString code;    // the code in use that starts it
    QString filter;
    QString columns;
};

// Distinct non-empty account codes of the year's voucher lines and opening
// balances, ascending.
QStringList codesInUse(const WriteContext& ctx);
// How each code is carried, from the chart of the reference file.
QList<Account> accounts(const WriteContext& ctx, const QStringList& codes);
// The summaries to run, in order. A code is left out when a filter already
// carried takes it in; a code whose own filter would take in an account
// already carried is carried under its whole code, so that no account is
// carried twice and none is lost.
QList<Carry> plan(const QList<Account>& accounts);

// The list of the question on codes used both as a parent and as its child
// ("\r\n- 111, 1111" per pair; codes of 511 are not listed); "" when none.
QString mixedCodes(const QStringList& codes);
// The list of the notice on codes carried shorter than they are
// ("\r\n- Chuyển số dư 4 chữ số cho TK 33111"); "" when none.
QString shortenedCodes(const WriteContext& ctx, const QStringList& codes);

// How a carry that failed on a full disk or a missing write permission is
// told (obstacleMessage): nothing was carried, both years are as they were.
FailureWords failureWords();
// What the user is told of a failed carry with no cause to name: "Gặp lỗi
// khi đang " and the menu command's caption.
QString balancesFailedMessage();
QString stockFailedMessage();
// Carrying is editing the accounting data: the accounting right.
inline constexpr WriterDecl kBalanceCarryWriter{"ChuyenSoDuSangNamSau", WriteRight::Accounting,
                                                &balancesFailedMessage, &failureWords};
inline constexpr WriterDecl kStockCarryWriter{"ChuyenSoDuSangNamSau", WriteRight::Accounting, &stockFailedMessage,
                                              &failureWords};

// Writers. `nextSchema` is the schema under which the next year's file is
// attached to the context's session. Each runs one transaction; when
// anything failed nothing has changed in any file.
//
// Balances: the next year's opening balances, when there are any, are kept in
// its `sodudaunamluu` (replacing what that held) and replaced by the year's
// closing balances of the planned summaries: every row whose closing amount
// in dong is not zero (of an account kept by currency, also a row with only a
// foreign amount left), display texts filled, an empty currency taken as the
// national one. Each carry marks this year's file with the year carried into.
// `staleCarry`: the next year's own carry to the year after it, when there
// was one, which the new opening balances or stock make out of date.
struct CarryResult : WriteResult {
    carrymark::Carried staleCarry;
};
CarryResult carryBalances(const WriteContext& ctx, const QString& nextSchema, const QList<Carry>& carries);
// Stock: the stock summary of the whole working year is rebuilt and its items
// still in stock replace the next year's opening stock.
CarryResult carryStock(const WriteContext& ctx, const QString& nextSchema);

} // namespace carryforward

// The menu commands: the checks, the questions, the writer and the messages,
// in the run's context `ctx`. `mode` "taikhoan" (letter case ignored) carries
// balances; any other word, stock. Every question and message goes through
// `notifier`. Whether a task window is open its window asks first
// (KiemTraDangLam).
void ChuyenSoDuSangNamSau(const WriteContext& ctx, const QString& mode, Notifier& notifier = messageBox());
void ChuyenSoDuTaiKhoan(const WriteContext& ctx, Notifier& notifier = messageBox());
void ChuyenVatTuTon(const WriteContext& ctx, Notifier& notifier = messageBox());
