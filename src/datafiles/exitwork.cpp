// Exit work: rotating copies, backup folder refresh, log rotation and the
// compaction of grown local files. Reads the data files through their own
// read-only connections; writes only copies, the change counters, the
// `size` row of the machine's own reference file and the record of the files
// left good.
#include "datafiles/exitwork.h"
#include "startup/backuplist.h"
#include "core/changestamp.h"
#include "startup/databases.h"
#include "startup/datafiles.h"
#include "startup/sysmem.h"
#include "core/fileutil.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/shell.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace datafiles {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString stampTableOf(const QString& path)
{
    return laFileThamKhao(path) ? QStringLiteral("thongtinchung") : QStringLiteral("khoa");
}

QString keyTableOf(const QString& path)
{
    if (laFileTaiChinh(path))
        return QStringLiteral("chungtu");
    if (laFileThamKhao(path))
        return QStringLiteral("doituong");
    return QStringLiteral("tscd");
}

qint64 stampValue(const QString& stamp)
{
    return qint64(GiaTriDauChuoi(stamp));
}

bool isLog(const QString& path)
{
    return path.toLower().contains(QLatin1String("log.txt"));
}

// False when the copy failed (logged; `why` tells the cause when it can).
bool copyNow(const QString& source, const QString& target, bool& done, db::WriteObstacle* why)
{
    const QString context = QStringLiteral("Tu dong sao luu du lieu, copy file ") + source + QStringLiteral(" thanh file ") + target;
    done = true;
    if (isLog(source)) {
        // The log goes only once its copy is whole.
        if (!saoChepFileThuong(source, target, context))
            return false;
        CopyXoaFile(source, QString(), QStringLiteral("xoa"), QStringLiteral("Xoa file log.txt"));
        return true;
    }
    return saoChepCSDL(source, target, context, why);
}

// Resets the change counter of one file (check mode) and reads what the
// copy rules need of it, on one connection of its own: the file is opened
// once for all its copies. With `leftGood`, the file as the program leaves
// it is recorded as good through the same connection.
KnownSource resetCounterAndRead(const QString& path, const QString& table, bool leftGood)
{
    KnownSource known;
    if (!QFileInfo(path).isFile() || laFileJet(path))
        return known;
    const QString f = QStringLiteral("f");
    db::Session s;
    if (!s.attach(f, path))
        return known;
    // The reset on its own (a write waits for another machine's save), then
    // the reads under one lock of the file.
    bool due = false;
    GhiLanCapNhat(db::Database(&s, f), table, due, true);
    {
        const auto reading = db::Transaction::reading(s);
        const QString stampTable = s.tableName(f, stampTableOf(path));
        const QString keyTable = s.tableName(f, keyTableOf(path));
        if (!stampTable.isEmpty() && !keyTable.isEmpty()) {
            const db::Recordset stamp =
                s.query(QStringLiteral("SELECT ngaycapnhatchuan FROM f.") + db::quoteIdent(stampTable) +
                        QStringLiteral(" ORDER BY rowid LIMIT 1"));
            const QVariant rows = s.scalar(QStringLiteral("SELECT count(*) FROM f.") + db::quoteIdent(keyTable));
            if (stamp.ok() && rows.isValid()) {
                known.readable = true;
                known.facts.stamp = stamp.recordCount() > 0 ? stamp.valueAt(0, 0).toString() : QString();
                known.facts.keyRows = rows.toLongLong();
            }
        }
        if (leftGood)
            rememberLeftGood(s, f, path);
    }
    s.detachAll();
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
    const QStringList fields = DocCacTruong(file);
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
    db::Transaction tx(s, {QStringLiteral("f")});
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
        if (!fi.isFile() || laFileJet(path) || double(fi.size()) < storedSize + 500000)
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

void SaoChepNeuMoiHon(const QString& source, const QString& target, int age, bool& done, bool* failed,
                      db::WriteObstacle* why, const KnownSources* known)
{
    if (done)
        return;
    const auto copy = [&] {
        db::WriteObstacle cause;
        if (!copyNow(source, target, done, &cause)) {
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
    if (isLog(source))
        return;
    if (known && known->contains(source)) {
        const KnownSource& k = known->value(source);
        if (!k.readable)
            return;
        src = k.facts;
    } else if (!docFile(source, stampTableOf(source), keyTableOf(source), &src)) {
        return;
    }
    FileFacts tgt;
    if (laFileJet(target) || !docFile(target, stampTableOf(source), keyTableOf(target), &tgt)) {
        if (!laFileJet(target))
            copy();
        return;
    }
    // The newest finance copy follows a busy day's vouchers.
    if (target.toLower().endsWith(QLatin1String("05")) && laFileTaiChinh(target) && src.keyRows - tgt.keyRows > 2) {
        copy();
        return;
    }
    if (stampValue(src.stamp) - stampValue(tgt.stamp) < age)
        return;
    if (src.keyRows == 0 && (laFileTaiChinh(target) || laFileTaiSan(target)))
        return;
    // A file in use that lost more than a fifth of the copy's vouchers does
    // not overwrite it.
    if (laFileTaiChinh(target) && 8 * tgt.keyRows > 10 * src.keyRows)
        return;
    copy();
}

QString thuMucSaoLuu(const DataContext& c)
{
    const QString key = KhoaThuMucLuu(c.dataFolder);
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
        source = timFileTrongThuMuc(c.dataFolder, kind + QStringLiteral(".MDB"));
        base = copyFolder + u'/' + kind + QStringLiteral(".MDB");
    }
    bool done = false;
    static const int ages[] = {31, 15, 7, 4, 1};
    for (int slot = 0; slot < 5 && !done; ++slot)
        SaoChepNeuMoiHon(source, base + QStringLiteral("0%1").arg(slot + 1), ages[slot], done, nullptr, nullptr, known);
}

QString SaoLuuVaoBackup(const DataContext& c, const QString& folder, bool atExit, bool* failed, db::WriteObstacle* why,
                        const KnownSources* known)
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
            HienThongBao(message, QStringLiteral("ok"));
            shell::waitCursor(false);
            return message;
        }
    }
    const int age = atExit ? 3 : 0;
    const QString names[] = {QStringLiteral("TCCD") + c.year + QStringLiteral(".MDB"),
                             QStringLiteral("HT") + c.year + QStringLiteral(".MDB"), QStringLiteral("VTTS.MDB")};
    const QString sources[] = {c.financePath, c.referencePath, c.assetsPath};
    for (int i = 0; i < 3; ++i) {
        const QString target = timFileTrongThuMuc(folder, names[i]);
        // At exit the data folder itself is its own backup: nothing to do.
        if (QFileInfo(target).exists() && QFileInfo(target).canonicalFilePath() == QFileInfo(sources[i]).canonicalFilePath())
            continue;
        bool done = false;
        SaoChepNeuMoiHon(sources[i], target, age, done, failed, why, known);
    }
    return QString();
}

