// "&In" of the budget report window, pressed as Alt+I in view mode: the
// portrait reports with their heading formulas and lines, the approval
// notice of a subordinate unit's report, the landscape books in volumes with
// the arrangement of the S83/S84 rows, the margin box, missing layouts and a
// failing statement. Page texts are compared with figures worked out by hand
// (the settlements' figures read by column, each under its caption) and each
// kind of preview is exported to PDF and read back.
#include "budget_fixture.h"
#include "support/runcontexts.h"

#include "platform/report/reportrunner.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "support/msgkeys_ui.h"
#include "support/testsupport.h"
#include "support/pdftext.h"
#include "support/printedtable.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include "support/budgetprobe_ui.h"

using namespace budgettest;

namespace {

const QString kMinhIn = QStringLiteral("Công đoàn ngành Giáo dục tỉnh Hoà Bình");
const QString kChuVanAn = QStringLiteral("Công đoàn Trường THPT Chu Văn An");

// One stored line in the short form the tests list. The order of printing follows stt, not the
// codes, and muc may hold a heading such as "I" instead of a number. For the asset report muc is
// the asset kind and tieuMuc its unit of measure.
struct Dong {
    const char* muc;
    const char* tieuMuc;
    int stt;
    double shown; // the shown amount; stored times 1000
    const char* text = nullptr; // display text when it is not the grouped amount
};

// Gives each test a database with signatories, a year and named items, its own copy of the
// layouts, and the helpers to store, choose, print and read back a report.
class PrintFixture : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        if (HasFatalFailure())
            return;
        // The tests remove single layouts from this copy under report/ to see how a missing one is
        // handled, so it has to be made anew for each test.
        copyReportTemplates();
        // The unit information ends up in the heading entries: dekybc1 to dekybc3 are the captions
        // over the signatures, the three names stand below them, and Tendonvi is what a report's
        // unit is compared with when a notice is due.
        exec(QStringLiteral("UPDATE reference.thongtinchung SET Tendonvi = ?, TencaptrenTT = ?, diadanh = ?, dekybc1 = ?,"
                            " dekybc2 = ?, dekybc3 = ?, Nguoilapbaocao = ?, Phutrachketoan = ?, tennguoikybc = ?,"
                            " TenThutruong = ?"),
             {kMinhIn, QStringLiteral("Công đoàn Giáo dục Việt Nam"), QStringLiteral("Hoà Bình"),
              QStringLiteral("Người lập biểu"), QStringLiteral("Kế toán"), QStringLiteral("Chủ tịch"),
              QStringLiteral("Nguyễn Lập"), QStringLiteral("Trần Kế"), QStringLiteral("Lê Ký"), QStringLiteral("Phạm Trưởng")});
        // With 2014 the estimates use their newer layout and fill entry 59;
        // KindsSetTheirOwnHeadingEntries steps back through 2013 and 2012 to see both change.
        G().gNamLamViec = QStringLiteral("2014");
        // Names for items the lines use. Items 22 and 27 are expected by name too but are not
        // added here, so they must already be in the catalogue; 99 is left without a name on
        // purpose, as the first test prints it under its code.
        for (auto [muc, tm, ten] :
             {std::tuple{"05", "01", "Lao động khu vực HCSN"}, std::tuple{"05", "02", "Lao động khu vực SXKD"},
              std::tuple{"11", "00", "Số đoàn viên"}, std::tuple{"13", "00", "Tổng quỹ lương"},
              std::tuple{"14", "00", "Quỹ lương đóng BHXH"}, std::tuple{"17", "00", "Cán bộ chuyên trách"},
              std::tuple{"31", "00", "Chi hoạt động phong trào"}, std::tuple{"48", "00", "Tích luỹ cuối kỳ"}})
            insert(db::schema::Reference, QStringLiteral("MLNSCD"),
                   {{"muc", muc}, {"tieumuc", tm}, {"ploaibc", "1"}, {"chitieu", QString::fromUtf8(ten)}});
    }

    // A report with its lines in the book `table` (headers) / `lines`.
    qint64 baoCaoIn(const QString& title, const QString& period, const QString& unit, std::initializer_list<Dong> dong,
                    bool consolidated = false, const QString& nhanxet = {})
    {
        // The same flag picks the header table here and the lines table below, since the entered
        // book and the summary book keep their reports apart. The id returned is what chon looks
        // for and what ties the lines to their header through IDdonvi.
        const qint64 id = insert(db::schema::Finance,
                                 consolidated ? QStringLiteral("TonghopbaocaoNSCD") : QStringLiteral("baocaoNSCD"),
                                 {{"loaibaocao", title}, {"kybaocao", period}, {"Tendonvi", unit}, {"madonvi", "05"},
                                  {"Loaidonvi", "Cơ sở HCSN"}, {"IDphongban", 0}, {"TencaptrenTT", kMinhIn},
                                  {"matt", unit}, {"Nhanxet", nhanxet}});
        for (const Dong& d : dong) {
            // An amount shown as 1500000 is stored as 1500000000 beside the text "1.500.000". A
            // text of its own serves headings and figures such as "1,15" that the grouping would
            // not give.
            const QString shown = d.text ? QString::fromUtf8(d.text) : DinhDangSo(d.shown, 0);
            // The estimate and the settlement get the same figure, so these lines cannot tell a
            // swapped column; SettlementFiguresStandUnderTheirCaptions stores a different figure
            // in each.
            insert(db::schema::Finance, consolidated ? QStringLiteral("chitieutonghopNSCD") : QStringLiteral("chitieuNSCD"),
                   {{"IDdonvi", id}, {"tendonvi", unit}, {"Ploaibc", "1"}, {"STT", d.stt}, {"masomuc", d.muc},
                    {"masotieumuc", d.tieuMuc}, {"Sodutoan", d.shown * 1000}, {"StrSodutoan", shown},
                    {"Soquyettoan", d.shown * 1000}, {"StrSoquyettoan", shown}});
        }
        return id;
    }

    frmNSCD* open(bool consolidated = false)
    {
        frmNSCD* w = moCuaSo();
        // The window opens on the entered book, and one click on the switch leads to the summary
        // book. A missing window is passed on as null for the caller's assertion.
        if (w && consolidated)
            click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
        return w;
    }
    // Moves the list to report `id` by typing its record number.
    void chon(frmNSCD* w, qint64 id)
    {
        // A closed message dialog leaves no window active.
        if (QApplication::activeWindow() != main) {
            QApplication::setActiveWindow(main);
            (void)QTest::qWaitForWindowActive(main);
        }
        // The list is searched for the id, and the box takes the position counted from 1, so the
        // row at index 0 is typed as "1".
        const db::Recordset rs = BudgetWindowProbe::controls(w).Data1.recordset();
        for (int i = 0; i < rs.recordCount(); ++i)
            if (rs.valueAt(i, QStringLiteral("id")).toLongLong() == id) {
                trang(w, QString::number(i + 1));
                // Proves that the list really moved. Without it a print would quietly show the
                // report that was current before.
                ASSERT_EQ(BudgetWindowProbe::controls(w).Data1.value(QStringLiteral("id")).toLongLong(), id);
                return;
            }
        // Ends only this method: the test goes on with the old report current, so this message is
        // the one to read first when later checks fail as well.
        FAIL() << "report " << id << " not listed";
    }
    // Alt+I, as the user presses it.
    void in(frmNSCD* w)
    {
        // The focus goes into the window first, because the key is sent to the record number box
        // and has to reach the window's shortcut from there.
        BudgetWindowProbe::controls(w).mrecnum->setFocus();
        QTest::keyClick(BudgetWindowProbe::controls(w).mrecnum, Qt::Key_I, Qt::AltModifier);
        flush();
    }
    // From here on the messages show in the message dialog, answered by keys.
    void hopThoaiThat()
    {
        // Until this is called the messages are collected in rec.texts. Afterwards a print that
        // asks or reports something waits for a key, so it has to go through inTraLoi.
        frmtbao::setOwnerWindow(main);
        setUpMessageDialog();
        // Tells TearDown that there is a dialog to put away.
        thatHopThoai = true;
    }
    // Alt+I with the dialogs answered by keys; the texts they showed.
    QStringList inTraLoi(frmNSCD* w, const QStringList& answers)
    {
        // The answers must be in place before the key is pressed, since the dialogs open and close
        // while in() is still running.
        testsupport::KeyAnswers k(answers);
        if (QApplication::activeWindow() != main) {
            QApplication::setActiveWindow(main);
            (void)QTest::qWaitForWindowActive(main);
        }
        in(w);
        // An answer left over means that an expected dialog did not come; the check after it
        // catches a dialog that nobody planned for. The texts come back in the order shown.
        EXPECT_EQ(k.left(), 0);
        EXPECT_TRUE(k.unexpected.isEmpty()) << k.unexpected.join(u'\n').toStdString();
        return k.texts;
    }
    void TearDown() override
    {
        // The dialog is closed and its owner cleared before the base takes the main window down,
        // so that it keeps no pointer to a window that is gone.
        if (thatHopThoai) {
            dismissNotice();
            frmtbao::setOwnerWindow(nullptr);
        }
        Fixture::TearDown();
    }
    bool thatHopThoai = false;
    // Gives preview i counted from 0. The expectation reports a missing preview but does not stop,
    // so the index is held to the last one there; tests check the number first. The reference
    // belongs to the present print, so it has to be fetched again after the next in().
    report::ReportRunner& preview(frmNSCD* w, size_t i)
    {
        EXPECT_GT(BudgetWindowProbe::controls(w).CrystalReport1.size(), i);
        return *BudgetWindowProbe::controls(w).CrystalReport1.at(std::min(i, BudgetWindowProbe::controls(w).CrystalReport1.size() - 1));
    }
    // Only the name of the layout is compared, as its directory differs from one test run to the
    // next.
    static QString file(report::ReportRunner& r) { return QFileInfo(r.reportFileName()).fileName(); }
    // The pieces of rendered text are joined by line breaks, which lets a check look for a text at
    // the start or the end of a line.
    static QString page(report::ReportRunner& r) { return r.renderText().join(u'\n'); }
    QString pdfText(report::ReportRunner& r, const QString& name)
    {
        return testsupport::pdfText(r, pf.file(name + QStringLiteral(".pdf")));
    }
    // A column of the rows of the last preview.
    QStringList cot(frmNSCD* w, const char* field)
    {
        // There is one set of printed rows for the window, not one for each preview, so this reads
        // what the last print left. Doubles are written with up to 15 digits because the usual six
        // would turn 2000000 into "2e+06".
        QStringList out;
        const db::Recordset rs = BudgetWindowProbe::controls(w).Datain.recordset();
        for (int i = 0; i < rs.recordCount(); ++i) {
            const QVariant v = rs.valueAt(i, QLatin1String(field));
            out << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15) : v.toString());
        }
        return out;
    }
    // Entries 0..70 that are set.
    static QMap<int, QString> set(report::ReportRunner& r)
    {
        // An entry counts as set when it has any text, so "thuyetminh1 = ''" is set although its
        // value is empty. The map is sorted, which lets tests compare it whole or by its keys.
        QMap<int, QString> out;
        for (int i = 0; i <= 70; ++i)
            if (!r.formula(i).isEmpty())
                out.insert(i, r.formula(i));
        return out;
    }
    // The texts of a page that follow one another, in order.
    static void inOrder(const QString& page, const QStringList& texts)
    {
        // The search goes on from the end of the last text found, so a figure that occurs several
        // times, such as "250" on each line, is matched once for each mention in the list. A text
        // that is missing is reported and leaves the position as it was, so the texts after it are
        // still checked.
        qsizetype at = 0;
        for (const QString& t : texts) {
            const qsizetype p = page.indexOf(t, at);
            EXPECT_GE(p, 0) << t.toStdString() << " after " << at << "\n" << page.toStdString();
            if (p >= 0)
                at = p + t.size();
        }
    }
};

} // namespace

