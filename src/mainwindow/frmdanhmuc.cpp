/*
 * Builds the window shared by the catalogue editors and runs it as a small state machine on cheDo.
 * moDuLieu loads the list and enters view mode; onAdd and onEdit set the mode word and then pass
 * control to the derived editor's batDauNap or batDauSua; veCheDoXem leads back. datNut works out
 * the buttons from the mode, the view-only flag and the current row, so it has to run again after
 * any of these changes. For saves, ghiCot and ketThucGhi work on a transaction that the derived
 * editor opens.
 */
#include "mainwindow/frmdanhmuc.h"
#include "startup/changestamp.h"
#include "startup/globals.h"
#include "startup/messages.h"
#include "startup/rights.h"
#include "startup/sortcode.h"
#include "platform/db/recordset.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/dataview.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace catalog {

// Takes the moved row out, puts it back at its place and rewrites matt for the whole list. With
// other rows A, B, C and position "2" the order becomes A, moved, B, C, numbered 1 to 4. After
// false some rows may already carry new numbers, so the caller must not commit.
bool sapXepThuTu(db::Session& s, const QString& qualifiedTable, qint64 id, const QString& position)
{
    // The cast orders places as numbers, so that 10 comes after 2 even where matt holds text; id
    // settles equal places.
    const db::Recordset rows =
        s.query(QStringLiteral("SELECT id FROM %1 WHERE id <> ? ORDER BY CAST(matt AS REAL), id").arg(qualifiedTable), {id});
    if (!rows.ok())
        return false;
    QList<qint64> order;
    for (int r = 0; r < rows.recordCount(); ++r)
        order << rows.valueAt(r, 0).toLongLong();
    bool isNumber = false;
    qint64 place = position.trimmed().toLongLong(&isNumber);
    // `order` does not hold the moved row yet, so with 3 others the valid places are 1 to 4. Empty
    // text or "2.5" fails the conversion and means the end; zero and negative numbers become 1
    // below.
    if (!isNumber || place > order.size() + 1)
        place = order.size() + 1;
    if (place < 1)
        place = 1;
    order.insert(int(place - 1), id);
    for (int i = 0; i < order.size(); ++i)
        if (!s.exec(QStringLiteral("UPDATE %1 SET matt = ? WHERE id = ?").arg(qualifiedTable), {i + 1, order[i]}))
            return false;
    return true;
}

// A file that is not open is passed over. Nothing is returned, so the caller's commit does not
// depend on the stamp.
void ghiLanCapNhat(const db::Database& database, const QString& table)
{
    bool due = false;
    if (database.isOpen())
        GhiLanCapNhat(database, table, due, false);
}

} // namespace catalog

