// Reopening a saved report for editing: the kinds with derived lines work
// them out again from the lines below them, the autonomy decision and the
// asset report keep their figures as saved, and rows added to the layout
// since the save come in and are saved with the edit.
#include "budget/budgetentry_fixture.h"
#include "budget/gridcolumns.h"
#include "support/reportkinds.h"
#include "support/budgetprobe_ui.h"

using namespace reportkinds;

using namespace budgettest;

namespace {

class ReportEdit : public EntryFixture {
protected:
    void SetUp() override
    {
        EntryFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Item 24 of the settlement gets two sub-items.
        insert(db::schema::Reference, QStringLiteral("MLNSCD"),
               {{"muc", "24"}, {"tieumuc", "01"}, {"ploaibc", "1"}, {"chitieu", QStringLiteral("Thu khác - lãi")},
                {"quyettoan", 21}, {"dutoan", 0}, {"THdutoan", 0}, {"THquyettoan", 0}, {"khoanchi", 0},
                {"BCketquaSNCT", 0}});
        insert(db::schema::Reference, QStringLiteral("MLNSCD"),
               {{"muc", "24"}, {"tieumuc", "02"}, {"ploaibc", "1"}, {"chitieu", QStringLiteral("Thu khác - khác")},
                {"quyettoan", 22}, {"dutoan", 0}, {"THdutoan", 0}, {"THquyettoan", 0}, {"khoanchi", 0},
                {"BCketquaSNCT", 0}});
    }
    // A saved report of Hoà Bình whose lines (item, sub-item, figure in
    // thousands) carry the figure in both amount columns.
    qint64 luu(const QString& title, std::initializer_list<std::tuple<const char*, const char*, int>> lines)
    {
        const qint64 id = insert(db::schema::Finance, QStringLiteral("baocaoNSCD"),
                                 {{"loaibaocao", title}, {"kybaocao", "Cả năm"}, {"Tendonvi", kHoaBinh},
                                  {"Loaidonvi", "Cơ sở HCSN"}, {"IDphongban", 0}});
        int stt = 0;
        for (const auto& [muc, tieumuc, so] : lines)
            insert(db::schema::Finance, QStringLiteral("chitieuNSCD"),
                   {{"IDdonvi", id}, {"tendonvi", kHoaBinh}, {"Ploaibc", "1"}, {"STT", ++stt}, {"masomuc", muc},
                    {"masotieumuc", tieumuc}, {"Sodutoan", 1000 * so}, {"StrSodutoan", QString::number(so)},
                    {"Soquyettoan", 1000 * so}, {"StrSoquyettoan", QString::number(so)}});
        return id;
    }
    // "&Sửa" on report `id`.
    void sua(qint64 id)
    {
        BudgetWindowProbe::controls(w).Data1.refresh();
        ASSERT_TRUE(BudgetWindowProbe::controls(w).Data1.findFirst(QStringLiteral("id"), id));
        click(BudgetWindowProbe::controls(w).cmdsua);
        ASSERT_EQ(modeWord(w->windowMode()), QStringLiteral("sua"));
        g = BudgetWindowProbe::state(w).mLuoiHienHanh;
    }
};

TEST_F(ReportEdit, DerivedLinesAreWorkedOutAgainOnlyForTheKindsThatHaveThem)
{
    // A stale total of 999 over sub-items of 200 and 300, in each kind's
    // layout: the settlement's item 24, the autonomy decision's item 29, the
    // asset report's kind 101 over 10101.
    struct Case {
        QString title;
        const char *muc, *con1, *con2;
        QString column;
        QString expect;
    };
    const Case cases[] = {
        {kB07, "24", "01", "02", QStringLiteral("Soquyettoan"), QStringLiteral("500")},
        {kB06, "29", "01", "02", QStringLiteral("Soquyettoan"), QStringLiteral("999")},
        {kB20, "101", nullptr, nullptr, QStringLiteral("Sodutoan"), QStringLiteral("999")},
    };
    ASSERT_TRUE(mo());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.left(4).toStdString());
        const qint64 id = c.con1 ? luu(c.title, {{c.muc, "00", 999}, {c.muc, c.con1, 200}, {c.muc, c.con2, 300}})
                                 : luu(c.title, {{c.muc, "00", 999}, {"10101", "00", 200}});
        sua(id);
        // The item's own line (the asset report's lines take their kind's
        // unit of measure as sub-item).
        EXPECT_EQ(text(QStringLiteral("SELECT Str%1 FROM work.chitieuNSCDtemp WHERE masomuc = ? ORDER BY masotieumuc "
                                      "LIMIT 1")
                           .arg(c.column),
                       {QString::fromLatin1(c.muc)}),
                  c.expect);
        click(BudgetWindowProbe::controls(w).cmdsua); // "&Huỷ sửa"
        ASSERT_EQ(modeWord(w->windowMode()), QStringLiteral("xem"));
        // The saved report is as it was.
        EXPECT_EQ(number(QStringLiteral("SELECT %1 FROM finance.chitieuNSCD WHERE IDdonvi = ? AND masomuc = ? AND "
                                        "masotieumuc = '00'")
                             .arg(c.column),
                         {id, QString::fromLatin1(c.muc)}),
                  999000);
    }
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
}

