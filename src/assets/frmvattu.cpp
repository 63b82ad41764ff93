/*
 * Shows the caller's stock rows in a modal grid and hands the picked one back through the shared
 * globals. The mode text is copied from gThongBao when the dialog opens, and a double-click or
 * Enter picks only in the "vattudanhap" mode. A pick reads the row again from the finance database
 * and then accepts the dialog. Until then this code leaves gThongBao and gKetQuaTraCuu as they
 * were.
 */
#include "assets/frmvattu.h"
#include "startup/globals.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/keys.h"

#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QVBoxLayout>

namespace {
QPointer<frmvattu>& shown()
{
    // A QPointer turns null by itself when the window is destroyed.
    static QPointer<frmvattu> w;
    return w;
}
} // namespace

frmvattu::frmvattu(QWidget* parent) : forms::FormDialog(parent)
{
    setObjectName(QStringLiteral("frmvattu"));
    setWindowTitle(QStringLiteral("Vật tư, hàng hoá tồn kho"));
    auto* layout = new QVBoxLayout(this);
    DBGridtonghoptvthh = new forms::DataGrid(this);
    DBGridtonghoptvthh->setObjectName(QStringLiteral("DBGridtonghoptvthh"));
    DBGridtonghoptvthh->setDataSource(&Data1);
    const struct {
        const char* field;
        const char* caption;
        int width;
    } cols[] = {{"tenkho", "Kho", 1800},          {"tenvtts", "Tên vật tư, hàng hoá", 3000},
                {"masovtts", "Mã số", 1200},      {"donvitinh", "Đơn vị tính", 1000},
                {"strsoluongton", "Số lượng tồn", 1400}, {"strdongia", "Đơn giá", 1500}};
    for (const auto& c : cols)
        DBGridtonghoptvthh->addColumn(QLatin1String(c.field), QString::fromUtf8(c.caption), forms::twips(c.width));
    DBGridtonghoptvthh->setAllowUpdate(false);
    layout->addWidget(DBGridtonghoptvthh);
    resize(forms::twips(10500), forms::twips(5000));
    connect(DBGridtonghoptvthh, &forms::DataGrid::DblClick, this, &frmvattu::DBGridtonghoptvthh_DblClick);
}

frmvattu* frmvattu::dangMo()
{
    return shown();
}

void frmvattu::chonDongTon(const db::Recordset& rows, QWidget* owner)
{
    frmvattu w(owner);
    w.Txtchedorieng = G().gThongBao;
    w.Data1.setRecordset(rows);
    // Ends on the first row; an empty set makes neither move.
    if (w.Data1.recordCount() > 0) {
        w.Data1.moveLast();
        w.Data1.moveFirst();
    }
    // The dialog lives on the stack, so the pointer is set only around exec().
    shown() = &w;
    w.DBGridtonghoptvthh->setFocus();
    w.exec();
    shown() = nullptr;
}

void frmvattu::DBGridtonghoptvthh_DblClick()
{
    SharedState& g = G();
    if (Txtchedorieng.compare(QLatin1String("vattudanhap"), Qt::CaseInsensitive) != 0)
        return;
    const int record = DBGridtonghoptvthh->currentRecord();
    if (record < 0)
        return;
    Data1.setAbsolutePosition(record);
    // The row read again by its id: what stands in the file now.
    g.gBanGhiDaChon = db::Recordset::snapshot(
        db::Session::instance(),
        QStringLiteral("SELECT * FROM %1 WHERE id = ?").arg(g.gDbTaiChinh.qualify(QStringLiteral("tonghopvattuHH"))),
        {Data1.value(QStringLiteral("id"))});
    // A row deleted since the list was read gives an empty snapshot; the dialog then stays open
    // for another pick.
    if (g.gBanGhiDaChon.recordCount() == 0)
        return;
    g.gKetQuaTraCuu = QStringLiteral("tonghopvattuHH");
    g.gThongBao.clear();
    accept();
}

bool frmvattu::formKeyUp(QKeyEvent* e)
{
    // The focus test keeps Enter pressed elsewhere in the dialog from picking a row.
    if (forms::keyCodeOf(e) == 13 && DBGridtonghoptvthh->hasFocus()) {
        DBGridtonghoptvthh_DblClick();
        return true;
    }
    return false;
}
