/*
 * Gives the catalogue windows their common parts: widget builders, filters, list loading, search,
 * deletion and closing. A derived window builds its controls, connects Data1 through noiData1 and
 * supplies the virtual methods; moves of Data1 then come back through Data1_Reposition. The mode
 * word mCheDo steers much of this, since row display, deletion, picking and closing act only while
 * it is empty. The window runs either as a modal editor started by moDeSua or as a hidden list
 * that is filled by pickRows, shown by showPick and hidden again on closing.
 */
#include "catalogs/catalogwindow_ui.h"
#include "lookup/codechecks.h"
#include "lookup/findcondition.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/dataview.h"
#include "platform/report/reportrunner.h"
#include "startup/globals.h"
#include "startup/messages.h"
#include "startup/referencelists.h"
#include "startup/shell.h"
#include "startup/sortcode.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace catalogwindow {

const QString kDangCho = QStringLiteral("frmthamkhaodat");

bool is(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

void mauTrangThai(QLabel* l, bool editing)
{
    l->setStyleSheet(editing ? QStringLiteral("color: yellow; background: red;")
                             : QStringLiteral("color: palette(highlight); background: palette(button);"));
}

// Adds one condition to three lists that must grow together, as each "?" in where takes the next
// entry of params. If cleaning leaves the text unchanged, a ticked box with field "ten" and text "
// kho " gives canon " (ten like '*kho*') ", where "jetlike(ten, ?)" and parameter "*kho*". The
// field name goes into the SQL as it stands, so it must be a fixed column name.
void BoLoc::them(QCheckBox* box, const QString& text, const char* field)
{
    const QString t = LamSachChuoi(text.trimmed());
    if (!box->isChecked() || t.isEmpty())
        return;
    canon << QStringLiteral(" (%1 like '*%2*') ").arg(QLatin1String(field), t);
    where << QStringLiteral("jetlike(%1, ?)").arg(QLatin1String(field));
    params << QStringLiteral("*") + t + QStringLiteral("*");
}

// Starts with " and " so that it can be appended to a base text; without filters it adds nothing.
QString BoLoc::canonText() const
{
    return canon.isEmpty() ? QString() : QStringLiteral(" and ") + canon.join(QStringLiteral(" and "));
}

} // namespace catalogwindow

using catalogwindow::is;

CatalogWindow::CatalogWindow(QWidget* parent) : forms::FormDialog(parent) {}

CatalogWindow::~CatalogWindow() = default;

void CatalogWindow::taoTrangThai(QVBoxLayout* lay, const QString& text, bool upper)
{
    lbltrangthai = new QLabel(text, this);
    lbltrangthai->setObjectName(QStringLiteral("lbltrangthai"));
    lbltrangthai->setAlignment(Qt::AlignCenter);
    QFont f = lbltrangthai->font();
    if (upper)
        f.setCapitalization(QFont::AllUppercase);
    f.setBold(true);
    lbltrangthai->setFont(f);
    lay->addWidget(lbltrangthai);
}

// Data1 must already exist, because the buttons connect to it. The caption lands between the
// second and third buttons.
void CatalogWindow::taoDieuHuong(QHBoxLayout* bottom)
{
    const char* navNames[4] = {"|<", "<", ">", ">|"};
    for (int i = 0; i < 4; ++i) {
        nav_[i] = new QToolButton(this);
        nav_[i]->setText(QLatin1String(navNames[i]));
        // A click on the navigator leaves the keyboard focus where it was, for instance in the
        // grid.
        nav_[i]->setFocusPolicy(Qt::NoFocus);
        bottom->addWidget(nav_[i]);
        if (i == 1)
            bottom->addWidget(lblData1 = new QLabel(QStringLiteral("0/0"), this));
    }
    lblData1->setObjectName(QStringLiteral("lblData1"));
    connect(nav_[0], &QToolButton::clicked, Data1, &forms::DataView::moveFirst);
    connect(nav_[1], &QToolButton::clicked, this, [this] {
        if (Data1->absolutePosition() > 0)
            Data1->movePrevious();
    });
    // Positions count from zero: with 5 rows the last is 4, and 4 + 1 < 5 fails, so the list stays
    // on its last row instead of running past it.
    connect(nav_[2], &QToolButton::clicked, this, [this] {
        if (Data1->absolutePosition() + 1 < Data1->recordCount())
            Data1->moveNext();
    });
    connect(nav_[3], &QToolButton::clicked, Data1, &forms::DataView::moveLast);
}

QPushButton* CatalogWindow::taoNut(QHBoxLayout* bottom, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    // In a dialog, push buttons are auto-default unless told otherwise, and Enter in a field could
    // then press one.
    b->setAutoDefault(false);
    bottom->addWidget(b);
    return b;
}

forms::DataView* CatalogWindow::taoNguonLoc(const char* name)
{
    auto* v = new forms::DataView(this);
    v->setObjectName(QLatin1String(name));
    v->setRecordsetType(forms::DataView::Type::Snapshot);
    // Marking the error as handled is what keeps it silent.
    connect(v, &forms::DataView::Error, this, [](int, const QString&, bool* handled) { *handled = true; });
    return v;
}

