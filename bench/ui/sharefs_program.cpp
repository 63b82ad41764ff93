// The whole program's steps on a data folder mounted through bench/sharefs
// (a counting file server with a delay per request): the steps run the
// program's own start-up, windows and exit in this process, driven with keys
// as a user drives them, and between two marks the server's counts are taken
// (SIGUSR1 to the server writes and resets them; SHAREFS_PID and
// SHAREFS_DUMP name the server and its dump file). bench/sharefs.sh mounts
// the share, lays out the program folder and runs these.
//
//   sharefs_program setup <program folder> <share source> <share mount> <lines>
//   sharefs_program run <program folder> <then>     then: exit | voucher | books | cashbook | quit
//   sharefs_program colleague <finance file> <assets file>
//
// "run" counts the start (from the top of main, through the login answered
// with Enter, the start-up's checks, to the main window painted), then either
// the exit through the main window's close ("exit"), or a voucher with a
// stock and an asset line saved in the vouchers window right after another
// process's save of the finance and assets files ("voucher", then the exit
// uncounted), or the books window opened from the main window's tool up to
// its first paint, no book chosen ("books"), and then the first book of its
// list clicked ("book"; then the exit uncounted), or the cash book of the
// whole year printed from the books window up to its first page drawn
// ("cashbook"; the window's opening and the choice uncounted), or the exit uncounted
// ("quit"). Each counted step prints
// "step <name> ms <wall>" and the server's counts, one "<KIND> <n>" a line.
#include "../generator.h"
#include "startup/programpaths.h"

#include "app/program_ui.h"
#include "books/frminso.h"
#include "core/globals.h"
#include "core/paths.h"
#include "mainwindow/frmmain.h"
#include "platform/db/session.h"
#include "platform/forms/datagrid.h"
#include "startup/frmLogin.h"
#include "startup/sysmem.h"
#include "vouchers/frmnap.h"
#include "../../tests/support/voucherprobe_ui.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <sys/types.h>

namespace {

// Asks the server for its counts since the last mark and resets them; with a
// name, prints them as that step's.
bool mark(const char* name = nullptr, double ms = 0)
{
    const QByteArray pid = qgetenv("SHAREFS_PID");
    const QString dump = qEnvironmentVariable("SHAREFS_DUMP");
    if (pid.isEmpty() || dump.isEmpty())
        return true;
    QFile::remove(dump);
    if (::kill(pid_t(pid.toLongLong()), SIGUSR1) != 0)
        return false;
    QElapsedTimer wait;
    wait.start();
    while (!QFile::exists(dump)) {
        if (wait.elapsed() > 20000)
            return false;
        QThread::usleep(200);
    }
    if (name) {
        QFile f(dump);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        std::printf("step %s ms %.1f\n%s", name, ms, f.readAll().constData());
        std::fflush(stdout);
    }
    return true;
}

// With SHAREFS_STATEMENTS set, each statement of the program's connection
// in a counted step that read pages from its files is written out (stderr)
// with the number it read: "pages <n> <statement>". A page read is a request
// to the share when the file is not in the engine's cache.
int traceStatement(unsigned, void*, void* p, void*)
{
    auto* stmt = static_cast<sqlite3_stmt*>(p);
    int now = 0, high = 0;
    sqlite3_db_status(sqlite3_db_handle(stmt), SQLITE_DBSTATUS_CACHE_MISS, &now, &high, 1);
    if (now > 0)
        std::fprintf(stderr, "pages %d %s\n", now, sqlite3_sql(stmt));
    return 0;
}

void traceStatements(bool on)
{
    if (qEnvironmentVariableIsEmpty("SHAREFS_STATEMENTS"))
        return;
    sqlite3* db = db::Session::instance().handle();
    int now = 0, high = 0;
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &now, &high, 1);
    sqlite3_trace_v2(db, on ? SQLITE_TRACE_PROFILE : 0, on ? traceStatement : nullptr, nullptr);
}

// Answers the login with Enter as soon as it shows; any other question or
// message on the way is written out and answered with Enter.
void answerDialogs(QTimer& poll)
{
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (!qobject_cast<frmLogin*>(modal)) {
            QStringList texts;
            for (const QLabel* l : modal->findChildren<QLabel*>())
                if (l->isVisible() && !l->text().isEmpty())
                    texts << l->text();
            std::fprintf(stderr, "dialog %s: %s\n", qPrintable(modal->objectName()), qPrintable(texts.join(u" | ")));
        }
        QWidget* target = modal->focusWidget() ? modal->focusWidget() : modal;
        QTest::keyClick(target, Qt::Key_Return);
    });
    poll.start();
}

