// The voucher window against a model of the test's own: receipts of one to
// nine lines typed whole (accounts of the chart, a counterparty, a foreign
// currency typed in dollars or in đồng, amounts of one to thirteen figures
// with up to three decimals, those beyond the largest refused, any day of a
// common or a leap working year), saved, opened
// again with "Sửa" and changed (a header box, any cell of any line, a line
// added, moved into place or deleted), saved again; edits and new vouchers
// given up with "Huỷ"; vouchers deleted. After every command the stored
// vouchers, lines, summary lines and the finance file's change stamp are
// read and compared field by field with what the model predicts.
#include "support/storedrows.h"
#include "model/common.h"
#include "model/voucherwindow.h"

#include <QtWidgets/QMdiArea>

#include <algorithm>
#include <memory>

namespace {

using namespace modeltest;
using storedrows::Row;

const QString kReceipt = QStringLiteral("Phiếu thu");
const QString kDong = QStringLiteral("Đồng Việt Nam");
const QString kDollar = QStringLiteral("Đô la Mỹ");
// The dollar's rate in the currency list: 23.500 đồng.
constexpr qint64 kDollarRate = 23500;

// --- the model ---

struct Line {
    QString credit;   // the debit is the till, 1111 (1112 for dollars)
    QString party;    // "" or the counterparty typed by its abbreviation "csm"
    QString text;     // the description
    bool dollars = false;
    Typed amount;     // in đồng, or in dollars on a dollar line whose đồng are worked out
    // On a dollar line: the đồng typed and the dollars worked out from them.
    bool dongTyped = false;
    // An amount beyond the largest a cell takes, typed first in the amount's
    // cell and refused ("" none).
    Typed refused;
    qint64 no = 0;    // chitietctid

