// Sending and receiving report files from the report window's buttons.
#include "budget/budget_fixture.h"
#include "support/faultvfs.h"
#include "support/runcontexts.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include "support/budgetprobe_ui.h"

using namespace budgettest;

namespace {

// Sends the report on show to a file under BCgui/2015 and takes such files back in, with a copy
// kept under BCnhan/2015. Most receiving tests write a file with gui(), prepare the register or
// the file, let the replaced file chooser return its path and then press Cmdnhapfile. Answers to
// questions go into rec.answers before the press, because the question comes up during it.
// rec.texts then shows which questions and messages came, and in which order. For a refused file
// the rows of finance are compared before and after.
class ReportFiles : public Fixture {
protected:
    frmNSCD* w = nullptr;
    void SetUp() override
    {
        Fixture::SetUp();
        // A failed ASSERT leaves only the function it stands in, so a failure inside
        // Fixture::SetUp() has to be asked for here before a window is opened on a half-made
        // fixture.
        if (HasFatalFailure())
            return;
        // The fixed day makes file names and folders predictable. 5 July 2015 is written without
        // leading zeros, so names end in "572015" and the folders are called 2015.
        BudgetWindowProbe::setToday([] { return QDate(2015, 7, 5); });
        w = moCuaSo();
        ASSERT_NE(w, nullptr);
    }
    // The folder is put together here and not read from the window, and nothing checks that a file
    // was written. Callers test for the file themselves. The path ends in a slash, so a name can
    // be added directly.
    QString gui()
    {
        const QString folder = pf.path() + QStringLiteral("/BCgui/2015/");
        click(BudgetWindowProbe::controls(w).Cmdxuatfile);
        return folder;
    }
    // "Nhập file BC" pressed by its key, as a user does.
    void pressImport()
    {
        QPushButton* b = BudgetWindowProbe::controls(w).Cmdnhapfile;
        // A disabled button would take no key. The ASSERT leaves this helper only, and the calling
        // test goes on to its own checks.
        ASSERT_TRUE(b->isEnabled());
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
    }
    // A folder whose path holds no "15", for the year test.
    static QString folderWithoutYear(std::unique_ptr<QTemporaryDir>& keep)
    {
        // The random part of the name may itself contain "15", so folders are made until one does
        // not. Each new QTemporaryDir replaces the last in keep, which removes the rejected
        // folder. The path stays valid only as long as the caller holds keep.
        for (;;) {
            keep = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/nscd-XXXXXX"));
            if (!keep->path().contains(QStringLiteral("15")))
                return keep->path();
        }
    }
};

TEST_F(ReportFiles, SendingWritesTheReportOnShow)
{
    const QString folder = gui();
    // The name joins the unit without accents or blanks, the kind, the period and the day of
    // sending: "CongdoancosoHoaBinh", "B07-", "QI" and "572015".
    const QString name = QStringLiteral("CongdoancosoHoaBinh-B07--QI.mdb572015");
    EXPECT_TRUE(QFileInfo::exists(folder + name));
    EXPECT_EQ(rec.last(), QStringLiteral("Đã chuyển xong báo cáo đang xem vào file có tên là \r\n") + name +
                              QStringLiteral("\r\n ở thư mục ") + pf.path() +
                              QStringLiteral("/BCgui/2015\r\nCần copy file này gửi cấp trên!"));
    // From the consolidated book: the same table names.
    click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
    trang(w, QStringLiteral("2"));
    gui();
    // A report for the whole year carries the year where the other name has its quarter, hence
    // "2015" in place of "QI".
    const QString s84 = QStringLiteral("LiendoanlaodonghuyenDongAnh-S84--2015.mdb572015");
    ASSERT_TRUE(QFileInfo::exists(folder + s84));
    // The sent file is itself a database. Attached under an alias, it can be queried beside the
    // books through the same connection.
    db::ScopedAttach a(s, folder + s84);
    ASSERT_TRUE(a.ok());
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM %1.tonghopbaocaoNSCD").arg(a.alias())), 1);
    // Only the header table is looked for here. The table chitieutonghopNSCD, which a B07- file
    // carries, must be missing from an S84- file.
    EXPECT_FALSE(s.hasTable(a.alias(), QStringLiteral("chitieutonghopNSCD")));
}

TEST_F(ReportFiles, SendingAReportWithoutUnitOrTitleWritesNothing)
{
    // The unit is a single blank and the title an empty string: both have to count as missing, and
    // the message has to name both.
    exec(QStringLiteral("UPDATE finance.baocaoNSCD SET Tendonvi = ' ', loaibaocao = '' WHERE id = ?"), {idHoaBinh});
    // The UPDATE went past the window, so Data1 must read the rows again before the boxes show the
    // emptied values.
    BudgetWindowProbe::controls(w).Data1.refresh();
    trang(w, QStringLiteral("1"));
    ASSERT_TRUE(BudgetWindowProbe::controls(w).Txtloaibaocao->text().isEmpty());
    gui();
    EXPECT_EQ(rec.last(), QStringLiteral("Cần phải bổ sung : Tên đơn vị  - Loại báo cáo"));
    // entryList gives an empty list for a missing folder too, so this holds whether or not the
    // folder was made before the refusal.
    EXPECT_TRUE(QDir(pf.path() + QStringLiteral("/BCgui/2015")).entryList(QDir::Files).isEmpty());
}

TEST_F(ReportFiles, ReceivingChecksTheYearThenTakesTheFileIn)
{
    std::unique_ptr<QTemporaryDir> keep;
    const QString root = folderWithoutYear(keep);
    // Last year's fourth quarter, sent in January, in a folder of this year.
    QString chosen = root + QStringLiteral("/2015/DonviA-B07--QIV.mdb1612015");
    // The lambda holds chosen by reference, so giving chosen another path further down changes
    // what the window is handed without setting a new chooser.
    BudgetWindowProbe::setFileChooser([&chosen](QWidget*) { return chosen; });
    // The content is no database at all, so the message about the year can only come from the
    // name.
    testsupport::writeFile(chosen, "x");
    click(BudgetWindowProbe::controls(w).Cmdnhapfile);
    EXPECT_EQ(rec.last(), QStringLiteral("File báo cáo này không trùng với niên độ kế toán hiện hành. Phải đổi niên độ "
                                         "kế toán hoặc chọn file báo cáo tài chính của năm 2015"));
    // The file is refused before anything is copied: not even the folder for received files is
    // there.
    EXPECT_FALSE(QFileInfo::exists(pf.path() + QStringLiteral("/BCnhan")));

    // A report written by the writer, sent from this book, then removed here
    // (a first quarter, under a name sent in April).
    const QString sent = gui() + QStringLiteral("CongdoancosoHoaBinh-B07--QI.mdb572015");
    chosen = root + QStringLiteral("/BC2015/DonviA-B07--QI.mdb1042015");
    // QFile::copy does not create folders, so the one for the target has to be there first.
    QDir().mkpath(QFileInfo(chosen).path());
    ASSERT_TRUE(QFile::copy(sent, chosen));
    // With the header and its lines gone, the report counts as not yet received, and the first
    // import runs through without a question.
    exec(QStringLiteral("DELETE FROM finance.baocaoNSCD WHERE id = ?"), {idHoaBinh});
    exec(QStringLiteral("DELETE FROM finance.chitieuNSCD WHERE IDdonvi = ?"), {idHoaBinh});
    // The remaining reports lose the block "Khối huyện" and the period "Quý I", and the filter
    // lists are then loaded anew. Both values can only be back in the combos later because the
    // import put them there.
    exec(QStringLiteral("UPDATE finance.baocaoNSCD SET Khoidonvi = 'Khối khác', kybaocao = 'Quý II'"));
    BudgetWindowProbe::NapHopDieuKienLoc(w);
    rec.texts.clear();
    click(BudgetWindowProbe::controls(w).Cmdnhapfile);
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Đã nhập xong dữ liệu trong file báo cáo được chọn!")});
    EXPECT_TRUE(QFileInfo::exists(pf.path() + QStringLiteral("/BCnhan/2015/DonviA-B07--QI.mdb1042015")));
    const qint64 id = number(QStringLiteral("SELECT max(id) FROM finance.baocaoNSCD"));
    EXPECT_GT(id, idS84);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Mtxttendonvi->text(), kHoaBinh);
    EXPECT_EQ(BudgetWindowProbe::state(w).mIdBaoCao, QStringLiteral(" ") + QString::number(id));
    EXPECT_EQ(muc(w), (QStringList{"05", "22", "27"}));
    // Four lines are stored although the list above names three items, so the two numbers are not
    // interchangeable.
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chitieuNSCD WHERE IDdonvi = ?"), {id}), 4);
    // coalesce turns a NULL superior into the word 'null'. Without it the joined text would be
    // NULL as a whole, and a failure would not show which part was wrong.
    EXPECT_EQ(text(QStringLiteral("SELECT coalesce(TencaptrenTT, 'null') || '|' || IDphongban FROM finance.baocaoNSCD "
                                  "WHERE id = ?"),
                   {id}),
              QStringLiteral("Liên đoàn lao động huyện Đông Anh|0"));
    EXPECT_EQ(QApplication::focusWidget(), BudgetWindowProbe::controls(w).Mtxttendonvi);
    // The filter combos offer the new report's block and period.
    EXPECT_GE(BudgetWindowProbe::controls(w).Combokhoidonvidanhap->findText(QStringLiteral("Khối huyện")), 0);
    EXPECT_GE(BudgetWindowProbe::controls(w).Combokybaocaodanhap->findText(QStringLiteral("Quý I")), 0);

