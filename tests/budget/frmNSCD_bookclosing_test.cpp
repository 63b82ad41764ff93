// The closing vouchers of a consolidated settlement book in the report
// window, driven by keys: a city federation's S84 book built by "&T.hợp BC"
// (its rows read from the grid), saved by Alt+G with its vouchers and no
// question, then "CT kết chuyển" asking before it replaces them; the
// refusals, the lock date and a failed write, each changing nothing.
#include "budget/budgetentry_fixture.h"
#include "support/runcontexts.h"
#include "budget/consolidate_fixture.h"
#include "core/carrymark.h"
#include "core/writecontext.h"
#include "support/msgkeys_ui.h"
#include "support/statementfault.h"

#include <optional>
#include "support/reportkinds.h"
#include "support/budgetprobe_ui.h"

using namespace reportkinds;

using namespace Qt::Literals::StringLiterals;
using testsupport::KeyAnswers;

namespace {

// These names are sort-neutral labels, but their spelling matters: the built book puts "CĐCS-",
// "ĐVSN-" or "(T)- " in front of some of them, and the expected grid rows and voucher lines are
// composed from the same constants.
const QString kOwn = u"Liên đoàn Lao động thành phố Hà Nội"_s;
const QString kDL = u"Công đoàn cơ sở Điện lực"_s;
const QString kMAY = u"Công đoàn Công ty May Tân Lập Phú"_s;
const QString kBV = u"Bệnh viện Đa khoa Đống Đa"_s;
const QString kBD = u"Liên đoàn Lao động quận Ba Đình"_s;
const QString kKD = u"Công đoàn Trường Tiểu học Kim Đồng"_s;

// Two success notices tell the two paths apart: this one is shown when the save makes the
// vouchers, kXong when the button does. A test that got the other text would mean that the wrong
// path ran.
const QString kTuDong = u"Phần mềm đã tự động lập chứng từ kết chuyển cho sổ tổng hợp quyết toán này."_s;
const QString kXong = u"Đã lập xong các chứng từ kết chuyển."_s;
// The question is compared whole, so the line break must stay "\r\n" and the period named in it
// must be the one of the book on show, here "Cả năm".
const QString kHoiNam = u"Đã có các chứng từ kết chuyển cho kỳ báo cáo Cả năm.\r\nCó muốn xoá các chứng từ này, tạo lại "
                        "các chứng từ kết chuyển mới không ?"_s;
const QString kKhoa = u"Sổ kế toán đã khoá, không tạo chứng từ kết chuyển cho báo cáo này!"_s;

// The helpers offer two ways to a book: baoCao() stores input reports from which the window builds
// one, and soS84() stores a finished book directly. moSoTongHop() then opens the window in its
// consolidated mode, den() moves to a stored book, and bam() or ketChuyen() sends the key and
// returns the dialog texts. Stored books are inserted before the window opens in each test that
// uses them.
class BookClosingWindow : public constest::Data<budgettest::EntryFixture> {
protected:
    void SetUp() override
    {
        budgettest::EntryFixture::SetUp();
        // A failed ASSERT in the base SetUp() only returns from that function, so without this
        // check the inserts below would run on a half-made fixture.
        if (HasFatalFailure())
            return;
        chart();
        // The fixture's own input reports are removed with their lines, so that the consolidated
        // book holds just the units a test enters through baoCao().
        exec(u"DELETE FROM finance.chitieuNSCD"_s);
        exec(u"DELETE FROM finance.baocaoNSCD"_s);
        exec(u"UPDATE reference.thongtinchung SET Tendonvi = ?, Loaidonvi = ?"_s,
             {kOwn, u"Cơ quan LĐLĐ tỉnh, thành phố"_s});
        // The last value, stored as matt, comes back as tinhnganh in the built rows: DL has "01"
        // in both. The voucher lines follow that order too, DL, MAY, BV, BD, KD, after the row
        // that has no such key. Changing a key here therefore reorders the expected lines.
        for (auto [name, code, type, block, key] :
             {std::tuple{kDL, "DL", "Cơ sở HCSN TW", "HCSN", "01"}, std::tuple{kMAY, "MAY", "Doanh nghiệp khác", "DN", "02"},
              std::tuple{kBV, "BV", "Đơn vị trực thuộc", "SN", "03"},
              std::tuple{kBD, "BD", "Cơ quan LĐLĐ quận, huyện", "Quận", "04"},
              std::tuple{kKD, "KD", "Cơ sở HCSN địa phương", "HCSN", "05"}})
            insert(db::schema::Reference, u"phongban"_s,
                   {{"tenphongban", name}, {"maphongban", code}, {"loaidonvi", QString::fromUtf8(type)},
                    {"khoidonvi", block}, {"matt", key}});
        // The closing vouchers made by hand up to KC 6, and an ordinary voucher.
        for (int n = 1; n <= 6; ++n)
            voucher(u"Chứng từ kết chuyển"_s, n, u"Kết chuyển tay %1"_s.arg(n));
        // Its number 50 must not affect the numbering of closing vouchers: with the six made by
        // hand, the first new one is expected as KC 7, not KC 51.
        voucher(u"Phiếu thu"_s, 50, u"Thu tiền"_s);
    }
    void TearDown() override
    {
        // The notice and the owner set by moSoTongHop() are undone before the base class takes its
        // fixture down, so the dialog code is not left pointing at this test's main window.
        dismissNotice();
        frmtbao::setOwnerWindow(nullptr);
        budgettest::EntryFixture::TearDown();
    }
    // The texts passed in lack the "(k/cS84" mark, so chungTu() leaves these vouchers out while
    // tatCa() includes them. That is how a test sees whether replacing the book's vouchers touched
    // any others.
    void voucher(const QString& kind, int number, const QString& text)
    {
        insert(db::schema::Finance, u"chungtu"_s,
               {{"loaict", kind}, {"SOCT", number}, {"sohieuct", u"KC %1"_s.arg(number)}, {"noidunggiaodich", text},
                {"ngayct", "31/03/2015"}, {"ngayctchuan", "20150331"}, {"ngaynhap", "31/03/2015"},
                {"ngaynhapchuan", "20150331"}});
    }
    // An input report with lines of several columns (shown figures).
    void baoCao(const QString& title, const QString& unit, const QString& kind, int temporary,
                std::initializer_list<std::pair<const char*, std::initializer_list<std::pair<const char*, double>>>> lines)
    {
        // The report's id is needed first because each line refers to it through IDdonvi. A
        // `temporary` value of 0 gives an ordinary unit; the test passes 8888 for the unit whose
        // row is then expected with "(T)- " before its name.
        const qint64 id = insert(db::schema::Finance, u"baocaoNSCD"_s,
                                 {{"loaibaocao", title}, {"kybaocao", u"Cả năm"_s}, {"Tendonvi", unit},
                                  {"Loaidonvi", kind}, {"IDphongban", temporary}, {"Tendonvicap2", u"Hà Nội"_s},
                                  {"Tendonvicap3", u"Ba Đình"_s}});
        for (const auto& [code, figures] : lines) {
            const QString c = QString::fromLatin1(code);
            // The code is split by position: "29.01" gives item "29" and sub-item "01", while "05"
            // has no sub-item and gets "00". Items must be two characters long, with one separator
            // before the sub-item.
            QVariantMap row{{u"IDdonvi"_s, id}, {u"tendonvi"_s, unit}, {u"ploaibc"_s, u"1"_s},
                            {u"masomuc"_s, c.left(2)}, {u"masotieumuc"_s, c.size() > 2 ? c.mid(3) : u"00"_s}};
            // Amounts are stored at a thousand times the figure shown, so 120 becomes 120000.
            // Tests pass shown figures here, but SQL that reads or changes these columns has to
            // use the stored scale.
            for (const auto& [col, v] : figures)
                row.insert(QString::fromLatin1(col), v * 1000);
            insert(db::schema::Finance, u"chitieuNSCD"_s, row);
        }
    }
    bool moSoTongHop()
    {
        if (!mo())
            return false;
        // The message dialogs need the main window as their owner before the first one opens;
        // TearDown() clears it again.
        frmtbao::setOwnerWindow(main);
        setUpMessageDialog();
        click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
        // The button's caption proves that the window has changed mode. Callers wrap this in
        // ASSERT_TRUE, since in the other mode the same button would not make closing vouchers.
        return BudgetWindowProbe::controls(w).CmdlapBCchuaQT->text() == u"CT kết chuyển"_s;
    }
    // Alt+`k` (or, with no key, "CT kết chuyển" pressed from the keyboard),
    // the dialogs answered by keys; the texts they showed.
    QStringList bam(Qt::Key k, const QStringList& answers)
    {
        // The answers are in place before any key is sent, so a dialog opened while the key is
        // being handled already finds its answer.
        KeyAnswers a(answers);
        if (k == Qt::Key_unknown) {
            QApplication::setActiveWindow(main);
            // Qt::Key_unknown stands for "no Alt key": the button gets the focus and Space presses
            // it, after the main window has been made active again in case an earlier dialog left
            // none active.
            BudgetWindowProbe::controls(w).CmdlapBCchuaQT->setFocus();
            QTest::keyClick(BudgetWindowProbe::controls(w).CmdlapBCchuaQT, Qt::Key_Space);
        } else {
            alt(k);
        }
        QApplication::processEvents();
        // An answer left over means that an expected dialog never came, so the number of answers
        // is itself a check. Together with the returned texts it fixes both how many dialogs
        // appeared and in what order.
        EXPECT_EQ(a.left(), 0) << a.texts.join(u'\n').toStdString();
        EXPECT_TRUE(a.unexpected.isEmpty()) << a.unexpected.join(u'\n').toStdString();
        // An override cursor still set here would mean that the command changed the pointer and
        // did not restore it, which matters most on the refusal and failure paths.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        return a.texts;
    }
    QStringList ketChuyen(const QStringList& answers) { return bam(Qt::Key_unknown, answers); }
    // The book of the consolidated book at `id` on show, by its record number.
    void den(qint64 id)
    {
        // The book's position is found by stepping through Data1 until the id on show matches.
        // With no match, or no records, pos stays -1 and the assertion below stops the helper;
        // being in a helper, it does not stop the calling test.
        int pos = -1;
        for (int i = 0; i < BudgetWindowProbe::controls(w).Data1.recordCount() && pos < 0; ++i) {
            BudgetWindowProbe::controls(w).Data1.setAbsolutePosition(i);
            if (BudgetWindowProbe::currentId(w) == id)
                pos = i;
        }
        ASSERT_GE(pos, 0);
        // The scan leaves Data1 on the book it found. Going back to the first record makes the
        // typed number do the move.
        BudgetWindowProbe::controls(w).Data1.moveFirst();
        // A closed message dialog leaves no window active.
        QApplication::setActiveWindow(main);
        (void)QTest::qWaitForWindowActive(main);
        // Positions count from 0 and the record box from 1, so position 2 is typed as "3".
        trang(w, QString::number(pos + 1));
        ASSERT_EQ(BudgetWindowProbe::currentId(w), id) << BudgetWindowProbe::controls(w).mrecnum->text().toStdString() << " " << pos << " " << BudgetWindowProbe::controls(w).Data1.recordCount();
    }
    // A stored S84 book with rows (name, code, fIA, fIIA shown).
    qint64 soS84(const QString& period, std::initializer_list<std::tuple<const char*, const char*, double, double>> rows,
                 const QString& title = kS84)
    {
        // The period and title are what the refusal cases vary. The unit is the office itself,
        // kOwn, the same name SetUp() writes as the user's own unit.
        const qint64 id = insert(db::schema::Finance, u"TonghopbaocaoNSCD"_s,
                                 {{"loaibaocao", title}, {"kybaocao", period}, {"Tendonvi", kOwn}, {"IDphongban", 0}});
        // Only fIA and fIIA are filled, so such a book yields an income and a spending voucher but
        // none for money paid up. The figures are scaled as in baoCao(): 10 is stored as 10000.
        for (const auto& [name, code, fIA, fIIA] : rows)
            insert(db::schema::Finance, u"TonghopchitietTHNSCD"_s,
                   {{"IDdonvi", id}, {"TendonviBC", QString::fromUtf8(name)}, {"tendonvi", code}, {"tinhnganh", code},
                    {"fIA", fIA * 1000}, {"fIIA", fIIA * 1000}});
        return id;
    }
    // The closing vouchers of the books: header, then lines, then summary rows.
    QStringList chungTu()
    {
        // The "(k/cS84" mark at the start of the text picks out the vouchers made for these books.
        // No ids are selected, so vouchers deleted and made again with the same content compare
        // equal; tatCa() is the one that notices the change.
        QStringList out = rows(
            u"SELECT sohieuct || ' ' || ngayct || ' ' || Strtsovnd || ' ' || noidunggiaodich FROM finance.chungtu "
            "WHERE noidunggiaodich LIKE '(k/cS84%' ORDER BY SOCT"_s);
        // The ifnull() calls are needed because in SQL joining text with a null gives null, and a
        // line with only a debit or only a credit unit would lose its whole text.
        out << rows(u"SELECT c.sohieuct || ' ' || l.matkno || '/' || l.matkco || ' ' || ifnull(l.Tenphongbanno, '') || "
                    "'|' || ifnull(l.Tenphongbanco, '') || ' ' || l.Strsotienvnd || ' ' || l.IDnganhangno || ' ' || "
                    "l.diengiai FROM finance.chitietct l JOIN finance.chungtu c ON c.id = l.idct WHERE "
                    "c.noidunggiaodich LIKE '(k/cS84%' ORDER BY c.SOCT, l.chitietctid"_s);
        out << rows(u"SELECT c.sohieuct || ' ' || t.matkno || '/' || t.matkco || ' ' || t.Strsotienvnd || ' ' || "
                    "t.IDnganhangno || ' ' || t.diengiai FROM finance.tonghopchitietct t JOIN finance.chungtu c ON "
                    "c.id = t.idct WHERE c.noidunggiaodich LIKE '(k/cS84%' ORDER BY c.SOCT, t.chitietctid"_s);
        return out;
    }
    // Everything of the vouchers, ids included.
    QStringList tatCa()
    {
        // Comparing ids as well as content proves that nothing was rewritten: vouchers removed and
        // recreated identically would still differ here. The tests take this list before a refusal
        // or failure and expect it unchanged after.
        return rows(u"SELECT id || ' ' || sohieuct || ' ' || noidunggiaodich FROM finance.chungtu ORDER BY id"_s) +
               rows(u"SELECT idct || ' ' || chitietctid || ' ' || sotienvnd FROM finance.chitietct ORDER BY idct, "
                    "chitietctid"_s) +
               rows(u"SELECT idct || ' ' || sotienvnd FROM finance.tonghopchitietct ORDER BY idct, chitietctid"_s);
    }
    // The landscape grid's rows: name, code and the figures shown.
    QStringList luoiNgang()
    {
        forms::DataGrid* g = BudgetWindowProbe::state(w).mLuoiHienHanh;
        // The order here is the order of the figures in the expected strings. The first three
        // letters of each name are cut off, so "strf2201" prints as "f2201" and "StrfIIB" as
        // "fIIB".
        const char* cols[] = {"strf01", "strf05", "strf11", "strf17", "strf21", "strf22", "strf2201", "strf2502",
                              "strf31", "strchiKDDV", "strfIA", "strfIB", "strfIIA", "StrfIIB", "Strf48"};
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r) {
            QStringList parts{g->textAt(r, g->columnOf(u"tendonvibc"_s)), g->textAt(r, g->columnOf(u"tendonvi"_s))};
            for (const char* c : cols) {
                const int i = g->columnOf(QLatin1String(c));
                EXPECT_GE(i, 0) << c;
                const QString t = g->textAt(r, i);
                // Empty cells are skipped, so a figure missing from an expected row asserts that
                // the cell is empty, not that it shows 0.
                if (!t.isEmpty())
                    parts << QLatin1String(c).mid(3) + u'=' + t;
            }
            out << parts.join(u' ');
        }
        return out;
    }
};

