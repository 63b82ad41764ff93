/*
 * Turns the lock state over: a date in gNgayKhoaSo means locked and leads to reopening, a blank
 * leads to asking for a date. The global serves as the dialog's mailbox in between, and takes the
 * new state only after writeLockDate succeeds.
 */
#include "mainwindow/lockbooks_ui.h"
#include "mainwindow/lockbooks.h"
#include "startup/databases.h"
#include "core/globals.h"
#include "core/writecontext.h"
#include "ui/rightscheck_ui.h"

void KhoaMoSoKeToan(const WriteContext& run, const std::function<void()>& lockBooksDialog, Notifier& notifier)
{
    SharedState& g = G();
    if (KiemTraDangLam(notifier))
        return;
    if (KiemTraQuyen(QStringLiteral("q"), notifier).isEmpty())
        return;

    const QString previousDate = g.gNgayKhoaSo;
    QString newDate;
    QString tellUser;
    if (!previousDate.trimmed().isEmpty()) {
        // Locked: reopen without a question.
        newDate = QStringLiteral(" ");
        tellUser = QStringLiteral("Đã mở lại sổ kế toán năm ") + g.gNamLamViec;
    } else {
        const QString lockMode = QString::fromUtf16(lockbooks::kLockBooksMode);
        g.gNgayKhoaSo = lockMode;
        if (lockBooksDialog)
            lockBooksDialog();
        const QString chosenDate = g.gNgayKhoaSo;
        // Until the date is written the books stay as they were.
        g.gNgayKhoaSo = previousDate;
        // The mode word still standing there means that no date was picked, which is also the
        // outcome when no dialog was handed in.
        if (chosenDate.trimmed().isEmpty() || chosenDate == lockMode) {
            g.gNgayKhoaSo = QStringLiteral(" ");
            return;
        }
        newDate = chosenDate;
        tellUser = QStringLiteral("Đã khoá sổ kế toán đến ngày ") + newDate;
    }

    // Written with the rights of the administrator who gave the login.
    WriteContext ctx = run;
    // Only this copy gets the login's rights; run keeps its own.
    ctx.rights = g.gQuyenQuanTri;
    if (const WriteResult r = lockbooks::writeLockDate(ctx, newDate); !r.ok) {
        notifier.tell(r.message);
        return;
    }
    g.gNgayKhoaSo = newDate;
    DocNgayKhoaSo(QStringLiteral("Taocaption"), notifier);
    notifier.tell(tellUser);
}
