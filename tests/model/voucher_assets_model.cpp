// The voucher window in its full style with asset lines, against a model of
// the test's own: payments ("Phiếu chi") buying a new asset ("Ghi tăng TS",
// the asset kind typed by its abbreviation) or adjusting the cost of the
// asset in use ("ĐC tăng nguyên giá", the posting type picked with F5 from
// its list and the asset with F5 from the assets in use); receipts ("Phiếu
// thu") adjusting its cost on the credit side (the cost goes down whichever
// of the two cost types the line names: the side is the accounts'); either
// kind posting the asset in use's depreciation ("Ghi tăng hao mòn", "Ghi giảm
// hao mòn", on 214: a payment's debit takes it down, a receipt's credit up,
// the movement row's kind left as it was), saved, opened
// again with "Sửa" and changed (an amount, the adjustment's posting type, a
// new asset line added, a line deleted), saved again; edits given up;
// vouchers deleted. After every command the stored lines' asset fields, the
// asset records the new-asset lines made and the movement row of every asset
// line are compared with the model; the time-based link numbers by the row
// they point to; the running values after each movement row (the cost at the
// year's end, the depreciation summed, the residual value) and the assets'
// records, by the model's own sums.
#include "support/storedrows.h"
#include "model/common.h"
#include "model/voucherwindow.h"
#include "lookup/frmthamkhao.h"

#include <QtWidgets/QTableView>

#include <algorithm>
#include <memory>
#include "support/voucherprobe_ui.h"

