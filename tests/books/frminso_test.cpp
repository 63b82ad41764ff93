/*
 * Drives the dialog that chooses and prints accounting books through its own widgets, and compares
 * its state, its messages and its printed text with expected values. A printing test usually seeds
 * a small year with fillYear, opens the dialog, chooses a book, enters a period and presses the
 * print button; the finished reports are then read from lastRunners as lines of text. The amounts
 * agree from test to test because they come from the same seeded year, so a change to that seed
 * moves expected numbers in many places. Messages gather in rec->texts, which is cleared just
 * before the action whose messages are to be compared. The dialog in win, the session s and the
 * global settings are shared through the fixture, so a test that opens the dialog repeatedly
 * resets win between rounds.
 */
#include "books/books_fixture.h"
#include "support/runcontexts.h"
#include "books/bookbuilder.h"
#include "books/bookcatalog.h"
#include "platform/report/reportlayout.h"
#include "support/captions_ui.h"
#include "core/shell.h"

#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QStyleOptionViewItem>
#include <array>
#include "support/seed.h"

using bookstest::Fixture;
using bookstest::holdsRun;
using bookstest::lines;

namespace {

// Adds nothing to the fixture; the type only gives the dialog's tests a suite name of their own.
struct BookDialog : Fixture {};

// Goes through three kinds of unit, each with a newly built dialog, and checks the state on
// opening, the list, and what closing gives back. The expected list is asked from the catalogue
// with the same two flags, so a book added there needs no change here unless it becomes the first.
TEST_F(BookDialog, EachUnitSeesItsListAndTheDialogHoldsTheToolbarWhileOpen)
{
    struct Case {
        bool accounts, grassroots;
        const char* first;
    };
    // The pair of flags decides the list: both grassroots units begin with the cash book, with or
    // without accounts, and the unit that has accounts but is not grassroots begins with the
    // journal-ledger.
    for (const Case c : {Case{false, true, "Sổ quỹ tiền mặt đồng Việt Nam"}, Case{true, true, "Sổ quỹ tiền mặt đồng Việt Nam"},
                         Case{true, false, "Nhật ký - Sổ cái"}}) {
        // The flags have to be set before open(), since the list is compared right after it. The
        // menu flag is set to true so that finding it false later shows that opening the dialog
        // turned it off.
        G().gCoDungTaiKhoan = c.accounts;
        G().gLaCongDoanCoSo = c.grassroots;
        G().gChoPhepMenu = true;
        frminso* w = open();
        // The list's books in the catalogue's order, each keeping its kind
        // to the last.
        const QList<books::CatalogEntry> list = books::booksOf(books::listFor(c.accounts, c.grassroots));
        // This has to stop the test on a mismatch, because the loop below uses one index for both
        // lists and would run past the end of the shorter one.
        ASSERT_EQ(w->controls().List1->count(), list.size());
        EXPECT_EQ(w->controls().List1->item(0)->text(), QString::fromUtf8(c.first));
        for (int i = 0; i < w->controls().List1->count(); ++i)
            EXPECT_EQ(w->controls().List1->item(i)->text(), list.at(i).name) << i;
        EXPECT_FALSE(G().gChoPhepMenu);
        EXPECT_TRUE(G().gDangMoTraCuu);
        EXPECT_FALSE(w->controls().cmdin->isEnabled());
        EXPECT_EQ(w->controls().TxtLetren->text(), QStringLiteral("10"));
        EXPECT_EQ(w->controls().cmdclose->text(), QStringLiteral("&Kết thúc"));
        // The box is hidden in the first case alone: without accounts and grassroots gives true,
        // while the other two cases have accounts and give false.
        EXPECT_EQ(w->controls().CheckLoaidonvi->isHidden(), !c.accounts && c.grassroots);
        EXPECT_TRUE(shell::statusText().startsWith(QStringLiteral("Đang dùng file dữ liệu : ")));
        // The last entry is the strictest one to choose: were a kind lost or shifted anywhere in
        // the list, the kind found at its end would no longer match the name.
        choose(list.last().name);
        EXPECT_EQ(w->chosenKind(), list.last().kind);
        click(w->controls().cmdclose);
        // Closing undoes both global changes made on opening, so the main menu is usable again and
        // the next dialog can open.
        EXPECT_TRUE(G().gChoPhepMenu);
        EXPECT_FALSE(G().gDangMoTraCuu);
        // Destroys the closed dialog, so that the next round's open() builds one under the new
        // flags.
        win.reset();
    }
}

// Ticking the advance book must fill in its account by itself, yet printing stays disabled until a
// period is given, since the account alone does not say what to print.
TEST_F(BookDialog, AdvanceBookPresetsItsAccountAndThePrintRuleWaitsForAPeriod)
{
    G().gCoDungTaiKhoan = false;
    G().gLaCongDoanCoSo = true;
    fillYear();
    frminso* w = open();
    // A tick on the check box chooses the book and is cleared again.
    QListWidgetItem* it = w->controls().List1->findItems(QStringLiteral("Sổ theo dõi tạm ứng"), Qt::MatchExactly).first();
    // Setting the state in code takes the same path as a tick by the mouse, as both change the
    // item and make the list report it. The tick is only a way to choose, so it is already gone on
    // the next line, while the book's name stays in the title box.
    it->setCheckState(Qt::Checked);
    EXPECT_EQ(it->checkState(), Qt::Unchecked);
    EXPECT_EQ(w->controls().Txttenso->text(), QStringLiteral("Sổ theo dõi tạm ứng"));
    EXPECT_EQ(w->controls().DBCombotaikhoan->currentText(), QStringLiteral("312"));
    EXPECT_TRUE(w->controls().Checkdoituong->isChecked());
    EXPECT_TRUE(w->controls().Frameketchuyen->isHidden());
    EXPECT_FALSE(w->controls().cmdin->isEnabled());
    // The short form is spelled out as the box is left, and the period option is selected along
    // with it. This is the step that enables printing, as the account was there before.
    enter(w->controls().Txtthang, QStringLiteral("q1"));
    EXPECT_EQ(w->controls().Txtthang->text(), QStringLiteral("Quý I"));
    EXPECT_TRUE(w->controls().Optionthang->isChecked());
    EXPECT_TRUE(w->controls().cmdin->isEnabled());
    // Looks at each row and not only the ticked one, because a tick left anywhere would look like
    // a second chosen book.
    for (int i = 0; i < w->controls().List1->count(); ++i)
        EXPECT_EQ(w->controls().List1->item(i)->checkState(), Qt::Unchecked);
}

// Covers what the dialog does with typed text: it completes short forms, corrects or empties bad
// ones, and refuses to print when the period is missing or runs backwards.
TEST_F(BookDialog, PeriodBoxDateBoxesAndMarginFollowTheirRules)
{
    fillYear();
    frminso* w = open();
    choose(QStringLiteral("Bảng cân đối tài khoản"));
    EXPECT_FALSE(w->controls().Frameketchuyen->isHidden());
    EXPECT_TRUE(w->controls().Framedkdoituongphongban->isHidden());
    // The letter's case does not matter, and a year in front of "cn" is dropped. "T13" ends as
    // month 1, not as an error, so a mistyped month still leaves a valid period in the box.
    for (auto [typed, want] : {std::pair{"t12", "Tháng 12"}, std::pair{"T13", "Tháng 1"}, std::pair{"2015cn", "Cả năm"}}) {
        enter(w->controls().Txtthang, QString::fromUtf8(typed));
        EXPECT_EQ(w->controls().Txtthang->text(), QString::fromUtf8(want));
    }
    EXPECT_TRUE(w->controls().cmdin->isEnabled());

    // A day and month without a year get the working year, so "15/3" becomes 15/03/2015 with both
    // parts padded to two digits. Entering a date also moves the choice from the named period to
    // the free range, which is why printing is disabled again until the second date is there.
    enter(w->controls().Txtngay1, QStringLiteral("15/3"));
    EXPECT_EQ(w->controls().Txtngay1->text(), QStringLiteral("15/03/2015"));
    EXPECT_TRUE(w->controls().Optiontuychon->isChecked());
    EXPECT_FALSE(w->controls().Optionthang->isChecked());
    EXPECT_FALSE(w->controls().cmdin->isEnabled()); // the end date is still missing
    // February has no 30th, so the date cannot be completed; the message is given and the box is
    // emptied, which keeps an impossible date from being taken as the end of the range.
    enter(w->controls().Txtngay2, QStringLiteral("30/02"));
    EXPECT_EQ(rec->last(), QStringLiteral("Cần nhập lại ngày tháng năm cho đúng!"));
    EXPECT_TRUE(w->controls().Txtngay2->text().isEmpty());
    // A complete date confirmed with Return stays as typed. It is a valid date but lies before the
    // start, 15/03/2015, so the order of the two ends is judged only when printing is asked for.
    type(w->controls().Txtngay2, QStringLiteral("01/03/2015"));
    QTest::keyClick(w->controls().Txtngay2, Qt::Key_Return);
    EXPECT_EQ(w->controls().Txtngay2->text(), QStringLiteral("01/03/2015"));
    rec->texts.clear();
    click(w->controls().cmdin);
    EXPECT_EQ(rec->texts, QStringList{QStringLiteral(
                              "Cần đặt lại thời gian tuỳ chọn : mút thời gian đầu phải sớm hơn mút thời gian cuối!")});
    // The refusal comes before any report is built, so there is nothing left over that could be
    // shown or printed.
    EXPECT_TRUE(w->lastRunners().empty());

    // A text that names no period, and no period at all.
    click(w->controls().Optionthang);
    // The text is no period, but printing is still asked for, so that the refusal and its message
    // are seen and not only the state of the button.
    enter(w->controls().Txtthang, QStringLiteral("abc"));
    rec->texts.clear();
    click(w->controls().cmdin);
    EXPECT_EQ(rec->texts, QStringList{QStringLiteral("Cần phải chọn thời gian để in sổ kế toán!")});
    w->controls().Optionthang->setChecked(false);
    w->controls().Optiontuychon->setChecked(false);
    rec->texts.clear();
    // Called directly and not through the button, so the check inside the handler is reached even
    // if the button is disabled when no period is given.
    w->cmdin_Click();
    EXPECT_EQ(rec->texts, QStringList{QStringLiteral("Cần phải chọn thời gian để in sổ kế toán!")});
    EXPECT_TRUE(w->lastRunners().empty());

    // The margin is held to an upper limit of 30, so 45 becomes 30. Zero and text that is no
    // number fall back to 10, the value the dialog opens with, and a decimal comma is accepted and
    // kept as typed.
    for (auto [typed, want] : {std::pair{"45", "30"}, std::pair{"0", "10"}, std::pair{"abc", "10"}, std::pair{"12,5", "12,5"}}) {
        enter(w->controls().TxtLetren, QString::fromUtf8(typed));
        EXPECT_EQ(w->controls().TxtLetren->text(), QString::fromUtf8(want));
    }
}

// Two rules on the typed account are checked as the box is left with Tab: the account must be in
// use, and some books take only certain accounts.
TEST_F(BookDialog, AccountComboTakesOnlyAccountsInUse)
{
    fillYear();
    frminso* w = open();
    choose(QStringLiteral("Sổ chi tiết các tài khoản"));
    EXPECT_FALSE(w->controls().DBCombotaikhoan->isHidden());
    EXPECT_FALSE(w->controls().Frameketchuyen->isHidden());
    // This book begins with the closing transfers included and with the detailed form; the tests
    // that print it count on these starting choices.
    EXPECT_TRUE(w->controls().OptionLayCTketchuyen->isChecked());
    EXPECT_TRUE(w->controls().Optioninsochitiet->isChecked());
    w->controls().DBCombotaikhoan->setFocus();
    keys(w->controls().DBCombotaikhoan, QStringLiteral("999"));
    rec->texts.clear();
    QTest::keyClick(w->controls().DBCombotaikhoan, Qt::Key_Tab);
    EXPECT_EQ(rec->texts, QStringList{QStringLiteral("Phải chọn đúng tài khoản đã sử dụng !")});
    // The refused text stays in the box, so the user can correct it and need not type it again.
    EXPECT_EQ(w->controls().DBCombotaikhoan->currentText(), QStringLiteral("999"));

    choose(QStringLiteral("Sổ chi tiết Vật liệu,DC,SP,HH"));
    // The period is given first, so that the disabled print button further down can only be due to
    // the account.
    enter(w->controls().Txtthang, QStringLiteral("cn"));
    w->controls().DBCombotaikhoan->setFocus();
    // 112 does have entries in the seeded year, so the general rule would accept it. The goods
    // book is narrower and takes only 152 or 155, hence another message.
    keys(w->controls().DBCombotaikhoan, QStringLiteral("112"));
    rec->texts.clear();
    QTest::keyClick(w->controls().DBCombotaikhoan, Qt::Key_Tab);
    EXPECT_EQ(rec->texts, QStringList{QStringLiteral("Cần chọn tài khoản 152 hoặc 155 cho các sổ vật tư, dụng cụ, hàng hoá !")});
    EXPECT_FALSE(w->controls().cmdin->isEnabled());
}

// The year's names (of the lines and of the opening balances) are in the
// lists of counterparties and units when a list is entered before any book
// is chosen, by the keyboard or by its arrow, and stay there once a book is.
TEST_F(BookDialog, TheNameListsHoldTheYearsNamesBeforeAnyBookIsChosen)
{
    fillYear();
    // The names are spread over different places on purpose: one pair sits on a voucher line, the
    // counterparty on the debit side and the unit on the credit side, and the other pair only in
    // the opening balances. A list that read just one of these sources would come out one name
    // short.
    voucher(QStringLiteral("06/01/2015"), QStringLiteral("PC9"),
            {{"3311", "1111", 100000, QStringLiteral("Trả nợ"),
              {{"Tendoituongno", QStringLiteral("Công ty Minh Anh")}, {"Tenphongbanco", QStringLiteral("Ban Tài chính")}}}});
    insert(db::schema::Finance, QStringLiteral("sodudaunam"),
           {{"matk", "3311"}, {"Sodudaunamvndco", 1000}, {"Loaitien", bookstest::kDong},
            {"Tendoituong", QStringLiteral("Nguyễn Văn Bình")}, {"Tenphongban", QStringLiteral("Văn phòng")}});
    const QStringList parties{QStringLiteral("Công ty Minh Anh"), QStringLiteral("Nguyễn Văn Bình")};
    const QStringList units{QStringLiteral("Ban Tài chính"), QStringLiteral("Văn phòng")};
    // Returns the entries in the order shown, with repeats kept, so the comparisons also fail on a
    // wrong order or a name listed twice.
    const auto items = [](const forms::DataCombo* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    };
    frminso* w = open();
    // The counterparties' list entered with the keyboard.
    w->controls().DBCombodoituong->setFocus(Qt::TabFocusReason);
    // Lets the events set off by the focus change run before the list is read.
    QApplication::processEvents();
    EXPECT_EQ(items(w->controls().DBCombodoituong), parties);
    // The units' list opened by its arrow.
    forms::DataCombo* c = w->controls().DBCombophongban;
    // The style is asked where it draws the arrow, so the click lands on it whatever style or font
    // the tests run under. A fixed offset from the edge would hold for one style only.
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.subControls = QStyle::SC_All;
    const QRect arrow = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, c);
    QTest::mouseClick(c, Qt::LeftButton, {}, arrow.center());
    QApplication::processEvents();
    EXPECT_TRUE(c->view()->isVisible());
    EXPECT_EQ(items(c), units);
    // The open list has to go away first, as a popup takes the mouse and keyboard input meant for
    // the dialog's other controls.
    QTest::keyClick(c->view(), Qt::Key_Escape);

