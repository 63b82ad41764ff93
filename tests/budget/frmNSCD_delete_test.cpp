// Deleting in the report window: a report with its own closing vouchers
// (tagged by kind and period, and the older untagged ones), the lock date
// keeping them, the reports whose vouchers are never touched, the last
// report of the book, and the row of a landscape book being entered.
#include "budget/budgetentry_fixture.h"
#include "support/runcontexts.h"

#include "budget/budgetdelete.h"
#include "core/writecontext.h"
#include "support/budgetprobe_ui.h"

using namespace budgettest;

namespace {

// Deletes reports through the window's button and, in two tests, calls the budget functions
// directly. The set-up stores the own unit's half-year settlement and six vouchers, then opens the
// window; a test deletes through xoa, which selects a report and answers the question, and reads
// through conLai which vouchers are left. The texts shown and the answers to give pass through the
// fixture's rec, so an answer must be set before the click. The landscape test instead removes a
// row from a report being edited and compares the working rows with the stored ones.
const QString kKetChuyen = QStringLiteral("Chứng từ kết chuyển");

class ReportDelete : public EntryFixture {
protected:
    void SetUp() override
    {
        EntryFixture::SetUp();
        if (HasFatalFailure())
            return;
        idMinh = baoCao(kB07, QStringLiteral("6 tháng cuối năm"), kMinh, QString(), 0, {"05", "22"});
        // The own unit's closing vouchers, and look-alikes of other kinds.
        chungTu(QStringLiteral("(k/cB07-6T2) Kết chuyển chi của đơn vị 6 tháng cuối năm 2015"), kKetChuyen);
        // Each look-alike misses one condition: the period code is CN or 6T1, the voucher's kind
        // is Phiếu chi, or the report's code is B08. The one without a tag is no look-alike: it
        // names the period in words and belongs to the settlement as the first voucher does, so
        // two of the six go with it.
        chungTu(QStringLiteral("(k/cB07-CN) Kết chuyển chi của đơn vị năm 2015"), kKetChuyen);
        chungTu(QStringLiteral("(k/cB07-6T1) Kết chuyển chi của đơn vị 6 tháng đầu năm 2015"), kKetChuyen);
        chungTu(QStringLiteral("Kết chuyển chi của đơn vị 6 tháng cuối năm"), kKetChuyen);
        chungTu(QStringLiteral("(k/cB07-6T2) Chi hội nghị"), QStringLiteral("Phiếu chi"));
        chungTu(QStringLiteral("(k/cB08-6T2) Kết chuyển chi"), kKetChuyen);
        ASSERT_TRUE(mo());
    }
    // A voucher of 31/12/2015 with one posting line and one summary row.
    qint64 chungTu(const QString& text, const QString& kind)
    {
        const qint64 id = insert(db::schema::Finance, QStringLiteral("chungtu"),
                                 {{"noidunggiaodich", text}, {"loaict", kind}, {"ngayct", "31/12/2015"},
                                  {"ngayctchuan", "20151231"}, {"ngaynhap", "31/12/2015"}, {"ngaynhapchuan", "20151231"},
                                  {"sohieuct", QStringLiteral("KC %1").arg(++soCt)}});
        insert(db::schema::Finance, QStringLiteral("chitietct"), {{"idct", id}, {"matkno", "461"}, {"matkco", "661"}});
        insert(db::schema::Finance, QStringLiteral("tonghopchitietct"), {{"IDCT", id}, {"matkno", "461"}});
        return id;
    }
    // The vouchers left, by their text, and whether their lines went with them.
    QStringList conLai()
    {
        EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chitietct WHERE idct NOT IN (SELECT ID FROM "
                                        "finance.chungtu)")),
                  0);
        EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.tonghopchitietct WHERE IDCT NOT IN (SELECT ID "
                                        "FROM finance.chungtu)")),
                  0);
        // The texts come by ID, in the order the vouchers were made. Skipping empty parts gives an
        // empty list when no voucher is left, not a list of one empty text.
        return text(QStringLiteral("SELECT group_concat(noidunggiaodich, '|') FROM (SELECT noidunggiaodich FROM "
                                   "finance.chungtu ORDER BY ID)"))
            .split(u'|', Qt::SkipEmptyParts);
    }
    void xoa(qint64 id, const QString& answer = QStringLiteral("yes"))
    {
        BudgetWindowProbe::controls(w).Data1.findFirst(QStringLiteral("id"), id);
        // The window's handler is called after the move so that the report found is the one on
        // show when the button is clicked.
        BudgetWindowProbe::Data1_Reposition(w);
        rec.answers = {answer};
        click(BudgetWindowProbe::controls(w).cmdDelete);
    }
    qint64 idMinh = 0;
    int soCt = 0;
};

