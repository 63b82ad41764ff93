// The asset window's draft without a window: the caption of each kind and
// mode, the list's statement from the filters as typed, the new asset's
// header from the previous one, F6's boxes and the amount boxes that carry
// into the opening ledger row, the ledger grid's columns.
#include "assets/assetcolumns.h"
#include "assets/assetdraft.h"

#include <gtest/gtest.h>

using namespace assets;

namespace {

const QString kTable = QStringLiteral("assets.TSCD");

ListFilter filterWith(FilterBox b, bool on, const QString& text)
{
    ListFilter f;
    f.checked(b) = on;
    f.typed(b) = text;
    return f;
}

} // namespace

TEST(AssetDraftStatus, CaptionFollowsKindModeAndTheChosenAssets)
{
    const struct {
        WindowKind kind;
        WindowMode mode;
        bool chosen;
        const char* caption;
        bool showsChosen;
    } cases[] = {
        {WindowKind::Register, WindowMode::View, false, "Xem danh mục TSCĐ", false},
        {WindowKind::Register, WindowMode::View, true, "Xem tài sản đã chọn", true},
        {WindowKind::Register, WindowMode::Edit, false, "Sửa tài sản", false},
        {WindowKind::Register, WindowMode::Edit, true, "Sửa tài sản đã chọn", true},
        {WindowKind::Register, WindowMode::New, false, "Nhập tài sản", false},
        {WindowKind::Depreciation, WindowMode::View, false, "Xem bảng tính hao mòn TSCĐ", false},
        {WindowKind::Depreciation, WindowMode::New, false, "Tính hao mòn năm nay", false},
        {WindowKind::Depreciation, WindowMode::Edit, false, "Sửa bảng tính hao mòn TSCĐ", false},
        // The depreciation table never names chosen assets.
        {WindowKind::Depreciation, WindowMode::View, true, "Xem bảng tính hao mòn TSCĐ", false},
    };
    for (const auto& c : cases) {
        AssetDraft d;
        d.kind = c.kind;
        d.mode = c.mode;
        d.chosen = c.chosen;
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(statusText(d), QString::fromUtf8(c.caption));
        EXPECT_EQ(showsChosen(d), c.showsChosen);
        EXPECT_EQ(d.typing(), c.mode != WindowMode::View);
    }
    EXPECT_EQ(windowKindOf(QStringLiteral("haomon")), WindowKind::Depreciation);
    EXPECT_EQ(windowKindOf(QStringLiteral("tscd")), WindowKind::Register);
    EXPECT_EQ(windowKindOf(QString()), WindowKind::Register);
}

TEST(AssetDraftList, StatementFromTheOptionsAndFiltersAsTyped)
{
    // No filter: the assets in use, or the disposed ones, by number.
    ListFilter f;
    ListStatement l = assetListStatement(f, kTable);
    EXPECT_EQ(l.sql, QStringLiteral("select * from assets.TSCD where soluong>0 order by sohieuts"));
    EXPECT_TRUE(l.params.isEmpty());
    EXPECT_TRUE(l.refusal.isEmpty());
    f.inUse = false;
    EXPECT_EQ(assetListStatement(f, kTable).sql,
              QStringLiteral("select * from assets.TSCD where (soluong=0 or soluonggiam>0) order by sohieuts"));

    // The chosen assets, whatever the option; none chosen lists nothing.
    f.chosenOnly = true;
    f.chosenIds = QStringLiteral("3,7");
    EXPECT_EQ(assetListStatement(f, kTable).sql, QStringLiteral("select * from assets.TSCD where ID in (3,7) order by sohieuts"));
    f.chosenIds.clear();
    EXPECT_EQ(assetListStatement(f, kTable).sql, QStringLiteral("select * from assets.TSCD where 0=1 order by sohieuts"));

    // A ticked filter with blanks only adds no condition, but a ticked
    // department or section orders by unit first.
    l = assetListStatement(filterWith(FilterBox::Section, true, QStringLiteral("   ")), kTable);
    EXPECT_EQ(l.sql, QStringLiteral("select * from assets.TSCD where soluong>0 order by tenphongban, sohieuts"));
    EXPECT_TRUE(l.params.isEmpty());
    // Typed but not ticked: left out.
    l = assetListStatement(filterWith(FilterBox::Department, false, QStringLiteral("Văn phòng")), kTable);
    EXPECT_EQ(l.sql, QStringLiteral("select * from assets.TSCD where soluong>0 order by sohieuts"));

    const auto condition = [](const ListStatement& s) {
        return s.sql.section(QStringLiteral(" where "), 1).section(QStringLiteral(" order by "), 0, 0);
    };
    l = assetListStatement(filterWith(FilterBox::Department, true, QStringLiteral("Văn phòng")), kTable);
    EXPECT_TRUE(condition(l).startsWith(QStringLiteral("soluong>0")));
    EXPECT_TRUE(condition(l).contains(QStringLiteral("tenphongban"))) << l.sql.toStdString();
    EXPECT_FALSE(l.params.isEmpty());
    EXPECT_TRUE(l.sql.endsWith(QStringLiteral(" order by tenphongban, sohieuts")));

    // The kind box: a number looks among the asset numbers, words among the
    // kinds and the names.
    l = assetListStatement(filterWith(FilterBox::Kind, true, QStringLiteral("1010101")), kTable);
    EXPECT_TRUE(condition(l).contains(QStringLiteral("sohieuts"))) << l.sql.toStdString();
    EXPECT_FALSE(condition(l).contains(QStringLiteral("tenloaits")));
    l = assetListStatement(filterWith(FilterBox::Kind, true, QStringLiteral("máy")), kTable);
    EXPECT_TRUE(condition(l).contains(QStringLiteral("tenloaits"))) << l.sql.toStdString();
    EXPECT_TRUE(condition(l).contains(QStringLiteral("tents")));
    EXPECT_FALSE(condition(l).contains(QStringLiteral("sohieuts")));

    // The cost: a comparison is taken; words are refused by name and the
    // condition left out, the rest of the list kept.
    l = assetListStatement(filterWith(FilterBox::Cost, true, QStringLiteral(">3000000")), kTable);
    EXPECT_TRUE(l.refusal.isEmpty());
    EXPECT_TRUE(condition(l).contains(QStringLiteral("nguyengia"))) << l.sql.toStdString();
    for (const char* typed : {"abc", "> x"}) {
        ListFilter c = filterWith(FilterBox::Cost, true, QLatin1String(typed));
        c.inUse = false;
        l = assetListStatement(c, kTable);
        EXPECT_EQ(l.refusal, QStringLiteral("Điều kiện  '") + QLatin1String(typed) + QStringLiteral("'  không hợp lệ!"));
        EXPECT_EQ(l.sql, QStringLiteral("select * from assets.TSCD where (soluong=0 or soluonggiam>0) order by sohieuts"));
        EXPECT_TRUE(l.params.isEmpty());
    }
}

