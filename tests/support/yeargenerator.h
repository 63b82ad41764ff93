#pragma once
// A year of a unit's vouchers drawn from a seed: postings on every union
// budget item line the unit is offered, each on the accounts its kind of
// money moves (receipts into the till, the bank or a foreign-currency
// account against the fund or what the units below pay up; a public-service
// unit's own income; spending out of them, grants to the units below,
// remittances upwards, handovers), with reductions among them; and the moves
// that carry no item: cash drawn from and paid into the bank, a foreign
// currency bought, advances paid out and settled, stock taken in and issued,
// assets of every one of the unit's kinds bought and one of each sold, the
// state's money received and paid back on state budget items and sub-items; on
// any day of a month, and on every day where periods meet (the first and
// last days of the year, of the quarters and of every month). Beside the
// year: the balances and the assets it opens with, the unit's estimate for
// each line of its forms, its spending decisions (B06) for some periods, its
// remittance rates. The same seed always gives the same year. Plain values: the test
// writes them through the program's writers and keeps its own account of them.
#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <random>

namespace yeargen {

// An asset posting of a line: an asset bought (`asset` the index of the
// asset in the year's list of assets), or one disposed of whole.
enum class AssetPosting { None, Bought, Disposed };

struct Line {
    QString debit, credit;
    qint64 amount = 0; // whole dong
    QString item, subItem; // union budget item of the line ("" for none)
    bool reduce = false;   // a reduction of the item (counts against it)
    // The fund of both sides ("" the union's own, "Kinh phí CĐ"), and the
    // state budget item and sub-item of a line of the state's money.
    QString fund;
    QString stateItem, stateSubItem;
    // A foreign-currency line: its currency and amount (two decimals).
    QString currency;
    double foreign = 0;
    // A stock line: the material, its quantity and unit price.
    QString material;
    double quantity = 0;
    qint64 price = 0;
    // An asset line.
    AssetPosting assetPosting = AssetPosting::None;
    int asset = -1;
};

struct Voucher {
    QString kind; // voucher kind
    QString date; // dd/MM/yyyy
    QList<Line> lines;
};

// A balance the year opens with (whole dong).
struct Opening {
    QString account;
    qint64 debit = 0, credit = 0;
};

// A budget item line offered to the unit.
struct Item {
    QString item, subItem;
};

// An asset of the year: held when it opens (bought the year before), or
// bought in it; `soldOn` is the date it is disposed of whole ("" when kept).
struct Asset {
    QString kind, name;
    int quantity = 1;
    qint64 cost = 0;  // whole dong, the asset's whole cost
    QString boughtOn; // dd/MM/yyyy; the year before for an asset held
    QString soldOn;
    bool held = false;
};

// A line of a form with its figures (whole dong): an estimate, or a
// decision's estimate and decision.
struct FormLine {
    QString item, subItem;
    qint64 estimate = 0, decision = 0;
};
// The unit's spending decision (B06) of a period.
struct Decision {
    QString period;
    QList<FormLine> lines;
};

// The side of the union's finance an item is on: receipts, spending, a
// public-service unit's own income, or neither (a line the forms work out,
// never posted).
enum class Side { Receipt, Spending, OwnIncome, None };
inline Side sideOf(const QString& item)
{
    static const QStringList receipts{"22", "23", "24", "25", "26", "44", "45", "46"};
    static const QStringList spending{"27", "28", "29", "30", "31", "32", "33", "34", "35", "36", "37", "40", "43", "47"};
    if (receipts.contains(item))
        return Side::Receipt;
    if (spending.contains(item))
        return Side::Spending;
    if (item == QLatin1String("51"))
        return Side::OwnIncome;
    return Side::None;
}

class Generator {
public:
    Generator(quint64 seed, int year) : rng_(seed), year_(year) {}

