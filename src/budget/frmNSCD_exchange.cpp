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
    // Both gaps are gathered before anything is shown, so one notice names them together: with
    // both boxes blank it lists the unit name, then " - Loại báo cáo". A blank period is not
    // refused here.
    QString missing;
    if (Txttendonvi->text().trimmed().isEmpty())
        missing = QStringLiteral("Tên đơn vị ");
    if (Txtloaibaocao->text().trimmed().isEmpty())
        missing += QStringLiteral(" - Loại báo cáo");
    if (!missing.isEmpty()) {
        notify(QStringLiteral("Cần phải bổ sung : ") + missing, NoticeKind::Ok);
        return;
    }
    XuatFileBaoCao(Txttendonvi->text(), Txtloaibaocao->text(), Txtkybaocao->text(), currentId());
}

void frmNSCD::XuatFileBaoCao(const QString& unit, const QString& title, const QString& period, qint64 id)
{
    // A set sToday takes the place of the system date.
    const QDate today = sToday ? sToday() : QDate::currentDate();
    shell::waitCursor(true);
    const budget::SentReport r =
        budget::sendReport(mRun.get(), mRun->programFolder, mDraft.book, id, unit, title, period, today);
    shell::waitCursor(false);
    // The writer's message is shown whatever the outcome; r is not tested for success.
    notify(r.message, NoticeKind::Ok);
}

void frmNSCD::Cmdnhapfile_Click()
{
    if (!mDraft.enteredBook())
        return;
    NhapFileBaoCao();
}

void frmNSCD::NhapFileBaoCao()
{
    // The right is tested before a file is asked for, so a user without "Ns" never reaches the
    // copy or the import.
    if (!mRun->has(QStringLiteral("Ns"))) {
        notify(QStringLiteral("Bạn chỉ có quyền xem, không có quyền nạp sửa số liệu!"), NoticeKind::Ok);
        return;
    }
    const QString chosen = sChooseFile ? sChooseFile(this)
                                     : QFileDialog::getOpenFileName(this, QStringLiteral("Chon file bao cao tai chinh"),
                                                                    QDir::homePath(),
                                                                    QStringLiteral("File Access(*.mdb*)"));
    // An empty path means no file was chosen, and the command ends without a notice.
    if (chosen.isEmpty())
        return;
    if (!budget::pathHasYear(chosen, mRun->year)) {
        notify(budget::badYearMessage(mRun->year), NoticeKind::Ok);
        return;
    }
    QString why;
    // The import below reads this copy, not the chosen file. An empty result means no copy, with
    // the reason in why.
    const QString copy = budget::copyReceivedFile(mRun->programFolder, mRun->year, chosen, &why);
    if (copy.isEmpty()) {
        notify(why, NoticeKind::Ok);
        return;
    }
    shell::waitCursor(true);
    // The hourglass is lifted while a question waits for its answer, then put back for the rest of
    // the import.
    const budget::ReportImport r = budget::importReport(mRun.get(), copy, [this](const QString& q) {
        shell::waitCursor(false);
        const bool yes = notify(q, NoticeKind::YesNo) == QLatin1String("yes");
        shell::waitCursor(true);
        return yes;
    });
    shell::waitCursor(false);
    if (r.ok) {
        Data1.refresh();
        // Puts the list on the imported report, or on the first one if the refreshed list does not
        // hold it.
        if (!Data1.findFirst(QStringLiteral("id"), r.id) && Data1.recordCount() > 0)
            Data1.moveFirst();
    }
    // Tested apart from r.ok, since a successful import may also bring a message.
    if (!r.message.isEmpty())
        notify(r.message, NoticeKind::Ok);
    if (r.ok) {
        NapDanhMucLoaiBaoCao();
        NapHopDieuKienLoc();
        NapTinhNganhLoc();
    }
    Mtxttendonvi->setFocus(Qt::OtherFocusReason);
}
