// The voucher window's save side driven by keys: "&Ghi đĩa" (Alt+G) on a new
// or edited voucher, "&Sửa" / "&Huỷ sửa", "&Xoá" with its question and where
// the list stands after it, the posting summary's edit and its bulk rebuild.
#include "support/seed.h"
#include "support/runcontexts.h"
#include "support/alteredfile.h"
#include "support/statementfault.h"
#include "vouchers/voucher_fixture.h"
#include "vouchers/secondmachine.h"
#include "support/faultvfs.h"
#include "core/carrymark.h"
#include "core/messages.h"
#include "core/writecontext.h"
#include "vouchers/voucherwriter.h"

#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QLabel>
#include <functional>
#include <optional>
#include "support/voucherprobe_ui.h"

using namespace vouchertest;

namespace {

// The window's text for a write that fails for a reason it has no closer word for. A full disk and
// a file altered by a foreign trigger have texts of their own, which the tests further down expect
// instead of this one.
const QString kSaveFailed = QStringLiteral("Có lỗi khi đang lưu dữ liệu. Nên kiểm tra lại dữ liệu vừa nhập, sửa.");

// Fixture for tests that press the window's keys and then compare three things: what the window
// shows, what the finance tables hold and which notices were recorded. Vouchers come about in two
// ways here. luu() stores one through the writer, past the window, while moiPhieuThu() with
// scratchTableRows() leaves an entry open so that the test itself presses Alt+G.
class SaveWindow : public Fixture {
protected:
    // The base fixture has to be ready before accounts can be inserted. A failed ASSERT in its
    // SetUp leaves only that function, so the failure is asked for here; without the question the
    // inserts would run on a half-built fixture.
    void SetUp() override
    {
        Fixture::SetUp();
        if (HasFatalFailure())
            return;
        // These are the accounts the lines in this fixture's tests post to. A test that posts to
        // another account has to add it first.
        for (const char* a : {"111", "112", "152", "331", "461", "661"})
            insert(db::schema::Reference, QStringLiteral("taikhoan"),
                   {{"mataikhoan", a}, {"tentaikhoan", QStringLiteral("TK ") + QLatin1String(a)}, {"lachitiet", "CT"}});
        // With no default fund source the saves below raise no extra questions about it. The test
        // of the warnings sets one itself, before it opens the window.
        G().gNguonKPMacDinh.clear();
    }

    // A line as the grid leaves it in the scratch table.
    static QVariantMap dong(const QString& no, const QString& co, const QString& amount, const QString& desc,
                            const QVariantMap& more = {})
    {
        // The amount is text as typed, with the dot grouping thousands, and the finance tables
        // hold a thousand times its value: "500" is stored as 500000 and "1.000" as 1000000. The
        // expected sums in the tests follow from that.
        QVariantMap m{{"matkno", no},   {"matkco", co},
                      {"StrSotienVND", amount}, {"diengiai", desc},
                      {"loaitien", QStringLiteral("Đồng Việt Nam")}};
        // The extra fields go in last and replace a default of the same key, which is how one test
        // gives a line another currency name. QMap compares keys by case, so the key has to be
        // spelled exactly as above to replace it.
        for (auto it = more.begin(); it != more.end(); ++it)
            m.insert(it.key(), it.value());
        return m;
    }
    // Lines typed into the voucher being entered or edited.
    void scratchTableRows(frmnap* w, const QList<QVariantMap>& lines)
    {
        const int start = int(number(QStringLiteral("SELECT coalesce(max(chitietctid), 0) FROM work.chitietcttemp")));
        int n = start;
        for (QVariantMap m : lines) {
            m.insert(QStringLiteral("chitietctid"), ++n);
            insert(db::schema::Work, QStringLiteral("chitietcttemp"), m);
        }
        // The rows went in by SQL, past the window, so its line view has to read the scratch table
        // again before the grid and the save can go by them.
        VoucherWindowProbe::view(w, "Datachitietct").refresh();
    }
    // A stored voucher saved as the window saves one; returns its id.
    qint64 luu(const QString& kind, int so, const QString& code, const QString& date, const QList<QVariantMap>& lines)
    {
        // The voucher goes through the same writer the window uses, so its posting summary and,
        // for a stock line, its stock row are made too. Tests rely on both. The entry date is set
        // equal to the voucher date, and the party is "Người " plus the code, which later checks
        // look for.
        vouchers::Voucher v;
        v.header = vouchers::Row{{QStringLiteral("Loaict"), kind},   {QStringLiteral("SOCT"), so},
                                 {QStringLiteral("sohieuct"), code}, {QStringLiteral("Ngayct"), date},
                                 {QStringLiteral("Ngaynhap"), date}, {QStringLiteral("Nguoigiaodich"), QStringLiteral("Người ") + code}};
        int n = 0;
        for (const QVariantMap& m : lines) {
            vouchers::Row r;
            for (auto it = m.begin(); it != m.end(); ++it)
                r.set(it.key(), it.value());
            // Lines are numbered from 1 in the order given. This comes after the copying, so a
            // number in the caller's map would be replaced.
            r.set(QStringLiteral("chitietctid"), ++n);
            v.lines << r;
        }
        const vouchers::SaveResult r = vouchers::saveVoucher(testsupport::sharedWriteContext(), v);
        // EXPECT rather than ASSERT, because gtest's fatal checks can't stand in a function that
        // returns a value. After a failed save the test goes on with whatever id the result holds.
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        return r.id;
    }
    // An access key pressed wherever the focus is.
    static void alt(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k, Qt::AltModifier); }
    // The finance file's update counter. A save or a delete that goes through raises it by one,
    // however many rows it writes; a cancelled or failed one must leave it as it was. Tests read
    // it just before the key press and compare afterwards.
    int stamp() { return int(number(QStringLiteral("SELECT solanupdate FROM finance.khoa"))); }
    int count(const QString& table, const QString& where = QStringLiteral("1"))
    {
        // Both texts are put in by one arg() call, which replaces the markers in a single pass. A
        // condition such as LIKE 'Thu %' therefore keeps its percent sign untouched. The default
        // condition "1" is true for every row.
        return int(number(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, where)));
    }
    // A new receipt ready for its lines: kind and dates as the window fills them.
    frmnap* moiPhieuThu()
    {
        // Returns null when the window didn't open, so callers have to ASSERT on the result before
        // using it.
        frmnap* w = moCuaSo();
        if (!w)
            return nullptr;
        alt(Qt::Key_N);
        EXPECT_EQ(w->modeText(), QStringLiteral("nap"));
        // The lines take the focus, as after the header is typed.
        control<forms::DataGrid>(w, "DBGridchitietct")->setFocus(Qt::OtherFocusReason);
        return w;
    }
};

