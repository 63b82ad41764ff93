// The asset window's search command: the search dialog opened over the
// window's list, and the list of the assets a search marked.
#include "assets/frmTSCD.h"
#include "assets/frmtracuuTS.h"

#include "platform/forms/datacombo.h"
#include "core/globals.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>

void frmTSCD::cmdtracuu_Click()
{
    if (Data1.recordCount() == 0)
        return;
    // The search starts from the window's own choice of in use or disposed.
    if (Checkloc->isChecked()) {
        Checkloc->setChecked(false);
        Checkloc_Click();
    }
    frmtracuuTS* d = frmtracuuTS::load(ctx());
    d->startFrom(Optiondangsudung->isChecked(), Datatenphongbandanhap.recordset(), Databophandanhap.recordset(),
                 Dataloaitsdanhap.recordset());
    d->exec();
}

void frmTSCD::showChosenAsset()
{
    // Taken right after the marks were written: an import later marks the
    // assets it appends with their source ids, which may be 1.
    QStringList ids;
    if (db::Session* s = run_->assets.session()) {
        const db::Recordset marked = db::Recordset::snapshot(
            *s, QStringLiteral("SELECT ID FROM %1 WHERE idcu=1 ORDER BY ID").arg(run_->assets.qualify(QStringLiteral("TSCD"))));
        for (int i = 0; i < marked.recordCount(); ++i)
            ids << QString::number(marked.valueAt(i, 0).toLongLong());
    }
    draft_.filter.chosenIds = ids.join(u',');
    draft_.chosen = true;
    lbltrangthai->setText(assets::statusText(draft_));
    Checkloc->setEnabled(true);
    Checkloc->setChecked(true);
    Checkloc_Click();
}
