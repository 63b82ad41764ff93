/*
 * The common frame of the catalogue windows: a list with navigator, entry boxes and a row of
 * buttons, run by one mode that is View, New or Edit. Opening the list or cancelling goes through
 * backToView(), which shows the current row and locks the boxes; Add and Edit go through
 * enterMode() to the window's own beginAdd() or beginEdit(). setButtons() derives what is enabled
 * from the mode, the view-only flag and the current row, and the list is frozen outside View, so
 * that a save meets the row the edit began on. Writes go through catalogwrite. A window can also
 * serve as a picker, by showPick() and takePick().
 */
#include "catalogs/catalogframe_ui.h"
#include "catalogs/catalogwrite.h"
#include "lookup/codechecks.h"
#include "lookup/findcondition.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/dataview.h"
#include "platform/report/reportrunner.h"
#include "platform/text/vntext.h"
#include "core/globals.h"
#include "core/messages.h"
#include "startup/referencelists.h"
#include "core/rights.h"
#include "core/shell.h"
#include "core/sortcode.h"
#include "core/writecontext.h"
#include "core/writefailure.h"

#include <QtGui/QKeyEvent>
#include <utility>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace catalogframe {

// The value of gKetQuaTraCuu that tells waitingForPick() that a caller expects a row from this
// list.
const QString kPickWaiting = QStringLiteral("frmthamkhaodat");

bool sameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Adds one condition in step to three lists, so that the nth parameter belongs to the nth clause
// of `where`. With field "ten" and text "abc" it adds the clause jetlike(ten, ?) and the parameter
// "*abc*". An unticked box or a blank text adds nothing. `field` goes into the SQL as it stands
// and must be a column name.
void FilterSet::add(QCheckBox* box, const QString& text, const char* field)
{
    const QString t = LamSachChuoi(text.trimmed());
    if (!box->isChecked() || t.isEmpty())
        return;
    canon << QStringLiteral(" (%1 like '*%2*') ").arg(QLatin1String(field), t);
    where << QStringLiteral("jetlike(%1, ?)").arg(QLatin1String(field));
    params << QStringLiteral("*") + t + QStringLiteral("*");
}

// Begins with " and " so that it can follow an existing condition, and is empty when no filter
// applies.
QString FilterSet::canonText() const
{
    return canon.isEmpty() ? QString() : QStringLiteral(" and ") + canon.join(QStringLiteral(" and "));
}

} // namespace catalogframe

using catalogframe::sameText;

CatalogFrame::CatalogFrame(const RunContext& run, QWidget* parent, Layout layout)
    : forms::FormDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), run_(run)
{
    setModal(true);
    Data1 = new forms::DataView(this);
    Data1->setObjectName(QStringLiteral("Data1"));
    DBGrid1 = new forms::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAllowUpdate(false);
    // A list is read, not typed into: Tab goes on to the buttons.
    DBGrid1->setTabKeyNavigation(false);
    DBGrid1->setDataSource(Data1);
    // A window with another layout builds its own parts with the make functions and must call
    // wireFrame() once its buttons exist.
    if (layout == Layout::Standard)
        buildStandardLayout();
}

CatalogFrame::~CatalogFrame() = default;

void CatalogFrame::buildStandardLayout()
{
    auto* main = new QVBoxLayout(this);
    makeBanner(main, false);

    auto* entry = new QWidget(this);
    entry->setObjectName(QStringLiteral("vungNhap"));
    // addBox() places its labels and boxes in this grid, so in the standard layout it can be used
    // once the constructor has run.
    entryGrid_ = new QGridLayout(entry);
    entryGrid_->setContentsMargins(0, 0, 0, 0);
    entryGrid_->setVerticalSpacing(2);
    main->addWidget(entry);

    // The list is read-only: every write goes through the window's save.
    Data1->setRecordsetType(forms::DataView::Type::Snapshot);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setMinimumHeight(220);
    main->addWidget(DBGrid1, 1);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    makeNavigator(bar);
    main->addLayout(bar);

    buttonRow_ = new QHBoxLayout;
    cmdAdd = makeButton(buttonRow_, "cmdAdd", QStringLiteral("&Nạp mới"));
    Cmdsua = makeButton(buttonRow_, "Cmdsua", QStringLiteral("&Sửa"));
    cmdDelete = makeButton(buttonRow_, "cmdDelete", QStringLiteral("&Xoá"));
    cmdUpdate = makeButton(buttonRow_, "cmdUpdate", QStringLiteral("&Ghi đĩa"));
    cmdclose = makeButton(buttonRow_, "cmdclose", QStringLiteral("&Kết thúc"));
    main->addLayout(buttonRow_);
    // Last, because it connects the buttons made above and makes cmdclose the cancel button.
    wireFrame();
}

