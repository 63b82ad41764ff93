#include "platform/forms/datagrid.h"
#include "platform/forms/dataview.h"
#include "platform/forms/focusview.h"
#include "platform/forms/formbase.h"
#include "platform/text/vntext.h"

#include <QtCore/QAbstractTableModel>
#include <QtCore/QTimer>
#include <functional>
#include <utility>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyle>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyledItemDelegate>

namespace forms {


// Enter commits a cell at once (the stock delegate defers it to the next
// turn of the event loop), so that the window's key handling that follows
// sees the committed cell.
class GridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // While an editor's commit or close runs, the window's cell check may
    // read its rows again (the view then lets every editor go) and show a
    // message, whose event loop would delete the editor under the commit and
    // the close that still speak of it: the editors let go meanwhile are
    // deleted once the outermost of them returns.
    class Busy {
    public:
        explicit Busy(QAbstractItemDelegate* d) : d_(dynamic_cast<GridDelegate*>(d))
        {
            if (d_)
                ++d_->busy_;
        }
        ~Busy()
        {
            if (!d_ || --d_->busy_ > 0)
                return;
            const QList<QPointer<QWidget>> released = std::exchange(d_->released_, {});
            for (const QPointer<QWidget>& e : released)
                if (e)
                    e->deleteLater();
        }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        QPointer<GridDelegate> d_;
    };

    bool isBusy() const { return busy_ > 0; }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        if (busy_ > 0) {
            released_.append(editor);
            return;
        }
        QStyledItemDelegate::destroyEditor(editor, index);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Tab, Enter, Esc and the focus leaving commit and close the editor
        // from here.
        Busy busy(this);
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
                (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                if (auto* editor = qobject_cast<QWidget*>(o)) {
                    emit commitData(editor);
                    emit closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
                    return true;
                }
            }
        }
        return QStyledItemDelegate::eventFilter(o, e);
    }

public:
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            QObject::connect(line, &QLineEdit::textEdited, line, [line] { line->setProperty(kTyped, true); });
        return editor;
    }
    // A cell passed through (Tab, Enter, a click elsewhere) untyped, its
    // text as it was, is no edit: the grid raises its cell events only for
    // what the user typed, so the window's checks and derivations do not run
    // on cells nobody typed in. Typing a cell's own text again is an edit.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            if (!line->property(kTyped).toBool() && line->text() == index.data(Qt::EditRole).toString())
                return;
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    static constexpr const char* kTyped = "dorvanelTyped";
    int busy_ = 0;
    mutable QList<QPointer<QWidget>> released_;
};

// The rows of a DataView (or of an in-memory table) as the grid shows them;
// the last row is the new line when the grid allows adding.
class GridModel : public QAbstractTableModel {
public:
    explicit GridModel(DataGrid* g) : QAbstractTableModel(g), g_(g) {}

    struct Column {
        QString field;
        QString caption;
        bool locked = false;
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    };
    QList<Column> cols;
    bool unbound = false;
    QStringList fields;      // unbound: field names
    QList<QStringList> rows; // unbound: cells by field

