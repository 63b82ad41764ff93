// A user who may only view opens the asset window, in the register and in
// the depreciation tables: the shared files stay byte for byte as they were
// (the list behind the filter lists is a query of the work database).
#include "frmTSCD_fixture.h"
#include "support/sharedfiles.h"

#include <QtCore/QCoreApplication>

using namespace assetstest;

namespace {

class AssetWindowViewOnly : public WindowFixture {};

TEST_F(AssetWindowViewOnly, OpeningWritesNothingToTheSharedFiles)
{
    const qint64 id = asset(QStringLiteral("2010101"), 1, QStringLiteral("Máy A"), 8000000, QStringLiteral("10"),
                            QStringLiteral("01/01/2014"));
    insert(db::schema::Assets, QStringLiteral("haomontscd"),
           {{"idtscd", id}, {"maloaits", "2010101"}, {"namhaomon", "2014"}, {"sohaomonnam", 800000}});
    G().gQuyenHan = QStringLiteral("Kx-Tx-Nx");
    for (const char* mode : {"tscd", "haomon"}) {
        SCOPED_TRACE(mode);
        const QList<QByteArray> before = testsupport::sharedFileBytes();
        open(mode);
        ASSERT_TRUE(w);
        QTest::keyClick(w, Qt::Key_PageDown);
        QCoreApplication::processEvents(); // what the key posted has run
        EXPECT_EQ(testsupport::sharedFileBytes(), before);
        w->setWindowMode(WindowMode::View);
        w->close();
        delete w.data();
    }
}

} // namespace