void CatalogFrame::makeBanner(QVBoxLayout* lay, bool upper)
{
    lbltrangthai = new QLabel(this);
    lbltrangthai->setObjectName(QStringLiteral("lbltrangthai"));
    lbltrangthai->setAlignment(Qt::AlignCenter);
    lbltrangthai->setAutoFillBackground(true);
    QFont f = lbltrangthai->font();
    f.setBold(true);
    if (upper)
        f.setCapitalization(QFont::AllUppercase);
    else
        f.setPointSizeF(f.pointSizeF() + 1);
    lbltrangthai->setFont(f);
    lbltrangthai->setMinimumHeight(26);
    lay->addWidget(lbltrangthai);
}

void CatalogFrame::makeNavigator(QHBoxLayout* row)
{
    Data1Bar = new QWidget(this);
    Data1Bar->setObjectName(QStringLiteral("Data1Bar"));
    auto* bar = new QHBoxLayout(Data1Bar);
    bar->setContentsMargins(0, 0, 0, 0);
    auto navButton = [&](const char* name, const QString& text, auto move) {
        auto* b = new QToolButton(Data1Bar);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setFocusPolicy(Qt::NoFocus);
        // The navigator does nothing while Data1 is disabled, which is the case during an edit, or
        // while the list is empty.
        connect(b, &QToolButton::clicked, this, [this, move] {
            if (Data1->isEnabled() && Data1->recordCount() > 0)
                move();
        });
        return b;
    };
    bar->addWidget(navButton("Data1First", QStringLiteral("|◀"), [this] { Data1->moveFirst(); }));
    bar->addWidget(navButton("Data1Previous", QStringLiteral("◀"), [this] {
        // Positions count from 0, so at 0 there is no earlier row; without the test the list would
        // move before its first row.
        if (Data1->absolutePosition() > 0)
            Data1->movePrevious();
    }));
    Data1Caption = new QLabel(QStringLiteral("0/0"), Data1Bar);
    Data1Caption->setObjectName(QStringLiteral("Data1Caption"));
    Data1Caption->setAlignment(Qt::AlignCenter);
    Data1Caption->setFrameShape(QFrame::StyledPanel);
    bar->addWidget(Data1Caption, 1);
    bar->addWidget(navButton("Data1Next", QStringLiteral("▶"), [this] {
        // In a list of 5 rows the last position is 4, and 4 + 1 is not below 5, so the move stops
        // there.
        if (Data1->absolutePosition() + 1 < Data1->recordCount())
            Data1->moveNext();
    }));
    bar->addWidget(navButton("Data1Last", QStringLiteral("▶|"), [this] { Data1->moveLast(); }));
    row->addWidget(Data1Bar, 1);
}

QPushButton* CatalogFrame::makeButton(QHBoxLayout* row, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    // A dialog makes its push buttons auto-default, so that Enter in a box would click one; both
    // flags are turned off to leave Enter to the key handlers.
    b->setAutoDefault(false);
    b->setDefault(false);
    row->addWidget(b);
    return b;
}

forms::DataView* CatalogFrame::makeFilterSource(const char* name)
{
    auto* v = new forms::DataView(this);
    v->setObjectName(QLatin1String(name));
    v->setRecordsetType(forms::DataView::Type::Snapshot);
    // Marks errors of a filter's list as handled without a message, so a list that cannot be read
    // does not interrupt the user.
    connect(v, &forms::DataView::Error, this, [](int, const QString&, bool* handled) { *handled = true; });
    return v;
}

QGridLayout* CatalogFrame::makeFilterFrame()
{
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    return new QGridLayout(Frame1);
}

QCheckBox* CatalogFrame::makeFilterBox(QGridLayout* fl, const char* name, const QString& caption, int col)
{
    // The parent is Frame1, so makeFilterFrame() must have been called before.
    auto* c = new QCheckBox(caption, Frame1);
    c->setObjectName(QLatin1String(name));
    fl->addWidget(c, 0, col);
    return c;
}

