// The asset window opened from the main window on a 1366×768 screen, as a
// user finds it: it fills the main window's client area; every caption and
// column header shows whole in the register, its three detail grids and the
// depreciation table; every header box lies whole inside the window; the
// boxes below a grown long-text box stay reachable by Tab. With
// DORVANEL_SHOTS set, a picture of each view.
#include "frmTSCD_fixture.h"

#include "mainwindow/frmmain.h"
#include "platform/forms/growinglineedit.h"
#include "support/captions_ui.h"
#include "support/keys_ui.h"

#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

using namespace assetstest;

namespace {

class AssetScreen : public WindowFixture {
protected:
    void TearDown() override
    {
        if (w) {
            w->setWindowMode(WindowMode::View);
            w->close();
        }
        delete main;
        frmmain::clearRegistrations();
        WindowFixture::TearDown();
    }

public:
    // The main window on the screen, the asset window opened from the toolbar
    // ("tscd") or the depreciation menu item ("mnutinhhaomontscd").
    void openFromMain(const char* key)
    {
        if (!main) {
            G().gChoPhepMenu = true;
            frmTSCD::registerOpeners();
            main = new frmmain;
            main->setGeometry(0, 0, 1366, 768 - 40);
            main->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
        }
        if (QLatin1String(key) == QLatin1String("tscd"))
            main->tbStandard_ButtonClick(QLatin1String(key));
        else
            main->tbMenu_ButtonClick(QLatin1String(key));
        w = frmTSCD::instance();
        ASSERT_TRUE(w) << rec->texts.join(u'\n').toStdString();
        QApplication::setActiveWindow(main);
        QApplication::processEvents();
    }
    // Header boxes drawn outside the window or lower than their text needs.
    QStringList cutBoxes() const
    {
        QStringList out;
        for (QLineEdit* b : w->findChildren<QLineEdit*>()) {
            if (!b->isVisibleTo(w) || b->objectName().isEmpty())
                continue;
            const QRect r(b->mapTo(w, QPoint(0, 0)), b->size());
            if (!w->rect().contains(r) || b->height() < b->fontMetrics().height() + 2)
                out << b->objectName();
        }
        return out;
    }

    frmmain* main = nullptr;
};

TEST_F(AssetScreen, RegisterAndDepreciationTableShowWholeOnTheScreen)
{
    fixture2015();
    openFromMain("tscd");
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->isMaximized()) << "the window fills the main window's client area";
    ASSERT_TRUE(w->controls().Data1.findFirst(QStringLiteral("ID"), A));
    struct View {
        QRadioButton* option;
        forms::DataGrid* grid;
        const char* name;
    };
    for (const View& v : {View{w->controls().OptionchitietNGHM, w->controls().DBGridchitietNGHM, "assets-register-ledger"},
                          View{w->controls().Optionsuachua, w->controls().DBGridsuachua, "assets-register-repairs"},
                          View{w->controls().Optionchuyengiao, w->controls().DBGridchuyengiao, "assets-register-transfers"}}) {
        SCOPED_TRACE(v.name);
        click(v.option);
        QApplication::processEvents();
        ASSERT_TRUE(v.grid->isVisible());
        EXPECT_EQ(testsupport::cutCaptions(w), QStringList());
        EXPECT_EQ(cutBoxes(), QStringList());
        EXPECT_GE(v.grid->height(), 4 * w->fontMetrics().height()) << "a few rows of the grid show";
        testsupport::saveShot(w, QLatin1String(v.name));
    }
    // The list: a screenful of assets, both columns whole.
    EXPECT_GE(w->controls().DBGrid1->height(), 15 * w->fontMetrics().height());
    EXPECT_GE(w->controls().DBGrid1->width(), 220 + 110);
    click(w->controls().OptionchitietNGHM);

