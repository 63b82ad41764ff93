/*
 * Drives the unit window frmphongban through its own widgets and checks the outcome in the
 * database, in the recorder rec and in the shared fields of G(). UnitWindow seeds two units before
 * each test. The tests then meet the window in two roles: as an editor that moEditor opens into w,
 * or as a pick list that TaoTruyVanDaDung makes and the shared state holds. MoBangTraCuu returns
 * after its list has hidden, so the handler that works the list must be handed to whenModal before
 * that call. Voucher lines made by dong decide which units count as used.
 */
#include "support/printedtable.h"
#include "support/runcontexts.h"
#include "core/runcontext.h"
#include "catalogs/frmdoituong.h"
#include "catalogs/frmphongban.h"
#include "catalogwindow_fixture.h"
#include "lookup/lookuprequest_ui.h"
#include "support/modal_ui.h"
#include "mainwindow/frmmain.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/dataview.h"
#include "platform/report/reportrunner.h"
#include "startup/referencelists.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include "support/seed.h"

using namespace catalogstest;

namespace {

class UnitWindow : public WindowFixture<frmphongban, &SharedState::gSqlDsPhongBan> {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        // The two units differ in kind, and their codes sort the other way round from their
        // insertion: KD (y) comes before XD (x). The kind kept on an add and the order of the
        // printed rows both depend on this.
        x = phongBan(QStringLiteral("Phòng Xây dựng"), QStringLiteral("XD"), {}, QStringLiteral("Phòng ban"));
        y = phongBan(QStringLiteral("Trường Kim Đồng"), QStringLiteral("KD"), {}, QStringLiteral("Trường học"));
        dangKyDanhMuc();
    }
    qint64 x = 0, y = 0;
};

