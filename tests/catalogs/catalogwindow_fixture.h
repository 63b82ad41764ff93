#pragma once
// The counterparty and unit windows over the files of the catalogs fixture:
// both catalogue windows registered as the run registers them, the editor
// opened as the menu opens it, and typing into its boxes.
#include "support/keys_ui.h"
#include "support/runcontexts.h"
#include "core/runcontext.h"
#include "catalogs/frmdoituong.h"
#include "catalogs_fixture.h"
#include "mainwindow/frmmain.h"
#include "startup/referencelists.h"
#include "support/unitlists_ui.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

namespace catalogstest {

// `W` is the window class, `Cache` the shared field that keeps its last list.
template <class W, QString SharedState::*Cache>
class WindowFixture : public Fixture {
protected:
    WindowFixture() : Fixture(true) {}
    // After the rows of the test are written.
    void dangKyDanhMuc()
    {
        frmdoituong::registerOpeners();
        ASSERT_TRUE(NapDanhMucThamKhao());
    }
    void TearDown() override
    {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->isVisible())
                t->close();
        delete w;
        testsupport::deleteUnitListWindows();
        // What registerOpeners installed goes with the test.
        referencelists::windows() = {};
        lookup::setHiddenListBuilder({});
        frmmain::setOpener(QStringLiteral("mnudoituong"), frmmain::Opener());
        frmmain::setOpener(QStringLiteral("mnuphongban"), frmmain::Opener());
        Fixture::TearDown();
    }
    // The editor as the menu opens it, shown without waiting.
    void moEditor()
    {
        G().gTruyVanDanhSach.clear();
        (G().*Cache).clear();
        G().gMoTuMenuChinh = QStringLiteral("main");
        w = new W(testsupport::sharedRunContext());
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    void go(QWidget* box, const QString& t)
    {
        box->setFocus();
        if (auto* le = qobject_cast<QLineEdit*>(box))
            le->selectAll();
        else
            static_cast<QPlainTextEdit*>(box)->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        // Vietnamese letters are typed as text events (the test keyboard knows
        // only ASCII keys).
        testsupport::typeKeys(box, t);
    }

    W* w = nullptr;
};

} // namespace catalogstest
