// Writing, editing and deleting vouchers on real files, with the posting
// summary, payment orders and closing marks.
#include "vouchers/voucherwriter_fixture.h"
#include "core/writeresult.h"
#include "vouchers/vouchersummary.h"
#include "support/seed.h"
#include "support/lockelsewhere.h"
#include "support/statementfault.h"

using namespace vouchers;
using vouchertest::line;
using vouchertest::makeVoucher;

// Adds nothing to the fixture; it gives the suite its own name, which TEST_F needs as a class.
class VoucherWriterTest : public vouchertest::Fixture {};

TEST(VoucherSummary, JoinedDescriptions)
{
    // A description is added only if the text joined so far does not contain it. XY is not in "X"
    // and is appended; the second X is already there and is dropped.
    EXPECT_EQ(joinDescriptions({"X", "XY", "X"}), QStringLiteral("X + XY"));
    // The same two texts in the other order give a different result, because X is found inside XY.
    // The joined text depends on the order of the lines.
    EXPECT_EQ(joinDescriptions({"XY", "X"}), QStringLiteral("XY"));
    // The comparison ignores case and outer blanks: " X " is trimmed to X, which is found in "xy".
    EXPECT_EQ(joinDescriptions({"xy", " X "}), QStringLiteral("xy"));
    EXPECT_EQ(joinDescriptions({"", "  ", ""}), QString());
    // Wildcard characters are plain text here.
    EXPECT_EQ(joinDescriptions({"AB", "A*", "A?", "5000", "50%"}), QStringLiteral("AB + A* + A? + 5000 + 50%"));
    QStringList thirty;
    for (int i = 0; i < 30; ++i)
        thirty << QStringLiteral("Mô tả số %1 abcdefgh").arg(i, 2, 10, QChar(u'0')); // 20 characters each
    // Guards the sums below. The two-digit numbers also keep the texts equally long and distinct,
    // so none is contained in another and dropped.
    ASSERT_EQ(thirty.first().size(), 20);
    const QString j = joinDescriptions(thirty);
    // Eleven texts of 20 characters and ten separators of 3 make 250, and the dots bring it to
    // 253. A twelfth text would have needed 273, so the cut falls between whole descriptions, not
    // inside one.
    EXPECT_EQ(j.size(), 253);
    EXPECT_EQ(j, (thirty.mid(0, 11).join(QStringLiteral(" + "))) + QStringLiteral("..."));
}

TEST(VoucherSummary, OneRowPerPairNumberedInAccountOrder)
{
    // The pair 1121/5111 comes first in the input but must be numbered second, as rows are ordered
    // by account. The three lines of 1111/5111 fall into one row, whose description drops the
    // repeated X. The 7 is the voucher's id and the flag asks for the closing mark.
    const QList<Row> rows = buildSummary({line("1121", "5111", "10.000", "Z"), line("1111", "5111", "1.000", "X"),
                                          line("1111", "5111", "2.000", "XY"), line("1111", "5111", "3.500", "X")},
                                         7, false);
    // buildSummary sums the stored numbers; the writer reads them from the texts first.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].text("matkno"), QStringLiteral("1111"));
    EXPECT_EQ(rows[0].text("diengiai"), QStringLiteral("X + XY"));
    EXPECT_EQ(rows[0].number("chitietctid"), 1);
    EXPECT_EQ(rows[1].text("diengiai"), QStringLiteral("Z"));
    EXPECT_EQ(rows[1].number("chitietctid"), 2);
    EXPECT_EQ(rows[1].number("idct"), 7);
    // Without the flag the field stays NULL, not 0; with it, as in the next check, the row carries
    // 9999.
    EXPECT_TRUE(rows[1].value("IDnganhangno").isNull());
    EXPECT_EQ(buildSummary({line("1111", "5111", "1")}, 7, true).first().number("IDnganhangno"), 9999);
}

