// "BC ĐV chưa QT" in the input book: temporary reports for the units that
// moved funds on items 43/44 and sent no settlement for the chosen period,
// made through the entry steps, and their removal; the period dialog and the
// questions answered by keys.
#include "budget/budgetentry_fixture.h"
#include "support/runcontexts.h"

#include "ui/frmtbao.h"
#include "support/msgkeys_ui.h"

#include <QtCore/QTimer>
#include "support/reportkinds.h"
#include "support/budgetprobe_ui.h"

using namespace reportkinds;

using namespace budgettest;

namespace {

const QString kBD = QStringLiteral("Liên đoàn Lao động quận Ba Đình");
const QString kBV = QStringLiteral("Bệnh viện Đa khoa Đống Đa");
const QString kDL = QStringLiteral("Công đoàn cơ sở Điện lực");
const QString kKD = QStringLiteral("Công đoàn Trường Tiểu học Kim Đồng");
const QString k6T1 = QStringLiteral("6 tháng đầu năm");

// The period dialog's own words, typed by keys: "lap N" / "xoa N" choose the
// Nth period of the list with the arrow keys (or type the period) and press
// "Lập BC" / "Xoá BC"; "thoi" tabs to "Thôi". Other words as the shared
// key-answer helper types them.
bool periodKeys(const QString& a, const std::function<QWidget*()>& focused)
{
    if (a.startsWith(QLatin1String("lap ")) || a.startsWith(QLatin1String("xoa "))) {
        bool number = false;
        const int n = a.mid(4).toInt(&number);
        if (number)
            for (int i = n; i > 0; --i)
                QTest::keyClick(focused(), Qt::Key_Down);
        else
            for (QChar ch : a.mid(4)) {
                if (ch.unicode() < 128)
                    QTest::keyClick(focused(), char(ch.unicode()));
                else
                    QTest::sendKeyEvent(QTest::Click, focused(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
            }
        QTest::keyClick(focused(), Qt::Key_Tab);
        if (a.startsWith(QLatin1String("xoa ")))
            QTest::keyClick(focused(), Qt::Key_Tab);
        QTest::keyClick(focused(), Qt::Key_Return);
        return true;
    }
    if (a == QLatin1String("thoi")) {
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(focused(), Qt::Key_Tab);
        QTest::keyClick(focused(), Qt::Key_Return);
        return true;
    }
    return false;
}

struct Answers : testsupport::KeyAnswers {
    explicit Answers(QStringList answers) : KeyAnswers(std::move(answers), periodKeys) {}
};

class TempReports : public EntryFixture {
protected:
    void SetUp() override
    {
        EntryFixture::SetUp();
        if (HasFatalFailure())
            return;
        for (auto [name, code, type] : {std::tuple{kBD, "BD", "Cơ quan LĐLĐ quận, huyện"},
                                        std::tuple{kBV, "BV", "Đơn vị trực thuộc"}, std::tuple{kDL, "DL", "Cơ sở HCSN TW"},
                                        std::tuple{kKD, "KD", "Hội"}})
            phongBan(name, QLatin1String(code), QString(), QString::fromUtf8(type));
        // Transfers: BD pays in, BV on both sides, DL (settled), a unit
        // outside the list, a line without a name, KD of a type without a report.
        dong43("43", kBD, QString());
        dong43("44", kBV, QString());
        dong43("43", QString(), kBV);
        dong43("44", QString(), kDL);
        dong43("43", QStringLiteral("Phòng Y tế"), QString());
        dong43("43", QString(), QString());
        dong43("44", kKD, QString());
        dong43("45", QStringLiteral("Công đoàn cơ sở Hoà Bình"), QString());
        idDL = baoCao(kB07, k6T1, kDL, QStringLiteral("DL"), 0, {"05", "22"});
        idQuy = baoCao(kB07, QStringLiteral("Quý I"), kBD, QStringLiteral("BD"), 1111, {"05"});
        // An ordinary report whose note happens to read "xoa".
        exec(QStringLiteral("UPDATE finance.chitieuNSCD SET StrSoduyetquyettoan = 'xoa' WHERE IDdonvi = ?"), {idHoaBinh});
        ASSERT_TRUE(mo());
        frmtbao::setOwnerWindow(main);
        setUpMessageDialog();
    }
    void TearDown() override
    {
        dismissNotice();
        frmtbao::setOwnerWindow(nullptr);
        EntryFixture::TearDown();
    }
    void dong43(const char* muc, const QString& no, const QString& co)
    {
        insert(db::schema::Finance, QStringLiteral("chitietct"),
               {{"idct", 1}, {"mucNSCD", muc}, {"tenphongbanno", no}, {"tenphongbanco", co}});
    }
    // The button pressed from the keyboard, the dialogs answered by keys.
    QStringList bam(const QStringList& answers)
    {
        Answers a(answers);
        QApplication::setActiveWindow(main);
        BudgetWindowProbe::controls(w).CmdlapBCchuaQT->setFocus();
        QTest::keyClick(BudgetWindowProbe::controls(w).CmdlapBCchuaQT, Qt::Key_Space);
        QApplication::processEvents();
        EXPECT_EQ(a.left(), 0) << a.texts.join(u'\n').toStdString();
        EXPECT_TRUE(a.unexpected.isEmpty()) << a.unexpected.join(u'\n').toStdString();
        return a.texts;
    }
    // Every report of the input book: unit, kind, period, mark, number of lines.
    QStringList baoCaoTam()
    {
        return rows(QStringLiteral("SELECT tendonvi, substr(loaibaocao, 1, 4), kybaocao, IDphongban, TencaptrenTT, "
                                   "madonvi, (SELECT count(*) FROM finance.chitieuNSCD c WHERE c.IDdonvi = b.id) > 0 "
                                   "FROM finance.baocaoNSCD b WHERE IDphongban <> 0 ORDER BY id"));
    }
    qint64 idDL = 0, idQuy = 0;
};

const QString kHoi = QStringLiteral("Chọn kỳ báo cáo để lập hoặc xoá báo cáo 'tạm thời' của các đơn vị chưa nộp BC quyết "
                                    "toán.");
const QString kXong = QStringLiteral("Đã lập xong các báo cáo tạm thời cho các đơn vị chưa có BC quyết toán.");

TEST_F(TempReports, MakesTheMissingReportsOnceThenDeletesThePeriodsTemporaryOnes)
{
    const QStringList before = baoCaoTam();
    const qlonglong lines0 = number(QStringLiteral("SELECT count(*) FROM finance.chitieuNSCD"));
    // The third period of the list.
    EXPECT_EQ(bam({QStringLiteral("lap 3"), QStringLiteral("ok")}), (QStringList{kHoi, kXong}));
    // By name: BV, then BD; DL has its report, KD's type takes none.
    const QStringList made = before + QStringList{kBV + QStringLiteral("|B08b|6 tháng đầu năm|5555|") + kMinh + QStringLiteral("|BV|0"),
                                                  kBD + QStringLiteral("|B08-|6 tháng đầu năm|5555|") + kMinh + QStringLiteral("|BD|1")};
    EXPECT_EQ(baoCaoTam(), made);
    // The register marks them, and the window is back in view mode.
    EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("xem"));
    EXPECT_EQ(BudgetWindowProbe::state(w).mKhongHoi, 0);
    EXPECT_TRUE(shownRows(w).join(u'\n').contains(QStringLiteral("(T)")));

    // Again: nothing new.
    EXPECT_EQ(bam({QStringLiteral("lap 3"), QStringLiteral("ok")}), (QStringList{kHoi, kXong}));
    EXPECT_EQ(baoCaoTam(), made);

    // "Xoá BC", "Không": nothing; "Có": the period's temporary reports and
    // only their lines go.
    const QString ask = QStringLiteral("Có chắc chắn muốn xoá các báo cáo tạm thời đã lập cho kỳ báo cáo '6 tháng đầu "
                                       "năm' không ?");
    EXPECT_EQ(bam({QStringLiteral("xoa 3"), QStringLiteral("no")}), (QStringList{kHoi, ask}));
    EXPECT_EQ(baoCaoTam(), made);
    EXPECT_EQ(bam({QStringLiteral("xoa 3"), QStringLiteral("yes"), QStringLiteral("ok")}),
              (QStringList{kHoi, ask, QStringLiteral("Đã xoá xong các báo cáo tạm thời được chọn.")}));
    EXPECT_EQ(baoCaoTam(), before);
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chitieuNSCD")), lines0);
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chitieuNSCD WHERE StrSoduyetquyettoan = 'xoa'")), 4);
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chitieuNSCD WHERE IDdonvi NOT IN (SELECT id FROM "
                                    "finance.baocaoNSCD)")),
              0);
}