TEST(AssetDraftPrevious, NewAssetStartsFromThePreviousAssetWithItsOwnNumber)
{
    const QMap<QString, QString> stored{{QStringLiteral("tenphongban"), QStringLiteral("Văn phòng")},
                                        {QStringLiteral("bophan"), QStringLiteral("Kế toán")},
                                        {QStringLiteral("tenloaits"), QStringLiteral("Nhà làm việc")},
                                        {QStringLiteral("maloaits"), QStringLiteral("1010101")},
                                        {QStringLiteral("donvitinh"), QStringLiteral("Cái")},
                                        {QStringLiteral("strtylehaomon"), QStringLiteral("4")},
                                        {QStringLiteral("strnguyengia"), QStringLiteral("3.000.000")},
                                        {QStringLiteral("sots"), QStringLiteral("  7 ")},
                                        {QStringLiteral("tents"), QStringLiteral("Nhà A")}};
    QStringList read;
    const PreviousAsset p = previousAssetOf([&](const char* f) {
        read << QLatin1String(f);
        return stored.value(QLatin1String(f));
    });
    EXPECT_EQ(p.value("sots"), QStringLiteral("7")) << "the running number kept trimmed";
    EXPECT_EQ(p.value("strnguyengia"), QStringLiteral("3.000.000"));
    EXPECT_EQ(p.value("xuatxu"), QString());

    // Every box F6 fills takes a field that was remembered; boxes outside
    // the list take nothing.
    for (const char* box : {"Txtbaohanh", "Txtdonvitinh", "TxtloaiTS", "Txtnamsudung", "Txtphukien", "Txtquycach",
                            "Txtsohieuts", "Txtstrsoluong", "TxtStrsotienhaomondauso", "Txtstrnguyengia",
                            "Txtstrgiatriconlai", "TxtStrtylehaomon", "Txttenphongban", "Txttents", "Txtxuatxu"}) {
        const QString f = previousFieldOfBox(QLatin1String(box));
        EXPECT_FALSE(f.isEmpty()) << box;
        EXPECT_TRUE(read.contains(f)) << box;
    }
    EXPECT_EQ(previousFieldOfBox(QStringLiteral("TxtloaiTS")), QStringLiteral("tenloaits"));
    for (const char* box : {"Txtmaloaits", "Txtbophan", "TxtIDchitietctgiam", "Txtstrsotienhaomonluyke", ""})
        EXPECT_EQ(previousFieldOfBox(QLatin1String(box)), QString()) << box;

    const vouchers::Row h = newAssetHeader(p, AssetNumber{QStringLiteral("1010101-0008"), 8});
    EXPECT_EQ(h.text(QStringLiteral("Tenphongban")), QStringLiteral("Văn phòng"));
    EXPECT_EQ(h.text(QStringLiteral("Bophan")), QStringLiteral("Kế toán"));
    EXPECT_EQ(h.text(QStringLiteral("TenloaiTS")), QStringLiteral("Nhà làm việc"));
    EXPECT_EQ(h.text(QStringLiteral("MaloaiTS")), QStringLiteral("1010101"));
    EXPECT_EQ(h.text(QStringLiteral("Donvitinh")), QStringLiteral("Cái"));
    EXPECT_EQ(h.number(QStringLiteral("Tylehaomon")), 4000.0);
    EXPECT_EQ(h.text(QStringLiteral("Strsoluong")), QStringLiteral("1"));
    EXPECT_EQ(h.number(QStringLiteral("soluong")), 1000.0);
    EXPECT_EQ(h.text(QStringLiteral("SohieuTS")), QStringLiteral("1010101-0008"));
    EXPECT_EQ(h.number(QStringLiteral("SoTS")), 8.0);
    EXPECT_EQ(h.number(QStringLiteral("IDchitietctgiam")), 0.0);
    // Neither the name nor the amounts of the previous asset are carried.
    EXPECT_FALSE(h.has(QStringLiteral("TenTS")));
    EXPECT_FALSE(h.has(QStringLiteral("StrNguyengia")));

    // No previous asset and no kind: no number, no running number.
    const vouchers::Row empty = newAssetHeader(PreviousAsset{}, AssetNumber{});
    EXPECT_EQ(empty.text(QStringLiteral("SohieuTS")), QString());
    EXPECT_FALSE(empty.has(QStringLiteral("SoTS")));
    EXPECT_EQ(empty.number(QStringLiteral("Tylehaomon")), 0.0);
}

