// The voucher window: starting and abandoning a new voucher, voucher numbers,
// and the header boxes with their checks.
#include "vouchers/voucher_fixture.h"

#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QLabel>
#include "support/seed.h"
#include "support/voucherprobe_ui.h"

using namespace vouchertest;

namespace {

// Checks what a new voucher shows at its start, which number and code it draws, and what leaving
// each header box does to the text in it. The tests type and click in the window, then compare the
// controls, the recorded messages in rec.texts and, where a write matters, the finance tables
// themselves.
class NewVoucher : public Fixture {
protected:
    // Counts stored headers straight from the database, so a row left behind by an abandoned entry
    // shows as a difference.
    qlonglong demChungTu() { return number(QStringLiteral("SELECT count(*) FROM finance.chungtu")); }
};

TEST_F(NewVoucher, StartsWithTheNextNumberTodayInTheWorkingYearAndCancelsToTheSameVoucher)
{
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    // Steps back from PT 3 so that the voucher on screen is not the last one. Started on the last,
    // the cancel below could not tell "back to the same voucher" from "go to the last voucher".
    control<QToolButton>(w, "Data1Previous")->click();
    ASSERT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PT 2"));
    const qlonglong before = demChungTu();

    // The same button starts and abandons an entry. Its caption and the mode text tell which of
    // the two the next click will do.
    click(control<QPushButton>(w, "cmdAdd"));
    ASSERT_EQ(w->modeText(), QStringLiteral("nap"));
    EXPECT_EQ(control<QPushButton>(w, "cmdAdd")->text(), QStringLiteral("&Huỷ nhập"));
    EXPECT_EQ(control<QLabel>(w, "lbltrangthai")->text(), QStringLiteral("Nhập chứng từ"));
    EXPECT_TRUE(control<QPushButton>(w, "cmdUpdate")->isEnabled());
    for (QPushButton* b : {control<QPushButton>(w, "cmdsua"), control<QPushButton>(w, "cmdclose"), control<QPushButton>(w, "Cmdin"), control<QPushButton>(w, "cmdtracuu"), control<QPushButton>(w, "Cmdsuabangtonghop")})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_FALSE(control<QLineEdit>(w, "mrecnum")->isEnabled());
    EXPECT_FALSE(control<QLineEdit>(w, "Txtnguoigiaodich")->isReadOnly());
    // The number follows the highest of the kind, not the voucher on screen: PT 2 is shown and PT
    // 3 exists, so the new one is 4.
    EXPECT_EQ(control<QLineEdit>(w, "Txtsoct")->text(), QStringLiteral("4"));
    EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PT 4"));
    EXPECT_EQ(control<QLineEdit>(w, "Mloaict")->text(), kThu);
    EXPECT_EQ(control<QLineEdit>(w, "Txtngayct")->text(), QStringLiteral("15/06/2015"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtngaynhap")->text(), QStringLiteral("15/06/2015"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtnguoigiaodich")->text(), QString());
    // The two lines of PT 2 must be gone from the grid while the new voucher is empty. They come
    // back after the cancel.
    EXPECT_EQ(VoucherWindowProbe::view(w, "Datachitietct").recordCount(), 0);
    EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>(w, "Txtngayct"));
    // What is remembered is PT 2, the voucher shown when the entry began: its id in the global,
    // its party and its number in the window.
    EXPECT_EQ(G().gIdBanGhiCu, number(QStringLiteral("SELECT id FROM finance.chungtu WHERE sohieuct = 'PT 2'")));
    EXPECT_EQ(VoucherWindowProbe::previousVoucher(w).party, QStringLiteral("Trần Thị B"));
    EXPECT_EQ(VoucherWindowProbe::previousVoucher(w).number, QStringLiteral("2"));
    // No message here, because today and the working year are both 2015. Another year brings the
    // warning tested further down.
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();