// One print gives two previews, the settlement and the notice to the unit it came from. All
// entries of both are compared, then the periods and the unit that change them.
TEST_F(PrintFixture, SubordinateSettlementThenItsNotice)
{
    // Two lines of item 05 and a heading before each part test what goes where: items below 22
    // feed the heading entries, the roman numerals drop out, and items from 22 on are printed.
    const std::initializer_list<Dong> lines = {
        {"I", "00", 1, 0, "I"},   {"05", "01", 2, 20}, {"05", "02", 3, 25}, {"11", "00", 4, 40},
        {"13", "00", 5, 900},     {"14", "00", 6, 950}, {"17", "00", 7, 3},  {"II", "00", 8, 0, "II"},
        {"22", "00", 9, 2000000}, {"31", "00", 10, 1500000}, {"27", "00", 11, 700000}, {"99", "00", 12, 1234}};
    // The remark has two lines and a quoted word. It comes back as entries 61 and 62, one for each
    // line, without the quotes, because the text of an entry itself stands between such quotes.
    const qint64 quy = baoCaoIn(kB07, QStringLiteral("Quý I"), kChuVanAn, lines, false,
                                QStringLiteral("Đã duyệt.\r\nĐề nghị 'bổ sung'."));
    const qint64 canam = baoCaoIn(kB07, QStringLiteral("Cả năm"), kChuVanAn, lines);
    const qint64 sau = baoCaoIn(kB07, QStringLiteral("6 tháng đầu năm"), kChuVanAn, {{"22", "00", 1, 10}});
    // The own unit's name in capitals, to show that the comparison which leaves out the notice
    // does not mind letter case.
    const qint64 own = baoCaoIn(kB07, QStringLiteral("Quý I"), kMinhIn.toUpper(), {{"22", "00", 1, 10}});
    frmNSCD* w = open();
    ASSERT_NE(w, nullptr);
    chon(w, quy);
    in(w);
    ASSERT_EQ(BudgetWindowProbe::controls(w).CrystalReport1.size(), 2u);
    report::ReportRunner& r = preview(w, 0);
    EXPECT_EQ(file(r), QStringLiteral("brbcquyettoan.rpt"));
    EXPECT_EQ(r.windowTitle(), QStringLiteral("Bao cao quyet toan thu - chi TCCD"));
    EXPECT_EQ(r.windowLeft(), 150);
    EXPECT_EQ(r.windowTop(), 100);
    // 576 is what the window makes of the 10 that stands in its margin box at the start;
    // MarginBoxByKeys gets 288 for 5.
    EXPECT_EQ(r.topMargin(), 576);
    EXPECT_EQ(r.bottomMargin(), 576);
    const QMap<int, QString> e = set(r);
    const QMap<int, QString> expected{
        {0, QStringLiteral("tieudethoigian = 'Quý I - 2014'")},
        {1, QStringLiteral("solaodong = '25'")}, // the last item-05 line
        {2, QStringLiteral("sodoanvien = '40'")},
        {3, QStringLiteral("tongquytienluong = '900'")},
        {4, QStringLiteral("socanbocdct = '3'")},
        {5, QStringLiteral("tencaptrenTT = '") + kMinhIn + u'\''},
        {30, QStringLiteral("tendonvi = '") + kChuVanAn + u'\''},
        {31, QStringLiteral("tencaptrentt = '") + kMinhIn + u'\''},
        {32, QStringLiteral("Masodonvi = 'MSĐV : 05'")},
        {33, QStringLiteral("loaidonvi = 'Cơ sở HCSN'")},
        {35, QStringLiteral("thuyetminh1 = ''")},
        {53, QStringLiteral("nguoilapso = 'Nguyễn Lập'")},
        {54, QStringLiteral("phutrachketoan = 'Trần Kế'")},
        {55, QStringLiteral("Tennguoiky = 'Lê Ký'")},
        {56, QStringLiteral("Deky1 = 'Người lập biểu'")},
        {57, QStringLiteral("Deky2 = 'Kế toán'")},
        {58, QStringLiteral("Deky3 = 'Chủ tịch'")},
        {59, QStringLiteral("tongquytienluong2 = '950'")},
        {61, QStringLiteral("nhanxet1 = 'Đã duyệt.'")},
        {62, QStringLiteral("nhanxet2 = 'Đề nghị bổ sung.'")},
    };
    // Comparing the whole map also fails on an entry too many, not only on a wrong one. Entries 3
    // and 59 come from items 13 and 14, and entry 4 from item 17.
    EXPECT_EQ(e, expected);
    // Items 22 and above in STT order; a line the catalogue lacks under its code.
    EXPECT_EQ(cot(w, "masomuc"), (QStringList{"22", "31", "27", "99"}));
    // Stored amounts are divided by 1000 on the way to the print: 2000000000 in the table gives
    // 2000000 here. Item 31 stands before 27 because its STT is 10 and that of 27 is 11.
    EXPECT_EQ(cot(w, "Soquyettoan"), (QStringList{"2000000", "1500000", "700000", "1234"}));
    const QString p = page(r);
    inOrder(p, {QStringLiteral("CÔNG ĐOÀN NGÀNH GIÁO DỤC TỈNH HOÀ BÌNH"), QStringLiteral("Mẫu số B07"),
                QStringLiteral("CÔNG ĐOÀN TRƯỜNG THPT CHU VĂN AN"), QStringLiteral("MSĐV : 05"),
                QStringLiteral("BÁO CÁO QUYẾT TOÁN THU, CHI TÀI CHÍNH CÔNG ĐOÀN"), QStringLiteral("Quý I - 2014"),
                QStringLiteral("Số lao động: 25"), QStringLiteral("Số đoàn viên: 40"),
                // A line of no print group comes before the bands.
                QStringLiteral("99"), QStringLiteral("1.234"), QStringLiteral("I. PHẦN THU"),
                QStringLiteral("1. Thu tài chính công đoàn"), QStringLiteral("Thu kinh phí công đoàn"),
                QStringLiteral("2.000.000"), QStringLiteral("II. PHẦN CHI"), QStringLiteral("1. Chi tài chính công đoàn"),
                QStringLiteral("Chi hoạt động phong trào"), QStringLiteral("1.500.000"),
                QStringLiteral("Chi lương, phụ cấp"), QStringLiteral("700.000"), QStringLiteral("Nhận xét:"), QStringLiteral("Đã duyệt."),
                QStringLiteral("Đề nghị bổ sung."), QStringLiteral("Người lập biểu"), QStringLiteral("Nguyễn Lập"),
                QStringLiteral("Lê Ký")});
    // Items used in the heading must not print again as lines. "Số đoàn viên" is looked for with a
    // line break after it, since the heading itself rightly has "Số đoàn viên: 40".
    for (const char* gone : {"Lao động khu vực HCSN", "Số đoàn viên\n", "Cán bộ chuyên trách", "Thuyết minh:"})
        EXPECT_FALSE(p.contains(QString::fromUtf8(gone))) << gone;
    EXPECT_TRUE(pdfText(r, QStringLiteral("b07")).contains(QStringLiteral("1.500.000")));

    // The notice, offset from the report, with the own unit as sender.
    report::ReportRunner& n = preview(w, 1);
    EXPECT_EQ(file(n), QStringLiteral("brthongbaoduyetqt2.rpt"));
    EXPECT_EQ(n.windowTitle(), QStringLiteral("Thong bao duyet quyet toan thu chi TCCD"));
    // The notice opens 30 to the right of the report and 40 below it, so that neither hides the
    // other's title.
    EXPECT_EQ(n.windowLeft(), 180);
    EXPECT_EQ(n.windowTop(), 140);
    EXPECT_EQ(n.topMargin(), 576);
    const QMap<int, QString> ne{
        {0, QStringLiteral("tieudethoigian = 'Quý I năm 2014'")},
        {2, QStringLiteral("Tencaptrendonviduyetqt = 'Công đoàn Giáo dục Việt Nam'")},
        {3, QStringLiteral("TencaptrenTT = '") + kMinhIn + u'\''},
        {4, QStringLiteral("diadanh = 'Hoà Bình'")},
        {5, QStringLiteral("Tendonvi = 'Kính gửi :  Công đoàn Trường THPT Chu Văn An'")},
        {6, QStringLiteral("Dongtbao1 = 'Công đoàn ngành Giáo dục tỉnh Hoà Bình thông báo duyệt quyết toán thu, chi tài "
                           "chính Quý I năm 2014 '")},
        {7, QStringLiteral("Dongtbao2 = 'của đơn vị như sau: '")},
        {8, QStringLiteral("Dongtbao3 = ''")},
        {21, QStringLiteral("Dongtbao4 = 'Đã duyệt.'")},
        {22, QStringLiteral("Dongtbao5 = 'Đề nghị bổ sung.'")},
        {32, QStringLiteral("Masodonvi = 'MSĐV : 05'")},
        {50, QStringLiteral("Deky1 = 'Người lập biểu'")},
        {51, QStringLiteral("Deky2 = 'Kế toán'")},
        {52, QStringLiteral("Deky3 = 'Chủ tịch'")},
        {53, QStringLiteral("nguoilapso = 'Nguyễn Lập'")},
        {54, QStringLiteral("phutrachketoan = 'Trần Kế'")},
        {55, QStringLiteral("Tennguoiky = 'Lê Ký'")},
    };
    // The sentence of the notice is broken between words over entries 6 to 8, so the blank before
    // the closing quote belongs to it. Entries 21 and 22 carry the same two lines of the remark as
    // 61 and 62 of the report.
    EXPECT_EQ(set(n), ne);
    inOrder(page(n), {QStringLiteral("THÔNG BÁO"), QStringLiteral("Kính gửi :  Công đoàn Trường THPT Chu Văn An"),
                      QStringLiteral("thông báo duyệt quyết toán"), QStringLiteral("Thu kinh phí công đoàn"),
                      QStringLiteral("2.000.000"), QStringLiteral("1.500.000"), QStringLiteral("Nhận xét:"),
                      QStringLiteral("Lê Ký")});
    EXPECT_TRUE(pdfText(n, QStringLiteral("notice")).contains(QStringLiteral("Kính gửi")));

    // A whole year's report heads "Năm 2014"; the half-year notice's sentence.
    chon(w, canam);
    in(w);
    EXPECT_EQ(preview(w, 0).formula(0), QStringLiteral("tieudethoigian = 'Năm 2014'"));
    // The same period starts with a small letter in the notice, where it stands within a sentence,
    // and with a capital as the heading of the report.
    EXPECT_EQ(preview(w, 1).formula(0), QStringLiteral("tieudethoigian = 'năm 2014'"));
    chon(w, sau);
    in(w);
    ASSERT_EQ(BudgetWindowProbe::controls(w).CrystalReport1.size(), 2u);
    // The period "6 tháng đầu năm" already ends in the word that leads to the year, so "năm" comes
    // once, not twice: the first line ends after "đầu" and the second starts with "năm 2014". The
    // quarter above fitted on the first line with its year.
    EXPECT_EQ(preview(w, 1).formula(6), QStringLiteral("Dongtbao1 = 'Công đoàn ngành Giáo dục tỉnh Hoà Bình thông báo "
                                                       "duyệt quyết toán thu, chi tài chính 6 tháng đầu '"));
    EXPECT_EQ(preview(w, 1).formula(7), QStringLiteral("Dongtbao2 = 'năm 2014 của đơn vị như sau: '"));
    EXPECT_EQ(preview(w, 1).formula(8), QStringLiteral("Dongtbao3 = ''"));
    // The own unit's report, whatever the letter case: no notice.
    chon(w, own);
    in(w);
    EXPECT_EQ(BudgetWindowProbe::controls(w).CrystalReport1.size(), 1u);
}

