#include "books/bookbuilder.h"
#include "books/assetbooks.h"
#include "books/bookextract.h"
#include "books/bookframe.h"
#include "books/moneybooks.h"
#include "books/itembooks.h"
#include "books/materialbooks.h"

#include "books/bookcatalog.h"
#include "platform/db/session.h"
#include "platform/text/vntext.h"
#include "core/accountsummary.h"
#include "core/log.h"
#include "core/shell.h"
#include "core/worktransaction.h"

#include <QtCore/QElapsedTimer>

#include <optional>
#ifdef __GLIBC__
#include <malloc.h>
#endif


namespace books {

namespace {

constexpr int kColumns = 29;
const QString kOpening = QStringLiteral("Số dư đầu kỳ");

QString code(int i) // 0-based column -> "01".."29"
{
    return QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
}

} // namespace

namespace {

// --- journal-ledger ---

// Columns of a volume: 1 holds the first head, 2..8 four each; volume 8
// prints its heads in the columns of volume 7.
int firstColumnOf(int v) { return v == 1 ? 0 : 4 * (v - 2) + 1; }
int columnsOf(int v) { return v == 1 ? 1 : 4; }

const QStringList& ledgerStems()
{
    static const QStringList stems{QStringLiteral("TM"), QStringLiteral("SODUTM"), QStringLiteral("SPSDKnoTM"),
                                   QStringLiteral("SPSDKcoTM")};
    return stems;
}

// The columns every volume prints, before its heads' own.
QStringList ledgerBaseFields()
{
    return {QStringLiteral("chitietctid"), QStringLiteral("sodudauky"), QStringLiteral("NGAYCT"),
            QStringLiteral("NGAYCTchuan"), QStringLiteral("sohieuct"), QStringLiteral("DIENGIAI"),
            QStringLiteral("tongsovnd"), QStringLiteral("matkno"), QStringLiteral("matkco")};
}

// The rows of several volumes, sorted once and kept for the connection's
// life or the book's, whichever ends first: the numbered rows before the
// heads' columns are spread, and the opening row's columns as the work
// table held them.
const QString kLedgerRows = QStringLiteral("ledger_rows");
const QString kLedgerOpening = QStringLiteral("ledger_opening");

// The temporary file's own page cache before the kept rows took more, and
// theirs (in KiB, as the engine takes a negative size).
QVariant gTempCache;
constexpr int kKeptRowsCacheKiB = -16384;
// Which book's rows are kept: a book's rest lets go of its own only.
int gKeptRows = 0;

// The kept rows made anew: what a book before kept goes. The rows (a
// million lines about 120 MB) are paged by the engine through a scratch file
// beyond a bounded page cache: the process holds the cache, not the rows,
// and the file's pages it reads back in order come from the system's cache.
bool keepRowsAnew(db::Session& s)
{
    if (!gTempCache.isValid())
        gTempCache = s.scalar(QStringLiteral("PRAGMA temp.cache_size"));
    ++gKeptRows;
    return s.exec(QStringLiteral("DROP TABLE IF EXISTS temp.") + kLedgerRows) &&
           s.exec(QStringLiteral("DROP TABLE IF EXISTS temp.") + kLedgerOpening) &&
           s.exec(QStringLiteral("PRAGMA temp.cache_size=%1").arg(kKeptRowsCacheKiB));
}

// The kept rows let go, and the memory they held.
void letKeptRowsGo(db::Session& s, int book = gKeptRows)
{
    if (book != gKeptRows)
        return;
    s.exec(QStringLiteral("DROP TABLE IF EXISTS temp.") + kLedgerRows);
    s.exec(QStringLiteral("DROP TABLE IF EXISTS temp.") + kLedgerOpening);
    if (gTempCache.isValid())
        s.exec(QStringLiteral("PRAGMA temp.cache_size=%1").arg(gTempCache.toLongLong()));
    gTempCache = QVariant();
}

// Volume 8 prints its heads in the columns of volume 7: its opening figures
// are copied there.
bool copyVolume8Opening(db::Session& s, const QString& cashBook)
{
    QStringList sets;
    for (int j = 25; j <= 28; ++j)
        for (const QString& stem : {QStringLiteral("TM"), QStringLiteral("soduTM"), QStringLiteral("SPSDKnoTM"),
                                    QStringLiteral("SPSDKcoTM")})
            sets << QStringLiteral("%1%2 = %1%3").arg(stem, code(j - 4), code(j));
    return s.exec(QStringLiteral("UPDATE ") + cashBook + QStringLiteral(" SET ") + sets.join(u','));
}

// A read of the kept rows in book order with the columns of some volumes:
// its statement (the rows of seq in (?, ?] when `range`), values and column
// names. `posting` reads posting rows alone, their columns spread with no
// look for the opening row's.
struct LedgerColumns {
    QString select;
    db::Params params;
    QStringList fields;
};

LedgerColumns ledgerColumns(const QList<int>& volumes, const QStringList& heads, bool range = false, bool posting = false)
{
    LedgerColumns c;
    c.fields = ledgerBaseFields();
    QStringList list = c.fields;
    for (int v : volumes)
        for (int k = 0; k < columnsOf(v); ++k) {
            const int col = firstColumnOf(v) + k;
            for (int i = 0; i < ledgerStems().size(); ++i) {
                const QString name = ledgerStems().at(i) + code(col);
                QString spread = QStringLiteral("0.0");
                if (i < 2 && col < heads.size()) {
                    spread = i == 0 ? QStringLiteral("CASE headno WHEN ? THEN spread ELSE 0.0 END")
                                    : QStringLiteral("CASE headco WHEN ? THEN spread ELSE 0.0 END");
                    c.params << heads.at(col);
                }
                c.fields << name;
                list << (posting ? spread + QStringLiteral(" AS ") + name
                                 : QStringLiteral("CASE WHEN o = 0 THEN (SELECT %1 FROM temp.%2 WHERE at = r.at) ELSE %3 END AS %1")
                                       .arg(name, kLedgerOpening, spread));
            }
        }
    c.select = QStringLiteral("SELECT ") + list.join(u',') + QStringLiteral(" FROM temp.") + kLedgerRows + QStringLiteral(" r") +
               (range ? QStringLiteral(" WHERE seq > ? AND seq <= ?") : QString()) + QStringLiteral(" ORDER BY seq");
    return c;
}

// The kept rows read in book order: a line kept without its number (null)
// is numbered by its place, the opening row's 1 first.
db::Recordset readLedgerRows(db::Session& s, const QString& select, const db::Params& params)
{
    return db::Recordset::snapshotNumbered(s, select, params, QStringLiteral("chitietctid"), 1);
}

// What the volumes' previews share besides their rows, and where the next
// one opens.
struct LedgerVolumes {
    BookContext ctx;
    BookRequest r;
    UnitHeader h;
    QStringList heads;
    int left = 150, top = 80;