namespace {

using namespace modeltest;

const QString kNew = QStringLiteral("Ghi tăng TS");
const QString kUp = QStringLiteral("ĐC tăng nguyên giá");
const QString kDown = QStringLiteral("ĐC giảm nguyên giá");
const QString kWearUp = QStringLiteral("Ghi tăng hao mòn");
const QString kWearDown = QStringLiteral("Ghi giảm hao mòn");
// The other type of the same family (an edit changes a line's type to it).
QString otherType(const QString& t)
{
    if (t == kUp || t == kDown)
        return t == kUp ? kDown : kUp;
    return t == kWearUp ? kWearDown : kWearUp;
}
const QString kKindName = QStringLiteral("Máy tính F1");
const QString kKindCode = QStringLiteral("1201");
const QString kInUse = QStringLiteral("1101-0003");
const QString kInUseName = QStringLiteral("Máy in");
const qint64 kInUseLink = 123456;

// --- the model ---

struct Line {
    bool fresh = true; // a new asset, else an adjustment of the asset in use
    QString type;      // the posting type
    QString text;
    Typed amount;
    bool wear = false; // a depreciation posting of the asset in use (on 214), else its cost's (on 2112)
    qint64 no = 0;     // chitietctid
    int sots = 0;      // a new asset's number in its kind
    // The line's work mark (IDloaitien): an asset in use picked leaves 9999,
    // which only a save of the line with its movement row's key clears.
    int mark = 0;
    bool linked = false; // its movement row's key stored on it
};

struct Voucher {
    int no = 0;
    QString date;
    QList<Line> lines;
    bool receipt = false; // a receipt: the asset account on the credit side
    QString code() const { return QStringLiteral("%1 %2").arg(receipt ? QStringLiteral("PT") : QStringLiteral("PC")).arg(no); }
    static QString assetAccount(const Line& l) { return l.wear ? QStringLiteral("214") : QStringLiteral("2112"); }
    QString debit(const Line& l) const { return receipt ? QStringLiteral("1111") : assetAccount(l); }
    QString credit(const Line& l) const { return receipt ? assetAccount(l) : QStringLiteral("1111"); }
};

// A save of `v`'s lines: the marks of lines that had their key cleared.
void saved(Voucher& v)
{
    for (Line& l : v.lines) {
        if (!l.fresh && !l.linked)
            l.mark = 9999;
        else if (l.mark == 9999 && l.linked)
            l.mark = 0;
        l.linked = true;
    }
}

// A movement of the asset in use: its date's key (yyyymmdd) and what it
// adds to and takes from the cost and the depreciation, in thousandths.
struct Move {
    QString key;
    qint64 costUp = 0, costDown = 0, wearUp = 0, wearDown = 0;
};
// The movement an adjustment line of `v` makes.
Move moveOf(const Voucher& v, const Line& l)
{
    const qint64 vnd = l.amount.thousandths();
    const qint64 cost = l.wear ? 0 : vnd, wear = l.wear ? vnd : 0;
    return Move{v.date.mid(6, 4) + v.date.mid(3, 2) + v.date.left(2), v.receipt ? 0 : cost, v.receipt ? cost : 0,
                v.receipt ? wear : 0, v.receipt ? 0 : wear};
}

struct Model {
    QList<Voucher> vouchers;
    QList<int> kept; // numbers of new assets whose records outlived their line (an edit took the line away)
    // Movement rows that outlived their voucher: a delete undoes the postings
    // of the lines on 211, 213 or 005 only, a depreciation line's (214) stays.
    QList<Move> keptMoves;
    // Whether a save or a delete has posted to the asset in use: its rows
    // are worked over again from then on.
    bool inUseWorked = false;
    int firstNo[2] = {1, 1}; // the next number of payments and of receipts in the fixture's year
    int year = 0;            // the working year (InYear), 0 for the fixture's own
};

modelcheck::Tally& tally()
{
    static modelcheck::Tally t;
    return t;
}

// The next number of the kind: one above the highest of the records there.
int nextNumber(const Model& m, const Voucher* saving)
{
    int top = 0;
    for (int k : m.kept)
        top = std::max(top, k);
    for (const Voucher& v : m.vouchers)
        for (const Line& l : v.lines)
            top = std::max(top, l.sots);
    if (saving)
        for (const Line& l : saving->lines)
            top = std::max(top, l.sots);
    return top + 1;
}

// New assets of a save get their numbers in line order.
void number(const Model& m, Voucher& v)
{
    QList<int> order;
    for (int i = 0; i < v.lines.size(); ++i)
        order << i;
    std::sort(order.begin(), order.end(), [&v](int a, int b) { return v.lines[a].no < v.lines[b].no; });
    for (int i : order)
        if (v.lines[i].fresh && v.lines[i].sots == 0)
            v.lines[i].sots = nextNumber(m, &v);
}

// --- generators ---

rc::Gen<Typed> genCost()
{
    return rc::gen::exec([] {
        Typed t = *genAmount();
        t.whole = t.whole.left(9);
        return t;
    });
}

rc::Gen<Line> genLine(bool fresh)
{
    return rc::gen::exec([fresh] {
        Line l;
        l.fresh = fresh;
        l.wear = !fresh && *rc::gen::weightedElement<bool>({{2, false}, {1, true}});
        l.type = fresh ? kNew : l.wear ? *rc::gen::element(kWearUp, kWearDown) : *rc::gen::element(kUp, kDown);
        l.text = *genText();
        l.amount = *genCost();
        return l;
    });
}

std::string show(const Line& l)
{
    return "Line{" + std::string(l.fresh ? "true" : "false") + ", " + modelcheck::lit(l.type) + ", " +
           modelcheck::lit(l.text) + ", " + show(l.amount) + ", " + (l.wear ? "true" : "false") + "}";
}

bool hasAdjustment(const Voucher& v)
{
    return std::any_of(v.lines.cbegin(), v.lines.cend(), [](const Line& l) { return !l.fresh; });
}

// --- what is stored ---

QString kindCode(int sots) { return QStringLiteral("%1-%2").arg(kKindCode).arg(sots, 4, 10, QChar(u'0')); }

qint64 fixtureAssets = 0, fixtureMoves = 0;

// The asset in use's opening: 4 units at 5.000.000 đồng on 01/01/2014.
const Move kOpening{QStringLiteral("20140101"), 4 * 5000000 * qint64(1000), 0, 0, 0};

// The running values after a movement row: the cost at the year's end, the
// depreciation summed, the residual value (the cost less the depreciation).
struct Running {
    qint64 cost = 0, wear = 0;
    qint64 residual() const { return cost - wear; }
    void add(const Move& mv)
    {
        cost += mv.costUp - mv.costDown;
        wear += mv.wearUp - mv.wearDown;
    }
};
// Whether the stored running values (thousandths, as numbers) are `want`.
QString runningDiffers(const Running& want, const QVariant& cost, const QVariant& wear, const QVariant& residual)
{
    const qint64 c = std::llround(cost.toDouble()), w = std::llround(wear.toDouble()), r = std::llround(residual.toDouble());
    if (c == want.cost && w == want.wear && r == want.residual())
        return {};
    return QStringLiteral("cost, depreciation, residual value predicted %1|%2|%3, stored %4|%5|%6")
        .arg(want.cost)
        .arg(want.wear)
        .arg(want.residual())
        .arg(c)
        .arg(w)
        .arg(r);
}

// The asset in use's rows in date order, each with the running values after
// it (rows of one day in the order written: compared after the day's last),
// and its record with those after the last.
void compareInUse(const Model& m, QStringList& differ)
{
    if (!m.inUseWorked)
        return;
    QList<Move> moves{kOpening};
    moves += m.keptMoves;
    for (const Voucher& v : m.vouchers)
        for (const Line& l : v.lines)
            if (!l.fresh)
                moves << moveOf(v, l);
    const QVariant id = S().scalar(QStringLiteral("SELECT ID FROM assets.TSCD WHERE IDCTtang = ?"), {kInUseLink});
    const db::Recordset rows = S().query(
        QStringLiteral("SELECT ngayctchuan, nguyengiacuoinam, sohaomonluyke, giatriconlai FROM assets.ChitietNGHM "
                       "WHERE IDTSCD = ? ORDER BY ngayctchuan, id"),
        {id});
    for (int i = 0; i < rows.recordCount(); ++i) {
        const QString key = rows.valueAt(i, 0).toString();
        if (i + 1 < rows.recordCount() && rows.valueAt(i + 1, 0).toString() == key)
            continue;
        Running want;
        for (const Move& mv : moves)
            if (mv.key <= key)
                want.add(mv);
        const QString d = runningDiffers(want, rows.valueAt(i, 1), rows.valueAt(i, 2), rows.valueAt(i, 3));
        if (!d.isEmpty())
            differ << QStringLiteral("the asset in use's row of %1: %2").arg(key, d);
    }
    Running end;
    for (const Move& mv : moves)
        end.add(mv);
    const db::Recordset a = S().query(
        QStringLiteral("SELECT nguyengia, sotienhaomonluyke, giatriconlai FROM assets.TSCD WHERE ID = ?"), {id});
    if (a.recordCount() == 1) {
        const QString d = runningDiffers(end, a.valueAt(0, 0), a.valueAt(0, 1), a.valueAt(0, 2));
        if (!d.isEmpty())
            differ << QStringLiteral("the asset in use's record: %1").arg(d);
    }
}

QString compare(const Model& m, const QString& after)
{
    QStringList differ;
    int fresh = int(m.kept.size()), moves = 0;
    for (const Voucher& v : m.vouchers) {
        const QVariant id = S().scalar(QStringLiteral("SELECT id FROM finance.chungtu WHERE sohieuct = ?"), {v.code()});
        if (!id.isValid() || id.isNull()) {
            differ << v.code() + QStringLiteral(" is not stored");
            continue;
        }
        QList<Line> ordered = v.lines;
        std::sort(ordered.begin(), ordered.end(), [](const Line& x, const Line& y) { return x.no < y.no; });
        const db::Recordset ls = S().query(
            QStringLiteral("SELECT chitietctid, loaibuttoanTS, masovtts, tenvtts, sotienvnd, strsotienvnd, soluong, "
                           "IDloaitien, IDTSCD, LinkCTTS, diengiai, matkno, matkco FROM finance.chitietct WHERE idct = ? "
                           "ORDER BY chitietctid"),
            {id});
        if (ls.recordCount() != ordered.size()) {
            differ << QStringLiteral("%1: %2 lines predicted, %3 stored").arg(v.code()).arg(ordered.size()).arg(ls.recordCount());
            continue;
        }
        for (int i = 0; i < ordered.size(); ++i) {
            const Line& l = ordered[i];
            const QString at = QStringLiteral("%1 line %2: ").arg(v.code()).arg(l.no);
            auto field = [&](int c, const QVariant& want, const char* name) {
                const QVariant got = ls.valueAt(i, c);
                const bool same = want.typeId() == QMetaType::LongLong ? qint64(std::llround(got.toDouble())) == want.toLongLong()
                                                                        : got.toString() == want.toString();
                if (!same)
                    differ << at + QStringLiteral("%1 predicted \"%2\", stored \"%3\"").arg(QLatin1String(name), want.toString(), got.toString());
            };
            field(0, qint64(l.no), "chitietctid");
            field(1, l.type, "loaibuttoanTS");
            field(2, l.fresh ? kindCode(l.sots) : kInUse, "masovtts");
            field(3, l.fresh ? kKindName : kInUseName, "tenvtts");
            field(4, l.amount.thousandths(), "sotienvnd");
            field(5, l.amount.shown(), "strsotienvnd");
            // The asset in use brings its quantity (4) with it; a new asset's is empty: one.
            field(6, qint64(l.fresh ? 1000 : 4000), "soluong");
            field(7, qint64(l.mark), "IDloaitien");
            field(10, l.text, "diengiai");
            field(11, v.debit(l), "matkno");
            field(12, v.credit(l), "matkco");
            ++moves;
            fresh += l.fresh ? 1 : 0;
            // The asset the line's link number names.
            const qint64 link = std::llround(ls.valueAt(i, 8).toDouble());
            if (!l.fresh && link != kInUseLink)
                differ << at + QStringLiteral("IDTSCD %1, not the asset in use's %2").arg(link).arg(kInUseLink);
            const db::Recordset a = S().query(
                QStringLiteral("SELECT ID, sohieuts, sots, maloaits, tents, sohieucttang, idchitietcttang, nguyengia, "
                               "sotienhaomonluyke, giatriconlai FROM assets.TSCD WHERE IDCTtang = ?"),
                {link});
            if (link <= 0 || a.recordCount() != 1) {
                differ << at + QStringLiteral("IDTSCD %1 names %2 assets").arg(link).arg(a.recordCount());
                continue;
            }
            if (l.fresh) {
                const QStringList want{kindCode(l.sots), QString::number(l.sots), kKindCode, kKindName, v.code(),
                                       QString::number(l.no)};
                QStringList got;
                for (int c = 1; c <= 6; ++c)
                    got << (c == 2 || c == 6 ? QString::number(a.valueAt(0, c).toLongLong()) : a.valueAt(0, c).toString());
                if (want != got)
                    differ << at + QStringLiteral("its asset predicted [%1], stored [%2]").arg(want.join(u'|'), got.join(u'|'));
                // One unit at the line's amount, nothing depreciated.
                const QString d = runningDiffers(Running{l.amount.thousandths(), 0}, a.valueAt(0, 7), a.valueAt(0, 8),
                                                 a.valueAt(0, 9));
                if (!d.isEmpty())
                    differ << at + QStringLiteral("its asset's record: ") + d;
            }
            // Its movement row, by the line's LinkCTTS.
            const QString key = ls.valueAt(i, 9).toString();
            const db::Recordset n = S().query(
                QStringLiteral("SELECT IDTSCD, idct, idchitietct, sohieuct, ngayct, LoaichitietNGHM, Lydotanggiam, nam, "
                               "soluongtang, dongiatang, nguyengiatang, nguyengiagiam, sohaomontang, sohaomongiam, "
                               "nguyengiacuoinam, sohaomonluyke, giatriconlai FROM assets.ChitietNGHM WHERE LinkCTTS = ?"),
                {key});
            if (key.trimmed().isEmpty() || n.recordCount() != 1) {
                differ << at + QStringLiteral("LinkCTTS \"%1\" names %2 movement rows").arg(key).arg(n.recordCount());
                continue;
            }
            const qint64 vnd = l.amount.thousandths();
            // A cost or depreciation adjusted on the asset account's credit
            // side goes down, the depreciation (214) on its debit side; a
            // depreciation posting leaves the row's kind as it was (none on
            // a row of its own).
            const qint64 cost = l.wear ? 0 : vnd, wear = l.wear ? vnd : 0;
            const QStringList want{QString::number(a.valueAt(0, 0).toLongLong()), QString::number(link), QString::number(l.no),
                                   v.code(), v.date, l.wear ? QString() : l.type, l.text,
                                   QString::number(voucherwindow::workingYear(m)),
                                   QString::number(l.fresh ? 1000 : 0), QString::number(l.fresh ? vnd : 0),
                                   QString::number(v.receipt ? 0 : cost), QString::number(v.receipt ? cost : 0),
                                   QString::number(v.receipt ? wear : 0), QString::number(v.receipt ? 0 : wear)};
            QStringList got;
            for (int c = 0; c < 14; ++c)
                got << (c < 3 || c >= 8 ? QString::number(std::llround(n.valueAt(0, c).toDouble())) : n.valueAt(0, c).toString());
            // A new asset's cost change is worked out from its quantity and
            // price, an adjustment's price from its cost change, by the
            // recompute, not written by the posting: not compared.
            if (l.fresh)
                got[10] = want[10];
            else
                got[9] = want[9];
            if (want != got)
                differ << at + QStringLiteral("its movement row predicted [%1], stored [%2]").arg(want.join(u'|'), got.join(u'|'));
            // A new asset's one row: its values after it.
            if (l.fresh) {
                const QString d = runningDiffers(Running{vnd, 0}, n.valueAt(0, 14), n.valueAt(0, 15), n.valueAt(0, 16));
                if (!d.isEmpty())
                    differ << at + QStringLiteral("its movement row's ") + d;
            }
        }
    }
    const qint64 assets = S().scalar(QStringLiteral("SELECT count(*) FROM assets.TSCD")).toLongLong();
    if (assets != fixtureAssets + fresh)
        differ << QStringLiteral("%1 asset records predicted, %2 stored").arg(fixtureAssets + fresh).arg(assets);
    const qint64 rows = S().scalar(QStringLiteral("SELECT count(*) FROM assets.ChitietNGHM")).toLongLong();
    if (rows != fixtureMoves + moves + m.keptMoves.size())
        differ << QStringLiteral("%1 movement rows predicted, %2 stored").arg(fixtureMoves + moves + m.keptMoves.size()).arg(rows);
    compareInUse(m, differ);
    return afterCommand(after, differ);
}

// --- the window ---

using voucherwindow::Window;
using Command = rc::state::Command<Model, Window>;

using voucherwindow::expectMode;
// A save that wrote tells the carry out of date; nothing else does.
void check(const Model& after, Window& sut, const std::string& what, bool wrote)
{
    voucherwindow::check(after, sut, what, wrote ? QStringLiteral("Chứng từ vừa ghi") : QString());
}

QString cellKeys(int row, int col, const QString& text) { return modeltest::cellKeys("DBGridchitietct", row, col, text); }
QString click(int row, int col) { return QStringLiteral("<Click:DBGridchitietct:%1:%2>").arg(row).arg(col); }

// The asset in use picked from the list F5 opens on the line's asset code.
void pickInUse(Window& sut)
{
    sut.hand->pickIn = [hand = sut.hand](QWidget* modal) {
        auto* l = qobject_cast<frmthamkhao*>(modal);
        if (!l)
            return false;
        QTableView* t = l->luoi(QStringLiteral("DBGrid1"));
        if (!t || !t->isVisible() || !t->model())
            return true;
        for (int r = 0; r < t->model()->rowCount(); ++r)
            for (int c = 0; c < t->model()->columnCount(); ++c)
                if (t->model()->index(r, c).data().toString() == kInUse) {
                    hand->pickIn = nullptr;
                    t->setFocus();
                    t->setCurrentIndex(t->model()->index(r, 0));
                    QTest::keyClick(t, Qt::Key_Return);
                    return true;
                }
        hand->pickIn = nullptr;
        return false;
    };
    sut.hand->type(QStringLiteral("<F5>"));
    if (sut.hand->pickIn) {
        sut.hand->pickIn = nullptr;
        modelcheck::fail("the list of assets in use did not open on F5");
    }
}

// A posting type picked from the list F5 opens beside its column.
QString typeFromList(const QString& type)
{
    static const QStringList order{kNew, QStringLiteral("Ghi giảm GT còn lại"), QStringLiteral("ĐC tăng số lượng"),
                                   QStringLiteral("ĐC giảm số lượng"), kUp, kDown, kWearUp, kWearDown};
    QString k = QStringLiteral("<F5> <Home>");
    for (int i = 0; i < order.indexOf(type); ++i)
        k += QStringLiteral(" <Down>");
    return k + QStringLiteral(" <Enter>");
}

// Types line `l` of voucher `v` on grid row `row`.
void typeLine(Window& sut, const Voucher& v, int row, const Line& l)
{
    using namespace vouchers::lines;
    sut.hand->type(cellKeys(row, TkNo, v.debit(l)) + u' ' + cellKeys(row, TkCo, v.credit(l)) + u' ' +
                   cellKeys(row, DienGiai, l.text));
    if (l.fresh) {
        // The new asset's type typed whole, its kind by its abbreviation.
        sut.hand->type(cellKeys(row, LoaiButToanTS, l.type) + u' ' + cellKeys(row, TenVTTS, QStringLiteral("f1")));
    } else {
        sut.hand->type(click(row, LoaiButToanTS) + u' ' + typeFromList(l.type) + u' ' + click(row, MaVTTS));
        pickInUse(sut);
    }
    sut.hand->type(cellKeys(row, SoTienVND, l.amount.keys()));
}

// The kind typed into the kind box in view mode (by its abbreviation), the
// list then of that kind.
void chooseKind(Window& sut, bool receipt)
{
    const QString name = receipt ? QStringLiteral("Phiếu thu") : QStringLiteral("Phiếu chi");
    if (control<QLineEdit>(sut.w(), "TxtloaiCT")->text() == name)
        return;
    sut.hand->type(boxKeys("TxtloaiCT", receipt ? QStringLiteral("pt") : QStringLiteral("pc")) + QStringLiteral(" <Enter>"));
    if (control<QLineEdit>(sut.w(), "TxtloaiCT")->text() != name)
        modelcheck::fail("the kind box does not take \"" + name.toStdString() + "\"");
}

bool goTo(Window& sut, const Voucher& v)
{
    chooseKind(sut, v.receipt);
    return voucherwindow::goTo(sut, v.code());
}

struct Change {
    enum Kind { Amount, Type, Add, Drop } kind = Amount;
    int line = 0;
    Typed amount;
    Line added;
};
const char* const kChangeNames[] = {"Amount", "Type", "Add", "Drop"};
std::string show(const Change& c)
{
    return std::string("Change{Change::") + kChangeNames[c.kind] + ", " + std::to_string(c.line) + ", " + show(c.amount) +
           ", " + show(c.added) + "}";
}

bool fits(const Change& c, const Voucher& v)
{
    const int n = int(v.lines.size());
    switch (c.kind) {
    case Change::Add:
        // A receipt holds its one adjustment line.
        return !v.receipt && (c.added.fresh || !hasAdjustment(v));
    case Change::Amount:
        return c.line < n;
    case Change::Type:
        return c.line < n && !v.lines[c.line].fresh;
    case Change::Drop:
        return c.line < n && n > 1;
    }
    return false;
}

void applyChange(const Change& c, Voucher& v)
{
    switch (c.kind) {
    case Change::Amount:
        v.lines[c.line].amount = c.amount;
        break;
    case Change::Type:
        v.lines[c.line].type = otherType(v.lines[c.line].type);
        break;
    case Change::Add: {
        Line l = c.added;
        qint64 top = 0;
        for (const Line& x : v.lines)
            top = std::max(top, x.no);
        l.no = top + 1;
        v.lines.append(l);
        break;
    }
    case Change::Drop:
        v.lines.removeAt(c.line);
        break;
    }
}

rc::Gen<Change> genChange(const Voucher& v)
{
    return rc::gen::exec([v] {
        const int n = int(v.lines.size());
        Change c;
        c.line = *genIndex(n);
        const bool adjust = !v.lines[c.line].fresh;
        c.kind = Change::Kind(*rc::gen::weightedElement<int>(
            {{3, Change::Amount}, {adjust ? 3 : 0, Change::Type}, {2, Change::Add}, {n > 1 ? 2 : 0, Change::Drop}}));
        if (c.kind == Change::Amount)
            c.amount = *genCost();
        if (c.kind == Change::Add)
            c.added = *genLine(hasAdjustment(v) || *rc::gen::arbitrary<bool>());
        return c;
    });
}

// --- the commands ---

struct NewVoucher : Command {
    Voucher v;
    bool cancel = false;
    explicit NewVoucher(const Model& m)
    {
        v.date = *genDate(voucherwindow::workingYear(m));
        v.receipt = *rc::gen::weightedElement<bool>({{2, false}, {1, true}});
        if (v.receipt) {
            // A receipt: one line adjusting the cost of the asset in use.
            v.lines << *genLine(false);
        } else {
            const int n =
                *rc::gen::weightedOneOf<int>({{1, rc::gen::just(1)}, {2, rc::gen::map(genIndex(2), [](int i) { return i + 2; })}});
            // One line at most adjusts the asset in use (none in a third of them).
            const int adjustAt = *rc::gen::weightedOneOf<int>({{1, rc::gen::just(-1)}, {2, genIndex(n)}});
            for (int i = 0; i < n; ++i)
                v.lines << *genLine(i != adjustAt);
        }
        cancel = *rc::gen::weightedElement<bool>({{6, false}, {1, true}});
    }
    NewVoucher(Voucher given, bool cancelled) : v(std::move(given)), cancel(cancelled) {}
    void checkPreconditions(const Model& m) const override
    {
        RC_PRE(m.vouchers.size() < 6);
        RC_PRE(yearOf(v.date) == voucherwindow::workingYear(m));
        for (const Line& l : v.lines)
            RC_PRE(!v.receipt || !l.fresh);
    }
    void apply(Model& m) const override
    {
        if (cancel)
            return;
        Voucher made = v;
        made.no = m.firstNo[v.receipt ? 1 : 0];
        for (const Voucher& x : m.vouchers)
            if (x.receipt == v.receipt)
                made.no = std::max(made.no, x.no + 1);
        for (int i = 0; i < made.lines.size(); ++i)
            made.lines[i].no = i + 1;
        number(m, made);
        saved(made);
        m.inUseWorked = m.inUseWorked || hasAdjustment(made);
        m.vouchers.append(made);
    }
    void run(const Model& m, Window& sut) const override
    {
        tally().count(cancel ? "NewVoucherCancelled" : v.receipt ? "NewVoucher PT" : "NewVoucher PC");
        for (const Line& l : v.lines)
            tally().count(l.fresh ? "  new asset line" : l.wear ? "  depreciation line" : "  cost adjustment line");
        sut.hand->clear();
        sut.hand->answerQuestions = QStringLiteral("no");
        chooseKind(sut, v.receipt);
        sut.hand->type(QStringLiteral("<A-n> ") + boxKeys("Txtngayct", v.date) + u' ' +
                       boxKeys("Txtnguoigiaodich", QStringLiteral("Lê Văn")) + u' ' +
                       boxKeys("Txtnoidunggiaodich", QStringLiteral("Mua tài sản")));
        for (int i = 0; i < v.lines.size(); ++i)
            typeLine(sut, v, i, v.lines[i]);
        sut.hand->answerQuestions = cancel ? QStringLiteral("yes") : QStringLiteral("no");
        sut.hand->type(cancel ? QStringLiteral("<A-h>") : QStringLiteral("<A-g>"));
        expectMode(sut, "xem", "the new voucher");
        check(nextState(m), sut, cancel ? "a new voucher given up" : "a new voucher saved", !cancel);
    }
    void show(std::ostream& os) const override
    {
        os << "std::make_shared<NewVoucher>(Voucher{0, " << modelcheck::lit(v.date) << ", {";
        for (const Line& l : v.lines)
            os << ::show(l) << ", ";
        os << "}, " << (v.receipt ? "true" : "false") << "}, " << (cancel ? "true" : "false") << "),";
    }
};

struct EditVoucher : Command {
    int which = 0;
    QList<Change> changes;
    bool cancel = false;
    explicit EditVoucher(const Model& m)
    {
        which = *genIndex(int(m.vouchers.size()));
        Voucher shadow = m.vouchers[which];
        const int n = 1 + *genIndex(2);
        for (int i = 0; i < n; ++i) {
            const Change c = *genChange(shadow);
            if (!fits(c, shadow))
                continue;
            applyChange(c, shadow);
            changes << c;
        }
        cancel = *rc::gen::weightedElement<bool>({{5, false}, {1, true}});
    }
    EditVoucher(int w, QList<Change> c, bool cancelled) : which(w), changes(std::move(c)), cancel(cancelled) {}
    void checkPreconditions(const Model& m) const override
    {
        RC_PRE(which < m.vouchers.size());
        Voucher shadow = m.vouchers[which];
        for (const Change& c : changes) {
            RC_PRE(fits(c, shadow));
            applyChange(c, shadow);
        }
    }
    void apply(Model& m) const override
    {
        if (cancel)
            return;
        Voucher v = m.vouchers[which];
        for (const Change& c : changes) {
            // A saved new asset's record stays when its line is taken away
            // (a line added and deleted in one edit never made one).
            if (c.kind == Change::Drop && v.lines[c.line].fresh && v.lines[c.line].sots > 0)
                m.kept << v.lines[c.line].sots;
            applyChange(c, v);
        }
        number(m, v);
        saved(v);
        m.inUseWorked = m.inUseWorked || hasAdjustment(v) || hasAdjustment(m.vouchers[which]);
        m.vouchers[which] = v;
    }
    void run(const Model& m, Window& sut) const override
    {
        using namespace vouchers::lines;
        tally().count(cancel ? "EditCancelled" : "Edit");
        for (const Change& c : changes)
            tally().count(std::string("  change ") + kChangeNames[c.kind]);
        const Voucher& v = m.vouchers[which];
        voucherwindow::startEdit(sut, v.code().toStdString(), [&] { return goTo(sut, v); });
        Voucher shadow = v;
        for (const Change& c : changes) {
            sut.hand->answerQuestions = c.kind == Change::Drop ? QStringLiteral("yes") : QStringLiteral("no");
            switch (c.kind) {
            case Change::Amount:
                sut.hand->type(cellKeys(c.line, SoTienVND, c.amount.keys()));
                break;
            case Change::Type:
                // Typed whole over the one there.
                sut.hand->type(cellKeys(c.line, LoaiButToanTS, otherType(shadow.lines[c.line].type)));
                break;
            case Change::Add:
                typeLine(sut, shadow, int(shadow.lines.size()), c.added);
                break;
            case Change::Drop:
                sut.hand->type(click(c.line, DienGiai) + QStringLiteral(" <C-S-d>"));
                break;
            }
            applyChange(c, shadow);
        }
        voucherwindow::endEdit(sut, cancel);
        check(nextState(m), sut, cancel ? "an edit given up" : "an edit saved", !cancel);
    }
    void show(std::ostream& os) const override { voucherwindow::showEdit(os, "EditVoucher", "Change", which, changes, cancel); }
};

struct DeleteVoucher : Command {
    int which = 0;
    explicit DeleteVoucher(const Model& m) : which(*genIndex(int(m.vouchers.size()))) {}
    explicit DeleteVoucher(int w) : which(w) {}
    void checkPreconditions(const Model& m) const override { RC_PRE(which < m.vouchers.size()); }
    void apply(Model& m) const override
    {
        const Voucher& v = m.vouchers[which];
        for (const Line& l : v.lines)
            if (l.wear)
                m.keptMoves << moveOf(v, l);
        m.inUseWorked = m.inUseWorked || hasAdjustment(v);
        m.vouchers.removeAt(which);
    }
    void run(const Model& m, Window& sut) const override
    {
        tally().count("Delete");
        const Voucher& v = m.vouchers[which];
        voucherwindow::deleteFound(sut, v.code().toStdString(), [&] { return goTo(sut, v); });
        voucherwindow::check(nextState(m), sut, "a delete", QStringLiteral("Chứng từ vừa xoá"));
    }
    void show(std::ostream& os) const override { os << "std::make_shared<DeleteVoucher>(" << which << "),"; }
};

using InYear = voucherwindow::InYear<Model>;

class VoucherAssetsModel : public voucherwindow::WindowModel<Model> {
protected:
    void prepareYear() override
    {
        lineReferences({"1111", "2112", "214"});
        G().gNguonKPMacDinh.clear();
        workInYear();
        testsupport::seed(S(), QStringLiteral("UPDATE reference.loaict SET chutat = 'pc' WHERE loaict = ?"),
                          {QStringLiteral("Phiếu chi")});
        testsupport::seed(S(), QStringLiteral("UPDATE reference.loaict SET chutat = 'pt' WHERE loaict = ?"),
                          {QStringLiteral("Phiếu thu")});
        testsupport::seed(S(),
                          QStringLiteral("INSERT INTO reference.loaiTS (tenloaits, maloaits, chutat, donvitinh, lachitiet, "
                                         "tylehaomon) VALUES (?, ?, 'f1', 'Bộ', 'CT', 20000)"),
                          {kKindName, kKindCode});
        testsupport::seed(S(),
                          QStringLiteral("INSERT INTO assets.TSCD (SohieuTS, TenTS, maloaits, sots, Donvitinh, soluong, "
                                         "Strsoluong, StrGiatriconlai, Strdongia, Tenphongban, IDCTtang) VALUES (?, ?, '1101', 3, "
                                         "'Cái', 4000, '4', '10.000.000', '5.000.000', 'Phòng Tài vụ', ?)"),
                          {kInUse, kInUseName, kInUseLink});
        // Its opening row: what keeps it in use through a recompute.
        testsupport::seed(S(),
                          QStringLiteral("INSERT INTO assets.ChitietNGHM (IDTSCD, Sohieuct, Ngayct, ngayctchuan, soluongtang, "
                                         "dongiatang, LoaichitietNGHM) SELECT ID, 'T1', '01/01/2014', '20140101', 4000, "
                                         "5000000000, 'Ghi tăng TS' FROM assets.TSCD WHERE IDCTtang = ?"),
                          {kInUseLink});
    }
    void openWindow() override
    {
        openVouchers();
        fixtureAssets = S().scalar(QStringLiteral("SELECT count(*) FROM assets.TSCD")).toLongLong();
        fixtureMoves = S().scalar(QStringLiteral("SELECT count(*) FROM assets.ChitietNGHM")).toLongLong();
    }
    Model initial() override
    {
        // The list of payments, the kind typed by its abbreviation.
        hand_->type(boxKeys("TxtloaiCT", QStringLiteral("pc")) + QStringLiteral(" <Enter>"));
        if (control<QLineEdit>(frmnap::instance(), "TxtloaiCT")->text() != QStringLiteral("Phiếu chi"))
            modelcheck::fail("the kind box does not take \"Phiếu chi\"");
        Model m;
        const QString kinds[] = {QStringLiteral("Phiếu chi"), QStringLiteral("Phiếu thu")};
        for (int k = 0; k < 2; ++k)
            m.firstNo[k] = 1 + S().scalar(QStringLiteral("SELECT coalesce(max(soct), 0) FROM finance.chungtu WHERE loaict = ?"),
                                         {kinds[k]})
                                   .toInt();
        return m;
    }

