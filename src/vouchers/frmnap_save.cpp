// The voucher window's save-side buttons: "&Ghi đĩa", "&Sửa", "&Xoá" and
// "Sửa bảng tổng hợp". The window asks the questions and shows; every write
// is one call of a voucher writer, each one transaction.
#include "vouchers/frmnap.h"
#include "vouchers/frmnap_linegrid.h"
#include "vouchers/frmnap_quickframe.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/shell.h"
#include "core/writecontext.h"
#include "vouchers/voucherchecks.h"
#include "vouchers/vouchersummary.h"
#include "vouchers/voucherwriter.h"
#include "platform/db/recordset.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/datagrid.h"
#include "platform/text/vntext.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

using vouchers::Row;

namespace {

const QString kCancelEdit = QStringLiteral("&Huỷ sửa");
const QString kBuildingSummaryMessage = QStringLiteral("Đang lập bảng tổng hợp cho các chứng từ này...");

bool askYesNo(const QString& text)
{
    return showNotice(text, NoticeKind::YesNo) == QLatin1String("yes");
}

void tellOk(const QString& text)
{
    showNotice(text, NoticeKind::Ok);
}

// The voucher's rights and lock date, whatever the buttons showed: true when
// it may be changed, else the refusal is shown.
bool mayChange(const WriteContext& ctx, qint64 id, const QString& kind)
{
    const QString refused = vouchers::checkMayChange(ctx, id, kind);
    if (refused.isEmpty())
        return true;
    tellOk(refused);
    return false;
}

void paintLabels(QLabel* label, QLabel* back, const QColor& ground, const QColor& text)
{
    QPalette p = label->palette();
    p.setColor(QPalette::Window, ground);
    p.setColor(QPalette::WindowText, text);
    label->setPalette(p);
    QPalette p1 = back->palette();
    p1.setColor(QPalette::Window, ground);
    back->setPalette(p1);
}

// The lines the user sees in the grid, read from the scratch table in their
// order (the grid's pending edit committed first).
QList<Row> scratchTableRows(const WriteContext& ctx, const QString& table)
{
    return vouchers::readRows(ctx.db(), QStringLiteral("SELECT * FROM %1 ORDER BY chitietctid, id").arg(ctx.work.qualify(table)));
}

} // namespace

bool frmnap::isEditingSummary() const
{
    return mDraft.mode == vouchers::DraftMode::SummaryEdit;
}

void frmnap::connectSaveParts()
{
    // While the summary is edited only its descriptions change.
    connect(DBGridchitietct, &forms::DataGrid::BeforeColUpdate, this, [this](int col, const QVariant&, bool* cancel) {
        // The line grid's cell check refuses it first and says so once.
        if (!isEditingSummary() || col == vouchers::lines::DienGiai || (cancel && *cancel))
            return;
        tellOk(QStringLiteral("Chỉ được sửa cột diễn giải !"));
        if (cancel)
            *cancel = true;
    });
}

void frmnap::returnOrderLines()
{
    if (!mDaLayDongUNC)
        return;
    if (const WriteResult r = vouchers::releasePaymentLines(run(), mKeptOrderLines); !r.ok)
        tellOk(r.message);
    mDaLayDongUNC = false;
    mKeptOrderLines.clear();
}

// --- "&Ghi đĩa" ---

