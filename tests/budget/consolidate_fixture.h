#pragma once
// Data of the consolidation tests, laid over any fixture of the year 2015
// (the windowless tests and the window's): a budget chart whose rows carry the
// orders of the consolidated estimate (B15-, B15c), consolidated settlement
// (B08-, B08c), settlement and estimate (B07-, B14-, and so B25-, B26-) and
// member-union (B27-, B28-) layouts, the asset kinds of the asset
// report, a district federation as the own unit with three subordinate units
// of three kinds, reports of the input book with their lines, and readers of
// the scratch lines.
#include "budget/budgetamounts.h"
#include "platform/db/recordset.h"

#include <QtCore/QVariantMap>

#include <functional>
#include "support/seed.h"
#include "support/reportkinds.h"

namespace constest {

using namespace reportkinds;

inline const QString kOwn = QStringLiteral("Liên đoàn Lao động quận Ba Đình");
inline const QString kOwnKind = QStringLiteral("Cơ quan LĐLĐ quận, huyện");
inline const QString kA = QStringLiteral("Công đoàn cơ sở Điện lực");
inline const QString kAKind = QStringLiteral("Cơ sở HCSN TW");
inline const QString kB = QStringLiteral("Công đoàn Công ty May 10");
inline const QString kBKind = QStringLiteral("Doanh nghiệp khác");
inline const QString kC = QStringLiteral("Trường Mầm non Hoa Sen");
inline const QString kCKind = QStringLiteral("Đơn vị trực thuộc");

inline const QString kB08c = QStringLiteral("B08c-Báo cáo tổng hợp quyết toán thu, chi tài chính của Kevarra");
inline const QString kB15c = QStringLiteral("B15c-Báo cáo tổng hợp dự toán thu, chi tài chính của Kevarra");

// One line of an input report: item, sub-item, column, value as shown.
struct Line {
    const char* item;
    const char* sub;
    const char* column;
    double value;
};

template <class Base>
class Data : public Base {
protected:
    // The chart: every line sits in the consolidated layouts at one order;
    // the settlement layout (B07-) leaves out the unit counts and the
    // sub-items of the consolidated reports.
    void chart()
    {
        this->exec(QStringLiteral("DELETE FROM reference.MLNSCD"));
        struct Row {
            const char *muc, *tieumuc, *text;
            bool b07;
        };
        const Row rows[] = {
            {"01", "00", "Số công đoàn cơ sở", false},   {"01", "01", "CĐCS khối HCSN", false},
            {"01", "02", "CĐCS khối SXKD", false},       {"01", "03", "Nghiệp đoàn", false},
            {"05", "00", "Số lao động", true},           {"05", "01", "Lao động khối HCSN", false},
            {"05", "02", "Lao động khối SXKD", false},   {"17", "00", "Số cán bộ công đoàn", true},
            {"18", "00", "Cán bộ cấp tỉnh", false},      {"20", "00", "Cán bộ CĐCS", false},
            {"21", "00", "Cán bộ đơn vị sự nghiệp", false},
            {"I", "A", "Thu tài chính công đoàn", true}, {"I", "B", "Tổng cộng thu", true},
            {"22", "00", "Thu kinh phí công đoàn", true}, {"22", "01", "Kinh phí khối HCSN", false},
            {"22", "02", "Kinh phí khối SXKD", false},   {"25", "00", "Kinh phí cấp trên cấp", true},
            {"25", "01", "Cấp trực tiếp", false},        {"25", "02", "Cấp qua cấp dưới", false},
            {"26", "00", "Tài chính tích luỹ đầu kỳ", true},
            {"II", "A", "Chi tài chính công đoàn", true}, {"II", "B", "Tổng cộng chi", true},
            {"31", "00", "Chi hoạt động phong trào", true}, {"48", "00", "Tích luỹ cuối kỳ", true},
        };
        int order = 0;
        for (const Row& r : rows) {
            ++order;
            this->insert(db::schema::Reference, QStringLiteral("MLNSCD"),
                         {{"muc", r.muc}, {"tieumuc", r.tieumuc}, {"ploaibc", "1"}, {"chitieu", QString::fromUtf8(r.text)},
                          {"THdutoan", order}, {"THquyettoan", order}, {"quyettoan", r.b07 ? order : 0},
                          {"dutoan", r.b07 ? order : 0}, {"THquyettoancstv", order}, {"THDutoancstv", order}});
        }
        this->exec(QStringLiteral("DELETE FROM reference.loaits"));
        int kind = 0;
        for (const char* code : {"1", "101", "104"})
            this->insert(db::schema::Reference, QStringLiteral("loaits"),
                         {{"maloaits", code}, {"tenloaits", QStringLiteral("Loại ") + QLatin1String(code)},
                          {"donvitinh", "cái"}, {"TSCD", ++kind}});
    }

