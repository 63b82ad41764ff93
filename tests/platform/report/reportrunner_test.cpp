/*
 * Checks the way from database rows to a printed report: a layout file, formulas and section
 * settings go into a ReportRunner, which gives page texts, a PDF file, a printout or a preview
 * window. The fixture points the global program folder at the test's own folder, creates one small
 * table and writes one layout; a test then adds rows, binds layout and query, and renders. Page
 * texts hold one printed text a line, which is why many checks split them and compare whole lines.
 * Preview tests send keys and must let queued events run before they look at the result.
 */
#include "platform/report/reportlayout.h"
#include "platform/report/reportoutput.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportrunner.h"
#include "core/globals.h"
#include "core/messages.h"
#include "support/captions_ui.h"
#include "support/printedtable.h"
#include "support/testsupport.h"

#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QPointer>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QProgressDialog>
#include <QtWidgets/QPushButton>
#include <QtGui/QScreen>
#include <QtWidgets/QStyle>
#include <gtest/gtest.h>
#include "support/seed.h"

using report::ReportRunner;

namespace {

// A small list layout: unit name top left, title centred, one group level
// (kept hidden unless a test asks for it), page numbers.
const char* kListLayout = R"({
  "page": {"size": "A4", "margins": {"left": 20, "right": 10, "top": 15, "bottom": 15}},
  "formulas": {"ftieude": "Tiêu đề mặc định", "fghichu": "ghi chú mặc định"},
  "title": [
    {"left": {"text": "{@tendonvi}", "bold": true}},
    {"center": {"text": "{@ftieude}", "bold": true, "upper": true, "size": 14}},
    {"center": {"text": "{@fghichu}", "italic": true}, "hideWhenEmpty": true}
  ],
  "pageFooter": [{"right": "Trang {#page}/{#pages}"}],
  "table": {
    "columns": [
      {"field": "#row", "caption": "STT", "width": 10},
      {"field": "ma", "caption": "Mã", "width": 20},
      {"field": "ten", "caption": "Tên", "width": 80},
      {"field": "sotien", "caption": "Số tiền", "width": 30, "format": "amount", "scale": 1000, "sum": true}
    ],
    "groups": [{"field": "nhom", "header": "Nhóm {nhom}", "footer": "Cộng nhóm {nhom}"}],
    "total": "Tổng cộng"
  },
  "sections": {"GH1": false, "GF1": false},
  "summary": [{"cells": ["", {"text": "Người lập biểu", "bold": true}]}]
})";

// The program folder is a global, so it is changed for one test and put back afterwards. The
// session is declared after the folder object and therefore destroyed before it: the database is
// let go while the folder that holds its file still stands.
struct ReportFixture : ::testing::Test {
    testsupport::ProgramFolder pf{false, true};
    db::Session s;
    QString oldFolder;

    // The old folder is saved before the global is changed, because googletest calls TearDown even
    // when an ASSERT in here fails, and TearDown writes back whatever was saved. The table starts
    // empty: each test adds the rows it needs.
    void SetUp() override
    {
        oldFolder = G().gThuMucChuongTrinh;
        G().gThuMucChuongTrinh = pf.path();
        ASSERT_TRUE(s.attach(db::schema::Reference, pf.file("data/HT2015.MDB"), true)) << qPrintable(s.lastError());
        ASSERT_TRUE(testsupport::seed(s, "CREATE TABLE reference.ds(id INTEGER PRIMARY KEY, nhom TEXT, ma TEXT, ten TEXT, sotien REAL)"));
        testsupport::writeFile(layout("dsach"), kListLayout);
    }
    void TearDown() override { G().gThuMucChuongTrinh = oldFolder; }

    QString layout(const QString& name) const { return pf.file(QStringLiteral("report/%1.rpt").arg(name)); }

    // Takes the amount as it should print and stores it a thousandfold, since the amount column of
    // the list layout has a scale of 1000. So 1500000 is stored as 1500000000 and prints as
    // 1.500.000. An ASSERT that fails in this helper leaves only the helper; the calling test goes
    // on.
    void addRow(const QString& nhom, const QString& ma, const QString& ten, double sotien)
    {
        ASSERT_TRUE(testsupport::seed(s, "INSERT INTO reference.ds(nhom, ma, ten, sotien) VALUES (?,?,?,?)", {nhom, ma, ten, sotien * 1000}));
    }

    // The query sorts by group and then by code, so that the rows of one group follow each other,
    // as the group headers and footers need. Tests that set another layout or query do not call
    // this but bind both themselves.
    void useList(ReportRunner& r)
    {
        r.setReportFileName(layout("dsach"));
        r.setDataSource(s, "SELECT * FROM reference.ds ORDER BY nhom, ma");
    }

    // Joins the pages for checks that do not care where a page ends. The line break between them
    // keeps the last text of one page and the first of the next apart, so the result can still be
    // split into whole texts.
    static QString all(const QStringList& pages) { return pages.join(u'\n'); }
};

// The sum is 1500000 + 2500000.5 + 0 = 4000000.5, which prints as 4.000.001, just as the second
// row prints as 2.500.001: halves round up. The title is looked for in capitals because its layout
// cell has "upper", while the unit name has not and must come out as it was given.
TEST_F(ReportFixture, ListShowsTitleUnitNameAndEveryRow)
{
    addRow("1", "111", "Tiền mặt", 1500000);
    addRow("1", "112", "Tiền gửi ngân hàng, kho bạc", 2500000.5);
    addRow("2", "211", "Tài sản cố định", 0);
    ReportRunner r;
    useList(r);
    r.setWindowTitle("Danh muc");
    r.setFormula(0, "ftieude = 'Danh mục tài khoản'");
    r.setFormulaByName("tendonvi", "Công đoàn Xã Đông Anh");
    const QStringList pages = r.renderText();
    ASSERT_EQ(pages.size(), 1) << qPrintable(r.lastError());
    const QString t = pages.first();
    for (const char* want : {"Công đoàn Xã Đông Anh", "DANH MỤC TÀI KHOẢN", "ghi chú mặc định", "STT", "Mã", "Tên",
                             "111", "Tiền mặt", "1.500.000", "112", "Tiền gửi ngân hàng, kho bạc", "2.500.001",
                             "211", "Tài sản cố định", "Tổng cộng", "4.000.001", "Người lập biểu", "Trang 1/1"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(want))) << want << "\n" << qPrintable(t);
    // A zero amount prints blank, not "0"; hidden group rows print nothing.
    EXPECT_FALSE(t.split(u'\n').contains("0"));
    // The layout's "sections" switch GH1 and GF1 off, so the group defined in the table leaves no
    // trace here although the rows have two different group values.
    EXPECT_FALSE(t.contains("Nhóm 1"));
    // Row numbers run 1..3.
    EXPECT_TRUE(t.split(u'\n').contains("3"));
}

// An entry splits at its first equals sign, so 'Số dư = 0' keeps the one inside its quotes. One
// outer pair of quotes, single or double, is taken off; a single quote inside stays, and a doubled
// one becomes one, as in O''Neil. A value without quotes is taken as it stands. An entry without a
// name or without an equals sign is refused.
TEST(ReportFormula, EntriesSplitIntoNameAndValue)
{
    struct Case {
        const char* entry;
        bool ok;
        const char* name;
        const char* value;
    } cases[] = {
        {"ftieude = 'Danh mục tài khoản'", true, "ftieude", "Danh mục tài khoản"},
        {"fcophongban = 1", true, "fcophongban", "1"},
        {"tendonvi = ''", true, "tendonvi", ""},
        {"tendonvi = 'Hội 'Nông dân''", true, "tendonvi", "Hội 'Nông dân'"},
        {"tendonvi = 'O''Neil'", true, "tendonvi", "O'Neil"},
        {"lbl = \"Tài khoản 111\"", true, "lbl", "Tài khoản 111"},
        {"tieudebang='Số dư = 0'", true, "tieudebang", "Số dư = 0"},
        {"", false, "", ""},
        {"= 'x'", false, "", ""},
        {"khongcodau", false, "", ""},
    };
    for (const Case& c : cases) {
        QString n, v;
        EXPECT_EQ(ReportRunner::parseFormulaEntry(QString::fromUtf8(c.entry), &n, &v), c.ok) << c.entry;
        // Name and value are compared only for entries that parse; what the two outputs hold after
        // a refusal is left open.
        if (c.ok) {
            EXPECT_EQ(n, QString::fromUtf8(c.name)) << c.entry;
            EXPECT_EQ(v, QString::fromUtf8(c.value)) << c.entry;
        }
    }
}

