// The running balances of a voucher being typed, as a new user meets them on
// a 1366×768 screen: the overdraw notice answered by a key leaves the line
// grid taking keys, a bank account picked after the amount counts the line,
// and the key-help bar stays whole beside the balance box.
#include "vouchers/onscreen_fixture.h"
#include "lookup/frmthamkhao.h"
#include "platform/forms/growinglineedit.h"
#include "ui/frmtbao.h"
#include "support/captions_ui.h"
#include "support/modal_ui.h"
#include "support/msgkeys_ui.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPlainTextEdit>
#include "support/voucherprobe_ui.h"

using namespace vouchertest;

namespace {

class BalanceNotice : public OnScreenFixture {
protected:
    BalanceNotice() : OnScreenFixture({"1111", "1121", "4611", "6612"}) {}
    void opening(const char* account, double amount, QVariantMap more = {})
    {
        more[QStringLiteral("matk")] = QLatin1String(account);
        more[QStringLiteral("loaitien")] = QStringLiteral("Đồng Việt Nam");
        more[QStringLiteral("sodudaunamvndno")] = amount * 1000;
        insert(db::schema::Finance, QStringLiteral("sodudaunam"), more);
    }
    static bool inGrid(frmnap* w, QWidget* f)
    {
        return f && (f == control<forms::DataGrid>(w, "DBGridchitietct") || control<forms::DataGrid>(w, "DBGridchitietct")->isAncestorOf(f));
    }
};

// "Quỹ âm : …" answered by Enter: the cell has the keyboard again, and
// arrows, digits, Tab and F5 act on the grid without a click.
TEST_F(BalanceNotice, TheGridTakesKeysAgainAfterTheOverdrawNotice)
{
    frmtbao::setOwnerWindow(nullptr);
    frmnap* w = onScreen();
    ASSERT_NE(w, nullptr);
    frmtbao::setOwnerWindow(main);
    setUpMessageDialog();
    forms::DataGrid* g = control<forms::DataGrid>(w, "DBGridchitietct");
    dongMoi(w);
    o(w, 5, QStringLiteral("6612"));
    o(w, 6, QStringLiteral("1111"));
    {
        testsupport::KeyAnswers answers({QStringLiteral("ok")});
        o(w, 14, QStringLiteral("5.000.000"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return answers.left() == 0 && !QApplication::activeModalWidget(); }));
        ASSERT_EQ(answers.texts.size(), 1);
        EXPECT_EQ(answers.texts.first(), QStringLiteral("Quỹ âm :  -5.000.000 VNĐ;  "));
        EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join(u'|').toStdString();
    }
    QApplication::processEvents();
    ASSERT_TRUE(inGrid(w, keys())) << (keys() ? keys()->objectName().toStdString() : "");
    EXPECT_EQ(cell(w, 14), QStringLiteral("5.000.000"));

    // Arrows move the current cell.
    g->setCol(14);
    QTest::keyClick(keys(), Qt::Key_Left);
    EXPECT_EQ(g->col(), 13);
    QTest::keyClick(keys(), Qt::Key_Right);
    EXPECT_EQ(g->col(), 14);
    // Digits open the cell and replace the amount; the smaller payment
    // still overdraws the fund, and the next notice too hands the keys back.
    {
        testsupport::KeyAnswers answers({QStringLiteral("ok")});
        // Each key where the keyboard is: the first opens the cell's editor.
        for (const QChar ch : QStringLiteral("3000000"))
            QTest::keyClick(keys(), char(ch.unicode()));
        ASSERT_TRUE(inGrid(w, keys()));
        QTest::keyClick(keys(), Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return answers.left() == 0 && !QApplication::activeModalWidget(); }));
        ASSERT_EQ(answers.texts.size(), 1);
        EXPECT_EQ(answers.texts.first(), QStringLiteral("Quỹ âm :  -3.000.000 VNĐ;  "));
    }
    QApplication::processEvents();
    EXPECT_EQ(VoucherWindowProbe::view(w, "Datachitietct").text(QStringLiteral("Strsotienvnd")), QStringLiteral("3.000.000"));
    ASSERT_TRUE(inGrid(w, keys()));
    // Tab goes on along the line.
    const int before = g->col();
    QTest::keyClick(keys(), Qt::Key_Tab);
    EXPECT_GT(g->col(), before);
    // F5 on the debit account opens the account list over the window.
    testsupport::KeyAnswers rest; // any further message is closed, and told
    g->setCol(5);
    bool listed = false;
    testsupport::whenModal<frmthamkhao>([&](frmthamkhao* d) {
        listed = true;
        // The list closes by its own cancel.
        d->Txtthongbao->hide();
        d->cmdCancel_Click();
    });
    QTest::keyClick(keys(), Qt::Key_F5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return listed; }));
    click(control<QPushButton>(w, "cmdAdd")); // "&Huỷ nhập"
    EXPECT_EQ(rest.unexpected, QStringList());
}

