/*
 * Drives the program's year dialog by real key presses, in the mode that changes the working year
 * and in the mode that sets a lock date, and checks what is left in the shared state, the open
 * session, the main window and the data folder. A test queues a handler for the dialog on the
 * driver first and then opens the dialog, because the opening call returns only after the handler
 * has dealt with it. Texts shown to the user collect in rec and requests to end the program are
 * counted in exits, so both are compared after the call. The failure tests arm a fault, run the
 * change, lift the fault, and only then read files or check the year, since those checks go
 * through the same disk. Many of them end by repeating the change without the fault, to show that
 * the failed attempt left nothing in its way.
 */
#include "startup/yearunit_fixture.h"
#include "startup/programpaths.h"
#include "startup/sysmem.h"
#include "core/writefailure.h"
#include "platform/db/writeobstacle.h"
#include "support/faultvfs.h"

#include <functional>

#include <QtCore/QDir>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include "support/seed.h"

namespace {

using yearunit::namCach;

// Gives null for a widget of another class, and the callers use the result unchecked, so the name
// a handler is queued under must be that of this dialog.
frmniendoketoan* asDialog(QWidget* w)
{
    return qobject_cast<frmniendoketoan*>(w);
}

// Replaces the entry's text by typing and presses Enter.
void typeAndEnter(QWidget* w, const QString& text)
{
    // Keys go to the line edit inside the combo box, which exists only while the box is editable.
    QLineEdit* e = asDialog(w)->Combonamlamviec->lineEdit();
    e->setFocus();
    e->selectAll();
    // Deleting the selection is a step of its own so that an empty text works: keyClicks then
    // types nothing, and without the Delete key the old entry would still be there when Enter is
    // pressed.
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Return);
}

void pressEsc(QWidget* w)
{
    QTest::keyClick(asDialog(w)->Combonamlamviec->lineEdit(), Qt::Key_Escape);
}

// Fixture for changing the year. Its helpers build the two file names of a year in the data
// folder, so for 2024 they give TCCD2024.MDB (finance) and HT2024.MDB (reference), and
// expectYearInUse is the common check after both a change and a refusal.
class YearDialog : public yearunit::ProgramFixture {
protected:
    // The year command of the main window, with the year typed and Enter.
    void chonNam(const QString& typed)
    {
        // Queued before the menu command, which opens the dialog and does not come back until it
        // is closed. The text is captured by value, so the handler does not depend on the caller's
        // string.
        driver.then("frmniendoketoan", [typed](QWidget* w) { typeAndEnter(w, typed); });
        main->tbMenu_ButtonClick(QStringLiteral("mnuniendokt"));
    }
    QString finance(const QString& y) const { return data(QStringLiteral("TCCD") + y + QStringLiteral(".MDB")); }
    QString reference(const QString& y) const { return data(QStringLiteral("HT") + y + QStringLiteral(".MDB")); }
    // Copies the two templates under the year's names, so the dialog finds the year already there.
    // The reference file made this way has no unit name, unlike one copied after markReference().
    void makeYear(const QString& y)
    {
        yearunit::copyFile(data(QStringLiteral("TCCDgoc.MDB")), finance(y));
        yearunit::copyFile(data(QStringLiteral("HTTKgoc.MDB")), reference(y));
    }
    // A unit name in the reference file in use, to tell its copies apart.
    void markReference()
    {
        // A failed ASSERT in a helper leaves only the helper, not the test that called it; a
        // missing mark then shows up in the later comparison of unit names.
        ASSERT_TRUE(testsupport::seed(s(), QStringLiteral("INSERT INTO reference.thongtinchung (Tendonvi) VALUES (?)"),
                             {QStringLiteral("Công đoàn xã Tân Phú")}));
    }
    // Opens the file in a session of its own, so a year that is not in use can be looked at
    // without touching the program's session.
    static QString unitNameIn(const QString& path)
    {
        db::Session other;
        if (!other.attach(QStringLiteral("x"), path))
            return QStringLiteral("<cannot open>");
        // A file without a name gives an empty text here, which stays distinct from the marker
        // returned above for a file that cannot be attached.
        return other.scalar(QStringLiteral("SELECT Tendonvi FROM x.thongtinchung")).toString();
    }
    // A year counts as in use only when the shared paths, the files the session has attached, the
    // label and the status line all agree. Checking them together catches a change that stopped or
    // was undone halfway. The paths are those of the fixture's data folder, so this does not fit a
    // test whose data lie elsewhere.
    void expectYearInUse(const QString& y)
    {
        SharedState& g = G();
        EXPECT_EQ(g.gNamLamViec, y);
        EXPECT_EQ(main->Label2->text(), y);
        // Seen at the menu bar's right, not only set.
        QApplication::processEvents();
        QLabel* l = main->Label2;
        EXPECT_TRUE(l->isVisible());
        // The label's rectangle is moved into the menu bar's coordinates, since its own position
        // is relative to its parent. The bar has to hold it whole, not just touch it.
        const QRect inBar(l->mapTo(main->tbMenu, QPoint(0, 0)), l->size());
        EXPECT_TRUE(main->tbMenu->rect().contains(inBar));
        // A label narrower than its text would still be visible and inside the bar, but with
        // digits cut off.
        EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(y));
        EXPECT_EQ(g.gDuongDanTCCD, finance(y));
        EXPECT_EQ(g.gDuongDanHT, reference(y));
        EXPECT_EQ(s().pathOf(db::schema::Finance), finance(y));
        EXPECT_EQ(s().pathOf(db::schema::Reference), reference(y));
        EXPECT_EQ(main->sbPanel1->text(), shell::statusLineFor(finance(y)));
    }

    yearunit::ModalDriver driver;
};

