#include "balances_fixture.h"
#include "support/runcontexts.h"
#include "support/captions_ui.h"
#include "support/modal_ui.h"
#include "support/printedtable.h"
#include "support/sharedfiles.h"
#include "startup/datafiles.h"
#include "core/carrymark.h"
#include "core/numbers.h"

#include "catalogs/frmdoituong.h"
#include "lookup/frmthamkhao.h"
#include "lookup/lookuprequest_ui.h"
#include "mainwindow/frmmain.h"
#include "platform/report/reportlayout.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportrunner.h"
#include "core/shell.h"
#include "support/unitlists_ui.h"

#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QFontMetricsF>
#include <QtGui/QScreen>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QTableView>
#include "support/seed.h"
#include "support/statementfault.h"

#include <optional>

using namespace balancestest;

namespace {

const QString kRoiDong = QStringLiteral("Phải nhập xong dòng hiện này và ghi đĩa mới chuyển sang dòng khác!");

class Balances : public Fixture {};

// --- opening, lock date, closing -------------------------------------------

TEST_F(Balances, MenuCommandChecksRightAndOpensAChildWindow)
{
    frmmain::clearRegistrations();
    frmsodudaunam::registerOpeners();
    auto* m = new frmmain;
    m->show();
    G().gQuyenHan = QStringLiteral("Kx-Ts");
    m->NapSuaSoDuDauNam();
    EXPECT_EQ(rec.last(), QStringLiteral("Phải có quyền nhập sửa dữ liệu kế toán mới được phép dùng chức năng này!"));
    EXPECT_TRUE(m->mdiArea->subWindowList().isEmpty());
    EXPECT_FALSE(G().gDangNhapSoDu);

    G().gQuyenHan = QStringLiteral("ks");
    dong(QStringLiteral("1111"), 1500, 0);
    m->NapSuaSoDuDauNam();
    ASSERT_EQ(m->mdiArea->subWindowList().size(), 1);
    auto* win = qobject_cast<frmsodudaunam*>(m->mdiArea->subWindowList().first()->widget());
    ASSERT_TRUE(win);
    EXPECT_TRUE(G().gDangNhapSoDu);
    EXPECT_EQ(win->controls().DBGridchitietct->columnText(0), QStringLiteral("1111"));
    EXPECT_EQ(win->controls().mrecnum->text(), QStringLiteral("1/1"));

    // A second opening is refused while it is open.
    const int before = int(rec.texts.size());
    m->NapSuaSoDuDauNam();
    EXPECT_EQ(rec.texts.size(), before + 1);
    EXPECT_EQ(m->mdiArea->subWindowList().size(), 1);

    // A new row holds the main window's exit too.
    win->controls().cmdAdd->click();
    EXPECT_EQ(win->modeText(), QStringLiteral("nap"));
    EXPECT_FALSE(m->Unload());
    EXPECT_EQ(rec.last(), QStringLiteral("Phải hoàn thành việc nạp, sửa số dư đầu năm trước khi đóng các cửa sổ chương trình!"));
    ASSERT_EQ(m->mdiArea->subWindowList().size(), 1);
    win->controls().cmdAdd->click();
    EXPECT_EQ(win->modeText(), QStringLiteral("xem"));

    // Totals 1.500 and empty: closing asks, "no" closes.
    rec.answers << QStringLiteral("no");
    win->controls().cmdclose->click();
    QApplication::processEvents();
    EXPECT_TRUE(m->mdiArea->subWindowList().isEmpty());
    EXPECT_FALSE(G().gDangNhapSoDu);
    EXPECT_TRUE(G().gChoPhepMenu);
    EXPECT_TRUE(shell::statusText().endsWith(QStringLiteral(" - File dữ liệu : ") + G().gDuongDanTCCD));
    delete m;
    frmmain::clearRegistrations();
}

TEST_F(Balances, LockDateLeavesDeletePrintFilterAndClose)
{
    G().gNgayKhoaSo = QStringLiteral("31/12/2015");
    dong(QStringLiteral("1111"), 1500, 0);
    dong(QStringLiteral("331"), 0, 1500, {}, QStringLiteral("Nguyễn Văn An"));
    open();
    EXPECT_FALSE(w->controls().cmdAdd->isEnabled());
    EXPECT_FALSE(w->controls().cmdsua->isEnabled());
    EXPECT_TRUE(w->controls().cmdDelete->isEnabled());
    EXPECT_TRUE(w->controls().Cmdin->isEnabled());
    EXPECT_TRUE(w->controls().cmdclose->isEnabled());
    EXPECT_TRUE(w->controls().Frame3->isEnabled());

    // Filter.
    w->controls().Mtaikhoandanhap->setFocus();
    type(QStringLiteral("33"));
    key(Qt::Key_Return);
    EXPECT_TRUE(w->controls().Checktaikhoan->isChecked());
    EXPECT_EQ(w->controls().Data1.recordCount(), 1);
    EXPECT_EQ(w->controls().Txtducovnd->text(), QStringLiteral("1.500"));
    EXPECT_EQ(w->controls().Txtdunovnd->text(), QString());

    // Print.
    w->Cmdin_Click();
    EXPECT_FALSE(w->controls().CrystalReport1->renderText().isEmpty()) << w->controls().CrystalReport1->lastError().toStdString();

    // Delete, after its question; the stamp counts it.
    const qlonglong stamp0 = stamp(QStringLiteral("finance"), QStringLiteral("khoa"));
    w->cmdDelete_Click();
    EXPECT_EQ(rec.kinds.last(), NoticeKind::YesNo);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(stamp(QStringLiteral("finance"), QStringLiteral("khoa")), stamp0 + 1);
    EXPECT_EQ(w->controls().Txtdunovnd->text(), QStringLiteral("0"));
    EXPECT_EQ(w->controls().Txtducovnd->text(), QStringLiteral("0"));

    // Still closed for new rows and edits after a delete.
    EXPECT_FALSE(w->controls().cmdAdd->isEnabled());
    w->cmdclose_Click();
    QApplication::processEvents();
    EXPECT_TRUE(w.isNull() || !w->isVisible());
}

// --- totals ------------------------------------------------------------------

TEST_F(Balances, TotalsAndTheClosingQuestion)
{
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> rows;
        const char* no;
        const char* co;
        bool asks;
    };
    const Case cases[] = {
        {"no rows", {}, "0", "0", false},
        {"sums exactly zero", {{0, 0}, {0, 0}}, "", "", false},
        {"balanced", {{1500, 0}, {0, 1000}, {0, 500}}, "1.500", "1.500", false},
        {"credit only", {{0, 1500}}, "", "1.500", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::seed(s, QStringLiteral("DELETE FROM finance.sodudaunam"));
        for (auto [no, co] : c.rows)
            dong(QStringLiteral("1111"), no, co);
        open();
        EXPECT_EQ(w->controls().Txtdunovnd->text(), QString::fromUtf8(c.no));
        EXPECT_EQ(w->controls().Txtducovnd->text(), QString::fromUtf8(c.co));
        const int before = int(rec.texts.size());
        rec.answers << QStringLiteral("yes");
        w->cmdclose_Click();
        QApplication::processEvents();
        if (c.asks) {
            ASSERT_EQ(rec.texts.size(), before + 1);
            EXPECT_EQ(rec.last(), QStringLiteral("Cần kiểm tra, nhập đủ và đúng các số dư đầu năm để đảm bảo Tổng dư nợ "
                                                 "bằng Tổng dư có.\r\n\r\nCó muốn kiểm tra, xem lại phần này không ?"));
            // "yes": the window stays to be looked at again.
            ASSERT_FALSE(w.isNull());
            EXPECT_TRUE(w->isVisible());
            delete w.data();
        } else {
            EXPECT_EQ(rec.texts.size(), before);
            rec.answers.clear();
            EXPECT_TRUE(w.isNull() || !w->isVisible());
            delete w.data();
        }
    }
}

TEST_F(Balances, FilteredTotalsCoverTheFilteredRows)
{
    dong(QStringLiteral("1111"), 1500, 0);
    dong(QStringLiteral("331"), 0, 700, {}, QStringLiteral("Nguyễn Văn An"));
    dong(QStringLiteral("331"), 0, 800, {}, QStringLiteral("Trần Thị Bình"));
    open();
    EXPECT_EQ(w->controls().Txtdunovnd->text(), QStringLiteral("1.500"));
    EXPECT_EQ(w->controls().Txtducovnd->text(), QStringLiteral("1.500"));
    w->controls().Mdoituongdanhap->setFocus();
    type(QStringLiteral("bình"));
    key(Qt::Key_Return);
    EXPECT_TRUE(w->controls().Checkloaidoituong->isChecked());
    EXPECT_EQ(w->controls().Data1.recordCount(), 1);
    EXPECT_EQ(w->controls().Txtdunovnd->text(), QString());
    EXPECT_EQ(w->controls().Txtducovnd->text(), QStringLiteral("800"));
    // The question covers the rows shown.
    rec.answers << QStringLiteral("yes");
    const int before = int(rec.texts.size());
    w->cmdclose_Click();
    EXPECT_EQ(rec.texts.size(), before + 1);
    // Unticking removes the condition at once.
    QTest::mouseClick(w->controls().Checkloaidoituong, Qt::LeftButton, {}, QPoint(5, w->controls().Checkloaidoituong->height() / 2));
    EXPECT_FALSE(w->controls().Checkloaidoituong->isChecked());
    EXPECT_EQ(w->controls().Data1.recordCount(), 3);
}

// --- filter ------------------------------------------------------------------

TEST_F(Balances, FilterTextsMatchLiterally)
{
    dong(QStringLiteral("331"), 0, 100, {}, QStringLiteral("Quỹ *đặc biệt*"));
    dong(QStringLiteral("331"), 0, 200, {}, QStringLiteral("Quỹ O'Neil"));
    dong(QStringLiteral("331"), 0, 300, {}, QStringLiteral("Quỹ 100% vốn"));
    dong(QStringLiteral("331"), 0, 400, {}, QStringLiteral("Quỹ thường"));
    open();
    struct Case {
        const char* typed;
        int rows;
    } cases[] = {{"*", 1}, {"'", 1}, {"%", 1}, {"quỹ", 4}, {"O'N", 1}, {"?", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        w->controls().Mdoituongdanhap->setText(QString::fromUtf8(c.typed));
        w->controls().Checkloaidoituong->setChecked(true);
        w->LocSoDuDauNam();
        EXPECT_EQ(w->controls().Data1.recordCount(), c.rows);
    }
    // A ticked box with an empty text adds nothing.
    w->controls().Mdoituongdanhap->clear();
    w->controls().Checktaikhoan->setChecked(true);
    w->LocSoDuDauNam();
    EXPECT_EQ(w->controls().Data1.recordCount(), 4);
    EXPECT_EQ(w->controls().Txtducovnd->text(), QStringLiteral("1.000"));
}

TEST_F(Balances, FilterBarKeysAndCombos)
{
    dong(QStringLiteral("1111"), 1500, 0, QStringLiteral("Phòng Tài vụ"));
    dong(QStringLiteral("331"), 0, 700, QStringLiteral("CĐ cơ sở Trường A"), QStringLiteral("Nguyễn Văn An"));
    open();
    // An abbreviation completed by Enter ticks the box and filters.
    w->controls().Mphongbandanhap->setFocus();
    type(QStringLiteral("tv"));
    key(Qt::Key_Return);
    EXPECT_EQ(w->controls().Mphongbandanhap->text(), QStringLiteral("Phòng Tài vụ"));
    EXPECT_TRUE(w->controls().Checkphongban->isChecked());
    EXPECT_EQ(w->controls().Data1.recordCount(), 1);
    // F4 in view mode empties the box; the filter stays until applied again.
    key(Qt::Key_F4);
    EXPECT_EQ(w->controls().Mphongbandanhap->text(), QString());
    EXPECT_TRUE(w->controls().Checkphongban->isChecked());
    EXPECT_EQ(w->controls().Data1.recordCount(), 1);
    // A pick in the counterparty combo fills its box, ticks it and filters.
    forms::DataCombo* c = w->controls().DBComboloaidoituongdanhap;
    ASSERT_EQ(c->count(), 1);
    c->setCurrentIndex(0);
    emit c->listClicked();
    EXPECT_EQ(w->controls().Mdoituongdanhap->text(), QStringLiteral("Nguyễn Văn An"));
    EXPECT_TRUE(w->controls().Checkloaidoituong->isChecked());
    EXPECT_EQ(w->controls().Data1.recordCount(), 1);
    EXPECT_EQ(w->controls().Data1.text(QStringLiteral("matk")), QStringLiteral("331"));
    EXPECT_EQ(w->controls().Txtducovnd->text(), QStringLiteral("700"));
    // The account combo lists three-character prefixes.
    EXPECT_EQ(w->controls().DBCombotaikhoandanhap->count(), 2);
    EXPECT_EQ(w->controls().DBCombotaikhoandanhap->itemText(0), QStringLiteral("111"));
}

// --- account layout: cells ----------------------------------------------------

TEST_F(Balances, AmountCellEvaluatesAndStoresThousandths)
{
    open();
    click(w->controls().cmdAdd);
    EXPECT_EQ(w->modeText(), QStringLiteral("nap"));
    EXPECT_EQ(rows(), 1);
    cell(0, QStringLiteral("1111"));
    cell(4, QStringLiteral("5000+2500"));
    EXPECT_EQ(grid->columnText(4), QStringLiteral("7.500"));
    EXPECT_EQ(number(QStringLiteral("SELECT Sodudaunamvndno FROM finance.sodudaunam")), 7500000);
    EXPECT_EQ(at(QStringLiteral("SELECT StrSodudaunamvndno FROM finance.sodudaunam")), QStringLiteral("7.500"));
    EXPECT_EQ(w->controls().Txtdunovnd->text(), QStringLiteral("7.500"));
    cell(5, QStringLiteral("0,5"));
    EXPECT_EQ(number(QStringLiteral("SELECT Sodudaunamvndco FROM finance.sodudaunam")), 500);
}

// An amount over the largest a voucher takes is refused as the vouchers
// refuse it: nothing of it is stored, the cell opens again on what was
// typed, and an amount within the limit then goes in.
TEST_F(Balances, AnAmountOverTheVouchersLargestIsRefusedAndKept)
{
    const QString tooLarge = QString::fromUtf16(kMaxAmountMessage);
    // What was typed, and what the reopened cell holds ("" when stored): a
    // sum is worked out first.
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"1000000000000", "1000000000000"},
        {"-1000000000000", "-1000000000000"},
        {"9999999999999999", "9999999999999999"},
        {"12345678901234567890", "12345678901234567890"},
        {"999999999999+1", "1000000000000"},
        {"999999999999", ""},
    };
    open();
    click(w->controls().cmdAdd);
    cell(0, QStringLiteral("1111"));
    cell(4, QStringLiteral("5"));
    for (const auto& k : cases) {
        SCOPED_TRACE(k.typed);
        const int told = int(rec.texts.size());
        grid->setFocus();
        grid->setCol(4);
        key(Qt::Key_F2);
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Delete);
        type(QString::fromUtf8(k.typed));
        key(Qt::Key_Return);
        QApplication::processEvents();
        if (*k.kept) {
            ASSERT_GT(rec.texts.size(), told);
            EXPECT_EQ(rec.last(), tooLarge);
            EXPECT_EQ(number(QStringLiteral("SELECT Sodudaunamvndno FROM finance.sodudaunam")), 5000);
            auto* e = qobject_cast<QLineEdit*>(grid->cellEditor());
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(grid->col(), 4);
            EXPECT_EQ(QString(e->text()).remove(u'.'), QString::fromUtf8(k.kept));
            key(Qt::Key_Escape);
        } else {
            EXPECT_EQ(rec.texts.size(), told) << rec.last().toStdString();
            EXPECT_EQ(number(QStringLiteral("SELECT Sodudaunamvndno FROM finance.sodudaunam")), 999999999999000.0);
        }
    }
    click(w->controls().cmdUpdate);
    EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(number(QStringLiteral("SELECT Sodudaunamvndno FROM finance.sodudaunam")), 999999999999000.0);
}

