// A fresh install's first vouchers, typed with real keys: the starter set of
// the reference template (accounts, budget items, funding sources) lets the
// first receipt be saved in either entry style without any setup, and the
// grassroots book of the month shows it. Also the quick frame's own keys and
// its save: grouped amounts, F4 over a code group, no question it cannot
// answer, a style without a kind frame.
#include "vouchers/voucher_fixture.h"
#include "support/runcontexts.h"
#include "books/bookbuilder.h"
#include "lookup/frmthamkhao.h"
#include "startup/databases.h"
#include "support/modal_ui.h"

#include <QtWidgets/QTableView>
#include "support/voucherprobe_ui.h"

using namespace vouchertest;

namespace {

class FirstStart : public Fixture {
protected:
    FirstStart() : Fixture(true) {}
    void SetUp() override
    {
        Fixture::SetUp();
        if (HasFatalFailure())
            return;
        // The reference file as the template makes it, starter rows and all.
        useStarterReference();
        if (HasFatalFailure())
            return;
        // Nothing but the templates: the fixture's own vouchers and names go,
        // and the unit's settings are read as at start.
        clearVouchers({"reference.phongban", "reference.doituong"});
        exec(QStringLiteral("DELETE FROM reference.loaict WHERE cothesua <> 'K'"));
        G().gNguonKPMacDinh.clear();
        DocThongTinChung();
        G().gNgayKhoaSo = QStringLiteral(" ");
    }
    static void alt(Qt::Key k) { QTest::keyClick(here(), k, Qt::AltModifier); }
    // A new receipt in the full style, its one line typed in the order Enter
    // walks: 1111 / 461, the amount, "Thu", item 23/00.
    frmnap* fullStyleReceipt(const QString& amount)
    {
        G().gCoDungTaiKhoan = true;
        frmnap* w = moi();
        if (!w)
            return nullptr;
        // No voucher yet: the kind is typed by its abbreviation.
        go(control<QLineEdit>(w, "TxtloaiCT"), QStringLiteral("pt"));
        QTest::keyClick(control<QLineEdit>(w, "TxtloaiCT"), Qt::Key_Return);
        EXPECT_EQ(control<QLineEdit>(w, "TxtloaiCT")->text(), QStringLiteral("Phiếu thu"));
        dongMoi(w);
        o(w, 5, QStringLiteral("1111"));
        o(w, 6, QStringLiteral("461"));
        o(w, 14, amount);
        o(w, 12, QStringLiteral("Thu"));
        o(w, 15, QStringLiteral("23"));
        o(w, 16, QStringLiteral("00"));
        return w;
    }
    QuickEntryFrame& currentFrame(frmnap* w) { return VoucherWindowProbe::currentFrame(w); }
    // Answers the next lookup with Enter on its first row; `offered` gets
    // the number of rows it showed.
    static void pickFirst(int* offered)
    {
        testsupport::whenModal<frmthamkhao>([offered](frmthamkhao* l) {
            QTableView* t = l->luoi(l->shownGrid());
            ASSERT_NE(t, nullptr);
            *offered = t->model()->rowCount();
            t->setFocus();
            t->setCurrentIndex(t->model()->index(0, 0));
            QTest::keyClick(t, Qt::Key_Return);
        });
    }
    // The rows the grassroots book of receipts and payments prints for June.
    QStringList grassrootsBookOfJune()
    {
        struct Printer : books::BookPrinter {
            QStringList rows;
            void print(const books::PrintJob& job) override { rows << testsupport::joinedRows(job.rows); }
        } printer;
        books::BookRequest r;
        r.bookName = QStringLiteral("Sổ thu chi tài chính công đoàn cơ sở");
        r.startKey = QStringLiteral("20150601");
        r.endKey = QStringLiteral("20150630");
        r.periodTitle = QStringLiteral("Tháng 6 - 2015");
        r.accountHeads = books::accountHeadsInUse(testsupport::sharedBookContext());
        const books::BuildResult b = books::LapVaInSo(testsupport::sharedBookContext(), 15, r, printer);
        EXPECT_EQ(b, books::BuildResult::Printed) << rec.last().toStdString();
        return printer.rows;
    }
};

TEST_F(FirstStart, TheTemplateHoldsWhatTheBuiltInKindsName)
{
    // Every account a built-in kind posts to is a leaf of the chart.
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT a FROM (SELECT tkno AS a FROM finance.nghiepvu UNION "
                                  "SELECT tkco FROM finance.nghiepvu) WHERE a NOT IN "
                                  "(SELECT mataikhoan FROM reference.taikhoan WHERE lachitiet = 'CT')")),
              QStringList());
    // Leaf marks agree with the codes: a group has a longer code under it.
    EXPECT_EQ(rows(QStringLiteral("SELECT mataikhoan FROM reference.taikhoan t WHERE (lachitiet = 'CT') = EXISTS "
                                  "(SELECT 1 FROM reference.taikhoan u WHERE u.mataikhoan LIKE t.mataikhoan || '_%')")),
              QStringList());
    // The receipt and expense item ranges the frames accept, the opening
    // balance's item 26, the funding sources the writers and checks name.
    for (const char* item : {"22", "23", "24", "26", "27", "29", "31", "34", "40", "45"})
        EXPECT_GT(number(QStringLiteral("SELECT count(*) FROM reference.MLNSCD WHERE muc = ? AND ketoan > 0"),
                         {QLatin1String(item)}),
                  0)
            << item;
    EXPECT_EQ(rows(QStringLiteral("SELECT nguonkp FROM reference.nguonkp ORDER BY matt")),
              (QStringList{QStringLiteral("Kinh phí CĐ"), QStringLiteral("Kinh phí Nhà nước")}));
    EXPECT_GT(number(QStringLiteral("SELECT count(*) FROM reference.loaidoituong")), 0);
    // The unit edits them as its own rows.
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM reference.taikhoan WHERE cothesua = 'K'")), 0);
}

