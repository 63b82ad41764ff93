/*
 * Drives the budget-code window as a user would: opens it by menu key, edits, adds, deletes,
 * searches and prints, then reads the tables back with SQL. The fixture seeds a small catalogue
 * and accounting rows that use the pair 31-01, which is what makes the window ask before changing
 * it. Answers to those questions must be put into the recorder before the click that raises them,
 * and the recorder keeps the texts shown. An empty mode means viewing, "sua" editing and "nap"
 * adding.
 */
#include "catalogs/catalog_fixture.h"
#include "catalogs/frmMLNSNN.h"
#include "platform/report/reportrunner.h"


namespace {

struct BudgetCodes : catalogtest::Fixture {
    void SetUp() override
    {
        catalogtest::Fixture::SetUp();
        // Each row has a role: 22-00 is built in (cothesua K), 31-01 may be edited and is in use,
        // and 52-00 is numbered only in ketoansnct and so stays off the list shown. The highest
        // numbers, 2 in ketoan and 7 in ketoansnct, decide what new items get.
        exec(QStringLiteral("INSERT INTO reference.MLNSCD (muc, tieumuc, chitieu, chutat, cothesua, ketoan, ketoansnct) VALUES "
                            "('22', '00', 'Thu kinh phí công đoàn', 'TKP', 'K', 1, NULL),"
                            "('31', '01', 'Chi lương', 'CL', 'C', 2, NULL),"
                            "('52', '00', 'Chi sự nghiệp', '', 'C', NULL, 7)"));
        // The line with 31-01 goes in first, so it is the first entry that used() returns; several
        // tests rely on that position.
        exec(QStringLiteral("INSERT INTO finance.chitietct (MucNSCD, TieumucNSCD, ChitieuNSCD) VALUES "
                            "('31', '01', 'Chi lương'), ('22', '00', 'Thu kinh phí công đoàn')"));
        exec(QStringLiteral("INSERT INTO finance.sodudaunam (MucNSCD, TieumucNSCD, ChitieuNSCD) VALUES ('31', '01', 'Chi lương')"));
    }
    // Returns the pairs held in the accounting data, voucher lines first and then balances, each
    // in order of entry, with the fields joined by "|".
    QStringList used()
    {
        return rows(QStringLiteral("SELECT MucNSCD, TieumucNSCD, ChitieuNSCD FROM finance.chitietct ORDER BY id")) +
               rows(QStringLiteral("SELECT MucNSCD, TieumucNSCD, ChitieuNSCD FROM finance.sodudaunam ORDER BY id"));
    }
    int khoa() { return scalar(QStringLiteral("SELECT solanupdate FROM finance.khoa")).toInt(); }
    // Edits the row 31-01 to 31-02 "Chi tiền lương" with the given answers.
    void editUsedRow(frmMLNSNN* w, const QStringList& answers)
    {
        // The row is found by its abbreviation because the edit leaves that field alone.
        w->Data1->findFirst(QStringLiteral("chutat"), QStringLiteral("CL"));
        click(w->Cmdsua);
        type(w->Mtieumuc, QStringLiteral("02"));
        type(w->Mchitieu, QStringLiteral("Chi tiền lương"));
        // The update click asks its questions before it returns, so the answers must already be
        // waiting.
        rec->answers = answers;
        click(w->cmdUpdate);
    }
};

// Both questions name the stored pair 31-01, not the 31-02 just typed.
const QString kWarn = QStringLiteral(
    "Chú ý : Cặp Mục - Tiểu mục 31-01 đã được sử dụng!\r\n\r\nCó thực sự muốn sửa đổi cặp mục-tiểu mục này không ?");
const QString kCarry =
    QStringLiteral("Có muốn cập nhật các nội dung vừa sửa cho mục và tiểu mục '31-01' trong dữ liệu kế toán không ?");

TEST_F(BudgetCodes, ChangingAUsedPairCarriesItIntoTheAccountingDataOnYes)
{
    auto w = open<frmMLNSNN>("mnunscd");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->lbltrangthai->text(), QStringLiteral("Xem Mục lục thu chi tài chính CĐ"));
    EXPECT_EQ(w->Data1Caption->text(), QStringLiteral("1/2")); // item 52 is not offered to an ordinary unit
    const int before = khoa();
    editUsedRow(w.get(), {QStringLiteral("yes"), QStringLiteral("yes")});
    EXPECT_EQ(rec->texts, (QStringList{kWarn, kCarry}));
    EXPECT_EQ(rows(QStringLiteral("SELECT muc, tieumuc, chitieu FROM reference.MLNSCD WHERE chutat = 'CL'")),
              QStringList{QStringLiteral("31|02|Chi tiền lương")});
    // The first two entries are voucher lines and the third is the balance row. The line with
    // 22-00 shows that other pairs are left alone.
    EXPECT_EQ(used(), (QStringList{QStringLiteral("31|02|Chi tiền lương"), QStringLiteral("22|00|Thu kinh phí công đoàn"),
                                   QStringLiteral("31|02|Chi tiền lương")}));
    // Two tables were changed but the counter moves by one for the whole carry.
    EXPECT_EQ(khoa(), before + 1);
    EXPECT_TRUE(w->mode().isEmpty());
}

