// The opening balances window's draft without a window: the grid's columns,
// the status caption, the filter from the bar and when it is run again, the
// checks of a grid row and of a grassroots balance, and the fields each save
// writes.
#include "balances/openingcolumns.h"
#include "balances/openingdraft.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace balances;

namespace {

// A grid row with the given cells (column, text); the others empty.
QStringList rowWith(std::initializer_list<std::pair<opening::Col, const char*>> cells)
{
    // The list is filled to opening::Count first, so that a cell can be set by its column number
    // in any order and the code under test can read a column the case left out.
    QStringList c;
    for (int i = 0; i < opening::Count; ++i)
        c << QString();
    for (const auto& [col, text] : cells)
        c[col] = QString::fromUtf8(text);
    return c;
}

} // namespace

// The loop checks the rules that hold for the whole column table, and the lines after it pin down
// single columns. Both are needed: a table with two pairs crossed, or with debit and credit
// swapped in field and twin alike, would still pass the loop.
TEST(OpeningColumns, EachColumnItsFieldTheAmountsTheirTwinsAndThePairsBothWays)
{
    std::set<std::string> fields;
    for (int c = 0; c < opening::Count; ++c) {
        const opening::Column& col = opening::column(opening::Col(c));
        SCOPED_TRACE(col.field);
        // insert gives false in second when the name is already there. Names are lowered first, so
        // two fields that differ in case alone count as a duplicate.
        EXPECT_TRUE(fields.insert(QString::fromLatin1(col.field).toLower().toStdString()).second);
        EXPECT_GT(col.width, 0);
        // Only the amounts have a twin, and it is the shown field without "Str".
        EXPECT_EQ(*col.twin != 0, opening::isAmount(c));
        // The shown field holds the text and its twin the number, as StrSodudaunamvndno does for
        // Sodudaunamvndno. A column without a twin has an empty string there and not a null
        // pointer, since the check above reads its first character.
        if (opening::isAmount(c)) {
            EXPECT_EQ(QStringLiteral("Str") + QString::fromLatin1(col.twin), QString::fromLatin1(col.field));
        }
        // -1 means no partner. Where there is one, asking for the partner's partner must lead back
        // to the same column.
        if (const int pair = opening::pairedColumn(c); pair >= 0) {
            EXPECT_EQ(opening::pairedColumn(pair), c);
        }
    }
    EXPECT_EQ(opening::pairedColumn(opening::Unit), opening::Party);
    EXPECT_EQ(opening::pairedColumn(opening::BankName), opening::BankAccount);
    EXPECT_EQ(opening::pairedColumn(opening::UnionItem), opening::UnionSubitem);
    EXPECT_EQ(opening::pairedColumn(opening::Account), -1);
    EXPECT_EQ(opening::pairedColumn(opening::VndDebit), -1);
    // The debit and credit of each currency sit side by side, the debit first.
    EXPECT_EQ(QLatin1String(opening::column(opening::VndDebit).twin), QLatin1String("Sodudaunamvndno"));
    EXPECT_EQ(QLatin1String(opening::column(opening::VndCredit).twin), QLatin1String("Sodudaunamvndco"));
    EXPECT_EQ(QLatin1String(opening::column(opening::ForeignDebit).twin), QLatin1String("Sodudaunamngoaiteno"));
    EXPECT_EQ(QLatin1String(opening::column(opening::ForeignCredit).twin), QLatin1String("Sodudaunamngoaiteco"));
}

