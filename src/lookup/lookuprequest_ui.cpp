#include "lookup/lookuprequest_ui.h"
#include "core/windowmode.h"
#include "lookup/findcondition.h"
#include "lookup/frmthamkhao.h"
#include "lookup/lookuplists.h"
#include "lookup/lookuptarget.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "startup/referencelists.h"
#include "ui/mainwindow_ui.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTableView>
#include <memory>

namespace {

// The list stands beside the box being looked up, never over it: where it
// was last left when that keeps the box in sight, else right of the box,
// left of it, below or above it, whichever first fits on the screen.
void datBenCanh(QWidget* w, QWidget* box)
{
    if (!box || !box->isVisible())
        return;
    const QRect b(box->mapToGlobal(QPoint(0, 0)), box->size());
    QScreen* sc = box->screen() ? box->screen() : QGuiApplication::primaryScreen();
    const QRect room = sc ? sc->availableGeometry() : QRect(0, 0, 1366, 768);
    const QSize size = w->frameGeometry().size().expandedTo(w->size());
    const auto fits = [&](const QPoint& at) {
        const QRect r(at, size);
        return room.contains(r) && !r.intersects(b);
    };
    if (fits(w->pos()))
        return;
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
std::function<void(const QString&)>& hiddenBuilder()
{
    static std::function<void(const QString&)> f;
    return f;
}

bool is(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

QString textOf(QWidget* w)
{
    if (auto* l = qobject_cast<QLineEdit*>(w))
        return l->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        return p->toPlainText();
    return {};
}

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
    G().gDieuKienTim = condition;
    if (!condition.isEmpty())
        rows.findFirst(FindCondition::parse(condition).predicate());
    if ((!condition.isEmpty() && rows.noMatch()) || rows.bof() || rows.eof()) {
        rows.moveFirst();
        G().gDieuKienTim.clear();
    }
}

} // namespace

void setHiddenListBuilder(std::function<void(const QString&)> builder)
{
    hiddenBuilder() = std::move(builder);
}

} // namespace lookup

using namespace lookup;

