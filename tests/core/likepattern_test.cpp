// A name typed with like()'s wildcards or escape matches only itself, inside
// a longer text or at its start, letter case aside.
#include "core/likepattern.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"

#include <gtest/gtest.h>
#include "support/seed.h"

TEST(LikePattern, TypedWildcardsMatchOnlyThemselves)
{
    db::Session s;
    ASSERT_TRUE(testsupport::seedScript(s, "CREATE TABLE t (x TEXT COLLATE NOCASE)"));
    for (const char* v : {"Tổ 50%", "Tổ 50 người", "Quỹ a_b", "Quỹ axb", "Phòng \\ kho", "Phòng kho", "TỔ 1"})
        ASSERT_TRUE(testsupport::seed(s, "INSERT INTO t VALUES (?)", {QString::fromUtf8(v)}));
    struct Case {
        const char* typed;
        const char* contains; // the texts holding it, in table order
        const char* starts;   // those beginning with it
    };
    const Case cases[] = {
        {"50%", "Tổ 50%", ""},
        {"a_b", "Quỹ a_b", ""},
        {"\\", "Phòng \\ kho", ""},
        {"tổ", "Tổ 50%|Tổ 50 người|TỔ 1", "Tổ 50%|Tổ 50 người|TỔ 1"},
        {"Quỹ a_", "Quỹ a_b", "Quỹ a_b"},
        {"%", "Tổ 50%", ""},
    };
    const auto matching = [&](const QString& pattern) {
        QStringList out;
        const db::Recordset rs = s.query("SELECT x FROM t WHERE x LIKE ? ORDER BY rowid", {pattern});
        for (int i = 0; i < rs.recordCount(); ++i)
            out << rs.valueAt(i, 0).toString();
        return out.join(u'|');
    };
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        EXPECT_EQ(matching(likeContains(typed)), QString::fromUtf8(c.contains)) << c.typed;
        EXPECT_EQ(matching(likeLiteral(typed) + u'%'), QString::fromUtf8(c.starts)) << c.typed;
    }
}
