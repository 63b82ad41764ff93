// Entry modes of the report window, starting and abandoning a new report,
// opening and abandoning an edit, and the lines a new report starts with.
#include "budget/budgetentry_fixture.h"
#include "support/budgetprobe_ui.h"

using namespace budgettest;

namespace {

// Takes the report window through its three modes, viewing ("xem"), a new report ("nap") and
// editing ("sua"), and checks the controls, the grids and the rows behind them. Each test opens
// the window with mo(). New mode is entered with moi() and left by cmdAdd, edit mode is entered
// and left by cmdsua, since each button turns into its own cancel. Lines being entered live in the
// scratch tables of schema work, while saved reports stay in finance, so the tests compare the
// two. The fixture's w is the window, g the grid in use, and rec collects the messages shown.
class ReportEntry : public EntryFixture {
protected:
    // Gives each scratch line as item and sub-item, for example "10-00". The id settles the order
    // of lines that share an stt, so lists can be compared whole.
    QStringList mucTam()
    {
        return rows(QStringLiteral("SELECT masomuc || '-' || masotieumuc FROM work.chitieuNSCDtemp ORDER BY stt, id"));
    }
};

// The control table of the three modes, in both books.
TEST_F(ReportEntry, ModesSetEveryControlOfTheTableInBothBooks)
{
    ASSERT_TRUE(mo());
    // One row holds what a mode sets. closeOn serves both cmdclose and Cmdin, and viewOnly stands
    // for the controls usable in view mode alone as well as, turned round, for what opens up while
    // entering.
    struct Expect {
        const char* mode;
        const char *add, *edit;
        bool addOn, editOn, saveOn, closeOn, dataOn, kindsOn, periodsOn, viewOnly;
    };
    // "xem" has to come first: the loop does nothing to reach it and relies on the window being in
    // view mode already. The other two rows go back to view mode at their end.
    const Expect table[] = {
        {"xem", "&Nhập mới", "&Sửa", true, true, false, true, false, true, false, true},
        {"nap", "&Huỷ nhập", "&Sửa", true, false, true, false, true, true, true, false},
        {"sua", "&Nhập mới", "&Huỷ sửa", false, true, true, false, true, false, true, false},
    };
    // The same window serves both rounds. The click that changes the book is made only in the
    // second one, so the input book has to come first.
    for (bool tongHop : {false, true}) {
        if (tongHop)
            click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
        for (const Expect& e : table) {
            const QString mode = QLatin1String(e.mode);
            SCOPED_TRACE((tongHop ? "consolidated " : "input ") + mode.toStdString());
            if (mode == QLatin1String("nap"))
                moi(QString());
            else if (mode == QLatin1String("sua"))
                click(BudgetWindowProbe::controls(w).cmdsua);
            const bool xem = e.viewOnly;
            EXPECT_EQ(modeWord(w->windowMode()), mode);
            EXPECT_EQ(BudgetWindowProbe::controls(w).cmdAdd->text(), QString::fromUtf8(e.add));
            EXPECT_EQ(BudgetWindowProbe::controls(w).cmdsua->text(), QString::fromUtf8(e.edit));
            EXPECT_EQ(BudgetWindowProbe::controls(w).cmdAdd->isEnabled(), e.addOn);
            EXPECT_EQ(BudgetWindowProbe::controls(w).cmdsua->isEnabled(), e.editOn);
            EXPECT_EQ(BudgetWindowProbe::controls(w).cmdUpdate->isEnabled(), e.saveOn);
            EXPECT_EQ(BudgetWindowProbe::controls(w).cmdclose->isEnabled(), e.closeOn);
            EXPECT_EQ(BudgetWindowProbe::controls(w).Cmdin->isEnabled(), e.closeOn);
            EXPECT_EQ(BudgetWindowProbe::controls(w).Cmdcapnhatdulieu->isEnabled(), e.dataOn);
            EXPECT_EQ(BudgetWindowProbe::controls(w).Combotenloaibaocao->isEnabled(), e.kindsOn);
            EXPECT_EQ(BudgetWindowProbe::controls(w).Combotenkybaocao->isEnabled(), e.periodsOn);
            // The casts give the list one element type, which the range-for needs, as the controls
            // are of different classes.
            for (QWidget* c : {static_cast<QWidget*>(BudgetWindowProbe::controls(w).Cmdchuyenchedo), static_cast<QWidget*>(BudgetWindowProbe::controls(w).Cmdxuatfile),
                               static_cast<QWidget*>(BudgetWindowProbe::controls(w).CmdlapBCchuaQT), static_cast<QWidget*>(BudgetWindowProbe::controls(w).mrecnum),
                               static_cast<QWidget*>(BudgetWindowProbe::state(w).mLuoiDanhSach), static_cast<QWidget*>(BudgetWindowProbe::controls(w).Checkloc)})
                EXPECT_EQ(c->isEnabled(), xem) << c->objectName().toStdString();
            EXPECT_EQ(BudgetWindowProbe::controls(w).Data1.isEnabled(), xem);
            // These two need view mode and the input book together, so in the consolidated book
            // they stay off in all three modes.
            EXPECT_EQ(BudgetWindowProbe::controls(w).cmdchon->isEnabled(), xem && !tongHop);
            EXPECT_EQ(BudgetWindowProbe::controls(w).Cmdnhapfile->isEnabled(), xem && !tongHop);
            // These boxes are locked by read-only and not by disabling, so isEnabled() would not
            // tell the modes apart here.
            for (QLineEdit* b : {BudgetWindowProbe::controls(w).Txtkhoidonvi, BudgetWindowProbe::controls(w).TxttencaptrenTT, BudgetWindowProbe::controls(w).TxtTendonvicap2, BudgetWindowProbe::controls(w).TxtTendonvicap3,
                                 BudgetWindowProbe::controls(w).Txtnhanxet, BudgetWindowProbe::controls(w).Txtthuyetminh})
                EXPECT_EQ(b->isReadOnly(), xem) << b->objectName().toStdString();
            // Unlike the boxes above, this one stays read-only while a report is entered or edited
            // too.
            EXPECT_TRUE(BudgetWindowProbe::controls(w).TxtloaiTS->isReadOnly());
            ASSERT_NE(BudgetWindowProbe::state(w).mLuoiHienHanh, nullptr);
            EXPECT_EQ(BudgetWindowProbe::state(w).mLuoiHienHanh->allowUpdate(), !xem);
            // The consolidated book's reports are landscape: rows may be
            // deleted while entering.
            if (tongHop) {
                EXPECT_EQ(BudgetWindowProbe::state(w).mLuoiHienHanh->allowDelete(), !xem);
            }
            // Six texts come from mode and book: "sua" in the input book gives "Sửa báo cáo", and
            // in the consolidated book "Sửa báo cáo tổng hợp".
            const char* status = xem ? (tongHop ? "Tổng hợp BC gửi cấp trên" : "Nhập BC của cấp dưới")
                                     : mode == QLatin1String("nap")
                                         ? (tongHop ? "Tổng hợp báo cáo mới" : "Nhập báo cáo mới")
                                         : (tongHop ? "Sửa báo cáo tổng hợp" : "Sửa báo cáo");
            EXPECT_EQ(BudgetWindowProbe::controls(w).lbltrangthai->text(), QString::fromUtf8(status));
            // In view mode the background tells the books apart; while entering it is red in both
            // books, and only the text names the book.
            EXPECT_EQ(BudgetWindowProbe::controls(w).lbltrangthai->palette().color(QPalette::Window),
                      xem ? (tongHop ? QColor(255, 255, 128) : QColor(128, 128, 255)) : QColor(255, 0, 0));
            if (!xem) {
                EXPECT_EQ(BudgetWindowProbe::controls(w).lbltrangthai->palette().color(QPalette::WindowText), QColor(255, 255, 0));
            }
            if (xem)
                continue;
            // The focus lands in the unit name on entering a mode and again after leaving it,
            // which the last check of the round covers.
            EXPECT_EQ(QApplication::focusWidget(), BudgetWindowProbe::controls(w).Mtxttendonvi);
            // Back to view mode for the next row of the table.
            click(mode == QLatin1String("nap") ? BudgetWindowProbe::controls(w).cmdAdd : BudgetWindowProbe::controls(w).cmdsua);
            EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("xem"));
            EXPECT_EQ(QApplication::focusWidget(), BudgetWindowProbe::controls(w).Mtxttendonvi);
        }
    }
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
}

