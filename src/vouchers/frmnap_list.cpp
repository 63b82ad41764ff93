// The voucher window's list: what every move of the list shows, the record
// number box, the kind list and the lists of one kind, all kinds or the
// payment orders.
#include "vouchers/frmnap.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/shell.h"
#include "core/writecontext.h"
#include "core/writefailure.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/datagrid.h"
#include "platform/text/vntext.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <cmath>

namespace {
// Keeps the voucher list in Data1 and the line list in Datachitietct in step as the user moves,
// jumps to a record number or picks a kind. A picked kind goes through MoDanhSachChungTu, which
// builds the query, and openVoucherList, which loads it and stands on the last record.
// Data1_Reposition then shows that record: buttons, kind box, lines and frames. While a new
// voucher is entered, Data1 holds the scratch header instead, so a picked kind only renumbers the
// draft.
const QString kAllKinds = QStringLiteral("(Tất cả CT)");

bool isAllKinds(const QString& kind)
{
    return vntext::equalNoCase(kind, kAllKinds);
}

// The line table named in the shared state; only the known ones.
QString sharedLineTable()
{
    // The name is joined into SQL as text, so only these two literals may come out; any other
    // shared value falls back to chitietct.
    return G().gBangChiTietCT.compare(QLatin1String("tonghopchitietct"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("tonghopchitietct")
               : QStringLiteral("chitietct");
}
} // namespace

bool frmnap::isPaymentOrder(const QString& kind) const
{
    return vntext::equalNoCase(kind.trimmed(), QStringLiteral("Lập phiếu UNC"));
}

QString frmnap::positionCounter() const
{
    return Data1.positionText();
}

// Payment orders keep their lines in a table of their own, so the kind decides where idct is
// looked up. An idct of 0 or less still opens a query, on line id 0, which gives the grid its
// columns without a voucher's lines.
void frmnap::loadLines(const QString& kind, qint64 idct)
{
    const db::Database& tc = mRun->finance;
    const QString table = isPaymentOrder(kind) ? QStringLiteral("chitietUNC") : sharedLineTable();
    // Entering a new voucher points this control at the work database, so the finance one is set
    // again on each load.
    Datachitietct.setDatabase(tc);
    if (idct > 0)
        Datachitietct.setRecordSource(QStringLiteral("SELECT * FROM ") + tc.qualify(table) +
                                          QStringLiteral(" WHERE idct = ? ORDER BY chitietctid"),
                                      {idct});
    else
        Datachitietct.setRecordSource(QStringLiteral("SELECT * FROM ") + tc.qualify(table) +
                                      QStringLiteral(" WHERE idct = 0 AND chitietctid = 0 ORDER BY chitietctid"));
    Datachitietct.refresh();
}

void frmnap::setButtonsForVoucher()
{
    if (windowMode() != WindowMode::View)
        return;
    const int n = Data1.recordCount();
    bool editing = n > 0 && mChoPhepSua;
    if (n > 0 && Data1.absolutePosition() >= 0) {
        // Locked: dated on or before the lock date.
        const QString key = NgayChuan(Txtngayct->text());
        const QString lock = NgayChuan(mRun->lockDate.trimmed());
        // The dates are compared as text, which needs NgayChuan to give a form that sorts by date.
        // A voucher without a date is not locked, and an empty lock date locks nothing.
        const bool khoa = key > QLatin1String("0") && !lock.isEmpty() && key <= lock;
        editing = editing && !khoa;
    }
    cmdsua->setEnabled(editing);
    cmdDelete->setEnabled(editing);
    if (n == 0) {
        Cmdin->setEnabled(false);
        cmdtracuu->setEnabled(false);
    }
    if (!mChoPhepSua) {
        cmdAdd->setEnabled(false);
        cmdsua->setEnabled(false);
        cmdDelete->setEnabled(false);
        Cmdsuabangtonghop->setEnabled(false);
    }
}

// Runs on each move of Data1, and is called directly where its signals were blocked. The edit
// button set first is provisional: setButtonsForVoucher corrects it for the lock date.
void frmnap::Data1_Reposition()
{
    if (windowMode() == WindowMode::New)
        return; // the list is the scratch header while a voucher is entered
    shell::waitCursor(false);
    mrecnum->setText(positionCounter());
    const int n = Data1.recordCount();
    if (n == 0)
        cmdsua->setEnabled(false);
    else if (windowMode() == WindowMode::View && mChoPhepSua)
        cmdsua->setEnabled(true);

    if (windowMode() == WindowMode::View) {
        if (n > 0) {
            if (Data1.absolutePosition() < 0) {
                Data1.moveLast(); // shows the last voucher (this runs again)
                // The nested run has already shown the last voucher; going on would load its lines
                // a second time.
                return;
            }
            setButtonsForVoucher();
            // In a list of all kinds the box now holds the shown voucher's kind, no longer the
            // all-kinds entry, so code that needs the chosen kind must read it before this runs.
            TxtloaiCT->setText(Mloaict->text());
            mIdChungTu = Data1.text(QStringLiteral("id"));
            loadLines(Mloaict->text(), mIdChungTu.toLongLong());
            Cmdin->setEnabled(true);
            cmdtracuu->setEnabled(true);
            if (isReviewing())
                cmdtracuu->setEnabled(false);
        } else {
            // No voucher is current here, so the chosen kind, not Mloaict, picks the line table.
            loadLines(TxtloaiCT->text(), 0);
            cmdsua->setEnabled(false);
            cmdDelete->setEnabled(false);
            Cmdin->setEnabled(false);
            cmdtracuu->setEnabled(false);
        }
        framesForKindChange();
    }
    if (!mChoPhepSua) {
        cmdAdd->setEnabled(false);
        cmdsua->setEnabled(false);
        cmdDelete->setEnabled(false);
        Cmdsuabangtonghop->setEnabled(false);
    }
}

void frmnap::Data1_Error(int, const QString& message, bool* handled)
{
    if (handled)
        *handled = true;
    // Once for one key or click: a line that cannot be written fails again
    // as its row is left, and the running balances meet the same cause.
    msg::tellOnce(accessFailure(run(), QStringLiteral("frmnap, dữ liệu chứng từ"), message));
}

void frmnap::mrecnum_GotFocus()
{
    mrecnum->selectAll();
}

void frmnap::mrecnum_KeyUp(int keyCode, int)
{
    if (keyCode != 13)
        return;
    // The leading number of the text: "7" and "7/12" both give 7.
    static const QRegularExpression lead(QStringLiteral("^\\s*([0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)"));
    const QRegularExpressionMatch m = lead.match(mrecnum->text());
    const double n = m.hasMatch() ? m.captured(1).toDouble() : 0.0;
    const int count = Data1.recordCount();
    // Zero, text without a leading number, a number past the end and the current record cause no
    // move; the box then just gets its position text back.
    if (n > 0 && n <= count && n != Data1.absolutePosition() + 1) {
        // Positions count from 0, the box from 1. In a list of 12, "7" gives position 6; "7.5"
        // gives 6.5, which rounds to 6, record 7, while "8.5" gives 7.5, which rounds to 8, record
        // 9.
        const int pos = int(std::nearbyint(n - 1)); // halves to even
        Data1.updateControls();
        Data1.setAbsolutePosition(pos);
    }
    mrecnum->setText(positionCounter());
    Txtngayct->setFocus(Qt::OtherFocusReason);
}

void frmnap::DBComboloaiCT_Click()
{
    const int i = DBComboloaiCT->currentIndex();
    if (i < 0)
        return;
    TxtloaiCT->setText(DBComboloaiCT->itemData(i).toString());
    MoDanhSachChungTu();
}

void frmnap::openVoucherList(const QString& sql, const db::Params& params)
{
    // Nothing typed in view mode is written when the list is opened anew.
    Data1.updateControls();
    Data1.setDatabase(mRun->finance);
    Data1.setRecordSource(sql, params);
    {
        // Refresh and moveLast would each set off Data1_Reposition and reload the lines; blocked,
        // they leave it to the single call below.
        const QSignalBlocker block(&Data1);
        Data1.refresh();
        if (Data1.recordCount() > 0)
            Data1.moveLast();
    }
    Data1_Reposition();
}

// In view mode this reopens the list; in new mode it gives the draft another kind and number. In
// any other mode only the cursor is placed.
void frmnap::MoDanhSachChungTu()
{
    const db::Database& tc = mRun->finance;
    const QString kind = TxtloaiCT->text();
    if (windowMode() == WindowMode::View) {
        QString sql;
        db::Params params;
        const QString voucherTable = tc.qualify(QStringLiteral("chungtu"));
        if (!isReviewing()) {
            // Only the normal list reads the UNC table; under review a payment order is filtered
            // from chungtu like any other kind.
            if (isPaymentOrder(kind))
                sql = QStringLiteral("SELECT * FROM ") + tc.qualify(QStringLiteral("UNC")) +
                      QStringLiteral(" ORDER BY ngayctchuan, id");
            else if (isAllKinds(kind))
                sql = QStringLiteral("SELECT * FROM ") + voucherTable + QStringLiteral(" ORDER BY ngayctchuan, id");
            else {
                // One kind is listed by voucher number first, whereas the mixed lists go by date,
                // since each kind has its own numbering.
                sql = QStringLiteral("SELECT * FROM ") + voucherTable +
                      QStringLiteral(" WHERE loaict = ? ORDER BY soct, ngayctchuan, id");
                params = {kind};
            }
        } else if (isAllKinds(kind)) {
            sql = QStringLiteral("SELECT * FROM ") + voucherTable + QStringLiteral(" WHERE idcu = 1 ORDER BY ngayctchuan, id");
        } else {
            sql = QStringLiteral("SELECT * FROM ") + voucherTable +
                  QStringLiteral(" WHERE idcu = 1 AND loaict = ? ORDER BY soct, ngayctchuan, id");
            params = {kind};
        }
        openVoucherList(sql, params);
        mDaDoiLoaiCT = false;
    } else if (windowMode() == WindowMode::New) {
        // A draft needs one real kind for its number and code, so a refused choice puts the
        // draft's kind back and leaves its number alone.
        if (kind.isEmpty() || isAllKinds(kind)) {
            showNotice(QStringLiteral("Phải chọn loại chứng từ hợp lệ."), NoticeKind::Ok);
            TxtloaiCT->setText(Mloaict->text());
            TxtloaiCT->setFocus(Qt::OtherFocusReason);
            return;
        }
        Mloaict->setText(kind);
        // LaySoChungTuMoi reads the kind from TxtloaiCT, fills Txtsoct and records the proposal a
        // save may move on. It returns the code: prefix "pt" and number 12 give "PT 12".
        txtSohieuct->setText(LaySoChungTuMoi(-1));
        mDaDoiLoaiCT = true;
    }
    DatConTroSauCheDo();
}
