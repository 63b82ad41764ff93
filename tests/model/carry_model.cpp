// The year-end carry (the accounting menu's "Chuyển số dư sang năm sau" and
// the materials menu's "Chuyển vật tư tồn sang năm sau", picked with the
// keys from the main window's menus, their questions answered by keys)
// against a model of the test's own. A random year is laid in the files: a
// chart of accounts with sub-accounts, carry digits and detail flags, opening
// balances and vouchers with departments, counterparties, banks, funds,
// foreign amounts and budget items, opening stock and stock moved by the
// vouchers with decimal quantities and prices. After each carry the next
// year's opening balances, the balances they replaced and its opening stock
// are read whole and compared, every stored column, with what the model's
// own arithmetic makes of the year: each account's closing balance summed
// under the code it is carried by, one row per value of its detail columns;
// each item's stock left by warehouse, material, price and account. Lines
// changed between two carries, carries run twice, and a carry given up at
// its question are among the commands.
#include "model/common.h"
#include "platform/db/recordset.h"
#include "support/storedrows.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <map>
#include <memory>

namespace {

using namespace modeltest;

const QString kDong = QStringLiteral("Đồng Việt Nam");
const QString kUsd = QStringLiteral("Đô la Mỹ");

modelcheck::Tally& tally()
{
    static modelcheck::Tally t;
    return t;
}
// One of the choices hi - lo + 1 alike, whatever RapidCheck's size; the
// ranges of counts, figures, decimals and days are drawn by
// modelcheck::ranged, their ends counted and required.
int choose(int lo, int hi) { return *rc::gen::resize(100, rc::gen::inRange(lo, hi + 1)); }
int ranged(const std::string& range, int lo, int hi) { return *modelcheck::ranged(range, lo, hi); }
template <class T>
T pickOf(const QList<T>& xs)
{
    return xs[choose(0, int(xs.size()) - 1)];
}

// An amount in thousandths: one to `maxDigits` whole figures, up to three
// decimals.
qint64 drawAmount(const char* what, int maxDigits = 12)
{
    const int digits = ranged(std::string(what) + " figures", 1, maxDigits);
    const int decimals = ranged(std::string(what) + " decimals", 0, 3);
    qint64 whole = choose(1, 9);
    for (int i = 1; i < digits; ++i)
        whole = whole * 10 + choose(0, 9);
    qint64 frac = 0;
    for (int i = 0; i < decimals; ++i)
        frac = frac * 10 + choose(0, 9);
    for (int i = decimals; i < 3; ++i)
        frac *= 10;
    return whole * 1000 + frac;
}

// --- the model's own figures as the files show them ---

// Thousandths shown with `places` decimals, a half rounded to the even
// figure; a whole figure without decimals, nothing for nothing.
QString shownFigure(qint64 t, int places)
{
    if (t == 0)
        return {};
    const bool negative = t < 0;
    const qint64 a = negative ? -t : t;
    QString out;
    if (a % 1000 == 0) {
        out = grouped(QString::number(a / 1000));
    } else {
        qint64 unit = 1; // thousandths in the last place kept
        for (int i = places; i < 3; ++i)
            unit *= 10;
        qint64 r = a / unit;
        const qint64 rest = a % unit;
        if (rest * 2 > unit || (rest * 2 == unit && r % 2 == 1))
            ++r;
        qint64 scale = 1;
        for (int i = 0; i < places; ++i)
            scale *= 10;
        out = grouped(QString::number(r / scale));
        if (r % scale != 0)
            out += u',' + QStringLiteral("%1").arg(r % scale, places, 10, QChar(u'0'));
    }
    if (out == QStringLiteral("0"))
        return {};
    return negative ? u'-' + out : out;
}

// --- the year drawn ---

enum Flag { Dept = 1, Party = 2, Bank = 4, Currency = 8, Fund = 16, Budget = 32 };

struct ChartRow {
    QString code;
    int digits = 0; // the carry count; 0 when empty
    int flags = 0;
};

// The detail of one side of a posting.
struct Side {
    QString dept, party, bank, bankNo, fund;
};
// The detail a line's two sides share.
struct Shared {
    QString currency, muc, tieumuc, mucCD, tieumucCD;
};

struct Opening {
    QString account;
    Side side;
    Shared shared;
    qint64 debit = 0, credit = 0, foreignDebit = 0, foreignCredit = 0; // thousandths
};

// A stock item: warehouse, material, account, price (thousandths).
struct Item {
    int warehouse = 1;
    int material = 0;
    QString account;
    qint64 price = 0;
    QString name() const { return material == 0 ? QStringLiteral("Giấy A4") : QStringLiteral("Bút bi"); }
    QString code() const { return material == 0 ? QStringLiteral("VL01") : QStringLiteral("BB2"); }
    QString unit() const { return material == 0 ? QStringLiteral("Gram") : QStringLiteral("Cái"); }
    QString store() const { return QStringLiteral("Kho %1").arg(warehouse); }
};
// A quantity's value at the item's price, whole đồng rounded half up, in
// thousandths.
qint64 valueOf(const Item& it, qint64 quantity)
{
    // thousandths x thousandths = millionths of đồng
    const __int128 m = __int128(it.price) * quantity;
    return qint64((m + 500000) / 1000000) * 1000;
}

struct Line {
    QString debit, credit;
    Side debitSide, creditSide;
    Shared shared;
    qint64 amount = 0, foreign = 0;
    // A stock line: the item (index into the year's items), received (debit
    // the item's account) or issued (credit it), its quantity.
    int item = -1;
    bool receipt = true;
    qint64 quantity = 0;
};

struct Voucher {
    int day = 1, month = 1;
    QList<Line> lines;
};

struct Year {
    QList<ChartRow> chart;
    QList<Opening> openings;
    QList<Item> items;
    QList<qint64> openingStock; // quantity of each item at the start (0: none)
    QList<Voucher> vouchers;
    bool nextHasBalances = false; // the next year holds a balance typed before
    bool nextHasStock = false;
};

// show(): the year as the C++ that builds it.
std::string q(const QString& s) { return modelcheck::lit(s); }
std::string show(const Side& s)
{
    return "Side{" + q(s.dept) + ", " + q(s.party) + ", " + q(s.bank) + ", " + q(s.bankNo) + ", " + q(s.fund) + "}";
}
std::string show(const Shared& s)
{
    return "Shared{" + q(s.currency) + ", " + q(s.muc) + ", " + q(s.tieumuc) + ", " + q(s.mucCD) + ", " +
           q(s.tieumucCD) + "}";
}
std::string showYear(const Year& y)
{
    std::ostringstream os;
    os << "Year{{";
    for (const ChartRow& c : y.chart)
        os << "{" << q(c.code) << ", " << c.digits << ", " << c.flags << "}, ";
    os << "}, {";
    for (const Opening& o : y.openings)
        os << "Opening{" << q(o.account) << ", " << show(o.side) << ", " << show(o.shared) << ", " << o.debit << ", "
           << o.credit << ", " << o.foreignDebit << ", " << o.foreignCredit << "}, ";
    os << "}, {";
    for (const Item& i : y.items)
        os << "Item{" << i.warehouse << ", " << i.material << ", " << q(i.account) << ", " << i.price << "}, ";
    os << "}, {";
    for (const qint64 s : y.openingStock)
        os << s << ", ";
    os << "}, {";
    for (const Voucher& v : y.vouchers) {
        os << "Voucher{" << v.day << ", " << v.month << ", {";
        for (const Line& l : v.lines)
            os << "Line{" << q(l.debit) << ", " << q(l.credit) << ", " << show(l.debitSide) << ", " << show(l.creditSide)
               << ", " << show(l.shared) << ", " << l.amount << ", " << l.foreign << ", " << l.item << ", "
               << (l.receipt ? "true" : "false") << ", " << l.quantity << "}, ";
        os << "}}, ";
    }
    os << "}, " << (y.nextHasBalances ? "true" : "false") << ", " << (y.nextHasStock ? "true" : "false") << "}";
    return os.str();
}

// The accounts a year draws from: parents with sub-accounts and
// sub-sub-accounts, the 511 pair the check of mixed codes passes over, and a
// code the chart does not hold.
const QStringList kParents{QStringLiteral("111"), QStringLiteral("112"), QStringLiteral("131"), QStringLiteral("331"),
                           QStringLiteral("461"), QStringLiteral("511"), QStringLiteral("661")};
const QStringList kChildren{QStringLiteral("1111"), QStringLiteral("1112"),  QStringLiteral("1121"),
                            QStringLiteral("1311"), QStringLiteral("3311"),  QStringLiteral("3312"),
                            QStringLiteral("4612"), QStringLiteral("46121"), QStringLiteral("5111"),
                            QStringLiteral("6612"), QStringLiteral("66121"), QStringLiteral("9991")};

Side drawSide(bool any)
{
    Side s;
    // Every posting names a fund of its own (none of them the unit's default).
    s.fund = pickOf<QString>({QStringLiteral("Nguồn A"), QStringLiteral("Quỹ B")});
    if (!any)
        return s;
    s.dept = pickOf<QString>({QString(), QStringLiteral("Phòng Tổ chức"), QStringLiteral("Văn phòng")});
    s.party = pickOf<QString>({QString(), QStringLiteral("Lê Văn Ánh"), QStringLiteral("Công ty Sáu")});
    const int bank = choose(0, 2);
    if (bank > 0) {
        s.bank = bank == 1 ? QStringLiteral("Vietcombank") : QStringLiteral("Kho bạc");
        s.bankNo = bank == 1 ? QStringLiteral("0011223") : QStringLiteral("9988");
    }
    return s;
}
Shared drawShared(qint64* foreign, bool allowForeign)
{
    Shared s;
    const bool usd = allowForeign && choose(0, 2) == 0;
    s.currency = usd ? kUsd : kDong;
    *foreign = usd ? drawAmount("foreign amount", 9) : 0;
    if (choose(0, 1)) {
        s.muc = pickOf<QString>({QStringLiteral("6000"), QStringLiteral("6100")});
        s.tieumuc = s.muc == QStringLiteral("6000") ? QStringLiteral("6001") : QStringLiteral("6101");
    }
    if (choose(0, 2) == 0) {
        s.mucCD = QStringLiteral("25");
        s.tieumucCD = pickOf<QString>({QStringLiteral("01"), QStringLiteral("02")});
    }
    return s;
}

// A quantity in thousandths: up to five whole figures and three decimals.
qint64 drawQuantity()
{
    return drawAmount("quantity", 5);
}

rc::Gen<Year> genYear()
{
    return rc::gen::exec([] {
        Year y;
        QStringList accounts = kParents + kChildren;
        for (const QString& code : accounts) {
            // Every parent in the chart but one at times; a sub-account half the time.
            const bool inChart = code == QStringLiteral("9991") ? false
                                 : code.size() == 3             ? choose(0, 7) > 0
                                                                : choose(0, 1) == 1;
            if (!inChart)
                continue;
            ChartRow c;
            c.code = code;
            c.digits = pickOf<int>({0, 0, 3, 4, 5, 2});
            c.flags = ranged("detail flags (none to every one)", 0, 63);
            y.chart << c;
        }
        const QStringList used = [&] {
            QStringList u;
            const int n = ranged("accounts used", 2, int(accounts.size()));
            for (int i = 0; i < n; ++i)
                u << pickOf(accounts);
            return u;
        }();
        const int openings = ranged("opening balances", 0, 6);
        for (int i = 0; i < openings; ++i) {
            Opening o;
            o.account = pickOf(used);
            o.side = drawSide(choose(0, 3) > 0);
            qint64 f = 0;
            o.shared = drawShared(&f, true);
            const qint64 a = drawAmount("opening balance");
            (choose(0, 1) ? o.debit : o.credit) = a;
            (o.debit ? o.foreignDebit : o.foreignCredit) = f;
            y.openings << o;
        }
        // Stock items: two warehouses, two materials, 152 or 153, a price.
        const int items = ranged("stock items", 1, 4);
        for (int i = 0; i < items; ++i) {
            Item it;
            it.warehouse = choose(1, 2);
            it.material = choose(0, 1);
            it.account = pickOf<QString>({QStringLiteral("152"), QStringLiteral("153")});
            it.price = drawAmount("price", 7);
            y.items << it;
            y.openingStock << (choose(0, 2) == 0 ? 0 : drawQuantity());
        }
        const int vouchers = ranged("vouchers", 1, 6);
        for (int v = 0; v < vouchers; ++v) {
            Voucher vc;
            const QDate date = QDate(2015, 1, 1).addDays(ranged("day of the year", 1, 365) - 1);
            vc.day = date.day();
            vc.month = date.month();
            const int lines = ranged("lines of a voucher", 1, 9);
            for (int l = 0; l < lines; ++l) {
                Line ln;
                if (choose(0, 3) == 0) {
                    ln.item = choose(0, int(y.items.size()) - 1);
                    ln.receipt = choose(0, 2) > 0;
                    ln.quantity = drawQuantity();
                    const Item& it = y.items[ln.item];
                    ln.debit = ln.receipt ? it.account : QStringLiteral("6612");
                    ln.credit = ln.receipt ? QStringLiteral("1111") : it.account;
                    ln.amount = valueOf(it, ln.quantity);
                    ln.debitSide = drawSide(false);
                    ln.creditSide = drawSide(false);
                    ln.shared.currency = kDong;
                    if (ln.amount == 0)
                        ln.amount = 1000;
                } else {
                    ln.debit = pickOf(used);
                    ln.credit = pickOf(used);
                    ln.debitSide = drawSide(choose(0, 3) > 0);
                    ln.creditSide = drawSide(choose(0, 3) > 0);
                    ln.shared = drawShared(&ln.foreign, true);
                    ln.amount = drawAmount("line amount");
                }
                vc.lines << ln;
            }
            y.vouchers << vc;
        }
        y.nextHasBalances = choose(0, 2) == 0;
        y.nextHasStock = choose(0, 2) == 0;
        return y;
    });
}

// --- what the model predicts ---

using Row = storedrows::Row;

// The chart row a code is carried by: its own, else its first three characters'.
const ChartRow* chartOf(const Year& y, const QString& code, bool exact = false)
{
    for (const ChartRow& c : y.chart)
        if (c.code == code)
            return &c;
    if (exact)
        return nullptr;
    for (const ChartRow& c : y.chart)
        if (c.code == code.left(3))
            return &c;
    return nullptr;
}

QStringList codesInUse(const Year& y)
{
    QStringList out;
    for (const Opening& o : y.openings)
        out << o.account;
    for (const Voucher& v : y.vouchers)
        for (const Line& l : v.lines)
            out << l.debit << l.credit;
    out.removeAll(QString());
    out.removeDuplicates();
    std::sort(out.begin(), out.end());
    return out;
}

// One summary the carry makes: the accounts beginning with `prefix`, each
// under its first `length` characters, by the detail `flags`.
struct Group {
    QString prefix;
    int length = 3;
    int flags = 0;
};

QList<Group> groups(const Year& y)
{
    const QStringList codes = codesInUse(y);
    QList<Group> out;
    QSet<QString> covered;
    for (const QString& code : codes) {
        bool taken = false;
        for (const Group& g : out)
            taken = taken || code.startsWith(g.prefix);
        if (taken)
            continue;
        const ChartRow* c = chartOf(y, code);
        const int digits = c && c->digits > 0 ? std::max(3, c->digits) : 3;
        Group g{code.left(digits), digits, c ? c->flags : 0};
        // A summary that would take in an account carried already by
        // another is this code's alone.
        for (const QString& done : covered)
            if (done.startsWith(g.prefix)) {
                g = Group{code, int(code.size()), g.flags};
                break;
            }
        for (const QString& other : codes)
            if (other.startsWith(g.prefix))
                covered.insert(other);
        out << g;
    }
    return out;
}

struct Balance {
    qint64 vnd = 0, foreign = 0;
};

// The next year's opening balances the carry of `y` writes.
QList<Row> carriedBalances(const Year& y)
{
    std::map<QStringList, Balance> sums; // key: matk and the detail columns
    const auto add = [&](const Group& g, const QString& account, const Side& side, const Shared& sh, qint64 vnd,
                         qint64 foreign) {
        if (!account.startsWith(g.prefix))
            return;
        const auto on = [&](int f, const QString& v) { return (g.flags & f) ? v : QString(); };
        const QStringList key{account.left(g.length), on(Dept, side.dept),  on(Party, side.party),
                              on(Bank, side.bank),     on(Bank, side.bankNo), on(Currency, sh.currency),
                              on(Fund, side.fund),     on(Budget, sh.muc),    on(Budget, sh.tieumuc)};
        Balance& b = sums[key];
        b.vnd += vnd;
        // Only an account kept by currency keeps what is left in a foreign one.
        if ((g.flags & Currency) && sh.currency != kDong)
            b.foreign += foreign;
    };
    for (const Group& g : groups(y)) {
        for (const Opening& o : y.openings)
            add(g, o.account, o.side, o.shared, o.debit - o.credit, o.foreignDebit - o.foreignCredit);
        for (const Voucher& v : y.vouchers)
            for (const Line& l : v.lines) {
                // Money changed between a dong account (11x1) and a foreign
                // one (11x2): on the dong side it is dong, with no foreign
                // amount, when the balance is kept by currency.
                const auto exchanged = [&](const QString& mine, const QString& other) {
                    return (g.flags & Currency) && mine.size() >= 4 && other.size() >= 4 && mine.startsWith(QStringLiteral("11")) &&
                           other.startsWith(QStringLiteral("11")) && mine[3] == u'1' && other[3] == u'2' &&
                           !l.shared.currency.contains(QStringLiteral("t nam"), Qt::CaseInsensitive);
                };
                Shared dong = l.shared;
                dong.currency = kDong;
                const bool debitDong = exchanged(l.debit, l.credit), creditDong = exchanged(l.credit, l.debit);
                add(g, l.debit, l.debitSide, debitDong ? dong : l.shared, l.amount, debitDong ? 0 : l.foreign);
                add(g, l.credit, l.creditSide, creditDong ? dong : l.shared, -l.amount, creditDong ? 0 : -l.foreign);
            }
    }
    QList<Row> out;
    for (const auto& [key, b] : sums) {
        if (b.vnd == 0 && b.foreign == 0)
            continue;
        const qint64 no = std::max<qint64>(b.vnd, 0), co = std::max<qint64>(-b.vnd, 0);
        const qint64 fno = std::max<qint64>(b.foreign, 0), fco = std::max<qint64>(-b.foreign, 0);
        Row r{{"matk", key[0]},
              {"tenphongban", key[1]},
              {"tendoituong", key[2]},
              {"tennganhang", key[3]},
              {"shtaikhoannganhang", key[4]},
              {"loaitien", key[5].isEmpty() ? kDong : key[5]},
              {"tennguonkinhphi", key[6]},
              {"mucnsnn", key[7]},
              {"tieumucnsnn", key[8]},
              {"sodudaunamvndno", no},
              {"sodudaunamvndco", co},
              {"sodudaunamngoaiteno", fno},
              {"sodudaunamngoaiteco", fco},
              {"strsodudaunamvndno", shownFigure(no, 2)},
              {"strsodudaunamvndco", shownFigure(co, 2)},
              {"strsodudaunamngoaiteno", shownFigure(fno, 2)},
              {"strsodudaunamngoaiteco", shownFigure(fco, 2)}};
        out << r;
    }
    return out;
}

// The next year's opening stock the stock carry of `y` writes.
QList<Row> carriedStock(const Year& y)
{
    // By item as the summary groups it: warehouse, material, price, account.
    std::map<QStringList, std::pair<qint64, qint64>> left;
    const auto keyOf = [](const Item& it) {
        return QStringList{it.store(), it.code(), QString::number(it.price), it.account};
    };
    std::map<QStringList, Item> byKey;
    for (int i = 0; i < y.items.size(); ++i) {
        const Item& it = y.items[i];
        byKey[keyOf(it)] = it;
        auto& l = left[keyOf(it)];
        if (y.openingStock[i] > 0) {
            l.first += y.openingStock[i];
            l.second += valueOf(it, y.openingStock[i]);
        }
    }
    for (const Voucher& v : y.vouchers)
        for (const Line& ln : v.lines) {
            if (ln.item < 0)
                continue;
            auto& l = left[keyOf(y.items[ln.item])];
            l.first += ln.receipt ? ln.quantity : -ln.quantity;
            l.second += ln.receipt ? ln.amount : -ln.amount;
        }
    QList<Row> out;
    for (const auto& [key, l] : left) {
        if (l.first <= 0 || l.second <= 0)
            continue;
        const Item& it = byKey[key];
        out << Row{{"matk", it.account},
                   {"tenkho", it.store()},
                   {"tenvtts", it.name()},
                   {"masovtts", it.code()},
                   {"donvitinh", it.unit()},
                   {"dongia", it.price},
                   {"strdongia", shownFigure(it.price, 0)},
                   {"soluongton", l.first},
                   {"strsoluongton", shownFigure(l.first, 2)},
                   {"sotienvndton", l.second},
                   {"strsotienvndton", shownFigure(l.second, 0)}};
    }
    return out;
}

// What a balance typed into the next year before the carries holds, and an
// opening stock row it had.
Row typedNextBalance()
{
    return Row{{"matk", QStringLiteral("1111")},
               {"loaitien", kDong},
               {"sodudaunamvndno", qint64(5000000)},
               {"strsodudaunamvndno", QStringLiteral("5.000")}};
}
Row typedNextStock()
{
    return Row{{"matk", QStringLiteral("152")},     {"tenkho", QStringLiteral("Kho 9")},
               {"tenvtts", QStringLiteral("Cũ")},   {"masovtts", QStringLiteral("C9")},
               {"donvitinh", QStringLiteral("Cái")}, {"dongia", qint64(2000)},
               {"strdongia", QStringLiteral("2")},  {"soluongton", qint64(3000)},
               {"strsoluongton", QStringLiteral("3")}, {"sotienvndton", qint64(6000)},
               {"strsotienvndton", QStringLiteral("6")}};
}

struct Model {
    bool seeded = false;
    Year year;
    QList<Row> balances, saved, stock; // the next year's sodudaunam, sodudaunamluu, vattuHHdaunam
    bool balancesMark = false, stockMark = false; // this year's marks of a carry to the next
    qint64 stamp = 0;
};

// A row as one comparable text: every column but the counter, empty for
// NULL, "" or 0, numbers to the thousandth's unit.
QString canonical(const Row& r, const QStringList& columns)
{
    QStringList parts;
    for (const QString& c : columns) {
        if (c == QLatin1String("id"))
            continue;
        const QVariant v = r.value(c);
        QString t;
        if (!storedrows::isEmptyValue(v)) {
            const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong ||
                                v.typeId() == QMetaType::Int;
            t = number ? QString::number(qint64(std::llround(v.toDouble()))) : v.toString();
        }
        parts << c + u'=' + t;
    }
    return parts.join(u'|');
}

// The rows of a table of the next year's file, read through a connection of
// its own, compared with `want`; what differs, as the failure says it.
QStringList compareTable(const QString& next, const QString& table, const QList<Row>& want)
{
    db::Session other;
    if (!other.attach(QStringLiteral("n"), next))
        return {QStringLiteral("the next year's file does not open")};
    const db::Recordset rs = other.query(QStringLiteral("SELECT * FROM n.") + table);
    QStringList out;
    if (!rs.ok()) {
        out << table + QStringLiteral(" not read: ") + rs.error();
        other.detachAll();
        return out;
    }
    QStringList columns;
    for (const QString& c : rs.fieldNames())
        columns << c.toLower();
    for (const Row& r : want)
        for (auto it = r.cbegin(); it != r.cend(); ++it)
            if (!columns.contains(it.key()))
                out << table + QStringLiteral(": no column ") + it.key();
    out.removeDuplicates();
    QStringList stored, predicted;
    for (int i = 0; i < rs.recordCount(); ++i)
        stored << canonical(storedrows::rowOf(rs, i), columns);
    for (const Row& r : want)
        predicted << canonical(r, columns);
    other.detachAll();
    std::sort(stored.begin(), stored.end());
    std::sort(predicted.begin(), predicted.end());
    if (stored == predicted)
        return out;
    QStringList missing, extra;
    std::set_difference(predicted.begin(), predicted.end(), stored.begin(), stored.end(), std::back_inserter(missing));
    std::set_difference(stored.begin(), stored.end(), predicted.begin(), predicted.end(), std::back_inserter(extra));
    out << QStringLiteral("%1: %2 rows predicted, %3 stored; predicted, not stored: [%4]; stored, not predicted: [%5]")
               .arg(table)
               .arg(predicted.size())
               .arg(stored.size())
               .arg(missing.mid(0, 4).join(QStringLiteral(" ; ")), extra.mid(0, 4).join(QStringLiteral(" ; ")));
    return out;
}

struct Sut {
    modelcheck::Hand* hand = nullptr;
    QWidget* main = nullptr;
    QString next;
};
using Command = rc::state::Command<Model, Sut>;

QString compare(const Model& m, const Sut& sut, const QString& after)
{
    QStringList differ;
    differ << compareTable(sut.next, QStringLiteral("sodudaunam"), m.balances);
    differ << compareTable(sut.next, QStringLiteral("sodudaunamluu"), m.saved);
    differ << compareTable(sut.next, QStringLiteral("vattuHHdaunam"), m.stock);
    const db::Recordset k = S().query(QStringLiteral("SELECT namchuyensodu, namchuyenvattu FROM finance.khoa LIMIT 1"));
    const QString marks = k.recordCount() ? k.valueAt(0, 0).toString().trimmed() + u'|' + k.valueAt(0, 1).toString().trimmed()
                                          : QStringLiteral("|");
    const QString wantMarks = QString(m.balancesMark ? QStringLiteral("2016") : QString()) + u'|' +
                              (m.stockMark ? QStringLiteral("2016") : QString());
    if (marks != wantMarks)
        differ << QStringLiteral("this year's marks of a carry predicted %1, stored %2").arg(wantMarks, marks);
    if (const qlonglong st = financeStamp(); st != m.stamp)
        differ << QStringLiteral("the finance file's change stamp predicted %1, stored %2").arg(m.stamp).arg(st);
    return afterCommand(after, differ);
}

// --- the year laid in the files ---

// A row put in `table` (schema and name) by column name.
bool insertRow(db::Session& s, const QString& table, const QVariantMap& row)
{
    QStringList cols, marks;
    db::Params vals;
    for (auto it = row.begin(); it != row.end(); ++it) {
        cols << it.key();
        marks << QStringLiteral("?");
        vals << it.value();
    }
    return testsupport::seed(s, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(u','), marks.join(u',')), vals);
}