    std::function<void()> property()
    {
        const auto commands = *fullRangeCommands(Model{}, [](const Model& m) {
            using namespace rc::state::gen;
            if (m.year == 0)
                return execOneOfWithArgs<InYear>()(m);
            if (m.vouchers.isEmpty())
                return execOneOfWithArgs<NewVoucher>()(m);
            return execOneOfWithArgs<NewVoucher, EditVoucher, EditVoucher, DeleteVoucher>()(m);
        });
        return [this, commands] { runSequence(commands); };
    }
};

TEST_F(VoucherAssetsModel, StoredAsTheModelPredicts)
{
    modelcheck::Settings s;
    s.seed = 113;
    s.runs = 6;
    s.length = 10;
    modelcheck::run("VoucherAssetsModel", "replay", s, [this] { return property(); }, tally());
}

// Replayed as it stands: a new asset line added to a saved adjustment and
// deleted again in the same edit makes no asset record.
TEST_F(VoucherAssetsModel, NewAssetLineAddedAndDeletedInOneEdit)
{
    replay({
        std::make_shared<NewVoucher>(Voucher{0, "04/02/2015", {Line{false, "ĐC tăng nguyên giá", "quỹ", Typed{"11001", ""}}, }}, false),
        std::make_shared<EditVoucher>(0, QList<Change>{Change{Change::Add, 0, Typed{"", ""}, Line{true, "Ghi tăng TS", "Thu", Typed{"1", ""}}}, Change{Change::Drop, 1, Typed{"", ""}, Line{true, "", "", Typed{"", ""}}}, }, false),
    });
}

} // namespace
