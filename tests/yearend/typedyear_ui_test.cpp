// A grassroots union's year typed through the windows on a fresh install's
// starter chart, then carried into the next year from the menu: a fund
// receipt by its transaction kind, a stock receipt typed without a warehouse
// and an issue picked from the stock picker, a payment in dollars on the
// expenditure account, the year's settlement saved with its closing voucher.
// The next year opens with the one item's stock, the fund as one balance and
// no row of the expenditure account, whose dong the closing took.
#include "vouchers/voucher_fixture.h"

#include "budget/frmNSCD.h"
#include "support/budgetprobe_ui.h"
#include "core/numbers.h"
#include "lookup/frmthamkhao.h"
#include "materials/frmvattu.h"
#include "support/modal_ui.h"
#include "yearend/carryforward.h"
#include "yearend/yearend_ui.h"

#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QTableView>
#include "support/voucherprobe_ui.h"

using namespace vouchertest;

namespace {

const QString kSchool = QStringLiteral("Công đoàn Trường Tiểu học Đông Anh");
const QString kDollar = QStringLiteral("Đô la Mỹ");

class TypedYear : public Fixture {
protected:
    TypedYear() : Fixture(true) {}
    void SetUp() override
    {
        Fixture::SetUp();
        if (HasFatalFailure())
            return;
        useStarterReference();
        if (HasFatalFailure())
            return;
        clearVouchers({"finance.baocaoNSCD", "finance.chitieuNSCD"});
        // The own unit, in the unit list under an abbreviation.
        exec(QStringLiteral("UPDATE reference.thongtinchung SET Tendonvi = ?, Loaidonvi = ?, TencaptrenTT = ?"),
             {kSchool, QStringLiteral("Cơ sở HCSN"), QStringLiteral("Liên đoàn lao động huyện Đông Anh")});
        phongBan(kSchool, QStringLiteral("DA"), QStringLiteral("da"));
        if (number(QStringLiteral("SELECT count(*) FROM reference.loaitien WHERE loaitien = ?"), {kDollar}) == 0)
            insert(db::schema::Reference, QStringLiteral("loaitien"),
                   {{"loaitien", kDollar}, {"chutat", "usd"}, {"matt", 2}, {"Stygia", "23.000"}, {"Tygia", 23000.0 * 1000}});
        // The paper in the material list, under its abbreviation.
        insert(db::schema::Reference, QStringLiteral("loaivattu"),
               {{"tenvt", "Giấy A4"}, {"mavt", "GA4"}, {"donvitinh", "Ram"}, {"lachitiet", "CT"}, {"chutat", "ga4"}});
        // Dollars in the cash box at the start of the year.
        insert(db::schema::Finance, QStringLiteral("sodudaunam"),
               {{"matk", "1112"}, {"loaitien", kDollar}, {"sodudaunamvndno", 2300000.0 * 1000},
                {"sodudaunamngoaiteno", 100 * 1000}, {"strsodudaunamvndno", "2.300.000"},
                {"strsodudaunamngoaiteno", "100"}});
        G().gNguonKPMacDinh.clear();
        DocThongTinChung();
        G().gNgayKhoaSo = QStringLiteral(" ");
        G().gQuyenHan = QStringLiteral("Ks-Ts-Ns");
        // The next year's finance file, made by the change of year.
        next = carryforward::nextYearFile(G().gDuongDanTCCD, QStringLiteral("2015"));
        QFile::remove(next);
        ASSERT_TRUE(QFile::copy(testsupport::templateDir() + QStringLiteral("/TCCDgoc.MDB"), next));
        QFile::setPermissions(next, QFile::ReadOwner | QFile::WriteOwner);
        frmvattu::registerOpeners();
        frmNSCD::registerOpeners();
        yearend::registerMenuCommands();
        BudgetWindowProbe::forgetRun();
    }
    void TearDown() override
    {
        VoucherWindowProbe::setStockPickerForTesting({});
        if (frmvattu* v = frmvattu::openInstance()) {
            v->setAttribute(Qt::WA_DeleteOnClose, false);
            delete v;
        }
        if (frmNSCD* f = frmNSCD::instance()) {
            BudgetWindowProbe::setWindowMode(f, WindowMode::View);
            delete f;
        }
        Fixture::TearDown();
    }