// The test follows one book through its whole life, and each step relies on the one before: build,
// save with vouchers, refuse to replace, then replace. The change stamps are compared with their
// values before the save, so a command added in between would shift them.
TEST_F(BookClosingWindow, CityBookConsolidatedSavedWithItsVouchersThenReplacedOnlyWhenAsked)
{
    baoCao(kB07, kDL, u"Cơ sở HCSN TW"_s, 0,
           {{"05", {{"soquyettoan", 120}}}, {"11", {{"soquyettoan", 95}}}, {"17", {{"soquyettoan", 3}}},
            {"22", {{"soquyettoan", 10000000}}}, {"23", {{"soquyettoan", 2000000}}}, {"26", {{"soquyettoan", 5000000}}},
            {"29", {{"soquyettoan", 3000000}}}, {"29.01", {{"soquyettoan", 1000000}}},
            {"31", {{"soquyettoan", 4000000}}}, {"37.01", {{"soquyettoan", 600000}}}});
    // Item 22 without a sub-item fills f2201 as well for DL and KD, but for this enterprise only
    // f22 is expected.
    baoCao(kB07, kMAY, u"Doanh nghiệp khác"_s, 0, {{"05", {{"soquyettoan", 300}}}, {"22", {{"soquyettoan", 6000000}}}});
    // Item 25.02 counts in fIB but not in fIA, which gives 2,000,000 against 2,300,000.
    baoCao(kB08b, kBV, u"Đơn vị trực thuộc"_s, 0,
           {{"17", {{"soquyettoan", 4}}}, {"22.01", {{"soquyettoan", 2000000}}}, {"25.02", {{"soquyettoan", 300000}}}});
    // One district report becomes three rows, one per level column: 9,500,000 = 8,000,000 for
    // "CĐCS-", 1,000,000 for the district itself and 500,000 for "ĐVSN-". Item 31 splits the same
    // way into 3,000,000 and 700,000, with nothing for the third row.
    baoCao(kB08, kBD, u"Cơ quan LĐLĐ quận, huyện"_s, 0,
           {{"22.01",
             {{"soquyettoan", 9500000}, {"soquyettoancoso", 8000000}, {"soquyettoancqqh", 1000000}, {"soduyetdutoan", 500000}}},
            {"31", {{"soquyettoan", 3700000}, {"soquyettoancoso", 3000000}, {"soquyettoancqqh", 700000}}}});
    // For this report with 8888 the 40 entered in item 05 is not expected in the grid, nor is an
    // f01 of 1; only the money figures reach its row.
    baoCao(kB07, kKD, u"Cơ sở HCSN địa phương"_s, 8888, {{"05", {{"soquyettoan", 40}}}, {"22", {{"soquyettoan", 1500000}}}});
    ASSERT_TRUE(moSoTongHop());

    // "&Nhập mới", the kind and period from the header lists, Alt+T.
    BudgetWindowProbe::controls(w).cmdAdd->setFocus();
    alt(Qt::Key_N);
    ASSERT_EQ(modeWord(w->windowMode()), u"nap"_s);
    chon(BudgetWindowProbe::controls(w).Combotenloaibaocao, kS84);
    chon(BudgetWindowProbe::controls(w).Combotenkybaocao, u"Cả năm"_s);
    // The empty answer list asserts that building the book raises no dialog at all.
    EXPECT_EQ(bam(Qt::Key_T, {}), QStringList());
    EXPECT_EQ(luoiNgang(),
              (QStringList{
                  u"Công đoàn cơ sở Điện lực DL f01=1 f05=120 f11=95 f17=3 f22=10.000.000 f2201=10.000.000 f31=4.000.000 "
                  "chiKDDV=1.000.000 fIA=12.000.000 fIB=17.000.000 fIIA=7.000.000 fIIB=7.600.000 f48=9.400.000"_s,
                  u"(T)- Công đoàn Trường Tiểu học Kim Đồng KD f22=1.500.000 f2201=1.500.000 fIA=1.500.000 fIB=1.500.000 f48=1.500.000"_s,
                  u"Công đoàn Công ty May Tân Lập Phú MAY f01=1 f05=300 f22=6.000.000 fIA=6.000.000 fIB=6.000.000 "
                  "f48=6.000.000"_s,
                  u"CĐCS-Liên đoàn Lao động quận Ba Đình BD f22=8.000.000 f2201=8.000.000 f31=3.000.000 fIA=8.000.000 "
                  "fIB=8.000.000 fIIA=3.000.000 fIIB=3.000.000 f48=5.000.000"_s,
                  u"Liên đoàn Lao động quận Ba Đình BD f22=1.000.000 f2201=1.000.000 f31=700.000 fIA=1.000.000 "
                  "fIB=1.000.000 fIIA=700.000 fIIB=700.000 f48=300.000"_s,
                  u"ĐVSN-Liên đoàn Lao động quận Ba Đình  f22=500.000 f2201=500.000 fIA=500.000 fIB=500.000 f48=500.000"_s,
                  u"Bệnh viện Đa khoa Đống Đa BV f17=4 f21=4 f22=2.000.000 f2201=2.000.000 f2502=300.000 fIA=2.000.000 "
                  "fIB=2.300.000 f48=2.300.000"_s,
              }));
    // The ploaibc class explains the order of the grid: 11 and 12 come before 15, then the
    // district's rows 17 and 29, and 50 last. The blank pair is the "ĐVSN-" row, which gets
    // neither a block nor a key.
    EXPECT_EQ(rows(u"SELECT CAST(ploaibc AS INTEGER) || ' ' || ifnull(quanhuyen, '') || ' ' || ifnull(tinhnganh, '') FROM "
                   "work.TonghopchitietTHNSCDtemp ORDER BY stt, id"_s),
              (QStringList{u"11 HCSN 01"_s, u"12 HCSN 05"_s, u"15 DN 02"_s, u"17 Quận 04"_s, u"29 Quận 04"_s, u"50  "_s,
                           u"50 SN 03"_s}));

    // Alt+G: the book and its vouchers, no question; one change stamp for
    // the save, its three vouchers with it.
    const auto stamp = [&] { return number(u"SELECT solanupdate FROM finance.khoa ORDER BY rowid LIMIT 1"_s); };
    const qlonglong stamp0 = stamp();
    // The units the unit list lacks ("ĐVSN-", "(T)- ") join it: the
    // reference file's stamp counts once with the save.
    const auto listStamp = [&] { return number(u"SELECT solanupdate FROM reference.thongtinchung ORDER BY rowid LIMIT 1"_s); };
    const qlonglong listStamp0 = listStamp();
    // The single answer closes the notice. The six closing vouchers made by hand already exist at
    // this point, yet they do not count as vouchers of this book and cause no question.
    EXPECT_EQ(bam(Qt::Key_G, {u"ok"_s}), QStringList{kTuDong});
    EXPECT_EQ(stamp(), stamp0 + 1);
    EXPECT_EQ(listStamp(), listStamp0 + 1);
    EXPECT_EQ(number(u"SELECT count(*) FROM reference.phongban WHERE tenphongban IN (?, ?)"_s,
                     {u"ĐVSN-"_s + kBD, u"(T)- "_s + kKD}),
              2);
    EXPECT_EQ(modeWord(w->windowMode()), u"xem"_s);
    const QString P = u"năm 2015"_s;
    const QString thu = u"Tổng hợp quyết toán thu năm 2015 của công đoàn cấp dưới"_s;
    const QString nop = u"Kết chuyển số kinh phí, đoàn phí cấp dưới nộp lên năm 2015"_s;
    const QString chi = u"Tổng hợp quyết toán chi năm 2015 của cấp dưới, kết chuyển giảm nguồn KP"_s;
    // A unit without a code is named alone.
    auto thuCua = [](const QString& name, const QString& code) {
        return u"Tổng hợp quyết toán thu năm 2015 của "_s + name + (code.isEmpty() ? QString() : u" ("_s + code + u")"_s) +
               u", số đơn vị được sử dụng."_s;
    };
    auto chiCua = [](const QString& name, const QString& code) {
        return u"Tổng hợp quyết toán chi năm 2015 của "_s + name + u" ("_s + code + u"), kết chuyển giảm nguồn KP."_s;
    };
    // KC 7 sums fIA over the units: 500,000 + 12,000,000 + 6,000,000 + 2,000,000 + 9,000,000 +
    // 1,500,000 = 31,000,000. The district's line joins its "CĐCS-" and own rows, 8,000,000 +
    // 1,000,000, while "ĐVSN-" stays separate. KC 8 is DL's fIIB less fIIA, 600,000. KC 9 sums
    // fIIA, 7,000,000 + 3,700,000. Units with a zero amount get no line.
    const QStringList made = {
        u"KC 7 31/12/2015 31.000.000 (k/cS84-CN)"_s + thu,
        u"KC 8 31/12/2015 600.000 (k/cS84-CN)"_s + nop,
        u"KC 9 31/12/2015 10.700.000 (k/cS84-CN)"_s + chi,
        u"KC 7 341/461 ĐVSN-"_s + kBD + u"| 500.000 9999 "_s + thuCua(u"ĐVSN-"_s + kBD, QString()),
        u"KC 7 341/461 "_s + kDL + u"| 12.000.000 9999 "_s + thuCua(kDL, u"DL"_s),
        u"KC 7 341/461 "_s + kMAY + u"| 6.000.000 9999 "_s + thuCua(kMAY, u"MAY"_s),
        u"KC 7 341/461 "_s + kBV + u"| 2.000.000 9999 "_s + thuCua(kBV, u"BV"_s),
        u"KC 7 341/461 "_s + kBD + u"| 9.000.000 9999 "_s + thuCua(kBD, u"BD"_s),
        u"KC 7 341/461 (T)- "_s + kKD + u"| 1.500.000 9999 "_s + thuCua(u"(T)- "_s + kKD, u"KD"_s),
        u"KC 8 354/341 "_s + kDL + u'|' + kDL + u" 600.000 9999 Kết chuyển số kinh phí, đoàn phí đã nộp năm 2015 của "_s +
            kDL + u" (DL)"_s,
        u"KC 9 461/341 |"_s + kDL + u" 7.000.000 9999 "_s + chiCua(kDL, u"DL"_s),
        u"KC 9 461/341 |"_s + kBD + u" 3.700.000 9999 "_s + chiCua(kBD, u"BD"_s),
        u"KC 7 341/461 31.000.000 9999 "_s + thu,
        u"KC 8 354/341 600.000 9999 "_s + nop,
        u"KC 9 461/341 10.700.000 9999 "_s + chi,
    };
    EXPECT_EQ(chungTu(), made) << P.toStdString();

    // "CT kết chuyển" asks first; "Không" leaves everything.
    const QStringList before = tatCa();
    EXPECT_EQ(ketChuyen({u"no"_s}), QStringList{kHoiNam});
    EXPECT_EQ(tatCa(), before);
    // "Có": the same vouchers again, numbered after what is left.
    EXPECT_EQ(ketChuyen({u"yes"_s, u"ok"_s}), (QStringList{kHoiNam, kXong}));
    EXPECT_EQ(chungTu(), made);
    // One step came from the save and one from this replacement, so the answer "Không" must not
    // have moved the stamp.
    EXPECT_EQ(stamp(), stamp0 + 2);
    // Nothing joined the list this time.
    EXPECT_EQ(listStamp(), listStamp0 + 1);
    // The content equals `made` but the ids differ: the vouchers really were made anew and not
    // simply left in place.
    EXPECT_NE(tatCa(), before);
    // Replacing a voucher has to remove its lines and its summary rows too; leftovers would point
    // to an id that is gone.
    EXPECT_EQ(number(u"SELECT count(*) FROM finance.chitietct WHERE idct NOT IN (SELECT id FROM finance.chungtu)"_s), 0);
    EXPECT_EQ(number(u"SELECT count(*) FROM finance.tonghopchitietct WHERE idct NOT IN (SELECT id FROM finance.chungtu)"_s),
              0);
}

