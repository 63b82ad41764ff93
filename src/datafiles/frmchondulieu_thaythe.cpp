// The replacement panel of the data-file window: the list of lists, the
// used values and the catalogue values, F5, Enter and F4, the checks before
// "&Thay" and the replacement itself (datafiles/replace.h).
#include "datafiles/frmchondulieu.h"
#include "datafiles/replace.h"
#include "lookup/lookuprequest_ui.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/runcontext.h"
#include "core/sortcode.h"
#include "core/runcontext.h"
#include "platform/db/session.h"
#include "platform/forms/namedwidgets.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

// Reloads a combo from one recordset, with rows in recordset order. The combo is cleared before
// the column is looked up, so a recordset without a column named Itemdadung leaves it empty. The
// old-value and catalogue queries both come through here, so both must name their value column
// Itemdadung.
void fillCombo(QComboBox* combo, const db::Recordset& rs)
{
    combo->clear();
    const int col = rs.fieldIndex(QStringLiteral("Itemdadung"));
    if (col < 0)
        return;
    for (int i = 0; i < rs.recordCount(); ++i)
        combo->addItem(rs.valueAt(i, col).toString());
}

} // namespace

// Builds the widgets under Frame1, which owns them through Qt's parent link, then lays them out
// and connects them. The combos stay empty here; fillReplaceLists and Combotenbangthamkhao_Click
// fill them.
void frmchondulieu::buildReplacePanel()
{
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* g = new QGridLayout(Frame1);
    Lblthaythe = new QLabel(Frame1);
    Lblthaythe->setObjectName(QStringLiteral("Lblthaythe"));
    Lblthaythe->setWordWrap(true);
    Lblthaythe->setStyleSheet(QStringLiteral("color: blue"));
    Label5 = new QLabel(QStringLiteral("Chọn bảng tham khảo"), Frame1);
    Label5->setObjectName(QStringLiteral("Label5"));
    Combotenbangthamkhao = new QComboBox(Frame1);
    Combotenbangthamkhao->setObjectName(QStringLiteral("Combotenbangthamkhao"));
    Combotenbangthamkhao->setEditable(false);
    Label6 = new QLabel(QStringLiteral("Chọn nội dung cũ cần thay"), Frame1);
    Label6->setObjectName(QStringLiteral("Label6"));
    DBCombo1 = new QComboBox(Frame1);
    DBCombo1->setObjectName(QStringLiteral("DBCombo1"));
    DBCombo1->setEditable(true);
    // Without NoInsert, pressing Enter in this editable combo would add the typed text to its
    // list, where it would look like a value already used in the data.
    DBCombo1->setInsertPolicy(QComboBox::NoInsert);
    Label7 = new QLabel(QStringLiteral("Chọn nội dung mới sẽ thay"), Frame1);
    Label7->setObjectName(QStringLiteral("Label7"));
    // The new value is typed in Txtthaythe; DBCombo2 beside it offers the
    // catalogue values and copies a picked one into it.
    Txtthaythe = forms::namedLineEdit(Frame1, "Txtthaythe");
    DBCombo2 = new QComboBox(Frame1);
    DBCombo2->setObjectName(QStringLiteral("DBCombo2"));
    DBCombo2->setEditable(false);
    // ClickFocus keeps this combo out of the Tab chain, so Tab goes from Txtthaythe straight to
    // cmdthaythe.
    DBCombo2->setFocusPolicy(Qt::ClickFocus);
    cmdthaythe = forms::namedButton(Frame1, "cmdthaythe", QStringLiteral("&Thay"));
    cmdketthuc = forms::namedButton(Frame1, "cmdketthuc", QStringLiteral("&Kết thúc"));
    g->addWidget(Lblthaythe, 0, 0, 1, 3);
    g->addWidget(Label5, 1, 0);
    g->addWidget(Combotenbangthamkhao, 1, 1, 1, 2);
    g->addWidget(Label6, 2, 0);
    g->addWidget(DBCombo1, 2, 1, 1, 2);
    g->addWidget(Label7, 3, 0);
    g->addWidget(Txtthaythe, 3, 1);
    g->addWidget(DBCombo2, 3, 2);
    g->setColumnStretch(1, 3);
    g->setColumnStretch(2, 2);
    auto* b = new QHBoxLayout;
    b->addStretch(1);
    b->addWidget(cmdthaythe);
    b->addWidget(cmdketthuc);
    g->addLayout(b, 4, 0, 1, 3);
    // The empty row 5 takes the spare height, which keeps the controls together at the top of the
    // frame.
    g->setRowStretch(5, 1);
    setTabOrder(Combotenbangthamkhao, DBCombo1);
    setTabOrder(DBCombo1, Txtthaythe);
    setTabOrder(Txtthaythe, cmdthaythe);
    setTabOrder(cmdthaythe, cmdketthuc);

    // activated fires on a user's choice, not when code changes the index. Refilling or resetting
    // the combos therefore does not run these handlers or overwrite Txtthaythe.
    connect(Combotenbangthamkhao, &QComboBox::activated, this, [this] { Combotenbangthamkhao_Click(); });
    connect(DBCombo2, &QComboBox::activated, this, &frmchondulieu::DBCombo2_Click);
    connect(cmdthaythe, &QPushButton::clicked, this, &frmchondulieu::cmdthaythe_Click);
    connect(cmdketthuc, &QPushButton::clicked, this, &frmchondulieu::cmdketthuc_Click);
    // The combo and its inner line edit receive mouse presses separately (arrow and text area), so
    // both need the filter.
    DBCombo1->installEventFilter(this);
    if (DBCombo1->lineEdit())
        DBCombo1->lineEdit()->installEventFilter(this);
}