    choose(QStringLiteral("Sổ chi tiết các tài khoản"));
    // Choosing a book must neither empty the two lists nor add their names a second time.
    EXPECT_EQ(items(w->controls().DBCombodoituong), parties);
    EXPECT_EQ(items(w->controls().DBCombophongban), units);
}

// The lists of what the year uses (accounts, currencies, counterparties,
// units) hold what a plain pass over the lines and opening balances finds,
// names with odd spaces, letter cases and empty ones included, and follow
// another machine's edits and deletes; and each is read by seeks in the
// lines' indexes, never by a pass over them.
TEST_F(BookDialog, TheYearsListsAreWhatTheLinesUseAndAreReadBySeeks)
{
    fillYear();
    // Builds the map of extra columns for one voucher line from pairs of column name and value. A
    // column named twice would keep its last value.
    const auto named = [](std::initializer_list<std::pair<const char*, QVariant>> l) {
        QVariantMap m;
        for (const auto& [k, v] : l)
            m.insert(QLatin1String(k), v);
        return m;
    };
    // Each line carries one awkward case, and its one-letter description serves as its key in the
    // statements below. Lines a and b hold the same name with and without outer spaces, b also has
    // an account with a trailing space, and c has an empty and a blank name. Lines d and e have
    // one currency in two letter cases, with a positive and a negative amount; f has a currency
    // but a zero foreign amount; g is in dong, which must not be listed even with a foreign
    // amount.
    voucher(QStringLiteral("06/01/2015"), QStringLiteral("PC9"),
            {{"3311", "1111", 100, QStringLiteral("a"),
              named({{"Tendoituongno", QStringLiteral(" Công ty Minh Anh ")}, {"Tenphongbanco", QStringLiteral("ban tài chính")}})},
             {"6612", "3311 ", 200, QStringLiteral("b"),
              named({{"Tendoituongco", QStringLiteral("Công ty Minh Anh")}, {"Tenphongbanno", QStringLiteral("Ban Tài chính")}})},
             {"6612", "1111", 300, QStringLiteral("c"), named({{"Tendoituongno", QString(QLatin1String(""))}, {"Tenphongbanno", QStringLiteral("   ")}})},
             {"1112", "1111", 400, QStringLiteral("d"), named({{"Loaitien", QStringLiteral("USD")}, {"Sotienngoaite", 16}})},
             {"1112", "1111", 500, QStringLiteral("e"), named({{"Loaitien", QStringLiteral("usd")}, {"Sotienngoaite", -2}})},
             {"1112", "1111", 600, QStringLiteral("f"), named({{"Loaitien", QStringLiteral("EUR")}, {"Sotienngoaite", 0}})},
             {"1111", "5111", 700, QStringLiteral("g"), named({{"Loaitien", bookstest::kDong}, {"Sotienngoaite", 5}})},
             {"1112", "1111", 800, QStringLiteral("h"), named({{"Loaitien", QStringLiteral("GBP")}, {"Sotienngoaite", 3}})}});
    // The voucher helper writes the dong over every line's currency.
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE finance.chitietct SET Loaitien = CASE Diengiai WHEN 'd' THEN 'USD'"
                                                    " WHEN 'e' THEN 'usd' WHEN 'f' THEN 'EUR' WHEN 'h' THEN 'GBP' ELSE Loaitien END")));
    // This currency occurs only in the opening balances, so it shows up only if the list reads
    // them as well as the lines.
    insert(db::schema::Finance, QStringLiteral("sodudaunam"),
           {{"matk", "1122"}, {"Sodudaunamngoaiteno", 10}, {"Loaitien", QStringLiteral("JPY")},
            {"Tendoituong", QStringLiteral("Nguyễn Văn Bình")}, {"Tenphongban", QStringLiteral("Văn phòng")}});

    const QString ct = QStringLiteral("finance.chitietct"), sd = QStringLiteral("finance.sodudaunam");
    // What a pass over every line finds (names and codes folded: of a name
    // typed in several letter cases the list shows one).
    const auto plain = [&](const QString& sql) {
        // Lower-casing makes the texts comparable but merges no rows: USD and usd appear once
        // because the query's own DISTINCT and UNION already treat them as equal.
        QStringList out;
        const db::Recordset rs = db::Recordset::snapshot(s, sql);
        for (int i = 0; i < rs.recordCount(); ++i)
            out << rs.valueAt(i, 0).toString().toLower();
        return out;
    };
    // Gathers one kind of name from three columns: the debit and credit columns of the lines,
    // whose names end in no and co, and the plain column of the opening balances. Trimming is used
    // only to leave out blank names; the name itself is returned with its spaces, so a spaced and
    // an unspaced form count as two.
    const auto names = [&](const char* col) {
        return plain(QStringLiteral("SELECT DISTINCT %1no AS %1 FROM %2 WHERE trim(%1no)<>'' UNION SELECT DISTINCT %1co FROM %2"
                                    " WHERE trim(%1co)<>'' UNION SELECT DISTINCT %1 FROM %3 WHERE trim(%1)<>'' ORDER BY %1")
                         .arg(QLatin1String(col), ct, sd));
    };
    // A function and not a stored list, because the tables change halfway through and the expected
    // values must be worked out again. The order is counterparties, units, currencies, accounts. A
    // currency counts only with a foreign amount other than zero, of either sign, and the dong is
    // left out by its name. Each account is trimmed and gives itself and its three-digit head:
    // 3311 yields 331 and 3311, and a bare 331 would yield just one entry, as UNION drops repeats.
    const auto expected = [&] {
        return QList<QStringList>{
            names("tendoituong"), names("tenphongban"),
            plain(QStringLiteral("SELECT DISTINCT loaitien FROM %1 WHERE sotienngoaite<>0 AND loaitien NOT LIKE '%t nam%' UNION"
                                 " SELECT DISTINCT loaitien FROM %2 WHERE (Sodudaunamngoaiteno<>0 OR Sodudaunamngoaiteco<>0)"
                                 " AND loaitien NOT LIKE '%t nam%'")
                      .arg(ct, sd)),
            plain(QStringLiteral("WITH u(a) AS (SELECT trim(matkno) FROM %1 WHERE trim(matkno)<>'' UNION SELECT trim(matkco)"
                                 " FROM %1 WHERE trim(matkco)<>'' UNION SELECT trim(matk) FROM %2 WHERE trim(matk)<>'')"
                                 " SELECT DISTINCT m FROM (SELECT substr(a,1,3) AS m FROM u UNION SELECT a FROM u) ORDER BY m")
                      .arg(ct, sd))};
    };
    // Reads the rows behind a list and folds them just as plain does, so the two sides differ only
    // when their contents do.
    const auto shown = [](const forms::DataView& v) {
        QStringList out;
        const db::Recordset rs = v.recordset();
        for (int i = 0; i < rs.recordCount(); ++i)
            out << rs.valueAt(i, 0).toString().toLower();
        return out;
    };
    // Opens a new dialog, compares its four lists with the plain queries, inspects how the lists
    // are read, and closes it again. A new dialog for each call means the lists are read from the
    // tables as they stand then; the given text tells in a failure which state was being checked.
    const auto check = [&](const char* when) {
        frminso* w = open();
        choose(QStringLiteral("Sổ chi tiết các tài khoản"));
        const QList<QStringList> want = expected();
        EXPECT_EQ(shown(w->controls().Datadoituong), want[0]) << when;
        EXPECT_EQ(shown(w->controls().Dataphongban), want[1]) << when;
        EXPECT_EQ(shown(w->controls().Dataloaitien), want[2]) << when;
        EXPECT_EQ(shown(w->controls().Datataikhoan), want[3]) << when;
        // The heads are the first three digits, and a head that starts with 0 gets the prefix NB:
        // 4611 gives 461, and 008 gives NB008. As plain lower-cases its result, the prefix has to
        // be turned back to capitals before the two are compared.
        EXPECT_EQ(books::accountHeadsInUse(testsupport::sharedBookContext()),
                  plain(QStringLiteral("SELECT DISTINCT CASE WHEN a LIKE '0%' THEN 'NB' ELSE '' END || substr(a,1,3) AS h FROM"
                                       " (SELECT trim(matkno) AS a FROM %1 UNION SELECT trim(matkco) FROM %1 UNION SELECT"
                                       " trim(matk) FROM %2) WHERE a<>'' ORDER BY h")
                            .arg(ct, sd))
                      .replaceInStrings(QStringLiteral("nb"), QStringLiteral("NB")))
            << when;
        // No list passes over the lines or a whole index of them.
        for (const forms::DataView* v : {&w->controls().Datadoituong, &w->controls().Dataphongban, &w->controls().Dataloaitien, &w->controls().Datataikhoan}) {
            // Putting EXPLAIN QUERY PLAN before the list's own statement makes SQLite return its
            // steps instead of its rows, so the plan judged is that of the very query the dialog
            // runs. The plan must have rows, or the loop below would pass without having looked at
            // anything.
            const db::Recordset plan = db::Recordset::snapshot(s, QStringLiteral("EXPLAIN QUERY PLAN ") + v->recordSource());
            ASSERT_GT(plan.recordCount(), 0) << v->recordSource().toStdString();
            for (int i = 0; i < plan.recordCount(); ++i) {
                const QString step = plan.valueAt(i, QStringLiteral("detail")).toString();
                // SQLite begins a step with SCAN when it goes through a whole table or index, and
                // with SEARCH when it seeks. Only scans that name the lines' table count; going
                // through the opening balances or an intermediate result is allowed.
                EXPECT_FALSE(step.startsWith(QLatin1String("SCAN")) && step.contains(QLatin1String("chitietct")))
                    << when << ": " << step.toStdString() << " in " << v->recordSource().toStdString();
            }
        }
        click(w->controls().cmdclose);
        // Without this the next call would go on with a closed dialog and the lists it had already
        // read.
        win.reset();
    };
    check("as written");
    // Makes sure the awkward data really is in the expected lists, since two empty lists would
    // also be equal.
    EXPECT_TRUE(expected()[0].contains(QStringLiteral(" công ty minh anh ")));
    // EUR is missing because its foreign amount is zero, and the dong because of its name. JPY
    // comes from the opening balance alone, and the two spellings of USD count as one.
    EXPECT_EQ(expected()[2], (QStringList{QStringLiteral("gbp"), QStringLiteral("jpy"), QStringLiteral("usd")}));

    // Another machine deletes, edits and adds lines.
    {
        // A session of its own on the same finance file stands in for the other machine. It shares
        // neither connection nor transaction with s, so the dialog can learn of these changes only
        // from the file.
        db::Session other;
        ASSERT_TRUE(other.attach(QStringLiteral("f"), G().gDuongDanTCCD));
        db::WriteTransaction tx(other, {QStringLiteral("f")});
        ASSERT_TRUE(tx.ok());
        // Line a held the only spaced form of the name and h the only GBP amount, so both leave
        // the lists. The next statements give b another counterparty and account, set the USD
        // amounts to zero, and add a CNY line, which leaves CNY and JPY as the currencies.
        ASSERT_TRUE(other.exec(QStringLiteral("DELETE FROM f.chitietct WHERE Diengiai IN ('h', 'a')")));
        ASSERT_TRUE(other.exec(QStringLiteral("UPDATE f.chitietct SET Tendoituongco = 'Hợp tác xã Đông Anh', Matkno = '3121'"
                                              " WHERE Diengiai = 'b'")));
        ASSERT_TRUE(other.exec(QStringLiteral("UPDATE f.chitietct SET Sotienngoaite = 0 WHERE Diengiai IN ('d', 'e')")));
        ASSERT_TRUE(other.exec(QStringLiteral("INSERT INTO f.chitietct (idct, Matkno, Matkco, Loaitien, Sotienngoaite,"
                                              " Tenphongbanco) VALUES (1, '1122', '4611', 'CNY', 7, 'Ban Nữ công')")));
        // The commit has to come before detachAll: SQLite does not detach a database in the middle
        // of a transaction, and the dialog's session sees the changes only once they are
        // committed.
        ASSERT_TRUE(tx.commit());
        other.detachAll();
    }
    check("after another machine's writes");
    EXPECT_FALSE(expected()[0].contains(QStringLiteral(" công ty minh anh ")));
    EXPECT_TRUE(expected()[0].contains(QStringLiteral("hợp tác xã đông anh")));
    EXPECT_EQ(expected()[2], (QStringList{QStringLiteral("cny"), QStringLiteral("jpy")}));
}

