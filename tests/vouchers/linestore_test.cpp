// The line grid's store: the draft's lines are the rows, and every row
// written, added or deleted reaches the scratch lines first, in one
// transaction; a write the disk refuses leaves the draft as it was.
#include "catalogs/catalogs_fixture.h"
#include "support/faultvfs.h"
#include "vouchers/linestore.h"
#include "vouchers/linetable.h"
#include "vouchers/voucherdraft.h"

#include <QtCore/QFileInfo>

using namespace vouchers;

namespace {

namespace fault = testsupport::faultvfs;

class LineStoreTest : public catalogstest::Fixture {
protected:
    void SetUp() override
    {
        catalogstest::Fixture::SetUp();
        for (const auto& [n, no, co, desc] : {std::tuple{1, "1111", "5112", "first"}, std::tuple{2, "6612", "1111", "second"}})
            insert(db::schema::Work, QStringLiteral("chitietcttemp"),
                   {{"chitietctid", n}, {"matkno", no}, {"matkco", co}, {"diengiai", desc}});
        rs = db::Recordset::dynaset(s, QStringLiteral("SELECT * FROM work.chitietcttemp ORDER BY chitietctid"));
        ASSERT_TRUE(rs.ok()) << rs.error().toStdString();
        store.rowsRead(rs);
    }
    void TearDown() override
    {
        fault::clear();
        catalogstest::Fixture::TearDown();
    }

    // "id|debit|credit|description" of each line of the draft, read through
    // the store as the grid reads it.
    QStringList draftLines() const
    {
        QStringList out;
        for (int r = 0; r < lines.rowCount(); ++r) {
            QStringList f;
            for (const char* name : {"id", "matkno", "matkco", "diengiai"})
                f << store.valueAt(rs, r, QLatin1String(name)).toString();
            out << f.join(u'|');
        }
        return out;
    }
    // The same of the scratch lines as stored, in the grid's order.
    QStringList scratchLines()
    {
        return rows(QStringLiteral("SELECT id, matkno, matkco, diengiai FROM work.chitietcttemp ORDER BY chitietctid"));
    }
    bool write()
    {
        return store.writeRow(rs, s, db::schema::Work, {}, [this](int code, const QString& why, bool) {
            refusals << QString::number(code) + u' ' + why;
        });
    }
    bool remove()
    {
        return store.deleteRow(rs, s, db::schema::Work, [this](int code, const QString& why, bool) {
            refusals << QString::number(code) + u' ' + why;
        });
    }