void frmnap::cmdUpdate_Click()
{
    // The click counts only when the button holds the focus: a box that
    // refuses to let the focus go keeps the save from starting. An access key
    // leaves the focus where it was; the cell being typed is committed first
    // and a refused cell stops here.
    if (QApplication::focusWidget() != cmdUpdate) {
        // A click whose focus the grid kept back for a refused cell.
        if (DBGridchitietct->takeRefusedLeave())
            return;
        if (DBGridchitietct->cellEditor() && !DBGridchitietct->commitEdit())
            return;
        cmdUpdate->setFocus(Qt::OtherFocusReason);
    }
    if (QApplication::focusWidget() != cmdUpdate || !cmdUpdate->isEnabled())
        return;
    const WriteContext ctx = run();
    const vouchers::DraftMode mode = mDraft.mode;
    const bool editing = mode == vouchers::DraftMode::Edit;
    const QString kind = editing || mode == vouchers::DraftMode::SummaryEdit ? Mloaict->text() : TxtloaiCT->text();

    if (mode == vouchers::DraftMode::SummaryEdit) {
        // A refused cell or row keeps the edit where it is (its message was shown).
        if (!DBGridchitietct->commitEdit() || !Datachitietct.updateRecord())
            return;
        const qint64 id = mIdChungTu.toLongLong();
        const WriteResult r = vouchers::saveSummaryEdit(ctx, id, kind, scratchTableRows(ctx, QStringLiteral("tonghopchitietcttemp")));
        if (!r.ok) {
            tellOk(r.message);
            return;
        }
        afterSave(id);
        return;
    }
    if (!vouchers::isTyping(mode))
        return;
    const qint64 editId = editing ? mIdChungTu.toLongLong() : 0;

    // Everything is asked before the writer is called once: its verdict on
    // the header, the lines as the grid holds them, its verdict on the code,
    // the window's checks and questions over the lines, the asset questions.
    // The header as the boxes show it over the stored (or scratch) row.
    const auto headerShown = [&] {
        Row h;
        if (editing && Data1.absolutePosition() >= 0)
            h = Row::fromRecord(Data1.recordset(), Data1.absolutePosition());
        for (QLineEdit* b : {Txtsoct, txtSohieuct, Txtngayct, Txtngaynhap, Txtnguoigiaodich, Txtdiachidienthoai,
                             Txttennganhang, Txttaikhoan, Txtmasonsnn, Txtmakhobac, Txtnoidunggiaodich, Txtsoctgoc,
                             Txtmanv, Txttennv}) {
            const QString f = Data1.boundField(b);
            if (!f.isEmpty())
                h.set(f, b->text());
        }
        bool isNumber = false;
        const qlonglong soct = Txtsoct->text().trimmed().toLongLong(&isNumber);
        h.set(QStringLiteral("SOCT"), isNumber ? QVariant(soct) : QVariant(Txtsoct->text().trimmed()));
        h.set(QStringLiteral("Loaict"), editing ? kind : TxtloaiCT->text());
        if (editing)
            h.set(QStringLiteral("id"), editId);
        return h;
    };
    vouchers::SaveRequest req;
    req.edit = editing;
    req.voucher.header = headerShown();
    req.numberProposed = vouchers::showsProposedNumber(mDraft, TxtloaiCT->text(), Txtsoct->text(), txtSohieuct->text());
    if (const QString why = vouchers::refusalBeforeSave(ctx, req); !why.isEmpty()) {
        tellOk(why);
        return;
    }

    // The header has passed: the cell being typed is committed as leaving
    // it would, the focus waits in the lines, and the voucher takes the lines
    // the grid shows. Quick-entry style with a kind frame on show: the frame
    // is checked and becomes the voucher's one line. Without a frame the
    // lines are saved the full style's way.
    if (!DBGridchitietct->commitEdit() || !Datachitietct.updateRecord())
        return;
    DBGridchitietct->setFocus(Qt::OtherFocusReason);
    DBGridchitietct->setCol(DBGridchitietct->col() == vouchers::lines::TkCo ? vouchers::lines::PhongBanCo
                                                                            : vouchers::lines::TkCo);
    Txtngayctchuan->setText(NgayChuan(Txtngayct->text()));
    Txtngaynhapchuan->setText(NgayChuan(Txtngaynhap->text()));
    const bool quickFrameShown = !mRun->unit.fullStyle && !currentFrame().isHidden();
    if (quickFrameShown && !saveTransactionFrame())
        return;
    // The lines as the draft holds them: the grid's rows.
    QList<Row> lines = mDraft.lines;
    if (lines.isEmpty()) {
        if (mDraft.mode == vouchers::DraftMode::New)
            cancelNewVoucher();
        else
            cancelEdit();
        return;
    }
    // What the header check read is what is written.
    const Row checked = req.voucher.header;
    req.voucher.header = headerShown();
    for (const char* f : {"Loaict", "SOCT", "sohieuct", "Ngayct", "Ngaynhap", "id"})
        if (checked.has(QLatin1String(f)))
            req.voucher.header.set(QLatin1String(f), checked.value(QLatin1String(f)));
    req.voucher.lines = std::move(lines);
    if (const QString why = vouchers::refusalBeforeSave(ctx, req, &req.codeReadAt); !why.isEmpty()) {
        tellOk(why);
        return;
    }

    // The window's own checks and questions over the lines.
    QList<Row>& saved = req.voucher.lines;
    vouchers::CheckSettings cfg = vouchers::CheckSettings::from(run(), G().gRsTaiKhoan);
    if (!quickFrameShown)
        if (const QString m = vouchers::checkLines(kind, saved, cfg); !m.isEmpty()) {
            tellOk(m);
            return;
        }
    cfg.quickFrame = quickFrameShown;
    vouchers::LineFlags flags;
    const QString warningText = vouchers::lineWarnings(saved, cfg, flags);
    // The defaults stay with the lines whatever the answers.
    if (vouchers::storeLineDefaults(ctx, saved))
        Datachitietct.requery();
    if (!warningText.isEmpty() && askYesNo(warningText))
        return;
    const QString typeRule = vouchers::typeRuleQuestion(kind, flags, cfg);
    if (!typeRule.isEmpty() && askYesNo(typeRule))
        return;
    if (!editing)
        Mloaict->setText(TxtloaiCT->text());
    shell::waitCursor(true);

    // The asset questions, then the one write.
    if (mDaLayDongUNC)
        req.reservedPaymentLines = mKeptOrderLines;
    const QString refused = vouchers::askBeforeSave(ctx, req, askYesNo, {});
    const vouchers::SaveResult r = refused.isEmpty() ? vouchers::saveVoucher(ctx, req) : vouchers::SaveResult{};
    shell::waitCursor(false);
    if (!refused.isEmpty() || !r.ok) {
        if (const QString told = refused.isEmpty() ? r.message : refused; !told.isEmpty())
            tellOk(told);
        return;
    }
    mDaLayDongUNC = false;
    mKeptOrderLines.clear();
    afterSave(r.id);
    // The boxes show the stored number; the user hears why it moved.
    if (r.renumbered)
        tellOk(vouchers::renumberedMessage(req.voucher.header.text(QStringLiteral("sohieuct")), r.code));
    carrymark::tell(ctx, r.staleCarry, QStringLiteral("Chứng từ vừa ghi"));
}

