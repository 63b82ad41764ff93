// The state budget codes' list (the menu's "mnunsnn") against a model of the
// test's own: codes typed whole with "Nạp mới" (group, subgroup, item,
// sub-item, name, abbreviation; an item, sub-item or name left empty, a pair
// or an abbreviation the list holds in any letter case refused); a row
// picked, some boxes typed over or emptied under "Sửa" (an edit that changes
// nothing, letter case aside, writes nothing); rows deleted; each saved or
// given up. Opening balances and voucher lines are put in the year naming
// the rows' pairs (or another pair): changing a used pair or deleting its
// row asks first and the answer "no" leaves it, a new pair or name under it
// asks whether to carry it into the accounts ("no": the row alone, "yes":
// every balance and line of the old pair takes the new pair and name).
// After every command the list of the reference file and its change stamp,
// the balances and lines put in and the finance file's stamp are read and
// compared field by field.
#include "support/runcontexts.h"
#include "catalogs/catalogopeners_ui.h"
#include "model/catalog.h"

namespace {

using namespace catalogmodel;

struct BudgetCodeList {
    static constexpr const char* kName = "BudgetCode";
    static constexpr const char* kType = "BudgetCodeList";
    enum Field { Group, Subgroup, Item, SubItem, Name, Abbreviation, FieldCount };
    static constexpr int kFields = FieldCount;
    static inline const char* const kBoxes[] = {"Mnhom", "Mtieunhom", "Mmuc", "Mtieumuc", "Mchitieu", "Mchutat"};
    static inline const char* const kColumns[] = {"nhom", "tieunhom", "muc", "tieumuc", "chitieu", "chutat"};
    // A pair weighed up: the rows soon share it, and the data names it.
    static inline const QString kUsedItem = QStringLiteral("01");
    static inline const QString kUsedSubItem = QStringLiteral("99");

    static QString table() { return QStringLiteral("reference.MLNSNN"); }
    static QString sortColumn() { return {}; }
    static QStringList ignored() { return {QStringLiteral("id")}; }
    static void readFixture(Model&) {}
    static void beforeAdd(Window&, const Model&) {}