// Outside new and edit mode no grid takes a change: also a landscape grid that
// a kind chosen in new mode showed and a report of the register brings back.
TEST_F(ReportEntry, ViewModeGridsTakeNoChangeAfterAKindChange)
{
    ASSERT_TRUE(mo());
    click(BudgetWindowProbe::controls(w).Cmdchuyenchedo); // the consolidated book, with its B12- report
    // Folds the lines of one report into a single string to compare before and after. Without
    // ifnull a NULL cell would make its whole line NULL, and group_concat would leave that line
    // out unnoticed.
    const QString rows = QStringLiteral("SELECT group_concat(STT || ':' || ifnull(Strf05, '') || '/' || ifnull(f05, ''), "
                                        "' ') FROM finance.tonghopchitietTHSNCT WHERE IDdonvi = ?");
    const QString before = text(rows, {idB12});
    // The stamp is compared at the end: neither the abandoned new report nor the typing may move
    // it.
    const qlonglong stamp0 = stamp(db::schema::Finance, QStringLiteral("khoa"));
    moi(QString());
    // B12- puts the landscape grid on show while changes are allowed, and B07- is chosen before
    // the cancel. The return to view mode thus happens while another kind is chosen, and the grid
    // must still come back locked.
    chon(BudgetWindowProbe::controls(w).Combotenloaibaocao, kB12);
    ASSERT_EQ(BudgetWindowProbe::state(w).mLuoiHienHanh, BudgetWindowProbe::controls(w).DBGridchitietSNCT);
    chon(BudgetWindowProbe::controls(w).Combotenloaibaocao, kB07);
    click(BudgetWindowProbe::controls(w).cmdAdd); // "&Huỷ nhập"
    ASSERT_EQ(modeWord(w->windowMode()), QStringLiteral("xem"));
    ASSERT_TRUE(BudgetWindowProbe::controls(w).Data1.findFirst(QStringLiteral("id"), idB12));
    // Read only after findFirst, because moving to the report is what brings its grid on show.
    g = BudgetWindowProbe::state(w).mLuoiHienHanh;
    ASSERT_EQ(g, BudgetWindowProbe::controls(w).DBGridchitietSNCT);
    EXPECT_FALSE(g->allowUpdate());
    EXPECT_FALSE(g->allowDelete());
    // A unit row's cell and the new line at the end, typed over.
    for (int r : {0, g->model()->rowCount() - 1}) {
        SCOPED_TRACE(r);
        g->setFocus();
        g->setCurrentIndex(g->model()->index(r, 2));
        // Return and then Up move away from the typed cell, which gives a pending change its
        // chance to be written before the lines are read again.
        type(QStringLiteral("77"));
        key(Qt::Key_Return);
        key(Qt::Key_Up);
        EXPECT_EQ(text(rows, {idB12}), before);
    }
    // The string above covers the lines of idB12 only. The count over the whole table also catches
    // a line added under another report or under none.
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.tonghopchitietTHSNCT")), 3);
    EXPECT_EQ(stamp(db::schema::Finance, QStringLiteral("khoa")), stamp0);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
}