    // Typing lands in the scratch header only.
    go(control<QLineEdit>(w, "Txtnguoigiaodich"), QStringLiteral("Ai do"));
    // Leaving the box runs its checks and hands the text on, so the cancel has something real to
    // throw away.
    tab(control<QLineEdit>(w, "Txtnguoigiaodich"));
    click(control<QPushButton>(w, "cmdAdd"));
    EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
    EXPECT_EQ(control<QPushButton>(w, "cmdAdd")->text(), QStringLiteral("&Nhập mới"));
    EXPECT_EQ(control<QLabel>(w, "lbltrangthai")->text(), QStringLiteral("Xem chứng từ"));
    EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PT 2"));
    // Position 2 of 3 proves both that the list still has three vouchers and that the window came
    // back to the one it left.
    EXPECT_EQ(control<QLineEdit>(w, "mrecnum")->text(), QStringLiteral("2/3"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtnguoigiaodich")->text(), QStringLiteral("Trần Thị B"));
    EXPECT_EQ(VoucherWindowProbe::view(w, "Datachitietct").recordCount(), 2);
    EXPECT_TRUE(control<QPushButton>(w, "cmdclose")->isEnabled());
    EXPECT_FALSE(control<QPushButton>(w, "cmdUpdate")->isEnabled());
    // The count catches an added row. The search for the typed name also catches an existing
    // header that was overwritten, which the count would miss.
    EXPECT_EQ(demChungTu(), before);
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chungtu WHERE nguoigiaodich = 'Ai do'")), 0);
}

// The voucher to return to can vanish while an entry is open. The cancel must then fall back to
// the last one left.
TEST_F(NewVoucher, CancelAfterTheVoucherWasDeletedElsewhereShowsTheLastOne)
{
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    control<QToolButton>(w, "Data1First")->click();
    click(control<QPushButton>(w, "cmdAdd"));
    // Deletes the row behind the window's back, after its id was remembered and before the cancel
    // needs it.
    testsupport::seed(s, QStringLiteral("DELETE FROM finance.chungtu WHERE sohieuct = 'PT 1'"));
    click(control<QPushButton>(w, "cmdAdd"));
    // PT 2 and PT 3 remain. "2/2" shows that the total was counted afresh, and not kept at 3.
    EXPECT_EQ(control<QLineEdit>(w, "mrecnum")->text(), QStringLiteral("2/2"));
    EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PT 3"));
}

TEST_F(NewVoucher, OtherYearWarnsOncePerOpeningAndLeapDayFallsBack)
{
    // Has to be set before the window opens an entry, since the prefilled dates and the year
    // warning both depend on it.
    VoucherWindowProbe::setTodayForTesting(QDate(2016, 2, 29));
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    const QString warning =
        QStringLiteral("Chú ý : Bạn đang nhập chứng từ vào dữ liệu năm 2015, không phải là năm hiện hành trên máy tính là 2016");
    EXPECT_EQ(rec.texts, QStringList{warning});
    // The day and month of today are kept and the year becomes the working year. 29/02/2015 does
    // not exist, so the date falls back to 28/02/2015.
    EXPECT_EQ(control<QLineEdit>(w, "Txtngayct")->text(), QStringLiteral("28/02/2015"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtngaynhap")->text(), QStringLiteral("28/02/2015"));
    // Cancels and starts again in the same window: a second entry, but no second warning.
    click(control<QPushButton>(w, "cmdAdd"));
    click(control<QPushButton>(w, "cmdAdd"));
    EXPECT_EQ(rec.texts.size(), 1);
    // The entry has to be abandoned first, because the close button is disabled while one is open.
    click(control<QPushButton>(w, "cmdAdd"));
    click(control<QPushButton>(w, "cmdclose"));
    flush();
    // The warning is due once for each opened window, so the old one must be gone before the next
    // part means anything.
    ASSERT_EQ(frmnap::instance(), nullptr);

    VoucherWindowProbe::setTodayForTesting(QDate(2016, 3, 7));
    w = moi();
    ASSERT_NE(w, nullptr);
    // The recorder was not cleared, so two is the first window's warning plus one from the new
    // window.
    EXPECT_EQ(rec.texts.size(), 2);
    // An ordinary day only changes its year: 7 March 2016 gives 07/03/2015.
    EXPECT_EQ(control<QLineEdit>(w, "Txtngayct")->text(), QStringLiteral("07/03/2015"));
}

TEST_F(NewVoucher, WithoutDatePrefillTheDatesStayEmpty)
{
    // Switches the date prefill off before the entry starts. The focus still goes to the voucher
    // date, now an empty box to fill in.
    G().gCoNhapNgayCT = false;
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(control<QLineEdit>(w, "Txtngayct")->text(), QString());
    EXPECT_EQ(control<QLineEdit>(w, "Txtngaynhap")->text(), QString());
    EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>(w, "Txtngayct"));
}

TEST_F(NewVoucher, KindChangeDrawsANewNumberAndAllKindsIsRefused)
{
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    go(control<QLineEdit>(w, "TxtloaiCT"), kChi);
    // The new number is drawn when the kind box is left. Each kind counts for itself: two payments
    // exist, so the receipt's number gives way to PC 3.
    tab(control<QLineEdit>(w, "TxtloaiCT"));
    EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PC 3"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtsoct")->text(), QStringLiteral("3"));
    EXPECT_TRUE(VoucherWindowProbe::kindChangedDuringEntry(w));
    EXPECT_EQ(w->modeText(), QStringLiteral("nap"));

    // The abbreviation of a kind works too.
    go(control<QLineEdit>(w, "TxtloaiCT"), QStringLiteral("db"));
    tab(control<QLineEdit>(w, "TxtloaiCT"));
    EXPECT_EQ(control<QLineEdit>(w, "TxtloaiCT")->text(), kKhac);
    EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("DB 2"));

