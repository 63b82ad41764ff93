// A public-service unit's year typed through the windows on a fresh install's
// starter chart, then carried into the next year from the menu: the funds
// from above, its own service income on 511, salaries and activities, an
// asset bought on item 34 and what it sends up; its union-finance settlement
// and its service report filled from the accounts for the year, each checked
// against hand sums, the first saved with its closing voucher. The next year
// opens with the fund less what was spent and sent up, and no row of the
// accounts that voucher closed.
#include "vouchers/voucher_fixture.h"

#include "budget/frmNSCD.h"
#include "support/budgetprobe_ui.h"
#include "startup/referencelists.h"
#include "yearend/carryforward.h"
#include "yearend/yearend_ui.h"

#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include "support/reportkinds.h"
#include "support/voucherprobe_ui.h"

using namespace reportkinds;

using namespace vouchertest;

namespace {

const QString kDonVi = QStringLiteral("Nhà văn hoá Lao động huyện Đông Anh");

class ServiceYear : public Fixture {
protected:
    ServiceYear() : Fixture(true) {}
    void SetUp() override
    {
        Fixture::SetUp();
        if (HasFatalFailure())
            return;
        useStarterReference();
        if (HasFatalFailure())
            return;
        clearVouchers({"finance.baocaoNSCD", "finance.chitieuNSCD", "finance.sodudaunam"});
        // The unit's kind as its information window stores it; the flags an
        // older file kept say nothing of it.
        exec(QStringLiteral("UPDATE reference.thongtinchung SET Tendonvi = ?, Loaidonvi = ?, TencaptrenTT = ?,"
                            " LadonviSNCT = 0, Ladonvichung = 0"),
             {kDonVi, QStringLiteral("Đơn vị trực thuộc"), QStringLiteral("Liên đoàn lao động huyện Đông Anh")});
        phongBan(kDonVi, QStringLiteral("VH"), QStringLiteral("vh"));
        G().gNguonKPMacDinh.clear();
        DocThongTinChung();
        ASSERT_TRUE(NapDanhMucThamKhao());
        G().gNgayKhoaSo = QStringLiteral(" ");
        G().gQuyenHan = QStringLiteral("Ks-Ts-Ns");
        G().gCoDungTaiKhoan = true;
        next = carryforward::nextYearFile(G().gDuongDanTCCD, QStringLiteral("2015"));
        QFile::remove(next);
        ASSERT_TRUE(QFile::copy(testsupport::templateDir() + QStringLiteral("/TCCDgoc.MDB"), next));
        QFile::setPermissions(next, QFile::ReadOwner | QFile::WriteOwner);
        frmNSCD::registerOpeners();
        yearend::registerMenuCommands();
        BudgetWindowProbe::forgetRun();
    }
    void TearDown() override
    {
        if (frmNSCD* f = frmNSCD::instance()) {
            BudgetWindowProbe::setWindowMode(f, WindowMode::View);
            delete f;
        }
        Fixture::TearDown();
    }

