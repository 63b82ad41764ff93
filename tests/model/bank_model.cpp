// The catalogue window of banks and treasuries (the menu's "mnunganhang",
// a window of the catalogue frame) against a model of the test's own: rows
// typed whole with "Nạp mới" (the bank, the account's name and number, an
// abbreviation that may be taken already) and saved or given up; a row
// picked in the list, its boxes changed under "Sửa", saved or given up;
// rows deleted. After every command the bank list of the reference file and
// its change stamp are read and compared field by field, and a save refused
// for a taken abbreviation must say so and keep the window where it was.
#include "support/runcontexts.h"
#include "catalogs/banks.h"
#include "catalogs/catalogopeners_ui.h"
#include "catalogs/frmnganhang.h"
#include "model/catalog.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

namespace {

using namespace catalogmodel;

struct BankList {
    static constexpr const char* kName = "Bank";
    static constexpr const char* kType = "BankList";
    // The list's columns, the window's boxes and the stored fields, from the
    // window's column table: every one is typed and compared.
    using Field = banks::Col;
    static constexpr int kFields = banks::ColumnCount;
    static QString box(int f) { return columnBox(frmnganhang::columns(), f); }
    static QString column(int f) { return QLatin1String(banks::fieldName(Field(f))); }
    // The one layout the test puts in the program's report folder; any other
    // is refused.
    static inline const QString kLayout = QStringLiteral("BRUNCmau.rpt");
    // The fixture's own bank: its abbreviation is taken from the start.
    static inline const QString kFixtureAbbreviation = QStringLiteral("vcb");

    static QString table() { return QStringLiteral("reference.nganhang"); }
    static QString sortColumn() { return QStringLiteral("tennganhang"); }
    static QStringList ignored() { return {QStringLiteral("id"), QStringLiteral("matt")}; }
    static void readFixture(Model&) {}
    static void beforeAdd(Window&, const Model&) {}

    static rc::Gen<QString> genField(int f)
    {
        switch (Field(f)) {
        case banks::Name:
            return rc::gen::element(QStringLiteral("Vietinbank"), QStringLiteral("Kho bạc Quận"), QStringLiteral("BIDV"),
                                    QStringLiteral("Agribank Sáu"));
        case banks::Account:
            return modeltest::genText();
        case banks::Number:
            return rc::gen::exec([] {
                QString n;
                const int digits = *rc::gen::inRange(3, 13);
                for (int i = 0; i < digits; ++i)
                    n += QString::number(*rc::gen::inRange(0, 10));
                return n;
            });
        case banks::Abbreviation:
            return rc::gen::weightedElement<QString>({{3, QString()},
                                                      {2, QStringLiteral("ab")},
                                                      {2, QStringLiteral("cd")},
                                                      {1, QStringLiteral("ef")},
                                                      {1, kFixtureAbbreviation}});
        case banks::Layout:
            return rc::gen::weightedElement<QString>({{3, QString()}, {2, kLayout}, {1, QStringLiteral("khongco.rpt")}});
        case banks::ColumnCount:
            break;
        }
        return rc::gen::just(QString());
    }
    static QString keys(Window&, int f, const QString& text) { return boxKeys(box(f).toLatin1().constData(), text); }
    static QStringList held(const Model&, const QStringList& typed, const QStringList* before, bool, QStringList*)
    {
        return typedOver(typed, before);
    }
    // The owner of `abbreviation` among the rows other than `self` ("": none).
    static QString owner(const Model& m, const QString& abbreviation, int self)
    {
        if (abbreviation.isEmpty())
            return {};
        if (abbreviation == kFixtureAbbreviation)
            return QStringLiteral("Vietcombank");
        for (int i = 0; i < m.rows.size(); ++i)
            if (i != self && m.rows[i][banks::Abbreviation] == abbreviation)
                return m.rows[i][banks::Name];
        return {};
    }
    // A layout not in the report folder is refused; a save that changes
    // nothing writes nothing; an abbreviation new or changed to one taken is
    // refused.
    static Outcome outcome(const Model& m, int self, const QStringList& h)
    {
        if (!h[banks::Layout].isEmpty() && h[banks::Layout] != kLayout)
            return {asRead(QStringLiteral("Mẫu UNC '") + h[banks::Layout] +
                           QStringLiteral("' không có trong thư mục report của chương trình. Hãy chọn một mẫu trong danh sách!")),
                    false};
        if (self >= 0 && h == m.rows[self])
            return {QString(), false};
        if (self >= 0 && h[banks::Abbreviation] == m.rows[self][banks::Abbreviation])
            return {};
        if (const QString o = owner(m, h[banks::Abbreviation], self); !o.isEmpty())
            return {asRead(QStringLiteral("Chữ tắt  '") + h[banks::Abbreviation] + QStringLiteral("'  đã dùng cho  '") + o +
                           QStringLiteral("' .\r\nCần phải dùng chữ tắt khác!")),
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
        Row r;
        for (int f = 0; f < kFields; ++f)
            r.insert(column(f).toLower(), m.rows[i][f]);
        return r;
    }
};

class BankModel : public CatalogModel<BankList> {
protected:
    void prepareYear() override
    {
        const QDir report(G().gThuMucChuongTrinh + QStringLiteral("/report"));
        QDir().mkpath(report.path());
        QFile layout(report.filePath(BankList::kLayout));
        ASSERT_TRUE(layout.open(QIODevice::WriteOnly));
        layout.write("{}");
    }
    void openWindow() override
    {
        showEditor(catalog::prepareCatalog(testsupport::sharedRunContext(), QStringLiteral("mnunganhang"), main));
    }
};

TEST_F(BankModel, StoredAsTheModelPredicts) { runFixedSeed("BankModel"); }

} // namespace
