// The budget report window's detail grids: the thirteen grids and their
// columns, the kind list of the header, and the grid each kind is shown in.
#include "budget/frmNSCD.h"
#include "budget/gridcolumns.h"

#include "platform/forms/datagrid.h"
#include "platform/text/vntext.h"
#include "core/globals.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>

namespace {

// Background colours by book, applied in ChonLuoiChiTiet each time a grid is chosen, since some
// grids may serve either book.
const QColor kEnteredGridColor(255, 192, 255);
const QColor kSummaryGridColor(255, 255, 128);

// Columns of a detail grid: position, caption, bound field, shown.
struct GridCol {
    // Sort key only: buildGrids orders the columns by it, so the entries of a layout may stand in
    // any sequence, but two entries must not share a position.
    int pos;
    const char* caption;
    // The prefix "str", in either case, marks a figure column for buildGrids, which aligns it
    // right.
    const char* field;
    // A hidden column is still added to the grid, so the columns after it keep their index and
    // ChonLuoiChiTiet can show it later for a kind that needs it.
    bool shown = true;
};
// One entry describes one grid; buildGrids turns it into a widget and does not keep the entry.
struct DetailGridLayout {
    // Becomes the widget's object name and must be spelled exactly as in the name table of
    // buildGrids, or the window's member pointer is not set.
    const char* name;
    // Counted after sorting by position. With 3, the columns at index 0, 1 and 2 form the fixed
    // part.
    int fixed;          // columns of the left part
    // Also picks the data source: 2 reads DatachitietTHSNCT, while 0 and 1 read DataChitieuNSCD.
    // Only 0 locks its fixed part and stretches the chitieu column.
    int kind;           // 0 portrait, 1 asset portrait, 2 landscape
    QList<GridCol> cols;
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. It is const and shared: a caller that needs another order sorts a copy.
const QList<DetailGridLayout>& detailGridLayouts()
{
    // Runs of blanks inside the captions are deliberate, as captionWithBreak turns each run into a
    // line break. Tidying them to single blanks would put the header on one line.
    static const QList<DetailGridLayout> grids = {
        {"DBGriddutoan", 3, 0,
         {{budget::estimatecols::Heading, "Chỉ tiêu", "chitieu"},
          {budget::estimatecols::Item, "Mục", "Masomuc"},
          {budget::estimatecols::SubItem, "T.mục", "masotieumuc"},
          {budget::estimatecols::LastYear, "Số ước thực hiện    năm trước", "StrSouocTHnamtruoc"},
          {budget::estimatecols::Estimate, "Dự toán năm nay", "StrSodutoan"},
          {budget::estimatecols::Note, "Ghi chú", "StrSoduyetdutoan"}}},
        {"DBGridkhoanchi", 3, 0,
         {{0, "Chỉ tiêu NSCĐ", "chitieu"}, {1, "Mục", "Masomuc"}, {2, "T.mục", "masotieumuc"},
          {3, "Dự toán năm", "StrSodutoan"}, {4, "Quyết định khoán chi", "StrSoquyettoancqtn"},
          {5, "Quyết toán chi", "StrSoquyettoan"}, {6, "Chênh lệch", "StrSoluyke"}}},
        {"DBGridquyettoan", 3, 0,
         {{budget::settlementcols::Heading, "Chỉ tiêu", "chitieu"},
          {budget::settlementcols::Item, "Mục", "Masomuc"},
          {budget::settlementcols::SubItem, "T.mục", "masotieumuc"},
          {budget::settlementcols::Estimate, "Số dự toán", "StrSodutoan"},
          {budget::settlementcols::Settled, "Số quyết toán", "StrSoquyettoan"},
          {budget::settlementcols::Cumulative, "Số luỹ kế", "StrSoluyke"},
          {budget::settlementcols::Note, "Ghi chú", "StrSoduyetquyettoan", false},
          {budget::settlementcols::DirectSettled, "soquyettoancoso", "strsoquyettoancqtn", false}}},
        {"DBGridquyettoanDVSN", 3, 0,
         {{budget::servicecols::Heading, "Chỉ tiêu", "chitieu"},
          {budget::servicecols::Item, "Mục", "Masomuc", false},
          {budget::servicecols::SubItem, "T.mục", "masotieumuc", false},
          {budget::servicecols::Total, "Tổng cộng", "StrSoquyettoan"},
          {budget::servicecols::Service, "Hoạt động sự nghiệp", "StrSoquyettoancoso"},
          {budget::servicecols::Orders, "Đơn đặt hàng", "StrSoquyettoancqqh"},
          {budget::servicecols::Business, "Kinh doanh dịch vụ", "StrSoquyettoancqtn"}}},
        {"DBGridcstvdutoan", 3, 0,
         {{0, "Chỉ tiêu NSCĐ", "chitieu"}, {1, "Mục", "Masomuc"}, {2, "T.mục", "masotieumuc"},
          {3, "T.hiện năm trước", "StrSouocTHnamtruoc", false},
          {4, "Tổng hợp dự toán               năm nay", "StrSodutoan"},
          {5, "Số dự toán           Cơ sở thành viên", "StrSodutoancoso"},
          {6, "Số dự toán          Công đoàn cơ sở", "StrSodutoancqqh"},
          {7, "Số dự toán LĐLĐ tỉnh, TP, ngành TW", "StrSodutoancqtn", false},
          {8, "Số dự toán Kevarra", "StrSoduyetdutoan", false}}},
        {"DBGridcstvqtoan", 3, 0,
         {{0, "Chỉ tiêu NSCĐ", "chitieu"}, {1, "Mục", "Masomuc"}, {2, "T.mục", "masotieumuc"},
          {3, "Dự toán năm nay", "Strsodutoan", false},
          {4, "Tổng hợp quyết toán    trong kỳ", "StrSoquyettoan"},
          {5, "Số quyết toán         cơ sở thành viên", "StrSoquyettoancoso"},
          {6, "Số quyết toán       CĐ cơ sở", "StrSoquyettoancqqh"},
          {7, "Số quyết toán LĐLĐ   tỉnh, TP, ngành TW", "StrSoquyettoancqtn", false},
          {8, "Số quyết toán             Kevarra", "StrSoduyetquyettoan", false}}},
        {"DBGridtonghopdutoan", 3, 0,
         {{budget::consolidatedcols::Heading, "Chỉ tiêu NSCĐ", "chitieu"},
          {budget::consolidatedcols::Item, "Mục", "Masomuc"},
          {budget::consolidatedcols::SubItem, "T.mục", "masotieumuc"},
          {budget::consolidatedcols::Before, "T.hiện năm trước", "StrSouocTHnamtruoc"},
          {budget::consolidatedcols::Total, "Tổng hợp dự toán năm nay", "StrSodutoan"},
          {budget::consolidatedcols::Grassroots, "Số dự toán CĐ cơ sở", "StrSodutoancoso"},
          {budget::consolidatedcols::AboveGrassroots, "Số dự toán CĐ        cấp trên TT cơ sở", "StrSodutoancqqh"},
          {budget::consolidatedcols::ServiceUnits, "Số dự toán          Đơn vị sự nghiệp", "Strsoduyetdutoan"},
          {budget::consolidatedcols::Province, "Số dự toán LĐLĐ tỉnh, TP, ngành TW", "StrSodutoancqtn"},
          {budget::consolidatedcols::Kevarra, "Số dự toán Kevarra", "StrSoduyetquyettoan"}}},
        {"DBGridtonghopquyettoan", 3, 0,
         {{budget::consolidatedcols::Heading, "Chỉ tiêu NSCĐ", "chitieu"},
          {budget::consolidatedcols::Item, "Mục", "Masomuc"},
          {budget::consolidatedcols::SubItem, "T.mục", "masotieumuc"},
          {budget::consolidatedcols::Before, "Dự toán năm nay", "Strsodutoan", false},
          {budget::consolidatedcols::Total, "Tổng hợp quyết toán    trong kỳ", "StrSoquyettoan"},
          {budget::consolidatedcols::Grassroots, "Số quyết toán         công đoàn cơ sở", "StrSoquyettoancoso"},
          {budget::consolidatedcols::AboveGrassroots, "Số quyết toán CĐ cấp  trên trực tiếp cơ sở", "StrSoquyettoancqqh"},
          {budget::consolidatedcols::ServiceUnits, "Số quyết toán              Đơn vị sự nghiệp", "StrSoduyetdutoan"},
          {budget::consolidatedcols::Province, "Số quyết toán LĐLĐ   tỉnh, TP, ngành TW", "StrSoquyettoancqtn"},
          {budget::consolidatedcols::Kevarra, "Số quyết toán             Kevarra", "StrSoduyetquyettoan"}}},
        {"DBGridTSCDdoc", 4, 1,
         {{0, "TT", "STT"}, {1, "Chỉ tiêu", "chitieu"}, {2, "Mã số", "masomuc"}, {3, "ĐV tính", "masotieumuc"},
          {4, "SL đầu năm", "strsodutoan"}, {5, "GT đầu năm", "strsoquyettoan"},
          {6, "SL tăng trong năm", "strsodutoancoso"}, {7, "GT tăng trong năm", "strsoquyettoancoso"},
          {8, "SL giảm trong năm", "StrSodutoancqqh"}, {9, "GT giảm trong năm", "StrSoquyettoancqqh"},
          {10, "SL cuối năm", "StrSodutoancqtn"}, {11, "GT cuối năm", "StrSoquyettoancqtn"}}},
        {"DBGridchitietSNCT", 2, 2,
         {{0, "TT", "STT"}, {1, "Tên đơn vị", "tendonvibc"}, {2, "Số lao động", "Strf05"},
          {3, "C.lệch thu chi đầu kỳ", "strchiKDDV"}, {4, "Thu trong kỳ", "strf50"}, {5, "Cộng phần thu", "strf52"},
          {6, "Chi trong kỳ", "strf55"}, {7, "C.lệch thu chi trong kỳ", "strf62"}, {8, "Thuế phải nộp", "strf65"},
          {9, "Phải nộp cấp trên", "strf66"}, {10, "Trích lập các quỹ", "strf67"},
          {11, "Bổ sung KP hoạt động", "strf68"}, {12, "C.lệch thu chi cuối kỳ", "strf69"},
          {13, "Thu nhập BQ người /tháng", "strf70"}}},
        {"DBGridchitietDN", 2, 2,
         {{0, "TT", "STT"}, {1, "Tên đơn vị", "tendonvibc"}, {2, "Tài sản ngắn hạn", "Strf66"},
          {3, "Tài sản dài hạn", "strf67"}, {4, "Nợ phải trả", "strf68"}, {5, "Vốn chủ sở hữu", "strf69"},
          {6, "Tổng doanh thu", "strf70"}, {7, "Tổng chi phí", "Strf55"}, {8, "Quỹ tiền lương", "Strf62"},
          {9, "Khấu hao TSCĐ", "Strf65"}, {10, "Tổng lợi nhuận trước thuế", "strf71"},
          {11, "Thuế và các khoản     phải nộp NSNN", "Strf73"}, {12, "Nộp cấp trên", "Strf74"},
          {13, "Tổng số lao động", "Strf75"}, {14, "Thu nhập BQLĐ/tháng", "Strf76"}, {15, "Ghi chú", "ghichu"}}},
        {"DBGridchitietTSCD", 4, 2,
         {{budget::unitassetcols::Number, "TT", "STT"},
          {budget::unitassetcols::UnitName, "Tên đơn vị", "tendonvibc"},
          {budget::unitassetcols::AssetKind, "Mã loại TS", "strtongthuhdtx"},
          {budget::unitassetcols::Measure, "Đơn vị tính", "strtongchihdtx"},
          {budget::unitassetcols::QuantityStart, "Số lượng đầu năm", "strf67"},
          {budget::unitassetcols::ValueStart, "Giá trị đầu năm", "strf68"},
          {budget::unitassetcols::QuantityUp, "Số lượng tăng trong năm", "strf69"},
          {budget::unitassetcols::ValueUp, "Giá trị tăng trong năm", "strf70"},
          {budget::unitassetcols::QuantityDown, "Số lượng giảm trong năm", "strf71"},
          {budget::unitassetcols::ValueDown, "Giá trị giảm trong năm", "strf72"},
          {budget::unitassetcols::QuantityEnd, "Số lượng cuối năm", "Strf73"},
          {budget::unitassetcols::ValueEnd, "Giá trị cuối năm", "Strf74"}}},
        {"DBGridsotonghopQTNSCD", 3, 2,
         {{0, "TT", "STT"}, {1, "Mã ĐV", "tendonvi"}, {2, "Tên đơn vị", "tendonvibc"},
          {3, "Số CĐCS HCSN", "strf01011"}, {4, "Số CĐCS SXKD", "strf01021"}, {5, "Số nghiệp đoàn", "strf01012"},
          {6, "Tổng số CĐCS", "strf01"}, {7, "Số ĐV chưa TL CĐCS", "Strf01022"}, {8, "Số LĐ HCSN", "strf05011"},
          {9, "Số LĐ SXKD", "strf05021"}, {10, "LĐ ĐV chưa thành lập  CĐ", "strf01023"},
          {11, "Tổng số    lao động", "strf05"}, {12, "Số ĐV HCSN", "strf11011"}, {13, "Số ĐV SXKD", "strf11021"},
          {14, "Số ĐV   nghiệp đoàn", "strf05012"}, {15, "Tổng số    đoàn viên", "strf11"},
          {16, "CB biên   chế tỉnh, TP", "strf18"}, {17, "LĐ khác   tỉnh, TP", "strf05022"},
          {18, "CB biên   chế TCS", "strf19"}, {19, "LĐ khác    TCS", "strf05023"}, {20, "CB CĐCS, NĐ", "strf20"},
          {21, "CB ĐV SN", "strf21"}, {22, "Tổng số    CB CĐ", "strf17"}, {23, "Đoàn phhí HCSN", "strf11012"},
          {24, "Đoàn phí SXKD", "strf11022"}, {25, "Cộng thu đoàn phí", "strf23"},
          {26, "Kinh phí CĐ HCSN", "strf2201"}, {27, "Kinh phí CĐ SXKD", "strf22021"},
          {28, "KP ĐV chưa     thành lập CĐCS", "strf11023"}, {29, "Cộng thu KP CĐ", "strf22"},
          {30, "NSNN cấp hỗ trợ", "strf45"}, {31, "C.môn cấp hỗ trợ", "strf2401"},
          {32, "Thu khác tại đơn vị", "strf2402"}, {33, "Thu từ h.động kinh tế", "strtrichlapquy"},
          {34, "Cộng thu TCCĐ", "strfIA"}, {35, "KP cấp trên cấp -      Đơn vị TT BC", "strf2501"},
          {36, "KP cấp trên cấp -     ĐV không TT BC", "strf2502"}, {37, "KP cấp dưới nộp lên", "strf44"},
          {38, "Tài chính CĐ       tích luỹ đầu kỳ", "strf26"}, {39, "Nhận bàn giao        tài chính", "strf46"},
          {40, "Tổng cộng phần thu", "strfIB"}, {41, "Lương, phụ cấp cán bộ trong biên chế", "strf22022"},
          {42, "Lương, phụ cấp... của lao động khác", "strf22023"}, {43, "Phụ cấp CB CĐ", "strf28"},
          {44, "Cộng lương, phụ cấp", "strf27"}, {45, "Chi quản lý hành chính", "strf29"},
          {46, "trong đó: khoán chi", "strchiKDDV"}, {47, "Chi hoạt động      phong trào", "strf31"},
          {48, "Chi đào tạo cán bộ", "strf35"}, {49, "Chi khen thưởng", "strf36"}, {50, "Chi trợ cấp", "strtongthuhdtx"},
          {51, "Chi hỗ trợ du lịch", "strtongchihdtx"}, {52, "Đầu tư XDCB, mua   sắm sửa chữa TSCĐ", "strf34"},
          {53, "XDCB", "strf30"}, {54, "Mua sắm, sửa     chữa lớn TSCĐ", "strf32"},
          {55, "Chi cho ĐV chưa      thành lập CĐCS", "strf33"}, {56, "Cộng chi TCCĐ", "strfIIA"},
          {57, "KP đã nộp cấp trên - ĐV TT BC", "strf3701"}, {58, "KP đã nộp cấp trên -    ĐV không TT BC", "strf3702"},
          {59, "KP cấp cho cấp dưới", "Strf43"}, {60, "Bàn giao tài chính", "Strf47"},
          {61, "Cấp trả KP cho ĐV    khi thành lập CĐCS", "strsopptrongky"}, {62, "Tổng cộng phần chi", "StrfIIB"},
          {63, "TCCĐ tích luỹ cuối kỳ", "Strf48"}, {64, "Kinh phí phải nộp     cấp qlý TT", "strf49"}}},
    };
    return grids;
}

// The whole name is compared in lower case, so "Masomuc" and "masomuc" both get 48, and "tendonvi"
// (70) is not mistaken for "tendonvibc" (220). A field not named here, such as "StrSodutoan", gets
// 118.
int fieldWidth(const QString& field)
{
    const QString f = field.toLower();
    if (f == QLatin1String("chitieu"))
        return 320;
    if (f == QLatin1String("tendonvibc"))
        return 220;
    if (f == QLatin1String("stt") || f == QLatin1String("masomuc") || f == QLatin1String("masotieumuc"))
        return 48;
    if (f == QLatin1String("tendonvi"))
        return 70;
    return 118;
}

// The widest figure a report line holds: thirteen digits and a sign, each
// digit the font's widest.
QString widestFigure(const QFontMetrics& fm)
{
    // In many fonts the digits differ in width. The search starts from 0 and moves on only for a
    // strictly wider digit, so equal widths keep the earlier one.
    QChar widest = u'0';
    for (char16_t d = u'1'; d <= u'9'; ++d)
        if (fm.horizontalAdvance(QChar(d)) > fm.horizontalAdvance(widest))
            widest = QChar(d);
    // The 9s are placeholders for the digit found. If 4 were the widest, the sample would be
    // "-4.444.444.444.444": thirteen digits, four group dots and the sign.
    return QStringLiteral("-9.999.999.999.999").replace(u'9', widest);
}

// A caption's blanks of two or more place its line break.
QString captionWithBreak(const char* caption)
{
    // Single blanks do not match and stay in the line. "Số dự toán           Cơ sở thành viên"
    // becomes "Số dự toán" over "Cơ sở thành viên", however many blanks the run has. The
    // expression is static, so it is compiled once and not for every caption.
    static const QRegularExpression runs(QStringLiteral(" {2,}"));
    // The captions hold Vietnamese letters and need decoding as UTF-8; the plain ASCII object and
    // field names can do with QLatin1String.
    return QString::fromUtf8(caption).replace(runs, QStringLiteral("\n"));
}

} // namespace

// Builds all the detail grids at once, hidden, in one layout; ChonLuoiChiTiet later shows the one
// for the chosen kind. It is meant to run once, since each call appends to mGrids and makes new
// widgets. It must run before connectHeader, which uses DBGridtinhnganh and Txtto.
void frmNSCD::buildGrids(QWidget* area)
{
    auto* v = new QVBoxLayout(area);
    v->setContentsMargins(0, 0, 0, 0);
    for (const DetailGridLayout& m : detailGridLayouts()) {
        auto* g = new forms::DataGrid(area);
        g->setObjectName(QLatin1String(m.name));
        const bool landscape = m.kind == 2;
        // The grid keeps the address of the window's data view, so switching grids needs no
        // rebinding.
        g->setDataSource(landscape ? &DatachitietTHSNCT : &DataChitieuNSCD);
        // Columns by position.
        QList<GridCol> byPos = m.cols;
        // The copy is sorted because the shared table is const. std::sort promises no order
        // between equal positions.
        std::sort(byPos.begin(), byPos.end(), [](const GridCol& a, const GridCol& b) { return a.pos < b.pos; });
        for (const GridCol& c : byPos) {
            const QString field = QLatin1String(c.field);
            // The index comes from the grid and not from c.pos; the two agree only while the
            // positions run from 0 without a gap. The locking below and the column numbers in
            // ChonLuoiChiTiet go by the index.
            const int col = g->addColumn(field, captionWithBreak(c.caption), fieldWidth(field));
            g->setColumnVisible(col, c.shown);
            // Case is ignored because the table mixes "Strf05" and "strf50". The row number field
            // "STT" does not match, its third letter being T, and keeps the default alignment.
            if (field.startsWith(QLatin1String("str"), Qt::CaseInsensitive)) {
                g->setColumnAlignment(col, Qt::AlignRight);
                // A report line's figure is shown whole, up to thirteen digits.
                if (!landscape)
                    g->setColumnShows(col, widestFigure(g->fontMetrics()));
            }
            // The portrait grids' fixed part is read-only.
            if (m.kind == 0 && col < m.fixed)
                g->setColumnLocked(col, true);
        }
        // Set once the columns exist, since it refers to the first columns in their sorted order.
        g->setFixedColumns(m.fixed);
        // The item names take the room the figures leave.
        if (m.kind == 0)
            g->setStretchColumn(g->columnOf(QStringLiteral("chitieu")));
        // In the landscape grids the fixed part can take the focus, unlike in the portrait ones,
        // whose fixed part is there to be read.
        g->setFixedPartFocusable(m.kind == 2);
        g->setTabStaysInPart(vntext::equalNoCase(g->objectName(), QStringLiteral("DBGridchitietDN")));
        // Every grid starts without rights. ChonLuoiChiTiet grants update, and delete for
        // landscape kinds, when a new report is being entered; the right to add rows is given to
        // some grids after this loop.
        g->setAllowUpdate(false);
        g->setAllowDelete(false);
        g->setAllowAddNew(false);
        // Room for two caption lines and a margin: a font height of 16 gives 2 * 16 + 8 = 40. It
        // is a minimum, so the header may still grow taller.
        g->horizontalHeader()->setMinimumHeight(2 * g->fontMetrics().height() + 8);
        g->hide();
        // A hidden widget takes no room in a box layout, so the one visible grid fills the area,
        // and swapping grids needs no resizing.
        v->addWidget(g, 1);
        // Every grid is listed here, including one that the name table below does not know.
        mGrids << g;
        // Points to the window member that is to receive this grid. It stays null when no name
        // matches, and then no member is written.
        forms::DataGrid** slot = nullptr;
        const QString n = g->objectName();
        // Ties the object names to the window's members. The comparison below is case-sensitive,
        // unlike the name lookups elsewhere in the window, so a new grid needs the same spelling
        // here and in its layout.
        const std::pair<const char*, forms::DataGrid**> named[] = {
            {"DBGridkhoanchi", &DBGridkhoanchi},
            {"DBGridquyettoan", &DBGridquyettoan},
            {"DBGridquyettoanDVSN", &DBGridquyettoanDVSN},
            {"DBGridsotonghopQTNSCD", &DBGridsotonghopQTNSCD},
            {"DBGriddutoan", &DBGriddutoan},
            {"DBGridtonghopdutoan", &DBGridtonghopdutoan},
            {"DBGridtonghopquyettoan", &DBGridtonghopquyettoan},
            {"DBGridcstvdutoan", &DBGridcstvdutoan},
            {"DBGridcstvqtoan", &DBGridcstvqtoan},
            {"DBGridchitietSNCT", &DBGridchitietSNCT},
            {"DBGridchitietDN", &DBGridchitietDN},
            {"DBGridchitietTSCD", &DBGridchitietTSCD},
            {"DBGridTSCDdoc", &DBGridTSCDdoc},
        };
        for (auto [name, s] : named)
            if (n == QLatin1String(name))
                slot = s;
        // The members are filled one per pass, so they can be used together only after the loop,
        // as the list below does.
        if (slot)
            *slot = g;
    }
    // The sort options' grid allows adding rows, as do the asset and unit-row grids.
    for (forms::DataGrid* g : {DBGridsotonghopQTNSCD, DBGridTSCDdoc, DBGridchitietTSCD, DBGridchitietDN, DBGridchitietSNCT})
        g->setAllowAddNew(true);

    // This pick grid is a child of the area but not part of its layout. It therefore floats over
    // the detail grids and keeps the place set below, whatever the layout does.
    DBGridtinhnganh = new forms::DataGrid(area);
    DBGridtinhnganh->setObjectName(QStringLiteral("DBGridtinhnganh"));
    DBGridtinhnganh->setDataSource(&Datatinhnganh);
    // These columns are provisional: connectHeader clears them and sets its own pair.
    DBGridtinhnganh->addColumn(QStringLiteral("tendonvicap2"), QStringLiteral("Tỉnh, ngành"), 260);
    DBGridtinhnganh->addColumn(QStringLiteral("madonvicap2"), QStringLiteral("Mã"), 60);
    DBGridtinhnganh->setAllowUpdate(false);
    DBGridtinhnganh->hide();
    // The two columns take 260 + 60 = 320 of the width of 331, which leaves 11 for the frame and
    // the like.
    DBGridtinhnganh->setGeometry(258, 40, 331, 208);
    // The editor is outside the layout too and gets no place here; openLongTextEditor lays it over
    // the current grid each time it opens.
    Txtto = new QPlainTextEdit(area);
    Txtto->setObjectName(QStringLiteral("Txtto"));
    Txtto->hide();
}

// --- kinds and grids ---

void frmNSCD::NapDanhMucLoaiBaoCao()
{
    // Leaving before the list is cleared keeps the kind of the report being edited in the box.
    if (windowMode() == WindowMode::Edit)
        return;
    // From here on the list is rebuilt, so a mode other than New or View leaves it empty.
    Combotenloaibaocao->clear();
    const bool summary = !mDraft.enteredBook();
    if (windowMode() == WindowMode::New) {
        // A new report may be of any kind the unit can make, so the list comes from the fixed
        // kinds and not from the reports already stored.
        Combotenloaibaocao->addItems(budget::kindsForNewReport(summary, mRun->unit.grassroots));
        return;
    }
    if (windowMode() != WindowMode::View)
        return;
    // When viewing, only the kinds that occur in the current book are offered. The condition on
    // loaibaocao drops NULL as well as empty kinds, because a comparison with NULL is not true in
    // SQL.
    QStringList titles;
    if (mRun->finance.isOpen()) {
        const db::Recordset rs = mRun->finance.session()->query(
            QStringLiteral("SELECT DISTINCT loaibaocao FROM ") +
            mRun->finance.qualify(summary ? budget::kSummaryBook : budget::kEnteredBook) +
            QStringLiteral(" WHERE loaibaocao <> '' ORDER BY loaibaocao"));
        for (int i = 0; i < rs.recordCount(); ++i)
            titles << rs.valueAt(i, 0).toString();
    }
    // Covers both a database that is not open and a book without reports: the box then offers the
    // kinds for a new report instead of nothing.
    if (titles.isEmpty())
        titles = budget::kindsForNewReport(summary, mRun->unit.grassroots);
    Combotenloaibaocao->addItems(titles);
}

// Shows or hides one detail grid and leaves the others alone, so a caller that swaps grids has to
// hide the old one itself. The name is matched without regard to case, but the lookup uses the
// spelling of the list. A name not in the list changes no grid.
void frmNSCD::HienLuoiTheoTen(const QString& gridName, bool show)
{
    for (const QString& n : budget::detailGridNames())
        if (vntext::equalNoCase(n, gridName)) {
            if (forms::DataGrid* g = gridByName(n))
                g->setVisible(show);
            // The name is settled at the first match, even if no widget was found for it.
            break;
        }
    update();
}

// Switches the detail area to the grid of the given report title. gridName goes in as the name of
// the grid shown so far and comes out as the new one; it changes only when another grid takes
// over, so the caller must keep it between calls.
void frmNSCD::ChonLuoiChiTiet(const QString& title, QString& gridName)
{
    const budget::ReportKind* k = budget::kindOfTitle(title);
    if (!k) {
        // An unknown title hides the grid but keeps its name and mLuoiHienHanh. If a known title
        // then leads to the same grid, the show() further down brings it back.
        HienLuoiTheoTen(gridName, false);
        return;
    }
    forms::DataGrid* g = gridByName(k->grid);
    // A kind whose grid was not built leaves the old grid on screen and its name unchanged.
    if (!g)
        return;
    // Done before the test for the same grid, so that a change between two kinds that share a grid
    // still gets the right columns.
    for (auto [col, shown] : budget::kindColumnVisibility(budget::kindCodeOf(title)))
        g->setColumnVisible(col, shown);
    // openLongTextEditor takes the editor's place and size from this grid, so it has to follow
    // each switch.
    if (g != mLuoiHienHanh)
        mLuoiHienHanh = g;
    g->show();
    // palette() gives a copy, which has an effect only once it is set back. The colour is set on
    // every call because the book can change while the grid stays the same.
    QPalette p = g->palette();
    p.setColor(QPalette::Base, mDraft.enteredBook() ? kEnteredGridColor : kSummaryGridColor);
    g->setPalette(p);
    Frame2->update();
    g->update();
    // The same grid as before needs no swap, and its rights to update and delete stay as they are.
    if (vntext::equalNoCase(gridName, g->objectName()))
        return;
    // The old grid must be hidden before gridName is overwritten; the other way round, the call
    // would hide the grid just shown.
    HienLuoiTheoTen(gridName, false);
    gridName = g->objectName();
    // Sizes follow the layout: the grid takes the old one's place by itself.
    if (windowMode() == WindowMode::New) {
        // Rows can be deleted only in landscape kinds. In the others the delete right is not
        // touched and stays off as buildGrids set it, unless something else has changed it.
        if (mDraft.landscape())
            g->setAllowDelete(true);
        // Opens the grid for typing; in the portrait grids the fixed columns stay locked all the
        // same. Edit mode passes both branches, so its rights are not changed here.
        g->setAllowUpdate(true);
    } else if (windowMode() != WindowMode::Edit) {
        // A grid brought back in view mode keeps none of the rights it had
        // while a report was entered in it.
        g->setAllowUpdate(false);
        // Only update and delete are withdrawn. The right to add rows, given to some grids in
        // buildGrids, is not touched here.
        g->setAllowDelete(false);
    }
}

// Has an effect only in the summary book and for a kind that isUnitBook accepts. It then runs the
// handler for a move in the report list, so the current report is handled again without the list
// moving.
void frmNSCD::Optionmadonvi_Click()
{
    if (mDraft.enteredBook())
        return;
    if (budget::isUnitBook(mDraft.kind))
        Data1_Reposition();
}

// Both options share one path, because the handler does not itself look at which of them was
// clicked.
void frmNSCD::Optiontendonvi_Click()
{
    Optionmadonvi_Click();
}
