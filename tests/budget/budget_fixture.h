/*
 * Fills the finance and reference files with a small set of reports before each test and gives the
 * tests steps to open the report window and read its grids. SetUp runs the catalogs fixture first,
 * resets the probe and the shared state, then inserts the rows and keeps the report ids in
 * members. moCuaSo opens the main window on first use and clicks the toolbar button; the reading
 * helpers take the window it returns and reach its parts through BudgetWindowProbe. TearDown
 * removes the report window, then the main window, then runs the base's part.
 */
#pragma once
// A budget report year for the report window's tests: the files of 2015 of an
// upper office ("Liên đoàn lao động huyện Đông Anh"), two subordinate units in
// the unit list, the item chart, and the reports of both books:
//   input book   B07- Hoà Bình Quý I (items 05, 22, 27 and 99, which the chart
//                lacks), B07- An Phú Quý I (temporary, 1111), B14- Hoà Bình
//                Cả năm, B15- of the own unit (items 05, 22, 27);
//   consolidated B12- (three unit rows), S84- (rows coded 03, 01, 02).
#include "support/keys_ui.h"
#include "support/mainwindow_ui.h"
#include "catalogs/catalogs_fixture.h"
#include "budget/frmNSCD.h"
#include "support/budgetprobe_ui.h"
#include "mainwindow/frmmain.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/datagrid.h"
#include "startup/referencelists.h"
#include "core/shell.h"

#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include "support/reportkinds.h"

