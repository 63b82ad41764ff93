/*
 * Drives the unit-information window with simulated key presses and checks what it leaves in
 * reference.thongtinchung, in local.thongtinchung and in the global settings. A test seeds rows,
 * queues a step for the window, and opens it through the menu command. The step reads and edits
 * the controls and ends with Esc, which saves and closes. Values seen inside the step are copied
 * to locals, and the stored columns are compared after the window has closed. The database
 * connection, the recorded messages and the globals are shared through the fixture, so tests that
 * loop over cases reset what the next case depends on.
 */
#include "startup/frmthongtinchung.h"
#include "budget/starterchart_fixture.h"
#include "startup/referencelists.h"
#include "startup/yearunit_fixture.h"
#include "platform/forms/datacombo.h"
#include "support/captions_ui.h"

#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include "support/seed.h"
#include "core/runcontext.h"

#include <sqlite3.h>
#include "support/keys_ui.h"

namespace {

// Gives null for a widget of another class, so the name passed to the driver has to belong to this
// window.
frmthongtinchung* asWindow(QWidget* w)
{
    return qobject_cast<frmthongtinchung*>(w);
}

// Types text as key presses, Vietnamese letters included.
using testsupport::typeText;

// Empties a box with F4 (the window's own key) and types the new text.
void retype(QLineEdit* box, const QString& text)
{
    // A box on a page that is not in front is hidden and cannot take the focus, so the page that
    // contains it is brought forward first. A box outside the tabs matches no page and leaves the
    // current one as it is.
    if (auto* w = qobject_cast<frmthongtinchung*>(box->window()))
        for (int i = 0; i < w->controls().SSTab1->count(); ++i)
            if (w->controls().SSTab1->widget(i)->isAncestorOf(box))
                w->controls().SSTab1->setCurrentIndex(i);
    // Taking the focus first makes the previously edited box lose it, so whatever that box does on
    // leaving happens before the new text is typed.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_F4);
    typeText(box, text);
}

// Sends Esc to the unit's name box whichever page is in front. The window closes on it unless a
// rate that cannot be saved is still typed in.
void pressEsc(frmthongtinchung* w)
{
    QTest::keyClick(w->controls().Txttendonvi, Qt::Key_Escape);
}

// Gives the tests an open window, and direct reads and writes of the row behind it, so that
// expected values do not come from the window's own code.
class UnitInformation : public yearunit::ProgramFixture {
protected:
    void SetUp() override
    {
        // The flag has to be set before the base SetUp runs, and the rights after it, so that the
        // base cannot overwrite them. The rights "Ks" let the window open.
        dataElsewhere = true;
        yearunit::ProgramFixture::SetUp();
        G().gQuyenHan = QStringLiteral("Ks");
    }
    // Opens the window, runs the step in it and returns once the step has closed it. Callers may
    // capture their locals by reference because the step has run by the time this returns.
    void open(std::function<void(frmthongtinchung*)> step)
    {
        // Queued before the click, because the click does not return until the window has closed.
        // A step still left afterwards means that the window did not appear.
        driver.then("frmthongtinchung", [step](QWidget* w) { step(asWindow(w)); });
        main->tbMenu_ButtonClick(QStringLiteral("mnuttinchung"));
        EXPECT_EQ(driver.left(), 0);
    }
    // Reads the first row by rowid. The column name is pasted into the SQL text, so it must be a
    // plain column name from the test itself.
    QVariant stored(const char* column)
    {
        return s().scalar(QStringLiteral("SELECT ") + QLatin1String(column) +
                          QStringLiteral(" FROM reference.thongtinchung ORDER BY rowid LIMIT 1"));
    }
    // Sets one column directly, bypassing the window. The UPDATE has no WHERE and so reaches all
    // rows of the table, which fits a table that is meant to hold one.
    void setStored(const char* column, const QVariant& v)
    {
        // An UPDATE on an empty table would change nothing and still succeed, so a row with a
        // blank unit name is inserted first.
        if (s().scalar(QStringLiteral("SELECT count(*) FROM reference.thongtinchung")).toInt() == 0) {
            ASSERT_TRUE(testsupport::seed(s(), QStringLiteral("INSERT INTO reference.thongtinchung (Tendonvi) VALUES (' ')")));
        }
        ASSERT_TRUE(testsupport::seed(s(), QStringLiteral("UPDATE reference.thongtinchung SET ") + QLatin1String(column) +
                                 QStringLiteral(" = ?"),
                             {v}));
    }
    // Same read from the local database, whose table has the same name. The schema prefix is what
    // tells this machine's row from the shared one.
    QVariant storedLocal(const char* column)
    {
        return s().scalar(QStringLiteral("SELECT ") + QLatin1String(column) +
                          QStringLiteral(" FROM local.thongtinchung ORDER BY rowid LIMIT 1"));
    }

