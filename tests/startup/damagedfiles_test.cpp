// Damaged data files at start-up: a table the file was given and no longer
// holds is damage (kept copy, message, rebuild with the other tables' rows
// salvaged), never a silently re-created empty table; a table a newer
// program declares is added silently; a file whose free-page list the check
// repairs is kept aside first and the user told.
#include "support/seed.h"
#include "startup/datafiles.h"
#include "startup/datafiles_fixture.h"
#include "startup/startup.h"
#include "platform/db/recordset.h"
#include "platform/db/tabledef.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QtEndian>
#include <functional>

namespace {

class DamagedFiles : public datafilestest::Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(machineThatRanBefore());
        const SharedState& g = G();
        ASSERT_EQ(g.gDuongDanTCCD, g.gDuongDanTCCDLocal);
    }
    // Runs statements on one file, on a connection of its own.
    static void run(const QString& path, const QStringList& statements)
    {
        db::Session s;
        ASSERT_TRUE(s.attach(QStringLiteral("f"), path)) << s.lastError().toStdString();
        for (const QString& sql : statements)
            ASSERT_TRUE(testsupport::seed(s, sql)) << sql.toStdString() << ": " << s.lastError().toStdString();
        s.detachAll();
    }
    static qint64 count(const QString& path, const QString& table)
    {
        db::Session s;
        if (!s.attach(QStringLiteral("f"), path) || !s.hasTable(QStringLiteral("f"), table))
            return -1;
        return s.scalar(QStringLiteral("SELECT count(*) FROM f.\"%1\"").arg(table)).toLongLong();
    }
    static QString kept(const QString& path) { return path + QDate::currentDate().toString(QStringLiteral("ddMMyy")); }
    startup::StartOutcome start()
    {
        bool localDone = false;
        return startup::checkFiles(localDone);
    }
};

} // namespace

TEST_F(DamagedFiles, LostTableOfEachKindIsDamageAndTheRestIsSalvaged)
{
    SharedState& g = G();
    struct Case {
        QString path;
        QString lost;  // the table dropped
        QString other; // a table whose rows must come back
        QStringList fill;
    };
    const Case cases[] = {
        {g.gDuongDanTCCDLocal, QStringLiteral("chitietct"), QStringLiteral("chungtu"),
         {QStringLiteral("INSERT INTO f.chungtu (sohieuct, ngayct) VALUES ('PT01', '02/01/2015'), ('PT02', '03/01/2015')"),
          QStringLiteral("INSERT INTO f.chitietct (idct, diengiai) VALUES (1, 'Thu'), (2, 'Chi')")}},
        {g.gDuongDanHTNamLocal, QStringLiteral("doituong"), QStringLiteral("phongban"),
         {QStringLiteral("INSERT INTO f.phongban (tenphongban, chutat) VALUES ('Phòng Tài vụ', 'tv'), ('Tổ Công đoàn', 'cd')"),
          QStringLiteral("INSERT INTO f.doituong (tendoituong) VALUES ('Công ty Sao Mai')")}},
        {g.gDuongDanVTTSLocal, QStringLiteral("TSCD"), QStringLiteral("ChitietNGHM"),
         {QStringLiteral("INSERT INTO f.TSCD (tents) VALUES ('Máy tính')"),
          QStringLiteral("INSERT INTO f.ChitietNGHM (IDTSCD) VALUES (1), (1)")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.lost));
        rec.texts.clear();
        run(c.path, c.fill);
        const qint64 others = count(c.path, c.other);
        ASSERT_EQ(others, 2);
        run(c.path, {QStringLiteral("DROP TABLE f.\"%1\"").arg(c.lost)});

        EXPECT_EQ(start(), startup::StartOutcome::Continue);
        // Told, with the way back; the damaged file kept as it was.
        ASSERT_EQ(rec.texts.size(), 1) << qPrintable(rec.texts.join(u'|'));
        EXPECT_TRUE(rec.texts.first().startsWith(QStringLiteral("File dữ liệu đang dùng ") + c.path + QStringLiteral(" đã bị lỗi.")));
        ASSERT_TRUE(QFileInfo::exists(kept(c.path)));
        EXPECT_EQ(count(kept(c.path), c.lost), -1);
        EXPECT_EQ(count(kept(c.path), c.other), 2);
        // Rebuilt: the lost table is there again (empty, it is lost), the
        // other tables hold their rows.
        EXPECT_EQ(count(c.path, c.lost), 0);
        EXPECT_EQ(count(c.path, c.other), 2);
        // The next start finds nothing wrong.
        rec.texts.clear();
        EXPECT_EQ(start(), startup::StartOutcome::Continue);
        EXPECT_EQ(rec.texts, QStringList());
    }
    EXPECT_TRUE(logMessages().join(u'\n').contains(QStringLiteral("bi mat bang chitietct")));
}

