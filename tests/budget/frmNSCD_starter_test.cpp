// A fresh install's budget chart as the reference template ships it: a new
// settlement or estimate report opens on its lines, group lines first of
// their part, and the figures typed in add up into the group lines and the
// closing balance; a saved report shows its lines and prints their names; the
// figure typed last before "&Ghi đĩa" counts; the two parts of the grid stay
// on the same lines.
#include "budget/budgetentry_fixture.h"
#include "support/runcontexts.h"
#include "budget/budgetregister.h"
#include "catalogs/frmdoituong.h"
#include "catalogs/frmphongban.h"
#include "startup/referencelists.h"
#include "support/modal_ui.h"

#include "platform/report/reportrunner.h"
#include "support/pdftext.h"
#include "support/testsupport.h"

#include "core/numbers.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QScrollBar>
#include "support/budgetprobe_ui.h"

using namespace budgettest;

namespace {

class StarterChart : public StarterEntryFixture {
protected:
    void SetUp() override
    {
        StarterEntryFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(mo());
    }
    // The new report's lines as "item-sub-item", in the grid's order.
    QStringList lines()
    {
        QStringList out;
        const db::Recordset rs = s.query(QStringLiteral(
            "SELECT masomuc || '-' || masotieumuc FROM work.chitieuNSCDtemp ORDER BY stt, id"));
        for (int i = 0; i < rs.recordCount(); ++i)
            out << rs.valueAt(i, 0).toString();
        return out;
    }
    QString quyetToan(const char* item, const char* sub)
    {
        return dong(QLatin1String(item), QLatin1String(sub), QStringLiteral("Soquyettoan"));
    }
    // A new report of Hoà Bình, a grassroots unit.
    void moiHoaBinh(const QString& title, const QString& period = QStringLiteral("Quý II"))
    {
        moi(title);
        box(BudgetWindowProbe::controls(w).Mtxttendonvi, kHoaBinh);
        box(BudgetWindowProbe::controls(w).Txtloaidonvi, QStringLiteral("Cơ sở HCSN"));
        chon(BudgetWindowProbe::controls(w).Combotenkybaocao, period);
    }
    // Alt+I on the list, as the user presses it.
    void in()
    {
        // A closed message dialog leaves no window active.
        if (QApplication::activeWindow() != main) {
            QApplication::setActiveWindow(main);
            (void)QTest::qWaitForWindowActive(main);
        }
        BudgetWindowProbe::controls(w).mrecnum->setFocus();
        QTest::keyClick(BudgetWindowProbe::controls(w).mrecnum, Qt::Key_I, Qt::AltModifier);
        flush();
    }
    // A stored amount of the saved report's line, as shown (÷1000).
    double luu(qint64 id, const char* item, const char* sub, const char* column)
    {
        return number(QStringLiteral("SELECT %1 FROM finance.chitieuNSCD WHERE IDdonvi = ? AND masomuc = ? AND "
                                     "masotieumuc = ?")
                          .arg(QLatin1String(column)),
                      {id, QLatin1String(item), QLatin1String(sub)})
            / 1000.0;
    }
    qint64 luuMoi()
    {
        click(BudgetWindowProbe::controls(w).cmdUpdate);
        EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
        EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("xem"));
        return number(QStringLiteral("SELECT max(id) FROM finance.baocaoNSCD"));
    }
};

