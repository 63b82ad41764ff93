#pragma once
// The book dialog's work without its window: the book chosen in the list,
// the conditions the book and the picks put on the lists of names, the
// statements of those lists (read again only when they change), the period
// a print covers and whether the print button may be pressed. The window
// keeps one draft and acts on it; the rules are free functions tested
// without a window.
#include "core/dates.h"
#include "platform/db/session.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace books {

struct BookKind;

// A SQL condition with its bound values (" AND ..."), added to a statement.
struct Fragment {
    QString sql;
    db::Params params;
    bool isEmpty() const { return sql.isEmpty(); }
};

// The conditions on the counterparty and unit lists: on the lines' debit
// side, their credit side and the year's openings.
struct NameListConditions {
    Fragment debitAccount, creditAccount, openingAccount;
    Fragment currency;
    Fragment debitBank, creditBank, openingBank;

    // No condition at all: every name the year uses.
    bool none() const;
    // The lines and openings of an account and its sub-accounts.
    void setAccount(const QString& account);
    // ... in a currency whose name holds `currency`.
    void setCurrency(const QString& currency);
    // ... of a bank account whose number holds `number`.
    void setBankAccount(const QString& number);
};
// The conditions a book kind starts its lists with (none for nullptr);
// `bankAccount` is the bank account the bank box holds.
NameListConditions conditionsOfKind(const BookKind* kind, const QString& bankAccount);

// A list's statement and the key it is remembered by (the statement and
// its values), so that a list is read again only when its key changes.
struct ListStatement {
    QString sql;
    db::Params params;
    QString key() const;
};
// The names of `column` ("tendoituong", "tenphongban") the year uses under
// the conditions: the lines' debit side ("<column>no") and credit side
// ("<column>co") of `linesTable` and the openings of `openingsTable` (both
// qualified), ordered by name.
ListStatement nameListStatement(const NameListConditions& c, const QString& column, const QString& linesTable,
                                const QString& openingsTable);

// The period options and texts as the user left them.
struct PeriodFields {
    bool named = false; // "Tháng, quý, năm"
    QString name;
    bool custom = false; // "Tùy chọn"
    QString date1, date2;
};
// The period a print covers: its keys ("yyyymmdd") and its title, or the
// message that refuses the print.
struct BookPeriod {
    enum Kind { None, Named, Custom } kind = None;
    QString refusal;
    QString startKey, endKey, title;
    ReportPeriod named; // the named period's days
    bool ok() const { return kind != None; }
};
// The period of the fields in the working year `year`. A name that is no
// period name, a custom range that ends before it starts, or no period at
// all is refused.
BookPeriod bookPeriod(const PeriodFields& f, const QString& year);

// What the print button waits on, as the window shows it.
struct PrintFields {
    QString bookName;
    PeriodFields period;
    bool anyVolume = false; // a volume of the journal-ledger ticked
    QString account, currency, bankAccount;
};
// May the book of `kind` (nullptr: none chosen) be printed with the fields?
bool mayPrint(const BookKind* kind, const PrintFields& f);

struct BookDraft {
    // The kind of each place of the book list, from place 1 (place 0 is
    // none), and the place chosen.
    QList<int> kinds{0};
    int chosen = 0;
    // The kind of the book chosen (0 before a choice).
    int chosenKind() const;

    bool compact = true; // "In rút gọn (bỏ dòng trắng)"
    NameListConditions conditions;
    // The keys of the counterparty, unit and bank lists as last read.
    QString counterpartyList, unitList, bankList;
    // The year's accounts, currencies and names are read once, at the first
    // book chosen or list entered.
    bool listsLoaded = false;
    QStringList accountHeads; // the account heads in use, in text order
    // The account typed in the account box, put back by Enter and checked
    // when the box is left.
    QString typedAccount;
    // The period box's and a date box's texts when they took the focus.
    QString periodOnEntry, dateOnEntry;
    // The period of the last print that had one.
    BookPeriod period;
};

} // namespace books
