#include "books/bookcatalog.h"

#include "platform/text/vntext.h"

#include <QtCore/QRegularExpression>
#include <cmath>

namespace books {

namespace {

struct Row {
    int number;
    const char* name;
    int kind;
};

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

const int kListA[] = {2, 4, 6, 15, 46, 14, 44, 45, 41, 42, 36, 37, 38, 39, 43, 17, 40, 12, 27, 28, 29};
const int kListB[] = {2, 4, 6, 15, 46, 13, 14, 44, 45, 41, 42, 36, 37, 38, 39, 43, 17, 40, 12, 7, 10, 11, 27, 28, 29};
const int kListC[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 16, 17, 18,
                      19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35};

struct KindRow {
    int kind;
    BookBuilder builder;
    unsigned boxes;
    KindLists lists;
    const char* listAccount;
    const char* bookAccount;
    PrintNeeds needs;
};

using B = BookBuilder;
using L = KindLists;
using N = PrintNeeds;
const KindRow kKinds[] = {
    {1, B::JournalLedger, ShowsLedgerFrames, L::None, "", "", N::Volume},
    {3, B::Running, 0, L::Account, "1111", "1111", N::Nothing},
    {4, B::Running, ShowsCurrency, L::Account, "1112", "1112", N::Currency},
    {5, B::Running, ShowsBank, L::DongBank, "112", "1121", N::BankAccount},
    {6, B::Running, ShowsBank, L::ForeignBank, "112", "1122", N::BankAccount},
    {7, B::BankSummaryOrTrialBalance, 0, L::Account, "112", "112", N::Nothing},
    {8, B::AccountDetail, NamePresets | ClosingFrameWithAccounts | LinesFrameWithAccounts, L::None, "", "", N::Account},
    {9, B::AccountDetail, ShowsAccount | ShowsCurrency, L::ForeignLines, "", "", N::AccountAndCurrency},
    {10, B::AccountDetail, NamePresets, L::None, "", "", N::Account},
    {11, B::AccountDetail, NamePresets, L::None, "", "", N::Account},
    {13, B::AccountSummary, NamePresets | SummaryNames | ClosingFrameWithAccounts, L::None, "", "", N::Account},
    {14, B::AccountSummary, NamePresets, L::None, "", "", N::Account},
    {15, B::BankSummaryOrTrialBalance, ShowsClosingFrame | HidesFilters | KeepsLists, L::None, "", "", N::Nothing},
    {21, B::ItemDetail, 0, L::Account, "661", "661", N::Nothing},
    {22, B::ItemSummary, 0, L::Account, "661", "661", N::Nothing},
    {23, B::ItemDetail, 0, L::Account, "662", "662", N::Nothing},
    {24, B::ItemDetail, 0, L::Account, "631", "631", N::Nothing},
    {27, B::ItemDetail, 0, L::Account, "661", "661", N::Nothing},
    {28, B::ItemSummary, 0, L::Account, "661", "661", N::Nothing},
    {29, B::Materials, HidesFilters, L::None, "", "", N::Nothing},
    {30, B::AccountDetail, KeepsLists, L::None, "", "", N::Nothing},
    {31, B::ItemDetail, 0, L::Account, "511", "511", N::Nothing},
    {32, B::Running, 0, L::Account, "15", "15", N::Nothing},
    {33, B::Materials, ShowsAccount | HidesFilters | KeepsLists | StockAccount, L::None, "", "", N::Account},
    {34, B::Materials, ShowsAccount | HidesFilters | KeepsLists | StockAccount, L::None, "", "", N::Account},
    {35, B::Assets, AssetUnits, L::None, "", "", N::NoPeriod},
    {36, B::Assets, AssetUnits, L::None, "", "", N::NoPeriod},
    {37, B::Assets, AssetUnits, L::None, "", "", N::NoPeriod},
    {38, B::Assets, AssetUnits, L::None, "", "", N::NoPeriod},
    {39, B::Assets, AssetUnits, L::None, "", "", N::NoPeriod},
    {40, B::Assets, AssetUnits, L::None, "", "", N::NoPeriod},
    {41, B::Assets, 0, L::None, "", "", N::NoPeriod},
    {42, B::Assets, 0, L::None, "", "", N::NoPeriod},
    {43, B::Running, TicksCounterparty, L::SocialFund, "", "", N::Nothing},
    {44, B::ItemSummary, KeepsLists, L::None, "", "", N::Nothing},
};

// The families in the order their patterns are tried: the tracking books'
// patterns, then the summary books' ("" where a family has none).
struct FamilyRow {
    BookFamily family;
    const char* detailPattern;
    const char* summaryPattern;
    const char* account;
    FamilyBooks::Filters filters;
    const char* detailLayout;
    const char* detailTitle;
    const char* summaryLayout;
    const char* summaryTitle;
};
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

const QList<CatalogEntry>& DanhMucTenSo()
{
    static const QList<CatalogEntry> all = [] {
        QList<CatalogEntry> l;
        for (const Row& r : kRows)
            l << CatalogEntry{r.number, QString::fromUtf8(r.name), r.kind};
        return l;
    }();
    return all;
}

BookList listFor(bool coDungTaiKhoan, bool laCongDoanCoSo)
{
    if (!coDungTaiKhoan)
        return BookList::A;
    return laCongDoanCoSo ? BookList::B : BookList::C;
}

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
    QList<CatalogEntry> out;
    for (int n : numbers)
        out << DanhMucTenSo().at(n - 1);
    return out;
}

const QList<BookKind>& bookKinds()
{
    static const QList<BookKind> all = [] {
        QList<BookKind> l;
        for (const KindRow& r : kKinds)
            l << BookKind{r.kind,
                          r.builder,
                          r.boxes,
                          r.lists,
                          QString::fromUtf8(r.listAccount),
                          QString::fromUtf8(r.bookAccount),
                          r.needs};
        return l;
    }();
    return all;
}

const BookKind* bookKind(int kind)
{
    for (const BookKind& k : bookKinds())
        if (k.kind == kind)
            return &k;
    return nullptr;
}

BookFamily familyOf(const QString& name, bool summary)
{
    for (const FamilyRow& f : kFamilies) {
        const char* pattern = summary ? f.summaryPattern : f.detailPattern;
        if (*pattern && vntext::jetLikeMatch(QString::fromUtf8(pattern), name))
            return f.family;
    }
    return BookFamily::None;
}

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
    static const FamilyBooks none{};
    for (const auto& [f, books] : all)
        if (f == family)
            return books;
    return none;
}