void frmnap::afterSave(qint64 id)
{
    SharedState& g = G();
    const bool isNew = windowMode() == WindowMode::New;
    g.gIdBanGhiCu = qint32(id);
    g.gSqlDsDoiTuongKT.clear();
    g.gSqlDsPhongBanKT.clear();

    // What the boxes held is written; the list shows the stored rows again.
    if (Data1.isAdding() || Data1.isEditing())
        Data1.recordset().cancelUpdate();
    if (Datachitietct.isAdding() || Datachitietct.isEditing())
        Datachitietct.recordset().cancelUpdate();
    Data1.updateControls();
    mDraft.mode = vouchers::DraftMode::View;
    Datachitietct.setDatabase(mRun->finance);
    Data1.setDatabase(mRun->finance);
    // The list gets the saved voucher's row in its place; the other rows stay
    // as they were read (a colleague's vouchers show at the next opening).
    bool listRead = false;
    if (isNew && mDaDoiLoaiCT) {
        // The kind chosen during entry: its list, on the new voucher.
        MoDanhSachChungTu();
        mDaDoiLoaiCT = false;
        listRead = true;
    } else if (isNew) {
        Data1.setRecordSource(mNguonDanhSachCT, mListParams);
    }
    {
        const QSignalBlocker block(&Data1);
        if (!listRead) {
            // While a voucher was entered the view stood on the scratch row:
            // only the list held from before can take the new one.
            bool placed = false;
            if (!isNew)
                placed = Data1.placeRows(QStringLiteral("id"), id);
            else if (mListBeforeNew.isOpen()) {
                Data1.setRecordset(mListBeforeNew);
                placed = Data1.placeRows(QStringLiteral("id"), id);
            }
            if (!placed)
                Data1.refresh();
        }
        mListBeforeNew = db::Recordset();
        if (Data1.recordCount() > 0 &&
            !Data1.findFirst([id](const db::RowRef& r) { return r.value(QStringLiteral("id")).toLongLong() == id; }))
            Data1.moveLast();
    }
    Data1_Reposition();
    DatCheDoForm(vouchers::DraftMode::View);
}