TEST_F(Balances, AccountCellRules)
{
    open();
    click(w->controls().cmdAdd);
    // Not in the chart: told, emptied.
    cell(0, QStringLiteral("999"));
    EXPECT_EQ(rec.last(), QStringLiteral("Không có tài khoản 999"));
    EXPECT_EQ(grid->columnText(0), QString());
    // A parent passes the cell; leaving the column tells.
    const int before = int(rec.texts.size());
    cell(0, QStringLiteral("111"));
    EXPECT_EQ(grid->columnText(0), QStringLiteral("111"));
    EXPECT_EQ(at(QStringLiteral("SELECT matk FROM finance.sodudaunam")), QStringLiteral("111"));
    EXPECT_EQ(rec.texts.size(), before);
    grid->setCol(1);
    EXPECT_EQ(rec.last(), QStringLiteral("Không dùng tài khoản 111 được vì tài khoản này có chi tiết, phải chọn tài khoản "
                                         "chi tiết!"));
    EXPECT_EQ(grid->col(), 1);
}

TEST_F(Balances, AbbreviationsInCells)
{
    open();
    click(w->controls().cmdAdd);
    // A unit fills the counterparty only when it is empty.
    cell(1, QStringLiteral("tv"));
    EXPECT_EQ(grid->columnText(1), QStringLiteral("Phòng Tài vụ"));
    EXPECT_EQ(grid->columnText(2), QStringLiteral("Phòng Tài vụ"));
    cell(2, QStringLiteral("Bà Lan"));
    cell(1, QStringLiteral("cda"));
    EXPECT_EQ(grid->columnText(1), QStringLiteral("CĐ cơ sở Trường A"));
    EXPECT_EQ(grid->columnText(2), QStringLiteral("Bà Lan"));
    // A counterparty always replaces the unit.
    cell(2, QStringLiteral("nva"));
    EXPECT_EQ(grid->columnText(2), QStringLiteral("Nguyễn Văn An"));
    EXPECT_EQ(grid->columnText(1), QStringLiteral("Phòng Tài vụ"));
    // A bank fills both bank columns, from either.
    cell(9, QStringLiteral("ct"));
    EXPECT_EQ(grid->columnText(8), QStringLiteral("Ngân hàng Công thương"));
    EXPECT_EQ(grid->columnText(9), QStringLiteral("102010000123"));
    // Currency and source; a word that is no abbreviation stays.
    cell(3, QStringLiteral("usd"));
    EXPECT_EQ(grid->columnText(3), QStringLiteral("Đô la Mỹ"));
    cell(10, QStringLiteral("xyz"));
    EXPECT_EQ(grid->columnText(10), QStringLiteral("xyz"));
    EXPECT_EQ(at(QStringLiteral("SELECT tendoituong || '|' || tenphongban || '|' || tennganhang || '|' || loaitien FROM "
                                "finance.sodudaunam")),
              QStringLiteral("Nguyễn Văn An|Phòng Tài vụ|Ngân hàng Công thương|Đô la Mỹ"));
}

