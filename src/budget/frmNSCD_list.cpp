// The budget report window's list: the reposition with the lines of the
// current report, the filter panel's button and the jumps inside the grid.
#include "budget/frmNSCD.h"
#include "budget/gridcolumns.h"

#include "platform/forms/datagrid.h"
#include "platform/text/vntext.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/writefailure.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

// --- list and lines ---

void frmNSCD::Data1_Reposition()
{
    // A move made inside the handler is handled by the run in progress.
    if (mRepositioning)
        return;
    // Set for the whole run, because moving the register or the focus below can lead back into
    // this handler. The small struct resets it on every way out, the early returns included.
    mRepositioning = true;
    struct Done {
        bool& f;
        ~Done() { f = false; }
    } done{mRepositioning};
    const SharedState& g = G();
    // 1.
    if (windowMode() == WindowMode::New)
        return;
    // 2.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    // 3.
    mrecnum->setText(Data1.positionText());
    // 4.
    const bool empty = Data1.recordCount() == 0;
    // An empty register disables editing and hides the detail grid. With reports present, the
    // button is enabled again only in view mode and for users with the right to edit.
    if (empty) {
        cmdsua->setEnabled(false);
        HienLuoiTheoTen(mTenLuoiHienHanh, false);
    } else if (windowMode() == WindowMode::View && mCoQuyenSua) {
        cmdsua->setEnabled(true);
    }
    // 5.
    if (mSoLanDinhVi < 1) {
        // The first pass stops here without loading lines: the counter goes from 0 to 1, and the
        // next call finds 1 < 1 false and carries on.
        mSoLanDinhVi = 1;
        return;
    }
    if (windowMode() == WindowMode::View) {
        if (empty) {
            // 7.
            Txtloaibaocao->clear();
            Mtxttendonvi->clear();
            MtxtMadonvi->clear();
            CheckDaduyet->setChecked(false);
            // Both views get an empty recordset so that no lines of the report shown before
            // remain.
            DataChitieuNSCD.setRecordset(db::Recordset());
            DatachitietTHSNCT.setRecordset(db::Recordset());
            HienLuoiTheoTen(mTenLuoiHienHanh, false);
        } else {
            // 8.
            if (Data1.absolutePosition() < 0) {
                Data1.moveLast();
                // A nested call from moveLast returns at the guard, so the position text has to be
                // refreshed here.
                mrecnum->setText(Data1.positionText());
            }
            const QString title = Data1.text(QStringLiteral("loaibaocao"));
            // The title must be set before the kind is read from the draft below; that kind
            // chooses the view, the query and the grid.
            Txtloaibaocao->setText(title);
            Mtxttendonvi->setText(Data1.text(QStringLiteral("Tendonvi")));
            MtxtMadonvi->setText(Data1.text(QStringLiteral("madonvi")));
            CheckDaduyet->setChecked(Data1.value(QStringLiteral("IDphongban")).toLongLong() != 0);
            const qint64 id = Data1.value(QStringLiteral("id")).toLongLong();
            // An id from 0 up gets a leading space and a negative one does not: 42 becomes " 42"
            // and -3 stays "-3". Text compared with this member must have the same form.
            mIdBaoCao = (id < 0 ? QString() : QStringLiteral(" ")) + QString::number(id);
            // 9.
            const budget::KindCode kind = mDraft.kind; // of the title just shown
            const bool landscapeReport = budget::isLandscapeKind(kind);
            forms::DataView& v = landscapeReport ? DatachitietTHSNCT : DataChitieuNSCD;
            v.setDatabase(mRun->finance);
            mTruyVan = budget::reportLinesQuery(mRun->finance, mDraft.book, kind, id,
                                                Optionmadonvi->isChecked());
            v.setRecordsetType(landscapeReport ? forms::DataView::Type::Dynaset : forms::DataView::Type::Snapshot);
            v.setRecordSource(mTruyVan.sql, mTruyVan.params);
            v.refresh();
            // Points at one of the window's own two views and does not own it. The key commands
            // and grid jumps reach the lines through this pointer, so it must follow each change
            // of report.
            mDuLieuHienHanh = &v;
            const bool b15b08 = budget::showsFromItem22(kind);
            bool has22 = false;
            // Leaves the view on the first line of item 22 for the kinds that start there, and on
            // the last line otherwise. An empty view is not moved.
            if (!landscapeReport && v.recordCount() > 0) {
                if (b15b08)
                    has22 = v.findFirst([](const db::RowRef& r) { return r.text(QStringLiteral("masomuc")) == QLatin1String("22"); });
                if (!has22)
                    v.moveLast();
            }
            // 10.
            ChonLuoiChiTiet(Txtloaibaocao->text(), mTenLuoiHienHanh);
            if (b15b08 && v.recordCount() > 0 && mLuoiHienHanh) {
                // Done after ChonLuoiChiTiet, which is given the title and so settles the grid
                // first; the view still has to stand on the line found above.
                if (has22)
                    mLuoiHienHanh->setFirstRow(v.absolutePosition());
                mLuoiHienHanh->setCol(budget::consolidatedcols::ServiceUnits);
                mLuoiHienHanh->update();
            }
        }
        // 11.
        if (g.gDangNhapBaoCao && mLuoiDanhSach && QApplication::focusWidget() == mLuoiDanhSach) {
            // The focus goes to the unit box and straight back, so the list receives a new focus
            // event for the report now current.
            Mtxttendonvi->setFocus(Qt::OtherFocusReason);
            mLuoiDanhSach->setFocus(Qt::OtherFocusReason);
        }
    }
    // 12.
    if (mLuoiDanhSach)
        mLuoiDanhSach->viewport()->update();
}