// The window flags leave out the title bar's close button, so cmdclose is the regular way out. Box
// contents, captions and button states wait for moDuLieu, because a base constructor cannot reach
// the derived editor's overrides.
CatalogEditor::CatalogEditor(QWidget* parent)
    : forms::FormDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setModal(true);
    auto* main = new QVBoxLayout(this);

    lbltrangthai = new QLabel(this);
    lbltrangthai->setObjectName(QStringLiteral("lbltrangthai"));
    lbltrangthai->setAlignment(Qt::AlignCenter);
    // Without this the label would not paint the background colour that trangThai sets.
    lbltrangthai->setAutoFillBackground(true);
    QFont f = lbltrangthai->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() + 1);
    lbltrangthai->setFont(f);
    lbltrangthai->setMinimumHeight(26);
    main->addWidget(lbltrangthai);

    auto* entry = new QWidget(this);
    entry->setObjectName(QStringLiteral("vungNhap"));
    entryGrid_ = new QGridLayout(entry);
    entryGrid_->setContentsMargins(0, 0, 0, 0);
    entryGrid_->setVerticalSpacing(2);
    main->addWidget(entry);

    Data1 = new forms::DataView(this);
    Data1->setObjectName(QStringLiteral("Data1"));
    // The list is read-only: every write goes through the editor's save.
    Data1->setRecordsetType(forms::DataView::Type::Snapshot);

    DBGrid1 = new forms::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAllowUpdate(false);
    DBGrid1->setDataSource(Data1);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setMinimumHeight(220);
    main->addWidget(DBGrid1, 1);

    Data1Bar = new QWidget(this);
    Data1Bar->setObjectName(QStringLiteral("Data1Bar"));
    auto* bar = new QHBoxLayout(Data1Bar);
    bar->setContentsMargins(0, 0, 0, 0);
    // The buttons take no focus, so a click leaves it where it was. `move` is captured by copy
    // because the click handler outlives this constructor, and the test keeps it from running on
    // an empty or disabled list.
    auto navButton = [&](const char* name, const QString& text, auto move) {
        auto* b = new QToolButton(Data1Bar);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, move] {
            if (Data1->isEnabled() && Data1->recordCount() > 0)
                move();
        });
        return b;
    };
    bar->addWidget(navButton("Data1First", QStringLiteral("|◀"), [this] { Data1->moveFirst(); }));
    bar->addWidget(navButton("Data1Previous", QStringLiteral("◀"), [this] {
        if (Data1->absolutePosition() > 0)
            Data1->movePrevious();
    }));
    Data1Caption = new QLabel(Data1Bar);
    Data1Caption->setObjectName(QStringLiteral("Data1Caption"));
    Data1Caption->setAlignment(Qt::AlignCenter);
    Data1Caption->setFrameShape(QFrame::StyledPanel);
    bar->addWidget(Data1Caption, 1);
    // Positions count from 0: on the last of 12 rows 11 + 1 < 12 fails and the list stays there.
    bar->addWidget(navButton("Data1Next", QStringLiteral("▶"), [this] {
        if (Data1->absolutePosition() + 1 < Data1->recordCount())
            Data1->moveNext();
    }));
    bar->addWidget(navButton("Data1Last", QStringLiteral("▶|"), [this] { Data1->moveLast(); }));
    main->addWidget(Data1Bar);

    buttonRow_ = new QHBoxLayout;
    // Qt makes push buttons in a dialog auto-default, so Enter in a box could press one. That is
    // switched off here, which leaves Enter free for phimTim.
    auto button = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        b->setDefault(false);
        buttonRow_->addWidget(b);
        return b;
    };
    cmdAdd = button("cmdAdd", QStringLiteral("&Nạp mới"));
    Cmdsua = button("Cmdsua", QStringLiteral("&Sửa"));
    cmdDelete = button("cmdDelete", QStringLiteral("&Xoá"));
    cmdUpdate = button("cmdUpdate", QStringLiteral("&Ghi đĩa"));
    cmdclose = button("cmdclose", QStringLiteral("&Kết thúc"));
    main->addLayout(buttonRow_);
    setCancelButton(cmdclose);

    connect(cmdAdd, &QPushButton::clicked, this, &CatalogEditor::onAdd);
    connect(Cmdsua, &QPushButton::clicked, this, &CatalogEditor::onEdit);
    // The handlers repeat the conditions datNut uses for enabling, so a click that arrives in the
    // wrong mode does nothing.
    connect(cmdUpdate, &QPushButton::clicked, this, [this] {
        if (!cheDo.isEmpty() && !chiXem_)
            ghiDia();
    });
    // coDongCoDinh is asked first, so an editor without built-in rows does not have its cothesua
    // column read.
    connect(cmdDelete, &QPushButton::clicked, this, [this] {
        if (cheDo.isEmpty() && !chiXem_ && !(coDongCoDinh() && laDongCoDinh()))
            xoaDong();
    });
    connect(cmdclose, &QPushButton::clicked, this, [this] {
        if (cheDo.isEmpty())
            close();
    });
    connect(Data1, &forms::DataView::Reposition, this, &CatalogEditor::onReposition);
    // While moDuLieu holds quiet_ the message is dropped, but the error still counts as handled.
    connect(Data1, &forms::DataView::Error, this, [this](int, const QString& message, bool* handled) {
        if (!quiet_)
            HienThongBao(QStringLiteral("Lỗi dữ liệu:") + message, QStringLiteral("ok"));
        if (handled)
            *handled = true;
    });
    cmdUpdate->setEnabled(false);
}