TEST_F(YearDialog, ListsTheYearsOfTheDataFolderLatestFirstAndKeepsTheSameYear)
{
    // The contents are no databases, so the list can come only from the names. Lower case counts
    // (tccd2021.mdb gives 2021), while TCCD20.MDB lacks a four-digit year and HT2018.MDB is no
    // finance file, so neither gives an entry.
    for (const char* n : {"TCCD2019.MDB", "tccd2021.mdb", "TCCD2020.MDB", "TCCD20.MDB", "HT2018.MDB"})
        testsupport::writeFile(data(QLatin1String(n)), "x");
    // Taken after the files above are written, so a later difference can come only from the
    // dialog.
    const QStringList before = QDir(pf.data()).entryList(QDir::Files);
    QStringList items;
    QString entry, heading, label;
    driver.then("frmniendoketoan", [&](QWidget* w) {
        auto* d = asDialog(w);
        for (int i = 0; i < d->Combonamlamviec->count(); ++i)
            items << d->Combonamlamviec->itemText(i);
        entry = d->Combonamlamviec->currentText();
        heading = d->lbltrangthai->text();
        label = d->lblhopnhap->text();
        pressEsc(w);
    });
    main->tbMenu_ButtonClick(QStringLiteral("mnuniendokt"));
    // Shows that the handler really ran; the lists and texts compared below are filled only inside
    // it.
    EXPECT_EQ(driver.left(), 0);
    EXPECT_EQ(items, (QStringList{nam, QStringLiteral("2021"), QStringLiteral("2020"), QStringLiteral("2019")}));
    EXPECT_EQ(entry, nam);
    EXPECT_EQ(heading, QStringLiteral("Chọn niên độ kế toán"));
    EXPECT_EQ(label, QStringLiteral("Năm được chọn"));
    // The same year: no file work, nothing said.
    EXPECT_TRUE(rec.texts.isEmpty()) << qPrintable(rec.texts.join('|'));
    EXPECT_EQ(QDir(pf.data()).entryList(QDir::Files), before);
    expectYearInUse(nam);
}

// Each text is refused with the same message, after which the dialog opens again by itself. That
// is why two handlers are queued for one menu command: the first types the text, the second leaves
// with Esc.
TEST_F(YearDialog, AnImplausibleYearIsRefusedAndTheDialogComesBack)
{
    // The samples cover years too early or too late, years too far from the one in use, and texts
    // that are not a plain number. With 2025 in use, the offsets of 16 give 2041 and 2009, which
    // are well-formed years but still refused. A text such as ../x must not get as far as being
    // put into a file name.
    const QStringList typed = {QStringLiteral("1979"), QStringLiteral("1989"), QStringLiteral("2101"),
                               namCach(16),           namCach(-16),         nam + QStringLiteral("abc"),
                               QStringLiteral("20x5"), QStringLiteral("../x"), QStringLiteral("")};
    for (const QString& t : typed) {
        rec.texts.clear();
        const QStringList before = QDir(pf.data()).entryList(QDir::Files);
        bool cameBack = false;
        driver.then("frmniendoketoan", [t](QWidget* w) { typeAndEnter(w, t); });
        // The local flag can be captured by reference because the handler runs inside the menu
        // call below, while the flag still exists.
        driver.then("frmniendoketoan", [&](QWidget* w) {
            cameBack = true;
            pressEsc(w); // the entry holds the year in use again
        });
        main->tbMenu_ButtonClick(QStringLiteral("mnuniendokt"));
        EXPECT_TRUE(cameBack) << qPrintable(t);
        EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Phải nhập niên độ kế toán có nghĩa !")}) << qPrintable(t);
        // A refused text must not create, rename or remove a file, so the listing is compared for
        // each text rather than once at the end.
        EXPECT_EQ(QDir(pf.data()).entryList(QDir::Files), before) << qPrintable(t);
        EXPECT_EQ(G().gNamLamViec, nam);
    }
    // Esc on the second dialog has to end the matter; a third dialog would have no handler and be
    // recorded here.
    EXPECT_TRUE(driver.unexpected.isEmpty());
}

// With no files for the following year, its finance file comes from the template and its reference
// file from this year's, so the unit's own data carry over. An earlier year is treated
// differently, as the next test shows.
TEST_F(YearDialog, AFollowingYearIsMadeFromTheTemplateAndThisYearsReference)
{
    // Done before the change, so the name can tell a copy of this year's reference file from a
    // copy of the blank template.
    markReference();
    const QString next = namCach(1);
    // This year's finance file has a recorded backup copy in a folder that exists.
    const QString backupFolder = pf.file(QStringLiteral("Luu") + nam);
    QDir().mkpath(backupFolder);
    const QString backup = backupFolder + QStringLiteral("/TCCD") + nam + QStringLiteral(".MDB");
    // An entry of the backup list is the data file, two hyphens, its backup copy and a closing
    // semicolon. The expected new entry below is built the same way.
    G().gDanhSachBackup = finance(nam) + QStringLiteral("--") + backup + u';';

    chonNam(next);

    EXPECT_TRUE(rec.texts.isEmpty()) << qPrintable(rec.texts.join('|'));
    expectYearInUse(next);
    // The local paths and the separate handle on the year's reference file have to move along with
    // the session; left behind, they would still point at the old year.
    EXPECT_EQ(G().gDuongDanTCCDLocal, finance(next));
    EXPECT_EQ(G().gDuongDanHTNamLocal, reference(next));
    EXPECT_EQ(G().gDbHTNamLocal.path(), reference(next));
    // A table that the template brings along shows that a usable finance file was made, not just a
    // file of the right name.
    EXPECT_TRUE(s().hasTable(db::schema::Finance, QStringLiteral("chungtu")));
    EXPECT_EQ(unitNameIn(reference(next)), QStringLiteral("Công đoàn xã Tân Phú"));
    // The old year's files are untouched.
    EXPECT_TRUE(QFile::exists(finance(nam)));
    // The new reference file has to be a copy; a rename would have taken this one away.
    EXPECT_EQ(unitNameIn(reference(nam)), QStringLiteral("Công đoàn xã Tân Phú"));
    // The new finance file's backup copy goes beside the old one, with the year changed.
    const QString newBackup = pf.file(QStringLiteral("Luu") + next) + QStringLiteral("/TCCD") + next + QStringLiteral(".MDB");
    // The year is changed in the folder name as well as in the file name: with 2025 in use,
    // Luu2025/TCCD2025.MDB leads to Luu2026/TCCD2026.MDB. The check looks for the entry inside the
    // list, so other entries may stand beside it.
    EXPECT_TRUE(G().gDanhSachBackup.contains(finance(next) + QStringLiteral("--") + newBackup + u';'))
        << qPrintable(G().gDanhSachBackup);
    // The start-up memory holds the new year.
    const QStringList mem = readFields(sysmemPath());
    // An ASSERT, because the fields are indexed right after it. Their order is finance file,
    // backup list, year.
    ASSERT_GE(mem.size(), 3);
    EXPECT_EQ(mem[0], finance(next));
    EXPECT_EQ(mem[1], G().gDanhSachBackup);
    EXPECT_EQ(mem[2], next);
}

