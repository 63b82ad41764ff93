/*
 * Runs a lookup from request to write-back. MoBangTraCuu clears the shared pick, refreshes the
 * reference lists, and then either hands counterparties and units to a long-lived hidden window or
 * builds a frmthamkhao for this one request and runs it modally. What happens to the pick depends
 * on the calling window: some get it appended or set in the focused box, some take it from the
 * return value, and those in an entering mode have it spread over boxes and line cells through
 * LookupTarget. Several steps leave their state in the shared globals, so their order matters.
 */
#include "lookup/lookuprequest_ui.h"
#include "core/windowmode.h"
#include "lookup/findcondition.h"
#include "lookup/frmthamkhao.h"
#include "lookup/lookuplists.h"
#include "lookup/lookuptarget.h"
#include "lookup/pick.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "core/runcontext.h"
#include "startup/referencelists.h"
#include "ui/mainwindow_ui.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTableView>
#include <memory>
#include <optional>

namespace {

// The list stands beside the box being looked up, never over it: where it
// was last left when that keeps the box in sight, else right of the box,
// left of it, below or above it, whichever first fits on the screen.
void placeBeside(QWidget* w, QWidget* box)
{
    // Without a visible box there is nothing to avoid, and the window stays where the caller moved
    // it.
    if (!box || !box->isVisible())
        return;
    // The box is a child widget and the list a top-level window, so the box is converted to screen
    // coordinates before the two are compared.
    const QRect b(box->mapToGlobal(QPoint(0, 0)), box->size());
    QScreen* sc = box->screen() ? box->screen() : QGuiApplication::primaryScreen();
    const QRect room = sc ? sc->availableGeometry() : QRect(0, 0, 1366, 768);
    // Takes the larger of frame and widget size in each direction, so that neither measure alone
    // can make the window seem smaller than it is.
    const QSize size = w->frameGeometry().size().expandedTo(w->size());
    // A place counts only if the whole window lies in the usable screen area and does not touch
    // the box.
    const auto fits = [&](const QPoint& at) {
        const QRect r(at, size);
        return room.contains(r) && !r.intersects(b);
    };
    if (fits(w->pos()))
        return;
    // Positions are tried in order and the first fit wins. A box at x 100 and 200 wide has right()
    // 299, so the list goes to x 303. The last two candidates align the list with the right screen
    // edge, for a box so far right that a list starting at its left edge would run off the screen.
    // If none fits, the window is not moved.
    const int gap = 4;
    for (const QPoint& at : {QPoint(b.right() + gap, b.top()), QPoint(b.left() - gap - size.width(), b.top()),
                             QPoint(b.left(), b.bottom() + gap), QPoint(b.left(), b.top() - gap - size.height()),
                             QPoint(room.right() - size.width(), b.bottom() + gap),
                             QPoint(room.right() - size.width(), b.top() - gap - size.height())}) {
        if (fits(at)) {
            w->move(at);
            return;
        }
    }
}

} // namespace

