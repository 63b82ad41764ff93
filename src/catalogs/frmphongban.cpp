/*
 * Lists the units and departments, either for editing or as a pick list for another window. A word
 * in the shared state, read through listWord(), decides which: the unit table or one of two
 * queries, with the editing buttons shown or hidden to match. The opener calls Form_Load() after
 * construction; it binds the drop-downs and runs LocDanhSachDonVi(), which builds the query from
 * the filter boxes and the sort option. Focus events drive much of the rest: eventFilter() applies
 * a changed filter and cleans an entry box as it is left. save() asks its questions first and then
 * writes the unit, and on request the data naming it, in one call.
 */
#include "catalogs/frmphongban.h"
#include "catalogs/units.h"
#include "lookup/codechecks.h"
#include "lookup/findcondition.h"
#include "platform/db/session.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/dataview.h"
#include "platform/report/reportrunner.h"
#include "platform/text/vntext.h"
#include "core/carrymark.h"
#include "core/globals.h"
#include "core/messages.h"
#include "startup/referencelists.h"
#include "core/shell.h"
#include "core/sortcode.h"
#include "core/writecontext.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>
#include <tuple>

namespace {
// The two list words with a query of their own. Both begin with "qrphongban", the prefix tested
// elsewhere to tell a pick list from the editing list.
const QString kUnitsInLines = QStringLiteral("qrphongbantrongchitietct");
const QString kUnitsInReports = QStringLiteral("qrphongbantrongbaocaonscd");
const QString kUnitsViewCaption = QStringLiteral("Xem danh sách các đơn vị, phòng ban");
using catalogframe::sameText;

// Reads a cell of the current row, or gives an empty text if the list is closed, stands on no row
// or has no such column. Callers can therefore read any unit field without knowing which of the
// three sources is open.
QString unitCell(const forms::DataView* v, const QString& field)
{
    return v->isOpen() && v->absolutePosition() >= 0 && v->recordset().hasField(field) ? v->text(field) : QString();
}
QString unitCell(const forms::DataView* v, const char* field)
{
    return unitCell(v, QLatin1String(field));
}
} // namespace

const QList<CatalogColumn>& frmphongban::columns()
{
    // Box, label, length, place on the entry area (a label and its box to a
    // column); grid caption and width. The boxes clean their texts as they
    // are left (leaveEntryBox).
    static const QList<CatalogColumn> table = {
        {units::Name, "Mtenphongban", "Tên ĐV", 100, 0, 0, "Tên đơn vị", 260},
        {units::Code, "Mmaphongban", "Mã ĐV", 50, 0, 1, "Mã ĐV", 80},
        {units::Address, "Mdiachi", "Địa chỉ ", 255, 0, 2, nullptr, 0},
        {units::Bank, "Mtennganhang", "Tên NH", 255, 1, 0, nullptr, 0},
        {units::Account, "Mtaikhoan", "Số TK NH", 50, 1, 1, "Tài khoản NH", 110},
        {units::Budget, "MMasoNSNN", "Mã số NSNN", 50, 1, 2, nullptr, 0},
        {units::Treasury, "Mmakhobac", "Mã kho bạc", 50, 1, 3, nullptr, 0},
        {units::Kind, "Mloaidonvi", "Loại ĐV", 150, 2, 0, "Loại đơn vị", 140},
        {units::Sector, "Mkhoidonvi", "Khối ngành", 100, 2, 1, "Khối ngành", 140},
    };
    return table;
}

