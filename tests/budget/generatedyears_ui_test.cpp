// Generated years of every unit kind of the starter list: a seeded year of
// vouchers (tests/support/yeargenerator.h) written through the voucher
// writer on the starter chart, with postings on every budget item line the
// unit is offered; each form the kind settles with filled from the accounts
// for every quarter and the year, saved (the year's with its closing
// voucher) and printed to PDF, the balances carried into the next year. Everything is checked against an
// account the test keeps of the postings itself:
//  - every posting on an item reaches its item's line of each settlement
//    form, the whole of it, and the form's receipts or spending total; the
//    printed form shows the item's figure;
//  - the forms of a kind agree: the settlement with the book of the
//    accounts by budget item, the service unit's B08b spending with its B09;
//  - the account summary of the year is the postings' trial balance;
//  - the closing voucher empties the spending and remittance accounts;
//  - the next year opens with the closing balances and the stock left.
// Faults still being mended stand in a table of their own (kKnownFaults): a
// kind's row there is expected to show; once mended, the row goes.
//
// The normal suite runs a few fixed seeds of each kind. The long run
// (README, "Generated years"): GENYEAR_SECONDS runs seeds until that many
// seconds have passed, from GENYEAR_SEED on (GENYEAR_KIND: one kind only);
// each seed's line "genyear: GENYEAR_KIND=... GENYEAR_SEED=..." replays it;
// GENYEAR_VERBOSE prints every finding, the known ones too.
#include "yearend/yearend_fixture.h"
#include "support/yeargenerator.h"

#include "balances/openingbalances.h"
#include "books/printjob_ui.h"
#include "budget/budgetfill.h"
#include "budget/budgetprint.h"
#include "budget/budgetregister.h"
#include "budget/budgetsave.h"
#include "budget/budgettemplates.h"
#include "core/accountsummary.h"
#include "core/numbers.h"
#include "core/writecontext.h"
#include "platform/report/reportrunner.h"
#include "startup/databases.h"
#include "support/pdftext.h"
#include "startup/referencelists.h"
#include "vouchers/voucherwriter.h"
#include "yearend/carryforward.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <cmath>
#include <cstdio>
#include "support/reportkinds.h"

using namespace reportkinds;

