// The asset search without its window: which assets each condition finds
// (amounts at their shown value, related tables joined only when named, an
// asset found by several rows marked once), the refusals, the marks and the
// stored query, and the rate check with its rights.
#include "assetsearch_fixture.h"

#include "assets/assetsearch.h"

using namespace assetstest;

namespace {

// Reduces a search to one string, the marked asset numbers or the message, so a case can expect
// either. The numbers are read back from the marks in the register, not from the result object.
class AssetSearch : public Fixture {
protected:
    // What a search with these boxes marks, by asset number; or its message.
    QString search(const QList<std::pair<const char*, const char*>>& boxes, bool inUse = true)
    {
        assetsearch::Criteria tc;
        tc.inUse = inUse;
        for (const auto& [b, t] : boxes)
            tc.set(QLatin1String(b), QString::fromUtf8(t));
        const assetsearch::SearchResult kq = assetsearch::searchAssets(ctx(), tc);
        if (!kq.done)
            return kq.message;
        return rows(QStringLiteral("SELECT SohieuTS FROM assets.TSCD WHERE idcu = 1 ORDER BY SohieuTS")).join(u' ');
    }
    // A missing mark counts as 0 and the order is fixed by ID, so two snapshots can be compared as
    // plain strings.
    QString marks() { return rows(QStringLiteral("SELECT ID || ':' || coalesce(idcu, 0) FROM assets.TSCD ORDER BY ID")).join(u' '); }
};

// In text order of the numbers, as search returns them. F belongs here although its movement is
// dated 2016, after the working year.
const char* const kInUse = "1010101-0001 2010101-0003 2010101-0004 6010101-0001 7010101-0001";

TEST_F(AssetSearch, EachConditionFindsItsAssets)
{
    searchFixture(*this, s);
    struct Case {
        QList<std::pair<const char*, const char*>> boxes;
        bool inUse;
        const char* found;
    };
    // >5.000.000 leaves out C, which cost exactly that, while 4.000.000-5.000.000 takes in both
    // ends: F and G at 4.000.000, C at 5.000.000. In text conditions + joins terms that must all
    // hold, ; separates alternatives and ! negates. Case is ignored, so 'máy f;phần' finds Máy F
    // and Phần mềm B.
    const Case cases[] = {
        {{}, true, kInUse},
        {{}, false, "2010101-0001 2010101-0002 2010101-0005"},
        // Amounts, quantities and rates at the value the user sees.
        {{{"Txtnguyengia", ">5.000.000"}}, true, "1010101-0001"},
        {{{"Txtnguyengiatang", "2.000.000"}}, true, "6010101-0001"},
        {{{"Txtsoluongtang", "1"}}, true, kInUse},
        {{{"Txtsoluong", "1"}}, true, kInUse},
        {{{"Txttylehaomon", "12"}}, true, "1010101-0001"},
        {{{"Txtsoluonggiam", "1"}}, false, "2010101-0001 2010101-0002 2010101-0005"},
        {{{"Txtnguyengia", "4.000.000-5.000.000"}}, true, "2010101-0003 2010101-0004 7010101-0001"},
        {{{"TxtSotiensua", "15.000.000"}}, true, "1010101-0001"},
        // The year of entry as a plain number.
        {{{"Txtnamnhapso", "2013"}}, true, "1010101-0001"},
        // Repairs and transfers; several movements of A still find A once.
        {{{"Txtnoisua", "hoà phát"}}, true, "1010101-0001"},
        {{{"Txtnoisua", "hoà phát"}, {"TxtSohaomontang", ">0"}}, true, "1010101-0001"},
        {{{"TxtTenphongbannhan", "kế toán"}}, true, "1010101-0001"},
        {{{"TxtTenphongbangiao", "kế toán"}}, true, "Không có tài sản nào thoả mãn điều kiện tìm kiếm !"},
        // Date ranges; equal ends pass.
        {{{"Txtngayct1", "01/06/2015"}, {"Txtngayct2", "01/06/2015"}}, true, "6010101-0001"},
        {{{"Txtngayctsua1", "01/05/2015"}}, true, "1010101-0001"},
        {{{"TxtNgaygiao2", "30/06/2015"}}, true, "Không có tài sản nào thoả mãn điều kiện tìm kiếm !"},
        // Text conditions: terms, alternatives, negation.
        {{{"Txttents", "nhà+!kho"}}, true, "1010101-0001"},
        {{{"Txttents", "máy f;phần"}}, true, "2010101-0003 6010101-0001"},
        // G entered the books in 2016 but has no movement of that year.
        {{{"TxtMaloaiTS", "2010101"}, {"Txtnam", "2016"}}, true, "2010101-0003"},
        {{{"Txtnguyengia", ">99.000.000"}}, true, "Không có tài sản nào thoả mãn điều kiện tìm kiếm !"},
    };
    for (const Case& c : cases) {
        // Cases start without marks, so a list read back cannot contain assets left over from the
        // case before.
        exec(QStringLiteral("UPDATE assets.TSCD SET idcu = 0"));
        QStringList d;
        for (const auto& [b, t] : c.boxes)
            d << QLatin1String(b) + u'=' + QString::fromUtf8(t);
        EXPECT_EQ(search(c.boxes, c.inUse), QString::fromUtf8(c.found)) << d.join(u' ').toStdString();
    }
}

TEST_F(AssetSearch, MarksTheFoundOnceAndKeepsTheVoucherSearchsQuery)
{
    searchFixture(*this, s);
    // A query of the same name is planted in the finance schema, so the last check can tell
    // whether the search overwrote it.
    ASSERT_TRUE(s.setStoredQuery(QStringLiteral("finance"), QStringLiteral("Qrtracuu"), QStringLiteral("SELECT 'ct' AS x")));
    // With all assets marked beforehand, the count below would fail if the search merely added
    // marks.
    exec(QStringLiteral("UPDATE assets.TSCD SET idcu = 1"));
    // Both the repairs and the movements are joined here, so A could come back once for each
    // pairing of their rows.
    EXPECT_EQ(search({{"Txtnoisua", "hoà phát"}, {"TxtSohaomontang", ">0"}}), QStringLiteral("1010101-0001"));
    EXPECT_EQ(number("SELECT count(*) FROM assets.TSCD WHERE idcu = 1"), 1) << "the others lose their mark";
    EXPECT_EQ(s.storedQuery(QStringLiteral("assets"), QStringLiteral("Qrtracuu")), assetsearch::chosenStatement(G().gDbVTTS));
    EXPECT_EQ(text("SELECT x FROM Qrtracuu"), QStringLiteral("ct")) << "the voucher search still reads its own";
}

TEST_F(AssetSearch, RelatedTablesTakePartOnlyWhenNamed)
{
    struct Case {
        QList<std::pair<const char*, const char*>> boxes;
        QStringList tables;
    };
    // The tables are compared in order, and that order does not follow the boxes: in the last case
    // the transfer box is set first, yet ChitietNGHM is listed before ChuyengiaoTSCD. Boxes on the
    // asset's own row join nothing.
    const Case cases[] = {
        {{{"Txtnguyengia", "5"}, {"Txttents", "a"}, {"Txtquycach", "b"}}, {}},
        {{{"Txtsoluongtang", "5"}}, {QStringLiteral("ChitietNGHM")}},
        {{{"Txtnguyengiatang", "5"}, {"Txtnoisua", "x"}}, {QStringLiteral("ChitietNGHM"), QStringLiteral("SuachuaTSCD")}},
        {{{"TxtghichuchuyengiaoTS", "x"}, {"Txtngayct1", "01/01/2015"}},
         {QStringLiteral("ChitietNGHM"), QStringLiteral("ChuyengiaoTSCD")}},
    };
    for (const Case& c : cases) {
        assetsearch::Criteria tc;
        for (const auto& [b, t] : c.boxes)
            tc.set(QLatin1String(b), QString::fromUtf8(t));
        // The statement is built but not run, so the test needs no assets in the register.
        const assetsearch::Query l = assetsearch::buildQuery(tc, G().gDbVTTS);
        EXPECT_TRUE(l.refusal.isEmpty());
        EXPECT_EQ(l.joinedTables, c.tables) << c.boxes.first().first;
        // A value pasted in as a text literal would be followed by a closing quote, so value and
        // quote are looked for together; a bare 5 or a could occur in the SQL anyway.
        for (const auto& [b, t] : c.boxes)
            EXPECT_FALSE(l.sql.contains(QString::fromUtf8(t) + u'\'')) << "typed values are bound";
    }
}

TEST_F(AssetSearch, RefusalsChangeNothing)
{
    searchFixture(*this, s);
    // C is the one marked asset beforehand, so a refusal that cleared or rewrote the marks would
    // show.
    exec(QStringLiteral("UPDATE assets.TSCD SET idcu = 1 WHERE ID = ?"), {C});
    const QString before = marks();
    const QString invalid = QStringLiteral("Cần dùng đúng các ký hiệu '<','>','-','!' và '#' như sau : <a ; >a ; a-b "
                                           "(các số từ a đến b) ; !a hoặc #a (khác a)");
    struct Case {
        QList<std::pair<const char*, const char*>> boxes;
        QString message;
    };
    // Which refusal is told follows a fixed order, not the order of the boxes. Txtsoluong comes
    // before Txtnamnhapso although it is set second, and its ' ; ' is quoted trimmed. Dates in the
    // wrong order win over an invalid condition: the last case has both and reports the repair
    // dates.
    const Case cases[] = {
        {{{"Txtnamnhapso", "abc"}}, QStringLiteral("Điều kiện  'abc'  không hợp lệ!\r\n") + invalid},
        // The first box in the search's order is told.
        {{{"Txtnamnhapso", "abc"}, {"Txtsoluong", " ; "}}, QStringLiteral("Điều kiện  ';'  không hợp lệ!\r\n") + invalid},
        // Of the pairs in the wrong order the last one is told.
        {{{"Txtngayct1", "05/05/2015"}, {"Txtngayct2", "01/05/2015"}, {"TxtNgaygiao1", "02/02/2015"},
          {"TxtNgaygiao2", "01/02/2015"}},
         QStringLiteral("Phải sửa lại điều kiện thời gian chọn ngày chuyển giao TS (mút thời gian đầu phải sớm hơn mút cuối)!")},
        {{{"Txtngayctsua1", "05/05/2015"}, {"Txtngayctsua2", "01/05/2015"}, {"Txtnamnhapso", "abc"}},
         QStringLiteral("Phải sửa lại điều kiện thời gian chọn ngày chứng từ sửa TS (mút thời gian đầu phải sớm hơn mút cuối)!")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(search(c.boxes), c.message);
        EXPECT_EQ(marks(), before);
    }
}

class RateCheck : public Fixture {
protected:
    qint64 kind(const char* code, const char* name, const char* rate)
    {
        const qint64 id = asset(QLatin1String(code), int(number("SELECT count(*) FROM assets.TSCD")) + 1,
                                QStringLiteral("TS ") + QLatin1String(code), 1000000, QLatin1String(rate),
                                QStringLiteral("01/01/2015"));
        // asset() has made up a kind name of its own, so name and rate are written over it. This
        // happens after the recompute, and the row keeps exactly the values under test.
        exec(QStringLiteral("UPDATE assets.TSCD SET TenloaiTS = ?, Strtylehaomon = ?, Tylehaomon = ? WHERE ID = ?"),
             {QString::fromUtf8(name), QLatin1String(rate), DocSo(QLatin1String(rate), 1000), id});
        return id;
    }
    void SetUp() override
    {
        Fixture::SetUp();
        // The base SetUp must have attached the reference file by now. The template's kinds are
        // removed so that the check knows just the three below.
        exec(QStringLiteral("DELETE FROM reference.loaits"));
        // K in cothesua is what makes a kind built-in. 1010101 has K and a rate, 2010101 has a
        // rate but no K, and 7010101 has K but an empty rate; the tests below need all three
        // combinations.
        for (auto [code, name, rate, k] : {std::tuple{"1010101", "Nhà làm việc", "4", "K"},
                                           std::tuple{"2010101", "Máy móc", "10", ""},
                                           std::tuple{"7010101", "Tài sản khác", "", "K"}})
            insert(QStringLiteral("reference"), QStringLiteral("loaits"),
                   {{"maloaits", code}, {"tenloaits", QString::fromUtf8(name)}, {"strtylehaomon", rate},
                    {"tylehaomon", DocSo(QLatin1String(rate), 1000)}, {"cothesua", k}, {"lachitiet", "CT"}});
    }
};

TEST_F(RateCheck, BuiltInRatesAreTakenAndDoubtfulAssetsFound)
{
    // The name differs from the built-in one in case only, which still counts as the same name.
    const qint64 same = kind("1010101", "nhà LÀM việc", "0");
    const qint64 otherName = kind("1010101", "Nhà khác", "4");
    const qint64 unknown = kind("1010199", "Loại lạ", "5");
    const qint64 notBuiltIn = kind("2010101", "Máy móc", "10");
    // This built-in kind has no rate to give, so the asset's own decides: 0 is doubtful, 5 is
    // accepted.
    const qint64 late0 = kind("7010101", "Tài sản khác", "0");
    const qint64 late5 = kind("7010101", "Tài sản khác", "5");
    const assetsearch::SearchResult kq = assetsearch::checkDepreciationRates(ctx());
    ASSERT_TRUE(kq.done) << kq.message.toStdString();
    const auto found = [&](qint64 id) { return number("SELECT idcu FROM assets.TSCD WHERE ID = ?", {id}) == 1; };
    // The built-in kind's rate, text and name replace the asset's.
    EXPECT_EQ(field(same, QStringLiteral("Strtylehaomon || '|' || Tylehaomon || '|' || TenloaiTS")),
              QStringLiteral("4|4000.0|Nhà làm việc"));
    EXPECT_FALSE(found(same));
    EXPECT_EQ(field(otherName, QStringLiteral("nam9")), QStringLiteral("9999"));
    EXPECT_TRUE(found(otherName)) << "a kind name of its own keeps the asset doubtful";
    EXPECT_TRUE(found(unknown));
    EXPECT_TRUE(found(notBuiltIn)) << "2010101 is no built-in kind";
    EXPECT_TRUE(found(late0));
    EXPECT_FALSE(found(late5));
    // These are otherName, unknown, notBuiltIn and late0; same is not counted although its rate
    // was changed.
    EXPECT_EQ(kq.assetCount, 4);
}

TEST_F(RateCheck, ViewOnlyRightsWriteNothing)
{
    // The rate 0 differs from the kind's 4, so a check that took the rate over would change the
    // rows compared below.
    kind("1010101", "Nhà làm việc", "0");
    G().gQuyenHan = QStringLiteral("Ks-Tx");
    const QStringList before = rows(QStringLiteral("SELECT * FROM assets.TSCD"));
    const assetsearch::SearchResult kq = assetsearch::checkDepreciationRates(ctx());
    EXPECT_FALSE(kq.done);
    EXPECT_EQ(kq.message, QStringLiteral("Bạn chỉ có quyền xem, không có quyền nạp sửa số liệu!"));
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM assets.TSCD")), before);
}

TEST_F(RateCheck, NothingFoundKeepsTheRatesTaken)
{
    const qint64 a = kind("1010101", "Nhà làm việc", "0");
    // Set beforehand to show the difference: a check that finds nothing leaves the marks alone,
    // yet the rate it took over stays written.
    exec(QStringLiteral("UPDATE assets.TSCD SET idcu = 1"));
    const assetsearch::SearchResult kq = assetsearch::checkDepreciationRates(ctx());
    EXPECT_EQ(kq.message, QStringLiteral("Không có tài sản nào thoả mãn điều kiện tìm kiếm !"));
    EXPECT_EQ(field(a, QStringLiteral("Strtylehaomon")), QStringLiteral("4"));
    EXPECT_EQ(field(a, QStringLiteral("idcu")), QStringLiteral("1")) << "the marks stay";
}

} // namespace
