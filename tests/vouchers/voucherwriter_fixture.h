/*
 * Gives the voucher writer's tests a ready write context and short ways to make input and read
 * results back. A test builds rows with line(), puts them under a header with makeVoucher() and
 * passes the voucher to save(), which writes through ctx. The results are then read with plain SQL
 * over the same session, by one(), count() and stampCount(). SetUp() must have run before any of
 * this, since it points ctx at the session and the three databases.
 */
#pragma once
// The year 2015 on real files (finance, work, assets) with a write context
// over them, and small builders of vouchers and lines.
#include "core/computations_fixture.h"
#include "core/writecontext.h"
#include "vouchers/voucherwriter.h"

namespace vouchertest {

using vouchers::Row;
using vouchers::Voucher;

// A line: accounts, amount text and description; every other field empty.
inline Row line(const QString& no, const QString& co, const QString& amount, const QString& desc = QStringLiteral("Chi"),
                std::initializer_list<std::pair<QString, QVariant>> more = {})
{
    // The amount is set as text only; the stored number is left for the writer to work out.
    Row r{{QStringLiteral("matkno"), no},
          {QStringLiteral("matkco"), co},
          {QStringLiteral("StrSotienVND"), amount},
          {QStringLiteral("diengiai"), desc},
          {QStringLiteral("loaitien"), QStringLiteral("Đồng Việt Nam")},
          {QStringLiteral("LoaibuttoanTS"), QString()},
          {QStringLiteral("masovtts"), QString()},
          {QStringLiteral("tenvtts"), QString()},
          {QStringLiteral("StrSotienngoaite"), QString()},
          {QStringLiteral("MucNSCD"), QString()},
          {QStringLiteral("tieumucNSCD"), QString()},
          {QStringLiteral("mucNSNN"), QString()},
          {QStringLiteral("tennguonkinhphino"), QString()},
          {QStringLiteral("tennguonkinhphico"), QString()},
          {QStringLiteral("IDNSCD"), 0}};
    // Applied last, so an extra pair replaces a default of the same name.
    for (const auto& [k, v] : more)
        r.set(k, v);
    return r;
}

inline Voucher makeVoucher(const QString& kind, const QString& code, const QString& date, QList<Row> lines)
{
    Voucher v;
    // SOCT is the number after the last space: "PT 12" gives 12, and a last part such as "12a"
    // gives 0.
    v.header = Row{{QStringLiteral("Loaict"), kind},         {QStringLiteral("SOCT"), code.section(u' ', -1).toInt()},
                   {QStringLiteral("sohieuct"), code},       {QStringLiteral("Ngayct"), date},
                   {QStringLiteral("Ngaynhap"), date},       {QStringLiteral("Nguoigiaodich"), QStringLiteral("Nguyễn Văn A")}};
    // Numbers the lines from 1 in the order given, overwriting any number already set.
    int n = 0;
    for (Row& l : lines)
        l.set(QStringLiteral("chitietctid"), ++n);
    v.lines = lines;
    return v;
}

class Fixture : public computationstest::Fixture {
protected:
    void SetUp() override
    {
        // Must come first: the base opens what is copied into ctx below.
        computationstest::Fixture::SetUp();
        ctx.session = &s;
        ctx.finance = G().gDbTaiChinh;
        ctx.work = G().gDbHTLocal;
        ctx.assets = G().gDbVTTS;
        ctx.year = QStringLiteral("2015");
        // A blank lock date means that the books are open.
        ctx.lockDate = QStringLiteral(" ");
        ctx.rights = QStringLiteral("QKsKxTs");
    }
    vouchers::SaveResult save(const Voucher& v, const vouchers::SaveOptions& o = {})
    {
        vouchers::SaveResult r = vouchers::saveVoucher(ctx, v, o);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        return r;
    }
    QVariant one(const QString& sql, const db::Params& p = {}) { return s.scalar(sql, p); }
    int count(const QString& table, const QString& where = QStringLiteral("1"), const db::Params& p = {})
    {
        // Table and condition are pasted into the SQL; values go through p.
        return s.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, where), p).toInt();
    }
    int stampCount() { return one(QStringLiteral("SELECT solanupdate FROM finance.khoa")).toInt(); }

    WriteContext ctx;
};

} // namespace vouchertest