    // Volume v's box cleared and its layout found: "" when it is missing
    // (told to the user).
    QString layout(int v, BookPrinter& printer) const
    {
        printer.volumeDone(v);
        const QString name = v == 1 ? QStringLiteral("brnhatkysocaim")
                                    : QStringLiteral("brnhatkysocai%1m%2").arg(v).arg(r.compact ? QStringLiteral("RG") : QString());
        const QString path = templatePath(ctx, name);
        return templateThere(path, ctx.notices()) ? path : QString();
    }

    // Volume v's preview over `rows`, whose columns are `rowFields`.
    void hand(int v, const QString& path, const db::Recordset& rows, const QStringList& rowFields, BookPrinter& printer)
    {
        const int first = firstColumnOf(v);
        const int count = columnsOf(v);
        PrintJob j = baseJob(r, h);
        j.volume = v;
        j.reportFile = path;
        j.windowTitle = QStringLiteral("Nhat ky so cai (Tap %1)").arg(v);
        j.windowLeft = left;
        j.windowTop = top;
        const int printedFirst = v == 8 ? first - 4 : first;
        for (int k = 0; k < count; ++k) {
            const int col = first + k;
            const QString head = col < heads.size() ? heads.at(col) : QString();
            j.formulas.insert(k + 1, textFormula(QStringLiteral("lblcot%1").arg(k + 1), QStringLiteral("Tài khoản ") + head));
        }
        j.formulas.insert(0, textFormula(QStringLiteral("tieudethoigian1"), r.periodTitle));
        signatories(j, h);
        j.rows = rows;
        if (printedFirst != first) {
            // Its heads under the names of the columns it prints them in;
            // the heads those names hold step aside.
            j.fieldNames = rowFields;
            for (int k = 0; k < count; ++k)
                for (const QString& stem : ledgerStems()) {
                    const qsizetype taken = j.fieldNames.indexOf(stem + code(printedFirst + k));
                    if (taken >= 0)
                        j.fieldNames[taken] = QStringLiteral("Tap7_") + j.fieldNames.at(taken);
                    j.fieldNames[j.fieldNames.indexOf(stem + code(first + k))] = stem + code(printedFirst + k);
                }
        }
        printer.print(j);
        left += 40;
        top += 50;
    }
};

// The volumes after the first: their rows read from the kept rows a part
// at a time, then a volume handed over at each step. Dropped, it lets the
// kept rows go.
class LedgerRest : public BookRest {
public:
    LedgerRest(const LedgerVolumes& lv, const QList<int>& volumes) : lv_(lv), volumes_(volumes), book_(gKeptRows)
    {
        columns_ = ledgerColumns(volumes_, lv_.heads, true);
        posting_ = ledgerColumns(volumes_, lv_.heads, true, true);
        if (db::Session* s = session(lv_.ctx)) {
            const db::Recordset ends =
                db::Recordset::snapshot(*s, QStringLiteral("SELECT min(seq), max(seq) FROM temp.") + kLedgerRows);
            if (ends.ok() && ends.recordCount() == 1 && !ends.valueAt(0, 0).isNull()) {
                next_ = ends.valueAt(0, 0).toLongLong() - 1;
                last_ = ends.valueAt(0, 1).toLongLong();
            }
            // Where the opening rows lie: the parts without one are read
            // without a look for them.
            const db::Recordset opening =
                db::Recordset::snapshot(*s, QStringLiteral("SELECT seq FROM temp.") + kLedgerRows + QStringLiteral(" WHERE o = 0"));
            for (int i = 0; i < opening.recordCount(); ++i)
                opening_ << opening.valueAt(i, 0).toLongLong();
        }
    }
    ~LedgerRest() override
    {
        if (db::Session* s = session(lv_.ctx))
            letKeptRowsGo(*s, book_);
    }
    bool step(BookPrinter& printer) override
    {
        if (volumes_.isEmpty())
            return false;
        db::Session* s = session(lv_.ctx);
        if (!s) {
            failed(QStringLiteral("chưa mở file dữ liệu"), lv_.ctx.notices());
            return false;
        }
        if (!rows_.isOpen() || next_ < last_) {
            // The rows of parts of the book, for about a quarter of a
            // second: the user's keys are answered between steps.
            QElapsedTimer clock;
            clock.start();
            do {
                const qint64 to = next_ + kPart;
                bool opening = false;
                for (qint64 at : opening_)
                    opening = opening || (at > next_ && at <= to);
                const LedgerColumns& c = opening ? columns_ : posting_;
                db::Params p = c.params;
                p << next_ << to;
                const bool ok = rows_.isOpen() ? rows_.appendRows(c.select, p)
                                               : (rows_ = readLedgerRows(*s, c.select, p)).ok();
                if (!ok) {
                    failed(rows_.error(), lv_.ctx.notices());
                    return false;
                }
                next_ = to;
            } while (next_ < last_ && clock.elapsed() < kStepMs);
            // Every row read: what was kept for them goes now, before the
            // previews take their own memory.
            if (next_ >= last_)
                letKeptRowsGo(*s, book_);
            return true;
        }
        const int v = volumes_.takeFirst();
        const QString path = lv_.layout(v, printer);
        if (path.isEmpty())
            return false;
        lv_.hand(v, path, rows_, columns_.fields, printer);
        return !volumes_.isEmpty();
    }

private:
    static constexpr qint64 kPart = 10000;
    static constexpr qint64 kStepMs = 250;
    LedgerVolumes lv_;
    QList<int> volumes_;
    LedgerColumns columns_, posting_;
    QList<qint64> opening_; // the opening rows' seq
    db::Recordset rows_;
    qint64 next_ = 0, last_ = 0; // the rows read end at seq next_
    int book_;
};

BuildResult journalLedger(const BookContext& ctx, const BookRequest& r, BookPrinter& printer)
{
    db::Session& s = *session(ctx);
    QStringList heads;
    for (const QString& h : r.accountHeads) {
        if (heads.size() == kColumns)
            break;
        heads << (h.startsWith(QLatin1String("NB"), Qt::CaseInsensitive) ? h.mid(2) : h);
    }
    if (!LapTongHopTaiKhoan(ctx.files, r.startKey, r.endKey, QString(), QString(), QString(), QString(), QString(), QString(),
                            QString(), QStringLiteral("matk"), false, {}, ctx.notices()))
        return BuildResult::Failed; // the summary has told the user
    const QString cashBook = workTable(ctx, QStringLiteral("soquytienmat"));
    const QString sd = workTable(ctx, QStringLiteral("sodusoquytienmat"));
    const QString th = workTable(ctx, QStringLiteral("tonghoptaikhoan"));
    {
        WorkTransaction tx(s);
        bool ok = tx.ok() && s.exec(QStringLiteral("DELETE FROM ") + sd) && s.exec(QStringLiteral("DELETE FROM ") + cashBook) &&
                  s.exec(QStringLiteral("INSERT INTO %1 (matkno, sotienvndno, Sotienngoaiteno) SELECT matk,"
                                        " sodudaukyvndno, sophatsinhdaukyvndno FROM %2 WHERE matk<>''")
                             .arg(sd, th)) &&
                  s.exec(QStringLiteral("INSERT INTO %1 (matkco, sotienvndno, Sotienngoaiteco) SELECT matk,"
                                        " sodudaukyvndco, sophatsinhdaukyvndco FROM %2 WHERE matk<>''")
                             .arg(sd, th));
        // Spreading: each head's figures into its column, in shown units.
        if (ok && !heads.isEmpty()) {
            QStringList sets;
            db::Params p;
            for (int i = 0; i < heads.size(); ++i) {
                const QString c = code(i);
                sets << QStringLiteral("TM%1 = CASE WHEN substr(matkno,1,3) = ? THEN sotienvndno/1000 ELSE TM%1 END").arg(c)
                     << QStringLiteral("SODUTM%1 = CASE WHEN substr(matkco,1,3) = ? THEN sotienvndno/1000 ELSE SODUTM%1 END").arg(c)
                     << QStringLiteral("SPSDKnoTM%1 = CASE WHEN substr(matkno,1,3) = ? THEN Sotienngoaiteno/1000 ELSE SPSDKnoTM%1 END").arg(c)
                     << QStringLiteral("SPSDKcoTM%1 = CASE WHEN substr(matkco,1,3) = ? THEN Sotienngoaiteco/1000 ELSE SPSDKcoTM%1 END").arg(c);
                p << heads.at(i) << heads.at(i) << heads.at(i) << heads.at(i);
            }
            ok = s.exec(QStringLiteral("UPDATE ") + sd + QStringLiteral(" SET ") + sets.join(u','), p);
        }
        // The column totals, kept as the stored query the layouts may read.
        if (ok && !heads.isEmpty()) {
            QStringList sums, cols, picks;
            for (int i = 0; i < heads.size(); ++i) {
                const QString c = code(i);
                for (const QString& stem : {QStringLiteral("TM"), QStringLiteral("SoduTM"), QStringLiteral("SPSDKnoTM"),
                                            QStringLiteral("SPSDKcoTM")}) {
                    sums << QStringLiteral("sum(%1%2) AS m%1%2").arg(stem, c);
                    cols << stem + c;
                    picks << QStringLiteral("m") + stem + c;
                }
            }
            ok = s.setStoredQuery(ctx.files.work.schemaName(), QStringLiteral("Qrnhatkysocai"),
                                  QStringLiteral("SELECT ") + sums.join(u',') + QStringLiteral(" FROM ") + sd) &&
                 s.exec(QStringLiteral("INSERT INTO %1 (%2, DIENGIAI, NGAYCTchuan, chitietctid) SELECT %3, ?, ?, 1 FROM Qrnhatkysocai")
                            .arg(cashBook, cols.join(u','), picks.join(u',')),
                        {kOpening, r.startKey});
        } else if (ok) {
            ok = s.exec(QStringLiteral("INSERT INTO %1 (DIENGIAI, NGAYCTchuan, chitietctid) VALUES (?, ?, 1)").arg(cashBook), {kOpening, r.startKey});
        }
        // The posting rows are not stored: each volume reads them straight
        // from the lines, so a large year never round-trips the work file.
        ok = ok && tx.commit();
        if (!ok)
            return failedIn(s, tx, ctx.notices());
    }
    const QString lines = financeTable(ctx, r.summaryLines ? QStringLiteral("tonghopchitietct") : QStringLiteral("chitietct"));
    const QString vouchers = voucherTable(ctx);
    // Over most of the year every line is read once in the table's order,
    // each finding its voucher by id, and sorted once: walking the vouchers'
    // date index fetches each voucher's lines by a lookup of their own,
    // scattered over the table. A short period's lines are reached through
    // its vouchers' dates. The vouchers are read so for the check below.
    const bool most = periodSpansMostLines(ctx, r);
    const QString join = most ? QStringLiteral(" NOT INDEXED CROSS JOIN ") : QStringLiteral(" JOIN ");
    // Whether the book order is the order of the lines' own numbering with
    // the opening row first: no voucher of the first day sorts before it
    // (a missing or negative kind id), and no kind id is text (numbered and
    // shown orders would part).
    const bool openingFirst =
        !r.startKey.isEmpty() &&
        s.scalar(QStringLiteral("SELECT NOT EXISTS (SELECT 1 FROM %1 h%3 WHERE h.ngayctchuan BETWEEN ? AND ? AND"
                                " (typeof(h.idloaict) NOT IN ('integer', 'real', 'null') OR (h.ngayctchuan = ? AND"
                                " (h.idloaict IS NULL OR h.idloaict < 0))) AND EXISTS (SELECT 1 FROM %2 L WHERE L.idct = h.id))")
                     .arg(vouchers, lines, most ? QStringLiteral(" NOT INDEXED") : QString()),
                 {r.startKey, r.endKey, r.startKey})
                .toInt() == 1;
    const UnitHeader h = readUnitHeader(ctx);
    // The volumes asked for share one set of rows: the lines are read and
    // sorted once, each head's columns named by the head they hold.
    QList<int> volumes;
    for (int v = 1; v <= 8; ++v)
        if (r.volumes.contains(v))
            volumes << v;
    if (volumes.isEmpty())
        return BuildResult::Printed;
    QStringList fields = ledgerBaseFields();
    // The posting rows of the period, every value cast as the work table's
    // column would have stored it, numbered 2, 3 ... in book order. They are
    // sorted narrow, with each side's head and the amount to spread (none
    // for a line described as the opening row: the opening's figures come
    // from the balances alone); the heads' columns are spread from those
    // after the sort, so that neither the sort nor the spreading carries or
    // works out a line's figures once a column.
    const auto narrowRows = [&](const QString& number) {
        return QStringLiteral("SELECT %1 AS chitietctid,"
                              " CAST(h.idloaict AS REAL) AS sodudauky, CAST(h.NGAYCT AS TEXT) AS NGAYCT,"
                              " CAST(h.NGAYCTchuan AS TEXT) AS NGAYCTchuan, CAST(h.sohieuct AS TEXT) AS sohieuct,"
                              " CAST(L.DIENGIAI AS TEXT) AS DIENGIAI, CAST(L.sotienvnd/1000 AS REAL) AS tongsovnd,"
                              " CAST(L.matkno AS TEXT) AS matkno, CAST(L.matkco AS TEXT) AS matkco,"
                              " substr(L.matkno,1,3) AS headno, substr(L.matkco,1,3) AS headco,"
                              " CAST(CASE WHEN L.DIENGIAI IS NOT ? THEN L.sotienvnd/1000 ELSE 0 END AS REAL) AS spread FROM ")
                   .arg(number) +
               lines + QStringLiteral(" L") + join + vouchers + QStringLiteral(" h ON h.id = L.idct WHERE h.ngayctchuan BETWEEN ? AND ?");
    };
    const QString narrow = narrowRows(QStringLiteral("1 + row_number() OVER (ORDER BY h.ngayctchuan, h.idloaict, L.chitietctid, L.id)"));
    // ... read in that order and numbered by the reader, the opening row
    // first (its own number kept): the engine sorts the lines once, with no
    // window over every row.
    const QString unnumbered = narrowRows(QStringLiteral("NULL"));
    // Each head's two columns from the narrow row; the opening's columns
    // (o = 0) from its row of the work table.
    QStringList spreadCols;
    db::Params spreadParams;
    for (int v : volumes) {
        for (int k = 0; k < columnsOf(v); ++k) {
            const int col = firstColumnOf(v) + k;
            for (const QString& stem : ledgerStems())
                fields << stem + code(col);
            if (col < heads.size()) {
                spreadCols << QStringLiteral("CASE headno WHEN ? THEN spread ELSE 0.0 END")
                           << QStringLiteral("CASE headco WHEN ? THEN spread ELSE 0.0 END");
                spreadParams << heads.at(col) << heads.at(col);
            } else {
                spreadCols << QStringLiteral("0.0") << QStringLiteral("0.0");
            }
            spreadCols << QStringLiteral("0.0") << QStringLiteral("0.0");
        }
    }
    const QStringList base = fields.mid(0, 9);
    const QStringList openingCols = fields.mid(9); // the heads' columns, as the work table names them
    // The numbered rows before the heads' columns are spread: the opening
    // row (o = 0, its row of the work table at `at`) among the lines.
    // Several volumes keep them, so that each volume's columns are spread
    // from the one sort.
    QString numberedRows;
    if (!openingFirst) {
        QStringList numbered = base;
        numbered.first() = QStringLiteral("row_number() OVER (ORDER BY NGAYCTchuan COLLATE NOCASE, o, sodudauky,"
                                          " chitietctid) AS chitietctid");
        numbered << QStringLiteral("o") << QStringLiteral("at") << QStringLiteral("headno") << QStringLiteral("headco")
                 << QStringLiteral("spread");
        numberedRows = QStringLiteral("SELECT ") + numbered.join(u',') + QStringLiteral(" FROM (SELECT 0 AS o, rowid AS at, ") +
                       base.join(u',') + QStringLiteral(", NULL AS headno, NULL AS headco, NULL AS spread FROM ") + cashBook +
                       QStringLiteral(" UNION ALL SELECT 1, NULL, ") + narrow.mid(7) +
                       QStringLiteral(") WHERE NGAYCTchuan<>'' ORDER BY NGAYCTchuan COLLATE NOCASE, o, sodudauky, chitietctid");
    }
    LedgerVolumes lv{ctx, r, h, heads};
    if (volumes.size() > 1) {
        // Several volumes: the first is handed over as soon as its own
        // columns are read, the others after it from the same sorted rows.
        const int firstVolume = volumes.first();
        const QString path = lv.layout(firstVolume, printer);
        if (path.isEmpty())
            return BuildResult::MissingTemplate;
        QStringList kept = base;
        kept << QStringLiteral("headno") << QStringLiteral("headco") << QStringLiteral("spread");
        const QString numbers = QStringLiteral("seq, o, at, ") + kept.join(u',');
        const QString opening = QStringLiteral("SELECT %1 FROM %2 WHERE ngayctchuan<>''");
        db::Params p;
        if (!openingFirst)
            p << kOpening << r.startKey << r.endKey;
        bool ok = keepRowsAnew(s) &&
                  // Columns of no type: each value kept as it is.
                  s.exec(QStringLiteral("CREATE TEMP TABLE %1 (at INTEGER PRIMARY KEY, %2)").arg(kLedgerOpening, openingCols.join(u','))) &&
                  s.exec(QStringLiteral("INSERT INTO temp.%1 (at, %2) ").arg(kLedgerOpening, openingCols.join(u',')) +
                         opening.arg(QStringLiteral("rowid, ") + openingCols.join(u','), cashBook)) &&
                  s.exec(QStringLiteral("CREATE TEMP TABLE %1 (seq INTEGER PRIMARY KEY, o, at, %2)").arg(kLedgerRows, kept.join(u',')));
        if (ok && openingFirst) {
            // The opening row before the lines, then the lines in their
            // order, each taking the next seq; the lines' numbers (2, 3 ...
            // after the opening row's) are given by the reads.
            ok = s.exec(QStringLiteral("INSERT INTO temp.%1 (%2) ").arg(kLedgerRows, numbers) +
                        opening.arg(QStringLiteral("rowid - (SELECT max(rowid) FROM %1) - 1, 0, rowid, ").arg(cashBook) +
                                        kept.mid(0, 9).join(u',') + QStringLiteral(", NULL, NULL, NULL"),
                                    cashBook)) &&
                 s.exec(QStringLiteral("INSERT INTO temp.%1 (o, at, %2) SELECT 1, NULL, %2 FROM (").arg(kLedgerRows, kept.join(u',')) +
                            unnumbered + QStringLiteral(" ORDER BY h.ngayctchuan, h.idloaict, L.chitietctid, L.id)"),
                        {kOpening, r.startKey, r.endKey});
        } else if (ok) {
            ok = s.exec(QStringLiteral("INSERT INTO temp.%1 (%2) SELECT chitietctid, o, at, %3 FROM (")
                                .arg(kLedgerRows, numbers, kept.join(u',')) +
                            numberedRows + u')',
                        p);
        }
        if (ok && volumes.contains(8))
            ok = copyVolume8Opening(s, cashBook);
        if (!ok) {
            const QString e = s.lastError();
            letKeptRowsGo(s);
            return failed(e, ctx.notices());
        }
        const LedgerColumns firstCols = ledgerColumns({firstVolume}, heads);
        const db::Recordset rows = readLedgerRows(s, firstCols.select, firstCols.params);
        if (!rows.ok()) {
            letKeptRowsGo(s);
            return failed(rows.error(), ctx.notices());
        }
        lv.hand(firstVolume, path, rows, firstCols.fields, printer);
        printer.printLater(rows.recordCount(), std::make_unique<LedgerRest>(lv, volumes.mid(1)));
        return BuildResult::Printed;
    }
    const int v = volumes.first();
    if (v == 8 && !copyVolume8Opening(s, cashBook))
        return failed(s.lastError(), ctx.notices());
    const QString path = lv.layout(v, printer);
    if (path.isEmpty())
        return BuildResult::MissingTemplate;
    db::Params p = spreadParams;
    p << kOpening << r.startKey << r.endKey;
    db::Recordset rows;
    if (openingFirst) {
        // The posting rows follow the opening row in their own order,
        // numbered as they are read: one sort of the lines, never of the
        // opening with them. A lone subquery keeps its order.
        QStringList outer = base;
        for (qsizetype i = 0; i < spreadCols.size(); ++i)
            outer << spreadCols.at(i) + QStringLiteral(" AS ") + openingCols.at(i);
        rows = db::Recordset::snapshotNumbered(
            s,
            QStringLiteral("SELECT %1 FROM %2 WHERE ngayctchuan<>''; SELECT ").arg(fields.join(u','), cashBook) + outer.join(u',') +
                QStringLiteral(" FROM (") + unnumbered + QStringLiteral(" ORDER BY h.ngayctchuan, h.idloaict, L.chitietctid, L.id)"),
            p, fields.first(), 1);
    } else {
        // A voucher of the first day whose kind id the user emptied or
        // typed below the others still follows the opening row, and the
        // rows are numbered 1, 2 ... as they print.
        QStringList outer = base;
        for (qsizetype i = 0; i < spreadCols.size(); ++i)
            outer << QStringLiteral("CASE WHEN o = 0 THEN (SELECT %1 FROM %2 WHERE rowid = at) ELSE %3 END AS %1")
                         .arg(openingCols.at(i), cashBook, spreadCols.at(i));
        rows = db::Recordset::snapshot(s, QStringLiteral("SELECT ") + outer.join(u',') + QStringLiteral(" FROM (") + numberedRows + u')', p);
    }
    lv.hand(v, path, rows, fields, printer);
    return BuildResult::Printed;
}

// --- bank summary and trial balance ---

QStringList amountColumns()
{
    QStringList l;
    for (const char* q : {"sodudaunam", "sophatsinhdauky", "sodudauky", "sophatsinh", "soluyke", "soducuoiky"})
        for (const char* part : {"vndno", "vndco", "ngoaiteno", "ngoaiteco"})
            l << QLatin1String(q) + QLatin1String(part);
    return l;
}

// Every amount of the rows in shown units, printed or not: the summary keeps
// the stored scale, and a reader of the rows must not meet two scales.
bool toShownUnits(const BookContext& ctx, db::Session& s, const QString& extra = {})
{
    QStringList sets;
    for (const QString& c : amountColumns())
        sets << QStringLiteral("%1 = %1/1000").arg(c);
    return s.exec(QStringLiteral("UPDATE ") + workTable(ctx, QStringLiteral("tonghoptaikhoan")) + QStringLiteral(" SET ") +
                  sets.join(u',') + extra);
}

BuildResult summaryBook(const BookContext& ctx, const BookKind& k, const BookRequest& r, BookPrinter& printer)
{
    db::Session& s = *session(ctx);
    const db::Database& ref = ctx.files.reference;
    const QString th = workTable(ctx, QStringLiteral("tonghoptaikhoan"));
    QString order = QStringLiteral(" ORDER BY loaitien, matk");
    if (k.shape == BookShape::BankSummary) {
        if (!LapTongHopTaiKhoan(ctx.files, r.startKey, r.endKey, k.summaryAccount, QString(), QString(), QString(), QString(),
                                QString(), QString(), k.summaryGroup, false, {}, ctx.notices()))
            return BuildResult::Failed;
        if (!toShownUnits(ctx, s))
            return failed(s.lastError(), ctx.notices());
        order += QStringLiteral(", tennganhang, SHtaikhoannganhang");
    } else {
        const bool drop = r.dropClosing;
        // Detail accounts marked for a row of their own, used in the year.
        QStringList details;
        if (ref.isOpen() && ref.hasTable(QStringLiteral("taikhoan"))) {
            const QString ct = financeTable(ctx, QStringLiteral("chitietct"));
            const db::Recordset rs = s.query(
                // The accounts of the lines are walked through their indexes,
                // one seek per distinct code rather than a pass over the lines.
                QStringLiteral("WITH RECURSIVE dn(v) AS (SELECT min(matkno) FROM %1 UNION ALL SELECT (SELECT min(matkno)"
                               " FROM %1 WHERE matkno > dn.v) FROM dn WHERE dn.v IS NOT NULL),"
                               " dc(v) AS (SELECT min(matkco) FROM %1 UNION ALL SELECT (SELECT min(matkco) FROM %1"
                               " WHERE matkco > dc.v) FROM dc WHERE dc.v IS NOT NULL)"
                               " SELECT DISTINCT u.matk FROM (SELECT v AS matk FROM dn WHERE length(v)>3"
                               " UNION SELECT v FROM dc WHERE length(v)>3 UNION SELECT matk FROM %2"
                               " WHERE length(matk)>3) u JOIN (SELECT DISTINCT mataikhoan FROM %3 WHERE"
                               " length(trim(mataikhoan))>3 AND chutat>'3') t ON t.mataikhoan = u.matk ORDER BY u.matk")
                    .arg(ct, financeTable(ctx, QStringLiteral("sodudaunam")), ref.qualify(QStringLiteral("taikhoan"))));
            for (int i = 0; i < rs.recordCount(); ++i)
                details << rs.valueAt(i, 0).toString();
        }
        const QString q = ref.isOpen() ? QStringLiteral("SELECT * FROM ") + ref.qualify(QStringLiteral("taikhoan")) +
                                              QStringLiteral(" ORDER BY mataikhoan")
                                        : QString();
        const QString work = ctx.files.work.schemaName();
        if (!q.isEmpty() && s.storedQuery(work, QStringLiteral("qrtaikhoan")) != q &&
            !s.setStoredQuery(work, QStringLiteral("qrtaikhoan"), q))
            return failed(s.lastError(), ctx.notices());
        // The heads of every account and a row per detail account, from one
        // pass over the lines; the summary, the shown units, the off-balance
        // mark and the names reach the work file in one commit (the summary's
        // own transaction nests in this one).
        WorkTransaction tx(s);
        if (!accountSummaryWithDetailCodes(ctx.files, r.startKey, r.endKey, details, drop, ctx.notices())) {
            tx.commit(); // the emptied tables stay emptied
            return BuildResult::Failed;
        }
        bool ok = tx.ok() && toShownUnits(ctx, s, QStringLiteral(", loaitien=''")) &&
                  s.exec(QStringLiteral("UPDATE %1 SET loaitien='1' WHERE matk LIKE '00%'").arg(th));
        if (ok && !q.isEmpty())
            ok = s.exec(QStringLiteral("UPDATE %1 SET tennganhang = (SELECT q.tentaikhoan FROM qrtaikhoan q WHERE"
                                       " q.mataikhoan = %1.matk LIMIT 1) WHERE EXISTS (SELECT 1 FROM qrtaikhoan q"
                                       " WHERE q.mataikhoan = %1.matk)")
                            .arg(th));
        ok = ok && tx.commit();
        if (!ok) {
            const QString e = s.lastError();
            tx.rollback();
            return failed(e, ctx.notices());
        }
    }
    PrintJob j;
    j.rows = db::Recordset::snapshot(s, QStringLiteral("SELECT * FROM ") + th + order);
    if (j.rows.recordCount() == 0) {
        shell::waitCursor(false);
        ctx.notices().tell(QStringLiteral("Không tìm thấy chứng từ nào như điều kiện đặt ra!"));
        return BuildResult::Empty;
    }
    const UnitHeader h = readUnitHeader(ctx);
    const db::Recordset rows = j.rows;
    j = baseJob(r, h);
    j.rows = rows;
    const QString path = templatePath(ctx, k.layout());
    j.reportFile = path;
    j.windowTitle = k.title();
    if (!templateThere(path, ctx.notices()))
        return BuildResult::MissingTemplate;
    j.formulas.insert(0, textFormula(QStringLiteral("tieudeso"), k.heading));
    j.formulas.insert(1, textFormula(QStringLiteral("tieudethoigian"), r.periodTitle));
    signatories(j, h);
    printer.print(j);
    return BuildResult::Printed;
}

// A book's scratch rows are one write of the work file up to each print:
// the rows printed are read before, and a preview holds no transaction.
class WorkBetweenPrints : public BookPrinter {
public:
    WorkBetweenPrints(db::Session& s, BookPrinter& printer) : s_(s), printer_(printer) { tx_.emplace(s_); }
    void print(const PrintJob& job) override
    {
        finish();
        printer_.print(job);
        tx_.emplace(s_);
    }
    void volumeDone(int volume) override { printer_.volumeDone(volume); }
    // The rest reads what the book kept and writes nothing: no write is
    // left open while it waits.
    void printLater(int rows, std::unique_ptr<BookRest> rest) override
    {
        finish();
        printer_.printLater(rows, std::move(rest));
    }
    void finish()
    {
        if (tx_)
            tx_->commit();
        tx_.reset();
    }

private:
    db::Session& s_;
    BookPrinter& printer_;
    std::optional<WorkTransaction> tx_;
};

} // namespace

QString textFormula(const QString& name, const QString& value)
{
    QString v = value;
    v.replace(u'\'', QStringLiteral("''"));
    return name + QStringLiteral(" = '") + v + u'\'';
}

BuildResult LapVaInSo(const BookContext& ctx, int kind, const BookRequest& request, BookPrinter& printer)
{
    if (!session(ctx))
        return failed(QStringLiteral("chưa mở file dữ liệu"), ctx.notices());
    const BookKind* k = bookKind(kind);
    if (!k) {
        // A kind the catalogue has no builder for is no book: said, not skipped.
        GhiLog(QStringLiteral("LapVaInSo : không có cách lập sổ loại %1").arg(kind));
        ctx.notices().tell(QStringLiteral("Chương trình không lập được loại sổ này!"));
        return BuildResult::NotBuilt;
    }
    shell::waitCursor(true);
    BuildResult r = BuildResult::NotBuilt;
    // The material and asset books write the finance and asset files too,
    // each step in a transaction of its own.
    WorkBetweenPrints work(*session(ctx), printer);
    switch (k->builder) {
    case BookBuilder::JournalLedger: r = journalLedger(ctx, request, work); break;
    case BookBuilder::BankSummaryOrTrialBalance: r = summaryBook(ctx, *k, request, work); break;
    case BookBuilder::Running: r = runningBook(ctx, *k, request, work); break;
    case BookBuilder::AccountDetail: r = detailBook(ctx, *k, request, work); break;
    case BookBuilder::AccountSummary: r = accountSummaryBook(ctx, *k, request, work); break;
    case BookBuilder::ItemDetail: r = itemBook(ctx, *k, request, work); break;
    case BookBuilder::ItemSummary: r = itemSummaryBook(ctx, *k, request, work); break;
    case BookBuilder::Materials: work.finish(); r = materialBook(ctx, *k, request, printer); break;
    case BookBuilder::Assets: work.finish(); r = assetBook(ctx, *k, request, printer); break;
    }
    work.finish();
    shell::waitCursor(false);
    return r;
}

bool DanhLaiSoThuTu(const BookContext& ctx)
{
    db::Session* s = session(ctx);
    if (!s)
        return false;
    const QString cashBook = workTable(ctx, QStringLiteral("soquytienmat"));
    WorkTransaction tx(*s);
    return tx.ok() &&
           s->exec(QStringLiteral("UPDATE %1 SET chitietctid = n.k FROM (SELECT id, row_number() OVER (ORDER BY"
                                  " ngayctchuan, sodudauky, chitietctid, id) AS k FROM %1) n WHERE %1.id = n.id")
                       .arg(cashBook)) &&
           tx.commit();
}

QString distinctValuesWalk(const QString& name, const QString& table, const QString& column, const QString& condition)
{
    const QString cond = condition.isEmpty() ? QString() : condition + QStringLiteral(" AND ");
    return QStringLiteral("%1(v) AS (SELECT (SELECT min(%3) FROM %2 WHERE %4%3 IS NOT NULL) UNION ALL SELECT"
                          " (SELECT min(%3) FROM %2 WHERE %4%3 > %1.v) FROM %1 WHERE %1.v IS NOT NULL)")
        .arg(name, table, column, cond);
}

namespace {

// The account codes of the lines' two sides ("dn", "dc"), walked through the
// indexes that lead with them. Codes compare as the columns do (letter case
// aside), as every book's account condition takes them.
QString accountWalks(const BookContext& ctx)
{
    const QString ct = financeTable(ctx, QStringLiteral("chitietct"));
    return QStringLiteral("WITH RECURSIVE ") + distinctValuesWalk(QStringLiteral("dn"), ct, QStringLiteral("matkno")) +
           QStringLiteral(", ") + distinctValuesWalk(QStringLiteral("dc"), ct, QStringLiteral("matkco"));
}

} // namespace

QStringList accountHeadsInUse(const BookContext& ctx)
{
    db::Session* s = session(ctx);
    QStringList out;
    if (!s)
        return out;
    const QString sd = financeTable(ctx, QStringLiteral("sodudaunam"));
    const db::Recordset rs = s->query(
        accountWalks(ctx) +
        QStringLiteral(" SELECT DISTINCT CASE WHEN a LIKE '0%' THEN 'NB' ELSE '' END || substr(a,1,3) AS matk4so FROM"
                       " (SELECT trim(v) AS a FROM dn UNION SELECT trim(v) FROM dc UNION SELECT trim(matk)"
                       " FROM %1) WHERE a<>'' ORDER BY matk4so")
            .arg(sd));
    for (int i = 0; i < rs.recordCount(); ++i)
        out << rs.valueAt(i, 0).toString();
    return out;
}

QString accountsInUseSql(const BookContext& ctx)
{
    const QString sd = financeTable(ctx, QStringLiteral("sodudaunam"));
    return accountWalks(ctx) +
           QStringLiteral(", u(a) AS (SELECT trim(v) FROM dn WHERE trim(v)<>'' UNION SELECT trim(v) FROM dc WHERE"
                          " trim(v)<>'' UNION SELECT trim(matk) FROM %1 WHERE trim(matk)<>'')"
                          " SELECT DISTINCT m AS matk4so FROM (SELECT substr(a,1,3) AS m FROM u UNION SELECT a FROM u)"
                          " ORDER BY matk4so")
               .arg(sd);
}

QStringList accountsInUse(const BookContext& ctx)
{
    db::Session* s = session(ctx);
    QStringList out;
    if (!s)
        return out;
    const db::Recordset rs = s->query(accountsInUseSql(ctx));
    for (int i = 0; i < rs.recordCount(); ++i)
        out << rs.valueAt(i, 0).toString();
    return out;
}

QString volumeCaption(const QStringList& heads, int volume)
{
    const int first = volume == 1 ? 0 : 4 * volume - 7;
    const int last = volume == 1 ? 0 : 4 * volume - 4;
    QStringList part;
    for (int i = first; i <= last && i < heads.size(); ++i)
        part << heads.at(i);
    if (part.isEmpty())
        return {};
    return QStringLiteral("Tập %1 (%2)").arg(volume).arg(part.join(u'-'));
}

QString TieuDeTaiKhoan(const BookContext& ctx, const QString& account)
{
    QString title;
    const db::Recordset& rs = ctx.chart;
    const auto nameOf = [&](const QString& code, bool* found) {
        for (int i = 0; i < rs.recordCount(); ++i)
            if (rs.valueAt(i, QStringLiteral("mataikhoan")).toString() == code) {
                *found = true;
                return rs.valueAt(i, QStringLiteral("tentaikhoan")).toString();
            }
        *found = false;
        return QString();
    };
    bool found = false;
    const QString head = nameOf(account.left(3), &found);
    if (found)
        title = head;
    if (account.trimmed().size() > 3) {
        const QString own = nameOf(account, &found);
        if (found)
            title = title.isEmpty() ? own : title + QStringLiteral(" - ") + own;
    }
    return account + QStringLiteral(" : ") + title;
}

void previewsClosed(db::Session* s)
{
    if (s)
        s->releaseCachedPages();
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void emptyBookTables(const BookContext& ctx)
{
    db::Session* s = session(ctx);
    if (!s)
        return;
    WorkTransaction tx(*s);
    for (const char* t : {"soquytienmat", "sodusoquytienmat", "tonghoptaikhoan", "tonghoptaikhoantemp"})
        s->exec(QStringLiteral("DELETE FROM ") + workTable(ctx, QLatin1String(t)));
    tx.commit();
}

} // namespace books
