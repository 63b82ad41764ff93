/*
 * Writes one synthetic year into an attached finance database: first the opening balances and
 * opening stock, then vouchers one at a time, each followed by its one to four lines. The rows go
 * through prepared inserts inside a single write transaction, committed at the end. Random choices
 * come from one seeded engine, so the number and order of draws shape the data: a draw added or
 * moved changes what follows. Stock movements take one of two forms: the plain year writes ledger
 * rows beside the lines, the materials year keeps quantity and price on the line.
 */
#pragma once
// A year of data for the computations: vouchers with their lines (accounts,
// departments, counterparties, currencies, funding sources, budget items,
// closing vouchers), opening balances, and the materials ledger with its
// opening stock. Deterministic for a seed. Header-only, so that the tests can
// build the same years as the benchmarks.
#include "platform/db/session.h"

#include <sqlite3.h>
#include <QtCore/QDate>
#include <QtCore/QStringList>
#include <cmath>
#include <random>

namespace gendata {

struct Options {
    int lines = 1000;     // voucher lines of the year
    unsigned seed = 2015;
    // Materials year: with stockPercent above 0 that share of the lines are
    // stock receipts and issues (warehouse, quantity and price on the line)
    // over `materials` materials coded VT0001...; 0 keeps the plain year.
    int stockPercent = 0;
    // Must be at least 1 when stockPercent is above 0, because the material number is a remainder
    // by this count. Numbers start at 0, so 500 gives the codes VT0000 to VT0499.
    int materials = 500;
    // Share (percent) of the lines whose counterparty and department were
    // picked from the catalogues (their ids on the line); the others were
    // typed (id 0), as the shared lists' "used" queries find them.
    int linkedPercent = 70;
    QString year = QStringLiteral("2015");
};

namespace detail {

// Debit/credit account pairs of a union's year, most frequent first.
struct Pair {
    const char* no;
    const char* co;
    int weight;
    bool stock;
    bool foreign;
};
// The first entry has a second use: lines of closing vouchers take it without a draw. Reordering
// the rows keeps the shares but maps the same draws to other pairs, which changes the year for a
// given seed.
inline const Pair kPairs[] = {
    {"6612", "1111", 20, false, false}, {"1111", "4611", 10, false, false}, {"6612", "1121", 12, false, false},
    {"1121", "4611", 8, false, false},  {"1111", "1121", 6, false, false},  {"3311", "1121", 6, false, false},
    {"6612", "3311", 6, false, false},  {"3121", "1111", 5, false, false},  {"6612", "3121", 5, false, false},
    {"1521", "3311", 5, true, false},   {"6612", "1521", 4, true, false},   {"1112", "1111", 2, false, true},
    {"1111", "1112", 2, false, true},   {"1122", "1121", 2, false, true},   {"1121", "1122", 1, false, true},
    {"2113", "1121", 1, false, false},  {"4661", "2113", 1, false, false},  {"3341", "1111", 3, false, false},
    {"6612", "3341", 3, false, false},  {"5111", "1111", 1, false, false},  {"0081", "", 1, false, false},
};

// The sizes of these lists are repeated as literals in the draws (8 departments, 12 parties, 6
// items, 5 materials, 3 stores), so a new entry needs its pick changed too. For departments and
// parties, the position plus one is also the id written on a linked line.
inline const char* kDepartments[] = {"Văn phòng", "Ban Tài chính", "Ban Tổ chức", "Ban Nữ công", "Công đoàn cơ sở Điện lực",
                                     "Công đoàn cơ sở Giáo dục", "Công đoàn cơ sở Y tế", "Ban Tuyên giáo"};
inline const char* kParties[] = {"Công ty TNHH Minh Anh", "Cửa hàng Hoà Bình", "Nguyễn Văn Hùng", "Trần Thị Lan",
                                 "Kho bạc Nhà nước", "Ngân hàng Công thương", "Công ty CP Đức Việt", "Lê Quang Vinh",
                                 "Phạm Thu Hà", "Nhà sách Tiến Thọ", "Xí nghiệp In số 2", "Đặng Văn Toàn"};
inline const char* kItems[][3] = {{"22", "01", "Lương"}, {"23", "02", "Phụ cấp"}, {"31", "00", "Hoạt động phong trào"},
                                  {"37", "01", "Thăm hỏi"}, {"42", "03", "Văn phòng phẩm"}, {"76", "00", "Chi khác"}};
inline const char* kMaterials[][3] = {{"Giấy A4", "VT01", "Ram"}, {"Mực in", "VT02", "Hộp"}, {"Bút bi", "VT03", "Hộp"},
                                      {"Cặp hồ sơ", "VT04", "Cái"}, {"Băng rôn", "VT05", "Cái"}};
inline const char* kStores[] = {"Kho văn phòng", "Kho Ban Tổ chức", "Kho hội trường"};

// A prepared insert reused for every row.
class Insert {
public:
    // Builds one placeholder per column and hands prepare a null for each. Table and column names
    // enter the SQL as they are, without quoting.
    Insert(db::Session& s, const QString& table, const QStringList& cols) : s_(s)
    {
        QStringList q;
        QVariantList none;
        for (int i = 0; i < cols.size(); ++i) {
            q << QStringLiteral("?");
            none << QVariant();
        }
        st_ = s.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(u','), q.join(u',')), none);
    }
    ~Insert() { sqlite3_finalize(st_); }
    bool ok() const { return st_ != nullptr; }
    // Values are matched to the columns by position. Returns the new row's rowid, or -1 when the
    // step fails, which callers test as below 0.
    qint64 run(const QVariantList& v)
    {
        for (int i = 0; i < v.size(); ++i)
            db::bindValue(st_, i + 1, v[i]);
        const int rc = sqlite3_step(st_);
        // SQLite refuses new bindings on a stepped statement until it is reset. A reset keeps the
        // old values, so they are cleared too: a shorter list would otherwise reuse those of the
        // row before.
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
        return rc == SQLITE_DONE ? sqlite3_last_insert_rowid(s_.handle()) : -1;
    }

private:
    db::Session& s_;
    sqlite3_stmt* st_ = nullptr;
};

