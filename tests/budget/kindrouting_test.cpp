// Where each report kind is routed: the layout column, the figure columns,
// the inputs, tables, layouts and tags every budget routine chooses by kind,
// for every title the program offers. The table was taken while the routines
// still read the kind off the title's text, so the routing by kind code is
// held to it.
#include "budget/budgetamounts.h"
#include "budget/budgetfill.h"
#include "budget/budgetprefill.h"
#include "budget/budgetprint.h"
#include "budget/budgetregister.h"
#include "budget/budgetsave.h"
#include "budget/budgettemplates.h"
#include "budget/budgetunit.h"
#include "budget/consolidate.h"
#include "budget/reportdraft.h"
#include "platform/text/vntext.h"

#include <gtest/gtest.h>

using namespace budget;

namespace {

// Bools go into the expected strings as "1" or "0", so note=1 in a row means the call returned
// true. A different spelling here would break every row of the table at once.
QString yes(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// Every route of one title, one "name=value" per route.
QString routes(const QString& title)
{
    // Sample column list handed to landscapeColumns: plain figure columns, their Str twins and the
    // name column tendonvi. No expected row contains tendonvi or a Str column, so the list also
    // shows that these are left out. It has f80 as well, which turns up for S83 and S84 alone.
    const QStringList landscapeRow{QStringLiteral("tendonvi"), QStringLiteral("f05"), QStringLiteral("Strf05"),
                                   QStringLiteral("f55"), QStringLiteral("Strf55"), QStringLiteral("f66"),
                                   QStringLiteral("Strf66"), QStringLiteral("f80"), QStringLiteral("Strf80"),
                                   QStringLiteral("chiKDDV"), QStringLiteral("StrchiKDDV")};
    // The title is turned into its code once, and all routes but the page take that code. A title
    // that resolves to the wrong code therefore shows up as many wrong pieces in one row, not just
    // one.
    const KindCode kind = kindCodeOf(title);
    // Pieces are appended in a fixed order and compared as one string, so the order of these
    // statements is part of the expected text. A route added here needs its piece at the same
    // place in each row of kRoutes.
    QStringList r;
    // The one route still asked with the title itself rather than the code. It gives "ngang" for
    // B12, B13, B19, B21, S83 and S84, and "doc" for the other rows, the empty title included.
    r << QStringLiteral("page=") + KieuTrangBaoCao(title);
    // One column name is enough to tell the kinds apart: StrSoduyetdutoan is a note column for B14
    // and B26, and for no other row.
    r << QStringLiteral("note=") + yes(isNoteColumn(kind, QStringLiteral("StrSoduyetdutoan")));
    // The order of the returned columns counts, since they are joined before comparing. Most kinds
    // give f05,chiKDDV,f55,f66, which is not the order of the input, while S83 and S84 give
    // f05,f55,f66,f80,chiKDDV. B13 keeps f55,f66 and B21 just f66.
    r << QStringLiteral("landscapeCols=") + landscapeColumns(kind, landscapeRow).join(u',');
    // Independent of the fill column below: B14 has fills=0 and still reports soquyettoan there,
    // so a column name in fillCol does not mean that the kind is filled from accounts.
    r << QStringLiteral("fills=") + yes(fillsFromAccounts(kind));
    // Three kinds of unit are tried because the column can depend on the unit as well as the
    // report. B08 and B08c give Soduyetquyettoan, Soquyettoancqqh and soquyettoancqtn, in the
    // order of these calls; the other rows give soquyettoan three times. The letter case of the
    // names is compared too.
    r << QStringLiteral("fillCol=") + fillColumn(kind, QStringLiteral("Kevarra Hà Nội")) + u',' +
             fillColumn(kind, QStringLiteral("Cơ quan LĐLĐ quận Ba Đình")) + u',' +
             fillColumn(kind, QStringLiteral("Cơ sở HCSN"));
    // B20 is the exception, sorting by masomuc before stt and id. The text is compared exactly,
    // down to the space after each comma.
    r << QStringLiteral("order=") + lineOrder(kind);
    // True for B07 and B07b. B25 shares the quyettoan layout column with B07 yet has no
    // accumulated column, so one route cannot be derived from the other.
    r << QStringLiteral("accumulated=") + yes(hasAccumulatedColumn(kind));
    // Several kinds share a layout column: B07 and B25 use quyettoan, B14 and B26 use dutoan, B05
    // and B06 use khoanchi. It is empty for the two titles without a kind and for the six "ngang"
    // kinds, the same rows whose print piece is empty.
    r << QStringLiteral("layoutColumn=") + layoutColumn(kind);
    // True for B08, B08c, B15 and B15c, which are also the rows where the staff item below changes
    // with the unit.
    r << QStringLiteral("dropsItem13=") + yes(dropsItem13(kind));
    // The units come in a different order here than in fillCol: the district office first, then
    // Kevarra, then the HCSN unit. For B08 the pieces staff=19, staff=18 and staff=17 belong to
    // them in that order, so do not pair them with the fillCol values by position.
    for (const char* ownKind : {"Cơ quan LĐLĐ quận Ba Đình", "Kevarra Hà Nội", "Cơ sở HCSN"}) {
        // The item depends on both report and unit, the column on the report: B15 gives 19, 18 and
        // 17 with Sodutoan, while B07 gives 17 with Soquyettoan for all three units.
        const StaffCountItem s = staffCountItem(kind, QString::fromUtf8(ownKind));
        // A kind without a staff item yields two empty strings and so the piece "staff=,". The
        // comma stays, which keeps a missing item distinct from a missing piece.
        r << QStringLiteral("staff=") + s.item + u',' + s.column;
    }
    // The three longer periods end in CN, 6T1 and 6T2. The quarter is included to hold the empty
    // answer, which it gets in every row. Variants share the tag of their base report: B07b gets
    // (k/cB07-CN), and B08b and B08c get (k/cB08-CN).
    for (const char* period : {"Cả năm", "6 tháng đầu năm", "6 tháng cuối năm", "Quý I"})
        r << QStringLiteral("closingTag=") + closingTag(kind, QString::fromUtf8(period));
    // Both values of the flag are recorded, true before the slash and false after it. B08 is the
    // one row where they differ: B07-,B08-,B07b,B08b against B08- alone. The dash is part of a
    // code, which keeps B07- apart from B07b.
    r << QStringLiteral("inputs=") + inputKinds(kind, true).join(u',') + u'/' + inputKinds(kind, false).join(u',');
    // The work table comes first, then the stored one. S83 and S84 have a pair of their own; the
    // other rows share chitietTHSNCTtemp and TonghopchitietTHSNCT, even portrait kinds and titles
    // of no kind, so a table name here does not prove that the report is landscape.
    r << QStringLiteral("tables=") + landscapeWorkTable(kind) + u',' + landscapeStoredTable(kind);
    // Filled for the six "ngang" kinds and empty otherwise. B13 and B21 have the same list, which
    // is that of B12 and B19 without f05, chiKDDV, f50 and f52.
    r << QStringLiteral("textCols=") + landscapeFigureColumns(kind).join(u',');
    // A null layout is a valid answer and leaves the bare "print=", as for B12. An empty field
    // inside a layout keeps its comma: B05 has no old layout file and reads
    // B05-,brbckhoanchi,,strsoquyettoan.
    if (const budgetprint::ReportLayout* m = budgetprint::reportLayout(kind))
        r << QStringLiteral("print=") + m->matchedCode + u',' + m->layoutFile + u',' + m->oldLayoutFile + u',' +
                 m->figureColumn;
    else
        r << QStringLiteral("print=");
    // Null again means that the kind has no notice. The matched code is three characters here,
    // against four in the print layout, so variants share a notice: B15, B15b and B15c all report
    // B15 with brthongbaoduyetdutoan3. The third field is 1 for the B07 and B08 families and 0 for
    // the other notices.
    if (const budgetprint::ApprovalNotice* n = budgetprint::approvalNoticeOf(kind))
        r << QStringLiteral("notice=") + n->matchedCode + u',' + n->layoutFile + u',' + yes(n->followsPeriod) + u',' +
                 n->actionWord;
    else
        r << QStringLiteral("notice=");
    // The bar separates the 21 pieces and the comma the values within one, so an empty value still
    // holds its place and cannot be mistaken for its neighbour.
    return r.join(u'|');
}

// Plain char pointers to string literals, so the table needs no QString built at start-up. The
// text is UTF-8 and has to go through QString::fromUtf8 before it is compared.
struct Row {
    // Must equal the register's title character for character, because the completeness checks
    // look it up by exact match and not by its code.
    const char* title;
    // The whole expected result of routes() for this title, split over several literals that the
    // compiler joins. Each line but the last must therefore end with the bar.
    const char* routes;
};
// Taken from the routines as they read the title's text: no title, a title
// of no kind, then every kind of the register.
const Row kRoutes[] = {
    {"",
     "page=doc|note=0|landscapeCols=f05,chiKDDV,f55,f66|fills=0|"
     "fillCol=soquyettoan,soquyettoan,soquyettoan|order=stt, id|accumulated=0|layoutColumn=|"
     "dropsItem13=0|staff=,|staff=,|staff=,|"
     "closingTag=|closingTag=|closingTag=|closingTag=|"
     "inputs=/|tables=chitietTHSNCTtemp,TonghopchitietTHSNCT|textCols=|print=|"
     "notice="},
    {"X99-no kind",
     "page=doc|note=0|landscapeCols=f05,chiKDDV,f55,f66|fills=0|"
     "fillCol=soquyettoan,soquyettoan,soquyettoan|order=stt, id|accumulated=0|layoutColumn=|"
     "dropsItem13=0|staff=,|staff=,|staff=,|"
     "closingTag=|closingTag=|closingTag=|closingTag=|"
     "inputs=/|tables=chitietTHSNCTtemp,TonghopchitietTHSNCT|textCols=|print=|"
     "notice="},
    {"B05-Báo cáo kết quả thực hiện chế độ tự chủ",
     "page=doc|note=0|landscapeCols=f05,chiKDDV,f55,f66|fills=1|"
     "fillCol=soquyettoan,soquyettoan,soquyettoan|order=stt, id|accumulated=0|layoutColumn=khoanchi|"
     "dropsItem13=0|staff=,|staff=,|staff=,|"
     "closingTag=|closingTag=|closingTag=|closingTag=|"
     "inputs=/|tables=chitietTHSNCTtemp,TonghopchitietTHSNCT|textCols=|print=B05-,brbckhoanchi,,strsoquyettoan|"
     "notice="},
    {"B07-Báo cáo quyết toán thu, chi tài chính công đoàn",
     "page=doc|note=0|landscapeCols=f05,chiKDDV,f55,f66|fills=1|"
     "fillCol=soquyettoan,soquyettoan,soquyettoan|order=stt, id|accumulated=1|layoutColumn=quyettoan|"
     "dropsItem13=0|staff=17,Soquyettoan|staff=17,Soquyettoan|staff=17,Soquyettoan|"
     "closingTag=(k/cB07-CN)|closingTag=(k/cB07-6T1)|closingTag=(k/cB07-6T2)|closingTag=|"
     "inputs=B07-/B07-|tables=chitietTHSNCTtemp,TonghopchitietTHSNCT|textCols=|print=B07-,brbcquyettoan,brbcquyettoancu,strsoquyettoan|"
     "notice=B07,brthongbaoduyetqt2,1,quyết toán"},
    {"B08-Báo cáo tổng hợp quyết toán thu, chi tài chính công đoàn",
     "page=doc|note=0|landscapeCols=f05,chiKDDV,f55,f66|fills=1|"
     "fillCol=Soduyetquyettoan,Soquyettoancqqh,soquyettoancqtn|order=stt, id|accumulated=0|layoutColumn=THquyettoan|"
     "dropsItem13=1|staff=19,Soquyettoan|staff=18,Soquyettoan|staff=17,Soquyettoan|"
     "closingTag=(k/cB08-CN)|closingTag=(k/cB08-6T1)|closingTag=(k/cB08-6T2)|closingTag=|"
     "inputs=B07-,B08-,B07b,B08b/B08-|tables=chitietTHSNCTtemp,TonghopchitietTHSNCT|textCols=|print=B08-,brbctonghopquyettoan2b,brbctonghopquyettoan2bcu,strsoquyettoan|"
     "notice=B08,brthongbaoduyetqt3,1,quyết toán"},
    {"B09-Báo cáo quyết toán thu, chi đơn vị sự nghiệp",
     "page=doc|note=0|landscapeCols=f05,chiKDDV,f55,f66|fills=1|"
     "fillCol=soquyettoan,soquyettoan,soquyettoan|order=stt, id|accumulated=0|layoutColumn=BCketquaSNCT|"
     "dropsItem13=0|staff=,|staff=,|staff=,|"
     "closingTag=|closingTag=|closingTag=|closingTag=|"
     "inputs=/|tables=chitietTHSNCTtemp,TonghopchitietTHSNCT|textCols=|print=B09-,brbcketquasnct,,strsoquyettoan|"
     "notice=B09,brthongbaoduyetqtdvsn2,0,quyết toán"},
    {"B12-Tổng hợp báo cáo quyết toán thu, chi đơn vị sự nghiệp",
     "page=ngang|note=0|landscapeCols=f05,chiKDDV,f55,f66|fills=0|"
     "fillCol=soquyettoan,soquyettoan,soquyettoan|order=stt, id|accumulated=0|layoutColumn=|"
     "dropsItem13=0|staff=,|staff=,|staff=,|"
     "closingTag=|closingTag=|closingTag=|closingTag=|"
     "inputs=B12-,B09-/B12-,B09-|tables=chitietTHSNCTtemp,TonghopchitietTHSNCT|textCols=f05,chiKDDV,f50,f52,f55,f62,f65,f66,f67,f68,f69,f70,f71,f72,f73,f74,f75,f76|print=|"
     "notice="},
    {"B13-Tổng hợp báo cáo tài chính doanh nghiệp công đoàn",
     "page=ngang|note=0|landscapeCols=f55,f66|fills=0|"
     "fillCol=soquyettoan,soquyettoan,soquyettoan|order=stt, id|accumulated=0|layoutColumn=|"
     "dropsItem13=0|staff=,|staff=,|staff=,|"
     "closingTag=|closingTag=|closingTag=|closingTag=|"
     "inputs=B13-/B13-|tables=chitietTHSNCTtemp,TonghopchitietTHSNCT|textCols=f55,f62,f65,f66,f67,f68,f69,f70,f71,f72,f73,f74,f75,f76|print=|"
     "notice="},
    {"B14-Báo cáo dự toán thu, chi tài chính công đoàn",
     "page=doc|note=1|landscapeCols=f05,chiKDDV,f55,f66|fills=0|"
     "fillCol=soquyettoan,soquyettoan,soquyettoan|order=stt, id|accumulated=0|layoutColumn=dutoan|"
     "dropsItem13=0|staff=17,Sodutoan|staff=17,Sodutoan|staff=17,Sodutoan|"
     "closingTag=|closingTag=|closingTag=|closingTag=|"
     "inputs=/|tables=chitietTHSNCTtemp,TonghopchitietTHSNCT|textCols=|print=B14-,brbcdutoan,brbcdutoancu,strsodutoan|"
     "notice=B14,brthongbaoduyetdutoan2,0,dự toán"},
    {"B07b-Báo cáo quyết toán của CĐ cơ sở có cơ sở thành viên",
     "page=doc|note=0|landscapeCols=f05,chiKDDV,f55,f66|fills=1|"
     "fillCol=soquyettoan,soquyettoan,soquyettoan|order=stt, id|accumulated=1|layoutColumn=B07b|"
     "dropsItem13=0|staff=17,Soquyettoan|staff=17,Soquyettoan|staff=17,Soquyettoan|"
     "closingTag=(k/cB07-CN)|closingTag=(k/cB07-6T1)|closingTag=(k/cB07-6T2)|closingTag=|"
     "inputs=/|tables=chitietTHSNCTtemp,TonghopchitietTHSNCT|textCols=|print=B07b,brbcquyettoan,brbcquyettoancu,strsoquyettoan|"
     "notice=B07,brthongbaoduyetqt2,1,quyết toán"},
    {"B15-Báo cáo tổng hợp dự toán thu, chi tài chính công đoàn",
     "page=doc|note=0|landscapeCols=f05,chiKDDV,f55,f66|fills=0|"
     "fillCol=soquyettoan,soquyettoan,soquyettoan|order=stt, id|accumulated=0|layoutColumn=THdutoan|"
     "dropsItem13=1|staff=19,Sodutoan|staff=18,Sodutoan|staff=17,Sodutoan|"
     "closingTag=|closingTag=|closingTag=|closingTag=|"
     "inputs=B14-,B15-,B15b/B14-,B15-,B15b|tables=chitietTHSNCTtemp,TonghopchitietTHSNCT|textCols=|print=B15-,brbctonghopdutoan2a,brbctonghopdutoan2acu,strsodutoan|"
     "notice=B15,brthongbaoduyetdutoan3,0,dự toán"},
    {"B15b-Báo cáo dự toán thu, chi tài chính của đơn vị SN",
     "page=doc|note=0|landscapeCols=f05,chiKDDV,f55,f66|fills=0|"
     "fillCol=soquyettoan,soquyettoan,soquyettoan|order=stt, id|accumulated=0|layoutColumn=B15b|"
     "dropsItem13=0|staff=,|staff=,|staff=,|"
     "closingTag=|closingTag=|closingTag=|closingTag=|"
     "inputs=/|tables=chitietTHSNCTtemp,TonghopchitietTHSNCT|textCols=|print=B15b,brbcdutoansnct,,strsodutoan|"
     "notice=B15,brthongbaoduyetdutoan3,0,dự toán"},
    {"B08b-Báo cáo quyết toán thu, chi tài chính của đơn vị SN",
     "page=doc|note=0|landscapeCols=f05,chiKDDV,f55,f66|fills=1|"
     "fillCol=soquyettoan,soquyettoan,soquyettoan|order=stt, id|accumulated=0|layoutColumn=B08b|"
     "dropsItem13=0|staff=,|staff=,|staff=,|"
     "closingTag=(k/cB08-CN)|closingTag=(k/cB08-6T1)|closingTag=(k/cB08-6T2)|closingTag=|"
     "inputs=/|tables=chitietTHSNCTtemp,TonghopchitietTHSNCT|textCols=|print=B08b,brbcquyettoansnct,,strsoquyettoan|"
     "notice=B08,brthongbaoduyetqt3,1,quyết toán"},
    {"B17-Báo cáo dự toán thu, chi đơn vị sự nghiệp",
     "page=doc|note=0|landscapeCols=f05,chiKDDV,f55,f66|fills=0|"
     "fillCol=soquyettoan,soquyettoan,soquyettoan|order=stt, id|accumulated=0|layoutColumn=dutoanSNCT|"
     "dropsItem13=0|staff=,|staff=,|staff=,|"
     "closingTag=|closingTag=|closingTag=|closingTag=|"
     "inputs=/|tables=chitietTHSNCTtemp,TonghopchitietTHSNCT|textCols=|print=B17-,brbcdutoansnct2,,strsoquyettoan|"
     "notice=B17,brthongbaoduyetdutoandvsn2,0,dự toán"},
    {"B19-Tổng hợp báo cáo dự toán thu, chi đơn vị sự nghiệp",
     "page=ngang|note=0|landscapeCols=f05,chiKDDV,f55,f66|fills=0|"
     "fillCol=soquyettoan,soquyettoan,soquyettoan|order=stt, id|accumulated=0|layoutColumn=|"
     "dropsItem13=0|staff=,|staff=,|staff=,|"
     "closingTag=|closingTag=|closingTag=|closingTag=|"
     "inputs=B19-,B17-/B19-,B17-|tables=chitietTHSNCTtemp,TonghopchitietTHSNCT|textCols=f05,chiKDDV,f50,f52,f55,f62,f65,f66,f67,f68,f69,f70,f71,f72,f73,f74,f75,f76|print=|"
     "notice="},
    {"B20-Báo cáo tình hình tăng, giảm TSCĐ",
     "page=doc|note=0|landscapeCols=f05,chiKDDV,f55,f66|fills=1|"
     "fillCol=soquyettoan,soquyettoan,soquyettoan|order=masomuc, stt, id|accumulated=0|layoutColumn=TSCD|"
     "dropsItem13=0|staff=,|staff=,|staff=,|"
     "closingTag=|closingTag=|closingTag=|closingTag=|"
     "inputs=B20-/B20-|tables=chitietTHSNCTtemp,TonghopchitietTHSNCT|textCols=|print=B20-,brbctscd,,|"
     "notice="},
    {"B21-Tổng hợp báo cáo tình hình tăng, giảm TSCĐ",
     "page=ngang|note=0|landscapeCols=f66|fills=0|"
     "fillCol=soquyettoan,soquyettoan,soquyettoan|order=stt, id|accumulated=0|layoutColumn=|"
     "dropsItem13=0|staff=,|staff=,|staff=,|"
     "closingTag=|closingTag=|closingTag=|closingTag=|"
     "inputs=B20-/B20-|tables=chitietTHSNCTtemp,TonghopchitietTHSNCT|textCols=f55,f62,f65,f66,f67,f68,f69,f70,f71,f72,f73,f74,f75,f76|print=|"
     "notice="},
    {"S84-Sổ tổng hợp quyết toán thu, chi tài chính công đoàn",
     "page=ngang|note=0|landscapeCols=f05,f55,f66,f80,chiKDDV|fills=0|"
     "fillCol=soquyettoan,soquyettoan,soquyettoan|order=stt, id|accumulated=0|layoutColumn=|"
     "dropsItem13=0|staff=,|staff=,|staff=,|"
     "closingTag=|closingTag=|closingTag=|closingTag=|"
     "inputs=B07-,B08-,B07b,B08b,B08c/B07-,B08-,B07b,B08b,B08c|tables=TonghopchitietTHNSCDtemp,TonghopchitietTHNSCD|textCols=f01011,f01012,f01021,f01022,f01023,f05011,f05012,f05021,f05022,f05023,f11011,f11012,f11021,f11022,f11023,f2401,f2402,f2501,f2502,f3701,f3702,f22021,f22022,f22023,f18,f19,f20,f21,f26,f27,f28,f29,f30,f31,f32,f33,f34,f35,f36,f43,f44,f45,f46,f47,f48,f49,f22,f23,f2201,f01,f05,f11,f17,fIA,fIB,fIIA,fIIB,trichlapquy,chiKDDV,tongthuhdtx,tongchihdtx,sopptrongky|print=|"
     "notice="},
    {"S83-Sổ tổng hợp dự toán thu, chi tài chính công đoàn",
     "page=ngang|note=0|landscapeCols=f05,f55,f66,f80,chiKDDV|fills=0|"
     "fillCol=soquyettoan,soquyettoan,soquyettoan|order=stt, id|accumulated=0|layoutColumn=|"
     "dropsItem13=0|staff=,|staff=,|staff=,|"
     "closingTag=|closingTag=|closingTag=|closingTag=|"
     "inputs=B14-,B15-,B15b/B14-,B15-,B15b|tables=TonghopchitietTHNSCDtemp,TonghopchitietTHNSCD|textCols=f01011,f01012,f01021,f01022,f01023,f05011,f05012,f05021,f05022,f05023,f11011,f11012,f11021,f11022,f11023,f2401,f2402,f2501,f2502,f3701,f3702,f22021,f22022,f22023,f18,f19,f20,f21,f26,f27,f28,f29,f30,f31,f32,f33,f34,f35,f36,f43,f44,f45,f46,f47,f48,f49,f22,f23,f2201,f01,f05,f11,f17,fIA,fIB,fIIA,fIIB,trichlapquy,chiKDDV,tongthuhdtx,tongchihdtx,sopptrongky|print=|"
     "notice="},
    {"B25-Báo cáo t.hợp q.toán thu, chi CĐCS có thành viên (mẫu B07)",
     "page=doc|note=0|landscapeCols=f05,chiKDDV,f55,f66|fills=0|"
     "fillCol=soquyettoan,soquyettoan,soquyettoan|order=stt, id|accumulated=0|layoutColumn=quyettoan|"
     "dropsItem13=0|staff=,|staff=,|staff=,|"
     "closingTag=|closingTag=|closingTag=|closingTag=|"
     "inputs=B07-,B07b/B07-,B07b|tables=chitietTHSNCTtemp,TonghopchitietTHSNCT|textCols=|print=B25-,brbcquyettoan,brbcquyettoancu,strsoquyettoan|"
     "notice="},
    {"B15c-Báo cáo tổng hợp dự toán thu, chi tài chính của Kevarra",
     "page=doc|note=0|landscapeCols=f05,chiKDDV,f55,f66|fills=0|"
     "fillCol=soquyettoan,soquyettoan,soquyettoan|order=stt, id|accumulated=0|layoutColumn=THdutoan|"
     "dropsItem13=1|staff=19,Sodutoan|staff=18,Sodutoan|staff=17,Sodutoan|"
     "closingTag=|closingTag=|closingTag=|closingTag=|"
     "inputs=B14-,B15-,B15b,B15c/B14-,B15-,B15b,B15c|tables=chitietTHSNCTtemp,TonghopchitietTHSNCT|textCols=|print=B15c,brbctonghopdutoanb15c,,strsodutoan|"
     "notice=B15,brthongbaoduyetdutoan3,0,dự toán"},
    {"B08c-Báo cáo tổng hợp quyết toán thu, chi tài chính của Kevarra",
     "page=doc|note=0|landscapeCols=f05,chiKDDV,f55,f66|fills=1|"
     "fillCol=Soduyetquyettoan,Soquyettoancqqh,soquyettoancqtn|order=stt, id|accumulated=0|layoutColumn=THquyettoan|"
     "dropsItem13=1|staff=19,Soquyettoan|staff=18,Soquyettoan|staff=17,Soquyettoan|"
     "closingTag=(k/cB08-CN)|closingTag=(k/cB08-6T1)|closingTag=(k/cB08-6T2)|closingTag=|"
     "inputs=B07-,B08-,B07b,B08b,B08c/B07-,B08-,B07b,B08b,B08c|tables=chitietTHSNCTtemp,TonghopchitietTHSNCT|textCols=|print=B08c,brbctonghopquyettoanb08c,,strsoquyettoan|"
     "notice=B08,brthongbaoduyetqt3,1,quyết toán"},
    {"B26-Báo cáo t.hợp dự toán thu, chi CĐCS có thành viên (mẫu B14)",
     "page=doc|note=1|landscapeCols=f05,chiKDDV,f55,f66|fills=0|"
     "fillCol=soquyettoan,soquyettoan,soquyettoan|order=stt, id|accumulated=0|layoutColumn=dutoan|"
     "dropsItem13=0|staff=,|staff=,|staff=,|"
     "closingTag=|closingTag=|closingTag=|closingTag=|"
     "inputs=B14-/B14-|tables=chitietTHSNCTtemp,TonghopchitietTHSNCT|textCols=|print=B26-,brbcdutoan,brbcdutoancu,strsodutoan|"
     "notice="},
    {"B27-Báo cáo t.hợp q.toán thu, chi tài chính CĐCS có thành viên",
     "page=doc|note=0|landscapeCols=f05,chiKDDV,f55,f66|fills=0|"
     "fillCol=soquyettoan,soquyettoan,soquyettoan|order=stt, id|accumulated=0|layoutColumn=THquyettoancstv|"
     "dropsItem13=0|staff=,|staff=,|staff=,|"
     "closingTag=|closingTag=|closingTag=|closingTag=|"
     "inputs=B07-,B07b/B07-,B07b|tables=chitietTHSNCTtemp,TonghopchitietTHSNCT|textCols=|print=B27-,brbcquyettoanb27,,strsoquyettoan|"
     "notice="},
    {"B28-Báo cáo t.hợp dự toán thu, chi tài chính CĐCS có thành viên",
     "page=doc|note=0|landscapeCols=f05,chiKDDV,f55,f66|fills=0|"
     "fillCol=soquyettoan,soquyettoan,soquyettoan|order=stt, id|accumulated=0|layoutColumn=THDutoancstv|"
     "dropsItem13=0|staff=,|staff=,|staff=,|"
     "closingTag=|closingTag=|closingTag=|closingTag=|"
     "inputs=B14-/B14-|tables=chitietTHSNCTtemp,TonghopchitietTHSNCT|textCols=|print=B28-,brbcdutoanb28,,strsodutoan|"
     "notice="},
    {"B06-Quyết định thực hiện chế độ tự chủ",
     "page=doc|note=0|landscapeCols=f05,chiKDDV,f55,f66|fills=0|"
     "fillCol=soquyettoan,soquyettoan,soquyettoan|order=stt, id|accumulated=0|layoutColumn=khoanchi|"
     "dropsItem13=0|staff=,|staff=,|staff=,|"
     "closingTag=|closingTag=|closingTag=|closingTag=|"
     "inputs=/|tables=chitietTHSNCTtemp,TonghopchitietTHSNCT|textCols=|print=B06-,brbckhoanchi2,,strsoquyettoancqtn|"
     "notice="},
};

// Checks in two directions: each row of the table must give its recorded routes, and each title
// the program can offer must have a row. Without the second part a newly added kind would go
// untested with no sign of it.
TEST(KindRouting, EveryOfferedTitleRoutesAsItsTextDid)
{
    // Collects the titles while the rows are checked, so the loop over kRoutes has to finish
    // before the lookups below. Those lookups would otherwise fail for titles that do have a row.
    QStringList listed;
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports all the
    // rows that changed, each named by its title.
    for (const Row& row : kRoutes) {
        const QString title = QString::fromUtf8(row.title);
        listed << title;
        EXPECT_EQ(routes(title), QString::fromUtf8(row.routes)) << row.title;
    }
    // Every kind the register holds, so every title offered for a new
    // report in either book, is in the table.
    for (const ReportKind& k : reportKinds())
        EXPECT_TRUE(listed.contains(k.title)) << k.title.toStdString();
    // All four combinations of the two flags are asked, since each may offer a different list.
    // This also catches a title that is offered for a new report but is not in the register.
    for (bool summary : {false, true})
        for (bool grassroots : {false, true})
            for (const QString& t : kindsForNewReport(summary, grassroots))
                EXPECT_TRUE(listed.contains(t)) << t.toStdString();
}

// The print's period phrase read "dự toán" in the title: the estimates by
// their code are those titles, every one of them.
TEST(KindRouting, TheEstimateKindsAreTheTitlesThatSayEstimate)
{
    // The comparison works both ways: a kind marked as an estimate without the words fails, and so
    // does a title with the words whose kind is not marked. Title and phrase are both folded so
    // that they are compared in the same form. B17 and S83 have to be estimates, B08 and S84 must
    // not be.
    for (const ReportKind& k : reportKinds())
        EXPECT_EQ(isEstimateKind(kindCodeOf(k.title)),
                  vntext::fold(k.title).contains(vntext::fold(QStringLiteral("dự toán"))))
            << k.title.toStdString();
    // The loop above sees register kinds alone, so the code for no kind is held to false
    // separately.
    EXPECT_FALSE(isEstimateKind(KindCode::None));
}

} // namespace
