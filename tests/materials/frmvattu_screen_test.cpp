// The materials windows opened from the main window on a 1366×768 screen, as
// a user finds them: each lies whole on the screen over the main window's
// client area with every button on show, its captions whole, and a notice
// it shows keeps it in front of the main window. With DORVANEL_SHOTS set, a
// picture of each.
#include "materials/frmvattu_fixture.h"
#include "ui/frmtbao.h"
#include "support/captions_ui.h"
#include "support/modal_ui.h"
#include "support/msgkeys_ui.h"
#include "platform/forms/datagrid.h"
#include "platform/report/reportpreview.h"

#include <QtGui/QWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

using namespace materialstest;

namespace {

class MaterialsScreen : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Maximised on a 1366×768 screen, less the task bar: the frame too
        // lies on the screen.
        main->setGeometry(0, 0, 1366, 768 - 40);
        QApplication::processEvents();
        const QRect frame = main->frameGeometry(), inner = main->geometry();
        main->setGeometry(inner.x() - frame.x(), inner.y() - frame.y(), 1366 - (frame.width() - inner.width()),
                          768 - 40 - (frame.height() - inner.height()));
        QApplication::processEvents();
    }
    void TearDown() override
    {
        dismissNotice();
        frmtbao::setOwnerWindow(nullptr);
        WindowFixture::TearDown();
    }
    // Buttons on show that lie, whole, off the 1366×768 screen.
    static QStringList offScreen(frmvattu* w)
    {
        const QRect screen(0, 0, 1366, 768);
        QStringList out;
        if (!screen.contains(w->frameGeometry()))
            out << QStringLiteral("window %1,%2 %3x%4")
                       .arg(w->frameGeometry().x())
                       .arg(w->frameGeometry().y())
                       .arg(w->frameGeometry().width())
                       .arg(w->frameGeometry().height());
        for (QPushButton* b : w->findChildren<QPushButton*>()) {
            if (!b->isVisibleTo(w))
                continue;
            const QRect r(b->mapToGlobal(QPoint(0, 0)), b->size());
            if (!screen.contains(r) || !w->rect().contains(QRect(b->mapTo(w, QPoint(0, 0)), b->size())))
                out << b->objectName();
        }
        return out;
    }
};

TEST_F(MaterialsScreen, BothViewsOpenWholeOnTheScreenWithEveryButton)
{
    const QRect client(main->mdiArea->mapToGlobal(QPoint(0, 0)), main->mdiArea->size());
    for (const char* key : {"mnuvattuHHdaunam", "mnuvattu"}) {
        SCOPED_TRACE(key);
        frmvattu* w = open(key);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(offScreen(w), QStringList());
        EXPECT_TRUE(client.contains(w->frameGeometry().topLeft())) << "over the main window's client area";
        EXPECT_GE(w->height(), 400) << "the grid has its room";
        EXPECT_EQ(testsupport::cutCaptions(w), QStringList());
        testsupport::saveShot(w, QStringLiteral("materials-") + QLatin1String(key));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        delete w;
        QApplication::processEvents();
    }
}

// "&Tính lại" ends with its notice: the notice stands over the materials
// window, which has the keyboard again once it is answered.
TEST_F(MaterialsScreen, ANoticeKeepsTheWindowInFrontOfTheMainWindow)
{
    frmtbao::setOwnerWindow(main);
    setUpMessageDialog();
    frmvattu* w = open("mnuvattu");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->cmdtinhlaibangvattu->isVisible());
    QWidget* over = nullptr;
    QWindow* transientFor = nullptr;
    QString said;
    testsupport::whenModal<frmtbao>([&](frmtbao* d) {
        over = d->parentWidget();
        transientFor = d->windowHandle() ? d->windowHandle()->transientParent() : nullptr;
        said = d->text();
        QTest::keyClick(d->focusWidget() ? d->focusWidget() : static_cast<QWidget*>(d), Qt::Key_Return);
    });
    QTest::mouseClick(w->Optionchitiet, Qt::LeftButton);
    ASSERT_TRUE(w->cmdtinhlaibangvattu->isEnabled());
    QTest::mouseClick(w->cmdtinhlaibangvattu, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return over != nullptr && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(said, QStringLiteral("Đã tính lại xong số liệu xuất nhập vật tư, hàng hoá."));
    EXPECT_EQ(over, w) << "the notice stands over the materials window, not the main window";
    EXPECT_EQ(transientFor, w->windowHandle()) << "the window system raises the materials window with it";
    EXPECT_TRUE(w->isVisible());
}

