// The voucher window in its full style against a model of the test's own,
// beyond cash receipts: receipts and payments ("Phiếu thu", "Phiếu chi",
// the cash on the debit side of one and the credit side of the other), their
// lines of cash or of stock (a material typed by its abbreviation, a
// warehouse, a quantity and a unit price with decimals, the amount worked
// from them; 152 or 153 received by a payment, issued by a receipt; a line's
// debit account first typed too long, cut and told, and typed again), saved,
// opened again with "Sửa" and changed (a quantity, a price, a stock account,
// any text, a line added or deleted), saved again; edits given up; vouchers
// deleted. After every command the stored vouchers, every field of every
// line, the summary lines, the stock ledger's rows of the vouchers, the
// year's stock summary and the change stamp are compared with the model.
#include "support/storedrows.h"
#include "model/common.h"
#include "model/voucherwindow.h"

#include <QtWidgets/QMdiArea>

#include <algorithm>
#include <memory>
#include "support/voucherprobe_ui.h"

namespace {

using namespace modeltest;
using storedrows::Row;

// The two kinds, as the kind box takes them (typed whole, then Enter).
struct KindInfo {
    const char* name;
    const char* prefix;
    const char* abbreviation; // given in the kinds list by the test; the code's prefix
};
const KindInfo kKinds[] = {{"Phiếu thu", "PT", "pt"}, {"Phiếu chi", "PC", "pc"}};
const QString kDong = QStringLiteral("Đồng Việt Nam");
const QString kParty = QStringLiteral("Công ty Sao Mai");
const QString kPartyUnit = QStringLiteral("Phòng Tài vụ");

// --- the model ---

struct Line {
    bool stock = false;  // a material line, else cash against `account`
    QString account;     // the side other than the till: 4611/4612 or 6612 (cash), 152/153 (stock)
    QString party;       // "" or "csm" (on the account's side; a stock line's warehouse)
    QString text;
    Typed amount;        // a cash line's amount
    Typed quantity, price; // a stock line's
    // Its debit account first typed with its last key held down, past the
    // ten characters an account cell takes: the window cuts it and tells it
    // as the line's first cell goes, and the account is typed again.
    bool slip = false;
    qint64 no = 0;       // chitietctid
    // Its material taken: one issued (a receipt's stock line) is refused
    // while the stock holds any material (it is then picked with F5).
    bool named = true;
    // A cash amount beyond the largest a cell takes, typed first and
    // refused with its message ("" none).
    Typed refused;

    // The amount in thousandths of a đồng: a stock line's worked from its
    // quantity and price, written as a figure of whole đồng and so rounded
    // half-way to the even neighbour.
    qint64 vnd() const
    {
        if (!stock)
            return amount.thousandths();
        const __int128 p = __int128(quantity.thousandths()) * price.thousandths();
        __int128 whole = p / 1000000;
        const __int128 rest = p % 1000000;
        if (rest > 500000 || (rest == 500000 && whole % 2 == 1))
            ++whole;
        return qint64(whole) * 1000;
    }
};

// A stock ledger row a save wrote, as the comparison writes it (the voucher's
// code, the line's number, the warehouse, the material's name, code and unit,
// its price text, the account, in or out, the quantity and the amount x 1000),
// and the material's key in the stock summary with what it moves.
struct Posted {
    QString text, key;
    qint64 quantity = 0, value = 0;
};

struct Voucher {
    int kind = 0; // the place in kKinds
    int no = 0;   // the number in the kind's order
    QString date, person, content;
    QList<Line> lines;
    QList<Posted> ledger; // its rows in the stock ledger, as its last save that posted stock wrote them

