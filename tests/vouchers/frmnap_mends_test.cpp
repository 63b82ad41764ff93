// The voucher window as a new user meets it, typed with real keys: amounts
// that are no numbers or out of range, Enter walking the line grid, the kind
// box, the summary edit, copies from a payment order, the quick frame's keys,
// and the running-balance box.
#include "vouchers/voucher_fixture.h"
#include "lookup/frmthamkhao.h"
#include "platform/forms/growinglineedit.h"
#include "core/numbers.h"
#include "support/captions_ui.h"
#include "support/modal_ui.h"

#include <QtCore/QCryptographicHash>
#include <QtWidgets/QTableView>
#include "support/voucherprobe_ui.h"

using namespace vouchertest;

namespace {

class Mends : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        if (HasFatalFailure())
            return;
        lineReferences({"1111", "4611", "5112", "331"});
        // The fixture's vouchers move the bank, not the cash fund: the cash
        // balance is the voucher's own.
        exec(QStringLiteral("UPDATE finance.chitietct SET matkno = '112'"));
    }
    static void alt(Qt::Key k) { QTest::keyClick(here(), k, Qt::AltModifier); }
    static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(here(), k, m);
    }
    // Types into the grid's open cell, or opens it on the current cell first.
    static void typeCell(frmnap* w, const QString& t)
    {
        forms::DataGrid* g = control<forms::DataGrid>(w, "DBGridchitietct");
        if (!g->cellEditor())
            QTest::keyClick(g, Qt::Key_F2);
        auto* e = qobject_cast<QLineEdit*>(g->cellEditor());
        ASSERT_NE(e, nullptr);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        testsupport::typeKeys(e, t, u"'+");
    }
    // Every row of every table of the data files, as one digest.
    QByteArray checksum()
    {
        QCryptographicHash h(QCryptographicHash::Sha1);
        for (const char* schema : {"finance", "reference", "assets"}) {
            const QStringList tables = rows(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' ORDER BY name")
                                                .arg(QLatin1String(schema)));
            for (const QString& t : tables)
                for (const QString& r : rows(QStringLiteral("SELECT * FROM %1.\"%2\" ORDER BY rowid").arg(QLatin1String(schema), t)))
                    h.addData((t + u'|' + r + u'\n').toUtf8());
        }
        return h.result();
    }
};

