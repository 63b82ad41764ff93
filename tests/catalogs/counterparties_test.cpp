/*
 * Checks the counterparty and unit catalogue functions directly, with no window open. Two table
 * tests cover the text rules for abbreviations and codes; the others run on the shared fixture,
 * which seeds rows, calls a save, relink or duplicate search, and reads the result back with SQL.
 * A rename is expected to reach the catalogue and the rows that repeat the old name in other
 * schemas as one unit: either everything changes or nothing does. Change stamps are read before
 * the call and compared afterwards, so seeding has to come first.
 */
#include "catalogs/counterparties.h"
#include "catalogs/units.h"
#include "catalogs_fixture.h"
#include "support/writeresults.h"
#include "support/seed.h"

using testsupport::written;
using testsupport::done;

using namespace catalogstest;

namespace {

// The two messages can be joined. The second one carries its own leading line break, which stays
// in the expected text even when it is the only message.
const QString kMotTu = QStringLiteral("- Chữ tắt chỉ là một từ liền, không được có dấu cách ở giữa");
const QString kCuoiTen = QStringLiteral("\r\n- Không dùng chữ tắt là tên đối tượng");

TEST(CounterpartyAbbreviation, RulesOfTheBox)
{
    // The abbreviation is compared with the end of the name, not with whole words: "nh" is refused
    // for "Hoà Bình", while "Hoà" in the middle passes. The empty abbreviation has to be let
    // through expressly, since every text ends with the empty text. "a b" breaks both rules for
    // "Nhà a b" and gets both messages in this order.
    struct Case {
        const char* chutat;
        const char* ten;
        QString expected;
    } cases[] = {
        {"", "Công ty Hoà Bình", QString()},
        {"CTHB", "Công ty Hoà Bình", QString()},
        {"Hoà", "Công ty Hoà Bình", QString()},            // a word inside the name
        {"BÌNH", "Công ty Hoà Bình", kCuoiTen},              // the last word, other letter case
        {"nh", "Công ty Hoà Bình", kCuoiTen},                // any end of the name
        {"Kho", "Kho", kCuoiTen},                            // the whole name
        {"A B", "Công ty", kMotTu},
        {"a b", "Nhà a b", kMotTu + kCuoiTen},
    };
    for (const Case& c : cases)
        EXPECT_EQ(counterparties::abbreviationError(QString::fromUtf8(c.chutat), QString::fromUtf8(c.ten)), c.expected)
            << c.chutat << " / " << c.ten;
}

TEST(UnitCode, RulesOfTheBox)
{
    const QString motTu = QStringLiteral("- Mã đơn vị phải là một từ liền, không được có dấu cách ở giữa.");
    // Builds the refusal with the code exactly as typed, so "DỤC" is quoted in capitals although
    // the name has "dục".
    auto trung = [](const char* ma) {
        return QStringLiteral("\r\n- Không được dùng mã đơn vị là '") + QString::fromUtf8(ma) +
               QStringLiteral("' vì đã trùng với một đoạn trong tên đơn vị. Phải chọn mã khác!");
    };
    // Unlike abbreviations, a code is refused when it equals whole words anywhere in a longer
    // name, in any letter case. "đoàn" is refused but "đoà", only part of that word, passes. A
    // code equal to the entire one-word name, "Kho", is accepted here, where the abbreviation rule
    // refuses it.
    struct Case {
        const char* ma;
        const char* ten;
        QString expected;
    } cases[] = {
        {"CDGD", "Công đoàn giáo dục", QString()},
        {"công", "Công đoàn giáo dục", trung("công")}, // first word, other case
        {"DỤC", "Công đoàn giáo dục", trung("DỤC")},   // last word
        {"đoàn", "Công đoàn giáo dục", trung("đoàn")}, // a word in the middle
        {"đoà", "Công đoàn giáo dục", QString()},      // part of a word
        {"Kho", "Kho", QString()},                     // the whole one-word name
        {"A B", "Phòng C", motTu},
        {"a b", "Phòng a b", motTu + trung("a b")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(units::codeError(QString::fromUtf8(c.ma), QString::fromUtf8(c.ten)), c.expected) << c.ma;
}

class Counterparties : public Fixture {};

TEST_F(Counterparties, AbbreviationInUseIsFoundWhateverTheCase)
{
    // The abbreviation is stored in lower case and looked up in capitals below. The second
    // counterparty is given none, so the empty case has a row beside it that also lacks one.
    const qint64 a = doiTuong(QStringLiteral("Công ty A"), {}, QStringLiteral("Khách hàng"), QStringLiteral("cta"));
    doiTuong(QStringLiteral("Công ty B"), {}, QStringLiteral("Khách hàng"));
    // Gives the refusal text for saving a row with this abbreviation, or an empty text when it is
    // free. Id 0 stands for a row not stored yet; a real id is left out of the search.
    const auto refusal = [&](qint64 id, const char* chutat) {
        return catalogwrite::duplicateOf(
            ctx(), counterparties::rowOf(id, counterparties::Row{QString(), QStringLiteral("Công ty C"), QStringLiteral("Khách hàng"),
                                                                 QString::fromUtf8(chutat), {}, {}}));
    };
    EXPECT_EQ(refusal(0, "CTA"), QStringLiteral("Chữ tắt 'CTA'  đã dùng cho đối tượng  'Công ty A' .\r\nCần phải dùng chữ tắt khác!"));
    EXPECT_EQ(refusal(0, "ctb"), QString());
    // An empty abbreviation is never looked for; a row keeps its own.
    EXPECT_EQ(refusal(0, ""), QString());
    EXPECT_EQ(refusal(a, "CTA"), QString());
}

TEST_F(Counterparties, RenameCarriedIntoLinesAndBalancesInOneGo)
{
    const qint64 id = doiTuong(QStringLiteral("Công ty A"), QStringLiteral("Phòng X"), QStringLiteral("Khách hàng"));
    // The first line names the counterparty on both sides, once in lower case and once under
    // another unit. The second line holds "Công ty AB", which merely begins with the old name and
    // must stay untouched.
    dong(QStringLiteral("Phòng X"), QStringLiteral("công ty a"), QStringLiteral("Phòng Y"), QStringLiteral("Công ty A"));
    dong(QStringLiteral("Phòng X"), QStringLiteral("Công ty AB"));
    insert(db::schema::Finance, QStringLiteral("sodudaunam"), {{"tendoituong", "Công ty A"}, {"tenphongban", "Phòng X"}});
    insert(db::schema::Finance, QStringLiteral("sodudaunam"), {{"tendoituong", "Công ty A"}, {"tenphongban", "Phòng Y"}});
    // Both stamps are taken after seeding, so the differences checked below come from the save
    // alone.
    const qlonglong tc = stamp(db::schema::Finance, QStringLiteral("khoa"));
    const qlonglong tk = stamp(db::schema::Reference, QStringLiteral("thongtinchung"));

    // The old name has a trailing space that the stored rows lack. The rename must still find
    // them, so the comparison cannot depend on it.
    const counterparties::Rename cu{QStringLiteral("Công ty A "), QStringLiteral("Phòng X")};
    // The quotation marks are dropped on saving: "Công ty \"B\"" is expected as "Công ty B" in the
    // catalogue and in every carried row. The 7 is the unit id read back from idphongban.
    const counterparties::Row moi{QStringLiteral("Phòng Z"), QStringLiteral("Công ty \"B\""), QStringLiteral("Khách hàng"),
                                       QStringLiteral("ctb"), 7, 3};
    QString error;
    ASSERT_EQ(written(counterparties::save(ctx(), id, moi, &cu), &error), id) << error.toStdString();

    EXPECT_EQ(text("SELECT tendoituong || '|' || tenphongban || '|' || idphongban || '|' || chutat FROM reference.doituong"),
              QStringLiteral("Công ty B|Phòng Z|7|ctb"));
    // The old unit goes with the name; another unit stays.
    EXPECT_EQ(text("SELECT group_concat(tenphongbanno || '/' || tendoituongno || '/' || coalesce(tenphongbanco, '') || '/' ||"
                   " coalesce(tendoituongco, ''), ';') FROM (SELECT * FROM finance.chitietct ORDER BY id)"),
              QStringLiteral("Phòng Z/Công ty B/Phòng Y/Công ty B;Phòng X/Công ty AB//"));
    // Both balance rows take the new name, but only the one under the old unit "Phòng X" moves to
    // "Phòng Z"; the row of "Phòng Y" keeps its unit.
    EXPECT_EQ(text("SELECT group_concat(tenphongban || '/' || tendoituong, ';') FROM (SELECT * FROM finance.sodudaunam ORDER BY id)"),
              QStringLiteral("Phòng Z/Công ty B;Phòng Y/Công ty B"));
    // Voucher lines and balances both changed in this schema, yet the stamp moves by one: it
    // counts the save, not the tables or rows written.
    EXPECT_EQ(stamp(db::schema::Finance, QStringLiteral("khoa")), tc + 1);
    EXPECT_EQ(stamp(db::schema::Reference, QStringLiteral("thongtinchung")), tk + 1);
}

TEST_F(Counterparties, FailedCarryLeavesTheRowAsItWas)
{
    const qint64 id = doiTuong(QStringLiteral("Công ty A"), {}, QStringLiteral("Khách hàng"));
    dong({}, QStringLiteral("Công ty A"));
    const qlonglong tk = stamp(db::schema::Reference, QStringLiteral("thongtinchung"));
    // Removing one target table makes the carry fail in the finance schema, while the catalogue
    // row lives in the reference schema. The checks below therefore show that the undo spans both.
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DROP TABLE finance.sodudaunam")));
    const counterparties::Rename cu{QStringLiteral("Công ty A"), {}};
    QString error;
    // A failed save is reported as id 0 together with an error text.
    EXPECT_EQ(written(counterparties::save(ctx(), id, {{}, QStringLiteral("Công ty B"), QStringLiteral("Khách hàng"), {}, {}, {}}, &cu), &error), 0);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(text("SELECT tendoituong FROM reference.doituong"), QStringLiteral("Công ty A"));
    EXPECT_EQ(text("SELECT tendoituongno FROM finance.chitietct"), QStringLiteral("Công ty A"));
    EXPECT_EQ(stamp(db::schema::Reference, QStringLiteral("thongtinchung")), tk);
}

TEST_F(Counterparties, IdsRebuiltFromTheCatalogueByName)
{
    const qint64 a = doiTuong(QStringLiteral("Công ty A"), {}, QStringLiteral("Khách hàng"));
    doiTuong(QStringLiteral("Công ty A"), {}, QStringLiteral("Khách hàng")); // same name: the older row
    const qint64 b = doiTuong(QStringLiteral("Kho vật tư"), {}, QStringLiteral("Kho"));
    // The name in capitals must still find "Công ty A", accented letters included, and each side
    // of the line is linked on its own.
    dong({}, QStringLiteral("CÔNG TY A"), {}, QStringLiteral("Kho vật tư"));
    dong({}, QStringLiteral("Người lạ"), {}, QString());
    // Plants a stale id on the side whose name is empty. The relink has to clear it to 0 instead
    // of skipping sides without a name.
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE finance.chitietct SET iddoituongco = 99 WHERE tendoituongco = ''")));
    QString error;
    ASSERT_TRUE(done(counterparties::relinkVoucherLines(ctx()), &error)) << error.toStdString();
    // The unknown name and the empty name both end as 0. A null id would make its whole line
    // vanish from group_concat, so the expected "0/0" also proves that zeros are written.
    EXPECT_EQ(text("SELECT group_concat(iddoituongno || '/' || iddoituongco, ';') FROM (SELECT * FROM finance.chitietct ORDER BY id)"),
              QStringLiteral("%1/%2;0/0").arg(a).arg(b));
    EXPECT_TRUE(s.hasStoredQuery(db::schema::Finance, QStringLiteral("qrdoituongTK")));
}

class Units : public Fixture {};

TEST_F(Units, RenameCarriedIntoFinanceAndAssetsWithStamps)
{
    const qint64 id = phongBan(QStringLiteral("Phòng X"), QStringLiteral("PX"));
    // Both sides name the unit, one in lower case, and both must change. "Phòng XY" on the next
    // line only shares the beginning and must not.
    dong(QStringLiteral("phòng x"), {}, QStringLiteral("Phòng X"));
    dong(QStringLiteral("Phòng XY"), {});
    insert(db::schema::Finance, QStringLiteral("sodudaunam"), {{"tenphongban", "Phòng X"}});
    // The 2222 has to survive the rename: the save refreshes the unit's name and descriptive
    // fields in the report row but leaves IDphongban alone.
    insert(db::schema::Finance, QStringLiteral("baocaoNSCD"), {{"Tendonvi", "Phòng X"}, {"IDphongban", 2222}});
    insert(db::schema::Assets, QStringLiteral("TSCD"), {{"Tenphongban", "Phòng X"}, {"TenTS", "Máy tính"}});
    const qlonglong tc = stamp(db::schema::Finance, QStringLiteral("khoa"));
    const qlonglong ts = stamp(db::schema::Assets, QStringLiteral("khoa"));

    // Values go by position: name first, code second, and the eighth and ninth are those expected
    // in Loaidonvi and Khoidonvi of the report row.
    units::Row v{QStringLiteral("Phòng Z"), QStringLiteral("PZ"), QStringLiteral("Số 1"), {}, {}, {}, {},
                      QStringLiteral("Trường học"), QStringLiteral("Giáo dục")};
    QString error;
    ASSERT_EQ(written(units::save(ctx(), id, v, QStringLiteral("Phòng X")), &error), id) << error.toStdString();
    EXPECT_EQ(text("SELECT group_concat(tenphongbanno || '/' || tenphongbanco, ';') FROM (SELECT * FROM finance.chitietct ORDER BY id)"),
              QStringLiteral("Phòng Z/Phòng Z;Phòng XY/"));
    EXPECT_EQ(text("SELECT tenphongban FROM finance.sodudaunam"), QStringLiteral("Phòng Z"));
    EXPECT_EQ(text("SELECT Tendonvi || '|' || Loaidonvi || '|' || Khoidonvi || '|' || madonvi || '|' || IDphongban FROM finance.baocaoNSCD"),
              QStringLiteral("Phòng Z|Trường học|Giáo dục|PZ|2222"));
    EXPECT_EQ(text("SELECT Tenphongban FROM assets.TSCD"), QStringLiteral("Phòng Z"));
    // Three finance tables were written and the stamp still moves by one; the assets schema has a
    // stamp of its own that moves too.
    EXPECT_EQ(stamp(db::schema::Finance, QStringLiteral("khoa")), tc + 1);
    EXPECT_EQ(stamp(db::schema::Assets, QStringLiteral("khoa")), ts + 1);
}

TEST_F(Units, FailureInTheAssetsFileWritesNothing)
{
    const qint64 id = phongBan(QStringLiteral("Phòng X"), QStringLiteral("PX"));
    dong(QStringLiteral("Phòng X"), {});
    // The missing table is in the assets schema, so a save that kept its reference or finance
    // changes would show up in the two reads below.
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DROP TABLE assets.TSCD")));
    EXPECT_EQ(written(units::save(ctx(), id, {QStringLiteral("Phòng Z")}, QStringLiteral("Phòng X"))), 0);
    EXPECT_EQ(text("SELECT tenphongban FROM reference.phongban"), QStringLiteral("Phòng X"));
    EXPECT_EQ(text("SELECT tenphongbanno FROM finance.chitietct"), QStringLiteral("Phòng X"));
}

TEST_F(Units, RelinksLeaveThePeriodCodesOfTemporaryReports)
{
    const qint64 x = phongBan(QStringLiteral("Phòng X"), QStringLiteral("PX"));
    phongBan(QStringLiteral("Phòng Y"), QStringLiteral("PY"));
    // Four rows cover an exact name, a name in other letter case, a repeated unit and an unknown
    // unit. The first three get the unit's code, the unknown one keeps "cũ", and no IDphongban
    // changes.
    for (auto [ten, idpb] : {std::pair{"Phòng X", 0}, std::pair{"phòng y", 1111}, std::pair{"Phòng Y", 8888},
                             std::pair{"Nơi khác", 0}})
        insert(db::schema::Finance, QStringLiteral("baocaoNSCD"),
               {{"Tendonvi", QString::fromUtf8(ten)}, {"IDphongban", idpb}, {"madonvi", "cũ"}});
    QString error;
    ASSERT_TRUE(done(units::relinkReportCodes(ctx()), &error)) << error.toStdString();
    EXPECT_EQ(text("SELECT group_concat(madonvi || '/' || IDphongban, ';') FROM (SELECT * FROM finance.baocaoNSCD ORDER BY id)"),
              QStringLiteral("PX/0;PY/1111;PY/8888;cũ/0"));

    // Voucher lines follow another rule than reports: the relink does write ids here, and a name
    // missing from the catalogue gets 0 instead of keeping what was there.
    dong(QStringLiteral("Phòng X"), {}, QStringLiteral("Không có"));
    ASSERT_TRUE(done(units::relinkVoucherLines(ctx())));
    EXPECT_EQ(text("SELECT idphongbanno || '/' || idphongbanco FROM finance.chitietct"), QStringLiteral("%1/0").arg(x));
}

TEST_F(Units, CodeInUseIsFoundWhateverTheCase)
{
    const qint64 x = phongBan(QStringLiteral("Phòng X"), QStringLiteral("px"));
    // Only name and code are filled, since the duplicate search is what is being tested. The
    // refusal quotes the typed "PX", not the stored "px".
    const auto refusal = [&](qint64 id, const char* code) {
        units::Row v;
        v[units::Name] = QStringLiteral("Phòng Z");
        v[units::Code] = QString::fromUtf8(code);
        return catalogwrite::duplicateOf(ctx(), units::rowOf(id, v));
    };
    EXPECT_EQ(refusal(0, "PX"), QStringLiteral("Mã đơn vị 'PX'  đã dùng cho đơn vị  'Phòng X' .\r\nCần phải dùng mã số khác!"));
    EXPECT_EQ(refusal(0, "PY"), QString());
    // The row's own id is passed, so its code does not clash with itself.
    EXPECT_EQ(refusal(x, "PX"), QString());
}

} // namespace
