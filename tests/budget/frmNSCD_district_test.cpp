// A district's quarter walked through the report window from fresh
// installs: two grassroots units of two kinds, each on its own install, type
// their settlement of "Quý I" and their estimate of the year on the chart a
// fresh install ships and send them with "Gửi file BC"; the district takes
// the four files in with "Nhập file BC" and consolidates its settlement
// (B08) and estimate (B15) and the summary books of both (S84, S83). Every
// consolidated line is the inputs' sum by unit kind, worked out by hand
// (consolidate_fixture.h), and the group lines and the closing balance agree
// with the lines. The same again with the units' reports typed on the chart
// earlier versions shipped, their items' total lines and sub-items both.
#include "budget/budgetentry_fixture.h"
#include "budget/budgetexchange.h"
#include "budget/consolidate_fixture.h"
#include "support/earlierchart.h"

#include <QtCore/QFileInfo>

using namespace budgettest;
using namespace constest::district;

namespace {

const QString kDistrict = QStringLiteral("Liên đoàn Lao động huyện Đông Anh");
const QString kDistrictKind = QStringLiteral("Cơ quan LĐLĐ quận, huyện");
const QString kProvince = QStringLiteral("Liên đoàn Lao động thành phố Hà Nội");
const QString kS83 = QStringLiteral("S83-Sổ tổng hợp dự toán thu, chi tài chính công đoàn");

class DistrictQuarter : public StarterEntryFixture {
protected:
    void SetUp() override
    {
        StarterEntryFixture::SetUp();
        if (HasFatalFailure())
            return;
        frmNSCD::sHomNay = [] { return QDate(2015, 4, 10); };
    }
    void TearDown() override
    {
        G().gLaCongDoanCoSo = false;
        StarterEntryFixture::TearDown();
    }

    // An install of its own: the unit's information, an empty register, the
    // window opened again.
    void install(const QString& name, const QString& kind, const QString& superior, bool grassroots)
    {
        if (w) {
            w->Txtchedorieng = QStringLiteral("xem");
            delete w;
            w = nullptr;
            flush();
        }
        for (const char* t : {"chitieuNSCD", "baocaoNSCD", "chitieutonghopNSCD", "TonghopbaocaoNSCD",
                              "TonghopchitietTHNSCD", "chitietTHSNCT", "tonghopchitietTHSNCT"})
            exec(QStringLiteral("DELETE FROM finance.") + QLatin1String(t));
        exec(QStringLiteral("UPDATE reference.thongtinchung SET Tendonvi = ?, Loaidonvi = ?, TencaptrenTT = ?"),
             {name, kind, superior});
        G().gLaCongDoanCoSo = grassroots;
        ASSERT_TRUE(mo());
    }

    // A new report of the own unit, kind and period picked from the header
    // lists, the unit's name typed and left; then each line's figure typed
    // in the amount column, the report saved and sent. The sent file.
    QString typeAndSend(const QString& title, const QString& period, const QString& unit, bool a, const Shape& shape)
    {
        activateMain();
        w->mrecnum->setFocus();
        alt(Qt::Key_N);
        EXPECT_EQ(w->Txtchedorieng, QStringLiteral("nap"));
        chon(w->Combotenloaibaocao, title);
        chon(w->Combotenkybaocao, period);
        w->Mtxttendonvi->setFocus();
        type(unit);
        key(Qt::Key_Return);
        // The own unit's header from its information.
        EXPECT_EQ(w->Txtloaidonvi->text(), a ? kKindA : kKindB);
        EXPECT_EQ(w->TxttencaptrenTT->text(), kDistrict);
        g = w->mLuoiHienHanh;
        const int col = g->columnOf(title.startsWith(QLatin1String("B14")) ? QStringLiteral("StrSodutoan")
                                                                          : QStringLiteral("StrSoquyettoan"));
        for (const auto& [item, sub, v] : linesOf(shape, a)) {
            // Item 24's total the report adds up itself.
            if (item == QLatin1String("24") && sub == QLatin1String("00"))
                continue;
            bam(item.toLatin1().constData(), sub.toLatin1().constData(), col);
            go(QString::number(qint64(v)));
        }
        // Figures typed without their vouchers: the save offers to check them
        // against the accounts, and the unit saves them as they are.
        rec.texts.clear();
        rec.answers = {QStringLiteral("no")};
        click(w->cmdUpdate);
        rec.answers.clear();
        EXPECT_EQ(w->Txtchedorieng, QStringLiteral("xem")) << rec.texts.join(u'\n').toStdString();
        click(w->Cmdxuatfile);
        const QString name = budget::tenFileBaoCao(unit, title, period, QStringLiteral("2015"), QDate(2015, 4, 10));
        const QString sent = pf.path() + QStringLiteral("/BCgui/2015/") + name;
        EXPECT_TRUE(QFileInfo::exists(sent)) << rec.texts.join(u'\n').toStdString();
        return sent;
    }