    int records() const
    {
        if (unbound)
            return int(rows.size());
        DataView* v = g_->view_;
        return v && v->isOpen() ? v->recordCount() : 0;
    }
    bool hasNewLine() const
    {
        if (!g_->allowAddNew_ || !g_->allowUpdate_)
            return false;
        if (unbound)
            return true;
        DataView* v = g_->view_;
        return v && v->isUpdatable();
    }
    int liveRows() const { return records() + (hasNewLine() ? 1 : 0); }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cached_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(cols.size()); }

    QVariant valueOf(int record, int col) const
    {
        if (col < 0 || col >= cols.size())
            return QVariant();
        if (unbound) {
            const int f = int(fields.indexOf(cols[col].field));
            if (record < 0 || record >= rows.size() || f < 0 || f >= rows[record].size())
                return QVariant();
            return rows[record][f];
        }
        DataView* v = g_->view_;
        if (!v || !v->isOpen())
            return QVariant();
        const db::Recordset rs = v->recordset();
        // The edited row shows its edit buffer.
        if (rs.isEditing() && ((record < 0 && rs.isAdding()) || (!rs.isAdding() && record == rs.absolutePosition())))
            return rs.value(cols[col].field);
        if (record < 0)
            return QVariant();
        return v->valueAt(record, cols[col].field);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return QVariant();
        const int record = g_->recordOfRow(index.row());
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return shownText(valueOf(record, index.column()));
        if (role == Qt::TextAlignmentRole)
            return QVariant(cols[index.column()].align);
        return QVariant();
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QVariant();
        if (o == Qt::Horizontal)
            return section < cols.size() ? cols[section].caption : QVariant();
        return section < records() ? QVariant() : QVariant(QStringLiteral("*"));
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (g_->allowUpdate_ && !cols[index.column()].locked && (unbound || (g_->view_ && g_->view_->isUpdatable())))
            f |= Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole || !index.isValid())
            return false;
        return g_->commitCell(g_->recordOfRow(index.row()), index.column(), value.toString());
    }

    // Follows the rows of the source after a write, a delete or a new record.
    void sync()
    {
        const int now = liveRows();
        if (now > cached_) {
            beginInsertRows({}, cached_, now - 1);
            cached_ = now;
            endInsertRows();
        } else if (now < cached_) {
            int at = 0;
            if (!unbound && g_->view_) {
                const int p = g_->view_->recordset().absolutePosition();
                at = p >= 0 ? p : g_->view_->recordCount();
            }
            at = std::clamp(at, 0, now);
            beginRemoveRows({}, at, at + (cached_ - now) - 1);
            cached_ = now;
            endRemoveRows();
        }
        if (cached_ > 0 && !cols.isEmpty())
            emit dataChanged(index(0, 0), index(cached_ - 1, int(cols.size()) - 1));
        emit headerDataChanged(Qt::Vertical, 0, std::max(0, cached_ - 1));
    }
    // A setting took the new line away: it is the last row, whatever row is
    // current, so the rows above keep their places (and the cursor its row).
    void dropNewLine(bool had)
    {
        if (had && !hasNewLine() && cached_ > 0 && cached_ == records() + 1) {
            beginRemoveRows({}, cached_ - 1, cached_ - 1);
            --cached_;
            endRemoveRows();
        }
        sync();
    }
    void removeAt(int r)
    {
        beginRemoveRows({}, r, r);
        rows.removeAt(r);
        --cached_;
        endRemoveRows();
    }
    void reset()
    {
        beginResetModel();
        cached_ = liveRows();
        endResetModel();
    }
    void changeColumns(const std::function<void()>& f)
    {
        beginResetModel();
        f();
        cached_ = liveRows();
        endResetModel();
    }

private:
    DataGrid* g_;
    int cached_ = 0;
};

// The fixed left part: a second view over the same rows and current cell,
// laid over the left edge of the grid and showing only the fixed columns.
// It takes no focus: a click in it moves the grid's cursor and gives the grid
// the focus; a fixed cell is typed in the grid itself, with the part set
// aside while its editor is open.
class FixedPart : public QTableView {
public:
    explicit FixedPart(DataGrid* g) : QTableView(g), g_(g)
    {
        setFocusPolicy(Qt::NoFocus);
        setModel(g->model());
        setSelectionModel(g->selectionModel());
        // A delegate of its own: the grid's one speaks to the grid's editors,
        // and a view that shares it is told of editors that are not its own.
        setItemDelegate(new QStyledItemDelegate(this));
        setSelectionMode(g->selectionMode());
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollMode(g->verticalScrollMode());
        verticalHeader()->setDefaultSectionSize(g->verticalHeader()->defaultSectionSize());
        verticalHeader()->setFixedWidth(g->verticalHeader()->width());
        horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        setFrameShape(QFrame::NoFrame);
        setStyleSheet(QStringLiteral("QTableView { border-right: 1px solid palette(mid); }"));
        // The grid leads: the part takes the grid's position whenever either
        // moves or changes its range (a part laid out after the grid has
        // scrolled would otherwise stay at the top), and never scrolls itself.
        connect(g->verticalScrollBar(), &QAbstractSlider::valueChanged, this, [this] { followRows(); });
        connect(g->verticalScrollBar(), &QAbstractSlider::rangeChanged, this, [this] { followRows(); });
        connect(verticalScrollBar(), &QAbstractSlider::rangeChanged, this, [this] { followRows(); });
        connect(g->verticalHeader(), &QHeaderView::sectionResized, this,
                [this](int row, int, int size) { verticalHeader()->resizeSection(row, size); });
    }

    void followRows()
    {
        if (verticalScrollMode() != g_->verticalScrollMode())
            setVerticalScrollMode(g_->verticalScrollMode());
        verticalScrollBar()->setValue(g_->verticalScrollBar()->value());
    }
    void scrollTo(const QModelIndex&, ScrollHint) override {}

