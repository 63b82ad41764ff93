// The other boxes of a report's header in the report window: the block, kind
// and district lists, the province pick grid and its district list, the
// abbreviations of the block and superior boxes, and the large editor of the
// remarks and the explanation, all driven with keys.
#include "budget/budgetentry_fixture.h"

#include <QtGui/QTextCursor>
#include "support/budgetprobe_ui.h"

using namespace budgettest;

namespace {

const QString kHaNam = QStringLiteral("Hà Nam");
const QString kKhoiDN = QStringLiteral("Khối doanh nghiệp");
const QString kCapTren = QStringLiteral("Liên đoàn Lao động thành phố Hà Nội");

class ReportHeader : public EntryFixture {
protected:
    void SetUp() override
    {
        EntryFixture::SetUp();
        if (HasFatalFailure())
            return;
        exec(QStringLiteral("DELETE FROM reference.donvidutoancap2"));
        // Districts stored out of their codes' order; a province whose name
        // holds an apostrophe.
        struct Row {
            const char *tinh, *maTinh, *huyen, *maHuyen;
        };
        const Row rows[] = {
            {"Hà Nội", "01", "Ba Đình", "01"},  {"Hà Nam", "35", "Phủ Lý", "03"},
            {"Hà Nam", "35", "Duy Tiên", "01"}, {"Hà Nam", "35", "Kim Bảng", "02"},
            {"Đắk Lắk", "66", "Buôn Ma Thuột", "01"}, {"Ngành Y'tế", "90", "Bệnh viện A", "01"},
        };
        for (const Row& r : rows)
            insert(db::schema::Reference, QStringLiteral("donvidutoancap2"),
                   {{"tendonvicap2", QString::fromUtf8(r.tinh)}, {"madonvicap2", r.maTinh},
                    {"tendonvicap3", QString::fromUtf8(r.huyen)}, {"madonvicap3", r.maHuyen}});
        exec(QStringLiteral("DELETE FROM reference.khoidonvi"));
        insert(db::schema::Reference, QStringLiteral("khoidonvi"),
               {{"khoidonvi", QStringLiteral("Khối hành chính sự nghiệp")}, {"chutat", "hcsn"}, {"matt", 1}});
        insert(db::schema::Reference, QStringLiteral("khoidonvi"), {{"khoidonvi", kKhoiDN}, {"chutat", "dn"}, {"matt", 2}});
        insert(db::schema::Local, QStringLiteral("chutat"), {{"chutat", "ldtp"}, {"chudu", kCapTren}, {"matt", "ldtp"}});
        insert(db::schema::Local, QStringLiteral("chutat"),
               {{"chutat", "tw"}, {"chudu", QStringLiteral("Trung ương")}, {"matt", "tw"}});
        exec(QStringLiteral("UPDATE reference.thongtinchung SET TencaptrenTT = ?"), {kCapTren});
        ASSERT_TRUE(mo());
    }
    // The entries of a header list, as it offers them.
    static QStringList muc(const QComboBox* c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    // A new B07- of Hoà Bình, Quý II, that the save accepts.
    void moiB07()
    {
        moi(kB07);
        box(BudgetWindowProbe::controls(w).Mtxttendonvi, kHoaBinh);
        box(BudgetWindowProbe::controls(w).Txtloaidonvi, QStringLiteral("Cơ sở HCSN"));
        chon(BudgetWindowProbe::controls(w).Combotenkybaocao, QStringLiteral("Quý II"));
    }
    // Double-clicks a free-text box at the end of its text.
    static void moBang(QLineEdit* b)
    {
        b->setFocus();
        QTest::mouseDClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
    }
};

TEST_F(ReportHeader, PickListsWriteTheirEntryOnlyWhileEntering)
{
    // View mode: the lists change nothing.
    ASSERT_EQ(modeWord(w->windowMode()), QStringLiteral("xem"));
    const QString khoi = BudgetWindowProbe::controls(w).Txtkhoidonvi->text();
    const QString loai = BudgetWindowProbe::controls(w).Txtloaidonvi->text();
    chon(BudgetWindowProbe::controls(w).DBCombotenkhoidonvi, QStringLiteral("dn - ") + kKhoiDN);
    chon(BudgetWindowProbe::controls(w).DBCombotenloaidonvi, QStringLiteral("Nghiệp đoàn"));
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtkhoidonvi->text(), khoi);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtloaidonvi->text(), loai);