forms::DataCombo* CatalogFrame::makeCombo(QWidget* parent, const char* name, bool editable)
{
    auto* c = new forms::DataCombo(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(editable);
    return c;
}

// Expects the five standard buttons and Data1 to exist. The mode tests in the slots repeat what
// setButtons() shows by enabling, so a click that arrives in the wrong mode has no effect.
void CatalogFrame::wireFrame()
{
    setCancelButton(cmdclose);
    connect(cmdAdd, &QPushButton::clicked, this, &CatalogFrame::onAdd);
    connect(Cmdsua, &QPushButton::clicked, this, &CatalogFrame::onEdit);
    connect(cmdUpdate, &QPushButton::clicked, this, [this] {
        if (mode_ == WindowMode::View || viewOnly_)
            return;
        // The button's key (Alt+G) clicks it where the focus stands: leave the
        // box first, as a click with the mouse does, so that its rules on
        // leaving (cleaning, abbreviations, checks) run before the save. A
        // rule that keeps the focus in its box refuses the save.
        if (QWidget* f = QApplication::focusWidget(); f && f != cmdUpdate && isAncestorOf(f)) {
            cmdUpdate->setFocus(Qt::OtherFocusReason);
            // The leaving rules run inside setFocus(). If one of them moved the focus elsewhere or
            // put the window back to View, there is nothing left to save.
            if (QApplication::focusWidget() != cmdUpdate || mode_ == WindowMode::View)
                return;
        }
        save();
    });
    connect(cmdDelete, &QPushButton::clicked, this, [this] {
        // Deleting needs View mode, an edit right and a row that is not built in, the same
        // conditions under which setButtons() enables the button.
        if (mode_ == WindowMode::View && !viewOnly_ && !(hasBuiltInRows() && isBuiltInRow()))
            deleteRow();
    });
    connect(cmdclose, &QPushButton::clicked, this, [this] {
        if (mode_ == WindowMode::View)
            closeWindow();
    });
    connect(Data1, &forms::DataView::Reposition, this, &CatalogFrame::onReposition);
    connect(Data1, &forms::DataView::Error, this, [this](int, const QString& message, bool* handled) {
        // quiet_ is set by openList(), whose caller reports the failure itself; the error still
        // counts as handled.
        if (!quiet_)
            showNotice(accessFailure(run_, QStringLiteral("Danh mục, Data1"), message), NoticeKind::Ok);
        if (handled)
            *handled = true;
    });
    cmdUpdate->setEnabled(false);
}

// Makes a labelled box that starts read-only, as the window starts in View. An entry row takes two
// grid rows, the label above the box: row 1 uses grid rows 2 and 3. A maxLength of 0 leaves the
// length at Qt's default.
QLineEdit* CatalogFrame::addBox(const QString& name, const QString& label, int maxLength, int row, int col, int colSpan,
                                QLabel** labelOut)
{
    auto* l = new QLabel(label, this);
    // The label takes the box's name without its first character: box "Tma" gets label "Lblma".
    l->setObjectName(QStringLiteral("Lbl") + name.mid(1));
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    box->setReadOnly(true);
    l->setBuddy(box);
    entryGrid_->addWidget(l, row * 2, col, 1, colSpan);
    entryGrid_->addWidget(box, row * 2 + 1, col, 1, colSpan);
    // textChanged also fires when code sets a different text, so showing another row marks boxes
    // as well as typing does.
    connect(box, &QLineEdit::textChanged, this, [this, box] { changed_.insert(box); });
    if (labelOut)
        *labelOut = l;
    return box;
}

// Builds a box for each column of the table and a grid column for those with a caption, `fields`
// giving the stored column by column number. It can be called again for more columns: they are
// appended, and their order is the order of entryBoxes().
void CatalogFrame::addColumns(const QList<CatalogColumn>& table, const QHash<int, QString>& fields, const BoxMaker& makeBox)
{
    for (const CatalogColumn& c : table) {
        QLineEdit* b = makeBox ? makeBox(c) : addBox(QLatin1String(c.box), QString::fromUtf8(c.label), c.maxLength, c.row, c.column);
        if (c.cleaned)
            cleanOnLeave(b);
        if (c.caption)
            DBGrid1->addColumn(fields.value(c.col), QString::fromUtf8(c.caption), c.width);
        // boxes_ and fields_ share the column number as key; showColumns(), columnsAsStored() and
        // boxOfField() rely on finding both under it.
        boxes_.insert(c.col, b);
    }
    columns_ << table;
    fields_.insert(fields);
}

QList<QLineEdit*> CatalogFrame::entryBoxes() const
{
    QList<QLineEdit*> out;
    for (const CatalogColumn& c : columns_)
        out << boxes_.value(c.col);
    return out;
}

void CatalogFrame::showColumns()
{
    for (const CatalogColumn& c : columns_)
        boxes_.value(c.col)->setText(Data1->text(fields_.value(c.col)));
}

// Compares without regard to case, so a change of capitals alone still counts as stored.
bool CatalogFrame::columnsAsStored() const
{
    for (const CatalogColumn& c : columns_)
        if (!vntext::equalNoCase(boxes_.value(c.col)->text(), Data1->text(fields_.value(c.col))))
            return false;
    return true;
}

// Finds the box for a stored column name, ignoring case, and gives nullptr for a column that has
// no box here.
QLineEdit* CatalogFrame::boxOfField(const QString& field) const
{
    for (const CatalogColumn& c : columns_)
        if (fields_.value(c.col).compare(field, Qt::CaseInsensitive) == 0)
            return boxes_.value(c.col);
    return nullptr;
}

void CatalogFrame::reportSaveError(const catalogwrite::RowSaved& r)
{
    reportWriteError(r.message);
    // For a duplicate, the box of the clashing column gets the focus with its text selected, ready
    // to be overtyped. Other errors leave the focus alone.
    if (QLineEdit* b = r.duplicate.isEmpty() ? nullptr : boxOfField(r.duplicate))
        selectBox(b, int(b->text().trimmed().size()));
}

// Runs the row's uniqueness rules ahead of the save and reports a clash in the same way as a
// failed save. Returns true when the row was refused.
bool CatalogFrame::refusedAsDuplicate(const catalogwrite::RowSave& row)
{
    QString column;
    const QString message = catalogwrite::duplicateOf(writeContext(), row, &column);
    if (message.isEmpty())
        return false;
    catalogwrite::RowSaved r;
    r.message = message;
    r.duplicate = column;
    reportSaveError(r);
    return true;
}

void CatalogFrame::cleanOnLeave(QLineEdit* box)
{
    connect(box, &QLineEdit::editingFinished, this, [box] {
        if (box->isReadOnly())
            return;
        const QString clean = LamSachChuoi(box->text());
        // Set just when cleaning changed something, because setText() also moves the cursor and
        // clears the undo history.
        if (clean != box->text())
            box->setText(clean);
    });
}

bool CatalogFrame::abbreviationRefused(const QString& nameCol, QLineEdit* box)
{
    // Checks a row with this one column. In New mode it has id 0, otherwise the id of the row
    // being edited.
    catalogwrite::RowSave row = listRow(mode_ == WindowMode::New, {QStringLiteral("chutat")}, {box->text()});
    row.unique << catalogwrite::abbreviationRule(nameCol);
    const QString message = catalogwrite::duplicateOf(writeContext(), row);
    if (message.isEmpty())
        return false;
    showNotice(message, NoticeKind::Ok);
    selectBox(box, int(box->text().trimmed().size()));
    return true;
}

// Returns true for the keys it claims, even when the mode leaves them without effect: Enter during
// an edit is swallowed and starts no search. Enter searches from new and F3 goes on to the next
// hit; F4 empties the focused box if it is writable.
bool CatalogFrame::searchKeys(QKeyEvent* e, const std::function<void(bool next)>& find)
{
    switch (e->key()) {
    case Qt::Key_F4:
        if (auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            if (!box->isReadOnly())
                box->clear();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mode_ == WindowMode::View)
            find(false);
        return true;
    case Qt::Key_F3:
        // Only in view mode, so that an edit stays on the row it began on.
        if (mode_ == WindowMode::View)
            find(true);
        return true;
    default:
        return false;
    }
}

db::Recordset CatalogFrame::query(const QString& sql, const db::Params& params) const
{
    // A closed database gives an empty recordset, so callers need no test of their own before
    // asking.
    if (!database_.isOpen())
        return db::Recordset();
    return database_.session()->query(sql, params);
}

void CatalogFrame::addButton(QPushButton* b)
{
    b->setAutoDefault(false);
    b->setDefault(false);
    // Inserted in front of cmdclose, which keeps the closing button at the end of the row.
    buttonRow_->insertWidget(buttonRow_->indexOf(cmdclose), b);
}

// Loads the list and ends in View on the first row. Returns false for a closed database or a
// failed read, and then leaves mode, boxes and buttons untouched.
bool CatalogFrame::openList(const db::Database& database, const QString& sql, const db::Params& params)
{
    // Stored even when the database is closed, because query(), qualified() and listFile() work
    // from this member.
    database_ = database;
    if (!database.isOpen())
        return false;
    Data1->setDatabase(database);
    Data1->setRecordSource(sql, params);
    // The opener reports a list that cannot be read; the view keeps quiet.
    quiet_ = true;
    const bool ok = Data1->refresh();
    quiet_ = false;
    if (!ok)
        return false;
    if (Data1->recordCount() > 0) {
        Data1->moveLast();
        Data1->moveFirst();
    }
    // Called for an empty list too, so that the boxes, the banner and the buttons match it.
    backToView();
    return true;
}

void CatalogFrame::setViewOnly(bool on)
{
    viewOnly_ = on;
    setButtons();
}

// Tells the user when the right is missing, so it should be asked once for each opening and not as
// a silent test.
bool CatalogFrame::mayEdit(const RunContext& run)
{
    if (rights::holds(run.rights, QStringLiteral("s")))
        return true;
    showNotice(QStringLiteral("Bạn chỉ có quyền xem, không có quyền nạp sửa số liệu!"), NoticeKind::Ok);
    return false;
}

QString CatalogFrame::viewCaption() const
{
    return QStringLiteral("Xem danh mục ") + TxtTenbang;
}

QString CatalogFrame::addCaption() const
{
    return QStringLiteral("Nạp danh mục ") + TxtTenbang;
}

QString CatalogFrame::editCaption() const
{
    return QStringLiteral("Sửa danh mục ") + TxtTenbang;
}

QWidget* CatalogFrame::firstBox() const
{
    const auto boxes = entryBoxes();
    return boxes.isEmpty() ? nullptr : boxes.first();
}

void CatalogFrame::lockBoxes()
{
    for (QLineEdit* b : entryBoxes())
        b->setReadOnly(true);
}

// A row is built in when `cothesua` holds K. The field is looked up first, because a list without
// it has no built-in rows.
bool CatalogFrame::isBuiltInRow() const
{
    return onRow() && Data1->recordset().hasField(QStringLiteral("cothesua")) &&
           Data1->text(QStringLiteral("cothesua")).trimmed().compare(u"K", Qt::CaseInsensitive) == 0;
}

// Gives 0 when no row is current. A RowSave with id 0 adds a row, so an edit must have a current
// row, which onEdit() checks.
qint64 CatalogFrame::currentId() const
{
    return onRow() ? Data1->value(QStringLiteral("id")).toLongLong() : 0;
}

int CatalogFrame::rowCount() const
{
    return Data1->recordCount();
}

bool CatalogFrame::onRow() const
{
    return Data1->isOpen() && Data1->absolutePosition() >= 0;
}

void CatalogFrame::setBanner(const QString& text, bool working)
{
    lbltrangthai->setText(text);
    QPalette p = lbltrangthai->palette();
    if (working) {
        p.setColor(QPalette::WindowText, Qt::yellow);
        p.setColor(QPalette::Window, Qt::red);
    } else {
        const QPalette app = QApplication::palette();
        p.setColor(QPalette::WindowText, app.color(QPalette::Highlight));
        p.setColor(QPalette::Window, app.color(QPalette::Button));
    }
    lbltrangthai->setPalette(p);
}

// Must run after a change of mode, of viewOnly_ or of the current row, since the enabled states
// depend on all three.
void CatalogFrame::setButtons()
{
    const bool view = mode_ == WindowMode::View;
    const bool builtIn = hasBuiltInRows() && isBuiltInRow();
    // The button that started a mode becomes its cancel button, which toggleOff() carries out.
    cmdAdd->setText(mode_ == WindowMode::New ? QStringLiteral("&Huỷ nạp") : QStringLiteral("&Nạp mới"));
    Cmdsua->setText(mode_ == WindowMode::Edit ? QStringLiteral("&Huỷ sửa") : QStringLiteral("&Sửa"));
    cmdAdd->setEnabled(!viewOnly_ && mode_ != WindowMode::Edit);
    // A built-in row blocks Edit in View mode unless the window allows it. Once in Edit the button
    // stays enabled, as it is then the way to cancel.
    Cmdsua->setEnabled(!viewOnly_ && mode_ != WindowMode::New && !(view && builtIn && !builtInEditable()));
    cmdDelete->setEnabled(!viewOnly_ && view && !builtIn);
    cmdUpdate->setEnabled(!viewOnly_ && !view);
    cmdclose->setEnabled(view);
    // Freezes the list during New and Edit: the id and the stored values are read from the current
    // row at save time, so it must not move meanwhile.
    Data1->setEnabled(view);
    DBGrid1->setEnabled(view);
    Data1Bar->setEnabled(view);
    // The print button is optional, so a window without one leaves the pointer null.
    if (Cmdin)
        Cmdin->setEnabled(view);
    setOwnButtons(view);
}

void CatalogFrame::enterMode(WindowMode mode)
{
    // The mode is set before the banner and the buttons, because setButtons() reads it.
    mode_ = mode;
    setBanner(mode == WindowMode::New ? addCaption() : editCaption(), true);
    setButtons();
}

// Returns true when the click is dealt with, so onAdd() and onEdit() go on just from View in a
// window that may edit.
bool CatalogFrame::toggleOff(WindowMode mode)
{
    // The button of the mode the window is in cancels it; in another mode
    // it does nothing.
    if (viewOnly_)
        return true;
    if (mode_ == mode) {
        // Asked before backToView() while the mode is still the cancelled one, and applied after
        // it, when the buttons have their View state.
        QWidget* w = cancelFocus();
        backToView();
        if (w)
            w->setFocus();
        return true;
    }
    return mode_ != WindowMode::View;
}

void CatalogFrame::onAdd()
{
    if (toggleOff(WindowMode::New))
        return;
    enterMode(WindowMode::New);
    // Runs after the mode has changed, so the window's own code already finds itself in New.
    beginAdd();
}

void CatalogFrame::onEdit()
{
    if (toggleOff(WindowMode::Edit))
        return;
    // Without a current row there is nothing to edit; the window stays in View and just moves the
    // focus.
    if (rowCount() == 0 || !onRow()) {
        if (QWidget* w = firstBox())
            w->setFocus();
        return;
    }
    enterMode(WindowMode::Edit);
    beginEdit();
}

// The way back from New and Edit. showRow() puts the stored values over what was typed, so a
// cancelled entry is lost here. The mode comes first because setButtons() depends on it.
void CatalogFrame::backToView()
{
    mode_ = WindowMode::View;
    lockBoxes();
    showRow();
    setBanner(viewCaption(), false);
    setButtons();
    afterBackToView();
}

void CatalogFrame::onReposition()
{
    QApplication::restoreOverrideCursor();
    Data1Caption->setText(Data1->positionText());
    // During New or Edit the boxes hold typed text, which showing the row would overwrite.
    if (mode_ != WindowMode::View)
        return;
    showRow();
    setButtons();
}

// Reloads the list and looks for the row by id, since its position may have changed with the sort
// order. If the row is no longer in the list, for example because a filter leaves it out, the
// first row becomes current. An id of 0 just reloads.
void CatalogFrame::requeryAndFind(qint64 id)
{
    Data1->refresh();
    if (id != 0 && Data1->recordCount() > 0) {
        Data1->findFirst([id](const db::RowRef& r) { return r.value(QStringLiteral("id")).toLongLong() == id; });
        if (Data1->noMatch() || Data1->absolutePosition() < 0)
            Data1->moveFirst();
    }
    Data1Caption->setText(Data1->positionText());
}

// Looks up the table's real name in the database and gives an empty string when the database is
// closed or has no such table, so callers must test the result before building SQL.
QString CatalogFrame::qualified(const QString& table) const
{
    const QString real = database_.isOpen() ? database_.session()->tableName(database_.schemaName(), table) : QString();
    return real.isEmpty() ? QString() : database_.qualify(real);
}

void CatalogFrame::reportWriteError(const QString& error)
{
    // The writers say what failed in the system's own words.
    showNotice(error, NoticeKind::Ok);
}

// A negative length selects the whole text; a given length selects that many characters from the
// start.
void CatalogFrame::selectBox(QLineEdit* box, int length)
{
    box->setFocus();
    box->setSelection(0, length < 0 ? box->text().size() : length);
}

void CatalogFrame::deleteRow()
{
    deleteCatalogRow();
}

bool CatalogFrame::deleteCatalogRow()
{
    // No question, no check of use.
    const QString table = tableName();
    const catalogwrite::File file = listFile();
    // The lambda captures by reference, which holds because deleteCurrentRow() calls it before it
    // returns.
    return deleteCurrentRow(
        [&](qint64 id) { return catalogwrite::deleteRow(writeContext(), file, table, id); },
        firstBox());
}

WriteContext CatalogFrame::writeContext() const
{
    return run_.get();
}

// The list belongs to the local file when its schema is that of the open local database; otherwise
// it is taken as a reference list.
catalogwrite::File CatalogFrame::listFile() const
{
    const RunContext& ctx = run_;
    return ctx.local.isOpen() && database_.schemaName() == ctx.local.schemaName() ? catalogwrite::File::Local
                                                                                   : catalogwrite::File::Reference;
}

catalogwrite::RowSave CatalogFrame::listRow(bool adding, const QStringList& columns, const QVariantList& values) const
{
    catalogwrite::RowSave row;
    row.file = listFile();
    row.table = tableName();
    row.id = adding ? 0 : currentId();
    row.columns = columns;
    row.values = values;
    // A row the user adds gets C in `cothesua`, so isBuiltInRow() does not take it for a built-in
    // one.
    row.addColumns = QStringList{QStringLiteral("cothesua")};
    row.addValues = QVariantList{QStringLiteral("C")};
    return row;
}

qint64 CatalogFrame::saveRow(catalogwrite::RowSave row)
{
    // The file is taken from the open list whatever the caller set, while a table set by the
    // caller is kept.
    row.file = listFile();
    if (row.table.isEmpty())
        row.table = tableName();
    const catalogwrite::RowSaved r = catalogwrite::saveRow(writeContext(), row);
    if (!r.ok)
        reportSaveError(r);
    // 0 stands for failure, and by then the message has been shown, so a caller need not report it
    // again.
    return r.ok ? r.id : 0;
}

// Deletes the current row through `remove` and keeps the place in the list. With `field` given, a
// value already in use is deleted just after the user agrees to `question`. Except when the user
// declines, the focus goes to `focus` on success and failure alike.
bool CatalogFrame::deleteCurrentRow(const std::function<WriteResult(qint64)>& remove, QWidget* focus,
                                    const QString& field, const QString& question)
{
    auto done = [&](bool ok) {
        if (focus)
            focus->setFocus();
        return ok;
    };
    if (mode_ != WindowMode::View || rowCount() == 0 || !onRow() || !Data1->recordset().hasField(QStringLiteral("id")))
        return done(false);
    if (!field.isEmpty()) {
        if (lookup::KiemTraDaDung(run(), field, Data1->text(field)) == QLatin1String("Dasudung") &&
            showNotice(question, NoticeKind::YesNo) != QLatin1String("yes"))
            return false;
    }
    // Remembered before the delete, as the row's id cannot be found again afterwards.
    const int pos = Data1->absolutePosition();
    if (const WriteResult r = remove(currentId()); !r.ok) {
        reportWriteError(r.message);
        return done(false);
    }
    Data1->requery();
    if (Data1->recordCount() > 0)
        Data1->setAbsolutePosition(qMin(pos, Data1->recordCount() - 1));
    Data1Caption->setText(Data1->positionText());
    return done(true);
}

// The window owns the runner. A second call destroys the earlier one, so a pointer must not be
// kept across calls.
report::ReportRunner* CatalogFrame::newReport()
{
    report_ = std::make_unique<report::ReportRunner>();
    return report_.get();
}

void CatalogFrame::runReport()
{
    // The runner puts the preview over this window and back.
    report_->Run(nullptr);
}

void CatalogFrame::closeWindow()
{
    close();
}

// A window opened from the main menu ends its dialog for good. One opened as a picker is merely
// hidden, so its loaded list is there for the next pick.
void CatalogFrame::closeOrHide()
{
    SharedState& g = G();
    // openForEdit() sets this mark, and it is cleared here so that the next window is not taken
    // for one opened from the menu.
    if (sameText(g.gMoTuMenuChinh, QStringLiteral("main"))) {
        g.gMoTuMenuChinh.clear();
        accept();
        return;
    }
    DBGrid1->setFocus();
    hide();
}

// Brings the tick box into line with the filter text: a blank text unticks it, a new text ticks
// it, and a new text under a ticked box filters again directly.
void CatalogFrame::filterChanged(QWidget* field, QCheckBox* box, const QString& text, bool toGrid)
{
    // The field's name joined with its text serves as memory, so the same entry reported twice in
    // a row does not filter twice.
    if (field->objectName() + text == filterMemo_)
        return;
    filterMemo_ = field->objectName() + text;
    if (text.trimmed().isEmpty()) {
        if (box->isChecked())
            box->setChecked(false);
    } else if (box->isChecked()) {
        refilter();
    } else {
        box->setChecked(true);
    }
    if (toGrid)
        DBGrid1->setFocus();
}

// Reads the list again only when the filter text or the reference file differs from the last
// successful read. `orderBy` is appended as it stands and must start with a space.
void CatalogFrame::openFiltered(const QString& text, QString& last, const QString& from,
                                const catalogframe::FilterSet& filters, const QString& orderBy, bool snapshot)
{
    const db::Database& reference = run_->reference;
    // The same list of the same file is not read again.
    if (Data1->isOpen() && text.compare(last, Qt::CaseInsensitive) == 0 && database_.path() == reference.path())
        return;
    if (!reference.isOpen())
        return;
    // WHERE 1 is true for each row and lets the conditions follow as AND clauses, even when there
    // are none.
    QString sql = QStringLiteral("SELECT * FROM ") + from + QStringLiteral(" WHERE 1");
    for (const QString& w : filters.where)
        sql += QStringLiteral(" AND ") + w;
    sql += orderBy;
    const db::Recordset before = Data1->recordset();
    database_ = reference;
    Data1->setDatabase(reference);
    Data1->setRecordsetType(snapshot ? forms::DataView::Type::Snapshot : forms::DataView::Type::Dynaset);
    Data1->setRecordSource(sql, filters.params);
    if (!Data1->refresh()) {
        // A failed read gives the earlier rows back, so the list on screen does not go empty.
        if (before.isOpen())
            Data1->setRecordset(before);
        return;
    }
    // Updated after success alone, so the same text is tried again after a failed read.
    last = text;
}

// Returns whether a search could be made, not whether it found a row: without a hit it still
// returns true.
bool CatalogFrame::findNext()
{
    const QString condition = G().gDieuKienTim;
    if (condition.isEmpty() || Data1->recordCount() == 0)
        return false;
    if (Data1->bof() || Data1->eof())
        Data1->moveFirst();
    // The search moves the current row, so the place is kept to return to when nothing fits. If
    // the bookmark no longer holds, the first row is taken.
    const qint64 mark = Data1->bookmark();
    Data1->findNext(lookup::FindCondition::parse(condition).predicate());
    if (Data1->noMatch() && !Data1->setBookmark(mark))
        Data1->moveFirst();
    return true;
}

// Needs View mode, the waiting mark set by the caller and a current row to hand over.
bool CatalogFrame::waitingForPick() const
{
    if (mode_ != WindowMode::View || !sameText(G().gKetQuaTraCuu, catalogframe::kPickWaiting))
        return false;
    return Data1->recordCount() != 0 && Data1->absolutePosition() >= 0;
}

// Tells which key presses to claim: Enter, unless a push button has the focus and should be
// clicked by it, and Up and Down on the grid in View.
bool CatalogFrame::listKeyDown(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        !qobject_cast<QPushButton*>(QApplication::focusWidget()))
        return true;
    if ((e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) && mode_ == WindowMode::View &&
        QApplication::focusWidget() == DBGrid1)
        return true;
    return false;
}