TEST_F(VoucherWriterTest, NewVoucherWritesHeaderLinesSummaryAndStamp)
{
    // Read before the save, so the check at the end measures a difference and does not depend on
    // where the counter starts.
    const int stamp0 = stampCount();
    const SaveResult r = save(makeVoucher(QStringLiteral("Phiếu thu"), QStringLiteral("PT 1"), QStringLiteral("05/03/2015"),
                                      {line("1111", "4611", "1.000.000", "Thu kinh phí"), line("1121", "4611", "250.500", "Thu qua NH"),
                                       line("1111", "4611", "500.000", "Thu bổ sung")}));
    ASSERT_TRUE(r.ok);
    // A new voucher gets its own id in IDloaict too, a value that is known only once the header
    // has been inserted.
    EXPECT_EQ(one("SELECT IDloaict FROM finance.chungtu WHERE id = ?", {r.id}).toLongLong(), r.id);
    // The date is typed day first; this second form, year, month, day without separators, sorts
    // correctly as text.
    EXPECT_EQ(one("SELECT ngayctchuan FROM finance.chungtu WHERE id = ?", {r.id}).toString(), QStringLiteral("20150305"));
    // 1.000.000 + 250.500 + 500.000 = 1.750.500, stored as a number 1000 times as large. The text
    // column keeps the amount as it is shown, so the two must be kept in step.
    EXPECT_EQ(one("SELECT tsovnd FROM finance.chungtu WHERE id = ?", {r.id}).toDouble(), 1750500000.0);
    EXPECT_EQ(one("SELECT Strtsovnd FROM finance.chungtu WHERE id = ?", {r.id}).toString(), QStringLiteral("1.750.500"));
    // Sorting by id gives the order of insertion, so row 1 is the second line of the voucher and
    // must have line number 2.
    const db::Recordset l = s.query("SELECT chitietctid, diengiai, sotienvnd FROM finance.chitietct WHERE idct = ? ORDER BY id", {r.id});
    ASSERT_EQ(l.recordCount(), 3);
    EXPECT_EQ(l.valueAt(1, 0).toInt(), 2);
    EXPECT_EQ(l.valueAt(1, 1).toString(), QStringLiteral("Thu qua NH"));
    EXPECT_EQ(l.valueAt(1, 2).toDouble(), 250500000.0);
    // The first and third lines share the pair 1111/4611 and become one row of 1.500.000 with both
    // descriptions; the bank line stays apart. Text and number of the sum are both checked, since
    // each has a column of its own.
    const db::Recordset t = s.query("SELECT matkno, sotienvnd, strsotienvnd, diengiai, chitietctid FROM finance.tonghopchitietct"
                                    " WHERE idct = ? ORDER BY chitietctid", {r.id});
    ASSERT_EQ(t.recordCount(), 2);
    EXPECT_EQ(t.valueAt(0, 0).toString(), QStringLiteral("1111"));
    EXPECT_EQ(t.valueAt(0, 1).toDouble(), 1500000000.0);
    EXPECT_EQ(t.valueAt(0, 2).toString(), QStringLiteral("1.500.000"));
    EXPECT_EQ(t.valueAt(0, 3).toString(), QStringLiteral("Thu kinh phí + Thu bổ sung"));
    // The counter goes up by one for the whole save, not once for each row or table written.
    EXPECT_EQ(stampCount(), stamp0 + 1);
}

