// The materials detail book's order: within a warehouse and material (their
// names compared without regard to case), the openings first in the order of
// the stock lines' codes and prices, then the period's rows by date, voucher
// and line whatever their price, rows alike in all three in the order they
// were written; other accounts and other dates left out.
#include "books/bookbuilder.h"
#include "support/runcontexts.h"
#include "books/keeprows.h"
#include "core/computations_fixture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

using computationstest::Fixture;

namespace {

using bookstest::KeepRows;

struct MaterialOrder : Fixture {
    void SetUp() override
    {
        Fixture::SetUp();
        QDir(pf.path()).mkpath(QStringLiteral("report"));
        QFile f(pf.file(QStringLiteral("report/brsochitietvattuhh2.rpt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("tenkho tenvtts dongia donvitinh sohieuct ngayct ngayctchuan idct idchitietct diengiai soluongnhap"
                " SotienVNDnhap soluongxuat SotienVNDxuat soluongton SotienVNDton");
    }
    // A stock line: warehouse, material, code, price (shown units).
    static QVariantMap item(const char* store, const char* name, const char* code, double price, const char* account = "152")
    {
        return {{QStringLiteral("tenkho"), QString::fromUtf8(store)}, {QStringLiteral("tenvtts"), QString::fromUtf8(name)},
                {QStringLiteral("masovtts"), QLatin1String(code)}, {QStringLiteral("dongia"), price * 1000},
                {QStringLiteral("donvitinh"), QStringLiteral("Cái")}, {QStringLiteral("matk"), QLatin1String(account)}};
    }
    void opening(QVariantMap it, double qty)
    {
        it.insert({{QStringLiteral("soluongton"), qty * 1000}, {QStringLiteral("sotienvndton"), qty * it.value("dongia").toDouble()}});
        insert(db::schema::Finance, QStringLiteral("vattuHHdaunam"), it);
    }
    void move(QVariantMap it, const char* key, int voucher, const char* text, double in)
    {
        it.insert({{QStringLiteral("ngayctchuan"), QLatin1String(key)}, {QStringLiteral("idct"), voucher},
                   {QStringLiteral("idchitietct"), 1}, {QStringLiteral("diengiai"), QString::fromUtf8(text)},
                   {QStringLiteral("soluongnhap"), in * 1000}, {QStringLiteral("SotienVNDnhap"), in * it.value("dongia").toDouble()}});
        insert(db::schema::Finance, QStringLiteral("vattuHH"), it);
    }
    // The detail book of 1521 over a period, its rows kept in `p`.
    static books::BuildResult book(const char* from, const char* to, const char* title, KeepRows& p)
    {
        books::BookRequest r;
        r.startKey = QLatin1String(from);
        r.endKey = QLatin1String(to);
        r.periodTitle = QString::fromUtf8(title);
        r.account = QStringLiteral("1521");
        return books::LapVaInSo(testsupport::sharedBookContext(), 33, r, p);
    }
};

TEST_F(MaterialOrder, OpeningsByCodeThenTheRowsByDateAcrossPrices)
{
    // Paper: code G1 at 2.000, code G2 at the lower 1.000; pens with no stock left.
    const QVariantMap g1 = item("Kho A", "Giấy", "G1", 2000), g2 = item("Kho A", "Giấy", "G2", 1000);
    opening(g1, 5);
    opening(g2, 3);
    opening(item("Kho B", "Bút", "B1", 500), 0);
    move(g1, "20150215", 9, "trước kỳ", 2); // before March: in G1's opening
    move(g2, "20150310", 3, "c", 1);
    move(g1, "20150305", 2, "b", 1);
    move(item("kho a", "giấy", "G2", 1000), "20150302", 1, "a", 1); // the same warehouse and material, typed in lower case
    move(g1, "20150310", 3, "d", 1);                                   // alike in date, voucher and line: after c
    move(item("Kho B", "Bút", "B1", 500), "20150320", 5, "e", 1);
    move(item("Kho A", "Giấy", "G1", 2000, "153"), "20150312", 6, "another account", 1);
    move(g1, "20150401", 7, "after the month", 1);

    KeepRows p;
    ASSERT_EQ(book("20150301", "20150331", "Tháng 3", p), books::BuildResult::Printed) << rec.last().toStdString();
    const struct {
        const char* text;
        double dongia, stock; // stock: the opening's quantity (openings only)
    } want[] = {
        {"Tồn đầu kỳ", 2000, 7}, {"Tồn đầu kỳ", 1000, 3}, {"a", 1000, 0}, {"b", 2000, 0},
        {"c", 1000, 0},          {"d", 2000, 0},          {"e", 500, 0},
    };
    ASSERT_EQ(p.rows.size(), int(std::size(want)));
    for (int i = 0; i < p.rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p.at(i, "diengiai").toString(), QString::fromUtf8(want[i].text));
        EXPECT_DOUBLE_EQ(p.at(i, "dongia").toDouble(), want[i].dongia * 1000);
        if (want[i].stock > 0) {
            EXPECT_DOUBLE_EQ(p.at(i, "soluongton").toDouble(), want[i].stock * 1000);
            EXPECT_TRUE(p.at(i, "ngayctchuan").isNull());
        }
    }
}

// A receipt left without a warehouse stores none, an issue picked from the
// stock summary the empty text: the book has one opening of the item and its
// rows follow it, under one warehouse.
TEST_F(MaterialOrder, AWarehouseStoredMissingOrEmptyIsOneWarehouse)
{
    const auto line = [&](const QVariant& store, const char* key, int voucher, const char* text, double in, double out) {
        QVariantMap it = item("", "Giấy A4", "GA4", 50000);
        it.insert({{QStringLiteral("tenkho"), store}, {QStringLiteral("ngayctchuan"), QLatin1String(key)},
                   {QStringLiteral("idct"), voucher}, {QStringLiteral("idchitietct"), 1},
                   {QStringLiteral("diengiai"), QString::fromUtf8(text)}, {QStringLiteral("soluongnhap"), in * 1000},
                   {QStringLiteral("SotienVNDnhap"), in * 50000 * 1000}, {QStringLiteral("soluongxuat"), out * 1000},
                   {QStringLiteral("SotienVNDxuat"), out * 50000 * 1000}});
        insert(db::schema::Finance, QStringLiteral("vattuHH"), it);
    };
    line(QVariant(), "20150110", 1, "nhập tháng 1", 10, 0);
    line(QStringLiteral(""), "20150210", 2, "xuất", 0, 4);
    line(QVariant(), "20150220", 3, "nhập", 2, 0);

    KeepRows p;
    ASSERT_EQ(book("20150201", "20150228", "Tháng 2", p), books::BuildResult::Printed) << rec.last().toStdString();
    QStringList got;
    for (int i = 0; i < p.rows.size(); ++i)
        got << QStringLiteral("%1|%2|%3").arg(p.at(i, "tenkho").toString(), p.at(i, "diengiai").toString(),
                                            QString::number(p.at(i, "soluongton").toDouble() / 1000));
    EXPECT_EQ(got, (QStringList{QStringLiteral("|Tồn đầu kỳ|10"), QStringLiteral("|xuất|0"), QStringLiteral("|nhập|0")}));
}

} // namespace