namespace {

const QStringList kUnitKinds{
    QStringLiteral("Cơ sở HCSN TW"),      QStringLiteral("Cơ sở HCSN địa phương"),
    QStringLiteral("Doanh nghiệp Nhà nước"), QStringLiteral("Doanh nghiệp khác"),
    QStringLiteral("Nghiệp đoàn"),         QStringLiteral("Đơn vị trực thuộc"),
    QStringLiteral("Cơ quan LĐLĐ quận, huyện"), QStringLiteral("Cơ quan LĐLĐ tỉnh, thành phố"),
};

const QString kUnit = QStringLiteral("Công đoàn Sông Hồng");
const QStringList kPeriods{QStringLiteral("Quý I"), QStringLiteral("Quý II"), QStringLiteral("Quý III"),
                           QStringLiteral("Quý IV"), QStringLiteral("Cả năm")};

// A settlement form: its title and the chart column that lays it out.
struct Form {
    QString title;
    QString column;
    bool settlement; // carries the union's items and their totals
};

// The forms each kind settles its year with.
QList<Form> formsOf(const QString& kind)
{
    if (kind.startsWith(QStringLiteral("Cơ quan")))
        return {{kB08, QStringLiteral("THquyettoan"), true}};
    if (kind == QStringLiteral("Đơn vị trực thuộc"))
        return {{kB08b, QStringLiteral("B08b"), true}, {kB09, QStringLiteral("BCketquaSNCT"), false}};
    return {{kB07, QStringLiteral("quyettoan"), true}};
}

// What a check found wrong, by kind of fault.
enum class Fault {
    ItemOnNoLine,    // a posted item has no line on a settlement form
    ItemTotalWrong,  // an item's line holds other than its postings
    TotalsWrong,     // the receipts, spending or closing line other than the postings'
    FormsDisagree,   // two forms of the kind tell the period differently
    TrialBalance,    // the account summary is not the postings' balances
    ClosingLeaves,   // the closing voucher leaves spending or remittances open
    CarryWrong,      // the next year opens other than the year closes
    PrintedWrong,    // the printed form lacks a figure its line holds
};
const char* name(Fault f)
{
    switch (f) {
    case Fault::ItemOnNoLine: return "item on no line";
    case Fault::ItemTotalWrong: return "item total wrong";
    case Fault::TotalsWrong: return "totals wrong";
    case Fault::FormsDisagree: return "forms disagree";
    case Fault::TrialBalance: return "trial balance";
    case Fault::ClosingLeaves: return "closing leaves balance";
    case Fault::CarryWrong: return "carry wrong";
    case Fault::PrintedWrong: return "printed wrong";
    }
    return "?";
}

// Faults being mended elsewhere, by unit kind: each row must show for its
// kind (its removal proves the mend), and no other fault may.
struct KnownFault {
    const char* kind;
    Fault fault;
    const char* why;
};
// Faults the generator finds that are not mended yet, each a row: the test
// fails when a row no longer shows, so that taking it out proves the mend.
const std::vector<KnownFault> kKnownFaults = {};

struct Findings {
    QMap<Fault, QStringList> found;
    void add(Fault f, const QString& what) { found[f] << what; }
};

qint64 whole(double storedTimesThousand) { return qint64(std::llround(storedTimesThousand / 1000.0)); }

QString shown(qint64 v) { return v == 0 ? QStringLiteral("0") : ChenDauCham(DinhDangSo(double(v), 0)); }

class GeneratedYears : public yearendtest::Fixture {
protected:
    void SetUp() override
    {
        yearendtest::Fixture::SetUp();
        if (HasFatalFailure())
            return;
        // The starter chart of accounts and of budget items, as installed.
        ASSERT_TRUE(s.attach(QStringLiteral("starter"), testsupport::templateDir() + QStringLiteral("/HTTKgoc.MDB")));
        for (const char* t : {"taikhoan", "MLNSCD", "loaict", "nguonkp"}) {
            exec(QStringLiteral("DELETE FROM reference.%1").arg(QLatin1String(t)));
            exec(QStringLiteral("INSERT INTO reference.%1 SELECT * FROM starter.%1").arg(QLatin1String(t)));
        }
        ASSERT_TRUE(s.detach(QStringLiteral("starter")));
        exec(QStringLiteral("DELETE FROM reference.thongtinchung"));
        insert(db::schema::Reference, QStringLiteral("thongtinchung"),
               {{"tendonvi", kUnit}, {"loaidonvi", kUnitKinds.first()}, {"solanupdate", 1}});
        G().gQuyenHan = QStringLiteral("Ks-Ts-Ns");
        QDir(pf.path()).mkpath(QStringLiteral("report"));
        for (const QString& f : QDir(testsupport::layoutDir()).entryList({"*.rpt"}))
            QFile::copy(testsupport::layoutDir() + u'/' + f, pf.file(QStringLiteral("report/") + f));
        // The stored queries the report window keeps for its prints.
        budget::updateStoredQueries(G().gDbTaiChinh, G().gDbThamKhao, G().gDbHTLocal);
    }

