/*
 * Turns the state of the asset window into plain data: table names, the list's SQL with its
 * parameters, header rows and captions. Constant tables tie boxes, fields and columns together,
 * and the functions look names up in them or build values from the draft they are given, keeping
 * no state of their own. For a new asset, previousAssetOf must run first: it fills the map that
 * newAssetHeader and the F6 copy then read by lower-case field name. Nothing here runs a
 * statement.
 */
#include "assets/assetdraft.h"

#include "assets/assetcolumns.h"
#include "core/numbers.h"
#include "lookup/conditions.h"

namespace assets {

namespace {

// Indexed directly by Col, so the rows must stand in the order of the enum: CostUp is 9 and finds
// "Tăng nguyên giá". The array's size comes from Count, so a forgotten row would still compile and
// leave null pointers at the end.
const ledger::Column kLedger[ledger::Count] = {{"Số hiệu CT", "Sohieuct", ""},
                                               {"Ngày CT", "Ngayct", ""},
                                               {"Nội dung", "lydotanggiam", ""},
                                               {"SL tăng", "strsoluongtang", "soluongtang"},
                                               {"SL giảm", "Strsoluonggiam", "soluonggiam"},
                                               {"SL mới", "Strsoluongcuoinam", "soluongcuoinam"},
                                               {"Đơn giá tăng", "Strdongiatang", "dongiatang"},
                                               {"Đơn giá giảm", "Strdongiagiam", "dongiagiam"},
                                               {"Đơn giá mới", "Strdongiacuoinam", "dongiacuoinam"},
                                               {"Tăng nguyên giá", "Strnguyengiatang", "nguyengiatang"},
                                               {"Giảm nguyên giá", "Strnguyengiagiam", "nguyengiagiam"},
                                               {"Nguyên giá mới", "Strnguyengiacuoinam", "nguyengiacuoinam"},
                                               {"Tăng hao mòn", "Strsohaomontang", "sohaomontang"},
                                               {"Giảm hao mòn", "Strsohaomongiam", "sohaomongiam"},
                                               {"Số tiền hao mòn luỹ kế", "Strsohaomonluyke", "sohaomonluyke"},
                                               {"Giá trị còn lại", "strgiatriconlai", ""}};

// These names become the keys of PreviousAsset, and the map compares them by case, so they must
// match the spelling in kPreviousBoxes and newAssetHeader. The fields maloaits, sots and bophan
// have no box in the F6 table.
const char* const kRememberedFields[] = {"baohanh",       "donvitinh",  "tenloaits",   "maloaits",
                                         "namsudung",     "phukien",    "quycach",     "sohieuts",
                                         "sots",          "strsotienhaomondauso", "strnguyengia",
                                         "strgiatriconlai", "strtylehaomon", "strsoluong", "tenphongban",
                                         "bophan",        "tents",      "xuatxu"};

// F6's header boxes and the remembered field each takes.
const std::pair<const char*, const char*> kPreviousBoxes[] = {
    {"Txtbaohanh", "baohanh"},
    {"Txtdonvitinh", "donvitinh"},
    {"TxtloaiTS", "tenloaits"},
    {"Txtnamsudung", "namsudung"},
    {"Txtphukien", "phukien"},
    {"Txtquycach", "quycach"},
    {"Txtsohieuts", "sohieuts"},
    {"Txtstrsoluong", "strsoluong"},
    {"TxtStrsotienhaomondauso", "strsotienhaomondauso"},
    {"Txtstrnguyengia", "strnguyengia"},
    {"Txtstrgiatriconlai", "strgiatriconlai"},
    {"TxtStrtylehaomon", "strtylehaomon"},
    {"Txttenphongban", "tenphongban"},
    {"Txttents", "tents"},
    {"Txtxuatxu", "xuatxu"}};

// The header's amount boxes: the ledger field of the opening row, and the
// stored figure.
struct CarriedBox {
    const char* box;
    const char* increase;
    const char* stored;
};
// The residual value has an empty ledger field but a stored one, so a lookup of its box succeeds
// and still yields "" for the increase.
const CarriedBox kCarried[] = {{"Txtstrsoluong", "soluongtang", "soluong"},
                               {"Txtstrnguyengia", "nguyengiatang", "Nguyengia"},
                               {"TxtStrsotienhaomondauso", "sohaomontang", "Sotienhaomondauso"},
                               {"Txtstrgiatriconlai", "", "Giatriconlai"}};

// Compares names by exact case. The pointer leads into the constant table, so it stays valid; a
// box that is not listed gives null, which both callers below turn into an empty string.
const CarriedBox* carriedBox(const QString& name)
{
    for (const CarriedBox& c : kCarried)
        if (name == QLatin1String(c.box))
            return &c;
    return nullptr;
}

} // namespace

// No range check: c must be below Count.
const ledger::Column& ledger::column(Col c) { return kLedger[c]; }

bool ledger::isRunning(Col c)
{
    // Four of these five also lie inside the range of isTypedAmount; QuantityNew, for one, answers
    // true to both. A caller that must keep typing out of them has to ask this function too.
    return c == QuantityNew || c == UnitPriceNew || c == CostNew || c == WearAccumulated || c == Residual;
}

WindowKind windowKindOf(const QString& word)
{
    // The word is matched by exact case; every other word, the empty one included, opens the
    // register.
    return word == QLatin1String("haomon") ? WindowKind::Depreciation : WindowKind::Register;
}

QString detailTable(DetailKind k)
{
    // Transfers leaves the switch for the last return, so that every path gives a table name.
    switch (k) {
    case DetailKind::Ledger:
        return QStringLiteral("ChitietNGHM");
    case DetailKind::Repairs:
        return QStringLiteral("SuachuaTSCD");
    case DetailKind::Transfers:
        break;
    }
    return QStringLiteral("ChuyengiaoTSCD");
}

QString detailOrder(DetailKind k)
{
    // Ledger rows of one date keep the order of their ID. The leading space lets the text be
    // appended directly to a statement.
    return k == DetailKind::Ledger ? QStringLiteral(" ORDER BY ngayctchuan, ID") : QStringLiteral(" ORDER BY ID");
}

ListStatement assetListStatement(const ListFilter& f, const QString& assetTable)
{
    ListStatement out;
    // The condition always starts with one of these, so "where" is never left bare. With no ids,
    // "0=1" lists nothing, as an empty "ID in ()" is not standard SQL. The ids go in as text and
    // must already be a comma list, and inUse has no say while chosenOnly is set. An asset with
    // both quantity left and quantity reduced above zero appears in the in-use and the disposed
    // list alike.
    lookup::QueryCondition w;
    if (f.chosenOnly)
        w = lookup::QueryCondition(f.chosenIds.isEmpty() ? QStringLiteral("0=1")
                                                         : QStringLiteral("ID in (") + f.chosenIds + u')',
                                   1);
    else
        w = lookup::QueryCondition(f.inUse ? QStringLiteral("soluong>0") : QStringLiteral("(soluong=0 or soluonggiam>0)"),
                                   1);
    const auto typed = [&f](FilterBox b) { return f.text[int(b)]; };
    if (f.applies(FilterBox::Department))
        lookup::DieuKienChuoi(typed(FilterBox::Department), QStringLiteral("[tenphongban]"), QString(), w);
    if (f.applies(FilterBox::Section))
        lookup::DieuKienChuoi(typed(FilterBox::Section), QStringLiteral("[bophan]"), QString(), w);
    if (f.applies(FilterBox::Kind)) {
        // A number looks among the asset numbers, words among kinds and names.
        const QString t = typed(FilterBox::Kind);
        if (t.trimmed().toDouble() > 0 || QStringView(t).trimmed().left(1).toInt() > 0)
            lookup::DieuKienChuoi(t, QStringLiteral("[sohieuts]"), QString(), w);
        else
            lookup::DieuKienChuoi(t, QStringLiteral("[tenloaits]"), QStringLiteral("[tents]"), w);
    }
    if (f.applies(FilterBox::Cost)) {
        const QString t = typed(FilterBox::Cost);
        // The cost is parsed into a copy, so a refused condition leaves nothing behind in w. The
        // list can then still open on the other filters while refusal carries the message.
        lookup::QueryCondition probe = w;
        bool digits = false;
        for (QChar c : t)
            digits = digits || c.isDigit();
        // A text without a digit is refused before the parser sees it.
        if (!digits || lookup::DieuKienSo(t, QStringLiteral("nguyengia"), probe) == QLatin1String("sai"))
            out.refusal = QStringLiteral("Điều kiện  '") + t + QStringLiteral("'  không hợp lệ!");
        else
            w = probe;
    }
    // This looks at the tick alone, not at applies(): a ticked but empty department box sets no
    // condition yet still sorts by department.
    const QString order = f.on[int(FilterBox::Department)] || f.on[int(FilterBox::Section)]
                              ? QStringLiteral(" order by tenphongban, sohieuts")
                              : QStringLiteral(" order by sohieuts");
    out.sql = QStringLiteral("select * from ") + assetTable + QStringLiteral(" where ") + w.sql + order;
    out.params = w.params;
    return out;
}

PreviousAsset previousAssetOf(const std::function<QString(const char* field)>& text)
{
    // Each value is read at once, so later changes in the window do not reach the remembered
    // asset.
    PreviousAsset p;
    for (const char* f : kRememberedFields)
        p.values[QLatin1String(f)] = text(f);
    p.values[QStringLiteral("sots")] = p.value("sots").trimmed();
    return p;
}

QString previousFieldOfBox(const QString& boxName)
{
    // Box names are compared by exact case, and the first match wins.
    for (const auto& [box, field] : kPreviousBoxes)
        if (boxName == QLatin1String(box))
            return QLatin1String(field);
    return {};
}

vouchers::Row newAssetHeader(const PreviousAsset& p, const AssetNumber& number)
{
    // Text and number of one figure are written side by side and must agree. Numbers are held in
    // thousandths: the quantity "1" goes with 1000, and the rate's text is read by DocSo at the
    // same scale.
    vouchers::Row h{{QStringLiteral("Tenphongban"), p.value("tenphongban")},
                    {QStringLiteral("Bophan"), p.value("bophan")},
                    {QStringLiteral("TenloaiTS"), p.value("tenloaits")},
                    {QStringLiteral("MaloaiTS"), p.value("maloaits")},
                    {QStringLiteral("Donvitinh"), p.value("donvitinh")},
                    {QStringLiteral("Strtylehaomon"), p.value("strtylehaomon")},
                    {QStringLiteral("Tylehaomon"), DocSo(p.value("strtylehaomon"), 1000)},
                    {QStringLiteral("Strsoluong"), QStringLiteral("1")},
                    {QStringLiteral("soluong"), 1000},
                    {QStringLiteral("SohieuTS"), number.fullNumber},
                    {QStringLiteral("IDchitietctgiam"), 0}};
    // Without a kind the running number is 0; SoTS is then left out of the row instead of being
    // stored as zero.
    if (number.runningNumber > 0)
        h.set(QStringLiteral("SoTS"), number.runningNumber);
    return h;
}

QString increaseFieldOfBox(const QString& boxName)
{
    const CarriedBox* c = carriedBox(boxName);
    // Empty both for an unknown box and for the residual value; storedFieldOfBox tells the two
    // apart.
    return c ? QLatin1String(c->increase) : QString();
}

QString storedFieldOfBox(const QString& boxName)
{
    const CarriedBox* c = carriedBox(boxName);
    return c ? QLatin1String(c->stored) : QString();
}

bool isEntryYear(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    // toInt clears ok for empty text, for "2015.5" and for a number too large for an int, so such
    // entries fail before the range counts. " 2015 " passes because of the trim.
    return ok && v >= 0 && v <= 3000;
}

QString statusText(const AssetDraft& d)
{
    // The depreciation table is settled first, so chosen affects only the register's captions, and
    // there only in edit and view.
    if (d.depreciation()) {
        switch (d.mode) {
        case WindowMode::New:
            return QStringLiteral("Tính hao mòn năm nay");
        case WindowMode::Edit:
            return QStringLiteral("Sửa bảng tính hao mòn TSCĐ");
        default:
            return QStringLiteral("Xem bảng tính hao mòn TSCĐ");
        }
    }
    switch (d.mode) {
    case WindowMode::New:
        return QStringLiteral("Nhập tài sản");
    case WindowMode::Edit:
        return d.chosen ? QStringLiteral("Sửa tài sản đã chọn") : QStringLiteral("Sửa tài sản");
    default:
        return d.chosen ? QStringLiteral("Xem tài sản đã chọn") : QStringLiteral("Xem danh mục TSCĐ");
    }
}

bool showsChosen(const AssetDraft& d)
{
    // The mode is not tested. In entry mode this agrees with statusText as long as beginning an
    // entry has cleared chosen.
    return !d.depreciation() && d.chosen;
}

} // namespace assets
