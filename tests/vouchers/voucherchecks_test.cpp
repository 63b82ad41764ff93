// The checks before a voucher is written: header, code, the two passes over
// the lines, the voucher-type rules and the posting flags.
#include "vouchers/voucherwriter_fixture.h"
#include "vouchers/voucherchecks.h"
#include "support/runcontexts.h"

using namespace vouchers;
using vouchertest::line;

namespace {

// Expected when the kind, the number or the code is blank. The header table below reaches it
// through a code of two spaces and through an empty kind, so text made of blanks counts as
// missing.
const QString kCodeMsg = QStringLiteral("Phải nhập loại chứng từ, số chứng từ và số hiệu chứng từ!");
const QString kDateMsg = QStringLiteral("Phải điền ngày chứng từ và ngày nhập chứng từ!");
// Ends in a blank because the lock date is appended exactly as it was passed in. A lock of
// 31/12/2015 gives the sentence followed by that date, and a lock of one blank gives the sentence
// followed by a second blank.
const QString kLockMsg = QStringLiteral("Chỉ được nhập ngày chứng từ hoặc ngày nhập sau ngày khoá sổ kế toán ");

// Baseline shared by the tests that need settings: a grassroots union in full style, keeping its
// books in 2015 unless another year is given. The posting check and the service-unit mark are left
// as CheckSettings sets them, so a test that depends on either has to assign it itself.
CheckSettings settings(const QString& year = QStringLiteral("2015"))
{
    CheckSettings c;
    c.fullStyle = true;
    c.grassroots = true;
    c.defaultFund = QStringLiteral("Kinh phí CĐ");
    c.year = year;
    // A small chart: 111, 511 and 661 are parents, the rest leaves.
    c.accountCheck = [](const QString& code) {
        // 152 is a parent here too, beside its leaf 1521. A code found in neither list counts as
        // unknown, so a new table row using another account needs that account added here first,
        // or it fails with the unknown-account message.
        static const QStringList parents = {"111", "511", "661", "152"};
        static const QStringList leaves = {"1111", "1121", "5111", "6612", "4611", "1521", "1531", "2113",
                                           "2131", "005",  "3311", "6611", "4661", "214", "0081"};
        // The answer is a three-way code: 0 for an account that may be posted to, 2 for a parent
        // that needs a detail account, 1 for an unknown code. In the rules table 111 gives 2 and
        // is told to pick a detail account, while 1119 gives 1 and is told that no such account
        // exists.
        return leaves.contains(code) ? 0 : parents.contains(code) ? 2 : 1;
    };
    return c;
}

} // namespace

