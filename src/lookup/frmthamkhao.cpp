/*
 * Shows a lookup list, the assets in use or a calculator in one dialog, with Txtchedothamkhao
 * holding the mode. For a list, showGrid puts the rows into Data1 and the grid's model, moving in
 * the grid moves Data1, and pick reads Data1's current row, which take shares through G() before
 * closing. eventFilter sees the keys first: it swallows the presses of Enter and the function
 * keys, and formKeyUp acts on their release. The calculator is a single window kept in
 * G().gMayTinh; the free functions at the end open it and carry text between it, the clipboard and
 * other controls.
 */
#include "lookup/frmthamkhao.h"
#include "core/windowmode.h"
#include "lookup/conditions.h"
#include "lookup/findcondition.h"
#include "core/expressions.h"
#include "core/globals.h"
#include "ui/mainwindow_ui.h"
#include "ui/numberbox_ui.h"

#include <algorithm>
#include <QtCore/QAbstractTableModel>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QCloseEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTableView>

namespace lookup {

// A grid's view of the rows of Data1: its own columns over the shared rows.
class RecordsetModel : public QAbstractTableModel {
public:
    RecordsetModel(QList<GridColumn> cols, QObject* parent) : QAbstractTableModel(parent), cols_(std::move(cols)) {}
    // The model must hold the same rows as Data1, because a row number of the view is used
    // directly as a position in Data1.
    void setRows(const db::Recordset& rs)
    {
        beginResetModel();
        rs_ = rs;
        endResetModel();
    }
    // Repaints one row in place. A reset as in setRows would lose the grid's current row.
    void rowChanged(int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); }
    // The table is flat, so a valid parent has no rows; a recordset not yet opened counts as
    // empty.
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() || !rs_.isOpen() ? 0 : rs_.recordCount(); }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(cols_.size()); }
    QVariant data(const QModelIndex& i, int role) const override
    {
        if (role != Qt::DisplayRole || !i.isValid())
            return {};
        return rs_.valueAt(i.row(), cols_[i.column()].field).toString();
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (o == Qt::Horizontal)
            return s < cols_.size() ? QVariant(cols_[s].caption) : QVariant();
        return {};
    }
    const QList<GridColumn>& columns() const { return cols_; }

private:
    QList<GridColumn> cols_;
    db::Recordset rs_;
};

} // namespace lookup

using lookup::RecordsetModel;

namespace {

// Twips to pixels at 15 to the pixel, rounded to the nearest: 700 gives 707 / 15 = 47, where a
// plain division would give 46.
constexpr int tw(int twips) { return (twips + 7) / 15; }

bool isEnter(const QKeyEvent* e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

// Leading number of a text as the old Val() read it (blanks skipped, sign,
// digits, "." as the point).
double leadingValue(const QString& s)
{
    // Blanks go first, so "12 500 m" reads as 12500. A text with no number at its start, such as
    // "kg" or a lone "-", gives 0, which callers take as "not a number".
    QString t = s;
    t.remove(u' ');
    int i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        ++i;
    while (i < t.size() && (t[i].isDigit() || t[i] == u'.'))
        ++i;
    return t.left(i).toDouble();
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, QRect r)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(r);
    // Buttons start hidden because the lists share this window; setUpCalculator shows them. With
    // autoDefault off, focus on one of them does not make it the dialog's default button.
    b->setVisible(false);
    b->setAutoDefault(false);
    return b;
}

// A selection wins over the whole text. Without one, selectedOnly decides between an empty answer
// and the full content; a control that is no text box gives an empty text.
QString focusedText(QWidget* w, bool selectedOnly)
{
    if (auto* l = qobject_cast<QLineEdit*>(w))
        return l->hasSelectedText() || selectedOnly ? l->selectedText() : l->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        const QString sel = p->textCursor().selectedText();
        return !sel.isEmpty() || selectedOnly ? sel : p->toPlainText();
    }
    return {};
}

} // namespace