    QString debit() const { return dollars ? QStringLiteral("1112") : QStringLiteral("1111"); }
    // The đồng amount in thousandths.
    qint64 vnd() const
    {
        if (!dollars || dongTyped)
            return amount.thousandths();
        // Rate x dollars (thousandths of đồng) written as a figure of whole
        // đồng, rounded as every figure is written: half-way to the even
        // neighbour.
        return halfEven(amount.thousandths() * kDollarRate, 1000) * 1000;
    }
    // The dollars in thousandths: as typed, or the đồng over the rate
    // written with two decimals, half-way to the even hundredth (every
    // figure the window writes is rounded so).
    qint64 foreign() const
    {
        if (!dongTyped)
            return amount.thousandths();
        return halfEven(amount.thousandths() * 100, kDollarRate * 1000) * 10;
    }
};

// What a dollar line's amount in thousandths of its own (dollars, or đồng
// when typed in đồng) makes in đồng beyond the largest a cell takes: the
// cell refuses it.
bool refusedOn(bool dollars, bool dongTyped, const Typed& a)
{
    if (!dollars || dongTyped)
        return beyondLargest(a);
    // Thirteen figures of dollars times the rate pass what 64 bits hold.
    return beyondLargest(a) || __int128(a.thousandths()) * kDollarRate >= __int128(kLargestThousandths) + 500;
}
// Dollars typed again after a refusal: seven figures at most.
Typed withinDollars(const Typed& a) { return Typed{a.whole.left(7), a.decimals}; }
// Đồng typed on a dollar line make a cent at least (the dollars worked out
// from fewer are none, and a dollar line without dollars is not saved):
// fewer are typed with a 1 before them.
Typed centAtLeast(const Typed& a)
{
    if (halfEven(a.thousandths() * 100, kDollarRate * 1000) > 0)
        return a;
    return Typed{QStringLiteral("1") + a.whole.rightJustified(3, u'0'), a.decimals};
}

struct Voucher {
    int no = 0; // the number in the kind's order: "PT <no>"
    QString date, person, content;
    QList<Line> lines;
};

struct Model {
    QList<Voucher> vouchers; // those the commands made, in the order made
    qint64 stamp = 0;        // the finance file's change stamp
    int year = 0;            // the working year (InYear), 0 for the fixture's own
};
// The working year of the model: the fixture's, 2015, unless InYear chose.
int workingYear(const Model& m) { return voucherwindow::workingYear(m); }

// --- what the hand types ---

QString cellKeys(int row, int col, const QString& text)
{
    return modeltest::cellKeys("DBGridchitietct", row, col, text);
}

// The keys of a whole line typed on grid row `row`.
QString lineKeys(int row, const Line& l)
{
    QStringList k;
    k << cellKeys(row, vouchers::lines::TkNo, l.debit()) << cellKeys(row, vouchers::lines::TkCo, l.credit);
    if (!l.party.isEmpty())
        k << cellKeys(row, vouchers::lines::DoiTuongCo, l.party);
    k << cellKeys(row, vouchers::lines::DienGiai, l.text);
    if (l.dollars)
        k << cellKeys(row, vouchers::lines::LoaiTien, QStringLiteral("usd"));
    const int col = l.dollars && !l.dongTyped ? vouchers::lines::NgoaiTe : vouchers::lines::SoTienVND;
    if (!l.refused.whole.isEmpty())
        k << cellKeys(row, col, l.refused.keys());
    k << cellKeys(row, col, l.amount.keys());
    return k.join(u' ');
}

// --- generators ---

// Dollars of one to thirteen figures (from eight on their đồng may be
// beyond what a cell takes) with up to three decimals, the last not 0: an
// odd number of thousandths makes đồng to be rounded.
rc::Gen<Typed> genDollars()
{
    return rc::gen::exec([] {
        QString whole = QString::number(*rc::gen::inRange(1, 10));
        const int digits = *modelcheck::ranged("dollar figures", 1, 13);
        for (int i = 1; i < digits; ++i)
            whole += QString::number(*rc::gen::inRange(0, 10));
        QString decimals;
        const int places = *modelcheck::ranged("dollar decimals", 0, 3);
        for (int i = 0; i < places; ++i)
            decimals += QString::number(*rc::gen::inRange(i + 1 < places ? 0 : 1, 10));
        const Typed t{whole, decimals};
        modelcheck::ends().count("dollars whose đồng are rounded", t.thousandths() % 2, 0, 1);
        return t;
    });
}

rc::Gen<Line> genLine()
{
    return rc::gen::exec([] {
        Line l;
        l.credit = *rc::gen::element(QStringLiteral("4611"), QStringLiteral("4612"));
        l.party = *rc::gen::weightedElement<QString>({{3, QString()}, {1, QStringLiteral("csm")}});
        l.text = *genText();
        l.dollars = *rc::gen::weightedElement<bool>({{3, false}, {1, true}});
        l.dongTyped = l.dollars && *rc::gen::weightedElement<bool>({{2, false}, {1, true}});
        l.amount = l.dollars && !l.dongTyped ? *genDollars() : *genAmount(3, 13);
        if (l.dongTyped)
            l.amount = centAtLeast(l.amount);
        // Beyond the largest: refused, typed again shorter.
        if (refusedOn(l.dollars, l.dongTyped, l.amount)) {
            l.refused = l.amount;
            l.amount = l.dollars && !l.dongTyped ? withinDollars(l.amount) : withinLargest(l.amount);
        }
        return l;
    });
}

std::string show(const Line& l)
{
    std::string out = "Line{" + modelcheck::lit(l.credit) + ", " + modelcheck::lit(l.party) + ", " + modelcheck::lit(l.text) +
                      ", " + (l.dollars ? "true" : "false") + ", " + show(l.amount);
    if (l.dongTyped || !l.refused.whole.isEmpty())
        out += std::string(", ") + (l.dongTyped ? "true" : "false");
    if (!l.refused.whole.isEmpty())
        out += ", " + show(l.refused);
    return out + "}";
}

modelcheck::Tally& tally()
{
    static modelcheck::Tally t;
    return t;
}

// --- the system under test: the window in the fixture's year ---

using voucherwindow::Window;
using Command = rc::state::Command<Model, Window>;

// One change of an edit: a header box, a cell, a line added (moved up to
// its place) or deleted.
struct Change {
    enum Kind { Person, Content, Date, Credit, Text, Amount, Party, Add, Drop } kind = Text;
    int line = 0;       // the line changed, or the place of the line added
    QString value;      // a box's or cell's new text
    Typed amount;       // Amount
    Line added;         // Add
    bool dong = false;  // Amount on a dollar line: typed in đồng, its dollars worked out
};
std::string show(const Change& c)
{
    static const char* kinds[] = {"Person", "Content", "Date", "Credit", "Text", "Amount", "Party", "Add", "Drop"};
    return std::string("Change{Change::") + kinds[c.kind] + ", " + std::to_string(c.line) + ", " +
           modelcheck::lit(c.value) + ", " + show(c.amount) + ", " + show(c.added) + (c.dong ? ", true" : "") + "}";
}


// The rows the fixture's year held before the first command (every
// voucher, line and summary line), which no command touches.
struct Untouched {
    QStringList headers, lines, summary;
};
Untouched& untouched()
{
    static Untouched u;
    return u;
}
QStringList allRows(const QString& sql)
{
    QStringList out;
    const db::Recordset r = S().query(sql);
    for (int i = 0; i < r.recordCount(); ++i) {
        QStringList f;
        const Row row = storedrows::rowOf(r, i);
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            f << it.key() + u'=' + it.value().toString();
        out << f.join(u'|');
    }
    return out;
}
QString mine()
{
    return QStringLiteral("loaict = 'Phiếu thu' AND soct > 3");
}
Untouched readUntouched()
{
    return {allRows(QStringLiteral("SELECT * FROM finance.chungtu WHERE NOT (%1) ORDER BY id").arg(mine())),
            allRows(QStringLiteral("SELECT * FROM finance.chitietct WHERE idct IN (SELECT id FROM finance.chungtu WHERE NOT "
                                   "(%1)) ORDER BY id")
                        .arg(mine())),
            allRows(QStringLiteral("SELECT * FROM finance.tonghopchitietct WHERE idct IN (SELECT id FROM finance.chungtu "
                                   "WHERE NOT (%1)) ORDER BY id")
                        .arg(mine()))};
}

// A shown amount's value ("1.234,50" is 1234.5).
double plainValue(QString t)
{
    t.remove(u'.').replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : -1;
}

// The stored header and lines a voucher of the model must have.
Row predictedHeader(const Voucher& v, qint64 id)
{
    qint64 total = 0;
    for (const Line& l : v.lines)
        total += l.vnd();
    const QString key = v.date.mid(6, 4) + v.date.mid(3, 2) + v.date.left(2);
    return Row{{"id", id},
               {"idloaict", id},
               {"loaict", kReceipt},
               {"soct", v.no},
               {"sohieuct", QStringLiteral("PT %1").arg(v.no)},
               {"ngayct", v.date},
               {"ngayctchuan", key},
               // The entry date follows the voucher's date typed.
               {"ngaynhap", v.date},
               {"ngaynhapchuan", key},
               {"nguoigiaodich", v.person},
               {"noidunggiaodich", v.content},
               {"tsovnd", double(total)},
               {"strtsovnd", shownThousandths(total, true)}};
}
Row predictedLine(const Line& l, qint64 voucherId)
{
    Row r{{"chitietctid", l.no},
          {"idct", voucherId},
          {"matkno", l.debit()},
          {"matkco", l.credit},
          {"diengiai", l.text},
          {"loaitien", l.dollars ? kDollar : kDong},
          {"sotienvnd", double(l.vnd())},
          {"strsotienvnd", l.dollars && !l.dongTyped ? shownThousandths(l.vnd(), true) : l.amount.shown()}};
    if (l.dollars) {
        r.insert(QStringLiteral("tygia"), double(kDollarRate * 1000));
        r.insert(QStringLiteral("strtygia"), grouped(QString::number(kDollarRate)));
        r.insert(QStringLiteral("sotienngoaite"), double(l.foreign()));
        r.insert(QStringLiteral("strsotienngoaite"), l.dongTyped ? shownThousandths(l.foreign(), false) : l.amount.shown());
    }
    if (!l.party.isEmpty()) {
        r.insert(QStringLiteral("tendoituongco"), QStringLiteral("Công ty Sao Mai"));
        r.insert(QStringLiteral("tenphongbanco"), QStringLiteral("Phòng Tài vụ"));
    }
    return r;
}

// The stored files against the model: every field of every voucher the
// commands made, the rows of the fixture's year as they were, the change
// stamp. The failure's text, empty when all is as predicted.
QString compare(const Model& m, const QString& after)
{
    QStringList differ;
    const qlonglong stamp = financeStamp();
    if (stamp != m.stamp)
        differ << QStringLiteral("the finance file's change stamp predicted %1, stored %2").arg(m.stamp).arg(stamp);
    const Untouched now = readUntouched();
    if (now.headers != untouched().headers || now.lines != untouched().lines || now.summary != untouched().summary)
        differ << QStringLiteral("the fixture's vouchers changed");
    const db::Recordset heads =
        S().query(QStringLiteral("SELECT * FROM finance.chungtu WHERE %1 ORDER BY soct").arg(mine()));
    QList<int> stored;
    for (int i = 0; i < heads.recordCount(); ++i)
        stored << heads.valueAt(i, QStringLiteral("soct")).toInt();
    QList<int> predicted;
    for (const Voucher& v : m.vouchers)
        predicted << v.no;
    std::sort(predicted.begin(), predicted.end());
    if (stored != predicted) {
        QStringList a, b;
        for (int n : predicted)
            a << QStringLiteral("PT %1").arg(n);
        for (int n : stored)
            b << QStringLiteral("PT %1").arg(n);
        differ << QStringLiteral("vouchers predicted [%1], stored [%2]").arg(a.join(u','), b.join(u','));
    }
    for (const Voucher& v : m.vouchers) {
        const int at = int(stored.indexOf(v.no));
        if (at < 0)
            continue;
        Row h = storedrows::rowOf(heads, at);
        const qint64 id = h.value(QStringLiteral("id")).toLongLong();
        const Row wantHeader = predictedHeader(v, id);
        // A total of exactly half a đồng over shows either whole đồng beside it.
        qint64 total = 0;
        for (const Line& l : v.lines)
            total += l.vnd();
        if (total % 1000 == 500 && h.value(QStringLiteral("strtsovnd")).toString() == grouped(QString::number(total / 1000)))
            h[QStringLiteral("strtsovnd")] = wantHeader.value(QStringLiteral("strtsovnd"));
        for (const QString& d : storedrows::differences(wantHeader, h, {QStringLiteral("id")}))
            differ << QStringLiteral("PT %1: %2").arg(v.no).arg(d);
        const db::Recordset lines =
            S().query(QStringLiteral("SELECT * FROM finance.chitietct WHERE idct = ? ORDER BY chitietctid, id"), {id});
        if (lines.recordCount() != v.lines.size())
            differ << QStringLiteral("PT %1: %2 lines predicted, %3 stored").arg(v.no).arg(v.lines.size()).arg(lines.recordCount());
        QList<Line> ordered = v.lines;
        std::sort(ordered.begin(), ordered.end(), [](const Line& a, const Line& b) { return a.no < b.no; });
        for (int i = 0; i < std::min<int>(int(ordered.size()), lines.recordCount()); ++i) {
            const Row want = predictedLine(ordered[i], id);
            Row got = storedrows::rowOf(lines, i);
            // The foreign amount's text is written again from the đồng
            // amount when that cell is committed, with two decimals: the
            // same amount, another writing.
            const QString f = QStringLiteral("strsotienngoaite");
            if (plainValue(got.value(f).toString()) == plainValue(want.value(f).toString()))
                got[f] = want.value(f);
            for (const QString& d : storedrows::differences(want, got, {QStringLiteral("id")}))
                differ << QStringLiteral("PT %1 line %2: %3").arg(v.no).arg(i + 1).arg(d);
        }
        // The summary: one line per pair of accounts in the order first met,
        // its amount the sum of theirs.
        QList<QPair<QString, qint64>> pairs;
        for (const Line& l : ordered) {
            const QString key = l.debit() + u'|' + l.credit;
            auto it = std::find_if(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first == key; });
            if (it == pairs.end())
                pairs.append({key, l.vnd()});
            else
                it->second += l.vnd();
        }
        QStringList want;
        for (const auto& p : pairs)
            want << p.first + u'|' + QString::number(p.second);
        QStringList got;
        const db::Recordset sum = S().query(
            QStringLiteral("SELECT matkno, matkco, sotienvnd FROM finance.tonghopchitietct WHERE idct = ? ORDER BY chitietctid, id"),
            {id});
        for (int i = 0; i < sum.recordCount(); ++i)
            got << sum.valueAt(i, 0).toString() + u'|' + sum.valueAt(i, 1).toString() + u'|' +
                       QString::number(qint64(std::llround(sum.valueAt(i, 2).toDouble())));
        std::sort(want.begin(), want.end());
        std::sort(got.begin(), got.end());
        if (want != got)
            differ << QStringLiteral("PT %1: summary predicted [%2], stored [%3]")
                          .arg(v.no)
                          .arg(want.join(u';'), got.join(u';'));
    }
    const qlonglong orphans = S().scalar(QStringLiteral("SELECT count(*) FROM finance.chitietct WHERE idct NOT IN "
                                                        "(SELECT id FROM finance.chungtu)"))
                                  .toLongLong();
    if (orphans)
        differ << QStringLiteral("%1 lines without their voucher").arg(orphans);
    return afterCommand(after, differ);
}