    bool payment() const { return kind == 1; }
    QString code() const { return QStringLiteral("%1 %2").arg(QLatin1String(kKinds[kind].prefix)).arg(no); }
    QString debit(const Line& l) const { return payment() ? l.account : QStringLiteral("1111"); }
    QString credit(const Line& l) const { return payment() ? QStringLiteral("1111") : l.account; }
};

struct Model {
    QList<Voucher> vouchers; // in the order made
    qint64 stamp = 0;
    int firstNo[2] = {1, 1}; // the next number of each kind in the fixture's year
    int year = 0;            // the working year (InYear), 0 for the fixture's own
};

modelcheck::Tally& tally()
{
    static modelcheck::Tally t;
    return t;
}

// --- generators ---

// A quantity of one to four figures, a third of them with one to three decimals.
rc::Gen<Typed> genQuantity()
{
    return rc::gen::exec([] {
        QString whole = QString::number(*rc::gen::inRange(1, 10));
        const int digits = *rc::gen::inRange(1, 5);
        for (int i = 1; i < digits; ++i)
            whole += QString::number(*rc::gen::inRange(0, 10));
        QString decimals;
        if (*rc::gen::inRange(0, 3) == 0) {
            const int places = *rc::gen::inRange(1, 4);
            for (int i = 1; i < places; ++i)
                decimals += QString::number(*rc::gen::inRange(0, 10));
            decimals += QString::number(*rc::gen::inRange(1, 10));
        }
        return Typed{whole, decimals};
    });
}
// A price of one to eight figures (the amount stays within what a line
// takes), a third with decimals.
rc::Gen<Typed> genPrice()
{
    return rc::gen::exec([] {
        Typed t = *genAmount();
        t.whole = t.whole.left(8);
        return t;
    });
}

rc::Gen<Line> genLine(bool payment)
{
    return rc::gen::exec([payment] {
        Line l;
        // Stock lines weighed up.
        l.stock = *rc::gen::weightedElement<bool>({{2, false}, {3, true}});
        if (l.stock) {
            l.account = *rc::gen::element(QStringLiteral("152"), QStringLiteral("153"));
            l.quantity = *genQuantity();
            l.price = *genPrice();
        } else {
            l.account = payment ? QStringLiteral("6612") : *rc::gen::element(QStringLiteral("4611"), QStringLiteral("4612"));
            l.amount = *genAmount(2, 13);
            if (beyondLargest(l.amount)) {
                l.refused = l.amount;
                l.amount = withinLargest(l.amount);
            }
        }
        l.party = *rc::gen::weightedElement<QString>({{2, QString()}, {1, QStringLiteral("csm")}});
        l.text = *genText();
        l.slip = *rc::gen::weightedElement<bool>({{3, false}, {1, true}});
        return l;
    });
}

std::string show(const Line& l)
{
    return "Line{" + std::string(l.stock ? "true" : "false") + ", " + modelcheck::lit(l.account) + ", " +
           modelcheck::lit(l.party) + ", " + modelcheck::lit(l.text) + ", " + show(l.amount) + ", " + show(l.quantity) +
           ", " + show(l.price) + ", " + (l.slip ? "true" : "false") +
           (l.refused.whole.isEmpty() ? std::string() : ", 0, true, " + show(l.refused)) + "}";
}

// --- what the model predicts ---

QString dateKey(const QString& d) { return d.mid(6, 4) + d.mid(3, 2) + d.left(2); }

Row predictedHeader(const Voucher& v, qint64 id)
{
    qint64 total = 0;
    for (const Line& l : v.lines)
        total += l.vnd();
    const QString key = dateKey(v.date);
    return Row{{"idloaict", id},
               {"loaict", QString::fromUtf8(kKinds[v.kind].name)},
               {"soct", v.no},
               {"sohieuct", v.code()},
               {"ngayct", v.date},
               {"ngayctchuan", key},
               {"ngaynhap", v.date},
               {"ngaynhapchuan", key},
               {"nguoigiaodich", v.person},
               {"noidunggiaodich", v.content},
               {"tsovnd", double(total)},
               {"strtsovnd", shownThousandths(total, true)}};
}

Row predictedLine(const Voucher& v, const Line& l, qint64 voucherId)
{
    Row r{{"chitietctid", l.no},
          {"idct", voucherId},
          {"matkno", v.debit(l)},
          {"matkco", v.credit(l)},
          {"diengiai", l.text},
          {"loaitien", kDong},
          {"sotienvnd", double(l.vnd())},
          {"strsotienvnd", l.stock ? shownThousandths(l.vnd(), true) : l.amount.shown()}};
    if (l.stock) {
        if (l.named) {
            r.insert(QStringLiteral("tenvtts"), QStringLiteral("Giấy A4"));
            r.insert(QStringLiteral("masovtts"), QStringLiteral("VL01"));
        }
        r.insert(QStringLiteral("donvitinh"), QStringLiteral("Gram"));
        r.insert(QStringLiteral("soluong"), double(l.quantity.thousandths()));
        r.insert(QStringLiteral("strsoluong"), l.quantity.shown());
        r.insert(QStringLiteral("dongia"), double(l.price.thousandths()));
        r.insert(QStringLiteral("strdongia"), l.price.shown());
    }
    if (!l.party.isEmpty()) {
        const char* side = v.payment() ? "no" : "co";
        r.insert(QStringLiteral("tendoituong") + QLatin1String(side), kParty);
        r.insert(QStringLiteral("tenphongban") + QLatin1String(side), kPartyUnit);
    }
    return r;
}

QString ledgerText(const QString& code, qint64 line, const QString& store, const QString& material, const QString& price,
                   const QString& account, bool in, qint64 quantity, qint64 amount)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
        .arg(code)
        .arg(line)
        .arg(store, material, price, account, in ? QStringLiteral("nhập") : QStringLiteral("xuất"))
        .arg(quantity)
        .arg(amount);
}

