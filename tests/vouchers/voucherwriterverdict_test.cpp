// The voucher writer's verdict is the one a window shows: its header and code
// checks come before the window's review of the lines, a withdrawn review
// writes nothing, what the review fills is written, and the total it stores
// is exact.
#include "vouchers/voucherwriter_fixture.h"
#include "vouchers/secondmachine.h"

#include <QtCore/QFile>

#include <cstring>
#include <sqlite3.h>

using namespace vouchers;
using vouchertest::line;
using vouchertest::makeVoucher;

namespace {

class VoucherWriterVerdict : public vouchertest::Fixture {};

// Counts the runs of the code test's statement on a session while it lives.
class CodeReads {
public:
    explicit CodeReads(db::Session& s) : s_(s)
    {
        sqlite3_trace_v2(
            s.handle(), SQLITE_TRACE_STMT,
            [](unsigned, void* self, void* st, void*) {
                const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(st));
                if (sql && std::strstr(sql, "sohieuct = ? COLLATE NOCASE"))
                    ++static_cast<CodeReads*>(self)->count;
                return 0;
            },
            this);
    }
    ~CodeReads() { sqlite3_trace_v2(s_.handle(), 0, nullptr, nullptr); }
    CodeReads(const CodeReads&) = delete;
    CodeReads& operator=(const CodeReads&) = delete;
    int count = 0;

private:
    db::Session& s_;
};

// Another machine saves a voucher of `kind` with `code` in the finance file
// at `path`, on a connection of its own.
bool otherMachineSaves(const QString& path, const QString& kind, const QString& code)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    sqlite3_stmt* st = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO chungtu (loaict, soct, sohieuct, ngayct, ngaynhap) VALUES (?, 9, ?, '06/03/2015', '06/03/2015')",
                                  -1, &st, nullptr) == SQLITE_OK;
    const QByteArray k = kind.toUtf8(), c = code.toUtf8();
    ok = ok && sqlite3_bind_text(st, 1, k.constData(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
         sqlite3_bind_text(st, 2, c.constData(), -1, SQLITE_TRANSIENT) == SQLITE_OK && sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ok;
}

// A save the window's way: the writer's verdict on the header, its verdict
// on the code, the window's `review` of the lines (false withdraws the save:
// nothing written, no message), the asset questions (none answered "yes"),
// then the one write. `proposed`: the number is the one the window proposed.
SaveResult saveAsTheWindowDoes(const WriteContext& ctx, const Voucher& v, bool edit,
                               const std::function<bool(QList<Row>&)>& review, bool proposed = false)
{
    SaveRequest r;
    r.voucher = v;
    r.edit = edit;
    r.numberProposed = proposed;
    SaveResult refused;
    refused.message = refusalBeforeSave(ctx, r);
    if (refused.message.isEmpty())
        refused.message = refusalBeforeSave(ctx, r, &r.codeReadAt);
    if (!refused.message.isEmpty() || !review(r.voucher.lines))
        return refused;
    refused.message = askBeforeSave(ctx, r, [](const QString&) { return false; }, {});
    return refused.message.isEmpty() ? saveVoucher(ctx, r) : refused;
}

} // namespace

TEST_F(VoucherWriterVerdict, TheHeaderAndTheCodeAreToldBeforeTheReviewIsAsked)
{
    const Voucher first = makeVoucher(QStringLiteral("Phiếu thu"), QStringLiteral("PT 1"), QStringLiteral("05/03/2015"),
                                      {line("1111", "4611", "1.000")});
    ASSERT_TRUE(save(first).ok);
    const int vouchers0 = count(QStringLiteral("finance.chungtu"));

    const struct {
        const char* name;
        const char* code;
        const char* date;
        bool reviewed;
        bool withdraw;
        bool saved;
        bool told; // a message of the writer
    } cases[] = {
        {"a code another voucher holds", "pt 1", "06/03/2015", false, false, false, true},
        {"no date", "PT 2", "", false, false, false, true},
        {"withdrawn by the review", "PT 2", "06/03/2015", true, true, false, false},
        {"passed and reviewed", "PT 2", "06/03/2015", true, false, true, false},
    };
    int saved = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Voucher v = makeVoucher(QStringLiteral("Phiếu thu"), QString::fromUtf8(c.code), QString::fromUtf8(c.date),
                                {line("1111", "4611", "2.000")});
        bool reviewed = false;
        const SaveResult r = saveAsTheWindowDoes(ctx, v, false, [&](QList<Row>&) {
            reviewed = true;
            return !c.withdraw;
        });
        EXPECT_EQ(reviewed, c.reviewed);
        EXPECT_EQ(r.ok, c.saved);
        EXPECT_EQ(!r.message.isEmpty(), c.told) << r.message.toStdString();
        saved += c.saved ? 1 : 0;
        EXPECT_EQ(count(QStringLiteral("finance.chungtu")), vouchers0 + saved);
    }
}

