#pragma once
// A voucher year for the voucher window's tests: the files of 2015 with
// receipts, payments, a kind whose name holds an apostrophe and payment
// orders, each with lines; the main window to open the voucher window from;
// helpers that type into boxes and leave them with real keys.
#include "support/keys_ui.h"
#include "support/mainwindow_ui.h"
#include "catalogs/catalogs_fixture.h"
#include "mainwindow/frmmain.h"
#include "startup/referencelists.h"
#include "core/shell.h"
#include "core/voucherdata.h"
#include "vouchers/frmnap.h"
#include "support/voucherprobe_ui.h"
#include "vouchers/frmnap_quickframe.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/datagrid.h"

#include <QtCore/QDate>

#include <initializer_list>
#include <vector>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include "support/seed.h"

namespace vouchertest {

// Kind names of the fixture year.
inline const QString kThu = QStringLiteral("Phiếu thu");             // PT: 3 vouchers
inline const QString kChi = QStringLiteral("Phiếu chi");             // PC: 2 vouchers
inline const QString kKhac = QStringLiteral("Chứng từ 'đặc biệt'"); // DB: 1 voucher
inline const QString kUNC = QStringLiteral("Lập phiếu UNC");         // 2 payment orders
inline const QString kTatCa = QStringLiteral("(Tất cả CT)");

class Fixture : public catalogstest::Fixture {
protected:
    // withReports: the program folder holds the report layouts.
    explicit Fixture(bool withReports = false) : catalogstest::Fixture(withReports) {}
    void SetUp() override
    {
        catalogstest::Fixture::SetUp();
        if (HasFatalFailure())
            return;
        SharedState& g = G();
        g.gQuyenHan = QStringLiteral("Ks-Ts-Ns");
        g.gNgayKhoaSo = QStringLiteral(" ");
        g.gCoDungTaiKhoan = true;
        g.gCoNhapNgayCT = true;
        g.gBangChungTu = QStringLiteral("chungtu");
        g.gBangChiTietCT = QStringLiteral("chitietct");
        g.gChoPhepMenu = true;
        VoucherWindowProbe::setTodayForTesting(QDate(2015, 6, 15));

        insert(db::schema::Reference, QStringLiteral("loaict"),
               {{"loaict", kKhac}, {"chutat", "db"}, {"matt", 20}, {"cothesua", ""}});
        insert(db::schema::Reference, QStringLiteral("loaict"),
               {{"loaict", "Chứng từ không mã"}, {"chutat", ""}, {"matt", 21}, {"cothesua", ""}});

        // Vouchers: PT 1..3, PC 1..2, one of the apostrophe kind; the year's
        // latest voucher is PT 3.
        chungTu(kThu, 1, "05/01/2015", "Nguyễn Văn A");
        chungTu(kThu, 2, "30/12/2015", "Trần Thị B");
        chungTu(kThu, 3, "31/12/2015", "Lê C");
        chungTu(kChi, 1, "15/01/2015", "Phạm D");
        chungTu(kChi, 2, "20/02/2015", "Hoàng E");
        chungTu(kKhac, 1, "01/03/2015", "Vũ F");
        chungTu(kUNC, 1, "02/02/2015", "Kho bạc", QStringLiteral("UNC"));
        chungTu(kUNC, 2, "03/03/2015", "Ngân hàng", QStringLiteral("UNC"));

        phongBan(QStringLiteral("Phòng Tài vụ"), QStringLiteral("TV01"), QStringLiteral("ptv"));
        testsupport::seed(s, QStringLiteral("UPDATE reference.phongban SET diachi = '12 Lý Thường Kiệt', tennganhang = 'Vietcombank', "
                              "taikhoan = '0011', masonsnn = '', makhobac = 'KB9' WHERE maphongban = 'TV01'"));
        doiTuong(QStringLiteral("Công ty Sao Mai"), QStringLiteral("Phòng Tài vụ"), QString(), QStringLiteral("csm"));
        insert(db::schema::Local, QStringLiteral("chutat"), {{"chutat", "hn"}, {"chudu", "Hà Nội"}, {"matt", "hn"}});
    }
    void TearDown() override
    {
        if (frmnap* f = frmnap::instance()) {
            VoucherWindowProbe::setMode(f, vouchers::DraftMode::View);
            delete f;
        }
        testsupport::closeMainWindow(main);
        voucherdata::setBinder({});
        VoucherWindowProbe::setTodayForTesting(QDate());
        catalogstest::Fixture::TearDown();
    }

