// Generated years of every unit kind of the starter list: a seeded year of
// vouchers (tests/support/yeargenerator.h) written through the voucher
// writer on the starter chart, with postings on every budget item line the
// unit is offered, over the balances and the assets the year opens with, the
// unit's estimate of the year and its spending decisions (B06) registered.
// Every form the kind makes is filled from the accounts as the report
// window's "&Dữ liệu KT" fills it (with the estimate, the cumulative column
// and the opening line of the earlier figures), for each period of the
// window's list in the order a year brings them, saved as the unit's own
// report (the half-years and the year with their closing vouchers) and
// printed to PDF; the balances are carried into the next year, whose
// estimate takes this year's figures. Each is checked against a model the
// test keeps of its own, worked from the postings and the form definitions
// (the lines of the starter chart and the rules each form's lines follow):
//  - every line of every form, each of its twelve figures, the lines that
//    must stay empty included; the printed form's every row, figure by
//    figure under its caption, read back from the PDF;
//  - the settlement as the book of the accounts by budget item tells it;
//  - the account summary is the postings' trial balance;
//  - the closing vouchers: each the settlement's save must make (which
//    accounts, funds and amounts close the period's spending and what it
//    remits upwards), line by line with their summary rows, and that they
//    empty the spending and remittance accounts;
//  - an office consolidates the settlements of three grassroots units below
//    it, each with a generated year of its own, its fundamental figures and
//    its way of sending them, for every period: each line of its B08-
//    against the model's sums of the units' forms, and so their asset
//    reports (B20) and estimates (B15) of the year; its summary book (S84) of
//    the year saved, and the closing vouchers the save makes, each line with
//    the unit on the side its kind names, against the book's unit rows;
//  - the next year opens with the closing balance of every account, the
//    fund account's balances row by row (fund, state budget item and
//    sub-item apart) and the stock left, and its estimate holds this year's
//    settlement.
// Faults still being mended stand in a table of their own (kKnownFaults): a
// kind's row there is expected to show; once mended, the row goes.
//
// The normal suite runs a few fixed seeds of each kind. The long run
// (README, "Generated years"): GENYEAR_SECONDS runs seeds until that many
// seconds have passed, from GENYEAR_SEED on (GENYEAR_KIND: one kind only);
// each seed's line "genyear: GENYEAR_KIND=... GENYEAR_SEED=..." replays it;
// GENYEAR_VERBOSE prints every finding, the known ones too.
#include "yearend/yearend_fixture.h"
#include "support/runcontexts.h"
#include "support/yeargenerator.h"

#include "balances/openingbalances.h"
#include "books/printjob_ui.h"
#include "budget/budgetfill.h"
#include "budget/budgetprefill.h"
#include "budget/budgetprint.h"
#include "budget/budgetregister.h"
#include "budget/budgetsave.h"
#include "budget/budgettemplates.h"
#include "budget/consolidate.h"
#include "core/accountsummary.h"
#include "core/assetcalc.h"
#include "core/numbers.h"
#include "core/writecontext.h"
#include "platform/report/reportrunner.h"
#include "startup/databases.h"
#include "support/printedtable.h"
#include "startup/referencelists.h"
#include "vouchers/voucherwriter.h"
#include "yearend/carryforward.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <array>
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
// The order the kinds run in: the offices first, whose years hold the
// consolidations of the units below, so that a timed run reaches them
// early whatever the machine's speed.
const QStringList kRunOrder = kUnitKinds.mid(6) + kUnitKinds.mid(0, 6);

const QString kB07b = QStringLiteral("B07b-Báo cáo quyết toán của CĐ cơ sở có cơ sở thành viên");
const QString kUnit = QStringLiteral("Công đoàn Sông Hồng");
const QString kYear = QStringLiteral("Cả năm");
// The periods of the window's list, in the order a year brings them.
const QStringList kPeriods{QStringLiteral("Quý I"),  QStringLiteral("Quý II"),           QStringLiteral("6 tháng đầu năm"),
                           QStringLiteral("Quý III"), QStringLiteral("Quý IV"),           QStringLiteral("6 tháng cuối năm"),
                           kYear};

// ---- Periods ----

// The days of a period as month * 100 + day.
struct Span {
    int from = 0, to = 0;
    bool startsTheYear() const { return from == 101; }
    bool holds(int day) const { return from <= day && day <= to; }
};
Span spanOf(const QString& period)
{
    static const QMap<QString, Span> spans{
        {QStringLiteral("Quý I"), {101, 331}},           {QStringLiteral("Quý II"), {401, 630}},
        {QStringLiteral("Quý III"), {701, 930}},         {QStringLiteral("Quý IV"), {1001, 1231}},
        {QStringLiteral("6 tháng đầu năm"), {101, 630}}, {QStringLiteral("6 tháng cuối năm"), {701, 1231}},
        {kYear, {101, 1231}},
    };
    return spans.value(period);
}
int dayOf(const QString& date) { return date.mid(3, 2).toInt() * 100 + date.left(2).toInt(); }

// ---- Figures ----

// The twelve figures of a report line, in the order of the line's columns.
enum Col { DT, DTcs, DTqh, DTtn, QT, QTcs, QTqh, QTtn, LK, DDT, DQT, UTH, kColumns };
const char* const kColumnName[kColumns] = {"Sodutoan",        "Sodutoancoso",     "Sodutoancqqh", "Sodutoancqtn",
                                           "Soquyettoan",     "Soquyettoancoso",  "Soquyettoancqqh",
                                           "Soquyettoancqtn", "Soluyke",          "Soduyetdutoan",
                                           "Soduyetquyettoan", "SouocTHnamtruoc"};
using Figures = std::array<qint64, kColumns>; // whole dong (quantities whole); 0 shows empty
using Key = QPair<QString, QString>;          // item (asset kind), sub-item (unit of measure)

// A form's lines in the layout's order, each with its figures.
struct Lines {
    QList<Key> order;
    QMap<Key, Figures> fig;
    QMap<Key, QString> name;
    Figures& at(const QString& item, const QString& sub) { return fig[{item, sub}]; }
    qint64 get(const QString& item, const QString& sub, Col c) const { return fig.value({item, sub}).at(c); }
    bool has(const QString& item, const QString& sub) const { return fig.contains({item, sub}); }
};

// A figure as every form shows it: "." between thousands, a leading "-",
// nothing for 0.
QString shown(qint64 v)
{
    if (v == 0)
        return QString();
    QString d = QString::number(v < 0 ? -v : v);
    for (qsizetype i = d.size() - 3; i > 0; i -= 3)
        d.insert(i, u'.');
    return v < 0 ? u'-' + d : d;
}

qint64 whole(double storedTimesThousand) { return qint64(std::llround(storedTimesThousand / 1000.0)); }

// The fund a generated line is written on, both sides.
QString fundOf(const yeargen::Line& l) { return l.fund.isEmpty() ? QStringLiteral("Kinh phí CĐ") : l.fund; }
// The accounts the unit keeps by state budget item and sub-item besides its
// fund, as its chart says (SetUp).
const QStringList kByStateItem{QStringLiteral("461")};

