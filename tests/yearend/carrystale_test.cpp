// Every write that changes a year's closing balances or stock after the year
// was carried to the next hands back what it made out of date, as the
// voucher save does: run through its windowless writer on a year whose file
// says it was carried into 2016, never carried, or marked by a file copied
// from another year.
#include "support/seed.h"
#include "support/runcontexts.h"
#include "yearend/yearend_fixture.h"
#include "assets/assetwriter.h"
#include "assets/depreciation.h"
#include "balances/openingbalances.h"
#include "budget/budgetdelete.h"
#include "budget/closingvoucher.h"
#include "catalogs/banks.h"
#include "catalogs/budgetcodes.h"
#include "catalogs/counterparties.h"
#include "catalogs/units.h"
#include "core/assetcalc.h"
#include "core/carrymark.h"
#include "core/writecontext.h"
#include "datafiles/importdata.h"
#include "datafiles/replace.h"
#include "startup/databases.h"
#include "yearend/accountingcheck.h"
#include "yearend/carryforward.h"
#include "yearend/restorebalances.h"

#include <functional>
#include <iterator>
#include <tuple>

using namespace yearendtest;

namespace {

// Drives writes of year 2015 against three states of the year's carry mark and compares the
// carrymark::Carried each one returns with what its table entry expects. CarryStale seeds the year
// and sets the mark; kWriters and kUntold pair a set-up step with a write, and the steps hand ids
// to each other through the fixture's public fields. The order is set-up, then mark, then write,
// because the mark stands for a carry that took the data as set up. The later tests cover the
// cancelled edit, a carry into a year that was itself carried on, and which machine memory still
// has a carry to tell.
enum class Mark { NeverCarried, CarriedInto2016, CopiedFromAnotherYear };

class CarryStale : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        // The writers below count on these codes: 1112 takes the place of 1111 in the account
        // replacement and holds the unit's balance, 1521 holds opening stock, and 461 and 661 are
        // the two sides of the closing vouchers.
        for (const char* a : {"1111", "1112", "1521", "211", "2141", "461", "466", "661", "353"})
            account(QLatin1String(a));
        // Given in whole đồng but stored in thousandths: the cancelled-edit test reads this row
        // back as 44500000000. The account replacement in kWriters has no set-up of its own and
        // relies on this balance standing on 1111.
        balance(QStringLiteral("1111"), 44500000, 0);
        // The same amount on the credit side, so the seeded opening balances add up to equal debit
        // and credit.
        balance(QStringLiteral("461"), 0, 44500000);
    }

