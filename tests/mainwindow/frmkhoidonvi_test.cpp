/*
 * Drives the catalog windows as a user would: open one by its menu key, click add or edit, fill
 * the boxes, save, then compare the stored rows, the captions and the messages collected in rec.
 * One window class serves several tables, and the menu key picks the table. frmkhoidonvi keeps its
 * rows by a place number that a save renumbers, while the object kinds in frmloaidoituong are
 * ordered by a sort key made from the name. The add and edit buttons double as cancel buttons
 * while their mode is on, so a second click leaves that mode.
 */
#include "catalogs/catalog_fixture.h"
#include "support/runcontexts.h"
#include "core/runcontext.h"
#include "mainwindow/frmkhoidonvi.h"
#include "mainwindow/frmloaidoituong.h"
#include "core/sortcode.h"

using catalogtest::Fixture;

namespace {

struct CodeLists : Fixture {
    // Each row comes back as its fields joined by '|'. Ordering by matt means that index i holds
    // place i + 1 as long as the places have no gaps.
    QStringList kinds() { return rows(QStringLiteral("SELECT matt, loaict, chutat, cothesua FROM reference.loaict ORDER BY matt")); }
};

TEST_F(CodeLists, AddingAVoucherKindAtAPlaceRenumbersTheList)
{
    auto w = open<frmkhoidonvi>("mnuloaict");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->lbltrangthai->text(), QStringLiteral("Xem danh mục loại chứng từ"));
    EXPECT_EQ(w->Data1Caption->text(), QStringLiteral("1/11"));
    EXPECT_FALSE(w->cmdUpdate->isEnabled());
    // Taken before the save, so that the check below measures the rise and does not depend on the
    // starting value.
    const int before = stamp();

    click(w->cmdAdd);
    EXPECT_EQ(w->mode(), QStringLiteral("nap"));
    EXPECT_EQ(w->lbltrangthai->text(), QStringLiteral("Nạp danh mục loại chứng từ"));
    EXPECT_EQ(w->cmdAdd->text(), QStringLiteral("&Huỷ nạp"));
    EXPECT_FALSE(w->cmdclose->isEnabled());
    EXPECT_FALSE(w->cmdDelete->isEnabled());
    // The place offered for a new row is one past the end: 11 rows are stored, so 12.
    EXPECT_EQ(w->Mmatt->text(), QStringLiteral("12"));
    EXPECT_TRUE(w->Mkhoidonvi->text().isEmpty());
    keys(w->Mkhoidonvi, QStringLiteral("Phiếu  điều \"chỉnh\""));
    type(w->Mchutat, QStringLiteral("DC"));
    type(w->Mmatt, QStringLiteral("2"));
    click(w->cmdUpdate);

    EXPECT_TRUE(rec->texts.isEmpty()) << rec->last().toStdString();
    EXPECT_TRUE(w->mode().isEmpty());
    EXPECT_EQ(w->lbltrangthai->text(), QStringLiteral("Xem danh mục loại chứng từ"));
    const QStringList k = kinds();
    // A fatal check, because the fixed indexes below would reach past the end of a shorter list.
    ASSERT_EQ(k.size(), 12);
    EXPECT_EQ(k[0], QStringLiteral("1|Phiếu thu|PT|K"));
    // The name was cleaned when the box was left: quotes gone, blanks squeezed.
    EXPECT_EQ(k[1], QStringLiteral("2|Phiếu điều chỉnh|DC|C"));
    // Taking place 2 pushes the later rows down by one, so Phiếu chi moves from 2 to 3.
    EXPECT_EQ(k[2], QStringLiteral("3|Phiếu chi|PC|K"));
    EXPECT_EQ(k[9], QStringLiteral("10|Chứng từ tính hao mòn TSCĐ|HM|K"));
    // The window stays on the row just saved, so the edit that follows reaches it without any
    // navigation.
    EXPECT_EQ(w->Data1Caption->text(), QStringLiteral("2/12"));
    // One save raises the stamp by one, however many rows were renumbered.
    EXPECT_EQ(stamp(), before + 1);