    void follow()
    {
        const int n = g_->fixed_;
        for (int c = 0; c < model()->columnCount(); ++c) {
            setColumnHidden(c, c >= n || g_->isColumnHidden(c));
            if (c < n)
                setColumnWidth(c, g_->columnWidth(c));
        }
        horizontalHeader()->setFixedHeight(g_->horizontalHeader()->height());
        verticalHeader()->setFixedWidth(g_->verticalHeader()->width());
        if (verticalHeader()->defaultSectionSize() != g_->verticalHeader()->defaultSectionSize())
            verticalHeader()->setDefaultSectionSize(g_->verticalHeader()->defaultSectionSize());
        followRows();
    }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        const QModelIndex i = indexAt(e->position().toPoint());
        g_->setFocus(Qt::MouseFocusReason);
        if (!i.isValid())
            return;
        int col = i.column();
        if (!g_->fixedFocusable_) {
            // The row moves; the cursor stays in the scrolling part.
            col = g_->currentIndex().isValid() ? g_->currentIndex().column() : -1;
            if (col < g_->fixed_) {
                col = -1;
                for (int c = g_->fixed_; c < g_->model()->columnCount() && col < 0; ++c)
                    if (!g_->isColumnHidden(c))
                        col = c;
            }
            if (col < 0)
                return;
        }
        g_->setCurrentIndex(g_->model()->index(i.row(), col));
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        mousePressEvent(e);
        emit g_->DblClick();
    }
    void wheelEvent(QWheelEvent* e) override { QCoreApplication::sendEvent(g_->viewport(), e); }

private:
    DataGrid* g_;
};