// This year's reference file is marked, yet the earlier year's has no unit name, so it was made
// from the template and not from the year in use.
TEST_F(YearDialog, AnEarlierYearTakesTheEmptyReferenceTemplate)
{
    markReference();
    const QString prev = namCach(-1);
    chonNam(prev);
    EXPECT_TRUE(rec.texts.isEmpty()) << qPrintable(rec.texts.join('|'));
    expectYearInUse(prev);
    EXPECT_EQ(unitNameIn(reference(prev)), QString());
}

TEST_F(YearDialog, AYearWhoseFilesExistIsSwitchedToWithoutABackupEntry)
{
    const QString next = namCach(1);
    makeYear(next);
    // The folder exists, so a missing folder cannot be the reason why no entry is added. The list
    // stays the same because the year is only opened, not made.
    QDir().mkpath(pf.file(QStringLiteral("Luu")));
    const QString map = finance(nam) + QStringLiteral("--") + pf.file(QStringLiteral("Luu/TCCD")) + nam +
                        QStringLiteral(".MDB;");
    G().gDanhSachBackup = map;
    chonNam(next);
    EXPECT_TRUE(rec.texts.isEmpty()) << qPrintable(rec.texts.join('|'));
    expectYearInUse(next);
    EXPECT_EQ(G().gDanhSachBackup, map);
}

// On such a drive a missing year is refused without a file being made, while a year whose two
// files exist opens as usual. Each pass checks both halves in that order.
TEST_F(YearDialog, OnARemovableOrCdDriveOnlyExistingYearsAreOpened)
{
    struct Case {
        const char* mounts;
        bool removable;
    };
    // The second case reports the drive as not removable, so the CD has to be recognised from its
    // line in the mount table. Both lines mount the root folder, which puts the data folder on
    // that drive.
    const QList<Case> cases = {
        {"/dev/sdb1 / vfat rw 0 0\n", true},
        {"/dev/sr0 / iso9660 ro 0 0\n", false},
    };
    for (const Case& c : cases) {
        // Both closures keep copies of the case's values, as they are stored and called later,
        // during the year changes.
        drives::setSources([m = QString::fromLatin1(c.mounts)] { return m; },
                           [r = c.removable](const QString&) { return r; });
        const QString next = namCach(1);
        // The second half of the previous pass left these files; with them in place the dialog
        // would open the year instead of refusing to make it.
        QFile::remove(finance(next));
        QFile::remove(reference(next));
        rec.texts.clear();
        chonNam(next);
        EXPECT_EQ(rec.texts,
                  QStringList{QStringLiteral("Không lập niên độ kế toán mới cho file dữ liệu đang dùng trên USB!")})
            << c.mounts;
        EXPECT_FALSE(QFile::exists(finance(next)));
        EXPECT_FALSE(QFile::exists(reference(next)));
        expectYearInUse(nam);

        makeYear(next);
        rec.texts.clear();
        chonNam(next);
        EXPECT_TRUE(rec.texts.isEmpty()) << qPrintable(rec.texts.join('|'));
        expectYearInUse(next);
        // Back to the first year, so the next pass starts from it and the files it deletes are no
        // longer in use.
        chonNam(nam);
        expectYearInUse(nam);
    }
}

// Only the reference file is damaged, so only it is moved aside and made anew. The user gets one
// message and the change still goes through.
TEST_F(YearDialog, ADamagedFileOfTheChosenYearIsKeptAsideAndMadeAgain)
{
    markReference();
    const QString next = namCach(1);
    makeYear(next);
    testsupport::writeFile(reference(next), "not a database at all");
    chonNam(next);

    // The date follows the extension directly: on 5 March 2025 a damaged HT2026.MDB is kept as
    // HT2026.MDB05032025.
    const QString kept = reference(next) + QDate::currentDate().toString(QStringLiteral("ddMMyyyy"));
    EXPECT_EQ(testsupport::readFile(kept), QByteArray("not a database at all"));
    ASSERT_EQ(rec.texts.size(), 1);
    EXPECT_EQ(rec.texts[0], QStringLiteral("File HTTK") + next +
                                QStringLiteral(".MDB đã bị lỗi và đã được đổi tên và lưu trong thư mục Data. Dùng chức "
                                               "năng khôi phục dữ liệu để khôi phục lại dữ liệu kế toán và các bảng "
                                               "tham khảo."));
    expectYearInUse(next);
    // Made again from this year's reference file, as for any following year.
    EXPECT_EQ(unitNameIn(reference(next)), QStringLiteral("Công đoàn xã Tân Phú"));

    // A second damage the same day keeps the first kept copy.
    chonNam(nam);
    testsupport::writeFile(reference(next), "damaged again");
    chonNam(next);
    EXPECT_EQ(testsupport::readFile(kept), QByteArray("not a database at all"));
    // The name with the date is already taken, so the second copy gets a suffix and the first is
    // not overwritten.
    EXPECT_EQ(testsupport::readFile(kept + QStringLiteral("_2")), QByteArray("damaged again"));
    expectYearInUse(next);
}

