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
        for (int n = 1; n <= 35; ++n)
            if (n != 15)
                numbers << n;
        break;
    }
    QList<CatalogEntry> out;
    for (int n : numbers)
        out << DanhMucTenSo().at(n - 1);
    return out;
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
