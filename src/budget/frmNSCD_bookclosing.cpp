// "CT kết chuyển" of the report window in the consolidated book, and what the
// save of an S84 book shows of the closing vouchers it wrote with the book:
// the closing vouchers of the current S84 book (bookclosing.h). The window
// asks, the writer writes.
#include "budget/frmNSCD.h"

#include "budget/bookclosing.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/shell.h"
#include "core/writecontext.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>

#include <utility>

namespace {

// The outcome of a closing: its refusal or its failure (nothing was written,
// the old vouchers stay), or its end message.
void showClosingOutcome(const WriteContext& run, const budget::S84ClosingResult& k, bool automatic, Notifier& notices)
{
    if (!k.ok) {
        notices.tell(k.message);
        return;
    }
    // Units the vouchers named joined the unit list: the lists show them.
    if (!k.unitsAdded.isEmpty())
        G().gRsPhongBan.requery();
    notices.tell(automatic ? budget::s84ClosingAutoMessage() : budget::s84ClosingDoneMessage());
    carrymark::tell(run, k.staleCarry, QStringLiteral("Chứng từ kết chuyển vừa lập"), notices);
}

} // namespace

void frmNSCD::registerS84Closing()
{
    sMakeS84ClosingEntries = [](frmNSCD* w, bool autoMode) { w->makeS84ClosingEntries(autoMode); };
}

void frmNSCD::makeS84ClosingEntries(bool autoMode)
{
    if (autoMode) {
        // The save wrote them with the book and asks nothing: what it gave.
        if (const auto k = std::exchange(mClosingOnSave, std::nullopt))
            showClosingOutcome(mRun.get(), *k, true, mNotices);
        return;
    }
    if (windowMode() != WindowMode::View)
        return;
    const WriteContext ctx = mRun.get();
    budget::S84ClosingInput in;
    in.bookId = currentId();
    in.title = mDraft.kindTitle();
    in.period = Txtkybaocao->text();
    in.ownName = mDraft.unit.unitName;
    in.byCode = Optionmadonvi->isChecked();
    // Refusals before the question; the writer checks again as it writes.
    if (const QString refused = budget::checkS84Closing(ctx, in); !refused.isEmpty()) {
        notify(refused, NoticeKind::Ok);
        return;
    }
    if (budget::hasS84ClosingVouchers(ctx, in.period) &&
        notify(budget::s84ClosingReplaceQuestion(in.period), NoticeKind::YesNo) != QLatin1String("yes"))
        return;
    notify(QStringLiteral("Máy tính đang lập chứng từ kết chuyển..."), NoticeKind::Notice);
    shell::waitCursor(true);
    const budget::S84ClosingResult k = budget::makeS84ClosingVouchers(ctx, in);
    shell::waitCursor(false);
    dismissNotice();
    showClosingOutcome(ctx, k, false, mNotices);
}
