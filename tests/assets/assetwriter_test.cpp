// Asset numbering, the header checks, and the register writers: a new asset
// from the work files, an edit of one detail kind, a delete.
#include "assets_fixture.h"

#include "assets/assetnumbering.h"
#include "assets/assetscratch.h"

using namespace assetstest;

namespace {

// Takes the place of the entry window: saveAsset reads the asset from the work tables, so a test
// has to call header, or fill those tables itself, before saving.
class AssetWriter : public Fixture {
public:
    // The one row of TSCDtemp, as the window leaves it.
    void header(const QVariantMap& fields)
    {
        exec(QStringLiteral("DELETE FROM work.TSCDtemp"));
        // With the work ledger emptied, a new asset reaches saveAsset without movements, and its
        // opening row has to be made there.
        exec(QStringLiteral("DELETE FROM work.ChitietNGHMtemp"));
        // Defaults that a test replaces by field name. The number is only a proposal, since
        // saveAsset gives the next one when it is taken.
        QVariantMap row{{"MaloaiTS", "1010101"}, {"TenloaiTS", "Nhà làm việc"}, {"TenTS", "Nhà làm việc"},
                        {"Donvitinh", "Cái"},    {"SohieuTS", "1010101-0001"},  {"SoTS", 1}};
        for (auto it = fields.begin(); it != fields.end(); ++it)
            row[it.key()] = it.value();
        insert(QStringLiteral("work"), QStringLiteral("TSCDtemp"), row);
    }
};

TEST_F(AssetWriter, NumbersCountWithinTheKindCode)
{
    EXPECT_EQ(TaoSoHieuTaiSan(s, G().gDbVTTS, QString()).fullNumber, QString());
    // Blanks around the code are ignored, and a kind without assets starts at 0001.
    EXPECT_EQ(TaoSoHieuTaiSan(s, G().gDbVTTS, QStringLiteral(" 1010101 ")).fullNumber, QStringLiteral("1010101-0001"));
    insert(QStringLiteral("assets"), QStringLiteral("TSCD"), {{"MaloaiTS", "1010101"}, {"TenloaiTS", "Khác"}, {"SoTS", 7}});
    insert(QStringLiteral("assets"), QStringLiteral("TSCD"), {{"MaloaiTS", "1010102"}, {"SoTS", 40}});
    // The next number is the highest of the kind plus one: 7 gives 8, and the unused numbers below
    // stay unused. The 40 belongs to kind 1010102 and does not count, and the differing kind name
    // plays no part.
    const AssetNumber n = TaoSoHieuTaiSan(s, G().gDbVTTS, QStringLiteral("1010101"));
    EXPECT_EQ(n.fullNumber, QStringLiteral("1010101-0008"));
    EXPECT_EQ(n.runningNumber, 8);
    insert(QStringLiteral("assets"), QStringLiteral("TSCD"), {{"MaloaiTS", "1010101"}, {"SoTS", 9999}});
    // After 9999 the running number goes on to 10000, while the text keeps four digits and shows
    // 0000.
    const AssetNumber big = TaoSoHieuTaiSan(s, G().gDbVTTS, QStringLiteral("1010101"));
    EXPECT_EQ(big.fullNumber, QStringLiteral("1010101-0000"));
    EXPECT_EQ(big.runningNumber, 10000);
}

TEST_F(AssetWriter, HeaderChecks)
{
    using vouchers::Row;
    // Passes all the checks; its rate of 100 is the upper end of the allowed range.
    const Row ok{{"MaloaiTS", "2010101"}, {"TenloaiTS", "Máy"}, {"TenTS", "Máy"}, {"StrNguyengia", "1.000"},
                 {"Donvitinh", "Cái"},    {"Strtylehaomon", "100"}};
    EXPECT_EQ(assets::checkAsset(ok, true), QString());
    // A case spoils one field of the good row. A blank name counts as missing, and an empty rate
    // passes while 0 and 150 do not.
    struct Case {
        const char* field;
        const char* value;
        const char* line; // "" passes
    } cases[] = {
        {"MaloaiTS", "", " - Phải dùng F5 để nhập đủ tên loại TS và mã loại TS;"},
        {"TenTS", " ", " - Phải nhập tên TS;"},
        {"Strtylehaomon", "150", " - Phải nhập tỷ lệ hao mòn là một số từ 1 đến 100"},
        {"Strtylehaomon", "0", " - Phải nhập tỷ lệ hao mòn là một số từ 1 đến 100"},
        {"Strtylehaomon", "", ""},
        {"StrNguyengia", "", " - Phải nhập nguyên giá của tài sản;"},
        {"Donvitinh", "", " - Phải nhập đơn vị tính tài sản;"},
    };
    for (const Case& c : cases) {
        Row r = ok;
        r.set(QLatin1String(c.field), QString::fromUtf8(c.value));
        const QString line = QString::fromUtf8(c.line);
        // The marker line stands in front of a complaint only; a row that passes gives an empty
        // string without it.
        EXPECT_EQ(assets::checkAsset(r, true), line.isEmpty() ? QString() : QStringLiteral("(căn trái)\r\n") + line)
            << c.field << "=" << c.value;
    }
    // Kind 6010101 may have a rate over 100, as asset B of the fixture does with 500.000.
    Row six = ok;
    six.set(QStringLiteral("MaloaiTS"), QStringLiteral("6010101"));
    six.set(QStringLiteral("Strtylehaomon"), QStringLiteral("150"));
    EXPECT_EQ(assets::checkAsset(six, true), QString());
    // The cost is demanded of a new asset only; with false, for an edit, an empty one passes.
    Row edit = ok;
    edit.set(QStringLiteral("StrNguyengia"), QString());
    EXPECT_EQ(assets::checkAsset(edit, false), QString());
}

TEST_F(AssetWriter, NewAssetWithAnEmptyLedgerGetsItsOpeningRow)
{
    // The unit price is cost over quantity: 3.000.000 / 2 = 1.500.000 and 3.000.000 / 3 =
    // 1.000.000. An empty quantity counts as 1, so the price equals the cost.
    struct Case {
        const char* qty;
        const char* cost;
        const char* unitPrice;
        const char* qtyAfter;
    } cases[] = {{"2", "3.000.000", "1.500.000", "2"}, {"3", "3.000.000", "1.000.000", "3"}, {"", "3.000.000", "3.000.000", "1"}};
    for (const Case& c : cases) {
        header({{"Strsoluong", c.qty}, {"StrNguyengia", c.cost}, {"Ngaycttang", "02/03/2015"}});
        // Read again in each case, because one save must move the stamp by exactly one.
        const qlonglong st = stamp(QStringLiteral("assets"), QStringLiteral("khoa"));
        const auto r = assets::saveAsset(ctx(), true, QStringLiteral("ChitietNGHM"), 0);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(field(r.id, QStringLiteral("StrNguyengia")), QString::fromUtf8(c.cost));
        // Comparing with a list of one line also proves that the save made a single movement.
        EXPECT_EQ(rows(QStringLiteral("SELECT LoaichitietNGHM, Strdongiatang, Strnguyengiacuoinam, Strsoluongcuoinam, dongcuoi"
                                      " FROM assets.ChitietNGHM WHERE IDTSCD = %1")
                           .arg(r.id)),
                  QStringList{QStringLiteral("Ghi tăng TS|%1|%2|%3|1").arg(QString::fromUtf8(c.unitPrice),
                                                                            QString::fromUtf8(c.cost),
                                                                            QString::fromUtf8(c.qtyAfter))})
            << c.qty;
        EXPECT_EQ(field(r.id, QStringLiteral("Strdongia")), QString::fromUtf8(c.unitPrice));
        // The year of entry; the document date and the working year are both 2015 here.
        EXPECT_EQ(field(r.id, QStringLiteral("IDchitietctgiam")), QStringLiteral("2015"));
        EXPECT_EQ(stamp(QStringLiteral("assets"), QStringLiteral("khoa")), st + 1);
    }
}

// The asset being typed is recomputed from the work ledger of the context it
// is given, whatever the shared state names (a window's own context, not the
// last file the run attached).
TEST_F(AssetWriter, TheTypedAssetIsRecomputedFromItsContextsWorkLedger)
{
    const qint64 id = asset(QStringLiteral("2010101"), 1, QStringLiteral("Máy"), 4000000, QStringLiteral("10"),
                            QStringLiteral("05/01/2015"));
    exec(QStringLiteral("DELETE FROM work.TSCDtemp"));
    exec(QStringLiteral("DELETE FROM work.ChitietNGHMtemp"));
    // SELECT * copies by position, so the work table must have the same columns in the same order
    // as the register's.
    exec(QStringLiteral("INSERT INTO work.TSCDtemp SELECT * FROM assets.TSCD WHERE ID = ?"), {id});
    exec(QStringLiteral("INSERT INTO work.ChitietNGHMtemp SELECT * FROM assets.ChitietNGHM WHERE IDTSCD = ?"), {id});
    // The cost is wiped so that the 4.000.000 expected below has to come from the copied
    // movements.
    exec(QStringLiteral("UPDATE work.TSCDtemp SET Nguyengia = 0, StrNguyengia = ''"));
    // Taken before the shared handle is replaced by an empty one; afterwards the context is what
    // still leads to the work file.
    const WriteContext c = ctx();
    G().gDbHTLocal = db::Database();
    // Twice: a second run over its own totals gives them again.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_TRUE(assets::recomputeScratch(c));
        EXPECT_EQ(rows(QStringLiteral("SELECT StrNguyengia FROM work.TSCDtemp")), QStringList{"4.000.000"});
    }
}

