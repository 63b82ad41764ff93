// The catalogue window of units and departments (the menu's "mnuphongban")
// against a model of the test's own: rows typed with "Nạp mới" after the
// fixture's unit picked in the list (whose kind the new row takes, the kind
// box being locked), each box typed, the sector by its abbreviation or
// written out, a code taken already refused with its message; a row picked,
// its boxes changed or emptied under "Sửa"; rows deleted; each saved or given
// up. After every command the units of the reference file and its change
// stamp are read and compared field by field.
#include "catalogs/frmphongban.h"
#include "support/runcontexts.h"
#include "model/common.h"
#include "platform/forms/dataview.h"
#include "support/storedrows.h"

#include <algorithm>
#include <memory>

namespace {

using namespace modeltest;
using storedrows::Row;

// The boxes of a unit in the window's order of the stored columns.
enum Field { Name, Code, Address, Bank, Account, Budget, Treasury, Sector, FieldCount };
const char* const kBoxes[] = {"Mtenphongban", "Mmaphongban", "Mdiachi", "Mtennganhang",
                              "Mtaikhoan",    "MMasoNSNN",   "Mmakhobac", "Mkhoidonvi"};
const char* const kColumns[] = {"tenphongban", "maphongban", "diachi", "tennganhang",
                                "taikhoan",    "masonsnn",   "makhobac", "khoidonvi"};
const char* const kNames[] = {"Name", "Code", "Address", "Bank", "Account", "Budget", "Treasury", "Sector"};

// The fixture's unit and the code it holds.
const QString kFixtureCode = QStringLiteral("TV01");
const QString kFixtureName = QStringLiteral("Phòng Tài vụ");

// --- the model ---

struct Unit {
    QStringList boxes; // as typed, FieldCount of them
    QString kind;      // taken from the unit the window stood on
};
std::string show(const QStringList& l)
{
    std::string out = "QStringList{";
    for (const QString& s : l)
        out += modelcheck::lit(s) + ", ";
    return out + "}";
}

struct Model {
    QList<Unit> rows;   // the rows the commands made, in the order made
    QString fixtureKind; // the kind of the fixture's unit
    qint64 stamp = 0;
};

modelcheck::Tally& tally()
{
    static modelcheck::Tally t;
    return t;
}

// A box's text as stored: the sector's abbreviation in the sectors' list
// written out ("gd", given to the year); "hn", an abbreviation of another
// list only, stays as typed.
QString stored(int field, const QString& typed)
{
    if (field == Sector && typed == QLatin1String("gd"))
        return QStringLiteral("Giáo dục");
    return typed;
}

// An empty text is a box emptied.
rc::Gen<QString> genField(int field)
{
    switch (field) {
    case Name:
        return genText();
    case Code:
        return rc::gen::weightedElement<QString>(
            {{3, QStringLiteral("")}, {2, QStringLiteral("D1")}, {2, QStringLiteral("D2")}, {1, kFixtureCode}});
    case Address:
        return rc::gen::element(QStringLiteral(""), QStringLiteral("12 Lê Lợi"), QStringLiteral("Tổ 3"));
    case Bank:
        return rc::gen::element(QStringLiteral(""), QStringLiteral("BIDV"), QStringLiteral("Kho bạc Quận"));
    case Account:
    case Treasury:
        return rc::gen::element(QStringLiteral(""), QStringLiteral("0012345"), QStringLiteral("KB1"));
    case Budget:
        return rc::gen::element(QStringLiteral(""), QStringLiteral("1234567"));
    case Sector:
        return rc::gen::element(QStringLiteral(""), QStringLiteral("Y tế"), QStringLiteral("gd"), QStringLiteral("hn"));
    }
    return rc::gen::just(QStringLiteral(""));
}
rc::Gen<QStringList> genBoxes()
{
    return rc::gen::exec([] {
        QStringList b;
        for (int f = 0; f < FieldCount; ++f)
            b << *genField(f);
        return b;
    });
}

// Whether `code` is taken by a unit other than the model's row `self`.
bool taken(const Model& m, const QString& code, int self)
{
    if (code.isEmpty())
        return false;
    if (code == kFixtureCode)
        return true;
    for (int i = 0; i < m.rows.size(); ++i)
        if (i != self && m.rows[i].boxes[Code] == code)
            return true;
    return false;
}
QString takenMessage(const Model& m, const QString& code)
{
    QString owner = kFixtureName;
    if (code != kFixtureCode)
        for (const Unit& u : m.rows)
            if (u.boxes[Code] == code) {
                owner = u.boxes[Name];
                break;
            }
    return (QStringLiteral("Mã đơn vị '") + code + QStringLiteral("'  đã dùng cho đơn vị  '") + owner +
            QStringLiteral("' .\r\nCần phải dùng mã số khác!"))
        .simplified();
}

Row predicted(const Unit& u)
{
    Row r{{"loaidonvi", u.kind}};
    for (int f = 0; f < FieldCount; ++f)
        r.insert(QLatin1String(kColumns[f]), stored(f, u.boxes[f]));
    return r;
}

qlonglong referenceStamp()
{
    return S().scalar(QStringLiteral("SELECT solanupdate FROM reference.thongtinchung ORDER BY rowid LIMIT 1")).toLongLong();
}

// The units the fixture holds, whole, which no command touches; the id
// above which the commands' rows are.
QStringList& fixtureRows()
{
    static QStringList r;
    return r;
}
qint64& fixtureTop()
{
    static qint64 top = 0;
    return top;
}
// The id of the fixture's unit of code TV01.
qint64& fixtureId()
{
    static qint64 id = 0;
    return id;
}
QStringList readFixtureRows()
{
    QStringList out;
    const db::Recordset r = S().query(QStringLiteral("SELECT * FROM reference.phongban WHERE id <= ? ORDER BY id"), {fixtureTop()});
    for (int i = 0; i < r.recordCount(); ++i) {
        QStringList f;
        const Row row = storedrows::rowOf(r, i);
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            f << it.key() + u'=' + it.value().toString();
        out << f.join(u'|');
    }
    return out;
}

QString compare(const Model& m, const QString& after)
{
    QStringList differ;
    if (const qlonglong st = referenceStamp(); st != m.stamp)
        differ << QStringLiteral("the reference file's change stamp predicted %1, stored %2").arg(m.stamp).arg(st);
    if (readFixtureRows() != fixtureRows())
        differ << QStringLiteral("the fixture's units changed");
    const db::Recordset rs = S().query(QStringLiteral("SELECT * FROM reference.phongban WHERE id > ? ORDER BY id"), {fixtureTop()});
    if (rs.recordCount() != m.rows.size())
        differ << QStringLiteral("%1 rows predicted, %2 stored").arg(m.rows.size()).arg(rs.recordCount());
    QMap<QString, QString> keys; // the sort key of each name
    for (int i = 0; i < std::min<int>(rs.recordCount(), int(m.rows.size())); ++i) {
        const Row got = storedrows::rowOf(rs, i);
        for (const QString& d :
             storedrows::differences(predicted(m.rows[i]), got, {QStringLiteral("id"), QStringLiteral("matt")}))
            differ << QStringLiteral("row %1: %2").arg(i + 1).arg(d);
        const QString key = got.value(QStringLiteral("matt")).toString();
        const QString name = m.rows[i].boxes[Name];
        if (key.isEmpty())
            differ << QStringLiteral("row %1: no sort key").arg(i + 1);
        for (auto it = keys.cbegin(); it != keys.cend(); ++it)
            if ((it.key() == name) != (it.value() == key))
                differ << QStringLiteral("row %1: the sort key of \"%2\" is \"%3\", of \"%4\" \"%5\"")
                              .arg(i + 1)
                              .arg(name, key, it.key(), it.value());
        keys.insert(name, key);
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

// Clicks the list's row of unit `id`, as the screen shows it.
void pickId(Window& sut, qint64 id, const std::string& what)
{
    const db::Recordset& shown = sut.w->Data1->recordset();
    int r = -1;
    for (int i = 0; i < shown.recordCount() && r < 0; ++i)
        if (shown.valueAt(i, QStringLiteral("id")).toLongLong() == id)
            r = i;
    if (r < 0)
        modelcheck::fail(what + ": unit " + std::to_string(id) + " is not in the list");
    sut.hand->type(QStringLiteral("<Click:DBGrid1:%1:0>").arg(r));
    if (sut.w->Data1->absolutePosition() != r)
        modelcheck::fail(what + ": a click on the list's row " + std::to_string(r) + " does not stand on it");
}
qint64 idOf(int i)
{
    const db::Recordset rs =
        S().query(QStringLiteral("SELECT id FROM reference.phongban WHERE id > ? ORDER BY id"), {fixtureTop()});
    return i < rs.recordCount() ? rs.valueAt(i, 0).toLongLong() : -1;
}

// In an edit, a box left as it is.
const QString kKept = QStringLiteral("~");

// The keys of the boxes (kKept: the box left as it is).
QString unitKeys(const QStringList& boxes)
{
    QStringList k;
    for (int f = 0; f < FieldCount; ++f)
        if (boxes[f] != kKept)
            k << boxKeysOrClear(kBoxes[f], boxes[f]);
    return k.join(u' ');
}

// The fixture's unit picked, "&Nạp mới", the boxes, "&Ghi đĩa"; with
// `cancel` "&Huỷ nạp". A save refused (the code taken) is told, keeps "nap"
// and is given up.
struct AddUnit : Command {
    QStringList boxes;
    bool cancel = false;
    explicit AddUnit(const Model&) : boxes(*genBoxes()), cancel(*rc::gen::weightedElement<bool>({{5, false}, {1, true}}))
    {
    }
    AddUnit(QStringList b, bool cancelled) : boxes(std::move(b)), cancel(cancelled) {}
    void checkPreconditions(const Model& m) const override { RC_PRE(m.rows.size() < 8); }
    bool refused(const Model& m) const { return !cancel && taken(m, boxes[Code], -1); }
    void apply(Model& m) const override
    {
        if (cancel || refused(m))
            return;
        m.rows.append(Unit{boxes, m.fixtureKind});
        ++m.stamp;
    }
    void run(const Model& m, Window& sut) const override
    {
        const bool no = refused(m);
        tally().count(cancel ? "AddUnitCancelled" : no ? "AddUnitRefused" : "AddUnit");
        sut.hand->clear();
        sut.hand->answerQuestions = QStringLiteral("no");
        pickId(sut, fixtureId(), "\"Nạp mới\"");
        sut.hand->type(QStringLiteral("<A-n>"));
        expectMode(sut, "nap", "\"Nạp mới\"");
        sut.hand->type(unitKeys(boxes));
        QStringList told;
        if (cancel) {
            sut.hand->type(QStringLiteral("<A-h>"));
        } else {
            sut.hand->type(QStringLiteral("<A-g>"));
            if (no) {
                told << takenMessage(m, boxes[Code]);
                expectMode(sut, "nap", "a save refused");
                sut.hand->type(QStringLiteral("<A-h>"));
            }
        }
        expectMode(sut, "xem", cancel || no ? "\"Huỷ nạp\"" : "the new row's save");
        check(nextState(m), sut, cancel ? "a new row given up" : no ? "a new row refused" : "a new row saved", told);
    }
    void show(std::ostream& os) const override
    {
        os << "std::make_shared<AddUnit>(" << ::show(boxes) << ", " << (cancel ? "true" : "false") << "),";
    }
};

// A row picked, "&Sửa", some boxes typed over or emptied, "&Ghi đĩa" or
// "&Huỷ sửa".
struct EditUnit : Command {
    int which = 0;
    QStringList boxes; // kKept: the box left as it is
    bool cancel = false;
    explicit EditUnit(const Model& m)
    {
        which = *genIndex(int(m.rows.size()));
        for (int f = 0; f < FieldCount; ++f)
            boxes << (*rc::gen::weightedElement<bool>({{1, true}, {2, false}}) ? *genField(f) : kKept);
        cancel = *rc::gen::weightedElement<bool>({{4, false}, {1, true}});
    }
    EditUnit(int w, QStringList b, bool cancelled) : which(w), boxes(std::move(b)), cancel(cancelled) {}
    void checkPreconditions(const Model& m) const override { RC_PRE(which < m.rows.size()); }
    Unit after(const Model& m) const
    {
        Unit u = m.rows[which];
        for (int f = 0; f < FieldCount; ++f)
            if (boxes[f] != kKept)
                u.boxes[f] = boxes[f];
        return u;
    }
    bool writes(const Model& m) const
    {
        const Unit a = after(m);
        for (int f = 0; f < FieldCount; ++f)
            if (stored(f, a.boxes[f]) != stored(f, m.rows[which].boxes[f]))
                return true;
        return false;
    }
    bool refused(const Model& m) const
    {
        const QString code = after(m).boxes[Code];
        return !cancel && writes(m) && code != m.rows[which].boxes[Code] && taken(m, code, which);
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
        tally().count(cancel ? "EditUnitCancelled" : no ? "EditUnitRefused" : writes(m) ? "EditUnit" : "EditUnitUnchanged");
        sut.hand->clear();
        sut.hand->answerQuestions = QStringLiteral("no");
        pickId(sut, idOf(which), "\"Sửa\"");
        sut.hand->type(QStringLiteral("<A-s>"));
        expectMode(sut, "sua", "\"Sửa\"");
        sut.hand->type(unitKeys(boxes));
        QStringList told;
        if (cancel) {
            sut.hand->type(QStringLiteral("<A-h>"));
        } else {
            sut.hand->type(QStringLiteral("<A-g>"));
            if (no) {
                told << takenMessage(m, after(m).boxes[Code]);
                expectMode(sut, "sua", "an edit refused");
                sut.hand->type(QStringLiteral("<A-h>"));
            }
        }
        expectMode(sut, "xem", cancel || no ? "\"Huỷ sửa\"" : "the edit's save");
        check(nextState(m), sut, cancel ? "an edit given up" : no ? "an edit refused" : "an edit saved", told);
    }
    void show(std::ostream& os) const override
    {
        os << "std::make_shared<EditUnit>(" << which << ", " << ::show(boxes) << ", " << (cancel ? "true" : "false") << "),";
    }
};

// A row picked and deleted with "&Xoá" (a unit nothing uses: no question).
struct DeleteUnit : Command {
    int which = 0;
    explicit DeleteUnit(const Model& m) : which(*genIndex(int(m.rows.size()))) {}
    explicit DeleteUnit(int w) : which(w) {}
    void checkPreconditions(const Model& m) const override { RC_PRE(which < m.rows.size()); }
    void apply(Model& m) const override
    {
        m.rows.removeAt(which);
        ++m.stamp;
    }
    void run(const Model& m, Window& sut) const override
    {
        tally().count("DeleteUnit");
        sut.hand->clear();
        sut.hand->answerQuestions = QStringLiteral("no");
        pickId(sut, idOf(which), "\"Xoá\"");
        sut.hand->type(QStringLiteral("<A-x>"));
        expectMode(sut, "xem", "the delete");
        check(nextState(m), sut, "a delete");
    }
    void show(std::ostream& os) const override { os << "std::make_shared<DeleteUnit>(" << which << "),"; }
};

class UnitModel : public WindowModel<Model, Window> {
protected:
    void prepareYear() override
    {
        insert(db::schema::Reference, QStringLiteral("khoidonvi"),
               {{"khoidonvi", "Giáo dục"}, {"chutat", "gd"}, {"matt", 1}, {"cothesua", "C"}});
    }
    void openWindow() override
    {
        fixtureTop() = S().scalar(QStringLiteral("SELECT max(id) FROM reference.phongban")).toLongLong();
        fixtureRows() = readFixtureRows();
        fixtureId() = S().scalar(QStringLiteral("SELECT id FROM reference.phongban WHERE maphongban = 'TV01'")).toLongLong();
        // Opened as the menu opens its editor, shown without the wait of a
        // loop of its own: the hand's keys go to it from the test's.
        G().gTruyVanDanhSach.clear();
        G().gMoTuMenuChinh = QStringLiteral("main");
        auto* w = new frmphongban(testsupport::sharedRunContext(), main);
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w);
        editor_ = w;
    }
    QWidget* window() const override { return editor_ && editor_->isVisible() ? editor_.data() : nullptr; }
    Model initial() override
    {
        Model m;
        m.stamp = referenceStamp();
        m.fixtureKind = S().scalar(QStringLiteral("SELECT loaidonvi FROM reference.phongban WHERE maphongban = 'TV01'")).toString();
        return m;
    }
    Window sut() override { return Window{hand_.get(), editor_.data()}; }
    void closeWindows() override { delete editor_.data(); }

    std::function<void()> property()
    {
        const auto commands = *rc::state::gen::commands(Model{}, [](const Model& m) {
            using namespace rc::state::gen;
            if (m.rows.isEmpty())
                return execOneOfWithArgs<AddUnit>()(m);
            return execOneOfWithArgs<AddUnit, AddUnit, EditUnit, EditUnit, DeleteUnit>()(m);
        });
        return [this, commands] { runSequence(commands); };
    }

    QPointer<CatalogFrame> editor_;
};

TEST_F(UnitModel, StoredAsTheModelPredicts)
{
    modelcheck::Settings s;
    s.seed = 112;
    s.runs = 8;
    s.length = 10;
    modelcheck::run("UnitModel", "replay", s, [this] { return property(); }, tally());
}

} // namespace