public:
    using Fixture::exec;
    using Fixture::insert;
    // Writes the mark straight into the year's lock row, with no carry run. Both columns get the
    // same value, so a test that needs only one of the two carries marked has to go through
    // carrymark::record instead.
    void setMark(Mark m)
    {
        // A mark counts as a carry only when it names another year than the file's own. "2016" in
        // the 2015 file is a carry; "2015" there is what a file copied from 2014 after its carry
        // would hold, and must read as not carried. The empty QVariant binds NULL for a year never
        // carried.
        const QVariant v = m == Mark::CarriedInto2016        ? QVariant(QStringLiteral("2016"))
                           : m == Mark::CopiedFromAnotherYear ? QVariant(QStringLiteral("2015"))
                                                              : QVariant();
        exec(QStringLiteral("UPDATE finance.khoa SET namchuyensodu = ?, namchuyenvattu = ?"), {v, v});
    }
    // An asset bought on 01/01/2015 for 10.000.000 at 10 %, recomputed.
    void asset()
    {
        // Quantities, rates and money are stored in thousandths beside their text form: Tylehaomon
        // 10000 is the 10 % of Strtylehaomon. The id returned ties the movement row below to this
        // asset.
        const qint64 id = insert(db::schema::Assets, QStringLiteral("TSCD"),
                                 {{"MaloaiTS", QStringLiteral("2010101")}, {"TenloaiTS", QStringLiteral("Máy")},
                                  {"SoTS", 1}, {"SohieuTS", QStringLiteral("2010101-0001")}, {"TenTS", QStringLiteral("Máy in")},
                                  {"Strtylehaomon", QStringLiteral("10")}, {"Tylehaomon", 10000}, {"IDchitietctgiam", 0}});
        // One unit is 1000 and its price 10.000.000 is 10000000 * 1000. At 10 % this gives the
        // 1.000.000 a year that saveDepreciation() expects on its voucher.
        insert(db::schema::Assets, QStringLiteral("ChitietNGHM"),
               {{"IDTSCD", id}, {"Sohieuct", QStringLiteral("T1")}, {"Ngayct", QStringLiteral("01/01/2015")},
                {"soluongtang", 1000}, {"dongiatang", 10000000.0 * 1000}, {"LoaichitietNGHM", QStringLiteral("Ghi tăng TS")}});
        // The recalculation works on an open recordset standing on the asset, so exactly one row
        // must come back and the cursor must be moved onto it before the call.
        db::Recordset r = db::Recordset::dynaset(s, QStringLiteral("SELECT * FROM assets.TSCD WHERE ID = ?"), {id});
        ASSERT_TRUE(r.ok() && r.recordCount() == 1);
        r.moveFirst();
        // Without this recalculation the asset would have only its raw rows. The ASSERT returns
        // from asset() alone, so the caller has to look at HasFatalFailure() itself, as
        // EveryWriter does.
        ASSERT_TRUE(TinhChiTietTSCD(testsupport::sharedWriteContext(), r, 0, QStringLiteral("tructiep")));
    }
    // Needs asset() to have run. Serves both as a write under test and as the set-up of the
    // deletion, which ignores the returned value.
    carrymark::Carried saveDepreciation()
    {
        // The year's table is calculated first, and the save on the next line then works from that
        // result.
        EXPECT_TRUE(assets::TinhHaoMonNam(testsupport::sharedWriteContext(), QStringLiteral("2015")));
        const assets::DepreciationResult r = assets::saveDepreciation(testsupport::sharedWriteContext(), QStringLiteral("2015"), false, true);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        // Proves that the save really wrote a voucher: 10.000.000 at 10 % gives one row of
        // 1.000.000. Comparing the whole list also fails on a second voucher with the same number.
        EXPECT_EQ(rows(QStringLiteral("SELECT Strtsovnd FROM finance.chungtu WHERE sohieuct = 'HM 1'")),
                  QStringList{QStringLiteral("1.000.000")});
        return r.staleCarry;
    }
    // Another computer's finance file of 2015 with one payment, and with a
    // stock receipt (its line and its stock row) when `stock`.
    QString otherComputersFile(bool vouchers, bool stock, bool openingStock)
    {
        // The copy lies in a folder of its own under the test's directory but bears the same file
        // name as a year file, as a file brought from another computer would.
        const QString path = copyTemplate("TCCDgoc.MDB", pf.path() + QStringLiteral("/maykhac/TCCD2015.MDB"));
        // A session apart from the fixture's, so seeding the foreign file does not touch the
        // schemas attached there.
        db::Session o;
        EXPECT_TRUE(o.attach(QStringLiteral("x"), path));
        // Uses EXPECT and not ASSERT because the enclosing function returns a value, and a fatal
        // assertion can only stand in a function returning void. The failing statement is printed
        // with the session's error.
        const auto run = [&](const QString& sql) { EXPECT_TRUE(testsupport::seed(o, sql)) << o.lastError().toStdString() << sql.toStdString(); };
        // The voucher gets the fixed id 1, which its line and the stock receipt below refer to
        // through idct. Asking for `stock` therefore makes sense only together with `vouchers`.
        if (vouchers) {
            run(QStringLiteral("INSERT INTO x.chungtu (id, loaict, sohieuct, ngayct, ngayctchuan, Strtsovnd) VALUES"
                               " (1, 'Phiếu chi', 'PC 9', '20/12/2015', '20151220', '1.000.000')"));
            // The amount stands twice, as text 1.000.000 and as 1000000000 thousandths, and the
            // two have to agree.
            run(QStringLiteral("INSERT INTO x.chitietct (idct, chitietctid, matkno, matkco, Strsotienvnd, sotienvnd, loaitien)"
                               " VALUES (1, 1, '661', '1111', '1.000.000', 1000000000, 'Đồng Việt Nam')"));
        }
        if (stock)
            run(QStringLiteral("INSERT INTO x.vattuHH (idct, tenkho, tenvtts, masovtts, soluongnhap, sotienvndnhap)"
                               " VALUES (1, 'Kho A', 'Giấy A4', 'VT01', 5000, 500000000)"));
        // Opening stock belongs to an account and not to a voucher, so it can be asked for alone.
        // That is how the import entry that makes only the stock out of date is built.
        if (openingStock)
            run(QStringLiteral("INSERT INTO x.vattuHHdaunam (matk, tenkho, tenvtts, masovtts, soluongton, sotienvndton)"
                               " VALUES ('1521', 'Kho A', 'Giấy A4', 'VT01', 5000, 500000000)"));
        // The file is released before its path is handed out, so the import does not meet it still
        // attached here.
        o.detachAll();
        return path;
    }
    // Merges `source` into the open finance file of 2015 and returns what that made out of date.
    carrymark::Carried import(const QString& source)
    {
        // A copy of the context, so the rights set for this one write do not reach the other steps
        // of the test.
        WriteContext c = testsupport::sharedWriteContext();
        c.rights = QStringLiteral("Q");
        const datafiles::ImportResult r = datafiles::NhapDuLieuKeToan(c, source, G().gDuongDanTCCD, {}, {});
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        // A successful result alone would not show that rows came in, so the merge is checked as
        // well; otherwise an import that did nothing could be taken for one that had nothing to
        // tell.
        EXPECT_TRUE(r.merged);
        return r.staleCarry;
    }
    // The slot number chooses what kind of value is replaced. The tables below use 6 for an
    // account, 12 for a material and 14 for a voucher kind; the first two make a carry out of
    // date, the last does not.
    carrymark::Carried replace(int slot, const QString& from, const QString& to)
    {
        WriteContext c = testsupport::sharedWriteContext();
        c.rights = QStringLiteral("Q");
        const datafiles::ReplaceResult r = datafiles::replaceValue(c, slot, from, to, to);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        return r.staleCarry;
    }

    // A voucher line of 2015 paying 1.000.000 from 1111, with `fields`.
    void paid(const QVariantMap& fields)
    {
        QVariantMap line{{"matkno", QStringLiteral("661")}, {"matkco", QStringLiteral("1111")}, {"sotienvnd", 1e9},
                         {"Strsotienvnd", QStringLiteral("1.000.000")}};
        // Keys in `fields` win over the defaults above, since inserting a map replaces the values
        // of keys already there. A caller can thus add a counterparty or bank, or change the
        // amount itself.
        line.insert(fields);
        voucher(QStringLiteral("20/12/2015"), {line}, {{"loaict", QStringLiteral("Phiếu chi")}});
    }
    // Common ending of the catalogue renames: checks the result and passes on its staleCarry.
    carrymark::Carried saved(const catalogwrite::RowSaved& r)
    {
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        // The id must be that of the row the set-up step inserted. Another id would mean the save
        // had added a new row instead of renaming the old one.
        EXPECT_EQ(r.id, catalogRow);
        return r.staleCarry;
    }
    carrymark::Carried renameCounterparty()
    {
        // The name before the save, which has to equal the one the set-up wrote to the catalogue
        // row and, where it wants the rename told, to the voucher.
        const counterparties::Rename old{QStringLiteral("Công ty A"), QString()};
        return saved(counterparties::save(testsupport::sharedWriteContext(), catalogRow,
                                          {QString(), QStringLiteral("Công ty B"), QString(), QString(), {}, {}}, &old));
    }
    // A budget code pair of `table` renamed from 31-01 to 32-01.
    carrymark::Carried renamePair(const char* table, budgetcodes::Kind kind)
    {
        // The new values go in twice: here as the catalogue row to write, and below as the pair
        // 31-01 to 32-01 to follow into the vouchers. The two must agree.
        catalogwrite::RowSave row;
        row.table = QLatin1String(table);
        row.id = catalogRow;
        row.columns = QStringList{QStringLiteral("muc"), QStringLiteral("tieumuc"), QStringLiteral("chitieu")};
        row.values = QVariantList{QStringLiteral("32"), QStringLiteral("01"), QStringLiteral("Chi khác")};
        const budgetcodes::PairRename r{QStringLiteral("31"), QStringLiteral("01"), QStringLiteral("32"), QStringLiteral("01"),
                                        QStringLiteral("Chi khác")};
        return saved(budgetcodes::save(testsupport::sharedWriteContext(), row, kind, &r));
    }

    // What makeBackup() found carried when the edit began. restoreBackup() needs it to tell a
    // carry made before the edit from one made during it.
    carrymark::Carried carriedAtBackup;
    // Id of the settlement report, filled by the set-up step and read by the step that deletes it.
    qint64 report = 0;
    // Id of the catalogue row to rename. It has to be set before any of the rename helpers runs,
    // since they save to this row and saved() compares against it.
    qint64 catalogRow = 0;
};

