// The opening balances window against a model of the test's own: rows typed
// whole in the grid (an account of the chart, a counterparty by its
// abbreviation, the đồng or a foreign currency, a debit or credit amount of
// one to twelve figures with decimals, the fund), saved; rows opened with
// "Sửa", any cell changed (the row's own, and a cell of another row on the
// way), saved; new rows and edits given up with "Huỷ"; rows deleted. After
// every command the table is read and compared field by field with the
// model: every column, the hidden numbers (each amount x 1000) among them,
// the change stamp, and the year's carry mark told after each write.
#include "balances/frmsodudaunam.h"
#include "model/common.h"
#include "support/storedrows.h"

#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include <algorithm>
#include <memory>

namespace {

using namespace modeltest;
using storedrows::Row;

const QString kDong = QStringLiteral("Đồng Việt Nam");
const QString kDollar = QStringLiteral("Đô la Mỹ");
const QString kFunds = QStringLiteral("Kinh phí CĐ");

// Grid columns.
enum Col { Account = 0, Unit = 1, Party = 2, Currency = 3, VndDebit = 4, VndCredit = 5, ForeignDebit = 6, ForeignCredit = 7 };

struct Balance {
    QString account;
    bool party = false; // the counterparty "Công ty Sao Mai" typed as "csm"
    bool dollars = false;
    bool credit = false;
    Typed vnd;
    Typed foreign; // a dollar row's
    qint64 id = 0; // the stored row's, once saved
};
std::string show(const Balance& b)
{
    return "Balance{" + modelcheck::lit(b.account) + ", " + (b.party ? "true" : "false") + ", " +
           (b.dollars ? "true" : "false") + ", " + (b.credit ? "true" : "false") + ", " + show(b.vnd) + ", " +
           show(b.foreign) + "}";
}

struct Model {
    QList<Balance> rows; // in the order saved
    qint64 stamp = 0;
    qint64 lastId = 0; // the table's counter: each new row takes the next, kept or not
};

rc::Gen<Balance> genBalance()
{
    return rc::gen::exec([] {
        Balance b;
        b.account = *rc::gen::element(QStringLiteral("1111"), QStringLiteral("1121"), QStringLiteral("4611"),
                                      QStringLiteral("4612"), QStringLiteral("6612"));
        b.party = *rc::gen::weightedElement<bool>({{3, false}, {1, true}});
        b.dollars = *rc::gen::weightedElement<bool>({{4, false}, {1, true}});
        b.credit = *rc::gen::arbitrary<bool>();
        b.vnd = *genAmount();
        if (b.dollars)
            b.foreign = *genAmount();
        return b;
    });
}

Row predicted(const Balance& b)
{
    const QString side = b.credit ? QStringLiteral("co") : QStringLiteral("no");
    Row r{{"id", b.id},
          {"matk", b.account},
          {"loaitien", b.dollars ? kDollar : kDong},
          {"tennguonkinhphi", kFunds},
          {"strsodudaunamvnd" + side, b.vnd.shown()},
          {"sodudaunamvnd" + side, double(b.vnd.thousandths())}};
    if (b.dollars) {
        r.insert("strsodudaunamngoaite" + side, b.foreign.shown());
        r.insert("sodudaunamngoaite" + side, double(b.foreign.thousandths()));
    }
    if (b.party) {
        r.insert(QStringLiteral("tendoituong"), QStringLiteral("Công ty Sao Mai"));
        r.insert(QStringLiteral("tenphongban"), QStringLiteral("Phòng Tài vụ"));
    }
    return r;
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
    const db::Recordset rs = S().query(QStringLiteral("SELECT * FROM finance.sodudaunam ORDER BY id"));
    QList<Balance> want = m.rows;
    std::sort(want.begin(), want.end(), [](const Balance& a, const Balance& b) { return a.id < b.id; });
    if (rs.recordCount() != want.size())
        differ << QStringLiteral("%1 rows predicted, %2 stored").arg(want.size()).arg(rs.recordCount());
    for (int i = 0; i < rs.recordCount(); ++i) {
        const Row got = storedrows::rowOf(rs, i);
        const qint64 id = got.value(QStringLiteral("id")).toLongLong();
        const auto it = std::find_if(want.cbegin(), want.cend(), [id](const Balance& b) { return b.id == id; });
        if (it == want.cend()) {
            differ << QStringLiteral("row %1 (%2) stored, none predicted").arg(id).arg(got.value(QStringLiteral("matk")).toString());
            continue;
        }
        for (const QString& d : storedrows::differences(predicted(*it), got))
            differ << QStringLiteral("row %1: %2").arg(id).arg(d);
    }
    return afterCommand(after, differ);
}

struct Window {
    modelcheck::Hand* hand = nullptr;
    frmsodudaunam* w = nullptr;
};
using Command = rc::state::Command<Model, Window>;

void expectMode(Window& sut, const char* mode, const std::string& what)
{
    modeltest::expectMode(sut.w->modeText(), mode, what, sut.hand->messages);
}

void check(const Model& after, Window& sut, const std::string& what, bool tellsCarry)
{
    expectNoDifference(withCarry(compare(after, QString::fromStdString(what)), sut.hand->messages,
                                 carryMessage(QStringLiteral("Số dư đầu năm vừa ghi")), tellsCarry),
                       sut.hand->messages);
}

// The grid's row of the stored row `id`, as the screen shows it.
int rowOf(Window& sut, qint64 id)
{
    const db::Recordset& rs = sut.w->controls().Data1.recordset();
    for (int i = 0; i < rs.recordCount(); ++i)
        if (rs.valueAt(i, QStringLiteral("id")).toLongLong() == id)
            return i;
    return -1;
}

QString cell(int row, int col, const QString& text) { return cellKeys("DBGridchitietct", row, col, text); }

// The keys of a balance's cells typed on grid row `row`.
QString balanceKeys(int row, const Balance& b)
{
    QStringList k{cell(row, Account, b.account)};
    if (b.party)
        k << cell(row, Party, QStringLiteral("csm"));
    if (b.dollars)
        k << cell(row, Currency, QStringLiteral("usd"));
    k << cell(row, b.credit ? VndCredit : VndDebit, b.vnd.keys());
    if (b.dollars)
        k << cell(row, b.credit ? ForeignCredit : ForeignDebit, b.foreign.keys());
    return k.join(u' ');
}

// A new row typed whole and saved ("&Nhập mới", its cells, "&Ghi đĩa");
// with `cancel` given up with "&Huỷ nhập".
struct NewRow : Command {
    Balance b;
    bool cancel = false;
    explicit NewRow(const Model&)
        : b(*genBalance()), cancel(*rc::gen::weightedElement<bool>({{5, false}, {1, true}}))
    {
    }
    NewRow(Balance given, bool cancelled) : b(std::move(given)), cancel(cancelled) {}
    void checkPreconditions(const Model& m) const override { RC_PRE(m.rows.size() < 10); }
    void apply(Model& m) const override
    {
        // "Nhập mới" adds the row at once: its number is taken even when
        // the row is given up.
        ++m.lastId;
        if (cancel)
            return;
        Balance made = b;
        made.id = m.lastId;
        m.rows.append(made);
        ++m.stamp;
    }
    void run(const Model& m, Window& sut) const override
    {
        tally().count(cancel ? "NewRowCancelled" : "NewRow");
        sut.hand->clear();
        sut.hand->answerQuestions = QStringLiteral("yes");
        sut.hand->type(QStringLiteral("<A-n>"));
        expectMode(sut, "nap", "\"Nhập mới\"");
        const int row = sut.w->controls().DBGridchitietct->currentRecord();
        sut.hand->type(balanceKeys(row, b));
        sut.hand->type(cancel ? QStringLiteral("<A-h>") : QStringLiteral("<A-g>"));
        expectMode(sut, "xem", cancel ? "\"Huỷ nhập\"" : "the new row's save");
        check(nextState(m), sut, cancel ? "a new row given up" : "a new row saved", !cancel);
    }
    void show(std::ostream& os) const override
    {
        os << "std::make_shared<NewRow>(" << ::show(b) << ", " << (cancel ? "true" : "false") << "),";
    }
};

// One cell changed in an edit: the account, the amount (on its side), the
// counterparty, or the amount of another row met on the way.
struct CellChange {
    enum Kind { Account, Amount, Side, Party, OtherAmount } kind = Amount;
    QString account;
    Typed amount;
    int other = 0; // OtherAmount: the place of the other row
};
std::string show(const CellChange& c)
{
    static const char* kinds[] = {"Account", "Amount", "Side", "Party", "OtherAmount"};
    return std::string("CellChange{CellChange::") + kinds[c.kind] + ", " + modelcheck::lit(c.account) + ", " +
           show(c.amount) + ", " + std::to_string(c.other) + "}";
}

// A saved row opened with "&Sửa", changed and saved; with `cancel` given up
// with "&Huỷ sửa", nothing of it stored.
struct EditRow : Command {
    int which = 0;
    QList<CellChange> changes;
    bool cancel = false;
    explicit EditRow(const Model& m)
    {
        which = *genIndex(int(m.rows.size()));
        const int n = *rc::gen::inRange(1, 4);
        for (int i = 0; i < n; ++i) {
            CellChange c;
            c.kind = CellChange::Kind(*rc::gen::weightedElement<int>({{1, 0}, {4, 1}, {1, 2}, {1, 3}, {1, 4}}));
            c.account = *rc::gen::element(QStringLiteral("1111"), QStringLiteral("1121"), QStringLiteral("4611"),
                                          QStringLiteral("4612"), QStringLiteral("6612"));
            c.amount = *genAmount();
            c.other = *genIndex(int(m.rows.size()));
            changes << c;
        }
        cancel = *rc::gen::weightedElement<bool>({{4, false}, {1, true}});
    }
    EditRow(int w, QList<CellChange> c, bool cancelled) : which(w), changes(std::move(c)), cancel(cancelled) {}
    void checkPreconditions(const Model& m) const override
    {
        RC_PRE(which < m.rows.size());
        for (const CellChange& c : changes)
            RC_PRE(c.other < m.rows.size());
    }
    // The row changed by `c` (the row edited, or the other row).
    static void change(const CellChange& c, Balance& own, Balance& other)
    {
        switch (c.kind) {
        case CellChange::Account:
            own.account = c.account;
            break;
        case CellChange::Amount:
            own.vnd = c.amount;
            break;
        case CellChange::Side:
            own.credit = !own.credit;
            break;
        case CellChange::Party:
            own.party = true;
            break;
        case CellChange::OtherAmount:
            other.vnd = c.amount;
            break;
        }
    }
    void apply(Model& m) const override
    {
        if (cancel)
            return;
        for (const CellChange& c : changes)
            change(c, m.rows[which], m.rows[c.other]);
        ++m.stamp;
    }
    void run(const Model& m, Window& sut) const override
    {
        tally().count(cancel ? "EditRowCancelled" : "EditRow");
        sut.hand->clear();
        sut.hand->answerQuestions = QStringLiteral("yes");
        const qint64 id = m.rows[which].id;
        int row = rowOf(sut, id);
        if (row < 0)
            modelcheck::fail("row " + std::to_string(id) + " is not in the grid");
        sut.hand->type(QStringLiteral("<Click:DBGridchitietct:%1:%2>").arg(row).arg(int(Currency)));
        sut.hand->type(QStringLiteral("<A-s>"));
        expectMode(sut, "sua", "\"Sửa\"");
        QList<Balance> rows = m.rows;
        for (const CellChange& c : changes) {
            Balance& own = rows[which];
            if (c.kind == CellChange::OtherAmount) {
                const Balance& o = rows[c.other];
                sut.hand->type(cell(rowOf(sut, o.id), o.credit ? VndCredit : VndDebit, c.amount.keys()));
            } else if (c.kind == CellChange::Side) {
                // The amount moved to the other side: the old one emptied
                // with F4, the new one typed.
                sut.hand->type(QStringLiteral("<Click:DBGridchitietct:%1:%2> <F4>")
                                   .arg(rowOf(sut, id))
                                   .arg(int(own.credit ? VndCredit : VndDebit)));
                sut.hand->type(cell(rowOf(sut, id), own.credit ? VndDebit : VndCredit, own.vnd.keys()));
                if (own.dollars) {
                    sut.hand->type(QStringLiteral("<Click:DBGridchitietct:%1:%2> <F4>")
                                       .arg(rowOf(sut, id))
                                       .arg(int(own.credit ? ForeignCredit : ForeignDebit)));
                    sut.hand->type(cell(rowOf(sut, id), own.credit ? ForeignDebit : ForeignCredit, own.foreign.keys()));
                }
            } else if (c.kind == CellChange::Account) {
                sut.hand->type(cell(rowOf(sut, id), Account, c.account));
            } else if (c.kind == CellChange::Party) {
                sut.hand->type(cell(rowOf(sut, id), Party, QStringLiteral("csm")));
            } else {
                sut.hand->type(cell(rowOf(sut, id), own.credit ? VndCredit : VndDebit, c.amount.keys()));
            }
            change(c, own, rows[c.other]);
        }
        // Back on the row edited for the save.
        if ((row = rowOf(sut, id)) >= 0)
            sut.hand->type(QStringLiteral("<Click:DBGridchitietct:%1:%2>").arg(row).arg(int(Currency)));
        sut.hand->type(cancel ? QStringLiteral("<A-h>") : QStringLiteral("<A-g>"));
        expectMode(sut, "xem", cancel ? "\"Huỷ sửa\"" : "the edit's save");
        check(nextState(m), sut, cancel ? "an edit given up" : "an edit saved", !cancel);
    }
    void show(std::ostream& os) const override
    {
        os << "std::make_shared<EditRow>(" << which << ", QList<CellChange>{";
        for (const CellChange& c : changes)
            os << ::show(c) << ", ";
        os << "}, " << (cancel ? "true" : "false") << "),";
    }
};

// A row deleted with "&Xoá", its question answered "Có".
struct DeleteRow : Command {
    int which = 0;
    explicit DeleteRow(const Model& m) : which(*genIndex(int(m.rows.size()))) {}
    explicit DeleteRow(int w) : which(w) {}
    void checkPreconditions(const Model& m) const override { RC_PRE(which < m.rows.size()); }
    void apply(Model& m) const override
    {
        m.rows.removeAt(which);
        ++m.stamp;
    }
    void run(const Model& m, Window& sut) const override
    {
        tally().count("DeleteRow");
        sut.hand->clear();
        sut.hand->answerQuestions = QStringLiteral("yes");
        const int row = rowOf(sut, m.rows[which].id);
        if (row < 0)
            modelcheck::fail("the row to delete is not in the grid");
        sut.hand->type(QStringLiteral("<Click:DBGridchitietct:%1:%2> <A-x>").arg(row).arg(int(Currency)));
        expectMode(sut, "xem", "the delete");
        check(nextState(m), sut, "a delete", true);
    }
    void show(std::ostream& os) const override { os << "std::make_shared<DeleteRow>(" << which << "),"; }
};

class BalancesModel : public WindowModel<Model, Window> {
protected:
    void prepareYear() override
    {
        lineReferences({"1111", "1121", "4611", "4612", "6612"});
        insert(db::schema::Reference, QStringLiteral("loaitien"), {{"loaitien", kDollar}, {"chutat", "usd"}, {"matt", 2}});
        exec(QStringLiteral("DELETE FROM finance.sodudaunam"));
        markBalancesCarried();
    }
    void openWindow() override { main->tbMenu_ButtonClick(QStringLiteral("mnunapsuasodudaunam")); }
    QWidget* window() const override
    {
        if (main)
            for (QMdiSubWindow* sub : main->mdiArea->subWindowList())
                if (auto* f = qobject_cast<frmsodudaunam*>(sub->widget()))
                    return f;
        return nullptr;
    }
    Model initial() override
    {
        Model m;
        m.stamp = financeStamp();
        m.lastId = S().scalar(QStringLiteral("SELECT coalesce((SELECT seq FROM finance.sqlite_sequence WHERE name = "
                                             "'sodudaunam'), 0)"))
                       .toLongLong();
        return m;
    }
    Window sut() override { return Window{hand_.get(), qobject_cast<frmsodudaunam*>(window())}; }
    void closeWindows() override
    {
        if (main)
            for (QMdiSubWindow* sub : main->mdiArea->subWindowList())
                delete sub;
    }

    std::function<void()> property()
    {
        const auto commands = *fullRangeCommands(Model{}, [](const Model& m) {
            using namespace rc::state::gen;
            if (m.rows.isEmpty())
                return execOneOfWithArgs<NewRow>()(m);
            return execOneOfWithArgs<NewRow, EditRow, EditRow, DeleteRow>()(m);
        });
        return [this, commands] { runSequence(commands); };
    }
};

TEST_F(BalancesModel, StoredAsTheModelPredicts)
{
    modelcheck::Settings s;
    s.seed = 112;
    s.runs = 8;
    s.length = 10;
    modelcheck::run("BalancesModel", "replay", s, [this] { return property(); }, tally());
}

} // namespace