    // Moving the row from place 2 to place 4.
    click(w->Cmdsua);
    type(w->Mmatt, QStringLiteral("4"));
    click(w->cmdUpdate);
    // The rows between the old and the new place close up: Phiếu chi goes back from 3 to 2 and the
    // moved row ends at 4.
    EXPECT_EQ(kinds()[3], QStringLiteral("4|Phiếu điều chỉnh|DC|C"));
    EXPECT_EQ(kinds()[1], QStringLiteral("2|Phiếu chi|PC|K"));
}

TEST_F(CodeLists, APlaceGivenInTheEditorRenumbersTheStoredPlaces)
{
    // The typed 3 is compared with the stored places, not with positions in the list. In the first
    // case A gets 3 while B has 2 and C has 5, so the order is B, A, C, and the save then numbers
    // them 1, 2, 3 and closes the gap.
    struct Case {
        const char* rows;     // id:name:place of the stored list
        const char* expected; // names in place order after A is given place 3
    } cases[] = {
        {"1:A:1 2:B:2 3:C:5", "1|B 2|A 3|C"},
        // Rows that meet on one place keep their former order.
        {"10:A:1 30:B:2 20:C:3 40:D:4", "1|B 2|C 3|A 4|D"},
    };
    for (const Case& c : cases) {
        // The cases share one database, so the rows of the case before must go first.
        exec(QStringLiteral("DELETE FROM reference.khoidonvi"));
        for (const QString& r : QString::fromUtf8(c.rows).split(u' ')) {
            const QStringList f = r.split(u':');
            exec(QStringLiteral("INSERT INTO reference.khoidonvi (id, khoidonvi, chutat, matt, cothesua) VALUES (%1, '%2', '', %3, 'C')")
                     .arg(f[0], f[1], f[2]));
        }
        auto w = open<frmkhoidonvi>("mnukhoidonvi");
        ASSERT_TRUE(w);
        // The edit applies to the current row, so the case makes sense only if the window opened
        // on A, the row with the lowest place.
        ASSERT_EQ(w->Mkhoidonvi->text(), QStringLiteral("A")) << c.rows;
        click(w->Cmdsua);
        type(w->Mmatt, QStringLiteral("3"));
        click(w->cmdUpdate);
        EXPECT_TRUE(rec->texts.isEmpty()) << c.rows;
        EXPECT_EQ(rows(QStringLiteral("SELECT matt, khoidonvi FROM reference.khoidonvi ORDER BY matt")).join(u' '),
                  QString::fromUtf8(c.expected))
            << c.rows;
    }
}

TEST_F(CodeLists, RefusedSavesTellWhyAndKeepTheMode)
{
    auto w = open<frmkhoidonvi>("mnuloaict");
    ASSERT_TRUE(w);
    // Each entry breaks one rule. The reserved name is caught in lower case too, a name of blanks
    // counts as empty, and the abbreviation pt collides with the stored PT.
    struct Case {
        const char* name;
        const char* abbr;
        const char* place;
        QString message;
    };
    const Case cases[] = {
        {"lập phiếu unc", "", "", QStringLiteral("Không được đặt tên phiếu là 'Lập phiếu UNC'.")},
        {"   ", "", "", QStringLiteral("Phải điền nội dung ô Loại chứng từ, không được để ô trắng !")},
        {"Phiếu mới", "pt", "", QStringLiteral("Chữ tắt  'PT'  đã dùng cho chữ  'Phiếu thu' .\r\nCần phải dùng chữ khác!")},
        {"Phiếu mới", "", "hai", QStringLiteral("Ô Thứ tự phải là một số nguyên dương !")},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that comparing the whole list proves that exactly one message
        // was shown.
        rec->texts.clear();
        click(w->cmdAdd);
        type(w->Mkhoidonvi, QString::fromUtf8(c.name));
        type(w->Mchutat, QString::fromUtf8(c.abbr));
        type(w->Mmatt, QString::fromUtf8(c.place));
        click(w->cmdUpdate);
        EXPECT_EQ(rec->texts, QStringList{c.message}) << c.name << " typed: " << w->Mkhoidonvi->text().toStdString()
                                                      << " label: " << w->Lblloaidoituong->text().toStdString();
        EXPECT_EQ(w->mode(), QStringLiteral("nap")) << c.name;
        click(w->cmdAdd); // cancel
        EXPECT_TRUE(w->mode().isEmpty());
    }
    // None of the four refused entries reached the table.
    EXPECT_EQ(kinds().size(), 11);
    // The name box of the voucher kinds takes 50 characters.
    EXPECT_EQ(w->Mkhoidonvi->maxLength(), 50);
}