using voucherwindow::check;
using voucherwindow::expectMode;
using voucherwindow::expectRefusals;

// Pages the voucher list to PT `no`.
bool goTo(Window& sut, int no) { return voucherwindow::goTo(sut, QStringLiteral("PT %1").arg(no)); }

// An amount changed on a line: on a dollar line in dollars, or in đồng
// (`dong`: a cent at least); whether the cell refuses it (beyond the
// largest, itself or in đồng).
bool inDollars(const Change& c, const Line& l) { return l.dollars && !c.dong; }
Typed forLine(const Change& c, const Line& l)
{
    return l.dollars && c.dong ? centAtLeast(c.amount) : c.amount;
}
bool refusedChange(const Change& c, const Line& l) { return refusedOn(l.dollars, !inDollars(c, l), forLine(c, l)); }
// The refusals a line typed whole meets.
int refusals(const Line& l) { return l.refused.whole.isEmpty() ? 0 : 1; }

// The keys of the changes of an edit, made on `lines` (the voucher's lines
// as the grid shows them, changed along).
QString changeKeys(const Change& c, QList<Line>& lines)
{
    using namespace vouchers::lines;
    switch (c.kind) {
    case Change::Person:
        return boxKeys("Txtnguoigiaodich", c.value);
    case Change::Content:
        return boxKeys("Txtnoidunggiaodich", c.value);
    case Change::Date:
        return boxKeys("Txtngayct", c.value);
    case Change::Credit:
        return cellKeys(c.line, TkCo, c.value);
    case Change::Text:
        return cellKeys(c.line, DienGiai, c.value);
    case Change::Party:
        return cellKeys(c.line, DoiTuongCo, c.value);
    case Change::Amount:
        return cellKeys(c.line, inDollars(c, lines[c.line]) ? NgoaiTe : SoTienVND, forLine(c, lines[c.line]).keys());
    case Change::Add: {
        QString k = lineKeys(int(lines.size()), c.added);
        // Moved up to its place, line by line.
        for (int i = int(lines.size()); i > c.line; --i)
            k += QStringLiteral(" <C-l>");
        return k;
    }
    case Change::Drop:
        return QStringLiteral("<Click:DBGridchitietct:%1:%2> <C-S-d>").arg(c.line).arg(DienGiai);
    }
    return {};
}

