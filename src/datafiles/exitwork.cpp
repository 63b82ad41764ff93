// Exit work: rotating copies, backup folder refresh, log rotation and the
// compaction of grown local files. Reads the data files through their own
// read-only connections; writes only copies, the change counters, the
// `size` row of the machine's own reference file and the record of the files
// left good.
#include "datafiles/exitwork.h"
#include "core/linebreak.h"
#include "startup/backupset.h"
#include "startup/backuplist.h"
#include "core/changestamp.h"
#include "startup/databases.h"
#include "startup/datafiles.h"
#include "startup/sysmem.h"
#include "core/fileutil.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/shell.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "platform/db/filecopy.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <limits>
#include <sqlite3.h>

namespace datafiles {

namespace {


QString stampTableOf(const QString& path)
{
    return isReferenceFile(path) ? QStringLiteral("thongtinchung") : QStringLiteral("khoa");
}

QString keyTableOf(const QString& path)
{
    if (isFinanceFile(path))
        return QStringLiteral("chungtu");
    if (isReferenceFile(path))
        return QStringLiteral("doituong");
    return QStringLiteral("tscd");
}

qint64 stampValue(const QString& stamp)
{
    return qint64(leadingValue(stamp));
}

bool isLog(const QString& path)
{
    return path.toLower().contains(QLatin1String("log.txt"));
}

// False when the copy failed (logged; `why` tells the cause when it can).
bool copyNow(const db::Session* session, const QString& source, const QString& target, bool& done,
             db::WriteObstacle* why)
{
    const QString context = QStringLiteral("Tu dong sao luu du lieu, copy file ") + source + QStringLiteral(" thanh file ") + target;
    done = true;
    if (isLog(source)) {
        // The log goes only once its copy is whole.
        if (!copyOrdinaryFile(source, target, context))
            return false;
        CopyXoaFile(session, source, QString(), QStringLiteral("xoa"), QStringLiteral("Xoa file log.txt"));
        return true;
    }
    return copyDatabaseFile(session, source, target, context, why);
}

// Does `rowid` name the rows' own keys in the table (and not a column of
// that name)? Only then are the keys distinct whole numbers that a range of
// them can bound.
bool rowidIsTheKey(db::Session& s, const QString& schema, const QString& table)
{
    const QVariant shadowed = s.scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info(?, ?) "
                                                      "WHERE lower(name) IN ('rowid', '_rowid_', 'oid')"),
                                       {table, schema});
    return shadowed.isValid() && shadowed.toLongLong() == 0;
}

// The keys of a copy's table: its rows, first and last key and the runs of
// keys missing between them; `ok` false when the copy cannot be read or has
// more runs than are worth looking up in the source.
struct CopyKeys {
    bool ok = false;
    qint64 rows = 0, first = 0, last = 0;
    QList<std::pair<qint64, qint64>> gaps;
};

CopyKeys keysOfCopy(const QString& copy, const QString& tableName)
{
    CopyKeys k;
    if (!QFileInfo(copy).isFile() || isJetFile(copy))
        return k;
    db::Session s;
    const QString c = QStringLiteral("c");
    if (!s.attach(c, copy))
        return k;
    const QString table = s.tableName(c, tableName);
    const bool keyed = !table.isEmpty() && rowidIsTheKey(s, c, table);
    s.detachAll();
    if (!keyed)
        return k;
    // The keys in order, stepped through here: the copy lies on the machine's
    // own disk, and this is the quickest pass over them.
    sqlite3* h = db::openReadOnly(copy);
    if (!h)
        return k;
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = "SELECT rowid FROM " + db::quoteIdent(table).toUtf8() + " ORDER BY rowid";
    if (sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr) == SQLITE_OK) {
        int rc = SQLITE_ROW;
        qint64 prev = 0;
        // Each missing run costs the source a page or so to look at: more
        // than a whole count would read are not worth looking at.
        const auto worthIt = [&] { return k.gaps.size() <= qMax<qint64>(8, k.rows / 256); };
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const qint64 key = sqlite3_column_int64(st, 0);
            if (k.rows == 0)
                k.first = key;
            else if (key > prev + 1)
                k.gaps.append({prev + 1, key - 1});
            prev = key;
            ++k.rows;
        }
        k.last = prev;
        k.ok = rc == SQLITE_DONE && worthIt();
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return k;
}

} // namespace

