/*
 * Checks how a data view carries values between a table and the widgets bound to it, and how a
 * combo lists rows of one view while bound to a field of another. The fixture seeds three rows and
 * sets the record source but reads nothing: a test binds its boxes first and then calls refresh,
 * which fills them. A changed box is written by updateRecord or by a move, and tests confirm it by
 * reading the table directly. Errors come out through the view's Error signal or, when no handler
 * takes them, as a message.
 */
#include "platform/forms/datacombo.h"
#include "platform/forms/dataview.h"
#include "core/messages.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <gtest/gtest.h>
#include "support/seed.h"

namespace {

// Three counterparty kinds in a table of the session's own memory schema.
class DataViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("CREATE TABLE loai(id INTEGER PRIMARY KEY, ten TEXT, chutat TEXT, matt REAL)")));
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO loai(id, ten, chutat, matt) VALUES "
                                          "(1,'Khách hàng','KH',1),(2,'Nhà cung cấp','NCC',2),(3,'Cán bộ','CB',3)")));
        v.setSession(&s);
        v.setRecordSource(QStringLiteral("select * from loai order by id"));
        // Connected before the first refresh, so the reposition caused by that refresh is counted
        // too.
        QObject::connect(&v, &forms::DataView::Reposition, [this] { ++repositions; });
    }
    QString stored(int id, const char* field)
    {
        // Goes round the view, so the result is what was really written and not a value still
        // waiting in a box.
        return s.scalar(QStringLiteral("SELECT %1 FROM loai WHERE id=?").arg(QLatin1String(field)), {id}).toString();
    }
    // Declared before the view, so it outlives the view that holds a pointer to it.
    db::Session s;
    forms::DataView v;
    int repositions = 0;
};

TEST_F(DataViewTest, BoundBoxesFollowThePosition)
{
    QLineEdit ten, chutat;
    QLabel matt;
    v.bind(&ten, QStringLiteral("ten"));
    v.bind(&chutat, QStringLiteral("CHUTAT")); // field names ignore case
    v.bind(&matt, QStringLiteral("matt"));
    ASSERT_TRUE(v.refresh());
    EXPECT_EQ(repositions, 1);
    EXPECT_EQ(ten.text(), QStringLiteral("Khách hàng"));
    EXPECT_EQ(v.positionText(), QStringLiteral("1/3"));
    EXPECT_FALSE(v.dataChanged(&ten)) << "filling a box is not a change";
    v.moveLast();
    EXPECT_EQ(chutat.text(), QStringLiteral("CB"));
    EXPECT_EQ(matt.text(), QStringLiteral("3"));
    EXPECT_EQ(v.positionText(), QStringLiteral("3/3"));
    v.moveNext();
    EXPECT_TRUE(v.eof());
    // One step past the last row there is no record: the boxes are emptied and the position reads
    // -1.
    EXPECT_EQ(ten.text(), QString());
    EXPECT_EQ(v.absolutePosition(), -1);
    // The search ignores letter case, so "ncc" finds "NCC", and it works from past the end.
    EXPECT_TRUE(v.findFirst(QStringLiteral("chutat"), QStringLiteral("ncc")));
    EXPECT_EQ(ten.text(), QStringLiteral("Nhà cung cấp"));
    // The count goes up once for each of refresh, moveLast, moveNext past the end, and findFirst.
    EXPECT_EQ(repositions, 4);
}

TEST_F(DataViewTest, ChangedBoxIsWrittenByUpdateRecordOrByAMove)
{
    QLineEdit ten, chutat;
    v.bind(&ten, QStringLiteral("ten"));
    v.bind(&chutat, QStringLiteral("chutat"));
    ASSERT_TRUE(v.refresh());
    // The keys are added at the end of the text already in the box, KH, which gives KHX.
    QTest::keyClicks(&chutat, QStringLiteral("X"));
    EXPECT_TRUE(v.dataChanged(&chutat));
    EXPECT_FALSE(v.dataChanged(&ten));
    ASSERT_TRUE(v.updateRecord());
    EXPECT_EQ(stored(1, "chutat"), QStringLiteral("KHX"));
    EXPECT_EQ(stored(1, "ten"), QStringLiteral("Khách hàng"));
    EXPECT_FALSE(v.dataChanged(&chutat));

    ten.setText(QStringLiteral("Nhà cung cấp mới")); // code filling a bound box marks it too
    v.moveNext();                                    // the move saves the row it leaves
    EXPECT_EQ(stored(1, "ten"), QStringLiteral("Nhà cung cấp mới"));
    EXPECT_EQ(ten.text(), QStringLiteral("Nhà cung cấp"));

    ten.setText(QStringLiteral("bỏ"));
    v.updateControls(); // dropped
    EXPECT_EQ(ten.text(), QStringLiteral("Nhà cung cấp"));
    // A move saves boxes marked as changed, so the unchanged table shows that updateControls
    // dropped the mark as well as the text.
    v.moveFirst();
    EXPECT_EQ(stored(2, "ten"), QStringLiteral("Nhà cung cấp"));
}

