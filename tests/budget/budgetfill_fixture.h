#pragma once
// Data of the fill from the accounts, laid over any fixture of the year 2015
// (the windowless tests and the window's): a budget chart whose rows carry
// the orders of the settlement (B07-), consolidated settlement (B08-),
// autonomy (B05-) and service-unit (B09-) layouts, the asset kinds of the
// asset report with their orders, postings written by the voucher writer,
// B06 decisions, assets with their movements, and readers of the scratch
// lines.
#include "budget/budgetamounts.h"
#include "support/runcontexts.h"
#include "platform/db/recordset.h"
#include "core/writecontext.h"
#include "vouchers/voucherwriter_fixture.h"
#include "support/seed.h"
#include "support/reportkinds.h"

namespace filltest {

using namespace reportkinds;

template <class Base>
class Data : public Base {
protected:
    // The chart of the four layouts and the asset kinds (replacing the rows
    // the base fixture wrote).
    void chart()
    {
        this->exec(QStringLiteral("DELETE FROM reference.MLNSCD"));
        struct Row {
            const char *muc, *tieumuc, *text;
            int q, thq, kc, sn; // quyettoan, THquyettoan, khoanchi, BCketquaSNCT
        };
        const Row rows[] = {
            {"I", "A", "Thu tài chính công đoàn", 1, 7, 0, 0},
            {"I", "B", "Tổng cộng thu", 2, 8, 0, 0},
            {"22", "00", "Thu kinh phí công đoàn", 3, 1, 0, 0},
            {"22", "01", "Kinh phí khối HCSN", 0, 2, 0, 0},
            {"24", "00", "Thu khác", 4, 0, 0, 0},
            {"24", "01", "Lãi tiền gửi", 5, 0, 0, 0},
            {"24", "02", "Thu khác nữa", 6, 0, 0, 0},
            {"25", "00", "Kinh phí cấp trên cấp", 0, 3, 0, 0},
            {"25", "01", "Cấp trực tiếp", 0, 4, 0, 0},
            {"II", "A", "Chi tài chính công đoàn", 7, 9, 0, 0},
            {"II", "B", "Tổng cộng chi", 8, 10, 0, 0},
            {"27", "00", "Chi lương, phụ cấp", 15, 0, 2, 0},
            {"31", "00", "Chi hoạt động phong trào", 9, 0, 0, 0},
            {"31", "01", "Chi tuyên truyền", 10, 0, 0, 0},
            {"31", "02", "Chi văn hoá", 11, 0, 0, 0},
            {"31", "04", "Chi khác", 12, 0, 0, 0},
            {"48", "00", "Tích luỹ cuối kỳ", 13, 11, 0, 0},
            {"10", "00", "Số lao động", 0, 0, 1, 0},
            {"28", "00", "Chi phụ cấp khác", 0, 0, 3, 0},
            {"29", "00", "Chi quản lý hành chính", 0, 5, 4, 0},
            {"29", "01", "Chi lương cán bộ", 0, 6, 0, 0},
            {"29", "011", "Lương ngạch bậc", 0, 0, 5, 0},
            {"01", "00", "Tổng thu sự nghiệp", 0, 0, 0, 1},
            {"01", "01", "Thu sự nghiệp", 0, 0, 0, 2},
            {"01", "02", "Thu khác sự nghiệp", 0, 0, 0, 3},
            {"02", "00", "Tổng chi sự nghiệp", 0, 0, 0, 4},
            {"03", "00", "Chênh lệch thu chi", 0, 0, 0, 5},
            {"72", "00", "Nộp cấp trên", 0, 0, 0, 6},
            {"72", "01", "Nộp cấp cơ sở", 0, 0, 0, 7},
            {"73", "00", "Trích quỹ", 0, 0, 0, 8},
            {"04", "00", "Còn lại", 0, 0, 0, 9},
        };
        for (const Row& r : rows)
            this->insert(db::schema::Reference, QStringLiteral("MLNSCD"),
                         {{"muc", r.muc}, {"tieumuc", r.tieumuc}, {"ploaibc", "1"}, {"chitieu", QString::fromUtf8(r.text)},
                          {"quyettoan", r.q}, {"THquyettoan", r.thq}, {"khoanchi", r.kc}, {"BCketquaSNCT", r.sn}});
        this->exec(QStringLiteral("DELETE FROM reference.loaits"));
        const std::pair<const char*, int> kinds[] = {{"1", 1},     {"101", 2},   {"104", 3}, {"106", 0},
                                                     {"201", 0},   {"301", 4},   {"404", 5}, {"40401", 6},
                                                     {"40403", 0}, {"40499", 7}, {"7", 8},   {"701", 0}};
        for (const auto& [code, order] : kinds)
            this->insert(db::schema::Reference, QStringLiteral("loaits"),
                         {{"maloaits", code}, {"tenloaits", QStringLiteral("Loại ") + QLatin1String(code)},
                          {"donvitinh", "cái"}, {"TSCD", order}});
    }

