/*
 * Checks the bytes GhiLog appends to log.txt in the data folder. Each entry opens with its own
 * blank lines, then a time to the minute and the message with Vietnamese marks removed. The tests
 * read the file raw where the layout matters and through logMessages() where only the messages do.
 */
#include "core/log.h"
#include "startup/datafiles_fixture.h"

#include <QtCore/QDir>

using namespace datafilestest;

namespace {

class FailureLog : public Fixture {
protected:
    QByteArray logBytes() const { return testsupport::readFile(data(QStringLiteral("log.txt"))); }
    static QByteArray entryAt(const QDateTime& t, const QByteArray& message)
    {
        return "  \r\n  \r\n- " + t.toString(QStringLiteral("dd/MM/yyyy (HH:mm)")).toUtf8() + " : " + message;
    }
};

TEST_F(FailureLog, EntriesAreWrittenByteForByteWithoutDiacritics)
{
    const QDateTime before = QDateTime::currentDateTime();
    GhiLog(QStringLiteral("Sub KiemtraMDB : Gặp lỗi khi đang mở file /kt/TCCD2015.MDB -  SubMain, kiem tra DB tai chinh active"));
    // Đ has no Unicode decomposition, so stripping combining marks alone would not turn it into D.
    GhiLog(QStringLiteral("Đồng Việt Nam"));
    const QDateTime after = QDateTime::currentDateTime();
    const QByteArray first =
        "Sub KiemtraMDB : Gap loi khi dang mo file /kt/TCCD2015.MDB -  SubMain, kiem tra DB tai chinh active";
    const QByteArray second = "Dong Viet Nam";
    const QByteArray got = logBytes();
    // The clock may pass a minute between the two readings.
    bool matched = false;
    // Each entry may carry either minute, so the pairs of readings are tried, including a minute
    // change between the two calls.
    for (const QDateTime& t1 : {before, after})
        for (const QDateTime& t2 : {before, after})
            matched = matched || got == entryAt(t1, first) + entryAt(t2, second);
    EXPECT_TRUE(matched) << got.toStdString();
    // The line breaks lead an entry and do not close it, so the file ends with the last message.
    EXPECT_FALSE(got.endsWith("\r\n"));
}

TEST_F(FailureLog, EmptyMessageOnlyCreatesTheLog)
{
    ASSERT_FALSE(QFile::exists(data(QStringLiteral("log.txt"))));
    GhiLog(QString());
    EXPECT_TRUE(QFile::exists(data(QStringLiteral("log.txt"))));
    EXPECT_TRUE(logBytes().isEmpty());
    GhiLog(QStringLiteral("x"));
    // An empty message adds no entry to a log that already has one.
    GhiLog(QString());
    EXPECT_EQ(logMessages(), QStringList{QStringLiteral("x")});
}

TEST_F(FailureLog, MissingDataFolderLosesTheEntrySilently)
{
    ASSERT_TRUE(QDir(pf.data()).removeRecursively());
    GhiLog(QStringLiteral("mất"));
    EXPECT_FALSE(QFileInfo::exists(pf.data()));
}

} // namespace
