// The voucher search form's draft without the form: the list F5 opens over
// each condition box with the conditions that place it and what its pick
// writes, the condition a box's text makes, a kind picked into the kinds box.
#include "search/searchdraft.h"

#include <gtest/gtest.h>

using namespace search;

namespace {

// The conditions of a lookup as "box.field*" ("*" anywhere), "-" for an
// empty place; "=" names the box F5 was pressed in.
QString placesOf(const BoxLookup& l)
{
    QStringList out;
    for (const LookupCondition& c : l.conditions)
        out << (!c.box ? QStringLiteral("-")
                       : (*c.box ? QLatin1String(c.box) : QStringLiteral("=")) + u'.' + QLatin1String(c.field) +
                             (c.anywhere ? QStringLiteral("*") : QString()));
    return out.join(u' ');
}

} // namespace

TEST(SearchDraftLookup, EachBoxOpensItsListPlacedByItsConditions)
{
    using enum PickTaking;
    const struct {
        const char* box;
        const char* list;
        const char* mode;
        const char* places;
        PickTaking taking;
    } cases[] = {
        {"TxtTennguonkinhphi", "Bangnguonkp", "dadung", "=.nguonkp* - -", ByList},
        // The bank's two boxes place the list by both, whichever F5 is in.
        {"TxtTennganhang", "bangnganhang", "dadung",
         "TxtTennganhang.tennganhang* TxtSHtaikhoannganhang.Sohieutaikhoannganhang* -", ByList},
        {"TxtSHtaikhoannganhang", "bangnganhang", "dadung",
         "TxtTennganhang.tennganhang* TxtSHtaikhoannganhang.Sohieutaikhoannganhang* -", ByList},
        {"TxtmucNSNN", "BangMLNSNN", "dadung", "TxtmucNSNN.muc TxttieumucNSNN.tieumuc -", ByList},
        {"TxttieumucNSNN", "BangMLNSNN", "dadung", "TxtmucNSNN.muc TxttieumucNSNN.tieumuc -", ByList},
        {"TxtmucNSCD", "BangMLNSCD", "dadung", "TxtmucNSCD.muc TxttieumucNSCD.tieumuc -", ByList},
        {"TxttieumucNSCD", "BangMLNSCD", "dadung", "TxtmucNSCD.muc TxttieumucNSCD.tieumuc -", ByList},
        {"Txtloai", "Bangloaikhoan", "dadung", "Txtloai.loai Txtkhoan.khoan -", ByList},
        {"Txtkhoan", "Bangloaikhoan", "dadung", "Txtloai.loai Txtkhoan.khoan -", ByList},
        // A description is placed in the third place and taken as a description.
        {"TxtchitieuNSNN", "BangMLNSNN", "dadung", "- - =.chitieu*", Description},
        {"TxtchitieuNSCD", "BangMLNSCD", "dadung", "- - =.chitieu*", Description},
        {"Txtchitieuloaikhoan", "Bangloaikhoan", "dadung", "- - =.chitieu*", Description},
        {"Txtphongbanno", "Bangphongban", "dadung", "=.tenphongban* - -", AppendUnit},
        {"txtphongbanco", "Bangphongban", "dadung", "=.tenphongban* - -", AppendUnit},
        {"Txtphongbannohoacco", "Bangphongban", "dadung", "=.tenphongban* - -", AppendUnit},
        {"Txtloaidoituong", "bangloaidoituong", "dadung", "=.loaidoituong* - -", ByList},
        {"Txttendoituongno", "Bangdoituong", "dadung", "=.tendoituong* - -", AppendCounterparty},
        {"Txttendoituongco", "Bangdoituong", "dadung", "=.tendoituong* - -", AppendCounterparty},
        {"Txttendoituongnohoacco", "Bangdoituong", "dadung", "=.tendoituong* - -", AppendCounterparty},
        {"Txtnguoigiaodich", "Bangdoituong", "dadung", "=.tendoituong* - -", AppendCounterparty},
        // Accounts are placed by their start, from the reference chart.
        {"Txtmatkno", "Bangtaikhoan", "bangthamkhao", "=.mataikhoan - -", ByList},
        {"Txtmatkco", "Bangtaikhoan", "bangthamkhao", "=.mataikhoan - -", ByList},
        {"Txtmatknohoacco", "Bangtaikhoan", "bangthamkhao", "=.mataikhoan - -", ByList},
        {"Txtloaitien", "Bangloaitien", "bangthamkhao", "=.loaitien* - -", ByList},
        {"Txtloaidonvi", "Bangloaidonvi", "dadung", "=.loaidonvi* - -", ByList},
        {"Txtkhoidonvi", "Bangkhoidonvi", "dadung", "=.khoidonvi* - -", ByList},
        {"Txttenloaitaisan", "BangloaiTS", "bangthamkhao", "=.tenloaits* - -", KeepsMaterialCode},
        {"Txttenloaivattu", "BangloaiVT", "dadung", "=.tenvt* - -", MaterialCode},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        const BoxLookup* l = boxLookup(QLatin1String(c.box));
        ASSERT_NE(l, nullptr);
        EXPECT_STREQ(l->list, c.list);
        EXPECT_STREQ(l->mode, c.mode);
        EXPECT_EQ(placesOf(*l), QLatin1String(c.places));
        EXPECT_EQ(l->taking, c.taking);
    }
    // The date boxes (today's date), the number, text and code boxes open no
    // list; a name in other letter case is no box of the table.
    for (const char* none : {"Txtngayct1", "Txtngaynhap2", "TxtloaiCT", "Txtsoct", "txtSohieuct", "Txtdiengiai",
                             "Txtsotienvnd", "TxtTsoVND", "Txttygia", "Txtsoluong", "Txtdongia", "TxtmasoVTTS",
                             "Txttentaisan", "Txtdiachidienthoai", "Txtndunggiaodich", "Txtsoctgoc",
                             "Txtsotienngoaite", "txtloaitien", ""})
        EXPECT_EQ(boxLookup(QLatin1String(none)), nullptr) << none;
}