// --- account layout: save ------------------------------------------------------

TEST_F(Balances, AccountSaveChecks)
{
    struct Case {
        const char* name;
        const char* matk;
        const char* muc;
        const char* no;
        const char* ngoaite;
        const char* loaitien;
        const char* message; // "" = saved
    };
    const Case cases[] = {
        {"item 26 without account", "", "26", "1.000", "", "", ""},
        {"item 27 without account", "", "27", "1.000", "", "", "(căn trái)- Chưa nhập mã tài khoản\r\n"},
        {"foreign amount only", "1122", "", "", "10", "Đô la Mỹ", "(căn trái)- Chưa nhập số dư VNĐ\r\n"},
        {"foreign amount in dong", "1122", "", "1.000", "10", "Đồng Việt Nam",
         "(căn trái)- Cần nhập tên loại tiền ngoại tệ\r\n"},
        {"foreign amount without currency", "1122", "", "1.000", "10", "",
         "(căn trái)- Cần nhập tên loại tiền ngoại tệ\r\n"},
        {"two failures", "", "", "", "", "", "(căn trái)- Chưa nhập mã tài khoản\r\n- Chưa nhập số dư VNĐ\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::seed(s, QStringLiteral("DELETE FROM finance.sodudaunam"));
        open();
        click(w->controls().cmdAdd);
        if (*c.matk)
            cell(0, QString::fromUtf8(c.matk));
        if (*c.no)
            cell(4, QString::fromUtf8(c.no));
        if (*c.ngoaite)
            cell(6, QString::fromUtf8(c.ngoaite));
        if (*c.loaitien)
            cell(3, QString::fromUtf8(c.loaitien));
        if (*c.muc)
            box(w->controls().TxtmucNSCD, QString::fromUtf8(c.muc));
        const int before = int(rec.texts.size());
        click(w->controls().cmdUpdate);
        if (*c.message) {
            ASSERT_GT(rec.texts.size(), before);
            EXPECT_EQ(rec.last(), QString::fromUtf8(c.message));
            EXPECT_EQ(w->modeText(), QStringLiteral("nap"));
        } else {
            EXPECT_EQ(rec.texts.size(), before) << rec.last().toStdString();
            EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
            EXPECT_EQ(at(QStringLiteral("SELECT MucNSCD || '|' || ifnull(matk, '') || '|' || Loaitien || '|' || "
                                        "tennguonkinhphi FROM finance.sodudaunam")),
                      QStringLiteral("26||Đồng Việt Nam|Kinh phí CĐ"));
            EXPECT_FALSE(s.hasTable(QStringLiteral("work"), QStringLiteral("sodudaunamtemp")));
        }
        // Without foreign amounts a blank currency becomes the dong, refused or not.
        if (!*c.ngoaite && !*c.loaitien) {
            EXPECT_EQ(w->controls().DBGridchitietct->columnText(3), QStringLiteral("Đồng Việt Nam"));
            EXPECT_TRUE(testsupport::cellShowsWhole(w->controls().DBGridchitietct, 3, QStringLiteral("Đồng Việt Nam")));
        }
        rec.answers << QStringLiteral("yes");
        if (w->modeText() == QLatin1String("nap"))
            click(w->controls().cmdAdd);
        delete w.data();
    }
}

TEST_F(Balances, SaveFailureRollsBackAndStaysInMode)
{
    dong(QStringLiteral("1111"), 1500, 0);
    open();
    click(w->controls().cmdsua);
    cell(4, QStringLiteral("2.000"));
    const qlonglong stamp0 = stamp(QStringLiteral("finance"), QStringLiteral("khoa"));
    // The stamp table refuses writes: the save cannot finish.
    std::optional<testsupport::FailingStatement> nokhoa;
    nokhoa.emplace(QStringLiteral("UPDATE"), QStringLiteral("khoa"), QStringList{}, QStringLiteral("read only"));
    click(w->controls().cmdUpdate);
    EXPECT_EQ(rec.last(), QStringLiteral("Có lỗi khi đang lưu dữ liệu. Nên kiểm tra lại dữ liệu vừa nhập, sửa."));
    EXPECT_EQ(w->modeText(), QStringLiteral("sua"));
    EXPECT_EQ(stamp(QStringLiteral("finance"), QStringLiteral("khoa")), stamp0);
    EXPECT_TRUE(s.hasTable(QStringLiteral("work"), QStringLiteral("sodudaunamtemp")));
    // Closing is refused while the edit is open (the main window closing too).
    w->close();
    EXPECT_EQ(rec.last(), QStringLiteral("Phải hoàn thành việc nạp, sửa số dư đầu năm trước khi đóng các cửa sổ chương trình!"));
    EXPECT_TRUE(w->isVisible());
    nokhoa.reset();
    click(w->controls().cmdUpdate);
    EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
    EXPECT_EQ(number(QStringLiteral("SELECT Sodudaunamvndno FROM finance.sodudaunam")), 2000000);
    EXPECT_EQ(stamp(QStringLiteral("finance"), QStringLiteral("khoa")), stamp0 + 1);
}

// The year's balances already carried to the next year: an opening balance
// saved or deleted afterwards says, once it is done, that the carry has to
// be made again.
TEST_F(Balances, AfterTheYearWasCarriedASavedOrDeletedBalanceSaysTheCarryMustBeMadeAgain)
{
    ASSERT_EQ(G().gNamLamViec.trimmed(), QStringLiteral("2015"));
    const QString stale = QStringLiteral("Năm 2015 đã chuyển số dư sang năm 2016. Số dư đầu năm vừa ghi làm thay đổi"
                                         " số dư cuối năm: cần chuyển số dư sang năm sau lại!");
    dong(QStringLiteral("1111"), 1500, 0);
    dong(QStringLiteral("331"), 0, 1500);
    ASSERT_TRUE(carrymark::record(testsupport::sharedWriteContext(), carrymark::Carry::Balances, QStringLiteral("2016")));
    open();
    key(Qt::Key_S, Qt::AltModifier);
    ASSERT_EQ(w->modeText(), QStringLiteral("sua"));
    cell(4, QStringLiteral("2.000"));
    rec.texts.clear();
    key(Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
    EXPECT_EQ(number(QStringLiteral("SELECT Sodudaunamvndno FROM finance.sodudaunam WHERE matk = '1111'")), 2000000);
    EXPECT_EQ(rec.texts, QStringList{stale});

    rec.texts.clear();
    rec.answers << QStringLiteral("yes");
    key(Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(rec.texts, (QStringList{QStringLiteral("Có thực sự muốn xoá bản ghi này không ?"), stale}));

    // Only the stock carried: the balances say nothing.
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE finance.khoa SET namchuyensodu = NULL, namchuyenvattu = '2016'")));
    rec.texts.clear();
    key(Qt::Key_S, Qt::AltModifier);
    cell(4, QStringLiteral("3.000"));
    key(Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
}

// Another machine holds a write on the finance file. "&Sửa" still starts at
// once (its copy for a cancel is this machine's own); what writes the shared
// file waits once and says the files are busy, never the engine's words, and
// nothing is written.
TEST_F(Balances, BusyFinanceFileSaysTheFilesAreBusy)
{
    dong(QStringLiteral("1111"), 1500, 0);
    dong(QStringLiteral("331"), 0, 1500);
    open();
    testsupport::ShortWriteWait wait(s);
    const int& waits = wait.waits;
    testsupport::OtherMachineWrite other;
    ASSERT_TRUE(other.hold(s.pathOf(db::schema::Finance)));
    rec.texts.clear();
    click(w->controls().cmdsua);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    EXPECT_EQ(waits, 0);
    ASSERT_EQ(w->modeText(), QStringLiteral("sua"));

    // The row is deleted from the shared file at once, or not at all.
    w->controls().Data1.moveLast();
    rec.answers << QStringLiteral("yes");
    w->cmdDelete_Click();
    EXPECT_EQ(rec.texts, (QStringList{QStringLiteral("Có thực sự muốn xoá bản ghi này không ?"), datafiles::busySaveMessage()}));
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(w->modeText(), QStringLiteral("sua"));
    other.release();
    EXPECT_EQ(rows(), 2);
    click(w->controls().cmdsua); // "&Huỷ sửa"
    EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
}

// A table that refuses a write: the system's own words, the engine's only
// in the log.
TEST_F(Balances, RefusedWriteShowsTheSystemsOwnMessage)
{
    dong(QStringLiteral("1111"), 1500, 0);
    open();
    click(w->controls().cmdsua);
    {
        const testsupport::FailingStatement nodelete(QStringLiteral("DELETE"), QStringLiteral("sodudaunam"), {},
                                                     QStringLiteral("no delete"));
        rec.texts.clear();
        rec.answers << QStringLiteral("yes");
        w->cmdDelete_Click();
        EXPECT_EQ(rec.last(), QStringLiteral("Gặp lỗi khi truy cập dữ liệu!"));
        EXPECT_EQ(rows(), 1);
    }
    click(w->controls().cmdsua); // "&Huỷ sửa"
}

// --- cancel ------------------------------------------------------------------

TEST_F(Balances, CancelNewRowReturnsToTheKeptRow)
{
    dong(QStringLiteral("1111"), 1500, 0);
    dong(QStringLiteral("331"), 0, 1500);
    open();
    w->controls().Data1.moveLast();
    click(w->controls().cmdAdd);
    EXPECT_EQ(rows(), 3);
    cell(0, QStringLiteral("312"));
    cell(4, QStringLiteral("900"));
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.sodudaunam WHERE matk = '312'")), 1);
    // Another row may not be reached while the new one is open.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(grid->currentRecord() == 0 ? 1 : 0, 2)).center());
    EXPECT_EQ(rec.last(), kRoiDong);
    const int newRow = grid->currentRecord();
    EXPECT_EQ(grid->columnText(0), QStringLiteral("312"));
    EXPECT_EQ(w->controls().Data1.text(QStringLiteral("matk")), QStringLiteral("312"));
    click(w->controls().cmdAdd); // "&Huỷ nhập"
    EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.sodudaunam WHERE matk = '312'")), 0);
    EXPECT_EQ(w->controls().Data1.text(QStringLiteral("matk")), QStringLiteral("331"));
    EXPECT_EQ(w->controls().Txtdunovnd->text(), QStringLiteral("1.500"));
    Q_UNUSED(newRow);
}

TEST_F(Balances, CancelEditRestoresChangesAndDeletedRows)
{
    dong(QStringLiteral("1111"), 1500, 0);
    dong(QStringLiteral("331"), 0, 1500);
    open();
    click(w->controls().cmdsua);
    cell(4, QStringLiteral("9.999"));
    EXPECT_EQ(number(QStringLiteral("SELECT Sodudaunamvndno FROM finance.sodudaunam WHERE matk = '1111'")), 9999000);
    w->controls().Data1.moveLast();
    w->cmdDelete_Click();
    EXPECT_EQ(rows(), 1);
    click(w->controls().cmdsua); // "&Huỷ sửa"
    EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(number(QStringLiteral("SELECT Sodudaunamvndno FROM finance.sodudaunam WHERE matk = '1111'")), 1500000);
    EXPECT_FALSE(s.hasTable(QStringLiteral("work"), QStringLiteral("sodudaunamtemp")));
}

TEST_F(Balances, CancelWithoutBackupKeepsTheTable)
{
    dong(QStringLiteral("1111"), 1500, 0);
    dong(QStringLiteral("331"), 0, 1500);
    open();
    click(w->controls().cmdsua);
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DROP TABLE work.sodudaunamtemp")));
    click(w->controls().cmdsua);
    EXPECT_EQ(rows(), 2);
    EXPECT_TRUE(rec.last().contains(QStringLiteral("giữ nguyên")));
    EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
}

// --- keys ----------------------------------------------------------------------

TEST_F(Balances, F6CopiesFromTheRowAbove)
{
    dong(QStringLiteral("1111"), 1500, 0, QStringLiteral("Phòng Tài vụ"), QStringLiteral("Nguyễn Văn An"), QStringLiteral("43"));
    testsupport::seed(s, QStringLiteral("UPDATE finance.sodudaunam SET TieumucNSCD = '01'"));
    dong(QStringLiteral("331"), 0, 200);
    open();
    click(w->controls().cmdsua);
    // First row: nothing.
    grid->setCol(12);
    key(Qt::Key_F6);
    EXPECT_EQ(grid->columnText(11), QStringLiteral("43"));
    EXPECT_EQ(grid->col(), 12);
    w->controls().Data1.moveLast();
    grid->setFocus();
    grid->setCol(12);
    key(Qt::Key_F6);
    EXPECT_EQ(grid->columnText(11), QStringLiteral("43"));
    EXPECT_EQ(grid->columnText(12), QStringLiteral("01"));
    EXPECT_EQ(grid->col(), 11);
    EXPECT_EQ(grid->currentRecord(), 1);
    grid->setCol(4);
    key(Qt::Key_F6);
    EXPECT_EQ(grid->columnText(4), QStringLiteral("1.500"));
    EXPECT_EQ(grid->col(), 5);
    grid->setCol(1);
    key(Qt::Key_F6);
    EXPECT_EQ(grid->columnText(1), QStringLiteral("Phòng Tài vụ"));
    EXPECT_EQ(grid->columnText(2), QStringLiteral("Nguyễn Văn An"));
    EXPECT_EQ(at(QStringLiteral("SELECT mucnscd || '/' || tieumucnscd || '/' || Sodudaunamvndno FROM finance.sodudaunam "
                                "WHERE matk = '331'")),
              QStringLiteral("43/01/1500000.0"));
}

TEST_F(Balances, F8CopiesAndF9TypesTheClipboard)
{
    dong(QStringLiteral("1111"), 1500, 0);
    open();
    grid->setFocus();
    grid->setCol(4);
    key(Qt::Key_F8);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1.500"));
    // F9 only types while entering; the digits go in as they stand.
    QGuiApplication::clipboard()->setText(QStringLiteral("2500,5"));
    key(Qt::Key_F9);
    EXPECT_EQ(grid->columnText(4), QStringLiteral("1.500"));
    click(w->controls().cmdsua);
    grid->setCol(5);
    key(Qt::Key_F9);
    key(Qt::Key_Return);
    EXPECT_EQ(grid->columnText(5), QStringLiteral("2.500,5"));
    EXPECT_EQ(number(QStringLiteral("SELECT Sodudaunamvndco FROM finance.sodudaunam")), 2500500);
}

TEST_F(Balances, F4ClearsLinkedCells)
{
    dong(QStringLiteral("1121"), 1500, 0);
    testsupport::seed(s, QStringLiteral("UPDATE finance.sodudaunam SET MucNSCD = '43', TieumucNSCD = '01', ChitieuNSCD = 'Chi', "
                          "tennganhang = 'NH', SHtaikhoannganhang = '123'"));
    open();
    click(w->controls().cmdsua);
    grid->setCol(11);
    key(Qt::Key_F4);
    EXPECT_EQ(grid->columnText(11), QString());
    EXPECT_EQ(grid->columnText(12), QString());
    EXPECT_EQ(w->controls().TxtmucNSCD->text(), QString());
    EXPECT_EQ(w->controls().TxttieumucNSCD->text(), QString());
    EXPECT_EQ(w->controls().TxtchitieuNSCD->text(), QStringLiteral("Chi"));
    EXPECT_EQ(grid->columnText(8), QStringLiteral("NH"));
    grid->setCol(9);
    key(Qt::Key_F4);
    EXPECT_EQ(grid->columnText(8), QString());
    EXPECT_EQ(grid->columnText(9), QString());
    EXPECT_EQ(at(QStringLiteral("SELECT ifnull(mucnscd,'') || '|' || ifnull(tennganhang,'') || '|' || ChitieuNSCD FROM "
                                "finance.sodudaunam")),
              QStringLiteral("||Chi"));
}

TEST_F(Balances, F5PositionsTheUnionListAndThePickFillsCellsAndBoxes)
{
    open();
    click(w->controls().cmdAdd);
    cell(0, QStringLiteral("461"));
    cell(11, QStringLiteral("43"));
    cell(12, QStringLiteral("01"));
    grid->setFocus();
    grid->setCol(12);
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* list = qobject_cast<frmthamkhao*>(QApplication::activeModalWidget());
        ASSERT_TRUE(list);
        shown = list->Data1.text(QStringLiteral("muc")) + u'/' + list->Data1.text(QStringLiteral("tieumuc"));
        // Enter on the positioned row picks it.
        QTableView* v = list->luoi(list->shownGrid());
        ASSERT_TRUE(v);
        v->setFocus();
        QTest::keyClick(v, Qt::Key_Return);
    });
    key(Qt::Key_F5);
    EXPECT_EQ(shown, QStringLiteral("43/01"));
    EXPECT_EQ(grid->columnText(11), QStringLiteral("43"));
    EXPECT_EQ(grid->columnText(12), QStringLiteral("01"));
    EXPECT_EQ(w->controls().TxtmucNSCD->text(), QStringLiteral("43"));
    EXPECT_EQ(w->controls().TxttieumucNSCD->text(), QStringLiteral("01"));
    EXPECT_EQ(w->controls().TxtchitieuNSCD->text(), QStringLiteral("Chi tổ chức phong trào"));
}

TEST_F(Balances, F5InTheCounterpartyCellPicksThroughTheHiddenList)
{
    frmdoituong::registerOpeners();
    ASSERT_TRUE(NapDanhMucThamKhao());
    open();
    click(w->controls().cmdAdd);
    cell(2, QStringLiteral("Văn"));
    grid->setFocus();
    grid->setCol(2);
    QString shown;
    testsupport::whenModal<frmdoituong>([&](frmdoituong* list) {
        shown = list->Data1->text(QStringLiteral("tendoituong"));
        QTest::keyClick(list->DBGrid1, Qt::Key_Return);
    });
    key(Qt::Key_F5);
    EXPECT_EQ(shown, QStringLiteral("Nguyễn Văn An"));
    EXPECT_EQ(grid->columnText(2), QStringLiteral("Nguyễn Văn An"));
    EXPECT_EQ(at(QStringLiteral("SELECT tendoituong FROM finance.sodudaunam")), QStringLiteral("Nguyễn Văn An"));
    click(w->controls().cmdAdd);
    delete w.data();
    testsupport::deleteUnitListWindows();
    referencelists::windows() = {};
    lookup::setHiddenListBuilder({});
    frmmain::clearRegistrations();
}

TEST_F(Balances, EnterCompletesBudgetCodesAndSteps)
{
    open();
    click(w->controls().cmdAdd);
    cell(11, QStringLiteral("43"));
    EXPECT_EQ(w->controls().TxttieumucNSCD->text(), QStringLiteral("00"));
    EXPECT_EQ(grid->columnText(12), QStringLiteral("00"));
    EXPECT_EQ(w->controls().TxtchitieuNSCD->text(), QStringLiteral("Chi hoạt động"));
    EXPECT_EQ(grid->col(), 12);
    // Enter in the account column adds no step.
    cell(0, QStringLiteral("461"));
    EXPECT_EQ(grid->col(), 0);
    // A state budget item left with a blank sub-item.
    box(w->controls().TxtmucNSNN, QStringLiteral("6000"));
    grid->setFocus();
    EXPECT_EQ(w->controls().TxttieumucNSNN->text(), QStringLiteral("0000"));
}

TEST_F(Balances, EnterInUnitCellStepsAfterCompletion)
{
    open();
    click(w->controls().cmdAdd);
    cell(1, QStringLiteral("tv"));
    EXPECT_EQ(grid->columnText(2), QStringLiteral("Phòng Tài vụ"));
    EXPECT_EQ(grid->col(), 2);
    cell(4, QStringLiteral("100"));
    EXPECT_EQ(grid->col(), 4);
}

// --- grassroots layout -------------------------------------------------------

class Grassroots : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        G().gCoDungTaiKhoan = false;
    }
    void kind(int k)
    {
        QListWidgetItem* it = w->controls().List1->item(k);
        w->controls().List1->setFocus();
        QTest::mouseClick(w->controls().List1->viewport(), Qt::LeftButton, {}, w->controls().List1->visualItemRect(it).center());
    }
};