// Layout::Own leaves the arrangement to this constructor. The order matters: the named box
// pointers are valid only after addColumns(), and wireFrame() comes after the buttons are made.
// The list is not read here; that is left to Form_Load().
frmphongban::frmphongban(const RunContext& run, QWidget* parent) : CatalogFrame(run, parent, Layout::Own)
{
    setObjectName(QStringLiteral("frmphongban"));
    setWindowTitle(QStringLiteral("Danh sách đơn vị, phòng ban"));
    // These hints give a title bar without a system close button, so the window is left through
    // cmdclose.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* lay = new QVBoxLayout(this);

    makeBanner(lay, false);
    setBanner(kUnitsViewCaption, false);

    // loadFilterLists() finds these two sources again by their object names, so a name must be
    // changed in both places.
    auto* kindSource = makeFilterSource("Dataloaidonvidanhap");
    auto* blockSource = makeFilterSource("Datakhoinganhdanhap");

    QGridLayout* fl = makeFilterFrame();
    auto check = [&](const char* name, const QString& caption, int col) { return makeFilterBox(fl, name, caption, col); };
    Checkloaidonvi = check("Checkloaidonvi", QStringLiteral("Chọn loại ĐV"), 0);
    Checkkhoinganh = check("Checkkhoinganh", QStringLiteral("Chọn khối ngành"), 1);
    Checkphongban = check("Checkphongban", QStringLiteral("Chọn tên ĐV"), 2);
    auto combo = [&](QWidget* parent, const char* name, bool editable) { return makeCombo(parent, name, editable); };
    DBComboloaidonvidanhap = combo(Frame1, "DBComboloaidonvidanhap", true);
    DBComboloaidonvidanhap->setRowSource(kindSource);
    DBComboloaidonvidanhap->setListField(QStringLiteral("Loaidonvi"));
    DBCombokhoinganhdanhap = combo(Frame1, "DBCombokhoinganhdanhap", true);
    DBCombokhoinganhdanhap->setRowSource(blockSource);
    DBCombokhoinganhdanhap->setListField(QStringLiteral("Khoidonvi"));
    Txtphongbandanhap = new QLineEdit(Frame1);
    Txtphongbandanhap->setObjectName(QStringLiteral("Txtphongbandanhap"));
    // The same length as the unit name it is compared with.
    Txtphongbandanhap->setMaxLength(100);
    Txtphongbandanhap->setStyleSheet(QStringLiteral("background: #ffffc0;"));
    fl->addWidget(DBComboloaidonvidanhap, 1, 0);
    fl->addWidget(DBCombokhoinganhdanhap, 1, 1);
    fl->addWidget(Txtphongbandanhap, 1, 2);
    lay->addWidget(Frame1);

    auto* ea = new QGridLayout;
    // Labels in the even columns, each before its box in the odd column next
    // to it, so that labels and boxes line up from row to row.
    auto label = [&](const QString& text, QWidget* buddy, int row, int col) {
        // Column 2 of the table, for example, puts the label in grid column 4 and its box in
        // column 5.
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        ea->addWidget(l, row, col * 2);
    };
    // Kind and sector: each box with its drop-down beside it in one cell.
    QHash<int, QHBoxLayout*> cells;
    addColumns(columns(), units::fieldName, [&](const CatalogColumn& c) {
        auto* b = new QLineEdit(this);
        b->setObjectName(QLatin1String(c.box));
        b->setMaxLength(c.maxLength);
        label(QString::fromUtf8(c.label), b, c.row, c.column);
        if (c.col == units::Kind || c.col == units::Sector) {
            auto* cell = new QHBoxLayout;
            cell->setSpacing(2);
            cell->addWidget(b, 1);
            ea->addLayout(cell, c.row, c.column * 2 + 1);
            cells.insert(c.col, cell);
        } else {
            ea->addWidget(b, c.row, c.column * 2 + 1);
        }
        return b;
    });
    // Second names for boxes that box() also returns; the pointers own nothing.
    Mtenphongban = box(units::Name);
    Mmaphongban = box(units::Code);
    Mdiachi = box(units::Address);
    Mtennganhang = box(units::Bank);
    Mtaikhoan = box(units::Account);
    MMasoNSNN = box(units::Budget);
    Mmakhobac = box(units::Treasury);
    Mloaidonvi = box(units::Kind);
    Mkhoidonvi = box(units::Sector);
    // Not editable, unlike the filter drop-downs: they only offer values, and the text to be saved
    // is the one in the box beside them.
    DBComboloaidonvi = combo(this, "DBComboloaidonvi", false);
    DBCombokhoidonvi = combo(this, "DBCombokhoidonvi", false);
    cells.value(units::Kind)->addWidget(DBComboloaidonvi, 1);
    cells.value(units::Sector)->addWidget(DBCombokhoidonvi, 1);
    for (QLineEdit* b : {Mtenphongban, Mmaphongban})
        b->setStyleSheet(QStringLiteral("background: #ffffc0;"));
    lay->addLayout(ea);

    DBGrid1->setAllowUpdate(false);
    lay->addWidget(DBGrid1, 1);

    auto* bottom = new QHBoxLayout;
    makeNavigator(bottom);
    bottom->addWidget(new QLabel(QStringLiteral("Sắp xếp đơn vị : "), this));
    Optiontendonvi = new QRadioButton(QStringLiteral("Theo tên đơn vị"), this);
    Optiontendonvi->setObjectName(QStringLiteral("Optiontendonvi"));
    Optionmadonvi = new QRadioButton(QStringLiteral("Theo mã đơn vị"), this);
    Optionmadonvi->setObjectName(QStringLiteral("Optionmadonvi"));
    Optionmadonvi->setChecked(true);
    bottom->addWidget(Optiontendonvi);
    bottom->addWidget(Optionmadonvi);
    auto button = [&](const char* name, const QString& caption) { return makeButton(bottom, name, caption); };
    CmdTinhlaidata1 = button("CmdTinhlaidata1", QStringLiteral("&Lập lại danh sách đơn vị"));
    Cmdin = button("Cmdin", QStringLiteral("&In"));
    Cmdsua = button("Cmdsua", QStringLiteral("&Sửa"));
    cmdAdd = button("cmdAdd", QStringLiteral("&Nạp mới"));
    cmdDelete = button("cmdDelete", QStringLiteral("&Xoá"));
    cmdUpdate = button("cmdUpdate", QStringLiteral("&Ghi đĩa"));
    cmdUpdate->setEnabled(false);
    cmdclose = button("cmdclose", QStringLiteral("&Kết thúc"));
    lay->addLayout(bottom);

    wireFrame();
    // toggled also fires when the code sets a check box, which the drop-down handler below relies
    // on.
    for (QCheckBox* c : {Checkloaidonvi, Checkkhoinganh, Checkphongban})
        connect(c, &QCheckBox::toggled, this, &frmphongban::LocDanhSachDonVi);
    // clicked rather than toggled: a change of option toggles both buttons and would read the list
    // twice.
    for (QRadioButton* o : {Optiontendonvi, Optionmadonvi})
        connect(o, &QRadioButton::clicked, this, &frmphongban::LocDanhSachDonVi);
    // The captures are written "c = c" because a structured binding cannot be captured directly in
    // C++17. They also give each connection its own copy of the pointers.
    for (auto [c, box] : {std::pair{DBComboloaidonvidanhap, Checkloaidonvi}, std::pair{DBCombokhoinganhdanhap, Checkkhoinganh}})
        connect(c, &forms::DataCombo::listClicked, this, [this, c = c, box = box] {
            // Stored in the same form as in eventFilter(), control name and text together, so that
            // the choice is noted before the list is filtered by it.
            filterMemo_ = c->objectName() + c->currentText();
            // Filters exactly once. If the box is already ticked the list must be read here; if
            // not, ticking it fires toggled, which does the reading.
            if (box->isChecked())
                LocDanhSachDonVi();
            else
                box->setChecked(true);
            DBGrid1->setFocus();
        });
    // The list shows "nguonmoi", but the box receives the bound column, the plain kind or sector.
    // In view mode the choice is dropped, so the boxes go on showing the stored row.
    for (auto [c, target] : {std::pair{DBComboloaidonvi, Mloaidonvi}, std::pair{DBCombokhoidonvi, Mkhoidonvi}})
        connect(c, &forms::DataCombo::listClicked, this, [this, c = c, target = target] {
            if (mode_ == WindowMode::View)
                return;
            target->setText(c->boundText());
            target->setFocus();
        });
    connect(DBGrid1, &forms::DataGrid::DblClick, this, &frmphongban::pick);
    connect(Cmdin, &QPushButton::clicked, this, &frmphongban::Cmdin_Click);
    connect(CmdTinhlaidata1, &QPushButton::clicked, this, &frmphongban::CmdTinhlaidata1_Click);

    // These controls report focus changes to eventFilter(), which needs them to apply filters and
    // to clean entry texts.
    for (QWidget* w : std::initializer_list<QWidget*>{DBComboloaidonvidanhap, DBCombokhoinganhdanhap, Txtphongbandanhap,
                                                      Mtenphongban, Mmaphongban, Mdiachi, Mtennganhang, Mtaikhoan,
                                                      MMasoNSNN, Mmakhobac, Mloaidonvi, Mkhoidonvi})
        w->installEventFilter(this);
    // An editable drop-down holds its typed text in an inner line edit, which can receive the
    // events itself; eventFilter() maps it back to the drop-down.
    for (forms::DataCombo* c : {DBComboloaidonvidanhap, DBCombokhoinganhdanhap})
        if (QLineEdit* edit = c->lineEdit())
            edit->installEventFilter(this);
    openEntryBoxes(false);
}

