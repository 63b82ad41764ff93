// "CT kết chuyển" of the report window in the consolidated book, and the
// same closing run by the save of an S84 book: the closing vouchers of the
// current S84 book (bookclosing.h). The window asks, the writer writes.
#include "budget/frmNSCD.h"

#include "budget/bookclosing.h"
#include "startup/globals.h"
#include "startup/log.h"
#include "startup/messages.h"
#include "startup/shell.h"
#include "startup/writecontext.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>

void frmNSCD::LapChungTuKetChuyenSoS84(bool tuDong)
{
    if (Txtchedorieng != QLatin1String("xem"))
        return;
    const WriteContext ctx = fromSharedState();
    budget::KetChuyenS84Vao in;
    in.bookId = idHienHanh();
    in.title = Txtloaibaocao->text();
    in.period = Txtkybaocao->text();
    in.ownName = mTenDonViMinh;
    in.byCode = Optionmadonvi->isChecked();
    if (const QString refused = budget::kiemTraKetChuyenS84(ctx, in); !refused.isEmpty()) {
        HienThongBao(refused, QStringLiteral("ok"));
        return;
    }
    if (!tuDong && budget::coChungTuKetChuyenS84(ctx, in.period) &&
        HienThongBao(budget::ketChuyenS84HoiThayMessage(in.period), QStringLiteral("yesno")) != QLatin1String("yes"))
        return;
    if (!tuDong) {
        HienThongBao(QStringLiteral("Máy tính đang lập chứng từ kết chuyển..."), QStringLiteral("thong bao"));
        shell::waitCursor(true);
    }
    const budget::KetQuaKetChuyenS84 k = budget::LapChungTuKetChuyenS84(ctx, in);
    if (!tuDong) {
        shell::waitCursor(false);
        DongThongBao();
    }
    if (!k.refusal.isEmpty()) {
        HienThongBao(k.refusal, QStringLiteral("ok"));
        return;
    }
    if (!k.ok) {
        // Nothing was written: the old vouchers stay.
        GhiLog(QStringLiteral("Lập chứng từ kết chuyển S84 : ") + k.error);
        HienThongBao(budget::ketChuyenS84LoiMessage(), QStringLiteral("ok"));
        return;
    }
    HienThongBao(tuDong ? budget::ketChuyenS84TuDongMessage() : budget::ketChuyenS84XongMessage(), QStringLiteral("ok"));
}