// Builds the controls of all uses at once, hidden, so that a caller only chooses what to show.
// Geometry is given in twips and converted by tw.
frmthamkhao::frmthamkhao(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmthamkhao"));
    resize(tw(6645), tw(3345));

    for (const QString& name : lookup::gridNames()) {
        auto* g = new QTableView(this);
        // The object name doubles as the key in grids_ and models_, and pick chooses its action by
        // it.
        g->setObjectName(name);
        auto* m = new RecordsetModel(lookup::gridColumns(name), g);
        g->setModel(m);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setTabKeyNavigation(false);
        g->verticalHeader()->setDefaultSectionSize(18);
        g->setVisible(false);
        // Keeps Data1 on the row the user moves to. The position test makes this a no-op when
        // syncGrid has just moved the grid to Data1's own row.
        connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex& cur) {
                    if (cur.isValid() && Data1.isOpen() && Data1.absolutePosition() != cur.row())
                        Data1.setAbsolutePosition(cur.row());
                });
        connect(g, &QTableView::doubleClicked, this, [this, g] { pick(g); });
        grids_.insert(name, g);
        models_.insert(name, m);
    }

    // Assets in use.
    FrameTSdangdung = new QFrame(this);
    FrameTSdangdung->setObjectName(QStringLiteral("FrameTSdangdung"));
    FrameTSdangdung->setGeometry(tw(60), tw(90), tw(6480), tw(2520));
    FrameTSdangdung->setVisible(false);
    Checkloaits = new QCheckBox(QStringLiteral("SH, tên, loại TS"), FrameTSdangdung);
    Checkloaits->setObjectName(QStringLiteral("Checkloaits"));
    Checkloaits->setGeometry(0, 0, tw(1500), tw(300));
    Txtchonloaits = new QLineEdit(FrameTSdangdung);
    Txtchonloaits->setObjectName(QStringLiteral("Txtchonloaits"));
    Txtchonloaits->setMaxLength(100);
    Txtchonloaits->setGeometry(tw(1500), 0, tw(1965), tw(300));
    DBComboloaits = new QComboBox(FrameTSdangdung);
    DBComboloaits->setObjectName(QStringLiteral("DBComboloaits"));
    DBComboloaits->setGeometry(tw(3465), 0, tw(285), tw(300));
    Checkphongban = new QCheckBox(QStringLiteral("Đơn vị"), FrameTSdangdung);
    Checkphongban->setObjectName(QStringLiteral("Checkphongban"));
    Checkphongban->setGeometry(tw(3800), 0, tw(800), tw(300));
    Txtchonphongban = new QLineEdit(FrameTSdangdung);
    Txtchonphongban->setObjectName(QStringLiteral("Txtchonphongban"));
    Txtchonphongban->setMaxLength(100);
    Txtchonphongban->setGeometry(tw(4600), 0, tw(1845), tw(300));
    DBCombophongban = new QComboBox(FrameTSdangdung);
    DBCombophongban->setObjectName(QStringLiteral("DBCombophongban"));
    DBCombophongban->setGeometry(tw(6445), 0, tw(285), tw(300));
    DBGrid1 = grids_.value(QStringLiteral("DBGrid1"));
    // Inside the frame the grid shows and hides with it. Changing the parent hides a widget, and
    // the loop above hid it too, so it has to be made visible again here.
    DBGrid1->setParent(FrameTSdangdung);
    DBGrid1->setGeometry(0, tw(360), tw(6345), tw(1845));
    DBGrid1->setVisible(true);
    // clicked is emitted for the user's clicks but not for setChecked, so lookupFilterChanged can
    // tick the box itself without starting a second query.
    connect(Checkphongban, &QCheckBox::clicked, this, [this] { loadAssetsInUse(); });
    connect(Checkloaits, &QCheckBox::clicked, this, [this] { loadAssetsInUse(); });
    // activated comes from a user's choice, not from the clearing and refilling in
    // loadAssetsInUse. The item data, not the shown text, goes into the filter box.
    connect(DBCombophongban, &QComboBox::activated, this, [this](int i) {
        Txtchonphongban->setText(DBCombophongban->itemData(i).toString());
        lookupFilterChanged(Txtchonphongban, DBCombophongban, Checkphongban);
    });
    connect(DBComboloaits, &QComboBox::activated, this, [this](int i) {
        Txtchonloaits->setText(DBComboloaits->itemData(i).toString());
        lookupFilterChanged(Txtchonloaits, DBComboloaits, Checkloaits);
    });

    // Notice box.
    Txtthongbao = new QPlainTextEdit(this);
    Txtthongbao->setObjectName(QStringLiteral("Txtthongbao"));
    Txtthongbao->setReadOnly(true);
    // The window's text boxes take no Tab: it moves on to the next control.
    Txtthongbao->setTabChangesFocus(true);
    Txtthongbao->setStyleSheet(QStringLiteral("background:#FFFFC0"));
    Txtthongbao->setGeometry(tw(200), tw(150), tw(4005), tw(1680));
    Txtthongbao->setVisible(false);

    cmdCancel = new QPushButton(QStringLiteral("Đóng cửa sổ"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    cmdCancel->setGeometry(tw(5000), tw(2640), tw(1500), tw(330));
    connect(cmdCancel, &QPushButton::clicked, this, &frmthamkhao::cmdCancel_Click);

    // Calculator.
    FrameTinhtoan = new QFrame(this);
    FrameTinhtoan->setObjectName(QStringLiteral("FrameTinhtoan"));
    FrameTinhtoan->setGeometry(tw(60), tw(90), tw(6480), tw(2520));
    FrameTinhtoan->setVisible(false);
    Txttinhtoan = new QPlainTextEdit(FrameTinhtoan);
    Txttinhtoan->setObjectName(QStringLiteral("Txttinhtoan"));
    Txttinhtoan->setTabChangesFocus(true);
    Txttinhtoan->setStyleSheet(QStringLiteral("background:#E0FFFF"));
    Txttinhtoan->setGeometry(0, 0, tw(6480), tw(900));
    Cmdcong = button(FrameTinhtoan, "Cmdcong", QStringLiteral("+"), {0, tw(960), tw(450), tw(375)});
    cmdtru = button(FrameTinhtoan, "cmdtru", QStringLiteral("-"), {tw(480), tw(960), tw(450), tw(375)});
    cmdnhan = button(FrameTinhtoan, "cmdnhan", QStringLiteral("x"), {tw(960), tw(960), tw(450), tw(375)});
    cmdchia = button(FrameTinhtoan, "cmdchia", QStringLiteral("/"), {tw(1440), tw(960), tw(450), tw(375)});
    cmdngoac = button(FrameTinhtoan, "cmdngoac", QStringLiteral("()"), {tw(1920), tw(960), tw(450), tw(375)});
    cmdxoapheptinh = button(FrameTinhtoan, "cmdxoapheptinh", QStringLiteral("&Xoá"), {tw(2400), tw(960), tw(700), tw(375)});
    Cmdtinhketqua = button(FrameTinhtoan, "Cmdtinhketqua", QStringLiteral("&Tính"), {tw(3130), tw(960), tw(700), tw(375)});
    Txtketqua = new QLineEdit(FrameTinhtoan);
    Txtketqua->setObjectName(QStringLiteral("Txtketqua"));
    Txtketqua->setReadOnly(true);
    Txtketqua->setAlignment(Qt::AlignRight);
    Txtketqua->setStyleSheet(QStringLiteral("background:#FFFFC0"));
    Txtketqua->setGeometry(tw(3900), tw(960), tw(2580), tw(375));
    Txtluuketqua = new QPlainTextEdit(FrameTinhtoan);
    Txtluuketqua->setObjectName(QStringLiteral("Txtluuketqua"));
    Txtluuketqua->setTabChangesFocus(true);
    Txtluuketqua->setGeometry(0, tw(1400), tw(3200), tw(1100));
    List1 = new QListWidget(FrameTinhtoan);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(tw(3250), tw(1400), tw(3230), tw(1100));
    cmdOK = button(this, "cmdOK", QStringLiteral("Lưu"), {tw(60), tw(2640), tw(900), tw(330)});
    cmdxoa = button(this, "cmdxoa", QStringLiteral("Xoá lưu"), {tw(1000), tw(2640), tw(1100), tw(330)});
    connect(Cmdcong, &QPushButton::clicked, this, [this] { applyOperator(QStringLiteral(" + "), true); });
    connect(cmdtru, &QPushButton::clicked, this, [this] { applyOperator(QStringLiteral(" - "), true); });
    connect(cmdnhan, &QPushButton::clicked, this, [this] { applyOperator(QStringLiteral(" * "), false); });
    connect(cmdchia, &QPushButton::clicked, this, [this] { applyOperator(QStringLiteral(" / "), true); });
    connect(cmdngoac, &QPushButton::clicked, this, &frmthamkhao::ngoac);
    connect(cmdxoapheptinh, &QPushButton::clicked, this, [this] {
        Txttinhtoan->clear();
        Txttinhtoan->setFocus();
    });
    connect(Cmdtinhketqua, &QPushButton::clicked, this, &frmthamkhao::computeResult);
    connect(cmdOK, &QPushButton::clicked, this, &frmthamkhao::saveResult);
    connect(cmdxoa, &QPushButton::clicked, this, &frmthamkhao::clearSaved);
    // Both signals are needed: clicking the row that is already current changes no row and would
    // otherwise not show its text again.
    connect(List1, &QListWidget::currentRowChanged, this, [this] { List1_Click(); });
    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    connect(Txtluuketqua, &QPlainTextEdit::textChanged, this, [this] { storedChanged_ = true; });

    // Load: the assets-in-use frame takes the calculator frame's place.
    FrameTSdangdung->setGeometry(FrameTinhtoan->geometry());

    // The window sees every key before its controls.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    // The window filters itself too, for keys that reach it directly. The loop above covers the
    // controls that exist at this point, so a new control must be created before it, or its keys
    // bypass eventFilter.
    installEventFilter(this);
}

frmthamkhao::frmthamkhao(const RunContext& run, QWidget* parent) : frmthamkhao(parent)
{
    // loadAssetsInUse, chooseAsset and markPaymentOrderLines query through run_. The calculator is
    // made with the other constructor and gets no run.
    run_ = run;
}

frmthamkhao::~frmthamkhao()
{
    // The shared pointers must not outlive the window: calculator() would hand out a destroyed
    // one. Each is compared first, since it may belong to another instance.
    if (G().gMayTinh == this)
        G().gMayTinh = nullptr;
    if (G().gCuaSoTraCuu == this)
        G().gCuaSoTraCuu = nullptr;
}

// Finds a grid by name, ignoring case. An unknown name gives null, which the callers test for.
QTableView* frmthamkhao::luoi(const QString& name) const
{
    for (auto it = grids_.begin(); it != grids_.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return nullptr;
}

void frmthamkhao::showGrid(const QString& grid, const db::Recordset& rows)
{
    currentGrid_ = grid;
    // The assets grid lives in its own frame and takes no rows here; loadAssetsInUse fetches them,
    // so the rows argument is not used for it.
    if (grid == QStringLiteral("DBGrid1")) {
        FrameTSdangdung->setVisible(true);
        FrameTSdangdung->raise();
        return;
    }
    QTableView* g = luoi(grid);
    if (!g)
        return;
    Data1 = rows;
    models_.value(grid)->setRows(rows);
    g->setGeometry(tw(60), tw(90), tw(6400), tw(2390));
    g->setVisible(true);
    g->raise();
    fitColumns(g);
}

void frmthamkhao::fitColumns(QTableView* g)
{
    // Every column as wide as its widest text and its heading (names
    // whole); the grid, and the window with it, as wide as the columns, as
    // far as the screen allows.
    int columns = 0;
    for (int c = 0; c < g->model()->columnCount(); ++c) {
        if (g->isColumnHidden(c))
            continue;
        g->resizeColumnToContents(c); // its texts and its heading
        columns += g->columnWidth(c);
    }
    // Beside the columns the grid needs its row header, both frame edges and the vertical scroll
    // bar; without these a horizontal bar would appear although the columns fit.
    const int need = columns + g->verticalHeader()->width() + 2 * g->frameWidth() +
                     g->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, g) + 2;
    int room = 1200;
    if (QScreen* sc = screen() ? screen() : QGuiApplication::primaryScreen())
        room = sc->availableGeometry().width() - 40;
    // The window's width outside the grid is taken off the room first. With a window of 443, a
    // grid of 427, room for 1880 and a need of 600, the limit is 1880 - 16 = 1864, and both grow
    // by 600 - 427 = 173.
    const int grow = std::min(need, room - (width() - g->width())) - g->width();
    // The grid is only ever widened here; a list with narrow columns keeps the size it was given.
    if (grow <= 0)
        return;
    g->resize(g->width() + grow, g->height());
    resize(width() + grow, height());
    // Moved by the same amount, the button keeps its distance from the right edge.
    cmdCancel->move(cmdCancel->x() + grow, cmdCancel->y());
}

// The opposite direction of the row-change connection: makes Data1's position the grid's current
// row and scrolls it to the top. Code that moves Data1 itself has to call this, or the grid goes
// on showing the old row.
void frmthamkhao::syncGrid()
{
    QTableView* g = luoi(currentGrid_);
    if (!g || !Data1.isOpen())
        return;
    const int row = Data1.absolutePosition();
    if (row < 0)
        return;
    g->setCurrentIndex(g->model()->index(row, 0));
    g->scrollTo(g->model()->index(row, 0), QAbstractItemView::PositionAtTop);
}

void frmthamkhao::findNextMatch()
{
    if (G().gDieuKienTim.isEmpty() || !Data1.isOpen() || Data1.recordCount() == 0)
        return;
    // Before the first or after the last row there is no current row to search from, so the search
    // starts at the first.
    if (Data1.bof() || Data1.eof())
        Data1.moveFirst();
    // Parsed anew on each call, so a condition changed in the shared state applies from the next
    // F3 on.
    const lookup::FindCondition c = lookup::FindCondition::parse(G().gDieuKienTim);
    // A search without a hit goes back to this row, so F3 after the last match leaves the list
    // where it was; with no valid position to go back to, the first row is taken.
    const int remembered = Data1.absolutePosition();
    if (!Data1.findNext(c.predicate()))
        Data1.setAbsolutePosition(remembered < 0 ? 0 : remembered);
    syncGrid();
}

// While the notice is visible closeEvent refuses to close the window. With focusNotice the box
// takes the keyboard, and the next key released in it hides it through formKeyUp.
void frmthamkhao::showLookupNotice(const QString& text, bool focusNotice)
{
    Txtthongbao->setPlainText(text);
    Txtthongbao->setVisible(true);
    Txtthongbao->raise();
    if (focusNotice)
        Txtthongbao->setFocus();
}

void frmthamkhao::hideLookupNotice()
{
    // Hidden first, then the focus returns to the grid chooseKind remembered, so the user can go
    // on choosing from the same row.
    Txtthongbao->setVisible(false);
    if (rememberedGrid_)
        rememberedGrid_->setFocus();
}

// The common end of a double click and of Enter on a grid. The assets and payment order grids have
// their own actions, which test for an empty list themselves; the others need a current row in
// Data1.
void frmthamkhao::pick(QTableView* grid)
{
    const QString name = grid->objectName();
    if (name == QStringLiteral("DBGrid1")) {
        chooseAsset();
        return;
    }
    if (name == QStringLiteral("DBGridUNC")) {
        markPaymentOrderLines();
        return;
    }
    if (!Data1.isOpen() || Data1.absolutePosition() < 0)
        return; // an empty list: nothing to pick
    if (name == QStringLiteral("DBGridloaits") || name == QStringLiteral("DBGridLoaiVT")) {
        chooseKind(name == QStringLiteral("DBGridloaits"));
        return;
    }
    // Each column the list's table marks gives its value of the pick.
    lookup::Pick p;
    // The column table, not this code, says which field is which part of the answer. Columns
    // without a mark are skipped, so a new list needs only its marks to be pickable here.
    for (const lookup::GridColumn& c : models_.value(name)->columns()) {
        QString* part = c.pick == lookup::PickPart::First    ? &p.first
                        : c.pick == lookup::PickPart::Second ? &p.second
                        : c.pick == lookup::PickPart::Third  ? &p.third
                                                             : nullptr;
        if (part)
            *part = Data1.text(c.field);
    }
    take(p);
}

// The answer is stored and shared before the window closes, so that code waiting for the close
// finds it in place. cmdCancel_Click serves here as the way to close, not as a refusal of the
// pick.
void frmthamkhao::take(const lookup::Pick& p)
{
    pick_ = p;
    lookup::sharePick(G(), p);
    cmdCancel_Click();
}

void frmthamkhao::chooseKind(bool assets)
{
    const QString caller = Txtchedoriengfrmgoi.trimmed();
    const bool entering = isEntering(windowModeOf(caller));
    // While the calling window is entering data only a detail row, marked "CT", may be taken; a
    // group row brings a notice and the window stays open. In other modes, such as browsing, any
    // row will do.
    if (entering && Data1.text(QStringLiteral("lachitiet")) != QStringLiteral("CT")) {
        rememberedGrid_ = luoi(currentGrid_);
        // The assets notice leaves the focus in the grid and names Esc as the way back; the first
        // Esc then only hides it. The goods notice takes the focus, so any key released hides it.
        if (assets)
            showLookupNotice(QStringLiteral("\n\n\nPhải chọn mã chi tiết tài sản !\nGõ phím ESC để chọn lại!"), false);
        else
            showLookupNotice(QStringLiteral("\n\n\nPhải chọn mã chi tiết vật tư hàng hoá !"), true);
        return;
    }
    const QStringList fields = assets ? QStringList{"tenloaits", "maloaits", "donvitinh", "strtylehaomon"}
                                      : QStringList{"tenvt", "mavt", "donvitinh"};
    lookup::Pick p;
    // Names and parts run in parallel: the i-th field fills the i-th part. Goods have three fields
    // and leave the fourth part as it was, and a null field leaves its part untouched as well.
    QString* out[] = {&p.first, &p.second, &p.third, &p.fourth};
    for (int i = 0; i < fields.size(); ++i) {
        const QVariant v = Data1.value(fields[i]);
        if (!v.isNull())
            *out[i] = v.toString();
    }
    take(p);
}

void frmthamkhao::chooseAsset()
{
    if (!Data1.isOpen() || Data1.absolutePosition() < 0)
        return;
    const QString id = Data1.text(QStringLiteral("id")).trimmed();
    lookup::Pick p;
    // The text names the kind of answer; the asset itself travels in row. It is read again by its
    // id, so the caller gets all columns as they are stored now, not as the list loaded them.
    p.first = QStringLiteral("TSCD");
    p.row = db::Recordset::snapshot(
        run_.db(), QStringLiteral("select * from %1 where id = ?").arg(run_.assets.qualify(QStringLiteral("tscd"))),
        {id});
    take(p);
}

// Picking a line here toggles its mark instead of closing the window: an empty tenvtts becomes
// "x", anything else is emptied.
void frmthamkhao::markPaymentOrderLines()
{
    if (!Data1.isOpen() || Data1.absolutePosition() < 0)
        return;
    const int row = Data1.absolutePosition();
    // Read before the edit, since the same field is overwritten below and the steps after the
    // write still need to know which way the mark went.
    const bool empty = Data1.text(QStringLiteral("tenvtts")).isEmpty();
    // The mark is a write of the finance file, in a transaction of its own.
    db::WriteTransaction marking(run_.db(), {run_.finance.schemaName()});
    // The commit depends on every step before it: the transaction started, the row could be edited
    // and the update went through. A failed update takes back the pending edit of the row.
    if (marking.ok() && Data1.edit()) {
        Data1.setValue(QStringLiteral("tenvtts"), empty ? QStringLiteral("x") : QString());
        if (Data1.update())
            marking.commit();
        else
            Data1.cancelUpdate();
    }
    if (empty) {
        // Marked rows are the answer; the window stays for more marks.
        pick_ = lookup::Pick{QStringLiteral("dachonUNC")};
        lookup::sharePick(G(), *pick_);
    }
    // The window stays open, so the changed mark must be repainted; one row is enough and keeps
    // the current row.
    if (auto* m = models_.value(QStringLiteral("DBGridUNC")))
        m->rowChanged(row);
}

void frmthamkhao::loadAssetsInUse()
{
    // The fixed condition counts as the first one, so each filter added later is joined to it with
    // " and ". Without the count of 1 the two would stand side by side with nothing between them.
    lookup::QueryCondition where(QStringLiteral("(soluong>0) "), 1);
    // A filter needs both its tick and a text; a ticked box with an empty field leaves the list
    // unrestricted.
    if (Checkphongban->isChecked() && !Txtchonphongban->text().isEmpty())
        lookup::DieuKienChuoi(Txtchonphongban->text(), QStringLiteral("[tenphongban]"), QString(), where);
    if (Checkloaits->isChecked() && !Txtchonloaits->text().isEmpty()) {
        // A text that starts with a positive number is looked for in the asset number, any other
        // in the kind's name or the asset's name: "12" gives 12 and searches sohieuts, "xe" gives
        // 0 and searches the names.
        if (leadingValue(Txtchonloaits->text()) > 0)
            lookup::DieuKienChuoi(Txtchonloaits->text(), QStringLiteral("[sohieuts]"), QString(), where);
        else
            lookup::DieuKienChuoi(Txtchonloaits->text(), QStringLiteral("[tenloaits]"), QStringLiteral("[tents]"),
                                  where);
    }
    const QString order = Checkphongban->isChecked() ? QStringLiteral(" order by tenphongban, sohieuts")
                                                     : QStringLiteral(" order by sohieuts");
    db::Session& s = run_.db();
    const QString tscd = run_.assets.qualify(QStringLiteral("tscd"));
    // The typed texts are not in the statement: where.sql holds a '?' for each and where.params
    // the patterns in the same order, so the two must be passed together.
    db::Recordset rs = db::Recordset::snapshot(s, QStringLiteral("select * from %1 where ").arg(tscd) + where.sql + order,
                                               where.params);
    // A statement the database refuses keeps the rows shown before.
    if (rs.ok()) {
        Data1 = rs;
        if (Data1.recordCount() > 0)
            Data1.moveLast();
        // The model takes the rows before syncGrid runs; the reset drops the current row, which
        // syncGrid then sets from Data1, here the last one.
        models_.value(QStringLiteral("DBGrid1"))->setRows(Data1);
        currentGrid_ = QStringLiteral("DBGrid1");
        syncGrid();
    }

    db::Recordset units = db::Recordset::snapshot(
        s, QStringLiteral("select distinct tenphongban from %1 where soluong>0 order by tenphongban").arg(tscd));
    DBCombophongban->clear();
    for (units.moveFirst(); !units.eof(); units.moveNext())
        DBCombophongban->addItem(units.text(QStringLiteral("tenphongban")), units.text(QStringLiteral("tenphongban")));
    // With the unit filter ticked the kinds offered are those of units starting with the typed
    // text: "Kho" becomes the pattern "Kho*". Otherwise the pattern is a bare "*" and the unit
    // does not narrow the list.
    const QString unit = Checkphongban->isChecked() ? Txtchonphongban->text().trimmed() : QString();
    db::Recordset kinds = db::Recordset::snapshot(
        s,
        QStringLiteral("select distinct maloaits || '  ' || tenloaits as taisandanhap, maloaits, tenloaits from %1 "
                       "where soluong>0 and jetlike(tenphongban, ?) order by maloaits ")
            .arg(tscd),
        {unit + u'*'});
    DBComboloaits->clear();
    for (kinds.moveFirst(); !kinds.eof(); kinds.moveNext())
        DBComboloaits->addItem(kinds.text(QStringLiteral("taisandanhap")), kinds.text(QStringLiteral("tenloaits")));
}

void frmthamkhao::lookupFilterChanged(QLineEdit* box, QComboBox*, QCheckBox* check)
{
    // Remembering the text that was applied lets the focus-out check in eventFilter tell a changed
    // box from an untouched one, so leaving a box does not repeat its query.
    QString& applied = box == Txtchonphongban ? appliedUnit_ : appliedKind_;
    applied = box->text();
    if (check->isChecked()) {
        loadAssetsInUse();
    } else {
        // A typed or chosen filter switches itself on. The load must be called here as well, as
        // setChecked does not emit the clicked signal that would do it.
        check->setChecked(true);
        loadAssetsInUse();
    }
}

void frmthamkhao::cmdCancel_Click()
{
    // The calculator is hidden, not closed, so its expression and saved results are there when it
    // opens again. Dropping the flag stops SaoChepSoChon from sending it further numbers.
    if (Txtchedothamkhao == QStringLiteral("tinhtoan")) {
        G().gMayTinhDangMo = false;
        hide();
        return;
    }
    const QPoint p = pos();
    G().gViTriCuaSoThamKhao = {qint16(p.y() * 15), qint16(p.x() * 15)};
    // This mode is what closeEvent accepts as leave to close, so it has to be set before close().
    Txtchedothamkhao = QStringLiteral("dong");
    close();
}

void frmthamkhao::closeEvent(QCloseEvent* e)
{
    FrameTSdangdung->setVisible(false);
    // A close that did not come through cmdCancel_Click is refused, as the mode is not "dong"
    // then. A visible notice is dismissed first and uses up the request, so a second one is needed
    // to leave.
    if (Txtchedothamkhao != QStringLiteral("dong") || Txtthongbao->isVisible()) {
        if (Txtthongbao->isVisible())
            hideLookupNotice();
        e->ignore();
        return;
    }
    e->accept();
    // Ends a waiting exec(). The result is 0 for a pick and a cancel alike; callers tell them
    // apart by the pick.
    QDialog::done(0);
}

void frmthamkhao::reject()
{
    // Esc and the close box go through the close rule.
    close();
}

void frmthamkhao::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The grid lays its rows out only once shown: put the found row at its
    // top again then.
    QTimer::singleShot(0, this, [this] {
        QTableView* g = luoi(currentGrid_);
        if (g && g->isVisible() && g->currentIndex().isValid())
            g->scrollTo(g->currentIndex(), QAbstractItemView::PositionAtTop);
    });
}

