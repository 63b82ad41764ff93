#pragma once
// The 2015 asset fixture after its 2015 save, made searchable: A is named
// "Nhà làm việc" and entered the books in 2013, A was repaired by
// "Công ty Hoà Phát" on 12/05/2015 and handed from "Phòng Hành chính" to
// "Phòng Kế toán" on 01/07/2015, and H (2010101-0005, from 2005) was
// disposed in 2010. In use: A, F, G, B, C; disposed: D, E, H.
#include "assets_fixture.h"
#include "support/seed.h"

namespace assetstest {

inline void searchFixture(Fixture& f, db::Session& s)
{
    f.fixture2015();
    f.saveYear(QStringLiteral("2015"));
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE assets.TSCD SET TenTS = 'Nhà làm việc', IDchitietctgiam = 2013 WHERE ID = ?"),
                       {f.A}));
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO assets.SuachuaTSCD (IDTSCD, Sohieuctsua, Noisua, Noidungsua, Ngaysua,"
                                      " Ngaysuachuan, Ngaynghiemthu, Tennguoinghiemthu, sotiensua, StrSotiensua)"
                                      " VALUES (?, 'SC01', 'Công ty Hoà Phát', 'Sơn lại tường', '12/05/2015', '20150512',"
                                      " '20/05/2015', 'Công ty Minh Tân Phú', 15000000000, '15.000.000')"),
                       {f.A}));
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO assets.ChuyengiaoTSCD (IDTSCD, ngaygiao, ngaygiaochuan, Tenphongbangiao,"
                                      " Tenphongbannhan) VALUES (?, '01/07/2015', '20150701', 'Phòng Hành chính',"
                                      " 'Phòng Kế toán')"),
                       {f.A}));
    const qint64 h = f.asset(QStringLiteral("2010101"), 5, QStringLiteral("Máy H"), 3000000, QStringLiteral("10"),
                             QStringLiteral("01/03/2005"));
    f.dispose(h, QStringLiteral("30/06/2010"));
}

} // namespace assetstest