// A save's stock postings: when a line of the voucher as saved, or of the
// voucher as it was stored before, is a stock line with its material, every
// line on a stock account with a quantity and a price above 0 gets its row
// (a receipt's on the debit, an issue's on the credit); else the rows of
// an earlier save stay as they were.
void post(Voucher& v, bool hadStock)
{
    bool stock = hadStock;
    for (const Line& l : v.lines)
        stock = stock || (l.stock && l.named);
    if (!stock)
        return;
    v.ledger.clear();
    QList<Line> ordered = v.lines;
    std::sort(ordered.begin(), ordered.end(), [](const Line& x, const Line& y) { return x.no < y.no; });
    for (const Line& l : ordered) {
        if (!l.stock || l.quantity.thousandths() <= 0 || l.price.thousandths() <= 0)
            continue;
        const QString store = l.party.isEmpty() ? QString() : kParty;
        const QString name = l.named ? QStringLiteral("Giấy A4") : QString();
        const QString material = l.named ? QStringLiteral("Giấy A4|VL01|Gram") : QStringLiteral("||Gram");
        const bool in = v.payment();
        Posted p;
        p.text = ledgerText(v.code(), l.no, store, material, l.price.shown(), l.account, in, l.quantity.thousandths(), l.vnd());
        // The summary shows the price in whole đồng, half-way to the even
        // one (its rows are told apart by the number).
        p.key = store + u'|' + name + u'|' + grouped(QString::number(halfEven(l.price.thousandths(), 1000)));
        p.quantity = in ? l.quantity.thousandths() : -l.quantity.thousandths();
        p.value = in ? l.vnd() : -l.vnd();
        v.ledger << p;
    }
}
bool hasStock(const Voucher& v)
{
    for (const Line& l : v.lines)
        if (l.stock && l.named)
            return true;
    return false;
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

// The fixture's year as it was before the first command.
struct Before {
    qint64 lastId = 0;      // the highest voucher id: the commands' vouchers come after it
    QStringList untouched;  // its vouchers, lines, summary lines and stock ledger rows
    // Its stock summary by material ("store|name|price"): quantity and value at the end.
    QMap<QString, QPair<qint64, qint64>> stock;
};
Before& before()
{
    static Before b;
    return b;
}
QString mine() { return QStringLiteral("id > %1").arg(before().lastId); }

// The stock summary the model predicts: the fixture's, moved by the rows.
QMap<QString, QPair<qint64, qint64>> predictedStock(const Model& m)
{
    QMap<QString, QPair<qint64, qint64>> out = before().stock;
    for (const Voucher& v : m.vouchers)
        for (const Posted& p : v.ledger) {
            out[p.key].first += p.quantity;
            out[p.key].second += p.value;
        }
    return out;
}
// Whether the stock holds any material now: a material typed for an issue
// is then refused unless it is one of them with its code (only F5 gives both).
bool anyInStock(const Model& m)
{
    const auto s = predictedStock(m);
    return std::any_of(s.cbegin(), s.cend(), [](const QPair<qint64, qint64>& e) { return e.first > 0; });
}
QStringList untouchedNow()
{
    const QString others = QStringLiteral("SELECT id FROM finance.chungtu WHERE NOT (%1)").arg(mine());
    return allRows(QStringLiteral("SELECT * FROM finance.chungtu WHERE NOT (%1) ORDER BY id").arg(mine())) +
           allRows(QStringLiteral("SELECT * FROM finance.chitietct WHERE idct IN (%1) ORDER BY id").arg(others)) +
           allRows(QStringLiteral("SELECT * FROM finance.tonghopchitietct WHERE idct IN (%1) ORDER BY id").arg(others)) +
           allRows(QStringLiteral("SELECT idct, IDchitietct, tenkho, tenvtts, soluongnhap, soluongxuat FROM finance.vattuHH "
                                  "WHERE idct IN (%1) OR idct IS NULL OR idct = 0 ORDER BY id")
                       .arg(others));
}
QMap<QString, QPair<qint64, qint64>> stockSummary()
{
    QMap<QString, QPair<qint64, qint64>> out;
    const db::Recordset t = S().query(QStringLiteral(
        "SELECT tenkho, tenvtts, strdongia, soluongton, sotienvndton FROM finance.tonghopvattuHH"));
    for (int i = 0; i < t.recordCount(); ++i) {
        auto& e = out[t.valueAt(i, 0).toString() + u'|' + t.valueAt(i, 1).toString() + u'|' + t.valueAt(i, 2).toString()];
        e.first += std::llround(t.valueAt(i, 3).toDouble());
        e.second += std::llround(t.valueAt(i, 4).toDouble());
    }
    return out;
}
QStringList summaryText(const QMap<QString, QPair<qint64, qint64>>& s)
{
    QStringList out;
    for (auto it = s.cbegin(); it != s.cend(); ++it)
        if (it.value().first != 0 || it.value().second != 0)
            out << it.key() + u'|' + QString::number(it.value().first) + u'|' + QString::number(it.value().second);
    return out;
}

QString compare(const Model& m, const QString& after)
{
    QStringList differ;
    if (const qlonglong st = financeStamp(); st != m.stamp)
        differ << QStringLiteral("the finance file's change stamp predicted %1, stored %2").arg(m.stamp).arg(st);
    if (untouchedNow() != before().untouched)
        differ << QStringLiteral("the fixture's vouchers changed");
    const db::Recordset heads =
        S().query(QStringLiteral("SELECT * FROM finance.chungtu WHERE %1 ORDER BY loaict, soct").arg(mine()));
    QStringList stored, predicted;
    for (int i = 0; i < heads.recordCount(); ++i)
        stored << heads.valueAt(i, QStringLiteral("sohieuct")).toString();
    for (const Voucher& v : m.vouchers)
        predicted << v.code();
    QStringList a = stored, b = predicted;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a != b)
        differ << QStringLiteral("vouchers predicted [%1], stored [%2]").arg(b.join(u','), a.join(u','));
    QStringList wantLedger, gotLedger;
    for (const Voucher& v : m.vouchers) {
        const int at = int(stored.indexOf(v.code()));
        QList<Line> ordered = v.lines;
        std::sort(ordered.begin(), ordered.end(), [](const Line& x, const Line& y) { return x.no < y.no; });
        for (const Posted& p : v.ledger)
            wantLedger << p.text;
        if (at < 0)
            continue;
        Row h = storedrows::rowOf(heads, at);
        const qint64 id = h.value(QStringLiteral("id")).toLongLong();
        const Row wantHeader = predictedHeader(v, id);
        qint64 total = 0;
        for (const Line& l : v.lines)
            total += l.vnd();
        if (total % 1000 == 500 && h.value(QStringLiteral("strtsovnd")).toString() == grouped(QString::number(total / 1000)))
            h[QStringLiteral("strtsovnd")] = wantHeader.value(QStringLiteral("strtsovnd"));
        for (const QString& d : storedrows::differences(wantHeader, h, {QStringLiteral("id")}))
            differ << QStringLiteral("%1: %2").arg(v.code(), d);
        const db::Recordset lines =
            S().query(QStringLiteral("SELECT * FROM finance.chitietct WHERE idct = ? ORDER BY chitietctid, id"), {id});
        if (lines.recordCount() != v.lines.size())
            differ << QStringLiteral("%1: %2 lines predicted, %3 stored").arg(v.code()).arg(v.lines.size()).arg(lines.recordCount());
        for (int i = 0; i < std::min<int>(int(ordered.size()), lines.recordCount()); ++i)
            for (const QString& d : storedrows::differences(predictedLine(v, ordered[i], id), storedrows::rowOf(lines, i),
                                                            {QStringLiteral("id")}))
                differ << QStringLiteral("%1 line %2: %3").arg(v.code()).arg(i + 1).arg(d);
        // The summary: one line per pair of accounts, its amount the sum.
        QMap<QString, qint64> pairs;
        for (const Line& l : ordered)
            pairs[v.debit(l) + u'|' + v.credit(l)] += l.vnd();
        QStringList want, got;
        for (auto it = pairs.cbegin(); it != pairs.cend(); ++it)
            want << it.key() + u'|' + QString::number(it.value());
        const db::Recordset sum = S().query(
            QStringLiteral("SELECT matkno, matkco, sotienvnd FROM finance.tonghopchitietct WHERE idct = ?"), {id});
        for (int i = 0; i < sum.recordCount(); ++i)
            got << sum.valueAt(i, 0).toString() + u'|' + sum.valueAt(i, 1).toString() + u'|' +
                       QString::number(qint64(std::llround(sum.valueAt(i, 2).toDouble())));
        std::sort(got.begin(), got.end());
        if (want != got)
            differ << QStringLiteral("%1: summary predicted [%2], stored [%3]").arg(v.code(), want.join(u';'), got.join(u';'));
    }
    // The stock ledger's rows of the commands' vouchers.
    const db::Recordset l = S().query(
        QStringLiteral("SELECT sohieuct, IDchitietct, tenkho, tenvtts, strdongia, matk, soluongnhap, soluongxuat, "
                       "SotienVNDnhap, SotienVNDxuat, masovtts, donvitinh, loaict, ngayct FROM finance.vattuHH WHERE idct IN "
                       "(SELECT id FROM finance.chungtu WHERE %1) OR idct NOT IN (SELECT id FROM finance.chungtu)")
            .arg(mine()));
    for (int i = 0; i < l.recordCount(); ++i) {
        const bool in = std::llround(l.valueAt(i, 6).toDouble()) != 0;
        gotLedger << ledgerText(l.valueAt(i, 0).toString(), l.valueAt(i, 1).toLongLong(), l.valueAt(i, 2).toString(),
                                l.valueAt(i, 3).toString() + u'|' + l.valueAt(i, 10).toString() + u'|' + l.valueAt(i, 11).toString(),
                                l.valueAt(i, 4).toString(), l.valueAt(i, 5).toString(), in,
                                std::llround(l.valueAt(i, in ? 6 : 7).toDouble()), std::llround(l.valueAt(i, in ? 8 : 9).toDouble()));
    }
    std::sort(wantLedger.begin(), wantLedger.end());
    std::sort(gotLedger.begin(), gotLedger.end());
    if (wantLedger != gotLedger)
        differ << QStringLiteral("the stock ledger's rows predicted [%1], stored [%2]").arg(wantLedger.join(u';'), gotLedger.join(u';'));
    const QStringList ws = summaryText(predictedStock(m)), gs = summaryText(stockSummary());
    if (ws != gs)
        differ << QStringLiteral("the stock summary predicted [%1], stored [%2]").arg(ws.join(u';'), gs.join(u';'));
    const qlonglong orphans =
        S().scalar(QStringLiteral("SELECT count(*) FROM finance.chitietct WHERE idct NOT IN (SELECT id FROM finance.chungtu)"))
            .toLongLong();
    if (orphans)
        differ << QStringLiteral("%1 lines without their voucher").arg(orphans);
    return afterCommand(after, differ);
}

