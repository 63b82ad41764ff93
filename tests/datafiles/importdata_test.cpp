// Import of older-edition and other computers' files: accounting data and
// old budget reports, assets of an old assets file, reference lists. The
// legacy sources are Access 97 files made with our own writer.
#include "datafiles_fixture.h"
#include "legacy_fixture.h"

#include "datafiles/importdata.h"
#include "core/log.h"
#include "core/writecontext.h"
#include "core/writefailure.h"
#include "support/faultvfs.h"
#include "support/sharedfiles.h"
#include "support/statementfault.h"

#include <optional>

#include <functional>

using dftest::run;
using dftest::scalar;
using legacy::S;

namespace {

class Import : public dftest::Fixture {
protected:
    void SetUp() override
    {
        dftest::Fixture::SetUp();
        src = pf.path() + QStringLiteral("/maykhac");
        QDir().mkpath(src);
    }
    QVariant tc(const QString& sql) { return scalar(c.financePath, sql); }
    QStringList column(const QString& path, const QString& sql)
    {
        db::Session s;
        s.attach(QStringLiteral("x"), path);
        db::Recordset rs = s.query(sql);
        QStringList out;
        for (int i = 0; i < rs.recordCount(); ++i) {
            rs.setAbsolutePosition(i);
            QStringList row;
            for (int k = 0; k < rs.fieldCount(); ++k)
                row << (rs.value(k).isNull() ? QStringLiteral("NULL") : rs.value(k).toString());
            out << row.join(u'|');
        }
        return out;
    }
    // The run's session with the administrator's right the command asks for.
    static WriteContext importer()
    {
        WriteContext x;
        x.session = &db::Session::instance();
        x.rights = QStringLiteral("Q");
        return x;
    }
    datafiles::ImportQuestion answer(bool a)
    {
        return [this, a](const QString& q) {
            asked << q;
            return a;
        };
    }
    datafiles::ImportNotice tell()
    {
        return [this](const QString& m) { told << m; };
    }
    QString src;
    QStringList asked, told;
};

TEST_F(Import, LegacyFinanceFileMergesWithNewIdsAndConvertedCodes)
{
    const QString file = src + QStringLiteral("/TCCD2015.MDB");
    legacy::writeFinance(file, true);
    const qint64 before = tc(QStringLiteral("SELECT count(*) FROM x.chungtu")).toLongLong();
    ASSERT_EQ(before, 10);

    const auto kq = datafiles::NhapDuLieuKeToan(importer(), file, c.financePath, answer(true), tell());
    EXPECT_TRUE(kq.merged);
    EXPECT_TRUE(kq.failedParts.isEmpty()) << kq.failedParts.join(u',').toStdString();
    EXPECT_EQ(asked, (QStringList{S("Có nhập dữ liệu kế toán, vật tư không?"), S("Có nhập dữ liệu báo cáo tài chính không?")}));
    EXPECT_EQ(told, (QStringList{S("Đã nhập xong dữ liệu kế toán, vật tư!"), S("Đã nhập xong dữ liệu báo cáo tài chính!")}));

    // Voucher 7 gets the next id and keeps 7 as its source id; the rows that
    // were there keep none; the voucher without lines stays out.
    EXPECT_EQ(column(c.financePath, QStringLiteral("SELECT ID, IDloaict, idcu, Strtsovnd, printf('%.1f', tsovnd) "
                                                    "FROM x.chungtu WHERE ID > 10")),
              (QStringList{S("11|11|7|1.234.567.890,5|1234567890500.0")}));
    EXPECT_EQ(tc(QStringLiteral("SELECT count(*) FROM x.chungtu WHERE ID <= 10 AND coalesce(idcu, 0) <> 0")).toInt(), 0);
    // Both lines on it, sub-items 22/00 -> 01 and 24/00 -> 02; the orphan
    // line stays out.
    EXPECT_EQ(column(c.financePath, QStringLiteral("SELECT IDCT, chitietctid, MucNSCD, TieumucNSCD, Diengiai FROM x.chitietct "
                                                    "ORDER BY ID")),
              (QStringList{S("11|1|22|01|Hỗ trợ ốm đau"), S("11|2|24|02|Thăm hỏi")}));
    // The source's extra column was left out and logged.
    EXPECT_TRUE(testsupport::readFile(logPath()).contains("Ghichucu"));
    // Balances: an empty currency becomes the dong, an unset one stays unset.
    EXPECT_EQ(column(c.financePath, QStringLiteral("SELECT matk, Loaitien FROM x.sodudaunam ORDER BY matk")),
              (QStringList{S("1111|Đồng Việt Nam"), S("1121|NULL")}));
    // Materials: the voucher's row follows it, the opening row keeps 0.
    EXPECT_EQ(column(c.financePath, QStringLiteral("SELECT idct, idchitietct FROM x.vattuHH ORDER BY ID")),
              (QStringList{S("0|0"), S("11|1")}));
    for (const char* t : {"tonghopvattuHH", "vattuHHdaunam"})
        EXPECT_EQ(column(c.financePath, QStringLiteral("SELECT tenkho, tenvtts, donvitinh, CAST(soluongton AS INTEGER), CAST(sotienvndton AS INTEGER) FROM x.%1 ORDER BY ID")
                                            .arg(QLatin1String(t))),
                  (QStringList{S("Kho chính|Giấy in|Ram|15000|750000000"), S("Kho phụ|Mực in|Hộp|2000|400000000")}))
            << t;

    // Reports: the settlement titled with its code, its lines renumbered,
    // lines 14 and "I" dropped; the withdrawn kind dropped with its lines;
    // the old summary report's line 37 gets sub-item 01; old unit kinds renamed.
    EXPECT_EQ(column(c.financePath, QStringLiteral("SELECT loaibaocao, Loaidonvi FROM x.baocaoNSCD ORDER BY ID")),
              (QStringList{S("B07-Báo cáo quyết toán thu - chi ngân sách công đoàn|Doanh nghiệp Nhà nước"),
                           S("B08-Báo cáo tổng hợp quyết toán thu - chi ngân sách công đoàn|Công đoàn cấp trên")}));
    EXPECT_EQ(column(c.financePath, QStringLiteral("SELECT b.loaibaocao LIKE 'B07-%', l.masomuc, l.masotieumuc FROM x.chitieuNSCD l "
                                                    "JOIN x.baocaoNSCD b ON b.ID = l.IDdonvi ORDER BY l.ID")),
              (QStringList{S("1|01|01"), S("1|05|011"), S("1|45|00"), S("0|37|01")}));
    EXPECT_EQ(tc(QStringLiteral("SELECT count(*) FROM x.chitieuNSCD")).toInt(), 4);

    // Again: the first voucher and the first report are found, nothing is
    // added and nothing asked.
    asked.clear();
    told.clear();
    const auto again = datafiles::NhapDuLieuKeToan(importer(), file, c.financePath, answer(true), tell());
    EXPECT_FALSE(again.merged);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(tc(QStringLiteral("SELECT count(*) FROM x.chungtu")).toInt(), 11);
    EXPECT_EQ(tc(QStringLiteral("SELECT count(*) FROM x.baocaoNSCD")).toInt(), 2);
    EXPECT_EQ(tc(QStringLiteral("SELECT count(*) FROM x.sodudaunam")).toInt(), 2);
}

TEST_F(Import, ReportsWithOneCodedTitleAreTakenAsCurrent)
{
    const QString file = src + QStringLiteral("/TCCD2015.MDB");
    legacy::writeFinance(file, false, true);
    const auto kq = datafiles::NhapDuLieuKeToan(importer(), file, c.financePath, {}, {});
    EXPECT_TRUE(kq.merged);
    EXPECT_EQ(column(c.financePath, QStringLiteral("SELECT loaibaocao, Loaidonvi FROM x.baocaoNSCD ORDER BY ID")),
              (QStringList{S("Báo cáo quyết toán thu - chi ngân sách công đoàn|Cơ sở SXKD TW 1"),
                           S("Báo cáo kết quả hoạt động sự nghiệp có thu|Đơn vị sự nghiệp"),
                           S("B08-Báo cáo tổng hợp quyết toán thu - chi ngân sách công đoàn|Công đoàn cấp trên")}));
    EXPECT_EQ(column(c.financePath, QStringLiteral("SELECT group_concat(masomuc || '/' || masotieumuc, ' ') FROM x.chitieuNSCD")),
              (QStringList{S("03/00 08/00 22/01 14/00 I/ 03/00 37/05")}));
}

TEST_F(Import, AnswerNoSkipsThePartAndTheReportQuestionFollows)
{
    const QString file = src + QStringLiteral("/TCCD2015.MDB");
    legacy::writeFinance(file);
    const auto kq = datafiles::NhapDuLieuKeToan(importer(), file, c.financePath, answer(false), tell());
    EXPECT_FALSE(kq.merged);
    EXPECT_EQ(asked.size(), 2);
    EXPECT_TRUE(told.isEmpty());
    EXPECT_EQ(tc(QStringLiteral("SELECT count(*) FROM x.chungtu")).toInt(), 10);
    EXPECT_EQ(tc(QStringLiteral("SELECT count(*) FROM x.sodudaunam")).toInt(), 0);
}

TEST_F(Import, OldAssetsGetTheirMovementRowsAndAreRecomputed)
{
    const QString file = src + QStringLiteral("/VTTS.MDB");
    legacy::writeOldAssets(file);
    const auto kq = datafiles::NhapDuLieuTaiSan(importer(), file, c.assetsPath, {}, {});
    EXPECT_TRUE(kq.merged);
    EXPECT_TRUE(kq.failedParts.isEmpty()) << kq.failedParts.join(u',').toStdString();
    const QString vt = c.assetsPath;
    EXPECT_EQ(column(vt, QStringLiteral("SELECT TenTS, CAST(dongia AS INTEGER), idcu FROM x.TSCD WHERE SohieuTS = 'TS01'")),
              (QStringList{S("Máy phát điện|6000000000|1")}));
    // The depreciation table's rows name their asset, its kind and cost.
    EXPECT_EQ(column(vt, QStringLiteral("SELECT h.namhaomon, h.tents, h.sohieuts, h.Strnguyengia, CAST(h.nguyengia AS INTEGER),"
                                         " h.Strsohaomonnam FROM x.haomontscd h JOIN x.TSCD t ON t.ID = h.idtscd"
                                         " ORDER BY h.namhaomon")),
              (QStringList{S("2008|Máy phát điện|TS01|12.000.000|12000000000|1.200.000"),
                           S("2009|Máy phát điện|TS01|12.000.000|12000000000|1.200.000")}));
    EXPECT_EQ(column(vt, QStringLiteral("SELECT n.LoaichitietNGHM, coalesce(n.lydotanggiam, ''), coalesce(n.nam, ''), "
                                         "CAST(coalesce(n.sohaomontang, 0) AS INTEGER) FROM x.chitietNGHM n JOIN x.TSCD t ON t.ID = n.IDTSCD "
                                         "WHERE t.SohieuTS = 'TS01' ORDER BY n.ngayctchuan, n.ID")),
              (QStringList{S("Ghi tăng TS|Nhập TS cũ|2008|0"), S("haomonnam|Tính hao mòn TS năm 2008|2008|1200000000"),
                           S("haomonnam|Tính hao mòn TS năm 2009|2009|1200000000")}));
    EXPECT_EQ(column(vt, QStringLiteral("SELECT CAST(Sotienhaomonluyke AS INTEGER), CAST(Giatriconlai AS INTEGER) FROM x.TSCD WHERE SohieuTS = 'TS01'")),
              (QStringList{S("2400000000|9600000000")}));
    EXPECT_EQ(column(vt, QStringLiteral("SELECT n.LoaichitietNGHM, n.ngayct, n.lydotanggiam FROM x.chitietNGHM n JOIN x.TSCD t "
                                         "ON t.ID = n.IDTSCD WHERE t.SohieuTS = 'TS02' AND n.soluonggiam > 0")),
              (QStringList{S("Ghi giảm GT còn lại|30/06/2010|Thanh lý")}));
    const int rows = scalar(vt, QStringLiteral("SELECT count(*) FROM x.chitietNGHM")).toInt();
    // Again: the first asset is found, nothing changes.
    const auto again = datafiles::NhapDuLieuTaiSan(importer(), file, c.assetsPath, {}, {});
    EXPECT_FALSE(again.merged);
    EXPECT_EQ(scalar(vt, QStringLiteral("SELECT count(*) FROM x.chitietNGHM")).toInt(), rows);
    EXPECT_EQ(scalar(vt, QStringLiteral("SELECT count(*) FROM x.TSCD")).toInt(), 3);
}

TEST_F(Import, ReferenceListsByKeysAndUnitInformation)
{
    const QString ht = c.referencePath;
    // Into itself: nothing added, yet done.
    const int before = scalar(ht, QStringLiteral("SELECT count(*) FROM x.taikhoan")).toInt();
    auto kq = datafiles::NhapBangThamKhao(importer(), ht, ht, answer(true), tell());
    EXPECT_TRUE(kq.merged);
    EXPECT_EQ(told, QStringList{S("Đã nhập xong các bảng tham khảo!")});
    EXPECT_EQ(scalar(ht, QStringLiteral("SELECT count(*) FROM x.taikhoan")).toInt(), before);
    EXPECT_EQ(scalar(ht, QStringLiteral("SELECT count(*) FROM x.doituong")).toInt(), 1);

    // A source of another computer, into a 2007 target named "ABC".
    const QString other = src + QStringLiteral("/HT2015.MDB");
    ASSERT_TRUE(QFile::copy(pf.data() + QStringLiteral("/HTTKgoc.MDB"), other));
    QFile::setPermissions(other, QFile::ReadOwner | QFile::WriteOwner);
    run(other, {QStringLiteral("INSERT INTO x.thongtinchung (Tendonvi, Diadanh, TenThutruong) VALUES ('Công đoàn Trường B', 'Huế', 'Bà C')"),
                QStringLiteral("INSERT INTO x.doituong (Tendoituong, Tenphongban) VALUES ('Ông A', NULL), ('ông a', 'Phòng 1'), ('Bà D', 'Phòng 2')"),
                QStringLiteral("INSERT INTO x.taikhoan (Mataikhoan, Tentaikhoan, cothesua) VALUES ('343', 'TK 343', 'C'), ('344', 'TK 344', 'C')")});
    const QString y07 = folder + QStringLiteral("/HT2007.MDB");
    const QString tc07 = folder + QStringLiteral("/TCCD2007.MDB");
    ASSERT_TRUE(QFile::copy(pf.data() + QStringLiteral("/HTTKgoc.MDB"), y07));
    ASSERT_TRUE(QFile::copy(pf.data() + QStringLiteral("/TCCDgoc.MDB"), tc07));
    for (const QString& f : {y07, tc07})
        QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner);
    run(y07, {QStringLiteral("INSERT INTO x.thongtinchung (Tendonvi, Diadanh) VALUES ('ABC', 'Vinh')"),
              QStringLiteral("INSERT INTO x.doituong (Tendoituong, Tenphongban) VALUES ('ÔNG A', NULL)")});
    run(tc07, {QStringLiteral("INSERT INTO x.chitietct (IDCT, Matkno, Matkco) VALUES (1, '3441', '1111')")});

