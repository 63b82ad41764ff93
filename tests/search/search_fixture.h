/*
 * Gives each test a freshly opened run and the helpers to put vouchers, units and counterparties
 * into it. SetUp opens the run and fills the shared state but writes no rows; a derived test calls
 * fillYear afterwards, which works through unit, party and voucher. Lines point to units and
 * counterparties by name, so the names in fillYear must agree between catalogue and line. What a
 * search selected is read back through the stored query by found.
 */
#pragma once
// The small year of the first books (six vouchers of 2015, seven lines) with
// voucher kinds, departments and counterparties on its lines, on the files of
// the run: finance, reference and work database attached and named in the
// shared state; every message recorded.
#include "support/yearfiles.h"
#include "startup/databases.h"
#include "core/dates.h"
#include "core/paths.h"
#include "core/messages.h"

#include <QtCore/QDir>
#include <QtCore/QMap>
#include "support/seed.h"
#include "support/qstringprint.h"

namespace searchtest {

inline const QString kDong = QStringLiteral("Đồng Việt Nam");

class Fixture : public testsupport::YearFiles {
protected:
    explicit Fixture(bool withReports = false) : testsupport::YearFiles(withReports) {}
    void SetUp() override
    {
        // The reset runs before opening as well as in TearDown, so a test does not depend on how
        // the previous one ended.
        resetRun();
        // A failed opening ends SetUp here, and none of the shared values below are set.
        ASSERT_TRUE(openYearOfRun());
        SharedState& g = G();
        g.gCoDungTaiKhoan = true;
        // These two names are the tables that voucher() inserts into.
        g.gBangChungTu = QStringLiteral("chungtu");
        g.gBangChiTietCT = QStringLiteral("chitietct");
        g.gQuyenHan = QStringLiteral("Ks-Ts-Ns");
        g.gNgayKhoaSo = QStringLiteral(" ");
    }
    void TearDown() override { resetRun(); }

    struct Line {
        QString no, co;
        // In whole dong. The tables hold a thousand times this, so 5000000 is stored as
        // 5000000000.
        double amount;
        QString text;
        // Further columns by name, such as a unit or bank name; they may replace the zero defaults
        // of the row but not the columns voucher() sets itself.
        QVariantMap extra;
    };
    // A voucher with its lines and its posting summary (one row per account pair).
    qint64 voucher(const QString& kind, const QString& date, const QString& number, const QList<Line>& lines,
                   bool summary = true)
    {
        // Each date is stored twice, as typed and in the NgayChuan form that searches compare and
        // sort by. SOCT is what follows the first two characters of the number: PT1 gives 1, and a
        // rest that is no number would give 0.
        const qint64 id = insert(db::schema::Finance, QStringLiteral("chungtu"),
                                 {{"Loaict", kind}, {"NGAYCT", date}, {"ngayctchuan", NgayChuan(date)},
                                  {"sohieuct", number}, {"ngaynhap", date}, {"ngaynhapchuan", NgayChuan(date)},
                                  {"SOCT", number.mid(2).toInt()}, {"idcu", 0}});
        // The id exists only after the insert, so the column that repeats it needs this second
        // step.
        testsupport::seed(s, QStringLiteral("UPDATE finance.chungtu SET idloaict = id WHERE id = ?"), {id});
        QMap<QString, double> pairs;
        int n = 0;
        for (const Line& l : lines) {
            // Names typed on the line, not picked from a catalogue.
            QVariantMap row{{"idphongbanno", 0}, {"idphongbanco", 0}, {"iddoituongno", 0}, {"iddoituongco", 0}};
            for (auto it = l.extra.begin(); it != l.extra.end(); ++it)
                row[it.key()] = it.value();
            // Set after the extras, so these columns win over an extra of the same name.
            row[QStringLiteral("idct")] = id;
            row[QStringLiteral("chitietctid")] = ++n;
            row[QStringLiteral("Matkno")] = l.no;
            row[QStringLiteral("Matkco")] = l.co;
            row[QStringLiteral("Sotienvnd")] = l.amount * 1000;
            row[QStringLiteral("Diengiai")] = l.text;
            row[QStringLiteral("Loaitien")] = kDong;
            insert(db::schema::Finance, QStringLiteral("chitietct"), row);
            // The amounts of equal account pairs add up: both lines of PC2 are 6612|1111, so
            // 1500000 and 500000 become one summary row of 2000000. An account must not contain
            // the separator, since the key is split at it again below.
            pairs[l.no + u'|' + l.co] += l.amount;
        }
        n = 0;
        // With summary false the voucher has lines but no summary row, which is the state the
        // search for unsummarised vouchers looks for.
        if (summary)
            for (auto it = pairs.begin(); it != pairs.end(); ++it)
                insert(db::schema::Finance, QStringLiteral("tonghopchitietct"),
                       {{"idct", id}, {"chitietctid", ++n}, {"Matkno", it.key().section(u'|', 0, 0)},
                        {"Matkco", it.key().section(u'|', 1, 1)}, {"Sotienvnd", it.value() * 1000}});
        return id;
    }

