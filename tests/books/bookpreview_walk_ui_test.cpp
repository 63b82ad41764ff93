// A book printed from the books' window and read in its preview as the
// accountant reads it: the page keys, "Trang x/y", every figure of the pages
// against sums worked out by hand, the PDF file against the pages shown, and
// the journal-ledger's volumes each in a preview of its own.
#include "books/books_fixture.h"
#include "platform/report/reportlayout.h"
#include "platform/report/reportpreview.h"
#include "support/faultvfs.h"
#include "support/pdftext.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>

namespace {

using namespace bookstest;
using report::ReportPreview;

struct PreviewWalk : Fixture {
    int atOnce = report::ReportRunner::countAtOnceRows();
    void SetUp() override
    {
        Fixture::SetUp();
        // The pages are counted in the preview, as a large year's are.
        report::ReportRunner::setCountAtOnceRows(0);
    }
    void TearDown() override
    {
        report::ReportRunner::setCountAtOnceRows(atOnce);
        Fixture::TearDown();
    }

    // The previews open, in the order they opened.
    static QList<ReportPreview*> previews()
    {
        QList<ReportPreview*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<ReportPreview*>(w); p && p->isVisible())
                out << p;
        std::sort(out.begin(), out.end(), [](ReportPreview* a, ReportPreview* b) { return a->title() < b->title(); });
        return out;
    }
    static QString label(ReportPreview* p) { return p->findChild<QLabel*>(QStringLiteral("lblTrang"))->text(); }
    static void activate(ReportPreview* p)
    {
        QApplication::setActiveWindow(p);
        p->activateWindow();
        p->setFocus();
        EXPECT_TRUE(QTest::qWaitForWindowActive(p));
    }

    // Presses each key and checks the page it leads to and what the label
    // says of it (-1: the last page).
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int page;
    };
    static void walk(ReportPreview* p, const QList<Step>& steps)
    {
        const int n = p->pageCount();
        for (const Step& st : steps) {
            QTest::keyClick(p, st.key, st.mods);
            const int page = st.page < 0 ? n - 1 : st.page;
            EXPECT_EQ(p->currentPage(), page) << QKeySequence(st.key | st.mods).toString().toStdString();
            EXPECT_EQ(label(p), QStringLiteral("Trang %1/%2").arg(page + 1).arg(n));
        }
    }

    // The preview's pages exported with Ctrl+S, read back page by page: each
    // text of a page shown is on the same page of the file.
    void pdfHoldsThePages(ReportPreview* p, const QString& name)
    {
        const QString path = pf.file(name + QStringLiteral(".pdf"));
        auto saved = ReportPreview::pdfPathChooser();
        ReportPreview::pdfPathChooser() = [&](QWidget*, const QString&) { return path; };
        QTest::keyClick(p, Qt::Key_S, Qt::ControlModifier);
        ReportPreview::pdfPathChooser() = saved;
        EXPECT_EQ(rec->last(), QStringLiteral("Đã ghi báo cáo ra file ") + path);
        QStringList pdfPages = testsupport::pdfFileText(path, testsupport::PdfText::Flowing).split(u'\f');
        if (!pdfPages.isEmpty() && pdfPages.last().trimmed().isEmpty())
            pdfPages.removeLast();
        const QList<report::RenderedPage>& shown = p->document().pages;
        ASSERT_EQ(pdfPages.size(), shown.size());
        for (int i = 0; i < shown.size(); ++i) {
            QString flat = pdfPages.at(i);
            flat.replace(u'\n', u' ');
            for (const report::DrawItem& it : shown.at(i).items) {
                if (it.kind != report::DrawItem::Text)
                    continue;
                for (const QString& word : it.text.split(u' ', Qt::SkipEmptyParts))
                    EXPECT_TRUE(flat.contains(word)) << "page " << i + 1 << ": " << word.toStdString();
            }
        }
    }
};