// The program's start-up on `folder` as the installed program runs it, its
// dialogs answered by `poll`: the main window, or null when it ended.
frmmain* startProgram(const QString& folder, QTimer& poll)
{
    G().gThuMucChuongTrinh = folder;
    prepareApplication();
    answerDialogs(poll);
    return Main();
}

// A line of the voucher as the lines grid leaves it in its scratch table.
using Line = QList<QPair<const char*, QVariant>>;

QList<Line> stockAndAssetLines()
{
    // Accounts of the chart a new year starts with.
    const Line base{{"matkno", QStringLiteral("661")},
                    {"matkco", QStringLiteral("1111")},
                    {"loaitien", QStringLiteral("Đồng Việt Nam")},
                    {"MucNSCD", QStringLiteral("31")},
                    {"tieumucNSCD", QStringLiteral("00")}};
    QList<Line> lines;
    lines << Line{{"matkno", QStringLiteral("152")},       {"matkco", QStringLiteral("1111")},
                  {"StrSotienVND", QStringLiteral("100.000")}, {"diengiai", QStringLiteral("Nhập giấy")},
                  {"tenvtts", QStringLiteral("Giấy A4")},      {"masovtts", QStringLiteral("VT01")},
                  {"StrSoluong", QStringLiteral("5")},          {"StrDongia", QStringLiteral("20.000")},
                  {"tendoituongno", QStringLiteral("Kho văn phòng")}, {"loaitien", QStringLiteral("Đồng Việt Nam")}};
    lines << Line{{"matkno", QStringLiteral("211")},         {"matkco", QStringLiteral("466")},
                  {"StrSotienVND", QStringLiteral("30.000.000")}, {"diengiai", QStringLiteral("Xây nhà")},
                  {"LoaibuttoanTS", QStringLiteral("Ghi tăng TS")}, {"masovtts", QStringLiteral("101")},
                  {"tenvtts", QStringLiteral("Nhà làm việc")},      {"loaitien", QStringLiteral("Đồng Việt Nam")},
                  {"StrSoluong", QStringLiteral("3")}};
    for (int i = 0; i < 8; ++i) {
        Line l = base;
        l << qMakePair("StrSotienVND", QVariant(QString::number(1000 + i)))
          << qMakePair("diengiai", QVariant(QStringLiteral("Chi %1").arg(i)));
        lines << l;
    }
    return lines;
}

// The lines typed into the new voucher's scratch table (the machine's own
// work file, not the share).
bool typeLines(frmnap* w)
{
    db::Session& s = db::Session::instance();
    db::WriteTransaction tx(s, {db::schema::Work});
    if (!tx.ok())
        return false;
    int n = 0;
    for (const Line& l : stockAndAssetLines()) {
        QStringList cols{QStringLiteral("chitietctid")}, marks{QStringLiteral("?")};
        QVariantList values{++n};
        for (const auto& [c, v] : l) {
            cols << QLatin1String(c);
            marks << QStringLiteral("?");
            values << v;
        }
        if (!s.exec(QStringLiteral("INSERT INTO work.chitietcttemp (%1) VALUES (%2)").arg(cols.join(u','), marks.join(u',')),
                    values))
            return false;
    }
    if (!tx.commit())
        return false;
    VoucherWindowProbe::view(w, "Datachitietct").refresh();
    return true;
}

void altKey(QWidget* window, Qt::Key k)
{
    QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QTest::keyClick(at, k, Qt::AltModifier);
}

// The other machine's save: another process, its own connection.
bool colleagueSaves(const QString& finance, const QString& assets)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("colleague"), finance, assets});
    return p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

int colleague(const QString& finance, const QString& assets)
{
    static const int id = -int(QDateTime::currentSecsSinceEpoch() % 1000000000);
    db::Session other;
    if (!other.attach(QStringLiteral("f"), finance) || !other.attach(QStringLiteral("a"), assets))
        return 2;
    db::WriteTransaction tx(other, {QStringLiteral("f"), QStringLiteral("a")});
    const bool ok = tx.ok() &&
                    other.exec(QStringLiteral("INSERT INTO f.chitietct (idct, diengiai) VALUES (?, ?)"),
                               {id, QStringLiteral("Thu quỹ máy khác")}) &&
                    other.exec(QStringLiteral("UPDATE f.khoa SET solanupdate = solanupdate + 1")) &&
                    other.exec(QStringLiteral("UPDATE a.khoa SET solanupdate = solanupdate + 1")) && tx.commit();
    other.detachAll();
    return ok ? 0 : 2;
}

