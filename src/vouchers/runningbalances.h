#pragma once
// Balances shown while a voucher is entered or edited: what each cash fund and
// bank account (KiemTraTonQuy), and each department or counterparty on an
// account (HienSoDuTaiKhoan), will hold once the voucher is posted. The year's
// account summary is read once per part and voucher and kept here; later calls
// only add the voucher being entered again. The window owns one of these and
// hands it, at each call, what it shows at that moment (BalanceInput).
#include "platform/db/session.h"
#include "core/windowmode.h"
#include "core/writecontext.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

namespace vouchers {

class Row;

// What the balance routines read of the voucher window at a call.
struct BalanceInput {
    WindowMode mode = WindowMode::View; // the window's mode
    qint64 voucherId = 0;   // the voucher being edited
    QString voucherDateKey; // its saved date key "yyyymmdd"
    QString year;           // working year "2015"
    bool fullStyle = true;  // lines in the grid (false: quick-entry frames)
    // Full style: the current grid line's debit and credit accounts and bank
    // account numbers (columns 5, 6, 4 and 11).
    QString lineDebit, lineCredit, lineDebitBank, lineCreditBank;
    // Quick-entry style: the current kind, its accounts and the frame's amount.
    QString kindCode, kindDebit, kindCredit, frameAmount;
    // Where the scratch lines and the saved lines are read.
    db::Database work, finance;
    // The run's files the year's account summary is read from.
    WriteContext files;

    bool editing() const;
};

// A kept cash fund or bank account. Balances are in shown units.
struct FundBalance {
    QString key;      // cash: the account's first four characters; bank: the bank account number
    QString currency; // currency name
    bool foreign = false;
    double before = 0;
    bool reached = false; // a check has computed `after`
    double after = 0;
};

// A kept department or counterparty on an account.
struct PartyBalance {
    QString account, name;
    double before = 0, after = 0;
};

class RunningBalances {
public:
    // --- cash and bank (KiemTraTonQuy) ---
    QList<FundBalance> cash, bank;
    // Marks of what is loaded: "quy", "tiengui", "sua"; empty after a reset.
    QString mSoDuDaNap;

    // --- departments and counterparties (HienSoDuTaiKhoan) ---
    QList<PartyBalance> mBangSoDuDoiTuong;
    // "-" account name "-" of each pair whose saved voucher's lines are out.
    QString mDsSoDuDaTru;

    // A new voucher is started: everything is emptied.
    void resetForNewVoucher();
    // An edit starts: everything is emptied; the cash and bank rows are kept
    // (only their marks cleared) when `keepFunds` (the posting-summary edit).
    void resetForEdit(bool keepFunds);
    // Another transaction kind or group was chosen: the next check reloads.
    void clearMarks() { mSoDuDaNap.clear(); }

    struct FundCheck {
        QString box;     // the balance box after the call
        bool shown = false; // the box (and the frame's label) take `box`
        QString warning; // the warning text (may start with CR LF)
        bool warn = false;  // the warning is to be shown now
    };
    // The check of a cash fund or bank account. `currency` blank becomes
    // "Đồng Việt Nam" and `warn` becomes "co" after a reset, in the caller's
    // variables too. `oldBox` is the balance box's text before the call.
    FundCheck KiemTraTonQuy(const BalanceInput& in, QString& account, QString& currency, QString& bankAccountNo,
                            QString& warn, const QString& oldBox);

    // The balance of `name` on `account`: the new text of the balance box
    // (`oldBox` unchanged when nothing is computed). `mode` "capnhat"
    // recomputes a kept pair's after-balance, "reset" empties the table first.
    QString HienSoDuTaiKhoan(const BalanceInput& in, const QString& account, const QString& name,
                             const QString& mode, const QString& oldBox);
    // The same with the mode named: shown as kept, recomputed, or the table
    // emptied first.
    enum class PartyRefresh { Show, Recompute, Reset };
    QString HienSoDuTaiKhoan(const BalanceInput& in, const QString& account, const QString& name, PartyRefresh how,
                             const QString& oldBox);

    // The sentence of a pair's after-balance ("Số dư nợ TK 331 của Công ty B: 1.250.000 VNĐ; ").
    static QString partyMessage(const QString& account, const QString& name, double after);

private:
    bool loadCash(const BalanceInput& in);
    bool loadBank(const BalanceInput& in);
    void takeOutCash(const BalanceInput& in);
    void takeOutBank(const BalanceInput& in);
    void takeOut(const BalanceInput& in, QList<FundBalance>& funds, const QString& prefix,
                 const std::function<bool(const Row&, const FundBalance&, bool)>& side);
    void checkPass(const BalanceInput& in, const QString& a, const QString& b, const QString& currency);
    double partyVoucherSum(const BalanceInput& in, const QString& account, const QString& name) const;
};

// The department accounts (341, 354) take their balances per department.
bool isDepartmentAccount(const QString& account);

// The sum of `sotienvnd` of the lines of `table` ("chitietct" or
// "chitietcttemp" in `database`) on `side` ("no" debit, any other word credit)
// of `account` for `name`, in shown units; voucher `voucherId` only when it is
// above 0. "0" when no line matches, "" for a zero sum (the program's number
// style).
QString TongTienTheoDoiTuong(const db::Database& database, const QString& table, const QString& voucherId,
                             const QString& side, const QString& account, const QString& name);
double sumForParty(const db::Database& database, const QString& table, qint64 voucherId, bool debit,
                   const QString& account, const QString& name, bool* found = nullptr);

} // namespace vouchers