    // Cleared so that the comparison below sees the refusal and nothing earlier.
    rec.texts.clear();
    go(control<QLineEdit>(w, "TxtloaiCT"), kTatCa);
    tab(control<QLineEdit>(w, "TxtloaiCT"));
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Phải chọn loại chứng từ hợp lệ.")});
    // A refusal puts back the kind that was there, leaves number and code as they were and keeps
    // the focus in the box.
    EXPECT_EQ(control<QLineEdit>(w, "TxtloaiCT")->text(), kKhac);
    EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("DB 2"));
    EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>(w, "TxtloaiCT"));
}

// Calls the numbering method directly, which returns the code and also writes the bare number into
// Txtsoct. Each case checks both.
TEST_F(NewVoucher, NumbersAndCodes)
{
    // Ten vouchers make the order matter: compared as text, "9" is above "10" and the next number
    // would be 10 again. Compared as numbers it is 11.
    for (int i = 1; i <= 10; ++i)
        chungTu(QStringLiteral("Phiếu xuất"), i, QStringLiteral("02/05/2015"), QStringLiteral("X"));
    // A payment that carries a receipt's code. It makes the PT 42 case below clash with a voucher
    // of another kind.
    insert(db::schema::Finance, QStringLiteral("chungtu"),
           {{"loaict", kChi}, {"soct", 42}, {"sohieuct", "PT 42"}, {"ngayctchuan", "20150101"}});
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    rec.texts.clear();
    struct Case {
        QString kind;
        int mode;
        QString remembered;
        QString code;
        QString number;
    };
    // With mode -1 the number follows the kind's highest stored one, or is 1 where the kind has
    // none. With mode 0 it follows the remembered number instead: "41" gives 42, and an empty one
    // gives 1. The code is the kind's prefix, a space and the number, so a kind with an empty
    // prefix yields " 1", and "Loại lạ " keeps its own space before the separating one.
    const Case cases[] = {
        {QStringLiteral("Phiếu xuất"), -1, {}, QStringLiteral("PX 11"), QStringLiteral("11")}, // numeric maximum
        {QStringLiteral("Giấy rút tiền mặt"), -1, {}, QStringLiteral("RT 1"), QStringLiteral("1")},
        {QStringLiteral("Loại lạ "), -1, {}, QStringLiteral("Loại lạ  1"), QStringLiteral("1")}, // untrimmed text
        {QStringLiteral("Chứng từ không mã"), -1, {}, QStringLiteral(" 1"), QStringLiteral("1")},
        {kUNC, -1, {}, QStringLiteral("UNC 3"), QStringLiteral("3")},
        {kKhac, -1, {}, QStringLiteral("DB 2"), QStringLiteral("2")},
        {kThu, 0, QStringLiteral("41"), QStringLiteral("PT 42"), QStringLiteral("42")},
        {kThu, 0, QString(), QStringLiteral("PT 1"), QStringLiteral("1")},
    };
    for (const Case& c : cases) {
        {
            // Keeps the box's change signals quiet while the kind is set, so that only the call
            // below draws a number. The inner braces end the blocking before that call.
            const QSignalBlocker block(control<QLineEdit>(w, "TxtloaiCT"));
            control<QLineEdit>(w, "TxtloaiCT")->setText(c.kind);
        }
        // Set anew for each case, also to empty, so that no case inherits the number of the one
        // before.
        VoucherWindowProbe::previousVoucher(w).number = c.remembered;
        EXPECT_EQ(VoucherWindowProbe::LaySoChungTuMoi(w, c.mode), c.code) << c.kind.toStdString();
        EXPECT_EQ(control<QLineEdit>(w, "Txtsoct")->text(), c.number) << c.kind.toStdString();
    }
    // PT 1 exists too: the check finds a code of any kind.
    EXPECT_EQ(rec.texts, (QStringList{QStringLiteral("Chú ý : Đã có chứng từ có số hiệu chứng từ này : PT 42"),
                                      QStringLiteral("Chú ý : Đã có chứng từ có số hiệu chứng từ này : PT 1")}));
}