// The account combo as a user finds it: a click on its arrow opens the list
// (no message); an account typed whole that is in use enables "In" at once;
// the check of the typed text comes when the box is left, and printing runs
// it as well.
TEST_F(BookDialog, AccountComboArrowOpensTheListAndATypedAccountEnablesPrint)
{
    fillYear();
    frminso* w = open();
    choose(QStringLiteral("Sổ chi tiết các tài khoản"));
    // With the period already given, the state of the print button further down depends on the
    // account alone.
    enter(w->controls().Txtthang, QStringLiteral("cn"));
    forms::DataCombo* c = w->controls().DBCombotaikhoan;
    ASSERT_TRUE(c->isVisible());
    rec->texts.clear();
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    // initFrom copies only what every widget has, such as its rectangle and state, so that the box
    // is editable must be set by hand. Styles may place the arrow differently for editable boxes.
    opt.editable = true;
    opt.subControls = QStyle::SC_All;
    const QRect arrow = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, c);
    QTest::mouseClick(c, Qt::LeftButton, {}, arrow.center());
    QApplication::processEvents();
    EXPECT_TRUE(c->view()->isVisible()) << "the arrow opened no list";
    // Opening the list must not count as leaving the box, or the check of the typed text would
    // complain before the user could pick anything.
    EXPECT_TRUE(rec->texts.isEmpty()) << rec->texts.join(u'|').toStdString();
    // Esc closes the list; the box keeps the keyboard and nothing is said.
    QTest::keyClick(c->view(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(c->view()->isVisible());
    EXPECT_TRUE(rec->texts.isEmpty()) << rec->texts.join(u'|').toStdString();

    // Typing an account in use enables "In" before the box is left.
    activate();
    // The text is selected first so that the typed digits replace it. Keys reach the box only
    // while its window is active, which is why the window is activated beforehand.
    c->setFocus();
    c->lineEdit()->selectAll();
    keys(c, QStringLiteral("111"));
    EXPECT_TRUE(w->controls().cmdin->isEnabled());
    // One not in use does not; leaving the box says so.
    keys(c, QStringLiteral("9"));
    EXPECT_FALSE(w->controls().cmdin->isEnabled());
    QTest::keyClick(c, Qt::Key_Tab);
    EXPECT_EQ(rec->texts, QStringList{QStringLiteral("Phải chọn đúng tài khoản đã sử dụng !")});

    // Back to a used account: printing prints that account's book.
    rec->texts.clear();
    activate();
    c->setFocus();
    c->lineEdit()->selectAll();
    // A detailed account is accepted just like its three-digit head 111 above, since the list of
    // accounts in use holds both.
    keys(c, QStringLiteral("1111"));
    ASSERT_TRUE(w->controls().cmdin->isEnabled());
    click(w->controls().cmdin);
    EXPECT_TRUE(rec->texts.isEmpty()) << rec->texts.join(u'|').toStdString();
    // Must stop the test if no report was made, because the next line takes the first one.
    ASSERT_EQ(w->lastRunners().size(), 1u);
    // The description belongs to a cash receipt of the seeded year, so finding it shows that the
    // book printed is that of the typed account and is not empty.
    EXPECT_TRUE(lines(w->lastRunners().front()->renderText()).contains(QStringLiteral("Thu kinh phí")));
}

// At the system font every caption of the dialog shows whole, the book list
// shows its longest name without a sideways scroll bar, and the account
// label of the account books reads whole.
TEST_F(BookDialog, EveryCaptionShowsWhole)
{
    fillYear();
    frminso* w = open();
    // An account book has to be chosen, as the account label is checked for being visible and
    // shown whole, and other books may hide it.
    choose(QStringLiteral("Sổ chi tiết các tài khoản"));
    // Lets pending layout work finish, so that the widths measured below are the final ones.
    QApplication::processEvents();
    EXPECT_TRUE(w->controls().lbltaikhoan->isVisible());
    EXPECT_EQ(testsupport::cutCaptions(w), QStringList());
    QListWidget* l = w->controls().List1;
    // The size hint is the width of the widest row; as long as it fits in the viewport, no name is
    // cut and no sideways scroll bar is needed.
    EXPECT_LE(l->sizeHintForColumn(0), l->viewport()->width());
    EXPECT_FALSE(l->horizontalScrollBar()->isVisible());
    testsupport::saveShot(w, QStringLiteral("book-dialog"));
}

// Each book's check box stands clear of its own name and of the boxes of
// the rows above and below it (rows exactly as tall as the box made one
// ladder of boxes down the list).
TEST_F(BookDialog, TheBookListsCheckBoxesStandClearOfTheirRows)
{
    frminso* w = open();
    QListWidget* l = w->controls().List1;
    ASSERT_GT(l->count(), 2);
    QStyle* st = l->style();
    // Rebuilds the drawing options of one row and asks the style where it would put things. The
    // result is always in the order row, check box, text. The two feature flags are needed, since
    // without them the style would keep no room for the box or the text.
    const auto parts = [&](int row) {
        QStyleOptionViewItem o;
        o.initFrom(l->viewport());
        o.rect = l->visualItemRect(l->item(row));
        o.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        o.text = l->item(row)->text();
        o.font = l->font();
        o.fontMetrics = l->fontMetrics();
        return std::array<QRect, 3>{o.rect, st->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &o, l),
                                    st->subElementRect(QStyle::SE_ItemViewItemText, &o, l)};
    };
    // Goes on only while the following row lies wholly inside the visible part, because each step
    // compares a row with the one below it.
    for (int i = 0; i + 1 < l->count() && l->visualItemRect(l->item(i + 1)).bottom() < l->viewport()->height(); ++i) {
        const auto [row, box, text] = parts(i);
        // Taken for the gap between two boxes. bottom() is the last pixel inside a rectangle, so
        // if this box ends at 19, the next may begin at 21 at the earliest, which leaves pixel 20
        // free.
        const auto next = parts(i + 1);
        SCOPED_TRACE(l->item(i)->text().toStdString());
        EXPECT_TRUE(row.contains(box));
        EXPECT_FALSE(box.intersects(text));
        // Room made for the box must not come out of the text's height, or the letters would be
        // cut at the top or bottom.
        EXPECT_GE(text.height(), l->fontMetrics().height());
        // At least one pixel of the list between this box and the next.
        EXPECT_GT(next[1].top(), box.bottom() + 1);
    }
    testsupport::saveShot(w, QStringLiteral("book-list"));
}