RowsAnswer rowsForNewestSlot(db::Session& s, const QString& schema, const QString& table, const QString& copy)
{
    RowsAnswer answer;
    const QString real = s.tableName(schema, table);
    if (real.isEmpty())
        return answer;
    const QString t = schema + u'.' + db::quoteIdent(real);
    const CopyKeys keys = keysOfCopy(copy, table);
    if (keys.ok && rowidIsTheKey(s, schema, real)) {
        // Rows of the source whose keys the copy has not, counted range by
        // range only as far as they can still leave the source within 2 of
        // the copy.
        const qint64 room = 2;
        qint64 outside = 0;
        const auto count = [&](const QString& where, db::Params params) {
            params << room - outside + 1;
            const QVariant n = s.scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM ") + t + QStringLiteral(" WHERE ") +
                                            where + QStringLiteral(" LIMIT ?)"),
                                        params);
            if (!n.isValid())
                return false;
            outside += n.toLongLong();
            return outside <= room;
        };
        bool settled = keys.rows == 0 ? count(QStringLiteral("1"), {})
                                      : count(QStringLiteral("rowid < ?"), {keys.first}) &&
                                            count(QStringLiteral("rowid > ?"), {keys.last});
        for (qsizetype i = 0; settled && i < keys.gaps.size(); ++i)
            settled = count(QStringLiteral("rowid BETWEEN ? AND ?"), {keys.gaps[i].first, keys.gaps[i].second});
        // A bound is given only for a table with rows: an empty one is told
        // as such, exactly.
        if (settled && outside == 0) {
            const QVariant any = s.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM ") + t + u')');
            if (!any.isValid())
                return answer;
            if (!any.toBool()) {
                answer.rows = 0;
                return answer;
            }
        }
        if (settled) {
            answer.rows = keys.rows + outside;
            answer.exact = false;
            return answer;
        }
    }
    const QVariant rows = s.scalar(QStringLiteral("SELECT count(*) FROM ") + t);
    if (rows.isValid())
        answer.rows = rows.toLongLong();
    return answer;
}

