// The opening stock's edit states and its save path: rows are added, edited
// and deleted in the scratch copy, which a save writes back whole and a
// cancel drops.
#include "materials/frmvattu.h"

#include "materials/materials.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/datagrid.h"
#include "core/carrymark.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/shell.h"
#include "core/writecontext.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

void frmvattu::setState(WindowMode chosenMode)
{
    mMode = chosenMode;
    const bool viewing = chosenMode == WindowMode::View;
    const bool enteringNew = chosenMode == WindowMode::New;
    if (isOpeningStock()) {
        lbltrangthai->setText(viewing ? QStringLiteral("Danh mục vật tư tồn đầu năm")
                                  : enteringNew ? QStringLiteral("Nhập vật tư tồn đầu năm")
                                        : QStringLiteral("Sửa vật tư tồn đầu năm"));
    }
    const QColor back = viewing ? QColor(0, 192, 192) : QColor(Qt::red);
    const QColor fore = viewing ? palette().color(QPalette::ButtonText) : QColor(Qt::yellow);
    for (QLabel* l : {lbltrangthai, Lbltrangthai1}) {
        QPalette p = l->palette();
        p.setColor(QPalette::Window, back);
        p.setColor(QPalette::WindowText, fore);
        l->setPalette(p);
    }
    // The grid still moves between rows while adding or editing (the row
    // rule of the cells watches it); the position box does not.
    DBGridtonghoptvthh->setAllowUpdate(!viewing);
    mrecnum->setEnabled(viewing);
    DBCombotenkhodanhap->setEnabled(viewing);
    Checktenkhodanhap->setEnabled(viewing);
    cmdAdd->setText(enteringNew ? QStringLiteral("&Huỷ nhập") : QStringLiteral("&Nhập mới"));
    cmdAdd->setEnabled(viewing || enteringNew);
    cmdsua->setText(chosenMode == WindowMode::Edit ? QStringLiteral("&Huỷ sửa") : QStringLiteral("&Sửa"));
    cmdsua->setEnabled(!enteringNew);
    cmdDelete->setEnabled(!viewing);
    cmdUpdate->setEnabled(!viewing);
    cmdclose->setEnabled(viewing);
    Cmdin->setEnabled(viewing);
}

void frmvattu::DatCheDoVatTu()
{
    setState(WindowMode::View);
    DBCombotenkhodanhap->setFocus();
}

void frmvattu::rememberCurrentRow()
{
    if (Data1.absolutePosition() < 0 && !Data1.isAdding()) {
        mKeptStore.clear();
        mKeptName.clear();
        mKeptPrice.clear();
        return;
    }
    mKeptStore = DBGridtonghoptvthh->columnText(Kho);
    mKeptName = DBGridtonghoptvthh->columnText(Ten);
    mKeptPrice = DBGridtonghoptvthh->columnText(DonGia);
}

void frmvattu::Trolaivitricu()
{
    // The remembered texts are compared as values, so a warehouse with an
    // apostrophe in its name is found again too.
    const QString store = mKeptStore.trimmed(), ten = mKeptName.trimmed(), price = mKeptPrice.trimmed();
    const bool found = Data1.findFirst([&](const db::RowRef& r) {
        return r.text(QStringLiteral("tenvtts")) == ten && r.text(QStringLiteral("tenkho")) == store &&
               r.text(QStringLiteral("strdongia")) == price;
    });
    if (!found && Data1.recordCount() > 0)
        Data1.moveFirst();
}

void frmvattu::Undodata1()
{
    // The scratch copy goes; the stored opening stock was never touched.
    DBGridtonghoptvthh->commitEdit();
    Data1.updateControls();
    QString why;
    if (!materials::dropScratch(mRun.get(), &why))
        GhiLog(QStringLiteral("frmvattu.Undodata1 : ") + why);
    mMovingItself = true;
    setState(WindowMode::View);
    loadData(true);
    mMovingItself = false;
    DBGridtonghoptvthh->setFocus();
}