TEST_F(ReportDelete, OwnHalfYearSettlementTakesItsClosingVouchersAlong)
{
    const qlonglong stamp0 = stamp(db::schema::Finance, QStringLiteral("khoa"));
    xoa(idMinh, QStringLiteral("no"));
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.baocaoNSCD WHERE id = ?"), {idMinh}), 1);
    EXPECT_EQ(conLai().size(), 6);

    rec.texts.clear();
    xoa(idMinh);
    // One question covers the report and its vouchers; the list was emptied above so that the
    // refused attempt does not count.
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Có thực sự muốn xoá báo cáo này không ?")});
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.baocaoNSCD WHERE id = ?"), {idMinh}), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chitieuNSCD WHERE IDdonvi = ?"), {idMinh}), 0);
    EXPECT_EQ(conLai(), (QStringList{QStringLiteral("(k/cB07-CN) Kết chuyển chi của đơn vị năm 2015"),
                                     QStringLiteral("(k/cB07-6T1) Kết chuyển chi của đơn vị 6 tháng đầu năm 2015"),
                                     QStringLiteral("(k/cB07-6T2) Chi hội nghị"),
                                     QStringLiteral("(k/cB08-6T2) Kết chuyển chi")}));
    EXPECT_GT(stamp(db::schema::Finance, QStringLiteral("khoa")), stamp0);
    EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("xem"));
    EXPECT_GT(BudgetWindowProbe::currentId(w), 0);
    EXPECT_EQ(QApplication::focusWidget(), BudgetWindowProbe::controls(w).Mtxttendonvi);
}

TEST_F(ReportDelete, LockedVouchersStayWhileTheReportGoes)
{
    // The lock date equals the vouchers' date, so the locked span includes its last day. The lock
    // holds back the vouchers alone: the report is still deleted and the message says why they
    // stay.
    G().gNgayKhoaSo = QStringLiteral("31/12/2015");
    testsupport::refreshKeptFromShared(); // as the command that changes the run
    xoa(idMinh);
    EXPECT_EQ(rec.last(), QStringLiteral("Sổ kế toán đã khoá, không xoá các chứng từ kết chuyển của báo cáo này!"));
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.baocaoNSCD WHERE id = ?"), {idMinh}), 0);
    EXPECT_EQ(conLai().size(), 6);
    // The lock date is shared state, so it is cleared here; the checks above are EXPECTs, so this
    // line runs even when one fails.
    G().gNgayKhoaSo.clear();
}

TEST_F(ReportDelete, OnlyTheOwnYearAndHalfYearSettlementsHaveClosingVouchers)
{
    struct Case {
        const char* why;
        QString book, title, period, unit, year;
        int found;
    };
    const QString tong = budget::kSummaryBook, nhap = budget::kEnteredBook;
    // The vouchers stay the same and only the question changes. B07 for the second half finds the
    // one tagged k/cB07-6T2 and the untagged one, 2; with year 2011 only the tagged one counts, 1;
    // B08 finds its own tagged one and the same untagged one, again 2. A * in the period is not
    // taken as a pattern, hence 0.
    const Case cases[] = {
        {"own, second half", nhap, kB07, QStringLiteral("6 tháng cuối năm"), kMinh, QStringLiteral("2015"), 2},
        {"untagged ones not looked for up to 2011", nhap, kB07, QStringLiteral("6 tháng cuối năm"), kMinh,
         QStringLiteral("2011"), 1},
        {"own name in other case", nhap, kB07, QStringLiteral("6 tháng cuối năm"), kMinh.toUpper(),
         QStringLiteral("2015"), 2},
        {"another unit", nhap, kB07, QStringLiteral("6 tháng cuối năm"), kHoaBinh, QStringLiteral("2015"), 0},
        {"a quarter", nhap, kB07, QStringLiteral("Quý I"), kMinh, QStringLiteral("2015"), 0},
        {"consolidated book", tong, kB08, QStringLiteral("6 tháng cuối năm"), kMinh, QStringLiteral("2015"), 0},
        {"B08 of the half year", nhap, kB08, QStringLiteral("6 tháng cuối năm"), kMinh, QStringLiteral("2015"), 2},
        {"a wildcard in the period", nhap, kB07, QStringLiteral("6 tháng cuối*"), kMinh, QStringLiteral("2015"), 0},
        {"an estimate", nhap, kB14, QStringLiteral("Cả năm"), kMinh, QStringLiteral("2015"), 0},
    };
    for (const Case& c : cases) {
        WriteContext ctx = testsupport::sharedWriteContext();
        ctx.year = c.year;
        budget::ReportToDelete r;
        r.book = budget::bookOf(c.book);
        r.title = c.title;
        r.period = c.period;
        r.unitName = c.unit;
        // The owner stays kMinh in every case, so unitName decides: another case of letters still
        // matches, another unit does not.
        r.ownName = kMinh;
        EXPECT_EQ(budget::closingVouchersOfReport(ctx, r).size(), c.found) << c.why;
    }
}