TEST_F(VoucherWriterVerdict, WhatTheReviewFillsIntoTheLinesIsSaved)
{
    const SaveResult r = saveAsTheWindowDoes(
        ctx,
        makeVoucher(QStringLiteral("Phiếu thu"), QStringLiteral("PT 5"), QStringLiteral("05/03/2015"),
                    {line("1111", "4611", "1.000"), line("1111", "4611", "2.000")}),
        false, [](QList<Row>& lines) {
            for (Row& l : lines)
                l.set(QStringLiteral("tennguonkinhphino"), QStringLiteral("Kinh phí CĐ"));
            return true;
        });
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(count(QStringLiteral("finance.chitietct"), QStringLiteral("idct = ? AND tennguonkinhphino = 'Kinh phí CĐ'"), {r.id}), 2);
}

// A request whose lines' asset postings were never read (askBeforeSave) is
// refused whole: saved, its asset lines would post nothing.
TEST_F(VoucherWriterVerdict, ARequestNotAskedIsRefusedWithNothingWritten)
{
    SaveRequest r;
    r.voucher = makeVoucher(QStringLiteral("Phiếu thu"), QStringLiteral("PT 30"), QStringLiteral("05/03/2015"),
                            {line("1111", "4611", "1.000"), line("1111", "4611", "2.000")});
    const int vouchers0 = count(QStringLiteral("finance.chungtu")), lines0 = count(QStringLiteral("finance.chitietct"));
    const SaveResult refused = saveVoucher(ctx, r);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, saveFailedMessage());
    EXPECT_EQ(count(QStringLiteral("finance.chungtu")), vouchers0);
    EXPECT_EQ(count(QStringLiteral("finance.chitietct")), lines0);

    ASSERT_EQ(askBeforeSave(ctx, r, {}, {}), QString());
    const SaveResult saved = saveVoucher(ctx, r);
    ASSERT_TRUE(saved.ok) << saved.message.toStdString();
    EXPECT_EQ(count(QStringLiteral("finance.chitietct"), QStringLiteral("idct = ?"), {saved.id}), 2);
}

TEST_F(VoucherWriterVerdict, TheStoredTotalIsExactWhateverTheLines)
{
    const struct {
        const char* name;
        QList<const char*> amounts;
        qint64 total;
        const char* shown;
    } cases[] = {
        {"tenths of a đồng", {"0,1", "0,2"}, 300, ""},
        {"a half đồng rounded to even", {"1,5", "1"}, 2500, "2"},
        {"ten lines at the largest amount", QList<const char*>(10, "999.999.999.999"), 9999999999990000LL,
         "9.999.999.999.990"},
        {"amounts cancelling", {"1.000.000", "-1.000.000", "0,001"}, 1, ""},
    };
    int n = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<Row> lines;
        for (const char* a : c.amounts)
            lines << line("1111", "4611", QString::fromUtf8(a));
        const SaveResult r = save(makeVoucher(QStringLiteral("Phiếu thu"), QStringLiteral("PT %1").arg(++n),
                                              QStringLiteral("05/03/2015"), lines));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(one("SELECT CAST(tsovnd AS INTEGER) FROM finance.chungtu WHERE id = ?", {r.id}).toLongLong(), c.total);
        EXPECT_EQ(one("SELECT Strtsovnd FROM finance.chungtu WHERE id = ?", {r.id}).toString(), QString::fromUtf8(c.shown));
    }
}