void frmvattu::cmdAdd_Click()
{
    if (!isOpeningStock())
        return;
    if (mMode == WindowMode::New) {
        Undodata1();
        mMovingItself = true;
        Trolaivitricu();
        mMovingItself = false;
        DatCheDoVatTu();
        return;
    }
    if (mMode != WindowMode::View)
        return;
    rememberCurrentRow();
    const WriteContext ctx = mRun.get();
    QString why;
    if (!materials::makeScratch(ctx, &why)) {
        showNotice(why, NoticeKind::Ok);
        return;
    }
    mMovingItself = true;
    setState(WindowMode::New);
    loadData(true);
    // The new row: stored at once, at the end of the list as it stands.
    Data1.addNew();
    for (const char* f : {"tenkho", "tenvtts", "masovtts", "donvitinh", "matk", "strdongia", "strsoluongton",
                          "strsotienvndton"})
        Data1.setValue(QLatin1String(f), QString());
    Data1.updateRecord();
    Data1.moveLast();
    mNewRow = Data1.absolutePosition();
    mDeleted = false;
    DBGridtonghoptvthh->setCol(Kho);
    mMovingItself = false;
    DBGridtonghoptvthh->setFocus();
    mGiaTriKhiVao = DBGridtonghoptvthh->objectName() + DBGridtonghoptvthh->columnText(DBGridtonghoptvthh->col());
}

void frmvattu::cmdsua_Click()
{
    if (!isOpeningStock())
        return;
    if (mMode == WindowMode::Edit) {
        const int pos = Data1.absolutePosition();
        const int col = DBGridtonghoptvthh->col();
        Undodata1();
        mMovingItself = true;
        if (pos >= 0 && pos < Data1.recordCount())
            Data1.setAbsolutePosition(pos);
        if (col >= 0)
            DBGridtonghoptvthh->setCol(col);
        mMovingItself = false;
        DBGridtonghoptvthh->setFocus();
        DatCheDoVatTu();
        return;
    }
    if (mMode != WindowMode::View || Data1.recordCount() == 0)
        return;
    // The copy keeps the rows' ids: the edit starts on the row that was current.
    const QVariant id = Data1.absolutePosition() >= 0 ? Data1.value(QStringLiteral("id")) : QVariant();
    const int col = std::max(0, DBGridtonghoptvthh->col());
    QString why;
    if (!materials::makeScratch(mRun.get(), &why)) {
        showNotice(why, NoticeKind::Ok);
        return;
    }
    mMovingItself = true;
    setState(WindowMode::Edit);
    loadData(true);
    if (!id.isNull())
        Data1.findFirst(QStringLiteral("id"), id);
    DBGridtonghoptvthh->setCol(col);
    mMovingItself = false;
    DBGridtonghoptvthh->setFocus();
    mGiaTriKhiVao = DBGridtonghoptvthh->objectName() + DBGridtonghoptvthh->columnText(DBGridtonghoptvthh->col());
}

void frmvattu::cmdDelete_Click()
{
    if (mMode == WindowMode::View || Data1.recordCount() == 0)
        return;
    DBGridtonghoptvthh->commitEdit();
    if (Data1.isAdding())
        Data1.updateRecord();
    if (Data1.absolutePosition() < 0)
        return;
    // Only the scratch copy loses the row: a cancel brings it back, and the
    // stamp moves with a save alone.
    mDeleted = true;
    mMovingItself = true;
    Data1.deleteCurrent();
    if (Data1.eof() && Data1.recordCount() > 0)
        Data1.moveLast();
    else if (!Data1.eof())
        Data1.resync();
    mMovingItself = false;
    DBGridtonghoptvthh->setFocus();
}

void frmvattu::cmdUpdate_Click()
{
    if (mMode == WindowMode::View)
        return;
    DBGridtonghoptvthh->commitEdit();
    rememberCurrentRow();
    Data1.updateRecord();
    const WriteContext ctx = mRun.get();
    const QString missing = materials::missingItems(ctx);
    if (!missing.isEmpty()) {
        showNotice(QStringLiteral("(căn trái)") + missing, NoticeKind::Ok);
        DBGridtonghoptvthh->setFocus();
        return;
    }
    shell::waitCursor(true);
    const materials::OpeningStockResult saved = materials::saveOpeningStock(ctx);
    shell::waitCursor(false);
    if (!saved.ok) {
        showNotice(saved.message, NoticeKind::Ok);
        DBGridtonghoptvthh->setFocus();
        return;
    }
    mMovingItself = true;
    setState(WindowMode::View);
    loadData(true);
    Trolaivitricu();
    loadFilterLists();
    mMovingItself = false;
    DatCheDoVatTu();
    // A year already carried to the next: the stock has to be carried again.
    carrymark::tell(ctx, saved.staleCarry, QStringLiteral("Vật tư tồn đầu năm vừa ghi"));
}