TEST_F(UnitWindow, AddRefusesAUsedCodeInAnyCaseAndSavesAnother)
{
    moEditor();
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    EXPECT_EQ(w->mode(), QStringLiteral("nap"));
    go(w->Mtenphongban, QStringLiteral("Phòng Tài vụ"));
    // The stored code is XD, so typing it in small letters shows that the check ignores case. The
    // message repeats the code as typed, 'xd', and names the unit that holds it.
    go(w->Mmaphongban, QStringLiteral("xd"));
    go(w->Mdiachi, QStringLiteral("Số 2"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    ASSERT_FALSE(rec.texts.isEmpty());
    EXPECT_EQ(rec.texts.last(), QStringLiteral("Mã đơn vị 'xd'  đã dùng cho đơn vị  'Phòng Xây dựng' .\r\nCần phải dùng mã số khác!"));
    EXPECT_EQ(w->mode(), QStringLiteral("nap"));
    // The refused save left the window adding with its boxes filled, so a new code is enough: the
    // row saved next still has the name and 'Số 2' typed before the refusal.
    go(w->Mmaphongban, QStringLiteral("TV"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_TRUE(w->mode().isEmpty());
    EXPECT_EQ(text("SELECT maphongban || '|' || diachi || '|' || loaidonvi FROM reference.phongban WHERE tenphongban = 'Phòng Tài vụ'"),
              QStringLiteral("TV|Số 2|Trường học")); // kind kept from the current unit (first by code)
    EXPECT_EQ(w->Data1->text(QStringLiteral("tenphongban")), QStringLiteral("Phòng Tài vụ"));
}

TEST_F(UnitWindow, CodeRulesEmptyTheBoxOnLeaving)
{
    moEditor();
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    go(w->Mtenphongban, QStringLiteral("Phòng Kế toán"));
    go(w->Mmaphongban, QStringLiteral("kế"));
    // The code is checked when the focus leaves the box, so Tab brings the message without a press
    // of cmdUpdate. The box is emptied as well, and the refused code cannot stay behind for a
    // later save.
    QTest::keyClick(w->Mmaphongban, Qt::Key_Tab);
    ASSERT_FALSE(rec.texts.isEmpty());
    EXPECT_TRUE(rec.texts.last().startsWith(QStringLiteral("(căn trái)\r\n- Không được dùng mã đơn vị là 'kế'")));
    EXPECT_TRUE(w->Mmaphongban->text().isEmpty());
}

// Renaming a used unit asks up to two questions. The first lets the catalogue row change, the
// second carries the new name to the voucher lines and the assets. A "no" to the first ends the
// save there, so the data cannot be renamed while the catalogue keeps the old name.
TEST_F(UnitWindow, RenameOfAUsedUnitCarriesOnlyAfterYes)
{
    struct Case {
        QStringList answers;
        const char* catalogue;
        const char* data;
    } cases[] = {
        {{"no"}, "Phòng Xây dựng", "Phòng Xây dựng"},
        {{"yes", "no"}, "Phòng Kiến thiết", "Phòng Xây dựng"},
        {{"yes", "yes"}, "Phòng Kiến thiết", "Phòng Kiến thiết"},
    };
    dong(QStringLiteral("Phòng Xây dựng"), {});
    insert(db::schema::Assets, QStringLiteral("TSCD"), {{"Tenphongban", "Phòng Xây dựng"}});
    for (const Case& c : cases) {
        // Each round puts the old name back in all three tables, because the "yes" rounds leave
        // the new one behind and the next case would otherwise start from a unit already renamed.
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE reference.phongban SET tenphongban = 'Phòng Xây dựng' WHERE id = ?"), {x}));
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE finance.chitietct SET tenphongbanno = 'Phòng Xây dựng'")));
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE assets.TSCD SET tenphongban = 'Phòng Xây dựng'")));
        moEditor();
        ASSERT_TRUE(w->Data1->findFirst(QStringLiteral("id"), x));
        QTest::mouseClick(w->Cmdsua, Qt::LeftButton);
        go(w->Mtenphongban, QStringLiteral("Phòng Kiến thiết"));
        rec.texts.clear();
        rec.answers = c.answers;
        QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
        // One recorded text for each prepared answer: {"no"} must give one question and {"yes",
        // "no"} two. A further question after the first "no" would make the sizes differ.
        EXPECT_EQ(rec.texts.size(), c.answers.size());
        EXPECT_EQ(text("SELECT tenphongban FROM reference.phongban WHERE id = ?", {x}), QString::fromUtf8(c.catalogue));
        EXPECT_EQ(text("SELECT tenphongbanno FROM finance.chitietct"), QString::fromUtf8(c.data));
        EXPECT_EQ(text("SELECT tenphongban FROM assets.TSCD"), QString::fromUtf8(c.data));
        // The next round opens a new editor into w, so this one is destroyed first and the pointer
        // cleared, leaving nothing that points at a deleted window.
        delete w;
        w = nullptr;
    }
}

// F5 on a unit box answers the picked unit to the window that asked, its
// kind, code and sort key with it, whatever the shared fields hold once the
// list has hidden; a list closed without a pick answers none. The list shows
// in the run of the window that asked.
TEST_F(UnitWindow, TheUnitListAnswersItsPickAsAValue)
{
    TaoTruyVanDaDung(QStringLiteral("bangphongban"));
    RunContext asking = testsupport::sharedRunContext();
    // The date is set on a local copy of the shared run. The list can show it only if it was given
    // the run of the asking window, which the handler checks through list->run().
    asking.lockDate = QStringLiteral("31/03/2015");
    const struct {
        bool pick;
        QString name, kind, code;
    } cases[] = {
        {true, QStringLiteral("Trường Kim Đồng"), QStringLiteral("Trường học"), QStringLiteral("KD")},
        {false, {}, {}, {}},
    };
    for (const auto& c : cases) {
        QWidget caller;
        caller.setObjectName(QStringLiteral("frmthu"));
        auto* box = new QLineEdit(&caller);
        testsupport::whenModal<frmphongban>([&](frmphongban* list) {
            EXPECT_EQ(list->run().lockDate, asking.lockDate);
            if (c.pick) {
                ASSERT_TRUE(list->Data1->findFirst(QStringLiteral("id"), y));
                list->DBGrid1->setFocus();
                QTest::keyClick(list->DBGrid1, Qt::Key_Return);
                EXPECT_FALSE(list->isVisible());
                SharedState& g = G();
                // Overwrites the shared fields after the list has hidden but before MoBangTraCuu
                // returns. Had the pick been read from them on return, its kind and code would be
                // this text and not "Trường học" and "KD".
                g.gKetQuaTraCuu2 = g.gTuNgay = g.gTuNgayChuan = g.gDenNgayChuan = QStringLiteral("left by another window");
            } else {
                list->hide();
            }
        });
        const std::optional<lookup::Pick> p =
            MoBangTraCuu(asking, QStringLiteral("bangphongban"), QStringLiteral("bangthamkhao"), {}, {}, {}, &caller, box);
        ASSERT_EQ(p.has_value(), c.pick);
        if (!p)
            continue;
        EXPECT_EQ(p->second, c.name);
        EXPECT_EQ(p->third, c.kind);
        EXPECT_EQ(p->code, c.code);
        EXPECT_EQ(p->sortKey, c.name); // the fixture's sort key is the name
        EXPECT_EQ(p->first, QStringLiteral("; ; ; ; "));
    }
}

// The same pick seen through the shared fields: name in gKetQuaTraCuu2, kind in gTuNgay, code in
// gTuNgayChuan. gKetQuaTraCuu goes in with the name of the asking window and comes out with the
// separators.
TEST_F(UnitWindow, PickHandsOverTheUnitWithFourSeparators)
{
    TaoTruyVanDaDung(QStringLiteral("bangphongban"));
    auto* list = qobject_cast<frmphongban*>(G().gDsPhongBan);
    ASSERT_TRUE(list);
    list->pickRows();
    EXPECT_TRUE(list->cmdAdd->isVisibleTo(list)); // the whole catalogue can be edited too
    ASSERT_TRUE(list->Data1->findFirst(QStringLiteral("id"), y));
    list->show();
    QApplication::setActiveWindow(list);
    // A widget gets the keyboard focus once its window is active, so the test waits for that
    // before it gives the grid the focus and presses Enter.
    ASSERT_TRUE(QTest::qWaitForWindowActive(list));
    G().gKetQuaTraCuu = QStringLiteral("frmthamkhaodat");
    list->DBGrid1->setFocus();
    QTest::keyClick(list->DBGrid1, Qt::Key_Return);
    EXPECT_EQ(G().gKetQuaTraCuu2, QStringLiteral("Trường Kim Đồng"));
    EXPECT_EQ(G().gKetQuaTraCuu, QStringLiteral("; ; ; ; "));
    EXPECT_EQ(G().gTuNgay, QStringLiteral("Trường học"));
    EXPECT_EQ(G().gTuNgayChuan, QStringLiteral("KD"));
    EXPECT_FALSE(list->isVisible());
}

TEST_F(UnitWindow, UsedUnitsListHidesEditingAndReopensOnlyOnChange)
{
    // 'Tổ mới' is not in the catalogue, yet the list counts one row: its rows come from the names
    // on voucher lines, not from reference.phongban.
    dong(QStringLiteral("Tổ mới"), {});
    TaoTruyVanDaDung(QStringLiteral("phongbanKT"));
    auto* list = qobject_cast<frmphongban*>(G().gDsPhongBanKT);
    ASSERT_TRUE(list);
    list->Form_Load();
    EXPECT_FALSE(list->cmdAdd->isVisibleTo(list));
    EXPECT_EQ(list->Data1->recordCount(), 1);
    dong(QStringLiteral("Phòng Xây dựng"), {});
    // Filtering works on the rows already read. The line just saved for 'Phòng Xây dựng' therefore
    // stays out, and the count is 1 until the relink reopens the list with 2.
    list->LocDanhSachDonVi();
    EXPECT_EQ(list->Data1->recordCount(), 1);
    // The relink links "Phòng Xây dựng" and reopens the list.
    QTest::mouseClick(list->CmdTinhlaidata1, Qt::LeftButton);
    EXPECT_EQ(number("SELECT idphongbanno FROM finance.chitietct WHERE tenphongbanno = 'Phòng Xây dựng'"), x);
    EXPECT_EQ(list->Data1->recordCount(), 2);
}

// The start makes the list of units named in the vouchers without reading
// it: a unit named on a line saved after the start is in its first pick.
TEST_F(UnitWindow, UsedUnitsAreReadAtTheirFirstPickNotAtTheStart)
{
    // One line is saved before the start and one after it. A list read during NapDanhMucThamKhao
    // would show the first unit alone.
    dong(QStringLiteral("Trường Kim Đồng"), {});
    ASSERT_TRUE(NapDanhMucThamKhao());
    dong(QStringLiteral("Tổ mới"), {});
    QWidget caller;
    caller.setObjectName(QStringLiteral("frmthu"));
    auto* box = new QLineEdit(&caller);
    QStringList shown;
    testsupport::whenModal<frmphongban>([&](frmphongban* list) {
        const db::Recordset rows = list->Data1->recordset();
        for (int i = 0; i < rows.recordCount(); ++i)
            shown << rows.valueAt(i, QStringLiteral("tenphongban")).toString();
        list->hide();
    });
    // "dadung" asks for the used units, where the earlier lookup passed "bangthamkhao" for the
    // whole catalogue. The handler hides the list without a pick, so the result is empty.
    EXPECT_FALSE(MoBangTraCuu(testsupport::sharedRunContext(), QStringLiteral("Bangphongban"), QStringLiteral("dadung"), {}, {}, {}, &caller, box));
    // Sorting takes the order of the list out of the comparison. QString sorts by character code,
    // so "Trường" comes before "Tổ": 'r' is lower than 'ổ'.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Trường Kim Đồng"), QStringLiteral("Tổ mới")}));
}

TEST_F(UnitWindow, PrintFollowsTheSortOptionAndIgnoresFilters)
{
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE reference.phongban SET khoidonvi = 'Giáo dục' WHERE maphongban = 'KD'")));
    moEditor();
    // The filter leaves one row in the window, but the printed table below must still hold both
    // units, so the report cannot be fed from the filtered rows.
    w->Txtphongbandanhap->setText(QStringLiteral("Trường"));
    w->Checkphongban->setChecked(true);
    ASSERT_EQ(w->Data1->recordCount(), 1);
    QTest::mouseClick(w->Cmdin, Qt::LeftButton);
    ASSERT_TRUE(w->CrystalReport1());
    const QString pages = w->CrystalReport1()->renderText().join(u'\n');
    // By code: KD before XD.
    EXPECT_LT(pages.indexOf(QStringLiteral("Trường Kim Đồng")), pages.indexOf(QStringLiteral("Phòng Xây dựng"))) << qPrintable(pages);
    EXPECT_GE(pages.indexOf(QStringLiteral("Phòng Xây dựng")), 0);
    // Each field under its caption.
    testsupport::expectTable(testsupport::printedTable(*w->CrystalReport1()),
                             {"STT", "Mã ĐV", "Tên đơn vị", "Loại đơn vị", "Khối ngành"},
                             {{"1", "KD", "Trường Kim Đồng", "Trường học", "Giáo dục"},
                              {"2", "XD", "Phòng Xây dựng", "Phòng ban", ""}});
}

} // namespace
