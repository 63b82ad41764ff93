/*
 * Checks the recomputation of fixed asset ledgers, where rows of movements are walked by date into
 * running quantity, price, cost and depreciation, and the totals are copied to the asset's own
 * row. Each test seeds an asset with its movements, then runs either `TinhChiTietTSCD` on a
 * recordset of one asset or `recomputeAssets` on a list of ids, and reads the tables back. Inputs
 * are typed as shown amounts and stored as thousandths, so direct checks on columns expect values
 * 1000 times larger. The failure tests block one update and require that neither ledger nor asset
 * row has changed.
 */
#include "core/writecontext.h"
#include "support/runcontexts.h"
#include "core/assetcalc.h"
#include "computations_fixture.h"
#include "support/seed.h"
#include "support/statementfault.h"

using computationstest::Fixture;

namespace {

// One ledger row as written by its writer (shown values).
struct Row {
    // Day/month/year in ten characters where the date key is to be derived from it; a shorter text
    // such as "1/2/2015" is used on purpose to test a date that yields no key.
    const char* date;
    const char* kind; // nullptr: no value
    // Shown units, which `asset` multiplies by 1000 on the way in: a quantity of 1 is stored as
    // 1000 and a price of 12000000 as 12000000000. A price and a cost are separate inputs, since
    // an increase is typed by price and a cost adjustment by amount.
    double qtyIn, qtyOut, priceIn, costIn, costOut, depIn;
    // Voucher number, also used to build the reason text and to find the row again in `rowOf` and
    // in the seeding updates. It must be unique within an asset wherever a test picks a row by it.
    const char* code;
};

// The helpers share the fixture's session `s`. Amounts go in as shown units through `asset` and
// come out as shown units through `ledger`, so the tables of cases never spell the stored
// thousandths.
class AssetCalc : public Fixture {
protected:
    // Inserts the asset row first because each movement needs its id, then the movements in list
    // order, so that ordering by ID later gives back the order written here. The date key and the
    // year are not set: filling them is part of what the run is tested for. An empty list gives an
    // asset without movements.
    qint64 asset(const QList<Row>& rows, const QString& schema = QStringLiteral("assets"),
                 const QString& ledger = QStringLiteral("ChitietNGHM"))
    {
        const qint64 id = insert(QStringLiteral("assets"), QStringLiteral("TSCD"),
                                 {{QStringLiteral("TenTS"), QStringLiteral("Máy tính")}});
        for (const Row& r : rows) {
            QVariantMap m = {{QStringLiteral("IDTSCD"), id},
                             {QStringLiteral("Ngayct"), QString::fromUtf8(r.date)},
                             {QStringLiteral("soluongtang"), r.qtyIn * 1000},
                             {QStringLiteral("soluonggiam"), r.qtyOut * 1000},
                             {QStringLiteral("dongiatang"), r.priceIn * 1000},
                             {QStringLiteral("nguyengiatang"), r.costIn * 1000},
                             {QStringLiteral("nguyengiagiam"), r.costOut * 1000},
                             {QStringLiteral("sohaomontang"), r.depIn * 1000},
                             {QStringLiteral("Sohieuct"), QString::fromUtf8(r.code)},
                             {QStringLiteral("lydotanggiam"), QStringLiteral("Lý do ") + QString::fromUtf8(r.code)}};
            // A null kind is stored as a typed null rather than as an empty text, because the
            // cases tell the two apart: an empty kind on a disposal is expected to be filled in,
            // while a null kind on a faulty first row must still be null after a normal run.
            m[QStringLiteral("LoaichitietNGHM")] =
                r.kind ? QVariant(QString::fromUtf8(r.kind)) : QVariant(QMetaType::fromType<QString>());
            insert(schema, ledger, m);
        }
        return id;
    }
    db::Recordset assetRow(qint64 id)
    {
        // A dynaset placed on its first row, since the single-asset run takes the asset from the
        // recordset's current row. Tests also read this same recordset after the run to see
        // whether it shows the saved values.
        db::Recordset rs = db::Recordset::dynaset(s, QStringLiteral("SELECT * FROM assets.TSCD WHERE ID = ?"), {id});
        rs.moveFirst();
        return rs;
    }
    // The ledger in the order written (a row the walk did not reach keeps
    // its stored date key) as "kind|qty|price|cost in|cost out|cost|dep out|cum. dep|residual|last" lines.
    // The statement that writes the ledger row `sohieuct` of asset `id` (by
    // its row id or its ID), as a pattern.
    QString rowOf(qint64 id, const char* sohieuct)
    {
        const qint64 row = s.scalar(QStringLiteral("SELECT ID FROM assets.ChitietNGHM WHERE IDTSCD = ? AND Sohieuct = ?"),
                                    {id, QString::fromLatin1(sohieuct)})
                               .toLongLong();
        // The word boundaries keep the pattern to one row: for row 7 it matches "ID = 7" but
        // neither "ID = 71" nor "IDTSCD = 7". The movements must be inserted before this is
        // called, as the row's ID is looked up here.
        return QStringLiteral(R"(\b(rowid|ID)\s*=\s*%1\b)").arg(row);
    }
    std::string ledger(qint64 id, const QString& table = QStringLiteral("assets.ChitietNGHM"))
    {
        // Ordered by ID, not by date, so a line's position in the expected text is that of the row
        // in the case, whatever order the walk took.
        const db::Recordset rs = s.query(QStringLiteral("SELECT LoaichitietNGHM, soluongcuoinam, dongiacuoinam,"
                                                        " nguyengiatang, nguyengiagiam, nguyengiacuoinam, sohaomongiam,"
                                                        " sohaomonluyke, giatriconlai, dongcuoi FROM %1"
                                                        " WHERE IDTSCD = ? ORDER BY ID")
                                             .arg(table),
                                         {id});
        QStringList out;
        for (int r = 0; r < rs.recordCount(); ++r) {
            // A null kind gets its own word so that it can't pass for an empty one. The numeric
            // columns make no such difference: a null there prints as 0.
            QStringList p{rs.valueAt(r, 0).isNull() ? QStringLiteral("<null>") : rs.valueAt(r, 0).toString()};
            // Columns 1 to 8 are thousandths and print without decimals, so a stored 1333333 reads
            // "1333". The last-row flag is printed as stored, which leaves it empty on the row
            // where an overdrawn walk stopped.
            for (int c = 1; c < 9; ++c)
                p << QString::number(rs.valueAt(r, c).toDouble() / 1000, 'f', 0);
            p << rs.valueAt(r, 9).toString();
            out << p.join(u'|');
        }
        return out.join(u'\n').toStdString();
    }
};

// The expected text can be followed by hand. For the adjustment on 2 units: 2 x 10.000.000 =
// 20.000.000, plus 3.000.000 = 23.000.000, and divided by 2 the price becomes 11.500.000. For the
// overdrawn ledger: 1 - 2 = -1 marks the row with "(L)" and ends the walk, so the row after it
// keeps the 77 it was given and has no running values, yet still carries the last-row flag.
struct LedgerCase {
    const char* name;
    QList<Row> rows;
    int mode;
    const char* expected;
};
// Ledgers worked by hand, with the rows they become.
const LedgerCase kLedgers[] = {
    {"bought, depreciated twice, disposed in full",
     {{"01/01/2015", "Ghi tăng TS", 1, 0, 12000000, 0, 0, 0, "GT 1"},
      {"31/12/2015", "haomonnam", 0, 0, 0, 0, 0, 2400000, ""},
      {"31/12/2016", "haomonnam", 0, 0, 0, 0, 0, 2400000, ""},
      {"15/03/2017", "", 0, 1, 0, 0, 0, 0, "GG 1"}},
     0,
     "Ghi tăng TS|1|12000000|12000000|0|12000000|0|0|12000000|0\n"
     "haomonnam|1|12000000|0|0|12000000|0|2400000|9600000|0\n"
     "haomonnam|1|12000000|0|0|12000000|0|4800000|7200000|0\n"
     "Ghi giảm GT còn lại|0|12000000|0|12000000|0|4800000|0|0|1"},
    {"cost adjustment of 3.000.000 on 2 units",
     {{"01/01/2015", "Ghi tăng TS", 2, 0, 10000000, 0, 0, 0, "GT 1"},
      {"01/06/2015", "ĐC tăng nguyên giá", 0, 0, 0, 3000000, 0, 0, "DC 1"}},
     0,
     "Ghi tăng TS|2|10000000|20000000|0|20000000|0|0|20000000|0\n"
     "ĐC tăng nguyên giá|2|11500000|3000000|0|23000000|0|0|23000000|1"},
    {"1 of 4 units disposed from a cost of 40.000.000",
     {{"01/01/2015", "Ghi tăng TS", 4, 0, 10000000, 0, 0, 0, "GT 1"},
      {"01/06/2015", "Ghi giảm GT còn lại", 0, 1, 0, 0, 0, 0, "GG 1"}},
     0,
     "Ghi tăng TS|4|10000000|40000000|0|40000000|0|0|40000000|0\n"
     "Ghi giảm GT còn lại|3|10000000|0|10000000|30000000|0|0|30000000|1"},
    {"a cost adjustment spread over 3000 units gives back the cost typed",
     {{"01/01/2015", "Ghi tăng TS", 3000, 0, 1000, 0, 0, 0, "GT 1"},
      {"01/06/2015", "ĐC tăng nguyên giá", 0, 0, 0, 1000000, 0, 0, "DC 1"}},
     0,
     "Ghi tăng TS|3000|1000|3000000|0|3000000|0|0|3000000|0\n"
     "ĐC tăng nguyên giá|3000|1333|1000000|0|4000000|0|0|4000000|1"},
    {"a further unit without price takes the running price",
     {{"01/01/2015", "tang", 1, 0, 12000000, 0, 0, 3000000, "GT 1"},
      {"01/02/2015", "ĐC tăng số lượng", 1, 0, 0, 0, 0, 0, "SL 1"}},
     0,
     "Ghi tăng TS|1|12000000|12000000|0|12000000|0|3000000|9000000|0\n"
     "ĐC tăng số lượng|2|12000000|12000000|0|24000000|0|3000000|21000000|1"},
    {"taking out more than held stops the walk; marked",
     {{"01/01/2015", "Ghi tăng TS", 1, 0, 5000000, 0, 0, 0, "GT 1"},
      {"01/02/2015", "Ghi giảm GT còn lại", 0, 2, 0, 0, 0, 0, "GG 1"},
      {"01/03/2015", "ĐC tăng số lượng", 1, 0, 0, 77, 0, 0, "SL 1"}},
     kMarkFaultsMode,
     "Ghi tăng TS|1|5000000|5000000|0|5000000|0|0|5000000|0\n"
     "Ghi giảm GT còn lại(L)|-1|0|0|0|0|0|0|0|\n"
     "ĐC tăng số lượng|0|0|77|0|0|0|0|0|1"},
    {"a first row that is no increase is marked",
     {{"01/01/2015", nullptr, 0, 0, 0, 0, 0, 100, ""}}, kMarkFaultsMode, "(L)|0|0|0|0|0|100|0|0|1"},
    {"a first row that is no increase keeps its kind in a normal run",
     {{"01/01/2015", nullptr, 0, 0, 0, 0, 0, 100, ""}}, 0, "<null>|0|0|0|0|0|100|0|0|1"},
};

TEST_F(AssetCalc, RunningValuesOfTheLedger)
{
    for (const LedgerCase& c : kLedgers) {
        SCOPED_TRACE(c.name);
        const qint64 id = asset(c.rows);
        db::Recordset a = assetRow(id);
        // The mode text is capitalised here and in lower case in the other tests; both must work
        // on the stored ledger. The call is expected to succeed even for the overdrawn ledger,
        // since a fault in the data shows as a mark on the row and not as a failed run.
        ASSERT_TRUE(TinhChiTietTSCD(testsupport::sharedWriteContext(), a, c.mode, QStringLiteral("Tructiep")));
        EXPECT_EQ(ledger(id), c.expected);
        EXPECT_TRUE(rec.texts.isEmpty());
    }
}

// Many assets recomputed at once end as each does recomputed alone, to the
// stored type of every column: each ledger is entered twice, one copy goes
// through the whole batch, the other asset by asset. The batch also takes a
// stale date key, an asset without rows, an id without an asset and an id
// given twice.
TEST_F(AssetCalc, ManyAssetsAtOnceEndAsEachAlone)
{
    // Joins all columns of a row into one text. SQLite's `quote` writes each value as a literal,
    // so 1, 1.0 and '1' stay distinct, and a null becomes the word NULL instead of turning the
    // whole joined text into null. ID and IDTSCD are left out because the two copies necessarily
    // differ there.
    const auto dump = [this](const char* table, const char* key, qint64 id) {
        QStringList cols;
        for (const QString& c : s.columns(QStringLiteral("assets"), QLatin1String(table)))
            if (c.compare(QLatin1String("ID"), Qt::CaseInsensitive) && c.compare(QLatin1String("IDTSCD"), Qt::CaseInsensitive))
                cols << QStringLiteral("quote(%1)").arg(db::quoteIdent(c));
        const db::Recordset r = s.query(QStringLiteral("SELECT %1 FROM assets.%2 WHERE %3 = ? ORDER BY ID")
                                            .arg(cols.join(QStringLiteral(" || '|' || ")), QLatin1String(table),
                                                 QLatin1String(key)),
                                        {id});
        QStringList out;
        for (int i = 0; i < r.recordCount(); ++i)
            out << r.valueAt(i, 0).toString();
        return out.join(u'\n').toStdString();
    };
    QList<QList<Row>> ledgers;
    for (const LedgerCase& c : kLedgers)
        ledgers << c.rows;
    ledgers << QList<Row>{};
    // Fresh copies are entered for each mode, so the second pass does not start from rows the
    // first has already recomputed.
    for (int mode : {0, kMarkFaultsMode}) {
        SCOPED_TRACE(mode);
        QList<qint64> batch, alone;
        for (const QList<Row>& l : ledgers) {
            batch << asset(l);
            alone << asset(l);
        }
        // A key left behind by a re-dated row, in both copies.
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE assets.ChitietNGHM SET ngayctchuan = '20141231' WHERE IDTSCD IN (?, ?)"
                                          " AND Sohieuct = 'GT 1'"),
                           {batch[1], alone[1]}));
        QList<qint64> ids = batch;
        // 999999 is the id without an asset. With 8 ledgers, the empty one and these two, the
        // batch has 11 ids, and the progress call must count all of them.
        ids << 999999 << batch[0];
        QList<int> steps;
        ASSERT_TRUE(recomputeAssets(s, db::Database(&s, QStringLiteral("assets")), ids, mode,
                                    [&steps](int i, int n) { steps << i * 100 + n; }));
        EXPECT_EQ(steps.size(), ids.size());
        // Each step is packed as i * 100 + n, so the last of 11 steps is 11 * 100 + 11 = 1111,
        // which is 11 * 101. This shows that the count ends exactly at the total.
        EXPECT_EQ(steps.last(), int(ids.size()) * 101);
        for (qint64 id : alone) {
            db::Recordset a = assetRow(id);
            ASSERT_TRUE(TinhChiTietTSCD(testsupport::sharedWriteContext(), a, mode, QStringLiteral("tructiep")));
        }
        for (int i = 0; i < batch.size(); ++i) {
            EXPECT_EQ(dump("ChitietNGHM", "IDTSCD", batch[i]), dump("ChitietNGHM", "IDTSCD", alone[i])) << i;
            EXPECT_EQ(dump("TSCD", "ID", batch[i]), dump("TSCD", "ID", alone[i])) << i;
        }
    }
    EXPECT_TRUE(rec.texts.isEmpty());
}