    // The year of `kind` drawn from `seed`, written, filled, closed and
    // carried; what was found wrong.
    Findings runYear(const QString& kind, quint64 seed)
    {
        Findings f;
        opened_.clear();
        for (const char* t : {"chungtu", "chitietct", "tonghopchitietct", "vattuHH", "tonghopvattuHH", "baocaoNSCD",
                              "chitieuNSCD", "sodudaunam"})
            exec(QStringLiteral("DELETE FROM finance.%1").arg(QLatin1String(t)));
        nextExec(QStringLiteral("DELETE FROM n.sodudaunam"));
        exec(QStringLiteral("UPDATE reference.thongtinchung SET loaidonvi = ?"), {kind});
        DocThongTinChung();

        // The item lines the unit is offered, as its voucher window offers them.
        QList<yeargen::Item> offered;
        const db::Recordset items = s.query(referencelists::unionItemsSql());
        EXPECT_TRUE(items.ok()) << items.error().toStdString();
        for (int r = 0; r < items.recordCount(); ++r)
            offered << yeargen::Item{items.valueAt(r, QStringLiteral("muc")).toString(),
                                     items.valueAt(r, QStringLiteral("tieumuc")).toString()};
        EXPECT_FALSE(offered.isEmpty());

        yeargen::Generator generator(seed, 2015);
        const QList<yeargen::Opening> openings = generator.openings();
        const QList<yeargen::Voucher> year = generator.year(offered);
        if (!open(openings) || !write(year))
            return f;
        opened_ = openings;

        // The test's own account: per account the balances, per period the
        // item sums (the year's settlement saved last, with its closing).
        checkTrialBalance(f, year);
        for (const QString& period : kPeriods)
            for (const Form& form : formsOf(kind))
                checkForm(f, kind, year, period, form);
        QMap<QString, qint64> closing = balances(year);
        closeYear(f, closing);
        carry(f, closing);
        carryStock(f, year);
        return f;
    }

private:
    // The openings typed as the opening balances window saves them.
    bool open(const QList<yeargen::Opening>& openings)
    {
        for (const yeargen::Opening& o : openings) {
            const balances::RowResult r = balances::saveRow(
                fromSharedState(), 0,
                {{"matk", o.account}, {"loaitien", yearendtest::kDong},
                 {"Sodudaunamvndno", double(o.debit) * 1000}, {"Sodudaunamvndco", double(o.credit) * 1000},
                 {"Strsodudaunamvndno", o.debit ? shown(o.debit) : QString()},
                 {"Strsodudaunamvndco", o.credit ? shown(o.credit) : QString()},
                 {"tennguonkinhphi", QStringLiteral("Kinh phí CĐ")}});
            EXPECT_TRUE(r.ok) << o.account.toStdString() << ": " << r.message.toStdString();
            if (!r.ok)
                return false;
        }
        return true;
    }

    bool write(const QList<yeargen::Voucher>& year)
    {
        int n = 0;
        for (const yeargen::Voucher& g : year) {
            vouchers::Voucher v;
            ++n;
            v.header = vouchers::Row{{QStringLiteral("Loaict"), g.kind},         {QStringLiteral("SOCT"), n},
                                     {QStringLiteral("sohieuct"), QStringLiteral("SN %1").arg(n)},
                                     {QStringLiteral("Ngayct"), g.date},         {QStringLiteral("Ngaynhap"), g.date},
                                     {QStringLiteral("Nguoigiaodich"), QStringLiteral("Nguyễn Văn A")},
                                     {QStringLiteral("Noidunggiaodich"), QStringLiteral("Năm sinh ra")}};
            int k = 0;
            for (const yeargen::Line& l : g.lines) {
                vouchers::Row r{{QStringLiteral("chitietctid"), ++k},
                                {QStringLiteral("matkno"), l.debit},
                                {QStringLiteral("matkco"), l.credit},
                                {QStringLiteral("StrSotienVND"), shown(l.amount)},
                                {QStringLiteral("diengiai"), QStringLiteral("Dòng %1").arg(n)},
                                {QStringLiteral("loaitien"), l.currency.isEmpty() ? yearendtest::kDong : l.currency},
                                {QStringLiteral("tennguonkinhphino"), QStringLiteral("Kinh phí CĐ")},
                                {QStringLiteral("tennguonkinhphico"), QStringLiteral("Kinh phí CĐ")},
                                {QStringLiteral("MucNSCD"), l.item},
                                {QStringLiteral("tieumucNSCD"), l.subItem},
                                {QStringLiteral("IDNSCD"), l.reduce ? 1 : 0}};
                if (!l.currency.isEmpty()) {
                    r.set(QStringLiteral("StrSotienngoaite"), ChenDauCham(DinhDangSo(l.foreign, 2)));
                    r.set(QStringLiteral("strtygia"), shown(qint64(std::llround(double(l.amount) / l.foreign))));
                }
                if (!l.material.isEmpty()) {
                    r.set(QStringLiteral("tenvtts"), l.material);
                    r.set(QStringLiteral("masovtts"), QStringLiteral("VT01"));
                    r.set(QStringLiteral("donvitinh"), QStringLiteral("Ram"));
                    r.set(QStringLiteral("StrSoluong"), shown(qint64(l.quantity)));
                    r.set(QStringLiteral("StrDongia"), shown(l.price));
                }
                v.lines << r;
            }
            const vouchers::SaveResult r = vouchers::saveVoucher(fromSharedState(), v);
            EXPECT_TRUE(r.ok) << g.kind.toStdString() << " " << g.date.toStdString() << ": " << r.message.toStdString();
            if (!r.ok)
                return false;
        }
        return true;
    }