// Goes through the order in which formula values win, on one runner that is rendered again after
// each change: layout default, then index entries, then values set by name. The runner must
// therefore work the values out anew at each render and keep nothing from the one before.
TEST_F(ReportFixture, FormulasByIndexAndByNameReachTheReport)
{
    addRow("1", "111", "Tiền mặt", 1);
    ReportRunner r;
    useList(r);
    // The books clear their entries with empty texts before they set them.
    for (int i = 0; i <= 80; ++i)
        r.setFormula(i, QString());
    // Index 3 is the lowest entry set for the title. The checks further down put the same name at
    // index 10 and then set it by name, so this value has to lose twice.
    r.setFormula(3, "ftieude = 'Sổ quỹ'");
    r.setFormula(80, "TENDONVI = 'Đơn vị theo chỉ số'");
    // An entry with a name and an empty value is not the same as a cleared entry: it overrides the
    // default 'ghi chú mặc định' with nothing. The row is marked hideWhenEmpty in the layout, so
    // it then has nothing to show.
    r.setFormula(5, "fghichu = ''");
    QString t = all(r.renderText());
    EXPECT_TRUE(t.contains("SỔ QUỸ"));
    EXPECT_TRUE(t.contains("Đơn vị theo chỉ số")) << "formula names ignore letter case";
    EXPECT_FALSE(t.contains("ghi chú mặc định")) << "an entry set to '' empties the layout's default";
    // The entry was written as TENDONVI at index 80; asking by the small-letter name finds it, so
    // the lookup covers index entries as well as names and ignores case.
    EXPECT_EQ(r.formulaValue("tendonvi"), "Đơn vị theo chỉ số");

    // A later index wins over an earlier one; a name wins over every index.
    r.setFormula(10, "ftieude = 'Tiêu đề sau'");
    EXPECT_TRUE(all(r.renderText()).contains("TIÊU ĐỀ SAU"));
    r.setFormulaByName("ftieude", "Theo tên");
    t = all(r.renderText());
    EXPECT_TRUE(t.contains("THEO TÊN"));
    EXPECT_FALSE(t.contains("TIÊU ĐỀ SAU"));

    // Reset drops formulas and the file but keeps the data source bound.
    r.reset();
    // Both stores must be empty: index 3 held 'Sổ quỹ', and the title was also set by name.
    // Checking only one of them would miss a value that lives on in the other and still wins at
    // the next render.
    EXPECT_EQ(r.formula(3), QString());
    EXPECT_EQ(r.formulaValue("ftieude"), QString());
    // The reset forgot the layout file, so it is named again, but the query is not bound again:
    // 'Tiền mặt' in the next text can come only from the data source that was kept.
    r.setReportFileName(layout("dsach"));
    t = all(r.renderText());
    EXPECT_TRUE(t.contains("TIÊU ĐỀ MẶC ĐỊNH"));
    EXPECT_TRUE(t.contains("Tiền mặt"));
}

// Amounts are chosen to show sums and rounding: group 1 gives 1000 + 2000 = 3.000, group 3 has
// only 0.5 and prints 1, and the whole gives 3500.5, printed as 3.501. The section formats given
// to the runner overrule the layout, which hides both group sections.
TEST_F(ReportFixture, GroupsPrintHeadersAndTotalsWhenShown)
{
    addRow("1", "111", "Tiền mặt", 1000);
    addRow("1", "112", "Tiền gửi", 2000);
    addRow("2", "211", "Tài sản", 500);
    addRow("3", "311", "Phải thu", 0.5);
    ReportRunner r;
    useList(r);
    // The first part of the entry names the section and the second shows it with T or hides it
    // with F. The number given first is the entry's index, and a later index for the same section
    // wins, which index 2 uses below to hide the footer again.
    r.setSectionFormat(0, "GH1;T;X;X;X;X;X;X");
    r.setSectionFormat(1, "GF1;T;X;X;X;X;X;X");
    QStringList lines = all(r.renderText()).split(u'\n');
    // Reads the figure printed next to a label, relying on the page text giving the sum right
    // after the label on the next line. A label that is not there returns a marker with its name,
    // so the failure says what was missing. It holds the list by reference, so after a new render
    // it reads the new lines.
    auto after = [&](const QString& label) {
        const int i = lines.indexOf(label);
        return i >= 0 && i + 1 < lines.size() ? lines.at(i + 1) : QStringLiteral("<missing %1>").arg(label);
    };
    EXPECT_TRUE(lines.contains("Nhóm 1"));
    EXPECT_TRUE(lines.contains("Nhóm 3"));
    EXPECT_EQ(after("Cộng nhóm 1"), "3.000");
    EXPECT_EQ(after("Cộng nhóm 2"), "500");
    EXPECT_EQ(after("Cộng nhóm 3"), "1") << "half a unit rounds up";
    EXPECT_EQ(after("Tổng cộng"), "3.501");
    // Group header comes before its rows, footer after them.
    EXPECT_LT(lines.indexOf("Nhóm 2"), lines.indexOf("211"));
    EXPECT_LT(lines.indexOf("211"), lines.indexOf("Cộng nhóm 2"));
    EXPECT_LT(lines.indexOf("Cộng nhóm 2"), lines.indexOf("Nhóm 3"));

    // The footer hidden again (a later entry for the same section wins).
    r.setSectionFormat(2, "GF1;F;X;X;X;X;X;X");
    // Hiding the footer must take away only its printed line: the group header stays and the grand
    // total is still 3.501, so the sums may not depend on the footers being shown.
    lines = all(r.renderText()).split(u'\n');
    EXPECT_FALSE(lines.contains("Cộng nhóm 1"));
    EXPECT_TRUE(lines.contains("Nhóm 1"));
    EXPECT_EQ(after("Tổng cộng"), "3.501");
}

// A group asked to stay silent for rows without a value prints no header,
// footer or tree entry for them; the grouped rows keep theirs.
TEST_F(ReportFixture, GroupWithoutAValuePrintsNothingWhenAskedTo)
{
    // The variant is made by replacing text in the shared layout, which works only while the
    // quoted pieces match it to the letter. A change to the spacing in the shared layout leaves
    // the replace without effect, and the checks below then fail.
    QString json = QString::fromUtf8(kListLayout);
    json.replace(QStringLiteral("\"footer\": \"Cộng nhóm {nhom}\"}"),
                 QStringLiteral("\"footer\": \"Cộng nhóm {nhom}\", \"hideWhenEmpty\": true}"));
    // GF1 is dropped from the sections rather than set to true. The footer is expected below all
    // the same, so a section the layout does not mention is shown.
    json.replace(QStringLiteral("\"GH1\": false, \"GF1\": false"), QStringLiteral("\"GH1\": true"));
    testsupport::writeFile(layout("dsachrong"), json.toUtf8());
    addRow("", "111", "Tiền mặt", 1000);
    addRow("2", "211", "Tài sản", 500);
    ReportRunner r;
    r.setReportFileName(layout("dsachrong"));
    r.setDataSource(s, "SELECT * FROM reference.ds ORDER BY nhom, ma");
    const auto doc = r.render();
    ASSERT_TRUE(doc) << qPrintable(r.lastError());
    const QStringList lines = doc->pageTexts().join(u'\n').split(u'\n');
    // The header would print as 'Nhóm ' with the field left empty, and the trailing space is part
    // of the text searched for. Whole lines are compared, so 'Nhóm 2' does not count as a match.
    EXPECT_FALSE(lines.contains("Nhóm ")) << qPrintable(lines.join(u'|'));
    EXPECT_FALSE(lines.contains("Cộng nhóm "));
    EXPECT_TRUE(lines.contains("Nhóm 2"));
    EXPECT_TRUE(lines.contains("Cộng nhóm 2"));
    // The tree must agree with the pages: two group values were read, '' and '2', but only the
    // second one printed a header, so only it may have an entry.
    ASSERT_EQ(doc->groupTree.size(), 1);
    EXPECT_EQ(doc->groupTree.front().text, QStringLiteral("Nhóm 2"));
    // The section formats still rule over the groups that print.
    r.setSectionFormat(0, "GF1;F;X;X;X;X;X;X");
    EXPECT_FALSE(r.renderText().join(u'\n').split(u'\n').contains("Cộng nhóm 2"));
}

