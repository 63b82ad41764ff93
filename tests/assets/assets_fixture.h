/*
 * Gives the asset tests a run on fresh copies of the template files and short ways to fill the
 * register. SetUp copies and attaches the files, and TearDown clears the run again. asset and
 * dispose insert movement rows and then call recompute, which has the asset's figures worked out
 * anew, so a test that adds movements by hand has to call it too. fixture2015 strings these calls
 * together in an order that matters and keeps the ids in the members.
 */
#pragma once
// The files of 2015 attached as the run attaches them (finance, reference,
// work database, assets), every message recorded and answered from a queue,
// and the 2015 asset fixture:
//   A 1010101-0001 "Nhà A" cost 10.000.000 rate 12 since 01/01/2013, with the
//     tables of 2013 and 2014 saved (1.200.000 each);
//   B 6010101 cost 2.000.000 from 01/06/2015, rate "500.000", opening
//     depreciation 1.700.000;
//   C 7010101 (never depreciated);
//   D 2010101 cost 4.000.000 rate 10 from 05/01/2015, disposed 31/12/2015;
//   E as D, disposed 01/01/2016;
//   F 2010101 from 01/01/2016;  G 2010101 from 2015, entered in the books 2016.
#include "core/writecontext.h"
#include "support/runcontexts.h"
#include "support/yearfiles.h"

#include "assets/assetwriter.h"
#include "assets/depreciation.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "core/assetcalc.h"
#include "core/messages.h"
#include "core/numbers.h"

#include <memory>
#include "support/qstringprint.h"

