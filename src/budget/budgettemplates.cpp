// The line loader of the budget report entry: template rows of the report
// kind from the budget chart (or the asset kinds) of the reference file, the
// saved lines of the finance file, and the merge of the two in the work
// database. Set-based statements only; the window binds the result.
#include "budget/budgettemplates.h"

#include "budget/budgetamounts.h"
#include "core/worktransaction.h"
#include "budget/budgetregister.h"
#include "platform/db/tabledef.h"

namespace budget {

using K = KindCode;

namespace {


struct KindLayout {
    std::initializer_list<KindCode> kinds;
    const char* column;
};

const KindLayout kLayouts[] = {
    {{K::B05, K::B06}, "khoanchi"},     {{K::B07, K::B25}, "quyettoan"},      {{K::B07b}, "B07b"},
    {{K::B08, K::B08c}, "THquyettoan"}, {{K::B08b}, "B08b"},                  {{K::B09}, "BCketquaSNCT"},
    {{K::B14, K::B26}, "dutoan"},       {{K::B15, K::B15c}, "THdutoan"},      {{K::B15b}, "B15b"},
    {{K::B17}, "dutoanSNCT"},           {{K::B20}, "TSCD"},                   {{K::B27}, "THquyettoancstv"},
    {{K::B28}, "THDutoancstv"},
};

bool isAssetKind(KindCode kind)
{
    return kind == K::B20;
}

// The template rows of the kind as (masomuc, masotieumuc, chitieu, ploaibc, stt).
QString templateSelect(KindCode kind, const QString& column)
{
    const QString ref = db::schema::Reference;
    if (isAssetKind(kind))
        return QStringLiteral("SELECT maloaits, donvitinh, NULLIF(tenloaits, ''), NULL, TSCD FROM %1.loaits WHERE TSCD > 0")
            .arg(ref);
    // Bracketed: a double-quoted name that misses falls back to a string. A
    // row named by the empty text is a row without a name (Null), so that the
    // merge of an edit, which drops the lines named by the empty text, keeps
    // its line and figures.
    return QStringLiteral("SELECT muc, tieumuc, NULLIF(chitieu, ''), ploaibc, [%2] FROM %1.MLNSCD WHERE [%2] > 0")
        .arg(ref, column);
}

QString orderOf(KindCode kind, const QString& column)
{
    return isAssetKind(kind) ? QStringLiteral(" ORDER BY TSCD") : QStringLiteral(" ORDER BY [%1]").arg(column);
}

// Columns both tables have, without the counter.
QStringList commonColumns(db::Session& s, const QString& fromSchema, const QString& from, const QString& toSchema,
                          const QString& to)
{
    const QStringList target = s.columns(toSchema, to);
    QStringList out;
    for (const QString& c : s.columns(fromSchema, from)) {
        if (c.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
            continue;
        for (const QString& t : target)
            if (t.compare(c, Qt::CaseInsensitive) == 0) {
                out << db::quoteIdent(c);
                break;
            }
    }
    return out;
}

#define RUN(sql, ...)                                                                                                  \
    do {                                                                                                               \
        if (!s.exec(sql, ##__VA_ARGS__)) {                                                                             \
            out.error = s.lastError();                                                                                 \
            return out;                                                                                                \
        }                                                                                                              \
    } while (0)

LoadedLines loadLandscape(const WriteContext& ctx, const LineLoad& load)
{
    LoadedLines out;
    out.landscape = true;
    db::Session& s = ctx.db();
    const bool input = load.book == Book::Entered;
    if (input) {
        out.scratchTable = QStringLiteral("chitietTHSNCTtemp");
        out.storedTable = QStringLiteral("ChitietTHSNCT");
    } else if (isOneOf(load.title.kind, {K::S84, K::S83})) {
        out.scratchTable = QStringLiteral("TonghopchitietTHNSCDtemp");
        out.storedTable = QStringLiteral("TonghopchitietTHNSCD");
    } else {
        out.scratchTable = QStringLiteral("chitietTHSNCTtemp");
        out.storedTable = QStringLiteral("TonghopchitietTHSNCT");
    }
    const QString work = ctx.work.schemaName();
    const QString fin = ctx.finance.schemaName();
    // Only the work database is written: another machine's save is not waited for.
    WorkTransaction tx(s);
    if (!tx.ok()) {
        out.error = s.lastError();
        return out;
    }
    if (!s.hasTable(work, out.scratchTable)
        && !db::copyStructure(s, fin, out.storedTable, work, out.scratchTable)) {
        out.error = s.lastError();
        return out;
    }
    const QString scratch = ctx.work.qualify(out.scratchTable);
    RUN(QStringLiteral("DELETE FROM %1").arg(scratch));
    if (load.mode == WindowMode::Edit) {
        QString order = QStringLiteral("id");
        if (!input) {
            if (isOneOf(load.title.kind, {K::B12, K::B19}))
                order = QStringLiteral("stt, id");
            else
                order = load.sortByCode ? QStringLiteral("tendonvi, id") : QStringLiteral("tinhnganh, id");
        }
        const QString cols = commonColumns(s, fin, out.storedTable, work, out.scratchTable).join(u',');
        RUN(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE IDdonvi = ? ORDER BY %4")
                .arg(scratch, cols, ctx.finance.qualify(out.storedTable), order),
            {load.reportId});
    }
    out.lineCount = s.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(scratch)).toInt();
    if (!tx.commit()) {
        out.error = s.lastError();
        return out;
    }
    out.ok = true;
    return out;
}

LoadedLines loadPortrait(const WriteContext& ctx, const LineLoad& load)
{
    LoadedLines out;
    db::Session& s = ctx.db();
    const QString lines = ctx.work.qualify(QStringLiteral("chitieuNSCDtemp"));
    const QString staging = ctx.work.qualify(QStringLiteral("chitieuNSCDtemp2"));
    const QString column = layoutColumn(load.title.kind);
    const bool asset = isAssetKind(load.title.kind);
    const bool edit = load.mode == WindowMode::Edit;
    // Only the work database is written: another machine's save is not waited for.
    WorkTransaction tx(s);
    if (!tx.ok()) {
        out.error = s.lastError();
        return out;
    }
    RUN(QStringLiteral("DELETE FROM %1").arg(lines));
    const QString insertLines = QStringLiteral("INSERT INTO %1 (masomuc, masotieumuc, chitieu, ploaibc, stt) ");
    if (!edit) {
        if (!column.isEmpty())
            RUN(insertLines.arg(lines) + templateSelect(load.title.kind, column) + orderOf(load.title.kind, column));
    } else {
        const bool input = load.book == Book::Entered;
        const QString stored = input ? QStringLiteral("chitieuNSCD") : QStringLiteral("chitieutonghopNSCD");
        const QStringList cols = commonColumns(s, ctx.finance.schemaName(), stored, ctx.work.schemaName(),
                                               QStringLiteral("chitieuNSCDtemp"));
        if (asset) {
            // A saved line whose asset kind is gone is not copied; the kind's
            // name becomes the line's text.
            QStringList picked;
            for (const QString& c : cols)
                picked << QStringLiteral("l.") + c;
            RUN(QStringLiteral("INSERT INTO %1 (%2, chitieu) SELECT %3, NULLIF(k.tenloaits, '') FROM %4 l JOIN %5.loaits k"
                               " ON l.masomuc = k.maloaits WHERE l.IDdonvi = ? ORDER BY l.masomuc, l.stt, l.id")
                    .arg(lines, cols.join(u','), picked.join(u','), ctx.finance.qualify(stored), ctx.reference.schemaName()),
                {load.reportId});
        } else {
            RUN(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE IDdonvi = ? ORDER BY stt, id")
                    .arg(lines, cols.join(u','), ctx.finance.qualify(stored)),
                {load.reportId});
        }
        RUN(QStringLiteral("DELETE FROM %1").arg(staging));
        if (dropsItem13(load.title.kind))
            RUN(QStringLiteral("DELETE FROM %1 WHERE masomuc = '13'").arg(lines));
        if (!column.isEmpty()) {
            RUN(insertLines.arg(staging) + templateSelect(load.title.kind, column));
            // Keys of a line `a` and a template row `b`: the asset kind alone
            // for B20-, item and sub-item for the others.
            const QString match = asset ? QStringLiteral("a.masomuc = b.masomuc")
                                        : QStringLiteral("a.masomuc = b.masomuc AND a.masotieumuc = b.masotieumuc");
            const QString firstRow = QStringLiteral("(SELECT %1 FROM %2 b WHERE %3 ORDER BY b.id LIMIT 1)");
            // Each line takes the text, order and part of its layout row.
            QString sets = QStringLiteral("chitieu = %1, stt = %2, ploaibc = %3")
                               .arg(firstRow.arg(QStringLiteral("b.chitieu"), staging, match),
                                    firstRow.arg(QStringLiteral("b.stt"), staging, match),
                                    firstRow.arg(QStringLiteral("b.ploaibc"), staging, match));
            if (asset)
                sets += QStringLiteral(", masotieumuc = ") + firstRow.arg(QStringLiteral("b.masotieumuc"), staging, match);
            RUN(QStringLiteral("UPDATE %1 AS a SET %2 WHERE EXISTS (SELECT 1 FROM %3 b WHERE %4)")
                    .arg(lines, sets, staging, match));
            // Template rows that matched a line are marked; the others are
            // appended: rows added to the layout since the save.
            RUN(QStringLiteral("UPDATE %1 AS b SET chitieu = 'abc' WHERE EXISTS (SELECT 1 FROM %2 a WHERE %3)")
                    .arg(staging, lines, match));
            RUN(insertLines.arg(lines)
                + QStringLiteral("SELECT masomuc, masotieumuc, chitieu, ploaibc, stt FROM %1 WHERE chitieu IS NOT 'abc' ORDER BY stt")
                      .arg(staging));
        }
        RUN(QStringLiteral("DELETE FROM %1 WHERE chitieu = ''").arg(lines));
    }
    out.lineCount = s.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(lines)).toInt();
    if (edit && out.lineCount > 0) {
        QVariant current;
        if (dropsItem13(load.title.kind))
            current = s.scalar(QStringLiteral("SELECT id FROM %1 WHERE masomuc = '22' ORDER BY stt, id LIMIT 1").arg(lines));
        if (current.isNull())
            current = s.scalar(QStringLiteral("SELECT id FROM %1 ORDER BY stt DESC, id DESC LIMIT 1").arg(lines));
        out.currentLine = current.toLongLong();
    }
    if (!tx.commit()) {
        out.error = s.lastError();
        return out;
    }
    out.ok = true;
    return out;
}

#undef RUN

} // namespace

QString layoutColumn(KindCode kind)
{
    for (const KindLayout& k : kLayouts)
        if (isOneOf(kind, k.kinds))
            return QString::fromLatin1(k.column);
    return QString();
}

bool dropsItem13(KindCode kind)
{
    return isOneOf(kind, {K::B15, K::B15c, K::B08, K::B08c});
}

QString prepareScratchHeader(const WriteContext& ctx, Book book, QString* error)
{
    db::Session& s = ctx.db();
    const bool input = book == Book::Entered;
    const QString stored = input ? QStringLiteral("baocaoNSCD") : QStringLiteral("TonghopbaocaoNSCD");
    const QString scratch = stored + QStringLiteral("temp");
    const QString work = ctx.work.schemaName();
    WorkTransaction tx(s);
    const bool ok = tx.ok() &&
                    (s.hasTable(work, scratch) ? s.exec(QStringLiteral("DELETE FROM %1").arg(ctx.work.qualify(scratch)))
                                               : db::copyStructure(s, ctx.finance.schemaName(), stored, work, scratch)) &&
                    tx.commit();
    if (!ok) {
        if (error)
            *error = s.lastError();
        return QString();
    }
    return scratch;
}

LoadedLines NapDongBaoCao(const WriteContext& ctx, const LineLoad& load)
{
    if (isLandscapeKind(load.title.kind))
        return loadLandscape(ctx, load);
    return loadPortrait(ctx, load);
}

} // namespace budget