TEST_F(StarterChart, NewSettlementOpensOnTheChartAndAddsUpItsGroups)
{
    BudgetWindowProbe::controls(w).Txtloaibaocao->clear();
    QTest::keyClick(w, Qt::Key_N, Qt::AltModifier);
    ASSERT_EQ(BudgetWindowProbe::controls(w).Txtloaibaocao->text(), kB07);
    g = BudgetWindowProbe::state(w).mLuoiHienHanh;
    ASSERT_EQ(g, BudgetWindowProbe::controls(w).DBGridquyettoan);
    const QStringList l = lines();
    ASSERT_GT(l.size(), 20);
    // The basic figures first, then the receipts.
    EXPECT_EQ(l.mid(0, 3), (QStringList{QStringLiteral("05-00"), QStringLiteral("11-00"), QStringLiteral("I-B")}));
    EXPECT_LT(l.indexOf(QStringLiteral("I-A")), l.indexOf(QStringLiteral("22-00")));
    EXPECT_LT(l.indexOf(QStringLiteral("26-00")), l.indexOf(QStringLiteral("II-B")));
    EXPECT_LT(l.indexOf(QStringLiteral("II-A")), l.indexOf(QStringLiteral("27-00")));
    EXPECT_EQ(l.mid(l.size() - 2), (QStringList{QStringLiteral("48-00"), QStringLiteral("49-00")}));
    QStringList once = l;
    EXPECT_EQ(once.removeDuplicates(), 0);

    // Receipts of the unit's own, a grant from above, a payment and a
    // payment upward, each line left with an arrow key as a user does.
    const std::pair<const char*, const char*> typed[] = {{"22", "1000"}, {"25", "500"}, {"29", "300"}, {"37", "200"}};
    for (const auto& [item, amount] : typed) {
        den(QLatin1String(item), QStringLiteral("00"));
        o(4, QLatin1String(amount));
        ghi();
    }
    EXPECT_EQ(quyetToan("I", "A"), QStringLiteral("1.000"));
    EXPECT_EQ(quyetToan("I", "B"), QStringLiteral("1.500"));
    EXPECT_EQ(quyetToan("II", "A"), QStringLiteral("300"));
    EXPECT_EQ(quyetToan("II", "B"), QStringLiteral("500"));
    EXPECT_EQ(quyetToan("48", "00"), QStringLiteral("1.000"));
}

TEST_F(StarterChart, EstimatesTakeTheChart)
{
    moi(kB14);
    EXPECT_EQ(lines().value(2), QStringLiteral("I-B"));
    EXPECT_TRUE(lines().contains(QStringLiteral("48-00")));
}

