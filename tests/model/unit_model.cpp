// The catalogue window of units and departments (the menu's "mnuphongban")
// against a model of the test's own: rows typed with "Nạp mới" after the
// fixture's unit picked in the list (whose kind the new row takes, the kind
// box being locked), each box typed, the sector by its abbreviation or
// written out, a code taken already refused with its message; a row picked,
// its boxes changed or emptied under "Sửa"; rows deleted; each saved or given
// up. After every command the units of the reference file and its change
// stamp are read and compared field by field.
#include "catalogs/frmphongban.h"
#include "support/runcontexts.h"
#include "model/catalog.h"

namespace {

using namespace catalogmodel;

struct UnitList {
    static constexpr const char* kName = "Unit";
    static constexpr const char* kType = "UnitList";
    // The boxes of a unit in the window's order of the stored columns.
    enum Field { Name, Code, Address, Bank, Account, Budget, Treasury, Sector, FieldCount };
    static constexpr int kFields = FieldCount;
    static inline const char* const kBoxes[] = {"Mtenphongban", "Mmaphongban", "Mdiachi",   "Mtennganhang",
                                                "Mtaikhoan",    "MMasoNSNN",   "Mmakhobac", "Mkhoidonvi"};
    static inline const char* const kColumns[] = {"tenphongban", "maphongban", "diachi",   "tennganhang",
                                                  "taikhoan",    "masonsnn",   "makhobac", "khoidonvi"};
    // The fixture's unit and the code it holds.
    static inline const QString kFixtureCode = QStringLiteral("TV01");
    static inline const QString kFixtureName = QStringLiteral("Phòng Tài vụ");

    static QString table() { return QStringLiteral("reference.phongban"); }
    static QString sortColumn() { return QStringLiteral("tenphongban"); }
    static QStringList ignored() { return {QStringLiteral("id"), QStringLiteral("matt")}; }
    static void readFixture(Model& m)
    {
        const db::Recordset rs =
            S().query(QStringLiteral("SELECT loaidonvi, id FROM reference.phongban WHERE maphongban = 'TV01'"));
        m.fixture.insert(QStringLiteral("kind"), rs.valueAt(0, 0));
        m.fixture.insert(QStringLiteral("id"), rs.valueAt(0, 1));
    }
    // The fixture's unit picked: the new row takes its kind.
    static void beforeAdd(Window& sut, const Model& m)
    {
        pickId(sut, m.fixture.value(QStringLiteral("id")).toLongLong(), "\"Nạp mới\"");
    }

    // An empty text is a box emptied.
    static rc::Gen<QString> genField(int f)
    {
        switch (f) {
        case Name:
            return modeltest::genText();
        case Code:
            return rc::gen::weightedElement<QString>(
                {{3, QStringLiteral("")}, {2, QStringLiteral("D1")}, {2, QStringLiteral("D2")}, {1, kFixtureCode}});
        case Address:
            return rc::gen::element(QStringLiteral(""), QStringLiteral("12 Lê Lợi"), QStringLiteral("Tổ 3"));
        case Bank:
            return rc::gen::element(QStringLiteral(""), QStringLiteral("BIDV"), QStringLiteral("Kho bạc Quận"));
        case Account:
        case Treasury:
            return rc::gen::element(QStringLiteral(""), QStringLiteral("0012345"), QStringLiteral("KB1"));
        case Budget:
            return rc::gen::element(QStringLiteral(""), QStringLiteral("1234567"));
        case Sector:
            return rc::gen::element(QStringLiteral(""), QStringLiteral("Y tế"), QStringLiteral("gd"), QStringLiteral("hn"));
        }
        return rc::gen::just(QStringLiteral(""));
    }
    static QString keys(Window&, int f, const QString& text) { return boxKeys(kBoxes[f], text); }
    // The sector's abbreviation in the sectors' list written out ("gd",
    // given to the year); "hn", an abbreviation of another list only, stays
    // as typed.
    static QStringList held(const Model&, const QStringList& typed, const QStringList* before, bool, QStringList*)
    {
        QStringList h = typedOver(typed, before);
        if (h[Sector] == QLatin1String("gd"))
            h[Sector] = QStringLiteral("Giáo dục");
        return h;
    }
    // A save that changes nothing writes nothing; a code new or changed to
    // one taken is refused.
    static Outcome outcome(const Model& m, int self, const QStringList& h)
    {
        if (self >= 0 && h == m.rows[self])
            return {QString(), false};
        const QString code = h[Code];
        if (code.isEmpty() || (self >= 0 && code == m.rows[self][Code]))
            return {};
        QString owner = code == kFixtureCode ? kFixtureName : QString();
        for (int i = 0; owner.isEmpty() && i < m.rows.size(); ++i)
            if (i != self && m.rows[i][Code] == code)
                owner = m.rows[i][Name];
        if (owner.isEmpty())
            return {};
        return {asRead(QStringLiteral("Mã đơn vị '") + code + QStringLiteral("'  đã dùng cho đơn vị  '") + owner +
                       QStringLiteral("' .\r\nCần phải dùng mã số khác!")),
                false};
    }
    static void store(Model& m, int self, const QStringList& h)
    {
        if (self < 0)
            m.rows.append(h);
        else
            m.rows[self] = h;
    }
    static Row predicted(const Model& m, int i)
    {
        // A new unit gets an empty abbreviation and no built-in mark.
        Row r{{"loaidonvi", m.fixture.value(QStringLiteral("kind"))},
              {"chutat", QString()},
              {"cothesua", QVariant()}};
        for (int f = 0; f < kFields; ++f)
            r.insert(QLatin1String(kColumns[f]), m.rows[i][f]);
        return r;
    }
};

class UnitModel : public CatalogModel<UnitList> {
protected:
    void prepareYear() override
    {
        insert(db::schema::Reference, QStringLiteral("khoidonvi"),
               {{"khoidonvi", "Giáo dục"}, {"chutat", "gd"}, {"matt", 1}, {"cothesua", "C"}});
    }
    void openWindow() override
    {
        // Opened as the menu opens its editor.
        G().gTruyVanDanhSach.clear();
        G().gMoTuMenuChinh = QStringLiteral("main");
        auto* w = new frmphongban(testsupport::sharedRunContext(), main);
        w->Form_Load();
        showEditor(w);
    }
};

TEST_F(UnitModel, StoredAsTheModelPredicts) { runFixedSeed("UnitModel"); }

} // namespace
