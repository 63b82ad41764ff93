/*
 * Edits three code lists whose order comes from the name, so the user types no place. nameColumnOf
 * ties the window together: it tells which tables are accepted and which column save writes the
 * name to. save checks the boxes, derives the sort key, writes the row, then re-reads the list and
 * stands on the saved row before returning to viewing.
 */
#include "mainwindow/frmloaidoituong.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/sortcode.h"
#include "platform/db/recordset.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/dataview.h"
#include "platform/text/vntext.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

frmloaidoituong::frmloaidoituong(const RunContext& run, QWidget* parent) : CatalogFrame(run, parent)
{
    setObjectName(QStringLiteral("frmloaidoituong"));
    Mloaidoituong =
        addBox(QStringLiteral("Mloaidoituong"), QStringLiteral("Loại đối tượng"), 100, 0, 0, 1, &Lblloaidoituong);
    Lblloaidoituong->setObjectName(QStringLiteral("Lblloaidoituong"));
    Mchutat = addBox(QStringLiteral("Mchutat"), QStringLiteral("Chữ tắt"), 10, 0, 1, 1, &Lblchutat);
    Lblchutat->setObjectName(QStringLiteral("Lblchutat"));
    entryGrid()->setColumnStretch(0, 4);
    entryGrid()->setColumnStretch(1, 1);
    Mloaidoituong->setMinimumWidth(320);
    cleanOnLeave(Mloaidoituong);
    // The columns must stay in the order of GridCol.
    DBGrid1->addColumn(QStringLiteral("loaidoituong"), QStringLiteral("Loại đối tượng"), 380);
    DBGrid1->addColumn(QStringLiteral("chutat"), QStringLiteral("Chữ tắt"), 100);
    setTabOrder(Mloaidoituong, Mchutat);
    resize(580, 440);
}

QString frmloaidoituong::nameColumnOf(const QString& table)
{
    // Only this table has a name column that differs from its own name. The empty result for an
    // unknown table is what tableName uses to reject it.
    if (table == QLatin1String("chutat"))
        return QStringLiteral("chudu");
    if (table == QLatin1String("loaidoituong") || table == QLatin1String("nguonkp"))
        return table;
    return QString();
}

QString frmloaidoituong::viewCaption() const
{
    return QStringLiteral("Xem danh sách ") + TxtTenbang;
}

QString frmloaidoituong::addCaption() const
{
    return QStringLiteral("Nạp danh sách ") + TxtTenbang;
}

QString frmloaidoituong::editCaption() const
{
    return QStringLiteral("Sửa danh sách ") + TxtTenbang;
}

QString frmloaidoituong::tableName() const
{
    return nameColumnOf(Txttenbangtrongmdb).isEmpty() ? QString() : Txttenbangtrongmdb;
}

QList<QLineEdit*> frmloaidoituong::entryBoxes() const
{
    return {Mloaidoituong, Mchutat};
}

void frmloaidoituong::showRow()
{
    // The name is read as "loaidoituong" for all three tables; only writing needs the real column
    // from nameColumnOf.
    Mloaidoituong->setText(Data1->text(QStringLiteral("loaidoituong")));
    Mchutat->setText(Data1->text(QStringLiteral("chutat")));
}

void frmloaidoituong::beginAdd()
{
    for (QLineEdit* b : entryBoxes()) {
        b->setReadOnly(false);
        b->clear();
    }
    Mloaidoituong->setFocus();
}

void frmloaidoituong::beginEdit()
{
    for (QLineEdit* b : entryBoxes())
        b->setReadOnly(false);
    Mloaidoituong->setFocus();
}

void frmloaidoituong::save()
{
    const QString table = qualified(tableName());
    if (table.isEmpty())
        return;
    // Read the mode before anything calls backToView, since it decides between a new row and a
    // change to the current one.
    const bool adding = mode_ == WindowMode::New;
    const QString name = Mloaidoituong->text().trimmed();
    if (name.isEmpty()) {
        showNotice(QStringLiteral("Phải điền nội dung ô ") + Lblloaidoituong->text() +
                         QStringLiteral(", không được để ô trắng !"),
                     NoticeKind::Ok);
        Mloaidoituong->setFocus();
        return;
    }
    const QString abbr = Mchutat->text().trimmed();
    const bool abbrUnchanged = vntext::equalNoCase(Mchutat->text(), Data1->text(QStringLiteral("chutat")));
    // The key is rebuilt from the trimmed name at each save, so a renamed row moves to its new
    // place in the order. It is cut to 150 characters.
    const QString sortKey = MaSapXep(name, 0).left(150);
    bool writeAbbr = true;

    // With the same abbreviation and a new name, the abbreviation is neither checked nor written
    // again. Otherwise a filled one is checked when it is new or differs by more than case; if
    // nothing changed, the window just returns to viewing.
    if (!adding && abbrUnchanged && changed(Mloaidoituong)) {
        writeAbbr = false;
    } else if (rowCount() > 0 && !abbr.isEmpty()) {
        if (adding || !abbrUnchanged) {
            // On refusal the window stays in entry mode, so the user can correct the abbreviation.
            if (abbreviationRefused(nameColumnOf(Txttenbangtrongmdb), Mchutat))
                return;
        } else {
            backToView();
            return;
        }
    }

    // Name and sort key go in the same write, so the stored order cannot lag behind the name. For
    // "chutat" the columns are "chudu" and "matt".
    catalogwrite::RowSave row = listRow(adding, {nameColumnOf(Txttenbangtrongmdb), QStringLiteral("matt")}, {name, sortKey});
    if (writeAbbr) {
        row.columns << QStringLiteral("chutat");
        row.values << abbr;
        // The uniqueness rule goes with the row only when the abbreviation is written, and it is
        // built on the real name column.
        row.unique << catalogwrite::abbreviationRule(nameColumnOf(Txttenbangtrongmdb));
    }
    const qint64 id = saveRow(row);
    if (id <= 0)
        return;
    // The id from saveRow is needed here because a new or renamed row may stand anywhere in the
    // re-read list.
    requeryAndFind(id);
    backToView();
}
