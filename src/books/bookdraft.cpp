/*
 * Works out, from the state of the book dialog, the SQL that fills its name lists, the period a
 * book covers and whether printing may start. A kind's row becomes a set of SQL conditions, and
 * these become one statement with its bound values, whose key tells two statements apart. The
 * period and the print check read the same period fields, but the check only looks for blanks
 * while the period routine judges the text itself. Nothing here runs a query; the results are
 * handed back to the caller.
 */
#include "books/bookdraft.h"

#include "books/bookbuilder.h"
#include "books/bookcatalog.h"
#include "core/likepattern.h"
#include "platform/text/vntext.h"

namespace books {

// Decides which of the two statements nameListStatement builds. A new condition must be tested
// here too, or a set holding it alone would be taken as empty and the condition dropped.
bool NameListConditions::none() const
{
    return debitAccount.isEmpty() && creditAccount.isEmpty() && openingAccount.isEmpty() && currency.isEmpty() &&
           debitBank.isEmpty() && creditBank.isEmpty() && openingBank.isEmpty();
}

// The account is matched as a prefix, so "111" also takes in "1111" and "1112". Lines are tested
// by their credit or debit account, openings by their single account column.
void NameListConditions::setAccount(const QString& account)
{
    const QString p = likeLiteral(account) + u'%';
    creditAccount = {QStringLiteral(" AND matkco LIKE ? "), {p}};
    debitAccount = {QStringLiteral(" AND matkno LIKE ? "), {p}};
    openingAccount = {QStringLiteral(" AND matk LIKE ? "), {p}};
}

void NameListConditions::setCurrency(const QString& name)
{
    currency = {QStringLiteral(" AND loaitien LIKE ? "), {likeContains(name)}};
}

void NameListConditions::setBankAccount(const QString& number)
{
    const QString v = likeContains(number);
    debitBank = {QStringLiteral(" AND SHtaikhoannganhangno LIKE ? "), {v}};
    creditBank = {QStringLiteral(" AND SHtaikhoannganhangco LIKE ? "), {v}};
    openingBank = {QStringLiteral(" AND SHtaikhoannganhang LIKE ? "), {v}};
}

NameListConditions conditionsOfKind(const BookKind* kind, const QString& bankAccount)
{
    NameListConditions c;
    // Without a kind the conditions stay empty, so the lists offer every name.
    if (!kind)
        return c;
    switch (kind->lists) {
    case KindLists::None:
        break;
    case KindLists::Account:
        c.setAccount(kind->listAccount);
        break;
    case KindLists::DongBank:
    case KindLists::ForeignBank:
        c.setAccount(kind->listAccount);
        // The pattern is fixed text, so the fragment carries no values to bind. A row whose
        // currency is NULL meets neither LIKE nor NOT LIKE and falls out of both lists.
        c.currency = {kind->lists == KindLists::DongBank ? QStringLiteral(" AND loaitien LIKE '%t nam%' ")
                                                         : QStringLiteral(" AND loaitien NOT LIKE '%t nam%' "),
                      {}};
        c.setBankAccount(bankAccount);
        break;
    case KindLists::ForeignLines:
        c.creditAccount = {QStringLiteral(" AND tygia>0 AND sotienngoaite>0 "), {}};
        c.debitAccount = c.creditAccount;
        c.openingAccount = {QStringLiteral(" AND (Sodudaunamngoaiteno>0 OR Sodudaunamngoaiteco>0) "), {}};
        c.currency = {QStringLiteral(" AND loaitien NOT LIKE '%t nam%' "), {}};
        break;
    case KindLists::SocialFund:
        // The parentheses matter: these fragments are appended after other AND terms, and a bare
        // OR would let rows past them.
        c.creditAccount = {QStringLiteral(" AND (matkco LIKE '4624%' OR matkco LIKE '6624%') "), {}};
        c.debitAccount = {QStringLiteral(" AND (matkno LIKE '4624%' OR matkno LIKE '6624%') "), {}};
        c.openingAccount = {QStringLiteral(" AND matk LIKE '4624%' "), {}};
        break;
    }
    return c;
}

// The separator keeps neighbouring values apart: "1", "12" and "11", "2" would otherwise both read
// "112".
QString ListStatement::key() const
{
    QStringList parts{sql};
    for (const QVariant& v : params)
        parts << v.toString();
    return parts.join(QChar(0x1F));
}

// The column is a stem: the lines table is read as stem plus "no" and stem plus "co", the openings
// table by the stem alone. Column and table names are pasted into the text because SQL cannot bind
// them.
ListStatement nameListStatement(const NameListConditions& c, const QString& column, const QString& linesTable,
                                const QString& openingsTable)
{
    ListStatement s;
    if (c.none()) {
        // Every name the year uses: the lines' names walked in their sides'
        // indexes of named lines, one seek each.
        s.sql = QStringLiteral("WITH RECURSIVE ") +
                distinctValuesWalk(QStringLiteral("wn"), linesTable, column + QLatin1String("no")) +
                QStringLiteral(", ") + distinctValuesWalk(QStringLiteral("wc"), linesTable, column + QLatin1String("co")) +
                QStringLiteral(" SELECT v COLLATE NOCASE AS %1 FROM wn WHERE trim(v)<>'' UNION SELECT v FROM wc WHERE"
                               " trim(v)<>'' UNION SELECT DISTINCT %1 FROM %2 WHERE trim(%1)<>'' ORDER BY %1")
                    .arg(column, openingsTable);
        return s;
    }
    // Text and values are appended together so that each placeholder meets its own value. With an
    // account and a typed currency set, the three SELECTs bind six values: account, currency,
    // three times over.
    const auto add = [&s](std::initializer_list<const Fragment*> fragments) {
        for (const Fragment* f : fragments) {
            s.sql += f->sql;
            s.params += f->params;
        }
    };
    s.sql = QStringLiteral("SELECT DISTINCT %1no AS %1 FROM %2 WHERE trim(%1no)<>''").arg(column, linesTable);
    add({&c.debitAccount, &c.currency, &c.debitBank});
    s.sql += QStringLiteral(" UNION SELECT DISTINCT %1co AS %1 FROM %2 WHERE trim(%1co)<>''").arg(column, linesTable);
    add({&c.creditAccount, &c.currency, &c.creditBank});
    s.sql += QStringLiteral(" UNION SELECT DISTINCT %1 FROM %2 WHERE trim(%1)<>''").arg(column, openingsTable);
    add({&c.openingAccount, &c.currency, &c.openingBank});
    s.sql += QStringLiteral(" ORDER BY %1").arg(column);
    return s;
}

// A filled period name wins over custom dates; with the name empty, the custom dates are tried. A
// refusal leaves the keys and title unset.
BookPeriod bookPeriod(const PeriodFields& f, const QString& year)
{
    BookPeriod p;
    const QString noPeriod = QStringLiteral("Cần phải chọn thời gian để in sổ kế toán!");
    if (f.named && !f.name.isEmpty()) {
        // A text that names no period gives no period.
        if (!isPeriodName(f.name)) {
            p.refusal = noPeriod;
            return p;
        }
        p.kind = BookPeriod::Named;
        p.named = KhoangThoiGian(f.name, year);
        p.startKey = NgayChuan(p.named.fromDate);
        p.endKey = NgayChuan(p.named.toDate);
        p.title = vntext::equalNoCase(f.name, QStringLiteral("Cả năm")) ? QStringLiteral("Năm ") + year
                                                                         : f.name + QStringLiteral(" - ") + year;
        return p;
    }
    if (f.custom && (!f.date1.isEmpty() || !f.date2.isEmpty())) {
        // The normalised keys are compared, not the typed texts. Equal dates pass, giving a
        // one-day period, and an empty second date skips the check.
        if (!f.date2.isEmpty() && NgayChuan(f.date1) > NgayChuan(f.date2)) {
            p.refusal =
                QStringLiteral("Cần đặt lại thời gian tuỳ chọn : mút thời gian đầu phải sớm hơn mút thời gian cuối!");
            return p;
        }
        p.kind = BookPeriod::Custom;
        p.startKey = NgayChuan(f.date1);
        p.endKey = NgayChuan(f.date2);
        p.title = QStringLiteral("( Từ ") + f.date1 + QStringLiteral(" đến ") + f.date2 + u')';
        return p;
    }
    p.refusal = noPeriod;
    return p;
}

// Says only that the needed fields are filled: an unknown period name or reversed dates pass here
// and are refused by bookPeriod.
bool mayPrint(const BookKind* kind, const PrintFields& f)
{
    if (!kind) // no book chosen, or a kind no list offers
        return false;
    if (kind->needs == PrintNeeds::NoPeriod)
        return true;
    const auto blank = [](const QString& t) { return t.trimmed().isEmpty(); };
    const PeriodFields& p = f.period;
    // If both period modes are on, both must be filled. Custom needs both dates here, though
    // bookPeriod accepts one.
    if (blank(f.bookName) || !(p.named || p.custom) || (p.named && blank(p.name)) ||
        (p.custom && (blank(p.date1) || blank(p.date2))))
        return false;
    switch (kind->needs) {
    case PrintNeeds::Volume:
        return f.anyVolume;
    case PrintNeeds::Currency:
        return !blank(f.currency);
    case PrintNeeds::BankAccount:
        return !blank(f.bankAccount);
    case PrintNeeds::Account:
        return !blank(f.account);
    case PrintNeeds::AccountAndCurrency:
        return !blank(f.account) && !blank(f.currency);
    case PrintNeeds::Nothing:
    case PrintNeeds::NoPeriod:
        break;
    }
    return true;
}

// Position 0 counts as no book, as does one past the end: with three kinds, only 1 and 2 give a
// kind.
int BookDraft::chosenKind() const
{
    return chosen >= 1 && chosen < kinds.size() ? kinds.at(chosen) : 0;
}

} // namespace books