// A line amount that is not a number is refused by the cell, and the save
// writes nothing.
TEST_F(Mends, AmountsThatAreNoNumbersAreRefusedAndNothingIsWritten)
{
    const struct {
        const char* typed;
        const char* cellMessage; // "" when the cell takes it
        const char* saveMessage;
    } cases[] = {
        {"abc", "Phải nhập một số vào ô này, ví dụ 1.250.000 hoặc 12,5!", ""},
        {"1.2.x", "Phải nhập một số vào ô này, ví dụ 1.250.000 hoặc 12,5!", ""},
        {"", "", "Phải nhập số tiền VNĐ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        frmnap* w = moi();
        ASSERT_NE(w, nullptr);
        const QByteArray before = checksum();
        rec.texts.clear();
        dongMoi(w);
        o(w, 5, QStringLiteral("1111"));
        o(w, 6, QStringLiteral("4611"));
        o(w, 14, QString::fromUtf8(c.typed));
        if (*c.cellMessage) {
            ASSERT_FALSE(rec.texts.isEmpty());
            EXPECT_EQ(rec.texts.first(), QString::fromUtf8(c.cellMessage));
        }
        EXPECT_EQ(cell(w, 14), QString());
        rec.texts.clear();
        rec.answers = {QStringLiteral("ok")};
        alt(Qt::Key_G);
        ASSERT_FALSE(rec.texts.isEmpty());
        EXPECT_TRUE(rec.texts.join(u'\n').contains(QString::fromUtf8(c.saveMessage))) << rec.last().toStdString();
        EXPECT_EQ(w->modeText(), QStringLiteral("nap"));
        EXPECT_EQ(checksum(), before);
        click(control<QPushButton>(w, "cmdAdd")); // "&Huỷ nhập"
        rec.texts.clear();
    }
}

// The save's own line check refuses an amount text that does not read as a
// number, however it reached the line.
TEST_F(Mends, TheSaveRefusesALineWhoseAmountIsNoNumber)
{
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    insert(db::schema::Work, QStringLiteral("chitietcttemp"),
           {{"chitietctid", 1}, {"matkno", "1111"}, {"matkco", "4611"}, {"StrSotienVND", "abc"}, {"diengiai", "Thu"},
            {"loaitien", QStringLiteral("Đồng Việt Nam")}});
    VoucherWindowProbe::view(w, "Datachitietct").refresh();
    const QByteArray before = checksum();
    control<forms::DataGrid>(w, "DBGridchitietct")->setFocus(Qt::OtherFocusReason);
    alt(Qt::Key_G);
    ASSERT_FALSE(rec.texts.isEmpty());
    EXPECT_TRUE(rec.last().contains(QStringLiteral("- Cần nhập ô số tiền."))) << rec.last().toStdString();
    EXPECT_EQ(checksum(), before);
}

// 999.999.999.999 is the largest amount of a cell; nine of them still add up
// to the dong in the total box, the cash balance and the stored header.
TEST_F(Mends, AmountsHaveARangeAndTotalsStayExact)
{
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    dongMoi(w);
    o(w, 5, QStringLiteral("1111"));
    o(w, 6, QStringLiteral("4611"));
    for (const char* tooBig : {"1.000.000.000.000", "999999999999999999"}) {
        rec.texts.clear();
        o(w, 14, QString::fromUtf8(tooBig));
        EXPECT_EQ(rec.texts.value(0), QString::fromUtf16(kMaxAmountMessage)) << tooBig;
        EXPECT_EQ(cell(w, 14), QString()) << tooBig;
    }
    // A foreign amount beyond the range, and one whose rate makes too much VND.
    rec.texts.clear();
    o(w, 18, QStringLiteral("1.000.000.000.000"));
    EXPECT_EQ(rec.texts.value(0), QString::fromUtf16(kMaxAmountMessage));
    rec.texts.clear();
    o(w, 14, QStringLiteral("999.999.999.999"));
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    EXPECT_EQ(cell(w, 14), QStringLiteral("999.999.999.999"));
    o(w, 12, QStringLiteral("Thu"));
    for (int i = 1; i < 9; ++i) {
        dongMoi(w);
        o(w, 5, QStringLiteral("1111"));
        o(w, 6, QStringLiteral("4611"));
        o(w, 12, QStringLiteral("Thu"));
        o(w, 14, QStringLiteral("999999999999"));
        EXPECT_EQ(cell(w, 14), QStringLiteral("999.999.999.999"));
    }
    const QString total = QStringLiteral("8.999.999.999.991");
    EXPECT_EQ(control<QLineEdit>(w, "TxtTsoVND")->text(), total);
    EXPECT_TRUE(control<QLineEdit>(w, "Txtsotientonquy")->text().contains(total + QStringLiteral(" VNĐ;")))
        << control<QLineEdit>(w, "Txtsotientonquy")->text().toStdString();
    rec.texts.clear();
    rec.answers = {QStringLiteral("no"), QStringLiteral("no"), QStringLiteral("no")};
    alt(Qt::Key_G);
    EXPECT_EQ(w->modeText(), QStringLiteral("xem")) << rec.texts.join(u'\n').toStdString();
    EXPECT_EQ(text(QStringLiteral("SELECT Strtsovnd FROM finance.chungtu ORDER BY id DESC LIMIT 1")), total);
    EXPECT_EQ(number(QStringLiteral("SELECT CAST(tsovnd AS INTEGER) FROM finance.chungtu ORDER BY id DESC LIMIT 1")),
              8999999999991000LL);
    EXPECT_EQ(number(QStringLiteral("SELECT CAST(sum(sotienvnd) AS INTEGER) FROM finance.chitietct WHERE idct = "
                                    "(SELECT max(id) FROM finance.chungtu)")),
              8999999999991000LL);
}

// Enter commits a cell and goes on to the next column a user types, and from
// the line's last one to the next line.
TEST_F(Mends, EnterWalksTheLineGrid)
{
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    forms::DataGrid* g = control<forms::DataGrid>(w, "DBGridchitietct");
    // Enter in the last header box goes into the lines.
    go(control<QLineEdit>(w, "Txtsoctgoc"), QStringLiteral("2 HĐ"));
    key(Qt::Key_Return);
    ASSERT_TRUE(g->hasFocus() || g->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(g->col(), 5);
    for (const char* t : {"1111", "4611", "1.000.000"}) {
        typeCell(w, QString::fromUtf8(t));
        key(Qt::Key_Return);
    }
    EXPECT_EQ(g->textAt(0, 5), QStringLiteral("1111"));
    EXPECT_EQ(g->textAt(0, 6), QStringLiteral("4611"));
    EXPECT_EQ(g->textAt(0, 14), QStringLiteral("1.000.000"));
    EXPECT_EQ(g->col(), 12);
    typeCell(w, QStringLiteral("Thu đoàn phí"));
    key(Qt::Key_Return);
    // 4611 takes a budget item: the item and the sub-item come next.
    EXPECT_EQ(g->col(), 15);
    key(Qt::Key_Return);
    EXPECT_EQ(g->col(), 16);
    key(Qt::Key_Return);
    EXPECT_EQ(g->col(), 5);
    EXPECT_EQ(VoucherWindowProbe::view(w, "Datachitietct").recordCount(), 1);
    EXPECT_TRUE(g->isOnNewLine());
    // A second line, whose accounts take no item, ends at its description.
    for (const char* t : {"331", "1111", "250.000", "Trả"}) {
        typeCell(w, QString::fromUtf8(t));
        key(Qt::Key_Return);
    }
    EXPECT_EQ(g->col(), 5);
    EXPECT_EQ(VoucherWindowProbe::view(w, "Datachitietct").recordCount(), 2);
    EXPECT_EQ(g->textAt(1, 12), QStringLiteral("Trả"));
    // A refused cell keeps the focus where it is.
    g->setRow(0);
    g->setCol(14);
    typeCell(w, QStringLiteral("abc"));
    key(Qt::Key_Return);
    EXPECT_EQ(g->col(), 14);
    EXPECT_EQ(g->textAt(0, 14), QStringLiteral("1.000.000"));
}

// Focus entering a filled kind box selects its text, so that a typed
// abbreviation replaces the kind.
TEST_F(Mends, TheKindBoxIsReplacedByWhatIsTyped)
{
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(control<QLineEdit>(w, "TxtloaiCT")->text(), kThu);
    QTest::mouseClick(control<QLineEdit>(w, "TxtloaiCT"), Qt::LeftButton, {}, QPoint(5, 5));
    QApplication::processEvents();
    EXPECT_EQ(control<QLineEdit>(w, "TxtloaiCT")->selectedText(), kThu);
    testsupport::typeKeys(control<QLineEdit>(w, "TxtloaiCT"), QStringLiteral("PC"), u"");
    QTest::keyClick(control<QLineEdit>(w, "TxtloaiCT"), Qt::Key_Return);
    EXPECT_EQ(control<QLineEdit>(w, "TxtloaiCT")->text(), kChi);
}

// F5 closed by Esc without a pick leaves the later cell checks as they were.
TEST_F(Mends, ALookupClosedWithoutAPickDoesNotSilenceLaterChecks)
{
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    dongMoi(w);
    o(w, 5, QStringLiteral("1111"));
    control<forms::DataGrid>(w, "DBGridchitietct")->setCol(5);
    testsupport::whenModal<frmthamkhao>([](frmthamkhao* l) { QTest::keyClick(l, Qt::Key_Escape); });
    QTest::keyClick(control<forms::DataGrid>(w, "DBGridchitietct"), Qt::Key_F5);
    QTest::keyClick(here(), Qt::Key_Escape);
    rec.texts.clear();
    control<forms::DataGrid>(w, "DBGridchitietct")->setFocus(Qt::OtherFocusReason);
    control<forms::DataGrid>(w, "DBGridchitietct")->setCol(5);
    typeCell(w, QStringLiteral("998"));
    key(Qt::Key_Return);
    control<forms::DataGrid>(w, "DBGridchitietct")->setCol(6);
    EXPECT_EQ(rec.texts.count(QStringLiteral("Không có tài khoản 998 trong hệ thống tài khoản đang dùng!")), 1)
        << rec.texts.join(u'\n').toStdString();
}

// The summary edit changes only the descriptions of the rows there are.
TEST_F(Mends, TheSummaryEditOffersNoNewRow)
{
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    control<QToolButton>(w, "Data1Last")->click();
    const qint64 id = VoucherWindowProbe::view(w, "Data1").value(QStringLiteral("id")).toLongLong();
    exec(QStringLiteral("INSERT INTO finance.tonghopchitietct (idct, chitietctid, matkno, matkco, diengiai, sotienvnd, "
                        "strsotienvnd) VALUES (?, 1, '111', '511', 'Tổng', 3000000, '3.000')"),
         {id});
    QTest::mouseClick(control<QPushButton>(w, "Cmdsuabangtonghop"), Qt::LeftButton);
    ASSERT_TRUE(VoucherWindowProbe::isEditingSummary(w));
    const int rowsBefore = VoucherWindowProbe::view(w, "Datachitietct").recordCount();
    EXPECT_FALSE(control<forms::DataGrid>(w, "DBGridchitietct")->allowAddNew());
    EXPECT_EQ(control<forms::DataGrid>(w, "DBGridchitietct")->model()->rowCount(), rowsBefore);
    // Down from the last row finds no new row to type a description into.
    control<forms::DataGrid>(w, "DBGridchitietct")->setFocus(Qt::OtherFocusReason);
    control<forms::DataGrid>(w, "DBGridchitietct")->setRow(rowsBefore - 1);
    control<forms::DataGrid>(w, "DBGridchitietct")->setCol(12);
    QTest::keyClick(control<forms::DataGrid>(w, "DBGridchitietct"), Qt::Key_Down);
    typeCell(w, QStringLiteral("Mới"));
    QTest::keyClick(here(), Qt::Key_Return);
    alt(Qt::Key_G);
    EXPECT_EQ(w->modeText(), QStringLiteral("xem")) << rec.texts.join(u'\n').toStdString();
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.tonghopchitietct WHERE idct = ?"), {id}), rowsBefore);
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.tonghopchitietct WHERE coalesce(matkno, '') = '' AND "
                                    "coalesce(matkco, '') = ''")),
              0);
}

