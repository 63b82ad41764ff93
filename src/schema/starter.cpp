// The starter set of the reference template: the accounts, union budget items,
// counterparty kinds and funding sources that the built-in transaction kinds
// (nghiepvu of the finance template), the books, the line checks and the
// budget reports name, so that a fresh install can record its first voucher.
// They are ordinary rows (cothesua empty): the unit edits or deletes them in
// the catalogue windows like rows of its own.
//
// `given` marks a name the program's own texts fix (a pattern the checks test,
// a default the writers store); every other name is the usual Vietnamese name
// of the trade-union chart and is for the reviewer to check (given = false).
#include "schema/tables.h"
#include "platform/text/sortcode.h"

#include <QtCore/QHash>
#include <iterator>

namespace schemadef {

namespace {

struct StarterAccount {
    const char* code;
    const char* name;
    bool given;
    // Detail dimensions of the postings: unit, counterparty, bank account,
    // currency, funding source.
    bool unit, party, bank, currency, fund;
};

// Three-character groups share their carry digits and trial-balance level:
// the code's own length for a group with four-character accounts, else 3.
const StarterAccount kAccounts[] = {
    // code    name                                                    given  unit  party  bank   curr.  fund
    {"005", "Dụng cụ lâu bền đang sử dụng", false, false, false, false, false, false},
    {"111", "Tiền mặt", false, false, false, false, true, false},
    {"1111", "Tiền Việt Nam", false, false, false, false, true, false},
    {"1112", "Ngoại tệ", false, false, false, false, true, false},
    {"112", "Tiền gửi ngân hàng, kho bạc", false, false, false, true, true, false},
    {"1121", "Tiền Việt Nam", false, false, false, true, true, false},
    {"1122", "Ngoại tệ", false, false, false, true, true, false},
    {"152", "Nguyên liệu, vật liệu", false, false, false, false, false, false},
    {"153", "Công cụ, dụng cụ", false, false, false, false, false, false},
    {"155", "Sản phẩm, hàng hoá", false, false, false, false, false, false},
    {"211", "Tài sản cố định hữu hình", false, false, false, false, false, false},
    {"213", "Tài sản cố định vô hình", false, false, false, false, false, false},
    {"214", "Hao mòn tài sản cố định", false, false, false, false, false, false},
    {"2141", "Hao mòn TSCĐ hữu hình", false, false, false, false, false, false},
    {"2142", "Hao mòn TSCĐ vô hình", false, false, false, false, false, false},
    {"311", "Các khoản phải thu", false, false, true, false, false, false},
    {"3118", "Cho vay, đầu tư tài chính và phải thu khác", false, false, true, false, false, false},
    {"312", "Tạm ứng", false, false, true, false, false, false},
    {"313", "Cho vay", false, false, true, false, false, false},
    {"331", "Các khoản phải trả", false, false, true, false, false, false},
    {"334", "Phải trả công chức, viên chức", false, false, true, false, false, false},
    {"341", "Kinh phí cấp cho cấp dưới", false, true, false, false, false, false},
    {"342", "Thanh toán với cấp trên", false, false, false, false, false, false},
    {"353", "Kinh phí phải nộp cấp trên", false, false, false, false, false, false},
    {"354", "Kinh phí cấp dưới nộp lên", false, true, false, false, false, false},
    // The union fund is one account: the opening balances, the closing
    // vouchers of the settlement and the line checks all name 461.
    {"461", "Nguồn kinh phí hoạt động", false, false, false, false, false, true},
    {"462", "Nguồn quỹ", false, false, true, false, false, false},
    {"4624", "Quỹ xã hội", false, false, true, false, false, false},
    {"466", "Nguồn kinh phí đã hình thành TSCĐ", false, false, false, false, false, true},
    {"511", "Các khoản thu", false, false, false, false, false, false},
    {"531", "Thu hoạt động sản xuất, kinh doanh", false, false, false, false, false, false},
    {"631", "Chi hoạt động sản xuất, kinh doanh", false, false, false, false, false, false},
    {"661", "Chi hoạt động", false, false, false, false, false, true},
    {"662", "Chi quỹ", false, false, true, false, false, false},
    {"6624", "Chi quỹ xã hội", false, false, true, false, false, false},
};

// The union budget chart (mục, tiểu mục; "00" is the item's total line). One
// row per line; `ketoan` puts a postable line in the lists of a union's
// accounting, `ketoansnct` in those of a public-service unit, whose
// settlement counts only its own form's lines (a posting on any other line
// would be in none of its totals). The report forms each list the lines that
// their totals count and that the consolidation of the form's reports places:
//  - a grassroots unit's forms (settlement, estimate, and those of a
//    grassroots union with member bases) carry items 22, 23, 25, 27 and 37 as
//    one line each, as its accounts hold them; the office above moves each to
//    the sub-item of the sending unit's kind (27 to 03, the union officials'
//    allowances). Its settlement adds up item 24 only, so no item of it is
//    offered with both a total and sub-items to type;
//  - the consolidated forms carry those sub-items and their totals, which
//    their recompute adds up (22, 23, 24, 25, 27, 34, 37);
//  - a public-service unit's forms: its receipts 25 and 26 and its payments
//    (27 to 37, each item's total; item 34 on its sub-items, which the form
//    adds up), what their totals count;
//  - the spending-autonomy forms: salaries and the administration spending
//    with its sub-item, which the form adds up;
//  - the public-service unit's income and spending by activity: its own
//    lines, totalled by their form.
// No "of which" line is offered beside a total that already holds it: such
// a line is in no total of its own.
enum Forms : unsigned {
    Grassroots = 1,    // quyettoan, B07b, dutoan, THquyettoancstv, THDutoancstv
    Consolidated = 2,  // THquyettoan, THdutoan
    ServiceUnion = 4,  // B08b, B15b
    Autonomy = 8,      // khoanchi
    ServiceIncome = 16, // BCketquaSNCT, dutoanSNCT
    // A public-service unit's own items, on no form's layout: its service
    // report sums them into its lines (51, its income, into "Thu trong kỳ").
    ServiceAccounts = 32
};

struct StarterItem {
    const char* item;
    const char* subItem;
    const char* name;
    unsigned forms;
    bool postable = true; // offered for postings (`ketoan`; `ketoansnct` too on a public-service line)
    // Report group: the counts of the consolidated forms share their codes
    // with the public-service unit's income lines, and the report lines find
    // their names by code and group.
    const char* group = "1";
};

constexpr unsigned Gr = Grassroots, Co = Consolidated, Su = ServiceUnion, Au = Autonomy, Si = ServiceIncome,
                   Sa = ServiceAccounts;

const StarterItem kItems[] = {
    // Group lines the recompute writes: I - B all receipts, I - A the unit's
    // own, II- B all payments, II- A the unit's own (a public-service unit's
    // form has the first of each: its "I" and "II").
    // The basic figures: a grassroots unit's workers and members, which the
    // consolidated forms count by the units' kind with the reporting units
    // themselves; the recompute adds up each count.
    {"01", "00", "Tổng số công đoàn cơ sở", Co, false, "2"},
    {"01", "01", "Công đoàn cơ sở khu vực hành chính sự nghiệp", Co, false, "2"},
    {"01", "02", "Công đoàn cơ sở khu vực sản xuất kinh doanh", Co, false, "2"},
    {"01", "03", "Nghiệp đoàn", Co, false, "2"},
    {"05", "00", "Số lao động", Gr | Co, false, "2"},
    {"05", "01", "Lao động khu vực hành chính sự nghiệp", Co, false, "2"},
    {"05", "02", "Lao động khu vực sản xuất kinh doanh", Co, false, "2"},
    {"11", "00", "Số đoàn viên", Gr | Co, false, "2"},
    {"11", "01", "Đoàn viên khu vực hành chính sự nghiệp", Co, false, "2"},
    {"11", "02", "Đoàn viên khu vực sản xuất kinh doanh", Co, false, "2"},
    {"11", "03", "Đoàn viên nghiệp đoàn", Co, false, "2"},
    {"I", "B", "Tổng cộng thu", Gr | Co | Su, false},
    {"I", "A", "Thu tài chính công đoàn tại đơn vị", Gr | Co, false},
    {"22", "00", "Thu kinh phí công đoàn", Gr | Co},
    {"22", "01", "Kinh phí công đoàn khu vực hành chính sự nghiệp", Co},
    {"22", "02", "Kinh phí công đoàn khu vực sản xuất kinh doanh", Co},
    {"23", "00", "Thu đoàn phí công đoàn", Gr | Co},
    {"23", "01", "Đoàn phí công đoàn khu vực hành chính sự nghiệp", Co},
    {"23", "02", "Đoàn phí công đoàn khu vực sản xuất kinh doanh", Co},
    // Every form adds item 24 up from its sub-items: the total is not posted.
    {"24", "00", "Thu khác", Gr | Co, false},
    {"24", "01", "Chuyên môn cấp hỗ trợ", Gr | Co},
    {"24", "02", "Thu khác tại đơn vị", Gr | Co},
    {"45", "00", "Ngân sách Nhà nước cấp hỗ trợ", Gr | Co},
    {"25", "00", "Kinh phí cấp trên cấp", Gr | Co | Su},
    {"25", "01", "Kinh phí cấp trên cấp cho đơn vị tự tổng hợp báo cáo", Co},
    {"25", "02", "Kinh phí cấp trên cấp cho đơn vị không tự tổng hợp báo cáo", Co},
    {"26", "00", "Tài chính công đoàn tích luỹ đầu kỳ", Gr | Co | Su},
    {"44", "00", "Kinh phí cấp dưới nộp lên", Gr | Co},
    {"46", "00", "Nhận bàn giao tài chính", Gr | Co},
    {"II", "B", "Tổng cộng chi", Gr | Co | Su, false},
    {"II", "A", "Chi tài chính công đoàn tại đơn vị", Gr | Co, false},
    {"27", "00", "Lương, phụ cấp", Gr | Co | Su | Au},
    {"27", "01", "Lương, phụ cấp cán bộ trong biên chế", Co},
    {"27", "02", "Lương, phụ cấp của lao động khác", Co},
    {"27", "03", "Phụ cấp cán bộ công đoàn", Co},
    {"29", "00", "Chi quản lý hành chính", Gr | Co | Su | Au},
    {"29", "01", "Khoán chi quản lý hành chính", Au},
    // The autonomy forms add line 29 up from its parts: the lump-sum part
    // and the rest.
    {"29", "02", "Chi quản lý hành chính ngoài khoán", Au},
    {"31", "00", "Chi hoạt động phong trào", Gr | Co | Su},
    // Of which: rewards, a column of its own in the settlement summary book.
    {"31", "04", "Trong đó: chi khen thưởng", Gr | Co},
    // Added up from its sub-items, as item 24.
    {"34", "00", "Đầu tư XDCB, mua sắm, sửa chữa TSCĐ", Co | Su, false},
    {"34", "01", "Chi xây dựng cơ bản", Co | Su},
    {"34", "02", "Mua sắm, sửa chữa lớn TSCĐ", Co | Su},
    {"37", "00", "Kinh phí đã nộp cấp trên", Gr | Co | Su},
    {"37", "01", "Kinh phí đã nộp cấp trên của đơn vị tự tổng hợp báo cáo", Co},
    {"37", "02", "Kinh phí đã nộp cấp trên của đơn vị không tự tổng hợp báo cáo", Co},
    {"40", "00", "Chi khác", Gr | Co},
    {"43", "00", "Kinh phí cấp cho cấp dưới", Gr | Co},
    {"47", "00", "Bàn giao tài chính", Gr | Co},
    // A public-service unit's income from its own activities (account 511):
    // its service report's "Thu trong kỳ" and its book of service income.
    {"51", "00", "Thu hoạt động sự nghiệp", Sa},
    // Worked out as all receipts less all payments: never posted.
    {"48", "00", "Tài chính công đoàn tích luỹ cuối kỳ", Gr | Co | Su, false},
    // Computed from lines 22 and 23 by the settlement's recompute.
    {"49", "00", "Kinh phí công đoàn phải nộp cấp trên", Gr | Co, false},
    // A public-service unit's income and spending: the receipts (the
    // difference brought forward and the period's income), the spending,
    // their difference, what is paid and set aside from it, the difference
    // carried; its workers and their average income, typed in the total
    // column only. Report lines, not items of the accounts.
    {"01", "00", "Cộng phần thu", Si, false},
    {"01", "01", "Chênh lệch thu chi đầu kỳ", Si, false},
    {"01", "02", "Thu trong kỳ", Si, false},
    {"02", "00", "Chi trong kỳ", Si, false},
    {"03", "00", "Chênh lệch thu chi trong kỳ", Si, false},
    {"72", "00", "Thuế phải nộp", Si, false},
    {"73", "00", "Phải nộp cấp trên", Si, false},
    {"75", "00", "Bổ sung kinh phí hoạt động", Si, false},
    {"76", "00", "Trích lập các quỹ", Si, false},
    {"04", "00", "Chênh lệch thu chi cuối kỳ", Si, false},
    {"05", "00", "Số lao động", Si, false},
    {"77", "00", "Thu nhập bình quân người/tháng", Si, false},
};

// The forms of each layout column of the chart (budgetlines.cpp names them).
unsigned formsOfColumn(const QString& column)
{
    static const QHash<QString, unsigned> of = {
        {QStringLiteral("khoanchi"), Au},         {QStringLiteral("quyettoan"), Gr},
        {QStringLiteral("B07b"), Gr},             {QStringLiteral("THquyettoan"), Co},
        {QStringLiteral("B08b"), Su},             {QStringLiteral("BCketquaSNCT"), Si},
        {QStringLiteral("dutoan"), Gr},           {QStringLiteral("THdutoan"), Co},
        {QStringLiteral("B15b"), Su},             {QStringLiteral("dutoanSNCT"), Si},
        {QStringLiteral("THquyettoancstv"), Gr},  {QStringLiteral("THDutoancstv"), Gr},
    };
    return of.value(column, 0);
}

struct StarterName {
    const char* name;
    const char* abbreviation;
    bool given;
};

// Counterparty kinds: the parties of the kinds that name a counterparty
// (advances, loans and investments, amounts held, the social fund).
const StarterName kPartyKinds[] = {
    {"Cá nhân tạm ứng", "tu", false},
    {"Khoản cho vay, đầu tư", "cv", false},
    {"Khoản phải trả", "pt", false},
    {"Quỹ xã hội", "qxh", false},
};

// Funding sources: the union's own fund is the default every generated line
// stores; the state fund is the one the budget-item warnings test for.
const StarterName kFunds[] = {
    {"Kinh phí CĐ", "cd", true},
    {"Kinh phí Nhà nước", "nn", true},
};

// Asset kinds. The depreciation table takes the kinds whose code begins with
// 1 to 6 and groups its print by that first digit, named after the one-digit
// kind; the asset report puts 1 to 5 (tangible) apart from 6 (intangible).
// Rates in percent a year, the usual ones of public bodies: for the
// reviewer. Built in ("K"): "Cập nhật Tỷ lệ HM" gives their rates to assets.
struct StarterKind {
    const char* code;
    const char* name;
    const char* rate; // as typed; "" for a group
    const char* unit;
};

const StarterKind kAssetKinds[] = {
    {"1", "Nhà, công trình xây dựng", "", ""},
    {"101", "Nhà cấp I", "2", "m2"},
    {"102", "Nhà cấp II", "4", "m2"},
    {"103", "Nhà cấp III", "6,67", "m2"},
    {"104", "Nhà cấp IV", "12,5", "m2"},
    {"2", "Vật kiến trúc", "", ""},
    {"201", "Kho chứa, bể chứa, sân, đường nội bộ", "5", "cái"},
    {"202", "Vật kiến trúc khác", "10", "cái"},
    {"3", "Phương tiện vận tải", "", ""},
    {"301", "Xe ô tô", "10", "chiếc"},
    {"302", "Phương tiện vận tải khác", "10", "chiếc"},
    {"4", "Máy móc, thiết bị", "", ""},
    {"401", "Máy vi tính, máy in, thiết bị tin học", "20", "cái"},
    {"402", "Máy photocopy, máy fax, máy chiếu", "12,5", "cái"},
    {"403", "Máy điều hoà, tủ lạnh, thiết bị điện văn phòng", "12,5", "cái"},
    {"404", "Thiết bị âm thanh, ánh sáng, truyền hình", "12,5", "bộ"},
    {"405", "Máy móc, thiết bị khác", "12,5", "cái"},
    {"5", "Tài sản cố định hữu hình khác", "", ""},
    {"501", "Bàn ghế, tủ, giá kệ", "12,5", "bộ"},
    {"502", "Cây lâu năm, súc vật làm việc", "12,5", "con"},
    {"503", "Tài sản cố định hữu hình khác", "12,5", "cái"},
    {"6", "Tài sản cố định vô hình", "", ""},
    {"601", "Phần mềm ứng dụng", "20", "bộ"},
    {"602", "Tài sản cố định vô hình khác", "20", "cái"},
};

// Material kinds by the same rule of prefixes: stock lines take the leaves.
// Ordinary rows, for the reviewer.
const StarterKind kMaterialKinds[] = {
    {"1", "Nguyên liệu, vật liệu", "", ""},
    {"101", "Văn phòng phẩm", "", "cái"},
    {"102", "Nhiên liệu", "", "lít"},
    {"103", "Vật liệu khác", "", "cái"},
    {"2", "Công cụ, dụng cụ", "", ""},
    {"201", "Dụng cụ văn phòng", "", "cái"},
    {"202", "Công cụ, dụng cụ khác", "", "cái"},
    {"3", "Hàng hoá", "", ""},
    {"301", "Hàng hoá", "", "cái"},
};

db::TableDef* find(QList<db::TableDef>& tables, const char* name)
{
    for (db::TableDef& t : tables)
        if (t.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

bool hasLongerInGroup(const QString& code)
{
    for (const StarterAccount& a : kAccounts) {
        const QString other = u8(a.code);
        if (other.size() > 3 && other.left(3) == code.left(3))
            return true;
    }
    return false;
}

// A code that begins no other code of its list (an account, a kind).
template <class Row, std::size_t N>
bool isLeafOf(const Row (&rows)[N], const QString& code)
{
    for (const Row& r : rows) {
        const QString other = u8(r.code);
        if (other != code && other.startsWith(code))
            return false;
    }
    return true;
}

void alphabetical(db::TableDef* t, const char* column, const StarterName* rows, int count)
{
    if (!t)
        return;
    t->rowColumns = {QLatin1String(column), QStringLiteral("chutat"), QStringLiteral("matt"), QStringLiteral("cothesua")};
    for (int i = 0; i < count; ++i)
        t->rows << QVariantList{u8(rows[i].name), u8(rows[i].abbreviation), vntext::sortCode(u8(rows[i].name)), QString()};
}

} // namespace

const QList<StarterChartRow>& starterChart()
{
    // Each layout lists its lines in the chart's order, ten apart, so that a
    // row the unit keeps from an earlier chart finds a place between them.
    static const QList<StarterChartRow> rows = [] {
        QList<StarterChartRow> out;
        const QStringList& columns = reportLayoutColumns();
        QList<int> next(columns.size(), 0);
        for (const StarterItem& i : kItems) {
            StarterChartRow r{u8(i.item), u8(i.subItem), u8(i.name), i.postable && i.forms != Sa, {}, u8(i.group),
                              i.postable && (i.forms & (ServiceUnion | Sa)) != 0};
            for (int c = 0; c < columns.size(); ++c)
                r.orders << ((i.forms & formsOfColumn(columns[c])) ? (next[c] += 10) : 0);
            out << r;
        }
        return out;
    }();
    return rows;
}

void addStarterRows(QList<db::TableDef>& reference)
{
    if (db::TableDef* t = find(reference, "taikhoan")) {
        t->rowColumns = {QStringLiteral("mataikhoan"), QStringLiteral("tentaikhoan"), QStringLiteral("chuyensodu"),
                         QStringLiteral("chutat"),     QStringLiteral("lachitiet"),   QStringLiteral("cothesua"),
                         QStringLiteral("phongban"),   QStringLiteral("doituong"),    QStringLiteral("nganhang"),
                         QStringLiteral("loaitien"),   QStringLiteral("nguonkinhphi"), QStringLiteral("MLNSNN")};
        for (const StarterAccount& a : kAccounts) {
            const QString code = u8(a.code);
            const int digits = hasLongerInGroup(code) ? 4 : 3;
            t->rows << QVariantList{code,      u8(a.name), digits,     QString::number(digits),
                                    isLeafOf(kAccounts, code) ? QStringLiteral("CT") : QStringLiteral("K"),
                                    QString(), a.unit,     a.party,    a.bank,
                                    a.currency, a.fund,    false};
        }
    }
    if (db::TableDef* t = find(reference, "MLNSCD")) {
        // The report lines take the group of their chart row, and the
        // register and the prints find a line's name by item, sub-item and
        // group.
        t->rowColumns = {QStringLiteral("muc"),      QStringLiteral("tieumuc"), QStringLiteral("chitieu"),
                         QStringLiteral("cothesua"), QStringLiteral("ketoan"),  QStringLiteral("ketoansnct"),
                         QStringLiteral("ploaibc")};
        t->rowColumns << reportLayoutColumns();
        for (const StarterChartRow& r : starterChart()) {
            QVariantList row{r.item, r.subItem, r.name, QString(), r.postable ? 1 : 0, r.servicePostable ? 1 : 0, r.group};
            for (int order : r.orders)
                row << order;
            t->rows << row;
        }
    }
    if (db::TableDef* t = find(reference, "loaits")) {
        t->rowColumns = {QStringLiteral("maloaits"),  QStringLiteral("tenloaits"), QStringLiteral("strtylehaomon"),
                         QStringLiteral("tylehaomon"), QStringLiteral("donvitinh"), QStringLiteral("lachitiet"),
                         QStringLiteral("cothesua"),   QStringLiteral("TSCD")};
        int order = 0;
        for (const StarterKind& k : kAssetKinds) {
            const QString rate = u8(k.rate);
            // The rate's value is the typed number times 1000.
            const double value = rate.isEmpty() ? 0.0 : QString(rate).replace(u',', u'.').toDouble() * 1000.0;
            t->rows << QVariantList{u8(k.code), u8(k.name), rate, value, u8(k.unit),
                                    isLeafOf(kAssetKinds, u8(k.code)) ? QStringLiteral("CT") : QStringLiteral("K"),
                                    QStringLiteral("K"), ++order};
        }
    }
    if (db::TableDef* t = find(reference, "loaivattu")) {
        t->rowColumns = {QStringLiteral("mavt"), QStringLiteral("tenvt"), QStringLiteral("donvitinh"),
                         QStringLiteral("lachitiet"), QStringLiteral("cothesua")};
        for (const StarterKind& k : kMaterialKinds)
            t->rows << QVariantList{u8(k.code), u8(k.name), u8(k.unit),
                                    isLeafOf(kMaterialKinds, u8(k.code)) ? QStringLiteral("CT") : QStringLiteral("K"),
                                    QString()};
    }
    alphabetical(find(reference, "loaidoituong"), "loaidoituong", kPartyKinds, int(std::size(kPartyKinds)));
    alphabetical(find(reference, "nguonkp"), "nguonkp", kFunds, int(std::size(kFunds)));
}

} // namespace schemadef