// The signatures of a settlement: the preparer and the accountant under
// their own captions, the one who signs for the unit under the heading lines
// the unit information gives ("T/M Ban chấp hành", ...); a heading line left
// empty takes no line.
TEST_F(PrintFixture, TheSignatoryStandsUnderTheUnitsHeadingLines)
{
    // A report of the own unit, so that a single preview appears and no notice has to be told
    // apart from it.
    const qint64 id = baoCaoIn(kB07, QStringLiteral("Cả năm"), kMinhIn, {{"22", "00", 1, 10}});
    frmNSCD* w = open();
    ASSERT_NE(w, nullptr);
    struct Case {
        const char *deky1, *deky2, *deky3;
        QStringList lines; // from the captions on
    };
    // The first case fills all three heading lines and expects eight texts after the date. The
    // second leaves the middle one empty and expects seven, with the third line moved up directly
    // under the first.
    const Case cases[] = {
        {"T/M Ban chấp hành", "KT. Chủ tịch", "Phó Chủ tịch",
         {"Người lập biểu", "Kế toán", "T/M Ban chấp hành", "KT. Chủ tịch", "Phó Chủ tịch", "Nguyễn Lập", "Trần Kế",
          "Lê Ký"}},
        {"T/M Ban chấp hành", "", "Chủ tịch",
         {"Người lập biểu", "Kế toán", "T/M Ban chấp hành", "Chủ tịch", "Nguyễn Lập", "Trần Kế", "Lê Ký"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deky2);
        // The unit information is changed while the window is open, and the next print must
        // already use it, without any refresh in between.
        exec(QStringLiteral("UPDATE reference.thongtinchung SET dekybc1 = ?, dekybc2 = ?, dekybc3 = ?"),
             {QString::fromUtf8(c.deky1), QString::fromUtf8(c.deky2), QString::fromUtf8(c.deky3)});
        chon(w, id);
        in(w);
        ASSERT_EQ(BudgetWindowProbe::controls(w).CrystalReport1.size(), 1u);
        const QStringList lines = page(preview(w, 0)).split(u'\n');
        // The date line is found by its pattern, since its day is that of the run, and marks where
        // the captions begin. indexOf gives -1 when there is none, which the assertion catches
        // before the lines are cut out.
        const int date = int(lines.indexOf(QRegularExpression(QStringLiteral("^Ngày \\d+ tháng \\d+ năm \\d+$"))));
        ASSERT_GE(date, 0) << page(preview(w, 0)).toStdString();
        EXPECT_EQ(lines.mid(date + 1, c.lines.size()), c.lines);
    }
}

// Each kind fills its own set of heading entries. The tests name the whole set of keys, so an
// entry a kind should leave out is noticed as well as one that is missing.
TEST_F(PrintFixture, KindsSetTheirOwnHeadingEntries)
{
    // Item 14 comes before item 05 in STT, yet entries 59 and 1 must still get 950 and 12: the
    // heading goes by the item code, not by the position of the line.
    const qint64 b14 = baoCaoIn(kB14, QStringLiteral("Quý I"), kChuVanAn,
                                {{"14", "00", 1, 950}, {"05", "00", 2, 12}, {"22", "00", 3, 100}});
    const qint64 b26 = baoCaoIn(QStringLiteral("B26-Báo cáo t.hợp dự toán thu, chi CĐCS có thành viên (mẫu B14)"),
                                QStringLiteral("Cả năm"), kChuVanAn, {{"22", "00", 1, 100}});
    const qint64 b05 = baoCaoIn(QStringLiteral("B05-Báo cáo kết quả thực hiện chế độ tự chủ"), QStringLiteral("Cả năm"),
                                kChuVanAn, {{"22", "00", 1, 100}, {"27", "00", 2, 50}});
    const qint64 b06 = baoCaoIn(QStringLiteral("B06-Quyết định thực hiện chế độ tự chủ"), QStringLiteral("Cả năm"),
                                kChuVanAn, {{"27", "00", 1, 50}});
    // Asset kinds take the place of item codes, and the unit of measure that of the sub-item. Kind
    // 701 is left out of the catalogue below on purpose.
    const qint64 b20 = baoCaoIn(QStringLiteral("B20-Báo cáo tình hình tăng, giảm TSCĐ"), QStringLiteral("Cả năm"),
                                kChuVanAn, {{"101", "cái", 1, 2}, {"601", "bộ", 2, 1}, {"701", "cái", 3, 1}});
    exec(QStringLiteral("DELETE FROM reference.loaits")); // its own kinds, not the shipped ones
    insert(db::schema::Reference, QStringLiteral("loaits"), {{"maloaits", "101"}, {"tenloaits", "Nhà làm việc"}});
    insert(db::schema::Reference, QStringLiteral("loaits"), {{"maloaits", "601"}, {"tenloaits", "Phần mềm"}});
    frmNSCD* w = open();
    ASSERT_NE(w, nullptr);

    // An estimate always heads the year; entry 59 from 2014 on.
    chon(w, b14);
    in(w);
    ASSERT_EQ(BudgetWindowProbe::controls(w).CrystalReport1.size(), 2u); // B14 of another unit: its notice follows
    EXPECT_EQ(file(preview(w, 0)), QStringLiteral("brbcdutoan.rpt"));
    // The report is stored for "Quý I", but the heading names the year alone.
    EXPECT_EQ(preview(w, 0).formula(0), QStringLiteral("tieudethoigian = 'Năm 2014'"));
    EXPECT_EQ(preview(w, 0).formula(59), QStringLiteral("tongquytienluong2 = '950'"));
    EXPECT_EQ(preview(w, 0).formula(1), QStringLiteral("solaodong = '12'"));
    EXPECT_EQ(file(preview(w, 1)), QStringLiteral("brthongbaoduyetdutoan2.rpt"));
    EXPECT_EQ(preview(w, 1).formula(0), QStringLiteral("tieudethoigian = 'năm 2014'"));
    // The report stays chosen and only the year changes, so the differences in the print come from
    // the year of the run and not from the record.
    G().gNamLamViec = QStringLiteral("2013");
    // The window works with kept copies of the shared values, so a new value in G() shows in a
    // print only after this call.
    testsupport::refreshKeptFromShared(); // as the command that changes the run
    in(w);
    EXPECT_TRUE(preview(w, 0).formula(59).isEmpty());
    G().gNamLamViec = QStringLiteral("2012");
    testsupport::refreshKeptFromShared(); // as the command that changes the run
    in(w);
    // One year further back the layout itself changes, not only entry 59.
    EXPECT_EQ(file(preview(w, 0)), QStringLiteral("brbcdutoancu.rpt"));
    EXPECT_TRUE(page(preview(w, 0)).contains(QStringLiteral("trước năm 2013")));
    G().gNamLamViec = QStringLiteral("2014");
    testsupport::refreshKeptFromShared(); // as the command that changes the run

    // B26: no signatures, no unit kind; no notice.
    chon(w, b26);
    in(w);
    ASSERT_EQ(BudgetWindowProbe::controls(w).CrystalReport1.size(), 1u);
    QList<int> keys = set(preview(w, 0)).keys();
    // Without 33 there is no unit kind, and without 53 to 58 no signatures. Entry 61 is there
    // although the report has no remark, as its empty value still counts as set.
    EXPECT_EQ(keys, (QList<int>{0, 1, 2, 3, 4, 5, 30, 31, 32, 35, 59, 61}));

    // B05: the preparer and head at 6 and 7, no signatures; items from 27.
    chon(w, b05);
    in(w);
    ASSERT_EQ(BudgetWindowProbe::controls(w).CrystalReport1.size(), 1u);
    keys = set(preview(w, 0)).keys();
    // The same set as B26 with 6 and 7 added.
    EXPECT_EQ(keys, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 30, 31, 32, 35, 59, 61}));
    EXPECT_EQ(preview(w, 0).formula(6), QStringLiteral("Nguoilapso = 'Nguyễn Lập'"));
    EXPECT_EQ(preview(w, 0).formula(7), QStringLiteral("Thutruong = 'Phạm Trưởng'"));
    // Item 22 was stored as well and must not print, which is what shows where this kind begins.
    EXPECT_EQ(cot(w, "masomuc"), QStringList{"27"});
    inOrder(page(preview(w, 0)), {QStringLiteral("Người lập"), QStringLiteral("Nguyễn Lập"), QStringLiteral("Phạm Trưởng")});
    // The result has its settlement and difference columns; the decision,
    // made before any settlement, has neither.
    for (const auto& [id, settled] : {std::pair{b05, true}, std::pair{b06, false}}) {
        chon(w, id);
        in(w);
        ASSERT_EQ(BudgetWindowProbe::controls(w).CrystalReport1.size(), 1u);
        const QString text = page(preview(w, 0));
        EXPECT_TRUE(text.contains(QStringLiteral("Quyết định khoán chi"))) << settled;
        EXPECT_EQ(text.contains(QStringLiteral("Quyết toán chi")), settled);
        EXPECT_EQ(text.contains(QStringLiteral("Chênh lệch")), settled);
    }

    // B20: heading entries only; the asset kinds by code with their groups.
    chon(w, b20);
    in(w);
    ASSERT_EQ(BudgetWindowProbe::controls(w).CrystalReport1.size(), 1u);
    keys = set(preview(w, 0)).keys();
    // Entries 1 to 5 and 59, the figures taken from items, are missing, because the lines of this
    // kind hold assets.
    EXPECT_EQ(keys, (QList<int>{0, 30, 31, 32, 53, 54, 55, 56, 57, 58}));
    EXPECT_EQ(cot(w, "masomuc"), (QStringList{"101", "601", "701"}));
    // Kind 701 has no name in the catalogue, so its code stands in for the name and its group n2
    // stays empty. The first digit of the others fits their group only in part: 101 is in group 1,
    // 601 in group 2.
    EXPECT_EQ(cot(w, "chitieu"), (QStringList{"Nhà làm việc", "Phần mềm", "701"}));
    EXPECT_EQ(cot(w, "n2"), (QStringList{"1", "2", ""}));
    inOrder(page(preview(w, 0)), {QStringLiteral("Nhà làm việc"), QStringLiteral("cái"), QStringLiteral("Phần mềm")});
}