    // A voucher of one line on budget item `item`/`sub` (a reduction when
    // `reduce`; a closing voucher's line, marked 9999, when `closing`).
    void post(const QString& date, const QString& item, const QString& sub, const QString& amount, bool reduce = false,
              bool closing = false)
    {
        ++vouchers_;
        const QString kind = closing ? QStringLiteral("Chứng từ kết chuyển") : QStringLiteral("Phiếu chi");
        const QString code = (closing ? QStringLiteral("KC %1") : QStringLiteral("PC %1")).arg(vouchers_);
        const vouchers::SaveResult r = vouchers::saveVoucher(
            testsupport::sharedWriteContext(), vouchertest::makeVoucher(kind, code, date,
                                                        {vouchertest::line(QStringLiteral("6612"), QStringLiteral("1111"),
                                                                           amount, QStringLiteral("Chi"),
                                                                           {{QStringLiteral("MucNSCD"), item},
                                                                            {QStringLiteral("tieumucNSCD"), sub},
                                                                            {QStringLiteral("IDNSCD"), reduce ? 1 : 0}})}));
        ASSERT_TRUE(r.ok) << r.message.toStdString();
    }

    // A B06 decision of `unit` for `period` with lines (item, sub-item,
    // estimate, decision); its id.
    qint64 b06(const QString& unit, const QString& period,
               std::initializer_list<std::tuple<const char*, const char*, double, double>> lines)
    {
        const qint64 id = this->insert(db::schema::Finance, QStringLiteral("baocaoNSCD"),
                                       {{"loaibaocao", kB06}, {"kybaocao", period}, {"Tendonvi", unit}, {"IDphongban", 0}});
        for (const auto& [muc, sub, estimate, decision] : lines)
            this->insert(db::schema::Finance, QStringLiteral("chitieuNSCD"),
                         {{"IDdonvi", id}, {"masomuc", muc}, {"masotieumuc", sub}, {"Sodutoan", estimate * 1000},
                          {"Soquyettoancqtn", decision * 1000}});
        return id;
    }

    // An asset of kind `kind` and its movements (year, increase quantity and
    // cost, decrease quantity and cost), the quantity and cost after each
    // worked out here.
    void asset(const QString& kind, std::initializer_list<std::tuple<const char*, double, double, double, double>> moves)
    {
        const qint64 id = this->insert(db::schema::Assets, QStringLiteral("tscd"),
                                       {{"MaloaiTS", kind}, {"TenTS", QStringLiteral("Tài sản ") + kind}, {"nam10", 0}});
        double qty = 0, cost = 0;
        int n = 0;
        for (const auto& [year, qIn, cIn, qOut, cOut] : moves) {
            qty += qIn - qOut;
            cost += cIn - cOut;
            ++n;
            const QString y = QString::fromLatin1(year);
            this->insert(db::schema::Assets, QStringLiteral("chitietNGHM"),
                         {{"IDTSCD", id}, {"nam", y}, {"ngayctchuan", (y.isEmpty() ? QStringLiteral("2010") : y) +
                                                                          QStringLiteral("03%1").arg(n, 2, 10, QChar(u'0'))},
                          {"Sohieuct", QStringLiteral("TS %1").arg(n)},
                          {"soluongtang", qIn * 1000}, {"nguyengiatang", cIn * 1000}, {"soluonggiam", qOut * 1000},
                          {"nguyengiagiam", cOut * 1000}, {"soluongcuoinam", qty * 1000}, {"nguyengiacuoinam", cost * 1000}});
        }
    }

    // The display text of an amount of the first scratch line of a code
    // ("" when the line is missing).
    QString cell(const QString& item, const QString& sub, const QString& column)
    {
        return this->text(QStringLiteral("SELECT Str%1 FROM work.chitieuNSCDtemp WHERE masomuc = ? AND masotieumuc = ?"
                                         " ORDER BY stt, id LIMIT 1")
                              .arg(column),
                          {item, sub});
    }
    int lineCount(const QString& item, const QString& sub)
    {
        return this->s
            .scalar(QStringLiteral("SELECT count(*) FROM work.chitieuNSCDtemp WHERE masomuc = ? AND masotieumuc = ?"),
                    {item, sub})
            .toInt();
    }
    // Every scratch line with its twelve amounts, for before/after checks.
    QStringList allLines()
    {
        return this->rows(QStringLiteral("SELECT masomuc, masotieumuc, stt, ") + budget::amountColumns().join(u',') +
                          QStringLiteral(", ") + budget::amountTextColumns().join(u',') +
                          QStringLiteral(" FROM work.chitieuNSCDtemp ORDER BY stt, masomuc, masotieumuc, id"));
    }

private:
    int vouchers_ = 0;
};

} // namespace filltest
