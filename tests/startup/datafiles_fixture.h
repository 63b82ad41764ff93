#pragma once
// A program folder with the data file templates, the shared state pointed at
// it for the year 2015, and every message recorded.
#include "support/seed.h"
#include "startup/programpaths.h"
#include "support/testsupport.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/paths.h"
#include "startup/startup.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <gtest/gtest.h>

namespace datafilestest {

class Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        db::Session::instance().detachAll();
        resetSharedState();
        buildProgramPaths(pf.path(), QStringLiteral("2015"));
    }
    void TearDown() override
    {
        db::Session::instance().detachAll();
        resetSharedState();
    }
    QString data(const QString& name) const { return pf.data() + u'/' + name; }
    // A machine that ran before, on its own files: they are there, copied
    // from their templates.
    void machineThatRanBefore()
    {
        SharedState& g = G();
        g.gThuMucChuongTrinh = pf.path();
        startup::buildPaths();
        startup::readStartupMemory();
        for (auto [tpl, path] : {std::pair{"HTgoc.MDB", g.gDuongDanHTLocal}, std::pair{"HTTKgoc.MDB", g.gDuongDanHTNamLocal},
                                 std::pair{"TCCDgoc.MDB", g.gDuongDanTCCDLocal}, std::pair{"VTTSgoc.mdb", g.gDuongDanVTTSLocal}}) {
            ASSERT_TRUE(QFile::copy(data(QLatin1String(tpl)), path));
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    // The messages of the failure log, in order.
    QStringList logMessages() const
    {
        const QString log = QString::fromUtf8(testsupport::readFile(pf.file(QStringLiteral("data/log.txt"))));
        QStringList out;
        const QStringList parts = log.split(QStringLiteral("  \r\n  \r\n- "), Qt::SkipEmptyParts);
        for (const QString& p : parts) {
            const int at = p.indexOf(QStringLiteral(") : "));
            out << (at < 0 ? p : p.mid(at + 4));
        }
        return out;
    }

    testsupport::ProgramFolder pf;
    msg::Recorder rec;
};

// Creates a database file with the statements (tables under schema "x").
inline void makeFile(const QString& path, const QStringList& statements)
{
    QFile::remove(path);
    db::Session s;
    ASSERT_TRUE(s.attach(QStringLiteral("x"), path, true)) << qPrintable(s.lastError());
    {
        db::WriteTransaction tx(s, {QStringLiteral("x")});
        for (const QString& sql : statements)
            ASSERT_TRUE(testsupport::seed(s, sql)) << qPrintable(s.lastError());
        ASSERT_TRUE(tx.commit()) << qPrintable(s.lastError());
    }
    s.detachAll();
}

// A database file's bytes less the counters of its header that a file
// rewritten in place moves on, so that the connections that have it open read
// it anew: the change counter (offsets 24 to 27, and 92 to 99, the counter
// the header is valid for and the engine's version) and the schema cookie
// (40 to 43).
inline QByteArray pagesOf(const QByteArray& bytes)
{
    QByteArray b = bytes;
    if (b.size() >= 100 && b.startsWith("SQLite format 3")) {
        b.replace(24, 4, QByteArray(4, '\0'));
        b.replace(40, 4, QByteArray(4, '\0'));
        b.replace(92, 8, QByteArray(8, '\0'));
    }
    return b;
}

// Zeroes the middle one of the leaf pages of `table` in the database file at
// `path` (the engine's own page list names them): damage inside a table,
// which the check finds. False, the file untouched, when the engine lists
// fewer than three (its page list, dbstat, missing).
inline bool zeroMiddleLeafPage(const QString& path, const QString& table)
{
    int pageSize = 0;
    QList<int> leaves;
    {
        db::Session s;
        if (!s.attach(QStringLiteral("f"), path))
            return false;
        pageSize = s.scalar(QStringLiteral("PRAGMA f.page_size")).toInt();
        const db::Recordset rs = s.query(
            QStringLiteral("SELECT pageno FROM dbstat('f') WHERE name = ? AND pagetype = 'leaf' ORDER BY pageno"), {table});
        for (int i = 0; i < rs.recordCount(); ++i)
            leaves << rs.valueAt(i, 0).toInt();
        s.detachAll();
    }
    if (leaves.size() < 3)
        return false;
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.seek(qint64(leaves[leaves.size() / 2] - 1) * pageSize) &&
           f.write(QByteArray(pageSize, '\0')) == pageSize;
}

inline void setModified(const QString& path, const QDateTime& when)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

} // namespace datafilestest