frmphongban::~frmphongban() = default;

// Read from the shared state at each call, so the answer changes when an opener sets another word.
QString frmphongban::listWord() const
{
    return G().gTruyVanDanhSach;
}

// Must run before the list is used. It binds the entry drop-downs to the shared kind and sector
// lists, reads the units and then loads the filter lists, or puts that off while the window is
// hidden.
void frmphongban::Form_Load()
{
    loaded_ = true;
    mode_ = WindowMode::View;
    DBComboloaidonvi->setRowSource(G().gRsLoaiDonVi);
    DBComboloaidonvi->setListField(QStringLiteral("nguonmoi"));
    DBComboloaidonvi->setBoundColumn(QStringLiteral("loaidonvi"));
    DBCombokhoidonvi->setRowSource(G().gRsKhoiDonVi);
    DBCombokhoidonvi->setListField(QStringLiteral("nguonmoi"));
    DBCombokhoidonvi->setBoundColumn(QStringLiteral("khoidonvi"));
    LocDanhSachDonVi();
    // The lookups' hidden lists (made at start-up) read their filter lists
    // when they first show, so that start-up reads each stored list once.
    if (!isVisible() && listWord().startsWith(QLatin1String("qrphongban"), Qt::CaseInsensitive)) {
        // The word is kept with the flag, since the shared one may have been set for another list
        // by the time this window first shows.
        filterListsPending_ = true;
        filterListsWord_ = listWord();
    } else
        NapDanhSachLocDonVi();
}