// The first call loads the window and later ones apply the filters again. The reference points to
// a member that the next call overwrites.
db::Recordset& CatalogFrame::pickRows()
{
    if (!loaded_)
        Form_Load();
    else
        refilter();
    pickRows_ = Data1->recordset();
    return pickRows_;
}

void CatalogFrame::showEvent(QShowEvent* e)
{
    forms::FormDialog::showEvent(e);
    // Titled by the caption it opens with, not by the program's name.
    if (windowTitle().isEmpty() && lbltrangthai && !lbltrangthai->text().isEmpty())
        setWindowTitle(lbltrangthai->text());
}

std::optional<lookup::Pick> CatalogFrame::showPick()
{
    // Cleared first, so that a window left without a choice returns nullopt and not the pick of an
    // earlier call.
    pick_.reset();
    Data1->resync();
    DBGrid1->setFocus();
    exec();
    // Hands the pick out and empties the member in one step.
    return std::exchange(pick_, std::nullopt);
}

// Keeps the pick for showPick() and also publishes it in the shared state. hide() ends the exec()
// that showPick() is waiting in.
void CatalogFrame::takePick(const lookup::Pick& p, bool unit)
{
    pick_ = p;
    if (unit)
        lookup::shareUnitPick(G(), p);
    else
        lookup::sharePick(G(), p);
    hide();
}

