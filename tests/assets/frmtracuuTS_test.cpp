// The asset search dialog over the asset window, driven with keys: searches
// that list the marked assets, refusals that keep the dialog open, the date
// boxes, the lists, number arithmetic, F4, Esc, the texts kept between
// openings and "&Xoá ĐKiện"; the rate check's box and rights.
#include "assetsearch_fixture.h"
#include "support/runcontexts.h"
#include "frmTSCD_fixture.h"

#include "assets/frmtracuuTS.h"
#include "datafiles/importdata.h"
#include "core/writecontext.h"
#include "platform/forms/datacombo.h"
#include "support/modal_ui.h"

#include <QtWidgets/QAbstractItemView>
#include "support/seed.h"

using namespace assetstest;

namespace {

class SearchDialog : public WindowFixture {
protected:
    void TearDown() override
    {
        if (frmtracuuTS* d = frmtracuuTS::instance())
            delete d;
        WindowFixture::TearDown();
    }
    // "Tra cứu TS" pressed from the keyboard; `act` runs in the dialog, which
    // is closed with "&Kết thúc" when `act` leaves it open.
    void search(std::function<void(frmtracuuTS*)> act)
    {
        testsupport::whenModal<frmtracuuTS>([act](frmtracuuTS* d) {
            act(d);
            if (d->isVisible())
                click(d->closeButton());
        });
        click(w->controls().Cmdtracuu);
        flush();
    }
    static void flush() { QCoreApplication::processEvents(); }
    QStringList listed()
    {
        QStringList r;
        for (int i = 0; i < w->controls().Data1.recordCount(); ++i)
            r << w->controls().Data1.recordset().valueAt(i, QStringLiteral("SohieuTS")).toString();
        return r;
    }
    // Picks the item of a list whose text begins with `start`, with the keys.
    static void pick(forms::DataCombo* c, const QString& start)
    {
        c->showPopup();
        QAbstractItemView* v = c->view();
        ASSERT_TRUE(QTest::qWaitFor([&] { return v->isVisible(); })) << "the list drops down";
        int row = 0;
        while (row < c->count() && !c->itemText(row).startsWith(start))
            ++row;
        ASSERT_LT(row, c->count()) << start.toStdString();
        QTest::keyClick(v, Qt::Key_Home);
        for (int i = 0; i < row; ++i)
            QTest::keyClick(v, Qt::Key_Down);
        QTest::keyClick(v, Qt::Key_Return);
    }
};

const QStringList kInUse = {QStringLiteral("1010101-0001"), QStringLiteral("2010101-0003"),
                            QStringLiteral("2010101-0004"), QStringLiteral("6010101-0001"),
                            QStringLiteral("7010101-0001")};

TEST_F(SearchDialog, FindsAndListsTheMarkedAssets)
{
    searchFixture(*this, s);
    open();
    EXPECT_FALSE(w->controls().Checkloc->isEnabled());
    // No condition: every asset in use.
    search([](frmtracuuTS* d) { click(d->searchButton()); });
    EXPECT_EQ(w->controls().lbltrangthai->text(), QStringLiteral("Xem tài sản đã chọn"));
    EXPECT_TRUE(w->controls().Checkloc->isEnabled());
    EXPECT_TRUE(w->controls().Checkloc->isChecked());
    EXPECT_EQ(listed(), kInUse);
    EXPECT_EQ(number("SELECT count(*) FROM assets.TSCD WHERE idcu = 1"), 5);

    // Typed conditions, each on its own.
    struct Case {
        const char* box;
        const char* typed;
        QStringList found;
    };
    const QStringList a{QStringLiteral("1010101-0001")};
    const Case cases[] = {
        {"Txtnguyengia", ">5.000.000", a},
        {"Txtnguyengiatang", "2.000.000", {QStringLiteral("6010101-0001")}},
        {"Txtsoluongtang", "1", kInUse},
        {"Txtnamnhapso", "2013", a},
        {"Txtnoisua", "hoà phát", a},
        {"TxtTenphongbannhan", "kế toán", a},
    };
    for (const Case& c : cases) {
        search([&](frmtracuuTS* d) {
            click(d->clearButton());
            box(d->boxNamed(QLatin1String(c.box)), QString::fromUtf8(c.typed));
            click(d->searchButton());
        });
        EXPECT_EQ(listed(), c.found) << c.box;
        EXPECT_TRUE(w->controls().Checkloc->isChecked());
    }
    // A repair and a depreciation movement together: A once.
    search([&](frmtracuuTS* d) {
        click(d->clearButton());
        box(d->controls().Txtnoisua, QStringLiteral("hoà phát"));
        box(d->controls().TxtSohaomontang, QStringLiteral(">0"));
        click(d->searchButton());
    });
    EXPECT_EQ(listed(), a);

    // The disposed assets, by the window's own choice.
    click(w->controls().Checkloc);
    click(w->controls().Optiondathanhly);
    search([](frmtracuuTS* d) {
        EXPECT_FALSE(d->controls().Optiondangsudung->isChecked());
        click(d->clearButton());
        click(d->searchButton());
    });
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("2010101-0001"), QStringLiteral("2010101-0002"),
                                     QStringLiteral("2010101-0005")}));
}