// The model's voucher after a change.
void applyChange(const Change& c, Voucher& v)
{
    switch (c.kind) {
    case Change::Person:
        v.person = c.value;
        break;
    case Change::Content:
        v.content = c.value;
        break;
    case Change::Date:
        v.date = c.value;
        break;
    case Change::Credit:
        v.lines[c.line].credit = c.value;
        break;
    case Change::Text:
        v.lines[c.line].text = c.value;
        break;
    case Change::Party:
        v.lines[c.line].party = c.value;
        break;
    case Change::Amount: {
        Line& l = v.lines[c.line];
        // Refused: the line keeps what it had.
        if (refusedChange(c, l))
            break;
        const Typed a = forLine(c, l);
        // Đồng typed that the dollars typed make already leave them as
        // typed (worked back they would lose their third decimal).
        if (l.dollars && c.dong && !l.dongTyped && a.thousandths() == l.vnd())
            break;
        l.amount = a;
        l.dongTyped = l.dollars && c.dong;
        break;
    }
    case Change::Add: {
        Line l = c.added;
        qint64 top = 0;
        for (const Line& x : v.lines)
            top = std::max(top, x.no);
        l.no = top + 1;
        // Each move up trades numbers with the line above.
        v.lines.append(l);
        for (int i = int(v.lines.size()) - 1; i > c.line; --i) {
            std::swap(v.lines[i].no, v.lines[i - 1].no);
            std::swap(v.lines[i], v.lines[i - 1]);
        }
        break;
    }
    case Change::Drop:
        v.lines.removeAt(c.line);
        break;
    }
}

