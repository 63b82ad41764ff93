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
// The button's caption is the state itself: while it reads as this text the panel counts as
// closed, and CapNhatHopLoc and ChonTieuChiLoc do nothing. Rewording the caption elsewhere without
// this literal breaks both.
bool panelClosed(const QPushButton* cmdchon)
{
    return vntext::equalNoCase(cmdchon->text(), QStringLiteral("Chọn báo cáo"));
}
} // namespace

// Each criterion is a tick and a value. The value is copied even when its box is unticked, so a
// reader of the result must look at the tick first. Typed boxes pass through LamSachChuoi, while
// the combo texts are taken as they stand.
budget::ListFilter frmNSCD::currentFilter() const
{
    budget::ListFilter l;
    l.on = Checkloc->isChecked();
    // isHidden() tells only whether the frame itself was hidden; isVisible() would also be false
    // while the window around it is not shown.
    l.panelShown = !Framedieukiendonvidutoan->isHidden();
    l.byProvince = Checkcap2->isChecked();
    l.province = LamSachChuoi(Mtentinhnganhdanhap->text());
    l.byDistrict = Checkcap3->isChecked();
    l.district = LamSachChuoi(Mtenquanhuyendanhap->text());
    l.byUnitKind = Checkloaidonvi->isChecked();
    l.unitKind = Comboloaidonvidanhap->currentText();
    l.byUnitBlock = Checkkhoidonvi->isChecked();
    l.unitBlock = Combokhoidonvidanhap->currentText();
    l.byUnitName = Checktendonvi->isChecked();
    l.unitName = LamSachChuoi(Mtendonvidanhap->text());
    l.byReportKind = Checkloaibaocao->isChecked();
    l.reportKind = Comboloaibaocaodanhap->currentText();
    l.byPeriod = CheckKybaocao->isChecked();
    l.period = Combokybaocaodanhap->currentText();
    l.unsettledOnly = CheckDVchuaQT->isChecked();
    return l;
}

void frmNSCD::LocDanhSachBaoCao()
{
    if (!mDraft.enteredBook())
        return;
    const budget::Statement l = budget::enteredListQuery(mRun->finance, currentFilter());
    // The same query again keeps the list where it stands.
    if (vntext::equalNoCase(l.key(), mTruyVanSoNhap))
        return;
    // The key is stored before the list reopens, so a nested call with the same criteria stops at
    // the comparison above.
    mTruyVanSoNhap = l.key();
    mEnteredList = l;
    reopenList(l);
    // Reopening loses the place in the list, so the last known report is looked up again; an id of
    // 0 or less means there is none.
    if (Data1.recordCount() > 0 && mIdBaoCaoSoNhap > 0)
        findReport(mIdBaoCaoSoNhap);
    DBCombotinhnganhdanhap->refill();
    DBComboquanhuyendanhap->refill();
}

void frmNSCD::NapHopDieuKienLoc()
{
    if (!mDraft.enteredBook())
        return;
    const std::pair<QComboBox*, const char*> combos[] = {{Combokhoidonvidanhap, "khoidonvi"},
                                                         {Comboloaidonvidanhap, "loaidonvi"},
                                                         {Comboloaibaocaodanhap, "loaibaocao"},
                                                         {Combokybaocaodanhap, "kybaocao"}};
    for (auto [c, column] : combos) {
        // The text the combo showed is shown again, wherever the list puts it.
        const QString shown = c->currentText();
        // The mark is read before the box is refilled and put back at the end, so that a refill
        // does not pass for a choice by the user.
        const bool changed = boxChanged(c);
        const QSignalBlocker block(c);
        c->clear();
        c->addItems(budget::filterValues(mRun->finance, QLatin1String(column)));
        // The match ignores case and gives -1 when the text is no longer offered. Selecting -1
        // empties an editable box, which is why the text is put back after the selection and not
        // before it.
        const int i = c->findText(shown, Qt::MatchFixedString);
        c->setCurrentIndex(i);
        c->setEditText(shown);
        setChanged(c, changed);
    }
}

void frmNSCD::NapTinhNganhLoc()
{
    if (!mDraft.enteredBook())
        return;
    const budget::Statement l = budget::provinceFilterQuery(mRun->finance);
    Datatinhnganhdanhap.setRecordsetType(forms::DataView::Type::Snapshot);
    Datatinhnganhdanhap.setRecordSource(l.sql, l.params);
    Datatinhnganhdanhap.refresh();
    DBCombotinhnganhdanhap->refill();
    DBComboquanhuyendanhap->refill();
}

void frmNSCD::NapQuanHuyenLoc()
{
    if (!mDraft.enteredBook())
        return;
    const budget::Statement l = budget::districtFilterQuery(mRun->finance, Mtentinhnganhdanhap->text());
    Dataquanhuyendanhap.setRecordsetType(forms::DataView::Type::Snapshot);
    // Without a query there is nothing to refresh, so an empty recordset replaces the rows of the
    // province chosen before.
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
    // Checkloc is derived, on when at least one of these criteria is ticked. It must be set before
    // the list is filtered, because currentFilter reads it.
    Checkloc->setChecked(any);
    LocDanhSachBaoCao();
}

void frmNSCD::ChonTieuChiLoc(QComboBox* combo, QCheckBox* check)
{
    if (panelClosed(cmdchon) || !boxChanged(combo))
        return;
    // The mark is used up here, so a second call for the same choice returns at the test above.
    setChanged(combo, false);
    if (check->isChecked()) {
        LocDanhSachBaoCao();
    } else {
        // Choosing a value ticks its criterion. setChecked() emits no clicked(), so the update is
        // called directly.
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
    // Only the first check that is set gets tried, even if it finds no row; the cursor then goes
    // to the first row. With no check set the result is the same.
    bool found = false;
    for (const RowCheck* c : {&c1, &c2, &c3})
        if (*c) {
            found = view.findFirst(*c);
            break;
        }
    if (!found || view.bof() || view.eof())
        view.moveFirst();
}