TEST_F(ReportDelete, DeletingEveryReportEmptiesTheBookAndStopsEditing)
{
    const int n = int(number(QStringLiteral("SELECT count(*) FROM finance.baocaoNSCD")));
    // No report is selected between the clicks, so the count reaches zero only if each deletion
    // leaves another report current.
    for (int i = 0; i < n; ++i) {
        rec.answers = {QStringLiteral("yes")};
        click(BudgetWindowProbe::controls(w).cmdDelete);
    }
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.baocaoNSCD")), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chitieuNSCD")), 0);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Data1.recordCount(), 0);
    EXPECT_FALSE(BudgetWindowProbe::controls(w).cmdsua->isEnabled());
    // Nothing left to delete: no question.
    rec.texts.clear();
    click(BudgetWindowProbe::controls(w).cmdDelete);
    EXPECT_TRUE(rec.texts.isEmpty());
}

TEST_F(ReportDelete, WithoutTheRightNothingIsDeleted)
{
    // This list of rights lacks the one to delete. It is set before the context is taken, and
    // deleteReport is called without the window, so the refusal is shown to come from the function
    // itself and not from a disabled button.
    G().gQuyenHan = QStringLiteral("Ks-Ts-Nx");
    WriteContext ctx = testsupport::sharedWriteContext();
    budget::ReportToDelete r{budget::Book::Entered, idMinh, kB07, QStringLiteral("6 tháng cuối năm"), kMinh, kMinh};
    EXPECT_FALSE(budget::deleteReport(ctx, r).ok);
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.baocaoNSCD WHERE id = ?"), {idMinh}), 1);
    EXPECT_EQ(conLai().size(), 6);
}

TEST_F(ReportDelete, LandscapeRowGoesFromTheEntryOnly)
{
    // A portrait report being entered: nothing is asked.
    moi(kB07);
    click(BudgetWindowProbe::controls(w).cmdDelete);
    EXPECT_TRUE(rec.texts.isEmpty());
    click(BudgetWindowProbe::controls(w).cmdAdd); // "&Huỷ nhập"

    // The consolidated B12- with its three unit rows, edited.
    click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
    BudgetWindowProbe::controls(w).Data1.findFirst(QStringLiteral("id"), idB12);
    BudgetWindowProbe::Data1_Reposition(w);
    click(BudgetWindowProbe::controls(w).cmdsua);
    ASSERT_EQ(modeWord(w->windowMode()), QStringLiteral("sua"));
    ASSERT_EQ(BudgetWindowProbe::state(w).mDuLieuHienHanh->recordCount(), 3);
    g = BudgetWindowProbe::state(w).mLuoiHienHanh;
    // The question quotes the current row, so the first one is picked to make its text known.
    BudgetWindowProbe::state(w).mDuLieuHienHanh->moveFirst();
    rec.answers = {QStringLiteral("no")};
    click(BudgetWindowProbe::controls(w).cmdDelete);
    EXPECT_EQ(rec.last(), QStringLiteral("Có thực sự muốn xoá dòng này không ?\r\n(1-Trường A ; 12 ;  ; ... )"));
    EXPECT_EQ(BudgetWindowProbe::state(w).mDuLieuHienHanh->recordCount(), 3);
    g->setFocus();
    rec.answers = {QStringLiteral("yes")};
    // The shortcut does the same as the button and is sent to the grid, hence the focus above.
    QTest::keyClick(g, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(BudgetWindowProbe::state(w).mDuLieuHienHanh->recordCount(), 2);
    // The row left the working data alone, 3 to 2; the stored report keeps its three rows, as
    // nothing has been saved.
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.tonghopchitietTHSNCT WHERE IDdonvi = ?"), {idB12}), 3);
}

} // namespace