TEST_F(VoucherWriterTest, PaymentOrderLabelsItsLinesAndHasNoSummary)
{
    // The line comes in with the mark "2" in donvitinh, which must not reach the stored order: a
    // new order's lines start without a mark.
    const SaveResult r = save(makeVoucher(QStringLiteral("Lập phiếu UNC"), QStringLiteral("UNC 12"), QStringLiteral("05/03/2015"),
                                      {line("3311", "1121", "2.000.000", "Trả tiền", {{"donvitinh", "2"}})}));
    // Payment orders have tables of their own for header and lines, so the ordinary voucher table
    // must stay empty.
    EXPECT_EQ(count("finance.UNC", "id = ?", {r.id}), 1);
    EXPECT_EQ(count("finance.chungtu"), 0);
    // The label is made from the code and the day and month of the voucher; the line itself came
    // in with this field unset.
    EXPECT_EQ(one("SELECT tenloaivtts FROM finance.chitietUNC WHERE idct = ?", {r.id}).toString(), QStringLiteral("UNC 12 (05/03)"));
    EXPECT_EQ(one("SELECT linkctts FROM finance.chitietUNC WHERE idct = ?", {r.id}).toString(), QStringLiteral("20150305"));
    EXPECT_EQ(one("SELECT donvitinh FROM finance.chitietUNC WHERE idct = ?", {r.id}).toString(), QString());
    EXPECT_EQ(count("finance.tonghopchitietct"), 0);
}

TEST_F(VoucherWriterTest, ClosingVouchersMarkTheirLinesAndCarryOverAlsoTheSummary)
{
    // A carry-over voucher has the mark 9999 on its lines and on its summary rows alike.
    const SaveResult a = save(makeVoucher(QStringLiteral("Chứng từ kết chuyển"), QStringLiteral("KC 1"), QStringLiteral("31/12/2015"),
                                      {line("4611", "6612", "5.000", "Kết chuyển")}));
    EXPECT_EQ(count("finance.chitietct", "idct = ? AND IDnganhangno = 9999", {a.id}), 1);
    EXPECT_EQ(count("finance.tonghopchitietct", "idct = ? AND IDnganhangno = 9999", {a.id}), 1);
    // The settlement voucher has the mark on its lines only, and its summary row must hold NULL.
    // Code that looks for closing entries by this mark gets different answers from the two tables.
    const SaveResult b = save(makeVoucher(QStringLiteral("Chứng từ quyết toán khoản chi"), QStringLiteral("QT 1"),
                                      QStringLiteral("31/12/2015"), {line("4611", "6612", "5.000", "Quyết toán")}));
    EXPECT_EQ(count("finance.chitietct", "idct = ? AND IDnganhangno = 9999", {b.id}), 1);
    EXPECT_EQ(count("finance.tonghopchitietct", "idct = ? AND IDnganhangno IS NULL", {b.id}), 1);
}

TEST_F(VoucherWriterTest, EditReplacesLinesAndSummaryUnderItsId)
{
    // Both lines have the same pair of accounts, so the voucher starts with two lines and one
    // summary row.
    const SaveResult r = save(makeVoucher(QStringLiteral("Phiếu chi"), QStringLiteral("PC 1"), QStringLiteral("05/03/2015"),
                                      {line("6612", "1111", "100", "A"), line("6612", "1111", "200", "B")}));
    Voucher v = makeVoucher(QStringLiteral("Phiếu chi"), QStringLiteral("PC 1"), QStringLiteral("06/03/2015"),
                        {line("6612", "1121", "300", "C")});
    // The id in the header together with the edit option selects the voucher to replace. The code
    // PC 1 is unchanged, and the voucher's own code must not count as already taken.
    v.header.set("id", r.id);
    v.header.set("Nguoigiaodich", QStringLiteral("Trần Thị B"));
    SaveOptions o;
    o.edit = true;
    const SaveResult e = save(v, o);
    EXPECT_EQ(e.id, r.id);
    EXPECT_EQ(count("finance.chungtu"), 1);
    EXPECT_EQ(one("SELECT Nguoigiaodich || ngayctchuan FROM finance.chungtu WHERE id = ?", {r.id}).toString(),
              QStringLiteral("Trần Thị B20150306"));
    // Two lines went in and one remains, so the old lines are removed and not merely added to.
    EXPECT_EQ(count("finance.chitietct", "idct = ?", {r.id}), 1);
    EXPECT_EQ(one("SELECT matkco || diengiai FROM finance.tonghopchitietct WHERE idct = ?", {r.id}).toString(),
              QStringLiteral("1121C"));
    // Counted without a voucher id, so an old summary row left behind under any id would show up
    // here.
    EXPECT_EQ(count("finance.tonghopchitietct"), 1);
}

