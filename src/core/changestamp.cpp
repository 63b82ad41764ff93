#include "core/changestamp.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "platform/text/vntext.h"

#include <QtCore/QDate>

bool GhiLanCapNhat(const db::Database& database, const QString& table, bool& due, bool checkMode)
{
    if (!database.isOpen())
        return true;
    db::Session& s = *database.session();
    const QString real = s.tableName(database.schemaName(), table);
    if (real.isEmpty())
        return true;
    const double threshold = vntext::jetLikeMatch(u"*TCCD????.*", database.path()) ? 5 : 1;
    const QString target = database.qualify(real);
    db::Recordset rs = s.query(QStringLiteral("SELECT rowid AS rid__, * FROM ") + target +
                               QStringLiteral(" ORDER BY rowid LIMIT 1"));
    if (!rs.ok())
        return false;
    if (rs.recordCount() == 0 || !rs.hasField(QStringLiteral("solanupdate")))
        return true;
    rs.moveFirst();
    const QVariant rid = rs.value(QStringLiteral("rid__"));
    const QVariant count = rs.value(QStringLiteral("solanupdate"));
    const bool hasDate = rs.hasField(QStringLiteral("ngaycapnhatchuan"));
    // A write of the file alone; inside a writer's transaction, a savepoint of it.
    const auto write = [&](const QString& sql, const db::Params& p) {
        db::WriteTransaction tx(s, {database.schemaName()});
        return tx.ok() && s.exec(sql, p) && tx.commit();
    };

    if (checkMode) {
        if (!count.isNull()) {
            if (count.toDouble() >= threshold) {
                due = true;
            } else {
                due = false;
                return true;
            }
            // Already 1: the reset has nothing to write (and the file, on a
            // share, is not written at every exit).
            if (count.toDouble() == 1)
                return true;
        }
        return write(QStringLiteral("UPDATE ") + target + QStringLiteral(" SET solanupdate = 1 WHERE rowid = ?"), {rid});
    }
    const QVariant next = count.isNull() ? QVariant(qlonglong(1)) : QVariant(count.toDouble() + 1);
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    if (hasDate)
        return write(QStringLiteral("UPDATE ") + target +
                         QStringLiteral(" SET solanupdate = ?, ngaycapnhatchuan = ? WHERE rowid = ?"),
                     {next, today, rid});
    return write(QStringLiteral("UPDATE ") + target + QStringLiteral(" SET solanupdate = ? WHERE rowid = ?"), {next, rid});
}

QString DanhSachTruong(const QString& table, const db::Database& database)
{
    if (!database.isOpen())
        return QString();
    const QStringList cols = database.session()->columns(database.schemaName(), table);
    QStringList out;
    for (const QString& c : cols)
        if (c.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0)
            out << c;
    return out.join(u',');
}