namespace {

// The key rows of a source where no copy asks for them yet: the span of its
// keys bounds them (0 only for an empty table); the exact count when the
// keys cannot bound them. -1 when the source cannot be read.
RowsAnswer rowsBound(db::Session& s, const QString& schema, const QString& table)
{
    RowsAnswer answer;
    const QString real = s.tableName(schema, table);
    if (real.isEmpty())
        return answer;
    const QString t = schema + u'.' + db::quoteIdent(real);
    if (rowidIsTheKey(s, schema, real)) {
        // Each of the two is one walk down the table's tree.
        const db::Recordset span = s.query(QStringLiteral("SELECT (SELECT min(rowid) FROM ") + t +
                                           QStringLiteral("), (SELECT max(rowid) FROM ") + t + u')');
        if (span.ok() && span.recordCount() == 1) {
            if (span.valueAt(0, 1).isNull()) {
                answer.rows = 0;
                return answer;
            }
            const qint64 first = span.valueAt(0, 0).toLongLong(), last = span.valueAt(0, 1).toLongLong();
            // Keys so far apart that the span overflows tell nothing.
            qint64 width = 0;
            if (!__builtin_sub_overflow(last, first, &width) && width < std::numeric_limits<qint64>::max()) {
                answer.rows = width + 1;
                answer.exact = false;
                return answer;
            }
        }
    }
    const QVariant rows = s.scalar(QStringLiteral("SELECT count(*) FROM ") + t);
    if (rows.isValid())
        answer.rows = rows.toLongLong();
    return answer;
}

// Resets the change counter of one file (check mode) and reads what the
// copy rules need of it, on one connection of its own: the file is opened
// once for all its copies. With `leftGood`, the file as the program leaves
// it is recorded as good through the same connection. With `newestSlot` (the
// finance file's newest rotating copy), its rows are read as that slot's rule
// needs them (rowsForNewestSlot); otherwise they are only bounded.
// `signature`: the file's signature read just before ("" if none), then the
// one read with what the copy rules need.
KnownSource resetCounterAndRead(const QString& path, const QString& table, bool leftGood, const QString& newestSlot,
                                QString* signature)
{
    KnownSource known;
    // A signature in hand was read off the file's engine header just now.
    if (signature->isEmpty() && (!QFileInfo(path).isFile() || isJetFile(path)))
        return known;
    const QString f = QStringLiteral("f");
    db::Session s;
    signature->clear();
    if (!s.attach(f, path))
        return known;
    // The reset on its own (a write waits for another machine's save), then
    // the reads under one lock of the file.
    bool due = false;
    GhiLanCapNhat(db::Database(&s, f), table, due, true);
    {
        db::ReadTransaction reading{s};
        const QString stampTable = s.tableName(f, stampTableOf(path));
        const QString keyTable = s.tableName(f, keyTableOf(path));
        if (!stampTable.isEmpty() && !keyTable.isEmpty()) {
            const db::Recordset stamp =
                s.query(QStringLiteral("SELECT ngaycapnhatchuan FROM f.") + db::quoteIdent(stampTable) +
                        QStringLiteral(" ORDER BY rowid LIMIT 1"));
            const RowsAnswer rows = QFileInfo::exists(newestSlot) ? rowsForNewestSlot(s, f, keyTable, newestSlot)
                                                                  : rowsBound(s, f, keyTable);
            if (stamp.ok() && rows.rows >= 0) {
                known.readable = true;
                known.facts.stamp = stamp.recordCount() > 0 ? stamp.valueAt(0, 0).toString() : QString();
                known.facts.keyRows = rows.rows;
                known.rowsExact = rows.exact;
                // Under the same lock, so that no commit falls between what
                // was read and the signature it is kept with.
                *signature = signatureOf(path);
            }
        }
        if (leftGood)
            rememberLeftGood(s, f, path, *signature);
    }
    // The connection's close lets the file go, without the detach's lock of
    // it to read its stored queries.
    return known;
}

// What the last exit on this machine read of each file in use, with the
// file's signature as it left it (data/<this file>, one record a file: its
// path in lower case, the signature, the change stamp and the key rows). A
// file whose signature is still that one has had no commit since (every
// commit moves the engine's change counter in it): the exit takes what it
// read last time and does not open the file, which on a share is a round
// trip for each of the many file calls of an opening. Its counter needs no
// reset either: that exit reset it.
QString exitFactsFile(const DataContext& c)
{
    return c.programFolder + QStringLiteral("/data/ketthuc.lst");
}

QHash<QString, QStringList> rememberedFacts(const DataContext& c)
{
    QHash<QString, QStringList> out;
    const QString file = exitFactsFile(c);
    if (!QFileInfo::exists(file))
        return out;
    const QStringList fields = readFields(file);
    for (qsizetype i = 0; i + 3 < fields.size(); i += 4)
        out.insert(fields[i], fields.mid(i + 1, 3));
    return out;
}

QString factsKey(const QString& path)
{
    return QFileInfo(path).absoluteFilePath().toLower();
}

struct Sizes {
    double finance = 0, assets = 0, ownRef = 0;
};

Sizes storedSizes(const DataContext& c)
{
    Sizes z;
    if (!QFileInfo(c.localOwnRef).isFile())
        return z;
    db::Session s;
    if (!s.attach(QStringLiteral("f"), c.localOwnRef))
        return z;
    db::Recordset rs = s.query(QStringLiteral("SELECT sizeTClocal, sizeVTTSlocal, sizeHTTkhaolocal FROM f.size WHERE nam = ? "
                                              "ORDER BY rowid LIMIT 1"),
                               {c.year});
    if (rs.ok() && rs.recordCount() > 0) {
        rs.moveFirst();
        z.finance = rs.value(0).toDouble();
        z.assets = rs.value(1).toDouble();
        z.ownRef = rs.value(2).toDouble();
    }
    s.detachAll();
    return z;
}

void recordSizes(const DataContext& c, const Sizes& z)
{
    db::Session s;
    if (!s.attach(QStringLiteral("f"), c.localOwnRef) || !s.hasTable(QStringLiteral("f"), QStringLiteral("size")))
        return;
    db::WriteTransaction tx(s, {QStringLiteral("f")});
    if (!tx.ok())
        return;
    const db::Params values{qlonglong(z.finance), qlonglong(z.assets), qlonglong(z.ownRef), c.year};
    // The year's row is added when missing, also to an empty table: without
    // it every exit would compact every grown file again.
    if (!s.exec(QStringLiteral("UPDATE f.size SET sizeTClocal = ?, sizeVTTSlocal = ?, sizeHTTkhaolocal = ? WHERE nam = ?"),
                values))
        return;
    if (s.changes() == 0 &&
        !s.exec(QStringLiteral("INSERT INTO f.size (sizeTClocal, sizeVTTSlocal, sizeHTTkhaolocal, nam) VALUES (?, ?, ?, ?)"),
                values))
        return;
    tx.commit();
}

// Compaction of the machine's own files only, once grown by 500000 bytes
// since the sizes recorded; the new sizes are recorded.
void compactGrown(const DataContext& c, const Sizes& stored)
{
    if (QFileInfo(c.financePath).absoluteFilePath().compare(QFileInfo(c.localFinance).absoluteFilePath(),
                                                               Qt::CaseInsensitive) != 0)
        return;
    Sizes now = stored;
    bool compacted = false;
    const auto grown = [&](const QString& path, double storedSize, double& newSize) {
        const QFileInfo fi(path);
        if (!fi.isFile() || isJetFile(path) || double(fi.size()) < storedSize + 500000)
            return;
        compactMDB(path, QString());
        newSize = double(QFileInfo(path).size());
        compacted = true;
    };
    grown(c.localFinance, stored.finance, now.finance);
    grown(c.localAssets, stored.assets, now.assets);
    grown(c.localOwnRef, stored.ownRef, now.ownRef);
    if (compacted)
        recordSizes(c, now);
}

} // namespace