    static bool inPeriod(const QString& date, const QString& period)
    {
        const int month = date.mid(3, 2).toInt();
        const int q = (month - 1) / 3 + 1;
        const int of = kPeriods.indexOf(period) + 1;
        return of == 5 || q == of;
    }

    // The period's sums per item and per item and sub-item, reductions
    // against them.
    struct ItemSums {
        QMap<QString, qint64> byItem;
        QMap<QPair<QString, QString>, qint64> bySub;
        QSet<QString> posted;
    };
    static ItemSums itemSums(const QList<yeargen::Voucher>& year, const QString& period)
    {
        ItemSums s;
        for (const yeargen::Voucher& v : year) {
            if (!inPeriod(v.date, period))
                continue;
            for (const yeargen::Line& l : v.lines) {
                if (l.item.isEmpty())
                    continue;
                const qint64 a = l.reduce ? -l.amount : l.amount;
                s.byItem[l.item] += a;
                s.bySub[{l.item, l.subItem}] += a;
                s.posted << l.item;
            }
        }
        return s;
    }

    // The lines of the filled form: (item, sub-item) -> amount of the column.
    QMap<QPair<QString, QString>, qint64> filled(const QString& column)
    {
        QMap<QPair<QString, QString>, qint64> out;
        const db::Recordset r = s.query(
            QStringLiteral("SELECT masomuc, masotieumuc, total(%1) FROM work.chitieuNSCDtemp GROUP BY masomuc, masotieumuc")
                .arg(column));
        EXPECT_TRUE(r.ok()) << r.error().toStdString();
        for (int i = 0; i < r.recordCount(); ++i)
            out[{r.valueAt(i, 0).toString(), r.valueAt(i, 1).toString()}] = whole(r.valueAt(i, 2).toDouble());
        return out;
    }

    bool fill(const QString& title, const QString& period, const QString& kind)
    {
        budget::LineLoad l;
        l.title = title;
        l.mode = WindowMode::New;
        l.book = budget::Book::Entered;
        const budget::LoadedLines loaded = budget::NapDongBaoCao(fromSharedState(), l);
        EXPECT_TRUE(loaded.ok) << loaded.error.toStdString();
        budget::FillInput in;
        in.title = title;
        in.period = period;
        in.headerKind = kind;
        in.ownKind = kind;
        in.unitName = kUnit;
        in.book = budget::Book::Entered;
        in.mode = WindowMode::New;
        const budget::FillResult r = budget::LaySoLieuKeToan(fromSharedState(), in);
        EXPECT_TRUE(r.ok) << title.toStdString() << " " << period.toStdString() << ": " << r.message.toStdString();
        return loaded.ok && r.ok;
    }

    // The filled form saved as the unit's own report of the period (the
    // year's settlement makes its closing voucher); its id.
    qint64 save(const QString& title, const QString& period, const QString& kind)
    {
        budget::ReportToSave r;
        r.book = budget::Book::Entered;
        r.title = title;
        r.unitName = kUnit;
        r.header = {{"Loaibaocao", title}, {"Kybaocao", period}, {"Tendonvi", kUnit}, {"Loaidonvi", kind}, {"IDphongban", 0}};
        r.period = period;
        r.ownName = kUnit;
        const budget::BudgetSaveResult saved = budget::saveReport(fromSharedState(), r);
        EXPECT_TRUE(saved.ok) << title.toStdString() << " " << period.toStdString() << ": " << saved.message.toStdString();
        return saved.ok ? saved.id : 0;
    }

    // The saved report printed as the report window prints it, each page
    // laid out into a PDF; the PDF's text.
    QString print(qint64 id, const QString& title, const QString& period, const QString& kind)
    {
        struct ToPdf : books::BookPrinter {
            QString path, text;
            void print(const books::PrintJob& job) override
            {
                report::ReportRunner runner;
                books::prepareRunner(job, runner);
                text += testsupport::pdfText(runner, path);
            }
        } printer;
        printer.path = pf.file(QStringLiteral("form.pdf"));
        budgetprint::PrintRequest r;
        r.id = id;
        r.title = title;
        r.period = period;
        r.unitNameText = kUnit;
        r.unitBox = kUnit;
        r.unitKind = kind;
        budget::DocThongTinDonVi(G().gDbThamKhao, G().gDuongDanTCCD, r.ownUnit);
        const books::BuildResult b = budgetprint::printReport(books::bookContext(), r, printer).result;
        EXPECT_EQ(b, books::BuildResult::Printed) << title.toStdString() << " " << period.toStdString() << ": "
                                                  << rec->texts.join(u'\n').toStdString() << log().right(600).toStdString();
        return printer.text;
    }

