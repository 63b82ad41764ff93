/*
 * Gives print tests a fresh year on disk and carries made-up vouchers through the real print
 * planner. SetUp copies the template files, attaches them to the process-wide session, points the
 * globals at them and builds the settings last, since those depend on all of the earlier steps. A
 * test then writes a voucher, which stores the rows and returns the matching header, and hands
 * that header to the plan helper together with the fixture's settings. The session and the globals
 * outlive each test, so they are cleared both before and after.
 */
#pragma once
// A 2015 finance file, its reference file in a data folder of its own and the
// machine's own reference file, with the unit's information filled in; helpers
// write vouchers with their lines and gather their print data.
#include "core/runcontext.h"
#include "support/runcontexts.h"
#include "support/testsupport.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/numbers.h"
#include "vouchers/voucherprint.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QVariantMap>
#include <gtest/gtest.h>
#include "support/seed.h"
#include "support/qstringprint.h"

namespace vprinttest {

using voucherprint::Slip;
using voucherprint::SlipKind;

// The print settings as the shared state holds them, as the voucher window
// reads them (voucherprint::printChoices).
inline voucherprint::PrintChoices sharedChoices()
{
    // The values are matched by position, so their order must follow the declaration of
    // PrintChoices.
    return {G().gInChungTuA5Ngang, G().gInPhieuTongHop, G().gInPhieuUNC, G().gChiInPhieuNhieuDong, G().gBangChiTietCT};
}

// One voucher line: accounts, amount in dong, description; more fields by name.
struct Line {
    // Account codes, stored in the Matkno and Matkco columns.
    QString no, co;
    double amount = 0;
    QString diengiai;
    // Keyed by column name and laid over the standard columns last, so an entry here wins over the
    // fields above.
    QVariantMap more;
};

class VoucherPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The session is a singleton, so files attached by an earlier test could still be there
        // under the same schema names.
        s.detachAll();
        resetSharedState();
        G().gThuMucChuongTrinh = pf.path();
        G().gNamLamViec = QStringLiteral("2015");
        // QFile::copy does not create folders, so this one must exist before the copies below.
        QDir().mkpath(pf.file(QStringLiteral("dulieu")));
        ASSERT_TRUE(QFile::copy(pf.data() + QStringLiteral("/TCCDgoc.MDB"), pf.file(QStringLiteral("dulieu/TCCD2015.MDB"))));
        ASSERT_TRUE(QFile::copy(pf.data() + QStringLiteral("/HTTKgoc.MDB"), pf.file(QStringLiteral("dulieu/HT2015.MDB"))));
        // Reference and local start from the same template but are separate files, so a test can
        // give them different contents.
        ASSERT_TRUE(QFile::copy(pf.data() + QStringLiteral("/HTTKgoc.MDB"), pf.data() + QStringLiteral("/HT2015.MDB")));
        ASSERT_TRUE(s.attach(db::schema::Finance, pf.file(QStringLiteral("dulieu/TCCD2015.MDB"))));
        ASSERT_TRUE(s.attach(db::schema::Reference, pf.file(QStringLiteral("dulieu/HT2015.MDB"))));
        ASSERT_TRUE(s.attach(db::schema::Local, pf.data() + QStringLiteral("/HT2015.MDB")));
        G().gDbTaiChinh = db::Database(&s, db::schema::Finance);
        G().gDbThamKhao = db::Database(&s, db::schema::Reference);
        G().gDbHTNamLocal = db::Database(&s, db::schema::Local);
        // Has to be set before sharedChoices() reads it at the end of SetUp.
        G().gBangChiTietCT = QStringLiteral("chitietct");
        // Rows that came with the templates would mix with the test's own. Only
        // reference.thongtinchung is filled again below; the other two tables stay empty until a
        // test writes to them.
        for (const char* t : {"reference.thongtinchung", "local.thongtinchung", "reference.nganhang"})
            ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DELETE FROM ") + QLatin1String(t))) << s.lastError().toStdString();
        unit({});
        st = voucherprint::Settings::from(testsupport::sharedRunContext(), sharedChoices());
    }
    void TearDown() override
    {
        // Members are destroyed after TearDown returns, so the files are detached while pf still
        // exists.
        s.detachAll();
        resetSharedState();
    }

    // The unit's information; `over` replaces fields.
    void unit(const QVariantMap& over)
    {
        QVariantMap row{{"Tendonvi", QStringLiteral("Công đoàn cơ sở Trường Tiểu học A")},
                        {"Diachidienthoai", QStringLiteral("Số 1 Đường B, Quận C")},
                        {"TenThutruong", QStringLiteral("Nguyễn Văn Chủ")},
                        {"Nguoikythay", QString()},
                        {"Chucdanhphutrachketoan", QString()},
                        {"Phutrachketoan", QStringLiteral("Trần Thị Kế")},
                        {"nguoilapphieu", QStringLiteral("Lê Văn Lập")},
                        {"Thuquy", QStringLiteral("Phạm Thị Quỹ")},
                        {"Thukho", QStringLiteral("Hoàng Văn Kho")}};
        // Map keys are case-sensitive: an override must spell the column as above, or it adds a
        // second key for the same column instead of replacing the value.
        for (auto it = over.begin(); it != over.end(); ++it)
            row[it.key()] = it.value();
        // Clearing first keeps the table at one row, so a test may call this again with other
        // values.
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DELETE FROM reference.thongtinchung")));
        insert(QStringLiteral("reference"), QStringLiteral("thongtinchung"), row);
    }

    // Builds the statement from the map's keys and binds the values, then returns the new row's
    // id. Schema, table and column names go into the SQL text as they are.
    qint64 insert(const QString& schema, const QString& table, const QVariantMap& row)
    {
        QStringList cols, marks;
        QVariantList vals;
        // Columns, marks and values grow in the same pass, which keeps each value under its own
        // column.
        for (auto it = row.begin(); it != row.end(); ++it) {
            cols << it.key();
            marks << QStringLiteral("?");
            vals << it.value();
        }
        const bool ok = testsupport::seed(s, QStringLiteral("INSERT INTO %1.%2 (%3) VALUES (%4)")
                                   .arg(schema, table, cols.join(u','), marks.join(u',')),
                               vals);
        EXPECT_TRUE(ok) << s.lastError().toStdString();
        return s.lastInsertId();
    }

    // Writes a voucher of `kind` with its lines (into chitietUNC for a payment
    // order) and returns its header as the voucher window shows it.
    voucherprint::VoucherHeader voucher(const QString& kind, const QList<Line>& lines, const QVariantMap& header = {})
    {
        voucherprint::VoucherHeader h;
        h.loaiCT = kind;
        h.sohieuct = QStringLiteral("PT 12");
        h.ngayct = QStringLiteral("05/01/2015");
        h.nguoigiaodich = QStringLiteral("Nguyễn Văn Nộp");
        h.diachidienthoai = QStringLiteral("Tổ 3, phường D");
        h.noidunggiaodich = QStringLiteral("Thu đoàn phí quý I");
        h.soctgoc = QStringLiteral("2");
        // Replaces a default only when the key is present, so an empty string passed on purpose
        // does blank the field.
        auto pick = [&](const char* k, QString& field) {
            if (header.contains(QLatin1String(k)))
                field = header.value(QLatin1String(k)).toString();
        };
        pick("sohieuct", h.sohieuct);
        pick("ngayct", h.ngayct);
        pick("nguoigiaodich", h.nguoigiaodich);
        pick("diachidienthoai", h.diachidienthoai);
        pick("noidunggiaodich", h.noidunggiaodich);
        pick("soctgoc", h.soctgoc);
        // These last four go into the returned header only; the chungtu row below does not store
        // them.
        pick("tennganhang", h.tennganhang);
        pick("taikhoan", h.taikhoan);
        pick("masonsnn", h.masonsnn);
        pick("makhobac", h.makhobac);
        // The header row goes in first because its id links the lines through idct. Ngayctchuan is
        // cut from fixed positions, so the date needs two-digit day and month: 05/01/2015 becomes
        // 20150105.
        h.id = insert(QStringLiteral("finance"), QStringLiteral("chungtu"),
                      {{"Loaict", h.loaiCT}, {"sohieuct", h.sohieuct}, {"Ngayct", h.ngayct},
                       {"Ngayctchuan", h.ngayct.right(4) + h.ngayct.mid(3, 2) + h.ngayct.left(2)},
                       {"Nguoigiaodich", h.nguoigiaodich}, {"Diachidienthoai", h.diachidienthoai},
                       {"noidunggiaodich", h.noidunggiaodich}, {"SoCTgoc", h.soctgoc}});
        const QString table = kind == QStringLiteral("Lập phiếu UNC") ? QStringLiteral("chitietUNC") : QStringLiteral("chitietct");
        int n = 0;
        for (const Line& l : lines) {
            // Lines are numbered from 1 in list order. The numeric amount is stored times 1000
            // while its text keeps plain dong: 70000 gives 70000000 in Sotienvnd, and StrSotienvnd
            // is formatted from 70000.
            QVariantMap row{{"idct", h.id}, {"chitietctid", ++n}, {"Matkno", l.no}, {"Matkco", l.co},
                            {"Diengiai", l.diengiai}, {"Sotienvnd", l.amount * 1000},
                            {"StrSotienvnd", DinhDangSo(l.amount, 0)}};
            for (auto it = l.more.begin(); it != l.more.end(); ++it)
                row[it.key()] = it.value();
            insert(QStringLiteral("finance"), table, row);
        }
        return h;
    }

    // Plans with the fixture's st. A failed plan marks the test as failed but is still returned,
    // so the caller's later checks run on it.
    voucherprint::Plan plan(const voucherprint::VoucherHeader& h, voucherprint::PostingFlags f = {})
    {
        const voucherprint::Plan p = voucherprint::buildPrintPlan(h, f, st);
        EXPECT_TRUE(p.ok()) << p.failedStep.toStdString();
        return p;
    }

    // Keeps the order of the slips and any repeats, so a test can compare the whole sequence.
    static QList<SlipKind> kinds(const voucherprint::Plan& p)
    {
        QList<SlipKind> k;
        for (const Slip& sl : p.slips)
            k << sl.kind;
        return k;
    }
    // The part after the last slash, which leaves comparisons independent of the folder.
    static QString file(const Slip& sl) { return sl.templatePath.section(u'/', -1); }

    // A named material moving in or out.
    static QVariantMap material(const char* name = "Giấy in A4")
    {
        // Meant for Line::more. Quantity and price follow the same thousandfold rule as amounts:
        // 10 is stored as 10000 and 70.000 as 70000000, each beside its text.
        return {{"TenVTTS", QString::fromUtf8(name)}, {"MasoVTTS", QStringLiteral("VT01")}, {"Donvitinh", QStringLiteral("Ram")},
                {"soluong", 10000.0}, {"Strsoluong", QStringLiteral("10")}, {"dongia", 70000000.0},
                {"Strdongia", QStringLiteral("70.000")}};
    }

    db::Session& s = db::Session::instance();
    testsupport::ProgramFolder pf{true, true};
    msg::Recorder rec;
    voucherprint::Settings st;
};

} // namespace vprinttest