    void unit(const QString& name, const QString& kind, const QString& block, const QString& abbr = {})
    {
        insert(db::schema::Reference, QStringLiteral("phongban"),
               {{"tenphongban", name}, {"loaidonvi", kind}, {"khoidonvi", block}, {"chutat", abbr}});
    }
    void party(const QString& name, const QString& kind, const QString& abbr = {})
    {
        insert(db::schema::Reference, QStringLiteral("doituong"),
               {{"tendoituong", name}, {"loaidoituong", kind}, {"chutat", abbr}});
    }

    // The year of the tests.
    void fillYear()
    {
        // Phòng A and Phòng B share their kind and differ in block. The first line of PC2 has one
        // on each side, so a search by kind matches it twice and must still list it once.
        unit(QStringLiteral("Phòng A"), QStringLiteral("Công đoàn bộ phận"), QStringLiteral("Khối A"), QStringLiteral("pa"));
        unit(QStringLiteral("Phòng B"), QStringLiteral("Công đoàn bộ phận"), QStringLiteral("Khối B"), QStringLiteral("pb"));
        // Near twins: Tổ Mai differs only by lacking the quotes and the percent sign. If a typed
        // 50% acted as a wildcard, it would find the line of Tổ Mai too.
        unit(QStringLiteral("Tổ Hoa"), QStringLiteral("Hội 'Hoa' quận"), QStringLiteral("50% vốn"));
        unit(QStringLiteral("Tổ Mai"), QStringLiteral("Hội Hoa quận"), QStringLiteral("50 vốn"));
        // The same trap for the underscore: as a wildcard, a_b would also match the axb of Tổ Lan.
        unit(QStringLiteral("Tổ Cúc"), QStringLiteral("a_b"), QStringLiteral("a_b"));
        unit(QStringLiteral("Tổ Lan"), QStringLiteral("axb"), QStringLiteral("axb"));
        party(QStringLiteral("Nguyễn Văn An"), QStringLiteral("Cán bộ"), QStringLiteral("nva"));
        party(QStringLiteral("Công ty Sao"), QStringLiteral("Khách hàng"));

        const QVariantMap haNoiCo{{"Tennganhangco", QStringLiteral("Ngân hàng Hà Nội")},
                                  {"SHtaikhoannganhangco", "0011000123"}};
        pt1 = voucher(QStringLiteral("Phiếu thu"), QStringLiteral("05/01/2015"), QStringLiteral("PT1"),
                      {{"1111", "4611", 5000000, QStringLiteral("Thu kinh phí"),
                        {{"Tendoituongco", QStringLiteral("Nguyễn Văn An")}, {"Tenphongbanco", QStringLiteral("Tổ Hoa")}}}});
        // The 50% here and the plain 50 in PC2 are twins for the description box, as are a_b in
        // PT2 and axb in PC2.
        pc1 = voucher(QStringLiteral("Phiếu chi"), QStringLiteral("10/01/2015"), QStringLiteral("PC1"),
                      {{"6612", "1111", 2000000, QStringLiteral("Chi hội nghị 50% phí"),
                        {{"Tenphongbanno", QStringLiteral("Tổ Mai")}}}});
        pt2 = voucher(QStringLiteral("Phiếu thu"), QStringLiteral("15/02/2015"), QStringLiteral("PT2"),
                      {{"1111", "1121", 3000000, QStringLiteral("Rút tiền gửi mã a_b"), haNoiCo}});
        pc2 = voucher(QStringLiteral("Phiếu chi"), QStringLiteral("20/03/2015"), QStringLiteral("PC2"),
                      {{"6612", "1111", 1500000, QStringLiteral("Chi thăm hỏi 50 phí"),
                        {{"Tenphongbanno", QStringLiteral("Phòng A")}, {"Tenphongbanco", QStringLiteral("Phòng B")}}},
                       {"6612", "1111", 500000, QStringLiteral("Chi nước uống mã axb"),
                        {{"Tenphongbanno", QStringLiteral("Tổ Cúc")}, {"Tendoituongno", QStringLiteral("Công ty Sao")}}}});
        ck1 = voucher(QStringLiteral("Chuyển khoản"), QStringLiteral("02/04/2015"), QStringLiteral("CK1"),
                      {{"6612", "1121", 4000000, QStringLiteral("Chuyển khoản chi"),
                        {{"Tenphongbanno", QStringLiteral("Tổ Lan")}, {"Tennganhangco", QStringLiteral("Ngân hàng Hà Nội")},
                         {"SHtaikhoannganhangco", "0011000123"}}}});
        // Carries no unit, counterparty or bank. Its 8000000 equals the sum of the four debits to
        // 6612 above, and brings the year to 24000000.
        kc1 = voucher(QStringLiteral("Chứng từ kết chuyển"), QStringLiteral("31/12/2015"), QStringLiteral("KC1"),
                      {{"4611", "6612", 8000000, QStringLiteral("Kết chuyển chi"), {}}});
    }

    // The result listed by Qrtracuu: each line as "voucher number|description".
    QStringList found()
    {
        // No order is given here, so the lines come in the order that Qrtracuu itself sets.
        return rows(QStringLiteral("SELECT sohieuct, diengiai FROM Qrtracuu"));
    }

    // Ids of the vouchers, 0 until fillYear has run.
    qint64 pt1 = 0, pc1 = 0, pt2 = 0, pc2 = 0, ck1 = 0, kc1 = 0;
    msg::Recorder rec;
};

} // namespace searchtest