// checkHeader returns one message even when several checks fail, and a later failure replaces an
// earlier one. The row with both an empty code and an empty entry date shows it: the date message
// comes back, not the code message.
TEST(VoucherChecks, HeaderChecksInOrderLastFailureWins)
{
    struct Case {
        const char *kind, *number, *code, *date, *entry, *lock;
        QString expect;
    };
    // Both dates must lie strictly after the lock. With a lock of 31/12/2015, a voucher dated that
    // same day is refused, and so is one dated 01/01/2016 but entered on 31/12/2015; with both
    // dates at 01/01/2016 it passes. A blank lock sets no limit on well-formed dates, which is why
    // 05/03/2015 passes there.
    const Case cases[] = {
        {"Phiếu thu", "1", "PT 1", "31/12/2015", "31/12/2015", "31/12/2015", kLockMsg + "31/12/2015"},
        {"Phiếu thu", "1", "PT 1", "01/01/2016", "31/12/2015", "31/12/2015", kLockMsg + "31/12/2015"},
        {"Phiếu thu", "1", "PT 1", "01/01/2016", "01/01/2016", "31/12/2015", ""},
        {"Phiếu thu", "1", "  ", "01/01/2016", "01/01/2016", "31/12/2015", kCodeMsg},
        {"Phiếu thu", "1", "", "01/01/2016", "", "31/12/2015", kDateMsg},
        {"", "1", "PT 1", "01/01/2016", "01/01/2016", " ", kCodeMsg},
        {"Phiếu thu", "1", "PT 1", "05/03/2015", "05/03/2015", " ", ""},
        // Too short to have a key: never after any lock date, even none.
        {"Phiếu thu", "1", "PT 1", "5/3", "05/03/2015", " ", kLockMsg + " "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkHeader(c.kind, c.number, c.code, c.date, c.entry, c.lock), c.expect)
            << c.code << " " << c.date << " " << c.entry;
}

class VoucherCodeTest : public vouchertest::Fixture {};

// A code is taken only within its own kind. The kind and the code are both compared without regard
// to case, and the last argument is the id of a voucher to leave out of the search, with 0 leaving
// out none.
TEST_F(VoucherCodeTest, SameCodeOfSameKindRefusedIgnoringCase)
{
    // The id is kept so that the same row can later be passed as the voucher being corrected.
    const qint64 id = insert(db::schema::Finance, QStringLiteral("chungtu"),
                             {{QStringLiteral("Loaict"), QStringLiteral("Phiếu thu")}, {QStringLiteral("sohieuct"), QStringLiteral("PT 12")}});
    // Payment orders live in a table of their own, so checkCode has to pick the table by the kind
    // it is given. This row proves that the UNC table is searched for that kind.
    insert(db::schema::Finance, QStringLiteral("UNC"),
           {{QStringLiteral("Loaict"), QStringLiteral("Lập phiếu UNC")}, {QStringLiteral("sohieuct"), QStringLiteral("UNC 3")}});
    const QString msg = checkCode(s, ctx.finance, QStringLiteral("Phiếu thu"), QStringLiteral("PT 12"), 0);
    // The suggested code is built from the refused one by adding the letter a, so PT 12 leads to
    // PT 12a. The text is compared whole, including the line break before the advice.
    EXPECT_EQ(msg, QStringLiteral("Đã có chứng từ dùng số hiệu 'PT 12'.\r\nCần dùng số chứng từ khác hoặc thêm chữ a, b... "
                                  "vào đuôi số hiệu CT đang dùng, ví dụ PT 12a."));
    EXPECT_FALSE(checkCode(s, ctx.finance, QStringLiteral("Phiếu thu"), QStringLiteral("pt 12"), 0).isEmpty());
    EXPECT_FALSE(checkCode(s, ctx.finance, QStringLiteral("phiếu THU"), QStringLiteral("PT 12"), 0).isEmpty());
    // A payment voucher may carry PT 12 although a receipt already has it, because the kinds
    // differ.
    EXPECT_TRUE(checkCode(s, ctx.finance, QStringLiteral("Phiếu chi"), QStringLiteral("PT 12"), 0).isEmpty());
    // The voucher being corrected does not find itself.
    EXPECT_TRUE(checkCode(s, ctx.finance, QStringLiteral("Phiếu thu"), QStringLiteral("PT 12"), id).isEmpty());
    // Payment orders are compared only with payment orders.
    EXPECT_FALSE(checkCode(s, ctx.finance, QStringLiteral("Lập phiếu UNC"), QStringLiteral("UNC 3"), 0).isEmpty());
    // UNC 3 is stored in the payment-order table alone, so a receipt asking for the same code
    // finds nothing.
    EXPECT_TRUE(checkCode(s, ctx.finance, QStringLiteral("Phiếu thu"), QStringLiteral("UNC 3"), 0).isEmpty());
}

// checkLines stops at the first line that breaks a rule, but collects every rule that line breaks.
// The caller therefore sees one line at a time and meets the next faulty one after repairing the
// first.
TEST(VoucherChecks, FirstBadLineNamedWithEveryRuleItBreaks)
{
    QList<Row> lines = {line("1111", "4611", "100"), line("6612", "1111", "50"),
                        line("6612", "1111", "", "  "), line("6612", "1111", "10"),
                        line("6612", "1111", "10", "Chi", {{"MucNSCD", "28"}})};
    EXPECT_EQ(checkLines(QStringLiteral("Phiếu chi"), lines, settings()),
              QStringLiteral("(căn trái)Dòng 3 :\r\n- Phải nhập số tiền VNĐ hoặc phải xoá dòng này.\r\n"
                             "- Phải nhập nội dung diễn giải. \r\n"));
    lines[2] = line("6612", "1111", "10");
    EXPECT_EQ(checkLines(QStringLiteral("Phiếu chi"), lines, settings()),
              QStringLiteral("(căn trái)Dòng 5 :\r\n- Không sử dụng các mã mục 28,30,32,33,35,36.\r\n"));
    lines.removeLast();
    // No fault is reported as an empty string. Qt treats a null and an empty QString as equal, so
    // comparing with QString() accepts either.
    EXPECT_EQ(checkLines(QStringLiteral("Phiếu chi"), lines, settings()), QString());
    // A line without amount passes as an asset posting.
    EXPECT_EQ(checkLines(QStringLiteral("Phiếu chi"),
                         {line("2113", "4661", "", "Tăng", {{"LoaibuttoanTS", "ĐC tăng số lượng"}, {"masovtts", "1-0001"}})},
                         settings()),
              QString());
}

// Each row is checked as a voucher of one line, so the expected text holds just the messages and
// the shared heading is added in the loop. An empty expectation means that the line passes.
TEST(VoucherChecks, LineRulesTable)
{
    struct Case {
        Row l;
        const char* year;
        bool grassroots;
        QString expect; // the message lines after "Dòng 1 :"
    };
    // The credit rule is reported before the debit rule. A line with 5111 on both sides therefore
    // expects r6 followed by r7, and swapping the two checks would break that row.
    const QString r6 = QStringLiteral("- Không dùng TK có là '5111'. Phải thay bằng TK '461'.\r\n");
    const QString r7 = QStringLiteral("- Không dùng TK nợ là '5111'. Phải thay bằng TK '461'.\r\n");
    // Many rows come in pairs that differ in one value and show where a rule starts. Crediting
    // 5111 passes in 2011 and is refused in 2012. Item 22 with sub-item 00 passes for a grassroots
    // union and is refused otherwise, and item 24 then draws two messages. Accounts 005 and 0081
    // may stand without a counter account, while an empty debit against 4611 may not. A foreign
    // amount needs its currency, and USD without a foreign amount is sent back to đồng.
    const Case cases[] = {
        {line("1111", "5111", "10"), "2011", true, ""},
        {line("1111", "5111", "10"), "2012", true, r6},
        {line("5111", "5111", "10"), "2012", true, r6 + r7},
        {line("2113", "4661", "10", "Tăng", {{"LoaibuttoanTS", "Ghi tăng TS"}}), "2015", true, ""},
        {line("2131", "4661", "10", "Tăng", {{"LoaibuttoanTS", "Ghi tăng TS"}}), "2015", true,
         "- Phải chọn loại tài sản nhóm 6 (TSCĐ vô hình). \r\n"},
        {line("005", "", "10", "Tăng", {{"LoaibuttoanTS", "Ghi tăng TS"}}), "2015", true,
         "- Phải chọn loại tài sản nhóm 7 (dụng cụ lâu bền). \r\n"},
        {line("2113", "4661", "10", "Tăng", {{"masovtts", "1"}}), "2015", true,
         "- Phải dùng F5 để điền loại bút toán phù hợp vào cột 'Loại bút toán TS'. \r\n"},
        {line("6612", "1111", "10", "Chi", {{"MucNSCD", "22"}, {"tieumucNSCD", "00"}}), "2015", true, ""},
        {line("6612", "1111", "10", "Chi", {{"MucNSCD", "22"}, {"tieumucNSCD", "00"}}), "2015", false,
         "- áp mục 22 TCCĐ : Phải chọn tiểu mục 01, 021 ..., không dùng tiểu mục '00'\r\n"},
        {line("6612", "1111", "10", "Chi", {{"MucNSCD", "24"}, {"tieumucNSCD", "00"}}), "2015", false,
         "- áp mục 24 TCCĐ : Phải chọn tiểu mục 01, 021 ..., không dùng tiểu mục '00'\r\n"
         "- áp mục 24 TCCĐ : Phải chọn tiểu mục 01, 02 ..., không dùng tiểu mục '00'\r\n"},
        {line("6612", "1111", "10", "Chi", {{"MucNSCD", "29"}}), "2015", true, ""},
        {line("111", "4611", "10"), "2015", true, "- Phải chọn TK chi tiết của TK nợ 111\r\n"},
        {line("1119", "4611", "10"), "2015", true, "- Phải nhập lại TK nợ, không có TK 1119\r\n"},
        {line("", "4611", "10"), "2015", true, "- Phải điền mã tài khoản nợ, tài khoản có! \r\n"},
        {line("0081", "", "10"), "2015", true, ""},
        {line("1121", "1111", "10", "Đổi", {{"StrSotienngoaite", "100"}}), "2015", true,
         "- Phải dùng tên loại tiền ngoại tệ của số tiền NT 100\r\n"},
        {line("1121", "1111", "10", "Đổi", {{"loaitien", "USD"}}), "2015", true,
         "- Phải dùng F5 để chọn loại tiền là Đồng Việt Nam. \r\n"},
        {line("6612", "1111", "10", "Chi", {{"tennguonkinhphino", "Kinh phí Nhà nước"}}), "2015", true,
         "- Đang dùng nguồn KP Nhà nước. Cần áp mục NSNN cho định khoản 6612 - 1111\r\n"},
    };
    for (const Case& c : cases) {
        CheckSettings cfg = settings(QLatin1String(c.year));
        // Set after settings() because that helper always starts from a grassroots union; without
        // this the sub-item rows for the other unions would pass and fail the test.
        cfg.grassroots = c.grassroots;
        const QString got = checkLines(QStringLiteral("Phiếu chi"), {c.l}, cfg);
        // The heading is added only when a message is expected, since a line without faults gives
        // an empty text and not a heading on its own. The accounts and the year are printed on
        // failure because the rows have no names.
        EXPECT_EQ(got, c.expect.isEmpty() ? QString() : QStringLiteral("(căn trái)Dòng 1 :\r\n") + c.expect)
            << c.l.text("matkno").toStdString() << "/" << c.l.text("matkco").toStdString() << " " << c.year;
    }
    // A kind standing for all kinds is refused at line 1, rule 1 first.
    EXPECT_TRUE(checkLines(QStringLiteral("(Tất cả CT)"), {line("6612", "1111", "")}, settings())
                    .startsWith(QStringLiteral("(căn trái)Dòng 1 :\r\n- Phải chọn đúng loại chứng từ hợp lệ.\r\n"
                                               "- Phải nhập số tiền")));
}

// A public-service unit's own income stays on 511 after 2011, where a union's
// is moved to 461; the line's other checks are its own as ever.
TEST(VoucherChecks, PublicServiceUnitKeepsItsIncomeOn511)
{
    // The same text as r6 in the rules table. It is expected just for the unit that is not a
    // public-service unit.
    const QString r6 = QStringLiteral("- Không dùng TK có là '5111'. Phải thay bằng TK '461'.\r\n");
    struct Case {
        Row l;
        bool serviceUnit;
        QString expect;
    };
    // The first and last rows hold the same line and differ only in the service-unit mark, so the
    // mark alone decides whether 5111 is refused. The second row covers the debit side. The third
    // shows that the exemption is limited to the 511 rule, because a missing amount is still
    // reported.
    const Case cases[] = {
        {line("1111", "5111", "10", "Thu dịch vụ", {{"MucNSCD", "51"}}), true, ""},
        {line("5111", "1111", "10", "Giảm thu", {{"MucNSCD", "51"}}), true, ""},
        {line("1111", "5111", "", "Thu dịch vụ", {{"MucNSCD", "51"}}), true,
         "- Phải nhập số tiền VNĐ hoặc phải xoá dòng này.\r\n"},
        {line("1111", "5111", "10", "Thu dịch vụ", {{"MucNSCD", "51"}}), false, r6},
    };
    for (const Case& c : cases) {
        // 2026 lies well past 2011, so the rule against 511 would apply to these lines if the unit
        // were not exempt. The grassroots mark stays set from settings(), which means the
        // service-unit mark has to win over it.
        CheckSettings cfg = settings(QStringLiteral("2026"));
        cfg.serviceUnit = c.serviceUnit;
        EXPECT_EQ(checkLines(QStringLiteral("Phiếu thu"), {c.l}, cfg),
                  c.expect.isEmpty() ? QString() : QStringLiteral("(căn trái)Dòng 1 :\r\n") + c.expect)
            << c.l.text("matkno").toStdString() << " " << c.serviceUnit;
    }
}

// The shared posting check as the save runs it: a bank line without its bank
// account and an advance without its party are warned of alike whether the
// cell was never typed into (no value) or typed and emptied.
TEST_F(VoucherCodeTest, PostingCheckAtTheSaveTakesAnUntouchedCellAsEmpty)
{
    // Switched on before the settings are built, because CheckSettings::from makes its posting
    // check from the program's state at that moment.
    G().gCoDungTaiKhoan = true;
    const CheckSettings cfg = CheckSettings::from(testsupport::sharedRunContext(), G().gRsTaiKhoan);
    // An assertion that ends the test, because every row below calls this check directly and an
    // unset one cannot be called.
    ASSERT_TRUE(cfg.postingCheck);
    // An invalid QVariant and an empty string are different values, and code that tests for just
    // one of them would miss the other. The table passes both, and also leaves the field out of
    // the row altogether.
    const QVariant untouched; // a cell the grid never wrote
    const QVariant emptied = QStringLiteral("");
    // Each warning ends in a semicolon and a blank so that several can follow one another. An
    // advance debited to 3121 and paid from 1121 expects the party warning directly followed by
    // the bank warning.
    const QString bankDebit = QStringLiteral("Thiếu tên, số hiệu TK ngân hàng Nợ ứng với TK nợ 1121; ");
    const QString bankCredit = QStringLiteral("Thiếu tên, số hiệu TK ngân hàng Có ứng với TK có 1121; ");
    const QString partyDebit = QStringLiteral("Thiếu tên đơn vị nợ hoặc đối tượng nợ ứng với TK 3121; ");
    const QString partyCredit = QStringLiteral("Thiếu tên đơn vị có hoặc đối tượng có ứng với TK 3121; ");
    struct Case {
        const char* name;
        Row line;
        QString expected;
    };
    // Account 1121 asks for a bank account on the side where it stands, debit or credit. Account
    // 3121 asks for a party or a unit on its side, and either one is enough. A unit holding a
    // single blank counts as empty.
    const Case cases[] = {
        {"bank receipt, account never typed", line("1121", "4611", "45.000.000"), bankDebit},
        {"bank receipt, account without value",
         line("1121", "4611", "45.000.000", "Thu", {{"SHtaikhoannganhangno", untouched}}), bankDebit},
        {"bank receipt, account emptied", line("1121", "4611", "45.000.000", "Thu", {{"SHtaikhoannganhangno", emptied}}),
         bankDebit},
        {"bank receipt with its account",
         line("1121", "4611", "45.000.000", "Thu", {{"SHtaikhoannganhangno", QStringLiteral("0011000123")}}), ""},
        {"bank payment, account never typed", line("6612", "1121", "7.345.000"), bankCredit},
        {"bank payment, account emptied", line("6612", "1121", "7.345.000", "Chi", {{"SHtaikhoannganhangco", emptied}}),
         bankCredit},
        {"bank payment with its account",
         line("6612", "1121", "7.345.000", "Chi", {{"SHtaikhoannganhangco", QStringLiteral("0011000123")}}), ""},
        {"advance paid, party never typed", line("3121", "1111", "2.000.000"), partyDebit},
        {"advance paid, party and unit emptied",
         line("3121", "1111", "2.000.000", "Tạm ứng", {{"tendoituongno", emptied}, {"tenphongbanno", QStringLiteral(" ")}}),
         partyDebit},
        {"advance paid to a party", line("3121", "1111", "2.000.000", "Tạm ứng", {{"tendoituongno", QStringLiteral("Lê C")}}),
         ""},
        {"advance paid to a unit", line("3121", "1111", "2.000.000", "Tạm ứng", {{"tenphongbanno", QStringLiteral("Phòng A")}}),
         ""},
        {"advance settled, party never typed", line("6612", "3121", "2.000.000"), partyCredit},
        {"advance settled from the bank, nothing typed", line("3121", "1121", "2.000.000"), partyDebit + bankCredit},
    };
    // The check is called on its own, without lineWarnings around it, so the texts carry no line
    // number and no closing question.
    for (const Case& c : cases)
        EXPECT_EQ(cfg.postingCheck(c.line), c.expected) << c.name;
}

// lineWarnings does three things in one pass: it returns the question to ask, fills missing funds
// into the rows it is given, and records in the flags which sides touch cash or stock.
// typeRuleQuestion then judges those flags against the kind of voucher.
TEST(VoucherChecks, WarningsDefaultsAndTypeRules)
{
    CheckSettings cfg = settings();
    int postingChecks = 0;
    // Stands in for the real posting check. It counts its calls and objects only to a credit on
    // 4611, so the second line gets a warning from it and the first does not.
    cfg.postingCheck = [&](const Row& l) {
        ++postingChecks;
        return l.text("matkco") == QLatin1String("4611") ? QStringLiteral("Thiếu nguồn") : QString();
    };
    // The first line credits 6612 with a permitted item, 27, but lacks the reduction mark, and
    // that alone brings up two warnings. The second line is faulted by the posting check only.
    // Neither line names a debit fund, which leaves room for the default.
    QList<Row> lines = {line("1111", "6612", "10", "Thu hồi", {{"MucNSCD", "27"}, {"tennguonkinhphico", "Kinh phí CĐ"}}),
                        line("1111", "4611", "10")};
    LineFlags f;
    const QString q = lineWarnings(lines, cfg, f);
    // A grassroots union's settlement has no line 34: it is not offered.
    EXPECT_EQ(q, QStringLiteral("(căn trái)\r\n- Dòng 1: Cần nhập các mục chi 27,29,31,40 ứng với tài khoản có 661, "
                                "đồng thời phải đánh dấu ghi giảm NSCĐ.\r\n- Dòng 1: Nhớ đánh dấu ô ghi giảm TCCĐ nếu đang "
                                "ghi giảm tài khoản có 6612\r\n- Dòng 2: Thiếu nguồn\r\n\r\nCó muốn kiểm tra lại trước khi "
                                "ghi đĩa không ?"));
    // The check ran for both lines, including the first, whose empty answer added nothing to the
    // question.
    EXPECT_EQ(postingChecks, 2);
    // The defaults stay in the lines the caller keeps.
    EXPECT_EQ(lines[0].text("tennguonkinhphino"), QStringLiteral("Kinh phí CĐ"));
    EXPECT_EQ(lines[1].text("tennguonkinhphico"), QStringLiteral("Kinh phí CĐ"));
    // Both lines debit 1111 and neither credits cash, so just the debit cash flag is set.
    EXPECT_TRUE(f.debitCash && !f.creditCash && !f.debitStock);
    // With the reduction mark neither warning; another fund no union warning.
    lines = {line("1111", "6612", "10", "Thu hồi", {{"MucNSCD", "27"}, {"IDNSCD", 1}})};
    // Without a posting check that step is skipped, so the empty result below depends on the
    // reduction mark alone.
    cfg.postingCheck = nullptr;
    EXPECT_EQ(lineWarnings(lines, cfg, f), QString());
    cfg.defaultFund = QStringLiteral("Nguồn khác");
    // The row is built anew because lineWarnings writes defaults into the rows it receives. A row
    // used before could still hold the union's fund, and the change of default fund would then
    // have no effect.
    lines = {line("1111", "6612", "10", "Thu hồi", {{"MucNSCD", "27"}})};
    EXPECT_EQ(lineWarnings(lines, cfg, f), QString());

    // These flags are set by hand, so the kind rules are tried without any voucher lines.
    LineFlags none, cashOut;
    cashOut.creditCash = true;
    cashOut.creditStock = true;
    // A receipt needs at least one line debiting cash. Here cash is only credited, so the question
    // is asked.
    EXPECT_EQ(typeRuleQuestion(QStringLiteral("Phiếu thu"), cashOut, cfg),
              QStringLiteral("Đang dùng phiếu thu, phải có ít nhất 1 dòng có định khoản nợ 111.\r\nCó muốn kiểm tra lại "
                             "trước khi ghi đĩa không ?"));
    // A stock issue is satisfied by the credit to stock, while the stock receipt in the next check
    // needs a debit and is questioned with the very same flags.
    EXPECT_EQ(typeRuleQuestion(QStringLiteral("Phiếu xuất kho"), cashOut, cfg), QString());
    EXPECT_FALSE(typeRuleQuestion(QStringLiteral("Phiếu nhập kho"), cashOut, cfg).isEmpty());
    // This kind has no rule of its own, so even a voucher with no flag set passes without a
    // question.
    EXPECT_EQ(typeRuleQuestion(QStringLiteral("Chứng từ khác"), none, cfg), QString());
    // The kind rules belong to the full style. With it off, a receipt that never touches cash is
    // no longer questioned.
    cfg.fullStyle = false;
    EXPECT_EQ(typeRuleQuestion(QStringLiteral("Phiếu thu"), none, cfg), QString());
}

TEST(VoucherChecks, PostingFlagsAndDeleteQuestion)
{
    // Builds a stock line in which just the accounts and the unit price vary, because those decide
    // whether the line counts as a stock movement.
    const auto stock = [](const char* no, const char* co, double price) {
        return line(no, co, "10", "Vật tư", {{"tenvtts", "Giấy"}, {"soluong", 5000}, {"dongia", price}});
    };
    // The first line brings goods into 1521 and the second takes them out again. The voucher
    // counts as a stock posting, and with the issue coming second its direction is not a receipt.
    PostingFlags f = KtrabuttoanVTTS(QStringLiteral("Phiếu nhập"), {stock("1521", "3311", 20000000), stock("6612", "1521", 20000000)});
    EXPECT_TRUE(f.stock);
    EXPECT_FALSE(f.stockIsReceipt);
    // With a unit price of 0 the line is no stock movement, although it debits 1521 and names
    // goods and a quantity.
    EXPECT_FALSE(KtrabuttoanVTTS(QStringLiteral("Phiếu nhập"), {stock("1521", "3311", 0)}).stock);
    // The same line that counts on a stock receipt is ignored on a payment order.
    EXPECT_FALSE(KtrabuttoanVTTS(QStringLiteral("Lập phiếu UNC"), {stock("1521", "3311", 20000000)}).stock);
    // A transfer from 1112 to 1111 sets both cash flags from one line. The second line credits
    // 2113, but its asset id is 0, so it does not count as an asset decrease; the next voucher has
    // the same accounts with id 7 and does.
    f = KtrabuttoanVTTS(QStringLiteral("Phiếu chi"), {line("1111", "1112", "10"),
                                                       line("4661", "2113", "10", "Giảm", {{"IDTSCD", 0}})});
    EXPECT_TRUE(f.cashIn && f.cashOut);
    EXPECT_FALSE(f.assetDecrease);
    f = KtrabuttoanVTTS(QStringLiteral("Phiếu chi"), {line("4661", "2113", "10", "Giảm", {{"IDTSCD", 7}})});
    EXPECT_TRUE(f.assetDecrease);

    EXPECT_EQ(deleteQuestion({}), QStringLiteral("\r\nCó chắc chắn muốn xoá chứng từ này không ?"));
    PostingFlags both;
    // An increase alone is enough for the wording that covers both increase and decrease. Assets
    // are named before stock in the question.
    both.stock = both.assetIncrease = true;
    EXPECT_EQ(deleteQuestion(both), QStringLiteral("Chứng từ này có bút toán liên quan tới tăng giảm TSCĐ và xuất nhập vật "
                                                   "tư hàng hoá.\r\nCó chắc chắn muốn xoá chứng từ này không ?"));
}

// Ties three things together for each kind of unit: the list spendingItems returns, the items the
// shipped chart counts in that unit's settlement, and the items lineWarnings accepts. Changing one
// without the others makes this test fail.
TEST(VoucherChecks, SpendingItemsOfAccount661AreThoseTheUnitsSettlementCounts)
{
    struct Kind {
        const char* name;
        bool grassroots, serviceUnit;
        const char* form; // the chart's column of the unit's settlement
        const char* items;
    };
    // The units differ only in items 34 and 40: a grassroots union lacks 34, a public-service unit
    // lacks 40, and a body above grassroots has both. The items are in ascending order because the
    // joined texts are compared as they stand.
    const Kind kinds[] = {
        {"grassroots", true, false, "quyettoan", "27,29,31,40"},
        {"public-service unit", false, true, "B08b", "27,29,31,34"},
        {"union body above grassroots", false, false, "THquyettoan", "27,29,31,34,40"},
    };
    // The chart a fresh install ships: the spending lines of each settlement.
    db::Session chart;
    ASSERT_TRUE(chart.attach(QStringLiteral("starter"), testsupport::templateDir() + QStringLiteral("/HTTKgoc.MDB")));
    for (const Kind& k : kinds) {
        const QString items = QLatin1String(k.items);
        EXPECT_EQ(spendingItems(k.grassroots, k.serviceUnit).join(u','), items) << k.name;
        // Reads just the item headings, sub-item 00, whose column for this settlement is above
        // zero; coalesce turns an unset column into 0 so that it drops out. The column name is put
        // in with arg because SQL cannot bind a name as a parameter.
        const QStringList onForm = testsupport::joinedRows(chart.query(
            QStringLiteral("SELECT muc FROM starter.MLNSCD WHERE tieumuc = '00' AND muc IN ('27','29','31','34','40')"
                           " AND coalesce(%1, 0) > 0 ORDER BY muc")
                .arg(QLatin1String(k.form))));
        EXPECT_EQ(onForm.join(u','), items) << k.name;

        CheckSettings cfg = settings();
        cfg.grassroots = k.grassroots;
        cfg.serviceUnit = k.serviceUnit;
        for (const char* item : {"27", "29", "31", "34", "40"}) {
            // The union's fund is written out in the row because the item warning depends on the
            // fund, as the earlier test with another default fund shows.
            QList<Row> lines = {line("6612", "1111", "10", "Chi", {{"MucNSCD", item}, {"tennguonkinhphino", "Kinh phí CĐ"}})};
            LineFlags f;
            const QString q = lineWarnings(lines, cfg, f);
            // A permitted item must raise no question at all. A refused one must list the
            // permitted items, so item 34 at a grassroots union is answered with 27,29,31,40.
            if (items.split(u',').contains(QLatin1String(item)))
                EXPECT_EQ(q, QString()) << k.name << " " << item;
            else
                EXPECT_EQ(q, QStringLiteral("(căn trái)\r\n- Dòng 1: Nhập sai mục chi TCCĐ. Chỉ được nhập các mục chi sau : ") +
                                 items + QStringLiteral(" ứng với tài khoản nợ 661.\r\n\r\nCó muốn kiểm tra lại trước khi ghi đĩa không ?"))
                    << k.name << " " << item;
        }
    }
    chart.detachAll();
}
