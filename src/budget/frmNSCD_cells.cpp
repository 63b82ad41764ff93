// The cell rules of the report window's detail grids: each grid event hands
// the grid, the line and the header to the windowless rules (budgetrules.h),
// shows what they refuse, writes the normalised and derived cells, and after
// a written line runs the line arithmetic (budgetlines.h) on the scratch lines
// and re-reads them, so that totals and group lines follow every line.
#include "budget/frmNSCD.h"

#include "budget/budgetrules.h"
#include "lookup/frmthamkhao.h"
#include "platform/forms/datagrid.h"
#include "platform/text/vntext.h"
#include "core/expressions.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/writecontext.h"
#include "core/worktransaction.h"
#include "core/writefailure.h"
#include "core/messages.h"

#include <QtWidgets/QLineEdit>

namespace {

bool isGrid(const forms::DataGrid* g, const char* name)
{
    return g && g->objectName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

bool isLevelGrid(const forms::DataGrid* g)
{
    return isGrid(g, "DBGridcstvdutoan") || isGrid(g, "DBGridcstvqtoan") || isGrid(g, "DBGridtonghopdutoan")
        || isGrid(g, "DBGridtonghopquyettoan");
}

// Grids whose column rule starts from an empty last message; the settlement
// grid keeps it, so that its item-25/37 hint is shown once.
bool emptiesLastMessage(const forms::DataGrid* g)
{
    return isLevelGrid(g) || isGrid(g, "DBGridkhoanchi") || isGrid(g, "DBGridquyettoanDVSN");
}

// The line's item and sub-item as the grid shows them.
QString cellOf(const forms::DataGrid* g, const char* field)
{
    const int c = g->columnOf(QLatin1String(field));
    return c < 0 ? QString() : g->columnText(c);
}

budget::CellChange changeOf(const forms::DataGrid* g, int col)
{
    budget::CellChange e;
    e.item = cellOf(g, "masomuc");
    e.subItem = cellOf(g, "masotieumuc");
    e.column = col;
    for (int i = 0; i < g->columnCount(); ++i)
        e.cells << g->columnText(i);
    return e;
}

} // namespace

void frmNSCD::connectCellRules()
{
    for (forms::DataGrid* g : mGrids) {
        connect(g, &forms::DataGrid::BeforeColUpdate, this,
                [this, g](int col, const QVariant&, bool* cancel) { DBGrid_BeforeColUpdate(g, col, cancel); });
        connect(g, &forms::DataGrid::AfterColUpdate, this, [this, g](int col) { DBGrid_AfterColUpdate(g, col); });
        connect(g, &forms::DataGrid::BeforeUpdate, this, [this, g](bool* cancel) { DBGrid_BeforeUpdate(g, cancel); });
        connect(g, &forms::DataGrid::AfterUpdate, this, [this, g] { DBGrid_AfterUpdate(g); });
        connect(g, &forms::DataGrid::DblClick, this, [this, g] { DBGrid_DblClick(g); });
        // The column of the cell the cursor stands in, kept so that a row
        // written on leaving it is judged by that cell, not by the one the
        // cursor moved to.
        connect(g, &forms::DataGrid::RowColChange, this, [this, g] { mCurrentColumns.insert(g, g->col()); });
        // Thousands grouping while typing starts afresh in every cell (the
        // asset kind grid by unit keeps its flag, as it always did).
        if (!isGrid(g, "DBGridchitietTSCD"))
            connect(g, &forms::DataGrid::RowColChange, this, [] { G().gDangGoThapPhan = false; });
    }
}

budget::LineContext frmNSCD::currentLineContext() const
{
    const SharedState& g = G();
    return budget::lineContext(*mRun->work.session(), mDraft.kindTitle(), mDraft.mode, g.gTyLeNopKP,
                               g.gTyLeNopDP);
}

namespace {

budget::CellContext contextOf(const frmNSCD* w, const frmNSCDControls& ui, const forms::DataGrid* g)
{
    budget::CellContext c;
    c.grid = g->objectName();
    c.title = w->draft().kindTitle();
    c.book = w->draft().book;
    c.unitKind = ui.Txtloaidonvi->text();
    c.unitName = ui.Txttendonvi->text();
    c.ownUnit = w->draft().unit.unitName;
    c.period = ui.Txtkybaocao->text();
    return c;
}

} // namespace

void frmNSCD::DBGrid_BeforeColUpdate(forms::DataGrid* g, int col, bool* cancel)
{
    // View mode changes no line or row, whatever grid is on show.
    if (!inEntryMode()) {
        *cancel = true;
        return;
    }
    if (emptiesLastMessage(g))
        mLastMessage.clear();
    const budget::CellOutcome o = budget::beforeColUpdate(contextOf(this, *this, g), changeOf(g, col), mLastMessage);
    if (o.refused) {
        notify(o.message, NoticeKind::Ok);
        *cancel = true;
        g->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!o.hint.isEmpty()) {
        notify(o.hint, NoticeKind::Ok);
        g->setFocus(Qt::OtherFocusReason);
    }
    g->setColumnText(col, o.text);
    for (auto it = o.derived.cbegin(); it != o.derived.cend(); ++it)
        g->setColumnText(it.key(), it.value());
    if (o.task != budget::LineTask::None)
        mDraft.task = o.task;
}

void frmNSCD::DBGrid_AfterColUpdate(forms::DataGrid* g, int col)
{
    // The unit rows of the public-service and asset books reach the scratch
    // table at once.
    if ((isGrid(g, "DBGridchitietSNCT") || isGrid(g, "DBGridchitietTSCD")) && inEntryMode()) {
        // A row typed on the new line stays current once written, so that
        // its derived cells land on it.
        const bool adding = DatachitietTHSNCT.isAdding();
        if (DatachitietTHSNCT.updateRecord() && adding)
            DatachitietTHSNCT.setBookmark(DatachitietTHSNCT.lastModified());
    }
    const QMap<int, QString> derived = budget::afterColUpdate(contextOf(this, *this, g), changeOf(g, col));
    for (auto it = derived.cbegin(); it != derived.cend(); ++it)
        g->setColumnText(it.key(), it.value());
}

void frmNSCD::DBGrid_BeforeUpdate(forms::DataGrid* g, bool*)
{
    if (!isLevelGrid(g))
        return;
    // The grid has already moved when the row is written: the line is the
    // one the view still stands on, the column the one the cursor left.
    const forms::DataView* v = g->dataSource();
    const QString item = v ? v->text(QStringLiteral("masomuc")) : cellOf(g, "masomuc");
    const budget::RowOutcome r = budget::beforeUpdate(contextOf(this, *this, g), item, mCurrentColumns.value(g, g->col()));
    // The missing unit kind informs; the line is written all the same.
    if (!r.message.isEmpty())
        notify(r.message, NoticeKind::Ok);
    mDraft.task = r.task;
}

void frmNSCD::DBGrid_AfterUpdate(forms::DataGrid* g)
{
    if (!budget::isPortraitGrid(g->objectName()) || windowMode() == WindowMode::View)
        return;
    forms::DataView& v = DataChitieuNSCD;
    const qint64 id = v.value(QStringLiteral("id")).toLongLong();
    const QString item = v.text(QStringLiteral("masomuc"));
    const QString subItem = v.text(QStringLiteral("masotieumuc"));
    budget::LineContext lc = currentLineContext();
    // The steps of one edit are one write of the scratch lines.
    WorkTransaction tx(*lc.session);
    if (isGrid(g, "DBGridkhoanchi")) {
        // Autonomy reports total item 29 only, from its parts once a part is
        // typed: a figure typed on line 29 itself stays as typed.
        budget::lineTextsToNumbers(lc, id);
        if (item.trimmed() == QLatin1String("29") && subItem.trimmed() != QLatin1String("00"))
            budget::CongTieuMuc(lc, QStringLiteral("29"), QStringLiteral("01"), QStringLiteral("tatca"));
    } else if (isGrid(g, "DBGridTSCDdoc")) {
        if (mDraft.task != budget::LineTask::RollUpAssetKinds)
            return;
        mDraft.task = budget::LineTask::AssetKindsRolledUp;
        budget::lineTextsToNumbers(lc, id);
        budget::rollUpAssetKinds(lc, item);
    } else {
        if (budget::armsRecomputeAfterUpdate(g->objectName()))
            mDraft.task = budget::LineTask::RecomputeLines;
        const bool done = budget::TinhLaiCacDong(lc, mDraft.task, QStringLiteral("donghienhanh"), item, subItem, id);
        if (!done) {
            GhiLog(QStringLiteral("frmNSCD.TinhLaiCacDong : ") + lc.session->lastError());
            notify(accessFailedMessage(), NoticeKind::Ok);
        }
    }
    tx.commit();
    v.reread();
}

void frmNSCD::DBGrid_DblClick(forms::DataGrid* g)
{
    // The calculator itself ignores a text that is no figure.
    MoMayTinh(g->columnText(g->col()));
}
