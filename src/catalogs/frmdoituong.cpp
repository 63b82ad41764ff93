/*
 * Runs the counterparty list window, which filters, edits, prints and hands back rows, and which
 * serves two lists: the full one and the used list that isUsedList() recognises. Form_Load() fills
 * the drop-downs and calls LocDanhSachDoiTuong(), which builds the query from the three filters
 * and opens Data1; showRow() copies the current row into the entry boxes. An edit starts in
 * beginAdd() or beginEdit(), passes its boxes through leaveEntryBox() and ends in save(), which
 * writes through counterparties and renews the shared recordset. Keys and focus changes arrive
 * through formKeyUp() and eventFilter(). registerOpeners() has to run before the hidden lookup
 * lists are created.
 */
#include "catalogs/frmdoituong.h"
#include "ui/runcontext_ui.h"
#include "catalogs/counterparties.h"
#include "catalogs/frmphongban.h"
#include "lookup/codechecks.h"
#include "lookup/findcondition.h"
#include "platform/db/session.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/dataview.h"
#include "platform/report/reportrunner.h"
#include "core/carrymark.h"
#include "core/globals.h"
#include "core/messages.h"
#include "startup/referencelists.h"
#include "core/shell.h"
#include "core/sortcode.h"
#include "core/writecontext.h"
#include "ui/mainwindow_ui.h"
#include "platform/text/vntext.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {
// While gTruyVanDanhSach holds this name the window is the used list, with its own order, buttons
// and kept SQL string.
const QString kKT = QStringLiteral("qrdoituongtrongchitietct");
const QString kViewCaption = QStringLiteral("Xem danh sách đối tượng quản lý");
using catalogframe::sameText;

// Gives an empty string when the view is closed or the column is absent, so showRow() can read
// either record source without knowing which columns it has.
QString cellText(const forms::DataView* v, const char* field)
{
    return v->isOpen() && v->recordset().hasField(QLatin1String(field)) ? v->text(QLatin1String(field)) : QString();
}
} // namespace

