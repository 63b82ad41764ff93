/*
 * Shows the bank accounts as a list with entry boxes and writes what is added, changed or deleted
 * there. The constructor gives the column table to CatalogFrame, which the boxes are then reached
 * through by banks:: index, and fills the layout list last. Saving runs from the cheap checks to
 * the costly ones: required texts, layout file, unchanged row, use in accounting, duplicate, and
 * only then banks::save. A refusal on the way returns with nothing written and the typed texts
 * still in their boxes. After a write the list is read again and the saved row is found by its id.
 */
#include "catalogs/frmnganhang.h"
#include "catalogs/banks.h"
#include "core/carrymark.h"
#include "core/writecontext.h"
#include "lookup/codechecks.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/sortcode.h"
#include "platform/db/recordset.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/dataview.h"
#include "platform/text/vntext.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

// Built once, on the first call, and handed out by reference, so callers may keep the reference
// but share one table. The order of the fields in a row follows the comment in the header of the
// table: a place of "0, 4" means row 0, column 4 of the entry grid.
const QList<CatalogColumn>& frmnganhang::columns()
{
    // Box, label, length, place on the entry grid; grid caption and width.
    static const QList<CatalogColumn> table = {
        {banks::Name, "Mtennganhang", "Tên ngân hàng, kho bạc", 100, 0, 0, "Tên ngân hàng", 240, true},
        {banks::Account, "Mtentaikhoannganhang", "Loại tiền hoặc tên TKNH", 255, 0, 1, "Tên tài khoản NH, KB", 180, true},
        {banks::Number, "Msohieutaikhoannganhang", "Số hiệu tài khoản NH", 50, 0, 2, "Số hiệu tài khoản NH, KB", 160, true},
        {banks::Abbreviation, "Mchutat", "Chữ tắt", 10, 0, 3, "Chữ tắt", 70},
        {banks::Layout, "MmauUNC", "Mẫu UNC", 50, 0, 4, "Mẫu UNC", 100},
    };
    return table;
}

frmnganhang::frmnganhang(const RunContext& run, QWidget* parent) : CatalogFrame(run, parent)
{
    setObjectName(QStringLiteral("frmnganhang"));
    addColumns(columns(), banks::fieldName);
    // Takes no focus, so a choice made with the mouse leaves the cursor in the entry box being
    // filled. It sits in column 4, the column of the layout box it fills.
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setFocusPolicy(Qt::NoFocus);
    entryGrid()->addWidget(Combo1, 2, 4);
    // The stretch factors add up to 12, so the bank name gets about 4/12 of the spare width and
    // the abbreviation 1/12.
    entryGrid()->setColumnStretch(0, 4);
    entryGrid()->setColumnStretch(1, 3);
    entryGrid()->setColumnStretch(2, 2);
    entryGrid()->setColumnStretch(3, 1);
    entryGrid()->setColumnStretch(4, 2);
    // textActivated comes only from a choice by the user, so filling the list in Form_Load does
    // not write into the box. In view mode a choice is ignored, because the box then shows the
    // stored row.
    connect(Combo1, &QComboBox::textActivated, this, [this](const QString& name) {
        if (mode_ != WindowMode::View)
            box(banks::Layout)->setText(name);
    });

    lbltrangthai->setText(QStringLiteral("xem danh sách ngân hàng, kho bạc"));
    resize(900, 480);
    // Needs Combo1, so it runs after the controls are made.
    Form_Load();
}

void frmnganhang::Form_Load()
{
    mode_ = WindowMode::View;
    // Emptied first, so that a second call does not list each layout twice.
    Combo1->clear();
    // entryList gives bare file names without the folder, the form formatValid() accepts. The
    // comparison is made in lower case, so "BRUNC1.rpt" is listed like "brunc1.rpt"; a missing
    // folder leaves the list empty.
    const QDir dir(run().programFolder + QStringLiteral("/report"));
    for (const QString& f : dir.entryList(QDir::Files, QDir::Name))
        if (f.toLower().startsWith(QLatin1String("brunc")))
            Combo1->addItem(f);
}

QString frmnganhang::viewCaption() const
{
    return QStringLiteral("Xem danh sách ngân hàng, kho bạc");
}

QString frmnganhang::addCaption() const
{
    return QStringLiteral("Nạp tên ngân hàng, kho bạc mới");
}

QString frmnganhang::editCaption() const
{
    return QStringLiteral("Sửa danh sách ngân hàng, kho bạc");
}

void frmnganhang::showRow()
{
    showColumns();
}

void frmnganhang::beginAdd()
{
    // A further account of the same bank needs only its own fields.
    for (QLineEdit* b : entryBoxes()) {
        b->setReadOnly(false);
        if (b != box(banks::Name))
            b->clear();
    }
    box(banks::Name)->setFocus();
}

void frmnganhang::beginEdit()
{
    // The boxes keep the texts of the current row, which save() later compares with the stored
    // ones.
    for (QLineEdit* b : entryBoxes())
        b->setReadOnly(false);
    box(banks::Name)->setFocus();
}

