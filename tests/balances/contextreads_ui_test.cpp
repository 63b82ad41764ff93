// Each window reads the files and the unit's settings of the context it was
// handed, not those the run names at the moment: here the context names
// another year's copies of the finance and assets files and another way of
// keeping the books than the shared state does.
#include "balances/balances_fixture.h"
#include "support/runcontexts.h"
#include "assets/frmTSCD.h"
#include "books/bookcatalog.h"
#include "books/frminso.h"
#include "core/runcontext.h"
#include "core/shell.h"
#include "materials/frmvattu.h"
#include "platform/forms/datacombo.h"
#include "search/frmtracuu.h"

#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QListWidget>

#include <functional>

namespace {

class WindowsReadTheirContext : public balancestest::Fixture {
protected:
    void SetUp() override
    {
        balancestest::Fixture::SetUp();
        if (HasFatalFailure())
            return;
        G().gLaCongDoanCoSo = false;
        // What the run names: one balance, one voucher kind, no stock, no asset.
        dong(QStringLiteral("1111"), 100, 0);
        insert(db::schema::Finance, QStringLiteral("chungtu"), {{"loaict", QStringLiteral("Phiếu chi")}});

        // The copies of 2014 the context names instead.
        otherFinance = copyTemplate("TCCDgoc.MDB", pf.path() + QStringLiteral("/dulieu2014/TCCD2014.MDB"));
        const QString otherAssets = copyTemplate("VTTSgoc.mdb", pf.path() + QStringLiteral("/dulieu2014/VTTS.MDB"));
        ASSERT_TRUE(s.attach(QStringLiteral("finance2014"), otherFinance)) << s.lastError().toStdString();
        ASSERT_TRUE(s.attach(QStringLiteral("assets2014"), otherAssets)) << s.lastError().toStdString();
        insert(QStringLiteral("finance2014"), QStringLiteral("sodudaunam"),
               {{"matk", QStringLiteral("1121")},
                {"Loaitien", QStringLiteral("Đồng Việt Nam")},
                {"StrSodudaunamvndno", QStringLiteral("7.000")},
                {"Sodudaunamvndno", 7000000}});
        insert(QStringLiteral("finance2014"), QStringLiteral("chungtu"), {{"loaict", QStringLiteral("Phiếu xuất kho")}});
        insert(QStringLiteral("finance2014"), QStringLiteral("vattuHHdaunam"),
               {{"tenkho", QStringLiteral("Kho B")},
                {"tenvtts", QStringLiteral("Xi măng")},
                {"masovtts", QStringLiteral("XM")},
                {"donvitinh", QStringLiteral("Bao")},
                {"matk", QStringLiteral("152")},
                {"soluongton", 3000},
                {"strsoluongton", QStringLiteral("3")}});
        insert(QStringLiteral("assets2014"), QStringLiteral("TSCD"),
               {{"MaloaiTS", QStringLiteral("4010101")},
                {"SoTS", 1},
                {"SohieuTS", QStringLiteral("4010101-0001")},
                {"TenTS", QStringLiteral("Máy in 2014")},
                {"soluong", 1000}});

        run = testsupport::sharedRunContext();
        run.finance = db::Database(&s, QStringLiteral("finance2014"));
        run.assets = db::Database(&s, QStringLiteral("assets2014"));
        run.year = QStringLiteral("2014");
        run.unit.financeFile = otherFinance;
    }
    void TearDown() override
    {
        delete frmtracuu::instance();
        if (frmvattu* m = frmvattu::openInstance())
            delete m;
        delete assetWindow.data();
        books.reset();
        balancestest::Fixture::TearDown();
    }