// The kind, period, unit kind and unit code change through their lists and
// the unit choice only: typing over them changes nothing, in new and in edit
// mode.
TEST_F(ReportEntry, KindPeriodAndUnitBoxesTakeNoTyping)
{
    ASSERT_TRUE(mo());
    for (const char* mode : {"nap", "sua"}) {
        SCOPED_TRACE(mode);
        if (QLatin1String(mode) == QLatin1String("nap")) {
            moi(kB07);
        } else {
            // Editing needs a saved report on show, while new mode starts from the kind handed to
            // moi().
            ASSERT_TRUE(BudgetWindowProbe::controls(w).Data1.findFirst(QStringLiteral("id"), idHoaBinh));
            click(BudgetWindowProbe::controls(w).cmdsua);
        }
        ASSERT_EQ(modeWord(w->windowMode()), QLatin1String(mode));
        for (QLineEdit* b : {BudgetWindowProbe::controls(w).Txtloaibaocao, BudgetWindowProbe::controls(w).Txtkybaocao, BudgetWindowProbe::controls(w).Txtloaidonvi, BudgetWindowProbe::controls(w).MtxtMadonvi}) {
            // The text is taken afresh for each box and mode, since a box may hold a value in one
            // mode and be empty in the other.
            const QString was = b->text();
            b->setFocus();
            // End puts the cursor behind the last character so that Backspace has something to
            // delete. Deleting and inserting are thus both tried; in an empty box only the
            // inserting counts.
            key(Qt::Key_End);
            key(Qt::Key_Backspace);
            type(QStringLiteral("B14-Báo cáo Quy 5"));
            EXPECT_EQ(b->text(), was) << b->objectName().toStdString();
        }
        // The next round has to start from view mode, as both ways into a mode are taken from
        // there.
        click(QLatin1String(mode) == QLatin1String("nap") ? BudgetWindowProbe::controls(w).cmdAdd : BudgetWindowProbe::controls(w).cmdsua);
        ASSERT_EQ(modeWord(w->windowMode()), QStringLiteral("xem"));
    }
}

