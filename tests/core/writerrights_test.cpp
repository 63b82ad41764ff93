// Every writer checks the rights of the context it is given, whatever its
// window already checked: for rights that do not allow the write it answers
// the rights message and writes nothing, in any file. What each writer is
// refused follows from the right it declares; the first test holds the
// design's word on a few of them, so that a declaration cannot drift alone.
#include "writers_fixture.h"
#include "allwriters.h"
#include "assets/assetwriter.h"
#include "materials/materials.h"
#include "budget/bookclosing.h"
#include "budget/budgetdelete.h"
#include "budget/budgetexchange.h"
#include "budget/budgetregister.h"
#include "budget/budgetsave.h"
#include "budget/closingvoucher.h"
#include "budget/tempreports.h"
#include "mainwindow/lockbooks.h"
#include "startup/unitinfo.h"
#include "yearend/carryforward.h"
#include "yearend/restorebalances.h"
#include "datafiles/replace.h"
#include "datafiles/importdata.h"
#include "balances/openingbalances.h"
#include "catalogs/accounts.h"
#include "catalogs/banks.h"
#include "catalogs/budgetcodes.h"
#include "catalogs/catalogwrite.h"
#include "catalogs/counterparties.h"
#include "catalogs/units.h"
#include "platform/db/session.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/rights.h"
#include "core/writecontext.h"
#include "core/writeresult.h"
#include "vouchers/voucherwriter.h"

#include <QtCore/QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <iterator>
#include "support/seed.h"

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
        const WriteResult party = counterparties::save(ctx, 0, row, nullptr);
        EXPECT_EQ(party.ok && party.id > 0, c.catalogue.isEmpty());
        EXPECT_EQ(messageOf(party), c.catalogue);

        const WriteResult balance = balances::saveRow(
            ctx, 0, {{QStringLiteral("matk"), QStringLiteral("1111")}, {QStringLiteral("Sodudaunamvndno"), 5000000.0}});
        EXPECT_EQ(balance.ok, c.voucher.isEmpty());
        EXPECT_EQ(messageOf(balance), c.voucher);
        EXPECT_EQ(balances::addEmptyRow(ctx).ok, c.voucher.isEmpty());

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
    EXPECT_EQ(messageOf(vouchers::deleteVoucher(ctx, voucherId, QStringLiteral("Phiếu chi"))), view);
    EXPECT_EQ(messageOf(catalogwrite::deleteRow(ctx, catalogwrite::File::Reference, QStringLiteral("doituong"), rowId)), view);
    EXPECT_EQ(messageOf(balances::deleteRow(ctx, balanceId)), view);
    EXPECT_EQ(counts(), before);
}