// Runs a catalogue window from the menu for one visit: creates it, loads it, shows it modally and
// destroys it, then refreshes `list` and what depends on `listKey`.
void CatalogFrame::openForEdit(const std::function<CatalogFrame*()>& make, QString& sqlCache, const QString& openError,
                               db::Recordset& list, const QString& listKey)
{
    SharedState& g = G();
    shell::waitCursor(true);
    // With the remembered list text gone, the new window reads its list afresh.
    sqlCache.clear();
    g.gTruyVanDanhSach.clear();
    std::unique_ptr<CatalogFrame> w(make());
    // Set before Form_Load() and exec(), so that closeOrHide() ends this window instead of hiding
    // it.
    g.gMoTuMenuChinh = QStringLiteral("main");
    w->Mfrmgoi = QStringLiteral("main");
    w->Form_Load();
    shell::waitCursor(false);
    if (!w->run().reference.isOpen()) {
        w.reset();
        showNotice(openError, NoticeKind::Ok);
        return;
    }
    // One rule for every catalogue window: without an edit right it opens
    // view-only.
    w->setViewOnly(!mayEdit(w->run()));
    w->exec();
    w.reset();
    g.gMoTuMenuChinh.clear();
    // After the window is gone, so that the caller's list takes in what was written there.
    list.requery();
    CapNhatBangLoaiCT(listKey);
}

