// The preview as the user works it: its page keys while the pages are still
// being counted and with the focus in the group tree, its page fitted to the
// window when the tree comes, and its going while it asks something.
#include "platform/report/reportpreview.h"
#include "platform/report/reportrunner.h"
#include "core/globals.h"
#include "support/seed.h"
#include "support/testsupport.h"

#include <QtCore/QPointer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtPrintSupport/QPrintDialog>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <gtest/gtest.h>

using report::ReportPreview;
using report::ReportRunner;

namespace {

// A list of objects in groups of a hundred, a group heading shown, one
// group a page at least.
const char* kGroupsLayout = R"({
  "page": {"size": "A4", "margins": {"left": 20, "right": 10, "top": 15, "bottom": 15}},
  "title": [{"center": {"text": "DANH SÁCH", "bold": true}}],
  "pageFooter": [{"right": "Trang {#page}/{#pages}"}],
  "table": {
    "columns": [
      {"field": "ma", "caption": "Mã", "width": 30},
      {"field": "ten", "caption": "Tên", "width": 80},
      {"field": "sotien", "caption": "Số tiền", "width": 40, "format": "amount", "sum": true}
    ],
    "groups": [{"field": "nhom", "header": "Nhóm {nhom}", "footer": "Cộng nhóm {nhom}", "newPage": true}],
    "total": "Tổng cộng"
  }
})";

struct PreviewKeys : ::testing::Test {
    testsupport::ProgramFolder pf{false, true};
    db::Session s;
    QString oldFolder;
    int oldAtOnce = 0;

    void SetUp() override
    {
        oldFolder = G().gThuMucChuongTrinh;
        oldAtOnce = ReportRunner::countAtOnceRows();
        G().gThuMucChuongTrinh = pf.path();
        ASSERT_TRUE(s.attach(db::schema::Reference, pf.file("data/HT2015.MDB"), true)) << qPrintable(s.lastError());
        ASSERT_TRUE(testsupport::seed(s, "CREATE TABLE reference.ds(id INTEGER PRIMARY KEY, nhom TEXT, ma TEXT, ten TEXT, sotien REAL)"));
        testsupport::writeFile(pf.file("report/nhom.rpt"), kGroupsLayout);
        QByteArray wide = kGroupsLayout;
        wide.replace(R"("size": "A4",)", R"("size": "A4", "orientation": "landscape",)");
        testsupport::writeFile(pf.file("report/ngang.rpt"), wide);
        db::WriteTransaction tx(s, {db::schema::Reference});
        for (int i = 0; i < 700; ++i)
            ASSERT_TRUE(testsupport::seed(s, "INSERT INTO reference.ds(nhom, ma, ten, sotien) VALUES (?,?,?,?)",
                                          {1 + i / 100, QStringLiteral("M%1").arg(i, 4, 10, QChar(u'0')),
                                           QStringLiteral("Đối tượng %1").arg(i), i}));
        ASSERT_TRUE(tx.commit());
    }
    void TearDown() override
    {
        ReportRunner::setCountAtOnceRows(oldAtOnce);
        G().gThuMucChuongTrinh = oldFolder;
    }

    void use(ReportRunner& r, const char* layout = "nhom")
    {
        r.setReportFileName(pf.file(QStringLiteral("report/%1.rpt").arg(QLatin1String(layout))));
        r.setDataSource(s, "SELECT * FROM reference.ds ORDER BY nhom, ma");
        r.setShowGroupTree(true);
    }
    // The pages of the list, counted whole.
    int pagesOfList()
    {
        ReportRunner r;
        use(r);
        return int(r.renderText().size());
    }
    static QString label(ReportPreview* p) { return p->findChild<QLabel*>("lblTrang")->text(); }
};

// The last page asked for before the count reaches it: the preview shows the
// pages counted so far at once, says it goes on to the last page, and is on
// the book's last page (its totals) when the count is done. A move made
// meanwhile is the one that holds.
TEST_F(PreviewKeys, TheLastPageAskedForWhileCountingIsShownOnceCounted)
{
    const int n = pagesOfList();
    ASSERT_GE(n, 8);
    ReportRunner::setCountAtOnceRows(10);
    enum Then { Stay, PageUp, First };
    const struct {
        const char* name;
        bool button; // the ▶| button rather than Ctrl+End
        Then then;
    } cases[] = {
        {"Ctrl+End", false, Stay},
        {"the last-page button", true, Stay},
        {"Ctrl+End then PgUp", false, PageUp},
        {"Ctrl+End then Ctrl+Home", false, First},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReportRunner r;
        use(r);
        QPointer<ReportPreview> p = qobject_cast<ReportPreview*>(r.Run(nullptr));
        ASSERT_FALSE(p.isNull());
        ASSERT_FALSE(p->counted());
        if (c.button)
            p->findChild<QToolButton*>("cmdTrangCuoi")->click();
        else
            QTest::keyClick(p, Qt::Key_End, Qt::ControlModifier);
        int expected = n - 1;
        if (!p->counted()) {
            EXPECT_TRUE(label(p).endsWith(QStringLiteral(", rồi sang trang cuối)"))) << label(p).toStdString();
            if (c.then == PageUp) {
                QTest::keyClick(p, Qt::Key_PageUp);
                expected = p->currentPage();
            } else if (c.then == First) {
                QTest::keyClick(p, Qt::Key_Home, Qt::ControlModifier);
                expected = 0;
            }
            EXPECT_EQ(label(p).contains(QStringLiteral("rồi sang trang cuối")), c.then == Stay) << label(p).toStdString();
            QSignalSpy done(p.data(), &ReportPreview::countDone);
            ASSERT_TRUE(done.wait(30000));
        }
        EXPECT_EQ(p->pageCount(), n);
        EXPECT_EQ(p->currentPage(), expected);
        EXPECT_EQ(label(p), QStringLiteral("Trang %1/%2").arg(expected + 1).arg(n));
        delete p.data();
    }
}