TEST_F(PrintFixture, MemberAndServiceKindsPrintInTheirLayoutsBandedByGroup)
{
    // Names for the items the bands need, added to those of SetUp, so that each printed line can
    // be found by its text.
    for (auto [muc, ten] : {std::pair{"25", "Kinh phí cấp trên cấp"}, std::pair{"37", "Kinh phí nộp cấp trên"},
                            std::pair{"50", "Thu sự nghiệp"}, std::pair{"77", "Mức lương tối thiểu chung"}})
        insert(db::schema::Reference, QStringLiteral("MLNSCD"),
               {{"muc", muc}, {"tieumuc", "00"}, {"ploaibc", "1"}, {"chitieu", QString::fromUtf8(ten)}});
    // Lines out of their bands' order: STT puts spending before receipts.
    const std::initializer_list<Dong> lines = {{"01", "00", 1, 12},  {"27", "00", 2, 200}, {"22", "00", 3, 500},
                                               {"48", "00", 4, 600}, {"25", "00", 5, 300}, {"37", "00", 6, 100}};
    // The receipts (22 own, 25 from above), the spending (27 own, 37 sent
    // up), then the closing balance under no heading.
    const QStringList bands{QStringLiteral("I. PHẦN THU"),
                            QStringLiteral("1. Thu tài chính công đoàn"),
                            QStringLiteral("Thu kinh phí công đoàn"),
                            QStringLiteral("500"),
                            QStringLiteral("2. Kinh phí cấp trên cấp, cấp dưới nộp lên, tích luỹ đầu kỳ, nhận bàn giao"),
                            QStringLiteral("Kinh phí cấp trên cấp"),
                            QStringLiteral("300"),
                            QStringLiteral("II. PHẦN CHI"),
                            QStringLiteral("1. Chi tài chính công đoàn"),
                            QStringLiteral("Chi lương, phụ cấp"),
                            QStringLiteral("200"),
                            QStringLiteral("2. Nộp cấp trên, cấp cho cấp dưới, bàn giao"),
                            QStringLiteral("Kinh phí nộp cấp trên"),
                            QStringLiteral("100"),
                            QStringLiteral("Tích luỹ cuối kỳ"),
                            QStringLiteral("600")};
    // An empty notice means that a single preview is expected. heading lists what must come above
    // the bands on the page.
    struct Case {
        QString title;
        bool consolidated;
        QString unit;
        QString layout, windowTitle, notice;
        QStringList heading; // texts above the lines, in order
        bool banded;
    };
    // The own unit's B15c and another unit's B08c differ in the notice. B25, B27 and B28 come from
    // another unit too and still have none, so the kind decides as well as the unit.
    const Case cases[] = {
        {QStringLiteral("B25-Báo cáo t.hợp q.toán thu, chi CĐCS có thành viên (mẫu B07)"), false, kChuVanAn,
         "brbcquyettoan.rpt", "Bao cao Tong hop QT thu - chi CDCS co thanh vien", "",
         {"BÁO CÁO QUYẾT TOÁN THU, CHI TÀI CHÍNH CÔNG ĐOÀN", "Quý I - 2014"}, true},
        {QStringLiteral("B27-Báo cáo t.hợp q.toán thu, chi tài chính CĐCS có thành viên"), false, kChuVanAn,
         "brbcquyettoanb27.rpt", "Bao cao tong hop quyet toan thu - chi CDCS co thanh vien", "",
         {"BÁO CÁO TỔNG HỢP QUYẾT TOÁN THU, CHI TÀI CHÍNH CĐCS CÓ CƠ SỞ THÀNH VIÊN", "Quý I - 2014",
          "Tổng hợp quyết toán trong kỳ"},
         true},
        {QStringLiteral("B28-Báo cáo t.hợp dự toán thu, chi tài chính CĐCS có thành viên"), false, kChuVanAn,
         "brbcdutoanb28.rpt", "Bao cao tong hop du toan thu - chi CDCS co thanh vien", "",
         {"BÁO CÁO TỔNG HỢP DỰ TOÁN THU, CHI TÀI CHÍNH CĐCS CÓ CƠ SỞ THÀNH VIÊN", "Tổng hợp dự toán năm nay"}, true},
        // The consolidated kinds: items 1 to 21 are heading figures, the
        // lines their own part.
        {QStringLiteral("B15c-Báo cáo tổng hợp dự toán thu, chi tài chính của Kevarra"), true, kMinhIn,
         "brbctonghopdutoanb15c.rpt", "Bao cao tong hop du toan thu - chi TCCD cua Kevarra", "",
         {"BÁO CÁO TỔNG HỢP DỰ TOÁN THU, CHI TÀI CHÍNH CÔNG ĐOÀN", "Tổng số CĐCS: 12",
          "B. THU, CHI TÀI CHÍNH CÔNG ĐOÀN"},
         true},
        {QStringLiteral("B08c-Báo cáo tổng hợp quyết toán thu, chi tài chính của Kevarra"), true, kChuVanAn,
         "brbctonghopquyettoanb08c.rpt", "Bao cao tong hop quyet toan thu - chi TCCD cua Kevarra",
         "brthongbaoduyetqt3.rpt",
         {"BÁO CÁO TỔNG HỢP QUYẾT TOÁN THU, CHI TÀI CHÍNH CÔNG ĐOÀN", "Tổng số CĐCS: 12",
          "B. THU, CHI TÀI CHÍNH CÔNG ĐOÀN"},
         true},
    };
    // All reports are stored before the window opens, in the order of the cases, so ids and cases
    // share one index.
    QList<qint64> ids;
    for (const Case& c : cases)
        ids << baoCaoIn(c.title, QStringLiteral("Quý I"), c.unit, lines, c.consolidated);
    frmNSCD* w = open();
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.title.left(4).toStdString());
        // The button switches to the other book, so it is clicked only when the window stands in
        // the wrong one. Over these cases that is once, at the fourth, where the consolidated
        // kinds begin.
        if (c.consolidated != !w->draft().enteredBook())
            click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
        chon(w, ids.at(i));
        // Cleared after the report is chosen, so that a text found below can only come from the
        // print.
        rec.texts.clear();
        in(w);
        EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
        ASSERT_EQ(BudgetWindowProbe::controls(w).CrystalReport1.size(), c.notice.isEmpty() ? 1u : 2u);
        report::ReportRunner& r = preview(w, 0);
        EXPECT_EQ(file(r), c.layout);
        EXPECT_EQ(r.windowTitle(), c.windowTitle);
        const QString p = page(r);
        // Heading and bands are searched as one run of texts. The stored order is 27, 22, 48, 25,
        // 37, so the page passes only when the lines were put into their bands: 500 and 300 as
        // receipts, 200 and 100 as spending, 600 at the end.
        inOrder(p, c.heading + bands);
        // Items 1 to 21 print no line.
        EXPECT_FALSE(p.contains(QStringLiteral("\n01"))) << p.toStdString();
        if (!c.notice.isEmpty()) {
            EXPECT_EQ(file(preview(w, 1)), c.notice);
        }
    }
    EXPECT_TRUE(pdfText(preview(w, 0), QStringLiteral("b08c")).contains(QStringLiteral("II. PHẦN CHI")));

    // A service unit's estimate: its own heading and figures, its lines as
    // they come, no bands; its notice follows.
    const qint64 b17 = baoCaoIn(QStringLiteral("B17-Báo cáo dự toán thu, chi đơn vị sự nghiệp"), QStringLiteral("Cả năm"),
                                kChuVanAn, {{"05", "00", 1, 30}, {"77", "00", 2, 1150}, {"50", "00", 3, 800},
                                            {"22", "00", 4, 90}});
    // The last case left the window in the summary book, and this report is in the entered one.
    click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
    ASSERT_TRUE(w->draft().enteredBook());
    chon(w, b17);
    rec.texts.clear();
    in(w);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    ASSERT_EQ(BudgetWindowProbe::controls(w).CrystalReport1.size(), 2u);
    report::ReportRunner& r = preview(w, 0);
    EXPECT_EQ(file(r), QStringLiteral("brbcdutoansnct2.rpt"));
    EXPECT_EQ(r.windowTitle(), QStringLiteral("Bao cao du toan thu, chi don vi su nghiep"));
    EXPECT_EQ(r.formula(1), QStringLiteral("solaodong = '30'"));
    // 1150 of item 77 appears grouped in the heading entry, which is why the layout shows "1.150".
    EXPECT_EQ(r.formula(2), QStringLiteral("hesoluongtoithieu = '1.150'"));
    EXPECT_EQ(r.formula(5), QStringLiteral("tieudebaocao = 'Dự toán thu, chi đơn vị sự nghiệp'"));
    // Items 05 and 77 went into the heading. Item 50 stays before 22, as its STT is 3 and that of
    // 22 is 4: without bands the stored order holds.
    EXPECT_EQ(cot(w, "masomuc"), (QStringList{"50", "22"}));
    const QString p = page(r);
    inOrder(p, {QStringLiteral("DỰ TOÁN THU, CHI ĐƠN VỊ SỰ NGHIỆP"), QStringLiteral("Năm 2014"),
                QStringLiteral("Số lao động: 30"), QStringLiteral("Hệ số lương tối thiểu: 1.150"),
                QStringLiteral("Thu sự nghiệp"), QStringLiteral("800"), QStringLiteral("Thu kinh phí công đoàn"),
                QStringLiteral("90")});
    for (const char* gone : {"Mức lương tối thiểu chung", "PHẦN THU"})
        EXPECT_FALSE(p.contains(QString::fromUtf8(gone))) << gone;
    EXPECT_EQ(file(preview(w, 1)), QStringLiteral("brthongbaoduyetdutoandvsn2.rpt"));
}

// Follows the lines of a consolidated settlement through the work table: statistics go to heading
// entries, roman headings are dropped, and only the rest is printed, in the report and in its
// notice.
TEST_F(PrintFixture, ConsolidatedSettlementFiguresAndNarrowedNotice)
{
    const QString b08 = QStringLiteral("B08-Báo cáo tổng hợp quyết toán thu, chi tài chính công đoàn");
    // The sub-items need a catalogue entry; their name "x" does not matter, since they show only
    // as figures of the heading.
    for (auto [muc, tm] : {std::pair{"01", "03"}, std::pair{"02", "00"}, std::pair{"18", "01"}})
        insert(db::schema::Reference, QStringLiteral("MLNSCD"), {{"muc", muc}, {"tieumuc", tm}, {"ploaibc", "1"}, {"chitieu", "x"}});
    const qint64 id = baoCaoIn(b08, QStringLiteral("Quý II"), kChuVanAn,
                               {{"I", "00", 1, 0, "I"}, {"01", "03", 2, 7}, {"02", "00", 3, 8}, {"18", "01", 4, 9},
                                {"II", "00", 5, 0, "II"}, {"22", "00", 6, 300}, {"48", "00", 7, 50}},
                               true, QStringLiteral("Ghi chú"));
    // The window is switched to the summary book at once, since the report was stored there.
    frmNSCD* w = open(true);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(budget::bookWord(w->draft().book), budget::kSummaryBook);
    chon(w, id);
    in(w);
    ASSERT_EQ(BudgetWindowProbe::controls(w).CrystalReport1.size(), 2u);
    report::ReportRunner& r = preview(w, 0);
    EXPECT_EQ(file(r), QStringLiteral("brbctonghopquyettoan2b.rpt"));
    // Item 01.03 with 7 becomes entry 8, item 02.00 with 8 entry 12, and item 18.01 with 9 entry
    // 19. The two blanks before the equals sign are part of the text compared.
    EXPECT_EQ(r.formula(8), QStringLiteral("f01023  = '7'"));
    EXPECT_EQ(r.formula(12), QStringLiteral("f05012  = '8'"));
    EXPECT_EQ(r.formula(19), QStringLiteral("f11011  = '9'"));
    // A statistic without a line is set to an empty value, while entry 33 is not set at all.
    EXPECT_EQ(r.formula(3), QStringLiteral("f01011  = ''"));
    EXPECT_TRUE(r.formula(33).isEmpty());
    EXPECT_EQ(r.formula(61), QStringLiteral("nhanxet1 = 'Ghi chú'"));
    // The headings are gone from the work table, the statistics kept there.
    const db::Recordset tmp = db::Recordset::snapshot(s, QStringLiteral("SELECT masomuc, n1, n2, n3 FROM work.chitieuNSCDtemp"
                                                                     " ORDER BY stt"));
    QStringList rows;
    for (int i = 0; i < tmp.recordCount(); ++i)
        rows << QStringLiteral("%1:%2/%3/%4").arg(tmp.valueAt(i, 0).toString(), tmp.valueAt(i, 1).toString(),
                                                  tmp.valueAt(i, 2).toString(), tmp.valueAt(i, 3).toString());
    // Each row reads code:n1/n2/n3, and an empty place means no value. The three statistics have
    // n3 = 1 and the printed lines n3 = 2, so "22:1/1/2" is an item of the first group and
    // "48:3//2" one without an n2.
    EXPECT_EQ(rows, (QStringList{"01://1", "02://1", "18://1", "22:1/1/2", "48:3//2"}));
    EXPECT_EQ(cot(w, "masomuc"), (QStringList{"22", "48"}));
    inOrder(page(r), {QStringLiteral("Số nghiệp đoàn: 7"), QStringLiteral("ĐV chưa thành lập CĐCS: 8"),
                      QStringLiteral("CB biên chế tỉnh, TP: 9"), QStringLiteral("Thu kinh phí công đoàn"), QStringLiteral("300"),
                      QStringLiteral("Tích luỹ cuối kỳ"), QStringLiteral("50")});
    // The notice of a consolidated report: items 22 and above.
    report::ReportRunner& n = preview(w, 1);
    EXPECT_EQ(file(n), QStringLiteral("brthongbaoduyetqt3.rpt"));
    EXPECT_EQ(n.formula(0), QStringLiteral("tieudethoigian = 'Quý II năm 2014'"));
    EXPECT_EQ(n.formula(21), QStringLiteral("Dongtbao4 = 'Ghi chú'"));
    // The rows are those the notice was made from, and they are the same two as for the report:
    // the statistics do not return.
    EXPECT_EQ(cot(w, "masomuc"), (QStringList{"22", "48"}));
}