TEST_F(Grassroots, SaveChecksAndRows)
{
    open();
    EXPECT_TRUE(w->controls().Frame4->isVisible());
    EXPECT_EQ(w->controls().List1->count(), 8);
    click(w->controls().cmdAdd);
    click(w->controls().cmdUpdate);
    EXPECT_EQ(rec.last(), QStringLiteral("Cần chọn loại số dư trước!"));
    EXPECT_EQ(w->modeText(), QStringLiteral("nap"));

    // Subordinate units: no name needed.
    kind(7);
    EXPECT_EQ(w->controls().lblff->text(), QStringLiteral("Số dư của CĐ cơ sở cấp dưới"));
    for (const char* bad : {"0", "0,5", ""}) {
        w->controls().MtxtStrsotienvnd->setText(QString::fromUtf8(bad));
        click(w->controls().cmdUpdate);
        EXPECT_EQ(rec.last(), QStringLiteral("(căn trái)- Cần nhập số tiền.\r\n")) << bad;
    }
    w->controls().MtxtStrsotienvnd->setText(QStringLiteral("-5"));
    click(w->controls().cmdUpdate);
    EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
    EXPECT_EQ(at(QStringLiteral("SELECT matk || '|' || ifnull(tenphongban,'') || '|' || Sodudaunamvndno FROM "
                                "finance.sodudaunam")),
              QStringLiteral("341||-5000.0"));

    // Funding source: credit, 461, item 26/00, dong, source.
    click(w->controls().cmdAdd);
    kind(5);
    w->controls().MtxtStrsotienvnd->setText(QStringLiteral("12.000"));
    click(w->controls().cmdUpdate);
    EXPECT_EQ(at(QStringLiteral("SELECT MucNSCD || '|' || TieumucNSCD || '|' || Loaitien || '|' || tennguonkinhphi || '|' "
                                "|| StrSodudaunamvndco || '|' || Sodudaunamvndco || '|' || ifnull(Sodudaunamvndno, 0) "
                                "FROM finance.sodudaunam WHERE matk = '461'")),
              QStringLiteral("26|00|Đồng Việt Nam|Kinh phí CĐ|12.000|12000000.0|0"));
    EXPECT_EQ(w->controls().lblff->text(), QStringLiteral("Số dư nguồn kinh phí"));

    // Payables need a name.
    click(w->controls().cmdAdd);
    kind(4);
    click(w->controls().cmdUpdate);
    EXPECT_EQ(rec.last(),
              QStringLiteral("(căn trái)- Cần nhập tên khoản phải trả vào ô tên đối tượng.\r\n- Cần nhập số tiền.\r\n"));
    click(w->controls().cmdAdd);
}