    static void alt(Qt::Key k) { QTest::keyClick(here(), k, Qt::AltModifier); }
    static void kind(frmnap* w, const QString& abbreviation, const QString& name)
    {
        go(control<QLineEdit>(w, "TxtloaiCT"), abbreviation);
        QTest::keyClick(control<QLineEdit>(w, "TxtloaiCT"), Qt::Key_Return);
        ASSERT_EQ(control<QLineEdit>(w, "TxtloaiCT")->text(), name);
    }
    // A voucher of one line typed and saved with Alt+G, the questions
    // answered "no".
    void voucher(frmnap* w, const char* kindAbbreviation, const QString& kindName, const char* debit,
                 const char* credit, const char* text, const char* amount, const char* item, const char* sub)
    {
        SCOPED_TRACE(text);
        click(control<QPushButton>(w, "cmdAdd"));
        ASSERT_EQ(w->modeText(), QStringLiteral("nap"));
        kind(w, QLatin1String(kindAbbreviation), kindName);
        dongMoi(w);
        const auto typed = [&](int col, const QString& t) {
            control<forms::DataGrid>(w, "DBGridchitietct")->setRow(0);
            o(w, col, t);
        };
        typed(5, QLatin1String(debit));
        typed(6, QLatin1String(credit));
        typed(12, QString::fromUtf8(text));
        typed(14, QLatin1String(amount));
        typed(15, QLatin1String(item));
        typed(16, QLatin1String(sub));
        control<forms::DataGrid>(w, "DBGridchitietct")->setRow(0);
        ASSERT_EQ(cell(w, 14), QLatin1String(amount));
        rec.texts.clear();
        rec.answers = {QStringLiteral("no"), QStringLiteral("no"), QStringLiteral("no")};
        alt(Qt::Key_G);
        EXPECT_EQ(w->modeText(), QStringLiteral("xem")) << rec.texts.join(u'\n').toStdString();
    }
    // A new report of the own unit for the year, filled from the accounts
    // with Alt+D.
    void filled(frmNSCD* b, const QString& title)
    {
        SCOPED_TRACE(title.left(4).toStdString());
        QApplication::setActiveWindow(main); // focus moves only in the active window
        BudgetWindowProbe::controls(b).Txtloaibaocao->setText(title);
        click(BudgetWindowProbe::controls(b).cmdAdd);
        ASSERT_EQ(modeWord(b->windowMode()), QStringLiteral("nap"));
        QComboBox* period = BudgetWindowProbe::controls(b).Combotenkybaocao;
        const int i = period->findText(QStringLiteral("Cả năm"));
        ASSERT_GE(i, 0);
        period->showPopup();
        period->view()->setCurrentIndex(period->view()->model()->index(i, 0));
        QTest::keyClick(period->view(), Qt::Key_Return);
        go(BudgetWindowProbe::controls(b).Mtxttendonvi, QStringLiteral("vh"));
        BudgetWindowProbe::controls(b).TxttencaptrenTT->setFocus(); // leaving the box takes the unit
        ASSERT_EQ(BudgetWindowProbe::controls(b).Mtxttendonvi->text(), kDonVi);
        rec.texts.clear();
        BudgetWindowProbe::controls(b).Cmdcapnhatdulieu->setFocus();
        QTest::keyClick(BudgetWindowProbe::controls(b).Cmdcapnhatdulieu, Qt::Key_D, Qt::AltModifier);
        QApplication::processEvents();
        EXPECT_TRUE(rec.texts.isEmpty()) << rec.texts.join(u'\n').toStdString();
    }
    // The shown settlement figures of lines "item-sub" of the report on show.
    QStringList figures(std::initializer_list<const char*> codes)
    {
        QStringList out;
        for (const char* c : codes) {
            const QString code = QString::fromLatin1(c);
            out << text(QStringLiteral("SELECT StrSoquyettoan FROM %1 WHERE masomuc = ? AND masotieumuc = ? ORDER BY stt LIMIT 1")
                            .arg(G().gDbHTLocal.qualify(QStringLiteral("chitieuNSCDtemp"))),
                        {code.section(u'-', 0, 0), code.section(u'-', 1)});
        }
        return out;
    }
    QStringList nextRows(const QString& sql) { return testsupport::rowsOfFileApart(next, sql); }