// Ctrl+F6 after "&Nhập mới" copies the lines of the voucher that was shown:
// a payment order's own lines, or an ordinary voucher's.
TEST_F(Mends, CtrlF6CopiesTheLinesOfTheVoucherShown)
{
    // A receipt whose id is that of the last payment order, with other lines.
    const qint64 uncId = number(QStringLiteral("SELECT max(id) FROM finance.UNC"));
    exec(QStringLiteral("DELETE FROM finance.chitietct WHERE idct = ?"), {uncId});
    exec(QStringLiteral("INSERT INTO finance.chitietct (idct, chitietctid, matkno, matkco, diengiai) "
                        "VALUES (?, 1, '999', '888', 'Không phải của UNC')"),
         {uncId});
    exec(QStringLiteral("UPDATE finance.chitietUNC SET matkno = '331', matkco = '1121', diengiai = 'Dòng UNC ' || "
                        "chitietctid WHERE idct = ?"),
         {uncId});
    const struct {
        QString kind;
        QStringList lines;
    } cases[] = {
        {kUNC, {QStringLiteral("331|1121|Dòng UNC 1"), QStringLiteral("331|1121|Dòng UNC 2")}},
        {kThu, {QStringLiteral("112|511|Lê C dòng 1"), QStringLiteral("112|511|Lê C dòng 2")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        frmnap* w = moCuaSo();
        ASSERT_NE(w, nullptr);
        control<QLineEdit>(w, "TxtloaiCT")->setText(c.kind);
        VoucherWindowProbe::MoDanhSachChungTu(w);
        control<QToolButton>(w, "Data1Last")->click();
        click(control<QPushButton>(w, "cmdAdd"));
        ASSERT_EQ(w->modeText(), QStringLiteral("nap"));
        control<forms::DataGrid>(w, "DBGridchitietct")->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(control<forms::DataGrid>(w, "DBGridchitietct"), Qt::Key_F6, Qt::ControlModifier);
        EXPECT_EQ(rows(QStringLiteral("SELECT matkno, matkco, diengiai FROM work.chitietcttemp ORDER BY chitietctid")),
                  c.lines);
        click(control<QPushButton>(w, "cmdAdd"));
        flush();
    }
}

// The running-balance box shows its whole text beside the message line,
// over no other control.
TEST_F(Mends, TheRunningBalanceBoxShowsItsWholeText)
{
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    w->resize(1200, 700);
    dongMoi(w);
    o(w, 5, QStringLiteral("1111"));
    o(w, 6, QStringLiteral("4611"));
    o(w, 14, QStringLiteral("10.350.000"));
    QLineEdit* box = control<QLineEdit>(w, "Txtsotientonquy");
    ASSERT_TRUE(box->isVisible());
    const QString t = box->text();
    EXPECT_TRUE(t.startsWith(QStringLiteral("Quỹ :")) && t.contains(QStringLiteral(" 10.350.000 VNĐ;"))) << t.toStdString();
    EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(t));
    const QRect r(box->mapTo(w, QPoint(0, 0)), box->size());
    for (QWidget* other : {static_cast<QWidget*>(control<QLabel>(w, "lbltrangthai")), static_cast<QWidget*>(control<forms::DataGrid>(w, "DBGridchitietct")),
                           static_cast<QWidget*>(control<QLineEdit>(w, "TxtTsoVND")), static_cast<QWidget*>(control<QPushButton>(w, "cmdAdd"))}) {
        const QRect o(other->mapTo(w, QPoint(0, 0)), other->size());
        EXPECT_FALSE(r.intersects(o)) << other->objectName().toStdString();
    }
    testsupport::saveShot(w, QStringLiteral("voucher-running-balance"));
}

// The party, address, content, source-document, bank and budget boxes grow
// to three lines while they hold the focus, over what is below them.
TEST_F(Mends, HeaderBoxesGrowToThreeLinesWhileFocused)
{
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    for (QLineEdit* b : {control<QLineEdit>(w, "Txtnguoigiaodich"), control<QLineEdit>(w, "Txtdiachidienthoai"), control<QLineEdit>(w, "Txtnoidunggiaodich"), control<QLineEdit>(w, "Txtsoctgoc"),
                         control<QLineEdit>(w, "Txttennganhang"), control<QLineEdit>(w, "Txttaikhoan"), control<QLineEdit>(w, "Txtmasonsnn"), control<QLineEdit>(w, "Txtmakhobac")}) {
        SCOPED_TRACE(b->objectName().toStdString());
        auto* grow = qobject_cast<forms::GrowingLineEdit*>(b);
        ASSERT_NE(grow, nullptr);
        const int h = b->height();
        const QWidget* below = control<forms::DataGrid>(w, "DBGridchitietct");
        b->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_TRUE(grow->isGrown());
        EXPECT_GE(b->height(), h + 2 * b->fontMetrics().lineSpacing());
        EXPECT_EQ(below->y(), control<forms::DataGrid>(w, "DBGridchitietct")->y()); // nothing moved
        // Seen whole: no container clips the lines below its own edge.
        EXPECT_EQ(b->visibleRegion().boundingRect().height(), b->height());
        if (b == control<QLineEdit>(w, "Txtnoidunggiaodich")) {
            b->setText(QStringLiteral("Thu đoàn phí công đoàn quý II năm 2015 của các tổ công đoàn bộ phận văn phòng, "
                                      "kế toán, kỹ thuật và bảo vệ theo danh sách đính kèm"));
            testsupport::saveShot(w, QStringLiteral("voucher-header-three-lines"));
        }
        control<forms::DataGrid>(w, "DBGridchitietct")->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_FALSE(grow->isGrown());
        EXPECT_EQ(b->height(), h);
    }
}

} // namespace
