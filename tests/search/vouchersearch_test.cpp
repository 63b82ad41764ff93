/*
 * Runs the voucher search on the seeded year and checks what it returns, what it stores and what
 * it leaves untouched. A test builds its Criteria, passes them to the search and compares the
 * returned totals and message with the lines read back through the stored query Qrtracuu and with
 * the idcu marks on the vouchers. A successful search replaces the stored query, so state carries
 * over within a test: the refusal and failure tests first run a good search and take its result as
 * their baseline.
 */
#include "search/search_fixture.h"
#include "search/vouchersearch.h"
#include "core/log.h"
#include "core/numbers.h"

#include <QtCore/QFile>

using namespace searchtest;
using vouchersearch::Criteria;

namespace {

class Search : public Fixture {
protected:
    void SetUp() override
    {
        // The base must come first, because fillYear inserts into the databases it opens.
        Fixture::SetUp();
        fillYear();
    }
    vouchersearch::SearchResult run(const Criteria& tc) { return vouchersearch::searchVouchers(ctx(), tc); }
    // Fills only the text boxes named. The check boxes are separate fields, which a test sets on
    // the returned object.
    static Criteria with(std::initializer_list<std::pair<const char*, QString>> boxes)
    {
        Criteria tc;
        for (const auto& [box, text] : boxes)
            tc.set(QLatin1String(box), text);
        return tc;
    }
    // The text of the stored statement, where found() gives the rows it selects.
    QString qrtracuu() { return s.storedQuery(db::schema::Finance, QStringLiteral("Qrtracuu")); }
    // Sorted by id, so expected lists follow the order in which fillYear wrote the vouchers. Only
    // a mark of exactly 1 counts.
    QStringList marked() { return rows(QStringLiteral("SELECT sohieuct FROM finance.chungtu WHERE idcu = 1 ORDER BY id")); }
};

// One entry per line found, by date and then number; PC2 stands twice because it has two lines.
const QString kAll = QStringLiteral("PT1,PC1,PT2,PC2,PC2,CK1,KC1");

TEST_F(Search, QueryTable)
{
    // The number of vouchers can be smaller than the number of lines. The total is compared as
    // formatted text, which is empty when nothing is found.
    struct Case {
        const char* name;
        Criteria tc;
        QString vouchersOfLines; // the lines found, by voucher number, in result order
        int vouchers;
        QString total;
    };
    Criteria summary;
    // Both ends of a date range count, also when only one is typed. In the amount case 1500000 and
    // 500000 lie in the range and 8000000 is above 7000000: three lines of two vouchers, 10000000
    // in all. A line whose two units both match counts once, so the unit kind gives 1500000 and
    // not 3000000. Kind and block must hold for the same unit: the blocks with 50 belong to units
    // of another kind, so that pair finds nothing. A kind text containing "(t" lifts the kind
    // condition altogether.
    const QList<Case> cases = {
        {"nothing typed", {}, kAll, 6, QStringLiteral("24.000.000")},
        {"January and debit 111",
         with({{"Txtngayct1", QStringLiteral("01/01/2015")}, {"Txtngayct2", QStringLiteral("31/01/2015")},
               {"Txtmatkno", QStringLiteral("111")}}),
         QStringLiteral("PT1"), 1, QStringLiteral("5.000.000")},
        {"credit 1111", with({{"Txtmatkco", QStringLiteral("1111")}}), QStringLiteral("PC1,PC2,PC2"), 2,
         QStringLiteral("4.000.000")},
        {"two kinds", with({{"TxtloaiCT", QStringLiteral("Phiếu thu; Phiếu chi")}}), QStringLiteral("PT1,PC1,PT2,PC2,PC2"),
         4, QStringLiteral("12.000.000")},
        {"kind text with (t", with({{"TxtloaiCT", QStringLiteral("Phiếu thu; (tất cả CT)")}}), kAll, 6,
         QStringLiteral("24.000.000")},
        {"only the end of a range", with({{"Txtngayct2", QStringLiteral("15/02/2015")}}), QStringLiteral("PT1,PC1,PT2"), 3,
         QStringLiteral("10.000.000")},
        {"only the start of a range", with({{"Txtngaynhap1", QStringLiteral("02/04/2015")}}), QStringLiteral("CK1,KC1"), 2,
         QStringLiteral("12.000.000")},
        {"amount range and a comparison", with({{"Txtsotienvnd", QStringLiteral("400.000-1.600.000;>7.000.000")}}),
         QStringLiteral("PC2,PC2,KC1"), 2, QStringLiteral("10.000.000")},
        {"either account, not a term", with({{"Txtmatknohoacco", QStringLiteral("1121")}, {"Txtdiengiai", QStringLiteral("!rút")}}),
         QStringLiteral("CK1"), 1, QStringLiteral("4.000.000")},
        {"unit kind on both sides of one line", with({{"Txtloaidonvi", QStringLiteral("công đoàn")}}), QStringLiteral("PC2"), 1,
         QStringLiteral("1.500.000")},
        {"unit kind and block together", with({{"Txtloaidonvi", QStringLiteral("Công đoàn")}, {"Txtkhoidonvi", QStringLiteral("Khối B")}}),
         QStringLiteral("PC2"), 1, QStringLiteral("1.500.000")},
        {"unit kind and a block of no unit of that kind",
         with({{"Txtloaidonvi", QStringLiteral("Công đoàn")}, {"Txtkhoidonvi", QStringLiteral("50")}}), QString(), 0, QString()},
        {"counterparty kind", with({{"Txtloaidoituong", QStringLiteral("cán")}}), QStringLiteral("PT1"), 1,
         QStringLiteral("5.000.000")},
        {"quote typed in a join box", with({{"Txtloaidonvi", QStringLiteral("Hội 'Hoa'")}}), QStringLiteral("PT1"), 1,
         QStringLiteral("5.000.000")},
        {"percent typed in a join box", with({{"Txtkhoidonvi", QStringLiteral("50%")}}), QStringLiteral("PT1"), 1,
         QStringLiteral("5.000.000")},
        {"underscore typed in a join box", with({{"Txtloaidonvi", QStringLiteral("a_b")}}), QStringLiteral("PC2"), 1,
         QStringLiteral("500.000")},
        {"percent typed in a text box", with({{"Txtdiengiai", QStringLiteral("50%")}}), QStringLiteral("PC1"), 1,
         QStringLiteral("2.000.000")},
        {"underscore typed in a text box", with({{"Txtdiengiai", QStringLiteral("a_b")}}), QStringLiteral("PT2"), 1,
         QStringLiteral("3.000.000")},
        {"bank on either side", with({{"TxtTennganhang", QStringLiteral("Hà Nội")}}), QStringLiteral("PT2,CK1"), 2,
         QStringLiteral("7.000.000")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec.texts.clear();
        const vouchersearch::SearchResult kq = run(c.tc);
        // Stops the whole table, because found() would otherwise show the result of the case
        // before.
        ASSERT_TRUE(kq.done) << qPrintable(kq.message);
        QStringList numbers;
        for (const QString& r : found())
            numbers << r.section(u'|', 0, 0);
        // Compares order as well as content, since the numbers are joined as the query returned
        // them.
        EXPECT_EQ(numbers.join(u','), c.vouchersOfLines);
        // The totals returned by the search must agree with the rows the stored query really
        // gives.
        EXPECT_EQ(kq.totals.lines, numbers.size());
        EXPECT_EQ(kq.totals.vouchers, c.vouchers);
        // The total is in dong again, not in the thousandfold of the tables: PT1 is stored as
        // 5000000000 and shown as 5.000.000.
        EXPECT_EQ(DinhDangSo(kq.totals.amountVnd, 0), c.total);
        // Finding nothing is a completed search with a message, not a failure.
        if (c.vouchers == 0) {
            EXPECT_EQ(kq.message, QStringLiteral("Không có chứng từ nào thoả mãn điều kiện tìm kiếm !"));
        }
        // Typed values never reach the stored statement.
        for (const QString& typed : c.tc.boxes)
            if (!typed.isEmpty()) {
                // Empty boxes are skipped above because every string contains the empty one.
                // Letter case is ignored, so a value that was only changed in case would be
                // noticed too.
                EXPECT_FALSE(qrtracuu().contains(typed, Qt::CaseInsensitive)) << qPrintable(typed);
            }
        EXPECT_TRUE(marked().isEmpty()); // a plain search leaves the marks alone
    }
}

// Checks the readable form of the statement without running a search. The comparison is exact, so
// the doubled blanks and the one at the end belong to the expected text.
TEST_F(Search, WrittenForm)
{
    const db::Database tc = G().gDbTaiChinh, tk = G().gDbThamKhao;
    EXPECT_EQ(vouchersearch::buildQuery({}, tc, tk).spelledOut,
              QStringLiteral("SELECT * FROM chungtu,chitietct WHERE chungtu.id = chitietct.idct  order by ngayctchuan,sohieuct "));
    const vouchersearch::Query c = vouchersearch::buildQuery(
        with({{"Txtngayct1", QStringLiteral("01/01/2015")}, {"Txtngayct2", QStringLiteral("31/01/2015")},
              {"Txtmatkno", QStringLiteral("111")}}),
        tc, tk);
    // Dates turn into year, month, day without separators, so that comparing them as text follows
    // the calendar. The account gets a star only at its end: 111 finds 1111 but not an account
    // with 111 further inside.
    EXPECT_EQ(c.spelledOut, QStringLiteral("SELECT * FROM chungtu,chitietct WHERE chungtu.id = chitietct.idct  and "
                                       "([ngayctchuan] between '20150101' and '20150131') and (([matkno] Like '111*')) "
                                       "order by ngayctchuan,sohieuct "));
    // Number conditions come first, then the dates, then the texts; the
    // check boxes and joins stand in the base condition.
    Criteria all = with({{"Txtdiengiai", QStringLiteral("chi")}, {"Txtngaynhap1", QStringLiteral("01/02/2015")},
                        {"Txtsoct", QStringLiteral("1")}, {"Txtloaidonvi", QStringLiteral("Công")}});
    // Adds the IDNSCD=1 condition, which no text box can produce.
    all.unionBudgetDecrease = true;
    // The boxes were set with the description first, yet it comes out last, so the order does not
    // depend on the caller. A range with only its start becomes a single comparison, and the
    // description gets a star on both sides.
    EXPECT_EQ(vouchersearch::buildQuery(all, tc, tk).spelledOut,
              QStringLiteral("SELECT * FROM chungtu,chitietct,qrphongbanTK WHERE chungtu.id = chitietct.idct  and "
                             "(Tenphongbanno = Tenphongban or Tenphongbanco = Tenphongban)  and Loaidonvi like 'Công*' "
                             " and IDNSCD=1  and ([soct]= 1) and ([ngaynhapchuan]  >= '20150201') and "
                             "(([diengiai] Like '*chi*')) order by ngayctchuan,sohieuct "));
}

TEST_F(Search, RefusalsStoreNothing)
{
    // Gives the refusals below a non-empty result to leave alone.
    ASSERT_TRUE(run(with({{"Txtmatkno", QStringLiteral("6612")}})).done);
    const QStringList before = found();
    // Kept besides the rows, since a different statement could happen to select the same lines.
    const QString stored = qrtracuu();
    // The focus is the box the user is sent back to. The blanks around the lone equals sign are
    // dropped before it is quoted in the message. With both ranges reversed the entry dates are
    // reported, which shows that they are checked before the voucher dates.
    struct Case {
        const char* name;
        Criteria tc;
        QString message;
        QString focus;
    } cases[] = {
        {"equals sign alone", with({{"Txtsotienvnd", QStringLiteral(" = ")}}),
         QStringLiteral("Điều kiện  '='  không hợp lệ!\r\nCần dùng đúng các ký hiệu '<','>','-','!' và '#' như sau : "
                        "<a ; >a ; a-b (các số từ a đến b) ; !a hoặc #a (khác a)"),
         QStringLiteral("Txtsotienvnd")},
        {"voucher dates reversed", with({{"Txtngayct1", QStringLiteral("01/03/2015")}, {"Txtngayct2", QStringLiteral("01/02/2015")}}),
         QStringLiteral("Phải sửa lại điều kiện thời gian chọn ngày chứng từ (mút thời gian đầu phải sớm hơn mút cuối)!"),
         QStringLiteral("Txtngayct1")},
        {"both ranges reversed",
         with({{"Txtngayct1", QStringLiteral("01/03/2015")}, {"Txtngayct2", QStringLiteral("01/02/2015")},
               {"Txtngaynhap1", QStringLiteral("01/03/2015")}, {"Txtngaynhap2", QStringLiteral("01/02/2015")}}),
         QStringLiteral("Phải sửa lại điều kiện thời gian chọn ngày nhập (mút thời gian đầu phải sớm hơn mút cuối)!"),
         QStringLiteral("Txtngaynhap1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const vouchersearch::SearchResult kq = run(c.tc);
        EXPECT_FALSE(kq.done);
        EXPECT_EQ(kq.message, c.message);
        EXPECT_EQ(kq.focusBox, c.focus);
        EXPECT_EQ(found(), before);
        EXPECT_EQ(qrtracuu(), stored);
    }
    // Equal dates are accepted.
    EXPECT_TRUE(run(with({{"Txtngayct1", QStringLiteral("05/01/2015")}, {"Txtngayct2", QStringLiteral("05/01/2015")}})).done);
    // The range includes both of its ends, so one day typed twice finds the only voucher of 5
    // January.
    EXPECT_EQ(found(), QStringList{QStringLiteral("PT1|Thu kinh phí")});
}

TEST_F(Search, VouchersWithoutSummary)
{
    // fillYear summarises every voucher, so this leaves CK1 as the only one without a summary.
    exec(QStringLiteral("DELETE FROM finance.tonghopchitietct WHERE idct = ?"), {ck1});
    // Neither box may have an effect here: CK1 debits 6612 and not 111, and the lone equals sign
    // would be refused in an ordinary search.
    Criteria tc = with({{"Txtmatkno", QStringLiteral("111")}, {"Txtsotienvnd", QStringLiteral("=")}});
    tc.withoutSummary = true;
    const vouchersearch::SearchResult kq = run(tc);
    ASSERT_TRUE(kq.done) << qPrintable(kq.message);
    EXPECT_EQ(found(), QStringList{QStringLiteral("CK1|Chuyển khoản chi")});
    EXPECT_EQ(marked(), QStringList{QStringLiteral("CK1")});
    // The search first marks the vouchers in idcu and then selects by the mark, so the stored
    // query follows later changes of the marks.
    EXPECT_TRUE(qrtracuu().contains(QStringLiteral("chungtu.idcu=1")));

    // Every voucher summarised: nothing found, every mark 0.
    insert(db::schema::Finance, QStringLiteral("tonghopchitietct"), {{"idct", ck1}, {"chitietctid", 1}});
    // The row just inserted has no accounts and no amount; that it exists for the voucher is
    // enough. The mark CK1 got from the first search has to go.
    const vouchersearch::SearchResult none = run(tc);
    EXPECT_TRUE(none.done);
    EXPECT_EQ(none.totals.lines, 0);
    EXPECT_EQ(none.message, QStringLiteral("Không có chứng từ nào thoả mãn điều kiện tìm kiếm !"));
    EXPECT_TRUE(marked().isEmpty());
    // marked() sees only the value 1; this rules out any other value left behind.
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chungtu WHERE idcu <> 0")), 0);
}

TEST_F(Search, FailingStatementKeepsTheOldResult)
{
    ASSERT_TRUE(run(with({{"Txtmatkco", QStringLiteral("1111")}})).done);
    // Text and rows of the good search, to be found unchanged after the failure.
    const QString stored = qrtracuu();
    const QStringList before = found();
    // An older log could already hold the text looked for at the end.
    QFile::remove(logPath());
    // The line table loses a column the search reads.
    exec(QStringLiteral("ALTER TABLE finance.chitietct RENAME COLUMN diengiai TO diengiai2"));
    const vouchersearch::SearchResult kq = run(with({{"Txtdiengiai", QStringLiteral("chi")}}));
    EXPECT_FALSE(kq.done);
    EXPECT_TRUE(kq.databaseFault);
    EXPECT_EQ(kq.message, QStringLiteral("Gặp lỗi khi đang tra cứu chứng từ!"));
    // Renamed back before found() runs, because the old result reads this column as well and would
    // fail for that reason alone.
    exec(QStringLiteral("ALTER TABLE finance.chitietct RENAME COLUMN diengiai2 TO diengiai"));
    EXPECT_EQ(qrtracuu(), stored);
    EXPECT_EQ(found(), before);
    EXPECT_TRUE(testsupport::readFile(logPath()).contains("Tra cuu chung tu"));
}

// Goes through three sources of marks in one run, each part starting from the marks the one before
// left.
TEST_F(Search, MarksForReview)
{
    // A toolbar search: the vouchers of the lines found.
    exec(QStringLiteral("UPDATE finance.chungtu SET idcu = 1 WHERE id = ?"), {kc1});
    // KC1 was marked beforehand and credits 6612, so it is not in this result. Its mark must
    // disappear, which shows that old marks are cleared and not added to.
    ASSERT_TRUE(run(with({{"Txtmatkco", QStringLiteral("1111")}})).done);
    ASSERT_TRUE(vouchersearch::markReviewedVouchers(ctx(), false));
    EXPECT_EQ(marked(), (QStringList{QStringLiteral("PC1"), QStringLiteral("PC2")}));

    // The data check: the vouchers of its table `temp`, which goes.
    exec(QStringLiteral("CREATE TABLE finance.temp (chitietctID INTEGER, idct INTEGER, diengiai TEXT)"));
    exec(QStringLiteral("INSERT INTO finance.temp VALUES (1, ?, 'Thiếu mục')"), {pt2});
    // Points Qrtracuu at the check's table. The description listed next is the one inserted there
    // and not the text of the line of PT2.
    ASSERT_TRUE(vouchersearch::writeCheckQuery(ctx()));
    EXPECT_EQ(found(), QStringList{QStringLiteral("PT2|Thiếu mục")});
    EXPECT_EQ(vouchersearch::totalsOfResult(s).vouchers, 1);
    // With true the vouchers come from `temp`; the marks of PC1 and PC2 from the first part are
    // replaced.
    ASSERT_TRUE(vouchersearch::markReviewedVouchers(ctx(), true));
    EXPECT_EQ(marked(), QStringList{QStringLiteral("PT2")});
    EXPECT_FALSE(G().gDbTaiChinh.hasTable(QStringLiteral("temp")));

    // The summary search selected by its marks: they stand.
    exec(QStringLiteral("DELETE FROM finance.tonghopchitietct WHERE idct = ?"), {pc1});
    Criteria tc;
    tc.withoutSummary = true;
    // Marks PC1, the only voucher now without a summary, and removes the mark of PT2.
    ASSERT_TRUE(run(tc).done);
    // KC1 has a summary, so the search would not have marked it. If its mark survives the next
    // call, the marks were left as they stood and not worked out again.
    exec(QStringLiteral("UPDATE finance.chungtu SET idcu = 1 WHERE id = ?"), {kc1});
    // The same call as in the first part, but the stored query now selects by idcu itself, so
    // clearing the marks first would empty the very result they are taken from.
    ASSERT_TRUE(vouchersearch::markReviewedVouchers(ctx(), false));
    EXPECT_EQ(marked(), (QStringList{QStringLiteral("PC1"), QStringLiteral("KC1")}));
}

} // namespace