// The first paint of a book's preview: its first page drawn.
struct FirstPreviewPaint : QObject {
    bool seen = false;
    QElapsedTimer* clock = nullptr;
    double shown = -1; // ms to the preview first shown (its rows built)
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (shown < 0 && e->type() == QEvent::Show && o->inherits("report::ReportPreview"))
            shown = double(clock->nsecsElapsed()) / 1e6;
        if (!seen && e->type() == QEvent::Paint)
            for (QObject* p = o; p; p = p->parent())
                if (p->inherits("report::ReportPreview")) {
                    seen = true;
                    break;
                }
        return false;
    }
};

int run(const QString& folder, const QString& then)
{
    if (!mark())
        return 3;
    QElapsedTimer wall;
    wall.start();
    int argc = 1;
    char name[] = "dorvanel";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QTimer poll;
    frmmain* w = startProgram(folder, poll);
    if (!w)
        return 2;
    // The main window's first paint done.
    QCoreApplication::processEvents();
    mark("start", double(wall.nsecsElapsed()) / 1e6);

    if (then == QLatin1String("books")) {
        QAction* tool = w->toolItem(QStringLiteral("inso"));
        if (!tool)
            return 2;
        traceStatements(true);
        wall.restart();
        tool->trigger();
        frminso* b = w->findChild<frminso*>();
        if (!b)
            return 2;
        // Its first paint done.
        QCoreApplication::processEvents();
        mark("books", double(wall.nsecsElapsed()) / 1e6);
        // Then the first book of the list clicked: its choice reads the
        // year's lists the window shows with it.
        QListWidgetItem* first = b->controls().List1->item(0);
        if (!first)
            return 2;
        wall.restart();
        QTest::mouseClick(b->controls().List1->viewport(), Qt::LeftButton, {}, b->controls().List1->visualItemRect(first).center() + QPoint(20, 0));
        QCoreApplication::processEvents();
        mark("book", double(wall.nsecsElapsed()) / 1e6);
        traceStatements(false);
        // "&Kết thúc" is its only way out; the main window closes after it.
        b->controls().cmdclose->click();
        QCoreApplication::processEvents();
    }

    if (then == QLatin1String("cashbook")) {
        // The cash book of the whole year printed from the books window (its
        // opening and the choice uncounted), up to its first page drawn.
        QAction* tool = w->toolItem(QStringLiteral("inso"));
        if (!tool)
            return 2;
        tool->trigger();
        frminso* b = w->findChild<frminso*>();
        if (!b)
            return 2;
        QCoreApplication::processEvents();
        const auto items = b->controls().List1->findItems(QStringLiteral("Sổ quỹ tiền mặt đồng Việt Nam"), Qt::MatchExactly);
        if (items.size() != 1)
            return 2;
        b->controls().List1->scrollToItem(items.first());
        QTest::mouseClick(b->controls().List1->viewport(), Qt::LeftButton, {}, b->controls().List1->visualItemRect(items.first()).center() + QPoint(20, 0));
        b->controls().Txtthang->setFocus(Qt::OtherFocusReason);
        b->controls().Txtthang->selectAll();
        QTest::keyClicks(b->controls().Txtthang, QStringLiteral("cn"));
        QTest::keyClick(b->controls().Txtthang, Qt::Key_Tab);
        QCoreApplication::processEvents();
        if (!b->controls().cmdin->isEnabled()) {
            std::fprintf(stderr, "the cash book cannot be printed\n");
            return 2;
        }
        FirstPreviewPaint drawn;
        drawn.clock = &wall;
        qApp->installEventFilter(&drawn);
        mark();
        traceStatements(true);
        wall.restart();
        b->controls().cmdin->click();
        // A print that shows no preview (a message) would never paint one.
        if (b->lastRunners().empty()) {
            std::fprintf(stderr, "the cash book was not printed\n");
            return 2;
        }
        while (!drawn.seen && wall.elapsed() < 1800000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        if (!drawn.seen) {
            std::fprintf(stderr, "the cash book's preview was not drawn\n");
            return 2;
        }
        const double ms = double(wall.nsecsElapsed()) / 1e6;
        mark("cashbook", ms);
        // The preview shown (the book built) before its page was drawn.
        std::printf("cashbook-shown %.0f\n", drawn.shown);
        std::fflush(stdout);
        traceStatements(false);
        qApp->removeEventFilter(&drawn);
        for (QWidget* p : QApplication::allWidgets())
            if (p->inherits("report::ReportPreview"))
                p->deleteLater();
        b->controls().cmdclose->click();
        QCoreApplication::processEvents();
    }

    if (then == QLatin1String("voucher")) {
        QAction* tool = w->toolItem(QStringLiteral("nap"));
        if (!tool)
            return 2;
        tool->trigger();
        frmnap* v = frmnap::instance();
        if (!v)
            return 2;
        QApplication::setActiveWindow(w);
        (void)QTest::qWaitForWindowActive(w);
        altKey(v, Qt::Key_N);
        const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        for (const auto& [box, text] : {qMakePair(control<QLineEdit>(v, "Txtngayct"), today), qMakePair(control<QLineEdit>(v, "Txtngaynhap"), today),
                                        qMakePair(control<QLineEdit>(v, "Txtnguoigiaodich"), QStringLiteral("Nguyen Van Hung"))}) {
            box->setFocus(Qt::MouseFocusReason);
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, text);
        }
        control<forms::DataGrid>(v, "DBGridchitietct")->setFocus(Qt::OtherFocusReason);
        if (!typeLines(v))
            return 2;
        if (!colleagueSaves(G().gDuongDanTCCD, G().gDuongDanVTTS))
            return 2;
        mark();
        traceStatements(true);
        wall.restart();
        altKey(v, Qt::Key_G);
        const double ms = double(wall.nsecsElapsed()) / 1e6;
        mark("voucher", ms);
        traceStatements(false);
        if (v->modeText() != QLatin1String("xem")) {
            std::fprintf(stderr, "the voucher was not saved (window mode %s)\n", qPrintable(v->modeText()));
            return 2;
        }
    }

    if (then == QLatin1String("exit"))
        mark();
    wall.restart();
    const bool closed = w->close();
    if (then == QLatin1String("exit"))
        mark("exit", double(wall.nsecsElapsed()) / 1e6);
    delete w;
    return closed ? 0 : 2;
}