// A detailed account is titled with the name of its head and then its own, while a head has just
// one name. An unknown number is kept with an empty name, and an empty account leaves only the
// separator, so the title can be printed in each of these cases.
TEST_F(BookDialog, AccountTitlesNameTheHeadAndTheAccount)
{
    EXPECT_EQ(books::TieuDeTaiKhoan(testsupport::sharedBookContext(), QStringLiteral("1111")), QStringLiteral("1111 : Tiền mặt - Tiền Việt Nam"));
    EXPECT_EQ(books::TieuDeTaiKhoan(testsupport::sharedBookContext(), QStringLiteral("111")), QStringLiteral("111 : Tiền mặt"));
    EXPECT_EQ(books::TieuDeTaiKhoan(testsupport::sharedBookContext(), QStringLiteral("999")), QStringLiteral("999 : "));
    EXPECT_EQ(books::TieuDeTaiKhoan(testsupport::sharedBookContext(), QString()), QStringLiteral(" : "));
}

TEST_F(BookDialog, ClosingEmptiesTheWorkTables)
{
    fillYear();
    frminso* w = open();
    choose(QStringLiteral("Bảng cân đối tài khoản"));
    enter(w->controls().Txtthang, QStringLiteral("cn"));
    click(w->controls().cmdin);
    ASSERT_EQ(w->lastRunners().size(), 1u);
    // Rows must be there before closing, or the zero counts at the end would prove nothing.
    EXPECT_GT(s.scalar(QStringLiteral("SELECT count(*) FROM work.tonghoptaikhoan")).toInt(), 0);
    // The trial balance is not relied on to fill these two tables, so a row is put into each by
    // hand to give the closing something to remove.
    testsupport::seed(s, QStringLiteral("INSERT INTO work.soquytienmat (DIENGIAI) VALUES ('x')"));
    testsupport::seed(s, QStringLiteral("INSERT INTO work.sodusoquytienmat (matkno) VALUES ('x')"));
    // Esc does not close it.
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    click(w->controls().cmdclose);
    // Closing clears the tables of other books too, not only that of the book just printed, so
    // nothing is left for the next dialog to pick up.
    for (const char* t : {"soquytienmat", "sodusoquytienmat", "tonghoptaikhoan", "tonghoptaikhoantemp"})
        EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM work.%1").arg(QLatin1String(t))).toInt(), 0) << t;
}