void SaoChepNeuMoiHon(const db::Session* session, const QString& source, const QString& target, int age, bool& done,
                      bool* failed, db::WriteObstacle* why, const KnownSources* known)
{
    if (done)
        return;
    const auto copy = [&] {
        db::WriteObstacle cause;
        if (!copyNow(session, source, target, done, &cause)) {
            if (failed)
                *failed = true;
            if (why && cause.kind != db::WriteObstacle::None)
                *why = cause;
        }
    };
    if (!QFileInfo::exists(target)) {
        copy();
        return;
    }
    // A source that cannot be read gives no copy; a target that cannot be
    // read is replaced.
    FileFacts src;
    bool srcExact = true;
    if (isLog(source))
        return;
    if (known && known->contains(source)) {
        const KnownSource& k = known->value(source);
        if (!k.readable)
            return;
        src = k.facts;
        srcExact = k.rowsExact;
    } else if (!readFileFacts(source, stampTableOf(source), keyTableOf(source), &src)) {
        return;
    }
    // A rule the bound on the source's rows does not settle counts them; a
    // source that can no longer be read gives no copy.
    const auto countSource = [&] {
        if (srcExact)
            return true;
        FileFacts counted;
        if (!readFileFacts(source, stampTableOf(source), keyTableOf(source), &counted))
            return false;
        src.keyRows = counted.keyRows;
        srcExact = true;
        return true;
    };
    FileFacts tgt;
    if (isJetFile(target) || !readFileFacts(target, stampTableOf(source), keyTableOf(target), &tgt)) {
        if (!isJetFile(target))
            copy();
        return;
    }
    // The newest finance copy follows a busy day's vouchers.
    if (target.toLower().endsWith(QLatin1String("05")) && isFinanceFile(target) && src.keyRows - tgt.keyRows > 2) {
        if (!countSource())
            return;
        if (src.keyRows - tgt.keyRows > 2) {
            copy();
            return;
        }
    }
    if (stampValue(src.stamp) - stampValue(tgt.stamp) < age)
        return;
    // (A bound is 0 only for a source without rows.)
    if (src.keyRows == 0 && (isFinanceFile(target) || isAssetFile(target)))
        return;
    // A file in use that lost more than a fifth of the copy's vouchers does
    // not overwrite it.
    if (isFinanceFile(target) && 8 * tgt.keyRows > 10 * src.keyRows)
        return;
    if (isFinanceFile(target) && !srcExact) {
        if (!countSource() || 8 * tgt.keyRows > 10 * src.keyRows)
            return;
    }
    copy();
}

QString backupFolderOf(const DataContext& c)
{
    const QString key = backupFolderKey(c.dataFolder);
    if (key.isEmpty() || key == QLatin1String(".") || key == QLatin1String(".."))
        return QString();
    return c.programFolder + QStringLiteral("/Luudulieu/") + key;
}

