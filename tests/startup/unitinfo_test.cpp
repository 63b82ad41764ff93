// The unit's information and this machine's preparer written through the
// write context on the files of 2015, with no window.
#include "catalogs/catalogs_fixture.h"
#include "startup/unitinfo.h"
#include "support/seed.h"

using namespace catalogstest;

namespace {

class UnitInfoWriter : public catalogstest::Fixture {};

TEST_F(UnitInfoWriter, RowAndPreparerWrittenTogetherOrNotAtAll)
{
    const qint64 id = number("SELECT id FROM reference.thongtinchung");
    unitinfo::Values v;
    v.rowId = id;
    v.fields = {{QStringLiteral("Tendonvi"), QStringLiteral("Công đoàn xã Tân Phú")}, {QStringLiteral("InphieuUNC"), true}};
    v.hasPreparer = true;
    v.preparer = QStringLiteral("Lê Thị Hoa");
    const WriteResult saved = unitinfo::save(ctx(), v);
    ASSERT_TRUE(saved.ok) << saved.message.toStdString();
    EXPECT_EQ(text("SELECT Tendonvi FROM reference.thongtinchung"), QStringLiteral("Công đoàn xã Tân Phú"));
    EXPECT_TRUE(s.scalar(QStringLiteral("SELECT InphieuUNC FROM reference.thongtinchung")).toBool());
    EXPECT_EQ(text("SELECT nguoilapphieu FROM local.thongtinchung"), QStringLiteral("Lê Thị Hoa"));
    // The preparer is this machine's: the reference file's column is left.
    EXPECT_NE(text("SELECT coalesce(nguoilapphieu, '') FROM reference.thongtinchung"), QStringLiteral("Lê Thị Hoa"));

    // A column the file lacks refuses the whole write, the preparer included.
    v.fields = {{QStringLiteral("Tendonvi"), QStringLiteral("Khác")}, {QStringLiteral("khongco"), 1}};
    v.preparer = QStringLiteral("Người khác");
    const WriteResult refused = unitinfo::save(ctx(), v);
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.message.isEmpty());
    EXPECT_EQ(text("SELECT Tendonvi FROM reference.thongtinchung"), QStringLiteral("Công đoàn xã Tân Phú"));
    EXPECT_EQ(text("SELECT nguoilapphieu FROM local.thongtinchung"), QStringLiteral("Lê Thị Hoa"));
}

TEST_F(UnitInfoWriter, AnEmptyTableGetsItsRowOnce)
{
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DELETE FROM reference.thongtinchung")));
    ASSERT_TRUE(unitinfo::ensureRow(ctx()).ok);
    ASSERT_TRUE(unitinfo::ensureRow(ctx()).ok);
    EXPECT_EQ(number("SELECT count(*) FROM reference.thongtinchung"), 1);
    EXPECT_EQ(text("SELECT Tendonvi FROM reference.thongtinchung"), QStringLiteral(" "));
}

} // namespace
