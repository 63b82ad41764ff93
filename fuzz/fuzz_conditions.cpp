// libFuzzer target over the search-condition language and the find
// conditions of the lookup lists. Every condition built is run against a
// small table. What the user types must reach the engine only as bound
// values: a '?' for each value, and never a quote, ";" or "--" in the SQL
// text. Any crash, sanitizer report or broken rule below is a fault.
#include "lookup/conditions.h"
#include "lookup/findcondition.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "core/globals.h"
#include "core/messages.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

db::Session& session()
{
    static db::Session* s = [] {
        msg::setHandler([](const QString&, NoticeKind) { return QStringLiteral("ok"); }, [] {});
        G().gNamLamViec = QStringLiteral("2015");
        auto* x = new db::Session;
        x->execScript(QStringLiteral(
            "CREATE TABLE main.t (id INTEGER PRIMARY KEY, ten TEXT, chutat TEXT, sotien REAL, ngayctchuan TEXT);"
            "INSERT INTO main.t (ten, chutat, sotien, ngayctchuan) VALUES"
            " ('Công ty Ánh Dương', 'AD', 1500000, '20150105'),"
            " ('cửa hàng số 5', 'ch5', -20.5, '20151231'),"
            " ('O''Brien; --x', NULL, 0, ''),"
            " (NULL, '*?#[]', 1e15, '2015')"));
        return x;
    }();
    return *s;
}

// The SQL text holds what the program wrote and nothing the user typed.
void checkSql(const lookup::QueryCondition& c)
{
    // The empty text '' is the program's own (the "filled" and "empty" tests).
    QString own = c.sql;
    own.remove(QStringLiteral("''"));
    check(!own.contains(u'\'') && !own.contains(u'"'));
    check(!own.contains(u';') && !own.contains(QStringLiteral("--")));
    check(c.sql.count(u'?') == c.params.size());
}

void run(const lookup::QueryCondition& c)
{
    checkSql(c);
    if (c.isEmpty())
        return;
    db::Session& s = session();
    const db::Recordset rs = s.query(QStringLiteral("SELECT id FROM main.t WHERE ") + c.sql, c.params);
    // A condition that the engine refuses is a fault of the builder too.
    check(rs.ok());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    db::Session& s = session();
    if (size < 1 || size > 2048)
        return 0;
    const int mode = data[0] % 5;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    // Two typed texts where a routine takes two (a date range, a pattern and a value).
    const QStringList parts = text.split(QChar(0x0001));
    const QString a = parts.value(0);
    const QString b = parts.value(1);

    switch (mode) {
    case 0: {
        lookup::QueryCondition c;
        lookup::DieuKienSo(a, QStringLiteral("sotien"), c);
        run(c);
        // A second condition joins the first.
        lookup::DieuKienChuoi(b, QStringLiteral("ten"), QString(), c);
        run(c);
        break;
    }
    case 1: {
        lookup::QueryCondition c;
        lookup::DieuKienChuoi(a, QStringLiteral("ten"), QStringLiteral("chutat"), c);
        run(c);
        break;
    }
    case 2: {
        lookup::QueryCondition c(QStringLiteral("id > 0"), 1);
        lookup::DieuKienKhoangNgay(a, b, QStringLiteral("ngayctchuan"), c);
        run(c);
        break;
    }
    case 3: {
        // A find condition as the windows build it, then as typed.
        const QString built = lookup::joinConditions(lookup::FindCondition::like(QStringLiteral("ten"), a),
                                                  b.isEmpty() ? QString() : lookup::FindCondition::like(QStringLiteral("chutat"), b),
                                                  QString());
        db::Recordset rs = s.query(QStringLiteral("SELECT * FROM main.t"));
        check(rs.ok());
        const lookup::FindCondition f = lookup::FindCondition::parse(built);
        check(f.isValid());
        rs.findFirst(f.predicate());
        const lookup::FindCondition g = lookup::FindCondition::parse(text);
        rs.findFirst(g.predicate());
        rs.findLast(g.predicate());
        break;
    }
    default: {
        lookup::QueryCondition c;
        check(lookup::DieuKienSo(a, QStringLiteral("id"), c) != QStringLiteral("dung") || !c.isEmpty());
        lookup::DieuKienChuoi(b, QStringLiteral("[ten]"), QStringLiteral("t.chutat"), c);
        run(c);
        break;
    }
    }
    return 0;
}