// Every portrait kind the window offers for a new report, in either book and
// for either class of unit: the new report opens on the chart's lines of its
// kind, takes a figure typed into a line, carries it into the kind's totals,
// is saved and prints the figure with its totals.
TEST_F(StarterChart, EveryKindTheWindowOffersOpensOnItsLinesAddsUpAndPrints)
{
    copyReportTemplates();
    exec(QStringLiteral("UPDATE reference.thongtinchung SET Loaidonvi = 'Cơ quan LĐLĐ quận, huyện'"));
    struct Total {
        const char *item, *sub, *field;
        const char* shown;
    };
    struct Kind {
        const char* code;
        const char *item, *sub, *field; // the line and column typed into
        const char* unitKind;           // "" for the own unit's report
        std::initializer_list<Total> totals;
    };
    const char* const grassroots = "Cơ sở HCSN";
    const char* const agency = "Cơ quan LĐLĐ quận, huyện";
    // The kind exactly as the fresh install's list of unit kinds offers it.
    const char* const service = "Đơn vị trực thuộc";
    const char* const x = "1.234.567";
    const QString kBenhVien = QStringLiteral("Bệnh viện Công đoàn");
    phongBan(kBenhVien, QStringLiteral("05"), {}, QString::fromUtf8(service));
    ASSERT_TRUE(NapDanhMucThamKhao()); // the shared lists read again, as after a change of the unit list
    frmdoituong::registerOpeners(); // the unit list the F5 lookup shows
    const Kind kinds[] = {
        {"B07-", "23", "00", "StrSoquyettoan", grassroots,
         {{"I", "A", "StrSoquyettoan", x}, {"I", "B", "StrSoquyettoan", x}, {"48", "00", "StrSoquyettoan", x}}},
        {"B07b", "23", "00", "StrSoquyettoan", grassroots,
         {{"I", "A", "StrSoquyettoan", x}, {"48", "00", "StrSoquyettoan", x}}},
        {"B25-", "23", "00", "StrSoquyettoan", grassroots,
         {{"I", "A", "StrSoquyettoan", x}, {"48", "00", "StrSoquyettoan", x}}},
        {"B14-", "29", "00", "StrSodutoan", grassroots,
         {{"II", "A", "StrSodutoan", x}, {"II", "B", "StrSodutoan", x}}},
        {"B26-", "29", "00", "StrSodutoan", grassroots,
         {{"II", "A", "StrSodutoan", x}, {"II", "B", "StrSodutoan", x}}},
        {"B27-", "31", "00", "StrSoquyettoancoso", grassroots,
         {{"31", "00", "StrSoquyettoan", x}, {"II", "A", "StrSoquyettoan", x}}},
        {"B28-", "31", "00", "StrSodutoancoso", grassroots,
         {{"31", "00", "StrSodutoan", x}, {"II", "A", "StrSodutoan", x}}},
        {"B08-", "22", "01", "StrSoquyettoancqqh", agency,
         {{"22", "00", "StrSoquyettoan", x}, {"I", "A", "StrSoquyettoan", x}, {"48", "00", "StrSoquyettoan", x}}},
        {"B08c", "22", "01", "StrSoquyettoancqqh", agency,
         {{"22", "00", "StrSoquyettoan", x}, {"I", "B", "StrSoquyettoan", x}}},
        {"B15-", "27", "03", "StrSodutoancqqh", agency,
         {{"27", "00", "StrSodutoan", x}, {"II", "A", "StrSodutoan", x}, {"II", "B", "StrSodutoan", x}}},
        {"B15c", "27", "03", "StrSodutoancqqh", agency,
         {{"27", "00", "StrSodutoan", x}, {"II", "B", "StrSodutoan", x}}},
        {"B08b", "34", "01", "StrSoquyettoan", service,
         {{"34", "00", "StrSoquyettoan", x}, {"II", "B", "StrSoquyettoan", x}}},
        {"B15b", "25", "00", "StrSodutoan", service, {{"I", "B", "StrSodutoan", x}, {"48", "00", "StrSodutoan", x}}},
        {"B05-", "29", "01", "StrSodutoan", "", {{"29", "00", "StrSodutoan", x}}},
        {"B06-", "29", "01", "StrSoquyettoancqtn", "", {{"29", "00", "StrSoquyettoancqtn", x}}},
        {"B09-", "01", "02", "StrSoquyettoancoso", service,
         {{"01", "02", "StrSoquyettoan", x}, {"01", "00", "StrSoquyettoan", x}, {"03", "00", "StrSoquyettoan", x},
          {"04", "00", "StrSoquyettoan", x}}},
        {"B17-", "01", "02", "StrSoquyettoancoso", service,
         {{"01", "00", "StrSoquyettoan", x}, {"04", "00", "StrSoquyettoan", x}}},
        {"B20-", "102", nullptr, "strsoquyettoancoso", agency,
         {{"102", nullptr, "StrSoquyettoancqtn", x}, {"1", nullptr, "strsoquyettoancoso", x}, {"1", nullptr, "StrSoquyettoancqtn", x}}},
    };
    auto kindOf = [&](const QString& title) -> const Kind* {
        for (const Kind& k : kinds)
            if (title.startsWith(QLatin1String(k.code)))
                return &k;
        return nullptr;
    };
    // The figure of a line in the scratch lines (the asset report's lines by
    // their kind code alone).
    auto figure = [&](const char* item, const char* sub, const char* field) {
        return text(QStringLiteral("SELECT %1 FROM work.chitieuNSCDtemp WHERE masomuc = ? AND (? IS NULL OR masotieumuc = ?)"
                                   " ORDER BY stt, id LIMIT 1")
                        .arg(QLatin1String(field)),
                    {QLatin1String(item), sub ? QVariant(QLatin1String(sub)) : QVariant(), sub ? QLatin1String(sub) : QString()});
    };
    QStringList seen;
    for (const bool consolidated : {false, true}) {
        if (consolidated)
            click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
        for (const bool unitClass : {false, true})
            for (const QString& title : budget::kindsForNewReport(consolidated, unitClass)) {
                const QString key = QString::number(consolidated) + title.left(4);
                if (budget::isLandscape(title) || seen.contains(key))
                    continue;
                seen << key;
                SCOPED_TRACE((consolidated ? "consolidated " : "input ") + title.toStdString());
                const Kind* k = kindOf(title);
                ASSERT_NE(k, nullptr);
                G().gLaCongDoanCoSo = unitClass;
                testsupport::refreshKeptFromShared(); // as the command that changes the run
                // The print's preview took the keys: back to the main window.
                activateMain();
                moi(title);
                ASSERT_EQ(modeWord(w->windowMode()), QStringLiteral("nap"));
                EXPECT_GE(BudgetWindowProbe::controls(w).Combotenloaibaocao->findText(title), 0);
                ASSERT_GT(lines().size(), 1);
                if (k->unitKind == service) {
                    // The attached unit picked from the unit list with F5, as
                    // the user does: its kind comes with it.
                    box(BudgetWindowProbe::controls(w).Mtxttendonvi, QStringLiteral("bệnh viện"));
                    testsupport::whenModal<frmphongban>(
                        [](frmphongban* list) { QTest::keyClick(list->DBGrid1, Qt::Key_Return); });
                    QTest::keyClick(BudgetWindowProbe::controls(w).Mtxttendonvi, Qt::Key_F5);
                    ASSERT_EQ(BudgetWindowProbe::controls(w).Mtxttendonvi->text(), kBenhVien);
                    ASSERT_EQ(BudgetWindowProbe::controls(w).Txtloaidonvi->text(), QString::fromUtf8(service));
                } else if (*k->unitKind) {
                    box(BudgetWindowProbe::controls(w).Mtxttendonvi, kHoaBinh);
                    box(BudgetWindowProbe::controls(w).Txtloaidonvi, QString::fromUtf8(k->unitKind));
                }
                chon(BudgetWindowProbe::controls(w).Combotenkybaocao, QStringLiteral("Quý II"));
                g = BudgetWindowProbe::state(w).mLuoiHienHanh;
                ASSERT_TRUE(BudgetWindowProbe::state(w).mDuLieuHienHanh->findFirst([&](const db::RowRef& r) {
                    return r.text(QStringLiteral("masomuc")) == QLatin1String(k->item) &&
                           (!k->sub || r.text(QStringLiteral("masotieumuc")) == QLatin1String(k->sub));
                }));
                const int col = g->columnOf(QLatin1String(k->field));
                ASSERT_GE(col, 0);
                o(col, QStringLiteral("1234567"));
                ghi();
                EXPECT_EQ(figure(k->item, k->sub, k->field), QLatin1String(x));
                for (const Total& t : k->totals)
                    EXPECT_EQ(figure(t.item, t.sub, t.field), QString::fromUtf8(t.shown)) << t.item << "-" << (t.sub ? t.sub : "");
                click(BudgetWindowProbe::controls(w).cmdUpdate);
                ASSERT_EQ(modeWord(w->windowMode()), QStringLiteral("xem")) << rec.texts.join(u'\n').toStdString();
                const qint64 id = number(QStringLiteral("SELECT max(id) FROM finance.") +
                                         (consolidated ? QStringLiteral("TonghopbaocaoNSCD") : QStringLiteral("baocaoNSCD")));
                ASSERT_EQ(BudgetWindowProbe::currentId(w), id);
                BudgetWindowProbe::controls(w).CrystalReport1.clear();
                in();
                ASSERT_GE(BudgetWindowProbe::controls(w).CrystalReport1.size(), 1u) << rec.texts.join(u'\n').toStdString();
                const QString pdf =
                    testsupport::pdfText(*BudgetWindowProbe::controls(w).CrystalReport1.at(0), pf.file(QStringLiteral("kind%1.pdf").arg(seen.size())));
                EXPECT_GE(pdf.count(QLatin1String(x)), 2) << pdf.toStdString();
                rec.texts.clear();
            }
    }
    G().gLaCongDoanCoSo = false;
    EXPECT_EQ(seen.size(), 24);
}

