// Names of the reference lists in the voucher grid whose last word is some
// row's abbreviation ("Giấy in A4" under "a4"): picked with F5 or typed in
// full, the cell keeps the name as it is and is not refused; only a typed
// abbreviation is replaced by its name.
#include "vouchers/voucher_fixture.h"
#include "catalogs/frmdoituong.h"
#include "catalogs/frmphongban.h"
#include "lookup/frmthamkhao.h"
#include "support/modal_ui.h"
#include "support/unitlists_ui.h"

#include <QtWidgets/QTableView>
#include "support/voucherprobe_ui.h"

using namespace vouchertest;

namespace {

// Each seeded name ends in its own abbreviation in upper case, while chutat holds it in lower
// case, such as "Kinh phí dự án A2" with "a2". A lookup that ignores case and takes the last word
// alone would mistake every one of these names for an abbreviation.
class PickedNames : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // rows would be inserted into a fixture that never got ready.
        if (HasFatalFailure())
            return;
        lineReferences({"1111", "1121", "152", "2112", "331", "5112", "6612"});
        auto ref = [this](const char* table, QVariantMap row) { insert(db::schema::Reference, QLatin1String(table), row); };
        ref("nguonkp", {{"nguonkp", "Kinh phí dự án A2"}, {"chutat", "a2"}});
        phongBan(QStringLiteral("Tổ công đoàn B3"), QStringLiteral("TB3"), QStringLiteral("b3"));
        doiTuong(QStringLiteral("Cửa hàng sách C5"), QStringLiteral("Phòng Tài vụ"), QString(), QStringLiteral("c5"));
        ref("nganhang", {{"tennganhang", "Ngân hàng D7"}, {"Sohieutaikhoannganhang", "0099-D7"}, {"chutat", "d7"},
                         {"matt", "2"}});
        // The rate is stored twice: as the text "25.000" and as a number a thousand times the
        // rate, 25000.0 * 1000 = 25000000.
        ref("loaitien", {{"loaitien", "Tiền Euro E9"}, {"chutat", "e9"}, {"matt", 9}, {"Stygia", "25.000"},
                         {"Tygia", 25000.0 * 1000}});
        ref("loaivattu", {{"tenvt", "Giấy in A4"}, {"mavt", "VL02"}, {"chutat", "a4"}, {"donvitinh", "Ram"},
                          {"lachitiet", "CT"}});
        ref("loaiTS", {{"tenloaits", "Máy tính F1"}, {"maloaits", "1201"}, {"chutat", "f1"}, {"donvitinh", "Bộ"},
                       {"lachitiet", "CT"}, {"tylehaomon", 20000}});
        frmdoituong::registerOpeners();
    }
    void TearDown() override
    {
        testsupport::deleteUnitListWindows();
        Fixture::TearDown();
    }
    // F5 on a column of the current line; picks the row showing `name` in
    // the list that opens, then Enter on the cell.
    void pick(frmnap* w, int col, const QString& name)
    {
        // The handlers set this flag. They are registered before F5 is pressed and the flag is
        // read afterwards, so a key that opened no list is told apart from a list without the
        // wanted row.
        bool opened = false;
        // Units and counterparties have their own list windows.
        auto fromList = [&](auto* list, const char* field) {
            opened = true;
            ASSERT_TRUE(list->Data1->findFirst(QLatin1String(field), name)) << name.toStdString();
            QTest::keyClick(list->DBGrid1, Qt::Key_Return);
        };
        // Debit and credit columns lie seven apart, so 1 and 8 are the units and 2 and 9 the
        // counterparties. Every other column goes through the common list window.
        if (col == 1 || col == 8)
            testsupport::whenModal<frmphongban>([&](frmphongban* l) { fromList(l, "tenphongban"); });
        else if (col == 2 || col == 9)
            testsupport::whenModal<frmdoituong>([&](frmdoituong* l) { fromList(l, "tendoituong"); });
        else
        testsupport::whenModal<frmthamkhao>([&](frmthamkhao* l) {
            opened = true;
            QTableView* t = l->luoi(l->shownGrid());
            ASSERT_NE(t, nullptr);
            int at = -1;
            // The name may stand in whichever column the list shows it, so every cell of a row is
            // compared for exact equality; the outer loop stops after the first row that matches.
            for (int r = 0; r < t->model()->rowCount() && at < 0; ++r)
                for (int c = 0; c < t->model()->columnCount(); ++c)
                    if (t->model()->index(r, c).data().toString() == name)
                        at = r;
            ASSERT_GE(at, 0) << name.toStdString() << " in " << l->shownGrid().toStdString();
            t->setFocus();
            t->setCurrentIndex(t->model()->index(at, 0));
            QTest::keyClick(t, Qt::Key_Return);
        });
        forms::DataGrid* g = control<forms::DataGrid>(w, "DBGridchitietct");
        // Qt gives keyboard focus only within the active window, hence the activation before
        // setFocus.
        QApplication::setActiveWindow(main);
        g->setFocus(Qt::OtherFocusReason);
        g->setCol(col);
        QTest::keyClick(g, Qt::Key_F5);
        EXPECT_TRUE(opened) << col;
        // The list took activation and focus while it was open, so window, grid and column are all
        // set again before Enter; otherwise the key could land on another cell.
        QApplication::setActiveWindow(main);
        g->setFocus(Qt::OtherFocusReason);
        g->setCol(col);
        QTest::keyClick(g, Qt::Key_Return);
    }
    // Starts a fresh line and enters the debit and credit accounts first, because the columns
    // under test are tried against a line that already has its accounts. The kind is put straight
    // into column 19 rather than typed.
    static void line(frmnap* w, const char* no, const char* co, const char* kind = nullptr)
    {
        dongMoi(w);
        o(w, 5, QLatin1String(no));
        o(w, 6, QLatin1String(co));
        if (kind)
            control<forms::DataGrid>(w, "DBGridchitietct")->setColumnText(19, QString::fromUtf8(kind));
    }
};