// The amount box of a grassroots balance over the largest a voucher takes:
// the save says so among its checks, the box keeps what was typed, nothing
// is stored; the amount put right saves.
TEST_F(Grassroots, AnAmountOverTheVouchersLargestIsRefusedAndKept)
{
    open();
    click(w->controls().cmdAdd);
    kind(7);
    for (const char* typed : {"1000000000000", "99999999999999999999"}) {
        w->controls().MtxtStrsotienvnd->setText(QString::fromUtf8(typed));
        click(w->controls().cmdUpdate);
        EXPECT_EQ(rec.last(), QStringLiteral("(căn trái)- Số tiền không được lớn hơn 999.999.999.999.\r\n")) << typed;
        EXPECT_EQ(w->modeText(), QStringLiteral("nap"));
        EXPECT_EQ(w->controls().MtxtStrsotienvnd->text(), QString::fromUtf8(typed));
        EXPECT_EQ(rows(), 0);
    }
    w->controls().MtxtStrsotienvnd->setText(QStringLiteral("999999999999"));
    click(w->controls().cmdUpdate);
    EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
    EXPECT_EQ(number(QStringLiteral("SELECT Sodudaunamvndno FROM finance.sodudaunam")), 999999999999000.0);
}

TEST_F(Grassroots, EditChangesOnlyItsOwnRow)
{
    const qint64 a = dong(QStringLiteral("331"), 0, 500, QStringLiteral("Phòng Tài vụ"), QStringLiteral("Nhà cung cấp A"));
    const qint64 b = dong(QStringLiteral("3118"), 800, 0, {}, QStringLiteral("Khoản vay B"));
    open();
    w->controls().Data1.findFirst(QStringLiteral("id"), a);
    EXPECT_EQ(w->controls().Mtxtnguoigiaodich->text(), QStringLiteral("Nhà cung cấp A"));
    EXPECT_EQ(w->controls().MtxtStrsotienvnd->text(), QStringLiteral("500"));
    click(w->controls().cmdsua);
    w->controls().Mtxtnguoigiaodich->setText(QStringLiteral("Nhà cung cấp C"));
    w->controls().MtxtStrsotienvnd->setText(QStringLiteral("0"));
    click(w->controls().cmdUpdate);
    EXPECT_EQ(rec.last(), QStringLiteral("(căn trái)- Cần nhập số tiền.\r\n"));
    // The refused save let the grid be used: another row is clicked.
    ASSERT_TRUE(w->controls().DBGridchitietct->isEnabled());
    forms::DataGrid* g = w->controls().DBGridchitietct;
    const int rowB = g->currentRecord() == 0 ? 1 : 0;
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(rowB, 0)).center());
    EXPECT_EQ(w->currentRowId(), b);
    EXPECT_EQ(w->controls().Mtxtnguoigiaodich->text(), QStringLiteral("Nhà cung cấp C"));
    w->controls().MtxtStrsotienvnd->setText(QStringLiteral("650"));
    click(w->controls().cmdUpdate);
    EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
    EXPECT_EQ(at(QStringLiteral("SELECT matk || '|' || tendoituong || '|' || tenphongban || '|' || StrSodudaunamvndco || '|' "
                                "|| Sodudaunamvndco || '|' || Sodudaunamvndno FROM finance.sodudaunam WHERE id = ?"),
                 {a}),
              QStringLiteral("331|Nhà cung cấp C|Phòng Tài vụ|650|650000.0|0.0"));
    EXPECT_EQ(at(QStringLiteral("SELECT tendoituong || '|' || Sodudaunamvndno FROM finance.sodudaunam WHERE id = ?"), {b}),
              QStringLiteral("Khoản vay B|800000.0"));
}