void layYear(const Year& y)
{
    db::Session& s = S();
    const auto put = [&](const QString& table, const QVariantMap& row) {
        if (!insertRow(s, table, row))
            modelcheck::fail("the year is not laid: " + s.lastError().toStdString());
        return s.lastInsertId();
    };
    for (const ChartRow& c : y.chart) {
        QVariantMap r{{"mataikhoan", c.code},
                      {"tentaikhoan", QStringLiteral("TK ") + c.code},
                      {"phongban", (c.flags & Dept) ? 1 : 0},
                      {"doituong", (c.flags & Party) ? 1 : 0},
                      {"nganhang", (c.flags & Bank) ? 1 : 0},
                      {"loaitien", (c.flags & Currency) ? 1 : 0},
                      {"nguonkinhphi", (c.flags & Fund) ? 1 : 0},
                      {"MLNSNN", (c.flags & Budget) ? 1 : 0}};
        if (c.digits > 0)
            r[QStringLiteral("chuyensodu")] = c.digits;
        put(QStringLiteral("reference.taikhoan"), r);
    }
    const auto amount = [](QVariantMap& r, const char* column, qint64 t) {
        r[QLatin1String(column)] = double(t);
        r[QStringLiteral("str") + QLatin1String(column)] = shownFigure(t, 3);
    };
    for (const Opening& o : y.openings) {
        QVariantMap r{{"matk", o.account},           {"tenphongban", o.side.dept},   {"tendoituong", o.side.party},
                      {"tennganhang", o.side.bank},  {"SHtaikhoannganhang", o.side.bankNo},
                      {"tennguonkinhphi", o.side.fund}, {"loaitien", o.shared.currency}, {"mucNSNN", o.shared.muc},
                      {"tieumucNSNN", o.shared.tieumuc}, {"mucNSCD", o.shared.mucCD}, {"tieumucNSCD", o.shared.tieumucCD}};
        amount(r, "sodudaunamvndno", o.debit);
        amount(r, "sodudaunamvndco", o.credit);
        amount(r, "sodudaunamngoaiteno", o.foreignDebit);
        amount(r, "sodudaunamngoaiteco", o.foreignCredit);
        put(QStringLiteral("finance.sodudaunam"), r);
    }
    for (int i = 0; i < y.items.size(); ++i) {
        if (y.openingStock[i] <= 0)
            continue;
        const Item& it = y.items[i];
        QVariantMap r{{"matk", it.account}, {"tenkho", it.store()}, {"tenvtts", it.name()}, {"masovtts", it.code()},
                      {"donvitinh", it.unit()}};
        amount(r, "dongia", it.price);
        amount(r, "soluongton", y.openingStock[i]);
        amount(r, "sotienvndton", valueOf(it, y.openingStock[i]));
        put(QStringLiteral("finance.vattuHHdaunam"), r);
    }
    int number = 0;
    for (const Voucher& v : y.vouchers) {
        const QString date = QStringLiteral("%1/%2/2015").arg(v.day, 2, 10, QChar(u'0')).arg(v.month, 2, 10, QChar(u'0'));
        const QString key = QStringLiteral("2015%1%2").arg(v.month, 2, 10, QChar(u'0')).arg(v.day, 2, 10, QChar(u'0'));
        const QString code = QStringLiteral("CT%1").arg(++number);
        const qint64 id = put(QStringLiteral("finance.chungtu"),
                              {{"ngayct", date}, {"ngayctchuan", key}, {"sohieuct", code}, {"loaict", QStringLiteral("Phiếu chi")}});
        int n = 0;
        for (const Line& l : v.lines) {
            QVariantMap r{{"idct", id},
                          {"chitietctid", ++n},
                          {"matkno", l.debit},
                          {"matkco", l.credit},
                          {"tenphongbanno", l.debitSide.dept},
                          {"tenphongbanco", l.creditSide.dept},
                          {"tendoituongno", l.debitSide.party},
                          {"tendoituongco", l.creditSide.party},
                          {"tennganhangno", l.debitSide.bank},
                          {"tennganhangco", l.creditSide.bank},
                          {"SHtaikhoannganhangno", l.debitSide.bankNo},
                          {"SHtaikhoannganhangco", l.creditSide.bankNo},
                          {"tennguonkinhphino", l.debitSide.fund},
                          {"tennguonkinhphico", l.creditSide.fund},
                          {"loaitien", l.shared.currency},
                          {"mucNSNN", l.shared.muc},
                          {"tieumucNSNN", l.shared.tieumuc},
                          {"mucNSCD", l.shared.mucCD},
                          {"tieumucNSCD", l.shared.tieumucCD},
                          {"diengiai", QStringLiteral("Dòng %1").arg(n)}};
            amount(r, "sotienvnd", l.amount);
            amount(r, "sotienngoaite", l.foreign);
            if (l.item >= 0) {
                const Item& it = y.items[l.item];
                r[QStringLiteral("tenvtts")] = it.name();
                r[QStringLiteral("masovtts")] = it.code();
                r[QStringLiteral("donvitinh")] = it.unit();
                amount(r, "soluong", l.quantity);
                amount(r, "dongia", it.price);
            }
            const qint64 line = put(QStringLiteral("finance.chitietct"), r);
            if (l.item < 0)
                continue;
            // The line's row of the stock ledger, as its save leaves it.
            const Item& it = y.items[l.item];
            QVariantMap m{{"tenkho", it.store()}, {"tenvtts", it.name()}, {"masovtts", it.code()}, {"donvitinh", it.unit()},
                          {"matk", it.account}, {"loaict", QStringLiteral("Phiếu chi")}, {"sohieuct", code},
                          {"ngayct", date}, {"ngayctchuan", key}, {"idct", id}, {"idchitietct", line},
                          {"diengiai", QStringLiteral("Dòng %1").arg(n)}};
            amount(m, "dongia", it.price);
            amount(m, l.receipt ? "soluongnhap" : "soluongxuat", l.quantity);
            amount(m, l.receipt ? "SotienVNDnhap" : "SotienVNDxuat", l.amount);
            put(QStringLiteral("finance.vattuHH"), m);
        }
    }
}

