// The asset window's save and delete buttons: the questions and messages
// around the asset writers.
#include "assets/frmTSCD.h"

#include "assets/assetscratch.h"
#include "assets/assetwriter.h"
#include "assets/depreciation.h"
#include "platform/db/recordset.h"
#include "platform/forms/datagrid.h"
#include "ui/frmtbao.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/writecontext.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

// The notice of a long recomputation, its count rewritten per asset.
assets::Progress progressNotice(const QString& text)
{
    // The text is captured by value because the returned function outlives the caller's string.
    // Count 1 opens the notice and later counts only rewrite it, so a writer has to report its
    // first asset as 1. The second argument is ignored.
    return [text](int i, int) {
        const QString t = text + QStringLiteral("\r\n\r\nTài sản ") + QString::number(i);
        if (i == 1)
            showNotice(t, NoticeKind::Notice);
        else
            updateShownNotice(t);
    };
}

} // namespace

void frmTSCD::cmdUpdate_Click()
{
    if (!inEditMode())
        return;
    if (inDepreciationMode())
        saveDepreciationTable();
    else
        saveCurrentAsset();
}

// Works in three stages: pending edits go to the scratch tables, the scratch row is checked, then
// saveAsset writes it. A refusal at either of the last two stages returns with the mode unchanged,
// so the user can correct the entry and save again.
void frmTSCD::saveCurrentAsset()
{
    const bool isNew = windowMode() == WindowMode::New;
    forms::DataGrid* grid = currentGrid();
    // The grid's cell is committed before its row is written, and Data1's record follows. The
    // check below reads TSCDtemp from the database, so an edit still held in a control would
    // escape it.
    grid->commitEdit();
    currentView()->updateRecord();
    Data1.updateRecord();
    const WriteContext c = ctx();
    const QList<vouchers::Row> hs = vouchers::readRows(
        c.db(), QStringLiteral("SELECT * FROM %1 ORDER BY rowid LIMIT 1").arg(c.work.qualify(QStringLiteral("TSCDtemp"))));
    // With no row in TSCDtemp, value(0) hands checkAsset an empty row instead of failing on the
    // index.
    const QString errorText = assets::checkAsset(hs.value(0), isNew);
    if (!errorText.isEmpty()) {
        showNotice(errorText, NoticeKind::Ok);
        return;
    }
    const WriteResult r = assets::saveAsset(c, isNew, currentTable(), draft_.assetId);
    if (!r.ok) {
        showNotice(r.message, NoticeKind::Ok);
        return;
    }
    // A new asset learns its id only from the result, so it is kept here before the list is
    // reopened.
    draft_.assetId = r.id;
    draft_.mode = WindowMode::View;
    openAssetList(draft_.listQuery, draft_.listParams);
    // The reopened list keeps its old query, which may not select the asset just saved; the last
    // record becomes current in that case.
    if (Data1.recordCount() > 0 && !Data1.findFirst(QStringLiteral("ID"), r.id))
        Data1.moveLast();
    if (currentView()->recordCount() > 0)
        currentView()->moveLast();
    DatCheDoTaiSan(WindowMode::View);
    NapDanhSachLocTaiSan();
}

// Saves the whole scratch table under the year shown in the combo. Nothing is written to the
// assets until the wrong figures have been dealt with and the voucher question answered.
void frmTSCD::saveDepreciationTable()
{
    const WriteContext c = ctx();
    DBGridhaomon->commitEdit();
    Data1.updateRecord();
    assets::updateScratchDepreciation(c);
    // When figures were reset, the rows and the total are reloaded to show the zeros, and the save
    // stops. The mode stays as it was, so a second press saves the corrected table.
    if (assets::clearWrongDepreciation(c) > 0) {
        Data1.requery();
        TinhTongHaoMon(QStringLiteral("haomontscdtemp"));
        showNotice(QStringLiteral("Một số tài sản đã tính số hao mòn vượt quá giá trị còn lại hoặc là số âm!\r\n\r\n"
                                    "Các số hao mòn tính sai này đã bị xoá về 0, cần kiểm tra lại!"),
                     NoticeKind::Ok);
        return;
    }
    const bool editing = windowMode() == WindowMode::Edit;
    const QString nam = Combonamhaomon->currentText();
    if (!assets::isValidYear(nam))
        return;
    // An existing table gets the question only for the run's own year. With run_->year 2024,
    // editing the table of 2023 leaves makeVoucher false, and the reminder to check that year's
    // voucher by hand appears after the save.
    bool makeVoucher = false;
    if (!editing)
        makeVoucher = showNotice(QStringLiteral("Có muốn lập chứng từ tính hao mòn cho năm ") + run_->year +
                               QStringLiteral(" không?"),
                           NoticeKind::YesNo) == QLatin1String("yes");
    else if (nam == run_->year)
        makeVoucher = showNotice(QStringLiteral("Có muốn sửa lại chứng từ tính hao mòn cho năm ") + nam + QStringLiteral(" không?"),
                           NoticeKind::YesNo) == QLatin1String("yes");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const assets::DepreciationResult r =
        assets::saveDepreciation(c, nam, editing, makeVoucher, progressNotice(QStringLiteral("Đang cập nhật hao mòn vào dữ liệu tài sản...")));
    // Override cursors stack in Qt, so each set needs its restore. Both the cursor and the
    // progress notice go before the result is examined, which covers the failure path too.
    QApplication::restoreOverrideCursor();
    dismissNotice();
    if (!r.ok) {
        showNotice(r.message, NoticeKind::Ok);
        return;
    }
    if (r.assets > 0)
        showNotice(QStringLiteral("Đã cập nhật xong hao mòn vào dữ liệu tài sản!"), NoticeKind::Ok);
    if (editing && nam != run_->year)
        showNotice(QStringLiteral("Cần kiểm tra, sửa lại chứng từ tính hao mòn của năm ") + nam, NoticeKind::Ok);
    draft_.mode = WindowMode::View;
    // The year list is reloaded first and the saved year, read before the reload, is then put back
    // in the combo.
    NapNamHaoMon();
    Combonamhaomon->setEditText(nam);
    NapDanhSachTaiSan();
    DatCheDoTaiSan(WindowMode::View);
    carrymark::tell(c, r.staleCarry, QStringLiteral("Chứng từ tính hao mòn vừa ghi"));
}