TEST_F(Grassroots, ViewShowsTheKindOfEachRow)
{
    dong(QStringLiteral("1111"), 100, 0);
    dong(QStringLiteral("3118"), 0, 50, {}, QStringLiteral("Khoản vay"));
    dong(QStringLiteral("341"), 300, 0, QStringLiteral("CĐ cơ sở Trường A"), QStringLiteral("khác"));
    dong(QStringLiteral("511"), 0, 40, {}, QStringLiteral("Thu khác"));
    open();
    // Kind "cho vay" needs a positive debit: not found, the first row shown.
    kind(3);
    EXPECT_EQ(w->controls().Data1.text(QStringLiteral("matk")), QStringLiteral("1111"));
    EXPECT_EQ(w->controls().lblff->text(), QStringLiteral("Số dư tiền mặt"));
    EXPECT_FALSE(w->controls().Mtxtnguoigiaodich->isEnabled());
    kind(7);
    EXPECT_EQ(w->controls().Data1.text(QStringLiteral("matk")), QStringLiteral("341"));
    EXPECT_EQ(w->controls().Mtxtnguoigiaodich->text(), QStringLiteral("CĐ cơ sở Trường A"));
    EXPECT_TRUE(w->controls().Mtxtnguoigiaodich->isEnabled());
    EXPECT_EQ(w->controls().MtxtStrsotienvnd->text(), QStringLiteral("300"));
    // A row of no kind.
    w->controls().Data1.moveLast();
    EXPECT_EQ(w->controls().Data1.text(QStringLiteral("matk")), QStringLiteral("511"));
    EXPECT_EQ(w->controls().lblff->text(), QString());
    EXPECT_EQ(w->controls().List1->currentRow(), -1);
    EXPECT_EQ(w->controls().Mtxtnguoigiaodich->text(), QStringLiteral("Thu khác"));
    EXPECT_FALSE(w->controls().Mtxtnguoigiaodich->isEnabled());
    EXPECT_FALSE(w->controls().Mtxttennganhangnoco->isEnabled());
    EXPECT_FALSE(w->controls().MtxtSHtaikhoannganhangnoco->isEnabled());
    EXPECT_EQ(w->controls().MtxtStrsotienvnd->text(), QStringLiteral("40"));
    EXPECT_EQ(w->controls().mrecnum->text(), QStringLiteral("4/4"));
}