    told.clear();
    kq = datafiles::NhapBangThamKhao(importer(), other, y07, {}, tell());
    EXPECT_TRUE(kq.merged);
    EXPECT_TRUE(kq.failedParts.isEmpty()) << kq.failedParts.join(u',').toStdString();
    // A Null department is an empty part of the key: 'Ông A' with none is
    // there already (any case), the other two are added.
    EXPECT_EQ(column(y07, QStringLiteral("SELECT Tendoituong, coalesce(Tenphongban, '-') FROM x.doituong ORDER BY ID")),
              (QStringList{S("ÔNG A|-"), S("Bà D|Phòng 2"), S("ông a|Phòng 1")}));
    // 343 is unused in 2007 and goes; 344 has a line and stays.
    EXPECT_EQ(column(y07, QStringLiteral("SELECT Mataikhoan FROM x.taikhoan WHERE Mataikhoan IN ('343', '344')")),
              QStringList{S("344")});
    // A unit named "ABC" takes the unit information of the source.
    EXPECT_EQ(column(y07, QStringLiteral("SELECT Tendonvi, Diadanh, TenThutruong FROM x.thongtinchung")),
              QStringList{S("Công đoàn Trường B|Huế|Bà C")});
}

// A fresh install's reference file has no unit row: the first import makes
// it from the source's unit, kind, officers and signatures.
TEST_F(Import, AFreshTargetTakesTheSourcesUnitRow)
{
    const QString other = src + QStringLiteral("/HT2015.MDB");
    ASSERT_TRUE(QFile::copy(pf.data() + QStringLiteral("/HTTKgoc.MDB"), other));
    QFile::setPermissions(other, QFile::ReadOwner | QFile::WriteOwner);
    run(other, {QStringLiteral("INSERT INTO x.thongtinchung (Tendonvi, Loaidonvi, TenThutruong, Phutrachketoan, Thuquy,"
                               " DekyBC1, TennguoikyBC, NguonKPmacdinh) VALUES ('Công đoàn Trường Tiểu học B',"
                               " 'Cơ sở HCSN địa phương', 'Bà C', 'Ông D', 'Bà E', 'Người lập', 'Ông F',"
                               " 'Kinh phí công đoàn')")});
    const QString fresh = folder + QStringLiteral("/HT2016.MDB");
    ASSERT_TRUE(QFile::copy(pf.data() + QStringLiteral("/HTTKgoc.MDB"), fresh));
    QFile::setPermissions(fresh, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_EQ(scalar(fresh, QStringLiteral("SELECT count(*) FROM x.thongtinchung")).toInt(), 0);

    const auto kq = datafiles::NhapBangThamKhao(importer(), other, fresh, {}, tell());
    EXPECT_TRUE(kq.failedParts.isEmpty()) << kq.failedParts.join(u',').toStdString();
    EXPECT_EQ(column(fresh, QStringLiteral("SELECT Tendonvi, Loaidonvi, TenThutruong, Phutrachketoan, Thuquy, DekyBC1,"
                                           " TennguoikyBC, NguonKPmacdinh FROM x.thongtinchung")),
              QStringList{S("Công đoàn Trường Tiểu học B|Cơ sở HCSN địa phương|Bà C|Ông D|Bà E|Người lập|Ông F|"
                            "Kinh phí công đoàn")});
    // Again: the unit is there and stays one row.
    datafiles::NhapBangThamKhao(importer(), other, fresh, {}, tell());
    EXPECT_EQ(scalar(fresh, QStringLiteral("SELECT count(*) FROM x.thongtinchung")).toInt(), 1);
}

} // namespace