// Each case must stop at one message, before anything is written. The full-year book appears only
// in the rights case, so that its period and kind give no other ground for refusal.
TEST_F(BookClosingWindow, RefusalsOfTheButtonWriteNothing)
{
    const qint64 b08 = soS84(u"Cả năm"_s, {{"A", "a", 10, 0}}, kB08);
    const qint64 nine = soS84(u"9 tháng đầu năm"_s, {{"A", "a", 10, 0}});
    const qint64 q1 = soS84(u"Quý I"_s, {{"A", "a", 10, 0}});
    const qint64 year = soS84(u"Cả năm"_s, {{"A", "a", 10, 0}});
    const struct {
        const char* what;
        qint64 book;
        QString rights;
        QString message;
    } cases[] = {
        {"not an S84 book", b08, u"Ks-Ns"_s, u"Phải chọn sổ tổng hợp quyết toán của kỳ báo cáo định kết chuyển trước!"_s},
        {"nine months", nine, u"Ks-Ns"_s, u"Không kết chuyển cho kỳ báo cáo 9 tháng!"_s},
        {"a quarter", q1, u"Ks-Ns"_s, u"Không lập chứng từ kết chuyển cho kỳ báo cáo Quý I"_s},
        {"viewing rights", year, u"Ks-Nx"_s, u"Bạn chỉ có quyền xem, không có quyền nạp sửa số liệu!"_s},
    };
    // The list is not empty, as it holds the seven vouchers from SetUp(), so the comparison would
    // also catch a refusal that deleted something.
    const QStringList before = tatCa();
    ASSERT_TRUE(moSoTongHop());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        G().gQuyenHan = c.rights;
        testsupport::refreshKeptFromShared(); // as the command that changes the run
        den(c.book);
        EXPECT_EQ(ketChuyen({u"ok"_s}), QStringList{c.message});
        EXPECT_EQ(tatCa(), before);
        EXPECT_EQ(modeWord(w->windowMode()), u"xem"_s);
    }
}

