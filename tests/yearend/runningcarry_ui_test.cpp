// An office: the data files on a share, each machine with a program folder
// of its own and its own path to the share. This process carries the
// balances of 2015 into 2016 with the menu command, and another copy, this
// test binary started again, blind to this one but for the share, has a year
// open with its voucher window: it is told at the beats of its session
// mark, in the real message dialog, while the carry stands, and only when it
// works in the carried year. A carry whose copy was killed tells nobody.
#include "support/cashvouchers.h"
#include "startup/programpaths.h"
#include "support/runcontexts.h"
#include "support/mainwindow_ui.h"
#include "support/msgkeys_ui.h"
#include "support/programcopy_ui.h"
#include "support/testsupport.h"
#include "core/carrymark.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/writecontext.h"
#include "mainwindow/frmmain.h"
#include "platform/db/session.h"
#include "startup/databases.h"
#include "startup/datafiles.h"
#include "startup/sessionfile.h"
#include "startup/startup.h"
#include "ui/frmtbao.h"
#include "vouchers/frmnap.h"
#include "support/voucherprobe_ui.h"
#include "vouchers/voucherwriter.h"
#include "yearend/carryforward.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSysInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <iostream>
#include <string>

namespace {

using testsupport::say;

QString templateOf(const QString& name)
{
    if (name.startsWith(QLatin1String("TCCD")))
        return QStringLiteral("TCCDgoc.MDB");
    if (name.startsWith(QLatin1String("VTTS")))
        return QStringLiteral("VTTSgoc.mdb");
    return QStringLiteral("HTTKgoc.MDB");
}

void copyTemplate(const QString& name, const QString& to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    QFile::remove(to);
    QFile::copy(testsupport::templateDir() + u'/' + templateOf(name), to);
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

// A machine of the office in this process, as the start-up leaves it once
// the data files open: its own program folder and work file, the year's
// finance file by the machine's own path to the share, its session placed in
// the share's session folder.
bool startMachine(const QString& program, const QString& finance, const QString& year)
{
    SharedState& g = G();
    db::Session::instance().detachAll();
    resetSharedState();
    g.gThuMucChuongTrinh = program;
    startup::buildPaths();
    g.gNamLamViec = year;
    buildProgramPaths(program, year);
    QDir().mkpath(QFileInfo(g.gDuongDanHTLocal).absolutePath());
    QFile::remove(g.gDuongDanHTLocal);
    QFile::copy(testsupport::templateDir() + QStringLiteral("/HTgoc.MDB"), g.gDuongDanHTLocal);
    QFile::setPermissions(g.gDuongDanHTLocal, QFile::ReadOwner | QFile::WriteOwner);
    g.gDuongDanTCCD = finance;
    deriveDataPaths(g.gDuongDanTCCD);
    g.gQuyenHan = QStringLiteral("Ks-Ts-Ns");
    g.gNgayKhoaSo = QStringLiteral(" ");
    g.gCoDungTaiKhoan = true;
    g.gChoPhepMenu = true;
    g.gBangChungTu = QStringLiteral("chungtu");
    g.gBangChiTietCT = QStringLiteral("chitietct");
    // The machine's own file of the year.
    if (!QFile::exists(g.gDuongDanHTNamLocal))
        copyTemplate(QStringLiteral("HT") + year + QStringLiteral(".MDB"), g.gDuongDanHTNamLocal);
    return MoCacFileDuLieu() && !heldSessionMark().isEmpty();
}

void stopMachine()
{
    db::Session::instance().detachAll();
    releaseSession();
    QFile::remove(G().gDuongDanHTLocal);
    resetSharedState();
}

// The other machine, with `year` open in its voucher window. args: program
// folder, its path to the finance file, the year. It says "ready". On
// "watch" it lets the beats of its session mark run until a message shows;
// on "watch" and "look" it then drives two beats more itself, and says the
// messages shown ("watched <n> <texts>"). On "carried" it closes and opens
// the voucher window again and saves a voucher ("reopened", "saved": what
// each said); "end" ends it.
int yearOpenCopy(const QStringList& a)
{
    if (a.size() < 3)
        return 2;
    if (!startMachine(a[0], a[1], a[2]))
        return 3;
    frmmain* m = testsupport::openMainWindow([] { frmnap::registerOpeners(); });
    if (!m)
        return 4;
    // Its messages in the real message dialog, closed by a key as they come.
    frmtbao::setOwnerWindow(m);
    setUpMessageDialog();
    testsupport::KeyAnswers dialogs;
    QAction* nap = m->toolItem(QStringLiteral("nap"));
    if (!nap)
        return 5;
    nap->trigger();
    if (!frmnap::instance())
        return 6;
    say("ready", heldSessionMark());
    for (std::string line; std::getline(std::cin, line) && line != "end";) {
        if (line == "watch" || line == "look") {
            if (line == "watch")
                (void)QTest::qWaitFor([&] { return !dialogs.unexpected.isEmpty(); }, 60000);
            // The beat's own look, twice, each dialog closed as it comes.
            for (int beat = 0; beat < 2; ++beat) {
                carrymark::lookForRunningCarry(testsupport::sharedWriteContext(), heldSessionMark());
                QApplication::processEvents();
            }
            say("watched", QString::number(dialogs.unexpected.size()) + u' ' + dialogs.unexpected.join(u'|'));
        } else if (line == "carried") {
            dialogs.unexpected.clear();
            control<QPushButton>(frmnap::instance(), "cmdclose")->click();
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (frmnap::instance())
                return 7;
            nap->trigger();
            say("reopened", QString::number(dialogs.unexpected.size()) + u' ' + dialogs.unexpected.join(u'|'));
            const vouchers::SaveResult r =
                vouchers::saveVoucher(testsupport::sharedWriteContext(), testsupport::tenLineVoucher(QStringLiteral("PC 2"), 1));
            say("saved", r.ok ? carrymark::staleMessage(a[2], r.staleCarry, QStringLiteral("Chứng từ vừa ghi"))
                              : QStringLiteral("failed ") + r.message);
        }
    }
    if (frmnap* w = frmnap::instance()) {
        VoucherWindowProbe::setMode(w, vouchers::DraftMode::View);
        delete w;
    }
    frmtbao::setOwnerWindow(nullptr);
    testsupport::closeMainWindow(m);
    stopMachine();
    return 0;
}
const bool yearOpenRegistered = testsupport::registerChild("runningcarry-yearopen", yearOpenCopy);

// A machine in the middle of a carry of 2015 that never ends: it says
// "carrying" and waits for "end" (or to be killed). args: program folder,
// its path to the finance file.
int carryingCopy(const QStringList& a)
{
    if (a.size() < 2 || !startMachine(a[0], a[1], QStringLiteral("2015")))
        return 3;
    carrymark::RunningCarry running(heldSessionMark(), carrymark::Carried{true, false, QStringLiteral("2015"),
                                                                          QStringLiteral("2016")});
    say("carrying", heldSessionMark());
    for (std::string line; std::getline(std::cin, line) && line != "end";) {
    }
    return 0;
}
const bool carryingRegistered = testsupport::registerChild("runningcarry-carrying", carryingCopy);

class RunningCarryOffice : public testing::Test {
protected:
    void SetUp() override
    {
        (void)yearOpenRegistered;
        (void)carryingRegistered;
        ASSERT_TRUE(share.isValid());
        for (const char* f : {"TCCD2014.MDB", "TCCD2015.MDB", "TCCD2016.MDB", "HT2014.MDB", "HT2015.MDB", "VTTS.MDB"})
            copyTemplate(QLatin1String(f), share.path() + QStringLiteral("/dulieu/") + QLatin1String(f));
        // The other machine reaches the share by a path of its own.
        ASSERT_TRUE(QFile::link(share.path(), pc2.path() + QStringLiteral("/mang")));
    }
    void TearDown() override
    {
        stopMachine();
    }
    QString finance(const QString& year) const
    {
        return share.path() + QStringLiteral("/dulieu/TCCD") + year + QStringLiteral(".MDB");
    }
    QString otherPath(const QString& year) const
    {
        return pc2.path() + QStringLiteral("/mang/dulieu/TCCD") + year + QStringLiteral(".MDB");
    }
    QString runningFile() const { return share.path() + QStringLiteral("/dulieu/phien/chuyen-2015.dang"); }
    // This machine carries 2015's balances with the menu command; `whileDone`
    // runs as it says that it is done, the carry still on its screen.
    QStringList carry(const std::function<void()>& whileDone)
    {
        QStringList texts;
        msg::Recorder previous; // puts the earlier handler back
        msg::setHandler(
            [&](const QString& text, NoticeKind kind) {
                texts << text;
                if (text.startsWith(QStringLiteral("Đã chuyển xong")))
                    whileDone();
                return kind == NoticeKind::YesNo ? QStringLiteral("yes") : QStringLiteral("ok");
            },
            [] {});
        ChuyenSoDuTaiKhoan(testsupport::sharedWriteContext());
        return texts;
    }

    QTemporaryDir share;
    testsupport::ProgramFolder pc1, pc2;
};

QString toldWhileCarrying()
{
    return QStringLiteral("Máy ") + QSysInfo::machineHostName() +
           QStringLiteral(" đang chuyển số dư năm 2015 sang năm 2016. Số liệu ghi, sửa, xoá năm 2015 từ nay làm thay đổi số"
                          " dư cuối năm: cần chuyển số dư sang năm sau lại!");
}

} // namespace

// The other machine has 2015's vouchers open: told once while the carry
// stands, not again as its voucher window opens after it, and its save
// afterwards says that the carry must be made again.
TEST_F(RunningCarryOffice, AMachineWithTheYearOpenIsToldOnceWhileTheCarryStands)
{
    testsupport::ProgramCopy other;
    ASSERT_TRUE(other.start("runningcarry-yearopen", {pc2.path(), otherPath(QStringLiteral("2015")), QStringLiteral("2015")}));
    ASSERT_FALSE(other.waitFor("ready").startsWith(QLatin1String("(none)")));
    ASSERT_TRUE(startMachine(pc1.path(), finance(QStringLiteral("2015")), QStringLiteral("2015")));
    QString watched;
    const QStringList mine = carry([&] {
        EXPECT_TRUE(QFile::exists(runningFile()));
        other.order("watch");
        watched = other.waitFor("watched");
    });
    EXPECT_EQ(mine, QStringList{QStringLiteral("Đã chuyển xong số dư năm 2015 sang năm sau!")});
    EXPECT_EQ(watched, QStringLiteral("1 ") + toldWhileCarrying());
    EXPECT_FALSE(QFile::exists(runningFile())) << "the carry's end takes its file away";

    other.order("carried");
    EXPECT_EQ(other.waitFor("reopened"), QStringLiteral("0 ")) << "told while the carry stood";
    EXPECT_EQ(other.waitFor("saved"), QStringLiteral("Năm 2015 đã chuyển số dư sang năm 2016. Chứng từ vừa ghi làm thay đổi"
                                                     " số dư cuối năm: cần chuyển số dư sang năm sau lại!"));
    other.order("end");
    other.p.closeWriteChannel();
    EXPECT_TRUE(other.p.waitForFinished(60000));
    EXPECT_EQ(other.p.exitCode(), 0) << other.p.readAllStandardError().toStdString();
}

// A machine working in another year hears nothing of the carry.
TEST_F(RunningCarryOffice, AMachineInAnotherYearIsToldNothing)
{
    testsupport::ProgramCopy other;
    ASSERT_TRUE(other.start("runningcarry-yearopen", {pc2.path(), otherPath(QStringLiteral("2014")), QStringLiteral("2014")}));
    ASSERT_FALSE(other.waitFor("ready").startsWith(QLatin1String("(none)")));
    ASSERT_TRUE(startMachine(pc1.path(), finance(QStringLiteral("2015")), QStringLiteral("2015")));
    QString watched;
    carry([&] {
        other.order("look");
        watched = other.waitFor("watched");
    });
    EXPECT_EQ(watched, QStringLiteral("0 "));
    other.order("end");
    other.p.closeWriteChannel();
    EXPECT_TRUE(other.p.waitForFinished(60000));
    EXPECT_EQ(other.p.exitCode(), 0) << other.p.readAllStandardError().toStdString();
}

// The carry of a machine that runs is told at this machine's beat; that of a
// machine killed in the middle of it is told to nobody, and its file goes.
TEST_F(RunningCarryOffice, AKilledCarrysFileTellsNobodyAndIsSwept)
{
    ASSERT_TRUE(startMachine(pc1.path(), finance(QStringLiteral("2015")), QStringLiteral("2015")));
    msg::Recorder rec;
    const QStringList told{toldWhileCarrying()};
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "running");
        testsupport::ProgramCopy carrier;
        ASSERT_TRUE(carrier.start("runningcarry-carrying", {pc2.path(), otherPath(QStringLiteral("2015"))}));
        ASSERT_FALSE(carrier.waitFor("carrying").startsWith(QLatin1String("(none)")));
        ASSERT_TRUE(QFile::exists(runningFile()));
        if (killed) {
            carrier.p.kill(); // SIGKILL: the carry's end never comes
            ASSERT_TRUE(carrier.p.waitForFinished(30000));
        }
        rec.texts.clear();
        carrymark::lookForRunningCarry(testsupport::sharedWriteContext(), heldSessionMark());
        EXPECT_EQ(rec.texts, killed ? QStringList{} : told);
        EXPECT_EQ(QFile::exists(runningFile()), !killed);
        if (!killed) {
            carrier.order("end");
            carrier.p.closeWriteChannel();
            ASSERT_TRUE(carrier.p.waitForFinished(60000));
            EXPECT_FALSE(QFile::exists(runningFile()));
        }
        // The next beat finds nothing.
        rec.texts.clear();
        carrymark::lookForRunningCarry(testsupport::sharedWriteContext(), heldSessionMark());
        EXPECT_TRUE(rec.texts.isEmpty());
    }
}