TEST_F(ReportEdit, RowAddedToTheLayoutSinceTheSaveComesInAndIsSaved)
{
    const qint64 id = luu(kB07, {{"22", "00", 100}, {"30", "00", 40}});
    // A chart row given to the settlement's layout after the report was saved.
    insert(db::schema::Reference, QStringLiteral("MLNSCD"),
           {{"muc", "31"}, {"tieumuc", "00"}, {"ploaibc", "1"}, {"chitieu", QStringLiteral("Chi mới")},
            {"quyettoan", 30}, {"dutoan", 0}, {"THdutoan", 0}, {"THquyettoan", 0}, {"khoanchi", 0},
            {"BCketquaSNCT", 0}});
    ASSERT_TRUE(mo());
    sua(id);
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM work.chitieuNSCDtemp WHERE masomuc = '31' AND chitieu = ?"),
                     {QStringLiteral("Chi mới")}),
              1);
    // The figures saved stay with their lines.
    EXPECT_EQ(dong(QStringLiteral("30"), QStringLiteral("00"), QStringLiteral("Soquyettoan")), QStringLiteral("40"));
    den(QStringLiteral("31"));
    o(4, QStringLiteral("7"));
    ghi();
    click(BudgetWindowProbe::controls(w).cmdUpdate);
    ASSERT_EQ(modeWord(w->windowMode()), QStringLiteral("xem")) << rec.last().toStdString();
    EXPECT_EQ(number(QStringLiteral("SELECT Soquyettoan FROM finance.chitieuNSCD WHERE IDdonvi = ? AND masomuc = '31'"),
                     {BudgetWindowProbe::currentId(w)}),
              7000);
    EXPECT_EQ(number(QStringLiteral("SELECT Soquyettoan FROM finance.chitieuNSCD WHERE IDdonvi = ? AND masomuc = '30'"),
                     {BudgetWindowProbe::currentId(w)}),
              40000);
}

// The save stores each figure as the grid shows it: sub-items typed with
// decimals keep them, and their item's total, shown whole, is stored as the
// whole it shows (1,5 + 0,4 is shown and stored as 2, not 1,9).
TEST_F(ReportEdit, TypedDecimalsAreStoredAsTypedAndTheirTotalAsTheWholeItShows)
{
    const qint64 id = luu(kB07, {{"24", "00", 0}, {"24", "01", 0}, {"24", "02", 0}});
    ASSERT_TRUE(mo());
    sua(id);
    den(QStringLiteral("24"), QStringLiteral("01"));
    o(budget::settlementcols::Settled, QStringLiteral("1,5"));
    ghi();
    den(QStringLiteral("24"), QStringLiteral("02"));
    o(budget::settlementcols::Settled, QStringLiteral("0,4"));
    ghi();
    EXPECT_EQ(dong(QStringLiteral("24"), QStringLiteral("00"), QStringLiteral("Soquyettoan")), QStringLiteral("2"));
    click(BudgetWindowProbe::controls(w).cmdUpdate);
    ASSERT_EQ(modeWord(w->windowMode()), QStringLiteral("xem")) << rec.last().toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT masotieumuc || '|' || StrSoquyettoan || '|' || cast(Soquyettoan AS INTEGER) "
                                  "FROM finance.chitieuNSCD WHERE IDdonvi = %1 AND masomuc = '24' ORDER BY masotieumuc")
                       .arg(id)),
              (QStringList{QStringLiteral("00|2|2000"), QStringLiteral("01|1,5|1500"), QStringLiteral("02|0,4|400")}));
}