// Follows one save from the typed entry to the stored rows and back to the window. Besides the
// header and lines it checks the summary, the update counter and the place in the list, so a
// change to one part of the save shows here first.
TEST_F(SaveWindow, NewVoucherIsWrittenWholeAndShownInViewMode)
{
    frmnap* w = moiPhieuThu();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PT 4"));
    go(control<QLineEdit>(w, "Txtnguoigiaodich"), QStringLiteral("Ai do"));
    // The first two lines share the account pair 111/461 and the third has its own, so three lines
    // must give two summary rows.
    scratchTableRows(w, {dong("111", "461", "1.000", "Thu A"), dong("111", "461", "2.500", "Thu B"),
                dong("112", "461", "500", "Thu C", {{"SHtaikhoannganhangno", "0011"}})});
    const int before = stamp();

    alt(Qt::Key_G);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
    EXPECT_EQ(control<QLabel>(w, "lbltrangthai")->text(), QStringLiteral("Xem chứng từ"));
    EXPECT_EQ(control<QPushButton>(w, "cmdAdd")->text(), QStringLiteral("&Nhập mới"));
    EXPECT_FALSE(control<QPushButton>(w, "cmdUpdate")->isEnabled());
    EXPECT_TRUE(control<QPushButton>(w, "cmdsua")->isEnabled());
    EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PT 4"));
    // The fixture holds PT 1 to PT 3, so the new voucher is the fourth of four and the list stands
    // on it.
    EXPECT_EQ(control<QLineEdit>(w, "mrecnum")->text(), QStringLiteral("4/4"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtnguoigiaodich")->text(), QStringLiteral("Ai do"));
    // 1.000 + 2.500 + 500 gives 4.000, shown in the unit the amounts were typed in and not as the
    // stored 4000000.
    EXPECT_EQ(control<QLineEdit>(w, "TxtTsoVND")->text(), QStringLiteral("4.000"));

    const qint64 id = number(QStringLiteral("SELECT id FROM finance.chungtu WHERE sohieuct = 'PT 4'"));
    ASSERT_GT(id, 0);
    // The shared state takes over the id of the voucher just saved, and the header's own IDloaict
    // is filled with that same id.
    EXPECT_EQ(G().gIdBanGhiCu, id);
    EXPECT_EQ(number(QStringLiteral("SELECT IDloaict FROM finance.chungtu WHERE id = %1").arg(id)), id);
    // No date was typed, so this is the date the window proposed, written year first so that it
    // sorts as text.
    EXPECT_EQ(text(QStringLiteral("SELECT ngayctchuan FROM finance.chungtu WHERE id = %1").arg(id)), QStringLiteral("20150615"));
    EXPECT_EQ(rows(QStringLiteral("SELECT chitietctid, diengiai, CAST(sotienvnd AS INTEGER) FROM finance.chitietct WHERE idct = %1 "
                                  "ORDER BY chitietctid")
                       .arg(id)),
              (QStringList{QStringLiteral("1|Thu A|1000000"), QStringLiteral("2|Thu B|2500000"),
                           QStringLiteral("3|Thu C|500000")}));
    // Lines with the same account pair are added up and their descriptions joined: 1000000 +
    // 2500000 gives 3500000 under "Thu A + Thu B". The 112 line stays a row of its own.
    EXPECT_EQ(rows(QStringLiteral("SELECT matkno, matkco, CAST(sotienvnd AS INTEGER), diengiai FROM finance.tonghopchitietct "
                                  "WHERE idct = %1 ORDER BY chitietctid")
                       .arg(id)),
              (QStringList{QStringLiteral("111|461|3500000|Thu A + Thu B"), QStringLiteral("112|461|500000|Thu C")}));
    // One step for the whole save, though it wrote a header, three lines and two summary rows.
    EXPECT_EQ(stamp(), before + 1);
    // The grid shows the stored lines.
    ASSERT_EQ(VoucherWindowProbe::view(w, "Datachitietct").recordCount(), 3);
    // Rows count from 0 and column 12 is the description, so this is the third line.
    EXPECT_EQ(control<forms::DataGrid>(w, "DBGridchitietct")->textAt(2, 12), QStringLiteral("Thu C"));
}

// The window opens on receipts, so a voucher whose kind is changed while it is entered belongs to
// another list. After the save the window has to show that kind's list, standing on the new
// voucher.
TEST_F(SaveWindow, KindChosenDuringEntryOpensItsListOnTheNewVoucher)
{
    frmnap* w = moiPhieuThu();
    ASSERT_NE(w, nullptr);
    go(control<QLineEdit>(w, "TxtloaiCT"), kChi);
    // The number of the new kind is proposed when the field is left, hence the Tab. The receipt
    // number the entry started with gives way to PC 3.
    tab(control<QLineEdit>(w, "TxtloaiCT"));
    ASSERT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PC 3"));
    scratchTableRows(w, {dong("661", "111", "1.000", "Chi A")});
    control<forms::DataGrid>(w, "DBGridchitietct")->setFocus(Qt::OtherFocusReason);
    alt(Qt::Key_G);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
    // The mark of a changed kind has to be gone after the save, or it would carry over into the
    // next entry.
    EXPECT_FALSE(VoucherWindowProbe::kindChangedDuringEntry(w));
    EXPECT_EQ(control<QLineEdit>(w, "TxtloaiCT")->text(), kChi);
    EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PC 3"));
    // Position and total are those of the payment list: two were stored before and this is the
    // third.
    EXPECT_EQ(control<QLineEdit>(w, "mrecnum")->text(), QStringLiteral("3/3"));
    EXPECT_EQ(text(QStringLiteral("SELECT loaict FROM finance.chungtu WHERE sohieuct = 'PC 3'")), kChi);
}

TEST_F(SaveWindow, CorrectionSavedWithoutLinesIsCancelledAndKeepsTheStoredLines)
{
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PT 3"));
    alt(Qt::Key_S);
    ASSERT_EQ(w->modeText(), QStringLiteral("sua"));
    // Emptying the scratch table behind the window and refreshing its view stands for a user who
    // removed the lines one by one.
    exec(QStringLiteral("DELETE FROM work.chitietcttemp"));
    VoucherWindowProbe::view(w, "Datachitietct").refresh();
    const int before = stamp();
    alt(Qt::Key_G);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
    EXPECT_EQ(control<QPushButton>(w, "cmdsua")->text(), QStringLiteral("&Sửa"));
    // A correction with no lines left counts as cancelled, not as an order to empty the voucher:
    // both stored lines are still there, they are shown again, and the update counter below hasn't
    // moved.
    EXPECT_EQ(count(QStringLiteral("finance.chitietct"), QStringLiteral("diengiai LIKE 'Lê C dòng %'")), 2);
    EXPECT_EQ(VoucherWindowProbe::view(w, "Datachitietct").recordCount(), 2);
    EXPECT_EQ(stamp(), before);
}

TEST_F(SaveWindow, HeaderChecksAndTheLockDate)
{
    frmnap* w = moiPhieuThu();
    ASSERT_NE(w, nullptr);
    scratchTableRows(w, {dong("111", "461", "1.000", "Thu A")});
    // The window goes by the run it was handed, not by the shared state. Setting the date alone
    // would leave it working without a lock, so the refresh on the next line is part of the
    // set-up.
    G().gNgayKhoaSo = QStringLiteral("31/12/2015");
    testsupport::refreshKeptFromShared(); // as the command that changes the run
    const QString lock = QStringLiteral("Chỉ được nhập ngày chứng từ hoặc ngày nhập sau ngày khoá sổ kế toán 31/12/2015");
    struct Case {
        const char* code;
        const char* date;
        const char* entry;
        QString message;
    };
    // The lock date itself is still closed (case 1), and one of the two dates lying on it is
    // enough to refuse (case 2). Case 4 lacks both a code and an entry date and hears about the
    // dates, which shows that dates are checked before the code. Reordering the checks would
    // change that answer.
    const Case cases[] = {
        {"PT 4", "31/12/2015", "31/12/2015", lock},
        {"PT 4", "01/01/2016", "31/12/2015", lock},
        {"", "01/01/2016", "01/01/2016", QStringLiteral("Phải nhập loại chứng từ, số chứng từ và số hiệu chứng từ!")},
        {"", "01/01/2016", "", QStringLiteral("Phải điền ngày chứng từ và ngày nhập chứng từ!")},
    };
    const int vouchers = count(QStringLiteral("finance.chungtu"));
    for (const Case& c : cases) {
        rec.texts.clear();
        // The three fields are written afresh in each round, so nothing typed for the case before
        // can decide this one.
        control<QLineEdit>(w, "txtSohieuct")->setText(QLatin1String(c.code));
        control<QLineEdit>(w, "Txtngayct")->setText(QLatin1String(c.date));
        control<QLineEdit>(w, "Txtngaynhap")->setText(QLatin1String(c.entry));
        alt(Qt::Key_G);
        // The whole list is compared: the first rule broken gives its message and the later ones
        // aren't reached.
        EXPECT_EQ(rec.texts, QStringList{c.message}) << c.code << " " << c.date << " " << c.entry;
        EXPECT_EQ(w->modeText(), QStringLiteral("nap"));
        EXPECT_EQ(count(QStringLiteral("finance.chungtu")), vouchers);
    }
    // Both dates after the lock date: saved.
    rec.texts.clear();
    control<QLineEdit>(w, "txtSohieuct")->setText(QStringLiteral("PT 4"));
    control<QLineEdit>(w, "Txtngayct")->setText(QStringLiteral("01/01/2016"));
    control<QLineEdit>(w, "Txtngaynhap")->setText(QStringLiteral("01/01/2016"));
    alt(Qt::Key_G);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
    // 01/01/2016 is the first day after the lock date and is accepted, stored as 20160101.
    EXPECT_EQ(count(QStringLiteral("finance.chungtu"), QStringLiteral("ngayctchuan = '20160101'")), 1);
}

// Saving a new entry without lines acts like cancelling it. There is no message, nothing is
// stored, and the window goes back to the voucher it showed before, PT 3.
TEST_F(SaveWindow, NoLinesCancelsTheNewVoucher)
{
    frmnap* w = moiPhieuThu();
    ASSERT_NE(w, nullptr);
    const int vouchers = count(QStringLiteral("finance.chungtu"));
    alt(Qt::Key_G);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
    EXPECT_EQ(control<QPushButton>(w, "cmdAdd")->text(), QStringLiteral("&Nhập mới"));
    EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PT 3"));
    EXPECT_EQ(count(QStringLiteral("finance.chungtu")), vouchers);
}

TEST_F(SaveWindow, CodeAndLineRefusalsKeepTheEntry)
{
    // Stored before the window opens, so that its code is already taken when the entry is saved.
    luu(kThu, 12, QStringLiteral("PT 12"), QStringLiteral("10/06/2015"), {dong("111", "461", "1.000", "Thu")});
    frmnap* w = moiPhieuThu();
    ASSERT_NE(w, nullptr);
    scratchTableRows(w, {dong("111", "461", "1.000", "Thu A")});
    const int vouchers = count(QStringLiteral("finance.chungtu"));
    // Codes are compared without regard to case, so "pt 12" clashes with the stored "PT 12" as
    // well.
    for (const char* code : {"PT 12", "pt 12"}) {
        rec.texts.clear();
        control<QLineEdit>(w, "txtSohieuct")->setText(QLatin1String(code));
        alt(Qt::Key_G);
        ASSERT_EQ(rec.texts.size(), 1) << code;
        // The way out that the message suggests is built from the code as typed: "pt 12" gives "pt
        // 12a".
        EXPECT_TRUE(rec.last().endsWith(QStringLiteral("ví dụ ") + QLatin1String(code) + QStringLiteral("a."))) << code;
        EXPECT_EQ(w->modeText(), QStringLiteral("nap"));
    }

    // Line 3 without amount and with a foreign currency name: both rules.
    rec.texts.clear();
    // A free code is needed here, as the code is still refused otherwise and the rules for the
    // lines would not show.
    control<QLineEdit>(w, "txtSohieuct")->setText(QStringLiteral("PT 13"));
    scratchTableRows(w, {dong("111", "461", "2.000", "Thu B"),
                dong("111", "461", "", "Thu C", {{"loaitien", QStringLiteral("Đô la Mỹ")}})});
    alt(Qt::Key_G);
    ASSERT_EQ(rec.texts.size(), 1);
    // What is found on one line comes in one notice under that line's number. The missing amount
    // stands at its head, and the currency rule is found in the same text.
    EXPECT_TRUE(rec.last().startsWith(QStringLiteral("(căn trái)Dòng 3 :\r\n- Phải nhập số tiền VNĐ"))) << rec.last().toStdString();
    EXPECT_TRUE(rec.last().contains(QStringLiteral("Phải dùng F5 để chọn loại tiền là Đồng Việt Nam")));
    EXPECT_EQ(w->modeText(), QStringLiteral("nap"));
    // A refusal throws nothing away: the three typed lines, the bad one included, stay to be
    // corrected.
    EXPECT_EQ(VoucherWindowProbe::view(w, "Datachitietct").recordCount(), 3);
    EXPECT_EQ(count(QStringLiteral("finance.chungtu")), vouchers);
}

TEST_F(SaveWindow, WarningsAskAndYesGoesBackWithTheDefaultsKept)
{
    // Set before the window opens, so that the window starts with this fund source as its default.
    G().gNguonKPMacDinh = QStringLiteral("Kinh phí CĐ");
    frmnap* w = moiPhieuThu();
    ASSERT_NE(w, nullptr);
    // Chosen to break two rules at once: account 661 on the second side and item 27, each of which
    // raises a warning but not a refusal.
    scratchTableRows(w, {dong("111", "661", "1.000", "Hoàn chi", {{"MucNSCD", "27"}})});
    const int vouchers = count(QStringLiteral("finance.chungtu"));
    // The question is whether to check again before saving, so "yes" stops the save and "no"
    // carries it out. Swapping the two would store vouchers the user wanted to look over.
    rec.answers << QStringLiteral("yes");
    alt(Qt::Key_G);
    ASSERT_EQ(rec.kinds, QList<NoticeKind>{NoticeKind::YesNo});
    EXPECT_TRUE(rec.last().startsWith(QStringLiteral("(căn trái)\r\n- Dòng 1: Cần nhập các mục chi 27,29,31,34,40")))
        << rec.last().toStdString();
    EXPECT_TRUE(rec.last().contains(QStringLiteral("- Dòng 1: Nhớ đánh dấu ô ghi giảm TCCĐ nếu đang ghi giảm tài khoản có 661")));
    EXPECT_TRUE(rec.last().endsWith(QStringLiteral("\r\n\r\nCó muốn kiểm tra lại trước khi ghi đĩa không ?")));
    EXPECT_EQ(w->modeText(), QStringLiteral("nap"));
    EXPECT_EQ(count(QStringLiteral("finance.chungtu")), vouchers);
    // The default fund source was filled into the line on both sides before the question came, and
    // it stays there when the user goes back.
    EXPECT_EQ(text(QStringLiteral("SELECT tennguonkinhphino || '|' || tennguonkinhphico FROM work.chitietcttemp")),
              QStringLiteral("Kinh phí CĐ|Kinh phí CĐ"));

    // "no" goes on and saves.
    rec.texts.clear();
    // Both records are emptied because the checks compare whole lists; the question from the first
    // attempt would otherwise count again.
    rec.kinds.clear();
    rec.answers << QStringLiteral("no");
    alt(Qt::Key_G);
    EXPECT_EQ(rec.kinds, QList<NoticeKind>{NoticeKind::YesNo});
    EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
    EXPECT_EQ(count(QStringLiteral("finance.chungtu")), vouchers + 1);
}

// Goes through two corrections of one voucher, the first cancelled and the second saved. A saved
// correction has to keep the voucher's id, since its lines and summary are tied to it by idct.
TEST_F(SaveWindow, EditReplacesLinesAndSummaryUnderItsIdAndCancelDropsTheTyping)
{
    const qint64 id = luu(kThu, 7, QStringLiteral("PT 7"), QStringLiteral("10/06/2015"),
                          {dong("111", "461", "1.000", "Cũ 1"), dong("111", "461", "2.000", "Cũ 2")});
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    control<QToolButton>(w, "Data1Last")->click(); // the list of receipts runs by number
    ASSERT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PT 7"));

    // Start, type, cancel: nothing written, view mode again.
    alt(Qt::Key_S);
    ASSERT_EQ(w->modeText(), QStringLiteral("sua"));
    EXPECT_EQ(control<QPushButton>(w, "cmdsua")->text(), QStringLiteral("&Huỷ sửa"));
    EXPECT_EQ(control<QLabel>(w, "lbltrangthai")->text(), QStringLiteral("Sửa chứng từ"));
    EXPECT_TRUE(control<QPushButton>(w, "cmdUpdate")->isEnabled());
    // While a correction is open, the ways to start another voucher, close, print or search are
    // shut, so the entry can end only by a save or a cancel.
    for (QPushButton* b : {control<QPushButton>(w, "cmdAdd"), control<QPushButton>(w, "cmdclose"), control<QPushButton>(w, "Cmdin"), control<QPushButton>(w, "cmdtracuu")})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(VoucherWindowProbe::previousVoucher(w).party, QStringLiteral("Lê C")); // PT 3 stands before it
    // The stored lines were copied into the scratch table. Edits work on that copy, which is why a
    // cancel has nothing to undo in the finance tables.
    EXPECT_EQ(count(QStringLiteral("work.chitietcttemp")), 2);
    EXPECT_EQ(VoucherWindowProbe::rowBuffer(w).value(12), QStringLiteral("Cũ 2")); // F6 copies the last line
    go(control<QLineEdit>(w, "Txtnguoigiaodich"), QStringLiteral("Đổi tên"));
    alt(Qt::Key_H);
    EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
    EXPECT_EQ(control<QPushButton>(w, "cmdsua")->text(), QStringLiteral("&Sửa"));
    // The header field is filled again from the stored voucher, so the typed name is gone from the
    // window as well as absent from the table.
    EXPECT_EQ(control<QLineEdit>(w, "Txtnguoigiaodich")->text(), QStringLiteral("Người PT 7"));
    EXPECT_EQ(text(QStringLiteral("SELECT nguoigiaodich FROM finance.chungtu WHERE id = %1").arg(id)),
              QStringLiteral("Người PT 7"));

    // Start again, change the header and the lines, save.
    alt(Qt::Key_S);
    ASSERT_EQ(w->modeText(), QStringLiteral("sua"));
    go(control<QLineEdit>(w, "Txtnguoigiaodich"), QStringLiteral("Đổi tên"));
    // No refresh follows this delete directly; the one at the end of scratchTableRows() covers
    // both changes. The new line gets a number above that of "Cũ 2" and is stored after it.
    exec(QStringLiteral("DELETE FROM work.chitietcttemp WHERE diengiai = 'Cũ 1'"));
    scratchTableRows(w, {dong("112", "461", "4.000", "Mới", {{"SHtaikhoannganhangno", "0011"}})});
    const int before = stamp();
    alt(Qt::Key_G);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
    EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PT 7"));
    EXPECT_EQ(number(QStringLiteral("SELECT id FROM finance.chungtu WHERE sohieuct = 'PT 7'")), id);
    EXPECT_EQ(text(QStringLiteral("SELECT nguoigiaodich FROM finance.chungtu WHERE id = %1").arg(id)),
              QStringLiteral("Đổi tên"));
    EXPECT_EQ(rows(QStringLiteral("SELECT diengiai FROM finance.chitietct WHERE idct = %1 ORDER BY chitietctid").arg(id)),
              (QStringList{QStringLiteral("Cũ 2"), QStringLiteral("Mới")}));
    // The summary is built anew from the lines as they now are. Before the save there was one 111
    // row made of both old lines; now it carries "Cũ 2" alone and the new 112 line adds its own.
    EXPECT_EQ(rows(QStringLiteral("SELECT matkno, diengiai FROM finance.tonghopchitietct WHERE idct = %1 ORDER BY chitietctid")
                       .arg(id)),
              (QStringList{QStringLiteral("111|Cũ 2"), QStringLiteral("112|Mới")}));
    EXPECT_EQ(stamp(), before + 1);
    EXPECT_EQ(VoucherWindowProbe::view(w, "Datachitietct").recordCount(), 2);
}

TEST_F(SaveWindow, DeleteAsksAndLeavesTheListOnTheNeighbour)
{
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    // PT 1..3: delete the middle one.
    control<QToolButton>(w, "Data1Previous")->click();
    ASSERT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PT 2"));
    // The id is taken while the voucher exists, since after the delete its code leads nowhere.
    const qint64 pt2 = number(QStringLiteral("SELECT id FROM finance.chungtu WHERE sohieuct = 'PT 2'"));

    // "no" changes nothing; the question starts with the line break.
    rec.answers << QStringLiteral("no");
    alt(Qt::Key_X);
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("\r\nCó chắc chắn muốn xoá chứng từ này không ?")});
    EXPECT_EQ(rec.kinds, QList<NoticeKind>{NoticeKind::YesNo});
    EXPECT_EQ(count(QStringLiteral("finance.chungtu"), QStringLiteral("id = %1").arg(pt2)), 1);

    const int before = stamp();
    // No answer is queued from here on and the deletes still go through: in this fixture a
    // question without a queued answer counts as agreed.
    alt(Qt::Key_X);
    EXPECT_EQ(count(QStringLiteral("finance.chungtu"), QStringLiteral("id = %1").arg(pt2)), 0);
    EXPECT_EQ(count(QStringLiteral("finance.chitietct"), QStringLiteral("idct = %1").arg(pt2)), 0);
    EXPECT_EQ(stamp(), before + 1);
    // PT 3 was third of three and moves up to second of two, taking the place of the deleted
    // voucher.
    EXPECT_EQ(control<QLineEdit>(w, "mrecnum")->text(), QStringLiteral("2/2"));
    EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PT 3")); // the one that followed
    EXPECT_EQ(control<forms::DataGrid>(w, "DBGridchitietct")->textAt(0, 12), QStringLiteral("Lê C dòng 1"));
    EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>(w, "txtSohieuct"));

    // The last one: the new last is shown.
    alt(Qt::Key_X);
    // Nothing follows the last voucher, so the list falls back to the one before it.
    EXPECT_EQ(control<QLineEdit>(w, "mrecnum")->text(), QStringLiteral("1/1"));
    EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PT 1"));
    // The only one: an empty list, nothing to edit.
    alt(Qt::Key_X);
    EXPECT_EQ(control<QLineEdit>(w, "mrecnum")->text(), QStringLiteral("0/0"));
    EXPECT_FALSE(control<QPushButton>(w, "cmdsua")->isEnabled());
    EXPECT_FALSE(control<QPushButton>(w, "cmdDelete")->isEnabled());
    // With no voucher to stand on, the line view has to be empty too and must not keep the lines
    // of the deleted one.
    EXPECT_EQ(VoucherWindowProbe::view(w, "Datachitietct").recordCount(), 0);
    EXPECT_EQ(count(QStringLiteral("finance.chungtu"), QStringLiteral("loaict = 'Phiếu thu'")), 0);
}

