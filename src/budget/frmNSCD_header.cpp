// The other boxes of the report header: the block, kind and district lists
// beside their boxes, the province and sector pick grid with the district
// list that follows the province, abbreviations expanded in the block and
// superior boxes, and the large editor that opens over the detail grid for
// the remarks and the explanation.
#include "budget/frmNSCD.h"

#include "platform/forms/datacombo.h"
#include "platform/forms/datagrid.h"
#include "platform/text/vntext.h"
#include "core/globals.h"
#include "ui/numberbox_ui.h"
#include "core/sortcode.h"

#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QTextCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

#include <functional>

namespace {

// Focus and double-click events of the header boxes, passed to the window's
// handlers; the events go on to the boxes.
class HeaderEventFilter : public QObject {
public:
    HeaderEventFilter(QObject* parent, std::function<void(QObject*, QEvent*)> handler)
        : QObject(parent), handler_(std::move(handler))
    {
    }

    bool off = false;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (off)
            return false;
        switch (e->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::MouseButtonDblClick:
            handler_(o, e);
            break;
        default:
            break;
        }
        return false;
    }

private:
    std::function<void(QObject*, QEvent*)> handler_;
};

// A focus change that is no leaving: the box's own pop-up, or the window
// losing the focus to another (a message) and getting it back.
bool leftOnlyForAMoment(const QEvent* e)
{
    const Qt::FocusReason r = static_cast<const QFocusEvent*>(e)->reason();
    return r == Qt::PopupFocusReason || r == Qt::ActiveWindowFocusReason;
}

// The stored texts break their lines with CR LF, the editor with LF alone; a
// caret keeps its place in the text either way.
int positionWithoutCr(const QString& text, int caret)
{
    return caret - int(text.left(caret).count(u'\r'));
}

} // namespace

void frmNSCD::connectHeader()
{
    connect(DBCombotenkhoidonvi, &forms::DataCombo::listClicked, this, &frmNSCD::DBCombotenkhoidonvi_Click);
    connect(DBCombotenloaidonvi, &forms::DataCombo::listClicked, this, &frmNSCD::DBCombotenloaidonvi_Click);
    connect(DBCombotenquanhuyen, &forms::DataCombo::listClicked, this, &frmNSCD::DBCombotenquanhuyen_Click);
    connect(DBGridtinhnganh, &forms::DataGrid::DblClick, this, &frmNSCD::DBGridtinhnganh_DblClick);
    // The pick grid's second column stands for the abbreviation, which the
    // province list does not carry: it stays empty.
    DBGridtinhnganh->clearColumns();
    DBGridtinhnganh->addColumn(QStringLiteral("tendonvicap2"), QStringLiteral("Tên tỉnh, ngành, đơn vị trực thuộc KVR"),
                               260);
    DBGridtinhnganh->addColumn(QStringLiteral("chutat"), QStringLiteral("Chữ tắt"), 60);
    Txtto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the editor, which writes its text back.
    Txtto->setTabChangesFocus(true);

    auto* loc = new HeaderEventFilter(this, [this](QObject* o, QEvent* e) {
        const bool entering = e->type() == QEvent::FocusIn;
        if (e->type() == QEvent::MouseButtonDblClick) {
            if (o == Txtnhanxet)
                Txtnhanxet_DblClick();
            else if (o == Txtthuyetminh)
                Txtthuyetminh_DblClick();
            return;
        }
        if (leftOnlyForAMoment(e))
            return;
        if (o == DBGridtinhnganh) {
            if (!entering)
                DBGridtinhnganh_LostFocus();
        } else if (o == Txtto) {
            if (!entering)
                Txtto_LostFocus();
        } else if (o == Txtkhoidonvi || o == TxttencaptrenTT || o == TxtTendonvicap2) {
            auto* b = static_cast<QLineEdit*>(o);
            entering ? headerBoxGotFocus(b) : headerBoxLostFocus(b);
        }
    });
    for (QWidget* w : {static_cast<QWidget*>(Txtkhoidonvi), static_cast<QWidget*>(TxttencaptrenTT),
                       static_cast<QWidget*>(TxtTendonvicap2), static_cast<QWidget*>(Txtnhanxet),
                       static_cast<QWidget*>(Txtthuyetminh), static_cast<QWidget*>(DBGridtinhnganh),
                       static_cast<QWidget*>(Txtto)})
        w->installEventFilter(loc);
    // The window's members go before its boxes do: from then on the focus
    // changes of the teardown reach no handler.
    connect(&Data1, &QObject::destroyed, loc, [loc] { loc->off = true; });
}

