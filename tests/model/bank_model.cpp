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
    // Where an account stands in the year's data, by its bank's name and its
    // number: an opening balance, either side of a voucher line.
    static QList<Place> places()
    {
        return {Place{QStringLiteral("finance.sodudaunam"),
                      {{QStringLiteral("tennganhang"), QStringLiteral("SHtaikhoannganhang")}},
                      {{"matk", "1121"}, {"loaitien", "Đồng Việt Nam"}, {"sodudaunamvndno", 1000000}}},
                Place{QStringLiteral("finance.chitietct"),
                      {{QStringLiteral("tennganhangno"), QStringLiteral("SHtaikhoannganhangno")},
                       {QStringLiteral("tennganhangco"), QStringLiteral("SHtaikhoannganhangco")}},
                      {{"idct", 1}, {"chitietctid", 9}, {"matkno", "1121"}, {"matkco", "1121"}, {"sotienvnd", 1000000}}}};
    }
    // An account's bank and number; the near miss, the same bank with
    // another number.
    static QStringList naming(const Model& m, int entry, bool other)
    {
        QStringList t = entry == kFixtureEntry ? QStringList{QStringLiteral("Vietcombank"), QStringLiteral("0011223")}
                                               : QStringList{m.rows[entry][banks::Name], m.rows[entry][banks::Number]};
        if (other)
            t[1] += u'9';
        return t;
    }
    static bool used(const Model& m, const QStringList& r)
    {
        for (const auto& [table, name, number] : {std::tuple{"finance.sodudaunam", "tennganhang", "SHtaikhoannganhang"},
                                                  {"finance.chitietct", "tennganhangno", "SHtaikhoannganhangno"},
                                                  {"finance.chitietct", "tennganhangco", "SHtaikhoannganhangco"}})
            if (namedIn(m, QLatin1String(table), {{QLatin1String(name), r[banks::Name]}, {QLatin1String(number), r[banks::Number]}}))
                return true;
        return false;
    }
    // A layout not in the report folder is refused; a save that changes
    // nothing writes nothing. A used account given another bank or number
    // asks first ("no" stops the save); an abbreviation new or changed to one
    // taken is refused; then it asks whether the data takes the new pair, and
    // tells when it did.
    static Outcome outcome(const Model& m, int self, const QStringList& h, bool yes)
    {
        if (!h[banks::Layout].isEmpty() && h[banks::Layout] != kLayout)
            return {asRead(QStringLiteral("Mẫu UNC '") + h[banks::Layout] +
                           QStringLiteral("' không có trong thư mục report của chương trình. Hãy chọn một mẫu trong danh sách!")),
                    false};
        if (self >= 0 && h == m.rows[self])
            return {QString(), false};
        Outcome o;
        const bool renaming = self >= 0 &&
                              (!sameText(h[banks::Name], m.rows[self][banks::Name]) || !sameText(h[banks::Number], m.rows[self][banks::Number])) &&
                              used(m, m.rows[self]);
        if (renaming) {
            o.asked << asRead(QStringLiteral("Chú ý : Tên và số hiệu TK ngân hàng này đã được sử dụng trong phần kế toán!"
                                             "\r\n\r\nCó thực sự muốn ghi đĩa việc sửa đổi này không ?"));
            if (!yes) {
                o.stops = true;
                return o;
            }
        }
        if (self < 0 || h[banks::Abbreviation] != m.rows[self][banks::Abbreviation])
            if (const QString other = owner(m, h[banks::Abbreviation], self); !other.isEmpty()) {
                o.refused = asRead(QStringLiteral("Chữ tắt  '") + h[banks::Abbreviation] + QStringLiteral("'  đã dùng cho  '") + other +
                                   QStringLiteral("' .\r\nCần phải dùng chữ tắt khác!"));
                o.writes = false;
                return o;
            }
        if (renaming) {
            o.asked << asRead(QStringLiteral("Có muốn thay tên và số hiệu tài khoản ngân hàng này cho tài khoản cũ '") +
                              m.rows[self][banks::Name] + QStringLiteral("' - '") + m.rows[self][banks::Number] +
                              QStringLiteral("' đã có trong dữ liệu kế toán không?"));
            o.carries = yes;
            if (yes)
                o.after << QStringLiteral("Đã cập nhật xong!");
        }
        return o;
    }
    // The balances and sides that held the old pair take the new one.
    static void carry(Model& m, int self, const QStringList& h)
    {
        for (const auto& [table, name, number] : {std::tuple{"finance.sodudaunam", "tennganhang", "SHtaikhoannganhang"},
                                                  {"finance.chitietct", "tennganhangno", "SHtaikhoannganhangno"},
                                                  {"finance.chitietct", "tennganhangco", "SHtaikhoannganhangco"}})
            carryInto(m, QLatin1String(table),
                      {{QLatin1String(name), m.rows[self][banks::Name]}, {QLatin1String(number), m.rows[self][banks::Number]}},
                      {{QLatin1String(name), h[banks::Name]}, {QLatin1String(number), h[banks::Number]}});
    }
    static QString deleteAsked(const Model& m, int i)
    {
        if (!used(m, m.rows[i]))
            return {};
        return asRead(QStringLiteral("Tài khoản ngân hàng này đã được sử dụng trong phần kế toán.\r\n\r\n"
                                     "Có thực sự muốn xoá tài khoản ngân hàng này không ?"));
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

// A used account given another number: the balances and sides that held
// its pair take the new one and tell it; the same bank with another number
// and the fixture's account keep theirs.
TEST_F(BankModel, RenameCarriedIntoTheData)
{
    replay({
        std::make_shared<catalogmodel::Add<BankList>>(QStringList{"BIDV", "Thu", "123", "", ""}, false),
        std::make_shared<catalogmodel::Use<BankList>>(QList<int>{0, 0, -1}, QList<bool>{false, true, false}),
        std::make_shared<catalogmodel::Use<BankList>>(QList<int>{0, -2, 0}, QList<bool>{false, false, false}),
        std::make_shared<catalogmodel::Edit<BankList>>(0, QStringList{"~", "~", "456", "~", "~"}, false, true),
    });
}

} // namespace
