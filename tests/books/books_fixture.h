/*
 * Opens a year of data files for each test, fills it with known postings, and drives the book
 * dialog through real key and mouse events. SetUp() prepares the globals, the unit's details and
 * the chart; a test then usually calls fillYear(), open() and print(), which returns the page
 * texts. lines() and holdsRun() search those texts for expected rows. voucher() writes the detail
 * lines and the summed posting rows together, so the two tables agree. Amounts are passed in dong
 * and stored multiplied by 1000. TearDown() removes previews and dialog before the run's state is
 * reset.
 */
#pragma once
// The files of 2015 opened as the run's files, with the report layouts of the
// source tree, and the small year the book figures are worked out from by
// hand: five opening balances, six vouchers, a two-account chart.
#include "support/keys_ui.h"
#include "support/runcontexts.h"
#include "support/yearfiles.h"
#include "books/frminso.h"
#include "platform/db/recordset.h"
#include "platform/forms/datacombo.h"
#include "platform/db/session.h"
#include "platform/report/reportrunner.h"
#include "startup/databases.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/paths.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QVariantMap>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <gtest/gtest.h>
#include <memory>
#include "support/seed.h"
#include "support/qstringprint.h"

namespace bookstest {

// opening() and voucher() put this currency on each row they write, whatever the caller's extra
// columns say.
inline const QString kDong = QStringLiteral("Đồng Việt Nam");

// Nothing is posted by SetUp(): a test picks its own data, and the dialog does not exist until
// open() is called.
class Fixture : public testsupport::YearFiles {
protected:
    Fixture() : YearFiles(true) {}
    void SetUp() override
    {
        // Clears what an earlier test may have left in the run's state before the year is opened
        // and the globals below are set.
        resetRun();
        ASSERT_TRUE(openYearOfRun());
        SharedState& g = G();
        g.gCoDungTaiKhoan = true;
        g.gLaCongDoanCoSo = false;
        g.gBangChungTu = QStringLiteral("chungtu");
        g.gBangChiTietCT = QStringLiteral("chitietct");
        insert(db::schema::Reference, QStringLiteral("thongtinchung"),
               {{"Tendonvi", QStringLiteral("Công đoàn Trường Thử")}, {"TencaptrenTT", QStringLiteral("LĐLĐ Quận Ba")},
                {"Nguoilapbaocao", QStringLiteral("Nguyễn Văn An")}, {"Phutrachketoan", QStringLiteral("Trần Thị Bình")},
                {"TenThutruong", QStringLiteral("Lê Văn Cường")}});
        // Emptied first so that the chart holds just the two heads inserted below and the tests
        // can count on it.
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DELETE FROM reference.taikhoan")));
        insert(db::schema::Reference, QStringLiteral("taikhoan"),
               {{"mataikhoan", "111"}, {"tentaikhoan", QStringLiteral("Tiền mặt")}, {"chutat", "3"}, {"lachitiet", "K"}});
        insert(db::schema::Reference, QStringLiteral("taikhoan"),
               {{"mataikhoan", "1111"}, {"tentaikhoan", QStringLiteral("Tiền Việt Nam")}, {"chutat", "4"}, {"lachitiet", "CT"}});
        // Taken after the inserts, because a snapshot does not follow later changes. A fixture
        // that adds heads must take it again.
        g.gRsTaiKhoan = db::Recordset::snapshot(s, QStringLiteral("SELECT * FROM reference.taikhoan ORDER BY mataikhoan"));
        rec = std::make_unique<msg::Recorder>();
    }
    void TearDown() override
    {
        // Previews are windows of their own and would stay open into the next test.
        // topLevelWidgets() returns a list by value, so deleting while looping does not disturb
        // the loop. The class is matched by name, so its header is not needed.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("report::ReportPreview"))
                delete w;
        // The dialog goes before resetRun(), so its destructor still finds the run's state. Both
        // resets do nothing if the test never got that far.
        win.reset();
        rec.reset();
        resetRun();
    }

    void opening(const QString& tk, double no, double co, const QString& bank = {}, const QString& number = {})
    {
        // no is the debit and co the credit amount. Each call adds a row, so one account can have
        // several openings, as 1121 does with its two banks.
        insert(db::schema::Finance, QStringLiteral("sodudaunam"),
               {{"matk", tk}, {"Sodudaunamvndno", no * 1000}, {"Sodudaunamvndco", co * 1000}, {"Loaitien", kDong},
                {"tennganhang", bank}, {"SHtaikhoannganhang", number}});
    }