TEST_F(NewVoucher, NewModeNumberRebuildsTheCode)
{
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    // The typed number skips the proposed 4 and is taken as it is. Leaving the box rebuilds the
    // code around it.
    go(control<QLineEdit>(w, "Txtsoct"), QStringLiteral("12"));
    tab(control<QLineEdit>(w, "Txtsoct"));
    EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PT 12"));
}

// A kind brought in with an older file, which the kind list does not hold,
// is a kind all the same: the number typed for it is kept and its code made
// from the kind's name, as the new number's was. Only a voucher with no kind
// drops the typed number.
TEST_F(NewVoucher, ANumberTypedForAKindOutsideTheKindListIsKept)
{
    const QString imported = QStringLiteral("Giấy báo nợ");
    // The year's latest voucher is of that kind: the window opens on it.
    chungTu(imported, 316, QStringLiteral("31/12/2015"), QStringLiteral("Ngân hàng"));
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(control<QLineEdit>(w, "TxtloaiCT")->text(), imported);
    // The kind's highest number is 316, so the entry proposes 317, just as for a listed kind.
    EXPECT_EQ(control<QLineEdit>(w, "Txtsoct")->text(), QStringLiteral("317"));
    EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), imported + QStringLiteral(" 317"));
    const struct {
        const char* typed;
        const char* code;
    } cases[] = {{"320", "Giấy báo nợ 320"}, {"7", "Giấy báo nợ 7"}};
    // 320 lies above the stored 316 and 7 far below it. Both are kept, so a typed number need not
    // follow the series.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        go(control<QLineEdit>(w, "Txtsoct"), QString::fromUtf8(c.typed));
        tab(control<QLineEdit>(w, "Txtsoct"));
        EXPECT_EQ(control<QLineEdit>(w, "Txtsoct")->text(), QString::fromUtf8(c.typed));
        EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QString::fromUtf8(c.code));
    }
    // With no kind at all the number has nothing to belong to.
    {
        // Blocks the signals so that emptying the kind sets off no handling of its own. The
        // missing kind is then first met when the number box is left.
        const QSignalBlocker block(control<QLineEdit>(w, "TxtloaiCT"));
        control<QLineEdit>(w, "TxtloaiCT")->clear();
    }
    go(control<QLineEdit>(w, "Txtsoct"), QStringLiteral("5"));
    tab(control<QLineEdit>(w, "Txtsoct"));
    // The typed 5 is dropped and the box shows the record's own number again, while the code stays
    // the last one accepted, with 7.
    EXPECT_EQ(control<QLineEdit>(w, "Txtsoct")->text(), VoucherWindowProbe::view(w, "Data1").text(QStringLiteral("SOCT")));
    EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QString::fromUtf8("Giấy báo nợ 7"));
}