// An import keeps each appended asset's source id in the column the search
// marks its finds with: an imported asset whose source id was 1 is never
// listed as found by a search that did not find it, whether it came in
// before the search or (another machine's import into the shared assets
// file) while the window shows what the search found.
TEST_F(SearchDialog, AnImportedAssetWhoseSourceIdWasOneIsNotAFind)
{
    searchFixture(*this, s);
    WriteContext importer = testsupport::sharedWriteContext();
    importer.session = &s;
    importer.rights = QStringLiteral("Q");
    // Another unit's assets file with one asset, id 1 there, merged into the
    // assets file in use.
    const auto import = [&](const QString& unit, const QString& code, const QString& name) {
        const QString source = pf.file(unit + QStringLiteral("/VTTS.MDB"));
        copyTemplate("VTTSgoc.mdb", source);
        {
            db::Session other;
            ASSERT_TRUE(other.attach(QStringLiteral("x"), source));
            ASSERT_TRUE(testsupport::seed(other, QStringLiteral("INSERT INTO x.TSCD (ID, MaloaiTS, TenloaiTS, SohieuTS, TenTS, soluong,"
                                                  " nguyengia, Strnguyengia) VALUES (1, '2010101', 'Máy vi tính', ?, ?, 1,"
                                                  " 3000000000, '3.000.000')"),
                                   {code, name}));
        }
        const auto kq = datafiles::NhapDuLieuTaiSan(
            importer, source, G().gDuongDanVTTS, [](const QString&) { return true; }, {});
        ASSERT_TRUE(kq.merged) << qPrintable(kq.message + kq.failedParts.join(u','));
        EXPECT_EQ(number("SELECT idcu FROM assets.TSCD WHERE SohieuTS = ?", {code}), 1) << "the source id kept";
    };
    const QString a = QStringLiteral("1010101-0001");
    const auto findA = [&](frmtracuuTS* d) {
        click(d->clearButton());
        box(d->controls().Txtnguyengia, QStringLiteral(">5.000.000"));
        click(d->searchButton());
    };

    // Imported before the search.
    import(QStringLiteral("donvi1"), QStringLiteral("2010101-0099"), QStringLiteral("Máy nhập về"));
    open();
    search(findA);
    EXPECT_EQ(listed(), QStringList{a});

    // Imported while the window shows the search's finds.
    import(QStringLiteral("donvi2"), QStringLiteral("2010101-0098"), QStringLiteral("Máy in nhập về"));
    // Under the window's kind filter of the imported asset, then without it.
    w->controls().Txtchonloaits->setFocus();
    QTest::keyClicks(w->controls().Txtchonloaits, QStringLiteral("2010101"));
    QTest::keyClick(w->controls().Txtchonloaits, Qt::Key_Return);
    if (!w->controls().Checkloaits->isChecked())
        click(w->controls().Checkloaits);
    ASSERT_TRUE(w->controls().Checkloc->isChecked());
    EXPECT_EQ(listed(), QStringList());
    click(w->controls().Checkloaits);
    ASSERT_FALSE(w->controls().Checkloaits->isChecked());
    EXPECT_EQ(listed(), QStringList{a});
}

