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
    // Where a unit's name stands in the year's data: an opening balance,
    // either side of a voucher line, a budget report (with the unit's kind,
    // sector and code), an asset.
    static QList<Place> places()
    {
        return {Place{QStringLiteral("finance.sodudaunam"),
                      {{QStringLiteral("tenphongban")}},
                      {{"matk", "1111"}, {"loaitien", "Đồng Việt Nam"}, {"sodudaunamvndno", 1000000}}},
                Place{QStringLiteral("finance.chitietct"),
                      {{QStringLiteral("tenphongbanno")}, {QStringLiteral("tenphongbanco")}},
                      {{"idct", 1}, {"chitietctid", 9}, {"matkno", "1111"}, {"matkco", "4611"}, {"sotienvnd", 1000000}}},
                Place{QStringLiteral("finance.baocaoNSCD"),
                      {{QStringLiteral("tendonvi"), QStringLiteral("loaidonvi"), QStringLiteral("khoidonvi"),
                        QStringLiteral("madonvi")}},
                      {{"loaibaocao", "B07-TLĐ"}, {"kybaocao", "Cả năm"}}},
                Place{QStringLiteral("assets.TSCD"), {{QStringLiteral("tenphongban")}}, {{"TenTS", "Máy in"}, {"SoTS", 1}}}};
    }
    // A unit's name, kind, sector and code; the near miss, its name in
    // capitals (the data's names are matched letter case aside).
    static QStringList naming(const Model& m, int entry, bool other)
    {
        const QString kind = m.fixture.value(QStringLiteral("kind")).toString();
        QStringList t = entry == kFixtureEntry
                            ? QStringList{kFixtureName, kind, QString(), kFixtureCode}
                            : QStringList{m.rows[entry][units::Name], m.rows[entry][units::Kind], m.rows[entry][units::Sector],
                                          m.rows[entry][units::Code]};
        if (other)
            t[0] = t[0].toUpper();
        return t;
    }
    // Whether the year's data names a unit of `name`.
    static bool used(const Model& m, const QString& name)
    {
        return namedIn(m, QStringLiteral("finance.sodudaunam"), {{QStringLiteral("tenphongban"), name}}) ||
               namedIn(m, QStringLiteral("finance.chitietct"), {{QStringLiteral("tenphongbanno"), name}}) ||
               namedIn(m, QStringLiteral("finance.chitietct"), {{QStringLiteral("tenphongbanco"), name}}) ||
               namedIn(m, QStringLiteral("finance.baocaoNSCD"), {{QStringLiteral("tendonvi"), name}}) ||
               namedIn(m, QStringLiteral("assets.TSCD"), {{QStringLiteral("tenphongban"), name}});
    }
    // A save that changes nothing (letter case aside) writes nothing. A used
    // unit renamed asks first ("no" stops the save); a code new or changed
    // to one taken is refused; a used unit renamed or given another sector
    // asks whether the data takes the change ("no": the list alone).
    static Outcome outcome(const Model& m, int self, const QStringList& h, bool yes)
    {
        bool carry = false;
        Outcome o;
        if (self >= 0) {
            const QStringList& was = m.rows[self];
            bool same = true;
            for (int f = 0; f < kFields; ++f)
                same = same && sameText(h[f], was[f]);
            if (same)
                return {QString(), false};
            if (used(m, was[units::Name])) {
                const bool renamed = !sameText(h[units::Name], was[units::Name]);
                carry = renamed || !sameText(h[units::Sector], was[units::Sector]);
                if (renamed) {
                    o.asked << asRead(QStringLiteral("Chú ý : Tên đơn vị này đã được sử dụng!\r\n\r\n"
                                                     "Có thực sự muốn sửa đổi tên đơn vị này không ?"));
                    if (!yes) {
                        o.stops = true;
                        return o;
                    }
                }
            }
        }
        const QString code = h[units::Code];
        if (!code.isEmpty() && (self < 0 || !sameText(code, m.rows[self][units::Code]))) {
            QString owner = sameText(code, kFixtureCode) ? kFixtureName : QString();
            for (int i = 0; owner.isEmpty() && i < m.rows.size(); ++i)
                if (i != self && sameText(m.rows[i][units::Code], code))
                    owner = m.rows[i][units::Name];
            if (!owner.isEmpty()) {
                o.refused = asRead(QStringLiteral("Mã đơn vị '") + code + QStringLiteral("'  đã dùng cho đơn vị  '") + owner +
                                   QStringLiteral("' .\r\nCần phải dùng mã số khác!"));
                o.writes = false;
                return o;
            }
        }
        if (carry) {
            o.asked << asRead(QStringLiteral("Có muốn cập nhật các nội dung vừa sửa cho đơn vị: '") + m.rows[self][units::Name] +
                              QStringLiteral("' trong dữ liệu về kế toán, báo cáo tài chính và tài sản không ?"));
            o.carries = yes;
        }
        return o;
    }
    // The new name in every table that held the old one (letter case
    // aside), a report taking the unit's kind, sector and code too; the
    // finance and assets files stamped.
    static void carry(Model& m, int self, const QStringList& h)
    {
        const QString was = m.rows[self][units::Name];
        carryInto(m, QStringLiteral("finance.sodudaunam"), {{QStringLiteral("tenphongban"), was}},
                  {{QStringLiteral("tenphongban"), h[units::Name]}});
        carryInto(m, QStringLiteral("finance.chitietct"), {{QStringLiteral("tenphongbanno"), was}},
                  {{QStringLiteral("tenphongbanno"), h[units::Name]}});
        carryInto(m, QStringLiteral("finance.chitietct"), {{QStringLiteral("tenphongbanco"), was}},
                  {{QStringLiteral("tenphongbanco"), h[units::Name]}});
        carryInto(m, QStringLiteral("finance.baocaoNSCD"), {{QStringLiteral("tendonvi"), was}},
                  {{QStringLiteral("loaidonvi"), h[units::Kind]},
                   {QStringLiteral("khoidonvi"), h[units::Sector]},
                   {QStringLiteral("madonvi"), h[units::Code]},
                   {QStringLiteral("tendonvi"), h[units::Name]}});
        carryInto(m, QStringLiteral("assets.TSCD"), {{QStringLiteral("tenphongban"), was}},
                  {{QStringLiteral("tenphongban"), h[units::Name]}});
        ++m.financeStamp;
        ++m.assetsStamp;
    }
    // A used unit's delete asks; "no" keeps it.
    static QString deleteAsked(const Model& m, int i)
    {
        if (!used(m, m.rows[i][units::Name]))
            return {};
        return asRead(QStringLiteral("Chú ý : Tên đơn vị này đã được sử dụng!\r\n\r\nCó thực sự muốn xoá tên đơn vị này không ?"));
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

// A used unit renamed and given another sector: every table that names it
// (its name in capitals too, a report with its sector and code) takes the
// change, the fixture's unit on the debit side keeps its name; a second
// rename answered "no" stops its save.
TEST_F(UnitModel, RenameCarriedIntoTheData)
{
    replay({
        std::make_shared<catalogmodel::Add<UnitList>>(QStringList{"Thu", "D1", "Tổ 3", "", "", "1234567", "0012345", "~", "gd"}, false),
        std::make_shared<catalogmodel::Use<UnitList>>(QList<int>{0, -1, 0, 0, 0}, QList<bool>{true, false, true, false, false}),
        std::make_shared<catalogmodel::Edit<UnitList>>(0, QStringList{"quỹ", "~", "~", "~", "~", "~", "~", "~", "Y tế"}, false, true),
        std::make_shared<catalogmodel::Edit<UnitList>>(0, QStringList{"Lê", "~", "~", "~", "~", "~", "~", "~", "~"}, false, false),
    });
}

} // namespace