    // Again: the question; "no" keeps everything, "yes" replaces.
    rec.texts.clear();
    rec.answers << QStringLiteral("no");
    click(BudgetWindowProbe::controls(w).Cmdnhapfile);
    // After "no" the question is the only text; the message that the import is done must not
    // follow.
    ASSERT_EQ(rec.texts.size(), 1);
    EXPECT_TRUE(rec.texts[0].startsWith(QStringLiteral("Đã có báo cáo ") + kB07));
    EXPECT_EQ(number(QStringLiteral("SELECT max(id) FROM finance.baocaoNSCD")), id);
    rec.texts.clear();
    rec.answers << QStringLiteral("yes");
    click(BudgetWindowProbe::controls(w).Cmdnhapfile);
    EXPECT_EQ(rec.texts.size(), 2);
    // "Yes" replaces the report: there is still exactly one for this unit, period and kind, but
    // with a higher id, so it is a new row and not the old one changed in place.
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.baocaoNSCD WHERE Tendonvi = ? AND kybaocao = 'Quý I' "
                                    "AND loaibaocao = ?"),
                     {kHoaBinh, kB07}),
              1);
    EXPECT_GT(number(QStringLiteral("SELECT max(id) FROM finance.baocaoNSCD")), id);

    // In the consolidated book the button does nothing.
    click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
    rec.texts.clear();
    // The handler is called directly because the button is disabled in the consolidated book, and
    // a click would not show what the handler itself does.
    BudgetWindowProbe::Cmdnhapfile_Click(w);
    EXPECT_TRUE(rec.texts.isEmpty());
}