TEST_F(ReportEntry, FilterFrameHidesWhileEnteringAndComesBack)
{
    ASSERT_TRUE(mo());
    click(BudgetWindowProbe::controls(w).cmdchon);
    // isVisibleTo(w) asks whether the frame would show if w were shown, so the answer does not
    // hang on the window itself being on screen.
    ASSERT_TRUE(BudgetWindowProbe::controls(w).Framedieukiendonvidutoan->isVisibleTo(w));
    moi(QString());
    EXPECT_TRUE(BudgetWindowProbe::controls(w).Framedieukiendonvidutoan->isHidden());
    click(BudgetWindowProbe::controls(w).cmdAdd);
    EXPECT_TRUE(BudgetWindowProbe::controls(w).Framedieukiendonvidutoan->isVisibleTo(w));
    // Closed before, closed after.
    click(BudgetWindowProbe::controls(w).cmdchon);
    ASSERT_TRUE(BudgetWindowProbe::controls(w).Framedieukiendonvidutoan->isHidden());
    // The first click starts an edit and the second cancels it. This half takes the way through
    // edit mode, the half above the one through new mode, and shows that leaving a mode does not
    // open a frame that was closed.
    click(BudgetWindowProbe::controls(w).cmdsua);
    click(BudgetWindowProbe::controls(w).cmdsua);
    EXPECT_TRUE(BudgetWindowProbe::controls(w).Framedieukiendonvidutoan->isHidden());
}

TEST_F(ReportEntry, UnsettledBoxCannotBeChangedInViewMode)
{
    ASSERT_TRUE(mo());
    for (const char* pos : {"1", "2"}) { // an ordinary and a temporary report
        trang(w, QLatin1String(pos));
        // Compared with its own earlier state and not with a fixed value, as the two reports need
        // not agree on it.
        const bool before = BudgetWindowProbe::controls(w).CheckDaduyet->isChecked();
        click(BudgetWindowProbe::controls(w).CheckDaduyet);
        EXPECT_EQ(BudgetWindowProbe::controls(w).CheckDaduyet->isChecked(), before) << pos;
    }
    moi(QString());
    EXPECT_FALSE(BudgetWindowProbe::controls(w).CheckDaduyet->isChecked());
    // The same click does change the box in new mode, which shows that the view mode checks above
    // held because of the mode and not because the click missed the box.
    click(BudgetWindowProbe::controls(w).CheckDaduyet);
    EXPECT_TRUE(BudgetWindowProbe::controls(w).CheckDaduyet->isChecked());
}

