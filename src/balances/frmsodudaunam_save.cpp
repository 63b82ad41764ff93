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

const QString kVndName = QStringLiteral("Đồng Việt Nam");
const QString kUnionFunds = QStringLiteral("Kinh phí CĐ");
const QString kSaveError = QStringLiteral("Có lỗi khi đang lưu dữ liệu. Nên kiểm tra lại dữ liệu vừa nhập, sửa.");
const char* const kBudgetFields[6] = {"MucNSCD", "TieumucNSCD", "ChitieuNSCD", "MucNSNN", "TieumucNSNN", "ChitieuNSNN"};

} // namespace

void frmsodudaunam::cmdUpdate_Click()
{
    DBGridchitietct->setEnabled(true);
    DBGridchitietct->setFocus();
    // A cell still being typed is committed and checked first.
    DBGridchitietct->commitEdit();
    if (DBGridchitietct->currentRecord() >= 0) {
        mRestoring = true;
        DBGridchitietct->setCol(DBGridchitietct->col() == opening::Currency ? opening::VndDebit : opening::Currency);
        mRestoring = false;
    }
    mStaleCarry = {};
    const bool ok = accounts_ ? saveAccounts() : saveGrassroots();
    if (!ok)
        return;
    Tinhsoduvnd();
    mRestoring = true;
    Data1.requery();
    requeryLists();
    Trolaivitricu();
    mRestoring = false;
    DBGridchitietct->setFocus();
    mode_ = WindowMode::View;
    Data1.updateControls();
    CheDoXemSoDu();
    if (!accounts_)
        HienThiTheoLoaiSoDu();
    tellStaleCarry();
}

