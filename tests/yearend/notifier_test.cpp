// The year-end commands and the windowless checks they run, with no window and
// no message dialog: every question is asked of the notifier handed in and
// answered by it, every verdict is told to it, and the message dialog and the
// windows' mailbox hear nothing.
#include "yearend/yearend_fixture.h"
#include "support/runcontexts.h"
#include "core/runcontext.h"
#include "core/dates.h"
#include "core/notifier.h"
#include "core/numbers.h"
#include "core/writecontext.h"
#include "yearend/accountingcheck.h"
#include "yearend/assetcheck.h"
#include "yearend/carryforward.h"
#include "yearend/restorebalances.h"

#include <functional>

using namespace yearendtest;

namespace {

class ScriptedRun : public Fixture {
protected:
    // Nothing reached the message dialog.
    void dialogUntouched() { EXPECT_TRUE(rec->texts.isEmpty()) << rec->last().toStdString(); }
};

TEST_F(ScriptedRun, TheCarryAsksItsQuestionsAndTellsItsVerdictThroughTheNotifier)
{
    account("111");
    account("1111");
    account("3311", 3);
    balance("111", 500, 0);
    balance("1111", 1000, 0);
    balance("3311", 0, 1500);
    nextBalance(QStringLiteral("999"), QStringLiteral("7"));
    const QStringList before = nextDump();

    // Each of the three questions answered "no" in turn stops the carry there.
    for (int no = 0; no < 3; ++no) {
        SCOPED_TRACE(no);
        ScriptedNotifier n;
        for (int i = 0; i < no; ++i)
            n.answers << QStringLiteral("yes");
        n.answers << QStringLiteral("no");
        ChuyenSoDuTaiKhoan(testsupport::sharedWriteContext(), n);
        ASSERT_EQ(n.texts.size(), no + 1);
        EXPECT_EQ(n.kinds, QList<NoticeKind>(no + 1, NoticeKind::YesNo));
        EXPECT_TRUE(n.answers.isEmpty());
        EXPECT_EQ(nextDump(), before);
        dialogUntouched();
    }

    // "Yes" to all: the carry is made and its verdict told last.
    ScriptedNotifier n;
    ChuyenSoDuTaiKhoan(testsupport::sharedWriteContext(), n);
    ASSERT_EQ(n.texts.size(), 4);
    EXPECT_EQ(n.kinds, QList<NoticeKind>({NoticeKind::YesNo, NoticeKind::YesNo, NoticeKind::YesNo, NoticeKind::Ok}));
    EXPECT_EQ(n.texts.last(), kDone);
    const QString amount = DinhDangSo(1500, 2);
    EXPECT_EQ(nextBalances(), QStringList({QStringList{"111", kDong, amount, "", "", ""}.join(u'|'),
                                           QStringList{"331", kDong, "", amount, "", ""}.join(u'|')}));
    dialogUntouched();
}

TEST_F(ScriptedRun, ACarryRefusedIsToldToTheNotifierAndWritesNothing)
{
    balance("1111", 1000, 0);
    const QString thisYear = dump(QStringLiteral("finance")).join(u'\n');
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QString told;
    };
    const QList<Case> cases = {
        {"no right", [] { G().gQuyenHan = QStringLiteral("Kx-Ts"); },
         QStringLiteral("Phải có quyền nhập sửa dữ liệu kế toán mới được phép dùng chức năng này!")},
        {"no next year", [this] { QFile::remove(next); },
         QStringLiteral("Cần tạo niên độ kế toán cho năm 2016 trước, sau đó mới chuyển số dư !")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        G().gQuyenHan = QStringLiteral("Ks-Ts-Ns");
        c.arrange();
        ScriptedNotifier n;
        ChuyenSoDuTaiKhoan(testsupport::sharedWriteContext(), n);
        EXPECT_EQ(n.texts, QStringList{c.told});
        EXPECT_EQ(dump(QStringLiteral("finance")).join(u'\n'), thisYear);
        dialogUntouched();
    }
}

// The other year-end commands and the windowless checks they run: each tells
// its verdict, or asks, through the notifier alone (the windows' rights check
// is tried with a notifier in tests/ui/rightscheck_test.cpp).
TEST_F(ScriptedRun, EveryYearEndCommandAndCheckTellsTheNotifierAlone)
{
    struct Case {
        const char* what;
        std::function<void(Notifier&)> run;
        QStringList told;
        QList<NoticeKind> kinds;
    };
    const QList<Case> cases = {
        {"restore with nothing saved", [](Notifier& n) { KhoiPhucSoDuCu(testsupport::sharedWriteContext(), n); }, {QStringLiteral("Không có số dư cũ!")},
         {NoticeKind::Ok}},
        {"accounting check without vouchers", [](Notifier& n) { KiemTraDuLieuKeToan(testsupport::sharedRunContext(), n); },
         {QStringLiteral("Chưa có chứng từ !")}, {NoticeKind::Ok}},
        {"asset check of no assets", [](Notifier& n) { KiemTraDuLieuTaiSan(testsupport::sharedWriteContext(), n); },
         {QStringLiteral("Đang kiểm tra sửa lỗi dữ liệu tài sản..."), QStringLiteral("Đã kiểm tra xong dữ liệu tài sản !")},
         {NoticeKind::Notice, NoticeKind::Ok}},
        {"a date that is none", [](Notifier& n) { EXPECT_EQ(KiemTraNgay(QStringLiteral("abc"), QStringLiteral("2015"), false, n), QString()); },
         {QStringLiteral("Cần nhập lại ngày tháng năm cho đúng!")}, {NoticeKind::Ok}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedNotifier n;
        c.run(n);
        EXPECT_EQ(n.texts, c.told);
        EXPECT_EQ(n.kinds, c.kinds);
        dialogUntouched();
    }
}

TEST(ScriptedNotifier, AnswersFromItsScriptThenAsTheDialogsDefaultButton)
{
    ScriptedNotifier n({QStringLiteral("no"), QStringLiteral("lap Quý 1")});
    EXPECT_EQ(n.ask(QStringLiteral("a"), NoticeKind::YesNo), QStringLiteral("no"));
    EXPECT_EQ(n.ask(QStringLiteral("b"), NoticeKind::PeriodChoice), QStringLiteral("lap Quý 1"));
    EXPECT_EQ(n.ask(QStringLiteral("c"), NoticeKind::YesNo), QStringLiteral("yes"));
    n.tell(QStringLiteral("d"));
    n.tellOnce(QStringLiteral("e"));
    EXPECT_EQ(n.ask(QStringLiteral("f"), NoticeKind::Notice), QString());
    n.dismiss();
    EXPECT_EQ(n.texts, QStringList({"a", "b", "c", "d", "e", "f"}));
    EXPECT_EQ(n.kinds, QList<NoticeKind>({NoticeKind::YesNo, NoticeKind::PeriodChoice, NoticeKind::YesNo, NoticeKind::Ok,
                                          NoticeKind::Ok, NoticeKind::Notice}));
    EXPECT_EQ(n.dismissals, 1);
}

} // namespace