void frmthamkhao::focusInEvent(QFocusEvent* e)
{
    QDialog::focusInEvent(e);
    // Focus given to the window itself passes to the expression, so numbers can be typed at once;
    // both visibility tests keep this to the calculator.
    if (Txttinhtoan->isVisible() && FrameTinhtoan->isVisible())
        Txttinhtoan->setFocus();
}

void frmthamkhao::keyPressEvent(QKeyEvent* e)
{
    // Enter and Esc belong to the key table; the dialog's own handling of
    // them (default button, reject) is not used.
    if (isEnter(e) || e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool frmthamkhao::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Escape) {
            // Esc acts on the press, but once per stroke: held down after hiding a notice, it
            // would otherwise go on to close the window.
            if (!k->isAutoRepeat())
                cmdCancel_Click();
            return true;
        }
        // Swallowed so that neither the default button nor a new line in a text box answers to it;
        // formKeyUp gives Enter its meaning on release.
        if (isEnter(k))
            return true;
        if (k->key() == Qt::Key_F3 || k->key() == Qt::Key_F4 || k->key() == Qt::Key_F8 || k->key() == Qt::Key_F9)
            return true;
    } else if (e->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(e);
        // A held key sends repeated releases too; skipping them runs each action once.
        if (k->isAutoRepeat())
            return false;
        return formKeyUp(o, k);
    } else if (e->type() == QEvent::MouseButtonDblClick) {
        if (o == Txtketqua) {
            computeResult();
            return true;
        }
        // Mouse events of a plain text box arrive at its viewport, so that is what has to be
        // compared, not the box.
        if (o == Txtluuketqua->viewport()) {
            // After the box has selected the word under the pointer.
            QMetaObject::invokeMethod(
                this, [this] { MoMayTinh(Txtluuketqua->textCursor().selectedText()); }, Qt::QueuedConnection);
            return false;
        }
    } else if (e->type() == QEvent::FocusIn) {
        if (o == Txtchonloaits || o == Txtchonphongban)
            static_cast<QLineEdit*>(o)->selectAll();
        // An old selection is dropped on entry, or F8 would send it to the expression without the
        // user having chosen it now.
        if (o == Txtluuketqua) {
            QTextCursor c = Txtluuketqua->textCursor();
            c.clearSelection();
            Txtluuketqua->setTextCursor(c);
        }
    } else if (e->type() == QEvent::FocusOut) {
        if (o == Txtchonphongban && Txtchonphongban->text() != appliedUnit_)
            lookupFilterChanged(Txtchonphongban, DBCombophongban, Checkphongban);
        else if (o == Txtchonloaits && Txtchonloaits->text() != appliedKind_)
            lookupFilterChanged(Txtchonloaits, DBComboloaits, Checkloaits);
        else if (o == Txtluuketqua)
            Txtluuketqua_LostFocus();
    }
    return QDialog::eventFilter(o, e);
}

