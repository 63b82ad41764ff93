/*
 * Looks up the declared tables, template name, stored queries and superseded indexes of a file
 * kind, and builds a fresh database file from them. The table lists are built once and shared, so
 * lookups by name and file creation work from the same declarations. Creation takes tables first,
 * inside one transaction, then stored queries, and a failure at either stage deletes the file.
 */
#include "schema/schema.h"
#include "schema/tables.h"

#include <QtCore/QFile>

namespace schemadef {

const QList<db::TableDef>& tables(FileKind kind)
{
    // The first call builds all five lists, whichever kind is asked for. Being static, they
    // outlive the call, which keeps the returned reference and the pointers from table() valid.
    static const QList<db::TableDef> finance = financeTables();
    static const QList<db::TableDef> reference = referenceTables();
    static const QList<db::TableDef> assets = assetsTables();
    static const QList<db::TableDef> work = workTables();
    static const QList<db::TableDef> exchange = exchangeTables();
    switch (kind) {
    case FileKind::Exchange: return exchange;
    case FileKind::Finance: return finance;
    case FileKind::Reference: return reference;
    case FileKind::Assets: return assets;
    case FileKind::Work: return work;
    }
    return finance;
}

const db::TableDef* table(FileKind kind, const QString& name)
{
    for (const db::TableDef& t : tables(kind))
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QString templateName(FileKind kind)
{
    switch (kind) {
    case FileKind::Finance: return QStringLiteral("TCCDgoc.MDB");
    case FileKind::Reference: return QStringLiteral("HTTKgoc.MDB");
    case FileKind::Assets: return QStringLiteral("VTTSgoc.mdb");
    case FileKind::Work: return QStringLiteral("HTgoc.MDB");
    case FileKind::Exchange: return QString();
    }
    return QString();
}

QStringList replacedIndexes(FileKind kind)
{
    if (kind != FileKind::Finance)
        return {};
    return {QStringLiteral("vattuHH_tenkho_tenvtts_masovtts_dongia"),
            QStringLiteral("vattuHH_tenkho_tenvtts_masovtts_strdongia_dongia")};
}

QList<QPair<QString, QString>> storedQueries(FileKind kind)
{
    switch (kind) {
    case FileKind::Work: return workQueries();
    default: return {};
    }
}

bool createFile(FileKind kind, const QString& path, QString* error)
{
    // An existing file goes before anything is attached, so a failed creation leaves neither the
    // old file nor a partial one.
    QFile::remove(path);
    db::Session s;
    const QString sc = QStringLiteral("f");
    auto fail = [&](const QString& what) {
        // The session's error text is read before detachAll, while it still describes the failed
        // step.
        if (error)
            *error = what + QStringLiteral(": ") + s.lastError();
        s.detachAll();
        QFile::remove(path);
        return false;
    };
    if (!s.attach(sc, path, true))
        return fail(QStringLiteral("create"));
    {
        db::WriteTransaction tx(s, {sc});
        QStringList names;
        for (const db::TableDef& t : tables(kind)) {
            if (!db::createTable(s, sc, t))
                return fail(t.name);
            names << t.name;
        }
        if (!db::listTables(s, sc, names))
            return fail(db::kTableListTable);
        if (!tx.commit())
            return fail(QStringLiteral("commit"));
    }
    // Runs after the commit, so a failure here cannot roll the tables back; fail() removes the
    // whole file instead.
    for (const auto& q : storedQueries(kind))
        if (!s.setStoredQuery(sc, q.first, q.second))
            return fail(q.first);
    s.detachAll();
    return true;
}

} // namespace schemadef