    static void alt(Qt::Key k) { QTest::keyClick(here(), k, Qt::AltModifier); }
    // The voucher's kind typed by its abbreviation.
    static void kind(frmnap* w, const QString& abbreviation, const QString& name)
    {
        go(control<QLineEdit>(w, "TxtloaiCT"), abbreviation);
        QTest::keyClick(control<QLineEdit>(w, "TxtloaiCT"), Qt::Key_Return);
        ASSERT_EQ(control<QLineEdit>(w, "TxtloaiCT")->text(), name);
    }
    // Saves the voucher on show with Alt+G, the questions answered "no".
    void save(frmnap* w, const char* what)
    {
        rec.texts.clear();
        rec.answers = {QStringLiteral("no"), QStringLiteral("no"), QStringLiteral("no")};
        alt(Qt::Key_G);
        EXPECT_EQ(w->modeText(), QStringLiteral("xem")) << what << ": " << rec.texts.join(u'\n').toStdString();
    }
    // Closes the voucher window from its own button, as a task window
    // closes before another opens.
    void closeVouchers()
    {
        frmnap* w = frmnap::instance();
        ASSERT_NE(w, nullptr);
        click(control<QPushButton>(w, "cmdclose"));
        flush();
        ASSERT_EQ(frmnap::instance(), nullptr);
    }

    // The next year's rows of a query.
    QStringList nextRows(const QString& sql) { return testsupport::rowsOfFileApart(next, sql); }

