// Every writer checks the rights of the context it is given, whatever its
// window already checked: a voucher, a catalogue row, an opening balance, an
// asset, a depreciation table, the opening stock, a replacement, a budget
// report import, the lock date, the unit's information, the swap of the
// previous opening balances, putting back the opening balances' copy, the
// closing vouchers and the rebuild of the materials ledger are refused, with
// the rights message, for rights that do not allow the write, and nothing is
// written.
#include "writers_fixture.h"
#include "assets/assetwriter.h"
#include "materials/materials.h"
#include "budget/budgetexchange.h"
#include "budget/closingvoucher.h"
#include "mainwindow/lockbooks.h"
#include "startup/unitinfo.h"
#include "yearend/restorebalances.h"
#include "datafiles/replace.h"
#include "balances/openingbalances.h"
#include "catalogs/catalogwrite.h"
#include "catalogs/counterparties.h"
#include "platform/db/session.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/rights.h"
#include "core/writecontext.h"
#include "vouchers/voucherwriter.h"

#include <QtCore/QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <iterator>
#include <tuple>

namespace {

class WriterRights : public writerstest::Fixture {
protected:
    qint64 count(const char* table)
    {
        return s.scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)).toLongLong();
    }
    // Rows of every table the writers touch.
    QList<qint64> counts()
    {
        return {count("finance.chungtu"), count("finance.chitietct"), count("finance.tonghopchitietct"),
                count("reference.doituong"), count("finance.sodudaunam")};
    }
    static vouchers::Voucher voucher(int n)
    {
        using vouchers::Row;
        vouchers::Voucher v;
        v.header = Row{{QStringLiteral("Loaict"), QStringLiteral("Phiếu chi")},
                       {QStringLiteral("SOCT"), n},
                       {QStringLiteral("sohieuct"), QStringLiteral("PC %1").arg(n)},
                       {QStringLiteral("Ngayct"), QStringLiteral("10/04/2015")},
                       {QStringLiteral("Ngaynhap"), QStringLiteral("10/04/2015")}};
        v.lines << Row{{QStringLiteral("matkno"), QStringLiteral("6612")}, {QStringLiteral("matkco"), QStringLiteral("1111")},
                       {QStringLiteral("StrSotienVND"), QStringLiteral("1.000")}, {QStringLiteral("diengiai"), QStringLiteral("Chi")},
                       {QStringLiteral("chitietctid"), 1}};
        return v;
    }

};

} // namespace

TEST_F(WriterRights, EachWriterRefusesWhatItsRightsDoNotAllow)
{
    const QString view = rights::viewOnlyMessage();
    const QString none = rights::noRightMessage();
    struct Case {
        const char* rights;
        QString voucher;   // refusal of a voucher or an opening balance ("" written)
        QString catalogue; // refusal of a catalogue row ("" written)
    };
    const Case cases[] = {
        {"Kx", view, view},          // view-only accounting
        {"Kx-Tx-Nx", view, view},
        {"", none, none},            // no right at all
        {"Ts", none, QString()},     // catalogues take any edit right, vouchers only accounting's
        {"Q-Ks", QString(), QString()},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rights);
        ctx.rights = QLatin1String(c.rights);
        const QList<qint64> before = counts();
        ++n;

        const vouchers::SaveResult saved = vouchers::saveVoucher(ctx, voucher(n));
        EXPECT_EQ(saved.ok, c.voucher.isEmpty());
        EXPECT_EQ(saved.ok ? QString() : saved.message, c.voucher);

        counterparties::Row row;
        row.tendoituong = QStringLiteral("Công ty %1").arg(n);
        QString error;
        const qint64 id = counterparties::save(ctx, 0, row, nullptr, &error);
        EXPECT_EQ(id > 0, c.catalogue.isEmpty());
        EXPECT_EQ(id > 0 ? QString() : error, c.catalogue);

        qint64 balanceId = 0;
        error.clear();
        const bool balance = balances::saveRow(ctx, &balanceId,
                                               {{QStringLiteral("matk"), QStringLiteral("1111")},
                                                {QStringLiteral("Sodudaunamvndno"), 5000000.0}},
                                               &error);
        EXPECT_EQ(balance, c.voucher.isEmpty());
        EXPECT_EQ(balance ? QString() : error, c.voucher);
        qint64 empty = 0;
        error.clear();
        EXPECT_EQ(balances::addEmptyRow(ctx, &empty, &error), c.voucher.isEmpty());

        if (!c.voucher.isEmpty() && !c.catalogue.isEmpty()) {
            EXPECT_EQ(counts(), before);
        } else if (c.voucher.isEmpty() && c.catalogue.isEmpty()) {
            EXPECT_EQ(count("finance.chungtu"), before[0] + 1);
            EXPECT_EQ(count("reference.doituong"), before[3] + 1);
            EXPECT_EQ(count("finance.sodudaunam"), before[4] + 2);
        }
    }

    // Deleting needs the same rights as writing: a view-only user removes
    // nothing, neither a catalogue row nor an opening balance nor a voucher.
    const qint64 voucherId = s.scalar(QStringLiteral("SELECT max(id) FROM finance.chungtu")).toLongLong();
    const qint64 rowId = s.scalar(QStringLiteral("SELECT max(id) FROM reference.doituong")).toLongLong();
    const qint64 balanceId = s.scalar(QStringLiteral("SELECT max(id) FROM finance.sodudaunam")).toLongLong();
    ASSERT_GT(voucherId, 0);
    ctx.rights = QStringLiteral("Kx");
    const QList<qint64> before = counts();
    EXPECT_EQ(vouchers::deleteVoucher(ctx, voucherId, QStringLiteral("Phiếu chi")), view);
    QString error;
    EXPECT_FALSE(catalogwrite::deleteRow(ctx, catalogwrite::File::Reference, QStringLiteral("doituong"), rowId, &error));
    EXPECT_EQ(error, view);
    EXPECT_FALSE(balances::deleteRow(ctx, balanceId, &error));
    EXPECT_EQ(error, view);
    EXPECT_EQ(counts(), before);
}