// --- the window ---

using voucherwindow::Window;
using Command = rc::state::Command<Model, Window>;

using voucherwindow::check;
using voucherwindow::expectMode;

// The refusals of an amount beyond the largest a line typed whole meets.
int refusals(const Line& l) { return l.refused.whole.isEmpty() ? 0 : 1; }
using voucherwindow::expectRefusals;

QString cellKeys(int row, int col, const QString& text) { return modeltest::cellKeys("DBGridchitietct", row, col, text); }

// The kind typed into the kind box in view mode, the list then of that kind.
void chooseKind(Window& sut, int kind)
{
    const QString name = QString::fromUtf8(kKinds[kind].name);
    if (control<QLineEdit>(sut.w(), "TxtloaiCT")->text() == name)
        return;
    sut.hand->type(boxKeys("TxtloaiCT", QLatin1String(kKinds[kind].abbreviation)) + QStringLiteral(" <Enter>"));
    if (control<QLineEdit>(sut.w(), "TxtloaiCT")->text() != name)
        modelcheck::fail("the kind box does not take \"" + name.toStdString() + "\"");
}

// The keys of a whole line on grid row `row`.
QString lineKeys(const Voucher& v, int row, const Line& l)
{
    using namespace vouchers::lines;
    QStringList k;
    // The slip is the new line's first cell: the line's record starts with
    // it, and the window's word on the cut comes while the cell commits.
    if (l.slip)
        k << cellKeys(row, TkNo, v.debit(l).leftJustified(12, v.debit(l).back()));
    k << cellKeys(row, TkNo, v.debit(l)) << cellKeys(row, TkCo, v.credit(l));
    if (!l.party.isEmpty())
        k << cellKeys(row, v.payment() ? DoiTuongNo : DoiTuongCo, l.party);
    k << cellKeys(row, DienGiai, l.text);
    // A material received is typed by its abbreviation (its code and unit
    // come with it); one issued whole: name, code and unit.
    if (l.stock && v.payment())
        k << cellKeys(row, TenVTTS, QStringLiteral("gia4"));
    else if (l.stock)
        k << cellKeys(row, TenVTTS, QStringLiteral("Giấy A4")) << cellKeys(row, MaVTTS, QStringLiteral("VL01"))
          << cellKeys(row, DonViTinh, QStringLiteral("Gram"));
    if (l.stock)
        k << cellKeys(row, SoLuong, l.quantity.keys()) << cellKeys(row, DonGia, l.price.keys());
    else if (!l.refused.whole.isEmpty())
        k << cellKeys(row, SoTienVND, l.refused.keys()) << cellKeys(row, SoTienVND, l.amount.keys());
    else
        k << cellKeys(row, SoTienVND, l.amount.keys());
    return k.join(u' ');
}