// Builds widgets and connections only. No list is opened here; that waits for Form_Load(), because
// the row sources depend on the shared state of that moment.
frmdoituong::frmdoituong(const RunContext& run, QWidget* parent) : CatalogFrame(run, parent, Layout::Own)
{
    setObjectName(QStringLiteral("frmdoituong"));
    setWindowTitle(QStringLiteral("Danh sách đối tượng quản lý"));
    // CustomizeWindowHint drops the default title bar buttons and only the title is asked for
    // again, so the window is left through its own button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* lay = new QVBoxLayout(this);

    makeBanner(lay, true);

    // loadFilterLists() finds both sources again by these object names through findChild(), so a
    // name changed here must be changed there too.
    auto* datalocpb = makeFilterSource("Dataphongbandanhap");
    auto* datalocloai = makeFilterSource("Dataloaidoituongdanhap");

    // Filters.
    QGridLayout* fl = makeFilterFrame();
    auto check = [&](const char* name, const QString& caption, int col) { return makeFilterBox(fl, name, caption, col); };
    Checkphongban = check("Checkphongban", QStringLiteral("Chọn đơn vị"), 0);
    Checkloaidoituong = check("Checkloaidoituong", QStringLiteral("Chọn loại đối tượng"), 1);
    Checktendoituong = check("Checktendoituong", QStringLiteral("Chọn tên đối tượng"), 2);
    auto combo = [&](QWidget* parent, const char* name) { return makeCombo(parent, name, true); };
    DBCombophongbandanhap = combo(Frame1, "DBCombophongbandanhap");
    DBCombophongbandanhap->setRowSource(datalocpb);
    DBCombophongbandanhap->setListField(QStringLiteral("tenphongban"));
    DBComboloaidoituongdanhap = combo(Frame1, "DBComboloaidoituongdanhap");
    DBComboloaidoituongdanhap->setRowSource(datalocloai);
    DBComboloaidoituongdanhap->setListField(QStringLiteral("Loaidoituong"));
    Txtchontendoituong = new QLineEdit(Frame1);
    Txtchontendoituong->setObjectName(QStringLiteral("Txtchontendoituong"));
    Txtchontendoituong->setStyleSheet(QStringLiteral("background: #ffff80;"));
    fl->addWidget(DBCombophongbandanhap, 1, 0);
    fl->addWidget(DBComboloaidoituongdanhap, 1, 1);
    fl->addWidget(Txtchontendoituong, 1, 2);
    lay->addWidget(Frame1);

    // Entry row.
    auto* er = new QGridLayout;
    // The labels fill row 0 in column order. The boxes stand under them in row 1 and the two
    // drop-downs in row 2, with the name box spanning both rows.
    const QStringList labels{QStringLiteral("Tên đơn vị"), QStringLiteral("Loại đối tượng"),
                             QStringLiteral("Tên đối tượng"), QStringLiteral("Chữ tắt")};
    for (int i = 0; i < labels.size(); ++i)
        er->addWidget(new QLabel(labels[i], this), 0, i);
    auto box = [&](const char* name, int max) {
        auto* b = new QLineEdit(this);
        b->setObjectName(QLatin1String(name));
        b->setMaxLength(max);
        return b;
    };
    Mphongban = box("Mphongban", 100);
    Mloaidoituong = box("Mloaidoituong", 100);
    Mchutat = box("Mchutat", 10);
    Mtendoituong = new QPlainTextEdit(this);
    Mtendoituong->setObjectName(QStringLiteral("Mtendoituong"));
    Mtendoituong->setStyleSheet(QStringLiteral("background: #ffff80;"));
    // Without this a Tab would be typed into the name instead of moving on to the next box.
    Mtendoituong->setTabChangesFocus(true);
    Mtendoituong->setFixedHeight(Mphongban->sizeHint().height() * 2);
    // QPlainTextEdit has no maximum length setting like the line edits above, so the limit is
    // enforced after each change.
    connect(Mtendoituong, &QPlainTextEdit::textChanged, this, [this] {
        // At most 100 characters, as the box of the old window.
        const QString t = Mtendoituong->toPlainText();
        if (t.size() > 100) {
            // setPlainText() would raise textChanged again, hence the blocker. It also puts the
            // cursor at the start, so the cursor is sent to the end: a pasted text of 103
            // characters keeps its first 100 and typing goes on after them.
            const QSignalBlocker b(Mtendoituong);
            Mtendoituong->setPlainText(t.left(100));
            Mtendoituong->moveCursor(QTextCursor::End);
        }
    });
    DBCombophongban = combo(this, "DBCombophongban");
    // Only listed rows can be chosen, because the handlers below use the index of the drop-down as
    // a row number in the shared recordset.
    DBCombophongban->setEditable(false);
    DBComboloaidoituong = combo(this, "DBComboloaidoituong");
    DBComboloaidoituong->setEditable(false);
    er->addWidget(Mphongban, 1, 0);
    er->addWidget(Mloaidoituong, 1, 1);
    er->addWidget(Mtendoituong, 1, 2, 2, 1);
    er->addWidget(Mchutat, 1, 3);
    er->addWidget(DBCombophongban, 2, 0);
    er->addWidget(DBComboloaidoituong, 2, 1);
    lay->addLayout(er);

    DBGrid1->addColumn(QStringLiteral("Tenphongban"), QStringLiteral("Tên phòng ban"), 170);
    DBGrid1->addColumn(QStringLiteral("Loaidoituong"), QStringLiteral("Loại đối tượng"), 130);
    DBGrid1->addColumn(QStringLiteral("Tendoituong"), QStringLiteral("Tên đối tượng"), 260);
    DBGrid1->addColumn(QStringLiteral("chutat"), QStringLiteral("Chữ tắt"), 70);
    DBGrid1->setAllowUpdate(false);
    lay->addWidget(DBGrid1, 1);

    // Bottom row: navigator and buttons.
    auto* bottom = new QHBoxLayout;
    makeNavigator(bottom);
    auto button = [&](const char* name, const QString& caption) { return makeButton(bottom, name, caption); };
    Cmdin = button("Cmdin", QStringLiteral("&In"));
    Cmdsua = button("Cmdsua", QStringLiteral("&Sửa"));
    CmdCapnhatdanhsach = button("CmdCapnhatdanhsach", QStringLiteral("&Cập nhật danh sách"));
    // Stays hidden until LocDanhSachDoiTuong() finds that the window shows the used list.
    CmdCapnhatdanhsach->hide();
    cmdAdd = button("cmdAdd", QStringLiteral("&Nạp mới"));
    cmdDelete = button("cmdDelete", QStringLiteral("&Xoá"));
    cmdUpdate = button("cmdUpdate", QStringLiteral("&Ghi đĩa"));
    cmdclose = button("cmdclose", QStringLiteral("&Kết thúc"));
    // Push buttons in a dialog are auto-default, so Enter in a box would press one of them.
    // formKeyUp() gives Enter a meaning of its own.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    lay->addLayout(bottom);

    wireFrame();
    // A tick by the user and the setChecked(true) made by a filter drop-down both arrive here, so
    // either way the list is filtered from this handler.
    for (QCheckBox* c : {Checkphongban, Checkloaidoituong, Checktendoituong})
        connect(c, &QCheckBox::toggled, this, [this] {
            DBGrid1->setFocus();
            LocDanhSachDoiTuong();
        });
    for (auto [c, box] : {std::pair{DBCombophongbandanhap, Checkphongban}, std::pair{DBComboloaidoituongdanhap, Checkloaidoituong}})
        connect(c, &forms::DataCombo::listClicked, this, [this, c = c, box = box] {
            // Same form as the memo eventFilter() writes on entry: object name plus text. It
            // already holds the new choice when the focus moves to the grid below and the
            // drop-down reports that it was left.
            filterMemo_ = c->objectName() + c->currentText();
            // A box that is already ticked would send no toggled signal, so the list is filtered
            // directly. Otherwise ticking the box does it through the handler above.
            if (box->isChecked())
                LocDanhSachDoiTuong();
            else
                box->setChecked(true);
            DBGrid1->setFocus();
        });
    connect(DBCombophongban, &forms::DataCombo::listClicked, this, [this] {
        const db::Recordset rs = G().gRsPhongBan;
        // The index serves as the row number because Form_Load() gives this drop-down the same
        // recordset as its source. The test below turns away -1 (nothing chosen) and an index past
        // the end of a list that has since become shorter.
        const int r = DBCombophongban->currentIndex();
        if (mode_ == WindowMode::View || r < 0 || r >= rs.recordCount())
            return;
        Mphongban->setText(rs.valueAt(r, QStringLiteral("tenphongban")).toString());
        // The id is taken along with the name, since save() passes both on and they must describe
        // the same unit.
        Midphongban = rs.valueAt(r, QStringLiteral("id"));
        Mtendoituong->setFocus();
    });
    connect(DBComboloaidoituong, &forms::DataCombo::listClicked, this, [this] {
        const db::Recordset rs = G().gRsLoaiDoiTuong;
        const int r = DBComboloaidoituong->currentIndex();
        if (mode_ == WindowMode::View || r < 0 || r >= rs.recordCount())
            return;
        Mloaidoituong->setText(rs.valueAt(r, QStringLiteral("loaidoituong")).toString());
        Midloaidoituong = rs.valueAt(r, QStringLiteral("id"));
        Mtendoituong->setFocus();
    });
    connect(DBGrid1, &forms::DataGrid::DblClick, this, &frmdoituong::pick);
    connect(Cmdin, &QPushButton::clicked, this, &frmdoituong::Cmdin_Click);
    connect(CmdCapnhatdanhsach, &QPushButton::clicked, this, &frmdoituong::CmdCapnhatdanhsach_Click);

    for (QWidget* w : std::initializer_list<QWidget*>{DBCombophongbandanhap, DBComboloaidoituongdanhap, Txtchontendoituong,
                                                      Mphongban, Mloaidoituong, Mtendoituong, Mchutat})
        w->installEventFilter(this);
    // In an editable combo the inner line edit can receive the focus events, so it is watched too.
    // eventFilter() maps it back to its combo.
    if (QLineEdit* edit = DBCombophongbandanhap->lineEdit())
        edit->installEventFilter(this);
    if (QLineEdit* edit = DBComboloaidoituongdanhap->lineEdit())
        edit->installEventFilter(this);
}

