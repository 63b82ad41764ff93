#pragma once
// The report window over a small budget chart whose rows carry layout orders
// for the settlement (B07-), estimate (B14-), consolidated (B15-, B08-),
// autonomy (B05-) and service-unit (B09-) kinds, and a small tree of asset
// kinds (B20-); helpers that start a new report and type into the cells of
// its grid with keys.
#include "budget/budget_fixture.h"

#include "budget/budgetamounts.h"
#include "budget/starterchart_fixture.h"
#include "support/testsupport.h"

#include <QtWidgets/QAbstractItemView>
#include "support/reportkinds.h"
#include "support/budgetprobe_ui.h"

namespace budgettest {

using namespace reportkinds;

class EntryFixture : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        if (HasFatalFailure())
            return;
        exec(QStringLiteral("DELETE FROM reference.MLNSCD"));
        // muc, tieumuc, text, then the orders in quyettoan, dutoan, THdutoan,
        // THquyettoan, khoanchi, BCketquaSNCT (0: not in that layout). Rows
        // are stored out of every layout's order.
        struct Row {
            const char *muc, *tieumuc, *text;
            int q, d, thd, thq, kc, sn;
        };
        const Row chart[] = {
            {"49", "00", "Kinh phí phải nộp cấp trên", 13, 0, 0, 14, 0, 0},
            {"48", "00", "Tích luỹ cuối kỳ", 12, 10, 12, 13, 0, 0},
            {"I", "A", "Thu tài chính công đoàn", 1, 1, 1, 1, 0, 0},
            {"I", "B", "Tổng cộng thu", 2, 2, 2, 2, 0, 0},
            {"10", "00", "Số đoàn viên", 3, 3, 3, 3, 1, 2},
            {"22", "00", "Thu kinh phí công đoàn", 4, 4, 4, 4, 0, 0},
            {"22", "01", "Kinh phí khối HCSN", 0, 0, 5, 5, 0, 0},
            {"22", "02", "Kinh phí khối SXKD", 0, 0, 6, 6, 0, 0},
            {"24", "00", "Thu khác", 5, 5, 7, 7, 0, 0},
            {"25", "00", "Kinh phí cấp trên cấp", 6, 6, 8, 8, 0, 0},
            {"25", "01", "Kinh phí cấp trên cấp - đơn vị trực tiếp", 0, 0, 0, 9, 0, 0},
            {"26", "00", "Tài chính tích luỹ đầu kỳ", 7, 0, 0, 0, 0, 0},
            {"II", "A", "Chi tài chính công đoàn", 8, 7, 9, 10, 0, 0},
            {"II", "B", "Tổng cộng chi", 9, 8, 10, 11, 0, 0},
            {"29", "00", "Chi quản lý hành chính", 10, 0, 0, 0, 2, 0},
            {"29", "01", "Chi lương", 0, 0, 0, 0, 3, 0},
            {"29", "02", "Chi khác", 0, 0, 0, 0, 4, 0},
            {"30", "00", "Chi hoạt động phong trào", 11, 9, 11, 12, 5, 0},
            {"13", "00", "Dòng không có trong mẫu nào", 0, 0, 0, 0, 0, 0},
            {"05", "00", "Thu hoạt động sự nghiệp", 0, 0, 0, 0, 0, 1},
        };
        for (const Row& r : chart)
            insert(db::schema::Reference, QStringLiteral("MLNSCD"),
                   {{"muc", r.muc}, {"tieumuc", r.tieumuc}, {"ploaibc", "1"}, {"chitieu", QString::fromUtf8(r.text)},
                    {"quyettoan", r.q}, {"dutoan", r.d}, {"THdutoan", r.thd}, {"THquyettoan", r.thq},
                    {"khoanchi", r.kc}, {"BCketquaSNCT", r.sn}});
        exec(QStringLiteral("DELETE FROM reference.loaits"));
        int order = 0;
        for (const char* code : {"1", "101", "10101", "1010101", "1010102", "102"})
            insert(db::schema::Reference, QStringLiteral("loaits"),
                   {{"maloaits", code}, {"tenloaits", QStringLiteral("Tài sản ") + QLatin1String(code)},
                    {"donvitinh", "cái"}, {"TSCD", ++order}});
        // The change stamp the saves and deletes bump.
        if (number(QStringLiteral("SELECT count(*) FROM finance.khoa")) == 0)
            exec(QStringLiteral("INSERT INTO finance.khoa (solanupdate) VALUES (3)"));
    }

    // The budget chart a fresh install ships, in place of the fixture's own.
    void useStarterChart() { copyStarterChart(s); }

    // Opens the window; false when it did not open.
    bool mo()
    {
        w = moCuaSo();
        return w != nullptr;
    }
    // "&Nhập mới" for a report of `title` (the title box as the kind list
    // leaves it).
    void moi(const QString& title)
    {
        if (!title.isNull())
            BudgetWindowProbe::controls(w).Txtloaibaocao->setText(title);
        click(BudgetWindowProbe::controls(w).cmdAdd);
        g = BudgetWindowProbe::state(w).mLuoiHienHanh;
    }

    // A closed message dialog leaves no window active, a closed header list
    // leaves its popup the active one: keys need the main window's back.
    void activateMain()
    {
        if (QApplication::activeWindow() != main) {
            QApplication::setActiveWindow(main);
            (void)QTest::qWaitForWindowActive(main);
        }
    }
    // Alt+`k` where the focus is (the window's own focus when none).
    void alt(Qt::Key k)
    {
        activateMain();
        QWidget* f = QApplication::focusWidget();
        QTest::keyClick(f ? f : w->focusWidget() ? w->focusWidget() : w, k, Qt::AltModifier);
    }

    // Picks an entry of a header list as a click on it would.
    void chon(QComboBox* c, const QString& entry)
    {
        const int i = c->findText(entry);
        ASSERT_GE(i, 0) << entry.toStdString();
        c->showPopup();
        QAbstractItemView* v = c->view();
        v->setCurrentIndex(v->model()->index(i, 0));
        QTest::keyClick(v, Qt::Key_Return);
    }
    // Types into whatever has the focus (Vietnamese letters as text events).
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
    static void key(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }
    // A header box given a text with keys; a box that takes no typing (the
    // unit kind, the period) as its pick list writes it.
    void box(QLineEdit* e, const QString& t)
    {
        if (e->isReadOnly()) {
            e->setFocus();
            e->setText(t);
            BudgetWindowProbe::controls(w).Data1.setDataChanged(e, true);
            return;
        }
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        type(t);
    }

    // The grid stands on the line of an item and sub-item (a move of its view,
    // as a click on the line would make it).
    void den(const QString& item, const QString& sub = QStringLiteral("00"))
    {
        ASSERT_TRUE(BudgetWindowProbe::state(w).mDuLieuHienHanh->findFirst([&](const db::RowRef& r) {
            return r.text(QStringLiteral("masomuc")) == item && r.text(QStringLiteral("masotieumuc")) == sub;
        })) << item.toStdString() << "-" << sub.toStdString();
    }
    // Types a cell of the current line and commits it with Enter.
    void o(int col, const QString& t)
    {
        activateMain();
        g->setFocus();
        g->setCol(col);
        type(t);
        key(Qt::Key_Return);
    }
    // A click on the amount cell `col` of a line, as the user moves there.
    void bam(const char* item, const char* sub, int col)
    {
        const db::Recordset rs = BudgetWindowProbe::state(w).mDuLieuHienHanh->recordset();
        int at = -1;
        for (int i = 0; i < rs.recordCount() && at < 0; ++i)
            if (rs.valueAt(i, QStringLiteral("masomuc")).toString() == QLatin1String(item)
                && rs.valueAt(i, QStringLiteral("masotieumuc")).toString() == QLatin1String(sub))
                at = i;
        ASSERT_GE(at, 0) << item << "-" << sub;
        const QModelIndex i = g->model()->index(at, col);
        g->scrollTo(i);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
        ASSERT_EQ(g->currentRecord(), at);
    }
    // Types a cell and presses Enter, staying on the line.
    void go(const QString& t)
    {
        type(t);
        key(Qt::Key_Return);
    }
    // Leaves the line with an arrow key, which writes it.
    void ghi()
    {
        g->setFocus();
        key(g->currentRecord() + 1 < BudgetWindowProbe::state(w).mDuLieuHienHanh->recordCount() ? Qt::Key_Down : Qt::Key_Up);
    }
    // The text of a column of the current line, as the grid shows it.
    QString cot(int col) const { return g->columnText(col); }
    // The stored text of an amount column of the first scratch line of a code.
    QString dong(const QString& item, const QString& sub, const QString& column)
    {
        return text(QStringLiteral("SELECT Str%1 FROM work.chitieuNSCDtemp WHERE masomuc = ? AND masotieumuc = ? "
                                   "ORDER BY stt, id LIMIT 1")
                        .arg(column),
                    {item, sub});
    }
    // Gives a scratch line a figure (text and number) and shows it again.
    void soLieu(const QString& item, const QString& sub, const QString& column, const QString& shown)
    {
        exec(QStringLiteral("UPDATE work.chitieuNSCDtemp SET Str%1 = ?, %1 = ? WHERE masomuc = ? AND masotieumuc = ?")
                 .arg(column),
             {shown, budget::numberOfText(shown), item, sub});
        BudgetWindowProbe::state(w).mDuLieuHienHanh->reread();
    }

    frmNSCD* w = nullptr;
    forms::DataGrid* g = nullptr;
};

// The entry fixture over the budget chart a fresh install ships.
class StarterEntryFixture : public EntryFixture {
protected:
    void SetUp() override
    {
        EntryFixture::SetUp();
        if (HasFatalFailure())
            return;
        useStarterChart();
    }
};

} // namespace budgettest