    moi(kB07);
    // The block's name, not the entry as the list shows it.
    EXPECT_EQ(muc(BudgetWindowProbe::controls(w).DBCombotenkhoidonvi),
              (QStringList{QStringLiteral("hcsn - Khối hành chính sự nghiệp"), QStringLiteral("dn - ") + kKhoiDN}));
    chon(BudgetWindowProbe::controls(w).DBCombotenkhoidonvi, QStringLiteral("dn - ") + kKhoiDN);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtkhoidonvi->text(), kKhoiDN);
    EXPECT_EQ(QApplication::focusWidget(), BudgetWindowProbe::controls(w).Txtkhoidonvi);
    // The built-in kinds; the kind box takes one though it is locked to typing.
    EXPECT_EQ(muc(BudgetWindowProbe::controls(w).DBCombotenloaidonvi).size(), 8);
    chon(BudgetWindowProbe::controls(w).DBCombotenloaidonvi, QStringLiteral("Nghiệp đoàn"));
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtloaidonvi->text(), QStringLiteral("Nghiệp đoàn"));
    EXPECT_EQ(QApplication::focusWidget(), BudgetWindowProbe::controls(w).Txtloaidonvi);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
}

TEST_F(ReportHeader, ProvincePickedInTheGridListsItsDistrictsByCode)
{
    moi(kB07);
    box(BudgetWindowProbe::controls(w).TxtTendonvicap2, QStringLiteral("nam"));
    key(Qt::Key_F5);
    ASSERT_TRUE(BudgetWindowProbe::controls(w).DBGridtinhnganh->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), BudgetWindowProbe::controls(w).DBGridtinhnganh);
    EXPECT_EQ(BudgetWindowProbe::controls(w).DBGridtinhnganh->columnCaption(0), QStringLiteral("Tên tỉnh, ngành, đơn vị trực thuộc KVR"));
    // The grid stands on the first province holding the typed text.
    EXPECT_EQ(BudgetWindowProbe::controls(w).Datatinhnganh.text(QStringLiteral("tendonvicap2")), kHaNam);
    key(Qt::Key_Return);
    EXPECT_EQ(BudgetWindowProbe::controls(w).TxtTendonvicap2->text(), kHaNam);
    EXPECT_FALSE(BudgetWindowProbe::controls(w).DBGridtinhnganh->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), BudgetWindowProbe::controls(w).TxtTendonvicap2);
    EXPECT_EQ(muc(BudgetWindowProbe::controls(w).DBCombotenquanhuyen),
              (QStringList{QStringLiteral("Duy Tiên"), QStringLiteral("Kim Bảng"), QStringLiteral("Phủ Lý")}));
    chon(BudgetWindowProbe::controls(w).DBCombotenquanhuyen, QStringLiteral("Kim Bảng"));
    EXPECT_EQ(BudgetWindowProbe::controls(w).TxtTendonvicap3->text(), QStringLiteral("Kim Bảng"));
    EXPECT_EQ(QApplication::focusWidget(), BudgetWindowProbe::controls(w).TxtTendonvicap3);

    // A province typed and left: its districts, whatever its letter case; an
    // apostrophe is a letter like any other; none or a blank box, no districts.
    struct Case {
        const char* typed;
        QStringList districts;
    };
    const Case cases[] = {
        {"hà nội", {QStringLiteral("Ba Đình")}},
        {"Ngành Y'tế", {QStringLiteral("Bệnh viện A")}},
        {"Hà Tây", {}},
        {"   ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        box(BudgetWindowProbe::controls(w).TxtTendonvicap2, QString::fromUtf8(c.typed));
        key(Qt::Key_Tab);
        EXPECT_EQ(muc(BudgetWindowProbe::controls(w).DBCombotenquanhuyen), c.districts);
    }
    // Esc closes the grid and goes back to the box.
    BudgetWindowProbe::controls(w).TxtTendonvicap2->setFocus();
    key(Qt::Key_F5);
    ASSERT_TRUE(BudgetWindowProbe::controls(w).DBGridtinhnganh->isVisible());
    key(Qt::Key_Escape);
    EXPECT_FALSE(BudgetWindowProbe::controls(w).DBGridtinhnganh->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), BudgetWindowProbe::controls(w).TxtTendonvicap2);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
}