// Loads the names of the replaceable lists and leaves none chosen.
void frmchondulieu::fillReplaceLists()
{
    Combotenbangthamkhao->clear();
    for (const datafiles::ReplaceList& d : datafiles::replaceLists())
        Combotenbangthamkhao->addItem(d.text);
    // Qt selects the first item added to an empty combo. Going back to -1 makes currentText()
    // empty, which the other methods test to tell that no list is chosen.
    Combotenbangthamkhao->setCurrentIndex(-1);
    DBCombo1->clear();
    DBCombo2->clear();
}

// Reads the used values and the catalogue values of the chosen list and resets both entry fields.
// It runs on a user's choice and again after a successful replacement, so the used values reflect
// the changed data.
void frmchondulieu::Combotenbangthamkhao_Click()
{
    const WriteContext& c = run_->get();
    const int slot = datafiles::slotOfList(Combotenbangthamkhao->currentText());
    if (slot == 13)
        datafiles::updateAssetQuery(c);
    // A list that cannot be read keeps what its combo showed.
    const QString oldSql = datafiles::usedValuesSql(c, slot);
    if (!oldSql.isEmpty()) {
        // Reading into a local recordset first means a failed query does not overwrite the member
        // or the combo.
        db::Recordset rs = db::Recordset::snapshot(*c.session, oldSql);
        if (rs.ok()) {
            Datadulieudadung = rs;
            fillCombo(DBCombo1, Datadulieudadung);
        }
    }
    const QString newSql = datafiles::referenceValuesSql(c, slot);
    if (!newSql.isEmpty()) {
        db::Recordset rs = db::Recordset::snapshot(*c.session, newSql);
        if (rs.ok()) {
            Databangthamkhao = rs;
            fillCombo(DBCombo2, Databangthamkhao);
        }
    }
    // Filling the combo selects its first row, which would otherwise stand as the old value
    // without the user having picked it. The text is cleared separately because setting an index
    // that is already -1 does not remove typed text.
    DBCombo1->setCurrentIndex(-1);
    DBCombo1->setEditText(QString());
    DBCombo2->setCurrentIndex(-1);
    Txtthaythe->clear();
    DBCombo1->setFocus();
}

void frmchondulieu::DBCombo1_Click()
{
    if (Combotenbangthamkhao->currentText().isEmpty()) {
        showNotice(QStringLiteral("Phải chọn tên bảng tham khảo định dùng trước!"), NoticeKind::Ok);
        Combotenbangthamkhao->setFocus();
    }
}

void frmchondulieu::DBCombo2_Click(int row)
{
    if (row >= 0)
        Txtthaythe->setText(DBCombo2->itemText(row));
}

// Swallows a mouse press on the old-value field while no list is chosen, so the popup does not
// open and the notice appears instead. Keyboard entry is not stopped here; cmdthaythe_Click
// repeats the check.
bool frmchondulieu::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == DBCombo1 || (DBCombo1 && watched == DBCombo1->lineEdit())) && event->type() == QEvent::MouseButtonPress &&
        Combotenbangthamkhao->currentText().isEmpty()) {
        DBCombo1_Click();
        return true;
    }
    return forms::FormWindow::eventFilter(watched, event);
}

