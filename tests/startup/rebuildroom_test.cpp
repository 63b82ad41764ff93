// A damaged finance file rebuilt while the temp folder is tiny, full or
// cannot be written: the rebuild works beside the file, so every row that
// can still be read is in the file in use afterwards, or (when what it needs
// of the temp folder cannot be had) it stops. Where the data folder has no
// room either, the rebuild stops too. A rebuild that stops says why, leaves
// the file as it was, keeps no copy of it and leaves nothing of its work
// beside it.
#include "startup/datafiles.h"
#include "startup/datafiles_fixture.h"
#include "platform/db/recordset.h"
#include "support/faultvfs.h"
#include "support/seed.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <functional>

using namespace datafilestest;
namespace fault = testsupport::faultvfs;

namespace {

class RebuildRoom : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        datafiles::setExitHandler([this] { ++exits; });
    }
    void TearDown() override
    {
        fault::clear();
        datafiles::setExitHandler({});
        Fixture::TearDown();
    }
    // A finance file of 2000 vouchers of three long lines each (over a
    // megabyte), one leaf page of its lines zeroed; its bytes.
    QByteArray damagedFile()
    {
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(data(QStringLiteral("TCCDgoc.MDB")), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        {
            db::Session s;
            EXPECT_TRUE(s.attach(QStringLiteral("f"), path));
            EXPECT_TRUE(testsupport::seed(
                s, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                                  "INSERT INTO f.chungtu (SOCT, sohieuct, Loaict, Ngayct, ngayctchuan) "
                                  "SELECT i, printf('PC%04d', i), 'Phiếu chi', '05/01/2015', '20150105' FROM n")));
            EXPECT_TRUE(testsupport::seed(
                s, QStringLiteral("INSERT INTO f.chitietct (idct, diengiai, matkno, matkco, sotienvnd) "
                                  "SELECT c.id, printf('%0200d', c.id * 10 + k.k), '6612', '1111', 1000 * k.k "
                                  "FROM f.chungtu c, (SELECT 1 AS k UNION ALL SELECT 2 UNION ALL SELECT 3) k")));
            s.detachAll();
        }
        if (!zeroMiddleLeafPage(path, QStringLiteral("chitietct")))
            return QByteArray();
        return testsupport::readFile(path);
    }
    void restore(const QByteArray& bytes)
    {
        for (const QString& f : QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (f.startsWith(QStringLiteral("TCCD2015.MDB")))
                QFile::remove(folder() + u'/' + f);
        testsupport::writeFile(path, bytes);
        rec.texts.clear();
    }
    // The vouchers and their lines, read by a connection of its own.
    QString content() const
    {
        db::Session s;
        if (!s.attach(QStringLiteral("f"), path))
            return QStringLiteral("<unreadable>");
        const QString out = s.scalar(QStringLiteral("SELECT count(*) FROM f.chungtu")).toString() + u'|' +
                            s.scalar(QStringLiteral("SELECT count(*) || '|' || total(sotienvnd) FROM f.chitietct")).toString();
        s.detachAll();
        return out;
    }
    QString folder() const { return QFileInfo(path).absolutePath(); }
    QStringList kept() const
    {
        return QDir(folder()).entryList({QStringLiteral("TCCD2015.MDB?*")}, QDir::Files | QDir::Dirs | QDir::Hidden);
    }
    // What the start says of a rebuild done.
    QString rebuiltMessage() const
    {
        return QStringLiteral("File dữ liệu đang dùng ") + path + QStringLiteral(" đã bị lỗi.\r\n") +
               QStringLiteral("Cần sử dụng chức năng 'Khôi phục file ...' trong thực đơn 'Quản lý các file dữ liệu tài "
                              "chính' để khôi phục lại dữ liệu. ");
    }

    const QString path = data(QStringLiteral("TCCD2015.MDB"));
    int exits = 0;
};