TEST_F(WriterRights, TheNewerWritersRefuseWhatTheirRightsDoNotAllow)
{
    // Something for every writer to write when it is let through: an asset
    // entered in the work twin, a stored asset, a year's computed table and a
    // saved one, an opening stock row in its scratch copy, a used unit name.
    ASSERT_TRUE(s.execScript(QStringLiteral(
        "INSERT INTO work.TSCDtemp (tents, maloaits, tenloaits, Strnguyengia, nguyengia, soluong, Strsoluong)"
        " VALUES ('Máy in', '1', 'Máy móc', '10.000.000', 10000000000, 1000, '1');"
        "INSERT INTO assets.TSCD (tents, maloaits, tenloaits, soluong) VALUES ('Máy cũ', '1', 'Máy móc', 1000);"
        "INSERT INTO work.haomontscdtemp (idtscd, maloaits, sohaomonnam, strsohaomonnam, giatriconlai)"
        " VALUES (1, '1', 1000000, '1.000', 5000000);"
        "INSERT INTO assets.haomontscd (idtscd, maloaits, namhaomon, sohaomonnam) VALUES (1, '1', '2015', 1000000);"
        "INSERT INTO finance.chitietct (idct, tenphongbanno, matkno, matkco) VALUES (1, 'Phòng A', '6612', '1111');")))
        << s.lastError().toStdString();
    const auto lastAsset = [&] { return s.scalar(QStringLiteral("SELECT max(id) FROM assets.TSCD")).toLongLong(); };
    const auto typeOpeningStock = [&] {
        ASSERT_TRUE(materials::makeScratch(ctx));
        ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO work.vattuHHdaunamtemp (tenkho, tenvtts, masovtts, donvitinh, matk,"
                                          " strdongia, strsoluongton, strsotienvndton) VALUES"
                                          " ('Kho', 'Giấy', 'G1', 'ram', '152', '50.000', '2', '100.000')")));
    };

    // Opening balances in both slots and the window's copy of them, the
    // unit's row of the reference file.
    ASSERT_TRUE(s.execScript(QStringLiteral(
        "INSERT INTO finance.sodudaunam (matk, Sodudaunamvndno) VALUES ('1111', 5000000);"
        "INSERT INTO finance.sodudaunamluu (matk, Sodudaunamvndno) VALUES ('1121', 7000000);")))
        << s.lastError().toStdString();
    ctx.rights = rights::allRights();
    ASSERT_TRUE(balances::makeBackup(ctx));
    ASSERT_TRUE(unitinfo::ensureRow(ctx));
    unitinfo::Values unit;
    unit.rowId = s.scalar(QStringLiteral("SELECT min(id) FROM reference.thongtinchung")).toLongLong();
    unit.fields.insert(QStringLiteral("Tendonvi"), QStringLiteral("Công đoàn Trường A"));
    budget::ChungTuKetChuyen closing;
    closing.tag = QStringLiteral("(k/cS84-CN)");
    closing.date = QStringLiteral("31/12/2015");
    closing.description = closing.tag + QStringLiteral("Tổng hợp quyết toán thu năm 2015 của công đoàn cấp dưới");
    closing.lines << budget::DongKetChuyen{QStringLiteral("Thu của CĐ A"), QStringLiteral("341"), QStringLiteral("461"),
                                           2500000.0, QStringLiteral("CĐ A"), QString(), 0};
    const auto asMessage = [](bool ok, const QString& error) { return ok ? QString() : error; };

    typeOpeningStock();
    if (HasFatalFailure())
        return;
    const QString view = rights::viewOnlyMessage();
    const QString none = rights::noRightMessage();
    const QString admin = rights::adminOnlyMessage();
    struct Writer {
        const char* name;
        std::function<QString()> run; // the message it returns ("" when done)
        bool writes = true;           // the fixture gives it rows to write
    };
    const Writer writers[] = {
        {"asset save", [&] { return assets::GhiTaiSan(ctx, true, QStringLiteral("ChitietNGHM"), 0).message; }},
        {"asset delete", [&] { return assets::XoaTaiSan(ctx, lastAsset()); }},
        {"depreciation table", [&] { return assets::GhiBangHaoMon(ctx, QStringLiteral("2014"), false, false).message; }},
        {"depreciation table with its voucher",
         [&] { return assets::GhiBangHaoMon(ctx, QStringLiteral("2015"), true, true).message; }, false},
        {"depreciation table delete", [&] { return assets::XoaBangHaoMon(ctx, QStringLiteral("2015"), false).message; },
         false},
        {"depreciation table delete with its voucher",
         [&] { return assets::XoaBangHaoMon(ctx, QStringLiteral("2015"), true).message; }, false},
        {"opening stock", [&] {
             QString message;
             return materials::saveOpeningStock(ctx, &message) ? QString() : message;
         }},
        {"replace", [&] {
             return datafiles::thayTheNoiDung(ctx, 1, QStringLiteral("Phòng A"), QStringLiteral("Phòng B"), QString()).message;
         }},
        {"budget report import",
         [&] { return budget::nhapBaoCao(ctx, pf.file(QStringLiteral("baocao.mdb")), [](const QString&) { return true; }).message; },
         false},
        {"lock date", [&] {
             QString error;
             return asMessage(lockbooks::GhiNgayKhoaSo(ctx, QStringLiteral("31/03/2015"), &error), error);
         }},
        {"unit information", [&] {
             QString error;
             return asMessage(unitinfo::save(ctx, unit, &error), error);
         }},
        {"previous opening balances", [&] {
             QString error;
             return asMessage(restorebalances::swap(ctx, &error), error);
         }},
        {"opening balances' copy put back", [&] {
             QString error;
             return asMessage(balances::restoreBackup(ctx, &error) == balances::RestoreResult::Restored, error);
         }},
        {"closing vouchers", [&] { return budget::ThayChungTuKetChuyen(ctx, closing).message; }},
        {"materials ledger rebuilt", [&] {
             QString error, shown;
             return materials::TinhLaiBangVatTu(ctx, &error, &shown) ? QString() : shown;
         }},
    };
    // What each writer answers each insufficient right; "" where the right suffices.
    struct Case {
        const char* rights;
        QList<QString> refusals; // in the writers' order
    };
    // The unit's information takes an edit right of any area; the closing
    // vouchers take the budget right, never lent by the accounting one.
    const Case cases[] = {
        {"Kx-Tx-Nx", {view, view, view, view, view, view, view, admin, view, admin, view, view, view, view, view}},
        {"Ks", {none, none, none, none, none, none, QString(), admin, none, admin, QString(), QString(), QString(), none,
                QString()}},
        {"", {none, none, none, none, none, none, none, admin, none, admin, none, none, none, none, none}},
        // The asset right alone writes and deletes the year's depreciation voucher.
        {"Ts", {QString(), QString(), QString(), QString(), QString(), QString(), none, admin, none, admin, QString(), none,
                none, none, none}},
        {"Ks-Ns", {none, none, none, none, none, none, QString(), admin, QString(), admin, QString(), QString(), QString(),
                   QString(), QString()}},
    };
    int refused = 0;
    for (const Case& c : cases) {
        ctx.rights = QLatin1String(c.rights);
        for (int w = 0; w < int(std::size(writers)); ++w) {
            if (c.refusals[w].isEmpty())
                continue;
            SCOPED_TRACE(std::string(c.rights) + " / " + writers[w].name);
            const QList<qint64> before = counts();
            const int changes = sqlite3_total_changes(s.handle());
            EXPECT_EQ(writers[w].run(), c.refusals[w]);
            EXPECT_EQ(sqlite3_total_changes(s.handle()), changes); // not a row written, in any file
            EXPECT_EQ(counts(), before);
            ++refused;
        }
    }
    EXPECT_EQ(refused, 56);

    // Rights that allow each write let it through: the refusals above are
    // the rights check's, not a fixture that writes nothing.
    ctx.rights = QStringLiteral("Q-Ks-Ts-Ns");
    typeOpeningStock(); // the save let through above took the copy away
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        const int changes = sqlite3_total_changes(s.handle());
        const QString message = w.run();
        EXPECT_NE(message, view);
        EXPECT_NE(message, none);
        EXPECT_NE(message, admin);
        if (w.writes) {
            EXPECT_GT(sqlite3_total_changes(s.handle()), changes);
        }
    }
}