void frmphongban::showEvent(QShowEvent* e)
{
    CatalogFrame::showEvent(e);
    if (filterListsPending_)
        loadFilterLists(filterListsWord_);
}

// Rebuilds the list from its word, the ticked filters and the sort option. It does nothing while a
// unit is being added or edited, because a new list would move the current row away from the texts
// in the boxes.
void frmphongban::LocDanhSachDonVi()
{
    if (mode_ != WindowMode::View)
        return;
    SharedState& g = G();
    const QString word = listWord();
    const bool kt = sameText(word, kUnitsInLines);
    const bool nscd = sameText(word, kUnitsInReports);
    const bool editor = sameText(g.gMoTuMenuChinh, QStringLiteral("main"));

    // Each filter pairs its check box with the text to look for and the column to look in.
    catalogframe::FilterSet loc;
    loc.add(Checkphongban, Txtphongbandanhap->text(), "tenphongban");
    loc.add(Checkloaidonvi, DBComboloaidonvidanhap->currentText(), "loaidonvi");
    loc.add(Checkkhoinganh, DBCombokhoinganhdanhap->currentText(), "khoidonvi");

    QString from, text;
    // Opened from the main menu, the window shows the whole table whatever the word says. The
    // year's queries serve only the two pick lists.
    if (editor || (!kt && !nscd)) {
        text = QStringLiteral("select * from phongban where true ");
        // text keeps the bare table name while from has the qualified one: the first identifies
        // the query, the second is what gets opened.
        from = run().reference.qualify(QStringLiteral("phongban"));
    } else if (kt) {
        text = QStringLiteral("select * from qrphongbanKT where true ");
        from = QStringLiteral("qrphongbanKT");
    } else {
        text = QStringLiteral("select * from qrphongbanNSCD where true ");
        from = QStringLiteral("qrphongbanNSCD");
    }
    // Goes by the prefix alone: "qrphongbantrongchitietct" hides the four editing buttons, an
    // empty word shows them.
    const bool pickOnly = word.startsWith(QLatin1String("qrphongban"), Qt::CaseInsensitive);
    for (QPushButton* b : {cmdAdd, cmdDelete, Cmdsua, cmdUpdate})
        b->setVisible(!pickOnly);

    text += loc.canonText();
    // The list for voucher lines is sorted by "matt" even when the option for sorting by code is
    // chosen.
    const bool byCode = !kt && Optionmadonvi->isChecked();
    text += byCode ? QStringLiteral(" order by Maphongban") : QStringLiteral(" order by matt");

    // The shared string passed here belongs to the list word, one for each kind of list;
    // CmdTinhlaidata1_Click() empties the same string to have the list built anew. The last
    // argument tells the two queries from the table.
    openFiltered(text, kt ? g.gSqlDsPhongBanKT : word.isEmpty() ? g.gSqlDsPhongBan : g.gSqlDsPhongBanNSCD, from, loc,
               byCode ? QStringLiteral(" ORDER BY Maphongban") : QStringLiteral(" ORDER BY matt"),
               from.startsWith(QLatin1String("qr")));
}

void frmphongban::NapDanhSachLocDonVi()
{
    loadFilterLists(listWord());
}

// Fills the two filter drop-downs with the kinds and sectors that occur in the list's own source,
// so a pick list does not offer values found only in the full table. The word is a parameter
// because a put-off load must use the one kept in Form_Load().
void frmphongban::loadFilterLists(const QString& word)
{
    // Cleared before anything else, so that a direct call made before the first show also settles
    // the waiting load.
    filterListsPending_ = false;
    if (!run().reference.isOpen())
        return;
    auto* loai = findChild<forms::DataView*>(QStringLiteral("Dataloaidonvidanhap"));
    auto* block = findChild<forms::DataView*>(QStringLiteral("Datakhoinganhdanhap"));
    loai->setDatabase(run().reference);
    block->setDatabase(run().reference);
    if (sameText(word, kUnitsInLines) || sameText(word, kUnitsInReports)) {
        const QString t = sameText(word, kUnitsInLines) ? QStringLiteral("qrphongbanKT") : QStringLiteral("qrphongbanNSCD");
        loai->setRecordSource(QStringLiteral("SELECT DISTINCT Loaidonvi FROM ") + t +
                              QStringLiteral(" WHERE Loaidonvi <> '' ORDER BY Loaidonvi"));
        block->setRecordSource(QStringLiteral("SELECT DISTINCT Khoidonvi FROM ") + t +
                              QStringLiteral(" WHERE Khoidonvi <> '' ORDER BY Khoidonvi"));
    } else {
        // In the full table a value of nothing but spaces counts as blank too, hence the trim.
        const QString t = run().reference.qualify(QStringLiteral("phongban"));
        loai->setRecordSource(QStringLiteral("SELECT DISTINCT Loaidonvi FROM ") + t +
                              QStringLiteral(" WHERE trim(Loaidonvi) <> '' ORDER BY Loaidonvi"));
        block->setRecordSource(QStringLiteral("SELECT DISTINCT Khoidonvi FROM ") + t +
                              QStringLiteral(" WHERE trim(Khoidonvi) <> '' ORDER BY Khoidonvi"));
    }
    // Setting the source texts is followed by a refresh of both lists, after which the drop-downs
    // have their values.
    loai->refresh();
    block->refresh();
}