// The default (quick-entry) style: the first receipt saves with no question
// and no message, and the month's grassroots book shows it.
TEST_F(FirstStart, TheFirstReceiptInTheSimpleStyleSavesAndIsInTheBook)
{
    ASSERT_FALSE(G().gCoDungTaiKhoan);
    EXPECT_EQ(G().gNguonKPMacDinh, QStringLiteral("Kinh phí CĐ"));
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    click(control<QPushButton>(w, "cmdAdd"));
    ASSERT_EQ(w->modeText(), QStringLiteral("nap"));
    ASSERT_EQ(VoucherWindowProbe::transactionKind(w), QStringLiteral("TKPTM"));
    QuickEntryFrame& k = currentFrame(w);
    go(k.Mtxtnguoigiaodich(), QStringLiteral("Nguyễn Văn An"));
    go(k.Mtxtnoidunggiaodich(), QStringLiteral("Thu đoàn phí tháng 6"));
    go(k.MtxtStrsotienvnd(), QStringLiteral("1000000"));
    EXPECT_EQ(k.MtxtStrsotienvnd()->text(), QStringLiteral("1.000.000")); // grouped while typed
    int offered = 0;
    pickFirst(&offered);
    k.MtxtmucNSCD()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(k.MtxtmucNSCD(), Qt::Key_F5);
    EXPECT_GT(offered, 0);
    EXPECT_FALSE(k.MtxtmucNSCD()->text().isEmpty());
    rec.texts.clear();
    alt(Qt::Key_G);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.texts.join(u'\n').toStdString();
    EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
    EXPECT_EQ(rows(QStringLiteral("SELECT matkno, matkco, StrSotienVND, CAST(sotienvnd AS INTEGER), tennguonkinhphino, "
                                  "tennguonkinhphico, loaitien FROM finance.chitietct")),
              QStringList{QStringLiteral("1111|461|1.000.000|1000000000|Kinh phí CĐ|Kinh phí CĐ|Đồng Việt Nam")});
    EXPECT_EQ(text(QStringLiteral("SELECT Strtsovnd FROM finance.chungtu")), QStringLiteral("1.000.000"));

    // The book of June carries the receipt on the cash and union fund rows.
    const QString book = grassrootsBookOfJune().join(u'\n');
    EXPECT_TRUE(book.contains(QStringLiteral("|1111|")) && book.contains(QStringLiteral("|461|")) &&
                book.contains(QStringLiteral("1e+06")))
        << book.toStdString();
}

// The full style on a fresh install: the lines take the unit's funding
// source as the quick-entry lines do.
TEST_F(FirstStart, TheFirstReceiptInTheFullStyleTakesTheDefaultFund)
{
    frmnap* w = fullStyleReceipt(QStringLiteral("500.000"));
    ASSERT_NE(w, nullptr);
    rec.texts.clear();
    rec.answers = {QStringLiteral("no"), QStringLiteral("no")};
    alt(Qt::Key_G);
    EXPECT_EQ(w->modeText(), QStringLiteral("xem")) << rec.texts.join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT tennguonkinhphino, tennguonkinhphico FROM finance.chitietct")),
              QStringList{QStringLiteral("Kinh phí CĐ|Kinh phí CĐ")});
}

