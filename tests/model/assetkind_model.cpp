// The asset kinds' list of the catalogue editor of codes (the menu's
// "mnutscd") against a model of the test's own: kinds typed whole with "Nạp
// mới" (a name, a code that may be taken in another letter case or may not
// begin with a digit 1 to 9, a depreciation rate, an abbreviation that may
// be taken, a unit); a row picked, some boxes typed over or emptied under
// "Sửa"; rows deleted; each saved or given up. After every command the kinds
// of the reference file and its change stamp are read and compared field by
// field: the rate's text and its number (x 1000), a kept rate as the box
// shows it (two decimals at most, grouped by threes).
#include "support/runcontexts.h"
#include "catalogs/catalogopeners_ui.h"
#include "model/catalog.h"

#include <cmath>

namespace {

using namespace catalogmodel;


// A rate as typed, read as a number: dots group, a comma the decimals.
double rateOf(QString text)
{
    text = text.trimmed();
    text.remove(u'.');
    text.replace(u',', u'.');
    return text.toDouble();
}

// A stored rate as the box shows it again: grouped by threes, at most two
// decimals (rounded), none when whole; an empty or "0" text as it stands.
QString rateShown(const QString& stored)
{
    const QString t = stored.trimmed();
    if (t.isEmpty() || t == QLatin1String("0"))
        return t;
    const qint64 hundredths = std::llround(rateOf(t) * 100);
    QString out = modeltest::grouped(QString::number(hundredths / 100));
    if (const qint64 d = hundredths % 100; d != 0) {
        QString decimals = QStringLiteral("%1").arg(d, 2, 10, QChar(u'0'));
        if (decimals.endsWith(u'0'))
            decimals.chop(1);
        out += u',' + decimals;
    }
    return out;
}

struct AssetKindList {
    static constexpr const char* kName = "AssetKind";
    static constexpr const char* kType = "AssetKindList";
    enum Field { Name, Code, Rate, Abbreviation, Unit, FieldCount };
    static constexpr int kFields = FieldCount;
    static inline const char* const kBoxes[] = {"Mtentaikhoan", "Mmataikhoan", "Msonhom", "Mchutat", "Mdonvitinh"};
    // A code of the fixture's kinds, taken from the start.
    static inline const QString kFixtureCode = QStringLiteral("101");

    static QString table() { return QStringLiteral("reference.loaits"); }
    static QString sortColumn() { return {}; }
    static QStringList ignored() { return {QStringLiteral("id")}; }
    static QVariantMap byKey(const char* key, const char* name)
    {
        QVariantMap out;
        const db::Recordset rs =
            S().query(QStringLiteral("SELECT %1, %2 FROM reference.loaits").arg(QLatin1String(key), QLatin1String(name)));
        for (int i = 0; i < rs.recordCount(); ++i)
            if (!rs.valueAt(i, 0).toString().trimmed().isEmpty())
                out.insert(rs.valueAt(i, 0).toString().trimmed(), rs.valueAt(i, 1).toString());
        return out;
    }
    static void readFixture(Model& m)
    {
        m.fixture.insert(QStringLiteral("codes"), byKey("maloaits", "tenloaits"));
        m.fixture.insert(QStringLiteral("abbreviations"), byKey("chutat", "tenloaits"));
    }
    static void beforeAdd(Window&, const Model&) {}