DataGrid::DataGrid(QWidget* parent) : QTableView(parent), model_(new GridModel(this))
{
    setModel(model_);
    setItemDelegate(new GridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTabKeyNavigation(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setFixedWidth(16);
}

DataGrid::~DataGrid() = default;

void DataGrid::setDataSource(DataView* view)
{
    if (view_)
        disconnect(view_, nullptr, this, nullptr);
    view_ = view;
    model_->unbound = false;
    if (view) {
        connect(view, &DataView::recordsetReset, this, &DataGrid::resetModel);
        connect(view, &DataView::rowsChanged, this, [this] {
            if (!syncing_)
                model_->sync();
        });
        connect(view, &DataView::Reposition, this, &DataGrid::followView);
    }
    resetModel();
}

void DataGrid::setUnbound(const QStringList& fields)
{
    if (view_)
        disconnect(view_, nullptr, this, nullptr);
    view_ = nullptr;
    model_->changeColumns([&] {
        model_->unbound = true;
        model_->fields = fields;
        model_->rows.clear();
        model_->cols.clear();
        for (const QString& f : fields)
            model_->cols.append({f, f});
    });
}

bool DataGrid::isUnbound() const { return model_->unbound; }

int DataGrid::rowCount() const { return model_->records(); }

void DataGrid::setRowCount(int rows)
{
    if (!model_->unbound)
        return;
    while (model_->rows.size() > rows)
        model_->rows.removeLast();
    while (model_->rows.size() < rows)
        model_->rows.append(QStringList(model_->fields.size()));
    model_->reset();
}

int DataGrid::appendRow(const QStringList& texts)
{
    if (!model_->unbound)
        return -1;
    QStringList row = texts;
    while (row.size() < model_->fields.size())
        row.append(QString());
    model_->rows.append(row);
    model_->sync();
    return int(model_->rows.size()) - 1;
}

void DataGrid::removeRow(int row)
{
    if (!model_->unbound || row < 0 || row >= model_->rows.size())
        return;
    model_->removeAt(row);
}

QString DataGrid::cellText(int row, int col) const
{
    return shownText(model_->valueOf(row, col));
}

void DataGrid::setCellText(int row, int col, const QString& text)
{
    if (!model_->unbound) {
        if (view_ && row == currentRecord())
            setColumnText(col, text);
        return;
    }
    if (row < 0 || row >= model_->rows.size() || col < 0 || col >= model_->cols.size())
        return;
    const int f = int(model_->fields.indexOf(model_->cols[col].field));
    if (f >= 0)
        model_->rows[row][f] = text;
    const QModelIndex i = model_->index(modelRowOfRecord(row), col);
    emit model_->dataChanged(i, i);
}

int DataGrid::addColumn(const QString& field, const QString& caption, int widthPx)
{
    const int c = int(model_->cols.size());
    model_->changeColumns([&] { model_->cols.append({field, caption}); });
    // A column is never narrower than its caption at the font in use.
    if (widthPx >= 0)
        setColumnWidth(c, std::max(widthPx, widthFor(caption, true)));
    followView();
    layoutFixedPart();
    return c;
}

int DataGrid::widthFor(const QString& text, bool caption) const
{
    const QHeaderView* h = horizontalHeader();
    // The header draws the caption of the current cell's column bold: a
    // caption is measured at that face, so it stays whole wherever the cell is.
    QFont boldHeader = h->font();
    boldHeader.setBold(true);
    const QFontMetrics fm = caption ? QFontMetrics(boldHeader) : fontMetrics();
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = std::max(widest, fm.horizontalAdvance(line));
    if (widest == 0)
        return 0;
    const int margin = caption ? 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h)
                               : 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    return widest + margin + 4;
}

void DataGrid::setColumnShows(int col, const QString& widest)
{
    if (col >= 0 && col < columnCount())
        setColumnWidth(col, std::max(columnWidth(col), widthFor(widest, false)));
}

void DataGrid::clearColumns()
{
    model_->changeColumns([&] { model_->cols.clear(); });
}

int DataGrid::columnCount() const { return int(model_->cols.size()); }

QString DataGrid::columnField(int col) const
{
    return col >= 0 && col < model_->cols.size() ? model_->cols[col].field : QString();
}

int DataGrid::columnOf(const QString& field) const
{
    for (int c = 0; c < model_->cols.size(); ++c)
        if (vntext::equalNoCase(model_->cols[c].field, field))
            return c;
    return -1;
}

QString DataGrid::columnCaption(int col) const
{
    return col >= 0 && col < model_->cols.size() ? model_->cols[col].caption : QString();
}

void DataGrid::setColumnCaption(int col, const QString& caption)
{
    if (col < 0 || col >= model_->cols.size())
        return;
    model_->cols[col].caption = caption;
    emit model_->headerDataChanged(Qt::Horizontal, col, col);
    if (columnWidth(col) > 0)
        setColumnWidth(col, std::max(columnWidth(col), widthFor(caption, true)));
}

void DataGrid::setColumnLocked(int col, bool locked)
{
    if (col >= 0 && col < model_->cols.size())
        model_->cols[col].locked = locked;
}

bool DataGrid::isColumnLocked(int col) const
{
    return col >= 0 && col < model_->cols.size() && model_->cols[col].locked;
}

void DataGrid::setColumnVisible(int col, bool visible)
{
    setColumnHidden(col, !visible);
    fitStretchColumn();
    layoutFixedPart();
}
bool DataGrid::isColumnVisible(int col) const { return !isColumnHidden(col); }

void DataGrid::setColumnAlignment(int col, Qt::Alignment a)
{
    if (col >= 0 && col < model_->cols.size())
        model_->cols[col].align = a | Qt::AlignVCenter;
}

void DataGrid::setAllowUpdate(bool on)
{
    const bool had = model_->hasNewLine();
    allowUpdate_ = on;
    model_->dropNewLine(had);
}

void DataGrid::setAllowAddNew(bool on)
{
    const bool had = model_->hasNewLine();
    allowAddNew_ = on;
    model_->dropNewLine(had);
}

int DataGrid::recordOfRow(int modelRow) const
{
    return modelRow >= 0 && modelRow < model_->records() ? modelRow : -1;
}

int DataGrid::modelRowOfRecord(int record) const
{
    if (record >= 0 && record < model_->records())
        return record;
    return model_->hasNewLine() ? model_->records() : -1;
}

int DataGrid::currentRecord() const
{
    if (committing_)
        return commitRecord_;
    return recordOfRow(currentIndex().row());
}

bool DataGrid::isOnNewLine() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() && model_->hasNewLine() && i.row() == model_->records();
}

int DataGrid::row() const
{
    const int r = currentRecord();
    if (r < 0)
        return -1;
    const int top = std::max(0, rowAt(0));
    return r - top;
}

int DataGrid::col() const
{
    if (committing_)
        return pendingCol_;
    return currentIndex().isValid() ? currentIndex().column() : lastCol_;
}

void DataGrid::setCol(int col)
{
    if (col < 0 || col >= model_->cols.size())
        return;
    int r = currentIndex().isValid() ? currentIndex().row() : modelRowOfRecord(view_ ? view_->absolutePosition() : 0);
    if (r < 0)
        return;
    setCurrentIndex(model_->index(r, col));
}

void DataGrid::setRow(int row)
{
    const int top = std::max(0, rowAt(0));
    const int r = top + row;
    if (r < 0 || r >= model_->rowCount())
        return;
    setCurrentIndex(model_->index(r, std::max(0, col())));
}

int DataGrid::leftCol() const
{
    return columnAt(fixedWidth());
}

void DataGrid::setLeftCol(int col)
{
    if (col < 0 || col >= model_->cols.size())
        return;
    horizontalScrollBar()->setValue(std::max(0, horizontalHeader()->sectionPosition(col) - fixedWidth()));
}

