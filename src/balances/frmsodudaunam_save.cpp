// The opening balances window's save: the row in the boxes (grassroots
// units) or the grid's row (units that keep accounts) checked, then written
// by the balances writer.
#include "balances/frmsodudaunam.h"

#include "platform/forms/datagrid.h"
#include "core/messages.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

namespace {

namespace opening = balances::opening;

// Put into the currency column of a grid row when balances::takesDong accepts it; see
// saveAccounts.
const QString kVndName = QStringLiteral("Đồng Việt Nam");
const QString kSaveError = QStringLiteral("Có lỗi khi đang lưu dữ liệu. Nên kiểm tra lại dữ liệu vừa nhập, sửa.");

} // namespace

// A refused save returns before draft_.mode is set to View, so the window stays in its mode with
// the user's input still open to correction. The lists are requeried only after a save that
// succeeded.
void frmsodudaunam::cmdUpdate_Click()
{
    DBGridchitietct->setEnabled(true);
    DBGridchitietct->setFocus();
    // A cell still being typed is committed and checked first.
    DBGridchitietct->commitEdit();
    if (DBGridchitietct->currentRecord() >= 0) {
        mRestoring = true;
        // The target column differs from the current one in both cases: Currency goes to VndDebit,
        // any other column goes to Currency. mRestoring is held only for this move made by code.
        DBGridchitietct->setCol(DBGridchitietct->col() == opening::Currency ? opening::VndDebit : opening::Currency);
        mRestoring = false;
    }
    // Cleared first, because both savers set it only on success and an earlier save's marks would
    // otherwise remain after a refusal.
    draft_.staleCarry = {};
    const bool ok = draft_.accounts ? saveAccounts() : saveGrassroots();
    if (!ok)
        return;
    Tinhsoduvnd();
    mRestoring = true;
    Data1.requery();
    requeryLists();
    Trolaivitricu();
    mRestoring = false;
    DBGridchitietct->setFocus();
    draft_.mode = WindowMode::View;
    Data1.updateControls();
    CheDoXemSoDu();
    if (!draft_.accounts)
        HienThiTheoLoaiSoDu();
    tellStaleCarry();
}

bool frmsodudaunam::saveGrassroots()
{
    const QString caption = lblff->text().trimmed();
    balances::GrassrootsEntry e;
    e.kind = balances::kindOfCaption(caption);
    if (caption.isEmpty() || e.kind < 0) {
        showNotice(QStringLiteral("Cần chọn loại số dư trước!"), NoticeKind::Ok);
        return false;
    }
    e.name = Mtxtnguoigiaodich->text();
    e.nameOn = Mtxtnguoigiaodich->isEnabled();
    e.bankName = Mtxttennganhangnoco->text();
    e.bankAccount = MtxtSHtaikhoannganhangnoco->text();
    e.bankOn = MtxtSHtaikhoannganhangnoco->isEnabled();
    e.amount = MtxtStrsotienvnd->text();
    if (const QString lines = balances::grassrootsProblems(e); !lines.isEmpty()) {
        showNotice(QStringLiteral("(căn trái)") + lines, NoticeKind::Ok);
        return false;
    }
    const bool adding = windowMode() == WindowMode::New;
    QVariantMap budget;
    // The boxes belong to the row on show, so their codes are taken only if that is still the row
    // being edited. Boxes left unchanged stay out of the map, and for a new row the map stays
    // empty.
    if (!adding && currentRowId() == draft_.editedId) {
        // Budget codes typed into the boxes of the row on show.
        for (int i = 0; i < balances::kBudgetBoxes; ++i)
            if (Data1.dataChanged(budgetBox(i)))
                budget.insert(QLatin1String(balances::kBudgetFields[i]), budgetBox(i)->text());
    }
    const QVariantMap f = balances::grassrootsFields(e, adding, budget);
    Data1.updateControls();
    // An id of 0 makes saveRow insert; an id above 0 updates that row.
    const balances::RowResult r = balances::saveRow(mRun.get(), adding ? 0 : draft_.editedId, f);
    if (!r.ok) {
        showNotice(r.message, NoticeKind::Ok);
        return false;
    }
    draft_.keptId = r.id;
    draft_.staleCarry = r.staleCarry;
    return true;
}

bool frmsodudaunam::saveAccounts()
{
    forms::DataGrid* g = DBGridchitietct;
    if (g->currentRecord() < 0) {
        showNotice(kSaveError, NoticeKind::Ok);
        return false;
    }
    QStringList c;
    for (int i = 0; i < opening::Count; ++i)
        c << g->columnText(i);
    // The name goes into the grid, the record and the local list alike. The checks and
    // accountRowFields below read c, not the grid, so leaving c out would save the old currency.
    if (balances::takesDong(c)) {
        g->setColumnText(opening::Currency, kVndName);
        c[opening::Currency] = kVndName;
        Data1.updateRecord();
    }
    if (const QString lines = balances::accountRowProblems(c, TxtmucNSCD->text()); !lines.isEmpty()) {
        showNotice(QStringLiteral("(căn trái)") + lines, NoticeKind::Ok);
        g->setFocus();
        return false;
    }
    // All the budget boxes are passed here, changed or not, unlike in saveGrassroots.
    QStringList budget;
    for (int i = 0; i < balances::kBudgetBoxes; ++i)
        budget << budgetBox(i)->text();
    const balances::RowResult r = balances::saveRow(mRun.get(), currentRowId(), balances::accountRowFields(c, budget));
    if (!r.ok) {
        showNotice(r.message, NoticeKind::Ok);
        g->setFocus();
        return false;
    }
    draft_.keptId = r.id;
    draft_.staleCarry = r.staleCarry;
    Data1.updateControls();
    return true;
}

// Both savers use i as the position of a budget code, and saveGrassroots pairs it with
// kBudgetFields[i], so the order here must match that array. The index is not checked: it must lie
// from 0 to kBudgetBoxes - 1.
QLineEdit* frmsodudaunam::budgetBox(int i) const
{
    QLineEdit* const boxes[balances::kBudgetBoxes] = {TxtmucNSCD, TxttieumucNSCD, TxtchitieuNSCD,
                                                      TxtmucNSNN, TxttieumucNSNN, TxtchitieuNSNN};
    return boxes[i];
}