// Marks the error as handled before anything else. The detail goes to the log, while the user sees
// the general access message.
void frmNSCD::Data1_Error(int code, const QString& message, bool* handled)
{
    Q_UNUSED(code);
    *handled = true;
    GhiLog(QStringLiteral("frmNSCD.Data1 : ") + message);
    notify(accessFailedMessage(), NoticeKind::Ok);
}

void frmNSCD::HienKhungChonBaoCao(bool open)
{
    if (open) {
        // Opening is ignored outside view mode, for a book that is not entered, or when the panel
        // is already open; the caption then stays as it was.
        if (windowMode() == WindowMode::View && mDraft.enteredBook() &&
            Framedieukiendonvidutoan->isHidden()) {
            Framedieukiendonvidutoan->show();
            cmdchon->setText(QStringLiteral("Đóng cửa sổ"));
        }
    } else {
        Framedieukiendonvidutoan->hide();
        cmdchon->setText(QStringLiteral("Chọn báo cáo"));
    }
    if (mLuoiHienHanh)
        mLuoiHienHanh->update();
}

void frmNSCD::cmdchon_Click()
{
    mIdBaoCaoSoNhap = currentId();
    // The button's caption serves as the open or closed state, so it must change together with the
    // panel. If opening was refused the caption is unchanged and the next click tries again.
    if (vntext::equalNoCase(cmdchon->text(), QStringLiteral("Chọn báo cáo"))) {
        HienKhungChonBaoCao(true);
    } else {
        HienKhungChonBaoCao(false);
        cmdchon->setText(QStringLiteral("Chọn báo cáo"));
    }
}

namespace {
// Finds the first line whose item name holds `word` (case ignored).
bool findItemLine(forms::DataView& v, const QString& word)
{
    // Both sides are folded before comparing, and the word may stand anywhere in the name, even
    // inside a longer word; the first such line wins.
    return v.findFirst([word](const db::RowRef& r) {
        return vntext::fold(r.text(QStringLiteral("chitieu"))).contains(vntext::fold(word));
    });
}
} // namespace

// A jump inside the detail grid: in a portrait report to the first line
// (no word) or the first line whose item name holds `word`, made the first
// visible row; in an S83 or S84 book to `col`, first in the scrolling part.
void frmNSCD::jumpInGrid(const QString& word, int col)
{
    // Portrait reports use the word and ignore the column, unit books do the reverse, and other
    // landscape reports just get the focus.
    if (!mDuLieuHienHanh || !mLuoiHienHanh)
        return;
    if (!mDraft.landscape()) {
        if (mDuLieuHienHanh->recordCount() > 0) {
            // Without a word the view moves to its first line and no first visible row is set; a
            // word that is not found leaves the grid's scroll position alone.
            if (word.isEmpty())
                mDuLieuHienHanh->moveFirst();
            else if (findItemLine(*mDuLieuHienHanh, word))
                mLuoiHienHanh->setFirstRow(mDuLieuHienHanh->absolutePosition());
        }
    } else if (budget::isUnitBook(mDraft.kind)) {
        mLuoiHienHanh->setLeftCol(col);
        mLuoiHienHanh->setCol(col);
    }
    mLuoiHienHanh->setFocus(Qt::OtherFocusReason);
}

void frmNSCD::CmdSLcoban_Click()
{
    jumpInGrid(QString(), 2);
}

void frmNSCD::Cmdthu_Click()
{
    // One button serves both layouts: the word finds the line in a portrait report, and 25 is the
    // column brought to the left in a unit book. Cmdchi_Click does the same with its own word and
    // column 41.
    jumpInGrid(QStringLiteral("thu"), 25);
}

void frmNSCD::Cmdchi_Click()
{
    jumpInGrid(QStringLiteral("chi"), 41);
}
