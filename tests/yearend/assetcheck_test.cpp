/*
 * Seeds assets and their movement rows in a test database, runs the year-end asset check on them
 * and compares what is stored afterwards. `asset()` returns the id that `move()` needs, so an
 * asset is inserted before its movements. Tests go through the command `KiemTraDuLieuTaiSan` and
 * read its messages from `rec`, or call `assetcheck::run` and read its result. A replaced window
 * opener counts how often the check would have shown the faulty assets. Between them the tests
 * cover repair, marking, refusal for lack of rights and rollback after a failed statement.
 */
#include "yearend/yearend_fixture.h"
#include "support/runcontexts.h"
#include "core/shell.h"
#include "core/rights.h"
#include "core/sortcode.h"
#include "core/writecontext.h"
#include "yearend/assetcheck.h"
#include "support/statementfault.h"

using namespace yearendtest;

namespace {

// Closing message when no asset is marked, whether rows were repaired or there were none to check.
const QString kNone = QStringLiteral("Đã kiểm tra xong dữ liệu tài sản !");
// `n` counts assets, not marked movements: two assets with three marked rows between them give 2.
QString wrong(int n)
{
    return QStringLiteral("Có ") + QString::number(n) +
           QStringLiteral(" tài sản bị sai thứ tự các dòng chi tiết tăng giảm nguyên giá hoặc giá trị còn lại bị âm!\r\n"
                          "Cần kiểm tra lại các tài sản bị lỗi này trong màn hình sau, chú ý sửa lại ngày chứng từ để"
                          " xếp đúng thứ tự cho các dòng chi tiết!");
}

class AssetCheck : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        assetcheck::setWindowOpener([this] { ++opened; });
        // Rates are held in thousandths beside their text, so 4 % is 4000 and "4". The tests rely
        // on 211 and 213 being the kinds present here.
        insert(QStringLiteral("reference"), QStringLiteral("loaits"),
               {{"maloaits", "211"}, {"tenloaits", QStringLiteral("Nhà cửa")}, {"tylehaomon", 4000}, {"strtylehaomon", "4"}});
        insert(QStringLiteral("reference"), QStringLiteral("loaits"),
               {{"maloaits", "213"}, {"tenloaits", QStringLiteral("Máy móc")}, {"tylehaomon", 10000}, {"strtylehaomon", "10"}});
    }
    void TearDown() override
    {
        // The opener captures `this`, so it must be removed before the fixture is destroyed; a
        // later call would otherwise count through a dead object.
        assetcheck::setWindowOpener({});
        shell::reset();
        Fixture::TearDown();
    }
    qint64 asset(const QVariantMap& fields)
    {
        QVariantMap m = fields;
        if (!m.contains(QStringLiteral("TenTS")))
            m[QStringLiteral("TenTS")] = QStringLiteral("Máy tính");
        return insert(QStringLiteral("assets"), QStringLiteral("TSCD"), m);
    }
    // A movement row: date, kind, quantity in, cost in, depreciation in, quantity out.
    qint64 move(qint64 id, const QVariant& date, const QString& kind, double qIn, double cost, double dep, double qOut = 0,
                const QVariantMap& extra = {})
    {
        // `extra` goes in first, so the fixed columns below win over the same key in it. Columns
        // not set below, such as ngayctchuan and nam, reach the row only this way.
        QVariantMap m = extra;
        m[QStringLiteral("IDTSCD")] = id;
        m[QStringLiteral("Ngayct")] = date;
        m[QStringLiteral("LoaichitietNGHM")] = kind;
        // Quantities and amounts are stored times 1000: a cost of 100 becomes 100000.
        m[QStringLiteral("soluongtang")] = qIn * 1000;
        m[QStringLiteral("nguyengiatang")] = cost * 1000;
        // Rows without an incoming quantity, such as depreciation, get a unit price of 0 instead
        // of a division by zero.
        m[QStringLiteral("dongiatang")] = qIn > 0 ? cost / qIn * 1000 : 0;
        m[QStringLiteral("sohaomontang")] = dep * 1000;
        m[QStringLiteral("soluonggiam")] = qOut * 1000;
        // Tests for the key, not for text, so a caller can pass an empty number and have it stay
        // empty.
        if (!m.contains(QStringLiteral("Sohieuct")))
            m[QStringLiteral("Sohieuct")] = QStringLiteral("CT");
        return insert(QStringLiteral("assets"), QStringLiteral("ChitietNGHM"), m);
    }
    // Ordered by ID, so the list follows the order of the `move()` calls and not the voucher
    // dates.
    QStringList kinds(qint64 id)
    {
        return rows(QStringLiteral("SELECT LoaichitietNGHM FROM assets.ChitietNGHM WHERE IDTSCD = %1 ORDER BY ID").arg(id));
    }
    int opened = 0;
};