// One button with two meanings: during an edit it removes a detail line from the scratch data,
// otherwise it deletes the stored asset or the year's table. In an edited depreciation table it
// does nothing.
void frmTSCD::cmdDelete_Click()
{
    if (inEditMode()) {
        if (inDepreciationMode())
            return;
        XoaDongChiTietTaiSan();
        if (draft_.detail == assets::DetailKind::Ledger) {
            // Only ledger lines lead to a recomputation. The open record is written first, so that
            // the recomputation and the requery work from what the user has typed. recomputing_
            // stays raised just for the two requeries.
            Data1.updateRecord();
            assets::recomputeScratch(ctx());
            recomputing_ = true;
            DatachitietNGHM.requery();
            Data1.requery();
            recomputing_ = false;
        }
        return;
    }
    if (inDepreciationMode())
        deleteDepreciationTable();
    else
        deleteCurrentAsset();
}

void frmTSCD::deleteCurrentAsset()
{
    if (Data1.recordCount() == 0 || Data1.absolutePosition() < 0) {
        Txttents->setFocus();
        return;
    }
    if (showNotice(QStringLiteral("Có thực sự muốn xoá bản ghi này không ?"), NoticeKind::YesNo) !=
        QLatin1String("yes"))
        return;
    // The position is noted before the deletion so the cursor stays near it. Counting from 0,
    // deleting position 4 of five records gives min(4, 3) = 3, the new last one; deleting position
    // 1 stays at 1, now the following asset.
    const int pos = Data1.absolutePosition();
    const WriteResult r = assets::deleteAsset(ctx(), Data1.value(QStringLiteral("ID")).toLongLong());
    if (!r.ok) {
        showNotice(r.message, NoticeKind::Ok);
        return;
    }
    Data1.refresh();
    if (Data1.recordCount() == 0) {
        cmdsua->setEnabled(false);
        // An empty list has no record to move to, so the reposition handler is called directly.
        Data1_Reposition();
    } else {
        Data1.setAbsolutePosition(qMin(pos, Data1.recordCount() - 1));
    }
    NapDanhSachLocTaiSan();
}

void frmTSCD::deleteDepreciationTable()
{
    const WriteContext c = ctx();
    const QString nam = Combonamhaomon->currentText();
    if (nam.isEmpty() || !assets::isValidYear(nam))
        return;
    // A refusal is looked for before the user is asked to confirm anything.
    const QString refusal = assets::depreciationDeleteRefusal(c, nam);
    if (!refusal.isEmpty()) {
        showNotice(refusal, NoticeKind::Ok);
        return;
    }
    if (showNotice(QStringLiteral("Có thực sự muốn xoá bảng tính hao mòn năm ") + nam + QStringLiteral(" không ?"),
                     NoticeKind::YesNo) != QLatin1String("yes"))
        return;
    const bool hasAssets = !assets::assetsDepreciatedIn(c, nam).isEmpty();
    // The question comes last in the condition, so it appears only when the year has depreciated
    // assets and is the run's own year; in other cases the vouchers are left alone.
    const bool deleteVouchers = hasAssets && nam == run_->year &&
                       showNotice(QStringLiteral("Có muốn xoá chứng từ tính hao mòn của năm ") + nam +
                                        QStringLiteral(" không?"),
                                    NoticeKind::YesNo) == QLatin1String("yes");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const assets::DepreciationResult r =
        assets::deleteDepreciation(c, nam, deleteVouchers, progressNotice(QStringLiteral("Đang cập nhật dữ liệu tài sản sau khi xoá hao mòn...")));
    QApplication::restoreOverrideCursor();
    dismissNotice();
    if (!r.ok) {
        showNotice(r.message, NoticeKind::Ok);
        return;
    }
    if (r.assets > 0)
        showNotice(QStringLiteral("Đã xoá bảng hao mòn năm ") + nam + QStringLiteral(" và cập nhật lại dữ liệu tài sản!"),
                     NoticeKind::Ok);
    NapNamHaoMon();
    NapDanhSachTaiSan();
    carrymark::tell(c, r.staleCarry, QStringLiteral("Chứng từ tính hao mòn vừa xoá"));
}