// Tab walks the header in the order of its fields, the kind first, both
// ways; F5 in the kind box opens the kind list, as Alt+Down does, and a kind
// picked from it by keys gives the new voucher its number.
TEST_F(NewVoucher, TabWalksTheHeaderFromTheKindAndF5OpensTheKindList)
{
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    // Lets pending events run, so that the focus has settled on the voucher date before the walk
    // starts from it.
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), control<QLineEdit>(w, "Txtngayct"));
    // The expected tab order. The entry starts at index 3, the voucher date, so the walk first
    // goes back to index 0 and then forward through the whole list.
    const QList<QWidget*> order = {control<QLineEdit>(w, "TxtloaiCT"), control<QLineEdit>(w, "Txtsoct"),     control<QLineEdit>(w, "txtSohieuct"),      control<QLineEdit>(w, "Txtngayct"),
                                   control<QLineEdit>(w, "Txtngaynhap"), control<QLineEdit>(w, "TxtSTT"),   control<QLineEdit>(w, "Txtnguoigiaodich"), control<QLineEdit>(w, "Txtdiachidienthoai")};
    for (int i = 3; i > 0; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), order[i - 1]) << "Shift+Tab to " << order[i - 1]->objectName().toStdString();
    }
    for (int i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << "Tab to " << order[i]->objectName().toStdString();
    }

    // F5 in the kind box: the list opens; Down and Enter pick the next kind.
    control<QLineEdit>(w, "TxtloaiCT")->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(control<QLineEdit>(w, "TxtloaiCT")->text(), kThu);
    QTest::keyClick(control<QLineEdit>(w, "TxtloaiCT"), Qt::Key_F5);
    QAbstractItemView* list = control<forms::DataCombo>(w, "DBComboloaiCT")->view();
    // The list opens through the event loop, so its visibility is waited for and not read at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); })) << "F5 opens the kind list";
    // The list shows its kinds with "- " in front, so the search text needs it too, while the kind
    // box receives the bare name.
    const int chi = control<forms::DataCombo>(w, "DBComboloaiCT")->findListText(QStringLiteral("- ") + kChi);
    ASSERT_GE(chi, 0);
    // Makes the found row current by its index, so the test does not depend on where the kind
    // stands in the list. Enter then does the picking.
    list->setCurrentIndex(list->model()->index(chi, control<forms::DataCombo>(w, "DBComboloaiCT")->modelColumn()));
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }));
    EXPECT_EQ(control<QLineEdit>(w, "TxtloaiCT")->text(), kChi);
    EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PC 3"));
}