int DataGrid::firstRow() const
{
    return recordOfRow(rowAt(0));
}

void DataGrid::setFirstRow(int record)
{
    const int r = modelRowOfRecord(record);
    if (r < 0 || record < 0)
        return;
    if (verticalScrollMode() == QAbstractItemView::ScrollPerItem)
        verticalScrollBar()->setValue(r);
    else
        verticalScrollBar()->setValue(rowViewportPosition(r) + verticalScrollBar()->value());
}

void DataGrid::setFixedColumns(int n)
{
    fixed_ = std::clamp(n, 0, int(model_->cols.size()));
    if (fixed_ > 0 && !fixedView_) {
        fixedView_ = new FixedPart(this);
        connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { layoutFixedPart(); });
        connect(horizontalHeader(), &QHeaderView::geometriesChanged, this, [this] { layoutFixedPart(); });
    }
    layoutFixedPart();
}

int DataGrid::fixedWidth() const
{
    if (!fixedView_ || fixed_ <= 0 || fixedView_->isHidden())
        return 0;
    int w = 0;
    for (int c = 0; c < fixed_; ++c)
        if (!isColumnHidden(c))
            w += columnWidth(c);
    return w;
}

void DataGrid::layoutFixedPart()
{
    if (!fixedView_)
        return;
    if (fixed_ <= 0) {
        fixedView_->hide();
        return;
    }
    fixedView_->follow();
    int w = 0;
    for (int c = 0; c < fixed_; ++c)
        if (!isColumnHidden(c))
            w += columnWidth(c);
    fixedView_->setGeometry(frameWidth(), frameWidth(), verticalHeader()->width() + w + 1,
                            viewport()->height() + horizontalHeader()->height());
    if (state() != QAbstractItemView::EditingState || currentIndex().column() >= fixed_)
        fixedView_->show();
    fixedView_->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void DataGrid::resizeEvent(QResizeEvent* e)
{
    QTableView::resizeEvent(e);
    fitStretchColumn();
    layoutFixedPart();
}

void DataGrid::setMinimumLines(int lines)
{
    minimumLines_ = std::max(1, lines);
    updateGeometry();
}

QSize DataGrid::minimumSizeHint() const
{
    QSize s = QTableView::minimumSizeHint();
    int h = minimumLines_ * verticalHeader()->defaultSectionSize() + 2 * frameWidth();
    if (!horizontalHeader()->isHidden())
        h += horizontalHeader()->sizeHint().height();
    if (horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        h += horizontalScrollBar()->sizeHint().height();
    s.setHeight(std::max(s.height(), h));
    return s;
}

void DataGrid::setStretchColumn(int col)
{
    stretchCol_ = col >= 0 && col < columnCount() ? col : -1;
    stretchBase_ = stretchCol_ >= 0 ? columnWidth(stretchCol_) : 0;
    fitStretchColumn();
}

void DataGrid::fitStretchColumn()
{
    if (stretchCol_ < 0 || stretchCol_ >= columnCount() || isColumnHidden(stretchCol_))
        return;
    int others = 0;
    for (int c = 0; c < columnCount(); ++c)
        if (c != stretchCol_ && !isColumnHidden(c))
            others += columnWidth(c);
    const int width = std::max(stretchBase_, viewport()->width() - others);
    if (width != columnWidth(stretchCol_))
        setColumnWidth(stretchCol_, width);
}

void DataGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    scrollWithin(index, hint);
    // The grid, or at least the cell the user works in, is in view in a
    // window that scrolls too, once the grid has scrolled to it.
    QWidget* focus = QApplication::focusWidget();
    if (index.isValid() && index == currentIndex() && focus && (focus == this || isAncestorOf(focus))) {
        const QPointer<DataGrid> self(this);
        const QPersistentModelIndex cell(index);
        QTimer::singleShot(0, this, [self, cell] {
            if (!self || !cell.isValid() || cell != self->currentIndex())
                return;
            showFocusInWindow(self);
        });
    }
}

void DataGrid::scrollWithin(const QModelIndex& index, ScrollHint hint)
{
    if (fixed_ <= 0 || !fixedView_ || !index.isValid() || fixedView_->isHidden()) {
        QTableView::scrollTo(index, hint);
        return;
    }
    const int h = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    if (index.column() < fixed_) {
        // A fixed cell is on show whatever the sideways scroll.
        horizontalScrollBar()->setValue(h);
        return;
    }
    const int x = columnViewportPosition(index.column());
    const int covered = fixedWidth();
    if (x < covered)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (covered - x));
}

