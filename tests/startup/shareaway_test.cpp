// Saves while the share of the data files stops answering (every read,
// write and sync an input/output error, as the system's layer answers a
// share that drops): each save is told by that cause, at the first failure
// and at every one after it, never as a damaged file (the engine calls a
// page it failed to read damaged); nothing is written and the files read
// whole; once the share answers again the next save goes through on the same
// connection. A file that really is damaged is still not told as the share.
#include "support/seed.h"
#include "core/writers_fixture.h"
#include "support/cashvouchers.h"
#include "support/faultvfs.h"
#include "assets/assetwriter.h"
#include "catalogs/banks.h"
#include "core/writefailure.h"
#include "platform/db/writeobstacle.h"
#include "vouchers/voucherwriter.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include "support/writeresults.h"

namespace {

namespace fault = testsupport::faultvfs;

using testsupport::kShareAway;

// The year's three files in a shared folder with the session's own file in
// its `phien` (where a save over several files keeps its record), the work
// file on the machine's own disk.
class ShareAway : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(share + QStringLiteral("/phien")));
        s.emplace(share + QStringLiteral("/phien/session-test.sqlite"));
        for (auto [tpl, path, sc] : {std::tuple{"TCCDgoc.MDB", file("TCCD2015.MDB"), db::schema::Finance},
                                     std::tuple{"HTTKgoc.MDB", file("HT2015.MDB"), db::schema::Reference},
                                     std::tuple{"VTTSgoc.mdb", file("VTTS.MDB"), db::schema::Assets},
                                     std::tuple{"HTgoc.MDB", pf.file(QStringLiteral("HT.MDB")), db::schema::Work}}) {
            ASSERT_TRUE(QFile::copy(pf.data() + u'/' + QLatin1String(tpl), path));
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            ASSERT_TRUE(s->attach(sc, path)) << s->lastError().toStdString();
        }
        ctx.session = &*s;
        ctx.finance = db::Database(&*s, db::schema::Finance);
        ctx.reference = db::Database(&*s, db::schema::Reference);
        ctx.assets = db::Database(&*s, db::schema::Assets);
        ctx.work = db::Database(&*s, db::schema::Work);
        ctx.local = ctx.reference;
        ctx.year = QStringLiteral("2015");
        ctx.lockDate = QStringLiteral(" ");
        ctx.rights = QStringLiteral("Q-Ks-Ts-Ns");
        G().gNamLamViec = ctx.year;
    }
    void TearDown() override
    {
        fault::clear();
        if (s)
            s->detachAll();
    }
    QString file(const char* name) const { return share + u'/' + QLatin1String(name); }
    // Each shared file passes the engine's full check, read on a connection
    // of its own.
    void expectWhole() const
    {
        for (const char* name : {"TCCD2015.MDB", "HT2015.MDB", "VTTS.MDB"}) {
            db::Session other;
            ASSERT_TRUE(other.attach(QStringLiteral("f"), file(name))) << other.lastError().toStdString();
            QString report;
            EXPECT_TRUE(other.integrityCheck(QStringLiteral("f"), &report)) << name << ": " << report.toStdString();
            other.detachAll();
        }
    }
    qint64 rows(const QString& table) { return s->scalar(QStringLiteral("SELECT count(*) FROM ") + table).toLongLong(); }
    // A voucher of ten lines, with a stock receipt and an asset increase
    // among them: "" when saved, else the message.
    QString saveVoucher()
    {
        ++voucherNo;
        const vouchers::SaveResult r =
            vouchers::saveVoucher(ctx, testsupport::tenLineVoucher(QStringLiteral("PC %1").arg(voucherNo), voucherNo));
        return r.ok ? QString() : r.message;
    }

    testsupport::ProgramFolder pf;
    const QString share = pf.file(QStringLiteral("share"));
    std::optional<db::Session> s;
    WriteContext ctx;
    msg::Recorder rec;
    int voucherNo = 0;
};