    yearunit::ModalDriver driver;
};

// Fills the boxes, lists and options, closes, compares the stored row, then opens again to prove
// that loading reverses saving.
TEST_F(UnitInformation, RoundTripsEveryField)
{
    // Lists to pick from.
    ASSERT_TRUE(testsupport::seed(s(), QStringLiteral("INSERT INTO reference.donvidutoancap2 (tendonvicap2, madonvicap2, tendonvicap3, "
                                        "madonvicap3) VALUES ('Hà Nội','01','Quận Ba Đình','0101'), "
                                        "('Hà Nội','01','Quận Hoàn Kiếm','0102'), ('Hà Tây','02','Huyện Ba Vì','0201')")));
    // The kinds already there are removed so that two Down presses are certain to end on the
    // second seeded row.
    ASSERT_TRUE(testsupport::seed(s(), QStringLiteral("DELETE FROM reference.loaidonvi")));
    ASSERT_TRUE(testsupport::seed(s(), QStringLiteral("INSERT INTO reference.loaidonvi (loaidonvi, chutat, matt) VALUES "
                                        "('Cơ sở HCSN', 'HC', 1), ('Doanh nghiệp nhà nước', 'DN', 2)")));
    // Loads the lists again after seeding, so that the window offers the new rows.
    NapDanhMucThamKhao();

    // Keyed by object name, so the same table serves to type the values and to compare them when
    // the window is opened again.
    const QList<QPair<const char*, QString>> typed = {
        {"TxttencaptrenTT", QStringLiteral("LĐLĐ quận Ba Đình")},
        {"Txttendonvi", QStringLiteral("Công đoàn phường Điện Biên")},
        {"TxtsocanboCDCT", QStringLiteral("3")},
        {"Txtdiachidienthoai", QStringLiteral("Số 5 Nguyễn Thái Học - ĐT 0243 8234567")},
        {"TxtmasoDVSDNS", QStringLiteral("1034567")},
        {"TxtTenthutruong", QStringLiteral("Nguyễn Văn Ấn")},
        {"Txtphutrachketoan", QStringLiteral("Trần Thị Bích")},
        {"Txtnguoilapbaocao", QStringLiteral("Lê Thu Hằng")},
        {"Txtnguoilapphieu", QStringLiteral("Phạm Ngọc Ánh")},
        {"Txtthuquy", QStringLiteral("Đỗ Văn Quý")},
        {"Txtnguoikythay", QStringLiteral("Hoàng Minh Đức")},
        {"TxttyleKP", QStringLiteral("2")},
        {"TxttyleDP", QStringLiteral("1,5")},
        {"Txtdiadanh", QStringLiteral("Hà Nội")},
        {"Text4", QStringLiteral("Kế toán trưởng")},
        {"Text3", QStringLiteral("T/M BAN CHẤP HÀNH")},
        {"Text5", QStringLiteral("KT. Chủ tịch")},
        {"Text6", QStringLiteral("Phó Chủ tịch")},
        {"Text2", QStringLiteral("Vũ Thị Thanh")},
    };
    int startTab = -1;
    open([&](frmthongtinchung* w) {
        // Read before any typing, since retype changes the current page.
        startTab = w->controls().SSTab1->currentIndex();
        for (const auto& [name, text] : typed) {
            auto* box = w->findChild<QLineEdit*>(QLatin1String(name));
            ASSERT_NE(box, nullptr) << name;
            retype(box, text);
        }
        // Picks from the lists, by their keys.
        w->controls().DBCombotinhnganh->setFocus();
        // One press picks the first province, "Hà Nội".
        QTest::keyClick(w->controls().DBCombotinhnganh, Qt::Key_Down);
        w->controls().DBComboquanhuyen->setFocus();
        QTest::keyClick(w->controls().DBComboquanhuyen, Qt::Key_Down);
        // The second press moves from "Quận Ba Đình" to "Quận Hoàn Kiếm", the value expected in
        // Tenquanhuyen below.
        QTest::keyClick(w->controls().DBComboquanhuyen, Qt::Key_Down);
        w->controls().DBComboloaidonvi->setFocus();
        QTest::keyClick(w->controls().DBComboloaidonvi, Qt::Key_Down);
        QTest::keyClick(w->controls().DBComboloaidonvi, Qt::Key_Down);
        // The options of the second tab.
        w->controls().SSTab1->setCurrentIndex(1);
        // Space checks the focused radio button. The first choice ends up as Codungtaikhoan 1, the
        // second as ConhapngayCT=0 in Capdutoan.
        w->controls().OptioncodungTK->setFocus();
        QTest::keyClick(w->controls().OptioncodungTK, Qt::Key_Space);
        w->controls().Optionkhongnhapngayct->setFocus();
        QTest::keyClick(w->controls().Optionkhongnhapngayct, Qt::Key_Space);
        pressEsc(w);
    });
    EXPECT_EQ(startTab, 0) << "the unit's own details come first";
    // No message may have appeared, which also shows that a rate with a decimal comma, "1,5", is
    // accepted.
    EXPECT_TRUE(rec.texts.isEmpty()) << qPrintable(rec.texts.join('|'));

    // Several columns hold something other than their name suggests. The address and the code are
    // joined by ";" in Diachidienthoai, the two rates by " - " in Chucdanhthutruong, the number
    // from TxtsocanboCDCT goes to Khoidonvi, and Capdutoan carries the voucher date option.
    const QList<QPair<const char*, QString>> columns = {
        {"Tentinhnganh", QStringLiteral("Hà Nội")},
        {"Tenquanhuyen", QStringLiteral("Quận Hoàn Kiếm")},
        {"TencaptrenTT", QStringLiteral("LĐLĐ quận Ba Đình")},
        {"Tendonvi", QStringLiteral("Công đoàn phường Điện Biên")},
        {"Loaidonvi", QStringLiteral("Doanh nghiệp nhà nước")},
        {"Khoidonvi", QStringLiteral("3")},
        {"Diachidienthoai", QStringLiteral("Số 5 Nguyễn Thái Học - ĐT 0243 8234567;1034567")},
        {"TenThutruong", QStringLiteral("Nguyễn Văn Ấn")},
        {"Phutrachketoan", QStringLiteral("Trần Thị Bích")},
        {"Nguoilapbaocao", QStringLiteral("Lê Thu Hằng")},
        {"Thuquy", QStringLiteral("Đỗ Văn Quý")},
        {"Nguoikythay", QStringLiteral("Hoàng Minh Đức")},
        {"Chucdanhthutruong", QStringLiteral("2 - 1,5")},
        {"Capdutoan", QStringLiteral("ConhapngayCT=0")},
        {"pin", QStringLiteral("0")},
        {"Diadanh", QStringLiteral("Hà Nội")},
        {"Chucdanhphutrachketoan", QStringLiteral("Kế toán trưởng")},
        {"DekyBC1", QStringLiteral("T/M BAN CHẤP HÀNH")},
        {"DekyBC2", QStringLiteral("KT. Chủ tịch")},
        {"DekyBC3", QStringLiteral("Phó Chủ tịch")},
        {"TennguoikyBC", QStringLiteral("Vũ Thị Thanh")},
    };
    for (const auto& [column, value] : columns)
        EXPECT_EQ(stored(column).toString(), value) << column;
    EXPECT_EQ(stored("Codungtaikhoan").toInt(), 1);
    // The step touches none of the controls for these three, so they show what a save writes when
    // they are left alone.
    EXPECT_EQ(stored("InphieuUNC").toInt(), 1);
    EXPECT_EQ(stored("DungnhieunguonKP").toInt(), 1);
    EXPECT_EQ(stored("Inphieutonghop").toInt(), 0);
    // The preparer belongs to this machine only.
    EXPECT_EQ(storedLocal("nguoilapphieu").toString(), QStringLiteral("Phạm Ngọc Ánh"));
    // The shared row keeps its single blank, so the typed preparer did not leak into it.
    EXPECT_EQ(stored("nguoilapphieu").toString(), QStringLiteral(" "));
    // The settings were read again on closing.
    EXPECT_TRUE(G().gCoDungTaiKhoan);
    EXPECT_FALSE(G().gCoNhapNgayCT);
    EXPECT_EQ(G().gTyLeNopKP, QStringLiteral("2"));
    EXPECT_TRUE(G().gLaCongDoanCoSo);

    // Opened again, every box shows what was saved.
    open([&](frmthongtinchung* w) {
        for (const auto& [name, text] : typed)
            EXPECT_EQ(w->findChild<QLineEdit*>(QLatin1String(name))->text(), text) << name;
        EXPECT_EQ(w->controls().Txttentinhnganh->text(), QStringLiteral("Hà Nội"));
        EXPECT_EQ(w->controls().Txtquanhuyen->text(), QStringLiteral("Quận Hoàn Kiếm"));
        EXPECT_EQ(w->controls().Txtloaidonvi->text(), QStringLiteral("Doanh nghiệp nhà nước"));
        EXPECT_TRUE(w->controls().OptioncodungTK->isChecked());
        EXPECT_TRUE(w->controls().Optionkhongnhapngayct->isChecked());
        EXPECT_TRUE(w->controls().Checkinphieuhachtoan->isChecked());
        pressEsc(w);
    });
    // A second save without edits must give the same text. Joining an address that still contained
    // the code would repeat the code here, and a save that inserted instead of updating would show
    // up in the row count.
    EXPECT_EQ(stored("Diachidienthoai").toString(), QStringLiteral("Số 5 Nguyễn Thái Học - ĐT 0243 8234567;1034567"));
    EXPECT_EQ(s().scalar(QStringLiteral("SELECT count(*) FROM reference.thongtinchung")).toInt(), 1);
}

// The stored text is split at its last ";" into address and code. On saving, semicolons left in
// the address are dropped so that the next split stays unambiguous: "Ngõ 3; phố Huế;AB;99" is
// shown as "Ngõ 3; phố Huế;AB" and "99", and saved as "Ngõ 3 phố HuếAB;99".
TEST_F(UnitInformation, AddressAndCodeShareOneColumn)
{
    struct Case {
        QVariant stored;
        QString shownAddress;
        QString shownCode;
        QString typeAddress; // "-" leaves the box as it is
        QString typeCode;
        QString saved;
    };
    // Too long to be kept whole beside a code. The last case expects 247 letters, the ";" and the
    // five digits of "12345", 253 characters in all, so the address gives way and the code
    // survives.
    const QString longAddress(250, u'a');
    // Text without a ";" is all address and gains a trailing ";" on saving. Null and a single
    // blank both show as two empty boxes, and when nothing is typed the blank is saved as a lone
    // ";".
    const QList<Case> cases = {
        {QStringLiteral("12 Lê Lợi;1234567"), QStringLiteral("12 Lê Lợi"), QStringLiteral("1234567"), "-", "-",
         QStringLiteral("12 Lê Lợi;1234567")},
        {QStringLiteral("Ngõ 3; phố Huế;AB;99"), QStringLiteral("Ngõ 3; phố Huế;AB"), QStringLiteral("99"), "-", "-",
         QStringLiteral("Ngõ 3 phố HuếAB;99")},
        {QStringLiteral("Phường 3, Quận 5"), QStringLiteral("Phường 3, Quận 5"), QString(), "-", "-",
         QStringLiteral("Phường 3, Quận 5;")},
        {QVariant(), QString(), QString(), QStringLiteral("Số 1; Hàng Bài"), QStringLiteral("999"),
         QStringLiteral("Số 1 Hàng Bài;999")},
        {QStringLiteral(" "), QString(), QString(), "-", "-", QStringLiteral(";")},
        {QStringLiteral("x;1"), QStringLiteral("x"), QStringLiteral("1"), longAddress, QStringLiteral("12345"),
         QString(247, u'a') + QStringLiteral(";12345")},
    };
    for (const Case& c : cases) {
        setStored("Diachidienthoai", c.stored);
        QString address, code;
        open([&](frmthongtinchung* w) {
            // Copied before any typing, so that these are the values as loaded.
            address = w->controls().Txtdiachidienthoai->text();
            code = w->controls().TxtmasoDVSDNS->text();
            if (c.typeAddress != QLatin1String("-"))
                retype(w->controls().Txtdiachidienthoai, c.typeAddress);
            if (c.typeCode != QLatin1String("-"))
                retype(w->controls().TxtmasoDVSDNS, c.typeCode);
            pressEsc(w);
        });
        EXPECT_EQ(address, c.shownAddress) << qPrintable(c.stored.toString());
        EXPECT_EQ(code, c.shownCode) << qPrintable(c.stored.toString());
        EXPECT_EQ(stored("Diachidienthoai").toString(), c.saved) << qPrintable(c.stored.toString());
    }
}

TEST_F(UnitInformation, RatesAreShownSplitAndCheckedOnLeaving)
{
    struct Case {
        QVariant stored;
        QString shownKP;
        QString shownDP;
        QString typeKP; // "-" leaves the box as it is
        // Whether the typed rate passes the check. A refused one is emptied on leaving the box, so
        // the case "100.5" over "2 - 1" is saved as " - 1".
        bool accepted;
        QString saved;
    };
    const QList<Case> cases = {
        {QStringLiteral("2 - 1"), QStringLiteral("2"), QStringLiteral("1"), "-", true, QStringLiteral("2 - 1")},
        {QStringLiteral("21"), QString(), QString(), "-", true, QStringLiteral(" - ")},
        {QVariant(), QString(), QString(), "-", true, QStringLiteral(" - ")},
        {QStringLiteral("2 - 1"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("100"), true,
         QStringLiteral("100 - 1")},
        {QStringLiteral("2 - 1"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0"), true,
         QStringLiteral("0 - 1")},
        {QStringLiteral("2 - 1"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("100.5"), false,
         QStringLiteral(" - 1")},
        {QStringLiteral("2 - 1"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("-1"), false,
         QStringLiteral(" - 1")},
    };
    for (const Case& c : cases) {
        setStored("Chucdanhthutruong", c.stored);
        // Messages pile up over the loop, so they are cleared to leave just this case's own for
        // the comparison.
        rec.texts.clear();
        QString kp, dp;
        bool enabledWhileTyped = false, emptied = false, focusBack = false;
        open([&](frmthongtinchung* w) {
            kp = w->controls().TxttyleKP->text();
            dp = w->controls().TxttyleDP->text();
            if (c.typeKP != QLatin1String("-")) {
                retype(w->controls().TxttyleKP, c.typeKP);
                // Read while the focus is still in the box: the close button follows the text as
                // it is typed, before the check on leaving has run.
                enabledWhileTyped = w->controls().cmdCancel->isEnabled();
                // Esc does nothing while the rate cannot be saved.
                QTest::keyClick(w->controls().TxttyleKP, Qt::Key_Escape);
                // An accepted rate lets Esc save and close, so there is nothing left to test in
                // the window. The two flags below keep their false, which is what an accepted case
                // expects.
                if (!w->isVisible())
                    return;
                // Leaving the box triggers the check. For a refused rate it shows the message,
                // empties the box and returns the focus to it.
                QTest::keyClick(w->controls().TxttyleKP, Qt::Key_Tab);
                emptied = w->controls().TxttyleKP->text().isEmpty();
                focusBack = QApplication::focusWidget() == w->controls().TxttyleKP;
            }
            // Reached with the window open when nothing was typed, or after a refused rate was
            // emptied. An empty rate can be saved, so this Esc closes it.
            if (w->isVisible())
                pressEsc(w);
        });
        const std::string label = c.typeKP.toStdString();
        EXPECT_EQ(kp, c.shownKP) << label;
        EXPECT_EQ(dp, c.shownDP) << label;
        if (c.typeKP != QLatin1String("-")) {
            EXPECT_EQ(enabledWhileTyped, c.accepted) << label;
            EXPECT_EQ(emptied, !c.accepted) << label;
            EXPECT_EQ(focusBack, !c.accepted) << label;
            EXPECT_EQ(rec.texts, c.accepted ? QStringList() : QStringList{QStringLiteral("Chỉ nhập các số từ 0 đến 100")})
                << label;
        }
        EXPECT_EQ(stored("Chucdanhthutruong").toString(), c.saved) << label;
    }
}

// Opens and closes without an edit and expects the stored flags back unchanged. The exception is
// pin, which is brought to "0" or "1": "1" stays, while an empty text, null and "x" all become
// "0".
TEST_F(UnitInformation, HiddenSettingsAreCarriedThroughAsStored)
{
    struct Case {
        QVariant pin;
        const char* savedPin;
        int chung;
        int snct;
        int tonghop;
        int unc;
        int nhieuNguon;
    };
    // The flags are mixed differently from case to case, so a save that wrote fixed defaults would
    // fail in at least one of them.
    const QList<Case> cases = {
        {QStringLiteral("1"), "1", 1, 0, 1, 0, 0},
        {QStringLiteral("0"), "0", 0, 1, 0, 1, 1},
        {QString(), "0", 0, 0, 1, 1, 0},
        {QVariant(), "0", 1, 1, 0, 0, 1},
        {QStringLiteral("x"), "0", 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        setStored("pin", c.pin);
        setStored("Ladonvichung", c.chung);
        setStored("LadonviSNCT", c.snct);
        setStored("Inphieutonghop", c.tonghop);
        setStored("InphieuUNC", c.unc);
        setStored("DungnhieunguonKP", c.nhieuNguon);
        open([](frmthongtinchung* w) { pressEsc(w); });
        const QString label = c.pin.isNull() ? QStringLiteral("null") : c.pin.toString();
        EXPECT_EQ(stored("pin").toString(), QLatin1String(c.savedPin)) << qPrintable(label);
        EXPECT_EQ(stored("Ladonvichung").toInt(), c.chung) << qPrintable(label);
        EXPECT_EQ(stored("LadonviSNCT").toInt(), c.snct) << qPrintable(label);
        EXPECT_EQ(stored("Inphieutonghop").toInt(), c.tonghop) << qPrintable(label);
        EXPECT_EQ(stored("InphieuUNC").toInt(), c.unc) << qPrintable(label);
        EXPECT_EQ(stored("DungnhieunguonKP").toInt(), c.nhieuNguon) << qPrintable(label);
        // The globals are read again on closing, so they must agree with the flags just carried
        // through.
        EXPECT_EQ(G().gLaDonViChung, c.chung != 0);
        EXPECT_EQ(G().gLaDonViSNCT, c.snct != 0);
    }
}

// With no shared row the window starts from its presets, and closing it untouched inserts the one
// row. The preparer comes from the local row, which is the only seeded value.
TEST_F(UnitInformation, AnEmptyTableOpensAtThePresetsWithThisMachinesPreparer)
{
    ASSERT_TRUE(testsupport::seed(s(), QStringLiteral("DELETE FROM reference.thongtinchung")));
    ASSERT_TRUE(testsupport::seed(s(), QStringLiteral("DELETE FROM local.thongtinchung")));
    ASSERT_TRUE(testsupport::seed(s(), QStringLiteral("INSERT INTO local.thongtinchung (nguoilapphieu) VALUES (?)"),
                         {QStringLiteral("Nguyễn Thị Lan")}));
    open([](frmthongtinchung* w) {
        EXPECT_TRUE(w->controls().OptionkhongdungTK->isChecked());
        EXPECT_TRUE(w->controls().Optiontudongnhapngayct->isChecked());
        EXPECT_TRUE(w->controls().OptionInphieuhachtoan1CT->isChecked());
        EXPECT_TRUE(w->controls().Checkinphieuhachtoan->isChecked());
        EXPECT_TRUE(w->controls().TxttyleKP->text().isEmpty());
        EXPECT_TRUE(w->controls().TxttyleDP->text().isEmpty());
        EXPECT_EQ(w->controls().Txtnguoilapphieu->text(), QStringLiteral("Nguyễn Thị Lan"));
        pressEsc(w);
    });
    EXPECT_EQ(s().scalar(QStringLiteral("SELECT count(*) FROM reference.thongtinchung")).toInt(), 1);
    // Text columns of a new row get a single blank rather than an empty text. The preparer is
    // among them: the name shown in the window is kept in the local row and not copied here.
    for (const char* c : {"tendonvi", "tenthutruong", "tencaptrentt", "phutrachketoan", "nguoilapbaocao",
                          "nguoilapphieu", "thuquy", "nguoikythay"})
        EXPECT_EQ(stored(c).toString(), QStringLiteral(" ")) << c;
    EXPECT_EQ(stored("Codungtaikhoan").toInt(), 0);
    // Matches the automatic date option checked above; choosing the other option gives
    // ConhapngayCT=0 instead.
    EXPECT_EQ(stored("Capdutoan").toString(), QStringLiteral("ConhapngayCT=1"));
    EXPECT_EQ(storedLocal("nguoilapphieu").toString(), QStringLiteral("Nguyễn Thị Lan"));
}

// The shared row's preparer is a fallback for display. An edit goes to the local row, and the
// shared one keeps "Trần Văn Bình".
TEST_F(UnitInformation, WithoutAPreparerHereTheActiveFilesOneIsShownAndSavedHere)
{
    ASSERT_TRUE(testsupport::seed(s(), QStringLiteral("DELETE FROM local.thongtinchung")));
    setStored("nguoilapphieu", QStringLiteral("Trần Văn Bình"));
    QString shown;
    open([&](frmthongtinchung* w) {
        shown = w->controls().Txtnguoilapphieu->text();
        retype(w->controls().Txtnguoilapphieu, QStringLiteral("Lê Văn Cường"));
        pressEsc(w);
    });
    EXPECT_EQ(shown, QStringLiteral("Trần Văn Bình"));
    EXPECT_EQ(storedLocal("nguoilapphieu").toString(), QStringLiteral("Lê Văn Cường"));
    EXPECT_EQ(stored("nguoilapphieu").toString(), QStringLiteral("Trần Văn Bình"));
}

// Compares the names in order as well as in wording, then opens the list to measure it.
TEST_F(UnitInformation, TheUnitKindListShowsTheBuiltInNamesInAWideEnoughList)
{
    const QStringList builtIn = {"Cơ sở HCSN TW", "Cơ sở HCSN địa phương", "Doanh nghiệp Nhà nước",
                                 "Doanh nghiệp khác", "Nghiệp đoàn", "Đơn vị trực thuộc",
                                 "Cơ quan LĐLĐ quận, huyện", "Cơ quan LĐLĐ tỉnh, thành phố"};
    // The shared lists as the start-up reads them.
    ASSERT_TRUE(NapDanhMucThamKhao());
    open([&](frmthongtinchung* w) {
        forms::DataCombo* c = w->controls().DBComboloaidonvi;
        QStringList shown;
        for (int i = 0; i < c->count(); ++i)
            shown << c->itemText(i);
        EXPECT_EQ(shown, builtIn);
        c->setFocus();
        // Alt+Down opens the list without changing the choice. It may take a few events to appear,
        // so the next line waits for it.
        QTest::keyClick(c, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(c->view()->isVisible());
        // The size hint of column 0 is the width its entries ask for, so a narrower list would cut
        // off the longest names.
        EXPECT_GE(c->view()->width(), c->view()->sizeHintForColumn(0));
        c->hidePopup();
        pressEsc(w);
    });
}

// Picking the public-service kind is what makes a unit one: after the
// window closes its vouchers are offered the item lines its two forms count
// (and its own income), whatever flags an older file had stored.
TEST_F(UnitInformation, ThePublicServiceKindOffersItsFormsItemLines)
{
    budgettest::copyStarterChart(s());
    // A fatal failure inside the helper returns from the helper alone, so the test has to stop
    // itself here.
    ASSERT_FALSE(HasFatalFailure());
    setStored("Loaidonvi", QStringLiteral("Cơ sở HCSN TW"));
    // Both flags are set to the opposite of what the picked kind should give, so the result cannot
    // come from the stored values.
    setStored("LadonviSNCT", 0);
    setStored("Ladonvichung", 1);
    ASSERT_TRUE(NapDanhMucThamKhao());
    // Writes each offered line as "muc.tieumuc", for example "34.01". It looks up the global
    // recordset at each call, so it shows the list as it stands after the latest closing.
    auto offered = [] {
        db::Recordset& rs = G().gRsMLNSCD;
        QStringList out;
        for (int i = 0; i < rs.recordCount(); ++i)
            out << rs.valueAt(i, QStringLiteral("muc")).toString() + u'.' + rs.valueAt(i, QStringLiteral("tieumuc")).toString();
        return out;
    };
    open([&](frmthongtinchung* w) {
        forms::DataCombo* c = w->controls().DBComboloaidonvi;
        c->setFocus();
        // Presses Down until the wanted kind shows. The bound on the count ends the loop if the
        // kind is missing, and the check after it then reports that.
        for (int i = 0; i < c->count() && w->controls().Txtloaidonvi->text() != QStringLiteral("Đơn vị trực thuộc"); ++i)
            QTest::keyClick(c, Qt::Key_Down);
        EXPECT_EQ(w->controls().Txtloaidonvi->text(), QStringLiteral("Đơn vị trực thuộc"));
        pressEsc(w);
    });
    EXPECT_EQ(stored("Loaidonvi").toString(), QStringLiteral("Đơn vị trực thuộc"));
    EXPECT_TRUE(G().gLaDonViSNCT);
    EXPECT_FALSE(G().gLaDonViChung);
    EXPECT_FALSE(G().gLaCongDoanCoSo);
    // The exact list, order included: a line too many fails just as a missing one does.
    EXPECT_EQ(offered(), (QStringList{"25.00", "26.00", "27.00", "29.00", "31.00", "34.01", "34.02", "37.00", "51.00"}));

    // Another kind picked: the lists of a union again (the stored flags
    // of a union that keeps no public-service lines).
    setStored("Ladonvichung", 0);
    open([&](frmthongtinchung* w) {
        forms::DataCombo* c = w->controls().DBComboloaidonvi;
        c->setFocus();
        // "Nghiệp đoàn" stands before "Đơn vị trực thuộc" in the built-in order, so Down presses
        // reach it only if this opening starts from the top of the list or the list wraps round.
        for (int i = 0; i < c->count() && w->controls().Txtloaidonvi->text() != QStringLiteral("Nghiệp đoàn"); ++i)
            QTest::keyClick(c, Qt::Key_Down);
        EXPECT_EQ(w->controls().Txtloaidonvi->text(), QStringLiteral("Nghiệp đoàn"));
        pressEsc(w);
    });
    EXPECT_TRUE(G().gLaCongDoanCoSo);
    // "51.00" was offered to the previous kind and must be gone, while "22.00" was not offered
    // then and must be there now. This shows that the list was rebuilt rather than added to.
    EXPECT_FALSE(offered().contains(QStringLiteral("51.00")));
    EXPECT_TRUE(offered().contains(QStringLiteral("22.00")));
}

// A new row shows a blank in its name boxes, and text typed at the end comes after it. Saving
// trims both ends: the blank in front of the unit's name, and also the one typed after "Lê Thị Hoa
// ". F4 is not used here because it would empty the box and remove the blank being tested.
TEST_F(UnitInformation, ANewUnitsNamesAreStoredWithoutTheBlankTheyWereTypedAfter)
{
    ASSERT_TRUE(testsupport::seed(s(), QStringLiteral("DELETE FROM reference.thongtinchung")));
    open([](frmthongtinchung* w) {
        EXPECT_EQ(w->controls().Txttendonvi->text(), QStringLiteral(" "));
        w->controls().Txttendonvi->setFocus();
        QTest::keyClick(w->controls().Txttendonvi, Qt::Key_End);
        typeText(w->controls().Txttendonvi, QStringLiteral("Công đoàn Trường Tiểu học Kim Liên"));
        w->controls().TxtTenthutruong->setFocus();
        QTest::keyClick(w->controls().TxtTenthutruong, Qt::Key_End);
        typeText(w->controls().TxtTenthutruong, QStringLiteral("Lê Thị Hoa "));
        pressEsc(w);
    });
    EXPECT_EQ(stored("tendonvi").toString(), QStringLiteral("Công đoàn Trường Tiểu học Kim Liên"));
    EXPECT_EQ(stored("tenthutruong").toString(), QStringLiteral("Lê Thị Hoa"));
    EXPECT_EQ(stored("thuquy").toString(), QStringLiteral(" ")); // left alone: the blank stays
}

// The unit's names are read from the reference file once, not at each
// opening; the window's save reaches the next opening.
TEST_F(UnitInformation, WindowsOpenedAgainReadTheUnitsNamesOnceUntilTheWindowSavesThem)
{
    setStored("Tendonvi", QStringLiteral("Công đoàn Trường Tiểu học Kim Liên"));
    readSettingsAndLists(); // as the start-up does
    QStringList seen;
    // Replaces what this menu command opens with a recorder, so each click notes the unit name
    // handed to a window without showing one.
    frmmain::setCommand(QStringLiteral("thuctx"), frmmain::Opener([&seen](const RunContext& run) { seen << run.unit.unitName; }));
    // Counts the statements that read the unit's row.
    struct Count {
        // SQLite calls this as a traced statement starts, with the counter as its context and the
        // prepared statement as the third argument.
        static int statement(unsigned, void* reads, void* st, void*)
        {
            const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(st)));
            // Just the SELECTs that name the table are counted, in any letter case, so writes to
            // it do not raise the number.
            if (sql.contains(QStringLiteral("thongtinchung"), Qt::CaseInsensitive) &&
                sql.trimmed().startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive))
                ++*static_cast<int*>(reads);
            return 0;
        }
    };
    int reads = 0;
    // Switched on after the start-up read above, so the count covers the openings alone.
    sqlite3_trace_v2(s().handle(), SQLITE_TRACE_STMT, &Count::statement, &reads);
    // Removes the trace when the test ends, early exits included. Being declared after the
    // counter, it is destroyed first, so SQLite never holds a pointer to a counter that is gone.
    struct Untrace {
        sqlite3* db;
        ~Untrace() { sqlite3_trace_v2(db, 0, nullptr, nullptr); }
    } untrace{s().handle()};
    constexpr int kOpenings = 6;
    for (int i = 0; i < kOpenings; ++i)
        main->tbMenu_ButtonClick(QStringLiteral("thuctx"));
    // Six openings share one read: the first fetches the names and the other five reuse them.
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(seen, QStringList(kOpenings, QStringLiteral("Công đoàn Trường Tiểu học Kim Liên")));

    open([](frmthongtinchung* w) {
        retype(w->controls().Txttendonvi, QStringLiteral("Công đoàn Phường Kim Liên"));
        pressEsc(w);
    });
    ASSERT_EQ(stored("tendonvi").toString(), QStringLiteral("Công đoàn Phường Kim Liên"));
    seen.clear();
    // Both openings after the save must give the new name. A kept copy that the save did not
    // replace would still give the old one.
    main->tbMenu_ButtonClick(QStringLiteral("thuctx"));
    main->tbMenu_ButtonClick(QStringLiteral("thuctx"));
    EXPECT_EQ(seen, QStringList(2, QStringLiteral("Công đoàn Phường Kim Liên")));
}

// The cases with an "s" in the rights open the window, in either letter case; "Kx" and no rights
// at all get the message instead.
TEST_F(UnitInformation, NeedsTheEditRight)
{
    struct Case {
        const char* rights;
        bool opens;
    };
    const QList<Case> cases = {{"Kx", false}, {"", false}, {"Ns", true}, {"KS", true}};
    for (const Case& c : cases) {
        G().gQuyenHan = QLatin1String(c.rights);
        rec.texts.clear();
        bool opened = false;
        // A step is queued just for the cases that should open. A window appearing in one of the
        // others has no step waiting and is caught by the check on unexpected windows at the end.
        if (c.opens)
            driver.then("frmthongtinchung", [&](QWidget* w) {
                opened = true;
                pressEsc(asWindow(w));
            });
        // Clicked directly rather than through open, which always queues a step and expects it to
        // be used up.
        main->tbMenu_ButtonClick(QStringLiteral("mnuttinchung"));
        EXPECT_EQ(opened, c.opens) << c.rights;
        EXPECT_EQ(rec.texts, c.opens ? QStringList()
                                     : QStringList{QStringLiteral(
                                           "Phải có quyền nhập sửa dữ liệu mới được phép dùng chức năng này!")})
            << c.rights;
    }
    EXPECT_TRUE(driver.unexpected.isEmpty());
}

// The window is as tall as its longest page, the unit's details: they end
// with their last row, no empty band under them, and the window with its
// button.
TEST_F(UnitInformation, TheWindowIsAsTallAsItsLongestPage)
{
    open([&](frmthongtinchung* w) {
        // Pending layout and resize events have to be handled first, or the heights would be
        // measured before they settle.
        QApplication::processEvents();
        ASSERT_EQ(w->controls().SSTab1->currentIndex(), 0);
        EXPECT_EQ(w->height(), w->sizeHint().height()) << "as tall as its rows need";
        // The tab pane may give a page a pixel or two over its rows' height,
        // never a margin's worth.
        QWidget* details = w->controls().SSTab1->currentWidget();
        // The allowance is the page's own bottom margin, so the test follows the style in use
        // instead of a fixed number of pixels.
        EXPECT_LT(testsupport::emptyStripBelow(details), details->layout()->contentsMargins().bottom());
        EXPECT_EQ(testsupport::emptyStripBelow(w), 0);
        testsupport::saveShot(w, QStringLiteral("unit-information"));
        pressEsc(w);
    });
}

} // namespace

namespace {

// The window opens with the first box of its first page taking the keys:
// letters typed at once land there, and Tab goes on to the list beside it.
TEST_F(UnitInformation, OpensWithTheFirstBoxTakingTheKeys)
{
    QString typed;
    QString secondTook;
    open([&](frmthongtinchung* w) {
        QApplication::processEvents();
        // Asks the application which widget has the focus instead of setting it, since the initial
        // focus is what is being tested.
        QWidget* first = QApplication::focusWidget();
        EXPECT_EQ(first, w->controls().Txttentinhnganh) << (first ? first->objectName().toStdString() : std::string("none"));
        if (first)
            typeText(first, QStringLiteral("Hà Nội"));
        typed = w->controls().Txttentinhnganh->text();
        // The focus is looked up afresh for Tab and again after it, so the keys follow the
        // window's own focus order.
        if (QWidget* f = QApplication::focusWidget())
            QTest::keyClick(f, Qt::Key_Tab);
        if (QWidget* f = QApplication::focusWidget())
            secondTook = f->objectName();
        pressEsc(w);
    });
    EXPECT_EQ(typed, QStringLiteral("Hà Nội"));
    EXPECT_EQ(secondTook, QStringLiteral("DBCombotinhnganh"));
}

} // namespace
