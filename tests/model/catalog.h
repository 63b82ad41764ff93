#pragma once
// What the model tests of the catalogue windows share: a row of a list is
// the texts of its boxes; the commands are those of every catalogue window
// ("Nạp mới" with every box typed, "Sửa" of a row picked in the list with
// some boxes typed over or emptied, each saved or given up with "Huỷ", and
// "Xoá" of a row picked). A list's own test tells through its traits what
// the boxes are, what the window holds and refuses at a save, what a save
// stores and what the stored rows must hold; the commands here type, save,
// and compare the stored list after every command: the fixture's rows as
// they were, the commands' rows field by field, the change stamp.
//
// A list's traits `T` (static members):
//   kName                  the list's name in the tally ("Bank")
//   kType                  the traits' name as the printed sequences spell it
//   kFields, box(f), genField(f)        the boxes and what is typed in them
//   keys(sut, f, text)     the keys that type `text` in box `f` ("": emptied)
//   held(m, typed, before, saving, &told)   what the window holds at the end
//                          of the typing (kKept: the box as it was), and the
//                          messages the typing told (a box's rule as the box
//                          is left by the save, which that stops)
//   outcome(m, self, held) whether the save is refused (with its message)
//                          and whether it writes (self: the row edited, -1 new)
//   store(m, self, held)   what a save that writes leaves in the model
//   predicted(m, i)        the stored columns of the model's row `i`: every
//                          column of the table but the ignored ones, NULL
//                          (an invalid QVariant) told from an empty text
//   table(), sortColumn(), ignored()    the stored list, the column whose
//                          sort key is `matt` ("": none), columns not compared
//   readFixture(m)         what the model needs of the fixture's rows
//   beforeAdd(sut, m)      what the user does before "Nạp mới" (or nothing)
//   remove(m, i)           what a delete leaves in the model, when more than
//                          the row gone (optional)
//   deleteAsked(m, i)      the question a delete of the row asks, answered
//                          "no": the row stays (optional; "": none)
// A list whose names other tables copy (voucher lines, opening balances,
// reports, assets) tells, optionally, where and how:
//   places()               the tables that name its rows, each with the
//                          columns that name one row (a slot: a voucher
//                          line's debit side, its credit side)
//   naming(m, entry, other) the texts a slot holds for the model's row
//                          `entry` (kFixtureEntry: the fixture's own row);
//                          `other`: a near miss the list's rename must pass
//                          by (the same name with another unit or number)
//   outcome(m, self, held, yes)  as outcome, the questions answered `yes`
//                          (an Outcome that stops, or that carries)
//   carry(m, self, held)   what a carried rename leaves in the model's data
//                          rows and change stamps
// The commands then put rows naming the list's rows in those tables (as a
// voucher or a balance typed elsewhere would), and every comparison reads
// them back, with the finance and assets files' change stamps.
#include "catalogs/catalogframe_ui.h"
#include "model/common.h"
#include "platform/forms/dataview.h"
#include "support/storedrows.h"

#include <algorithm>
#include <memory>