// Amounts, prices and quantities are stored multiplied by 1000; the text drops that factor, so
// 3500000 becomes 3500. Zero gives an empty text.
inline QString amountText(double v)
{
    // Display twins are not read by the computations; a plain text suffices.
    return v == 0 ? QString() : QString::number(v / 1000.0, 'f', 0);
}

} // namespace detail

// Fills the finance file attached under `fin` (empty tables expected).
inline bool fillYear(db::Session& s, const QString& fin, const Options& o)
{
    using namespace detail;
    std::mt19937 rng(o.seed);
    // The engine's sequence is fixed by the C++ standard, while its distributions may differ
    // between libraries; a plain remainder does not. Gives 0 to n - 1; n must be positive.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    int totalWeight = 0;
    for (const Pair& p : kPairs)
        totalWeight += p.weight;
    // Takes weights off the draw until it falls below 0. The weights add up to 104; a draw of 25
    // leaves 5 after the first pair (20) and -5 after the second (10), so 1111/4611 is chosen.
    auto pickPair = [&]() -> const Pair& {
        int w = pick(totalWeight);
        for (const Pair& p : kPairs)
            if ((w -= p.weight) < 0)
                return p;
        return kPairs[0];
    };
    // A pair of the wanted kind (stock or not), by the same weights.
    auto pickPlainOrStock = [&](bool stockWanted) -> const Pair& {
        // Draws again until the kind fits, so the number of draws varies. The loop can end only
        // while the table holds a pair of the wanted kind that is not foreign. Stock pairs have 9
        // of the 104 weights.
        for (;;) {
            const Pair& p = pickPair();
            if (p.stock == stockWanted && !p.foreign)
                return p;
        }
    };

    // Declared before the inserts, so on every return they are finalized before the transaction
    // object is destroyed.
    db::WriteTransaction tx(s, {fin});
    Insert header(s, fin + QStringLiteral(".chungtu"),
                  {QStringLiteral("Loaict"), QStringLiteral("SOCT"), QStringLiteral("sohieuct"), QStringLiteral("Ngayct"),
                   QStringLiteral("ngayctchuan")});
    // Both line.run calls in the voucher loop must list their 33 values in exactly this order,
    // since nothing checks a value against its column name.
    Insert line(s, fin + QStringLiteral(".chitietct"),
                {QStringLiteral("chitietctid"), QStringLiteral("idct"), QStringLiteral("Matkno"), QStringLiteral("Matkco"),
                 QStringLiteral("Sotienvnd"), QStringLiteral("Strsotienvnd"), QStringLiteral("Loaitien"),
                 QStringLiteral("Sotienngoaite"), QStringLiteral("Tenphongbanno"), QStringLiteral("Tenphongbanco"),
                 QStringLiteral("Tendoituongno"), QStringLiteral("Tendoituongco"), QStringLiteral("tennguonkinhphino"),
                 QStringLiteral("Tennguonkinhphico"), QStringLiteral("SHtaikhoannganhangno"),
                 QStringLiteral("SHtaikhoannganhangco"), QStringLiteral("MucNSCD"), QStringLiteral("TieumucNSCD"),
                 QStringLiteral("ChitieuNSCD"), QStringLiteral("idNSCD"), QStringLiteral("IDnganhangno"),
                 QStringLiteral("TenVTTS"), QStringLiteral("MasoVTTS"), QStringLiteral("Donvitinh"),
                 QStringLiteral("soluong"), QStringLiteral("dongia"), QStringLiteral("Diengiai"),
                 QStringLiteral("Strsoluong"), QStringLiteral("Strdongia"), QStringLiteral("iddoituongno"),
                 QStringLiteral("iddoituongco"), QStringLiteral("idphongbanno"), QStringLiteral("idphongbanco")});
    Insert opening(s, fin + QStringLiteral(".sodudaunam"),
                   {QStringLiteral("matk"), QStringLiteral("Tenphongban"), QStringLiteral("Tendoituong"),
                    QStringLiteral("Loaitien"), QStringLiteral("Sodudaunamvndno"), QStringLiteral("Sodudaunamvndco"),
                    QStringLiteral("Sodudaunamngoaiteno"), QStringLiteral("Sodudaunamngoaiteco"),
                    QStringLiteral("tennguonkinhphi")});
    Insert stock(s, fin + QStringLiteral(".vattuHH"),
                 {QStringLiteral("tenkho"), QStringLiteral("tenvtts"), QStringLiteral("masovtts"), QStringLiteral("dongia"),
                  QStringLiteral("Strdongia"), QStringLiteral("donvitinh"), QStringLiteral("matk"),
                  QStringLiteral("ngayctchuan"), QStringLiteral("idct"), QStringLiteral("idchitietct"),
                  QStringLiteral("diengiai"), QStringLiteral("soluongnhap"), QStringLiteral("SotienVNDnhap"),
                  QStringLiteral("soluongxuat"), QStringLiteral("SotienVNDxuat"), QStringLiteral("soluongton"),
                  QStringLiteral("SotienVNDton")});
    Insert stockOpening(s, fin + QStringLiteral(".vattuHHdaunam"),
                        {QStringLiteral("tenkho"), QStringLiteral("tenvtts"), QStringLiteral("masovtts"),
                         QStringLiteral("dongia"), QStringLiteral("Strdongia"), QStringLiteral("donvitinh"),
                         QStringLiteral("matk"), QStringLiteral("soluongton"), QStringLiteral("sotienvndton")});
    if (!tx.ok() || !header.ok() || !line.ok() || !opening.ok() || !stock.ok() || !stockOpening.ok())
        return false;

    const QString dong = QStringLiteral("Đồng Việt Nam");
    const QString fundCD = QStringLiteral("Kinh phí CĐ");
    // Opening balances of the usual accounts.
    for (const char* tk : {"1111", "1121", "1112", "1122", "3311", "3121", "4611", "1521", "2113", "4661"}) {
        const bool creditSide = tk[0] == '3' || tk[0] == '4';
        const bool foreign = QLatin1String(tk).endsWith(QLatin1String("2")) && tk[0] == '1';
        // Accounts starting with 3 get four rows, each with its own drawn counterparty, which may
        // repeat; the others get one. That makes 16 opening rows.
        for (int k = 0; k < (tk[0] == '3' ? 4 : 1); ++k) {
            const double v = 1000.0 * (1000000 + pick(50000000));
            const double nt = foreign ? 1000.0 * (100 + pick(2000)) : 0;
            // Elements of a braced list are evaluated left to right, so the department is drawn
            // before the counterparty with every compiler. The later run calls that draw inside
            // their lists rely on this too.
            if (opening.run({QString::fromUtf8(tk), QString::fromUtf8(kDepartments[pick(8)]),
                             QString::fromUtf8(kParties[pick(12)]), foreign ? QStringLiteral("USD") : dong,
                             creditSide ? 0.0 : v, creditSide ? v : 0.0, creditSide ? 0.0 : nt, creditSide ? nt : 0.0,
                             fundCD}) < 0)
                return false;
        }
    }
    // Opening stock.
    for (const char* kho : kStores)
        for (const auto& m : kMaterials) {
            const double price = 1000.0 * (5000 + 1000 * pick(50));
            const double qty = 1000.0 * (1 + pick(40));
            // Quantity and price both carry the factor 1000, so their product is divided by it
            // once: 2 units at 5000 are 2000 * 5000000 / 1000 = 10000000, that is 10000.
            stockOpening.run({QString::fromUtf8(kho), QString::fromUtf8(m[0]), QString::fromUtf8(m[1]), price,
                              amountText(price), QString::fromUtf8(m[2]), QStringLiteral("152"), qty,
                              std::round(qty * price / 1000.0)});
            stock.run({QString::fromUtf8(kho), QString::fromUtf8(m[0]), QString::fromUtf8(m[1]), price,
                       amountText(price), QString::fromUtf8(m[2]), QStringLiteral("152"), QVariant(), 0, 0,
                       QStringLiteral("Tồn đầu năm"), 0.0, 0.0, 0.0, 0.0, qty, std::round(qty * price / 1000.0)});
        }

    int made = 0, number = 0;
    while (made < o.lines) {
        const int day = 1 + pick(365);
        const QDate d = QDate(o.year.toInt(), 1, 1).addDays(day - 1);
        const bool closing = pick(100) == 0;
        const QString kind = closing ? QStringLiteral("Chứng từ kết chuyển") : QStringLiteral("Phiếu chi");
        ++number;
        const qint64 id = header.run({kind, number, QStringLiteral("PC %1").arg(number), d.toString(QStringLiteral("dd/MM/yyyy")),
                                      d.toString(QStringLiteral("yyyyMMdd"))});
        if (id < 0)
            return false;
        // At least 1, since the outer loop runs only while lines are still due. With 998 of 1000
        // made and 4 drawn, the voucher gets 2.
        const int n = std::min(1 + pick(4), o.lines - made);
        for (int k = 1; k <= n; ++k, ++made) {
            const bool stockYear = o.stockPercent > 0;
            // The draw comes last in the condition, so plain years and closing vouchers do not
            // spend it.
            const bool stockLine = stockYear && !closing && pick(100) < o.stockPercent;
            const Pair& p = closing ? kPairs[0] : stockYear ? pickPlainOrStock(stockLine) : pickPair();
            const double vnd = 1000.0 * (10000 * (1 + pick(5000)));
            // One in four lines of a foreign pair stays in the home currency; of the rest, two
            // thirds are USD and one third EUR. One in twenty home currency lines gets an empty
            // currency name.
            const bool foreign = p.foreign && pick(4) != 0;
            const QString currency = foreign ? (pick(3) ? QStringLiteral("USD") : QStringLiteral("EUR"))
                                             : (pick(20) ? dong : QString());
            const double nt = foreign ? std::round(vnd / 23000.0) : 0;
            const int item = pick(6);
            const bool fund = pick(5) != 0;
            const int depIx = pick(8), partyIx = pick(12);
            const QString dep = QString::fromUtf8(kDepartments[depIx]);
            const QString party = QString::fromUtf8(kParties[partyIx]);
            // Counted, not drawn: the years stay the same draw for draw.
            const bool linked = made % 100 < o.linkedPercent;
            const auto& m = kMaterials[pick(5)];
            const QString no = QString::fromUtf8(p.no), co = QString::fromUtf8(p.co);
            if (stockYear && p.stock) {
                // A stock line of the materials year: one of many materials at
                // one of three prices, in one of the stores.
                const int mat = pick(o.materials);
                // Material 100 has 100 % 97 = 3, so its base is 4000 and its price 4000, 4500 or
                // 5000.
                const double price = 1000.0 * (1000 * (1 + mat % 97) + 500 * pick(3));
                const double qty = 1000.0 * (1 + pick(20));
                const double value = std::round(qty * price / 1000.0);
                const QString store = QString::fromUtf8(kStores[pick(3)]);
                // Stock debited is a receipt, stock credited an issue. The store goes into the
                // counterparty column on the stock account's side, and the counterparty into the
                // other one.
                const bool in = no.startsWith(QLatin1String("15"));
                // The four ids stay 0 here whatever linkedPercent is. No ledger row is written
                // either: the movement exists only as this line's quantity and price.
                if (line.run({k, id, no, co, value, amountText(value), dong, 0.0, in ? QString() : dep,
                              in ? dep : QString(), in ? store : party, in ? party : store, fundCD, fundCD, QString(),
                              QString(), QString(), QString(), QString(), 0, 0,
                              QStringLiteral("Vật tư %1").arg(mat, 4, 10, QChar(u'0')),
                              QStringLiteral("VT%1").arg(mat, 4, 10, QChar(u'0')), QStringLiteral("Cái"), qty, price,
                              in ? QStringLiteral("Nhập vật tư") : QStringLiteral("Xuất vật tư"), amountText(qty),
                              amountText(price), 0, 0, 0, 0}) < 0)
                    return false;
                continue;
            }
            // Department, counterparty and bank account are filled only on a side whose account
            // starts with 6, 3 or 112. For 6612/1121 that is a debit department and a credit bank
            // account, TK-0 to TK-2. Lines of closing vouchers carry 9999 in IDnganhangno.
            if (line.run({k, id, no, co, vnd, amountText(vnd), currency, nt,
                          no.startsWith(u'6') ? dep : QString(), co.startsWith(u'6') ? dep : QString(),
                          no.startsWith(u'3') ? party : QString(), co.startsWith(u'3') ? party : QString(),
                          fund ? fundCD : QString(), fund ? fundCD : QString(),
                          no.startsWith(QLatin1String("112")) ? QStringLiteral("TK-%1").arg(pick(3)) : QString(),
                          co.startsWith(QLatin1String("112")) ? QStringLiteral("TK-%1").arg(pick(3)) : QString(),
                          QString::fromUtf8(kItems[item][0]), QString::fromUtf8(kItems[item][1]),
                          QString::fromUtf8(kItems[item][2]), pick(10) == 0 ? 1 : 0, closing ? 9999 : 0,
                          p.stock ? QString::fromUtf8(m[0]) : QString(), p.stock ? QString::fromUtf8(m[1]) : QString(),
                          p.stock ? QString::fromUtf8(m[2]) : QString(), 0.0, 0.0, QStringLiteral("Chi hoạt động"),
                          QString(), QString(), linked && no.startsWith(u'3') ? partyIx + 1 : 0,
                          linked && co.startsWith(u'3') ? partyIx + 1 : 0, linked && no.startsWith(u'6') ? depIx + 1 : 0,
                          linked && co.startsWith(u'6') ? depIx + 1 : 0}) < 0)
                return false;
            // Reached in the plain year only, as stock pairs of a materials year have left by the
            // continue. Quantity and price are drawn afresh, so the ledger value is independent of
            // the line's amount; id and k tie the row to its line.
            if (p.stock) {
                const bool in = no.startsWith(QLatin1String("15"));
                const double price = 1000.0 * (5000 + 1000 * pick(50));
                const double qty = 1000.0 * (1 + pick(10));
                const double value = std::round(qty * price / 1000.0);
                stock.run({QString::fromUtf8(kStores[pick(3)]), QString::fromUtf8(m[0]), QString::fromUtf8(m[1]), price,
                           amountText(price), QString::fromUtf8(m[2]), QStringLiteral("152"),
                           d.toString(QStringLiteral("yyyyMMdd")), id, k, QStringLiteral("Nhập xuất vật tư"),
                           in ? qty : 0.0, in ? value : 0.0, in ? 0.0 : qty, in ? 0.0 : value, 0.0, 0.0});
            }
        }
    }
    // The returns above leave without reaching this, so only a complete year is committed.
    return tx.commit();
}

} // namespace gendata