bool frmthamkhao::formKeyUp(QObject* o, QKeyEvent* e)
{
    // The control the key went to (the focused one when the window got it).
    QWidget* f = o != this ? qobject_cast<QWidget*>(o) : QApplication::focusWidget();
    // Tested before the key table: whatever key is released in the notice only hides it and does
    // nothing else.
    if (f == Txtthongbao && Txtthongbao->isVisible()) {
        hideLookupNotice();
        return true;
    }
    switch (e->key()) {
    case Qt::Key_F8:
        // From the saved results F8 sends the selected part to the expression; from any other
        // control it copies the text, or the number, of that control.
        if (f == Txtluuketqua)
            MoMayTinh(Txtluuketqua->textCursor().selectedText());
        else
            SaoChepSoChon(f);
        activateWindow();
        return true;
    case Qt::Key_F9:
        // Raised before the paste, so that the digit grouping further down leaves the pasted
        // expression alone when typing goes on.
        G().gDangGoThapPhan = true;
        pasteText(f);
        return true;
    case Qt::Key_F3:
        findNextMatch();
        return true;
    case Qt::Key_F4:
        // F4 clears the expression only; elsewhere it is used up without effect, so a combo box
        // does not open its list on it.
        if (f == Txttinhtoan)
            Txttinhtoan->clear();
        return true;
    default:
        break;
    }
    if (!isEnter(e)) {
        // Numbers typed into the expression group their thousands, until a
        // decimal mark (or a paste) raises the shared decimal flag.
        if (f == Txttinhtoan && !G().gDangGoThapPhan)
            XuLyPhimSo(Txttinhtoan, e, G().gDangGoThapPhan);
        return false;
    }
    // Enter depends on the control it was released in: it computes in the expression, picks in a
    // grid and presses a button.
    if (f == Txttinhtoan) {
        computeResult();
    } else if (f == Txtchonloaits || f == Txtchonphongban) {
        // Moving the focus is enough to apply the filter: leaving the box triggers the focus-out
        // check, which reloads the list if the text changed.
        DBGrid1->setFocus();
    } else if (auto* g = qobject_cast<QTableView*>(f); g && grids_.contains(g->objectName())) {
        pick(g);
    } else if (auto* b = qobject_cast<QPushButton*>(f)) {
        b->click();
    }
    return true;
}