struct Case {
    const char* what;
    int col;
    const char* no;
    const char* co;
    QString name;          // the row's whole name, its last word its abbreviation
    bool f5 = true;        // the column has a list to pick from
    const char* kind = nullptr;
    std::vector<std::pair<int, QString>> linked = {}; // what goes with the row
};

TEST_F(PickedNames, APickedOrWhollyTypedNameStaysAsItIsInEachCompletingColumn)
{
    // The accounts fit the side under test: 1121 is the debit for the debit bank and the credit
    // for the credit bank. Column 20 appears twice, as a material on a 152 line and as an asset on
    // a 2112 line with its kind.
    const QList<Case> cases = {
        {"debit fund", 0, "1121", "5112", QStringLiteral("Kinh phí dự án A2")},
        {"credit fund", 7, "1121", "5112", QStringLiteral("Kinh phí dự án A2")},
        {"debit unit", 1, "1121", "5112", QStringLiteral("Tổ công đoàn B3")},
        {"credit unit", 8, "1121", "5112", QStringLiteral("Tổ công đoàn B3")},
        {"debit counterparty", 2, "1121", "5112", QStringLiteral("Cửa hàng sách C5")},
        {"credit counterparty", 9, "1121", "5112", QStringLiteral("Cửa hàng sách C5")},
        {"debit bank", 3, "1121", "5112", QStringLiteral("Ngân hàng D7"), true, nullptr,
         {{4, QStringLiteral("0099-D7")}}},
        {"credit bank", 10, "6612", "1121", QStringLiteral("Ngân hàng D7"), true, nullptr,
         {{11, QStringLiteral("0099-D7")}}},
        {"currency", 13, "1121", "5112", QStringLiteral("Tiền Euro E9")},
        {"material received", 20, "152", "1111", QStringLiteral("Giấy in A4"), true, nullptr,
         {{21, QStringLiteral("VL02")}, {22, QStringLiteral("Ram")}}},
        {"asset kind", 20, "2112", "331", QStringLiteral("Máy tính F1"), true, "Ghi tăng TS",
         {{21, QStringLiteral("1201")}, {22, QStringLiteral("Bộ")}}},
    };
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    for (const Case& c : cases) {
        for (const bool picked : {true, false}) {
            if (picked && !c.f5)
                continue;
            SCOPED_TRACE(std::string(c.what) + (picked ? ", picked" : ", typed"));
            line(w, c.no, c.co, c.kind);
            // Drops messages recorded while the line was being set up, so that the check below
            // sees only those caused by this entry.
            rec.texts.clear();
            if (picked)
                pick(w, c.col, c.name);
            else
                o(w, c.col, c.name);
            // The assertions inside pick and its handlers return only from there, so the test has
            // to stop itself.
            if (HasFatalFailure())
                return;
            // Were the last word replaced by the name, "Giấy in A4" would come out as "Giấy in
            // Giấy in A4".
            EXPECT_EQ(cell(w, c.col), c.name);
            for (const auto& [col, text] : c.linked)
                EXPECT_EQ(cell(w, col), text) << col;
            EXPECT_TRUE(rec.texts.filter(QStringLiteral("F5")).isEmpty()) << rec.texts.join(u'|').toStdString();
        }
    }
    // The abbreviation alone still becomes the name, with what goes with it.
    line(w, "152", "1111");
    // Typed in lower case, as stored in chutat; the 152 line makes column 20 look among the
    // materials.
    o(w, 20, QStringLiteral("a4"));
    EXPECT_EQ(cell(w, 20), QStringLiteral("Giấy in A4"));
    EXPECT_EQ(cell(w, 21), QStringLiteral("VL02"));
    line(w, "1121", "5112");
    o(w, 2, QStringLiteral("c5"));
    EXPECT_EQ(cell(w, 2), QStringLiteral("Cửa hàng sách C5"));
}

} // namespace
