#include "core/assetregister.h"
#include "support/runcontexts.h"
#include "computations_fixture.h"

#include <functional>

using computationstest::Fixture;

namespace {

class AssetRegister : public Fixture {
protected:
    // A ledger row with its running values already computed (shown values).
    void row(qint64 asset, const char* date, const char* year, double qtyIn, double costIn, double qtyOut,
             double costOut, double qtyAfter, double costAfter, const char* code, const char* reason)
    {
        QVariantMap m = {{QStringLiteral("IDTSCD"), asset},
                         {QStringLiteral("Ngayct"), QString::fromUtf8(date)},
                         {QStringLiteral("ngayctchuan"), QString::fromUtf8(date).right(4) + QString::fromUtf8(date).mid(3, 2) +
                                                              QString::fromUtf8(date).left(2)},
                         {QStringLiteral("soluongtang"), qtyIn * 1000},
                         {QStringLiteral("nguyengiatang"), costIn * 1000},
                         {QStringLiteral("soluonggiam"), qtyOut * 1000},
                         {QStringLiteral("nguyengiagiam"), costOut * 1000},
                         {QStringLiteral("soluongcuoinam"), qtyAfter * 1000},
                         {QStringLiteral("nguyengiacuoinam"), costAfter * 1000},
                         {QStringLiteral("Sohieuct"), QString::fromUtf8(code)},
                         {QStringLiteral("lydotanggiam"), QString::fromUtf8(reason)}};
        m[QStringLiteral("nam")] = year ? QVariant(QString::fromUtf8(year)) : QVariant(QMetaType::fromType<QString>());
        insert(QStringLiteral("assets"), QStringLiteral("ChitietNGHM"), m);
    }
    void listed(qint64 id, int mark)
    {
        insert(QStringLiteral("work"), QStringLiteral("tscdtemp"),
               {{QStringLiteral("ID"), id}, {QStringLiteral("nam10"), mark}, {QStringLiteral("Quycach"), QStringLiteral("copied")}});
    }
    // "id:nam1..nam8|quycach|phukien" in shown values, one line per kept row.
    std::string table()
    {
        const db::Recordset rs = s.query(QStringLiteral("SELECT * FROM work.tscdtemp ORDER BY ID"));
        QStringList out;
        for (int r = 0; r < rs.recordCount(); ++r) {
            QStringList p{rs.valueAt(r, QStringLiteral("ID")).toString() + u':'};
            for (int n = 1; n <= 8; ++n)
                p << QString::number(rs.valueAt(r, QStringLiteral("nam%1").arg(n)).toDouble() / 1000, 'f', 0);
            p << rs.valueAt(r, QStringLiteral("quycach")).toString() << rs.valueAt(r, QStringLiteral("phukien")).toString();
            out << p.join(u'|');
        }
        return out.join(u'\n').toStdString();
    }
    // The ledger of each case, each asset listed with its mark by `list`.
    void eachCase(const std::function<void(qint64, int)>& list)
    {
        // 1: held from before the year, no row in it.
        row(1, "10/05/2013", "2013", 2, 30000000, 0, 0, 2, 30000000, "GT 1", "Mua");
        list(1, 1);
        // 2: bought in the year and depreciated at its end.
        row(2, "15/03/2015", "2015", 1, 12000000, 0, 0, 1, 12000000, "PC 7", "Mua máy");
        row(2, "31/12/2015", "2015", 0, 0, 0, 0, 1, 12000000, "", "Tính hao mòn TS năm 2015");
        list(2, 2);
        // 3: sold in full in the year: kept.
        row(3, "01/02/2014", "2014", 1, 8000000, 0, 0, 1, 8000000, "GT 3", "Mua");
        row(3, "20/06/2015", "2015", 0, 0, 1, 8000000, 0, 0, "GG 3", "Thanh lý");
        list(3, 2);
        // 4: gone before the year, only depreciation in it: dropped.
        row(4, "01/02/2014", "2014", 1, 5000000, 1, 5000000, 0, 0, "GT 4", "Mua");
        row(4, "31/12/2015", "2015", 0, 0, 0, 0, 0, 0, "", "Tính hao mòn");
        list(4, 2);
        // 5: no row up to the year: left as copied.
        row(5, "01/01/2016", "2016", 1, 1000, 0, 0, 1, 1000, "GT 5", "Mua");
        list(5, 2);
        // 6: a row with an empty year counts for the end values, never as a movement.
        row(6, "", "", 3, 900, 0, 0, 3, 900, "GT 6", "Nhập TS cũ");
        list(6, 2);
        // 7: listed as held from before the year: its movement in the year is not folded.
        row(7, "01/02/2014", "2014", 1, 4000, 0, 0, 1, 4000, "GT 7", "Mua");
        row(7, "15/06/2015", "2015", 0, 400, 0, 0, 1, 4400, "NC 7", "Nâng cấp");
        list(7, 1);
        // 8, 9: closing figures kept as text are read as the program reads a
        // value ("5x", "6e3 x": no number, so nothing left: dropped), not by the
        // engine's cast (5, 6000).
        row(8, "01/02/2014", "2014", 1, 500, 0, 0, 1, 500, "GT 8", "Mua");
        list(8, 2);
        row(9, "01/02/2014", "2014", 1, 600, 0, 0, 1, 600, "GT 9", "Mua");
        list(9, 2);
        exec(QStringLiteral("UPDATE assets.ChitietNGHM SET soluongcuoinam = '5x' WHERE IDTSCD = 8"));
        exec(QStringLiteral("UPDATE assets.ChitietNGHM SET soluongcuoinam = '6e3 x', nguyengiacuoinam = NULL WHERE IDTSCD = 9"));
    }
};

TEST_F(AssetRegister, OneYearOfEachAsset)
{
    eachCase([&](qint64 id, int mark) { listed(id, mark); });
    ASSERT_TRUE(LapSoTSCDTheoNam(testsupport::sharedWriteContext(), QStringLiteral("2015")));
    EXPECT_EQ(table(), "1:|2|30000000|0|0|0|0|2|30000000||\n"
                       "2:|0|0|1|12000000|0|0|1|12000000|PC 7 (15/03/2015) |Mua máy; \n"
                       "3:|1|8000000|0|0|1|8000000|0|0|GG 3 (20/06/2015) |Thanh lý; \n"
                       "5:|0|0|0|0|0|0|0|0|copied|\n"
                       "6:|3|900|0|0|0|0|3|900||\n"
                       "7:|1|4400|0|0|0|0|1|4400||");
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM work.tscdtemp WHERE ID IN (8, 9)")).toInt(), 0);
}

// The register's marked rows copied with their year in one statement leave
// the work table as a copy completed row by row leaves it, value for value.
TEST_F(AssetRegister, CopiedWithTheYearAsCompletedRowByRow)
{
    eachCase([&](qint64 id, int mark) {
        insert(QStringLiteral("assets"), QStringLiteral("TSCD"),
               {{QStringLiteral("ID"), id}, {QStringLiteral("nam10"), mark}, {QStringLiteral("Quycach"), QStringLiteral("copied")},
                {QStringLiteral("TenTS"), QStringLiteral("Tài sản %1").arg(id)}, {QStringLiteral("nam1"), 7000.0 * double(id)}});
    });
    // Not marked: never copied.
    insert(QStringLiteral("assets"), QStringLiteral("TSCD"), {{QStringLiteral("ID"), 10}, {QStringLiteral("nam10"), 0}});
    const auto everything = [&] {
        const db::Recordset rs = s.query(QStringLiteral("SELECT * FROM work.tscdtemp ORDER BY ID"));
        QStringList out;
        for (int r = 0; r < rs.recordCount(); ++r) {
            QStringList p;
            for (int c = 0; c < rs.fieldCount(); ++c) {
                const QVariant v = rs.valueAt(r, c);
                p << QString::fromLatin1(v.typeName()) + u'=' +
                         (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17) : v.toString());
            }
            out << p.join(u'|');
        }
        return out.join(u'\n').toStdString();
    };
    const db::Params none;
    QStringList common; // the copy as the books make it: every column both tables have
    const QStringList work = s.columns(QStringLiteral("work"), QStringLiteral("tscdtemp"));
    for (const QString& c : s.columns(QStringLiteral("assets"), QStringLiteral("TSCD")))
        if (work.contains(c, Qt::CaseInsensitive))
            common << c;
    exec(QStringLiteral("INSERT INTO work.tscdtemp (%1) SELECT %1 FROM assets.TSCD WHERE nam10 > 0 ORDER BY ID")
             .arg(common.join(u',')));
    ASSERT_TRUE(LapSoTSCDTheoNam(testsupport::sharedWriteContext(), QStringLiteral("2015")));
    const std::string rowByRow = everything();
    ASSERT_TRUE(copyYearRegister(testsupport::sharedWriteContext(), QStringLiteral("2015"), QStringLiteral("WHERE t.nam10 > 0"), none));
    EXPECT_EQ(everything(), rowByRow);
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT group_concat(ID) FROM (SELECT ID FROM work.tscdtemp ORDER BY ID)")).toString(),
              QStringLiteral("1,2,3,5,6,7"));
    EXPECT_TRUE(rec.texts.isEmpty());
}

