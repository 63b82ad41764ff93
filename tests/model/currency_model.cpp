// The currencies' window (the menu's "mnuloaitien") against a model of the
// test's own: currencies typed whole with "Nạp mới" (a name, an
// abbreviation that may be taken, a place in the list or none, a rate typed
// digit by digit that the box groups by threes); a row picked, some of its
// boxes typed over or emptied under "Sửa"; rows deleted; each saved or given
// up. After every command the currencies of the reference file and its
// change stamp are read and compared field by field: the rate's text and its
// number, and the places 1 to n of the rows in the order the saves and
// deletes leave them (a row saved at the place typed, at the end without one).
#include "support/runcontexts.h"
#include "catalogs/catalogopeners_ui.h"
#include "model/catalog.h"

#include <algorithm>

namespace {

using namespace catalogmodel;

struct CurrencyList {
    static constexpr const char* kName = "Currency";
    static constexpr const char* kType = "CurrencyList";
    enum Field { Name, Abbreviation, Place, Rate, FieldCount };
    static constexpr int kFields = FieldCount;
    static inline const char* const kBoxes[] = {"Mloaitien", "mchutat", "Mmatt", "Mstygia"};

    static QString table() { return QStringLiteral("reference.loaitien"); }
    static QString sortColumn() { return {}; }
    static QStringList ignored() { return {QStringLiteral("id")}; }
    // The fixture's rows (the home currency, first) before the commands'.
    static void readFixture(Model& m)
    {
        m.fixture.insert(QStringLiteral("rows"), S().scalar(QStringLiteral("SELECT count(*) FROM reference.loaitien")));
    }
    static void beforeAdd(Window&, const Model&) {}

    // Places from the second on: the home currency keeps the first.
    static rc::Gen<QString> genField(int f)
    {
        switch (f) {
        case Name:
            return modeltest::genText();
        case Abbreviation:
            return rc::gen::weightedElement<QString>(
                {{3, QString()}, {2, QStringLiteral("usd")}, {2, QStringLiteral("eur")}, {1, QStringLiteral("jpy")}});
        case Place:
            return rc::gen::weightedElement<QString>(
                {{2, QString()}, {2, QStringLiteral("2")}, {1, QStringLiteral("3")}, {1, QStringLiteral("9")}});
        case Rate:
            return rc::gen::element(QString(), QStringLiteral("23500"), QStringLiteral("150"), QStringLiteral("1234567"),
                                    QStringLiteral("7"));
        }
        return rc::gen::just(QString());
    }
    static QString keys(Window&, int f, const QString& text) { return boxKeys(kBoxes[f], text); }
    // The rate box groups its digits by threes as they are typed.
    static QStringList held(const Model&, const QStringList& typed, const QStringList* before, bool, QStringList*)
    {
        QStringList h = typedOver(typed, before);
        if (typed[Rate] != kKept)
            h[Rate] = modeltest::grouped(typed[Rate]);
        return h;
    }
    static Outcome outcome(const Model& m, int self, const QStringList& h)
    {
        const QString a = h[Abbreviation].trimmed();
        if (a.isEmpty() || (self >= 0 && a.toLower() == m.rows[self][Abbreviation].trimmed().toLower()))
            return {};
        for (int i = 0; i < m.rows.size(); ++i)
            if (i != self && m.rows[i][Abbreviation].trimmed().toLower() == a.toLower())
                return {asRead(QStringLiteral("Chữ tắt  '") + m.rows[i][Abbreviation] + QStringLiteral("'  đã dùng cho chữ  '") +
                               m.rows[i][Name] + QStringLiteral("' .\r\nCần phải dùng chữ khác!")),
                        false};
        return {};
    }
    // The commands' rows in the list's order (the places they hold).
    static QList<int> order(const Model& m)
    {
        QList<int> o;
        for (int i = 0; i < m.rows.size(); ++i)
            o << i;
        std::stable_sort(o.begin(), o.end(), [&m](int a, int b) { return m.rows[a][Place].toInt() < m.rows[b][Place].toInt(); });
        return o;
    }
    static void renumber(Model& m, const QList<int>& o)
    {
        const int first = m.fixture.value(QStringLiteral("rows")).toInt() + 1;
        for (int k = 0; k < o.size(); ++k)
            m.rows[o[k]][Place] = QString::number(first + k);
    }
    // The row saved goes to the place typed (after the last row without one
    // or past the end), the others keep their order, all numbered 1 to n.
    static void store(Model& m, int self, const QStringList& h)
    {
        const int fixtureRows = m.fixture.value(QStringLiteral("rows")).toInt();
        const int count = fixtureRows + int(m.rows.size());
        int place = h[Place].trimmed().isEmpty() ? count + 1 : h[Place].trimmed().toInt();
        QList<int> o = order(m);
        if (self < 0) {
            m.rows.append(h);
            self = int(m.rows.size()) - 1;
        } else {
            o.removeAll(self);
            m.rows[self] = h;
        }
        const int at = std::clamp(place - fixtureRows - 1, 0, int(o.size()));
        o.insert(at, self);
        renumber(m, o);
    }
    static Row predicted(const Model& m, int i)
    {
        const QStringList& r = m.rows[i];
        QString digits = r[Rate];
        digits.remove(u'.');
        return Row{{"loaitien", r[Name]},
                   {"chutat", r[Abbreviation]},
                   {"matt", r[Place].toLongLong()},
                   {"stygia", r[Rate]},
                   {"tygia", digits.toLongLong() * 1000},
                   {"cothesua", QStringLiteral("C")}};
    }
    // A delete closes the gap it leaves.
    static void remove(Model& m, int i)
    {
        QList<int> o = order(m);
        o.removeAll(i);
        for (int& k : o)
            if (k > i)
                --k;
        m.rows.removeAt(i);
        renumber(m, o);
    }
};

class CurrencyModel : public CatalogModel<CurrencyList> {
protected:
    void prepareYear() override {}
    void openWindow() override
    {
        showEditor(catalog::prepareCatalog(testsupport::sharedRunContext(), QStringLiteral("mnuloaitien"), main));
    }
};

TEST_F(CurrencyModel, StoredAsTheModelPredicts) { runFixedSeed("CurrencyModel", 6); }

} // namespace