// With no current row unitCell() gives empty texts, so an empty list leaves the boxes blank and
// not with the previous unit.
void frmphongban::showRow()
{
    for (int c = 0; c < units::ColumnCount; ++c)
        box(c)->setText(unitCell(Data1, field(c)));
}

// Name and code are not switched here. The name box doubles as the search box in view mode, see
// findByName().
void frmphongban::openEntryBoxes(bool editable)
{
    for (QLineEdit* b : {Mtaikhoan, Mtennganhang, Mdiachi, MMasoNSNN, Mmakhobac, Mkhoidonvi})
        b->setReadOnly(!editable);
    // The kind is not typed in either mode: it comes from the drop-down, and F4 can empty it while
    // adding or editing.
    Mloaidonvi->setReadOnly(true);
}

QString frmphongban::viewCaption() const
{
    return kUnitsViewCaption;
}

QWidget* frmphongban::firstBox() const
{
    return Mtenphongban;
}

QWidget* frmphongban::cancelFocus() const
{
    return DBGrid1;
}

// Rebuilding is for view mode only, and its handler returns at once in the other modes.
void frmphongban::setOwnButtons(bool viewMode)
{
    CmdTinhlaidata1->setEnabled(viewMode);
}

void frmphongban::setViewMode()
{
    backToView();
    DBGrid1->setFocus();
}

void frmphongban::beginAdd()
{
    openEntryBoxes(true);
    // Kind and sector of the current unit stay as a prefill.
    for (int c = 0; c < units::ColumnCount; ++c)
        if (c != units::Kind && c != units::Sector)
            box(c)->clear();
    Mtenphongban->setFocus();
}

void frmphongban::beginEdit()
{
    openEntryBoxes(true);
    Mtenphongban->setFocus();
}

// Saves the typed unit. Every question and refusal comes before units::save(), so an early return
// leaves the data untouched and the window in its mode, except for an unchanged unit, which goes
// back to viewing.
void frmphongban::save()
{
    if (mode_ == WindowMode::View)
        return;
    const bool editing = mode_ == WindowMode::Edit;
    // A save started from the keyboard may leave the focus in a box that has not been cleaned yet,
    // so its leaving step is run by hand before the texts are read. The parent test keeps out the
    // filter box, which sits in Frame1.
    if (QWidget* f = QApplication::focusWidget(); f && qobject_cast<QLineEdit*>(f) && f->parentWidget() == Mtenphongban->parentWidget())
        leaveEntryBox(f);
    if (Mtenphongban->text().trimmed().isEmpty()) {
        showNotice(QStringLiteral("Phải điền nội dung ô tên phòng ban, không được để ô trắng !"), NoticeKind::Ok);
        Mtenphongban->setFocus();
        return;
    }
    const units::Row v = typedRow<units::Row>();
    // Outer spaces and letter case are ignored, so "Kho A" and " KHO A" count as the same text.
    auto same = [](const QString& a, const QString& b) { return vntext::equalNoCase(a.trimmed(), b.trimmed()); };
    qint64 id = 0;
    QString previousName;
    bool carry = false;
    // The stored values are read now, since the requery after the write replaces the current row.
    // The old name is what the accounting and asset data still carry.
    if (editing) {
        id = Data1->value(QStringLiteral("id")).toLongLong();
        previousName = Data1->text(QStringLiteral("tenphongban"));
        const QString oldKind = Data1->text(QStringLiteral("loaidonvi"));
        const QString oldBlock = Data1->text(QStringLiteral("khoidonvi"));
        bool unchanged = true;
        for (int c = 0; c < units::ColumnCount; ++c)
            unchanged = unchanged && same(v.values[size_t(c)], Data1->text(field(c)));
        // Goes back to viewing without a write when the nine texts equal the stored ones under
        // same().
        if (unchanged) {
            setViewMode();
            return;
        }
        if (lookup::KiemTraDaDung(run(), QStringLiteral("tenphongban"), previousName) == QLatin1String("Dasudung")) {
            const bool nameChanged = !same(v[units::Name], previousName);
            // Only name, kind and sector are worth carrying into other data. A new address for a
            // unit in use is saved without either question.
            carry = nameChanged || !same(v[units::Kind], oldKind) || !same(v[units::Sector], oldBlock);
            // A change of name needs a "yes" to go on; a change of kind or sector alone skips this
            // question and leads only to the one about carrying. Declining returns to the edit
            // with the texts kept.
            if (nameChanged && showNotice(QStringLiteral("Chú ý : Tên đơn vị này đã được sử dụng!\r\n\r\n"
                                                       "Có thực sự muốn sửa đổi tên đơn vị này không ?"),
                                        NoticeKind::YesNo) != QLatin1String("yes"))
                return;
        }
    }
    // A code another unit holds: the writer's rule, asked before the
    // question.
    if (refusedAsDuplicate(units::rowOf(id, v)))
        return;
    // Asked before anything is written: the catalogue and the data it names
    // are written together or not at all.
    if (carry)
        carry = showNotice(QStringLiteral("Có muốn cập nhật các nội dung vừa sửa cho đơn vị: '") + previousName.trimmed() +
                                 QStringLiteral("' trong dữ liệu về kế toán, báo cáo tài chính và tài sản không ?"),
                             NoticeKind::YesNo) == QLatin1String("yes");
    // An empty previous name means that only the catalogue row is written. The id is 0 for a new
    // unit.
    const catalogwrite::RowSaved r = units::save(run(), id, v, carry ? previousName : QString());
    if (!r.ok) {
        reportSaveError(r);
        return;
    }
    const qint64 saved = r.id;
    SharedState& g = G();
    // The shared unit list is read again too, so that windows using it find the new texts.
    g.gRsPhongBan.requery();
    TaoTruyVanDaDung(QStringLiteral("bangphongban"));
    // The mode is View again before the list is re-read. The row is then looked up by id, because
    // a changed name or code can give it another place in the order.
    mode_ = WindowMode::View;
    Data1->requery();
    Data1->findFirst(QStringLiteral("id"), saved);
    // The saved unit may have brought a kind or sector not listed so far, or removed the last use
    // of one.
    NapDanhSachLocDonVi();
    setViewMode();
    // The year carried to the next: its balances now stand under the new
    // name.
    carrymark::tell(run(), r.staleCarry, QStringLiteral("Nội dung vừa cập nhật trong dữ liệu kế toán"));
}

