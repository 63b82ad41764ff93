// The unit of a report's header in the report window: a unit's abbreviation
// or code typed into the unit box, the F5 lookup, the duplicate refused at
// the choice, the own unit's name filling the header and its number of
// full-time officials, and the unit-name search of the register in view mode.
#include "budget/budgetentry_fixture.h"
#include "support/runcontexts.h"

#include "catalogs/frmdoituong.h"
#include "catalogs/frmphongban.h"
#include "startup/frmthongtinchung.h"
#include "support/modal_ui.h"
#include "support/budgetprobe_ui.h"

using namespace budgettest;

namespace {

const QString kBaDinh = QStringLiteral("Liên đoàn Lao động quận Ba Đình");
const QString kCoQuanBaDinh = QStringLiteral("Cơ quan LĐLĐ quận Ba Đình");

class ReportUnit : public EntryFixture {
protected:
    void SetUp() override
    {
        EntryFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Items 17 to 19 in the settlement, estimate and consolidated layouts.
        int order = 20;
        for (const char* muc : {"17", "18", "19"}) {
            ++order;
            insert(db::schema::Reference, QStringLiteral("MLNSCD"),
                   {{"muc", muc}, {"tieumuc", "00"}, {"ploaibc", "1"}, {"chitieu", QStringLiteral("Số cán bộ")},
                    {"quyettoan", order}, {"dutoan", order}, {"THdutoan", order}, {"THquyettoan", order},
                    {"khoanchi", 0}, {"BCketquaSNCT", 0}});
        }
        exec(QStringLiteral("UPDATE reference.thongtinchung SET Tendonvi = ?, Loaidonvi = ?, TencaptrenTT = ?, "
                            "Tentinhnganh = ?, Tenquanhuyen = ?, Khoidonvi = ?"),
             {kBaDinh, kCoQuanBaDinh, QStringLiteral("LĐLĐ thành phố Hà Nội"), QStringLiteral("Hà Nội"),
              QStringLiteral("Ba Đình"), QStringLiteral("12")});
        exec(QStringLiteral("UPDATE reference.phongban SET loaidonvi = ?, khoidonvi = ?, matt = ? WHERE maphongban = ?"),
             {QStringLiteral("Cơ sở HCSN"), QStringLiteral("Khối quận"), QStringLiteral("hb-01"), QStringLiteral("01")});
        exec(QStringLiteral("UPDATE reference.phongban SET loaidonvi = ?, khoidonvi = ?, matt = ? WHERE maphongban = ?"),
             {QStringLiteral("Doanh nghiệp nhà nước"), QStringLiteral("Khối doanh nghiệp"), QStringLiteral("ap-02"),
              QStringLiteral("02")});
        frmdoituong::registerOpeners(); // the unit list the F5 lookup shows
        ASSERT_TRUE(mo());
    }
    // A new report of `title` and `period`.
    void moiKy(const QString& title, const QString& period)
    {
        moi(title);
        chon(BudgetWindowProbe::controls(w).Combotenkybaocao, period);
    }
    // The unit fields of the header: name, kind, block, code, sort key.
    QStringList dauDonVi() const
    {
        return {BudgetWindowProbe::controls(w).Txttendonvi->text(), BudgetWindowProbe::controls(w).Txtloaidonvi->text(), BudgetWindowProbe::controls(w).Txtkhoidonvi->text(), BudgetWindowProbe::controls(w).Txtmadonvi->text(),
                BudgetWindowProbe::controls(w).Txtmatt->text()};
    }
    // Id of the register's first report, in its order, of unit `unit`.
    qint64 baoCaoDauCua(const QString& unit)
    {
        const db::Recordset& rs = BudgetWindowProbe::controls(w).Data1.recordset();
        for (int r = 0; r < rs.recordCount(); ++r)
            if (rs.valueAt(r, QStringLiteral("tendonvi")).toString() == unit)
                return rs.valueAt(r, QStringLiteral("id")).toLongLong();
        return 0;
    }
};

TEST_F(ReportUnit, AbbreviationOrCodeTypedInTheBoxTakesTheUnit)
{
    const QStringList hoaBinh = {kHoaBinh, QStringLiteral("Cơ sở HCSN"), QStringLiteral("Khối quận"),
                                 QStringLiteral("01"), QStringLiteral("hb-01")};
    const QStringList anPhu = {kAnPhu, QStringLiteral("Doanh nghiệp nhà nước"), QStringLiteral("Khối doanh nghiệp"),
                               QStringLiteral("02"), QStringLiteral("ap-02")};
    moiKy(kB07, QStringLiteral("Quý II"));
    // Enter takes the abbreviation (any case) as leaving the box would.
    box(BudgetWindowProbe::controls(w).Mtxttendonvi, QStringLiteral("hb"));
    key(Qt::Key_Return);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Mtxttendonvi->text(), kHoaBinh);
    EXPECT_EQ(dauDonVi(), hoaBinh);
    // The unit taken, the prefill from earlier figures leaves the focus in the grid.
    EXPECT_EQ(QApplication::focusWidget(), BudgetWindowProbe::state(w).mLuoiHienHanh);
    // A code, the box left with Tab; the cumulative column the first unit's
    // prefill filled is kept.
    rec.answers = {QStringLiteral("no")};
    box(BudgetWindowProbe::controls(w).Mtxttendonvi, QStringLiteral("02"));
    key(Qt::Key_Tab);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Mtxttendonvi->text(), kAnPhu);
    EXPECT_EQ(dauDonVi(), anPhu);
    // Words that are no abbreviation stay as typed; the header keeps its unit.
    box(BudgetWindowProbe::controls(w).Mtxttendonvi, QStringLiteral("Công đoàn X"));
    key(Qt::Key_Return);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Mtxttendonvi->text(), QStringLiteral("Công đoàn X"));
    EXPECT_EQ(dauDonVi(), anPhu);
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Có đồng ý xoá số liệu cũ, thay số liệu mới vào cột 'Số luỹ kế' "
                                                    "không ? ")});
}