TEST_F(ReportFixture, ManyRowsRunOverPagesWithHeadersAndPageNumbers)
{
    {
        // One transaction takes all 150 inserts, and the braces end it before the report reads the
        // table. The names are long on purpose, to wrap in their column and make rows higher than
        // one line.
        db::WriteTransaction tx(s, {db::schema::Reference});
        for (int i = 1; i <= 150; ++i)
            addRow("1", QStringLiteral("M%1").arg(i, 4, 10, QChar(u'0')),
                   QStringLiteral("Đối tượng số %1 có tên khá dài để xuống dòng trong ô của bảng in").arg(i), i);
        ASSERT_TRUE(tx.commit());
    }
    ReportRunner r;
    useList(r);
    r.setFormula(0, "ftieude = 'Danh sách dài'");
    const QStringList pages = r.renderText();
    ASSERT_GE(pages.size(), 3);
    const int n = pages.size();
    int seen = 0;
    for (int p = 0; p < n; ++p) {
        const QStringList lines = pages.at(p).split(u'\n');
        EXPECT_TRUE(lines.contains(QStringLiteral("Trang %1/%2").arg(p + 1).arg(n))) << p;
        EXPECT_TRUE(lines.contains("Số tiền")) << "column header on page " << p + 1;
        EXPECT_EQ(lines.contains("DANH SÁCH DÀI"), p == 0) << "title only on the first page";
        // The codes run from M0001 to M0150, so a line starting with M0 or M1 is the code cell of
        // one row. A wrapped name does not count twice, because its lines start otherwise. A row
        // lost or repeated at a page break moves the count away from 150.
        for (const QString& l : lines)
            if (l.startsWith("M0") || l.startsWith("M1"))
                ++seen;
    }
    EXPECT_EQ(seen, 150) << "every row printed exactly once";
    EXPECT_TRUE(pages.last().contains("Người lập biểu"));
    // The sum 1 + 2 + ... + 150 is 150 * 151 / 2 = 11325. It is looked for on the last page, where
    // the total must cover the rows of the earlier pages too.
    EXPECT_TRUE(pages.last().contains("11.325")) << "total of 1..150";

    // Wider top and bottom margins (30 mm each, in twips) leave less room a page.
    auto rowsOnFirstPage = [](const QStringList& pp) {
        int k = 0;
        for (const QString& l : pp.first().split(u'\n'))
            k += l.startsWith("M0") || l.startsWith("M1");
        return k;
    };
    // The count before the change is kept for comparison. A margin of 1728 twips is 1728 / 1440 =
    // 1.2 inch, about 30 mm, against 15 mm in the layout. The page loses some 30 mm of height in
    // all, so more than three rows have to move on to the next page.
    const int before = rowsOnFirstPage(pages);
    r.setTopMargin(1728);
    r.setBottomMargin(1728);
    const QStringList narrower = r.renderText();
    EXPECT_LT(rowsOnFirstPage(narrower), before - 3);
    EXPECT_GE(narrower.size(), n);
}

// Checks the file in two steps: its bytes must begin and end like a PDF, and its text must read
// back with the Vietnamese letters intact. The second step needs pdftotext, so it is skipped where
// that program is not installed.
TEST_F(ReportFixture, PdfExportWritesAPdfFileWithTheTitle)
{
    addRow("1", "111", "Tiền mặt", 1);
    ReportRunner r;
    useList(r);
    r.setFormula(0, "ftieude = 'Danh mục tài khoản'");
    const QString pdf = pf.file("out.pdf");
    ASSERT_TRUE(r.exportPdf(pdf)) << qPrintable(r.lastError());
    const QByteArray bytes = testsupport::readFile(pdf);
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_TRUE(bytes.contains("%%EOF"));
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext not installed; text of the PDF not checked";
    QProcess p;
    // The dash makes pdftotext write to standard output, so no second file has to be read and
    // removed.
    p.start(pdftotext, {pdf, "-"});
    ASSERT_TRUE(p.waitForFinished());
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains("DANH MỤC TÀI KHOẢN")) << qPrintable(text);
    EXPECT_TRUE(text.contains("Tiền mặt"));

    // A folder that cannot be written gives false, not a broken file.
    EXPECT_FALSE(r.exportPdf(pf.file("no/such/folder/out.pdf")));
}

// The printer writes to a PDF file, so the test needs no real printer on the machine and can look
// at what came out.
TEST_F(ReportFixture, PrintingGoesThroughThePrinter)
{
    addRow("1", "111", "Tiền mặt", 1);
    ReportRunner r;
    useList(r);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pf.file("printed.pdf"));
    ASSERT_TRUE(r.printTo(printer));
    EXPECT_TRUE(testsupport::readFile(pf.file("printed.pdf")).startsWith("%PDF"));
    // Looks at the caller's own printer object after printing: its page size must be the A4 that
    // the layout asks for.
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
}

// The path is given with backslashes, while the message must show it with forward slashes
// throughout, followed by the folder the file belongs in. The same runner must then also fail
// quietly when asked for text or a PDF: an empty result, false, and no file left behind.
TEST_F(ReportFixture, MissingLayoutTellsTheUserAndOpensNoWindow)
{
    // Takes the notices shown while it lives, so that the test can read their texts and kinds and
    // no message box waits for an answer.
    msg::Recorder rec;
    QMdiArea area;
    ReportRunner r;
    r.setReportFileName(pf.path() + "\\report\\brkhongco.rpt");
    EXPECT_EQ(r.Run(&area), nullptr);
    ASSERT_EQ(rec.texts.size(), 1);
    EXPECT_EQ(rec.kinds.first(), NoticeKind::Ok);
    EXPECT_EQ(rec.texts.first(), "Không tìm thấy file " + pf.path() + "/report/brkhongco.rpt\r\n"
                                     "Cần chép lại file này trong thư mục REPORT trên đĩa gốc chương trình vào thư mục "
                                     + pf.path() + "/report");
    EXPECT_TRUE(area.subWindowList().isEmpty());
    EXPECT_TRUE(r.renderText().isEmpty());
    EXPECT_FALSE(r.exportPdf(pf.file("x.pdf")));
    EXPECT_FALSE(QFile::exists(pf.file("x.pdf")));
}

// Three ways to fail, each with exactly one notice: JSON that breaks off, JSON that reads well but
// names a page size the parser refuses, and a good layout with a query on a table that is not
// there. The table's name must not show up in the notice.
TEST_F(ReportFixture, BrokenLayoutOrFailingDataIsToldAndOpensNoWindow)
{
    struct Case {
        const char* layout;
        const char* sql;
        const char* message;
    } cases[] = {
        {"{ \"title\": [", "SELECT * FROM reference.ds", "bị hỏng, không đọc được!"},
        {"{ \"page\": {\"size\": \"B9\"} }", "SELECT * FROM reference.ds", "bị hỏng, không đọc được!"},
        // The program's notice of a failed read: its own words, never the engine's.
        {nullptr, "SELECT * FROM reference.khongco", "Gặp lỗi khi truy cập dữ liệu!"},
    };
    for (const Case& c : cases) {
        // A null layout stands for the good list layout, so the failure in that case can come only
        // from the query. The other cases write over the same file one after the other.
        if (c.layout)
            testsupport::writeFile(layout("hong"), c.layout);
        msg::Recorder rec;
        QMdiArea area;
        ReportRunner r;
        r.setReportFileName(c.layout ? layout("hong") : layout("dsach"));
        r.setDataSource(s, c.sql);
        EXPECT_EQ(r.Run(&area), nullptr) << c.sql;
        ASSERT_EQ(rec.texts.size(), 1);
        EXPECT_TRUE(rec.texts.first().contains(QString::fromUtf8(c.message))) << qPrintable(rec.texts.first());
        EXPECT_FALSE(rec.texts.first().contains(QStringLiteral("khongco"))) << qPrintable(rec.texts.first());
        EXPECT_TRUE(area.subWindowList().isEmpty());
    }
}

TEST_F(ReportFixture, DataFromARecordsetOrATableGivesTheSameRows)
{
    // The second row is inserted first on purpose: insertion order and the order by code then
    // differ, so the check on the order cannot pass by chance.
    addRow("2", "B", "Thứ hai", 2);
    addRow("1", "A", "Thứ nhất", 1);
    db::Recordset rs = s.query("SELECT * FROM reference.ds ORDER BY ma");
    // The caller's cursor is put on the last row, which is position 1 counted from zero. A runner
    // that read on from there would miss the first row, and one that moved this cursor would
    // change the position checked below.
    rs.moveLast();
    ReportRunner r;
    r.setReportFileName(layout("dsach"));
    r.setDataSource(rs);
    QStringList lines = all(r.renderText()).split(u'\n');
    EXPECT_LT(lines.indexOf("Thứ nhất"), lines.indexOf("Thứ hai")) << "the recordset's order";
    EXPECT_EQ(rs.absolutePosition(), 1) << "the caller's position is left alone";

    // A new source replaces the recordset on the same runner. The table was created as ds and is
    // asked for as DS, so its name must be found whatever its letter case. A table that does not
    // exist gives no text at all.
    r.setDataTable(s, db::schema::Reference, "DS");
    lines = all(r.renderText()).split(u'\n');
    EXPECT_TRUE(lines.contains("Thứ nhất"));
    EXPECT_TRUE(lines.contains("Thứ hai"));
    r.setDataTable(s, db::schema::Reference, "khongco");
    EXPECT_TRUE(r.renderText().isEmpty());
}