// A report whose header names another direct superior joins this office's
// consolidations only when the user, told the superior's name, says so.
TEST_F(ReportFiles, AReportOfAnotherSuperiorIsTakenInOnlyAfterTheUsersYes)
{
    const QString other = QStringLiteral("Liên đoàn Lao động huyện Sóc Sơn");
    // The other superior is written into the saved header before sending, so that it travels
    // inside the file.
    exec(QStringLiteral("UPDATE finance.baocaoNSCD SET TencaptrenTT = ? WHERE id = ?"), {other, idHoaBinh});
    BudgetWindowProbe::controls(w).Data1.refresh();
    trang(w, QStringLiteral("1"));
    ASSERT_EQ(BudgetWindowProbe::currentId(w), idHoaBinh);
    const QString sent = gui() + QStringLiteral("CongdoancosoHoaBinh-B07--QI.mdb572015");
    // Header and lines are removed so that no question about a report already there can mix with
    // the one about the superior.
    exec(QStringLiteral("DELETE FROM finance.chitieuNSCD WHERE IDdonvi = ?"), {idHoaBinh});
    exec(QStringLiteral("DELETE FROM finance.baocaoNSCD WHERE id = ?"), {idHoaBinh});
    BudgetWindowProbe::setFileChooser([&sent](QWidget*) { return sent; });
    const qint64 before = number(QStringLiteral("SELECT count(*) FROM finance.baocaoNSCD"));
    // The question has to name both the superior found in the file and this office, so the user
    // can tell which of them is meant.
    const QString question = QStringLiteral("Báo cáo ") + kB07 + QStringLiteral(" của đơn vị ") + kHoaBinh +
                             QStringLiteral(" ghi cấp trên trực tiếp là ") + other + QStringLiteral(", không phải ") + kMinh +
                             QStringLiteral(". Có tiếp tục nhập báo cáo này không ?");
    rec.texts.clear();
    rec.answers << QStringLiteral("no");
    click(BudgetWindowProbe::controls(w).Cmdnhapfile);
    EXPECT_EQ(rec.texts, QStringList{question});
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.baocaoNSCD")), before);
    rec.texts.clear();
    rec.answers << QStringLiteral("yes");
    click(BudgetWindowProbe::controls(w).Cmdnhapfile);
    // After "yes" the question comes first and the message second, and exactly one header is
    // added.
    EXPECT_EQ(rec.texts, (QStringList{question, QStringLiteral("Đã nhập xong dữ liệu trong file báo cáo được chọn!")}));
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.baocaoNSCD")), before + 1);
}

