// The report list filter of the budget report window: the criteria of the
// filter panel, the list reopened only when its query changed, the lists the
// criteria offer, and the pick grid routine. The filter acts in the input
// book only; every typed or picked value goes into the query as a bound value.
#include "budget/frmNSCD.h"

#include "platform/forms/datacombo.h"
#include "platform/forms/datagrid.h"
#include "platform/text/vntext.h"
#include "core/globals.h"
#include "core/sortcode.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {
bool panelClosed(const QPushButton* cmdchon)
{
    return vntext::equalNoCase(cmdchon->text(), QStringLiteral("Chọn báo cáo"));
}
} // namespace

budget::BoLoc frmNSCD::boLocHienTai() const
{
    budget::BoLoc l;
    l.loc = Checkloc->isChecked();
    l.khungMo = !Framedieukiendonvidutoan->isHidden();
    l.tinhNganh = Checkcap2->isChecked();
    l.tenTinhNganh = LamSachChuoi(Mtentinhnganhdanhap->text());
    l.quanHuyen = Checkcap3->isChecked();
    l.tenQuanHuyen = LamSachChuoi(Mtenquanhuyendanhap->text());
    l.loaiDonVi = Checkloaidonvi->isChecked();
    l.tenLoaiDonVi = Comboloaidonvidanhap->currentText();
    l.khoiDonVi = Checkkhoidonvi->isChecked();
    l.tenKhoiDonVi = Combokhoidonvidanhap->currentText();
    l.donVi = Checktendonvi->isChecked();
    l.tenDonVi = LamSachChuoi(Mtendonvidanhap->text());
    l.loaiBC = Checkloaibaocao->isChecked();
    l.tenLoaiBC = Comboloaibaocaodanhap->currentText();
    l.kyBC = CheckKybaocao->isChecked();
    l.tenKyBC = Combokybaocaodanhap->currentText();
    l.chuaQT = CheckDVchuaQT->isChecked();
    return l;
}

void frmNSCD::LocDanhSachBaoCao()
{
    if (!budget::laSoNhap(Txtkieudulieu))
        return;
    const SharedState& g = G();
    const budget::Lenh l = budget::enteredListQuery(g.gDbTaiChinh, boLocHienTai());
    // The same query again keeps the list where it stands.
    if (vntext::equalNoCase(l.key(), mTruyVanSoNhap))
        return;
    mTruyVanSoNhap = l.key();
    mLenhSoNhap = l;
    reopenList(l);
    if (Data1.recordCount() > 0 && mIdBaoCaoSoNhap > 0)
        timBaoCao(mIdBaoCaoSoNhap);
    DBCombotinhnganhdanhap->refill();
    DBComboquanhuyendanhap->refill();
}

void frmNSCD::NapHopDieuKienLoc()
{
    if (!budget::laSoNhap(Txtkieudulieu))
        return;
    const SharedState& g = G();
    const std::pair<QComboBox*, const char*> combos[] = {{Combokhoidonvidanhap, "khoidonvi"},
                                                         {Comboloaidonvidanhap, "loaidonvi"},
                                                         {Comboloaibaocaodanhap, "loaibaocao"},
                                                         {Combokybaocaodanhap, "kybaocao"}};
    for (auto [c, column] : combos) {
        // The text the combo showed is shown again, wherever the list puts it.
        const QString shown = c->currentText();
        const bool changed = daThayDoi(c);
        const QSignalBlocker block(c);
        c->clear();
        c->addItems(budget::giaTriLoc(g.gDbTaiChinh, QLatin1String(column)));
        const int i = c->findText(shown, Qt::MatchFixedString);
        c->setCurrentIndex(i);
        c->setEditText(shown);
        datThayDoi(c, changed);
    }
}

void frmNSCD::NapTinhNganhLoc()
{
    if (!budget::laSoNhap(Txtkieudulieu))
        return;
    const budget::Lenh l = budget::lenhTinhNganhLoc(G().gDbTaiChinh);
    Datatinhnganhdanhap.setRecordsetType(forms::DataView::Type::Snapshot);
    Datatinhnganhdanhap.setRecordSource(l.sql, l.params);
    Datatinhnganhdanhap.refresh();
    DBCombotinhnganhdanhap->refill();
    DBComboquanhuyendanhap->refill();
}

void frmNSCD::NapQuanHuyenLoc()
{
    if (!budget::laSoNhap(Txtkieudulieu))
        return;
    const budget::Lenh l = budget::lenhQuanHuyenLoc(G().gDbTaiChinh, Mtentinhnganhdanhap->text());
    Dataquanhuyendanhap.setRecordsetType(forms::DataView::Type::Snapshot);
    if (l.sql.isEmpty()) {
        Dataquanhuyendanhap.setRecordset(db::Recordset());
    } else {
        Dataquanhuyendanhap.setRecordSource(l.sql, l.params);
        Dataquanhuyendanhap.refresh();
    }
    DBComboquanhuyendanhap->refill();
}

void frmNSCD::CapNhatHopLoc()
{
    if (panelClosed(cmdchon))
        return;
    bool any = false;
    for (QCheckBox* c : {Checkcap2, Checkcap3, CheckDVchuaQT, Checkkhoidonvi, CheckKybaocao, Checkloaibaocao,
                         Checkloaidonvi, Checktendonvi})
        any = any || c->isChecked();
    Checkloc->setChecked(any);
    LocDanhSachBaoCao();
}

void frmNSCD::ChonTieuChiLoc(QComboBox* combo, QCheckBox* check)
{
    if (panelClosed(cmdchon) || !daThayDoi(combo))
        return;
    datThayDoi(combo, false);
    if (check->isChecked()) {
        LocDanhSachBaoCao();
    } else {
        check->setChecked(true);
        CapNhatHopLoc();
    }
}

void frmNSCD::HienLuoiTraCuu(forms::DataView& view, forms::DataGrid* grid, const RowCheck& c1, const RowCheck& c2,
                             const RowCheck& c3)
{
    grid->show();
    grid->raise();
    grid->setFocus(Qt::OtherFocusReason);
    view.refresh();
    if (view.recordCount() == 0)
        return;
    bool found = false;
    for (const RowCheck* c : {&c1, &c2, &c3})
        if (*c) {
            found = view.findFirst(*c);
            break;
        }
    if (!found || view.bof() || view.eof())
        view.moveFirst();
}
