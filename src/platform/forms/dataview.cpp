/*
 * Runs a record source on a database session, keeps a current row, and carries values between that
 * row and the bound boxes. The move and find calls go through writePending() first, so a refused
 * write stops them, and then through afterMove(), which fills the boxes and raises Reposition.
 * Typing only marks a binding as changed; updateRecord() gathers the marked boxes into the edit
 * buffer and has the row store write it. Calls that replace or re-read the rows hand them to the
 * store with rowsRead() before they signal, so a listener asking valueAt() meets the new rows.
 */
#include "platform/forms/dataview.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/notifier.h"
#include "platform/db/rowstore.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

namespace forms {

QString shownText(const QVariant& v)
{
    return db::shownText(v);
}

namespace {
// The function lives in a local static, built on first use, so it can be set before this file's
// other statics exist. The reference lets setDefaultSession() replace it.
std::function<db::Session*()>& defaultSessionSource()
{
    static std::function<db::Session*()> f;
    return f;
}

db::Session* givenDefaultSession()
{
    const auto& f = defaultSessionSource();
    return f ? f() : nullptr;
}

// What a view without a session tells, as an engine's failure would be told.
const QString kNoSession = QStringLiteral("Chưa mở file dữ liệu.");
} // namespace

void DataView::setDefaultSession(std::function<db::Session*()> session)
{
    defaultSessionSource() = std::move(session);
}

// The default session is asked for once, here. A default set later does not reach a view already
// built until setSession(nullptr) asks again.
DataView::DataView(QObject* parent) : QObject(parent), session_(givenDefaultSession()) {}

DataView::~DataView() = default;

void DataView::setDatabase(const db::Database& database)
{
    database_ = database;
    // A database without a session leaves the earlier session in use, though its schema name still
    // counts in editedFile().
    if (database.session())
        session_ = database.session();
}

void DataView::setSession(db::Session* session)
{
    session_ = session ? session : givenDefaultSession();
}

void DataView::setRecordSource(const QString& sql, const db::Params& params)
{
    sql_ = sql;
    params_ = params;
}

bool DataView::refresh()
{
    // Unlike a move, opening again drops the edit buffer without writing it; text typed in the
    // boxes goes too when showRow() refills them.
    if (rs_.isOpen())
        rs_.cancelUpdate();
    // An empty source is no failure: the view ends up closed and empty, and the signals still go
    // out so that listeners clear what they showed.
    if (sql_.trimmed().isEmpty()) {
        rs_ = db::Recordset();
        rowsRead();
        emit recordsetReset();
        showRow();
        emit Reposition();
        return true;
    }
    if (!session_) {
        rs_ = db::Recordset();
        rowsRead();
        emit recordsetReset();
        showRow();
        emit Reposition();
        raiseError(3001, kNoSession);
        return false;
    }
    // The rows and the source's shape under one lock of each file, not one
    // each: on a share every lock is several round trips.
    std::optional<db::ReadTransaction> read;
    // A snapshot is opened by a single query and gains nothing from a shared lock; a transaction
    // already open on the session is used as it stands.
    if (type_ == Type::Dynaset && !session_->inTransaction())
        read.emplace(*session_);
    db::Recordset rs = type_ == Type::Dynaset ? db::Recordset::dynaset(*session_, sql_, params_)
                                              : db::Recordset::snapshot(*session_, sql_, params_);
    if (rs.ok() && type_ == Type::Dynaset) {
        // The editable set reads whole rows of its table; a source that
        // computes or renames columns keeps them only as a read-only set.
        const db::Recordset shape = db::Recordset::snapshot(*session_, sql_ + QStringLiteral(" LIMIT 0"), params_);
        // LIMIT 0 yields the column names without rows. For "select code, price * 2 as total from
        // goods" the editable set has no field "total", so the source is opened again as a
        // snapshot.
        if (shape.ok())
            for (const QString& f : shape.fieldNames())
                if (!rs.hasField(f)) {
                    rs = db::Recordset::snapshot(*session_, sql_, params_);
                    break;
                }
    }
    if (!rs.ok() && type_ == Type::Dynaset) {
        // A query the engine cannot edit (a join, a grouping) opens read-only,
        // as the old engine gave a read-only set for such a source.
        db::Recordset ro = db::Recordset::snapshot(*session_, sql_, params_);
        // When the snapshot fails as well, rs stays the failed dynaset, so the error text told is
        // the one from the first attempt.
        if (ro.ok())
            rs = ro;
    }
    const bool ok = rs.ok();
    const QString err = rs.error();
    const int code = session_->lastErrorCode();
    read.reset();
    rs_ = ok ? rs : db::Recordset();
    rowsRead();
    emit recordsetReset();
    showRow();
    emit Reposition();
    // Raised last, when the view is already empty and its listeners know it, so a handler meets a
    // settled view. A session code of 0 is told as 3001.
    if (!ok)
        raiseError(code ? code : 3001, err);
    return ok;
}

void DataView::setRecordset(const db::Recordset& rs)
{
    // The record source text is left alone: requery() reads this set again, while refresh() goes
    // back to the source.
    rs_ = rs;
    rowsRead();
    emit recordsetReset();
    showRow();
    emit Reposition();
}

void DataView::setRowStore(db::RowStore* store)
{
    // store_ is never null, which is why the other methods use it unchecked.
    store_ = store ? store : &db::RowStore::plain();
    rowsRead();
}

void DataView::setEnabled(bool on)
{
    enabled_ = on;
}

int DataView::absolutePosition() const
{
    if (rs_.isAdding())
        return -1;
    return rs_.absolutePosition();
}

bool DataView::writePending()
{
    if (!rs_.isOpen())
        return true;
    // Box text reaches the edit buffer only in updateRecord(), so the marks must be looked at as
    // well as the buffer.
    if (!rs_.isEditing() && !anyDataChanged())
        return true;
    return updateRecord();
}

void DataView::afterMove()
{
    showRow();
    emit Reposition();
}

bool DataView::moveFirst()
{
    if (!writePending())
        return false;
    rs_.moveFirst();
    afterMove();
    return true;
}

bool DataView::moveLast()
{
    if (!writePending())
        return false;
    rs_.moveLast();
    afterMove();
    return true;
}

bool DataView::moveNext()
{
    if (!writePending())
        return false;
    rs_.moveNext();
    afterMove();
    return true;
}

bool DataView::movePrevious()
{
    if (!writePending())
        return false;
    rs_.movePrevious();
    afterMove();
    return true;
}

bool DataView::setAbsolutePosition(int pos)
{
    // Checked before anything is written: with 12 rows, positions 0 to 11 pass, and 12 returns
    // false with the pending changes still pending.
    if (pos < 0 || pos >= rs_.recordCount())
        return false;
    if (!writePending())
        return false;
    rs_.setAbsolutePosition(pos);
    afterMove();
    return true;
}

bool DataView::moveAfterLast()
{
    if (!writePending())
        return false;
    rs_.moveLast();
    rs_.moveNext();
    afterMove();
    return true;
}

bool DataView::setBookmark(qint64 bm)
{
    if (!writePending())
        return false;
    // A bookmark that is not found still runs afterMove(), so the boxes match wherever the record
    // set now stands. The find calls do the same.
    const bool ok = rs_.setBookmark(bm);
    afterMove();
    return ok;
}

bool DataView::findFirst(const db::Recordset::Predicate& p)
{
    if (!writePending())
        return false;
    const bool ok = rs_.findFirst(p);
    afterMove();
    return ok;
}

bool DataView::findNext(const db::Recordset::Predicate& p)
{
    if (!writePending())
        return false;
    const bool ok = rs_.findNext(p);
    afterMove();
    return ok;
}

bool DataView::findFirst(const QString& field, const QVariant& value)
{
    if (!writePending())
        return false;
    const bool ok = rs_.findFirst(field, value);
    afterMove();
    return ok;
}

void DataView::resync()
{
    // Nothing is written first: box text not yet in the edit buffer is overwritten by the row's
    // values.
    afterMove();
}

QString DataView::positionText() const
{
    const int n = rs_.recordCount();
    const int p = absolutePosition();
    // Position 2 of 12 rows gives "3/12"; off the rows it gives "0/12".
    return QString::number(p < 0 ? 0 : p + 1) + u'/' + QString::number(n);
}

bool DataView::setValue(const QString& field, const QVariant& v)
{
    if (!isUpdatable())
        return false;
    if (!rs_.isEditing() && !rs_.edit())
        return false;
    // The bound boxes are not refilled here. A box marked as changed for the same field wins
    // later, since updateRecord() copies the boxes over the buffer.
    return rs_.setValue(field, v);
}

bool DataView::addNew()
{
    if (!writePending())
        return false;
    if (!rs_.addNew()) {
        raiseError(3027, rs_.error());
        return false;
    }
    showRow();
    emit rowsChanged();
    emit Reposition();
    return true;
}

bool DataView::updateRecord()
{
    if (!rs_.isOpen())
        return true;
    const bool changedBoxes = anyDataChanged();
    if (!rs_.isEditing() && !changedBoxes)
        return true;
    // Tested only once there is something to write, so a read-only view without changes can still
    // be moved.
    if (!isUpdatable()) {
        raiseError(3027, QStringLiteral("Không ghi được: dữ liệu chỉ đọc."));
        return false;
    }
    if (!rs_.isEditing() && !rs_.edit()) {
        raiseError(3021, rs_.error());
        return false;
    }
    // Handed to the store to call as part of its write, not run here. Bindings whose control is
    // gone, and labels, are passed over.
    const auto fill = [this] {
        for (const Binding& b : std::as_const(bindings_)) {
            if (!b.changed || !b.control)
                continue;
            QVariant v;
            if (auto* e = qobject_cast<QLineEdit*>(b.control.data()))
                v = e->text();
            else if (auto* c = qobject_cast<DataCombo*>(b.control.data()))
                v = c->boundText();
            else
                continue;
            rs_.setValue(b.field, v);
        }
    };
    const auto refused = [this](int code, const QString& why, bool) { raiseError(code ? code : 3022, why); };
    if (!session_) {
        refused(0, kNoSession, false);
        return false;
    }
    // Returning before the marks are cleared keeps the typed text pending, so a later
    // updateRecord() tries it again.
    if (!store_->writeRow(rs_, *session_, editedFile(), fill, refused))
        return false;
    for (Binding& b : bindings_)
        b.changed = false;
    showRow();
    emit rowsChanged();
    return true;
}

QString DataView::editedFile() const
{
    // The file the source names, else the view's own.
    const QString named = rs_.schemaName();
    if (!named.isEmpty())
        return named;
    return database_.schemaName().isEmpty() ? db::schema::Main : database_.schemaName();
}

void DataView::updateControls()
{
    // Cancelled before showRow(), which would otherwise show the values of the edit buffer and not
    // the stored ones.
    if (rs_.isOpen())
        rs_.cancelUpdate();
    showRow();
    emit rowsChanged();
}

bool DataView::deleteCurrent()
{
    // Changes to a row about to go are dropped, not written as a move would do.
    if (rs_.isEditing())
        rs_.cancelUpdate();
    const auto refused = [this](int code, const QString& why, bool) { raiseError(code ? code : 3021, why); };
    if (!session_) {
        refused(0, kNoSession, false);
        return false;
    }
    if (!store_->deleteRow(rs_, *session_, editedFile(), refused))
        return false;
    emit rowsChanged();
    showRow();
    emit Reposition();
    return true;
}

bool DataView::requery()
{
    if (!rs_.isOpen())
        return refresh();
    rs_.cancelUpdate();
    const int pos = rs_.absolutePosition();
    const bool ok = rs_.requery();
    // The place is kept by number, not by key. Standing at 11 when only 10 rows come back fails
    // the test, and the view stays where requery() left the set.
    if (ok && pos >= 0 && pos < rs_.recordCount())
        rs_.setAbsolutePosition(pos);
    rowsRead();
    emit recordsetReset();
    showRow();
    emit Reposition();
    if (!ok)
        raiseError(3001, rs_.error());
    return ok;
}

bool DataView::placeRows(const QString& keyField, const QVariant& key)
{
    if (!rs_.isOpen())
        return false;
    rs_.cancelUpdate();
    // The signals and the refill follow on failure too, since the rows held may have changed; the
    // caller learns of it from the result alone.
    const bool ok = rs_.placeRows(keyField, key);
    rowsRead();
    emit recordsetReset();
    showRow();
    return ok;
}

bool DataView::reread()
{
    if (!rs_.isOpen())
        return false;
    rs_.cancelUpdate();
    const int pos = rs_.absolutePosition();
    const bool ok = rs_.requery();
    if (ok && pos >= 0 && pos < rs_.recordCount())
        rs_.setAbsolutePosition(pos);
    rowsRead();
    // Sending rowsChanged in place of recordsetReset is what tells listeners that the same set is
    // still there; requery() sends the reset and Reposition.
    emit rowsChanged();
    showRow();
    if (!ok)
        raiseError(3001, rs_.error());
    return ok;
}

// The pointer leads into bindings_ and holds only until a binding is added or removed.
DataView::Binding* DataView::findBinding(QWidget* control)
{
    for (Binding& b : bindings_)
        if (b.control == control)
            return &b;
    return nullptr;
}

const DataView::Binding* DataView::findBinding(QWidget* control) const
{
    for (const Binding& b : bindings_)
        if (b.control == control)
            return &b;
    return nullptr;
}

void DataView::bind(QLineEdit* box, const QString& field)
{
    // Keeps one binding per control: binding a box again changes its field and does not connect it
    // twice.
    unbind(box);
    bindings_.append({box, field, false});
    // textChanged also fires for text set by code, so that counts as a change too; onBoxEdited()
    // leaves out the view's own filling.
    connect(box, &QLineEdit::textChanged, this, [this, box] { onBoxEdited(box); });
    connect(box, &QObject::destroyed, this, [this, box] { unbind(box); });
    // Refills all the bound boxes, not just this one, so bind controls before anything is typed:
    // unwritten box text is lost here.
    showRow();
}

void DataView::bind(QLabel* label, const QString& field)
{
    unbind(label);
    bindings_.append({label, field, false});
    connect(label, &QObject::destroyed, this, [this, label] { unbind(label); });
    showRow();
}

void DataView::bind(DataCombo* combo, const QString& field)
{
    unbind(combo);
    bindings_.append({combo, field, false});
    connect(combo, &QComboBox::currentTextChanged, this, [this, combo] { onBoxEdited(combo); });
    connect(combo, &QObject::destroyed, this, [this, combo] { unbind(combo); });
    showRow();
}

void DataView::unbind(QWidget* control)
{
    // Goes backwards so that removeAt() does not shift entries still to be visited. Empty pointers
    // match too, because Qt clears a QPointer before destroyed() is raised, and the dying control
    // could not be found by comparison.
    for (int i = int(bindings_.size()) - 1; i >= 0; --i)
        if (bindings_[i].control == control || !bindings_[i].control) {
            if (bindings_[i].control)
                disconnect(bindings_[i].control, nullptr, this, nullptr);
            bindings_.removeAt(i);
        }
}

QString DataView::boundField(QWidget* control) const
{
    const Binding* b = findBinding(control);
    return b ? b->field : QString();
}

bool DataView::dataChanged(QWidget* control) const
{
    const Binding* b = findBinding(control);
    return b && b->changed;
}

void DataView::setDataChanged(QWidget* control, bool changed)
{
    if (Binding* b = findBinding(control))
        b->changed = changed;
}

bool DataView::anyDataChanged() const
{
    // A label can be marked through setDataChanged() but has nothing to write, so it must not make
    // the row look changed.
    for (const Binding& b : bindings_)
        if (b.changed && b.control && !qobject_cast<QLabel*>(b.control.data()))
            return true;
    return false;
}

void DataView::onBoxEdited(QWidget* control)
{
    if (showing_)
        return;
    if (Binding* b = findBinding(control))
        b->changed = true;
}

void DataView::showRow()
{
    // The setters below raise their change signals at once; without this flag each filled box
    // would be marked as typed in.
    showing_ = true;
    // An open edit buffer counts as a row, because a new record has no position yet. Off any row
    // the boxes are emptied.
    const bool onRow = rs_.isOpen() && (rs_.isEditing() || rs_.absolutePosition() >= 0);
    for (Binding& b : bindings_) {
        if (!b.control)
            continue;
        const QString t = onRow ? shownText(rs_.value(b.field)) : QString();
        if (auto* e = qobject_cast<QLineEdit*>(b.control.data())) {
            // Setting equal text again would still throw the caret to the end and lose the
            // selection.
            if (e->text() != t) {
                e->setText(t);
                // A box that is only read shows a long value from its start,
                // as a user reads it, not scrolled to its end.
                if (e->isReadOnly() && !e->hasFocus())
                    e->setCursorPosition(0);
            }
        } else if (auto* l = qobject_cast<QLabel*>(b.control.data())) {
            l->setText(t);
        } else if (auto* c = qobject_cast<DataCombo*>(b.control.data())) {
            c->setBoundText(t);
        }
        b.changed = false;
    }
    showing_ = false;
}

void DataView::raiseError(int code, const QString& message)
{
    bool handled = false;
    // handled is a local read right after the signal, so handlers must be connected directly; a
    // queued one would run too late and write through a dead pointer.
    emit Error(code, message, &handled);
    if (!handled)
        notifyAccessError(QStringLiteral("Gặp lỗi khi truy cập dữ liệu:\n"), message);
}

} // namespace forms