// A table that lost a column its rows are tied or found by (another tool
// dropped it with its index) is damage as a lost table is: kept copy,
// message, rebuild with the rows salvaged; never the column made again
// empty. A column of a later edition (the carry's marks) is added silently.
TEST_F(DamagedFiles, LostKeyColumnIsDamageWhileALaterColumnIsAdded)
{
    SharedState& g = G();
    struct Case {
        QString path;
        QString table, column; // the column dropped, with the indexes naming it
        QStringList fill;
    };
    const Case cases[] = {
        {g.gDuongDanTCCDLocal, QStringLiteral("chitietct"), QStringLiteral("idct"),
         {QStringLiteral("INSERT INTO f.chungtu (sohieuct, ngayct) VALUES ('PT01', '02/01/2015'), ('PT02', '03/01/2015')"),
          QStringLiteral("INSERT INTO f.chitietct (idct, diengiai) VALUES (1, 'Thu'), (2, 'Chi')")}},
        {g.gDuongDanVTTSLocal, QStringLiteral("ChitietNGHM"), QStringLiteral("linkCTTS"),
         {QStringLiteral("INSERT INTO f.TSCD (tents) VALUES ('Máy tính')"),
          QStringLiteral("INSERT INTO f.ChitietNGHM (IDTSCD, linkCTTS) VALUES (1, 7), (1, 8)")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.column));
        rec.texts.clear();
        run(c.path, c.fill);
        QStringList drop;
        {
            db::Session s;
            ASSERT_TRUE(s.attach(QStringLiteral("f"), c.path));
            const db::Recordset ix = s.query(QStringLiteral("SELECT name FROM f.sqlite_master WHERE type = 'index' AND"
                                                            " tbl_name = ? AND sql LIKE ?"),
                                             {c.table, u'%' + c.column + u'%'});
            for (int i = 0; i < ix.recordCount(); ++i)
                drop << QStringLiteral("DROP INDEX f.\"%1\"").arg(ix.valueAt(i, 0).toString());
        }
        ASSERT_FALSE(drop.isEmpty());
        run(c.path, drop + QStringList{QStringLiteral("ALTER TABLE f.\"%1\" DROP COLUMN \"%2\"").arg(c.table, c.column)});

        EXPECT_EQ(start(), startup::StartOutcome::Continue);
        ASSERT_EQ(rec.texts.size(), 1) << qPrintable(rec.texts.join(u'|'));
        EXPECT_TRUE(rec.texts.first().startsWith(QStringLiteral("File dữ liệu đang dùng ") + c.path + QStringLiteral(" đã bị lỗi.")));
        // The file as it was is kept; the rebuilt one has the column again and
        // the rows the damaged one could give.
        ASSERT_TRUE(QFileInfo::exists(kept(c.path)));
        {
            db::Session s;
            ASSERT_TRUE(s.attach(QStringLiteral("k"), kept(c.path)));
            EXPECT_FALSE(s.columns(QStringLiteral("k"), c.table).contains(c.column, Qt::CaseInsensitive));
            ASSERT_TRUE(s.attach(QStringLiteral("f"), c.path));
            EXPECT_TRUE(s.columns(QStringLiteral("f"), c.table).contains(c.column, Qt::CaseInsensitive));
        }
        EXPECT_EQ(count(c.path, c.table), 2);
        rec.texts.clear();
        EXPECT_EQ(start(), startup::StartOutcome::Continue);
        EXPECT_EQ(rec.texts, QStringList());
    }
    EXPECT_TRUE(logMessages().join(u'\n').contains(QStringLiteral("bi mat cot chitietct.idct")));

    // The carry's marks, a later edition's columns: added, nothing told.
    const QString tc = g.gDuongDanTCCDLocal;
    run(tc, {QStringLiteral("ALTER TABLE f.khoa DROP COLUMN namchuyensodu")});
    rec.texts.clear();
    const QString keptBefore = kept(tc);
    QFile::remove(keptBefore);
    EXPECT_EQ(start(), startup::StartOutcome::Continue);
    EXPECT_EQ(rec.texts, QStringList());
    EXPECT_FALSE(QFileInfo::exists(keptBefore));
    db::Session s;
    ASSERT_TRUE(s.attach(QStringLiteral("f"), tc));
    EXPECT_TRUE(s.columns(QStringLiteral("f"), QStringLiteral("khoa")).contains(QStringLiteral("namchuyensodu"), Qt::CaseInsensitive));
}