TEST_F(Grassroots, AmountBoxBlanksZeroOnLeaving)
{
    open();
    click(w->controls().cmdAdd);
    kind(0);
    for (auto [typed, kept] : {std::pair{"0", ""}, {"000", ""}, {"0,5", ""}, {"1.000", "1.000"}, {"0.5", "0.5"}}) {
        w->controls().MtxtStrsotienvnd->setFocus();
        w->controls().MtxtStrsotienvnd->setText(QString::fromUtf8(typed));
        w->controls().List1->setFocus();
        EXPECT_EQ(w->controls().MtxtStrsotienvnd->text(), QString::fromUtf8(kept)) << typed;
    }
    click(w->controls().cmdAdd);
}

// --- printing --------------------------------------------------------------

TEST_F(Balances, PrintedPagesHoldTitleNamesAndFilteredRows)
{
    dong(QStringLiteral("1111"), 1500, 0);
    dong(QStringLiteral("331"), 0, 700, {}, QStringLiteral("Nguyễn Văn An"));
    dong(QStringLiteral("331"), 0, 800, {}, QStringLiteral("Trần Thị Bình"));
    open();
    w->controls().Mtaikhoandanhap->setText(QStringLiteral("331"));
    w->controls().Checktaikhoan->setChecked(true);
    w->LocSoDuDauNam();
    w->Cmdin_Click();
    EXPECT_EQ(w->controls().CrystalReport1->formula(0), QStringLiteral("tieudebang = 'Số dư đầu năm 2015'"));
    const QString page = w->controls().CrystalReport1->renderText().join(u'\n');
    EXPECT_TRUE(page.contains(QStringLiteral("Số dư đầu năm 2015"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Công đoàn Trường Tiểu học Hoà Bình")));
    EXPECT_TRUE(page.contains(QStringLiteral("LĐLĐ Quận Ba Đình")));
    EXPECT_TRUE(page.contains(QStringLiteral("Nguyễn Văn An")));
    EXPECT_TRUE(page.contains(QStringLiteral("Trần Thị Bình")));
    EXPECT_TRUE(page.contains(QStringLiteral("1.500"))); // the credit total of the two rows
    EXPECT_FALSE(page.contains(QStringLiteral("1111")));
}

// Each figure of the print stands under its own caption, an empty amount
// stays empty, and the total row sums each amount column apart.
TEST_F(Balances, PrintedFiguresStandInTheirColumns)
{
    insert(db::schema::Finance, QStringLiteral("sodudaunam"),
           {{"matk", QStringLiteral("1122")},
            {"Loaitien", QStringLiteral("USD")},
            {"Sodudaunamvndno", 2300000},
            {"Sodudaunamngoaiteno", 100500},
            {"tennganhang", QStringLiteral("Vietcombank")},
            {"SHtaikhoannganhang", QStringLiteral("0011000123456")}});
    insert(db::schema::Finance, QStringLiteral("sodudaunam"),
           {{"matk", QStringLiteral("3318")},
            {"Tenphongban", QStringLiteral("Tổ Văn")},
            {"Tendoituong", QStringLiteral("Nguyễn Văn An")},
            {"Loaitien", QStringLiteral("EUR")},
            {"Sodudaunamvndco", 700000},
            {"Sodudaunamngoaiteco", 25000},
            {"tennguonkinhphi", QStringLiteral("Cấp trên")},
            {"MucNSCD", QStringLiteral("31")},
            {"TieumucNSCD", QStringLiteral("02")}});
    open();
    w->Cmdin_Click();
    const testsupport::PrintedTable t = testsupport::printedTable(*w->controls().CrystalReport1);
    using testsupport::expectRow;
    expectRow(t, QStringLiteral("1122"),
              {{"STT", "1"}, {"Số hiệu TK", "1122"}, {"Đơn vị", ""}, {"Đối tượng", ""}, {"Loại tiền", "USD"},
               {"Số dư nợ VNĐ", "2.300"}, {"Số dư có VNĐ", ""}, {"Số dư nợ ngoại tệ", "100,5"},
               {"Số dư có ngoại tệ", ""}, {"Ngân hàng", "Vietcombank"}, {"Tài khoản ngân hàng", "0011000123456"},
               {"Nguồn KP", ""}, {"Mục NSCĐ", ""}, {"Tiểu mục NSCĐ", ""}});
    expectRow(t, QStringLiteral("3318"),
              {{"STT", "2"}, {"Đơn vị", "Tổ Văn"}, {"Đối tượng", "Nguyễn Văn An"}, {"Loại tiền", "EUR"},
               {"Số dư nợ VNĐ", ""}, {"Số dư có VNĐ", "700"}, {"Số dư nợ ngoại tệ", ""},
               {"Số dư có ngoại tệ", "25"}, {"Ngân hàng", ""}, {"Tài khoản ngân hàng", ""},
               {"Nguồn KP", "Cấp trên"}, {"Mục NSCĐ", "31"}, {"Tiểu mục NSCĐ", "02"}});
    expectRow(t, QStringLiteral("Tổng cộng"),
              {{"Số dư nợ VNĐ", "2.300"}, {"Số dư có VNĐ", "700"}, {"Số dư nợ ngoại tệ", "100,5"},
               {"Số dư có ngoại tệ", "25"}});
}

// "&In" over the opening balances, which fill the main window on a 1366x768
// screen: the preview opens on top of them in the main window, its frame
// wholly on the screen, and the bank account number shows whole on the page.
TEST_F(Balances, ThePrintOpensOnTopWholeOnTheScreenWithWholeAccountNumbers)
{
    frmmain::clearRegistrations();
    frmsodudaunam::registerOpeners();
    auto* m = new frmmain;
    const QRect room = m->screen()->availableGeometry();
    m->setGeometry(room);
    m->show();
    QApplication::processEvents();
    const QRect frame = m->frameGeometry(), inner = m->geometry();
    m->setGeometry(inner.x() - frame.x() + room.x(), inner.y() - frame.y() + room.y(),
                   room.width() - (frame.width() - inner.width()), room.height() - (frame.height() - inner.height()));
    QApplication::setActiveWindow(m);
    ASSERT_TRUE(QTest::qWaitForWindowActive(m));
    ASSERT_TRUE(room.contains(m->frameGeometry()));
    dong(QStringLiteral("1111"), 1500, 0);
    const qint64 bank = dong(QStringLiteral("1121"), 25000000, 0);
    const QString account = QStringLiteral("102010000123456"); // fifteen figures, as banks give them
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE finance.sodudaunam SET tennganhang = ?, SHtaikhoannganhang = ? WHERE id = ?"),
                       {QStringLiteral("Ngân hàng Công thương"), account, bank}));
    m->NapSuaSoDuDauNam();
    ASSERT_EQ(m->mdiArea->subWindowList().size(), 1);
    auto* win = qobject_cast<frmsodudaunam*>(m->mdiArea->subWindowList().first()->widget());
    ASSERT_TRUE(win);
    QApplication::processEvents();
    QTest::mouseClick(win->controls().Cmdin, Qt::LeftButton);
    QApplication::processEvents();

    QMdiSubWindow* sub = m->mdiArea->activeSubWindow();
    ASSERT_TRUE(sub);
    auto* preview = qobject_cast<report::ReportPreview*>(sub->widget());
    ASSERT_TRUE(preview) << "the preview is the active window of the main window";
    EXPECT_EQ(m->mdiArea->subWindowList(QMdiArea::StackingOrder).last(), sub);
    EXPECT_EQ(QApplication::activeWindow(), m);
    const QRect shown(sub->mapToGlobal(QPoint(0, 0)), sub->size());
    EXPECT_TRUE(QRect(QPoint(0, 0), m->mdiArea->viewport()->size()).contains(sub->geometry()))
        << sub->x() << "," << sub->y() << " " << sub->width() << "x" << sub->height();
    EXPECT_TRUE(room.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();

    // The account number on the page, whole in its cell.
    bool found = false;
    for (const report::RenderedPage& page : preview->document().pages)
        for (const report::DrawItem& it : page.items)
            if (it.kind == report::DrawItem::Text && it.text == account) {
                found = true;
                EXPECT_LE(QFontMetricsF(it.font).horizontalAdvance(it.text), it.rect.width() + 0.5)
                    << "the account number is cut";
            }
    EXPECT_TRUE(found) << preview->document().pageTexts().join(u'\n').toStdString();
    delete m;
    frmmain::clearRegistrations();
}

// The opening balances fill the main window: the year box stays on the menu
// bar beside the window's own buttons, and once "Kết thúc" has closed the
// window the main window has the keyboard: Alt+K opens its "Kế toán" menu
// without a click first.
TEST_F(Balances, YearBoxStaysInSightAndTheKeyboardComesBackToTheMainWindow)
{
    frmmain::clearRegistrations();
    frmsodudaunam::registerOpeners();
    auto* m = new frmmain;
    m->resize(1366, 768);
    m->show();
    QApplication::setActiveWindow(m);
    ASSERT_TRUE(QTest::qWaitForWindowActive(m));
    dong(QStringLiteral("1111"), 1500, 0);
    m->NapSuaSoDuDauNam();
    ASSERT_EQ(m->mdiArea->subWindowList().size(), 1);
    QMdiSubWindow* sub = m->mdiArea->subWindowList().first();
    EXPECT_TRUE(sub->isMaximized());
    QApplication::processEvents();
    QApplication::processEvents();
    // The year box shows whole on the bar, clear of the window's buttons.
    const QRect bar = m->tbMenu->rect();
    const QRect year = m->Frame1->geometry();
    EXPECT_TRUE(m->Frame1->isVisible());
    EXPECT_TRUE(bar.contains(year)) << year.x() << "," << year.y() << " " << year.width() << "x" << year.height();
    QWidget* corner = m->tbMenu->cornerWidget(Qt::TopRightCorner);
    ASSERT_TRUE(corner);
    if (corner->isVisible() && corner->objectName() != QLatin1String("Frame1Room")) {
        EXPECT_FALSE(corner->geometry().intersects(year));
    }
    // What the year box shows is what a click on it reaches.
    EXPECT_EQ(m->tbMenu->childAt(year.center()), m->Label2);

    auto* win = qobject_cast<frmsodudaunam*>(sub->widget());
    ASSERT_TRUE(win);
    rec.answers << QStringLiteral("no");
    QTest::mouseClick(win->controls().cmdclose, Qt::LeftButton);
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_TRUE(m->mdiArea->subWindowList().isEmpty());
    // Back to the main window without a click: the year box and the menu.
    EXPECT_TRUE(m->Frame1->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), m);
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : m;
    QTest::keyClick(target, Qt::Key_K, Qt::AltModifier);
    QApplication::processEvents();
    auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(open) << "Alt+K opened no menu";
    EXPECT_EQ(open->title(), QStringLiteral("&Kế toán"));
    open->close();
    delete m;
    frmmain::clearRegistrations();
}

} // namespace