// A settlement and a consolidated settlement read back from their printed
// pages by column: every figure column of the layout holds a different
// figure on each line, each under its own caption; the item totals and the
// closing balance are the hand sums of the lines beside them, column by
// column.
TEST_F(PrintFixture, SettlementFiguresStandUnderTheirCaptions)
{
    // The sub-items get names of their own so that a row of the printed table can be told from the
    // row of its item.
    insert(db::schema::Reference, QStringLiteral("MLNSCD"),
           {{"muc", "31"}, {"tieumuc", "04"}, {"ploaibc", "1"}, {"chitieu", QStringLiteral("Trong đó: chi khen thưởng")}});
    for (auto [tm, ten] : {std::pair{"01", "Kinh phí khu vực HCSN"}, std::pair{"02", "Kinh phí khu vực SXKD"}})
        insert(db::schema::Reference, QStringLiteral("MLNSCD"),
               {{"muc", "22"}, {"tieumuc", tm}, {"ploaibc", "1"}, {"chitieu", QString::fromUtf8(ten)}});
    // A line's figures by stored column (shown amounts).
    struct Line {
        // figures pairs a column name with the amount as shown, so a line sets just the columns
        // its layout prints.
        const char *muc, *tieuMuc;
        QList<std::pair<const char*, double>> figures;
    };
    // Stores a report with free choice of columns, which baoCaoIn does not offer, and returns its
    // id. The same flag picks the tables for the header and for the lines, and STT follows the
    // order of the list.
    const auto store = [&](const QString& title, bool consolidated, const QList<Line>& lines) {
        const qint64 id = insert(db::schema::Finance,
                                 consolidated ? QStringLiteral("TonghopbaocaoNSCD") : QStringLiteral("baocaoNSCD"),
                                 {{"loaibaocao", title}, {"kybaocao", "Cả năm"}, {"Tendonvi", kChuVanAn},
                                  {"Loaidonvi", "Cơ sở HCSN"}, {"IDphongban", 0}, {"TencaptrenTT", kMinhIn}});
        int stt = 0;
        for (const Line& l : lines) {
            QMap<QString, QVariant> row{{QStringLiteral("IDdonvi"), id},    {QStringLiteral("tendonvi"), kChuVanAn},
                                        {QStringLiteral("Ploaibc"), "1"},    {QStringLiteral("STT"), ++stt},
                                        {QStringLiteral("masomuc"), l.muc}, {QStringLiteral("masotieumuc"), l.tieuMuc}};
            for (const auto& [column, shown] : l.figures) {
                // Each figure is stored twice: 9000000 goes into Sodutoan as 9000000000 and into
                // StrSodutoan as "9.000.000".
                row.insert(QLatin1String(column), shown * 1000);
                row.insert(QStringLiteral("Str") + QLatin1String(column), DinhDangSo(shown, 0));
            }
            insert(db::schema::Finance, consolidated ? QStringLiteral("chitieutonghopNSCD") : QStringLiteral("chitieuNSCD"),
                   row);
        }
        return id;
    };

    // The unit's settlement: estimate, settlement of the period, cumulative.
    // 31.00 holds its reward line 31.04 and the rest; 48.00 is 22.00 less
    // 31.00 and 27.00.
    const QString b07 = kB07;
    const qint64 settlement = store(
        b07, false,
        {{"22", "00", {{"Sodutoan", 9000000}, {"Soquyettoan", 8500000}, {"Soluyke", 17000000}}},
         {"31", "00", {{"Sodutoan", 2400000}, {"Soquyettoan", 2150000}, {"Soluyke", 3900000}}},
         {"31", "04", {{"Sodutoan", 600000}, {"Soquyettoan", 550000}, {"Soluyke", 900000}}},
         {"27", "00", {{"Sodutoan", 1200000}, {"Soquyettoan", 1100000}, {"Soluyke", 2300000}}},
         {"48", "00", {{"Sodutoan", 9000000 - 2400000 - 1200000}, {"Soquyettoan", 8500000 - 2150000 - 1100000},
                       {"Soluyke", 17000000 - 3900000 - 2300000}}}});
    // The district's consolidation: the total column is the sum of the five
    // level columns, 22.00 the sum of its two sub-items in every column.
    const QString b08 = QStringLiteral("B08-Báo cáo tổng hợp quyết toán thu, chi tài chính công đoàn");
    // Builds the six figures of a line from its five levels, the total first. For 22.01 that is
    // 1.000.000 + 300.000 + 50.000 + 7.000 + 900 = 1.357.900. The service units' level is stored
    // in Soduyetdutoan and the last one in Soduyetquyettoan, so the stored names do not follow the
    // captions here.
    const auto level = [](double coso, double cqqh, double dvsn, double cqtn, double kvr) {
        return QList<std::pair<const char*, double>>{{"Soquyettoan", coso + cqqh + dvsn + cqtn + kvr},
                                                     {"Soquyettoancoso", coso},
                                                     {"Soquyettoancqqh", cqqh},
                                                     {"Soduyetdutoan", dvsn},
                                                     {"Soquyettoancqtn", cqtn},
                                                     {"Soduyetquyettoan", kvr}};
    };
    // Item 22 is the sum of 22.01 and 22.02: 1.357.900 and 2.468.100 make 3.826.000. Item 48 is 22
    // less 31 in each level, 2.912.500 in total.
    const qint64 consolidated = store(
        b08, true,
        {{"22", "00", level(1000000 + 2000000, 300000 + 400000, 50000 + 60000, 7000 + 8000, 900 + 100)},
         {"22", "01", level(1000000, 300000, 50000, 7000, 900)},
         {"22", "02", level(2000000, 400000, 60000, 8000, 100)},
         {"31", "00", level(800000, 90000, 20000, 3000, 500)},
         {"48", "00", level(3000000 - 800000, 700000 - 90000, 110000 - 20000, 15000 - 3000, 1000 - 500)}});

    const QStringList item{"Chỉ tiêu", "Mục", "T.mục"};
    // A caption with a slash is that of a column under a shared heading: the part before the slash
    // spans several columns.
    const QStringList b08Columns = item + QStringList{"Tổng hợp quyết toán trong kỳ",
                                                      "Số quyết toán/CĐ cơ sở",
                                                      "Số quyết toán/CĐ cấp trên TT cơ sở",
                                                      "Số quyết toán/Đơn vị sự nghiệp",
                                                      "Số quyết toán/LĐLĐ tỉnh, TP, ngành TW",
                                                      "Số quyết toán/Kevarra"};
    // The expected cells are written out as text, not computed from the stored figures, so an
    // error in the sums above shows as a difference. Band headings are rows whose other cells are
    // empty.
    const struct {
        const char* what;
        qint64 id;
        bool consolidated;
        QStringList columns;
        QList<QStringList> rows;
    } cases[] = {
        {"B07",
         settlement,
         false,
         item + QStringList{"Số dự toán", "Số quyết toán", "Số luỹ kế"},
         {{"I. PHẦN THU", "", "", "", "", ""},
          {"1. Thu tài chính công đoàn", "", "", "", "", ""},
          {"Thu kinh phí công đoàn", "22", "00", "9.000.000", "8.500.000", "17.000.000"},
          {"II. PHẦN CHI", "", "", "", "", ""},
          {"1. Chi tài chính công đoàn", "", "", "", "", ""},
          {"Chi hoạt động phong trào", "31", "00", "2.400.000", "2.150.000", "3.900.000"},
          {"Trong đó: chi khen thưởng", "31", "04", "600.000", "550.000", "900.000"},
          {"Chi lương, phụ cấp", "27", "00", "1.200.000", "1.100.000", "2.300.000"},
          {"Tích luỹ cuối kỳ", "48", "00", "5.400.000", "5.250.000", "10.800.000"}}},
        {"B08",
         consolidated,
         true,
         b08Columns,
         {{"B. THU, CHI TÀI CHÍNH CÔNG ĐOÀN", "", "", "", "", "", "", "", ""},
          {"I. PHẦN THU", "", "", "", "", "", "", "", ""},
          {"1. Thu tài chính công đoàn", "", "", "", "", "", "", "", ""},
          {"Thu kinh phí công đoàn", "22", "00", "3.826.000", "3.000.000", "700.000", "110.000", "15.000", "1.000"},
          {"Kinh phí khu vực HCSN", "22", "01", "1.357.900", "1.000.000", "300.000", "50.000", "7.000", "900"},
          {"Kinh phí khu vực SXKD", "22", "02", "2.468.100", "2.000.000", "400.000", "60.000", "8.000", "100"},
          {"II. PHẦN CHI", "", "", "", "", "", "", "", ""},
          {"1. Chi tài chính công đoàn", "", "", "", "", "", "", "", ""},
          {"Chi hoạt động phong trào", "31", "00", "913.500", "800.000", "90.000", "20.000", "3.000", "500"},
          {"Tích luỹ cuối kỳ", "48", "00", "2.912.500", "2.200.000", "610.000", "90.000", "12.000", "500"}}},
    };
    frmNSCD* w = open();
    ASSERT_NE(w, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case needs the entered book and the second the summary book, so the switch is
        // clicked once.
        if (c.consolidated != !w->draft().enteredBook())
            click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
        chon(w, c.id);
        rec.texts.clear();
        in(w);
        ASSERT_GE(BudgetWindowProbe::controls(w).CrystalReport1.size(), 1u) << rec.texts.join(u'\n').toStdString();
        // Columns and rows are compared cell by cell. As the figures of a line differ from column
        // to column, one that slipped under the neighbouring caption is found.
        testsupport::expectTable(testsupport::printedTable(preview(w, 0)), c.columns, c.rows);
    }
}