// The program folder laid out as installed, its first start made on its own
// data folder; then the year (of `lines` lines) made in the share's backing
// folder, and the program told to use the share.
int setup(const QString& folder, const QString& source, const QString& mount, int lines)
{
    int argc = 1;
    char name[] = "dorvanel";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    const QString data = folder + QStringLiteral("/data");
    QDir().mkpath(data);
    for (const char* n : {"TCCDgoc.MDB", "HTgoc.MDB", "HTTKgoc.MDB", "VTTSgoc.mdb"}) {
        const QString target = data + u'/' + QLatin1String(n);
        QFile::remove(target);
        if (!QFile::copy(QStringLiteral(DORVANEL_TEMPLATE_DIR) + u'/' + QLatin1String(n), target))
            return 2;
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
    QDir().mkpath(folder + QStringLiteral("/report"));
    // The layouts, as installed: a book prints through its own. This file's
    // name as compiled, relative to the build folder when the compiler
    // cache shortened it.
    QString self = QStringLiteral(__FILE__);
    if (QDir::isRelativePath(self))
        self = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath() + u'/' + self;
    const QDir layouts(QFileInfo(self).absolutePath() + QStringLiteral("/../../report"));
    for (const QFileInfo& f : layouts.entryInfoList({QStringLiteral("*.rpt")})) {
        QFile::remove(folder + QStringLiteral("/report/") + f.fileName());
        QFile::copy(f.filePath(), folder + QStringLiteral("/report/") + f.fileName());
    }
    {
        QTimer poll;
        frmmain* w = startProgram(folder, poll);
        if (!w)
            return 2;
        w->close();
        delete w;
    }
    const QString year = currentYear();
    // The year's three files on the share, filled.
    for (const QString& f : {financeFileName(year), referenceFileName(year), TenFileVTTS()}) {
        QFile::remove(source + u'/' + f);
        if (!QFile::copy(data + u'/' + f, source + u'/' + f))
            return 2;
    }
    {
        db::Session s;
        if (!s.attach(QStringLiteral("fin"), source + u'/' + financeFileName(year)))
            return 2;
        gendata::Options o;
        o.lines = lines;
        o.year = year;
        if (!gendata::fillYear(s, QStringLiteral("fin"), o))
            return 2;
        s.detachAll();
    }
    SharedState& g = G();
    g.gDuongDanTCCD = mount + u'/' + financeFileName(year);
    deriveDataPaths(g.gDuongDanTCCD);
    g.gDanhSachBackup = QStringLiteral(" ");
    g.gNamLamViec = year;
    return writeSysmem() ? 0 : 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    auto arg = [&](int i) { return i < argc ? QString::fromLocal8Bit(argv[i]) : QString(); };
    if (mode == QLatin1String("setup") && argc == 6)
        return setup(arg(2), arg(3), arg(4), arg(5).toInt());
    if (mode == QLatin1String("run") && argc == 4)
        return run(arg(2), arg(3));
    if (mode == QLatin1String("colleague") && argc == 4)
        return colleague(arg(2), arg(3));
    std::fprintf(stderr,
                 "usage: %s setup <program folder> <share source> <share mount> <lines>\n"
                 "       %s run <program folder> exit|voucher|books|cashbook|quit\n"
                 "       %s colleague <finance file> <assets file>\n",
                 argv[0], argv[0], argv[0]);
    return 1;
}
