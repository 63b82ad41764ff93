// The budget report window against a model of the test's own: the unit's
// saved settlements of the year, one for every period the window offers
// (each quarter, each half-year, the year), beside a settlement of another
// kind and one of another unit, whose lines are items 22, 24 (a total over
// its sub-items 24-01 and 24-02), 26 (the balance at the start), 29 and 30,
// each with a figure in every amount column. A report is picked in the list
// and opened with "Sửa", cells of the estimate, settlement and cumulative
// columns typed on any line, the total's own line among them, F5 pressed on
// the cumulative column (its question answered either way), and saved or
// given up with "Huỷ sửa"; the total's line refuses every key of a figure
// with its message. The model predicts every stored column of every line of
// every report after each command: the texts typed and their hidden numbers
// (x 1000), the cumulative figure a settlement's figure makes (the figure
// added to the one before it, in whole units), line 26's figure carried into
// the cumulative columns in a period from 1 January only, the cumulative
// column F5 works out (the period's own figure from 1 January; later in the
// year the unit's earlier reports of the kind added, no day twice), item
// 24's line summed from its sub-items in every column once one of them is
// written or the report is opened for an edit, the lines left as they were
// by a cancel, and the finance file's change stamp.
#include "budget/budgetamounts.h"
#include "budget/budgetregister.h"
#include "budget/frmNSCD.h"
#include "budget/budgetwindow_probe.h"
#include "model/budgetwindow.h"
#include "model/common.h"
#include "core/windowmode.h"
#include "support/storedrows.h"

#include <cmath>
#include <memory>