// The notice of a service unit takes the figures of a second report, the B08b of the same unit and
// period, and puts them beside those of its own report.
TEST_F(PrintFixture, ServiceUnitNoticeTakesItsUnionFinanceFigures)
{
    const QString b09 = QStringLiteral("B09-Báo cáo quyết toán thu, chi đơn vị sự nghiệp");
    const QString b08b = QStringLiteral("B08b-Báo cáo quyết toán thu, chi tài chính của đơn vị SN");
    // Item 05 has two lines, and entry 1 must take 30 of 05.00, not 31 of 05.01. Item 77 has a
    // text of its own, "1,15", which must reach the heading as it is written.
    const qint64 id = baoCaoIn(b09, QStringLiteral("Cả năm"), kChuVanAn,
                               {{"05", "00", 1, 30}, {"05", "01", 2, 31}, {"77", "01", 3, 0, "1,15"},
                                {"01", "01", 4, 400}, {"01", "02", 5, 600}, {"02", "00", 6, 700}, {"04", "00", 7, 300}});
    // Period and unit differ from the first report in letter case only, so the match must ignore
    // it.
    baoCaoIn(b08b, QStringLiteral("cả năm"), kChuVanAn.toUpper(),
             {{"25", "00", 1, 100000}, {"26", "00", 2, 50000}, {"27", "00", 3, 30000}, {"29", "00", 4, 20000},
              {"28", "00", 5, 5000}, {"36", "00", 6, 4000}, {"48", "00", 7, 95000}});
    // Another period, for which no B08b is stored.
    const qint64 lone = baoCaoIn(b09, QStringLiteral("Quý I"), kChuVanAn, {{"01", "01", 1, 400}});
    frmNSCD* w = open();
    ASSERT_NE(w, nullptr);
    chon(w, id);
    in(w);
    ASSERT_EQ(BudgetWindowProbe::controls(w).CrystalReport1.size(), 2u);
    report::ReportRunner& r = preview(w, 0);
    EXPECT_EQ(file(r), QStringLiteral("brbcketquasnct.rpt"));
    EXPECT_EQ(r.formula(1), QStringLiteral("solaodong = '30'"));
    EXPECT_EQ(r.formula(2), QStringLiteral("hesoluongtoithieu = '1,15'"));
    EXPECT_EQ(r.formula(5), QStringLiteral("tieudebaocao = 'Quyết toán thu, chi đơn vị sự nghiệp'"));
    EXPECT_EQ(cot(w, "masomuc"), (QStringList{"01", "01", "02", "04"}));
    EXPECT_TRUE(page(r).contains(QStringLiteral("QUYẾT TOÁN THU, CHI ĐƠN VỊ SỰ NGHIỆP")));

    report::ReportRunner& n = preview(w, 1);
    EXPECT_EQ(file(n), QStringLiteral("brthongbaoduyetqtdvsn2.rpt"));
    EXPECT_EQ(n.windowTitle(), QStringLiteral("Thong bao duyet quyet toan thu chi don vi su nghiep"));
    QMap<int, QString> figures;
    // Entries 21 to 34 are passed over, as they hold texts such as the remark and the unit code
    // and not figures.
    for (int i = 10; i <= 48; ++i)
        if (!n.formula(i).isEmpty() && (i <= 20 || i >= 35))
            figures.insert(i, n.formula(i));
    // From the own report: 400 at the start, 600 received, 700 spent and 300 left, which fits 400
    // + 600 - 700. From the B08b: 100.000 + 50.000 = 150.000 as receipts and 30.000 + 20.000 =
    // 50.000 as spending. ducuoiky is the stored item 48, 95.000, and not the difference of these
    // two sums.
    const QMap<int, QString> expected{
        {10, QStringLiteral("cldauky = '400'")},    {11, QStringLiteral("thu = '600'")},
        {12, QStringLiteral("chi = '700'")},        {20, QStringLiteral("clcuoiky = '300'")},
        {35, QStringLiteral("kpcap = '100.000'")},  {36, QStringLiteral("dudauky = '50.000'")},
        {37, QStringLiteral("luong = '30.000'")},   {38, QStringLiteral("qlyhc = '20.000'")},
        {46, QStringLiteral("ducuoiky = '95.000'")}, {47, QStringLiteral("Congthu = '150.000'")},
        {48, QStringLiteral("congchi = '50.000'")}};
    EXPECT_EQ(figures, expected);
    inOrder(page(n), {QStringLiteral("kinh phí cấp"), QStringLiteral("100.000"), QStringLiteral("Cộng thu"),
                      QStringLiteral("150.000"), QStringLiteral("Cộng chi"), QStringLiteral("50.000")});

    // No union-finance report of the period: the unit's own figures only.
    chon(w, lone);
    in(w);
    ASSERT_EQ(BudgetWindowProbe::controls(w).CrystalReport1.size(), 2u);
    EXPECT_EQ(preview(w, 1).formula(10), QStringLiteral("cldauky = '400'"));
    // With no second report to read, its entries are not set at all, rather than set to zero or
    // left from the print before.
    for (int i = 35; i <= 48; ++i)
        EXPECT_TRUE(preview(w, 1).formula(i).isEmpty()) << i;
}

// Each way a print can fail must leave no preview behind, not even the one that could have been
// made. The work table shows how far the print had gone.
TEST_F(PrintFixture, MissingLayoutsAndFailuresShowNothing)
{
    const QString b09 = QStringLiteral("B09-Báo cáo quyết toán thu, chi đơn vị sự nghiệp");
    const qint64 id = baoCaoIn(b09, QStringLiteral("Cả năm"), kChuVanAn, {{"01", "01", 1, 400}});
    const qint64 b07 = baoCaoIn(kB07, QStringLiteral("Cả năm"), kChuVanAn, {{"22", "00", 1, 10}});
    const qint64 none = baoCaoIn(QStringLiteral("X99-Không có mẫu"), QStringLiteral("Cả năm"), kChuVanAn,
                                 {{"22", "00", 1, 10}});
    // The row 88 is a marker. A print that got as far as filling the work table would remove it or
    // add rows beside it.
    exec(QStringLiteral("INSERT INTO work.chitieuNSCDtemp (masomuc, chitieu) VALUES ('88', 'giữ lại')"));
    frmNSCD* w = open();
    ASSERT_NE(w, nullptr);
    auto untouched = [&] {
        // group_concat joins the codes of all rows, so "88" alone means that the marker is there
        // and nothing else is.
        EXPECT_EQ(s.scalar(QStringLiteral("SELECT group_concat(masomuc) FROM work.chitieuNSCDtemp")).toString(),
                  QStringLiteral("88"));
    };

    // The report's layout gone: its message, nothing shown, the work table as it was.
    const QString path = pf.file(QStringLiteral("report/brbcketquasnct.rpt"));
    QFile::remove(path);
    chon(w, id);
    rec.texts.clear();
    in(w);
    // The whole list is compared, so the message has to come once and with the full path of the
    // file.
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Không tìm thấy file '") + path +
                                     QStringLiteral("'!\r\nCần copy lại file này từ đĩa gốc mới có thể in báo cáo này được.")});
    EXPECT_TRUE(BudgetWindowProbe::controls(w).CrystalReport1.empty());
    untouched();

    // The notice's layout gone: neither the report nor the notice shows.
    const QString notice = pf.file(QStringLiteral("report/brthongbaoduyetqt2.rpt"));
    // The report's own layout is still there. An empty list of previews thus proves that both
    // layouts are looked for before the first one opens.
    QFile::remove(notice);
    chon(w, b07);
    rec.texts.clear();
    in(w);
    ASSERT_EQ(rec.texts.size(), 1);
    EXPECT_TRUE(rec.texts.first().contains(notice));
    EXPECT_TRUE(BudgetWindowProbe::controls(w).CrystalReport1.empty());
    untouched();

    // A title of no kind: nothing, no message.
    chon(w, none);
    rec.texts.clear();
    in(w);
    EXPECT_TRUE(rec.texts.isEmpty());
    EXPECT_TRUE(BudgetWindowProbe::controls(w).CrystalReport1.empty());
    untouched();

    // A failing statement: the message and the log, no preview.
    QFile::copy(testsupport::layoutDir() + QStringLiteral("/brthongbaoduyetqt2.rpt"), notice);
    exec(QStringLiteral("DROP TABLE work.chitieuNSCDtemp"));
    // An old log is removed first, so that the text found in it can only come from this failure.
    QFile::remove(pf.file(QStringLiteral("data/log.txt")));
    chon(w, b07);
    rec.texts.clear();
    in(w);
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Gặp lỗi khi đang in báo cáo!")});
    EXPECT_TRUE(BudgetWindowProbe::controls(w).CrystalReport1.empty());
    EXPECT_TRUE(QString::fromUtf8(testsupport::readFile(pf.file(QStringLiteral("data/log.txt")))).contains(QStringLiteral("In bao cao NSCD")));
}

// The value typed is checked when the cursor leaves the box, and the one kept sets both margins of
// the next print.
TEST_F(PrintFixture, MarginBoxByKeys)
{
    const qint64 id = baoCaoIn(kB07, QStringLiteral("Cả năm"), kMinhIn, {{"22", "00", 1, 10}});
    frmNSCD* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtmargin->text(), QStringLiteral("10"));
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtmargin->maxLength(), 2);
    // Pairs of typed and kept text. Empty, zero and negative entries fall back to 10, a number
    // above the limit is cut to 30, and 5 stays. "-5" just fits the two characters the box takes.
    // The order matters, as the last pair sets the margin for the print below.
    const std::pair<const char*, const char*> typed[] = {{"", "10"}, {"0", "10"}, {"-5", "10"}, {"45", "30"}, {"5", "5"}};
    for (const auto& [t, kept] : typed) {
        BudgetWindowProbe::controls(w).Txtmargin->setFocus();
        BudgetWindowProbe::controls(w).Txtmargin->selectAll();
        QTest::keyClick(BudgetWindowProbe::controls(w).Txtmargin, Qt::Key_Delete);
        testsupport::typeKeys(BudgetWindowProbe::controls(w).Txtmargin, QLatin1String(t));
        // Tab takes the focus away, and only then is the text corrected.
        QTest::keyClick(BudgetWindowProbe::controls(w).Txtmargin, Qt::Key_Tab);
        EXPECT_EQ(BudgetWindowProbe::controls(w).Txtmargin->text(), QLatin1String(kept)) << t;
    }
    chon(w, id);
    in(w);
    ASSERT_EQ(BudgetWindowProbe::controls(w).CrystalReport1.size(), 1u);
    // 5 is half of the first value, and 288 half of 576.
    EXPECT_EQ(preview(w, 0).topMargin(), 288);
    EXPECT_EQ(preview(w, 0).bottomMargin(), 288);
}

// The B12 book is too wide for one layout and comes as two previews with the same heading entries
// and the same rows.
TEST_F(PrintFixture, ServiceUnitBookPrintsInTwoVolumes)
{
    frmNSCD* w = open(true);
    ASSERT_NE(w, nullptr);
    chon(w, idB12);
    rec.texts.clear();
    in(w);
    EXPECT_TRUE(rec.texts.isEmpty());
    ASSERT_EQ(BudgetWindowProbe::controls(w).CrystalReport1.size(), 2u);
    report::ReportRunner& v1 = preview(w, 0);
    report::ReportRunner& v2 = preview(w, 1);
    EXPECT_EQ(file(v1), QStringLiteral("brthopketquasnct.rpt"));
    EXPECT_EQ(file(v2), QStringLiteral("brthopketquasnct2.rpt"));
    EXPECT_EQ(v1.windowTitle(), QStringLiteral("Tong hop bao cao quyet toan thu - chi don vi su nghiep (tap 1)"));
    EXPECT_EQ(v2.windowTitle(), QStringLiteral("Tong hop bao cao quyet toan thu - chi don vi su nghiep (tap 2)"));
    EXPECT_EQ(std::pair(v1.windowLeft(), v1.windowTop()), std::pair(150, 80));
    // The second volume is moved by 30 and 40 against the first, as the notice is against its
    // report, though the first stands at 80 and not at 100.
    EXPECT_EQ(std::pair(v2.windowLeft(), v2.windowTop()), std::pair(180, 120));
    const QMap<int, QString> e{
        {0, QStringLiteral("tenbaocao = 'Tổng hợp báo cáo quyết toán thu, chi đơn vị sự nghiệp'")},
        {1, QStringLiteral("tieudethoigian = 'Quý I - 2014'")},
        {2, QStringLiteral("tencapdutoan = '") + kMinh + u'\''},
        {3, QStringLiteral("tenCDcaptren = ''")},
        {4, QStringLiteral("optionmadonvi = 0")},
        {5, QStringLiteral("mauso = 'Mẫu B12-KVR'")},
        {40, QStringLiteral("Deky1 = 'Người lập biểu'")},
        {41, QStringLiteral("Deky2 = 'Kế toán'")},
        {42, QStringLiteral("Deky3 = 'Chủ tịch'")},
        {43, QStringLiteral("nguoilapso = 'Nguyễn Lập'")},
        {44, QStringLiteral("phutrachketoan = 'Trần Kế'")},
        {45, QStringLiteral("Tennguoiky = 'Lê Ký'")},
    };
    EXPECT_EQ(set(v1), e);
    // Both volumes get the same entries, so either can be read by itself, with title and
    // signatures.
    EXPECT_EQ(set(v2), e);
    // 12.000 stored, 12 shown, three units: 36 in all.
    EXPECT_EQ(cot(w, "f05"), (QStringList{"12", "12", "12"}));
    inOrder(page(v1), {QStringLiteral("TỔNG HỢP BÁO CÁO QUYẾT TOÁN THU, CHI ĐƠN VỊ SỰ NGHIỆP"), QStringLiteral("Trường A"),
                       QStringLiteral("Trường B"), QStringLiteral("Trường C"), QStringLiteral("Tổng cộng"),
                       QStringLiteral("36")});
    EXPECT_TRUE(pdfText(v2, QStringLiteral("b12v2")).contains(QStringLiteral("Trường C")));
}

