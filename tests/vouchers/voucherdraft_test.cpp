// The voucher draft without a window: the mode and what hangs on it, the
// remembered voucher and F6's copies, the header check over the draft.
#include "vouchers/voucherdraft.h"

#include <gtest/gtest.h>

using namespace vouchers;

namespace {

using F = HeaderField;

// Gives every header field its own text made from its index, and every remembered field a
// different one. A copy into the wrong field, or from the wrong one, therefore shows up as a
// mismatch. The two remembered dates differ by a day for the same reason.
VoucherDraft typedDraft()
{
    VoucherDraft d;
    d.mode = DraftMode::New;
    // Runs over the field count and not over named fields, so a header field added later is filled
    // here without a change.
    for (int i = 0; i < kHeaderFieldCount; ++i)
        d.header.values[i] = QStringLiteral("typed %1").arg(i);
    d.previous.address = QStringLiteral("12 Hàng Bài; 0243");
    d.previous.bankName = QStringLiteral("Ngân hàng Công thương");
    d.previous.bankAccount = QStringLiteral("1020-555");
    d.previous.stateBudgetCode = QStringLiteral("NS-01");
    d.previous.treasuryCode = QStringLiteral("KB-9");
    d.previous.entryDate = QStringLiteral("03/02/2015");
    d.previous.date = QStringLiteral("02/02/2015");
    d.previous.party = QStringLiteral("Trần Thị B");
    d.previous.content = QStringLiteral("Thu đoàn phí");
    d.previous.number = QStringLiteral("41");
    d.previous.originalNumber = QStringLiteral("PT-7");
    return d;
}

} // namespace