frmdoituong::~frmdoituong() = default;

// Read from the shared state on every call and not remembered, so the answer can change during the
// life of the window. LocDanhSachDoiTuong() must run again for the source and buttons to follow.
bool frmdoituong::isUsedList() const
{
    return sameText(G().gTruyVanDanhSach, kKT);
}

void frmdoituong::Form_Load()
{
    loaded_ = true;
    mode_ = WindowMode::View;
    setBanner(QStringLiteral("xem danh sách đối tượng quản lý"), false);
    DBComboloaidoituong->setRowSource(G().gRsLoaiDoiTuong);
    // The drop-down displays nguonmoi but is bound to loaidoituong, which lets showRow() select an
    // entry by the plain text of the box. The unit drop-down below works the same way.
    DBComboloaidoituong->setListField(QStringLiteral("nguonmoi"));
    DBComboloaidoituong->setBoundColumn(QStringLiteral("loaidoituong"));
    DBCombophongban->setRowSource(G().gRsPhongBan);
    DBCombophongban->setListField(QStringLiteral("nguonmoi"));
    DBCombophongban->setBoundColumn(QStringLiteral("tenphongban"));
    openEntryBoxes(false);
    cmdUpdate->setEnabled(false);
    LocDanhSachDoiTuong();
    // The lookups' hidden list (made at start-up) reads its filter lists when
    // it first shows, so that start-up reads the stored list once.
    if (!isVisible() && isUsedList())
        filterListsPending_ = true;
    else
        NapDanhSachLocDoiTuong();
}

// loadFilterLists() lowers the flag itself, so only the first show after a delayed load reads the
// lists. A load made in between also cancels the wait.
void frmdoituong::showEvent(QShowEvent* e)
{
    CatalogFrame::showEvent(e);
    if (filterListsPending_)
        loadFilterLists(true);
}