namespace budgettest {

using namespace reportkinds;

inline const QString kHoaBinh = QStringLiteral("Công đoàn cơ sở Hoà Bình");
inline const QString kAnPhu = QStringLiteral("Công đoàn cơ sở An Phú");
inline const QString kMinh = QStringLiteral("Liên đoàn lao động huyện Đông Anh");

// A derived fixture calls this SetUp before its own steps, since it overwrites the rights and
// other shared state. A test that needs the files alone can leave the windows unopened.
class Fixture : public catalogstest::Fixture {
protected:
    // The built report layouts, where the program folder keeps them.
    void copyReportTemplates()
    {
        // The folder has to exist first because QFile::copy creates none. It does not overwrite
        // either, so a layout already there stays as it is.
        QDir(pf.path()).mkpath(QStringLiteral("report"));
        for (const QString& f : QDir(testsupport::layoutDir()).entryList({"*.rpt"}))
            QFile::copy(testsupport::layoutDir() + u'/' + f, pf.file(QStringLiteral("report/") + f));
    }
    void SetUp() override
    {
        catalogstest::Fixture::SetUp();
        // A fatal failure in the base's SetUp returns from that function alone, so it is checked
        // here before anything is written to files that may not be there.
        if (HasFatalFailure())
            return;
        BudgetWindowProbe::forgetRun();
        BudgetWindowProbe::setFileChooser({});
        BudgetWindowProbe::setToday({});
        SharedState& g = G();
        g.gQuyenHan = QStringLiteral("Ks-Ts-Ns");
        g.gCoDungTaiKhoan = true;
        g.gLaCongDoanCoSo = false;
        g.gChoPhepMenu = true;
        // There is no WHERE, so this changes the rows already in the table and adds none. It makes
        // kMinh the own unit, the name the B15 report and the consolidated books carry.
        exec(QStringLiteral("UPDATE reference.thongtinchung SET Tendonvi = ?, Loaidonvi = ?, TencaptrenTT = ?"),
             {kMinh, QStringLiteral("Liên đoàn lao động"), QStringLiteral("Liên đoàn lao động thành phố")});
        phongBan(kHoaBinh, QStringLiteral("01"), QStringLiteral("HB"));
        phongBan(kAnPhu, QStringLiteral("02"), QStringLiteral("AP"));
        // The chart is emptied so that it holds just the three items below; this is what leaves
        // item 99 of the first report without an entry.
        exec(QStringLiteral("DELETE FROM reference.MLNSCD"));
        for (auto [muc, ten] : {std::pair{"05", "Thu đoàn phí công đoàn"}, std::pair{"22", "Thu kinh phí công đoàn"},
                                std::pair{"27", "Chi lương, phụ cấp"}})
            insert(db::schema::Reference, QStringLiteral("MLNSCD"),
                   {{"muc", muc}, {"tieumuc", "00"}, {"ploaibc", "1"}, {"chitieu", QString::fromUtf8(ten)}});

        idHoaBinh = baoCao(kB07, QStringLiteral("Quý I"), kHoaBinh, QStringLiteral("01"), 0,
                           {"05", "22", "27", "99"});
        idAnPhu = baoCao(kB07, QStringLiteral("Quý I"), kAnPhu, QStringLiteral("02"), 1111, {"05", "22"});
        idB14 = baoCao(kB14, QStringLiteral("Cả năm"), kHoaBinh, QStringLiteral("01"), 0, {"05", "27"});
        idB15 = baoCao(kB15, QStringLiteral("Cả năm"), kMinh, QString(), 0, {"05", "22", "27"});
        // The head comes first because its id goes into IDdonvi of the rows, which tie themselves
        // to the report by it.
        idB12 = baoCaoTongHop(kB12, QStringLiteral("Quý I"));
        for (auto [stt, ten] : {std::pair{1, "Trường A"}, std::pair{2, "Trường B"}, std::pair{3, "Trường C"}})
            insert(db::schema::Finance, QStringLiteral("tonghopchitietTHSNCT"),
                   {{"IDdonvi", idB12}, {"STT", stt}, {"tendonvibc", QString::fromUtf8(ten)}, {"Strf05", "12"},
                    {"f05", 12000}});
        idS84 = baoCaoTongHop(kS84, QStringLiteral("Cả năm"));
        // Codes 03, 01, 02; name keys put them as 02, 03, 01.
        for (auto [ma, ten, khoa] : {std::tuple{"03", "Công đoàn C", "b"}, std::tuple{"01", "Công đoàn A", "c"},
                                     std::tuple{"02", "Công đoàn B", "a"}})
            insert(db::schema::Finance, QStringLiteral("TonghopchitietTHNSCD"),
                   {{"IDdonvi", idS84}, {"tendonvi", ma}, {"tendonvibc", QString::fromUtf8(ten)}, {"tinhnganh", khoa},
                    {"quanhuyen", "K1"}, {"ploaibc", 1}});
    }
    void TearDown() override
    {
        // There is no window when the test opened none or has closed it. Otherwise it is put back
        // to View, whatever mode the test left it in, and deleted before the main window closes.
        if (frmNSCD* f = frmNSCD::instance()) {
            BudgetWindowProbe::setWindowMode(f, WindowMode::View);
            delete f;
        }
        testsupport::closeMainWindow(main);
        // The probe's settings are static and would carry over to the next test in the same
        // process.
        BudgetWindowProbe::setFileChooser({});
        BudgetWindowProbe::setToday({});
        catalogstest::Fixture::TearDown();
    }

    // A report of the input book with one line per item; its id.
    qint64 baoCao(const QString& title, const QString& period, const QString& unit, const QString& code, int temp,
                  std::initializer_list<const char*> items)
    {
        const qint64 id = insert(db::schema::Finance, QStringLiteral("baocaoNSCD"),
                                 {{"loaibaocao", title}, {"kybaocao", period}, {"Tendonvi", unit}, {"madonvi", code},
                                  {"Loaidonvi", "Cơ sở HCSN"}, {"Khoidonvi", "Khối huyện"}, {"Tendonvicap2", "Hà Nội"},
                                  {"Madonvicap2", "01"}, {"Tendonvicap3", "Đông Anh"}, {"IDphongban", temp},
                                  {"TencaptrenTT", kMinh}, {"matt", unit}});
        // Amounts follow the line number, so each line can be told apart: the third item gets 3000
        // shown as "3" and 6000 shown as "6".
        int stt = 0;
        for (const char* muc : items) {
            ++stt;
            insert(db::schema::Finance, QStringLiteral("chitieuNSCD"),
                   {{"IDdonvi", id}, {"tendonvi", unit}, {"Ploaibc", "1"}, {"STT", stt}, {"masomuc", muc},
                    {"masotieumuc", "00"}, {"Sodutoan", 1000 * stt}, {"StrSodutoan", QString::number(stt)},
                    {"Soquyettoan", 2000 * stt}, {"StrSoquyettoan", QString::number(2 * stt)}});
        }
        return id;
    }
    qint64 baoCaoTongHop(const QString& title, const QString& period)
    {
        return insert(db::schema::Finance, QStringLiteral("TonghopbaocaoNSCD"),
                      {{"loaibaocao", title}, {"kybaocao", period}, {"Tendonvi", kMinh}, {"IDphongban", 0}});
    }