TEST(AssetDraftBoxes, AmountBoxesCarryIntoTheOpeningRowAndTheYearOfEntryIsChecked)
{
    const struct {
        const char* box;
        const char* increase;
        const char* stored;
    } cases[] = {
        {"Txtstrsoluong", "soluongtang", "soluong"},
        {"Txtstrnguyengia", "nguyengiatang", "Nguyengia"},
        {"TxtStrsotienhaomondauso", "sohaomontang", "Sotienhaomondauso"},
        // The residual value is checked like the others but carries nothing.
        {"Txtstrgiatriconlai", "", "Giatriconlai"},
        {"Txtstrsotienhaomonluyke", "", ""},
        {"Txttents", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(increaseFieldOfBox(QLatin1String(c.box)), QLatin1String(c.increase)) << c.box;
        EXPECT_EQ(storedFieldOfBox(QLatin1String(c.box)), QLatin1String(c.stored)) << c.box;
    }

    for (const char* ok : {"0", "2010", " 2015 ", "3000"})
        EXPECT_TRUE(isEntryYear(QLatin1String(ok))) << ok;
    for (const char* bad : {"", " ", "3001", "-1", "20a", "2015.5", "năm"})
        EXPECT_FALSE(isEntryYear(QString::fromUtf8(bad))) << bad;
}

TEST(AssetDraftDetail, EachDetailKindHasItsTableAndOrder)
{
    EXPECT_EQ(detailTable(DetailKind::Ledger), QStringLiteral("ChitietNGHM"));
    EXPECT_EQ(detailTable(DetailKind::Repairs), QStringLiteral("SuachuaTSCD"));
    EXPECT_EQ(detailTable(DetailKind::Transfers), QStringLiteral("ChuyengiaoTSCD"));
    // The ledger runs by date: its running columns follow that order.
    EXPECT_EQ(detailOrder(DetailKind::Ledger), QStringLiteral(" ORDER BY ngayctchuan, ID"));
    EXPECT_EQ(detailOrder(DetailKind::Repairs), QStringLiteral(" ORDER BY ID"));
    EXPECT_EQ(detailOrder(DetailKind::Transfers), QStringLiteral(" ORDER BY ID"));
}

TEST(AssetLedgerColumns, TypedAmountsHaveTheirTwinsAndRunningColumnsAreNotTyped)
{
    using namespace ledger;
    for (int c = 0; c < Count; ++c) {
        const Column& layout = column(Col(c));
        SCOPED_TRACE(layout.field);
        // Each typed amount column stores its numeric twin; the text columns
        // and the residual have none.
        EXPECT_EQ(isTypedAmount(c), layout.twin[0] != '\0');
        // The shown field of an amount is its twin's text form.
        if (layout.twin[0]) {
            EXPECT_EQ(QString::fromLatin1(layout.field).toLower(), QStringLiteral("str") + QLatin1String(layout.twin));
        }
    }
    EXPECT_EQ(QLatin1String(column(DocDate).field), QStringLiteral("Ngayct"));
    EXPECT_EQ(QLatin1String(column(Residual).field), QStringLiteral("strgiatriconlai"));
    QList<int> running;
    for (int c = 0; c < Count; ++c)
        if (isRunning(Col(c)))
            running << c;
    EXPECT_EQ(running, (QList<int>{QuantityNew, UnitPriceNew, CostNew, WearAccumulated, Residual}));
    EXPECT_EQ(int(Count), 16);
}