TEST_F(ReportEntry, NewReportInAnEmptyBookTakesTheBooksDefaultKind)
{
    // Both header tables are emptied, one for each book, so neither book has a report whose kind
    // and period a new one could take over.
    exec(QStringLiteral("DELETE FROM finance.baocaoNSCD"));
    exec(QStringLiteral("DELETE FROM finance.TonghopbaocaoNSCD"));
    struct Case {
        bool consolidated, grassroots;
        QString title;
    };
    // The grassroots flag changes the default of the consolidated book from B08- to B25-. The
    // input book is tried without the flag only.
    const Case cases[] = {{false, false, kB07}, {true, false, kB08}, {true, true, kB25}};
    for (const Case& c : cases) {
        // Set before mo(), so the window of this round is opened with the flag already in place.
        G().gLaCongDoanCoSo = c.grassroots;
        ASSERT_TRUE(mo());
        if (c.consolidated)
            click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
        moi(QString());
        EXPECT_EQ(BudgetWindowProbe::controls(w).Txtloaibaocao->text(), c.title);
        EXPECT_EQ(BudgetWindowProbe::controls(w).Txtkybaocao->text(), QString());
        // Zero says that there was no report on show to come back to; with a filled book the id of
        // that report stands here.
        EXPECT_EQ(G().gIdBanGhiCu, 0);
        // Cancel shows the empty book again.
        click(BudgetWindowProbe::controls(w).cmdAdd);
        EXPECT_EQ(BudgetWindowProbe::controls(w).Data1.recordCount(), 0);
        EXPECT_EQ(BudgetWindowProbe::controls(w).mrecnum->text(), QStringLiteral("0/0"));
        EXPECT_TRUE(BudgetWindowProbe::controls(w).Txtloaibaocao->text().isEmpty());
        BudgetWindowProbe::setWindowMode(w, WindowMode::View);
        // Each round opens its own window through w. Setting the pointer to null after the delete
        // keeps it from pointing at a destroyed window.
        delete w;
        w = nullptr;
    }
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
}

TEST_F(ReportEntry, NewReportTakesTheKindAndPeriodOfTheReportOnShow)
{
    ASSERT_TRUE(mo());
    click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
    trang(w, QStringLiteral("2"));
    // Everything below rests on S84- being the second report of the consolidated book, so the test
    // stops here if it is not.
    ASSERT_EQ(BudgetWindowProbe::controls(w).Txtloaibaocao->text(), kS84);
    moi(QString());
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtloaibaocao->text(), kS84);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtkybaocao->text(), QStringLiteral("Cả năm"));
    // Grid, data control, scratch table and saved table have to change together with the kind. If
    // one of them stayed behind, lines would be shown from one table and kept in another.
    EXPECT_EQ(BudgetWindowProbe::state(w).mLuoiHienHanh, BudgetWindowProbe::controls(w).DBGridsotonghopQTNSCD);
    EXPECT_EQ(BudgetWindowProbe::state(w).mDuLieuHienHanh, &BudgetWindowProbe::controls(w).DatachitietTHSNCT);
    // Only the layout is taken over from the report on show: the new one starts without lines even
    // though the kind is the same.
    EXPECT_EQ(BudgetWindowProbe::controls(w).DatachitietTHSNCT.recordCount(), 0);
    EXPECT_EQ(BudgetWindowProbe::state(w).mBangNgangTam, QStringLiteral("TonghopchitietTHNSCDtemp"));
    EXPECT_EQ(BudgetWindowProbe::state(w).mBangNgang, QStringLiteral("TonghopchitietTHNSCD"));
    // The boxes now belong to the new report, so the header of the earlier one is kept in
    // mBaoCaoTruoc and its id in gIdBanGhiCu.
    EXPECT_EQ(BudgetWindowProbe::state(w).mBaoCaoTruoc.loaibaocao, kS84);
    EXPECT_EQ(G().gIdBanGhiCu, idS84);
    // The pending header row is the scratch header's.
    EXPECT_TRUE(BudgetWindowProbe::controls(w).Data1.isAdding());
    // isAdding() is true while the table still has no row: the new header is pending and not yet
    // written.
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM work.TonghopbaocaoNSCDtemp")), 0);
}