    void moChuongTrinh()
    {
        main = testsupport::openMainWindow([] { frmNSCD::registerOpeners(); });
        ASSERT_TRUE(main);
    }
    // Opens the report window from the toolbar.
    frmNSCD* moCuaSo()
    {
        if (!main)
            moChuongTrinh();
        // Checked a second time because a failed ASSERT in moChuongTrinh leaves that function but
        // not this one.
        if (!main)
            return nullptr;
        testsupport::clickTool(main, QStringLiteral("nscd"));
        frmNSCD* w = frmNSCD::instance();
        if (w)
            testsupport::activateMainWindow(main);
        return w;
    }
    // Types a record number and Enter.
    void trang(frmNSCD* w, const QString& t)
    {
        BudgetWindowProbe::controls(w).mrecnum->setFocus();
        // With the old number selected, the typed text replaces it; for an empty text the Delete
        // key clears the selection instead.
        BudgetWindowProbe::controls(w).mrecnum->selectAll();
        if (t.isEmpty())
            QTest::keyClick(BudgetWindowProbe::controls(w).mrecnum, Qt::Key_Delete);
        else
            testsupport::typeKeys(BudgetWindowProbe::controls(w).mrecnum, t);
        QTest::keyClick(BudgetWindowProbe::controls(w).mrecnum, Qt::Key_Return);
    }
    // The list's rows as shown.
    QStringList shownRows(frmNSCD* w)
    {
        QStringList out;
        for (int i = 0; i < BudgetWindowProbe::state(w).mLuoiDanhSach->rowCount(); ++i)
            out << BudgetWindowProbe::state(w).mLuoiDanhSach->textAt(i, 0);
        return out;
    }
    // Item codes of the detail lines on show, in grid order.
    QStringList muc(frmNSCD* w)
    {
        QStringList out;
        // The column is looked up by name in the grid now current, so the position may differ from
        // grid to grid.
        const int c = BudgetWindowProbe::state(w).mLuoiHienHanh->columnOf(QStringLiteral("masomuc"));
        for (int i = 0; i < BudgetWindowProbe::state(w).mLuoiHienHanh->rowCount(); ++i)
            out << BudgetWindowProbe::state(w).mLuoiHienHanh->textAt(i, c);
        return out;
    }
    // Runs the posted events and the deletions they asked for.
    static void flush()
    {
        // Posted events go first, as they may call deleteLater; the second call then carries out
        // those deletions, which processEvents alone can leave pending.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void click(QAbstractButton* b)
    {
        b->setFocus();
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // The grids on show.
    QStringList luoiHien(frmNSCD* w)
    {
        // isVisibleTo asks whether a grid would show if the window did, so the answer does not
        // depend on the window being on screen.
        QStringList out;
        for (const QString& n : budget::detailGridNames())
            if (BudgetWindowProbe::gridByName(w, n)->isVisibleTo(w))
                out << n;
        return out;
    }

    frmmain* main = nullptr;
    qint64 idHoaBinh = 0, idAnPhu = 0, idB14 = 0, idB15 = 0, idB12 = 0, idS84 = 0;
};

} // namespace budgettest