TEST_F(TempReports, ThoiAPeriodWithoutCodeAndViewRightsChangeNothing)
{
    const QStringList before = rows(QStringLiteral("SELECT id, tendonvi, IDphongban FROM finance.baocaoNSCD ORDER BY id"));
    // "Thôi".
    {
        Answers a({QStringLiteral("thoi")});
        QApplication::setActiveWindow(main);
        BudgetWindowProbe::controls(w).CmdlapBCchuaQT->setFocus();
        QTest::keyClick(BudgetWindowProbe::controls(w).CmdlapBCchuaQT, Qt::Key_Space);
        QApplication::processEvents();
        EXPECT_EQ(a.texts, QStringList{kHoi});
    }
    // "Xoá BC" without a period chosen answers "no" too.
    EXPECT_EQ(bam({QStringLiteral("xoa 0")}), QStringList{kHoi});
    EXPECT_EQ(rows(QStringLiteral("SELECT id, tendonvi, IDphongban FROM finance.baocaoNSCD ORDER BY id")), before);
    // A typed period outside the list has no code: the ordinary reports
    // (code 0) are never taken for temporary ones.
    EXPECT_EQ(bam({QStringLiteral("xoa Tháng 7"), QStringLiteral("ok")}),
              (QStringList{kHoi, QStringLiteral("Không lập, xoá báo cáo tạm thời cho kỳ báo cáo Tháng 7")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT id, tendonvi, IDphongban FROM finance.baocaoNSCD ORDER BY id")), before);

    G().gQuyenHan = QStringLiteral("Ks-Ts-Nx");
    testsupport::refreshKeptFromShared(); // as the command that changes the run
    EXPECT_EQ(bam({QStringLiteral("ok")}),
              QStringList{QStringLiteral("Bạn chỉ có quyền xem, không có quyền nạp sửa số liệu!")});
    EXPECT_EQ(rows(QStringLiteral("SELECT id, tendonvi, IDphongban FROM finance.baocaoNSCD ORDER BY id")), before);
}

} // namespace