TEST_F(AssetWriter, ACodeTakenMeanwhileGetsTheNextNumber)
{
    asset(QStringLiteral("1010101"), 1, QStringLiteral("Nhà"), 1000, QStringLiteral("4"), QStringLiteral("01/01/2015"));
    // header proposes 1010101-0001, which the asset above already holds.
    header({{"Strsoluong", "1"}, {"StrNguyengia", "1.000"}});
    const auto r = assets::saveAsset(ctx(), true, QStringLiteral("ChitietNGHM"), 0);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(field(r.id, QStringLiteral("SohieuTS")), QStringLiteral("1010101-0002"));
    // The running number moves along with the text, so the next asset of the kind counts on from
    // 2.
    EXPECT_EQ(field(r.id, QStringLiteral("SoTS")), QStringLiteral("2"));
}

TEST_F(AssetWriter, EditingRepairsReplacesOnlyTheRepairs)
{
    const qint64 a = asset(QStringLiteral("2010101"), 1, QStringLiteral("Máy"), 4000000, QStringLiteral("10"),
                           QStringLiteral("05/01/2015"));
    // One old repair and one old transfer: the first must go, the second must stay.
    insert(QStringLiteral("assets"), QStringLiteral("SuachuaTSCD"), {{"IDTSCD", a}, {"Noidungsua", "cũ"}});
    insert(QStringLiteral("assets"), QStringLiteral("ChuyengiaoTSCD"), {{"IDTSCD", a}, {"Ghichu", "giữ"}});
    exec(QStringLiteral("DELETE FROM work.TSCDtemp"));
    exec(QStringLiteral("INSERT INTO work.TSCDtemp SELECT * FROM assets.TSCD WHERE ID = ?"), {a});
    exec(QStringLiteral("UPDATE work.TSCDtemp SET TenTS = 'Máy mới', Strsoluong = '1', StrNguyengia = '4.000.000'"));
    exec(QStringLiteral("DELETE FROM work.suachuaTSCDtemp"));
    // The rows carry IDTSCD 0 until saveAsset puts the asset's id into them, as the query below
    // shows.
    insert(QStringLiteral("work"), QStringLiteral("suachuaTSCDtemp"), {{"IDTSCD", 0}, {"Noidungsua", "mới 1"}});
    insert(QStringLiteral("work"), QStringLiteral("suachuaTSCDtemp"), {{"IDTSCD", 0}, {"Noidungsua", "mới 2"}});
    // The third argument names the detail table to replace. The header is written along with it,
    // hence the new TenTS.
    const auto r = assets::saveAsset(ctx(), false, QStringLiteral("SuachuaTSCD"), a);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT IDTSCD, Noidungsua FROM assets.SuachuaTSCD ORDER BY ID")),
              (QStringList{QStringLiteral("%1|mới 1").arg(a), QStringLiteral("%1|mới 2").arg(a)}));
    EXPECT_EQ(rows(QStringLiteral("SELECT Ghichu FROM assets.ChuyengiaoTSCD")), QStringList{QStringLiteral("giữ")});
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM assets.ChitietNGHM WHERE IDTSCD = %1").arg(a)), 1);
    EXPECT_EQ(field(a, QStringLiteral("TenTS")), QStringLiteral("Máy mới"));
    EXPECT_EQ(field(a, QStringLiteral("StrNguyengia")), QStringLiteral("4.000.000"));
}

TEST_F(AssetWriter, DeletingAnAssetKeepsItsYearlyRows)
{
    fixture2015();
    // Read after fixture2015, so that stamp changes from its own saves are not counted.
    const qlonglong st = stamp(QStringLiteral("assets"), QStringLiteral("khoa"));
    insert(QStringLiteral("assets"), QStringLiteral("SuachuaTSCD"), {{"IDTSCD", A}});
    EXPECT_EQ(messageOf(assets::deleteAsset(ctx(), A)), QString());
    // The texts end in the key column, and the id is appended to them as the value to match.
    for (const char* t : {"TSCD WHERE ID", "ChitietNGHM WHERE IDTSCD", "SuachuaTSCD WHERE IDTSCD"})
        EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM assets.%1 = %2").arg(QLatin1String(t)).arg(A)), 0) << t;
    // The two rows are A's tables of 2013 and 2014, saved by the fixture.
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM assets.haomontscd WHERE idtscd = %1").arg(A)), 2);
    EXPECT_EQ(stamp(QStringLiteral("assets"), QStringLiteral("khoa")), st + 1);
}

} // namespace
