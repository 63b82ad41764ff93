// The asset window's prints: "In &Danh mục TS" (the register of the listed
// assets) or, in the depreciation mode, "In &Bảng hao mòn" (the chosen year's
// table), and "In &Thẻ TS" (the current asset's card, repairs and transfers).
// The rows and formulas come from assets/assetprints.h; each preview gets a
// report runner of its own, kept by the window.
#include "assets/frmTSCD.h"
#include "core/globals.h"

#include "assets/assetprints.h"
#include "books/printjob_ui.h"
#include "platform/report/reportrunner.h"
#include "core/messages.h"
#include "core/shell.h"
#include "core/writecontext.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>

void frmTSCD::Cmdindanhmuc_Click()
{
    books::PreviewPrinter printer(this, Datain, printouts);
    printouts.clear();
    const WriteContext c = ctx();
    if (inDepreciationMode()) {
        shell::waitCursor(true);
        assetprints::printDepreciationTable(books::bookContext(ctx(), G()), Combonamhaomon->currentText(), printer);
        shell::waitCursor(false);
        return;
    }
    // Asked before anything is read: one section per department, or one list.
    bool ownPrint = false;
    if (assetprints::hasDepartments(c, draft_.listQuery, draft_.listParams))
        ownPrint = showNotice(QStringLiteral("Có muốn in riêng cho từng phòng, bộ phận không ?"), NoticeKind::YesNo) ==
                QLatin1String("yes");
    repaint();
    shell::waitCursor(true);
    assetprints::printAssetList(books::bookContext(ctx(), G()), draft_.listQuery, draft_.listParams, Optiondangsudung->isChecked(), ownPrint, Txtmargin->text(), printer);
    shell::waitCursor(false);
}

void frmTSCD::Cmdin_Click()
{
    if (Data1.recordCount() == 0 || Data1.bof() || Data1.eof())
        return;
    books::PreviewPrinter printer(this, Datain, printouts);
    printouts.clear();
    shell::waitCursor(true);
    assetprints::printAssetCard(books::bookContext(ctx(), G()), Data1.value(QStringLiteral("ID")).toLongLong(), Txtmargin->text(), printer);
    shell::waitCursor(false);
}
