// The voucher window's draft holds the lines the grid shows: typed, moved,
// deleted, saved; the total shown is summed from them to the thousandth.
#include "vouchers/voucher_fixture.h"
#include "support/seed.h"

using namespace vouchertest;

namespace {

class DraftLines : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        if (HasFatalFailure())
            return;
        lineReferences({"1111", "331", "461", "6612"});
    }
    static void alt(Qt::Key k) { QTest::keyClick(here(), k, Qt::AltModifier); }
    void key(frmnap* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        if (!QApplication::activeWindow())
            QApplication::setActiveWindow(main);
        QWidget* f = QApplication::focusWidget();
        QTest::keyClick(f ? f : w, k, m);
    }
    static void line(frmnap* w, const char* no, const char* co, const char* amount, const char* desc)
    {
        dongMoi(w);
        o(w, 5, QString::fromUtf8(no));
        o(w, 6, QString::fromUtf8(co));
        o(w, 14, QString::fromUtf8(amount));
        o(w, 12, QString::fromUtf8(desc));
    }
    // Each line of the draft as "debit|credit|amount shown|description|stored amount".
    static QStringList draftLines(const frmnap* w)
    {
        QStringList r;
        for (const vouchers::Row& l : w->draft().lines)
            r << QStringList{l.text(QStringLiteral("matkno")), l.text(QStringLiteral("matkco")),
                             l.text(QStringLiteral("strsotienvnd")), l.text(QStringLiteral("diengiai")),
                             QString::number(vouchers::Amount::fromStored(l.value(QStringLiteral("sotienvnd"))).thousandths())}
                     .join(u'|');
        return r;
    }
    // The scratch table's lines in their order, the same way.
    QStringList scratchLines()
    {
        return rows(QStringLiteral("SELECT matkno, matkco, strsotienvnd, diengiai, CAST(sotienvnd AS INTEGER) "
                                   "FROM work.chitietcttemp ORDER BY chitietctid, id"));
    }
};

} // namespace

TEST_F(DraftLines, TheDraftFollowsTheGridAndTheTotalIsSummedFromIt)
{
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->draft().lines.isEmpty());
    line(w, "1111", "461", "0,1", "first");
    line(w, "1111", "461", "0,2", "second");
    line(w, "6612", "1111", "1.000.000", "third");
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    const QStringList typed{QStringLiteral("1111|461|0,1|first|100"), QStringLiteral("1111|461|0,2|second|200"),
                            QStringLiteral("6612|1111|1.000.000|third|1000000000")};
    EXPECT_EQ(draftLines(w), typed);
    EXPECT_EQ(scratchLines(), typed);
    // 0,1 + 0,2 is 0,3 to the thousandth: the twin keeps it, the whole
    // đồng shown round it away.
    EXPECT_EQ(w->ui().TxtSoTsovnd->text(), QStringLiteral("1000000300"));
    EXPECT_EQ(w->ui().TxtTsoVND->text(), QStringLiteral("1.000.000"));

    // An amount changed on a line above: the draft and the total follow.
    forms::DataGrid* g = w->ui().DBGridchitietct;
    g->setRow(0);
    o(w, 14, QStringLiteral("2,5"));
    EXPECT_EQ(draftLines(w).first(), QStringLiteral("1111|461|2,5|first|2500"));
    EXPECT_EQ(w->ui().TxtSoTsovnd->text(), QStringLiteral("1000002700"));
    EXPECT_EQ(w->ui().TxtTsoVND->text(), QStringLiteral("1.000.003"));

    // Moved to the top and deleted: the draft holds what the grid shows.
    g->setRow(2);
    g->setCol(12);
    key(w, Qt::Key_L, Qt::ControlModifier);
    key(w, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(draftLines(w).first(), QStringLiteral("6612|1111|1.000.000|third|1000000000"));
    EXPECT_EQ(draftLines(w), scratchLines());
    g->setRow(1);
    g->setCol(12);
    rec.answers = {QStringLiteral("yes")};
    key(w, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(draftLines(w), (QStringList{QStringLiteral("6612|1111|1.000.000|third|1000000000"),
                                          QStringLiteral("1111|461|0,2|second|200")}));
    EXPECT_EQ(draftLines(w), scratchLines());
    EXPECT_EQ(w->ui().TxtSoTsovnd->text(), QStringLiteral("1000000200"));

    // The save writes the draft's lines and the exact total.
    go(w->ui().Txtnguoigiaodich, QStringLiteral("Ai do"));
    rec.answers = {QStringLiteral("no"), QStringLiteral("no"), QStringLiteral("no")};
    alt(Qt::Key_G);
    ASSERT_EQ(w->modeText(), QStringLiteral("xem")) << rec.last().toStdString();
    const qint64 id = number(QStringLiteral("SELECT max(id) FROM finance.chungtu"));
    EXPECT_EQ(rows(QStringLiteral("SELECT matkno, matkco, strsotienvnd, diengiai, CAST(sotienvnd AS INTEGER) "
                                  "FROM finance.chitietct WHERE idct = %1 ORDER BY chitietctid")
                       .arg(id)),
              (QStringList{QStringLiteral("6612|1111|1.000.000|third|1000000000"), QStringLiteral("1111|461|0,2|second|200")}));
    EXPECT_EQ(text(QStringLiteral("SELECT CAST(tsovnd AS INTEGER) || '|' || Strtsovnd FROM finance.chungtu WHERE id = %1").arg(id)),
              QStringLiteral("1000000200|1.000.000"));
    // In view mode the draft holds the stored lines shown.
    EXPECT_EQ(draftLines(w).size(), 2);
    EXPECT_EQ(draftLines(w).first(), QStringLiteral("6612|1111|1.000.000|third|1000000000"));
}