// --- pick lists ---

void frmNSCD::pickFromList(forms::DataCombo* list, QLineEdit* box)
{
    if (!inEntryMode() || list->currentIndex() < 0)
        return;
    box->setText(list->boundText());
    Data1.setDataChanged(box, true);
    box->setFocus(Qt::OtherFocusReason);
}

void frmNSCD::DBCombotenkhoidonvi_Click()
{
    pickFromList(DBCombotenkhoidonvi, Txtkhoidonvi);
}

void frmNSCD::DBCombotenloaidonvi_Click()
{
    pickFromList(DBCombotenloaidonvi, Txtloaidonvi);
}

void frmNSCD::DBCombotenquanhuyen_Click()
{
    pickFromList(DBCombotenquanhuyen, TxtTendonvicap3);
}

// --- province and sector pick grid, district list ---

void frmNSCD::openProvinceGrid()
{
    const QString t = TxtTendonvicap2->text();
    RowCheck c;
    if (!t.isEmpty())
        c = [t](const db::RowRef& r) {
            return r.text(QStringLiteral("tendonvicap2")).contains(t, Qt::CaseInsensitive);
        };
    HienLuoiTraCuu(Datatinhnganh, DBGridtinhnganh, c);
}

void frmNSCD::DBGridtinhnganh_DblClick()
{
    if (inEntryMode() && Datatinhnganh.recordCount() > 0 && !Datatinhnganh.eof() && !Datatinhnganh.bof()) {
        TxtTendonvicap2->setText(Datatinhnganh.text(QStringLiteral("tendonvicap2")));
        Data1.setDataChanged(TxtTendonvicap2, true);
    }
    loadDistricts();
    TxtTendonvicap2->setFocus(Qt::OtherFocusReason);
}

void frmNSCD::DBGridtinhnganh_LostFocus()
{
    DBGridtinhnganh->hide();
}

void frmNSCD::loadDistricts()
{
    const db::Database& tk = mRun->reference;
    if (!tk.isOpen())
        return;
    const QString tableName = tk.qualify(QStringLiteral("donvidutoancap2"));
    const QString province = TxtTendonvicap2->text();
    // The province name is a bound value: a name with an apostrophe finds its
    // districts like any other. Names compare without regard to case, as the
    // unit names of the reports do.
    if (province.trimmed().isEmpty())
        Dataquanhuyen.setRecordSource(QStringLiteral("SELECT tendonvicap3 FROM ") + tableName + QStringLiteral(" WHERE 0"));
    else
        Dataquanhuyen.setRecordSource(QStringLiteral("SELECT tendonvicap3 FROM ") + tableName +
                                          QStringLiteral(" WHERE tendonvicap2 = ? COLLATE NOCASE ORDER BY madonvicap3"),
                                      {province});
    Dataquanhuyen.setRecordsetType(forms::DataView::Type::Snapshot);
    Dataquanhuyen.refresh();
}

// --- block, superior and province boxes ---

void frmNSCD::headerBoxGotFocus(QLineEdit* box)
{
    mTextOnEntry = box->objectName() + box->text();
}

void frmNSCD::headerBoxLostFocus(QLineEdit* box)
{
    const bool changed = box->objectName() + box->text() != mTextOnEntry;
    if (!changed)
        return;
    if (box == TxtTendonvicap2) {
        loadDistricts();
        return;
    }
    if (!inEntryMode())
        return;
    SharedState& g = G();
    if (box == Txtkhoidonvi)
        expandAbbreviationIn(box, keys::Forced, g.gRsKhoiDonVi, QStringLiteral("khoidonvi"));
    else
        expandAbbreviationIn(box, keys::Forced, g.gRsChuTat, QStringLiteral("chudu"));
    if (g.gDaThayDoi)
        Data1.setDataChanged(box, true);
}

