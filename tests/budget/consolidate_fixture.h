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

namespace constest {

inline const QString kOwn = QStringLiteral("Liên đoàn Lao động quận Ba Đình");
inline const QString kOwnKind = QStringLiteral("Cơ quan LĐLĐ quận, huyện");
inline const QString kA = QStringLiteral("Công đoàn cơ sở Điện lực");
inline const QString kAKind = QStringLiteral("Cơ sở HCSN TW");
inline const QString kB = QStringLiteral("Công đoàn Công ty May 10");
inline const QString kBKind = QStringLiteral("Doanh nghiệp khác");
inline const QString kC = QStringLiteral("Trường Mầm non Hoa Sen");
inline const QString kCKind = QStringLiteral("Đơn vị trực thuộc");

inline const QString kB07 = QStringLiteral("B07-Báo cáo quyết toán thu, chi tài chính công đoàn");
inline const QString kB08 = QStringLiteral("B08-Báo cáo tổng hợp quyết toán thu, chi tài chính công đoàn");
inline const QString kB08c = QStringLiteral("B08c-Báo cáo tổng hợp quyết toán thu, chi tài chính của Kevarra");
inline const QString kB12 = QStringLiteral("B12-Tổng hợp báo cáo quyết toán thu, chi đơn vị sự nghiệp");
inline const QString kB13 = QStringLiteral("B13-Tổng hợp báo cáo tài chính doanh nghiệp công đoàn");
inline const QString kB14 = QStringLiteral("B14-Báo cáo dự toán thu, chi tài chính công đoàn");
inline const QString kB15 = QStringLiteral("B15-Báo cáo tổng hợp dự toán thu, chi tài chính công đoàn");
inline const QString kB15b = QStringLiteral("B15b-Báo cáo dự toán thu, chi tài chính của đơn vị SN");
inline const QString kB15c = QStringLiteral("B15c-Báo cáo tổng hợp dự toán thu, chi tài chính của Kevarra");
inline const QString kB20 = QStringLiteral("B20-Báo cáo tình hình tăng, giảm TSCĐ");
inline const QString kB25 = QStringLiteral("B25-Báo cáo t.hợp q.toán thu, chi CĐCS có thành viên (mẫu B07)");
inline const QString kB26 = QStringLiteral("B26-Báo cáo t.hợp dự toán thu, chi CĐCS có thành viên (mẫu B14)");
inline const QString kB27 = QStringLiteral("B27-Báo cáo t.hợp q.toán thu, chi tài chính CĐCS có thành viên");
inline const QString kB28 = QStringLiteral("B28-Báo cáo t.hợp dự toán thu, chi tài chính CĐCS có thành viên");
inline const QString kS84 = QStringLiteral("S84-Sổ tổng hợp quyết toán thu, chi tài chính công đoàn");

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

} // namespace constest
