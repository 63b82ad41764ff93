// The opening balances window's save: the row in the boxes (grassroots
// units) or the grid's row (units that keep accounts) checked, then written
// by the balances writer.
#include "balances/frmsodudaunam.h"

#include "platform/forms/datagrid.h"
#include "core/messages.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

namespace {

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
        DBGridchitietct->setCol(DBGridchitietct->col() == 3 ? 4 : 3);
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
    for (int i = 0; i < 13; ++i)
        c << g->columnText(i);
    QString lines;
    if (c[0].trimmed().isEmpty() && TxtmucNSCD->text() != QLatin1String("26"))
        lines += QStringLiteral("- Chưa nhập mã tài khoản\r\n");
    if (c[4].trimmed().isEmpty() && c[5].trimmed().isEmpty())
        lines += QStringLiteral("- Chưa nhập số dư VNĐ\r\n");
    for (int i = 4; i <= 7; ++i) {
        if (balances::amountTooLarge(c[i])) {
            lines += QStringLiteral("- Số tiền không được lớn hơn 999.999.999.999.\r\n");
            break;
        }
    }
    const bool foreign = !c[6].trimmed().isEmpty() || !c[7].trimmed().isEmpty();
    if (foreign && (c[3].trimmed().isEmpty() || c[3].trimmed().endsWith(QStringLiteral("ồng Việt Nam"), Qt::CaseInsensitive)))
        lines += QStringLiteral("- Cần nhập tên loại tiền ngoại tệ\r\n");
    if (!foreign && c[3].trimmed().isEmpty()) {
        g->setColumnText(3, kVndName);
        c[3] = kVndName;
        Data1.updateRecord();
    }
    if (!lines.isEmpty()) {
        showNotice(QStringLiteral("(căn trái)") + lines, NoticeKind::Ok);
        g->setFocus();
        return false;
    }
    if (c[10].trimmed().isEmpty())
        c[10] = kUnionFunds;
    QVariantMap f;
    for (int i = 0; i < 13; ++i)
        f.insert(g->columnField(i), c[i]);
    for (int i = 0; i < 4; ++i)
        f.insert(QLatin1String(kAmounts[i]), balances::storedAmount(c[4 + i]));
    const QLineEdit* boxes[6] = {TxtmucNSCD, TxttieumucNSCD, TxtchitieuNSCD, TxtmucNSNN, TxttieumucNSNN, TxtchitieuNSNN};
    for (int i = 0; i < 6; ++i)
        f.insert(QLatin1String(kBudgetFields[i]), boxes[i]->text());
    // Columns 11 and 12 show the same fields as the union boxes; the boxes win
    // as they are written last.
    f.remove(QStringLiteral("mucnscd"));
    f.remove(QStringLiteral("tieumucnscd"));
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