    // One voucher with two lines; returns its id.
    qint64 chungTu(const QString& kind, int so, const QString& ngay, const QString& nguoi,
                   const QString& table = QStringLiteral("chungtu"))
    {
        const QString key = ngay.mid(6, 4) + ngay.mid(3, 2) + ngay.left(2);
        const QString code = kind == kThu ? QStringLiteral("PT") : kind == kChi ? QStringLiteral("PC")
                             : kind == kUNC ? QStringLiteral("UNC") : QStringLiteral("DB");
        const qint64 id = insert(db::schema::Finance, table,
                                 {{"loaict", kind}, {"soct", so}, {"sohieuct", code + u' ' + QString::number(so)},
                                  {"ngayct", ngay}, {"ngayctchuan", key}, {"ngaynhap", ngay}, {"ngaynhapchuan", key},
                                  {"nguoigiaodich", nguoi}, {"diachidienthoai", QStringLiteral("Địa chỉ ") + nguoi},
                                  {"noidunggiaodich", QStringLiteral("Nội dung ") + nguoi}, {"idcu", 0}});
        const QString lines = table == QLatin1String("UNC") ? QStringLiteral("chitietUNC") : QStringLiteral("chitietct");
        for (int i = 1; i <= 2; ++i)
            insert(db::schema::Finance, lines,
                   {{"idct", id}, {"chitietctid", i}, {"matkno", QStringLiteral("111")}, {"matkco", QStringLiteral("511")},
                    {"diengiai", nguoi + QStringLiteral(" dòng ") + QString::number(i)}, {"sotienvnd", 1000 * i}});
        return id;
    }

    // The main window with the voucher window's part registered, and the
    // reference lists of the year loaded.
    void moChuongTrinh()
    {
        main = testsupport::openMainWindow([] { frmnap::registerOpeners(); });
        ASSERT_TRUE(main);
    }
    // Opens the voucher window from the toolbar.
    frmnap* moCuaSo()
    {
        if (!main)
            moChuongTrinh();
        if (!main)
            return nullptr;
        testsupport::clickTool(main, QStringLiteral("nap"));
        frmnap* w = frmnap::instance();
        EXPECT_NE(w, nullptr);
        if (w)
            testsupport::activateMainWindow(main);
        return w;
    }