    // Codes of the kinds that wear ("8...": none, "1...": wear), one in two
    // letter cases, one beginning with a letter, the fixture's; rates whole,
    // with two decimals, with more than two and of four figures. (A rate of
    // one decimal is left out: a cancelled add shows the current row's rate
    // with two, which an edit of that row then keeps, and the model does not
    // follow which row is current.)
    static rc::Gen<QString> genField(int f)
    {
        switch (f) {
        case Name:
            return rc::gen::weightedOneOf<QString>(
                {{8, modeltest::genText()},
                 {1, rc::gen::just(QString())},
                 {1, rc::gen::element(QStringLiteral("Nhà \"kho\""), QStringLiteral("Máy  in"))}});
        case Code:
            return rc::gen::weightedElement<QString>({{3, QStringLiteral("801")},
                                                      {2, QStringLiteral("802")},
                                                      {2, QStringLiteral("8a")},
                                                      {1, QStringLiteral("8A")},
                                                      {1, QStringLiteral("105")},
                                                      {1, QStringLiteral("A1")},
                                                      {1, kFixtureCode},
                                                      {1, QString()}});
        case Rate:
            return rc::gen::element(QString(), QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("12,25"),
                                    QStringLiteral("33,333"), QStringLiteral("1500"));
        case Abbreviation:
            return rc::gen::weightedElement<QString>(
                {{3, QString()}, {2, QStringLiteral("nk")}, {1, QStringLiteral("NK")}, {2, QStringLiteral("mi")}});
        case Unit:
            return rc::gen::element(QString(), QStringLiteral("cái"), QStringLiteral("m2"));
        }
        return rc::gen::just(QString());
    }
    static QString keys(Window&, int f, const QString& text) { return boxKeys(kBoxes[f], text); }
    // A kept rate shows as the row is shown.
    static QStringList held(const Model&, const QStringList& typed, const QStringList* before, bool, QStringList*)
    {
        QStringList h = typedOverCleaningName(typed, before, Name);
        if (before && typed[Rate] == kKept)
            h[Rate] = rateShown((*before)[Rate]);
        return h;
    }
    // The row other than `self` (the fixture's or the model's) whose `field`
    // holds `value`, letter case aside: its value there and its name.
    static QStringList holder(const Model& m, const char* fixtureKey, int field, const QString& value, int self)
    {
        const QVariantMap fixture = m.fixture.value(QLatin1String(fixtureKey)).toMap();
        for (auto it = fixture.cbegin(); it != fixture.cend(); ++it)
            if (it.key().compare(value, Qt::CaseInsensitive) == 0)
                return {it.key(), it.value().toString()};
        for (int i = 0; i < m.rows.size(); ++i)
            if (i != self && m.rows[i][field].trimmed().compare(value, Qt::CaseInsensitive) == 0)
                return {m.rows[i][field], m.rows[i][Name]};
        return {};
    }
    static Outcome outcome(const Model& m, int self, const QStringList& h)
    {
        const QString code = h[Code].trimmed();
        if (h[Name].trimmed().isEmpty() || code.isEmpty())
            return {asRead(QStringLiteral("Phải điền nội dung ở các ô Tên tài sản cố định,Mã TSCĐ, không được để ô trắng !")),
                    false};
        const bool codeChanged = self < 0 || h[Code].compare(m.rows[self][Code], Qt::CaseInsensitive) != 0;
        const bool abbreviationChanged = self < 0 || h[Abbreviation].compare(m.rows[self][Abbreviation], Qt::CaseInsensitive) != 0;
        if (codeChanged && !(code.at(0) >= u'1' && code.at(0) <= u'9'))
            return {asRead(QStringLiteral("Mã loại tài sản phải bắt đầu bằng một chữ số từ 1 đến 9: từ 1 đến 6 là loại tài sản "
                                          "tính hao mòn, từ 7 đến 9 là loại tài sản không tính hao mòn.\r\nCần phải dùng mã loại "
                                          "tài sản khác!")),
                    false};
        if (codeChanged)
            if (const QStringList o = holder(m, "codes", Code, code, self); !o.isEmpty())
                return {asRead(QStringLiteral("Mã TSCĐ  '") + o[0] + QStringLiteral("'  đã dùng cho   '") + o[1] +
                               QStringLiteral("' .\r\nCần phải dùng Mã TSCĐ khác!")),
                        false};
        const QString a = h[Abbreviation].trimmed();
        if (abbreviationChanged && !a.isEmpty())
            if (const QStringList o = holder(m, "abbreviations", Abbreviation, a, self); !o.isEmpty())
                return {asRead(QStringLiteral("Chữ tắt '") + o[0] + QStringLiteral("'  đã dùng cho '") + o[1] +
                               QStringLiteral("' .\r\nCần phải dùng chữ tắt khác!")),
                        false};
        // Every save writes, an edit that changes nothing too.
        return {};
    }
    static void store(Model& m, int self, const QStringList& h)
    {
        QStringList row = h;
        row[Rate] = h[Rate].trimmed();
        putRow(m, self, row);
    }
    static Row predicted(const Model& m, int i)
    {
        const QStringList& r = m.rows[i];
        return Row{{"tenloaits", r[Name]},
                   {"maloaits", r[Code]},
                   {"strtylehaomon", r[Rate]},
                   {"tylehaomon", rateOf(r[Rate]) * 1000},
                   {"chutat", r[Abbreviation]},
                   {"donvitinh", r[Unit]},
                   {"cothesua", QStringLiteral("C")},
                   // The leaf mark is set as the window closes; the window
                   // never writes `tscd`.
                   {"lachitiet", QVariant()},
                   {"tscd", QVariant()}};
    }
};

class AssetKindModel : public CatalogModel<AssetKindList> {
protected:
    void prepareYear() override {}
    void openWindow() override
    {
        showEditor(catalog::prepareCatalog(testsupport::sharedRunContext(), QStringLiteral("mnutscd"), main));
    }
};

TEST_F(AssetKindModel, StoredAsTheModelPredicts) { runFixedSeed("AssetKindModel"); }

} // namespace