bool CatalogFrame::formKeyDown(QKeyEvent* e)
{
    // Up and Down move the list on release, in view mode only: the press is
    // kept from the grid so that one key moves one row.
    if ((e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) && e->modifiers() == Qt::NoModifier)
        return true;
    return false;
}

// The counterpart of formKeyDown(): the press of an arrow is held back there and the move is made
// here on release. Returns true for the keys it claims, also when the mode leaves them without
// effect.
bool CatalogFrame::formKeyUp(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F4:
        if (mode_ != WindowMode::View) {
            if (auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
                if (!f4OpenBoxesOnly() || !box->isReadOnly())
                    box->clear();
        }
        return true;
    case Qt::Key_Up:
        if (mode_ == WindowMode::View) {
            const int p = Data1->absolutePosition();
            // The test keeps the move inside the list, as position 0 has no row before it and a
            // negative position means no current row.
            if (p > 0 && p < Data1->recordCount())
                Data1->movePrevious();
        }
        return true;
    case Qt::Key_Down:
        if (mode_ == WindowMode::View) {
            const int p = Data1->absolutePosition();
            if (p >= 0 && p + 1 < Data1->recordCount())
                Data1->moveNext();
        }
        return true;
    default:
        return false;
    }
}

// Refuses to close during New or Edit, so typed text is not lost; the user has to save or cancel
// first.
bool CatalogFrame::queryUnload()
{
    return mode_ == WindowMode::View;
}

void CatalogFrame::formUnload()
{
    // Override cursors stack, so one restore might leave another in place; the loop runs until the
    // stack is empty.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}