TEST_F(ReportUnit, DuplicateChoiceKeepsTheFormerUnitAndTheChosenOneIsSaved)
{
    // Hoà Bình has its B14- of the year already.
    moiKy(kB14, QStringLiteral("Cả năm"));
    box(BudgetWindowProbe::controls(w).Mtxttendonvi, QStringLiteral("HB"));
    key(Qt::Key_Return);
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Đã có báo cáo '") + kB14 +
                                     QStringLiteral("' trùng tên đơn vị (Công đoàn cơ sở Hoà Bình), kỳ báo cáo (Cả "
                                                    "năm). Cần kiểm tra, sửa lại các yếu tố tên báo cáo, tên đơn vị, kỳ "
                                                    "báo cáo  để không bị trùng báo cáo!")});
    EXPECT_TRUE(BudgetWindowProbe::controls(w).Mtxttendonvi->text().isEmpty());
    EXPECT_EQ(dauDonVi(), QStringList(5));
    EXPECT_EQ(QApplication::focusWidget(), BudgetWindowProbe::controls(w).Mtxttendonvi);

    box(BudgetWindowProbe::controls(w).Mtxttendonvi, QStringLiteral("AP"));
    key(Qt::Key_Return);
    click(BudgetWindowProbe::controls(w).cmdUpdate);
    ASSERT_EQ(rec.texts.size(), 1) << rec.last().toStdString();
    EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("xem"));
    EXPECT_EQ(text(QStringLiteral("SELECT Tendonvi || '|' || Loaidonvi || '|' || Khoidonvi || '|' || madonvi || '|' || "
                                  "matt FROM finance.baocaoNSCD WHERE id = ?"),
                   {BudgetWindowProbe::currentId(w)}),
              kAnPhu + QStringLiteral("|Doanh nghiệp nhà nước|Khối doanh nghiệp|02|ap-02"));
}

