/*
 * Gives tests one shared constant for each full report title, its code first and then a hyphen, so
 * that a title is spelled in one place; each is an inline variable, one object however many
 * sources include it.
 */
#pragma once
// The titles of the report kinds, as the report kinds list holds them.
#include <QtCore/QString>

namespace reportkinds {
// QString equality compares code units without Unicode normalization, so an accent retyped in
// decomposed form makes a title unequal though it looks the same.
inline const QString kB05 = QStringLiteral("B05-Báo cáo kết quả thực hiện chế độ tự chủ");
inline const QString kB06 = QStringLiteral("B06-Quyết định thực hiện chế độ tự chủ");
inline const QString kB07 = QStringLiteral("B07-Báo cáo quyết toán thu, chi tài chính công đoàn");
inline const QString kB08 = QStringLiteral("B08-Báo cáo tổng hợp quyết toán thu, chi tài chính công đoàn");
// Starts with "B08" as kB08 does; a prefix test tells them apart only with the hyphen, "B08-"
// against "B08b-".
inline const QString kB08b = QStringLiteral("B08b-Báo cáo quyết toán thu, chi tài chính của đơn vị SN");
inline const QString kB09 = QStringLiteral("B09-Báo cáo quyết toán thu, chi đơn vị sự nghiệp");
inline const QString kB12 = QStringLiteral("B12-Tổng hợp báo cáo quyết toán thu, chi đơn vị sự nghiệp");
inline const QString kB13 = QStringLiteral("B13-Tổng hợp báo cáo tài chính doanh nghiệp công đoàn");
inline const QString kB14 = QStringLiteral("B14-Báo cáo dự toán thu, chi tài chính công đoàn");
inline const QString kB15 = QStringLiteral("B15-Báo cáo tổng hợp dự toán thu, chi tài chính công đoàn");
// Shares the prefix "B15" with kB15 in the same way.
inline const QString kB15b = QStringLiteral("B15b-Báo cáo dự toán thu, chi tài chính của đơn vị SN");
inline const QString kB20 = QStringLiteral("B20-Báo cáo tình hình tăng, giảm TSCĐ");
inline const QString kB21 = QStringLiteral("B21-Tổng hợp báo cáo tình hình tăng, giảm TSCĐ");
// Also contains "B07", so a substring search for that code finds this title besides kB07; kB26
// does the same with "B14".
inline const QString kB25 = QStringLiteral("B25-Báo cáo t.hợp q.toán thu, chi CĐCS có thành viên (mẫu B07)");
inline const QString kB26 = QStringLiteral("B26-Báo cáo t.hợp dự toán thu, chi CĐCS có thành viên (mẫu B14)");
inline const QString kB27 = QStringLiteral("B27-Báo cáo t.hợp q.toán thu, chi tài chính CĐCS có thành viên");
inline const QString kB28 = QStringLiteral("B28-Báo cáo t.hợp dự toán thu, chi tài chính CĐCS có thành viên");
inline const QString kS83 = QStringLiteral("S83-Sổ tổng hợp dự toán thu, chi tài chính công đoàn");
inline const QString kS84 = QStringLiteral("S84-Sổ tổng hợp quyết toán thu, chi tài chính công đoàn");
} // namespace reportkinds
