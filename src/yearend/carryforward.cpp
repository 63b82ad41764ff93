#include "yearend/carryforward.h"
#include "core/linebreak.h"
#include "yearend/yearend.h"
#include "platform/db/filelock.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "platform/db/tabledef.h"
#include "platform/db/writeobstacle.h"
#include "platform/text/vntext.h"
#include "core/accountsummary.h"
#include "core/carrymark.h"
#include "startup/databases.h"
#include "startup/datafiles.h"
#include "startup/sessionfile.h"
#include "core/fileutil.h"
#include "core/globals.h"
#include "core/notifier.h"
#include "core/numbers.h"
#include "core/shell.h"
#include "core/stock.h"
#include "core/writecontext.h"
#include "core/writer.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>

#include <optional>

namespace carryforward {

namespace {

const QString kVndName = QStringLiteral("Đồng Việt Nam");
const QString kNotOpen = QStringLiteral("File dữ liệu chưa mở");

struct ChartRow {
    QVariant carriedBalance;
    QString columns;
};

// The chart of accounts by code, with each row's digits and detail columns.
QHash<QString, ChartRow> chart(const WriteContext& ctx)
{
    QHash<QString, ChartRow> out;
    if (!ctx.reference.isOpen())
        return out;
    const db::Recordset rs = ctx.db().query(QStringLiteral("SELECT * FROM ") +
                                            ctx.reference.qualify(QStringLiteral("taikhoan")) +
                                            QStringLiteral(" ORDER BY mataikhoan"));
    static const std::pair<const char*, const char*> kFlags[] = {
        {"phongban", "tenphongban"},
        {"doituong", "tendoituong"},
        {"nganhang", "tennganhang,SHtaikhoannganhang"},
        {"loaitien", "loaitien"},
        {"nguonkinhphi", "tennguonkinhphi"},
        {"MLNSNN", "mucNSNN, tieumucNSNN"},
    };
    for (int i = 0; i < rs.recordCount(); ++i) {
        const QString code = rs.valueAt(i, QStringLiteral("mataikhoan")).toString();
        if (out.contains(code))
            continue;
        ChartRow r;
        r.carriedBalance = rs.valueAt(i, QStringLiteral("chuyensodu"));
        QStringList cols;
        for (const auto& [flag, columns] : kFlags) {
            const int f = rs.fieldIndex(QLatin1String(flag));
            if (f >= 0 && rs.valueAt(i, f).toInt() != 0)
                cols << QLatin1String(columns);
        }
        r.columns = cols.join(u',');
        out.insert(code, r);
    }
    return out;
}

// The empty value of a number column of the chart: null or blank text.
bool present(const QVariant& v)
{
    return !v.isNull() && !v.toString().trimmed().isEmpty();
}

// Whether the summary run with `filter` takes in the account `code`.
bool takesIn(const QString& filter, const QString& code)
{
    return vntext::jetLikeMatch(filter + u'*', code);
}

} // namespace

QString nextYear(const QString& year)
{
    return QString::number(year.trimmed().toInt() + 1);
}

QString nextYearFile(const QString& financePath, const QString& year)
{
    QString out = financePath;
    const QRegularExpression re(QRegularExpression::escape(year.trimmed()) + QStringLiteral("(\\.mdb)"),
                                QRegularExpression::CaseInsensitiveOption);
    out.replace(re, nextYear(year) + QStringLiteral("\\1"));
    return out;
}

QStringList codesInUse(const WriteContext& ctx)
{
    QStringList out;
    if (!ctx.finance.isOpen())
        return out;
    const QString ct = ctx.finance.qualify(QStringLiteral("chitietct"));
    const db::Recordset rs = ctx.db().query(
        QStringLiteral("SELECT DISTINCT matkno AS matk FROM ") + ct + QStringLiteral(" WHERE matkno <> ''") +
        QStringLiteral(" UNION SELECT DISTINCT matkco AS matk FROM ") + ct + QStringLiteral(" WHERE matkco <> ''") +
        QStringLiteral(" UNION SELECT DISTINCT matk FROM ") + ctx.finance.qualify(QStringLiteral("sodudaunam")) +
        QStringLiteral(" WHERE matk <> '' ORDER BY 1"));
    for (int i = 0; i < rs.recordCount(); ++i)
        out << rs.valueAt(i, 0).toString();
    return out;
}

QList<Account> accounts(const WriteContext& ctx, const QStringList& codes)
{
    const QHash<QString, ChartRow> rows = chart(ctx);
    QList<Account> out;
    for (const QString& code : codes) {
        Account a;
        a.code = code;
        auto it = rows.constFind(code);
        if (it == rows.constEnd())
            it = rows.constFind(code.left(3));
        if (it != rows.constEnd()) {
            a.inChart = true;
            a.columns = it->columns;
            if (present(it->carriedBalance))
                a.digits = std::max(3, it->carriedBalance.toInt());
        }
        out << a;
    }
    return out;
}

QList<Carry> plan(const QList<Account>& accounts)
{
    QList<Carry> out;
    QStringList carried;              // filters run so far
    QList<bool> covered(accounts.size(), false);
    for (int i = 0; i < accounts.size(); ++i) {
        const Account& a = accounts[i];
        bool skip = false;
        for (const QString& f : carried)
            if (takesIn(f, a.code)) {
                skip = true;
                break;
            }
        if (skip)
            continue;
        QString filter = a.code.left(a.digits);
        while (filter.size() < a.digits)
            filter += u'*';
        for (int j = 0; j < accounts.size(); ++j)
            if (covered[j] && takesIn(filter, accounts[j].code)) {
                filter = a.code;
                break;
            }
        carried << filter;
        for (int j = 0; j < accounts.size(); ++j)
            if (takesIn(filter, accounts[j].code))
                covered[j] = true;
        out << Carry{a.code, filter, a.columns};
    }
    return out;
}

QString mixedCodes(const QStringList& codes)
{
    QString out;
    QString before = QStringLiteral(" ");
    for (const QString& code : codes) {
        if (code.contains(before, Qt::CaseInsensitive) && !before.startsWith(QLatin1String("511")))
            out += kCrLf + QStringLiteral("- ") + before + QStringLiteral(", ") + code;
        before = code;
    }
    return out;
}

QString shortenedCodes(const WriteContext& ctx, const QStringList& codes)
{
    const QHash<QString, ChartRow> rows = chart(ctx);
    QString out;
    for (const QString& code : codes) {
        const auto it = rows.constFind(code);
        if (it == rows.constEnd() || !present(it->carriedBalance))
            continue;
        const int n = it->carriedBalance.toInt();
        if (n < code.size())
            out += kCrLf + QStringLiteral("- Chuyển số dư ") + QString::number(n) + QStringLiteral(" chữ số cho TK ") + code;
    }
    return out;
}

CarryResult carryBalances(const WriteContext& ctx, const QString& nextSchema, const QList<Carry>& carries)
{
    Write<CarryResult> w(ctx, kBalanceCarryWriter);
    if (w.refused())
        return w.result;
    if (!ctx.finance.isOpen() || !ctx.work.isOpen() || !ctx.session->isAttached(nextSchema))
        return w.refuse(kNotOpen);
    db::Session& s = ctx.db();
    const db::Database next(&s, nextSchema);
    const QString balances = next.qualify(QStringLiteral("sodudaunam"));
    // The next year's balances, the account summaries of the work database
    // and the mark of the carry in this year's finance file: a save of this
    // year made while the carry runs waits for it and is then told that it
    // makes the carry out of date.
    if (!w.begin({next, ctx.finance, ctx.work}))
        return w.fail(QStringLiteral("bắt đầu"));

    // What the carry replaces stays in the second slot.
    const QVariant before = s.scalar(QStringLiteral("SELECT count(*) FROM ") + balances);
    if (!s.lastError().isEmpty() && before.isNull())
        return w.fail(QStringLiteral("đếm số dư"));
    if (before.toLongLong() > 0) {
        if (!db::copyStructure(s, nextSchema, QStringLiteral("sodudaunam"), nextSchema, QStringLiteral("sodudaunamluu")) ||
            !s.exec(QStringLiteral("INSERT INTO ") + next.qualify(QStringLiteral("sodudaunamluu")) +
                    QStringLiteral(" SELECT * FROM ") + balances))
            return w.fail(QStringLiteral("giữ số dư cũ"));
    }
    if (!s.exec(QStringLiteral("DELETE FROM ") + balances))
        return w.fail(QStringLiteral("xoá số dư"));

    const QString year = ctx.year.trimmed();
    const QString summary = ctx.work.qualify(QStringLiteral("tonghoptaikhoan"));
    // One fund is one balance: a line with no fund stands for the unit's
    // default one, and so does the union's fund as the closing vouchers of
    // older files spelled it, unless the default is the state's fund.
    const QString fund = ctx.fund();
    const bool unionFund = !vntext::jetLikeMatch(u"Kinh ph? Nh? n??c", fund);
    for (const Carry& c : carries) {
        const QString group = (c.columns.isEmpty() ? QString() : c.columns) + QStringLiteral(",matk ");
        // An account not kept by currency gets an empty currency (the home
        // one, below); one kept by currency carries its own, absent or not.
        const bool byCurrency = c.columns.contains(QLatin1String("loaitien"), Qt::CaseInsensitive);
        const bool byFund = c.columns.contains(QLatin1String("tennguonkinhphi"), Qt::CaseInsensitive);
        const QString currency = byCurrency ? QStringLiteral("loaitien") : QStringLiteral("coalesce(loaitien, '')");
        // A balance is what is left in dong; only a row of a foreign currency
        // of an account kept by currency (foreign cash, a foreign bank
        // account) also keeps a foreign amount, even when its dong has gone to
        // nothing. A foreign amount a payment left on a dong row or on any
        // other account is no balance of the new year.
        const QString foreign =
            byCurrency ? QStringLiteral("(trim(coalesce(loaitien, '')) <> '' AND NOT loaitien LIKE ?)") : QStringLiteral("0");
        const QString fundOf =
            byFund ? QStringLiteral("CASE WHEN trim(coalesce(tennguonkinhphi, '')) = '' THEN ?"
                                    " WHEN trim(tennguonkinhphi) = ? COLLATE NOCASE THEN ?"
                                    " WHEN ? AND trim(tennguonkinhphi) = 'Kinh phí CĐ' COLLATE NOCASE THEN ?"
                                    " ELSE trim(tennguonkinhphi) END")
                   : QStringLiteral("tennguonkinhphi");
        if (!LapTongHopTaiKhoan(ctx, year + QStringLiteral("0101"), year + QStringLiteral("1231"), c.filter, QString(),
                                QString(), QString(), QString(), QString(), QString(), group, false))
            return w.fail(QStringLiteral("tổng hợp tài khoản ") + c.filter);
        db::Params params;
        if (byCurrency)
            params << kVndName;
        if (byFund)
            params << fund << fund << fund << (unionFund ? 1 : 0) << fund;
        // Rows that become one (by the fund's spelling) are netted to one side.
        // A detail left empty is one with the same detail never given (a box
        // cleared and a box never typed in, a line the program wrote): one
        // balance, not a debit row and a credit row of the same thing.
        // Each compared without regard to case, as the column is.
        QStringList details;
        for (const auto& [column, alias] : {std::pair{"tenphongban", "d_unit"}, {"tendoituong", "d_party"},
                                            {"tennganhang", "d_bank"}, {"SHtaikhoannganhang", "d_bankno"},
                                            {"mucNSNN", "d_item"}, {"tieumucNSNN", "d_subitem"}})
            details << QStringLiteral("nullif(%1, '') COLLATE NOCASE AS %2").arg(QLatin1String(column), QLatin1String(alias));
        const QString keys = QStringLiteral("matk, d_unit, d_party, cur, fund, d_bank, d_bankno, d_item, d_subitem");
        if (!s.exec(QStringLiteral("INSERT INTO ") + balances +
                        QStringLiteral(" (sodudaunamvndno, sodudaunamvndco, sodudaunamngoaiteno, sodudaunamngoaiteco,"
                                       " matk, tenphongban, tendoituong, loaitien, tennguonkinhphi, tennganhang,"
                                       " SHtaikhoannganhang, mucNSNN, tieumucNSNN)"
                                       " SELECT max(v, 0), max(-v, 0), max(f, 0), max(-f, 0), ") +
                        keys + QStringLiteral(" FROM (SELECT sum(soducuoikyvndno - soducuoikyvndco) AS v,"
                                              " sum(CASE WHEN ") +
                        foreign +
                        QStringLiteral(" THEN soducuoikyngoaiteno - soducuoikyngoaiteco ELSE 0 END) AS f,"
                                       " matk, ") +
                        currency + QStringLiteral(" AS cur, ") + fundOf + QStringLiteral(" AS fund, ") + details.join(QStringLiteral(", ")) +
                        QStringLiteral(", min(id) AS first FROM ") +
                        summary + QStringLiteral(" GROUP BY ") +
                        QString(keys).replace(QStringLiteral(" fund,"), QStringLiteral(" fund COLLATE NOCASE,")) +
                        QStringLiteral(") WHERE v <> 0 OR f <> 0 ORDER BY matk, first"),
                    params))
            return w.fail(QStringLiteral("chuyển tài khoản ") + c.filter);
    }

    // The display texts of the new rows, and the currency the summary left
    // unset when the account is not kept by currency.
    static const char* const kAmounts[] = {"sodudaunamvndno", "sodudaunamvndco", "sodudaunamngoaiteno",
                                           "sodudaunamngoaiteco"};
    const db::Recordset rows = s.query(QStringLiteral("SELECT rowid, sodudaunamvndno, sodudaunamvndco,"
                                                      " sodudaunamngoaiteno, sodudaunamngoaiteco, loaitien FROM ") +
                                       balances);
    if (!rows.ok())
        return w.fail(QStringLiteral("đọc số dư"));
    for (int i = 0; i < rows.recordCount(); ++i) {
        QStringList sets;
        db::Params p;
        for (int k = 0; k < 4; ++k) {
            const double v = rows.valueAt(i, k + 1).toDouble();
            if (v > 0) {
                sets << QStringLiteral("str") + QLatin1String(kAmounts[k]) + QStringLiteral(" = ?");
                p << DinhDangSo(v / 1000.0, 2);
            }
        }
        // An empty currency is the home currency; an absent one stays absent.
        const QVariant currency = rows.valueAt(i, 5);
        if (!currency.isNull() && currency.toString().isEmpty()) {
            sets << QStringLiteral("loaitien = ?");
            p << kVndName;
        }
        if (sets.isEmpty())
            continue;
        p << rows.valueAt(i, 0);
        if (!s.exec(QStringLiteral("UPDATE ") + balances + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) +
                        QStringLiteral(" WHERE rowid = ?"),
                    p))
            return w.fail(QStringLiteral("hiển thị số dư"));
    }
    if (!carrymark::record(ctx, carrymark::Carry::Balances, nextYear(year)))
        return w.fail(QStringLiteral("ghi dấu chuyển số dư"));
    w.result.staleCarry = carrymark::balancesOnly(carrymark::read(next, nextYear(year)));
    return w.commit();
}

