/*
 * Turns what is typed in the opening balances window into a filter, a list of problems and a map
 * of field names to values. Grid rows and grassroots entries each have a pair of functions: one
 * returns the problem lines, empty when there are none, the other builds the fields. The field
 * builders do not run the checks themselves, so a caller has to look at the problems first.
 * Amounts go into the map twice, as the typed text and as a number ×1000. Only takeFilter keeps
 * state, in the draft it belongs to.
 */
#include "balances/openingdraft.h"

namespace balances {

namespace {

const QString kDongCurrency = QStringLiteral("Đồng Việt Nam");
const QString kUnionFundSource = QStringLiteral("Kinh phí CĐ");
const QString kTooLargeLine = QStringLiteral("- Số tiền không được lớn hơn 999.999.999.999.\r\n");

bool blank(const QString& t) { return t.trimmed().isEmpty(); }

bool hasForeignAmount(const QStringList& cells)
{
    // value() gives an empty string past the end of the list, so a row with too few cells reads as
    // blank rather than failing.
    return !blank(cells.value(opening::ForeignDebit)) || !blank(cells.value(opening::ForeignCredit));
}

} // namespace

Filter filterOf(const FilterBar& bar)
{
    Filter f;
    if (bar.unitOn)
        f.unit = bar.unit.trimmed();
    if (bar.partyOn)
        f.counterparty = bar.party.trimmed();
    if (bar.accountOn)
        f.account = bar.account.trimmed();
    return f;
}

QString statusText(WindowMode mode)
{
    switch (mode) {
    case WindowMode::New:
        return QStringLiteral("Nhập số dư mới");
    case WindowMode::Edit:
        return QStringLiteral("Sửa số dư đầu năm");
    default:
        return QStringLiteral("Xem số dư đầu năm");
    }
}

bool takesDong(const QStringList& cells)
{
    return !hasForeignAmount(cells) && blank(cells.value(opening::Currency));
}

QString accountRowProblems(const QStringList& cells, const QString& unionItem)
{
    QString lines;
    // The item is compared untrimmed, so only exactly "26" lifts the need for an account.
    if (blank(cells.value(opening::Account)) && unionItem != QLatin1String("26"))
        lines += QStringLiteral("- Chưa nhập mã tài khoản\r\n");
    if (blank(cells.value(opening::VndDebit)) && blank(cells.value(opening::VndCredit)))
        lines += QStringLiteral("- Chưa nhập số dư VNĐ\r\n");
    // Stops at the first oversized amount, so the message appears once even when several of the
    // four columns are over.
    for (int i = opening::VndDebit; i <= opening::ForeignCredit; ++i) {
        if (amountTooLarge(cells.value(i))) {
            lines += kTooLargeLine;
            break;
        }
    }
    const QString currency = cells.value(opening::Currency).trimmed();
    // The first letter is left out of the comparison, so the đồng is recognised whatever letter or
    // case it starts with; a foreign amount needs another currency.
    if (hasForeignAmount(cells) &&
        (currency.isEmpty() || currency.endsWith(QStringLiteral("ồng Việt Nam"), Qt::CaseInsensitive)))
        lines += QStringLiteral("- Cần nhập tên loại tiền ngoại tệ\r\n");
    return lines;
}

QVariantMap accountRowFields(QStringList c, const QStringList& budget)
{
    // The list is a copy, padded here because the indexing below needs a cell for every column.
    while (c.size() < opening::Count)
        c << QString();
    if (blank(c[opening::Fund]))
        c[opening::Fund] = kUnionFundSource;
    QVariantMap f;
    for (int i = 0; i < opening::Count; ++i)
        f.insert(QLatin1String(opening::column(opening::Col(i)).field), c[i]);
    // A typed "1500" stays as text in its own column and becomes 1500000 in the twin.
    for (int i = opening::VndDebit; i <= opening::ForeignCredit; ++i)
        f.insert(QLatin1String(opening::column(opening::Col(i)).twin), storedAmount(c[i]));
    // Map keys are case sensitive: "MucNSCD" from here and "mucnscd" from the grid are separate
    // entries, so the grid's must be removed below or both would reach the save.
    for (int i = 0; i < kBudgetBoxes; ++i)
        f.insert(QLatin1String(kBudgetFields[i]), budget.value(i));
    // The union item columns show the same fields as the union boxes; the
    // boxes win as they are written last.
    f.remove(QLatin1String(opening::column(opening::UnionItem).field));
    f.remove(QLatin1String(opening::column(opening::UnionSubitem).field));
    return f;
}

QString grassrootsProblems(const GrassrootsEntry& e)
{
    QString lines;
    if (e.nameOn && blank(e.name)) {
        if (e.kind == 2 || e.kind == 3)
            lines += QStringLiteral("- Cần nhập tên người tạm ứng hoặc tên khoản cho vay,đầu tư vào ô tên đối tượng.\r\n");
        else if (e.kind == 4)
            lines += QStringLiteral("- Cần nhập tên khoản phải trả vào ô tên đối tượng.\r\n");
        else if (e.kind == 6)
            lines += QStringLiteral("- Cần nhập tên quỹ liên quan vào ô tên đối tượng.\r\n");
    }
    const QString amount = e.amount.trimmed();
    // Text with no leading number reads as 0 and is reported as a missing amount, just like "0".
    if (amount.isEmpty() || leadingNumber(amount) == 0)
        lines += QStringLiteral("- Cần nhập số tiền.\r\n");
    else if (amountTooLarge(amount))
        lines += kTooLargeLine;
    if (e.bankOn && blank(e.bankAccount) && kindHasBank(e.kind))
        lines += QStringLiteral("- Cần nhập tài khoản ngân hàng.\r\n");
    return lines;
}

QVariantMap grassrootsFields(const GrassrootsEntry& e, bool adding, const QVariantMap& budget)
{
    QVariantMap f;
    // `budget` is used only for an edit; the account, currency and source are set only for a new
    // row, so an edit's map leaves them out.
    if (adding) {
        f.insert(QStringLiteral("matk"), kindAccount(e.kind));
        if (e.kind == 5) {
            f.insert(QStringLiteral("MucNSCD"), QStringLiteral("26"));
            f.insert(QStringLiteral("TieumucNSCD"), QStringLiteral("00"));
        }
        f.insert(QStringLiteral("Loaitien"), kDongCurrency);
        f.insert(QStringLiteral("Tennguonkinhphi"), kUnionFundSource);
    } else {
        f.insert(budget);
    }
    if (e.kind == 2 || e.kind == 3 || e.kind == 4 || e.kind == 6)
        f.insert(QStringLiteral("tendoituong"), e.name);
    if (e.kind == 7)
        f.insert(QStringLiteral("tenphongban"), e.name);
    if (e.kind == 1) {
        f.insert(QStringLiteral("tennganhang"), e.bankName);
        f.insert(QStringLiteral("SHtaikhoannganhang"), e.bankAccount);
    }
    // Only the side belonging to the kind enters the map: "2500" on a credit kind gives
    // Sodudaunamvndco 2500000 and no debit field.
    if (kindIsCredit(e.kind)) {
        f.insert(QStringLiteral("Strsodudaunamvndco"), e.amount);
        f.insert(QStringLiteral("Sodudaunamvndco"), storedAmount(e.amount));
    } else {
        f.insert(QStringLiteral("Strsodudaunamvndno"), e.amount);
        f.insert(QStringLiteral("Sodudaunamvndno"), storedAmount(e.amount));
    }
    return f;
}

bool OpeningDraft::takeFilter(const Filter& f, const QString& sql, const db::Params& params)
{
    QStringList key{sql};
    for (const QVariant& v : params)
        key << v.toString();
    // The separator keeps neighbouring values apart: "ab" then "c" must not give the same key as
    // "a" then "bc".
    const QString command = key.join(QChar(0x1f));
    filter = f;
    if (command == filterCommand)
        return false;
    filterCommand = command;
    return true;
}

} // namespace balances