TEST_F(ShareAway, EverySaveWhileTheShareIsAwayIsToldByItsCauseAndTheNextGoesThroughOnceItIsBack)
{
    int assetNo = 0, bankNo = 0;
    struct Writer {
        const char* name;
        QString table;              // what a save adds a row to
        std::function<void()> type; // what the user typed, in the work file
        std::function<QString()> save;
    };
    const Writer writers[] = {
        {"voucher with stock and asset lines", QStringLiteral("finance.chitietct"), [] {}, [&] { return saveVoucher(); }},
        {"asset", QStringLiteral("assets.TSCD"),
         [&] {
             ++assetNo;
             ASSERT_TRUE(testsupport::seed(*s, QStringLiteral("DELETE FROM work.TSCDtemp")));
             ASSERT_TRUE(testsupport::seed(*s, QStringLiteral("DELETE FROM work.ChitietNGHMtemp")));
             ASSERT_TRUE(testsupport::seed(*s, QStringLiteral("INSERT INTO work.TSCDtemp (MaloaiTS, TenloaiTS, TenTS, Donvitinh,"
                                                " SohieuTS, SoTS, Strsoluong, StrNguyengia, Ngaycttang) VALUES"
                                                " ('1010101', 'Nhà làm việc', ?, 'Cái', ?, ?, '1', '3.000.000',"
                                                " '02/03/2015')"),
                                 {QStringLiteral("Nhà %1").arg(assetNo), QStringLiteral("1010101-%1").arg(assetNo), assetNo}))
                 << s->lastError().toStdString();
         },
         [&] {
             const WriteResult r = assets::saveAsset(ctx, true, QStringLiteral("ChitietNGHM"), 0);
             return r.ok ? QString() : r.message;
         }},
        {"bank account", QStringLiteral("reference.nganhang"), [&] { ++bankNo; },
         [&] {
             const WriteResult r = banks::save(ctx, 0,
                                               banks::Row{QStringLiteral("NH %1").arg(bankNo), QString(),
                                                          QString::number(bankNo), QString(), QStringLiteral("nh%1").arg(bankNo)},
                                               nullptr);
             return r.ok ? QString() : r.message;
         }},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        w.type();
        ASSERT_EQ(w.save(), QString()) << "the share answering";
        const qint64 before = rows(w.table);
        w.type();
        fault::failInputOutput(share);
        for (int attempt = 1; attempt <= 3; ++attempt)
            EXPECT_EQ(w.save(), kShareAway) << "attempt " << attempt;
        fault::clear();
        EXPECT_EQ(rows(w.table), before);
        expectWhole();
        EXPECT_EQ(w.save(), QString()) << "the share back: " << s->lastError().toStdString();
        EXPECT_GT(rows(w.table), before);
    }
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.texts.join(u'|').toStdString();
}

// The share stops answering at each file call of a voucher save in turn (the
// first failure in the middle of its commit, its journals half written): that
// save is told by the cause or went through whole, the saves after it are
// told by the cause, and once the share answers the next save goes through
// and the files read whole, each voucher there once or not at all.
TEST_F(ShareAway, TheShareStoppingAtEachFileCallOfAVoucherSaveIsToldByItsCauseAtEverySave)
{
    ASSERT_EQ(saveVoucher(), QString());
    fault::resetCount();
    ASSERT_EQ(saveVoucher(), QString());
    const int calls = fault::countedCalls();
    ASSERT_GT(calls, 20);
    QStringList saved{QStringLiteral("PC 1"), QStringLiteral("PC 2")};
    for (int at = 1; at <= calls + 1; ++at) {
        SCOPED_TRACE("the share stops at call " + std::to_string(at));
        fault::failInputOutputFromCall(share, at);
        const QString first = saveVoucher();
        if (first.isEmpty())
            saved << QStringLiteral("PC %1").arg(voucherNo);
        else
            EXPECT_EQ(first, kShareAway);
        EXPECT_EQ(saveVoucher(), kShareAway);
        EXPECT_FALSE(s->inTransaction());
        fault::clear();
        ASSERT_EQ(saveVoucher(), QString()) << "the share back: " << s->lastError().toStdString();
        saved << QStringLiteral("PC %1").arg(voucherNo);
        if (HasFailure())
            break;
    }
    expectWhole();
    QStringList stored;
    const db::Recordset rs = s->query(QStringLiteral("SELECT sohieuct, (SELECT count(*) FROM finance.chitietct l"
                                                     " WHERE l.idct = c.id) FROM finance.chungtu c ORDER BY id"));
    for (int i = 0; i < rs.recordCount(); ++i) {
        stored << rs.valueAt(i, 0).toString();
        EXPECT_EQ(rs.valueAt(i, 1).toInt(), 10) << rs.valueAt(i, 0).toString().toStdString();
    }
    EXPECT_EQ(stored, saved);
}

// A file whose page is damaged on a disk that answers: the engine's word is
// kept (the save's own words told, the engine's in the log), never the share.
TEST_F(ShareAway, AReallyDamagedFileIsNotToldAsTheShareAway)
{
    ASSERT_EQ(saveVoucher(), QString());
    const qint64 root = s->scalar(QStringLiteral("SELECT rootpage FROM finance.sqlite_master WHERE type = 'table' AND"
                                                 " name = 'chungtu'"))
                            .toLongLong();
    const qint64 page = s->scalar(QStringLiteral("PRAGMA finance.page_size")).toLongLong();
    ASSERT_GT(root, 1);
    s->detachAll();
    {
        QFile f(file("TCCD2015.MDB"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek((root - 1) * page));
        ASSERT_EQ(f.write(QByteArray(16, '\x7f')), 16);
    }
    ASSERT_TRUE(s->attach(db::schema::Finance, file("TCCD2015.MDB"))) << s->lastError().toStdString();
    ASSERT_TRUE(s->attach(db::schema::Reference, file("HT2015.MDB")));
    ASSERT_TRUE(s->attach(db::schema::Assets, file("VTTS.MDB")));
    ASSERT_TRUE(s->attach(db::schema::Work, pf.file(QStringLiteral("HT.MDB"))));
    EXPECT_EQ(saveVoucher(), vouchers::saveFailedMessage());
    EXPECT_EQ(s->lastErrorCode() & 0xff, SQLITE_CORRUPT) << s->lastError().toStdString();
    EXPECT_FALSE(db::failsAReadNow(file("TCCD2015.MDB")));
    fault::failInputOutput(share);
    EXPECT_TRUE(db::failsAReadNow(file("TCCD2015.MDB")));
}

} // namespace