// A copy cut short on its way: told by its name as damaged, before the
// question about the copy already taken in, which stays.
TEST_F(ReportFiles, ADamagedFileIsToldByNameAndAsksNothing)
{
    const QString sent = gui() + QStringLiteral("CongdoancosoHoaBinh-B07--QI.mdb572015");
    QFile in(sent);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray whole = in.readAll();
    const QString chosen = pf.path() + QStringLiteral("/nhan/CongdoancosoHoaBinh-B07--QI.mdb1072015");
    QDir().mkpath(QFileInfo(chosen).path());
    // Two thirds of the bytes are kept: of 90000 bytes, the first 60000. The file thus begins as a
    // proper one and breaks off later.
    testsupport::writeFile(chosen, whole.left(whole.size() * 2 / 3));
    BudgetWindowProbe::setFileChooser([&chosen](QWidget*) { return chosen; });
    // Whole rows of both tables are kept, so a changed value would be noticed and not only a
    // changed count.
    const QStringList before = rows(QStringLiteral("SELECT * FROM finance.baocaoNSCD ORDER BY id"));
    const QStringList lines = rows(QStringLiteral("SELECT * FROM finance.chitieuNSCD ORDER BY id"));
    rec.texts.clear();
    click(BudgetWindowProbe::controls(w).Cmdnhapfile);
    // Cut short, its header is lost with the rest: what was taken in
    // before is said to stay, without naming it.
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("File báo cáo CongdoancosoHoaBinh-B07--QI.mdb1072015 đã bị hỏng, không "
                                                    "đọc được hết dữ liệu trong file nên chưa nhập được báo cáo này.\r\nCác "
                                                    "báo cáo đã nhập không thay đổi.\r\nCần lấy lại file báo cáo từ "
                                                    "đơn vị gửi.")});
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM finance.baocaoNSCD ORDER BY id")), before);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM finance.chitieuNSCD ORDER BY id")), lines);
}