// Data in a shared folder may be in use by other machines, so a damaged file there is not renamed
// or made again. The change is refused with the advice to do it on the server, and the year stays.
TEST_F(YearDialog, ADamagedFileOnAnotherMachinesDataIsLeftAlone)
{
    // The data files in use lie in a shared folder, not in the program's own.
    const QString server = pf.file(QStringLiteral("server"));
    QDir().mkpath(server);
    SharedState& g = G();
    yearunit::copyFile(g.gDuongDanTCCD, server + QStringLiteral("/TCCD") + nam + QStringLiteral(".MDB"));
    yearunit::copyFile(g.gDuongDanHT, server + QStringLiteral("/HT") + nam + QStringLiteral(".MDB"));
    yearunit::copyFile(g.gDuongDanVTTS, server + QStringLiteral("/VTTS.MDB"));
    g.gDuongDanTCCD = server + QStringLiteral("/TCCD") + nam + QStringLiteral(".MDB");
    // The other paths are derived from that of the finance file, and the files are then opened
    // anew, so the session really works in the shared folder before the year is changed.
    deriveDataPaths(g.gDuongDanTCCD);
    ASSERT_TRUE(MoCacFileDuLieu());

    const QString next = namCach(1);
    const QString f = server + QStringLiteral("/TCCD") + next + QStringLiteral(".MDB");
    testsupport::writeFile(f, "damaged");
    // A sound reference file stands beside the damaged finance file, so the refusal can be due
    // only to the latter.
    yearunit::copyFile(data(QStringLiteral("HTTKgoc.MDB")), server + QStringLiteral("/HT") + next + QStringLiteral(".MDB"));
    chonNam(next);
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Không chuyển được niên độ kế toán vì dữ liệu trên mạng bị lỗi. "
                                                    "Cần trực tiếp chuyển niên độ kế toán trên máy chủ trước!")});
    EXPECT_EQ(testsupport::readFile(f), QByteArray("damaged"));
    EXPECT_EQ(g.gNamLamViec, nam);
    // Compared with the server path directly, because expectYearInUse() expects the files in the
    // program's own data folder.
    EXPECT_EQ(s().pathOf(db::schema::Finance), server + QStringLiteral("/TCCD") + nam + QStringLiteral(".MDB"));
}

// The new year's files on a failing disk: neither taken for damaged ones,
// kept aside and made again, nor left unnamed; the year stays as it was, and
// the change goes through once the disk is back. The same with the second
// look at files that failed the first one.
TEST_F(YearDialog, NewYearFilesOnAFailingDiskAreToldByTheCauseAndLeftAsTheyWere)
{
    namespace fault = testsupport::faultvfs;
    const QString next = namCach(1);
    makeYear(next);
    const QString f = finance(next), h = reference(next);
    const struct {
        const char* where;
        // A function rather than a call, so the fault is armed when the case's turn comes and not
        // while the table is being built.
        std::function<void()> arm;
    } cases[] = {
        {"finance file", [&] { fault::failInputOutput(f); }},
        {"reference file", [&] { fault::failInputOutput(h); }},
        {"both", [&] {
             fault::failInputOutput(f);
             fault::failInputOutput(h);
         }},
    };
    // The star after the extension also catches copies kept aside, whose names carry the date
    // behind .MDB.
    const auto folderFiles = [&] {
        return QDir(QFileInfo(f).absolutePath()).entryList({QStringLiteral("*.MDB*"), QStringLiteral("*.mdb*")}, QDir::Files);
    };
    const QByteArray fBefore = testsupport::readFile(f), hBefore = testsupport::readFile(h);
    const QStringList filesBefore = folderFiles();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.where);
        k.arm();
        rec.texts.clear();
        chonNam(next);
        // Lifted before the checks, because they read the same files and would otherwise meet the
        // fault themselves.
        fault::clear();
        ASSERT_EQ(rec.texts.size(), 1) << qPrintable(rec.texts.join('|'));
        // Only the start and the end are compared; the folder named between them is left open.
        EXPECT_TRUE(rec.texts[0].startsWith(
            QStringLiteral("Chưa chuyển được niên độ kế toán vì ổ đĩa chứa thư mục ")))
            << qPrintable(rec.texts[0]);
        EXPECT_TRUE(rec.texts[0].endsWith(
            QStringLiteral(" bị lỗi khi đọc, ghi.\r\nCác file dữ liệu của các niên độ vẫn giữ nguyên như trước, cần "
                           "kiểm tra lại ổ đĩa (hoặc đường nối mạng tới nó) rồi chuyển lại!")))
            << qPrintable(rec.texts[0]);
        EXPECT_EQ(exits, 0);
        expectYearInUse(nam);
        EXPECT_EQ(folderFiles(), filesBefore) << "nothing kept aside or made";
        EXPECT_EQ(testsupport::readFile(f), fBefore);
        EXPECT_EQ(testsupport::readFile(h), hBefore);
    }
    // Calls the message builder directly for a cause the cases above do not produce. It joins the
    // given phrases around the cause: what was not done, the cause, the state of the files, the
    // remedy, and what to do again.
    EXPECT_EQ(obstacleMessage({db::WriteObstacle::FolderGone, QStringLiteral("/mnt/ketoan")}, {
                  QStringLiteral("Chưa chuyển được niên độ kế toán"),
                  QStringLiteral("Các file dữ liệu của các niên độ vẫn giữ nguyên như trước"), QStringLiteral("chuyển lại")}),
              QStringLiteral("Chưa chuyển được niên độ kế toán vì không còn thấy thư mục /mnt/ketoan (ổ đĩa đã bị rút "
                             "ra hoặc mất đường nối mạng).\r\nCác file dữ liệu của các niên độ vẫn giữ nguyên như "
                             "trước, cần cắm lại ổ đĩa hoặc nối lại mạng rồi chuyển lại!"));

    // The disk back: the same files are the new year's.
    rec.texts.clear();
    chonNam(next);
    EXPECT_TRUE(rec.texts.isEmpty()) << qPrintable(rec.texts.join('|'));
    expectYearInUse(next);
}