TEST_F(VoucherWriterTest, RefusalsWriteNothing)
{
    save(makeVoucher(QStringLiteral("Phiếu thu"), QStringLiteral("PT 12"), QStringLiteral("05/03/2015"), {line("1111", "4611", "1")}));
    // Taken after the one successful save; the refused calls below must leave the counter at this
    // value.
    const int stamp0 = stampCount();
    // Another machine took the code after the window's check.
    SaveResult r = saveVoucher(ctx, makeVoucher(QStringLiteral("Phiếu thu"), QStringLiteral("pt 12"), QStringLiteral("06/03/2015"),
                                            {line("1111", "4611", "1")}));
    EXPECT_FALSE(r.ok);
    // The stored code is PT 12 and the new one pt 12, so codes clash whatever their case. The
    // message suggests a free code made from what was typed, with an a added.
    EXPECT_TRUE(r.message.endsWith(QStringLiteral("ví dụ pt 12a.")));
    ctx.lockDate = QStringLiteral("31/03/2015");
    // The voucher is dated on the lock date itself, which still belongs to the locked period; the
    // first date allowed is the day after.
    r = saveVoucher(ctx, makeVoucher(QStringLiteral("Phiếu thu"), QStringLiteral("PT 13"), QStringLiteral("31/03/2015"),
                                 {line("1111", "4611", "1")}));
    EXPECT_EQ(r.message, QStringLiteral("Chỉ được nhập ngày chứng từ hoặc ngày nhập sau ngày khoá sổ kế toán 31/03/2015"));
    // Editing or deleting a voucher dated in the locked period.
    Voucher v = makeVoucher(QStringLiteral("Phiếu thu"), QStringLiteral("PT 12"), QStringLiteral("05/04/2015"), {line("1111", "4611", "2")});
    // The edit would move the voucher to 05/04, after the lock, but the stored one is dated 05/03.
    // The stored date counts as well, or a voucher could be taken out of a locked period by
    // changing its date.
    v.header.set("id", one("SELECT id FROM finance.chungtu").toLongLong());
    SaveOptions edit;
    edit.edit = true;
    r = saveVoucher(ctx, v, edit);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("Chỉ được nhập ngày chứng từ")));
    EXPECT_TRUE(messageOf(deleteVoucher(ctx, v.header.number("id"), QStringLiteral("Phiếu thu"))).startsWith(QStringLiteral("Chỉ được")));
    // The books are opened again first, so the refusals that follow can come only from the missing
    // right to edit.
    ctx.lockDate = QStringLiteral(" ");
    ctx.rights = QStringLiteral("QKx");
    EXPECT_EQ(saveVoucher(ctx, v, edit).message, QStringLiteral("Bạn chỉ có quyền xem, không có quyền nạp sửa số liệu!"));
    EXPECT_EQ(messageOf(deleteVoucher(ctx, v.header.number("id"), QStringLiteral("Phiếu thu"))),
              QStringLiteral("Bạn chỉ có quyền xem, không có quyền nạp sửa số liệu!"));
    // The one voucher must still have its first date and its single line, after refused attempts
    // to add, edit and delete.
    EXPECT_EQ(count("finance.chungtu"), 1);
    EXPECT_EQ(one("SELECT ngayctchuan FROM finance.chungtu").toString(), QStringLiteral("20150305"));
    EXPECT_EQ(count("finance.chitietct"), 1);
    EXPECT_EQ(stampCount(), stamp0);
}

