// The opening stock window (the materials window on the year's opening
// stock) against a model of the test's own: rows typed whole (a warehouse,
// a material by its abbreviation or written out with its code and unit, the
// account, a price and a quantity with decimals, the value the window works
// out), saved; rows changed or deleted under "Sửa" and saved; new rows and
// edits given up with "Huỷ". After every command the opening stock is read
// and compared field by field (the hidden numbers, each shown value x 1000,
// among them), with the ledger's opening rows, the year's stock summary, the
// change stamp and the carry mark told after each save.
#include "materials/frmvattu.h"
#include "model/common.h"
#include "support/storedrows.h"

#include <QtWidgets/QMdiArea>

#include <algorithm>
#include <memory>

namespace {

using namespace modeltest;
using storedrows::Row;

enum Col { Kho = 0, Ten = 1, MaSo = 2, DonVi = 3, MaTK = 4, DonGia = 5, SoLuong = 6, GiaTri = 7 };

struct Stock {
    int warehouse = 1;   // "Kho <n>": each row its own
    bool listed = true;  // the material "Giấy A4" typed as "gia4", else "Bút bi" written out
    QString account;     // "" (the window puts 152) or "153"
    Typed price;         // with decimals
    Typed quantity;      // with decimals

    QString name() const { return listed ? QStringLiteral("Giấy A4") : QStringLiteral("Bút bi"); }
    QString code() const { return listed ? QStringLiteral("VL01") : QStringLiteral("BB2"); }
    QString unit() const { return listed ? QStringLiteral("Gram") : QStringLiteral("Cái"); }
    // Price x quantity in millionths of đồng (thousandths x thousandths).
    qint64 millionths() const { return price.thousandths() * quantity.thousandths(); }
    // The value the window works out: price x quantity written as a figure
    // of whole đồng, rounded half-way to the even neighbour as every figure
    // is written.
    qint64 value() const { return halfEven(millionths(), 1000000); }
    // A product of exactly half a đồng over is worked in the floating point
    // of the window's expressions, which may land on either side of the half.
    bool halfWay() const { return millionths() % 1000000 == 500000; }
};
std::string show(const Stock& s)
{
    return "Stock{" + std::to_string(s.warehouse) + ", " + (s.listed ? "true" : "false") + ", " +
           modelcheck::lit(s.account) + ", " + show(s.price) + ", " + show(s.quantity) + "}";
}

struct Model {
    QList<Stock> rows; // in the order typed (the table's)
    int warehouses = 0; // the last warehouse number given
    qint64 stamp = 0;
};

// A number of `figures` (a range of ends met by every run) with up to
// three decimals, the last not 0.
rc::Gen<Typed> genNumber(const char* what, int figures)
{
    return rc::gen::exec([what, figures] {
        QString whole = QString::number(*rc::gen::inRange(1, 10));
        const int digits = *modelcheck::ranged(std::string(what) + " figures", 1, figures);
        for (int i = 1; i < digits; ++i)
            whole += QString::number(*rc::gen::inRange(0, 10));
        QString decimals;
        const int places = *modelcheck::ranged(std::string(what) + " decimals", 0, 3);
        for (int i = 0; i < places; ++i)
            decimals += QString::number(*rc::gen::inRange(i + 1 < places ? 0 : 1, 10));
        return Typed{whole, decimals};
    });
}
rc::Gen<Typed> genPrice() { return genNumber("price", 7); }
rc::Gen<Typed> genQuantity() { return genNumber("quantity", 4); }
rc::Gen<Stock> genStock()
{
    return rc::gen::exec([] {
        Stock s;
        s.listed = *rc::gen::weightedElement<bool>({{3, true}, {1, false}});
        s.account = *rc::gen::weightedElement<QString>({{2, QString()}, {1, QStringLiteral("152")}, {1, QStringLiteral("153")}});
        s.price = *genPrice();
        s.quantity = *genQuantity();
        return s;
    });
}

Row predicted(const Stock& s, qint64 value)
{
    return Row{{"tenkho", QStringLiteral("Kho %1").arg(s.warehouse)},
               {"tenvtts", s.name()},
               {"masovtts", s.code()},
               {"donvitinh", s.unit()},
               {"matk", s.account.isEmpty() ? QStringLiteral("152") : s.account},
               {"strdongia", s.price.shown()},
               {"dongia", double(s.price.thousandths())},
               {"strsoluongton", s.quantity.shown()},
               {"soluongton", double(s.quantity.thousandths())},
               {"strsotienvndton", grouped(QString::number(value))},
               {"sotienvndton", double(value * 1000)}};
}

modelcheck::Tally& tally()
{
    static modelcheck::Tally t;
    return t;
}

QString compare(const Model& m, const QString& after)
{
    QStringList differ;
    if (const qlonglong st = financeStamp(); st != m.stamp)
        differ << QStringLiteral("the finance file's change stamp predicted %1, stored %2").arg(m.stamp).arg(st);
    const db::Recordset rs = S().query(QStringLiteral("SELECT * FROM finance.vattuHHdaunam ORDER BY id"));
    if (rs.recordCount() != m.rows.size())
        differ << QStringLiteral("%1 rows predicted, %2 stored").arg(m.rows.size()).arg(rs.recordCount());
    // Each row's value: at exactly half a đồng over, the neighbour stored
    // when it is one of the two.
    QList<qint64> values;
    for (int i = 0; i < m.rows.size(); ++i) {
        const Stock& s = m.rows[i];
        qint64 v = s.value();
        if (s.halfWay() && i < rs.recordCount()) {
            const qint64 stored = std::llround(rs.valueAt(i, QStringLiteral("sotienvndton")).toDouble() / 1000);
            if (stored == s.millionths() / 1000000 || stored == s.millionths() / 1000000 + 1)
                v = stored;
        }
        values << v;
    }
    for (int i = 0; i < std::min<int>(rs.recordCount(), int(m.rows.size())); ++i)
        for (const QString& d :
             storedrows::differences(predicted(m.rows[i], values[i]), storedrows::rowOf(rs, i), {QStringLiteral("id")}))
            differ << QStringLiteral("row %1: %2").arg(i + 1).arg(d);
    // The ledger's opening rows and the year's summary: each row's stock at
    // the start of the year and at its end (no voucher moves these items).
    // The summary shows each item's price in whole đồng, rounded half-way to
    // the even neighbour; the ledger's row as typed.
    QStringList want, wantSummary, ledger, summary;
    for (int i = 0; i < m.rows.size(); ++i) {
        const Stock& s = m.rows[i];
        const QString row = QStringLiteral("Kho %1|%2|%3|%4|%5");
        want << row.arg(s.warehouse).arg(s.name(), s.price.shown()).arg(s.quantity.thousandths()).arg(values[i] * 1000);
        const qint64 price = halfEven(s.price.thousandths(), 1000);
        wantSummary << row.arg(s.warehouse)
                           .arg(s.name(), price ? grouped(QString::number(price)) : QString())
                           .arg(s.quantity.thousandths())
                           .arg(values[i] * 1000);
    }
    const db::Recordset l = S().query(QStringLiteral(
        "SELECT tenkho, tenvtts, strdongia, soluongton, sotienvndton FROM finance.vattuHH WHERE diengiai = 'Tồn đầu năm'"));
    for (int i = 0; i < l.recordCount(); ++i)
        ledger << QStringLiteral("%1|%2|%3|%4|%5")
                      .arg(l.valueAt(i, 0).toString(), l.valueAt(i, 1).toString(), l.valueAt(i, 2).toString())
                      .arg(qint64(std::llround(l.valueAt(i, 3).toDouble())))
                      .arg(qint64(std::llround(l.valueAt(i, 4).toDouble())));
    const db::Recordset t = S().query(QStringLiteral(
        "SELECT tenkho, tenvtts, strdongia, soluongtondauky, sotienvndtondauky, soluongton, sotienvndton "
        "FROM finance.tonghopvattuHH"));
    for (int i = 0; i < t.recordCount(); ++i) {
        const qint64 q0 = std::llround(t.valueAt(i, 3).toDouble()), v0 = std::llround(t.valueAt(i, 4).toDouble());
        const qint64 q1 = std::llround(t.valueAt(i, 5).toDouble()), v1 = std::llround(t.valueAt(i, 6).toDouble());
        summary << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(t.valueAt(i, 0).toString(), t.valueAt(i, 1).toString(), t.valueAt(i, 2).toString())
                       .arg(q0)
                       .arg(v0) +
                       (q0 == q1 && v0 == v1 ? QString() : QStringLiteral(" (at the end %1|%2)").arg(q1).arg(v1));
    }
    std::sort(want.begin(), want.end());
    std::sort(wantSummary.begin(), wantSummary.end());
    std::sort(ledger.begin(), ledger.end());
    std::sort(summary.begin(), summary.end());
    if (ledger != want)
        differ << QStringLiteral("the ledger's opening rows predicted [%1], stored [%2]").arg(want.join(u';'), ledger.join(u';'));
    if (summary != wantSummary)
        differ << QStringLiteral("the stock summary predicted [%1], stored [%2]").arg(wantSummary.join(u';'), summary.join(u';'));
    return afterCommand(after, differ);
}

struct Window {
    modelcheck::Hand* hand = nullptr;
    frmvattu* w = nullptr;
};
using Command = rc::state::Command<Model, Window>;

void expectMode(Window& sut, const char* mode, const std::string& what)
{
    modeltest::expectMode(sut.w->chosenMode(), mode, what, sut.hand->messages);
}

void check(const Model& after, Window& sut, const std::string& what, bool saved)
{
    const QString carry = QStringLiteral("Năm 2015 đã chuyển vật tư tồn sang năm 2016. Vật tư tồn đầu năm vừa ghi làm thay "
                                         "đổi vật tư tồn cuối năm: cần chuyển vật tư tồn sang năm sau lại!");
    expectNoDifference(withCarry(compare(after, QString::fromStdString(what)), sut.hand->messages, carry, saved),
                       sut.hand->messages);
}

// The grid's row of warehouse `n`, as the screen shows it.
int rowOf(Window& sut, int warehouse)
{
    const db::Recordset& rs = sut.w->Data1.recordset();
    for (int i = 0; i < rs.recordCount(); ++i)
        if (rs.valueAt(i, QStringLiteral("tenkho")).toString() == QStringLiteral("Kho %1").arg(warehouse))
            return i;
    return -1;
}

QString cell(int row, int col, const QString& text) { return cellKeys("DBGridtonghoptvthh", row, col, text); }

QString stockKeys(int row, const Stock& s)
{
    QStringList k{cell(row, Kho, QStringLiteral("Kho %1").arg(s.warehouse))};
    if (s.listed) {
        k << cell(row, Ten, QStringLiteral("gia4"));
    } else {
        k << cell(row, Ten, s.name()) << cell(row, MaSo, s.code()) << cell(row, DonVi, s.unit());
    }
    if (!s.account.isEmpty())
        k << cell(row, MaTK, s.account);
    k << cell(row, DonGia, s.price.keys()) << cell(row, SoLuong, s.quantity.keys());
    return k.join(u' ');
}

// A new row typed whole and saved ("&Nhập mới", its cells, "&Ghi đĩa");
// with `cancel` given up with "&Huỷ nhập".
struct NewStock : Command {
    Stock s;
    bool cancel = false;
    explicit NewStock(const Model& m) : s(*genStock()), cancel(*rc::gen::weightedElement<bool>({{5, false}, {1, true}}))
    {
        s.warehouse = m.warehouses + 1;
    }
    NewStock(Stock given, bool cancelled) : s(std::move(given)), cancel(cancelled) {}
    void checkPreconditions(const Model& m) const override
    {
        RC_PRE(m.rows.size() < 8);
        for (const Stock& x : m.rows)
            RC_PRE(x.warehouse != s.warehouse);
    }
    void apply(Model& m) const override
    {
        m.warehouses = std::max(m.warehouses, s.warehouse);
        if (cancel)
            return;
        m.rows.append(s);
        ++m.stamp;
    }
    void run(const Model& m, Window& sut) const override
    {
        tally().count(cancel ? "NewStockCancelled" : "NewStock");
        sut.hand->clear();
        sut.hand->answerQuestions = QStringLiteral("yes");
        sut.hand->type(QStringLiteral("<A-n>"));
        expectMode(sut, "nap", "\"Nhập mới\"");
        sut.hand->type(stockKeys(sut.w->DBGridtonghoptvthh->currentRecord(), s));
        sut.hand->type(cancel ? QStringLiteral("<A-h>") : QStringLiteral("<A-g>"));
        expectMode(sut, "xem", cancel ? "\"Huỷ nhập\"" : "the new row's save");
        check(nextState(m), sut, cancel ? "a new row given up" : "a new row saved", !cancel);
    }
    void show(std::ostream& os) const override
    {
        os << "std::make_shared<NewStock>(" << ::show(s) << ", " << (cancel ? "true" : "false") << "),";
    }
};

// One change under "Sửa": a row's price, quantity or material, or a row
// deleted.
struct StockChange {
    enum Kind { Price, Quantity, Material, Drop } kind = Price;
    int row = 0; // the place of the row among the model's
    Typed amount;
};
std::string show(const StockChange& c)
{
    static const char* kinds[] = {"Price", "Quantity", "Material", "Drop"};
    return std::string("StockChange{StockChange::") + kinds[c.kind] + ", " + std::to_string(c.row) + ", " +
           show(c.amount) + "}";
}

// "&Sửa", the changes, then "&Ghi đĩa"; with `cancel` "&Huỷ sửa".
struct EditStock : Command {
    QList<StockChange> changes;
    bool cancel = false;
    explicit EditStock(const Model& m)
    {
        int rows = int(m.rows.size());
        const int n = *rc::gen::inRange(1, 4);
        for (int i = 0; i < n && rows > 0; ++i) {
            StockChange c;
            c.kind = StockChange::Kind(*rc::gen::weightedElement<int>({{3, 0}, {3, 1}, {1, 2}, {rows > 1 ? 3 : 0, 3}}));
            // A row deleted mostly one with rows after it: what a delete
            // does to its neighbours shows there.
            c.row = c.kind == StockChange::Drop && rows > 1 && *rc::gen::weightedElement<bool>({{3, true}, {1, false}})
                        ? *genIndex(rows - 1)
                        : *genIndex(rows);
            c.amount = c.kind == StockChange::Price ? *genPrice() : *genQuantity();
            rows -= c.kind == StockChange::Drop ? 1 : 0;
            changes << c;
        }
        cancel = *rc::gen::weightedElement<bool>({{4, false}, {1, true}});
    }
    EditStock(QList<StockChange> c, bool cancelled) : changes(std::move(c)), cancel(cancelled) {}
    void checkPreconditions(const Model& m) const override
    {
        int rows = int(m.rows.size());
        RC_PRE(rows > 0);
        for (const StockChange& c : changes) {
            RC_PRE(c.row < rows);
            RC_PRE(c.kind != StockChange::Drop || rows > 1);
            rows -= c.kind == StockChange::Drop ? 1 : 0;
        }
    }
    static void change(const StockChange& c, QList<Stock>& rows)
    {
        switch (c.kind) {
        case StockChange::Price:
            rows[c.row].price = c.amount;
            break;
        case StockChange::Quantity:
            rows[c.row].quantity = c.amount;
            break;
        case StockChange::Material:
            rows[c.row].listed = !rows[c.row].listed;
            break;
        case StockChange::Drop:
            rows.removeAt(c.row);
            break;
        }
    }
    void apply(Model& m) const override
    {
        if (cancel)
            return;
        for (const StockChange& c : changes)
            change(c, m.rows);
        ++m.stamp;
    }
    void run(const Model& m, Window& sut) const override
    {
        tally().count(cancel ? "EditStockCancelled" : "EditStock");
        sut.hand->clear();
        sut.hand->answerQuestions = QStringLiteral("yes");
        sut.hand->type(QStringLiteral("<Click:DBGridtonghoptvthh:%1:%2> <A-s>").arg(std::max(0, rowOf(sut, m.rows[0].warehouse))).arg(int(DonVi)));
        expectMode(sut, "sua", "\"Sửa\"");
        QList<Stock> rows = m.rows;
        for (const StockChange& c : changes) {
            const Stock& s = rows[c.row];
            const int row = rowOf(sut, s.warehouse);
            switch (c.kind) {
            case StockChange::Price:
                sut.hand->type(cell(row, DonGia, c.amount.keys()));
                break;
            case StockChange::Quantity:
                sut.hand->type(cell(row, SoLuong, c.amount.keys()));
                break;
            case StockChange::Material: {
                Stock other = s;
                other.listed = !s.listed;
                sut.hand->type(other.listed ? cell(row, Ten, QStringLiteral("gia4"))
                                            : cell(row, Ten, other.name()) + u' ' + cell(row, MaSo, other.code()) + u' ' +
                                                  cell(row, DonVi, other.unit()));
                break;
            }
            case StockChange::Drop:
                sut.hand->type(QStringLiteral("<Click:DBGridtonghoptvthh:%1:%2> <A-x>").arg(row).arg(int(DonVi)));
                break;
            }
            change(c, rows);
        }
        sut.hand->type(cancel ? QStringLiteral("<A-h>") : QStringLiteral("<A-g>"));
        expectMode(sut, "xem", cancel ? "\"Huỷ sửa\"" : "the edit's save");
        check(nextState(m), sut, cancel ? "an edit given up" : "an edit saved", !cancel);
    }
    void show(std::ostream& os) const override
    {
        os << "std::make_shared<EditStock>(QList<StockChange>{";
        for (const StockChange& c : changes)
            os << ::show(c) << ", ";
        os << "}, " << (cancel ? "true" : "false") << "),";
    }
};

class StockModel : public WindowModel<Model, Window> {
protected:
    void prepareYear() override
    {
        lineReferences({"1111", "152", "153"});
        exec(QStringLiteral("DELETE FROM finance.vattuHHdaunam"));
        testsupport::seed(S(), QStringLiteral("UPDATE finance.khoa SET namchuyenvattu = '2016'"));
        G().carrySeen.mark = carrymark::Carried{false, true, QStringLiteral("2015"), QStringLiteral("2016")};
    }
    void openWindow() override { main->tbMenu_ButtonClick(QStringLiteral("mnuvattuHHdaunam")); }
    QWidget* window() const override
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<frmvattu*>(top); f && f->isVisible())
                return f;
        return nullptr;
    }
    Model initial() override
    {
        Model m;
        m.stamp = financeStamp();
        return m;
    }
    Window sut() override { return Window{hand_.get(), qobject_cast<frmvattu*>(window())}; }
    void closeWindows() override
    {
        // A top-level window deleted takes its own children with it.
        QList<QPointer<QWidget>> windows;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<frmvattu*>(top))
                windows << top;
        for (const QPointer<QWidget>& w : windows)
            delete w.data();
    }

    std::function<void()> property()
    {
        const auto commands = *fullRangeCommands(Model{}, [](const Model& m) {
            using namespace rc::state::gen;
            if (m.rows.isEmpty())
                return execOneOfWithArgs<NewStock>()(m);
            return execOneOfWithArgs<NewStock, EditStock, EditStock>()(m);
        });
        return [this, commands] { runSequence(commands); };
    }
};

TEST_F(StockModel, StoredAsTheModelPredicts)
{
    modelcheck::Settings s;
    s.seed = 112;
    s.runs = 8;
    s.length = 10;
    modelcheck::run("StockModel", "replay", s, [this] { return property(); }, tally());
}

} // namespace

// Sequences kept as cases.
namespace {

// The first of three rows deleted under "Sửa" and saved: the rows after it
// stay, each as it was.
TEST_F(StockModel, ADeleteLeavesTheRowsAfterIt)
{
    replay({
        std::make_shared<NewStock>(Stock{1, true, "", Typed{"1", ""}, Typed{"1", ""}}, false),
        std::make_shared<NewStock>(Stock{2, false, "153", Typed{"2", ""}, Typed{"2", ""}}, false),
        std::make_shared<NewStock>(Stock{3, true, "", Typed{"3", ""}, Typed{"3", ""}}, false),
        std::make_shared<EditStock>(QList<StockChange>{StockChange{StockChange::Drop, 0, Typed{"", ""}}, }, false),
    });
}

} // namespace