// The next year's rows typed before any carry.
void layNextYear(const QString& next, const Year& y)
{
    db::Session other;
    if (!other.attach(QStringLiteral("n"), next))
        modelcheck::fail("the next year's file does not open");
    bool ok = true;
    const auto put = [&](const QString& table, const Row& r) { ok = ok && insertRow(other, QStringLiteral("n.") + table, r); };
    if (y.nextHasBalances)
        put(QStringLiteral("sodudaunam"), typedNextBalance());
    if (y.nextHasStock)
        put(QStringLiteral("vattuHHdaunam"), typedNextStock());
    const std::string error = other.lastError().toStdString();
    other.detachAll();
    if (!ok)
        modelcheck::fail("the next year is not laid: " + error);
}

// --- the commands ---

// The year laid in the files: the first command of every sequence.
struct LayYear : Command {
    Year y;
    LayYear() : y(*genYear()) {}
    explicit LayYear(Year year) : y(std::move(year)) {}
    void checkPreconditions(const Model& m) const override { RC_PRE(!m.seeded); }
    void apply(Model& m) const override
    {
        m.seeded = true;
        m.year = y;
        if (y.nextHasBalances)
            m.balances << typedNextBalance();
        if (y.nextHasStock)
            m.stock << typedNextStock();
    }
    void run(const Model& m, Sut& sut) const override
    {
        tally().count("LayYear");
        layYear(y);
        layNextYear(sut.next, y);
        expectNoDifference(compare(nextState(m), sut, QStringLiteral("the year laid")), sut.hand->messages);
    }
    void show(std::ostream& os) const override { os << "std::make_shared<LayYear>(" << showYear(y) << "),"; }
};