TEST_F(AssetCheck, RepairsOneRowEach)
{
    const qint64 dash = asset({{"MaloaiTS", "211-01"}});
    move(dash, "01/02/2015", QStringLiteral("Ghi tăng TS"), 1, 100, 0);
    // The stale name and zero rate must be replaced from kind 213, giving "Máy móc", 10000 and
    // "10".
    const qint64 kind = asset({{"MaloaiTS", "213"}, {"TenloaiTS", QStringLiteral("Tên cũ")}, {"Tylehaomon", 0},
                               {"Sohieucttang", "GT01"}, {"Ngaycttang", "10/01/2015"}, {"Ngaycttangchuan", "20150110"}});
    // With no number or date of its own, the increase takes GT01, 10/01/2015 and 20150110 from its
    // asset, and the year 2015 from that date.
    move(kind, "", QStringLiteral("Ghi tăng TS"), 1, 100, 0, 0, {{"Sohieuct", ""}, {"ngayctchuan", ""}});
    // Here the sortable date survives, so 31/12/2015 and 2015 are rebuilt from it. The row is in
    // order, so its old "(L)" mark must go.
    move(kind, "", QStringLiteral("Hao mòn(L)"), 0, 0, 10, 0, {{"ngayctchuan", "20151231"}, {"nam", ""}});
    // 12 characters and 288 more make 300, beyond the 253 that are kept.
    const QString longText = QStringLiteral("Khung  thép ") + QString(288, u'x');
    ASSERT_EQ(longText.size(), 300);
    // Nothing stands before the dash, so the code stays "-01". No kind matches it, and the asset
    // keeps its own rate of 7.
    const qint64 texts = asset({{"MaloaiTS", "-01"}, {"Quycach", longText}, {"Phukien", QStringLiteral("Bàn  phím")},
                                {"Tylehaomon", 7000}, {"StrTylehaomon", "7"}});
    move(texts, "01/03/2015", QStringLiteral("Ghi tăng TS"), 1, 100, 0);
    // 252 characters and a quote make exactly 253, the longest text left alone, so the double
    // space in Phukien stays too.
    const qint64 shortTexts = asset({{"MaloaiTS", "211"}, {"Quycach", QString(252, u'y') + u'"'}, {"Phukien", "a  b"}});
    move(shortTexts, "01/03/2015", QStringLiteral("Ghi tăng TS"), 1, 100, 0);

    KiemTraDuLieuTaiSan(testsupport::sharedWriteContext());
    EXPECT_EQ(rec->last(), kNone);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT MaloaiTS FROM assets.TSCD ORDER BY ID")), QStringList({"211", "213", "-01", "211"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT TenloaiTS, Tylehaomon / 1000, StrTylehaomon FROM assets.TSCD WHERE ID IN (?, ?)"
                                  " ORDER BY ID")
                       .replace(QStringLiteral("?, ?"), QStringLiteral("%1, %2").arg(kind).arg(texts))),
              QStringList({QStringLiteral("Máy móc|10|10"), QStringLiteral("|7|7")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT Sohieuct, Ngayct, ngayctchuan, nam, LoaichitietNGHM FROM assets.ChitietNGHM"
                                  " WHERE IDTSCD = %1 ORDER BY ID")
                       .arg(kind)),
              QStringList({QStringLiteral("GT01|10/01/2015|20150110|2015|Ghi tăng TS"),
                           QStringLiteral("CT|31/12/2015|20151231|2015|Hao mòn")}));
    // One text too long: all three cut and cleaned; none too long: left alone.
    EXPECT_EQ(text(QStringLiteral("SELECT Quycach FROM assets.TSCD WHERE ID = ?"), {texts}), LamSachChuoi(longText.left(253)));
    EXPECT_EQ(text(QStringLiteral("SELECT Phukien FROM assets.TSCD WHERE ID = ?"), {texts}), QStringLiteral("Bàn phím"));
    // A text that was never filled stays null and does not turn into an empty string.
    EXPECT_TRUE(scalar(QStringLiteral("SELECT Baohanh FROM assets.TSCD WHERE ID = ?"), {texts}).isNull());
    EXPECT_EQ(text(QStringLiteral("SELECT Quycach || '|' || Phukien FROM assets.TSCD WHERE ID = ?"), {shortTexts}),
              QString(252, u'y') + QStringLiteral("\"|a  b"));
}