bool DataGrid::columnTakesCursor(int col, int part) const
{
    if (col < 0 || col >= model_->cols.size() || isColumnHidden(col))
        return false;
    if (fixed_ > 0 && col < fixed_ && !fixedFocusable_)
        return false;
    if (part >= 0 && (col < fixed_ ? 0 : 1) != part)
        return false;
    return true;
}

QModelIndex DataGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex cur = currentIndex();
    if (fixed_ <= 0 || !cur.isValid()) {
        const QModelIndex to = QTableView::moveCursor(action, modifiers);
        // Tab on the last cell (Shift+Tab on the first) leaves the grid for
        // the next control rather than coming round to the other end.
        if (cur.isValid() && to.isValid() && (action == MoveNext || action == MovePrevious)) {
            const bool back = to.row() < cur.row() || (to.row() == cur.row() && to.column() <= cur.column());
            if (back == (action == MoveNext))
                return QModelIndex();
        }
        return to;
    }
    const int cols = int(model_->cols.size());
    if (action == MoveNext || action == MovePrevious) {
        const int step = action == MoveNext ? 1 : -1;
        const int part = tabInPart_ ? (cur.column() < fixed_ ? 0 : 1) : -1;
        for (int c = cur.column() + step; c >= 0 && c < cols; c += step)
            if (columnTakesCursor(c, part))
                return model_->index(cur.row(), c);
        if (tabInPart_)
            return cur;
        const int r = cur.row() + step;
        if (r < 0 || r >= model_->rowCount())
            return QModelIndex(); // on to the next control
        for (int i = 0; i < cols; ++i) {
            const int c = step > 0 ? i : cols - 1 - i;
            if (columnTakesCursor(c, -1))
                return model_->index(r, c);
        }
        return cur;
    }
    QModelIndex to = QTableView::moveCursor(action, modifiers);
    if (to.isValid() && !columnTakesCursor(to.column(), -1)) {
        if (columnTakesCursor(cur.column(), -1))
            return model_->index(to.row(), cur.column());
        for (int c = 0; c < cols; ++c)
            if (columnTakesCursor(c, -1))
                return model_->index(to.row(), c);
        return cur;
    }
    return to;
}

bool DataGrid::isCommitting() const
{
    const auto* d = dynamic_cast<const GridDelegate*>(itemDelegate());
    return d && d->isBusy();
}

QWidget* DataGrid::cellEditor() const
{
    const QModelIndex i = currentIndex();
    if (!i.isValid())
        return nullptr;
    if (QWidget* w = indexWidget(i))
        return w;
    // An editor just closed is hidden and waits for its deletion: it is no
    // longer the cell's, and a key that follows its Enter must not see it.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (!e->isHidden())
            return e;
    return nullptr;
}

QString DataGrid::columnText(int col) const
{
    if (committing_ && col == pendingCol_)
        return pendingText_;
    if (!committing_ && state() == QAbstractItemView::EditingState && currentIndex().column() == col)
        if (auto* e = qobject_cast<QLineEdit*>(cellEditor()))
            return e->text();
    const int record = currentRecord();
    if (record < 0 && !(view_ && view_->isAdding()))
        return QString();
    return shownText(model_->valueOf(record, col));
}

void DataGrid::setColumnText(int col, const QString& text)
{
    if (col < 0 || col >= model_->cols.size())
        return;
    if (committing_ && col == pendingCol_) {
        pendingText_ = text;
        return;
    }
    // An open editor on that cell is dropped: the code's text wins.
    if (!committing_ && state() == QAbstractItemView::EditingState && currentIndex().column() == col)
        if (QWidget* e = cellEditor())
            QTableView::closeEditor(e, QAbstractItemDelegate::RevertModelCache);
    const int record = currentRecord();
    if (model_->unbound) {
        if (record >= 0)
            setCellText(record, col, text);
        return;
    }
    if (!view_ || !view_->isUpdatable())
        return;
    if (record < 0 && !view_->isAdding()) {
        if (!model_->hasNewLine() || !isOnNewLine())
            return;
        syncing_ = true;
        view_->addNew();
        syncing_ = false;
    }
    view_->setValue(model_->cols[col].field, text);
    model_->sync();
}

QString DataGrid::textAt(int record, int col) const
{
    return shownText(model_->valueOf(record, col));
}