    // The reference file's starter rows (chart of accounts, budget items,
    // counterparty kinds, funding sources) in place of the fixture's, as a
    // fresh install has them.
    void useStarterReference()
    {
        ASSERT_TRUE(s.attach(QStringLiteral("starter"), testsupport::templateDir() + QStringLiteral("/HTTKgoc.MDB")));
        for (const char* t : {"taikhoan", "MLNSCD", "loaidoituong", "nguonkp"}) {
            exec(QStringLiteral("DELETE FROM reference.%1").arg(QLatin1String(t)));
            exec(QStringLiteral("INSERT INTO reference.%1 SELECT * FROM starter.%1").arg(QLatin1String(t)));
        }
        ASSERT_TRUE(s.detach(QStringLiteral("starter")));
    }
    // No voucher nor payment order of the fixture's own, and `more` tables
    // emptied beside them: a year that starts from the templates.
    void clearVouchers(std::initializer_list<const char*> more = {})
    {
        for (const char* t : {"finance.chungtu", "finance.chitietct", "finance.UNC", "finance.chitietUNC",
                              "finance.tonghopchitietct"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        for (const char* t : more)
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    }
    // What typing lines needs of the reference lists: detail accounts, a bank
    // with its abbreviation, a union budget item and a material, the default
    // fund source.
    void lineReferences(const std::vector<const char*>& accounts)
    {
        G().gNguonKPMacDinh = QStringLiteral("Kinh phí CĐ");
        auto ref = [this](const char* table, QVariantMap row) { insert(db::schema::Reference, QLatin1String(table), row); };
        for (const char* tk : accounts)
            ref("taikhoan", {{"mataikhoan", tk}, {"tentaikhoan", tk}, {"lachitiet", "CT"}});
        ref("nganhang", {{"tennganhang", "Vietcombank"}, {"Sohieutaikhoannganhang", "0011-VCB"}, {"chutat", "vcb"},
                         {"matt", "1"}});
        ref("MLNSCD", {{"muc", "27"}, {"tieumuc", "00"}, {"chitieu", "Chi lương"}, {"chutat", "cl"}, {"ketoan", 1}});
        // A material list of its own, not the kinds a fresh install ships.
        testsupport::seed(s, QStringLiteral("DELETE FROM reference.loaivattu"));
        ref("loaivattu", {{"tenvt", "Giấy A4"}, {"mavt", "VL01"}, {"chutat", "gia4"}, {"donvitinh", "Gram"},
                          {"lachitiet", "CT"}});
    }
    // Opens the voucher window and starts a new voucher with "&Nhập mới".
    frmnap* moi()
    {
        frmnap* w = moCuaSo();
        if (!w)
            return nullptr;
        click(control<QPushButton>(w, "cmdAdd"));
        EXPECT_EQ(w->modeText(), QStringLiteral("nap"));
        return w;
    }
    // Types a cell of the grid's current line and commits it with Enter.
    static void o(frmnap* w, int col, const QString& t)
    {
        forms::DataGrid* g = control<forms::DataGrid>(w, "DBGridchitietct");
        g->setFocus(Qt::OtherFocusReason);
        g->setCol(col);
        QTest::keyClick(g, Qt::Key_F2);
        auto* e = qobject_cast<QLineEdit*>(g->cellEditor());
        ASSERT_NE(e, nullptr) << "no editor on column " << col;
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        testsupport::typeKeys(e, t, u"'+");
        QTest::keyClick(e, Qt::Key_Return);
    }
    // A key where the focus is; a closed modal list leaves the main window
    // without it, and the key then goes to the voucher window.
    static QWidget* here()
    {
        // Access keys reach only the active window.
        if (!QApplication::activeWindow() && frmnap::instance())
            QApplication::setActiveWindow(frmnap::instance()->window());
        if (QWidget* f = QApplication::focusWidget())
            return f;
        return frmnap::instance();
    }
    // Goes to the empty line after the last one.
    static void dongMoi(frmnap* w) { control<forms::DataGrid>(w, "DBGridchitietct")->setRow(VoucherWindowProbe::view(w, "Datachitietct").recordCount()); }
    // The text of a cell of the grid's current line.
    static QString cell(frmnap* w, int col) { return control<forms::DataGrid>(w, "DBGridchitietct")->columnText(col); }

    // Types a text into a box that has the focus (its old text replaced).
    static void go(QLineEdit* box, const QString& t)
    {
        box->setFocus(Qt::MouseFocusReason);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        testsupport::typeKeys(box, t, u"'");
    }
    // Leaves a box by Tab.
    static void tab(QWidget* box) { QTest::keyClick(box, Qt::Key_Tab); }
    // Leaves a box by a mouse click on another one.
    static void clickOn(QWidget* other) { QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(3, 3)); }
    static void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Lets closed windows go.
    static void flush()
    {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    frmmain* main = nullptr;
};

} // namespace vouchertest