CatalogEditor::~CatalogEditor() = default;

// Each logical row takes two grid rows, the label above its box: row 1 uses grid rows 2 and 3. The
// label's object name replaces the first letter of `name`, so "Mkhoidonvi" gives "Lblkhoidonvi". A
// maxLength of 0 or less keeps Qt's own limit, and the box stays locked until a mode unlocks it.
QLineEdit* CatalogEditor::themO(const QString& name, const QString& label, int maxLength, int row, int col,
                                int colSpan, QLabel** labelOut)
{
    auto* l = new QLabel(label, this);
    l->setObjectName(QStringLiteral("Lbl") + name.mid(1));
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    box->setReadOnly(true);
    l->setBuddy(box);
    entryGrid_->addWidget(l, row * 2, col, 1, colSpan);
    entryGrid_->addWidget(box, row * 2 + 1, col, 1, colSpan);
    // textChanged also fires for setText from code, so filling a box with another row's text
    // raises the flag just as typing does.
    connect(box, &QLineEdit::textChanged, this, [this, box] { changed_.insert(box); });
    if (labelOut)
        *labelOut = l;
    return box;
}

// Locked boxes are skipped, so that the text of a stored row is shown as it is. setText is called
// only on a difference, because it clears the undo history and moves the cursor.
void CatalogEditor::lamSachKhiRoi(QLineEdit* box)
{
    connect(box, &QLineEdit::editingFinished, this, [box] {
        if (box->isReadOnly())
            return;
        const QString clean = LamSachChuoi(box->text());
        if (clean != box->text())
            box->setText(clean);
    });
}

// The query does not leave out the row being edited, so an editor should ask only for an
// abbreviation that differs from that row's own. `table` enters the SQL as it stands and should
// come from bang; only `nameCol` is quoted here.
bool CatalogEditor::chuTatDaDung(const QString& table, const QString& nameCol, const QString& abbr,
                                 QLineEdit* box) const
{
    const db::Recordset hit = truyVan(
        QStringLiteral("SELECT chutat, %1 FROM %2 WHERE chutat = ? ORDER BY matt, id").arg(db::quoteIdent(nameCol), table),
        {abbr});
    if (hit.recordCount() == 0)
        return false;
    HienThongBao(QStringLiteral("Chữ tắt  '") + hit.valueAt(0, 0).toString() + QStringLiteral("'  đã dùng cho chữ  '") +
                     hit.valueAt(0, 1).toString() + QStringLiteral("' .\r\nCần phải dùng chữ khác!"),
                 QStringLiteral("ok"));
    chonO(box, int(abbr.size()));
    return true;
}

// The stamp is written before the commit, since afterwards it would fall outside the transaction.
// With `ok` false neither happens, and ending `tx` is left to the caller.
bool CatalogEditor::ketThucGhi(db::Session& s, db::Transaction& tx, bool ok)
{
    if (ok)
        catalog::ghiLanCapNhat(G().gDbThamKhao, QStringLiteral("thongtinchung"));
    if (!ok || !tx.commit()) {
        baoLoiGhi(s.lastError());
        return false;
    }
    return true;
}

// `values` must match `cols` in number and order. Column names go into the SQL unquoted, so they
// have to be fixed names of the program. `id` is read when editing and written when adding; it
// keeps its old value if the insert fails.
bool CatalogEditor::ghiCot(db::Session& s, const QString& table, const QStringList& cols, QVariantList values,
                           bool adding, qint64& id)
{
    if (adding) {
        if (!s.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(table, cols.join(u','), QStringList(cols.size(), QStringLiteral("?")).join(u',')),
                    values))
            return false;
        id = s.lastInsertId();
        return true;
    }
    QStringList sets;
    for (const QString& c : cols)
        sets << c + QStringLiteral(" = ?");
    // The id is bound last, to match the closing "WHERE id = ?": columns chutat and matt give
    // "chutat = ?,matt = ?" and three values. `values` is a copy, so the caller's list does not
    // grow.
    values << id;
    return s.exec(QStringLiteral("UPDATE %1 SET %2 WHERE id = ?").arg(table, sets.join(u',')), values);
}