// The print checks' reading of a table: each text under the caption it is
// printed in (a group's caption before its columns'), an empty cell empty,
// the marks row no row; with two fields swapped under their captions the
// figures read under the other caption.
TEST(ReportTable, EachTextIsReadUnderTheCaptionItIsPrintedIn)
{
    // Builds the same table with the two amount fields in either order, the captions staying where
    // they are. The layout input points at the local template, so the pages must be laid out
    // before the lambda returns.
    const auto layout = [](const char* debit, const char* credit) {
        const QByteArray json = QStringLiteral(
            R"({"table": {"total": "Cộng", "columns": [
                {"field": "ma", "caption": "Mã", "mark": "A"},
                {"field": "%1", "group": "Số dư", "caption": "Nợ", "format": "amount", "blankZero": true,
                 "sum": true, "mark": "1"},
                {"field": "%2", "group": "Số dư", "caption": "Có", "format": "amount", "blankZero": true,
                 "sum": true, "mark": "2"}]}})")
                                    .arg(QLatin1String(debit), QLatin1String(credit))
                                    .toUtf8();
        report::Template t;
        QString error;
        EXPECT_TRUE(report::parseTemplate(json, &t, &error)) << error.toStdString();
        report::LayoutInput in;
        in.tpl = &t;
        in.data.fields = {"ma", "no", "co"};
        in.data.rows = {{"111", 1500.0, 0.0}, {"331", 0.0, 700.0}};
        return testsupport::printedTable(report::layoutReport(in));
    };
    // A column's name here is the group's caption, a slash and its own caption, which tells apart
    // columns that would share a short caption. The marks A, 1 and 2 printed under the captions
    // may not turn up as a row.
    const QStringList columns{"Mã", "Số dư/Nợ", "Số dư/Có"};
    testsupport::expectTable(layout("no", "co"), columns,
                             {{"111", "1.500", ""}, {"331", "", "700"}, {"Cộng", "1.500", "700"}});
    testsupport::expectTable(layout("co", "no"), columns,
                             {{"111", "", "1.500"}, {"331", "700", ""}, {"Cộng", "700", "1.500"}});
}

TEST(ReportFormat, NumbersPrintTheVietnameseWay)
{
    struct Case {
        QVariant value;
        const char* format;
        // With -1 the format decides: an amount prints no decimals, a number prints those it has,
        // so 12.5 gives 12,5 and 12.0 gives 12. A fixed count fills up with zeros, as in 1.234,50.
        int decimals;
        double scale;
        bool blankZero;
        const char* want;
    } cases[] = {
        {1234567.0, "amount", -1, 1, true, "1.234.567"},
        {1234567890.0, "amount", -1, 1000, true, "1.234.568"},
        {-1500.0, "amount", -1, 1, true, "-1.500"},
        {0.0, "amount", -1, 1, true, ""},
        {0.4, "amount", -1, 1, true, ""},
        {0.0, "amount", -1, 1, false, "0"},
        {-0.2, "amount", -1, 1, false, "0"},
        {1234.5, "amount", 2, 1, true, "1.234,50"},
        {12.5, "number", -1, 1, false, "12,5"},
        {12.0, "number", -1, 1, false, "12"},
        {12500.0, "number", -1, 1000, false, "12,5"},
        {QVariant("1.234.000"), "amount", -1, 1, true, "1.234.000"},
        {QVariant("2000"), "amount", -1, 1, true, "2.000"},
        {QVariant(), "amount", -1, 1, true, ""},
        {QVariant("20150301"), "date", -1, 1, false, "01/03/2015"},
        {QVariant("01/03/2015"), "date", -1, 1, false, "01/03/2015"},
        {QVariant(true), "", -1, 1, false, "x"},
        {QVariant(4.0), "", -1, 1, false, "4"},
        {QVariant(qlonglong(42)), "", -1, 1, false, "42"},
        {QVariant("Tiền mặt"), "", -1, 1, false, "Tiền mặt"},
    };
    for (const Case& c : cases) {
        report::Column col;
        col.format = c.format;
        col.decimals = c.decimals;
        col.scale = c.scale;
        col.blankZero = c.blankZero;
        EXPECT_EQ(report::formatValue(c.value, col), QString::fromUtf8(c.want)) << c.value.toString().toStdString() << " " << c.format;
    }
}