    // The assets the unit holds when the year opens, of its leaf kinds.
    // Drawn first.
    QList<Asset> heldAssets(const QStringList& kinds)
    {
        QList<Asset> out;
        const int n = pick(1, 3);
        for (int i = 0; i < n; ++i) {
            const int quantity = pick(1, 3);
            out << Asset{kinds.at(pick(0, int(kinds.size()) - 1)), QString(), quantity, quantity * money(300000000),
                         QStringLiteral("%1/%2/%3").arg(pick(1, 28), 2, 10, QChar(u'0')).arg(pick(1, 12), 2, 10, QChar(u'0')).arg(year_ - 1),
                         QString(), true};
        }
        return out;
    }

    // The balances the year opens with: cash, the bank, the assets held and
    // the funds they stand for.
    QList<Opening> openings(const QList<Asset>& held)
    {
        qint64 tangible = 0, intangible = 0;
        for (const Asset& a : held)
            (accountOf(a) == QLatin1String("213") ? intangible : tangible) += a.cost;
        const qint64 cash = money(), bank = money(5000000000), loans = money(100000000);
        QList<Opening> out{{"1111", cash, 0}, {"1121", bank, 0}, {"3118", loans, 0},
                           {"466", 0, tangible + intangible}, {"461", 0, cash + bank + loans}};
        if (tangible)
            out << Opening{"211", tangible, 0};
        if (intangible)
            out << Opening{"213", intangible, 0};
        return out;
    }

    // The account an asset stands on: intangible kinds (6) on 213.
    static QString accountOf(const Asset& a)
    {
        return a.kind.startsWith(u'6') ? QStringLiteral("213") : QStringLiteral("211");
    }

    // The year's vouchers; `assets` holds the assets held and takes those
    // bought, each named, and the dates of those sold.
    QList<Voucher> year(const QList<Item>& offered, const QStringList& assetKinds, QList<Asset>& assets)
    {
        QList<Voucher> out;
        // Money in hand first, so that what is spent was there.
        out << one("Phiếu thu", date(1, 1), {{"1111", "461", 4000000000}});
        out << one("Giấy báo Có", date(1, 1), {{"1121", "461", 12000000000}});
        for (const Item& it : offered) {
            const Side side = sideOf(it.item);
            if (side == Side::None)
                continue;
            const int times = pick(1, 3);
            for (int n = 0; n < times; ++n)
                out << itemVoucher(it, side, false);
            // Now and then a reduction of what was posted.
            if (pick(0, 3) == 0)
                out << itemVoucher(it, side, true);
        }
        // The days where periods meet, in every year: the first and the
        // last day of the year, of each quarter's first month, every month's
        // last day; each takes a posting on an item of the forms.
        QList<Item> posted;
        for (const Item& it : offered)
            if (sideOf(it.item) != Side::None)
                posted << it;
        if (!posted.isEmpty()) {
            QList<QString> edges;
            for (int m = 1; m <= 12; ++m) {
                if (m % 3 == 1)
                    edges << date(1, m);
                edges << date(QDate(year_, m, 1).daysInMonth(), m);
            }
            for (const QString& d : edges) {
                const Item& it = posted.at(pick(0, int(posted.size()) - 1));
                Voucher v = itemVoucher(it, sideOf(it.item), false);
                v.date = d;
                out << v;
            }
        }
        out << moves(offered);
        out << assetVouchers(assetKinds, assets);
        out << stateFunds();
        std::stable_sort(out.begin(), out.end(), [](const Voucher& a, const Voucher& b) { return key(a.date) < key(b.date); });
        return out;
    }

    // The unit's estimate for each line of its estimate form.
    QList<FormLine> estimate(const QList<Item>& lines)
    {
        QList<FormLine> out;
        for (const Item& l : lines)
            out << FormLine{l.item, l.subItem, pick(0, 4) ? money(800000000) : 0, 0};
        return out;
    }