// Clicked into, the group tree keeps its arrows and Enter (which shows the
// group's page), and the page keys are still the preview's.
TEST_F(PreviewKeys, PageKeysMoveThePagesWithTheFocusInTheGroupTree)
{
    const int n = pagesOfList();
    ReportRunner r;
    use(r);
    QPointer<ReportPreview> p = qobject_cast<ReportPreview*>(r.Run(nullptr));
    ASSERT_FALSE(p.isNull());
    ASSERT_TRUE(p->counted());
    auto* tree = p->findChild<QTreeWidget*>("cayNhom");
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 7);
    QApplication::setActiveWindow(p);
    ASSERT_TRUE(QTest::qWaitForWindowActive(p));
    const auto pageOf = [&](int group) { return tree->topLevelItem(group)->data(0, Qt::UserRole).toInt(); };
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(2)).center());
    ASSERT_EQ(QApplication::focusWidget(), tree);
    EXPECT_EQ(p->currentPage(), pageOf(2));

    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int page; // -1: the last
    } steps[] = {
        {Qt::Key_PageDown, Qt::NoModifier, pageOf(2) + 1},
        {Qt::Key_PageUp, Qt::NoModifier, pageOf(2)},
        {Qt::Key_End, Qt::ControlModifier, -1},
        {Qt::Key_Home, Qt::ControlModifier, 0},
        // The arrow goes to the next group in the tree, Enter shows its page.
        {Qt::Key_Down, Qt::NoModifier, 0},
        {Qt::Key_Return, Qt::NoModifier, pageOf(3)},
    };
    for (const auto& st : steps) {
        QTest::keyClick(tree, st.key, st.mods);
        EXPECT_EQ(p->currentPage(), st.page < 0 ? n - 1 : st.page) << QKeySequence(st.key | st.mods).toString().toStdString();
    }
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(3));
    QTest::keyClick(tree, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(p.isNull()) << "Esc in the tree closes the preview";
}

// A landscape page shown as wide as the window stays so when the group tree
// comes beside it at the end of the count, and when the tree's edge is
// dragged: no scrolling sideways to read a row.
TEST_F(PreviewKeys, APageFittedToTheWindowStaysFittedWhenTheTreeComes)
{
    ReportRunner::setCountAtOnceRows(10);
    ReportRunner r;
    use(r, "ngang");
    QPointer<ReportPreview> p = qobject_cast<ReportPreview*>(r.Run(nullptr));
    ASSERT_FALSE(p.isNull());
    ASSERT_FALSE(p->counted());
    QSignalSpy done(p.data(), &ReportPreview::countDone);
    auto* scroll = p->findChild<QScrollArea*>("vungTrang");
    auto* page = p->findChild<QLabel*>("anhTrang");
    ASSERT_EQ(p->findChild<QComboBox*>("cboZoom")->currentText(), QStringLiteral("Vừa khổ"));
    const auto fitted = [&] {
        QApplication::processEvents();
        return page->width() <= scroll->viewport()->width() && page->width() > scroll->viewport()->width() * 9 / 10 &&
               !scroll->horizontalScrollBar()->isVisible();
    };
    ASSERT_TRUE(done.count() > 0 || done.wait(30000));
    ASSERT_NE(p->findChild<QTreeWidget*>("cayNhom"), nullptr);
    EXPECT_TRUE(QTest::qWaitFor(fitted, 5000)) << page->width() << " wide in " << scroll->viewport()->width();
    auto* split = p->findChild<QSplitter*>();
    ASSERT_NE(split, nullptr);
    split->setSizes({300, split->width() - 300});
    EXPECT_TRUE(QTest::qWaitFor(fitted, 5000)) << page->width() << " wide in " << scroll->viewport()->width();
    delete p.data();
}

// The window that printed closed while the preview asks for the printer or
// for the PDF file's name: the preview goes with it, and nothing is printed
// or written after (nor does the program fall).
TEST_F(PreviewKeys, APreviewGoneWhileItAsksForThePrinterOrTheFileDoesNothingAfter)
{
    const QString pdf = pf.file("mat.pdf");
    auto saved = ReportPreview::pdfPathChooser();
    for (const bool print : {true, false}) {
        SCOPED_TRACE(print ? "print" : "PDF");
        QPointer<QWidget> owner = new QWidget;
        owner->show();
        ReportRunner r;
        use(r);
        QPointer<ReportPreview> p = qobject_cast<ReportPreview*>(r.Run(nullptr, owner));
        ASSERT_FALSE(p.isNull());
        ASSERT_EQ(p->parentWidget(), owner.data());
        QTimer poll;
        int polls = 0;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()) || ++polls > 500) {
                poll.stop();
                delete owner.data();
            }
        });
        ReportPreview::pdfPathChooser() = [&](QWidget*, const QString&) {
            delete owner.data();
            return pdf;
        };
        if (print) {
            poll.start(10);
            QTest::keyClick(p, Qt::Key_P, Qt::ControlModifier);
            EXPECT_LE(polls, 500) << "the print dialog did not come";
        } else {
            QTest::keyClick(p, Qt::Key_S, Qt::ControlModifier);
        }
        EXPECT_TRUE(owner.isNull());
        EXPECT_TRUE(p.isNull());
        EXPECT_FALSE(QFile::exists(pdf));
    }
    ReportPreview::pdfPathChooser() = saved;
}

} // namespace