// One preview is taken through its life by keyboard: opened at a given place, paged, exported and
// closed. Pages are counted from zero in currentPage and from one in the label, so the first page
// is 0 in one and 'Trang 1' in the other.
TEST_F(ReportFixture, RunOpensAPreviewInTheMdiAreaDrivenByKeys)
{
    {
        db::WriteTransaction tx(s, {db::schema::Reference});
        for (int i = 1; i <= 120; ++i)
            addRow("1", QString::number(i), QStringLiteral("Dòng %1").arg(i), i);
        ASSERT_TRUE(tx.commit());
    }
    QMdiArea area;
    area.resize(1000, 800);
    area.show();
    ReportRunner r;
    useList(r);
    r.setWindowTitle("So quy tien mat");
    r.setWindowLeft(150);
    r.setWindowTop(80);
    auto* preview = qobject_cast<report::ReportPreview*>(r.Run(&area));
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(area.subWindowList().size(), 1);
    QMdiSubWindow* sub = area.subWindowList().first();
    EXPECT_EQ(sub->windowTitle(), "So quy tien mat");
    EXPECT_EQ(sub->pos(), QPoint(150, 80));
    ASSERT_GE(preview->pageCount(), 2);
    // A picture of the area is saved only when the environment variable names a folder, so an
    // ordinary run writes nothing extra.
    if (const QString png = qEnvironmentVariable("DORVANEL_REPORT_PNG_DIR"); !png.isEmpty())
        area.grab().save(png + "/preview.png");
    auto* label = preview->findChild<QLabel*>("lblTrang");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Trang 1/%1").arg(preview->pageCount()));

    QTest::keyClick(preview, Qt::Key_PageDown);
    EXPECT_EQ(preview->currentPage(), 1);
    QTest::keyClick(preview, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(preview->currentPage(), preview->pageCount() - 1);
    QTest::keyClick(preview, Qt::Key_PageDown);
    EXPECT_EQ(preview->currentPage(), preview->pageCount() - 1) << "stays on the last page";
    QTest::keyClick(preview, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(preview->currentPage(), 0);

    // Ctrl+S writes the pages to the file the user chooses.
    msg::Recorder rec;
    // The name is given without an extension, and the preview must add .pdf to it, both to the
    // file and to the name in its message.
    const QString target = pf.file("xuat");
    // The chooser is a replaceable function shared by all previews. It is saved and put back right
    // after the key, so that the file dialog is replaced for this one export and no later test
    // gets a function that refers to this test's locals.
    auto saved = report::ReportPreview::pdfPathChooser();
    report::ReportPreview::pdfPathChooser() = [&](QWidget*, const QString&) { return target; };
    QTest::keyClick(preview, Qt::Key_S, Qt::ControlModifier);
    report::ReportPreview::pdfPathChooser() = saved;
    EXPECT_TRUE(testsupport::readFile(target + ".pdf").startsWith("%PDF"));
    ASSERT_EQ(rec.texts.size(), 1);
    EXPECT_EQ(rec.texts.first(), "Đã ghi báo cáo ra file " + target + ".pdf");

    QPointer<QMdiSubWindow> guard(sub);
    QTest::keyClick(preview, Qt::Key_Escape);
    // The closed window is deleted through a posted event. No event loop runs here to deliver it,
    // so the deletion is pushed through by hand before the check, which accepts the sub-window
    // either deleted or just gone from the area's list.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull() || area.subWindowList().isEmpty());
}

// A preview inside the main window takes the room the area gives it from
// where it is placed, on a small screen as on a large one.
TEST_F(ReportFixture, APreviewInTheMdiAreaTakesTheRoomItIsGiven)
{
    {
        db::WriteTransaction tx(s, {db::schema::Reference});
        addRow("1", "1", QStringLiteral("Dòng 1"), 1);
        ASSERT_TRUE(tx.commit());
    }
    // The size is what is left from the position to the far corner: at 150,80 in 1900x960 that is
    // 1750x880. At 1200,500 in 1340x600 only 140x100 would be left, so the window keeps 320x240
    // and moves back to 1340 - 320 = 1020 and 600 - 240 = 360.
    const struct {
        QSize area;
        QPoint at;
        QRect expected;
    } cases[] = {
        {{1900, 960}, {0, 0}, {0, 0, 1900, 960}},
        {{1900, 960}, {150, 80}, {150, 80, 1750, 880}},
        {{1340, 600}, {0, 0}, {0, 0, 1340, 600}},
        {{1340, 600}, {1200, 500}, {1020, 360, 320, 240}}, // the smallest, moved back into the area
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.area.width() << "x" << c.area.height() << " at " << c.at.x() << "," << c.at.y());
        QMdiArea area;
        // Without its frame the area's viewport is as large as the area itself, which the expected
        // rectangles count on; the ASSERT below makes sure of it.
        area.setFrameShape(QFrame::NoFrame);
        area.resize(c.area);
        area.show();
        ASSERT_EQ(area.viewport()->size(), c.area);
        ReportRunner r;
        useList(r);
        r.setWindowLeft(c.at.x());
        r.setWindowTop(c.at.y());
        ASSERT_NE(r.Run(&area), nullptr);
        ASSERT_EQ(area.subWindowList().size(), 1);
        EXPECT_EQ(area.subWindowList().first()->geometry(), c.expected);
    }
}

// A report larger than what is counted at once opens at its first page,
// the label saying the count goes on; the page keys work meanwhile, and
// once counted the label, the page's own count of pages and the group tree
// are those of the whole layout. Closing while it counts stops the count.
TEST_F(ReportFixture, ALargeReportOpensAtItsFirstPageAndCountsTheRestWhileShown)
{
    {
        // The group is 1 + i / 100 in whole numbers: rows 1 to 99 are group 1, 100 to 199 group 2,
        // and row 600 alone is group 7. That is why the tree must have seven entries, the last one
        // 'Nhóm 7'.
        db::WriteTransaction tx(s, {db::schema::Reference});
        for (int i = 1; i <= 600; ++i)
            addRow(QString::number(1 + i / 100), QStringLiteral("M%1").arg(i, 4, 10, QChar(u'0')),
                   QStringLiteral("Đối tượng số %1").arg(i), i);
        ASSERT_TRUE(tx.commit());
    }
    const int saved = ReportRunner::countAtOnceRows();
    ReportRunner::setCountAtOnceRows(100);
    // Puts the limit back when the test ends, also when an ASSERT leaves it early. Without this
    // the limit of 100 rows would stay for later tests, whose previews would then open before they
    // are counted.
    struct Restore {
        int rows;
        ~Restore() { ReportRunner::setCountAtOnceRows(rows); }
    } restore{saved};
    ReportRunner r;
    useList(r);
    r.setSectionFormat(0, "GH1;T;X;X;X;X;X;X");
    r.setShowGroupTree(true);
    // The text render lays out the whole report at once, whatever the limit. It gives the page
    // count and the page texts that the preview must reach in the end.
    const QStringList whole = r.renderText();
    ASSERT_GE(whole.size(), 6);
    const int n = whole.size();

    QPointer<report::ReportPreview> preview = qobject_cast<report::ReportPreview*>(r.Run(nullptr));
    ASSERT_FALSE(preview.isNull());
    auto* label = preview->findChild<QLabel*>("lblTrang");
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(preview->counted());
    EXPECT_TRUE(label->text().startsWith(QStringLiteral("Trang 1/… (đang đếm trang"))) << label->text().toStdString();
    EXPECT_EQ(preview->findChild<QTreeWidget*>("cayNhom"), nullptr) << "no tree before it is whole";
    QTest::keyClick(preview, Qt::Key_PageDown);
    QTest::keyClick(preview, Qt::Key_PageDown);
    EXPECT_EQ(preview->currentPage(), 2);

    QSignalSpy done(preview.data(), &report::ReportPreview::countDone);
    // Waiting runs the event loop, which the count needs to go on. The label then reads 'Trang
    // 3/n': the page reached with two PgDn is kept when the total becomes known.
    ASSERT_TRUE(done.wait(30000));
    EXPECT_TRUE(preview->counted());
    EXPECT_EQ(preview->pageCount(), n);
    EXPECT_EQ(label->text(), QStringLiteral("Trang 3/%1").arg(n));
    QTest::keyClick(preview, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(preview->currentPage(), n - 1);
    EXPECT_EQ(preview->document().pageTexts(), whole);
    auto* tree = preview->findChild<QTreeWidget*>("cayNhom");
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 7);
    EXPECT_EQ(tree->topLevelItem(6)->text(0), "Nhóm 7");
    preview->close();

    // Closed while counting: the window goes and nothing counts on.
    QPointer<report::ReportPreview> closed = qobject_cast<report::ReportPreview*>(r.Run(nullptr));
    ASSERT_FALSE(closed.isNull());
    EXPECT_FALSE(closed->counted());
    QTest::keyClick(closed, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    // Gives any count step still queued a chance to run after the window is gone; one that still
    // used the preview would show up here.
    QCoreApplication::processEvents();
}

// A PDF export asked for while the pages are still being counted shows how
// far the count is in a window of its own, the preview's label going on
// meanwhile. Esc or the window's button cancels it: nothing is written or
// told, and the count goes on between the keys. Left alone, it ends in the
// file and its message.
TEST_F(ReportFixture, PdfExportWhileCountingShowsItsProgressAndCanBeCancelled)
{
    {
        db::WriteTransaction tx(s, {db::schema::Reference});
        for (int i = 1; i <= 3000; ++i)
            addRow(QString::number(1 + i / 100), QStringLiteral("M%1").arg(i, 4, 10, QChar(u'0')),
                   QStringLiteral("Đối tượng số %1").arg(i), i);
        ASSERT_TRUE(tx.commit());
    }
    const int saved = ReportRunner::countAtOnceRows();
    ReportRunner::setCountAtOnceRows(100);
    const QString target = pf.file("dem");
    auto chooser = report::ReportPreview::pdfPathChooser();
    report::ReportPreview::pdfPathChooser() = [&](QWidget*, const QString&) { return target; };
    // Restores the row limit and the file chooser together on every way out of the test, because
    // the chooser set above refers to a local variable of this test.
    struct Restore {
        int rows;
        std::function<QString(QWidget*, const QString&)> chooser;
        ~Restore()
        {
            ReportRunner::setCountAtOnceRows(rows);
            report::ReportPreview::pdfPathChooser() = chooser;
        }
    } restore{saved, chooser};

    // Each value the progress window shows, with the preview's label then;
    // at its second value the case answers it as the user would.
    struct Watch : QObject {
        std::function<void(QProgressDialog*)> shown;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Show && o->objectName() == QLatin1String("dlgXuatPDF"))
                if (auto* d = qobject_cast<QProgressDialog*>(o))
                    shown(d);
            return false;
        }
    };
    enum class Answer { Esc, Button, None };
    const struct {
        const char* name;
        Answer answer;
    } cases[] = {{"Esc", Answer::Esc}, {"the button", Answer::Button}, {"left alone", Answer::None}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(target + ".pdf");
        ReportRunner r;
        useList(r);
        QPointer<report::ReportPreview> preview = qobject_cast<report::ReportPreview*>(r.Run(nullptr));
        ASSERT_FALSE(preview.isNull());
        ASSERT_FALSE(preview->counted());
        auto* label = preview->findChild<QLabel*>("lblTrang");
        QList<int> values;
        QStringList labels;
        int dialogs = 0;
        Watch watch;
        watch.shown = [&](QProgressDialog* d) {
            ++dialogs;
            auto* bar = d->findChild<QProgressBar*>();
            ASSERT_NE(bar, nullptr);
            // The dialog is the context object, so the connection ends with it. The locals taken
            // by reference are still there, because the Ctrl+S key click below returns only when
            // the export is over.
            QObject::connect(bar, &QProgressBar::valueChanged, d, [&, d](int v) {
                values << v;
                labels << label->text();
                if (values.size() != 2 || c.answer == Answer::None)
                    return;
                // The answer is queued, not given on the spot: this code runs inside the progress
                // bar's own change of value, and closing the dialog there would cut into that
                // call. It comes with the second value, so the count has been seen to move before
                // it is cancelled.
                QMetaObject::invokeMethod(
                    d,
                    [d, &c] {
                        if (c.answer == Answer::Esc)
                            QTest::keyClick(d, Qt::Key_Escape);
                        else if (auto* cancel = d->findChild<QPushButton*>())
                            QTest::mouseClick(cancel, Qt::LeftButton);
                    },
                    Qt::QueuedConnection);
            });
        };
        qApp->installEventFilter(&watch);
        msg::Recorder rec;
        QSignalSpy done(preview.data(), &report::ReportPreview::countDone);
        QTest::keyClick(preview, Qt::Key_S, Qt::ControlModifier);
        qApp->removeEventFilter(&watch);

        EXPECT_EQ(dialogs, 1);
        ASSERT_GE(values.size(), 2) << "the count shows how far it is";
        // Values must rise strictly, so an unchanged percentage is not reported twice, and later
        // values stay below 100.
        for (int i = 1; i < values.size(); ++i) {
            EXPECT_GT(values[i], values[i - 1]);
            EXPECT_LT(values[i], 100);
        }
        EXPECT_TRUE(labels.last().startsWith(QStringLiteral("Trang 1/… (đang đếm trang: %1%").arg(values.last())))
            << labels.last().toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // The two outcomes mirror each other. Left alone, the export finishes the count itself,
        // signals it once, writes the file and tells so. Cancelled, it leaves the count
        // unfinished, with no file and no message; the same spy then waits for the count to end by
        // itself, when the label loses its ellipsis.
        if (c.answer == Answer::None) {
            EXPECT_TRUE(preview->counted());
            EXPECT_EQ(done.size(), 1);
            EXPECT_TRUE(testsupport::readFile(target + ".pdf").startsWith("%PDF"));
            EXPECT_EQ(rec.texts, QStringList{"Đã ghi báo cáo ra file " + target + ".pdf"});
        } else {
            EXPECT_FALSE(preview->counted());
            EXPECT_FALSE(QFile::exists(target + ".pdf"));
            EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
            ASSERT_TRUE(done.wait(60000)) << "the count goes on";
            EXPECT_TRUE(label->text().startsWith(QStringLiteral("Trang 1/"))) << label->text().toStdString();
            EXPECT_FALSE(label->text().contains(u'…'));
        }
        preview->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A landscape page opens as wide as its window (no scrolling sideways to
// read a row), and follows the window when it is resized; an upright page
// opens at 100%. The zoom list goes back and forth between them.
TEST_F(ReportFixture, LandscapePreviewOpensFittedToTheWindowsWidth)
{
    // The landscape layout is made from the shared one by putting the orientation after the page
    // size; the replaced text must match the layout's spelling exactly, or the page stays upright.
    addRow("1", "01", QStringLiteral("Tiền mặt"), 1000);
    QByteArray wide = kListLayout;
    wide.replace(R"("size": "A4",)", R"("size": "A4", "orientation": "landscape",)");
    testsupport::writeFile(layout("ngang"), wide);
    QMdiArea area;
    area.resize(1366, 700);
    area.show();
    ReportRunner r;
    r.setReportFileName(layout("ngang"));
    r.setDataSource(s, "SELECT * FROM reference.ds ORDER BY nhom, ma");
    auto* preview = qobject_cast<report::ReportPreview*>(r.Run(&area));
    ASSERT_NE(preview, nullptr);
    QApplication::processEvents();
    auto* scroll = preview->findChild<QScrollArea*>(QStringLiteral("vungTrang"));
    auto* page = preview->findChild<QLabel*>(QStringLiteral("anhTrang"));
    auto* zoom = preview->findChild<QComboBox*>(QStringLiteral("cboZoom"));
    ASSERT_TRUE(scroll && page && zoom);
    EXPECT_EQ(zoom->currentText(), QStringLiteral("Vừa khổ"));
    // Fitted means between nine tenths of the viewport's width and all of it: wider would need the
    // scroll bar, narrower would waste the room.
    EXPECT_LE(page->width(), scroll->viewport()->width());
    EXPECT_GT(page->width(), scroll->viewport()->width() * 9 / 10);
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    testsupport::saveShot(preview, QStringLiteral("landscape-preview"));
    // Narrower window, narrower page.
    const int before = page->width();
    // The sub-window is resized, not the area, and the events are processed first, because the
    // page follows the window only once its resize event has been delivered.
    area.subWindowList().first()->resize(700, 500);
    QApplication::processEvents();
    EXPECT_LT(page->width(), before);
    EXPECT_LE(page->width(), scroll->viewport()->width());
    // "+" leaves the fitted width for the next size of the list.
    QTest::keyClick(preview, Qt::Key_Plus);
    EXPECT_EQ(zoom->currentText(), QStringLiteral("50%"));
    EXPECT_DOUBLE_EQ(preview->zoom(), 0.5);

    // An upright page opens at 100%.
    ReportRunner upright;
    useList(upright);
    auto* tall = qobject_cast<report::ReportPreview*>(upright.Run(&area));
    ASSERT_NE(tall, nullptr);
    EXPECT_EQ(tall->findChild<QComboBox*>(QStringLiteral("cboZoom"))->currentText(), QStringLiteral("100%"));
    EXPECT_DOUBLE_EQ(tall->zoom(), 1.0);
}

TEST_F(ReportFixture, PreviewWithoutAreaIsATopLevelWindowWithAGroupTree)
{
    addRow("1", "111", "Tiền mặt", 1);
    addRow("2", "211", "Tài sản", 1);
    ReportRunner r;
    useList(r);
    r.setSectionFormat(0, "GH1;T;X;X;X;X;X;X");
    r.setShowGroupTree(true);
    // Without an area the preview is a window that nobody here owns. It may delete itself when it
    // is closed, so the test holds it through a QPointer.
    QPointer<QWidget> w = r.Run(nullptr);
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->isWindow());
    auto* tree = w->findChild<QTreeWidget*>("cayNhom");
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "Nhóm 2");
    // Whole on the users' 1366x768 screen, with room for a title bar above.
    const QRect room = w->screen()->availableGeometry();
    // The height of a top-level widget does not include its title bar, so the style's title bar
    // height is added before comparing with the screen.
    EXPECT_LE(w->height() + w->style()->pixelMetric(QStyle::PM_TitleBarHeight), room.height());
    EXPECT_LE(w->width(), room.width());
    w->close();
}

TEST_F(ReportFixture, PreviewPdfTitleAndSuggestedNameTakeTheReportsHeading)
{
    addRow("1", "111", "Tiền mặt", 1);
    ReportRunner r;
    useList(r);
    r.setFormula(0, "ftieude = 'Danh mục tài khoản'");
    QPointer<QWidget> w = r.Run(nullptr);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->windowTitle(), "Danh mục tài khoản");
    QString suggested;
    auto saved = report::ReportPreview::pdfPathChooser();
    report::ReportPreview::pdfPathChooser() = [&](QWidget*, const QString& s) {
        suggested = s;
        return QString();
    };
    QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
    report::ReportPreview::pdfPathChooser() = saved;
    EXPECT_TRUE(suggested.endsWith("/Danh mục tài khoản.pdf")) << qPrintable(suggested);
    w->close();

    // The PDF file's own title too.
    const QString pdf = pf.file("tieude.pdf");
    ASSERT_TRUE(r.exportPdf(pdf));
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    if (!pdfinfo.isEmpty()) {
        QProcess p;
        p.start(pdfinfo, {pdf});
        ASSERT_TRUE(p.waitForFinished());
        EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains("Danh mục tài khoản"));
    }

    // A title the caller gives wins; a report without a heading falls back
    // to its layout's name.
    r.setWindowTitle("Sổ quỹ");
    w = r.Run(nullptr);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->windowTitle(), "Sổ quỹ");
    w->close();
    // This layout has neither a title nor a title formula, so nothing but its file name is left
    // for the window title: khongtieude.rpt gives khongtieude.
    testsupport::writeFile(layout("khongtieude"), R"({"table": {"columns": [{"field": "ma", "caption": "Mã"}]}})");
    ReportRunner bare;
    bare.setReportFileName(layout("khongtieude"));
    bare.setDataSource(s, "SELECT * FROM reference.ds");
    w = bare.Run(nullptr);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->windowTitle(), "khongtieude");
    w->close();
}