TEST_F(StarterChart, SavedReportShowsItsLinesAndPrintsTheirNames)
{
    copyReportTemplates();
    moiHoaBinh(kB07);
    bam("22", "00", 4);
    go(QStringLiteral("1000000"));
    bam("31", "00", 4);
    go(QStringLiteral("400000"));
    const qint64 id = luuMoi();
    ASSERT_EQ(BudgetWindowProbe::currentId(w), id);
    // The saved lines are on show, with the chart's names.
    QStringList shown = muc(w);
    EXPECT_GT(shown.size(), 20);
    EXPECT_TRUE(shown.contains(QStringLiteral("22")));
    EXPECT_TRUE(shown.contains(QStringLiteral("48")));
    const int name = g->columnOf(QStringLiteral("chitieu"));
    ASSERT_GE(name, 0);
    EXPECT_TRUE(g->textAt(shown.indexOf(QStringLiteral("22")), name).startsWith(QStringLiteral("Thu kinh phí công đoàn")));

    // The print names the items, not their codes (the approval notice of a
    // subordinate unit's report follows it).
    in();
    ASSERT_GE(BudgetWindowProbe::controls(w).CrystalReport1.size(), 1u) << rec.texts.join(u'\n').toStdString();
    const QString pdf = testsupport::pdfText(*BudgetWindowProbe::controls(w).CrystalReport1.at(0), pf.file(QStringLiteral("b07.pdf")));
    EXPECT_TRUE(pdf.contains(QStringLiteral("Thu kinh phí công đoàn"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("Chi hoạt động phong trào"))) << pdf.toStdString();
    EXPECT_FALSE(pdf.contains(QStringLiteral("22.01"))) << pdf.toStdString();

    // A chart row without a report group (one added in the catalogue) still
    // shows and prints its lines by code and name.
    exec(QStringLiteral("UPDATE reference.MLNSCD SET ploaibc = NULL, chitieu = 'Chi phong trào (sửa)' WHERE muc = '31'"));
    trang(w, QStringLiteral("1"));
    trang(w, QString::number(BudgetWindowProbe::controls(w).Data1.recordset().recordCount()));
    ASSERT_EQ(BudgetWindowProbe::currentId(w), id);
    shown = muc(w);
    ASSERT_TRUE(shown.contains(QStringLiteral("31")));
    BudgetWindowProbe::controls(w).CrystalReport1.clear();
    in();
    ASSERT_GE(BudgetWindowProbe::controls(w).CrystalReport1.size(), 1u);
    EXPECT_TRUE(testsupport::pdfText(*BudgetWindowProbe::controls(w).CrystalReport1.at(0), pf.file(QStringLiteral("b07b.pdf")))
                    .contains(QStringLiteral("Chi phong trào (sửa)")));
}

// The figure typed last, committed with Enter and saved without leaving its
// line, reaches the group lines and the closing balance that are stored and
// shown.
TEST_F(StarterChart, LastFigureTypedBeforeTheSaveCounts)
{
    // A settlement: one receipt on the total line of item 23.
    moiHoaBinh(kB07);
    bam("23", "00", 4);
    go(QStringLiteral("1000000"));
    const qint64 b07 = luuMoi();
    EXPECT_EQ(luu(b07, "23", "00", "Soquyettoan"), 1000000);
    EXPECT_EQ(luu(b07, "I", "A", "Soquyettoan"), 1000000);
    EXPECT_EQ(luu(b07, "I", "B", "Soquyettoan"), 1000000);
    EXPECT_EQ(luu(b07, "48", "00", "Soquyettoan"), 1000000);

    // An estimate: a receipt and two payments, the last one saved at once.
    moiHoaBinh(kB14);
    const int col = g->columnOf(QStringLiteral("StrSodutoan"));
    ASSERT_GE(col, 0);
    bam("22", "00", col);
    go(QStringLiteral("3600000"));
    bam("29", "00", col);
    go(QStringLiteral("500000"));
    bam("31", "00", col);
    go(QStringLiteral("1500000"));
    const qint64 b14 = luuMoi();
    EXPECT_EQ(luu(b14, "II", "B", "Sodutoan"), 2000000);
    EXPECT_EQ(luu(b14, "II", "A", "Sodutoan"), 2000000);
    EXPECT_EQ(luu(b14, "48", "00", "Sodutoan"), 1600000);
    // The grid shows what was stored.
    const QStringList shown = muc(w);
    const int ii = shown.indexOf(QStringLiteral("48"));
    ASSERT_GE(ii, 0);
    EXPECT_EQ(g->textAt(ii, col), QStringLiteral("1.600.000"));
}

// A new report opens on its first line, the first line at the top of its
// grid, after a report shown on its last line, and stays there once its
// unit (typed as an abbreviation) has brought the earlier figures; the
// figures typed then go into the lines clicked.
TEST_F(StarterChart, NewReportOpensOnItsFirstLine)
{
    moiHoaBinh(kB07);
    bam("31", "00", 4);
    go(QStringLiteral("400000"));
    luuMoi();
    // The saved report is on show, scrolled to its last line.
    g = BudgetWindowProbe::state(w).mLuoiHienHanh;
    ASSERT_GT(g->firstRow(), 0);
    alt(Qt::Key_N);
    ASSERT_EQ(modeWord(w->windowMode()), QStringLiteral("nap"));
    g = BudgetWindowProbe::state(w).mLuoiHienHanh;
    EXPECT_EQ(g->currentRecord(), 0);
    EXPECT_EQ(g->firstRow(), 0);
    // The unit by its abbreviation typed at once, the period kept from the
    // report before.
    ASSERT_EQ(QApplication::focusWidget(), BudgetWindowProbe::controls(w).Mtxttendonvi);
    type(QStringLiteral("AP"));
    key(Qt::Key_Return);
    ASSERT_EQ(BudgetWindowProbe::controls(w).Txttendonvi->text(), kAnPhu);
    EXPECT_EQ(g->currentRecord(), 0);
    EXPECT_EQ(g->firstRow(), 0);
    bam("22", "00", 4);
    go(QStringLiteral("1000"));
    bam("23", "00", 4);
    go(QStringLiteral("2000"));
    ghi();
    EXPECT_EQ(quyetToan("22", "00"), QStringLiteral("1.000"));
    EXPECT_EQ(quyetToan("23", "00"), QStringLiteral("2.000"));
    EXPECT_EQ(quyetToan("I", "A"), QStringLiteral("3.000"));
}

// "&Sửa" on a long report: the names beside the amounts are those of the
// same lines, and a click on a name keeps the line it was on.
TEST_F(StarterChart, EditModeKeepsNamesAndAmountsOnTheSameLines)
{
    moiHoaBinh(kB07);
    bam("22", "00", 4);
    go(QStringLiteral("1000000"));
    luuMoi();
    w->resize(900, 420);
    flush();
    QtMessageHandler old = qInstallMessageHandler([](QtMsgType t, const QMessageLogContext&, const QString& m) {
        if (t == QtWarningMsg && m.contains(QStringLiteral("does not belong to this view")))
            ADD_FAILURE() << m.toStdString();
    });
    click(BudgetWindowProbe::controls(w).cmdsua);
    flush();
    ASSERT_EQ(modeWord(w->windowMode()), QStringLiteral("sua"));
    g = BudgetWindowProbe::state(w).mLuoiHienHanh;
    ASSERT_GT(g->fixedColumns(), 0);
    // Opened on its last line, scrolled down: both parts at the same place.
    ASSERT_GT(g->verticalScrollBar()->value(), 0);
    QTableView* names = nullptr;
    for (QTableView* v : g->findChildren<QTableView*>())
        if (v != g && v->parentWidget() == g)
            names = v;
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->verticalScrollBar()->value(), g->verticalScrollBar()->value());
    const int row = g->currentIndex().row();
    const int nameCol = g->columnOf(QStringLiteral("chitieu"));
    EXPECT_EQ(names->visualRect(names->model()->index(row, nameCol)).top(), g->visualRect(g->currentIndex()).top());
    // Typing a figure and leaving the cell raises no warning about editors.
    bam("29", "00", 4);
    go(QStringLiteral("300000"));
    bam("31", "00", 4);
    // A click on the name of the line on show picks that line.
    const QModelIndex on = g->currentIndex();
    const QRect r = names->visualRect(names->model()->index(on.row(), g->columnOf(QStringLiteral("chitieu"))));
    QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(g->currentIndex().row(), on.row());
    qInstallMessageHandler(old);
}