    // no and co are the debit and credit accounts and amount is in dong. extra holds further
    // columns under their table names, with values exactly as stored, so the caller does any
    // scaling there.
    struct Line {
        QString no, co;
        double amount;
        QString text;
        QVariantMap extra;
    };
    // A voucher with its lines and its posting summary (one line per account pair).
    qint64 voucher(const QString& date, const QString& number, const QList<Line>& lines, bool closing = false)
    {
        // The date is stored both as typed and as the key that NgayChuan() makes of it.
        const QString key = NgayChuan(date);
        const qint64 id = insert(db::schema::Finance, QStringLiteral("chungtu"),
                                 {{"NGAYCT", date}, {"ngayctchuan", key}, {"sohieuct", number}, {"ngaynhap", date}});
        // A second statement is needed because the id is known only after the insert.
        testsupport::seed(s, QStringLiteral("UPDATE finance.chungtu SET idloaict = id WHERE id = ?"), {id});
        // Both maps are keyed by account pair: one gathers the sum and the texts, the other the
        // columns for the summary row.
        QMap<QString, QPair<double, QStringList>> pairs;
        QMap<QString, QVariantMap> pairExtra;
        int n = 0;
        for (const Line& l : lines) {
            // Starts from extra and then sets the fixed columns, so those win if extra names the
            // same ones.
            QVariantMap row = l.extra;
            row[QStringLiteral("idct")] = id;
            row[QStringLiteral("chitietctid")] = ++n;
            row[QStringLiteral("Matkno")] = l.no;
            row[QStringLiteral("Matkco")] = l.co;
            row[QStringLiteral("Sotienvnd")] = l.amount * 1000;
            row[QStringLiteral("Diengiai")] = l.text;
            row[QStringLiteral("Loaitien")] = kDong;
            if (closing)
                row[QStringLiteral("IDnganhangno")] = 9999;
            insert(db::schema::Finance, QStringLiteral("chitietct"), row);
            // The separator keeps pairs apart that would otherwise join to the same text, such as
            // 1 with 11 and 11 with 1.
            const QString k = l.no + u'|' + l.co;
            pairs[k].first += l.amount;
            pairs[k].second << l.text;
            // Overwritten by each line of the pair, so the summary row takes its extra columns
            // from the last one.
            pairExtra[k] = row;
        }
        n = 0;
        // Summary rows are numbered from 1 again, in the order of the pair keys. PC2 has two
        // 6612/1111 lines, 1.500.000 and 500.000, which become one row of 2.000.000 with the text
        // "Chi thăm hỏi; Chi nước uống".
        for (auto it = pairs.begin(); it != pairs.end(); ++it) {
            QVariantMap row = pairExtra[it.key()];
            row[QStringLiteral("chitietctid")] = ++n;
            row[QStringLiteral("Sotienvnd")] = it.value().first * 1000;
            row[QStringLiteral("Diengiai")] = it.value().second.join(QStringLiteral("; "));
            insert(db::schema::Finance, QStringLiteral("tonghopchitietct"), row);
        }
        return id;
    }

    // The year the figures of the tests are worked out from.
    void fillYear()
    {
        // The openings of 1111 and 1121 net to 59.000.000 debit, matching 4611's credit; 0081
        // stands outside that balance. At year end 1111 has 10 + 5 - 2 + 3 - 2 = 14 million, the
        // Hà Nội account 50 - 3 - 4 = 43 million, and Ba Đình is still 1 million in credit.
        opening(QStringLiteral("1111"), 10000000, 0);
        opening(QStringLiteral("1121"), 50000000, 0, QStringLiteral("Ngân hàng Hà Nội"), QStringLiteral("0011000123"));
        opening(QStringLiteral("1121"), 0, 1000000, QStringLiteral("Ngân hàng Ba Đình"), QStringLiteral("0021000789"));
        opening(QStringLiteral("4611"), 0, 59000000);
        opening(QStringLiteral("0081"), 2000000, 0);
        const QVariantMap haNoiCo{{"Tennganhangco", QStringLiteral("Ngân hàng Hà Nội")}, {"SHtaikhoannganhangco", "0011000123"}};
        voucher(QStringLiteral("05/01/2015"), QStringLiteral("PT1"), {{"1111", "4611", 5000000, QStringLiteral("Thu kinh phí"), {}}});
        voucher(QStringLiteral("10/01/2015"), QStringLiteral("PC1"), {{"6612", "1111", 2000000, QStringLiteral("Chi hội nghị"), {}}});
        voucher(QStringLiteral("15/02/2015"), QStringLiteral("PT2"), {{"1111", "1121", 3000000, QStringLiteral("Rút tiền gửi"), haNoiCo}});
        voucher(QStringLiteral("20/03/2015"), QStringLiteral("PC2"),
                {{"6612", "1111", 1500000, QStringLiteral("Chi thăm hỏi"), {}}, {"6612", "1111", 500000, QStringLiteral("Chi nước uống"), {}}});
        voucher(QStringLiteral("02/04/2015"), QStringLiteral("CK1"), {{"6612", "1121", 4000000, QStringLiteral("Chuyển khoản chi"), haNoiCo}});
        // Closes the year's spending: 2 + 2 + 4 = 8 million on 6612 goes to 4611, leaving 6612 at
        // zero and 4611 at 59 + 5 - 8 = 56 million.
        voucher(QStringLiteral("31/12/2015"), QStringLiteral("KC1"), {{"4611", "6612", 8000000, QStringLiteral("Kết chuyển chi"), {}}}, true);
    }