// Pages the list of the voucher's kind to it with PgUp and PgDn.
bool goTo(Window& sut, const Voucher& v)
{
    chooseKind(sut, v.kind);
    return voucherwindow::goTo(sut, v.code());
}

// One change of an edit.
struct Change {
    enum Kind { Person, Content, Text, Amount, Quantity, Price, Account, Add, Drop, Refused } kind = Text;
    int line = 0;
    QString value; // a text, or the stock account
    Typed amount;  // an amount, a quantity or a price
    Line added;
};
const char* const kChangeNames[] = {"Person", "Content", "Text", "Amount", "Quantity", "Price", "Account", "Add", "Drop", "Refused"};
std::string show(const Change& c)
{
    return std::string("Change{Change::") + kChangeNames[c.kind] + ", " + std::to_string(c.line) + ", " +
           modelcheck::lit(c.value) + ", " + show(c.amount) + ", " + show(c.added) + "}";
}

// Whether change `c` fits voucher `v` as it is.
bool fits(const Change& c, const Voucher& v)
{
    const int n = int(v.lines.size());
    if (c.kind == Change::Add)
        return c.line <= n;
    if (c.kind == Change::Person || c.kind == Change::Content)
        return true;
    if (c.line >= n)
        return false;
    const Line& l = v.lines[c.line];
    switch (c.kind) {
    case Change::Amount:
        return !l.stock;
    case Change::Quantity:
    case Change::Price:
    case Change::Account:
        return l.stock;
    case Change::Drop:
        return n > 1;
    default:
        return true;
    }
}

QString changeKeys(const Change& c, const Voucher& v)
{
    using namespace vouchers::lines;
    const bool pay = v.payment();
    switch (c.kind) {
    case Change::Person:
        return boxKeys("Txtnguoigiaodich", c.value);
    case Change::Content:
        return boxKeys("Txtnoidunggiaodich", c.value);
    case Change::Text:
        return cellKeys(c.line, DienGiai, c.value);
    case Change::Amount:
        return cellKeys(c.line, SoTienVND, c.amount.keys());
    case Change::Quantity:
        return cellKeys(c.line, SoLuong, c.amount.keys());
    case Change::Price:
        return cellKeys(c.line, DonGia, c.amount.keys());
    case Change::Account:
        return cellKeys(c.line, pay ? TkNo : TkCo, c.value);
    case Change::Add: {
        QString k = lineKeys(v, int(v.lines.size()), c.added);
        // Enter in a stock line's last cell goes on to the next line: the
        // line is clicked again before it is moved up.
        if (c.line < v.lines.size())
            k += QStringLiteral(" <Click:DBGridchitietct:%1:%2>").arg(v.lines.size()).arg(DienGiai);
        for (int i = int(v.lines.size()); i > c.line; --i)
            k += QStringLiteral(" <C-l>");
        return k;
    }
    case Change::Drop:
        return QStringLiteral("<Click:DBGridchitietct:%1:%2> <C-S-d>").arg(c.line).arg(DienGiai);
    case Change::Refused:
        // An amount beyond what a line takes, typed first on the empty line
        // under the others: refused with its message; the line it began
        // (the currency only) deleted again, its question answered "Có".
        return cellKeys(int(v.lines.size()), SoTienVND, QStringLiteral("9999999999999")) +
               QStringLiteral(" <Click:DBGridchitietct:%1:%2> <C-S-d>").arg(v.lines.size()).arg(DienGiai);
    }
    return {};
}