// A menu item picked with the keys: the menu opened by its letter with Alt,
// Down until the item is lit, Enter.
void pickMenuItem(Sut& sut, Qt::Key letter, const QString& caption)
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : sut.main;
    QApplication::setActiveWindow(sut.main);
    keyfuzz::send(target, keyfuzz::Key{letter, Qt::AltModifier});
    modelcheck::Hand::settle();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        modelcheck::fail("Alt opened no menu for " + caption.toStdString());
    for (int i = 0; i < 12 && !(menu->activeAction() && menu->activeAction()->text() == caption); ++i) {
        keyfuzz::send(menu, keyfuzz::Key{Qt::Key_Down});
        modelcheck::Hand::settle();
    }
    if (!menu->activeAction() || menu->activeAction()->text() != caption)
        modelcheck::fail("the keys do not reach the menu item " + caption.toStdString());
    keyfuzz::send(menu, keyfuzz::Key{Qt::Key_Return});
    modelcheck::Hand::settle();
}

QString simplified(const QString& s) { return s.simplified(); }

// The balances carried: "Chuyển số dư sang năm sau", each question answered
// "Có" or, with `no`, "Không".
struct CarryBalances : Command {
    bool no = false;
    explicit CarryBalances(const Model&) : no(choose(0, 4) == 0) {}
    explicit CarryBalances(bool answerNo) : no(answerNo) {}
    void checkPreconditions(const Model& m) const override { RC_PRE(m.seeded); }
    // The questions the carry asks, in turn.
    static QStringList questions(const Model& m)
    {
        QStringList out;
        if (!m.balances.isEmpty())
            out << QStringLiteral("Năm 2016 đã có số dư đầu năm!\r\nThủ tục chuyển số dư sẽ xoá các số dư này!\r\n Có "
                                  "tiếp tục chuyển số dư không ?");
        const QStringList codes = codesInUse(m.year);
        QString mixed;
        QString before = QStringLiteral(" ");
        for (const QString& code : codes) {
            if (code.contains(before) && !before.startsWith(QStringLiteral("511")))
                mixed += QStringLiteral("\r\n- ") + before + QStringLiteral(", ") + code;
            before = code;
        }
        if (!mixed.isEmpty())
            out << QStringLiteral("Có một số tài khoản sử dụng không thống nhất, sẽ gây lỗi khi chuyển số dư : ") + mixed +
                       QStringLiteral("\r\n\r\nCần kiểm tra bảng số dư đầu năm và các chứng từ để sửa lại, đảm bảo sử "
                                      "dụng thống nhất các tài khoản có chi tiết TK.\r\n\r\nCó muốn tiếp tục chuyển số "
                                      "dư cho năm sau không? ");
        QString shortened;
        for (const QString& code : codes) {
            const ChartRow* c = chartOf(m.year, code, true);
            if (c && c->digits > 0 && c->digits < code.size())
                shortened += QStringLiteral("\r\n- Chuyển số dư %1 chữ số cho TK ").arg(c->digits) + code;
        }
        if (!shortened.isEmpty())
            out << QStringLiteral("Chú ý : Cột 'chuyển số dư' trong bảng tài khoản đã xác lập : ") + shortened +
                       QStringLiteral("\r\n\r\nCó muốn tiếp tục chuyển số dư cho năm sau theo xác lập trên không?");
        return out;
    }
    void apply(Model& m) const override
    {
        if (no && !questions(m).isEmpty())
            return;
        if (!m.balances.isEmpty())
            m.saved = m.balances;
        m.balances = carriedBalances(m.year);
        m.balancesMark = true;
    }
    void run(const Model& m, Sut& sut) const override
    {
        const QStringList asked = questions(m);
        tally().count(no && !asked.isEmpty() ? "CarryBalancesRefused" : "CarryBalances");
        sut.hand->clear();
        sut.hand->answerQuestions = no ? QStringLiteral("no") : QStringLiteral("yes");
        pickMenuItem(sut, Qt::Key_K, QStringLiteral("Chuyển số dư sang năm sau"));
        QStringList expected;
        for (const QString& q : asked) {
            expected << simplified(q);
            if (no)
                break;
        }
        if (!no || asked.isEmpty())
            expected << QStringLiteral("Đã chuyển xong số dư năm 2015 sang năm sau!");
        expectNoDifference(compare(nextState(m), sut, QStringLiteral("a carry of the balances")), sut.hand->messages,
                           expected, "a carry of the balances");
    }
    void show(std::ostream& os) const override
    {
        os << "std::make_shared<CarryBalances>(" << (no ? "true" : "false") << "),";
    }
};