// The asset row receives the last row's values, the totals and the vouchers.
TEST_F(AssetCalc, AssetRowReceivesTheTotals)
{
    const qint64 id = asset({{"01/01/2015", "Ghi tăng TS", 1, 0, 12000000, 0, 0, 0, "GT 1"},
                             {"31/12/2015", "haomonnam", 0, 0, 0, 0, 0, 2400000, ""},
                             {"31/12/2016", "haomonnam", 0, 0, 0, 0, 0, 2400000, ""},
                             {"15/03/2017", "", 0, 1, 0, 0, 0, 0, "GG 1"}});
    db::Recordset a = assetRow(id);
    ASSERT_TRUE(TinhChiTietTSCD(testsupport::sharedWriteContext(), a, 0, QStringLiteral("tructiep")));
    const db::Recordset r = s.query(QStringLiteral("SELECT * FROM assets.TSCD WHERE ID = ?"), {id});
    // Reads from a new query and not from the caller's recordset, so these checks see what was
    // really saved.
    const auto v = [&](const char* f) { return r.valueAt(0, QLatin1String(f)); };
    EXPECT_EQ(v("soluong").toDouble(), 0);
    EXPECT_EQ(v("Nguyengia").toDouble(), 0);
    EXPECT_EQ(v("soluonggiam").toDouble(), 1000);
    EXPECT_EQ(v("Strsoluonggiam").toString(), QStringLiteral("1"));
    EXPECT_EQ(v("giatrigiam").toDouble(), 12000000000.0);
    EXPECT_EQ(v("Strgiatrigiam").toString(), QStringLiteral("12.000.000"));
    // The asset row drops to 0 after a full disposal, although the last ledger row of these same
    // movements keeps its cumulative 4.800.000, as the first ledger case shows.
    EXPECT_EQ(v("Sotienhaomonluyke").toDouble(), 0);
    EXPECT_EQ(v("Sohieucttang").toString(), QStringLiteral("GT 1"));
    EXPECT_EQ(v("ngaycttangchuan").toString(), QStringLiteral("20150101"));
    EXPECT_EQ(v("IDchitietctgiam").toInt(), 2015);
    EXPECT_EQ(v("sohieuctgiam").toString(), QStringLiteral("GG 1"));
    EXPECT_EQ(v("ngayctgiamchuan").toString(), QStringLiteral("20170315"));
    EXPECT_EQ(v("lydogiam").toString(), QStringLiteral("Lý do GG 1"));
    // The row shown by the caller's recordset is the saved one.
    EXPECT_EQ(a.number(QStringLiteral("giatrigiam")), 12000000000.0);
}

