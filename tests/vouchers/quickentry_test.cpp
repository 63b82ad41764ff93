// Saving a voucher typed into a transaction kind's frame: the frame's checks,
// the header and total it gives, and the one generated line.
#include "core/computations_fixture.h"
#include "core/writecontext.h"
#include "vouchers/quickentry.h"
#include "core/numbers.h"

using vouchers::QuickFrame;
using vouchers::QuickKind;

namespace {

// The checks part their message lines with CR LF, so an expected text built with a bare line feed
// would not compare equal.
const QString kCRLF = QStringLiteral("\r\n");

// Gives the tests a reference database holding one known party and one known unit, and builds the
// frame, the call and the expected message they share. The tests start from a valid receipt() and
// change only the boxes they are about, so a message that comes back can be put down to that
// change.
class QuickEntry : public computationstest::Fixture {
protected:
    void SetUp() override
    {
        computationstest::Fixture::SetUp();
        // Besides opening the copied template, this fills the shared state's gDbThamKhao, which
        // checks() hands to the name lookups.
        attach(db::schema::Reference, copyTemplate("HTTKgoc.MDB", pf.data() + QStringLiteral("/../HT2015.MDB")),
               &SharedState::gDbThamKhao);
        // The two names go into different tables, so a test can tell which list a kind's name is
        // sought in: each name is right for one list and unknown to the other.
        insert(db::schema::Reference, QStringLiteral("doituong"), {{"tendoituong", "Công ty Sao Mai"}});
        insert(db::schema::Reference, QStringLiteral("phongban"), {{"tenphongban", "Tổ Công đoàn 1"}});
    }
    // The frame of a cash receipt of budget item `item`: party, content,
    // amount and the item row shown.
    static QuickFrame receipt(const QString& amount, const QString& item = QStringLiteral("23"), const QString& sub = {})
    {
        // Each box is a text and whether it is shown. Boxes not set here, such as the name row and
        // the bank accounts, keep their defaults and bring no message; a test that needs one must
        // set it with shown true.
        QuickFrame f;
        f.party = {QStringLiteral("Nguyễn Văn A"), true};
        f.partyCaption = QStringLiteral("Người nộp tiền :");
        f.address = {QString(), true};
        f.content = {QStringLiteral("Thu đoàn phí"), true};
        f.amount = {amount, true};
        f.item = {item, true};
        f.subItem = {sub, true};
        f.itemName = {QString(), true};
        f.itemCaption = QStringLiteral("Mục thu TCCĐ :");
        return f;
    }
    // Returns the whole message, or an empty string when nothing fails. The code is passed twice,
    // within the kind and by itself, and the kind's two accounts stay empty because these tests
    // look only at the boxes.
    QString checks(const QuickFrame& f, const QString& code, const QString& name = QStringLiteral("Thu kinh phí"),
                   bool grassroots = true)
    {
        return vouchers::checkQuickEntry(f, QuickKind{code, name, {}, {}}, code, grassroots, G().gDbThamKhao);
    }
    // Builds the expected message: a heading, then each line with its line break in front, so
    // nothing trails the last one. An empty list would still give the heading, which is not what a
    // passing frame returns; compare that with QString().
    static QString lines(std::initializer_list<const char*> l)
    {
        QString m = QStringLiteral("(căn trái)");
        for (const char* s : l)
            m += kCRLF + QString::fromUtf8(s);
        return m;
    }
};

TEST_F(QuickEntry, AmountMustReadAsANumberOtherThanZero)
{
    // Blank, zero, below one and unreadable all get the same message. "1.2.x" and "12 abc" show
    // that digits at the start do not save a text with letters after them.
    const char* const fails[] = {"", "   ", "0", "0,5", "abc", "1.2.x", "12 abc"};
    for (const char* a : fails)
        EXPECT_EQ(checks(receipt(QString::fromUtf8(a)), QStringLiteral("TKPTM")), lines({"- Cần nhập ô số tiền."})) << a;
    for (const char* a : {"1.000.000.000.000", "999999999999999999"})
        EXPECT_EQ(checks(receipt(QString::fromUtf8(a)), QStringLiteral("TKPTM")),
                  lines({"- Số tiền không được lớn hơn 999.999.999.999."}))
            << a;
    // Grouping dots are optional: 1.000.000 and 1000000 both pass.
    for (const char* a : {"1.000.000", "500", "999.999.999.999", "1000000"})
        EXPECT_EQ(checks(receipt(QString::fromUtf8(a)), QStringLiteral("TKPTM")), QString()) << a;
}

TEST_F(QuickEntry, BudgetItemRangesByKind)
{
    // An empty `message` means the frame passes. The lists live as long as the array only because
    // Case is an aggregate; given a constructor that copies the list in, `message` would point at
    // storage already gone.
    struct Case {
        const char* code;
        const char* item;
        const char* sub;
        bool grassroots;
        std::initializer_list<const char*> message;
    } cases[] = {
        {"TKPTM", "23", "", true, {}},
        {"TKPTM", "2301", "", true, {}},
        {"TKPTM", "45", "", true, {}},
        {"TKPTM", "3", "", true, {"- Cần nhập đúng các mục thu từ 22 đến 24, hoặc mục 45"}},
        {"TKPTM", "30", "", true,
         {"- Cần nhập đúng các mục thu từ 22 đến 24, hoặc mục 45", "- Không sử dụng các mã mục 28,30,32,33,35,36."}},
        {"CKPTG", "30", "", true, {"- Không sử dụng các mã mục 28,30,32,33,35,36."}},
        {"CKPTG", "27", "", true, {}},
        {"CKPTG", "24", "01", true, {"- Cần nhập đúng các mục chi từ 27 đến 34, hoặc mục 40"}},
        {"CKPTG", "24", "00", true,
         {"- Cần nhập đúng các mục chi từ 27 đến 34, hoặc mục 40",
          "- Phải nhập các tiểu mục 01, 02 ..., không dùng tiểu mục 00 cho mục 24."}},
        {"TKPTM", "22", "00", true, {}},
        {"TKPTM", "22", "00", false,
         {"- CĐ cấp trên cơ sở khi nhập mục thu 22 phải chọn tiểu mục 01, 021 ..., không dùng tiểu mục '00'"}},
        {"TKPTM", "", "", true, {"- Cần nhập mục thu TCCĐ."}},
    };
    // The kind's name is the same in all cases, so the choice between the income and the expense
    // range comes from the code alone. Item 30 shows two rules meeting: for TKPTM it is both out
    // of range and barred, while for CKPTG it lies within 27 to 34 and is only barred. "2301"
    // passes although as a whole number it is outside 22 to 24.
    for (const Case& c : cases) {
        // A passing case needs the empty string here, since lines() would return its heading even
        // for no lines.
        const QString expected = c.message.size() ? lines(c.message) : QString();
        EXPECT_EQ(checks(receipt(QStringLiteral("100"), QString::fromUtf8(c.item), QString::fromUtf8(c.sub)),
                         QString::fromUtf8(c.code), QStringLiteral("Thu kinh phí"), c.grassroots),
                  expected)
            << c.code << " " << c.item << "/" << c.sub;
    }
}

TEST_F(QuickEntry, EveryFailingCheckIsListedOnce)
{
    // Every box set here is shown and blank, the party with spaces only, which counts as blank.
    // The messages come in a fixed order, and an empty item brings its one line without a range
    // message as well. The name row is blank too but adds no line for this kind; the kinds that do
    // ask for it follow below.
    QuickFrame f;
    f.party = {QStringLiteral("  "), true};
    f.partyCaption = QStringLiteral("Đơn vị nhận tiền :");
    f.content = {QString(), true};
    f.bankAccount = {QString(), true};
    f.bankAccountCaption = QStringLiteral("Tài khoản nhận tiền :");
    f.ownAccount = {QString(), true};
    f.ownAccountCaption = QStringLiteral("Tài khoản chuyển tiền :");
    f.amount = {QString(), true};
    f.item = {QString(), true};
    f.itemCaption = QStringLiteral("Ghi giảm mục thu:");
    f.name = {QString(), true};
    EXPECT_EQ(checks(f, QStringLiteral("GTTG"), QStringLiteral("Chi giảm thu bằng tiền gửi")),
              lines({"- Cần nhập tên người hoặc tên đơn vị giao dịch vào ô 'Đơn vị nhận tiền :'",
                     "- Cần nhập nội dung giao dịch.", "- Cần nhập Tài khoản nhận tiền .",
                     "- Cần nhập tài khoản ngân hàng chuyển tiền.", "- Cần nhập ô số tiền.",
                     "- Cần nhập mục thu phải ghi giảm."}));
    // The name row's line follows the kind's name.
    struct Case {
        const char* code;
        const char* name;
        const char* line;
    } cases[] = {
        {"CQXHTM", "Chi quỹ xã hội bằng tiền mặt", "- Cần nhập tên quỹ."},
        {"CDTTCTM", "Chi cho vay, đầu tư tài chính", "- Cần nhập tên khoản cho vay, đầu tư."},
        {"CTGTM", "Chi trả tiền tạm giữ phải trả", "- Cần nhập tên khoản phải trả."},
        {"NTL", "Nhận tích luỹ của đơn vị bàn giao", "- Cần nhập tên đơn vị có tích luỹ bàn giao."},
        {"CCDTM", "Cấp kinh phí cho cấp dưới", "- Cần nhập tên đơn vị cấp dưới."},
    };
    for (const Case& c : cases) {
        QuickFrame g = receipt(QStringLiteral("100"));
        // Hiding the item row switches its checks off, so the name row's line is the only one
        // expected.
        g.item.shown = false;
        g.name = {QString(), true};
        EXPECT_EQ(checks(g, QString::fromUtf8(c.code), QString::fromUtf8(c.name)), lines({c.line})) << c.code;
    }
}

TEST_F(QuickEntry, NamesMustBeThoseOfTheListsLetterCaseAside)
{
    QuickFrame f = receipt(QStringLiteral("100"));
    f.item.shown = false;
    f.name.shown = true;
    // Captures the frame by reference, so a later change to the party box is seen by the next
    // call. The kind's name stays the same while the code varies, which shows that the code picks
    // the list.
    const auto withName = [&](const char* code, const char* name) {
        f.name.text = QString::fromUtf8(name);
        return checks(f, QString::fromUtf8(code), QStringLiteral("Chi trả tiền tạm giữ phải trả"));
    };
    EXPECT_EQ(withName("CTGTM", "Công ty Sao Mai"), QString());
    // Case folding must reach accented letters too, as Ô against ô here; folding only A to Z would
    // refuse this name.
    EXPECT_EQ(withName("CTGTM", "CÔNG TY SAO MAI"), QString());
    // Only letter case is forgiven: the doubled space inside the name makes it a different name.
    EXPECT_EQ(withName("CTGTM", "Công  ty Sao Mai"), lines({"- Cần dùng F5 để nhập đúng tên đối tượng từ bảng đối tượng."}));
    EXPECT_EQ(withName("CCDTM", "tổ công đoàn 1"), QString());
    // This name is in the reference data, but as a party and not as a unit, so a kind that wants a
    // unit refuses it.
    EXPECT_EQ(withName("CCDTM", "Công ty Sao Mai"), lines({"- Cần dùng F5 để nhập đúng tên đơn vị từ bảng đơn vị."}));
    // TUTM names the party box, not the name row.
    f.party.text = QStringLiteral("Người lạ");
    // The name row holds a listed party, so the refusal can only come from the stranger in the
    // party box.
    EXPECT_EQ(withName("TUTM", "Công ty Sao Mai"), lines({"- Cần dùng F5 để nhập đúng tên đối tượng từ bảng đối tượng."}));
    // A name with an apostrophe is sought as it stands.
    EXPECT_EQ(withName("CTGTM", "Cửa hàng 'A'"), lines({"- Cần dùng F5 để nhập đúng tên đối tượng từ bảng đối tượng."}));
}

TEST_F(QuickEntry, TheGeneratedLineTakesTheKindsAccountsAndBoxes)
{
    QuickFrame f = receipt(QStringLiteral("1.000.000"), QStringLiteral("23"), QStringLiteral("01"));
    // The blanks around the address must be gone in the description checked below.
    f.address.text = QStringLiteral(" Hà Nội ");
    f.itemName.text = QStringLiteral("Đoàn phí");
    f.ownAccount = {QStringLiteral("001"), true};
    f.ownBank = {QStringLiteral("Vietcombank"), true};
    // The extra amount counts in the voucher's total only: 1.000.000 + 250.000 gives 1.250.000,
    // while the generated line keeps 1.000.000.
    f.extraAmount = QStringLiteral("250.000");

    vouchers::Row l = vouchers::quickEntryLine(f, {QStringLiteral("TKPTG"), QStringLiteral("Thu kinh phí bằng tiền gửi"),
                                                   QStringLiteral("1121"), QStringLiteral("4611")});
    EXPECT_EQ(l.text(QStringLiteral("matkno")), QStringLiteral("1121"));
    EXPECT_EQ(l.text(QStringLiteral("matkco")), QStringLiteral("4611"));
    EXPECT_EQ(l.text(QStringLiteral("StrSotienVND")), QStringLiteral("1.000.000"));
    // The number beside the text is held in thousandths: 1.000.000 becomes 1000000000.
    EXPECT_EQ(l.number(QStringLiteral("SotienVND")), 1000000000.0);
    EXPECT_EQ(l.text(QStringLiteral("diengiai")), QStringLiteral("Nguyễn Văn A - Hà Nội: Thu đoàn phí"));
    EXPECT_EQ(l.text(QStringLiteral("SHtaikhoannganhangno")), QStringLiteral("001"));
    EXPECT_EQ(l.text(QStringLiteral("tennganhangno")), QStringLiteral("Vietcombank"));
    EXPECT_EQ(l.text(QStringLiteral("mucNSCD")) + u'/' + l.text(QStringLiteral("tieumucNSCD")) + u'/' + l.text(QStringLiteral("chitieuNSCD")),
              QStringLiteral("23/01/Đoàn phí"));
    EXPECT_EQ(l.text(QStringLiteral("tennguonkinhphino")), QStringLiteral("Kinh phí CĐ"));
    EXPECT_EQ(l.text(QStringLiteral("tennguonkinhphico")), QStringLiteral("Kinh phí CĐ"));
    EXPECT_EQ(l.text(QStringLiteral("loaitien")), QStringLiteral("Đồng Việt Nam"));
    EXPECT_EQ(vouchers::quickEntryTotal(f), QStringLiteral("1.250.000"));
    f.extraAmount.clear();
    EXPECT_EQ(vouchers::quickEntryTotal(f), QStringLiteral("1.000.000"));

    // The same code under a name without "tiền gửi" carries no bank boxes.
    l = vouchers::quickEntryLine(f, {QStringLiteral("TKPTG"), QStringLiteral("Thu kinh phí"), QStringLiteral("1121"), QStringLiteral("4611")});
    EXPECT_TRUE(l.text(QStringLiteral("SHtaikhoannganhangno")).isEmpty());
    // "GCTM" marks the reduction; an address without a party starts with " - ".
    f.party.text.clear();
    l = vouchers::quickEntryLine(f, {QStringLiteral("GCTM"), QStringLiteral("Thu giảm chi"), QStringLiteral("1111"), QStringLiteral("661")});
    EXPECT_EQ(l.number(QStringLiteral("idNSCD")), 1);
    EXPECT_EQ(l.text(QStringLiteral("diengiai")), QStringLiteral(" - Hà Nội: Thu đoàn phí"));
}

TEST_F(QuickEntry, TheGeneratedLineStoresTheAmountGrouped)
{
    // Dots group and a comma marks the decimals. A text already grouped must come out unchanged,
    // not grouped twice.
    const char* const cases[][2] = {{"1000000", "1.000.000"}, {"1.000.000", "1.000.000"}, {"2500,5", "2.500,5"}};
    for (const auto& c : cases) {
        const vouchers::Row l = vouchers::quickEntryLine(
            receipt(QString::fromUtf8(c[0])),
            {QStringLiteral("TKPTM"), QStringLiteral("Thu"), QStringLiteral("1111"), QStringLiteral("4611")});
        EXPECT_EQ(l.text(QStringLiteral("StrSotienVND")), QString::fromUtf8(c[1])) << c[0];
        // The number is compared with the reading of the grouped text, so the two fields of the
        // line cannot drift apart.
        EXPECT_EQ(l.number(QStringLiteral("SotienVND")), DocSo(QString::fromUtf8(c[1]), 1000)) << c[0];
    }
}

TEST_F(QuickEntry, NamesGoToTheSideTheKindSays)
{
    // Each box holds a different text, so the value found in a field tells which box it came from.
    QuickFrame f = receipt(QStringLiteral("100"));
    f.party.text = QStringLiteral("Người nhận");
    f.name = {QStringLiteral("Tên ghi"), true};
    f.bankAccount = {QStringLiteral("999"), true};
    f.bankName = {QStringLiteral("BIDV"), true};
    struct Case {
        const char* code;
        const char* name;
        const char* field;
        const char* value;
    } cases[] = {
        {"TUTM", "Chi tạm ứng", "Tendoituongno", "Người nhận"},
        {"TUTG", "Chi tạm ứng", "Tendoituongno", "Tên ghi"},
        {"TTUTM", "Thu hồi tạm ứng", "Tendoituongco", "Người nhận"},
        {"TDTTCTG", "Thu hồi cho vay", "Tendoituongco", "Tên ghi"},
        {"NTL", "Nhận tích luỹ", "Tenphongbanno", "Tên ghi"},
        {"BGTL", "Bàn giao tích luỹ", "Tenphongbanco", "Tên ghi"},
        {"TCDTG", "Thu cấp dưới", "Tenphongbanco", "Người nhận"},
        {"TCDTM", "Thu cấp dưới", "Tenphongbanco", "Tên ghi"},
        {"CCDTG", "Cấp cấp dưới", "Tenphongbanno", "Người nhận"},
        {"CCDTM", "Cấp cấp dưới", "Tenphongbanno", "Tên ghi"},
        {"TQXHTM", "Thu quỹ xã hội", "Tendoituongco", "Tên ghi"},
        {"CQXHTG", "Chi quỹ xã hội", "Tendoituongno", "Tên ghi"},
        {"CTG", "Chuyển khoản", "SHtaikhoannganhangno", "999"},
    };
    // Fields ending in "no" are the debit side, those in "co" the credit side. The source box
    // differs between cash and bank kinds, and not always the same way: TUTM takes the party and
    // TUTG the name row, while CCDTM takes the name row and CCDTG the party. Only the field named
    // in the case is checked; the others are not looked at.
    for (const Case& c : cases) {
        const vouchers::Row l = vouchers::quickEntryLine(f, {QString::fromUtf8(c.code), QString::fromUtf8(c.name), {}, {}});
        EXPECT_EQ(l.text(QString::fromUtf8(c.field)), QString::fromUtf8(c.value)) << c.code;
    }
}

TEST_F(QuickEntry, TheGeneratedLineReplacesEveryScratchLine)
{
    // Old lines must be there beforehand, or a write that merely appended would pass as well.
    for (int i = 0; i < 3; ++i)
        insert(db::schema::Work, QStringLiteral("chitietcttemp"), {{"matkno", "661"}, {"diengiai", "cũ"}});
    WriteContext ctx;
    ctx.session = &s;
    ctx.work = G().gDbHTLocal;
    const vouchers::Row l = vouchers::quickEntryLine(receipt(QStringLiteral("500")),
                                                     {QStringLiteral("TKPTM"), QStringLiteral("Thu"), QStringLiteral("1111"), QStringLiteral("4611")});
    ASSERT_TRUE(vouchers::writeQuickEntryLine(ctx, l));
    // One row in the result proves the three old ones are gone. The amount 500 is stored as 500000
    // thousandths, and the cast keeps a decimal part out of the compared text.
    EXPECT_EQ(rows(QStringLiteral("SELECT matkno, matkco, CAST(sotienvnd AS INTEGER), tennguonkinhphico, loaitien FROM work.chitietcttemp")),
              QStringList{QStringLiteral("1111|4611|500000|Kinh phí CĐ|Đồng Việt Nam")});
}

TEST_F(QuickEntry, DefaultItemOfAKindFromTheItemList)
{
    // The template's own kinds are cleared so that the defaults come only from the three rows
    // below.
    exec(QStringLiteral("DELETE FROM finance.nghiepvu"));
    insert(db::schema::Finance, QStringLiteral("nghiepvu"), {{"manv", "NKPTM"}, {"mucNSCD", "25"}, {"tieumucNSCD", ""}});
    insert(db::schema::Finance, QStringLiteral("nghiepvu"), {{"manv", "CCDTM"}, {"mucNSCD", "38"}, {"tieumucNSCD", "02"}});
    insert(db::schema::Finance, QStringLiteral("nghiepvu"), {{"manv", "NOPNSTM"}, {"mucNSCD", ""}});
    exec(QStringLiteral("CREATE TEMP TABLE items (muc TEXT, tieumuc TEXT, chitieu TEXT)"));
    // Item 25 lists sub-item 03 before 01 on purpose: taking the lowest sub-item instead of the
    // first row would give 01 and fail.
    exec(QStringLiteral("INSERT INTO items VALUES ('25','03','Khác'), ('25','01','Cấp trên cấp'), ('38','01','A'), ('38','02','B')"));
    const db::Recordset items = s.query(QStringLiteral("SELECT * FROM items"));
    const db::Database fin = G().gDbTaiChinh;
    vouchers::Row l;
    // No sub-item: the item's first row in the list's order.
    ASSERT_TRUE(vouchers::applyDefaultItem(fin, QStringLiteral("nkptm"), QStringLiteral("25"), items, l));
    // The kind was asked for as "nkptm" and is stored as "NKPTM", so its code is found whatever
    // the letter case.
    EXPECT_EQ(l.text(QStringLiteral("MucNSCD")) + u'/' + l.text(QStringLiteral("TieumucNSCD")) + u'/' + l.text(QStringLiteral("ChitieuNSCD")),
              QStringLiteral("25/03/Khác"));
    // The same row is used again, so the earlier item must be overwritten. This kind names
    // sub-item 02, which has to win over 01, the first row of item 38.
    ASSERT_TRUE(vouchers::applyDefaultItem(fin, QStringLiteral("CCDTM"), QStringLiteral("38"), items, l));
    EXPECT_EQ(l.text(QStringLiteral("TieumucNSCD")), QStringLiteral("02"));
    // A fresh row, to show that a refusal writes nothing, both for a kind with an empty item and
    // for a code that is not in the table.
    vouchers::Row untouched;
    EXPECT_FALSE(vouchers::applyDefaultItem(fin, QStringLiteral("NOPNSTM"), QStringLiteral(""), items, untouched));
    EXPECT_FALSE(vouchers::applyDefaultItem(fin, QStringLiteral("XYZ"), QStringLiteral("25"), items, untouched));
    EXPECT_FALSE(untouched.has(QStringLiteral("MucNSCD")));
}

// Guards the template data that the generated line leans on: the bank boxes are carried or dropped
// by the words "tiền gửi" in a kind's name, so names and codes have to agree.
TEST_F(QuickEntry, TheTemplateHoldsThe37KindsInTableOrder)
{
    const QStringList codes = rows(QStringLiteral("SELECT manv FROM finance.nghiepvu ORDER BY stt"));
    EXPECT_EQ(codes.size(), 37);
    EXPECT_EQ(codes.first(), QStringLiteral("TKPTM"));
    EXPECT_EQ(codes.last(), QStringLiteral("BGTL"));
    // Bank kinds end in "tiền gửi"; cash kinds do not speak of it, but for RT.
    for (const QString& row : rows(QStringLiteral("SELECT manv, TenNV, tkno, tkco FROM finance.nghiepvu"))) {
        // The fields come joined by a bar, in the order selected: code, name, debit account,
        // credit account.
        const QStringList c = row.split(u'|');
        // CTG is left out of the rule on names only; the account check for codes ending in G still
        // covers it.
        if (c[0].endsWith(u'G') && c[0] != QLatin1String("CTG")) {
            EXPECT_TRUE(c[1].endsWith(QStringLiteral("tiền gửi"))) << row.toStdString();
        }
        if (c[0].endsWith(u'M')) {
            EXPECT_FALSE(c[1].contains(QStringLiteral("tiền gửi"))) << row.toStdString();
            // Either side will do, since money received debits the cash account and money paid out
            // credits it.
            EXPECT_TRUE(c[2] == QLatin1String("1111") || c[3] == QLatin1String("1111")) << row.toStdString();
        }
        if (c[0].endsWith(u'G')) {
            EXPECT_TRUE(c[2] == QLatin1String("1121") || c[3] == QLatin1String("1121")) << row.toStdString();
        }
    }
}

} // namespace