// Calculator.

void frmthamkhao::setUpCalculator()
{
    // Numbering of saved results starts again, so the next one is M1.
    G().gSoNhoMayTinh = 0;
    resize(tw(6645), tw(3345));
    FrameTinhtoan->setVisible(true);
    for (QPushButton* b : {cmdOK, Cmdcong, cmdtru, cmdnhan, cmdchia, cmdngoac, cmdxoa, Cmdtinhketqua, cmdxoapheptinh})
        b->setVisible(true);
    // Centred in the free area of the screen: at 1920 wide a window of 443 starts at (1920 - 443)
    // / 2 = 738.
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
}

void frmthamkhao::computeResult()
{
    QString r = TinhBieuThuc(Txttinhtoan->toPlainText(), 104);
    // A result that ends in a bare comma, such as "12,", is shown and copied as "12".
    if (r.trimmed().endsWith(u','))
        r.remove(u',');
    Txtketqua->setText(r);
    QGuiApplication::clipboard()->clear();
    // The result is put on the clipboard straight away, so F9 can paste it into a field without a
    // copy step.
    QGuiApplication::clipboard()->setText(Txtketqua->text());
}

void frmthamkhao::saveResult()
{
    const int number = G().gSoNhoMayTinh + 1;
    G().gSoNhoMayTinh = qint16(G().gSoNhoMayTinh + 1);
    // Expression "2+3" with result "5" is kept as "M1: 2+3 = 5"; when nothing was computed yet the
    // " = " part is left out.
    QString item = QStringLiteral("M%1: %2").arg(number).arg(Txttinhtoan->toPlainText().trimmed());
    if (!Txtketqua->text().trimmed().isEmpty())
        item += QStringLiteral(" = ") + Txtketqua->text().trimmed();
    // Given the list as parent, the item adds itself at the end and belongs to the list.
    auto* it = new QListWidgetItem(item, List1);
    it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
    it->setCheckState(Qt::Unchecked);
    List1->setCurrentRow(List1->count() - 1);
    List1_Click();
    Txtketqua->clear();
    Txttinhtoan->setFocus();
}