void SaoLuuTuDong(const DataContext& c, const QString& kind, const QString& copyFolder, const KnownSources* known)
{
    QString source, base;
    if (kind.compare(QLatin1String("TCCD"), Qt::CaseInsensitive) == 0) {
        source = c.financePath;
        base = copyFolder + QStringLiteral("/TCCD") + c.year + QStringLiteral(".MDB");
    } else if (kind.compare(QLatin1String("HT"), Qt::CaseInsensitive) == 0) {
        source = c.referencePath;
        base = copyFolder + QStringLiteral("/HT") + c.year + QStringLiteral(".MDB");
    } else {
        source = findFileInFolder(c.dataFolder, kind + QStringLiteral(".MDB"));
        base = copyFolder + u'/' + kind + QStringLiteral(".MDB");
    }
    bool done = false;
    static const int ages[] = {31, 15, 7, 4, 1};
    for (int slot = 0; slot < 5 && !done; ++slot)
        SaoChepNeuMoiHon(c.session, source, base + QStringLiteral("0%1").arg(slot + 1), ages[slot], done, nullptr, nullptr, known);
}

namespace {

// What the copy rules say of one file of a backup set.
enum class SetRule { Copy, NotDue, Refused, Unreadable };

// The rules of the guarded copy for a file copied as part of a set: a
// source that cannot be read gives no set; a copy that is newer than the
// file in use, or that the file in use would empty or thin out by more
// than a fifth of its vouchers, is not written over (and so neither is its
// set); a target not yet there or unreadable is written. The age counts
// only with `ageCounts` (a whole set, or files of before sets had a
// record): a set cut short, mixed or damaged is written anew whatever its
// age. `reason` tells a refusal.
SetRule setRule(sqlite3* h, const QString& schema, const QString& source, const QString& target, int age, bool ageCounts,
                const KnownSources* known, QString* reason)
{
    FileFacts src;
    bool srcExact = false;
    if (known && known->contains(source) && known->value(source).readable) {
        src = known->value(source).facts;
        srcExact = known->value(source).rowsExact;
    } else if (!h) {
        return SetRule::Copy; // to be read under the set's read
    } else if (!readFileFactsOn(h, schema, stampTableOf(source), keyTableOf(source), &src)) {
        return SetRule::Unreadable;
    } else {
        srcExact = true;
    }
    FileFacts tgt;
    if (!QFileInfo::exists(target) || isJetFile(target) ||
        !readFileFacts(target, stampTableOf(source), keyTableOf(target), &tgt))
        return SetRule::Copy;
    if (!srcExact && (isFinanceFile(target) || isAssetFile(target))) {
        if (!h)
            return SetRule::Copy; // to be counted under the set's read
        FileFacts counted;
        if (!readFileFactsOn(h, schema, stampTableOf(source), keyTableOf(source), &counted))
            return SetRule::Unreadable;
        src.keyRows = counted.keyRows;
    }
    const qint64 ageNow = stampValue(src.stamp) - stampValue(tgt.stamp);
    if (ageNow < 0) {
        *reason = QStringLiteral("mới hơn file đang dùng");
        return SetRule::Refused;
    }
    if (src.keyRows == 0 && tgt.keyRows > 0 && (isFinanceFile(target) || isAssetFile(target))) {
        *reason = QStringLiteral("có số liệu còn file đang dùng thì không");
        return SetRule::Refused;
    }
    if (isFinanceFile(target) && 8 * tgt.keyRows > 10 * src.keyRows) {
        *reason = QStringLiteral("có nhiều chứng từ hơn hẳn file đang dùng");
        return SetRule::Refused;
    }
    if (ageCounts && ageNow < age)
        return SetRule::NotDue;
    return SetRule::Copy;
}

} // namespace

QString backupSetRecord(const QString& folder, const DataContext& c)
{
    return backupset::setRecordIn(folder, c.year);
}

QStringList backupSetNames(const DataContext& c)
{
    return {QStringLiteral("TCCD") + c.year + QStringLiteral(".MDB"), QStringLiteral("HT") + c.year + QStringLiteral(".MDB"),
            QStringLiteral("VTTS.MDB")};
}