// The stock carried: "Chuyển vật tư tồn sang năm sau" (no question).
struct CarryStock : Command {
    explicit CarryStock(const Model&) {}
    CarryStock() = default;
    void checkPreconditions(const Model& m) const override { RC_PRE(m.seeded); }
    void apply(Model& m) const override
    {
        m.stock = carriedStock(m.year);
        m.stockMark = true;
    }
    void run(const Model& m, Sut& sut) const override
    {
        tally().count("CarryStock");
        sut.hand->clear();
        sut.hand->answerQuestions = QStringLiteral("yes");
        pickMenuItem(sut, Qt::Key_V, QStringLiteral("Chuyển vật tư tồn sang năm sau"));
        expectNoDifference(compare(nextState(m), sut, QStringLiteral("a carry of the stock")), sut.hand->messages,
                           {QStringLiteral("Đã chuyển xong số dư vật tư hàng hoá tồn cuối năm 2015 sang năm sau!")},
                           "a carry of the stock");
    }
    void show(std::ostream& os) const override { os << "std::make_shared<CarryStock>(),"; }
};

// A voucher line's amount changed after the year was laid (a stock line's
// quantity, its value and its ledger row with it), as another machine's
// save leaves the files: the next carry must take the new figure.
struct ChangeLine : Command {
    int voucher = 0, line = 0;
    qint64 figure = 0; // the new amount, or a stock line's new quantity
    explicit ChangeLine(const Model& m)
        : voucher(choose(0, std::max(0, int(m.year.vouchers.size()) - 1))),
          line(choose(0, voucher < m.year.vouchers.size() ? std::max(0, int(m.year.vouchers[voucher].lines.size()) - 1) : 0)),
          figure(drawAmount("line amount"))
    {
    }
    ChangeLine(int v, int l, qint64 f) : voucher(v), line(l), figure(f) {}
    void checkPreconditions(const Model& m) const override
    {
        RC_PRE(m.seeded);
        RC_PRE(voucher < m.year.vouchers.size());
        RC_PRE(line < m.year.vouchers[voucher].lines.size());
    }
    void apply(Model& m) const override
    {
        Line& l = m.year.vouchers[voucher].lines[line];
        if (l.item >= 0) {
            // A quantity of up to five whole figures.
            l.quantity = figure % 100000000 == 0 ? 1000 : figure % 100000000;
            l.amount = std::max<qint64>(valueOf(m.year.items[l.item], l.quantity), 1000);
        } else {
            l.amount = figure;
        }
    }
    void run(const Model& m, Sut& sut) const override
    {
        tally().count("ChangeLine");
        Model after = nextState(m);
        const Line& l = after.year.vouchers[voucher].lines[line];
        const QString code = QStringLiteral("CT%1").arg(voucher + 1);
        const db::Params where{code, line + 1};
        const QString lineOf = QStringLiteral(" WHERE idct = (SELECT id FROM finance.chungtu WHERE sohieuct = ?) AND chitietctid = ?");
        bool ok = testsupport::seed(S(), QStringLiteral("UPDATE finance.chitietct SET sotienvnd = ?, strsotienvnd = ?, soluong = ?, strsoluong = ?") + lineOf,
                                    db::Params{double(l.amount), shownFigure(l.amount, 3), double(l.item >= 0 ? l.quantity : 0),
                                               shownFigure(l.item >= 0 ? l.quantity : 0, 3)} + where);
        if (l.item >= 0)
            ok = ok && testsupport::seed(
                           S(),
                           QStringLiteral("UPDATE finance.vattuHH SET %1 = ?, str%1 = ?, %2 = ?, str%2 = ? WHERE idchitietct = "
                                          "(SELECT id FROM finance.chitietct") .arg(l.receipt ? QStringLiteral("soluongnhap") : QStringLiteral("soluongxuat"),
                                                l.receipt ? QStringLiteral("SotienVNDnhap") : QStringLiteral("SotienVNDxuat")) +
                               lineOf + u')',
                           db::Params{double(l.quantity), shownFigure(l.quantity, 3), double(l.amount), shownFigure(l.amount, 3)} + where);
        if (!ok)
            modelcheck::fail("the line is not changed: " + S().lastError().toStdString());
    }
    void show(std::ostream& os) const override
    {
        os << "std::make_shared<ChangeLine>(" << voucher << ", " << line << ", " << figure << "),";
    }
};

