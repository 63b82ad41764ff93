// The counterparty window as the menu's editor (the menu's "mnudoituong")
// against a model of the test's own: rows typed whole with "Nạp mới" (the
// unit by its abbreviation or code or left empty, the kind by its
// abbreviation or left empty, the name, an abbreviation that may be taken,
// have a blank inside or end the name); a row picked, some of its boxes
// typed over or emptied under "Sửa"; rows deleted; each saved or given up.
// After every command the counterparties of the reference file and its
// change stamp are read and compared field by field, the ids of the unit
// and of the kind that go with their names among them.
#include "support/runcontexts.h"
#include "catalogs/frmdoituong.h"
#include "model/catalog.h"

namespace {

using namespace catalogmodel;

struct CounterpartyList {
    static constexpr const char* kName = "Counterparty";
    static constexpr const char* kType = "CounterpartyList";
    enum Field { Unit, Kind, Name, Abbreviation, FieldCount };
    static constexpr int kFields = FieldCount;
    static inline const char* const kBoxes[] = {"Mphongban", "Mloaidoituong", "Mtendoituong", "Mchutat"};
    // The fixture's unit (its abbreviation, its code) and counterparty (its
    // abbreviation).
    static inline const QString kFixtureAbbreviation = QStringLiteral("csm");
    static inline const QString kFixtureName = QStringLiteral("Công ty Sao Mai");

    static QString table() { return QStringLiteral("reference.doituong"); }
    static QString sortColumn() { return QStringLiteral("tendoituong"); }
    static QStringList ignored() { return {QStringLiteral("id"), QStringLiteral("matt")}; }
    static void readFixture(Model& m)
    {
        // Each unit's name by its abbreviation and by its code, its id by its name.
        QVariantMap units, unitIds;
        const db::Recordset us = S().query(QStringLiteral("SELECT tenphongban, chutat, maphongban, id FROM reference.phongban"));
        for (int i = 0; i < us.recordCount(); ++i) {
            units.insert(us.valueAt(i, 1).toString(), us.valueAt(i, 0).toString());
            units.insert(us.valueAt(i, 2).toString(), us.valueAt(i, 0).toString());
            unitIds.insert(us.valueAt(i, 0).toString(), us.valueAt(i, 3).toLongLong());
        }
        m.fixture.insert(QStringLiteral("units"), units);
        m.fixture.insert(QStringLiteral("unitIds"), unitIds);
        // Each kind's name by its abbreviation, its id by its name.
        QVariantMap names, ids;
        const db::Recordset rs = S().query(QStringLiteral("SELECT loaidoituong, chutat, id FROM reference.loaidoituong"));
        for (int i = 0; i < rs.recordCount(); ++i) {
            names.insert(rs.valueAt(i, 1).toString(), rs.valueAt(i, 0).toString());
            ids.insert(rs.valueAt(i, 0).toString(), rs.valueAt(i, 2).toLongLong());
        }
        m.fixture.insert(QStringLiteral("kinds"), names);
        m.fixture.insert(QStringLiteral("kindIds"), ids);
    }
    static void beforeAdd(Window&, const Model&) {}

    static rc::Gen<QString> genField(int f)
    {
        switch (f) {
        case Unit:
            return rc::gen::weightedElement<QString>(
                {{2, QString()}, {2, QStringLiteral("ptv")}, {1, QStringLiteral("TV01")}, {2, QStringLiteral("bnc")}});
        case Kind:
            return rc::gen::weightedElement<QString>({{3, QStringLiteral("tu")},
                                                      {2, QStringLiteral("pt")},
                                                      {2, QStringLiteral("qxh")},
                                                      {1, QString()}});
        case Name:
            // Names that end with an abbreviation typed beside them, weighed up.
            return rc::gen::weightedOneOf<QString>(
                {{3, modeltest::genText()},
                 {1, rc::gen::map(modeltest::genText(), [](const QString& t) { return t + QStringLiteral(" Ánh"); })}});
        case Abbreviation:
            return rc::gen::weightedElement<QString>({{3, QString()},
                                                      {2, QStringLiteral("ab")},
                                                      {2, QStringLiteral("cd")},
                                                      {1, kFixtureAbbreviation},
                                                      {2, QStringLiteral("Ánh")},
                                                      {1, QStringLiteral("a b")}});
        }
        return rc::gen::just(QString());
    }
    static QString keys(Window&, int f, const QString& text) { return boxKeys(kBoxes[f], text); }