TEST_F(SaveWindow, DeleteQuestionNamesStockAndLockedVouchersAreRefused)
{
    // Five at 20.000 make the 100.000 of the line. The stock fields cause the writer to add a row
    // in vattuHH, and that row is what changes the wording of the delete question.
    const qint64 id = luu(QStringLiteral("Phiếu nhập"), 1, QStringLiteral("PN 1"), QStringLiteral("10/06/2015"),
                          {dong("152", "331", "100.000", "Nhập giấy",
                                {{"tenvtts", QStringLiteral("Giấy A4")}, {"masovtts", "G1"}, {"StrSoluong", "5"},
                                 {"StrDongia", "20.000"}, {"donvitinh", QStringLiteral("gram")}})});
    ASSERT_EQ(count(QStringLiteral("finance.vattuHH"), QStringLiteral("idct = %1").arg(id)), 1);
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    control<QLineEdit>(w, "TxtloaiCT")->setText(QStringLiteral("Phiếu nhập"));
    // The window opens on receipts, where PN 1 isn't listed, so the list of its own kind has to be
    // opened first.
    VoucherWindowProbe::MoDanhSachChungTu(w);
    ASSERT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PN 1"));

    // Called directly on a locked voucher: refused before any question.
    G().gNgayKhoaSo = QStringLiteral("30/06/2015");
    testsupport::refreshKeptFromShared(); // as the command that changes the run
    VoucherWindowProbe::cmdDelete_Click(w);
    EXPECT_EQ(rec.texts,
              QStringList{QStringLiteral("Chỉ được nhập ngày chứng từ hoặc ngày nhập sau ngày khoá sổ kế toán 30/06/2015")});
    // Correcting a locked voucher is refused by the same date rule: a second message comes and the
    // window stays in view mode.
    VoucherWindowProbe::cmdsua_Click(w);
    EXPECT_EQ(rec.texts.size(), 2);
    EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
    EXPECT_EQ(count(QStringLiteral("finance.chungtu"), QStringLiteral("id = %1").arg(id)), 1);

    // A single blank stands for "no lock date". After the refresh the same voucher can be deleted.
    G().gNgayKhoaSo = QStringLiteral(" ");
    testsupport::refreshKeptFromShared(); // as the command that changes the run
    rec.texts.clear();
    alt(Qt::Key_X);
    // For a voucher with stock rows a sentence fills the first line of the question, which is
    // empty for other vouchers.
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Chứng từ này có bút toán liên quan tới xuất nhập vật tư hàng hoá.\r\n"
                                                    "Có chắc chắn muốn xoá chứng từ này không ?")});
    EXPECT_EQ(count(QStringLiteral("finance.chungtu"), QStringLiteral("id = %1").arg(id)), 0);
    // The stock row goes together with the voucher; left behind, it would count goods that no
    // voucher accounts for.
    EXPECT_EQ(count(QStringLiteral("finance.vattuHH"), QStringLiteral("idct = %1").arg(id)), 0);
    EXPECT_EQ(control<QLineEdit>(w, "mrecnum")->text(), QStringLiteral("0/0"));
}

