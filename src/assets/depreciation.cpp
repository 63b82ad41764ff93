// The yearly depreciation table, worked out in one statement over the assets
// file: each asset's year-end row reached through the ledger's index, the
// amounts worked out from the shown texts, as the user sees and types them.
#include "assets/depreciation.h"

#include "platform/db/recordset.h"
#include "core/expressions.h"
#include "core/log.h"
#include "core/numbers.h"
#include "core/worktransaction.h"
#include "core/writecontext.h"

#include <QtCore/QRegularExpression>
#include <cmath>
#include <cstring>
#include <string>
#include <sqlite3.h>

namespace assets {

namespace {

bool wearFailed(const WriteContext& ctx, const char* where)
{
    GhiLog(QStringLiteral("Tính hao mòn (") + QLatin1String(where) + QStringLiteral(") : ") + ctx.db().lastError());
    return false;
}

// Rate x cost / 100 as the expression evaluator gives it for the text
// "rate*cost/100": the product rounded to whole units as shown, that read back
// and divided. Taken directly when both are plain numerals (digits, dots,
// decimal comma), the evaluator otherwise; the two agree on every numeral.
QString rateOfCost(const QString& rate, const QString& cost)
{
    auto plain = [](const QString& t) {
        bool digit = false;
        for (QChar c : t) {
            if (c >= u'0' && c <= u'9')
                digit = true;
            else if (c != u'.' && c != u',')
                return false;
        }
        return digit;
    };
    if (!plain(rate) || !plain(cost))
        return TinhBieuThuc(rate + QStringLiteral("*") + cost + QStringLiteral("/100"), 0);
    qint32& steps = expressionSteps();
    if (steps > 1000000)
        return QStringLiteral("S");
    QString r = rate, c = cost;
    r.remove(u'.');
    c.remove(u'.');
    const double product = DocSo(r, 1) * DocSo(c, 1);
    if (!std::isfinite(product))
        return QStringLiteral("S");
    const double quotient = DocSo(DinhDangSo(product, 0), 1) / 100;
    if (!std::isfinite(quotient))
        return QStringLiteral("S");
    steps = 0;
    return DinhDangSo(quotient, 0);
}

} // namespace

bool usesOldRates(const QString& nam) { return nam < QLatin1String("2010"); }

QString oldRatesNotice()
{
    return QStringLiteral("Chú ý : Từ năm 2009 trở về trước, lấy tỷ lệ hao mòn theo quy định cũ. \r\n"
                          "Nếu loại tài sản nào để trắng cột tỷ lệ hao mòn, người dùng cần tự nhập tỷ lệ cũ bằng tay!");
}

bool isValidYear(const QString& nam)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]{4}$"));
    return re.match(nam).hasMatch();
}

QString depreciationAtRate(const QString& rateValue, const QString& originalCost)
{
    if (DocSo(rateValue, 1) >= 100)
        return rateValue;
    return rateOfCost(rateValue, originalCost);
}

