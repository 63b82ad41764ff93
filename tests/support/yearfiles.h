#pragma once
// The one fixture of the tests that work on a year's files: a program folder
// whose files of 2015 are fresh copies of the templates, the session of the
// run cleared before and after, and the helpers every such test uses (rows
// written by field name, queries, change stamps, the write context).
// Fixtures of a subsystem derive from it and attach the files they need.
#include "support/testsupport.h"
#include "startup/programpaths.h"
#include "support/runcontexts.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "startup/databases.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/paths.h"
#include "core/writecontext.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QDir>
#include <QtCore/QVariantMap>
#include <gtest/gtest.h>
#include "support/seed.h"

namespace testsupport {

// The rows of a recordset, each row's columns joined by "|".
inline QStringList joinedRows(const db::Recordset& r)
{
    QStringList out;
    for (int i = 0; i < r.recordCount(); ++i) {
        QStringList cols;
        for (int c = 0; c < r.fieldCount(); ++c)
            cols << r.valueAt(i, c).toString();
        out << cols.join(u'|');
    }
    return out;
}

// The rows of a query on a file opened by a connection of its own (another
// year's file, as another machine would read it), attached as "n".
inline QStringList rowsOfFileApart(const QString& path, const QString& sql)
{
    db::Session other;
    if (!other.attach(QStringLiteral("n"), path))
        return {QStringLiteral("<cannot open ") + path + u'>'};
    const QStringList out = joinedRows(other.query(sql));
    other.detachAll();
    return out;
}

class YearFiles : public ::testing::Test {
protected:
    explicit YearFiles(bool withReports = false) : pf(true, withReports) {}

    // Clears the run: no file attached, the shared state as at start.
    void resetRun()
    {
        s.detachAll();
        resetSharedState();
    }
    // A fresh copy of a template of the build at `to` (folders made, owner
    // read-write); its path.
    QString copyTemplate(const char* tmpl, const QString& to)
    {
        QDir().mkpath(QFileInfo(to).absolutePath());
        QFile::remove(to);
        EXPECT_TRUE(QFile::copy(pf.data() + u'/' + QLatin1String(tmpl), to)) << tmpl;
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
        return to;
    }
    // Opens fresh copies of the templates as the run's files of 2015, the data
    // files in a folder of their own as a unit's data on a network share (the
    // reference file is then not the machine's own); false when they do not open.
    [[nodiscard]] bool openYearOfRun()
    {
        SharedState& g = G();
        buildProgramPaths(pf.path(), QStringLiteral("2015"));
        QDir(pf.path()).mkpath(QStringLiteral("dulieu"));
        deriveDataPaths(pf.path() + QStringLiteral("/dulieu/TCCD2015.MDB"));
        g.gDuongDanTCCD = pf.path() + QStringLiteral("/dulieu/TCCD2015.MDB");
        g.gNamLamViec = QStringLiteral("2015");
        for (auto [from, to] : {std::pair{"HTgoc.MDB", &g.gDuongDanHTLocal}, std::pair{"TCCDgoc.MDB", &g.gDuongDanTCCD},
                                std::pair{"HTTKgoc.MDB", &g.gDuongDanHTNamLocal}, std::pair{"HTTKgoc.MDB", &g.gDuongDanHT},
                                std::pair{"VTTSgoc.mdb", &g.gDuongDanVTTS}})
            copyTemplate(from, *to);
        return MoCacFileDuLieu();
    }
    // Attaches the file under `schema` and names it in the shared state.
    void attach(const QString& schema, const QString& path, db::Database SharedState::*handle)
    {
        ASSERT_TRUE(s.attach(schema, path)) << s.lastError().toStdString();
        G().*handle = db::Database(&s, schema);
    }

    // Inserts a row by field name; returns its id.
    qint64 insert(const QString& schema, const QString& table, const QVariantMap& row)
    {
        QStringList cols, marks;
        QVariantList vals;
        for (auto it = row.begin(); it != row.end(); ++it) {
            cols << it.key();
            marks << QStringLiteral("?");
            vals << it.value();
        }
        EXPECT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO %1.%2 (%3) VALUES (%4)").arg(schema, table, cols.join(u','), marks.join(u',')),
                           vals))
            << s.lastError().toStdString();
        return s.lastInsertId();
    }
    void exec(const QString& sql, const db::Params& p = {}) { ASSERT_TRUE(testsupport::seed(s, sql, p)) << s.lastError().toStdString(); }
    QVariant scalar(const QString& sql, const db::Params& p = {}) { return s.scalar(sql, p); }
    QString text(const QString& sql, const db::Params& p = {}) { return s.scalar(sql, p).toString(); }
    qlonglong number(const QString& sql, const db::Params& p = {}) { return s.scalar(sql, p).toLongLong(); }
    // The rows of a query, each row's columns joined by "|".
    QStringList rows(const QString& sql) { return joinedRows(s.query(sql)); }
    // The change stamp of a file's stamp table.
    qlonglong stamp(const QString& schema, const QString& table)
    {
        return number(QStringLiteral("SELECT solanupdate FROM %1.%2 ORDER BY rowid LIMIT 1").arg(schema, table));
    }
    // What a window hands the writers: the files of the run.
    static WriteContext ctx() { return testsupport::sharedWriteContext(); }

    db::Session& s = db::Session::instance();
    ProgramFolder pf;
};

} // namespace testsupport