TEST_F(ReportUnit, OwnNameFillsTheHeaderAndTheOfficialsItem)
{
    struct Case {
        QString title, period, item, column;
    };
    const Case cases[] = {
        // A district federation's office: item 19 of the consolidated settlement.
        {kB08, QStringLiteral("Cả năm"), QStringLiteral("19"), QStringLiteral("Soquyettoan")},
        {kB14, QStringLiteral("Cả năm"), QStringLiteral("17"), QStringLiteral("Sodutoan")},
        {kB07, QStringLiteral("Quý I"), QStringLiteral("17"), QStringLiteral("Soquyettoan")},
        // A kind that takes no number: the header only.
        {kB13, QStringLiteral("Cả năm"), QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.left(4).toStdString());
        moiKy(c.title, c.period);
        box(BudgetWindowProbe::controls(w).Mtxttendonvi, QStringLiteral("liên đoàn lao động quận ba đình"));
        key(Qt::Key_Return);
        EXPECT_EQ(BudgetWindowProbe::controls(w).Mtxttendonvi->text(), kBaDinh);
        EXPECT_EQ(BudgetWindowProbe::controls(w).Txttendonvi->text(), kBaDinh);
        EXPECT_EQ(BudgetWindowProbe::controls(w).Txtloaidonvi->text(), kCoQuanBaDinh);
        EXPECT_EQ(BudgetWindowProbe::controls(w).TxttencaptrenTT->text(), QStringLiteral("LĐLĐ thành phố Hà Nội"));
        EXPECT_EQ(BudgetWindowProbe::controls(w).TxtTendonvicap2->text(), QStringLiteral("Hà Nội"));
        EXPECT_EQ(BudgetWindowProbe::controls(w).TxtTendonvicap3->text(), QStringLiteral("Ba Đình"));
        if (!c.item.isEmpty()) {
            EXPECT_EQ(text(QStringLiteral("SELECT group_concat(masomuc) FROM work.chitieuNSCDtemp WHERE "
                                          "coalesce(Str%1, '') <> '' OR coalesce(%1, 0) <> 0")
                               .arg(c.column)),
                      c.item);
            EXPECT_EQ(dong(c.item, QStringLiteral("00"), c.column), QStringLiteral("12"));
            EXPECT_EQ(number(QStringLiteral("SELECT %1 FROM work.chitieuNSCDtemp WHERE masomuc = ?").arg(c.column),
                             {c.item}),
                      12000);
        }
        EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
        click(BudgetWindowProbe::controls(w).cmdAdd); // "&Huỷ nhập"
        ASSERT_EQ(modeWord(w->windowMode()), QStringLiteral("xem"));
    }
}

// The own unit renamed in the unit information: the new name typed in a new
// report fills the header from the unit information, also once the program
// starts again, and the report is saved.
TEST_F(ReportUnit, RenamedOwnUnitStillFillsItsOwnReports)
{
    const QString renamed = QStringLiteral("Liên đoàn Lao động quận Ba Đình thành phố Hà Nội");
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        // The report window is closed while the unit information is edited;
        // the second time the program is started again.
        BudgetWindowProbe::setWindowMode(w, WindowMode::View);
        delete w;
        w = nullptr;
        flush();
        if (start == 1) {
            testsupport::whenModal<frmthongtinchung>([&](frmthongtinchung* u) {
                u->controls().Txttendonvi->setFocus();
                u->controls().Txttendonvi->selectAll();
                QTest::keyClick(u->controls().Txttendonvi, Qt::Key_Delete);
                type(renamed);
                QTest::keyClick(u->controls().Txttendonvi, Qt::Key_Escape);
            });
            frmthongtinchung::NapSuaThongTinChung(testsupport::sharedRunContext(), main);
            ASSERT_EQ(text(QStringLiteral("SELECT Tendonvi FROM reference.thongtinchung")), renamed);
        } else {
            delete main;
            main = nullptr;
            BudgetWindowProbe::forgetOwnUnit();
        }
        ASSERT_TRUE(mo());
        // On the register's last report, "&Nhập mới" with the kind of the
        // report before, the name typed at once into the box that has the
        // focus, then the period.
        trang(w, QString::number(BudgetWindowProbe::controls(w).Data1.recordCount()));
        ASSERT_GT(BudgetWindowProbe::controls(w).Data1.absolutePosition(), 0);
        moi(kB08);
        ASSERT_EQ(QApplication::focusWidget(), BudgetWindowProbe::controls(w).Mtxttendonvi);
        type(renamed);
        key(Qt::Key_Return);
        EXPECT_EQ(BudgetWindowProbe::controls(w).Txttendonvi->text(), renamed);
        EXPECT_EQ(BudgetWindowProbe::controls(w).Txtloaidonvi->text(), kCoQuanBaDinh);
        EXPECT_EQ(BudgetWindowProbe::controls(w).TxttencaptrenTT->text(), QStringLiteral("LĐLĐ thành phố Hà Nội"));
        chon(BudgetWindowProbe::controls(w).Combotenkybaocao, QStringLiteral("Quý I"));
        rec.texts.clear();
        rec.answers = {QStringLiteral("no")};
        click(BudgetWindowProbe::controls(w).cmdUpdate);
        rec.answers.clear();
        EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("xem")) << rec.texts.join(u'\n').toStdString();
        exec(QStringLiteral("DELETE FROM finance.baocaoNSCD WHERE Tendonvi = ?"), {renamed});
    }
}