class CarryModel : public WindowModel<Model, Sut> {
protected:
    void prepareYear() override
    {
        for (const char* t : {"reference.taikhoan", "finance.chitietct", "finance.chungtu", "finance.sodudaunam",
                              "finance.vattuHH", "finance.vattuHHdaunam", "finance.tonghopvattuHH"})
            exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        G().gChoPhepMenu = true;
        next = pf.path() + QStringLiteral("/dulieu/TCCD2016.MDB");
        copyTemplate("TCCDgoc.MDB", next);
    }
    void openWindow() override { QApplication::setActiveWindow(main); }
    QWidget* window() const override { return main; }
    Model initial() override
    {
        Model m;
        m.stamp = financeStamp();
        return m;
    }
    Sut sut() override { return Sut{hand_.get(), main, next}; }

    std::function<void()> property()
    {
        const auto commands = *rc::state::gen::commands(Model{}, [](const Model& m) {
            using namespace rc::state::gen;
            if (!m.seeded)
                return execOneOfWithArgs<LayYear>()(m);
            return execOneOfWithArgs<CarryBalances, CarryBalances, CarryStock, ChangeLine>()(m);
        });
        return [this, commands] { runSequence(commands); };
    }

    QString next;
};

TEST_F(CarryModel, StoredAsTheModelPredicts)
{
    modelcheck::Settings s;
    s.seed = 2104;
    s.runs = 8;
    s.length = 10;
    modelcheck::run("CarryModel", "replay", s, [this] { return property(); }, tally());
}

} // namespace

// Sequences kept as cases.
namespace {

// Dollars bought with dong from the till (1111 to 1112), in a chart that
// keeps 111 by currency: the dong side is dong, with no foreign amount; the
// dollar side keeps both. Carried twice, the second run keeping the first's
// rows.
TEST_F(CarryModel, MoneyChangedBetweenDongAndDollarsIsDongOnTheDongSide)
{
    Side fund{"", "", "", "", "Nguồn A"};
    replay({
        std::make_shared<LayYear>(Year{{{"111", 0, Currency}},
                                       {},
                                       {},
                                       {},
                                       {Voucher{20, 9,
                                                {Line{"1112", "1111", fund, fund, Shared{"Đô la Mỹ", "", "", "", ""},
                                                      4600000, 5164594, -1, true, 0}}}},
                                       false,
                                       false}),
        std::make_shared<CarryBalances>(false),
        std::make_shared<CarryBalances>(false),
    });
}

} // namespace