QString SaoLuuVaoBackup(const DataContext& c, const QString& folder, bool atExit, bool* failed, db::WriteObstacle* why,
                        const KnownSources* known, Notifier& notifier)
{
    QString message;
    if (!atExit) {
        if (QDir::cleanPath(folder).compare(QDir::cleanPath(c.dataFolder), Qt::CaseInsensitive) == 0)
            message = QStringLiteral("Các file đang dùng chính là các file trong thư mục backup!");
        else if (!QFileInfo(folder).isDir())
            message = QStringLiteral("Không tìm thấy thư mục backup ") + folder +
                      QStringLiteral(" để sao lưu các file dữ liệu !") + kCrLf + kCrLf +
                      QStringLiteral("Cần kiểm tra lại thư mục backup này hoặc tạo thư mục backup mới!");
        if (!message.isEmpty()) {
            notifier.tell(message);
            shell::waitCursor(false);
            return message;
        }
    }
    const int age = atExit ? 3 : 0;
    const QStringList names = backupSetNames(c);
    const QStringList sources{c.financePath, c.referencePath, c.assetsPath};
    QStringList targetNames;
    for (int i = 0; i < 3; ++i) {
        const QString target = findFileInFolder(folder, names[i]);
        // At exit the data folder itself is its own backup: nothing to do.
        if (QFileInfo(target).exists() && QFileInfo(target).canonicalFilePath() == QFileInfo(sources[i]).canonicalFilePath())
            return QString();
        targetNames << QFileInfo(target).fileName();
    }
    // The three go as one set or not at all.
    const QString record = backupSetRecord(folder, c);
    const backupset::SetVerdict found = backupset::checkSet(record, names, false).verdict;
    const bool ageCounts = found == backupset::SetVerdict::Whole || found == backupset::SetVerdict::NoRecord;
    // Whether the set is due is read under the same read as its copies: what
    // the rules read is what is copied.
    bool unreadable = false;
    const auto due = [&](sqlite3* h, const QStringList& schemas) {
        bool any = false;
        for (int i = 0; i < 3; ++i) {
            QString reason;
            const QString target = folder + u'/' + targetNames[i];
            switch (setRule(h, schemas[i], sources[i], target, age, ageCounts, known, &reason)) {
            case SetRule::Copy:
                any = true;
                break;
            case SetRule::NotDue:
                break;
            case SetRule::Unreadable:
                GhiLog(QStringLiteral("Khong doc duoc file ") + sources[i] + QStringLiteral(" de sao luu vao ") + folder);
                unreadable = true;
                return false;
            case SetRule::Refused:
                GhiLog(QStringLiteral("Khong sao luu de len bo file trong ") + folder + QStringLiteral(": ") + target);
                message = QStringLiteral("Không lưu vào thư mục backup ") + folder + QStringLiteral(" vì file ") + target +
                          QStringLiteral(" đã lưu ở đó ") + reason + QStringLiteral(", nên không ghi đè lên.") + kCrLf +
                          QStringLiteral("Các file trong thư mục backup vẫn giữ nguyên; nếu vẫn muốn lưu, cần chọn thư mục "
                                         "backup mới.");
                return false;
            }
        }
        return any;
    };
    // What the exit read of the files already may show that nothing is due:
    // then none of them is opened again.
    bool mayBeDue = false;
    for (int i = 0; i < 3 && !mayBeDue; ++i) {
        QString reason;
        mayBeDue = setRule(nullptr, QString(), sources[i], folder + u'/' + targetNames[i], age, ageCounts, known, &reason) ==
                   SetRule::Copy;
    }
    if (!mayBeDue && atExit)
        return QString();
    const backupset::TakeResult taken =
        backupset::takeSet(sources, folder, targetNames, record, c.year, QDateTime::currentDateTime(), due);
    if (!message.isEmpty()) {
        if (atExit)
            return QString();
        notifier.tell(message);
        shell::waitCursor(false);
        return message;
    }
    if (unreadable || (!taken.ok && !taken.declined)) {
        if (failed)
            *failed = true;
        if (why && taken.why.kind != db::WriteObstacle::None)
            *why = taken.why;
    }
    return QString();
}