// One book printed several times with other answers and another order. The work table shows how
// the rows were arranged, and the pages show the bands and sums that follow from it.
TEST_F(PrintFixture, SummaryBooksArrangedAndPrintedInEightVolumes)
{
    // Rows of the S84 book: two units, the own unit's row and a kind-50 row.
    exec(QStringLiteral("DELETE FROM finance.TonghopchitietTHNSCD"));
    // The kinds are chosen for their digits: 17 and 46 are ordinary units, 50 goes to the second
    // band, and 20 belongs to the own unit, which is known by its name. Only the first row has an
    // amount in trich.
    const struct {
        const char* ma;
        const char* ten;
        const char* qh;
        int ploaibc;
        double trich;
    } rows[] = {{"MA01", "Công đoàn A", "Huyện X", 17, 5000}, {"MA02", "Công đoàn B", "Huyện Y", 46, 0},
                {"MA03", "Công đoàn ngành Giáo dục tỉnh Hoà Bình", "Tỉnh", 20, 0},
                {"MA04", "Nhận bàn giao", "Huyện Z", 50, 0}};
    for (const auto& r : rows)
        insert(db::schema::Finance, QStringLiteral("TonghopchitietTHNSCD"),
               {{"IDdonvi", idS84}, {"tendonvi", r.ma}, {"tendonvibc", QString::fromUtf8(r.ten)}, {"tinhnganh", "T"},
                {"quanhuyen", QString::fromUtf8(r.qh)}, {"ploaibc", r.ploaibc}, {"trichlapquy", r.trich * 1000},
                {"f05", 250000}, {"f48", 1500000000}});
    const qint64 s83 = baoCaoTongHop(QStringLiteral("S83-Sổ tổng hợp dự toán thu, chi tài chính công đoàn"),
                                     QStringLiteral("6 tháng đầu năm"));
    for (const auto& r : rows)
        insert(db::schema::Finance, QStringLiteral("TonghopchitietTHNSCD"),
               {{"IDdonvi", s83}, {"tendonvi", r.ma}, {"tendonvibc", QString::fromUtf8(r.ten)},
                {"quanhuyen", QString::fromUtf8(r.qh)}, {"ploaibc", r.ploaibc}});
    frmNSCD* w = open(true);
    ASSERT_NE(w, nullptr);
    // Gives each row of the work table as kind:delaidonvi/iddonvi/trichlapquy. After the
    // arrangement these columns hold positions: delaidonvi the kind group, iddonvi the band, and
    // trichlapquy the order within the group.
    auto arranged = [&] {
        QStringList out;
        const db::Recordset rs = db::Recordset::snapshot(
            s, QStringLiteral("SELECT ploaibc, delaidonvi, iddonvi, trichlapquy FROM work.TonghopchitietTHNSCDtemp"
                              " ORDER BY ploaibc"));
        for (int i = 0; i < rs.recordCount(); ++i)
            out << QStringLiteral("%1:%2/%3/%4").arg(rs.valueAt(i, 0).toInt()).arg(rs.valueAt(i, 1).toInt())
                       .arg(rs.valueAt(i, 2).toInt()).arg(rs.valueAt(i, 3).toInt());
        return out;
    };

    // The print asks a question here, so real dialogs with keys take the place of the collected
    // messages.
    hopThoaiThat();
    const QStringList hoi{QStringLiteral("Có muốn sắp xếp các báo cáo theo loại đơn vị không ?")};

    // "Không": every row 3/1, the own unit's 6/2, kind 50 in band 2.
    chon(w, idS84);
    EXPECT_EQ(inTraLoi(w, {QStringLiteral("no")}), hoi);
    // The 5000 of the first row is no longer in trichlapquy: it was moved to fIA, checked below,
    // to free the column for the order, which is 0 when nothing is sorted.
    EXPECT_EQ(arranged(), (QStringList{"17:3/1/0", "20:6/2/0", "46:3/1/0", "50:3/2/0"}));
    ASSERT_EQ(BudgetWindowProbe::controls(w).CrystalReport1.size(), 8u);
    for (int k = 0; k < 8; ++k) {
        report::ReportRunner& v = preview(w, size_t(k));
        // Each volume is moved on by 30 and 40, so the eighth, with k = 7, would stand at 150 +
        // 210 = 360 and 80 + 280 = 360, the pair checked again after the loop.
        EXPECT_EQ(v.windowLeft(), 150 + 30 * k) << k;
        EXPECT_EQ(v.windowTop(), 80 + 40 * k) << k;
        EXPECT_EQ(v.windowTitle(), QStringLiteral("So tong hop quyet toan thu chi tai chinh CD (tap %1)").arg(k + 1));
        EXPECT_EQ(v.formula(5), QStringLiteral("mauso = 'Mẫu S84-KVR'"));
        EXPECT_TRUE(v.formula(40).isEmpty());
    }
    report::ReportRunner& last = preview(w, 7);
    EXPECT_EQ(std::pair(last.windowLeft(), last.windowTop()), std::pair(360, 360));
    EXPECT_EQ(file(last), QStringLiteral("brsothopqtoanthuchinscdn6.rpt"));
    EXPECT_EQ(last.formula(56), QStringLiteral("Deky1 = 'Người lập biểu'"));
    EXPECT_EQ(last.formula(55), QStringLiteral("Tennguoiky = 'Lê Ký'"));
    // Only the last volume carries signatures, at 53 and up as in the settlements; the seventh has
    // none, and no volume uses entry 40 as the B12 book does.
    EXPECT_TRUE(preview(w, 6).formula(56).isEmpty());
    // Names from the district, the economic revenue moved to fIA, amounts shown.
    EXPECT_EQ(cot(w, "tendonvi"), (QStringList{"Huyện X", "Tỉnh", "Huyện Y", "Huyện Z"}));
    EXPECT_EQ(cot(w, "fIA"), (QStringList{"5000", "0", "0", "0"}));
    EXPECT_EQ(cot(w, "f05"), (QStringList{"250", "250", "250", "250"}));
    // The column "Mã ĐV" shows each unit's code.
    inOrder(page(preview(w, 1)), {QStringLiteral("Mẫu S84-KVR"), QStringLiteral("MA01"), QStringLiteral("Công đoàn A"),
                                  QStringLiteral("250"), QStringLiteral("Tổng cộng"), QStringLiteral("1.000")});
    EXPECT_TRUE(page(last).contains(QStringLiteral("1.500.000")));
    EXPECT_TRUE(pdfText(last, QStringLiteral("s84v8")).contains(QStringLiteral("Lê Ký")));
    // The subordinate units first, then the own agency and the units under
    // it; the units not sorted by kind have no kind heading, the own agency
    // its own; each band summed (250 shown a unit).
    const QString tap2 = page(preview(w, 1));
    // The first band has two units of 250, together 500. The second has 250 for the unit handed
    // over and 250 for the own agency, each with its sum. All four give 1.000.
    inOrder(tap2, {QStringLiteral("A. CÁC ĐƠN VỊ CẤP DƯỚI"), QStringLiteral("MA01"), QStringLiteral("Công đoàn A"),
                   QStringLiteral("250"), QStringLiteral("MA02"), QStringLiteral("Công đoàn B"), QStringLiteral("250"),
                   QStringLiteral("Cộng"), QStringLiteral("500"),
                   QStringLiteral("B. CƠ QUAN CÔNG ĐOÀN VÀ CÁC ĐƠN VỊ TRỰC THUỘC"), QStringLiteral("MA04"),
                   QStringLiteral("Nhận bàn giao"), QStringLiteral("250"), QStringLiteral("Cộng"), QStringLiteral("250"),
                   QStringLiteral("Cơ quan công đoàn"), QStringLiteral("MA03"), kMinhIn, QStringLiteral("250"),
                   QStringLiteral("Cộng"), QStringLiteral("250"), QStringLiteral("Tổng cộng"), QStringLiteral("1.000")});
    EXPECT_FALSE(tap2.contains(QStringLiteral("Công đoàn cơ sở"))) << tap2.toStdString();

    // Sorted by the unit code: names from the district, the old name kept.
    click(BudgetWindowProbe::controls(w).Optionmadonvi);
    EXPECT_EQ(inTraLoi(w, {QStringLiteral("no")}), hoi);
    EXPECT_EQ(preview(w, 0).formula(4), QStringLiteral("optionmadonvi = 1"));
    // Now the rows follow the codes of the units that districts are ordered by, and tinhnganh
    // keeps the code that tendonvi had before the district replaced it.
    EXPECT_EQ(cot(w, "tinhnganh"), (QStringList{"MA01", "MA03", "MA02", "MA04"}));
    // The order by name is put back, so that the S83 print below differs from the first one only
    // in its book and its answer.
    click(BudgetWindowProbe::controls(w).Optiontendonvi);

    // S83 "Có": the tens digit of the kind is the band, the units digit the order.
    chon(w, s83);
    EXPECT_EQ(inTraLoi(w, {QStringLiteral("yes")}), hoi);
    // 17 becomes group 1 with order 7, and 46 group 4 with order 6. The own unit keeps 6/2
    // whatever its kind says, so its 20 does not make it group 2, and 50 is group 5 in the second
    // band.
    EXPECT_EQ(arranged(), (QStringList{"17:1/1/7", "20:6/2/0", "46:4/1/6", "50:5/2/0"}));
    ASSERT_EQ(BudgetWindowProbe::controls(w).CrystalReport1.size(), 8u);
    EXPECT_EQ(preview(w, 0).windowTitle(), QStringLiteral("So tong hop du toan thu chi tai chinh CD (tap 1)"));
    EXPECT_EQ(preview(w, 0).formula(1), QStringLiteral("tieudethoigian = '6 tháng đầu năm - 2014'"));
    // Sorted by kind: each kind under its heading, in the kinds' order.
    inOrder(page(preview(w, 0)),
            {QStringLiteral("A. CÁC ĐƠN VỊ CẤP DƯỚI"), QStringLiteral("Công đoàn cơ sở"), QStringLiteral("Công đoàn A"),
             QStringLiteral("Cộng"), QStringLiteral("LĐLĐ tỉnh, thành phố, công đoàn ngành TW"),
             QStringLiteral("Công đoàn B"), QStringLiteral("Cộng"),
             QStringLiteral("B. CƠ QUAN CÔNG ĐOÀN VÀ CÁC ĐƠN VỊ TRỰC THUỘC"),
             QStringLiteral("Đơn vị sự nghiệp, đơn vị trực thuộc"), QStringLiteral("Nhận bàn giao"), QStringLiteral("Cộng"),
             QStringLiteral("Cơ quan công đoàn"), kMinhIn, QStringLiteral("Cộng"), QStringLiteral("Tổng cộng")});

    // A later volume's layout gone: its message before anything shows.
    const QString path = pf.file(QStringLiteral("report/brsothopqtoanthuchinscdn5.rpt"));
    QFile::remove(path);
    chon(w, idS84);
    // The question comes first and the missing file only after it, so two answers are needed. The
    // list being empty afterwards proves that the volumes before the missing one were not shown
    // either.
    const QStringList texts = inTraLoi(w, {QStringLiteral("no"), QStringLiteral("ok")});
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts.at(1).startsWith(QStringLiteral("Không tìm thấy file '") + path + QStringLiteral("'!\r\n")));
    EXPECT_TRUE(BudgetWindowProbe::controls(w).CrystalReport1.empty());
}