// --- the journal-ledger ---

struct Ledger : Fixture {
    // Prints the journal-ledger with the given options and returns the lines of each printed
    // volume, in the order of the runners. The result is empty when printing was refused; the
    // reason is then in rec->texts. The summary flag chooses one line per voucher over the
    // detailed form, and the full flag keeps the lines that the compact form drops.
    QList<QStringList> ledger(const QString& period, bool summary, QList<int> volumes, bool full = false)
    {
        // An open dialog is used again, so a test can print several times in a row and see what
        // one print leaves behind for the next.
        frminso* w = win ? win.get() : open();
        choose(QStringLiteral("Nhật ký - Sổ cái"));
        (summary ? w->controls().Optioninsotonghop : w->controls().Optioninsochitiet)->setChecked(true);
        click(full ? w->controls().Optionindu : w->controls().Optioninrutgon);
        // The boxes are numbered from 1. Only a box in the wrong state is clicked, as a click
        // flips it: right after the book is chosen volume 1 is ticked, so asking for volume 2
        // alone clicks box 1 off and box 2 on.
        for (int v = 1; v <= 8; ++v)
            if (w->controls().Check[v]->isChecked() != volumes.contains(v))
                click(w->controls().Check[v]);
        enter(w->controls().Txtthang, period);
        click(w->controls().cmdin);
        QList<QStringList> out;
        for (const auto& r : w->lastRunners())
            out << lines(r->renderText());
        return out;
    }
};

