// Each running copy of the program has a work database of its own, so that
// two copies started from one program folder (a shared installation, a user
// who starts it twice) keep their typed work apart: the copies here are this
// test binary started again, each running the real start-up and typing in
// the real voucher window. A copy's work database goes when it ends; one
// that was killed leaves it, and the next start sweeps it, but never the file
// of a copy that still runs.
#include "vouchers/voucher_fixture.h"
#include "app/program_ui.h"
#include "startup/frmLogin.h"
#include "support/programcopy_ui.h"
#include "support/testsupport.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>

#include <iostream>
#include <string>
#include "support/voucherprobe_ui.h"

namespace {

// The voucher window's typing helpers, reached without a fixture.
struct Keys : vouchertest::Fixture {
    using Fixture::click;
    using Fixture::dongMoi;
    using Fixture::go;
    using Fixture::o;
};

QString joined(const db::Recordset& rs)
{
    return testsupport::joinedRows(rs).join(u';');
}

QString scratchLines()
{
    return joined(db::Recordset::snapshot(db::Session::instance(),
                                          QStringLiteral("SELECT diengiai, StrSotienVND FROM work.chitietcttemp"
                                                         " WHERE ifnull(diengiai, '') <> '' ORDER BY id")));
}

// One copy of the program: the real start-up in the program folder (the
// login answered with Enter), then a new receipt in the voucher window with
// `lines` lines "<text> <n>" typed with keys. Then it follows its orders on
// the standard input: "save" saves the voucher, "scratch" tells the typed
// lines, "end" ends the copy as the program ends.
// args: program folder, text, lines.
int voucherCopy(const QStringList& a)
{
    if (a.size() < 3)
        return 2;
    SharedState& g = G();
    frmmain* m = testsupport::startProgramCopy(a[0]);
    if (!m)
        return 3;
    testsupport::say("work", g.gDuongDanHTLocal);
    // Lines typed in the grid, with their accounts.
    g.gCoDungTaiKhoan = true;
    QAction* nap = m->toolItem(QStringLiteral("nap"));
    if (!nap)
        return 4;
    nap->trigger();
    frmnap* w = frmnap::instance();
    if (!w)
        return 5;
    QApplication::setActiveWindow(m);
    Keys::click(control<QPushButton>(w, "cmdAdd"));
    Keys::go(control<QLineEdit>(w, "TxtloaiCT"), QStringLiteral("pt"));
    QTest::keyClick(control<QLineEdit>(w, "TxtloaiCT"), Qt::Key_Return);
    // A fresh file has no earlier voucher to take the dates from.
    const QString date = QStringLiteral("15/06/") + g.gNamLamViec;
    Keys::go(control<QLineEdit>(w, "Txtngayct"), date);
    Keys::go(control<QLineEdit>(w, "Txtngaynhap"), date);
    for (int n = 1; n <= a[2].toInt(); ++n) {
        Keys::dongMoi(w);
        Keys::o(w, 5, QStringLiteral("1111"));
        Keys::o(w, 6, QStringLiteral("461"));
        Keys::o(w, 14, QString::number(n * 1000));
        Keys::o(w, 12, a[1] + u' ' + QString::number(n));
        Keys::o(w, 15, QStringLiteral("23"));
        Keys::o(w, 16, QStringLiteral("00"));
    }
    testsupport::say("typed", scratchLines());
    for (std::string line; std::getline(std::cin, line) && line != "end";) {
        if (line == "save") {
            Keys::click(control<QPushButton>(w, "cmdUpdate"));
            testsupport::say("mode", w->modeText());
            testsupport::say("saved", joined(db::Recordset::snapshot(
                             db::Session::instance(),
                             QStringLiteral("SELECT l.diengiai, l.StrSotienVND FROM finance.chitietct l JOIN"
                                            " finance.chungtu c ON c.id = l.idct ORDER BY l.chitietctid, l.id"))));
        } else if (line == "scratch") {
            testsupport::say("scratch", scratchLines());
        }
    }
    VoucherWindowProbe::setMode(w, vouchers::DraftMode::View);
    delete w;
    delete m;
    db::Session::instance().detachAll();
    return 0;
}
const bool workCopyRegistered = testsupport::registerChild("workfile-copy", voucherCopy);

struct WorkCopy : testsupport::ProgramCopy {
    bool start(const QString& folder, const QString& text, int lines)
    {
        (void)workCopyRegistered;
        return ProgramCopy::start("workfile-copy", {folder, text, QString::number(lines)});
    }
    bool end()
    {
        order("end");
        p.closeWriteChannel();
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
};

// The work databases in the data folder: every "HT*.MDB" but the templates
// and the reference files of a year.
QStringList workFiles(const QString& data)
{
    QStringList out;
    for (const QString& f : QDir(data).entryList({QStringLiteral("HT*.MDB*")}, QDir::Files, QDir::Name)) {
        static const QRegularExpression kept(QStringLiteral("^HT([0-9]{4}|goc|TKgoc)\\.MDB$"),
                                             QRegularExpression::CaseInsensitiveOption);
        if (!kept.match(f).hasMatch())
            out << f;
    }
    return out;
}

} // namespace

TEST(WorkFile, TwoCopiesFromOneProgramFolderKeepTheirTypedLinesApart)
{
    testsupport::ProgramFolder pf(true, true);
    // A fresh install's reference template, starter chart and all: the lines
    // post to its accounts.
    const QString reference = pf.data() + QStringLiteral("/HTTKgoc.MDB");
    QFile::remove(reference);
    ASSERT_TRUE(QFile::copy(testsupport::templateDir() + QStringLiteral("/HTTKgoc.MDB"), reference));
    WorkCopy first, second;
    ASSERT_TRUE(first.start(pf.path(), QStringLiteral("Thu của bản thứ nhất"), 2));
    const QString firstWork = first.waitFor("work");
    ASSERT_EQ(first.waitFor("typed"), QStringLiteral("Thu của bản thứ nhất 1|1.000;Thu của bản thứ nhất 2|2.000"));
    // The second copy starts a voucher of its own meanwhile.
    ASSERT_TRUE(second.start(pf.path(), QStringLiteral("Thu của bản thứ hai"), 1));
    const QString secondWork = second.waitFor("work");
    ASSERT_EQ(second.waitFor("typed"), QStringLiteral("Thu của bản thứ hai 1|1.000"));
    EXPECT_NE(firstWork, secondWork);
    EXPECT_TRUE(QFile::exists(firstWork) && QFile::exists(secondWork));

    // The first saves: its voucher holds its own lines, exactly.
    first.order("save");
    EXPECT_EQ(first.waitFor("mode"), QStringLiteral("xem"));
    EXPECT_EQ(first.waitFor("saved"), QStringLiteral("Thu của bản thứ nhất 1|1.000;Thu của bản thứ nhất 2|2.000"));
    // The second's typing is as it left it.
    second.order("scratch");
    EXPECT_EQ(second.waitFor("scratch"), QStringLiteral("Thu của bản thứ hai 1|1.000"));

    EXPECT_TRUE(first.end()) << first.p.readAllStandardError().toStdString();
    EXPECT_TRUE(second.end()) << second.p.readAllStandardError().toStdString();
    // Both work databases went with their copies.
    EXPECT_EQ(workFiles(pf.data()), QStringList());
}

TEST(WorkFile, AKilledCopysWorkFileIsSweptAtTheNextStartARunningCopysStays)
{
    testsupport::ProgramFolder pf(true, true);
    WorkCopy running, killed;
    ASSERT_TRUE(running.start(pf.path(), QStringLiteral("Đang chạy"), 1));
    const QString runningWork = running.waitFor("work");
    ASSERT_EQ(running.waitFor("typed"), QStringLiteral("Đang chạy 1|1.000"));
    ASSERT_TRUE(killed.start(pf.path(), QStringLiteral("Bị ngắt"), 1));
    const QString killedWork = killed.waitFor("work");
    ASSERT_EQ(killed.waitFor("typed"), QStringLiteral("Bị ngắt 1|1.000"));
    killed.p.kill(); // SIGKILL: no exit work, nothing removed
    ASSERT_TRUE(killed.p.waitForFinished(30000));
    EXPECT_TRUE(QFile::exists(killedWork));

    // The next start sweeps the killed copy's file and leaves the running one's.
    WorkCopy next;
    ASSERT_TRUE(next.start(pf.path(), QStringLiteral("Lần sau"), 0));
    const QString nextWork = next.waitFor("work");
    next.waitFor("typed");
    EXPECT_FALSE(QFile::exists(killedWork));
    EXPECT_TRUE(QFile::exists(runningWork));
    running.order("scratch");
    EXPECT_EQ(running.waitFor("scratch"), QStringLiteral("Đang chạy 1|1.000"));
    QStringList expected{QFileInfo(runningWork).fileName(), QFileInfo(nextWork).fileName()};
    expected.sort();
    EXPECT_EQ(workFiles(pf.data()), expected);
    EXPECT_TRUE(next.end());
    EXPECT_TRUE(running.end());
    EXPECT_EQ(workFiles(pf.data()), QStringList());
}