namespace {

void hiddenList(const QString& key, const QString& mode, const QString& c1, QWidget* caller)
{
    const HiddenListChoice h = chooseHiddenList(key, mode, caller ? caller->objectName() : QString());
    if (!h.slot)
        return;
    SharedState& g = G();
    if (h.setQuery)
        g.gTruyVanDanhSach = h.query;
    auto* list = dynamic_cast<HiddenPickList*>((g.*(h.slot)).data());
    if ((!list || list->pickRows().recordCount() == 0) && hiddenBuilder())
        hiddenBuilder()(h.kind);
    list = dynamic_cast<HiddenPickList*>((g.*(h.slot)).data());
    if (!list)
        return;
    db::Recordset& rows = list->pickRows();
    if (!c1.isEmpty() && rows.recordCount() > 0)
        position(rows, c1);
    list->showPick();
    if (caller)
        caller->update();
}

// The write-back into a window that takes values while it enters data.
void writeBack(const QString& key, QWidget* caller, QWidget* control, LookupTarget* t)
{
    const SharedState& g = G();
    const QString win = caller->objectName();
    const QString name = control ? control->objectName() : QString();
    const bool grid = is(name, "DBGridchitietct");
    const int i = g.gChiSoKhungNghiepVu;
    auto set = [t](const char* c, const QString& v, int index = -1) { t->setLookupText(QLatin1String(c), v, index); };
    if (grid) {
        t->setLineCell(t->lineColumn(), g.gKetQuaTraCuu);
        G().gCanCapNhatLuoi = QStringLiteral("cancapnhatdbgrid");
    } else {
        setTextOf(control, g.gKetQuaTraCuu);
    }
    if (is(key, "Bangnganhang")) {
        if (is(win, "frmsodudaunam")) {
            if (g.gCoDungTaiKhoan) {
                t->setLineCell(8, g.gKetQuaTraCuu);
                t->setLineCell(9, g.gKetQuaTraCuu2);
            } else {
                set("MtxtSHtaikhoannganhangnoco", g.gKetQuaTraCuu2);
                set("Mtxttennganhangnoco", g.gKetQuaTraCuu);
            }
        } else if (is(win, "frmnap")) {
            if (name.endsWith(QStringLiteral("noco"), Qt::CaseInsensitive)) {
                set("MtxtSHtaikhoannganhangnoco", g.gKetQuaTraCuu2, i);
                set("Mtxttennganhangnoco", g.gKetQuaTraCuu, i);
            } else if (name.startsWith(QStringLiteral("Mtxt"), Qt::CaseInsensitive)) {
                set("MtxttaikhoanNH", g.gKetQuaTraCuu2, i);
                set("Mtxttennganhang", g.gKetQuaTraCuu, i);
            } else if (name.contains(QStringLiteral("nganhangco"), Qt::CaseInsensitive)
                       || (grid && t->lineColumn() > 9)) {
                set("TxtTennganhangco", g.gKetQuaTraCuu);
                set("TxtSHtaikhoannganhangco", g.gKetQuaTraCuu2);
                t->setLineCell(10, t->lookupText(QStringLiteral("TxtTennganhangco")));
                t->setLineCell(11, t->lookupText(QStringLiteral("TxtSHtaikhoannganhangco")));
            } else {
                set("TxtTennganhangno", g.gKetQuaTraCuu);
                set("TxtSHtaikhoannganhangno", g.gKetQuaTraCuu2);
                t->setLineCell(3, t->lookupText(QStringLiteral("TxtTennganhangno")));
                t->setLineCell(4, t->lookupText(QStringLiteral("TxtSHtaikhoannganhangno")));
            }
        }
    } else if (is(key, "BangMLNSNN")) {
        set("TxtmucNSNN", g.gKetQuaTraCuu);
        set("TxttieumucNSNN", g.gKetQuaTraCuu2);
        set("TxtchitieuNSNN", g.gTuNgay);
    } else if (is(key, "Bangloaikhoan")) {
        set("Txtloai", g.gKetQuaTraCuu);
        set("Txtkhoan", g.gKetQuaTraCuu2);
        set("Txtchitieuloaikhoan", g.gTuNgay);
    } else if (is(key, "BangMLNSCD")) {
        if (name.startsWith(QStringLiteral("Mtxt"), Qt::CaseInsensitive)) {
            set("MtxtmucNSCD", g.gKetQuaTraCuu, i);
            set("MtxttieumucNSCD", g.gKetQuaTraCuu2, i);
            set("MtxtchitieuNSCD", g.gTuNgay, i);
        } else {
            set("TxtmucNSCD", g.gKetQuaTraCuu);
            set("TxttieumucNSCD", g.gKetQuaTraCuu2);
            set("TxtchitieuNSCD", g.gTuNgay);
        }
        if (is(win, "frmnap")) {
            t->setLineCell(15, g.gKetQuaTraCuu);
            t->setLineCell(16, g.gKetQuaTraCuu2);
        } else if (is(win, "frmsodudaunam")) {
            t->setLineCell(11, g.gKetQuaTraCuu);
            t->setLineCell(12, g.gKetQuaTraCuu2);
        }
    } else if (is(key, "Bangloaitien")) {
        if (is(win, "frmnap")) {
            t->setLineCell(13, g.gKetQuaTraCuu);
            t->setLineCell(17, g.gKetQuaTraCuu2);
        }
    } else if (is(key, "BangloaiVT")) {
        t->setLineCell(20, g.gKetQuaTraCuu);
        t->setLineCell(21, g.gKetQuaTraCuu2);
        t->setLineCell(22, g.gTuNgay);
    } else if (is(key, "BangloaiTS")) {
        t->setLineCell(20, g.gKetQuaTraCuu);
        set("TxttenloaiVTTS", g.gKetQuaTraCuu);
        t->setLineCell(21, g.gKetQuaTraCuu2);
        t->setLineCell(22, g.gTuNgay);
        // The rate in thousandths, as the number boxes store it.
        set("Txttylehaomon", QString::number(DocSo(g.gDenNgay, 1000), 'f', 0));
        t->setLineCell(23, QStringLiteral("1"));
    }
    if (control)
        control->setFocus();
    t->focusLookupControl(name, control ? control->property("index").toInt() : -1);
}

} // namespace