    QString next;
};

TEST_F(TypedYear, TheNextYearOpensWithWhatIsLeft)
{
    // 02/01 The union's dues received in cash, by the kind the quick style
    // offers first.
    G().gCoDungTaiKhoan = false;
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    click(control<QPushButton>(w, "cmdAdd"));
    ASSERT_EQ(VoucherWindowProbe::transactionKind(w), QStringLiteral("TKPTM"));
    QuickEntryFrame& k = VoucherWindowProbe::currentFrame(w);
    go(k.Mtxtnguoigiaodich(), QStringLiteral("Nguyễn Văn An"));
    go(k.Mtxtnoidunggiaodich(), QStringLiteral("Thu kinh phí, đoàn phí"));
    go(k.MtxtStrsotienvnd(), QStringLiteral("68500000"));
    go(k.MtxtmucNSCD(), QStringLiteral("23"));
    go(k.MtxttieumucNSCD(), QStringLiteral("00"));
    save(w, "dues");
    closeVouchers();

    // The full style for the rest.
    G().gCoDungTaiKhoan = true;
    // A stock receipt: 10 reams at 50.000, no warehouse typed.
    w = moi();
    ASSERT_NE(w, nullptr);
    kind(w, QStringLiteral("pn"), QStringLiteral("Phiếu nhập"));
    dongMoi(w);
    // Each cell on the voucher's one line, whichever line Enter went to.
    const auto typed = [&](int col, const QString& text) {
        control<forms::DataGrid>(w, "DBGridchitietct")->setRow(0);
        o(w, col, text);
    };
    typed(5, QStringLiteral("152"));
    typed(6, QStringLiteral("1111"));
    typed(12, QStringLiteral("Mua giấy"));
    typed(20, QStringLiteral("ga4")); // the material list's abbreviation: name, code and unit
    ASSERT_EQ(cell(w, 20) + u'|' + cell(w, 21) + u'|' + cell(w, 22), QStringLiteral("Giấy A4|GA4|Ram"));
    typed(24, QStringLiteral("50.000"));
    typed(23, QStringLiteral("10"));
    control<forms::DataGrid>(w, "DBGridchitietct")->setRow(0);
    ASSERT_EQ(cell(w, 14), QStringLiteral("500.000"));
    save(w, "stock receipt");

    // An issue of 4 picked with F5 from the stock picker.
    click(control<QPushButton>(w, "cmdAdd"));
    ASSERT_EQ(w->modeText(), QStringLiteral("nap"));
    kind(w, QStringLiteral("px"), QStringLiteral("Phiếu xuất"));
    dongMoi(w);
    typed(5, QStringLiteral("661"));
    typed(6, QStringLiteral("152"));
    typed(12, QStringLiteral("Xuất giấy"));
    typed(15, QStringLiteral("31"));
    typed(16, QStringLiteral("00"));
    QStringList offered;
    testsupport::whenModal<frmvattu>([&offered](frmvattu* p) {
        forms::DataGrid* g = p->DBGridtonghoptvthh;
        g->setFocus();
        for (int r = 0; r < p->Data1.recordCount(); ++r)
            offered << g->textAt(r, 0) + u'|' + g->textAt(r, 1) + u'|' + g->textAt(r, 6);
        g->setRow(0);
        QTest::keyClick(g, Qt::Key_Return);
        if (p->isVisible())
            QTest::mouseClick(p->cmdclose, Qt::LeftButton);
    });
    QApplication::setActiveWindow(main);
    control<forms::DataGrid>(w, "DBGridchitietct")->setFocus();
    control<forms::DataGrid>(w, "DBGridchitietct")->setRow(0);
    control<forms::DataGrid>(w, "DBGridchitietct")->setCol(20);
    QTest::keyClick(control<forms::DataGrid>(w, "DBGridchitietct"), Qt::Key_F5);
    // The picker offers the received paper as one stock row.
    EXPECT_EQ(offered, QStringList{QStringLiteral("|Giấy A4|10")});
    ASSERT_EQ(cell(w, 20), QStringLiteral("Giấy A4"));
    typed(23, QStringLiteral("4"));
    control<forms::DataGrid>(w, "DBGridchitietct")->setRow(0);
    ASSERT_EQ(cell(w, 14), QStringLiteral("200.000"));
    save(w, "stock issue");

    // A payment of 50 dollars on the expenditure account.
    click(control<QPushButton>(w, "cmdAdd"));
    kind(w, QStringLiteral("pc"), QStringLiteral("Phiếu chi"));
    dongMoi(w);
    typed(5, QStringLiteral("661"));
    typed(6, QStringLiteral("1112"));
    typed(12, QStringLiteral("Mua sách"));
    typed(13, kDollar);
    typed(18, QStringLiteral("50"));
    typed(17, QStringLiteral("23.000"));
    typed(15, QStringLiteral("31"));
    typed(16, QStringLiteral("00"));
    control<forms::DataGrid>(w, "DBGridchitietct")->setRow(0);
    ASSERT_EQ(cell(w, 14), QStringLiteral("1.150.000"));
    save(w, "dollar payment");
    closeVouchers();

    // The year's settlement of the own unit: the expenditure of 1.350.000.
    QAction* reports = main->toolItem(QStringLiteral("nscd"));
    ASSERT_NE(reports, nullptr);
    reports->trigger();
    frmNSCD* b = frmNSCD::instance();
    ASSERT_NE(b, nullptr);
    QApplication::setActiveWindow(main);
    BudgetWindowProbe::controls(b).Txtloaibaocao->setText(QStringLiteral("B07-Báo cáo quyết toán thu, chi tài chính công đoàn"));
    click(BudgetWindowProbe::controls(b).cmdAdd);
    ASSERT_EQ(modeWord(b->windowMode()), QStringLiteral("nap"));
    {
        QComboBox* period = BudgetWindowProbe::controls(b).Combotenkybaocao;
        const int i = period->findText(QStringLiteral("Cả năm"));
        ASSERT_GE(i, 0);
        period->showPopup();
        period->view()->setCurrentIndex(period->view()->model()->index(i, 0));
        QTest::keyClick(period->view(), Qt::Key_Return);
    }
    go(BudgetWindowProbe::controls(b).Mtxttendonvi, QStringLiteral("da"));
    BudgetWindowProbe::controls(b).TxttencaptrenTT->setFocus(); // leaving the box takes the unit
    ASSERT_EQ(BudgetWindowProbe::controls(b).Mtxttendonvi->text(), kSchool);
    forms::DataGrid* g = BudgetWindowProbe::state(b).mLuoiHienHanh;
    ASSERT_TRUE(BudgetWindowProbe::state(b).mDuLieuHienHanh->findFirst([](const db::RowRef& r) {
        return r.text(QStringLiteral("masomuc")) == QLatin1String("31") &&
               r.text(QStringLiteral("masotieumuc")) == QLatin1String("00");
    }));
    g->setFocus();
    g->setCol(4);
    // Each key where the focus is: the first opens the cell's editor.
    for (QChar ch : QStringLiteral("1350000"))
        QTest::keyClick(QApplication::focusWidget(), char(ch.unicode()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Up);
    rec.texts.clear();
    rec.answers = {QStringLiteral("no"), QStringLiteral("no")};
    click(BudgetWindowProbe::controls(b).cmdUpdate);
    ASSERT_EQ(modeWord(b->windowMode()), QStringLiteral("xem")) << rec.texts.join(u'\n').toStdString();
    EXPECT_EQ(rec.last(), QStringLiteral("Phần mềm đã tự động lập chứng từ kết chuyển số chi và nộp cấp trên cho báo cáo này."));
    // Every account the closing voucher posts is one the chart lets be posted.
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT a FROM (SELECT l.matkno AS a FROM finance.chitietct l JOIN"
                                  " finance.chungtu c ON c.id = l.idct WHERE c.loaict = 'Chứng từ kết chuyển' UNION"
                                  " SELECT l.matkco FROM finance.chitietct l JOIN finance.chungtu c ON c.id = l.idct"
                                  " WHERE c.loaict = 'Chứng từ kết chuyển') WHERE a NOT IN (SELECT mataikhoan FROM"
                                  " reference.taikhoan WHERE lachitiet = 'CT')")),
              QStringList());
    click(BudgetWindowProbe::controls(b).cmdclose);
    flush();

