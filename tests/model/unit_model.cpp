// The catalogue window of units and departments (the menu's "mnuphongban")
// against a model of the test's own: rows typed with "Nạp mới" after the
// fixture's unit picked in the list (whose kind the new row takes, the kind
// box being locked), each box typed, the sector by its abbreviation or
// written out, a code taken already refused with its message; a row picked,
// its boxes changed or emptied under "Sửa"; rows deleted; each saved or given
// up. After every command the units of the reference file and its change
// stamp are read and compared field by field.
#include "catalogs/frmphongban.h"
#include "catalogs/units.h"
#include "support/runcontexts.h"
#include "model/catalog.h"

namespace {

using namespace catalogmodel;

struct UnitList {
    static constexpr const char* kName = "Unit";
    static constexpr const char* kType = "UnitList";
    // The list's columns, the window's boxes and the stored fields, from the
    // window's column table: every one is typed (the kind, its box locked,
    // is the fixture's unit's) and compared.
    using Field = units::Col;
    static constexpr int kFields = units::ColumnCount;
    static QString box(int f) { return columnBox(frmphongban::columns(), f); }
    static QString column(int f) { return QLatin1String(units::fieldName(Field(f))); }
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
        switch (Field(f)) {
        case units::Name:
            return modeltest::genText();
        case units::Code:
            return rc::gen::weightedElement<QString>(
                {{3, QStringLiteral("")}, {2, QStringLiteral("D1")}, {2, QStringLiteral("D2")}, {1, kFixtureCode}});
        case units::Address:
            return rc::gen::element(QStringLiteral(""), QStringLiteral("12 Lê Lợi"), QStringLiteral("Tổ 3"));
        case units::Bank:
            return rc::gen::element(QStringLiteral(""), QStringLiteral("BIDV"), QStringLiteral("Kho bạc Quận"));
        case units::Account:
        case units::Treasury:
            return rc::gen::element(QStringLiteral(""), QStringLiteral("0012345"), QStringLiteral("KB1"));
        case units::Budget:
            return rc::gen::element(QStringLiteral(""), QStringLiteral("1234567"));
        case units::Sector:
            return rc::gen::element(QStringLiteral(""), QStringLiteral("Y tế"), QStringLiteral("gd"), QStringLiteral("hn"));
        case units::Kind:
            return rc::gen::just(kKept);
        case units::ColumnCount:
            break;
        }
        return rc::gen::just(QStringLiteral(""));
    }
    static QString keys(Window&, int f, const QString& text) { return boxKeys(box(f).toLatin1().constData(), text); }
    // The sector's abbreviation in the sectors' list written out ("gd",
    // given to the year); "hn", an abbreviation of another list only, stays
    // as typed.
    static QStringList held(const Model& m, const QStringList& typed, const QStringList* before, bool, QStringList*)
    {
        QStringList h = typedOver(typed, before);
        if (h[units::Sector] == QLatin1String("gd"))
            h[units::Sector] = QStringLiteral("Giáo dục");
        if (!before)
            h[units::Kind] = m.fixture.value(QStringLiteral("kind")).toString();
        return h;
    }
    // A save that changes nothing writes nothing; a code new or changed to
    // one taken is refused.
    static Outcome outcome(const Model& m, int self, const QStringList& h)
    {
        if (self >= 0 && h == m.rows[self])
            return {QString(), false};
        const QString code = h[units::Code];
        if (code.isEmpty() || (self >= 0 && code == m.rows[self][units::Code]))
            return {};
        QString owner = code == kFixtureCode ? kFixtureName : QString();
        for (int i = 0; owner.isEmpty() && i < m.rows.size(); ++i)
            if (i != self && m.rows[i][units::Code] == code)
                owner = m.rows[i][units::Name];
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
        Row r{{"chutat", QString()}, {"cothesua", QVariant()}};
        for (int f = 0; f < kFields; ++f)
            r.insert(column(f).toLower(), m.rows[i][f]);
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