// The new year's files cannot be written (a full disk, a folder without
// write permission, a disk failing where a file lands): the cause is told,
// no file of the new year is left behind (a finance file already made goes
// again when its reference file fails), and the year goes through once the
// cause is gone.
TEST_F(YearDialog, NewYearFilesThatCannotBeWrittenAreToldByTheCauseAndNoneIsLeft)
{
    namespace fault = testsupport::faultvfs;
    const QString next = namCach(1);
    const QString folder = pf.data();
    const QString f = finance(next), h = reference(next);
    const QString head = QStringLiteral("Chưa chuyển được niên độ kế toán vì ");
    const QString kept = QStringLiteral(".\r\nCác file dữ liệu của các niên độ vẫn giữ nguyên như trước, cần ");
    // A copy is written beside its target under this name, then renamed.
    const auto landing = [](const QString& target) { return target + QStringLiteral(".tmpcopy"); };
    // The second case lets the finance file be made and fails only on the reference file, so it
    // alone shows that a half-made year is taken back. The faults on a single file are armed on
    // the temporary name, where the copy is written, not on the final name.
    const struct {
        const char* cause;
        std::function<void()> arm;
        QString told;
    } cases[] = {
        {"full disk", [&] { fault::fillDisk(folder); },
         head + QStringLiteral("ổ đĩa chứa thư mục ") + folder + QStringLiteral(" đã đầy") + kept +
             QStringLiteral("giải phóng bớt chỗ trống trên ổ đĩa rồi chuyển lại!")},
        {"full disk when the reference file is written", [&] { fault::fillDisk(landing(h)); },
         head + QStringLiteral("ổ đĩa chứa thư mục ") + folder + QStringLiteral(" đã đầy") + kept +
             QStringLiteral("giải phóng bớt chỗ trống trên ổ đĩa rồi chuyển lại!")},
        {"folder without write permission", [&] { fault::denyFolderWrites(folder); },
         head + QStringLiteral("không có quyền ghi vào thư mục ") + folder + kept +
             QStringLiteral("được cấp quyền ghi vào thư mục này rồi chuyển lại!")},
        {"failing disk", [&] { fault::failInputOutput(landing(f)); },
         head + QStringLiteral("ổ đĩa chứa thư mục ") + folder + QStringLiteral(" bị lỗi khi đọc, ghi") + kept +
             QStringLiteral("kiểm tra lại ổ đĩa (hoặc đường nối mạng tới nó) rồi chuyển lại!")},
    };
    // The data files and what a copy leaves beside them (the failure log is
    // no data file).
    const auto dataFiles = [&] {
        return QDir(folder).entryList({QStringLiteral("*.MDB*"), QStringLiteral("*.mdb*"), QStringLiteral(".*")},
                                      QDir::Files | QDir::Hidden);
    };
    const QStringList filesBefore = dataFiles();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.cause);
        k.arm();
        rec.texts.clear();
        chonNam(next);
        fault::clear();
        // Compares the whole list, so a second message or a different cause fails as well.
        EXPECT_EQ(rec.texts, QStringList{k.told});
        EXPECT_EQ(exits, 0);
        expectYearInUse(nam);
        EXPECT_FALSE(QFileInfo::exists(f));
        EXPECT_FALSE(QFileInfo::exists(h));
        // Also finds a temporary copy left behind, such as TCCD2026.MDB.tmpcopy. As each case ends
        // with the folder unchanged, the next one needs no clean-up.
        EXPECT_EQ(dataFiles(), filesBefore);
    }

    rec.texts.clear();
    chonNam(next);
    EXPECT_TRUE(rec.texts.isEmpty()) << qPrintable(rec.texts.join('|'));
    expectYearInUse(next);
}