TEST_F(DataViewTest, AddNewThenUpdateInsertsAndStandsWhereItWas)
{
    QLineEdit ten;
    v.bind(&ten, QStringLiteral("ten"));
    ASSERT_TRUE(v.refresh());
    v.moveNext();
    ASSERT_TRUE(v.addNew());
    EXPECT_EQ(v.absolutePosition(), -1);
    EXPECT_EQ(ten.text(), QString());
    ten.setText(QStringLiteral("Đối tượng khác"));
    // Sets a field that has no bound box. It goes into the same insert as the text from the box.
    v.setValue(QStringLiteral("chutat"), QStringLiteral("DTK"));
    ASSERT_TRUE(v.updateRecord());
    EXPECT_EQ(v.recordCount(), 4);
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT chutat FROM loai WHERE ten='Đối tượng khác'")).toString(), QStringLiteral("DTK"));
    // The view stood on record 1 before addNew and returns there after the insert, so the new row
    // has to be reached through lastModified.
    EXPECT_EQ(v.absolutePosition(), 1);
    ASSERT_TRUE(v.setBookmark(v.lastModified()));
    EXPECT_EQ(ten.text(), QStringLiteral("Đối tượng khác"));
}

TEST_F(DataViewTest, DeleteStandsOnTheNextRow)
{
    QLineEdit ten;
    v.bind(&ten, QStringLiteral("ten"));
    ASSERT_TRUE(v.refresh());
    v.moveNext();
    ASSERT_TRUE(v.deleteCurrent());
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM loai")).toInt(), 2);
    // With id 2 deleted, one step leads to id 3, now second of two rows; the delete does not make
    // the move skip it.
    v.moveNext();
    EXPECT_EQ(ten.text(), QStringLiteral("Cán bộ"));
    EXPECT_EQ(v.positionText(), QStringLiteral("2/2"));
}

TEST_F(DataViewTest, ParametersKeepQuotesOutOfTheStatement)
{
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO loai(id, ten) VALUES (9, 'O''Brien')")));
    // The value travels as a parameter, so its quote needs no doubling, unlike the one in the
    // literal of the insert above.
    v.setRecordSource(QStringLiteral("select * from loai where ten = ?"), {QStringLiteral("O'Brien")});
    ASSERT_TRUE(v.refresh());
    EXPECT_EQ(v.recordCount(), 1);
    EXPECT_EQ(v.text(QStringLiteral("id")), QStringLiteral("9"));
}

TEST_F(DataViewTest, ErrorsGoToTheHandlerOrToTheMessage)
{
    // Collects the texts of messages, so the test can tell whether an error was shown or left to
    // the handler.
    msg::Recorder rec;
    int code = 0;
    QString text;
    auto c = QObject::connect(&v, &forms::DataView::Error, [&](int n, const QString& m, bool* handled) {
        code = n;
        text = m;
        *handled = true;
    });
    v.setRecordSource(QStringLiteral("select * from khongco"));
    EXPECT_FALSE(v.refresh());
    // The table does not exist. The handler gets a nonzero code and the engine's text, which names
    // the table.
    EXPECT_NE(code, 0);
    EXPECT_TRUE(text.contains(QStringLiteral("khongco")));
    EXPECT_TRUE(rec.texts.isEmpty()) << "a handled error shows nothing";
    EXPECT_EQ(v.recordCount(), 0);
    // The handler marks errors as handled, so it has to go before the second half, where the error
    // is expected to end in a message.
    QObject::disconnect(c);

    // A read-only view refuses a write with the view's own message.
    v.setRecordSource(QStringLiteral("select * from loai order by id"));
    // A snapshot can be read and its boxes filled, but updateRecord fails on it.
    v.setRecordsetType(forms::DataView::Type::Snapshot);
    QLineEdit ten;
    v.bind(&ten, QStringLiteral("ten"));
    ASSERT_TRUE(v.refresh());
    ten.setText(QStringLiteral("đổi"));
    EXPECT_FALSE(v.updateRecord());
    ASSERT_EQ(rec.texts.size(), 1);
    // The program's notice: its own words, the engine's only in the log.
    EXPECT_EQ(rec.last(), QStringLiteral("Gặp lỗi khi truy cập dữ liệu!"));
    EXPECT_EQ(stored(1, "ten"), QStringLiteral("Khách hàng"));
    EXPECT_TRUE(v.dataChanged(&ten)) << "the typed text is not lost";
}

