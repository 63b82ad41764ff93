/*
 * Fills a budget chart table with a fixed set of rows, so a test can start from data laid down by
 * an older install. The row table and the list of form columns are constants; layEarlierChart
 * joins them, emptying the chart and then inserting one record per row through seed. The order of
 * the row table is data too, since a row's position becomes the number stored in its form columns.
 */
#pragma once
// The budget chart that installs of earlier versions were made with: every
// row in the nine settlement and estimate forms at its place in the list,
// in no other form.
#include "platform/db/session.h"

#include <QtCore/QStringList>
#include "support/seed.h"

namespace testsupport {

struct EarlierChartRow {
    // Item and sub-item are text, not numbers: "I" and "A" stand beside "22" and "00", and the
    // leading zero has to survive.
    const char* item;
    const char* subItem;
    const char* name;
    // Written as 1 or 0 to both ketoan and ketoansnct, so the two columns always agree in this
    // chart.
    bool postable;
};

// Inserting or moving a row renumbers all rows after it: {"22", "00"} is third, so it gets 3 in
// each form column.
inline const EarlierChartRow kEarlierChart[] = {
    {"I", "B", "Tổng cộng thu", false},
    {"I", "A", "Thu tài chính công đoàn tại đơn vị", false},
    {"22", "00", "Thu kinh phí công đoàn", true},
    {"22", "01", "Kinh phí công đoàn khu vực hành chính sự nghiệp", true},
    {"22", "02", "Kinh phí công đoàn khu vực sản xuất kinh doanh", true},
    {"23", "00", "Thu đoàn phí công đoàn", true},
    {"23", "01", "Đoàn phí công đoàn khu vực hành chính sự nghiệp", true},
    {"23", "02", "Đoàn phí công đoàn khu vực sản xuất kinh doanh", true},
    {"24", "00", "Thu khác", true},
    {"24", "01", "Chuyên môn cấp hỗ trợ", true},
    {"24", "02", "Thu khác tại đơn vị", true},
    {"45", "00", "Ngân sách Nhà nước cấp hỗ trợ", true},
    {"25", "00", "Kinh phí cấp trên cấp", true},
    {"25", "01", "Kinh phí cấp trên cấp cho đơn vị tự tổng hợp báo cáo", true},
    {"25", "02", "Kinh phí cấp trên cấp cho đơn vị không tự tổng hợp báo cáo", true},
    {"26", "00", "Tài chính công đoàn tích luỹ đầu kỳ", true},
    {"44", "00", "Kinh phí cấp dưới nộp lên", true},
    {"46", "00", "Nhận bàn giao tài chính", true},
    {"II", "B", "Tổng cộng chi", false},
    {"II", "A", "Chi tài chính công đoàn tại đơn vị", false},
    {"27", "00", "Lương, phụ cấp", true},
    {"27", "01", "Lương, phụ cấp cán bộ trong biên chế", true},
    {"27", "02", "Lương, phụ cấp của lao động khác", true},
    {"28", "00", "Phụ cấp cán bộ công đoàn", true},
    {"29", "00", "Chi quản lý hành chính", true},
    {"29", "01", "Khoán chi quản lý hành chính", true},
    {"30", "00", "Chi xây dựng cơ bản", true},
    {"31", "00", "Chi hoạt động phong trào", true},
    {"32", "00", "Mua sắm, sửa chữa lớn TSCĐ", true},
    {"33", "00", "Chi cho đơn vị chưa thành lập công đoàn cơ sở", true},
    {"34", "00", "Đầu tư XDCB, mua sắm, sửa chữa TSCĐ", true},
    {"35", "00", "Chi đào tạo cán bộ", true},
    {"36", "00", "Chi khen thưởng", true},
    {"37", "00", "Kinh phí đã nộp cấp trên", true},
    {"37", "01", "Kinh phí đã nộp cấp trên của đơn vị tự tổng hợp báo cáo", true},
    {"37", "02", "Kinh phí đã nộp cấp trên của đơn vị không tự tổng hợp báo cáo", true},
    {"40", "00", "Chi khác", true},
    {"43", "00", "Kinh phí cấp cho cấp dưới", true},
    {"47", "00", "Bàn giao tài chính", true},
    {"48", "00", "Tài chính công đoàn tích luỹ cuối kỳ", true},
    {"49", "00", "Kinh phí công đoàn phải nộp cấp trên", false},
};

// These strings are used as column names of the chart, so each must exist there; their own order
// does not affect the stored values.
inline const QStringList& earlierChartForms()
{
    static const QStringList f{"quyettoan", "B07b", "THquyettoan", "B08b", "dutoan", "THdutoan", "B15b",
                               "THquyettoancstv", "THDutoancstv"};
    return f;
}

// Replaces the rows of `chart` (a qualified MLNSCD) by the earlier chart.
inline bool layEarlierChart(db::Session& s, const QString& chart)
{
    // The old rows go first, so a false return may leave the chart empty or only partly filled.
    if (!testsupport::seed(s, QStringLiteral("DELETE FROM ") + chart))
        return false;
    int place = 0;
    for (const EarlierChartRow& r : kEarlierChart) {
        // Raised before use, so places start at 1, and heading rows that are not postable take a
        // number as well.
        ++place;
        QStringList cols{QStringLiteral("muc"), QStringLiteral("tieumuc"), QStringLiteral("chitieu"), QStringLiteral("cothesua"),
                         QStringLiteral("ketoan"), QStringLiteral("ketoansnct"), QStringLiteral("ploaibc")};
        db::Params p{QString::fromUtf8(r.item), QString::fromUtf8(r.subItem), QString::fromUtf8(r.name), QString(),
                     r.postable ? 1 : 0, r.postable ? 1 : 0, QStringLiteral("1")};
        // Columns and values grow together here; adding to one without the other would shift or
        // unbalance the bindings.
        for (const QString& f : earlierChartForms()) {
            cols << QStringLiteral("[%1]").arg(f);
            p << place;
        }
        // One mark per column: seven fixed ones plus nine forms give 16, matching the 16 values in
        // p.
        const QStringList marks(cols.size(), QStringLiteral("?"));
        // Table and column names cannot be bound as parameters, so they are spliced into the text,
        // while the row's values are bound.
        if (!testsupport::seed(s, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(chart, cols.join(u','), marks.join(u',')), p))
            return false;
    }
    return true;
}

} // namespace testsupport