// Rebuilds the query from the current filters and reopens the list. It runs at load, on a filter
// change and after a refresh, and it also resets which buttons are visible.
void frmdoituong::LocDanhSachDoiTuong()
{
    SharedState& g = G();
    const bool kt = isUsedList();
    const bool editor = sameText(g.gMoTuMenuChinh, QStringLiteral("main"));
    // Only a used list opened from somewhere other than the main menu reads qrdoituong1. With kt
    // true and gMoTuMenuChinh equal to "main" the result is true and the doituong table is read,
    // as it is whenever kt is false.
    const bool showsList = editor || !kt;

    catalogframe::FilterSet loc;
    loc.add(Checkphongban, DBCombophongbandanhap->currentText(), "tenphongban");
    loc.add(Checkloaidoituong, DBComboloaidoituongdanhap->currentText(), "loaidoituong");
    loc.add(Checktendoituong, Txtchontendoituong->text(), "tendoituong");

    // The order is written twice, here for the complete statement and again among the arguments of
    // openFiltered(). A change of sorting has to be made in both places.
    const QString order = kt ? QStringLiteral(" order by loaidoituong, tendoituong")
                             : QStringLiteral(" order by loaidoituong,tenphongban,matt");
    // The condition "true" gives the filter conditions something to follow, so the statement stays
    // valid when no box is ticked.
    QString text = showsList ? QStringLiteral("select * from doituong where true ")
                        : QStringLiteral("select * from qrdoituong1 where true ");
    text += loc.canonText() + order;

    // The used list offers no editing: the four buttons give way to the refresh button. Visibility
    // is set on each call, so a window whose list kind changes shows the right set.
    for (QPushButton* b : {cmdAdd, cmdDelete, Cmdsua, cmdUpdate})
        b->setVisible(!kt);
    CmdCapnhatdanhsach->setVisible(kt);

    // Each list has its own kept SQL string. save() clears the one of the full list and
    // CmdCapnhatdanhsach_Click() the one of the used list, once the data behind them has changed.
    openFiltered(text, kt ? g.gSqlDsDoiTuongKT : g.gSqlDsDoiTuong,
               showsList ? run().reference.qualify(QStringLiteral("doituong")) : QStringLiteral("qrdoituong1"), loc,
               kt ? QStringLiteral(" ORDER BY loaidoituong, tendoituong") : QStringLiteral(" ORDER BY loaidoituong, tenphongban, matt"),
               kt);
}

void frmdoituong::NapDanhSachLocDoiTuong()
{
    loadFilterLists(isUsedList());
}

void frmdoituong::loadFilterLists(bool kt)
{
    // Lowered before the test of the database, so a pending load counts as done even if the
    // reference database turns out to be closed.
    filterListsPending_ = false;
    if (!run().reference.isOpen())
        return;
    auto* pb = findChild<forms::DataView*>(QStringLiteral("Dataphongbandanhap"));
    auto* loai = findChild<forms::DataView*>(QStringLiteral("Dataloaidoituongdanhap"));
    const QString t = kt ? QStringLiteral("qrdoituong1") : run().reference.qualify(QStringLiteral("doituong"));
    pb->setDatabase(run().reference);
    loai->setDatabase(run().reference);
    if (kt) {
        pb->setRecordSource(QStringLiteral("SELECT DISTINCT tenphongban FROM ") + t + QStringLiteral(" ORDER BY tenphongban"));
        loai->setRecordSource(QStringLiteral("SELECT DISTINCT Loaidoituong FROM ") + t +
                              QStringLiteral(" WHERE Loaidoituong <> '' ORDER BY Loaidoituong"));
    } else {
        pb->setRecordSource(QStringLiteral("SELECT DISTINCT tenphongban FROM ") + t +
                            QStringLiteral(" WHERE trim(tenphongban) <> '' ORDER BY tenphongban"));
        loai->setRecordSource(QStringLiteral("SELECT DISTINCT Loaidoituong FROM ") + t +
                              QStringLiteral(" WHERE trim(Loaidoituong) <> '' ORDER BY Loaidoituong"));
    }
    pb->refresh();
    loai->refresh();
}

void frmdoituong::showRow()
{
    // A position below 0 means there is no current row. The boxes are then emptied, so an empty
    // filter result does not leave the previous row's text standing.
    const bool onRow = Data1->isOpen() && Data1->absolutePosition() >= 0;
    Mtendoituong->setPlainText(onRow ? cellText(Data1, "tendoituong") : QString());
    Mchutat->setText(onRow ? cellText(Data1, "chutat") : QString());
    Mphongban->setText(onRow ? cellText(Data1, "tenphongban") : QString());
    Mloaidoituong->setText(onRow ? cellText(Data1, "loaidoituong") : QString());
    // The drop-downs beside the boxes follow the row as well: a row without a
    // unit or kind shows none rather than the previous row's.
    for (auto [combo, box] : {std::pair{DBCombophongban, Mphongban}, std::pair{DBComboloaidoituong, Mloaidoituong}}) {
        // Setting the drop-down from the row must not look like a choice by the user, so its
        // signals are held back meanwhile.
        const QSignalBlocker quiet(combo);
        if (box->text().trimmed().isEmpty())
            combo->setCurrentIndex(-1);
        else
            combo->setBoundText(box->text());
    }
    // The presence of idphongban stands for both id columns, so a source that supplies one must
    // supply the other.
    if (onRow && Data1->recordset().hasField(QStringLiteral("idphongban"))) {
        Midphongban = Data1->value(QStringLiteral("idphongban"));
        Midloaidoituong = Data1->value(QStringLiteral("idloaidoituong"));
    } else if (onRow) {
        // A source without id columns leaves both ids invalid instead of keeping those of an
        // earlier row. With no current row at all the ids stay as they were.
        Midphongban = Midloaidoituong = QVariant();
    }
}