TEST_F(CodeLists, BuiltInRowKeepsItsNameAndCannotBeDeleted)
{
    auto w = open<frmkhoidonvi>("mnuloaidonvi");
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->cmdDelete->isEnabled());
    EXPECT_TRUE(w->Cmdsua->isEnabled());
    click(w->Cmdsua);
    // Editing a built-in row stays possible but locks the name alone; the abbreviation and the
    // place can still change.
    EXPECT_TRUE(w->Mkhoidonvi->isReadOnly());
    EXPECT_FALSE(w->Mchutat->isReadOnly());
    type(w->Mchutat, QStringLiteral("TW"));
    type(w->Mmatt, QStringLiteral("3"));
    click(w->cmdUpdate);
    EXPECT_TRUE(rec->texts.isEmpty());
    // Found by the new abbreviation, the row shows the typed place 3 beside its unchanged name.
    EXPECT_EQ(rows(QStringLiteral("SELECT matt, loaidonvi, chutat FROM reference.loaidonvi WHERE chutat = 'TW'")),
              QStringList{QStringLiteral("3|Cơ sở HCSN TW|TW")});
    // Still refused right after the save, and after a cancel.
    EXPECT_FALSE(w->cmdDelete->isEnabled());
    // The first click starts a new entry and the second cancels it. Returning to the built-in row
    // must bring its delete lock back.
    click(w->cmdAdd);
    click(w->cmdAdd);
    EXPECT_FALSE(w->cmdDelete->isEnabled());
}

TEST_F(CodeLists, DeleteLeavesTheGapUntilTheNextSave)
{
    exec(QStringLiteral("INSERT INTO reference.khoidonvi (khoidonvi, chutat, matt, cothesua) VALUES "
                        "('Khối A', 'A', 1, 'C'), ('Khối B', 'B', 2, 'C'), ('Khối C', 'C', 3, 'C')"));
    auto w = open<frmkhoidonvi>("mnukhoidonvi");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->lbltrangthai->text(), QStringLiteral("Xem danh mục khối đơn vị"));
    QTest::keyClick(w->DBGrid1, Qt::Key_Down);
    EXPECT_EQ(w->Data1Caption->text(), QStringLiteral("2/3"));
    EXPECT_EQ(w->Mkhoidonvi->text(), QStringLiteral("Khối B"));
    click(w->cmdDelete);
    EXPECT_TRUE(rec->texts.isEmpty());
    // Deleting does not renumber: places 1 and 3 remain.
    EXPECT_EQ(rows(QStringLiteral("SELECT matt, khoidonvi FROM reference.khoidonvi ORDER BY matt")),
              (QStringList{QStringLiteral("1|Khối A"), QStringLiteral("3|Khối C")}));
    // The window moves on to the row after the deleted one. The caption counts positions, so Khối
    // C reads 2/2 although its stored place is 3.
    EXPECT_EQ(w->Mkhoidonvi->text(), QStringLiteral("Khối C"));
    EXPECT_EQ(w->Data1Caption->text(), QStringLiteral("2/2"));
}