    // Two grassroots installs type and send; the district's install takes
    // the files in and consolidates.
    void quarter(const Shape& shape, bool earlierChart)
    {
        QStringList sent;
        for (const bool a : {true, false}) {
            install(a ? kUnitA : kUnitB, a ? kKindA : kKindB, kDistrict, true);
            if (earlierChart)
                ASSERT_TRUE(testsupport::layEarlierChart(s, QStringLiteral("reference.MLNSCD")));
            else
                useStarterChart();
            sent << typeAndSend(kB07, QStringLiteral("Quý I"), a ? kUnitA : kUnitB, a, shape);
            sent << typeAndSend(kB14, QStringLiteral("Cả năm"), a ? kUnitA : kUnitB, a, shape);
        }
        install(kDistrict, kDistrictKind, kProvince, false);
        useStarterChart();
        for (const QString& f : sent) {
            frmNSCD::sChonFile = [f](QWidget*) { return f; };
            rec.texts.clear();
            click(w->Cmdnhapfile);
            EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Đã nhập xong dữ liệu trong file báo cáo được chọn!")});
        }
        click(w->Cmdchuyenchedo);
        ASSERT_EQ(w->Cmdcapnhatdulieu->text(), QStringLiteral("&T.hợp BC"));
        struct Target {
            QString title, period, total, level;
        };
        const Target portraits[] = {
            {kB08, QStringLiteral("Quý I"), QStringLiteral("StrSoquyettoan"), QStringLiteral("StrSoquyettoancoso")},
            {kB15, QStringLiteral("Cả năm"), QStringLiteral("StrSodutoan"), QStringLiteral("StrSodutoancoso")},
        };
        for (const Target& t : portraits) {
            SCOPED_TRACE(t.title.left(4).toStdString());
            consolidate(t.title, t.period);
            const QStringList shown = consolidatedLinesShown([&](const QString& item, const QString& sub, bool level) {
                return gridCell(item, sub, level ? t.level : t.total);
            });
            EXPECT_EQ(shown, consolidatedLines());
            save();
        }
        for (const auto& [title, period] : {std::pair{kS84, QStringLiteral("Quý I")}, std::pair{kS83, QStringLiteral("Cả năm")}}) {
            SCOPED_TRACE(title.left(4).toStdString());
            consolidate(title, period);
            forms::DataGrid* grid = w->mLuoiHienHanh;
            const QStringList shown = bookRowsShown(
                grid->rowCount(), [&](int r) { return grid->textAt(r, grid->columnOf(QStringLiteral("tendonvibc"))); },
                [&](int r, const QString& c) {
                    const int at = grid->columnOf(QStringLiteral("Str") + c);
                    EXPECT_GE(at, 0) << c.toStdString();
                    return grid->textAt(r, at);
                });
            EXPECT_EQ(shown, bookRows());
            save();
        }
    }

    // "&Nhập mới" of the consolidated book for a kind and period, then
    // "&T.hợp BC" (Alt+T).
    void consolidate(const QString& title, const QString& period)
    {
        activateMain();
        w->mrecnum->setFocus();
        alt(Qt::Key_N);
        ASSERT_EQ(w->Txtchedorieng, QStringLiteral("nap"));
        chon(w->Combotenloaibaocao, title);
        chon(w->Combotenkybaocao, period);
        rec.texts.clear();
        activateMain();
        w->Mtxttendonvi->setFocus();
        alt(Qt::Key_T);
        // The working notice alone.
        EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Máy tính đang tổng hợp...")});
        g = w->mLuoiHienHanh;
    }
    void save()
    {
        rec.texts.clear();
        click(w->cmdUpdate);
        EXPECT_EQ(w->Txtchedorieng, QStringLiteral("xem")) << rec.texts.join(u'\n').toStdString();
    }
    // A cell of the grid on show, by item, sub-item and bound field.
    QString gridCell(const QString& item, const QString& sub, const QString& field)
    {
        forms::DataGrid* grid = w->mLuoiHienHanh;
        const int cm = grid->columnOf(QStringLiteral("masomuc")), cs = grid->columnOf(QStringLiteral("masotieumuc"));
        const int cf = grid->columnOf(field);
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->textAt(r, cm) == item && grid->textAt(r, cs) == sub)
                return grid->textAt(r, cf);
        return QStringLiteral("<none>");
    }
};

TEST_F(DistrictQuarter, ReportsTypedOnTheFreshChartConsolidateToTheirSumsByUnitKind)
{
    quarter(kTotals, false);
}

TEST_F(DistrictQuarter, ReportsWithTotalsAndSubItemsBothTypedCountEachFigureOnce)
{
    quarter(kTotalsAndSubItems, true);
}

} // namespace
