/*
 * Checks the book catalogue's free functions against literal results: the lists and the kind table
 * they refer to, typed period codes, print margins, volume captions and the families of tracking
 * books. Catalogue entries tie the tests together: an entry taken from a list leads by its kind
 * number to a row of the table, and by its name to a family with an account and layouts. The tests
 * share no state, so they can run in any order.
 */
#include "books/bookbuilder.h"
#include "books/bookcatalog.h"

#include <QtCore/QSet>
#include <gtest/gtest.h>

#include <algorithm>

using namespace books;

TEST(BookCatalog, ListsOfferTheirBooksInOrder)
{
    const QList<CatalogEntry> a = booksOf(listFor(false, true));
    const QList<CatalogEntry> b = booksOf(listFor(true, true));
    const QList<CatalogEntry> c = booksOf(listFor(true, false));
    // These are assertions, not expectations, because the fixed positions read below, at(6),
    // at(19) and at(14), would run past the end of a shorter list.
    ASSERT_GT(a.size(), 6);
    ASSERT_GT(b.size(), 19);
    ASSERT_GT(c.size(), 14);
    // Every name of the catalogue is offered by some list, under a number of
    // its own.
    QSet<int> numbers;
    for (const CatalogEntry& e : DanhMucTenSo()) {
        EXPECT_FALSE(numbers.contains(e.number)) << e.number;
        numbers << e.number;
        bool offered = false;
        // One and the same entry has to agree in number, name and kind; a name found in one list
        // and its number in another do not add up to a match.
        for (const auto* l : {&a, &b, &c})
            for (const CatalogEntry& o : *l)
                offered = offered || (o.number == e.number && o.name == e.name && o.kind == e.kind);
        EXPECT_TRUE(offered) << e.name.toStdString();
    }
    EXPECT_EQ(c.first().name, QStringLiteral("Nhật ký - Sổ cái"));
    EXPECT_EQ(c.first().kind, 1);
    EXPECT_EQ(c.at(14).name, QStringLiteral("Sổ chi tiết chi tài chính cơ quan công đoàn"));
    EXPECT_EQ(a.first().name, QStringLiteral("Sổ quỹ tiền mặt đồng Việt Nam"));
    EXPECT_EQ(a.at(6).name, QStringLiteral("Sổ theo dõi tạm ứng"));
    EXPECT_EQ(a.at(6).kind, 8);
    EXPECT_EQ(b.at(19).name, QStringLiteral("Sổ chi tiết các tài khoản"));
    for (const auto* l : {&a, &b, &c}) {
        // The names start afresh for each list, so two lists may share a book but one list may not
        // repeat it.
        QStringList names;
        for (const CatalogEntry& e : *l) {
            EXPECT_FALSE(names.contains(e.name));
            names << e.name;
            EXPECT_NE(bookKind(e.kind), nullptr) << e.name.toStdString();
        }
    }
}

TEST(BookCatalog, ShortCodesPickTheLongestMonthFirst)
{
    // A code is found inside other text ("2015cn", "x6cx") and in either letter case. With "t12"
    // the two-digit month has to be tried before "t1", or it would become Tháng 1; "T13" has no
    // two-digit month to match and falls back to Tháng 1. Text without a code comes back
    // unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"t12", "Tháng 12"}, {"T13", "Tháng 1"}, {"2015cn", "Cả năm"}, {"Q3", "Quý III"}, {"6d", "6 tháng đầu năm"},
        {"x6cx", "6 tháng cuối năm"}, {"t1", "Tháng 1"}, {"t10", "Tháng 10"}, {"abc", "abc"}, {"", ""},
    };
    for (const auto& [typed, want] : cases)
        EXPECT_EQ(expandPeriodCode(QString::fromUtf8(typed)), QString::fromUtf8(want)) << typed;
    EXPECT_TRUE(isPeriodName(QStringLiteral("quý ii")));
    EXPECT_TRUE(isPeriodName(QStringLiteral("9 tháng đầu năm")));
    EXPECT_FALSE(isPeriodName(QStringLiteral("abc")));
    EXPECT_EQ(periodNames().size(), 19);
}

TEST(BookCatalog, MarginStaysWithinItsBoundsAndTurnsIntoTwips)
{
    // Ten is the fallback for zero, negative, empty or unreadable text, not a lower limit: "7"
    // stays 7. Thirty is a true upper limit. A value within range keeps its typed form, comma
    // included.
    const std::pair<const char*, const char*> cases[] = {
        {"45", "30"}, {"0", "10"}, {"-3", "10"}, {"abc", "10"}, {"", "10"}, {"12,5", "12,5"}, {"30", "30"}, {"7", "7"},
    };
    for (const auto& [typed, want] : cases)
        EXPECT_EQ(boundMargin(QString::fromUtf8(typed)), QString::fromUtf8(want)) << typed;
    // The results fit 57.6 twips to the millimetre: 10 gives 576, 12.5 gives 720, and 12 gives
    // 691.2, which ends as 691.
    EXPECT_EQ(marginTwips(QStringLiteral("10")), 576);
    // The fallback of ten belongs to boundMargin; an empty text converted directly gives zero.
    EXPECT_EQ(marginTwips(QString()), 0);
    EXPECT_EQ(marginTwips(QStringLiteral("12,5")), 691); // 12 mm: the number stops at the comma
    EXPECT_EQ(marginTwips(QStringLiteral("12.5")), 720);
}