// A change drawn for a voucher of `lines` lines (a line dropped only while
// more than one is left).
rc::Gen<Change> genChange(int lines, int year)
{
    return rc::gen::exec([lines, year] {
        Change c;
        const int kind = *rc::gen::weightedOneOf<int>({{1, rc::gen::just(int(Change::Person))},
                                                       {1, rc::gen::just(int(Change::Content))},
                                                       {3, rc::gen::just(int(Change::Date))},
                                                       {2, rc::gen::just(int(Change::Credit))},
                                                       {2, rc::gen::just(int(Change::Text))},
                                                       {3, rc::gen::just(int(Change::Amount))},
                                                       {1, rc::gen::just(int(Change::Party))},
                                                       {2, rc::gen::just(int(Change::Add))},
                                                       {lines > 1 ? 2 : 0, rc::gen::just(int(Change::Drop))}});
        c.kind = Change::Kind(kind);
        c.line = *rc::gen::inRange(0, c.kind == Change::Add ? lines + 1 : lines);
        switch (c.kind) {
        case Change::Person:
        case Change::Content:
        case Change::Text:
            c.value = *genText();
            break;
        case Change::Date:
            c.value = *genDate(year);
            break;
        case Change::Credit:
            c.value = *rc::gen::element(QStringLiteral("4611"), QStringLiteral("4612"));
            break;
        case Change::Party:
            c.value = QStringLiteral("csm");
            break;
        case Change::Amount:
            c.dong = *rc::gen::element(false, true);
            c.amount = c.dong ? *genAmount(3, 13) : *rc::gen::weightedOneOf<Typed>({{3, genAmount(3, 13)}, {1, genDollars()}});
            break;
        case Change::Add:
            c.added = *genLine();
            break;
        case Change::Drop:
            break;
        }
        return c;
    });
}