QGridLayout* CatalogWindow::taoKhungLoc()
{
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    return new QGridLayout(Frame1);
}

// taoKhungLoc must have run first, since the box takes Frame1 as its parent.
QCheckBox* CatalogWindow::taoOLoc(QGridLayout* fl, const char* name, const QString& caption, int col)
{
    auto* c = new QCheckBox(caption, Frame1);
    c->setObjectName(QLatin1String(name));
    fl->addWidget(c, 0, col);
    return c;
}

forms::DataCombo* CatalogWindow::taoCombo(QWidget* parent, const char* name, bool editable)
{
    auto* c = new forms::DataCombo(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(editable);
    return c;
}

// Call this once Data1 exists, and create lblData1 before the list first moves, because the
// reposition handler writes to it.
void CatalogWindow::noiData1()
{
    connect(Data1, &forms::DataView::Reposition, this, &CatalogWindow::Data1_Reposition);
    connect(Data1, &forms::DataView::Error, this, [](int, const QString& message, bool* handled) {
        *handled = true;
        HienThongBao(QStringLiteral("Lỗi dữ liệu:") + message, QStringLiteral("ok"));
    });
}

void CatalogWindow::Data1_Reposition()
{
    // Takes off one override cursor and does nothing when none is set.
    QApplication::restoreOverrideCursor();
    lblData1->setText(Data1->positionText());
    // While a row is being added or edited, moves of the list must not overwrite the entry fields.
    if (mCheDo.isEmpty())
        hienDongHienHanh();
}

void CatalogWindow::veCheDoXem(const QString& xem)
{
    moOnhap(false);
    // The mode is emptied before the row is shown again, so code that runs from here on,
    // Data1_Reposition included, sees the viewing state.
    mCheDo.clear();
    hienDongHienHanh();
    lbltrangthai->setText(xem);
    catalogwindow::mauTrangThai(lbltrangthai, false);
    batTatKhiNhap(false);
    cmdAdd->setText(QStringLiteral("&Nạp mới"));
    Cmdsua->setText(QStringLiteral("&Sửa"));
    cmdAdd->setEnabled(true);
    Cmdsua->setEnabled(true);
}

void CatalogWindow::locThayDoi(QWidget* field, QCheckBox* box, const QString& text, bool veLuoi)
{
    // Leaving a field with unchanged text must not rebuild the list. The field name is part of the
    // remembered value, so the same text in another field still counts as a change.
    if (field->objectName() + text == mNhoLoc)
        return;
    mNhoLoc = field->objectName() + text;
    if (text.trimmed().isEmpty()) {
        if (box->isChecked())
            box->setChecked(false);
    } else if (box->isChecked()) {
        // Ticking a ticked box sends no toggled signal, so the list is rebuilt directly here; the
        // other branches only change the tick.
        locDanhSach();
    } else {
        box->setChecked(true);
    }
    if (veLuoi)
        DBGrid1->setFocus();
}

void CatalogWindow::moDanhSach(const QString& text, QString& last, const QString& from, const catalogwindow::BoLoc& loc,
                               const QString& orderBy, bool snapshot)
{
    SharedState& g = G();
    // Only the text is compared, without regard to case, so it must reflect everything that makes
    // one list differ from another.
    if (Data1->isOpen() && text.compare(last, Qt::CaseInsensitive) == 0)
        return;
    if (!g.gDbThamKhao.isOpen())
        return;
    // "WHERE 1" lets each condition be appended alike: one filter gives "... WHERE 1 AND
    // jetlike(ten, ?)". The order clause is joined on directly and must bring its own leading
    // space.
    QString sql = QStringLiteral("SELECT * FROM ") + from + QStringLiteral(" WHERE 1");
    for (const QString& w : loc.where)
        sql += QStringLiteral(" AND ") + w;
    sql += orderBy;
    // Kept so that a failed refresh can bind the former rows again.
    const db::Recordset before = Data1->recordset();
    Data1->setDatabase(g.gDbThamKhao);
    Data1->setRecordsetType(snapshot ? forms::DataView::Type::Snapshot : forms::DataView::Type::Dynaset);
    Data1->setRecordSource(sql, loc.params);
    if (!Data1->refresh()) {
        if (before.isOpen())
            Data1->setRecordset(before);
        return;
    }
    // Remembered only after success, so a failed opening is tried again on the next call with the
    // same text.
    last = text;
}

bool CatalogWindow::timTiep()
{
    const QString dk = G().gDieuKienTim;
    if (dk.isEmpty() || Data1->recordCount() == 0)
        return false;
    if (Data1->bof() || Data1->eof())
        Data1->moveFirst();
    // Without a match the list returns to this row, or to the first one if the bookmark can no
    // longer be set. The result is true even then, as it only says that a search took place.
    const qint64 mark = Data1->bookmark();
    Data1->findNext(lookup::FindCondition::parse(dk).predicate());
    if (Data1->noMatch() && !Data1->setBookmark(mark))
        Data1->moveFirst();
    return true;
}

void CatalogWindow::xoaDongHienHanh(const QString& field, const QString& hoi,
                                    const std::function<bool(qint64, QString*)>& xoa, QWidget* focus)
{
    if (!mCheDo.isEmpty() || Data1->recordCount() == 0 || Data1->absolutePosition() < 0 ||
        !Data1->recordset().hasField(QStringLiteral("id")))
        return;
    const QString ten = Data1->text(field);
    // The question is asked only for a name already in use; a name not in use is deleted without
    // asking here.
    if (lookup::KiemTraDaDung(field, ten) == QLatin1String("Dasudung") &&
        HienThongBao(hoi, QStringLiteral("yesno")) != QLatin1String("yes"))
        return;
    // Taken before the requery, which renumbers the rows. Deleting position 4 of 5 leaves 4 rows,
    // and min(4, 3) selects the new last row.
    const int pos = Data1->absolutePosition();
    QString error;
    if (!xoa(Data1->value(QStringLiteral("id")).toLongLong(), &error)) {
        HienThongBao(QStringLiteral("Lỗi dữ liệu:") + error, QStringLiteral("ok"));
        focus->setFocus();
        return;
    }
    Data1->requery();
    if (Data1->recordCount() > 0)
        Data1->setAbsolutePosition(qMin(pos, Data1->recordCount() - 1));
    focus->setFocus();
}

// Needs report_ to be set beforehand. A null result or a preview embedded in another widget is
// left as it is.
void CatalogWindow::chayBaoCao()
{
    if (QWidget* preview = report_->Run(nullptr); preview && preview->isWindow())
        preview->setWindowModality(Qt::ApplicationModal);
}

bool CatalogWindow::choChon() const
{
    if (!mCheDo.isEmpty() || !is(G().gKetQuaTraCuu, catalogwindow::kDangCho))
        return false;
    return Data1->recordCount() != 0 && Data1->absolutePosition() >= 0;
}

// Ignored while adding or editing. A window opened from the menu ends its modal run with accept; a
// pick list is merely hidden, so it keeps its rows, and the grid has the focus for the next
// showing.
void CatalogWindow::cmdclose_Click()
{
    if (!mCheDo.isEmpty())
        return;
    SharedState& g = G();
    if (is(g.gMoTuMenuChinh, QStringLiteral("main"))) {
        g.gMoTuMenuChinh.clear();
        accept();
        return;
    }
    DBGrid1->setFocus();
    hide();
}

bool CatalogWindow::formKeyDown(QKeyEvent* e)
{
    // The characters of Enter are swallowed, so that a multi-line box gets no
    // line break; a focused button is still pressed by it.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        !qobject_cast<QPushButton*>(QApplication::focusWidget()))
        return true;
    // The window moves the list itself on the arrows while viewing (one step
    // per key, the grid's own move left out).
    if ((e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) && mCheDo.isEmpty() &&
        QApplication::focusWidget() == DBGrid1)
        return true;
    return false;
}

void CatalogWindow::formUnload()
{
    // Override cursors form a stack, so one restore could leave the wait cursor behind; the loop
    // empties the stack.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

db::Recordset& CatalogWindow::pickRows()
{
    // The first request loads the whole window; later ones only rebuild the list with the current
    // filters. The returned reference is to a member, so it lasts as long as the window and is
    // overwritten by the next call.
    if (!loaded_)
        Form_Load();
    else
        locDanhSach();
    pickRows_ = Data1->recordset();
    return pickRows_;
}

void CatalogWindow::showPick()
{
    Data1->resync();
    DBGrid1->setFocus();
    exec();
}

void CatalogWindow::moDeSua(const std::function<CatalogWindow*()>& tao, QString& sqlCache, const QString& loiMo,
                            db::Recordset& list, const QString& bang)
{
    SharedState& g = G();
    shell::waitCursor(true);
    sqlCache.clear();
    g.gTruyVanDanhSach.clear();
    CatalogWindow* w = tao();
    // Set before exec, because cmdclose_Click reads this word to choose between accept and hide.
    g.gMoTuMenuChinh = QStringLiteral("main");
    w->Mfrmgoi = QStringLiteral("main");
    w->Form_Load();
    shell::waitCursor(false);
    if (!g.gDbThamKhao.isOpen()) {
        delete w;
        HienThongBao(loiMo, QStringLiteral("ok"));
        return;
    }
    w->exec();
    delete w;
    // Cleared here as well, since the window can end without cmdclose_Click, and a leftover "main"
    // would make a later pick list close as an editor.
    g.gMoTuMenuChinh.clear();
    // Re-read only after the editor is gone, so the shared list picks up its changes before
    // CapNhatBangLoaiCT runs.
    list.requery();
    CapNhatBangLoaiCT(bang);
}