// What a check found wrong, by kind of fault.
enum class Fault {
    FormFailed,     // a form did not fill, save or print
    LineWrong,      // a line of a form holds other than the model's figures
    LinesWrong,     // a form has lines its layout has not, or lacks some
    PrintedWrong,   // the printed form shows other than its lines
    FormsDisagree,  // the book of the accounts by item tells other than the form
    TrialBalance,   // the account summary is not the postings' balances
    ClosingLeaves,  // the closing vouchers leave spending or remittances open
    ClosingWrong,   // a closing voucher other than the settlement must make
    CarryWrong,     // the next year opens other than the year closes
    Consolidated,   // a consolidation of the units below other than their forms' sums
};
const char* name(Fault f)
{
    switch (f) {
    case Fault::FormFailed: return "form failed";
    case Fault::LineWrong: return "line wrong";
    case Fault::LinesWrong: return "lines wrong";
    case Fault::PrintedWrong: return "printed wrong";
    case Fault::FormsDisagree: return "forms disagree";
    case Fault::TrialBalance: return "trial balance";
    case Fault::ClosingLeaves: return "closing leaves balance";
    case Fault::ClosingWrong: return "closing voucher wrong";
    case Fault::CarryWrong: return "carry wrong";
    case Fault::Consolidated: return "consolidation wrong";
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
const std::vector<KnownFault> kKnownFaults = {};

struct Findings {
    QMap<Fault, QStringList> found;
    void add(Fault f, const QString& what) { found[f] << what; }
};

// ---- What a kind makes ----

enum class Family { Grassroots, Office, Service };
Family familyOf(const QString& kind)
{
    if (kind.startsWith(QStringLiteral("Cơ quan")))
        return Family::Office;
    if (kind == QStringLiteral("Đơn vị trực thuộc"))
        return Family::Service;
    return Family::Grassroots;
}
// The settlement forms of a family, with the chart column of each layout.
struct Form {
    QString title;
    QString column;
};
QList<Form> settlementsOf(Family f)
{
    switch (f) {
    case Family::Office: return {{kB08, QStringLiteral("THquyettoan")}};
    case Family::Service: return {{kB08b, QStringLiteral("B08b")}, {kB09, QStringLiteral("BCketquaSNCT")}};
    case Family::Grassroots: break;
    }
    return {{kB07, QStringLiteral("quyettoan")}, {kB07b, QStringLiteral("B07b")}};
}

// A report saved in the model: its kind code, period, id and lines.
struct Saved {
    QString code, period;
    qint64 id = 0;
    Lines lines;
};

class GeneratedYears : public yearendtest::Fixture {
protected:
    void SetUp() override
    {
        yearendtest::Fixture::SetUp();
        if (HasFatalFailure())
            return;
        // The starter charts of accounts, of budget items and of asset kinds,
        // as installed.
        ASSERT_TRUE(s.attach(QStringLiteral("starter"), testsupport::templateDir() + QStringLiteral("/HTTKgoc.MDB")));
        for (const char* t : {"taikhoan", "MLNSCD", "loaict", "nguonkp", "loaits"}) {
            exec(QStringLiteral("DELETE FROM reference.%1").arg(QLatin1String(t)));
            exec(QStringLiteral("INSERT INTO reference.%1 SELECT * FROM starter.%1").arg(QLatin1String(t)));
        }
        ASSERT_TRUE(s.detach(QStringLiteral("starter")));
        // The union officials among the fundamental figures: on a grassroots
        // unit's settlement its own (17) and those of the public-service
        // units it has (21); on the consolidated one by level (18 to 21)
        // under their total (17).
        struct Official {
            const char *item, *sub, *name;
            int own, consolidated; // the line's order on each form, 0 none
        };
        static const Official officials[] = {
            {"17", "00", "Số cán bộ công đoàn", 25, 111},
            {"18", "00", "Cán bộ cơ quan công đoàn cấp tỉnh, thành phố", 0, 112},
            {"18", "01", "Cán bộ chuyên trách", 0, 113},
            {"18", "02", "Người lao động khác", 0, 114},
            {"19", "00", "Cán bộ công đoàn cấp trên cơ sở", 0, 115},
            {"19", "01", "Cán bộ chuyên trách", 0, 116},
            {"19", "02", "Người lao động khác", 0, 117},
            {"20", "00", "Cán bộ công đoàn cơ sở, nghiệp đoàn", 0, 118},
            {"21", "00", "Cán bộ công đoàn đơn vị sự nghiệp", 26, 119},
        };
        for (const Official& o : officials)
            insert(db::schema::Reference, QStringLiteral("MLNSCD"),
                   {{"muc", o.item}, {"tieumuc", o.sub}, {"chitieu", QString::fromUtf8(o.name)}, {"ploaibc", 2},
                    {"quyettoan", o.own}, {"THquyettoan", o.consolidated}});
        // A unit that receives the state's money keeps its fund account by
        // state budget item and sub-item too.
        for (const QString& account : kByStateItem)
            exec(QStringLiteral("UPDATE reference.taikhoan SET MLNSNN = 1 WHERE mataikhoan = ?"), {account});
        exec(QStringLiteral("DELETE FROM reference.thongtinchung"));
        insert(db::schema::Reference, QStringLiteral("thongtinchung"),
               {{"tendonvi", kUnit}, {"loaidonvi", kUnitKinds.first()}, {"solanupdate", 1}});
        G().gQuyenHan = QStringLiteral("Ks-Ts-Ns");
        QDir(pf.path()).mkpath(QStringLiteral("report"));
        for (const QString& f : QDir(testsupport::layoutDir()).entryList({"*.rpt"}))
            QFile::copy(testsupport::layoutDir() + u'/' + f, pf.file(QStringLiteral("report/") + f));
        // The stored queries the report window keeps for its prints.
        budget::updateStoredQueries(G().gDbTaiChinh, G().gDbThamKhao, G().gDbHTLocal);
        for (const QString& column : {QStringLiteral("quyettoan"), QStringLiteral("B07b"), QStringLiteral("THquyettoan"),
                                      QStringLiteral("B08b"), QStringLiteral("BCketquaSNCT"), QStringLiteral("khoanchi"),
                                      QStringLiteral("dutoan"), QStringLiteral("THdutoan")})
            layouts_[column] = layoutOf(column);
        const db::Recordset kinds = s.query(QStringLiteral("SELECT maloaits, tenloaits, donvitinh, lachitiet FROM"
                                                           " reference.loaits WHERE TSCD > 0 ORDER BY TSCD"));
        for (int i = 0; i < kinds.recordCount(); ++i) {
            const QString code = kinds.valueAt(i, 0).toString();
            assetLines_.order << Key{code, kinds.valueAt(i, 2).toString()};
            assetLines_.name[assetLines_.order.last()] = kinds.valueAt(i, 1).toString();
            if (kinds.valueAt(i, 3).toString() == QLatin1String("CT"))
                leafKinds_ << code;
        }
    }

    // The year of `kind` drawn from `seed`, written, filled, closed and
    // carried; what was found wrong.
    Findings runYear(const QString& kind, quint64 seed)
    {
        Findings f;
        findings_ = &f;
        saved_.clear();
        pdfChecks_.clear();
        for (const char* t : {"chungtu", "chitietct", "tonghopchitietct", "vattuHH", "tonghopvattuHH", "baocaoNSCD",
                              "chitieuNSCD", "sodudaunam"})
            exec(QStringLiteral("DELETE FROM finance.%1").arg(QLatin1String(t)));
        for (const char* t : {"TSCD", "ChitietNGHM"})
            exec(QStringLiteral("DELETE FROM assets.%1").arg(QLatin1String(t)));
        for (const char* t : {"sodudaunam", "vattuHHdaunam", "baocaoNSCD", "chitieuNSCD"})
            nextExec(QStringLiteral("DELETE FROM n.%1").arg(QLatin1String(t)));
        family_ = familyOf(kind);
        kind_ = kind;

        yeargen::Generator generator(seed, 2015);
        rates_ = generator.rates();
        exec(QStringLiteral("UPDATE reference.thongtinchung SET loaidonvi = ?, Chucdanhthutruong = ?"),
             {kind, QStringLiteral("%1-%2").arg(rates_.first).arg(rates_.second)});
        DocThongTinChung();
        if (family_ == Family::Office)
            checkConsolidation(seed);

        // The item lines the unit is offered, as its voucher window offers them.
        QList<yeargen::Item> offered;
        const db::Recordset items = s.query(referencelists::unionItemsSql());
        EXPECT_TRUE(items.ok()) << items.error().toStdString();
        for (int r = 0; r < items.recordCount(); ++r)
            offered << yeargen::Item{items.valueAt(r, QStringLiteral("muc")).toString(),
                                     items.valueAt(r, QStringLiteral("tieumuc")).toString()};
        EXPECT_FALSE(offered.isEmpty());

        assets_ = generator.heldAssets(leafKinds_);
        openings_ = generator.openings(assets_);
        year_ = generator.year(offered, leafKinds_, assets_);
        const QString estimateColumn = family_ == Family::Office ? QStringLiteral("THdutoan") : QStringLiteral("dutoan");
        QList<yeargen::Item> estimateLines;
        for (const Key& k : layouts_.value(estimateColumn).order)
            estimateLines << yeargen::Item{k.first, k.second};
        estimate_.clear();
        for (const yeargen::FormLine& l : generator.estimate(estimateLines))
            estimate_[{l.item, l.subItem}] = l.estimate;
        decisions_ = generator.decisions(kPeriods);
        if (!open(openings_) || !holdAssets() || !write(year_))
            return f;
        if (family_ != Family::Service)
            registerReport(family_ == Family::Office ? kB15 : kB14, kYear, estimate_, {});
        for (const yeargen::Decision& d : decisions_) {
            QMap<Key, qint64> est, dec;
            for (const yeargen::FormLine& l : d.lines) {
                est[{l.item, l.subItem}] = l.estimate;
                dec[{l.item, l.subItem}] = l.decision;
            }
            registerReport(kB06, d.period, est, dec);
        }

        checkTrialBalance(f);
        for (const QString& period : kPeriods)
            for (const Form& form : settlementsOf(family_))
                checkSettlement(f, form, period);
        if (family_ != Family::Grassroots)
            for (const QString& period : kPeriods)
                if (period == kYear || decisionOf(period))
                    checkForm(kB05, period, b05(period));
        checkForm(kB20, kYear, b20());
        checkClosingVouchers(f);
        QMap<QString, qint64> closing = balances();
        closeYear(f, closing);
        carry(f, closing);
        carryStock(f);
        if (family_ != Family::Service)
            checkNextEstimate(f);
        checkPdfs();
        findings_ = nullptr;
        return f;
    }

private:
    // ---- Writing the year ----

    // The openings typed as the opening balances window saves them.
    bool open(const QList<yeargen::Opening>& openings)
    {
        for (const yeargen::Opening& o : openings) {
            const balances::RowResult r = balances::saveRow(
                testsupport::sharedWriteContext(), 0,
                {{"matk", o.account}, {"loaitien", yearendtest::kDong},
                 {"Sodudaunamvndno", double(o.debit) * 1000}, {"Sodudaunamvndco", double(o.credit) * 1000},
                 {"Strsodudaunamvndno", shown(o.debit)}, {"Strsodudaunamvndco", shown(o.credit)},
                 {"tennguonkinhphi", QStringLiteral("Kinh phí CĐ")}});
            EXPECT_TRUE(r.ok) << o.account.toStdString() << ": " << r.message.toStdString();
            if (!r.ok)
                return false;
        }
        return true;
    }

    // The assets held when the year opens, in the register as the asset
    // window keeps it: each bought the year before, its movement recomputed.
    bool holdAssets()
    {
        QMap<QString, int> numbers;
        for (const yeargen::Asset& a : assets_) {
            if (!a.held)
                continue;
            const int no = ++numbers[a.kind];
            const qint64 link = 880000 + numbers.size() * 100 + no;
            const qint64 id = insert(db::schema::Assets, QStringLiteral("TSCD"),
                                     {{"MaloaiTS", a.kind},
                                      {"SoTS", no},
                                      {"SohieuTS", a.kind + u'-' + QString::number(no).rightJustified(4, u'0')},
                                      {"TenTS", a.name},
                                      {"IDCTtang", link},
                                      {"Tenphongban", QStringLiteral("Văn phòng")}});
            insert(db::schema::Assets, QStringLiteral("ChitietNGHM"),
                   {{"IDTSCD", id},
                    {"idct", link},
                    {"Sohieuct", QStringLiteral("GT %1").arg(link)},
                    {"Ngayct", a.boughtOn},
                    {"ngayctchuan", a.boughtOn.mid(6, 4) + a.boughtOn.mid(3, 2) + a.boughtOn.left(2)},
                    {"nam", a.boughtOn.mid(6, 4)},
                    {"soluongtang", a.quantity * 1000},
                    {"Strsoluongtang", QString::number(a.quantity)},
                    {"dongiatang", double(a.cost / a.quantity) * 1000},
                    {"LoaichitietNGHM", QStringLiteral("Ghi tăng TS")}});
            db::Recordset r = db::Recordset::dynaset(s, QStringLiteral("SELECT * FROM assets.TSCD WHERE ID = ?"), {id});
            r.moveFirst();
            EXPECT_TRUE(TinhChiTietTSCD(testsupport::sharedWriteContext(), r, 0, QStringLiteral("tructiep")));
        }
        return !HasFailure();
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
                                {QStringLiteral("tennguonkinhphino"), fundOf(l)},
                                {QStringLiteral("tennguonkinhphico"), fundOf(l)},
                                {QStringLiteral("MucNSNN"), l.stateItem},
                                {QStringLiteral("TieumucNSNN"), l.stateSubItem},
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
                if (l.assetPosting != yeargen::AssetPosting::None) {
                    const yeargen::Asset& a = assets_.at(l.asset);
                    r.set(QStringLiteral("tenvtts"), a.name);
                    r.set(QStringLiteral("StrSoluong"), QString::number(a.quantity));
                    if (l.assetPosting == yeargen::AssetPosting::Bought) {
                        // The asset's kind typed by its code: the voucher
                        // writer makes the asset as a pick of the kind would.
                        r.set(QStringLiteral("LoaibuttoanTS"), QStringLiteral("Ghi tăng TS"));
                        r.set(QStringLiteral("masovtts"), a.kind);
                        r.set(QStringLiteral("IDloaitien"), 0);
                        r.set(QStringLiteral("tylehaomon"), 0);
                    } else {
                        const db::Recordset held = s.query(
                            QStringLiteral("SELECT SohieuTS, IDCTtang FROM assets.TSCD WHERE TenTS = ?"), {a.name});
                        EXPECT_EQ(held.recordCount(), 1) << a.name.toStdString();
                        if (held.recordCount() != 1)
                            return false;
                        r.set(QStringLiteral("LoaibuttoanTS"), QStringLiteral("Ghi giảm GT còn lại"));
                        r.set(QStringLiteral("masovtts"), held.valueAt(0, 0).toString());
                        r.set(QStringLiteral("IDTSCD"), held.valueAt(0, 1));
                    }
                }
                v.lines << r;
            }
            vouchers::SaveOptions o;
            o.ask = [&g](const QString& q) {
                ADD_FAILURE() << g.kind.toStdString() << " " << g.date.toStdString() << " asked: " << q.toStdString();
                return false;
            };
            const vouchers::SaveResult r = vouchers::saveVoucher(testsupport::sharedWriteContext(), v, o);
            EXPECT_TRUE(r.ok) << g.kind.toStdString() << " " << g.date.toStdString() << ": " << r.message.toStdString();
            if (!r.ok)
                return false;
        }
        return true;
    }

    // A report of the unit registered in the input book (an estimate, a
    // decision): each line's estimate, and decision when given.
    void registerReport(const QString& title, const QString& period, const QMap<Key, qint64>& estimate,
                   const QMap<Key, qint64>& decision)
    {
        const qint64 id = insert(db::schema::Finance, QStringLiteral("baocaoNSCD"),
                                 {{"loaibaocao", title}, {"kybaocao", period}, {"Tendonvi", kUnit}, {"Loaidonvi", kind_},
                                  {"IDphongban", 0}});
        int stt = 0;
        for (auto it = estimate.begin(); it != estimate.end(); ++it) {
            const qint64 d = decision.value(it.key());
            insert(db::schema::Finance, QStringLiteral("chitieuNSCD"),
                   {{"IDdonvi", id}, {"tendonvi", kUnit}, {"Ploaibc", "1"}, {"STT", ++stt}, {"masomuc", it.key().first},
                    {"masotieumuc", it.key().second}, {"Sodutoan", double(it.value()) * 1000},
                    {"StrSodutoan", shown(it.value())}, {"Soquyettoancqtn", double(d) * 1000},
                    {"StrSoquyettoancqtn", shown(d)}});
        }
    }

    // ---- The model: the form definitions ----

    // A layout of the chart: its lines in the layout's order, each named.
    Lines layoutOf(const QString& column)
    {
        Lines l;
        const db::Recordset r = s.query(
            QStringLiteral("SELECT muc, tieumuc, chitieu FROM reference.MLNSCD WHERE [%1] > 0 ORDER BY [%1]").arg(column));
        EXPECT_TRUE(r.ok()) << r.error().toStdString();
        for (int i = 0; i < r.recordCount(); ++i) {
            const Key k{r.valueAt(i, 0).toString(), r.valueAt(i, 1).toString()};
            l.order << k;
            l.fig[k] = Figures{};
            l.name[k] = r.valueAt(i, 2).toString();
        }
        return l;
    }

    // The postings of the days of a span: per item and sub-item, reductions
    // against them.
    QMap<Key, qint64> postings(const Span& sp) const
    {
        QMap<Key, qint64> out;
        for (const yeargen::Voucher& v : year_) {
            if (!sp.holds(dayOf(v.date)))
                continue;
            for (const yeargen::Line& l : v.lines)
                if (!l.item.isEmpty())
                    out[{l.item, l.subItem}] += l.reduce ? -l.amount : l.amount;
        }
        return out;
    }
    static qint64 itemTotal(const QMap<Key, qint64>& p, const QString& item)
    {
        qint64 t = 0;
        for (auto it = p.begin(); it != p.end(); ++it)
            if (it.key().first == item)
                t += it.value();
        return t;
    }

    // The fund the year opens with (461 less what was granted below).
    qint64 openingFund() const
    {
        qint64 fund = 0;
        for (const yeargen::Opening& o : openings_) {
            if (o.account == QLatin1String("461"))
                fund += o.credit - o.debit;
            if (o.account.startsWith(QLatin1String("341")))
                fund -= o.debit;
        }
        return fund;
    }

    // The unit's earlier reports of a kind this year that end before the
    // period begins, in the order of their period names.
    QList<const Saved*> earlier(const QString& code, const Span& sp) const
    {
        QList<const Saved*> out;
        for (const Saved& r : saved_)
            if (r.code == code && spanOf(r.period).to <= sp.from)
                out << &r;
        std::stable_sort(out.begin(), out.end(), [](const Saved* a, const Saved* b) { return a->period < b->period; });
        return out;
    }
    // The latest of them (the first by period name of those ending last).
    const Saved* latest(const QList<const Saved*>& list) const
    {
        const Saved* best = nullptr;
        for (const Saved* r : list)
            if (!best || spanOf(r->period).to > spanOf(best->period).to)
                best = r;
        return best;
    }
    // Those summed into a cumulative column: from the first day of the year,
    // the longest report that begins where the days taken end, so that no
    // day counts twice.
    QList<const Saved*> cover(const QList<const Saved*>& list) const
    {
        QList<const Saved*> out;
        int next = 101;
        for (;;) {
            const Saved* best = nullptr;
            for (const Saved* r : list)
                if (spanOf(r->period).from == next && (!best || spanOf(r->period).to > spanOf(best->period).to))
                    best = r;
            if (!best)
                return out;
            out << best;
            const int to = spanOf(best->period).to;
            next = to % 100 == 31 && to / 100 == 12 ? 9999 : (to / 100 + 1) * 100 + 1;
        }
    }

    // Sums of a column over the lines of a layout that meet `in`.
    static qint64 sum(const Lines& l, Col c, const std::function<bool(const Key&)>& in)
    {
        qint64 t = 0;
        for (const Key& k : l.order)
            if (in(k))
                t += l.fig.value(k).at(c);
        return t;
    }
    static bool between(const QString& item, const char* a, const char* b)
    {
        return item >= QLatin1String(a) && item <= QLatin1String(b);
    }
    // An item's total line: the sum of its two-character sub-items.
    static void totalOfSubItems(Lines& l, const QString& item, Col c)
    {
        if (!l.has(item, QStringLiteral("00")))
            return;
        l.at(item, QStringLiteral("00"))[c] = sum(l, c, [&](const Key& k) {
            return k.first == item && k.second.size() == 2 && k.second > QLatin1String("00");
        });
    }
    // The group lines of a union's forms and the closing line 48: the unit's
    // own receipts (I - A: 22 to 24, 45), all receipts (I - B: 22 to 26, 44
    // to 46), its own spending (II- A: 27 to 35, 40), all spending (II- B:
    // with 37, 41, 43, 47), 48 = I - B less II- B; the items' total lines.
    static void unionGroups(Lines& l, Col c)
    {
        const auto total = [](const Key& k) { return k.second == QLatin1String("00"); };
        l.at("I", "A")[c] = sum(l, c, [&](const Key& k) {
            return total(k) && (between(k.first, "22", "24") || k.first == QLatin1String("45"));
        });
        l.at("I", "B")[c] = sum(l, c, [&](const Key& k) {
            return total(k) && (between(k.first, "22", "26") || between(k.first, "44", "46"));
        });
        l.at("II", "A")[c] = sum(l, c, [&](const Key& k) {
            return total(k) && (between(k.first, "27", "35") || k.first == QLatin1String("40"));
        });
        static const QStringList others{"37", "40", "41", "43", "47"};
        l.at("II", "B")[c] = sum(l, c, [&](const Key& k) {
            return total(k) && (between(k.first, "27", "35") || others.contains(k.first));
        });
        l.at("48", "00")[c] = l.get("I", "B", c) - l.get("II", "B", c);
    }
    // A consolidated form's settlement of the lines after the fundamental
    // figures: the sum of the levels' columns.
    static void levelsSettle(Lines& l)
    {
        for (const Key& k : l.order)
            if (k.first > QLatin1String("21"))
                l.fig[k][QT] = l.get(k.first, k.second, QTcs) + l.get(k.first, k.second, QTqh) +
                               l.get(k.first, k.second, QTtn) + l.get(k.first, k.second, DQT) +
                               l.get(k.first, k.second, DDT);
    }
    // The fund due upward (line 49): the union fund and the dues at the
    // unit's rates, when above 0; shown to whole dong as every figure is, a
    // half to the even neighbour.
    qint64 dueUpward(const Lines& l) const
    {
        const qint64 hundredths = l.get("22", "00", QT) * rates_.first + l.get("23", "00", QT) * rates_.second;
        if (hundredths <= 0)
            return 0;
        const qint64 dong = hundredths / 100, rest = hundredths % 100;
        return dong + (rest > 50 || (rest == 50 && dong % 2 == 1) ? 1 : 0);
    }

    const yeargen::Decision* decisionOf(const QString& period) const
    {
        for (const yeargen::Decision& d : decisions_)
            if (d.period == period)
                return &d;
        return nullptr;
    }

    // A grassroots unit's settlement (B07-, B07b): its postings on each line
    // (items as totals, 24 and the rewards of 31 on their sub-items), the
    // opening line 26, line 49; the estimate of its B14; the cumulative
    // column of its earlier reports of the kind; the grid's second copy of
    // the cumulative column, before the period, on the lines it keeps it.
    Lines b07(const QString& code, const QString& column, const QString& period) const
    {
        Lines l = layouts_.value(column);
        const Span sp = spanOf(period);
        const QMap<Key, qint64> p = postings(sp);
        const QList<const Saved*> before = earlier(code, sp);
        const Saved* last = sp.startsTheYear() ? nullptr : latest(before);
        // The settlement.
        for (const Key& k : l.order) {
            if (k.first == QLatin1String("I") || k.first == QLatin1String("II") || k.first == QLatin1String("48") ||
                k.first == QLatin1String("49") || k == Key{"24", "00"})
                continue;
            l.fig[k][QT] = k.second == QLatin1String("00") ? itemTotal(p, k.first) : p.value(k);
        }
        if (l.has("26", "00")) {
            if (last)
                for (Col c : {QT, QTcs, QTqh, QTtn})
                    l.at("26", "00")[c] += last->lines.get("48", "00", c);
            else
                l.at("26", "00")[QT] += openingFund();
        }
        totalOfSubItems(l, "24", QT);
        unionGroups(l, QT);
        l.at("49", "00")[QT] = dueUpward(l);
        // The estimate.
        for (const Key& k : l.order)
            l.fig[k][DT] = estimate_.value(k);
        totalOfSubItems(l, "24", DT);
        unionGroups(l, DT);
        // The cumulative column: the earlier reports' figures and the
        // period's own, on the lines after the fundamental figures.
        const QList<const Saved*> taken = sp.startsTheYear() ? QList<const Saved*>() : cover(before);
        for (const Key& k : l.order) {
            if (k.first <= QLatin1String("21") || k.first == QLatin1String("26"))
                continue;
            qint64 v = l.get(k.first, k.second, QT);
            for (const Saved* r : taken)
                v += r->lines.get(k.first, k.second, QT);
            l.fig[k][LK] = v;
        }
        // The opening line's: the year's opening, from the balances or the
        // first earlier report of the year.
        const Saved* first = nullptr;
        for (const Saved* r : before)
            if (spanOf(r->period).from == 101 && !first)
                first = r;
        l.at("26", "00")[LK] = sp.startsTheYear() ? openingFund() : first ? first->lines.get("26", "00", QT) : 0;
        totalOfSubItems(l, "24", LK);
        unionGroups(l, LK);
        // The grid's second copy of the cumulative column: the figure before
        // the period on the lines that are typed, the opening line's own;
        // the lines the arithmetic writes sum it from their parts as they
        // sum every column.
        for (const Key& k : l.order) {
            qint64& hidden = l.fig[k][QTtn];
            const bool worked = k.first == QLatin1String("I") || k.first == QLatin1String("II") ||
                                k.first == QLatin1String("48") || k == Key{"24", "00"};
            if (worked || k.first <= QLatin1String("21"))
                hidden = 0;
            else if (k.first == QLatin1String("26"))
                hidden = l.get(k.first, k.second, LK);
            else
                hidden = l.get(k.first, k.second, LK) - l.get(k.first, k.second, QT);
        }
        totalOfSubItems(l, "24", QTtn);
        unionGroups(l, QTtn);
        return l;
    }

    // An office's consolidated settlement (B08-): its postings in its own
    // level's column (a district's or a province's) and the settlement,
    // items 22, 23, 24, 27 and 34 on their sub-items, 25 and 37 on their
    // sub-item 01, the rewards of 31 on their line; the opening line 26;
    // the estimate of its B15. No line 49, no cumulative column.
    Lines b08(const QString& period) const
    {
        Lines l = layouts_.value(QStringLiteral("THquyettoan"));
        const Col level = kind_.contains(QStringLiteral("quận")) ? QTqh : QTtn;
        const Span sp = spanOf(period);
        const QMap<Key, qint64> p = postings(sp);
        static const QStringList bySub{"22", "23", "24", "27", "34"}, onFirst{"25", "37"}, totals{"22", "23", "24", "25",
                                                                                                   "27", "34", "37"};
        for (const Key& k : l.order) {
            if (k.first <= QLatin1String("21") || k.first == QLatin1String("I") || k.first == QLatin1String("II") ||
                k.first == QLatin1String("48") || k.first == QLatin1String("49"))
                continue;
            qint64 v = 0;
            if (bySub.contains(k.first))
                v = k.second == QLatin1String("00") ? 0 : p.value(k);
            else if (onFirst.contains(k.first))
                v = k.second == QLatin1String("01") ? itemTotal(p, k.first) : 0;
            else
                v = k.second == QLatin1String("00") ? itemTotal(p, k.first) : p.value(k);
            l.fig[k][level] = v;
        }
        const Saved* last = sp.startsTheYear() ? nullptr : latest(earlier(QStringLiteral("B08-"), sp));
        if (last) {
            for (Col c : {QTcs, QTqh, QTtn})
                l.at("26", "00")[c] += last->lines.get("48", "00", c);
        } else {
            l.at("26", "00")[level] += openingFund();
        }
        for (const QString& item : totals)
            totalOfSubItems(l, item, level);
        unionGroups(l, level);
        levelsSettle(l);
        for (const Key& k : l.order)
            l.fig[k][DT] = estimate_.value(k);
        for (const QString& item : QStringList{QStringLiteral("01"), QStringLiteral("05"), QStringLiteral("11")} + totals)
            totalOfSubItems(l, item, DT);
        unionGroups(l, DT);
        return l;
    }

    // A public-service unit's settlement of its union finance (B08b): its
    // receipts 25 and 26, its payments (34 on its sub-items), all receipts
    // less all payments.
    Lines b08b(const QString& period) const
    {
        Lines l = layouts_.value(QStringLiteral("B08b"));
        const QMap<Key, qint64> p = postings(spanOf(period));
        for (const Key& k : l.order)
            if (k.first != QLatin1String("I") && k.first != QLatin1String("II") && k.first != QLatin1String("48"))
                l.fig[k][QT] = k.second == QLatin1String("00") ? itemTotal(p, k.first) : p.value(k);
        totalOfSubItems(l, "34", QT);
        l.at("I", "B")[QT] = sum(l, QT, [](const Key& k) { return between(k.first, "25", "26"); });
        l.at("II", "B")[QT] = sum(l, QT, [](const Key& k) {
            return between(k.first, "27", "37") && k.second == QLatin1String("00");
        });
        l.at("48", "00")[QT] = l.get("I", "B", QT) - l.get("II", "B", QT);
        return l;
    }

    // Its income and spending (B09), all of its own activity: the opening
    // difference from item 26, the period's income from 25 and its own 51,
    // the spending 27 to 37; their sums and differences.
    Lines b09(const QString& period) const
    {
        Lines l = layouts_.value(QStringLiteral("BCketquaSNCT"));
        const QMap<Key, qint64> p = postings(spanOf(period));
        qint64 spent = 0;
        for (auto it = p.begin(); it != p.end(); ++it)
            if (between(it.key().first, "27", "37"))
                spent += it.value();
        l.at("01", "01")[QTcs] = itemTotal(p, "26");
        l.at("01", "02")[QTcs] = itemTotal(p, "25") + itemTotal(p, "51");
        l.at("02", "00")[QTcs] = spent;
        for (const Key& k : l.order)
            l.fig[k][QT] = l.get(k.first, k.second, QTcs);
        for (Col c : {QT, QTcs}) {
            totalOfSubItems(l, "01", c);
            l.at("03", "00")[c] = l.get("01", "00", c) - l.get("02", "00", c);
            l.at("04", "00")[c] = l.get("03", "00", c);
        }
        return l;
    }

    // The result of the self-governed spending (B05): the salaries and the
    // administration spending (its lump-sum part and the rest) of the
    // period's postings, beside the decision's estimate and decision, and
    // what is left of the decision on the administration lines.
    Lines b05(const QString& period) const
    {
        Lines l = layouts_.value(QStringLiteral("khoanchi"));
        const QMap<Key, qint64> p = postings(spanOf(period));
        qint64 lump = 0;
        for (auto it = p.begin(); it != p.end(); ++it)
            if (it.key().first == QLatin1String("29") && it.key().second.startsWith(QLatin1String("01")))
                lump += it.value();
        l.at("27", "00")[QT] = itemTotal(p, "27");
        l.at("29", "00")[QT] = itemTotal(p, "29");
        l.at("29", "01")[QT] = lump;
        l.at("29", "02")[QT] = itemTotal(p, "29") - lump;
        if (const yeargen::Decision* d = decisionOf(period))
            for (const yeargen::FormLine& f : d->lines) {
                l.at(f.item, f.subItem)[DT] = f.estimate;
                l.at(f.item, f.subItem)[QTtn] = f.decision;
            }
        for (const Key& k : l.order)
            if (k.first > QLatin1String("27"))
                l.fig[k][LK] = l.get(k.first, k.second, QTtn) - l.get(k.first, k.second, QT);
        return l;
    }

    // The increase and decrease of the assets (B20), by asset kind and the
    // kinds under it: opening, bought, sold and closing, quantity and cost.
    Lines b20() const
    {
        Lines l = assetLines_;
        for (const Key& k : l.order) {
            Figures& f = l.fig[k];
            f = Figures{};
            for (const yeargen::Asset& a : assets_) {
                if (!a.kind.startsWith(k.first))
                    continue;
                if (a.held) {
                    f[DT] += a.quantity;
                    f[QT] += a.cost;
                } else {
                    f[DTcs] += a.quantity;
                    f[QTcs] += a.cost;
                }
                if (!a.soldOn.isEmpty()) {
                    f[DTqh] += a.quantity;
                    f[QTqh] += a.cost;
                }
            }
            f[DTtn] = f[DT] + f[DTcs] - f[DTqh];
            f[QTtn] = f[QT] + f[QTcs] - f[QTqh];
        }
        return l;
    }

    // ---- Consolidating the units below ----

    // A grassroots unit below the office: its name, kind and the settlements
    // (B07-) it sent, each as the model works it out from the unit's year.
    struct Below {
        QString name, kind;
        QList<Saved> reports;
        Lines assets;   // its asset report (B20) of the year
        Lines estimate; // its estimate (B14) of the year
    };

    // Three grassroots units below the office, drawn from `seed`: each of a
    // kind drawn, with a year of its own (the generator's, as a unit of that
    // kind is offered its items) and one of the ways units send their
    // settlements: every period, the quarters, the half-years, or quarters
    // and a half-year. Their forms are the model's, period after period, each
    // with the cumulative column and opening line of those sent before.
    QList<Below> unitsBelow(quint64 seed)
    {
        static const QList<QStringList> sendings{
            kPeriods,
            {QStringLiteral("Quý I"), QStringLiteral("Quý II"), QStringLiteral("Quý III"), QStringLiteral("Quý IV")},
            {QStringLiteral("6 tháng đầu năm"), QStringLiteral("6 tháng cuối năm")},
            {QStringLiteral("Quý I"), QStringLiteral("Quý II"), QStringLiteral("6 tháng cuối năm")},
            {QStringLiteral("6 tháng đầu năm"), QStringLiteral("Quý III"), QStringLiteral("Quý IV")},
        };
        std::mt19937_64 rng(seed * 7919 + 17);
        const auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        // The items a grassroots unit is offered.
        SharedState& g = G();
        const bool wasGrassroots = g.gLaCongDoanCoSo, wasCommon = g.gLaDonViChung, wasService = g.gLaDonViSNCT;
        g.gLaCongDoanCoSo = true;
        g.gLaDonViChung = g.gLaDonViSNCT = false;
        const db::Recordset items = s.query(referencelists::unionItemsSql());
        g.gLaCongDoanCoSo = wasGrassroots;
        g.gLaDonViChung = wasCommon;
        g.gLaDonViSNCT = wasService;
        QList<yeargen::Item> offered;
        for (int r = 0; r < items.recordCount(); ++r)
            offered << yeargen::Item{items.valueAt(r, QStringLiteral("muc")).toString(),
                                     items.valueAt(r, QStringLiteral("tieumuc")).toString()};
        QList<yeargen::Item> estimateLines;
        for (const Key& k : layouts_.value(QStringLiteral("dutoan")).order)
            estimateLines << yeargen::Item{k.first, k.second};

        // The model works on the fixture's year: it is put aside meanwhile.
        const auto year = year_;
        const auto openings = openings_;
        const auto estimate = estimate_;
        const auto rates = rates_;
        const auto saved = saved_;
        const auto heldAndBought = assets_;
        QList<Below> out;
        for (int i = 0; i < 3; ++i) {
            Below b{QStringLiteral("Công đoàn cơ sở số %1").arg(i + 1), kUnitKinds.at(pick(0, 4)), {}};
            yeargen::Generator unit(seed * 1000 + quint64(i) + 1, 2015);
            rates_ = unit.rates();
            QList<yeargen::Asset> assets = unit.heldAssets(leafKinds_);
            openings_ = unit.openings(assets);
            year_ = unit.year(offered, leafKinds_, assets);
            assets_ = assets;
            b.assets = b20();
            estimate_.clear();
            for (const yeargen::FormLine& l : unit.estimate(estimateLines))
                estimate_[{l.item, l.subItem}] = l.estimate;
            saved_.clear();
            for (const QString& period : sendings.at(pick(0, int(sendings.size()) - 1))) {
                Lines l = b07(QStringLiteral("B07-"), QStringLiteral("quyettoan"), period);
                // Its fundamental figures as it types them on each: its
                // workers, members and officials.
                for (const char* item : {"05", "11", "17", "21"})
                    if (l.has(QLatin1String(item), QStringLiteral("00")))
                        l.at(QLatin1String(item), QStringLiteral("00"))[QT] = pick(1, 3000);
                saved_ << Saved{QStringLiteral("B07-"), period, 0, l};
            }
            b.reports = saved_;
            // Its estimate of the year as its form adds it up, with the
            // workers and members it expects.
            b.estimate = layouts_.value(QStringLiteral("dutoan"));
            for (const Key& k : b.estimate.order)
                b.estimate.fig[k][DT] = estimate_.value(k);
            for (const char* item : {"05", "11"})
                if (b.estimate.has(QLatin1String(item), QStringLiteral("00")))
                    b.estimate.at(QLatin1String(item), QStringLiteral("00"))[DT] = pick(1, 3000);
            totalOfSubItems(b.estimate, QStringLiteral("24"), DT);
            unionGroups(b.estimate, DT);
            out << b;
        }
        year_ = year;
        openings_ = openings;
        estimate_ = estimate;
        rates_ = rates;
        saved_ = saved;
        assets_ = heldAndBought;
        return out;
    }

    // The reports chosen of a unit for a consolidation of `period`: those
    // inside it, again and again the one starting earliest on or after the
    // first day not yet taken (the longest at a tie), so that no day counts
    // twice; in the order of their first days.
    static QList<const Saved*> chosenFor(const Below& b, const Span& target)
    {
        QList<const Saved*> out;
        int next = target.from;
        for (;;) {
            const Saved* best = nullptr;
            for (const Saved& r : b.reports) {
                const Span sp = spanOf(r.period);
                if (sp.from < next || sp.to > target.to || sp.from < target.from)
                    continue;
                if (!best || sp.from < spanOf(best->period).from ||
                    (sp.from == spanOf(best->period).from && sp.to > spanOf(best->period).to))
                    best = &r;
            }
            if (!best)
                return out;
            out << best;
            const int to = spanOf(best->period).to;
            next = QDate(2015, to / 100, to % 100).addDays(1).toString(QStringLiteral("MMdd")).toInt();
            if (to == 1231)
                return out;
        }
    }

    // Where a consolidation puts a sending unit's line by the unit's kind:
    // items 22 and 23 under the sub-item of the kind (01 administrative
    // units, 02 enterprises and guilds), 27 under 03, the totals and 01 of
    // 25 and 37 under 02.
    static Key recoded(const Key& k, const QString& kind)
    {
        QString sub = k.second;
        if (k.first == QLatin1String("22") || k.first == QLatin1String("23")) {
            if (kind.startsWith(QStringLiteral("Cơ sở HCSN ")))
                sub = QStringLiteral("01");
            else if (kind.startsWith(QStringLiteral("Doanh nghiệp")) || kind.startsWith(QStringLiteral("Nghiệp đoàn")))
                sub = QStringLiteral("02");
        } else if (k.first == QLatin1String("27")) {
            sub = QStringLiteral("03");
        } else if ((k.first == QLatin1String("25") || k.first == QLatin1String("37")) &&
                   (sub == QLatin1String("00") || sub == QLatin1String("01"))) {
            sub = QStringLiteral("02");
        }
        return {k.first, sub};
    }
    // And its fundamental figures (items 01 to 21): items 01, 05 and 11
    // under the kind's sub-item (a guild's 05 dropped: an empty key), 17
    // moved to 20.
    static Key perUnit(const Key& k, const QString& kind)
    {
        const bool administrative = kind.startsWith(QStringLiteral("Cơ sở HCSN "));
        const bool enterprise = kind.startsWith(QStringLiteral("Doanh nghiệp"));
        const bool guild = kind.startsWith(QStringLiteral("Nghiệp đoàn"));
        const QString kindSub = administrative ? QStringLiteral("01") : enterprise ? QStringLiteral("02")
                                : guild ? QStringLiteral("03") : k.second;
        if (k.first == QLatin1String("01") || k.first == QLatin1String("11"))
            return {k.first, kindSub};
        if (k.first == QLatin1String("05"))
            return guild ? Key{} : Key{k.first, administrative || enterprise ? kindSub : k.second};
        if (k.first == QLatin1String("17"))
            return {QStringLiteral("20"), k.second};
        return k;
    }

    // The office's consolidated settlement (B08-) of the units' settlements
    // for `period`, as the rules of the consolidation make it from their
    // lines: of each unit the reports chosen; their lines of items above 21
    // (but 25, 26, 37, 49) and of items 25 and 37 in the grassroots column
    // with their estimate, cumulative and last year's figures; item 26 of the
    // first chosen, items 01 to 21 of the last in the settlement column; an
    // item the report holds as its total line and as sub-items (22, 23, 25,
    // 27, 37) counted once, by its total where that holds a figure; items 22
    // and 23 moved to the sub-item of the unit's kind (01 administrative
    // units, 02 enterprises and guilds), 27 to 03, the totals and 01 of 25
    // and 37 to 02; one unit counted in item 01 under its kind, items 01,
    // 05, 11 under the kind's sub-item (a guild's 05 dropped), 17 moved to
    // 20. Then the lines of the form, their totals and groups in every
    // column, and the settlement of the items above 21 the sum of the
    // levels' columns.
    Lines consolidatedB08(const QList<Below>& units, const QString& period) const
    {
        Lines l = layouts_.value(QStringLiteral("THquyettoan"));
        const Span target = spanOf(period);
        QMap<Key, Figures> rows;
        static const QStringList folded{"22", "23", "25", "27", "37"};
        for (const Below& b : units) {
            const QList<const Saved*> chosen = chosenFor(b, target);
            if (chosen.isEmpty())
                continue;
            // A line of a report in the grassroots column, once, re-coded.
            const auto copy = [&](const Saved& r, const Key& k) {
                Figures f = r.lines.fig.value(k);
                if (folded.contains(k.first) && k.second != QLatin1String("00") && r.lines.has(k.first, QStringLiteral("00")))
                    for (Col c : {QT, DT, LK, UTH})
                        if (r.lines.get(k.first, QStringLiteral("00"), c) != 0)
                            f[c] = 0;
                Figures& to = rows[recoded(k, b.kind)];
                to[QTcs] += f[QT];
                for (Col c : {DT, LK, UTH})
                    to[c] += f[c];
            };
            for (const Saved* r : chosen)
                for (const Key& k : r->lines.order) {
                    const bool numbered = k.first.toInt() > 0;
                    const bool main = numbered && k.first > QLatin1String("21") && k.first != QLatin1String("25") &&
                                      k.first != QLatin1String("26") && k.first != QLatin1String("37") &&
                                      k.first != QLatin1String("49");
                    if (main || k.first == QLatin1String("25") || k.first == QLatin1String("37"))
                        copy(*r, k);
                }
            for (const Key& k : chosen.first()->lines.order)
                if (k.first == QLatin1String("26"))
                    copy(*chosen.first(), k);
            // Items 01 to 21 of the last report, and the unit counted.
            const Saved* last = chosen.first();
            for (const Saved* r : chosen)
                if (spanOf(r->period).to > spanOf(last->period).to)
                    last = r;
            for (const Key& k : last->lines.order)
                if (k.first >= QLatin1String("01") && k.first <= QLatin1String("21")) {
                    const Key to = perUnit(k, b.kind);
                    if (!to.first.isEmpty())
                        rows[to][QT] += last->lines.get(k.first, k.second, QT);
                }
            rows[perUnit({QStringLiteral("01"), QStringLiteral("00")}, b.kind)][QT] += 1;
        }
        for (const Key& k : l.order)
            l.fig[k] = rows.value(k);
        for (int c = 0; c < kColumns; ++c) {
            const Col col = Col(c);
            for (const char* item : {"01", "05", "11", "18", "19"})
                totalOfSubItems(l, QLatin1String(item), col);
            if (l.has("17", "00"))
                l.at("17", "00")[col] = sum(l, col, [](const Key& k) {
                    return between(k.first, "18", "21") && k.second == QLatin1String("00");
                });
            for (const char* item : {"22", "23", "24", "25", "27", "34", "37"})
                totalOfSubItems(l, QLatin1String(item), col);
            unionGroups(l, col);
        }
        levelsSettle(l);
        return l;
    }

    // The units' settlements received into the office's book of reports, as
    // a unit's report is kept there: every line of the form with its twelve
    // figures.
    void receive(const Below& b, const QString& title, const Saved& r)
    {
        const qint64 id = insert(db::schema::Finance, QStringLiteral("baocaoNSCD"),
                                 {{"loaibaocao", title}, {"kybaocao", r.period}, {"Tendonvi", b.name}, {"Loaidonvi", b.kind},
                                  {"IDphongban", 0}});
        int stt = 0;
        for (const Key& k : r.lines.order) {
            QVariantMap row{{"IDdonvi", id},          {"tendonvi", b.name}, {"Ploaibc", "1"}, {"STT", ++stt},
                            {"masomuc", k.first},     {"masotieumuc", k.second}};
            for (int c = 0; c < kColumns; ++c) {
                const qint64 v = r.lines.fig.value(k).at(size_t(c));
                row[QLatin1String(kColumnName[c])] = double(v) * 1000;
                row[QStringLiteral("Str") + QLatin1String(kColumnName[c])] = shown(v);
            }
            insert(db::schema::Finance, QStringLiteral("chitieuNSCD"), row);
        }
    }

    // The office consolidates the settlements of the units below for each
    // period of the list, in the book of consolidated reports, as the
    // command "&T.hợp BC" does on a new B08- made out for the office: each
    // line, each of its twelve figures and the texts shown, against the
    // model's sums of the units' forms; a period none sent anything for is
    // refused with the message that says so.
    void checkConsolidation(quint64 seed)
    {
        // The district's units and the province's drawn apart.
        const QList<Below> units = unitsBelow(seed * 2 + (kind_.contains(QStringLiteral("quận")) ? 0 : 1));
        for (const Below& b : units) {
            for (const Saved& r : b.reports)
                receive(b, kB07, r);
            receive(b, kB20, Saved{QStringLiteral("B20-"), kYear, 0, b.assets});
            receive(b, kB14, Saved{QStringLiteral("B14-"), kYear, 0, b.estimate});
        }
        for (const QString& period : kPeriods) {
            const QString at = QStringLiteral("B08- consolidated ") + period + QStringLiteral(": ");
            bool sent = false;
            for (const Below& b : units)
                sent = sent || !chosenFor(b, spanOf(period)).isEmpty();
            if (consolidate(kB08, period, sent, at).ok)
                compareConsolidated(at, consolidatedB08(units, period));
        }
        // The units' asset reports and estimates of the year.
        if (const QString at = QStringLiteral("B20- consolidated Cả năm: "); consolidate(kB20, kYear, true, at).ok)
            compareConsolidated(at, consolidatedB20(units));
        if (const QString at = QStringLiteral("B15- consolidated Cả năm: "); consolidate(kB15, kYear, true, at).ok)
            compareConsolidated(at, consolidatedB15(units));
        checkBookClosing(units);
        exec(QStringLiteral("DELETE FROM finance.chitieuNSCD"));
        exec(QStringLiteral("DELETE FROM finance.baocaoNSCD"));
    }

    // "&T.hợp BC" on a new report of `title` in the book of consolidated
    // reports for `period`: the lines of the kind, the choice of the inputs
    // and the consolidation into the scratch lines (the rows of a landscape
    // book). Not ok, with what was found, when it did not consolidate; when
    // the units sent nothing for the period (`sent`) the refusal that says
    // so is due instead. `headerUnit` takes whom the report is made out for.
    budget::ConsolidationResult consolidate(const QString& title, const QString& period, bool sent, const QString& at,
                                            QString* headerUnit = nullptr)
    {
        budget::ConsolidationResult r;
        const WriteContext& ctx = testsupport::sharedWriteContext();
        budget::LineLoad load;
        load.title = title;
        load.mode = WindowMode::New;
        load.book = budget::Book::Summary;
        const budget::LoadedLines loaded = budget::NapDongBaoCao(ctx, load);
        if (!loaded.ok) {
            findings_->add(Fault::FormFailed, at + QStringLiteral("lines: ") + loaded.error);
            return r;
        }
        budget::ConsolidationInput in;
        in.title = title;
        in.period = period;
        in.headerUnit = kUnit;
        in.ownName = kUnit;
        in.mode = WindowMode::New;
        in.rateKP = G().gTyLeNopKP;
        in.rateDP = G().gTyLeNopDP;
        const budget::InputChoice choice = budget::chooseInputReports(ctx, in);
        if (!sent) {
            if (choice.message != budget::noInputMessage())
                findings_->add(Fault::Consolidated, at + QStringLiteral("nothing was sent for it, yet: \"%1\"").arg(choice.message));
            return r;
        }
        if (!choice.message.isEmpty()) {
            findings_->add(Fault::Consolidated, at + choice.message);
            return r;
        }
        in.headerUnit = choice.headerUnit;
        if (headerUnit)
            *headerUnit = choice.headerUnit;
        r = !loaded.landscape ? budget::consolidatePortrait(ctx, in, choice)
                                         : budget::consolidateLandscape(ctx, in, choice);
        if (!r.ok)
            findings_->add(Fault::Consolidated, at + r.message);
        return r;
    }

    // The consolidated lines against the model's: each line of the layout
    // once, each of its twelve figures, and the texts shown of the
    // settlement columns, the estimate and the levels above.
    void compareConsolidated(const QString& at, const Lines& want)
    {
        QStringList cols;
        for (const char* c : kColumnName)
            cols << QLatin1String(c) << QStringLiteral("Str") + QLatin1String(c);
        const db::Recordset got = s.query(QStringLiteral("SELECT masomuc, masotieumuc, %1 FROM %2 ORDER BY stt, id")
                                              .arg(cols.join(u','), testsupport::sharedWriteContext().work.qualify(
                                                                        QStringLiteral("chitieuNSCDtemp"))));
        static const QList<Col> texts{QT, QTcs, QTqh, QTtn, LK, DT, DQT, DDT};
        QSet<Key> seen;
        QStringList extra;
        for (int i = 0; i < got.recordCount(); ++i) {
            const Key k{got.valueAt(i, 0).toString(), got.valueAt(i, 1).toString()};
            if (!want.fig.contains(k) || seen.contains(k)) {
                extra << k.first + u'-' + k.second;
                continue;
            }
            seen << k;
            for (int c = 0; c < kColumns; ++c) {
                const qint64 due = want.get(k.first, k.second, Col(c));
                const qint64 value = whole(got.valueAt(i, 2 + 2 * c).toDouble());
                const QString text = got.valueAt(i, 3 + 2 * c).toString();
                if (value != due || (texts.contains(Col(c)) && text != shown(due)))
                    findings_->add(Fault::Consolidated, at + QStringLiteral("%1-%2 %3 %4 (shown \"%5\"), model %6")
                                                          .arg(k.first, k.second, QLatin1String(kColumnName[c]), shown(value),
                                                               text, shown(due)));
            }
        }
        QStringList missing;
        for (const Key& k : want.order)
            if (!seen.contains(k))
                missing << k.first + u'-' + k.second;
        if (!extra.isEmpty() || !missing.isEmpty())
            findings_->add(Fault::Consolidated, at + QStringLiteral("lines not in the layout or twice: %1; lines missing: %2")
                                                      .arg(extra.join(u' '), missing.join(u' ')));
    }

    // The office's estimate (B15) of the units' estimates (B14) of the year,
    // as the consolidation's rules make it: of each unit its lines of items
    // above 21 (but 26 and 49) in the grassroots column, 26 too (the unit's
    // only report is its first), an item held as its total line and as
    // sub-items counted once, by its total where that holds a figure; items
    // 22 and 23 moved to the sub-item of the unit's kind, 27 to 03, the
    // totals and 01 of 25 and 37 to 02; its items 01 to 21 in the estimate
    // column under its kind as in the settlement's consolidation, and the
    // unit counted in item 01. Then the totals and groups of every column,
    // and the estimate of the items above 21 the sum of the levels' columns
    // and the public-service units' (the top level's is not in it).
    Lines consolidatedB15(const QList<Below>& units) const
    {
        Lines l = layouts_.value(QStringLiteral("THdutoan"));
        QMap<Key, Figures> rows;
        static const QStringList folded{"22", "23", "25", "27", "37"};
        for (const Below& b : units) {
            const Lines& r = b.estimate;
            for (const Key& k : r.order) {
                const bool numbered = k.first.toInt() > 0;
                if (!numbered || k.first <= QLatin1String("21") || k.first == QLatin1String("49"))
                    continue;
                qint64 v = r.get(k.first, k.second, DT);
                if (folded.contains(k.first) && k.second != QLatin1String("00") && r.get(k.first, QStringLiteral("00"), DT) != 0)
                    v = 0;
                rows[recoded(k, b.kind)][DTcs] += v;
            }
            for (const Key& k : r.order)
                if (k.first >= QLatin1String("01") && k.first <= QLatin1String("21"))
                    if (const Key to = perUnit(k, b.kind); !to.first.isEmpty())
                        rows[to][DT] += r.get(k.first, k.second, DT);
            rows[perUnit({QStringLiteral("01"), QStringLiteral("00")}, b.kind)][DT] += 1;
        }
        for (const Key& k : l.order)
            l.fig[k] = rows.value(k);
        for (int c = 0; c < kColumns; ++c) {
            const Col col = Col(c);
            for (const char* item : {"01", "05", "11", "22", "23", "24", "25", "27", "34", "37"})
                totalOfSubItems(l, QLatin1String(item), col);
            unionGroups(l, col);
        }
        for (const Key& k : l.order)
            if (k.first > QLatin1String("21"))
                l.fig[k][DT] = l.get(k.first, k.second, DTcs) + l.get(k.first, k.second, DTqh) +
                               l.get(k.first, k.second, DTtn) + l.get(k.first, k.second, DDT);
        return l;
    }

    // The office's asset report (B20) of the units' asset reports of the
    // year: each asset kind's line the sum of the units' lines of it, the
    // quantity and the cost opening, bought and sold; what is held at the
    // end opening plus bought less sold.
    Lines consolidatedB20(const QList<Below>& units) const
    {
        Lines l = assetLines_;
        for (const Key& k : l.order) {
            Figures& f = l.fig[k];
            f = Figures{};
            for (const Below& b : units)
                for (Col c : {DT, QT, DTcs, QTcs, DTqh, QTqh})
                    f[c] += b.assets.get(k.first, k.second, c);
            f[DTtn] = f[DT] + f[DTcs] - f[DTqh];
            f[QTtn] = f[QT] + f[QTcs] - f[QTqh];
        }
        return l;
    }

    // The office's summary book of the units' settlements (S84) for the
    // year, consolidated and saved in the book of consolidated reports: the
    // closing vouchers its save makes, every line with its accounts, amount,
    // text and the unit on the side its kind names (the other side's unit
    // and both parties empty), against the book's own row of each unit
    // below. The book and its vouchers go afterwards: the year is written
    // on empty books.
    void checkBookClosing(const QList<Below>& units)
    {
        const WriteContext& ctx = testsupport::sharedWriteContext();
        const QString at = QStringLiteral("S84 Cả năm: ");
        QString headerUnit;
        const budget::ConsolidationResult book = consolidate(kS84, kYear, true, at, &headerUnit);
        if (!book.ok)
            return;
        budget::ReportToSave r;
        r.book = budget::Book::Summary;
        r.title = kS84;
        r.unitName = headerUnit;
        r.header = {{"Loaibaocao", kS84}, {"Kybaocao", kYear}, {"Tendonvi", headerUnit}, {"Loaidonvi", kind_}, {"IDphongban", 0}};
        r.scratchRows = book.workTable;
        r.storedRows = book.storedTable;
        r.period = kYear;
        r.ownName = kUnit;
        const budget::BudgetSaveResult saved = budget::saveReport(ctx, r);
        if (!saved.ok || !saved.bookClosing || !saved.bookClosing->ok) {
            findings_->add(Fault::FormFailed, at + QStringLiteral("save: ") + saved.message +
                                                  (saved.bookClosing ? saved.bookClosing->message : QString()));
            return;
        }

        // The book's row of each unit: its name, code and figures (stored).
        struct Row {
            QString name, code;
            std::array<double, 5> f{}; // fIA, f3702, fIIA, f46, f47
        };
        QList<Row> rows;
        const db::Recordset got = s.query(QStringLiteral("SELECT TendonviBC, tendonvi, fIA, f3702, fIIA, f46, f47"
                                                         " FROM finance.TonghopchitietTHNSCD WHERE IDdonvi = ? ORDER BY tinhnganh, id"),
                                          {saved.id});
        for (int i = 0; i < got.recordCount(); ++i) {
            Row row{got.valueAt(i, 0).toString(), got.valueAt(i, 1).toString(), {}};
            for (int c = 0; c < 5; ++c)
                row.f[size_t(c)] = got.valueAt(i, 2 + c).toDouble();
            rows << row;
        }
        for (const Below& b : units)
            if (std::none_of(rows.begin(), rows.end(), [&](const Row& x) { return x.name == b.name; }))
                findings_->add(Fault::Consolidated, at + QStringLiteral("no row of ") + b.name);

        // The vouchers the closing kinds make of the rows, in their order.
        struct Kind {
            int figure;
            const char *debit, *credit;
            bool unitDebit, unitCredit, withGrassroots;
            QString header, line; // the line's text: %1 the unit named
        };
        const QString P = QStringLiteral("năm 2015");
        const Kind kinds[] = {
            {0, "341", "461", true, false, true, QStringLiteral("Tổng hợp quyết toán thu %1 của công đoàn cấp dưới").arg(P),
             QStringLiteral("Tổng hợp quyết toán thu %1 của %2, số đơn vị được sử dụng.").arg(P)},
            {1, "354", "341", true, true, false, QStringLiteral("Kết chuyển số kinh phí, đoàn phí cấp dưới nộp lên %1").arg(P),
             QStringLiteral("Kết chuyển số kinh phí, đoàn phí đã nộp %1 của %2").arg(P)},
            {2, "461", "341", false, true, true,
             QStringLiteral("Tổng hợp quyết toán chi %1 của cấp dưới, kết chuyển giảm nguồn KP").arg(P),
             QStringLiteral("Tổng hợp quyết toán chi %1 của %2, kết chuyển giảm nguồn KP.").arg(P)},
            {3, "341", "461", true, false, true, QStringLiteral("Tổng hợp nhận tích luỹ bàn giao %1").arg(P),
             QStringLiteral("Tổng hợp nhận số dư bàn giao %1 của %2").arg(P)},
            {4, "461", "341", false, true, true, QStringLiteral("Tổng hợp bàn giao tích luỹ %1").arg(P),
             QStringLiteral("Tổng hợp bàn giao số dư %1 của %2").arg(P)},
        };
        const QString grassroots = QStringLiteral("CĐCS-");
        QStringList want;
        int number = 0;
        for (const Kind& k : kinds) {
            QStringList lines;
            qint64 total = 0;
            for (const Row& row : rows) {
                if (row.name.compare(kUnit, Qt::CaseInsensitive) == 0 || row.name.startsWith(grassroots))
                    continue;
                double figure = row.f[size_t(k.figure)];
                if (k.withGrassroots)
                    for (const Row& g : rows)
                        if (g.name.compare(grassroots + row.name, Qt::CaseInsensitive) == 0) {
                            figure += g.f[size_t(k.figure)];
                            break;
                        }
                const qint64 amount = whole(std::round(figure));
                if (amount == 0)
                    continue;
                total += amount;
                const QString named = row.code.trimmed().isEmpty() ? row.name : row.name + QStringLiteral(" (") + row.code + u')';
                lines << QStringLiteral("line %1 / %2 %3, unit %4 / %5, party %6 / %7, %8")
                             .arg(QLatin1String(k.debit), QLatin1String(k.credit), shown(amount),
                                  k.unitDebit ? row.name : QString(), k.unitCredit ? row.name : QString(), QString(), QString(),
                                  k.line.arg(named));
            }
            if (lines.isEmpty())
                continue;
            want << QStringLiteral("KC %1 31/12/2015 (k/cS84-CN)%2 total %3").arg(++number).arg(k.header, shown(total)) << lines;
            if (total > 0)
                want << QStringLiteral("summary %1 / %2 %3, %4").arg(QLatin1String(k.debit), QLatin1String(k.credit), shown(total), k.header);
        }
        QStringList have;
        const db::Recordset heads = s.query(QStringLiteral("SELECT id, sohieuct, ngayct, noidunggiaodich, tsovnd FROM finance.chungtu"
                                                           " WHERE loaict = 'Chứng từ kết chuyển' ORDER BY soct, id"));
        for (int i = 0; i < heads.recordCount(); ++i) {
            have << QStringLiteral("%1 %2 %3 total %4")
                        .arg(heads.valueAt(i, 1).toString(), heads.valueAt(i, 2).toString(), heads.valueAt(i, 3).toString(),
                             shown(whole(heads.valueAt(i, 4).toDouble())));
            const db::Recordset lines = s.query(
                QStringLiteral("SELECT matkno, matkco, sotienvnd, coalesce(Tenphongbanno, ''), coalesce(Tenphongbanco, ''),"
                               " coalesce(Tendoituongno, ''), coalesce(Tendoituongco, ''), diengiai FROM finance.chitietct"
                               " WHERE idct = ? ORDER BY id"),
                {heads.valueAt(i, 0)});
            for (int l = 0; l < lines.recordCount(); ++l) {
                const auto c = [&](int n) { return lines.valueAt(l, n).toString(); };
                have << QStringLiteral("line %1 / %2 %3, unit %4 / %5, party %6 / %7, %8")
                            .arg(c(0), c(1), shown(whole(lines.valueAt(l, 2).toDouble())), c(3), c(4), c(5), c(6), c(7));
            }
            const db::Recordset summary = s.query(QStringLiteral("SELECT matkno, matkco, sotienvnd, diengiai FROM finance.tonghopchitietct"
                                                                 " WHERE idct = ? ORDER BY id"),
                                                  {heads.valueAt(i, 0)});
            for (int l = 0; l < summary.recordCount(); ++l)
                have << QStringLiteral("summary %1 / %2 %3, %4")
                            .arg(summary.valueAt(l, 0).toString(), summary.valueAt(l, 1).toString(),
                                 shown(whole(summary.valueAt(l, 2).toDouble())), summary.valueAt(l, 3).toString());
        }
        if (have != want) {
            // What differs, in the vouchers' order.
            QStringList made, due;
            for (const QString& h : have)
                if (!want.contains(h))
                    made << h;
            for (const QString& w : want)
                if (!have.contains(w))
                    due << w;
            findings_->add(Fault::ClosingWrong, at + QStringLiteral("closing vouchers made with %1; the model's not made: %2")
                                                         .arg(made.join(QStringLiteral("; ")), due.join(QStringLiteral("; "))));
        }
        for (const char* t : {"chitietct", "tonghopchitietct", "chungtu", "TonghopchitietTHNSCD", "TonghopbaocaoNSCD"})
            exec(QStringLiteral("DELETE FROM finance.%1").arg(QLatin1String(t)));
        for (const QString& added : saved.bookClosing->unitsAdded)
            exec(QStringLiteral("DELETE FROM reference.phongban WHERE tenphongban = ?"), {added});
    }

    // ---- Filling, saving and printing as the report window does ----

    budget::PrefillInput prefillInput(const QString& title, const QString& period) const
    {
        budget::PrefillInput p;
        p.title = title;
        p.period = period;
        p.unitName = kUnit;
        p.storedName = kUnit;
        p.headerKind = kind_;
        p.mode = WindowMode::New;
        p.ownName = kUnit;
        p.ownKind = kind_;
        p.ownGrassroots = G().gLaCongDoanCoSo;
        p.rateKP = G().gTyLeNopKP;
        p.rateDP = G().gTyLeNopDP;
        return p;
    }

    // A new report of `title` and "&Dữ liệu KT": the lines of the kind, the
    // fill with its earlier figures, then the cumulative column once more
    // over the filled lines.
    bool fill(const QString& title, const QString& period)
    {
        budget::LineLoad l;
        l.title = title;
        l.mode = WindowMode::New;
        l.book = budget::Book::Entered;
        const budget::LoadedLines loaded = budget::NapDongBaoCao(testsupport::sharedWriteContext(), l);
        if (!loaded.ok) {
            findings_->add(Fault::FormFailed, title.left(4) + u' ' + period + QStringLiteral(": lines: ") + loaded.error);
            return false;
        }
        budget::FillInput in;
        in.title = title;
        in.period = period;
        in.headerKind = kind_;
        in.ownKind = kind_;
        in.unitName = kUnit;
        in.book = budget::Book::Entered;
        in.mode = WindowMode::New;
        in.rateKP = G().gTyLeNopKP;
        in.rateDP = G().gTyLeNopDP;
        const budget::FillResult r = budget::fillWithEarlierFigures(testsupport::sharedWriteContext(), in, prefillInput(title, period));
        if (!r.ok) {
            findings_->add(Fault::FormFailed, title.left(4) + u' ' + period + QStringLiteral(": fill: ") + r.message);
            return false;
        }
        budget::PrefillInput again = prefillInput(title, r.period);
        again.tasks = budget::PrefillTasks(budget::PrefillTask::Accumulated);
        const budget::PreviousReportSource source(testsupport::sharedWriteContext(), r.period);
        const budget::PrefillResult a = budget::TrichSoLieuKyTruoc(testsupport::sharedWriteContext(), again, source);
        if (!a.ok)
            findings_->add(Fault::FormFailed, title.left(4) + u' ' + period + QStringLiteral(": cumulative: ") + a.error);
        return a.ok;
    }

    // The filled form saved as the unit's own report of the period (the
    // half-years and the year make their closing vouchers); its id.
    qint64 save(const QString& title, const QString& period)
    {
        budget::ReportToSave r;
        r.book = budget::Book::Entered;
        r.title = title;
        r.unitName = kUnit;
        r.header = {{"Loaibaocao", title}, {"Kybaocao", period}, {"Tendonvi", kUnit}, {"Loaidonvi", kind_}, {"IDphongban", 0}};
        r.period = period;
        r.ownName = kUnit;
        const budget::BudgetSaveResult saved = budget::saveReport(testsupport::sharedWriteContext(), r);
        if (!saved.ok)
            findings_->add(Fault::FormFailed, title.left(4) + u' ' + period + QStringLiteral(": save: ") + saved.message);
        return saved.ok ? saved.id : 0;
    }

    // Each preview of the saved report, laid out, with its PDF's text.
    // The PDF of a preview read back by pdftotext, which runs beside the
    // year's work; its text once it has finished ("" when it failed, the
    // failure reported on the test).
    struct PdfReader {
        std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
        QString text()
        {
            EXPECT_TRUE(process->waitForFinished(60000)) << "pdftotext did not finish";
            return QString::fromUtf8(process->readAllStandardOutput());
        }
    };
    struct Printed {
        QList<testsupport::PrintedTable> tables;
        std::vector<std::shared_ptr<PdfReader>> pdf;
    };
    Printed print(qint64 id, const QString& title, const QString& period)
    {
        struct ToPdf : books::BookPrinter {
            QString path;
            Printed out;
            void print(const books::PrintJob& job) override
            {
                report::ReportRunner runner;
                books::prepareRunner(job, runner);
                out.tables << testsupport::printedTable(runner);
                const QString file = path.arg(out.pdf.size());
                EXPECT_TRUE(runner.exportPdf(file)) << runner.lastError().toStdString();
                auto reader = std::make_shared<PdfReader>();
                reader->process->start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
                                       {QStringLiteral("-layout"), file, QStringLiteral("-")});
                out.pdf.push_back(reader);
            }
        } printer;
        // Each print's files its own: they are read once the year is done.
        printer.path = pf.file(QStringLiteral("form-%1-%2.pdf").arg(++prints_)) + QStringLiteral("-%1");
        budgetprint::PrintRequest r;
        r.id = id;
        r.title = title;
        r.period = period;
        r.unitNameText = kUnit;
        r.unitBox = kUnit;
        r.unitKind = kind_;
        budget::DocThongTinDonVi(G().gDbThamKhao, G().gDuongDanTCCD, r.ownUnit);
        const books::BuildResult b = budgetprint::printReport(testsupport::sharedBookContext(), r, printer).result;
        if (b != books::BuildResult::Printed)
            findings_->add(Fault::FormFailed, title.left(4) + u' ' + period + QStringLiteral(": print: ") +
                                                  rec->texts.join(u'\n') + log().right(600));
        return printer.out;
    }

    // A printed form's rows as its PDF must show them: each row's texts on
    // one line of its page.
    struct PdfRow {
        int page = 0;
        QRegularExpression line;
        QString what;
    };
    struct PdfCheck {
        QString at;
        std::shared_ptr<PdfReader> reader;
        QList<PdfRow> rows;
    };
    // The PDFs of the year read back and held against their rows.
    void checkPdfs()
    {
        for (PdfCheck& c : pdfChecks_) {
            const QStringList pages = c.reader->text().split(u'\f');
            if (pages.join(QString()).trimmed().isEmpty()) {
                findings_->add(Fault::PrintedWrong, c.at + QStringLiteral("the PDF reads empty"));
                continue;
            }
            for (const PdfRow& r : c.rows)
                if (!r.line.match(pages.value(r.page)).hasMatch())
                    findings_->add(Fault::PrintedWrong, c.at + QStringLiteral("%1 on no line of the PDF's page %2")
                                                             .arg(r.what)
                                                             .arg(r.page + 1));
        }
        pdfChecks_.clear();
    }

    // ---- Checking a form ----

    // The saved report's lines against the model's, each of the twelve
    // figures as shown; the lines the layout has, each once.
    void compare(const QString& at, qint64 id, const Lines& want)
    {
        QStringList cols;
        for (const char* c : kColumnName)
            cols << QStringLiteral("Str") + QLatin1String(c);
        const db::Recordset r = s.query(QStringLiteral("SELECT masomuc, masotieumuc, %1 FROM finance.chitieuNSCD"
                                                       " WHERE IDdonvi = ? ORDER BY STT, id")
                                            .arg(cols.join(u',')),
                                        {id});
        QSet<Key> seen;
        QStringList extra;
        for (int i = 0; i < r.recordCount(); ++i) {
            const Key k{r.valueAt(i, 0).toString(), r.valueAt(i, 1).toString()};
            const QString line = k.first + u'-' + k.second;
            if (!want.fig.contains(k) || seen.contains(k)) {
                extra << line;
                continue;
            }
            seen << k;
            const Figures& f = want.fig.value(k);
            for (int c = 0; c < kColumns; ++c) {
                const QString got = r.valueAt(i, c + 2).toString();
                if (got != shown(f.at(size_t(c))))
                    findings_->add(Fault::LineWrong, at + QStringLiteral("%1 %2 %3, model %4")
                                                          .arg(line, QLatin1String(kColumnName[c]),
                                                               got.isEmpty() ? QStringLiteral("empty") : got,
                                                               f.at(size_t(c)) ? shown(f.at(size_t(c)))
                                                                               : QStringLiteral("empty")));
            }
        }
        QStringList missing;
        for (const Key& k : want.order)
            if (!seen.contains(k))
                missing << k.first + u'-' + k.second;
        if (!extra.isEmpty() || !missing.isEmpty())
            findings_->add(Fault::LinesWrong,
                           at + QStringLiteral("lines not in the layout or twice: %1; lines missing: %2")
                                    .arg(extra.join(u' '), missing.join(u' ')));
    }

    // The printed form: each row of a line of the form shows the line's
    // figures, each under its caption; the PDF shows each row's texts, in
    // their order, on one of its lines.
    void comparePrinted(const QString& at, const QString& layoutName, const Printed& p, const Lines& want)
    {
        QFile f(pf.file(QStringLiteral("report/") + layoutName + QStringLiteral(".rpt")));
        if (!f.open(QIODevice::ReadOnly)) {
            findings_->add(Fault::PrintedWrong, at + QStringLiteral("no layout ") + layoutName);
            return;
        }
        const QJsonArray columns =
            QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("table")).toObject().value(QStringLiteral("columns")).toArray();
        // The columns by their printed caption: the field each shows.
        QMap<QString, QString> fieldOf;
        QString itemCaption, subCaption, nameCaption;
        for (const QJsonValue& v : columns) {
            const QJsonObject c = v.toObject();
            const QString group = c.value(QStringLiteral("group")).toString();
            const QString caption = (group.isEmpty() ? QString() : group + u'/') + c.value(QStringLiteral("caption")).toString();
            const QString field = c.value(QStringLiteral("field")).toString();
            fieldOf[caption] = field;
            if (field.compare(QLatin1String("masomuc"), Qt::CaseInsensitive) == 0)
                itemCaption = caption;
            else if (field.compare(QLatin1String("masotieumuc"), Qt::CaseInsensitive) == 0)
                subCaption = caption;
            else if (field.compare(QLatin1String("chitieu"), Qt::CaseInsensitive) == 0)
                nameCaption = caption;
        }
        if (p.tables.isEmpty()) {
            findings_->add(Fault::PrintedWrong, at + QStringLiteral("nothing printed"));
            return;
        }
        const testsupport::PrintedTable& t = p.tables.first();
        // The rows of the form's lines, in the printed order.
        QList<testsupport::PrintedRow> rows;
        for (const testsupport::PrintedRow& r : t.rows)
            if (itemCaption.isEmpty() ? !r.at(nameCaption).isEmpty() : !r.at(itemCaption).isEmpty())
                rows << r;
        // The lines the form prints as rows: the asset report all of them;
        // the service unit's all but its count of workers and their average
        // income; the autonomy report its spending lines; every other form
        // its lines from item 22 on and the group lines that hold a figure
        // (the fundamental figures go into the heading).
        QList<Key> shownLines;
        for (const Key& k : want.order) {
            bool printed = true;
            const int item = k.first.toInt();
            if (layoutName == QLatin1String("brbctscd"))
                printed = true;
            else if (layoutName == QLatin1String("brbcketquasnct"))
                printed = k.first != QLatin1String("05") && k.first != QLatin1String("77");
            else if (layoutName == QLatin1String("brbckhoanchi"))
                printed = item >= 27;
            else if (k.first.startsWith(u'I')) {
                const Figures f = want.fig.value(k);
                printed = std::any_of(f.begin(), f.end(), [](qint64 v) { return v != 0; });
            }
            else
                printed = item >= 22;
            if (printed)
                shownLines << k;
        }
        int next = 0;
        QList<Key> printedLines;
        PdfCheck pdf;
        pdf.at = at;
        for (const testsupport::PrintedRow& r : rows) {
            Key k;
            if (!itemCaption.isEmpty()) {
                k = Key{r.at(itemCaption), subCaption.isEmpty() ? QString() : r.at(subCaption)};
            } else {
                // A form without codes prints its lines in the layout's order.
                k = next < shownLines.size() ? shownLines.at(next) : Key{};
                if (want.name.value(k) != r.at(nameCaption)) {
                    findings_->add(Fault::PrintedWrong, at + QStringLiteral("row \"%1\" where the line \"%2\" was due")
                                                             .arg(r.at(nameCaption), want.name.value(k)));
                    return;
                }
            }
            ++next;
            printedLines << k;
            if (!want.fig.contains(k)) {
                findings_->add(Fault::PrintedWrong, at + QStringLiteral("a row of %1-%2, no line of the form").arg(k.first, k.second));
                continue;
            }
            for (auto [caption, field] : fieldOf.asKeyValueRange()) {
                int c = 0;
                while (c < kColumns && field.compare(QLatin1String(kColumnName[c]), Qt::CaseInsensitive) != 0)
                    ++c;
                if (c == kColumns)
                    continue;
                const QString due = shown(want.fig.value(k).at(size_t(c)));
                if (r.at(caption) != due)
                    findings_->add(Fault::PrintedWrong, at + QStringLiteral("%1-%2 under \"%3\": %4, model %5")
                                                             .arg(k.first, k.second, caption, r.at(caption), due));
            }
            // The PDF: the row's texts, in their order, on one line; those
            // after its name one next to the other.
            QStringList before, after, texts;
            for (const QString& c : t.columns) {
                if (c == nameCaption) {
                    before = after;
                    after.clear();
                } else if (!r.at(c).isEmpty()) {
                    after << QRegularExpression::escape(r.at(c));
                }
                if (c != nameCaption && !r.at(c).isEmpty())
                    texts << r.at(c);
            }
            QString pattern = QStringLiteral("(^|\\s)");
            if (!before.isEmpty())
                pattern += before.join(QStringLiteral("\\s+")) + QStringLiteral("\\s.*");
            pattern += after.join(QStringLiteral("\\s+")) + QStringLiteral("(\\s|$)");
            if (!texts.isEmpty())
                pdf.rows << PdfRow{r.page, QRegularExpression(pattern, QRegularExpression::MultilineOption),
                                   QStringLiteral("%1-%2: \"%3\"").arg(k.first, k.second, texts.join(u' '))};
        }
        if (!p.pdf.empty()) {
            pdf.reader = p.pdf.front();
            pdfChecks_.push_back(std::move(pdf));
        }
        // Each line once (the print orders them in its sections).
        QStringList got, due;
        for (const Key& k : printedLines)
            got << k.first + u'-' + k.second;
        for (const Key& k : shownLines)
            due << k.first + u'-' + k.second;
        got.sort();
        due.sort();
        if (got != due)
            findings_->add(Fault::PrintedWrong, at + QStringLiteral("rows %1, lines due %2").arg(got.join(u' '), due.join(u' ')));
    }

    // Fills, saves, compares and prints one form; the saved report kept in
    // the model. The id, 0 when it failed.
    qint64 checkForm(const QString& title, const QString& period, const Lines& want)
    {
        const QString at = title.left(4) + u' ' + period + QStringLiteral(": ");
        if (!fill(title, period))
            return 0;
        const QString stored = title.left(4) == QLatin1String("B20-") ? kYear : period;
        const qint64 id = save(title, stored);
        if (!id)
            return 0;
        compare(at, id, want);
        const budgetprint::ReportLayout* layout = budgetprint::reportLayout(budget::kindCodeOf(title));
        if (layout)
            comparePrinted(at, layout->layoutFile, print(id, title, stored), want);
        saved_ << Saved{title.left(4), stored, id, want};
        return id;
    }

    void checkSettlement(Findings& f, const Form& form, const QString& period)
    {
        Lines want;
        if (form.title == kB08)
            want = b08(period);
        else if (form.title == kB08b)
            want = b08b(period);
        else if (form.title == kB09)
            want = b09(period);
        else
            want = b07(form.title.left(4), form.column, period);
        // B09 tells other lines; B07b fills as B07 does.
        if (!checkForm(form.title, period, want) || form.title == kB09 || form.title == kB07b)
            return;
        // The book of the accounts by budget item tells each item as the
        // form does: the spending on 661, the receipts on 461.
        const QString at = form.title.left(4) + u' ' + period + QStringLiteral(": ");
        const QMap<QString, qint64> book661 = itemBook(QStringLiteral("661"), period, true);
        const QMap<QString, qint64> book461 = itemBook(QStringLiteral("461"), period, false);
        static const QStringList on661{"27", "29", "31", "34", "40"}, on461{"22", "23", "24", "25", "45", "46"};
        for (const QString& item : on661 + on461) {
            if (!want.has(item, QStringLiteral("00")))
                continue;
            const bool spent = on661.contains(item);
            const qint64 inBook = (spent ? book661 : book461).value(item);
            const qint64 inForm = want.get(item, QStringLiteral("00"), QT);
            if (inBook != inForm)
                f.add(Fault::FormsDisagree, at + QStringLiteral("item %1: %2 in the book of %3, %4 on the form")
                                                     .arg(item, shown(inBook), spent ? QStringLiteral("661") : QStringLiteral("461"),
                                                          shown(inForm)));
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
        const Span sp = spanOf(period);
        books::BookRequest r;
        r.bookName = QStringLiteral("Sổ tổng hợp tài khoản theo mục lục TCCĐ");
        r.startKey = QStringLiteral("2015%1").arg(sp.from, 4, 10, QChar(u'0'));
        r.endKey = QStringLiteral("2015%1").arg(sp.to, 4, 10, QChar(u'0'));
        r.periodTitle = period + QStringLiteral(" năm 2015");
        r.account = account;
        r.accountHeads = books::accountHeadsInUse(testsupport::sharedBookContext());
        const books::BuildResult b = books::LapVaInSo(testsupport::sharedBookContext(), 14, r, printer);
        EXPECT_TRUE(b == books::BuildResult::Printed || b == books::BuildResult::Empty)
            << account.toStdString() << " " << period.toStdString() << ": " << rec->texts.join(u'\n').toStdString() << log().right(400).toStdString();
        return printer.byItem;
    }

    // ---- The accounts ----

    // Closing balances per account (debit positive), from the openings and
    // the postings; `foreign` takes the foreign amounts per account.
    QMap<QString, qint64> balances(QMap<QString, double>* foreign = nullptr) const
    {
        QMap<QString, qint64> b;
        for (const yeargen::Opening& o : openings_)
            b[o.account] += o.debit - o.credit;
        for (const yeargen::Voucher& v : year_)
            for (const yeargen::Line& l : v.lines) {
                b[l.debit] += l.amount;
                b[l.credit] -= l.amount;
                // A foreign amount is held on the foreign-currency account
                // of the line (the other side pays it in dong).
                if (foreign && !l.currency.isEmpty())
                    for (const auto& [account, sign] : {std::pair{l.debit, 1}, std::pair{l.credit, -1}})
                        if (account == QLatin1String("1112") || account == QLatin1String("1122"))
                            (*foreign)[account] += sign * l.foreign;
            }
        return b;
    }

    void checkTrialBalance(Findings& f)
    {
        if (!LapTongHopTaiKhoan(testsupport::sharedWriteContext(), QStringLiteral("20150101"), QStringLiteral("20151231"),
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
        for (auto [account, balance] : balances().asKeyValueRange())
            want[account.left(3)] += balance;
        for (auto it = want.begin(); it != want.end(); ++it)
            if (got.value(it.key()) != it.value())
                f.add(Fault::TrialBalance,
                      QStringLiteral("%1 closes at %2, postings %3").arg(it.key(), shown(got.value(it.key())), shown(it.value())));
    }

    // The closing vouchers the settlements' saves must have made, replayed
    // in the order of the saves: a half-year's or the year's settlement of
    // the own unit closes the period's spending (661) and what it remits
    // upwards (353) into the fund (461), each by what the period's postings
    // put on them; saved again it replaces its voucher, and the year and the
    // half-years of one form shut each other out. Every voucher, each of its
    // lines and summary rows, as the finance file holds them.
    void checkClosingVouchers(Findings& f)
    {
        struct Want {
            QString tag;
            int number = 0;
            QStringList text; // header, lines and summary rows as compared
        };
        QList<Want> want;
        const auto net = [this](const char* account, const Span& sp) {
            qint64 v = 0;
            for (const yeargen::Voucher& y : year_)
                if (sp.holds(dayOf(y.date)))
                    for (const yeargen::Line& l : y.lines)
                        v += (l.debit == QLatin1String(account) ? l.amount : 0) - (l.credit == QLatin1String(account) ? l.amount : 0);
            return v;
        };
        for (const Saved& r : saved_) {
            QString prefix;
            if (r.code == QLatin1String("B07-") || r.code == QLatin1String("B07b"))
                prefix = QStringLiteral("(k/cB07-");
            else if (r.code == QLatin1String("B08-") || r.code == QLatin1String("B08b"))
                prefix = QStringLiteral("(k/cB08-");
            const QString end = r.period == kYear                              ? QStringLiteral("CN)")
                                : r.period == QStringLiteral("6 tháng đầu năm")  ? QStringLiteral("6T1)")
                                : r.period == QStringLiteral("6 tháng cuối năm") ? QStringLiteral("6T2)")
                                                                                  : QString();
            if (prefix.isEmpty() || end.isEmpty())
                continue;
            const QString tag = prefix + end;
            const bool year = end == QLatin1String("CN)");
            if (std::any_of(want.begin(), want.end(), [&](const Want& w) {
                    return w.tag.startsWith(prefix) && w.tag.endsWith(QLatin1String("CN)")) != year;
                }))
                continue; // shut out by the other length of period
            const Span sp = spanOf(r.period);
            const qint64 spent = net("661", sp), remitted = net("353", sp);
            if (spent == 0)
                continue; // nothing spent: the voucher there stays
            want.erase(std::remove_if(want.begin(), want.end(), [&](const Want& w) { return w.tag == tag; }), want.end());
            int number = 1;
            for (const Want& w : want)
                number = std::max(number, w.number + 1);
            const QString words = year ? QStringLiteral("năm 2015") : r.period;
            const QString date = end == QLatin1String("6T1)") ? QStringLiteral("30/06/2015") : QStringLiteral("31/12/2015");
            Want w{tag, number, {}};
            w.text << QStringLiteral("KC %1 %2 %3 %4 total %5")
                          .arg(number)
                          .arg(date, date.mid(6, 4) + date.mid(3, 2) + date.left(2), tag + QStringLiteral(" Kết chuyển chi và nộp cấp trên của đơn vị ") + words,
                               shown(spent + remitted));
            const QString spentText = QStringLiteral("Kết chuyển chi của đơn vị ") + words;
            const QString remittedText = QStringLiteral("Kết chuyển số nộp cấp trên của đơn vị ") + words;
            const auto line = [&](const QString& text, const char* credit, qint64 amount) {
                w.text << QStringLiteral("line %1: 461 / %2 %3, Đồng Việt Nam, Kinh phí CĐ / Kinh phí CĐ, mark 9999")
                              .arg(text, QLatin1String(credit), shown(amount));
            };
            line(spentText, "661", spent);
            if (remitted != 0)
                line(remittedText, "353", remitted);
            QStringList rows;
            if (spent > 0)
                rows << QStringLiteral("summary %1: 461 / 661 %2").arg(spentText, shown(spent));
            if (remitted > 0)
                rows << QStringLiteral("summary %1: 461 / 353 %2").arg(remittedText, shown(remitted));
            rows.sort();
            w.text << rows;
            want << w;
        }
        QMap<QString, QStringList> wantBy, gotBy;
        for (const Want& w : want)
            wantBy[w.text.first()] = w.text.mid(1);
        const db::Recordset heads = s.query(
            QStringLiteral("SELECT id, soct, sohieuct, ngayct, ngaynhap, ngayctchuan, ngaynhapchuan, noidunggiaodich, tsovnd, strtsovnd"
                           " FROM finance.chungtu WHERE loaict = 'Chứng từ kết chuyển' ORDER BY id"));
        for (int i = 0; i < heads.recordCount(); ++i) {
            const auto at = [&](int c) { return heads.valueAt(i, c).toString(); };
            QString head = QStringLiteral("%1 %2 %3 %4 total %5").arg(at(2), at(3), at(5), at(7), shown(whole(heads.valueAt(i, 8).toDouble())));
            if (at(1).toInt() != at(2).mid(3).toInt() || at(4) != at(3) || at(6) != at(5) || at(9) != shown(whole(heads.valueAt(i, 8).toDouble())))
                head += QStringLiteral(" (number %1, entered %2 %3, total shown %4)").arg(at(1), at(4), at(6), at(9));
            QStringList body;
            const db::Recordset lines = s.query(
                QStringLiteral("SELECT diengiai, matkno, matkco, sotienvnd, strsotienvnd, loaitien, tennguonkinhphino,"
                               " tennguonkinhphico, idnganhangno FROM finance.chitietct WHERE idct = ? ORDER BY id"),
                {heads.valueAt(i, 0)});
            for (int k = 0; k < lines.recordCount(); ++k) {
                const auto l = [&](int c) { return lines.valueAt(k, c).toString(); };
                const QString amount = shown(whole(lines.valueAt(k, 3).toDouble()));
                body << QStringLiteral("line %1: %2 / %3 %4, %5, %6 / %7, mark %8")
                            .arg(l(0), l(1), l(2), amount + (l(4) == amount ? QString() : QStringLiteral(" (shown %1)").arg(l(4))),
                                 l(5), l(6), l(7), l(8));
            }
            const db::Recordset summary = s.query(
                QStringLiteral("SELECT diengiai, matkno, matkco, sotienvnd FROM finance.tonghopchitietct WHERE idct = ? ORDER BY id"),
                {heads.valueAt(i, 0)});
            // The summary rows in any order.
            QStringList rows;
            for (int k = 0; k < summary.recordCount(); ++k)
                rows << QStringLiteral("summary %1: %2 / %3 %4")
                            .arg(summary.valueAt(k, 0).toString(), summary.valueAt(k, 1).toString(), summary.valueAt(k, 2).toString(),
                                 shown(whole(summary.valueAt(k, 3).toDouble())));
            rows.sort();
            gotBy[head] = body + rows;
        }
        for (auto it = wantBy.begin(); it != wantBy.end(); ++it)
            if (!gotBy.contains(it.key()))
                f.add(Fault::ClosingWrong, QStringLiteral("no voucher %1: %2").arg(it.key(), it.value().join(QStringLiteral("; "))));
            else if (gotBy.value(it.key()) != it.value())
                f.add(Fault::ClosingWrong, QStringLiteral("voucher %1: %2, model %3")
                                               .arg(it.key(), gotBy.value(it.key()).join(QStringLiteral("; ")),
                                                    it.value().join(QStringLiteral("; "))));
        for (auto it = gotBy.begin(); it != gotBy.end(); ++it)
            if (!wantBy.contains(it.key()))
                f.add(Fault::ClosingWrong, QStringLiteral("voucher %1 the model has not: %2").arg(it.key(), it.value().join(QStringLiteral("; "))));
    }

    // The closing vouchers the settlements made when saved as the unit's
    // own: their lines taken into `closing`, after which the spending and
    // the remittances stand empty.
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
                f.add(Fault::ClosingLeaves, QStringLiteral("%1 closes at %2 after the closing vouchers")
                                                .arg(QLatin1String(emptied), shown(closing.value(QLatin1String(emptied)))));
    }

    // The stock carried into 2016: each material's quantity and value left
    // at the year's end.
    void carryStock(Findings& f)
    {
        QMap<QString, QPair<double, qint64>> want;
        for (const yeargen::Voucher& v : year_)
            for (const yeargen::Line& l : v.lines) {
                if (l.material.isEmpty())
                    continue;
                const bool in = l.debit.startsWith(QLatin1String("15"));
                want[l.material].first += in ? l.quantity : -l.quantity;
                want[l.material].second += in ? l.amount : -l.amount;
            }
        for (auto it = want.begin(); it != want.end();)
            it = it.value().first == 0 && it.value().second == 0 ? want.erase(it) : std::next(it);
        ChuyenVatTuTon(testsupport::sharedWriteContext());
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

    // The carry into 2016: its openings, account by account (the full
    // account number), are the year's closing balances, and the foreign
    // currency accounts open with the foreign amounts they close with.
    void carry(Findings& f, const QMap<QString, qint64>& closing)
    {
        rec->answers = {QStringLiteral("yes"), QStringLiteral("yes"), QStringLiteral("yes")};
        ChuyenSoDuTaiKhoan(testsupport::sharedWriteContext());
        QMap<QString, double> foreignClosing;
        balances(&foreignClosing);
        QMap<QString, QString> want, got;
        for (auto it = closing.begin(); it != closing.end(); ++it)
            if (it.value() != 0)
                want[it.key()] = shown(it.value());
        for (auto it = foreignClosing.begin(); it != foreignClosing.end(); ++it)
            if (std::llround(it.value() * 100) != 0)
                want[it.key()] += QStringLiteral(" (%1 USD)").arg(ChenDauCham(DinhDangSo(it.value(), 2)));
        QMap<QString, qint64> vnd;
        QMap<QString, double> foreign;
        for (const QString& row : nextRows(QStringLiteral("SELECT matk, loaitien, total(sodudaunamvndno), total(sodudaunamvndco),"
                                                          " total(sodudaunamngoaiteno), total(sodudaunamngoaiteco)"
                                                          " FROM n.sodudaunam GROUP BY matk, loaitien"))) {
            const QStringList c = row.split(u'|');
            if (c.size() != 6)
                continue;
            vnd[c[0]] += whole(c[2].toDouble()) - whole(c[3].toDouble());
            if (c[1] != yearendtest::kDong)
                foreign[c[0]] += (c[4].toDouble() - c[5].toDouble()) / 1000;
        }
        for (auto it = vnd.begin(); it != vnd.end(); ++it)
            if (it.value() != 0)
                got[it.key()] = shown(it.value());
        for (auto it = foreign.begin(); it != foreign.end(); ++it)
            if (std::llround(it.value() * 100) != 0)
                got[it.key()] += QStringLiteral(" (%1 USD)").arg(ChenDauCham(DinhDangSo(it.value(), 2)));
        if (got != want) {
            QStringList diff;
            for (const QString& k : QSet<QString>(want.keyBegin(), want.keyEnd()) + QSet<QString>(got.keyBegin(), got.keyEnd()))
                if (want.value(k) != got.value(k))
                    diff << QStringLiteral("%1 opens at %2, closes at %3").arg(k, got.value(k), want.value(k));
            diff.sort();
            f.add(Fault::CarryWrong, diff.join(QStringLiteral("; ")));
        }
        carryByStateItem(f);
    }

    // An account kept by fund and state budget item and sub-item opens the
    // next year with a row for each of its balances, sub-items apart: the
    // fund, the item and the sub-item in their places and the balance on
    // its side, as the openings, the year's lines and the closing vouchers
    // (checked line by line before) leave them.
    void carryByStateItem(Findings& f)
    {
        const auto key = [](const QString& fund, const QString& item, const QString& sub) {
            return QStringList{fund, item, sub}.join(u'|');
        };
        const db::Recordset closing = s.query(
            QStringLiteral("SELECT l.matkno, l.matkco, l.sotienvnd, coalesce(l.tennguonkinhphino, ''), coalesce(l.tennguonkinhphico, ''),"
                           " coalesce(l.mucNSNN, ''), coalesce(l.tieumucNSNN, '') FROM finance.chitietct l"
                           " JOIN finance.chungtu c ON c.id = l.idct WHERE c.loaict = 'Chứng từ kết chuyển'"));
        for (const QString& account : kByStateItem) {
            QMap<QString, qint64> net; // debit less credit
            for (const yeargen::Opening& o : openings_)
                if (o.account == account)
                    net[key(QStringLiteral("Kinh phí CĐ"), {}, {})] += o.debit - o.credit;
            for (const yeargen::Voucher& v : year_)
                for (const yeargen::Line& l : v.lines) {
                    const QString k = key(fundOf(l), l.stateItem, l.stateSubItem);
                    net[k] += (l.debit == account ? l.amount : 0) - (l.credit == account ? l.amount : 0);
                }
            for (int i = 0; i < closing.recordCount(); ++i) {
                const auto at = [&](int c) { return closing.valueAt(i, c).toString(); };
                const qint64 a = whole(closing.valueAt(i, 2).toDouble());
                if (at(0) == account)
                    net[key(at(3), at(5), at(6))] += a;
                if (at(1) == account)
                    net[key(at(4), at(5), at(6))] -= a;
            }
            QStringList want;
            for (auto it = net.begin(); it != net.end(); ++it)
                if (it.value() != 0)
                    want << it.key() + u'|' + shown(std::max<qint64>(it.value(), 0)) + u'|' + shown(std::max<qint64>(-it.value(), 0));
            QStringList got;
            for (const QString& row : nextRows(QStringLiteral("SELECT coalesce(tennguonkinhphi, ''), coalesce(mucNSNN, ''),"
                                                              " coalesce(tieumucNSNN, ''), sodudaunamvndno, sodudaunamvndco"
                                                              " FROM n.sodudaunam WHERE matk = '%1'").arg(account))) {
                const QStringList c = row.split(u'|');
                got << (c.size() == 5 ? key(c[0], c[1], c[2]) + u'|' + shown(whole(c[3].toDouble())) + u'|' + shown(whole(c[4].toDouble()))
                                      : row);
            }
            want.sort();
            got.sort();
            if (got != want)
                f.add(Fault::CarryWrong, QStringLiteral("%1 opens with (fund|item|sub-item|debit|credit) %2; the year closes with %3")
                                             .arg(account, got.join(QStringLiteral("; ")), want.join(QStringLiteral("; "))));
        }
    }

    // The next year's estimate (B14, an office's B15), made at the turn of
    // the year in the next year's file: its column of last year's figures
    // holds the settlement of this year's latest report (of those ending on
    // the last day, the first by period name), the lines it adds up
    // recomputed.
    void checkNextEstimate(Findings& f)
    {
        const bool office = family_ == Family::Office;
        const QString title = office ? kB15 : kB14;
        const QStringList codes = office ? QStringList{QStringLiteral("B08-")}
                                         : QStringList{QStringLiteral("B07-"), QStringLiteral("B07b")};
        Lines want = layouts_.value(office ? QStringLiteral("THdutoan") : QStringLiteral("dutoan"));
        const Saved* last = nullptr;
        for (const Saved& r : saved_)
            if (codes.contains(r.code) && spanOf(r.period).to == 1231 &&
                (!last || r.period < last->period || (r.period == last->period && r.id < last->id)))
                last = &r;
        if (last)
            for (const Key& k : want.order)
                want.fig[k][UTH] = last->lines.get(k.first, k.second, QT);
        static const QStringList totals{"01", "05", "11", "22", "23", "24", "25", "27", "34", "37"};
        for (const QString& item : office ? totals : QStringList{QStringLiteral("24")})
            totalOfSubItems(want, item, UTH);
        unionGroups(want, UTH);

        // The run in the next year's file.
        SharedState& g = G();
        const QString thisYear = g.gDuongDanTCCD;
        ASSERT_TRUE(s.detach(db::schema::Finance));
        attach(db::schema::Finance, next, &SharedState::gDbTaiChinh);
        g.gDuongDanTCCD = next;
        g.gNamLamViec = QStringLiteral("2016");
        const QString at = title.left(4) + QStringLiteral(" 2016: ");
        if (!s.hasTable(db::schema::Finance, QStringLiteral("khoa")) ||
            s.scalar(QStringLiteral("SELECT count(*) FROM finance.khoa")).toLongLong() == 0)
            exec(QStringLiteral("INSERT INTO finance.khoa (solanupdate) VALUES (1)"));
        budget::LineLoad l;
        l.title = title;
        l.mode = WindowMode::New;
        l.book = budget::Book::Entered;
        if (!budget::NapDongBaoCao(testsupport::sharedWriteContext(), l).ok) {
            f.add(Fault::FormFailed, at + QStringLiteral("lines"));
        } else {
            // The period picked with the unit named: the prefill of every
            // figure it takes.
            budget::PrefillInput p = prefillInput(title, kYear);
            p.tasks = budget::kPrefillAll;
            const budget::PreviousReportSource source(testsupport::sharedWriteContext(), kYear);
            const budget::PrefillResult r = budget::TrichSoLieuKyTruoc(testsupport::sharedWriteContext(), p, source);
            if (!r.ok)
                f.add(Fault::FormFailed, at + r.error);
            else if (const qint64 id = save(title, kYear)) {
                compare(at, id, want);
                if (const budgetprint::ReportLayout* layout = budgetprint::reportLayout(budget::kindCodeOf(title)))
                    comparePrinted(at, budgetprint::layoutFileFor(*layout, g.gNamLamViec), print(id, title, kYear), want);
            }
        }
        ASSERT_TRUE(s.detach(db::schema::Finance));
        attach(db::schema::Finance, thisYear, &SharedState::gDbTaiChinh);
        g.gDuongDanTCCD = thisYear;
        g.gNamLamViec = QStringLiteral("2015");
    }

    Findings* findings_ = nullptr;
    std::vector<PdfCheck> pdfChecks_;
    int prints_ = 0;
    QString kind_;
    Family family_ = Family::Grassroots;
    QPair<int, int> rates_;
    QList<yeargen::Opening> openings_;
    QList<yeargen::Voucher> year_;
    QList<yeargen::Asset> assets_;
    QMap<Key, qint64> estimate_;
    QList<yeargen::Decision> decisions_;
    QList<Saved> saved_;
    QMap<QString, Lines> layouts_;
    Lines assetLines_;
    QStringList leafKinds_;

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
                << name(it.key()) << ":\n  " << it.value().mid(0, 40).join(QStringLiteral("\n  ")).toStdString()
                << (it.value().size() > 40 ? "\n  ..." : "");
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
    const QStringList kinds = onlyKind.isEmpty() ? kRunOrder : QStringList{onlyKind};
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
        // The first year that fails ends the run.
        for (const QString& kind : kinds) {
            expectYear(kind, seed);
            if (HasFailure())
                break;
        }
        ++seed;
    }
}

} // namespace