// The name box is left out on purpose of use: it stays writable in View mode because Enter there
// searches for the typed text through findByName().
void frmdoituong::openEntryBoxes(bool editable)
{
    for (QLineEdit* b : {Mphongban, Mloaidoituong, Mchutat})
        b->setReadOnly(!editable);
}

void frmdoituong::setOwnButtons(bool viewMode)
{
    // The filters are locked during an edit. A filter change would reopen Data1, and save() reads
    // the old values and the id from its current row.
    Frame1->setEnabled(viewMode);
}

QWidget* frmdoituong::firstBox() const
{
    return Mtendoituong;
}

// Returns to the box where the edit began: the unit for an edit, the name for an addition. It has
// to be asked while mode_ still tells the two apart.
QWidget* frmdoituong::cancelFocus() const
{
    return mode_ == WindowMode::Edit ? static_cast<QWidget*>(Mphongban) : Mtendoituong;
}

QString frmdoituong::typedName() const
{
    return Mtendoituong->toPlainText();
}

// Midphongban and Midloaidoituong are not reset here, so they go on matching the unit and kind
// texts that stay in the boxes.
void frmdoituong::beginAdd()
{
    openEntryBoxes(true);
    // A new counterparty starts with the unit and kind of the current row.
    Mtendoituong->clear();
    Mchutat->clear();
    Mtendoituong->setFocus();
}

// Nothing is loaded, because showRow() has already filled the boxes. Data1 must stay on this row
// until save() has compared the old values with the new ones.
void frmdoituong::beginEdit()
{
    openEntryBoxes(true);
    Mphongban->setFocus();
}

// Checks, asks, writes, then refreshes, in that order. Each early return before the write leaves
// the mode and the typed text alone, so the user can correct and try again; only an edit without
// changes goes back to View. Pressing the button by its Alt shortcut does not move the focus,
// which is why a box may still need its leaving rules here.
void frmdoituong::save()
{
    if (mode_ == WindowMode::View)
        return;
    const bool editing = mode_ == WindowMode::Edit;
    // A box still holding the focus has not been left yet: its rules first.
    if (QWidget* f = QApplication::focusWidget(); f && (f == Mphongban || f == Mloaidoituong || f == Mchutat || f == Mtendoituong))
        leaveEntryBox(f);
    // Only the kind and the name are required, and spaces alone count as empty. The unit and the
    // abbreviation may be blank.
    if (Mloaidoituong->text().trimmed().isEmpty() || typedName().trimmed().isEmpty()) {
        showNotice(QStringLiteral("Phải điền nội dung ở các ô tên đối tượng, loại đối tượng, không được để ô trắng !"),
                     NoticeKind::Ok);
        Mtendoituong->setFocus();
        return;
    }
    const QString ten = LamSachChuoi(typedName());
    const QString pb = LamSachChuoi(Mphongban->text());
    const QString chutat = LamSachChuoi(Mchutat->text());
    counterparties::Rename rename;
    bool carry = false;
    // Stays 0 for an added row; an edit replaces it with the id of the current row.
    qint64 id = 0;
    if (editing) {
        id = Data1->value(QStringLiteral("id")).toLongLong();
        // The old name and unit are taken before the write, because they identify the entries a
        // carry has to change and Data1 is read again afterwards.
        const QString previousName = Data1->text(QStringLiteral("tendoituong"));
        const QString oldDepartment = Data1->text(QStringLiteral("tenphongban"));
        // Outer spaces and letter case do not count as a difference: "abc " and "ABC" are the
        // same. If all four values are the same in this sense, the edit ends without a write.
        auto same = [](const QString& a, const QString& b) { return vntext::equalNoCase(a.trimmed(), b.trimmed()); };
        if (same(ten, previousName) && same(pb, oldDepartment) && same(LamSachChuoi(Mloaidoituong->text()), Data1->text(QStringLiteral("loaidoituong"))) &&
            same(chutat, Data1->text(QStringLiteral("chutat")))) {
            backToView();
            DBGrid1->setFocus();
            return;
        }
        rename = {previousName, oldDepartment};
        if (lookup::KiemTraDaDung(run(), QStringLiteral("tendoituong"), previousName) == QLatin1String("Dasudung")) {
            // For a name already in use, a changed name brings two questions: whether to change it
            // at all, and later whether to carry it over. If only the unit changed, the first is
            // skipped and only the carry is asked. A change of kind or abbreviation alone brings
            // neither.
            const bool nameChanged = !same(ten, previousName);
            carry = nameChanged || !same(pb, oldDepartment);
            if (nameChanged && showNotice(QStringLiteral("Chú ý : Tên đối tượng này đã được sử dụng!\r\n\r\n"
                                                       "Có thực sự muốn sửa đổi tên đối tượng này không ?"),
                                        NoticeKind::YesNo) != QLatin1String("yes"))
                return;
        }
    }
    // An abbreviation another counterparty holds: the writer's rule, asked
    // before the question.
    const counterparties::Row v{pb, ten, Mloaidoituong->text(), chutat, Midphongban, Midloaidoituong};
    if (refusedAsDuplicate(counterparties::rowOf(id, v)))
        return;
    // The carry is asked before anything is written, so that the catalogue
    // and the data are written together or not at all.
    if (carry)
        carry = showNotice(QStringLiteral("Có muốn cập nhật các nội dung vừa sửa cho đối tượng: '") + rename.oldName.trimmed() +
                                 QStringLiteral("' trong dữ liệu kế toán không ?"),
                             NoticeKind::YesNo) == QLatin1String("yes");
    // Declining the carry does not cancel the save: the catalogue row is still written, with a
    // null rename in place of the old name and unit.
    const catalogwrite::RowSaved r = counterparties::save(run(), id, v, carry ? &rename : nullptr);
    if (!r.ok) {
        reportSaveError(r);
        return;
    }
    const qint64 saved = r.id;

    SharedState& g = G();
    // The shared recordset and the hidden list are renewed before this window's own rows, so
    // lookups and drop-downs that use them see the saved row.
    g.gRsDoiTuong.requery();
    TaoTruyVanDaDung(QStringLiteral("bangdoituong"));
    mode_ = WindowMode::View;
    Data1->requery();
    // The row is found by id, since a new name, kind or unit may have moved it elsewhere in the
    // sort order.
    Data1->findFirst(QStringLiteral("id"), saved);
    g.gSqlDsDoiTuong.clear();
    // The saved row may have brought in a unit or kind that the filter drop-downs did not list, or
    // removed the last use of one.
    NapDanhSachLocDoiTuong();
    backToView();
    DBGrid1->setFocus();
    // The year carried to the next: its balances now stand under the new
    // name.
    carrymark::tell(run(), r.staleCarry, QStringLiteral("Nội dung vừa cập nhật trong dữ liệu kế toán"));
}

