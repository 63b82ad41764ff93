/*
 * Holds the catalogue of books as fixed tables and looks things up in them. The unit's settings
 * select a list, the list gives book numbers in display order, and each number leads to a name and
 * a kind. The kind is the key to the row that says how the book is built, and where several names
 * share a kind, the words of the name find the family with its own account, layouts and titles.
 * The tables are built on first use and then stay unchanged; only the extra rows come and go, and
 * they are looked at first. The last functions turn typed period codes and margins into values the
 * books can use.
 */
#include "books/bookcatalog.h"

#include "platform/text/vntext.h"

#include <QtCore/QRegularExpression>
#include <cmath>
#include <list>

namespace books {

namespace {

// One named book. Several names may lead to one kind: 7, 36, 38, 39, 41, 43 and 44 are all kind 8,
// so a kind alone does not tell which book was chosen.
struct Row {
    // The book's identity in the lists below. It must stay unique, because the search by number
    // stops at the first match.
    int number;
    const char* name;
    // The key into the kind table. It is a separate numbering: book 2 is kind 3 and book 13 is
    // kind 27.
    int kind;
};

// Every kind used here has a row in the kind table; a new name needs a kind that is there too, or
// its lookup ends in null. The wording matters beyond display for names matched by the family
// patterns: changing "tạm ứng" in 44 or 45 would cut the book off from its family.
const Row kRows[] = {
    {1, "Nhật ký - Sổ cái", 1},
    {2, "Sổ quỹ tiền mặt đồng Việt Nam", 3},
    {3, "Sổ quỹ tiền mặt ngoại tệ", 4},
    {4, "Sổ tiền gửi đồng Việt Nam", 5},
    {5, "Sổ tiền gửi ngoại tệ", 6},
    {6, "Sổ tổng hợp tiền gửi ngân hàng", 7},
    {7, "Sổ chi tiết các tài khoản", 8},
    {8, "Sổ chi tiết các tài khoản theo ngoại tệ", 9},
    {9, "Sổ chi tiết các tài khoản theo MLNS CĐ", 10},
    {10, "Sổ tổng hợp tài khoản", 13},
    {11, "Sổ tổng hợp tài khoản theo mục lục TCCĐ", 14},
    {12, "Bảng cân đối tài khoản", 15},
    {13, "Sổ chi tiết chi hoạt động TCCĐ", 27},
    {14, "Sổ tổng hợp chi hoạt động TCCĐ", 28},
    {15, "Sổ thu chi tài chính công đoàn cơ sở", 29},
    {16, "Sổ chi tiết chi tài chính cơ quan công đoàn", 30},
    {17, "Sổ thu chi quỹ xã hội", 43},
    {18, "Sổ chi tiết chi dự án", 23},
    {19, "Sổ chi hoạt động kinh doanh dịch vụ", 24},
    {20, "Sổ thu sự nghiệp", 31},
    {21, "Sổ kho", 32},
    {22, "Sổ chi tiết Vật liệu,DC,SP,HH", 33},
    {23, "Bảng tổng hợp chi tiết Vật liệu,DC,SP,HH", 34},
    {24, "Sổ tài sản cố định", 35},
    {25, "Sổ theo dõi TSCĐ và dụng cụ nơi sử dụng", 36},
    {26, "Sổ theo dõi tài sản cơ quan", 37},
    {27, "Sổ theo dõi hao mòn, giá trị còn lại TSCĐ tại nơi sử dụng", 38},
    {28, "Sổ theo dõi nguyên giá TSCĐ", 39},
    {29, "Sổ theo dõi dụng cụ lâu bền", 40},
    {30, "Biên bản kiểm kê TSCĐ", 41},
    {31, "Biên bản kiểm kê dụng cụ lâu bền", 42},
    {32, "Sổ chi tiết các tài khoản theo MLNS NN", 11},
    {33, "Sổ chi tiết chi hoạt động NSNN", 21},
    {34, "Sổ tổng hợp chi hoạt động NSNN", 22},
    {35, "Báo cáo quyết toán kinh phí NSNN đã sử dụng B02-H", 44},
    {36, "Sổ theo dõi các khoản phải trả", 8},
    {37, "Sổ tổng hợp các khoản phải trả", 13},
    {38, "Sổ theo dõi nguồn kinh phí", 8},
    {39, "Sổ theo dõi thu nộp của CĐ cơ sở", 8},
    {40, "Sổ tổng hợp thu chi các quỹ xã hội", 13},
    {41, "Sổ theo dõi cho vay, đầu tư tài chính", 8},
    {42, "Sổ tổng hợp cho vay, đầu tư tài chính", 13},
    {43, "Sổ theo dõi cấp phát cho CĐ cơ sở", 8},
    {44, "Sổ theo dõi tạm ứng", 8},
    {45, "Sổ tổng hợp tạm ứng", 13},
    {46, "Sổ chi tiết thu chi theo mục lục TCCĐ", 30},
};

// These are book numbers, not kinds, and their order is the order in which the books are listed.
// This list serves units that keep no accounts.
const int kListA[] = {2, 4, 6, 15, 46, 14, 44, 45, 41, 42, 36, 37, 38, 39, 43, 17, 40, 12, 27, 28, 29};
// List A with four more books put in: 13 after 46, and 7, 10 and 11 after 12. A book added to one
// of the two lists is not added to the other by itself.
const int kListB[] = {2, 4, 6, 15, 46, 13, 14, 44, 45, 41, 42, 36, 37, 38, 39, 43, 17, 40, 12, 7, 10, 11, 27, 28, 29};
// Has neither 15 nor 46 and stops at 35, so the books named for a family (36 to 45) are offered by
// the other two lists only. Book 16 is here alone; it shares kind 30 with book 46 of the other
// lists.
const int kListC[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 16, 17, 18,
                      19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35};

using B = BookBuilder;
using L = KindLists;
using N = PrintNeeds;
using S = BookShape;

// The lines' foreign amounts, side by side.
const char* const kForeignDebit = "L.sotienngoaite AS sotienngoaiteno, L.strsotienngoaite AS strsotienngoaiteno,"
                                  " L.strtygia AS strtygia, ";
// The same source columns as on the debit side under names ending in "co", so that both amounts
// can stand in one row, while the rate keeps one name on both sides. The closing comma and space
// are part of the text: another column has to follow it in the select list.
const char* const kForeignCredit = "L.sotienngoaite AS sotienngoaiteco, L.strsotienngoaite AS strsotienngoaiteco,"
                                   " L.strtygia AS strtygia, ";

// One row a kind, with everything that differs between books sharing a builder: boxes, lists,
// accounts, traits, layouts and titles. A field left out of a row takes the default of its type.
// Where a row has several layouts or titles, their place in the list carries the meaning, so a new
// one cannot be slipped in between without changing the code that picks by position.
const QList<BookKind>& kindTable()
{
    // Built once, at the first call, and constant after that, so pointers to its rows hold until
    // the program ends. The named fields must follow the order in which the type declares them, or
    // the row does not compile.
    static const QList<BookKind> all{
        {.kind = 1, .builder = B::JournalLedger, .boxes = ShowsLedgerFrames, .needs = N::Volume},
        {.kind = 3, .builder = B::Running, .lists = L::Account, .listAccount = "1111", .bookAccount = "1111",
         .traits = ManyLines | PeriodPieces, .layouts = {"brsoquytienmatvnd"}, .titles = {"So quy tien mat VND"},
         .heading = "Tài khoản : 111 ", .summaryAccount = "1111", .summaryGroup = "matk", .pieceHead = "111"},
        {.kind = 4, .builder = B::Running, .boxes = ShowsCurrency, .lists = L::Account, .listAccount = "1112",
         .bookAccount = "1112", .needs = N::Currency, .traits = ForeignAmounts | ByCurrency,
         .layouts = {"brsoquytienmatnt"}, .titles = {"So quy tien mat ngoai te"}, .heading = "Loại tiền : ", .headingAt = 3,
         .summaryAccount = "1112", .summaryGroup = "matk, loaitien", .pieceHead = "111", .debitColumns = kForeignDebit,
         .creditColumns = kForeignCredit},
        {.kind = 5, .builder = B::Running, .boxes = ShowsBank, .lists = L::DongBank, .listAccount = "112",
         .bookAccount = "1121", .needs = N::BankAccount, .traits = ManyLines | PeriodPieces | ByBankAccount | OneNumber,
         .layouts = {"brsotienguivnd"}, .titles = {"So tien gui VND"}, .headingAt = 3, .summaryAccount = "1121",
         .summaryGroup = "matk, shtaikhoannganhang", .pieceHead = "112", .debitColumns = "L.matkco AS strtygia, ",
         .creditColumns = "L.matkno AS strtygia, "},
        {.kind = 6, .builder = B::Running, .boxes = ShowsBank, .lists = L::ForeignBank, .listAccount = "112",
         .bookAccount = "1122", .needs = N::BankAccount, .traits = ForeignAmounts | ByBankAccount | OneNumber,
         .layouts = {"brsotienguint"}, .titles = {"So tien gui ngoai te"}, .headingAt = 3, .summaryAccount = "1122",
         .summaryGroup = "matk, shtaikhoannganhang", .pieceHead = "112", .debitColumns = kForeignDebit,
         .creditColumns = kForeignCredit},
        {.kind = 7, .builder = B::BankSummaryOrTrialBalance, .lists = L::Account, .listAccount = "112",
         .bookAccount = "112", .shape = S::BankSummary, .layouts = {"brtonghoptiengui"},
         .titles = {"So tong hop tien gui ngan hang"}, .heading = "sổ tổng hợp tiền gửi ngân hàng",
         .summaryAccount = "112", .summaryGroup = "matk, tennganhang,shtaikhoannganhang,loaitien"},
        {.kind = 8, .builder = B::AccountDetail, .boxes = NamePresets | ClosingFrameWithAccounts | LinesFrameWithAccounts,
         .needs = N::Account, .traits = SummaryPostings | DropsClosing | BoxLayouts,
         // Boxes: one page with unit and counterparty, with counterparty, else;
         // then unit and counterparty, else.
         .layouts = {"brchitiettk2", "brchitiettk3", "brchitiettk1a", "brchitiettk2b", "brchitiettk1"},
         .titles = {"So chi tiet tai khoan"}},
        {.kind = 9, .builder = B::AccountDetail, .boxes = ShowsAccount | ShowsCurrency, .lists = L::ForeignLines,
         .needs = N::AccountAndCurrency, .traits = ForeignAmounts | ByCurrency, .layouts = {"brchitiettknt2"},
         .titles = {"So chi tiet tai khoan theo ngoai te"},
         .debitColumns = "L.sotienngoaite AS sotienngoaiteno, L.strsotienngoaite AS strsotienngoaiteno, ",
         .creditColumns = "L.sotienngoaite AS sotienngoaiteco, L.strsotienngoaite AS strsotienngoaiteco, "},
        {.kind = 10, .builder = B::AccountDetail, .boxes = NamePresets, .needs = N::Account,
         .traits = ItemSections | DropsClosing, .layouts = {"brchitiettkmuc"}, .titles = {"So chi tiet tai khoan"}},
        {.kind = 11, .builder = B::AccountDetail, .boxes = NamePresets, .needs = N::Account,
         .traits = ItemSections | StateItems, .layouts = {"brchitiettkmuc"}, .titles = {"So chi tiet tai khoan"}},
        {.kind = 13, .builder = B::AccountSummary, .boxes = NamePresets | SummaryNames | ClosingFrameWithAccounts,
         .needs = N::Account, .traits = CashOrBankSplit | BoxLayouts,
         // Unit and counterparty (units within the counterparty, or not),
         // by the unit's kind or block, by the unit's code, else.
         .layouts = {"brtonghoptk3", "brtonghoptk1", "brtonghoptk2khoidv", "brtonghoptk2madv", "brtonghoptk2"},
         .titles = {"So tong hop tai khoan"}},
        {.kind = 14, .builder = B::AccountSummary, .boxes = NamePresets, .needs = N::Account, .traits = ItemSections,
         .layouts = {"brtonghoptktheomlnscd1"}, .titles = {"So tong hop tai khoan theo Muc luc NSCD"}},
        {.kind = 15, .builder = B::BankSummaryOrTrialBalance, .boxes = ShowsClosingFrame | HidesFilters | KeepsLists,
         .shape = S::TrialBalance, .layouts = {"brcandoitk"}, .titles = {"Bang can doi tai khoan"},
         .heading = "Bảng cân đối tài khoản"},
        {.kind = 21, .builder = B::ItemDetail, .lists = L::Account, .listAccount = "661", .bookAccount = "661",
         .traits = StateItems, .layouts = {"brchitietchihdgrppban", "brchitietchihdgrppban2", "brchitietchihdgrppban3"},
         .titles = {"So chi tiet chi hoat dong NSNN"}, .heading = "Sổ chi tiết chi hoạt động NSNN"},
        {.kind = 22, .builder = B::ItemSummary, .lists = L::Account, .listAccount = "661", .bookAccount = "661",
         .traits = StateItems, .layouts = {"brthopchihdgrppbancd"}, .titles = {"So tong hop chi hoat dong ngan sach NN"},
         .heading = "ngân sách NN", .summaryAccount = "661*", .summaryGroup = "tennguonkinhphi,mucNSNN",
         .source = "Kinh phí Nhà nước"},
        {.kind = 23, .builder = B::ItemDetail, .lists = L::Account, .listAccount = "662", .bookAccount = "662",
         .traits = StateItems, .layouts = {"brchitietchihdgrppban", "brchitietchihdgrppban2", "brchitietchihdgrppban3"},
         .titles = {"So chi tiet chi du an"}, .heading = "Sổ chi tiết chi dự án"},
        // The union's books: the first volume, then the second and third
        // where a sub-item goes beyond "10", else the second alone.
        {.kind = 24, .builder = B::ItemDetail, .lists = L::Account, .listAccount = "631", .bookAccount = "631",
         .layouts = {"brchitietchihdgrppbancd", "brchitietchihdgrppbancd2", "brchitietchihdgrppbancd3",
                     "brchitietchihdgrppbancd2m"},
         .titles = {"So chi hoat dong kinh doanh dich vu"}, .heading = "Sổ chi hoạt động kinh doanh dịch vụ"},
        {.kind = 27, .builder = B::ItemDetail, .lists = L::Account, .listAccount = "661", .bookAccount = "661",
         .layouts = {"brchitietchihdgrppbancd", "brchitietchihdgrppbancd2", "brchitietchihdgrppbancd3",
                     "brchitietchihdgrppbancd2m"},
         .titles = {"So chi tiet chi hoat dong NSCD"}, .heading = "Sổ chi tiết chi hoạt động TCCĐ"},
        {.kind = 28, .builder = B::ItemSummary, .lists = L::Account, .listAccount = "661", .bookAccount = "661",
         .layouts = {"brthopchihdgrppbancd"}, .titles = {"So tong hop chi hoat dong ngan sach CD"},
         .heading = "ngân sách CĐ", .summaryAccount = "661*", .summaryGroup = "tennguonkinhphi,mucNSCD",
         .source = "Kinh phí CĐ"},
        {.kind = 29, .builder = B::Materials, .boxes = HidesFilters, .shape = S::Grassroots},
        // The agency's own account, or every "x61" outside an agency.
        {.kind = 30, .builder = B::AccountDetail, .boxes = KeepsLists, .bookAccount = "661", .traits = ItemSections | AgencyOrGrassroots | LinesOnly,
         .layouts = {"brchinscqcd", "brchinscdcoso"},
         .titles = {"So chi tiet chi ngan sach co quan cong doan ", "So chi tiet thu chi theo muc luc TCCD"}},
        {.kind = 31, .builder = B::ItemDetail, .lists = L::Account, .listAccount = "511", .bookAccount = "511",
         .traits = Income,
         .layouts = {"brchitietchihdgrppbancd", "brchitietchihdgrppbancd2", "brchitietchihdgrppbancd3SN",
                     "brchitietchihdgrppbancd2mSN"},
         .titles = {"So thu su nghiep"}, .heading = "Sổ thu sự nghiệp"},
        {.kind = 32, .builder = B::Running, .lists = L::Account, .listAccount = "15", .bookAccount = "15",
         .traits = NamesCounterparty, .layouts = {"brsokho"}, .titles = {"So kho vat tu hang hoa"}, .heading = "Tên kho : ",
         .summaryAccount = "15*", .summaryGroup = "matk", .pieceHead = "15", .debitColumns = "L.soluong AS sotienngoaiteno, ",
         .creditColumns = "L.soluong AS sotienngoaiteco, "},
        {.kind = 33, .builder = B::Materials, .boxes = ShowsAccount | HidesFilters | KeepsLists | StockAccount,
         .needs = N::Account, .shape = S::StockDetail, .layouts = {"brsochitietvattuhh2"},
         .titles = {"So chi tiet vat lieu, hang hoa"}},
        {.kind = 34, .builder = B::Materials, .boxes = ShowsAccount | HidesFilters | KeepsLists | StockAccount,
         .needs = N::Account, .shape = S::StockSummary, .layouts = {"brsothopvattuhh2"},
         .titles = {"Bang tong hop chi tiet vat lieu, hang hoa"}},
        {.kind = 35, .builder = B::Assets, .boxes = AssetUnits, .needs = N::NoPeriod, .shape = S::AssetRegister,
         .traits = YearsDepreciation | KeepsDisposed, .layouts = {"brsotscd2", "brsotscd3"},
         .titles = {"So tai san co dinh (Tap 1)", "So tai san co dinh (Tap 2)"}},
        {.kind = 36, .builder = B::Assets, .boxes = AssetUnits, .needs = N::NoPeriod, .shape = S::AssetMovements,
         .traits = FlatPreview, .layouts = {"brsotsdungcu"}, .titles = {"So TSCD va dung cu noi su dung"}},
        // Printed whole, or one department at a time.
        {.kind = 37, .builder = B::Assets, .boxes = AssetUnits, .needs = N::NoPeriod, .shape = S::AssetsByDepartment,
         .layouts = {"brsotscoquan", "brsotscoquan2"}, .titles = {"So theo doi tai san co quan"}},
        {.kind = 38, .builder = B::Assets, .boxes = AssetUnits, .needs = N::NoPeriod, .shape = S::AssetRegister,
         .traits = YearsDepreciation, .layouts = {"brtheodoihaomon"}, .titles = {"So theo doi hao mon, gia tri con lai TSCD"}},
        {.kind = 39, .builder = B::Assets, .boxes = AssetUnits, .needs = N::NoPeriod, .shape = S::AssetCosts,
         .traits = ReversedDates, .layouts = {"brtheodoinguyengia"}, .titles = {"So theo doi nguyen gia TSCD"}},
        {.kind = 40, .builder = B::Assets, .boxes = AssetUnits, .needs = N::NoPeriod, .shape = S::AssetCosts,
         .traits = DurableTools | ReversedDates | FlatPreview, .layouts = {"brtheodoidungcu"}, .titles = {"So theo doi dung cu lau ben"}},
        {.kind = 41, .builder = B::Assets, .needs = N::NoPeriod, .shape = S::InventoryMinutes,
         .layouts = {"brbienbankiemketscd"}, .titles = {"Bien ban kiem ke tai san co dinh"}},
        {.kind = 42, .builder = B::Assets, .needs = N::NoPeriod, .shape = S::InventoryMinutes, .traits = DurableTools,
         .layouts = {"brbienbankiemkedclb"}, .titles = {"Bien ban kiem ke dung cu lau ben"}},
        {.kind = 43, .builder = B::Running, .boxes = TicksCounterparty, .lists = L::SocialFund,
         .traits = CounterpartySections | PeriodPieces,
         // The second on one page.
         .layouts = {"brsoquyxahoituthien", "brsoquyxahoituthien2"}, .titles = {"So thu chi quy xa hoi"},
         .heading = "Tài khoản : 4624,6624 ", .summaryAccount = "4624,6624", .summaryGroup = "matk,tendoituong",
         .pieceHead = "462", .debitColumns = "L.matkco AS strtygia, L.tendoituongno AS strsotienngoaiteno, ",
         .creditColumns = "L.matkno AS strtygia, L.tendoituongco AS strsotienngoaiteno, "},
        {.kind = 44, .builder = B::ItemSummary, .boxes = KeepsLists, .shape = S::Settlement, .traits = StateItems,
         .layouts = {"brb02nsnn"}, .titles = {"Bao cao quyet toan kinh phi NSNN da su dung"}, .summaryAccount = "661*",
         .summaryGroup = "tennguonkinhphi,loai,khoan,mucnsnn,tieumucnsnn"},
    };
    return all;
}

// The rows tests add, each kept where it is while it lives.
std::list<BookKind>& extraKinds()
{
    // A linked list because bookKind hands out pointers to its rows: adding or removing one row
    // leaves the others at their addresses, which a growing array would not.
    static std::list<BookKind> extras;
    return extras;
}

// The families in the order their patterns are tried: the tracking books'
// patterns, then the summary books' ("" where a family has none).
struct FamilyRow {
    // What the search by name yields and familyBooks then takes as its key, so a family has one
    // row only.
    BookFamily family;
    // A Jet LIKE pattern, where "*" is any run of characters and "?" exactly one. The "?" takes
    // the place of an accented letter: "*t?m ?ng*" finds "Sổ theo dõi tạm ứng".
    const char* detailPattern;
    const char* summaryPattern;
    const char* account;
    // One setting for both books of the family; the tracking and the summary book cannot differ in
    // it.
    FamilyBooks::Filters filters;
    // Layout and title are empty together with the pattern of the same sort of book: social funds
    // have no tracking book here, while funding, member dues and grants have no summary book.
    const char* detailLayout;
    const char* detailTitle;
    const char* summaryLayout;
    const char* summaryTitle;
};
// The first pattern that fits wins, so a new row with a broad pattern belongs after the narrower
// ones it would otherwise hide.
const FamilyRow kFamilies[] = {
    {BookFamily::Advances, "*t?m ?ng*", "*t?m ?ng*", "312", FamilyBooks::TickCounterparty, "brtheodoitamung",
     "So theo doi tam ung", "brtonghoptktamung", "So tong hop tam ung"},
    {BookFamily::Loans, "*cho vay*", "*cho vay*", "311", FamilyBooks::TickCounterparty, "brtheodoichovay",
     "So theo doi cho vay, dau tu tai chinh", "brtonghoptkchovay", "So tong hop cho vay, dau tu tai chinh"},
    {BookFamily::Payables, "*ph?i tr?*", "*ph?i tr*", "331", FamilyBooks::TickCounterparty, "brtheodoiphaitra",
     "So theo doi cac khoan phai tra", "brtonghoptkphaitra", "So tong hop cac khoan phai tra"},
    {BookFamily::SocialFunds, "", "*x? h?i*", "4624", FamilyBooks::TickCounterparty, "", "", "brtonghoptkquyxahoi",
     "So tong hop cac quy xa hoi"},
    {BookFamily::Funding, "*kinh ph*", "", "461", FamilyBooks::HideFilters, "brtheodoinguonkinhphi",
     "So theo doi nguon kinh phi", "", ""},
    {BookFamily::MemberDues, "*thu n?p*", "", "354", FamilyBooks::TickUnit, "brtheodoicapphatthunop",
     "So theo doi thu nop cua CD co so", "", ""},
    {BookFamily::Grants, "*c?p ph?t*", "", "341", FamilyBooks::TickUnit, "brtheodoicapphat",
     "So theo doi cap phat cho CD co so", "", ""},
};

// Short codes in the order they are tried: the two-digit months before "t1",
// which each of them contains.
const char* const kCodes[][2] = {
    {"cn", "Cả năm"},      {"6d", "6 tháng đầu năm"}, {"6c", "6 tháng cuối năm"}, {"q1", "Quý I"},
    {"q2", "Quý II"},      {"q3", "Quý III"},         {"q4", "Quý IV"},           {"t10", "Tháng 10"},
    {"t11", "Tháng 11"},   {"t12", "Tháng 12"},       {"t1", "Tháng 1"},          {"t2", "Tháng 2"},
    {"t3", "Tháng 3"},     {"t4", "Tháng 4"},         {"t5", "Tháng 5"},          {"t6", "Tháng 6"},
    {"t7", "Tháng 7"},     {"t8", "Tháng 8"},         {"t9", "Tháng 9"},
};

} // namespace

// The entries come in the order of the rows above, not in that of any list; booksOf gives the
// order for display.
const QList<CatalogEntry>& DanhMucTenSo()
{
    static const QList<CatalogEntry> all = [] {
        QList<CatalogEntry> l;
        // The names are UTF-8 bytes in the source and must be read as such: read as Latin-1, an
        // accented letter would become two or three characters and a "?" of the family patterns
        // would no longer fit it.
        for (const Row& r : kRows)
            l << CatalogEntry{r.number, QString::fromUtf8(r.name), r.kind};
        return l;
    }();
    return all;
}

// Chooses the list from how the unit keeps its books.
BookList listFor(bool usesAccounts, bool isGrassrootsUnion)
{
    // Tested first, so a unit without accounts gets list A whether or not it is a grassroots
    // union.
    if (!usesAccounts)
        return BookList::A;
    return isGrassrootsUnion ? BookList::B : BookList::C;
}

// Turns a list into its entries, in the list's own order: list A starts with 2, 4, 6, 15, which
// gives kinds 3, 5, 7 and 29.
QList<CatalogEntry> booksOf(BookList list)
{
    QList<int> numbers;
    switch (list) {
    case BookList::A:
        numbers = QList<int>(std::begin(kListA), std::end(kListA));
        break;
    case BookList::B:
        numbers = QList<int>(std::begin(kListB), std::end(kListB));
        break;
    case BookList::C:
        numbers = QList<int>(std::begin(kListC), std::end(kListC));
        break;
    }
    // Entries are found by their number, which need not follow their place.
    QList<CatalogEntry> out;
    // A number without an entry is passed over without a message, so a mistyped number shows up
    // only as a book absent from the list.
    for (int n : numbers)
        for (const CatalogEntry& e : DanhMucTenSo())
            if (e.number == n) {
                out << e;
                break;
            }
    return out;
}

// The catalogue's own rows; those added through ExtraKind are not among them, so code that must
// see them has to ask bookKind.
const QList<BookKind>& bookKinds()
{
    return kindTable();
}

// Finds the build row of a kind. The pointer belongs to the tables: one to a catalogue row stays
// good, one to an extra row ends with the ExtraKind that added it.
const BookKind* bookKind(int kind)
{
    // A test's own row stands before the catalogue's.
    for (const BookKind& k : extraKinds())
        if (k.kind == kind)
            return &k;
    for (const BookKind& k : bookKinds())
        if (k.kind == kind)
            return &k;
    // Kinds have gaps, such as 2, 12 and 16, so callers must be ready for null.
    return nullptr;
}

// Adds a row for as long as the object lives. The kind is copied before the body runs, since the
// row is moved away there and the destructor still needs the number.
ExtraKind::ExtraKind(BookKind row) : number_(row.kind)
{
    // Put in front, so that of two extra rows with one kind the later is found first.
    extraKinds().push_front(std::move(row));
}

// Ends the override: bookKind finds the catalogue's row again, or null if the kind was an extra
// one altogether.
ExtraKind::~ExtraKind()
{
    extraKinds().remove_if([&](const BookKind& k) { return k.kind == number_; });
}

// Tells apart the books that share a kind, by words in their name. With summary false, "Sổ theo
// dõi cấp phát cho CĐ cơ sở" fails the patterns before it and fits "*c?p ph?t*", which gives
// Grants; "Sổ chi tiết các tài khoản" fits none and gives None.
BookFamily familyOf(const QString& name, bool summary)
{
    for (const FamilyRow& f : kFamilies) {
        // The same name can give different answers for the two sorts: the words "xã hội" lead to a
        // family only among the summary books.
        const char* pattern = summary ? f.summaryPattern : f.detailPattern;
        if (*pattern && vntext::jetLikeMatch(QString::fromUtf8(pattern), name))
            return f.family;
    }
    return BookFamily::None;
}

// Gives the account, filters, layouts and titles of a family. The reference is to static data in
// either case, so callers may keep it.
const FamilyBooks& familyBooks(BookFamily family)
{
    static const QList<QPair<BookFamily, FamilyBooks>> all = [] {
        QList<QPair<BookFamily, FamilyBooks>> l;
        for (const FamilyRow& f : kFamilies)
            l.append({f.family, FamilyBooks{QString::fromUtf8(f.account), f.filters, QString::fromUtf8(f.detailLayout),
                                            QString::fromUtf8(f.detailTitle), QString::fromUtf8(f.summaryLayout),
                                            QString::fromUtf8(f.summaryTitle)}});
        return l;
    }();
    // Stands in for a family without a row, None included, so callers get empty texts instead of a
    // null to check.
    static const FamilyBooks none{};
    // Bound by reference on purpose: the function returns a reference to the element itself, and a
    // copy made by the loop would be gone on return.
    for (const auto& [f, books] : all)
        if (f == family)
            return books;
    return none;
}

// The nineteen period names, the year first, then halves, quarters and months. They are spelled as
// in the short code table; a name changed in one place must be changed in the other, or an
// expanded code is no longer recognised by isPeriodName.
QStringList periodNames()
{
    QStringList l{QStringLiteral("Cả năm"), QStringLiteral("6 tháng đầu năm"), QStringLiteral("6 tháng cuối năm"),
                  QStringLiteral("Quý I"), QStringLiteral("Quý II"), QStringLiteral("Quý III"), QStringLiteral("Quý IV")};
    for (int m = 1; m <= 12; ++m)
        l << QStringLiteral("Tháng %1").arg(m);
    return l;
}

// Replaces typed text by the period its code stands for. The code may stand anywhere and in either
// case, and the whole text is replaced: "T12" gives "Tháng 12", and "q3" with other words around
// it gives just "Quý III".
QString expandPeriodCode(const QString& text)
{
    for (const auto& c : kCodes)
        if (text.contains(QLatin1String(c[0]), Qt::CaseInsensitive))
            return QString::fromUtf8(c[1]);
    // Text without a code comes back as it was. The full names contain none of the codes, so
    // expanding a name a second time changes nothing.
    return text;
}

// Accepts full names in either case, not short codes: "q1" has to go through expandPeriodCode
// first.
bool isPeriodName(const QString& text)
{
    // Accepted when typed, although periodNames does not offer it and no short code leads to it.
    if (vntext::equalNoCase(text, QStringLiteral("9 tháng đầu năm")))
        return true;
    for (const QString& n : periodNames())
        if (vntext::equalNoCase(text, n))
            return true;
    return false;
}

// Reads the number a text starts with and ignores what follows: "12.5mm" gives 12.5, "1,5" gives
// 1, because only a point counts as the decimal sign. Text without a number in front gives 0, so
// the result does not tell "0" from "abc".
double leadingNumber(const QString& text)
{
    // Takes digits with an optional fraction, or a fraction alone such as ".5". Spaces are allowed
    // before the sign and after it.
    static const QRegularExpression re(QStringLiteral("^\\s*([-+]?\\s*(\\d+(\\.\\d*)?|\\.\\d+))"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return 0;
    QString n = m.captured(1);
    n.remove(u' ');
    return n.toDouble();
}

// Keeps the typed margin above 0 and at most 30. The answer is text, not a number, and a value
// within the range comes back exactly as typed, unit and spaces included.
QString boundMargin(const QString& text)
{
    const double v = leadingNumber(text.trimmed());
    // Strictly greater, so "30" itself passes as typed while "45" becomes "30".
    if (v > 30)
        return QStringLiteral("30");
    // Also catches empty or unreadable text, since that reads as 0: "" and "-3" both become "10".
    if (v <= 0)
        return QStringLiteral("10");
    return text;
}

// Converts the margin to twips at 25 units to an inch of 1440: "10" gives 576 and "12" gives
// 691.2, rounded to 691. It sets no bounds itself, so "45" would give 2592 and an empty text 0;
// callers that need the limits pass the text through boundMargin first.
int marginTwips(const QString& text)
{
    // Banker's rounding, as the old arithmetic rounded.
    return int(std::nearbyint(leadingNumber(text) / 25.0 * 1440.0));
}

} // namespace books
