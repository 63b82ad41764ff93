#include "books/bookbuilder.h"
#include "books/bookcatalog.h"

#include <gtest/gtest.h>

using namespace books;

TEST(BookCatalog, ListsOfferTheirBooksInOrder)
{
    EXPECT_EQ(DanhMucTenSo().size(), 46);
    const QList<CatalogEntry> a = booksOf(listFor(false, true));
    const QList<CatalogEntry> b = booksOf(listFor(true, true));
    const QList<CatalogEntry> c = booksOf(listFor(true, false));
    ASSERT_EQ(a.size(), 21);
    ASSERT_EQ(b.size(), 25);
    ASSERT_EQ(c.size(), 34);
    EXPECT_EQ(c.first().name, QStringLiteral("Nhật ký - Sổ cái"));
    EXPECT_EQ(c.first().kind, 1);
    EXPECT_EQ(c.at(14).name, QStringLiteral("Sổ chi tiết chi tài chính cơ quan công đoàn"));
    EXPECT_EQ(a.first().name, QStringLiteral("Sổ quỹ tiền mặt đồng Việt Nam"));
    EXPECT_EQ(a.at(6).name, QStringLiteral("Sổ theo dõi tạm ứng"));
    EXPECT_EQ(a.at(6).kind, 8);
    EXPECT_EQ(b.at(19).name, QStringLiteral("Sổ chi tiết các tài khoản"));
    for (const auto* l : {&a, &b, &c}) {
        QStringList names;
        for (const CatalogEntry& e : *l) {
            EXPECT_FALSE(names.contains(e.name));
            names << e.name;
            for (int never : {2, 12, 16, 17, 18, 19, 20, 25, 26})
                EXPECT_NE(e.kind, never) << e.name.toStdString();
        }
    }
}

TEST(BookCatalog, ShortCodesPickTheLongestMonthFirst)
{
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
    const std::pair<const char*, const char*> cases[] = {
        {"45", "30"}, {"0", "10"}, {"-3", "10"}, {"abc", "10"}, {"", "10"}, {"12,5", "12,5"}, {"30", "30"}, {"7", "7"},
    };
    for (const auto& [typed, want] : cases)
        EXPECT_EQ(boundMargin(QString::fromUtf8(typed)), QString::fromUtf8(want)) << typed;
    EXPECT_EQ(marginTwips(QStringLiteral("10")), 576);
    EXPECT_EQ(marginTwips(QString()), 0);
    EXPECT_EQ(marginTwips(QStringLiteral("12,5")), 691); // 12 mm: the number stops at the comma
    EXPECT_EQ(marginTwips(QStringLiteral("12.5")), 720);
}

TEST(BookCatalog, VolumeCaptionsTakeTheirHeads)
{
    const QStringList heads{QStringLiteral("111"), QStringLiteral("112"), QStringLiteral("461"), QStringLiteral("661"),
                            QStringLiteral("NB008")};
    EXPECT_EQ(volumeCaption(heads, 1), QStringLiteral("Tập 1 (111)"));
    EXPECT_EQ(volumeCaption(heads, 2), QStringLiteral("Tập 2 (112-461-661-NB008)"));
    EXPECT_EQ(volumeCaption(heads, 3), QString());
    QStringList many;
    for (int i = 0; i < 31; ++i)
        many << QString::number(100 + i);
    EXPECT_EQ(volumeCaption(many, 8), QStringLiteral("Tập 8 (125-126-127-128)"));
    EXPECT_EQ(textFormula(QStringLiteral("tendonvi"), QStringLiteral("Hội O'Brien")),
              QStringLiteral("tendonvi = 'Hội O''Brien'"));
}