TEST(OpeningDraftStatus, CaptionOfEachMode)
{
    const struct {
        WindowMode mode;
        const char* caption;
        bool typing;
    } cases[] = {
        {WindowMode::View, "Xem số dư đầu năm", false},
        {WindowMode::New, "Nhập số dư mới", true},
        {WindowMode::Edit, "Sửa số dư đầu năm", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(statusText(c.mode), QString::fromUtf8(c.caption));
        OpeningDraft d;
        d.mode = c.mode;
        // typing follows from the mode alone here: a fresh draft is given nothing else, and both
        // New and Edit count as typing.
        EXPECT_EQ(d.typing(), c.typing);
    }
}

TEST(OpeningDraftFilter, OnlyTickedBoxesCountTrimmed)
{
    const struct {
        const char* name;
        // The three ticks come first, then the three texts in the same order: unit, party,
        // account. The texts are filled in even where the tick is off, to show that an unticked
        // text is left out of the filter.
        FilterBar bar;
        Filter want;
    } cases[] = {
        {"nothing ticked", {false, false, false, QStringLiteral("Phòng"), QStringLiteral("An"), QStringLiteral("33")}, {}},
        {"unit ticked",
         {true, false, false, QStringLiteral("  Phòng Tài vụ "), QStringLiteral("An"), QStringLiteral("33")},
         {QStringLiteral("Phòng Tài vụ"), {}, {}}},
        {"party and account ticked",
         {false, true, true, QStringLiteral("Phòng"), QStringLiteral(" An"), QStringLiteral("33 ")},
         {{}, QStringLiteral("An"), QStringLiteral("33")}},
        {"ticked with blanks only", {true, true, true, QStringLiteral("  "), QString(), QStringLiteral(" ")}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Filter f = filterOf(c.bar);
        EXPECT_EQ(f, c.want);
        // A box ticked over blanks has to give an empty filter, the same as no tick at all;
        // otherwise blanks would be searched for as if they were a name.
        EXPECT_EQ(f.isEmpty(), c.want.isEmpty());
    }
}

TEST(OpeningDraftFilter, TheSameStatementIsNotRunAgainButTheTotalsFollowTheFilter)
{
    // takeFilter answers whether the rows must be read again. It compares the statement and its
    // values with those of the call before, so the order of the calls below matters: each one sets
    // what the next is measured against.
    OpeningDraft d;
    const QString sql = QStringLiteral("select * from sodudaunam where tendoituong like ? order by matk");
    Filter an;
    an.counterparty = QStringLiteral("An");
    EXPECT_TRUE(d.takeFilter(an, sql, {QStringLiteral("%An%")}));
    EXPECT_EQ(d.filter, an);
    // Same statement and same values as the call before, so there is nothing to read again.
    EXPECT_FALSE(d.takeFilter(an, sql, {QStringLiteral("%An%")}));
    // Another value of the same statement is another filter.
    Filter binh;
    binh.counterparty = QStringLiteral("Bình");
    EXPECT_TRUE(d.takeFilter(binh, sql, {QStringLiteral("%Bình%")}));
    // A filter whose statement matches the last one's is taken for the
    // totals without reading the rows again.
    Filter same = binh;
    same.unit = QStringLiteral("x");
    // The unit differs, but statement and values are those of the last call, so the answer is
    // false. The filter is replaced all the same, which the next line checks: the totals are
    // worked out from it.
    EXPECT_FALSE(d.takeFilter(same, sql, {QStringLiteral("%Bình%")}));
    EXPECT_EQ(d.filter, same);
    // The statement's values are kept apart: "a" + "b" is not "ab".
    EXPECT_TRUE(d.takeFilter(an, sql, {QStringLiteral("a"), QStringLiteral("b")}));
    // Joined without a separator, the values of the call before would also read "ab", and this
    // call would be mistaken for a repeat.
    EXPECT_TRUE(d.takeFilter(an, sql, {QStringLiteral("ab")}));
}

TEST(OpeningDraftAccountRow, ChecksOfTheRow)
{
    const struct {
        const char* name;
        QStringList cells;
        // The union budget item is handed over apart from the cells. Item 26 lifts the need for an
        // account and 27 does not, so the exception is tied to that item and not to any item being
        // typed.
        const char* unionItem;
        // The problems expected, one line each and ended with \r\n; empty means the row may be
        // saved. Their order is fixed: account, amount in đồng, amount too large, currency.
        const char* lines;
        // True where the row has neither a currency typed nor a foreign amount. A foreign amount
        // without a currency gives false, so the row is reported and not silently taken as đồng.
        bool takesDong;
    } cases[] = {
        {"whole", rowWith({{opening::Account, "1111"}, {opening::VndDebit, "1.000"}}), "", "", true},
        {"item 26 needs no account", rowWith({{opening::VndCredit, "1.000"}}), "26", "", true},
        {"item 27 does", rowWith({{opening::VndCredit, "1.000"}}), "27", "- Chưa nhập mã tài khoản\r\n", true},
        {"blanks are no account", rowWith({{opening::Account, "  "}, {opening::VndDebit, "5"}}), "",
         "- Chưa nhập mã tài khoản\r\n", true},
        {"a foreign amount only",
         rowWith({{opening::Account, "1122"}, {opening::ForeignDebit, "10"}, {opening::Currency, "Đô la Mỹ"}}), "",
         "- Chưa nhập số dư VNĐ\r\n", false},
        {"a foreign amount in đồng",
         rowWith({{opening::Account, "1122"}, {opening::VndDebit, "1.000"}, {opening::ForeignCredit, "10"},
                  {opening::Currency, " Đồng Việt Nam "}}),
         "", "- Cần nhập tên loại tiền ngoại tệ\r\n", false},
        {"a foreign amount without currency",
         rowWith({{opening::Account, "1122"}, {opening::VndDebit, "1.000"}, {opening::ForeignDebit, "10"}}), "",
         "- Cần nhập tên loại tiền ngoại tệ\r\n", false},
        {"a currency typed is kept", rowWith({{opening::Account, "1111"}, {opening::VndDebit, "1"}, {opening::Currency, "Yên"}}),
         "", "", false},
        {"too large on the foreign credit",
         rowWith({{opening::Account, "1122"}, {opening::VndDebit, "1"}, {opening::ForeignCredit, "1.000.000.000.000"},
                  {opening::Currency, "Đô la Mỹ"}}),
         "", "- Số tiền không được lớn hơn 999.999.999.999.\r\n", false},
        {"too large twice, told once",
         rowWith({{opening::Account, "1111"}, {opening::VndDebit, "1.000.000.000.000"},
                  {opening::VndCredit, "1.000.000.000.000"}}),
         "", "- Số tiền không được lớn hơn 999.999.999.999.\r\n", true},
        {"the largest passes", rowWith({{opening::Account, "1111"}, {opening::VndDebit, "999.999.999.999"}}), "", "", true},
        {"all at once", rowWith({{opening::ForeignDebit, "99999999999999"}}), "",
         "- Chưa nhập mã tài khoản\r\n- Chưa nhập số dư VNĐ\r\n- Số tiền không được lớn hơn 999.999.999.999.\r\n- Cần "
         "nhập tên loại tiền ngoại tệ\r\n",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(accountRowProblems(c.cells, QString::fromUtf8(c.unionItem)), QString::fromUtf8(c.lines));
        EXPECT_EQ(takesDong(c.cells), c.takesDong);
    }
}

TEST(OpeningDraftAccountRow, FieldsWrittenEachAmountOnItsOwnSide)
{
    // The four amounts differ, so one written to the wrong side or currency is caught. A dot
    // groups thousands and a comma starts the decimals, and the number stored is a thousandfold:
    // "1.500" becomes 1500000, "0,5" becomes 500, "12,25" becomes 12250 and "3" becomes 3000. The
    // text is written beside it as typed.
    const QStringList cells =
        rowWith({{opening::Account, "1122"}, {opening::Unit, "Phòng Tài vụ"}, {opening::Party, "Nguyễn Văn An"},
                 {opening::Currency, "Đô la Mỹ"}, {opening::VndDebit, "1.500"}, {opening::VndCredit, "0,5"},
                 {opening::ForeignDebit, "12,25"}, {opening::ForeignCredit, "3"}, {opening::BankName, "Ngân hàng"},
                 {opening::BankAccount, "1020"}, {opening::UnionItem, "43"}, {opening::UnionSubitem, "01"}});
    // Read by position: item, subitem and description of the union budget, then the same three of
    // the state budget. The union item is 26 here but 43 in the grid row, so the result tells
    // which of the two was used.
    const QStringList budget{QStringLiteral("26"),   QStringLiteral("00"),   QStringLiteral("Kinh phí"),
                             QStringLiteral("6000"), QStringLiteral("6001"), QStringLiteral("Lương")};
    const QVariantMap f = accountRowFields(cells, budget);
    const QVariantMap want{
        {QStringLiteral("Matk"), QStringLiteral("1122")},
        {QStringLiteral("Tenphongban"), QStringLiteral("Phòng Tài vụ")},
        {QStringLiteral("Tendoituong"), QStringLiteral("Nguyễn Văn An")},
        {QStringLiteral("Loaitien"), QStringLiteral("Đô la Mỹ")},
        {QStringLiteral("StrSodudaunamvndno"), QStringLiteral("1.500")},
        {QStringLiteral("StrSodudaunamvndco"), QStringLiteral("0,5")},
        {QStringLiteral("StrSodudaunamngoaiteno"), QStringLiteral("12,25")},
        {QStringLiteral("StrSodudaunamngoaiteco"), QStringLiteral("3")},
        {QStringLiteral("Sodudaunamvndno"), 1500000.0},
        {QStringLiteral("Sodudaunamvndco"), 500.0},
        {QStringLiteral("Sodudaunamngoaiteno"), 12250.0},
        {QStringLiteral("Sodudaunamngoaiteco"), 3000.0},
        {QStringLiteral("tennganhang"), QStringLiteral("Ngân hàng")},
        {QStringLiteral("SHtaikhoannganhang"), QStringLiteral("1020")},
        // No source typed: the union's fund.
        {QStringLiteral("tennguonkinhphi"), QStringLiteral("Kinh phí CĐ")},
        // The boxes, not the item columns that show the same fields.
        {QStringLiteral("MucNSCD"), QStringLiteral("26")},
        {QStringLiteral("TieumucNSCD"), QStringLiteral("00")},
        {QStringLiteral("ChitieuNSCD"), QStringLiteral("Kinh phí")},
        {QStringLiteral("MucNSNN"), QStringLiteral("6000")},
        {QStringLiteral("TieumucNSNN"), QStringLiteral("6001")},
        {QStringLiteral("ChitieuNSNN"), QStringLiteral("Lương")},
    };
    // A QVariantMap keeps its keys sorted, so equal key lists mean exactly the same fields. This
    // catches a field too many, which the loop over the wanted values would miss.
    EXPECT_EQ(f.keys(), want.keys());
    for (auto it = want.cbegin(); it != want.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        // The wanted value's type chooses the comparison: amounts are compared as numbers, the
        // rest as text.
        if (it.value().typeId() == QMetaType::Double)
            EXPECT_EQ(f.value(it.key()).toDouble(), it.value().toDouble());
        else
            EXPECT_EQ(f.value(it.key()).toString(), it.value().toString());
    }
    // A source typed is kept; blanks are none.
    QStringList typed = cells;
    // The row above left the fund empty and got the union's fund. Now a typed fund must win, and
    // after it a cell of blanks must fall back to the default again.
    typed[opening::Fund] = QStringLiteral("Ngân sách");
    EXPECT_EQ(accountRowFields(typed, budget).value(QStringLiteral("tennguonkinhphi")).toString(), QStringLiteral("Ngân sách"));
    typed[opening::Fund] = QStringLiteral("  ");
    EXPECT_EQ(accountRowFields(typed, budget).value(QStringLiteral("tennguonkinhphi")).toString(), QStringLiteral("Kinh phí CĐ"));
}

TEST(OpeningDraftGrassroots, ChecksOfEachKind)
{
    // Kinds: 0 cash, 1 bank, 2 advances, 3 loans, 4 payables, 5 funding, 6 social fund, 7 lower units.
    const struct {
        const char* name;
        // The order is kind, name, bank, bank account and amount, then whether the name box and
        // the bank account box are open. Both boxes count as open unless a case says otherwise,
        // and a closed box is not asked for: kind 6 without a name passes once its name box is
        // closed.
        GrassrootsEntry e;
        const char* lines;
    } cases[] = {
        {"cash", {0, {}, {}, {}, QStringLiteral("1.000")}, ""},
        {"no amount", {0, {}, {}, {}, QStringLiteral("  ")}, "- Cần nhập số tiền.\r\n"},
        {"an amount of nought", {0, {}, {}, {}, QStringLiteral("0")}, "- Cần nhập số tiền.\r\n"},
        {"a word for an amount", {0, {}, {}, {}, QStringLiteral("abc")}, "- Cần nhập số tiền.\r\n"},
        {"too large", {0, {}, {}, {}, QStringLiteral("1000000000000")}, "- Số tiền không được lớn hơn 999.999.999.999.\r\n"},
        {"bank without its account", {1, {}, QStringLiteral("Ngân hàng"), {}, QStringLiteral("5")},
         "- Cần nhập tài khoản ngân hàng.\r\n"},
        {"bank account box closed", {1, {}, {}, {}, QStringLiteral("5"), true, false}, ""},
        {"advance without a name", {2, QStringLiteral(" "), {}, {}, QStringLiteral("5")},
         "- Cần nhập tên người tạm ứng hoặc tên khoản cho vay,đầu tư vào ô tên đối tượng.\r\n"},
        {"loan without a name", {3, {}, {}, {}, QStringLiteral("5")},
         "- Cần nhập tên người tạm ứng hoặc tên khoản cho vay,đầu tư vào ô tên đối tượng.\r\n"},
        {"payable without a name", {4, {}, {}, {}, QStringLiteral("5")},
         "- Cần nhập tên khoản phải trả vào ô tên đối tượng.\r\n"},
        {"funding takes no name", {5, {}, {}, {}, QStringLiteral("5")}, ""},
        {"social fund without a name", {6, {}, {}, {}, QStringLiteral("5")},
         "- Cần nhập tên quỹ liên quan vào ô tên đối tượng.\r\n"},
        {"name box closed", {6, {}, {}, {}, QStringLiteral("5"), false, true}, ""},
        {"lower unit: its name is not asked", {7, {}, {}, {}, QStringLiteral("5")}, ""},
        {"payable: name and amount", {4, {}, {}, {}, {}},
         "- Cần nhập tên khoản phải trả vào ô tên đối tượng.\r\n- Cần nhập số tiền.\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Blanks, "0" and "abc" all end in the same line, as none of them gives an amount. Where
        // two things are missing, the name is told before the amount, as the last case shows.
        EXPECT_EQ(grassrootsProblems(c.e), QString::fromUtf8(c.lines));
    }
}

TEST(OpeningDraftGrassroots, FieldsOfANewBalanceAndOfAnEdit)
{
    const struct {
        const char* name;
        GrassrootsEntry e;
        // A new balance gets its account, currency and fund from the kind: kind 0 gives 1111 and
        // kind 1 gives 1121. An edit writes none of these three, so the row keeps what it has, and
        // it takes the budget fields instead.
        bool adding;
        // The side of the amount depends on the kind: 0, 1 and 7 go to the debit, 4 and 5 to the
        // credit. The other side is not written at all, not even as 0. The name also has a place
        // of its own: tendoituong for kind 4, tenphongban for kind 7, and nowhere for cash.
        QVariantMap want;
    } cases[] = {
        {"new cash on the debit",
         {0, QStringLiteral("ignored"), QStringLiteral("ignored"), QStringLiteral("ignored"), QStringLiteral("1.500")},
         true,
         {{QStringLiteral("matk"), QStringLiteral("1111")},
          {QStringLiteral("Loaitien"), QStringLiteral("Đồng Việt Nam")},
          {QStringLiteral("Tennguonkinhphi"), QStringLiteral("Kinh phí CĐ")},
          {QStringLiteral("Strsodudaunamvndno"), QStringLiteral("1.500")},
          {QStringLiteral("Sodudaunamvndno"), 1500000.0}}},
        {"new bank with its account",
         {1, {}, QStringLiteral("Ngân hàng Công thương"), QStringLiteral("1020"), QStringLiteral("2")},
         true,
         {{QStringLiteral("matk"), QStringLiteral("1121")},
          {QStringLiteral("Loaitien"), QStringLiteral("Đồng Việt Nam")},
          {QStringLiteral("Tennguonkinhphi"), QStringLiteral("Kinh phí CĐ")},
          {QStringLiteral("tennganhang"), QStringLiteral("Ngân hàng Công thương")},
          {QStringLiteral("SHtaikhoannganhang"), QStringLiteral("1020")},
          {QStringLiteral("Strsodudaunamvndno"), QStringLiteral("2")},
          {QStringLiteral("Sodudaunamvndno"), 2000.0}}},
        {"new funding: item 26, on the credit",
         {5, {}, {}, {}, QStringLiteral("7")},
         true,
         {{QStringLiteral("matk"), QStringLiteral("461")},
          {QStringLiteral("MucNSCD"), QStringLiteral("26")},
          {QStringLiteral("TieumucNSCD"), QStringLiteral("00")},
          {QStringLiteral("Loaitien"), QStringLiteral("Đồng Việt Nam")},
          {QStringLiteral("Tennguonkinhphi"), QStringLiteral("Kinh phí CĐ")},
          {QStringLiteral("Strsodudaunamvndco"), QStringLiteral("7")},
          {QStringLiteral("Sodudaunamvndco"), 7000.0}}},
        {"edited payable: its name, the amount on the credit, the budget changed",
         {4, QStringLiteral("Công ty Sao Mai"), {}, {}, QStringLiteral("3")},
         false,
         {{QStringLiteral("MucNSCD"), QStringLiteral("43")},
          {QStringLiteral("tendoituong"), QStringLiteral("Công ty Sao Mai")},
          {QStringLiteral("Strsodudaunamvndco"), QStringLiteral("3")},
          {QStringLiteral("Sodudaunamvndco"), 3000.0}}},
        {"edited lower unit: its name as the unit",
         {7, QStringLiteral("CĐ cơ sở Trường A"), {}, {}, QStringLiteral("4")},
         false,
         {{QStringLiteral("MucNSCD"), QStringLiteral("43")},
          {QStringLiteral("tenphongban"), QStringLiteral("CĐ cơ sở Trường A")},
          {QStringLiteral("Strsodudaunamvndno"), QStringLiteral("4")},
          {QStringLiteral("Sodudaunamvndno"), 4000.0}}},
    };
    // Passed to the new balances too, to show that it is ignored there: new funding must come out
    // with its fixed item 26 and subitem 00, not with 43, and new cash with no item.
    const QVariantMap budget{{QStringLiteral("MucNSCD"), QStringLiteral("43")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap f = grassrootsFields(c.e, c.adding, budget);
        // The exact set of fields is compared first. A name or bank written for cash, or an
        // account written on an edit, would fail here although the loop below would not notice it.
        EXPECT_EQ(f.keys(), c.want.keys());
        for (auto it = c.want.cbegin(); it != c.want.cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            if (it.value().typeId() == QMetaType::Double)
                EXPECT_EQ(f.value(it.key()).toDouble(), it.value().toDouble());
            else
                EXPECT_EQ(f.value(it.key()).toString(), it.value().toString());
        }
    }
}
