// The catalogue editor of the codes that form a hierarchy by prefix against
// a model of the test's own, in two of its lists. The chart of accounts (the
// menu's "mnutaikhoan"): accounts typed whole with "Nạp mới" (name, code,
// carry-forward digits, level and the six detail flags ticked or not), a
// code the chart holds refused with its message; an account picked, some
// boxes typed over under "Sửa": its three-character group then takes its
// carry count, its level (one of 4 to 7 or empty, else "3") and its flags.
// The material kinds ("mnuvatu"): name, code, abbreviation and unit, a code
// or an abbreviation the list holds refused. Rows deleted; each saved or
// given up. After every command the list of the reference file and its
// change stamp are read and compared field by field.
#include "support/runcontexts.h"
#include "catalogs/catalogopeners_ui.h"
#include "catalogs/frmtaikhoan.h"
#include "model/catalog.h"

#include <QtWidgets/QCheckBox>

namespace {

using namespace catalogmodel;

// Whether `code` is held by a fixture's row or by a model's row other than
// `self`, and the name of the first that holds it.
bool codeTaken(const Model& m, int codeField, int nameField, const QString& code, int self, QString* name)
{
    const QString c = code.trimmed();
    const QVariantMap fixture = m.fixture.value(QStringLiteral("codes")).toMap();
    if (fixture.contains(c)) {
        *name = fixture.value(c).toString();
        return true;
    }
    for (int i = 0; i < m.rows.size(); ++i)
        if (i != self && m.rows[i][codeField] == c) {
            *name = m.rows[i][nameField];
            return true;
        }
    return false;
}
// The codes and names of the fixture's rows of `table`.
QVariantMap fixtureCodes(const QString& table, const char* code, const char* name)
{
    QVariantMap out;
    const db::Recordset rs = S().query(QStringLiteral("SELECT %1, %2 FROM %3").arg(QLatin1String(code), QLatin1String(name), table));
    for (int i = 0; i < rs.recordCount(); ++i)
        out.insert(rs.valueAt(i, 0).toString().trimmed(), rs.valueAt(i, 1).toString());
    return out;
}

// --- the chart of accounts ---

struct AccountList {
    static constexpr const char* kName = "Account";
    static constexpr const char* kType = "AccountList";
    enum Field { Name, Code, Carry, Level, Flag0, FieldCount = Flag0 + 6 };
    static constexpr int kFields = FieldCount;
    static inline const char* const kBoxes[] = {"Mtentaikhoan",   "Mmataikhoan",  "Msonhom",
                                                "Mchutat",        "Checkphongban", "Checkdoituong",
                                                "Checknganhang",  "Checkloaitien", "Checknguonkinhphi",
                                                "Checkmlnsnn"};
    static inline const char* const kFlags[] = {"phongban", "doituong", "nganhang", "loaitien", "nguonkinhphi", "mlnsnn"};
    // A code of the fixture's chart: taken from the start.
    static inline const QString kFixtureCode = QStringLiteral("1111");

    static QString table() { return QStringLiteral("reference.taikhoan"); }
    static QString sortColumn() { return {}; }
    static QStringList ignored() { return {QStringLiteral("id")}; }
    static void readFixture(Model& m)
    {
        m.fixture.insert(QStringLiteral("codes"), fixtureCodes(table(), "mataikhoan", "tentaikhoan"));
    }
    static void beforeAdd(Window&, const Model&) {}