TEST_F(ReportEntry, BlankTitleInAFilledBookAsksForAKindAndCancelReturns)
{
    ASSERT_TRUE(mo());
    // The list filtered to the temporary reports, standing on the second report.
    click(BudgetWindowProbe::controls(w).cmdchon);
    click(BudgetWindowProbe::controls(w).CheckDVchuaQT);
    ASSERT_EQ(shownRows(w), QStringList{QStringLiteral("B07-(T) ") + kAnPhu});
    // Makes the title blank while the book has reports. In an empty book a default kind is filled
    // in without a word; here one message is shown and the kind of the report on show is taken.
    BudgetWindowProbe::controls(w).Txtloaibaocao->clear();
    moi(QString());
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Phải chọn loại báo cáo cho báo cáo mới")});
    // The kind of the report on show.
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtloaibaocao->text(), kB07);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtkybaocao->text(), QStringLiteral("Quý I"));
    // The names of the upper levels and the period carry over, but the unit's own name, code and
    // kind start blank. What they were is found in mBaoCaoTruoc.
    EXPECT_EQ(BudgetWindowProbe::controls(w).TxtTendonvicap2->text(), QStringLiteral("Hà Nội"));
    EXPECT_EQ(BudgetWindowProbe::controls(w).TxtTendonvicap3->text(), QStringLiteral("Đông Anh"));
    EXPECT_TRUE(BudgetWindowProbe::controls(w).Mtxttendonvi->text().isEmpty());
    EXPECT_TRUE(BudgetWindowProbe::controls(w).MtxtMadonvi->text().isEmpty());
    EXPECT_TRUE(BudgetWindowProbe::controls(w).Txtloaidonvi->text().isEmpty());
    EXPECT_EQ(BudgetWindowProbe::state(w).mBaoCaoTruoc.tendonvi, kAnPhu);
    EXPECT_EQ(BudgetWindowProbe::state(w).mBaoCaoTruoc.Madonvi, QStringLiteral("02"));
    // Lines typed into the new report...
    g = BudgetWindowProbe::state(w).mLuoiHienHanh;
    den(QStringLiteral("30"));
    o(4, QStringLiteral("700"));
    ghi();
    ASSERT_EQ(dong(QStringLiteral("30"), QStringLiteral("00"), QStringLiteral("Soquyettoan")), QStringLiteral("700"));
    // ...are abandoned: the report and the filtered list of before.
    click(BudgetWindowProbe::controls(w).cmdAdd);
    EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("xem"));
    // The filter outlives the cancelled report: the list shows the one temporary report again and
    // not the whole register.
    EXPECT_EQ(shownRows(w), QStringList{QStringLiteral("B07-(T) ") + kAnPhu});
    EXPECT_EQ(BudgetWindowProbe::currentId(w), idAnPhu);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Mtxttendonvi->text(), kAnPhu);
    EXPECT_EQ(BudgetWindowProbe::state(w).mDuLieuHienHanh->recordCount(), 2);
    // The register still has its four headers, so the abandoned report left none behind.
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.baocaoNSCD")), 4);
    // A new start begins from empty lines.
    moi(QString());
    EXPECT_TRUE(dong(QStringLiteral("30"), QStringLiteral("00"), QStringLiteral("Soquyettoan")).isEmpty());
    // A NULL compared with <> '' is not true in SQL, so only lines holding an actual text are
    // counted; both NULL and the empty string pass as empty.
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM work.chitieuNSCDtemp WHERE Strsoquyettoan <> ''")), 0);
}

TEST_F(ReportEntry, NewReportLinesFollowTheKindsLayout)
{
    ASSERT_TRUE(mo());
    moi(kB07);
    // The order is that of stt and not of the codes: the group lines "I-A" and "II-A" stand
    // between the items, where sorting by code would put them behind.
    EXPECT_EQ(mucTam(), (QStringList{"I-A", "I-B", "10-00", "22-00", "24-00", "25-00", "26-00", "II-A", "II-B", "29-00",
                                     "30-00", "48-00", "49-00"}));
    // Stricter than a check for empty text: a fresh line must hold NULL in the text column and in
    // the number column alike, so neither '' nor 0 will do.
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM work.chitieuNSCDtemp WHERE Strsoquyettoan IS NOT NULL "
                                    "OR soquyettoan IS NOT NULL")),
              0);
    EXPECT_EQ(BudgetWindowProbe::state(w).mLuoiHienHanh, BudgetWindowProbe::controls(w).DBGridquyettoan);
    EXPECT_EQ(BudgetWindowProbe::controls(w).DBGridquyettoan->textAt(0, 0), QStringLiteral("Thu tài chính công đoàn"));
    EXPECT_EQ(BudgetWindowProbe::controls(w).DataChitieuNSCD.absolutePosition(), 0);
    click(BudgetWindowProbe::controls(w).cmdAdd);

    // The autonomy report is the own unit's.
    moi(kB05);
    EXPECT_EQ(mucTam(), (QStringList{"10-00", "29-00", "29-01", "29-02", "30-00"}));
    // For this kind the unit name and unit kind are filled in at the start, whereas a new B07-
    // report leaves them blank.
    EXPECT_EQ(BudgetWindowProbe::controls(w).Mtxttendonvi->text(), kMinh);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtloaidonvi->text(), QStringLiteral("Liên đoàn lao động"));
    EXPECT_EQ(BudgetWindowProbe::state(w).mLuoiHienHanh, BudgetWindowProbe::controls(w).DBGridkhoanchi);
    click(BudgetWindowProbe::controls(w).cmdAdd);

    // A title of no kind has no lines.
    moi(QStringLiteral("X99-Không phải loại báo cáo"));
    EXPECT_TRUE(mucTam().isEmpty());
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
}

