/*
 * Runs the unit and counterparty windows over seeded year files and checks preview, view-only
 * rights, the drop-downs that follow the current row, and the layout of the boxes. The two
 * fixtures write their rows first and then register the catalogue windows, which loads the
 * reference lists. Tests then either call moEditor, which leaves the window in w, or go through
 * the window's own static opener inside whileModal. Database and recorded messages are compared
 * after the modal window has gone.
 */
#include "catalogs/frmdoituong.h"
#include "support/runcontexts.h"
#include "core/runcontext.h"
#include "catalogs/frmphongban.h"
#include "catalogs/preview_check.h"
#include "catalogwindow_fixture.h"
#include "support/modal_ui.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/dataview.h"

#include <QtCore/QTimer>
#include <QtWidgets/QLabel>

using namespace catalogstest;

namespace {

using testsupport::whileModal;

const QString kChiXem = QStringLiteral("Bạn chỉ có quyền xem, không có quyền nạp sửa số liệu!");

// Ties the window class to the shared field holding its last list, which moEditor clears so that
// no earlier query shapes what the window shows.
class UnitWindowInUse : public WindowFixture<frmphongban, &SharedState::gSqlDsPhongBan> {
protected:
    void SetUp() override
    {
        // Calls Fixture directly because WindowFixture adds no SetUp of its own. The files must be
        // open before a row is written, and dangKyDanhMuc comes last so that the lists it loads
        // include the new unit.
        Fixture::SetUp();
        x = phongBan(QStringLiteral("Phòng Xây dựng"), QStringLiteral("XD"), {}, QStringLiteral("Phòng ban"));
        dangKyDanhMuc();
    }
    qint64 x = 0;
};

class CounterpartyWindowInUse : public WindowFixture<frmdoituong, &SharedState::gSqlDsDoiTuong> {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        // The abbreviation PXD matters: the unit drop-down shows it in front of the name.
        phongBan(QStringLiteral("Phòng Xây dựng"), QStringLiteral("XD"), QStringLiteral("PXD"));
        a = doiTuong(QStringLiteral("Nguyễn Văn An"), QStringLiteral("Phòng Xây dựng"), QStringLiteral("Cá nhân"));
        // This counterparty has no unit, which gives the drop-down test a row that must empty the
        // box.
        doiTuong(QStringLiteral("Kho chính"), {}, QStringLiteral("Kho"));
        dangKyDanhMuc();
    }
    qint64 a = 0;
};

TEST_F(UnitWindowInUse, PreviewComesUpOverTheModalWindowAndEscReturnsToIt)
{
    moEditor();
    previewcheck::previewOverModalWindow(w, w->Cmdin, QStringLiteral("Danh sách đơn vị, phòng ban"));
}

TEST_F(CounterpartyWindowInUse, PreviewComesUpOverTheModalWindowAndEscReturnsToIt)
{
    moEditor();
    previewcheck::previewOverModalWindow(w, w->Cmdin, QStringLiteral("Danh sách đối tượng quản lý"));
}