// The opening depreciation is what the first row held before the run: 0 on
// the first run over a new opening row, the row's depreciation afterwards.
TEST_F(AssetCalc, OpeningDepreciationComesFromTheFirstRowBeforeTheRun)
{
    const qint64 id = asset({{"01/01/2015", "Ghi tăng TS", 1, 0, 12000000, 0, 0, 3000000, "GT 1"}});
    // Both runs are over the same asset without seeding it again, so the order of the expected
    // values matters: the second run finds the 3.000.000 that the first one left on the row. The
    // residual must not shift with it: 12.000.000 - 3.000.000 = 9.000.000 both times.
    for (double expected : {0.0, 3000000000.0}) {
        db::Recordset a = assetRow(id);
        ASSERT_TRUE(TinhChiTietTSCD(testsupport::sharedWriteContext(), a, 0, QStringLiteral("tructiep")));
        EXPECT_EQ(s.scalar(QStringLiteral("SELECT Sotienhaomondauso FROM assets.TSCD WHERE ID = ?"), {id}).toDouble(),
                  expected);
        EXPECT_EQ(s.scalar(QStringLiteral("SELECT Giatriconlai FROM assets.TSCD WHERE ID = ?"), {id}).toDouble(),
                  9000000000.0);
    }
}

// Dates: a date not of ten characters keeps its stored key; two rows of one
// day go in the order they were written.
TEST_F(AssetCalc, DateKeysAndOrder)
{
    const qint64 id = asset({{"01/01/2015", "Ghi tăng TS", 2, 0, 1000, 0, 0, 0, "A"},
                             {"1/2/2015", "Ghi tăng hao mòn", 0, 0, 0, 0, 0, 10, "B"}});
    // "1/2/2015" has eight characters, so no key can be taken from it. The key and the odd year
    // 'x' are planted to prove that both columns are left alone, while the first row gets 20150101
    // and 2015.
    testsupport::seed(s, QStringLiteral("UPDATE assets.ChitietNGHM SET ngayctchuan = '20150301', nam = 'x' WHERE Sohieuct = 'B'"));
    db::Recordset a = assetRow(id);
    ASSERT_TRUE(TinhChiTietTSCD(testsupport::sharedWriteContext(), a, 0, QStringLiteral("tructiep")));
    const db::Recordset r =
        s.query(QStringLiteral("SELECT Sohieuct, ngayctchuan, nam FROM assets.ChitietNGHM WHERE IDTSCD = ? ORDER BY ID"), {id});
    EXPECT_EQ(r.valueAt(0, 1).toString(), QStringLiteral("20150101"));
    EXPECT_EQ(r.valueAt(0, 2).toString(), QStringLiteral("2015"));
    EXPECT_EQ(r.valueAt(1, 1).toString(), QStringLiteral("20150301"));
    EXPECT_EQ(r.valueAt(1, 2).toString(), QStringLiteral("x"));
}