// Many movements: both texts stop at 250 characters, mid-code if need be.
TEST_F(AssetRegister, TextsStopAt250Characters)
{
    for (int i = 1; i <= 30; ++i)
        row(7, "02/03/2015", "2015", 1, 100, 0, 0, i, 100 * i, "CT-0000-ABCDE", "Mua thêm một chiếc");
    listed(7, 2);
    ASSERT_TRUE(LapSoTSCDTheoNam(testsupport::sharedWriteContext(), QStringLiteral("2015")));
    const QString vouchers = s.scalar(QStringLiteral("SELECT quycach FROM work.tscdtemp")).toString();
    const QString reasons = s.scalar(QStringLiteral("SELECT phukien FROM work.tscdtemp")).toString();
    EXPECT_EQ(vouchers.size(), 250);
    EXPECT_EQ(reasons.size(), 250);
    EXPECT_TRUE(vouchers.startsWith(QStringLiteral("CT-0000-ABCDE (02/03/2015) ; CT-0000-ABCDE (02/03/2015) ; ")));
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT nam3 FROM work.tscdtemp")).toDouble(), 30000);
}

TEST_F(AssetRegister, EmptyTableChangesNothing)
{
    EXPECT_TRUE(LapSoTSCDTheoNam(testsupport::sharedWriteContext(), QStringLiteral("2015")));
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM work.tscdtemp")).toInt(), 0);
    EXPECT_TRUE(rec.texts.isEmpty());
}

} // namespace
