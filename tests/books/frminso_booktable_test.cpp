// The table of book kinds through the dialog: every book of every list,
// chosen and given what its print waits for, opens its previews or says why
// it cannot; a kind no builder makes is refused with its message.
#include "books/books3_fixture.h"
#include "support/runcontexts.h"

#include "books/bookcatalog.h"

#include <algorithm>

namespace {

using bookstest::kUsd;
using bookstest::kUsdAccount;

const QString kNoVoucher = QStringLiteral("Không tìm thấy chứng từ nào như điều kiện đặt ra!");
const QString kNoBuilder = QStringLiteral("Chương trình không lập được loại sổ này!");

struct BookTable : bookstest::KindsFixture {
    void closePreviews()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("report::ReportPreview"))
                delete w;
    }
    // The first bank account the combo offers for the book chosen.
    void firstBank()
    {
        activate();
        forms::DataCombo* c = win->controls().DBCombonganhang;
        c->setFocus();
        QTest::keyClick(c, Qt::Key_Home);
        for (int i = 0; i < c->count() && c->boundText().trimmed().isEmpty(); ++i)
            QTest::keyClick(c, Qt::Key_Down);
        ASSERT_FALSE(c->boundText().trimmed().isEmpty());
    }
};

TEST_F(BookTable, EveryBookOfEveryListPrintsOrSaysWhy)
{
    fillKinds();
    struct Mode {
        bool accounts, grassroots;
    };
    int printed = 0, told = 0, offered = 0;
    for (const Mode m : {Mode{false, true}, Mode{true, true}, Mode{true, false}}) {
        G().gCoDungTaiKhoan = m.accounts;
        G().gLaCongDoanCoSo = m.grassroots;
        open();
        const QList<books::CatalogEntry> list = books::booksOf(books::listFor(m.accounts, m.grassroots));
        ASSERT_FALSE(list.isEmpty());
        ASSERT_EQ(win->controls().List1->count(), list.size());
        offered += int(list.size());
        for (const books::CatalogEntry& e : list) {
            SCOPED_TRACE(e.name.toStdString());
            const books::BookKind* k = books::bookKind(e.kind);
            ASSERT_NE(k, nullptr);
            activate();
            choose(e.name);
            EXPECT_EQ(win->chosenKind(), e.kind);
            if (k->needs != books::PrintNeeds::NoPeriod)
                enter(win->controls().Txtthang, QStringLiteral("Cả năm"));
            switch (k->needs) {
            case books::PrintNeeds::Account:
                // The tracking books of the simple mode come with their account.
                if (win->controls().DBCombotaikhoan->text().isEmpty())
                    typeCombo(win->controls().DBCombotaikhoan, k->has(books::StockAccount) ? QStringLiteral("152") : QStringLiteral("111"));
                break;
            case books::PrintNeeds::Currency:
                typeCombo(win->controls().DBComboloaitien, kUsd);
                break;
            case books::PrintNeeds::AccountAndCurrency:
                typeCombo(win->controls().DBCombotaikhoan, QStringLiteral("1112"));
                typeCombo(win->controls().DBComboloaitien, kUsd);
                break;
            case books::PrintNeeds::BankAccount:
                if (e.kind == 6)
                    pickBound(win->controls().DBCombonganhang, kUsdAccount);
                else
                    firstBank();
                break;
            case books::PrintNeeds::Volume:
                EXPECT_TRUE(win->controls().Check[1]->isChecked());
                break;
            case books::PrintNeeds::Nothing:
            case books::PrintNeeds::NoPeriod:
                break;
            }
            activate();
            ASSERT_TRUE(win->controls().cmdin->isEnabled());
            rec->texts.clear();
            click(win->controls().cmdin);
            if (win->lastRunners().empty()) {
                EXPECT_EQ(rec->texts, QStringList{kNoVoucher});
                ++told;
            } else {
                EXPECT_FALSE(rec->texts.contains(kNoBuilder));
                ++printed;
            }
            closePreviews();
        }
        win.reset();
    }
    // The year has lines for most books; those it leaves without any say so.
    EXPECT_EQ(printed + told, offered);
    EXPECT_GE(printed, 50);
}

// Printing what no builder makes is said, not skipped: kinds no list offers
// and numbers beyond the catalogue.
TEST_F(BookTable, AKindWithoutABuilderIsRefusedWithItsMessage)
{
    fillKinds();
    struct Counter : books::BookPrinter {
        int prints = 0;
        void print(const books::PrintJob&) override { ++prints; }
    };
    books::BookRequest r;
    r.startKey = QStringLiteral("20150101");
    r.endKey = QStringLiteral("20151231");
    r.periodTitle = QStringLiteral("Năm 2015");
    // The numbers the table of kinds leaves out, up to one past its last.
    QList<int> noRow{-1};
    int last = 0;
    for (const books::BookKind& k : books::bookKinds())
        last = std::max(last, k.kind);
    for (int kind = 0; kind <= last + 1; ++kind)
        if (!books::bookKind(kind))
            noRow << kind;
    ASSERT_GT(noRow.size(), 1);
    for (const int kind : std::as_const(noRow)) {
        rec->texts.clear();
        Counter p;
        EXPECT_EQ(books::LapVaInSo(testsupport::sharedBookContext(), kind, r, p), books::BuildResult::NotBuilt) << kind;
        EXPECT_EQ(p.prints, 0) << kind;
        EXPECT_EQ(rec->texts, QStringList{kNoBuilder}) << kind;
    }
}

} // namespace
