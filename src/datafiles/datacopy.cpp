// Consistent copies of data files into a temporary file beside the target,
// synced and renamed over the target: the file's bytes under a read
// transaction, or the engine's online backup for a write-ahead-log file.
#include "datafiles/datacopy.h"
#include "core/globals.h"
#include "core/log.h"
#include "platform/db/session.h"
#include "platform/text/vntext.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <sqlite3.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace datafiles {

namespace {

void logFailure(const QString& source, const QString& target, const QString& context)
{
    GhiLog(QStringLiteral("Co loi khi dang copy file tu ") + source + QStringLiteral(" den ") + target +
           QStringLiteral(" -  ") + context);
}

QString tempFor(const QString& target)
{
    return target + QStringLiteral(".tmpcopy");
}

// Flushes the file's contents to the disk before it is renamed into place.
bool syncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool syncFolderOf(const QString& path)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    ::fsync(fd);
    ::close(fd);
    return true;
}

bool renameOver(const QString& from, const QString& to)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    syncFolderOf(to);
    return true;
}

bool heldBySession(const QString& path)
{
    db::Session& s = db::Session::instance();
    return s.isOpen() && QFileInfo::exists(path) && !s.schemaOfPath(path).isEmpty();
}

sqlite3* openReadOnly(const QString& path)
{
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(h);
        return nullptr;
    }
    sqlite3_busy_timeout(h, 5000);
    return h;
}

// True when the file keeps a rollback journal (not a write-ahead log).
bool inRollbackMode(sqlite3* h)
{
    sqlite3_stmt* st = nullptr;
    bool rollback = false;
    if (sqlite3_prepare_v2(h, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        rollback = QLatin1String(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) != QLatin1String("wal");
    sqlite3_finalize(st);
    return rollback;
}

bool readsSchema(sqlite3* h)
{
    sqlite3_stmt* st = nullptr;
    const bool ok = sqlite3_prepare_v2(h, "SELECT count(*) FROM sqlite_master", -1, &st, nullptr) == SQLITE_OK &&
                    sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return ok;
}

bool pathLike(const QString& path, const char16_t* pattern)
{
    return vntext::jetLikeMatch(pattern, path.toLower());
}

} // namespace

DataContext dataContext()
{
    const SharedState& g = G();
    DataContext c;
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

bool laFileJet(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(32);
    // Jet 3/4 and ACE files: 4 bytes of version, then the engine's name.
    return head.size() >= 19 &&
           (head.mid(4, 15) == QByteArrayLiteral("Standard Jet DB") || head.mid(4, 15) == QByteArrayLiteral("Standard ACE DB"));
}

QString timFileTrongThuMuc(const QString& folder, const QString& name)
{
    const QString exact = folder + u'/' + name;
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return folder + u'/' + e;
    return exact;
}

bool saoChepCSDL(const QString& source, const QString& target, const QString& context)
{
    const QString tmp = tempFor(target);
    QFile::remove(tmp);
    if (heldBySession(target) || !QFileInfo(source).isFile()) {
        logFailure(source, target, context);
        return false;
    }
    bool ok = false;
    if (sqlite3* src = openReadOnly(source)) {
        if (inRollbackMode(src)) {
            // A read transaction holds the file still: no writer commits
            // while it lasts, so the file's bytes are copied as they stand,
            // by the kernel, far faster than page by page.
            if (sqlite3_exec(src, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK) {
                ok = readsSchema(src) && QFile::copy(source, tmp);
                sqlite3_exec(src, "COMMIT", nullptr, nullptr, nullptr);
            }
        } else {
            sqlite3* dst = nullptr;
            if (sqlite3_open_v2(QFile::encodeName(tmp).constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                nullptr) == SQLITE_OK) {
                // Written under a temporary name and synced as a whole before
                // the rename: the copy's own journal and syncs would only
                // write everything twice.
                sqlite3_exec(dst, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
                if (sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main")) {
                    const int rc = sqlite3_backup_step(b, -1);
                    ok = rc == SQLITE_DONE && sqlite3_backup_finish(b) == SQLITE_OK;
                    if (rc != SQLITE_DONE)
                        sqlite3_backup_finish(b);
                }
            }
            sqlite3_close(dst);
        }
        sqlite3_close(src);
    }
    // A file that is no database fails on its first page.
    if (ok) {
        sqlite3* copy = openReadOnly(tmp);
        ok = copy && readsSchema(copy);
        sqlite3_close(copy);
    }
    ok = ok && syncFile(tmp) && renameOver(tmp, target);
    if (!ok) {
        QFile::remove(tmp);
        logFailure(source, target, context);
    }
    return ok;
}

bool doiChoCSDL(const QString& a, const QString& b, const QString& context)
{
    const QString held = b + QStringLiteral("doi");
    if (!saoChepCSDL(a, held, context))
        return false;
    if (!saoChepCSDL(b, a, context)) {
        QFile::remove(held);
        return false;
    }
    // Should this last copy fail, a's old content stays in `held`.
    if (!saoChepCSDL(held, b, context))
        return false;
    QFile::remove(held);
    return true;
}

bool saoChepFileThuong(const QString& source, const QString& target, const QString& context)
{
    const QString tmp = tempFor(target);
    QFile::remove(tmp);
    bool ok = QFileInfo(source).isFile() && QFile::copy(source, tmp) && syncFile(tmp) && renameOver(tmp, target);
    if (!ok) {
        QFile::remove(tmp);
        logFailure(source, target, context);
    }
    return ok;
}

bool docFile(const QString& path, const QString& stampTable, const QString& keyTable, FileFacts* out)
{
    if (!QFileInfo(path).isFile() || laFileJet(path))
        return false;
    sqlite3* h = openReadOnly(path);
    if (!h)
        return false;
    bool ok = false;
    sqlite3_stmt* st = nullptr;
    const QByteArray stampSql = "SELECT ngaycapnhatchuan FROM " + db::quoteIdent(stampTable).toUtf8() +
                                " ORDER BY rowid LIMIT 1";
    if (sqlite3_prepare_v2(h, stampSql.constData(), -1, &st, nullptr) == SQLITE_OK) {
        const int rc = sqlite3_step(st);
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
        const QByteArray countSql = "SELECT count(*) FROM " + db::quoteIdent(keyTable).toUtf8();
        if (sqlite3_prepare_v2(h, countSql.constData(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            out->keyRows = sqlite3_column_int64(st, 0);
            ok = true;
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return ok;
}

bool laFileThamKhao(const QString& path)
{
    return pathLike(path, u"*ht????.mdb*");
}

bool laFileTaiChinh(const QString& path)
{
    return pathLike(path, u"*tccd????.mdb*");
}

bool laFileTaiSan(const QString& path)
{
    return pathLike(path, u"*vtts.mdb*");
}

} // namespace datafiles