TEST_F(ReportEntry, EditRecomputesTheSavedReportAndCancelShowsItAsSaved)
{
    ASSERT_TRUE(mo());
    // The B15- of the own unit: items 05, 22 and 27 saved; the chart gives
    // it its layout rows back and the edit opens on item 22.
    trang(w, QStringLiteral("4"));
    ASSERT_EQ(BudgetWindowProbe::controls(w).Txtloaibaocao->text(), kB15);
    click(BudgetWindowProbe::controls(w).cmdsua);
    EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("sua"));
    EXPECT_EQ(G().gIdBanGhiCu, idB15);
    // The id is kept as text with a leading blank, so an id of 7 would read " 7". A comparison
    // without the blank would fail.
    EXPECT_EQ(BudgetWindowProbe::state(w).mIdBaoCao, QStringLiteral(" ") + QString::number(idB15));
    EXPECT_EQ(BudgetWindowProbe::controls(w).DataChitieuNSCD.text(QStringLiteral("masomuc")), QStringLiteral("22"));
    EXPECT_EQ(BudgetWindowProbe::controls(w).DataChitieuNSCD.text(QStringLiteral("masotieumuc")), QStringLiteral("00"));
    // Item 22 (saved 2) is worked out again from its sub-items, which the
    // layout brought in empty; the group line follows it.
    EXPECT_EQ(dong(QStringLiteral("22"), QStringLiteral("01"), QStringLiteral("Sodutoan")), QString());
    EXPECT_EQ(dong(QStringLiteral("22"), QStringLiteral("00"), QStringLiteral("Sodutoan")), QString());
    EXPECT_EQ(dong(QStringLiteral("I"), QStringLiteral("A"), QStringLiteral("Sodutoan")), QString());
    // Item 05 keeps its saved 1, so working the report out again does not simply empty every line.
    EXPECT_EQ(dong(QStringLiteral("05"), QStringLiteral("00"), QStringLiteral("Sodutoan")), QStringLiteral("1"));
    EXPECT_EQ(budget::lineTaskWord(w->draft().task), QStringLiteral("datinhlaidong40"));
    // A line without a layout row is kept.
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM work.chitieuNSCDtemp WHERE masomuc = '27'")), 1);
    // A changed header box is abandoned along with the lines, so the cancel has to bring back
    // both.
    box(BudgetWindowProbe::controls(w).Txtkhoidonvi, QStringLiteral("Khối mới"));
    click(BudgetWindowProbe::controls(w).cmdsua);
    EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("xem"));
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtkhoidonvi->text(), QStringLiteral("Khối huyện"));
    EXPECT_EQ(text(QStringLiteral("SELECT Khoidonvi FROM finance.baocaoNSCD WHERE id = ?"), {idB15}),
              QStringLiteral("Khối huyện"));
    // As saved: item 27, which the chart lacks, is not shown.
    EXPECT_EQ(muc(w), (QStringList{"05", "22"}));
    // The scratch line of item 22 had become empty, yet the saved one still holds 2: the edit
    // worked on the copy in work and never reached finance.
    EXPECT_EQ(text(QStringLiteral("SELECT StrSodutoan FROM finance.chitieuNSCD WHERE IDdonvi = ? AND masomuc = '22'"),
                   {idB15}),
              QStringLiteral("2"));
    // An empty register has nothing to edit.
    exec(QStringLiteral("DELETE FROM finance.baocaoNSCD"));
    // The rows were deleted by SQL past the window, so Data1 has to read the table again before it
    // can see that the register is empty.
    BudgetWindowProbe::controls(w).Data1.refresh();
    click(BudgetWindowProbe::controls(w).cmdsua);
    EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("xem"));
}

} // namespace