// The figures shown are those of the exact values: the cost typed is kept to
// the last thousandth and the cost after it reads "4.000.000".
TEST_F(AssetCalc, StoredFiguresAreRoundedOnceFromExactValues)
{
    const qint64 id = asset({{"01/01/2015", "Ghi tăng TS", 3000, 0, 1000, 0, 0, 0, "GT 1"},
                             {"01/06/2015", "ĐC tăng nguyên giá", 0, 0, 0, 1000000, 0, 0, "DC 1"}});
    db::Recordset a = assetRow(id);
    ASSERT_TRUE(TinhChiTietTSCD(testsupport::sharedWriteContext(), a, 0, QStringLiteral("tructiep")));
    const db::Recordset r = s.query(QStringLiteral("SELECT nguyengiatang, Strnguyengiatang, nguyengiacuoinam, Strnguyengiacuoinam,"
                                                   " dongiatang FROM assets.ChitietNGHM WHERE IDTSCD = ? ORDER BY ID"),
                                    {id});
    ASSERT_EQ(r.recordCount(), 2);
    // The unit price share is 1.000.000 / 3000 = 333,333..., stored as 333333 thousandths.
    // Multiplying that back by 3000 would give 999.999, so this fails if the cost is ever derived
    // from the stored price instead of the exact one.
    EXPECT_EQ(r.valueAt(1, 0).toDouble(), 1000000000.0);
    EXPECT_EQ(r.valueAt(1, 1).toString(), QStringLiteral("1.000.000"));
    EXPECT_EQ(r.valueAt(1, 2).toDouble(), 4000000000.0);
    EXPECT_EQ(r.valueAt(1, 3).toString(), QStringLiteral("4.000.000"));
    EXPECT_EQ(r.valueAt(1, 4).toDouble(), 333333.0); // stored unit price: whole thousandths
    EXPECT_EQ(assetRow(id).value(QStringLiteral("strnguyengia")).toString(), QStringLiteral("4.000.000"));
}

