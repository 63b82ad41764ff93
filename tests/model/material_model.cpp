// The material kinds' list of the catalogue editor of codes (the menu's
// "mnuvatu") and the replacement of a used material throughout the data (the
// menu's "mnuthayndungtkhao", list "Danh mục vật tư") against a model of the
// test's own: kinds typed whole with "Nạp mới" (a name, a code that may be
// taken in another letter case, an abbreviation that may be taken, a unit);
// a row picked, some boxes typed over or emptied under "Sửa"; rows deleted;
// stock and voucher lines put in the year naming the kinds (with stray
// blanks and capitals, or a material the list lacks); the editor closed, a
// material's name replaced by another in the replacement window (a new name
// or another kind's, which merges the two), the editor opened again. After
// every command the kinds of the reference file, the lines put in and the
// change stamps are read and compared field by field: a rename in the editor
// reaches the list alone, a replacement every table that names the material.
#include "support/runcontexts.h"
#include "catalogs/catalogopeners_ui.h"
#include "datafiles/datafiles_ui.h"
#include "datafiles/frmchondulieu.h"
#include "core/shell.h"
#include "mainwindow/frmmain.h"
#include "model/catalog.h"

#include <QtWidgets/QComboBox>

namespace {

using namespace catalogmodel;

// The main window of the running sequence, the replacement's way in.
QPointer<frmmain> mainWindow;

struct MaterialList {
    static constexpr const char* kName = "Material";
    static constexpr const char* kType = "MaterialList";
    enum Field { Name, Code, Abbreviation, Unit, FieldCount };
    static constexpr int kFields = FieldCount;
    static inline const char* const kBoxes[] = {"Mtentaikhoan", "Mmataikhoan", "Mchutat", "Mdonvitinh"};
    // A code of the fixture's kinds, taken from the start.
    static inline const QString kFixtureCode = QStringLiteral("101");
    // A material the lines name that the list does not hold.
    static inline const QString kUnlisted = QStringLiteral("Giấy in A4");

    static QString table() { return QStringLiteral("reference.loaivattu"); }
    static QString sortColumn() { return {}; }
    // The leaf marks are written when the editor closes, not by its saves.
    static QStringList ignored() { return {QStringLiteral("id"), QStringLiteral("lachitiet")}; }
    static QVariantMap byKey(const char* key)
    {
        QVariantMap out;
        const db::Recordset rs = S().query(QStringLiteral("SELECT %1, tenvt FROM reference.loaivattu").arg(QLatin1String(key)));
        for (int i = 0; i < rs.recordCount(); ++i)
            if (!rs.valueAt(i, 0).toString().trimmed().isEmpty())
                out.insert(rs.valueAt(i, 0).toString().trimmed(), rs.valueAt(i, 1).toString());
        return out;
    }
    static void readFixture(Model& m)
    {
        m.fixture.insert(QStringLiteral("codes"), byKey("mavt"));
        m.fixture.insert(QStringLiteral("abbreviations"), byKey("chutat"));
        QStringList names;
        const db::Recordset rs = S().query(QStringLiteral("SELECT tenvt FROM reference.loaivattu"));
        for (int i = 0; i < rs.recordCount(); ++i)
            names << rs.valueAt(i, 0).toString().trimmed();
        m.fixture.insert(QStringLiteral("names"), names);
    }
    static void beforeAdd(Window&, const Model&) {}