bool DataGrid::commitCell(int record, int col, const QString& typed)
{
    // An empty cell of the empty line after the rows, left by Tab or a save:
    // nothing was typed there, and no record is begun.
    if (record < 0 && typed.isEmpty() && (model_->unbound || !view_ || !view_->isAdding()))
        return true;
    const QVariant old = model_->valueOf(record, col);
    bool cancel = false;
    committing_ = true;
    commitRecord_ = record;
    pendingCol_ = col;
    pendingText_ = typed;
    // Whether the commit comes of the focus going to another control.
    QWidget* f = QApplication::focusWidget();
    const bool leaving = f && f != this && !isAncestorOf(f) && f->window() == window();
    emit BeforeColUpdate(col, old, &cancel);
    const QString text = pendingText_;
    committing_ = false;
    pendingCol_ = -1;
    if (cancel) {
        refusedLeave_ = leaving;
        commitRefused_ = true;
        refusedIndex_ = QPersistentModelIndex(model_->index(modelRowOfRecord(record), col));
        return false;
    }
    if (model_->unbound) {
        if (record < 0) {
            if (!model_->hasNewLine())
                return false;
            model_->rows.append(QStringList(model_->fields.size()));
            record = int(model_->rows.size()) - 1;
            model_->sync();
        }
        const int f = int(model_->fields.indexOf(model_->cols[col].field));
        if (f >= 0)
            model_->rows[record][f] = text;
    } else {
        if (!view_ || !view_->isUpdatable())
            return false;
        syncing_ = true;
        if (record < 0 && !view_->isAdding())
            view_->addNew();
        QVariant v = text;
        if (text.isEmpty() && (old.isNull() || old.typeId() == QMetaType::Double ||
                               old.typeId() == QMetaType::LongLong || old.typeId() == QMetaType::Int))
            v = QVariant();
        view_->setValue(model_->cols[col].field, v);
        syncing_ = false;
    }
    model_->sync();
    committedCol_ = col;
    emit AfterColUpdate(col);
    return true;
}

bool DataGrid::commitEdit()
{
    QWidget* e = cellEditor();
    if (state() != QAbstractItemView::EditingState || !e)
        return true;
    GridDelegate::Busy busy(itemDelegate());
    commitRefused_ = false;
    commitData(e);
    const bool ok = !commitRefused_;
    QTableView::closeEditor(e, QAbstractItemDelegate::NoHint);
    commitRefused_ = false;
    return ok;
}

void DataGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    GridDelegate::Busy busy(itemDelegate());
    struct ShowFixed {
        DataGrid* g;
        ~ShowFixed()
        {
            if (g->fixedView_ && g->fixed_ > 0)
                g->fixedView_->show();
        }
    } showFixed{this};
    if (commitRefused_) {
        // A refused cell keeps the old value and stays current (its editor
        // may have been let go already, when its check read the rows again).
        commitRefused_ = false;
        if (!(editor && editor->isHidden() && state() != QAbstractItemView::EditingState))
            QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        if (refusedIndex_.isValid() && currentIndex() != QModelIndex(refusedIndex_)) {
            syncing_ = true;
            setCurrentIndex(refusedIndex_);
            syncing_ = false;
        }
        // The focus does not leave with a refused cell (a click on a button of
        // the same window): the grid takes it back, so that what the click
        // was about to do sees the refusal.
        QWidget* f = QApplication::focusWidget();
        if (f && f != this && !isAncestorOf(f) && f->window() == window())
            setFocus(Qt::OtherFocusReason);
        return;
    }
    // The cell's commit made the window read its rows again (a recomputed
    // ledger, a saved list): the view has let the editor go already, hidden.
    // Handing it to the view again only draws a warning and loses the key
    // that closed it; Tab and Shift+Tab still move on from the cell the
    // window stands on, unless the window took the cursor to another column.
    if (editor && editor->isHidden() && state() != QAbstractItemView::EditingState) {
        if (hint != QAbstractItemDelegate::EditNextItem && hint != QAbstractItemDelegate::EditPreviousItem)
            return;
        if (currentIndex().column() != committedCol_)
            return;
        const QModelIndex to =
            moveCursor(hint == QAbstractItemDelegate::EditNextItem ? MoveNext : MovePrevious, Qt::NoModifier);
        if (!to.isValid())
            return;
        const QPersistentModelIndex target(to);
        setCurrentIndex(target);
        if (target.isValid() && (target.flags() & Qt::ItemIsEditable) && !(editTriggers() & CurrentChanged))
            QAbstractItemView::edit(QModelIndex(target));
        return;
    }
    QTableView::closeEditor(editor, hint);
}

bool DataGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (!(model_->flags(index) & Qt::ItemIsEditable))
        return false;
    const bool fixedCell = fixedView_ && index.column() < fixed_ && !fixedView_->isHidden();
    if (fixedCell) {
        horizontalScrollBar()->setValue(0);
        fixedView_->hide();
    }
    const bool opened = QTableView::edit(index, trigger, event);
    if (opened)
        refusedLeave_ = false;
    else if (fixedCell)
        fixedView_->show();
    return opened;
}

