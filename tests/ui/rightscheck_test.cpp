/*
 * Checks two gates that run before a command: KiemTraQuyen, which turns an area letter into "s",
 * "x" or an empty string, and KiemTraDangLam, which says whether open work blocks the command.
 * Both take their input from the shared state G() and from callbacks in shell::windows(), which
 * the tests fill in before each call. The notices they raise are collected by a recorder, or by a
 * notifier passed as an argument, and compared with the exact texts.
 */
#include "core/globals.h"
#include "core/messages.h"
#include "core/notifier.h"
#include "core/shell.h"
#include "ui/rightscheck_ui.h"

#include <gtest/gtest.h>

namespace {

const QString kKhongQuyen = QStringLiteral("Bạn không có quyền thực hiện công việc này!");
const QString kChiXem = QStringLiteral("Bạn chỉ có quyền xem, không có quyền nạp sửa số liệu!");
const QString kQuanTri = QStringLiteral("Phải có quyền quản trị mới được phép sử dụng chức năng này!");
const QString kDangLam = QStringLiteral("Phải kết thúc công việc đang làm mới có thể thực hiện chức năng này được!");

class Rights : public ::testing::Test {
protected:
    void SetUp() override { resetSharedState(); }
    void TearDown() override
    {
        // The callbacks are lambdas that capture locals of a test by reference, so they must not
        // stay installed once that test has ended.
        shell::windows().adminLogin = nullptr;
        shell::windows().activeWindowName = nullptr;
        resetSharedState();
    }
};

TEST_F(Rights, AreaLettersGiveEditViewOrNothing)
{
    struct Case {
        const char* rights;
        const char* area;
        const char* result;
        QString message;
    };
    // The rights string pairs an area letter with "s" for edit or "x" for view. View alone still
    // returns "x" but also raises a notice; a missing letter returns an empty string with the
    // refusal text.
    const Case cases[] = {
        {"QKs-Ts-Ns", "K", "s", QString()}, // every right, given to anyone while the list is empty
        {"QKs-Ts-Ns", "t", "s", QString()},
        {"QKs-Ts-Ns", "N", "s", QString()},
        {"Kx-Ts", "k", "x", kChiXem},
        {"Ts", "k", "", kKhongQuyen},
        {"Ts", "n", "", kKhongQuyen},
        {"tx", "T", "x", kChiXem},
        {"ks-nx", "K", "s", QString()}, // letters match without regard to case
        {"ks-nx", "n", "x", kChiXem},
        {"Kx-Ks", "k", "s", QString()}, // edit wins over view wherever it stands
        {"", "k", "", kKhongQuyen},
        {"QKs-Ts-Ns", "z", "", kKhongQuyen},
    };
    for (const Case& c : cases) {
        // Created anew for each case, so the notices counted below belong to this call alone.
        msg::Recorder rec;
        G().gQuyenHan = QLatin1String(c.rights);
        EXPECT_EQ(KiemTraQuyen(QLatin1String(c.area)), QLatin1String(c.result)) << c.rights << " " << c.area;
        if (c.message.isEmpty()) {
            EXPECT_TRUE(rec.texts.isEmpty()) << c.rights << " " << c.area;
        } else {
            // ASSERT rather than EXPECT, because first() must not be called on an empty list.
            ASSERT_EQ(rec.texts.size(), 1) << c.rights << " " << c.area;
            EXPECT_EQ(rec.texts.first(), c.message);
            EXPECT_EQ(rec.kinds.first(), NoticeKind::Ok);
        }
    }
}

TEST_F(Rights, AdministratorAreaAsksForASecondLogin)
{
    struct Case {
        const char* loginRights; // rights of the user who logs in there; nullptr: login given up
        const char* result;
        QString message;
    };
    const Case cases[] = {
        {"QKs-Ts-Ns", "q", QString()},
        {"q", "q", QString()},
        {"Ks-Ts-Ns", "", kQuanTri},
        {nullptr, "", QString()}, // cancelled: no message at all
    };
    for (const Case& c : cases) {
        msg::Recorder rec;
        int logins = 0;
        // A leftover "Q" would pass the check even when the login is given up, so the callback
        // below verifies that it has been emptied by then.
        G().gQuyenQuanTri = QStringLiteral("Q left from before");
        // Holds no Q, so a result of "q" can come only from the rights of the second login.
        G().gQuyenHan = QStringLiteral("Ks");
        shell::windows().adminLogin = [&] {
            ++logins;
            EXPECT_TRUE(G().gQuyenQuanTri.isEmpty()); // emptied before the login
            if (c.loginRights)
                G().gQuyenQuanTri = QLatin1String(c.loginRights);
            return c.loginRights != nullptr;
        };
        EXPECT_EQ(KiemTraQuyen(QStringLiteral("Q")), QLatin1String(c.result));
        // One login per call: a user without the Q right is refused and not asked to log in again.
        EXPECT_EQ(logins, 1);
        EXPECT_EQ(rec.texts, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(G().gQuyenHan, QStringLiteral("Ks")); // the current user's rights stay
    }
}

TEST_F(Rights, BusyCheckRefusesWhileATaskWindowIsOpen)
{
    // Separate bits, so that a case can have several windows open at once.
    enum Flag { None = 0, ChungTu = 1, TraCuu = 2, VatTu = 4, SoDu = 8 };
    struct Case {
        int flags;
        std::optional<QString> active;
        bool busy;
    };
    // An open task window blocks the command, with one way past: the TraCuu flag is set and
    // frmmain, in either letter case, is active. That holds even with ChungTu set as well, but
    // VatTu still blocks, and so does SoDu when it stands alone.
    const Case cases[] = {
        {None, QStringLiteral("frmnap"), false},
        {ChungTu, QStringLiteral("frmnap"), true},
        {SoDu, QStringLiteral("frmmain"), true},
        // The search, results, book or data-file window is open and the main
        // window itself is active: the command goes on.
        {TraCuu, QStringLiteral("frmmain"), false},
        {TraCuu | ChungTu, QStringLiteral("FRMMAIN"), false},
        {TraCuu | VatTu, QStringLiteral("frmmain"), true},
        {TraCuu, QStringLiteral("frmtracuu"), true},
        {ChungTu, std::nullopt, false}, // no active window to ask
    };
    for (const Case& c : cases) {
        resetSharedState();
        msg::Recorder rec;
        G().gDangNhapChungTu = c.flags & ChungTu;
        G().gDangMoTraCuu = c.flags & TraCuu;
        G().gDangNhapVatTu = c.flags & VatTu;
        G().gDangNhapSoDu = c.flags & SoDu;
        // Captures the loop's current case by reference, so it is installed again on each pass.
        shell::windows().activeWindowName = [&] { return c.active; };
        EXPECT_EQ(KiemTraDangLam(), c.busy) << c.flags << " " << c.active.value_or(QStringLiteral("-")).toStdString();
        EXPECT_EQ(rec.texts, c.busy ? QStringList{kDangLam} : QStringList());
    }
}

// A check handed a notifier tells it alone; the message dialog hears nothing.
TEST_F(Rights, ChecksTellTheNotifierTheyAreHanded)
{
    // Listens on the default path, to show that nothing arrives there when a notifier is passed.
    msg::Recorder rec;
    ScriptedNotifier n;
    G().gQuyenHan = QStringLiteral("Kx");
    EXPECT_EQ(KiemTraQuyen(QStringLiteral("k"), n), QStringLiteral("x"));
    G().gDangNhapChungTu = true;
    shell::windows().activeWindowName = [] { return std::optional<QString>(QStringLiteral("frmnap")); };
    EXPECT_TRUE(KiemTraDangLam(n));
    // One notifier takes the notices of both checks, in the order of the calls.
    EXPECT_EQ(n.texts, QStringList({kChiXem, kDangLam}));
    EXPECT_EQ(n.kinds, QList<NoticeKind>({NoticeKind::Ok, NoticeKind::Ok}));
    EXPECT_TRUE(rec.texts.isEmpty());
}

} // namespace