TEST(BookCatalog, VolumeCaptionsTakeTheirHeads)
{
    // The first volume takes one head and the later ones up to four. Five heads therefore fill
    // volumes 1 and 2, and volume 3 has an empty caption. With the 31 heads below, volume 8 starts
    // at index 1 + 6 * 4 = 25, which is head 125.
    const QStringList heads{QStringLiteral("111"), QStringLiteral("112"), QStringLiteral("461"), QStringLiteral("661"),
                            QStringLiteral("NB008")};
    EXPECT_EQ(volumeCaption(heads, 1), QStringLiteral("Tập 1 (111)"));
    EXPECT_EQ(volumeCaption(heads, 2), QStringLiteral("Tập 2 (112-461-661-NB008)"));
    EXPECT_EQ(volumeCaption(heads, 3), QString());
    QStringList many;
    for (int i = 0; i < 31; ++i)
        many << QString::number(100 + i);
    EXPECT_EQ(volumeCaption(many, 8), QStringLiteral("Tập 8 (125-126-127-128)"));
    // The apostrophe is doubled so that it does not end the quoted text early.
    EXPECT_EQ(textFormula(QStringLiteral("tendonvi"), QStringLiteral("Hội O'Brien")),
              QStringLiteral("tendonvi = 'Hội O''Brien'"));
}

// The one table of kinds holds every kind a list offers, and no other: a
// kind no list offers has no builder.
TEST(BookCatalog, TheKindTableHoldsEveryKindTheListsOffer)
{
    QSet<int> offered;
    for (const BookList l : {BookList::A, BookList::B, BookList::C})
        for (const CatalogEntry& e : booksOf(l)) {
            offered << e.kind;
            EXPECT_NE(bookKind(e.kind), nullptr) << e.name.toStdString();
        }
    QSet<int> held;
    for (const BookKind& k : bookKinds()) {
        EXPECT_FALSE(held.contains(k.kind)) << k.kind;
        held << k.kind;
        // The addresses are compared, so the lookup must return the table's own row and not a
        // copy; k has to stay a reference for this to hold.
        EXPECT_EQ(bookKind(k.kind), &k);
    }
    // Set equality works both ways: a row that no list offers fails here just as a missing row
    // does.
    EXPECT_EQ(held, offered);
    // Every number the table does not hold, up to one past its last, has no row.
    const int last = *std::max_element(held.cbegin(), held.cend());
    for (int kind = -1; kind <= last + 1; ++kind)
        if (!held.contains(kind)) {
            EXPECT_EQ(bookKind(kind), nullptr) << kind;
        }
}

// The tracking books' names sort into their families by one rule, for the
// dialog's presets and the builder's layouts alike.
TEST(BookCatalog, ABooksNameSortsItIntoItsFamily)
{
    struct Case {
        const char* name;
        // Goes to familyOf along with the name and also selects which of the two layouts is
        // compared. The same name can change family with it, as the funding source does.
        bool summary;
        BookFamily family;
        const char* account;
        const char* layout; // the detail or summary book's
    };
    const Case cases[] = {
        {"Sổ theo dõi tạm ứng", false, BookFamily::Advances, "312", "brtheodoitamung"},
        {"Sổ tổng hợp tạm ứng", true, BookFamily::Advances, "312", "brtonghoptktamung"},
        {"Sổ theo dõi cho vay, đầu tư tài chính", false, BookFamily::Loans, "311", "brtheodoichovay"},
        {"Sổ tổng hợp cho vay, đầu tư tài chính", true, BookFamily::Loans, "311", "brtonghoptkchovay"},
        {"Sổ theo dõi các khoản phải trả", false, BookFamily::Payables, "331", "brtheodoiphaitra"},
        {"Sổ tổng hợp các khoản phải trả", true, BookFamily::Payables, "331", "brtonghoptkphaitra"},
        {"Sổ tổng hợp thu chi các quỹ xã hội", true, BookFamily::SocialFunds, "4624", "brtonghoptkquyxahoi"},
        {"Sổ theo dõi nguồn kinh phí", false, BookFamily::Funding, "461", "brtheodoinguonkinhphi"},
        {"Sổ theo dõi thu nộp của CĐ cơ sở", false, BookFamily::MemberDues, "354", "brtheodoicapphatthunop"},
        {"Sổ theo dõi cấp phát cho CĐ cơ sở", false, BookFamily::Grants, "341", "brtheodoicapphat"},
        // Letter case and the accented letters the patterns leave open.
        {"SỔ THEO DÕI TẠM ỨNG", false, BookFamily::Advances, "312", "brtheodoitamung"},
        {"Sổ chi tiết các tài khoản", false, BookFamily::None, "", ""},
        {"Sổ tổng hợp tài khoản", true, BookFamily::None, "", ""},
        // A social fund is no tracking book of its own; a funding source no summary.
        {"Sổ thu chi quỹ xã hội", false, BookFamily::None, "", ""},
        {"Sổ theo dõi nguồn kinh phí", true, BookFamily::None, "", ""},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        const BookFamily f = familyOf(name, c.summary);
        EXPECT_EQ(f, c.family) << c.name;
        // The lookup also has to accept BookFamily::None, whose account and layouts are empty.
        const FamilyBooks& b = familyBooks(f);
        EXPECT_EQ(b.account, QLatin1String(c.account)) << c.name;
        EXPECT_EQ(c.summary ? b.summaryLayout : b.detailLayout, QLatin1String(c.layout)) << c.name;
    }
    // Every tracking book the simple mode offers has its family.
    for (const CatalogEntry& e : booksOf(BookList::A)) {
        // Kind 13 is the summary form and kind 8 the detail form, hence the comparison passed as
        // the summary flag.
        if (e.kind == 8 || e.kind == 13) {
            EXPECT_NE(familyOf(e.name, e.kind == 13), BookFamily::None) << e.name.toStdString();
        }
    }
}
