// The prefill from earlier figures in the report window: the header and
// period checks with their messages, the key that keeps the kind and period
// lists from running it twice for one header, the cumulative question (asked
// before anything is written), then the windowless run (budgetprefill.h) and
// the grid shown again on the lines it changed.
#include "budget/budgetamounts.h"
#include "budget/budgetprefill.h"
#include "budget/frmNSCD.h"
#include "budget/gridcolumns.h"
#include "budget/reportcover.h"
#include "platform/forms/datagrid.h"
#include "platform/text/vntext.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/writecontext.h"

#include <QtWidgets/QLineEdit>

budget::PrefillInput frmNSCD::prefillInput(budget::PrefillTasks tasks) const
{
    const SharedState& g = G();
    budget::PrefillInput in;
    in.tasks = tasks;
    in.title = mDraft.kindTitle();
    in.period = Txtkybaocao->text();
    in.unitName = Mtxttendonvi->text();
    in.storedName = Txttendonvi->text();
    in.headerKind = Txtloaidonvi->text();
    in.mode = mDraft.mode;
    in.ownName = mDraft.unit.unitName;
    in.ownKind = mDraft.unit.unitKind;
    in.ownGrassroots = mRun->unit.grassroots;
    in.rateKP = g.gTyLeNopKP;
    in.rateDP = g.gTyLeNopDP;
    return in;
}

void frmNSCD::TrichSoLieuKyTruoc(budget::PrefillTasks tasks)
{
    // The fill's "no question" serves the one call it was set for.
    const bool noQuestion = mNoQuestionOnce;
    mNoQuestionOnce = false;
    if (!mDraft.enteredBook() || windowMode() == WindowMode::View)
        return;
    // The cell being typed reaches its line first.
    forms::DataGrid* grid = mLuoiHienHanh;
    int col = grid ? grid->col() : -1;
    if (grid && grid->cellEditor() && !grid->commitEdit())
        return;
    // The cumulative figures there already, as the question below weighs
    // them: a line still being typed brings none of its own.
    const WriteContext ctx = mRun.get();
    const double cumulativeBefore = budget::accumulatedTotal(ctx);
    // Written as leaving the line would write it: the figures taken from
    // its texts before the columns worked out of them are.
    writePendingLine();
    if (mDuLieuHienHanh)
        mDuLieuHienHanh->updateRecord();

    QString msg;
    if (Txtkybaocao->text().trimmed().isEmpty())
        msg = QStringLiteral("Cần nhập kỳ báo cáo.");
    if (Txtloaibaocao->text().trimmed().isEmpty())
        msg = QStringLiteral("Cần nhập loại báo cáo.");
    if (Mtxttendonvi->text().trimmed().isEmpty())
        msg = QStringLiteral("Cần nhập tên đơn vị.");
    if (!msg.isEmpty()) {
        notify(msg, NoticeKind::Ok);
        return;
    }
    const ReportPeriod period = KhoangThoiGian(Txtkybaocao->text(), mRun->year);
    sharePeriod(G(), period);
    if (!period.known()) {
        notify(QStringLiteral("Cần chọn kỳ báo cáo hợp lệ!"), NoticeKind::Ok);
        return;
    }
    const QString khoa = Mtxttendonvi->text() + Txtloaibaocao->text() + Txtkybaocao->text();
    if (vntext::equalNoCase(mKhoaTrichSoLieu, khoa))
        return;
    mKhoaTrichSoLieu = khoa;
    mDraft.task = budget::LineTask::None;

    budget::PrefillInput in = prefillInput(tasks);
    // Asked before anything is written.
    if (budget::has(tasks, budget::PrefillTask::Accumulated) && budget::hasAccumulatedColumn(in.title.kind) &&
        !noQuestion && cumulativeBefore > 0) {
        in.replaceAccumulated = notify(QStringLiteral("Có đồng ý xoá số liệu cũ, thay số liệu mới vào cột 'Số luỹ kế' "
                                               "không ? "),
                                    NoticeKind::YesNo) != QLatin1String("no");
    }
    const budget::PreviousReportSource source(ctx, in.period);
    const budget::PrefillResult r = budget::TrichSoLieuKyTruoc(ctx, in, source);
    if (r.items4344Done) {
        mTongMuc43 = r.sums.item43;
        mTongMuc44 = r.sums.item44;
    }
    mDraft.task = r.task;

    // The grid on the lines as they are now.
    if (grid)
        col = grid->col() >= 0 ? grid->col() : col;
    if (mDuLieuHienHanh) {
        mDuLieuHienHanh->reread();
        if (mDuLieuHienHanh->recordCount() > 0) {
            mDuLieuHienHanh->moveFirst();
            mDuLieuHienHanh->moveLast();
        }
    }
    // A new report stays on its first line, where its typing begins.
    if (windowMode() == WindowMode::New)
        showFirstLine();
    if (grid) {
        grid->viewport()->update();
        grid->setFocus(Qt::OtherFocusReason);
        const QString n = grid->objectName();
        if (n.compare(QLatin1String("DBGridtonghopquyettoan"), Qt::CaseInsensitive) == 0 ||
            n.compare(QLatin1String("DBGridtonghopdutoan"), Qt::CaseInsensitive) == 0)
            grid->setCol(budget::consolidatedcols::Province);
        else if (n.compare(QLatin1String("DBGridquyettoan"), Qt::CaseInsensitive) == 0)
            grid->setCol(budget::settlementcols::Cumulative);
        else if (n.compare(QLatin1String("DBGriddutoan"), Qt::CaseInsensitive) == 0)
            grid->setCol(budget::estimatecols::Note);
        else if (n.compare(QLatin1String("DBGridquyettoanDVSN"), Qt::CaseInsensitive) == 0)
            grid->setCol(budget::servicecols::Orders);
        if (col >= 0)
            grid->setCol(col);
    }
}