void MoBangTraCuu(const QString& key, const QString& mode, const QString& c1, const QString& c2, const QString& c3,
                  QWidget* caller, QWidget* control)
{
    SharedState& g = G();
    g.gKetQuaTraCuu = QStringLiteral("frmthamkhaodat");
    g.gKetQuaTraCuu2.clear();
    g.gTuNgay.clear();
    g.gDenNgay.clear();
    // What a colleague added since the lists were read is offered too.
    referencelists::refreshIfChanged();

    if (isHiddenList(key)) {
        hiddenList(key, mode, c1, caller);
        return;
    }

    auto* target = dynamic_cast<LookupTarget*>(caller);
    if (is(key, "BangloaiTS") && is(mode, "dadung"))
        g.gThongBao = QStringLiteral("Taolaidata1");
    QWidget* owner = ui::mainWindow();
    auto w = std::make_unique<frmthamkhao>(owner ? owner : (caller ? caller->window() : nullptr));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    g.gCuaSoTraCuu = w.get();
    w->Txtchedoriengfrmgoi = target ? target->lookupMode() : QString();

    LookupList list = chooseList(key, mode, control ? control->objectName() : QString());
    w->setWindowTitle(list.title);
    if (!list.grid.isEmpty()) {
        if (list.assetsInUse) {
            w->hienLuoi(list.grid, {});
        } else {
            if (list.rows.isOpen() && list.rows.recordCount() > 0)
                position(list.rows, noiDieuKien(c1, c2, c3));
            w->hienLuoi(list.grid, list.rows);
            w->dongBoLuoi();
            if (QTableView* grid = w->luoi(list.grid))
                grid->setFocus();
        }
    }
    w->Txtchedothamkhao = QStringLiteral("bangthamkhao");
    w->move(g.gViTriCuaSoThamKhao[1] / 15, g.gViTriCuaSoThamKhao[0] / 15);
    datBenCanh(w.get(), control);
    w->exec();
    w.reset();

    if (g.gKetQuaTraCuu == QStringLiteral("frmthamkhaodat") || is(key, "UNC") || !caller)
        return;

    const QString win = caller->objectName();
    if (is(win, "frmtracuu")) {
        const QString old = textOf(control);
        setTextOf(control, old.trimmed().isEmpty() ? g.gKetQuaTraCuu : old + QStringLiteral("; ") + g.gKetQuaTraCuu);
        if (!target)
            return;
        auto set = [target](const char* c, const QString& v) { target->setLookupText(QLatin1String(c), v); };
        if (is(key, "Bangnganhang")) {
            set("Txttennganhang", g.gKetQuaTraCuu);
            set("TxtSHtaikhoannganhang", g.gKetQuaTraCuu2);
        } else if (is(key, "BangMLNSNN")) {
            set("TxtmucNSNN", g.gKetQuaTraCuu);
            set("TxttieumucNSNN", g.gKetQuaTraCuu2);
        } else if (is(key, "BangMLNSCD")) {
            set("TxtmucNSCD", g.gKetQuaTraCuu);
            set("TxttieumucNSCD", g.gKetQuaTraCuu2);
        } else if (is(key, "Bangloaikhoan")) {
            set("Txtloai", g.gKetQuaTraCuu);
            set("Txtkhoan", g.gKetQuaTraCuu2);
        } else if (is(key, "BangloaiTS")) {
            set("TxtmasoVTTS", g.gKetQuaTraCuu2);
        }
        return;
    }
    if (is(win, "frmNSCD") || is(win, "frminso")) {
        setTextOf(control, g.gKetQuaTraCuu);
        return;
    }
    if (is(win, "frmTSCD") || is(win, "frmvattu"))
        return;
    if (!target || list.assetsInUse)
        return;
    const QString m = target->lookupMode().trimmed();
    if (!isEntering(windowModeOf(m)))
        return;
    writeBack(key, caller, control, target);
}
