/*
 * Works out what cash funds, bank accounts and counterparties will hold once the voucher on screen
 * is counted. Each balance starts from a year summary that LapTongHopTaiKhoan leaves in the work
 * table tonghoptaikhoan and is kept as `before`; `after` is `before` plus the lines or the amount
 * now being entered. The marks in mSoDuDaNap decide whether KiemTraTonQuy loads the cash or bank
 * part again, so a reset has to come before the first check of another voucher. KiemTraTonQuy and
 * HienSoDuTaiKhoan share one balance box: funds stand left of "--", the party right of it.
 */
#include "vouchers/runningbalances.h"
#include "core/linebreak.h"
#include "core/windowmode.h"

#include "platform/db/recordset.h"
#include "platform/text/vntext.h"
#include "core/accountsummary.h"
#include "core/numbers.h"
#include "core/writecontext.h"
#include "vouchers/voucherrow.h"

#include <cmath>
#include <functional>

namespace vouchers {

namespace {

// Takes the place of a blank currency, in saved and scratch lines as in the caller's variable, so
// that such lines meet the dong rows. The box and the warning show it shortened to "VNĐ".
const QString kVndName = QStringLiteral("Đồng Việt Nam");

// Matches by pattern, so spelling variants between "Vi" and "nam" pass. A blank name does not
// match and would count as foreign, which is why blanks are replaced by kVndName before currencies
// are compared.
bool isDong(const QString& currency) { return like(currency, QStringLiteral("*Vi*nam")); }

// Whole thousandths, so that sums of shown amounts stay exact.
double exact(double v) { return std::round(v * 1000.0) / 1000.0; }

// Two decimals for foreign money, none for dong. The number style gives an empty text for zero,
// and the box needs a visible "0" there.
QString shown(double v, bool foreign)
{
    const QString t = DinhDangSo(v, foreign ? 2 : 0);
    return t.isEmpty() ? QStringLiteral("0") : t;
}

// Used on mark strings that are joined without separators, such as "quytienguisua". A new mark
// must not occur inside such a joined text, or a part would pass for loaded.
bool contains(const QString& text, const QString& part) { return text.contains(part, Qt::CaseInsensitive); }

// Whether `key` (a cash row's four characters) is the account of `acc`.
bool sameFund(const QString& key, const QString& acc) { return vntext::equalNoCase(key, acc.left(4)); }

} // namespace

bool BalanceInput::editing() const { return mode == WindowMode::Edit; }

// Decides, here and in the party routines, whether a name is looked up in the department columns
// (Tenphongban...) or the counterparty columns (Tendoituong...). Subaccounts such as 3411 count
// too.
bool isDepartmentAccount(const QString& account) { return like(account, QStringLiteral("341*")) || like(account, QStringLiteral("354*")); }

void RunningBalances::resetForNewVoucher()
{
    cash.clear();
    bank.clear();
    mSoDuDaNap.clear();
    mBangSoDuDoiTuong.clear();
    mDsSoDuDaTru.clear();
}

// With `keepFunds` the cash and bank rows survive but their marks do not, so the next check of a
// part reads it afresh and replaces its rows. Until then, kept rows with `reached` set still
// appear in the texts of KiemTraTonQuy.
void RunningBalances::resetForEdit(bool keepFunds)
{
    mSoDuDaNap.clear();
    if (!keepFunds) {
        cash.clear();
        bank.clear();
    }
    mBangSoDuDoiTuong.clear();
    mDsSoDuDaTru.clear();
}

// ---------------------------------------------------------------------------
// Cash and bank

bool RunningBalances::loadCash(const BalanceInput& in)
{
    cash.clear();
    // Set before the summary is read, so the part is asked for once per reset, whatever the read
    // returns.
    mSoDuDaNap += QStringLiteral("quy");
    // A new voucher is measured against the whole year, for 2015 "20150101" to "20151231"; an
    // edited one against the balance at its own saved date.
    const QString end = in.editing() ? in.voucherDateKey : in.year + QStringLiteral("1231");
    if (!LapTongHopTaiKhoan(in.files, in.year + QStringLiteral("0101"), end, QStringLiteral("111*"), {}, {}, {}, {}, {}, {},
                            QStringLiteral("matk,loaitien"), false))
        return false;
    // Has to follow the summary call directly: the cash, bank and party routines all take their
    // result from this one work table.
    const db::Recordset rs = db::Recordset::snapshot(*in.work.session(),
                                                     QStringLiteral("SELECT * FROM ") + in.work.qualify(QStringLiteral("tonghoptaikhoan")));
    for (int r = 0; r < rs.recordCount(); ++r) {
        const double no = rs.valueAt(r, QStringLiteral("Soducuoikyvndno")).toDouble();
        const double co = rs.valueAt(r, QStringLiteral("Soducuoikyvndco")).toDouble();
        FundBalance f;
        f.key = rs.valueAt(r, QStringLiteral("matk")).toString();
        f.currency = rs.valueAt(r, QStringLiteral("loaitien")).toString();
        if (f.key.trimmed().isEmpty())
            continue;
        // The currency picks the columns: dong rows use the vnd pair, others the ngoaite pair.
        // Stored amounts are thousandths of the shown unit, so a debit of 1500000000 with no
        // credit gives 1500000, and 12345670 in foreign money gives 12345.67. A credit surplus
        // comes out negative.
        f.foreign = !isDong(f.currency);
        if (f.foreign)
            f.before = exact((rs.valueAt(r, QStringLiteral("Soducuoikyngoaiteno")).toDouble() -
                              rs.valueAt(r, QStringLiteral("Soducuoikyngoaiteco")).toDouble()) / 1000.0);
        else
            f.before = exact((no - co) / 1000.0);
        cash << f;
    }
    // The summary up to the voucher's date still holds its saved lines. They must go before
    // checkPass adds the lines now on screen, or the voucher would count twice.
    if (in.editing())
        takeOutCash(in);
    return true;
}

bool RunningBalances::loadBank(const BalanceInput& in)
{
    bank.clear();
    mSoDuDaNap += QStringLiteral("tiengui");
    const QString end = in.editing() ? in.voucherDateKey : in.year + QStringLiteral("1231");
    if (!LapTongHopTaiKhoan(in.files, in.year + QStringLiteral("0101"), end, QStringLiteral("112*"), {}, {}, {}, {}, {}, {},
                            QStringLiteral("matk,loaitien,SHtaikhoannganhang"), false))
        return false;
    const db::Recordset rs = db::Recordset::snapshot(*in.work.session(),
                                                     QStringLiteral("SELECT * FROM ") + in.work.qualify(QStringLiteral("tonghoptaikhoan")));
    for (int r = 0; r < rs.recordCount(); ++r) {
        FundBalance f;
        // Bank rows are told apart by account number and currency, not by ledger account as the
        // cash rows are; checkPass looks them up the same way.
        f.key = rs.valueAt(r, QStringLiteral("SHtaikhoannganhang")).toString();
        f.currency = rs.valueAt(r, QStringLiteral("loaitien")).toString();
        if (f.key.trimmed().isEmpty())
            continue; // money on 112 without an account number: no row can be asked for it
        f.foreign = !isDong(f.currency);
        // Front part of the closing-balance column names; "no" (debit) or "co" (credit) completes
        // it.
        const QString stem = f.foreign ? QStringLiteral("Soducuoikyngoaite") : QStringLiteral("Soducuoikyvnd");
        f.before = exact((rs.valueAt(r, stem + QStringLiteral("no")).toDouble() - rs.valueAt(r, stem + QStringLiteral("co")).toDouble()) / 1000.0);
        // Two summary rows of one number and currency (1121 and 1122) are one account here.
        bool merged = false;
        for (FundBalance& b : bank)
            if (vntext::equalNoCase(b.key, f.key) && vntext::equalNoCase(b.currency, f.currency)) {
                // For example, 3000000 under 1121 and 500000 under 1122, with the same number and
                // currency, become one row of 3500000.
                b.before = exact(b.before + f.before);
                merged = true;
            }
        if (!merged)
            bank << f;
    }
    if (in.editing())
        takeOutBank(in);
    return true;
}

// The edited voucher's own lines come out of the balances at its date, each
// part when it is loaded. `side(line, fund, debit)` tells whether the line's
// debit (or credit) side draws on the fund.
void RunningBalances::takeOut(const BalanceInput& in, QList<FundBalance>& funds, const QString& prefix,
                              const std::function<bool(const Row&, const FundBalance&, bool)>& side)
{
    if (!mSoDuDaNap.contains(QLatin1String("sua"), Qt::CaseInsensitive))
        mSoDuDaNap += QStringLiteral("sua");
    // `prefix` ("111" or "112") only narrows the lines to those touching the part on either side;
    // which fund a line belongs to is settled by `side` below.
    const QList<Row> lines =
        readRows(*in.finance.session(),
                 QStringLiteral("SELECT * FROM ") + in.finance.qualify(QStringLiteral("chitietct")) +
                     QStringLiteral(" WHERE idct = ? AND (Matkno LIKE ? OR Matkco LIKE ?)"),
                 {in.voucherId, prefix + u'%', prefix + u'%'});
    // Only funds already in the list are adjusted, so this runs after the summary rows have been
    // collected.
    for (FundBalance& f : funds)
        for (const Row& l : lines) {
            QString cur = l.text(QStringLiteral("loaitien"));
            if (cur.trimmed().isEmpty())
                cur = kVndName;
            if (!vntext::equalNoCase(cur, f.currency))
                continue;
            // These text columns are read in shown units and need no division by 1000, unlike the
            // numeric columns of the summary.
            const double amount =
                DocSo(f.foreign ? l.text(QStringLiteral("strsotienngoaite")) : l.text(QStringLiteral("strsotienvnd")), 1);
            // Reverses the posting: a debit had raised the balance and is subtracted, a credit is
            // added back. The two tests are independent, so a line moving money within one fund
            // leaves it unchanged. With 5000000 before and a saved credit of 2000000, the fund
            // holds 7000000 without the voucher.
            if (side(l, f, true))
                f.before = exact(f.before - amount);
            if (side(l, f, false))
                f.before = exact(f.before + amount);
        }
}

void RunningBalances::takeOutCash(const BalanceInput& in)
{
    takeOut(in, cash, QStringLiteral("111"), [](const Row& l, const FundBalance& f, bool debit) {
        return sameFund(f.key, l.text(debit ? QStringLiteral("matkno") : QStringLiteral("matkco")));
    });
}

void RunningBalances::takeOutBank(const BalanceInput& in)
{
    // Both the ledger account and the bank account number of the same side must match, as a line
    // can carry a number on each side.
    takeOut(in, bank, QStringLiteral("112"), [](const Row& l, const FundBalance& f, bool debit) {
        return like(l.text(debit ? QStringLiteral("matkno") : QStringLiteral("matkco")), QStringLiteral("112*")) &&
               vntext::equalNoCase(l.text(debit ? QStringLiteral("SHtaikhoannganhangno") : QStringLiteral("SHtaikhoannganhangco")),
                                   f.key);
    });
}

// Computes `after` for one account of the voucher. `a` is the ledger account, `b` the bank account
// number, which is used for 112 accounts only. It starts from `before` each time instead of adding
// to the last `after`, so repeated checks do not pile up. Nothing changes when the account is not
// one handled here or no row can be found or made.
void RunningBalances::checkPass(const BalanceInput& in, const QString& a, const QString& b, const QString& currency)
{
    const QString a4 = a.left(4);
    const bool isCash = like(a, QStringLiteral("111*"));
    FundBalance* row = nullptr;
    bool partLoaded = false;
    if (isCash) {
        // The caller loads only the part of its own account. In a transfer the other side's part
        // may not be loaded, and a missing row then means "unknown", not zero, so no row is made
        // for it.
        partLoaded = contains(mSoDuDaNap, QStringLiteral("quy"));
        const bool isCashVnd = vntext::equalNoCase(a4, QStringLiteral("1111"));
        if (!isCashVnd && !vntext::equalNoCase(a4, QStringLiteral("1112")))
            return;
        // The dong fund 1111 is found by account alone; 1112 can hold several currencies and needs
        // the currency to match as well.
        for (FundBalance& f : cash)
            if (vntext::equalNoCase(f.key, a4) && (isCashVnd || vntext::equalNoCase(f.currency, currency))) {
                row = &f;
                break;
            }
        // A fund with nothing before the voucher holds 0, in a currency it
        // can hold: a foreign-currency fund holds no đồng (the currency a
        // line has before its own is chosen).
        if (!row && partLoaded && (isCashVnd || !isDong(currency))) {
            FundBalance f;
            f.key = a4;
            f.currency = currency;
            f.foreign = !isDong(currency);
            cash << f;
            row = &cash.last();
        }
    } else {
        partLoaded = contains(mSoDuDaNap, QStringLiteral("tiengui"));
        const bool isCashVnd = vntext::equalNoCase(a4, QStringLiteral("1121"));
        // Accounts outside 1121 and 1122 end here, among them the empty account passed when a kind
        // has no cash or bank side. So does a bank line whose account number is not filled in yet.
        if ((!isCashVnd && !vntext::equalNoCase(a4, QStringLiteral("1122"))) || b.trimmed().isEmpty())
            return;
        for (FundBalance& f : bank)
            if (vntext::equalNoCase(f.key, b) && (isCashVnd || vntext::equalNoCase(f.currency, currency))) {
                row = &f;
                break;
            }
        if (!row && partLoaded && (isCashVnd || !isDong(currency))) {
            FundBalance f;
            f.key = b;
            f.currency = currency;
            f.foreign = !isDong(currency);
            bank << f;
            row = &bank.last();
        }
    }
    if (!row)
        return;

    // The voucher's net movement on this row.
    double debitVnd = 0, creditVnd = 0, debitFx = 0, creditFx = 0;
    if (in.fullStyle) {
        const QString table = in.work.qualify(QStringLiteral("chitietcttemp"));
        // One query per side, as debit and credit have their own account and bank number columns.
        // The currency compared is that of the row found, which for 1111 and 1121 may differ from
        // the one passed in.
        for (const bool debit : {true, false}) {
            const QString acc = debit ? QStringLiteral("Matkno") : QStringLiteral("Matkco");
            const QString no = debit ? QStringLiteral("SHtaikhoannganhangno") : QStringLiteral("SHtaikhoannganhangco");
            QString sql = QStringLiteral("SELECT sum(Sotienvnd), sum(Sotienngoaite) FROM ") + table + QStringLiteral(" WHERE ") + acc +
                          QStringLiteral(" LIKE ? AND (CASE WHEN trim(ifnull(Loaitien,''))='' THEN ? ELSE Loaitien END) = ?");
            db::Params p{a4 + u'%', kVndName, row->currency};
            if (!isCash) {
                sql += QStringLiteral(" AND ") + no + QStringLiteral(" = ?");
                p << b;
            }
            const db::Recordset rs = db::Recordset::snapshot(*in.work.session(), sql, p);
            const double vnd = rs.recordCount() ? rs.valueAt(0, 0).toDouble() : 0;
            const double fx = rs.recordCount() ? rs.valueAt(0, 1).toDouble() : 0;
            (debit ? debitVnd : creditVnd) = vnd;
            (debit ? debitFx : creditFx) = fx;
        }
    } else {
        // Scaled by 1000 to match the stored sums of the other branch, since the net below is
        // divided by 1000 for both.
        const double amount = DocSo(in.frameAmount, 1000);
        if (vntext::equalNoCase(in.kindDebit, a))
            debitVnd = amount;
        else
            creditVnd = amount;
    }
    // The account, not the currency, decides which sums count. For 1111 with 5000000 before, no
    // debit and a credit sum of 6200000000, the net is -6200000 and `after` is -1200000.
    const bool vnd = vntext::equalNoCase(a4, QStringLiteral("1111")) || vntext::equalNoCase(a4, QStringLiteral("1121"));
    const double net = vnd ? (debitVnd - creditVnd) / 1000.0 : (debitFx - creditFx) / 1000.0;
    row->after = exact(row->before + net);
    row->reached = true;
}

// Loads what is needed, runs the passes, then builds the texts from all funds reached so far, not
// just those of this call. A fund touched earlier therefore stays in the box until its rows are
// reloaded or cleared.
RunningBalances::FundCheck RunningBalances::KiemTraTonQuy(const BalanceInput& in, QString& account, QString& currency,
                                                          QString& bankAccountNo, QString& warn, const QString& oldBox)
{
    FundCheck out;
    out.box = oldBox;
    if (currency.trimmed().isEmpty())
        currency = kVndName;
    // Must be tested before the loads below, which add the marks. It is how the first check after
    // a reset lets warnings through.
    if (mSoDuDaNap.isEmpty())
        warn = QStringLiteral("co");

    if (like(account, QStringLiteral("111*")) && !contains(mSoDuDaNap, QStringLiteral("quy")))
        loadCash(in);
    if (like(account, QStringLiteral("112*")) && !contains(mSoDuDaNap, QStringLiteral("tiengui")))
        loadBank(in);

    // One pass, or two when money moves between two cash or bank accounts.
    QList<std::pair<QString, QString>> passes;
    if (in.fullStyle) {
        // In a transfer both accounts come from the grid line, each with its own bank number, and
        // `account` and `bankAccountNo` only steer the loading above.
        if (like(in.lineDebit, QStringLiteral("11*")) && like(in.lineCredit, QStringLiteral("11*")))
            passes = {{in.lineDebit, in.lineDebitBank}, {in.lineCredit, in.lineCreditBank}};
        else
            passes = {{account, bankAccountNo}};
    } else {
        // The frame passes a single bank account number, so both passes of a transfer get it; a
        // pass on a cash account ignores it.
        const bool no = like(in.kindDebit, QStringLiteral("11*")), co = like(in.kindCredit, QStringLiteral("11*"));
        if (no && co)
            passes = {{in.kindDebit, bankAccountNo}, {in.kindCredit, bankAccountNo}};
        else
            passes = {{no ? in.kindDebit : co ? in.kindCredit : QString(), bankAccountNo}};
    }
    for (const auto& [a, b] : passes)
        checkPass(in, a, b, currency);

    // The texts, over every row that has an after-balance.
    QString cashText, cashWarn, bankText, bankWarn;
    for (const FundBalance& f : cash) {
        // Rows that were loaded but never checked have no meaningful `after` and stay out of the
        // texts.
        if (!f.reached)
            continue;
        const QString piece = QStringLiteral(" ") + shown(f.after, f.foreign) + u' ' + f.currency + QStringLiteral(";  ");
        cashText += piece;
        if (f.after < 0)
            cashWarn += piece;
    }
    if (!cashText.trimmed().isEmpty())
        cashText = QStringLiteral("Quỹ : ") + cashText;
    if (!cashWarn.trimmed().isEmpty())
        cashWarn = QStringLiteral("Quỹ âm : ") + cashWarn;
    for (const FundBalance& f : bank) {
        if (!f.reached)
            continue;
        const QString piece =
            QStringLiteral("TK ") + f.key + QStringLiteral(" : ") + shown(f.after, f.foreign) + u' ' + f.currency + QStringLiteral(";  ");
        bankText += piece;
        if (f.after < 0)
            bankWarn += piece;
    }
    QString warning = cashWarn;
    if (!bankWarn.trimmed().isEmpty())
        warning += kCrLf + QStringLiteral("Tài khoản tiền gửi âm : ") + bankWarn;
    QString display = cashText + bankText;
    display.replace(kVndName, QStringLiteral("VNĐ"), Qt::CaseInsensitive);
    warning.replace(kVndName, QStringLiteral("VNĐ"), Qt::CaseInsensitive);
    out.warning = warning;

    if (!display.isEmpty()) {
        // Only the part left of the first "--" is replaced; the party's text right of it is
        // carried over. Without "--" the whole box is taken by the funds.
        const int pos = oldBox.indexOf(QLatin1String("--"));
        if (pos < 0)
            out.box = display.trimmed();
        else
            out.box = display.trimmed() + QStringLiteral(" -- ") + oldBox.mid(pos + 2).trimmed();
        out.shown = true;
    }
    // The warning text is filled in either way; showing it also needs the caller's `warn` to be
    // "co". This routine does not clear that word, so the caller's variable keeps it for the next
    // call.
    out.warn = warn.compare(QLatin1String("co"), Qt::CaseInsensitive) == 0 && !warning.trimmed().isEmpty();
    return out;
}

// ---------------------------------------------------------------------------
// Departments and counterparties

double sumForParty(const db::Database& database, const QString& table, qint64 voucherId, bool debit,
                   const QString& account, const QString& name, bool* found)
{
    // The account settles which name column is searched; `side` then completes both the account
    // and the name column, e.g. Matkno with Tendoituongno.
    const bool dept = isDepartmentAccount(account);
    const QString side = debit ? QStringLiteral("no") : QStringLiteral("co");
    const QString nameCol = (dept ? QStringLiteral("Tenphongban") : QStringLiteral("Tendoituong")) + side;
    QString sql = QStringLiteral("SELECT sum(Sotienvnd) FROM ") + database.qualify(table) + QStringLiteral(" WHERE Matk") +
                  side + QStringLiteral(" = ? AND ");
    db::Params p{account};
    // An empty name selects the lines that carry no name, stored as null or as empty text, and not
    // the lines of all names.
    if (name.isEmpty()) {
        sql += QStringLiteral("ifnull(") + nameCol + QStringLiteral(",'') = ''");
    } else {
        sql += nameCol + QStringLiteral(" = ?"); // the column's collation: letter case aside
        p << name;
    }
    // Scratch lines are summed with voucher 0, which leaves the filter out and takes the whole
    // table.
    if (voucherId > 0) {
        sql += QStringLiteral(" AND idct = ?");
        p << voucherId;
    }
    const db::Recordset rs = db::Recordset::snapshot(*database.session(), sql, p);
    // The sum over no lines is null, while lines that cancel out give a real 0; `found` keeps the
    // two apart for TongTienTheoDoiTuong. Stored sums are divided as elsewhere: 1250000000 returns
    // 1250000.
    const bool any = rs.recordCount() > 0 && !rs.valueAt(0, 0).isNull();
    if (found)
        *found = any;
    return any ? exact(rs.valueAt(0, 0).toDouble() / 1000.0) : 0.0;
}

QString TongTienTheoDoiTuong(const db::Database& database, const QString& table, const QString& voucherId,
                             const QString& side, const QString& account, const QString& name)
{
    bool found = false;
    const double v = sumForParty(database, table, qint64(DocSo(voucherId, 1)), side.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0,
                                 account, name, &found);
    return found ? DinhDangSo(v, 0) : QStringLiteral("0");
}

// The sign picks the wording and is then dropped: -1250000 on 331 reads "Số dư có TK 331 của Công
// ty B: 1.250.000 VNĐ; ". Zero has its own sentence with a written 0, because the number style
// would leave it blank.
QString RunningBalances::partyMessage(const QString& account, const QString& name, double after)
{
    if (after > 0)
        return QStringLiteral("Số dư nợ TK ") + account + QStringLiteral(" của ") + name + QStringLiteral(": ") +
               DinhDangSo(after, 0) + QStringLiteral(" VNĐ; ");
    if (after < 0)
        return QStringLiteral("Số dư có TK ") + account + QStringLiteral(" của ") + name + QStringLiteral(": ") +
               DinhDangSo(-after, 0) + QStringLiteral(" VNĐ; ");
    return QStringLiteral("Số dư TK ") + account + QStringLiteral(" của ") + name + QStringLiteral(": 0 VNĐ; ");
}

// The kinds whose party account is the debit account.
static bool debitSideKind(const QString& code)
{
    return inList(code, QStringLiteral("-CQXHTM-CQXHTG-TUTM-TUTG-CDTTCTM-CDTTCTG-CTGTM-CTGTG-CCDTM-CCDTG-NTL-"));
}

// Net movement of the voucher on the pair, debit positive, in shown units. The grid style nets the
// scratch lines; the frame style has a single amount whose sign comes from the kind, any kind not
// listed in debitSideKind counting as credit.
double RunningBalances::partyVoucherSum(const BalanceInput& in, const QString& account, const QString& name) const
{
    if (in.fullStyle)
        return sumForParty(in.work, QStringLiteral("chitietcttemp"), 0, true, account, name) -
               sumForParty(in.work, QStringLiteral("chitietcttemp"), 0, false, account, name);
    const double amount = DocSo(in.frameAmount, 1);
    return debitSideKind(in.kindCode) ? amount : -amount;
}

QString RunningBalances::HienSoDuTaiKhoan(const BalanceInput& in, const QString& account, const QString& name,
                                          const QString& mode, const QString& oldBox)
{
    // Any word other than "reset" and "capnhat", the empty one included, means Show.
    const auto is = [&mode](const char* w) { return mode.compare(QLatin1String(w), Qt::CaseInsensitive) == 0; };
    return HienSoDuTaiKhoan(in, account, name,
                            is("reset")     ? PartyRefresh::Reset
                            : is("capnhat") ? PartyRefresh::Recompute
                                            : PartyRefresh::Show,
                            oldBox);
}

QString RunningBalances::HienSoDuTaiKhoan(const BalanceInput& in, const QString& account, const QString& name,
                                          PartyRefresh how, const QString& oldBox)
{
    if (how == PartyRefresh::Reset)
        mBangSoDuDoiTuong.clear();
    PartyBalance* entry = nullptr;
    for (PartyBalance& e : mBangSoDuDoiTuong)
        if (vntext::equalNoCase(e.account, account) && vntext::equalNoCase(e.name, name)) {
            entry = &e;
            break;
        }
    // Matters only for a pair already kept: Show then repeats the stored `after`, even if the
    // lines have changed since, and Recompute works it out again from the stored `before` without
    // reading the summary. A pair not yet kept is computed whatever the mode.
    const bool update = how == PartyRefresh::Recompute;
    if (!entry) {
        // `before` stays 0 when the summary cannot be made or has no row of this name, so the
        // balance then consists of the voucher's own movement.
        PartyBalance e;
        e.account = account;
        e.name = name;
        const bool dept = isDepartmentAccount(account);
        const QString end = in.editing() ? in.voucherDateKey : in.year + QStringLiteral("1231");
        if (LapTongHopTaiKhoan(in.files, in.year + QStringLiteral("0101"), end, account, {}, {}, dept ? QString() : name,
                               dept ? name : QString(), {}, {},
                               dept ? QStringLiteral("matk,tenphongban") : QStringLiteral("matk,tendoituong"), false)) {
            // The summary's name filter is a containment match: only the row
            // of this very name counts ("Công ty B" is not "Công ty BC").
            const db::Recordset rs = db::Recordset::snapshot(
                *in.work.session(), QStringLiteral("SELECT * FROM ") + in.work.qualify(QStringLiteral("tonghoptaikhoan")));
            const QString col = dept ? QStringLiteral("tenphongban") : QStringLiteral("tendoituong");
            for (int r = 0; r < rs.recordCount(); ++r)
                if (vntext::equalNoCase(rs.valueAt(r, col).toString(), name)) {
                    e.before = exact((rs.valueAt(r, QStringLiteral("Soducuoikyvndno")).toDouble() -
                                      rs.valueAt(r, QStringLiteral("Soducuoikyvndco")).toDouble()) / 1000.0);
                    break;
                }
        }
        const QString item = u'-' + account + name + u'-';
        if (in.editing() && !contains(mDsSoDuDaTru, item)) {
            // The saved lines are already part of the summary up to the voucher's date; their net
            // comes out because partyVoucherSum adds the current lines below.
            const double debit = sumForParty(in.finance, QStringLiteral("chitietct"), in.voucherId, true, account, name);
            const double credit = sumForParty(in.finance, QStringLiteral("chitietct"), in.voucherId, false, account, name);
            e.before = exact(e.before - (debit - credit));
            mDsSoDuDaTru += item;
        }
        mBangSoDuDoiTuong << e;
        // Taken after the append, since growing the list may move its elements; the pointer has to
        // refer to the stored entry, not the local one, for `after` to be kept.
        entry = &mBangSoDuDoiTuong.last();
        entry->after = exact(entry->before + partyVoucherSum(in, account, name));
    } else if (update) {
        entry->after = exact(entry->before + partyVoucherSum(in, account, name));
    }

    const QString message = partyMessage(account, name, entry->after);
    const int pos = oldBox.indexOf(QLatin1String("--"));
    // Replaces what follows the first "--" and keeps the funds' text before it. The separator is
    // written even when no funds are shown, so the next KiemTraTonQuy can tell the party's text
    // from its own.
    return (pos < 0 ? oldBox.trimmed() : oldBox.left(pos).trimmed()) + QStringLiteral(" -- ") + message;
}

} // namespace vouchers