// The file chosen through a link to its own copy in BCnhan/2015 (as another
// drive letter or a network path reaches it at an office) is that copy: it
// is taken in, and stays.
TEST_F(ReportFiles, AFileChosenThroughALinkToItsCopyIsTakenInAndKept)
{
    const QString name = QStringLiteral("CongdoancosoHoaBinh-B07--QI.mdb572015");
    const QString sent = gui() + name;
    const QString folder = pf.path() + QStringLiteral("/BCnhan/2015");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(sent, folder + u'/' + name));
    const QByteArray bytes = testsupport::readFile(folder + u'/' + name);
    // The link "nhan" leads to BCnhan/2015, so the chosen path and the path of the copy differ as
    // text but reach the same file. Clearing the old copy to make room for the new one would
    // destroy the source.
    ASSERT_TRUE(QFile::link(folder, pf.path() + QStringLiteral("/nhan")));
    const QString chosen = pf.path() + QStringLiteral("/nhan/") + name;
    BudgetWindowProbe::setFileChooser([&chosen](QWidget*) { return chosen; });
    const qint64 lines = number(QStringLiteral("SELECT count(*) FROM finance.chitieuNSCD WHERE IDdonvi = ?"), {idHoaBinh});
    // Without this the comparison at the end could pass with no lines on either side.
    ASSERT_GT(lines, 0);
    exec(QStringLiteral("DELETE FROM finance.chitieuNSCD WHERE IDdonvi = ?"), {idHoaBinh});
    exec(QStringLiteral("DELETE FROM finance.baocaoNSCD WHERE id = ?"), {idHoaBinh});
    rec.texts.clear();
    pressImport();
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Đã nhập xong dữ liệu trong file báo cáo được chọn!")});
    // Byte for byte the same under both paths: the import neither emptied, shortened nor removed
    // the file.
    EXPECT_EQ(testsupport::readFile(folder + u'/' + name), bytes);
    EXPECT_EQ(testsupport::readFile(chosen), bytes);
    const qint64 id = number(QStringLiteral("SELECT max(id) FROM finance.baocaoNSCD"));
    EXPECT_EQ(text(QStringLiteral("SELECT Tendonvi FROM finance.baocaoNSCD WHERE id = ?"), {id}), kHoaBinh);
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chitieuNSCD WHERE IDdonvi = ?"), {id}), lines);
}