    static rc::Gen<QString> genField(int f)
    {
        switch (f) {
        case Name:
            return rc::gen::weightedOneOf<QString>(
                {{8, modeltest::genText()}, {1, rc::gen::just(QString())}, {1, rc::gen::just(QStringLiteral("Giấy  \"in\""))}});
        case Code:
            return rc::gen::weightedElement<QString>({{3, QStringLiteral("401")},
                                                      {2, QStringLiteral("402")},
                                                      {2, QStringLiteral("4a")},
                                                      {1, QStringLiteral("4A")},
                                                      {1, kFixtureCode},
                                                      {1, QString()}});
        case Abbreviation:
            return rc::gen::weightedElement<QString>(
                {{3, QString()}, {2, QStringLiteral("vp")}, {1, QStringLiteral("VP")}, {2, QStringLiteral("nl")}});
        case Unit:
            return rc::gen::element(QString(), QStringLiteral("cái"), QStringLiteral("kg"));
        }
        return rc::gen::just(QString());
    }
    static QString keys(Window&, int f, const QString& text) { return boxKeys(kBoxes[f], text); }
    static QStringList held(const Model&, const QStringList& typed, const QStringList* before, bool, QStringList*)
    {
        return typedOverCleaningName(typed, before, Name);
    }
    // The row other than `self` (the fixture's or the model's) whose `field`
    // holds `value`, letter case aside: its value there and its name.
    static QStringList holder(const Model& m, const char* fixtureKey, int field, const QString& value, int self)
    {
        const QVariantMap fixture = m.fixture.value(QLatin1String(fixtureKey)).toMap();
        for (auto it = fixture.cbegin(); it != fixture.cend(); ++it)
            if (sameText(it.key(), value))
                return {it.key(), it.value().toString()};
        for (int i = 0; i < m.rows.size(); ++i)
            if (i != self && sameText(m.rows[i][field].trimmed(), value))
                return {m.rows[i][field], m.rows[i][Name]};
        return {};
    }
    // An empty name or code is refused, a code or abbreviation new or
    // changed to one taken (letter case aside) too; every other save
    // writes, an edit that changes nothing too.
    static Outcome outcome(const Model& m, int self, const QStringList& h)
    {
        const QString code = h[Code].trimmed();
        if (h[Name].trimmed().isEmpty() || code.isEmpty())
            return {asRead(QStringLiteral("Phải điền nội dung ở các ô Tên, quy cách, chất lượng vật tư HH,Mã vật tư, HH, "
                                          "không được để ô trắng !")),
                    false};
        const bool codeChanged = self < 0 || !sameText(h[Code], m.rows[self][Code]);
        const bool abbreviationChanged = self < 0 || !sameText(h[Abbreviation], m.rows[self][Abbreviation]);
        if (codeChanged)
            if (const QStringList o = holder(m, "codes", Code, code, self); !o.isEmpty())
                return {asRead(QStringLiteral("Mã vật tư, HH  '") + o[0] + QStringLiteral("'  đã dùng cho   '") + o[1] +
                               QStringLiteral("' .\r\nCần phải dùng Mã vật tư, HH khác!")),
                        false};
        const QString a = h[Abbreviation].trimmed();
        if (abbreviationChanged && !a.isEmpty())
            if (const QStringList o = holder(m, "abbreviations", Abbreviation, a, self); !o.isEmpty())
                return {asRead(QStringLiteral("Chữ tắt '") + o[0] + QStringLiteral("'  đã dùng cho '") + o[1] +
                               QStringLiteral("' .\r\nCần phải dùng chữ tắt khác!")),
                        false};
        return {};
    }
    static void store(Model& m, int self, const QStringList& h) { putRow(m, self, h); }
    static Row predicted(const Model& m, int i)
    {
        const QStringList& r = m.rows[i];
        return Row{{"tenvt", r[Name]},
                   {"mavt", r[Code]},
                   {"chutat", r[Abbreviation]},
                   {"donvitinh", r[Unit]},
                   {"cothesua", QStringLiteral("C")}};
    }