    QString next;
};

TEST_F(ServiceYear, SettlementsFromTheAccountsAndTheNextYearsOpenings)
{
    // The unit is offered the lines its forms count, its own income among them.
    ASSERT_TRUE(G().gLaDonViSNCT);
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    const QString thu = QStringLiteral("Phiếu thu"), chi = QStringLiteral("Phiếu chi");
    voucher(w, "pt", thu, "1111", "461", "Kinh phí cấp trên cấp", "300.000.000", "25", "00");
    voucher(w, "pt", thu, "1111", "511", "Thu phí dịch vụ văn hoá", "12.000.000", "51", "00");
    voucher(w, "pc", chi, "661", "1111", "Chi lương", "50.000.000", "27", "00");
    voucher(w, "pc", chi, "661", "1111", "Chi hội diễn", "30.000.000", "31", "00");
    voucher(w, "pc", chi, "661", "466", "Mua máy chiếu", "36.000.000", "34", "02");
    voucher(w, "pc", chi, "353", "1111", "Nộp kinh phí cấp trên", "10.000.000", "37", "00");
    click(control<QPushButton>(w, "cmdclose"));
    flush();
    ASSERT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chungtu")), 6);

    QAction* reports = main->toolItem(QStringLiteral("nscd"));
    ASSERT_NE(reports, nullptr);
    reports->trigger();
    frmNSCD* b = frmNSCD::instance();
    ASSERT_NE(b, nullptr);
    QApplication::setActiveWindow(main);

    // Union finance: the funds from above in, salaries, activities, the
    // asset and what was sent up out; the difference carried.
    filled(b, kB08b);
    EXPECT_EQ(figures({"I-B", "25-00", "II-B", "27-00", "31-00", "34-00", "34-01", "34-02", "37-00", "48-00"}),
              (QStringList{"300.000.000", "300.000.000", "126.000.000", "50.000.000", "30.000.000", "36.000.000", "",
                           "36.000.000", "10.000.000", "174.000.000"}));
    rec.texts.clear();
    rec.answers = {QStringLiteral("no"), QStringLiteral("no")};
    click(BudgetWindowProbe::controls(b).cmdUpdate);
    ASSERT_EQ(modeWord(b->windowMode()), QStringLiteral("xem")) << rec.texts.join(u'\n').toStdString();
    EXPECT_EQ(rec.last(), QStringLiteral("Phần mềm đã tự động lập chứng từ kết chuyển số chi và nộp cấp trên cho báo cáo này."));
    // The spending less what was sent up closes 661; what was sent up, 353.
    EXPECT_EQ(rows(QStringLiteral("SELECT c.noidunggiaodich, l.matkno || '/' || l.matkco, l.Strsotienvnd FROM"
                                  " finance.chitietct l JOIN finance.chungtu c ON c.id = l.idct WHERE c.loaict ="
                                  " 'Chứng từ kết chuyển' ORDER BY l.matkco DESC")),
              (QStringList{QStringLiteral("(k/cB08-CN) Kết chuyển chi và nộp cấp trên của đơn vị năm 2015|461/661|116.000.000"),
                           QStringLiteral("(k/cB08-CN) Kết chuyển chi và nộp cấp trên của đơn vị năm 2015|461/353|10.000.000")}));

    // The service report: the period's receipts are the funds from above and
    // the unit's own income; its spending is that of the union finance.
    filled(b, kB09);
    EXPECT_EQ(figures({"01-01", "01-02", "01-00", "02-00", "03-00"}),
              (QStringList{"", "312.000.000", "312.000.000", "126.000.000", "186.000.000"}));
    rec.texts.clear();
    rec.answers = {QStringLiteral("no"), QStringLiteral("no")};
    click(BudgetWindowProbe::controls(b).cmdUpdate);
    ASSERT_EQ(modeWord(b->windowMode()), QStringLiteral("xem")) << rec.texts.join(u'\n').toStdString();
    click(BudgetWindowProbe::controls(b).cmdclose);
    flush();

    rec.texts.clear();
    rec.answers = {QStringLiteral("yes"), QStringLiteral("yes"), QStringLiteral("yes")};
    main->tbMenu_ButtonClick(QStringLiteral("mnuchuyensodu"));
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Đã chuyển xong số dư năm 2015 sang năm sau!")});
    // Cash: 300 + 12 - 50 - 30 - 10 millions; the fund: 300 less the 116
    // spent and the 10 sent up; the asset's source; nothing of 661 or 353.
    EXPECT_EQ(nextRows(QStringLiteral("SELECT matk, ifnull(strsodudaunamvndno,''), ifnull(strsodudaunamvndco,'')"
                                      " FROM n.sodudaunam WHERE substr(matk, 1, 3) IN ('111', '353', '461', '466', '661')"
                                      " ORDER BY matk")),
              (QStringList{QStringLiteral("1111|222.000.000|"), QStringLiteral("461||174.000.000"),
                           QStringLiteral("466||36.000.000")}));
}

} // namespace