TEST_F(VoucherWriterTest, AFailingStepRollsBackTheWholeSave)
{
    // The summary, written after the header and the lines, cannot be stored.
    const testsupport::FailingStatement refused(QStringLiteral("INSERT"), QStringLiteral("tonghopchitietct"));
    // The injected fault lasts until the end of the test. It does not touch the reads used for
    // checking, as it matches only inserts into the summary table.
    const int stamp0 = stampCount();
    // Calls saveVoucher directly, because save() of the fixture would report the wanted failure as
    // an error.
    const SaveResult r = saveVoucher(ctx, makeVoucher(QStringLiteral("Phiếu thu"), QStringLiteral("PT 1"), QStringLiteral("05/03/2015"),
                                                  {line("1111", "4611", "1")}));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, saveFailedMessage());
    // Header and lines had already been written when the summary failed. Finding neither shows
    // that all steps share one transaction, and the stamp is undone with them.
    EXPECT_EQ(count("finance.chungtu"), 0);
    EXPECT_EQ(count("finance.chitietct"), 0);
    EXPECT_EQ(stampCount(), stamp0);
}

TEST_F(VoucherWriterTest, PaymentOrderLinesTakenOrFreedOnlyForThisEntry)
{
    // Adds a bare payment order line with the given mark and returns its id. In these tests "2" is
    // a line reserved by an entry still open, "1" one taken by a saved voucher, and empty a free
    // one.
    const auto unc = [&](const char* mark) {
        return insert(db::schema::Finance, QStringLiteral("chitietUNC"),
                      {{QStringLiteral("idct"), 1}, {QStringLiteral("donvitinh"), QLatin1String(mark)}, {QStringLiteral("tenvtts"), "x"}});
    };
    const qint64 mine = unc("2"), other = unc("2"), freed = unc("2");
    SaveOptions o;
    // Only the listed line belongs to this entry. The others have the same mark, so a writer that
    // went by the mark alone would take them too.
    o.reservedPaymentLines = {mine};
    save(makeVoucher(QStringLiteral("Phiếu chi"), QStringLiteral("PC 1"), QStringLiteral("05/03/2015"), {line("3311", "1121", "1")}), o);
    // The taken line goes from 2 to 1 and its tenvtts is emptied. It must be an empty text and not
    // NULL, since joining with NULL in SQL would make the whole result NULL.
    EXPECT_EQ(one("SELECT donvitinh || '/' || tenvtts FROM finance.chitietUNC WHERE id = ?", {mine}).toString(), QStringLiteral("1/"));
    EXPECT_EQ(one("SELECT donvitinh FROM finance.chitietUNC WHERE id = ?", {other}).toString(), QStringLiteral("2"));
    EXPECT_TRUE(releasePaymentLines(ctx, {freed}).ok);
    // Releasing empties the mark of the line named, while the check after it shows that a line
    // reserved by someone else stays reserved.
    EXPECT_EQ(one("SELECT donvitinh FROM finance.chitietUNC WHERE id = ?", {freed}).toString(), QString());
    EXPECT_EQ(one("SELECT donvitinh FROM finance.chitietUNC WHERE id = ?", {other}).toString(), QStringLiteral("2"));
}