// The summary book's "Cộng thu TCCĐ" prints as the window shows it, beside
// the revenue of economic activities that takes the column of the same name
// in the print.
TEST_F(PrintFixture, SummaryBookPrintsEachUnitsReceiptsTotal)
{
    exec(QStringLiteral("DELETE FROM finance.TonghopchitietTHNSCD"));
    // The figures are far apart in size, so the two columns cannot be mistaken for each other. The
    // second unit has no economic revenue.
    for (auto [ma, ten, fia, trich] : {std::tuple{"MA01", "Công đoàn A", 24702607802.0, 1000000.0},
                                       std::tuple{"MA02", "Công đoàn B", 2070308642.0, 0.0}})
        insert(db::schema::Finance, QStringLiteral("TonghopchitietTHNSCD"),
               {{"IDdonvi", idS84}, {"tendonvi", ma}, {"tendonvibc", QString::fromUtf8(ten)}, {"quanhuyen", "Huyện X"},
                {"ploaibc", 12}, {"fIA", fia * 1000}, {"StrfIA", DinhDangSo(fia, 0)}, {"trichlapquy", trich * 1000}});
    frmNSCD* w = open(true);
    ASSERT_NE(w, nullptr);
    hopThoaiThat();
    chon(w, idS84);
    inTraLoi(w, {QStringLiteral("no")});
    ASSERT_EQ(BudgetWindowProbe::controls(w).CrystalReport1.size(), 8u);
    QString shown;
    // The volumes are searched for the caption, so the test does not depend on which of the eight
    // has the column.
    for (size_t k = 0; k < 8; ++k)
        if (page(preview(w, k)).contains(QStringLiteral("Cộng thu TCCĐ")))
            shown = page(preview(w, k));
    ASSERT_FALSE(shown.isEmpty());
    inOrder(shown, {QStringLiteral("Thu từ h.động kinh tế"), QStringLiteral("Cộng thu TCCĐ"), QStringLiteral("Công đoàn A"),
                    QStringLiteral("1.000.000"), QStringLiteral("24.702.607.802"), QStringLiteral("Công đoàn B"),
                    QStringLiteral("2.070.308.642"), QStringLiteral("Tổng cộng"), QStringLiteral("26.772.916.444")});
}

// Two books of the summary side with rules of their own: the asset book asks whether to print by
// kind and picks its layout by the answer, and the enterprise book asks nothing and has two
// volumes.
TEST_F(PrintFixture, AssetAndEnterpriseBooks)
{
    const qint64 b21 = baoCaoTongHop(QStringLiteral("B21-Tổng hợp báo cáo tình hình tăng, giảm TSCĐ"),
                                     QStringLiteral("Cả năm"));
    exec(QStringLiteral("DELETE FROM reference.loaits")); // its own kinds, not the shipped ones
    insert(db::schema::Reference, QStringLiteral("loaits"), {{"maloaits", "101"}, {"tenloaits", "Nhà làm việc"}});
    insert(db::schema::Reference, QStringLiteral("loaits"), {{"maloaits", "201"}, {"tenloaits", "Ô tô"}});
    // strtongthuhdtx holds the asset kind. The second school has a zero in f74 and the third a
    // kind without a name, the two edge cases of the print by kind.
    for (auto [ten, ma, f74] : {std::tuple{"Trường A", "101", 5000000.0}, std::tuple{"Trường B", "201", 0.0},
                                std::tuple{"Trường C", "999", 3000000.0}})
        insert(db::schema::Finance, QStringLiteral("tonghopchitietTHSNCT"),
               {{"IDdonvi", b21}, {"tendonvibc", QString::fromUtf8(ten)}, {"strtongthuhdtx", ma}, {"f74", f74},
                {"f73", 2000}});
    const qint64 b13 = baoCaoTongHop(QStringLiteral("B13-Tổng hợp báo cáo tài chính doanh nghiệp công đoàn"),
                                     QStringLiteral("Cả năm"));
    insert(db::schema::Finance, QStringLiteral("tonghopchitietTHSNCT"),
           {{"IDdonvi", b13}, {"tendonvibc", "Công ty In"}, {"f55", 7000000}, {"f52", 7000000}, {"f66", 2000}});
    frmNSCD* w = open(true);
    ASSERT_NE(w, nullptr);

    hopThoaiThat();
    const QStringList hoi{QStringLiteral("Có muốn in riêng từng loại tài sản không?")};
    chon(w, b21);
    EXPECT_EQ(inTraLoi(w, {QStringLiteral("yes")}), hoi);
    ASSERT_EQ(BudgetWindowProbe::controls(w).CrystalReport1.size(), 1u);
    EXPECT_EQ(file(preview(w, 0)), QStringLiteral("brthopbctanggiamtscd2b.rpt"));
    EXPECT_EQ(preview(w, 0).windowTitle(), QStringLiteral("Tong hop bao cao tang giam TSCD"));
    // The row with zero in f74 drops out, though its f73 is not zero. An unknown kind stays, with
    // an empty name and not with its code as in the B20 report.
    EXPECT_EQ(cot(w, "tendonvibc"), (QStringList{"Trường A", "Trường C"}));
    EXPECT_EQ(cot(w, "tendonvi"), (QStringList{"Nhà làm việc", ""}));
    EXPECT_EQ(cot(w, "f74"), (QStringList{"5000", "3000"}));
    inOrder(page(preview(w, 0)), {QStringLiteral("Trường A"), QStringLiteral("Nhà làm việc"), QStringLiteral("5.000"),
                                  QStringLiteral("Trường C"), QStringLiteral("3.000")});
    // The other answer changes the layout from "2b" to "2"; the report chosen is the same.
    EXPECT_EQ(inTraLoi(w, {QStringLiteral("no")}), hoi);
    EXPECT_EQ(file(preview(w, 0)), QStringLiteral("brthopbctanggiamtscd2.rpt"));

    chon(w, b13);
    // No answers are given, so a question would be reported as an unexpected dialog.
    EXPECT_TRUE(inTraLoi(w, {}).isEmpty());
    ASSERT_EQ(BudgetWindowProbe::controls(w).CrystalReport1.size(), 2u);
    EXPECT_EQ(file(preview(w, 1)), QStringLiteral("brthopbcdoanhnghiep2.rpt"));
    // f55 and f52 are stored alike, but only f55 is divided by 1000. f52 stays at 7000000, while
    // f66 goes from 2000 to 2, so the division is made column by column.
    EXPECT_EQ(cot(w, "f55"), QStringList{"7000"});
    EXPECT_EQ(cot(w, "f52"), QStringList{"7000000"});
    EXPECT_EQ(cot(w, "f66"), QStringList{"2"});

    // The first volume's layout gone: the message, nothing shown.
    QFile::remove(pf.file(QStringLiteral("report/brthopbcdoanhnghiep.rpt")));
    const QStringList texts = inTraLoi(w, {QStringLiteral("ok")});
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first().contains(QStringLiteral("brthopbcdoanhnghiep.rpt")));
    EXPECT_TRUE(BudgetWindowProbe::controls(w).CrystalReport1.empty());
}

namespace {

// A year's sums pass the twelve digits one voucher holds: a B07 whose item
// lines (printed bold) carry thirteen digits in every figure column prints
// each figure whole on its line.
TEST_F(PrintFixture, ThirteenDigitSumsPrintWholeOnTheBoldLines)
{
    // The cumulative column takes the sum, 2.021.999.999.998. Times 1000 it is about 2 × 10^15,
    // still below the 9 × 10^15 up to which a double holds whole numbers exactly, so a wrong digit
    // would come from the print.
    const double big = 1020999999999.0, other = 1000999999999.0;
    const qint64 id = insert(db::schema::Finance, QStringLiteral("baocaoNSCD"),
                             {{"loaibaocao", kB07}, {"kybaocao", "Cả năm"}, {"Tendonvi", kChuVanAn},
                              {"Loaidonvi", "Cơ sở HCSN"}, {"IDphongban", 0}, {"TencaptrenTT", kMinhIn}});
    int stt = 0;
    // Both item lines carry the same three figures, which is what the count on paper below relies
    // on.
    for (const char* muc : {"22", "48"}) {
        QMap<QString, QVariant> row{{QStringLiteral("IDdonvi"), id},    {QStringLiteral("tendonvi"), kChuVanAn},
                                    {QStringLiteral("Ploaibc"), "1"},    {QStringLiteral("STT"), ++stt},
                                    {QStringLiteral("masomuc"), muc},   {QStringLiteral("masotieumuc"), "00"}};
        for (const auto& [column, shown] : {std::pair{"Sodutoan", big}, {"Soquyettoan", other}, {"Soluyke", big + other}}) {
            row.insert(QLatin1String(column), shown * 1000);
            row.insert(QStringLiteral("Str") + QLatin1String(column), DinhDangSo(shown, 0));
        }
        insert(db::schema::Finance, QStringLiteral("chitieuNSCD"), row);
    }
    frmNSCD* w = open();
    ASSERT_NE(w, nullptr);
    chon(w, id);
    rec.texts.clear();
    in(w);
    ASSERT_GE(BudgetWindowProbe::controls(w).CrystalReport1.size(), 1u) << rec.texts.join(u'\n').toStdString();
    const testsupport::PrintedTable t = testsupport::printedTable(preview(w, 0));
    for (const char* muc : {"22", "48"}) {
        SCOPED_TRACE(muc);
        // Without this flag a table that lacks the item would pass, as the loop would then compare
        // nothing.
        bool seen = false;
        for (const testsupport::PrintedRow& r : t.rows) {
            if (r.at(QStringLiteral("Mục")) != QLatin1String(muc))
                continue;
            seen = true;
            EXPECT_EQ(r.at(QStringLiteral("Số dự toán")), QStringLiteral("1.020.999.999.999"));
            EXPECT_EQ(r.at(QStringLiteral("Số quyết toán")), QStringLiteral("1.000.999.999.999"));
            EXPECT_EQ(r.at(QStringLiteral("Số luỹ kế")), QStringLiteral("2.021.999.999.998"));
        }
        EXPECT_TRUE(seen);
    }
    // On paper: each figure whole on the line of its item, none cut in two.
    const QString paper = pdfText(preview(w, 0), QStringLiteral("b07big"));
    // Each figure must occur twice, once for item 22 and once for item 48. One that is broken over
    // two lines is not found as a whole and lowers the count.
    for (const char* figure : {"1.020.999.999.999", "1.000.999.999.999", "2.021.999.999.998"})
        EXPECT_EQ(paper.count(QLatin1String(figure)), 2) << figure << "\n" << paper.toStdString();
}

} // namespace