    // Codes of one prefix that the fixture's chart has not: groups of
    // three characters and shorter codes whose group reaches more rows.
    static rc::Gen<QString> genField(int f)
    {
        switch (f) {
        case Name:
            return modeltest::genText();
        case Code:
            return rc::gen::weightedElement<QString>({{3, QStringLiteral("9111")},
                                                      {3, QStringLiteral("9112")},
                                                      {2, QStringLiteral("911")},
                                                      {2, QStringLiteral("9121")},
                                                      {1, QStringLiteral("91")},
                                                      {1, QStringLiteral("9")},
                                                      {1, kFixtureCode},
                                                      {1, QString()}});
        case Carry:
            return rc::gen::element(QString(), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("6"));
        case Level:
            return rc::gen::element(QString(), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                                    QStringLiteral("7"), QStringLiteral("9"), QStringLiteral("2"));
        }
        return rc::gen::element(QStringLiteral("0"), QStringLiteral("1"));
    }
    // A flag's box ticked or unticked by a click when it does not show it.
    static QString keys(Window& sut, int f, const QString& text)
    {
        if (f < Flag0)
            return boxKeys(kBoxes[f], text);
        auto* box = sut.w->findChild<QCheckBox*>(QLatin1String(kBoxes[f]));
        if (!box)
            modelcheck::fail(std::string("no box ") + kBoxes[f]);
        return box->isChecked() == (text == QLatin1String("1")) ? QString()
                                                                : QStringLiteral("<Click:%1>").arg(QLatin1String(kBoxes[f]));
    }
    static QStringList held(const Model&, const QStringList& typed, const QStringList* before, bool, QStringList*)
    {
        QStringList h = typedOver(typed, before);
        // A kept carry box shows the stored count: none as "0".
        if (before && typed[Carry] == kKept && h[Carry].isEmpty())
            h[Carry] = QStringLiteral("0");
        return h;
    }
    static Outcome outcome(const Model& m, int self, const QStringList& h)
    {
        if (h[Name].trimmed().isEmpty() || h[Code].trimmed().isEmpty())
            return {asRead(QStringLiteral("Phải điền nội dung ở các ô Tên tài khoản,Mã tài khoản, không được để ô trắng !")),
                    false};
        const bool codeChanged = self < 0 || h[Code].toLower() != m.rows[self][Code].toLower();
        QString owner;
        if (codeChanged && codeTaken(m, Code, Name, h[Code], self, &owner))
            return {asRead(QStringLiteral("Mã tài khoản  '") + h[Code].trimmed() + QStringLiteral("'  đã dùng cho   '") +
                           owner + QStringLiteral("' .\r\nCần phải dùng Mã tài khoản khác!")),
                    false};
        // Every save writes, an edit that changes nothing too.
        return {};
    }
    static qint64 carryOf(const QString& typed) { return typed.trimmed().toLongLong(); }
    static void store(Model& m, int self, const QStringList& h)
    {
        if (self < 0) {
            m.rows.append(h);
            return;
        }
        m.rows[self] = h;
        // The group of the first three characters takes the carry count,
        // the level (4 to 7 or empty as typed, any other "3") and the flags.
        const QString level = h[Level].trimmed();
        const QString groupLevel =
            QStringList{QString(), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")}.contains(level)
                ? level
                : QStringLiteral("3");
        const QString prefix = h[Code].trimmed().left(3).toLower();
        for (QStringList& r : m.rows) {
            if (!r[Code].toLower().startsWith(prefix))
                continue;
            r[Carry] = h[Carry];
            r[Level] = groupLevel;
            for (int f = Flag0; f < kFields; ++f)
                r[f] = h[f];
        }
    }
    static Row predicted(const Model& m, int i)
    {
        const QStringList& r = m.rows[i];
        Row out{{"tentaikhoan", r[Name]},
                {"mataikhoan", r[Code]},
                {"chuyensodu", carryOf(r[Carry])},
                {"chutat", r[Level]},
                {"cothesua", QStringLiteral("C")},
                // The leaf mark is set as the window closes.
                {"lachitiet", QVariant()}};
        for (int f = Flag0; f < kFields; ++f)
            out.insert(QLatin1String(kFlags[f - Flag0]), qint64(r[f] == QLatin1String("1") ? 1 : 0));
        return out;
    }
};

// --- the material kinds ---

struct MaterialKindList {
    static constexpr const char* kName = "MaterialKind";
    static constexpr const char* kType = "MaterialKindList";
    enum Field { Name, Code, Abbreviation, Unit, FieldCount };
    static constexpr int kFields = FieldCount;
    static inline const char* const kBoxes[] = {"Mtentaikhoan", "Mmataikhoan", "Mchutat", "Mdonvitinh"};
    // A code of the fixture's kinds: taken from the start.
    static inline const QString kFixtureCode = QStringLiteral("101");