// Every portrait kind printed from a fresh install's chart: each stored line
// with a figure reaches the page with that figure, in every amount column
// the window shows for the kind, the group lines with their totals included.
class StarterPrint : public StarterEntryFixture {
protected:
    void SetUp() override
    {
        StarterEntryFixture::SetUp();
        if (HasFatalFailure())
            return;
        copyReportTemplates();
    }
    // Alt+I on the list, as the user presses it.
    void in()
    {
        activateMain();
        BudgetWindowProbe::controls(w).mrecnum->setFocus();
        QTest::keyClick(BudgetWindowProbe::controls(w).mrecnum, Qt::Key_I, Qt::AltModifier);
        flush();
    }
    static const QStringList& amounts()
    {
        static const QStringList c{
            QStringLiteral("Sodutoan"),        QStringLiteral("Sodutoancoso"),     QStringLiteral("Sodutoancqqh"),
            QStringLiteral("Sodutoancqtn"),    QStringLiteral("Soquyettoan"),      QStringLiteral("Soquyettoancoso"),
            QStringLiteral("Soquyettoancqqh"), QStringLiteral("Soquyettoancqtn"),  QStringLiteral("Soluyke"),
            QStringLiteral("Soduyetdutoan"),   QStringLiteral("Soduyetquyettoan"), QStringLiteral("SouocTHnamtruoc")};
        return c;
    }
    // The figure of line k in amount column c: unique on the page.
    static double figure(int k, int c) { return (k + 1) * 1000000.0 + (c + 1) * 1000.0 + 7; }
    struct Line {
        QString item, sub;
    };
    // A report of the kind with the starter chart's lines of its layout, each
    // amount column given a figure.
    qint64 report(const QString& title, const char* layout, QList<Line>& lines)
    {
        const qint64 id = insert(db::schema::Finance, QStringLiteral("baocaoNSCD"),
                                 {{"loaibaocao", title}, {"kybaocao", "Cả năm"}, {"Tendonvi", kHoaBinh},
                                  {"madonvi", "01"}, {"Loaidonvi", "Cơ sở HCSN"}, {"IDphongban", 0}, {"matt", kHoaBinh}});
        const db::Recordset chart = s.query(
            QStringLiteral("SELECT muc, tieumuc, ploaibc FROM reference.MLNSCD WHERE [%1] > 0 ORDER BY [%1]")
                .arg(QLatin1String(layout)));
        EXPECT_GT(chart.recordCount(), 10) << layout;
        for (int k = 0; k < chart.recordCount(); ++k) {
            QList<std::pair<QString, QVariant>> values{
                {QStringLiteral("IDdonvi"), id},           {QStringLiteral("tendonvi"), kHoaBinh},
                {QStringLiteral("Ploaibc"), chart.valueAt(k, 2)}, {QStringLiteral("STT"), k + 1},
                {QStringLiteral("masomuc"), chart.valueAt(k, 0)}, {QStringLiteral("masotieumuc"), chart.valueAt(k, 1)}};
            for (int c = 0; c < amounts().size(); ++c) {
                values.append({amounts()[c], figure(k, c) * 1000});
                values.append({QStringLiteral("Str") + amounts()[c], DinhDangSo(figure(k, c), 0)});
            }
            QStringList cols, marks;
            db::Params params;
            for (const auto& [name, value] : values) {
                cols << name;
                marks << QStringLiteral("?");
                params << value;
            }
            exec(QStringLiteral("INSERT INTO finance.chitieuNSCD (%1) VALUES (%2)").arg(cols.join(u','), marks.join(u',')),
                 params);
            lines << Line{chart.valueAt(k, 0).toString(), chart.valueAt(k, 1).toString()};
        }
        return id;
    }
};

