// The small code lists' editors against a model of the test's own. The unit
// blocks (the menu's "mnukhoidonvi", a numbered list): rows typed with "Nạp
// mới" (a name, an abbreviation that may be taken in another letter case, a
// place in the list, none or one that is no positive number); a row picked,
// some boxes typed over or emptied under "Sửa"; rows deleted; each saved or
// given up. The rows stand at the places 1 to n after every save, the row
// saved at the place typed, and a delete leaves its gap. The counterparty
// kinds (the menu's "mnuloaidoituong", an alphabetical list): a name and an
// abbreviation, its sort key the same for the same name. In both an edit
// that keeps the abbreviation (letter case aside) writes the name and leaves
// the abbreviation as it was stored. After every command the list of the
// reference file and its change stamp are read and compared field by field.
#include "support/runcontexts.h"
#include "catalogs/catalogopeners_ui.h"
#include "mainwindow/codelists_ui.h"
#include "model/catalog.h"

#include <algorithm>

namespace {

using namespace catalogmodel;


// Names weighted to the plain ones, with an empty one and some the box
// cleans on leaving.
rc::Gen<QString> genListName()
{
    return rc::gen::weightedOneOf<QString>({{8, modeltest::genText()},
                                            {1, rc::gen::just(QString())},
                                            {1, rc::gen::element(QStringLiteral("Quỹ \"Đoàn\""), QStringLiteral("Thu  quỹ"),
                                                                 QStringLiteral(" Lê Văn "))}});
}

// The fixture's row of `table` that holds `abbreviation` (letter case
// aside), or a model's row other than `self`: its stored abbreviation and
// name; empty when none.
QStringList abbreviationHolder(const Model& m, int nameField, int abbrField, const QString& abbreviation, int self)
{
    const QVariantMap fixture = m.fixture.value(QStringLiteral("abbreviations")).toMap();
    for (auto it = fixture.cbegin(); it != fixture.cend(); ++it)
        if (it.key().compare(abbreviation, Qt::CaseInsensitive) == 0)
            return {it.key(), it.value().toString()};
    for (int i = 0; i < m.rows.size(); ++i)
        if (i != self && m.rows[i][abbrField].compare(abbreviation, Qt::CaseInsensitive) == 0)
            return {m.rows[i][abbrField], m.rows[i][nameField]};
    return {};
}
QVariantMap fixtureAbbreviations(const QString& table, const char* name)
{
    QVariantMap out;
    const db::Recordset rs = S().query(QStringLiteral("SELECT chutat, %1 FROM %2").arg(QLatin1String(name), table));
    for (int i = 0; i < rs.recordCount(); ++i)
        if (!rs.valueAt(i, 0).toString().isEmpty())
            out.insert(rs.valueAt(i, 0).toString(), rs.valueAt(i, 1).toString());
    return out;
}
QString abbreviationTakenMessage(const QStringList& holder)
{
    return asRead(QStringLiteral("Chữ tắt  '") + holder[0] + QStringLiteral("'  đã dùng cho chữ  '") + holder[1] +
                  QStringLiteral("' .\r\nCần phải dùng chữ khác!"));
}
// The refusal of a row's abbreviation held by another row (a row under edit
// keeping its own, letter case aside, is no refusal); empty when free.
QString abbreviationTaken(const Model& m, int nameField, int abbrField, const QStringList& h, int self)
{
    const QString a = h[abbrField].trimmed();
    const bool kept = self >= 0 && h[abbrField].compare(m.rows[self][abbrField], Qt::CaseInsensitive) == 0;
    if (kept || a.isEmpty())
        return {};
    const QStringList holder = abbreviationHolder(m, nameField, abbrField, a, self);
    return holder.isEmpty() ? QString() : abbreviationTakenMessage(holder);
}

// --- the unit blocks, a numbered list ---

struct UnitBlockList {
    static constexpr const char* kName = "UnitBlock";
    static constexpr const char* kType = "UnitBlockList";
    enum Field { Name, Abbreviation, Place, FieldCount };
    static constexpr int kFields = FieldCount;
    static inline const char* const kBoxes[] = {"Mkhoidonvi", "Mchutat", "Mmatt"};
    // The fixture's blocks: a built-in one at place 1, a user's at 2.
    static constexpr int kFixtureRows = 2;