// A damaged file of the new year that cannot be kept aside (a full disk, a
// folder without write permission, a disk failing where the kept copy lands,
// the disk taken out as it is written): the cause is told, the damaged file
// stays as it was with no copy of it left beside it, the year stays, and the
// file is kept aside and made again once the cause is gone.
TEST_F(YearDialog, ADamagedFileOfTheNewYearThatCannotBeKeptAsideIsToldByTheCause)
{
    namespace fault = testsupport::faultvfs;
    const QString next = namCach(1);
    makeYear(next);
    const QString folder = pf.data();
    const QString f = finance(next);
    testsupport::writeFile(f, "not a database at all");
    const QString kept = f + QDate::currentDate().toString(QStringLiteral("ddMMyyyy"));
    // The kept copy is itself written under a temporary name first, for instance
    // TCCD2026.MDB05032025.tmpcopy, so a fault on this name strikes while the damaged original is
    // still in place.
    const QString landing = kept + QStringLiteral(".tmpcopy");
    const QString head = QStringLiteral("File ") + f +
                         QStringLiteral(" đã bị lỗi nhưng không đổi tên được để lưu lại nên chưa chuyển được niên độ "
                                        "kế toán vì ");
    const QString same = QStringLiteral(".\r\nCác file dữ liệu của các niên độ vẫn giữ nguyên như trước, cần ");
    const struct {
        const char* cause;
        std::function<void()> arm;
        QString told;
    } cases[] = {
        {"full disk", [&] { fault::fillDisk(folder); },
         head + QStringLiteral("ổ đĩa chứa thư mục ") + folder + QStringLiteral(" đã đầy") + same +
             QStringLiteral("giải phóng bớt chỗ trống trên ổ đĩa rồi chuyển lại!")},
        {"folder without write permission", [&] { fault::denyFolderWrites(folder); },
         head + QStringLiteral("không có quyền ghi vào thư mục ") + folder + same +
             QStringLiteral("được cấp quyền ghi vào thư mục này rồi chuyển lại!")},
        {"failing disk where the kept copy lands", [&] { fault::failInputOutput(landing); },
         head + QStringLiteral("ổ đĩa chứa thư mục ") + folder + QStringLiteral(" bị lỗi khi đọc, ghi") + same +
             QStringLiteral("kiểm tra lại ổ đĩa (hoặc đường nối mạng tới nó) rồi chuyển lại!")},
        {"disk taken out as the kept copy is written", [&] { fault::takeOutOnOpen(landing, folder); },
         head + QStringLiteral("không còn thấy thư mục ") + folder +
             QStringLiteral(" (ổ đĩa đã bị rút ra hoặc mất đường nối mạng)") + same +
             QStringLiteral("cắm lại ổ đĩa hoặc nối lại mạng rồi chuyển lại!")},
    };
    const auto dataFiles = [&] {
        return QDir(folder).entryList({QStringLiteral("*.MDB*"), QStringLiteral("*.mdb*"), QStringLiteral(".*")},
                                      QDir::Files | QDir::Hidden);
    };
    const QByteArray hBefore = testsupport::readFile(reference(next));
    const QStringList filesBefore = dataFiles();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.cause);
        k.arm();
        QStringList told;
        {
            // The disk comes back while the cause is shown, before the
            // year's files are opened again.
            msg::Recorder seen;
            // Replaces the usual recorder for this block only, because the handler must act at the
            // moment the message appears and not just note it. The texts go into told, as rec is
            // not what receives them here.
            msg::setHandler(
                [&](const QString& text, NoticeKind) {
                    fault::clear();
                    // Only the case with the disk taken out moves the folder away, to a name
                    // ending in -rutra. In the other cases it is still there and there is nothing
                    // to move back.
                    if (!QFileInfo(folder).isDir())
                        QDir().rename(folder + QStringLiteral("-rutra"), folder);
                    told << text;
                    return QStringLiteral("ok");
                },
                [] {});
            chonNam(next);
        }
        fault::clear();
        EXPECT_EQ(told, QStringList{k.told});
        EXPECT_EQ(exits, 0);
        expectYearInUse(nam);
        // The damaged file must keep its name and contents: it is the user's only copy until one
        // has been kept aside.
        EXPECT_EQ(testsupport::readFile(f), QByteArray("not a database at all"));
        EXPECT_EQ(testsupport::readFile(reference(next)), hBefore);
        EXPECT_EQ(dataFiles(), filesBefore) << "no kept copy, nothing made";
    }

    rec.texts.clear();
    chonNam(next);
    // Without the fault there is again one message, but now the one saying that the file was
    // renamed and kept. The year then opens with a newly made file.
    ASSERT_EQ(rec.texts.size(), 1) << qPrintable(rec.texts.join('|'));
    EXPECT_TRUE(
        rec.texts[0].startsWith(QStringLiteral("File TCCD") + next + QStringLiteral(".MDB đã bị lỗi và đã được")))
        << qPrintable(rec.texts[0]);
    EXPECT_EQ(testsupport::readFile(kept), QByteArray("not a database at all"));
    expectYearInUse(next);
}

// The template checked before the new year's finance file is made from it:
// on a failing disk or in a folder gone it is told by the cause, not as a
// damaged template; a full disk or a folder without write permission where
// it lies keeps nothing from being made of it (it is only read).
TEST_F(YearDialog, ATemplateOutOfReachIsToldByTheCauseNotAsDamaged)
{
    namespace fault = testsupport::faultvfs;
    const QString next = namCach(1);
    // The template gets a folder of its own, so a fault there strikes the template alone and not
    // the data folder where the new year's files are written.
    const QString place = pf.file(QStringLiteral("Mau"));
    QDir().mkpath(place);
    const QString tpl = place + QStringLiteral("/TCCDgoc.MDB");
    yearunit::copyFile(data(QStringLiteral("TCCDgoc.MDB")), tpl);
    G().gDuongDanTCCDGoc = tpl;
    const QString head = QStringLiteral("Chưa chuyển được niên độ kế toán vì ");
    const QString same = QStringLiteral(".\r\nCác file dữ liệu của các niên độ vẫn giữ nguyên như trước, cần ");
    const struct {
        const char* cause;
        // Undoes what clearing the faults does not, namely the renamed folder. The cases that only
        // arm a fault need nothing here.
        std::function<void()> arm, lift;
        QString told; // "": the year is made
    } cases[] = {
        {"failing disk", [&] { fault::failInputOutput(place); }, [] {},
         head + QStringLiteral("ổ đĩa chứa thư mục ") + place + QStringLiteral(" bị lỗi khi đọc, ghi") + same +
             QStringLiteral("kiểm tra lại ổ đĩa (hoặc đường nối mạng tới nó) rồi chuyển lại!")},
        {"folder gone", [&] { ASSERT_TRUE(QDir().rename(place, place + QStringLiteral("-rutra"))); },
         [&] { ASSERT_TRUE(QDir().rename(place + QStringLiteral("-rutra"), place)); },
         head + QStringLiteral("không còn thấy thư mục ") + place +
             QStringLiteral(" (ổ đĩa đã bị rút ra hoặc mất đường nối mạng)") + same +
             QStringLiteral("cắm lại ổ đĩa hoặc nối lại mạng rồi chuyển lại!")},
        {"full disk", [&] { fault::fillDisk(place); }, [] {}, QString()},
        {"folder without write permission", [&] { fault::denyFolderWrites(place); }, [] {}, QString()},
    };
    const QByteArray tplBefore = testsupport::readFile(tpl);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.cause);
        k.arm();
        rec.texts.clear();
        chonNam(next);
        fault::clear();
        k.lift();
        EXPECT_EQ(exits, 0);
        // The template is only a source, so it has to be the same byte for byte, whether or not
        // the year was made.
        EXPECT_EQ(testsupport::readFile(tpl), tplBefore);
        if (k.told.isEmpty()) {
            EXPECT_TRUE(rec.texts.isEmpty()) << qPrintable(rec.texts.join('|'));
            expectYearInUse(next);
            // The year was made, so it is left and its two files are removed. Otherwise the next
            // case would find the year in place, just open it, and never read the template.
            chonNam(nam);
            ASSERT_TRUE(QFile::remove(finance(next)));
            ASSERT_TRUE(QFile::remove(reference(next)));
            continue;
        }
        EXPECT_EQ(rec.texts, QStringList{k.told});
        expectYearInUse(nam);
        EXPECT_FALSE(QFileInfo::exists(finance(next)));
        EXPECT_FALSE(QFileInfo::exists(reference(next)));
    }
}