void runExitWork(const DataContext& c)
{
    const Sizes stored = storedSizes(c);
    shell::waitCursor(true);
    QDir().mkpath(c.programFolder + QStringLiteral("/Luudulieu"));
    // Every file is released by the run's session before it is read for a
    // copy or compacted.
    if (c.session)
        c.session->detachAll();
    // Each file in use is opened once: its counter reset, and what the copy
    // rules read of it kept for all its copies; a file the compaction below
    // cannot touch (not the machine's own) is recorded as left good right
    // there. A file with no commit since the last exit is not opened at all.
    const bool compacting = QFileInfo(c.financePath).absoluteFilePath().compare(
                                QFileInfo(c.localFinance).absoluteFilePath(), Qt::CaseInsensitive) == 0;
    KnownSources known;
    const QHash<QString, QStringList> remembered = rememberedFacts(c);
    QList<QStringList> toRemember;
    const auto prepare = [&](const QString& path, const QString& table, const QString& newestSlot) {
        const QString key = factsKey(path);
        const QStringList last = remembered.value(key);
        const QString now = signatureOf(path);
        KnownSource k;
        bool rowsRead = false;
        if (!now.isEmpty() && last.size() == 3 && last[0] == now) {
            // Rows kept as "<=n" were only bounded.
            k.rowsExact = !last[2].startsWith(QLatin1String("<="));
            k.facts.keyRows = (k.rowsExact ? last[2] : last[2].mid(2)).toLongLong(&rowsRead);
            k.readable = rowsRead && k.facts.keyRows >= 0;
            k.facts.stamp = last[1];
        }
        QString left = now;
        if (!k.readable)
            k = resetCounterAndRead(path, table, !compacting, newestSlot, &left);
        if (k.readable && !left.isEmpty())
            toRemember << QStringList{key, left, k.facts.stamp,
                                      (k.rowsExact ? QString() : QStringLiteral("<=")) + QString::number(k.facts.keyRows)};
        known.insert(path, k);
    };
    const QString copies = backupFolderOf(c);
    // The finance file's rows are read as its newest rotating copy needs them.
    prepare(c.referencePath, QStringLiteral("thongtinchung"), QString());
    prepare(c.financePath, QStringLiteral("khoa"),
            copies.isEmpty() ? QString() : copies + QStringLiteral("/TCCD") + c.year + QStringLiteral(".MDB05"));
    prepare(c.assetsPath, QStringLiteral("khoa"), QString());
    if (!compacting)
        writeRecords(exitFactsFile(c), toRemember);
    // The rotating copies take the assets file by its name in the data folder.
    const QString assets = findFileInFolder(c.dataFolder, QStringLiteral("VTTS.MDB"));
    const QString sameFile = QFileInfo(assets).canonicalFilePath();
    if (!known.contains(assets) && !sameFile.isEmpty() && sameFile == QFileInfo(c.assetsPath).canonicalFilePath())
        known.insert(assets, known.value(c.assetsPath));

    if (!copies.isEmpty()) {
        QDir().mkpath(copies);
        SaoLuuTuDong(c, QStringLiteral("TCCD"), copies, &known);
        SaoLuuTuDong(c, QStringLiteral("HT"), copies, &known);
        SaoLuuTuDong(c, QStringLiteral("VTTS"), copies, &known);
    }

    const QString backup = findBackupCopy(c.backupMap, c.financePath);
    if (!backup.isEmpty()) {
        const qsizetype slash = backup.lastIndexOf(u'/');
        SaoLuuVaoBackup(c, slash <= 0 ? QStringLiteral("/") : backup.left(slash), true, nullptr, nullptr, &known);
    }

    const QString log = c.programFolder + QStringLiteral("/data/log.txt");
    if (QFileInfo(log).isFile() && QFileInfo(log).size() >= 20000) {
        bool done = false;
        SaoChepNeuMoiHon(c.session, log, c.programFolder + QStringLiteral("/data/log") + c.today.toString(QStringLiteral("ddMMyyyy")) +
                                  QStringLiteral(".txt"),
                         0, done);
    }
    shell::waitCursor(false);

    compactGrown(c, stored);

    // The files as the program leaves them need no reading through at the
    // next start (not the work database: its commits are not synced).
    if (compacting)
        for (const QString& path : {c.financePath, c.referencePath, c.assetsPath})
            rememberLeftGood(path);
    rememberLeftGood(c.localOwnRef);
}

} // namespace datafiles