namespace lookup {
namespace {
// A function-local static is constructed on first use, so a builder can be installed whatever the
// initialisation order of other files. It is empty until then, and callers test it before calling.
std::function<void(const QString&)>& hiddenBuilder()
{
    static std::function<void(const QString&)> f;
    return f;
}

bool is(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// A null widget or one of another kind gives an empty string, so the focused control can be passed
// unchecked.
QString textOf(QWidget* w)
{
    if (auto* l = qobject_cast<QLineEdit*>(w))
        return l->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        return p->toPlainText();
    return {};
}

// Does nothing for null or for other widget kinds; line grids are written through LookupTarget
// instead.
void setTextOf(QWidget* w, const QString& t)
{
    if (auto* l = qobject_cast<QLineEdit*>(w))
        l->setText(t);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        p->setPlainText(t);
}

// Positions a list on the first row meeting the conditions.
void position(db::Recordset& rows, const QString& condition)
{
    // The shared condition survives only when a row matched it; otherwise it is cleared below.
    // Callers check first that there are rows, since the fallback moves to the first one.
    G().gDieuKienTim = condition;
    if (!condition.isEmpty())
        rows.findFirst(FindCondition::parse(condition).predicate());
    // noMatch is consulted only after a search was made, as it says nothing about this request
    // otherwise. With an empty condition and a valid current row, the list stays on that row.
    if ((!condition.isEmpty() && rows.noMatch()) || rows.bof() || rows.eof()) {
        rows.moveFirst();
        G().gDieuKienTim.clear();
    }
}

} // namespace

// Replaces whatever builder was installed before.
void setHiddenListBuilder(std::function<void(const QString&)> builder)
{
    hiddenBuilder() = std::move(builder);
}

} // namespace lookup

using namespace lookup;

namespace {

std::optional<Pick> hiddenList(const RunContext& run, const QString& key, const QString& mode, const QString& c1,
                               QWidget* caller)
{
    const HiddenListChoice h = chooseHiddenList(key, mode, caller ? caller->objectName() : QString());
    // Returns before any shared state is touched, so a request that shows nothing leaves
    // gTruyVanDanhSach as it was.
    if (!h.slot)
        return std::nullopt;
    SharedState& g = G();
    // An empty query is assigned too, which removes the restriction of an earlier request. This
    // comes before the builder runs, because the builder is given only the kind.
    if (h.setQuery)
        g.gTruyVanDanhSach = h.query;
    auto* list = dynamic_cast<HiddenPickList*>((g.*(h.slot)).data());
    // The run has to be set before the rows are counted below, since it decides which files the
    // list reads.
    if (list)
        list->setRun(run);
    // The builder is called when the window does not exist yet and also when it exists but holds
    // no rows.
    if ((!list || list->pickRows().recordCount() == 0) && hiddenBuilder())
        hiddenBuilder()(h.kind);
    // The slot is read again because the builder may have put another window there; the earlier
    // pointer must not be used after that call.
    list = dynamic_cast<HiddenPickList*>((g.*(h.slot)).data());
    if (!list)
        return std::nullopt;
    // A window just built has not been given the run yet.
    list->setRun(run);
    db::Recordset& rows = list->pickRows();
    // A hidden list is positioned by the first condition alone; the second and third are not
    // passed on to it.
    if (!c1.isEmpty() && rows.recordCount() > 0)
        position(rows, c1);
    std::optional<Pick> pick = list->showPick();
    if (caller)
        caller->update();
    return pick;
}

// The write-back into a window that takes values while it enters data.
void writeBack(const RunContext& run, const QString& key, const Pick& p, QWidget* caller, QWidget* control,
               LookupTarget* t)
{
    // The first value goes to the focused place for every key, and the branches below then fill
    // the fields that belong with it. A key without a branch, such as Bangnguonkp, gets just that
    // first value.
    const SharedState& g = G();
    const QString win = caller->objectName();
    const QString name = control ? control->objectName() : QString();
    const bool grid = is(name, "DBGridchitietct");
    // Selects which element of a repeated "Mtxt" box is written; boxes that are not repeated are
    // addressed with the default -1.
    const int i = g.gChiSoKhungNghiepVu;
    auto set = [t](const char* c, const QString& v, int index = -1) { t->setLookupText(QLatin1String(c), v, index); };
    if (grid) {
        t->setLineCell(t->lineColumn(), p.first);
        G().gCanCapNhatLuoi = QStringLiteral("cancapnhatdbgrid");
    } else {
        setTextOf(control, p.first);
    }
    if (is(key, "Bangnganhang")) {
        if (is(win, "frmsodudaunam")) {
            // The same two values go into line cells in the full style and into single boxes
            // otherwise.
            if (run.unit.fullStyle) {
                t->setLineCell(t->lineCellColumn(LineCell::BankName), p.first);
                t->setLineCell(t->lineCellColumn(LineCell::BankAccount), p.second);
            } else {
                set("MtxtSHtaikhoannganhangnoco", p.second);
                set("Mtxttennganhangnoco", p.first);
            }
        } else if (is(win, "frmnap")) {
            // The "noco" ending must be tested before the "Mtxt" prefix: a box called
            // Mtxttennganhangnoco meets both tests and would otherwise write to Mtxttennganhang.
            // Names that meet neither are sorted into credit or debit. Inside the grid the current
            // column decides, which relies on the credit bank columns standing to the right of the
            // debit ones.
            if (name.endsWith(QStringLiteral("noco"), Qt::CaseInsensitive)) {
                set("MtxtSHtaikhoannganhangnoco", p.second, i);
                set("Mtxttennganhangnoco", p.first, i);
            } else if (name.startsWith(QStringLiteral("Mtxt"), Qt::CaseInsensitive)) {
                set("MtxttaikhoanNH", p.second, i);
                set("Mtxttennganhang", p.first, i);
            } else if (name.contains(QStringLiteral("nganhangco"), Qt::CaseInsensitive)
                       || (grid && t->lineColumn() >= t->lineCellColumn(LineCell::CreditBankName))) {
                set("TxtTennganhangco", p.first);
                set("TxtSHtaikhoannganhangco", p.second);
                // The cells are filled from the boxes just written and not from the pick, so line
                // and box hold the same text.
                t->setLineCell(t->lineCellColumn(LineCell::CreditBankName), t->lookupText(QStringLiteral("TxtTennganhangco")));
                t->setLineCell(t->lineCellColumn(LineCell::CreditBankAccount), t->lookupText(QStringLiteral("TxtSHtaikhoannganhangco")));
            } else {
                set("TxtTennganhangno", p.first);
                set("TxtSHtaikhoannganhangno", p.second);
                t->setLineCell(t->lineCellColumn(LineCell::DebitBankName), t->lookupText(QStringLiteral("TxtTennganhangno")));
                t->setLineCell(t->lineCellColumn(LineCell::DebitBankAccount), t->lookupText(QStringLiteral("TxtSHtaikhoannganhangno")));
            }
        }
    } else if (is(key, "BangMLNSNN")) {
        set("TxtmucNSNN", p.first);
        set("TxttieumucNSNN", p.second);
        set("TxtchitieuNSNN", p.third);
    } else if (is(key, "Bangloaikhoan")) {
        set("Txtloai", p.first);
        set("Txtkhoan", p.second);
        set("Txtchitieuloaikhoan", p.third);
    } else if (is(key, "BangMLNSCD")) {
        if (name.startsWith(QStringLiteral("Mtxt"), Qt::CaseInsensitive)) {
            set("MtxtmucNSCD", p.first, i);
            set("MtxttieumucNSCD", p.second, i);
            set("MtxtchitieuNSCD", p.third, i);
        } else {
            set("TxtmucNSCD", p.first);
            set("TxttieumucNSCD", p.second);
            set("TxtchitieuNSCD", p.third);
        }
        // The line cells are updated whether the pick came from an indexed box or a plain one, but
        // only in these two windows.
        if (is(win, "frmnap")) {
            t->setLineCell(t->lineCellColumn(LineCell::Item), p.first);
            t->setLineCell(t->lineCellColumn(LineCell::Subitem), p.second);
        } else if (is(win, "frmsodudaunam")) {
            t->setLineCell(t->lineCellColumn(LineCell::Item), p.first);
            t->setLineCell(t->lineCellColumn(LineCell::Subitem), p.second);
        }
    } else if (is(key, "Bangloaitien")) {
        if (is(win, "frmnap")) {
            t->setLineCell(t->lineCellColumn(LineCell::Currency), p.first);
            t->setLineCell(t->lineCellColumn(LineCell::Rate), p.second);
        }
    } else if (is(key, "BangloaiVT")) {
        // Name, code and unit come from the first, second and third value. These cells are written
        // without testing which window is calling.
        t->setLineCell(t->lineCellColumn(LineCell::KindName), p.first);
        t->setLineCell(t->lineCellColumn(LineCell::KindCode), p.second);
        t->setLineCell(t->lineCellColumn(LineCell::Unit), p.third);
    } else if (is(key, "BangloaiTS")) {
        t->setLineCell(t->lineCellColumn(LineCell::KindName), p.first);
        set("TxttenloaiVTTS", p.first);
        t->setLineCell(t->lineCellColumn(LineCell::KindCode), p.second);
        t->setLineCell(t->lineCellColumn(LineCell::Unit), p.third);
        // The rate in thousandths, as the number boxes store it.
        set("Txttylehaomon", QString::number(DocSo(p.fourth, 1000), 'f', 0));
        // Picking an asset kind sets the quantity to 1, replacing what the cell held.
        t->setLineCell(t->lineCellColumn(LineCell::Quantity), QStringLiteral("1"));
    }
    if (control)
        control->setFocus();
    // With no control the target gets an empty name and -1. A control without an "index" property
    // gives 0, because an invalid QVariant converts to 0.
    t->focusLookupControl(name, control ? control->property("index").toInt() : -1);
}

} // namespace

std::optional<lookup::Pick> MoBangTraCuu(const RunContext& run, const QString& key, const QString& mode,
                                         const QString& c1, const QString& c2, const QString& c3, QWidget* caller,
                                         QWidget* control)
{
    SharedState& g = G();
    // Done before anything can return, so a lookup closed without a choice does not leave the
    // previous pick behind.
    clearSharedPick(G());
    // What a colleague added since the lists were read is offered too.
    referencelists::refreshIfChanged();

    // Hidden lists leave here: their pick is only returned, and none of the write-back below
    // applies to them.
    if (isHiddenList(key))
        return hiddenList(run, key, mode, c1, caller);

    // Null when there is no caller or when it does not implement LookupTarget; each later use has
    // to allow for that.
    auto* target = dynamic_cast<LookupTarget*>(caller);
    QWidget* owner = ui::mainWindow();
    auto w = std::make_unique<frmthamkhao>(run, owner ? owner : (caller ? caller->window() : nullptr));
    // Must test the same key and mode as chooseList does for assetsInUse, because the grid is then
    // shown without rows from here.
    if (is(key, "BangloaiTS") && is(mode, "dadung"))
        w->loadAssetsInUse();
    // The unique_ptr owns the window. Deleting on close would destroy it before the pick is read
    // and then a second time at reset.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    g.gCuaSoTraCuu = w.get();
    w->Txtchedoriengfrmgoi = target ? target->lookupMode() : QString();

    LookupList list = chooseList(run, sharedReferenceLists(), key, mode, control ? control->objectName() : QString(),
                                 target && target->offersReceiptItems());
    w->setWindowTitle(list.title);
    // An unknown key has no grid; the window still opens, with an empty title.
    if (!list.grid.isEmpty()) {
        if (list.assetsInUse) {
            w->showGrid(list.grid, {});
        } else {
            // position expects at least one row. It runs before the grid receives the recordset,
            // so the grid starts from the row found.
            if (list.rows.isOpen() && list.rows.recordCount() > 0)
                position(list.rows, joinConditions(c1, c2, c3));
            w->showGrid(list.grid, list.rows);
            w->syncGrid();
            if (QTableView* grid = w->luoi(list.grid))
                grid->setFocus();
        }
    }
    w->Txtchedothamkhao = QStringLiteral("bangthamkhao");
    // Index 1 is the horizontal and index 0 the vertical value: stored values of 3000 and 1500 put
    // the window at x 200, y 100. The move has to precede placeBeside, which keeps the current
    // position if it fits.
    w->move(g.gViTriCuaSoThamKhao[1] / 15, g.gViTriCuaSoThamKhao[0] / 15);
    placeBeside(w.get(), control);
    w->exec();
    // Copied out because the window is destroyed on the next line, before any value is written
    // back.
    const std::optional<Pick> picked = w->picked();
    w.reset();

    if (!picked || is(key, "UNC") || !caller)
        return picked;
    const Pick& p = *picked;

    const QString win = caller->objectName();
    // This window collects several values in one box: "111" followed by a pick of "112" becomes
    // "111; 112", while a blank box just takes "112". The companion boxes further down are
    // overwritten, not extended.
    if (is(win, "frmtracuu")) {
        const QString old = textOf(control);
        setTextOf(control, old.trimmed().isEmpty() ? p.first : old + QStringLiteral("; ") + p.first);
        // The focused box is filled even when the caller is no LookupTarget; only the companion
        // boxes need one.
        if (!target)
            return picked;
        auto set = [target](const char* c, const QString& v) { target->setLookupText(QLatin1String(c), v); };
        if (is(key, "Bangnganhang")) {
            set("Txttennganhang", p.first);
            set("TxtSHtaikhoannganhang", p.second);
        } else if (is(key, "BangMLNSNN")) {
            set("TxtmucNSNN", p.first);
            set("TxttieumucNSNN", p.second);
        } else if (is(key, "BangMLNSCD")) {
            set("TxtmucNSCD", p.first);
            set("TxttieumucNSCD", p.second);
        } else if (is(key, "Bangloaikhoan")) {
            set("Txtloai", p.first);
            set("Txtkhoan", p.second);
        } else if (is(key, "BangloaiTS")) {
            set("TxtmasoVTTS", p.second);
        }
        return picked;
    }
    // These windows get the first value in the focused box and nothing else.
    if (is(win, "frmNSCD") || is(win, "frminso")) {
        setTextOf(control, p.first);
        return picked;
    }
    if (is(win, "frmTSCD") || is(win, "frmvattu"))
        return picked;
    // writeBack uses the target without testing it, so a null one must stop here. A pick from the
    // assets in use is left to the caller.
    if (!target || list.assetsInUse)
        return picked;
    const QString m = target->lookupMode().trimmed();
    // Values are spread over the window only while it is entering data; in other modes the pick is
    // returned and the fields stay unchanged.
    if (isEntering(windowModeOf(m)))
        writeBack(run, key, p, caller, control, target);
    return picked;
}
