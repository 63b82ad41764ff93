#pragma once
// The asset window over the 2015 fixture: the kind list with its leaf kinds
// (1010101 "Nhà làm việc", abbreviation "nlv", unit "Cái", rate 4; 1010102,
// 2010101, 6010101, 7010101), a unit list and an abbreviation list, the
// window opened in the mode asked and driven with keys.
#include "assets_fixture.h"
#include "support/runcontexts.h"

#include "assets/frmTSCD.h"
#include "platform/forms/datagrid.h"
#include "support/keys_ui.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace assetstest {

class WindowFixture : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        SharedState& g = G();
        const auto kind = [&](const char* code, const char* name, const char* ab, const char* rate, const char* leaf) {
            insert(QStringLiteral("reference"), QStringLiteral("loaits"),
                   {{"maloaits", code}, {"tenloaits", QString::fromUtf8(name)}, {"chutat", ab}, {"donvitinh", "Cái"},
                    {"strtylehaomon", rate}, {"tylehaomon", DocSo(QLatin1String(rate), 1000)}, {"lachitiet", leaf}});
        };
        exec(QStringLiteral("DELETE FROM reference.loaits"));
        kind("10101", "Nhà cửa", "nc", "", "");
        kind("1010101", "Nhà làm việc", "nlv", "4", "CT");
        kind("1010102", "Nhà kho", "nk", "4", "CT");
        kind("2010101", "Máy móc", "mm", "10", "CT");
        kind("6010101", "Phần mềm", "pm", "", "CT");
        kind("7010101", "Tài sản khác", "tsk", "", "CT");
        exec(QStringLiteral("DELETE FROM reference.phongban"));
        insert(QStringLiteral("reference"), QStringLiteral("phongban"),
               {{"tenphongban", "Phòng Tài vụ"}, {"Maphongban", "TV"}, {"chutat", "ptv"}});
        insert(QStringLiteral("reference"), QStringLiteral("phongban"),
               {{"tenphongban", "Văn phòng"}, {"Maphongban", "VP"}, {"chutat", "vp"}});
        g.gRsLoaiTS = db::Recordset::snapshot(s, QStringLiteral("SELECT * FROM reference.loaits ORDER BY tenloaits"));
        g.gRsPhongBan = db::Recordset::snapshot(s, QStringLiteral("SELECT * FROM reference.phongban ORDER BY tenphongban"));
        g.gRsChuTat = db::Recordset::snapshot(s, QStringLiteral("SELECT 'sc' AS chutat, 'Sửa chữa' AS chudu"));
    }
    void TearDown() override
    {
        if (w) {
            w->setWindowMode(WindowMode::View);
            w->close();
            delete w.data();
        }
        Fixture::TearDown();
    }

public:
    void open(const char* mode = "tscd")
    {
        G().gCheDoTaiSan = QLatin1String(mode);
        G().gDangNhapTaiSan = true;
        w = new frmTSCD(testsupport::sharedRunContext());
        w->Form_Load();
        w->resize(1300, 760);
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // The depreciation grid's row of an asset code, and one of its cells.
    int rowOf(const QString& code)
    {
        for (int r = 0; r < w->controls().Data1.recordCount(); ++r)
            if (w->controls().DBGridhaomon->textAt(r, 1) == code)
                return r;
        return -1;
    }
    QString at(const QString& code, int col) { return w->controls().DBGridhaomon->textAt(rowOf(code), col); }
    static void type(const QString& t)
    {
        for (QChar ch : t) {
            QWidget* f = QApplication::focusWidget();
            if (ch.unicode() < 128)
                QTest::keyClick(f, char(ch.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, f, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
    static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), k, m);
    }
    // A box emptied and typed as the user does; the focus stays in it.
    static void box(QLineEdit* e, const QString& t)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        type(t);
    }
    // Types a cell of the grid's current row and commits it with Enter.
    static void cell(forms::DataGrid* g, int col, const QString& t)
    {
        g->setFocus();
        g->setCol(col);
        type(t);
        key(Qt::Key_Return);
    }
    // A button pressed from the keyboard: it takes the focus, as a click
    // does, and Space presses it.
    static void click(QAbstractButton* b)
    {
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
    }

    QPointer<frmTSCD> w;
};

} // namespace assetstest