namespace {

// The same source imported twice: the duplicate tests read the rows the
// merge takes, so the second import adds nothing.
TEST_F(Import, TheSameSourceTwiceAddsNothingTheSecondTime)
{
    const QString file = src + QStringLiteral("/TCCD2015.MDB");
    legacy::writeFinanceWithDroppedFirstRows(file);
    const QStringList tables{QStringLiteral("chungtu"), QStringLiteral("chitietct"), QStringLiteral("tonghopchitietct"),
                             QStringLiteral("sodudaunam"), QStringLiteral("vattuHH"), QStringLiteral("baocaoNSCD"),
                             QStringLiteral("chitieuNSCD")};
    const auto counts = [&] {
        QStringList out;
        for (const QString& t : tables)
            out << t + u'=' + tc(QStringLiteral("SELECT count(*) FROM x.") + t).toString();
        return out;
    };
    const auto first = datafiles::NhapDuLieuKeToan(importer(), file, c.financePath, answer(true), tell());
    EXPECT_TRUE(first.merged);
    const QStringList once = counts();
    EXPECT_EQ(once.first(), QStringLiteral("chungtu=11")) << "the voucher without lines is not imported";
    EXPECT_EQ(once.at(5), QStringLiteral("baocaoNSCD=2")) << "the dropped kind is not imported";
    asked.clear();
    told.clear();
    const auto second = datafiles::NhapDuLieuKeToan(importer(), file, c.financePath, answer(true), tell());
    EXPECT_FALSE(second.merged);
    EXPECT_EQ(counts(), once);
    EXPECT_TRUE(asked.isEmpty()) << asked.join(u'\n').toStdString();
    EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
}

} // namespace

