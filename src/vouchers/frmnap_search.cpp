// The voucher window and the voucher search: "&Tìm đến..." hides the window
// behind the search form; the results window brings it back on a found
// voucher, or binds it to the vouchers marked for review.
#include "vouchers/frmnap.h"
#include "mainwindow/frmmain.h"
#include "search/frmtracuu.h"
#include "search/voucherwindow_ui.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/shell.h"
#include "core/voucherdata.h"
#include "platform/forms/datagrid.h"
#include "platform/text/vntext.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>

void frmnap::cmdtracuu_Click()
{
    // An empty list or a payment order makes the click do nothing, without a notice.
    if (Data1.recordCount() == 0 || isPaymentOrder(TxtloaiCT->text()))
        return;
    SharedState& g = G();
    // The list has rows here, but its cursor may stand before the first or past the last; 0 is
    // then kept in place of an id.
    g.gIdBanGhiCu = (Data1.bof() || Data1.eof()) ? 0 : Data1.value(QStringLiteral("id")).toInt();
    g.gCheDoKetQuaTraCuu = wordOf(ModeWord::SearchFromVoucher);
    shell::waitCursor(false);
    txtSohieuct->setFocus(Qt::OtherFocusReason);
    frmtracuu* f = frmtracuu::load(run());
    if (!f) {
        showNotice(QStringLiteral("Gặp lỗi khi đang chuẩn bị thủ tục tìm kiếm chứng từ ! "), NoticeKind::Ok);
        return;
    }
    // Cleared only once the search form is loaded, so a failed load leaves this window visible and
    // the flag as it was. reshow() sets it again.
    g.gDangNhapChungTu = false;
    // Inside the MDI area the sub-window is the frame around this widget; hiding the widget alone
    // would leave an empty frame behind.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->hide();
    else
        hide();
    g.gDangMoTraCuu = true;
    f->showWindow();
}

// Three cases: a window already in a sub-window has that frame shown and activated, one outside
// the MDI area is wrapped in a new frame, and without a main window it is shown on its own.
void frmnap::reshow()
{
    G().gDangNhapChungTu = true;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->show();
        show();
        if (QMdiArea* area = sub->mdiArea())
            area->setActiveSubWindow(sub);
    } else if (frmmain* m = frmmain::instance()) {
        // Fills the client area; no control box, not moved or resized.
        QMdiSubWindow* sub = m->mdiArea->addSubWindow(this, Qt::FramelessWindowHint);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        show();
        sub->showMaximized();
        m->mdiArea->setActiveSubWindow(sub);
    } else {
        show();
    }
    raise();
    activateWindow();
    DBGridchitietct->setFocus(Qt::OtherFocusReason);
}

frmnap* frmnap::openReview(const RunContext& run, vouchers::ReviewList review, const QString& id, bool rebuildSummaries)
{
    // Read before load(), since afterwards a window just created could not be told from an older
    // one; only a new one is given the binding.
    const bool wasLoaded = instance() != nullptr;
    const VoucherBinding binding =
        NapDuLieuNhapCT(run,
                        QStringLiteral("SELECT * FROM ") + run.finance.qualify(QStringLiteral("chungtu")) +
                            QStringLiteral(" WHERE idcu = 1 ORDER BY ngayctchuan, id"),
                        run.unit.fullStyle, G().gBangChiTietCT);
    G().gRsChungTuNhap = binding.entered;
    frmnap* w = load(run);
    if (!wasLoaded)
        w->bindData(binding);
    w->mDraft.review = review;
    w->rebuildSummariesOnce = rebuildSummaries;
    w->DatCheDoForm(vouchers::DraftMode::View);
    w->lbltrangthai->setText(review == vouchers::ReviewList::Faulty ? QStringLiteral("Xem chứng từ có lỗi")
                                                                    : QStringLiteral("Xem chứng từ đã chọn"));
    w->cmdAdd->setEnabled(false);
    w->cmdtracuu->setEnabled(false);
    // An empty id leaves the cursor where it stands; an id that is not in the list falls back to
    // the first voucher.
    if (!id.isEmpty()) {
        w->Data1.findFirst(QStringLiteral("id"), id.toLongLong());
        if (w->Data1.noMatch())
            w->Data1.moveFirst();
    }
    return w;
}

// The list is reopened only if the wanted kind differs from the current row's, letter case aside;
// otherwise the cursor just moves. An id not found ends on the last row, unlike openReview(),
// which goes to the first.
void frmnap::goToVoucher(const QString& loaiCT, qint64 id)
{
    if (!vntext::equalNoCase(loaiCT, Data1.text(QStringLiteral("loaict")))) {
        TxtloaiCT->setText(loaiCT);
        openVoucherList(QStringLiteral("SELECT * FROM ") + mRun->finance.qualify(QStringLiteral("chungtu")) +
                       QStringLiteral(" WHERE loaict = ? ORDER BY soct, ngayctchuan, id"),
                   {loaiCT});
    }
    if (Data1.recordCount() > 0) {
        Data1.findFirst(QStringLiteral("id"), id);
        if (Data1.noMatch())
            Data1.moveLast();
    }
}

// Each hook looks the window up when it is called, not when it is linked, so no pointer outlives a
// closed window. The first two answer false when there is none; the third goes through
// openReview(), which loads one.
void frmnap::linkSearch()
{
    search::voucherWindow() = {
        [] {
            frmnap* w = instance();
            if (w)
                w->reshow();
            return w != nullptr;
        },
        [](const QString& kind, qint64 id) {
            frmnap* w = instance();
            if (w)
                w->goToVoucher(kind, id);
            return w != nullptr;
        },
        [](const RunContext& run, const QString& mode, const QString& id, bool rebuildSummaries) {
            openReview(run, vouchers::reviewListOf(mode), id, rebuildSummaries);
        },
    };
}