void CongViecKetThuc(const DataContext& c)
{
    const Sizes stored = storedSizes(c);
    shell::waitCursor(true);
    QDir().mkpath(c.programFolder + QStringLiteral("/Luudulieu"));
    // Every file is released by the run's session before it is read for a
    // copy or compacted.
    db::Session::instance().detachAll();
    // Each file in use is opened once: its counter reset, and what the copy
    // rules read of it kept for all its copies; a file the compaction below
    // cannot touch (not the machine's own) is recorded as left good right
    // there. A file with no commit since the last exit is not opened at all.
    const bool compacting = QFileInfo(c.financePath).absoluteFilePath().compare(
                                QFileInfo(c.localFinance).absoluteFilePath(), Qt::CaseInsensitive) == 0;
    KnownSources known;
    const QHash<QString, QStringList> remembered = rememberedFacts(c);
    QList<QStringList> toRemember;
    const auto prepare = [&](const QString& path, const QString& table) {
        const QString key = factsKey(path);
        const QStringList last = remembered.value(key);
        const QString now = signatureOf(path);
        KnownSource k;
        if (!now.isEmpty() && last.size() == 3 && last[0] == now) {
            k.readable = true;
            k.facts.stamp = last[1];
            k.facts.keyRows = last[2].toLongLong();
        } else {
            k = resetCounterAndRead(path, table, !compacting);
        }
        const QString left = k.readable ? signatureOf(path) : QString();
        if (!left.isEmpty())
            toRemember << QStringList{key, left, k.facts.stamp, QString::number(k.facts.keyRows)};
        known.insert(path, k);
    };
    prepare(c.referencePath, QStringLiteral("thongtinchung"));
    prepare(c.financePath, QStringLiteral("khoa"));
    prepare(c.assetsPath, QStringLiteral("khoa"));
    if (!compacting)
        GhiCacBanGhi(exitFactsFile(c), toRemember);
    // The rotating copies take the assets file by its name in the data folder.
    const QString assets = timFileTrongThuMuc(c.dataFolder, QStringLiteral("VTTS.MDB"));
    const QString sameFile = QFileInfo(assets).canonicalFilePath();
    if (!known.contains(assets) && !sameFile.isEmpty() && sameFile == QFileInfo(c.assetsPath).canonicalFilePath())
        known.insert(assets, known.value(c.assetsPath));

    const QString copies = thuMucSaoLuu(c);
    if (!copies.isEmpty()) {
        QDir().mkpath(copies);
        SaoLuuTuDong(c, QStringLiteral("TCCD"), copies, &known);
        SaoLuuTuDong(c, QStringLiteral("HT"), copies, &known);
        SaoLuuTuDong(c, QStringLiteral("VTTS"), copies, &known);
    }

    const QString backup = TimBanSaoBackup(c.backupMap, c.financePath);
    if (!backup.isEmpty()) {
        const qsizetype slash = backup.lastIndexOf(u'/');
        SaoLuuVaoBackup(c, slash <= 0 ? QStringLiteral("/") : backup.left(slash), true, nullptr, nullptr, &known);
    }

    const QString log = c.programFolder + QStringLiteral("/data/log.txt");
    if (QFileInfo(log).isFile() && QFileInfo(log).size() >= 20000) {
        bool done = false;
        SaoChepNeuMoiHon(log, c.programFolder + QStringLiteral("/data/log") + c.today.toString(QStringLiteral("ddMMyyyy")) +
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