TEST(SearchDraftLookup, ABoxTextPlacesTheListCleaned)
{
    const struct {
        const char* text;
        const char* field;
        bool anywhere;
        const char* condition;
    } cases[] = {
        {"", "tendoituong", true, ""},
        {"An", "tendoituong", true, "tendoituong like '*An*'"},
        {"111", "mataikhoan", false, "mataikhoan like '111*'"},
        // Quotes go, runs of blanks shrink, the ends are trimmed: the list's
        // condition stays one string of its language.
        {"Cô 'Ba' \"Tư\"", "tendoituong", true, "tendoituong like '*Cô Ba Tư*'"},
        {"  Nhà   khách  ", "tenphongban", true, "tenphongban like '*Nhà khách*'"},
        // A box of blanks is not empty: it places the list by nothing.
        {"   ", "muc", false, "muc like '*'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lookupCondition(QString::fromUtf8(c.text), c.field, c.anywhere), QString::fromUtf8(c.condition));
    }
}

TEST(SearchDraftKinds, APickedKindJoinsTheKindsTyped)
{
    const struct {
        const char *typed, *kind, *after;
    } cases[] = {
        {"", "Phiếu thu", "Phiếu thu"},
        {"Phiếu thu", "Phiếu chi", "Phiếu thu; Phiếu chi"},
        {"Phiếu thu; Phiếu chi", "Phiếu thu", "Phiếu thu; Phiếu chi; Phiếu thu"},
        // Blanks typed are kept as typed.
        {" ", "Phiếu thu", " ; Phiếu thu"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withKind(QString::fromUtf8(c.typed), QString::fromUtf8(c.kind)), QString::fromUtf8(c.after)) << c.typed;
}