TEST_F(WriterRights, EveryWriterIsRefusedWhatItsDeclaredRightDoesNotAllow)
{
    // Something for every writer to write when it is let through: an asset
    // entered in the work twin, a stored asset, a year's computed table and a
    // saved one, an opening stock row in its scratch copy, a used unit name, a
    // stored voucher with its summary, a reserved payment-order line, a
    // report of the input book and a temporary one, a report's line typed.
    ASSERT_TRUE(testsupport::seedScript(s, QStringLiteral(
        "INSERT INTO work.TSCDtemp (tents, maloaits, tenloaits, Strnguyengia, nguyengia, soluong, Strsoluong)"
        " VALUES ('Máy in', '1', 'Máy móc', '10.000.000', 10000000000, 1000, '1');"
        "INSERT INTO assets.TSCD (tents, maloaits, tenloaits, soluong) VALUES ('Máy cũ', '1', 'Máy móc', 1000);"
        "INSERT INTO work.haomontscdtemp (idtscd, maloaits, sohaomonnam, strsohaomonnam, giatriconlai)"
        " VALUES (1, '1', 1000000, '1.000', 5000000);"
        "INSERT INTO assets.haomontscd (idtscd, maloaits, namhaomon, sohaomonnam) VALUES (1, '1', '2015', 1000000);"
        "INSERT INTO finance.chitietct (idct, tenphongbanno, matkno, matkco) VALUES (99, 'Phòng A', '6612', '1111');"
        "INSERT INTO finance.chitietUNC (idct, tenvtts, donvitinh) VALUES (1, 'x', '2');"
        "INSERT INTO finance.baocaoNSCD (tendonvi, loaibaocao, kybaocao) VALUES ('CĐ A', 'B07-Báo cáo', 'Quý I');"
        "INSERT INTO finance.baocaoNSCD (tendonvi, loaibaocao, kybaocao, IDphongban) VALUES ('CĐ B', 'B07-Báo cáo', 'Quý II', 2222);"
        "INSERT INTO work.chitieuNSCDtemp (masomuc, masotieumuc, chitieu, stt, Strsoquyettoan) VALUES ('22', '00', 'Thu', 1, '5');")))
        << s.lastError().toStdString();
    const auto lastAsset = [&] { return s.scalar(QStringLiteral("SELECT max(id) FROM assets.TSCD")).toLongLong(); };
    const auto lastVoucher = [&] { return s.scalar(QStringLiteral("SELECT max(id) FROM finance.chungtu")).toLongLong(); };
    const qint64 unc = s.scalar(QStringLiteral("SELECT max(id) FROM finance.chitietUNC")).toLongLong();
    const qint64 report = s.scalar(QStringLiteral("SELECT min(id) FROM finance.baocaoNSCD")).toLongLong();
    const auto typeOpeningStock = [&] {
        ASSERT_TRUE(materials::makeScratch(ctx));
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO work.vattuHHdaunamtemp (tenkho, tenvtts, masovtts, donvitinh, matk,"
                                          " strdongia, strsoluongton, strsotienvndton) VALUES"
                                          " ('Kho', 'Giấy', 'G1', 'ram', '152', '50.000', '2', '100.000')")));
    };

    // Opening balances in both slots and the window's copy of them, the
    // unit's row of the reference file, a stored voucher.
    ASSERT_TRUE(testsupport::seedScript(s, QStringLiteral(
        "INSERT INTO finance.sodudaunam (matk, Sodudaunamvndno) VALUES ('1111', 5000000);"
        "INSERT INTO finance.sodudaunamluu (matk, Sodudaunamvndno) VALUES ('1121', 7000000);")))
        << s.lastError().toStdString();
    ctx.rights = rights::allRights();
    ASSERT_TRUE(balances::makeBackup(ctx));
    ASSERT_TRUE(unitinfo::ensureRow(ctx).ok);
    ASSERT_TRUE(vouchers::saveVoucher(ctx, voucher(1)).ok);
    unitinfo::Values unit;
    unit.rowId = s.scalar(QStringLiteral("SELECT min(id) FROM reference.thongtinchung")).toLongLong();
    unit.fields.insert(QStringLiteral("Tendonvi"), QStringLiteral("Công đoàn Trường A"));
    const budget::ClosingVoucher closing = writerstest::yearClosing();
    budget::ReportToDelete stored{budget::Book::Entered, report, QStringLiteral("B07-Báo cáo"),
                                  QStringLiteral("Quý I"), QStringLiteral("CĐ A"), QStringLiteral("CĐ X")};
    catalogwrite::RowSave currency;
    currency.table = QStringLiteral("loaitien");
    currency.columns = QStringList{QStringLiteral("loaitien")};
    currency.values = QVariantList{QStringLiteral("Yên Nhật")};
    catalogwrite::RowSave item;
    item.table = QStringLiteral("MLNSCD");
    item.columns = QStringList{QStringLiteral("muc"), QStringLiteral("tieumuc"), QStringLiteral("chitieu")};
    item.values = QVariantList{QStringLiteral("91"), QStringLiteral("09"), QStringLiteral("Thu khác")};
    catalogwrite::RowSave account;
    account.table = QStringLiteral("taikhoan");
    account.columns = QStringList{QStringLiteral("tentaikhoan"), QStringLiteral("mataikhoan")};
    account.values = QVariantList{QStringLiteral("Tiền khác"), QStringLiteral("1119")};
    catalogwrite::RowSave user;
    user.table = QStringLiteral("nguoidung");
    user.columns = QStringList{QStringLiteral("hoten"), QStringLiteral("quyenhan")};
    user.values = QVariantList{QStringLiteral("Nguyễn Văn Nhập"), QStringLiteral("Kx")};
    typeOpeningStock();
    // Another computer's files, each with something the import takes: a
    // counterparty, an asset, a voucher with its line, a report (with no
    // vouchers table, so that the accounting part stays out).
    const QString otherReference = writerstest::otherComputerFile(
        pf, "HTTKgoc.MDB", "HT2015.MDB", QStringLiteral("INSERT INTO doituong (Tendoituong) VALUES ('Ông Nhập');"));
    const QString otherAssets = writerstest::otherComputerFile(
        pf, "VTTSgoc.mdb", "VTTS.MDB",
        QStringLiteral("INSERT INTO TSCD (TenTS, SohieuTS, maloaits, soluong) VALUES ('Máy nhập', 'TS9', '1', 1000);"));
    const QString otherFinance = writerstest::otherComputerFile(
        pf, "TCCDgoc.MDB", "TCCD2015.MDB",
        QStringLiteral("INSERT INTO chungtu (ID, SOCT, Loaict, sohieuct, Ngayct, Strtsovnd) VALUES"
                       " (1, 1, 'Phiếu chi', 'PC nhập', '10/04/2015', '1.000');"
                       "INSERT INTO chitietct (IDCT, Matkno, Matkco) VALUES (1, '6612', '1111');"));
    const QString otherReports = writerstest::otherComputerFile(
        pf, "TCCDgoc.MDB", "TCCD2014.MDB",
        QStringLiteral("DROP TABLE chungtu; INSERT INTO baocaoNSCD (tendonvi, loaidonvi, kybaocao, loaibaocao) VALUES"
                       " ('CĐ nhập', 'Cơ sở', 'Quý I', 'B07-Báo cáo');"));
    for (const QString& f : {otherReference, otherAssets, otherFinance, otherReports})
        ASSERT_FALSE(f.isEmpty());
    // The next year's finance file, attached as the carry finds it.
    const QString nextYear = QStringLiteral("nextyear");
    const QString nextFile = pf.file(QStringLiteral("TCCD2016.MDB"));
    ASSERT_TRUE(QFile::copy(pf.data() + QStringLiteral("/TCCDgoc.MDB"), nextFile));
    QFile::setPermissions(nextFile, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(s.attach(nextYear, nextFile)) << s.lastError().toStdString();
    // A unit's report sent to this office and not yet taken in.
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO finance.baocaoNSCD (tendonvi, loaibaocao, kybaocao) VALUES"
                                      " ('CĐ D', 'B07-Báo cáo', 'Quý IV')")));
    const qint64 sentId = s.scalar(QStringLiteral("SELECT max(id) FROM finance.baocaoNSCD")).toLongLong();
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO finance.chitieuNSCD (IDdonvi, STT, masomuc) VALUES (?, 1, '22')"), {sentId}));
    const budget::SentReport sent = budget::sendReport(ctx, pf.path(), budget::Book::Entered, sentId,
                                                       QStringLiteral("CĐ D"), QStringLiteral("B07-Báo cáo"),
                                                       QStringLiteral("Quý IV"), QDate(2015, 10, 5));
    ASSERT_TRUE(sent.ok) << sent.message.toStdString();
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DELETE FROM finance.chitieuNSCD WHERE IDdonvi = ?"), {sentId}));
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DELETE FROM finance.baocaoNSCD WHERE id = ?"), {sentId}));
    if (HasFatalFailure())
        return;
    struct Writer {
        const char* name;
        const WriterDecl& decl;
        std::function<WriteResult()> run;
        bool writes = true; // the fixture gives it rows to write
    };
    const Writer writers[] = {
        {"voucher summary edited", vouchers::kVoucherWriter,
         [&] { return vouchers::saveSummaryEdit(ctx, lastVoucher(), QStringLiteral("Phiếu chi"), {}); }},
        {"voucher summary rebuilt", vouchers::kVoucherWriter, [&] { return vouchers::rebuildSummary(ctx, lastVoucher()); }},
        {"payment-order lines freed", vouchers::kVoucherWriter, [&] { return vouchers::releasePaymentLines(ctx, {unc}); }},
        {"voucher deleted", vouchers::kVoucherWriter,
         [&] { return vouchers::deleteVoucher(ctx, lastVoucher(), QStringLiteral("Phiếu chi")); }},
        {"asset save", assets::kAssetWriter, [&] { return assets::saveAsset(ctx, true, QStringLiteral("ChitietNGHM"), 0); }},
        {"asset delete", assets::kAssetWriter, [&] { return assets::deleteAsset(ctx, lastAsset()); }},
        {"depreciation table", assets::kAssetWriter,
         [&] { return WriteResult(assets::saveDepreciation(ctx, QStringLiteral("2014"), false, false)); }},
        {"depreciation table with its voucher", assets::kAssetWriter,
         [&] { return WriteResult(assets::saveDepreciation(ctx, QStringLiteral("2015"), true, true)); }, false},
        {"depreciation table delete", assets::kAssetWriter,
         [&] { return WriteResult(assets::deleteDepreciation(ctx, QStringLiteral("2015"), false)); }, false},
        {"depreciation table delete with its voucher", assets::kAssetWriter,
         [&] { return WriteResult(assets::deleteDepreciation(ctx, QStringLiteral("2015"), true)); }, false},
        {"opening stock", materials::kOpeningStockWriter, [&] { return materials::saveOpeningStock(ctx); }},
        {"materials ledger rebuilt", materials::kLedgerWriter,
         [&] { return WriteResult(materials::TinhLaiBangVatTu(ctx)); }},
        {"replace", datafiles::kReplaceWriter,
         [&] { return datafiles::replaceValue(ctx, 1, QStringLiteral("Phòng A"), QStringLiteral("Phòng B"), QString()); }},
        {"budget report import", budget::kReportImportWriter,
         [&] {
             return WriteResult(
                 budget::importReport(ctx, sent.folder + u'/' + sent.fileName, [](const QString&) { return true; }));
         }},
        {"temporary reports deleted", budget::kTempReportsWriter,
         [&] { return WriteResult(budget::deleteTemporaryReports(ctx, 2222)); }},
        {"budget save", budget::kBudgetSaveWriter, [&] {
             return WriteResult(budget::saveReport(ctx, writerstest::b07Report(QStringLiteral("CĐ C"), QStringLiteral("Quý III"))));
         }},
        {"budget report deleted", budget::kBudgetDeleteWriter, [&] { return WriteResult(budget::deleteReport(ctx, stored)); }},
        {"closing vouchers", budget::kClosingWriter,
         [&] { return WriteResult(budget::replaceClosingVoucher(ctx, closing)); }},
        // The books reopened: a date would lock them for the writers after it,
        // which read it from the file.
        {"lock date", lockbooks::kLockDateWriter, [&] { return lockbooks::writeLockDate(ctx, QStringLiteral(" ")); }},
        {"unit information", unitinfo::kUnitInfoWriter, [&] { return unitinfo::save(ctx, unit); }},
        {"unit information row", unitinfo::kUnitInfoWriter, [&] { return unitinfo::ensureRow(ctx); }, false},
        {"previous opening balances", restorebalances::kSwapWriter, [&] { return restorebalances::swap(ctx); }},
        {"opening balances' copy put back", balances::kBalanceWriter,
         [&] { return WriteResult(balances::restoreBackup(ctx)); }},
        {"opening balance row added", balances::kBalanceWriter, [&] { return balances::addEmptyRow(ctx); }},
        {"catalogue row", catalogwrite::kCatalogWriter, [&] { return catalogwrite::saveRow(ctx, currency); }},
        {"catalogue relink", catalogwrite::kCatalogWriter,
         [&] { return catalogwrite::runOnFinance(ctx, QStringLiteral("UPDATE finance.chitietct SET iddoituongno = 0")); }},
        {"unit", catalogwrite::kCatalogWriter,
         [&] { return units::save(ctx, 0, units::Row{QStringLiteral("Phòng C"), QStringLiteral("PC")}); }},
        {"bank", catalogwrite::kCatalogWriter, [&] {
             return banks::save(ctx, 0, banks::Row{QStringLiteral("NH C"), QString(), QStringLiteral("3"), QString(), QString()},
                                nullptr);
         }},
        {"budget item", catalogwrite::kCatalogWriter,
         [&] { return budgetcodes::save(ctx, item, budgetcodes::Kind::UnionItems, nullptr); }},
        {"account", catalogwrite::kCatalogWriter, [&] { return accounts::save(ctx, account, nullptr); }},
        {"wear rates", catalogwrite::kCatalogWriter, [&] { return accounts::applyWearRates(ctx); }},
        {"reference lists imported", datafiles::kReferenceImportWriter,
         [&] { return WriteResult(datafiles::NhapBangThamKhao(ctx, otherReference, s.pathOf(db::schema::Reference), {}, {})); }},
        {"assets imported", datafiles::kAssetsImportWriter,
         [&] { return WriteResult(datafiles::NhapDuLieuTaiSan(ctx, otherAssets, s.pathOf(db::schema::Assets), {}, {})); }},
        {"accounting data imported", datafiles::kAccountingImportWriter,
         [&] { return WriteResult(datafiles::NhapDuLieuKeToan(ctx, otherFinance, s.pathOf(db::schema::Finance), {}, {})); }},
        {"budget reports imported", datafiles::kReportsImportWriter,
         [&] { return WriteResult(datafiles::NhapDuLieuKeToan(ctx, otherReports, s.pathOf(db::schema::Finance), {}, {})); }},
        {"S84 book closing", budget::kS84ClosingWriter,
         [&] {
             return WriteResult(budget::makeS84ClosingVouchers(
                 ctx, budget::S84ClosingInput{0, QStringLiteral("S84-Sổ tổng hợp quyết toán"), QStringLiteral("Cả năm"),
                                              QStringLiteral("CĐ X"), false}));
         },
         false},
        {"balances carried to the next year", carryforward::kBalanceCarryWriter,
         [&] { return carryforward::carryBalances(ctx, nextYear, {}); }, false},
        {"stock carried to the next year", carryforward::kStockCarryWriter,
         [&] { return carryforward::carryStock(ctx, nextYear); }, false},
        {"opening balance row saved", balances::kBalanceSave,
         [&] {
             return balances::saveRow(
                 ctx, 0, {{QStringLiteral("matk"), QStringLiteral("1112")}, {QStringLiteral("Sodudaunamvndno"), 3000000.0}});
         }},
        {"user", catalogwrite::kUserListWriter, [&] { return catalogwrite::saveRow(ctx, user); }},
        // The checks repair what they find: the fixture gives them nothing to repair.
        {"accounting data check", accountingcheck::kAccountingCheckWriter,
         [&] { return WriteResult(accountingcheck::run(ctx, G().gCoDungTaiKhoan)); }, false},
        {"asset data check", assetcheck::kAssetCheckWriter, [&] { return WriteResult(assetcheck::run(ctx)); }, false},
    };
    // Every writer of the list has its rows here, and only those.
    const writerlist::Coverage listed = writerlist::coverage(
        writers, [](const Writer& w) -> const WriterDecl& { return w.decl; }, [](const Writer& w) { return w.name; });
    EXPECT_TRUE(listed.missing.isEmpty()) << "no row: " << listed.missing.join(u' ').toStdString();
    EXPECT_TRUE(listed.unlisted.isEmpty()) << "not listed: " << listed.unlisted.join(u' ').toStdString();
    const char* const rightsTexts[] = {"Kx-Tx-Nx", "Ks", "", "Ts", "Ns", "Ks-Ns", "Kx", "Q", "Q-Kx-Ts"};
    int refused = 0;
    QList<int> refusedOf(int(std::size(writers)), 0);
    for (const char* text : rightsTexts) {
        ctx.rights = QLatin1String(text);
        int i = -1;
        for (const Writer& w : writers) {
            ++i;
            const QString expected = rights::writeRefusal(ctx.rights, rightArea(w.decl.right));
            if (expected.isEmpty())
                continue;
            SCOPED_TRACE(std::string(text) + " / " + w.name);
            const QList<qint64> before = counts();
            const int changes = sqlite3_total_changes(s.handle());
            const WriteResult r = w.run();
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.message, expected);
            EXPECT_EQ(sqlite3_total_changes(s.handle()), changes); // not a row written, in any file
            EXPECT_EQ(counts(), before);
            ++refused;
            ++refusedOf[i];
        }
    }
    // Every writer is refused by some of the rights texts, most by several.
    EXPECT_FALSE(refusedOf.contains(0));
    EXPECT_GT(refused, 3 * int(std::size(writers)));

    // Rights that allow each write let it through: the refusals above are
    // the rights check's, not a fixture that writes nothing.
    ctx.rights = QStringLiteral("Q-Ks-Ts-Ns");
    typeOpeningStock(); // the save let through above took the copy away
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        const int changes = sqlite3_total_changes(s.handle());
        const QString message = messageOf(w.run());
        EXPECT_NE(message, rights::viewOnlyMessage());
        EXPECT_NE(message, rights::noRightMessage());
        EXPECT_NE(message, rights::adminOnlyMessage());
        if (w.writes) {
            EXPECT_GT(sqlite3_total_changes(s.handle()), changes);
        }
    }
}