// The steps share one book and one set of vouchers. The first closing makes them, and `before` is
// then the state that every later failure or refusal, by the button or by the save, has to leave
// intact.
TEST_F(BookClosingWindow, LockedPeriodAndAFailedWriteKeepTheVouchers)
{
    const qint64 year = soS84(u"Cả năm"_s, {{"A", "a", 10, 4}, {"B", "b", 20, 5}});
    ASSERT_TRUE(moSoTongHop());
    den(year);
    EXPECT_EQ(ketChuyen({u"ok"_s}), QStringList{kXong});
    const QStringList made = chungTu();
    // Two vouchers, four lines (A and B in each) and two summary rows. There is no third voucher
    // because the book has no figure beyond fIIA.
    ASSERT_EQ(made.size(), 2 + 4 + 2);
    const QStringList before = tatCa();

    // A failed write: logged, the message, the old vouchers as they were.
    exec(u"UPDATE finance.TonghopchitietTHNSCD SET fIIA = 7000 WHERE TendonviBC = 'B'"_s);
    // Held in an optional so that the fault can be ended in mid-test; it has to last through both
    // the button and the save.
    std::optional<testsupport::FailingStatement> hong;
    hong.emplace(u"INSERT"_s, u"chitietct"_s, QStringList{u"7000"_s}, u"hỏng"_s);
    const QString loi = u"Gặp lỗi khi đang lập chứng từ kết chuyển!"_s;
    EXPECT_EQ(ketChuyen({u"yes"_s, u"ok"_s}), (QStringList{kHoiNam, loi}));
    EXPECT_EQ(tatCa(), before);
    // The same failure inside the book's save: the book is saved (the stamp
    // bumped), the old vouchers stay, the message after the save.
    const auto stamp = [&] { return number(u"SELECT max(solanupdate) FROM finance.khoa"_s); };
    qlonglong stamped = stamp();
    click(BudgetWindowProbe::controls(w).cmdsua);
    ASSERT_EQ(modeWord(w->windowMode()), u"sua"_s);
    // Vouchers already exist, but the save does not ask before replacing them: the only dialog is
    // the error message.
    EXPECT_EQ(bam(Qt::Key_G, {u"ok"_s}), QStringList{loi});
    EXPECT_EQ(modeWord(w->windowMode()), u"xem"_s);
    EXPECT_EQ(tatCa(), before);
    EXPECT_GT(stamp(), stamped);
    hong.reset();

    // The books locked at the period's end: refused before the question.
    G().gNgayKhoaSo = u"31/12/2015"_s;
    testsupport::refreshKeptFromShared(); // as the command that changes the run
    EXPECT_EQ(ketChuyen({u"ok"_s}), QStringList{kKhoa});
    EXPECT_EQ(tatCa(), before);

    // Saving the book in the locked year: the book is saved, its vouchers stay.
    stamped = stamp();
    click(BudgetWindowProbe::controls(w).cmdsua);
    ASSERT_EQ(modeWord(w->windowMode()), u"sua"_s);
    EXPECT_EQ(bam(Qt::Key_G, {u"ok"_s}), QStringList{kKhoa});
    EXPECT_EQ(modeWord(w->windowMode()), u"xem"_s);
    EXPECT_EQ(tatCa(), before);
    EXPECT_GT(stamp(), stamped);
    // 4000 for A and 7000 for B: the two saves kept the changed figure and neither lost nor
    // doubled a row, although both times the vouchers were not made.
    EXPECT_EQ(number(u"SELECT sum(fIIA) FROM finance.TonghopchitietTHNSCD WHERE IDdonvi = ?"_s, {year}), 11000);
}