// --- "&Sửa" / "&Huỷ sửa" ---

void frmnap::cmdsua_Click()
{
    if (cmdsua->text().compare(kCancelEdit, Qt::CaseInsensitive) == 0)
        cancelEdit();
    else
        beginVoucherEdit();
}

void frmnap::beginVoucherEdit()
{
    SharedState& g = G();
    const bool summary = mEditingSummary;
    mEditingSummary = false; // serves this one start only
    if (Data1.recordCount() == 0)
        return;
    if (isEnteringOrEditing() || isEditingSummary()) {
        DatConTroSauCheDo();
        if (isEnteringOrEditing())
            balancesWhileEditing(); // the first line's balances, refreshed
        return;
    }
    const int pos = Data1.absolutePosition();
    if (pos < 0)
        return;
    const WriteContext ctx = run();
    const QString kind = Mloaict->text();
    const qint64 id = Data1.value(QStringLiteral("id")).toLongLong();
    if (!mayChange(ctx, id, kind))
        return;

    lbltrangthai->setText(vouchers::statusText(vouchers::DraftMode::Edit, mDraft.review));
    paintLabels(lbltrangthai, Lbltrangthai1, Qt::red, Qt::yellow);
    mDraft.mode = vouchers::DraftMode::Edit;
    mDaLayDongUNC = false;
    mKeptOrderLines.clear();
    cmdsua->setText(kCancelEdit);
    cmdUpdate->setEnabled(true);
    cmdAdd->setEnabled(false);
    cmdclose->setEnabled(false);
    if (!mRun->unit.fullStyle)
        cmdDelete->setEnabled(false);
    Cmdin->setEnabled(false);
    cmdtracuu->setEnabled(false);
    TxtloaiCT->setReadOnly(true);
    DBComboloaiCT->setEnabled(false);
    mIdChungTu = QString::number(id);
    g.gIdBanGhiCu = qint32(id);

    if (summary) {
        DatCheDoForm(vouchers::DraftMode::Edit);
        if (!vouchers::LapBangTongHopCT(ctx, QStringLiteral("suatonghop"), id)) {
            tellOk(vouchers::saveFailedMessage());
            cancelEdit();
            return;
        }
        mSql = QStringLiteral("SELECT * FROM ") + ctx.work.qualify(QStringLiteral("tonghopchitietcttemp")) +
               QStringLiteral(" ORDER BY chitietctid");
        Datachitietct.setDatabase(ctx.work);
        Datachitietct.setRecordSource(mSql);
        Datachitietct.refresh();
        mDraft.mode = vouchers::DraftMode::SummaryEdit;
        // Only the descriptions of the summary's own rows change: no new row.
        DBGridchitietct->setAllowAddNew(false);
        lbltrangthai->setText(vouchers::statusText(mDraft.mode, mDraft.review));
        cmdDelete->setEnabled(false);
        cmdAdd->setEnabled(false);
        DBGridchitietct->setFocus(Qt::OtherFocusReason);
        mLineGrid.goTo(vouchers::lines::DienGiai);
        return;
    }

    // F6 copies from the voucher before the edited one (the first: itself).
    const db::Recordset rs = Data1.recordset();
    const int prev = pos >= 1 ? pos - 1 : pos;
    auto previous = [&rs, prev](const char* f) {
        const QVariant v = rs.valueAt(prev, QLatin1String(f));
        return v.isNull() ? QString() : forms::shownText(v);
    };
    vouchers::rememberVoucher(mDraft.previous, previous, rs.valueAt(prev, QStringLiteral("soct")));
    // F6 on a line copies from the edited voucher's last line.
    if (Datachitietct.recordCount() > 0)
        GhiNhoDongChiTiet(RowMemory::LastLineShown);

    DatCheDoForm(vouchers::DraftMode::Edit);
    const QString err = vouchers::copyLinesToScratch(ctx, id, kind);
    if (!err.isEmpty()) {
        tellOk(err);
        cancelEdit();
        return;
    }
    Datachitietct.setDatabase(ctx.work);
    Datachitietct.setRecordSource(QStringLiteral("SELECT * FROM ") + ctx.work.qualify(QStringLiteral("chitietcttemp")) +
                                  QStringLiteral(" ORDER BY chitietctid"));
    Datachitietct.refresh();

    // The simple style edits a voucher only through its transaction kind.
    if (!framesForEdit()) {
        cancelEdit();
        return;
    }
    DatConTroSauCheDo();
    balancesWhileEditing();
}