CarryResult carryStock(const WriteContext& ctx, const QString& nextSchema)
{
    Write<CarryResult> w(ctx, kStockCarryWriter);
    if (w.refused())
        return w.result;
    if (!ctx.finance.isOpen() || !ctx.session->isAttached(nextSchema))
        return w.refuse(kNotOpen);
    db::Session& s = ctx.db();
    const db::Database next(&s, nextSchema);
    const QString stock = next.qualify(QStringLiteral("vattuHHdaunam"));
    const QString cols = QStringLiteral("matk, tenkho, tenvtts, masovtts, donvitinh, dongia, strdongia, soluongton,"
                                        " strsoluongton, sotienvndton, strsotienvndton");
    // The next year's opening stock, this year's stock summary and the mark
    // of the carry.
    if (!w.begin({next, ctx.finance}))
        return w.fail(QStringLiteral("bắt đầu"));
    // The closing stock of the whole year, whatever period was summed last.
    if (!stock::buildSummary(ctx.finance, ctx.year, QStringLiteral("0101"), QStringLiteral("1231"),
                             QStringLiteral("true"), QString()))
        return w.fail(QStringLiteral("tổng hợp vật tư hàng hoá"));
    if (!s.exec(QStringLiteral("DELETE FROM ") + stock) ||
        !s.exec(QStringLiteral("INSERT INTO ") + stock + QStringLiteral(" (") + cols + QStringLiteral(") SELECT ") + cols +
                QStringLiteral(" FROM ") + ctx.finance.qualify(QStringLiteral("tonghopvattuHH")) +
                QStringLiteral(" WHERE soluongton > 0 AND sotienvndton > 0 ORDER BY tenkho, masovtts, id")))
        return w.fail(QStringLiteral("chuyển vật tư tồn"));
    if (!carrymark::record(ctx, carrymark::Carry::Stock, nextYear(ctx.year)))
        return w.fail(QStringLiteral("ghi dấu chuyển vật tư"));
    w.result.staleCarry = carrymark::stockOnly(carrymark::read(next, nextYear(ctx.year)));
    return w.commit();
}