// Figures typed into the grid and saved: each line stores, to the
// thousandth, the number of the text it shows. Typed decimals (comma),
// negatives, grouped and ungrouped figures and a typed zero (shown empty,
// stored 0) keep what was typed; a computed total stores the whole it shows
// (1 + 0,4 shows 1); and a group line over that total is worked out from the
// total's own 1,4, not from the 1 shown: I-A = 0,2 + 1,4 shows 2 and stores
// 2000 (from the shown 1 it would be 1,2, shown and stored as 1).
TEST_F(ReportEdit, EachSavedFigureIsTheNumberOfTheTextItShows)
{
    const qint64 id = luu(kB07, {{"22", "00", 0}, {"24", "00", 0}, {"24", "01", 0}, {"24", "02", 0}, {"25", "00", 0},
                                 {"26", "00", 7}, {"29", "00", 0}, {"30", "00", 0}});
    struct Typed {
        const char *muc, *tieumuc, *typed;
    };
    const Typed typed[] = {
        {"22", "00", "0,2"},      {"24", "01", "1"},         {"24", "02", "0,4"},     {"25", "00", "-1.234,5"},
        {"26", "00", "0"},        {"29", "00", "12.345,678"}, {"30", "00", "1234567"},
    };
    ASSERT_TRUE(mo());
    sua(id);
    for (const Typed& t : typed) {
        den(QLatin1String(t.muc), QLatin1String(t.tieumuc));
        o(budget::settlementcols::Settled, QLatin1String(t.typed));
        ghi();
    }
    click(BudgetWindowProbe::controls(w).cmdUpdate);
    ASSERT_EQ(modeWord(w->windowMode()), QStringLiteral("xem")) << rec.last().toStdString();

    // Each stored figure is the number of its stored text, in every amount
    // column of every line (a Null text keeps its number).
    const db::Recordset saved = db::Recordset::snapshot(
        s, QStringLiteral("SELECT * FROM finance.chitieuNSCD WHERE IDdonvi = ? ORDER BY STT, id"), {id});
    ASSERT_GT(saved.recordCount(), 10);
    for (int i = 0; i < saved.recordCount(); ++i)
        for (const QString& c : budget::amountColumns()) {
            const QVariant text = saved.valueAt(i, QStringLiteral("Str") + c);
            if (text.isNull())
                continue;
            EXPECT_EQ(saved.valueAt(i, c).toDouble(), budget::numberOfText(text.toString()))
                << saved.valueAt(i, QStringLiteral("masomuc")).toString().toStdString() << "-"
                << saved.valueAt(i, QStringLiteral("masotieumuc")).toString().toStdString() << " " << c.toStdString()
                << " '" << text.toString().toStdString() << "'";
        }

    // The settled column line by line: text, number and storage class.
    struct Expect {
        const char *muc, *tieumuc, *shown;
        qint64 stored;
    };
    const Expect expected[] = {
        {"22", "00", "0,2", 200},
        {"24", "01", "1", 1000},
        {"24", "02", "0,4", 400},
        {"24", "00", "1", 1000},
        {"I", "A", "2", 2000},
        {"25", "00", "-1.234,5", -1234500},
        {"26", "00", "", 0},
        {"29", "00", "12.345,678", 12345678},
        {"30", "00", "1.234.567", 1234567000},
        {"II", "A", "1.246.913", 1246913000},
    };
    for (const Expect& e : expected)
        EXPECT_EQ(text(QStringLiteral("SELECT StrSoquyettoan || '|' || typeof(Soquyettoan) || '|' || cast(Soquyettoan AS "
                                      "INTEGER) FROM finance.chitieuNSCD WHERE IDdonvi = ? AND masomuc = ? AND "
                                      "masotieumuc = ?"),
                       {id, QLatin1String(e.muc), QLatin1String(e.tieumuc)}),
                  QStringLiteral("%1|real|%2").arg(QString::fromUtf8(e.shown)).arg(e.stored))
            << e.muc << "-" << e.tieumuc;
}