void frmdoituong::deleteRow()
{
    // The base class runs the deletion. This window supplies the call that removes the row by id,
    // the column holding the name and the warning for a name in use.
    deleteCurrentRow([this](qint64 id) { return counterparties::remove(run(), id); }, Mtendoituong,
                     QStringLiteral("tendoituong"),
                     QStringLiteral("Chú ý : Tên đối tượng này đã được sử dụng!\r\n\r\n"
                                    "Có thực sự muốn xoá tên đối tượng này không ?"));
}

void frmdoituong::Cmdin_Click()
{
    report::ReportRunner* report = newReport();
    report->setReportFileName(run().programFolder + QStringLiteral("/report/brdoituong.rpt"));
    runReport();
}

void frmdoituong::CmdCapnhatdanhsach_Click()
{
    if (mode_ != WindowMode::View)
        return;
    shell::waitCursor(true);
    if (isUsedList()) {
        // A failed relinking is reported but does not stop the refresh: the kept SQL is still
        // cleared and the list read again. The wait cursor is taken off first so that it does not
        // lie over the message.
        if (const WriteResult r = counterparties::relinkVoucherLines(run()); !r.ok) {
            shell::waitCursor(false);
            reportWriteError(r.message);
        }
        G().gSqlDsDoiTuongKT.clear();
    } else {
        counterparties::ensureYearQuery(run());
    }
    LocDanhSachDoiTuong();
    NapDanhSachLocDoiTuong();
    DBGrid1->setFocus();
    shell::waitCursor(false);
}

// Reached by double-click and by Enter in the grid. While the window is open only for browsing or
// editing nobody waits for a choice, and the call does nothing.
void frmdoituong::pick()
{
    if (!waitingForPick())
        return;
    lookup::Pick p;
    p.first = Data1->text(QStringLiteral("tendoituong"));
    p.second = Data1->text(QStringLiteral("tenphongban"));
    takePick(p, false);
}

void frmdoituong::findByName()
{
    if (Data1->recordCount() == 0)
        return;
    // A bookmark needs a current row, so a position before the first or after the last row is
    // corrected before the mark is taken.
    if (Data1->bof() || Data1->eof())
        Data1->moveFirst();
    const qint64 mark = Data1->bookmark();
    // The stars on both sides make it a search for the text anywhere in the name: "an" becomes
    // "*an*". The condition is stored as text in the shared state and parsed back from there for
    // the search.
    G().gDieuKienTim = lookup::FindCondition::like(QStringLiteral("tendoituong"),
                                                   QStringLiteral("*") + LamSachChuoi(typedName().trimmed()) + QStringLiteral("*"));
    Data1->findFirst(lookup::FindCondition::parse(G().gDieuKienTim).predicate());
    // Without a match the list returns to the row it stood on, or to the first row if the mark can
    // no longer be reached.
    if (Data1->noMatch() && !Data1->setBookmark(mark))
        Data1->moveFirst();
    DBGrid1->setFocus();
}