TEST_F(StarterPrint, EveryStoredLineWithAFigurePrintsWithIt)
{
    const struct {
        const char* title;
        const char* layout;
    } kinds[] = {
        {"B07-Báo cáo quyết toán thu, chi tài chính công đoàn", "quyettoan"},
        {"B07b-Báo cáo quyết toán của CĐ cơ sở có cơ sở thành viên", "B07b"},
        {"B25-Báo cáo t.hợp q.toán thu, chi CĐCS có thành viên (mẫu B07)", "quyettoan"},
        {"B08b-Báo cáo quyết toán thu, chi tài chính của đơn vị SN", "B08b"},
        {"B08-Báo cáo tổng hợp quyết toán thu, chi tài chính công đoàn", "THquyettoan"},
        {"B08c-Báo cáo tổng hợp quyết toán thu, chi tài chính của Kevarra", "THquyettoan"},
        {"B14-Báo cáo dự toán thu, chi tài chính công đoàn", "dutoan"},
        {"B26-Báo cáo t.hợp dự toán thu, chi CĐCS có thành viên (mẫu B14)", "dutoan"},
        {"B15b-Báo cáo dự toán thu, chi tài chính của đơn vị SN", "B15b"},
        {"B15-Báo cáo tổng hợp dự toán thu, chi tài chính công đoàn", "THdutoan"},
        {"B15c-Báo cáo tổng hợp dự toán thu, chi tài chính của Kevarra", "THdutoan"},
        {"B27-Báo cáo t.hợp q.toán thu, chi tài chính CĐCS có thành viên", "THquyettoancstv"},
        {"B28-Báo cáo t.hợp dự toán thu, chi tài chính CĐCS có thành viên", "THDutoancstv"},
    };
    QList<std::pair<qint64, QList<Line>>> made;
    for (const auto& k : kinds) {
        QList<Line> lines;
        made.append({report(QString::fromUtf8(k.title), k.layout, lines), lines});
    }
    ASSERT_TRUE(mo());
    for (int n = 0; n < int(std::size(kinds)); ++n) {
        const QString title = QString::fromUtf8(kinds[n].title);
        SCOPED_TRACE(title.toStdString());
        const auto& [id, lines] = made[n];
        const db::Recordset list = BudgetWindowProbe::controls(w).Data1.recordset();
        int at = -1;
        for (int i = 0; i < list.recordCount(); ++i)
            if (list.valueAt(i, QStringLiteral("id")).toLongLong() == id)
                at = i;
        ASSERT_GE(at, 0);
        trang(w, QString::number(at + 1));
        ASSERT_EQ(BudgetWindowProbe::currentId(w), id);
        // The amount columns the window shows for the kind.
        forms::DataGrid* shown = BudgetWindowProbe::state(w).mLuoiHienHanh;
        QList<int> columns;
        for (int c = 0; c < shown->columnCount(); ++c) {
            const QString f = shown->columnField(c);
            int a = -1;
            for (int i = 0; i < amounts().size(); ++i)
                if (amounts()[i].compare(f.mid(3), Qt::CaseInsensitive) == 0)
                    a = i;
            if (f.startsWith(QLatin1String("Str"), Qt::CaseInsensitive) && a >= 0 && shown->isColumnVisible(c))
                columns << a;
        }
        ASSERT_GE(columns.size(), 2);
        BudgetWindowProbe::controls(w).CrystalReport1.clear();
        in();
        ASSERT_GE(BudgetWindowProbe::controls(w).CrystalReport1.size(), 1u);
        const QString pdf = testsupport::pdfText(*BudgetWindowProbe::controls(w).CrystalReport1.at(0),
                                                 pf.file(QStringLiteral("kind%1.pdf").arg(n)));
        // The basic figures (items below 22) print in the report's header,
        // not as lines.
        QStringList missing;
        for (int k = 0; k < lines.size(); ++k)
            for (int c : columns) {
                if (lines[k].item < QLatin1String("22"))
                    continue;
                const QString text = DinhDangSo(figure(k, c), 0);
                const QRegularExpression alone(QStringLiteral("(?<![\\d.])") + QRegularExpression::escape(text) +
                                               QStringLiteral("(?![\\d.])"));
                if (!pdf.contains(alone))
                    missing << lines[k].item + u'-' + lines[k].sub + u' ' + amounts()[c];
            }
        EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(", ")).toStdString();
    }
}

} // namespace