// The layouts shipped in report/ with the rows and formulas their windows hand over.
TEST_F(ReportFixture, CatalogueLayoutsPrintTitleUnitAndEveryRow)
{
    // The unit's name and that of the body above it are never passed as formulas in the cases
    // below. They must come from this table, which the layouts read, and both are expected in
    // capitals.
    ASSERT_TRUE(testsupport::seed(s, "CREATE TABLE reference.thongtinchung(id INTEGER PRIMARY KEY, Tendonvi TEXT, TencaptrenTT TEXT)"));
    ASSERT_TRUE(testsupport::seed(s, "INSERT INTO reference.thongtinchung(Tendonvi, TencaptrenTT) VALUES (?, ?)",
                       {"Công đoàn cơ sở Trường Tiểu học Kim Liên", "Liên đoàn Lao động quận Đống Đa"}));
    ASSERT_TRUE(testsupport::seed(s, "CREATE TABLE reference.taikhoan(id INTEGER PRIMARY KEY, mataikhoan TEXT, tentaikhoan TEXT, "
                       "chuyensodu REAL, chutat TEXT, lachitiet TEXT, cothesua TEXT, phongban INTEGER, doituong INTEGER, "
                       "nganhang INTEGER, loaitien INTEGER, nguonkinhphi INTEGER, MLNSNN INTEGER)"));
    // The two flags set for account 112, nganhang and loaitien, must print as 'Ngân hàng, Loại
    // tiền' in the group column. The other two accounts have no flag set, and their cell stays
    // empty.
    ASSERT_TRUE(testsupport::seed(s, "INSERT INTO reference.taikhoan(mataikhoan, tentaikhoan, chuyensodu, chutat, lachitiet, nganhang, loaitien) VALUES "
                       "('111','Tiền mặt',3,'3','K',0,0),('1111','Tiền Việt Nam',4,'4','CT',0,0),"
                       "('112','Tiền gửi ngân hàng, kho bạc',4,'4','K',1,1)"));
    ASSERT_TRUE(testsupport::seed(s, "CREATE TABLE reference.loaits(id INTEGER PRIMARY KEY, maloaits TEXT, tenloaits TEXT, tylehaomon REAL, "
                       "chutat TEXT, donvitinh TEXT, lachitiet TEXT, cothesua TEXT)"));
    // The rates are stored a thousandfold: the query for brtaikhoan4 divides by 1000, so 4000
    // prints as 4 and 12500 as 12,5.
    ASSERT_TRUE(testsupport::seed(s, "INSERT INTO reference.loaits(maloaits, tenloaits, tylehaomon, chutat, donvitinh) VALUES "
                       "('1','Nhà cửa, vật kiến trúc',4000,'NC','cái'),('2','Máy móc thiết bị',12500,'MM','chiếc')"));
    ASSERT_TRUE(testsupport::seed(s, "CREATE TABLE reference.MLNSCD(id INTEGER PRIMARY KEY, nhom TEXT, tieunhom TEXT, muc TEXT, tieumuc TEXT, chitieu TEXT, chutat TEXT)"));
    ASSERT_TRUE(testsupport::seed(s, "INSERT INTO reference.MLNSCD(muc, tieumuc, chitieu, chutat) VALUES "
                       "('22','00','Thu đoàn phí công đoàn','TDP'),('22','01','Đoàn phí do đoàn viên đóng','DPDV')"));
    ASSERT_TRUE(testsupport::seed(s, "CREATE TABLE reference.loaikhoan(id INTEGER PRIMARY KEY, loai TEXT, khoan TEXT, chitieu TEXT, chutat TEXT)"));
    ASSERT_TRUE(testsupport::seed(s, "INSERT INTO reference.loaikhoan(loai, khoan, chitieu, chutat) VALUES "
                       "('340','341','Quản lý hành chính','QLHC'),('490','501','Giáo dục tiểu học','GDTH')"));

    const QString unit = "Công đoàn cơ sở Trường Tiểu học Kim Liên";
    // Each case is checked twice. The texts wanted or absent show that the page says the right
    // things, and the table read back by column shows that each value stands under its own
    // caption. In the second case fsonhom is set to an empty text, which must take its whole
    // column away: five columns are left of six.
    struct Case {
        const char* file;
        QStringList formulas;
        const char* sql;
        QStringList want;
        QStringList absent;
        QStringList columns; // the table read back by column, a row a list
        QList<QStringList> rows;
    } cases[] = {
        {"brtaikhoan",
         {"ftieude = 'Danh mục tài khoản'", "ftentaikhoan = 'Tên tài khoản'", "fmataikhoan = 'Mã tài khoản'",
          "fsonhom = 'Chuyển số dư'", "fchutat = 'Bảng C.đối TK'", "fdonvitinh = 'Chọn nhóm'"},
         "select * from reference.taikhoan order by mataikhoan",
         {"DANH MỤC TÀI KHOẢN", "Mã tài khoản", "Chọn nhóm", "111", "Tiền mặt", "1111", "Tiền Việt Nam",
          "112", "Tiền gửi ngân hàng, kho bạc", "Ngân hàng, Loại tiền", "Trang 1/1"},
         {},
         {"STT", "Mã tài khoản", "Tên tài khoản", "Chuyển số dư", "Bảng C.đối TK", "Chọn nhóm"},
         {{"1", "111", "Tiền mặt", "3", "3", ""},
          {"2", "1111", "Tiền Việt Nam", "4", "4", ""},
          {"3", "112", "Tiền gửi ngân hàng, kho bạc", "4", "4", "Ngân hàng, Loại tiền"}}},
        {"brtaikhoan",
         {"ftieude = 'danh mục vật tư, hàng hoá'", "ftentaikhoan = 'Tên, quy cách, chất lượng vật tư HH'",
          "fmataikhoan = 'Mã vật tư, HH'", "fsonhom = ''", "fchutat = 'Chữ tắt'", "fdonvitinh = 'Đơn vị tính'"},
         "select maloaits as Mataikhoan, tenloaits as Tentaikhoan, chutat, donvitinh from reference.loaits",
         {"DANH MỤC VẬT TƯ, HÀNG HOÁ", "Đơn vị tính", "Nhà cửa, vật kiến trúc", "chiếc"},
         {"Chuyển số dư"},
         {"STT", "Mã vật tư, HH", "Tên, quy cách, chất lượng vật tư HH", "Chữ tắt", "Đơn vị tính"},
         {{"1", "1", "Nhà cửa, vật kiến trúc", "NC", "cái"}, {"2", "2", "Máy móc thiết bị", "MM", "chiếc"}}},
        {"brtaikhoan4",
         {"ftieude = 'danh mục TSCĐ và dụng cụ lâu bền'", "ftentaikhoan = 'Tên tài sản cố định'",
          "fmataikhoan = 'Mã TSCĐ'", "fsonhom = 'Hao mòn'", "fchutat = 'Chữ tắt'", "fdonvitinh = 'Đơn vị tính'"},
         "select Chutat, lachitiet, cothesua, maloaits as Mataikhoan, tenloaits as Tentaikhoan, "
         "tylehaomon/1000 as chuyensodu, Donvitinh from reference.loaits order by maloaits",
         {"DANH MỤC TSCĐ VÀ DỤNG CỤ LÂU BỀN", "Hao mòn (%)", "Máy móc thiết bị", "12,5", "4", "MM", "cái"},
         {},
         {"STT", "Mã TSCĐ", "Tên tài sản cố định", "Hao mòn (%)", "Chữ tắt", "Đơn vị tính"},
         {{"1", "1", "Nhà cửa, vật kiến trúc", "4", "NC", "cái"}, {"2", "2", "Máy móc thiết bị", "12,5", "MM", "chiếc"}}},
        {"brmlns", {"ftieude = 'mục lục Thu chi tài chính công đoàn'"},
         "select * from reference.MLNSCD order by muc, tieumuc",
         {"MỤC LỤC THU CHI TÀI CHÍNH CÔNG ĐOÀN", "Tiểu mục", "22", "00", "01", "Thu đoàn phí công đoàn",
          "Đoàn phí do đoàn viên đóng", "DPDV"},
         {},
         {"Nhóm", "Tiểu nhóm", "Mục", "Tiểu mục", "Nội dung", "Chữ tắt"},
         {{"", "", "22", "00", "Thu đoàn phí công đoàn", "TDP"},
          {"", "", "22", "01", "Đoàn phí do đoàn viên đóng", "DPDV"}}},
        {"brmlloaikhoan", {"ftieude = 'Danh mục loại, khoản NSNN'"},
         "select loai as Muc, khoan as Tieumuc, Chitieu, Chutat from reference.loaikhoan order by loai, khoan",
         {"DANH MỤC LOẠI, KHOẢN NSNN", "Loại", "Khoản", "340", "341", "Quản lý hành chính", "490", "501",
          "Giáo dục tiểu học", "GDTH"},
         {},
         {"STT", "Loại", "Khoản", "Nội dung", "Chữ tắt"},
         {{"1", "340", "341", "Quản lý hành chính", "QLHC"}, {"2", "490", "501", "Giáo dục tiểu học", "GDTH"}}},
        // The small list every catalogue print starts from.
        {"brdanhmucchung", {"ftieude = 'Danh mục loại tài sản'"},
         "select maloaits as ma, tenloaits as ten, chutat from reference.loaits order by maloaits",
         {"DANH MỤC LOẠI TÀI SẢN"},
         {},
         {"STT", "Mã", "Tên", "Chữ tắt"},
         {{"1", "1", "Nhà cửa, vật kiến trúc", "NC"}, {"2", "2", "Máy móc thiết bị", "MM"}}},
    };
    for (const Case& c : cases) {
        ReportRunner r;
        // The path has backslashes and a capital R, while the folder is written report elsewhere
        // in these tests; the runner has to find the layout all the same.
        r.setReportFileName(G().gThuMucChuongTrinh + "\\Report\\" + c.file + ".rpt");
        for (int i = 0; i < c.formulas.size(); ++i)
            r.setFormula(i, c.formulas.at(i));
        // The recordset is a temporary and is gone after this line, yet the runner is rendered
        // several times below, so it must keep what it needs of the rows itself.
        r.setDataSource(s.query(c.sql));
        const QStringList pages = r.renderText();
        ASSERT_EQ(pages.size(), 1) << c.file << qPrintable(r.lastError());
        const QStringList lines = pages.first().split(u'\n');
        EXPECT_TRUE(lines.contains(unit.toUpper())) << c.file << " unit name from the reference file";
        EXPECT_TRUE(lines.contains("LIÊN ĐOÀN LAO ĐỘNG QUẬN ĐỐNG ĐA")) << c.file;
        for (const QString& w : c.want)
            EXPECT_TRUE(lines.contains(w)) << c.file << ": " << qPrintable(w) << "\n" << qPrintable(pages.first());
        for (const QString& a : c.absent)
            EXPECT_FALSE(pages.first().contains(a)) << c.file << ": " << qPrintable(a);
        {
            SCOPED_TRACE(c.file);
            testsupport::expectTable(testsupport::printedTable(r), c.columns, c.rows);
        }

        const QString png = qEnvironmentVariable("DORVANEL_REPORT_PNG_DIR");
        if (!png.isEmpty()) {
            const auto doc = r.render();
            ASSERT_TRUE(doc);
            // The case's index is part of the picture's name because a layout may be used by more
            // than one case: brtaikhoan gives brtaikhoan0.png and brtaikhoan1.png.
            report::pageImage(*doc, 0, 110).save(png + "/" + c.file + QString::number(&c - cases) + ".png");
        }
        // The caller's unit name wins over the one the layout reads.
        r.setFormula(80, "tendonvi = 'Đơn vị khác'");
        EXPECT_TRUE(r.renderText().first().contains("ĐƠN VỊ KHÁC")) << c.file;
    }
}

} // namespace