TEST_F(SaveWindow, SummaryEditChangesOnlyDescriptions)
{
    // Three lines share 111/461 with the descriptions X, XY and X. The repeated X is not joined a
    // second time, so the summary reads "X + XY".
    const qint64 id = luu(kThu, 8, QStringLiteral("PT 8"), QStringLiteral("10/06/2015"),
                          {dong("111", "461", "1.000", "X"), dong("111", "461", "1.000", "XY"),
                           dong("111", "461", "1.000", "X"), dong("112", "461", "1.000", "Z")});
    EXPECT_EQ(rows(QStringLiteral("SELECT diengiai FROM finance.tonghopchitietct WHERE idct = %1 ORDER BY chitietctid").arg(id)),
              (QStringList{QStringLiteral("X + XY"), QStringLiteral("Z")}));
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    control<QToolButton>(w, "Data1Last")->click();
    ASSERT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PT 8"));

    QTest::mouseClick(control<QPushButton>(w, "Cmdsuabangtonghop"), Qt::LeftButton);
    ASSERT_TRUE(VoucherWindowProbe::isEditingSummary(w)) << w->modeText().toStdString();
    EXPECT_EQ(w->modeText(), QStringLiteral("suasuatonghopct"));
    EXPECT_EQ(control<QLabel>(w, "lbltrangthai")->text(), QStringLiteral("Sửa diễn giải"));
    EXPECT_FALSE(control<QPushButton>(w, "cmdAdd")->isEnabled());
    EXPECT_FALSE(control<QPushButton>(w, "cmdDelete")->isEnabled());
    // During this edit the grid holds the two summary rows in place of the four lines, and a grid
    // row is then no longer a voucher line.
    ASSERT_EQ(VoucherWindowProbe::view(w, "Datachitietct").recordCount(), 2);
    EXPECT_EQ(control<forms::DataGrid>(w, "DBGridchitietct")->textAt(0, 12), QStringLiteral("X + XY"));

    // Another column is refused.
    auto gridType = [w](int col, const QString& t) {
        control<forms::DataGrid>(w, "DBGridchitietct")->setFocus();
        control<forms::DataGrid>(w, "DBGridchitietct")->setCol(col);
        QTest::keyClick(control<forms::DataGrid>(w, "DBGridchitietct"), Qt::Key_F2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        // The character travels as the text of the key event without a key code of its own, so
        // letters outside ASCII, such as the ọ typed below, arrive as well.
        for (QChar ch : t)
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    gridType(14, QStringLiteral("9"));
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Chỉ được sửa cột diễn giải !")});
    // A refused cell still open when "&Ghi đĩa" is pressed stops the save.
    QTest::keyClick(control<forms::DataGrid>(w, "DBGridchitietct"), Qt::Key_F2);
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QStringLiteral("7"), Qt::NoModifier);
    // Pressing save first tries to close the open cell. Its refusal gives the second message and
    // the save isn't reached, so the window stays in the summary edit.
    alt(Qt::Key_G);
    EXPECT_EQ(rec.texts.size(), 2);
    EXPECT_TRUE(VoucherWindowProbe::isEditingSummary(w));
    // So does a click on the button: the refused cell keeps the focus.
    QTest::keyClick(control<forms::DataGrid>(w, "DBGridchitietct"), Qt::Key_F2);
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QStringLiteral("7"), Qt::NoModifier);
    QTest::mouseClick(control<QPushButton>(w, "cmdUpdate"), Qt::LeftButton);
    EXPECT_EQ(rec.texts.size(), 3);
    EXPECT_TRUE(VoucherWindowProbe::isEditingSummary(w));
    // A mouse click would normally move the focus to the button. It has to come back to the grid,
    // or the refused cell would be left behind as if accepted.
    EXPECT_TRUE(control<forms::DataGrid>(w, "DBGridchitietct")->hasFocus());
    EXPECT_EQ(text(QStringLiteral("SELECT diengiai FROM finance.tonghopchitietct WHERE idct = %1 AND matkno = '111'").arg(id)),
              QStringLiteral("X + XY"));
    rec.texts.clear();
    gridType(12, QStringLiteral(" gọn"));
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();

    const int before = stamp();
    alt(Qt::Key_G);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
    // " gọn" was appended to the first description. The amounts are unchanged: three lines of
    // 1000000 still give 3000000.
    EXPECT_EQ(rows(QStringLiteral("SELECT diengiai, CAST(sotienvnd AS INTEGER) FROM finance.tonghopchitietct WHERE idct = %1 ORDER BY chitietctid")
                       .arg(id)),
              (QStringList{QStringLiteral("X + XY gọn|3000000"), QStringLiteral("Z|1000000")}));
    EXPECT_EQ(stamp(), before + 1);
    // The lines stay as they were, and are shown again.
    EXPECT_EQ(count(QStringLiteral("finance.chitietct"), QStringLiteral("idct = %1").arg(id)), 4);
    // Back in view mode the grid returns from the two summary rows to the four lines of the
    // voucher.
    EXPECT_EQ(VoucherWindowProbe::view(w, "Datachitietct").recordCount(), 4);

    // On the payment-order list the button does nothing.
    control<QLineEdit>(w, "TxtloaiCT")->setText(kUNC);
    VoucherWindowProbe::MoDanhSachChungTu(w);
    QTest::mouseClick(control<QPushButton>(w, "Cmdsuabangtonghop"), Qt::LeftButton);
    EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
}

