// The closing vouchers of a consolidated settlement book, computed from its
// rows: kinds, accounts, parties, texts, the grassroots rows added to their
// units, the two passes of the first voucher up to 2011; and their writing
// over the files: numbers, stored fields, summary rows, the refusals and a
// rerun replacing the period's vouchers.
#include "budget/bookclosing.h"
#include "budget/budgetlines_fixture.h"
#include "core/numbers.h"
#include "support/sharedfiles.h"
#include "core/writefailure.h"
#include "support/statementfault.h"
#include "support/reportkinds.h"

using namespace reportkinds;

using namespace Qt::Literals::StringLiterals;
using namespace budget;
using namespace budgettest;

namespace {

const QString kOwn = u"Liên đoàn Lao động thành phố Hà Nội"_s;

// "debit/credit partyDebit|partyCredit amount: text", the amount as shown.
QString describe(const ClosingLine& l)
{
    // Amounts are kept at 1000 times the shown figure, so the division brings 500000000 back to
    // "500.000". The bar between the parties makes one that landed on the wrong side show as a
    // difference.
    return l.debit + u'/' + l.credit + u' ' + l.partyDebit + u'|' + l.partyCredit + u' ' + DinhDangSo(l.amount / 1000, 0) +
           u": "_s + l.description;
}

// A voucher as its text, date, summary groups and lines.
QStringList describe(const QList<ClosingVoucher>& vs)
{
    QStringList out;
    for (const ClosingVoucher& v : vs) {
        out << u"== "_s + v.date + u' ' + v.description;
        // The groups are printed even when no line belongs to them; that is how a first pass
        // without lines still shows as "sum 0".
        for (int g = 0; g < v.groups.size(); ++g)
            out << u"  sum %1: "_s.arg(g) + v.groups[g];
        for (const ClosingLine& l : v.lines)
            out << u"  %1 "_s.arg(l.group) + describe(l);
    }
    return out;
}

// A book row with shown figures.
S84Row row(const QString& name, const QString& code, double fIA, double fIIA = 0, double f3702 = 0, double f49 = 0,
              double f46 = 0, double f47 = 0)
{
    // The initializer follows the order of S84Row's members, with f3702 last, while the parameters
    // have it right after fIIA. All are doubles, so a mix-up here would compile and merely move a
    // figure to another kind of voucher.
    return S84Row{name, code, fIA * 1000, fIIA * 1000, f49 * 1000, f46 * 1000, f47 * 1000, f3702 * 1000};
}

const QString kDL = u"Công đoàn cơ sở Điện lực"_s;
const QString kMAY = u"Công đoàn Công ty May Tân Lập Phú"_s;
const QString kBV = u"Bệnh viện Đa khoa Đống Đa"_s;
const QString kBD = u"Liên đoàn Lao động quận Ba Đình"_s;
const QString kKD = u"(T)- Công đoàn Trường Tiểu học Kim Đồng"_s;

// The city federation's year book in its sort-key order.
QList<S84Row> cityBook()
{
    // The two rows coded BD are the case to watch. The CĐCS- row stands before its unit and is
    // still added to it: 8.000.000 + 1.000.000 gives the 9.000.000 line, and 3.000.000 + 700.000
    // the 3.700.000 line. The ĐVSN- row of the same name keeps a line of its own and, having no
    // code, gets no brackets in the text.
    return {
        row(u"ĐVSN-"_s + kBD, QString(), 500000),
        row(kDL, u"DL"_s, 12000000, 7000000, 600000),
        row(kMAY, u"MAY"_s, 6000000),
        row(kBV, u"BV"_s, 2000000),
        row(u"CĐCS-"_s + kBD, u"BD"_s, 8000000, 3000000, 100),
        row(kBD, u"BD"_s, 1000000, 700000),
        row(kKD, u"KD"_s, 1500000),
    };
}

TEST(BookClosingVouchers, YearBookOfTheCityFederation)
{
    EXPECT_EQ(describe(closingVouchersFromS84(cityBook(), u"2015"_s, u"Cả năm"_s, kOwn)),
              (QStringList{
                  u"== 31/12/2015 (k/cS84-CN)Tổng hợp quyết toán thu năm 2015 của công đoàn cấp dưới"_s,
                  u"  sum 0: Tổng hợp quyết toán thu năm 2015 của công đoàn cấp dưới"_s,
                  u"  0 341/461 ĐVSN-Liên đoàn Lao động quận Ba Đình| 500.000: Tổng hợp quyết toán thu năm 2015 của "
                  "ĐVSN-Liên đoàn Lao động quận Ba Đình, số đơn vị được sử dụng."_s,
                  u"  0 341/461 Công đoàn cơ sở Điện lực| 12.000.000: Tổng hợp quyết toán thu năm 2015 của Công đoàn cơ "
                  "sở Điện lực (DL), số đơn vị được sử dụng."_s,
                  u"  0 341/461 Công đoàn Công ty May Tân Lập Phú| 6.000.000: Tổng hợp quyết toán thu năm 2015 của Công "
                  "đoàn Công ty May Tân Lập Phú (MAY), số đơn vị được sử dụng."_s,
                  u"  0 341/461 Bệnh viện Đa khoa Đống Đa| 2.000.000: Tổng hợp quyết toán thu năm 2015 của Bệnh viện Đa "
                  "khoa Đống Đa (BV), số đơn vị được sử dụng."_s,
                  u"  0 341/461 Liên đoàn Lao động quận Ba Đình| 9.000.000: Tổng hợp quyết toán thu năm 2015 của Liên "
                  "đoàn Lao động quận Ba Đình (BD), số đơn vị được sử dụng."_s,
                  u"  0 341/461 (T)- Công đoàn Trường Tiểu học Kim Đồng| 1.500.000: Tổng hợp quyết toán thu năm 2015 của "
                  "(T)- Công đoàn Trường Tiểu học Kim Đồng (KD), số đơn vị được sử dụng."_s,
                  // Kind 11 takes no grassroots row: BD's 100 stays out.
                  u"== 31/12/2015 (k/cS84-CN)Kết chuyển số kinh phí, đoàn phí cấp dưới nộp lên năm 2015"_s,
                  u"  sum 0: Kết chuyển số kinh phí, đoàn phí cấp dưới nộp lên năm 2015"_s,
                  u"  0 354/341 Công đoàn cơ sở Điện lực|Công đoàn cơ sở Điện lực 600.000: Kết chuyển số kinh phí, đoàn "
                  "phí đã nộp năm 2015 của Công đoàn cơ sở Điện lực (DL)"_s,
                  u"== 31/12/2015 (k/cS84-CN)Tổng hợp quyết toán chi năm 2015 của cấp dưới, kết chuyển giảm nguồn KP"_s,
                  u"  sum 0: Tổng hợp quyết toán chi năm 2015 của cấp dưới, kết chuyển giảm nguồn KP"_s,
                  u"  0 461/341 |Công đoàn cơ sở Điện lực 7.000.000: Tổng hợp quyết toán chi năm 2015 của Công đoàn cơ sở "
                  "Điện lực (DL), kết chuyển giảm nguồn KP."_s,
                  u"  0 461/341 |Liên đoàn Lao động quận Ba Đình 3.700.000: Tổng hợp quyết toán chi năm 2015 của Liên "
                  "đoàn Lao động quận Ba Đình (BD), kết chuyển giảm nguồn KP."_s,
              }));
}

// Cases of a few rows: the figures each kind reads, the rows it skips.
TEST(BookClosingVouchers, RowsKindsAndPeriods)
{
    // In the 2011 cases f49 is taken out of fIA: 1.000.000 - 200.000 leaves 800.000 for group 0,
    // and the 200.000 goes to group 1. With 200.000 in both, group 0 comes to 0 and gets no line,
    // but its summary text stays.
    const struct {
        const char* what;
        // The year picks the accounts, 511 in 2011 and 461 in 2015. The period picks the tag and
        // the date: CN and 6T2 end on 31/12, 6T1 on 30/06.
        QString year, period;
        // The -4 of "(T)- B" and the 1 of its CĐCS- row make the -3 line: the mark is left out
        // when the names are matched but stays in the printed name. A CĐCS- row without such a
        // unit is dropped, so its 7 shows nowhere.
        QList<S84Row> rows;
        QStringList vouchers;
    } cases[] = {
        {"up to 2011 the first voucher has two passes, joined texts and a summary each",
         u"2011"_s, u"Cả năm"_s, {row(u"A"_s, u"a"_s, 1000000, 0, 0, 200000)},
         {u"== 31/12/2011 (k/cS84-CN) Tổng hợp quyết toán thu năm 2011, số KP cấp dưới được sử dụng + Tổng hợp quyết "
          "toán thu năm 2011, số KP cấp dưới phải nộp"_s,
          u"  sum 0:  Tổng hợp quyết toán thu năm 2011, số KP cấp dưới được sử dụng"_s,
          u"  sum 1: Tổng hợp quyết toán thu năm 2011, số KP cấp dưới phải nộp"_s,
          u"  0 341/511 A| 800.000:  Tổng hợp quyết toán thu năm 2011, số KP cấp dưới được sử dụng"_s,
          u"  1 354/511 A| 200.000: Tổng hợp quyết toán thu năm 2011, số A (a) phải nộp."_s}},
        {"the first pass empty up to 2011: the voucher stands for the second", u"2011"_s, u"Cả năm"_s,
         {row(u"A"_s, u"a"_s, 200000, 0, 0, 200000)},
         {u"== 31/12/2011 (k/cS84-CN) Tổng hợp quyết toán thu năm 2011, số KP cấp dưới được sử dụng + Tổng hợp quyết "
          "toán thu năm 2011, số KP cấp dưới phải nộp"_s,
          u"  sum 0:  Tổng hợp quyết toán thu năm 2011, số KP cấp dưới được sử dụng"_s,
          u"  sum 1: Tổng hợp quyết toán thu năm 2011, số KP cấp dưới phải nộp"_s,
          u"  1 354/511 A| 200.000: Tổng hợp quyết toán thu năm 2011, số A (a) phải nộp."_s}},
        {"the own unit, any letter case, and grassroots rows give no line; a grassroots row of no unit adds nothing",
         u"2015"_s, u"Cả năm"_s,
         {row(kOwn.toUpper(), u"own"_s, 5), row(u"CĐCS-Không ai"_s, u"x"_s, 7), row(u"CĐCS-A"_s, u"a"_s, 0, 0, 0, 0, 3)},
         {}},
        {"a temporary unit's grassroots row is named without the mark; a negative figure is a line",
         u"2015"_s, u"Cả năm"_s,
         {row(u"(T)- B"_s, u"b"_s, 0, 0, 0, 0, 0, -4), row(u"CĐCS-B"_s, u"b"_s, 0, 0, 0, 0, 0, 1)},
         {u"== 31/12/2015 (k/cS84-CN)Tổng hợp bàn giao tích luỹ năm 2015"_s,
          u"  sum 0: Tổng hợp bàn giao tích luỹ năm 2015"_s,
          u"  0 461/341 |(T)- B -3: Tổng hợp bàn giao số dư năm 2015 của (T)- B (b)"_s}},
        {"a half year: its date and its words; handed-over balances", u"2015"_s, u"6 tháng đầu năm"_s,
         {row(u"C"_s, u"c"_s, 0, 0, 0, 0, 9)},
         {u"== 30/06/2015 (k/cS84-6T1)Tổng hợp nhận tích luỹ bàn giao 6 tháng đầu năm"_s,
          u"  sum 0: Tổng hợp nhận tích luỹ bàn giao 6 tháng đầu năm"_s,
          u"  0 341/461 C| 9: Tổng hợp nhận số dư bàn giao 6 tháng đầu năm của C (c)"_s}},
        {"the second half year", u"2015"_s, u"6 tháng cuối năm"_s, {row(u"C"_s, u"c"_s, 1)},
         {u"== 31/12/2015 (k/cS84-6T2)Tổng hợp quyết toán thu 6 tháng cuối năm của công đoàn cấp dưới"_s,
          u"  sum 0: Tổng hợp quyết toán thu 6 tháng cuối năm của công đoàn cấp dưới"_s,
          u"  0 341/461 C| 1: Tổng hợp quyết toán thu 6 tháng cuối năm của C (c), số đơn vị được sử dụng."_s}},
        {"a quarter takes no vouchers", u"2015"_s, u"Quý I"_s, {row(u"C"_s, u"c"_s, 1)}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(closingVouchersFromS84(c.rows, c.year, c.period, kOwn)), c.vouchers) << c.what;
}

// The vouchers over the year's files.
class BookClosingFiles : public Fixture {
protected:
    void SetUp() override
    {
        // The base part runs first: it fills the files these rows go into and sets its own rights
        // string, which the next line replaces.
        Fixture::SetUp();
        G().gQuyenHan = u"Ks-Ns"_s;
        if (number(u"SELECT count(*) FROM finance.khoa"_s) == 0)
            exec(u"INSERT INTO finance.khoa (solanupdate) VALUES (3)"_s);
        // An ordinary voucher numbered high, and the closing vouchers up to KC 6.
        voucher(u"Phiếu thu"_s, 40, u"Thu tiền"_s, u"05/01/2015"_s);
        // These take the numbers 1 to 6 of the closing kind, so a test's first voucher is KC 7;
        // the one numbered 40 is of another kind and must not push that to 41. Their text lacks
        // the (k/cS84 tag, so a rerun leaves them in place.
        for (int n = 1; n <= 6; ++n)
            voucher(u"Chứng từ kết chuyển"_s, n, u"Kết chuyển tay %1"_s.arg(n), u"31/03/2015"_s);
    }
    qint64 voucher(const QString& kind, int number, const QString& text, const QString& date)
    {
        return insert(db::schema::Finance, u"chungtu"_s,
                      {{"loaict", kind}, {"SOCT", number}, {"sohieuct", u"X %1"_s.arg(number)}, {"noidunggiaodich", text},
                       {"ngayct", date}, {"ngayctchuan", NgayChuan(date)}, {"ngaynhap", date},
                       {"ngaynhapchuan", NgayChuan(date)}});
    }
    // Stores a book for the closing to read and returns its id. The figures in S84Row are already
    // at the stored scale, so they go in unchanged.
    qint64 book(const QString& title, const QString& period, const QList<S84Row>& rows)
    {
        const qint64 id = insert(db::schema::Finance, u"TonghopbaocaoNSCD"_s,
                                 {{"loaibaocao", title}, {"kybaocao", period}, {"Tendonvi", kOwn}, {"IDphongban", 0}});
        // The sort key follows the list order and is padded to two digits, 01, 02 and so on,
        // because as text 10 would come before 2. That holds for up to 99 rows.
        int key = 0;
        for (const S84Row& r : rows)
            insert(db::schema::Finance, u"TonghopchitietTHNSCD"_s,
                   {{"IDdonvi", id}, {"TendonviBC", r.name}, {"tendonvi", r.code},
                    {"tinhnganh", u"%1"_s.arg(++key, 2, 10, QChar(u'0'))}, {"fIA", r.fIA}, {"fIIA", r.fIIA},
                    {"f3702", r.f3702}, {"f49", r.f49}, {"f46", r.f46}, {"f47", r.f47}});
        return id;
    }
    // Title and period are given apart from the id, so a refusal case can name a period the stored
    // book does not have. The last value leaves byCode off, for lines in sort-key order.
    S84ClosingInput in(qint64 id, const QString& period = u"Cả năm"_s, const QString& title = kS84)
    {
        return S84ClosingInput{id, title, period, kOwn, false};
    }
    // The closing vouchers stored, with their lines and summary rows.
    QStringList stored()
    {
        // The casts make a REAL amount print as 50000 and not 50000.0, so the text can be compared
        // exactly. The tag in the LIKE keeps out the vouchers from SetUp, which are of the same
        // kind.
        QStringList out = rows(
            u"SELECT 'V ' || sohieuct || ' ' || SOCT || ' ' || ngayct || ' ' || ngayctchuan || ' ' || ngaynhap || ' ' || "
            "CAST(tsovnd AS INTEGER) || ' ' || Strtsovnd || ' ' || noidunggiaodich FROM finance.chungtu WHERE loaict = 'Chứng từ kết "
            "chuyển' AND noidunggiaodich LIKE '(k/cS84%' ORDER BY SOCT"_s);
        // The ifnull calls are needed because one NULL in a chain of || makes the whole result
        // NULL, and a line may have a party on one side alone.
        out << rows(u"SELECT 'L ' || c.sohieuct || ' ' || l.matkno || '/' || l.matkco || ' ' || ifnull(l.Tenphongbanno, '') "
                    "|| '|' || ifnull(l.Tenphongbanco, '') || ' ' || CAST(l.sotienvnd AS INTEGER) || ' ' || l.Strsotienvnd || ' ' || "
                    "l.IDnganhangno || ' ' || ifnull(l.Tennguonkinhphino, '') || ifnull(l.loaitien, '') FROM "
                    "finance.chitietct l JOIN finance.chungtu c ON c.id = l.idct WHERE c.noidunggiaodich LIKE '(k/cS84%' "
                    "ORDER BY c.SOCT, l.chitietctid"_s);
        out << rows(u"SELECT 'S ' || c.sohieuct || ' ' || t.matkno || '/' || t.matkco || ' ' || CAST(t.sotienvnd AS INTEGER) || ' ' || "
                    "t.Strsotienvnd || ' ' || t.IDnganhangno || ' ' || t.diengiai FROM finance.tonghopchitietct t JOIN "
                    "finance.chungtu c ON c.id = t.idct WHERE c.noidunggiaodich LIKE '(k/cS84%' ORDER BY c.SOCT, "
                    "t.chitietctid"_s);
        return out;
    }
    QStringList all()
    {
        // A snapshot for before-and-after checks. It takes in untagged vouchers too and holds the
        // ids, so vouchers removed and written anew under other ids make a difference even when
        // their text is equal.
        return rows(u"SELECT id || ' ' || sohieuct || ' ' || noidunggiaodich FROM finance.chungtu ORDER BY id"_s) +
               rows(u"SELECT idct || ' ' || sotienvnd FROM finance.chitietct ORDER BY idct, chitietctid"_s) +
               rows(u"SELECT idct || ' ' || sotienvnd FROM finance.tonghopchitietct ORDER BY idct, chitietctid"_s);
    }
};

TEST_F(BookClosingFiles, StoredAfterTheHighestClosingNumberAndReplacedByARerun)
{
    // The working year comes from the shared state, so it is changed before the closing runs. It
    // gives the first voucher its two passes and the date 31/12/2011.
    G().gNamLamViec = u"2011"_s;
    // A fills the first voucher alone, B and C the second: 800.000 + 200.000 makes the 1.000.000
    // of KC 7, and 50 - 80 the -30 of KC 8.
    const qint64 id = book(kS84, u"Cả năm"_s,
                           {row(u"A"_s, u"a"_s, 1000000, 0, 0, 200000), row(u"B"_s, u"b"_s, 0, 50, 0, 0, 0, 0),
                            row(u"C"_s, u"c"_s, 0, -80)});
    S84ClosingResult k = makeS84ClosingVouchers(ctx(), in(id));
    ASSERT_TRUE(k.ok) << k.message.toStdString();
    EXPECT_EQ(k.vouchers.size(), 2);
    const QStringList want = {
        u"V KC 7 7 31/12/2011 20111231 31/12/2011 1000000000 1.000.000 (k/cS84-CN) Tổng hợp quyết toán thu năm 2011, số "
        "KP cấp dưới được sử dụng + Tổng hợp quyết toán thu năm 2011, số KP cấp dưới phải nộp"_s,
        u"V KC 8 8 31/12/2011 20111231 31/12/2011 -30000 -30 (k/cS84-CN)Tổng hợp quyết toán chi năm 2011 của cấp dưới, "
        "kết chuyển giảm nguồn KP"_s,
        u"L KC 7 341/511 A| 800000000 800.000 9999 "_s,
        u"L KC 7 354/511 A| 200000000 200.000 9999 "_s,
        u"L KC 8 461/341 |B 50000 50 9999 "_s,
        u"L KC 8 461/341 |C -80000 -80 9999 "_s,
        u"S KC 7 341/511 800000000 800.000 9999  Tổng hợp quyết toán thu năm 2011, số KP cấp dưới được sử dụng"_s,
        u"S KC 7 354/511 200000000 200.000 9999 Tổng hợp quyết toán thu năm 2011, số KP cấp dưới phải nộp"_s,
        // A pass adding up to less than 0 has no summary row.
    };
    EXPECT_EQ(stored(), want);

    // Again: the tag's vouchers replaced, numbered after what is left.
    exec(u"UPDATE finance.TonghopchitietTHNSCD SET fIIA = 60000 WHERE TendonviBC = 'C'"_s);
    // C's stored 60000 is shown as 60, so the second voucher now adds up to 50 + 60 = 110. A is
    // untouched, so the first must come out letter for letter as before.
    k = makeS84ClosingVouchers(ctx(), in(id));
    ASSERT_TRUE(k.ok) << k.message.toStdString();
    EXPECT_EQ(k.removed, 2);
    // The numbers are 7 and 8 again, not 9 and 10, so the old pair has to be out of the count when
    // the highest number is looked up.
    EXPECT_EQ(stored().filter(u"V KC"_s), (QStringList{want[0], u"V KC 8 8 31/12/2011 20111231 31/12/2011 110000 110 "
                                                                  "(k/cS84-CN)Tổng hợp quyết toán chi năm 2011 của cấp "
                                                                  "dưới, kết chuyển giảm nguồn KP"_s}));
    // Removing a voucher has to take its lines and summary rows along; any left over would point
    // to an id that chungtu no longer has.
    EXPECT_EQ(number(u"SELECT count(*) FROM finance.chitietct WHERE idct NOT IN (SELECT id FROM finance.chungtu)"_s), 0);
    EXPECT_EQ(number(u"SELECT count(*) FROM finance.tonghopchitietct WHERE idct NOT IN (SELECT id FROM finance.chungtu)"_s),
              0);
}

TEST_F(BookClosingFiles, RefusalsWriteNothing)
{
    const qint64 year = book(kS84, u"Cả năm"_s, {row(u"A"_s, u"a"_s, 10)});
    const qint64 half = book(kS84, u"6 tháng đầu năm"_s, {row(u"A"_s, u"a"_s, 5)});
    const QString half2Msg =
        u"Đã có các chứng từ kết chuyển của sổ S84 kỳ 6 tháng. Phải xoá các chứng từ kết chuyển này (phần nội dung giao "
        "dịch có ký hiệu k/cS84-6T...) mới có thể tạo chứng từ kết chuyển cho kỳ báo cáo cả năm!"_s;
    const QString yearMsg =
        u"Đã có các chứng từ kết chuyển của sổ S84 kỳ báo cáo cả năm. Phải xoá các chứng từ kết chuyển này (phần nội "
        "dung giao dịch có ký hiệu k/cS84-CN...) mới có thể tạo chứng từ kết chuyển cho kỳ báo cáo 6 tháng!"_s;
    // The half year first; then the year is refused while it stands.
    ASSERT_TRUE(makeS84ClosingVouchers(ctx(), in(half, u"6 tháng đầu năm"_s)).ok);
    // Taken with the half year's voucher in the files. The last two cases close that same half
    // year again, so a refusal that came after the old voucher's removal would show.
    const QStringList before = all();
    const struct {
        const char* what;
        // The first four inputs name the whole-year book and change its title or period, so their
        // refusals follow from what the input says and not from the stored book.
        S84ClosingInput in;
        QString rights, lock;
        QString refusal;
    } cases[] = {
        {"not an S84 book", in(year, u"Cả năm"_s, u"B08-Báo cáo tổng hợp quyết toán thu, chi tài chính công đoàn"_s),
         u"Ks-Ns"_s, QString(), u"Phải chọn sổ tổng hợp quyết toán của kỳ báo cáo định kết chuyển trước!"_s},
        {"nine months", in(year, u"9 tháng đầu năm"_s), u"Ks-Ns"_s, QString(), u"Không kết chuyển cho kỳ báo cáo 9 tháng!"_s},
        {"a quarter", in(year, u"Quý I"_s), u"Ks-Ns"_s, QString(), u"Không lập chứng từ kết chuyển cho kỳ báo cáo Quý I"_s},
        {"the year beside half-year vouchers", in(year), u"Ks-Ns"_s, QString(), half2Msg},
        {"viewing rights only", in(half, u"6 tháng đầu năm"_s), u"Ks-Nx"_s, QString(),
         u"Bạn chỉ có quyền xem, không có quyền nạp sửa số liệu!"_s},
        {"the period's end on the lock date", in(half, u"6 tháng đầu năm"_s), u"Ks-Ns"_s, u"30/06/2015"_s,
         u"Sổ kế toán đã khoá, không tạo chứng từ kết chuyển cho báo cáo này!"_s},
    };
    for (const auto& c : cases) {
        G().gQuyenHan = c.rights;
        // Set anew for each case so that an earlier lock date does not carry on; a single space
        // stands for none. The half year's voucher is dated 30/06/2015, and a lock on that very
        // day already refuses it.
        G().gNgayKhoaSo = c.lock.isEmpty() ? u" "_s : c.lock;
        const S84ClosingResult k = makeS84ClosingVouchers(ctx(), c.in);
        EXPECT_FALSE(k.ok) << c.what;
        EXPECT_EQ(k.message, c.refusal) << c.what;
        EXPECT_EQ(all(), before) << c.what;
    }
    // Half years stand side by side; then the year is refused the other way.
    G().gQuyenHan = u"Ks-Ns"_s;
    // The last case left its lock date standing. Without this reset the final call could be
    // refused for the lock instead of for the year's voucher.
    G().gNgayKhoaSo = u" "_s;
    const qint64 half2 = book(kS84, u"6 tháng cuối năm"_s, {row(u"A"_s, u"a"_s, 6)});
    ASSERT_TRUE(makeS84ClosingVouchers(ctx(), in(half2, u"6 tháng cuối năm"_s)).ok);
    // The underscore stands for one character, so 6T1 and 6T2 both match; each half has one fIA
    // figure and thus one voucher.
    EXPECT_EQ(number(u"SELECT count(*) FROM finance.chungtu WHERE noidunggiaodich LIKE '(k/cS84-6T_)%'"_s), 2);
    exec(u"DELETE FROM finance.chungtu WHERE noidunggiaodich LIKE '(k/cS84-6T%'"_s);
    ASSERT_TRUE(makeS84ClosingVouchers(ctx(), in(year)).ok);
    EXPECT_EQ(makeS84ClosingVouchers(ctx(), in(half, u"6 tháng đầu năm"_s)).message, yearMsg);
}

TEST_F(BookClosingFiles, LinesInSortKeyOrUnitCodeOrder)
{
    // Sort keys 01, 02, 03 against codes c, b, a.
    const qint64 id = book(kS84, u"Cả năm"_s, {row(u"A"_s, u"c"_s, 1), row(u"B"_s, u"b"_s, 2), row(u"C"_s, u"a"_s, 3)});
    // The inner query sorts because group_concat joins the names as the rows reach it. The book
    // has fIA figures alone, so a single voucher holds all three lines.
    const auto order = [&] {
        return rows(u"SELECT group_concat(Tenphongbanno, ' ') FROM (SELECT l.Tenphongbanno FROM finance.chitietct l "
                    "JOIN finance.chungtu c ON c.id = l.idct WHERE c.noidunggiaodich LIKE '(k/cS84%' ORDER BY "
                    "l.chitietctid)"_s);
    };
    ASSERT_TRUE(makeS84ClosingVouchers(ctx(), in(id)).ok);
    EXPECT_EQ(order(), QStringList{u"A B C"_s});
    S84ClosingInput byCode = in(id);
    byCode.byCode = true;
    ASSERT_TRUE(makeS84ClosingVouchers(ctx(), byCode).ok);
    // The codes a, b, c belong to the units C, B, A, the reverse of the sort keys. Three names and
    // not six also show that the second run replaced the first one's lines.
    EXPECT_EQ(order(), QStringList{u"C B A"_s});
}

TEST_F(BookClosingFiles, AFailedWriteKeepsTheOldVouchers)
{
    const qint64 id = book(kS84, u"Cả năm"_s, {row(u"A"_s, u"a"_s, 10, 4), row(u"B"_s, u"b"_s, 20, 5)});
    ASSERT_TRUE(makeS84ClosingVouchers(ctx(), in(id)).ok);
    const QStringList before = all();
    // The amount 7000 appears nowhere else among this book's figures, which lets the fault below
    // pick out B's fIIA line and leave the first voucher's lines alone.
    exec(u"UPDATE finance.TonghopchitietTHNSCD SET fIIA = 7000 WHERE TendonviBC = 'B'"_s);
    // The second voucher's second line fails.
    const testsupport::FailingStatement refused(u"INSERT"_s, u"chitietct"_s, {u"7000"_s});
    const S84ClosingResult k = makeS84ClosingVouchers(ctx(), in(id));
    EXPECT_FALSE(k.ok);
    EXPECT_EQ(k.message, s84ClosingFailedMessage());
    // Ids included, the files are as after the first run: neither the removal of the old vouchers
    // nor the new first voucher may stay when a later line fails.
    EXPECT_EQ(all(), before);
}

// The change stamps a closing counts: the finance file's once for its
// vouchers, the reference file's once when units joined the unit list (so
// that other machines read the list again), neither when the save that runs
// the closing stamps the files itself.
TEST_F(BookClosingFiles, StampsTheReferenceFileWhenUnitsJoinTheList)
{
    if (number(u"SELECT count(*) FROM reference.thongtinchung"_s) == 0)
        exec(u"INSERT INTO reference.thongtinchung (Tendonvi, solanupdate) VALUES (?, 2)"_s, {kOwn});
    const qint64 id = book(kS84, u"Cả năm"_s, {row(u"A"_s, u"a"_s, 10, 4), row(u"B"_s, u"b"_s, 20)});
    const struct {
        const char* what;
        QStringList listed;
        bool stamp;
        // How far each file's counter must move, not its value. Two units joining the list are
        // still one step, as the third case has it.
        int finance, reference;
        QStringList added;
    } cases[] = {
        {"every unit listed", {u"A"_s, u"B"_s}, true, 1, 0, {}},
        {"one unit off the list", {u"A"_s}, true, 1, 1, {u"B"_s}},
        {"both off the list", {}, true, 1, 1, {u"A"_s, u"B"_s}},
        {"off the list, inside a save", {}, false, 0, 0, {u"A"_s, u"B"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The closing itself adds missing units, so without this reset the third case would find
        // both units listed by the one before it.
        exec(u"DELETE FROM reference.phongban WHERE tenphongban IN ('A', 'B')"_s);
        for (const QString& n : c.listed)
            exec(u"INSERT INTO reference.phongban (tenphongban) VALUES (?)"_s, {n});
        // Both counters are read after the list is prepared and right before the closing, so the
        // difference is the closing's own.
        const qlonglong finance = stamp(db::schema::Finance, u"khoa"_s);
        const qlonglong reference = stamp(db::schema::Reference, u"thongtinchung"_s);
        // From the second case on this replaces the vouchers of the case before. The finance
        // counter still moves by 1, not once for the removal and once for the writing.
        const S84ClosingResult k = makeS84ClosingVouchers(ctx(), in(id), c.stamp);
        ASSERT_TRUE(k.ok) << k.message.toStdString();
        EXPECT_EQ(k.unitsAdded, c.added);
        EXPECT_EQ(number(u"SELECT count(*) FROM reference.phongban WHERE tenphongban IN ('A', 'B')"_s), 2);
        EXPECT_EQ(stamp(db::schema::Finance, u"khoa"_s), finance + c.finance);
        EXPECT_EQ(stamp(db::schema::Reference, u"thongtinchung"_s), reference + c.reference);
    }
}

// Another machine's write of the reference file: the closing of units the
// unit list holds, which writes only the finance file, goes through without
// waiting; one naming a unit off the list adds it there, so it waits once and
// writes nothing, as with the finance file held.
TEST_F(BookClosingFiles, WaitsOnlyForTheFilesItWrites)
{
    const qint64 id = book(kS84, u"Cả năm"_s, {row(u"A"_s, u"a"_s, 10, 4)});
    testsupport::ShortWriteWait wait(s);
    // HT2015.MDB is the reference file with the unit list, TCCD2015.MDB the finance file with the
    // vouchers.
    const struct {
        const char* held;
        bool listed;
        bool done;
        int waits;
    } cases[] = {
        {"HT2015.MDB", true, true, 0},
        {"HT2015.MDB", false, false, 1},
        {"TCCD2015.MDB", true, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.held) + (c.listed ? " listed" : " off the list"));
        // The list has to be set before the other machine takes its hold, since these writes go to
        // the reference file, which two of the cases keep held.
        exec(u"DELETE FROM reference.phongban WHERE tenphongban = 'A'"_s);
        if (c.listed)
            exec(u"INSERT INTO reference.phongban (tenphongban) VALUES ('A')"_s);
        const QStringList before = all();
        testsupport::OtherMachineWrite other;
        // Asserted, because with no file held the closing would go through and the number of waits
        // would mean nothing.
        ASSERT_TRUE(other.hold(pf.data() + u'/' + QLatin1String(c.held)));
        wait.waits = 0;
        const S84ClosingResult k = makeS84ClosingVouchers(ctx(), in(id));
        // Released before the checks, so that the reads below and the next case's writes do not
        // meet the hold.
        other.release();
        EXPECT_EQ(k.ok, c.done) << k.message.toStdString();
        EXPECT_EQ(wait.waits, c.waits);
        if (!c.done) {
            EXPECT_EQ(k.message, datafiles::busySaveMessage());
            EXPECT_EQ(all(), before);
        }
        // A refused closing has to end its transaction too; one left open would take in the next
        // case's writes.
        EXPECT_FALSE(s.inTransaction());
    }
}

} // namespace
