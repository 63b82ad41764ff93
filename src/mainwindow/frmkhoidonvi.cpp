/*
 * Edits three numbered lists in one window, with Txttenbangtrongmdb choosing the table. That field
 * must be set before a save, because it names both the table and the column that receives the
 * name. showRow fills the boxes from the current row of Data1, beginAdd and beginEdit open them
 * for typing, and save checks them, writes the row, finds it again in the re-read list and returns
 * to viewing.
 */
#include "mainwindow/frmkhoidonvi.h"
#include "catalogs/catalogwrite.h"
#include "core/globals.h"
#include "core/messages.h"
#include "platform/db/recordset.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/dataview.h"
#include "platform/text/vntext.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

namespace {
bool isValidTableName(const QString& t)
{
    return t == QLatin1String("khoidonvi") || t == QLatin1String("loaict") || t == QLatin1String("loaidonvi");
}
} // namespace

frmkhoidonvi::frmkhoidonvi(const RunContext& run, QWidget* parent) : CatalogFrame(run, parent)
{
    setObjectName(QStringLiteral("frmkhoidonvi"));
    // addBox hands back the caption label through its last argument, so the label can be used only
    // after this call.
    Mkhoidonvi = addBox(QStringLiteral("Mkhoidonvi"), QStringLiteral("Khối đơn vị"), 150, 0, 0, 1, &Lblloaidoituong);
    Lblloaidoituong->setObjectName(QStringLiteral("Lblloaidoituong"));
    Mchutat = addBox(QStringLiteral("Mchutat"), QStringLiteral("Chữ tắt"), 10, 0, 1, 1, &Label1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Mmatt = addBox(QStringLiteral("Mmatt"), QStringLiteral("Thứ tự"), 10, 0, 2, 1, &Label3);
    Label3->setObjectName(QStringLiteral("Label3"));
    entryGrid()->setColumnStretch(0, 4);
    entryGrid()->setColumnStretch(1, 1);
    entryGrid()->setColumnStretch(2, 1);
    Mkhoidonvi->setMinimumWidth(320);
    cleanOnLeave(Mkhoidonvi);
    // The columns must stay in the order of GridCol. The name is read as "khoidonvi" whichever of
    // the three tables is open.
    DBGrid1->addColumn(QStringLiteral("khoidonvi"), QStringLiteral("Tên"), 360);
    DBGrid1->addColumn(QStringLiteral("chutat"), QStringLiteral("Chữ tắt"), 90);
    DBGrid1->addColumn(QStringLiteral("matt"), QStringLiteral("Thứ tự"), 70);
    setTabOrder(Mkhoidonvi, Mchutat);
    setTabOrder(Mchutat, Mmatt);
    resize(620, 440);
}

QString frmkhoidonvi::tableName() const
{
    // A name outside the three gives an empty string, so an unknown table name never goes from
    // here into qualified().
    return isValidTableName(Txttenbangtrongmdb) ? Txttenbangtrongmdb : QString();
}

QList<QLineEdit*> frmkhoidonvi::entryBoxes() const
{
    return {Mkhoidonvi, Mchutat, Mmatt};
}

void frmkhoidonvi::showRow()
{
    Mkhoidonvi->setText(Data1->text(QStringLiteral("khoidonvi")));
    Mchutat->setText(Data1->text(QStringLiteral("chutat")));
    Mmatt->setText(Data1->text(QStringLiteral("matt")));
}

void frmkhoidonvi::beginAdd()
{
    for (QLineEdit* b : entryBoxes())
        b->setReadOnly(false);
    Mkhoidonvi->clear();
    Mchutat->clear();
    // Proposes the place after the last row: with 4 rows the box shows 5.
    Mmatt->setText(QString::number(rowCount() + 1));
    Mkhoidonvi->setFocus();
}

void frmkhoidonvi::beginEdit()
{
    for (QLineEdit* b : entryBoxes())
        b->setReadOnly(false);
    // A built-in row keeps its name; its abbreviation and place may change.
    Mkhoidonvi->setReadOnly(isBuiltInRow());
    Mkhoidonvi->setFocus();
}

QString frmkhoidonvi::trimmedName() const
{
    const QString name = Mkhoidonvi->text().trimmed();
    // Voucher kinds keep at most 50 characters, counted after trimming: a name of 60 loses its
    // last 10. The other two lists keep the whole name.
    return Txttenbangtrongmdb == QLatin1String("loaict") ? name.left(50) : name;
}

bool frmkhoidonvi::positionValid()
{
    const QString t = Mmatt->text().trimmed();
    // An empty place passes because save puts the row after the last one.
    if (t.isEmpty())
        return true;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    // Zero, negative numbers, "2.5" and values too large for 64 bits all end in the notice.
    if (ok && v > 0)
        return true;
    showNotice(QStringLiteral("Ô ") + Label3->text() + QStringLiteral(" phải là một số nguyên dương !"),
                 NoticeKind::Ok);
    selectBox(Mmatt);
    return false;
}

void frmkhoidonvi::save()
{
    const QString table = qualified(tableName());
    if (table.isEmpty())
        return;
    const bool adding = mode_ == WindowMode::New;
    const QString name = Mkhoidonvi->text();
    // The voucher list is recognised here by its label text, not by its table, so the caption set
    // by the opener must match this wording exactly for the reserved name to be refused.
    if (Lblloaidoituong->text() == QStringLiteral("Loại chứng từ") &&
        vntext::equalNoCase(name.trimmed(), u"Lập phiếu UNC")) {
        showNotice(QStringLiteral("Không được đặt tên phiếu là 'Lập phiếu UNC'."), NoticeKind::Ok);
        return;
    }
    if (name.trimmed().isEmpty()) {
        showNotice(QStringLiteral("Phải điền nội dung ô ") + Lblloaidoituong->text() +
                         QStringLiteral(", không được để ô trắng !"),
                     NoticeKind::Ok);
        Mkhoidonvi->setFocus();
        return;
    }
    if (!positionValid())
        return;

    const QString abbr = Mchutat->text().trimmed();
    // Case is ignored, so "kh" typed over "KH" counts as unchanged. When adding, Data1 holds some
    // other row, which is why the tests below look at adding as well.
    const bool abbrUnchanged = vntext::equalNoCase(Mchutat->text(), Data1->text(QStringLiteral("chutat")));
    const QString nameCol = Txttenbangtrongmdb;
    bool writeAbbr = true;

    // An edit of only the name or place leaves the stored abbreviation out of the write, and with
    // it the uniqueness rule. An empty abbreviation, or the first row of an empty list, skips the
    // early check below but is still written under the rule.
    if (!adding && abbrUnchanged && (changed(Mkhoidonvi) || changed(Mmatt))) {
        writeAbbr = false;
    } else if (rowCount() > 0 && !abbr.isEmpty()) {
        if (adding || !abbrUnchanged) {
            if (abbreviationRefused(nameCol, Mchutat))
                return;
        } else {
            // Editing with nothing that counts as a change.
            backToView();
            return;
        }
    }

    // An empty place becomes one past the row count, so with 5 rows it is 6, for an edited row
    // too.
    const QString place = Mmatt->text().trimmed().isEmpty() ? QString::number(rowCount() + 1) : Mmatt->text().trimmed();
    catalogwrite::RowSave row = listRow(adding, {nameCol, QStringLiteral("matt")}, {trimmedName(), place.toLongLong()});
    // Columns and values are matched by position, so both lists must grow together.
    if (writeAbbr) {
        row.columns << QStringLiteral("chutat");
        row.values << abbr;
        row.unique << catalogwrite::abbreviationRule(nameCol);
    }
    row.place = place;
    const qint64 id = saveRow(row);
    // Without a valid id the window stays in entry mode and the typed text is kept.
    if (id <= 0)
        return;
    requeryAndFind(id);
    backToView();
}