// A writer: what it needs written before the mark, then the write itself.
struct Writer {
    // Shown through SCOPED_TRACE when a check fails, as the test's own name holds only an index.
    const char* what;
    bool balances, stock; // what it makes out of date once the year was carried
    // May be empty, and the tests check for that before calling it. The functions capture nothing:
    // whatever the set-up has to pass on to the write goes through the fixture's fields.
    std::function<void(CarryStale&)> before;
    // Makes one write and returns its staleCarry unchanged; the running test does the comparing.
    std::function<carrymark::Carried(CarryStale&)> write;
};

// Each entry runs once per Mark in EveryWriter, in a fresh fixture. The two flags apply only to
// CarriedInto2016; under the other marks the same write must report nothing.
const Writer kWriters[] = {
    {"the depreciation voucher saved", true, false, [](CarryStale& f) { f.asset(); },
     [](CarryStale& f) { return f.saveDepreciation(); }},
    {"the depreciation table deleted with its voucher", true, false,
     [](CarryStale& f) {
         f.asset();
         // The voucher saved here is what the deletion takes away, and its disappearance changes
         // the closing balances. At this point the mark has not been set yet.
         f.saveDepreciation();
     },
     [](CarryStale&) {
         const assets::DepreciationResult r = assets::deleteDepreciation(testsupport::sharedWriteContext(), QStringLiteral("2015"), true);
         EXPECT_TRUE(r.ok) << r.message.toStdString();
         return r.staleCarry;
     }},
    {"the own unit's closing voucher", true, false, nullptr,
     [](CarryStale&) {
         budget::ClosingVoucher v;
         v.tag = QStringLiteral("(k/cB07-CN)");
         v.date = QStringLiteral("31/12/2015");
         // The description begins with the tag, as it does in the other closing vouchers below. A
         // later replacement for the same tag finds the voucher again, as the next entry shows
         // with one removed.
         v.description = v.tag + QStringLiteral(" Kết chuyển chi năm 2015");
         v.lines << budget::ClosingLine{QStringLiteral("Kết chuyển chi"), QStringLiteral("461"), QStringLiteral("661"),
                                        2000000.0 * 1000};
         const budget::ClosingVoucherResult r = budget::replaceClosingVoucher(testsupport::sharedWriteContext(), v);
         EXPECT_TRUE(r.ok) << r.message.toStdString();
         // An id above zero shows that a voucher was written, and not only old ones cleared.
         EXPECT_GT(r.id, 0);
         return r.staleCarry;
     }},
    {"closing vouchers removed, none written", true, false,
     [](CarryStale&) {
         budget::ClosingVoucher v{QStringLiteral("(k/cB07-CN)"), QStringLiteral("31/12/2015"), QStringLiteral("(k/cB07-CN) KC"),
                                  {budget::ClosingLine{QStringLiteral("KC"), QStringLiteral("461"), QStringLiteral("661"), 1e6}}};
         // ASSERT is allowed in this lambda because it returns nothing. It leaves the lambda only,
         // and the test stops afterwards at its HasFatalFailure() check.
         ASSERT_TRUE(budget::replaceClosingVoucher(testsupport::sharedWriteContext(), v).ok);
     },
     [](CarryStale&) {
         const budget::ClosingVouchersResult r =
             budget::replaceClosingVouchers(testsupport::sharedWriteContext(), QStringLiteral("(k/cB07-CN)"), {});
         EXPECT_TRUE(r.ok) << r.message.toStdString();
         // The empty list writes nothing new, so the one removed voucher is the whole change.
         // Removal alone must be enough to make the carried balances out of date.
         EXPECT_EQ(r.removed, 1);
         return r.staleCarry;
     }},
    {"the own unit's settlement deleted with its closing voucher", true, false,
     [](CarryStale& f) {
         budget::ClosingVoucher v{QStringLiteral("(k/cB07-CN)"), QStringLiteral("31/12/2015"), QStringLiteral("(k/cB07-CN) KC"),
                                  {budget::ClosingLine{QStringLiteral("KC"), QStringLiteral("461"), QStringLiteral("661"), 1e6}}};
         ASSERT_TRUE(budget::replaceClosingVoucher(testsupport::sharedWriteContext(), v).ok);
         // The report row and the closing voucher are written separately. Deleting the report must
         // take the voucher along, and it is that voucher which touches the balances.
         f.report = f.insert(db::schema::Finance, QStringLiteral("baocaoNSCD"),
                             {{"loaibaocao", QStringLiteral("B07-Báo cáo quyết toán")}, {"kybaocao", QStringLiteral("Cả năm")},
                              {"Tendonvi", QStringLiteral("CĐCS Điện lực")}});
     },
     [](CarryStale& f) {
         // The kind, period and unit repeat those of the inserted report row, and f.report names
         // the row itself.
         const budget::ReportDeleted r = budget::deleteReport(
             testsupport::sharedWriteContext(), {budget::Book::Entered, f.report, QStringLiteral("B07-Báo cáo quyết toán"),
                                 QStringLiteral("Cả năm"), QStringLiteral("CĐCS Điện lực"), QStringLiteral("CĐCS Điện lực")});
         EXPECT_TRUE(r.ok) << r.message.toStdString();
         // One voucher gone with the report proves that the balances did change; without it there
         // would be nothing to tell.
         EXPECT_EQ(r.vouchers, 1);
         return r.staleCarry;
     }},
    {"the previous opening balances restored", true, false,
     [](CarryStale& f) {
         f.exec(QStringLiteral("DELETE FROM finance.sodudaunamluu"));
         // The saved table becomes an exact copy first, and only then are its amounts halved:
         // 44.500.000 on 1111 becomes 22.250.000. The swap therefore brings back other amounts
         // than those the carry took.
         f.exec(QStringLiteral("INSERT INTO finance.sodudaunamluu SELECT * FROM finance.sodudaunam"));
         f.exec(QStringLiteral("UPDATE finance.sodudaunamluu SET sodudaunamvndno = sodudaunamvndno / 2,"
                               " sodudaunamvndco = sodudaunamvndco / 2"));
     },
     [](CarryStale&) {
         const restorebalances::SwapResult r = restorebalances::swap(testsupport::sharedWriteContext());
         EXPECT_TRUE(r.ok) << r.message.toStdString();
         return r.staleCarry;
     }},
    // The carry ran while a row was being edited (the grid writes as it is
    // typed): the cancel puts back other amounts than the carry took.
    {"an edit of the opening balances cancelled", true, false,
     [](CarryStale& f) {
         QString error;
         // The backup is taken before setMark(), so it records a year not yet carried. The mark
         // set afterwards then stands for a carry made in the middle of the edit.
         ASSERT_TRUE(balances::makeBackup(testsupport::sharedWriteContext(), &error, &f.carriedAtBackup)) << error.toStdString();
         // 1000 thousandths is 1 đồng. The marked carry is taken to have read this amount, while
         // the cancel puts back 44.500.000.
         f.exec(QStringLiteral("UPDATE finance.sodudaunam SET sodudaunamvndno = 1000 WHERE matk = '1111'"));
     },
     [](CarryStale& f) {
         const balances::RestoreResult r = balances::restoreBackup(testsupport::sharedWriteContext(), f.carriedAtBackup);
         // Both flags matter: the call has to succeed and also to have put the rows back.
         EXPECT_TRUE(r.ok && r.restored) << r.message.toStdString();
         return r.staleCarry;
     }},
    {"another computer's vouchers imported", true, false, nullptr,
     [](CarryStale& f) { return f.import(f.otherComputersFile(true, false, false)); }},
    {"another computer's vouchers and stock imported", true, true, nullptr,
     [](CarryStale& f) { return f.import(f.otherComputersFile(true, true, false)); }},
    {"another computer's opening stock imported", false, true, nullptr,
     [](CarryStale& f) { return f.import(f.otherComputersFile(false, false, true)); }},
    {"an account replaced in the postings", true, false, nullptr,
     [](CarryStale& f) { return f.replace(6, QStringLiteral("1111"), QStringLiteral("1112")); }},
    {"a material replaced in the stock", false, true,
     [](CarryStale& f) {
         // The material stands only in the opening stock and in no voucher written here, so the
         // answer has to come from the stock alone, with the balances left untold.
         f.insert(db::schema::Finance, QStringLiteral("vattuHHdaunam"),
                  {{"matk", QStringLiteral("1521")}, {"tenvtts", QStringLiteral("Giấy A4")}, {"soluongton", 5000}});
         f.insert(db::schema::Reference, QStringLiteral("loaivattu"), {{"tenVT", QStringLiteral("Giấy A3")}});
     },
     [](CarryStale& f) { return f.replace(12, QStringLiteral("Giấy A4"), QStringLiteral("Giấy A3")); }},
    // A catalogue rename carried into the postings: the year's amounts now
    // stand under the new name or code, which the carry keeps apart by.
    {"a counterparty renamed in the vouchers", true, false,
     [](CarryStale& f) {
         // The catalogue and the voucher must name the same counterparty. The last entries of
         // kUntold show the other case, where the voucher names Công ty C and the rename has
         // nothing to tell.
         f.catalogRow = f.insert(db::schema::Reference, QStringLiteral("doituong"), {{"tendoituong", QStringLiteral("Công ty A")}});
         f.paid({{"tendoituongco", QStringLiteral("Công ty A")}});
     },
     [](CarryStale& f) { return f.renameCounterparty(); }},
    {"a unit renamed in the opening balances", true, false,
     [](CarryStale& f) {
         f.catalogRow = f.insert(db::schema::Reference, QStringLiteral("phongban"),
                                 {{"tenphongban", QStringLiteral("Phòng A")}, {"maphongban", QStringLiteral("pa")}});
         // Here the old name stands in an opening balance and in no voucher, so the rename has to
         // follow the name into that table too.
         f.balance(QStringLiteral("1112"), 300000, 0, kDong, 0, 0, {{"tenphongban", QStringLiteral("Phòng A")}});
     },
     [](CarryStale& f) {
         return f.saved(units::save(testsupport::sharedWriteContext(), f.catalogRow, units::Row{QStringLiteral("Phòng B"), QStringLiteral("pb")},
                                    QStringLiteral("Phòng A")));
     }},
    {"a bank account renamed in the vouchers", true, false,
     [](CarryStale& f) {
         f.catalogRow = f.insert(db::schema::Reference, QStringLiteral("nganhang"),
                                 {{"tennganhang", QStringLiteral("NH A")}, {"Sohieutaikhoannganhang", QStringLiteral("111")}});
         f.paid({{"tennganhangco", QStringLiteral("NH A")}, {"SHtaikhoannganhangco", QStringLiteral("111")}});
     },
     [](CarryStale& f) {
         // A bank account is known by its name and its number together; the voucher written above
         // carries both, and the rename changes both.
         const banks::Rename old{QStringLiteral("NH A"), QStringLiteral("111")};
         return f.saved(banks::save(testsupport::sharedWriteContext(), f.catalogRow,
                                    {QStringLiteral("NH B"), QStringLiteral("TG"), QStringLiteral("999"), QString(), QString()}, &old));
     }},
    {"a state budget code renamed in the vouchers", true, false,
     [](CarryStale& f) {
         f.catalogRow = f.insert(db::schema::Reference, QStringLiteral("MLNSNN"),
                                 {{"muc", QStringLiteral("31")}, {"tieumuc", QStringLiteral("01")}});
         // The NSNN columns of the voucher line take the state's code. The same rename on the NSCD
         // columns is the union case in kUntold, which must stay silent.
         f.paid({{"mucNSNN", QStringLiteral("31")}, {"tieumucNSNN", QStringLiteral("01")}});
     },
     [](CarryStale& f) { return f.renamePair("MLNSNN", budgetcodes::Kind::StateItems); }},
    {"a date key repaired by the check of the vouchers", true, false,
     [](CarryStale& f) {
         // The header fields override the sort key that goes with the date. For 20/12/2015 that
         // key has the form 20151220, as in otherComputersFile(). The check repairs it, and a
         // voucher whose key changes can change what the year's balances count.
         f.voucher(QStringLiteral("20/12/2015"),
                   {{{"matkno", QStringLiteral("661")}, {"matkco", QStringLiteral("1111")}, {"sotienvnd", 1e9},
                     {"Strsotienvnd", QStringLiteral("1.000.000")}}},
                   {{"ngayctchuan", QString(QLatin1String(""))}, {"loaict", QStringLiteral("Phiếu chi")}});
     },
     [](CarryStale&) {
         const accountingcheck::Result r = accountingcheck::run(testsupport::sharedWriteContext(), G().gCoDungTaiKhoan);
         EXPECT_TRUE(r.ok) << r.message.toStdString();
         return r.staleCarry;
     }},
};