void frmthamkhao::clearSaved()
{
    const int row = List1->currentRow();
    if (row >= 0) {
        // takeItem removes the entry from the list and hands its ownership over, so it must be
        // deleted here.
        delete List1->takeItem(row);
        // With no current row List1_Click empties the stored text and sets shownStored_ to -1, so
        // leaving that box later writes into no entry.
        List1->setCurrentRow(-1);
        tickedStored_ = 0;
    }
    List1_Click();
    Txttinhtoan->setFocus();
}

// Shows the current entry in the edit box and keeps its tick as the only one set here. Rows count
// from 0 but tickedStored_ from 1, with 0 for none: going from row 0 to row 2 finds 1, unticks
// item 0 and stores 3.
void frmthamkhao::List1_Click()
{
    if (listClickRunning_)
        return;
    listClickRunning_ = true;
    const int row = List1->currentRow();
    QListWidgetItem* cur = row >= 0 ? List1->item(row) : nullptr;
    Txtluuketqua->setPlainText(cur ? cur->text() : QString());
    // Filling the box has just raised this flag through textChanged. It must be lowered after
    // setPlainText, or the mere display of an entry would count as an edit.
    storedChanged_ = false;
    shownStored_ = row;
    if (cur)
        cur->setCheckState(Qt::Checked);
    // The range test matters after a removal, when the remembered number may lie past the end of
    // the list.
    if (tickedStored_ >= 1 && tickedStored_ <= List1->count() && tickedStored_ != row + 1)
        List1->item(tickedStored_ - 1)->setCheckState(Qt::Unchecked);
    tickedStored_ = row + 1;
    listClickRunning_ = false;
}

