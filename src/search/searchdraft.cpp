/*
 * Maps a condition box to the list F5 opens over it, and builds the filter texts that list is
 * opened with. The caller finds the row with boxLookup, reads the text of the box each condition
 * names, and passes it to lookupCondition for one filter per place. The row also says how the pick
 * is taken, which the caller carries out. Nothing here keeps state: the table is constant, and the
 * pointers handed out stay valid for the whole run.
 */
#include "search/searchdraft.h"

#include "core/sortcode.h"

namespace search {

namespace {

using enum PickTaking;

// The empty name is not the same as a null one: "" stands for the focused box, whereas a default
// condition has a null box and is skipped.
constexpr LookupCondition own(const char* field, bool anywhere) { return {"", field, anywhere}; }
constexpr LookupCondition of(const char* box, const char* field, bool anywhere) { return {box, field, anywhere}; }

struct BoxEntry {
    const char* box;
    BoxLookup lookup;
};

// Conditions left out at the end of a row have a null box, and a row without a last value takes
// ByList. The leading {} pairs push a condition into the third place. Paired boxes name both
// sources, so F5 in either one builds the same filters. The fields muc, tieumuc, loai, khoan and
// mataikhoan are matched from the start, the others anywhere.
const BoxEntry kLookups[] = {
    {"TxtTennguonkinhphi", {"Bangnguonkp", "dadung", {own("nguonkp", true)}}},
    {"TxtTennganhang",
     {"bangnganhang", "dadung",
      {of("TxtTennganhang", "tennganhang", true), of("TxtSHtaikhoannganhang", "Sohieutaikhoannganhang", true)}}},
    {"TxtSHtaikhoannganhang",
     {"bangnganhang", "dadung",
      {of("TxtTennganhang", "tennganhang", true), of("TxtSHtaikhoannganhang", "Sohieutaikhoannganhang", true)}}},
    {"TxtmucNSNN", {"BangMLNSNN", "dadung", {of("TxtmucNSNN", "muc", false), of("TxttieumucNSNN", "tieumuc", false)}}},
    {"TxttieumucNSNN",
     {"BangMLNSNN", "dadung", {of("TxtmucNSNN", "muc", false), of("TxttieumucNSNN", "tieumuc", false)}}},
    {"TxtchitieuNSNN", {"BangMLNSNN", "dadung", {{}, {}, own("chitieu", true)}, Description}},
    {"TxtchitieuNSCD", {"BangMLNSCD", "dadung", {{}, {}, own("chitieu", true)}, Description}},
    {"Txtchitieuloaikhoan", {"Bangloaikhoan", "dadung", {{}, {}, own("chitieu", true)}, Description}},
    {"Txtloai", {"Bangloaikhoan", "dadung", {of("Txtloai", "loai", false), of("Txtkhoan", "khoan", false)}}},
    {"Txtkhoan", {"Bangloaikhoan", "dadung", {of("Txtloai", "loai", false), of("Txtkhoan", "khoan", false)}}},
    {"TxtmucNSCD", {"BangMLNSCD", "dadung", {of("TxtmucNSCD", "muc", false), of("TxttieumucNSCD", "tieumuc", false)}}},
    {"TxttieumucNSCD",
     {"BangMLNSCD", "dadung", {of("TxtmucNSCD", "muc", false), of("TxttieumucNSCD", "tieumuc", false)}}},
    {"Txtphongbanno", {"Bangphongban", "dadung", {own("tenphongban", true)}, AppendUnit}},
    {"txtphongbanco", {"Bangphongban", "dadung", {own("tenphongban", true)}, AppendUnit}},
    {"Txtphongbannohoacco", {"Bangphongban", "dadung", {own("tenphongban", true)}, AppendUnit}},
    {"Txtloaidoituong", {"bangloaidoituong", "dadung", {own("loaidoituong", true)}}},
    {"Txttendoituongno", {"Bangdoituong", "dadung", {own("tendoituong", true)}, AppendCounterparty}},
    {"Txttendoituongco", {"Bangdoituong", "dadung", {own("tendoituong", true)}, AppendCounterparty}},
    {"Txttendoituongnohoacco", {"Bangdoituong", "dadung", {own("tendoituong", true)}, AppendCounterparty}},
    {"Txtnguoigiaodich", {"Bangdoituong", "dadung", {own("tendoituong", true)}, AppendCounterparty}},
    {"Txtmatkno", {"Bangtaikhoan", "bangthamkhao", {own("mataikhoan", false)}}},
    {"Txtmatkco", {"Bangtaikhoan", "bangthamkhao", {own("mataikhoan", false)}}},
    {"Txtmatknohoacco", {"Bangtaikhoan", "bangthamkhao", {own("mataikhoan", false)}}},
    {"Txtloaitien", {"Bangloaitien", "bangthamkhao", {own("loaitien", true)}}},
    {"Txtloaidonvi", {"Bangloaidonvi", "dadung", {own("loaidonvi", true)}}},
    {"Txtkhoidonvi", {"Bangkhoidonvi", "dadung", {own("khoidonvi", true)}}},
    {"Txttenloaitaisan", {"BangloaiTS", "bangthamkhao", {own("tenloaits", true)}, KeepsMaterialCode}},
    {"Txttenloaivattu", {"BangloaiVT", "dadung", {own("tenvt", true)}, MaterialCode}},
};

} // namespace

const BoxLookup* boxLookup(const QString& boxName)
{
    // The comparison is exact, case included, so a row must spell the object name as the form
    // does, as with the small t of "txtphongbanco".
    for (const BoxEntry& e : kLookups)
        if (boxName == QLatin1String(e.box))
            return &e.lookup;
    return nullptr;
}

QString lookupCondition(const QString& text, const char* field, bool anywhere)
{
    // Without this an empty box would give a like '**' condition instead of none.
    if (text.isEmpty())
        return QString();
    // Only the typed text goes through LamSachChuoi; the quotes and stars are added around its
    // result. If it leaves "111" as it is, mataikhoan matched at the start gives mataikhoan like
    // '111*', and a match anywhere gives '*111*'.
    return QLatin1String(field) + (anywhere ? QStringLiteral(" like '*") : QStringLiteral(" like '")) +
           LamSachChuoi(text) + QStringLiteral("*'");
}

QString withKind(const QString& typed, const QString& kind)
{
    // "PT" typed and "PC" picked give "PT; PC". The kinds already typed are not searched, so
    // picking "PT" again gives "PT; PT".
    return typed.isEmpty() ? kind : typed + QStringLiteral("; ") + kind;
}

} // namespace search
