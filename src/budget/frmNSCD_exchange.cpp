// Sending and receiving report files from the budget report window: the
// window checks and asks, the windowless writer and reader of
// budgetexchange.h do the work.
#include "budget/frmNSCD.h"

#include "budget/budgetexchange.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/rights.h"
#include "core/shell.h"
#include "core/writecontext.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>

void frmNSCD::Cmdxuatfile_Click()
{
    QString thieu;
    if (Txttendonvi->text().trimmed().isEmpty())
        thieu = QStringLiteral("Tên đơn vị ");
    if (Txtloaibaocao->text().trimmed().isEmpty())
        thieu += QStringLiteral(" - Loại báo cáo");
    if (!thieu.isEmpty()) {
        HienThongBao(QStringLiteral("Cần phải bổ sung : ") + thieu, QStringLiteral("ok"));
        return;
    }
    XuatFileBaoCao(Txttendonvi->text(), Txtloaibaocao->text(), Txtkybaocao->text(), idHienHanh());
}

void frmNSCD::XuatFileBaoCao(const QString& unit, const QString& title, const QString& period, qint64 id)
{
    const SharedState& g = G();
    const QDate today = sHomNay ? sHomNay() : QDate::currentDate();
    shell::waitCursor(true);
    const budget::SentReport r =
        budget::sendReport(fromSharedState(), g.gThuMucChuongTrinh, Txtkieudulieu, id, unit, title, period, today);
    shell::waitCursor(false);
    HienThongBao(r.message, QStringLiteral("ok"));
}

void frmNSCD::Cmdnhapfile_Click()
{
    if (!budget::isEnteredBook(Txtkieudulieu))
        return;
    NhapFileBaoCao();
}

void frmNSCD::NhapFileBaoCao()
{
    const SharedState& g = G();
    if (!rights::holds(g.gQuyenHan, QStringLiteral("Ns"))) {
        HienThongBao(QStringLiteral("Bạn chỉ có quyền xem, không có quyền nạp sửa số liệu!"), QStringLiteral("ok"));
        return;
    }
    const QString chosen = sChonFile ? sChonFile(this)
                                     : QFileDialog::getOpenFileName(this, QStringLiteral("Chon file bao cao tai chinh"),
                                                                    QDir::homePath(),
                                                                    QStringLiteral("File Access(*.mdb*)"));
    if (chosen.isEmpty())
        return;
    if (!budget::pathHasYear(chosen, g.gNamLamViec)) {
        HienThongBao(budget::badYearMessage(g.gNamLamViec), QStringLiteral("ok"));
        return;
    }
    const QString copy = budget::copyReceivedFile(g.gThuMucChuongTrinh, g.gNamLamViec, chosen);
    if (copy.isEmpty()) {
        HienThongBao(QStringLiteral("File báo cáo này không có các bảng dữ liệu cần nhập, không dùng được!"),
                     QStringLiteral("ok"));
        return;
    }
    shell::waitCursor(true);
    const budget::ReportImport r = budget::importReport(fromSharedState(), copy, [](const QString& q) {
        shell::waitCursor(false);
        const bool yes = HienThongBao(q, QStringLiteral("yesno")) == QLatin1String("yes");
        shell::waitCursor(true);
        return yes;
    });
    shell::waitCursor(false);
    if (r.ok) {
        Data1.refresh();
        if (!Data1.findFirst(QStringLiteral("id"), r.id) && Data1.recordCount() > 0)
            Data1.moveFirst();
    }
    if (!r.message.isEmpty())
        HienThongBao(r.message, QStringLiteral("ok"));
    if (r.ok) {
        NapDanhMucLoaiBaoCao();
        NapHopDieuKienLoc();
        NapTinhNganhLoc();
    }
    Mtxttendonvi->setFocus(Qt::OtherFocusReason);
}