// The base frame runs the deletion and receives the writer as a callback taking the row id. The
// field handed over is the unit name, the same one save() uses to see whether the unit is in use.
void frmphongban::deleteRow()
{
    deleteCurrentRow([this](qint64 id) { return units::remove(run(), id); }, DBGrid1, QStringLiteral("tenphongban"),
                     QStringLiteral("Chú ý : Tên đơn vị này đã được sử dụng!\r\n\r\n"
                                    "Có thực sự muốn xoá tên đơn vị này không ?"));
}

// Prints from a query of its own, not from the rows in the grid, and does nothing while the
// reference file is closed.
void frmphongban::Cmdin_Click()
{
    if (!run().reference.isOpen())
        return;
    report::ReportRunner* report = newReport();
    report->setReportFileName(run().programFolder + QStringLiteral("/report/brphongban.rpt"));
    // Every unit, in the order of the sort option; the filters do not apply.
    report->setDataSource(*run().reference.session(),
                           QStringLiteral("SELECT maphongban AS chutat, matt, Khoidonvi, Loaidonvi, Tenphongban FROM ") +
                               run().reference.qualify(QStringLiteral("phongban")) +
                               (Optionmadonvi->isChecked() ? QStringLiteral(" ORDER BY maphongban")
                                                           : QStringLiteral(" ORDER BY matt")));
    runReport();
}

// Rebuilds what the current list rests on and then reads the list and its filters again. Which
// step runs depends on the list word: relinking voucher lines, relinking report codes or making
// sure the year's query exists.
void frmphongban::CmdTinhlaidata1_Click()
{
    if (mode_ != WindowMode::View)
        return;
    shell::waitCursor(true);
    SharedState& g = G();
    const QString word = listWord();
    WriteResult r;
    // Set beforehand because the last branch gives no result of its own and must count as a
    // success.
    r.ok = true;
    if (sameText(word, kUnitsInLines)) {
        r = units::relinkVoucherLines(run());
        // An emptied string cannot equal the query text that LocDanhSachDonVi() builds next, so
        // the old list is not taken for the current one. The other two branches do the same with
        // their own strings.
        g.gSqlDsPhongBanKT.clear();
    } else if (sameText(word, kUnitsInReports)) {
        r = units::relinkReportCodes(run());
        g.gSqlDsPhongBanNSCD.clear();
    } else {
        units::ensureYearQuery(run());
        g.gSqlDsPhongBan.clear();
    }
    if (!r.ok) {
        // The wait cursor is taken off before the message, which needs the user. The list is still
        // read again after a failure.
        shell::waitCursor(false);
        reportWriteError(r.message);
    }
    LocDanhSachDonVi();
    NapDanhSachLocDonVi();
    DBGrid1->setFocus();
    shell::waitCursor(false);
}