namespace {

using namespace modeltest;
using storedrows::Row;

// The lines of a report, in their order (item, sub-item).
struct LineCode {
    const char* item;
    const char* sub;
    const char* text;
};
const LineCode kLines[] = {
    {"22", "00", "Thu kinh phí công đoàn"}, {"24", "00", "Thu khác"},
    {"24", "01", "Thu khác - lãi"},         {"24", "02", "Thu khác - khác"},
    {"26", "00", "Tài chính tích luỹ đầu kỳ"},
    {"29", "00", "Chi quản lý hành chính"}, {"30", "00", "Chi hoạt động phong trào"},
};
constexpr int kLineCount = 7;
constexpr int kTotal = 1;   // item 24's own line
constexpr int kOpening = 4; // item 26, the balance at the start
bool isSubOfTotal(int line) { return line == 2 || line == 3; }

// The periods the window offers, with their first and last month.
struct Period {
    const char* name;
    int first, last;
};
const Period kPeriods[] = {{"Quý I", 1, 3},           {"Quý II", 4, 6},           {"Quý III", 7, 9},
                           {"Quý IV", 10, 12},        {"6 tháng đầu năm", 1, 6}, {"6 tháng cuối năm", 7, 12},
                           {"Cả năm", 1, 12}};
constexpr int kPeriodCount = 7;
QString periodName(int p) { return QString::fromUtf8(kPeriods[p].name); }

// The reports of the file: the unit's settlements of every period, then one
// of another kind sharing the code's first three letters, and one of another
// unit; only the unit's own are edited.
const QString kOwnUnit = QStringLiteral("Phòng Tài vụ");
const QString kOtherUnit = QStringLiteral("Phòng Kế hoạch");
struct ReportCode {
    int kind; // position in the kind table
    int period;
    bool own;
};
const ReportCode kReports[] = {{1, 0, true}, {1, 1, true}, {1, 2, true}, {1, 3, true}, {1, 4, true},
                               {1, 5, true}, {1, 6, true}, {7, 1, true}, {1, 1, false}};
constexpr int kReportCount = 9;

// A period drawn by its kind: a quarter or a longer period, a half-year or
// the year, the quarters and half-years each by their own range; every end
// (each kind among them) met by every run.
rc::Gen<int> genPeriod()
{
    return rc::gen::exec([] {
        if (*modelcheck::ranged("period (a quarter, a longer one)", 0, 1) == 0)
            return *modelcheck::ranged("quarter", 1, 4) - 1;
        if (*modelcheck::ranged("longer period (a half-year, the year)", 0, 1) == 0)
            return 4 + *modelcheck::ranged("half-year", 1, 2) - 1;
        return 6;
    });
}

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
// F5 on the cumulative column over figures there already.
const QString kReplaceCumulative =
    QStringLiteral("Có đồng ý xoá số liệu cũ, thay số liệu mới vào cột 'Số luỹ kế' không ?");

// The seeded figure of line `line` of report `r` in amount column `k`
// (1..12), in whole units; item 24's line the sum of its sub-items.
qint64 seeded(int r, int line, int k)
{
    if (line == kTotal)
        return seeded(r, 2, k) + seeded(r, 3, k);
    return 100 * r + 10 * (line + 1) + k;
}

QString lineKey(int line) { return QLatin1String(kLines[line].item) + u'-' + QLatin1String(kLines[line].sub); }

// The reports as stored: each line a row of lower-case columns (their ids
// left out of the comparison).
struct Report {
    qint64 id = 0;
    QList<Row> lines; // by kLines' order
};
struct Model {
    QList<Report> reports; // by kReports' order
    qlonglong stamp = 0;
};

// A figure's hidden number, in thousandths (NULL and "" for none).
qint64 thousandthsOf(const Row& r, const QString& column)
{
    const QVariant v = r.value(column);
    return v.isNull() ? 0 : qint64(std::llround(v.toDouble()));
}

// A figure the program works out, written as whole units ("" for zero) and
// stored as the number of that text.
void setWhole(Row& r, const QString& column, qint64 thousandths)
{
    const qint64 whole = halfEven(thousandths, 1000);
    r.insert(column, double(whole * 1000));
    r.insert(QStringLiteral("str") + column, whole == 0 ? QString() : grouped(QString::number(whole)));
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

// The unit's earlier reports of the kind a cumulative figure of period `p`
// adds: none for a period from 1 January; else of those that end before
// the period begins, the one starting earliest (the longest of those), then
// again from the month after it, so that no month counts twice.
QList<int> earlierReports(int p)
{
    QList<int> out;
    if (kPeriods[p].first == 1)
        return out;
    int from = 1;
    for (;;) {
        int best = -1;
        for (int r = 0; r < kReportCount; ++r) {
            const ReportCode& c = kReports[r];
            const Period& q = kPeriods[c.period];
            if (!c.own || c.kind != 1 || q.last >= kPeriods[p].first || q.first < from)
                continue;
            const Period* b = best < 0 ? nullptr : &kPeriods[kReports[best].period];
            if (!b || q.first < b->first || (q.first == b->first && q.last > b->last))
                best = r;
        }
        if (best < 0)
            return out;
        out << best;
        from = kPeriods[kReports[best].period].last + 1;
    }
}

// The report whose line 26 opens the year for period `p`: of the unit's
// reports of the kind that end before the period begins, the first in the
// order of the period names of those that start on 1 January; none for a
// period from 1 January.
int openingReport(int p)
{
    if (kPeriods[p].first == 1)
        return -1;
    int best = -1;
    for (int r = 0; r < kReportCount; ++r) {
        const ReportCode& c = kReports[r];
        const Period& q = kPeriods[c.period];
        if (!c.own || c.kind != 1 || q.last >= kPeriods[p].first || q.first != 1)
            continue;
        if (best < 0 || periodName(c.period) < periodName(kReports[best].period))
            best = r;
    }
    return best;
}

// F5 on the cumulative column of report `r`, answered "yes": every line
// above item 21 but 26 takes the earlier reports' settlement figures and its
// own; line 26 the opening report's settlement figure; the hidden column of
// the figure before the period what is left without the line's own figure.
void cumulativeWorkedOut(Model& m, int r)
{
    const int p = kReports[r].period;
    const QList<int> earlier = earlierReports(p);
    const int opening = openingReport(p);
    QList<Row>& lines = m.reports[r].lines;
    const QString settled = QStringLiteral("soquyettoan");
    for (int i = 0; i < kLineCount; ++i) {
        Row& l = lines[i];
        if (i == kOpening) {
            qint64 t = thousandthsOf(l, QStringLiteral("soluyke"));
            if (opening >= 0)
                t = thousandthsOf(m.reports[opening].lines[kOpening], settled);
            setWhole(l, QStringLiteral("soluyke"), t);
            setWhole(l, kBefore, t);
            continue;
        }
        qint64 before = 0;
        if (i != kTotal)
            for (int e : earlier)
                before += thousandthsOf(m.reports[e].lines[i], settled);
        const qint64 own = thousandthsOf(l, settled);
        setWhole(l, QStringLiteral("soluyke"), before + own);
        setWhole(l, kBefore, before);
    }
    sumTotal(lines);
}

modelcheck::Tally& tally()
{
    static modelcheck::Tally t;
    return t;
}

const QStringList kIgnored{QStringLiteral("id")};

QList<qint64> reportIds()
{
    QList<qint64> out;
    const db::Recordset rs = S().query(QStringLiteral("SELECT id FROM finance.baocaoNSCD ORDER BY id"));
    for (int i = 0; i < rs.recordCount(); ++i)
        out << rs.valueAt(i, 0).toLongLong();
    return out;
}

QList<Row> storedLines(qint64 report)
{
    const db::Recordset rs =
        S().query(QStringLiteral("SELECT * FROM finance.chitieuNSCD WHERE IDdonvi = ? ORDER BY STT, id"), {report});
    QList<Row> out;
    for (int i = 0; i < rs.recordCount(); ++i)
        out << storedrows::rowOf(rs, i);
    return out;
}

QString compare(const Model& m, const QString& after)
{
    QStringList differ;
    if (const qlonglong st = financeStamp(); st != m.stamp)
        differ << QStringLiteral("the finance file's change stamp predicted %1, stored %2").arg(m.stamp).arg(st);
    qint64 lineCount = 0;
    for (int r = 0; r < m.reports.size(); ++r) {
        const Report& rep = m.reports[r];
        const QString name = QStringLiteral("report %1 (%2)").arg(r).arg(periodName(kReports[r].period));
        const QList<Row> got = storedLines(rep.id);
        lineCount += got.size();
        if (got.size() != rep.lines.size())
            differ << QStringLiteral("%1: %2 lines predicted, %3 stored").arg(name).arg(rep.lines.size()).arg(got.size());
        for (const Row& g : got) {
            const QString key =
                g.value(QStringLiteral("masomuc")).toString() + u'-' + g.value(QStringLiteral("masotieumuc")).toString();
            int line = -1;
            for (int i = 0; i < kLineCount; ++i)
                if (lineKey(i) == key)
                    line = i;
            if (line < 0) {
                differ << QStringLiteral("%1: line %2 stored, none predicted").arg(name, key);
                continue;
            }
            for (const QString& d : storedrows::differences(rep.lines[line], g, kIgnored))
                differ << QStringLiteral("%1, line %2: %3").arg(name, key, d);
        }
    }
    if (const qint64 all = S().scalar(QStringLiteral("SELECT count(*) FROM finance.chitieuNSCD")).toLongLong();
        all != lineCount)
        differ << QStringLiteral("%1 lines stored under other reports").arg(all - lineCount);
    return afterCommand(after, differ);
}

using Window = BudgetWindow;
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

// The list's row of report `id`.
int listRow(Window& sut, qint64 id)
{
    const db::Recordset rs = BudgetWindowProbe::controls(sut.w()).Data1.recordset();
    for (int i = 0; i < rs.recordCount(); ++i)
        if (rs.valueAt(i, QStringLiteral("id")).toLongLong() == id)
            return i;
    return -1;
}

// One cell typed, or (`f5`) F5 pressed on the line's cumulative column and
// its question answered (`yes`).
struct Cell {
    int line = 0;
    int column = Settlement;
    Typed amount;
    bool f5 = false;
    bool yes = true;
};
std::string show(const Cell& c)
{
    return "Cell{" + std::to_string(c.line) + ", " + std::to_string(c.column) + ", " + modeltest::show(c.amount) +
           ", " + (c.f5 ? "true" : "false") + ", " + (c.yes ? "true" : "false") + "}";
}

rc::Gen<Cell> genCell()
{
    return rc::gen::exec([] {
        Cell c;
        // The total's line and its sub-items weighed up: every level.
        c.line = *rc::gen::weightedElement<int>({{2, 0}, {2, 1}, {3, 2}, {3, 3}, {3, 4}, {1, 5}, {1, 6}});
        if (*rc::gen::weightedElement<bool>({{1, true}, {4, false}})) {
            c.f5 = true;
            c.column = Cumulative;
            c.yes = *rc::gen::weightedElement<bool>({{3, true}, {1, false}});
            return c;
        }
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

// A report of the unit picked in the list, opened with "&Sửa", cells typed,
// and saved ("&Ghi đĩa") or, with `cancel`, given up ("&Huỷ sửa").
struct EditReport : Command {
    int report = 6;
    QList<Cell> cells;
    bool cancel = false;
    explicit EditReport(const Model&)
        : report(*genPeriod()),
          // Several cells an edit, whatever the size (inRange scales with it).
          cells(*rc::gen::container<QList<Cell>>(
              std::size_t(*rc::gen::weightedElement<int>({{2, 1}, {2, 2}, {2, 3}, {1, 4}, {1, 5}})), genCell())),
          cancel(*rc::gen::weightedElement<bool>({{4, false}, {1, true}}))
    {
    }
    EditReport(int r, QList<Cell> c, bool cancelled) : report(r), cells(std::move(c)), cancel(cancelled) {}
    void apply(Model& m) const override
    {
        if (cancel)
            return;
        ++m.stamp;
        // Drawn before the year is read: the reports come with it.
        if (m.reports.size() != kReportCount)
            return;
        QList<Row>& lines = m.reports[report].lines;
        const bool fromJanuary = kPeriods[kReports[report].period].first == 1;
        // The edit works item 24's line out again from its sub-items.
        sumTotal(lines);
        for (const Cell& c : cells) {
            if (c.f5) {
                if (c.yes)
                    cumulativeWorkedOut(m, report);
                continue;
            }
            if (c.line == kTotal)
                continue;
            Row& r = lines[c.line];
            const QString n = QLatin1String(numberColumn(c.column));
            r.insert(n, double(c.amount.thousandths()));
            r.insert(QStringLiteral("str") + n, c.amount.shown());
            if (c.line == kOpening) {
                // The balance at the start is carried, never summed: its
                // cumulative figure is the figure before the period, and a
                // period from 1 January takes its settlement figure as both.
                if (c.column == Cumulative || (c.column == Settlement && fromJanuary)) {
                    r.insert(kBefore, double(c.amount.thousandths()));
                    r.insert(QStringLiteral("str") + kBefore, c.amount.shown());
                }
                if (c.column == Settlement && fromJanuary) {
                    r.insert(QStringLiteral("soluyke"), double(c.amount.thousandths()));
                    r.insert(QStringLiteral("strsoluyke"), c.amount.shown());
                }
                continue;
            }
            // A settlement's figure added to the figure before it, in whole
            // units (its number read from that text).
            if (c.column == Settlement) {
                const qint64 sum = (c.amount.thousandths() + thousandthsOf(r, kBefore) + 500) / 1000;
                r.insert(QStringLiteral("soluyke"), double(sum * 1000));
                r.insert(QStringLiteral("strsoluyke"), sum == 0 ? QString() : grouped(QString::number(sum)));
            }
            if (isSubOfTotal(c.line))
                sumTotal(lines);
        }
    }
    void run(const Model& m, Window& sut) const override
    {
        tally().count(cancel ? "EditCancelled" : "Edit");
        sut.hand->clear();
        sut.hand->answerQuestions = QStringLiteral("no");
        if (m.reports.size() != kReportCount)
            modelcheck::fail("the reports were not read");
        const int row = listRow(sut, m.reports[report].id);
        if (row < 0)
            modelcheck::fail("the report of " + periodName(kReports[report].period).toStdString() + " is not listed");
        sut.hand->type(QStringLiteral("<Click:DBGrid1:%1:0>").arg(row));
        sut.hand->type(QStringLiteral("<A-s>"));
        expectMode(sut, "sua", "\"Sửa\"");
        QStringList told;
        for (const Cell& c : cells) {
            const int line = gridRow(sut, c.line);
            if (line < 0)
                modelcheck::fail("line " + lineKey(c.line).toStdString() + " is not in the grid");
            if (c.f5) {
                tally().count(c.yes ? "F5Cumulative" : "F5CumulativeRefused");
                told << kReplaceCumulative;
                sut.hand->answerQuestions = c.yes ? QStringLiteral("yes") : QStringLiteral("no");
                sut.hand->type(QStringLiteral("<Click:DBGridquyettoan:%1:%2> <F5>").arg(line).arg(int(Cumulative)));
                sut.hand->answerQuestions = QStringLiteral("no");
                continue;
            }
            tally().count(c.line == kTotal ? "CellOnTotal" : isSubOfTotal(c.line) ? "CellOnSubItem" : "Cell");
            if (c.line == kTotal)
                for (qsizetype i = 0; i < c.amount.keys().size(); ++i)
                    told << kTotalRefused;
            sut.hand->type(cellKeys("DBGridquyettoan", line, c.column, c.amount.keys()));
        }
        sut.hand->type(cancel ? QStringLiteral("<Click:cmdsua>") : QStringLiteral("<A-g>"));
        expectMode(sut, "xem", cancel ? "\"Huỷ sửa\"" : "the edit's save");
        check(nextState(m), sut, cancel ? "an edit given up" : "an edit saved", told);
    }
    void show(std::ostream& os) const override
    {
        os << "std::make_shared<EditReport>(" << report << ", QList<Cell>{";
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
        for (int r = 0; r < kReportCount; ++r) {
            const ReportCode& c = kReports[r];
            const QString unit = c.own ? kOwnUnit : kOtherUnit;
            const qint64 id = insert(db::schema::Finance, QStringLiteral("baocaoNSCD"),
                                     {{"loaibaocao", budget::kindTitle(c.kind)}, {"kybaocao", periodName(c.period)},
                                      {"Tendonvi", unit}, {"Loaidonvi", "Cơ sở HCSN"}, {"IDphongban", 0},
                                      {"matt", unit}});
            for (int i = 0; i < kLineCount; ++i) {
                QVariantMap line{{"IDdonvi", id},     {"tendonvi", unit},          {"Ploaibc", "1"},
                                 {"STT", i + 1},      {"masomuc", kLines[i].item}, {"masotieumuc", kLines[i].sub}};
                int k = 0;
                for (const QString& col : budget::amountColumns()) {
                    ++k;
                    line.insert(col, 1000 * seeded(r, i, k));
                    line.insert(QStringLiteral("Str") + col, grouped(QString::number(seeded(r, i, k))));
                }
                insert(db::schema::Finance, QStringLiteral("chitieuNSCD"), line);
            }
        }
    }
    void openWindow() override { main->tbStandard_ButtonClick(QStringLiteral("nscd")); }
    QWidget* window() const override { return frmNSCD::instance(); }
    Model initial() override
    {
        Model m;
        m.stamp = financeStamp();
        for (qint64 id : reportIds())
            m.reports << Report{id, storedLines(id)};
        return m;
    }
    Window sut() override { return Window{hand_.get()}; }
    void closeWindows() override { closeBudgetWindow(); }

    std::function<void()> property()
    {
        const auto commands = *fullRangeCommands(Model{}, [](const Model& m) {
            return rc::state::gen::execOneOfWithArgs<EditReport>()(m);
        });
        return [this, commands] { runSequence(commands); };
    }
};

// F5 on the cumulative column of a fourth quarter: the sub-items of item 24
// take the figure before the period from the earlier reports, and their
// total line the sum of them in that column too.
TEST_F(BudgetModel, Found112)
{
    replay({
        std::make_shared<EditReport>(3, QList<Cell>{Cell{3, 5, Typed{"", ""}, true, true}, Cell{5, 5, Typed{"1", ""}, false, true}, }, false),
    });
}

// A settlement figure typed on a sub-item and F5 pressed on the same line:
// the cumulative column and item 24's total take the figure typed.
TEST_F(BudgetModel, FigureTypedThenF5OnItsLine)
{
    replay({
        std::make_shared<EditReport>(3, QList<Cell>{Cell{4, 3, Typed{"8", "51"}, false, true}, Cell{3, 4, Typed{"895612964873", ""}, false, true}, Cell{3, 5, Typed{"", ""}, true, true}, Cell{2, 3, Typed{"356247316717", ""}, false, true}, }, false),
    });
}

TEST_F(BudgetModel, StoredAsTheModelPredicts)
{
    modelcheck::Settings s;
    s.seed = 112;
    s.runs = 5;
    s.length = 6;
    modelcheck::run("BudgetModel", "replay", s, [this] { return property(); }, tally());
}

} // namespace