    // Entering: each long-text box grows over the boxes below; Tab leaves it
    // for the next box, which takes the focus whole and uncovered.
    click(w->controls().cmdAdd);
    ASSERT_EQ(w->modeText(), QStringLiteral("nap"));
    w->controls().Txttents->setFocus();
    const int normal = w->controls().Txtnamsudung->height();
    for (auto [b, next] : {std::pair<QLineEdit*, QLineEdit*>{w->controls().Txtquycach, w->controls().Txtphukien},
                           {w->controls().Txtphukien, w->controls().Txtbaohanh},
                           {w->controls().Txtbaohanh, w->controls().Txtxuatxu},
                           {w->controls().Txtxuatxu, w->controls().Txtnamsudung}}) {
        SCOPED_TRACE(b->objectName().toStdString());
        b->setFocus();
        QApplication::processEvents();
        if (b == w->controls().Txtphukien)
            testsupport::saveShot(w, QStringLiteral("assets-register-grown-box"));
        key(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next);
        EXPECT_TRUE(QTest::qWaitFor([&, b = b] { return b->height() == normal; })) << "the box left shrinks back";
        const QRect r(next->mapTo(w, QPoint(0, 0)), next->size());
        EXPECT_TRUE(w->rect().contains(r));
        EXPECT_EQ(w->childAt(r.center()), next) << "nothing lies over the box Tab went to";
    }
    click(w->controls().cmdAdd);
    ASSERT_EQ(w->modeText(), QStringLiteral("xem"));
    w->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w; }));

    openFromMain("mnutinhhaomontscd");
    ASSERT_TRUE(w->controls().Framehaomon->isVisible());
    click(w->controls().cmdAdd);
    ASSERT_EQ(w->modeText(), QStringLiteral("nap"));
    QApplication::processEvents();
    EXPECT_EQ(testsupport::cutCaptions(w), QStringList());
    EXPECT_GE(w->controls().DBGridhaomon->height(), 8 * w->fontMetrics().height());
    testsupport::saveShot(w, QStringLiteral("assets-depreciation"));
    click(w->controls().cmdAdd);
}

// A grown long-text box lies over the box below it; a click on what shows of
// that box puts the caret there, and what is typed lands there.
TEST_F(AssetScreen, AClickBelowAGrownBoxGoesToTheBoxThere)
{
    fixture2015();
    openFromMain("tscd");
    click(w->controls().cmdAdd);
    ASSERT_EQ(w->modeText(), QStringLiteral("nap"));
    for (auto [grown, below] : {std::pair<QLineEdit*, QLineEdit*>{w->controls().Txtquycach, w->controls().Txtxuatxu},
                                {w->controls().Txtphukien, w->controls().Txtnamsudung}}) {
        SCOPED_TRACE(grown->objectName().toStdString());
        const QString kept = grown->text(), had = below->text();
        grown->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(static_cast<forms::GrowingLineEdit*>(grown)->isGrown());
        // The middle of the box below, seen from the main window: under the
        // grown box today.
        const QPoint at = below->mapTo(main, below->rect().center());
        const QRect over(grown->mapTo(main, QPoint(0, 0)), grown->size());
        ASSERT_TRUE(over.contains(at)) << "the grown box covers the one below";
        QTest::mouseClick(main->windowHandle(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), below);
        EXPECT_FALSE(static_cast<forms::GrowingLineEdit*>(grown)->isGrown());
        testsupport::typeKeys(QApplication::focusWidget(), QStringLiteral("1999"));
        EXPECT_EQ(below->text(), had + QStringLiteral("1999"));
        EXPECT_EQ(grown->text(), kept);
        // A click on the grown text itself still puts the caret there.
        grown->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        QTest::mouseClick(main->windowHandle(), Qt::LeftButton, {}, grown->mapTo(main, QPoint(4, 4)));
        EXPECT_EQ(QApplication::focusWidget(), grown);
    }
    click(w->controls().cmdAdd);
}

} // namespace