// A movement re-dated to the end of the year is taken at its new place on
// the first run: the row before it shows the quantity held then.
TEST_F(AssetCalc, ReDatedMovementIsTakenAtItsNewDateOnTheFirstRun)
{
    const qint64 id = asset({{"01/01/2015", "Ghi tăng TS", 1, 0, 1000, 0, 0, 0, "GT 1"},
                             {"30/06/2015", "haomonnam", 0, 0, 0, 0, 0, 100, "HM"},
                             {"31/12/2015", "ĐC tăng số lượng", 1, 0, 0, 0, 0, 0, "SL"}});
    db::Recordset a = assetRow(id);
    ASSERT_TRUE(TinhChiTietTSCD(testsupport::sharedWriteContext(), a, 0, QStringLiteral("tructiep")));
    // The increase was first dated 01/03 and its key still says so.
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE assets.ChitietNGHM SET ngayctchuan = '20150301' WHERE Sohieuct = 'SL'")));
    a = assetRow(id);
    ASSERT_TRUE(TinhChiTietTSCD(testsupport::sharedWriteContext(), a, 0, QStringLiteral("tructiep")));
    const db::Recordset r = s.query(QStringLiteral("SELECT Sohieuct, soluongcuoinam, ngayctchuan, dongcuoi FROM assets.ChitietNGHM"
                                                   " WHERE IDTSCD = ? ORDER BY ID"),
                                    {id});
    ASSERT_EQ(r.recordCount(), 3);
    // One unit is held in June. Taken at its old date, the increase would make this 2000 and move
    // the last-row flag to the June row.
    EXPECT_EQ(r.valueAt(1, 1).toDouble(), 1000.0) << "the June row";
    EXPECT_EQ(r.valueAt(2, 1).toDouble(), 2000.0);
    EXPECT_EQ(r.valueAt(2, 2).toString(), QStringLiteral("20151231"));
    EXPECT_EQ(r.valueAt(2, 3).toInt(), 1);
    EXPECT_EQ(r.valueAt(1, 3).toInt(), 0);
}