    // Spending decisions of some periods, on the lines of the decision form:
    // each line's estimate and decision, the administration spending the sum
    // of its two parts.
    QList<Decision> decisions(const QStringList& periods)
    {
        QList<Decision> out;
        for (const QString& p : periods) {
            if (pick(0, 2) == 0)
                continue;
            Decision d{p, {}};
            const qint64 e1 = money(900000000) + 100000000, e2 = money(300000000);
            const qint64 d1 = e1 - money(e1 / 4 + 1), d2 = e2 + money(50000000);
            d.lines << FormLine{"27", "00", money(600000000), money(600000000)}
                    << FormLine{"29", "00", e1 + e2, d1 + d2} << FormLine{"29", "01", e1, d1} << FormLine{"29", "02", e2, d2};
            out << d;
        }
        return out;
    }

    // The remittance rates of the union fund and dues (percent).
    QPair<int, int> rates()
    {
        static const int funds[] = {0, 2, 68, 70}, dues[] = {0, 30, 40, 60};
        return {funds[pick(0, 3)], dues[pick(0, 3)]};
    }

private:
    static QString key(const QString& date) { return date.mid(6, 4) + date.mid(3, 2) + date.left(2); }
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    QString date(int d, int month) const
    {
        return QStringLiteral("%1/%2/%3").arg(d, 2, 10, QChar(u'0')).arg(month, 2, 10, QChar(u'0')).arg(year_);
    }
    // A day of the year, of a quarter when given: any day of its month.
    QString day(int quarter = 0)
    {
        const int q = quarter ? quarter : pick(1, 4);
        const int month = (q - 1) * 3 + pick(1, 3);
        return date(pick(1, QDate(year_, month, 1).daysInMonth()), month);
    }
    // An amount of whole thousands now and then, of odd dong otherwise; some
    // of ten figures, none of a size one voucher cannot hold.
    qint64 money(qint64 most = 500000000)
    {
        qint64 v = std::uniform_int_distribution<qint64>(1, most)(rng_);
        if (pick(0, 1))
            v = (v / 1000 + 1) * 1000;
        return v;
    }
    static Voucher one(const char* kind, const QString& date, QList<Line> lines)
    {
        return Voucher{QString::fromUtf8(kind), date, lines};
    }
    QString till() { return pick(0, 1) ? QStringLiteral("1111") : QStringLiteral("1121"); }

    Voucher itemVoucher(const Item& it, Side side, bool reduce)
    {
        const QString m = it.item;
        const qint64 amount = reduce ? money(20000000) : money();
        Line l;
        l.amount = amount;
        l.item = it.item;
        l.subItem = it.subItem;
        l.reduce = reduce;
        if (side == Side::Receipt) {
            // What comes in, and from where.
            QString from = QStringLiteral("461");
            if (m == QLatin1String("44"))
                from = QStringLiteral("354");
            QString into = till();
            if (m == QLatin1String("46"))
                into = QStringLiteral("341"); // a handover of the accumulated funds
            l.debit = into;
            l.credit = from;
        } else if (side == Side::OwnIncome) {
            // A public-service unit's takings, kept on its income account.
            l.debit = till();
            l.credit = QStringLiteral("511");
        } else {
            QString to = QStringLiteral("661");
            if (m == QLatin1String("43"))
                to = QStringLiteral("341"); // granted to a unit below
            else if (m == QLatin1String("37"))
                to = QStringLiteral("353"); // remitted upwards
            QString from = till();
            if (m == QLatin1String("47")) {
                to = QStringLiteral("461"); // the accumulated funds handed over
                from = QStringLiteral("354");
            }
            l.debit = to;
            l.credit = from;
        }
        if (reduce)
            std::swap(l.debit, l.credit);
        const bool cash = l.debit == QLatin1String("1111") || l.credit == QLatin1String("1111");
        const bool bank = l.debit == QLatin1String("1121") || l.credit == QLatin1String("1121");
        const char* kind = "Chứng từ khác";
        if (cash)
            kind = l.debit == QLatin1String("1111") ? "Phiếu thu" : "Phiếu chi";
        else if (bank)
            kind = l.debit == QLatin1String("1121") ? "Giấy báo Có" : "Uỷ nhiệm chi";
        return one(kind, day(), {l});
    }