// Hands the current unit to the window that asked for it, and does nothing when none is waiting;
// double click and Enter can therefore call it freely.
void frmphongban::pick()
{
    if (!waitingForPick())
        return;
    const QString sep = QStringLiteral("; ");
    lookup::Pick p;
    p.second = unitCell(Data1, "tenphongban");
    // Five fields in fixed order with four separators, kept even where a field is empty: address
    // "A" and account "123" alone give "A; 123; ; ; ". The places stay the same, so the text can
    // be split again by position.
    p.first = unitCell(Data1, "diachi") + sep + unitCell(Data1, "taikhoan") + sep + unitCell(Data1, "tennganhang") + sep +
              unitCell(Data1, "masonsnn") + sep + unitCell(Data1, "makhobac");
    p.third = unitCell(Data1, "loaidonvi");
    p.fourth = unitCell(Data1, "khoidonvi");
    p.code = unitCell(Data1, "maphongban");
    p.sortKey = unitCell(Data1, "matt");
    takePick(p, true);
}

// Looks for the first unit whose name contains the text in the name box; Enter in that box starts
// it in view mode.
void frmphongban::findByName()
{
    if (Data1->recordCount() == 0)
        return;
    // The list must stand on a row before its place is marked for the way back.
    if (Data1->bof() || Data1->eof())
        Data1->moveFirst();
    const qint64 mark = Data1->bookmark();
    // Typing "kho" gives the pattern "*kho*", which matches at any place in the name. The
    // condition is kept in the shared state, where it outlasts this call.
    G().gDieuKienTim = lookup::FindCondition::like(QStringLiteral("tenphongban"),
                                                   QStringLiteral("*") + LamSachChuoi(Mtenphongban->text()) + QStringLiteral("*"));
    Data1->findFirst(lookup::FindCondition::parse(G().gDieuKienTim).predicate());
    // Without a match the list returns to the marked row, or to the first one if the mark no
    // longer holds.
    if (Data1->noMatch() && !Data1->setBookmark(mark))
        Data1->moveFirst();
    DBGrid1->setFocus();
}

// Replaces an abbreviation in the kind or sector box by its full text from the matching shared
// list. Any box other than Mloaidonvi is treated as the sector box, so it must be called with one
// of these two. A closed list leaves the text as it is.
void frmphongban::replaceAbbreviation(QLineEdit* box, int key)
{
    SharedState& g = G();
    const bool loai = box == Mloaidonvi;
    db::Recordset& list = loai ? g.gRsLoaiDonVi : g.gRsKhoiDonVi;
    if (!list.isOpen())
        return;
    QString text = box->text();
    int caret = box->cursorPosition();
    G().gDaThayDoi = ThayChuTat(text, caret, key, list, loai ? QStringLiteral("loaidonvi") : QStringLiteral("khoidonvi"));
    // The box is written only after a replacement, since setText would otherwise move the cursor
    // for nothing. The position is limited to the new length: 12 in a text of 9 characters becomes
    // 9.
    if (g.gDaThayDoi) {
        box->setText(text);
        box->setCursorPosition(qMin(caret, int(text.size())));
    }
}

// Returns true for a key dealt with here and false for one left to others. What a key does depends
// on the mode and on the control that has the focus.
bool frmphongban::formKeyUp(QKeyEvent* e)
{
    QWidget* f = QApplication::focusWidget();
    const bool viewing = mode_ == WindowMode::View;
    // The focus may be on the drop-down itself or on a part inside it, such as its line edit.
    auto inCombo = [f](QComboBox* c) { return f && (f == c || c->isAncestorOf(f)); };
    switch (e->key()) {
    case Qt::Key_F3:
        findNext();
        return true;
    case Qt::Key_F4:
        // The filter text can be cleared in any mode, an entry box only while adding or editing.
        if (f == Txtphongbandanhap)
            Txtphongbandanhap->clear();
        else if (!viewing)
            if (auto* edit = qobject_cast<QLineEdit*>(f))
                edit->clear();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // While editing, or inside a filter drop-down, the arrows keep their usual meaning.
        if (!viewing || inCombo(DBComboloaidonvidanhap) || inCombo(DBCombokhoinganhdanhap))
            return false;
        // Stops at the ends instead of leaving the rows: with five units, Down does nothing at
        // position 4, because 4 + 1 is not below 5.
        if (e->key() == Qt::Key_Up && Data1->absolutePosition() > 0)
            Data1->movePrevious();
        else if (e->key() == Qt::Key_Down && Data1->absolutePosition() + 1 < Data1->recordCount())
            Data1->moveNext();
        DBGrid1->setFocus();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (f == DBGrid1 || (f && DBGrid1->isAncestorOf(f))) {
            if (viewing)
                pick();
        } else if (f == Txtphongbandanhap || inCombo(DBComboloaidonvidanhap) || inCombo(DBCombokhoinganhdanhap)) {
            // Moving the focus to the grid is enough: the focus-out reaches eventFilter(), which
            // applies the changed filter.
            if (viewing)
                DBGrid1->setFocus();
        } else if (f == Mtenphongban && viewing) {
            findByName();
        } else if (!viewing && (f == Mloaidonvi || f == Mkhoidonvi)) {
            replaceAbbreviation(static_cast<QLineEdit*>(f), keys::Enter);
        }
        return true;
    default:
        return false;
    }
}