// Buffered mode works on every row of the edit buffer, whatever its asset.
TEST_F(AssetCalc, BufferedModeWorksOnTheEditBuffer)
{
    const qint64 id = asset({});
    // Written straight to the buffer in thousandths: 1000 is one unit and 7000000 a price of
    // 7.000. The row has no kind, which the run must fill in, and names asset 999, while the
    // totals must still reach the asset in the recordset.
    insert(QStringLiteral("work"), QStringLiteral("ChitietNGHMtemp"),
           {{QStringLiteral("IDTSCD"), 999}, {QStringLiteral("Ngayct"), QStringLiteral("01/01/2015")},
            {QStringLiteral("soluongtang"), 1000}, {QStringLiteral("dongiatang"), 7000000}});
    db::Recordset a = assetRow(id);
    ASSERT_TRUE(TinhChiTietTSCD(testsupport::sharedWriteContext(), a, 0, QStringLiteral("window")));
    EXPECT_EQ(ledger(999, QStringLiteral("work.ChitietNGHMtemp")), "Ghi tăng TS|1|7000|7000|0|7000|0|0|7000|1");
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT Nguyengia FROM assets.TSCD WHERE ID = ?"), {id}).toDouble(), 7000000);
}

// An asset without rows is left as it was.
TEST_F(AssetCalc, AssetWithoutRowsIsUnchanged)
{
    const qint64 id = asset({});
    // The 5 is a marker no computation here would produce: a run that wrote totals for an empty
    // ledger would overwrite it.
    testsupport::seed(s, QStringLiteral("UPDATE assets.TSCD SET Nguyengia = 5 WHERE ID = ?"), {id});
    db::Recordset a = assetRow(id);
    ASSERT_TRUE(TinhChiTietTSCD(testsupport::sharedWriteContext(), a, 0, QStringLiteral("tructiep")));
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT Nguyengia FROM assets.TSCD WHERE ID = ?"), {id}).toDouble(), 5);
}

