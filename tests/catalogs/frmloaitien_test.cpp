/*
 * Drives one form class in its two roles, as the user list and as the currency list, chosen by the
 * menu name passed to open. The form tests work it with clicks and keystrokes, then compare its
 * texts, the recorded messages and the rows read back by SQL. Rows that should already be listed
 * are inserted before the form opens. The mode ties the steps together: it is "nap" while a row is
 * being added, and a refused save leaves it there. The building of the rights text is also tested
 * directly, without a form.
 */
#include "catalogs/catalog_fixture.h"
#include "catalogs/frmloaitien.h"
#include "startup/password.h"

#include <QtWidgets/QCheckBox>

using catalogtest::Fixture;

namespace {

struct Users : Fixture {
    // Aims four pixels in from the left at half height, where the indicator is drawn. Qt toggles a
    // check box only when the click hits its indicator or label, so a click in the middle of a
    // wide widget could miss.
    static void tick(QCheckBox* c) { QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(4, c->height() / 2)); }
};

// Starts with no stored user. That is why adding proposes all the rights at once; once somebody is
// in the list, a new entry begins with none.
TEST_F(Users, TheFirstUserIsAnAdministratorWithAHashedPassword)
{
    auto w = open<frmloaitien>("mnunguoidung");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->lbltrangthai->text(), QStringLiteral("Xem danh sách người dùng"));
    EXPECT_TRUE(w->DBGrid2->isVisible());
    // A result of -1 means the grid has no such column at all, so the hash cannot be scrolled into
    // view either.
    EXPECT_EQ(w->DBGrid2->columnOf(QStringLiteral("matkhau")), -1);
    click(w->cmdAdd);
    EXPECT_EQ(w->Mmatt->text(), QStringLiteral("Q-Ks-Ts-Ns"));
    EXPECT_TRUE(w->Mmatt->isReadOnly());
    keys(w->Mloaitien, QStringLiteral("Nguyễn Văn An"));
    type(w->mchutat, QStringLiteral("an"));
    // Mstygia is the password box in this role and the rate box in the currency role. The space
    // gets the password refused; the other entries stay in place, so only this box is typed again
    // before the second save.
    type(w->Mstygia, QStringLiteral("bi mat"));
    click(w->cmdUpdate);
    EXPECT_EQ(rec->last(), QStringLiteral("Phải sửa lại mật khẩu, không được có dấu cách hoặc chữ có dấu tiếng Việt như "
                                          "đ, Đ, ư, á, ă, ê, ô v.v..!"));
    type(w->Mstygia, QStringLiteral("Bimat9"));
    click(w->cmdUpdate);
    EXPECT_EQ(w->lbltrangthai->text(), QStringLiteral("Quản lý người dùng"));
    // Back in view mode the banner drops the red of adding.
    EXPECT_NE(w->lbltrangthai->palette().color(QPalette::Window), QColor(Qt::red));
    EXPECT_EQ(w->lbltrangthai->palette().color(QPalette::WindowText), QApplication::palette().color(QPalette::Highlight));
    const QStringList r = rows(QStringLiteral("SELECT hoten, tentrenmang, quyenhan, matkhau, cothesua FROM reference.nguoidung"));
    ASSERT_EQ(r.size(), 1);
    EXPECT_TRUE(r[0].startsWith(QStringLiteral("Nguyễn Văn An|an|Q-Ks-Ts-Ns|")));
    // rows joins the columns of a record with '|', and matkhau is the fourth one selected, hence
    // section 3. Reordering the query means changing this index.
    const QString stored = r[0].section(u'|', 3, 3);
    EXPECT_TRUE(password::isHashed(stored));
    EXPECT_TRUE(password::verify(QStringLiteral("Bimat9"), stored));
    // The stored password is shown nowhere.
    EXPECT_TRUE(w->Mstygia->text().isEmpty());

    // An edit that leaves the password box alone keeps the password.
    click(w->Cmdsua);
    // The box was ticked, so this click clears it and the Ts part drops out of the text.
    tick(w->Checknaptaisan);
    EXPECT_EQ(w->Mmatt->text(), QStringLiteral("Q-Ks-Ns"));
    click(w->cmdUpdate);
    // Compared with the exact text read earlier, so a hash of the empty password box written over
    // it would fail here.
    EXPECT_EQ(scalar(QStringLiteral("SELECT matkhau FROM reference.nguoidung")).toString(), stored);
    EXPECT_EQ(scalar(QStringLiteral("SELECT quyenhan FROM reference.nguoidung")).toString(), QStringLiteral("Q-Ks-Ns"));
}