TEST_F(NewVoucher, HeaderDates)
{
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    rec.texts.clear();
    // Day and month are enough: "5/3" is read day first, padded, and completed with the working
    // year.
    go(control<QLineEdit>(w, "Txtngayct"), QStringLiteral("5/3"));
    tab(control<QLineEdit>(w, "Txtngayct"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtngayct")->text(), QStringLiteral("05/03/2015"));
    // The entry date follows a changed voucher date, here and in the next step.
    EXPECT_EQ(control<QLineEdit>(w, "Txtngaynhap")->text(), QStringLiteral("05/03/2015"));

    // A date of another year is no error: its year is replaced by the working year, without a
    // message.
    go(control<QLineEdit>(w, "Txtngayct"), QStringLiteral("15/03/2014"));
    tab(control<QLineEdit>(w, "Txtngayct"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtngayct")->text(), QStringLiteral("15/03/2015"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtngaynhap")->text(), QStringLiteral("15/03/2015"));
    EXPECT_TRUE(rec.texts.isEmpty());

    // A real date in 2016, but 2015 has no 29 February, so it is refused and the box emptied. The
    // voucher date stays, as the entry date does not act back on it.
    go(control<QLineEdit>(w, "Txtngaynhap"), QStringLiteral("29/02/2016"));
    tab(control<QLineEdit>(w, "Txtngaynhap"));
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Cần nhập lại ngày tháng năm cho đúng!")});
    EXPECT_EQ(control<QLineEdit>(w, "Txtngaynhap")->text(), QString());
    EXPECT_EQ(control<QLineEdit>(w, "Txtngayct")->text(), QStringLiteral("15/03/2015"));

    // An emptied voucher date leaves the entry date.
    go(control<QLineEdit>(w, "Txtngaynhap"), QStringLiteral("16/03"));
    tab(control<QLineEdit>(w, "Txtngaynhap"));
    go(control<QLineEdit>(w, "Txtngayct"), QString());
    tab(control<QLineEdit>(w, "Txtngayct"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtngayct")->text(), QString());
    EXPECT_EQ(control<QLineEdit>(w, "Txtngaynhap")->text(), QStringLiteral("16/03/2015"));
}

TEST_F(NewVoucher, PartyUnitAndCounterparty)
{
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    // Old text in a box for which the unit has no value. It must be emptied, or the new party
    // would keep another's code.
    control<QLineEdit>(w, "Txtmasonsnn")->setText(QStringLiteral("cũ"));
    // A unit's code: its name and its five boxes, emptied where it has none.
    go(control<QLineEdit>(w, "Txtnguoigiaodich"), QStringLiteral("TV01"));
    tab(control<QLineEdit>(w, "Txtnguoigiaodich"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtnguoigiaodich")->text(), QStringLiteral("Phòng Tài vụ"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtdiachidienthoai")->text(), QStringLiteral("12 Lý Thường Kiệt"));
    EXPECT_EQ(control<QLineEdit>(w, "Txttennganhang")->text(), QStringLiteral("Vietcombank"));
    EXPECT_EQ(control<QLineEdit>(w, "Txttaikhoan")->text(), QStringLiteral("0011"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtmasonsnn")->text(), QString());
    EXPECT_EQ(control<QLineEdit>(w, "Txtmakhobac")->text(), QStringLiteral("KB9"));

    // A counterparty's abbreviation left by Enter expands...
    control<QLineEdit>(w, "Txtdiachidienthoai")->clear();
    go(control<QLineEdit>(w, "Txtnguoigiaodich"), QStringLiteral("csm"));
    QTest::keyClick(control<QLineEdit>(w, "Txtnguoigiaodich"), Qt::Key_Return);
    EXPECT_EQ(control<QLineEdit>(w, "Txtnguoigiaodich")->text(), QStringLiteral("Công ty Sao Mai"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtdiachidienthoai")->text(), QStringLiteral("Phòng Tài vụ"));
    // ... left by a click it does not.
    go(control<QLineEdit>(w, "Txtnguoigiaodich"), QStringLiteral("csm"));
    // Same text as before, but left by mouse. The focus must really move, otherwise the unchanged
    // text would prove nothing.
    clickOn(control<QLineEdit>(w, "Txtsoctgoc"));
    EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>(w, "Txtsoctgoc"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtnguoigiaodich")->text(), QStringLiteral("csm"));

    // A change of letter case alone is no change: nothing is looked up.
    control<QLineEdit>(w, "Txtnguoigiaodich")->setText(QStringLiteral("TV01"));
    // A marker that is not the unit's address: were TV01 looked up again, "12 Lý Thường Kiệt"
    // would replace it.
    control<QLineEdit>(w, "Txtdiachidienthoai")->setText(QStringLiteral("giữ"));
    go(control<QLineEdit>(w, "Txtnguoigiaodich"), QStringLiteral("tv01"));
    clickOn(control<QLineEdit>(w, "Txtsoctgoc"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtnguoigiaodich")->text(), QStringLiteral("tv01"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtdiachidienthoai")->text(), QStringLiteral("giữ"));
}

TEST_F(NewVoucher, FreeTextBoxesExpandCutAndClean)
{
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    // One text for two rules: the double quotes are removed and the abbreviation "hn" at the end
    // becomes "Hà Nội".
    go(control<QLineEdit>(w, "Txtdiachidienthoai"), QStringLiteral("Phố \"Huế\" hn"));
    tab(control<QLineEdit>(w, "Txtdiachidienthoai"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtdiachidienthoai")->text(), QStringLiteral("Phố Huế Hà Nội"));

    // The focus goes in first, so that the Tab afterwards is a true leaving of the box and its
    // length check runs. One character over the limit, 254, is cut to 253.
    control<QLineEdit>(w, "Txtdiachidienthoai")->setFocus(Qt::MouseFocusReason);
    control<QLineEdit>(w, "Txtdiachidienthoai")->setText(QString(254, u'a'));
    tab(control<QLineEdit>(w, "Txtdiachidienthoai"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtdiachidienthoai")->text().size(), 253);

    // The apostrophe is dropped with nothing in its place, and the two spaces become one.
    go(control<QLineEdit>(w, "Txtsoctgoc"), QStringLiteral("a'b  c"));
    tab(control<QLineEdit>(w, "Txtsoctgoc"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtsoctgoc")->text(), QStringLiteral("ab c"));

    // Tab from the content goes to the lines, column 5.
    go(control<QLineEdit>(w, "Txtnoidunggiaodich"), QStringLiteral("Thu tiền"));
    tab(control<QLineEdit>(w, "Txtnoidunggiaodich"));
    EXPECT_EQ(QApplication::focusWidget(), control<forms::DataGrid>(w, "DBGridchitietct"));
    EXPECT_EQ(control<forms::DataGrid>(w, "DBGridchitietct")->col(), 5);
}

// The boxes can take the focus in view mode, so their leave handling must not look up, rewrite or
// report anything there.
TEST_F(NewVoucher, ViewModeLeavingBoxesChangesNothing)
{
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(control<QLineEdit>(w, "Txtnguoigiaodich")->isReadOnly());
    control<QLineEdit>(w, "Txtnguoigiaodich")->setFocus(Qt::MouseFocusReason);
    tab(control<QLineEdit>(w, "Txtnguoigiaodich"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtnguoigiaodich")->text(), QStringLiteral("Lê C"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtdiachidienthoai")->text(), QStringLiteral("Địa chỉ Lê C"));
    // Tab from the content also reaches the lines in view mode.
    control<QLineEdit>(w, "Txtnoidunggiaodich")->setFocus(Qt::MouseFocusReason);
    tab(control<QLineEdit>(w, "Txtnoidunggiaodich"));
    EXPECT_EQ(QApplication::focusWidget(), control<forms::DataGrid>(w, "DBGridchitietct"));
    EXPECT_EQ(control<forms::DataGrid>(w, "DBGridchitietct")->col(), 5);
    EXPECT_TRUE(rec.texts.isEmpty());
}

TEST_F(NewVoucher, EnterEscAndCtrlEnterTypeNothingInTheHeader)
{
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    for (QLineEdit* b : {control<QLineEdit>(w, "Txtnguoigiaodich"), control<QLineEdit>(w, "Txtdiachidienthoai"), control<QLineEdit>(w, "Txtnoidunggiaodich"), control<QLineEdit>(w, "Txtsoctgoc")}) {
        go(b, QStringLiteral("abc"));
        b->setFocus(Qt::MouseFocusReason);
        // Puts the cursor at the end with nothing selected, so that a stray character from one of
        // the keys would show behind "abc".
        b->end(false);
        QTest::keyClick(b, Qt::Key_Escape);
        QTest::keyClick(b, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(b->text(), QStringLiteral("abc")) << b->objectName().toStdString();
        QTest::keyClick(b, Qt::Key_Return);
        EXPECT_EQ(b->text(), QStringLiteral("abc")) << b->objectName().toStdString();
    }
    // Neither Esc nor Ctrl+Enter has ended the entry.
    EXPECT_EQ(w->modeText(), QStringLiteral("nap"));
}

TEST_F(NewVoucher, SecondEnterInAHeaderBoxGoesToTheLines)
{
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    control<QLineEdit>(w, "Txtnoidunggiaodich")->setFocus(Qt::MouseFocusReason);
    // The first Enter keeps the focus in the box and the second one moves on. Both presses are
    // needed to tell the two steps apart.
    QTest::keyClick(control<QLineEdit>(w, "Txtnoidunggiaodich"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>(w, "Txtnoidunggiaodich"));
    QTest::keyClick(control<QLineEdit>(w, "Txtnoidunggiaodich"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), control<forms::DataGrid>(w, "DBGridchitietct"));
    EXPECT_EQ(control<forms::DataGrid>(w, "DBGridchitietct")->col(), 5);

    // A kind's abbreviation and Space switch the list in view mode.
    go(control<QLineEdit>(w, "TxtloaiCT"), QStringLiteral("pc"));
    // Space finishes an abbreviation here, where other tests use Tab or Enter. The list then holds
    // the two payments and shows the last.
    QTest::keyClick(control<QLineEdit>(w, "TxtloaiCT"), Qt::Key_Space);
    EXPECT_EQ(control<QLineEdit>(w, "TxtloaiCT")->text(), kChi);
    EXPECT_EQ(control<QLineEdit>(w, "mrecnum")->text(), QStringLiteral("2/2"));

    // With no line shown the second Enter stays; the last header box alone
    // goes on into the new voucher's lines.
    click(control<QPushButton>(w, "cmdAdd"));
    // The new voucher has no lines yet, which is what makes the same two presses end differently
    // from those above.
    control<QLineEdit>(w, "Txtnoidunggiaodich")->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(control<QLineEdit>(w, "Txtnoidunggiaodich"), Qt::Key_Return);
    QTest::keyClick(control<QLineEdit>(w, "Txtnoidunggiaodich"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>(w, "Txtnoidunggiaodich"));
    control<QLineEdit>(w, "Txtsoctgoc")->setFocus(Qt::MouseFocusReason);
    // A single Enter is enough in this box, and the empty grid does not hold it back: the first
    // line is typed from here.
    QTest::keyClick(control<QLineEdit>(w, "Txtsoctgoc"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), control<forms::DataGrid>(w, "DBGridchitietct"));
    EXPECT_EQ(control<forms::DataGrid>(w, "DBGridchitietct")->col(), 5);
}

} // namespace
