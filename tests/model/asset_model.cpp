// The asset window against a model of the test's own: assets typed whole
// (a kind by its abbreviation, the name, unit and section, a quantity, the
// cost and the depreciation already taken, a rate of its own, the year of
// entry and the long texts), saved; opened again with "Sửa", a box changed
// (the amounts of an asset typed here are refused with their notice, the
// boxes go back to what is stored), saved again; new assets and edits given
// up with "Huỷ"; assets deleted. After every command the assets file is read
// and compared field by field with the model: every column of the register
// and of the ledger's opening row, the hidden numbers (each shown value
// x 1000) among them, the asset numbers of each kind and the change stamp.
#include "assets/frmTSCD.h"
#include "model/common.h"
#include "support/storedrows.h"

#include <algorithm>
#include <memory>

namespace {

using namespace modeltest;
using storedrows::Row;

struct Kind {
    const char* abbreviation;
    const char* code;
    const char* name;
    const char* unit;
    const char* rate;
};
// The leaf kinds of the year's list (a group kind "Nhà cửa" above them).
const Kind kKinds[] = {
    {"nlv", "1010101", "Nhà làm việc", "Cái", "4"},
    {"mm", "2010101", "Máy móc", "Chiếc", "10"},
    {"pm", "6010101", "Phần mềm", "Bộ", ""},
};
// As the message shows it (blanks at its ends left out).
const QString kTooLate = QStringLiteral("Không nhập sửa ô này đối với các tài sản do phần kế toán tạo ra !");

// The unit or section box as typed: "" (emptied), an abbreviation of the
// unit list, or a name not in it.
struct Place {
    QString typed;
    QString stored() const
    {
        if (typed == QLatin1String("ptv"))
            return QStringLiteral("Phòng Tài vụ");
        if (typed == QLatin1String("vp"))
            return QStringLiteral("Văn phòng");
        return typed;
    }
};

// The long texts: "sc" is the general abbreviation of "Sửa chữa".
QString expanded(const QString& typed)
{
    QString t = typed;
    if (t == QLatin1String("sc") || t.endsWith(QLatin1String(" sc")))
        t = t.left(t.size() - 2) + QStringLiteral("Sửa chữa");
    return t;
}

// A row typed into an asset's ledger under "Sửa": its date (a day of the
// working year), a voucher code and a description, and one movement: more
// or fewer units (whole), a unit price raised, depreciation raised or
// lowered.
struct Move {
    enum Kind { QtyUp, QtyDown, PriceUp, WearUp, WearDown } kind = QtyUp;
    QString date; // "dd/mm/2015"
    Typed amount;
    QString code, content;
    QString key() const { return date.mid(6, 4) + date.mid(3, 2) + date.left(2); }
};
const char* const kMoveNames[] = {"QtyUp", "QtyDown", "PriceUp", "WearUp", "WearDown"};
// The ledger column each movement is typed in.
const int kMoveColumn[] = {3, 4, 6, 12, 13};
std::string show(const Move& v)
{
    return std::string("Move{Move::") + kMoveNames[v.kind] + ", " + modelcheck::lit(v.date) + ", " + show(v.amount) + ", " +
           modelcheck::lit(v.code) + ", " + modelcheck::lit(v.content) + "}";
}

struct Asset {
    int kind = 0;
    QString name;      // "" leaves the kind's name
    Place unit, section;
    Typed quantity{QStringLiteral("1"), {}};
    Typed cost;
    Typed depreciation; // "" for none
    QString rate;       // "" leaves the kind's
    QString year;       // "" leaves 0
    QString quality, accessories, warranty, origin, inUse;
    // The rows typed into its ledger after the opening row, in the order typed.
    QList<Move> moves;
    // Once saved: its number in its kind and the stored row's id.
    int number = 0;
    qint64 id = 0;
    // The decrease voucher the record holds: each save writes the ledger's
    // last decrease when it has a code, else leaves what an earlier save wrote.
    Move recordedOut;