    // Assets bought from the fund, one of each of the unit's kinds and a few
    // more, and one asset of each kind (held, or bought earlier in the year)
    // disposed of whole, its value written off the fund; the year's wear of
    // the assets.
    QList<Voucher> assetVouchers(const QStringList& kinds, QList<Asset>& assets)
    {
        QList<Voucher> out;
        QStringList bought = kinds;
        for (int i = pick(0, 2); i > 0; --i)
            bought << kinds.at(pick(0, int(kinds.size()) - 1));
        for (const QString& kind : bought) {
            const int quantity = pick(1, 4);
            Asset a{kind, QString(), quantity, quantity * money(100000000), day(pick(1, 3)), QString(), false};
            Line l{accountOf(a), "466", a.cost};
            l.assetPosting = AssetPosting::Bought;
            l.asset = int(assets.size());
            l.quantity = a.quantity;
            assets << a;
            out << one("Chứng từ khác", a.boughtOn, {l});
        }
        for (int i = 0; i < assets.size(); ++i)
            assets[i].name = QStringLiteral("Tài sản số %1").arg(i + 1);
        // One of each kind sold: after it was bought, in the last quarter.
        for (const QString& kind : kinds) {
            QList<int> of;
            for (int i = 0; i < assets.size(); ++i)
                if (assets.at(i).kind == kind)
                    of << i;
            const int sold = of.at(pick(0, int(of.size()) - 1));
            assets[sold].soldOn = day(4);
            Line s{"466", accountOf(assets[sold]), assets[sold].cost};
            s.assetPosting = AssetPosting::Disposed;
            s.asset = sold;
            s.quantity = assets[sold].quantity;
            out << one("Chứng từ khác", assets[sold].soldOn, {s});
        }
        qint64 cost = 0;
        for (const Asset& a : assets)
            cost += a.cost;
        out << one("Chứng từ khác", day(4), {{"466", "2141", cost / 10}});
        return out;
    }

    // The state's money kept on the fund account by state budget item and
    // sub-item: one item or two, each with two to four sub-items, the
    // money received into the bank on each and some of it paid back; now
    // and then more paid back than received, so that a sub-item closes on
    // the debit side.
    QList<Voucher> stateFunds()
    {
        static const QList<QStringList> items{{"6000", "6001", "6003", "6049"},
                                              {"6100", "6101", "6102", "6105", "6113"},
                                              {"6500", "6501", "6502", "6503"}};
        QList<Voucher> out;
        const int first = pick(0, int(items.size()) - 1), count = pick(1, 2);
        for (int i = 0; i < count; ++i) {
            const QStringList& it = items.at((first + i) % items.size());
            const int subs = pick(2, int(it.size()) - 1);
            for (int s = 1; s <= subs; ++s) {
                const auto line = [&](const QString& debit, const QString& credit, qint64 amount) {
                    Line l{debit, credit, amount};
                    l.fund = QStringLiteral("Kinh phí Nhà nước");
                    l.stateItem = it.first();
                    l.stateSubItem = it.at(s);
                    return l;
                };
                qint64 received = 0;
                for (int n = pick(1, 2); n > 0; --n) {
                    const qint64 a = money(300000000);
                    received += a;
                    out << one("Giấy báo Có", day(), {line("1121", "461", a)});
                }
                if (pick(0, 2) == 0)
                    out << one("Uỷ nhiệm chi", day(), {line("461", "1121", pick(0, 3) ? money(received) : received + money(50000000))});
            }
        }
        return out;
    }