    VoucherDraft draft;
    LineTable lines{draft.lines};
    LineStore store{lines};
    db::Recordset rs;
    QStringList refusals;
};

TEST_F(LineStoreTest, RowsAddedEditedAndDeletedAreInTheDraftAndInTheScratchLines)
{
    ASSERT_EQ(draft.lines.size(), 2);
    EXPECT_EQ(draftLines(), scratchLines());

    // Added: the draft holds the row as stored, its id given by the file.
    ASSERT_TRUE(rs.addNew());
    rs.setValue(QStringLiteral("chitietctid"), 3);
    rs.setValue(QStringLiteral("Matkno"), QStringLiteral("331"));
    rs.setValue(QStringLiteral("Matkco"), QStringLiteral("1111"));
    ASSERT_TRUE(write());
    ASSERT_EQ(draft.lines.size(), 3);
    EXPECT_GT(draft.lines[2].value(QStringLiteral("id")).toLongLong(), 0);
    EXPECT_EQ(lines.text(2, lines::TkNo), QStringLiteral("331"));

    // Edited through `fill`, which runs inside the write.
    rs.setAbsolutePosition(0);
    ASSERT_TRUE(rs.edit());
    ASSERT_TRUE(store.writeRow(rs, s, db::schema::Work,
                               [this] { rs.setValue(QStringLiteral("Diengiai"), QStringLiteral("changed")); },
                               [](int, const QString&, bool) { ADD_FAILURE() << "refused"; }));
    EXPECT_EQ(lines.text(0, lines::DienGiai), QStringLiteral("changed"));

    // Deleted.
    rs.setAbsolutePosition(1);
    ASSERT_TRUE(remove());
    EXPECT_TRUE(refusals.isEmpty()) << refusals.join(u'\n').toStdString();

    const QStringList stored = scratchLines();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_TRUE(stored[0].endsWith(QStringLiteral("|1111|5112|changed"))) << stored[0].toStdString();
    EXPECT_TRUE(stored[1].endsWith(QStringLiteral("|331|1111|"))) << stored[1].toStdString();
    EXPECT_EQ(draftLines(), stored);

    // Read again, or no record set at all: the draft follows.
    exec(QStringLiteral("DELETE FROM work.chitietcttemp WHERE matkno = '331'"));
    ASSERT_TRUE(rs.requery());
    store.rowsRead(rs);
    EXPECT_EQ(draftLines(), scratchLines());
    store.rowsRead(db::Recordset());
    EXPECT_TRUE(draft.lines.isEmpty());
}

TEST_F(LineStoreTest, AWriteTheFullDiskRefusesIsToldOnceAndLeavesTheDraftAsItWas)
{
    struct Case {
        const char* what;
        std::function<bool()> run; // the refused operation
    };
    const Case cases[] = {
        {"add",
         [this] {
             rs.addNew();
             rs.setValue(QStringLiteral("chitietctid"), 3);
             rs.setValue(QStringLiteral("Matkno"), QStringLiteral("331"));
             return write();
         }},
        {"edit",
         [this] {
             rs.setAbsolutePosition(1);
             rs.edit();
             rs.setValue(QStringLiteral("Diengiai"), QStringLiteral("lost"));
             return write();
         }},
        {"delete",
         [this] {
             rs.setAbsolutePosition(0);
             return remove();
         }},
    };
    const QStringList before = draftLines();
    ASSERT_EQ(before, scratchLines());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        refusals.clear();
        // A fresh read of the rows, the draft with them.
        ASSERT_TRUE(rs.requery());
        store.rowsRead(rs);
        fault::fillDisk(QFileInfo(s.pathOf(db::schema::Work)).absolutePath());
        EXPECT_FALSE(c.run());
        fault::clear();
        rs.cancelUpdate();
        ASSERT_EQ(refusals.size(), 1);
        EXPECT_TRUE(refusals[0].startsWith(QStringLiteral("13 "))) << refusals[0].toStdString(); // the disk is full
        EXPECT_EQ(draftLines(), before);
        EXPECT_EQ(scratchLines(), before);
    }
}

TEST_F(LineStoreTest, AnAmountTypedAsTextIsCarriedAsItsNumberFromTheWriteOn)
{
    // A text put in whichever way (a key, F6, a pick) with a number beside it
    // that does not follow: the write takes the number from what is typed;
    // an amount whose text the write leaves alone keeps its number.
    exec(QStringLiteral("UPDATE work.chitietcttemp SET strsotienvnd = '2.000', sotienvnd = 2000000,"
                        " strtygia = '1,5', tygia = 1234 WHERE chitietctid = 1"));
    ASSERT_TRUE(rs.requery());
    store.rowsRead(rs);
    rs.setAbsolutePosition(0);
    ASSERT_TRUE(rs.edit());
    rs.setValue(QStringLiteral("Strsotienvnd"), QStringLiteral("1.250.000,5"));
    rs.setValue(QStringLiteral("StrSoluong"), QStringLiteral("3"));
    ASSERT_TRUE(write());
    EXPECT_EQ(rows(QStringLiteral("SELECT sotienvnd, soluong, tygia, dongia FROM work.chitietcttemp WHERE chitietctid = 1")),
              QStringList{QStringLiteral("1250000500|3000|1234|")});
    const LineAmounts a = LineAmounts::of(draft.lines[0]);
    EXPECT_EQ(a[LineAmount::Vnd].thousandths(), 1250000500);
    EXPECT_EQ(a[LineAmount::Quantity].thousandths(), 3000);
    EXPECT_EQ(a[LineAmount::Rate].thousandths(), 1234); // its text not written: its number kept

    // A new line: its amounts from its texts.
    ASSERT_TRUE(rs.addNew());
    rs.setValue(QStringLiteral("chitietctid"), 3);
    rs.setValue(QStringLiteral("Strsotienngoaite"), QStringLiteral("12,25"));
    ASSERT_TRUE(write());
    EXPECT_EQ(LineAmounts::of(draft.lines[2])[LineAmount::Foreign].thousandths(), 12250);
    EXPECT_EQ(draft.lines[2].value(QStringLiteral("sotienngoaite")).toDouble(), 12250.0);
}

} // namespace