    QString shownName() const { return name.isEmpty() ? QString::fromUtf8(kKinds[kind].name) : name; }
    QString shownRate() const { return rate.isEmpty() ? QString::fromUtf8(kKinds[kind].rate) : rate; }
};

std::string show(const Place& p) { return "Place{" + modelcheck::lit(p.typed) + "}"; }
std::string show(const Asset& a)
{
    return "Asset{" + std::to_string(a.kind) + ", " + modelcheck::lit(a.name) + ", " + show(a.unit) + ", " +
           show(a.section) + ", " + show(a.quantity) + ", " + show(a.cost) + ", " + show(a.depreciation) + ", " +
           modelcheck::lit(a.rate) + ", " + modelcheck::lit(a.year) + ", " + modelcheck::lit(a.quality) + ", " +
           modelcheck::lit(a.accessories) + ", " + modelcheck::lit(a.warranty) + ", " + modelcheck::lit(a.origin) + ", " +
           modelcheck::lit(a.inUse) + ", {" + [&a] {
               std::string m;
               for (const Move& v : a.moves)
                   m += show(v) + ", ";
               return m;
           }() + "}}";
}

struct Model {
    QList<Asset> assets; // in the order saved
    qint64 stamp = 0;    // the assets file's
    qint64 lastId = 0;   // the register's counter: a deleted id is not given again
};

// --- the model's arithmetic ---

// A stored figure's text as the recomputation writes it: the whole value,
// a half going to the even neighbour, grouped; "" for 0.
QString wholeEven(qint64 thousandths)
{
    if (thousandths < 0) {
        // Less than a half shows nothing, without its sign.
        const QString magnitude = wholeEven(-thousandths);
        return magnitude.isEmpty() ? magnitude : QStringLiteral("-") + magnitude;
    }
    qint64 whole = thousandths / 1000;
    const qint64 rest = thousandths % 1000;
    if (rest > 500 || (rest == 500 && whole % 2 != 0))
        ++whole;
    return whole == 0 ? QString() : grouped(QString::number(whole));
}
// The unit price in thousandths: cost / quantity, kept exact for the text
// and the stored number rounded.
double unitPrice(const Asset& a)
{
    const double q = double(a.quantity.thousandths());
    return q > 0 ? double(a.cost.thousandths()) / q * 1000.0 : 0;
}
qint64 rounded(double v) { return qint64(std::llround(v)); }

// The moves of an asset in the ledger's order: by date, a day's in the order
// typed (the opening row, without a date, comes before them all).
QList<Move> inOrder(const Asset& a)
{
    QList<Move> out = a.moves;
    std::stable_sort(out.begin(), out.end(), [](const Move& x, const Move& y) { return x.key() < y.key(); });
    return out;
}

// An amount column and its text, as the recomputation stores it: the exact
// value rounded to whole thousandths (half away from 0), shown whole.
void put(Row& r, const char* column, double exact)
{
    const qint64 v = rounded(exact);
    r.insert(QString::fromLatin1(column).toLower(), double(v));
    r.insert(QStringLiteral("str") + QString::fromLatin1(column).toLower(), wholeEven(v));
}

// The ledger of an asset worked out row by row, the running quantity, unit
// price, cost and depreciation carried from one row to the next; the
// asset's own totals with it.
struct Ledger {
    QList<Row> rows;
    double quantity = 0, unitPrice = 0, cost = 0, wear = 0, quantityOut = 0, valueOut = 0;
    Move lastOut; // the last decrease in the ledger's order, with or without a code
};
Ledger ledgerOf(const Asset& a)
{
    Ledger l;
    const qint64 q = a.quantity.thousandths(), cost = a.cost.thousandths(), depr = a.depreciation.thousandths();
    const qint64 price = rounded(unitPrice(a));
    // The opening row: the header's quantity, unit price, cost and the
    // depreciation taken before.
    {
        Row r{{"idtscd", a.id}, {"lydotanggiam", QStringLiteral(" ")}, {"loaichitietnghm", QStringLiteral("Ghi tăng TS")}};
        put(r, "soluongtang", double(q));
        put(r, "soluongcuoinam", double(q));
        put(r, "dongiatang", double(price));
        put(r, "dongiacuoinam", double(price));
        put(r, "nguyengiatang", double(cost));
        put(r, "nguyengiacuoinam", double(cost));
        put(r, "sohaomontang", double(depr));
        put(r, "sohaomonluyke", double(depr));
        put(r, "giatriconlai", double(cost - depr));
        l.quantity = double(q);
        l.unitPrice = double(price);
        l.cost = double(cost);
        l.wear = double(depr);
        l.rows << r;
    }
    for (const Move& m : inOrder(a)) {
        Row r{{"idtscd", a.id}, {"ngayct", m.date}, {"ngayctchuan", m.key()}, {"nam", m.key().left(4)}};
        if (!m.code.isEmpty())
            r.insert(QStringLiteral("sohieuct"), m.code);
        if (!m.content.isEmpty())
            r.insert(QStringLiteral("lydotanggiam"), expanded(m.content));
        const double v = double(m.amount.thousandths());
        double qtyIn = 0, qtyOut = 0, priceIn = 0, costIn = 0, costOut = 0, wearIn = 0, wearOut = 0;
        switch (m.kind) {
        case Move::QtyUp:
            qtyIn = v;
            break;
        case Move::QtyDown:
            qtyOut = v;
            break;
        case Move::PriceUp:
            priceIn = v;
            break;
        case Move::WearUp:
            wearIn = v;
            break;
        case Move::WearDown:
            wearOut = v;
            break;
        }
        const double quantity = l.quantity + qtyIn - qtyOut;
        const double unitPriceAfter = l.unitPrice + priceIn;
        // More units at the unit price held; a unit price raised on every
        // unit held; units taken out at the unit price.
        if (qtyIn > 0)
            costIn = qtyIn * unitPriceAfter / 1000.0;
        else if (priceIn > 0)
            costIn = quantity * priceIn / 1000.0;
        if (qtyOut > 0) {
            costOut = qtyOut * unitPriceAfter / 1000.0;
            l.quantityOut += qtyOut;
            l.lastOut = m;
        }
        const double costAfter = l.cost + costIn - costOut;
        const double wear = l.wear + wearIn - wearOut;
        put(r, "soluongtang", qtyIn);
        put(r, "soluonggiam", qtyOut);
        put(r, "soluongcuoinam", quantity);
        put(r, "dongiatang", priceIn);
        put(r, "dongiagiam", 0);
        put(r, "dongiacuoinam", unitPriceAfter);
        put(r, "nguyengiatang", costIn);
        put(r, "nguyengiagiam", costOut);
        put(r, "nguyengiacuoinam", costAfter);
        put(r, "sohaomontang", wearIn);
        put(r, "sohaomongiam", wearOut);
        put(r, "sohaomonluyke", wear);
        // What is left of the cost after all the depreciation taken so far.
        put(r, "giatriconlai", costAfter - wear);
        l.quantity = quantity;
        l.unitPrice = unitPriceAfter;
        l.cost = costAfter;
        l.wear = wear;
        l.rows << r;
    }
    l.rows.last().insert(QStringLiteral("dongcuoi"), 1);
    return l;
}

Row predictedAsset(const Asset& a)
{
    const Kind& k = kKinds[a.kind];
    const qint64 depr = a.depreciation.thousandths();
    const Ledger l = ledgerOf(a);
    Row r{{"sots", a.number},
          {"sohieuts", QStringLiteral("%1-%2").arg(QLatin1String(k.code)).arg(a.number, 4, 10, QChar(u'0'))},
          {"tents", a.shownName()},
          {"maloaits", QString::fromUtf8(k.code)},
          {"tenloaits", QString::fromUtf8(k.name)},
          {"donvitinh", QString::fromUtf8(k.unit)},
          {"tenphongban", a.unit.stored()},
          {"bophan", a.section.stored()},
          {"quycach", expanded(a.quality)},
          {"phukien", expanded(a.accessories)},
          {"baohanh", expanded(a.warranty)},
          {"xuatxu", expanded(a.origin)},
          {"namsudung", a.inUse},
          {"idchitietctgiam", a.year.isEmpty() ? 0 : a.year.toInt()},
          {"tylehaomon", double(Typed{a.shownRate().section(u',', 0, 0), a.shownRate().section(u',', 1)}.thousandths())},
          {"strtylehaomon", a.shownRate()}};
    put(r, "soluong", l.quantity);
    put(r, "dongia", l.unitPrice);
    put(r, "nguyengia", l.cost);
    put(r, "sotienhaomondauso", double(depr));
    put(r, "sotienhaomonluyke", l.wear);
    put(r, "giatriconlai", l.cost - l.wear);
    put(r, "soluonggiam", l.quantityOut);
    put(r, "giatrigiam", l.valueOut);
    if (!a.recordedOut.code.isEmpty()) {
        r.insert(QStringLiteral("sohieuctgiam"), a.recordedOut.code);
        r.insert(QStringLiteral("ngayctgiam"), a.recordedOut.date);
        r.insert(QStringLiteral("ngayctgiamchuan"), a.recordedOut.key());
        r.insert(QStringLiteral("lydogiam"), expanded(a.recordedOut.content));
    }
    return r;
}

modelcheck::Tally& tally()
{
    static modelcheck::Tally t;
    return t;
}

qlonglong assetsStamp()
{
    return S().scalar(QStringLiteral("SELECT solanupdate FROM assets.khoa ORDER BY rowid LIMIT 1")).toLongLong();
}

QString compare(const Model& m, const QString& after)
{
    QStringList differ;
    if (const qlonglong st = assetsStamp(); st != m.stamp)
        differ << QStringLiteral("the assets file's change stamp predicted %1, stored %2").arg(m.stamp).arg(st);
    const db::Recordset rs = S().query(QStringLiteral("SELECT * FROM assets.TSCD ORDER BY ID"));
    QList<Asset> want = m.assets;
    std::sort(want.begin(), want.end(), [](const Asset& a, const Asset& b) { return a.id < b.id; });
    if (rs.recordCount() != want.size())
        differ << QStringLiteral("%1 assets predicted, %2 stored").arg(want.size()).arg(rs.recordCount());
    for (int i = 0; i < rs.recordCount(); ++i) {
        const Row got = storedrows::rowOf(rs, i);
        const qint64 id = got.value(QStringLiteral("id")).toLongLong();
        const auto it = std::find_if(want.cbegin(), want.cend(), [id](const Asset& a) { return a.id == id; });
        if (it == want.cend()) {
            differ << QStringLiteral("asset %1 (%2) stored, none predicted").arg(id).arg(got.value(QStringLiteral("tents")).toString());
            continue;
        }
        const QString code = got.value(QStringLiteral("sohieuts")).toString();
        for (const QString& d : storedrows::differences(predictedAsset(*it), got, {QStringLiteral("id")}))
            differ << QStringLiteral("asset %1: %2").arg(code, d);
        const QList<Row> rows = ledgerOf(*it).rows;
        const db::Recordset l =
            S().query(QStringLiteral("SELECT * FROM assets.ChitietNGHM WHERE IDTSCD = ? ORDER BY ngayctchuan, ID"), {id});
        if (l.recordCount() != rows.size())
            differ << QStringLiteral("asset %1: %2 ledger rows stored, %3 predicted").arg(code).arg(l.recordCount()).arg(rows.size());
        else
            for (int j = 0; j < rows.size(); ++j)
                for (const QString& d : storedrows::differences(rows[j], storedrows::rowOf(l, j), {QStringLiteral("id")}))
                    differ << QStringLiteral("asset %1 ledger row %2: %3").arg(code).arg(j).arg(d);
    }
    const qlonglong orphans =
        S().scalar(QStringLiteral("SELECT count(*) FROM assets.ChitietNGHM WHERE IDTSCD NOT IN (SELECT ID FROM assets.TSCD)"))
            .toLongLong();
    if (orphans)
        differ << QStringLiteral("%1 ledger rows without their asset").arg(orphans);
    return afterCommand(after, differ);
}

struct Window {
    modelcheck::Hand* hand = nullptr;
    frmTSCD* w() const { return frmTSCD::instance(); }
};
using Command = rc::state::Command<Model, Window>;

void expectMode(Window& sut, const char* mode, const std::string& what)
{
    modeltest::expectMode(sut.w() ? sut.w()->modeText() : QStringLiteral("(closed)"), mode, what, sut.hand->messages);
}

// After a command: the files as predicted and no message but `expected`
// (each once, in that order).
void check(const Model& after, Window& sut, const std::string& what, const QStringList& expected = {})
{
    expectNoDifference(compare(after, QString::fromStdString(what)), sut.hand->messages, expected, what);
}

// The next number of a kind: one above the highest of the assets stored.
int nextNumber(const Model& m, int kind, const Asset* except = nullptr)
{
    int top = 0;
    for (const Asset& a : m.assets)
        if (a.kind == kind && &a != except)
            top = std::max(top, a.number);
    return top + 1;
}

// The list's row of the asset `id`, as the screen shows it.
int rowOf(Window& sut, qint64 id)
{
    const db::Recordset& rs = sut.w()->controls().Data1.recordset();
    for (int i = 0; i < rs.recordCount(); ++i)
        if (rs.valueAt(i, QStringLiteral("ID")).toLongLong() == id)
            return i;
    return -1;
}

// The keys of a box typed over; an empty text empties it.
QString overKeys(const char* box, const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("<Click:%1> <Home> <S-End> <Del>").arg(QLatin1String(box));
    return boxKeys(box, text);
}

// --- generators ---

rc::Gen<Place> genPlace()
{
    return rc::gen::map(rc::gen::weightedElement<QString>({{2, QString()},
                                                           {2, QStringLiteral("ptv")},
                                                           {1, QStringLiteral("vp")},
                                                           {1, QStringLiteral("Kho Văn")}}),
                        [](QString t) { return Place{t}; });
}
rc::Gen<QString> genLongText()
{
    return rc::gen::weightedOneOf<QString>({{3, rc::gen::just(QString())}, {2, genText()}, {1, rc::gen::just(QStringLiteral("sc"))}});
}
rc::Gen<Typed> genQuantity()
{
    return rc::gen::exec([] {
        const Typed t{QString::number(*rc::gen::inRange(1, 30)), QString()};
        if (*rc::gen::inRange(0, 4) > 0)
            return t;
        return Typed{t.whole, QString::number(*rc::gen::inRange(1, 10))};
    });
}
rc::Gen<QString> genRate()
{
    return rc::gen::weightedOneOf<QString>({{4, rc::gen::just(QString())},
                                            {2, rc::gen::map(rc::gen::inRange(1, 100), [](int r) { return QString::number(r); })},
                                            {1, rc::gen::map(rc::gen::inRange(1, 10), [](int r) { return QStringLiteral("%1,5").arg(r); })}});
}
rc::Gen<Asset> genAsset()
{
    return rc::gen::exec([] {
        Asset a;
        a.kind = *rc::gen::inRange(0, 3);
        a.name = *rc::gen::weightedOneOf<QString>({{1, rc::gen::just(QString())}, {2, genText()}});
        a.unit = *genPlace();
        a.section = *rc::gen::weightedOneOf<Place>({{3, rc::gen::just(Place{})}, {1, genPlace()}});
        a.quantity = *rc::gen::weightedOneOf<Typed>({{2, rc::gen::just(Typed{QStringLiteral("1"), {}})}, {2, genQuantity()}});
        a.cost = *genAmount();
        // Depreciation taken before: fewer figures than the cost.
        if (*rc::gen::inRange(0, 3) == 0 && a.cost.whole.size() > 1) {
            const Typed d = *genAmount();
            a.depreciation = Typed{d.whole.left(int(a.cost.whole.size()) - 1), d.decimals};
        }
        a.rate = *genRate();
        a.year = *rc::gen::weightedElement<QString>({{3, QString()}, {1, QStringLiteral("2014")}, {1, QStringLiteral("2015")}});
        a.quality = *genLongText();
        a.accessories = *genLongText();
        a.warranty = *genLongText();
        a.origin = *genLongText();
        a.inUse = *rc::gen::weightedElement<QString>({{3, QString()}, {1, QStringLiteral("2013")}});
        return a;
    });
}

// The rows an edit types into the asset's ledger, each drawn against the
// ledger as the rows before it leave it: a decrease takes out fewer whole
// units than the asset holds at its date and at every later row (the asset
// stays in the list of those in use).
QList<Move> genMoves(Asset a)
{
    QList<Move> out;
    const int n = *modelcheck::ranged("ledger rows an edit types", 0, 3);
    for (int i = 0; i < n; ++i) {
        Move m;
        m.kind = Move::Kind(*rc::gen::weightedElement<int>({{2, Move::QtyUp}, {3, Move::QtyDown}, {2, Move::PriceUp},
                                                            {3, Move::WearUp}, {2, Move::WearDown}}));
        m.date = *genDate(2015);
        m.code = *rc::gen::weightedElement<QString>({{2, QString()}, {1, QStringLiteral("GG01")}, {1, QStringLiteral("HM7")}});
        m.content = *rc::gen::weightedOneOf<QString>({{2, rc::gen::just(QString())}, {2, genText()}, {1, rc::gen::just(QStringLiteral("sc"))}});
        const qsizetype figures = a.cost.whole.size();
        switch (m.kind) {
        case Move::QtyUp:
            m.amount = Typed{QString::number(*rc::gen::inRange(1, 4)), {}};
            break;
        case Move::QtyDown: {
            // The fewest units held from its place in the ledger on.
            Asset with = a;
            with.moves << m;
            const QList<Move> order = inOrder(with);
            qint64 held = a.quantity.thousandths(), least = -1;
            bool after = false;
            for (const Move& x : order) {
                held += x.kind == Move::QtyUp ? x.amount.thousandths() : x.kind == Move::QtyDown ? -x.amount.thousandths() : 0;
                after = after || (x.key() == m.key() && x.kind == Move::QtyDown && x.amount.whole.isEmpty());
                if (after)
                    least = least < 0 ? held : std::min(least, held);
            }
            const qint64 most = (least - 1) / 1000;
            if (most < 1) {
                m.kind = Move::WearUp;
                m.amount = *genAmount(3);
                m.amount.whole = m.amount.whole.left(figures);
            } else {
                m.amount = Typed{QString::number(*rc::gen::inRange<qint64>(1, most + 1)), {}};
            }
            break;
        }
        case Move::PriceUp:
            m.amount = *genAmount(3);
            m.amount.whole = m.amount.whole.left(9);
            break;
        case Move::WearUp:
        case Move::WearDown:
            m.amount = *genAmount(3);
            m.amount.whole = m.amount.whole.left(figures);
            break;
        }
        a.moves << m;
        out << m;
    }
    return out;
}

// The keys of the boxes an asset fills, once its kind is typed.
QString assetKeys(const Asset& a, bool edit)
{
    QStringList k;
    if (!edit)
        k << boxKeys("TxtloaiTS", QString::fromUtf8(kKinds[a.kind].abbreviation));
    if (!a.name.isEmpty())
        k << boxKeys("Txttents", a.name);
    k << overKeys("Txttenphongban", a.unit.typed) << overKeys("Txtbophan", a.section.typed);
    if (!edit) {
        if (a.quantity.keys() != QLatin1String("1"))
            k << boxKeys("Txtstrsoluong", a.quantity.keys());
        k << boxKeys("Txtstrnguyengia", a.cost.keys());
        if (!a.depreciation.whole.isEmpty())
            k << boxKeys("TxtStrsotienhaomondauso", a.depreciation.keys());
    }
    if (!a.rate.isEmpty())
        k << boxKeys("TxtStrtylehaomon", a.rate);
    if (!a.year.isEmpty())
        k << boxKeys("TxtIDchitietctgiam", a.year);
    for (const auto& [box, text] : {std::pair{"Txtquycach", a.quality}, std::pair{"Txtphukien", a.accessories},
                                    std::pair{"Txtbaohanh", a.warranty}, std::pair{"Txtxuatxu", a.origin},
                                    std::pair{"Txtnamsudung", a.inUse}})
        if (!text.isEmpty())
            k << boxKeys(box, text);
    return k.join(u' ');
}

// --- the commands ---

// A new asset typed whole and saved ("&Nhập mới", its boxes, "&Ghi đĩa");
// with `cancel` given up with "&Huỷ nhập".
struct NewAsset : Command {
    Asset a;
    bool cancel = false;
    explicit NewAsset(const Model&) : a(*genAsset()), cancel(*rc::gen::weightedElement<bool>({{5, false}, {1, true}})) {}
    NewAsset(Asset given, bool cancelled) : a(std::move(given)), cancel(cancelled) {}
    void checkPreconditions(const Model& m) const override { RC_PRE(m.assets.size() < 8); }
    void apply(Model& m) const override
    {
        if (cancel)
            return;
        Asset made = a;
        made.number = nextNumber(m, a.kind);
        // The ids follow one another; a deleted one is not given again.
        qint64 top = 0;
        for (const Asset& x : m.assets)
            top = std::max(top, x.id);
        made.id = std::max(top, m.lastId) + 1;
        m.lastId = made.id;
        if (const Move last = ledgerOf(made).lastOut; !last.code.isEmpty())
            made.recordedOut = last;
        m.assets.append(made);
        ++m.stamp;
    }
    void run(const Model& m, Window& sut) const override
    {
        tally().count(cancel ? "NewAssetCancelled" : "NewAsset");
        sut.hand->clear();
        sut.hand->answerQuestions = QStringLiteral("no");
        sut.hand->type(QStringLiteral("<A-n>"));
        expectMode(sut, "nap", "\"Nhập mới\"");
        // The last box left for one that takes no part, before the button.
        sut.hand->type(assetKeys(a, false) + QStringLiteral(" <Click:Txtsohieuts>"));
        sut.hand->type(cancel ? QStringLiteral("<A-h>") : QStringLiteral("<A-g>"));
        expectMode(sut, "xem", cancel ? "\"Huỷ nhập\"" : "the new asset's save");
        check(nextState(m), sut, cancel ? "a new asset given up" : "a new asset saved");
    }
    void show(std::ostream& os) const override
    {
        os << "std::make_shared<NewAsset>(" << ::show(a) << ", " << (cancel ? "true" : "false") << "),";
    }
};

// One change of an edit.
struct AssetChange {
    enum Kind { Name, Unit, Section, AssetKind, Rate, Year, Quality, Accessories, Warranty, Origin, InUse, Cost, Quantity, Residual } kind = Name;
    QString text;
    int assetKind = 0;
    Typed amount;
};
const char* const kChangeNames[] = {"Name", "Unit", "Section", "AssetKind", "Rate", "Year", "Quality",
                                    "Accessories", "Warranty", "Origin", "InUse", "Cost", "Quantity", "Residual"};
std::string show(const AssetChange& c)
{
    return std::string("AssetChange{AssetChange::") + kChangeNames[c.kind] + ", " + modelcheck::lit(c.text) + ", " +
           std::to_string(c.assetKind) + ", " + show(c.amount) + "}";
}

rc::Gen<AssetChange> genChange()
{
    return rc::gen::exec([] {
        AssetChange c;
        c.kind = AssetChange::Kind(*rc::gen::weightedElement<int>(
            {{3, 0}, {2, 1}, {1, 2}, {2, 3}, {2, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}, {1, 9}, {1, 10}, {2, 11}, {1, 12}, {1, 13}}));
        switch (c.kind) {
        case AssetChange::Unit:
        case AssetChange::Section:
            c.text = (*genPlace()).typed;
            break;
        case AssetChange::AssetKind:
            c.assetKind = *rc::gen::inRange(0, 3);
            break;
        case AssetChange::Rate:
            c.text = *rc::gen::map(rc::gen::inRange(1, 100), [](int r) { return QString::number(r); });
            break;
        case AssetChange::Year:
            c.text = *rc::gen::element(QStringLiteral("2013"), QStringLiteral("2015"), QStringLiteral("0"));
            break;
        case AssetChange::Cost:
        case AssetChange::Residual:
            c.amount = *genAmount();
            break;
        case AssetChange::Quantity:
            c.amount = *genQuantity();
            break;
        case AssetChange::InUse:
            c.text = QStringLiteral("2012");
            break;
        default:
            c.text = *genText();
            break;
        }
        return c;
    });
}

// The asset after a change of an edit (the model's asset list for the
// kind's numbers); whether the change is refused with its notice.
bool applyChange(const AssetChange& c, Asset& a, const Model& m)
{
    switch (c.kind) {
    case AssetChange::Name:
        a.name = c.text;
        break;
    case AssetChange::Unit:
        a.unit.typed = c.text;
        break;
    case AssetChange::Section:
        a.section.typed = c.text;
        break;
    case AssetChange::AssetKind:
        // The kind chosen gives its unit and its rate, the asset's own rate
        // too; another kind gives the next number of that kind. The name
        // stays.
        a.name = a.shownName();
        a.rate.clear();
        if (c.assetKind != a.kind) {
            a.kind = c.assetKind;
            a.number = nextNumber(m, c.assetKind, &a);
        }
        break;
    case AssetChange::Rate:
        a.rate = c.text;
        break;
    case AssetChange::Year:
        a.year = c.text == QLatin1String("0") ? QString() : c.text;
        break;
    case AssetChange::Quality:
        a.quality = c.text;
        break;
    case AssetChange::Accessories:
        a.accessories = c.text;
        break;
    case AssetChange::Warranty:
        a.warranty = c.text;
        break;
    case AssetChange::Origin:
        a.origin = c.text;
        break;
    case AssetChange::InUse:
        a.inUse = c.text;
        break;
    case AssetChange::Cost:
    case AssetChange::Quantity:
        // An asset typed in this window has no opening row of an older
        // edition: its amounts are not carried in an edit.
        return true;
    case AssetChange::Residual:
        // Kept as typed until the save works the asset out again from
        // its ledger.
        break;
    }
    return false;
}

QString changeKeys(const AssetChange& c)
{
    switch (c.kind) {
    case AssetChange::Name:
        return boxKeys("Txttents", c.text);
    case AssetChange::Unit:
        return overKeys("Txttenphongban", c.text);
    case AssetChange::Section:
        return overKeys("Txtbophan", c.text);
    case AssetChange::AssetKind:
        return boxKeys("TxtloaiTS", QString::fromUtf8(kKinds[c.assetKind].abbreviation));
    case AssetChange::Rate:
        return boxKeys("TxtStrtylehaomon", c.text);
    case AssetChange::Year:
        return boxKeys("TxtIDchitietctgiam", c.text);
    case AssetChange::Quality:
        return boxKeys("Txtquycach", c.text);
    case AssetChange::Accessories:
        return boxKeys("Txtphukien", c.text);
    case AssetChange::Warranty:
        return boxKeys("Txtbaohanh", c.text);
    case AssetChange::Origin:
        return boxKeys("Txtxuatxu", c.text);
    case AssetChange::InUse:
        return boxKeys("Txtnamsudung", c.text);
    case AssetChange::Cost:
        return boxKeys("Txtstrnguyengia", c.amount.keys());
    case AssetChange::Quantity:
        return boxKeys("Txtstrsoluong", c.amount.keys());
    case AssetChange::Residual:
        return boxKeys("Txtstrgiatriconlai", c.amount.keys());
    }
    return {};
}

// A saved asset opened with "&Sửa", changed and saved; with `cancel` given
// up with "&Huỷ sửa", nothing of it stored.
struct EditAsset : Command {
    int which = 0;
    QList<AssetChange> changes;
    bool cancel = false;
    QList<Move> moves;
    explicit EditAsset(const Model& m)
    {
        which = *genIndex(int(m.assets.size()));
        const int n = *rc::gen::inRange(0, 4);
        for (int i = 0; i < n; ++i)
            changes << *genChange();
        cancel = *rc::gen::weightedElement<bool>({{4, false}, {1, true}});
        moves = genMoves(m.assets[which]);
    }
    EditAsset(int w, QList<AssetChange> c, bool cancelled, QList<Move> typed = {})
        : which(w), changes(std::move(c)), cancel(cancelled), moves(std::move(typed))
    {
    }
    void checkPreconditions(const Model& m) const override
    {
        RC_PRE(which < m.assets.size());
        // The asset holds some of itself after every row (a shrunk
        // sequence may drop the rows a decrease was drawn against).
        Asset a = m.assets[which];
        a.moves << moves;
        qint64 held = a.quantity.thousandths();
        for (const Move& x : inOrder(a)) {
            held += x.kind == Move::QtyUp ? x.amount.thousandths() : x.kind == Move::QtyDown ? -x.amount.thousandths() : 0;
            RC_PRE(held > 0);
        }
    }
    void apply(Model& m) const override
    {
        if (cancel)
            return;
        Asset a = m.assets[which];
        for (const AssetChange& c : changes)
            applyChange(c, a, m);
        a.moves << moves;
        if (const Move last = ledgerOf(a).lastOut; !last.code.isEmpty())
            a.recordedOut = last;
        m.assets[which] = a;
        ++m.stamp;
    }
    void run(const Model& m, Window& sut) const override
    {
        tally().count(cancel ? "EditAssetCancelled" : "EditAsset");
        for (const AssetChange& c : changes)
            tally().count(std::string("  change ") + kChangeNames[c.kind]);
        sut.hand->clear();
        sut.hand->answerQuestions = QStringLiteral("no");
        const int row = rowOf(sut, m.assets[which].id);
        if (row < 0)
            modelcheck::fail("asset " + std::to_string(m.assets[which].id) + " is not in the list");
        sut.hand->type(QStringLiteral("<Click:DBGrid1:%1:0> <A-s>").arg(row));
        expectMode(sut, "sua", "\"Sửa\"");
        Asset a = m.assets[which];
        QStringList told;
        for (const AssetChange& c : changes) {
            sut.hand->type(changeKeys(c) + QStringLiteral(" <Click:Txtsohieuts>"));
            if (applyChange(c, a, m))
                told << kTooLate;
        }
        // Each ledger row started on the grid's new line with its date,
        // then found at its place in date order for its other cells.
        for (const Move& v : moves) {
            tally().count(std::string("  ledger row ") + kMoveNames[v.kind]);
            int place = 1;
            for (const Move& x : a.moves)
                place += x.key() <= v.key() ? 1 : 0;
            sut.hand->type(cellKeys("DBGridchitietNGHM", int(a.moves.size()) + 1, 1, v.date));
            if (!v.code.isEmpty())
                sut.hand->type(cellKeys("DBGridchitietNGHM", place, 0, v.code));
            if (!v.content.isEmpty())
                sut.hand->type(cellKeys("DBGridchitietNGHM", place, 2, v.content));
            sut.hand->type(cellKeys("DBGridchitietNGHM", place, kMoveColumn[v.kind], v.amount.keys()));
            a.moves << v;
        }
        sut.hand->type(cancel ? QStringLiteral("<A-h>") : QStringLiteral("<A-g>"));
        expectMode(sut, "xem", cancel ? "\"Huỷ sửa\"" : "the edit's save");
        check(nextState(m), sut, cancel ? "an edit given up" : "an edit saved", told);
    }
    void show(std::ostream& os) const override
    {
        os << "std::make_shared<EditAsset>(" << which << ", QList<AssetChange>{";
        for (const AssetChange& c : changes)
            os << ::show(c) << ", ";
        os << "}, " << (cancel ? "true" : "false") << ", QList<Move>{";
        for (const Move& v : moves)
            os << ::show(v) << ", ";
        os << "}),";
    }
};

// An asset deleted with "&Xoá", its question answered "Có".
struct DeleteAsset : Command {
    int which = 0;
    explicit DeleteAsset(const Model& m) : which(*genIndex(int(m.assets.size()))) {}
    explicit DeleteAsset(int w) : which(w) {}
    void checkPreconditions(const Model& m) const override { RC_PRE(which < m.assets.size()); }
    void apply(Model& m) const override
    {
        m.assets.removeAt(which);
        ++m.stamp;
    }
    void run(const Model& m, Window& sut) const override
    {
        tally().count("DeleteAsset");
        sut.hand->clear();
        sut.hand->answerQuestions = QStringLiteral("yes");
        const int row = rowOf(sut, m.assets[which].id);
        if (row < 0)
            modelcheck::fail("the asset to delete is not in the list");
        sut.hand->type(QStringLiteral("<Click:DBGrid1:%1:0> <A-x>").arg(row));
        expectMode(sut, "xem", "the delete");
        check(nextState(m), sut, "a delete", {QStringLiteral("Có thực sự muốn xoá bản ghi này không ?")});
    }
    void show(std::ostream& os) const override { os << "std::make_shared<DeleteAsset>(" << which << "),"; }
};

class AssetModel : public WindowModel<Model, Window> {
protected:
    void prepareYear() override
    {
        exec(QStringLiteral("DELETE FROM reference.loaits"));
        insert(db::schema::Reference, QStringLiteral("loaits"),
               {{"maloaits", "10101"}, {"tenloaits", "Nhà cửa"}, {"chutat", "nc"}, {"donvitinh", "Cái"}});
        for (const Kind& k : kKinds)
            insert(db::schema::Reference, QStringLiteral("loaits"),
                   {{"maloaits", k.code}, {"tenloaits", QString::fromUtf8(k.name)}, {"chutat", k.abbreviation},
                    {"donvitinh", QString::fromUtf8(k.unit)}, {"strtylehaomon", k.rate},
                    {"tylehaomon", Typed{QLatin1String(k.rate), {}}.thousandths()}, {"lachitiet", "CT"}});
        insert(db::schema::Reference, QStringLiteral("phongban"),
               {{"tenphongban", "Văn phòng"}, {"Maphongban", "VP01"}, {"chutat", "vp"}});
        insert(db::schema::Local, QStringLiteral("chutat"), {{"chutat", "sc"}, {"chudu", "Sửa chữa"}, {"matt", "sc"}});
        exec(QStringLiteral("DELETE FROM assets.ChitietNGHM"));
        exec(QStringLiteral("DELETE FROM assets.TSCD"));
    }
    void openWindow() override { main->tbStandard_ButtonClick(QStringLiteral("tscd")); }
    QWidget* window() const override { return frmTSCD::instance(); }
    Model initial() override
    {
        Model m;
        m.stamp = assetsStamp();
        m.lastId = S().scalar(QStringLiteral("SELECT coalesce((SELECT seq FROM assets.sqlite_sequence WHERE name = 'TSCD'), 0)"))
                       .toLongLong();
        return m;
    }
    Window sut() override { return Window{hand_.get()}; }
    void closeWindows() override
    {
        if (frmTSCD* f = frmTSCD::instance()) {
            f->setWindowMode(WindowMode::View);
            f->close();
            delete f;
        }
    }