// Writes that change what the year carried of neither: nothing to tell.
const Writer kUntold[] = {
    {"a voucher kind replaced", false, false,
     [](CarryStale& f) {
         // The line names accounts as usual, but only the kind in the voucher's header is
         // replaced. The carry does not separate amounts by kind, so nothing goes out of date.
         f.voucher(QStringLiteral("20/12/2015"), {{{"matkno", QStringLiteral("661")}, {"matkco", QStringLiteral("1111")}}},
                   {{"loaict", QStringLiteral("Phiếu chi")}});
     },
     [](CarryStale& f) { return f.replace(14, QStringLiteral("Phiếu chi"), QStringLiteral("Phiếu chi tiền")); }},
    {"the depreciation table of an earlier year (no voucher)", false, false, [](CarryStale& f) { f.asset(); },
     [](CarryStale&) {
         // The same asset and calls as for 2015, with only the year changed. Saving a table for
         // 2014 books no voucher in the 2015 file, so its balances stay as they were.
         EXPECT_TRUE(assets::TinhHaoMonNam(testsupport::sharedWriteContext(), QStringLiteral("2014")));
         const assets::DepreciationResult r = assets::saveDepreciation(testsupport::sharedWriteContext(), QStringLiteral("2014"), false, true);
         EXPECT_TRUE(r.ok) << r.message.toStdString();
         return r.staleCarry;
     }},
    // The union's budget items are not carried.
    {"a union budget item renamed in the vouchers", false, false,
     [](CarryStale& f) {
         f.catalogRow = f.insert(db::schema::Reference, QStringLiteral("MLNSCD"),
                                 {{"muc", QStringLiteral("31")}, {"tieumuc", QStringLiteral("01")}});
         f.paid({{"mucNSCD", QStringLiteral("31")}, {"tieumucNSCD", QStringLiteral("01")}});
     },
     [](CarryStale& f) { return f.renamePair("MLNSCD", budgetcodes::Kind::UnionItems); }},
    {"a counterparty renamed that no voucher or balance names", false, false,
     [](CarryStale& f) {
         f.catalogRow = f.insert(db::schema::Reference, QStringLiteral("doituong"), {{"tendoituong", QStringLiteral("Công ty A")}});
         // Công ty C differs from the renamed Công ty A, so the save changes the catalogue row and
         // finds no posting to change.
         f.paid({{"tendoituongco", QStringLiteral("Công ty C")}});
     },
     [](CarryStale& f) { return f.renameCounterparty(); }},
    {"a check of the vouchers that repairs no date", false, false,
     [](CarryStale& f) {
         // The sort key is left as the fixture writes it, in contrast to the repairing entry of
         // kWriters, so the check finds no date to mend.
         f.voucher(QStringLiteral("20/12/2015"), {{{"matkno", QStringLiteral("661")}, {"matkco", QStringLiteral("1111")}, {"sotienvnd", 1e9}}},
                   {{"loaict", QStringLiteral("Phiếu chi")}});
     },
     [](CarryStale&) { return accountingcheck::run(testsupport::sharedWriteContext(), G().gCoDungTaiKhoan).staleCarry; }},
};