// Returning true marks the key as dealt with, even where the present mode gives it nothing to do.
// Only keys outside the switch are passed on.
bool frmdoituong::formKeyUp(QKeyEvent* e)
{
    QWidget* f = QApplication::focusWidget();
    const bool viewing = mode_ == WindowMode::View;
    switch (e->key()) {
    case Qt::Key_F3:
        if (findNext())
            DBGrid1->setFocus();
        return true;
    case Qt::Key_F4:
        if (!viewing) {
            if (auto* edit = qobject_cast<QLineEdit*>(f))
                edit->clear();
            else if (f == Mtendoituong)
                Mtendoituong->clear();
        }
        return true;
    case Qt::Key_Up:
        // A focused combo keeps the arrow keys for its own entries. The limits stop at both ends:
        // with 5 rows, Up does nothing at position 0 and Down does nothing at position 4, as 4 + 1
        // is not below 5.
        if (viewing && !qobject_cast<QComboBox*>(f) && Data1->recordCount() > 0 && Data1->absolutePosition() > 0)
            Data1->movePrevious();
        return true;
    case Qt::Key_Down:
        if (viewing && !qobject_cast<QComboBox*>(f) && Data1->absolutePosition() + 1 < Data1->recordCount())
            Data1->moveNext();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (f == Txtchontendoituong || (f && (f == DBCombophongbandanhap || f == DBComboloaidoituongdanhap ||
                                                DBCombophongbandanhap->isAncestorOf(f) ||
                                                DBComboloaidoituongdanhap->isAncestorOf(f)))) {
            // Moving the focus is what applies the filter: the box left behind reports it to
            // eventFilter(), which calls filterChanged().
            DBGrid1->setFocus();
        } else if (f == Mtendoituong && viewing) {
            // This test must stand before the later one for the same box, which serves adding and
            // editing and moves on to the abbreviation.
            findByName();
        } else if (f == DBGrid1 || (f && DBGrid1->isAncestorOf(f))) {
            if (viewing)
                pick();
        } else if (f == Mphongban) {
            // The rules run here and once more when setFocus() takes the focus away, so
            // leaveEntryBox() has to give the same result when applied twice to a box.
            leaveEntryBox(Mphongban);
            Mloaidoituong->setFocus();
        } else if (f == Mloaidoituong) {
            leaveEntryBox(Mloaidoituong);
            Mtendoituong->setFocus();
        } else if (f == Mtendoituong) {
            Mchutat->setFocus();
        } else if (f == Mchutat) {
            // A hidden or disabled button cannot usefully take the focus, so the cursor then stays
            // in the abbreviation box.
            if (cmdUpdate->isEnabled() && cmdUpdate->isVisible())
                cmdUpdate->setFocus();
        }
        return true;
    default:
        return false;
    }
}

// Applies the rules of one box when it is left, on Enter, or from save() while it still has the
// focus. In View mode it does nothing, so text typed into the name box as a search is not altered.
void frmdoituong::leaveEntryBox(QWidget* box)
{
    if (mode_ == WindowMode::View)
        return;
    SharedState& g = G();
    if (box == Mtendoituong) {
        const QString t = LamSachChuoi(typedName());
        // Written back only if cleaning changed something, because setPlainText() moves the cursor
        // and raises textChanged.
        if (t != typedName())
            Mtendoituong->setPlainText(t);
    } else if (box == Mphongban || box == Mloaidoituong) {
        auto* edit = static_cast<QLineEdit*>(box);
        const bool pb = box == Mphongban;
        db::Recordset& list = pb ? g.gRsPhongBan : g.gRsLoaiDoiTuong;
        QString text = edit->text();
        int caret = edit->cursorPosition();
        if (list.isOpen()) {
            // The id of the row the abbreviation named, not of the list's
            // current row.
            int row = -1;
            // ThayChuTat() may replace an abbreviation in text by the full name and reports the
            // matching row through the last argument. That row stays -1 when none was matched, and
            // the id is then left alone.
            G().gDaThayDoi = ThayChuTat(text, caret, keys::Forced, list, pb ? QStringLiteral("tenphongban") : QStringLiteral("loaidoituong"),
                       pb ? QStringLiteral("Maphongban") : QString(), &row);
            if (g.gDaThayDoi && row >= 0) {
                (pb ? Midphongban : Midloaidoituong) = list.valueAt(row, QStringLiteral("id"));
            }
        }
        edit->setText(LamSachChuoi(text));
    } else if (box == Mchutat) {
        const QString t = LamSachChuoi(Mchutat->text());
        Mchutat->setText(t);
        // The abbreviation is judged together with the name, so the name as it stands in its box
        // is passed along. A refused abbreviation is removed and the cursor put back for another
        // try.
        const QString errorText = counterparties::abbreviationError(t, typedName());
        if (!errorText.isEmpty()) {
            showNotice(QStringLiteral("(căn trái)") + errorText, NoticeKind::Ok);
            Mchutat->clear();
            Mchutat->setFocus();
        }
    }
}