// Tidies one entry box when the focus leaves it; save() calls it too for the box still in focus.
// Kind and sector only have their abbreviations replaced, with the Forced key in place of Enter.
void frmphongban::leaveEntryBox(QWidget* box)
{
    if (box == Mloaidonvi || box == Mkhoidonvi) {
        replaceAbbreviation(static_cast<QLineEdit*>(box), keys::Forced);
        return;
    }
    if (mode_ == WindowMode::View)
        return;
    if (box == Mtenphongban || box == Mtaikhoan || box == Mtennganhang || box == MMasoNSNN) {
        auto* edit = static_cast<QLineEdit*>(box);
        edit->setText(LamSachChuoi(edit->text()));
    } else if (box == Mdiachi) {
        // Cut to 253 characters before cleaning, although the box accepts 255: a full box loses
        // its last two.
        Mdiachi->setText(LamSachChuoi(Mdiachi->text().left(253)));
    } else if (box == Mmaphongban) {
        const QString t = LamSachChuoi(Mmaphongban->text());
        Mmaphongban->setText(t);
        // The code is checked together with the name, after cleaning, so the check sees the text
        // that would be saved. A refused code is removed and the cursor put back, so that it
        // cannot stay in the box by moving on.
        const QString errorText = units::codeError(t, Mtenphongban->text());
        if (!errorText.isEmpty()) {
            showNotice(QStringLiteral("(căn trái)") + errorText, NoticeKind::Ok);
            Mmaphongban->clear();
            Mmaphongban->setFocus();
        }
    }
}

// Watches the focus of the filter and entry controls. Entering a filter notes its text and leaving
// it applies a change; leaving an entry box cleans it. Focus events are passed on with false, so
// the controls still handle them themselves.
bool frmphongban::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::FocusIn && e->type() != QEvent::FocusOut)
        return forms::FormDialog::eventFilter(o, e);
    // Opening a drop-down list or a context menu takes the focus for a moment, which must not
    // count as leaving the control.
    if (static_cast<QFocusEvent*>(e)->reason() == Qt::PopupFocusReason)
        return false;
    QWidget* w = qobject_cast<QWidget*>(o);
    // From here on a drop-down and its inner line edit are treated as one control.
    for (forms::DataCombo* c : {DBComboloaidonvidanhap, DBCombokhoinganhdanhap})
        if (w && c->lineEdit() == w)
            w = c;
    const bool in = e->type() == QEvent::FocusIn;
    if (w == Txtphongbandanhap || w == DBComboloaidonvidanhap || w == DBCombokhoinganhdanhap) {
        QWidget* now = QApplication::focusWidget();
        // The focus only moved within the same control, so the filter is not finished yet.
        if (!in && now && (now == w || w->isAncestorOf(now)))
            return false;
        const QString text = w == Txtphongbandanhap ? Txtphongbandanhap->text() : static_cast<QComboBox*>(w)->currentText();
        if (in) {
            // The control name in front keeps equal texts in different filters apart: "kho" typed
            // in the name filter is noted as "Txtphongbandanhapkho".
            filterMemo_ = w->objectName() + text;
            return false;
        }
        QCheckBox* box = w == Txtphongbandanhap ? Checkphongban : w == DBComboloaidonvidanhap ? Checkloaidonvi : Checkkhoinganh;
        filterChanged(w, box, text, w != Txtphongbandanhap);
        return false;
    }
    if (in) {
        // Queued so that it runs after the current event; a mouse press that brings the focus sets
        // the cursor afterwards and would undo a selection made at once. With the box as context,
        // the call is dropped if the box is gone.
        if (w == Mtenphongban || w == Mmaphongban || w == Mloaidonvi || w == Mkhoidonvi)
            QMetaObject::invokeMethod(w, [edit = static_cast<QLineEdit*>(w)] { edit->selectAll(); }, Qt::QueuedConnection);
        return false;
    }
    if (w && w != Txtphongbandanhap && qobject_cast<QLineEdit*>(w))
        leaveEntryBox(w);
    return false;
}

// Opens the list for editing. The lambda builds the window when openForEdit() asks for one and
// holds run by reference, so it must not be kept beyond the life of that context.
void frmphongban::NapSuaPhongBan(const RunContext& run, QWidget* owner)
{
    SharedState& g = G();
    openForEdit([&run, owner] { return new frmphongban(run, owner); }, g.gSqlDsPhongBan,
            QStringLiteral("Gặp lỗi khi mở bảng phòng ban, đơn vị ! "), g.gRsPhongBan, QStringLiteral("Bangphongban"));
}