TEST_F(CodeLists, KeysMoveInViewModeOnlyAndF4EmptiesABox)
{
    auto w = open<frmkhoidonvi>("mnuloaict");
    ASSERT_TRUE(w);
    w->Mkhoidonvi->setFocus();
    // The arrow keys change the record even though the focus is in a text box: two steps down lead
    // from 1 to 3, one step up back to 2.
    QTest::keyClick(w->Mkhoidonvi, Qt::Key_Down);
    QTest::keyClick(w->Mkhoidonvi, Qt::Key_Down);
    EXPECT_EQ(w->Data1Caption->text(), QStringLiteral("3/11"));
    QTest::keyClick(w->Mkhoidonvi, Qt::Key_Up);
    EXPECT_EQ(w->Data1Caption->text(), QStringLiteral("2/11"));
    EXPECT_EQ(w->Mkhoidonvi->text(), QStringLiteral("Phiếu chi"));
    // F4 does nothing in view mode.
    QTest::keyClick(w->Mkhoidonvi, Qt::Key_F4);
    EXPECT_EQ(w->Mkhoidonvi->text(), QStringLiteral("Phiếu chi"));

    click(w->Cmdsua);
    w->Mchutat->setFocus();
    QTest::keyClick(w->Mchutat, Qt::Key_F4);
    EXPECT_TRUE(w->Mchutat->text().isEmpty());
    // The same key that moved the record in view mode must leave it at 2 now, or the edit would
    // lose its row.
    QTest::keyClick(w->Mchutat, Qt::Key_Down);
    EXPECT_EQ(w->Data1Caption->text(), QStringLiteral("2/11"));
    // Esc does not close while editing.
    QTest::keyClick(w->Mchutat, Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    // A second click on the edit button cancels the edit, after which Esc closes the window.
    click(w->Cmdsua);
    QTest::keyClick(w->Mchutat, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(CodeLists, AlphabeticalListKeepsTheSortKeyAndRefusesBuiltInChanges)
{
    // Here matt holds the sort key of the name instead of a number, so a row inserted by hand must
    // get it from MaSapXep, as the window does.
    exec(QStringLiteral("INSERT INTO reference.loaidoituong (loaidoituong, chutat, matt, cothesua) VALUES "
                        "('Cán bộ', 'CB', ?, 'K')"),
         {MaSapXep(QStringLiteral("Cán bộ"), 0)});
    auto w = open<frmloaidoituong>("mnuloaidoituong");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->lbltrangthai->text(), QStringLiteral("Xem danh sách loại đối tượng"));
    // Unlike in frmkhoidonvi, a row with cothesua 'K' cannot even be opened for editing.
    EXPECT_FALSE(w->Cmdsua->isEnabled());
    EXPECT_FALSE(w->cmdDelete->isEnabled());

    click(w->cmdAdd);
    EXPECT_EQ(w->lbltrangthai->text(), QStringLiteral("Nạp danh sách loại đối tượng"));
    keys(w->Mloaidoituong, QStringLiteral("Ân nhân"));
    type(w->Mchutat, QStringLiteral("cb"));
    click(w->cmdUpdate);
    EXPECT_EQ(rec->last(), QStringLiteral("Chữ tắt  'CB'  đã dùng cho chữ  'Cán bộ' .\r\nCần phải dùng chữ khác!"));
    // The refused save kept the entry and its name, so correcting the abbreviation is enough for
    // the next save.
    type(w->Mchutat, QStringLiteral("AN"));
    click(w->cmdUpdate);
    EXPECT_TRUE(w->mode().isEmpty());
    // Ordering by matt gives alphabetical order: Ân nhân comes before Cán bộ although it was added
    // later.
    EXPECT_EQ(rows(QStringLiteral("SELECT loaidoituong, chutat, matt FROM reference.loaidoituong ORDER BY matt")),
              (QStringList{QStringLiteral("Ân nhân|AN|") + MaSapXep(QStringLiteral("Ân nhân"), 0),
                           QStringLiteral("Cán bộ|CB|") + MaSapXep(QStringLiteral("Cán bộ"), 0)}));

    // Changing only the name saves without the abbreviation test.
    ASSERT_EQ(w->Mloaidoituong->text(), QStringLiteral("Ân nhân"));
    click(w->Cmdsua);
    type(w->Mloaidoituong, QStringLiteral("Đối tác"));
    click(w->cmdUpdate);
    // Renaming must rebuild the key, otherwise the row would stay sorted under its old name. The
    // row is looked up by AN because the abbreviation did not change.
    EXPECT_EQ(scalar(QStringLiteral("SELECT matt FROM reference.loaidoituong WHERE chutat = 'AN'")).toString(),
              MaSapXep(QStringLiteral("Đối tác"), 0));
}

TEST_F(CodeLists, AbbreviationsLiveInTheMachinesOwnFile)
{
    auto w = open<frmloaidoituong>("mnuchutat");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Lblloaidoituong->text(), QStringLiteral("Chữ đủ"));
    click(w->cmdAdd);
    keys(w->Mloaidoituong, QStringLiteral("Công đoàn cơ sở"));
    type(w->Mchutat, QStringLiteral("cdcs"));
    click(w->cmdUpdate);
    // The abbreviation is stored in lower case as typed, and the row goes to the local schema; the
    // table of the same name in reference stays empty.
    EXPECT_EQ(rows(QStringLiteral("SELECT chudu, chutat FROM local.chutat")),
              QStringList{QStringLiteral("Công đoàn cơ sở|cdcs")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM reference.chutat")).toInt(), 0);
}

TEST_F(CodeLists, WithoutAnEditRightTheListOpensViewOnly)
{
    // Must be set before opening, since the message is expected as soon as the window is open.
    G().gQuyenHan = QStringLiteral("-Kx-Tx");
    auto w = open<frmkhoidonvi>("mnukhoidonvi");
    ASSERT_TRUE(w);
    EXPECT_EQ(rec->texts, QStringList{QStringLiteral("Bạn chỉ có quyền xem, không có quyền nạp sửa số liệu!")});
    // The window still opens for reading; the four buttons that lead to a change are off and
    // closing stays possible.
    for (QPushButton* b : {w->cmdAdd, w->Cmdsua, w->cmdDelete, w->cmdUpdate})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(w->cmdclose->isEnabled());
}

TEST_F(CodeLists, AListThatCannotBeReadOpensNothing)
{
    // Without its schema the catalog cannot be read. The result is then a null pointer and a
    // single message, so callers have to test for null.
    s.detach(db::schema::Reference);
    EXPECT_EQ(catalog::prepareCatalog(testsupport::sharedRunContext(), QStringLiteral("mnuloaict"), nullptr), nullptr);
    EXPECT_EQ(rec->texts, QStringList{QStringLiteral("Không mở được file dữ liệu để nạp sửa ! ")});
}

TEST_F(CodeLists, ClosingReReadsTheSharedList)
{
    // A snapshot does not follow later changes to the table, so the shared list would stay at 11
    // rows if nothing read it again.
    G().gRsLoaiCT = db::Recordset::snapshot(s, QStringLiteral("SELECT * FROM reference.loaict ORDER BY matt"));
    ASSERT_EQ(G().gRsLoaiCT.recordCount(), 11);
    {
        auto w = open<frmkhoidonvi>("mnuloaict");
        ASSERT_TRUE(w);
        click(w->cmdAdd);
        // The name alone is enough for a save: the abbreviation stays empty and the place is the
        // one offered.
        keys(w->Mkhoidonvi, QStringLiteral("Phiếu kế toán"));
        click(w->cmdUpdate);
        click(w->cmdclose);
    }
    // Called with the menu key after the window is gone; the key tells which shared list to read
    // again, here gRsLoaiCT with its twelfth row.
    catalog::afterCatalogClosed(QStringLiteral("mnuloaict"));
    EXPECT_EQ(G().gRsLoaiCT.recordCount(), 12);
}

} // namespace