bool frmdoituong::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::FocusIn && e->type() != QEvent::FocusOut)
        return forms::FormDialog::eventFilter(o, e);
    auto* fe = static_cast<QFocusEvent*>(e);
    // A popup such as the opened list of a combo takes the focus only for a while. Treating that
    // as leaving the box would apply the filter before anything was chosen.
    if (fe->reason() == Qt::PopupFocusReason)
        return false;
    QWidget* w = qobject_cast<QWidget*>(o);
    // A combo's own line edit speaks for the combo.
    for (forms::DataCombo* c : {DBCombophongbandanhap, DBComboloaidoituongdanhap})
        if (w && c->lineEdit() == w)
            w = c;
    const bool in = e->type() == QEvent::FocusIn;
    if (w == Txtchontendoituong || w == DBCombophongbandanhap || w == DBComboloaidoituongdanhap) {
        // Focus moving between a combo and its own line edit is no change.
        QWidget* now = QApplication::focusWidget();
        if (!in && now && (now == w || w->isAncestorOf(now)))
            return false;
        QString text = w == Txtchontendoituong ? Txtchontendoituong->text() : static_cast<QComboBox*>(w)->currentText();
        if (in) {
            // Records the text at entry, so that the call of filterChanged() on leaving can be set
            // against it.
            filterMemo_ = w->objectName() + text;
            if (w == Txtchontendoituong)
                Txtchontendoituong->selectAll();
            return false;
        }
        if (w == Txtchontendoituong) {
            text = LamSachChuoi(text);
            Txtchontendoituong->setText(text);
        }
        QCheckBox* box = w == Txtchontendoituong ? Checktendoituong
                         : w == DBCombophongbandanhap ? Checkphongban
                                                      : Checkloaidoituong;
        filterChanged(w, box, text, true);
        return false;
    }
    if (in) {
        // Queued because a mouse click goes on to place the cursor after giving the focus, which
        // would undo a selection made at once.
        if (w == Mphongban || w == Mloaidoituong)
            QMetaObject::invokeMethod(w, [edit = static_cast<QLineEdit*>(w)] { edit->selectAll(); }, Qt::QueuedConnection);
        else if (w == Mtendoituong)
            Mtendoituong->selectAll();
        return false;
    }
    if (w == Mphongban || w == Mloaidoituong || w == Mtendoituong || w == Mchutat)
        leaveEntryBox(w);
    // False lets the widget handle the focus event as usual; true would swallow it and leave the
    // cursor and frame undrawn.
    return false;
}

void frmdoituong::NapSuaDoiTuong(const RunContext& run, QWidget* owner)
{
    SharedState& g = G();
    // The window is built by the lambda when openForEdit() calls for it. The lambda holds run by
    // reference, so it may be used only while the caller's context exists.
    openForEdit([&run, owner] { return new frmdoituong(run, owner); }, g.gSqlDsDoiTuong,
            QStringLiteral("Không mở được file dữ liệu để nạp sửa ! "), g.gRsDoiTuong, QStringLiteral("Bangdoituong"));
}

void frmdoituong::registerOpeners()
{
    auto& w = referencelists::windows();
    // The hidden lists are the main window's, made as the start-up reads the
    // reference lists: they take the run of that moment, which the main
    // window's refresh keeps current; a lookup hands them the asking window's.
    w.create = [](referencelists::ListWindow kind) -> QObject* {
        QWidget* owner = ui::mainWindow();
        const RunContext run = theRunContext();
        // Departments get their own window; any other kind falls through to the counterparty list,
        // so a new kind needs a branch here.
        if (kind == referencelists::ListWindow::Departments)
            return new frmphongban(run, owner);
        return new frmdoituong(run, owner);
    };
    // A list replaced while it is on show (a save from the whole-table list)
    // goes when it has closed.
    w.dispose = [](QObject* window) {
        // A visible dialog is deleted only after its finished signal, since its user may still be
        // working in it. A hidden one goes as soon as control returns to the event loop.
        if (auto* d = qobject_cast<QDialog*>(window); d && d->isVisible())
            QObject::connect(d, &QDialog::finished, d, &QObject::deleteLater);
        else
            window->deleteLater();
    };
    // The lookup module reaches TaoTruyVanDaDung() only through this hook, so the hook has to be
    // set before a lookup asks for a hidden list.
    lookup::setHiddenListBuilder([](const QString& kind) { TaoTruyVanDaDung(kind); });
}