void frmthamkhao::Txtluuketqua_LostFocus()
{
    if (!storedChanged_)
        return;
    storedChanged_ = false;
    // Writes the edit back to the entry whose text was shown, which shownStored_ remembers apart
    // from the list's current row. The range test covers an empty display (-1) and a list that has
    // become shorter.
    if (shownStored_ >= 0 && shownStored_ < List1->count())
        List1->item(shownStored_)->setText(Txtluuketqua->toPlainText().trimmed());
}

void frmthamkhao::applyOperator(const QString& op, bool needText)
{
    QTextCursor c = Txttinhtoan->textCursor();
    if (needText && Txttinhtoan->toPlainText().isEmpty())
        return;
    const int start = c.selectionStart();
    // Plus and minus go in front of the selection, the other operators replace it: with "20"
    // selected in "1020", " + " gives "10 + 20" and " * " gives "10 * ".
    if (op == QStringLiteral(" + ") || op == QStringLiteral(" - ")) {
        c.setPosition(start); // the selection is dropped, the caret stays at its start
    }
    // At the very start there is no left operand, so nothing is inserted.
    if (start > 0)
        c.insertText(op);
    Txttinhtoan->setTextCursor(c);
    Txttinhtoan->setFocus();
}

void frmthamkhao::ngoac()
{
    QTextCursor c = Txttinhtoan->textCursor();
    if (c.hasSelection()) {
        const QString all = Txttinhtoan->toPlainText();
        // Both ends are taken before setPlainText, which resets the cursor. Selecting "2+3" in
        // "2+3*4" gives a = 0, b = 3 and the text "(2+3) *4"; a selection further in also gets a
        // blank before the bracket.
        const int a = c.selectionStart(), b = c.selectionEnd();
        Txttinhtoan->setPlainText(all.left(a) + (a == 0 ? QStringLiteral("(") : QStringLiteral(" (")) + all.mid(a, b - a)
                                  + QStringLiteral(") ") + all.mid(b));
    }
    Txttinhtoan->setFocus();
}