// A bank account picked after the amount: the balance counts the line.
TEST_F(BalanceNotice, TheBankBalanceCountsTheLineWhoseAccountComesAfterTheAmount)
{
    opening("1121", 500000, {{"SHtaikhoannganhang", "0011-VCB"}});
    frmnap* w = onScreen();
    ASSERT_NE(w, nullptr);
    const struct {
        const char* debit;
        const char* credit;
        const char* amount;
        bool inTheGrid; // picked in the grid's cell, else in the "NH" box below it
        const char* shown;
    } cases[] = {
        {"1121", "4611", "500.000", true, "TK 0011-VCB : 1.000.000 VNĐ;"},
        {"6612", "1121", "300.000", true, "TK 0011-VCB : 200.000 VNĐ;"},
        {"1121", "4611", "500.000", false, "TK 0011-VCB : 1.000.000 VNĐ;"},
        {"6612", "1121", "300.000", false, "TK 0011-VCB : 200.000 VNĐ;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.debit) + "/" + c.credit + (c.inTheGrid ? " grid" : " box"));
        if (w->modeText() != QLatin1String("nap"))
            click(control<QPushButton>(w, "cmdAdd"));
        ASSERT_EQ(w->modeText(), QStringLiteral("nap"));
        dongMoi(w);
        o(w, 5, QString::fromLatin1(c.debit));
        o(w, 6, QString::fromLatin1(c.credit));
        o(w, 14, QString::fromLatin1(c.amount));
        const bool debitBank = QLatin1String(c.debit) == QLatin1String("1121");
        if (c.inTheGrid) {
            o(w, debitBank ? 4 : 11, QStringLiteral("vcb"));
        } else {
            QLineEdit* box = debitBank ? control<QLineEdit>(w, "TxtTennganhangno") : control<QLineEdit>(w, "TxtTennganhangco");
            go(box, QStringLiteral("vcb"));
            QTest::keyClick(box, Qt::Key_Return);
        }
        QApplication::processEvents();
        EXPECT_EQ(cell(w, debitBank ? 4 : 11), QStringLiteral("0011-VCB"));
        EXPECT_TRUE(control<QLineEdit>(w, "Txtsotientonquy")->text().contains(QString::fromUtf8(c.shown))) << control<QLineEdit>(w, "Txtsotientonquy")->text().toStdString();
        click(control<QPushButton>(w, "cmdAdd")); // "&Huỷ nhập"
    }
}

// The key-help bar keeps its two lines whole when the balances appear.
TEST_F(BalanceNotice, TheKeyHelpBarStaysWholeBesideTheBalanceBox)
{
    frmnap* w = onScreen();
    ASSERT_NE(w, nullptr);
    QLabel* help = control<QLabel>(w, "Lblthongbao");
    const auto cut = [help] {
        QStringList out;
        for (const QString& line : help->text().split(QRegularExpression(QStringLiteral("\r?\n"))))
            if (help->fontMetrics().horizontalAdvance(line) > help->contentsRect().width())
                out << line;
        return out;
    };
    ASSERT_TRUE(help->isVisible());
    EXPECT_EQ(cut(), QStringList());
    dongMoi(w);
    o(w, 5, QStringLiteral("1111"));
    o(w, 6, QStringLiteral("4611"));
    o(w, 14, QStringLiteral("10.350.000"));
    QApplication::processEvents();
    ASSERT_TRUE(control<QLineEdit>(w, "Txtsotientonquy")->isVisible());
    EXPECT_EQ(cut(), QStringList());
    const QRect box(control<QLineEdit>(w, "Txtsotientonquy")->mapTo(w, QPoint(0, 0)), control<QLineEdit>(w, "Txtsotientonquy")->size());
    const QRect bar(help->mapTo(w, QPoint(0, 0)), help->size());
    EXPECT_FALSE(box.intersects(bar));
    EXPECT_GE(control<QLineEdit>(w, "Txtsotientonquy")->width(), control<QLineEdit>(w, "Txtsotientonquy")->fontMetrics().horizontalAdvance(control<QLineEdit>(w, "Txtsotientonquy")->text()));
    // The line's currency reads whole in its cell.
    EXPECT_EQ(cell(w, 13), QStringLiteral("Đồng Việt Nam"));
    EXPECT_GE(control<forms::DataGrid>(w, "DBGridchitietct")->columnWidth(13),
              control<forms::DataGrid>(w, "DBGridchitietct")->fontMetrics().horizontalAdvance(QStringLiteral("Đồng Việt Nam")) + 6);
    testsupport::saveShot(w, QStringLiteral("voucher-key-help-and-balances"));
    click(control<QPushButton>(w, "cmdAdd"));
}

// "Nội dung giao dịch" grown over the line grid's header: a click on the
// header goes to the grid, and the box shrinks back.
TEST_F(BalanceNotice, AClickOnTheGridHeaderBelowTheGrownContentBoxGoesToTheGrid)
{
    frmnap* w = onScreen();
    ASSERT_NE(w, nullptr);
    auto* box = qobject_cast<forms::GrowingLineEdit*>(control<QLineEdit>(w, "Txtnoidunggiaodich"));
    ASSERT_NE(box, nullptr);
    box->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(box->isGrown());
    QHeaderView* header = control<forms::DataGrid>(w, "DBGridchitietct")->horizontalHeader();
    const QRect boxOnMain(box->mapTo(main, QPoint(0, 0)), box->size());
    const QRect headerOnMain(header->mapTo(main, QPoint(0, 0)), header->size());
    const QRect both = boxOnMain.intersected(headerOnMain);
    ASSERT_FALSE(both.isEmpty()) << "the grown box lies over the grid's header";
    QTest::mouseClick(main->windowHandle(), Qt::LeftButton, {}, both.center());
    QApplication::processEvents();
    EXPECT_FALSE(box->isGrown());
    EXPECT_TRUE(inGrid(w, QApplication::focusWidget()));
    const QString kept = box->text();
    testsupport::typeKeys(QApplication::focusWidget(), QStringLiteral("6612"));
    EXPECT_EQ(box->text(), kept);
    click(control<QPushButton>(w, "cmdAdd"));
}

} // namespace
