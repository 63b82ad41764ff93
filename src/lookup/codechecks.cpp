/*
 * Checks codes and names typed in windows against catalogue lists, expands typed shortcuts in
 * place, and finds out whether a value is already used in the data files. The catalogue functions
 * leave the recordset on the row they matched, and the fields filled in afterwards are read from
 * that row. The usage check runs from KiemTraDaDung through findUsage to one search per table. A
 * table that could not be searched is reported as such all the way up and finally counts as used.
 */
#include "lookup/codechecks.h"
#include "platform/text/vntext.h"
#include "core/log.h"
#include "core/sortcode.h"
#include "startup/referencelists.h"

#include <QtCore/QRegularExpression>

namespace lookup {
namespace {

bool isNumeric(const QString& s)
{
    bool ok = false;
    s.trimmed().toDouble(&ok);
    return ok;
}

// Field names cannot be bound as parameters and go into the SQL as text, so only ASCII letters,
// digits and underscores are let through, with no digit in front.
bool plainName(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

// One search of a table: Used when a row matches, NotUsed when none does,
// Failed when the table cannot be searched.
UsageResult search(const db::Database& file, const QString& table, const QString& where, const db::Params& params,
                   QString* error)
{
    db::Session* s = file.session();
    // A closed file is a failure, not an absence of use; otherwise a value could be taken for
    // unused without having been looked for.
    if (!s || !file.isOpen()) {
        if (error)
            *error = QStringLiteral("file not open for table ") + table;
        return UsageResult::Failed;
    }
    const QString sql = QStringLiteral("select 1 from %1 where %2 limit 1").arg(file.qualify(table), where);
    db::Recordset rs = db::Recordset::snapshot(*s, sql, params);
    if (!rs.ok()) {
        if (error)
            *error = table + QStringLiteral(": ") + rs.error();
        return UsageResult::Failed;
    }
    return rs.recordCount() > 0 ? UsageResult::Used : UsageResult::NotUsed;
}

} // namespace

// Returns 0 for an account marked "CT", 1 for a code not in the chart, and 2 for a code that is
// there without that mark.
qint16 KiemTraTaiKhoan(const QString& code, db::Recordset& rs)
{
    // An account a colleague opened since the chart was read is found once it
    // is read anew.
    if (!rs.findFirst(QStringLiteral("mataikhoan"), code) &&
        !(referencelists::refreshIfChanged() && rs.findFirst(QStringLiteral("mataikhoan"), code)))
        return 1;
    const bool leaf = rs.findFirst([&code](const db::RowRef& r) {
        return vntext::equalNoCase(r.text(QStringLiteral("mataikhoan")), code)
            && vntext::equalNoCase(r.text(QStringLiteral("lachitiet")), QStringLiteral("CT"));
    });
    return leaf ? 0 : 2;
}

// Replaces the word before the cursor by the full value of its catalogue row. In "Mua vp" with the
// cursor at 6, the word starts at 4; a row with chutat "vp" and value "Văn phòng" gives "Mua Văn
// phòng". On true, `list` stands on that row.
bool replaceShortcutRequired(CodeBox& box, db::Recordset& list, const QString& valueField, const QString& altField)
{
    const QString text = box.text();
    const int cursor = std::min<int>(box.cursorPosition(), int(text.size()));
    if (cursor <= 0)
        return false;
    const int end = cursor; // the word ends at the character before the cursor
    int start = end;
    // Code 45 is the hyphen: hyphens, dots, slashes, digits and letters belong to the word, while
    // a space (32) or a comma (44) ends it.
    while (start > 0 && text[start - 1].unicode() >= 45)
        --start;
    const QString word = text.mid(start, end - start);
    if (word.isEmpty())
        return false;
    bool found = list.findFirst(QStringLiteral("chutat"), word);
    if (!found && !altField.isEmpty())
        found = list.findFirst(altField, word);
    if (!found)
        return false;
    const QString value = list.text(valueField).trimmed();
    // An empty value would simply erase the typed word.
    if (value.isEmpty() || nameWrittenOut(text, end, value))
        return false;
    // The text goes first because QLineEdit moves the cursor to the end when its text is set. The
    // position is one past the value, behind a following space: "vp mua" becomes "Văn phòng mua"
    // with the cursor at 10.
    box.setText(text.left(start) + value + text.mid(end));
    box.setCursorPosition(start + int(value.size()) + 1);
    return true;
}

// Returns true only when the boxes were filled from a catalogue row; false can also mean there was
// nothing to complete. The default put into an empty subItem stays in either case.
bool KiemTraMucLuc(CodeBox& item, CodeBox& subItem, CodeBox& indicator, db::Recordset& list)
{
    if (subItem.text().isEmpty() && !item.text().isEmpty())
        subItem.setText(item.objectName().endsWith(QStringLiteral("nscd"), Qt::CaseInsensitive)
                            ? QStringLiteral("00")
                            : QStringLiteral("0000"));
    // The state budget classes pair `loai` with `khoan` where the item lists
    // pair `muc` with `tieumuc`.
    const bool classes = !list.hasField(QStringLiteral("muc")) && list.hasField(QStringLiteral("loai"));
    const QString keyField = classes ? QStringLiteral("loai") : QStringLiteral("muc");
    const QString subField = classes ? QStringLiteral("khoan") : QStringLiteral("tieumuc");

    if (indicator.text().isEmpty() && isNumeric(subItem.text()) && isNumeric(item.text())) {
        const QString m = item.text();
        const QString t = subItem.text();
        const bool found = list.findFirst([&](const db::RowRef& r) {
            return vntext::equalNoCase(r.text(keyField), m) && vntext::equalNoCase(r.text(subField), t);
        });
        if (!found)
            return false;
        // Writes back the catalogue's spelling of the codes, since the match ignored letter case.
        item.setText(list.text(keyField));
        subItem.setText(list.text(subField));
        indicator.setText(list.text(QStringLiteral("chitieu")));
        return true;
    }
    // With an indicator typed, the search goes the other way: its shortcut finds the row, and item
    // and subItem are taken from it.
    if (!indicator.text().isEmpty() && replaceShortcutRequired(indicator, list, QStringLiteral("chitieu"))) {
        item.setText(list.text(keyField));
        subItem.setText(list.text(subField));
        return true;
    }
    return false;
}

// A match in any table settles it as Used, even if an earlier search failed. NotUsed requires that
// all the searches ran.
UsageResult findUsage(const WriteContext& files, const QString& stem, const QString& value, const QString& stem2,
                      const QString& value2, QString* error)
{
    if (!plainName(stem) || (!stem2.isEmpty() && !plainName(stem2))) {
        if (error)
            *error = QStringLiteral("field name refused: ") + stem + u' ' + stem2;
        return UsageResult::Failed;
    }
    const bool two = !stem2.isEmpty();
    // Adds its values in the order of its placeholders. Stem "matk" with side "no" gives "(matkno
    // = ?)"; a second stem adds its own column of the same side.
    auto sideForm = [&](const QString& side, db::Params& p) {
        p << value;
        if (!two)
            return QStringLiteral("(%1%2 = ?)").arg(stem, side);
        p << value2;
        return QStringLiteral("(%1%2 = ? and %3%2 = ?)").arg(stem, side, stem2);
    };
    auto plainForm = [&](db::Params& p) {
        p << value;
        if (!two)
            return QStringLiteral("%1 = ?").arg(stem);
        p << value2;
        return QStringLiteral("%1 = ? and %2 = ?").arg(stem, stem2);
    };

    const bool isKindStem = stem.compare(QStringLiteral("loai"), Qt::CaseInsensitive) == 0;
    // For these stems the lines have a single column under the stem's own name, without the pair
    // ending in "no" and "co".
    const bool plainOnLines = stem.startsWith(QStringLiteral("muc"), Qt::CaseInsensitive) || isKindStem;
    const bool unit = stem.compare(QStringLiteral("tenphongban"), Qt::CaseInsensitive) == 0;

    bool failed = false;
    QString errors;
    // Notes a failure and lets the remaining searches go on, since one of them may still prove the
    // use.
    auto step = [&](UsageResult r, const QString& e) {
        if (r == UsageResult::Failed) {
            failed = true;
            errors += (errors.isEmpty() ? QString() : QStringLiteral("; ")) + e;
        }
        return r == UsageResult::Used;
    };

    {
        db::Params p;
        QString where;
        if (plainOnLines) {
            where = plainForm(p);
        } else {
            where = sideForm(QStringLiteral("no"), p);
            where += QStringLiteral(" or ") + sideForm(QStringLiteral("co"), p);
        }
        QString e;
        if (step(search(files.finance, QStringLiteral("chitietct"), where, p, &e), e))
            return UsageResult::Used;
    }
    if (!isKindStem) {
        db::Params p;
        const QString where = plainForm(p);
        QString e;
        if (step(search(files.finance, QStringLiteral("sodudaunam"), where, p, &e), e))
            return UsageResult::Used;
    }
    // A unit's name is also kept in the report rows, under Tendonvi, and in the assets file.
    if (unit) {
        QString e;
        if (step(search(files.finance, QStringLiteral("baocaonscd"), QStringLiteral("Tendonvi = ?"), {value}, &e), e))
            return UsageResult::Used;
        db::Params p;
        const QString where = plainForm(p);
        if (step(search(files.assets, QStringLiteral("tscd"), where, p, &e), e))
            return UsageResult::Used;
    }
    if (failed) {
        if (error)
            *error = errors;
        return UsageResult::Failed;
    }
    return UsageResult::NotUsed;
}

QString KiemTraDaDung(const WriteContext& files, const QString& stem, const QString& value, const QString& stem2,
                      const QString& value2, Notifier& notifier)
{
    QString error;
    switch (findUsage(files, stem, value, stem2, value2, &error)) {
    case UsageResult::Used:
        return QStringLiteral("Dasudung");
    case UsageResult::NotUsed:
        return QString();
    case UsageResult::Failed:
        break;
    }
    // Without an answer the name is treated as used, so the caller gets the same text as for a
    // real match; the message tells the user why.
    GhiLog(QStringLiteral("Sub KiemTraDaDung : Không kiểm tra được ") + stem + QStringLiteral(" - ") + error);
    notifier.tell(QStringLiteral("Không kiểm tra được số liệu đã sử dụng, chưa thể xoá hoặc sửa tên này!"));
    return QStringLiteral("Dasudung");
}

} // namespace lookup
