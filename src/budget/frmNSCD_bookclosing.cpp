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
void showClosingOutcome(const budget::S84ClosingResult& k, bool automatic)
{
    if (!k.ok) {
        HienThongBao(k.message, QStringLiteral("ok"));
        return;
    }
    // Units the vouchers named joined the unit list: the lists show them.
    if (!k.unitsAdded.isEmpty())
        G().gRsPhongBan.requery();
    HienThongBao(automatic ? budget::ketChuyenS84TuDongMessage() : budget::ketChuyenS84XongMessage(), QStringLiteral("ok"));
    carrymark::tell(k.staleCarry, QStringLiteral("Chứng từ kết chuyển vừa lập"));
}

} // namespace

void frmNSCD::dangKyKetChuyenS84()
{
    sLapChungTuKetChuyenS84 = [](frmNSCD* w, bool tuDong) { w->LapChungTuKetChuyenSoS84(tuDong); };
}

void frmNSCD::LapChungTuKetChuyenSoS84(bool tuDong)
{
    if (tuDong) {
        // The save wrote them with the book and asks nothing: what it gave.
        if (const auto k = std::exchange(mClosingOnSave, std::nullopt))
            showClosingOutcome(*k, true);
        return;
    }
    if (windowMode() != WindowMode::View)
        return;
    const WriteContext ctx = fromSharedState();
    budget::S84ClosingInput in;
    in.bookId = idHienHanh();
    in.title = Txtloaibaocao->text();
    in.period = Txtkybaocao->text();
    in.ownName = mTenDonViMinh;
    in.byCode = Optionmadonvi->isChecked();
    // Refusals before the question; the writer checks again as it writes.
    if (const QString refused = budget::kiemTraKetChuyenS84(ctx, in); !refused.isEmpty()) {
        HienThongBao(refused, QStringLiteral("ok"));
        return;
    }
    if (budget::coChungTuKetChuyenS84(ctx, in.period) &&
        HienThongBao(budget::ketChuyenS84HoiThayMessage(in.period), QStringLiteral("yesno")) != QLatin1String("yes"))
        return;
    HienThongBao(QStringLiteral("Máy tính đang lập chứng từ kết chuyển..."), QStringLiteral("thong bao"));
    shell::waitCursor(true);
    const budget::S84ClosingResult k = budget::makeS84ClosingVouchers(ctx, in);
    shell::waitCursor(false);
    DongThongBao();
    showClosingOutcome(k, false);
}