// The parameter is an index into kWriters and a mark. Every pair is a test of its own with its own
// databases, so no write sees what another left behind.
class EveryWriter : public CarryStale, public testing::WithParamInterface<std::tuple<int, Mark>> {};

TEST_P(EveryWriter, AfterACarryTellsWhatItMadeOutOfDate)
{
    const auto [index, mark] = GetParam();
    const Writer& w = kWriters[index];
    SCOPED_TRACE(w.what);
    if (w.before)
        w.before(*this);
    // A fatal failure inside the set-up ends only the function it occurred in. Without this line
    // the write would run on half-prepared data and report a misleading second failure.
    ASSERT_FALSE(HasFatalFailure());
    // Comes after the set-up, so that the set-up's rows count as already carried and only the
    // write itself is there to be told.
    setMark(mark);
    const carrymark::Carried c = w.write(*this);
    // Without a real carry there is nothing to redo: no flag may be set and the message built from
    // the result must be empty, so a caller can show it without asking first.
    if (mark != Mark::CarriedInto2016) {
        EXPECT_FALSE(c.any());
        EXPECT_EQ(carrymark::staleMessage(QStringLiteral("2015"), c, QStringLiteral("x")), QString());
        return;
    }
    // The flags are compared one by one, so a write that reports too much fails just as one that
    // reports too little.
    EXPECT_EQ(c.balances, w.balances);
    EXPECT_EQ(c.stock, w.stock);
    EXPECT_EQ(c.year, QStringLiteral("2015"));
    EXPECT_EQ(c.into, QStringLiteral("2016"));
}