namespace assetstest {

class Fixture : public testsupport::YearFiles {
protected:
    void SetUp() override
    {
        // Comes first, since a reset after the assignments below could undo them.
        resetRun();
        SharedState& g = G();
        g.gThuMucChuongTrinh = pf.path();
        g.gNamLamViec = QStringLiteral("2015");
        g.gQuyenHan = QStringLiteral("Ks-Ts-T");
        g.gNgayKhoaSo = QStringLiteral(" ");
        g.gDuongDanTCCD = copyTemplate("TCCDgoc.MDB", pf.file(QStringLiteral("dulieu/TCCD2015.MDB")));
        g.gDuongDanHT = copyTemplate("HTTKgoc.MDB", pf.file(QStringLiteral("dulieu/HT2015.MDB")));
        g.gDuongDanVTTS = copyTemplate("VTTSgoc.mdb", pf.file(QStringLiteral("dulieu/VTTS.MDB")));
        g.gDuongDanHTLocal = copyTemplate("HTgoc.MDB", pf.data() + QStringLiteral("/HT.MDB"));
        attach(db::schema::Finance, g.gDuongDanTCCD, &SharedState::gDbTaiChinh);
        attach(db::schema::Reference, g.gDuongDanHT, &SharedState::gDbThamKhao);
        attach(db::schema::Work, g.gDuongDanHTLocal, &SharedState::gDbHTLocal);
        attach(db::schema::Assets, g.gDuongDanVTTS, &SharedState::gDbVTTS);
        rec = std::make_unique<msg::Recorder>();
    }
    void TearDown() override
    {
        rec.reset();
        resetRun();
    }

public:
    // An asset with its opening row (amounts as shown), recomputed.
    qint64 asset(const QString& kind, int no, const QString& name, double cost, const QString& rate, const QString& date,
                 double opening = 0, int entered = 0, double qty = 1)
    {
        // The header row is inserted without a cost; the amounts are in the movement row below.
        // entered goes into IDchitietctgiam, which the search tests query as the year of entry.
        // The number is padded to four digits: kind 2010101 with no 3 gives 2010101-0003.
        const qint64 id = insert(db::schema::Assets, QStringLiteral("TSCD"),
                                 {{"MaloaiTS", kind},
                                  {"TenloaiTS", QStringLiteral("Loại ") + kind},
                                  {"SoTS", no},
                                  {"SohieuTS", kind + QStringLiteral("-") + QString::number(no).rightJustified(4, u'0')},
                                  {"TenTS", name},
                                  {"Donvitinh", QStringLiteral("Cái")},
                                  {"Tenphongban", QStringLiteral("Văn phòng")},
                                  {"Strtylehaomon", rate},
                                  {"Tylehaomon", DocSo(rate, 1000)},
                                  {"IDchitietctgiam", entered}});
        // Quantity and amounts are stored a thousandfold: one piece at 10.000.000 becomes
        // soluongtang 1000 and dongiatang 10000000000. The cost is divided by qty, so qty must not
        // be zero.
        insert(db::schema::Assets, QStringLiteral("ChitietNGHM"),
               {{"IDTSCD", id},
                {"Sohieuct", QStringLiteral("T") + QString::number(id)},
                {"Ngayct", date},
                {"soluongtang", qty * 1000},
                {"dongiatang", cost / qty * 1000},
                {"sohaomontang", opening * 1000},
                {"LoaichitietNGHM", QStringLiteral("Ghi tăng TS")}});
        // A failed ASSERT leaves recompute alone, so the id is still returned and the caller goes
        // on with the failure recorded.
        recompute(id);
        return id;
    }
    // A decrease of the whole quantity on `date`.
    void dispose(qint64 id, const QString& date, double qty = 1)
    {
        insert(db::schema::Assets, QStringLiteral("ChitietNGHM"),
               {{"IDTSCD", id},
                {"Sohieuct", QStringLiteral("TL") + QString::number(id)},
                {"Ngayct", date},
                {"soluonggiam", qty * 1000},
                {"lydotanggiam", QStringLiteral("Thanh lý")},
                {"LoaichitietNGHM", QStringLiteral("Ghi giảm GT còn lại")}});
        recompute(id);
    }
    void recompute(qint64 id)
    {
        db::Recordset r = db::Recordset::dynaset(s, QStringLiteral("SELECT * FROM assets.TSCD WHERE ID = ?"), {id});
        ASSERT_TRUE(r.ok() && r.recordCount() == 1);
        r.moveFirst();
        ASSERT_TRUE(TinhChiTietTSCD(testsupport::sharedWriteContext(), r, 0, QStringLiteral("tructiep")));
    }
    // Computes and saves year `y`'s table without a voucher.
    void saveYear(const QString& y)
    {
        // The save gets no figures as arguments, so the computing has to come first; if it fails,
        // the ASSERT returns before anything is saved.
        ASSERT_TRUE(assets::TinhHaoMonNam(ctx(), y));
        const auto r = assets::saveDepreciation(ctx(), y, false, false);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
    }
    // The 2015 fixture of the header comment.
    void fixture2015()
    {
        // A is alone in the register while 2013 and 2014 are saved. Creating the other assets
        // earlier would put them before those saves as well.
        A = asset(QStringLiteral("1010101"), 1, QStringLiteral("Nhà A"), 10000000, QStringLiteral("12"),
                  QStringLiteral("01/01/2013"));
        saveYear(QStringLiteral("2013"));
        saveYear(QStringLiteral("2014"));
        // Cost less opening depreciation leaves 300.000, so a full 500.000 no longer fits.
        B = asset(QStringLiteral("6010101"), 1, QStringLiteral("Phần mềm B"), 2000000, QStringLiteral("500.000"),
                  QStringLiteral("01/06/2015"), 1700000);
        C = asset(QStringLiteral("7010101"), 1, QStringLiteral("Tài sản C"), 5000000, QStringLiteral("10"),
                  QStringLiteral("01/02/2015"));
        D = asset(QStringLiteral("2010101"), 1, QStringLiteral("Máy D"), 4000000, QStringLiteral("10"),
                  QStringLiteral("05/01/2015"));
        // D and E are disposed one day apart, on either side of the year end, and F arrives on the
        // first day of 2016: all three sit at the edge of the working year.
        dispose(D, QStringLiteral("31/12/2015"));
        E = asset(QStringLiteral("2010101"), 2, QStringLiteral("Máy E"), 4000000, QStringLiteral("10"),
                  QStringLiteral("05/01/2015"));
        dispose(E, QStringLiteral("01/01/2016"));
        F = asset(QStringLiteral("2010101"), 3, QStringLiteral("Máy F"), 4000000, QStringLiteral("10"),
                  QStringLiteral("01/01/2016"));
        // The 0 is the opening depreciation, given only to reach the argument for the year of
        // entry.
        Gs = asset(QStringLiteral("2010101"), 4, QStringLiteral("Máy G"), 4000000, QStringLiteral("10"),
                   QStringLiteral("01/03/2015"), 0, 2016);
    }
    // Work-table rows as "sohieuts|strtylehaomon|strgiatriconlai|strsohaomonnam" by kind code.
    QStringList workTable()
    {
        return rows(QStringLiteral("SELECT sohieuts, strtylehaomon, strgiatriconlai, coalesce(strsohaomonnam, '')"
                                   " FROM work.haomontscdtemp ORDER BY maloaits, sohieuts"));
    }
    QString field(qint64 id, const QString& f)
    {
        // f is pasted into the SQL, so it may be an expression such as columns joined with ||; the
        // id is bound.
        return text(QStringLiteral("SELECT %1 FROM assets.TSCD WHERE ID = ?").arg(f), {id});
    }

    std::unique_ptr<msg::Recorder> rec;
    // The ids stay 0 until fixture2015 has run. A member named G would hide the function G() that
    // SetUp calls, hence Gs.
    qint64 A = 0, B = 0, C = 0, D = 0, E = 0, F = 0, Gs = 0;
};

} // namespace assetstest