// --- the long-text editor ---

void frmNSCD::Txtnhanxet_DblClick()
{
    openLongTextEditor(Txtnhanxet);
}

void frmNSCD::Txtthuyetminh_DblClick()
{
    openLongTextEditor(Txtthuyetminh);
}

void frmNSCD::openLongTextEditor(QLineEdit* source)
{
    if (mLuoiHienHanh)
        Txtto->setGeometry(mLuoiHienHanh->geometry());
    else
        Txtto->setGeometry(Txtto->parentWidget()->rect());
    const QString t = source->text();
    Txtto->setPlainText(QString(t).remove(u'\r'));
    QTextCursor c = Txtto->textCursor();
    c.setPosition(positionWithoutCr(t, source->cursorPosition()));
    Txtto->setTextCursor(c);
    Txtto->setReadOnly(source->isReadOnly());
    mLongTextSource = source->objectName();
    Txtto->show();
    Txtto->raise();
    HienLuoiTheoTen(mTenLuoiHienHanh, false);
    Txtto->setFocus(Qt::OtherFocusReason);
}

void frmNSCD::Txtto_LostFocus()
{
    if (!Txtto->isVisible())
        return;
    Txtto->hide();
    HienLuoiTheoTen(mTenLuoiHienHanh, true);
    if (inEntryMode()) {
        QLineEdit* target = mLongTextSource == QLatin1String("Txtthuyetminh") ? Txtthuyetminh : Txtnhanxet;
        const QString t = Txtto->toPlainText();
        const int caret = Txtto->textCursor().position();
        QString keptText = t;
        keptText.replace(u'\n', QStringLiteral("\r\n"));
        target->setText(keptText);
        target->setCursorPosition(caret + int(t.left(caret).count(u'\n')));
        Data1.setDataChanged(target, true);
        target->setFocus(Qt::OtherFocusReason);
    }
    Txtto->clear();
    mLongTextSource.clear();
}

// --- keys of the header boxes ---

bool frmNSCD::headerKey(QKeyEvent* e)
{
    const int k = e->key();
    QWidget* f = QApplication::focusWidget();
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    if (k == Qt::Key_F5) {
        if (f == TxttencaptrenTT) {
            // The own unit's direct superior.
            if (inEntryMode()) {
                DocThongTinDonVi();
                TxttencaptrenTT->setText(mDraft.unit.upperLevel);
                Data1.setDataChanged(TxttencaptrenTT, true);
            }
            return true;
        }
        if (f == TxtTendonvicap2) {
            mOGoiTraCuu = f;
            openProvinceGrid();
            return true;
        }
        return false;
    }
    if (!enter || (e->modifiers() & Qt::ControlModifier))
        return false;
    if (f == DBGridtinhnganh) {
        DBGridtinhnganh_DblClick();
        return true;
    }
    if (f == Txtkhoidonvi) {
        if (inEntryMode()) {
            expandAbbreviationIn(Txtkhoidonvi, keys::Enter, G().gRsKhoiDonVi, QStringLiteral("khoidonvi"));
            if (G().gDaThayDoi)
                Data1.setDataChanged(Txtkhoidonvi, true);
        }
        return false; // Enter goes on to the next box
    }
    // A line break at the caret of the free texts (before a selection).
    if (f == Txtto) {
        if (Txtto->isReadOnly() || mLongTextSource.isEmpty())
            return true;
        QTextCursor c = Txtto->textCursor();
        c.setPosition(std::min(c.position(), c.anchor()));
        c.insertText(QStringLiteral("\n"));
        Txtto->setTextCursor(c);
        return true;
    }
    if (f == Txtnhanxet || f == Txtthuyetminh) {
        auto* b = static_cast<QLineEdit*>(f);
        if (b->isReadOnly())
            return true;
        const int p = b->hasSelectedText() ? b->selectionStart() : b->cursorPosition();
        const QString t = b->text();
        b->setText(t.left(p) + QStringLiteral("\r\n") + t.mid(p));
        b->setCursorPosition(p + 2);
        Data1.setDataChanged(b, true);
        return true;
    }
    return false;
}
