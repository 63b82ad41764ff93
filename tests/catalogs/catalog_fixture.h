#pragma once
// A program folder whose finance, reference, own reference and assets files
// are fresh copies of the templates, attached as the run attaches them, with
// every message recorded; editors are opened through their menu command's
// preparation and driven by keys and clicks.
#include "support/testsupport.h"
#include "catalogs/catalogframe_ui.h"
#include "catalogs/catalogopeners_ui.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/dataview.h"
#include "startup/globals.h"
#include "startup/messages.h"

#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>
#include <memory>

static inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace catalogtest {

class Fixture : public ::testing::Test {
protected:
    testsupport::ProgramFolder folder{true, true};
    db::Session& s = db::Session::instance();
    std::unique_ptr<msg::Recorder> rec;

    void SetUp() override
    {
        resetSharedState();
        s.detachAll();
        SharedState& g = G();
        g.gThuMucChuongTrinh = folder.path();
        auto copy = [&](const char* tmpl, const char* name) {
            const QString to = folder.file(QLatin1String(name));
            EXPECT_TRUE(QFile::copy(folder.data() + u'/' + QLatin1String(tmpl), to));
            QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            return to;
        };
        g.gDuongDanTCCD = copy("TCCDgoc.MDB", "TCCD2015.MDB");
        g.gDuongDanHT = copy("HTTKgoc.MDB", "HT2015.MDB");
        g.gDuongDanHTNamLocal = copy("HTTKgoc.MDB", "data/HT2015.MDB");
        g.gDuongDanVTTS = copy("VTTSgoc.mdb", "VTTS.MDB");
        ASSERT_TRUE(s.attach(db::schema::Finance, g.gDuongDanTCCD));
        ASSERT_TRUE(s.attach(db::schema::Reference, g.gDuongDanHT));
        ASSERT_TRUE(s.attach(db::schema::Local, g.gDuongDanHTNamLocal));
        ASSERT_TRUE(s.attach(db::schema::Assets, g.gDuongDanVTTS));
        g.gDbTaiChinh = db::Database(&s, db::schema::Finance);
        g.gDbThamKhao = db::Database(&s, db::schema::Reference);
        g.gDbHTNamLocal = db::Database(&s, db::schema::Local);
        g.gDbVTTS = db::Database(&s, db::schema::Assets);
        g.gQuyenHan = QStringLiteral("Q-Ks-Ts-Ns");
        // The change stamps count from a first row.
        ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO reference.thongtinchung (Tendonvi, solanupdate) "
                                          "VALUES ('Công đoàn Trường THCS Nguyễn Du', 0)")));
        if (s.scalar(QStringLiteral("SELECT count(*) FROM finance.khoa")).toInt() == 0) {
            ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO finance.khoa (solanupdate) VALUES (0)")));
        }
        rec = std::make_unique<msg::Recorder>();
    }

    void TearDown() override
    {
        rec.reset();
        s.detachAll();
        resetSharedState();
    }

    void exec(const QString& sql, const db::Params& p = {}) { ASSERT_TRUE(s.exec(sql, p)) << s.lastError().toStdString(); }
    QVariant scalar(const QString& sql, const db::Params& p = {}) { return s.scalar(sql, p); }
    // The rows of a query, each row's columns joined by "|".
    QStringList rows(const QString& sql)
    {
        QStringList out;
        const db::Recordset r = s.query(sql);
        for (int i = 0; i < r.recordCount(); ++i) {
            QStringList cols;
            for (int c = 0; c < r.fieldCount(); ++c)
                cols << r.valueAt(i, c).toString();
            out << cols.join(u'|');
        }
        return out;
    }
    int stamp() { return scalar(QStringLiteral("SELECT solanupdate FROM reference.thongtinchung")).toInt(); }

    template <class W>
    std::unique_ptr<W> open(const char* key)
    {
        CatalogFrame* e = catalog::prepareCatalog(QLatin1String(key), nullptr);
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
    static void keys(QWidget* w, const QString& text)
    {
        for (QChar c : text) {
            if (c.unicode() < 128)
                QTest::keyClick(w, char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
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
