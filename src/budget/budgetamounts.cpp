// Conversions between the display texts and the stored numbers of budget
// report lines, through the program's shared number routines.
#include "budget/budgetamounts.h"

#include "budget/budgetregister.h"
#include "platform/text/vntext.h"
#include "core/numbers.h"

#include <cmath>

namespace budget {

using K = KindCode;

const QStringList& amountColumns()
{
    static const QStringList cols{
        QStringLiteral("Sodutoan"),        QStringLiteral("Sodutoancoso"),     QStringLiteral("Sodutoancqqh"),
        QStringLiteral("Sodutoancqtn"),    QStringLiteral("Soquyettoan"),      QStringLiteral("Soquyettoancoso"),
        QStringLiteral("Soquyettoancqqh"), QStringLiteral("Soquyettoancqtn"),  QStringLiteral("Soluyke"),
        QStringLiteral("Soduyetdutoan"),   QStringLiteral("Soduyetquyettoan"), QStringLiteral("SouocTHnamtruoc"),
    };
    return cols;
}

const QStringList& amountTextColumns()
{
    static const QStringList cols = [] {
        QStringList out;
        for (const QString& c : amountColumns())
            out << QStringLiteral("Str") + c;
        return out;
    }();
    return cols;
}

double numberOfText(const QString& text)
{
    return std::round(DocSo(text, 1000));
}

bool inAmountRange(const QString& text)
{
    const double shown = DocSo(text, 1);
    return std::isfinite(shown) && std::abs(shown) <= kMaxAmount;
}

QString textOfNumber(double number)
{
    return DinhDangSo(number / 1000.0, 0);
}

bool isNoteColumn(KindCode kind, const QString& textColumn)
{
    return isOneOf(kind, {K::B14, K::B26}) &&
           textColumn.compare(QLatin1String("StrSoduyetdutoan"), Qt::CaseInsensitive) == 0;
}

namespace {

// One pair from text to number; a Null text or a missing column is skipped.
void pairToNumber(db::Recordset& rs, const QString& number, const QString& text)
{
    if (!rs.hasField(number) || !rs.hasField(text))
        return;
    const QVariant t = rs.value(text);
    if (t.isNull())
        return;
    rs.setValue(number, numberOfText(t.toString()));
}

} // namespace

void ChuyenChuSangSo(db::Recordset& lines)
{
    const QStringList& nums = amountColumns();
    const QStringList& texts = amountTextColumns();
    for (int i = 0; i < nums.size(); ++i)
        pairToNumber(lines, nums[i], texts[i]);
}

void ChuyenSoSangChu(db::Recordset& lines, KindCode kind)
{
    const QStringList& nums = amountColumns();
    const QStringList& texts = amountTextColumns();
    for (int i = 0; i < nums.size(); ++i) {
        if (!lines.hasField(nums[i]) || !lines.hasField(texts[i]) || isNoteColumn(kind, texts[i]))
            continue;
        const QVariant n = lines.value(nums[i]);
        if (n.isNull())
            continue;
        lines.setValue(texts[i], textOfNumber(n.toDouble()));
    }
}

QStringList landscapeColumns(KindCode kind, const QStringList& rowColumns)
{
    QStringList wanted;
    auto range = [&wanted](int from, int to) {
        for (int i = from; i <= to; ++i)
            wanted << QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0'));
    };
    if (kind == K::B21) {
        range(66, 74);
    } else if (kind == K::B13) {
        wanted << QStringLiteral("f55") << QStringLiteral("f62") << QStringLiteral("f65");
        range(66, 76);
    } else if (isOneOf(kind, {K::S84, K::S83})) {
        for (const QString& c : rowColumns)
            if (c.startsWith(u'f', Qt::CaseInsensitive))
                wanted << c;
        // The grid shows and edits these as figures too: left out, a typed
        // change would be shown but never stored, printed or closed.
        wanted << QStringLiteral("trichlapquy") << QStringLiteral("chiKDDV") << QStringLiteral("tongthuhdtx")
               << QStringLiteral("tongchihdtx") << QStringLiteral("sopptrongky");
    } else {
        wanted << QStringLiteral("f05") << QStringLiteral("chiKDDV") << QStringLiteral("f50") << QStringLiteral("f52")
               << QStringLiteral("f55") << QStringLiteral("f62");
        range(65, 76);
    }
    // Only columns the row has, each with its text twin.
    QStringList out;
    for (const QString& w : wanted) {
        bool number = false, text = false;
        for (const QString& c : rowColumns) {
            number = number || c.compare(w, Qt::CaseInsensitive) == 0;
            text = text || c.compare(QStringLiteral("Str") + w, Qt::CaseInsensitive) == 0;
        }
        if (number && text)
            out << w;
    }
    return out;
}

bool QuyDoiCotChuSangSo(db::Recordset& lines, KindCode kind)
{
    if (lines.recordCount() == 0)
        return true;
    const bool landscape = isLandscapeKind(kind);
    const QStringList cols = landscape ? landscapeColumns(kind, lines.fieldNames()) : QStringList();
    // The first failure ends the pass: the save it belongs to is undone
    // whole, and the recordset keeps what the engine said of it.
    for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
        if (!lines.edit())
            return false;
        if (landscape) {
            for (const QString& c : cols)
                pairToNumber(lines, c, QStringLiteral("Str") + c);
        } else {
            ChuyenChuSangSo(lines);
        }
        if (!lines.update()) {
            lines.cancelUpdate();
            return false;
        }
    }
    return true;
}

} // namespace budget