// Checks that a mode's word, its shared window mode and its typing state agree. The summary edit
// is the exception among the edits: it maps to the shared mode Other, and it neither counts as
// typing nor takes new lines.
TEST(VoucherDraftMode, EachModeHasItsWordItsSharedModeAndItsGrid)
{
    const struct {
        DraftMode mode;
        ModeWord word; // its entry in the one table of mode words
        WindowMode shared;
        bool typing;
    } cases[] = {
        {DraftMode::View, ModeWord::View, WindowMode::View, false},
        {DraftMode::New, ModeWord::New, WindowMode::New, true},
        {DraftMode::Edit, ModeWord::Edit, WindowMode::Edit, true},
        // The lookup window reads the summary edit's own word.
        {DraftMode::SummaryEdit, ModeWord::SummaryEdit, WindowMode::Other, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(wordOf(c.word).toStdString());
        EXPECT_EQ(modeWord(c.mode), wordOf(c.word));
        // This call takes the draft's own mode. The qualified call below takes the word instead,
        // and both must lead to the same shared mode, or other windows would misread what this one
        // is doing.
        EXPECT_EQ(windowModeOf(c.mode), c.shared);
        // The words the other windows keep agree with the draft's.
        EXPECT_EQ(::windowModeOf(modeWord(c.mode)), c.shared);
        EXPECT_EQ(isTyping(c.mode), c.typing);
        EXPECT_EQ(takesNewLines(c.mode), c.typing);
    }
}

// The word is matched whole and without regard to case, but it is not trimmed. KIEMTRA is
// recognised, while the same word with a leading blank or with a prefix gives no list.
TEST(VoucherDraftMode, TheReviewListIsNamedByTheSearchsWordInAnyCase)
{
    const struct {
        const char* word;
        ReviewList list;
    } cases[] = {
        {"tracuu", ReviewList::Chosen}, {"TraCuu", ReviewList::Chosen}, {"kiemtra", ReviewList::Faulty},
        {"KIEMTRA", ReviewList::Faulty}, {"", ReviewList::None},         {"Txtkiemtra", ReviewList::None},
        {" kiemtra", ReviewList::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reviewListOf(QLatin1String(c.word)), c.list) << c.word;
}

// Viewing and editing add the list's ending to their caption, so an edit within the faulty list
// reads Sửa chứng từ có lỗi. The other two modes ignore the list.
TEST(VoucherDraftMode, TheStatusCaptionFollowsTheModeAndTheListPaged)
{
    const struct {
        DraftMode mode;
        ReviewList list;
        const char* caption;
    } cases[] = {
        {DraftMode::View, ReviewList::None, "Xem chứng từ"},
        {DraftMode::View, ReviewList::Chosen, "Xem chứng từ đã chọn"},
        {DraftMode::View, ReviewList::Faulty, "Xem chứng từ có lỗi"},
        {DraftMode::Edit, ReviewList::None, "Sửa chứng từ"},
        {DraftMode::Edit, ReviewList::Chosen, "Sửa chứng từ đã chọn"},
        {DraftMode::Edit, ReviewList::Faulty, "Sửa chứng từ có lỗi"},
        // A new voucher and a summary's descriptions say the same whatever the list.
        {DraftMode::New, ReviewList::None, "Nhập chứng từ"},
        {DraftMode::New, ReviewList::Faulty, "Nhập chứng từ"},
        {DraftMode::SummaryEdit, ReviewList::None, "Sửa diễn giải"},
        {DraftMode::SummaryEdit, ReviewList::Chosen, "Sửa diễn giải"},
    };
    // The captions hold Vietnamese letters, so they are decoded as UTF-8; reading them as Latin-1,
    // as the plain ASCII words above are read, would garble them.
    for (const auto& c : cases)
        EXPECT_EQ(statusText(c.mode, c.list), QString::fromUtf8(c.caption)) << c.caption;
}

TEST(VoucherDraftPrevious, F6FillsTheFocusedFieldOrTheBankFieldsTogether)
{
    // The four bank fields are filled together whichever of them has the focus. The order matters
    // here, since comparing two QLists also compares the positions of their elements.
    const QList<F> bank = {F::BankName, F::BankAccount, F::StateBudgetCode, F::TreasuryCode};
    // An empty list means that F6 copies nothing for that field, which holds for the kind, the
    // number and the code. The remaining fields outside the bank group fill just themselves.
    const struct {
        F focus;
        QList<F> filled;
    } cases[] = {
        {F::Kind, {}},
        {F::Number, {}}, // F6 on the number or the code takes the next code instead
        {F::Code, {}},
        {F::Date, {F::Date}},
        {F::EntryDate, {F::EntryDate}},
        {F::Party, {F::Party}},
        {F::Address, {F::Address}},
        {F::Content, {F::Content}},
        {F::OriginalNumber, {F::OriginalNumber}},
        {F::BankName, bank},
        {F::BankAccount, bank},
        {F::StateBudgetCode, bank},
        {F::TreasuryCode, bank},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.focus));
        EXPECT_EQ(previousFieldsFor(c.focus), c.filled);
        // Only the filled fields change, each to the remembered value.
        VoucherDraft d = typedDraft();
        // A full copy taken before the fill, so that the fields left out can be compared with what
        // they held and not only the filled ones with the remembered values.
        const VoucherDraft before = d;
        copyPrevious(d, previousFieldsFor(c.focus));
        for (int i = 0; i < kHeaderFieldCount; ++i) {
            const F f = F(i);
            // With the focus on the treasury code, the four bank fields must equal the remembered
            // voucher, while the party still holds its typed text. Walking all fields catches a
            // copy that reaches too far.
            EXPECT_EQ(d.header[f], c.filled.contains(f) ? previousValue(d.previous, f) : before.header[f]) << i;
        }
    }
}

// The whole-voucher copy goes through the same copyPrevious as F6 and differs only in its list of
// fields. What identifies a voucher is left out of that list, so the new one keeps its own kind,
// numbers and dates.
TEST(VoucherDraftPrevious, CtrlF6FillsThePartyTheContentTheAddressAndTheBank)
{
    VoucherDraft d = typedDraft();
    copyPrevious(d, wholeVoucherFields());
    EXPECT_EQ(d.header[F::Party], QStringLiteral("Trần Thị B"));
    EXPECT_EQ(d.header[F::Content], QStringLiteral("Thu đoàn phí"));
    EXPECT_EQ(d.header[F::Address], QStringLiteral("12 Hàng Bài; 0243"));
    EXPECT_EQ(d.header[F::BankName], QStringLiteral("Ngân hàng Công thương"));
    EXPECT_EQ(d.header[F::BankAccount], QStringLiteral("1020-555"));
    EXPECT_EQ(d.header[F::TreasuryCode], QStringLiteral("KB-9"));
    EXPECT_EQ(d.header[F::StateBudgetCode], QStringLiteral("NS-01"));
    // The dates, numbers and kind stay as typed.
    for (F f : {F::Kind, F::Number, F::Code, F::Date, F::EntryDate, F::OriginalNumber})
        EXPECT_EQ(d.header[f], QStringLiteral("typed %1").arg(int(f)));
}