// A kind the frame cannot mark as a reduction (461 on the debit side) saves
// without the reminder to tick the mark, and an account missing from the
// chart is told once.
TEST_F(FirstStart, QuickSaveAsksNothingTheFrameCannotAnswer)
{
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    click(control<QPushButton>(w, "cmdAdd"));
    // A unit to hand the accumulated funds to.
    phongBan(QStringLiteral("Công đoàn Trường A"), QStringLiteral("A"));
    ASSERT_TRUE(NapDanhMucThamKhao());
    exec(QStringLiteral("DELETE FROM reference.taikhoan WHERE mataikhoan = '354'"));
    ASSERT_TRUE(NapDanhMucThamKhao());
    control<forms::DataGrid>(w, "DBGridnghiepvu")->setFocus(Qt::OtherFocusReason);
    for (int n = 0; n < 40 && VoucherWindowProbe::transactionKind(w) != QLatin1String("BGTL"); ++n)
        QTest::keyClick(control<forms::DataGrid>(w, "DBGridnghiepvu"), Qt::Key_Down);
    ASSERT_EQ(VoucherWindowProbe::transactionKind(w), QStringLiteral("BGTL"));
    QuickEntryFrame& k = currentFrame(w);
    if (k.Mtxtnguoigiaodich() && k.Mtxtnguoigiaodich()->isVisibleTo(&k))
        go(k.Mtxtnguoigiaodich(), QStringLiteral("Ban chấp hành"));
    if (k.Mtxtnoidunggiaodich() && k.Mtxtnoidunggiaodich()->isVisibleTo(&k))
        go(k.Mtxtnoidunggiaodich(), QStringLiteral("Bàn giao tích luỹ"));
    go(k.MtxtStrsotienvnd(), QStringLiteral("200000"));
    if (k.Mtxttendoituongnoco() && k.Mtxttendoituongnoco()->isVisibleTo(&k))
        k.Mtxttendoituongnoco()->setText(QStringLiteral("Công đoàn Trường A"));
    rec.texts.clear();
    alt(Qt::Key_G);
    const QString all = rec.texts.join(u'\n');
    EXPECT_FALSE(all.contains(QStringLiteral("Nhớ đánh dấu ô ghi giảm TCCĐ"))) << all.toStdString();
    EXPECT_LE(all.count(QStringLiteral("Không có tài khoản 354")), 1) << all.toStdString();
    EXPECT_EQ(w->modeText(), QStringLiteral("xem")) << all.toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT matkno, matkco, StrSotienVND FROM finance.chitietct")),
              QStringList{QStringLiteral("461|354|200.000")});
}

// F4 in a frame's code box empties its whole group.
TEST_F(FirstStart, F4EmptiesTheFramesCodeGroupTogether)
{
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    click(control<QPushButton>(w, "cmdAdd"));
    control<forms::DataGrid>(w, "DBGridnghiepvu")->setFocus(Qt::OtherFocusReason);
    for (int n = 0; n < 40 && VoucherWindowProbe::transactionKind(w) != QLatin1String("TKPTG"); ++n)
        QTest::keyClick(control<forms::DataGrid>(w, "DBGridnghiepvu"), Qt::Key_Down);
    ASSERT_EQ(VoucherWindowProbe::transactionKind(w), QStringLiteral("TKPTG"));
    QuickEntryFrame& k = currentFrame(w);
    ASSERT_NE(k.MtxtmucNSCD(), nullptr);
    ASSERT_NE(k.MtxtSHtaikhoannganhangnoco(), nullptr);
    const QList<QList<QLineEdit*>> groups{{k.MtxtmucNSCD(), k.MtxttieumucNSCD(), k.MtxtchitieuNSCD()},
                                          {k.MtxtSHtaikhoannganhangnoco(), k.Mtxttennganhangnoco()}};
    for (const QList<QLineEdit*>& group : groups)
        for (QLineEdit* focused : group) {
            for (QLineEdit* b : group)
                b->setText(QStringLiteral("x") + b->objectName());
            focused->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(focused, Qt::Key_F4);
            for (QLineEdit* b : group)
                EXPECT_EQ(b->text(), QString()) << focused->objectName().toStdString() << " / "
                                                << b->objectName().toStdString();
        }
}

// In the quick style with no kind frame on show the voucher is saved the
// full style's way, from its lines.
TEST_F(FirstStart, WithoutAKindFrameTheLinesAreSaved)
{
    frmnap* w = fullStyleReceipt(QStringLiteral("300.000"));
    ASSERT_NE(w, nullptr);
    G().gCoDungTaiKhoan = false;
    for (int i = 0; i < 9; ++i)
        control<QuickEntryFrame>(w, QStringLiteral("ff(%1)").arg(i))->hide();
    rec.texts.clear();
    rec.answers = {QStringLiteral("no"), QStringLiteral("no")};
    alt(Qt::Key_G);
    EXPECT_FALSE(rec.texts.join(u'\n').contains(QStringLiteral("- Cần nhập ô số tiền.")));
    EXPECT_EQ(w->modeText(), QStringLiteral("xem")) << rec.texts.join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT matkno, matkco, StrSotienVND FROM finance.chitietct")),
              QStringList{QStringLiteral("1111|461|300.000")});
}

} // namespace