bool frmnganhang::formatValid()
{
    // The layout is a file of the report folder, named without any folder.
    const QString name = box(banks::Layout)->text().trimmed();
    // The layout is optional: an empty box passes.
    if (name.isEmpty())
        return true;
    const QString folder = run().programFolder + QStringLiteral("/report");
    // A separator or a drive colon would let the name lead out of the report folder, so
    // "sub/brunc1.rpt" is refused even if that file exists. A plain name must then be a file
    // there, though not necessarily one beginning with "brunc".
    const bool plain = !name.contains(u'/') && !name.contains(u'\\') && !name.contains(u':') && name != QLatin1String(".") &&
                       name != QLatin1String("..");
    if (plain && QFileInfo(QDir(folder).filePath(name)).isFile())
        return true;
    showNotice(QStringLiteral("Mẫu UNC '") + name +
                     QStringLiteral("' không có trong thư mục report của chương trình. Hãy chọn một mẫu trong danh sách!"),
                 NoticeKind::Ok);
    selectBox(box(banks::Layout));
    return false;
}

void frmnganhang::save()
{
    // Without a table to write to, the save ends before anything is checked or asked.
    if (qualified(tableName()).isEmpty())
        return;
    const bool adding = mode_ == WindowMode::New;
    const banks::Row v = typedRow<banks::Row>();
    // One notice for the three required boxes. A later test replaces the text of an earlier one,
    // so with all three blank the notice speaks of the account number.
    QString message;
    if (v[banks::Name].trimmed().isEmpty())
        message = QStringLiteral("Phải điền nội dung ô tên ngân hàng, kho bạc, không được để ô trắng !");
    if (v[banks::Account].trimmed().isEmpty())
        message = QStringLiteral(
            "Phải điền nội dung ô tên tài khoản (tiền gửi có kỳ hạn, tiền Việt, USD ...), không được để ô trắng !");
    if (v[banks::Number].trimmed().isEmpty())
        message = QStringLiteral("Phải điền nội dung ô số hiệu tài khoản ngân hàng, không được để ô trắng !");
    if (!message.isEmpty()) {
        showNotice(message, NoticeKind::Ok);
        return;
    }
    if (!formatValid())
        return;

    // Read before the write, while Data1 still stands on the old row: vouchers know the account by
    // this pair, and banks::save needs it to find them.
    const QString oldName = Data1->text(field(banks::Name));
    const QString oldNumber = Data1->text(field(banks::Number));
    bool renaming = false;
    if (!adding) {
        // Nothing was changed, so the window returns to viewing without a write or a question.
        if (columnsAsStored()) {
            backToView();
            return;
        }
        // Letter case does not count as a new name here. The question comes only if the name or
        // number differs and the old pair is in use; changing just the abbreviation passes
        // silently.
        if ((!vntext::equalNoCase(v[banks::Name], oldName) || !vntext::equalNoCase(v[banks::Number], oldNumber)) &&
            !lookup::KiemTraDaDung(run(), QStringLiteral("tennganhang"), oldName, QStringLiteral("SHtaikhoannganhang"), oldNumber)
                 .isEmpty()) {
            renaming = true;
            if (showNotice(QStringLiteral("Chú ý : Tên và số hiệu TK ngân hàng này đã được sử dụng trong phần kế toán!"
                                            "\r\n\r\nCó thực sự muốn ghi đĩa việc sửa đổi này không ?"),
                             NoticeKind::YesNo) != QLatin1String("yes"))
                return;
        }
    }
    // 0 stands for a row not stored yet; r.id below holds the number it is found by afterwards.
    const qint64 id = adding ? 0 : currentId();
    if (refusedAsDuplicate(banks::rowOf(id, v)))
        return;
    // Asked before anything is written: the row and the renamed pair go to
    // the files together, or neither.
    bool carry = false;
    // A "no" here still saves the catalogue row; only the accounting data keeps the old pair. The
    // first question was the one that could stop the save.
    if (renaming)
        carry = showNotice(QStringLiteral("Có muốn thay tên và số hiệu tài khoản ngân hàng này "
                                            "cho tài khoản cũ '") +
                                 oldName + QStringLiteral("' - '") + oldNumber +
                                 QStringLiteral("' đã có trong dữ liệu kế toán không?"),
                             NoticeKind::YesNo) == QLatin1String("yes");

    const banks::Rename rename{oldName, oldNumber};
    // A null rename tells the writer to leave the accounting data alone. On failure the mode does
    // not change, so the user can correct the texts and save again.
    const catalogwrite::RowSaved r = banks::save(run(), id, v, carry ? &rename : nullptr);
    if (!r.ok) {
        reportSaveError(r);
        return;
    }
    if (carry)
        showNotice(QStringLiteral("Đã cập nhật xong!"), NoticeKind::Ok);
    requeryAndFind(r.id);
    backToView();
    // The year carried to the next: its balances now stand under the new
    // name.
    carrymark::tell(run(), r.staleCarry, QStringLiteral("Nội dung vừa cập nhật trong dữ liệu kế toán"));
}

void frmnganhang::deleteRow()
{
    if (rowCount() == 0 || !onRow()) {
        box(banks::Name)->setFocus();
        return;
    }
    // The question is asked only for an account in use, since the left side of && is tested first;
    // an answer other than "yes" keeps the row.
    if (!lookup::KiemTraDaDung(run(), QStringLiteral("tennganhang"), Data1->text(field(banks::Name)),
                               QStringLiteral("SHtaikhoannganhang"), Data1->text(field(banks::Number)))
             .isEmpty() &&
        showNotice(QStringLiteral("Tài khoản ngân hàng này đã được sử dụng trong phần kế toán.\r\n\r\n"
                                    "Có thực sự muốn xoá tài khoản ngân hàng này không ?"),
                     NoticeKind::YesNo) != QLatin1String("yes")) {
        box(banks::Name)->setFocus();
        return;
    }
    deleteCatalogRow();
}