    static rc::Gen<QString> genField(int f)
    {
        switch (f) {
        case Group:
            return rc::gen::element(QString(), QStringLiteral("1"), QStringLiteral("2"));
        case Subgroup:
            return rc::gen::element(QString(), QStringLiteral("10"), QStringLiteral("20"));
        // The used pair weighed up: a sequence soon holds it, to edit and delete.
        case Item:
            return rc::gen::weightedElement<QString>(
                {{5, kUsedItem}, {2, QStringLiteral("02")}, {1, QStringLiteral("a1")}, {1, QStringLiteral("A1")}, {1, QString()}});
        case SubItem:
            return rc::gen::weightedElement<QString>(
                {{5, kUsedSubItem}, {2, QStringLiteral("01")}, {1, QStringLiteral("02")}, {1, QString()}});
        case Name:
            return rc::gen::weightedOneOf<QString>(
                {{8, modeltest::genText()},
                 {1, rc::gen::just(QString())},
                 {1, rc::gen::element(QStringLiteral("Chi \"lương\""), QStringLiteral("Thu  phí"))}});
        case Abbreviation:
            return rc::gen::weightedElement<QString>(
                {{3, QString()}, {2, QStringLiteral("ab")}, {1, QStringLiteral("AB")}, {2, QStringLiteral("cd")}});
        }
        return rc::gen::just(QString());
    }
    static QString keys(Window&, int f, const QString& text) { return boxKeys(kBoxes[f], text); }
    // The name as the box leaves it: quotes gone, two blanks one, trimmed.
    static QStringList held(const Model&, const QStringList& typed, const QStringList* before, bool, QStringList*)
    {
        QStringList h = typedOver(typed, before);
        if (typed[Name] != kKept) {
            h[Name].remove(u'"');
            h[Name].replace(QStringLiteral("  "), QStringLiteral(" "));
            h[Name] = h[Name].trimmed();
        }
        return h;
    }
    static bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
    // Where a pair stands in the year's data with its name: an opening
    // balance, a voucher line.
    static QList<Place> places()
    {
        const QStringList side{QStringLiteral("mucNSNN"), QStringLiteral("tieumucNSNN"), QStringLiteral("chitieuNSNN")};
        return {Place{QStringLiteral("finance.sodudaunam"), {side}, {{"matk", "4612"}, {"loaitien", "Đồng Việt Nam"}}},
                Place{QStringLiteral("finance.chitietct"),
                      {side},
                      {{"idct", 1}, {"chitietctid", 9}, {"matkno", "661"}, {"matkco", "4612"}, {"sotienvnd", 1000000}}}};
    }
    // A row's item, sub-item and name; the near miss, its item with another
    // sub-item; for the fixture, a pair the list does not hold.
    static QStringList naming(const Model& m, int entry, bool other)
    {
        QStringList t = entry == kFixtureEntry ? QStringList{QStringLiteral("02"), QStringLiteral("98"), QStringLiteral("Khác")}
                                               : QStringList{m.rows[entry][Item], m.rows[entry][SubItem], m.rows[entry][Name]};
        if (other)
            t[1] = QStringLiteral("97");
        return t;
    }
    static bool used(const Model& m, const QStringList& r)
    {
        for (const char* table : {"finance.sodudaunam", "finance.chitietct"})
            if (namedIn(m, QLatin1String(table), {{QStringLiteral("mucNSNN"), r[Item]}, {QStringLiteral("tieumucNSNN"), r[SubItem]}}))
                return true;
        return false;
    }
    // The balances and lines of the old pair take the new pair and name; the
    // finance file stamped.
    static void carry(Model& m, int self, const QStringList& h)
    {
        for (const char* table : {"finance.sodudaunam", "finance.chitietct"})
            carryInto(m, QLatin1String(table),
                      {{QStringLiteral("mucNSNN"), m.rows[self][Item]}, {QStringLiteral("tieumucNSNN"), m.rows[self][SubItem]}},
                      {{QStringLiteral("mucNSNN"), h[Item]},
                       {QStringLiteral("tieumucNSNN"), h[SubItem]},
                       {QStringLiteral("chitieuNSNN"), h[Name]}});
        ++m.financeStamp;
    }
    static QString pairOf(const QStringList& r) { return r[Item] + u'-' + r[SubItem]; }