void frmnap::cancelEdit()
{
    returnOrderLines();
    // Nothing typed is written.
    if (Data1.isEditing())
        Data1.recordset().cancelUpdate();
    if (Datachitietct.isAdding() || Datachitietct.isEditing())
        Datachitietct.recordset().cancelUpdate();
    Data1.updateControls();
    mDraft.mode = vouchers::DraftMode::View;
    Datachitietct.setDatabase(mRun->finance);
    DatCheDoForm(vouchers::DraftMode::View);
    Data1_Reposition();
}

// --- "&Xoá" ---

void frmnap::cmdDelete_Click()
{
    // While a voucher is typed the button deletes the line under the cursor.
    if (isEnteringOrEditing()) {
        XoaDongChiTiet();
        return;
    }
    if (isEditingSummary())
        return;
    if (Data1.recordCount() == 0 || Data1.absolutePosition() < 0) {
        txtSohieuct->setFocus(Qt::OtherFocusReason);
        return;
    }
    const WriteContext ctx = run();
    const QString kind = Mloaict->text();
    const qint64 id = Data1.value(QStringLiteral("id")).toLongLong();
    if (!mayChange(ctx, id, kind))
        return;
    const vouchers::PostingFlags f = vouchers::KtrabuttoanVTTS(ctx.db(), ctx.finance, kind, id);
    if (!askYesNo(vouchers::deleteQuestion(f)))
        return;

    mDangXoa = true;
    mIdChungTu = QString::number(id);
    const int pos = Data1.absolutePosition();
    shell::waitCursor(true);
    const vouchers::DeleteResult r = vouchers::deleteVoucher(ctx, id, kind);
    shell::waitCursor(false);
    if (!r.ok) {
        mDangXoa = false;
        tellOk(r.message);
        return;
    }
    Data1.updateControls();
    {
        const QSignalBlocker block(&Data1);
        if (!Data1.placeRows(QStringLiteral("id"), id))
            Data1.refresh();
        const int n = Data1.recordCount();
        if (n > 0) {
            if (pos < n)
                Data1.setAbsolutePosition(pos);
            else
                Data1.moveLast();
        }
    }
    if (Data1.recordCount() == 0)
        cmdsua->setEnabled(false);
    mDangXoa = false;
    Data1_Reposition();
    txtSohieuct->setFocus(Qt::OtherFocusReason);
    carrymark::tell(ctx, r.staleCarry, QStringLiteral("Chứng từ vừa xoá"));
}

// --- "Sửa bảng tổng hợp" ---

void frmnap::Cmdsuabangtonghop_Click()
{
    if (isPaymentOrder(TxtloaiCT->text()) || windowMode() != WindowMode::View)
        return;
    if (!vouchers::like(lbltrangthai->text(), QStringLiteral("Xem ch?ng t? đ? ch?n")) || !rebuildSummariesOnce) {
        mEditingSummary = true;
        beginVoucherEdit();
        mEditingSummary = false;
        return;
    }
    rebuildVoucherSummary();
}

void frmnap::rebuildVoucherSummary()
{
    rebuildSummariesOnce = false;
    const WriteContext ctx = run();
    showNotice(kBuildingSummaryMessage, NoticeKind::Notice);
    shell::waitCursor(true);
    const db::Recordset rs = Data1.recordset();
    const int n = rs.recordCount();
    for (int i = 0; i < n; ++i) {
        // A voucher that fails keeps what it had; the next one goes on.
        vouchers::rebuildSummary(ctx, rs.valueAt(i, QStringLiteral("id")).toLongLong());
        if (i % 50 == 0) {
            dismissNotice();
            setFocus(Qt::OtherFocusReason);
            repaint();
            showNotice(kBuildingSummaryMessage, NoticeKind::Notice);
        }
    }
    shell::waitCursor(false);
    dismissNotice();
    cmdclose_Click();
}