TEST_F(ReportUnit, F5LookupPutsThePickedUnitIntoTheHeader)
{
    moiKy(kB07, QStringLiteral("Quý II"));
    box(BudgetWindowProbe::controls(w).Mtxttendonvi, QStringLiteral("An Phú"));
    QString shown;
    testsupport::whenModal<frmphongban>([&shown](frmphongban* list) {
        shown = list->Data1->text(QStringLiteral("tenphongban"));
        QTest::keyClick(list->DBGrid1, Qt::Key_Return);
    });
    key(Qt::Key_F5);
    EXPECT_EQ(shown, kAnPhu);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Mtxttendonvi->text(), kAnPhu);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtmadonvi->text(), QStringLiteral("02"));
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtloaidonvi->text(), QStringLiteral("Doanh nghiệp nhà nước"));
    EXPECT_TRUE(BudgetWindowProbe::state(w).mChuoiGhiNho.isEmpty());
    // Leaving the box after the pick chooses nothing again.
    key(Qt::Key_Tab);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtmadonvi->text(), QStringLiteral("02"));
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
}

// The unit picked reaches the header from the list's answer: what the
// shared fields hold once the list has hidden changes nothing.
TEST_F(ReportUnit, F5PickReachesTheHeaderWhateverTheSharedFieldsHold)
{
    moiKy(kB07, QStringLiteral("Quý II"));
    box(BudgetWindowProbe::controls(w).Mtxttendonvi, QStringLiteral("An Phú"));
    testsupport::whenModal<frmphongban>([](frmphongban* list) {
        QTest::keyClick(list->DBGrid1, Qt::Key_Return);
        SharedState& g = G();
        g.gKetQuaTraCuu2 = g.gTuNgay = g.gDenNgay = g.gTuNgayChuan = g.gDenNgayChuan =
            QStringLiteral("left by another window");
    });
    key(Qt::Key_F5);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Mtxttendonvi->text(), kAnPhu);
    EXPECT_EQ(dauDonVi(), (QStringList{kAnPhu, QStringLiteral("Doanh nghiệp nhà nước"),
                                       QStringLiteral("Khối doanh nghiệp"), QStringLiteral("02"),
                                       QStringLiteral("ap-02")}));
}

TEST_F(ReportUnit, ViewModeBoxSearchesTheRegisterByWords)
{
    ASSERT_EQ(modeWord(w->windowMode()), QStringLiteral("xem"));
    const qint64 hoaBinh = baoCaoDauCua(kHoaBinh);
    const qint64 anPhu = baoCaoDauCua(kAnPhu);
    ASSERT_GT(hoaBinh, 0);
    ASSERT_GT(anPhu, 0);
    // Both words, in that order, anything between them.
    box(BudgetWindowProbe::controls(w).Mtxttendonvi, QStringLiteral("đoàn bình"));
    key(Qt::Key_Return);
    EXPECT_EQ(BudgetWindowProbe::currentId(w), hoaBinh);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Mtxttendonvi->text(), kHoaBinh);
    EXPECT_EQ(BudgetWindowProbe::state(w).mChuoiGhiNho, QStringLiteral("đoàn*bình"));
    box(BudgetWindowProbe::controls(w).Mtxttendonvi, QStringLiteral("an phú"));
    key(Qt::Key_Return);
    EXPECT_EQ(BudgetWindowProbe::currentId(w), anPhu);
    // Words in the other order, or a pattern character, find nothing: the
    // register stays where it was, the box shows its unit again.
    for (const char* words : {"phú an", "an ph?"}) {
        box(BudgetWindowProbe::controls(w).Mtxttendonvi, QString::fromUtf8(words));
        key(Qt::Key_Return);
        EXPECT_EQ(BudgetWindowProbe::currentId(w), anPhu) << words;
        EXPECT_EQ(BudgetWindowProbe::controls(w).Mtxttendonvi->text(), kAnPhu);
        EXPECT_TRUE(BudgetWindowProbe::state(w).mChuoiGhiNho.isEmpty());
    }
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
}

} // namespace