TEST_F(CounterpartyWindowInUse, AViewOnlyUserCannotChangeACounterparty)
{
    // Rights are lowered before the window is opened, since it is handed a copy of the shared run
    // made at that moment.
    G().gQuyenHan = QStringLiteral("-Kx");
    whileModal("frmdoituong", [] { frmdoituong::NapSuaDoiTuong(testsupport::sharedRunContext(), nullptr); }, [](QWidget* m) {
        auto* d = qobject_cast<frmdoituong*>(m);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->viewOnly());
        for (QPushButton* b : {d->cmdAdd, d->Cmdsua, d->cmdDelete, d->cmdUpdate})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        // Both change keys are sent to the grid, and neither may start an entry or an edit.
        QTest::keyClick(d->DBGrid1, Qt::Key_S, Qt::AltModifier);
        QTest::keyClick(d->DBGrid1, Qt::Key_N, Qt::AltModifier);
        EXPECT_TRUE(d->mode().isEmpty());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    // The whole list is compared, so the message must appear exactly once although two keys were
    // pressed, and no other message may come with it.
    EXPECT_EQ(rec.texts, QStringList{kChiXem});
    EXPECT_EQ(text(QStringLiteral("SELECT tendoituong FROM reference.doituong WHERE id = ?"), {a}),
              QStringLiteral("Nguyễn Văn An"));
}

TEST_F(UnitWindowInUse, AViewOnlyUserCannotChangeAUnit)
{
    G().gQuyenHan = QStringLiteral("-Kx");
    whileModal("frmphongban", [] { frmphongban::NapSuaPhongBan(testsupport::sharedRunContext(), nullptr); }, [](QWidget* m) {
        auto* d = qobject_cast<frmphongban*>(m);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->viewOnly());
        for (QPushButton* b : {d->cmdAdd, d->Cmdsua, d->cmdDelete, d->cmdUpdate})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        QTest::keyClick(d->DBGrid1, Qt::Key_S, Qt::AltModifier);
        EXPECT_TRUE(d->mode().isEmpty());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    EXPECT_EQ(rec.texts, QStringList{kChiXem});
}

TEST_F(CounterpartyWindowInUse, TheUnitDropDownFollowsTheRow)
{
    moEditor();
    // Moving the current row of Data1 is all the test does; the boxes and drop-downs have to
    // follow by themselves.
    ASSERT_TRUE(w->Data1->findFirst(QStringLiteral("tendoituong"), QStringLiteral("Nguyễn Văn An")));
    EXPECT_EQ(w->Mphongban->text(), QStringLiteral("Phòng Xây dựng"));
    EXPECT_EQ(w->DBCombophongban->currentText(), QStringLiteral("PXD - Phòng Xây dựng"));
    ASSERT_TRUE(w->Data1->findFirst(QStringLiteral("tendoituong"), QStringLiteral("Kho chính")));
    EXPECT_TRUE(w->Mphongban->text().isEmpty());
    // The unit chosen for the previous row must not linger: index -1 and empty text mean that
    // nothing is selected.
    EXPECT_EQ(w->DBCombophongban->currentIndex(), -1);
    EXPECT_TRUE(w->DBCombophongban->currentText().isEmpty());
    EXPECT_EQ(w->DBComboloaidoituong->currentIndex(), -1);
}

TEST_F(UnitWindowInUse, LabelsLineUpAndTheKindListShowsTheBuiltInNames)
{
    moEditor();
    // Maps each box to its label through the label's buddy, so the test needs no label names.
    QHash<QWidget*, QLabel*> labelOf;
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->buddy())
            labelOf.insert(l->buddy(), l);
    // Positions are taken in window coordinates, so they can be compared even when widgets sit in
    // different containers.
    auto x = [&](QWidget* c) { return c->mapTo(w, QPoint(0, 0)).x(); };
    auto midY = [&](QWidget* c) { return c->mapTo(w, QPoint(0, c->height() / 2)).y(); };
    const QList<QList<QLineEdit*>> columns = {{w->Mtenphongban, w->Mtennganhang, w->Mloaidonvi},
                                              {w->Mmaphongban, w->Mtaikhoan, w->Mkhoidonvi}};
    for (const auto& column : columns) {
        for (QLineEdit* b : column) {
            // Must come before the lookups below: operator[] on a missing key would insert a null
            // label, and x() would then dereference it. The first box of a column is checked
            // first, so column.first() is covered too.
            ASSERT_TRUE(labelOf.contains(b)) << b->objectName().toStdString();
            EXPECT_EQ(x(labelOf[b]), x(labelOf[column.first()])) << b->objectName().toStdString();
            EXPECT_EQ(x(b), x(column.first())) << b->objectName().toStdString();
            // Vertical centres may differ by up to 3 pixels: 50 against 53 passes, 50 against 54
            // fails.
            EXPECT_LE(std::abs(midY(labelOf[b]) - midY(b)), 3) << b->objectName().toStdString();
            EXPECT_LT(x(labelOf[b]), x(b));
        }
    }
    const QStringList builtIn = {"Cơ sở HCSN TW", "Cơ sở HCSN địa phương", "Doanh nghiệp Nhà nước",
                                 "Doanh nghiệp khác", "Nghiệp đoàn", "Đơn vị trực thuộc",
                                 "Cơ quan LĐLĐ quận, huyện", "Cơ quan LĐLĐ tỉnh, thành phố"};
    QStringList shown;
    for (int i = 0; i < w->DBComboloaidonvi->count(); ++i)
        shown << w->DBComboloaidonvi->itemText(i);
    // Compares the full list, so order and number count as well as the names.
    EXPECT_EQ(shown, builtIn);
}

} // namespace