TEST_F(Ledger, VolumesAreCaptionedWithTheirHeads)
{
    fillYear();
    frminso* w = open();
    choose(QStringLiteral("Nhật ký - Sổ cái"));
    EXPECT_FALSE(w->controls().Framenhatkysocai->isHidden());
    EXPECT_TRUE(w->controls().Framedkdoituongphongban->isHidden());
    EXPECT_TRUE(w->controls().Optioninsotonghop->isChecked());
    // The cash head fills a volume by itself and the other heads in use share the second, with 008
    // shown under its NB prefix. No head is left for a third volume, so its box is hidden.
    EXPECT_EQ(w->controls().Check[1]->text(), QStringLiteral("Tập 1 (111)"));
    EXPECT_EQ(w->controls().Check[2]->text(), QStringLiteral("Tập 2 (112-461-661-NB008)"));
    EXPECT_TRUE(w->controls().Check[3]->isHidden());
    // Only the state of volume 1 is fixed here; ledger() and the PDF test both start from this
    // first tick.
    EXPECT_TRUE(w->controls().Check[1]->isChecked());
}

// The amounts can be followed by hand. Cash opens at 10.000.000, takes in 8.000.000 and pays out
// 4.000.000, so it closes at 14.000.000, and the movement total of 12.000.000 is the sum of both
// sides.
TEST_F(Ledger, FirstQuarterInDetail)
{
    fillYear();
    const QList<QStringList> v = ledger(QStringLiteral("q1"), false, {1, 2});
    ASSERT_EQ(v.size(), 2);
    EXPECT_TRUE(rec->texts.isEmpty()) << rec->last().toStdString();
    // Both boxes cleared once their previews opened.
    EXPECT_FALSE(win->controls().Check[1]->isChecked());
    EXPECT_FALSE(win->controls().Check[2]->isChecked());
    // With both boxes cleared no volume is chosen, so printing is disabled although the period is
    // still filled in.
    EXPECT_FALSE(win->controls().cmdin->isEnabled());
    const QStringList& one = v[0];
    const QStringList& two = v[1];
    EXPECT_TRUE(one.contains(QStringLiteral("Quý I - 2015")));
    EXPECT_TRUE(one.contains(QStringLiteral("CÔNG ĐOÀN TRƯỜNG THỬ")));
    EXPECT_TRUE(one.contains(QStringLiteral("Tài khoản 111")));
    EXPECT_TRUE(two.contains(QStringLiteral("Tài khoản 008")));
    // The opening balance takes line number 1, so the first voucher of the quarter is number 2.
    EXPECT_TRUE(holdsRun(one, {QStringLiteral("1"), QStringLiteral("Số dư đầu kỳ"), QStringLiteral("10.000.000")}));
    EXPECT_TRUE(holdsRun(one, {QStringLiteral("2"), QStringLiteral("05/01/2015"), QStringLiteral("PT1"), QStringLiteral("Thu kinh phí"),
                               QStringLiteral("5.000.000"), QStringLiteral("5.000.000")}));
    EXPECT_TRUE(holdsRun(one, {QStringLiteral("6"), QStringLiteral("20/03/2015"), QStringLiteral("PC2"), QStringLiteral("Chi nước uống"),
                               QStringLiteral("500.000"), QStringLiteral("500.000")}));
    // The last voucher line is number 6, so a 7 standing alone would mean that a line too many was
    // printed.
    EXPECT_FALSE(one.contains(QStringLiteral("7")));
    EXPECT_TRUE(holdsRun(one, {QStringLiteral("Cộng phát sinh"), QStringLiteral("12.000.000"), QStringLiteral("8.000.000"),
                               QStringLiteral("4.000.000")}));
    EXPECT_TRUE(holdsRun(one, {QStringLiteral("Số dư cuối kỳ"), QStringLiteral("14.000.000")}));
    EXPECT_TRUE(holdsRun(two, {QStringLiteral("1"), QStringLiteral("Số dư đầu kỳ"), QStringLiteral("49.000.000"),
                               QStringLiteral("59.000.000"), QStringLiteral("2.000.000")}));
    // The total is again the sum of the columns: 3.000.000 + 5.000.000 + 4.000.000 = 12.000.000.
    // It brings 112 from 49.000.000 down to 46.000.000 and 461 from 59.000.000 up to 64.000.000,
    // as the closing line shows.
    EXPECT_TRUE(holdsRun(two, {QStringLiteral("Cộng phát sinh"), QStringLiteral("12.000.000"), QStringLiteral("3.000.000"),
                               QStringLiteral("5.000.000"), QStringLiteral("4.000.000")}));
    EXPECT_TRUE(holdsRun(two, {QStringLiteral("Số dư cuối kỳ"), QStringLiteral("46.000.000"), QStringLiteral("64.000.000"),
                               QStringLiteral("4.000.000"), QStringLiteral("2.000.000")}));
    EXPECT_TRUE(holdsRun(one, {QStringLiteral("Trang 1/1")}));
}

TEST_F(Ledger, SummaryLinesAndTheCumulativeOfTheSecondQuarter)
{
    fillYear();
    QList<QStringList> v = ledger(QStringLiteral("q1"), true, {1});
    ASSERT_EQ(v.size(), 1);
    // The voucher has two lines in the detailed form. In the summary they become one, with the
    // descriptions joined by a semicolon and the amounts added: 1.500.000 + 500.000 = 2.000.000.
    // The numbering therefore ends at 5 and not at 6.
    EXPECT_EQ(v[0].count(QStringLiteral("PC2")), 1);
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("5"), QStringLiteral("20/03/2015"), QStringLiteral("PC2"),
                                QStringLiteral("Chi thăm hỏi; Chi nước uống"), QStringLiteral("2.000.000")}));
    EXPECT_FALSE(v[0].contains(QStringLiteral("6")));
    // Runs in the dialog left by the first print. The cumulative line counts from January and not
    // from April: 112 has 3.000.000 from the first quarter and 4.000.000 from the second, which
    // makes the expected 7.000.000.
    v = ledger(QStringLiteral("q2"), false, {2});
    ASSERT_EQ(v.size(), 1);
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("Luỹ kế từ đầu năm"), QStringLiteral("7.000.000"), QStringLiteral("5.000.000"),
                                QStringLiteral("8.000.000")}));
}

TEST_F(Ledger, CompactVolumesDropLinesWithNothingInThem)
{
    fillYear();
    // Money moves between two accounts under the same head 111. Volume 1 therefore shows the
    // amount three times, as the total, the debit and the credit, while volume 2 has no column for
    // it.
    voucher(QStringLiteral("25/03/2015"), QStringLiteral("BN9"), {{"1111", "1112", 1000000, QStringLiteral("Đổi tiền"), {}}});
    QList<QStringList> v = ledger(QStringLiteral("q1"), false, {1, 2});
    ASSERT_EQ(v.size(), 2);
    EXPECT_TRUE(v[0].contains(QStringLiteral("BN9")));
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("BN9"), QStringLiteral("Đổi tiền"), QStringLiteral("1.000.000"),
                                QStringLiteral("1.000.000"), QStringLiteral("1.000.000")}));
    EXPECT_FALSE(v[1].contains(QStringLiteral("BN9")));
    // The last argument asks for the full form, in which volume 2 keeps the voucher's line even
    // though it has no amount there.
    v = ledger(QStringLiteral("q1"), false, {2}, true);
    ASSERT_EQ(v.size(), 1);
    EXPECT_TRUE(v[0].contains(QStringLiteral("BN9")));
}