TEST_F(DataViewTest, WithoutASessionOfItsOwnReadsTheKitsOrNothing)
{
    // The program's own hand-over (the platform hooks) is put back after.
    struct PutBack {
        // The default session is shared by views throughout the process, and the function set
        // below refers to this fixture. A destructor puts the old one back even when an assertion
        // leaves the test early.
        ~PutBack() { forms::DataView::setDefaultSession([] { return &db::Session::instance(); }); }
    } putBack;
    forms::DataView::setDefaultSession([this] { return &s; });
    forms::DataView given;
    given.setRecordSource(QStringLiteral("select ten from loai order by id"));
    ASSERT_TRUE(given.refresh());
    EXPECT_EQ(given.recordCount(), 3);
    EXPECT_EQ(given.session(), &s);
    // A view's own session given up: the kit's again.
    db::Session other;
    v.setSession(&other);
    EXPECT_EQ(v.session(), &other);
    // Given up before the local session goes out of scope, or the view would be left pointing at a
    // destroyed one. The null pointer makes the view fall back to the default.
    v.setSession(nullptr);
    ASSERT_TRUE(v.refresh());
    EXPECT_EQ(v.recordCount(), 3);

    // No session at all: nothing read, nothing written, and the reason told.
    forms::DataView::setDefaultSession(nullptr);
    forms::DataView none;
    none.setRecordSource(QStringLiteral("select * from loai order by id"));
    none.setRecordsetType(forms::DataView::Type::Snapshot);
    QStringList told;
    QObject::connect(&none, &forms::DataView::Error, [&](int, const QString& m, bool* handled) {
        told << m;
        *handled = true;
    });
    EXPECT_FALSE(none.refresh());
    EXPECT_EQ(none.recordCount(), 0);
    EXPECT_FALSE(none.deleteCurrent());
    // The same text twice: once from the refresh and once from the delete.
    EXPECT_EQ(told, QStringList(2, QStringLiteral("Chưa mở file dữ liệu.")));
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM loai")).toInt(), 3);
}

TEST_F(DataViewTest, ComboListsOneFieldAndReturnsAnother)
{
    forms::DataView list;
    list.setSession(&s);
    // The shown text is made of code, two spaces and name, as in "NCC  Nhà cung cấp", while the
    // name alone is what the combo returns.
    list.setRecordSource(QStringLiteral("select chutat || '  ' || ten as hien, ten from loai order by id"));
    forms::DataCombo combo;
    combo.setListField(QStringLiteral("hien"));
    combo.setBoundColumn(QStringLiteral("ten"));
    combo.setRowSource(&list);
    ASSERT_TRUE(list.refresh()); // the combo refills by itself
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(1), QStringLiteral("NCC  Nhà cung cấp"));
    int clicks = 0;
    QObject::connect(&combo, &forms::DataCombo::listClicked, [&] { ++clicks; });
    combo.setFocus();
    QTest::keyClick(&combo, Qt::Key_Down);
    // Nothing is chosen at first, so the first Down takes entry 0 and the second takes entry 1.
    QTest::keyClick(&combo, Qt::Key_Down);
    EXPECT_EQ(combo.boundText(), QStringLiteral("Nhà cung cấp"));
    // Typed text is compared with the list entries and a match returns that entry's bound value.
    // Text that matches none, as below, is returned as it stands.
    combo.setText(QStringLiteral("cb  cán bộ")); // typed, letter case aside
    EXPECT_EQ(combo.boundText(), QStringLiteral("Cán bộ"));
    combo.setText(QStringLiteral("Không có"));
    EXPECT_EQ(combo.boundText(), QStringLiteral("Không có"));

    // Bound to a field of another view: shows and writes the bound value.
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("CREATE TABLE dt(id INTEGER PRIMARY KEY, loai TEXT)")));
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO dt VALUES (1, 'Cán bộ')")));
    forms::DataView rows;
    rows.setSession(&s);
    rows.setRecordSource(QStringLiteral("select * from dt"));
    rows.bind(&combo, QStringLiteral("loai"));
    ASSERT_TRUE(rows.refresh());
    // The stored "Cán bộ" is looked up among the bound values and the combo shows the list text of
    // that row.
    EXPECT_EQ(combo.currentText(), QStringLiteral("CB  Cán bộ"));
    // Choosing an entry marks the combo as changed, so updateRecord writes its bound value "Khách
    // hàng" and not the longer list text.
    combo.setCurrentIndex(0);
    ASSERT_TRUE(rows.updateRecord());
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT loai FROM dt")).toString(), QStringLiteral("Khách hàng"));
}

} // namespace