// A file made before a table was declared gets it silently, with its
// built-in rows, as do files that do not list their tables yet.
TEST_F(DamagedFiles, TableNewerThanTheFileIsAddedSilently)
{
    const QString tc = G().gDuongDanTCCDLocal;
    const QString ht = G().gDuongDanHTNamLocal;
    run(tc, {QStringLiteral("DROP TABLE f.vattuHHdaunam"), QStringLiteral("DELETE FROM f.sys_tables WHERE name = 'vattuHHdaunam'"),
             QStringLiteral("INSERT INTO f.chungtu (sohieuct) VALUES ('PT01')")});
    run(ht, {QStringLiteral("DROP TABLE f.loaidoituong"), QStringLiteral("DROP TABLE f.sys_tables")});
    const QByteArray before = testsupport::readFile(tc);
    EXPECT_EQ(start(), startup::StartOutcome::Continue);
    EXPECT_EQ(rec.texts, QStringList());
    EXPECT_EQ(count(tc, QStringLiteral("vattuHHdaunam")), 0);
    EXPECT_EQ(count(tc, QStringLiteral("chungtu")), 1);
    // The built-in rows are the shipped template's (the test folder's copy
    // has its starter rows taken out).
    EXPECT_EQ(count(ht, QStringLiteral("loaidoituong")),
              count(testsupport::templateDir() + QStringLiteral("/HTTKgoc.MDB"), QStringLiteral("loaidoituong")));
    EXPECT_GT(count(ht, QStringLiteral("loaidoituong")), 0);
    EXPECT_FALSE(QFileInfo::exists(kept(tc)));
    EXPECT_FALSE(QFileInfo::exists(kept(ht)));
    // Both now list every table they hold: a table dropped from now on is damage.
    db::Session s;
    ASSERT_TRUE(s.attach(QStringLiteral("f"), ht));
    EXPECT_TRUE(db::listedTables(s, QStringLiteral("f")).contains(QStringLiteral("loaidoituong"), Qt::CaseInsensitive));
    EXPECT_TRUE(db::listedTables(s, QStringLiteral("f")).contains(QStringLiteral("nguoidung"), Qt::CaseInsensitive));
}

