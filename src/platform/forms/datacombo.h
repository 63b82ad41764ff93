#pragma once
#include "platform/windowlayer.h"
// DataCombo stands in for the old data-bound combo (DBCombo): a drop-down
// list that also accepts typing, filled from a row source (a DataView or a
// record set) with one field shown (listField) and one field returned
// (boundColumn), and optionally bound to a field of another DataView.
//
//     auto* combo = new forms::DataCombo(this);
//     combo->setObjectName("combo");
//     combo->setRowSource(&names);                 // refills on refresh
//     combo->setListField("name");
//     combo->setBoundColumn("name");
//     connect(combo, &forms::DataCombo::listClicked, ...);   // an item picked
//     view.bind(combo, "name");                    // optional: writes boundText()
//
// The list is a copy taken at refill(); a DataView row source refills it by
// itself whenever the view gets a new record set.
#include "platform/db/recordset.h"

#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>

namespace forms {

class DataView;

class DataCombo : public QComboBox {
    Q_OBJECT
public:
    explicit DataCombo(QWidget* parent = nullptr);

    void setRowSource(DataView* view);
    void setRowSource(const db::Recordset& rs);
    void setListField(const QString& field);
    void setBoundColumn(const QString& field);
    QString listField() const { return listField_; }
    QString boundColumn() const { return boundColumn_.isEmpty() ? listField_ : boundColumn_; }

    // Reads the rows again; the typed text is kept.
    void refill();

    // The bound value of the chosen item; the typed text when it matches no
    // item's list text (letter case ignored).
    QString boundText() const;
    // Shows the item whose bound value equals the text (letter case ignored),
    // else shows the text as typed.
    void setBoundText(const QString& value);
    QString text() const { return currentText(); }
    void setText(const QString& text) { setEditText(text); }
    // Index of the item whose list text matches (letter case ignored), -1.
    int findListText(const QString& text) const;

    void showPopup() override;

signals:
    // An item of the drop-down list was picked with the mouse or the keys.
    void listClicked();
    // The drop-down list is about to show: a view read only when needed is
    // read now.
    void aboutToShowPopup();

private:
    QPointer<DataView> view_;
    db::Recordset rs_;
    QString listField_;
    QString boundColumn_;
};

} // namespace forms
