// A user who may only view opens the report window: the shared files stay
// byte for byte as they were (the window's stored queries live in the work
// database), and moving through the reports writes nothing either.
#include "budget/budget_fixture.h"
#include "support/sharedfiles.h"
#include "core/rights.h"

using namespace budgettest;

namespace {

class ReportWindowViewOnly : public Fixture {};

TEST_F(ReportWindowViewOnly, OpeningWritesNothingToTheSharedFiles)
{
    moChuongTrinh();
    G().gQuyenHan = QStringLiteral("Kx-Tx-Nx");
    const QList<QByteArray> before = testsupport::sharedFileBytes();
    frmNSCD* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    flush();
    QTest::keyClick(w, Qt::Key_PageDown);
    QTest::keyClick(w, Qt::Key_PageUp);
    flush();
    EXPECT_EQ(testsupport::sharedFileBytes(), before);
    // The view-only notice only.
    EXPECT_EQ(rec.texts, QStringList{rights::viewOnlyMessage()});
}

} // namespace
