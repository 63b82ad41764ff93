// The voucher window's draft holds the lines the grid shows: typed, moved,
// deleted, saved; the total shown is summed from them to the thousandth.
#include "vouchers/quickwindow_fixture.h"
#include "support/seed.h"
#include "vouchers/linetable.h"
#include "support/voucherprobe_ui.h"

using namespace vouchertest;

namespace {

// Every cell of every line the grid shows is the draft's, and the
// draft holds no line the grid does not show.
void expectDraftIsGrid(const frmnap* w, const char* step)
{
    const forms::DataGrid* g = control<forms::DataGrid>(w, "DBGridchitietct");
    const vouchers::VoucherDraft d = w->draft();
    const QList<vouchers::Row>& lines = d.lines;
    EXPECT_EQ(VoucherWindowProbe::view(w, "Datachitietct").recordCount(), lines.size()) << step;
    EXPECT_GE(g->rowCount(), lines.size()) << step;
    for (int r = 0; r < lines.size() && r < g->rowCount(); ++r)
        for (int c = 0; c < vouchers::lines::kColumnCount; ++c)
            EXPECT_EQ(g->cellText(r, c),
                      vouchers::lineCellText(lines[r].value(QLatin1String(vouchers::lineFieldName(vouchers::lines::Col(c))))))
                << step << ": line " << r << ", column " << c;
}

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
    // The same, a line without an amount stored reading 0 as the draft's do.
    QStringList scratchLinesNullAsZero()
    {
        return rows(QStringLiteral("SELECT matkno, matkco, strsotienvnd, diengiai, ifnull(CAST(sotienvnd AS INTEGER), 0) "
                                   "FROM work.chitietcttemp ORDER BY chitietctid, id"));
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
    EXPECT_EQ(control<QLineEdit>(w, "TxtSoTsovnd")->text(), QStringLiteral("1000000300"));
    EXPECT_EQ(control<QLineEdit>(w, "TxtTsoVND")->text(), QStringLiteral("1.000.000"));

    // An amount changed on a line above: the draft and the total follow.
    forms::DataGrid* g = control<forms::DataGrid>(w, "DBGridchitietct");
    g->setRow(0);
    o(w, 14, QStringLiteral("2,5"));
    EXPECT_EQ(draftLines(w).first(), QStringLiteral("1111|461|2,5|first|2500"));
    EXPECT_EQ(control<QLineEdit>(w, "TxtSoTsovnd")->text(), QStringLiteral("1000002700"));
    EXPECT_EQ(control<QLineEdit>(w, "TxtTsoVND")->text(), QStringLiteral("1.000.003"));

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
    EXPECT_EQ(control<QLineEdit>(w, "TxtSoTsovnd")->text(), QStringLiteral("1000000200"));

    // The save writes the draft's lines and the exact total.
    go(control<QLineEdit>(w, "Txtnguoigiaodich"), QStringLiteral("Ai do"));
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

TEST_F(DraftLines, TheDraftIsWhatTheGridShowsAfterCopiesTypingAndDeletes)
{
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    forms::DataGrid* g = control<forms::DataGrid>(w, "DBGridchitietct");
    // Ctrl+F6: the previous voucher's lines come in.
    g->setFocus(Qt::OtherFocusReason);
    key(w, Qt::Key_F6, Qt::ControlModifier);
    const int copied = w->draft().lines.size();
    ASSERT_GT(copied, 0);
    expectDraftIsGrid(w, "Ctrl+F6");
    EXPECT_EQ(draftLines(w), scratchLinesNullAsZero());

    line(w, "6612", "1111", "1.500", "typed");
    expectDraftIsGrid(w, "typed");
    EXPECT_EQ(draftLines(w).last(), QStringLiteral("6612|1111|1.500|typed|1500000"));

    // F6 on a new line copies the description of the line above.
    dongMoi(w);
    o(w, 5, QStringLiteral("1111"));
    g->setCol(12);
    key(w, Qt::Key_F6);
    o(w, 6, QStringLiteral("461"));
    ASSERT_EQ(w->draft().lines.size(), copied + 2);
    EXPECT_EQ(draftLines(w).last(), QStringLiteral("1111|461||typed|0"));
    expectDraftIsGrid(w, "F6");
    EXPECT_EQ(draftLines(w), scratchLinesNullAsZero());

    // The first line deleted.
    g->setRow(0);
    g->setCol(12);
    rec.answers = {QStringLiteral("yes")};
    key(w, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w->draft().lines.size(), copied + 1);
    expectDraftIsGrid(w, "deleted");
    EXPECT_EQ(draftLines(w), scratchLinesNullAsZero());
    EXPECT_EQ(control<QLineEdit>(w, "TxtSoTsovnd")->text(), QStringLiteral("1500000"));
}

TEST_F(DraftLines, TheGridsRowsAreTheDraftsLinesWithNothingCopiedBetween)
{
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    forms::DataView& view = VoucherWindowProbe::view(w, "Datachitietct");
    forms::DataGrid* g = control<forms::DataGrid>(w, "DBGridchitietct");
    ASSERT_NE(view.rowStore(), &db::RowStore::plain());
    // Nothing of the window hears the view's rows change: a draft that
    // followed the grid by copying its rows would stay behind.
    QObject::disconnect(&view, &forms::DataView::rowsChanged, w, nullptr);
    QObject::disconnect(&view, &forms::DataView::recordsetReset, w, nullptr);

    // When the window's after-update returns, the row is written and the
    // draft's line holds the cell as the grid shows it.
    QStringList heard;
    QObject::connect(g, &forms::DataGrid::AfterColUpdate, w, [&](int c) {
        const QList<vouchers::Row> lines = w->draft().lines;
        const int r = g->currentRecord();
        const QString field = QLatin1String(vouchers::lineFieldName(vouchers::lines::Col(c)));
        heard << QStringLiteral("%1 lines, %2 rows: %3").arg(lines.size()).arg(view.recordCount())
                     .arg(r >= 0 && r < lines.size() ? lines[r].text(field) : QStringLiteral("(none)"));
        EXPECT_EQ(r >= 0 && r < lines.size() ? lines[r].text(field) : QString(), g->cellText(r, c)) << c;
    });
    line(w, "1111", "461", "0,1", "first");
    line(w, "6612", "1111", "2", "second");
    EXPECT_EQ(heard, (QStringList{QStringLiteral("1 lines, 1 rows: 1111"), QStringLiteral("1 lines, 1 rows: 461"),
                                  QStringLiteral("1 lines, 1 rows: 0,1"), QStringLiteral("1 lines, 1 rows: first"),
                                  QStringLiteral("2 lines, 2 rows: 6612"), QStringLiteral("2 lines, 2 rows: 1111"),
                                  QStringLiteral("2 lines, 2 rows: 2"), QStringLiteral("2 lines, 2 rows: second")}));
    expectDraftIsGrid(w, "typed");
    EXPECT_EQ(draftLines(w), scratchLines());
    EXPECT_EQ(control<QLineEdit>(w, "TxtSoTsovnd")->text(), QStringLiteral("2100"));

    // Moved up and deleted: the draft is the grid and the scratch lines.
    g->setRow(1);
    g->setCol(12);
    key(w, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(draftLines(w).first(), QStringLiteral("6612|1111|2|second|2000"));
    EXPECT_EQ(draftLines(w), scratchLines());
    g->setRow(0);
    g->setCol(12);
    rec.answers = {QStringLiteral("yes")};
    key(w, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(draftLines(w), QStringList{QStringLiteral("1111|461|0,1|first|100")});
    EXPECT_EQ(draftLines(w), scratchLines());
    expectDraftIsGrid(w, "deleted");
}

namespace {

class QuickDraft : public quicktest::QuickWindow {};

} // namespace

TEST_F(QuickDraft, AFrameSavedAsALineIsInTheDraftAsTheGridShowsIt)
{
    frmnap* w = nhapMoi();
    ASSERT_NE(w, nullptr);
    go(k(w, 0).Mtxtnguoigiaodich(), QStringLiteral("Lê Văn Tám"));
    go(k(w, 0).Mtxtnoidunggiaodich(), QStringLiteral("Thu đoàn phí"));
    go(k(w, 0).MtxtStrsotienvnd(), QStringLiteral("1.500.000"));
    go(k(w, 0).MtxtmucNSCD(), QStringLiteral("23"));
    go(k(w, 0).MtxttieumucNSCD(), QStringLiteral("01"));
    ASSERT_TRUE(VoucherWindowProbe::saveTransactionFrame(w));
    ASSERT_EQ(w->draft().lines.size(), 1);
    const vouchers::Row l = w->draft().lines.first();
    EXPECT_EQ(l.text(QStringLiteral("matkno")), QStringLiteral("1111"));
    EXPECT_EQ(l.text(QStringLiteral("matkco")), QStringLiteral("4611"));
    EXPECT_EQ(l.text(QStringLiteral("diengiai")), QStringLiteral("Lê Văn Tám: Thu đoàn phí"));
    EXPECT_EQ(vouchers::Amount::fromStored(l.value(QStringLiteral("sotienvnd"))).thousandths(), 1500000000);
    expectDraftIsGrid(w, "quick entry");
    EXPECT_EQ(control<QLineEdit>(w, "TxtTsoVND")->text(), QStringLiteral("1.500.000"));

    // The next frame saved replaces it, as the grid shows.
    chonNghiepVu(w, QStringLiteral("NKPTM"));
    go(k(w, 0).Mtxtnguoigiaodich(), QStringLiteral("LĐLĐ quận"));
    go(k(w, 0).Mtxtnoidunggiaodich(), QStringLiteral("Cấp kinh phí"));
    go(k(w, 0).MtxtStrsotienvnd(), QStringLiteral("200"));
    ASSERT_TRUE(VoucherWindowProbe::saveTransactionFrame(w));
    ASSERT_EQ(w->draft().lines.size(), 1);
    EXPECT_EQ(w->draft().lines.first().text(QStringLiteral("matkco")), QStringLiteral("4612"));
    expectDraftIsGrid(w, "quick entry again");
    EXPECT_EQ(control<QLineEdit>(w, "TxtTsoVND")->text(), QStringLiteral("200"));
    click(control<QPushButton>(w, "cmdAdd"));
}
