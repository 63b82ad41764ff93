// The asset window's prints, pressed from the keyboard: the register of the
// listed assets (the department question, the disposed columns, margins, a
// missing layout), the depreciation table grouped by kind group, and the card
// with its repairs and transfers (the formulas, the cut lines, the
// accumulated depreciation of a disposed asset). Page texts are compared with
// figures worked out by hand, and each preview's PDF is read back.
#include "assetsearch_fixture.h"
#include "frmTSCD_fixture.h"

#include "platform/report/reportrunner.h"
#include "support/printedtable.h"
#include "support/testsupport.h"
#include "support/pdftext.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

using namespace assetstest;

namespace {

// Puts the print layouts and one row of unit data in place for each test, then gives the tests
// short ways to look at what a press of a print button left behind. Everything is read from the
// window's controls: printouts holds the previews of the latest print, and Datain the records
// fetched for it. A test arranges the database first, then opens the window, selects a list or
// record, clicks, and only then calls the helpers. The same preview can be checked as a formula,
// as page text, as a table or through its PDF.
class AssetPrints : public WindowFixture {
protected:
    // The base SetUp comes first because the layouts go to paths under pf and the SQL needs its
    // database. Tests delete layouts from this copied report folder to play a missing file, which
    // leaves the source in layoutDir() untouched. The result of each copy is not checked here, so
    // a layout that failed to copy shows up later as the window's missing-file message.
    void SetUp() override
    {
        WindowFixture::SetUp();
        for (const char* n : {"brsotscoquan", "brsotscoquan2", "brhaomontscd", "brphieutscd0", "brphieutscd2", "brphieutscd3"})
            QFile::copy(testsupport::layoutDir() + u'/' + QLatin1String(n) + QStringLiteral(".rpt"),
                        pf.file(QStringLiteral("report/") + QLatin1String(n) + QStringLiteral(".rpt")));
        // Emptying the table before the insert leaves exactly one row. Its unit name, superior
        // body and three signers are the texts that the formulas and signature blocks are compared
        // with further down, so a change here must be carried into those expectations.
        exec(QStringLiteral("DELETE FROM reference.thongtinchung"));
        exec(QStringLiteral("INSERT INTO reference.thongtinchung (tendonvi, tencaptrenTT, nguoilapbaocao, phutrachketoan,"
                            " TenThutruong) VALUES ('Công đoàn Trường A', 'LĐLĐ Quận', 'Lê Văn Lập', 'Trần Thị Kế',"
                            " 'Phạm Văn Trưởng')"));
    }
    // Too few previews is reported as a failure without stopping the test, and the index is then
    // held to the last entry: with two previews, i = 5 gives min(5, 1) = 1. Each print leaves only
    // its own previews in the list, so call this again after every click instead of keeping the
    // reference.
    report::ReportRunner& preview(size_t i = 0)
    {
        EXPECT_GT(w->controls().printouts.size(), i);
        return *w->controls().printouts.at(std::min(i, w->controls().printouts.size() - 1));
    }
    QString file(size_t i = 0) { return QFileInfo(preview(i).reportFileName()).fileName(); }
    QString page(size_t i = 0) { return preview(i).renderText().join(u'\n'); }
    // The name only decides the PDF's path under pf, so previews read in the same test need
    // different names to keep their files apart.
    QString pdfText(size_t i, const QString& name)
    {
        return testsupport::pdfText(preview(i), pf.file(name + QStringLiteral(".pdf")));
    }
    // Takes the values from the records behind the print, not from the printed page, which also
    // reaches columns the layout does not show. Rows come in recordset order without sorting, so
    // comparing the result with a list checks the order as well as the content.
    QStringList listed(size_t i, const char* f)
    {
        QStringList r;
        const db::Recordset& rs = w->controls().Datain.recordset();
        for (int k = 0; k < rs.recordCount(); ++k)
            r << rs.valueAt(k, QLatin1String(f)).toString();
        Q_UNUSED(i);
        return r;
    }
};

// One long sequence in which every step inherits the state of the one before: the department given
// to the first asset stays, so each later print brings the question again and needs its answer set
// beforehand. Steps cannot be reordered without adjusting the answers and the selected list.
TEST_F(AssetPrints, RegisterOfTheListedAssets)
{
    searchFixture(*this, s);
    open();
    // No department anywhere: no question, one list, in the list's order.
    rec->texts.clear();
    // The recorder was emptied just before this click, so an empty list of texts afterwards proves
    // that neither a question nor a message came up.
    click(w->controls().Cmdindanhmuc);
    EXPECT_TRUE(rec->texts.isEmpty()) << rec->last().toStdString();
    ASSERT_EQ(w->controls().printouts.size(), 1u);
    EXPECT_EQ(file(), QStringLiteral("brsotscoquan.rpt"));
    EXPECT_EQ(preview().windowTitle(), QStringLiteral("So theo doi tai san co quan"));
    // The formula carries the unit's name as stored, while the page checked below shows it in
    // capitals; the change of case belongs to the printing and not to the data passed in.
    EXPECT_EQ(preview().formula(0), QStringLiteral("tendonvi = 'Công đoàn Trường A'"));
    EXPECT_EQ(preview().windowLeft(), 150);
    EXPECT_EQ(preview().windowTop(), 80);
    // Margins are in twips, 1440 to the inch. At 25 mm to the inch, 10 mm gives 10 / 25 * 1440 =
    // 576.
    EXPECT_EQ(preview().topMargin(), 576);
    // The numbers absent from this list, 2010101-0001, -0002 and -0005, are the disposed assets,
    // which appear once the other option is chosen below.
    EXPECT_EQ(listed(0, "SohieuTS"), (QStringList{QStringLiteral("1010101-0001"), QStringLiteral("2010101-0003"),
                                                 QStringLiteral("2010101-0004"), QStringLiteral("6010101-0001"),
                                                 QStringLiteral("7010101-0001")}));
    // Costs: A 10.000.000, F and G 4.000.000, B 2.000.000, C 5.000.000; 25.000.000 in all.
    const QString p = page();
    for (const char* t : {"CÔNG ĐOÀN TRƯỜNG A", "1010101-0001", "Nhà làm việc", "10.000.000", "5.000.000", "25.000.000"})
        EXPECT_TRUE(p.contains(QString::fromUtf8(t))) << t << "\n" << p.toStdString();
    EXPECT_TRUE(pdfText(0, QStringLiteral("sotscoquan")).contains(QStringLiteral("25.000.000")));
    // Each asset's increase voucher, quantity and cost under their captions.
    testsupport::expectTable(
        testsupport::printedTable(preview()),
        {"Chứng từ/Số hiệu", "Chứng từ/Ngày", "Số hiệu", "Tên tài sản", "Quy cách", "Nước sản xuất", "Năm sử dụng",
         "Đơn vị tính", "Số lượng", "Nguyên giá", "Chứng từ giảm"},
        {{"T1", "01/01/2013", "1010101-0001", "Nhà làm việc", "", "", "", "Cái", "1", "10.000.000", ""},
         {"T6", "01/01/2016", "2010101-0003", "Máy F", "", "", "", "Cái", "1", "4.000.000", ""},
         {"T7", "01/03/2015", "2010101-0004", "Máy G", "", "", "", "Cái", "1", "4.000.000", ""},
         {"T2", "01/06/2015", "6010101-0001", "Phần mềm B", "", "", "", "Cái", "1", "2.000.000", ""},
         {"T3", "01/02/2015", "7010101-0001", "Tài sản C", "", "", "", "Cái", "1", "5.000.000", ""},
         {"Tổng cộng", "", "", "", "", "", "", "", "", "25.000.000", ""}});

    // With a department: the question; "yes" one section per department.
    exec(QStringLiteral("UPDATE assets.TSCD SET Bophan = 'Phòng họp' WHERE ID = ?"), {A});
    // A single asset with a department is enough to bring the question. The answer has to be in
    // place before the click, because the question is asked and answered while the click is being
    // handled.
    rec->answers = {QStringLiteral("yes")};
    click(w->controls().Cmdindanhmuc);
    EXPECT_EQ(rec->last(), QStringLiteral("Có muốn in riêng cho từng phòng, bộ phận không ?"));
    EXPECT_EQ(file(), QStringLiteral("brsotscoquan2.rpt"));
    EXPECT_TRUE(page().contains(QStringLiteral("Phòng họp")));
    rec->answers = {QStringLiteral("no")};
    click(w->controls().Cmdindanhmuc);
    EXPECT_EQ(file(), QStringLiteral("brsotscoquan.rpt"));

    // Margins as typed: 25 mm to the inch, at most 30 mm, empty keeps the layout's.
    const std::pair<const char*, int> margins[] = {{"10", 576}, {"05", 288}, {"45", 1728}, {"", 0}};
    // Worked out: 05 gives 5 / 25 * 1440 = 288, and 45 is first held to 30, giving 30 / 25 * 1440
    // = 1728. The empty box expects 0 on both edges. The department set above is still there,
    // hence the answer in every round.
    for (const auto& [m, twips] : margins) {
        box(w->controls().Txtmargin, QLatin1String(m));
        rec->answers = {QStringLiteral("no")};
        click(w->controls().Cmdindanhmuc);
        EXPECT_EQ(preview().topMargin(), twips) << m;
        EXPECT_EQ(preview().bottomMargin(), twips) << m;
    }

    // Disposed assets: the decreased quantity and value.
    click(w->controls().Optiondathanhly);
    // Choosing the disposed assets changes the list but not the question about departments, so an
    // answer is supplied here too.
    rec->answers = {QStringLiteral("no")};
    click(w->controls().Cmdindanhmuc);
    EXPECT_EQ(listed(0, "SohieuTS"),
              (QStringList{QStringLiteral("2010101-0001"), QStringLiteral("2010101-0002"), QStringLiteral("2010101-0005")}));
    // Quantities are stored in thousandths, so 1000 is one piece; the tables print it as 1.
    EXPECT_EQ(listed(0, "Soluong"), (QStringList{QStringLiteral("1000"), QStringLiteral("1000"), QStringLiteral("1000")}));
    // H was bought for 3.000.000 and written off whole.
    EXPECT_EQ(listed(0, "Strnguyengia").at(2), QStringLiteral("3.000.000"));
    // The numeric column uses the same scale as the quantity: 3.000.000 times 1000 is 3000000000.
    // The text column beside it already holds the amount as it is printed.
    EXPECT_EQ(w->controls().Datain.recordset().valueAt(2, QStringLiteral("Nguyengia")).toDouble(), 3000000000.0);

    // The assets a search marked: exactly those.
    exec(QStringLiteral("UPDATE assets.TSCD SET idcu = CASE WHEN ID IN (?, ?) THEN 1 ELSE 0 END"), {A, C});
    // The list still shows the disposed assets at this point, and both marked ones are in use, so
    // the option goes back before the marked assets are shown. The UPDATE above writes 0 to all
    // the others, so no earlier mark can widen the result.
    click(w->controls().Optiondangsudung);
    w->showChosenAsset();
    rec->answers = {QStringLiteral("no")};
    click(w->controls().Cmdindanhmuc);
    EXPECT_EQ(listed(0, "SohieuTS"), (QStringList{QStringLiteral("1010101-0001"), QStringLiteral("7010101-0001")}));

    // A missing layout: the message with its full path, no preview.
    QFile::remove(pf.file(QStringLiteral("report/brsotscoquan.rpt")));
    // Answering "no" selects the single-list layout, which is the one just deleted; "yes" would
    // ask for brsotscoquan2.rpt, which is still there. This step stands last because nothing after
    // it could print that layout.
    rec->answers = {QStringLiteral("no")};
    click(w->controls().Cmdindanhmuc);
    EXPECT_EQ(rec->last(), QStringLiteral("Không tìm thấy file '") + pf.file(QStringLiteral("report/brsotscoquan.rpt")) +
                               QStringLiteral("'!\r\nCần copy lại file này từ đĩa gốc mới có thể in sổ này được."));
    // The previews of the preceding print must be gone as well: a refusal that left the old list
    // in place would fail here.
    EXPECT_TRUE(w->controls().printouts.empty());
}

// The year's depreciation is saved before the window opens, and the kinds with one-digit codes
// supply the group headings. A kind code such as 1010101 belongs to the group of its first digit,
// 1.
TEST_F(AssetPrints, DepreciationTableByKindGroup)
{
    fixture2015();
    saveYear(QStringLiteral("2015"));
    for (auto [code, name] : {std::pair{"1", "Nhà cửa, vật kiến trúc"}, std::pair{"2", "Máy móc, thiết bị"},
                              std::pair{"6", "Tài sản vô hình"}})
        insert(QStringLiteral("reference"), QStringLiteral("loaits"), {{"maloaits", code}, {"tenloaits", QString::fromUtf8(name)}});
    open("haomon");
    // The year goes in as text in the combo's edit line, and the print takes its year from there.
    box(w->controls().Combonamhaomon->lineEdit(), QStringLiteral("2015"));
    rec->texts.clear();
    click(w->controls().Cmdindanhmuc);
    EXPECT_TRUE(rec->texts.isEmpty()) << rec->last().toStdString();
    ASSERT_EQ(w->controls().printouts.size(), 1u);
    EXPECT_EQ(file(), QStringLiteral("brhaomontscd.rpt"));
    EXPECT_EQ(preview().windowTitle(), QStringLiteral("Bang tinh hao mon tai san co dinh"));
    EXPECT_EQ(preview().windowLeft(), 100);
    EXPECT_EQ(preview().windowTop(), 50);
    EXPECT_EQ(preview().formula(0), QStringLiteral("ftencdcaptren = 'LĐLĐ Quận'"));
    EXPECT_EQ(preview().formula(1), QStringLiteral("ftendonvi = 'Công đoàn Trường A'"));
    EXPECT_EQ(preview().formula(2), QStringLiteral("nguoighiso = 'Lê Văn Lập'"));
    EXPECT_EQ(preview().formula(3), QStringLiteral("phutrachketoan = 'Trần Thị Kế'"));
    // 2015: A 1.200.000 (group 1), E 400.000 (group 2), B 300.000 (group 6).
    EXPECT_EQ(rows(QStringLiteral("SELECT strgiatriconlai, strnguyengia, sohieuts, strsohaomonnam"
                                  " FROM work.haomontscdtemp ORDER BY strgiatriconlai")),
              (QStringList{QStringLiteral("1|Nhà cửa, vật kiến trúc|1010101-0001|1.200.000"),
                           QStringLiteral("2|Máy móc, thiết bị|2010101-0002|400.000"),
                           QStringLiteral("6|Tài sản vô hình|6010101-0001|300.000")}));
    const QString p = page();
    const qsizetype g1 = p.indexOf(QStringLiteral("1. Nhà cửa, vật kiến trúc")),
                    g2 = p.indexOf(QStringLiteral("2. Máy móc, thiết bị")), g6 = p.indexOf(QStringLiteral("6. Tài sản vô hình"));
    // Only g1 needs the test against zero. A heading that is missing gives -1, and the chain of
    // comparisons then fails for g2 and g6 by itself.
    EXPECT_TRUE(g1 >= 0 && g1 < g2 && g2 < g6) << p.toStdString();
    // The head of the unit signs it too, named as in the books.
    for (const char* t : {"1.200.000", "400.000", "300.000", "1.900.000", "Lê Văn Lập", "Trần Thị Kế", "Phạm Văn Trưởng"})
        EXPECT_TRUE(p.contains(QString::fromUtf8(t))) << t << "\n" << p.toStdString();
    // The total is 1.200.000 + 400.000 + 300.000 = 1.900.000. In the table below, the first two
    // come from a rate, 12 % of 10.000.000 and 10 % of 4.000.000, while the third asset shows its
    // yearly amount of 300.000 in the rate column too. The running number goes on across the
    // groups.
    EXPECT_TRUE(pdfText(0, QStringLiteral("haomon")).contains(QStringLiteral("1.900.000")));
    // Each figure under its caption: the kind groups' and the year's sums
    // of cost and depreciation, the rate in its own column.
    testsupport::expectTable(
        testsupport::printedTable(preview()),
        {"STT", "Số hiệu TS", "Tên, đặc điểm tài sản", "Mã loại", "Nguyên giá", "Tỷ lệ hao mòn (%)", "Số hao mòn năm",
         "Ghi chú"},
        {{"1. Nhà cửa, vật kiến trúc", "", "", "", "", "", "", ""},
         {"1", "1010101-0001", "Nhà A", "1010101", "10.000.000", "12", "1.200.000", ""},
         {"Cộng nhóm 1", "", "", "", "10.000.000", "", "1.200.000", ""},
         {"2. Máy móc, thiết bị", "", "", "", "", "", "", ""},
         {"2", "2010101-0002", "Máy E", "2010101", "4.000.000", "10", "400.000", ""},
         {"Cộng nhóm 2", "", "", "", "4.000.000", "", "400.000", ""},
         {"6. Tài sản vô hình", "", "", "", "", "", "", ""},
         {"3", "6010101-0001", "Phần mềm B", "6010101", "2.000.000", "300.000", "300.000", ""},
         {"Cộng nhóm 6", "", "", "", "2.000.000", "", "300.000", ""},
         {"Tổng cộng", "", "", "", "16.000.000", "", "1.900.000", ""}});

    // No year chosen: nothing at all.
    box(w->controls().Combonamhaomon->lineEdit(), QString());
    rec->texts.clear();
    click(w->controls().Cmdindanhmuc);
    // The print made earlier in this test had left a preview, so the empty list shows that a click
    // without a year also clears what was there.
    EXPECT_TRUE(w->controls().printouts.empty());
    EXPECT_TRUE(rec->texts.isEmpty());
}

// Kinds of their own but no kind for their first digit: each group is headed
// by its digit and a kind's name, never by the cost and residual amounts.
TEST_F(AssetPrints, DepreciationGroupsWithoutAKindOfTheirDigit)
{
    // Unlike the test before, no kinds with the codes 1, 2 and 6 are inserted here, so a heading
    // cannot be found by the digit alone.
    fixture2015();
    saveYear(QStringLiteral("2015"));
    open("haomon");
    box(w->controls().Combonamhaomon->lineEdit(), QStringLiteral("2015"));
    rec->texts.clear();
    click(w->controls().Cmdindanhmuc);
    ASSERT_EQ(w->controls().printouts.size(), 1u);
    // The parts are joined in SQL into one string: group digit, heading, and the name of the row's
    // own kind. The checks split it again at the bar, so a kind name in the fixture must not
    // contain one.
    const QStringList groups = rows(QStringLiteral("SELECT strgiatriconlai || '|' || strnguyengia || '|' || tenloaits"
                                                   " FROM work.haomontscdtemp ORDER BY strgiatriconlai, maloaits"));
    // The loops below would pass without checking anything if the table were empty, so the number
    // of rows is required first.
    ASSERT_EQ(groups.size(), 3);
    for (const QString& g : groups) {
        const QStringList f = g.split(u'|');
        EXPECT_TRUE(f[0] == QLatin1String("1") || f[0] == QLatin1String("2") || f[0] == QLatin1String("6")) << g.toStdString();
        // With one asset in each group there is only one kind to take the name from, so the
        // heading has to equal it.
        EXPECT_EQ(f[1], f[2]) << g.toStdString();
    }
    const QString pdf = pdfText(0, QStringLiteral("haomon"));
    // Matches a number, a full stop, a blank and another number of at least two digits, as in
    // "8.800.000. 10.000.000" or "1. 10.000.000". A proper heading has a letter after the blank
    // and does not match.
    static const QRegularExpression amountHead(QStringLiteral("[0-9][0-9.]*\\. [0-9][0-9.]*[0-9]"));
    EXPECT_FALSE(pdf.contains(amountHead)) << pdf.toStdString();
    for (const QString& g : groups) {
        const QStringList f = g.split(u'|');
        EXPECT_TRUE(pdf.contains(f[0] + QStringLiteral(". ") + f[1])) << g.toStdString() << "\n" << pdf.toStdString();
    }
}

// One press of the button opens three previews, and their positions carry meaning in the rest of
// the tests: 0 is the card, 1 the repairs, 2 the transfers.
TEST_F(AssetPrints, AssetCardWithRepairsAndTransfers)
{
    searchFixture(*this, s);
    // Every column of the repair and transfer records holds a text of its own.
    exec(QStringLiteral("UPDATE assets.SuachuaTSCD SET Noidungnhiemthu = 'Đạt', Ghichu = 'Bảo hành' WHERE IDTSCD = ?"), {A});
    exec(QStringLiteral("UPDATE assets.ChuyengiaoTSCD SET Ghichu = 'Kèm sổ' WHERE IDTSCD = ?"), {A});
    open();
    // The card is made for the current record of Data1, so the asset must be found first; without
    // it all later figures would belong to some other asset.
    ASSERT_TRUE(w->controls().Data1.findFirst(QStringLiteral("ID"), A));
    click(w->controls().Cmdin);
    ASSERT_EQ(w->controls().printouts.size(), 3u);
    const std::tuple<const char*, const char*, int, int> previews[] = {
        {"brphieutscd0.rpt", "The tai san", 100, 50},
        {"brphieutscd2.rpt", "Qua trinh sua chua,bao duong thiet bi", 140, 80},
        {"brphieutscd3.rpt", "Qua trinh chuyen giao tai san", 180, 120}};
    for (size_t i = 0; i < 3; ++i) {
        const auto& [f, title, left, top] = previews[i];
        EXPECT_EQ(file(i), QLatin1String(f));
        EXPECT_EQ(preview(i).windowTitle(), QLatin1String(title));
        EXPECT_EQ(preview(i).windowLeft(), left);
        EXPECT_EQ(preview(i).windowTop(), top);
    }
    // Good until the next click on the print button, which puts new previews in the list; the
    // second half of the test therefore calls preview(0) again.
    report::ReportRunner& the = preview(0);
    // Three years at 1.200.000 make 3.600.000 accumulated, and 10.000.000 - 3.600.000 leaves
    // 6.400.000. The name ends in " - " because the separator is added even when Quycach, the text
    // after it, is empty.
    const std::pair<const char*, const char*> values[] = {
        {"ftencaptrenTT", "LĐLĐ Quận"},        {"ftendonvi", "Công đoàn Trường A"},
        {"ftenphongban", "Văn phòng"},         {"floaits", "Loại 1010101"},
        {"fsohieuts", "1010101-0001"},         {"ftents1", "Nhà làm việc - "},
        {"ftents2", ""},                       {"fnguyengia", "10.000.000 đồng"},
        {"fhaomondauso", ""},                  {"fhaomonluyke", "3.600.000 đồng"},
        {"fgiatriconlai", "6.400.000 đồng"},   {"ftylehaomon", "12"},
        {"fsoluong", "1"},                     {"fgiatrigiam", ""}};
    for (const auto& [n, v] : values)
        EXPECT_EQ(the.formulaValue(QLatin1String(n)), QString::fromUtf8(v)) << n;
    // formula() goes by position and returns the whole assignment with its quotes, while
    // formulaValue() goes by name and returns the bare text. The positions are not those of the
    // list above, where fsohieuts stands at index 4.
    EXPECT_EQ(the.formula(5), QStringLiteral("fsohieuts = '1010101-0001'"));
    EXPECT_EQ(the.topMargin(), 576);
    // Movements of A: the increase of 2013 and the three years' depreciation
    // of 1.200.000, the first of which also leaves 1.200.000 accumulated.
    EXPECT_EQ(the.renderText().join(u'\n').count(QStringLiteral("1.200.000")), 4);
    const QString p = page(0);
    for (const char* t : {"THẺ TÀI SẢN CỐ ĐỊNH", "Nhà làm việc - ", "3.600.000 đồng", "6.400.000 đồng"})
        EXPECT_TRUE(p.contains(QString::fromUtf8(t))) << t << "\n" << p.toStdString();
    EXPECT_TRUE(page(1).contains(QStringLiteral("Công ty Hoà Phát")));
    EXPECT_TRUE(page(1).contains(QStringLiteral("15.000.000")));
    EXPECT_TRUE(page(2).contains(QStringLiteral("Phòng Kế toán")));
    EXPECT_TRUE(pdfText(0, QStringLiteral("the")).contains(QStringLiteral("6.400.000")));
    EXPECT_TRUE(pdfText(1, QStringLiteral("suachua")).contains(QStringLiteral("15.000.000")));
    EXPECT_TRUE(pdfText(2, QStringLiteral("chuyengiao")).contains(QStringLiteral("Phòng Hành chính")));
    // The card, the repairs and the transfers read by column.
    const QStringList card{"Chứng từ/Số hiệu", "Chứng từ/Ngày", "Diễn giải", "Số lượng/Tăng", "Số lượng/Giảm",
                           "Số lượng/Còn", "Nguyên giá/Tăng", "Nguyên giá/Giảm", "Nguyên giá/Còn", "Hao mòn/Tăng",
                           "Hao mòn/Giảm", "Hao mòn/Luỹ kế", "Giá trị còn lại"};
    testsupport::expectTable(
        testsupport::printedTable(preview(0)), card,
        {{"T1", "01/01/2013", "", "1", "", "1", "10.000.000", "", "10.000.000", "", "", "", "10.000.000"},
         {"", "31/12/2013", "Tính hao mòn TS năm 2013", "", "", "1", "", "", "10.000.000", "1.200.000", "", "1.200.000",
          "8.800.000"},
         {"", "31/12/2014", "Tính hao mòn TS năm 2014", "", "", "1", "", "", "10.000.000", "1.200.000", "", "2.400.000",
          "7.600.000"},
         {"", "31/12/2015", "Tính hao mòn TS năm 2015", "", "", "1", "", "", "10.000.000", "1.200.000", "", "3.600.000",
          "6.400.000"}});
    testsupport::expectTable(testsupport::printedTable(preview(1)),
                             {"STT", "Chứng từ/Số hiệu", "Chứng từ/Ngày", "Nơi sửa chữa", "Nội dung sửa chữa", "Số tiền",
                              "Nghiệm thu/Ngày", "Nghiệm thu/Người nghiệm thu", "Nghiệm thu/Nội dung", "Ghi chú"},
                             {{"1", "SC01", "12/05/2015", "Công ty Hoà Phát", "Sơn lại tường", "15.000.000", "20/05/2015",
                               "Công ty Minh Tân Phú", "Đạt", "Bảo hành"},
                              {"Cộng", "", "", "", "", "15.000.000", "", "", "", ""}});
    testsupport::expectTable(testsupport::printedTable(preview(2)),
                             {"STT", "Ngày giao", "Đơn vị giao", "Đơn vị nhận", "Ghi chú"},
                             {{"1", "01/07/2015", "Phòng Hành chính", "Phòng Kế toán", "Kèm sổ"}});

    // E, disposed by its last movement: what it had just before, 2015's 400.000.
    click(w->controls().Optiondathanhly);
    // Changing the option loads another list, so the record has to be looked up again before
    // printing.
    ASSERT_TRUE(w->controls().Data1.findFirst(QStringLiteral("ID"), E));
    click(w->controls().Cmdin);
    ASSERT_EQ(w->controls().printouts.size(), 3u);
    // The last movement takes the 400.000 off again and leaves nothing accumulated, so the figure
    // has to come from the row before it, dated 31/12/2015.
    EXPECT_EQ(preview(0).formulaValue(QStringLiteral("fhaomonluyke")), QStringLiteral("400.000 đồng"));
    // Its disposal: the decreases of quantity, cost and depreciation.
    testsupport::expectTable(
        testsupport::printedTable(preview(0)), card,
        {{"T5", "05/01/2015", "", "1", "", "1", "4.000.000", "", "4.000.000", "", "", "", "4.000.000"},
         {"", "31/12/2015", "Tính hao mòn TS năm 2015", "", "", "1", "", "", "4.000.000", "400.000", "", "400.000",
          "3.600.000"},
         {"TL5", "01/01/2016", "Thanh lý", "", "1", "", "", "4.000.000", "", "", "400.000", "", ""}});
    // No repair and no transfer: their records still open, empty.
    EXPECT_TRUE(page(1).contains(QStringLiteral("QUÁ TRÌNH SỬA CHỮA"))) << page(1).toStdString();
    // This is the repairer of the asset printed first; finding the name here would mean that
    // records of the earlier print had stayed in the new one.
    EXPECT_FALSE(page(1).contains(QStringLiteral("Hoà Phát")));
    EXPECT_EQ(w->controls().Datain.recordCount(), 0);
}

// The card's header lines start at one margin and its signatures carry the
// names; the transfer record names the asset, the unit that holds it and the
// units it went between.
TEST_F(AssetPrints, CardSignaturesAndTheTransferRecordOfTheAsset)
{
    searchFixture(*this, s);
    open();
    ASSERT_TRUE(w->controls().Data1.findFirst(QStringLiteral("ID"), A));
    click(w->controls().Cmdin);
    ASSERT_EQ(w->controls().printouts.size(), 3u);
    // Alignment is judged on the text read back from the PDF, where a label's place in its line
    // stands for its distance from the margin.
    const QString card = pdfText(0, QStringLiteral("the"));
    const QStringList lines = card.split(u'\n');
    // Gives the character position of a label in the first line that contains it. The failure is
    // added explicitly because -1 alone could go unnoticed: if the reference label and another
    // were both missing, -1 would equal -1 and the comparison would pass.
    const auto startOf = [&](const QString& label) -> qsizetype {
        for (const QString& l : lines)
            if (l.contains(label))
                return l.indexOf(label);
        ADD_FAILURE() << label.toStdString() << "\n" << card.toStdString();
        return -1;
    };
    // This label is the reference; the others are compared with its position and not with a fixed
    // number, so the margin itself may move.
    const qsizetype left = startOf(QStringLiteral("Tên, quy cách tài sản:"));
    for (const char* label : {"Đơn vị sử dụng:", "Loại tài sản:", "Nơi sản xuất, năm sản xuất:", "Nguyên giá:",
                              "Hao mòn luỹ kế:", "Tỷ lệ hao mòn:", "Số lượng giảm:"})
        EXPECT_EQ(startOf(QString::fromUtf8(label)), left) << label;
    EXPECT_TRUE(card.contains(QStringLiteral("Lê Văn Lập"))) << card.toStdString();
    EXPECT_TRUE(card.contains(QStringLiteral("Trần Thị Kế"))) << card.toStdString();

    const QString transfer = pdfText(2, QStringLiteral("chuyengiao"));
    for (const char* t : {"Nhà làm việc", "1010101-0001", "Phòng Hành chính", "Phòng Kế toán", "Lê Văn Lập"})
        EXPECT_TRUE(transfer.contains(QString::fromUtf8(t))) << t << "\n" << transfer.toStdString();
}

// The card and the transfer record name all three who sign them: the
// preparer, the accountant and the head of the unit.
TEST_F(AssetPrints, TheCardAndTheTransferRecordNameTheHeadOfTheUnit)
{
    searchFixture(*this, s);
    open();
    ASSERT_TRUE(w->controls().Data1.findFirst(QStringLiteral("ID"), A));
    click(w->controls().Cmdin);
    ASSERT_EQ(w->controls().printouts.size(), 3u);
    // The preparer's caption differs between the two layouts, and it marks where the signature
    // block begins in the page text.
    for (const auto& [print, preparer] : {std::pair{size_t(0), "Người lập thẻ"}, std::pair{size_t(2), "Người lập"}}) {
        SCOPED_TRACE(preparer);
        const QStringList lines = page(print).split(u'\n');
        // The list search compares whole lines, so "Người lập" does not stop at a line reading
        // "Người lập thẻ".
        const int at = int(lines.indexOf(QString::fromUtf8(preparer)));
        ASSERT_GE(at, 0) << page(print).toStdString();
        // The block is three columns read across, one cell to a line: three titles, three signing
        // hints, three names, so 3 * 3 = 9 lines. If the page ends earlier, mid() returns fewer
        // lines and the comparison fails with both lists shown.
        EXPECT_EQ(lines.mid(at, 9),
                  (QStringList{QString::fromUtf8(preparer), QStringLiteral("Phụ trách kế toán"),
                               QStringLiteral("Thủ trưởng đơn vị"), QStringLiteral("(Ký, họ tên)"),
                               QStringLiteral("(Ký, họ tên)"), QStringLiteral("(Ký, họ tên, đóng dấu)"),
                               QStringLiteral("Lê Văn Lập"), QStringLiteral("Trần Thị Kế"),
                               QStringLiteral("Phạm Văn Trưởng")}));
    }
}

// The register is signed by the head of the unit, named as in the books,
// whichever of its two layouts prints; the repair record names the asset it
// follows and the unit that holds it, like the transfer record.
TEST_F(AssetPrints, TheRegisterNamesTheHeadAndTheRepairRecordTheAsset)
{
    searchFixture(*this, s);
    open();
    // Without a department on some asset the question would not come, and the answers in the loop
    // could not lead to both layouts.
    exec(QStringLiteral("UPDATE assets.TSCD SET Bophan = 'Phòng họp' WHERE ID = ?"), {A});
    for (const char* answer : {"no", "yes"}) {
        SCOPED_TRACE(answer);
        rec->answers = {QLatin1String(answer)};
        click(w->controls().Cmdindanhmuc);
        // Still one on the second round, since the second print replaces the first and does not
        // add to it.
        ASSERT_EQ(w->controls().printouts.size(), 1u);
        EXPECT_TRUE(page().contains(QStringLiteral("Phạm Văn Trưởng"))) << file().toStdString() << "\n" << page().toStdString();
    }

    ASSERT_TRUE(w->controls().Data1.findFirst(QStringLiteral("ID"), A));
    click(w->controls().Cmdin);
    ASSERT_EQ(w->controls().printouts.size(), 3u);
    EXPECT_EQ(file(1), QStringLiteral("brphieutscd2.rpt"));
    const QString repairs = page(1);
    for (const char* t : {"Tên, quy cách tài sản: Nhà làm việc - ", "Số hiệu tài sản: 1010101-0001", "Đơn vị đang sử dụng: "})
        EXPECT_TRUE(repairs.contains(QString::fromUtf8(t))) << t << "\n" << repairs.toStdString();
    EXPECT_EQ(preview(1).formulaValue(QStringLiteral("fsohieuts")), QStringLiteral("1010101-0001"));
    EXPECT_EQ(preview(1).formulaValue(QStringLiteral("ftenphongban")), preview(2).formulaValue(QStringLiteral("ftenphongban")));
    // Needed beside the comparison above, which would also hold if both records left the unit's
    // name empty.
    EXPECT_FALSE(preview(1).formulaValue(QStringLiteral("ftenphongban")).isEmpty());
}

TEST_F(AssetPrints, CardTextsAreCutIntoLinesAndPrintedAsStored)
{
    fixture2015();
    // A name of 100 characters whose last blank within 90 is the 85th.
    const QString name = QString(84, u'n') + u' ' + QString(15, u'm');
    // A text without a single blank offers no place to break, so it can only be cut at the full
    // width: 95 characters on the first line and 120 - 95 = 25 on the second.
    const QString accessories = QString(120, u'p');
    exec(QStringLiteral("UPDATE assets.TSCD SET TenTS = ?, Quycach = '', Phukien = ?, Baohanh = ? WHERE ID = ?"),
         {name.left(100 - 3), accessories, QStringLiteral("12 tháng"), A});
    open();
    ASSERT_TRUE(w->controls().Data1.findFirst(QStringLiteral("ID"), A));
    click(w->controls().Cmdin);
    ASSERT_EQ(w->controls().printouts.size(), 3u);
    // The name text is the name, " - " and an empty Quycach: 100 characters.
    EXPECT_EQ(preview(0).formulaValue(QStringLiteral("ftents1")), QString(84, u'n') + u' ');
    // The rest after the cut is 12 + 3 = 15 characters: what left(97) kept of the last word, 97 -
    // 85 = 12, and the separator. It fits in one line, so the third stays empty.
    EXPECT_EQ(preview(0).formulaValue(QStringLiteral("ftents2")), QString(12, u'm') + QStringLiteral(" - "));
    EXPECT_EQ(preview(0).formulaValue(QStringLiteral("ftents3")), QString());
    EXPECT_EQ(preview(0).formulaValue(QStringLiteral("fphukien1")), QString(95, u'p'));
    EXPECT_EQ(preview(0).formulaValue(QStringLiteral("fphukien2")), QString(25, u'p'));
    EXPECT_EQ(preview(0).formulaValue(QStringLiteral("fbaohanh1")), QStringLiteral("12 tháng"));

    // Quotes in a name print as they are stored.
    exec(QStringLiteral("UPDATE assets.TSCD SET TenTS = 'Máy in ''Sao Mai''', Quycach = 'A4' WHERE ID = ?"), {C});
    // The record was changed directly in the database while the window was open, so the list is
    // read again and the asset looked up anew before the card is printed.
    w->NapDanhSachTaiSan();
    ASSERT_TRUE(w->controls().Data1.findFirst(QStringLiteral("ID"), C));
    click(w->controls().Cmdin);
    // The doubled quotes in the SQL are stored as single ones. A formula encloses its value in the
    // same character, so this checks that quotes inside the value neither end it early nor come
    // out doubled.
    EXPECT_EQ(preview(0).formulaValue(QStringLiteral("ftents1")), QStringLiteral("Máy in 'Sao Mai' - A4"));
    EXPECT_TRUE(page(0).contains(QStringLiteral("Máy in 'Sao Mai' - A4")));

    // A missing layout of any of the three: the message, no preview at all.
    QFile::remove(pf.file(QStringLiteral("report/brphieutscd2.rpt")));
    // Only the second of the three layouts is missing. The card's own layout is still there, yet
    // no preview may remain, so the three are opened together or not at all.
    click(w->controls().Cmdin);
    EXPECT_EQ(rec->last(), QStringLiteral("Không tìm thấy file '") + pf.file(QStringLiteral("report/brphieutscd2.rpt")) +
                               QStringLiteral("'!\r\nCần copy lại file này từ đĩa gốc mới có thể in sổ này được."));
    EXPECT_TRUE(w->controls().printouts.empty());
}

TEST_F(AssetPrints, CardOfAnAssetWithoutMovementsOrWithOnlyADisposal)
{
    // This asset gets no row in ChitietNGHM, the table of movements, which is the case where the
    // print does nothing.
    const qint64 bare = insert(db::schema::Assets, QStringLiteral("TSCD"),
                               {{"SohieuTS", "9-0001"}, {"TenTS", "Trống"}, {"soluong", 1000}});
    // The accumulated amount on the asset itself, 700.000, differs from the one on its movement
    // below, 9.999, so the printed figure tells which of the two was used.
    const qint64 gone = insert(db::schema::Assets, QStringLiteral("TSCD"),
                               {{"SohieuTS", "9-0002"}, {"TenTS", "Hết"}, {"soluong", 1000},
                                {"Strsotienhaomonluyke", "700.000"}});
    insert(db::schema::Assets, QStringLiteral("ChitietNGHM"),
           {{"IDTSCD", gone}, {"Ngayct", "01/01/2015"}, {"ngayctchuan", "20150101"}, {"soluongcuoinam", 0},
            {"Strsohaomonluyke", "9.999"}});
    // Both assets and the movement are inserted before the window opens, so they are in the list
    // it loads.
    open();
    ASSERT_TRUE(w->controls().Data1.findFirst(QStringLiteral("ID"), bare));
    rec->texts.clear();
    click(w->controls().Cmdin);
    EXPECT_TRUE(w->controls().printouts.empty());
    // An asset without movements is passed over silently: no preview and no message either.
    EXPECT_TRUE(rec->texts.isEmpty());
    ASSERT_TRUE(w->controls().Data1.findFirst(QStringLiteral("ID"), gone));
    click(w->controls().Cmdin);
    ASSERT_EQ(w->controls().printouts.size(), 3u);
    // The only movement ends with quantity 0, a disposal, and there is no row before it to take
    // the figure from. The amount kept on the asset is printed instead.
    EXPECT_EQ(preview(0).formulaValue(QStringLiteral("fhaomonluyke")), QStringLiteral("700.000 đồng"));
}

} // namespace