    static Outcome outcome(const Model& m, int self, const QStringList& h, bool yes)
    {
        if (h[Item].trimmed().isEmpty() || h[SubItem].trimmed().isEmpty() || h[Name].trimmed().isEmpty())
            return {asRead(QStringLiteral("Phải điền nội dung ở các ô mục, tiểu mục, chỉ tiêu, không được để ô trắng !")), false};
        const bool adding = self < 0;
        const QStringList* was = adding ? nullptr : &m.rows[self];
        const bool pairChanged = !adding && (!same(h[Item], (*was)[Item]) || !same(h[SubItem], (*was)[SubItem]));
        // The checks read the whole list, once it has rows.
        if (!m.rows.isEmpty()) {
            if (adding || pairChanged)
                for (const QStringList& r : m.rows)
                    if (same(r[Item], h[Item]) && same(r[SubItem], h[SubItem]))
                        return {asRead(QStringLiteral("Không được dùng mã mục và tiểu mục của chỉ tiêu  : ") + r[Item] + u'-' +
                                       r[SubItem] + u'-' + r[Name]),
                                false};
            // An abbreviation new or changed is looked for; none is never taken.
            const QString a = h[Abbreviation].trimmed();
            if (!a.isEmpty() && (adding || !same(h[Abbreviation], (*was)[Abbreviation])))
                for (int i = 0; i < m.rows.size(); ++i)
                    if (i != self && same(m.rows[i][Abbreviation], a))
                        return {asRead(QStringLiteral("Chữ tắt '") + m.rows[i][Abbreviation] +
                                       QStringLiteral("'  đã dùng cho chỉ tiêu '") + m.rows[i][Name] +
                                       QStringLiteral("' .\r\nCần phải dùng chữ tắt khác!")),
                                false};
        }
        if (adding)
            return {};
        bool unchanged = true;
        for (int f = 0; f < kFields; ++f)
            unchanged = unchanged && same(h[f], (*was)[f]);
        if (unchanged)
            return {QString(), false};
        if (!used(m, *was))
            return {};
        // A used pair: changing it is asked ("no" stops), a new pair or name
        // under it is asked to be carried ("no": the row alone).
        Outcome o;
        if (pairChanged) {
            o.asked << asRead(QStringLiteral("Chú ý : Cặp Mục - Tiểu mục ") + pairOf(*was) +
                              QStringLiteral(" đã được sử dụng!\r\n\r\nCó thực sự muốn sửa đổi cặp mục-tiểu mục này không ?"));
            if (!yes) {
                o.stops = true;
                return o;
            }
        }
        if (h[Item] != (*was)[Item] || h[SubItem] != (*was)[SubItem] || h[Name] != (*was)[Name]) {
            o.asked << asRead(QStringLiteral("Có muốn cập nhật các nội dung vừa sửa cho mục và tiểu mục '") + pairOf(*was) +
                              QStringLiteral("' trong dữ liệu kế toán không ?"));
            o.carries = yes;
        }
        return o;
    }
    static void store(Model& m, int self, const QStringList& h)
    {
        if (self < 0)
            m.rows.append(h);
        else
            m.rows[self] = h;
    }
    // Deleting the used pair's row is asked first: "no" leaves it.
    static QString deleteAsked(const Model& m, int i)
    {
        if (!used(m, m.rows[i]))
            return {};
        return asRead(QStringLiteral("Chú ý : Cặp Mục - Tiểu mục ") + pairOf(m.rows[i]) +
                      QStringLiteral(" đã được sử dụng!\r\n\r\nCó thực sự muốn xoá cặp mục-tiểu mục này không ?"));
    }
    static Row predicted(const Model& m, int i)
    {
        Row r{{"cothesua", QStringLiteral("C")}};
        for (int f = 0; f < kFields; ++f)
            r.insert(QLatin1String(kColumns[f]), m.rows[i][f]);
        return r;
    }
};

class BudgetCodeModel : public CatalogModel<BudgetCodeList> {
protected:
    void prepareYear() override {}
    void openWindow() override
    {
        showEditor(catalog::prepareCatalog(testsupport::sharedRunContext(), QStringLiteral("mnunsnn"), main));
    }
};

TEST_F(BudgetCodeModel, StoredAsTheModelPredicts) { runFixedSeed("BudgetCodeModel"); }

// A used pair given another sub-item and name, both questions answered
// "yes": its balance and line take them; a line of its item under another
// sub-item and one of a pair the list lacks keep theirs.
TEST_F(BudgetCodeModel, RenameCarriedIntoTheData)
{
    replay({
        std::make_shared<catalogmodel::Add<BudgetCodeList>>(QStringList{"1", "10", "01", "99", "Thu", ""}, false),
        std::make_shared<catalogmodel::Use<BudgetCodeList>>(QList<int>{0, 0}, QList<bool>{false, false}),
        std::make_shared<catalogmodel::Use<BudgetCodeList>>(QList<int>{-1, 0}, QList<bool>{false, true}),
        std::make_shared<catalogmodel::Edit<BudgetCodeList>>(0, QStringList{"~", "~", "~", "01", "quỹ", "~"}, false, true),
    });
}

// An abbreviation emptied under "Sửa" is saved though another row has none:
// an empty abbreviation was looked for and found in that row.
TEST_F(BudgetCodeModel, AbbreviationEmptiedBesideARowWithout)
{
    replay({
        std::make_shared<catalogmodel::Add<BudgetCodeList>>(QStringList{"", "", "02", "01", "Thu", ""}, false),
        std::make_shared<catalogmodel::Add<BudgetCodeList>>(QStringList{"", "", "02", "02", "quỹ", "ab"}, false),
        std::make_shared<catalogmodel::Edit<BudgetCodeList>>(1, QStringList{"~", "~", "~", "~", "~", ""}, false),
    });
}

} // namespace