    static QString table() { return QStringLiteral("reference.loaivattu"); }
    static QString sortColumn() { return {}; }
    static QStringList ignored() { return {QStringLiteral("id")}; }
    static void readFixture(Model& m) { m.fixture.insert(QStringLiteral("codes"), fixtureCodes(table(), "mavt", "tenvt")); }
    static void beforeAdd(Window&, const Model&) {}

    static rc::Gen<QString> genField(int f)
    {
        switch (f) {
        case Name:
            return modeltest::genText();
        case Code:
            return rc::gen::weightedElement<QString>({{3, QStringLiteral("VT1")},
                                                      {3, QStringLiteral("VT2")},
                                                      {2, QStringLiteral("VT3")},
                                                      {1, kFixtureCode},
                                                      {1, QString()}});
        case Abbreviation:
            return rc::gen::weightedElement<QString>(
                {{3, QString()}, {2, QStringLiteral("ab")}, {2, QStringLiteral("cd")}, {1, QStringLiteral("ef")}});
        case Unit:
            return rc::gen::element(QString(), QStringLiteral("cái"), QStringLiteral("Gram"));
        }
        return rc::gen::just(QString());
    }
    static QString keys(Window&, int f, const QString& text) { return boxKeys(kBoxes[f], text); }
    static QStringList held(const Model&, const QStringList& typed, const QStringList* before, bool, QStringList*)
    {
        return typedOver(typed, before);
    }
    static Outcome outcome(const Model& m, int self, const QStringList& h)
    {
        if (h[Name].trimmed().isEmpty() || h[Code].trimmed().isEmpty())
            return {asRead(QStringLiteral("Phải điền nội dung ở các ô Tên, quy cách, chất lượng vật tư HH,Mã vật tư, HH, "
                                          "không được để ô trắng !")),
                    false};
        const bool codeChanged = self < 0 || h[Code].toLower() != m.rows[self][Code].toLower();
        const bool abbreviationChanged = self < 0 || h[Abbreviation].toLower() != m.rows[self][Abbreviation].toLower();
        QString owner;
        if (codeChanged && codeTaken(m, Code, Name, h[Code], self, &owner))
            return {asRead(QStringLiteral("Mã vật tư, HH  '") + h[Code].trimmed() + QStringLiteral("'  đã dùng cho   '") +
                           owner + QStringLiteral("' .\r\nCần phải dùng Mã vật tư, HH khác!")),
                    false};
        const QString a = h[Abbreviation].trimmed();
        if ((codeChanged || abbreviationChanged) && !a.isEmpty() && abbreviationChanged)
            for (int i = 0; i < m.rows.size(); ++i)
                if (i != self && m.rows[i][Abbreviation].trimmed().toLower() == a.toLower())
                    return {asRead(QStringLiteral("Chữ tắt '") + m.rows[i][Abbreviation] + QStringLiteral("'  đã dùng cho '") +
                                   m.rows[i][Name] + QStringLiteral("' .\r\nCần phải dùng chữ tắt khác!")),
                            false};
        return {};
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
        return Row{{"tenvt", r[Name]},
                   {"mavt", r[Code]},
                   {"chutat", r[Abbreviation]},
                   {"donvitinh", r[Unit]},
                   {"cothesua", QStringLiteral("C")},
                   // The leaf mark is set as the window closes.
                   {"lachitiet", QVariant()}};
    }
};

template <class T>
class ListModel : public CatalogModel<T> {
protected:
    void prepareYear() override {}
    void openWindow() override
    {
        const char* key = std::is_same_v<T, AccountList> ? "mnutaikhoan" : "mnuvatu";
        this->showEditor(catalog::prepareCatalog(testsupport::sharedRunContext(), QLatin1String(key), this->main));
    }
};
using AccountModel = ListModel<AccountList>;
using MaterialKindModel = ListModel<MaterialKindList>;

TEST_F(AccountModel, StoredAsTheModelPredicts) { runFixedSeed("AccountModel", 6); }
TEST_F(MaterialKindModel, StoredAsTheModelPredicts) { runFixedSeed("MaterialKindModel", 6); }

} // namespace