    // The moves without an item: between till and bank, a foreign currency,
    // advances, stock, tools and goods, funds and accounts payable.
    QList<Voucher> moves(const QList<Item>& offered)
    {
        QList<Voucher> out;
        const qint64 drawn = money(50000000), paidIn = money(40000000);
        out << one("Giấy rút tiền mặt", day(), {{"1111", "1121", drawn}});
        out << one("Giấy nộp tiền vào tài khoản", day(), {{"1121", "1111", paidIn}});
        // US dollars bought with dong, at a rate of whole dong.
        Line usd{"1112", "1111", 0};
        usd.currency = QStringLiteral("USD");
        usd.foreign = pick(1, 9999) + pick(0, 99) / 100.0;
        usd.amount = qint64(usd.foreign * 23000 + 0.5);
        out << one("Phiếu chi", day(), {usd});
        Line usdBank{"1122", "1121", 0};
        usdBank.currency = QStringLiteral("USD");
        usdBank.foreign = pick(1, 9999) + pick(0, 99) / 100.0;
        usdBank.amount = qint64(usdBank.foreign * 23500 + 0.5);
        out << one("Uỷ nhiệm chi", day(), {usdBank});
        // An advance paid and most of it settled.
        const qint64 advance = money(30000000);
        out << one("Phiếu chi", day(2), {{"312", "1111", advance}});
        out << one("Phiếu thu", day(4), {{"1111", "312", advance - advance / 3}});
        // Stock in and out.
        Line in{"152", "1111", 0};
        in.material = QStringLiteral("Giấy in A4");
        in.quantity = pick(20, 200);
        in.price = pick(50, 90) * 1000;
        in.amount = qint64(in.quantity) * in.price;
        out << one("Phiếu nhập", day(1), {in});
        Line outLine{"661", "152", 0};
        outLine.material = in.material;
        outLine.quantity = pick(1, int(in.quantity));
        outLine.price = in.price;
        outLine.amount = qint64(outLine.quantity) * outLine.price;
        // Issued to the unit's own spending, on the first spending item it
        // is offered on that account.
        for (const Item& it : offered)
            if (sideOf(it.item) == Side::Spending && it.item != QLatin1String("37") && it.item != QLatin1String("43") &&
                it.item != QLatin1String("47")) {
                outLine.item = it.item;
                outLine.subItem = it.subItem;
                break;
            }
        out << one("Phiếu xuất", day(3), {outLine});
        // Tools and goods bought.
        out << one("Phiếu chi", day(), {{"153", "1111", money(20000000)}});
        out << one("Phiếu chi", day(), {{"155", "1111", money(20000000)}});
        // The social fund: money in and paid out.
        const qint64 fund = money(50000000);
        out << one("Phiếu thu", day(1), {{"1111", "4624", fund}});
        out << one("Phiếu chi", day(3), {{"4624", "1111", fund / 2}});
        // A loan made and part of it paid back; an amount held and returned.
        const qint64 lent = money(80000000);
        out << one("Uỷ nhiệm chi", day(1), {{"3118", "1121", lent}});
        out << one("Giấy báo Có", day(4), {{"1121", "3118", lent / 2}});
        const qint64 held = money(30000000);
        out << one("Phiếu thu", day(2), {{"1111", "331", held}});
        out << one("Phiếu chi", day(3), {{"331", "1111", held}});
        // Settled with the level above.
        const qint64 upper = money(60000000);
        out << one("Uỷ nhiệm chi", day(2), {{"342", "1121", upper}});
        out << one("Giấy báo Có", day(3), {{"1121", "342", upper / 3}});
        // Salaries owed on the unit's spending, then paid.
        for (const Item& it : offered)
            if (it.item == QLatin1String("27")) {
                Line owed{"661", "334", money(100000000)};
                owed.item = it.item;
                owed.subItem = it.subItem;
                out << one("Chứng từ khác", day(2), {owed});
                out << one("Phiếu chi", day(3), {{"334", "1111", owed.amount}});
                break;
            }
        // A business activity's takings and costs.
        out << one("Phiếu thu", day(), {{"1111", "531", money(40000000)}});
        out << one("Phiếu chi", day(), {{"631", "1111", money(30000000)}});
        return out;
    }

    std::mt19937_64 rng_;
    int year_;
};

} // namespace yeargen