// Opens the lookup for the old-value or new-value field and puts the picked name back into that
// same field. Only slots 1 and 2 have a lookup; for other slots it just repaints.
void frmchondulieu::f5(QWidget* target)
{
    const int slot = datafiles::slotOfList(Combotenbangthamkhao->currentText());
    const bool old = target == DBCombo1 || (DBCombo1 && target == DBCombo1->lineEdit());
    if (!old && target != Txtthaythe)
        return;
    if (slot != 1 && slot != 2) {
        repaint();
        return;
    }
    const QString typed = old ? DBCombo1->currentText() : Txtthaythe->text();
    QString condition;
    // The typed text becomes a "contains" filter: if LamSachChuoi returns "Ke" unchanged, slot 1
    // gives tenphongban like '*Ke*'. An empty field gives no condition.
    if (!typed.isEmpty())
        condition = (slot == 1 ? QStringLiteral("tenphongban like '*") : QStringLiteral("tendoituong like '*")) +
                    LamSachChuoi(typed) + QStringLiteral("*'");
    const auto p = MoBangTraCuu(run_->get(), slot == 1 ? QStringLiteral("bangphongban") : QStringLiteral("Bangdoituong"),
                                old ? QStringLiteral("dadung") : QStringLiteral("bangthamkhao"), condition, QString(),
                                QString(), this, old ? static_cast<QWidget*>(DBCombo1) : Txtthaythe);
    if (p) {
        // The name sits in a different half of the returned pair: second for slot 1, first for
        // slot 2. With no pick, the field keeps its text.
        const QString picked = slot == 1 ? p->second : p->first;
        if (old)
            DBCombo1->setEditText(picked);
        else
            Txtthaythe->setText(picked);
    }
    repaint();
}

// Returns true for the keys it handles. The modifiers are stored before the visibility test, so
// they are recorded for the other tasks too.
bool frmchondulieu::formKeyUp(QKeyEvent* e)
{
    lastShift_ = e->modifiers().toInt();
    if (!Frame1->isVisible())
        return false;
    QWidget* focus = focusWidget();
    if (e->key() == Qt::Key_F5) {
        f5(focus);
        return true;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focus == Txtthaythe &&
        datafiles::slotOfList(Combotenbangthamkhao->currentText()) == 1) {
        QString text = Txtthaythe->text();
        int caret = Txtthaythe->cursorPosition();
        // ThayChuTat works on local copies of the text and caret, which are written back below.
        // setText moves the cursor to the end, so the caret must be set after it, limited to the
        // new length: caret 7 in a 4-character text becomes 4.
        G().gDaThayDoi = ThayChuTat(text, caret, keys::Forced, G().gRsPhongBan, QStringLiteral("tenphongban"), QStringLiteral("Maphongban"));
        Txtthaythe->setText(text);
        Txtthaythe->setCursorPosition(qMin(caret, int(text.size())));
        return true;
    }
    // F4 empties the focused field. Clearing the list combo this way does not fire activated, so
    // the value fields keep their contents.
    if (e->key() == Qt::Key_F4) {
        if (auto* line = qobject_cast<QLineEdit*>(focus))
            line->clear();
        else if (auto* combo = qobject_cast<QComboBox*>(focus))
            combo->isEditable() ? combo->setEditText(QString()) : combo->setCurrentIndex(-1);
        return true;
    }
    return false;
}

void frmchondulieu::cmdthaythe_Click()
{
    // Later checks overwrite earlier messages, so one notice appears: with all three fields empty,
    // it is the one about the new value.
    QString message;
    if (Combotenbangthamkhao->currentText().isEmpty())
        message = QStringLiteral("Phải chọn tên bảng tham khảo định dùng trước!");
    if (DBCombo1->currentText().isEmpty())
        message = QStringLiteral("Phải chọn nội dung cũ cần thay!");
    // A value of blanks only would empty every field that holds the old one.
    if (Txtthaythe->text().trimmed().isEmpty())
        message = QStringLiteral("Phải nhập nội dung mới sẽ dùng để thay nội dung cũ!");
    if (!message.isEmpty()) {
        showNotice(message, NoticeKind::Ok);
        Combotenbangthamkhao->setFocus();
        return;
    }
    const int slot = datafiles::slotOfList(Combotenbangthamkhao->currentText());
    // The tool was opened on an administrator's login: the replacement is
    // done with that administrator's rights.
    WriteContext ctx = run_->get();
    // ctx is a copy, so the changed rights apply to this replacement and not to the window's own
    // context.
    ctx.rights = G().gQuyenQuanTri;
    const datafiles::ReplaceResult r =
        datafiles::replaceValue(ctx, slot, DBCombo1->currentText(), Txtthaythe->text(), Txtthaythe->text());
    // On failure the typed values stay in place, so the user can correct them and try again.
    if (!r.ok) {
        showNotice(r.message, NoticeKind::Ok);
        if (r.message == QString::fromUtf8(datafiles::kReplaceError))
            Combotenbangthamkhao->setFocus();
        return;
    }
    Combotenbangthamkhao_Click();
    showNotice(QStringLiteral("Đã thay xong!"), NoticeKind::Ok);
    carrymark::tell(ctx, r.staleCarry, QStringLiteral("Việc thay nội dung vừa làm"));
    DBCombo1->setEditText(QString());
    Txtthaythe->clear();
    DBCombo1->setFocus();
}

void frmchondulieu::cmdketthuc_Click()
{
    closeDataWindow();
}
