// The books write the work file alone: while another machine holds a pending
// save of the shared finance file, every book still builds from what it can
// read.
#include "books/bookbuilder.h"
#include "support/runcontexts.h"
#include "core/computations_fixture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <sqlite3.h>
#include "support/seed.h"

using computationstest::Fixture;

namespace {

// Stands in for the real printer: it adds up the rows of each job it is given and shows nothing.
struct CountRows : books::BookPrinter {
    int rows = 0;
    void print(const books::PrintJob& j) override { rows += j.rows.recordCount(); }
};

// Prepares data for each book in the test and can hold a write lock on the finance file through a
// second SQLite connection.
struct BookWrites : Fixture {
    void SetUp() override
    {
        Fixture::SetUp();
        G().gBangChungTu = QStringLiteral("chungtu");
        G().gBangChiTietCT = QStringLiteral("chitietct");
        // Layouts that name no column: the builder's checks pass.
        QDir(pf.path()).mkpath(QStringLiteral("report"));
        // Opening for writing is enough to create each file, and it stays empty.
        for (const char* n : {"brnhatkysocaim", "brsoquytienmatvnd", "brsothuchicdcs", "brsothuchicdcs2a", "brsothuchicdcs3",
                              "brchitietchihdgrppbancd", "brchitietchihdgrppbancd2m", "brsochitietvattuhh2",
                              "brsothopvattuhh2"}) {
            QFile f(pf.file(QStringLiteral("report/%1.rpt").arg(QLatin1String(n))));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << n;
        }
        // This voucher() comes from the computations fixture and takes a date key and column maps,
        // not Line values. The two lines give 1111 a receipt and a payment, and each carries a
        // union item, so the books have rows to count.
        voucher(QStringLiteral("20150105"), {{{"Matkno", "1111"}, {"Matkco", "4611"}, {"Sotienvnd", 5000000.0},
                                              {"MucNSCD", "23"}, {"TieumucNSCD", "01"}},
                                             {{"Matkno", "6612"}, {"Matkco", "1111"}, {"Sotienvnd", 2000000.0},
                                              {"MucNSCD", "31"}, {"TieumucNSCD", "01"}}});
        // A material in stock at the year's start, issued in the year.
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO %1 (tenkho, tenvtts, masovtts, dongia, donvitinh, matk, soluongton,"
                                          " sotienvndton) VALUES ('Kho', 'Giấy', 'G', 50000000, 'Gram', '152', 30000,"
                                          " 1500000000)")
                               .arg(G().gDbTaiChinh.qualify(QStringLiteral("vattuHHdaunam")))));
        // Quantities and values are stored times 1000, and the row carries the balance after the
        // issue: 30 - 5 = 25 units at 50.000, so 1.500.000 - 250.000 = 1.250.000.
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO %1 (tenkho, tenvtts, masovtts, dongia, donvitinh, matk, ngayctchuan,"
                                          " idct, idchitietct, diengiai, soluongxuat, sotienvndxuat, soluongton, sotienvndton)"
                                          " VALUES ('Kho', 'Giấy', 'G', 50000000, 'Gram', '152', '20150420', 1, 1, 'Xuất',"
                                          " 5000, 250000000, 25000, 1250000000)")
                               .arg(G().gDbTaiChinh.qualify(QStringLiteral("vattuHH")))));
    }
    void TearDown() override
    {
        // Null when the test never took the lock. The rollback drops the pending change and frees
        // the file before the base class cleans up.
        if (other) {
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        }
        Fixture::TearDown();
    }
    // Another connection begins a save of the finance file and keeps it open.
    void holdFinanceSave()
    {
        const QByteArray path = s.pathOf(db::schema::Finance).toUtf8();
        ASSERT_EQ(sqlite3_open_v2(path.constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        // BEGIN IMMEDIATE takes SQLite's write lock at once: others can still read, but a second
        // writer is refused as busy. No COMMIT follows, so the save stays pending until
        // TearDown().
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; UPDATE chungtu SET sohieuct = 'X'", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3* other = nullptr;
};

TEST_F(BookWrites, BooksBuildWhileAnotherMachineSavesTheFinanceFile)
{
    // Taken only now because SetUp() writes to the finance file itself and would be locked out.
    holdFinanceSave();
    s.setBusyTimeout(200); // a write lock the books wrongly wanted would fail fast
    struct Case {
        int kind;
        const char* name;
        const char* account;
    };
    // The materials books ask for account 152, the one the stock rows are seeded on; the others
    // get no account.
    const Case cases[] = {{1, "journal-ledger", ""},
                          {3, "cash book", ""},
                          {29, "grassroots receipts and payments", ""},
                          {27, "union items", ""},
                          {33, "materials detail", "152"},
                          {34, "materials summary", "152"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        books::BookRequest r;
        // The range covers the whole year, so the voucher of 5 January and the issue of 20 April
        // both fall inside it.
        r.startKey = QStringLiteral("20150101");
        r.endKey = QStringLiteral("20151231");
        r.volumes = {1};
        r.accountHeads = books::accountHeadsInUse(testsupport::sharedBookContext());
        r.account = QLatin1String(c.account);
        // A new counter for each book, so rows from one cannot hide an empty result from the next.
        CountRows p;
        EXPECT_EQ(books::LapVaInSo(testsupport::sharedBookContext(), c.kind, r, p), books::BuildResult::Printed) << rec.last().toStdString();
        // Printed alone would not show that the book could read its data; it must also have handed
        // over rows.
        EXPECT_GT(p.rows, 0);
        // A transaction left open by one book would carry over into the next, since they share the
        // session.
        EXPECT_FALSE(s.inTransaction());
    }
}

} // namespace