TEST_F(VoucherWriterTest, ReleasingReservedPaymentLinesIsAllOrNothing)
{
    const auto unc = [&](const char* mark) {
        return insert(db::schema::Finance, QStringLiteral("chitietUNC"),
                      {{QStringLiteral("idct"), 1}, {QStringLiteral("donvitinh"), QLatin1String(mark)}, {QStringLiteral("tenvtts"), "x"}});
    };
    const qint64 a = unc("2"), b = unc("2"), taken = unc("1");
    // Reads the three lines anew at each call, as mark/tenvtts, so one comparison shows the state
    // of all of them.
    const auto marks = [&] {
        QStringList out;
        for (qint64 id : {a, b, taken})
            out << one("SELECT donvitinh || '/' || tenvtts FROM finance.chitietUNC WHERE id = ?", {id}).toString();
        return out;
    };
    // The second line cannot be written: the first stays reserved too.
    {
        const testsupport::FailingStatement refused(QStringLiteral("UPDATE"), QStringLiteral("chitietUNC"),
                                                    {QString::number(b)});
        EXPECT_FALSE(releasePaymentLines(ctx, {a, b}).ok);
        // Makes sure that the refusal came from the write to line b. Without it, a release that
        // failed earlier for another reason would pass as well.
        EXPECT_EQ(refused.matched(), 1);
    }
    // Line a comes first in the list and would be free by now if each line were written on its
    // own; it is still reserved, so both updates were undone.
    EXPECT_EQ(marks(), (QStringList{"2/x", "2/x", "1/x"}));
    // A line a saved voucher took is never freed by a cancel.
    EXPECT_TRUE(releasePaymentLines(ctx, {a, b, taken}).ok);
    // With the fault gone the two reserved lines are freed. The taken one keeps its mark and text,
    // yet its presence in the list does not make the call fail.
    EXPECT_EQ(marks(), (QStringList{"/", "/", "1/x"}));
    // Cancelling an entry that reserved nothing is a success, not an error.
    EXPECT_TRUE(releasePaymentLines(ctx, {}).ok);
}

TEST_F(VoucherWriterTest, EditScratchLinesAreTheStoredLinesInOrderWithDefaultsStoredBack)
{
    // The descriptions run against the alphabet, B before A, so the check of the order below holds
    // only if lines are sorted by their number.
    const SaveResult r = save(makeVoucher(QStringLiteral("Phiếu chi"), QStringLiteral("PC 1"), QStringLiteral("05/03/2015"),
                                          {line("3311", "1121", "1", "B"), line("3311", "1121", "2", "A")}));
    ASSERT_TRUE(testsupport::seed(s, "INSERT INTO work.chitietcttemp (diengiai) VALUES ('left over')"));
    // An empty string means success; a message would say what went wrong. The row seeded above is
    // a leftover of an earlier window and has to be cleared by this call, which is why two rows
    // and not three are expected.
    EXPECT_EQ(copyLinesToScratch(ctx, r.id, QStringLiteral("Phiếu chi")), QString());
    QList<Row> lines = readRows(s, "SELECT * FROM work.chitietcttemp ORDER BY chitietctid");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].text("diengiai"), QStringLiteral("B"));
    EXPECT_EQ(lines[1].number("idct"), r.id);
    // Changes the row in memory only. storeLineDefaults must write it back to the work table,
    // where the query below finds it by its description.
    lines[1].set("tennguonkinhphino", QStringLiteral("Kinh phí CĐ"));
    EXPECT_TRUE(storeLineDefaults(ctx, lines));
    EXPECT_EQ(one("SELECT tennguonkinhphino FROM work.chitietcttemp WHERE diengiai = 'A'").toString(), QStringLiteral("Kinh phí CĐ"));
}

