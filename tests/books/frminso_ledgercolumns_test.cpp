// The journal-ledger's eight volumes, the trial balance and bank summary of a
// period inside the year, the state-funds settlement and the grassroots
// book, printed through the dialog and read by column: every figure column
// of each layout holds figures of its own, worked out by hand from a small
// year, so two columns of any of these layouts trading places fail here.
#include "books/books2_stock_fixture.h"
#include "books/printjob_ui.h"
#include "platform/report/reportpreview.h"
#include "support/printedtable.h"

#include <QtCore/QPointer>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QDialog>

using testsupport::expectTable;
using testsupport::printedTable;

namespace {

using bookstest::S;

// --- the journal-ledger ---

// The 29 heads in use, in text order: one a column, 111 alone in volume 1,
// then four a volume.
const QStringList kHeads{"111", "112", "131", "136", "138", "141", "152", "153", "155", "211",
                         "214", "241", "311", "312", "331", "332", "333", "334", "336", "338",
                         "342", "411", "421", "431", "461", "462", "466", "661", "662"};

// Line k of the year debits head k and credits head k + 4 (wrapping after
// the 29th), so no line has both of its columns in one volume and every
// column has its own debit and its own credit line.
QString creditOf(int k)
{
    return kHeads.at((k + 4) % kHeads.size());
}

// The second quarter's line k: voucher BT<k+1> of (k+1)/04, (k+1).000.
QString voucherOf(int k)
{
    return QStringLiteral("BT%1").arg(k + 1, 2, 10, QLatin1Char('0'));
}
QString lineText(int k)
{
    return QStringLiteral("Nợ %1, có %2").arg(kHeads.at(k), creditOf(k));
}

struct JournalLedgerColumns : bookstest::Fixture {
    // Head k (from 0) opens the year with (k+1) x 100.000, debit for an even
    // k and credit for an odd one; on 15/02 it is debited (k+1) x 10 and
    // credited by line k-4; in the second quarter it is debited (k+1).000
    // and credited by line k-4 again.
    void fillHeads()
    {
        QList<Line> february;
        for (int k = 0; k < kHeads.size(); ++k) {
            const double open = (k + 1) * 100000.0;
            opening(kHeads.at(k), k % 2 == 0 ? open : 0, k % 2 == 0 ? 0 : open);
            february << Line{kHeads.at(k), creditOf(k), (k + 1) * 10.0, QStringLiteral("Tháng hai ") + kHeads.at(k), {}};
        }
        voucher(QStringLiteral("15/02/2015"), QStringLiteral("PK1"), february);
        for (int k = 0; k < kHeads.size(); ++k)
            voucher(QStringLiteral("%1/04/2015").arg(k + 1, 2, 10, QLatin1Char('0')), voucherOf(k),
                    {{kHeads.at(k), creditOf(k), (k + 1) * 1000.0, lineText(k), {}}});
    }
};

// What one volume prints over the second quarter, by hand: for head k (k' =
// k-4 wrapping, the line crediting it), the opening is its year's opening
// plus (k+1) x 10 less (k'+1) x 10; the movement (k+1).000 debit and
// (k'+1).000 credit; the cumulative adds February's (k+1) x 10 and
// (k'+1) x 10; the closing nets the opening and the movement.
struct Volume {
    int number;
    QStringList heads;
    // The figures of the volume's columns (debit, credit of each head) in the
    // rows that have any, by the row's voucher or label.
    QList<std::pair<QString, QStringList>> figures;
};

const QList<Volume> kVolumes = {
    {1,
     {"111"},
     {{"Số dư đầu kỳ", {"99.750", ""}},
      {"BT01", {"1.000", ""}},
      {"BT26", {"", "26.000"}},
      {"Cộng phát sinh", {"1.000", "26.000"}},
      {"Luỹ kế từ đầu năm", {"1.010", "26.260"}},
      {"Số dư cuối kỳ", {"74.750", ""}}}},
    {2,
     {"112", "131", "136", "138"},
     {{"Số dư đầu kỳ", {"", "200.250", "299.750", "", "", "400.250", "500.040", ""}},
      {"BT01", {"", "", "", "", "", "", "", "1.000"}},
      {"BT02", {"2.000", "", "", "", "", "", "", ""}},
      {"BT03", {"", "", "3.000", "", "", "", "", ""}},
      {"BT04", {"", "", "", "", "4.000", "", "", ""}},
      {"BT05", {"", "", "", "", "", "", "5.000", ""}},
      {"BT27", {"", "27.000", "", "", "", "", "", ""}},
      {"BT28", {"", "", "", "28.000", "", "", "", ""}},
      {"BT29", {"", "", "", "", "", "29.000", "", ""}},
      {"Cộng phát sinh", {"2.000", "27.000", "3.000", "28.000", "4.000", "29.000", "5.000", "1.000"}},
      {"Luỹ kế từ đầu năm", {"2.020", "27.270", "3.030", "28.280", "4.040", "29.290", "5.050", "1.010"}},
      {"Số dư cuối kỳ", {"", "225.250", "274.750", "", "", "425.250", "504.040", ""}}}},
    {3,
     {"141", "152", "153", "155"},
     {{"Số dư đầu kỳ", {"", "599.960", "700.040", "", "", "799.960", "900.040", ""}},
      {"BT02", {"", "2.000", "", "", "", "", "", ""}},
      {"BT03", {"", "", "", "3.000", "", "", "", ""}},
      {"BT04", {"", "", "", "", "", "4.000", "", ""}},
      {"BT05", {"", "", "", "", "", "", "", "5.000"}},
      {"BT06", {"6.000", "", "", "", "", "", "", ""}},
      {"BT07", {"", "", "7.000", "", "", "", "", ""}},
      {"BT08", {"", "", "", "", "8.000", "", "", ""}},
      {"BT09", {"", "", "", "", "", "", "9.000", ""}},
      {"Cộng phát sinh", {"6.000", "2.000", "7.000", "3.000", "8.000", "4.000", "9.000", "5.000"}},
      {"Luỹ kế từ đầu năm", {"6.060", "2.020", "7.070", "3.030", "8.080", "4.040", "9.090", "5.050"}},
      {"Số dư cuối kỳ", {"", "595.960", "704.040", "", "", "795.960", "904.040", ""}}}},
    {4,
     {"211", "214", "241", "311"},
     {{"Số dư đầu kỳ", {"", "999.960", "1.100.040", "", "", "1.199.960", "1.300.040", ""}},
      {"BT06", {"", "6.000", "", "", "", "", "", ""}},
      {"BT07", {"", "", "", "7.000", "", "", "", ""}},
      {"BT08", {"", "", "", "", "", "8.000", "", ""}},
      {"BT09", {"", "", "", "", "", "", "", "9.000"}},
      {"BT10", {"10.000", "", "", "", "", "", "", ""}},
      {"BT11", {"", "", "11.000", "", "", "", "", ""}},
      {"BT12", {"", "", "", "", "12.000", "", "", ""}},
      {"BT13", {"", "", "", "", "", "", "13.000", ""}},
      {"Cộng phát sinh", {"10.000", "6.000", "11.000", "7.000", "12.000", "8.000", "13.000", "9.000"}},
      {"Luỹ kế từ đầu năm", {"10.100", "6.060", "11.110", "7.070", "12.120", "8.080", "13.130", "9.090"}},
      {"Số dư cuối kỳ", {"", "995.960", "1.104.040", "", "", "1.195.960", "1.304.040", ""}}}},
    {5,
     {"312", "331", "332", "333"},
     {{"Số dư đầu kỳ", {"", "1.399.960", "1.500.040", "", "", "1.599.960", "1.700.040", ""}},
      {"BT10", {"", "10.000", "", "", "", "", "", ""}},
      {"BT11", {"", "", "", "11.000", "", "", "", ""}},
      {"BT12", {"", "", "", "", "", "12.000", "", ""}},
      {"BT13", {"", "", "", "", "", "", "", "13.000"}},
      {"BT14", {"14.000", "", "", "", "", "", "", ""}},
      {"BT15", {"", "", "15.000", "", "", "", "", ""}},
      {"BT16", {"", "", "", "", "16.000", "", "", ""}},
      {"BT17", {"", "", "", "", "", "", "17.000", ""}},
      {"Cộng phát sinh", {"14.000", "10.000", "15.000", "11.000", "16.000", "12.000", "17.000", "13.000"}},
      {"Luỹ kế từ đầu năm", {"14.140", "10.100", "15.150", "11.110", "16.160", "12.120", "17.170", "13.130"}},
      {"Số dư cuối kỳ", {"", "1.395.960", "1.504.040", "", "", "1.595.960", "1.704.040", ""}}}},
    {6,
     {"334", "336", "338", "342"},
     {{"Số dư đầu kỳ", {"", "1.799.960", "1.900.040", "", "", "1.999.960", "2.100.040", ""}},
      {"BT14", {"", "14.000", "", "", "", "", "", ""}},
      {"BT15", {"", "", "", "15.000", "", "", "", ""}},
      {"BT16", {"", "", "", "", "", "16.000", "", ""}},
      {"BT17", {"", "", "", "", "", "", "", "17.000"}},
      {"BT18", {"18.000", "", "", "", "", "", "", ""}},
      {"BT19", {"", "", "19.000", "", "", "", "", ""}},
      {"BT20", {"", "", "", "", "20.000", "", "", ""}},
      {"BT21", {"", "", "", "", "", "", "21.000", ""}},
      {"Cộng phát sinh", {"18.000", "14.000", "19.000", "15.000", "20.000", "16.000", "21.000", "17.000"}},
      {"Luỹ kế từ đầu năm", {"18.180", "14.140", "19.190", "15.150", "20.200", "16.160", "21.210", "17.170"}},
      {"Số dư cuối kỳ", {"", "1.795.960", "1.904.040", "", "", "1.995.960", "2.104.040", ""}}}},
    {7,
     {"411", "421", "431", "461"},
     {{"Số dư đầu kỳ", {"", "2.199.960", "2.300.040", "", "", "2.399.960", "2.500.040", ""}},
      {"BT18", {"", "18.000", "", "", "", "", "", ""}},
      {"BT19", {"", "", "", "19.000", "", "", "", ""}},
      {"BT20", {"", "", "", "", "", "20.000", "", ""}},
      {"BT21", {"", "", "", "", "", "", "", "21.000"}},
      {"BT22", {"22.000", "", "", "", "", "", "", ""}},
      {"BT23", {"", "", "23.000", "", "", "", "", ""}},
      {"BT24", {"", "", "", "", "24.000", "", "", ""}},
      {"BT25", {"", "", "", "", "", "", "25.000", ""}},
      {"Cộng phát sinh", {"22.000", "18.000", "23.000", "19.000", "24.000", "20.000", "25.000", "21.000"}},
      {"Luỹ kế từ đầu năm", {"22.220", "18.180", "23.230", "19.190", "24.240", "20.200", "25.250", "21.210"}},
      {"Số dư cuối kỳ", {"", "2.195.960", "2.304.040", "", "", "2.395.960", "2.504.040", ""}}}},
    // The last four heads, printed in the columns of volume 7.
    {8,
     {"462", "466", "661", "662"},
     {{"Số dư đầu kỳ", {"", "2.599.960", "2.700.040", "", "", "2.799.960", "2.900.040", ""}},
      {"BT22", {"", "22.000", "", "", "", "", "", ""}},
      {"BT23", {"", "", "", "23.000", "", "", "", ""}},
      {"BT24", {"", "", "", "", "", "24.000", "", ""}},
      {"BT25", {"", "", "", "", "", "", "", "25.000"}},
      {"BT26", {"26.000", "", "", "", "", "", "", ""}},
      {"BT27", {"", "", "27.000", "", "", "", "", ""}},
      {"BT28", {"", "", "", "", "28.000", "", "", ""}},
      {"BT29", {"", "", "", "", "", "", "29.000", ""}},
      {"Cộng phát sinh", {"26.000", "22.000", "27.000", "23.000", "28.000", "24.000", "29.000", "25.000"}},
      {"Luỹ kế từ đầu năm", {"26.260", "22.220", "27.270", "23.230", "28.280", "24.240", "29.290", "25.250"}},
      {"Số dư cuối kỳ", {"", "2.595.960", "2.704.040", "", "", "2.795.960", "2.904.040", ""}}}},
};

// The whole table a volume prints: the opening row, the quarter's 29 lines
// (in a compact volume only those with a figure in its columns, each keeping
// its number in the book), then the three rows under them; the amount column
// totals the quarter, 1.000 + 2.000 + ... + 29.000.
QList<QStringList> volumeTable(const Volume& v, bool compact)
{
    const auto figures = [&](const QString& key) {
        for (const auto& [k, cells] : v.figures)
            if (k == key)
                return cells;
        return QStringList();
    };
    const QStringList none(2 * v.heads.size());
    QList<QStringList> out;
    out << QStringList{"1", "", "", S("Số dư đầu kỳ"), ""} + figures(S("Số dư đầu kỳ"));
    for (int k = 0; k < kHeads.size(); ++k) {
        const QStringList f = figures(voucherOf(k));
        if (f.isEmpty() && compact)
            continue;
        out << QStringList{QString::number(k + 2), QStringLiteral("%1/04/2015").arg(k + 1, 2, 10, QLatin1Char('0')),
                           voucherOf(k), lineText(k), QStringLiteral("%1.000").arg(k + 1)} +
                   (f.isEmpty() ? none : f);
    }
    out << QStringList{S("Cộng phát sinh"), "", "", "", "435.000"} + figures(S("Cộng phát sinh"));
    for (const char* label : {"Luỹ kế từ đầu năm", "Số dư cuối kỳ"})
        out << QStringList{S(label), "", "", "", ""} + figures(S(label));
    return out;
}

TEST_F(JournalLedgerColumns, EachVolumeSpreadsTheQuarterIntoItsHeadsColumns)
{
    fillHeads();
    open();
    choose(S("Nhật ký - Sổ cái"));
    for (const Volume& v : kVolumes)
        EXPECT_EQ(win->controls().Check[v.number]->text(), QStringLiteral("Tập %1 (%2)").arg(v.number).arg(v.heads.join(u'-')));
    // Volume 1 has one layout; the others print their blank lines, or not.
    for (const bool compact : {true, false}) {
        SCOPED_TRACE(compact ? "In rút gọn" : "In đủ dòng");
        click(compact ? win->controls().Optioninrutgon : win->controls().Optionindu);
        for (int v = 1; v <= 8; ++v)
            if (!win->controls().Check[v]->isChecked())
                click(win->controls().Check[v]);
        enter(win->controls().Txtthang, QStringLiteral("q2"));
        click(win->controls().cmdin);
        ASSERT_EQ(win->lastRunners().size(), 8u) << rec->last().toStdString();
        for (const Volume& v : kVolumes) {
            SCOPED_TRACE(v.number);
            QStringList columns{"STT", S("Ngày tháng"), S("Số hiệu chứng từ"), S("Diễn giải"), S("Số tiền phát sinh")};
            for (const QString& h : v.heads)
                columns << S("Tài khoản ") + h + S("/Nợ") << S("Tài khoản ") + h + S("/Có");
            expectTable(printedTable(*win->lastRunners().at(v.number - 1)), columns,
                        volumeTable(v, compact && v.number > 1));
        }
    }
}

// Volumes printed together read one set of rows: each prints what it prints
// alone, volume 8 with or without volume 7 (whose column names it prints
// its heads under), whichever others are asked with it.
TEST_F(JournalLedgerColumns, AVolumePrintsTheSameAloneOrWithOthers)
{
    fillHeads();
    open();
    choose(S("Nhật ký - Sổ cái"));
    const QList<QList<int>> asked{{8}, {7}, {1}, {2, 8}, {7, 8}, {1, 3, 5, 7, 8}, {4, 6}};
    for (const bool compact : {true, false}) {
        click(compact ? win->controls().Optioninrutgon : win->controls().Optionindu);
        for (const QList<int>& volumes : asked) {
            QStringList names;
            for (int v : volumes)
                names << QString::number(v);
            SCOPED_TRACE((compact ? "compact, volumes " : "volumes ") + names.join(u',').toStdString());
            for (int v = 1; v <= 8; ++v)
                if (win->controls().Check[v]->isChecked() != volumes.contains(v))
                    click(win->controls().Check[v]);
            enter(win->controls().Txtthang, QStringLiteral("q2"));
            click(win->controls().cmdin);
            ASSERT_EQ(win->lastRunners().size(), size_t(volumes.size())) << rec->last().toStdString();
            for (int i = 0; i < volumes.size(); ++i) {
                const Volume& v = kVolumes.at(volumes.at(i) - 1);
                QStringList columns{"STT", S("Ngày tháng"), S("Số hiệu chứng từ"), S("Diễn giải"), S("Số tiền phát sinh")};
                for (const QString& h : v.heads)
                    columns << S("Tài khoản ") + h + S("/Nợ") << S("Tài khoản ") + h + S("/Có");
                expectTable(printedTable(*win->lastRunners().at(size_t(i))), columns,
                            volumeTable(v, compact && v.number > 1));
            }
        }
    }
}

// A book larger than a preview counts at once: its first volume is
// handed over as soon as its rows are read, the others are made after the
// print command gave the keys back, between them.
struct LaterVolumes : JournalLedgerColumns {
    // Every book is large here; the first volume spans several pages.
    void SetUp() override
    {
        JournalLedgerColumns::SetUp();
        atOnce_ = books::laterRows();
        fillHeads();
        for (int i = 0; i < 120; ++i)
            voucher(QStringLiteral("20/05/2015"), QStringLiteral("TM%1").arg(i + 1, 3, 10, QLatin1Char('0')),
                    {{QStringLiteral("111"), QStringLiteral("112"), 1000.0 + i, QStringLiteral("Thu %1").arg(i + 1), {}}});
        open();
        choose(S("Nhật ký - Sổ cái"));
        click(win->controls().Optionindu);
    }
    void TearDown() override
    {
        books::setLaterRows(atOnce_);
        JournalLedgerColumns::TearDown();
    }
    void askAll()
    {
        for (int v = 1; v <= 8; ++v)
            if (!win->controls().Check[v]->isChecked())
                click(win->controls().Check[v]);
        enter(win->controls().Txtthang, QStringLiteral("q2"));
    }
    // Each preview's pages, the book printed at once.
    QList<QStringList> atOnce()
    {
        books::setLaterRows(atOnce_);
        askAll();
        click(win->controls().cmdin);
        EXPECT_EQ(win->laterPrints(), nullptr);
        QList<QStringList> out;
        for (const auto& r : win->lastRunners())
            out << r->renderText();
        closePreviews();
        return out;
    }
    static QList<report::ReportPreview*> previews()
    {
        QList<report::ReportPreview*> out;
        for (QWidget* w : QApplication::allWidgets())
            if (auto* p = qobject_cast<report::ReportPreview*>(w))
                out << p;
        return out;
    }
    static void closePreviews()
    {
        for (report::ReportPreview* p : previews())
            delete p;
    }
    int keptTables()
    {
        return s.scalar(QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE name IN ('ledger_rows', 'ledger_opening')"))
            .toInt();
    }
    // The memory the kept rows may take, given back with them.
    qint64 tempCache() { return s.scalar(QStringLiteral("PRAGMA temp.cache_size")).toLongLong(); }
    int atOnce_ = 0;
};

TEST_F(LaterVolumes, TheFirstVolumeIsReadWhileTheOthersAreMadeAndAllPrintAsAtOnce)
{
    const QList<QStringList> expected = atOnce();
    ASSERT_EQ(expected.size(), 8);
    ASSERT_GE(expected.first().size(), 3) << "volume 1 spans several pages";
    const qint64 cache = tempCache();
    books::setLaterRows(0);
    askAll();
    click(win->controls().cmdin);
    // Volume 1 is out, in a preview that has the keyboard; the others wait.
    ASSERT_EQ(win->lastRunners().size(), 1u) << rec->last().toStdString();
    const books::LaterPrints* later = win->laterPrints();
    ASSERT_NE(later, nullptr);
    EXPECT_TRUE(later->running());
    EXPECT_EQ(keptTables(), 2);
    ASSERT_EQ(previews().size(), 1);
    const QPointer<report::ReportPreview> first = previews().first();
    EXPECT_FALSE(win->controls().Check[1]->isChecked());
    EXPECT_TRUE(win->controls().Check[2]->isChecked());
    // The window takes keys meanwhile: the first volume is paged while the
    // second is made and after it opened, behind it.
    QSignalSpy done(later, &books::LaterPrints::finished);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    EXPECT_EQ(first->currentPage(), 1);
    while (later->running() && win->lastRunners().size() < 2)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ASSERT_TRUE(first);
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_TRUE(QApplication::focusWidget() == first || first->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    EXPECT_EQ(first->currentPage(), 2);
    // The rest made: every volume prints as when made at once, and what the
    // book kept is gone.
    if (later->running()) {
        ASSERT_TRUE(done.wait(60000));
    }
    ASSERT_EQ(win->lastRunners().size(), 8u) << rec->last().toStdString();
    for (int v = 1; v <= 8; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(win->lastRunners().at(size_t(v - 1))->renderText(), expected.at(v - 1));
        EXPECT_FALSE(win->controls().Check[v]->isChecked());
    }
    EXPECT_EQ(previews().size(), 8);
    EXPECT_EQ(keptTables(), 0);
    EXPECT_EQ(tempCache(), cache);
    EXPECT_TRUE(rec->texts.isEmpty()) << rec->last().toStdString();
}

TEST_F(LaterVolumes, ClosingThePreviewOrTheWindowOrPrintingAgainStopsTheRest)
{
    const qint64 cache = tempCache();
    books::setLaterRows(0);
    const auto printAll = [&] {
        askAll();
        click(win->controls().cmdin);
        ASSERT_EQ(win->lastRunners().size(), 1u) << rec->last().toStdString();
        ASSERT_TRUE(win->laterPrints() && win->laterPrints()->running());
    };
    // The first volume's preview closed by the user: the others are not made
    // (their boxes stay ticked for another print) and the kept rows go.
    printAll();
    {
        QSignalSpy done(win->laterPrints(), &books::LaterPrints::finished);
        ASSERT_EQ(previews().size(), 1);
        QWidget* first = previews().first();
        first->activateWindow();
        first->setFocus();
        QTest::keyClick(first, Qt::Key_Escape);
        // A closed preview goes when the loop lets it go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(previews().isEmpty()) << "Esc closes the preview";
        EXPECT_EQ(done.count(), 1);
        EXPECT_FALSE(win->laterPrints()->running());
        EXPECT_EQ(keptTables(), 0);
        EXPECT_EQ(tempCache(), cache);
        QCoreApplication::processEvents();
        // Its rows go with it: nothing of the print is held once no
        // preview shows it.
        EXPECT_TRUE(win->lastRunners().empty());
        EXPECT_TRUE(previews().isEmpty());
        for (int v = 2; v <= 8; ++v)
            EXPECT_TRUE(win->controls().Check[v]->isChecked()) << v;
        EXPECT_TRUE(win->controls().cmdin->isEnabled());
    }
    // Printed again while the rest is made: the rest of the first print
    // stops, the new one starts over from its first volume.
    printAll();
    {
        QSignalSpy done(win->laterPrints(), &books::LaterPrints::finished);
        printAll();
        EXPECT_EQ(win->lastRunners().size(), 1u);
        EXPECT_EQ(previews().size(), 2);
        EXPECT_EQ(keptTables(), 2);
        // The book's window closed: the rest stops with it.
        click(win->controls().cmdclose);
        EXPECT_EQ(win->laterPrints(), nullptr);
        EXPECT_EQ(keptTables(), 0);
        EXPECT_EQ(tempCache(), cache);
        QCoreApplication::processEvents();
        EXPECT_EQ(previews().size(), 2);
        EXPECT_EQ(win->lastRunners().size(), 1u);
        EXPECT_EQ(done.count(), 0);
    }
    EXPECT_TRUE(rec->texts.isEmpty()) << rec->last().toStdString();
}

// A modal window opened meanwhile (a message, an editor): the later volumes
// wait for it to close, and none opens modal over it.
TEST_F(LaterVolumes, TheRestWaitsForAModalWindow)
{
    books::setLaterRows(0);
    askAll();
    click(win->controls().cmdin);
    ASSERT_EQ(win->lastRunners().size(), 1u) << rec->last().toStdString();
    const books::LaterPrints* later = win->laterPrints();
    ASSERT_TRUE(later && later->running());
    QSignalSpy done(later, &books::LaterPrints::finished);
    {
        QDialog modal(win.get());
        modal.setModal(true);
        modal.show();
        ASSERT_EQ(QApplication::activeModalWidget(), &modal);
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(win->lastRunners().size(), 1u);
        EXPECT_TRUE(later->running());
    }
    if (later->running()) {
        ASSERT_TRUE(done.wait(60000));
    }
    ASSERT_EQ(win->lastRunners().size(), 8u) << rec->last().toStdString();
    for (report::ReportPreview* p : previews())
        EXPECT_EQ(p->window()->windowModality(), Qt::NonModal) << p->title().toStdString();
}

// A 30th head (711, after 662 in text order) has no column: its line still
// prints, its amount under the credited head's column only, and no volume
// shows its debit.
TEST_F(JournalLedgerColumns, AHeadBeyondTheTwentyNinthPrintsOnlyInTheOtherSidesColumn)
{
    fillHeads();
    voucher(QStringLiteral("30/04/2015"), QStringLiteral("BT30"), {{"711", "111", 500, S("Nợ 711, có 111"), {}}});
    open();
    choose(S("Nhật ký - Sổ cái"));
    EXPECT_EQ(win->controls().Check[8]->text(), S("Tập 8 (462-466-661-662)"));
    click(win->controls().Optioninrutgon);
    for (int v = 1; v <= 8; ++v)
        if (win->controls().Check[v]->isChecked() != (v == 1 || v == 8))
            click(win->controls().Check[v]);
    enter(win->controls().Txtthang, QStringLiteral("q2"));
    click(win->controls().cmdin);
    ASSERT_EQ(win->lastRunners().size(), 2u) << rec->last().toStdString();
    const testsupport::PrintedTable one = printedTable(*win->lastRunners().at(0));
    testsupport::expectRow(one, QStringLiteral("BT30"),
                           {{"STT", "31"}, {S("Số tiền phát sinh"), "500"}, {S("Tài khoản 111/Nợ"), ""},
                            {S("Tài khoản 111/Có"), "500"}});
    // 1.000 + ... + 29.000 and the 500; 111 closes 74.750 - 500.
    testsupport::expectRow(one, S("Cộng phát sinh"),
                           {{S("Số tiền phát sinh"), "435.500"}, {S("Tài khoản 111/Nợ"), "1.000"},
                            {S("Tài khoản 111/Có"), "26.500"}});
    testsupport::expectRow(one, S("Số dư cuối kỳ"), {{S("Tài khoản 111/Nợ"), "74.250"}, {S("Tài khoản 111/Có"), ""}});
    const testsupport::PrintedTable eight = printedTable(*win->lastRunners().at(1));
    EXPECT_TRUE(eight.rowsWith(QStringLiteral("BT30")).isEmpty()) << eight.dump();
    testsupport::expectRow(eight, S("Cộng phát sinh"), {{S("Số tiền phát sinh"), "435.500"}});
}

// A posting line described as the opening row prints its amount but no
// column figure: the columns' opening comes from the balances alone.
TEST_F(JournalLedgerColumns, ALineDescribedAsTheOpeningRowFillsNoColumn)
{
    fillHeads();
    voucher(QStringLiteral("30/04/2015"), QStringLiteral("BT30"), {{"111", "112", 700, S("Số dư đầu kỳ"), {}}});
    open();
    choose(S("Nhật ký - Sổ cái"));
    click(win->controls().Optioninrutgon);
    for (int v = 1; v <= 8; ++v)
        if (win->controls().Check[v]->isChecked() != (v == 1))
            click(win->controls().Check[v]);
    enter(win->controls().Txtthang, QStringLiteral("q2"));
    click(win->controls().cmdin);
    ASSERT_EQ(win->lastRunners().size(), 1u) << rec->last().toStdString();
    const testsupport::PrintedTable one = printedTable(*win->lastRunners().at(0));
    testsupport::expectRow(one, QStringLiteral("BT30"),
                           {{S("Số tiền phát sinh"), "700"}, {S("Tài khoản 111/Nợ"), ""}, {S("Tài khoản 111/Có"), ""}});
    // 1.000 + ... + 29.000 and the 700 in the amount; 111's columns as without it.
    testsupport::expectRow(one, S("Cộng phát sinh"),
                           {{S("Số tiền phát sinh"), "435.700"}, {S("Tài khoản 111/Nợ"), "1.000"},
                            {S("Tài khoản 111/Có"), "26.000"}});
}

// --- the summaries of a period ---

struct PeriodBookColumns : bookstest::StockFixture {
    // Chooses the book and the period and prints it.
    void run(const char* book, const char* period)
    {
        if (!win)
            open();
        choose(S(book));
        enter(win->controls().Txtthang, S(period));
        click(win->controls().cmdin);
    }
    // The table of a book that prints in one preview.
    testsupport::PrintedTable printed(const char* book, const char* period)
    {
        run(book, period);
        EXPECT_EQ(win->lastRunners().size(), 1u) << rec->last().toStdString();
        return win->lastRunners().size() == 1 ? printedTable(*win->lastRunners().front()) : testsupport::PrintedTable{};
    }
};

// The money year over the second quarter: the opening of April apart from
// the year's, the quarter's movement apart from the cumulative. By hand:
// 111 opens the year 10.000.000, January to March +8.000.000 -4.000.000,
// then PT3 +800.000 and PC3 -500.000; 112 49.000.000 less PT2's 3.000.000,
// then CK1 -4.000.000; 461 59.000.000 + PT1's 5.000.000; 462 3.000.000 +
// PT3; 661 PC1 and PC2's 4.000.000, then CK1's; 662 PC3. The bank summary
// of the year with a deposit of 400.000 into Ba Đình on 12/06.
TEST_F(PeriodBookColumns, TrialBalanceAndBankSummaryOfAPeriodStandUnderTheirCaptions)
{
    fillMoney();
    voucher(QStringLiteral("12/06/2015"), QStringLiteral("NT1"),
            {{"1121", "1111", 400000, QStringLiteral("Nộp tiền vào tài khoản"),
              {{"Tennganhangno", QStringLiteral("Ngân hàng Ba Đình")}, {"SHtaikhoannganhangno", "0021000789"}}}});
    // 111 now also -400.000 in the quarter.
    expectTable(printed("Bảng cân đối tài khoản", "q2"),
                {S("Số hiệu tài khoản"), S("Tên tài khoản"), S("Số dư đầu kỳ/Nợ"), S("Số dư đầu kỳ/Có"),
                 S("Số phát sinh trong kỳ/Nợ"), S("Số phát sinh trong kỳ/Có"), S("Luỹ kế từ đầu năm/Nợ"),
                 S("Luỹ kế từ đầu năm/Có"), S("Số dư cuối kỳ/Nợ"), S("Số dư cuối kỳ/Có")},
                {{"111", S("Tiền mặt"), "14.000.000", "", "800.000", "900.000", "8.800.000", "4.900.000", "13.900.000", ""},
                 {"1111", S("Tiền Việt Nam"), "14.000.000", "", "800.000", "900.000", "8.800.000", "4.900.000", "13.900.000",
                  ""},
                 {"112", S("Tiền gửi ngân hàng"), "46.000.000", "", "400.000", "4.000.000", "400.000", "7.000.000",
                  "42.400.000", ""},
                 {"461", S("Nguồn kinh phí hoạt động"), "", "64.000.000", "", "", "", "5.000.000", "", "64.000.000"},
                 {"462", S("Quỹ xã hội"), "", "3.000.000", "", "800.000", "", "800.000", "", "3.800.000"},
                 {"661", S("Chi hoạt động"), "4.000.000", "", "4.000.000", "", "8.000.000", "", "8.000.000", ""},
                 {"662", "", "", "", "500.000", "", "500.000", "", "500.000", ""},
                 {S("Tổng cộng"), "", "64.000.000", "67.000.000", "5.700.000", "5.700.000", "17.700.000", "17.700.000",
                  "64.800.000", "67.800.000"},
                 {"008", S("Dự toán chi hoạt động"), "2.000.000", "", "", "", "", "", "2.000.000", ""}});

    // Ba Đình: 1.000.000 credit, 400.000 in; Hà Nội: 50.000.000, PT2 and
    // CK1 out.
    expectTable(printed("Sổ tổng hợp tiền gửi ngân hàng", "cn"),
                {S("Tên ngân hàng"), S("Số hiệu tài khoản"), S("Loại tiền"), S("Số dư đầu kỳ/Nợ"), S("Số dư đầu kỳ/Có"),
                 S("Số phát sinh trong kỳ/Nợ"), S("Số phát sinh trong kỳ/Có"), S("Số dư cuối kỳ/Nợ"),
                 S("Số dư cuối kỳ/Có")},
                {{S("Ngân hàng Ba Đình"), "0021000789", bookstest::kDong, "", "1.000.000", "400.000", "", "", "600.000"},
                 {S("Ngân hàng Hà Nội"), "0011000123", bookstest::kDong, "50.000.000", "", "", "7.000.000", "43.000.000",
                  ""},
                 {S("Tổng cộng"), "", "", "50.000.000", "1.000.000", "400.000", "7.000.000", "43.000.000", "600.000"}});
}

// The state funds used, split by source: three sub-items of item 6000 in
// Khoản 463, one source each, and one in Khoản 464.
TEST_F(PeriodBookColumns, SettlementSplitsEachSourceIntoItsOwnColumn)
{
    fillYear();
    for (auto [tieumuc, name] : {std::pair{"6001", "Lương ngạch bậc"}, std::pair{"6002", "Lương hợp đồng"},
                                 std::pair{"6003", "Lương tập sự"}})
        insert(db::schema::Reference, QStringLiteral("MLNSNN"),
               {{"muc", "6000"}, {"tieumuc", S(tieumuc)}, {"chitieu", S(name)}, {"nhom", "1"}});
    insert(db::schema::Reference, QStringLiteral("MLNSNN"),
           {{"muc", "6000"}, {"tieumuc", "0000"}, {"chitieu", S("Tiền lương")}, {"nhom", "1"}});
    for (auto [khoan, name] : {std::pair{"463", "Hoạt động khác"}, std::pair{"464", "Hoạt động đoàn thể"},
                               std::pair{"000", "Quản lý nhà nước"}})
        insert(db::schema::Reference, QStringLiteral("loaikhoan"), {{"loai", "460"}, {"khoan", S(khoan)}, {"chitieu", S(name)}});
    const auto spent = [](const char* khoan, const char* tieumuc, double amount, const char* source, const char* text) {
        return Line{S("6612"), S("1111"), amount, S(text),
                    {{"MucNSNN", "6000"}, {"TieumucNSNN", S(tieumuc)}, {"Loai", "460"}, {"Khoan", S(khoan)},
                     {"tennguonkinhphino", S(source)}}};
    };
    voucher(QStringLiteral("05/05/2015"), QStringLiteral("PC5"),
            {spent("463", "6001", 2000000, "Kinh phí Nhà nước", "Trả lương"),
             spent("463", "6002", 3000000, "Phí, lệ phí", "Trả lương hợp đồng"),
             spent("463", "6003", 4000000, "Viện trợ", "Trả lương tập sự"),
             spent("464", "6001", 700000, "Kinh phí Nhà nước", "Trả lương đoàn thể"),
             spent("464", "6001", 100000, "Kinh phí CĐ", "Trả từ kinh phí công đoàn")});
    // The union's own fund is left out; the fixture's lines carry no state item.
    expectTable(printed("Báo cáo quyết toán kinh phí NSNN đã sử dụng B02-H", "cn"),
                {S("Mục"), S("Tiểu mục"), S("Nội dung"), S("Tổng số"), S("Chia ra/Ngân sách nhà nước"),
                 S("Chia ra/Phí, lệ phí"), S("Chia ra/Viện trợ")},
                {{S("Loại 460 - Quản lý nhà nước"), "", "", "", "", "", ""},
                 {S("Khoản 463 - Hoạt động khác"), "", "", "", "", "", ""},
                 {"6000", "6001", S("Lương ngạch bậc"), "2.000.000", "2.000.000", "", ""},
                 {"6000", "6002", S("Lương hợp đồng"), "3.000.000", "", "3.000.000", ""},
                 {"6000", "6003", S("Lương tập sự"), "4.000.000", "", "", "4.000.000"},
                 {S("Cộng khoản 463"), "", "", "9.000.000", "2.000.000", "3.000.000", "4.000.000"},
                 {S("Khoản 464 - Hoạt động đoàn thể"), "", "", "", "", "", ""},
                 {"6000", "6001", S("Lương ngạch bậc"), "700.000", "700.000", "", ""},
                 {S("Cộng khoản 464"), "", "", "700.000", "700.000", "", ""},
                 {S("Cộng loại 460"), "", "", "9.700.000", "2.700.000", "3.000.000", "4.000.000"},
                 {S("Tổng cộng"), "", "", "9.700.000", "2.700.000", "3.000.000", "4.000.000"}});
}

// The grassroots book of the second quarter in its three volumes: income and
// expenditure, income alone, expenditure alone. By hand: item 26 opens with
// 4.000.000 + January's 1.000.000 - March's 600.000; PC2 reduces income by
// 200.000; PT2 300.000 on item 44; PC3 150.000 on item 30.
TEST_F(PeriodBookColumns, GrassrootsVolumesPrintEachFigureUnderItsCaption)
{
    grassrootsYear();
    run("Sổ thu chi tài chính công đoàn cơ sở", "q2");
    ASSERT_EQ(win->lastRunners().size(), 3u) << rec->last().toStdString();
    const QStringList columns{"STT", S("Ngày tháng"), S("Số hiệu chứng từ"), S("Diễn giải"), S("Mục"), S("Tiểu mục"),
                              S("Số tiền")};
    const QList<QStringList> income{{S("Phần 1"), "", "", "", "", "", ""},
                                    {"1", "", "", S("Số dư đầu kỳ"), "26", "00", "4.400.000"},
                                    {"2", "10/04/2015", "PC2", S("Giảm thu đoàn phí"), "23", "01", "-200.000"},
                                    {"3", "20/04/2015", "PT2", S("Thu khác"), "44", "01", "300.000"},
                                    {S("Cộng phần 1"), "", "", "", "", "", "4.500.000"}};
    const QList<QStringList> spending{{S("Phần 2"), "", "", "", "", "", ""},
                                      {"1", "25/04/2015", "PC3", S("Chi phụ cấp"), "30", "01", "150.000"},
                                      {S("Cộng phần 2"), "", "", "", "", "", "150.000"}};
    const QList<QList<QStringList>> volumes{income + spending, income, spending};
    for (int v = 0; v < volumes.size(); ++v) {
        SCOPED_TRACE(v + 1);
        expectTable(printedTable(*win->lastRunners().at(v)), columns, volumes.at(v));
    }
}

} // namespace