    // Makes `w` the active window, as the user's click would.
    static void activate(QWidget* w)
    {
        w->show();
        QApplication::setActiveWindow(w);
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // The first row of a grid, reached by keys: what the window shows there.
    static void toFirstRow(forms::DataGrid* g)
    {
        g->setFocus();
        QTest::keyClick(g, Qt::Key_End);
        QTest::keyClick(g, Qt::Key_Home, Qt::ControlModifier);
    }

    QString otherFinance;
    RunContext run;
    QPointer<frmTSCD> assetWindow;
    std::unique_ptr<frminso> books;
};

TEST_F(WindowsReadTheirContext, EachWindowShowsTheFilesAndSettingsOfItsContext)
{
    const QList<books::CatalogEntry> ownBooks = books::booksOf(books::listFor(false, true));
    ASSERT_FALSE(ownBooks.isEmpty());
    ASSERT_NE(ownBooks.size(), books::booksOf(books::listFor(true, false)).size());

    struct Case {
        const char* window;
        std::function<void(RunContext&)> differ;  // how the context differs beyond its files
        std::function<QWidget*(const RunContext&)> open;
        std::function<QString()> shown; // after the keys
        QString expected;
        bool closesByKey; // Alt+K closes it and the status line names the context's file
    };
    const Case cases[] = {
        {"opening balances", {},
         [&](const RunContext& c) -> QWidget* {
             w = frmsodudaunam::openWindow(c);
             activate(w);
             toFirstRow(w->controls().DBGridchitietct);
             return w;
         },
         [&] {
             return QString::number(w->controls().Data1.recordCount()) + u'|' +
                    w->controls().Data1.text(QStringLiteral("matk"));
         },
         QStringLiteral("1|1121"), true},
        {"opening stock", {},
         [&](const RunContext& c) -> QWidget* {
             frmvattu* m = frmvattu::openOpeningStockEntry(c, nullptr);
             activate(m);
             toFirstRow(m->DBGridtonghoptvthh);
             return m;
         },
         [&] {
             frmvattu* m = frmvattu::openInstance();
             return QString::number(m->Data1.recordCount()) + u'|' + m->Data1.text(QStringLiteral("tenvtts"));
         },
         QStringLiteral("1|Xi măng"), true},
        {"assets", {},
         [&](const RunContext& c) -> QWidget* {
             G().gCheDoTaiSan = QStringLiteral("tscd");
             G().gDangNhapTaiSan = true;
             assetWindow = new frmTSCD(c);
             assetWindow->Form_Load();
             activate(assetWindow);
             toFirstRow(assetWindow->controls().DBGrid1);
             return assetWindow;
         },
         [&] {
             return QString::number(assetWindow->controls().Data1.recordCount()) + u'|' +
                    assetWindow->controls().Data1.text(QStringLiteral("TenTS"));
         },
         QStringLiteral("1|Máy in 2014"), true},
        {"search", {},
         [&](const RunContext& c) -> QWidget* {
             frmtracuu::openSearch(c);
             frmtracuu* t = frmtracuu::instance();
             activate(t);
             // The kind picked from the list by keys is added to the box.
             t->controls().DBComboloaiCT->showPopup();
             QAbstractItemView* list = t->controls().DBComboloaiCT->view();
             QTest::keyClick(list, Qt::Key_End);
             QTest::keyClick(list, Qt::Key_Return);
             return t;
         },
         [&] {
             frmtracuu* t = frmtracuu::instance();
             return QString::number(t->controls().DBComboloaiCT->count()) + u'|' + t->controls().TxtloaiCT->text();
         },
         QStringLiteral("1|Phiếu xuất kho"), false},
        {"books, kept without accounts by a grassroots union",
         [](RunContext& c) {
             c.unit.fullStyle = false;
             c.unit.grassroots = true;
         },
         [&](const RunContext& c) -> QWidget* {
             books = std::make_unique<frminso>(c);
             books->Form_Load();
             activate(books.get());
             books->controls().List1->setFocus();
             QTest::keyClick(books->controls().List1, Qt::Key_End);
             return books.get();
         },
         [&] {
             return QString::number(books->controls().List1->currentRow() + 1) + u'|' + books->controls().List1->currentItem()->text() + u'|' +
                    (books->controls().CheckLoaidonvi->isHidden() ? QStringLiteral("simple") : QStringLiteral("full"));
         },
         QString::number(ownBooks.size()) + u'|' + ownBooks.last().name + QStringLiteral("|simple"), false},
    };

    for (const Case& k : cases) {
        SCOPED_TRACE(k.window);
        RunContext c = run;
        if (k.differ)
            k.differ(c);
        shell::reset();
        const QPointer<QWidget> opened = k.open(c);
        ASSERT_FALSE(opened.isNull());
        EXPECT_EQ(k.shown(), k.expected);
        if (k.closesByKey) {
            // Balances that do not agree are asked about: not to be checked now.
            rec.answers = QStringList{QStringLiteral("no")};
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::AltModifier);
            rec.answers.clear();
            EXPECT_TRUE(opened.isNull() || opened->isHidden());
            EXPECT_TRUE(shell::statusText().endsWith(otherFinance)) << qPrintable(shell::statusText());
        }
        // The run itself is as it was.
        EXPECT_EQ(G().gNamLamViec, QStringLiteral("2015"));
        EXPECT_TRUE(G().gCoDungTaiKhoan);
    }
}

} // namespace