TEST_F(SaveWindow, BulkRebuildOfTheReviewListShowsItsNoticeEveryFiftyAndCloses)
{
    // 120 vouchers found without a summary; one has a stray row, one closes the year.
    db::WriteTransaction bulk(s, {db::schema::Finance});
    for (int i = 1; i <= 120; ++i) {
        const QString kind = i == 120 ? QStringLiteral("Chứng từ kết chuyển") : QStringLiteral("Phiếu nhập");
        const qint64 id = insert(db::schema::Finance, QStringLiteral("chungtu"),
                                 {{"loaict", kind}, {"soct", i}, {"sohieuct", QStringLiteral("PN %1").arg(i)},
                                  {"ngayct", "10/06/2015"}, {"ngayctchuan", "20150610"}, {"idcu", 1}});
        // Inserted directly and not through the writer, so no summary comes about. The amount is
        // 1000 times the number, which lets a summary row be traced to its voucher by its amount
        // alone.
        insert(db::schema::Finance, QStringLiteral("chitietct"),
               {{"idct", id}, {"chitietctid", 1}, {"matkno", "152"}, {"matkco", "331"}, {"diengiai", "Nhập"},
                {"sotienvnd", 1000 * i}});
        // Voucher 7 gets a leftover summary row with amount 1. The rebuild has to replace it, and
        // the count in the notice handler leaves it out by asking for amounts above 1.
        if (i == 7)
            insert(db::schema::Finance, QStringLiteral("tonghopchitietct"),
                   {{"idct", id}, {"chitietctid", 1}, {"matkno", "152"}, {"matkco", "331"}, {"sotienvnd", 1}});
    }
    // Committed before the window opens, so that the list it reads holds the full set.
    ASSERT_TRUE(bulk.commit());
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    VoucherWindowProbe::setReviewList(w, vouchers::ReviewList::Chosen);
    control<QLineEdit>(w, "TxtloaiCT")->setText(kTatCa);
    VoucherWindowProbe::MoDanhSachChungTu(w);
    VoucherWindowProbe::DatCheDoForm(w, vouchers::DraftMode::View);
    ASSERT_EQ(control<QLabel>(w, "lbltrangthai")->text(), QStringLiteral("Xem chứng từ đã chọn"));
    // Exactly the 120 vouchers made above; the fixture's own are not among them, so the counts
    // below need no allowance.
    ASSERT_EQ(VoucherWindowProbe::view(w, "Data1").recordCount(), 120);
    // The mark applies to one start: with it the summary button rebuilds the whole list, without
    // it the button edits the summary of the voucher shown.
    VoucherWindowProbe::setRebuildSummariesOnce(w, true);

    // Each notice notes how many vouchers had their summary when it came up.
    QList<int> shownAt;
    int closes = 0;
    // Takes the place of the usual recorder, because the moment of each notice matters here and
    // not just its text. The first function gets the notices, the second is called when one is
    // closed.
    msg::setHandler(
        [&](const QString& t, NoticeKind kind) {
            if (kind == NoticeKind::Notice && t == QStringLiteral("Đang lập bảng tổng hợp cho các chứng từ này..."))
                shownAt << int(number(QStringLiteral("SELECT count(DISTINCT idct) FROM finance.tonghopchitietct "
                                                     "WHERE sotienvnd > 1")));
            return QString();
        },
        [&] { ++closes; });
    QTest::mouseClick(control<QPushButton>(w, "Cmdsuabangtonghop"), Qt::LeftButton);
    flush();
    // One notice comes before the work starts, and later ones when 1, 51 and 101 summaries are
    // made, which is a step of fifty. A change to the interval or to the place of the notice in
    // the loop shows in these figures.
    EXPECT_EQ(shownAt, (QList<int>{0, 1, 51, 101}));
    // Four notices and four closings, so none is left standing after the window has gone.
    EXPECT_EQ(closes, 4);
    EXPECT_EQ(frmnap::instance(), nullptr);
    // One row for each voucher. The leftover row of number 7 was replaced and not joined by a
    // second, and its new amount is 7 x 1000 = 7000.
    EXPECT_EQ(count(QStringLiteral("finance.tonghopchitietct")), 120);
    EXPECT_EQ(count(QStringLiteral("finance.tonghopchitietct"), QStringLiteral("sotienvnd = 7000")), 1);
    // 120000 belongs to number 120, the one that closes the year; its summary row carries a mark
    // of its own in IDnganhangno.
    EXPECT_EQ(text(QStringLiteral("SELECT IDnganhangno FROM finance.tonghopchitietct WHERE sotienvnd = 120000")),
              QStringLiteral("9999"));
}

TEST_F(SaveWindow, SummaryButtonOutsideTheRebuildEditsTheShownVoucher)
{
    // The review list without the rebuild word: the shown voucher's summary.
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    VoucherWindowProbe::setRebuildSummariesOnce(w, false);
    QTest::mouseClick(control<QPushButton>(w, "Cmdsuabangtonghop"), Qt::LeftButton);
    EXPECT_TRUE(VoucherWindowProbe::isEditingSummary(w));
    alt(Qt::Key_H);
    EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
    // The word served one start: "&Sửa" now edits the voucher itself.
    alt(Qt::Key_S);
    EXPECT_EQ(w->modeText(), QStringLiteral("sua"));
    // The scratch table holds the two lines of PT 3, so this is the ordinary correction and not
    // the summary edit.
    EXPECT_EQ(count(QStringLiteral("work.chitietcttemp")), 2);
}

TEST_F(SaveWindow, CancelFreesOnlyThePaymentOrderLinesThisEntryReserved)
{
    const qint64 unc = number(QStringLiteral("SELECT id FROM finance.UNC WHERE sohieuct = 'UNC 1'"));
    // Puts both order lines into the reserved state, as if two entries had each picked one. The
    // window is told below which of them is its own.
    exec(QStringLiteral("UPDATE finance.chitietUNC SET donvitinh = '2', tenvtts = 'x' WHERE idct = %1").arg(unc));
    // A lambda called on the spot, so that the list can be const. It is sorted by id like the
    // queries below, so ids[0] is their first row.
    const QList<qint64> ids = [this, unc] {
        QList<qint64> out;
        for (const QString& r : rows(QStringLiteral("SELECT id FROM finance.chitietUNC WHERE idct = %1 ORDER BY id").arg(unc)))
            out << r.toLongLong();
        return out;
    }();
    ASSERT_EQ(ids.size(), 2);
    frmnap* w = moiPhieuThu();
    ASSERT_NE(w, nullptr);
    // This entry reserved the first line; another machine's entry the second.
    VoucherWindowProbe::setTakenOrderLines(w, {ids[0]});
    alt(Qt::Key_H);
    EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
    // The window's own note of reserved lines is emptied with the cancel; otherwise the next entry
    // would take over lines it hadn't picked.
    EXPECT_FALSE(VoucherWindowProbe::tookOrderLines(w));
    // The first line is free again and the second still reads "2|x". Joining with NULL would give
    // NULL in SQL, so the bare "|" also shows that the freed fields hold empty text.
    EXPECT_EQ(rows(QStringLiteral("SELECT donvitinh || '|' || tenvtts FROM finance.chitietUNC WHERE idct = %1 ORDER BY id").arg(unc)),
              (QStringList{QStringLiteral("|"), QStringLiteral("2|x")}));

    // A save takes exactly the reserved lines.
    alt(Qt::Key_N);
    VoucherWindowProbe::setTakenOrderLines(w, {ids[1]});
    scratchTableRows(w, {dong("111", "461", "1.000", "Thu")});
    alt(Qt::Key_G);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    // A save turns the reserved line from "2|x" into "1|": marked as taken, with the reservation
    // note cleared. The first line, freed earlier, is left alone.
    EXPECT_EQ(rows(QStringLiteral("SELECT donvitinh || '|' || tenvtts FROM finance.chitietUNC WHERE idct = %1 ORDER BY id").arg(unc)),
              (QStringList{QStringLiteral("|"), QStringLiteral("1|")}));
}