// --- the commands ---

// A new receipt typed whole and saved ("&Nhập mới", the header's date,
// person and content, its lines, "&Ghi đĩa"); with `cancel` given up with
// "&Huỷ nhập" instead of saved.
struct NewVoucher : Command {
    Voucher v;
    bool cancel = false;
    explicit NewVoucher(const Model& m)
    {
        const int year = workingYear(m);
        v.date = *rc::gen::weightedElement<QString>({{1, QStringLiteral("15/06/%1").arg(year)}, {5, QString()}});
        if (v.date.isEmpty())
            v.date = *genDate(year);
        v.person = *genText();
        v.content = *genText();
        const int n = *modelcheck::ranged("lines of a new voucher", 1, 9);
        for (const Line& l : *rc::gen::container<std::vector<Line>>(std::size_t(n), genLine()))
            v.lines << l;
        cancel = *rc::gen::weightedElement<bool>({{5, false}, {1, true}});
    }
    NewVoucher(Voucher given, bool cancelled) : v(std::move(given)), cancel(cancelled) {}
    void checkPreconditions(const Model& m) const override
    {
        RC_PRE(m.vouchers.size() < 8);
        RC_PRE(yearOf(v.date) == workingYear(m));
    }
    void apply(Model& m) const override
    {
        if (cancel)
            return;
        Voucher made = v;
        // The next number after the highest of the kind's (the fixture's
        // receipts are PT 1..3): a number deleted last is taken again.
        made.no = 4;
        for (const Voucher& x : m.vouchers)
            made.no = std::max(made.no, x.no + 1);
        for (int i = 0; i < made.lines.size(); ++i)
            made.lines[i].no = i + 1;
        m.vouchers.append(made);
        ++m.stamp;
    }
    void run(const Model& m, Window& sut) const override
    {
        tally().count(cancel ? "NewVoucherCancelled" : "NewVoucher");
        sut.hand->clear();
        sut.hand->answerQuestions = QStringLiteral("no");
        QStringList k{QStringLiteral("<A-n>"), boxKeys("Txtngayct", v.date), boxKeys("Txtnguoigiaodich", v.person),
                      boxKeys("Txtnoidunggiaodich", v.content)};
        for (int i = 0; i < v.lines.size(); ++i)
            k << lineKeys(i, v.lines[i]);
        sut.hand->type(k.join(u' '));
        if (cancel) {
            sut.hand->answerQuestions = QStringLiteral("yes");
            sut.hand->type(QStringLiteral("<A-h>"));
        } else {
            sut.hand->type(QStringLiteral("<A-g>"));
        }
        expectMode(sut, "xem", "the new voucher");
        check(nextState(m), sut, cancel ? "a new voucher given up" : "a new voucher saved",
              cancel ? QString() : QStringLiteral("Chứng từ vừa ghi"));
        int refused = 0;
        for (const Line& l : v.lines)
            refused += refusals(l);
        expectRefusals(sut, refused, "the new voucher");
    }
    void show(std::ostream& os) const override
    {
        os << "std::make_shared<NewVoucher>(Voucher{0, " << modelcheck::lit(v.date) << ", " << modelcheck::lit(v.person)
           << ", " << modelcheck::lit(v.content) << ", {";
        for (const Line& l : v.lines)
            os << ::show(l) << ", ";
        os << "}}, " << (cancel ? "true" : "false") << "),";
    }
};