    // The stock, then the balances, carried from the menu.
    rec.texts.clear();
    rec.answers = {QStringLiteral("yes"), QStringLiteral("yes"), QStringLiteral("yes")};
    main->tbMenu_ButtonClick(QStringLiteral("mnuchuyenvattu"));
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Đã chuyển xong số dư vật tư hàng hoá tồn cuối năm 2015 sang năm sau!")});
    rec.texts.clear();
    main->tbMenu_ButtonClick(QStringLiteral("mnuchuyensodu"));
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Đã chuyển xong số dư năm 2015 sang năm sau!")});

    // One item: 6 reams worth 300.000.
    EXPECT_EQ(nextRows(QStringLiteral("SELECT quote(tenkho), tenvtts, masovtts, donvitinh, matk, strdongia, strsoluongton,"
                                      " strsotienvndton FROM n.vattuHHdaunam")),
              QStringList{QStringLiteral("''|Giấy A4|GA4|Ram|152|50.000|6|300.000")});
    // Cash in dong and in dollars, the stock account, the fund as one
    // balance (68.500.000 received less the 1.350.000 closed), and nothing
    // of 661.
    EXPECT_EQ(nextRows(QStringLiteral("SELECT matk, loaitien, ifnull(strsodudaunamvndno,''), ifnull(strsodudaunamvndco,''),"
                                      " ifnull(strsodudaunamngoaiteno,''), ifnull(strsodudaunamngoaiteco,'')"
                                      " FROM n.sodudaunam ORDER BY matk, loaitien")),
              (QStringList{QStringLiteral("1111|Đồng Việt Nam|68.000.000|||"),
                           QStringLiteral("1112|Đô la Mỹ|1.150.000||50|"),
                           QStringLiteral("152|Đồng Việt Nam|300.000|||"),
                           QStringLiteral("461|Đồng Việt Nam||67.150.000||")}));
}

} // namespace