    void checkForm(Findings& f, const QString& kind, const QList<yeargen::Voucher>& year, const QString& period,
                   const Form& form)
    {
        if (!form.settlement)
            return; // read beside its settlement form below
        if (!fill(form.title, period, kind))
            return;
        const ItemSums want = itemSums(year, period);
        const auto lines = filled(QStringLiteral("soquyettoan"));
        QSet<QString> formItems;
        const db::Recordset chart =
            s.query(QStringLiteral("SELECT DISTINCT muc FROM reference.MLNSCD WHERE [%1] > 0").arg(form.column));
        for (int i = 0; i < chart.recordCount(); ++i)
            formItems << chart.valueAt(i, 0).toString();
        const QString at = form.title.left(4) + u' ' + period + QStringLiteral(": ");

        qint64 receipts = 0, spending = 0;
        QStringList printable; // the figures of the lines found right
        for (const QString& item : want.posted) {
            const qint64 sum = want.byItem.value(item);
            (yeargen::sideOf(item) == yeargen::Side::Receipt ? receipts : spending) += sum;
            if (!formItems.contains(item)) {
                f.add(Fault::ItemOnNoLine, at + QStringLiteral("item %1 (%2) on no line").arg(item, shown(sum)));
                continue;
            }
            // The item's own line holds all of it.
            const qint64 got = lines.value({item, QStringLiteral("00")});
            if (got != sum)
                f.add(Fault::ItemTotalWrong, at + QStringLiteral("item %1 line %2, postings %3").arg(item, shown(got), shown(sum)));
            else if (sum > 0)
                printable << shown(sum);
        }
        // The totals: every receipt and every payment, and what is left.
        const qint64 gotIn = lines.value({QStringLiteral("I"), QStringLiteral("B")});
        const qint64 gotOut = lines.value({QStringLiteral("II"), QStringLiteral("B")});
        if (gotIn != receipts)
            f.add(Fault::TotalsWrong, at + QStringLiteral("receipts %1, postings %2").arg(shown(gotIn), shown(receipts)));
        if (gotOut != spending)
            f.add(Fault::TotalsWrong, at + QStringLiteral("spending %1, postings %2").arg(shown(gotOut), shown(spending)));
        if (formItems.contains(QStringLiteral("48"))) {
            const qint64 left = lines.value({QStringLiteral("48"), QStringLiteral("00")});
            if (left != receipts - spending)
                f.add(Fault::TotalsWrong, at + QStringLiteral("line 48 %1, postings %2").arg(shown(left), shown(receipts - spending)));
            else if (left != 0)
                printable << shown(left); // a quarter that spent more than it received prints its minus
        }

        // The book of the accounts by budget item tells each item as the
        // form does: the spending on 661, the receipts on 461.
        const QMap<QString, qint64> book661 = itemBook(QStringLiteral("661"), period, true);
        const QMap<QString, qint64> book461 = itemBook(QStringLiteral("461"), period, false);
        for (const QString& item : want.posted) {
            if (!formItems.contains(item))
                continue;
            static const QStringList on661{"27", "29", "31", "34", "40"}, on461{"22", "23", "24", "25", "26", "45", "46"};
            const bool spent = on661.contains(item);
            if (!spent && !on461.contains(item))
                continue;
            const qint64 inBook = (spent ? book661 : book461).value(item);
            const qint64 inForm = lines.value({item, QStringLiteral("00")});
            if (inBook != inForm)
                f.add(Fault::FormsDisagree, at + QStringLiteral("item %1: %2 in the book of %3, %4 on the form")
                                                     .arg(item, shown(inBook), spent ? QStringLiteral("661") : QStringLiteral("461"),
                                                          shown(inForm)));
        }

        // Saved, and printed with every figure of its right lines.
        const qint64 id = save(form.title, period, kind);
        if (id) {
            const QString paper = print(id, form.title, period, kind);
            for (const QString& figure : printable)
                if (!paper.contains(figure))
                    f.add(Fault::PrintedWrong, at + QStringLiteral("%1 not printed").arg(figure));
        }

        // The service unit's B09 spends what its B08b spends.
        if (form.title == kB08b) {
            qint64 serviceSpending = 0;
            for (auto it = want.byItem.begin(); it != want.byItem.end(); ++it)
                if (it.key() >= QLatin1String("27") && it.key() <= QLatin1String("37"))
                    serviceSpending += it.value();
            if (!fill(kB09, period, kind))
                return;
            const auto b09 = filled(QStringLiteral("soquyettoancoso"));
            const qint64 spent = b09.value({QStringLiteral("02"), QStringLiteral("00")});
            if (spent != gotOut || spent != serviceSpending)
                f.add(Fault::FormsDisagree, at + QStringLiteral("B09 spending %1, B08b %2, postings %3")
                                                     .arg(shown(spent), shown(gotOut), shown(serviceSpending)));
            if (const qint64 b09id = save(kB09, period, kind)) {
                const QString paper = print(b09id, kB09, period, kind);
                if (serviceSpending > 0 && spent == serviceSpending && !paper.contains(shown(spent)))
                    f.add(Fault::PrintedWrong, at + QStringLiteral("B09 spending %1 not printed").arg(shown(spent)));
            }
        }
    }

