/*
 * Fills an editable combo with a text and a bound value for each row of its source, and translates
 * between the two. Each change of source or field runs refill(), which copies the rows anew.
 * Lookups compare texts, not the current index, so typed and picked entries resolve alike.
 */
#include "platform/forms/datacombo.h"
#include "platform/forms/dataview.h"
#include "platform/text/vntext.h"

#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyle>

namespace forms {

DataCombo::DataCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Needs the line edit that setEditable made; without a completer, typed text is not completed
    // to a list item.
    setCompleter(nullptr);
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int) { emit listClicked(); });
}

void DataCombo::setRowSource(DataView* view)
{
    if (view_)
        disconnect(view_, nullptr, this, nullptr);
    view_ = view;
    if (view)
        connect(view, &DataView::recordsetReset, this, &DataCombo::refill);
    refill();
}

void DataCombo::setRowSource(const db::Recordset& rs)
{
    if (view_)
        disconnect(view_, nullptr, this, nullptr);
    view_ = nullptr;
    rs_ = rs;
    refill();
}

void DataCombo::setListField(const QString& field)
{
    listField_ = field;
    refill();
}

void DataCombo::setBoundColumn(const QString& field)
{
    boundColumn_ = field;
    refill();
}

void DataCombo::refill()
{
    // Read before clear(), which empties the edit line.
    const QString typed = currentText();
    const QSignalBlocker block(this);
    clear();
    const db::Recordset rs = view_ ? view_->recordset() : rs_;
    if (rs.isOpen() && !listField_.isEmpty()) {
        const int lc = rs.fieldIndex(listField_);
        const int bc = rs.fieldIndex(boundColumn());
        for (int r = 0; r < rs.recordCount(); ++r) {
            const QVariant lv = rs.valueAt(r, lc);
            const QVariant bv = rs.valueAt(r, bc);
            addItem(lv.isNull() ? QString() : lv.toString(), bv.isNull() ? QString() : bv.toString());
        }
    }
    // Adding to an empty combo selects its first item; this undoes that, and the typed text goes
    // back afterwards because index -1 blanks the line.
    setCurrentIndex(-1);
    setEditText(typed);
}

void DataCombo::showPopup()
{
    // Emitted before measuring, so rows a listener loads now count towards the width.
    emit aboutToShowPopup();
    // The list is as wide as its longest text, not only as wide as the box.
    QAbstractItemView* v = view();
    const int widest = v->sizeHintForColumn(0) + 2 * v->frameWidth() +
                       style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, v) + 8;
    // With a widest text of 200, frame 1 and scroll bar 16, widest is 226: a box of 150 gets a
    // list of 226, one of 300 keeps 300.
    v->setMinimumWidth(std::max(width(), widest));
    QComboBox::showPopup();
}

int DataCombo::findListText(const QString& text) const
{
    for (int i = 0; i < count(); ++i)
        if (vntext::equalNoCase(itemText(i), text))
            return i;
    return -1;
}

QString DataCombo::boundText() const
{
    const QString t = currentText();
    // For an item "Ann" bound to "7", typing "ann" returns "7" and "Bob" returns "Bob"; among
    // equal texts the first row wins.
    const int i = findListText(t);
    return i >= 0 ? itemData(i).toString() : t;
}

void DataCombo::setBoundText(const QString& value)
{
    for (int i = 0; i < count(); ++i)
        if (vntext::equalNoCase(itemData(i).toString(), value)) {
            setCurrentIndex(i);
            return;
        }
    setCurrentIndex(-1);
    setEditText(value);
}

} // namespace forms