// An earlier year takes the empty reference template as it stands: a
// template on a failing disk or in a folder gone is told by the cause, not as
// a damaged one, and the finance file already made for the year goes again.
TEST_F(YearDialog, AReferenceTemplateOutOfReachIsToldByTheCauseAndNoneIsLeft)
{
    namespace fault = testsupport::faultvfs;
    const QString earlier = namCach(-1);
    const QString tpl = data(QStringLiteral("HTTKgoc.MDB"));
    const QString head = QStringLiteral("Chưa chuyển được niên độ kế toán vì ");
    const QString same = QStringLiteral(".\r\nCác file dữ liệu của các niên độ vẫn giữ nguyên như trước, cần ");
    // This template lies in the data folder, so the fault is put on the one file. The finance file
    // can still be made there, which gives the change something to take back when the reference
    // file fails.
    fault::failInputOutput(tpl);
    chonNam(earlier);
    fault::clear();
    EXPECT_EQ(rec.texts, QStringList{head + QStringLiteral("ổ đĩa chứa thư mục ") + pf.data() +
                                     QStringLiteral(" bị lỗi khi đọc, ghi") + same +
                                     QStringLiteral("kiểm tra lại ổ đĩa (hoặc đường nối mạng tới nó) rồi chuyển lại!")});
    EXPECT_EQ(exits, 0);
    expectYearInUse(nam);
    EXPECT_FALSE(QFileInfo::exists(finance(earlier)));
    EXPECT_FALSE(QFileInfo::exists(reference(earlier)));

    // The program's folder of templates gone.
    const QString program = G().gThuMucChuongTrinh;
    const QString moved = program + QStringLiteral("-rutra");
    // The folder is not really moved; the shared state just points to a path that does not exist.
    // The template is looked for in its data subfolder, which is the folder the message names.
    G().gThuMucChuongTrinh = moved;
    rec.texts.clear();
    chonNam(earlier);
    // Put back before the checks, and needed for the last attempt below, which has to find the
    // template again.
    G().gThuMucChuongTrinh = program;
    EXPECT_EQ(rec.texts, QStringList{head + QStringLiteral("không còn thấy thư mục ") + moved +
                                     QStringLiteral("/data (ổ đĩa đã bị rút ra hoặc mất đường nối mạng)") + same +
                                     QStringLiteral("cắm lại ổ đĩa hoặc nối lại mạng rồi chuyển lại!")});
    EXPECT_EQ(exits, 0);
    expectYearInUse(nam);
    EXPECT_FALSE(QFileInfo::exists(finance(earlier)));
    EXPECT_FALSE(QFileInfo::exists(reference(earlier)));

    rec.texts.clear();
    chonNam(earlier);
    EXPECT_TRUE(rec.texts.isEmpty()) << qPrintable(rec.texts.join('|'));
    expectYearInUse(earlier);
}

// Here the template can be read but is no database. The message therefore names the file and asks
// for a fresh copy, instead of giving a disk or a folder as the cause.
TEST_F(YearDialog, ADamagedTemplateLeavesTheYearAsItWas)
{
    testsupport::writeFile(data(QStringLiteral("TCCDgoc.MDB")), "damaged");
    const QString next = namCach(1);
    chonNam(next);
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("File dữ liệu gốc ") + data(QStringLiteral("TCCDgoc.MDB")) +
                                     QStringLiteral(" bị hỏng. Cần copy file này từ đĩa gốc mới có thể tạo niên độ "
                                                    "kế toán mới được!")});
    EXPECT_FALSE(QFile::exists(finance(next)));
    expectYearInUse(nam);
}

TEST_F(YearDialog, AYearThatFailsToOpenReturnsToTheYearBefore)
{
    const QString next = namCach(1);
    makeYear(next);
    const QString oldLocal = G().gDuongDanHTNamLocal;
    // The opener stands in for the step that opens the data files. For the new year it opens them
    // and still reports failure, so the return has to undo a session that has already moved. The
    // year is read at each call, so the second call, for the old year, opens normally and
    // succeeds.
    frmniendoketoan::setDatabaseOpener([next] {
        if (G().gNamLamViec == next) {
            MoCacFileDuLieu();
            return false;
        }
        return MoCacFileDuLieu();
    });
    chonNam(next);
    EXPECT_EQ(exits, 0);
    expectYearInUse(nam);
    EXPECT_EQ(G().gDuongDanHTNamLocal, oldLocal);
    // The handle on the year's reference file has to return too, not only the path stored beside
    // it.
    EXPECT_EQ(G().gDbHTNamLocal.path(), oldLocal);
    const QStringList mem = readFields(sysmemPath());
    ASSERT_GE(mem.size(), 3);
    // The start-up memory must name the old year, or the next start would go to the year that
    // failed to open.
    EXPECT_EQ(mem[2], nam);
}

