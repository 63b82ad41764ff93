// Copies of whole data files (through db::copyDatabase) with their log
// entries, and what the copy rules read of a data file.
#include "datafiles/datacopy.h"
#include "core/globals.h"
#include "core/log.h"
#include "platform/db/filecopy.h"
#include "platform/db/session.h"
#include "platform/text/vntext.h"
#include "startup/datafiles.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <sqlite3.h>

namespace datafiles {

// Fills a DataContext from the shared state, copies and swaps data files with failures logged, and
// reads the facts that decide whether a copy is due. The database copy goes through
// copyDatabaseFile, which refuses a target the given session holds open; swapDatabases builds on
// it, with replaceFileInUse for the file in use. The fact readers run either on a read-only
// connection of their own or on a caller's connection. The context is a snapshot: paths or a date
// changed later in the shared state are seen only by a new one, and its session is a borrowed
// pointer.
DataContext contextOf(const ::SharedState& g, db::Session* session)
{
    DataContext c;
    c.session = session;
    c.programFolder = g.gThuMucChuongTrinh;
    c.financePath = g.gDuongDanTCCD;
    c.referencePath = g.gDuongDanHT;
    c.assetsPath = g.gDuongDanVTTS;
    c.dataFolder = g.gThuMucDuLieu;
    c.year = g.gNamLamViec;
    c.backupMap = g.gDanhSachBackup;
    c.localFinance = g.gDuongDanTCCDLocal;
    c.localAssets = g.gDuongDanVTTSLocal;
    c.localOwnRef = g.gDuongDanHTNamLocal;
    c.today = QDate::currentDate();
    return c;
}


namespace {

void logFailure(const QString& source, const QString& target, const QString& context)
{
    GhiLog(QStringLiteral("Co loi khi dang copy file tu ") + source + QStringLiteral(" den ") + target +
           QStringLiteral(" -  ") + context);
}

// A null or closed session holds nothing, and neither does it hold a path where no file exists
// yet, so a first copy to a new target passes.
bool heldBySession(const db::Session* s, const QString& path)
{
    return s && s->isOpen() && QFileInfo::exists(path) && !s->schemaOfPath(path).isEmpty();
}

bool pathLike(const QString& path, const char16_t* pattern)
{
    return vntext::jetLikeMatch(pattern, path.toLower());
}

} // namespace

// The name starts at byte 4 and is 15 bytes long, hence at least 19 bytes. False also covers a
// file that cannot be opened or is too short, so it does not prove that the file is a readable
// database.
bool isJetFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(32);
    // Jet 3/4 and ACE files: 4 bytes of version, then the engine's name.
    return head.size() >= 19 &&
           (head.mid(4, 15) == QByteArrayLiteral("Standard Jet DB") || head.mid(4, 15) == QByteArrayLiteral("Standard ACE DB"));
}

QString findFileInFolder(const QString& folder, const QString& name)
{
    const QString exact = folder + u'/' + name;
    if (QFileInfo::exists(exact))
        return exact;
    // Reached when the file system tells letter cases apart: a request for "VTTS.MDB" then finds
    // "vtts.mdb". Hidden files are listed too, so that one is not taken for missing.
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return folder + u'/' + e;
    // Nothing matched: the path returned does not exist, and serves as the name of a new target or
    // fails the caller's own existence check.
    return exact;
}

bool copyDatabaseFile(const db::Session* session, const QString& source, const QString& target,
                      const QString& context, db::WriteObstacle* why)
{
    // Cleared first, so that a refusal before any copying does not leave a cause from an earlier
    // call.
    if (why)
        *why = {};
    if (heldBySession(session, target) || !QFileInfo(source).isFile()) {
        logFailure(source, target, context);
        return false;
    }
    if (db::copyDatabase(source, target, why))
        return true;
    logFailure(source, target, context);
    return false;
}

bool swapDatabases(const db::Session* session, const QString& a, const QString& b, const QString& context,
                   db::WriteObstacle* why)
{
    // For b "TCCD2015.MDB05" the third copy is "TCCD2015.MDB05doi". It has to be made first, since
    // the next step overwrites the only other copy of a's content.
    const QString held = b + QStringLiteral("doi");
    if (!copyDatabaseFile(session, a, held, context, why))
        return false;
    // `a` is the file in use: rewritten in place, never renamed over.
    if (!replaceFileInUse(b, a, context, why)) {
        QFile::remove(held);
        return false;
    }
    // Should this last copy fail, a's old content stays in `held`.
    if (!copyDatabaseFile(session, held, b, context, why))
        return false;
    // Removed only once b has a's old content; before that it may be the last place holding it.
    QFile::remove(held);
    return true;
}

bool copyOrdinaryFile(const QString& source, const QString& target, const QString& context)
{
    const bool ok = QFileInfo(source).isFile() && db::copyPlainFile(source, target);
    if (!ok)
        logFailure(source, target, context);
    return ok;
}

// A Jet file is turned away before SQLite is asked to open it. The connection is closed whether or
// not the facts could be read.
bool readFileFacts(const QString& path, const QString& stampTable, const QString& keyTable, FileFacts* out)
{
    if (!QFileInfo(path).isFile() || isJetFile(path))
        return false;
    sqlite3* h = db::openReadOnly(path);
    if (!h)
        return false;
    const bool ok = readFileFactsOn(h, QStringLiteral("main"), stampTable, keyTable, out);
    sqlite3_close(h);
    return ok;
}

// Both facts must be read for true. On false `out` may already hold the new stamp beside an old
// row count, so callers use it only after true.
bool readFileFactsOn(sqlite3* h, const QString& schema, const QString& stampTable, const QString& keyTable, FileFacts* out)
{
    const QByteArray prefix = db::quoteIdent(schema).toUtf8() + '.';
    bool ok = false;
    sqlite3_stmt* st = nullptr;
    const QByteArray stampSql = "SELECT ngaycapnhatchuan FROM " + prefix + db::quoteIdent(stampTable).toUtf8() +
                                " ORDER BY rowid LIMIT 1";
    if (sqlite3_prepare_v2(h, stampSql.constData(), -1, &st, nullptr) == SQLITE_OK) {
        const int rc = sqlite3_step(st);
        // A table without rows (SQLITE_DONE) still counts as read, with an empty stamp, as does a
        // NULL stamp; a missing table or column fails at the prepare instead.
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
            out->stamp = rc == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL
                             ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))
                             : QString();
            ok = true;
        }
    }
    sqlite3_finalize(st);
    st = nullptr;
    if (ok) {
        ok = false;
        const QByteArray countSql = "SELECT count(*) FROM " + prefix + db::quoteIdent(keyTable).toUtf8();
        if (sqlite3_prepare_v2(h, countSql.constData(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            out->keyRows = sqlite3_column_int64(st, 0);
            ok = true;
        }
        sqlite3_finalize(st);
    }
    return ok;
}

// The path is lowered before matching, so the pattern must stay in lower case. Each "?" takes one
// character and the last "*" any suffix: "D:/Data/HT2015.MDB05" matches as "d:/data/ht2015.mdb05".
bool isReferenceFile(const QString& path)
{
    return pathLike(path, u"*ht????.mdb*");
}

bool isFinanceFile(const QString& path)
{
    return pathLike(path, u"*tccd????.mdb*");
}

bool isAssetFile(const QString& path)
{
    return pathLike(path, u"*vtts.mdb*");
}

} // namespace datafiles