TEST_F(Ledger, AMissingLayoutIsToldWithItsPathEveryTime)
{
    fillYear();
    const QString path = G().gThuMucChuongTrinh + QStringLiteral("/report/brnhatkysocai2mRG.rpt");
    // The removal must succeed, or the print would find its layout and the test would check
    // something else.
    ASSERT_TRUE(QFile::remove(path));
    // The second round shows that the first failure is not remembered: the dialog looks for the
    // file again and tells the user again. ledger() sets the volume's tick as needed, whatever
    // state the refusal left it in.
    for (int round = 0; round < 2; ++round) {
        rec->texts.clear();
        const QList<QStringList> v = ledger(QStringLiteral("q1"), false, {2});
        EXPECT_TRUE(v.isEmpty());
        EXPECT_EQ(rec->texts, QStringList{QStringLiteral("Không tìm thấy file '") + path + QStringLiteral("'!\r\n") +
                                          QStringLiteral("Cần copy lại file này từ đĩa gốc mới có thể in sổ này được.")});
    }
}

// --- trial balance and bank summary ---

TEST_F(BookDialog, TrialBalanceOfTheYear)
{
    fillYear();
    open();
    QList<QStringList> v = print(QStringLiteral("Bảng cân đối tài khoản"), QStringLiteral("cn"));
    ASSERT_EQ(v.size(), 1);
    QStringList t = lines(v[0]);
    EXPECT_TRUE(t.contains(QStringLiteral("BẢNG CÂN ĐỐI TÀI KHOẢN")));
    EXPECT_TRUE(t.contains(QStringLiteral("Năm 2015")));
    // Cash opens at 10.000.000 and closes at 14.000.000, with 8.000.000 in and 4.000.000 out in
    // between. The pair of movements stands twice with equal amounts because the period printed is
    // the whole year. The head 111 and its account 1111 carry the same figures, so one list serves
    // both rows.
    const QStringList row111{QStringLiteral("10.000.000"), QStringLiteral("8.000.000"), QStringLiteral("4.000.000"),
                             QStringLiteral("8.000.000"), QStringLiteral("4.000.000"), QStringLiteral("14.000.000")};
    EXPECT_TRUE(holdsRun(t, QStringList{QStringLiteral("111"), QStringLiteral("Tiền mặt")} + row111));
    EXPECT_TRUE(holdsRun(t, QStringList{QStringLiteral("1111"), QStringLiteral("Tiền Việt Nam")} + row111));
    EXPECT_TRUE(holdsRun(t, {QStringLiteral("112"), QStringLiteral("49.000.000"), QStringLiteral("7.000.000"),
                             QStringLiteral("7.000.000"), QStringLiteral("42.000.000")}));
    // With the closing transfers counted, 461 gets 5.000.000 and gives up 8.000.000, so 59.000.000
    // ends as 56.000.000.
    EXPECT_TRUE(holdsRun(t, {QStringLiteral("461"), QStringLiteral("59.000.000"), QStringLiteral("8.000.000"),
                             QStringLiteral("5.000.000"), QStringLiteral("8.000.000"), QStringLiteral("5.000.000"),
                             QStringLiteral("56.000.000")}));
    // The debit and credit totals must agree in each pair. The closing 56.000.000 is 14.000.000 of
    // cash and 42.000.000 in the bank, equal to what is left on 461.
    EXPECT_TRUE(holdsRun(t, {QStringLiteral("Tổng cộng"), QStringLiteral("59.000.000"), QStringLiteral("59.000.000"),
                             QStringLiteral("24.000.000"), QStringLiteral("24.000.000"), QStringLiteral("24.000.000"),
                             QStringLiteral("24.000.000"), QStringLiteral("56.000.000"), QStringLiteral("56.000.000")}));
    const auto at = [&](const char* x) { return t.indexOf(QString::fromUtf8(x)); };
    EXPECT_LT(at("111"), at("1111"));
    EXPECT_LT(at("1111"), at("112"));
    EXPECT_LT(at("661"), at("Tổng cộng"));
    // Account 008 comes after the total line, as it is not part of the sums.
    EXPECT_LT(at("Tổng cộng"), at("008"));
    EXPECT_EQ(t.indexOf(QStringLiteral("1121")), -1);

    // Leaving out the closing transfers takes 8.000.000 off the movements of both sides: the
    // totals fall from 24.000.000 to 16.000.000, 661 keeps its 8.000.000, and 461 ends at
    // 59.000.000 + 5.000.000 = 64.000.000. The period entered before is still in place, so only
    // the option changes.
    click(win->controls().OptionBoCTketchuyen);
    click(win->controls().cmdin);
    ASSERT_EQ(win->lastRunners().size(), 1u);
    t = lines(win->lastRunners().front()->renderText());
    EXPECT_TRUE(holdsRun(t, {QStringLiteral("461"), QStringLiteral("59.000.000"), QStringLiteral("5.000.000"),
                             QStringLiteral("5.000.000"), QStringLiteral("64.000.000")}));
    EXPECT_TRUE(holdsRun(t, {QStringLiteral("661"), QStringLiteral("8.000.000"), QStringLiteral("8.000.000"),
                             QStringLiteral("8.000.000")}));
    EXPECT_TRUE(holdsRun(t, {QStringLiteral("Tổng cộng"), QStringLiteral("59.000.000"), QStringLiteral("59.000.000"),
                             QStringLiteral("16.000.000"), QStringLiteral("16.000.000"), QStringLiteral("16.000.000"),
                             QStringLiteral("16.000.000"), QStringLiteral("64.000.000"), QStringLiteral("64.000.000")}));
}

// Every amount of the trial balance's rows is in shown units, the columns the
// layout does not print (the year's opening, the movement before the period)
// as well: a reader of the rows meets one scale.
TEST_F(BookDialog, TrialBalanceRowsCarryEveryAmountInShownUnits)
{
    fillYear();
    open();
    const QList<QStringList> v = print(QStringLiteral("Bảng cân đối tài khoản"), QStringLiteral("q2"));
    ASSERT_EQ(v.size(), 1);
    // Reads the work table that the print has filled. This has to happen while the dialog is open,
    // because closing it empties the table.
    const db::Recordset rs = db::Recordset::snapshot(
        s, QStringLiteral("SELECT sodudaunamvndno, sophatsinhdaukyvndno, sophatsinhdaukyvndco, sodudaukyvndno,"
                          " sophatsinhvndno, sophatsinhvndco, soducuoikyvndno FROM work.tonghoptaikhoan WHERE matk = '111'"));
    ASSERT_EQ(rs.recordCount(), 1);
    QStringList got;
    // Formatting without decimals gives plain digits, so an amount left in another scale shows at
    // once as a number too short or too long.
    for (int c = 0; c < 7; ++c)
        got << QString::number(rs.valueAt(0, c).toDouble(), 'f', 0);
    // Opening 10.000.000; January to March +8.000.000 -4.000.000; nothing in
    // the second quarter.
    EXPECT_EQ(got.join(u'|'), QStringLiteral("10000000|8000000|4000000|14000000|0|0|14000000"));
}