// A file with a text where an amount goes is refused by its line and column
// before the question about the report already there; a full disk is told
// as full. Neither changes a report.
TEST_F(ReportFiles, ATextAmountIsToldByLineAndColumnAndAFullDiskAsFull)
{
    namespace fault = testsupport::faultvfs;
    // The destructor lifts the full disk on every way out, including an ASSERT that leaves the
    // test early, so later tests do not meet it.
    struct Lift {
        ~Lift() { fault::clear(); }
    } lift;
    const QString name = QStringLiteral("CongdoancosoHoaBinh-B07--QI.mdb572015");
    const QString sent = gui() + name;
    const QString chosen = pf.path() + QStringLiteral("/nhan/") + name;
    QDir().mkpath(QFileInfo(chosen).path());
    ASSERT_TRUE(QFile::copy(sent, chosen));
    {
        // The attachment lives in a block of its own, so it ends before the window opens the same
        // file for the import.
        db::ScopedAttach a(s, chosen);
        ASSERT_TRUE(a.ok());
        exec(QStringLiteral("UPDATE %1.chitieutonghopNSCD SET Sodutoan = '12abc' WHERE rowid = (SELECT min(rowid) FROM "
                            "%1.chitieutonghopNSCD)")
                 .arg(a.alias()));
    }
    BudgetWindowProbe::setFileChooser([&chosen](QWidget*) { return chosen; });
    const QStringList before = rows(QStringLiteral("SELECT * FROM finance.baocaoNSCD ORDER BY id"));
    const QStringList lines = rows(QStringLiteral("SELECT * FROM finance.chitieuNSCD ORDER BY id"));
    rec.texts.clear();
    // No question is expected, yet an answer lies ready. Should the question come, it would be
    // answered and appear as an extra text, and the comparison below would fail.
    rec.answers << QStringLiteral("yes");
    pressImport();
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("File báo cáo ") + name +
                                     QStringLiteral(" có số liệu không dùng được ở dòng thứ 1, cột Sodutoan: \"12abc\" không "
                                                    "phải là số, nên chưa nhập được báo cáo này.\r\nCác báo cáo đã nhập "
                                                    "không thay đổi.\r\nCần lấy lại file báo cáo từ đơn vị gửi.")});
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM finance.baocaoNSCD ORDER BY id")), before);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM finance.chitieuNSCD ORDER BY id")), lines);

    // The sound file on a full disk: told so, the earlier copy kept.
    const QString copy = pf.path() + QStringLiteral("/BCnhan/2015/") + name;
    const QByteArray earlier = testsupport::readFile(copy);
    // Guards the later comparison: two missing files would also compare as equal.
    ASSERT_FALSE(earlier.isEmpty());
    // The sound content is put back under the chosen path, so the amount from the first half can
    // no longer be the reason for a refusal.
    testsupport::writeFile(chosen, testsupport::readFile(sent));
    // Only the folder of received copies is named as full. The chosen file lies in "nhan", outside
    // it, so the failure belongs to the writing of the copy and not to the reading.
    fault::fillDisk(pf.path() + QStringLiteral("/BCnhan"));
    rec.texts.clear();
    // The "yes" of the first half was not asked for and may still be waiting, so the list is
    // emptied before the new answer goes in.
    rec.answers.clear();
    rec.answers << QStringLiteral("yes");
    pressImport();
    ASSERT_EQ(rec.texts.size(), 1);
    // Start and end are checked apart, and the folder named between them is left open.
    EXPECT_TRUE(rec.texts[0].startsWith(QStringLiteral("Chưa nhập được báo cáo vì ổ đĩa chứa thư mục ")))
        << rec.texts[0].toStdString();
    EXPECT_TRUE(rec.texts[0].endsWith(QStringLiteral(" đã đầy.\r\nCác báo cáo đã nhập không thay đổi, cần giải phóng bớt "
                                                     "chỗ trống trên ổ đĩa rồi nhập lại!")))
        << rec.texts[0].toStdString();
    EXPECT_EQ(testsupport::readFile(copy), earlier);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM finance.baocaoNSCD ORDER BY id")), before);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM finance.chitieuNSCD ORDER BY id")), lines);
}

TEST_F(ReportFiles, ReceivingNeedsTheRightToEnterReports)
{
    G().gQuyenHan = QStringLiteral("Ks-Nx");
    testsupport::refreshKeptFromShared(); // as the command that changes the run
    bool asked = false;
    // The chooser notes that it was called and returns an empty path, so the test can tell a
    // refusal before the file dialog from one after it.
    BudgetWindowProbe::setFileChooser([&asked](QWidget*) {
        asked = true;
        return QString();
    });
    // Calls the import itself and not the button, so the right has to be checked inside it and not
    // merely by disabling a control.
    BudgetWindowProbe::NhapFileBaoCao(w);
    EXPECT_EQ(rec.last(), QStringLiteral("Bạn chỉ có quyền xem, không có quyền nạp sửa số liệu!"));
    EXPECT_FALSE(asked);
}

} // namespace