TEST_F(SaveWindow, AFailedWriteKeepsTheWindowInItsModeWithWhatWasTyped)
{
    frmnap* w = moiPhieuThu();
    ASSERT_NE(w, nullptr);
    go(control<QLineEdit>(w, "Txtnguoigiaodich"), QStringLiteral("Ai do"));
    scratchTableRows(w, {dong("111", "461", "1.000", "Thu A"), dong("111", "461", "2.000", "Thu B")});
    // Held in an optional so that the fault can be lifted in the middle of the test by reset(),
    // before the second attempt.
    std::optional<testsupport::FailingStatement> refused;
    // The fault strikes at the summary, one part of a save that also writes a header and lines.
    // The checks below thus prove that those don't stay behind when a later part fails.
    refused.emplace(QStringLiteral("INSERT"), QStringLiteral("tonghopchitietct"));
    const int vouchers = count(QStringLiteral("finance.chungtu"));
    const int before = stamp();
    alt(Qt::Key_G);
    EXPECT_EQ(rec.texts, QStringList{kSaveFailed});
    EXPECT_EQ(w->modeText(), QStringLiteral("nap"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtnguoigiaodich")->text(), QStringLiteral("Ai do"));
    EXPECT_EQ(VoucherWindowProbe::view(w, "Datachitietct").recordCount(), 2);
    EXPECT_EQ(count(QStringLiteral("finance.chungtu")), vouchers);
    EXPECT_EQ(count(QStringLiteral("finance.chitietct"), QStringLiteral("diengiai LIKE 'Thu %'")), 0);
    // The counter belongs to the same all-or-nothing write: a save that failed must not look like
    // a change.
    EXPECT_EQ(stamp(), before);

    // Once the fault is gone the same entry saves.
    refused.reset();
    rec.texts.clear();
    alt(Qt::Key_G);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
    EXPECT_EQ(count(QStringLiteral("finance.chungtu")), vouchers + 1);
}

// A trigger another tool put into the finance file, refusing the voucher's
// header or its summary: the save tells the file altered by its name, not
// the entry wrong; nothing is written and the entry stays to be saved once
// the trigger is gone.
TEST_F(SaveWindow, AWriteAForeignTriggerRefusesIsToldAsTheFileAlteredWithWhatWasTypedKept)
{
    // Refuses the header in one round and the summary in the other, so the message and the
    // rollback are seen at two different points of the save.
    for (const char* table : {"chungtu", "tonghopchitietct"}) {
        SCOPED_TRACE(table);
        frmnap* w = moiPhieuThu();
        ASSERT_NE(w, nullptr);
        go(control<QLineEdit>(w, "Txtnguoigiaodich"), QStringLiteral("Ai do"));
        scratchTableRows(w, {dong("111", "461", "1.000", "Thu A"), dong("111", "461", "2.000", "Thu B")});
        exec(testsupport::foreignTrigger(QStringLiteral("finance"), QString::fromLatin1(table)));
        // Counted inside the loop, since the first round ends with a stored voucher that the
        // second has to include in its starting figures.
        const int vouchers = count(QStringLiteral("finance.chungtu"));
        const int lines = count(QStringLiteral("finance.chitietct"));
        const int before = stamp();
        rec.texts.clear();
        alt(Qt::Key_G);
        // The expected message is built from the path of the finance file, so the user learns
        // which file was altered; the general failure text must not appear.
        EXPECT_EQ(rec.texts, QStringList{testsupport::alteredFileMessage(s.pathOf(db::schema::Finance))});
        EXPECT_EQ(w->modeText(), QStringLiteral("nap"));
        EXPECT_EQ(control<QLineEdit>(w, "Txtnguoigiaodich")->text(), QStringLiteral("Ai do"));
        EXPECT_EQ(VoucherWindowProbe::view(w, "Datachitietct").recordCount(), 2);
        EXPECT_EQ(count(QStringLiteral("finance.chungtu")), vouchers);
        EXPECT_EQ(count(QStringLiteral("finance.chitietct")), lines);
        EXPECT_EQ(stamp(), before);

        // The trigger taken out, the same entry saves.
        exec(QStringLiteral("DROP TRIGGER finance.chan_ghi"));
        rec.texts.clear();
        alt(Qt::Key_G);
        EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
        EXPECT_EQ(count(QStringLiteral("finance.chungtu")), vouchers + 1);
    }
}

// A save on a full disk says that the disk is full and that what was typed
// stays, once: the window keeps its mode and the entry, nothing is written,
// and the same "&Ghi đĩa" saves it once space is freed.
TEST_F(SaveWindow, ASaveOnAFullDiskSaysSoAndTheSaveAfterSpaceIsFreedGoesThrough)
{
    frmnap* w = moiPhieuThu();
    ASSERT_NE(w, nullptr);
    go(control<QLineEdit>(w, "Txtnguoigiaodich"), QStringLiteral("Ai do"));
    scratchTableRows(w, {dong("111", "461", "1.000", "Thu A"), dong("111", "461", "2.000", "Thu B")});
    const int vouchers = count(QStringLiteral("finance.chungtu"));
    const int before = stamp();
    // Both folders are filled, as a save touches the finance file and the scratch tables in the
    // work file.
    testsupport::faultvfs::fillDisk(QFileInfo(s.pathOf(db::schema::Finance)).absolutePath());
    testsupport::faultvfs::fillDisk(QFileInfo(s.pathOf(db::schema::Work)).absolutePath());
    alt(Qt::Key_G);
    // Space is given back before the checks, so that their queries and the second attempt run on a
    // working disk.
    testsupport::faultvfs::clear();
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Chưa ghi được vì ổ đĩa chứa các file dữ liệu đã đầy.\r\nSố liệu vừa"
                                                    " nhập vẫn còn nguyên, cần giải phóng bớt chỗ trống trên ổ đĩa rồi ghi"
                                                    " lại!")});
    // The window is still in entry mode with the name and both lines, so the second Alt+G below
    // needs no retyping.
    EXPECT_EQ(w->modeText(), QStringLiteral("nap"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtnguoigiaodich")->text(), QStringLiteral("Ai do"));
    EXPECT_EQ(VoucherWindowProbe::view(w, "Datachitietct").recordCount(), 2);
    EXPECT_EQ(count(QStringLiteral("finance.chungtu")), vouchers);
    EXPECT_EQ(stamp(), before);

    rec.texts.clear();
    alt(Qt::Key_G);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
    EXPECT_EQ(count(QStringLiteral("finance.chungtu")), vouchers + 1);
    EXPECT_EQ(count(QStringLiteral("finance.chitietct"), QStringLiteral("diengiai LIKE 'Thu %'")), 2);
}

} // namespace

// A year already carried to the next: the save and the delete go through and
// then say that the carry has to be made again.
TEST_F(SaveWindow, AfterTheYearWasCarriedASaveOrDeleteSaysTheCarryMustBeMadeAgain)
{
    // The messages below name 2015 and 2016, so the test first makes sure of the year it is
    // running in.
    ASSERT_EQ(G().gNamLamViec.trimmed(), QStringLiteral("2015"));
    // Only the balances are marked as carried, so the notices speak of balances and leave out the
    // stock, which the next test marks as well.
    ASSERT_TRUE(carrymark::record(testsupport::sharedWriteContext(), carrymark::Carry::Balances, QStringLiteral("2016")));
    frmnap* w = moiPhieuThu();
    ASSERT_NE(w, nullptr);
    scratchTableRows(w, {dong("111", "461", "1.000.000", "Thu A")});
    alt(Qt::Key_G);
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Năm 2015 đã chuyển số dư sang năm 2016. Chứng từ vừa ghi làm thay"
                                                    " đổi số dư cuối năm: cần chuyển số dư sang năm sau lại!")});
    EXPECT_EQ(rec.kinds, QList<NoticeKind>{NoticeKind::Ok});
    // Told after the save, which is done and shown.
    EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
    EXPECT_EQ(count(QStringLiteral("finance.chungtu"), QStringLiteral("sohieuct = 'PT 4'")), 1);
    EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PT 4"));

    rec.texts.clear();
    rec.kinds.clear();
    rec.answers << QStringLiteral("yes");
    alt(Qt::Key_X);
    // The order matters: first the question, then, with the voucher gone, the reminder. Its
    // wording differs from that after a save, "vừa xoá" in place of "vừa ghi".
    EXPECT_EQ(rec.texts, (QStringList{QStringLiteral("\r\nCó chắc chắn muốn xoá chứng từ này không ?"),
                                      QStringLiteral("Năm 2015 đã chuyển số dư sang năm 2016. Chứng từ vừa xoá làm thay"
                                                     " đổi số dư cuối năm: cần chuyển số dư sang năm sau lại!")}));
    EXPECT_EQ(count(QStringLiteral("finance.chungtu"), QStringLiteral("sohieuct = 'PT 4'")), 0);

}

