#pragma once
// The materials window in its least form: the stock summary of the period
// (tonghopvattuHH) in a grid, from which a voucher line picks the stock row it
// issues (double-click or Enter on a row).
#include "platform/forms/dataview.h"
#include "platform/forms/formbase.h"

namespace forms {
class DataGrid;
}

class frmvattu : public forms::FormDialog {
    Q_OBJECT
public:
    explicit frmvattu(QWidget* parent = nullptr);

    // "vattudanhap" while a voucher line picks a stock row.
    QString Txtchedorieng;
    forms::DataView Data1;
    forms::DataGrid* DBGridtonghoptvthh = nullptr;

    // Shows the rows modally, owned by `owner`; a pick leaves the row in
    // gBanGhiDaChon with gKetQuaTraCuu "tonghopvattuHH" and empties gThongBao.
    static void chonDongTon(const db::Recordset& rows, QWidget* owner);
    // The window while it is up (tests answer it).
    static frmvattu* dangMo();

    void DBGridtonghoptvthh_DblClick();

protected:
    bool formKeyUp(QKeyEvent* e) override;
};
