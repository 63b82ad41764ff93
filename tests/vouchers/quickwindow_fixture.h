/*
 * Builds a test year on top of the voucher fixture and drives its voucher window with real key
 * presses. SetUp runs the base setup first, then replaces the transaction kinds and adds a bank
 * and budget items. A test then opens a new voucher, moves the kinds list to the kind it needs and
 * reads which frames became visible. The helpers find controls by name and read the window's data
 * views through the probe.
 */
#pragma once
// The voucher window in the quick-entry style: a year with fixture
// transaction kinds, a bank and union budget items, and helpers that pick a
// kind with the keys and read the frames.
#include "vouchers/voucher_fixture.h"
#include "platform/forms/keys.h"
#include "platform/text/vntext.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include "support/voucherprobe_ui.h"

namespace quicktest {

using namespace vouchertest;

class QuickWindow : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        // A failed ASSERT in the base ends only the base's SetUp, so without this check the rows
        // below would go into a half-built year.
        if (HasFatalFailure())
            return;
        // The base fixture has just set this to true, so the change has to follow its SetUp.
        G().gCoDungTaiKhoan = false;
        G().gLaCongDoanCoSo = false;
        exec(QStringLiteral("DELETE FROM finance.nghiepvu"));
        int stt = 0;
        // Each call takes the next `stt`, so the kinds are numbered 1 to 10 in the order written
        // below.
        const auto kind = [&](const char* code, const char* name, const char* no, const char* co, const QString& type,
                              const char* muc = "") {
            insert(db::schema::Finance, QStringLiteral("nghiepvu"),
                   {{"manv", code}, {"TenNV", QString::fromUtf8(name)}, {"tkno", no}, {"tkco", co}, {"loaict", type},
                    {"stt", ++stt}, {"mucNSCD", muc}, {"tieumucNSCD", ""}});
        };
        kind("TKPTM", "Thu kinh phí bằng tiền mặt", "1111", "4611", kThu);
        // The one kind with a budget item of its own; 25 matches two of the MLNSCD rows inserted
        // below, 25/01 and 25/02.
        kind("NKPTM", "Nhận kinh phí cấp trên bằng tiền mặt", "1111", "4612", kThu, "25");
        kind("TCDTM", "Thu của đơn vị cấp dưới bằng tiền mặt", "1111", "354", kThu);
        kind("TUTM", "Chi tạm ứng bằng tiền mặt", "312", "1111", kChi);
        kind("CCDTM", "Cấp cho đơn vị cấp dưới bằng tiền mặt", "341", "1111", kChi);
        kind("CQXHTM", "Chi quỹ xã hội bằng tiền mặt", "4624", "1111", kChi);
        kind("CKPTG", "Chi kinh phí bằng tiền gửi", "661", "1121", kChi);
        kind("CTG", "Chuyển khoản giữa các tài khoản tiền gửi", "1121", "1121", kChi);
        kind("NTL", "Nhận tích luỹ của đơn vị bàn giao", "341", "4611", kThu);
        kind("BGTL", "Bàn giao tích luỹ cho đơn vị khác", "4611", "354", kChi);
        insert(db::schema::Reference, QStringLiteral("nganhang"),
               {{"tennganhang", "Vietcombank"}, {"Sohieutaikhoannganhang", "0011223"}, {"chutat", "vcb"}, {"matt", "1"}});
        // The first element spells out std::tuple so that the bare braces after it can be
        // converted to the same type.
        for (const auto& [muc, tm, ct] : {std::tuple{"25", "01", "Kinh phí cấp trên cấp"}, {"25", "02", "Khác"},
                                          {"43", "00", "Chi khác"}, {"43", "01", "Chi khác 1"}})
            insert(db::schema::Reference, QStringLiteral("MLNSCD"),
                   {{"muc", muc}, {"tieumuc", tm}, {"chitieu", QString::fromUtf8(ct)}, {"ketoan", 1}});
    }
    QuickEntryFrame& k(frmnap* w, int i) { return *control<QuickEntryFrame>(w, QStringLiteral("ff(%1)").arg(i)); }
    // Starts a new voucher and moves the kinds list to `code` with the keys.
    frmnap* nhapMoi(const QString& code = {})
    {
        frmnap* w = moCuaSo();
        if (!w)
            return nullptr;
        click(control<QPushButton>(w, "cmdAdd"));
        EXPECT_EQ(w->modeText(), QStringLiteral("nap"));
        if (!code.isEmpty())
            chonNghiepVu(w, code);
        return w;
    }
    // Returns void because ASSERT_GE needs it. A code that is not found ends this helper only, and
    // nhapMoi still hands back the window.
    void chonNghiepVu(frmnap* w, const QString& code)
    {
        control<forms::DataGrid>(w, "DBGridnghiepvu")->setFocus(Qt::OtherFocusReason);
        // The search ignores case and does not stop at a match, so the last of several equal codes
        // would be taken.
        int target = -1;
        const db::Recordset& rs = VoucherWindowProbe::view(w, "Datanghiepvu").recordset();
        for (int r = 0; r < rs.recordCount(); ++r)
            if (vntext::equalNoCase(rs.valueAt(r, QStringLiteral("manv")).toString(), code))
                target = r;
        ASSERT_GE(target, 0) << code.toStdString();
        // The position is read again before each key: from row 0 to row 3 it sends Down three
        // times. The limit of 20 covers the ten kinds and ends the loop if the keys do not move
        // the list.
        for (int n = 0; n < 20 && VoucherWindowProbe::view(w, "Datanghiepvu").absolutePosition() != target; ++n)
            QTest::keyClick(control<forms::DataGrid>(w, "DBGridnghiepvu"), VoucherWindowProbe::view(w, "Datanghiepvu").absolutePosition() < target ? Qt::Key_Down : Qt::Key_Up);
        EXPECT_EQ(VoucherWindowProbe::transactionKind(w), code);
    }
    // Pages the voucher list with PgUp / PgDn from the lines until the
    // voucher `code` is shown.
    static bool goToVoucher(frmnap* w, const QString& code)
    {
        // As many PgUp as there are vouchers reach the first one from wherever the list stands.
        const int n = VoucherWindowProbe::view(w, "Data1").recordCount();
        for (int i = 0; i < n; ++i)
            QTest::keyClick(control<forms::DataGrid>(w, "DBGridchitietct"), Qt::Key_PageUp);
        for (int i = 0; i < n; ++i) {
            if (control<QLineEdit>(w, "txtSohieuct")->text() == code)
                return true;
            QTest::keyClick(control<forms::DataGrid>(w, "DBGridchitietct"), Qt::Key_PageDown);
        }
        // Looks once more after the last PgDn; with an empty list this is the only comparison
        // made.
        return control<QLineEdit>(w, "txtSohieuct")->text() == code;
    }
    // The frames on show.
    static QList<int> shown(frmnap* w)
    {
        // Qt reports a widget as visible only when its parents are shown too, so a hidden window
        // gives an empty list.
        QList<int> out;
        for (int i = 0; i < 9; ++i)
            if (control<QuickEntryFrame>(w, QStringLiteral("ff(%1)").arg(i))->isVisible())
                out << i;
        return out;
    }
    // `amount` is in shown units and stored times 1000, and its sign picks the column: -300000
    // puts 300000000 in the credit column, while 0 goes to the debit one. Account and currency
    // overwrite the same keys in `more`.
    void opening(const QString& account, double amount, QVariantMap more = {})
    {
        more[QStringLiteral("matk")] = account;
        more[QStringLiteral("loaitien")] = QStringLiteral("Đồng Việt Nam");
        more[amount >= 0 ? QStringLiteral("sodudaunamvndno") : QStringLiteral("sodudaunamvndco")] = std::abs(amount) * 1000;
        insert(db::schema::Finance, QStringLiteral("sodudaunam"), more);
    }
};

} // namespace quicktest