namespace {

// One row's rate and amount, from the rate, its text, the residual value and
// the cost's text. A row without a rate or a residual value keeps its rate
// and gets no amount.
struct YearAmount {
    bool worked = false;
    bool capped = false;   // the amount is the residual value: the rate with it
    bool unknown = false;  // "S": cannot be worked out, left for the user
    QString rateText;
    QString amountText;
    double amount = 0;
};

YearAmount yearAmount(double rate, const QString& rateText, double residual, const QString& costText)
{
    YearAmount a;
    if (!(rate > 0 && residual > 0))
        return a;
    a.worked = true;
    a.rateText = rateText;
    a.amountText = rate / 1000 < 100 ? rateOfCost(rateText, costText) : rateText;
    if (a.amountText == QLatin1String("S")) {
        a.unknown = true;
        a.amountText.clear();
        return a;
    }
    a.amount = DocSo(a.amountText, 1000);
    if (a.amount > residual) {
        // The cap is the residual value itself, fraction of a đồng and all:
        // rounded up it would exceed it and be refused.
        a.capped = true;
        a.rateText = DinhDangSo(residual / 1000, 103);
        a.amountText = a.rateText;
        a.amount = DocSo(a.amountText, 1000);
    }
    return a;
}

QString textOf(sqlite3_value* v)
{
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* c, const QByteArray& utf8)
{
    sqlite3_result_text(c, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// yearamount(field, rate, rate text, residual value, cost text): field 0 the
// rate, 1 its text, 2 the amount, 3 its text. The four fields of one row are
// asked for one after the other, so the row last worked out is kept.
struct AmountCache {
    // The arguments of the row last worked out, as stored.
    struct Arg {
        int type = -1;
        double number = 0;
        std::string text;
    } args[4];
    YearAmount amount;
    QByteArray rateText, amountText; // as handed back

    // Whether the row asked for is the one kept; keeps it when not.
    bool keep(sqlite3_value** argv)
    {
        bool same = true;
        for (int i = 0; i < 4; ++i) {
            sqlite3_value* v = argv[i + 1];
            Arg& a = args[i];
            const int type = sqlite3_value_type(v);
            if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
                const double d = sqlite3_value_double(v);
                if (same && type == a.type && std::memcmp(&d, &a.number, sizeof d) == 0)
                    continue;
                a.number = d;
            } else if (type != SQLITE_NULL) {
                const auto* p = static_cast<const char*>(sqlite3_value_blob(v));
                const size_t n = size_t(sqlite3_value_bytes(v));
                if (same && type == a.type && a.text.size() == n && (n == 0 || std::memcmp(p, a.text.data(), n) == 0))
                    continue;
                a.text.assign(p, n);
            } else if (same && type == a.type) {
                continue;
            }
            a.type = type;
            same = false;
        }
        return same;
    }
};

void fnYearAmount(sqlite3_context* c, int, sqlite3_value** argv)
{
    auto* cache = static_cast<AmountCache*>(sqlite3_user_data(c));
    if (!cache->keep(argv)) {
        cache->amount = yearAmount(sqlite3_value_double(argv[1]), textOf(argv[2]), sqlite3_value_double(argv[3]),
                                   textOf(argv[4]));
        cache->rateText = cache->amount.rateText.toUtf8();
        cache->amountText = cache->amount.amountText.toUtf8();
    }
    const YearAmount& a = cache->amount;
    switch (sqlite3_value_int(argv[0])) {
    case 0:
        if (a.capped)
            sqlite3_result_double(c, sqlite3_value_double(argv[3]));
        else
            sqlite3_result_value(c, argv[1]);
        return;
    case 1:
        if (a.worked)
            resultText(c, cache->rateText);
        else
            sqlite3_result_value(c, argv[2]);
        return;
    case 2:
        if (a.worked && !a.unknown)
            sqlite3_result_double(c, a.amount);
        else
            sqlite3_result_null(c);
        return;
    default:
        if (a.worked)
            resultText(c, cache->amountText);
        else
            sqlite3_result_null(c);
        return;
    }
}

// dinhdangso(value, code): the number as shown.
void fnShown(sqlite3_context* c, int, sqlite3_value** argv)
{
    resultText(c, DinhDangSo(sqlite3_value_double(argv[0]), sqlite3_value_int(argv[1])).toUtf8());
}

bool defineFunctions(db::Session& s)
{
    static AmountCache cache;
    cache = AmountCache();
    return sqlite3_create_function_v2(s.handle(), "yearamount", 5, SQLITE_UTF8, &cache, fnYearAmount, nullptr, nullptr,
                                      nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(s.handle(), "dinhdangso", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnShown,
                                      nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

bool TinhHaoMonNam(const WriteContext& ctx, const QString& nam)
{
    db::Session& s = ctx.db();
    if (!isValidYear(nam))
        return false;
    const QString tmp = ctx.work.qualify(QStringLiteral("haomontscdtemp"));
    const QString tscd = ctx.assets.qualify(QStringLiteral("TSCD"));
    const QString nghm = ctx.assets.qualify(QStringLiteral("ChitietNGHM"));
    const QString yearEnd = nam + QStringLiteral("1231");

    if (!defineFunctions(s))
        return wearFailed(ctx, "hàm tính");
    WorkTransaction tx(s);
    if (!tx.ok())
        return wearFailed(ctx, "bắt đầu");
    if (!s.exec(QStringLiteral("DELETE FROM %1").arg(tmp)))
        return wearFailed(ctx, "xoá bảng tạm");

    // Before 2010 the rates of the old rules: the latest older table's rate
    // of the kind, taken from its lowest asset id.
    QString oldRates;
    if (usesOldRates(nam)) {
        const QString q = QStringLiteral("SELECT MaloaiTS, StrTylehaomon, Tylehaomon, namhaomon, idtscd FROM %1"
                                         " WHERE tylehaomon > 0 AND namhaomon < '2010'")
                              .arg(ctx.assets.qualify(QStringLiteral("haomontscd")));
        if (!s.setStoredQuery(ctx.work.schemaName(), QStringLiteral("Qrhaomon"), q))
            return wearFailed(ctx, "Qrhaomon");
        oldRates = QStringLiteral(" LEFT JOIN (SELECT m, st, r FROM (SELECT MaloaiTS AS m, StrTylehaomon AS st, Tylehaomon AS r,"
                                  " row_number() OVER (PARTITION BY MaloaiTS ORDER BY namhaomon DESC, idtscd) AS n FROM (%1))"
                                  " WHERE n = 1) o ON o.m = t.MaloaiTS")
                       .arg(q);
    }

    // One pass over the assets of the year:
    // - the asset's rate (or its kind's older rate);
    // - its values at the end of the year: those of the last ledger row up to
    //   the year that still holds a quantity, the year's own depreciation rows
    //   left out, reached through the ledger's (asset, date key) index;
    // - a movement of the year's last day entered after the year's table was
    //   saved comes after that depreciation in the ledger, and its running
    //   residual value has it taken off already: it is given back (only the
    //   year's depreciation rows before the year-end row count; those rows
    //   are read once, in one pass over the ledger, rather than each asset's
    //   earlier rows walked);
    // - the amount from the shown texts, as the user sees and types them,
    //   capped at the residual value.
    const QString rate = oldRates.isEmpty() ? QStringLiteral("t.Tylehaomon AS rate, t.Strtylehaomon AS rateText")
                                            : QStringLiteral("CASE WHEN o.m IS NULL THEN t.Tylehaomon ELSE o.r END AS rate,"
                                                             " CASE WHEN o.m IS NULL THEN t.Strtylehaomon ELSE o.st END AS"
                                                             " rateText");
    // The inner query is read once, row by row, in the assets' order: its
    // offset keeps it from being merged into the outer one, which would work
    // the given-back sum again for every use of the residual value.
    const QString sql = QStringLiteral(
        "WITH yd AS MATERIALIZED (SELECT IDTSCD AS a, ngayctchuan AS d, ID AS i, sohaomontang AS s FROM %3 WHERE nam = ?1"
        " AND LoaichitietNGHM LIKE 'haomonnam%') INSERT INTO %1 (idtscd, maloaits, tenloaits, tents, sohieuts, strnguyengia, nguyengia, strgiatriconlai, giatriconlai,"
        " strtylehaomon, tylehaomon, namhaomon, sohaomonnam, strsohaomonnam)"
        " SELECT ID, MaloaiTS, TenloaiTS, TenTS, SohieuTS, costText, cost, residualText, residual,"
        " yearamount(1, rate, rateText, residual, costText), yearamount(0, rate, rateText, residual, costText), ?1,"
        " yearamount(2, rate, rateText, residual, costText), yearamount(3, rate, rateText, residual, costText)"
        " FROM (SELECT *, CASE WHEN back IS NULL THEN residual0 ELSE residual0 + back END AS residual,"
        " CASE WHEN back IS NULL THEN residualText0 ELSE dinhdangso((residual0 + back) / 1000.0, 0) END AS residualText"
        " FROM (SELECT a.ID, a.MaloaiTS, a.TenloaiTS, a.TenTS, a.SohieuTS, a.rate, a.rateText,"
        " CASE WHEN c.ID IS NULL THEN a.Nguyengia ELSE c.nguyengiacuoinam END AS cost,"
        " CASE WHEN c.ID IS NULL THEN a.StrNguyengia ELSE c.Strnguyengiacuoinam END AS costText,"
        " CASE WHEN c.ID IS NULL THEN a.Giatriconlai ELSE c.giatriconlai END AS residual0,"
        " CASE WHEN c.ID IS NULL THEN a.StrGiatriconlai ELSE c.strgiatriconlai END AS residualText0,"
        " CASE WHEN c.ID IS NOT NULL AND c.giatriconlai IS NOT NULL THEN (SELECT sum(h.s) FROM yd h"
        " WHERE h.a = a.ID AND (h.d, h.i) < (c.ngayctchuan, c.ID)) END AS back"
        " FROM (SELECT t.ID, t.MaloaiTS, t.TenloaiTS, t.TenTS, t.SohieuTS, t.StrNguyengia, t.Nguyengia, t.StrGiatriconlai,"
        " t.Giatriconlai, %4, (SELECT l.ID FROM %3 l WHERE l.IDTSCD = t.ID AND l.nam <= ?1 AND l.soluongcuoinam > 0"
        " AND NOT (l.nam = ?1 AND l.LoaichitietNGHM LIKE 'haomonnam%') ORDER BY l.ngayctchuan DESC, l.ID DESC LIMIT 1) AS k"
        " FROM %2 t%5 WHERE substr(t.MaloaiTS, 1, 1) < '7' AND (t.soluong > 0 OR (t.soluong = 0 AND t.ngayctgiamchuan > ?2))"
        " AND coalesce(t.ngaycttangchuan, '') <= ?2 AND coalesce(t.IDchitietctgiam, 0) <= ?3) a"
        " LEFT JOIN %3 c ON c.ID = a.k ORDER BY a.ID LIMIT -1 OFFSET 0)) ORDER BY ID")
                            .arg(tmp, tscd, nghm, rate, oldRates);
    if (!s.exec(sql, {nam, yearEnd, nam.toInt()}))
        return wearFailed(ctx, "bảng hao mòn");
    if (!tx.commit())
        return wearFailed(ctx, "kết thúc");
    return true;
}

QString TinhTongHaoMon(const WriteContext& ctx, const QString& table, const QString& nam)
{
    const bool scratch = table.contains(QLatin1String("temp"), Qt::CaseInsensitive);
    const QVariant sum =
        scratch ? ctx.db().scalar(QStringLiteral("SELECT sum(sohaomonnam) FROM %1").arg(ctx.work.qualify(table)))
            : ctx.db().scalar(QStringLiteral("SELECT sum(sohaomonnam) FROM %1 WHERE namhaomon = ?")
                                  .arg(ctx.assets.qualify(table)),
                              {nam});
    return sum.isNull() ? QString() : DinhDangSo(sum.toDouble() / 1000, 0);
}

QStringList depreciationYears(const WriteContext& ctx)
{
    QStringList out;
    const db::Recordset r = ctx.db().query(
        QStringLiteral("SELECT DISTINCT namhaomon FROM %1 WHERE namhaomon IS NOT NULL ORDER BY namhaomon DESC")
            .arg(ctx.assets.qualify(QStringLiteral("haomontscd"))));
    for (int i = 0; r.ok() && i < r.recordCount(); ++i)
        out << r.valueAt(i, 0).toString();
    return out;
}

} // namespace assets