void applyChange(const Change& c, Voucher& v)
{
    switch (c.kind) {
    case Change::Person:
        v.person = c.value;
        break;
    case Change::Content:
        v.content = c.value;
        break;
    case Change::Text:
        v.lines[c.line].text = c.value;
        break;
    case Change::Amount:
        // Beyond the largest: refused, the line keeps its amount.
        if (!beyondLargest(c.amount))
            v.lines[c.line].amount = c.amount;
        break;
    case Change::Quantity:
        v.lines[c.line].quantity = c.amount;
        break;
    case Change::Price:
        v.lines[c.line].price = c.amount;
        break;
    case Change::Account:
        v.lines[c.line].account = c.value;
        break;
    case Change::Add: {
        Line l = c.added;
        qint64 top = 0;
        for (const Line& x : v.lines)
            top = std::max(top, x.no);
        l.no = top + 1;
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
    case Change::Refused:
        break;
    }
}

rc::Gen<Change> genChange(const Voucher& v)
{
    return rc::gen::exec([v] {
        const int n = int(v.lines.size());
        Change c;
        c.line = *rc::gen::inRange(0, n);
        const bool stock = v.lines[c.line].stock;
        c.kind = Change::Kind(*rc::gen::weightedElement<int>({{1, Change::Person},
                                                              {1, Change::Content},
                                                              {1, Change::Text},
                                                              {stock ? 0 : 3, Change::Amount},
                                                              {stock ? 3 : 0, Change::Quantity},
                                                              {stock ? 3 : 0, Change::Price},
                                                              {stock ? 2 : 0, Change::Account},
                                                              {2, Change::Add},
                                                              {n > 1 ? 2 : 0, Change::Drop},
                                                              {1, Change::Refused}}));
        switch (c.kind) {
        case Change::Person:
        case Change::Content:
        case Change::Text:
            c.value = *genText();
            break;
        case Change::Amount:
            c.amount = *genAmount(2, 13);
            break;
        case Change::Quantity:
            c.amount = *genQuantity();
            break;
        case Change::Price:
            c.amount = *genPrice();
            break;
        case Change::Account:
            c.value = v.lines[c.line].account == QStringLiteral("152") ? QStringLiteral("153") : QStringLiteral("152");
            break;
        case Change::Add:
            c.line = *rc::gen::inRange(0, n + 1);
            c.added = *genLine(v.payment());
            break;
        case Change::Drop:
        case Change::Refused:
            break;
        }
        return c;
    });
}

// --- the commands ---

// A new voucher of its kind typed whole and saved ("&Nhập mới", the
// header's date, person and content, its lines, "&Ghi đĩa"), or given up.
struct NewVoucher : Command {
    Voucher v;
    bool cancel = false;
    explicit NewVoucher(const Model& m)
    {
        v.kind = *rc::gen::element(0, 1);
        v.date = *genDate(voucherwindow::workingYear(m));
        v.person = *genText();
        v.content = *genText();
        const int n = *rc::gen::weightedOneOf<int>({{1, rc::gen::just(1)}, {3, rc::gen::inRange(2, 6)}});
        for (int i = 0; i < n; ++i)
            v.lines << *genLine(v.payment());
        cancel = *rc::gen::weightedElement<bool>({{6, false}, {1, true}});
        open = *rc::gen::weightedElement<bool>({{2, false}, {1, true}});
    }
    NewVoucher(Voucher given, bool cancelled, bool left = false) : v(std::move(given)), cancel(cancelled), open(left) {}
    // The last cell typed and left open: "&Ghi đĩa" or "&Huỷ" commits it.
    bool open = false;
    void checkPreconditions(const Model& m) const override
    {
        RC_PRE(m.vouchers.size() < 8);
        RC_PRE(yearOf(v.date) == voucherwindow::workingYear(m));
        for (const Line& l : v.lines)
            RC_PRE(l.stock || l.account != QStringLiteral("6612") || v.payment());
    }
    void apply(Model& m) const override
    {
        if (cancel)
            return;
        Voucher made = v;
        made.no = m.firstNo[v.kind];
        for (const Voucher& x : m.vouchers)
            if (x.kind == v.kind)
                made.no = std::max(made.no, x.no + 1);
        const bool stocked = anyInStock(m);
        for (int i = 0; i < made.lines.size(); ++i) {
            made.lines[i].no = i + 1;
            made.lines[i].named = !(made.lines[i].stock && !made.payment() && stocked);
        }
        post(made, false);
        m.vouchers.append(made);
        ++m.stamp;
    }
    void run(const Model& m, Window& sut) const override
    {
        tally().count(cancel ? "NewVoucherCancelled" : std::string("NewVoucher ") + kKinds[v.kind].prefix);
        for (const Line& l : v.lines) {
            tally().count(l.stock ? "  stock line" : "  cash line");
            if (l.slip)
                tally().count("  account slip");
        }
        if (v.lines.size() >= 3)
            tally().count("  three lines or more");
        sut.hand->clear();
        sut.hand->answerQuestions = QStringLiteral("no");
        chooseKind(sut, v.kind);
        QStringList k{QStringLiteral("<A-n>"), boxKeys("Txtngayct", v.date), boxKeys("Txtnguoigiaodich", v.person),
                      boxKeys("Txtnoidunggiaodich", v.content)};
        for (int i = 0; i < v.lines.size(); ++i)
            k << lineKeys(v, i, v.lines[i]);
        QString keys = k.join(u' ');
        if (open) {
            tally().count("  last cell left open");
            keys.chop(QStringLiteral(" <Enter>").size());
        }
        sut.hand->type(keys);
        sut.hand->answerQuestions = cancel ? QStringLiteral("yes") : QStringLiteral("no");
        sut.hand->type(cancel ? QStringLiteral("<A-h>") : QStringLiteral("<A-g>"));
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
        os << "std::make_shared<NewVoucher>(Voucher{" << v.kind << ", 0, " << modelcheck::lit(v.date) << ", "
           << modelcheck::lit(v.person) << ", " << modelcheck::lit(v.content) << ", {";
        for (const Line& l : v.lines)
            os << ::show(l) << ", ";
        os << "}}, " << (cancel ? "true" : "false") << (open ? ", true" : "") << "),";
    }
};

// A new voucher's first account typed as none of the chart holds and left
// with Tab: the window tells it from inside the cell's commit, which reads the
// grid's rows again under the message; the voucher is then given up.
struct UnknownAccount : Command {
    int kind = 0;
    QString account;
    explicit UnknownAccount(const Model&)
    {
        kind = *rc::gen::element(0, 1);
        account = *rc::gen::element(QStringLiteral("1234"), QStringLiteral("999"), QStringLiteral("ýợí8"));
    }
    UnknownAccount(int k, QString a) : kind(k), account(std::move(a)) {}
    void run(const Model& m, Window& sut) const override
    {
        tally().count("UnknownAccount");
        sut.hand->clear();
        sut.hand->answerQuestions = QStringLiteral("no");
        chooseKind(sut, kind);
        sut.hand->type(QStringLiteral("<A-n> <Click:DBGridchitietct:0:%1> %2 <Tab>")
                           .arg(vouchers::lines::TkNo)
                           .arg(modeltest::typedKeys(account)));
        const QString told = QStringLiteral("Không có tài khoản %1 trong hệ thống tài khoản đang dùng!").arg(account);
        if (!sut.hand->messages.contains(told))
            modelcheck::fail("the unknown account " + account.toStdString() + " is not told: " +
                             sut.hand->messages.join(QStringLiteral(" | ")).toStdString());
        sut.hand->answerQuestions = QStringLiteral("yes");
        sut.hand->type(QStringLiteral("<A-h>"));
        expectMode(sut, "xem", "the voucher with an unknown account given up");
        check(m, sut, "a voucher with an unknown account given up");
    }
    void show(std::ostream& os) const override
    {
        os << "std::make_shared<UnknownAccount>(" << kind << ", " << modelcheck::lit(account) << "),";
    }
};

// A saved voucher opened with "&Sửa", changed and saved, or given up.
struct EditVoucher : Command {
    int which = 0;
    QList<Change> changes;
    bool cancel = false;
    explicit EditVoucher(const Model& m)
    {
        which = *genIndex(int(m.vouchers.size()));
        Voucher shadow = m.vouchers[which];
        const int n = *rc::gen::inRange(1, 4);
        for (int i = 0; i < n; ++i) {
            const Change c = *genChange(shadow);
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
        const bool stocked = anyInStock(m);
        Voucher& v = m.vouchers[which];
        const bool had = hasStock(v);
        for (const Change& c : changes) {
            applyChange(c, v);
            if (c.kind == Change::Add)
                v.lines[c.line].named = !(v.lines[c.line].stock && !v.payment() && stocked);
        }
        post(v, had);
        ++m.stamp;
    }
    void run(const Model& m, Window& sut) const override
    {
        tally().count(cancel ? "EditCancelled" : "Edit");
        for (const Change& c : changes)
            tally().count(std::string("  change ") + kChangeNames[c.kind]);
        const Voucher& v = m.vouchers[which];
        voucherwindow::startEdit(sut, v.code().toStdString(), [&] { return goTo(sut, v); });
        Voucher shadow = v;
        int refused = 0;
        for (const Change& c : changes) {
            sut.hand->answerQuestions =
                c.kind == Change::Drop || c.kind == Change::Refused ? QStringLiteral("yes") : QStringLiteral("no");
            sut.hand->type(changeKeys(c, shadow));
            refused += c.kind == Change::Refused                                 ? 1
                       : c.kind == Change::Amount && beyondLargest(c.amount) ? 1
                       : c.kind == Change::Add                               ? refusals(c.added)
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

// A saved voucher deleted with "&Xoá", its question answered "Có".
struct DeleteVoucher : voucherwindow::Delete<Model, DeleteVoucher> {
    using Delete::Delete;
    static constexpr const char* kName = "DeleteVoucher";
    static constexpr const char* kTally = "Delete";
    static modelcheck::Tally& tally() { return ::tally(); }
    static std::string code(const Voucher& v) { return v.code().toStdString(); }
    static bool goTo(Window& sut, const Voucher& v) { return ::goTo(sut, v); }
};

using InYear = voucherwindow::InYear<Model>;

class VoucherLinesModel : public voucherwindow::WindowModel<Model> {
protected:
    void prepareYear() override
    {
        lineReferences({"1111", "152", "153", "4611", "4612", "6612"});
        G().gNguonKPMacDinh.clear();
        workInYear();
        for (const KindInfo& k : kKinds)
            testsupport::seed(S(), QStringLiteral("UPDATE reference.loaict SET chutat = ? WHERE loaict = ?"),
                              {QLatin1String(k.abbreviation), QString::fromUtf8(k.name)});
    }
    void openWindow() override
    {
        openVouchers();
        before().lastId = S().scalar(QStringLiteral("SELECT coalesce(max(id), 0) FROM finance.chungtu")).toLongLong();
        before().untouched = untouchedNow();
        before().stock = stockSummary();
    }
    Model initial() override
    {
        Model m;
        m.stamp = financeStamp();
        for (int k = 0; k < 2; ++k)
            m.firstNo[k] = 1 + S().scalar(QStringLiteral("SELECT coalesce(max(soct), 0) FROM finance.chungtu WHERE loaict = ?"),
                                         {QString::fromUtf8(kKinds[k].name)})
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
                return execOneOfWithArgs<NewVoucher, NewVoucher, NewVoucher, UnknownAccount>()(m);
            return execOneOfWithArgs<NewVoucher, NewVoucher, EditVoucher, EditVoucher, EditVoucher, DeleteVoucher,
                                     UnknownAccount>()(m);
        });
        return [this, commands] { runSequence(commands); };
    }
};

TEST_F(VoucherLinesModel, StoredAsTheModelPredicts)
{
    modelcheck::Settings s;
    s.seed = 115;
    s.runs = 6;
    s.length = 10;
    modelcheck::run("VoucherLinesModel", "replay", s, [this] { return property(); }, tally());
}

// Sequences replayed as they are: a payment receiving a material into a
// warehouse beside a cash line, a receipt issuing it (refused by name, the
// stock holding it: the line stays without its material) and the payment's
// quantity changed; an amount beyond the largest refused on the empty line,
// the line it began deleted and the voucher saved with another change.
TEST_F(VoucherLinesModel, ReceivedIssuedAndChanged)
{
    replay({
        std::make_shared<NewVoucher>(Voucher{1, 0, "15/06/2015", "Thu", "Thu", {Line{true, "152", "csm", "Thu", Typed{"", ""}, Typed{"3", "5"}, Typed{"20000", ""}}, Line{false, "6612", "", "quỹ", Typed{"1000", ""}, Typed{"", ""}, Typed{"", ""}}, }}, false),
        std::make_shared<NewVoucher>(Voucher{0, 0, "16/06/2015", "Thu", "Thu", {Line{true, "152", "", "Thu", Typed{"", ""}, Typed{"1", ""}, Typed{"20000", ""}}, }}, false),
        std::make_shared<EditVoucher>(0, QList<Change>{Change{Change::Quantity, 0, "", Typed{"2", ""}, Line{}}, }, false),
    });
}

TEST_F(VoucherLinesModel, RefusedAmountOnTheEmptyLine)
{
    replay({
        std::make_shared<NewVoucher>(Voucher{1, 0, "15/06/2015", "Thu", "Thu", {Line{false, "6612", "", "quỹ", Typed{"1000", ""}, Typed{"", ""}, Typed{"", ""}}, }}, false),
        std::make_shared<EditVoucher>(0, QList<Change>{Change{Change::Refused, 0, "", Typed{"", ""}, Line{}}, Change{Change::Text, 0, "Thu", Typed{"", ""}, Line{}}, }, false),
    });
}

// An account none of the chart holds left with Tab on a new voucher's first
// line, in each kind: told, given up, nothing stored.
TEST_F(VoucherLinesModel, UnknownAccountLeftWithTab)
{
    replay({
        std::make_shared<UnknownAccount>(0, "1234"),
        std::make_shared<UnknownAccount>(1, "ýợí8"),
        std::make_shared<NewVoucher>(Voucher{1, 0, "15/06/2015", "Thu", "Thu", {Line{false, "6612", "", "quỹ", Typed{"1000", ""}, Typed{"", ""}, Typed{"", ""}}, }}, false),
        std::make_shared<UnknownAccount>(1, "999"),
    });
}

// A price of half a đồng over a whole: the stock summary shows it in whole
// đồng rounded to the even one (10.000.000,5 is 10.000.000).
TEST_F(VoucherLinesModel, SummaryPriceHalfWayGoesToTheEvenDong)
{
    replay({
        std::make_shared<NewVoucher>(Voucher{0, 0, "01/01/2015", "Thu", "Thu", {Line{true, "153", "", "Thu", Typed{"", ""}, Typed{"1", "1"}, Typed{"10000000", "5"}, false}, }}, false),
    });
}

} // namespace