    static QString table() { return QStringLiteral("reference.khoidonvi"); }
    static QString sortColumn() { return {}; }
    static QStringList ignored() { return {QStringLiteral("id")}; }
    static void readFixture(Model& m)
    {
        m.fixture.insert(QStringLiteral("abbreviations"), fixtureAbbreviations(table(), "khoidonvi"));
    }
    static void beforeAdd(Window&, const Model&) {}

    // Places after the fixture's (which a place among them would move), past
    // the end, none (the end) and some no positive number.
    static rc::Gen<QString> genField(int f)
    {
        switch (f) {
        case Name:
            return genListName();
        case Abbreviation:
            return rc::gen::weightedElement<QString>({{3, QString()},
                                                      {2, QStringLiteral("ab")},
                                                      {1, QStringLiteral("AB")},
                                                      {2, QStringLiteral("cd")},
                                                      {1, QStringLiteral("YT")}});
        case Place:
            return rc::gen::weightedElement<QString>({{3, QString()},
                                                      {3, QStringLiteral("3")},
                                                      {2, QStringLiteral("4")},
                                                      {2, QStringLiteral("5")},
                                                      {1, QStringLiteral("99")},
                                                      {1, QStringLiteral("0")},
                                                      {1, QStringLiteral("x")}});
        }
        return rc::gen::just(QString());
    }
    static QString keys(Window&, int f, const QString& text) { return boxKeys(kBoxes[f], text); }
    static QStringList held(const Model&, const QStringList& typed, const QStringList* before, bool, QStringList*)
    {
        return typedOverCleaningName(typed, before, Name);
    }
    static bool positive(const QString& place)
    {
        bool ok = false;
        return place.trimmed().toLongLong(&ok) > 0 && ok;
    }
    static Outcome outcome(const Model& m, int self, const QStringList& h)
    {
        if (h[Name].trimmed().isEmpty())
            return {asRead(QStringLiteral("Phải điền nội dung ô Khối đơn vị, không được để ô trắng !")), false};
        if (!h[Place].trimmed().isEmpty() && !positive(h[Place]))
            return {asRead(QStringLiteral("Ô Thứ tự phải là một số nguyên dương !")), false};
        if (const QString taken = abbreviationTaken(m, Name, Abbreviation, h, self); !taken.isEmpty())
            return {taken, false};
        // Every edit writes: its name box has shown a row since the window opened.
        return {};
    }
    // The row saved at its place (none: after the last row), the others
    // making room: towards the end the row that held the place steps back,
    // else every row from the place on steps forward; then all numbered
    // from the fixture's on in that order, rows on one place in the order
    // they stood before, then as made.
    static void store(Model& m, int self, const QStringList& h)
    {
        const qint64 count = kFixtureRows + m.rows.size();
        const qint64 place = h[Place].trimmed().isEmpty() ? count + 1 : h[Place].trimmed().toLongLong();
        QStringList row = h;
        row[Name] = row[Name].trimmed();
        row[Abbreviation] = row[Abbreviation].trimmed();
        if (self < 0) {
            m.rows.append(row);
            self = int(m.rows.size()) - 1;
        } else {
            // An abbreviation kept in another letter case is not written.
            if (row[Abbreviation].compare(m.rows[self][Abbreviation], Qt::CaseInsensitive) == 0)
                row[Abbreviation] = m.rows[self][Abbreviation];
            m.rows[self] = row;
        }
        m.rows[self][Place] = QString::number(place);
        QList<qint64> now, prior;
        for (const QStringList& r : std::as_const(m.rows))
            now << r[Place].toLongLong();
        prior = now;
        qint64 before = std::min<qint64>(kFixtureRows, place - 1);
        for (int i = 0; i < now.size(); ++i)
            if (now[i] < place)
                ++before;
        for (int i = 0; i < now.size(); ++i) {
            if (i == self)
                continue;
            if (before < place - 1 && now[i] == place)
                --now[i];
            else if (before >= place - 1 && now[i] >= place)
                ++now[i];
        }
        QList<int> order;
        for (int i = 0; i < now.size(); ++i)
            order << i;
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return now[a] != now[b] ? now[a] < now[b] : prior[a] < prior[b];
        });
        for (int k = 0; k < order.size(); ++k)
            m.rows[order[k]][Place] = QString::number(kFixtureRows + 1 + k);
    }
    static Row predicted(const Model& m, int i)
    {
        const QStringList& r = m.rows[i];
        return Row{{"khoidonvi", r[Name]},
                   {"chutat", r[Abbreviation]},
                   {"matt", r[Place].toLongLong()},
                   {"cothesua", QStringLiteral("C")}};
    }
};