TEST_F(Users, TheChecksOfASaveShowOneMessage)
{
    exec(QStringLiteral("INSERT INTO reference.nguoidung (hoten, tentrenmang, quyenhan, matkhau, cothesua) VALUES "
                        "('Trần Thị Bình', 'binh', 'Q-Ks', '', 'C')"));
    auto w = open<frmloaitien>("mnunguoidung");
    ASSERT_TRUE(w);
    // The boxes in toggle belong to the form opened above, so the table of cases can only be built
    // once open has succeeded.
    struct Case {
        const char* name;
        const char* login;
        const char* pass;
        QList<QCheckBox*> toggle;
        QString message;
    };
    // The first row lacks both a name and a right, and the name is what gets reported. Name and
    // login are compared without regard to letter case: BINH meets the stored binh, and the
    // message quotes the text as typed. The rows about duplicates tick a right so that a missing
    // right cannot be the reason for the refusal.
    const Case cases[] = {
        {"", "", "", {}, QStringLiteral("Phải nhập đầy đủ họ tên người dùng!")},
        {"trần thị bình", "", "", {w->Checkxemketoan},
         QStringLiteral("Không được nhập họ tên mới là 'trần thị bình' vì họ tên này đã được dùng! Phải đặt lại họ tên khác "
                        "(Thêm chữ A, B hoặc chữ tắt tên phòng ban v.v..).")},
        {"Lê Văn Cường", "BINH", "", {w->Checkxemketoan},
         QStringLiteral("Không được đặt tên trên mạng là BINH vì tên này đã được dùng! Phải đặt lại tên khác.")},
        // A duplicate name with a bad password shows only the password message.
        {"Trần Thị Bình", "", "mật", {w->Checkxemketoan},
         QStringLiteral("Phải sửa lại mật khẩu, không được có dấu cách hoặc chữ có dấu tiếng Việt như đ, Đ, ư, á, ă, ê, ô v.v..!")},
        // A new user starts with no right at all.
        {"Lê Văn Cường", "", "", {},
         QStringLiteral("Phải đánh dấu cho phép người dùng này ít nhất một quyền xem hoặc nhập sửa!")},
    };
    for (const Case& c : cases) {
        rec->texts.clear();
        click(w->cmdAdd);
        // Adding after a user: nothing of that user's rights.
        for (QCheckBox* b : w->findChildren<QCheckBox*>())
            EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
        type(w->Mloaitien, QString::fromUtf8(c.name));
        type(w->mchutat, QString::fromUtf8(c.login));
        type(w->Mstygia, QString::fromUtf8(c.pass));
        for (QCheckBox* b : c.toggle)
            tick(b);
        click(w->cmdUpdate);
        // The whole list is compared, not just its last entry, so a second message would fail the
        // case. This relies on the recorder being cleared at the top of the loop.
        EXPECT_EQ(rec->texts, QStringList{c.message}) << c.name;
        EXPECT_EQ(w->mode(), QStringLiteral("nap"));
        // A second click on the add button abandons the entry, so the next round can start a new
        // one.
        click(w->cmdAdd);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM reference.nguoidung")).toInt(), 1);
}

// "&Nạp mới" by its key after an administrator with every right is shown:
// the clerk meant to view accounting is saved with that right alone.
TEST_F(Users, ANewUserAfterAnotherStartsWithoutRights)
{
    exec(QStringLiteral("INSERT INTO reference.nguoidung (hoten, tentrenmang, quyenhan, matkhau, cothesua) VALUES "
                        "('Trần Thị Bình', 'binh', 'Q-Ks-Ts-Ns', '', 'C')"));
    auto w = open<frmloaitien>("mnunguoidung");
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->Checknapketoan->isChecked());
    EXPECT_TRUE(w->Checkquantri->isChecked());
    // Qt matches shortcuts only in the active window; without this line Alt+N might not reach the
    // button.
    QApplication::setActiveWindow(w.get());
    QTest::keyClick(w.get(), Qt::Key_N, Qt::AltModifier);
    ASSERT_EQ(w->mode(), QStringLiteral("nap"));
    for (QCheckBox* b : w->findChildren<QCheckBox*>())
        EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
    EXPECT_EQ(w->Mmatt->text(), QString());
    keys(w->Mloaitien, QStringLiteral("Lê Thị Hoa"));
    w->Checkxemketoan->setFocus();
    QTest::keyClick(w->Checkxemketoan, Qt::Key_Space);
    EXPECT_EQ(w->Mmatt->text(), QStringLiteral("-Kx"));
    click(w->cmdUpdate);
    EXPECT_EQ(scalar(QStringLiteral("SELECT quyenhan FROM reference.nguoidung WHERE hoten = 'Lê Thị Hoa'")).toString(),
              QStringLiteral("-Kx"));
}