TEST_F(SearchDialog, RefusalsKeepTheDialogAndTheMarks)
{
    searchFixture(*this, s);
    exec(QStringLiteral("UPDATE assets.TSCD SET idcu = 1 WHERE ID = ?"), {C});
    open();
    const auto marks = [&] { return rows(QStringLiteral("SELECT ID FROM assets.TSCD WHERE idcu = 1")); };
    const QStringList before = marks();
    search([&](frmtracuuTS* d) {
        box(d->controls().Txtnamnhapso, QStringLiteral("abc"));
        click(d->searchButton());
        EXPECT_EQ(rec->last(), QStringLiteral("Điều kiện  'abc'  không hợp lệ!\r\nCần dùng đúng các ký hiệu "
                                              "'<','>','-','!' và '#' như sau : <a ; >a ; a-b (các số từ a đến b) ; "
                                              "!a hoặc #a (khác a)"));
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), d->controls().Txtnamnhapso);
        click(d->clearButton());
        // Both pairs reversed: only the transfer dates are told.
        box(d->controls().Txtngayct1, QStringLiteral("05/05/2015"));
        box(d->controls().Txtngayct2, QStringLiteral("01/05/2015"));
        box(d->controls().TxtNgaygiao1, QStringLiteral("02/02/2015"));
        box(d->controls().TxtNgaygiao2, QStringLiteral("01/02/2015"));
        rec->texts.clear();
        click(d->searchButton());
        EXPECT_EQ(rec->texts, QStringList{QStringLiteral("Phải sửa lại điều kiện thời gian chọn ngày chuyển giao TS "
                                                         "(mút thời gian đầu phải sớm hơn mút cuối)!")});
        click(d->clearButton());
        box(d->controls().Txtnguyengia, QStringLiteral(">99.000.000"));
        click(d->searchButton());
        EXPECT_EQ(rec->last(), QStringLiteral("Không có tài sản nào thoả mãn điều kiện tìm kiếm !"));
        EXPECT_TRUE(d->isVisible());
    });
    EXPECT_EQ(marks(), before);
    EXPECT_EQ(w->controls().lbltrangthai->text(), QStringLiteral("Xem danh mục TSCĐ"));
    EXPECT_FALSE(w->controls().Checkloc->isChecked());
}

TEST_F(SearchDialog, BoxesListsAndKeys)
{
    searchFixture(*this, s);
    exec(QStringLiteral("UPDATE assets.TSCD SET Tenphongban = 'Phòng Tài vụ' WHERE ID = ?"), {F});
    open();
    search([&](frmtracuuTS* d) {
        // Dates completed with the working year; a wrong one told and emptied.
        box(d->controls().Txtngayct1, QStringLiteral("5/3"));
        key(Qt::Key_Tab);
        EXPECT_EQ(d->controls().Txtngayct1->text(), QStringLiteral("05/03/2015"));
        box(d->controls().TxtNgaynghiemthu, QStringLiteral("31/02/2015"));
        rec->texts.clear();
        key(Qt::Key_Tab);
        EXPECT_EQ(rec->texts, QStringList{QStringLiteral("Cần nhập lại ngày tháng năm cho đúng!")});
        EXPECT_EQ(d->controls().TxtNgaynghiemthu->text(), QString());
        EXPECT_EQ(QApplication::focusWidget(), d->controls().TxtNgaynghiemthu);
        rec->texts.clear();
        key(Qt::Key_Tab);
        EXPECT_TRUE(rec->texts.isEmpty()) << "a blank date box leaves quietly";

        // Units chosen one after another are alternatives; a year replaces.
        pick(d->controls().DBCombophongban, QStringLiteral("Phòng Tài vụ"));
        pick(d->controls().DBCombophongban, QStringLiteral("Văn phòng"));
        EXPECT_EQ(d->controls().Txtphongban->text(), QStringLiteral("Phòng Tài vụ;Văn phòng"));
        pick(d->controls().DBCombonam, QStringLiteral("2014"));
        pick(d->controls().DBCombonam, QStringLiteral("2015"));
        EXPECT_EQ(d->controls().Txtnam->text(), QStringLiteral("2015"));
        pick(d->controls().DBCombomaloaiTS, QStringLiteral("2010101"));
        EXPECT_EQ(d->controls().TxtMaloaiTS->text(), QStringLiteral("2010101"));
        pick(d->controls().DBComboloaits, QStringLiteral("1010101"));
        EXPECT_EQ(d->controls().Txttenloaits->text(), QStringLiteral("Loại 1010101"));

        // Enter works out a sum in a number box and puts no line anywhere.
        box(d->controls().Txtnguyengia, QStringLiteral("1.000+500"));
        key(Qt::Key_Return);
        EXPECT_EQ(d->controls().Txtnguyengia->text(), QStringLiteral("1.500"));
        box(d->controls().Txtnamnhapso, QStringLiteral("2000+1"));
        key(Qt::Key_Return);
        EXPECT_EQ(d->controls().Txtnamnhapso->text(), QStringLiteral("2000+1")) << "no arithmetic in the year box";
        // Space after an abbreviation in the department box.
        box(d->controls().Txtbophan, QStringLiteral("ptv"));
        key(Qt::Key_Space);
        EXPECT_EQ(d->controls().Txtbophan->text().trimmed(), QStringLiteral("Phòng Tài vụ"));
        // F4 empties a box, a listed one too, and leaves its list.
        d->controls().Txtphongban->setFocus();
        key(Qt::Key_F4);
        EXPECT_EQ(d->controls().Txtphongban->text(), QString());
        EXPECT_EQ(d->controls().DBCombophongban->count(), 2);
        // Esc leaves the dialog open.
        key(Qt::Key_Escape);
        EXPECT_TRUE(d->isVisible());
        box(d->controls().Txttents, QStringLiteral("máy"));
        click(d->closeButton());
    });
    // Opened again: the texts are still there; "&Xoá ĐKiện" empties all 48.
    search([&](frmtracuuTS* d) {
        EXPECT_EQ(d->controls().Txttents->text(), QStringLiteral("máy"));
        EXPECT_EQ(d->controls().Txtngayct1->text(), QStringLiteral("05/03/2015"));
        EXPECT_EQ(d->criteriaBoxes().size(), 48);
        click(d->clearButton());
        for (QLineEdit* b : d->criteriaBoxes())
            EXPECT_EQ(b->text(), QString()) << b->objectName().toStdString();
    });
}

