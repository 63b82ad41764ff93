// The cell rules of the thirteen detail grids of the budget report window.
#include "budget/budgetrules.h"

#include "budget/budgetamounts.h"
#include "platform/text/vntext.h"
#include "core/dates.h"
#include "core/expressions.h"
#include "core/numbers.h"

#include <QtCore/QHash>

namespace budget {

namespace {

QStringList fields(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* n : names)
        out << QString::fromLatin1(n);
    return out;
}

const QHash<QString, QStringList>& gridTable()
{
    static const QHash<QString, QStringList> t = [] {
        QHash<QString, QStringList> h;
        auto add = [&h](const char* grid, const QStringList& cols) { h.insert(QString::fromLatin1(grid).toLower(), cols); };
        add("DBGriddutoan", fields({"chitieu", "Masomuc", "masotieumuc", "StrSouocTHnamtruoc", "StrSodutoan", "StrSoduyetdutoan"}));
        add("DBGridquyettoan", fields({"chitieu", "Masomuc", "masotieumuc", "StrSodutoan", "StrSoquyettoan", "StrSoluyke",
                                       "StrSoduyetquyettoan", "strsoquyettoancqtn"}));
        add("DBGridkhoanchi", fields({"chitieu", "Masomuc", "masotieumuc", "StrSodutoan", "StrSoquyettoancqtn",
                                      "StrSoquyettoan", "StrSoluyke"}));
        add("DBGridquyettoanDVSN", fields({"chitieu", "Masomuc", "masotieumuc", "StrSoquyettoan", "StrSoquyettoancoso",
                                           "StrSoquyettoancqqh", "StrSoquyettoancqtn"}));
        add("DBGridcstvdutoan", fields({"chitieu", "Masomuc", "masotieumuc", "StrSouocTHnamtruoc", "StrSodutoan",
                                        "StrSodutoancoso", "StrSodutoancqqh", "StrSodutoancqtn", "StrSoduyetdutoan"}));
        add("DBGridcstvqtoan", fields({"chitieu", "Masomuc", "masotieumuc", "Strsodutoan", "StrSoquyettoan",
                                       "StrSoquyettoancoso", "StrSoquyettoancqqh", "StrSoquyettoancqtn", "StrSoduyetquyettoan"}));
        add("DBGridtonghopdutoan", fields({"chitieu", "Masomuc", "masotieumuc", "StrSouocTHnamtruoc", "StrSodutoan",
                                           "StrSodutoancoso", "StrSodutoancqqh", "Strsoduyetdutoan", "StrSodutoancqtn",
                                           "StrSoduyetquyettoan"}));
        add("DBGridtonghopquyettoan", fields({"chitieu", "Masomuc", "masotieumuc", "Strsodutoan", "StrSoquyettoan",
                                              "StrSoquyettoancoso", "StrSoquyettoancqqh", "StrSoduyetdutoan",
                                              "StrSoquyettoancqtn", "StrSoduyetquyettoan"}));
        add("DBGridTSCDdoc", fields({"STT", "chitieu", "masomuc", "masotieumuc", "strsodutoan", "strsoquyettoan",
                                     "strsodutoancoso", "strsoquyettoancoso", "StrSodutoancqqh", "StrSoquyettoancqqh",
                                     "StrSodutoancqtn", "StrSoquyettoancqtn"}));
        add("DBGridchitietSNCT", fields({"STT", "tendonvibc", "Strf05", "strchiKDDV", "strf50", "strf52", "strf55", "strf62",
                                         "strf65", "strf66", "strf67", "strf68", "strf69", "strf70"}));
        add("DBGridchitietDN", fields({"STT", "tendonvibc", "Strf66", "strf67", "strf68", "strf69", "strf70", "Strf55",
                                       "Strf62", "Strf65", "strf71", "Strf73", "Strf74", "Strf75", "Strf76", "ghichu"}));
        add("DBGridchitietTSCD", fields({"STT", "tendonvibc", "strtongthuhdtx", "strtongchihdtx", "strf67", "strf68",
                                         "strf69", "strf70", "strf71", "strf72", "Strf73", "Strf74"}));
        return h;
    }();
    return t;
}

bool is(const CellContext& c, const char* grid)
{
    return c.grid.compare(QLatin1String(grid), Qt::CaseInsensitive) == 0;
}

bool isLevelGrid(const CellContext& c)
{
    return is(c, "DBGridcstvdutoan") || is(c, "DBGridcstvqtoan") || is(c, "DBGridtonghopdutoan")
        || is(c, "DBGridtonghopquyettoan");
}

bool isConsolidatedLevelGrid(const CellContext& c)
{
    return is(c, "DBGridtonghopdutoan") || is(c, "DBGridtonghopquyettoan");
}

bool isEstimateGrid(const CellContext& c)
{
    return is(c, "DBGridcstvdutoan") || is(c, "DBGridtonghopdutoan");
}

int lastLevelColumn(const CellContext& c)
{
    return isConsolidatedLevelGrid(c) ? 9 : 8;
}

bool isInputBook(const CellContext& c)
{
    return c.book == Book::Entered;
}

QString cell(const CellChange& e, int col)
{
    return col >= 0 && col < e.cells.size() ? e.cells[col] : QString();
}

QString itemDigits(const CellChange& e)
{
    return e.item.left(2);
}

bool codeIs(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

const QString kNoFigure = QStringLiteral("Không nhập số liệu vào dòng này!");

CellOutcome refuse(const QString& message)
{
    CellOutcome o;
    o.refused = true;
    o.message = message;
    return o;
}

// The item-25/37 hint, unless the last message already names the item.
QString hint25(const CellChange& e, const QString& lastMessage)
{
    const QString digits = itemDigits(e);
    if (lastMessage.contains(digits))
        return QString();
    return QStringLiteral("Cần bấm phím F5 để tự động nhập đúng số liệu mục ") + digits
        + QStringLiteral(" đã có trong phần kế toán!");
}

CellOutcome levelGrid(const CellContext& c, const CellChange& e)
{
    const int n = lineNumber(e.item);
    const int col = e.column;
    const bool level = col >= 5 && col <= (is(c, "DBGridtonghopdutoan") ? 8 : lastLevelColumn(c));
    if (n == 0)
        return refuse(kNoFigure);
    if (n < 22 && level)
        return refuse(isEstimateGrid(c)
                          ? QStringLiteral("Phải nhập số liệu cơ bản vào cột tổng hợp dự toán, không nhập số liệu vào cột này!")
                          : QStringLiteral("Phải nhập số liệu cơ bản vào cột tổng hợp quyết toán, không nhập số liệu vào cột này!"));
    if (is(c, "DBGridtonghopquyettoan") && n == 49 && col >= 4 && col <= 9) {
        const QString kind = c.unitKind;
        if ((vntext::jetLikeMatch(u"Kevarra *", kind) && col != 9)
            || (vntext::jetLikeMatch(u"C? quan L?L? t?nh*", kind) && col != 8)
            || (vntext::jetLikeMatch(u"C? quan L?L? qu?n*", kind) && col != 6))
            return refuse(QStringLiteral("Phải nhập số liệu mục 49 vào cột tương ứng với loại đơn vị"));
    }
    CellOutcome o;
    const bool settlement = !isEstimateGrid(c);
    const QString digits = itemDigits(e);
    if (settlement && isInputBook(c) && (digits == QLatin1String("25") || digits == QLatin1String("37"))
        && e.subItem.left(2) == QLatin1String("01") && col >= 5 && col <= (is(c, "DBGridcstvqtoan") ? 7 : 9))
        o.hint = hint25(e, QString()); // these grids empty the last message first
    o.text = normaliseAmount(cell(e, col));
    o.figure = true;
    return o;
}

bool periodStartsInJanuary(const QString& period)
{
    return KhoangThoiGian(period, QString()).fromDateKey == QLatin1String("0101");
}

CellOutcome settlementGrid(const CellContext& c, const CellChange& e, const QString& lastMessage)
{
    const int n = lineNumber(e.item);
    const int col = e.column;
    CellOutcome o;
    if (col == 6) {
        o.text = cell(e, col).left(20);
        return o;
    }
    if (n > 1 && n < 22 && col != 4)
        return refuse(QStringLiteral("Phải nhập số liệu cơ bản vào cột quyết toán, không nhập số liệu vào cột này!"));
    if (n == 0)
        return refuse(kNoFigure);
    const QString digits = itemDigits(e);
    if (isInputBook(c) && (digits == QLatin1String("25") || digits == QLatin1String("37")) && col == 4
        && c.unitName != c.ownUnit)
        o.hint = hint25(e, lastMessage);
    o.text = normaliseAmount(cell(e, col));
    o.figure = true;
    // The cumulative figure: the period's figure added to the one before it;
    // line 26 (the balance at the start) is carried, never summed.
    QStringList row = e.cells;
    while (row.size() < 8)
        row << QString();
    row[col] = o.text;
    if (!codeIs(e.item, "26")) {
        // An emptied period's figure leaves the figure before it as it
        // stands: nothing when the line had none.
        if (col == 4)
            o.derived.insert(5, row[4].trimmed().isEmpty() ? row[7] : sumCells({row[4], row[7]}, QStringLiteral("+")));
    } else if (col == 5) {
        o.derived.insert(7, row[5]);
    } else if (col == 4 && periodStartsInJanuary(c.period)) {
        o.derived.insert(5, row[4]);
        o.derived.insert(7, row[4]);
    }
    return o;
}

CellOutcome estimateGrid(const CellChange& e)
{
    const int n = lineNumber(e.item);
    CellOutcome o;
    if (e.column == 5) {
        o.text = cell(e, 5).left(20);
        return o;
    }
    if (n > 1 && n < 22 && e.column != 4)
        return refuse(QStringLiteral("Phải nhập số liệu cơ bản vào cột dự toán, không nhập số liệu vào cột này!"));
    if (n == 0)
        return refuse(kNoFigure);
    o.text = normaliseAmount(cell(e, e.column));
    o.figure = true;
    return o;
}

CellOutcome spendingGrid(const CellContext& c, const CellChange& e)
{
    const int n = lineNumber(e.item);
    QString typed = cell(e, e.column);
    TinhOBieuThuc(typed);
    if (n > 1 && n < 22 && c.title.kind == KindCode::B05 && e.column != 5)
        return refuse(QStringLiteral("Phải nhập số liệu cơ bản vào cột quyết toán chi, không nhập số liệu vào cột này!"));
    if (n > 1 && n < 22 && c.title.kind == KindCode::B06 && e.column != 4)
        return refuse(QStringLiteral("Phải nhập số liệu cơ bản vào cột quyết định giao khoán, không nhập số liệu vào cột này!"));
    CellOutcome o;
    o.text = typed;
    o.figure = true;
    QStringList row = e.cells;
    while (row.size() < 7)
        row << QString();
    row[e.column] = typed;
    // Without a decision amount the typed text stays as it is.
    if (DocSo(row[4], 1000) > 0) {
        o.text = ChenDauCham(typed);
        row[e.column] = o.text;
        if (n > 22)
            o.derived.insert(6, sumCells({row[4], row[5]}, QStringLiteral("-")));
    }
    return o;
}

CellOutcome serviceGrid(const CellChange& e)
{
    if ((codeIs(e.item, "01") && codeIs(e.subItem, "00")) || (codeIs(e.item, "02") && codeIs(e.subItem, "01")))
        return refuse(kNoFigure);
    if (((codeIs(e.item, "05") || codeIs(e.item, "77")) && codeIs(e.subItem, "00")) && e.column > 3)
        return refuse(QStringLiteral("Phải nhập số liệu của chỉ tiêu này vào cột 'Tổng cộng'. "));
    CellOutcome o;
    o.text = normaliseAmount(cell(e, e.column));
    o.figure = true;
    return o;
}

// Closing = opening + increase - decrease, for quantity and value.
void yearEnd(QMap<int, QString>& derived, const QStringList& row)
{
    derived.insert(10, sumCells({row[4], row[6], row[8]}, QStringLiteral("+-")));
    derived.insert(11, sumCells({row[5], row[7], row[9]}, QStringLiteral("+-")));
}

QStringList withEdited(const CellChange& e, const QString& text, int size)
{
    QStringList row = e.cells;
    while (row.size() < size)
        row << QString();
    if (e.column >= 0 && e.column < row.size())
        row[e.column] = text;
    return row;
}

CellOutcome normaliseIn(const CellChange& e, int from, int to)
{
    CellOutcome o;
    o.text = cell(e, e.column);
    if (e.column >= from && e.column <= to) {
        o.text = normaliseAmount(o.text);
        o.figure = true;
    }
    return o;
}

} // namespace

const QStringList& gridFields(const QString& grid)
{
    static const QStringList none;
    const auto& t = gridTable();
    const auto it = t.find(grid.toLower());
    return it == t.end() ? none : *it;
}

bool isPortraitGrid(const QString& grid)
{
    CellContext c;
    c.grid = grid;
    return isLevelGrid(c) || is(c, "DBGriddutoan") || is(c, "DBGridquyettoan") || is(c, "DBGridkhoanchi")
        || is(c, "DBGridquyettoanDVSN") || is(c, "DBGridTSCDdoc");
}

int lineNumber(const QString& item)
{
    int end = 0;
    while (end < item.size() && item[end].isDigit())
        ++end;
    return end == 0 ? 0 : item.left(end).toInt();
}

QString normaliseAmount(const QString& typed)
{
    QString text = typed;
    TinhOBieuThuc(text);
    return ChenDauCham(text);
}

QString sumCells(const QStringList& operands, const QString& signs)
{
    QString joined;
    for (int i = 0; i < operands.size(); ++i) {
        if (i > 0)
            joined += signs.size() >= i ? signs[i - 1] : u'+';
        joined += operands[i];
    }
    // A sum whose operands but one are empty is that operand, which the
    // evaluator hands back as it reads it, without its thousands dots.
    const QString result = TinhBieuThuc(joined, 0);
    return result == QLatin1String("S") ? QString() : ChenDauCham(result);
}

namespace {

bool isZeroText(const QString& t)
{
    bool digit = false;
    for (QChar ch : t) {
        if (ch == u'0')
            digit = true;
        else if (ch != u'.' && ch != u',' && ch != u'-' && ch != u' ')
            return false;
    }
    return digit;
}

CellOutcome cellRule(const CellContext& c, const CellChange& e, const QString& lastMessage)
{
    if (isLevelGrid(c))
        return levelGrid(c, e);
    if (is(c, "DBGriddutoan"))
        return estimateGrid(e);
    if (is(c, "DBGridquyettoan"))
        return settlementGrid(c, e, lastMessage);
    if (is(c, "DBGridkhoanchi"))
        return spendingGrid(c, e);
    if (is(c, "DBGridquyettoanDVSN"))
        return serviceGrid(e);
    if (is(c, "DBGridTSCDdoc")) {
        CellOutcome o;
        o.text = normaliseAmount(cell(e, e.column));
        o.figure = true;
        yearEnd(o.derived, withEdited(e, o.text, 12));
        o.task = LineTask::RollUpAssetKinds;
        return o;
    }
    if (is(c, "DBGridchitietSNCT"))
        return normaliseIn(e, 2, 13);
    if (is(c, "DBGridchitietDN"))
        return normaliseIn(e, 2, 12);
    if (is(c, "DBGridsotonghopQTNSCD"))
        return normaliseIn(e, 3, 64);
    if (is(c, "DBGridchitietTSCD")) {
        CellOutcome o = normaliseIn(e, 4, 11);
        yearEnd(o.derived, withEdited(e, o.text, 12));
        return o;
    }
    CellOutcome o;
    o.text = cell(e, e.column);
    return o;
}

} // namespace

CellOutcome beforeColUpdate(const CellContext& c, const CellChange& e, const QString& lastMessage)
{
    CellOutcome o = cellRule(c, e, lastMessage);
    // A figure has the range of a voucher amount: beyond it the number is no
    // longer exact (or not even finite).
    if (!o.refused && o.figure && !inAmountRange(o.text))
        return refuse(QString::fromUtf16(kMaxAmountMessage));
    // A typed zero shows as every stored zero shows, and prints: empty.
    if (!o.refused && o.figure && isZeroText(o.text))
        o.text.clear();
    return o;
}

QMap<int, QString> afterColUpdate(const CellContext& c, const CellChange& e)
{
    QMap<int, QString> out;
    if (isLevelGrid(c)) {
        const int last = lastLevelColumn(c);
        if (lineNumber(e.item) > 21 && e.column >= 5 && e.column <= last) {
            QStringList ops;
            for (int col = 5; col <= last; ++col)
                ops << cell(e, col);
            QString total = sumCells(ops, QString(ops.size() - 1, u'+'));
            if (total == QLatin1String("0"))
                total.clear();
            out.insert(4, total);
        }
    } else if (is(c, "DBGridquyettoanDVSN")) {
        if (!((codeIs(e.item, "05") || codeIs(e.item, "77")) && codeIs(e.subItem, "00")))
            out.insert(3, sumCells({cell(e, 4), cell(e, 5), cell(e, 6)}, QStringLiteral("++")));
    } else if (is(c, "DBGridchitietSNCT")) {
        if (e.column >= 3 && e.column <= 12) {
            QStringList row = withEdited(e, cell(e, e.column), 14);
            row[5] = sumCells({row[3], row[4]}, QStringLiteral("+"));
            row[7] = sumCells({row[5], row[6]}, QStringLiteral("-"));
            row[12] = sumCells({row[7], row[8], row[9], row[10], row[11]}, QStringLiteral("----"));
            out.insert(5, row[5]);
            out.insert(7, row[7]);
            out.insert(12, row[12]);
        }
    }
    return out;
}

RowOutcome beforeUpdate(const CellContext& c, const QString& item, int column)
{
    RowOutcome r;
    if (!isLevelGrid(c))
        return r;
    if (c.unitKind.trimmed().isEmpty())
        r.message = isEstimateGrid(c) ? QStringLiteral("Cần nhập ngay loại đơn vị để có căn cứ xử lý cột tổng hợp dự toán.")
                                      : QStringLiteral("Cần nhập ngay loại đơn vị để có căn cứ xử lý cột tổng hợp quyết toán.");
    auto between = [&item](const char* lo, const char* hi) {
        return vntext::compareNoCase(item, QString::fromLatin1(lo)) >= 0
            && vntext::compareNoCase(item, QString::fromLatin1(hi)) <= 0;
    };
    const int limit = isConsolidatedLevelGrid(c) ? 10 : 9;
    const bool due = (between("22", "47") && column < limit)
        || (isConsolidatedLevelGrid(c) && between("01", "21") && (column == 3 || column == 4));
    r.task = due ? LineTask::RecomputeLines : LineTask::None;
    return r;
}

bool armsRecomputeAfterUpdate(const QString& grid)
{
    return grid.compare(QLatin1String("DBGriddutoan"), Qt::CaseInsensitive) == 0
        || grid.compare(QLatin1String("DBGridquyettoan"), Qt::CaseInsensitive) == 0
        || grid.compare(QLatin1String("DBGridquyettoanDVSN"), Qt::CaseInsensitive) == 0;
}

} // namespace budget
