#pragma once
// A program folder whose finance, reference, own reference and assets files
// are fresh copies of the templates, attached as the run attaches them, with
// every message recorded; editors are opened through their menu command's
// preparation and driven by keys and clicks.
#include "support/keys_ui.h"
#include "support/runcontexts.h"
#include "core/runcontext.h"
#include "support/yearfiles.h"
#include "catalogs/catalogframe_ui.h"
#include "catalogs/catalogopeners_ui.h"
#include "mainwindow/codelists_ui.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/dataview.h"
#include "core/globals.h"
#include "core/messages.h"

#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>
#include <memory>
#include "support/seed.h"
#include "support/qstringprint.h"

namespace catalogtest {

class Fixture : public testsupport::YearFiles {
protected:
    Fixture() : YearFiles(true) {}
    testsupport::ProgramFolder& folder = pf;
    std::unique_ptr<msg::Recorder> rec;

    void SetUp() override
    {
        resetRun();
        SharedState& g = G();
        g.gThuMucChuongTrinh = folder.path();
        g.gDuongDanTCCD = copyTemplate("TCCDgoc.MDB", folder.file(QStringLiteral("TCCD2015.MDB")));
        g.gDuongDanHT = copyTemplate("HTTKgoc.MDB", folder.file(QStringLiteral("HT2015.MDB")));
        g.gDuongDanHTNamLocal = copyTemplate("HTTKgoc.MDB", folder.file(QStringLiteral("data/HT2015.MDB")));
        g.gDuongDanVTTS = copyTemplate("VTTSgoc.mdb", folder.file(QStringLiteral("VTTS.MDB")));
        attach(db::schema::Finance, g.gDuongDanTCCD, &SharedState::gDbTaiChinh);
        attach(db::schema::Reference, g.gDuongDanHT, &SharedState::gDbThamKhao);
        attach(db::schema::Local, g.gDuongDanHTNamLocal, &SharedState::gDbHTNamLocal);
        attach(db::schema::Assets, g.gDuongDanVTTS, &SharedState::gDbVTTS);
        g.gQuyenHan = QStringLiteral("Q-Ks-Ts-Ns");
        // The change stamps count from a first row.
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO reference.thongtinchung (Tendonvi, solanupdate) "
                                          "VALUES ('Công đoàn Trường THCS Nguyễn Du', 0)")));
        if (s.scalar(QStringLiteral("SELECT count(*) FROM finance.khoa")).toInt() == 0) {
            ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO finance.khoa (solanupdate) VALUES (0)")));
        }
        // The main window's code lists open through the catalogues' command,
        // as the program registers them.
        mainwindow::registerCodeListEditors();
        rec = std::make_unique<msg::Recorder>();
    }

    void TearDown() override
    {
        rec.reset();
        resetRun();
    }

    int stamp() { return scalar(QStringLiteral("SELECT solanupdate FROM reference.thongtinchung")).toInt(); }

    template <class W>
    std::unique_ptr<W> open(const char* key)
    {
        CatalogFrame* e = catalog::prepareCatalog(testsupport::sharedRunContext(), QLatin1String(key), nullptr);
        EXPECT_NE(e, nullptr) << key;
        auto* w = qobject_cast<W*>(e);
        EXPECT_NE(w, nullptr) << key;
        if (!w) {
            delete e;
            return nullptr;
        }
        w->show();
        QApplication::setActiveWindow(w);
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return std::unique_ptr<W>(w);
    }

    // Types text key by key (Vietnamese letters as text-carrying key events).
    static void keys(QWidget* w, const QString& text) { testsupport::typeKeys(w, text); }
    static void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Replaces a box's text by typing.
    static void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        keys(box, text);
    }
};

} // namespace catalogtest
