// The register of the budget report window against a model of the test's
// own: a book of reports of kinds whose codes share their first letters
// (B07- and B07b, B08-, B08b and B08c, B15-, B15b and B15c), of every period,
// of three units, some of them temporary reports of units that have not
// settled. With the filter panel open, the criteria are typed into their
// boxes and left with Tab (a report kind written out, cut to a few letters,
// or of a kind the book lacks; a period; a part of a unit's name in any
// letter case; each box also emptied), their tick boxes clicked off, and the
// box of the units that have not settled clicked on and off. The model
// predicts from its own record of the reports what the list shows after each
// command: the reports, in their order, each as its kind code, "(T)" for a
// temporary one and its unit; the report it stands on (the one it stood on
// when the panel was opened, or the last when that one is filtered out) and
// the record counter.
#include "budget/budgetregister.h"
#include "budget/frmNSCD.h"
#include "budget/budgetwindow_probe.h"
#include "model/budgetwindow.h"
#include "model/common.h"
#include "platform/forms/datagrid.h"
#include "support/keys_ui.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <algorithm>

namespace {

using namespace modeltest;

// The reports of the book, as saved.
struct Saved {
    int kind; // position in the kind table
    const char* period;
    const char* unit;
    int temporary; // the period code of a temporary report, else 0
    const char* unitKind;
    const char* block;
};
const Saved kBook[] = {
    {1, "Quý I", "Phòng Tài vụ", 0, "Cơ sở HCSN", "Khối A"},
    {1, "Quý II", "Phòng Tài vụ", 0, "Cơ sở HCSN", "Khối A"},
    {1, "Cả năm", "Công đoàn Hoà Bình", 0, "Cơ sở SXKD", "Khối B"},
    {1, "Quý III", "Công đoàn An Phú", 3333, "Cơ sở SXKD", "Khối B"},
    {7, "Quý I", "Phòng Tài vụ", 0, "Cơ sở HCSN", "Khối A"},
    {7, "6 tháng đầu năm", "Công đoàn An Phú", 0, "Cơ sở SXKD", "Khối A"},
    {2, "Cả năm", "Công đoàn Hoà Bình", 0, "Cơ sở SXKD", "Khối B"},
    {10, "Quý IV", "Phòng Tài vụ", 0, "Cơ sở HCSN", "Khối A"},
    {29, "6 tháng cuối năm", "Công đoàn Hoà Bình", 6666, "Cơ sở SXKD", "Khối B"},
    {29, "Quý I", "Phòng Tài vụ", 0, "Cơ sở HCSN", "Khối A"},
    {8, "Cả năm", "Công đoàn An Phú", 0, "Cơ sở SXKD", "Khối B"},
    {9, "Quý II", "Phòng Tài vụ", 1111, "Cơ sở HCSN", "Khối A"},
    {28, "Cả năm", "Công đoàn Hoà Bình", 0, "Cơ sở SXKD", "Khối A"},
    {6, "Cả năm", "Phòng Tài vụ", 0, "Cơ sở HCSN", "Khối A"},
};
constexpr int kBookSize = int(std::size(kBook));

QString kindTitleOf(int r) { return budget::kindTitle(kBook[r].kind); }

// The texts a criterion is typed with.
const QStringList kKindTexts{"B07", "B07-", "B07b", "B08", "B08-", "B08c", "B15", "B15b", "B05-", "B1"};
const QStringList kPeriodTexts{"Quý I",  "Quý II",          "Quý III",          "Quý IV",
                               "Cả năm", "6 tháng đầu năm", "6 tháng cuối năm", "Tháng 2"};
const QStringList kUnitTexts{"Tài vụ", "tài VỤ", "hoà", "HOÀ BÌNH", "an phú", "Công đoàn", "đoàn", "Phòng", "vụ Hoà"};
// Kinds written out whole: those of the book and one it lacks.
const int kWholeKinds[] = {1, 7, 2, 10, 29, 8, 9, 28, 6, 0};

enum Criterion { Kind, Period, Unit, Unsettled };
constexpr int kCriteria = 4;
const char* const kCriterionNames[] = {"kind", "period", "unit", "unsettled"};
const char* const kCriterionIds[] = {"Kind", "Period", "Unit", "Unsettled"};
const char* const kTickBoxes[] = {"Checkloaibaocao", "CheckKybaocao", "Checktendonvi", "CheckDVchuaQT"};

struct Model {
    bool ticked[kCriteria] = {false, false, false, false};
    QString value[kCriteria];
    qint64 ids[kBookSize] = {};
};

// A text as the name criterion meets it: letters compared without regard
// to case.
bool containsNoCase(const QString& in, const QString& part) { return in.contains(part, Qt::CaseInsensitive); }

// Whether report `r` is listed under the model's criteria: a criterion
// counts when its box is ticked and its value is not blank; the kind by the
// first five letters typed, the period whole, the unit's name anywhere.
bool listed(const Model& m, int r)
{
    auto counts = [&m](Criterion c) { return m.ticked[c] && !m.value[c].trimmed().isEmpty(); };
    if (counts(Kind) && !kindTitleOf(r).startsWith(m.value[Kind].left(5), Qt::CaseInsensitive))
        return false;
    if (counts(Period) && QString::fromUtf8(kBook[r].period) != m.value[Period])
        return false;
    if (counts(Unit) && !containsNoCase(QString::fromUtf8(kBook[r].unit), m.value[Unit].simplified()))
        return false;
    if (m.ticked[Unsettled] && kBook[r].temporary == 0)
        return false;
    return true;
}

// The list's order: kind title, temporary code, unit kind, block, unit (the
// same text in both its columns), period, then the order of saving.
QList<int> listedInOrder(const Model& m)
{
    QList<int> out;
    for (int r = 0; r < kBookSize; ++r)
        if (listed(m, r))
            out << r;
    auto key = [](int r) {
        const Saved& s = kBook[r];
        return std::make_tuple(kindTitleOf(r), s.temporary, QString::fromUtf8(s.unitKind), QString::fromUtf8(s.block),
                               QString::fromUtf8(s.unit), QString::fromUtf8(s.period), r);
    };
    std::sort(out.begin(), out.end(), [&key](int a, int b) { return key(a) < key(b); });
    return out;
}

QString shown(int r)
{
    return kindTitleOf(r).left(4) + (kBook[r].temporary ? QStringLiteral("(T)") : QString()) + u' ' +
           QString::fromUtf8(kBook[r].unit);
}

modelcheck::Tally& tally()
{
    static modelcheck::Tally t;
    return t;
}

using Window = BudgetWindow;
using Command = rc::state::Command<Model, Window>;

// The report the list stood on when the panel was opened: the first of the
// whole book.
int remembered()
{
    Model all;
    return listedInOrder(all).value(0, -1);
}

// What the list shows against the model.
void check(const Model& m, Window& sut, const std::string& what)
{
    frmNSCD* w = sut.w();
    if (!w)
        modelcheck::fail(what + ": the window closed");
    QStringList differ;
    const QList<int> rows = listedInOrder(m);
    QStringList predicted, got;
    for (int r : rows)
        predicted << shown(r) + QStringLiteral(" #") + QString::number(m.ids[r]);
    const db::Recordset rs = BudgetWindowProbe::controls(w).Data1.recordset();
    for (int i = 0; i < rs.recordCount(); ++i)
        got << rs.valueAt(i, QStringLiteral("Tendonvimoi")).toString() + QStringLiteral(" #") +
                   rs.valueAt(i, QStringLiteral("id")).toString();
    if (got != predicted)
        differ << QStringLiteral("listed [%1], predicted [%2]").arg(got.join(QStringLiteral(", ")),
                                                                    predicted.join(QStringLiteral(", ")));
    QStringList onScreen;
    for (int i = 0; i < BudgetWindowProbe::controls(w).DBGrid1->rowCount(); ++i)
        onScreen << BudgetWindowProbe::controls(w).DBGrid1->textAt(i, 0);
    QStringList shownPredicted;
    for (int r : rows)
        shownPredicted << shown(r);
    if (onScreen != shownPredicted)
        differ << QStringLiteral("the list grid shows [%1], predicted [%2]")
                      .arg(onScreen.join(QStringLiteral(", ")), shownPredicted.join(QStringLiteral(", ")));
    // The report it stands on.
    const int keep = remembered();
    int at = rows.indexOf(keep);
    if (at < 0)
        at = int(rows.size()) - 1;
    const QString counter =
        rows.isEmpty() ? QStringLiteral("0/0") : QStringLiteral("%1/%2").arg(at + 1).arg(rows.size());
    if (BudgetWindowProbe::controls(w).mrecnum->text() != counter)
        differ << QStringLiteral("the counter shows \"%1\", predicted \"%2\"").arg(BudgetWindowProbe::controls(w).mrecnum->text(), counter);
    if (!rows.isEmpty()) {
        const QString unit = QString::fromUtf8(kBook[rows[at]].unit);
        if (BudgetWindowProbe::controls(w).Mtxttendonvi->text() != unit)
            differ << QStringLiteral("the unit box shows \"%1\", predicted \"%2\"")
                          .arg(BudgetWindowProbe::controls(w).Mtxttendonvi->text(), unit);
    }
    for (int c = 0; c < kCriteria; ++c) {
        auto* box = w->findChild<QCheckBox*>(QLatin1String(kTickBoxes[c]));
        if (box && box->isChecked() != m.ticked[c])
            differ << QStringLiteral("the %1 box is %2").arg(QLatin1String(kCriterionNames[c]),
                                                             box->isChecked() ? QStringLiteral("ticked")
                                                                              : QStringLiteral("not ticked"));
    }
    const bool any = std::any_of(std::begin(m.ticked), std::end(m.ticked), [](bool t) { return t; });
    if (BudgetWindowProbe::controls(w).Checkloc->isChecked() != any)
        differ << QStringLiteral("\"Chọn BC\" is %1").arg(any ? QStringLiteral("not ticked") : QStringLiteral("ticked"));
    if (!sut.hand->messages.isEmpty())
        differ << QStringLiteral("messages: %1").arg(sut.hand->messages.join(QStringLiteral(" / ")));
    expectNoDifference(afterCommand(QString::fromStdString(what), differ), sut.hand->messages);
}

// A criterion's box typed over (its text selected and deleted first, the
// completion the combo offers deleted after) and left with Tab.
void typeInto(Window& sut, Criterion c, const QString& text)
{
    frmNSCD* w = sut.w();
    QWidget* box = c == Kind     ? static_cast<QWidget*>(BudgetWindowProbe::controls(w).Comboloaibaocaodanhap)
                   : c == Period ? static_cast<QWidget*>(BudgetWindowProbe::controls(w).Combokybaocaodanhap)
                                 : static_cast<QWidget*>(BudgetWindowProbe::controls(w).Mtendonvidanhap);
    QLineEdit* target = qobject_cast<QLineEdit*>(box);
    if (auto* combo = qobject_cast<QComboBox*>(box))
        target = combo->lineEdit();
    if (!target)
        modelcheck::fail(std::string("no box for the ") + kCriterionNames[c]);
    QTest::mouseClick(target, Qt::LeftButton);
    modelcheck::Hand::settle();
    target->selectAll();
    QTest::keyClick(target, Qt::Key_Delete);
    testsupport::typeKeys(target, text);
    QTest::keyClick(target, Qt::Key_Delete);
    QTest::keyClick(target, Qt::Key_Tab);
    modelcheck::Hand::settle();
}

// A criterion typed into its box (ticking it), or emptied.
struct TypeCriterion : Command {
    Criterion criterion = Kind;
    QString text;
    explicit TypeCriterion(const Model&)
    {
        criterion = Criterion(*rc::gen::inRange(0, 3));
        const bool empty = *rc::gen::weightedElement<bool>({{1, true}, {6, false}});
        if (empty)
            return;
        const QStringList& texts = criterion == Kind ? kKindTexts : criterion == Period ? kPeriodTexts : kUnitTexts;
        text = texts[*genIndex(int(texts.size()))];
        // A kind written out whole now and then.
        if (criterion == Kind && *rc::gen::weightedElement<bool>({{1, true}, {2, false}}))
            text = budget::kindTitle(kWholeKinds[*genIndex(int(std::size(kWholeKinds)))]);
    }
    TypeCriterion(Criterion c, QString t) : criterion(c), text(std::move(t)) {}
    // Whether the box takes the typing for a change: a combo whose text was
    // deleted or typed into; the name box when it is left with another text
    // than it had when entered.
    bool changes(const Model& m) const
    {
        const QString before = m.value[criterion];
        return criterion == Unit ? text != before : !(before.isEmpty() && text.isEmpty());
    }
    void apply(Model& m) const override
    {
        // A change applies the criterion and ticks its box.
        if (!changes(m))
            return;
        m.ticked[criterion] = true;
        m.value[criterion] = text;
    }
    void run(const Model& m, Window& sut) const override
    {
        tally().count(std::string("Type ") + kCriterionNames[criterion] + (text.isEmpty() ? " (empty)" : ""));
        sut.hand->clear();
        typeInto(sut, criterion, text);
        check(nextState(m), sut, std::string("the ") + kCriterionNames[criterion] + " typed \"" + text.toStdString() + "\"");
    }
    void show(std::ostream& os) const override
    {
        os << "std::make_shared<TypeCriterion>(" << kCriterionIds[criterion] << ", " << modelcheck::lit(text) << "),";
    }
};

// A tick box clicked: off, or (the units that have not settled) on.
struct ClickTick : Command {
    Criterion criterion = Kind;
    // Only the units that have not settled are ticked by a click alone; the
    // others are ticked by their boxes, and clicked off.
    explicit ClickTick(const Model& m)
    {
        std::vector<int> can{Unsettled};
        for (int c = 0; c < Unsettled; ++c)
            if (m.ticked[c])
                can.push_back(c);
        criterion = Criterion(can[*genIndex(int(can.size()))]);
    }
    explicit ClickTick(Criterion c) : criterion(c) {}
    void checkPreconditions(const Model& m) const override { RC_PRE(criterion == Unsettled || m.ticked[criterion]); }
    void apply(Model& m) const override { m.ticked[criterion] = !m.ticked[criterion]; }
    void run(const Model& m, Window& sut) const override
    {
        tally().count(std::string("Click ") + kCriterionNames[criterion]);
        sut.hand->clear();
        sut.hand->type(QStringLiteral("<Click:%1>").arg(QLatin1String(kTickBoxes[criterion])));
        check(nextState(m), sut, std::string("the ") + kCriterionNames[criterion] + " box clicked");
    }
    void show(std::ostream& os) const override { os << "std::make_shared<ClickTick>(" << kCriterionIds[criterion] << "),"; }
};

class BudgetRegisterModel : public WindowModel<Model, Window> {
protected:
    void prepareYear() override
    {
        for (const Saved& s : kBook)
            insert(db::schema::Finance, QStringLiteral("baocaoNSCD"),
                   {{"loaibaocao", budget::kindTitle(s.kind)},
                    {"kybaocao", QString::fromUtf8(s.period)},
                    {"Tendonvi", QString::fromUtf8(s.unit)},
                    {"Loaidonvi", QString::fromUtf8(s.unitKind)},
                    {"Khoidonvi", QString::fromUtf8(s.block)},
                    {"IDphongban", s.temporary},
                    {"madonvi", QString::fromUtf8(s.unit)},
                    {"matt", QString::fromUtf8(s.unit)}});
    }
    void openWindow() override
    {
        main->tbStandard_ButtonClick(QStringLiteral("nscd"));
        // The filter panel opened ("Chọn báo cáo") on the list's first report.
        if (frmNSCD* f = frmNSCD::instance())
            QTest::mouseClick(BudgetWindowProbe::controls(f).cmdchon, Qt::LeftButton);
        QApplication::processEvents();
    }
    QWidget* window() const override { return frmNSCD::instance(); }
    Model initial() override
    {
        Model m;
        const db::Recordset rs = S().query(QStringLiteral("SELECT id FROM finance.baocaoNSCD ORDER BY id"));
        for (int i = 0; i < rs.recordCount() && i < kBookSize; ++i)
            m.ids[i] = rs.valueAt(i, 0).toLongLong();
        return m;
    }
    Window sut() override { return Window{hand_.get()}; }
    void closeWindows() override { closeBudgetWindow(); }

    std::function<void()> property()
    {
        const auto commands = *fullRangeCommands(Model{}, [](const Model& m) {
            return rc::state::gen::execOneOfWithArgs<TypeCriterion, TypeCriterion, TypeCriterion, ClickTick>()(m);
        });
        return [this, commands] { runSequence(commands); };
    }
};

TEST_F(BudgetRegisterModel, StoredAsTheModelPredicts)
{
    modelcheck::Settings s;
    s.seed = 121;
    s.runs = 6;
    s.length = 8;
    modelcheck::run("BudgetRegisterModel", "replay", s, [this] { return property(); }, tally());
}

} // namespace
