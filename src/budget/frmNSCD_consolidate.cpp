// The consolidation command of the budget report window ("&T.hợp BC" in the
// consolidated book): the inputs chosen by the windowless consolidation
// (budget/consolidate.h), its refusals shown, the working notice painted,
// then the portrait lines or the landscape rows built and shown in the
// kind's grid. Nothing is asked while the work runs; the notice and the
// hourglass end on every path.
#include "budget/consolidate.h"
#include "budget/frmNSCD.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/waitcursor.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/writecontext.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

void frmNSCD::TongHopBaoCaoCapDuoi(const budget::KindTitle& title)
{
    const SharedState& g = G();
    forms::WaitCursor hourglass;
    budget::ConsolidationInput in;
    in.title = title;
    in.period = Txtkybaocao->text();
    in.block = Txtkhoidonvi->text();
    in.headerUnit = Txttendonvi->text();
    in.ownName = mDraft.unit.unitName;
    in.mode = mDraft.mode;
    in.rateKP = g.gTyLeNopKP;
    in.rateDP = g.gTyLeNopDP;
    const WriteContext ctx = mRun.get();
    const budget::InputChoice choice = budget::chooseInputReports(ctx, in);
    // The own unit's report of a block is made out for that block.
    if (choice.headerUnit != Txttendonvi->text()) {
        for (QLineEdit* box : {Mtxttendonvi, Txttendonvi}) {
            box->setText(choice.headerUnit);
            Data1.setDataChanged(box, true);
        }
    }
    if (!choice.message.isEmpty()) {
        hourglass.end();
        notify(choice.message, NoticeKind::Ok);
        return;
    }
    in.headerUnit = choice.headerUnit;

    // The notice, painted before the work starts.
    repaint();
    notify(QStringLiteral("Máy tính đang tổng hợp..."), NoticeKind::Notice);
    QApplication::processEvents();
    const bool landscapeReport = mDraft.landscape();
    const budget::ConsolidationResult r =
        landscapeReport ? budget::consolidateLandscape(ctx, in, choice) : budget::consolidatePortrait(ctx, in, choice);
    dismissNotice();
    hourglass.end();

    if (landscapeReport) {
        mBangNgangTam = r.workTable;
        mBangNgang = r.storedTable;
        forms::DataView& v = DatachitietTHSNCT;
        v.setDatabase(mRun->work);
        v.setRecordsetType(forms::DataView::Type::Dynaset);
        v.setRecordSource(QStringLiteral("SELECT * FROM ") + mRun->work.qualify(r.workTable) +
                          QStringLiteral(" ORDER BY stt, id"));
        v.refresh();
        mDuLieuHienHanh = &v;
        if (mLuoiHienHanh) {
            mLuoiHienHanh->setFocus(Qt::OtherFocusReason);
            mLuoiHienHanh->viewport()->update();
        }
    } else {
        if (r.ok && r.task != budget::LineTask::None)
            mDraft.task = r.task;
        showFilledRows();
    }
    if (!r.message.isEmpty())
        notify(r.message, NoticeKind::Ok);
}