// This machine had the year open while another one carried it to the next:
// the next opening of the voucher window says so, once, before anything is
// written; a carry this machine made itself is no news to it.
TEST_F(SaveWindow, AnotherMachinesCarryIsToldWhenTheVouchersOpenNext)
{
    // Writes the marks over a session of its own, with the finance file attached under another
    // name, so the running program gets no word of it, as with a second machine. Both marks take
    // the same value, and a null QVariant clears them. An ASSERT in here leaves only the lambda.
    const auto otherMachineMarks = [](const QVariant& into) {
        db::Session other;
        ASSERT_TRUE(other.attach(QStringLiteral("x"), G().gDuongDanTCCD)) << other.lastError().toStdString();
        ASSERT_TRUE(testsupport::seed(other, QStringLiteral("UPDATE x.khoa SET namchuyensodu = ?, namchuyenvattu = ?"), {into, into}))
            << other.lastError().toStdString();
        other.detachAll();
    };
    // Closes the window if it is open, opens it again and returns what was said on opening. The
    // texts are cleared between the two steps, so a message from the closing can't be mistaken for
    // news. The flush lets the old window go first; otherwise the opening would meet it still
    // there.
    const auto reopen = [&] {
        frmnap* w = frmnap::instance();
        if (w) {
            click(control<QPushButton>(w, "cmdclose"));
            flush();
        }
        EXPECT_EQ(frmnap::instance(), nullptr);
        rec.texts.clear();
        EXPECT_NE(moCuaSo(), nullptr);
        return rec.texts;
    };
    ASSERT_NE(moCuaSo(), nullptr);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.texts.join(u'\n').toStdString();
    otherMachineMarks(QStringLiteral("2016"));
    // Both marks were set, so one notice names balances and stock together.
    EXPECT_EQ(reopen(), QStringList{QStringLiteral("Năm 2015 đã chuyển số dư và vật tư tồn sang năm 2016 trên máy khác."
                                                   " Số liệu ghi, sửa, xoá từ nay làm thay đổi số dư và vật tư tồn cuối"
                                                   " năm: cần chuyển số dư và vật tư tồn sang năm sau lại!")});
    EXPECT_EQ(rec.kinds.value(rec.kinds.size() - 1), NoticeKind::Ok);
    EXPECT_TRUE(reopen().isEmpty()) << "told once";

    // The mark taken away (a file put back) and this machine's own carry.
    otherMachineMarks(QVariant());
    EXPECT_TRUE(reopen().isEmpty());
    {
        // Recorded through this program's own write context, in contrast to the separate session
        // above. That difference is what keeps the next opening quiet.
        db::WriteTransaction tx(s, {db::schema::Finance});
        ASSERT_TRUE(carrymark::record(testsupport::sharedWriteContext(), carrymark::Carry::Balances, QStringLiteral("2016")));
        ASSERT_TRUE(tx.commit());
    }
    EXPECT_TRUE(reopen().isEmpty()) << "this machine's own carry";
}

namespace {
// Every row and field the list holds, in its order.
QStringList listRows(const db::Recordset& rs)
{
    QStringList out;
    // Each cell becomes name=value/type, joined by bars. The type id is included so that a number
    // and the same digits held as text count as different; a list patched by hand could differ
    // from a full read in just that way.
    for (int r = 0; r < rs.recordCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < rs.fieldCount(); ++c)
            cells << rs.fieldNames().at(c) + u'=' + rs.valueAt(r, c).toString() + u'/' +
                         QString::number(rs.valueAt(r, c).typeId());
        out << cells.join(u'|');
    }
    return out;
}
} // namespace

// After a save or delete the window puts that one voucher into the list it
// holds (its place in the order, its figures, the row it stands on) rather
// than reading the whole list again: the list must be what a full read of
// the same source shows, a colleague's voucher waiting for the next opening.
TEST_F(SaveWindow, TheListAfterASaveIsWhatAFullReadShows)
{
    // One way of changing the list through the window. The comparison after act() is the same in
    // all cases, so a new case needs no checks of its own, only the code the list should stand on.
    struct Case {
        const char* name;
        // Does the save or delete through the window; returns the voucher's
        // number the list then stands on ("" for none).
        std::function<QString(frmnap*)> act;
        int colleague; // a colleague's receipt numbered so, saved after the window opened (0: none)
    };
    // A new receipt numbered 4, saved with one line of that amount.
    const auto newFour = [&](frmnap* w, const QString& amount) {
        alt(Qt::Key_N);
        go(control<QLineEdit>(w, "Txtsoct"), QStringLiteral("4"));
        go(control<QLineEdit>(w, "txtSohieuct"), QStringLiteral("PT 4"));
        control<forms::DataGrid>(w, "DBGridchitietct")->setFocus(Qt::OtherFocusReason);
        scratchTableRows(w, {dong("111", "461", amount, QStringLiteral("Thu số 4"))});
        alt(Qt::Key_G);
        return QStringLiteral("PT 4");
    };
    // The cases run in this order on one database, and what they store partly stays: PT 0 from the
    // second and PT 1b from the third are still there later. Later cases work at the end of the
    // list, where these low numbers don't disturb them.
    const QList<Case> cases{
        {"a new voucher numbered into the middle", [&](frmnap* w) { return newFour(w, QStringLiteral("1.250")); }, 0},
        {"an edited voucher whose number moves it first",
         [&](frmnap* w) {
             control<QToolButton>(w, "Data1Last")->click();
             EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PT 5"));
             alt(Qt::Key_S);
             go(control<QLineEdit>(w, "Txtsoct"), QStringLiteral("0"));
             go(control<QLineEdit>(w, "Txtnguoigiaodich"), QStringLiteral("Đổi số"));
             control<forms::DataGrid>(w, "DBGridchitietct")->setFocus(Qt::OtherFocusReason);
             alt(Qt::Key_G);
             return QStringLiteral("PT 0"); // the code follows the number
         },
         0},
        {"an edited voucher whose date moves it before its equal number",
         [&](frmnap* w) {
             control<QToolButton>(w, "Data1Last")->click();
             EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PT 5"));
             alt(Qt::Key_S);
             // Number 1 is now held twice, so the date decides: 04/01/2015 has to put this voucher
             // before the other number 1.
             go(control<QLineEdit>(w, "Txtsoct"), QStringLiteral("1"));
             go(control<QLineEdit>(w, "txtSohieuct"), QStringLiteral("PT 1b"));
             go(control<QLineEdit>(w, "Txtngayct"), QStringLiteral("04/01/2015"));
             // Leaving the field by Tab lets the window take in the typed date before the save.
             tab(control<QLineEdit>(w, "Txtngayct"));
             control<forms::DataGrid>(w, "DBGridchitietct")->setFocus(Qt::OtherFocusReason);
             alt(Qt::Key_G);
             return QStringLiteral("PT 1b");
         },
         0},
        {"a deleted voucher in the middle",
         [&](frmnap* w) {
             control<QToolButton>(w, "Data1Previous")->click();
             EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PT 3"));
             rec.answers << QStringLiteral("yes");
             alt(Qt::Key_X);
             return QStringLiteral("PT 5"); // the one that followed
         },
         0},
        {"a new voucher saved after a colleague's", [&](frmnap* w) { return newFour(w, QStringLiteral("300")); }, 6},
    };
    // Each case starts from what the one before left, which its moves allow for.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec.texts.clear();
        // The receipts PT 1..3 and PT 5 (numbered 1, 2, 3, 5).
        exec(QStringLiteral("DELETE FROM finance.chungtu WHERE sohieuct IN ('PT 4', 'PT 5', 'PT 6')"));
        // Saved before the window opens and so part of the list it reads, unlike the colleague's
        // voucher below.
        luu(kThu, 5, QStringLiteral("PT 5"), QStringLiteral("20/06/2015"), {dong("111", "461", "5.000", "Thu năm")});
        frmnap* w = moCuaSo();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PT 5"));
        // Saved after the window has read its list, so that list doesn't hold it. The result is
        // the new id, or 0 when the case has no colleague.
        const qint64 colleague =
            c.colleague ? luu(kThu, c.colleague, QStringLiteral("PT %1").arg(c.colleague), QStringLiteral("21/06/2015"),
                              {dong("111", "461", "700", "Của đồng nghiệp")})
                        : 0;
        const QString on = c.act(w);
        EXPECT_LE(rec.texts.size(), 1) << rec.texts.join(u'\n').toStdString(); // the delete's question only
        EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
        const db::Recordset shown = VoucherWindowProbe::view(w, "Data1").recordset();
        // The reference: a new read with the same session, source and parameters as the window's
        // list. Differences can therefore come only from the way the window patched its own copy.
        db::Recordset full = db::Recordset::dynaset(*VoucherWindowProbe::view(w, "Data1").session(), VoucherWindowProbe::view(w, "Data1").recordSource(),
                                                    VoucherWindowProbe::view(w, "Data1").recordSourceParams());
        ASSERT_TRUE(full.ok()) << full.error().toStdString();
        QStringList expected = listRows(full);
        if (colleague) {
            // Not in the list until it is opened again.
            const int at = int(expected.indexOf(QRegularExpression(QStringLiteral("id=%1/.*").arg(colleague))));
            ASSERT_GE(at, 0);
            expected.removeAt(at);
        }
        EXPECT_EQ(listRows(shown), expected);
        EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), on);
        // The position is worked out from the full read, index plus one over the number of rows.
        // The slash after the code keeps "PT 1" from matching "PT 1b", and the code is escaped as
        // it stands inside an expression.
        EXPECT_EQ(control<QLineEdit>(w, "mrecnum")->text(), QStringLiteral("%1/%2")
                                          .arg(int(expected.indexOf(QRegularExpression(
                                                   QStringLiteral(".*\\|sohieuct=%1/.*").arg(QRegularExpression::escape(on))))) +
                                               1)
                                          .arg(expected.size()));
        if (colleague) {
            // Opening the list again reads it in full, and now the colleague's voucher has to be
            // there too.
            VoucherWindowProbe::MoDanhSachChungTu(w); // the kind's list opened again
            EXPECT_EQ(listRows(VoucherWindowProbe::view(w, "Data1").recordset()), listRows(full));
        }
        // Closed so that the next case opens a window that reads its list afresh, with the PT 5
        // stored for it.
        w->close();
        flush();
    }
}