    std::function<void()> property()
    {
        const auto commands = *fullRangeCommands(Model{}, [](const Model& m) {
            using namespace rc::state::gen;
            if (m.assets.isEmpty())
                return execOneOfWithArgs<NewAsset>()(m);
            // Edits after a save weighed up.
            return execOneOfWithArgs<NewAsset, EditAsset, EditAsset, EditAsset, DeleteAsset>()(m);
        });
        return [this, commands] { runSequence(commands); };
    }
};

TEST_F(AssetModel, StoredAsTheModelPredicts)
{
    modelcheck::Settings s;
    s.seed = 112;
    s.runs = 6;
    s.length = 10;
    modelcheck::run("AssetModel", "replay", s, [this] { return property(); }, tally());
}

// A decrease typed later but dated before one without a voucher code: the
// record keeps no decrease voucher, as the last decrease by date has none.
TEST_F(AssetModel, Found9117)
{
    replay({
        std::make_shared<NewAsset>(Asset{0, "Thu", Place{"vp"}, Place{"ptv"}, Typed{"3", "1"}, Typed{"1", "01"}, Typed{"", ""}, "", "", "Thu", "", "", "", "", {}}, false),
        std::make_shared<EditAsset>(0, QList<AssetChange>{AssetChange{AssetChange::Rate, "1", 0, Typed{"", ""}}, AssetChange{AssetChange::Name, "Lê Ánh đoàn", 0, Typed{"", ""}}, AssetChange{AssetChange::Quality, "Ánh Ánh Văn", 0, Typed{"", ""}}, }, false, QList<Move>{Move{Move::WearDown, "01/01/2015", Typed{"1", ""}, "", "Văn quỹ phí"}, Move{Move::QtyDown, "30/12/2015", Typed{"1", ""}, "", ""}, Move{Move::WearUp, "01/02/2015", Typed{"7", "566"}, "HM7", "sc"}, }),
        std::make_shared<EditAsset>(0, QList<AssetChange>{AssetChange{AssetChange::Name, "đoàn phí Thu", 0, Typed{"", ""}}, AssetChange{AssetChange::Residual, "", 0, Typed{"4", "45"}}, AssetChange{AssetChange::Name, "Ánh kinh phí", 0, Typed{"", ""}}, }, false, QList<Move>{Move{Move::WearDown, "31/12/2015", Typed{"4", "507"}, "", "Sáu đoàn"}, Move{Move::QtyDown, "09/07/2015", Typed{"1", ""}, "GG01", "sc"}, Move{Move::WearUp, "01/01/2015", Typed{"2", "7"}, "", "phí tháng"}, }),
    });
}

} // namespace