// --- the counterparty kinds, an alphabetical list ---

struct CounterpartyKindList {
    static constexpr const char* kName = "CounterpartyKind";
    static constexpr const char* kType = "CounterpartyKindList";
    enum Field { Name, Abbreviation, FieldCount };
    static constexpr int kFields = FieldCount;
    static inline const char* const kBoxes[] = {"Mloaidoituong", "Mchutat"};

    static QString table() { return QStringLiteral("reference.loaidoituong"); }
    static QString sortColumn() { return QStringLiteral("loaidoituong"); }
    static QStringList ignored() { return {QStringLiteral("id"), QStringLiteral("matt")}; }
    static void readFixture(Model& m)
    {
        m.fixture.insert(QStringLiteral("abbreviations"), fixtureAbbreviations(table(), "loaidoituong"));
    }
    static void beforeAdd(Window&, const Model&) {}

    // "TU": the fixture's "tu" in another letter case.
    static rc::Gen<QString> genField(int f)
    {
        if (f == Name)
            return genListName();
        return rc::gen::weightedElement<QString>({{3, QString()},
                                                  {2, QStringLiteral("ab")},
                                                  {1, QStringLiteral("AB")},
                                                  {2, QStringLiteral("cd")},
                                                  {1, QStringLiteral("TU")}});
    }
    static QString keys(Window&, int f, const QString& text) { return boxKeys(kBoxes[f], text); }
    static QStringList held(const Model&, const QStringList& typed, const QStringList* before, bool, QStringList*)
    {
        return typedOverCleaningName(typed, before, Name);
    }
    static Outcome outcome(const Model& m, int self, const QStringList& h)
    {
        if (h[Name].trimmed().isEmpty())
            return {asRead(QStringLiteral("Phải điền nội dung ô Loại đối tượng, không được để ô trắng !")), false};
        if (const QString taken = abbreviationTaken(m, Name, Abbreviation, h, self); !taken.isEmpty())
            return {taken, false};
        return {};
    }
    static void store(Model& m, int self, const QStringList& h)
    {
        QStringList row{h[Name].trimmed(), h[Abbreviation].trimmed()};
        if (self < 0) {
            m.rows.append(row);
            return;
        }
        if (row[Abbreviation].compare(m.rows[self][Abbreviation], Qt::CaseInsensitive) == 0)
            row[Abbreviation] = m.rows[self][Abbreviation];
        m.rows[self] = row;
    }
    static Row predicted(const Model& m, int i)
    {
        const QStringList& r = m.rows[i];
        return Row{{"loaidoituong", r[Name]}, {"chutat", r[Abbreviation]}, {"cothesua", QStringLiteral("C")}};
    }
};

template <class T>
class CodeListModel : public CatalogModel<T> {
protected:
    void prepareYear() override
    {
        if constexpr (std::is_same_v<T, UnitBlockList>) {
            this->insert(db::schema::Reference, QStringLiteral("khoidonvi"),
                         {{"khoidonvi", "Giáo dục"}, {"chutat", "gd"}, {"matt", 1}, {"cothesua", "K"}});
            this->insert(db::schema::Reference, QStringLiteral("khoidonvi"),
                         {{"khoidonvi", "Y tế"}, {"chutat", "yt"}, {"matt", 2}, {"cothesua", "C"}});
        }
    }
    void openWindow() override
    {
        mainwindow::registerCodeListEditors();
        const char* key = std::is_same_v<T, UnitBlockList> ? "mnukhoidonvi" : "mnuloaidoituong";
        this->showEditor(catalog::prepareCatalog(testsupport::sharedRunContext(), QLatin1String(key), this->main));
    }
};
using UnitBlockModel = CodeListModel<UnitBlockList>;
using CounterpartyKindModel = CodeListModel<CounterpartyKindList>;

TEST_F(UnitBlockModel, StoredAsTheModelPredicts) { runFixedSeed("UnitBlockModel"); }
TEST_F(CounterpartyKindModel, StoredAsTheModelPredicts) { runFixedSeed("CounterpartyKindModel"); }

} // namespace
