/*
 * Checks the texts KiemTraDinhKhoan reports for an accounting line. Each case lays its fields over
 * a base row, stores it in work.chitietcttemp and reads it back as a recordset, so the rules see
 * values as the database returns them. The texts of the broken rules are joined in rule order and
 * compared whole, separators and spaces included. Further tests cover the simple mode, a recordset
 * without rows and one that lacks some columns.
 */
#include "core/postingcheck.h"
#include "computations_fixture.h"
#include "support/seed.h"


namespace {

class PostingCheck : public computationstest::Fixture {
protected:
    // The line: a sound base (dong, counterparties named) with the case's
    // fields over it; a field given as an invalid QVariant is left without value.
    db::Recordset line(const QVariantMap& fields, const QString& cols = QStringLiteral("*"))
    {
        // Keys must be spelled here exactly as in the cases, as in tennguonkinhphino with a small
        // t. QVariantMap tells letter case apart while SQL column names do not, so another
        // spelling would add a second entry for the same column instead of replacing the base
        // value.
        QVariantMap row = {{QStringLiteral("Matkno"), QString()},
                           {QStringLiteral("Matkco"), QString()},
                           {QStringLiteral("Loaitien"), QStringLiteral("Đồng Việt Nam")},
                           {QStringLiteral("StrSotienngoaite"), QString()},
                           {QStringLiteral("tennguonkinhphino"), QString()},
                           {QStringLiteral("Tennguonkinhphico"), QString()},
                           {QStringLiteral("MucNSCD"), QString()},
                           {QStringLiteral("TieumucNSCD"), QString()},
                           {QStringLiteral("ChitieuNSCD"), QString()},
                           {QStringLiteral("TenVTTS"), QString()},
                           {QStringLiteral("Strsoluong"), QString()},
                           {QStringLiteral("Strdongia"), QString()},
                           {QStringLiteral("Tendoituongno"), QStringLiteral("Cty A")},
                           {QStringLiteral("Tendoituongco"), QStringLiteral("Cty B")},
                           {QStringLiteral("Tenphongbanno"), QString()},
                           {QStringLiteral("Tenphongbanco"), QString()},
                           {QStringLiteral("SHtaikhoannganhangno"), QString()},
                           {QStringLiteral("SHtaikhoannganhangco"), QString()}};
        // An invalid QVariant becomes a null of string type, which differs from the empty string
        // the base row uses: empty accounts are reported, accounts without value are not.
        for (auto it = fields.begin(); it != fields.end(); ++it)
            row[it.key()] = it.value().isValid() ? it.value() : QVariant(QMetaType::fromType<QString>());
        // Clears the row of the previous case, so the table holds one line at a time.
        testsupport::seed(s, QStringLiteral("DELETE FROM work.chitietcttemp"));
        const qint64 id = insert(QStringLiteral("work"), QStringLiteral("chitietcttemp"), row);
        // The column list lets a test leave fields out of the recordset even though the stored row
        // has them.
        return db::Recordset::snapshot(s, QStringLiteral("SELECT %1 FROM work.chitietcttemp WHERE id = ?").arg(cols), {id});
    }
};

TEST_F(PostingCheck, RulesGiveTheirTextsInOrder)
{
    struct Case {
        const char* name;
        QVariantMap fields;
        const char* expected;
    };
    const QString dong = QStringLiteral("Đồng Việt Nam");
    const QString quyCD = QStringLiteral("Kinh phí CĐ");
    // The accounts are set last and win over entries of the same name in the map. The case with
    // accounts that have no value therefore builds its map directly.
    const auto tk = [](const char* no, const char* co, QVariantMap m = {}) {
        m[QStringLiteral("Matkno")] = QString::fromUtf8(no);
        m[QStringLiteral("Matkco")] = QString::fromUtf8(co);
        return m;
    };
    // A case sets only what its rule needs and keeps the other rules quiet. The asset bought from
    // the bank carries the account number TK-1, because crediting 1121 without one would add a
    // second text. A text of spaces counts as empty, for accounts and for counterparties. A
    // payable needs a counterparty or a department, not both. With 1121 on both sides only the
    // debit side is reported. Item codes are refused on a 3121 debit paid from the union fund, yet
    // required on a 6612 debit from the same fund.
    const Case cases[] = {
        {"sound line", tk("6612", "1111"), ""},
        {"off-balance debit without credit", tk("0081", ""), ""},
        {"both accounts blank, no currency",
         tk(" ", "", {{QStringLiteral("Loaitien"), QString()}}),
         "Chưa định khoản; Phải dùng loại tiền là Đồng Việt Nam ; "},
        {"both accounts without value", {{QStringLiteral("Matkno"), QVariant()}, {QStringLiteral("Matkco"), QVariant()}},
         ""},
        {"foreign account without the foreign amount",
         tk("1112", "1111", {{QStringLiteral("Loaitien"), QStringLiteral("USD")}}),
         "Nếu đã định khoản 1112 hoặc 1122 thì phải có số tiền ngoại tệPhải dùng loại tiền là Đồng Việt Nam ; "},
        {"foreign account in dong with an amount",
         tk("1112", "1111", {{QStringLiteral("StrSotienngoaite"), QStringLiteral("5")}}),
         "Nếu đã định khoản 1112 hoặc 1122 thì phải dùng tên loại tiền ngoại tệ và Phải dùng tên loại tiền ngoại tệ của "
         "số tiền NT 5; "},
        {"foreign amount on 661 against 312",
         tk("6612", "3121", {{QStringLiteral("Loaitien"), QStringLiteral("USD")}, {QStringLiteral("StrSotienngoaite"), QStringLiteral("100")}}),
         ""},
        {"foreign amount on 661 against 111",
         tk("6612", "1111", {{QStringLiteral("Loaitien"), QStringLiteral("USD")}, {QStringLiteral("StrSotienngoaite"), QStringLiteral("100")}}),
         " Phải dùng mã TK ngoại tệ 1112 hoặc 1122 ứng với số tiền NT 100; "},
        {"payable without counterparty or department",
         tk("3311", "1111", {{QStringLiteral("Tendoituongno"), QString()}}),
         "Thiếu tên đơn vị nợ hoặc đối tượng nợ ứng với TK 3311; "},
        {"payable with a department only",
         tk("3311", "1111", {{QStringLiteral("Tendoituongno"), QStringLiteral(" ")}, {QStringLiteral("Tenphongbanno"), QStringLiteral("Ban A")}}),
         ""},
        {"short account inside the kept list", tk("31", "1111", {{QStringLiteral("Tendoituongno"), QString()}}),
         "Thiếu tên đơn vị nợ hoặc đối tượng nợ ứng với TK 31; "},
        {"credit payable without names", tk("6612", "3311", {{QStringLiteral("Tendoituongco"), QString()}}),
         "Thiếu tên đơn vị có hoặc đối tượng có ứng với TK 3311; "},
        {"both bank accounts without numbers", tk("1121", "1121"), "Thiếu tên, số hiệu TK ngân hàng Nợ ứng với TK nợ 1121; "},
        {"credit bank account without number", tk("6612", "1121"), "Thiếu tên, số hiệu TK ngân hàng Có ứng với TK có 1121; "},
        {"union fund advance with an item",
         tk("3121", "1111", {{QStringLiteral("tennguonkinhphino"), quyCD}, {QStringLiteral("MucNSCD"), QStringLiteral("22")}}),
         "Không áp mã số mục, tiểu mục cho định khoản này; "},
        {"union fund expense against an advance, fully coded",
         tk("6612", "3121",
            {{QStringLiteral("Tennguonkinhphico"), quyCD}, {QStringLiteral("MucNSCD"), QStringLiteral("22")},
             {QStringLiteral("TieumucNSCD"), QStringLiteral("01")}, {QStringLiteral("ChitieuNSCD"), QStringLiteral("Lương")}}),
         ""},
        {"advance with an item outside the union fund",
         tk("3121", "1111", {{QStringLiteral("MucNSCD"), QStringLiteral("22")}}), ""},
        {"union fund expense without its item", tk("6612", "1111", {{QStringLiteral("tennguonkinhphino"), quyCD}}),
         "Thiếu mã số mục, tiểu mục, chỉ tiêu tài chính CĐ; "},
        {"stock without unit price",
         tk("1521", "3311", {{QStringLiteral("TenVTTS"), QStringLiteral("Giấy A4")}, {QStringLiteral("Strsoluong"), QStringLiteral("10")}}),
         "Thiếu tên, số lượng, đơn giá vật tư hàng hoá; "},
        {"asset bought from the bank without quantity",
         tk("2113", "1121", {{QStringLiteral("TenVTTS"), QStringLiteral("Máy tính")}, {QStringLiteral("SHtaikhoannganhangco"), QStringLiteral("TK-1")}}),
         "Thiếu tên, số lượng tài sản, dụng cụ lâu bền; "},
        {"asset bought against a payable", tk("2113", "3311"), ""},
        {"durable tools without name", tk("0051", "", {{QStringLiteral("Strsoluong"), QStringLiteral("1")}}),
         "Thiếu tên, số lượng tài sản, dụng cụ lâu bền; "},
    };
    for (const Case& c : cases) {
        // Adds the case's name to a failure message, since the expected text alone may be empty or
        // shared by several cases.
        SCOPED_TRACE(c.name);
        db::Recordset rs = line(c.fields);
        EXPECT_EQ(KiemTraDinhKhoan(rs, true).toStdString(), c.expected);
    }
}

TEST_F(PostingCheck, NothingIsCheckedInSimpleModeOrWithoutRows)
{
    // With both accounts empty this line would be reported under the account style, so the empty
    // answer below comes from the argument being false.
    db::Recordset rs = line({{QStringLiteral("Matkno"), QString()}});
    // The style passed in counts, not the shared state's.
    G().gCoDungTaiKhoan = true;
    EXPECT_EQ(KiemTraDinhKhoan(rs, false), QString());

    G().gCoDungTaiKhoan = true;
    // The condition 0 matches no row but keeps the columns, and the check is called with true, so
    // the empty answer comes from the missing row.
    db::Recordset none = db::Recordset::snapshot(s, QStringLiteral("SELECT * FROM work.chitietcttemp WHERE 0"));
    EXPECT_EQ(KiemTraDinhKhoan(none, true), QString());
}

// A line without the funding-source fields: the check ends at the first rule
// that needs them, keeping what it found before.
TEST_F(PostingCheck, MissingFieldEndsTheCheckWithTheTextsSoFar)
{
    // The whole row is stored, but only the selected columns reach the check. They are enough for
    // the account and currency rules, which both find something here: the base accounts are empty
    // and the currency is blanked.
    db::Recordset rs = line({{QStringLiteral("Loaitien"), QString()}},
                            QStringLiteral("Matkno, Matkco, Loaitien, StrSotienngoaite, TenVTTS"));
    EXPECT_EQ(KiemTraDinhKhoan(rs, true), QStringLiteral("Chưa định khoản; Phải dùng loại tiền là Đồng Việt Nam ; "));
}

} // namespace