namespace {

// A main window whose frame fills the users' 1366x768 screen less its task
// bar, with an MDI area, as the program's main window stands.
struct Screen {
    QMainWindow main;
    // The main window takes ownership when the area becomes its central widget, so the area is
    // deleted with it and must not be deleted here.
    QMdiArea* area = new QMdiArea;
    QRect room;
    Screen()
    {
        main.setCentralWidget(area);
        room = main.screen()->availableGeometry();
        main.setGeometry(room);
        main.show();
        QApplication::processEvents();
        // The first placing gives the inside of the window the whole room, so its frame sticks
        // out. Now that the window is shown, the frame can be measured and taken off. With a title
        // bar 30 high and no other border on a 1366x768 room, the inside moves down to 30 and its
        // height becomes 738.
        const QRect frame = main.frameGeometry(), inner = main.geometry();
        main.setGeometry(inner.x() - frame.x() + room.x(), inner.y() - frame.y() + room.y(),
                         room.width() - (frame.width() - inner.width()), room.height() - (frame.height() - inner.height()));
        QApplication::setActiveWindow(&main);
        (void)QTest::qWaitForWindowActive(&main);
    }
    // Where a window's frame lies on the screen.
    static QRect onScreen(QWidget* w)
    {
        // A top-level window reports its frame in screen coordinates already. An MDI sub-window's
        // geometry is relative to its parent, so its corner is mapped to the screen; its frame is
        // part of the widget, so its own size is enough.
        if (w->isWindow())
            return w->frameGeometry();
        return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    }
};

} // namespace