    frminso* open()
    {
        // The fixture keeps ownership; the returned pointer is good until TearDown() or the next
        // open(). The wait matters because keyboard focus works only in an active window.
        win = std::make_unique<frminso>(testsupport::sharedRunContext());
        win->Form_Load();
        win->show();
        QApplication::setActiveWindow(win.get());
        win->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(win.get()));
        return win.get();
    }

    static void keys(QWidget* w, const QString& text) { testsupport::typeKeys(w, text); }
    // A preview opened by a print takes the activation; typing goes back to the dialog.
    void activate()
    {
        if (!win || win->isActiveWindow())
            return;
        QApplication::setActiveWindow(win.get());
        win->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(win.get()));
    }
    void type(QLineEdit* box, const QString& text)
    {
        // Selecting all and pressing Delete empties the box first, so an empty text clears it.
        activate();
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        keys(box, text);
    }
    // Picks an entry of a data combo with the arrow keys, by its bound value.
    void pickBound(forms::DataCombo* c, const QString& value)
    {
        activate();
        c->setFocus();
        QTest::keyClick(c, Qt::Key_Home);
        // Stops at the first entry with the value and makes at most count() steps, so a missing
        // value ends in the failed check below and not in an endless loop.
        for (int i = 0; i < c->count() && c->boundText() != value; ++i)
            QTest::keyClick(c, Qt::Key_Down);
        ASSERT_EQ(c->boundText(), value);
    }
    // Types a code into a data combo's box and leaves it with Tab.
    void typeCombo(forms::DataCombo* c, const QString& text)
    {
        activate();
        c->setFocus();
        // The first typed key replaces the selected text. With an empty text nothing is typed and
        // the old entry stays, unlike in type().
        c->lineEdit()->selectAll();
        keys(c, text);
        QTest::keyClick(c, Qt::Key_Tab);
    }
    // Types into a box and leaves it with Tab.
    void enter(QLineEdit* box, const QString& text)
    {
        type(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    }
    // Clicks the book of that name in the list.
    void choose(const QString& name)
    {
        QListWidget* l = win->controls().List1;
        const auto items = l->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        // Must come before the rectangle is read: an entry scrolled out of view has its rectangle
        // outside the viewport, and the click would miss it.
        l->scrollToItem(items.first());
        const QRect r = l->visualItemRect(items.first());
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center() + QPoint(20, 0));
    }
    // Clicks a button on its left part, where a check box or option has its mark.
    static void click(QAbstractButton* b)
    {
        // A check box or option reacts only on its mark and label, so the middle of a wide one may
        // be dead space. Other buttons are clicked in the centre.
        const bool mark = qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b);
        QTest::mouseClick(b, Qt::LeftButton, {}, mark ? QPoint(8, b->height() / 2) : b->rect().center());
    }

    // Chooses the book and period and prints; returns the page text of each preview.
    QList<QStringList> print(const QString& book, const QString& period)
    {
        // The period is left with Tab before the button is clicked, so the box has finished its
        // editing. The runners are read only after the click, and each gives one list of pages.
        choose(book);
        enter(win->controls().Txtthang, period);
        click(win->controls().cmdin);
        QList<QStringList> out;
        for (const auto& r : win->lastRunners())
            out << r->renderText();
        return out;
    }

    std::unique_ptr<msg::Recorder> rec;
    // Null until open(); choose() and print() need it, while activate() simply returns without it.
    std::unique_ptr<frminso> win;
};

// The texts of the pages, one a line.
inline QStringList lines(const QStringList& pages)
{
    // Page borders disappear, so a run may span two pages. Empty lines are kept and count as
    // entries.
    QStringList out;
    for (const QString& p : pages)
        out += p.split(u'\n');
    return out;
}

// Does the dump hold these texts one after the other?
inline bool holdsRun(const QStringList& dump, const QStringList& run)
{
    // Compares whole lines exactly. After a partial match the search restarts one line on, so A, B
    // is found in A, A, B. An empty run is found in any dump, and a run longer than the dump never
    // is.
    for (int i = 0; i + run.size() <= dump.size(); ++i) {
        int k = 0;
        while (k < run.size() && dump.at(i + k) == run.at(k))
            ++k;
        if (k == run.size())
            return true;
    }
    return false;
}

} // namespace bookstest