// The cash book of a year of 65 lines over three pages: opened counted on,
// walked with the keys, each receipt once with its running balance, the
// totals on the last page, and the same pages in the PDF file.
TEST_F(PreviewWalk, CashBookWalkedPageByPageWithEveryFigureInPlace)
{
    fillYear();
    // Sixty union dues of 10.000 x i on 10 June: 18.300.000 in all.
    for (int i = 1; i <= 60; ++i)
        voucher(QStringLiteral("10/06/2015"), QStringLiteral("PT%1").arg(100 + i),
                {{"1111", "4611", 10000.0 * i, QStringLiteral("Thu đoàn phí tổ %1").arg(i), {}}});
    open();
    choose(QStringLiteral("Sổ quỹ tiền mặt đồng Việt Nam"));
    enter(win->controls().Txtthang, QStringLiteral("cn"));
    click(win->controls().cmdin);
    QList<ReportPreview*> shown = previews();
    ASSERT_EQ(shown.size(), 1);
    QPointer<ReportPreview> p = shown.first();
    ASSERT_TRUE(QTest::qWaitFor([&] { return p && p->counted(); }, 30000));
    const QStringList whole = win->lastRunners().front()->renderText();
    const int n = p->pageCount();
    ASSERT_EQ(n, whole.size());
    ASSERT_GE(n, 3);
    EXPECT_EQ(p->document().pageTexts(), whole);

    activate(p);
    walk(p, {{Qt::Key_PageDown, Qt::NoModifier, 1},
             {Qt::Key_PageUp, Qt::NoModifier, 0},
             {Qt::Key_PageUp, Qt::NoModifier, 0},
             {Qt::Key_End, Qt::ControlModifier, -1},
             {Qt::Key_PageDown, Qt::NoModifier, -1},
             {Qt::Key_PageUp, Qt::NoModifier, n - 2},
             {Qt::Key_Home, Qt::ControlModifier, 0}});

    // Every figure in its place: the opening, the year's first lines, each
    // due once with the balance after it, the totals.
    const QStringList all = lines(whole);
    EXPECT_TRUE(holdsRun(all, {QStringLiteral("Số dư đầu kỳ"), QStringLiteral("10.000.000")}));
    EXPECT_TRUE(holdsRun(all, {QStringLiteral("05/01/2015"), QStringLiteral("PT1"), QStringLiteral("Thu kinh phí"),
                               QStringLiteral("5.000.000"), QStringLiteral("15.000.000")}));
    EXPECT_TRUE(holdsRun(all, {QStringLiteral("10/01/2015"), QStringLiteral("PC1"), QStringLiteral("Chi hội nghị"),
                               QStringLiteral("2.000.000"), QStringLiteral("13.000.000")}));
    EXPECT_TRUE(holdsRun(all, {QStringLiteral("PC2"), QStringLiteral("Chi nước uống"), QStringLiteral("500.000"),
                               QStringLiteral("14.000.000")}));
    for (int i = 1; i <= 60; ++i) {
        const QString number = QStringLiteral("PT%1").arg(100 + i);
        EXPECT_EQ(all.count(number), 1) << number.toStdString();
        const double balance = 14000000.0 + 10000.0 * i * (i + 1) / 2;
        EXPECT_TRUE(holdsRun(all, {QStringLiteral("10/06/2015"), number, QStringLiteral("Thu đoàn phí tổ %1").arg(i),
                                   report::formatNumber(10000.0 * i, 0, false), report::formatNumber(balance, 0, false)}))
            << number.toStdString();
    }
    // The totals after the last due, on its page; the signatures close the book.
    EXPECT_TRUE(holdsRun(all, {QStringLiteral("Thu đoàn phí tổ 60"), QStringLiteral("600.000"),
                               QStringLiteral("32.300.000"), QStringLiteral("Cộng phát sinh trong kỳ"),
                               QStringLiteral("26.300.000"), QStringLiteral("4.000.000")}));
    EXPECT_TRUE(holdsRun(all, {QStringLiteral("Luỹ kế từ đầu năm"), QStringLiteral("26.300.000"),
                               QStringLiteral("4.000.000"), QStringLiteral("Số dư cuối kỳ"), QStringLiteral("32.300.000")}));
    EXPECT_TRUE(whole.last().contains(QStringLiteral("Thủ trưởng đơn vị")));
    EXPECT_TRUE(whole.last().endsWith(QStringLiteral("Trang %1/%1").arg(n)));

    pdfHoldsThePages(p, QStringLiteral("soquy"));
    activate(p);
    QTest::keyClick(p, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(p.isNull());
}

// The journal-ledger's two volumes in detail: a preview each, each with its
// own pages and totals; one closed, the other still whole.
TEST_F(PreviewWalk, JournalLedgerVolumesEachInAPreviewOfTheirOwn)
{
    fillYear();
    open();
    choose(QStringLiteral("Nhật ký - Sổ cái"));
    win->controls().Optioninsochitiet->setChecked(true);
    for (int v = 1; v <= 2; ++v)
        if (!win->controls().Check[v]->isChecked())
            click(win->controls().Check[v]);
    enter(win->controls().Txtthang, QStringLiteral("cn"));
    click(win->controls().cmdin);
    const QList<ReportPreview*> shown = previews();
    ASSERT_EQ(shown.size(), 2);
    QPointer<ReportPreview> one = shown.at(0), two = shown.at(1);
    EXPECT_EQ(one->title(), QStringLiteral("Nhat ky so cai (Tap 1)"));
    EXPECT_EQ(two->title(), QStringLiteral("Nhat ky so cai (Tap 2)"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return one && two && one->counted() && two->counted(); }, 30000));
    const auto& runners = win->lastRunners();
    ASSERT_EQ(runners.size(), 2u);
    const QStringList first = runners.at(0)->renderText();
    const QStringList second = runners.at(1)->renderText();
    EXPECT_EQ(one->document().pageTexts(), first);
    EXPECT_EQ(two->document().pageTexts(), second);

    // Volume 1, account 111: 10.000.000 at the start; the year's lines
    // 5 + 2 + 3 + 1,5 + 0,5 + 4 + 8 = 24 millions, of them 8.000.000 into
    // 111 and 4.000.000 out; 14.000.000 at the end.
    const QStringList a = lines(first);
    EXPECT_TRUE(holdsRun(a, {QStringLiteral("Số dư đầu kỳ"), QStringLiteral("10.000.000")}));
    EXPECT_TRUE(holdsRun(a, {QStringLiteral("Cộng phát sinh"), QStringLiteral("24.000.000"), QStringLiteral("8.000.000"),
                             QStringLiteral("4.000.000"), QStringLiteral("Luỹ kế từ đầu năm"), QStringLiteral("8.000.000"),
                             QStringLiteral("4.000.000"), QStringLiteral("Số dư cuối kỳ"), QStringLiteral("14.000.000")}));

    activate(one);
    walk(one, {{Qt::Key_End, Qt::ControlModifier, -1}, {Qt::Key_Home, Qt::ControlModifier, 0}});
    QTest::keyClick(one, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(one.isNull());
    ASSERT_FALSE(two.isNull());
    activate(two);
    walk(two, {{Qt::Key_End, Qt::ControlModifier, -1}, {Qt::Key_Home, Qt::ControlModifier, 0}});
    EXPECT_EQ(two->document().pageTexts(), second);
    pdfHoldsThePages(two, QStringLiteral("nhatky2"));
}

// A book exported to a folder whose disk refuses the file says why, in the
// words a save uses for that cause, and leaves a file of that name as it
// was; the same export goes through once the cause is gone.
TEST_F(PreviewWalk, AnExportTheDiskRefusesIsToldByItsCause)
{
    namespace fault = testsupport::faultvfs;
    fillYear();
    open();
    choose(QStringLiteral("Sổ quỹ tiền mặt đồng Việt Nam"));
    enter(win->controls().Txtthang, QStringLiteral("cn"));
    click(win->controls().cmdin);
    const QList<ReportPreview*> shown = previews();
    ASSERT_EQ(shown.size(), 1);
    QPointer<ReportPreview> p = shown.first();
    ASSERT_TRUE(QTest::qWaitFor([&] { return p && p->counted(); }, 30000));
    const QString out = pf.file(QStringLiteral("xuat"));
    ASSERT_TRUE(QDir().mkpath(out));
    const QString path = out + QStringLiteral("/soquy.pdf");
    const QString notDone = QStringLiteral("Chưa ghi được báo cáo ra file ") + path + QStringLiteral(" vì ");
    const QString kept = QStringLiteral(".\r\nFile cũ cùng tên (nếu có) vẫn giữ nguyên, ");
    const struct {
        const char* name;
        std::function<void()> arm;
        QString message;
    } causes[] = {
        {"full disk", [&] { fault::fillDisk(out); },
         notDone + QStringLiteral("ổ đĩa chứa thư mục ") + out + QStringLiteral(" đã đầy") + kept +
             QStringLiteral("cần giải phóng bớt chỗ trống trên ổ đĩa rồi ghi lại!")},
        {"a full share that makes no file", [&] { fault::refuseNewFiles(out); },
         notDone + QStringLiteral("ổ đĩa chứa thư mục ") + out + QStringLiteral(" đã đầy") + kept +
             QStringLiteral("cần giải phóng bớt chỗ trống trên ổ đĩa rồi ghi lại!")},
        {"failing disk", [&] { fault::failInputOutput(out); },
         notDone + QStringLiteral("ổ đĩa chứa thư mục ") + out + QStringLiteral(" bị lỗi khi đọc, ghi") + kept +
             QStringLiteral("cần kiểm tra lại ổ đĩa (hoặc đường nối mạng tới nó) rồi ghi lại!")},
        {"no write permission", [&] { fault::denyFolderWrites(out); },
         notDone + QStringLiteral("không có quyền ghi vào thư mục ") + out + kept +
             QStringLiteral("cần được cấp quyền ghi vào thư mục này rồi ghi lại!")},
    };
    const QByteArray old("%PDF-1.4 the export of the day before");
    auto saved = ReportPreview::pdfPathChooser();
    ReportPreview::pdfPathChooser() = [&](QWidget*, const QString&) { return path; };
    activate(p);
    for (const auto& c : causes) {
        SCOPED_TRACE(c.name);
        testsupport::writeFile(path, old);
        c.arm();
        QTest::keyClick(p, Qt::Key_S, Qt::ControlModifier);
        fault::clear();
        EXPECT_EQ(rec->last(), c.message);
        EXPECT_EQ(testsupport::readFile(path), old);
    }
    QTest::keyClick(p, Qt::Key_S, Qt::ControlModifier);
    ReportPreview::pdfPathChooser() = saved;
    EXPECT_EQ(rec->last(), QStringLiteral("Đã ghi báo cáo ra file ") + path);
    EXPECT_TRUE(testsupport::readFile(path).startsWith("%PDF"));
    EXPECT_NE(testsupport::readFile(path), old);
}

} // namespace