TEST_F(BudgetCodes, AnswersDecideWhatIsWritten)
{
    struct Case {
        QStringList answers;
        QString row;
        bool carried;
        const char* mode;
    };
    // "No" to the first question writes nothing, leaves the window editing and never reaches the
    // second question, hence the single answer. "Yes" then "no" saves the catalogue row but leaves
    // the accounting data and its counter as they were.
    const Case cases[] = {
        {{QStringLiteral("no")}, QStringLiteral("31|01|Chi lương"), false, "sua"},
        {{QStringLiteral("yes"), QStringLiteral("no")}, QStringLiteral("31|02|Chi tiền lương"), false, ""},
    };
    for (const Case& c : cases) {
        auto w = open<frmMLNSNN>("mnunscd");
        ASSERT_TRUE(w);
        const int before = khoa();
        editUsedRow(w.get(), c.answers);
        EXPECT_EQ(rows(QStringLiteral("SELECT muc, tieumuc, chitieu FROM reference.MLNSCD WHERE chutat = 'CL'")),
                  QStringList{c.row});
        EXPECT_EQ(used().value(0), QStringLiteral("31|01|Chi lương"));
        EXPECT_EQ(khoa(), before);
        EXPECT_EQ(w->mode(), QLatin1String(c.mode));
        // After the refusal the window is still in edit mode, so the edit button is clicked once
        // more before the row is reset.
        if (!w->mode().isEmpty())
            click(w->Cmdsua);
        // Puts 31-01 back so that each case starts from the same row, whatever the case before it
        // wrote.
        exec(QStringLiteral("UPDATE reference.MLNSCD SET tieumuc = '01', chitieu = 'Chi lương' WHERE chutat = 'CL'"));
    }
}

TEST_F(BudgetCodes, NewItemsAreNumberedForTheirKindOfUnit)
{
    auto w = open<frmMLNSNN>("mnunscd");
    ASSERT_TRUE(w);
    struct Case {
        const char* muc;
        const char* expect; // ketoan|ketoansnct
    };
    // Item 49 is numbered in ketoan and item 50 in ketoansnct, each one above the highest there: 2
    // gives 3 and 7 gives 8. The other column stays null, which reads back as an empty field.
    const Case cases[] = {{"49", "3|"}, {"50", "|8"}};
    for (const Case& c : cases) {
        click(w->cmdAdd);
        EXPECT_EQ(w->lbltrangthai->text(), QStringLiteral("Nạp Mục lục thu chi tài chính CĐ"));
        type(w->Mmuc, QLatin1String(c.muc));
        type(w->Mtieumuc, QStringLiteral("00"));
        type(w->Mchitieu, QStringLiteral("Mục mới"));
        click(w->cmdUpdate);
        EXPECT_EQ(rows(QStringLiteral("SELECT ketoan, ketoansnct, cothesua FROM reference.MLNSCD WHERE muc = '%1'")
                           .arg(QLatin1String(c.muc))),
                  QStringList{QLatin1String(c.expect) + QStringLiteral("|C")});
    }
    // A pair that exists anywhere in the table is refused, also one not shown.
    click(w->cmdAdd);
    // 52-00 exists but is not on the list shown, so the check has to read the table and not the
    // window's rows.
    type(w->Mmuc, QStringLiteral("52"));
    type(w->Mtieumuc, QStringLiteral("00"));
    type(w->Mchitieu, QStringLiteral("Trùng"));
    click(w->cmdUpdate);
    EXPECT_EQ(rec->last(), QStringLiteral("Không được dùng mã mục và tiểu mục của chỉ tiêu  : 52-00-Chi sự nghiệp"));
    EXPECT_EQ(w->mode(), QStringLiteral("nap"));
    // The refusal keeps the typed values, so changing the sub-item alone makes the pair free. The
    // next obstacle is the abbreviation, which matches TKP despite the lower case.
    type(w->Mtieumuc, QStringLiteral("01"));
    type(w->Mchutat, QStringLiteral("tkp"));
    click(w->cmdUpdate);
    EXPECT_EQ(rec->last(), QStringLiteral("Chữ tắt 'TKP'  đã dùng cho chỉ tiêu 'Thu kinh phí công đoàn' .\r\nCần phải dùng chữ tắt khác!"));
    // The clashing abbreviation is still in its box, yet the message expected last is the one
    // about blank boxes.
    type(w->Mchitieu, QString());
    click(w->cmdUpdate);
    EXPECT_EQ(rec->last(), QStringLiteral("Phải điền nội dung ở các ô mục, tiểu mục, chỉ tiêu, không được để ô trắng !"));
}