// A saved voucher opened with "&Sửa", changed and saved with "&Ghi đĩa";
// with `cancel` given up with "&Huỷ sửa", nothing of it stored.
struct EditVoucher : Command {
    int which = 0; // the place of the voucher among those made
    QList<Change> changes;
    bool cancel = false;
    explicit EditVoucher(const Model& m)
    {
        which = *genIndex(int(m.vouchers.size()));
        int lines = int(m.vouchers[which].lines.size());
        const int n = *rc::gen::inRange(1, 4);
        for (int i = 0; i < n; ++i) {
            const Change c = *genChange(lines, workingYear(m));
            lines += c.kind == Change::Add ? 1 : c.kind == Change::Drop ? -1 : 0;
            changes << c;
        }
        cancel = *rc::gen::weightedElement<bool>({{4, false}, {1, true}});
    }
    EditVoucher(int w, QList<Change> c, bool cancelled) : which(w), changes(std::move(c)), cancel(cancelled) {}
    void checkPreconditions(const Model& m) const override
    {
        RC_PRE(which < m.vouchers.size());
        // The changes fit the voucher as it is now (a shrunk sequence may
        // have left it with fewer lines).
        int lines = int(m.vouchers[which].lines.size());
        for (const Change& c : changes) {
            RC_PRE(c.kind != Change::Date || yearOf(c.value) == workingYear(m));
            RC_PRE(c.line < (c.kind == Change::Add ? lines + 1 : lines));
            RC_PRE(c.kind != Change::Drop || lines > 1);
            lines += c.kind == Change::Add ? 1 : c.kind == Change::Drop ? -1 : 0;
        }
    }
    void apply(Model& m) const override
    {
        if (cancel)
            return;
        Voucher& v = m.vouchers[which];
        for (const Change& c : changes)
            applyChange(c, v);
        ++m.stamp;
    }
    void run(const Model& m, Window& sut) const override
    {
        tally().count(cancel ? "EditCancelled" : "Edit");
        for (const Change& c : changes) {
            static const char* kinds[] = {"Person", "Content", "Date", "Credit", "Text", "Amount", "Party", "Add", "Drop"};
            tally().count(std::string("  change ") + kinds[c.kind]);
        }
        const Voucher& v = m.vouchers[which];
        voucherwindow::startEdit(sut, "PT " + std::to_string(v.no), [&] { return goTo(sut, v.no); });
        Voucher shadow = v;
        int refused = 0;
        for (const Change& c : changes) {
            // A line's delete asks first.
            sut.hand->answerQuestions = c.kind == Change::Drop ? QStringLiteral("yes") : QStringLiteral("no");
            sut.hand->type(changeKeys(c, shadow.lines));
            refused += c.kind == Change::Amount && refusedChange(c, shadow.lines[c.line]) ? 1
                       : c.kind == Change::Add                                           ? refusals(c.added)
                                                                                         : 0;
            applyChange(c, shadow);
        }
        voucherwindow::endEdit(sut, cancel);
        check(nextState(m), sut, cancel ? "an edit given up" : "an edit saved",
              cancel ? QString() : QStringLiteral("Chứng từ vừa ghi"));
        expectRefusals(sut, refused, "the edit");
    }
    void show(std::ostream& os) const override { voucherwindow::showEdit(os, "EditVoucher", "Change", which, changes, cancel); }
};

using InYear = voucherwindow::InYear<Model>;

// A saved voucher deleted with "&Xoá", its question answered "Có".
struct DeleteVoucher : voucherwindow::Delete<Model, DeleteVoucher> {
    using Delete::Delete;
    static constexpr const char* kName = "DeleteVoucher";
    static constexpr const char* kTally = "Delete";
    static modelcheck::Tally& tally() { return ::tally(); }
    static std::string code(const Voucher& v) { return "PT " + std::to_string(v.no); }
    static bool goTo(Window& sut, const Voucher& v) { return ::goTo(sut, v.no); }
};

class VoucherModel : public voucherwindow::WindowModel<Model> {
protected:
    void prepareYear() override
    {
        lineReferences({"1111", "1112", "4611", "4612"});
        insert(db::schema::Reference, QStringLiteral("loaitien"),
               {{"loaitien", kDollar}, {"chutat", "usd"}, {"matt", 2}, {"tygia", double(kDollarRate * 1000)},
                {"stygia", grouped(QString::number(kDollarRate))}});
        G().gNguonKPMacDinh.clear();
        workInYear();
    }
    void openWindow() override
    {
        openVouchers();
        untouched() = readUntouched();
    }
    Model initial() override
    {
        Model m;
        m.stamp = financeStamp();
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
            // Edits after a save weighed up.
            return execOneOfWithArgs<NewVoucher, EditVoucher, EditVoucher, EditVoucher, DeleteVoucher>()(m);
        });
        return [this, commands] { runSequence(commands); };
    }
};

// In the normal suite: a few sequences from a fixed seed; MODEL_SECONDS runs
// seeds one after the other (scripts/modelcheck.sh).
TEST_F(VoucherModel, StoredAsTheModelPredicts)
{
    modelcheck::Settings s;
    s.seed = 112;
    s.runs = 8;
    s.length = 10;
    modelcheck::run("VoucherModel", "replay", s, [this] { return property(); }, tally());
}

} // namespace