    // A report of the input book and its lines; its id.
    qint64 report(const QString& title, const QString& period, const QString& unit, const QString& kind,
                  std::initializer_list<Line> lines, const QString& block = QString(), int temporary = 0)
    {
        const qint64 id = this->insert(db::schema::Finance, QStringLiteral("baocaoNSCD"),
                                       {{"loaibaocao", title}, {"kybaocao", period}, {"Tendonvi", unit},
                                        {"Loaidonvi", kind}, {"Khoidonvi", block}, {"IDphongban", temporary},
                                        {"Tendonvicap2", QStringLiteral("Hà Nội")}, {"Tendonvicap3", QStringLiteral("Ba Đình")}});
        for (const Line& l : lines)
            this->insert(db::schema::Finance, QStringLiteral("chitieuNSCD"),
                         {{"IDdonvi", id}, {"tendonvi", unit}, {"masomuc", l.item}, {"masotieumuc", l.sub},
                          {"ploaibc", "1"}, {QLatin1String(l.column), l.value * 1000}});
        return id;
    }

    // The display text of an amount of a scratch line ("<none>" when the
    // line is missing).
    QString cell(const QString& item, const QString& sub, const QString& column)
    {
        const db::Recordset rs = this->s.query(
            QStringLiteral("SELECT Str%1 FROM work.chitieuNSCDtemp WHERE masomuc = ? AND masotieumuc = ? ORDER BY stt, id")
                .arg(column),
            {item, sub});
        if (rs.recordCount() != 1)
            return QStringLiteral("<%1 lines>").arg(rs.recordCount());
        return rs.valueAt(0, 0).toString();
    }
    // Every scratch line with its amounts, for before/after checks.
    QStringList allLines()
    {
        return this->rows(QStringLiteral("SELECT masomuc, masotieumuc, stt, ") + budget::amountColumns().join(u',') +
                          QStringLiteral(", ") + budget::amountTextColumns().join(u',') +
                          QStringLiteral(" FROM work.chitieuNSCDtemp ORDER BY stt, masomuc, masotieumuc, id"));
    }
};

// A district's quarter worked by hand: a grassroots unit of a local
// administrative body (A) and one of an enterprise (B) send their settlement
// of "Quý I" and their estimate of the year, with the same figures in both.
namespace district {

inline const QString kUnitA = QStringLiteral("Công đoàn cơ sở Trường Tiểu học Kim Đồng");
inline const QString kKindA = QStringLiteral("Cơ sở HCSN địa phương");
inline const QString kUnitB = QStringLiteral("Công đoàn Công ty TNHH Minh Phát");
inline const QString kKindB = QStringLiteral("Doanh nghiệp khác");

// An input line: item, sub-item, A's and B's shown figure (0: not typed).
struct InputLine {
    const char *item, *sub;
    double a, b;
};
// The lines every shape types alike; item 24's total is the one the
// settlement and the estimate add up from its sub-items.
inline const InputLine kFixed[] = {
    {"24", "01", 1000000, 0},       {"24", "02", 250000, 400000},  {"24", "00", 1250000, 400000},
    {"45", "00", 0, 300000},        {"26", "00", 3000000, 700000}, {"29", "00", 1200000, 0},
    {"31", "00", 2500000, 1800000}, {"40", "00", 0, 100000},
};
// Items 22, 23, 25, 27 and 37, each unit's figure, typed by the shape.
struct Figure {
    const char* item;
    double a, b;
};
inline const Figure kWhole[] = {{"22", 12345678901, 1032654321}, {"23", 5000000, 1500000},
                                {"25", 2000000, 1000000},        {"27", 4500000, 6000000},
                                {"37", 800000, 2000000}};
// A shape: per unit and item of kWhole, the lines the figure is typed in,
// joined by "+": "00" the total line, a sub-item the whole figure there, "="
// the figure split over 01 (a third) and 02 (the rest).
struct Shape {
    const char* name;
    const char* a[5];
    const char* b[5];
};
inline const Shape kTotals{"total lines, as the chart offers them",
                           {"00", "00", "00", "00", "00"}, {"00", "00", "00", "00", "00"}};
inline const Shape kTotalsAndSubItems{"total lines and sub-items both, as the earlier chart offered them",
                                      {"00+01", "00+02", "00+01", "00+01", "00+02"},
                                      {"00+02", "00+=", "00+02", "00+=", "00+01"}};
inline const Shape kSubItems{"sub-items alone", {"01", "=", "01", "01", "02"}, {"02", "01", "=", "02", "01"}};

// The lines one unit types in a shape: (item, sub-item, shown figure).
inline QList<std::tuple<QString, QString, double>> linesOf(const Shape& shape, bool a)
{
    QList<std::tuple<QString, QString, double>> out;
    for (const InputLine& l : kFixed)
        if ((a ? l.a : l.b) != 0)
            out.append({QLatin1String(l.item), QLatin1String(l.sub), a ? l.a : l.b});
    for (int i = 0; i < 5; ++i) {
        const double v = a ? kWhole[i].a : kWhole[i].b;
        const QString item = QLatin1String(kWhole[i].item);
        for (const QString& typed : QString::fromLatin1(a ? shape.a[i] : shape.b[i]).split(u'+')) {
            if (typed == QLatin1String("=")) {
                const double third = double(qint64(v / 3));
                out.append({item, QStringLiteral("01"), third});
                out.append({item, QStringLiteral("02"), v - third});
            } else {
                out.append({item, typed, v});
            }
        }
    }
    return out;
}

// The consolidated report's lines: "item.sub level=shown" for the level
// column of the grassroots unions, "item.sub total=shown" for the report's
// total column. A's 22 and 23 by its kind on 01, B's on 02; both units' 25
// and 37 on 02 (units that do not report directly); both units' 27, their
// union officials' allowances, on 27-03.
//   I - A = 13.378.333.222 + 6.500.000 + 1.650.000 + 300.000
//   I - B = I - A + 3.000.000 + 3.700.000
//   II- A = 10.500.000 + 1.200.000 + 4.300.000 + 100.000
//   II- B = II- A + 2.800.000;  48 = I - B - II- B
inline const QStringList& consolidatedLines()
{
    static const QStringList l{
        "22.01 level=12.345.678.901", "22.02 level=1.032.654.321", "22.00 total=13.378.333.222",
        "23.01 level=5.000.000",      "23.02 level=1.500.000",     "23.00 total=6.500.000",
        "24.01 level=1.000.000",      "24.02 level=650.000",       "24.00 total=1.650.000",
        "45.00 total=300.000",        "I.A total=13.386.783.222",  "25.01 level=",
        "25.02 level=3.000.000",      "25.00 total=3.000.000",     "26.00 total=3.700.000",
        "I.B total=13.393.483.222",   "27.01 level=",              "27.02 level=",
        "27.03 level=10.500.000",     "27.00 total=10.500.000",    "29.00 total=1.200.000",
        "31.00 total=4.300.000",      "40.00 total=100.000",       "II.A total=16.100.000",
        "37.01 level=",               "37.02 level=2.800.000",     "37.00 total=2.800.000",
        "II.B total=18.900.000",      "48.00 total=13.374.583.222"};
    return l;
}

// The summary book's figure columns checked, and each unit's row (the
// columns that show a figure); summed, the rows give the group lines above.
inline const QStringList& bookColumns()
{
    static const QStringList c{"f01011", "f01021", "f01",  "f2201", "f22021", "f22",  "f11012", "f11022", "f23",
                               "f2401",  "f2402",  "f45",  "fIA",   "f2502",  "f26",  "fIB",    "f28",    "f27",
                               "f29",    "f31",    "f33",  "fIIA",  "f3702",  "fIIB", "f48"};
    return c;
}
inline QStringList bookRows()
{
    return {kUnitA + QStringLiteral("|f01011=1 f01=1 f2201=12.345.678.901 f22=12.345.678.901 f11012=5.000.000 "
                                    "f23=5.000.000 f2401=1.000.000 f2402=250.000 fIA=12.351.928.901 f2502=2.000.000 "
                                    "f26=3.000.000 fIB=12.356.928.901 f28=4.500.000 f27=4.500.000 f29=1.200.000 "
                                    "f31=2.500.000 fIIA=8.200.000 f3702=800.000 fIIB=9.000.000 f48=12.347.928.901"),
            kUnitB + QStringLiteral("|f01021=1 f01=1 f22021=1.032.654.321 f22=1.032.654.321 f11022=1.500.000 "
                                    "f23=1.500.000 f2402=400.000 f45=300.000 fIA=1.034.854.321 f2502=1.000.000 "
                                    "f26=700.000 fIB=1.036.554.321 f28=6.000.000 f27=6.000.000 f31=1.800.000 "
                                    "f33=100.000 fIIA=7.900.000 f3702=2.000.000 fIIB=9.900.000 f48=1.026.654.321")};
}

// The consolidated lines in the form of consolidatedLines(), read by
// `shown` (item, sub-item, and whether the level column is asked).
inline QStringList consolidatedLinesShown(const std::function<QString(const QString&, const QString&, bool)>& shown)
{
    QStringList out;
    for (const QString& e : consolidatedLines()) {
        const QString line = e.section(u' ', 0, 0), what = e.section(u' ', 1).section(u'=', 0, 0);
        out << line + u' ' + what + u'=' +
                   shown(line.section(u'.', 0, 0), line.section(u'.', 1), what == QLatin1String("level"));
    }
    return out;
}

// The book's rows in the form of bookRows(): `rows` of them, each named by
// `name` (row) with the figure `figure` (row, column) of each checked column.
inline QStringList bookRowsShown(int rows, const std::function<QString(int)>& name,
                                 const std::function<QString(int, const QString&)>& figure)
{
    QStringList out;
    for (int r = 0; r < rows; ++r) {
        QStringList filled;
        for (const QString& c : bookColumns())
            if (const QString v = figure(r, c); !v.isEmpty())
                filled << c + u'=' + v;
        out << name(r) + u'|' + filled.join(u' ');
    }
    return out;
}

} // namespace district

} // namespace constest