// rememberVoucher takes the texts through a lookup by column name and the number as a separate
// QVariant, because the number may arrive empty, as a floating-point value, as an integer or as
// text.
TEST(VoucherDraftPrevious, TheRememberedVoucherKeepsItsTextsAndItsNumberWhole)
{
    const QHash<QString, QString> stored = {
        {QStringLiteral("diachidienthoai"), QStringLiteral("Số 5")}, {QStringLiteral("tennganhang"), QStringLiteral("NH A")},
        {QStringLiteral("taikhoan"), QStringLiteral("111")},         {QStringLiteral("masonsnn"), QStringLiteral("M1")},
        {QStringLiteral("makhobac"), QStringLiteral("K1")},          {QStringLiteral("ngaynhap"), QStringLiteral("05/01/2015")},
        {QStringLiteral("ngayct"), QStringLiteral("04/01/2015")},    {QStringLiteral("nguoigiaodich"), QStringLiteral("Lê C")},
        {QStringLiteral("noidunggiaodich"), QStringLiteral("Chi")},  {QStringLiteral("soctgoc"), QStringLiteral("G2")},
    };
    // Plays the part of the stored record. A name missing from the table gives an empty string, so
    // a misspelt column in rememberVoucher shows up as an empty field below.
    const auto text = [&](const char* f) { return stored.value(QLatin1String(f)); };
    // The number is remembered as whole digits, and the next one is that plus one. A value of 2.5
    // is remembered as 3 and leads to 4, and the text 17 leads to 18. No number at all is
    // remembered as empty and starts the count at 1, as a stored 0 does.
    const struct {
        QVariant number;
        const char* remembered;
        qint64 next;
    } cases[] = {
        {QVariant(), "", 1},          {QVariant(3.0), "3", 4},  {QVariant(qlonglong(41)), "41", 42},
        {QVariant(2.5), "3", 4},      {QVariant(0.0), "0", 1},  {QVariant(QStringLiteral("17")), "17", 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remembered);
        PreviousVoucher p;
        // Both are set before the call so that the end of the loop can show rememberVoucher left
        // them alone.
        p.kindCode = QStringLiteral("TKPTM");
        p.paymentOrder = true;
        rememberVoucher(p, text, c.number);
        EXPECT_EQ(p.number, QLatin1String(c.remembered));
        EXPECT_EQ(nextNumberAfter(p), c.next);
        EXPECT_EQ(p.address, QStringLiteral("Số 5"));
        EXPECT_EQ(p.bankName, QStringLiteral("NH A"));
        EXPECT_EQ(p.bankAccount, QStringLiteral("111"));
        EXPECT_EQ(p.stateBudgetCode, QStringLiteral("M1"));
        EXPECT_EQ(p.treasuryCode, QStringLiteral("K1"));
        EXPECT_EQ(p.entryDate, QStringLiteral("05/01/2015"));
        EXPECT_EQ(p.date, QStringLiteral("04/01/2015"));
        EXPECT_EQ(p.party, QStringLiteral("Lê C"));
        EXPECT_EQ(p.content, QStringLiteral("Chi"));
        EXPECT_EQ(p.originalNumber, QStringLiteral("G2"));
        // Where the kind and the payment-order mark come from is the caller's.
        EXPECT_EQ(p.kindCode, QStringLiteral("TKPTM"));
        EXPECT_TRUE(p.paymentOrder);
    }
}