TEST_F(AssetCheck, WronglyOrderedAssetsAreCountedOnceAndMarked)
{
    const qint64 fine = asset({{"MaloaiTS", "211"}});
    move(fine, "01/02/2015", QStringLiteral("Ghi tăng TS"), 1, 100, 0);
    // Depreciation before the increase, and more depreciation than cost: two marked rows.
    const qint64 twice = asset({{"MaloaiTS", "213"}});
    move(twice, "01/01/2015", QStringLiteral("Hao mòn"), 0, 0, 10);
    move(twice, "01/02/2015", QStringLiteral("Ghi tăng TS"), 1, 100, 0);
    move(twice, "31/12/2015", QStringLiteral("Hao mòn"), 0, 0, 150);
    // The first row a decrease.
    const qint64 decrease = asset({{"MaloaiTS", "213"}});
    move(decrease, "01/01/2015", QStringLiteral("Ghi giảm TS"), 0, 0, 0, 1);
    move(decrease, "01/02/2015", QStringLiteral("Ghi tăng TS"), 1, 100, 0);

    // The second pass meets rows already marked: it must not add a second "(L)", lose a mark or
    // pile up rows in Qrtracuu.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        rec->texts.clear();
        KiemTraDuLieuTaiSan(testsupport::sharedWriteContext());
        EXPECT_EQ(rec->last(), wrong(2));
        EXPECT_EQ(opened, run + 1);
        // The first row depreciates before there is any cost; by the last, 10 + 150 = 160 exceeds
        // the cost of 100.
        EXPECT_EQ(kinds(twice), QStringList({"Hao mòn(L)", "Ghi tăng TS", "Hao mòn(L)"}));
        EXPECT_TRUE(kinds(decrease).first().startsWith(QStringLiteral("Ghi giảm TS(L)")));
        EXPECT_EQ(kinds(fine), QStringList{"Ghi tăng TS"});
        EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM assets.TSCD WHERE idcu = 1 ORDER BY ID")),
                  QStringList({QString::number(twice), QString::number(decrease)}));
        // Two rows from `twice` and one from `decrease`.
        EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM Qrtracuu")), 3) << "one row per marked movement";
    }
    // The progress notice counts the assets.
    EXPECT_EQ(rec->texts.first(), QStringLiteral("Đang kiểm tra sửa lỗi dữ liệu tài sản..."));
    EXPECT_EQ(rec->texts[1], QStringLiteral("Đang kiểm tra sửa lỗi dữ liệu tài sản...\r\n\r\nTài sản 1..."));
    EXPECT_EQ(rec->kinds[1], NoticeKind::Notice);
}