TEST_F(ReportHeader, ViewModeGridKeepsTheBoxButListsItsDistricts)
{
    ASSERT_EQ(modeWord(w->windowMode()), QStringLiteral("xem"));
    const QString tinh = BudgetWindowProbe::controls(w).TxtTendonvicap2->text();
    ASSERT_EQ(tinh, QStringLiteral("Hà Nội"));
    BudgetWindowProbe::controls(w).TxtTendonvicap2->setFocus();
    key(Qt::Key_F5);
    ASSERT_TRUE(BudgetWindowProbe::controls(w).DBGridtinhnganh->isVisible());
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_EQ(BudgetWindowProbe::controls(w).TxtTendonvicap2->text(), tinh);
    EXPECT_EQ(muc(BudgetWindowProbe::controls(w).DBCombotenquanhuyen), QStringList{QStringLiteral("Ba Đình")});
    // The box left unchanged does not list again.
    BudgetWindowProbe::controls(w).Dataquanhuyen.setRecordSource(QStringLiteral("SELECT 'x' AS tendonvicap3"));
    BudgetWindowProbe::controls(w).Dataquanhuyen.refresh();
    BudgetWindowProbe::controls(w).TxtTendonvicap2->setFocus();
    key(Qt::Key_Tab);
    EXPECT_EQ(muc(BudgetWindowProbe::controls(w).DBCombotenquanhuyen), QStringList{QStringLiteral("x")});
}

TEST_F(ReportHeader, AbbreviationsExpandTheWordBeforeTheCaret)
{
    // View mode: the boxes are locked and leaving them expands nothing.
    const QString khoi = BudgetWindowProbe::controls(w).Txtkhoidonvi->text();
    BudgetWindowProbe::controls(w).Txtkhoidonvi->setFocus();
    BudgetWindowProbe::controls(w).Txtkhoidonvi->setText(QStringLiteral("dn"));
    key(Qt::Key_Tab);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtkhoidonvi->text(), QStringLiteral("dn"));
    BudgetWindowProbe::controls(w).Txtkhoidonvi->setText(khoi);
    // F5 in the superior box does nothing in view mode.
    const QString capTren = BudgetWindowProbe::controls(w).TxttencaptrenTT->text();
    BudgetWindowProbe::controls(w).TxttencaptrenTT->setFocus();
    key(Qt::Key_F5);
    EXPECT_EQ(BudgetWindowProbe::controls(w).TxttencaptrenTT->text(), capTren);

    moi(kB07);
    struct Case {
        QLineEdit* box;
        const char* typed;
        Qt::Key leave;
        QString expect;
    };
    const Case cases[] = {
        // Only the word before the caret; the rest as typed.
        {BudgetWindowProbe::controls(w).TxttencaptrenTT, "Thuộc ldtp", Qt::Key_Tab, QStringLiteral("Thuộc ") + kCapTren},
        {BudgetWindowProbe::controls(w).TxttencaptrenTT, "LDTP", Qt::Key_Tab, kCapTren},
        {BudgetWindowProbe::controls(w).TxttencaptrenTT, "tw ldtpx", Qt::Key_Tab, QStringLiteral("tw ldtpx")},
        {BudgetWindowProbe::controls(w).Txtkhoidonvi, "dn", Qt::Key_Tab, kKhoiDN},
        {BudgetWindowProbe::controls(w).Txtkhoidonvi, "hcsn", Qt::Key_Return, QStringLiteral("Khối hành chính sự nghiệp")},
        {BudgetWindowProbe::controls(w).Txtkhoidonvi, "Khối ldtp", Qt::Key_Tab, QStringLiteral("Khối ldtp")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        box(c.box, QString::fromUtf8(c.typed));
        key(c.leave);
        EXPECT_EQ(c.box->text(), c.expect);
    }
    // F5 in the superior box: the own unit's superior.
    box(BudgetWindowProbe::controls(w).TxttencaptrenTT, QStringLiteral("x"));
    key(Qt::Key_F5);
    EXPECT_EQ(BudgetWindowProbe::controls(w).TxttencaptrenTT->text(), kCapTren);
    // The expanded texts are what the save writes.
    box(BudgetWindowProbe::controls(w).Mtxttendonvi, kHoaBinh);
    box(BudgetWindowProbe::controls(w).Txtloaidonvi, QStringLiteral("Cơ sở HCSN"));
    chon(BudgetWindowProbe::controls(w).Combotenkybaocao, QStringLiteral("Quý II"));
    box(BudgetWindowProbe::controls(w).Txtkhoidonvi, QStringLiteral("dn"));
    key(Qt::Key_Tab);
    click(BudgetWindowProbe::controls(w).cmdUpdate);
    ASSERT_EQ(modeWord(w->windowMode()), QStringLiteral("xem")) << rec.last().toStdString();
    EXPECT_EQ(text(QStringLiteral("SELECT Khoidonvi || '|' || TencaptrenTT FROM finance.baocaoNSCD WHERE id = ?"),
                   {BudgetWindowProbe::currentId(w)}),
              kKhoiDN + u'|' + kCapTren);
}