// Returns the one calculator of the program, making it on the first call. It is not modal, so it
// can stay open beside the entry windows, and the destructor clears the shared pointer so that the
// next call makes a new one.
frmthamkhao* calculator(QWidget* mainWindow)
{
    auto* w = qobject_cast<frmthamkhao*>(G().gMayTinh);
    if (!w) {
        if (!mainWindow)
            mainWindow = ui::mainWindow();
        w = new frmthamkhao(mainWindow);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->Txtchedothamkhao = QStringLiteral("tinhtoan");
        w->setWindowTitle(QStringLiteral("Bang tinh"));
        w->setModal(false);
        w->setUpCalculator();
        G().gMayTinh = w;
    }
    return w;
}

void MoMayTinh(const QString& value)
{
    // A value is tried as part of a product first; an empty result means it cannot be computed,
    // and the expression is left alone. An empty value passes and simply opens the calculator.
    if (!value.trimmed().isEmpty() && TinhBieuThuc(value + QStringLiteral(" * 1000000"), 0).isEmpty())
        return;
    frmthamkhao* w = calculator();
    // A window still at the origin is taken as not yet placed and is set up and centred.
    if (w->x() == 0 && w->y() == 0)
        w->setUpCalculator();
    G().gMayTinhDangMo = true;
    w->show();
    w->raise();
    const QString expr = w->Txttinhtoan->toPlainText();
    const QString t = expr.trimmed();
    // The value must join what is there as a valid expression: after "5 * " a "3" is just added, a
    // "-3" brings its own sign and turns "5" into "5-3", and any other value is added with " + ",
    // giving "5 + 3".
    if (expr.isEmpty())
        w->Txttinhtoan->setPlainText(value);
    else if (!t.isEmpty() && QStringLiteral("+-*/(").contains(t.back()))
        w->Txttinhtoan->setPlainText(expr + value);
    else if (leadingValue(value) < 0)
        w->Txttinhtoan->setPlainText(expr + value);
    else
        w->Txttinhtoan->setPlainText(expr + QStringLiteral(" + ") + value);
    // setPlainText leaves the caret at the start, where applyOperator inserts nothing; at the end
    // the user can go on with the next operator.
    QTextCursor c = w->Txttinhtoan->textCursor();
    c.movePosition(QTextCursor::End);
    w->Txttinhtoan->setTextCursor(c);
    w->Cmdtinhketqua->setDefault(true);
    QGuiApplication::clipboard()->clear();
    QGuiApplication::clipboard()->setText(value);
}

void SaoChepSoChon(QWidget* control)
{
    QClipboard* cb = QGuiApplication::clipboard();
    // Emptied first, so that when there is nothing to copy a later paste does not bring back older
    // text.
    cb->clear();
    QString text;
    if (qobject_cast<QLineEdit*>(control) || qobject_cast<QPlainTextEdit*>(control)) {
        text = focusedText(control, false);
    } else if (auto* g = qobject_cast<QTableView*>(control);
               g && g->objectName().startsWith(QStringLiteral("Dbgrid"), Qt::CaseInsensitive)) {
        text = g->currentIndex().data().toString();
    }
    if (!text.isEmpty())
        cb->setText(text);
    // A text that starts with a number other than 0 also goes into the expression, but only while
    // the calculator is open; otherwise this is a plain copy.
    if (leadingValue(text) != 0 && G().gMayTinhDangMo)
        MoMayTinh(text);
}

void pasteText(QWidget* control)
{
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    // Inserting from code works on a read-only box as well, so each kind of box is asked first.
    // The text goes in at the caret and replaces a selection.
    if (auto* l = qobject_cast<QLineEdit*>(control)) {
        if (!l->isReadOnly())
            l->insert(text);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(control)) {
        if (!p->isReadOnly())
            p->insertPlainText(text);
    }
}