// Each case starts from a header that passes and spoils or changes one field, so the message that
// comes back can be traced to that field. Which rule applies is settled by the same messages the
// plain header check uses.
TEST(VoucherDraftChecks, TheHeaderCheckReadsTheDraftsFields)
{
    const QString missing = QStringLiteral("Phải nhập loại chứng từ, số chứng từ và số hiệu chứng từ!");
    const QString noDates = QStringLiteral("Phải điền ngày chứng từ và ngày nhập chứng từ!");
    const QString locked = QStringLiteral("Chỉ được nhập ngày chứng từ hoặc ngày nhập sau ngày khoá sổ kế toán 31/01/2015");
    // The lock is a single blank in the rows about missing fields, so that no date is refused for
    // being locked. A date on the lock day itself is refused. 01/02/2015 passes a lock of
    // 31/01/2015, although it sorts before it as text, so the dates must be compared by calendar
    // order.
    const struct {
        F field;
        const char* value;
        const char* lock;
        QString expected;
    } cases[] = {
        {F::Party, "", " ", QString()}, // a field the check does not read
        {F::Kind, "", " ", missing},
        {F::Number, " ", " ", missing},
        {F::Code, "", " ", missing},
        {F::Date, "", " ", noDates},
        {F::EntryDate, " ", " ", noDates},
        {F::Date, "31/01/2015", "31/01/2015", locked},
        {F::EntryDate, "15/01/2015", "31/01/2015", locked},
        {F::Date, "01/02/2015", "31/01/2015", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        VoucherDraft d;
        d.mode = DraftMode::New;
        d.header[F::Kind] = QStringLiteral("Phiếu thu");
        d.header[F::Number] = QStringLiteral("1");
        d.header[F::Code] = QStringLiteral("PT 1");
        d.header[F::Date] = QStringLiteral("02/02/2015");
        d.header[F::EntryDate] = QStringLiteral("02/02/2015");
        // Must come after the valid values above, because it overwrites one of them.
        d.header[c.field] = QString::fromUtf8(c.value);
        EXPECT_EQ(checkHeader(d, QString::fromUtf8(c.lock)), c.expected);
    }
}

// The number a save may move on is the one the header shows as the window
// proposed it, whatever keys led there; anything the user changed is theirs.
TEST(VoucherDraftNumbers, TheProposedNumberIsTheOneShownAsProposed)
{
    // showsProposedNumber compares the kind, number and code on show with the three values the
    // window proposed. All three must match, and the draft must be a new voucher that was given a
    // proposal.
    const QString thu = QStringLiteral("Phiếu thu");
    // Blanks around the kind and the number are ignored, so " 7 " still matches 7. Letter case is
    // not: pt 7 counts as the user's own code, although the check for used codes treats it as
    // equal to PT 7.
    const struct {
        const char* name;
        DraftMode mode;
        bool proposed; // the window proposed PT 7 for receipts
        QString kind, number, code;
        bool expected;
    } cases[] = {
        {"as proposed", DraftMode::New, true, thu, QStringLiteral("7"), QStringLiteral("PT 7"), true},
        {"the boxes' blanks aside", DraftMode::New, true, thu + u' ', QStringLiteral(" 7 "), QStringLiteral("PT 7"), true},
        {"another number typed", DraftMode::New, true, thu, QStringLiteral("8"), QStringLiteral("PT 8"), false},
        {"the code typed apart", DraftMode::New, true, thu, QStringLiteral("7"), QStringLiteral("PT 7a"), false},
        {"the code's letters changed", DraftMode::New, true, thu, QStringLiteral("7"), QStringLiteral("pt 7"), false},
        {"another kind", DraftMode::New, true, QStringLiteral("Phiếu chi"), QStringLiteral("7"), QStringLiteral("PT 7"), false},
        {"nothing proposed", DraftMode::New, false, thu, QStringLiteral("7"), QStringLiteral("PT 7"), false},
        {"an edit", DraftMode::Edit, true, thu, QStringLiteral("7"), QStringLiteral("PT 7"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VoucherDraft d;
        d.mode = c.mode;
        // Without a proposal the draft keeps its default values, and those must not match a number
        // that is really on show.
        if (c.proposed)
            d.proposed = {thu, QStringLiteral("7"), QStringLiteral("PT 7")};
        EXPECT_EQ(showsProposedNumber(d, c.kind, c.number, c.code), c.expected);
    }
}