TEST_F(RebuildRoom, ATinyFullOrUnwritableTempFolderLeavesTheFileWholeOrSalvagesAll)
{
    const QByteArray damaged = damagedFile();
    if (damaged.isEmpty())
        GTEST_SKIP() << "the engine lists no leaf pages (dbstat missing)";
    // What a rebuild with room everywhere salvages.
    Khoiphuctudbgoc(path, QStringLiteral("TC"), QString(), QStringLiteral("ctx"));
    ASSERT_EQ(rec.texts, QStringList{rebuiltMessage()});
    const QString salvaged = content();
    ASSERT_NE(salvaged, QStringLiteral("0|0|0.0"));
    const qint64 templateSize = QFileInfo(data(QStringLiteral("TCCDgoc.MDB"))).size();

    const struct {
        const char* name;
        fault::TempFault kind;
        qint64 room;
    } cases[] = {
        // The template fits, its rows do not.
        {"a tiny temp folder", fault::TempFault::Tiny, templateSize + 64 * 1024},
        {"a full temp folder", fault::TempFault::Full, 0},
        {"a temp folder that takes no file", fault::TempFault::Unwritable, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restore(damaged);
        exits = 0;
        {
            fault::TempFolder tmp;
            fault::breakTempFolder(tmp.path(), c.kind, 1, c.room);
            Khoiphuctudbgoc(path, QStringLiteral("TC"), QString(), QStringLiteral("ctx"));
            fault::clear();
            if (c.kind == fault::TempFault::Unwritable) {
                // The check of the template needs a file of its own there:
                // the rebuild stops before it touches anything.
                EXPECT_EQ(rec.texts, QStringList{datafiles::rebuildStoppedMessage(
                                         path, {db::WriteObstacle::TempFolderRefused, tmp.path()})});
                EXPECT_EQ(exits, 1);
                EXPECT_EQ(testsupport::readFile(path), damaged);
                EXPECT_EQ(kept(), QStringList());
                continue;
            }
        }
        EXPECT_EQ(rec.texts, QStringList{rebuiltMessage()});
        EXPECT_EQ(exits, 0);
        EXPECT_EQ(content(), salvaged);
        // The copy of the damaged file, and nothing of the rebuild's work.
        EXPECT_EQ(kept().size(), 1) << kept().join(u' ').toStdString();
        EXPECT_TRUE(KiemtraMDB(path, QStringLiteral("TC"), QStringLiteral("again")));
    }
}

TEST_F(RebuildRoom, ADataFolderWithoutRoomLeavesTheFileAsItWas)
{
    const QByteArray damaged = damagedFile();
    if (damaged.isEmpty())
        GTEST_SKIP() << "the engine lists no leaf pages (dbstat missing)";
    const qint64 templateSize = QFileInfo(data(QStringLiteral("TCCDgoc.MDB"))).size();
    const struct {
        const char* name;
        std::function<void()> arm;
    } cases[] = {
        // The copy of the damaged file is not made.
        {"a full data folder", [&] { fault::fillDisk(folder()); }},
        // The copy is made, the rows do not fit beside it.
        {"room for the copy and the template",
         [&] { fault::leaveRoom(folder(), damaged.size() + templateSize + 64 * 1024); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restore(damaged);
        exits = 0;
        c.arm();
        Khoiphuctudbgoc(path, QStringLiteral("TC"), QString(), QStringLiteral("ctx"));
        fault::clear();
        EXPECT_EQ(exits, 1);
        ASSERT_EQ(rec.texts.size(), 1);
        EXPECT_TRUE(rec.texts[0].startsWith(QStringLiteral("Chưa khôi phục được file dữ liệu đang dùng ") + path +
                                            QStringLiteral(" (file đã bị lỗi) vì ")))
            << rec.texts[0].toStdString();
        EXPECT_TRUE(rec.texts[0].contains(QStringLiteral("đã đầy.\r\nFile này vẫn giữ nguyên như trước, cần giải phóng"
                                                         " bớt chỗ trống trên ổ đĩa rồi chạy lại chương trình!")))
            << rec.texts[0].toStdString();
        EXPECT_EQ(testsupport::readFile(path), damaged);
        EXPECT_EQ(kept(), QStringList());
    }
}

} // namespace
