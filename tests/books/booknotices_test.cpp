// A book built without a window: what it tells (a kind it cannot build, a
// layout missing, files not open) goes to the notifier of its context, and
// the message dialog hears nothing.
#include "books/newkind_fixture.h"
#include "support/runcontexts.h"
#include "core/notifier.h"

#include <functional>

using bookstest::kNewKind;

namespace {

// Stands in for the printer and only counts the calls, so a case can show that a book which was
// not built never reached printing.
struct NoPrint : books::BookPrinter {
    int printed = 0;
    void print(const books::PrintJob&) override { ++printed; }
};

struct BookNotices : bookstest::NewKindFixture {
    void SetUp() override
    {
        NewKindFixture::SetUp();
        // Dated 5 April 2015, inside the period each case asks for (20150401 to 20150630), so an
        // empty period is not what stops a book.
        voucher(QStringLiteral("20150405"), {{{QStringLiteral("Matkno"), QStringLiteral("1121")},
                                              {QStringLiteral("Matkco"), QStringLiteral("4611")},
                                              {QStringLiteral("Sotienvnd"), 1500000}}});
    }
};

TEST_F(BookNotices, WhatABookTellsGoesToItsContextsNotifier)
{
    // Kept as a named local so that it lasts through all the cases. Its first text is also the
    // base name of the layout that the second case expects to be told missing.
    const books::ExtraKind row(
        bookstest::depositsRunningKind(QStringLiteral("brkhongco"), QStringLiteral("So khong co mau")));
    struct Case {
        const char* what;
        int kind;
        std::function<void(books::BookContext&)> arrange;
        books::BuildResult result;
        QString told;
    };
    // The third case asks for the same kind as the second, whose layout is still missing, yet
    // expects Failed: closed files are told before a missing layout.
    const QList<Case> cases = {
        {"a kind the catalogue cannot build", 999, [](books::BookContext&) {}, books::BuildResult::NotBuilt,
         QStringLiteral("Chương trình không lập được loại sổ này!")},
        {"its layout missing", kNewKind, [](books::BookContext&) {}, books::BuildResult::MissingTemplate,
         QStringLiteral("Không tìm thấy file '") + pf.file(QStringLiteral("report/brkhongco.rpt")) +
             QStringLiteral("'!\r\nCần copy lại file này từ đĩa gốc mới có thể in sổ này được.")},
        {"the files not open", kNewKind, [](books::BookContext& c) { c.files = WriteContext(); },
         books::BuildResult::Failed, QStringLiteral("Gặp lỗi khi đang lập sổ kế toán!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedNotifier n;
        // A new copy for each case, so files cleared by one arrange do not carry over to the next.
        books::BookContext ctx = testsupport::sharedBookContext();
        ctx.notifier = &n;
        c.arrange(ctx);
        books::BookRequest r;
        r.startKey = QStringLiteral("20150401");
        r.endKey = QStringLiteral("20150630");
        r.periodTitle = QStringLiteral("Quý II");
        NoPrint p;
        EXPECT_EQ(books::LapVaInSo(ctx, c.kind, r, p), c.result);
        // Compares the whole list: a second message fails the case as a wrong one does.
        EXPECT_EQ(n.texts, QStringList{c.told});
        EXPECT_EQ(p.printed, 0);
        EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    }
}

} // namespace
