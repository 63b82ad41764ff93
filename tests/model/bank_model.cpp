// The catalogue window of banks and treasuries (the menu's "mnunganhang",
// a window of the catalogue frame) against a model of the test's own: rows
// typed whole with "Nạp mới" (the bank, the account's name and number, an
// abbreviation that may be taken already) and saved or given up; a row
// picked in the list, its boxes changed under "Sửa", saved or given up;
// rows deleted. After every command the bank list of the reference file and
// its change stamp are read and compared field by field, and a save refused
// for a taken abbreviation must say so and keep the window where it was.
#include "catalogs/catalogframe_ui.h"
#include "support/runcontexts.h"
#include "catalogs/catalogopeners_ui.h"
#include "model/common.h"
#include "platform/forms/dataview.h"
#include "support/storedrows.h"

#include <algorithm>
#include <memory>

namespace {

using namespace modeltest;
using storedrows::Row;

// --- the model ---

struct Bank {
    QString name, account, number, abbreviation;
};
std::string show(const Bank& b)
{
    return "Bank{" + modelcheck::lit(b.name) + ", " + modelcheck::lit(b.account) + ", " + modelcheck::lit(b.number) + ", " +
           modelcheck::lit(b.abbreviation) + "}";
}

struct Model {
    QList<Bank> rows; // the rows the commands made, in the order made
    qint64 stamp = 0; // the reference file's change stamp
};

modelcheck::Tally& tally()
{
    static modelcheck::Tally t;
    return t;
}

// The fixture's own bank: its abbreviation is taken from the start.
const QString kFixtureAbbreviation = QStringLiteral("vcb");

rc::Gen<QString> genAbbreviation()
{
    return rc::gen::weightedElement<QString>({{3, QString()},
                                              {2, QStringLiteral("ab")},
                                              {2, QStringLiteral("cd")},
                                              {1, QStringLiteral("ef")},
                                              {1, kFixtureAbbreviation}});
}
rc::Gen<QString> genNumber()
{
    return rc::gen::exec([] {
        QString n;
        const int digits = *rc::gen::inRange(3, 13);
        for (int i = 0; i < digits; ++i)
            n += QString::number(*rc::gen::inRange(0, 10));
        return n;
    });
}
rc::Gen<Bank> genBank()
{
    return rc::gen::exec([] {
        Bank b;
        b.name = *rc::gen::element(QStringLiteral("Vietinbank"), QStringLiteral("Kho bạc Quận"), QStringLiteral("BIDV"),
                                   QStringLiteral("Agribank Sáu"));
        b.account = *genText();
        b.number = *genNumber();
        b.abbreviation = *genAbbreviation();
        return b;
    });
}

// Whether `abbreviation` is taken by a row other than `self` (-1: none).
bool taken(const Model& m, const QString& abbreviation, int self)
{
    if (abbreviation.isEmpty())
        return false;
    if (abbreviation == kFixtureAbbreviation)
        return true;
    for (int i = 0; i < m.rows.size(); ++i)
        if (i != self && m.rows[i].abbreviation == abbreviation)
            return true;
    return false;
}
QString takenMessage(const Model& m, const QString& abbreviation)
{
    QString owner = QStringLiteral("Vietcombank");
    if (abbreviation != kFixtureAbbreviation)
        for (const Bank& b : m.rows)
            if (b.abbreviation == abbreviation) {
                owner = b.name;
                break;
            }
    // As the hand reads a message: its blanks and line breaks one space.
    return (QStringLiteral("Chữ tắt  '") + abbreviation + QStringLiteral("'  đã dùng cho  '") + owner +
            QStringLiteral("' .\r\nCần phải dùng chữ tắt khác!"))
        .simplified();
}

Row predicted(const Bank& b)
{
    return Row{{"tennganhang", b.name},
               {"tentaikhoannganhang", b.account},
               {"sohieutaikhoannganhang", b.number},
               {"chutat", b.abbreviation}};
}

qlonglong referenceStamp()
{
    return S().scalar(QStringLiteral("SELECT solanupdate FROM reference.thongtinchung ORDER BY rowid LIMIT 1")).toLongLong();
}

// The stored list against the model: the fixture's row as it was, the rows
// of the commands field by field (in the order made: ids grow), the sort
// key of each row the same for the same name and another for another.
QString compare(const Model& m, const QString& after)
{
    QStringList differ;
    if (const qlonglong st = referenceStamp(); st != m.stamp)
        differ << QStringLiteral("the reference file's change stamp predicted %1, stored %2").arg(m.stamp).arg(st);
    const db::Recordset fixture = S().query(QStringLiteral(
        "SELECT tennganhang, Sohieutaikhoannganhang, chutat, matt FROM reference.nganhang WHERE chutat = 'vcb'"));
    if (fixture.recordCount() != 1 || fixture.valueAt(0, 0).toString() != QStringLiteral("Vietcombank") ||
        fixture.valueAt(0, 1).toString() != QStringLiteral("0011223") || fixture.valueAt(0, 3).toString() != QStringLiteral("1"))
        differ << QStringLiteral("the fixture's bank changed");
    const db::Recordset rs =
        S().query(QStringLiteral("SELECT * FROM reference.nganhang WHERE NOT (chutat = 'vcb') OR chutat IS NULL ORDER BY id"));
    if (rs.recordCount() != m.rows.size())
        differ << QStringLiteral("%1 rows predicted, %2 stored").arg(m.rows.size()).arg(rs.recordCount());
    QMap<QString, QString> keys; // the sort key of each name
    for (int i = 0; i < std::min<int>(rs.recordCount(), int(m.rows.size())); ++i) {
        const Row got = storedrows::rowOf(rs, i);
        for (const QString& d :
             storedrows::differences(predicted(m.rows[i]), got, {QStringLiteral("id"), QStringLiteral("matt")}))
            differ << QStringLiteral("row %1: %2").arg(i + 1).arg(d);
        const QString key = got.value(QStringLiteral("matt")).toString();
        if (key.isEmpty())
            differ << QStringLiteral("row %1: no sort key").arg(i + 1);
        for (auto it = keys.cbegin(); it != keys.cend(); ++it)
            if ((it.key() == m.rows[i].name) != (it.value() == key))
                differ << QStringLiteral("row %1: the sort key of \"%2\" is \"%3\", of \"%4\" \"%5\"")
                              .arg(i + 1)
                              .arg(m.rows[i].name, key, it.key(), it.value());
        keys.insert(m.rows[i].name, key);
    }
    return afterCommand(after, differ);
}

// --- the window ---

struct Window {
    modelcheck::Hand* hand = nullptr;
    CatalogFrame* w = nullptr;
};
using Command = rc::state::Command<Model, Window>;

void expectMode(Window& sut, const char* mode, const std::string& what)
{
    const QString now = sut.w->mode().isEmpty() ? QStringLiteral("xem") : sut.w->mode();
    modeltest::expectMode(now, mode, what, sut.hand->messages);
}
void check(const Model& after, Window& sut, const std::string& what, const QStringList& told = {})
{
    expectNoDifference(compare(after, QString::fromStdString(what)), sut.hand->messages, told, what);
}

// The list's row of the model's row `i` (the lists's order is the sort key's).
int gridRow(Window& sut, const Model& m, int i)
{
    const db::Recordset rs = S().query(QStringLiteral("SELECT id FROM reference.nganhang WHERE NOT (chutat = 'vcb') OR chutat "
                                                      "IS NULL ORDER BY id"));
    if (i >= rs.recordCount())
        return -1;
    const qint64 id = rs.valueAt(i, 0).toLongLong();
    const db::Recordset& shown = sut.w->Data1->recordset();
    for (int r = 0; r < shown.recordCount(); ++r)
        if (shown.valueAt(r, QStringLiteral("id")).toLongLong() == id)
            return r;
    Q_UNUSED(m);
    return -1;
}
void pick(Window& sut, const Model& m, int i, const std::string& what)
{
    const int r = gridRow(sut, m, i);
    if (r < 0)
        modelcheck::fail(what + ": row " + std::to_string(i + 1) + " is not in the list");
    sut.hand->type(QStringLiteral("<Click:DBGrid1:%1:0>").arg(r));
    if (sut.w->Data1->absolutePosition() != r)
        modelcheck::fail(what + ": a click on the list's row " + std::to_string(r) + " does not stand on it");
}

QString bankKeys(const Bank& b)
{
    return QStringList{boxKeysOrClear("Mtennganhang", b.name), boxKeysOrClear("Mtentaikhoannganhang", b.account),
                       boxKeysOrClear("Msohieutaikhoannganhang", b.number), boxKeysOrClear("Mchutat", b.abbreviation)}
        .join(u' ');
}

// "&Nạp mới", the boxes, "&Ghi đĩa"; with `cancel` "&Huỷ nạp". A save
// refused (the abbreviation taken) is told, keeps "nap" and is given up.
struct AddBank : Command {
    Bank b;
    bool cancel = false;
    explicit AddBank(const Model&) : b(*genBank()), cancel(*rc::gen::weightedElement<bool>({{5, false}, {1, true}})) {}
    AddBank(Bank given, bool cancelled) : b(std::move(given)), cancel(cancelled) {}
    void checkPreconditions(const Model& m) const override { RC_PRE(m.rows.size() < 8); }
    bool refused(const Model& m) const { return !cancel && taken(m, b.abbreviation, -1); }
    void apply(Model& m) const override
    {
        if (cancel || refused(m))
            return;
        m.rows.append(b);
        ++m.stamp;
    }
    void run(const Model& m, Window& sut) const override
    {
        const bool no = refused(m);
        tally().count(cancel ? "AddBankCancelled" : no ? "AddBankRefused" : "AddBank");
        sut.hand->clear();
        sut.hand->answerQuestions = QStringLiteral("no");
        sut.hand->type(QStringLiteral("<A-n>"));
        expectMode(sut, "nap", "\"Nạp mới\"");
        sut.hand->type(bankKeys(b));
        QStringList told;
        if (cancel) {
            sut.hand->type(QStringLiteral("<A-h>"));
        } else {
            sut.hand->type(QStringLiteral("<A-g>"));
            if (no) {
                told << takenMessage(m, b.abbreviation);
                expectMode(sut, "nap", "a save refused");
                sut.hand->type(QStringLiteral("<A-h>"));
            }
        }
        expectMode(sut, "xem", cancel || no ? "\"Huỷ nạp\"" : "the new row's save");
        check(nextState(m), sut, cancel ? "a new row given up" : no ? "a new row refused" : "a new row saved", told);
    }
    void show(std::ostream& os) const override
    {
        os << "std::make_shared<AddBank>(" << ::show(b) << ", " << (cancel ? "true" : "false") << "),";
    }
};

// A row picked, "&Sửa", boxes typed over, "&Ghi đĩa" or "&Huỷ sửa".
struct EditBank : Command {
    int which = 0;
    Bank now; // the boxes after the edit: a field empty is kept as it was
    bool cancel = false;
    explicit EditBank(const Model& m)
    {
        which = *genIndex(int(m.rows.size()));
        const Bank other = *genBank();
        // Each box changed or not.
        now.name = *rc::gen::arbitrary<bool>() ? other.name : QString();
        now.account = *rc::gen::arbitrary<bool>() ? other.account : QString();
        now.number = *rc::gen::arbitrary<bool>() ? other.number : QString();
        now.abbreviation = *rc::gen::weightedElement<bool>({{1, true}, {2, false}}) ? other.abbreviation : QStringLiteral("-");
        cancel = *rc::gen::weightedElement<bool>({{4, false}, {1, true}});
    }
    EditBank(int w, Bank n, bool cancelled) : which(w), now(std::move(n)), cancel(cancelled) {}
    void checkPreconditions(const Model& m) const override { RC_PRE(which < m.rows.size()); }
    Bank after(const Model& m) const
    {
        Bank b = m.rows[which];
        if (!now.name.isEmpty())
            b.name = now.name;
        if (!now.account.isEmpty())
            b.account = now.account;
        if (!now.number.isEmpty())
            b.number = now.number;
        if (now.abbreviation != QLatin1String("-"))
            b.abbreviation = now.abbreviation;
        return b;
    }
    // A save that changes nothing writes nothing; an abbreviation changed to
    // one taken is refused.
    bool writes(const Model& m) const
    {
        const Bank a = after(m), b = m.rows[which];
        return a.name != b.name || a.account != b.account || a.number != b.number || a.abbreviation != b.abbreviation;
    }
    bool refused(const Model& m) const
    {
        const Bank a = after(m);
        return !cancel && writes(m) && a.abbreviation != m.rows[which].abbreviation && taken(m, a.abbreviation, which);
    }
    void apply(Model& m) const override
    {
        if (cancel || !writes(m) || refused(m))
            return;
        m.rows[which] = after(m);
        ++m.stamp;
    }
    void run(const Model& m, Window& sut) const override
    {
        const bool no = refused(m);
        tally().count(cancel ? "EditBankCancelled" : no ? "EditBankRefused" : writes(m) ? "EditBank" : "EditBankUnchanged");
        sut.hand->clear();
        sut.hand->answerQuestions = QStringLiteral("no");
        pick(sut, m, which, "\"Sửa\"");
        sut.hand->type(QStringLiteral("<A-s>"));
        expectMode(sut, "sua", "\"Sửa\"");
        QStringList k;
        if (!now.name.isEmpty())
            k << boxKeysOrClear("Mtennganhang", now.name);
        if (!now.account.isEmpty())
            k << boxKeysOrClear("Mtentaikhoannganhang", now.account);
        if (!now.number.isEmpty())
            k << boxKeysOrClear("Msohieutaikhoannganhang", now.number);
        if (now.abbreviation != QLatin1String("-"))
            k << boxKeysOrClear("Mchutat", now.abbreviation);
        sut.hand->type(k.join(u' '));
        QStringList told;
        if (cancel) {
            sut.hand->type(QStringLiteral("<A-h>"));
        } else {
            sut.hand->type(QStringLiteral("<A-g>"));
            if (no) {
                told << takenMessage(m, after(m).abbreviation);
                expectMode(sut, "sua", "an edit refused");
                sut.hand->type(QStringLiteral("<A-h>"));
            }
        }
        expectMode(sut, "xem", cancel || no ? "\"Huỷ sửa\"" : "the edit's save");
        check(nextState(m), sut, cancel ? "an edit given up" : no ? "an edit refused" : "an edit saved", told);
    }
    void show(std::ostream& os) const override
    {
        os << "std::make_shared<EditBank>(" << which << ", " << ::show(now) << ", " << (cancel ? "true" : "false") << "),";
    }
};

// A row picked and deleted with "&Xoá" (a bank no voucher uses: no question).
struct DeleteBank : Command {
    int which = 0;
    explicit DeleteBank(const Model& m) : which(*genIndex(int(m.rows.size()))) {}
    explicit DeleteBank(int w) : which(w) {}
    void checkPreconditions(const Model& m) const override { RC_PRE(which < m.rows.size()); }
    void apply(Model& m) const override
    {
        m.rows.removeAt(which);
        ++m.stamp;
    }
    void run(const Model& m, Window& sut) const override
    {
        tally().count("DeleteBank");
        sut.hand->clear();
        sut.hand->answerQuestions = QStringLiteral("no");
        pick(sut, m, which, "\"Xoá\"");
        sut.hand->type(QStringLiteral("<A-x>"));
        expectMode(sut, "xem", "the delete");
        check(nextState(m), sut, "a delete");
    }
    void show(std::ostream& os) const override { os << "std::make_shared<DeleteBank>(" << which << "),"; }
};

class BankModel : public WindowModel<Model, Window> {
protected:
    void prepareYear() override {}
    void openWindow() override
    {
        CatalogFrame* e = catalog::prepareCatalog(testsupport::sharedRunContext(), QStringLiteral("mnunganhang"), main);
        if (!e)
            return;
        // Shown as its menu command shows it, without the wait of its own
        // loop: the hand's keys go to it from the test's.
        e->setAttribute(Qt::WA_DeleteOnClose, false);
        e->show();
        QApplication::setActiveWindow(e);
        editor_ = e;
    }
    QWidget* window() const override { return editor_ && editor_->isVisible() ? editor_.data() : nullptr; }
    Model initial() override
    {
        Model m;
        m.stamp = referenceStamp();
        return m;
    }
    Window sut() override { return Window{hand_.get(), editor_.data()}; }
    void closeWindows() override { delete editor_.data(); }

    std::function<void()> property()
    {
        const auto commands = *rc::state::gen::commands(Model{}, [](const Model& m) {
            using namespace rc::state::gen;
            if (m.rows.isEmpty())
                return execOneOfWithArgs<AddBank>()(m);
            return execOneOfWithArgs<AddBank, AddBank, EditBank, EditBank, DeleteBank>()(m);
        });
        return [this, commands] { runSequence(commands); };
    }

    QPointer<CatalogFrame> editor_;
};

TEST_F(BankModel, StoredAsTheModelPredicts)
{
    modelcheck::Settings s;
    s.seed = 112;
    s.runs = 8;
    s.length = 10;
    modelcheck::run("BankModel", "replay", s, [this] { return property(); }, tally());
}

} // namespace