TEST_F(SearchDialog, RateCheckRunsOncePerTickAndNeedsTheRight)
{
    searchFixture(*this, s);
    exec(QStringLiteral("UPDATE reference.loaits SET cothesua = 'K'"));
    exec(QStringLiteral("UPDATE assets.TSCD SET TenloaiTS = (SELECT tenloaits FROM reference.loaits k"
                        " WHERE k.maloaits = TSCD.MaloaiTS)"));
    exec(QStringLiteral("UPDATE assets.TSCD SET Tylehaomon = 0, Strtylehaomon = '' WHERE ID = ?"), {A});
    open();
    search([&](frmtracuuTS* d) {
        box(d->controls().Txtnguyengia, QStringLiteral("abc"));
        d->controls().Checkhaomonsai->setFocus();
        key(Qt::Key_Space);
        ASSERT_TRUE(d->controls().Checkhaomonsai->isChecked());
        rec->texts.clear();
        click(d->searchButton());
        EXPECT_TRUE(rec->texts.isEmpty()) << "the boxes are not looked at: " << rec->last().toStdString();
        EXPECT_FALSE(d->controls().Checkhaomonsai->isChecked());
    });
    EXPECT_EQ(field(A, QStringLiteral("Strtylehaomon")), QStringLiteral("4"));
    // F, G take 2010101's 10; B's kind 6010101 has no rate, so B stays
    // doubtful; C (7010101) has a rate of its own: B only.
    EXPECT_EQ(listed(), QStringList{QStringLiteral("6010101-0001")});

    // A second click without a new tick is an ordinary search: "abc" is told.
    search([&](frmtracuuTS* d) {
        click(d->searchButton());
        EXPECT_TRUE(rec->last().startsWith(QStringLiteral("Điều kiện  'abc'")));
        click(d->clearButton());
    });

    // View-only rights: the message, the box unticked, nothing written.
    G().gQuyenHan = QStringLiteral("Ks-Tx");
    testsupport::refreshKeptFromShared(); // as the command that changes the run
    exec(QStringLiteral("UPDATE assets.TSCD SET Tylehaomon = 0, Strtylehaomon = '' WHERE ID = ?"), {A});
    const QStringList before = rows(QStringLiteral("SELECT * FROM assets.TSCD ORDER BY ID"));
    search([&](frmtracuuTS* d) {
        d->controls().Checkhaomonsai->setFocus();
        key(Qt::Key_Space);
        click(d->searchButton());
        EXPECT_EQ(rec->last(), QStringLiteral("Bạn chỉ có quyền xem, không có quyền nạp sửa số liệu!"));
        EXPECT_FALSE(d->controls().Checkhaomonsai->isChecked());
    });
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM assets.TSCD ORDER BY ID")), before);
}

} // namespace