// Two machines start a receipt at once and both are shown PT 4. The one that
// saves second, its number left as its window proposed it (or typed over and
// typed back), has it moved on to the next free number, told after the save,
// and shows what was stored, as the list and the next proposal do; a number
// the user typed that another voucher holds is refused as before, nothing
// of it written.
TEST_F(SaveWindow, TwoMachinesStartingOneKindBothSaveTheSecondIsToldItsNumber)
{
    // What decides is whether the number at the time of saving is the one proposed, not whether
    // the field was touched: 9 and then 4 again still counts as proposed and may be moved on. A
    // typed 6 or 2 is the user's choice, so a clash is refused and not renumbered.
    const struct {
        const char* name;
        QStringList typed;      // typed into "Số CT" in turn, each left by Tab
        const char* otherSaves; // the code the other machine saves meanwhile
        bool otherProposed;     // as its window proposed it (else typed there)
        const char* stored;     // the code stored; none: refused
    } cases[] = {
        {"left as proposed", {}, "PT 4", true, "PT 5"},
        {"typed over and typed back", {QStringLiteral("9"), QStringLiteral("4")}, "PT 4", true, "PT 5"},
        {"nobody else", {}, nullptr, false, "PT 4"},
        {"typed, taken meanwhile", {QStringLiteral("6")}, "PT 6", false, nullptr},
        {"typed, a stored voucher's", {QStringLiteral("2")}, nullptr, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Ids above this one belong to the current case. They are counted after a refusal and
        // deleted at the end.
        const qint64 last = number(QStringLiteral("SELECT max(id) FROM finance.chungtu"));
        frmnap* w = moiPhieuThu();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PT 4"));
        // The party serves as a mark: the queries below find this window's voucher by it, whatever
        // code it was stored under.
        go(control<QLineEdit>(w, "Txtnguoigiaodich"), QStringLiteral("Máy này"));
        tab(control<QLineEdit>(w, "Txtnguoigiaodich"));
        for (const QString& n : c.typed) {
            go(control<QLineEdit>(w, "Txtsoct"), n);
            // The code follows the number when the field is left, so 6 gives "PT 6". Without the
            // Tab the entry would still carry the code proposed before.
            tab(control<QLineEdit>(w, "Txtsoct"));
        }
        dongMoi(w);
        // The line is entered in the grid here: accounts in columns 5 and 6, the description in 12
        // and the amount in 14.
        o(w, 5, QStringLiteral("111"));
        o(w, 6, QStringLiteral("461"));
        o(w, 12, QStringLiteral("Thu tiền"));
        o(w, 14, QStringLiteral("1.000"));

        // The other machine, which started its receipt at the same time, saves first.
        if (c.otherSaves) {
            // Lives in this block only, so the second machine has finished its save and is gone
            // before Alt+G is pressed here.
            SecondMachine other(testsupport::sharedWriteContext());
            ASSERT_TRUE(other.ok()) << other.s.lastError().toStdString();
            vouchers::Row h = other.proposedHeader(kThu, QStringLiteral("PT"));
            const QString code = QString::fromUtf8(c.otherSaves);
            // The part after the last blank is the number: "PT 6" gives 6. Number and code are set
            // together so that they agree, as in a header the window fills.
            h.set(QStringLiteral("SOCT"), code.section(u' ', -1).toInt());
            h.set(QStringLiteral("sohieuct"), code);
            const vouchers::Row line{{QStringLiteral("matkno"), QStringLiteral("111")},
                                     {QStringLiteral("matkco"), QStringLiteral("461")},
                                     {QStringLiteral("StrSotienVND"), QStringLiteral("5.000")},
                                     {QStringLiteral("chitietctid"), 1}};
            // The two calls differ in what they tell the writer: a number merely proposed may be
            // moved on, a typed one is stored as it is or refused. Either way the other machine
            // comes first and has to keep its code, which is checked next.
            const vouchers::SaveResult r = c.otherProposed ? other.saveProposed(h, {line})
                                                           : vouchers::saveVoucher(other.ctx, vouchers::Voucher{h, {line}});
            ASSERT_TRUE(r.ok) << r.message.toStdString();
            ASSERT_EQ(r.code, code);
        }
        const int theirs = c.otherSaves ? 1 : 0;
        rec.texts.clear();
        QTest::keyClick(here(), Qt::Key_G, Qt::AltModifier);

        const int mine = count(QStringLiteral("finance.chungtu"), QStringLiteral("nguoigiaodich = 'Máy này'"));
        if (!c.stored) {
            const QString code = control<QLineEdit>(w, "txtSohieuct")->text();
            EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Đã có chứng từ dùng số hiệu '%1'.\r\nCần dùng số chứng từ khác hoặc thêm"
                                                            " chữ a, b... vào đuôi số hiệu CT đang dùng, ví dụ %1a.")
                                                 .arg(code)});
            // The refused code stays in the field as the user typed it; the window doesn't replace
            // it by a free one.
            EXPECT_EQ(code, QStringLiteral("PT ") + c.typed.last());
            EXPECT_EQ(w->modeText(), QStringLiteral("nap"));
            EXPECT_EQ(mine, 0);
            // Beyond the fixture's vouchers there is at most the other machine's, so the refused
            // entry left no header.
            EXPECT_EQ(count(QStringLiteral("finance.chungtu"), QStringLiteral("id > %1").arg(last)), theirs);
            QTest::keyClick(here(), Qt::Key_H, Qt::AltModifier);
        } else {
            const QString stored = QString::fromUtf8(c.stored);
            const QString asked = QStringLiteral("PT 4");
            // A notice is due only when the stored code differs from the one shown at the start.
            // It names both, for example PT 4 as asked and PT 5 as stored.
            EXPECT_EQ(rec.texts, stored == asked ? QStringList()
                                                 : QStringList{QStringLiteral("Chú ý : Trong lúc nhập đã có chứng từ khác dùng số hiệu"
                                                                              " '%1'. Chứng từ vừa nhập đã được ghi với số hiệu '%2'.")
                                                                   .arg(asked, stored)})
                << rec.texts.join(u'\n').toStdString();
            EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
            EXPECT_EQ(mine, 1);
            // Number and code have to move together: "5|PT 5", not the old number beside a new
            // code.
            EXPECT_EQ(text(QStringLiteral("SELECT soct || '|' || sohieuct FROM finance.chungtu WHERE nguoigiaodich = 'Máy này'")),
                      stored.section(u' ', -1) + u'|' + stored);
            EXPECT_EQ(count(QStringLiteral("finance.chungtu"), QStringLiteral("sohieuct = '%1'").arg(stored)), 1);
            // The window, its list and the next proposal go by what was stored.
            EXPECT_EQ(control<QLineEdit>(w, "Txtsoct")->text(), stored.section(u' ', -1));
            EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), stored);
            EXPECT_EQ(VoucherWindowProbe::view(w, "Data1").text(QStringLiteral("sohieuct")), stored);
            EXPECT_EQ(control<QLineEdit>(w, "Txtnguoigiaodich")->text(), QStringLiteral("Máy này"));
            QTest::keyClick(here(), Qt::Key_N, Qt::AltModifier);
            // The next proposal counts from the stored number: after PT 5 it is PT 6. Counting
            // from the number first shown would offer PT 5 again, which is taken.
            EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PT %1").arg(stored.section(u' ', -1).toInt() + 1));
            QTest::keyClick(here(), Qt::Key_H, Qt::AltModifier);
        }
        EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
        // The next case starts from the fixture's receipts again.
        click(control<QPushButton>(w, "cmdclose"));
        flush();
        // Lines and summary rows are removed by their voucher's id along with the header. With the
        // case's vouchers gone, the next window proposes PT 4 again, which the loop asserts at its
        // start.
        exec(QStringLiteral("DELETE FROM finance.chitietct WHERE idct > %1").arg(last));
        exec(QStringLiteral("DELETE FROM finance.tonghopchitietct WHERE idct > %1").arg(last));
        exec(QStringLiteral("DELETE FROM finance.chungtu WHERE id > %1").arg(last));
    }
}