namespace {

// A part that cannot write its target says why when the cause is one the
// user can act on (another machine's write held too long, a full disk, a
// file without write permission), else names the part as before; either
// way the target stays as it was, and the same import goes through once the
// cause is gone.
TEST_F(Import, AFailedPartIsToldByItsCauseAndTheTargetStaysAsItWas)
{
    namespace fault = testsupport::faultvfs;
    const QString file = src + QStringLiteral("/VTTS.MDB");
    legacy::writeOldAssets(file);
    const QString target = c.assetsPath;
    const QString pristine = pf.path() + QStringLiteral("/pristine.MDB");
    ASSERT_TRUE(QFile::copy(target, pristine));
    testsupport::OtherMachineWrite other;
    std::optional<testsupport::FailingStatement> stop;
    const QString kept = QStringLiteral("Các file dữ liệu vẫn giữ nguyên như trước, ");
    const QString busy = QStringLiteral("Chưa nhập được dữ liệu vì máy khác đang ghi dữ liệu vào các file này quá lâu.\r\n") +
                         kept + QStringLiteral("cần đợi một lát rồi nhập lại!");
    const struct {
        const char* cause;
        std::function<void()> arm, lift;
        QString message;
    } cases[] = {
        {"another machine's write", [&] { ASSERT_TRUE(other.hold(target)); }, [&] { other.release(); }, busy},
        {"no write permission", [&] { fault::denyFileWrites(target); }, [] { fault::clear(); },
         QStringLiteral("Chưa nhập được dữ liệu vì không có quyền ghi vào file ") + target + QStringLiteral(".\r\n") +
             kept + QStringLiteral("cần được cấp quyền ghi vào file này rồi nhập lại!")},
        {"a full disk", [&] { fault::fillDisk(folder); }, [] { fault::clear(); },
         QStringLiteral("Chưa nhập được dữ liệu vì ổ đĩa chứa các file dữ liệu đã đầy.\r\n") + kept +
             QStringLiteral("cần giải phóng bớt chỗ trống trên ổ đĩa rồi nhập lại!")},
        {"a failing statement",
         [&] { stop.emplace(QStringLiteral("INSERT"), QStringLiteral("TSCD"), QStringList{}, QStringLiteral("x")); },
         [&] { stop.reset(); }, S("Gặp lỗi khi đang ghép dữ liệu! (tài sản)\r\nCần kiểm tra và thực hiện lại nếu cần!")},
        // Another tool put a trigger refusing the rows into the target.
        {"a foreign trigger",
         [&] { run(target, {QStringLiteral("CREATE TRIGGER x.stop BEFORE INSERT ON TSCD BEGIN SELECT RAISE(ABORT, 'x'); END")}); },
         [&] { run(target, {QStringLiteral("DROP TRIGGER x.stop")}); },
         QStringLiteral("Chưa nhập được dữ liệu vì file dữ liệu đang dùng ") + target +
             QStringLiteral(" đã bị lỗi: một chương trình khác đã sửa file này, thêm vào đó lệnh chặn việc ghi số liệu"
                            " (trigger).\r\n") +
             kept + QStringLiteral("cần nhờ người đã sửa file (hoặc người hỗ trợ) bỏ lệnh đó ra khỏi file rồi nhập lại!")},
    };
    testsupport::ShortWriteWait wait(db::Session::instance());
    for (const auto& k : cases) {
        SCOPED_TRACE(k.cause);
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(pristine, target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        k.arm();
        const QByteArray before = testsupport::readFile(target);
        wait.waits = 0;
        const datafiles::ImportResult r = datafiles::NhapDuLieuTaiSan(importer(), file, target, {}, tell());
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.merged);
        EXPECT_EQ(r.failedParts, QStringList{S("tài sản")});
        EXPECT_EQ(r.message, k.message);
        // Told by its own message, or among the failed parts of the closing one.
        EXPECT_EQ(datafiles::toldApart(r), k.message != datafiles::mergeFailedMessage(r.failedParts));
        EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();
        EXPECT_EQ(wait.waits, k.message == busy ? 1 : 0);
        EXPECT_FALSE(db::Session::instance().inTransaction());
        EXPECT_EQ(testsupport::readFile(target), before);
        k.lift();

        const datafiles::ImportResult again = datafiles::NhapDuLieuTaiSan(importer(), file, target, {}, tell());
        EXPECT_TRUE(again.ok) << again.message.toStdString();
        EXPECT_TRUE(again.merged);
        EXPECT_EQ(told, QStringList{S("Đã nhập xong dữ liệu tài sản cố định!")});
        EXPECT_EQ(scalar(target, QStringLiteral("SELECT count(*) FROM x.TSCD")).toInt(), 3);
        told.clear();
    }
}

// An import whose target's disk fails its reads cannot tell whether the
// source was imported before: it is told by that cause, never taken for data
// already there (which would end in silence, or in "done"), and goes through
// once the disk is back.
TEST_F(Import, ATargetThatCannotBeReadIsToldByItsCauseNotTakenAsImported)
{
    namespace fault = testsupport::faultvfs;
    const QString finance = src + QStringLiteral("/TCCD2015.MDB");
    legacy::writeFinance(finance, true);
    const QString assets = src + QStringLiteral("/VTTS.MDB");
    legacy::writeOldAssets(assets);
    const QString failing = S("Chưa nhập được dữ liệu vì ổ đĩa chứa các file dữ liệu bị lỗi khi đọc, ghi.\r\n"
                              "Các file dữ liệu vẫn giữ nguyên như trước, cần kiểm tra lại ổ đĩa (hoặc đường nối mạng"
                              " tới nó) rồi nhập lại!");
    const struct {
        const char* name;
        QString target;
        std::function<datafiles::ImportResult()> import;
        QStringList failedParts, done;
    } imports[] = {
        {"accounting", c.financePath,
         [&] { return datafiles::NhapDuLieuKeToan(importer(), finance, c.financePath, answer(true), tell()); },
         {S("dữ liệu kế toán, vật tư"), S("báo cáo tài chính")},
         {S("Đã nhập xong dữ liệu kế toán, vật tư!"), S("Đã nhập xong dữ liệu báo cáo tài chính!")}},
        {"assets", c.assetsPath, [&] { return datafiles::NhapDuLieuTaiSan(importer(), assets, c.assetsPath, {}, tell()); },
         {S("tài sản")}, {S("Đã nhập xong dữ liệu tài sản cố định!")}},
    };
    db::Session& s = db::Session::instance();
    for (const auto& k : imports) {
        SCOPED_TRACE(k.name);
        asked.clear();
        told.clear();
        // The target is the file in use, open in the run's session.
        ASSERT_TRUE(s.attach(QStringLiteral("dangdung"), k.target)) << s.lastError().toStdString();
        const QByteArray before = testsupport::readFile(k.target);
        fault::failInputOutput(folder);
        const datafiles::ImportResult r = k.import();
        fault::clear();
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.merged);
        EXPECT_EQ(r.failedParts, k.failedParts);
        EXPECT_EQ(r.message, failing);
        EXPECT_TRUE(datafiles::toldApart(r));
        EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();
        EXPECT_TRUE(asked.isEmpty()) << asked.join(u'|').toStdString();
        EXPECT_FALSE(db::Session::instance().inTransaction());
        EXPECT_EQ(testsupport::readFile(k.target), before);

        const datafiles::ImportResult again = k.import();
        EXPECT_TRUE(again.ok) << again.message.toStdString();
        EXPECT_TRUE(again.merged);
        EXPECT_EQ(told, k.done);
        s.detach(QStringLiteral("dangdung"));
    }
}