TEST_F(YearDialog, AFailedReturnEndsTheProgramAfterItsMessage)
{
    const QString next = namCach(1);
    makeYear(next);
    // Fails for both years, so after the new year the way back fails as well. With no year left
    // open, the program tells the user to start it again and asks once to end.
    frmniendoketoan::setDatabaseOpener([] { return false; });
    chonNam(next);
    EXPECT_EQ(rec.texts,
              QStringList{QStringLiteral("Gặp lỗi khi đang quay lại niên độ kế toán cũ. Phải chạy lại chương trình!")});
    EXPECT_EQ(exits, 1);
}

// --- lock mode ---

class LockDialog : public yearunit::ProgramFixture {
protected:
    yearunit::ModalDriver driver;
};

// The list holds the last day of each month of the working year, in order, and the entry starts
// with today's day and month in that year.
TEST_F(LockDialog, OffersTheMonthEndsOfTheWorkingYear)
{
    struct Case {
        const char* year;
        const char* february;
    };
    // February is the only month that varies: 2024 is a leap year and 2025 is not, while 2000 is
    // one because it divides by 400 and 2100 is not, as it divides by 100 only.
    const QList<Case> cases = {{"2024", "29/02/2024"}, {"2025", "28/02/2025"}, {"2000", "29/02/2000"},
                               {"2100", "28/02/2100"}};
    for (const Case& c : cases) {
        const QString y = QLatin1String(c.year);
        G().gNamLamViec = y;
        // This marker text selects the lock mode. The chosen date comes back in the same variable,
        // so the marker has to be set anew before each opening.
        G().gNgayKhoaSo = QStringLiteral("datlaikhoasoketoan");
        QStringList items;
        QString entry, heading, label;
        driver.then("frmniendoketoan", [&](QWidget* w) {
            auto* d = asDialog(w);
            for (int i = 0; i < d->Combonamlamviec->count(); ++i)
                items << d->Combonamlamviec->itemText(i);
            entry = d->Combonamlamviec->currentText();
            heading = d->lbltrangthai->text();
            label = d->lblhopnhap->text();
            typeAndEnter(w, QString());
        });
        frmniendoketoan::showWindow(main);
        const QStringList want = {QStringLiteral("31/01/") + y, QLatin1String(c.february), QStringLiteral("31/03/") + y,
                                  QStringLiteral("30/04/") + y, QStringLiteral("31/05/") + y, QStringLiteral("30/06/") + y,
                                  QStringLiteral("31/07/") + y, QStringLiteral("31/08/") + y, QStringLiteral("30/09/") + y,
                                  QStringLiteral("31/10/") + y, QStringLiteral("30/11/") + y, QStringLiteral("31/12/") + y};
        EXPECT_EQ(items, want) << c.year;
        EXPECT_EQ(entry, QDate::currentDate().toString(QStringLiteral("dd/MM/")) + y) << c.year;
        EXPECT_EQ(heading, QStringLiteral("Đặt thời gian khoá sổ"));
        EXPECT_EQ(label, QStringLiteral("Ngày được chọn"));
        // A single space is the result for an entry left blank.
        EXPECT_EQ(G().gNgayKhoaSo, QStringLiteral(" "));
    }
}

// The result always carries the working year: a date without a year is completed (30/6 becomes
// 30/06/2024), and another year is replaced (15/06/2019 becomes 15/06/2024) without a message.
TEST_F(LockDialog, LeavesTheCheckedDateInTheWorkingYearOrABlank)
{
    struct Case {
        const char* typed;
        QString result;
    };
    const QString y = QStringLiteral("2024");
    const QList<Case> cases = {
        {"", QStringLiteral(" ")},
        {"   ", QStringLiteral(" ")},
        {"30/6", QStringLiteral("30/06/2024")},
        {"31/12/2024", QStringLiteral("31/12/2024")},
        {"15/06/2019", QStringLiteral("15/06/2024")},
        {"29/02/2024", QStringLiteral("29/02/2024")},
    };
    for (const Case& c : cases) {
        G().gNamLamViec = y;
        G().gNgayKhoaSo = QStringLiteral("datlaikhoasoketoan");
        rec.texts.clear();
        driver.then("frmniendoketoan", [&](QWidget* w) { typeAndEnter(w, QString::fromUtf8(c.typed)); });
        frmniendoketoan::showWindow(main);
        EXPECT_EQ(G().gNgayKhoaSo, c.result) << c.typed;
        EXPECT_TRUE(rec.texts.isEmpty()) << c.typed;
        // The year and its files are not touched in this mode.
        EXPECT_EQ(s().pathOf(db::schema::Finance), G().gDuongDanTCCD);
    }
}

// 2025 has no 29 February, so the date is refused, the entry is emptied and the same dialog stays
// open. Hence one handler types twice, unlike the refused years above, where the dialog opens anew
// and needs a second handler.
TEST_F(LockDialog, AnInvalidDateKeepsTheDialogOpen)
{
    G().gNamLamViec = QStringLiteral("2025");
    G().gNgayKhoaSo = QStringLiteral("datlaikhoasoketoan");
    bool stillOpen = false;
    // Starts with a text the dialog does not produce, so the comparison with an empty entry cannot
    // pass unless the handler has run.
    QString entryAfter = QStringLiteral("unset");
    driver.then("frmniendoketoan", [&](QWidget* w) {
        typeAndEnter(w, QStringLiteral("29/02/2025"));
        // Read inside the handler, between the two entries, because the second one closes the
        // dialog.
        stillOpen = w->isVisible();
        entryAfter = asDialog(w)->Combonamlamviec->currentText();
        typeAndEnter(w, QStringLiteral("28/02"));
    });
    frmniendoketoan::showWindow(main);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(entryAfter, QString());
    EXPECT_EQ(rec.texts.size(), 1); // the date check's own message
    EXPECT_EQ(G().gNgayKhoaSo, QStringLiteral("28/02/2025"));
}

} // namespace