bool frmsodudaunam::saveGrassroots()
{
    const QString caption = lblff->text().trimmed();
    const int kind = balances::kindOfCaption(caption);
    if (caption.isEmpty() || kind < 0) {
        showNotice(QStringLiteral("Cần chọn loại số dư trước!"), NoticeKind::Ok);
        return false;
    }
    QString lines;
    if (Mtxtnguoigiaodich->isEnabled() && Mtxtnguoigiaodich->text().trimmed().isEmpty()) {
        if (kind == 2 || kind == 3)
            lines += QStringLiteral("- Cần nhập tên người tạm ứng hoặc tên khoản cho vay,đầu tư vào ô tên đối tượng.\r\n");
        else if (kind == 4)
            lines += QStringLiteral("- Cần nhập tên khoản phải trả vào ô tên đối tượng.\r\n");
        else if (kind == 6)
            lines += QStringLiteral("- Cần nhập tên quỹ liên quan vào ô tên đối tượng.\r\n");
    }
    const QString amount = MtxtStrsotienvnd->text().trimmed();
    if (amount.isEmpty() || balances::leadingNumber(amount) == 0)
        lines += QStringLiteral("- Cần nhập số tiền.\r\n");
    else if (balances::amountTooLarge(amount))
        lines += QStringLiteral("- Số tiền không được lớn hơn 999.999.999.999.\r\n");
    if (MtxtSHtaikhoannganhangnoco->isEnabled() && MtxtSHtaikhoannganhangnoco->text().trimmed().isEmpty() &&
        balances::kindHasBank(kind))
        lines += QStringLiteral("- Cần nhập tài khoản ngân hàng.\r\n");
    if (!lines.isEmpty()) {
        showNotice(QStringLiteral("(căn trái)") + lines, NoticeKind::Ok);
        return false;
    }
    const bool adding = windowMode() == WindowMode::New;
    QVariantMap f;
    if (adding) {
        f.insert(QStringLiteral("matk"), balances::kindAccount(kind));
        if (kind == 5) {
            f.insert(QStringLiteral("MucNSCD"), QStringLiteral("26"));
            f.insert(QStringLiteral("TieumucNSCD"), QStringLiteral("00"));
        }
        f.insert(QStringLiteral("Loaitien"), kVndName);
        f.insert(QStringLiteral("Tennguonkinhphi"), kUnionFunds);
    } else if (currentRowId() == mEditedId) {
        // Budget codes typed into the boxes of the row on show.
        const QLineEdit* boxes[6] = {TxtmucNSCD, TxttieumucNSCD, TxtchitieuNSCD, TxtmucNSNN, TxttieumucNSNN, TxtchitieuNSNN};
        for (int i = 0; i < 6; ++i)
            if (Data1.dataChanged(const_cast<QLineEdit*>(boxes[i])))
                f.insert(QLatin1String(kBudgetFields[i]), boxes[i]->text());
    }
    if (kind == 2 || kind == 3 || kind == 4 || kind == 6)
        f.insert(QStringLiteral("tendoituong"), Mtxtnguoigiaodich->text());
    if (kind == 7)
        f.insert(QStringLiteral("tenphongban"), Mtxtnguoigiaodich->text());
    if (kind == 1) {
        f.insert(QStringLiteral("tennganhang"), Mtxttennganhangnoco->text());
        f.insert(QStringLiteral("SHtaikhoannganhang"), MtxtSHtaikhoannganhangnoco->text());
    }
    const QString typed = MtxtStrsotienvnd->text();
    if (balances::kindIsCredit(kind)) {
        f.insert(QStringLiteral("Strsodudaunamvndco"), typed);
        f.insert(QStringLiteral("Sodudaunamvndco"), balances::storedAmount(typed));
    } else {
        f.insert(QStringLiteral("Strsodudaunamvndno"), typed);
        f.insert(QStringLiteral("Sodudaunamvndno"), balances::storedAmount(typed));
    }
    Data1.updateControls();
    const balances::RowResult r = balances::saveRow(mRun.get(), adding ? 0 : mEditedId, f);
    if (!r.ok) {
        showNotice(r.message, NoticeKind::Ok);
        return false;
    }
    mKeptId = r.id;
    mStaleCarry = r.staleCarry;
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
    QString lines;
    if (c[opening::Account].trimmed().isEmpty() && TxtmucNSCD->text() != QLatin1String("26"))
        lines += QStringLiteral("- Chưa nhập mã tài khoản\r\n");
    if (c[opening::VndDebit].trimmed().isEmpty() && c[opening::VndCredit].trimmed().isEmpty())
        lines += QStringLiteral("- Chưa nhập số dư VNĐ\r\n");
    for (int i = opening::VndDebit; i <= opening::ForeignCredit; ++i) {
        if (balances::amountTooLarge(c[i])) {
            lines += QStringLiteral("- Số tiền không được lớn hơn 999.999.999.999.\r\n");
            break;
        }
    }
    const bool foreign = !c[opening::ForeignDebit].trimmed().isEmpty() || !c[opening::ForeignCredit].trimmed().isEmpty();
    const QString currency = c[opening::Currency].trimmed();
    if (foreign && (currency.isEmpty() || currency.endsWith(QStringLiteral("ồng Việt Nam"), Qt::CaseInsensitive)))
        lines += QStringLiteral("- Cần nhập tên loại tiền ngoại tệ\r\n");
    if (!foreign && currency.isEmpty()) {
        g->setColumnText(opening::Currency, kVndName);
        c[opening::Currency] = kVndName;
        Data1.updateRecord();
    }
    if (!lines.isEmpty()) {
        showNotice(QStringLiteral("(căn trái)") + lines, NoticeKind::Ok);
        g->setFocus();
        return false;
    }
    if (c[opening::Fund].trimmed().isEmpty())
        c[opening::Fund] = kUnionFunds;
    QVariantMap f;
    for (int i = 0; i < opening::Count; ++i)
        f.insert(g->columnField(i), c[i]);
    for (int i = opening::VndDebit; i <= opening::ForeignCredit; ++i)
        f.insert(QLatin1String(opening::column(opening::Col(i)).twin), balances::storedAmount(c[i]));
    const QLineEdit* boxes[6] = {TxtmucNSCD, TxttieumucNSCD, TxtchitieuNSCD, TxtmucNSNN, TxttieumucNSNN, TxtchitieuNSNN};
    for (int i = 0; i < 6; ++i)
        f.insert(QLatin1String(kBudgetFields[i]), boxes[i]->text());
    // The union item columns show the same fields as the union boxes; the
    // boxes win as they are written last.
    f.remove(QLatin1String(opening::column(opening::UnionItem).field));
    f.remove(QLatin1String(opening::column(opening::UnionSubitem).field));
    const balances::RowResult r = balances::saveRow(mRun.get(), currentRowId(), f);
    if (!r.ok) {
        showNotice(r.message, NoticeKind::Ok);
        g->setFocus();
        return false;
    }
    mKeptId = r.id;
    mStaleCarry = r.staleCarry;
    Data1.updateControls();
    return true;
}