QStringList periodNames()
{
    QStringList l{QStringLiteral("Cả năm"), QStringLiteral("6 tháng đầu năm"), QStringLiteral("6 tháng cuối năm"),
                  QStringLiteral("Quý I"), QStringLiteral("Quý II"), QStringLiteral("Quý III"), QStringLiteral("Quý IV")};
    for (int m = 1; m <= 12; ++m)
        l << QStringLiteral("Tháng %1").arg(m);
    return l;
}

QString expandPeriodCode(const QString& text)
{
    for (const auto& c : kCodes)
        if (text.contains(QLatin1String(c[0]), Qt::CaseInsensitive))
            return QString::fromUtf8(c[1]);
    return text;
}

bool isPeriodName(const QString& text)
{
    if (vntext::equalNoCase(text, QStringLiteral("9 tháng đầu năm")))
        return true;
    for (const QString& n : periodNames())
        if (vntext::equalNoCase(text, n))
            return true;
    return false;
}

double leadingNumber(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([-+]?\\s*(\\d+(\\.\\d*)?|\\.\\d+))"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return 0;
    QString n = m.captured(1);
    n.remove(u' ');
    return n.toDouble();
}

QString boundMargin(const QString& text)
{
    const double v = leadingNumber(text.trimmed());
    if (v > 30)
        return QStringLiteral("30");
    if (v <= 0)
        return QStringLiteral("10");
    return text;
}

int marginTwips(const QString& text)
{
    // Banker's rounding, as the old arithmetic rounded.
    return int(std::nearbyint(leadingNumber(text) / 25.0 * 1440.0));
}

} // namespace books