// Another machine locks the books while the voucher window is open, whose
// kept context still has them open: the writer reads the lock date from the
// file inside its transaction and refuses as the window refuses. A new
// voucher, an edit, a delete and a summary edit in the locked period write
// nothing; after the lock date a voucher saves.
TEST_F(VoucherWriterTest, ALockDateSetOnAnotherMachineIsKept)
{
    const SaveResult first = save(makeVoucher(QStringLiteral("Phiếu thu"), QStringLiteral("PT 1"),
                                              QStringLiteral("05/03/2015"), {line("1111", "4611", "1")}));
    ASSERT_TRUE(first.ok);
    // Writes the lock date into the finance file by its path and leaves ctx as it was.
    testsupport::lockBooksElsewhere(ctx.finance.path(), QStringLiteral("31/03/2015"));
    // The context in memory must still say that the books are open. Otherwise the refusals below
    // could come from it and would say nothing about reading the file.
    ASSERT_TRUE(ctx.lockDate.trimmed().isEmpty());
    const int stamp0 = stampCount();
    const QString locked = QStringLiteral("Chỉ được nhập ngày chứng từ hoặc ngày nhập sau ngày khoá sổ kế toán 31/03/2015");

    EXPECT_EQ(saveVoucher(ctx, makeVoucher(QStringLiteral("Phiếu thu"), QStringLiteral("PT 2"), QStringLiteral("20/03/2015"),
                                          {line("1111", "4611", "5")}))
                  .message,
              locked);
    // The edit differs from the stored voucher only in its amount, 2 in place of 1, so the stored
    // number below tells whether it got through.
    Voucher edited = makeVoucher(QStringLiteral("Phiếu thu"), QStringLiteral("PT 1"), QStringLiteral("05/03/2015"),
                                 {line("1111", "4611", "2")});
    edited.header.set("id", first.id);
    SaveOptions edit;
    edit.edit = true;
    EXPECT_EQ(saveVoucher(ctx, edited, edit).message, locked);
    EXPECT_EQ(messageOf(deleteVoucher(ctx, first.id, QStringLiteral("Phiếu thu"))), locked);
    // The rows are kept, with the changed description, for the second attempt at the end of the
    // test.
    QList<Row> summary = readRows(s, "SELECT * FROM finance.tonghopchitietct WHERE idct = ?", {first.id});
    ASSERT_FALSE(summary.isEmpty());
    summary[0].set("diengiai", QStringLiteral("Sửa"));
    EXPECT_EQ(messageOf(saveSummaryEdit(ctx, first.id, QStringLiteral("Phiếu thu"), summary)), locked);

    EXPECT_EQ(count("finance.chungtu"), 1);
    // The amount 1 is stored as 1000.0; a successful edit would have left 2000.0.
    EXPECT_EQ(one("SELECT sotienvnd FROM finance.chitietct").toDouble(), 1000.0);
    EXPECT_EQ(count("finance.tonghopchitietct", "diengiai = 'Sửa'"), 0);
    EXPECT_EQ(stampCount(), stamp0);
    // The first day after the lock date is open again, so the check is against the date and does
    // not close the books altogether.
    EXPECT_TRUE(saveVoucher(ctx, makeVoucher(QStringLiteral("Phiếu thu"), QStringLiteral("PT 3"), QStringLiteral("01/04/2015"),
                                             {line("1111", "4611", "3")}))
                    .ok);
    // Reopened there: the edit goes through.
    testsupport::lockBooksElsewhere(ctx.finance.path(), QStringLiteral(" "));
    // The same rows that were refused before are now accepted, although ctx has not been touched,
    // so a lifted lock is read from the file too.
    EXPECT_EQ(messageOf(saveSummaryEdit(ctx, first.id, QStringLiteral("Phiếu thu"), summary)), QString());
}