TEST_F(BookDialog, BankSummaryByBankAccount)
{
    fillYear();
    open();
    const QList<QStringList> v = print(QStringLiteral("Sổ tổng hợp tiền gửi ngân hàng"), QStringLiteral("cn"));
    ASSERT_EQ(v.size(), 1);
    const QStringList t = lines(v[0]);
    EXPECT_TRUE(t.contains(QStringLiteral("SỔ TỔNG HỢP TIỀN GỬI NGÂN HÀNG")));
    EXPECT_TRUE(holdsRun(t, {QStringLiteral("Ngân hàng Ba Đình"), QStringLiteral("0021000789"), bookstest::kDong,
                             QStringLiteral("1.000.000"), QStringLiteral("1.000.000")}));
    // 50.000.000 less 7.000.000 leaves 43.000.000. The other account stands at 1.000.000 on the
    // opposite side, so together they give the 49.000.000 and 42.000.000 of row 112 in the trial
    // balance.
    EXPECT_TRUE(holdsRun(t, {QStringLiteral("Ngân hàng Hà Nội"), QStringLiteral("0011000123"), bookstest::kDong,
                             QStringLiteral("50.000.000"), QStringLiteral("7.000.000"), QStringLiteral("43.000.000")}));
    EXPECT_LT(t.indexOf(QStringLiteral("Ngân hàng Ba Đình")), t.indexOf(QStringLiteral("Ngân hàng Hà Nội")));
}

// The year is deliberately not seeded. Both books must then answer with a message and make no
// report, not print an empty page.
TEST_F(BookDialog, AnEmptyYearPrintsNothing)
{
    open();
    for (const char* book : {"Bảng cân đối tài khoản", "Sổ tổng hợp tiền gửi ngân hàng"}) {
        rec->texts.clear();
        const QList<QStringList> v = print(QString::fromUtf8(book), QStringLiteral("cn"));
        EXPECT_TRUE(v.isEmpty()) << book;
        EXPECT_EQ(rec->texts, QStringList{QStringLiteral("Không tìm thấy chứng từ nào như điều kiện đặt ra!")}) << book;
    }
}

// The journal-ledger's dates read whole from its PDF: each date's width on
// the page fits the cell it is drawn in (a cut date loses its first digit on
// both sides, so 10/12 and 20/12 look alike).
TEST_F(BookDialog, JournalLedgerDatesShowWholeInItsPdf)
{
    fillYear();
    const QStringList dates{QStringLiteral("02/12/2015"), QStringLiteral("10/12/2015"), QStringLiteral("20/12/2015")};
    // The count starts above the seeded receipts, giving PT11 to PT13, so the new numbers do not
    // clash with PT1.
    int n = 10;
    for (const QString& d : dates)
        voucher(d, QStringLiteral("PT%1").arg(++n), {{"1111", "4611", 100000, QStringLiteral("Thu ngày ") + d, {}}});
    open();
    choose(QStringLiteral("Nhật ký - Sổ cái"));
    // The first volume (the cash account) is ticked as the book is chosen.
    ASSERT_TRUE(win->controls().Check[1]->isChecked());
    enter(win->controls().Txtthang, QStringLiteral("t12"));
    click(win->controls().cmdin);
    ASSERT_EQ(win->lastRunners().size(), 1u) << rec->last().toStdString();
    report::ReportRunner& r = *win->lastRunners().front();
    // The rendered pages tell how wide the date's cell is, and the PDF tells how wide the date
    // came out. Both come from the same runner, so they describe the same report.
    const std::shared_ptr<const report::Document> doc = r.render();
    ASSERT_TRUE(doc);
    const QString path = pf.file(QStringLiteral("nhatky.pdf"));
    ASSERT_TRUE(r.exportPdf(path)) << r.lastError().toStdString();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // The test depends on an outside program. If it cannot be started the test is skipped, not
    // failed, since that says nothing about the PDF.
    if (!p.waitForStarted(10000))
        GTEST_SKIP() << "pdftotext is not installed";
    p.waitForFinished(60000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // Captures the left edge, the right edge and the text of each word; the vertical positions are
    // matched but not kept.
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    for (const QString& d : dates) {
        SCOPED_TRACE(d.toStdString());
        // The cell the layout drew the date in, in points.
        double cell = -1;
        for (const report::RenderedPage& pg : doc->pages)
            for (const report::DrawItem& it : pg.items)
                if (it.kind == report::DrawItem::Text && it.text == d)
                    cell = it.rect.width() * 72.0 / report::kDotsPerInch;
        ASSERT_GT(cell, 0) << "the date is not on the page";
        bool found = false;
        for (auto m = word.globalMatch(html); m.hasNext();) {
            const auto w = m.next();
            if (w.captured(3) != d)
                continue;
            // The voucher's description ends in the same date, so a date can be met more than once
            // as a word of its own. Each one found is measured against the date cell, with half a
            // point allowed for rounding.
            found = true;
            EXPECT_LE(w.captured(2).toDouble() - w.captured(1).toDouble(), cell + 0.5);
        }
        EXPECT_TRUE(found) << "the date does not read whole from the PDF";
    }
}

TEST_F(BookDialog, BooksReadBackFromTheirPdf)
{
    fillYear();
    open();
    // Exports the report under the given name and returns the text that pdftotext reads from it;
    // the final dash sends that text to standard output, so no second file is needed. Each book
    // gets its own name, so no export overwrites another.
    const auto pdfText = [&](report::ReportRunner& r, const QString& name) {
        const QString path = pf.file(name + QStringLiteral(".pdf"));
        EXPECT_TRUE(r.exportPdf(path)) << r.lastError().toStdString();
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    print(QStringLiteral("Bảng cân đối tài khoản"), QStringLiteral("cn"));
    ASSERT_EQ(win->lastRunners().size(), 1u);
    QString text = pdfText(*win->lastRunners().front(), QStringLiteral("candoi"));
    EXPECT_TRUE(text.contains(QStringLiteral("BẢNG CÂN ĐỐI TÀI KHOẢN")));
    EXPECT_TRUE(text.contains(QStringLiteral("56.000.000")));
    print(QStringLiteral("Sổ tổng hợp tiền gửi ngân hàng"), QStringLiteral("cn"));
    ASSERT_EQ(win->lastRunners().size(), 1u);
    text = pdfText(*win->lastRunners().front(), QStringLiteral("tiengui"));
    EXPECT_TRUE(text.contains(QStringLiteral("SỔ TỔNG HỢP TIỀN GỬI NGÂN HÀNG")));
    EXPECT_TRUE(text.contains(QStringLiteral("43.000.000")));
    choose(QStringLiteral("Nhật ký - Sổ cái"));
    // Volume 1 was ticked when the book was chosen, so this click adds volume 2 to it. Two reports
    // follow, and the second one, at index 1, is volume 2.
    click(win->controls().Check[2]);
    enter(win->controls().Txtthang, QStringLiteral("q1"));
    click(win->controls().cmdin);
    ASSERT_EQ(win->lastRunners().size(), 2u);
    text = pdfText(*win->lastRunners().at(1), QStringLiteral("nhatky2"));
    EXPECT_TRUE(text.contains(QStringLiteral("NHẬT KÝ - SỔ CÁI")));
    // The closing balance of 112 after the first quarter, the same figure that the detailed volume
    // 2 shows on the rendered page.
    EXPECT_TRUE(text.contains(QStringLiteral("46.000.000")));
    EXPECT_TRUE(text.contains(QStringLiteral("Tài khoản 008")));
}

} // namespace