TEST_F(ReportHeader, ViewModeEditorIsReadOnlyAndChangesNothing)
{
    exec(QStringLiteral("UPDATE finance.baocaoNSCD SET Nhanxet = ?"), {QStringLiteral("Dòng một\r\nDòng hai")});
    BudgetWindowProbe::controls(w).Data1.refresh();
    QWidget* grid = BudgetWindowProbe::state(w).mLuoiHienHanh;
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->isVisible());
    moBang(BudgetWindowProbe::controls(w).Txtnhanxet);
    ASSERT_TRUE(BudgetWindowProbe::controls(w).Txtto->isVisible());
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtto->geometry(), grid->geometry());
    EXPECT_FALSE(grid->isVisible());
    EXPECT_TRUE(BudgetWindowProbe::controls(w).Txtto->isReadOnly());
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtto->toPlainText(), QStringLiteral("Dòng một\nDòng hai"));
    EXPECT_EQ(QApplication::focusWidget(), BudgetWindowProbe::controls(w).Txtto);
    type(QStringLiteral("xyz"));
    key(Qt::Key_Return);
    key(Qt::Key_Tab);
    EXPECT_FALSE(BudgetWindowProbe::controls(w).Txtto->isVisible());
    EXPECT_TRUE(grid->isVisible());
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtnhanxet->text(), QStringLiteral("Dòng một\r\nDòng hai"));
    EXPECT_TRUE(BudgetWindowProbe::controls(w).Txtto->toPlainText().isEmpty());
}

TEST_F(ReportHeader, EditorWritesBackToTheBoxItWasLastOpenedFrom)
{
    moiB07();
    QWidget* grid = BudgetWindowProbe::state(w).mLuoiHienHanh;
    // The explanation: two lines typed with Enter between them, the caret
    // at the end of the first line when the editor is left.
    moBang(BudgetWindowProbe::controls(w).Txtthuyetminh);
    ASSERT_TRUE(BudgetWindowProbe::controls(w).Txtto->isVisible());
    EXPECT_FALSE(BudgetWindowProbe::controls(w).Txtto->isReadOnly());
    type(QStringLiteral("Thu vượt"));
    key(Qt::Key_Return);
    type(QStringLiteral("Chi đúng"));
    key(Qt::Key_Up);
    key(Qt::Key_End);
    key(Qt::Key_Tab);
    EXPECT_FALSE(BudgetWindowProbe::controls(w).Txtto->isVisible());
    EXPECT_TRUE(grid->isVisible());
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtthuyetminh->text(), QStringLiteral("Thu vượt\r\nChi đúng"));
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtthuyetminh->cursorPosition(), 8);
    EXPECT_EQ(QApplication::focusWidget(), BudgetWindowProbe::controls(w).Txtthuyetminh);
    EXPECT_TRUE(BudgetWindowProbe::controls(w).Txtnhanxet->text().isEmpty());

    // The remarks, then the explanation again: each closing writes into the
    // box the editor was last opened from; the caret carries over both ways.
    moBang(BudgetWindowProbe::controls(w).Txtnhanxet);
    type(QStringLiteral("Tốt"));
    key(Qt::Key_Tab);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtnhanxet->text(), QStringLiteral("Tốt"));
    EXPECT_EQ(QApplication::focusWidget(), BudgetWindowProbe::controls(w).Txtnhanxet);
    moBang(BudgetWindowProbe::controls(w).Txtthuyetminh);
    ASSERT_TRUE(BudgetWindowProbe::controls(w).Txtto->isVisible());
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtto->toPlainText(), QStringLiteral("Thu vượt\nChi đúng"));
    BudgetWindowProbe::controls(w).Txtto->moveCursor(QTextCursor::End);
    type(QStringLiteral(" năm"));
    key(Qt::Key_Tab);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtthuyetminh->text(), QStringLiteral("Thu vượt\r\nChi đúng năm"));
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtthuyetminh->cursorPosition(), int(BudgetWindowProbe::controls(w).Txtthuyetminh->text().size()));
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtnhanxet->text(), QStringLiteral("Tốt"));

    // Enter in the box itself breaks the line at the caret too.
    BudgetWindowProbe::controls(w).Txtnhanxet->setFocus();
    BudgetWindowProbe::controls(w).Txtnhanxet->setCursorPosition(1);
    key(Qt::Key_Return);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtnhanxet->text(), QStringLiteral("T\r\nốt"));
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtnhanxet->cursorPosition(), 3);

    click(BudgetWindowProbe::controls(w).cmdUpdate);
    ASSERT_EQ(modeWord(w->windowMode()), QStringLiteral("xem")) << rec.last().toStdString();
    EXPECT_EQ(text(QStringLiteral("SELECT Nhanxet || '|' || Thuyetminh FROM finance.baocaoNSCD WHERE id = ?"),
                   {BudgetWindowProbe::currentId(w)}),
              QStringLiteral("T\r\nốt|Thu vượt\r\nChi đúng năm"));
}

} // namespace