namespace {

void skipSpaces(const QString& s, qsizetype& i)
{
    while (i < s.size() && s[i].isSpace())
        ++i;
}

bool skipWord(const QString& s, qsizetype& i, QLatin1String word)
{
    skipSpaces(s, i);
    if (QStringView(s).mid(i).startsWith(word, Qt::CaseInsensitive) &&
        (i + word.size() >= s.size() || !s[i + word.size()].isLetterOrNumber())) {
        i += word.size();
        return true;
    }
    return false;
}

// Reads one identifier as SQLite writes it ("a", [a], `a`, 'a' or bare).
bool readIdent(const QString& s, qsizetype& i, QString* out)
{
    skipSpaces(s, i);
    if (i >= s.size())
        return false;
    const QChar open = s[i];
    QChar close;
    if (open == u'"' || open == u'`' || open == u'\'')
        close = open;
    else if (open == u'[')
        close = u']';
    QString name;
    if (!close.isNull()) {
        ++i;
        while (i < s.size()) {
            if (s[i] == close) {
                if (close != u']' && i + 1 < s.size() && s[i + 1] == close) {
                    name += close;
                    i += 2;
                    continue;
                }
                ++i;
                *out = name;
                return true;
            }
            name += s[i++];
        }
        return false;
    }
    while (i < s.size() && !s[i].isSpace() && s[i] != u'(')
        name += s[i++];
    *out = name;
    return !name.isEmpty();
}

// "CREATE TABLE <name> (...)" with the name replaced by `qualified`.
QString renameTableSql(const QString& sql, const QString& qualified)
{
    qsizetype i = 0;
    if (!skipWord(sql, i, QLatin1String("CREATE")) || !skipWord(sql, i, QLatin1String("TABLE")))
        return QString();
    const qsizetype save = i;
    if (!(skipWord(sql, i, QLatin1String("IF")) && skipWord(sql, i, QLatin1String("NOT")) &&
          skipWord(sql, i, QLatin1String("EXISTS"))))
        i = save;
    QString name;
    if (!readIdent(sql, i, &name))
        return QString();
    return QStringLiteral("CREATE TABLE ") + qualified + sql.mid(i);
}

// "CREATE [UNIQUE] INDEX <name> ON <table>(...)" for another name and table.
QString renameIndexSql(const QString& sql, const QString& qualifiedIndex, const QString& table)
{
    qsizetype i = 0;
    if (!skipWord(sql, i, QLatin1String("CREATE")))
        return QString();
    const bool unique = skipWord(sql, i, QLatin1String("UNIQUE"));
    if (!skipWord(sql, i, QLatin1String("INDEX")))
        return QString();
    const qsizetype save = i;
    if (!(skipWord(sql, i, QLatin1String("IF")) && skipWord(sql, i, QLatin1String("NOT")) &&
          skipWord(sql, i, QLatin1String("EXISTS"))))
        i = save;
    QString name;
    if (!readIdent(sql, i, &name) || !skipWord(sql, i, QLatin1String("ON")) || !readIdent(sql, i, &name))
        return QString();
    return QStringLiteral("CREATE ") + (unique ? QStringLiteral("UNIQUE ") : QString()) + QStringLiteral("INDEX ") +
           qualifiedIndex + QStringLiteral(" ON ") + db::quoteIdent(table) + sql.mid(i);
}

bool nameTaken(db::Session& s, const QString& schemaName, const QString& name)
{
    return s.scalar(QStringLiteral("SELECT count(*) FROM ") + db::quoteIdent(schemaName) +
                        QStringLiteral(".sqlite_master WHERE lower(name) = lower(?)"),
                    {name})
               .toLongLong() > 0;
}

} // namespace

bool TaoBangTheoMau(const db::Database& source, const db::Database& target, const QString& sourceTable,
                    const QString& newName)
{
    if (!source.isOpen() || !target.isOpen() || newName.trimmed().isEmpty())
        return false;
    db::Session& ss = *source.session();
    db::Session& ts = *target.session();
    const QString real = ss.tableName(source.schemaName(), sourceTable);
    if (real.isEmpty() || ts.hasTable(target.schemaName(), newName))
        return false;
    const QString master = db::quoteIdent(source.schemaName()) + QStringLiteral(".sqlite_master");
    const QString tableSql =
        ss.scalar(QStringLiteral("SELECT sql FROM ") + master + QStringLiteral(" WHERE type = 'table' AND name = ?"),
                  {real})
            .toString();
    const QString create = renameTableSql(tableSql, target.qualify(newName));
    if (create.isEmpty())
        return false;
    const db::Recordset idx = ss.query(QStringLiteral("SELECT name, sql FROM ") + master +
                                           QStringLiteral(" WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL "
                                                          "ORDER BY rowid"),
                                       {real});
    if (!idx.ok())
        return false;

    // Nothing reaches the target unless the table and all its indexes do; the
    // target is any file (the work database, mostly).
    db::WriteTransaction tx(ts, {target.schemaName()});
    if (!tx.ok() || !ts.exec(create))
        return false;
    for (int r = 0; r < idx.recordCount(); ++r) {
        QString ixName = idx.valueAt(r, 0).toString();
        // Index names are shared by the whole file here, not kept per table.
        if (nameTaken(ts, target.schemaName(), ixName))
            ixName = newName + u'_' + ixName;
        const QString sql = renameIndexSql(idx.valueAt(r, 1).toString(), db::quoteIdent(target.schemaName()) + u'.' +
                                                                             db::quoteIdent(ixName),
                                           newName);
        if (sql.isEmpty() || !ts.exec(sql))
            return false;
    }
    return tx.commit();
}
