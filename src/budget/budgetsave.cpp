// The save of a budget report: duplicate checks on the finance file's input
// book, the header checks, and the one-transaction writer of header and lines.
#include "budget/budgetsave.h"

#include "budget/budgetamounts.h"
#include "budget/budgetregister.h"
#include "platform/text/vntext.h"
#include "startup/changestamp.h"

namespace budget {

namespace {

bool isInput(const QString& book)
{
    return book.compare(QLatin1String("TonghopbaocaoNSCD"), Qt::CaseInsensitive) != 0;
}

bool titleLike(const QString& title, std::initializer_list<const char*> codes)
{
    return isKindIn(title, codes);
}

bool kindLike(const QString& kind, std::initializer_list<const char16_t*> patterns)
{
    for (const char16_t* p : patterns)
        if (vntext::jetLikeMatch(QStringView(p), kind))
            return true;
    return false;
}

// The thirty columns of a stored portrait line, in their order; the unit and
// the report's id are bound in their places.
const QStringList& lineColumns()
{
    static const QStringList cols = [] {
        QStringList c{QStringLiteral("ploaibc"), QStringLiteral("STT"), QStringLiteral("masomuc"),
                      QStringLiteral("masotieumuc"), QStringLiteral("tendonvi"), QStringLiteral("iddonvi")};
        for (const QString& a : amountColumns())
            c << a << QStringLiteral("Str") + a;
        return c;
    }();
    return cols;
}

} // namespace

QString saveFailedMessage()
{
    return QStringLiteral("Có lỗi khi đang lưu dữ liệu. Nên kiểm tra lại dữ liệu vừa nhập, sửa.");
}

int maKyTam(const QString& period)
{
    static const std::pair<const char*, int> codes[] = {
        {"Cả năm", 8888},  {"9 tháng đầu năm", 7777}, {"6 tháng đầu năm", 5555}, {"6 tháng cuối năm", 6666},
        {"Quý I", 1111},   {"Quý II", 2222},          {"Quý III", 3333},         {"Quý IV", 4444},
    };
    for (auto [name, code] : codes)
        if (vntext::equalNoCase(period, QString::fromUtf8(name)))
            return code;
    return 0;
}

QString KiemTraTrungBaoCao(const db::Database& finance, const QString& title, const QString& period,
                           const QString& unit, qint64 editingId)
{
    db::Session& s = *finance.session();
    QString sql = QStringLiteral("SELECT loaibaocao, tendonvi, kybaocao FROM %1 WHERE loaibaocao = ? COLLATE NOCASE "
                                 "AND kybaocao = ? COLLATE NOCASE AND tendonvi = ? COLLATE NOCASE")
                      .arg(finance.qualify(kSoNhap));
    db::Params p{title, period, unit};
    if (editingId > 0) {
        sql += QStringLiteral(" AND id <> ?");
        p << editingId;
    }
    const db::Recordset rs = s.query(sql + QStringLiteral(" ORDER BY id LIMIT 1"), p);
    if (rs.recordCount() == 0)
        return QString();
    return QStringLiteral("Đã có báo cáo '") + rs.valueAt(0, 0).toString() + QStringLiteral("' trùng tên đơn vị (") +
           rs.valueAt(0, 1).toString() + QStringLiteral("), kỳ báo cáo (") + rs.valueAt(0, 2).toString() +
           QStringLiteral("). Cần kiểm tra, sửa lại các yếu tố tên báo cáo, tên đơn vị, kỳ báo cáo ") +
           QStringLiteral(" để không bị trùng báo cáo!");
}

QString KiemTraTrungBaoCao(const db::Database& finance, const DauVaoHopNhat& in)
{
    db::Session& s = *finance.session();
    db::Params p;
    auto oneOf = [&p](const QString& col, const QStringList& values) {
        if (values.isEmpty())
            return QStringLiteral(" AND 0");
        QStringList marks;
        for (const QString& v : values) {
            marks << QStringLiteral("?");
            p << v;
        }
        return QStringLiteral(" AND %1 COLLATE NOCASE IN (%2)").arg(col, marks.join(u','));
    };
    // One after the other: the values are bound in the order of the text.
    QString where = QStringLiteral("1") + oneOf(QStringLiteral("loaibaocao"), in.titles);
    where += oneOf(QStringLiteral("kybaocao"), in.periods);
    if (!in.block.isEmpty()) {
        where += QStringLiteral(" AND khoidonvi = ? COLLATE NOCASE");
        p << in.block;
    }
    if (!in.unit.isEmpty()) {
        where += QStringLiteral(" AND tendonvi = ? COLLATE NOCASE");
        p << in.unit;
    }
    const db::Recordset rs = s.query(
        QStringLiteral("SELECT count(*), tendonvi, loaibaocao, kybaocao FROM %1 WHERE %2 GROUP BY tendonvi COLLATE "
                       "NOCASE, loaibaocao COLLATE NOCASE, kybaocao COLLATE NOCASE HAVING count(*) > 1 LIMIT 1")
            .arg(finance.qualify(kSoNhap), where),
        p);
    if (rs.recordCount() == 0)
        return QString();
    return QStringLiteral("Có ") + rs.valueAt(0, 0).toString().trimmed() + QStringLiteral(" báo cáo đầu vào loại '") +
           rs.valueAt(0, 2).toString() + QStringLiteral("' trùng tên đơn vị (") + rs.valueAt(0, 1).toString() +
           QStringLiteral("), kỳ báo cáo (") + rs.valueAt(0, 3).toString() +
           QStringLiteral("). Cần kiểm tra loại bỏ báo cáo đầu vào đã nhập trùng!");
}

QString kiemTraDauBaoCao(const db::Database& finance, const db::Recordset& units, const KiemTraDau& h)
{
    QString msg;
    const bool input = isInput(h.book);
    // Unit name: one of the units, or the own unit.
    if (h.unitName.isEmpty()) {
        msg = QStringLiteral("Phải điền tên đơn vị báo cáo!");
    } else if (input) {
        auto listed = [&units](const QString& name) {
            for (int i = 0; i < units.recordCount(); ++i)
                if (vntext::equalNoCase(units.valueAt(i, units.fieldIndex(QStringLiteral("tenphongban"))).toString(),
                                        name))
                    return true;
            return false;
        };
        // A stored name with the "(BS)" of a supplement passes on its unit.
        QString stored = h.storedName;
        stored.remove(QStringLiteral("(BS)"), Qt::CaseInsensitive);
        if (!listed(h.unitName) && !listed(stored.trimmed()) && !vntext::equalNoCase(h.unitName, h.ownName))
            msg = QStringLiteral("Tên đơn vị không chính xác. Phải dùng F5 để chọn tên đơn vị từ danh sách đơn vị "
                                 "trực thuộc!");
    }
    // Unit kind against the report kind.
    const QString kind = h.unitKind;
    if (titleLike(h.title, {"B07-", "B07b", "B14-"})) {
        if (kind.isEmpty() || !kindLike(kind, {u"Nghi?p ?o?n*", u"Doanh nghi?p *", u"C? s? HCSN*"}))
            msg = QStringLiteral("Đây là báo cáo của cơ sở, phải chọn loại đơn vị là cơ sở HCSN hoặc doanh nghiệp ... ");
    } else if (titleLike(h.title, {"B08-", "B15-"})) {
        if (kind.isEmpty() || !kindLike(kind, {u"Kevarra *", u"C? quan L?L? *"}))
            msg = QStringLiteral("Đây là báo cáo của cấp trên cơ sở, phải chọn loại đơn vị là cơ quan LĐLĐ tỉnh, "
                                 "ngành, quận huyện ... ");
    } else if (titleLike(h.title, {"B09-", "B17-"})) {
        if (kind.isEmpty() || !kindLike(kind, {u"??n v? tr?c thu?c *"}))
            msg = QStringLiteral("Đây là báo cáo của đơn vị sự nghiệp, phải chọn loại đơn vị là đơn vị trực thuộc LĐLĐ "
                                 "tỉnh ngành hoặc quận huyện... ");
    }
    // Period.
    if (h.period.isEmpty() && titleLike(h.title, {"B07-", "B07b", "B08-", "B08b", "B08c", "B09-", "B12-", "B13-", "B21-"}))
        msg = QStringLiteral("Phải điền kỳ báo cáo!");
    // Duplicate, last of all.
    if (input && !h.unitName.isEmpty() && !h.period.isEmpty() && !h.title.isEmpty()) {
        const QString dup = KiemTraTrungBaoCao(finance, h.title, h.period, h.unitName,
                                               h.mode.compare(QLatin1String("sua"), Qt::CaseInsensitive) == 0
                                                   ? h.editingId
                                                   : 0);
        if (!dup.isEmpty())
            msg = dup;
    }
    return msg;
}

KetQuaLuu LuuBaoCao(const WriteContext& ctx, const BaoCaoCanLuu& r)
{
    KetQuaLuu out;
    db::Session& s = ctx.db();
    if (!ctx.has(QStringLiteral("Ns"))) {
        out.error = QStringLiteral("Ns");
        return out;
    }
    const bool input = isInput(r.book);
    const bool landscape = !r.scratchRows.isEmpty();
    const QString headerTable = ctx.finance.qualify(input ? kSoNhap : kSoTongHop);
    auto fail = [&](const QString& why) {
        out.ok = false;
        out.error = why.isEmpty() ? s.lastError() : why;
        return out;
    };
    db::Transaction tx(s);
    if (!tx.ok())
        return fail(QString());

    // The shown texts of the lines become their numbers.
    {
        db::Recordset lines = landscape
            ? db::Recordset::table(s, ctx.work.schemaName(), r.scratchRows)
            : db::Recordset::table(s, ctx.work.schemaName(), QStringLiteral("chitieuNSCDtemp"));
        if (!lines.ok() || !QuyDoiCotChuSangSo(lines, r.title))
            return fail(lines.error());
    }

    // The header.
    const QStringList stored = s.columns(ctx.finance.schemaName(), input ? kSoNhap : kSoTongHop);
    QStringList cols;
    db::Params values;
    for (auto it = r.header.cbegin(); it != r.header.cend(); ++it) {
        if (it.key().compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
            continue;
        for (const QString& c : stored)
            if (c.compare(it.key(), Qt::CaseInsensitive) == 0) {
                cols << db::quoteIdent(c);
                values << it.value();
                break;
            }
    }
    qint64 id = r.id;
    if (!r.edit) {
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        if (!s.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(headerTable, cols.join(u','), marks.join(u',')),
                    values))
            return fail(QString());
        id = s.lastInsertId();
    } else {
        QStringList sets;
        for (const QString& c : cols)
            sets << c + QStringLiteral(" = ?");
        values << id;
        if (!sets.isEmpty()
            && !s.exec(QStringLiteral("UPDATE %1 SET %2 WHERE id = ?").arg(headerTable, sets.join(u',')), values))
            return fail(QString());
        if (s.changes() != 1)
            return fail(QStringLiteral("the report is gone"));
    }
    if (id <= 0)
        return fail(QStringLiteral("no report id"));
    out.id = id;

    // The lines: the old ones out, the scratch ones in under the report.
    QString linesTable;
    QString scratch;
    QStringList into, from;
    if (landscape) {
        linesTable = ctx.finance.qualify(r.storedRows);
        scratch = ctx.work.qualify(r.scratchRows);
        const QStringList target = s.columns(ctx.finance.schemaName(), r.storedRows);
        for (const QString& c : s.columns(ctx.work.schemaName(), r.scratchRows)) {
            if (c.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
                continue;
            bool there = false;
            for (const QString& t : target)
                there = there || t.compare(c, Qt::CaseInsensitive) == 0;
            if (!there)
                continue;
            into << db::quoteIdent(c);
            from << (c.compare(QLatin1String("IDdonvi"), Qt::CaseInsensitive) == 0 ? QStringLiteral("?1")
                                                                                    : db::quoteIdent(c));
        }
    } else {
        linesTable = ctx.finance.qualify(input ? QStringLiteral("chitieuNSCD") : QStringLiteral("chitieutonghopNSCD"));
        scratch = ctx.work.qualify(QStringLiteral("chitieuNSCDtemp"));
        for (const QString& c : lineColumns()) {
            into << db::quoteIdent(c);
            if (c == QLatin1String("tendonvi"))
                from << QStringLiteral("?2");
            else if (c == QLatin1String("iddonvi"))
                from << QStringLiteral("?1");
            else
                from << db::quoteIdent(c);
        }
    }
    if (r.edit && !s.exec(QStringLiteral("DELETE FROM %1 WHERE IDdonvi = ?").arg(linesTable), {id}))
        return fail(QString());
    const int count = s.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(scratch)).toInt();
    db::Params p{id};
    if (!landscape)
        p << r.unitName;
    if (!s.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 ORDER BY id")
                    .arg(linesTable, into.join(u','), from.join(u','), scratch),
                p))
        return fail(QString());
    if (s.changes() != count)
        return fail(QStringLiteral("%1 of %2 lines written").arg(s.changes()).arg(count));
    out.lines = count;

    bool due = false;
    GhiLanCapNhat(ctx.finance, QStringLiteral("khoa"), due, false);
    if (!tx.commit())
        return fail(QString());
    out.ok = true;
    return out;
}

} // namespace budget