    // Where a material stands in the year's data by its name: the stock
    // movements, the opening stock, the stock summary, the voucher lines.
    static QList<Place> places()
    {
        const QStringList side{QStringLiteral("tenVTTS")};
        return {Place{QStringLiteral("finance.VattuHH"), {side}, {{"matk", "152"}, {"dongia", 1000}}},
                Place{QStringLiteral("finance.VattuHHdaunam"), {side}, {{"matk", "152"}, {"soluongton", 3}}},
                Place{QStringLiteral("finance.TonghopVattuHH"), {side}, {}},
                Place{QStringLiteral("finance.chitietct"),
                      {side},
                      {{"idct", 1}, {"chitietctid", 9}, {"matkno", "152"}, {"matkco", "1111"}, {"sotienvnd", 1000000}}}};
    }
    // A kind's name; the near miss, with a blank before it and in capitals
    // (the replacement matches it trimmed, letter case aside); for the
    // fixture, a material the list lacks.
    static QStringList naming(const Model& m, int entry, bool other)
    {
        const QString name = entry == kFixtureEntry ? kUnlisted : m.rows[entry][Name];
        return {other ? u' ' + name.toUpper() : name};
    }
};

// The editor closed, the replacement window opened from the menu, the list
// of materials chosen, the old name typed (the old-value box's completion of
// it taken back), the new one typed, "&Thay", the window closed with "&Kết
// thúc" and the editor opened again.
struct Replace : Command {
    int from = 0;       // a model's row, kFixtureEntry (the unlisted material)
    bool other = false; // the old name typed in capitals
    int to = -1;        // another model's row whose name is the new one; -1: `text`
    QString text;
    explicit Replace(const Model& m)
    {
        from = *rc::gen::weightedElement<int>({{4, 0}, {1, kFixtureEntry}});
        if (from == 0)
            from = *modeltest::genIndex(int(m.rows.size()));
        other = *rc::gen::weightedElement<bool>({{3, false}, {1, true}});
        // As often another kind's name (the two merge) as a new one.
        to = -1;
        if (*rc::gen::weightedElement<bool>({{1, true}, {1, false}})) {
            QList<int> others;
            for (int i = 0; i < m.rows.size(); ++i)
                if (i != from && !sameText(m.rows[i][MaterialList::Name], m.rows.value(from).value(MaterialList::Name)))
                    others << i;
            if (!others.isEmpty())
                to = others[*modeltest::genIndex(int(others.size()))];
        }
        text = *modeltest::genText();
    }
    Replace(int f, bool o, int t, QString n) : from(f), other(o), to(t), text(std::move(n)) {}
    void checkPreconditions(const Model& m) const override
    {
        RC_PRE(from < m.rows.size() && to < m.rows.size());
        RC_PRE(!oldText(m).trimmed().isEmpty() && !newText(m).trimmed().isEmpty());
    }
    QString oldText(const Model& m) const
    {
        const QString name = from == kFixtureEntry ? MaterialList::kUnlisted : m.rows[from][MaterialList::Name];
        return other ? name.toUpper() : name;
    }
    QString newText(const Model& m) const { return to < 0 ? text : m.rows[to][MaterialList::Name]; }
    // Every line of the old name (trimmed, letter case aside) takes the new
    // one; so does every kind of it, unless another kind holds the new name
    // already: it goes then, the other standing for both. The files that
    // changed are stamped.
    void apply(Model& m) const override
    {
        const QString o = oldText(m).trimmed(), n = newText(m).trimmed();
        bool finance = false, reference = false;
        for (DataRow& d : m.data) {
            QString& v = d.values[QStringLiteral("tenVTTS")];
            if (sameText(v.trimmed(), o)) {
                v = n;
                finance = true;
            }
        }
        const QStringList fixtureNames = m.fixture.value(QStringLiteral("names")).toStringList();
        for (int i = 0; i < m.rows.size();) {
            if (!sameText(m.rows[i][MaterialList::Name].trimmed(), o)) {
                ++i;
                continue;
            }
            reference = true;
            bool twin = false;
            if (!sameText(o, n)) {
                for (const QString& f : fixtureNames)
                    twin = twin || sameText(f, n);
                for (int j = 0; j < m.rows.size(); ++j)
                    twin = twin || (j != i && sameText(m.rows[j][MaterialList::Name].trimmed(), n));
            }
            if (twin) {
                m.rows.removeAt(i);
            } else {
                m.rows[i][MaterialList::Name] = n;
                ++i;
            }
        }
        m.financeStamp += finance ? 1 : 0;
        m.stamp += reference ? 1 : 0;
    }
    void run(const Model& m, Window& sut) const override
    {
        tally<MaterialList>().count(std::string("MaterialReplace") + (from == kFixtureEntry ? "Unlisted" : "") +
                                    (to >= 0 ? "Merged" : ""));
        delete sut.w;
        sut.w = nullptr;
        sut.hand->clear();
        G().gChoPhepMenu = true;
        if (!mainWindow)
            modelcheck::fail("no main window to open the replacement from");
        mainWindow->tbMenu_ButtonClick(QStringLiteral("mnuthayndungtkhao"));
        QPointer<frmchondulieu> w = frmchondulieu::instance();
        if (!w)
            modelcheck::fail("the replacement window does not open");
        // The hand goes to the replacement window while it is open.
        modelcheck::Hand& hand = *sut.hand;
        w->show();
        QApplication::setActiveWindow(w);
        const int list = w->Combotenbangthamkhao->findText(QStringLiteral("Danh mục vật tư"));
        // Each choice binds its lists and puts the focus in the old-value box.
        for (int i = 0; i <= list && w->Combotenbangthamkhao->currentIndex() != list; ++i) {
            w->Combotenbangthamkhao->setFocus();
            hand.type(i == 0 ? QStringLiteral("<Home>") : QStringLiteral("<Down>"));
        }
        if (w->Combotenbangthamkhao->currentIndex() != list)
            modelcheck::fail("the keys do not choose the list of materials");
        hand.type(QStringLiteral("<Click:DBCombo1> %1 <Del> <Click:Txtthaythe> <Home> <S-End> %2 <A-t>")
                      .arg(modeltest::typedKeys(oldText(m)), modeltest::typedKeys(newText(m))));
        hand.type(QStringLiteral("<A-k>"));
        if (frmchondulieu::instance())
            modelcheck::fail("\"Kết thúc\" leaves the replacement window open");
        sut.reopen(sut);
        check<MaterialList>(nextState(m), sut, "a material replaced", {QStringLiteral("Đã thay xong!")});
    }
    void show(std::ostream& os) const override
    {
        os << "std::make_shared<Replace>(" << from << ", " << (other ? "true" : "false") << ", " << to << ", "
           << modelcheck::lit(text) << "),";
    }
};

auto genMaterialCommands()
{
    return modeltest::fullRangeCommands(Model{}, [](const Model& m) {
        using namespace rc::state::gen;
        using T = MaterialList;
        if (m.rows.isEmpty())
            return execOneOfWithArgs<Add<T>>()(m);
        if (m.data.isEmpty())
            return execOneOfWithArgs<Add<T>, Edit<T>, Use<T>, Use<T>, Replace>()(m);
        return execOneOfWithArgs<Add<T>, Add<T>, Edit<T>, Edit<T>, Delete<T>, Use<T>, Replace, Replace>()(m);
    });
}

class MaterialModel : public CatalogModel<MaterialList> {
protected:
    void prepareYear() override {}
    void openWindow() override
    {
        datafiles::registerOpeners();
        mainWindow = main;
        shell::windows().adminLogin = [] {
            G().gQuyenQuanTri = QStringLiteral("Q");
            return true;
        };
        showEditor(open());
    }
    // The replacement window while it is open, else the editor.
    QWidget* window() const override
    {
        if (frmchondulieu* p = frmchondulieu::instance(); p && p->isVisible())
            return p;
        return CatalogModel<MaterialList>::window();
    }
    CatalogFrame* open() { return catalog::prepareCatalog(testsupport::sharedRunContext(), QStringLiteral("mnuvatu"), main); }
    Window sut() override
    {
        Window s = CatalogModel<MaterialList>::sut();
        // Opened again over the files as they stand: the fixture's rows
        // taken as the window first opened.
        s.reopen = [this](Window& w) {
            CatalogFrame* e = open();
            if (!e)
                modelcheck::fail("the editor does not open again");
            e->setAttribute(Qt::WA_DeleteOnClose, false);
            e->show();
            QApplication::setActiveWindow(e);
            editor_ = e;
            w.w = e;
        };
        return s;
    }
};

TEST_F(MaterialModel, StoredAsTheModelPredicts) { runFixedSeed("MaterialModel", 8, &genMaterialCommands); }

// A material of two lines (one in capitals with a blank before it) and a
// kind replaced by a new name: lines and kind take it, the unlisted
// material's line keeps its own; a second kind's name replaced by the
// first's: its lines take it and the kind goes, the first standing for both.
TEST_F(MaterialModel, ReplacedThroughoutTheData)
{
    replay({
        std::make_shared<catalogmodel::Add<MaterialList>>(QStringList{"Thu", "401", "", "cái"}, false),
        std::make_shared<catalogmodel::Add<MaterialList>>(QStringList{"quỹ", "402", "", "kg"}, false),
        std::make_shared<catalogmodel::Use<MaterialList>>(QList<int>{0, 0, 1, -1}, QList<bool>{false, true, false, false}),
        std::make_shared<Replace>(0, true, -1, "Sáu"),
        std::make_shared<Replace>(1, false, 0, ""),
        std::make_shared<catalogmodel::Edit<MaterialList>>(0, QStringList{"Lê", "~", "~", "~"}, false),
    });
}

} // namespace