// "Xem chi tiết" shows every voucher date whole, and its "&In" opens the
// preview in front of the materials window (a window of its own beside the
// main window): the active window, owned by the materials window, its frame
// wholly on the screen. The question is answered by keys.
// Both grids show each figure column's widest value whole: a unit price of
// billions, a value of hundreds of billions, a quantity with its decimals;
// the material's code too ("1...." stood for 1.250.000.000 once).
TEST_F(MaterialsScreen, EveryFigureColumnShowsItsWidestValueWhole)
{
    frmvattu* w = open("mnuvattu");
    ASSERT_NE(w, nullptr);
    const struct {
        const char* caption;
        const char* widest;
    } figures[] = {{"Đơn giá", "1.250.000.000"},         {"Tổng giá trị (VNĐ)", "888.888.888.888"},
                   {"Số lượng tồn kho", "99.999,99"},     {"Giá trị nhập", "888.888.888.888"},
                   {"Giá trị xuất", "888.888.888.888"},   {"Giá trị tồn", "888.888.888.888"},
                   {"SL nhập", "99.999,99"},              {"SL xuất", "99.999,99"},
                   {"SL tồn", "99.999,99"},               {"Mã số vật tư hàng hoá", "VLA4-00001"},
                   {"Mã số VTHH", "VLA4-00001"}};
    int seen = 0;
    for (forms::DataGrid* grid : {w->DBGridtonghoptvthh, w->DBGridchitietvattuHH})
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            const QString caption = grid->model()->headerData(c, Qt::Horizontal).toString();
            for (const auto& f : figures)
                if (caption == QString::fromUtf8(f.caption)) {
                    ++seen;
                    EXPECT_TRUE(testsupport::cellShowsWhole(grid, c, QString::fromUtf8(f.widest)))
                        << grid->objectName().toStdString() << " " << f.caption << " " << f.widest << " in "
                        << grid->columnWidth(c);
                }
        }
    EXPECT_EQ(seen, 12); // "Đơn giá" in both grids
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    delete w;
    QApplication::processEvents();
}

TEST_F(MaterialsScreen, TheLedgerShowsWholeDatesAndPrintsInFrontOfTheWindow)
{
    frmtbao::setOwnerWindow(main);
    setUpMessageDialog();
    frmvattu* w = open("mnuvattu");
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->Optionchitiet, Qt::LeftButton);
    QApplication::processEvents();
    forms::DataGrid* grid = w->DBGridchitietvattuHH;
    ASSERT_TRUE(grid->isVisible());
    int dates = 0;
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        if (grid->model()->headerData(c, Qt::Horizontal).toString() != QStringLiteral("Ngày CT"))
            continue;
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            const QString date = grid->model()->index(r, c).data().toString();
            if (date.size() != 10)
                continue;
            ++dates;
            EXPECT_TRUE(testsupport::cellShowsWhole(grid, c, date)) << date.toStdString() << " in " << grid->columnWidth(c);
        }
    }
    EXPECT_GT(dates, 0);

    testsupport::KeyAnswers k({QStringLiteral("no")});
    QTest::mouseClick(w->Cmdin, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(k.texts, QStringList{QStringLiteral("Có muốn in riêng từng loại vật tư hàng hoá không ?")});
    (void)QTest::qWaitFor([] { return qobject_cast<report::ReportPreview*>(QApplication::activeWindow()) != nullptr; }, 2000);
    QWidget* active = QApplication::activeWindow();
    auto* preview = qobject_cast<report::ReportPreview*>(active);
    ASSERT_NE(preview, nullptr) << "active: " << (active ? active->metaObject()->className() : "none");
    EXPECT_EQ(preview->parentWidget(), w) << "owned by the materials window, so above it";
    EXPECT_EQ(preview->windowHandle()->transientParent(), w->windowHandle());
    const QRect room = w->screen()->availableGeometry();
    const QRect at = preview->frameGeometry();
    EXPECT_TRUE(room.contains(at)) << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
    preview->close();
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    delete w;
    QApplication::processEvents();
}

} // namespace