// A chart row whose name is the empty text is a row without a name: the edit
// keeps its line and the figures saved on it.
TEST_F(ReportEdit, ItemRowWithAnEmptyNameKeepsItsLineAndFigures)
{
    insert(db::schema::Reference, QStringLiteral("MLNSCD"),
           {{"muc", "31"}, {"tieumuc", "00"}, {"ploaibc", "1"}, {"chitieu", ""}, {"quyettoan", 30}, {"dutoan", 0},
            {"THdutoan", 0}, {"THquyettoan", 0}, {"khoanchi", 0}, {"BCketquaSNCT", 0}});
    const qint64 id = luu(kB07, {{"22", "00", 100}, {"31", "00", 40}});
    ASSERT_TRUE(mo());
    sua(id);
    EXPECT_EQ(dong(QStringLiteral("31"), QStringLiteral("00"), QStringLiteral("Soquyettoan")), QStringLiteral("40"));
    click(BudgetWindowProbe::controls(w).cmdUpdate);
    ASSERT_EQ(modeWord(w->windowMode()), QStringLiteral("xem")) << rec.last().toStdString();
    EXPECT_EQ(number(QStringLiteral("SELECT Soquyettoan FROM finance.chitieuNSCD WHERE IDdonvi = ? AND masomuc = '31'"),
                     {id}),
              40000);
}

// Lines that cannot be loaded (here a layout column the chart lacks) end the
// command that needed them with a message naming the report: new, edit, a
// kind change and the Ctrl+S run. The window is back in view mode and the
// stored report is as it was.
TEST_F(ReportEdit, LinesThatCannotBeLoadedEndTheCommand)
{
    ASSERT_TRUE(mo());
    // The settlement's lines are in the scratch table first.
    sua(idHoaBinh);
    click(BudgetWindowProbe::controls(w).cmdsua);
    exec(QStringLiteral("ALTER TABLE reference.MLNSCD RENAME COLUMN dutoan TO dutoan_cu"));
    auto stored = [this] {
        return rows(QStringLiteral("SELECT * FROM finance.baocaoNSCD WHERE id = %1").arg(idB14)) +
               rows(QStringLiteral("SELECT * FROM finance.chitieuNSCD WHERE IDdonvi = %1 ORDER BY id").arg(idB14));
    };
    const QStringList before = stored();
    ASSERT_EQ(before.size(), 3);
    const QString message = QStringLiteral("Không đọc được mẫu dòng của báo cáo ") + kB14;
    auto stopped = [&](const char* what) {
        SCOPED_TRACE(what);
        ASSERT_FALSE(rec.texts.isEmpty());
        EXPECT_TRUE(rec.last().startsWith(message)) << rec.last().toStdString();
        EXPECT_FALSE(rec.last().contains(QStringLiteral("dutoan"))) << rec.last().toStdString();
        EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("xem"));
        EXPECT_EQ(BudgetWindowProbe::controls(w).cmdAdd->text(), QStringLiteral("&Nhập mới"));
        EXPECT_EQ(BudgetWindowProbe::controls(w).cmdsua->text(), QStringLiteral("&Sửa"));
        EXPECT_FALSE(BudgetWindowProbe::controls(w).cmdUpdate->isEnabled());
        click(BudgetWindowProbe::controls(w).cmdUpdate);
        EXPECT_EQ(stored(), before);
        rec.texts.clear();
    };
    // "&Sửa" on the estimate.
    BudgetWindowProbe::controls(w).Data1.refresh();
    ASSERT_TRUE(BudgetWindowProbe::controls(w).Data1.findFirst(QStringLiteral("id"), idB14));
    click(BudgetWindowProbe::controls(w).cmdsua);
    stopped("edit");
    EXPECT_EQ(rec.texts, QStringList());
    // "&Nhập mới" of an estimate, and a new settlement turned into one.
    moi(kB14);
    stopped("new");
    moi(kB07);
    ASSERT_EQ(modeWord(w->windowMode()), QStringLiteral("nap"));
    chon(BudgetWindowProbe::controls(w).Combotenloaibaocao, kB14);
    stopped("kind");
    // Ctrl+S: the run ends at the estimate.
    rec.answers = {QStringLiteral("yes")};
    QTest::keyClick(BudgetWindowProbe::controls(w).DBGrid1, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(rec.texts.filter(message).size(), 1) << rec.texts.join(u'\n').toStdString();
    stopped("ctrl+s");
}

} // namespace