bool DataGrid::event(QEvent* e)
{
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride)
        refusedLeave_ = false;
    return QTableView::event(e);
}

bool DataGrid::takeRefusedLeave()
{
    return std::exchange(refusedLeave_, false);
}

bool DataGrid::leaveRow(int fromRecord)
{
    if (model_->unbound || !view_)
        return true;
    if (!view_->isEditing() && !view_->anyDataChanged())
        return true;
    bool cancel = false;
    emit BeforeUpdate(&cancel);
    if (cancel)
        return false;
    syncing_ = true;
    const bool ok = view_->updateRecord();
    syncing_ = false;
    model_->sync();
    if (ok)
        emit AfterUpdate();
    return ok;
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    commitRefused_ = false;
    QTableView::currentChanged(current, previous); // commits an open editor
    if (syncing_)
        return;
    const bool refused = commitRefused_;
    commitRefused_ = false;
    auto goBack = [&] {
        syncing_ = true;
        setCurrentIndex(previous.isValid() ? previous : QModelIndex(refusedIndex_));
        syncing_ = false;
    };
    if (refused) {
        goBack();
        return;
    }
    if (!current.isValid())
        return;
    const int prevRecord = previous.isValid() ? recordOfRow(previous.row()) : lastRecord_;
    const int newRecord = recordOfRow(current.row());
    const bool rowMoved = !previous.isValid() || previous.row() != current.row();
    if (rowMoved && view_) {
        if (!view_->isEnabled() || !leaveRow(prevRecord)) {
            goBack();
            return;
        }
        syncing_ = true;
        // The write may have turned the new line into a record: read the
        // target again from the current index.
        const int target = recordOfRow(currentIndex().row());
        if (target >= 0)
            view_->setAbsolutePosition(target);
        else
            view_->moveAfterLast();
        syncing_ = false;
    }
    const int lastRow = lastRecord_;
    const int lastCol = lastCol_;
    lastRecord_ = recordOfRow(currentIndex().row());
    lastCol_ = currentIndex().column();
    Q_UNUSED(newRecord);
    if (lastRow != lastRecord_ || lastCol != lastCol_ || rowMoved)
        emit RowColChange(lastRow, lastCol);
}

void DataGrid::followView()
{
    if (syncing_ || !view_ || model_->cols.isEmpty())
        return;
    int target;
    if (view_->isAdding())
        target = model_->hasNewLine() ? model_->records() : -1;
    else if (view_->absolutePosition() >= 0)
        target = view_->absolutePosition();
    else
        target = model_->hasNewLine() ? model_->records() : -1;
    if (target >= model_->rowCount())
        model_->sync();
    const int c = currentIndex().isValid() ? currentIndex().column() : std::max(0, lastCol_);
    const QModelIndex now = currentIndex();
    if (target < 0) {
        if (now.isValid()) {
            syncing_ = true;
            setCurrentIndex(QModelIndex());
            syncing_ = false;
        }
    } else if (!now.isValid() || now.row() != target) {
        syncing_ = true;
        setCurrentIndex(model_->index(target, std::min(c, int(model_->cols.size()) - 1)));
        syncing_ = false;
    } else {
        return;
    }
    const int lastRow = lastRecord_;
    const int lastCol = lastCol_;
    lastRecord_ = recordOfRow(currentIndex().row());
    lastCol_ = currentIndex().isValid() ? currentIndex().column() : lastCol_;
    emit RowColChange(lastRow, lastCol);
}

void DataGrid::resetModel()
{
    syncing_ = true;
    model_->reset();
    syncing_ = false;
    lastRecord_ = -1;
    followView();
}

void DataGrid::keyPressEvent(QKeyEvent* e)
{
    // Ctrl+Tab (Ctrl+Shift+Tab) leaves a grid that takes Tab for its cells.
    if ((e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) && (e->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::focusNextPrevChild(e->key() == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier));
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

void DataGrid::mousePressEvent(QMouseEvent* e)
{
    QTableView::mousePressEvent(e);
    // A window may scroll the grid as the current cell changes; the view then
    // selects whatever cell came under the mouse. The cell clicked is the
    // current one, where the keys go, and the one highlighted.
    const QModelIndex current = currentIndex();
    if (current.isValid() && selectionModel() && !selectionModel()->isSelected(current))
        selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    QTableView::mouseDoubleClickEvent(e);
    emit DblClick();
}

} // namespace forms