// Sequences the model found failing, replayed.
namespace {

// A dollar amount with three decimals, saved; then another line deleted in
// an edit and the voucher saved again: the dollar line, current after the
// delete, had its foreign amount worked back from its đồng (1,23 stored).
TEST_F(VoucherModel, ForeignAmountKeptWhenAnotherLineIsDeleted)
{
    replay({
        std::make_shared<NewVoucher>(Voucher{0, "15/06/2015", "Thu", "Thu", {Line{"4612", "", "Thu", false, Typed{"2", "1"}}, Line{"4611", "", "quỹ", true, Typed{"1", "234"}}, }}, false),
        std::make_shared<EditVoucher>(0, QList<Change>{Change{Change::Drop, 0, "", Typed{"", ""}, Line{"", "", "", false, Typed{"", ""}}}, }, false),
    });
}

// The date box retyped under "Sửa", then the dollar line's foreign amount
// clicked and typed: the grid taking the focus from the box scrolled to its
// old column under the click, which landed on the đồng cell (stored 10.000
// đồng and 0,43 USD).
TEST_F(VoucherModel, ForeignAmountClickedFromTheDateBox)
{
    replay({
        std::make_shared<NewVoucher>(Voucher{0, "01/01/2015", "Thu", "Thu", {Line{"4611", "", "Thu", true, Typed{"1", ""}}, }}, false),
        std::make_shared<EditVoucher>(0, QList<Change>{Change{Change::Date, 0, "01/01/2015", Typed{"", ""}, Line{}}, Change{Change::Amount, 0, "", Typed{"10000", ""}, Line{}}, }, false),
    });
}

// Dollars whose đồng fall half-way between two: each to the even one
// (3.161,499 x 23.500 = 74.295.226,5 is 74.295.226; 1,001 x 23.500 =
// 23.523,5 is 23.524; 1,003 x 23.500 = 23.570,5 is 23.570), the voucher's
// total their sum.
TEST_F(VoucherModel, DollarsHalfWayGoToTheEvenDong)
{
    replay({
        std::make_shared<NewVoucher>(Voucher{0, "31/12/2015", "Thu", "Thu", {Line{"4611", "", "Thu", true, Typed{"3161", "499"}}, Line{"4611", "", "quỹ", true, Typed{"1", "001"}}, Line{"4612", "", "phí", true, Typed{"1", "003"}}, }}, false),
    });
}

// The person box typed twice in one edit: the second click fell on the
// middle of the box grown to three lines while it holds the focus, which
// hands a click to the control under it (the bank's name took "Thu").
TEST_F(VoucherModel, PersonTypedTwiceInOneEdit)
{
    replay({
        std::make_shared<NewVoucher>(Voucher{0, "01/01/2015", "Thu", "Thu", {Line{"4611", "", "Thu", false, Typed{"1", ""}}, }}, false),
        std::make_shared<EditVoucher>(0, QList<Change>{Change{Change::Add, 0, "", Typed{"", ""}, Line{"4611", "", "Thu", true, Typed{"1", ""}}}, Change{Change::Person, 0, "Thu", Typed{"", ""}, Line{"", "", "", false, Typed{"", ""}}}, Change{Change::Person, 0, "Thu", Typed{"", ""}, Line{"", "", "", false, Typed{"", ""}}}, }, false),
    });
}

// The 29/02 of a leap working year taken as the voucher's date, then the
// year's last day typed over it under "Sửa".
TEST_F(VoucherModel, LeapDayOfALeapWorkingYear)
{
    replay({
        std::make_shared<InYear>(2016),
        std::make_shared<NewVoucher>(Voucher{0, "29/02/2016", "Thu", "Thu", {Line{"4612", "", "Thu", false, Typed{"6", ""}}, }}, false),
        std::make_shared<EditVoucher>(0, QList<Change>{Change{Change::Date, 0, "31/12/2016", Typed{"", ""}, Line{}}, }, false),
    });
}

// Đồng typed on dollar lines, the dollars worked out to the hundredth,
// half-way to the even one: 100.000 / 23.500 = 4,255.. is 4,26; 587,5 /
// 23.500 = 0,025 is 0,02 (0,03 half up). Then thirteen figures of đồng
// typed over one: refused with its message, the line keeps its amount;
// a dollar line's đồng typed again as its dollars make them (1,234 x
// 23.500 = 28.999): the dollars stay as typed, not 1,23.
TEST_F(VoucherModel, DollarsWorkedOutFromTheDong)
{
    replay({
        std::make_shared<InYear>(2015),
        std::make_shared<NewVoucher>(Voucher{0, "01/01/2015", "Thu", "Thu", {Line{"4611", "", "Thu", true, Typed{"100000", ""}, true}, Line{"4612", "", "quỹ", true, Typed{"587", "5"}, true}, Line{"4611", "", "phí", true, Typed{"1", "234"}}, }}, false),
        std::make_shared<EditVoucher>(0, QList<Change>{Change{Change::Amount, 0, "", Typed{"1000000000000", ""}, Line{}, true}, Change{Change::Amount, 2, "", Typed{"28999", ""}, Line{}, true}, }, false),
    });
}

} // namespace