TEST_F(Users, AListWithoutAnAdministratorCannotBeClosed)
{
    exec(QStringLiteral("INSERT INTO reference.nguoidung (hoten, quyenhan, matkhau, cothesua) VALUES "
                        "('Trần Thị Bình', 'Q-Ks', '', 'C')"));
    auto w = open<frmloaitien>("mnunguoidung");
    ASSERT_TRUE(w);
    click(w->Cmdsua);
    tick(w->Checkquantri);
    click(w->cmdUpdate); // the stored row still holds the right
    EXPECT_EQ(scalar(QStringLiteral("SELECT quyenhan FROM reference.nguoidung")).toString(), QStringLiteral("-Ks"));
    click(w->cmdclose);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(rec->last(),
              QStringLiteral("Bắt buộc phải bấm nút sửa và bổ sung quyền quản trị Q cho ít nhất một người trong danh sách!"));
    // Deleting every user lets anyone work.
    click(w->cmdDelete);
    // With no rows left, the demand for an administrator no longer keeps the form open. Closing it
    // also replaces the global user name and rights.
    click(w->cmdclose);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(G().gTenNguoiDung, QStringLiteral("Bất kỳ ai"));
    EXPECT_TRUE(G().gQuyenHan.contains(QStringLiteral("Ks")));
}

TEST(UserRights, TheRightsTextFollowsTheBoxes)
{
    // The flags are in the order of the parameters of rightsFromBoxes: the first gives Q, the
    // second Kx, the third Ks, the fourth Tx, the fifth Ts and the last Ns.
    struct Case {
        bool b[7];
        const char* text;
    };
    // In the third row Kx and Ks are both set and only Ks is written, so the wider right replaces
    // the narrower one. Without Q the text still begins with the dash.
    const Case cases[] = {
        {{true, false, true, false, true, false, true}, "Q-Ks-Ts-Ns"},
        {{false, true, false, false, false, false, false}, "-Kx"},
        {{false, true, true, true, false, false, false}, "-Ks-Tx"},
        {{true, false, false, false, false, false, false}, "Q"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frmloaitien::rightsFromBoxes(c.b[0], c.b[1], c.b[2], c.b[3], c.b[4], c.b[5], c.b[6]), QLatin1String(c.text));
}

// Adds nothing to the fixture; the separate name gives the currency tests their own suite.
struct Currencies : Fixture {};

TEST_F(Currencies, TheRateIsGroupedWhileTypedAndStoredAsAPair)
{
    auto w = open<frmloaitien>("mnuloaitien");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->lbltrangthai->text(), QStringLiteral("Xem danh mục loại tiền"));
    EXPECT_FALSE(w->cmdDelete->isEnabled()); // the built-in home currency
    click(w->cmdAdd);
    EXPECT_EQ(w->lbltrangthai->text(), QStringLiteral("Nạp tên loại tiền mới"));
    // One currency is stored, at place 1, so the form proposes place 2. The test overrides this
    // with 1 further down.
    EXPECT_EQ(w->Mmatt->text(), QStringLiteral("2"));
    keys(w->Mloaitien, QStringLiteral("Đô la Mỹ"));
    type(w->mchutat, QStringLiteral("USD"));
    w->Mstygia->setFocus();
    keys(w->Mstygia, QStringLiteral("23500"));
    EXPECT_EQ(w->Mstygia->text(), QStringLiteral("23.500"));
    // Position 6 is the end of "23.500". Regrouping rewrites the text while it is typed, and a
    // cursor left behind would put the next digit in the wrong place.
    EXPECT_EQ(w->Mstygia->cursorPosition(), 6);
    type(w->Mmatt, QStringLiteral("1"));
    click(w->cmdUpdate);
    // Taking place 1 pushes the stored currency to place 2. Stygia keeps the grouped text, while
    // Tygia holds the rate times 1000: 23500 becomes 23500000, and 1 becomes 1000.
    EXPECT_EQ(rows(QStringLiteral("SELECT matt, loaitien, chutat, Stygia, Tygia, cothesua FROM reference.loaitien ORDER BY matt")),
              (QStringList{QStringLiteral("1|Đô la Mỹ|USD|23.500|23500000|C"), QStringLiteral("2|Đồng Việt Nam||1|1000|K")}));

    // A second row with the same abbreviation in other letters is refused.
    click(w->cmdAdd);
    keys(w->Mloaitien, QStringLiteral("Đô la"));
    type(w->mchutat, QStringLiteral("usd"));
    click(w->cmdUpdate);
    EXPECT_EQ(rec->last(), QStringLiteral("Chữ tắt  'USD'  đã dùng cho chữ  'Đô la Mỹ' .\r\nCần phải dùng chữ khác!"));
    click(w->cmdAdd);
    // Deleting closes the gap in the places at once.
    w->Data1->moveFirst();
    // The first row is now the dollar, which can be deleted, unlike the home currency. The
    // remaining row then moves from place 2 back to 1.
    click(w->cmdDelete);
    EXPECT_EQ(rows(QStringLiteral("SELECT matt, loaitien FROM reference.loaitien")), QStringList{QStringLiteral("1|Đồng Việt Nam")});
}

} // namespace
