// The budget report window against a model of the test's own: a saved
// settlement of a year whose lines are items 22, 24 (a total over its
// sub-items 24-01 and 24-02), 29 and 30, each with a figure in every amount
// column. The report is opened with "Sửa", cells of the estimate, settlement
// and cumulative columns typed on any line, the total's own line among them,
// and saved or given up with "Huỷ sửa"; the total's line refuses every key
// of a figure with its message. The model predicts every stored
// column of every line after each command: the texts typed and their hidden
// numbers (x 1000), the cumulative figure a settlement's figure makes (the
// figure added to the one before it, in whole units), item 24's line summed from its
// sub-items in every column once one of them is written or the report is
// opened for an edit, the lines left as they were by a cancel, and the
// finance file's change stamp.
#include "budget/budgetamounts.h"
#include "budget/budgetregister.h"
#include "budget/frmNSCD.h"
#include "support/budgetprobe_ui.h"
#include "model/common.h"
#include "core/windowmode.h"
#include "support/storedrows.h"

#include <cmath>
#include <memory>

namespace {

using namespace modeltest;
using storedrows::Row;

// The lines of the report, in their order (item, sub-item).
struct LineCode {
    const char* item;
    const char* sub;
    const char* text;
};
const LineCode kLines[] = {
    {"22", "00", "Thu kinh phí công đoàn"}, {"24", "00", "Thu khác"},
    {"24", "01", "Thu khác - lãi"},         {"24", "02", "Thu khác - khác"},
    {"29", "00", "Chi quản lý hành chính"}, {"30", "00", "Chi hoạt động phong trào"},
};
constexpr int kLineCount = 6;
constexpr int kTotal = 1; // item 24's own line
bool isSubOfTotal(int line) { return line == 2 || line == 3; }

// The columns of the settlement grid a user types into, and the one the
// cumulative figure takes as the figure before it.
enum Column { Estimate = 3, Settlement = 4, Cumulative = 5 };
const char* numberColumn(int col)
{
    switch (col) {
    case Estimate:
        return "sodutoan";
    case Settlement:
        return "soquyettoan";
    default:
        return "soluyke";
    }
}
const QString kBefore = QStringLiteral("soquyettoancqtn");
// What each key typed on a total line over sub-items meets: the line takes
// no figure of its own.
const QString kTotalRefused =
    QStringLiteral("Không nhập số liệu vào dòng này. Phải nhập số liệu vào các dòng có chi tiết tiểu mục ở dưới.");

// The seeded figure of line `line` in amount column `k` (1..12), in whole
// units; item 24's line the sum of its sub-items.
qint64 seeded(int line, int k)
{
    if (line == kTotal)
        return seeded(2, k) + seeded(3, k);
    return 10 * (line + 1) + k;
}

QString lineKey(int line) { return QLatin1String(kLines[line].item) + u'-' + QLatin1String(kLines[line].sub); }

// The lines as stored: each a row of lower-case columns (their ids and
// the columns the save writes alike left out of the comparison).
struct Model {
    QList<Row> lines; // by kLines' order
    qlonglong stamp = 0;
};

// A figure's hidden number, in thousandths (NULL and "" for none).
qint64 thousandthsOf(const Row& r, const QString& column)
{
    const QVariant v = r.value(column);
    return v.isNull() ? 0 : qint64(std::llround(v.toDouble()));
}

// Item 24's line summed from its sub-items: every amount column, a column
// empty on both empty, its text the whole units grouped ("" for zero).
void sumTotal(QList<Row>& lines)
{
    for (const QString& c : budget::amountColumns()) {
        const QString n = c.toLower();
        const QString t = QStringLiteral("str") + n;
        const bool none = lines[2].value(n).isNull() && lines[3].value(n).isNull();
        if (none) {
            lines[kTotal].insert(n, QVariant());
            lines[kTotal].insert(t, QString());
            continue;
        }
        const qint64 sum = thousandthsOf(lines[2], n) + thousandthsOf(lines[3], n);
        lines[kTotal].insert(n, double(sum));
        lines[kTotal].insert(t, sum == 0 ? QString() : shownThousandths(sum, true));
    }
}

modelcheck::Tally& tally()
{
    static modelcheck::Tally t;
    return t;
}

// The columns the save writes for the unit and the order (the model keeps
// them as read) are compared as the others; only the ids are not.
const QStringList kIgnored{QStringLiteral("id")};

qint64 reportId()
{
    return S().scalar(QStringLiteral("SELECT id FROM finance.baocaoNSCD ORDER BY id LIMIT 1")).toLongLong();
}

QList<Row> storedLines(QStringList* differ)
{
    const db::Recordset rs =
        S().query(QStringLiteral("SELECT * FROM finance.chitieuNSCD WHERE IDdonvi = ? ORDER BY STT, id"), {reportId()});
    QList<Row> out;
    for (int i = 0; i < rs.recordCount(); ++i)
        out << storedrows::rowOf(rs, i);
    if (differ && S().scalar(QStringLiteral("SELECT count(*) FROM finance.chitieuNSCD WHERE IDdonvi <> ?"), {reportId()})
                          .toLongLong() != 0)
        *differ << QStringLiteral("lines stored under another report");
    return out;
}

QString compare(const Model& m, const QString& after)
{
    QStringList differ;
    if (const qlonglong st = financeStamp(); st != m.stamp)
        differ << QStringLiteral("the finance file's change stamp predicted %1, stored %2").arg(m.stamp).arg(st);
    const QList<Row> got = storedLines(&differ);
    if (got.size() != m.lines.size())
        differ << QStringLiteral("%1 lines predicted, %2 stored").arg(m.lines.size()).arg(got.size());
    for (const Row& g : got) {
        const QString key = g.value(QStringLiteral("masomuc")).toString() + u'-' + g.value(QStringLiteral("masotieumuc")).toString();
        int line = -1;
        for (int i = 0; i < kLineCount; ++i)
            if (lineKey(i) == key)
                line = i;
        if (line < 0) {
            differ << QStringLiteral("line %1 stored, none predicted").arg(key);
            continue;
        }
        for (const QString& d : storedrows::differences(m.lines[line], g, kIgnored))
            differ << QStringLiteral("line %1: %2").arg(key, d);
    }
    return afterCommand(after, differ);
}

struct Window {
    modelcheck::Hand* hand = nullptr;
    frmNSCD* w() const { return frmNSCD::instance(); }
};
using Command = rc::state::Command<Model, Window>;

void expectMode(Window& sut, const char* mode, const std::string& what)
{
    modeltest::expectMode(sut.w() ? modeWord(sut.w()->windowMode()) : QStringLiteral("(closed)"), mode, what,
                          sut.hand->messages);
}

// After a command: the files as predicted and the messages `expected`.
void check(const Model& after, Window& sut, const std::string& what, const QStringList& expected)
{
    expectNoDifference(compare(after, QString::fromStdString(what)), sut.hand->messages, expected, what);
}

// The grid's row of line `line`, as the screen shows it.
int gridRow(Window& sut, int line)
{
    const db::Recordset& rs = BudgetWindowProbe::controls(sut.w()).DataChitieuNSCD.recordset();
    for (int i = 0; i < rs.recordCount(); ++i)
        if (rs.valueAt(i, QStringLiteral("masomuc")).toString() == QLatin1String(kLines[line].item) &&
            rs.valueAt(i, QStringLiteral("masotieumuc")).toString() == QLatin1String(kLines[line].sub))
            return i;
    return -1;
}

// One cell typed.
struct Cell {
    int line = 0;
    int column = Settlement;
    Typed amount;
};
std::string show(const Cell& c)
{
    return "Cell{" + std::to_string(c.line) + ", " + std::to_string(c.column) + ", " + modeltest::show(c.amount) + "}";
}

rc::Gen<Cell> genCell()
{
    return rc::gen::exec([] {
        Cell c;
        // The total's line and its sub-items weighed up: every level.
        c.line = *rc::gen::weightedElement<int>({{2, 0}, {2, 1}, {3, 2}, {3, 3}, {1, 4}, {1, 5}});
        c.column = *rc::gen::weightedElement<int>({{1, Estimate}, {3, Settlement}, {1, Cumulative}});
        c.amount = *genAmount();
        // A half unit rounds either way in the cumulative figure's whole
        // units: none drawn.
        if (c.amount.thousandths() % 1000 == 500)
            c.amount.decimals = QStringLiteral("4");
        // The sub-items' figures are summed into their total in whole units.
        if (isSubOfTotal(c.line) || c.line == kTotal)
            c.amount.decimals.clear();
        return c;
    });
}

// The report opened with "&Sửa", cells typed, and saved ("&Ghi đĩa") or, with
// `cancel`, given up ("&Huỷ sửa").
struct EditReport : Command {
    QList<Cell> cells;
    bool cancel = false;
    explicit EditReport(const Model&)
        // Several cells an edit, whatever the size (inRange scales with it).
        : cells(*rc::gen::container<QList<Cell>>(
              std::size_t(*rc::gen::weightedElement<int>({{2, 1}, {2, 2}, {2, 3}, {1, 4}, {1, 5}})), genCell())),
          cancel(*rc::gen::weightedElement<bool>({{4, false}, {1, true}}))
    {
    }
    EditReport(QList<Cell> c, bool cancelled) : cells(std::move(c)), cancel(cancelled) {}
    void apply(Model& m) const override
    {
        if (cancel)
            return;
        ++m.stamp;
        // Drawn before the year is read: the lines come with it.
        if (m.lines.size() != kLineCount)
            return;
        // The edit works item 24's line out again from its sub-items.
        sumTotal(m.lines);
        for (const Cell& c : cells) {
            if (c.line == kTotal)
                continue;
            Row& r = m.lines[c.line];
            const QString n = QLatin1String(numberColumn(c.column));
            r.insert(n, double(c.amount.thousandths()));
            r.insert(QStringLiteral("str") + n, c.amount.shown());
            // A settlement's figure added to the figure before it, in whole
            // units (its number read from that text).
            if (c.column == Settlement) {
                const qint64 sum = (c.amount.thousandths() + thousandthsOf(r, kBefore) + 500) / 1000;
                r.insert(QStringLiteral("soluyke"), double(sum * 1000));
                r.insert(QStringLiteral("strsoluyke"), sum == 0 ? QString() : grouped(QString::number(sum)));
            }
            if (isSubOfTotal(c.line))
                sumTotal(m.lines);
        }
    }
    void run(const Model& m, Window& sut) const override
    {
        tally().count(cancel ? "EditCancelled" : "Edit");
        sut.hand->clear();
        sut.hand->answerQuestions = QStringLiteral("no");
        sut.hand->type(QStringLiteral("<A-s>"));
        expectMode(sut, "sua", "\"Sửa\"");
        QStringList told;
        for (const Cell& c : cells) {
            tally().count(c.line == kTotal ? "CellOnTotal" : isSubOfTotal(c.line) ? "CellOnSubItem" : "Cell");
            if (c.line == kTotal)
                for (qsizetype i = 0; i < c.amount.keys().size(); ++i)
                    told << kTotalRefused;
            const int row = gridRow(sut, c.line);
            if (row < 0)
                modelcheck::fail("line " + lineKey(c.line).toStdString() + " is not in the grid");
            sut.hand->type(cellKeys("DBGridquyettoan", row, c.column, c.amount.keys()));
        }
        sut.hand->type(cancel ? QStringLiteral("<Click:cmdsua>") : QStringLiteral("<A-g>"));
        expectMode(sut, "xem", cancel ? "\"Huỷ sửa\"" : "the edit's save");
        check(nextState(m), sut, cancel ? "an edit given up" : "an edit saved", told);
    }
    void show(std::ostream& os) const override
    {
        os << "std::make_shared<EditReport>(QList<Cell>{";
        for (const Cell& c : cells)
            os << ::show(c) << ", ";
        os << "}, " << (cancel ? "true" : "false") << "),";
    }
};

class BudgetModel : public WindowModel<Model, Window> {
protected:
    void prepareYear() override
    {
        exec(QStringLiteral("DELETE FROM reference.MLNSCD"));
        int order = 0;
        for (const LineCode& l : kLines) {
            ++order;
            insert(db::schema::Reference, QStringLiteral("MLNSCD"),
                   {{"muc", l.item}, {"tieumuc", l.sub}, {"ploaibc", "1"}, {"chitieu", QString::fromUtf8(l.text)},
                    {"quyettoan", order}, {"dutoan", order}, {"THdutoan", order}, {"THquyettoan", order},
                    {"khoanchi", 0}, {"BCketquaSNCT", 0}});
        }
        const qint64 id = insert(db::schema::Finance, QStringLiteral("baocaoNSCD"),
                                 {{"loaibaocao", budget::kindTitle(1)}, {"kybaocao", "Cả năm"},
                                  {"Tendonvi", "Phòng Tài vụ"}, {"Loaidonvi", "Cơ sở HCSN"}, {"IDphongban", 0},
                                  {"matt", "Phòng Tài vụ"}});
        for (int i = 0; i < kLineCount; ++i) {
            QVariantMap line{{"IDdonvi", id},          {"tendonvi", "Phòng Tài vụ"}, {"Ploaibc", "1"},
                             {"STT", i + 1},           {"masomuc", kLines[i].item}, {"masotieumuc", kLines[i].sub}};
            int k = 0;
            for (const QString& c : budget::amountColumns()) {
                ++k;
                line.insert(c, 1000 * seeded(i, k));
                line.insert(QStringLiteral("Str") + c, QString::number(seeded(i, k)));
            }
            insert(db::schema::Finance, QStringLiteral("chitieuNSCD"), line);
        }
    }
    void openWindow() override { main->tbStandard_ButtonClick(QStringLiteral("nscd")); }
    QWidget* window() const override { return frmNSCD::instance(); }
    Model initial() override
    {
        Model m;
        m.stamp = financeStamp();
        m.lines = storedLines(nullptr);
        return m;
    }
    Window sut() override { return Window{hand_.get()}; }
    void closeWindows() override
    {
        if (frmNSCD* f = frmNSCD::instance()) {
            f->close();
            delete f;
        }
    }

    std::function<void()> property()
    {
        const auto commands = *fullRangeCommands(Model{}, [](const Model& m) {
            return rc::state::gen::execOneOfWithArgs<EditReport>()(m);
        });
        return [this, commands] { runSequence(commands); };
    }
};

TEST_F(BudgetModel, StoredAsTheModelPredicts)
{
    modelcheck::Settings s;
    s.seed = 112;
    s.runs = 6;
    s.length = 6;
    modelcheck::run("BudgetModel", "replay", s, [this] { return property(); }, tally());
}

} // namespace