    // The book "Sổ tổng hợp tài khoản theo mục lục TCCĐ" of `account` for
    // the period: per item its turnover, debit less credit on the spending
    // side, credit less debit on the receipts side.
    QMap<QString, qint64> itemBook(const QString& account, const QString& period, bool debitSide)
    {
        struct Rows : books::BookPrinter {
            QMap<QString, qint64> byItem;
            bool debit = true;
            void print(const books::PrintJob& job) override
            {
                const db::Recordset& r = job.rows;
                for (int i = 0; i < r.recordCount(); ++i) {
                    // The book's rows carry amounts as shown.
                    const qint64 no = std::llround(r.valueAt(i, QStringLiteral("sophatsinhvndno")).toDouble());
                    const qint64 co = std::llround(r.valueAt(i, QStringLiteral("sophatsinhvndco")).toDouble());
                    byItem[r.valueAt(i, QStringLiteral("mucNSCD")).toString()] += debit ? no - co : co - no;
                }
            }
        } printer;
        printer.debit = debitSide;
        const int q = kPeriods.indexOf(period) + 1;
        books::BookRequest r;
        r.bookName = QStringLiteral("Sổ tổng hợp tài khoản theo mục lục TCCĐ");
        r.startKey = q == 5 ? QStringLiteral("20150101")
                            : QStringLiteral("2015%1").arg((q - 1) * 3 + 1, 2, 10, QChar(u'0')) + QStringLiteral("01");
        r.endKey = q == 5 ? QStringLiteral("20151231")
                          : QStringLiteral("2015%1%2").arg(q * 3, 2, 10, QChar(u'0')).arg(q == 1 || q == 4 ? 31 : 30);
        r.periodTitle = period + QStringLiteral(" năm 2015");
        r.account = account;
        r.accountHeads = books::accountHeadsInUse(books::bookContext());
        const books::BuildResult b = books::LapVaInSo(books::bookContext(), 14, r, printer);
        EXPECT_TRUE(b == books::BuildResult::Printed || b == books::BuildResult::Empty)
            << account.toStdString() << " " << period.toStdString() << ": " << rec->texts.join(u'\n').toStdString() << log().right(400).toStdString();
        return printer.byItem;
    }

    // Closing balances per account (debit positive), from the openings and
    // the postings.
    QMap<QString, qint64> balances(const QList<yeargen::Voucher>& year) const
    {
        QMap<QString, qint64> b;
        for (const yeargen::Opening& o : opened_)
            b[o.account] += o.debit - o.credit;
        for (const yeargen::Voucher& v : year)
            for (const yeargen::Line& l : v.lines) {
                b[l.debit] += l.amount;
                b[l.credit] -= l.amount;
            }
        return b;
    }