    // The unit's abbreviation or code and the kind's abbreviation written
    // out as their boxes are left; an abbreviation with a blank inside or
    // that ends the name told and emptied as its box is left at the save.
    static QStringList held(const Model& m, const QStringList& typed, const QStringList* before, bool saving, QStringList* told)
    {
        QStringList h = typedOver(typed, before);
        const QVariantMap units = m.fixture.value(QStringLiteral("units")).toMap();
        if (!h[Unit].isEmpty() && units.contains(h[Unit]))
            h[Unit] = units.value(h[Unit]).toString();
        const QVariantMap kinds = m.fixture.value(QStringLiteral("kinds")).toMap();
        if (kinds.contains(h[Kind]))
            h[Kind] = kinds.value(h[Kind]).toString();
        if (saving && typed[Abbreviation] != kKept) {
            QString why;
            const QString a = h[Abbreviation];
            if (a.contains(u' '))
                why = QStringLiteral("- Chữ tắt chỉ là một từ liền, không được có dấu cách ở giữa");
            if (!a.isEmpty() && h[Name].toLower().endsWith(a.toLower()))
                why += QStringLiteral("\r\n- Không dùng chữ tắt là tên đối tượng");
            if (!why.isEmpty()) {
                if (told)
                    *told << asRead(why);
                h[Abbreviation].clear();
            }
        }
        return h;
    }
    // Where a counterparty stands in the year's data, its name with a unit:
    // an opening balance, either side of a voucher line.
    static QList<Place> places()
    {
        return {Place{QStringLiteral("finance.sodudaunam"),
                      {{QStringLiteral("tendoituong"), QStringLiteral("tenphongban")}},
                      {{"matk", "331"}, {"loaitien", "Đồng Việt Nam"}, {"sodudaunamvndco", 1000000}}},
                Place{QStringLiteral("finance.chitietct"),
                      {{QStringLiteral("tendoituongno"), QStringLiteral("tenphongbanno")},
                       {QStringLiteral("tendoituongco"), QStringLiteral("tenphongbanco")}},
                      {{"idct", 1}, {"chitietctid", 9}, {"matkno", "312"}, {"matkco", "1111"}, {"sotienvnd", 1000000}}}};
    }
    // The unit a near miss names the counterparty with: another than its own.
    static QString otherUnit(const QString& unit)
    {
        const QString women = QStringLiteral("Ban Nữ công");
        return sameText(unit, women) ? QStringLiteral("Phòng Tài vụ") : women;
    }
    // A counterparty's name and unit; the near miss, with another unit.
    static QStringList naming(const Model& m, int entry, bool other)
    {
        QStringList t = entry == kFixtureEntry ? QStringList{kFixtureName, QStringLiteral("Phòng Tài vụ")}
                                               : QStringList{m.rows[entry][Name], m.rows[entry][Unit]};
        if (other)
            t[1] = otherUnit(t[1]);
        return t;
    }
    static bool used(const Model& m, const QString& name)
    {
        return namedIn(m, QStringLiteral("finance.sodudaunam"), {{QStringLiteral("tendoituong"), name}}) ||
               namedIn(m, QStringLiteral("finance.chitietct"), {{QStringLiteral("tendoituongno"), name}}) ||
               namedIn(m, QStringLiteral("finance.chitietct"), {{QStringLiteral("tendoituongco"), name}});
    }
    // An empty kind or name is refused; a save that changes nothing (letter
    // case aside) writes nothing. A used counterparty renamed asks first
    // ("no" stops the save); an abbreviation taken is refused; a used one
    // renamed or moved to another unit asks whether the data takes it.
    static Outcome outcome(const Model& m, int self, const QStringList& h, bool yes)
    {
        if (h[Kind].trimmed().isEmpty() || h[Name].trimmed().isEmpty())
            return {asRead(QStringLiteral("Phải điền nội dung ở các ô tên đối tượng, loại đối tượng, không được để ô trắng !")),
                    false};
        bool same = self >= 0;
        for (int f = 0; same && f < kFields; ++f)
            same = h[f].toLower() == m.rows[self][f].toLower();
        if (same)
            return {QString(), false};
        Outcome o;
        bool carry = false;
        if (self >= 0 && used(m, m.rows[self][Name])) {
            const bool renamed = !sameText(h[Name], m.rows[self][Name]);
            carry = renamed || !sameText(h[Unit], m.rows[self][Unit]);
            if (renamed) {
                o.asked << asRead(QStringLiteral("Chú ý : Tên đối tượng này đã được sử dụng!\r\n\r\n"
                                                 "Có thực sự muốn sửa đổi tên đối tượng này không ?"));
                if (!yes) {
                    o.stops = true;
                    return o;
                }
            }
        }
        const QString a = h[Abbreviation];
        if (!a.isEmpty() && (self < 0 || a.toLower() != m.rows[self][Abbreviation].toLower())) {
            QString owner;
            if (a == kFixtureAbbreviation)
                owner = kFixtureName;
            for (int i = 0; owner.isEmpty() && i < m.rows.size(); ++i)
                if (i != self && m.rows[i][Abbreviation] == a)
                    owner = m.rows[i][Name];
            if (!owner.isEmpty()) {
                o.refused = asRead(QStringLiteral("Chữ tắt '") + a + QStringLiteral("'  đã dùng cho đối tượng  '") + owner +
                                   QStringLiteral("' .\r\nCần phải dùng chữ tắt khác!"));
                o.writes = false;
                return o;
            }
        }
        if (carry) {
            o.asked << asRead(QStringLiteral("Có muốn cập nhật các nội dung vừa sửa cho đối tượng: '") + m.rows[self][Name] +
                              QStringLiteral("' trong dữ liệu kế toán không ?"));
            o.carries = yes;
        }
        return o;
    }
    // A balance or side that named the counterparty with its old unit takes
    // the new name and unit; one that named it with another unit the new
    // name alone. The finance file stamped.
    static void carry(Model& m, int self, const QStringList& h)
    {
        const QString name = m.rows[self][Name], unit = m.rows[self][Unit];
        for (const auto& [table, nameColumn, unitColumn] :
             {std::tuple{"finance.sodudaunam", "tendoituong", "tenphongban"},
              {"finance.chitietct", "tendoituongno", "tenphongbanno"},
              {"finance.chitietct", "tendoituongco", "tenphongbanco"}})
            carryInto(m, QLatin1String(table), {{QLatin1String(nameColumn), name}, {QLatin1String(unitColumn), unit}},
                      {{QLatin1String(nameColumn), h[Name]}, {QLatin1String(unitColumn), h[Unit]}});
        for (const auto& [table, nameColumn] : {std::pair{"finance.sodudaunam", "tendoituong"},
                                                {"finance.chitietct", "tendoituongno"},
                                                {"finance.chitietct", "tendoituongco"}})
            carryInto(m, QLatin1String(table), {{QLatin1String(nameColumn), name}}, {{QLatin1String(nameColumn), h[Name]}});
        ++m.financeStamp;
    }
    static QString deleteAsked(const Model& m, int i)
    {
        if (!used(m, m.rows[i][Name]))
            return {};
        return asRead(
            QStringLiteral("Chú ý : Tên đối tượng này đã được sử dụng!\r\n\r\nCó thực sự muốn xoá tên đối tượng này không ?"));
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
        const QStringList& r = m.rows[i];
        return Row{{"tenphongban", r[Unit]},
                   {"loaidoituong", r[Kind]},
                   {"tendoituong", r[Name]},
                   {"chutat", r[Abbreviation]},
                   {"idphongban", m.fixture.value(QStringLiteral("unitIds")).toMap().value(r[Unit]).toLongLong()},
                   {"idloaidoituong", m.fixture.value(QStringLiteral("kindIds")).toMap().value(r[Kind]).toLongLong()},
                   // A counterparty the user adds is no built-in row, and
                   // carries no mark.
                   {"cothesua", QVariant()}};
    }
};

class CounterpartyModel : public CatalogModel<CounterpartyList> {
protected:
    // The kinds of counterparty a year starts with.
    void prepareYear() override
    {
        int matt = 0;
        for (const auto& [kind, abbreviation] : {std::pair{"Cá nhân tạm ứng", "tu"}, {"Khoản phải trả", "pt"}, {"Quỹ xã hội", "qxh"}})
            insert(db::schema::Reference, QStringLiteral("loaidoituong"),
                   {{"loaidoituong", QString::fromUtf8(kind)}, {"chutat", abbreviation}, {"matt", ++matt}, {"cothesua", ""}});
        phongBan(QStringLiteral("Ban Nữ công"), QStringLiteral("NC01"), QStringLiteral("bnc"));
    }
    void openWindow() override
    {
        // Opened as the menu opens its editor.
        G().gTruyVanDanhSach.clear();
        G().gSqlDsDoiTuong.clear();
        G().gMoTuMenuChinh = QStringLiteral("main");
        auto* w = new frmdoituong(testsupport::sharedRunContext(), main);
        w->Mfrmgoi = QStringLiteral("main");
        w->Form_Load();
        showEditor(w);
    }
};

TEST_F(CounterpartyModel, StoredAsTheModelPredicts) { runFixedSeed("CounterpartyModel", 6); }

// The kind and the unit by their abbreviations, written out with their ids
// (each the id of the row named, not of the shared list's first row).
TEST_F(CounterpartyModel, KindAndUnitByAbbreviation)
{
    replay({
        std::make_shared<catalogmodel::Add<CounterpartyList>>(QStringList{"ptv", "qxh", "Thu quỹ", "ab"}, false),
        std::make_shared<catalogmodel::Edit<CounterpartyList>>(0, QStringList{"bnc", "tu", "~", "~"}, false),
    });
}
// A used counterparty renamed and moved to another unit: a balance or
// side that named it with its old unit takes both, one that named it with
// another unit the name alone; the fixture's counterparty keeps its own.
TEST_F(CounterpartyModel, RenameCarriedIntoTheData)
{
    replay({
        std::make_shared<catalogmodel::Add<CounterpartyList>>(QStringList{"ptv", "tu", "Thu", ""}, false),
        std::make_shared<catalogmodel::Use<CounterpartyList>>(QList<int>{0, 0, -1}, QList<bool>{true, false, false}),
        std::make_shared<catalogmodel::Edit<CounterpartyList>>(0, QStringList{"bnc", "~", "quỹ", "~"}, false, true),
    });
}
TEST_F(CounterpartyModel, Found112)
{
    replay({
        std::make_shared<catalogmodel::Add<CounterpartyList>>(QStringList{"TV01", "pt", "Thu", ""}, false),
    });
}

} // namespace