// Enter and F3 are reported as used even while adding or editing, where they do nothing. F4 works
// in each mode here, unlike in formKeyUp, so it can empty a search box that is open in view mode.
bool CatalogEditor::phimTim(QKeyEvent* e, const std::function<void(bool next)>& tim)
{
    switch (e->key()) {
    case Qt::Key_F4:
        if (auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            if (!box->isReadOnly())
                box->clear();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (cheDo.isEmpty())
            tim(false);
        return true;
    case Qt::Key_F3:
        // Only in view mode, so that an edit stays on the row it began on.
        if (cheDo.isEmpty())
            tim(true);
        return true;
    default:
        return false;
    }
}

db::Recordset CatalogEditor::truyVan(const QString& sql, const db::Params& params) const
{
    if (!database_.isOpen())
        return db::Recordset();
    return database_.session()->query(sql, params);
}

// The place of cmdclose is looked up on each call, so several extra buttons stand in the order
// they were added, with cmdclose still last.
void CatalogEditor::themNut(QPushButton* b)
{
    b->setAutoDefault(false);
    b->setDefault(false);
    buttonRow_->insertWidget(buttonRow_->indexOf(cmdclose), b);
}

// On false the window has not been put into view mode, so its boxes, caption and buttons are not
// set up for use.
bool CatalogEditor::moDuLieu(const db::Database& database, const QString& sql, const db::Params& params)
{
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
    // This comes after the load because it shows the current row and sets the buttons by it.
    veCheDoXem();
    return true;
}

void CatalogEditor::datChiXem(bool on)
{
    chiXem_ = on;
    datNut();
}

bool CatalogEditor::coQuyenSua()
{
    if (rights::holds(G().gQuyenHan, QStringLiteral("s")))
        return true;
    HienThongBao(QStringLiteral("Bạn chỉ có quyền xem, không có quyền nạp sửa số liệu!"), QStringLiteral("ok"));
    return false;
}

// Read on each return to view mode, so TxtTenbang should be filled before moDuLieu. With "khối đơn
// vị" the label reads "Xem danh mục khối đơn vị".
QString CatalogEditor::tieuDeXem() const
{
    return QStringLiteral("Xem danh mục ") + TxtTenbang;
}

QString CatalogEditor::tieuDeNap() const
{
    return QStringLiteral("Nạp danh mục ") + TxtTenbang;
}

QString CatalogEditor::tieuDeSua() const
{
    return QStringLiteral("Sửa danh mục ") + TxtTenbang;
}

// Null when the editor has no entry boxes; the callers in this class test for that before setting
// the focus.
QWidget* CatalogEditor::oDauTien() const
{
    const auto boxes = oNhap();
    return boxes.isEmpty() ? nullptr : boxes.first();
}

void CatalogEditor::khoaOXem()
{
    for (QLineEdit* b : oNhap())
        b->setReadOnly(true);
}

// False when there is no current row. Case and surrounding blanks do not matter: " k " marks a
// built-in row too.
bool CatalogEditor::laDongCoDinh() const
{
    return dangODong() && Data1->text(QStringLiteral("cothesua")).trimmed().compare(u"K", Qt::CaseInsensitive) == 0;
}

qint64 CatalogEditor::idHienTai() const
{
    return dangODong() ? Data1->value(QStringLiteral("id")).toLongLong() : 0;
}

int CatalogEditor::soDong() const
{
    return Data1->recordCount();
}

// The position counts from 0 and a negative one means no row. The methods that read a field of the
// current row test this first.
bool CatalogEditor::dangODong() const
{
    return Data1->isOpen() && Data1->absolutePosition() >= 0;
}

void CatalogEditor::trangThai(const QString& text, bool working)
{
    lbltrangthai->setText(text);
    QPalette p = lbltrangthai->palette();
    if (working) {
        p.setColor(QPalette::WindowText, Qt::yellow);
        p.setColor(QPalette::Window, Qt::red);
    } else {
        // The normal colours come from the application's palette, because the label's own still
        // holds the red and yellow of the last working mode.
        const QPalette app = QApplication::palette();
        p.setColor(QPalette::WindowText, app.color(QPalette::Highlight));
        p.setColor(QPalette::Window, app.color(QPalette::Button));
    }
    lbltrangthai->setPalette(p);
}

// In a working mode the button that began it stays enabled as its cancel button, while the other
// one, the list and cmdclose are disabled. On a built-in row in view mode delete is off, and edit
// too if choSuaDongCoDinh says no.
void CatalogEditor::datNut()
{
    const bool view = cheDo.isEmpty();
    const bool builtIn = coDongCoDinh() && laDongCoDinh();
    cmdAdd->setText(cheDo == QLatin1String("nap") ? QStringLiteral("&Huỷ nạp") : QStringLiteral("&Nạp mới"));
    Cmdsua->setText(cheDo == QLatin1String("sua") ? QStringLiteral("&Huỷ sửa") : QStringLiteral("&Sửa"));
    cmdAdd->setEnabled(!chiXem_ && cheDo != QLatin1String("sua"));
    // `view` is part of the test so that an edit already running on a built-in row can still be
    // cancelled.
    Cmdsua->setEnabled(!chiXem_ && cheDo != QLatin1String("nap") && !(view && builtIn && !choSuaDongCoDinh()));
    cmdDelete->setEnabled(!chiXem_ && view && !builtIn);
    cmdUpdate->setEnabled(!chiXem_ && !view);
    cmdclose->setEnabled(view);
    Data1->setEnabled(view);
    DBGrid1->setEnabled(view);
    Data1Bar->setEnabled(view);
    datNutRieng(view);
}

void CatalogEditor::batCheDo(const QString& mode)
{
    cheDo = mode;
    trangThai(mode == QLatin1String("nap") ? tieuDeNap() : tieuDeSua(), true);
    datNut();
}

void CatalogEditor::onAdd()
{
    if (chiXem_)
        return;
    // A second press cancels: the typed text is dropped, as veCheDoXem shows the current row
    // again.
    if (cheDo == QLatin1String("nap")) {
        veCheDoXem();
        if (QWidget* w = oDauTien())
            w->setFocus();
        return;
    }
    if (!cheDo.isEmpty())
        return;
    // The mode is set before the boxes are filled, so that a Reposition raised meanwhile does not
    // overwrite them with the current row.
    batCheDo(QStringLiteral("nap"));
    batDauNap();
}

void CatalogEditor::onEdit()
{
    if (chiXem_)
        return;
    if (cheDo == QLatin1String("sua")) {
        veCheDoXem();
        if (QWidget* w = oDauTien())
            w->setFocus();
        return;
    }
    if (!cheDo.isEmpty())
        return;
    // With no row to edit the window stays in view mode and only moves the focus.
    if (soDong() == 0 || !dangODong()) {
        if (QWidget* w = oDauTien())
            w->setFocus();
        return;
    }
    batCheDo(QStringLiteral("sua"));
    batDauSua();
}

// The mode word is cleared first because datNut reads it. Unsaved text is lost when hienDong
// refills the boxes, and sauKhiVeXem runs last so that an editor's hook finds view mode complete.
void CatalogEditor::veCheDoXem()
{
    cheDo.clear();
    khoaOXem();
    hienDong();
    trangThai(tieuDeXem(), false);
    datNut();
    sauKhiVeXem();
}

void CatalogEditor::onReposition()
{
    Data1Caption->setText(Data1->positionText());
    // While adding or editing, a move of the list may change the caption but must not touch the
    // boxes. In view mode the buttons are set again because the new row may be built in.
    if (!cheDo.isEmpty())
        return;
    hienDong();
    datNut();
}

// An id of 0, which idHienTai gives for no row, skips the search. The mode is not changed here; an
// editor still has to call veCheDoXem after a save.
void CatalogEditor::docLaiVaTim(qint64 id)
{
    Data1->refresh();
    if (id != 0 && Data1->recordCount() > 0) {
        Data1->findFirst([id](const db::RowRef& r) { return r.value(QStringLiteral("id")).toLongLong() == id; });
        if (Data1->noMatch() || Data1->absolutePosition() < 0)
            Data1->moveFirst();
    }
    Data1Caption->setText(Data1->positionText());
}

// The name is looked up among the file's tables. An empty result means it was not found or the
// file is closed, and it must not be put into SQL; xoaDongHienTai refuses it.
QString CatalogEditor::bang(const QString& table) const
{
    const QString real = database_.isOpen() ? database_.session()->tableName(database_.schemaName(), table) : QString();
    return real.isEmpty() ? QString() : database_.qualify(real);
}

void CatalogEditor::baoLoiGhi(const QString& error)
{
    HienThongBao(QStringLiteral("Lỗi dữ liệu:") + error, QStringLiteral("ok"));
}

// A negative length selects the whole text.
void CatalogEditor::chonO(QLineEdit* box, int length)
{
    box->setFocus();
    box->setSelection(0, length < 0 ? box->text().size() : length);
}

void CatalogEditor::xoaDong()
{
    // The frame's delete: no question, no check of use.
    xoaDongHienTai(bang(tenBang()));
}

bool CatalogEditor::xoaDongHienTai(const QString& qualifiedTable)
{
    QWidget* first = oDauTien();
    // Each exit goes through this, so the focus returns to the first box whether or not the row
    // was deleted.
    auto done = [&](bool ok) {
        if (first)
            first->setFocus();
        return ok;
    };
    if (qualifiedTable.isEmpty() || soDong() == 0 || !dangODong())
        return done(false);
    // Both are read before the delete, as the refresh afterwards loses the old row. The inner
    // block also ends the transaction before the list is read again.
    const qint64 id = idHienTai();
    const int pos = Data1->absolutePosition();
    db::Session& s = *database_.session();
    {
        db::Transaction tx(s);
        if (!tx.ok() || !s.exec(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(qualifiedTable), {id})) {
            baoLoiGhi(s.lastError());
            return done(false);
        }
        catalog::ghiLanCapNhat(G().gDbThamKhao, QStringLiteral("thongtinchung"));
        if (!tx.commit()) {
            baoLoiGhi(s.lastError());
            return done(false);
        }
    }
    Data1->refresh();
    // The old position now holds the row that followed. Deleting position 1 of 5 stays at 1;
    // deleting the last, position 4, gives min(4, 3) = 3.
    if (Data1->recordCount() > 0)
        Data1->setAbsolutePosition(qMin(pos, Data1->recordCount() - 1));
    Data1Caption->setText(Data1->positionText());
    return done(true);
}

bool CatalogEditor::formKeyDown(QKeyEvent* e)
{
    // Up and Down move the list on release, in view mode only: the press is
    // kept from the grid so that one key moves one row.
    if ((e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) && e->modifiers() == Qt::NoModifier)
        return true;
    return false;
}

// The arrows count as used in each mode but move only in view mode, so an edit stays on its row.
// With no row the position is negative and both range tests fail. F4 also empties read-only boxes
// unless f4ChiOMo says otherwise.
bool CatalogEditor::formKeyUp(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F4:
        if (!cheDo.isEmpty()) {
            if (auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
                if (!f4ChiOMo() || !box->isReadOnly())
                    box->clear();
        }
        return true;
    case Qt::Key_Up:
        if (cheDo.isEmpty()) {
            const int p = Data1->absolutePosition();
            if (p > 0 && p < Data1->recordCount())
                Data1->movePrevious();
        }
        return true;
    case Qt::Key_Down:
        if (cheDo.isEmpty()) {
            const int p = Data1->absolutePosition();
            if (p >= 0 && p + 1 < Data1->recordCount())
                Data1->moveNext();
        }
        return true;
    default:
        return false;
    }
}

// Also covers attempts to close that do not come through cmdclose, so unsaved text is not lost by
// closing the window.
bool CatalogEditor::queryUnload()
{
    return cheDo.isEmpty();
}