    void checkTrialBalance(Findings& f, const QList<yeargen::Voucher>& year)
    {
        if (!LapTongHopTaiKhoan(fromSharedState(), QStringLiteral("20150101"), QStringLiteral("20151231"),
                                QStringLiteral("not empty"), {}, {}, {}, {}, {}, {}, QStringLiteral("matk"), false)) {
            f.add(Fault::TrialBalance, QStringLiteral("the account summary failed"));
            return;
        }
        const db::Recordset r = s.query(QStringLiteral("SELECT matk, total(soducuoikyvndno), total(soducuoikyvndco),"
                                                       " total(sophatsinhvndno), total(sophatsinhvndco)"
                                                       " FROM work.tonghoptaikhoan GROUP BY matk"));
        QMap<QString, qint64> got;
        qint64 debits = 0, credits = 0;
        // By account head, as the summary of every account gives them.
        for (int i = 0; i < r.recordCount(); ++i) {
            got[r.valueAt(i, 0).toString().left(3)] += whole(r.valueAt(i, 1).toDouble()) - whole(r.valueAt(i, 2).toDouble());
            debits += whole(r.valueAt(i, 3).toDouble());
            credits += whole(r.valueAt(i, 4).toDouble());
        }
        if (debits != credits)
            f.add(Fault::TrialBalance, QStringLiteral("debits %1, credits %2").arg(shown(debits), shown(credits)));
        QMap<QString, qint64> want;
        for (auto [account, balance] : balances(year).asKeyValueRange())
            want[account.left(3)] += balance;
        for (auto it = want.begin(); it != want.end(); ++it)
            if (got.value(it.key()) != it.value())
                f.add(Fault::TrialBalance,
                      QStringLiteral("%1 closes at %2, postings %3").arg(it.key(), shown(got.value(it.key())), shown(it.value())));
    }

    // The closing voucher the year's settlement made when it was saved as
    // the unit's own: its lines taken into `closing`, after which the
    // spending and the remittances stand empty.
    void closeYear(Findings& f, QMap<QString, qint64>& closing)
    {
        const db::Recordset lines = s.query(
            QStringLiteral("SELECT l.matkno, l.matkco, l.sotienvnd FROM finance.chitietct l JOIN finance.chungtu c ON c.id = l.idct"
                           " WHERE c.noidunggiaodich <> 'Năm sinh ra' OR c.noidunggiaodich IS NULL"));
        for (int i = 0; i < lines.recordCount(); ++i) {
            const qint64 a = whole(lines.valueAt(i, 2).toDouble());
            closing[lines.valueAt(i, 0).toString()] += a;
            closing[lines.valueAt(i, 1).toString()] -= a;
        }
        for (const char* emptied : {"661", "353"})
            if (closing.value(QLatin1String(emptied)) != 0)
                f.add(Fault::ClosingLeaves, QStringLiteral("%1 closes at %2 after the closing voucher")
                                                .arg(QLatin1String(emptied), shown(closing.value(QLatin1String(emptied)))));
    }

    // The stock carried into 2016: each material's quantity and value left
    // at the year's end.
    void carryStock(Findings& f, const QList<yeargen::Voucher>& year)
    {
        QMap<QString, QPair<double, qint64>> want;
        for (const yeargen::Voucher& v : year)
            for (const yeargen::Line& l : v.lines) {
                if (l.material.isEmpty())
                    continue;
                const bool in = l.debit.startsWith(QLatin1String("15"));
                want[l.material].first += in ? l.quantity : -l.quantity;
                want[l.material].second += in ? l.amount : -l.amount;
            }
        for (auto it = want.begin(); it != want.end();)
            it = it.value().first == 0 && it.value().second == 0 ? want.erase(it) : std::next(it);
        nextExec(QStringLiteral("DELETE FROM n.vattuHHdaunam"));
        ChuyenVatTuTon(fromSharedState());
        QMap<QString, QPair<double, qint64>> got;
        for (const QString& row : nextRows(QStringLiteral("SELECT tenvtts, total(soluongton), total(sotienvndton)"
                                                          " FROM n.vattuHHdaunam GROUP BY tenvtts"))) {
            const QStringList c = row.split(u'|');
            if (c.size() == 3)
                got[c[0]] = {c[1].toDouble() / 1000, whole(c[2].toDouble())};
        }
        if (got != want) {
            QStringList diff;
            for (auto it = want.begin(); it != want.end(); ++it)
                diff << QStringLiteral("%1 closes at %2 for %3").arg(it.key()).arg(it.value().first).arg(shown(it.value().second));
            for (auto it = got.begin(); it != got.end(); ++it)
                diff << QStringLiteral("%1 opens at %2 for %3").arg(it.key()).arg(it.value().first).arg(shown(it.value().second));
            f.add(Fault::CarryWrong, diff.join(QStringLiteral("; ")));
        }
    }