TEST(DeclaredRights, EachWriterTakesTheRightOfTheWindowThatAsksForIt)
{
    // The rights each writer is let through with and refused for, as the
    // windows that call it tell them; the test above takes its expectations
    // from these declarations.
    const struct {
        const char* writer;
        const WriterDecl& decl;
        const char* allowed;
        const char* refused;
    } cases[] = {
        {"voucher", vouchers::kVoucherWriter, "Ks", "Ts-Ns"},
        {"opening balances", balances::kBalanceWriter, "Ks", "Ts-Ns"},
        {"opening balance row", balances::kBalanceSave, "Ks", "Ts-Ns"},
        // The stock view offers the rebuild to view-only users; it writes with the accounting right.
        {"opening stock", materials::kOpeningStockWriter, "Ks", "Kx-Ts-Ns"},
        {"materials ledger rebuilt", materials::kLedgerWriter, "Ks", "Kx-Ts-Ns"},
        {"previous opening balances", restorebalances::kSwapWriter, "Ks", "Kx-Ts"},
        // The asset right alone writes and deletes the year's depreciation voucher.
        {"assets and depreciation", assets::kAssetWriter, "Ts", "Ks-Ns"},
        {"budget save", budget::kBudgetSaveWriter, "Ns", "Ks-Ts"},
        {"budget report import", budget::kReportImportWriter, "Ns", "Ks"},
        {"budget report delete", budget::kBudgetDeleteWriter, "Ns", "Ks"},
        // The closing vouchers take the budget right, never lent by the accounting one.
        {"closing vouchers", budget::kClosingWriter, "Ns", "Ks"},
        {"temporary reports", budget::kTempReportsWriter, "Ns", "Ks"},
        {"lock date", lockbooks::kLockDateWriter, "Q", "Ks-Ts-Ns"},
        {"replace", datafiles::kReplaceWriter, "Q", "Ks-Ts-Ns"},
        // The import of another computer's files takes the administrator's login.
        {"reference lists imported", datafiles::kReferenceImportWriter, "Q", "Ks-Ts-Ns"},
        {"assets imported", datafiles::kAssetsImportWriter, "Q", "Ks-Ts-Ns"},
        {"accounting data imported", datafiles::kAccountingImportWriter, "Q", "Ks-Ts-Ns"},
        {"budget reports imported", datafiles::kReportsImportWriter, "Q", "Ks-Ts-Ns"},
        // The S84 book's closing vouchers are the budget book's, as the other closing vouchers.
        {"S84 book closing", budget::kS84ClosingWriter, "Ns", "Ks"},
        // The carry to the next year is an accounting command.
        {"balances carried", carryforward::kBalanceCarryWriter, "Ks", "Kx-Ts-Ns"},
        {"stock carried", carryforward::kStockCarryWriter, "Ks", "Kx-Ts-Ns"},
        // Catalogues and the unit's information take an edit right of any area.
        {"catalogues", catalogwrite::kCatalogWriter, "Ts", "Kx-Tx-Nx"},
        {"user list", catalogwrite::kUserListWriter, "Q", "Ks-Ts-Ns"},
        {"unit information", unitinfo::kUnitInfoWriter, "Ns", "Kx-Tx-Nx"},
        // The check of the vouchers asks for the accounting edit right.
        {"accounting data check", accountingcheck::kAccountingCheckWriter, "Ks", "Kx-Ts-Ns"},
        // The check of the assets rewrites every asset's movements: the asset edit right.
        {"asset data check", assetcheck::kAssetCheckWriter, "Ts", "Ks-Tx-Ns"},
    };
    const writerlist::Coverage listed = writerlist::coverage(
        cases, [](const auto& c) -> const WriterDecl& { return c.decl; }, [](const auto& c) { return c.writer; });
    EXPECT_TRUE(listed.missing.isEmpty()) << "no row: " << listed.missing.join(u' ').toStdString();
    EXPECT_TRUE(listed.unlisted.isEmpty()) << "not listed: " << listed.unlisted.join(u' ').toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.writer);
        EXPECT_EQ(rights::writeRefusal(QLatin1String(c.allowed), rightArea(c.decl.right)), QString());
        EXPECT_NE(rights::writeRefusal(QLatin1String(c.refused), rightArea(c.decl.right)), QString());
    }
}
