// "BC ĐV chưa QT" of the report window in the input book: for a chosen
// period, temporary settlement reports for the member units that moved funds
// with the office on items 43 and 44 and sent none, each made by the
// window's own entry steps (new report, period, kind, unit, save) so that it
// gets the header, lines and prefill of a typed report; or the period's
// temporary reports deleted. In the consolidated book the same button makes
// the S84 book's closing vouchers (frmNSCD_bookclosing.cpp).
#include "budget/frmNSCD.h"

#include "budget/budgetsave.h"
#include "budget/tempreports.h"
#include "platform/text/vntext.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/shell.h"
#include "core/writecontext.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

void frmNSCD::CmdlapBCchuaQT_Click()
{
    DocThongTinDonVi();
    if (!mDraft.enteredBook()) {
        makeS84ClosingEntries(false);
        return;
    }
    buildTemporaryReport();
}

void frmNSCD::buildTemporaryReport()
{
    if (windowMode() != WindowMode::View)
        return;
    const WriteContext ctx = mRun.get();
    if (const QString refused = ctx.refusal(QStringLiteral("n")); !refused.isEmpty()) {
        notify(refused, NoticeKind::Ok);
        return;
    }
    const QString answer =
        notify(QStringLiteral("Chọn kỳ báo cáo để lập hoặc xoá báo cáo 'tạm thời' của các đơn vị chưa nộp BC quyết "
                                "toán."),
                 NoticeKind::PeriodChoice);
    repaint();
    const bool build = answer.startsWith(QLatin1String("lap "), Qt::CaseInsensitive);
    const bool deleting = answer.startsWith(QLatin1String("xoa "), Qt::CaseInsensitive);
    if (!build && !deleting)
        return;
    const QString period = answer.mid(4);
    const int code = budget::tempPeriodCode(period);
    // Only the periods that have a code: code 0 would name every ordinary report.
    if (code == 0) {
        notify(QStringLiteral("Không lập, xoá báo cáo tạm thời cho kỳ báo cáo ") + period, NoticeKind::Ok);
        return;
    }

    if (deleting) {
        if (notify(QStringLiteral("Có chắc chắn muốn xoá các báo cáo tạm thời đã lập cho kỳ báo cáo '") + period +
                         QStringLiteral("' không ?"),
                     NoticeKind::YesNo) != QLatin1String("yes"))
            return;
        repaint();
        if (const budget::TempReportsRemoved k = budget::deleteTemporaryReports(ctx, code); !k.ok) {
            notify(k.message, NoticeKind::Ok);
            return;
        }
        const qint64 previousId = currentId();
        reopenList(mNguonDanhSach);
        findReport(previousId);
        Data1_Reposition();
        notify(QStringLiteral("Đã xoá xong các báo cáo tạm thời được chọn."), NoticeKind::Ok);
        repaint();
        return;
    }

    bool named = false;
    const QList<budget::UnsettledUnit> units = budget::unitsNeedingTempReport(ctx, period, &named);
    if (!named)
        return;
    mKhongHoi = -1;
    repaint();
    notify(QStringLiteral("Máy tính đang lập báo cáo..."), NoticeKind::Notice);
    shell::waitCursor(true);
    for (const budget::UnsettledUnit& u : units) {
        cmdAdd_Click();
        if (windowMode() != WindowMode::New)
            continue;
        // The kinds the book offers for a new report.
        const int kind = Combotenloaibaocao->findText(u.title);
        if (kind < 0) {
            cmdAdd_Click();
            continue;
        }
        Txtkybaocao->setText(period);
        Data1.setDataChanged(Txtkybaocao, true);
        Combotenloaibaocao->setCurrentIndex(kind);
        Txtloaibaocao->clear();
        Combotenloaibaocao_Click();
        Mtxttendonvi->setText(u.name);
        TxttencaptrenTT->setText(mDraft.unit.unitName);
        Data1.setDataChanged(TxttencaptrenTT, true);
        lookup::Pick unit;
        unit.second = u.name;
        unit.third = u.type;
        unit.fourth = u.block;
        unit.code = u.code;
        unit.sortKey = u.sortKey;
        Txtidphongban->setText(QString::number(code));
        Data1.setDataChanged(Txtidphongban, true);
        ChonDonViBaoCao(unit);
        cmdUpdate_Click();
        // A report the save refused is given up; the run goes on.
        if (windowMode() == WindowMode::New)
            cmdAdd_Click();
        repaint();
    }
    shell::waitCursor(false);
    dismissNotice();
    repaint();
    mKhongHoi = 0;
    notify(QStringLiteral("Đã lập xong các báo cáo tạm thời cho các đơn vị chưa có BC quyết toán."),
             NoticeKind::Ok);
    repaint();
}