TEST_F(BudgetCodes, DeletingAUsedPairAsksFirst)
{
    auto w = open<frmMLNSNN>("mnunscd");
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->cmdDelete->isEnabled()); // the built-in first row
    // Moves to an editable row; the delete button must follow the current row and become enabled.
    w->Data1->findFirst(QStringLiteral("chutat"), QStringLiteral("CL"));
    ASSERT_TRUE(w->cmdDelete->isEnabled());
    rec->answers = {QStringLiteral("no")};
    click(w->cmdDelete);
    EXPECT_EQ(rec->last(), QStringLiteral("Chú ý : Cặp Mục - Tiểu mục 31-01 đã được sử dụng!\r\n\r\n"
                                          "Có thực sự muốn xoá cặp mục-tiểu mục này không ?"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM reference.MLNSCD")).toInt(), 3);
    rec->answers = {QStringLiteral("yes")};
    click(w->cmdDelete);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM reference.MLNSCD")).toInt(), 2);
    // Deleting the catalogue row does not reach into voucher lines, which go on holding the pair
    // they were entered with.
    EXPECT_EQ(used().value(0), QStringLiteral("31|01|Chi lương"));
}

TEST_F(BudgetCodes, LoaiKhoanListCarriesIntoVoucherLinesOnly)
{
    exec(QStringLiteral("INSERT INTO reference.loaikhoan (loai, khoan, chitieu, chutat, cothesua) VALUES "
                        "('490', '491', 'Hoạt động công đoàn', '', 'C')"));
    // This line makes the pair 490-491 count as used; without it the update would have nothing to
    // warn about.
    exec(QStringLiteral("INSERT INTO finance.chitietct (loai, khoan, chitieuloaikhoan) VALUES ('490', '491', 'Hoạt động công đoàn')"));
    auto w = open<frmMLNSNN>("mnuloaikhoan");
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->Frame1->isVisible());
    EXPECT_FALSE(w->DBGrid1->isVisible());
    EXPECT_EQ(w->mloai->text(), QStringLiteral("490"));
    // The list has a single row, so it is already the current one and no search is needed.
    click(w->Cmdsua);
    type(w->mkhoan, QStringLiteral("492"));
    rec->answers = {QStringLiteral("yes"), QStringLiteral("yes")};
    click(w->cmdUpdate);
    ASSERT_FALSE(rec->texts.isEmpty());
    EXPECT_EQ(rec->texts.first(), QStringLiteral("Chú ý : Cặp Loại - khoản 490-491 đã được sử dụng!\r\n\r\n"
                                                 "Có thực sự muốn sửa đổi cặp loại-khoản này không ?"));
    // The filter leaves out the lines seeded by the fixture, which have no value in loai.
    EXPECT_EQ(rows(QStringLiteral("SELECT loai, khoan FROM finance.chitietct WHERE loai = '490'")),
              QStringList{QStringLiteral("490|492")});
    // Printing after the edit checks that the report shows the saved 492.
    w->prepareToPrint();
    const QString text = w->CrystalReport1()->renderText().join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("DANH MỤC LOẠI, KHOẢN NSNN"), Qt::CaseInsensitive)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Hoạt động công đoàn")));
    EXPECT_TRUE(text.contains(QStringLiteral("492")));
}

TEST_F(BudgetCodes, EnterFindsAnItemAndPrintingListsTheRowsShown)
{
    auto w = open<frmMLNSNN>("mnunscd");
    ASSERT_TRUE(w);
    w->Mmuc->setFocus();
    // An incomplete code is enough: "3" leads from the first row, 22-00, to 31-01.
    w->Mmuc->setText(QStringLiteral("3"));
    QTest::keyClick(w->Mmuc, Qt::Key_Return);
    EXPECT_EQ(w->Mchitieu->text(), QStringLiteral("Chi lương"));
    // The search only moved the current row, so the report must still list both items.
    w->prepareToPrint();
    const QString text = w->CrystalReport1()->renderText().join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("MỤC LỤC THU CHI TÀI CHÍNH CÔNG ĐOÀN"), Qt::CaseInsensitive)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Công đoàn Trường THCS Nguyễn Du"), Qt::CaseInsensitive));
    EXPECT_TRUE(text.contains(QStringLiteral("Thu kinh phí công đoàn")));
    EXPECT_TRUE(text.contains(QStringLiteral("Chi lương")));
}

} // namespace
