// Deleting in the report window: "&Xoá" in view mode deletes the current
// report (through the windowless writer, budgetdelete.h) and in new or edit
// mode the selected row of a landscape book being entered, as Ctrl+Shift+D.
#include "budget/frmNSCD.h"

#include "budget/budgetdelete.h"
#include "budget/budgetsave.h"
#include "platform/forms/datagrid.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/writecontext.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

void frmNSCD::cmdDelete_Click()
{
    if (inEntryMode()) {
        XoaDongBaoCaoNgang();
        return;
    }
    if (Data1.recordCount() == 0 || Data1.absolutePosition() < 0) {
        Mtxttendonvi->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (notify(QStringLiteral("Có thực sự muốn xoá báo cáo này không ?"), NoticeKind::YesNo) !=
        QLatin1String("yes")) {
        Mtxttendonvi->setFocus(Qt::OtherFocusReason);
        return;
    }
    DocThongTinDonVi();
    budget::ReportToDelete r;
    r.book = mDraft.book;
    r.id = currentId();
    r.title = Data1.text(QStringLiteral("loaibaocao"));
    r.period = Data1.text(QStringLiteral("kybaocao"));
    r.unitName = Data1.text(QStringLiteral("Tendonvi"));
    r.ownName = mDraft.unit.unitName;
    const int pos = Data1.absolutePosition();
    const budget::ReportDeleted k = budget::deleteReport(mRun.get(), r);
    if (!k.ok) {
        // Nothing was deleted.
        notify(k.message, NoticeKind::Ok);
        Mtxttendonvi->setFocus(Qt::OtherFocusReason);
        return;
    }
    // On to the next report, or the last one.
    Data1.requery();
    if (Data1.recordCount() > 0)
        Data1.setAbsolutePosition(std::min(pos, Data1.recordCount() - 1));
    Data1_Reposition();
    if (Data1.recordCount() == 0)
        cmdsua->setEnabled(false);
    if (k.locked)
        notify(budget::lockedNoDeleteMessage(), NoticeKind::Ok);
    carrymark::tell(mRun.get(), k.staleCarry, QStringLiteral("Chứng từ kết chuyển vừa xoá"), mNotices);
    NapDanhMucLoaiBaoCao();
    NapHopDieuKienLoc();
    NapTinhNganhLoc();
    Mtxttendonvi->setFocus(Qt::OtherFocusReason);
}

void frmNSCD::XoaDongBaoCaoNgang()
{
    if (!mDraft.landscape() || !mLuoiHienHanh || !mDuLieuHienHanh)
        return;
    forms::DataGrid* g = mLuoiHienHanh;
    forms::DataView* v = mDuLieuHienHanh;
    g->setFocus(Qt::OtherFocusReason);
    if (g->cellEditor() && !g->commitEdit())
        return;
    v->updateRecord();
    if (v->absolutePosition() < 0 && v->lastModified() > 0)
        v->setBookmark(v->lastModified());
    if (v->recordCount() == 0 || v->absolutePosition() < 0)
        return;
    QStringList c;
    for (int i = 0; i < 5; ++i)
        c << g->columnText(i).trimmed();
    const QString q = QStringLiteral("Có thực sự muốn xoá dòng này không ?\r\n(") + c[0] + QStringLiteral("-") + c[1] +
                      QStringLiteral(" ; ") + c[2] + QStringLiteral(" ; ") + c[3] + QStringLiteral(" ; ") + c[4] +
                      QStringLiteral("... )");
    if (notify(q, NoticeKind::YesNo) != QLatin1String("yes")) {
        g->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Only the scratch row goes; the stored report changes when it is saved.
    if (v->deleteCurrent()) {
        v->requery();
        v->updateControls();
    }
    g->setFocus(Qt::OtherFocusReason);
}