// The range ends before the size of kWriters, so an entry added to the table is run under all
// three marks with no change here.
INSTANTIATE_TEST_SUITE_P(CarryStale, EveryWriter,
                         testing::Combine(testing::Range(0, int(std::size(kWriters))),
                                          testing::Values(Mark::NeverCarried, Mark::CarriedInto2016,
                                                          Mark::CopiedFromAnotherYear)));

TEST_F(CarryStale, WritesThatChangeNothingCarriedTellNothing)
{
    // All entries share one fixture, and rows written by earlier ones remain. A new entry must not
    // name a value that a later one expects to be unused: a voucher for Công ty A, say, would make
    // the counterparty entry tell.
    for (const Writer& w : kUntold) {
        SCOPED_TRACE(w.what);
        // The previous round left the year carried. It is cleared so that the set-up writes into a
        // year not carried yet.
        setMark(Mark::NeverCarried);
        if (w.before)
            w.before(*this);
        setMark(Mark::CarriedInto2016);
        EXPECT_FALSE(w.write(*this).any());
    }
}

// The cancel of an edit puts the table back as it stood when the edit began:
// a carry made before it took those very balances, and an edit that changed
// no amount changes nothing the carry took.
TEST_F(CarryStale, ACancelledEditIsToldOnlyWhenTheCarryTookOtherAmounts)
{
    // The third case adds a row without amounts, which a carry has nothing to take from. The
    // fourth changes no amount and is still told, because the carry keeps amounts apart by name:
    // 461 was carried under A, and the cancel puts it back under none.
    const struct {
        const char* what;
        bool carriedBeforeTheEdit;
        const char* edit; // the grid's write while the edit is in progress
        bool told;
    } cases[] = {
        {"carried while the edit changed an amount", false,
         "UPDATE finance.sodudaunam SET sodudaunamvndno = 1000 WHERE matk = '1111'", true},
        {"carried before the edit began", true, "UPDATE finance.sodudaunam SET sodudaunamvndno = 1000 WHERE matk = '1111'",
         false},
        {"carried while an empty new row stood", false, "INSERT INTO finance.sodudaunam DEFAULT VALUES", false},
        {"carried while only a name was typed", false, "UPDATE finance.sodudaunam SET tendoituong = 'A' WHERE matk = '461'",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setMark(c.carriedBeforeTheEdit ? Mark::CarriedInto2016 : Mark::NeverCarried);
        QString error;
        // Has to follow setMark(), since it notes the carry as it stands at the start of the edit.
        // The next check confirms that it did so.
        ASSERT_TRUE(balances::makeBackup(testsupport::sharedWriteContext(), &error, &carriedAtBackup)) << error.toStdString();
        EXPECT_EQ(carriedAtBackup.balances, c.carriedBeforeTheEdit);
        exec(QString::fromUtf8(c.edit));
        // Stands for a carry during the edit. In the case carried beforehand it writes the same
        // value again, so only carriedAtBackup tells the two situations apart.
        setMark(Mark::CarriedInto2016);
        const balances::RestoreResult r = balances::restoreBackup(testsupport::sharedWriteContext(), carriedAtBackup);
        ASSERT_TRUE(r.ok && r.restored) << r.message.toStdString();
        EXPECT_EQ(r.staleCarry.balances, c.told);
        EXPECT_FALSE(r.staleCarry.stock);
        // The table must be exactly the seeded one: no empty row, no typed name, 44.500.000 * 1000
        // back on 1111. This also gives the next case its starting point. The casts make the
        // amounts read back as plain whole numbers.
        EXPECT_EQ(rows(QStringLiteral("SELECT matk, CAST(sodudaunamvndno AS INTEGER), CAST(sodudaunamvndco AS INTEGER), ifnull(tendoituong, '')"
                                      " FROM finance.sodudaunam ORDER BY matk")),
                  (QStringList{QStringLiteral("1111|44500000000|0|"), QStringLiteral("461|0|44500000000|")}));
    }
}

// Carrying 2015 into a 2016 that was itself carried on into 2017 makes that
// carry out of date; the menu command says so after its own message.
TEST_F(CarryStale, ACarryIntoAYearCarriedOnTellsThatYearsCarry)
{
    // The year that went out of date is 2016, the target of the carry, so the message names 2016
    // and 2017 and not 2015.
    const QString told = QStringLiteral("Năm 2016 đã chuyển số dư sang năm 2017. Số dư đầu năm vừa chuyển sang làm thay"
                                        " đổi số dư cuối năm: cần chuyển số dư sang năm sau lại!");
    const QString stockTold = QStringLiteral("Năm 2016 đã chuyển vật tư tồn sang năm 2017. Vật tư tồn đầu năm vừa chuyển"
                                             " sang làm thay đổi vật tư tồn cuối năm: cần chuyển vật tư tồn sang năm sau"
                                             " lại!");
    // The lists hold the expected messages in order: the carry's own first, then the warning if
    // there is one. A null nextMark stands for a 2016 that was not carried on. The mark "2016" in
    // the file of 2016 itself is its own year and so no carry.
    const struct {
        const char* what;
        const char* nextMark; // 2016's mark
        QStringList balances, stock;
    } cases[] = {
        {"2016 not carried on", nullptr, {QStringLiteral("Đã chuyển xong số dư năm 2015 sang năm sau!")},
         {QStringLiteral("Đã chuyển xong số dư vật tư hàng hoá tồn cuối năm 2015 sang năm sau!")}},
        {"2016 carried on into 2017", "2017", {QStringLiteral("Đã chuyển xong số dư năm 2015 sang năm sau!"), told},
         {QStringLiteral("Đã chuyển xong số dư vật tư hàng hoá tồn cuối năm 2015 sang năm sau!"), stockTold}},
        {"2016's file copied from 2015", "2016", {QStringLiteral("Đã chuyển xong số dư năm 2015 sang năm sau!")},
         {QStringLiteral("Đã chuyển xong số dư vật tư hàng hoá tồn cuối năm 2015 sang năm sau!")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the opening balances the previous case carried in, so each case starts with that
        // table empty.
        nextExec(QStringLiteral("DELETE FROM n.sodudaunam"));
        // The single argument fills both places of %1, so balances and stock of 2016 are marked
        // alike.
        nextExec(c.nextMark ? QStringLiteral("UPDATE n.khoa SET namchuyensodu = '%1', namchuyenvattu = '%1'")
                                  .arg(QLatin1String(c.nextMark))
                            : QStringLiteral("UPDATE n.khoa SET namchuyensodu = NULL, namchuyenvattu = NULL"));
        rec->texts.clear();
        ChuyenSoDuTaiKhoan(testsupport::sharedWriteContext());
        EXPECT_EQ(rec->texts, c.balances);
        // The recorder is emptied between the two commands, so the stock list is compared without
        // the messages of the balances.
        rec->texts.clear();
        ChuyenVatTuTon(testsupport::sharedWriteContext());
        EXPECT_EQ(rec->texts, c.stock);
    }
}

// What a window that writes the year says as it opens: a carry this machine
// had not seen, once, and only of what the window writes.
TEST_F(CarryStale, AWindowOpeningTellsACarryItsMachineHadNotSeenOnce)
{
    // Opens a window that writes the balances, the stock or both, and returns the messages shown.
    // The callback stands for the window's own reading, which must take place whether or not there
    // is something to tell.
    const auto open = [&](bool balances, bool stock) {
        rec->texts.clear();
        bool read = false;
        carrymark::readTellingNewCarry(testsupport::sharedWriteContext(), balances, stock, [&] { read = true; });
        EXPECT_TRUE(read);
        return rec->texts;
    };
    // What was carried stands at three places in the sentence, and one arg() fills them all. An
    // opening that tells both puts them into a single message, not two.
    const auto told = [](const QString& what) {
        return QStringList{QStringLiteral("Năm 2015 đã chuyển %1 sang năm 2016 trên máy khác. Số liệu ghi, sửa, xoá từ nay"
                                          " làm thay đổi %1 cuối năm: cần chuyển %1 sang năm sau lại!")
                               .arg(what)};
    };
    // The start's look at the lock row is this machine's first.
    setMark(Mark::CarriedInto2016);
    // The first look only takes note of the mark. A carry already there at the start is therefore
    // no news to the opening that follows.
    DocNgayKhoaSo(QString());
    EXPECT_TRUE(G().carrySeen.mark.balances && G().carrySeen.mark.stock);
    EXPECT_TRUE(open(true, true).isEmpty());

    setMark(Mark::NeverCarried);
    // This opening is needed: it makes the machine see the year uncarried. Without it the mark set
    // next would equal what is remembered and nothing would be told.
    EXPECT_TRUE(open(true, true).isEmpty());
    setMark(Mark::CarriedInto2016);
    // Only the balances are told and noted as seen. The stock carry, marked at the same moment,
    // stays open for the window that asks about it two steps further on.
    EXPECT_EQ(open(true, false), told(QStringLiteral("số dư")));
    EXPECT_TRUE(open(true, false).isEmpty());
    // The balances window left the stock to the window that writes it.
    EXPECT_EQ(open(false, true), told(QStringLiteral("vật tư tồn")));
    EXPECT_TRUE(open(true, true).isEmpty());

    setMark(Mark::NeverCarried);
    EXPECT_TRUE(open(true, true).isEmpty());
    setMark(Mark::CarriedInto2016);
    EXPECT_EQ(open(true, true), told(QStringLiteral("số dư và vật tư tồn")));
    // A save told of it: seen.
    setMark(Mark::NeverCarried);
    EXPECT_TRUE(open(true, true).isEmpty());
    setMark(Mark::CarriedInto2016);
    // Telling after a write notes the carry as seen in the same memory the windows use, so the
    // opening below has nothing left to say.
    carrymark::tell(testsupport::sharedWriteContext(), carrymark::read(G().gDbTaiChinh, QStringLiteral("2015")),
                    QStringLiteral("Chứng từ vừa ghi"));
    EXPECT_TRUE(open(true, true).isEmpty());
}

// What a machine has seen is kept in the memory its context points at: what
// one memory saw, made or was told of does not silence the telling of
// another, the process's own included; a context without a memory
// remembers nothing and tells nothing as new.
TEST_F(CarryStale, EachMemoryTellsWhatItHasNotSeenItself)
{
    // The contexts below only point at these memories, so they have to live as long as the
    // contexts are in use.
    carrymark::Memory mineSeen;
    carrymark::Memory otherSeen;
    WriteContext mine = testsupport::sharedWriteContext();
    mine.carrySeen = &mineSeen;
    // Copies of one context that differ in their memory pointer alone, so any difference in what
    // they tell comes from the memory.
    WriteContext other = mine;
    other.carrySeen = &otherSeen;
    WriteContext none = mine;
    none.carrySeen = nullptr;
    const auto open = [&](const WriteContext& run) {
        rec->texts.clear();
        carrymark::readTellingNewCarry(run, true, true, [] {});
        return rec->texts;
    };
    const auto told = [](const QString& what) {
        return QStringList{QStringLiteral("Năm 2015 đã chuyển %1 sang năm 2016 trên máy khác. Số liệu ghi, sửa, xoá từ nay"
                                          " làm thay đổi %1 cuối năm: cần chuyển %1 sang năm sau lại!")
                               .arg(what)};
    };
    setMark(Mark::NeverCarried);
    // Each memory takes its first look while the year is uncarried. A carry that comes later is
    // then news and not part of a first look.
    EXPECT_TRUE(open(mine).isEmpty());
    EXPECT_TRUE(open(other).isEmpty());
    EXPECT_TRUE(open(none).isEmpty());

    // The carry one made is no news to it; it is to the other.
    ASSERT_TRUE(carrymark::record(mine, carrymark::Carry::Balances, QStringLiteral("2016")));
    EXPECT_TRUE(open(mine).isEmpty());
    EXPECT_EQ(open(other), told(QStringLiteral("số dư")));
    EXPECT_TRUE(open(other).isEmpty());
    EXPECT_TRUE(open(none).isEmpty());

    // Told to one after its write: seen by that one only.
    setMark(Mark::NeverCarried);
    // Both memories have to see the mark gone before it is set again, or the new carry would pass
    // for the one already known.
    EXPECT_TRUE(open(mine).isEmpty());
    EXPECT_TRUE(open(other).isEmpty());
    setMark(Mark::CarriedInto2016);
    // tell() writes to the same recorder, and what was shown before must not be counted with its
    // one message.
    rec->texts.clear();
    carrymark::tell(mine, carrymark::read(mine.finance, QStringLiteral("2015")), QStringLiteral("Chứng từ vừa ghi"));
    EXPECT_EQ(rec->texts.size(), 1);
    EXPECT_TRUE(open(mine).isEmpty());
    // setMark() marks both carries, unlike the record() call above, so this time the message names
    // balances and stock together.
    EXPECT_EQ(open(other), told(QStringLiteral("số dư và vật tư tồn")));
    EXPECT_TRUE(open(none).isEmpty());

    // None of them was the process's own memory, which has seen nothing yet
    // and takes what it reads as its first look.
    EXPECT_TRUE(G().carrySeen.mark.year.isEmpty());
    EXPECT_TRUE(open(testsupport::sharedWriteContext()).isEmpty());
    // Nothing was told, yet both carries are now noted: a first look fills the memory silently.
    EXPECT_TRUE(G().carrySeen.mark.balances && G().carrySeen.mark.stock);
}

} // namespace