// A free-page list out of step with the file: the check's repair rewrites the
// file, but first keeps it as it was and tells the user.
TEST_F(DamagedFiles, RepairedFileIsKeptFirstAndSaid)
{
    const QString tc = G().gDuongDanTCCDLocal;
    run(tc, {QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 800)"
                            " INSERT INTO f.chitietct (idct, diengiai) SELECT i, printf('%0400d', i) FROM c"),
             QStringLiteral("DELETE FROM f.chitietct WHERE idct > 400")});
    QByteArray bytes = testsupport::readFile(tc);
    const quint32 freePages = qFromBigEndian<quint32>(bytes.constData() + 36);
    ASSERT_GT(freePages, 0u);
    qToBigEndian<quint32>(freePages + 5, bytes.data() + 36);
    testsupport::writeFile(tc, bytes);

    EXPECT_EQ(start(), startup::StartOutcome::Continue);
    ASSERT_TRUE(QFileInfo::exists(kept(tc)));
    EXPECT_EQ(testsupport::readFile(kept(tc)), bytes);
    EXPECT_EQ(rec.texts, QStringList{datafiles::repairedMessage(tc, kept(tc))});
    EXPECT_EQ(count(tc, QStringLiteral("chitietct")), 400);
    db::Session s;
    ASSERT_TRUE(s.attach(QStringLiteral("f"), tc));
    EXPECT_TRUE(s.integrityCheck(QStringLiteral("f")));
}

// A file untouched since its last good check is not read through again; any
// sign of a change since (its time, its engine change counter, a journal left
// beside it) or a request brings the full check back, which finds the damage.
TEST_F(DamagedFiles, PageCheckIsSkippedOnlyForAFileUntouchedSinceItsLastGoodCheck)
{
    const QString tc = G().gDuongDanTCCDLocal;
    const QString tpl = data(QStringLiteral("TCCDgoc.MDB"));
    const QDateTime longAgo = QDateTime::currentDateTime().addSecs(-3600);
    const auto setTime = [&](const QDateTime& t) {
        QFile f(tc);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(t, QFileDevice::FileModificationTime));
    };
    struct Case {
        const char* what;
        std::function<void()> afterDamage;
        bool fullCheck;
    };
    const Case cases[] = {
        {"untouched", [&] { setTime(longAgo); }, false},
        {"written since", [] {}, true},
        {"change counter moved",
         [&] {
             QByteArray b = testsupport::readFile(tc);
             qToBigEndian<quint32>(qFromBigEndian<quint32>(b.constData() + 24) + 1, b.data() + 24);
             testsupport::writeFile(tc, b);
             setTime(longAgo);
         },
         true},
        {"journal beside it",
         [&] {
             setTime(longAgo);
             testsupport::writeFile(tc + QStringLiteral("-journal"), QByteArray());
         },
         true},
        {"full check asked for",
         [&] {
             setTime(longAgo);
             datafiles::forgetGoodCheck(tc);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(tc);
        QFile::remove(tc + QStringLiteral("-journal"));
        QFile::remove(kept(tc));
        ASSERT_TRUE(QFile::copy(tpl, tc));
        QFile::setPermissions(tc, QFile::ReadOwner | QFile::WriteOwner);
        run(tc, {QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 800)"
                                " INSERT INTO f.chitietct (idct, diengiai) SELECT i, printf('%0400d', i) FROM c"),
                 QStringLiteral("DELETE FROM f.chitietct WHERE idct > 400")});
        setTime(longAgo);
        ASSERT_TRUE(KiemtraMDB(tc, QStringLiteral("TC"), QStringLiteral("first")));
        ASSERT_FALSE(QFileInfo::exists(kept(tc)));
        // Damage only the full check sees: a wrong free-page count.
        QByteArray bytes = testsupport::readFile(tc);
        qToBigEndian<quint32>(qFromBigEndian<quint32>(bytes.constData() + 36) + 5, bytes.data() + 36);
        testsupport::writeFile(tc, bytes);
        c.afterDamage();
        rec.texts.clear();
        EXPECT_TRUE(KiemtraMDB(tc, QStringLiteral("TC"), QStringLiteral("second")));
        EXPECT_EQ(QFileInfo::exists(kept(tc)), c.fullCheck);
        EXPECT_EQ(rec.texts.size(), c.fullCheck ? 1 : 0);
    }
}