namespace catalogmodel {

// A name as the box leaves it: quotes gone, two blanks one, trimmed.
inline QString cleanedName(QString t)
{
    t.remove(u'"');
    t.remove(u'\'');
    t.replace(QStringLiteral("  "), QStringLiteral(" "));
    return t.trimmed();
}

using modeltest::S;
using storedrows::Row;

// In an edit, a box left as it is.
inline const QString kKept = QStringLiteral("~");

// A row of a table that names the list's rows by their texts (a voucher
// line, an opening balance), put there by a command: its table and the
// texts of its naming columns ("" for none).
struct DataRow {
    QString table; // qualified: "finance.chitietct"
    QMap<QString, QString> values;
};

struct Model {
    QList<QStringList> rows; // the rows the commands made, in the order made
    qint64 stamp = 0;        // the reference file's change stamp
    QVariantMap fixture;     // what the test read of the fixture's rows
    QList<DataRow> data;     // the rows the commands put in the tables that name them
    qint64 financeStamp = 0; // the finance file's change stamp ("khoa")
    qint64 assetsStamp = 0;  // the assets file's
};

// Where a list's names are copied: a table and its sides, each the columns
// that name one row of the list (in the order of the traits' naming()), and
// what else a row of it holds.
struct Place {
    QString table; // qualified
    QList<QStringList> sides;
    QVariantMap other;
};
// A slot's entry: a model's row by its index, or these.
inline constexpr int kFixtureEntry = -1;
inline constexpr int kNoEntry = -2;

// Texts as the data files compare them: letter case aside.
inline bool sameText(const QString& a, const QString& b) { return a.toCaseFolded() == b.toCaseFolded(); }
// The model's update of its data rows: in `table`, the rows whose `match`
// columns hold the texts given (letter case aside) take the `set` texts.
inline void carryInto(Model& m, const QString& table, const QList<std::pair<QString, QString>>& match,
                      const QList<std::pair<QString, QString>>& set)
{
    for (DataRow& d : m.data) {
        if (d.table != table)
            continue;
        bool hit = true;
        for (const auto& [column, text] : match)
            hit = hit && sameText(d.values.value(column), text);
        if (hit)
            for (const auto& [column, text] : set)
                d.values[column] = text;
    }
}
// Whether a data row of `table` holds the texts given (letter case aside).
inline bool namedIn(const Model& m, const QString& table, const QList<std::pair<QString, QString>>& match)
{
    for (const DataRow& d : m.data) {
        bool hit = d.table == table;
        for (const auto& [column, text] : match)
            hit = hit && sameText(d.values.value(column), text);
        if (hit)
            return true;
    }
    return false;
}

struct Window {
    modelcheck::Hand* hand = nullptr;
    CatalogFrame* w = nullptr;
    // Closes the window and opens it again over the files as they stand (a
    // list whose commands leave it for another window; optional).
    std::function<void(Window&)> reopen;
};

// A row a save leaves in the model: a new one appended, an edited one
// replaced.
inline void putRow(Model& m, int self, const QStringList& row)
{
    if (self < 0)
        m.rows.append(row);
    else
        m.rows[self] = row;
}
using Command = rc::state::Command<Model, Window>;

// What a save comes to.
struct Outcome {
    QString refused; // the message of a save refused, as the hand reads it
    bool writes = true;
    QStringList asked; // the questions the save asks, each answered as the command answers
    bool stops = false;   // an answer stops the save: nothing written, the window in its mode
    bool carries = false; // the save carries a rename into the data
    QStringList after;    // what a save that writes tells after the questions
};

inline std::string show(const QStringList& l)
{
    std::string out = "QStringList{";
    for (qsizetype i = 0; i < l.size(); ++i)
        out += (i ? ", " : "") + modelcheck::lit(l[i]);
    return out + "}";
}
// A message as the hand reads it: its blanks and line breaks one space.
inline QString asRead(const QString& message) { return message.simplified(); }

// How often each command of a list ran.
template <class T>
modelcheck::Tally& tally()
{
    static modelcheck::Tally t;
    return t;
}

inline qlonglong referenceStamp()
{
    return S().scalar(QStringLiteral("SELECT solanupdate FROM reference.thongtinchung ORDER BY rowid LIMIT 1")).toLongLong();
}
inline qlonglong assetsStamp()
{
    return S().scalar(QStringLiteral("SELECT solanupdate FROM assets.khoa ORDER BY rowid LIMIT 1")).toLongLong();
}

template <class T>
constexpr bool kNamed = requires { T::places(); };

// The outcome of a save whose questions are answered `yes` (or "no").
template <class T>
Outcome outcomeOf(const Model& m, int self, const QStringList& h, bool yes)
{
    if constexpr (requires { T::outcome(m, self, h, yes); })
        return T::outcome(m, self, h, yes);
    else
        return T::outcome(m, self, h);
}

// The fixture's rows of a list (those the commands never touch): the ids up
// to the largest when the window opened, and each of their rows whole.
struct Fixture {
    qint64 top = 0;
    QStringList rows;
};
inline Fixture& fixtureOf(const QString& table)
{
    static QMap<QString, Fixture> all;
    return all[table];
}
inline QStringList readRows(const QString& table, qint64 top)
{
    QStringList out;
    const db::Recordset r = S().query(QStringLiteral("SELECT * FROM %1 WHERE id <= ? ORDER BY id").arg(table), {top});
    for (int i = 0; i < r.recordCount(); ++i) {
        QStringList f;
        const Row row = storedrows::rowOf(r, i);
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            f << it.key() + u'=' + it.value().toString();
        out << f.join(u'|');
    }
    return out;
}
// Taken as the window opens, before the first command.
inline void takeFixture(const QString& table)
{
    Fixture& f = fixtureOf(table);
    f.top = S().scalar(QStringLiteral("SELECT coalesce(max(id), 0) FROM %1").arg(table)).toLongLong();
    f.rows = readRows(table, f.top);
}
// The id of the commands' row `i` (-1: none).
inline qint64 idOf(const QString& table, int i)
{
    const db::Recordset rs =
        S().query(QStringLiteral("SELECT id FROM %1 WHERE id > ? ORDER BY id").arg(table), {fixtureOf(table).top});
    return i < rs.recordCount() ? rs.valueAt(i, 0).toLongLong() : -1;
}

// The tables that name the list's rows, each once.
template <class T>
QStringList namingTables()
{
    QStringList out;
    for (const Place& p : T::places())
        if (!out.contains(p.table))
            out << p.table;
    return out;
}
// The naming columns of `table`, each once.
template <class T>
QStringList namingColumns(const QString& table)
{
    QStringList out;
    for (const Place& p : T::places())
        if (p.table == table)
            for (const QStringList& slot : p.sides)
                for (const QString& c : slot)
                    if (!out.contains(c))
                        out << c;
    return out;
}
// The rows the commands put in the tables that name the list's rows, read
// back against the model's; the fixture's rows of those tables as they were;
// the change stamps of the finance and assets files.
template <class T>
void compareData(const Model& m, QStringList& differ)
{
    if (const qlonglong st = modeltest::financeStamp(); st != m.financeStamp)
        differ << QStringLiteral("the finance file's change stamp predicted %1, stored %2").arg(m.financeStamp).arg(st);
    if (const qlonglong st = assetsStamp(); st != m.assetsStamp)
        differ << QStringLiteral("the assets file's change stamp predicted %1, stored %2").arg(m.assetsStamp).arg(st);
    for (const QString& table : namingTables<T>()) {
        const Fixture& fx = fixtureOf(table);
        if (readRows(table, fx.top) != fx.rows)
            differ << QStringLiteral("the fixture's rows of %1 changed").arg(table);
        const QStringList columns = namingColumns<T>(table);
        QStringList selected;
        for (const QString& c : columns)
            selected << QStringLiteral("coalesce(%1, '')").arg(db::quoteIdent(c));
        const db::Recordset rs = S().query(
            QStringLiteral("SELECT %1 FROM %2 WHERE id > ? ORDER BY id").arg(selected.join(u','), table), {fx.top});
        QList<const DataRow*> mine;
        for (const DataRow& d : m.data)
            if (d.table == table)
                mine << &d;
        if (rs.recordCount() != mine.size())
            differ << QStringLiteral("%1: %2 rows predicted, %3 stored").arg(table).arg(mine.size()).arg(rs.recordCount());
        for (int i = 0; i < std::min<int>(rs.recordCount(), int(mine.size())); ++i)
            for (int c = 0; c < columns.size(); ++c)
                if (const QString got = rs.valueAt(i, c).toString(); got != mine[i]->values.value(columns[c]))
                    differ << QStringLiteral("%1 row %2: %3 predicted \"%4\", stored \"%5\"")
                                  .arg(table)
                                  .arg(i + 1)
                                  .arg(columns[c], mine[i]->values.value(columns[c]), got);
    }
}

// The box of column `f` in a window's column table.
inline QString columnBox(const QList<CatalogColumn>& table, int f)
{
    for (const CatalogColumn& c : table)
        if (c.col == f)
            return QLatin1String(c.box);
    modelcheck::fail("no box of column " + std::to_string(f) + " in the window's table");
    return {};
}

// Every stored column against the prediction: a column the model does not
// predict is a difference, and NULL (a predicted invalid QVariant) is told
// from an empty text.
inline QStringList everyColumnDifferences(const Row& want, const Row& got, const QStringList& ignored)
{
    QStringList out;
    for (auto it = got.cbegin(); it != got.cend(); ++it) {
        if (ignored.contains(it.key()))
            continue;
        if (!want.contains(it.key())) {
            out << QStringLiteral("%1 stored %2, not predicted").arg(it.key(), storedrows::shown(it.value()));
            continue;
        }
        const QVariant w = want.value(it.key());
        const QVariant& g = it.value();
        const bool same = w.isNull() || g.isNull()            ? w.isNull() && g.isNull()
                          : w.typeId() == QMetaType::QString ? w.toString() == g.toString()
                                                              : storedrows::sameValue(w, g);
        if (!same)
            out << QStringLiteral("%1 predicted %2, stored %3").arg(it.key(), storedrows::shown(w), storedrows::shown(it.value()));
    }
    for (auto it = want.cbegin(); it != want.cend(); ++it)
        if (!got.contains(it.key()))
            out << QStringLiteral("%1 predicted %2, no such column").arg(it.key(), storedrows::shown(it.value()));
    return out;
}

// The stored list against the model, as a failure says it.
template <class T>
QString compare(const Model& m, const QString& after)
{
    const QString table = T::table();
    QStringList differ;
    if (const qlonglong st = referenceStamp(); st != m.stamp)
        differ << QStringLiteral("the reference file's change stamp predicted %1, stored %2").arg(m.stamp).arg(st);
    const Fixture& fx = fixtureOf(table);
    if (readRows(table, fx.top) != fx.rows)
        differ << QStringLiteral("the fixture's rows changed");
    const db::Recordset rs = S().query(QStringLiteral("SELECT * FROM %1 WHERE id > ? ORDER BY id").arg(table), {fx.top});
    if (rs.recordCount() != m.rows.size())
        differ << QStringLiteral("%1 rows predicted, %2 stored").arg(m.rows.size()).arg(rs.recordCount());
    QMap<QString, QString> keys; // the sort key of each name
    for (int i = 0; i < std::min<int>(rs.recordCount(), int(m.rows.size())); ++i) {
        const Row got = storedrows::rowOf(rs, i);
        for (const QString& d : everyColumnDifferences(T::predicted(m, i), got, T::ignored()))
            differ << QStringLiteral("row %1: %2").arg(i + 1).arg(d);
        if (T::sortColumn().isEmpty())
            continue;
        // The sort key: the same for the same name, another for another.
        const QString key = got.value(QStringLiteral("matt")).toString();
        const QString name = T::predicted(m, i).value(T::sortColumn()).toString();
        if (key.isEmpty())
            differ << QStringLiteral("row %1: no sort key").arg(i + 1);
        for (auto it = keys.cbegin(); it != keys.cend(); ++it)
            if ((it.key() == name) != (it.value() == key))
                differ << QStringLiteral("row %1: the sort key of \"%2\" is \"%3\", of \"%4\" \"%5\"")
                              .arg(i + 1)
                              .arg(name, key, it.key(), it.value());
        keys.insert(name, key);
    }
    if constexpr (kNamed<T>)
        compareData<T>(m, differ);
    return modeltest::afterCommand(after, differ);
}

inline void expectMode(Window& sut, const char* mode, const std::string& what)
{
    const QString now = sut.w->mode().isEmpty() ? QStringLiteral("xem") : sut.w->mode();
    modeltest::expectMode(now, mode, what, sut.hand->messages);
}
template <class T>
void check(const Model& after, Window& sut, const std::string& what, const QStringList& told = {})
{
    modeltest::expectNoDifference(compare<T>(after, QString::fromStdString(what)), sut.hand->messages, told, what);
    // What a list checks beyond its stored rows (optional).
    if constexpr (requires { T::afterCheck(after, sut, what); })
        T::afterCheck(after, sut, what);
}

// The grid a list shows its rows in: the traits' kGrid, else "DBGrid1".
template <class T>
constexpr const char* gridOf()
{
    if constexpr (requires { T::kGrid; })
        return T::kGrid;
    return "DBGrid1";
}

// Clicks the list's row of `id`, as the screen shows it (in `grid`).
inline void pickId(Window& sut, qint64 id, const std::string& what, const char* grid = "DBGrid1")
{
    const db::Recordset& shown = sut.w->Data1->recordset();
    int r = -1;
    for (int i = 0; i < shown.recordCount() && r < 0; ++i)
        if (shown.valueAt(i, QStringLiteral("id")).toLongLong() == id)
            r = i;
    if (r < 0)
        modelcheck::fail(what + ": row " + std::to_string(id) + " is not in the list");
    sut.hand->type(QStringLiteral("<Click:%1:%2:0>").arg(QLatin1String(grid)).arg(r));
    if (sut.w->Data1->absolutePosition() != r)
        modelcheck::fail(what + ": a click on the list's row " + std::to_string(r) + " does not stand on it");
}

template <class T>
rc::Gen<QStringList> genBoxes()
{
    return rc::gen::exec([] {
        QStringList b;
        for (int f = 0; f < T::kFields; ++f)
            b << *T::genField(f);
        return b;
    });
}

template <class T>
void typeBoxes(Window& sut, const QStringList& boxes)
{
    for (int f = 0; f < T::kFields; ++f)
        if (boxes[f] != kKept)
            sut.hand->type(T::keys(sut, f, boxes[f]));
}

// The default of the traits' keys: the box clicked, its text selected and
// typed over or deleted.
inline QString boxKeys(const char* box, const QString& text) { return modeltest::boxKeysOrClear(box, text); }

// The default of the traits' held: the typed boxes, those kept as they were.
inline QStringList typedOver(const QStringList& typed, const QStringList* before)
{
    QStringList out = typed;
    for (int f = 0; f < out.size(); ++f)
        if (out[f] == kKept)
            out[f] = before ? (*before)[f] : QString();
    return out;
}
// The same, a typed name as its box leaves it.
inline QStringList typedOverCleaningName(const QStringList& typed, const QStringList* before, int nameField)
{
    QStringList h = typedOver(typed, before);
    if (typed[nameField] != kKept)
        h[nameField] = cleanedName(h[nameField]);
    return h;
}

// A save refused is told, keeps the window in its mode and is given up;
// a save that passes (or a "Huỷ") goes back to the list.
// A box's rule that tells on leaving keeps the focus in its box and so
// refuses the first save: the user saves again, the box as the rule left it.
template <class T>
void finish(Window& sut, bool cancel, const Outcome& o, const char* mode, const std::string& what, QStringList& told)
{
    if (!cancel && !told.isEmpty()) {
        sut.hand->type(QStringLiteral("<A-g>"));
        expectMode(sut, mode, what + " stopped by a box's rule");
    }
    if (cancel) {
        sut.hand->type(QStringLiteral("<A-h>"));
    } else {
        sut.hand->type(QStringLiteral("<A-g>"));
        told << o.asked;
        if (!o.refused.isEmpty() || o.stops) {
            if (!o.refused.isEmpty())
                told << o.refused;
            expectMode(sut, mode, what + (o.stops ? " stopped by its answer" : " refused"));
            sut.hand->type(QStringLiteral("<A-h>"));
        } else {
            told << o.after;
        }
    }
    expectMode(sut, "xem", cancel || !o.refused.isEmpty() || o.stops ? "\"Huỷ\"" : what + "'s save");
}

// "&Nạp mới", every box typed, "&Ghi đĩa"; with `cancel` "&Huỷ nạp".
template <class T>
struct Add : Command {
    QStringList boxes;
    bool cancel = false;
    explicit Add(const Model&) : boxes(*genBoxes<T>()), cancel(*rc::gen::weightedElement<bool>({{5, false}, {1, true}})) {}
    Add(QStringList b, bool cancelled) : boxes(std::move(b)), cancel(cancelled) {}
    void checkPreconditions(const Model& m) const override { RC_PRE(m.rows.size() < 8); }
    QStringList held(const Model& m, QStringList* told = nullptr) const
    {
        QStringList t;
        const QStringList h = T::held(m, boxes, nullptr, !cancel, &t);
        if (told)
            *told = t;
        return h;
    }
    void apply(Model& m) const override
    {
        if (cancel)
            return;
        const QStringList h = held(m);
        if (!outcomeOf<T>(m, -1, h, false).refused.isEmpty())
            return;
        T::store(m, -1, h);
        ++m.stamp;
    }
    void run(const Model& m, Window& sut) const override
    {
        QStringList told;
        const Outcome o = outcomeOf<T>(m, -1, held(m, &told), false);
        tally<T>().count(std::string(T::kName) +
                                    (cancel ? "AddCancelled" : !o.refused.isEmpty() ? "AddRefused" : "Add"));
        sut.hand->clear();
        sut.hand->answerQuestions = QStringLiteral("no");
        T::beforeAdd(sut, m);
        sut.hand->type(QStringLiteral("<A-n>"));
        expectMode(sut, "nap", "\"Nạp mới\"");
        typeBoxes<T>(sut, boxes);
        finish<T>(sut, cancel, o, "nap", "a new row", told);
        check<T>(nextState(m), sut, cancel ? "a new row given up" : !o.refused.isEmpty() ? "a new row refused" : "a new row saved",
                 told);
    }
    void show(std::ostream& os) const override
    {
        os << "std::make_shared<catalogmodel::Add<" << T::kType << ">>(" << catalogmodel::show(boxes) << ", "
           << (cancel ? "true" : "false") << "),";
    }
};

// A row picked, "&Sửa", some boxes typed over or emptied, "&Ghi đĩa" or
// "&Huỷ sửa".
template <class T>
struct Edit : Command {
    int which = 0;
    QStringList boxes; // kKept: the box left as it is
    bool cancel = false;
    bool yes = false; // the answer to the save's questions
    explicit Edit(const Model& m)
    {
        which = *modeltest::genIndex(int(m.rows.size()));
        // A list whose names the data copies: mostly a row the data names.
        if constexpr (requires { T::deleteAsked(m, 0); } && kNamed<T>) {
            QList<int> used;
            for (int i = 0; i < m.rows.size(); ++i)
                if (!T::deleteAsked(m, i).isEmpty())
                    used << i;
            if (!used.isEmpty() && *rc::gen::weightedElement<bool>({{3, true}, {1, false}}))
                which = used[*modeltest::genIndex(int(used.size()))];
        }
        // A list whose names the data copies: a box typed over as often as
        // not, a rename to carry being what an edit there is for.
        const int typedOver = kNamed<T> ? 1 : 2;
        for (int f = 0; f < T::kFields; ++f)
            boxes << (*rc::gen::weightedElement<bool>({{1, true}, {typedOver, false}}) ? *T::genField(f) : kKept);
        cancel = *rc::gen::weightedElement<bool>({{4, false}, {1, true}});
        if constexpr (kNamed<T>)
            yes = *rc::gen::weightedElement<bool>({{3, true}, {1, false}});
    }
    Edit(int w, QStringList b, bool cancelled, bool answer = false)
        : which(w), boxes(std::move(b)), cancel(cancelled), yes(answer)
    {
    }
    void checkPreconditions(const Model& m) const override { RC_PRE(which < m.rows.size()); }
    QStringList held(const Model& m, QStringList* told = nullptr) const
    {
        QStringList t;
        const QStringList h = T::held(m, boxes, &m.rows[which], !cancel, &t);
        if (told)
            *told = t;
        return h;
    }
    void apply(Model& m) const override
    {
        if (cancel)
            return;
        const QStringList h = held(m);
        const Outcome o = outcomeOf<T>(m, which, h, yes);
        if (!o.refused.isEmpty() || !o.writes || o.stops)
            return;
        if constexpr (requires { T::carry(m, which, h); })
            if (o.carries)
                T::carry(m, which, h);
        T::store(m, which, h);
        ++m.stamp;
    }
    void run(const Model& m, Window& sut) const override
    {
        QStringList told;
        const Outcome o = outcomeOf<T>(m, which, held(m, &told), yes);
        tally<T>().count(std::string(T::kName) + (cancel                ? "EditCancelled"
                                                             : !o.refused.isEmpty() ? "EditRefused"
                                                             : o.stops              ? "EditStopped"
                                                             : o.carries            ? "EditCarried"
                                                             : o.writes             ? "Edit"
                                                                                    : "EditUnchanged"));
        sut.hand->clear();
        sut.hand->answerQuestions = yes ? QStringLiteral("yes") : QStringLiteral("no");
        pickId(sut, idOf(T::table(), which), "\"Sửa\"", gridOf<T>());
        sut.hand->type(QStringLiteral("<A-s>"));
        expectMode(sut, "sua", "\"Sửa\"");
        typeBoxes<T>(sut, boxes);
        finish<T>(sut, cancel, o, "sua", "an edit", told);
        check<T>(nextState(m), sut, cancel ? "an edit given up" : !o.refused.isEmpty() ? "an edit refused" : "an edit saved",
                 told);
    }
    void show(std::ostream& os) const override
    {
        os << "std::make_shared<catalogmodel::Edit<" << T::kType << ">>(" << which << ", " << catalogmodel::show(boxes)
           << ", " << (cancel ? "true" : "false") << (yes ? ", true" : "") << "),";
    }
};

// A row picked and deleted with "&Xoá"; a question it asks answered "no".
template <class T>
struct Delete : Command {
    int which = 0;
    explicit Delete(const Model& m) : which(*modeltest::genIndex(int(m.rows.size()))) {}
    explicit Delete(int w) : which(w) {}
    void checkPreconditions(const Model& m) const override { RC_PRE(which < m.rows.size()); }
    QString asked(const Model& m) const
    {
        if constexpr (requires { T::deleteAsked(m, which); })
            return T::deleteAsked(m, which);
        return {};
    }
    void apply(Model& m) const override
    {
        if (!asked(m).isEmpty())
            return;
        if constexpr (requires { T::remove(m, which); })
            T::remove(m, which);
        else
            m.rows.removeAt(which);
        ++m.stamp;
    }
    void run(const Model& m, Window& sut) const override
    {
        const QString question = asked(m);
        tally<T>().count(std::string(T::kName) + (question.isEmpty() ? "Delete" : "DeleteRefused"));
        sut.hand->clear();
        sut.hand->answerQuestions = QStringLiteral("no");
        pickId(sut, idOf(T::table(), which), "\"Xoá\"", gridOf<T>());
        sut.hand->type(QStringLiteral("<A-x>"));
        expectMode(sut, "xem", "the delete");
        if (question.isEmpty())
            check<T>(nextState(m), sut, "a delete");
        else
            check<T>(nextState(m), sut, "a delete given up", {question});
    }
    void show(std::ostream& os) const override
    {
        os << "std::make_shared<catalogmodel::Delete<" << T::kType << ">>(" << which << "),";
    }
};

// Rows put in the tables that name the list's rows (as a voucher line or an
// opening balance typed elsewhere would be), one in each: each side of each
// naming a model's row, the fixture's own row or none, as it stands or as a
// near miss.
template <class T>
struct Use : Command {
    QList<int> entries; // per side of every place: a model's row, kFixtureEntry or kNoEntry
    QList<bool> other;  // per side: the near miss
    explicit Use(const Model& m)
    {
        for (const Place& p : T::places())
            for (qsizetype i = 0; i < p.sides.size(); ++i) {
                const int kind = *rc::gen::weightedElement<int>({{5, 0}, {1, kFixtureEntry}, {1, kNoEntry}});
                entries << (kind == 0 ? *modeltest::genIndex(int(m.rows.size())) : kind);
                other << *rc::gen::weightedElement<bool>({{3, false}, {1, true}});
            }
    }
    Use(QList<int> e, QList<bool> o) : entries(std::move(e)), other(std::move(o)) {}
    void checkPreconditions(const Model& m) const override
    {
        RC_PRE(m.data.size() < 24);
        for (const int e : entries)
            RC_PRE(e < m.rows.size());
    }
    QList<DataRow> rows(const Model& m) const
    {
        QList<DataRow> out;
        int k = 0;
        for (const Place& p : T::places()) {
            DataRow d{p.table, {}};
            for (const QStringList& side : p.sides) {
                const QStringList texts = entries[k] == kNoEntry ? QStringList() : T::naming(m, entries[k], other[k]);
                ++k;
                for (qsizetype c = 0; c < side.size(); ++c)
                    d.values[side[c]] = texts.value(c);
            }
            out << d;
        }
        return out;
    }
    void apply(Model& m) const override { m.data << rows(m); }
    void run(const Model& m, Window& sut) const override
    {
        tally<T>().count(std::string(T::kName) + "Use");
        const QList<Place> places = T::places();
        const QList<DataRow> data = rows(m);
        for (qsizetype i = 0; i < data.size(); ++i) {
            QVariantMap values = places[i].other;
            for (auto it = data[i].values.cbegin(); it != data[i].values.cend(); ++it)
                values.insert(it.key(), it.value().isEmpty() ? QVariant() : QVariant(it.value()));
            QStringList marks;
            db::Params params;
            for (auto it = values.cbegin(); it != values.cend(); ++it) {
                marks << QStringLiteral("?");
                params << it.value();
            }
            if (!testsupport::seed(S(),
                                   QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(data[i].table, values.keys().join(u','), marks.join(u',')),
                                   params))
                modelcheck::fail("a row of " + data[i].table.toStdString() + " not put in: " + S().lastError().toStdString());
        }
        sut.hand->clear();
        check<T>(nextState(m), sut, "rows naming the list's rows put in the data");
    }
    void show(std::ostream& os) const override
    {
        os << "std::make_shared<catalogmodel::Use<" << T::kType << ">>(QList<int>{";
        for (qsizetype i = 0; i < entries.size(); ++i)
            os << (i ? ", " : "") << entries[i];
        os << "}, QList<bool>{";
        for (qsizetype i = 0; i < other.size(); ++i)
            os << (i ? ", " : "") << (other[i] ? "true" : "false");
        os << "}),";
    }
};

// The commands of a sequence: rows added first, then adds, edits (twice as
// often: edits after a save are what most faults hide behind) and deletes;
// for a list whose names other tables copy, rows put there too.
template <class T>
auto genCommands()
{
    return modeltest::fullRangeCommands(Model{}, [](const Model& m) {
        using namespace rc::state::gen;
        if (m.rows.isEmpty())
            return execOneOfWithArgs<Add<T>>()(m);
        // Rows put in the data soon, then edits of the rows they name.
        if constexpr (kNamed<T>) {
            if (m.data.isEmpty())
                return execOneOfWithArgs<Add<T>, Edit<T>, Use<T>, Use<T>, Use<T>>()(m);
            return execOneOfWithArgs<Add<T>, Add<T>, Edit<T>, Edit<T>, Edit<T>, Edit<T>, Delete<T>, Use<T>>()(m);
        } else
            return execOneOfWithArgs<Add<T>, Add<T>, Edit<T>, Edit<T>, Delete<T>>()(m);
    });
}

// The fixture of a catalogue window's model test: the window opened over a
// fresh year, its list's fixture rows taken, the model read.
template <class T>
class CatalogModel : public modeltest::WindowModel<Model, Window> {
protected:
    QWidget* window() const override { return editor_ && editor_->isVisible() ? editor_.data() : nullptr; }
    Model initial() override
    {
        Model m;
        m.stamp = referenceStamp();
        m.financeStamp = modeltest::financeStamp();
        m.assetsStamp = assetsStamp();
        T::readFixture(m);
        return m;
    }
    Window sut() override { return Window{hand_.get(), editor_.data()}; }
    void closeWindows() override { delete editor_.data(); }
    // The window shown as its menu command shows it, without the wait of a
    // loop of its own: the hand's keys go to it from the test's.
    void showEditor(CatalogFrame* e)
    {
        if (!e)
            return;
        takeFixture(T::table());
        if constexpr (kNamed<T>)
            for (const QString& table : namingTables<T>())
                takeFixture(table);
        e->setAttribute(Qt::WA_DeleteOnClose, false);
        e->show();
        QApplication::setActiveWindow(e);
        editor_ = e;
    }

    // The fixed-seed run of the suite (CI's), `runs` sequences of at most
    // ten commands.
    template <class GenCommands = decltype(&genCommands<T>)>
    void runFixedSeed(const char* fixture, int runs = 8, GenCommands gen = &genCommands<T>)
    {
        modelcheck::Settings s;
        s.seed = 112;
        s.runs = runs;
        s.length = 10;
        modelcheck::run(
            fixture, "replay", s,
            [this, gen]() -> std::function<void()> {
                const auto commands = *gen();
                return [this, commands] { runSequence(commands); };
            },
            tally<T>());
    }

    QPointer<CatalogFrame> editor_;
};

} // namespace catalogmodel