// Every preview opens in front of the window that asked for it, whole on a
// 1366x768 screen: in the main window's area over a window that fills it
// (as the opening balances do), or as a window of its own over a top-level
// window beside the main window (as the materials window is); wherever its
// position asks it to go.
TEST_F(ReportFixture, APreviewOpensInFrontOfItsAskerWholeOnTheScreen)
{
    // The positions below, such as 1300,760, are near or past the edge only on a screen of this
    // size, so the test stops at once on any other.
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1366, 768));
    addRow("1", "111", "Tiền mặt", 1);
    const struct {
        const char* what;
        bool topLevelAsker;
        int left, top;
    } cases[] = {{"area, no position", false, -1, -1},  {"area, near its corner", false, 150, 80},
                 {"area, past its end", false, 1200, 700}, {"own window, no position", true, -1, -1},
                 {"own window, near the corner", true, 150, 80}, {"own window, past the screen", true, 1300, 760}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Screen sc;
        // A window that fills the area, as the task windows do.
        auto* filling = sc.area->addSubWindow(new QWidget);
        filling->showMaximized();
        QPointer<QDialog> asker;
        if (c.topLevelAsker) {
            asker = new QDialog(&sc.main, Qt::Window);
            // Leaves 30 dots at the top for the title bar, so that the asking window covers the
            // main window as it would on the user's screen.
            asker->setGeometry(sc.room.adjusted(0, 30, 0, 0));
            asker->show();
            QApplication::setActiveWindow(asker);
            ASSERT_TRUE(QTest::qWaitForWindowActive(asker));
        }
        ReportRunner r;
        useList(r);
        r.setWindowLeft(c.left);
        r.setWindowTop(c.top);
        // The area is handed over in all the cases; what differs is which window is active. With a
        // top-level dialog active the preview must become a window owned by that dialog, or it
        // would open inside the main window and be hidden behind it.
        QPointer<QWidget> preview = r.Run(sc.area);
        ASSERT_FALSE(preview.isNull());
        QApplication::processEvents();
        QWidget* frame = preview;
        if (c.topLevelAsker) {
            ASSERT_TRUE(preview->isWindow());
            EXPECT_EQ(preview->parentWidget(), asker.data()) << "owned by the window that asked, so above it";
            EXPECT_TRUE(QTest::qWaitForWindowActive(preview));
            EXPECT_EQ(QApplication::activeWindow(), preview.data());
        } else {
            auto* sub = qobject_cast<QMdiSubWindow*>(preview->parentWidget());
            ASSERT_NE(sub, nullptr);
            EXPECT_EQ(sc.area->activeSubWindow(), sub);
            // Qt lists the sub-windows in stacking order with the topmost last, so the last one
            // must be the preview and not the maximized window opened before it.
            EXPECT_EQ(sc.area->subWindowList(QMdiArea::StackingOrder).last(), sub) << "on top of the area's windows";
            EXPECT_EQ(QApplication::activeWindow(), &sc.main);
            EXPECT_TRUE(QRect(QPoint(0, 0), sc.area->viewport()->size()).contains(sub->geometry()))
                << sub->geometry().x() << "," << sub->geometry().y() << " " << sub->width() << "x" << sub->height();
            frame = sub;
        }
        const QRect at = Screen::onScreen(frame);
        EXPECT_TRUE(sc.room.contains(at)) << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
        // The preview goes before its asker, which may be its parent. Both are held in QPointers,
        // so where there was no dialog the second delete gets a null pointer and does nothing.
        delete preview.data();
        delete asker.data();
    }
}

// A window in the area that printed gets the keys back when its preview is
// closed, also when the button it printed with was disabled meanwhile (a
// print that used up its choices): the next control that can take them has
// them, not the main window, where its keys would open the menus.
TEST_F(ReportFixture, ClosingAPreviewGivesTheKeysBackToTheWindowThatPrinted)
{
    addRow("1", "111", "Tiền mặt", 1);
    for (const bool disabled : {false, true}) {
        SCOPED_TRACE(disabled ? "its print button disabled" : "its print button as it was");
        Screen sc;
        auto* form = new QWidget;
        auto* print = new QPushButton(QStringLiteral("In"), form);
        auto* quit = new QPushButton(QStringLiteral("Kết thúc"), form);
        quit->move(0, 40);
        QMdiSubWindow* sub = sc.area->addSubWindow(form);
        sub->show();
        sc.area->setActiveSubWindow(sub);
        print->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), print);
        ReportRunner r;
        useList(r);
        QPointer<QWidget> preview = r.Run(sc.area);
        ASSERT_FALSE(preview.isNull());
        QApplication::processEvents();
        ASSERT_NE(sc.area->activeSubWindow(), sub);
        // The button is disabled only after the preview has opened, so the focus to return to was
        // valid when it was left and is no longer so when it is needed.
        print->setEnabled(!disabled);
        // The key goes to the widget that has the focus, as it would from a real keyboard, and to
        // the preview itself only when nothing has the focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : preview.data(), Qt::Key_Escape);
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_TRUE(preview.isNull()) << "closed";
        EXPECT_EQ(sc.area->activeSubWindow(), sub);
        QWidget* keys = QApplication::focusWidget();
        // The print button gets the keys back if it can take them. Otherwise they go to 'Kết
        // thúc', the only other control of the form.
        EXPECT_EQ(keys, disabled ? quit : print) << (keys ? keys->metaObject()->className() : "no widget");
    }
}