// The check recomputes and marks the assets of the file its context names,
// whatever the shared state holds: a run on another file (an import's target,
// a second year's) must not mark nothing there and call it clean.
TEST_F(AssetCheck, TheRecomputationReadsTheContextsAssetsFileNotTheSharedOne)
{
    const qint64 twice = asset({{"MaloaiTS", "213"}});
    move(twice, "01/01/2015", QStringLiteral("Hao mòn"), 0, 0, 10);
    move(twice, "01/02/2015", QStringLiteral("Ghi tăng TS"), 1, 100, 0);
    // Taken before the shared assets database is blanked on the next line, so the run has only the
    // context to find the file by.
    const WriteContext ctx = testsupport::sharedWriteContext();
    G().gDbVTTS = db::Database();
    const assetcheck::Result r = assetcheck::run(ctx);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.assets, 1);
    EXPECT_EQ(r.wrongAssets, 1);
    EXPECT_EQ(kinds(twice), QStringList({"Hao mòn(L)", "Ghi tăng TS"}));
}

// An open task window refusing the check is the menu command's
// (YearEndMenu.AnOpenTaskWindowRefusesEveryCommandAndChangesNothing).
TEST_F(AssetCheck, NoAsset)
{
    KiemTraDuLieuTaiSan(testsupport::sharedWriteContext());
    EXPECT_EQ(rec->last(), kNone);
    EXPECT_EQ(opened, 0);
}

// The check rewrites every asset's movements: a user who may not edit the
// assets is told so before anything changes.
TEST_F(AssetCheck, AUserWhoMayNotEditTheAssetsChangesNone)
{
    // Both the code and the marked movement need repair, so an unchanged dump shows that the check
    // was refused, not that it had nothing to do.
    const qint64 id = asset({{"MaloaiTS", "211-01"}});
    move(id, "01/02/2015", QStringLiteral("Ghi tăng TS(L)"), 1, 100, 0);
    const QStringList before = dump(QStringLiteral("assets"));
    const struct {
        const char* rights;
        QString message;
    } cases[] = {{"Ks-Tx-Ns", rights::viewOnlyMessage()}, {"Ks-Ns", rights::noRightMessage()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rights);
        G().gQuyenHan = QLatin1String(c.rights);
        rec->texts.clear();
        KiemTraDuLieuTaiSan(testsupport::sharedWriteContext());
        // The whole list is compared: not even the progress notice may appear before the refusal.
        EXPECT_EQ(rec->texts, QStringList{c.message});
        EXPECT_EQ(dump(QStringLiteral("assets")), before);
        EXPECT_EQ(opened, 0);
    }
    // The same data is repaired once the rights allow it, so the rights alone stopped the earlier
    // runs.
    G().gQuyenHan = QStringLiteral("Ts");
    KiemTraDuLieuTaiSan(testsupport::sharedWriteContext());
    EXPECT_EQ(text(QStringLiteral("SELECT MaloaiTS FROM assets.TSCD WHERE ID = ?"), {id}), QStringLiteral("211"));
}

// The first asset needs repairs and the failure is tied to the last one, so anything already
// written for the first must be undone as well.
TEST_F(AssetCheck, AFailedStatementLeavesTheAssetsFileAsBefore)
{
    const qint64 first = asset({{"MaloaiTS", "211-01"}, {"Tylehaomon", 0}});
    move(first, "", QStringLiteral("Ghi tăng TS(L)"), 1, 100, 0, 0, {{"ngayctchuan", "20150201"}});
    const qint64 last = asset({{"MaloaiTS", "213"}});
    move(last, "01/02/2015", QStringLiteral("Ghi tăng TS"), 1, 100, 0);
    // Fails only an UPDATE of TSCD that mentions giatriconlai and names the last asset's id. The
    // closing `\b` keeps an id of 2 from matching 21.
    const testsupport::FailingStatement hong(QStringLiteral("UPDATE"), QStringLiteral("TSCD"),
                                             {QStringLiteral("giatriconlai"),
                                              QStringLiteral(R"(\b(rowid|ID)\s*=\s*%1\b)").arg(last)},
                                             QStringLiteral("hỏng"));
    const QStringList before = dump(QStringLiteral("assets"));
    KiemTraDuLieuTaiSan(testsupport::sharedWriteContext());
    EXPECT_EQ(rec->last(), QStringLiteral("Gặp lỗi khi đang kiểm tra dữ liệu TSCĐ"));
    EXPECT_EQ(dump(QStringLiteral("assets")), before);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(log().contains(QStringLiteral("KiemTraDuLieuTaiSan")));
}

} // namespace