    // The carry into 2016: its openings by account head are the year's
    // closing balances.
    void carry(Findings& f, const QMap<QString, qint64>& closing)
    {
        rec->answers = {QStringLiteral("yes"), QStringLiteral("yes"), QStringLiteral("yes")};
        ChuyenSoDuTaiKhoan(fromSharedState());
        QMap<QString, qint64> want, got;
        for (auto it = closing.begin(); it != closing.end(); ++it)
            if (it.value() != 0)
                want[it.key().left(3)] += it.value();
        for (const QString& row : nextRows(QStringLiteral("SELECT matk, total(sodudaunamvndno), total(sodudaunamvndco)"
                                                          " FROM n.sodudaunam GROUP BY matk"))) {
            const QStringList c = row.split(u'|');
            if (c.size() == 3)
                got[c[0].left(3)] += whole(c[1].toDouble()) - whole(c[2].toDouble());
        }
        for (auto it = got.begin(); it != got.end();)
            it = it.value() == 0 ? got.erase(it) : std::next(it);
        if (got != want) {
            QStringList diff;
            for (const QString& k : QSet<QString>(want.keyBegin(), want.keyEnd()) + QSet<QString>(got.keyBegin(), got.keyEnd()))
                if (want.value(k) != got.value(k))
                    diff << QStringLiteral("%1 opens at %2, closes at %3").arg(k, shown(got.value(k)), shown(want.value(k)));
            diff.sort();
            f.add(Fault::CarryWrong, diff.join(QStringLiteral("; ")));
        }
    }

    QList<yeargen::Opening> opened_;

public:
    // Runs `seed` of `kind` and holds what it found against the table.
    void expectYear(const QString& kind, quint64 seed)
    {
        std::printf("genyear: GENYEAR_KIND='%s' GENYEAR_SEED=%llu\n", kind.toUtf8().constData(), (unsigned long long)seed);
        std::fflush(stdout);
        SCOPED_TRACE(QStringLiteral("GENYEAR_KIND='%1' GENYEAR_SEED=%2").arg(kind).arg(seed).toStdString());
        const Findings f = runYear(kind, seed);
        if (qEnvironmentVariableIsSet("GENYEAR_VERBOSE"))
            for (auto it = f.found.begin(); it != f.found.end(); ++it)
                std::printf("genyear: %s:\n  %s\n", name(it.key()),
                            it.value().join(QStringLiteral("\n  ")).toUtf8().constData());
        QSet<Fault> known;
        for (const KnownFault& k : kKnownFaults)
            if (kind == QString::fromUtf8(k.kind))
                known << k.fault;
        for (auto it = f.found.begin(); it != f.found.end(); ++it)
            EXPECT_TRUE(known.contains(it.key()))
                << name(it.key()) << ":\n  " << it.value().join(QStringLiteral("\n  ")).toStdString();
        for (const KnownFault& k : kKnownFaults) {
            if (kind != QString::fromUtf8(k.kind))
                continue;
            EXPECT_TRUE(f.found.contains(k.fault))
                    << "the known fault \"" << name(k.fault) << "\" (" << k.why
                    << ") no longer shows: take its row out of kKnownFaults";
        }
    }
};

TEST_F(GeneratedYears, EveryUnitKindsYearAddsUp)
{
    const qint64 seconds = qEnvironmentVariableIntValue("GENYEAR_SECONDS");
    const QString onlyKind = qEnvironmentVariable("GENYEAR_KIND");
    quint64 seed = qEnvironmentVariableIsSet("GENYEAR_SEED") ? qEnvironmentVariable("GENYEAR_SEED").toULongLong() : 101;
    const QStringList kinds = onlyKind.isEmpty() ? kUnitKinds : QStringList{onlyKind};
    if (seconds <= 0) {
        // The normal suite: two fixed seeds of each kind.
        for (const QString& kind : kinds)
            for (quint64 s : {seed, seed + 1}) {
                expectYear(kind, s);
                if (HasFailure())
                    return;
            }
        return;
    }
    const qint64 end = QDateTime::currentSecsSinceEpoch() + seconds;
    while (QDateTime::currentSecsSinceEpoch() < end && !HasFailure()) {
        for (const QString& kind : kinds)
            expectYear(kind, seed);
        ++seed;
    }
}

} // namespace