// The administrator's login is the import's right: any other rights are
// refused before a question is asked or a file attached.
TEST_F(Import, OnlyTheAdministratorsRightImports)
{
    const QString file = src + QStringLiteral("/TCCD2015.MDB");
    legacy::writeFinance(file);
    for (const char* rights : {"Ks-Ts-Ns", "", "Kx"}) {
        SCOPED_TRACE(rights);
        WriteContext x = importer();
        x.rights = QLatin1String(rights);
        for (const auto& r : {datafiles::NhapDuLieuKeToan(x, file, c.financePath, answer(true), tell()),
                              datafiles::NhapDuLieuTaiSan(x, file, c.assetsPath, answer(true), tell()),
                              datafiles::NhapBangThamKhao(x, file, c.referencePath, answer(true), tell())}) {
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.message, S("Phải có quyền quản trị mới được phép sử dụng chức năng này!"));
            EXPECT_TRUE(datafiles::toldApart(r));
            EXPECT_TRUE(r.failedParts.isEmpty());
        }
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_TRUE(told.isEmpty());
        EXPECT_TRUE(db::Session::instance().attachedSchemas().isEmpty());
    }
    EXPECT_EQ(tc(QStringLiteral("SELECT count(*) FROM x.chungtu")).toInt(), 10);
}

} // namespace
