// The materials summary and the asset books of the dialog, each beside a bare
// twin returning its rows, alternating in the same run. Their year is a
// materials year (a tenth of the lines stock receipts and issues, the stock
// ledger rebuilt as the program rebuilds it) with an asset register of 5,000
// assets bought 2008-2015: an opening increase each, the years' depreciation,
// disposals, upgrades and broken tools, recomputed as the asset window's
// save recomputes them.
#include "booksyear.h"
#include "core/globals.h"
#include "core/runcontext.h"

#include "core/assetcalc.h"
#include "core/messages.h"
#include "core/writecontext.h"
#include "materials/materials.h"

#include <QtCore/QDate>
#include <random>

namespace {

using namespace booksyear;

constexpr int kAssets = 5000;
const QString kYear = QStringLiteral("2015");

struct AssetKind {
    const char* code;
    const char* name;
    const char* unit;
    int rate; // yearly depreciation, percent; 0 for tools
};
// The leaf kinds of a fresh file's chart, and the durable tools.
const AssetKind kKinds[] = {
    {"101", "Nhà cấp I", "m2", 2},
    {"102", "Nhà cấp II", "m2", 4},
    {"104", "Nhà cấp IV", "m2", 12},
    {"201", "Kho chứa, bể chứa, sân, đường nội bộ", "cái", 5},
    {"202", "Vật kiến trúc khác", "cái", 10},
    {"301", "Xe ô tô", "chiếc", 10},
    {"302", "Phương tiện vận tải khác", "chiếc", 10},
    {"401", "Máy vi tính, máy in, thiết bị tin học", "cái", 20},
    {"402", "Máy photocopy, máy fax, máy chiếu", "cái", 12},
    {"403", "Máy điều hoà, tủ lạnh, thiết bị điện văn phòng", "cái", 12},
    {"404", "Thiết bị âm thanh, ánh sáng, truyền hình", "bộ", 12},
    {"405", "Máy móc, thiết bị khác", "cái", 12},
    {"501", "Bàn ghế, tủ, giá kệ", "bộ", 12},
    {"503", "Tài sản cố định hữu hình khác", "cái", 12},
    {"601", "Phần mềm ứng dụng", "bộ", 20},
    {"701", "Dụng cụ lâu bền", "cái", 0},
};
const char* const kOrigins[] = {"Việt Nam", "Nhật Bản", "Hàn Quốc", "Trung Quốc", "Đức"};

QString dmy(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }
QString key(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }

// The register and its ledger rows as the window's writers leave them: the
// rows typed (opening increase, decreases, cost changes) and the yearly
// depreciation rows as the depreciation table's save writes them, then
// every asset recomputed from its ledger.
bool addAssets()
{
    db::Session& s = db::Session::instance();
    std::mt19937 rng(56);
    const auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    db::WriteTransaction tx(s, {db::schema::Assets});
    gendata::detail::Insert reg(
        s, QStringLiteral("assets.TSCD"),
        {QStringLiteral("ID"), QStringLiteral("SoTS"), QStringLiteral("SohieuTS"), QStringLiteral("TenTS"),
         QStringLiteral("MaloaiTS"), QStringLiteral("TenloaiTS"), QStringLiteral("Donvitinh"), QStringLiteral("Tenphongban"),
         QStringLiteral("Bophan"), QStringLiteral("Quycach"), QStringLiteral("Phukien"), QStringLiteral("Baohanh"),
         QStringLiteral("Xuatxu"), QStringLiteral("Namsudung"), QStringLiteral("Tylehaomon"), QStringLiteral("Strtylehaomon"),
         QStringLiteral("Ngaynhap"), QStringLiteral("Ngaynhapchuan"), QStringLiteral("IDchitietctgiam")});
    gendata::detail::Insert row(
        s, QStringLiteral("assets.ChitietNGHM"),
        {QStringLiteral("IDTSCD"), QStringLiteral("Sohieuct"), QStringLiteral("Ngayct"), QStringLiteral("ngayctchuan"),
         QStringLiteral("nam"), QStringLiteral("lydotanggiam"), QStringLiteral("LoaichitietNGHM"),
         QStringLiteral("soluongtang"), QStringLiteral("dongiatang"), QStringLiteral("soluonggiam"),
         QStringLiteral("nguyengiatang"), QStringLiteral("sohaomontang"), QStringLiteral("Strsohaomontang"),
         QStringLiteral("donvitinh")});
    if (!tx.ok() || !reg.ok() || !row.ok())
        return false;
    const auto ledger = [&](int id, const QString& number, const QDate& d, const QString& why, const QString& kind,
                            double qtyIn, double price, double qtyOut, double costIn, double depreciation,
                            const QString& unit) {
        return row.run({id, number.isEmpty() ? QVariant() : number, dmy(d), key(d), QString::number(d.year()), why, kind,
                        qtyIn, price, qtyOut, costIn, depreciation,
                        depreciation > 0 ? gendata::detail::amountText(depreciation) : QString(), unit}) > 0;
    };
    QList<qint64> ids;
    for (int id = 1; id <= kAssets; ++id) {
        const bool tool = id % 5 == 0;
        const AssetKind& k = tool ? kKinds[15] : kKinds[pick(15)];
        const QString unit = QString::fromUtf8(k.unit);
        const QDate bought = QDate(2008 + pick(8), 1, 1).addDays(pick(330));
        const double qty = 1000.0 * (tool ? 2 + pick(9) : 1);
        const double price = tool ? 1000.0 * 1000 * (500 + pick(9500)) : 1000.0 * 1000000 * (10 + pick(990));
        const double cost = qty * price / 1000.0;
        const QString number = QStringLiteral("%1-%2").arg(QString::fromUtf8(k.code)).arg(id, 5, 10, QChar(u'0'));
        const bool ok =
            reg.run({id, id, number, QStringLiteral("%1 số %2").arg(QString::fromUtf8(k.name)).arg(id),
                     QString::fromUtf8(k.code), QString::fromUtf8(k.name), unit,
                     QString::fromUtf8(gendata::detail::kDepartments[pick(8)]),
                     pick(4) == 0 ? QStringLiteral("Tổ %1").arg(1 + pick(6)) : QString(),
                     tool ? QString() : QStringLiteral("Loại %1").arg(1 + pick(20)), QString(),
                     QStringLiteral("12 tháng"), QString::fromUtf8(kOrigins[pick(5)]), QString::number(bought.year()),
                     1000.0 * k.rate, QString::number(k.rate), dmy(bought), key(bought), 0}) > 0 &&
            ledger(id, QStringLiteral("GT%1").arg(id, 5, 10, QChar(u'0')), bought, QStringLiteral("Mua sắm mới"),
                   QStringLiteral("Ghi tăng TS"), qty, price, 0, 0, 0, unit);
        if (!ok)
            return false;
        // Fixed assets: one in 25 sold off between 2012 and 2015, one in 15
        // of those still held upgraded in 2015; tools: one in 6 with one broken.
        int lastYear = 2015;
        if (!tool && pick(25) == 0) {
            lastYear = std::max(bought.year(), 2012 + pick(4));
            if (!ledger(id, QStringLiteral("GG%1").arg(id, 5, 10, QChar(u'0')), QDate(lastYear, 12, 20),
                        QStringLiteral("Thanh lý"), QStringLiteral("Ghi giảm TS"), 0, 0, qty, 0, 0, unit))
                return false;
            --lastYear;
        } else if (!tool && bought.year() < 2015 && pick(15) == 0) {
            if (!ledger(id, QStringLiteral("NC%1").arg(id, 5, 10, QChar(u'0')), QDate(2015, 6, 15), QStringLiteral("Nâng cấp"),
                        QStringLiteral("ĐC tăng nguyên giá"), 0, 0, 0, std::round(cost / 10), 0, unit))
                return false;
        } else if (tool && pick(6) == 0) {
            if (!ledger(id, QStringLiteral("GG%1").arg(id, 5, 10, QChar(u'0')), QDate(std::max(bought.year(), 2013 + pick(3)), 12, 15),
                        QStringLiteral("Hỏng"), QStringLiteral("Ghi giảm TS"), 0, 0, 1000.0, 0, 0, unit))
                return false;
        }
        // Each year's depreciation up to the year's own, until the cost is spent.
        double spent = 0;
        for (int y = bought.year(); !tool && y <= lastYear && spent < cost; ++y) {
            const double amount = std::min(std::round(cost * k.rate / 100.0), cost - spent);
            spent += amount;
            if (!ledger(id, QString(), QDate(y, 12, 31), QStringLiteral("Tính hao mòn TS năm %1").arg(y),
                        QStringLiteral("haomonnam"), 0, 0, 0, 0, amount, unit))
                return false;
        }
        ids << id;
    }
    return recomputeAssets(s, G().gDbVTTS, ids) && tx.commit() && s.exec(QStringLiteral("ANALYZE assets"));
}

// The year: the stock ledger rebuilt from the stock lines, and the register.
bool assetsBooksYear(int lines)
{
    return useBooks(
        lines, QStringLiteral("assets"),
        [](benchyear::Year&) {
            QString why;
            WriteContext ctx = writeContextOf(G(), &db::Session::instance());
            ctx.rights = QStringLiteral("Ks"); // the rebuild asks the materials right
            const materials::RebuildResult rebuilt = materials::TinhLaiBangVatTu(ctx);
            why = rebuilt.reason;
            const bool ok = rebuilt.ok && addAssets();
            if (!ok)
                qWarning("assets year: %s %s", qPrintable(why), qPrintable(db::Session::instance().lastError()));
            return ok;
        },
        10);
}

// The last ledger row of the year or before of register row t, by the
// ledger's (asset, date) index.
const QString kLastRow = QStringLiteral(" LEFT JOIN assets.ChitietNGHM c ON c.ID = (SELECT l.ID FROM assets.ChitietNGHM l"
                                        " WHERE l.IDTSCD = t.ID AND l.nam <= '2015' ORDER BY l.ngayctchuan DESC, l.ID DESC"
                                        " LIMIT 1)");

// A year's depreciation of register row t (the register's own when none).
QString yearsDepreciation(int column)
{
    return QStringLiteral("ifnull((SELECT h.Sohaomontang FROM assets.ChitietNGHM h WHERE h.IDTSCD = t.ID AND"
                          " h.LoaichitietNGHM = 'haomonnam' AND h.nam = '%1' ORDER BY h.ID DESC LIMIT 1), t.nam%2)")
        .arg(2011 + column)
        .arg(column);
}

// The fixed assets held at the year's end (35: or given up during it), the
// values of their last row.
QString heldAssets(const QString& columns, const QString& givenUp)
{
    return QStringLiteral("SELECT %1 FROM assets.TSCD t%2 WHERE t.MaloaiTS < '7' AND (t.soluong > 0 OR"
                          " (t.soluong = 0 AND t.ngayctgiamchuan %3)) AND t.ngaycttangchuan <= '20151231'")
        .arg(columns, kLastRow, givenUp);
}

// The decrease columns, blank for an asset still held.
const QString kDecrease = QStringLiteral(
    "CASE WHEN c.soluongcuoinam > 0 THEN '' ELSE t.sohieuctgiam END, CASE WHEN c.soluongcuoinam > 0 THEN '' ELSE"
    " t.ngayctgiam END, CASE WHEN c.soluongcuoinam > 0 THEN '' ELSE t.lydogiam END");

// Kinds 39 and 40: the assets of the group with a row in the year, or held
// before it; the year's cost movements summed and their vouchers and reasons
// listed; the opening and closing quantity and cost.
QString costTracking(const QString& group)
{
    return QStringLiteral(
               "SELECT t.MaloaiTS, t.TenloaiTS, t.SohieuTS, t.TenTS, c.soluongcuoinam - (ifnull(m.st,0) - ifnull(m.sg,0)),"
               " c.nguyengiacuoinam - (ifnull(m.nt,0) - ifnull(m.ng,0)), ifnull(m.st,0), ifnull(m.nt,0), ifnull(m.sg,0),"
               " ifnull(m.ng,0), c.soluongcuoinam, c.nguyengiacuoinam, ifnull(m.v,''), ifnull(m.r,'') FROM assets.TSCD t") +
           kLastRow +
           QStringLiteral(
               " LEFT JOIN (SELECT IDTSCD, total(soluongtang) AS st, total(nguyengiatang) AS nt, total(soluonggiam) AS sg,"
               " total(nguyengiagiam) AS ng, substr(group_concat(sohieuct || CASE WHEN ifnull(ngayct,'') <> '' THEN ' (' ||"
               " ngayct || ') ' ELSE '' END, '; '), 1, 250) AS v, substr(group_concat(ifnull(lydotanggiam,'') || '; ', ''),"
               " 1, 250) AS r FROM (SELECT * FROM assets.ChitietNGHM WHERE nam = '2015' AND (nguyengiatang > 0 OR"
               " nguyengiagiam > 0) ORDER BY IDTSCD, ngayctchuan, ID) GROUP BY IDTSCD) m ON m.IDTSCD = t.ID"
               " WHERE %1 AND (EXISTS (SELECT 1 FROM assets.ChitietNGHM e WHERE e.IDTSCD = t.ID AND e.nam = '2015') OR"
               " EXISTS (SELECT 1 FROM assets.ChitietNGHM e WHERE e.IDTSCD = t.ID AND e.soluongcuoinam > 0 AND"
               " (e.nam < '2015' OR e.nam = ''))) AND (c.soluongcuoinam <> 0 OR ifnull(m.nt,0) <> 0 OR ifnull(m.ng,0) <> 0)"
               " ORDER BY t.MaloaiTS, t.SohieuTS")
               .arg(group);
}

const QString kFixed = QStringLiteral("t.MaloaiTS < '7'");
const QString kTools = QStringLiteral("t.MaloaiTS >= '7' AND t.MaloaiTS < '8'");

QString assetsTwinSql(int kind)
{
    switch (kind) {
    case 34: // materials summary of 152: each material's opening, receipts, issues and closing, those with stock left
        return QStringLiteral(
            "SELECT tenvtts, q0, v0, qi, vi, qo, vo, q0 + qi - qo, v0 + vi - vo FROM (SELECT tenvtts, round(total(q0)) AS q0,"
            " round(total(v0)) AS v0, round(total(qi)) AS qi, round(total(vi)) AS vi, round(total(qo)) AS qo,"
            " round(total(vo)) AS vo FROM (SELECT tenvtts, soluongton AS q0, sotienvndton AS v0, 0 AS qi, 0 AS vi, 0 AS qo,"
            " 0 AS vo FROM finance.vattuHHdaunam WHERE matk >= '152' AND matk < '153' UNION ALL SELECT tenvtts, 0, 0, soluongnhap,"
            " sotienvndnhap, soluongxuat, sotienvndxuat FROM finance.vattuHH WHERE ngayctchuan BETWEEN '20150101' AND"
            " '20151231' AND matk >= '152' AND matk < '153' AND ifnull(diengiai,'') NOT LIKE 'T_n __u n_m') GROUP BY tenvtts)"
            " WHERE q0 + qi - qo <> 0 OR v0 + vi - vo <> 0 ORDER BY tenvtts");
    case 35: // fixed assets: the four years' depreciation and the last row's values, by kind and number
        return heldAssets(QStringLiteral("t.MaloaiTS, t.TenloaiTS, t.SohieuTS, t.TenTS, t.Sohieucttang, t.Ngaycttang,"
                                         " t.Xuatxu, t.Namsudung, ifnull(c.nguyengiacuoinam, t.Nguyengia), %1, %2, %3, %4,"
                                         " ifnull(c.giatriconlai, t.Giatriconlai), ifnull(c.sohaomonluyke,"
                                         " t.Sotienhaomonluyke), %5")
                              .arg(yearsDepreciation(1), yearsDepreciation(2), yearsDepreciation(3), yearsDepreciation(4),
                                   kDecrease),
                          QStringLiteral(">= '20150101'")) +
               QStringLiteral(" ORDER BY t.MaloaiTS, t.SohieuTS");
    case 36: // assets and tools bought or given up in the year, by entry date, department and kind
        // Measured (load 8-9): flat with the year's lines, 4.8-5.1 ms against
        // 2.0 ms (2.3-2.4x) at 20k, 200k and 1M lines when the book read every
        // register column; 2.5 ms (1.3x) with the columns its layout prints.
        return QStringLiteral("SELECT Tenphongban, SohieuTS, TenTS, Donvitinh, Soluong, Nguyengia, Sohieucttang, Ngaycttang,"
                              " sohieuctgiam, ngayctgiam, lydogiam FROM assets.TSCD WHERE ((ngaycttangchuan BETWEEN '20150101'"
                              " AND '20151231') OR (ngayctgiamchuan BETWEEN '20150101' AND '20151231')) ORDER BY"
                              " ngaynhapchuan, tenphongban, tenloaits");
    case 37: // agency assets held at the year's end: the last row's quantity and cost, by entry date
        return heldAssets(QStringLiteral("t.Tenphongban, t.Bophan, t.Sohieucttang, t.Ngaycttang, t.TenTS, t.SohieuTS,"
                                         " t.Quycach, t.Xuatxu, t.Namsudung, t.Donvitinh, ifnull(c.soluongcuoinam,"
                                         " t.soluong), ifnull(c.nguyengiacuoinam, t.Nguyengia), CASE WHEN c.soluongcuoinam"
                                         " > 0 THEN '' ELSE t.sohieuctgiam END"),
                          QStringLiteral("> '20151231'")) +
               QStringLiteral(" ORDER BY t.ngaynhapchuan, t.ID");
    case 38: // wear and remaining value: as 35 without the assets given up, by kind and number
        return heldAssets(QStringLiteral("t.Tenphongban, t.MaloaiTS, t.TenloaiTS, t.SohieuTS, t.TenTS,"
                                         " ifnull(c.nguyengiacuoinam, t.Nguyengia), %1, %2, %3, %4,"
                                         " ifnull(c.sohaomonluyke, t.Sotienhaomonluyke), ifnull(c.giatriconlai,"
                                         " t.Giatriconlai)")
                              .arg(yearsDepreciation(1), yearsDepreciation(2), yearsDepreciation(3), yearsDepreciation(4)),
                          QStringLiteral("> '20151231'")) +
               QStringLiteral(" ORDER BY t.MaloaiTS, t.SohieuTS");
    case 39: // asset cost: the fixed assets' year of cost movements
        return costTracking(kFixed);
    case 40: // durable tools: the same over the tools
        return costTracking(kTools);
    default: // 41, 42: the inventory minutes, the fixed assets or the tools in use at the year's end
        return QStringLiteral("SELECT t.Tenphongban, t.Bophan, t.MaloaiTS, t.TenloaiTS, t.TenTS, t.SohieuTS, t.Soluong,"
                              " t.Nguyengia, t.Giatriconlai FROM assets.TSCD t WHERE t.soluong > 0 AND %1 AND"
                              " t.ngaycttangchuan <= '20151231'")
            .arg(kind == 42 ? kTools : kFixed);
    }
}

// Args: the book's kind, the year's lines.
void BM_AssetsBookPairedWithBare(benchmark::State& st)
{
    const int kind = int(st.range(0));
    if (!assetsBooksYear(int(st.range(1)))) {
        st.SkipWithError("data");
        return;
    }
    G().gCoDungTaiKhoan = true;
    G().gNamLamViec = kYear;
    books::BookRequest r = wholeYear();
    if (kind == 34)
        r.account = QStringLiteral("152");
    // The agency book asks whether to print each department apart: yes.
    msg::Recorder answers;
    // The fixed asset book prints its rows in two volumes: "rows" are twice
    // the twin's.
    pairBookWithTwin(st, kind, r, assetsTwinSql(kind));
}

BENCHMARK(BM_AssetsBookPairedWithBare)
    ->ArgsProduct({{34, 35, 36, 37, 38, 39, 40, 41, 42}, {200000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// A year of a million lines, for the peak memory.
BENCHMARK(BM_AssetsBookPairedWithBare)
    ->ArgsProduct({{34, 35, 36, 37, 38, 39, 40, 41, 42}, {1000000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// A smaller year for a quick look.
BENCHMARK(BM_AssetsBookPairedWithBare)
    ->ArgsProduct({{34, 35, 36, 37, 38, 39, 40, 41, 42}, {20000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

namespace assetsyear {

bool useAssetsYear(int lines)
{
    return assetsBooksYear(lines);
}

} // namespace assetsyear