// The code is read once per save: before the review's questions, and inside
// the transaction again only when another machine wrote the finance file
// meanwhile, which then refuses the code it took.
TEST_F(VoucherWriterVerdict, TheCodeIsReadOnceUnlessAnotherMachineWroteMeanwhile)
{
    const Voucher stored = makeVoucher(QStringLiteral("Phiếu thu"), QStringLiteral("PT 40"), QStringLiteral("05/03/2015"),
                                       {line("1111", "4611", "1.000")});
    const SaveResult first = save(stored);
    ASSERT_TRUE(first.ok);

    const struct {
        const char* name;
        const char* code;
        bool edit;
        bool reviewed;          // the window's way: a review of the lines
        const char* otherTakes; // a code another machine saves during the review
        int reads;
        bool saved;
    } cases[] = {
        {"a new voucher", "PT 41", false, true, nullptr, 1, true},
        {"an edit", "PT 40", true, true, nullptr, 1, true},
        {"without a review, inside the transaction only", "PT 42", false, false, nullptr, 1, true},
        {"another machine saved another code", "PT 43", false, true, "PT 90", 2, true},
        {"another machine took the code", "PT 44", false, true, "pt 44", 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Voucher v = makeVoucher(QStringLiteral("Phiếu thu"), QString::fromUtf8(c.code), QStringLiteral("06/03/2015"),
                                {line("1111", "4611", "2.000")});
        if (c.edit)
            v.header.set(QStringLiteral("id"), first.id);
        SaveOptions o;
        o.edit = c.edit;
        const int vouchers0 = count(QStringLiteral("finance.chungtu"));
        CodeReads reads(s);
        const SaveResult r = c.reviewed ? saveAsTheWindowDoes(ctx, v, c.edit,
                                                              [&](QList<Row>&) {
                                                                  return !c.otherTakes ||
                                                                         otherMachineSaves(ctx.finance.path(),
                                                                                           QStringLiteral("Phiếu thu"),
                                                                                           QString::fromUtf8(c.otherTakes));
                                                              })
                                        : saveVoucher(ctx, v, o);
        EXPECT_EQ(reads.count, c.reads);
        EXPECT_EQ(r.ok, c.saved) << r.message.toStdString();
        const int added = (c.edit ? 0 : c.saved ? 1 : 0) + (c.otherTakes ? 1 : 0);
        EXPECT_EQ(count(QStringLiteral("finance.chungtu")), vouchers0 + added);
        if (!c.saved) {
            EXPECT_TRUE(r.message.startsWith(QStringLiteral("Đã có chứng từ dùng số hiệu '%1'").arg(QString::fromUtf8(c.code))))
                << r.message.toStdString();
        }
    }
}

// Two machines start a voucher of one kind and get the same proposed number:
// whichever saves second moves on to the kind's next free number, read in its
// own transaction, and says so; a number the user typed, an edited voucher's
// and a code not made of its number are refused as before, nothing written.
TEST_F(VoucherWriterVerdict, ATakenProposedNumberMovesOnATypedOneIsRefused)
{
    ASSERT_TRUE(save(makeVoucher(QStringLiteral("Phiếu thu"), QStringLiteral("PT 1"), QStringLiteral("05/03/2015"),
                                 {line("1111", "4611", "1.000")}))
                    .ok);
    const qint64 stored = save(makeVoucher(QStringLiteral("Phiếu thu"), QStringLiteral("PT 2"), QStringLiteral("05/03/2015"),
                                           {line("1111", "4611", "1.000")}))
                              .id;
    vouchertest::SecondMachine other(ctx);
    ASSERT_TRUE(other.ok()) << other.s.lastError().toStdString();
    const QString thu = QStringLiteral("Phiếu thu"), unc = QStringLiteral("Lập phiếu UNC");

    enum class Number { Proposed, Typed, CodeTyped, Edit };
    const struct {
        const char* name;
        bool paymentOrder;
        Number number;
        bool otherTakes;     // the other machine saves its own proposal (the same) first
        bool typedAfterIt;   // and a voucher numbered 1 whose code is typed as the number after it
        int storedOffset;    // from the proposed number; -1: refused
    } cases[] = {
        {"proposed, nobody else", false, Number::Proposed, false, false, 0},
        {"proposed, the other machine saved first", false, Number::Proposed, true, false, 1},
        {"proposed, taken, the next code typed on another voucher", false, Number::Proposed, true, true, 2},
        {"a payment order, numbered among the payment orders", true, Number::Proposed, true, false, 1},
        {"typed by the user", false, Number::Typed, true, false, -1},
        {"a code not made of the number", false, Number::CodeTyped, true, false, -1},
        {"an edited voucher", false, Number::Edit, true, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString kind = c.paymentOrder ? unc : thu, prefix = c.paymentOrder ? QStringLiteral("UNC") : QStringLiteral("PT");
        const QString headers = c.paymentOrder ? QStringLiteral("finance.UNC") : QStringLiteral("finance.chungtu");
        // Both machines' windows propose the same number.
        const Row mine = other.proposedHeader(kind, prefix);
        const qint64 p = qint64(mine.number(QStringLiteral("SOCT")));
        Voucher v = makeVoucher(kind, mine.text(QStringLiteral("sohieuct")), QStringLiteral("06/03/2015"),
                                {line("1111", "4611", "2.000")});
        if (c.number == Number::CodeTyped)
            v.header.set(QStringLiteral("sohieuct"), mine.text(QStringLiteral("sohieuct")) + u'a');
        if (c.number == Number::Edit)
            v.header.set(QStringLiteral("id"), stored);
        const QString asked = v.header.text(QStringLiteral("sohieuct"));
        const int vouchers0 = count(headers);
        // The other machine saves while this one's questions are open.
        const SaveResult r = saveAsTheWindowDoes(
            ctx, v, c.number == Number::Edit,
            [&](QList<Row>&) {
                if (c.otherTakes) {
                    Row theirs = mine;
                    theirs.set(QStringLiteral("sohieuct"), asked);
                    EXPECT_TRUE(other.saveProposed(theirs, {line("1111", "4611", "5.000")}).ok);
                }
                if (c.typedAfterIt) {
                    Row typed = mine;
                    typed.set(QStringLiteral("SOCT"), 1);
                    typed.set(QStringLiteral("sohieuct"), prefix + u' ' + QString::number(p + 1));
                    EXPECT_TRUE(saveVoucher(other.ctx, Voucher{typed, {line("1111", "4611", "7.000")}}).ok);
                }
                return true;
            },
            c.number != Number::Typed);
        const int theirs = (c.otherTakes ? 1 : 0) + (c.typedAfterIt ? 1 : 0);
        if (c.storedOffset < 0) {
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.message, checkCode(s, ctx.finance, kind, asked, c.number == Number::Edit ? stored : 0));
            EXPECT_TRUE(r.message.startsWith(QStringLiteral("Đã có chứng từ dùng số hiệu '%1'").arg(asked)))
                << r.message.toStdString();
            EXPECT_EQ(count(headers), vouchers0 + theirs);
            continue;
        }
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        const QString code = prefix + u' ' + QString::number(p + c.storedOffset);
        EXPECT_EQ(r.code, code);
        EXPECT_EQ(r.number.toLongLong(), p + c.storedOffset);
        EXPECT_EQ(r.renumbered, c.storedOffset != 0);
        EXPECT_EQ(count(headers), vouchers0 + theirs + 1);
        EXPECT_EQ(one(QStringLiteral("SELECT soct || '|' || sohieuct FROM %1 WHERE id = ?").arg(headers), {r.id}).toString(),
                  QString::number(p + c.storedOffset) + u'|' + code);
        EXPECT_EQ(count(headers, QStringLiteral("sohieuct = ?"), {code}), 1);
        // What the order's lines are labelled with is the stored code.
        if (c.paymentOrder) {
            EXPECT_EQ(one(QStringLiteral("SELECT group_concat(DISTINCT tenloaivtts) FROM finance.chitietUNC WHERE idct = ?"),
                          {r.id})
                          .toString(),
                      code + QStringLiteral(" (06/03)"));
        }
    }
}