TEST_F(VoucherWriterTest, SummaryEditAndRebuildReplaceRows)
{
    // Two pairs of accounts give two summary rows, so the edit of one can be told from the
    // replacement of both.
    const SaveResult r = save(makeVoucher(QStringLiteral("Chứng từ kết chuyển"), QStringLiteral("KC 1"), QStringLiteral("31/12/2015"),
                                      {line("4611", "6612", "5.000", "A"), line("4611", "6611", "1.000", "B")}));
    QList<Row> rows = readRows(s, "SELECT * FROM finance.tonghopchitietct WHERE idct = ? ORDER BY chitietctid", {r.id});
    rows[0].set("diengiai", QStringLiteral("Sửa"));
    EXPECT_EQ(messageOf(saveSummaryEdit(ctx, r.id, QStringLiteral("Chứng từ kết chuyển"), rows)), QString());
    // Still two rows: the edited set takes the place of the stored one and is not added to it.
    EXPECT_EQ(count("finance.tonghopchitietct", "idct = ?", {r.id}), 2);
    EXPECT_EQ(count("finance.tonghopchitietct", "diengiai = 'Sửa'"), 1);
    EXPECT_EQ(messageOf(rebuildSummary(ctx, r.id)), QString());
    EXPECT_EQ(count("finance.tonghopchitietct", "idct = ?", {r.id}), 2);
    // rebuildSummary is given only the id, so the kind of voucher, and with it the mark 9999, has
    // to come from what is stored. Both rebuilt rows must carry it.
    EXPECT_EQ(count("finance.tonghopchitietct", "idct = ? AND IDnganhangno = 9999", {r.id}), 2);
    // Set to the voucher's own date, which is already locked, so the same edit that passed above
    // must now be refused with a message.
    ctx.lockDate = QStringLiteral("31/12/2015");
    EXPECT_FALSE(messageOf(saveSummaryEdit(ctx, r.id, QStringLiteral("Chứng từ kết chuyển"), rows)).isEmpty());
}

TEST_F(VoucherWriterTest, WorkTableSummaryForTheWindow)
{
    const SaveResult r = save(makeVoucher(QStringLiteral("Phiếu chi"), QStringLiteral("PC 1"), QStringLiteral("05/03/2015"),
                                      {line("6612", "1111", "100", "A"), line("6612", "1121", "200", "B")}));
    // This mode fills the work table for a voucher whose lines have not been copied there, so its
    // rows can come only from the stored data.
    ASSERT_TRUE(LapBangTongHopCT(ctx, QStringLiteral("suatonghop"), r.id));
    EXPECT_EQ(count("work.tonghopchitietcttemp"), 2);
    ASSERT_TRUE(testsupport::seed(s, "INSERT INTO work.chitietcttemp SELECT * FROM finance.chitietct"));
    // Run after the lines were put into the work table, for summing up again from them. The rows
    // of the first call must be replaced: 100 + 200 are stored as 300000.0, and leftovers would
    // double that sum.
    ASSERT_TRUE(LapBangTongHopCT(ctx, QStringLiteral("tonghoplai"), r.id));
    EXPECT_EQ(count("work.tonghopchitietcttemp", "idct = ?", {r.id}), 2);
    EXPECT_EQ(one("SELECT sum(sotienvnd) FROM work.tonghopchitietcttemp").toDouble(), 300000.0);
}

TEST_F(VoucherWriterTest, DeleteRemovesLinesSummaryHeaderAndStamps)
{
    const SaveResult r = save(makeVoucher(QStringLiteral("Phiếu chi"), QStringLiteral("PC 1"), QStringLiteral("05/03/2015"),
                                      {line("6612", "1111", "100", "A")}));
    // A payment order is deleted beside an ordinary voucher because its header and lines are in
    // other tables; the kind passed to deleteVoucher tells which.
    const SaveResult u = save(makeVoucher(QStringLiteral("Lập phiếu UNC"), QStringLiteral("UNC 1"), QStringLiteral("05/03/2015"),
                                      {line("3311", "1121", "100", "A")}));
    const int stamp0 = stampCount();
    EXPECT_EQ(messageOf(deleteVoucher(ctx, r.id, QStringLiteral("Phiếu chi"))), QString());
    EXPECT_EQ(messageOf(deleteVoucher(ctx, u.id, QStringLiteral("Lập phiếu UNC"))), QString());
    // Counts are not negative, so a sum of 0 means that all five tables are empty and no line or
    // summary row was left without its header.
    EXPECT_EQ(count("finance.chungtu") + count("finance.chitietct") + count("finance.tonghopchitietct") + count("finance.UNC") +
                  count("finance.chitietUNC"),
              0);
    // Two deletes raise the counter by two, one for each voucher, as a save does.
    EXPECT_EQ(stampCount(), stamp0 + 2);
}