// A failure half-way leaves every row as it was, not some recomputed.
TEST_F(AssetCalc, FailureHalfWayChangesNothing)
{
    const qint64 id = asset({{"01/01/2015", "Ghi tăng TS", 1, 0, 12000000, 0, 0, 0, "GT 1"},
                             {"31/12/2015", "haomonnam", 0, 0, 0, 0, 0, 2400000, "HM"}});
    // The second row cannot be saved.
    const testsupport::FailingStatement chan(QStringLiteral("UPDATE"), QStringLiteral("ChitietNGHM"), {rowOf(id, "HM")},
                                             QStringLiteral("blocked"));
    const std::string before = ledger(id);
    db::Recordset a = assetRow(id);
    EXPECT_FALSE(TinhChiTietTSCD(testsupport::sharedWriteContext(), a, 0, QStringLiteral("tructiep")));
    EXPECT_EQ(ledger(id), before);
    // The single-asset run reports its own failure with one message, unlike the batch, which
    // leaves that to its caller.
    EXPECT_EQ(rec.texts.size(), 1);
    EXPECT_TRUE(s.scalar(QStringLiteral("SELECT Nguyengia FROM assets.TSCD WHERE ID = ?"), {id}).isNull());
    // The caller's recordset must not keep totals that were never saved.
    EXPECT_TRUE(a.value(QStringLiteral("Nguyengia")).isNull());
}

// The same for many at once: the first asset's rows are not kept when a
// later one fails; nothing is shown, the caller reports it.
TEST_F(AssetCalc, ManyAtOnceFailingChangesNothing)
{
    const qint64 a = asset({{"01/01/2015", "Ghi tăng TS", 1, 0, 12000000, 0, 0, 0, "GT 1"}});
    const qint64 b = asset({{"01/01/2015", "Ghi tăng TS", 1, 0, 12000000, 0, 0, 0, "GT 2"},
                            {"31/12/2015", "haomonnam", 0, 0, 0, 0, 0, 2400000, "HM"}});
    const testsupport::FailingStatement chan(QStringLiteral("UPDATE"), QStringLiteral("ChitietNGHM"), {rowOf(b, "HM")},
                                             QStringLiteral("blocked"));
    const std::string before = ledger(a) + ledger(b);
    // The good asset comes first in the list, so its rows are already worked through when the
    // second asset fails.
    EXPECT_FALSE(recomputeAssets(s, db::Database(&s, QStringLiteral("assets")), {a, b}));
    EXPECT_EQ(ledger(a) + ledger(b), before);
    EXPECT_TRUE(s.scalar(QStringLiteral("SELECT Nguyengia FROM assets.TSCD WHERE ID = ?"), {a}).isNull());
    EXPECT_TRUE(rec.texts.isEmpty());
    // A transaction left open here would hold the undone work in limbo and catch the caller's next
    // writes.
    EXPECT_FALSE(s.inTransaction());
}

} // namespace