// In a year already carried to the next, the closing vouchers are written and
// then the user is told, on the message dialog, that the carry has to be
// made again; before the carry nothing more is said.
TEST_F(BookClosingWindow, InAYearCarriedToTheNextTheClosingSaysTheCarryMustBeMadeAgain)
{
    const QString year = G().gNamLamViec.trimmed();
    const QString next = QString::number(year.toInt() + 1);
    const qint64 book = soS84(u"Cả năm"_s, {{"A", "a", 10, 4}, {"B", "b", 20, 5}});
    ASSERT_TRUE(moSoTongHop());
    den(book);
    EXPECT_EQ(ketChuyen({u"ok"_s}), QStringList{kXong});
    ASSERT_EQ(chungTu().size(), 2 + 4 + 2);

    ASSERT_TRUE(carrymark::record(testsupport::sharedWriteContext(), carrymark::Carry::Balances, next));
    EXPECT_EQ(ketChuyen({u"yes"_s, u"ok"_s, u"ok"_s}),
              (QStringList{kHoiNam, kXong,
                           u"Năm "_s + year + u" đã chuyển số dư sang năm "_s + next +
                               u". Chứng từ kết chuyển vừa lập làm thay đổi số dư cuối năm: cần chuyển số dư sang năm"
                               " sau lại!"_s}));
    // Told after the write, which stands.
    EXPECT_EQ(chungTu().size(), 2 + 4 + 2);
    EXPECT_EQ(modeWord(w->windowMode()), u"xem"_s);
}

} // namespace