QString balancesFailedMessage()
{
    return yearend::failureMessage(QStringLiteral("mnuchuyensodu"));
}

QString stockFailedMessage()
{
    return yearend::failureMessage(QStringLiteral("mnuchuyenvattu"));
}

FailureWords failureWords()
{
    return {QStringLiteral("Chưa chuyển được số dư sang năm sau"),
            QStringLiteral("Số liệu của năm nay và năm sau vẫn giữ nguyên như trước"), QStringLiteral("chuyển lại")};
}

} // namespace carryforward

namespace {
// Can the file be had to itself now? False when another connection (another
// machine on the shared folder) holds it.
bool nextYearFileFree(const QString& path)
{
    db::FileLock lock;
    return lock.acquire(path, datafiles::kBusyWaitMs) != db::FileLock::Result::Busy;
}
} // namespace

void ChuyenSoDuSangNamSau(const WriteContext& ctx, const QString& mode, Notifier& notifier)
{
    using namespace carryforward;
    if (!yearend::mayEditAccounts(ctx, notifier))
        return;
    const bool balances = mode.compare(QString::fromUtf16(kAccountsList), Qt::CaseInsensitive) == 0;
    const QString menuKey = balances ? QStringLiteral("mnuchuyensodu") : QStringLiteral("mnuchuyenvattu");
    const QString year = ctx.year.trimmed();
    const QString finance = ctx.finance.path();
    const QString next = nextYear(year);
    const QString path = nextYearFile(finance, year);

    // The next year's file is made by the change of year, never here; a
    // path that names the file in use is no next year's file either.
    const QString missing = QStringLiteral("Cần tạo niên độ kế toán cho năm ") + next +
                            QStringLiteral(" trước, sau đó mới chuyển số dư !");
    if (path.compare(finance, Qt::CaseInsensitive) == 0) {
        notifier.tell(missing);
        return;
    }
    const QString damaged = QStringLiteral("File dữ liệu tài chính của năm ") + next +
                            QStringLiteral(" bị lỗi, cần chuyển niên độ") + QStringLiteral(" kế toán về năm ") + next +
                            QStringLiteral(" để phần mềm kiểm tra xử lý lỗi, sau đó") + QStringLiteral(" chuyển về năm ") +
                            year + QStringLiteral(" để thực hiện việc chuyển số dư !");
    // The check wants the file to itself: a file another machine holds open
    // is reported as one the check cannot use, with that one message.
    if (!TonTaiFile(path).isEmpty() && !nextYearFileFree(path)) {
        notifier.tell(damaged);
        return;
    }
    datafiles::resetBusy();
    const bool usable =
        KiemtraMDB(path, QStringLiteral("TC"), QStringLiteral("Sub chuyensodu, kiem tra DB tai chinh nam sau"), notifier);
    // The repair of a damaged file lets go of the run's files: they are
    // opened again before anything else is read.
    if (!ctx.finance.isOpen())
        MoCacFileDuLieu(notifier);
    if (!usable) {
        // A disk that fails, or a folder gone, tells nothing of the file:
        // its cause is told, and the carry goes through once it is back.
        if (const db::WriteObstacle o = datafiles::unreachableFile(); o.kind != db::WriteObstacle::None)
            notifier.tell(obstacleMessage(o, failureWords()));
        else if (TonTaiFile(path).isEmpty())
            notifier.tell(missing);
        else if (datafiles::busyFile().isEmpty()) // a busy file was reported already
            notifier.tell(damaged);
        return;
    }
    // The check may have repaired a file and the run's files been opened
    // again: the context's files are views of the session by their schema,
    // so they name the files opened again.

    db::Session& s = ctx.db();
    std::optional<db::ScopedAttach> attached;
    QString schema = s.schemaOfPath(path);
    if (schema.isEmpty()) {
        attached.emplace(s, path);
        if (!attached->ok()) {
            yearend::reportFailure(QStringLiteral("ChuyenSoDuSangNamSau, mo file ") + path, menuKey, s.lastError(), notifier);
            return;
        }
        schema = attached->alias();
    }

    QString done;
    carrymark::Carried stale;
    // From the write to the user's last look at its outcome, the other
    // copies working in the year are told that it is being carried.
    std::optional<carrymark::RunningCarry> running;
    const auto carrying = [&] { running.emplace(heldSessionMark(), carrymark::Carried{balances, !balances, year, next}); };
    const auto failed = [&notifier](const WriteResult& r) {
        shell::waitCursor(false);
        notifier.dismiss();
        notifier.tell(r.message);
    };
    if (balances) {
        const qlonglong existing =
            s.scalar(QStringLiteral("SELECT count(*) FROM ") + db::Database(&s, schema).qualify(QStringLiteral("sodudaunam")))
                .toLongLong();
        if (existing > 0 &&
            notifier.ask(QStringLiteral("Năm ") + next + QStringLiteral(" đã có số dư đầu năm!") + QStringLiteral("\r\n") +
                             QStringLiteral("Thủ tục chuyển số dư sẽ xoá các số dư này!") + QStringLiteral("\r\n") +
                             QStringLiteral(" Có tiếp tục chuyển số dư không ?"),
                         NoticeKind::YesNo) != QLatin1String("yes"))
            return;
        const QStringList codes = codesInUse(ctx);
        const QString mixed = mixedCodes(codes);
        if (!mixed.isEmpty() &&
            notifier.ask(QStringLiteral("(căn trái)") +
                             QStringLiteral("Có một số tài khoản sử dụng không thống nhất, sẽ gây lỗi khi chuyển số dư : ") +
                             mixed + QStringLiteral("\r\n\r\n") +
                             QStringLiteral("Cần kiểm tra bảng số dư đầu năm và các chứng từ để sửa lại, ") +
                             QStringLiteral("đảm bảo sử dụng thống nhất các tài khoản có chi tiết TK.") +
                             QStringLiteral("\r\n\r\n") + QStringLiteral("Có muốn tiếp tục chuyển số dư cho năm sau không? "),
                         NoticeKind::YesNo) != QLatin1String("yes"))
            return;
        const QString shortened = shortenedCodes(ctx, codes);
        if (!shortened.isEmpty() &&
            notifier.ask(QStringLiteral("(căn trái)") +
                             QStringLiteral("Chú ý : Cột 'chuyển số dư' trong bảng tài khoản đã xác lập : ") + shortened +
                             QStringLiteral("\r\n\r\n") +
                             QStringLiteral("Có muốn tiếp tục chuyển số dư cho năm sau theo xác lập trên không?"),
                         NoticeKind::YesNo) != QLatin1String("yes"))
            return;
        carrying();
        shell::waitCursor(true);
        const CarryResult r = carryBalances(ctx, schema, plan(accounts(ctx, codes)));
        if (!r.ok) {
            failed(r);
            return;
        }
        stale = r.staleCarry;
        done = QStringLiteral("Đã chuyển xong số dư năm ");
    } else {
        carrying();
        shell::waitCursor(true);
        const CarryResult r = carryStock(ctx, schema);
        if (!r.ok) {
            failed(r);
            return;
        }
        stale = r.staleCarry;
        done = QStringLiteral("Đã chuyển xong số dư vật tư hàng hoá tồn cuối năm ");
    }
    attached.reset();
    shell::waitCursor(false);
    notifier.tell(done + year + QStringLiteral(" sang năm sau!"));
    // The next year was itself carried on: that carry is now out of date.
    carrymark::tell(ctx, stale,
                    stale.balances ? QStringLiteral("Số dư đầu năm vừa chuyển sang")
                                   : QStringLiteral("Vật tư tồn đầu năm vừa chuyển sang"),
                    notifier);
}

void ChuyenSoDuTaiKhoan(const WriteContext& ctx, Notifier& notifier)
{
    ChuyenSoDuSangNamSau(ctx, QString::fromUtf16(carryforward::kAccountsList), notifier);
}

void ChuyenVatTuTon(const WriteContext& ctx, Notifier& notifier)
{
    ChuyenSoDuSangNamSau(ctx, QString::fromUtf16(carryforward::kMaterialsList), notifier);
}
