// The asset window: beginning and cancelling an entry or an edit, the asset
// number and kind, the header boxes' focus rules and the amounts carried
// into the opening ledger row.
#include "assets/frmTSCD.h"

#include "assets/assetnumbering.h"
#include "assets/assetscratch.h"
#include "assets/depreciation.h"
#include "platform/db/recordset.h"
#include "platform/forms/datagrid.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/numbers.h"
#include "core/sortcode.h"
#include "ui/numberbox_ui.h"
#include "core/writecontext.h"
#include "lookup/frmthamkhao.h"

#include <QtGui/QFocusEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QApplication>

// Fills draft_.previous with the texts of one row of TSCD. The draft is emptied first, so an id
// below 1, a failed query or an id that is not found leaves it blank and never holding values of
// an earlier asset.
void frmTSCD::rememberValues(qint64 id)
{
    draft_.previous = {};
    if (id < 1)
        return;
    const db::Recordset r = run_->assets.session()->query(
        QStringLiteral("SELECT * FROM %1 WHERE ID = ?").arg(run_->assets.qualify(QStringLiteral("TSCD"))), {id});
    if (!r.ok() || r.recordCount() == 0)
        return;
    draft_.previous =
        assets::previousAssetOf([&r](const char* f) { return forms::shownText(r.valueAt(0, QLatin1String(f))); });
}

// The button's caption is the state: the same click begins an entry or, once the caption is "&Huỷ
// nhập", cancels it. The text compared here must therefore stay identical to the one set further
// down.
void frmTSCD::cmdAdd_Click()
{
    // With Optiondathanhly checked the register takes no new asset; the depreciation table ignores
    // that option.
    if (Optiondathanhly->isChecked() && !inDepreciationMode())
        return;
    if (cmdAdd->text() == QStringLiteral("&Huỷ nhập")) {
        cancelEntry();
        return;
    }
    const WriteContext c = ctx();
    // A depreciation entry needs at least one asset with a quantity above 0 and a kind code
    // starting below '7' (a code "211" counts, "711" does not), and no rows yet for the working
    // year. When both checks fail, the second message replaces the first.
    if (inDepreciationMode()) {
        QString m;
        if (c.db().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE substr(maloaits,1,1) < '7' AND soluong > 0")
                              .arg(c.assets.qualify(QStringLiteral("TSCD"))))
                .toLongLong() == 0)
            m = QStringLiteral("Không có tài sản cố định nào trong diện tính hao mòn!");
        if (c.db().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE namhaomon = ?")
                              .arg(c.assets.qualify(QStringLiteral("haomontscd"))),
                          {run_->year})
                .toLongLong() > 0)
            m = QStringLiteral("Số hao mòn của năm ") + run_->year +
                QStringLiteral(" đã được tính, không nhập mới được!\r\n"
                               "Chỉ có thể sửa số hao mòn đã nhập (thay đổi tỷ lệ hao mòn), "
                               "hoặc tính lại hao mòn (bấm nút sửa rồi bấm tiếp 'Tính lại hao mòn'). ");
        if (!m.isEmpty()) {
            showNotice(m, NoticeKind::Ok);
            return;
        }
        Combonamhaomon->setEditText(run_->year);
    }
    // The draft's mode changes before the status and the controls are refreshed, because
    // showStatus and inEditMode read it from there.
    draft_.mode = WindowMode::New;
    // The entry's caption no longer names the chosen assets.
    if (!inDepreciationMode())
        draft_.chosen = false;
    showStatus();
    cmdAdd->setText(QStringLiteral("&Huỷ nhập"));
    cmdUpdate->setEnabled(true);
    cmdsua->setEnabled(false);
    cmdclose->setEnabled(false);
    if (inDepreciationMode()) {
        cmdDelete->setEnabled(false);
        Cmdindanhmuc->setEnabled(false);
        cmdtinhlaihaomon->show();
        Combonamhaomon->setEnabled(false);
    }
    Cmdin->setEnabled(false);
    Cmdtracuu->setEnabled(false);
    // The ledger has to be the chosen detail: the code below loads only the ledger's work table,
    // and leaveBox refuses amounts under any other detail.
    chooseDetail(assets::DetailKind::Ledger);
    DatCheDoTaiSan(WindowMode::New);
    // A depreciation entry ends here with the computed table of the year; everything below
    // concerns a single asset.
    if (inDepreciationMode()) {
        TinhHaoMonNam(run_->year);
        return;
    }
    TxtloaiTS->setFocus();
    // The current asset is read while Data1 still shows the register, before it is pointed at
    // TSCDtemp. Its id serves as the model for the new asset and as the row cancelEntry goes back
    // to; 0 means there was no current row.
    draft_.assetId =
        Data1.recordCount() > 0 && Data1.absolutePosition() >= 0 ? Data1.value(QStringLiteral("ID")).toLongLong() : 0;
    rememberValues(draft_.assetId);
    // The new header starts from the previous asset's values, with a fresh number drawn for that
    // asset's kind.
    const vouchers::Row h = assets::newAssetHeader(
        draft_.previous, ::TaoSoHieuTaiSan(c.db(), c.assets, draft_.previous.value("maloaits")));
    // With no old kind code, TaoSoHieuTaiSan draws a number for whichever kind is picked, even the
    // one copied from the previous asset.
    draft_.oldKindCode.clear();
    assets::prepareNewEntry(c, h);
    // The flag covers both reloads, since between them the header already shows the new asset
    // while the ledger still shows the old one.
    recomputing_ = true;
    Data1.setDatabase(run_->work);
    Data1.setRecordSource(QStringLiteral("SELECT * FROM %1").arg(run_->work.qualify(QStringLiteral("TSCDtemp"))));
    Data1.refresh();
    DatachitietNGHM.setDatabase(run_->work);
    DatachitietNGHM.setRecordSource(
        QStringLiteral("SELECT * FROM %1 ORDER BY ngayctchuan, ID").arg(run_->work.qualify(QStringLiteral("ChitietNGHMtemp"))));
    DatachitietNGHM.refresh();
    recomputing_ = false;
    DatCheDoTaiSan(WindowMode::New);
    TxtloaiTS->setFocus();
}

void frmTSCD::cancelEntry()
{
    if (Data1.isAdding() || Data1.isEditing())
        Data1.updateControls();
    if (currentView()->isAdding() || currentView()->isEditing())
        currentView()->updateControls();
    // Leaving entry mode before the list is reopened makes the box handlers that test inEditMode
    // ignore focus changes caused by the reload.
    draft_.mode = WindowMode::View;
    if (inDepreciationMode()) {
        DatCheDoTaiSan(WindowMode::View);
        // The entry had put the working year in the box; the year whose table was loaded comes
        // back before the list is read again.
        Combonamhaomon->setEditText(draft_.loadedYear);
        NapDanhSachTaiSan();
        return;
    }
    // Data1 was pointed at the work table, so the query and parameters kept in the draft bring
    // back the list the entry started from.
    openAssetList(draft_.listQuery, draft_.listParams);
    DatCheDoTaiSan(WindowMode::View);
    // The list returns to the asset the entry started from, or to the last row if the list no
    // longer holds it.
    if (draft_.assetId > 0 && Data1.recordCount() > 0) {
        if (!Data1.findFirst(QStringLiteral("ID"), draft_.assetId))
            Data1.moveLast();
    } else if (Data1.recordCount() == 0) {
        // An empty list has no row to move to, so the handler is called directly to bring the rest
        // of the window in line.
        Data1_Reposition();
    }
}

// Works as a toggle by its caption, like cmdAdd_Click. An edit points the views at work tables, so
// nothing typed reaches the assets file until it is saved.
void frmTSCD::cmdsua_Click()
{
    if (cmdsua->text() == QStringLiteral("&Huỷ sửa")) {
        cancelEdit();
        return;
    }
    if (Data1.recordCount() == 0 || Data1.absolutePosition() < 0)
        return;
    if (inEditMode()) {
        Txttents->setFocus();
        return;
    }
    const WriteContext c = ctx();
    if (inDepreciationMode()) {
        const QString nam = Combonamhaomon->currentText();
        // An invalid year ends the click before any work table is prepared or any button changes.
        if (!assets::isValidYear(nam))
            return;
        assets::prepareDepreciationEdit(c, nam);
        Data1.setDatabase(run_->work);
        Data1.setRecordSource(
            QStringLiteral("SELECT * FROM %1 ORDER BY maloaits").arg(run_->work.qualify(QStringLiteral("haomontscdtemp"))));
        Data1.refresh();
        Cmdindanhmuc->setEnabled(false);
        cmdtinhlaihaomon->show();
        Combonamhaomon->setEnabled(false);
        DatCheDoTaiSan(WindowMode::Edit);
    }
    draft_.mode = WindowMode::Edit;
    showStatus();
    cmdsua->setText(QStringLiteral("&Huỷ sửa"));
    cmdsua->setEnabled(true);
    cmdUpdate->setEnabled(true);
    cmdAdd->setEnabled(false);
    cmdclose->setEnabled(false);
    Cmdin->setEnabled(false);
    Cmdtracuu->setEnabled(false);
    if (inDepreciationMode())
        return;
    // Here the previous asset is the row above the edited one, not the current row as in
    // cmdAdd_Click: at position 3 row 2 is read, and at position 0 the id 0 leaves the values
    // blank. This must come before Data1 changes its source.
    const int pos = Data1.absolutePosition();
    rememberValues(pos > 0 ? Data1.recordset().valueAt(pos - 1, QStringLiteral("ID")).toLongLong() : 0);
    const qint64 id = Data1.value(QStringLiteral("ID")).toLongLong();
    draft_.assetId = id;
    // Kept so that TaoSoHieuTaiSan can tell a return to the original kind, which keeps the asset's
    // number, from a real change of kind.
    draft_.oldKindCode = Data1.text(QStringLiteral("MaloaiTS")).trimmed();
    assets::prepareEdit(c, id, currentTable());
    recomputing_ = true;
    Data1.setDatabase(run_->work);
    Data1.setRecordSource(QStringLiteral("SELECT * FROM %1").arg(run_->work.qualify(QStringLiteral("TSCDtemp"))));
    Data1.refresh();
    // Unlike an entry, an edit keeps the detail being viewed, and only that detail's work table,
    // named with the suffix "temp", is loaded.
    forms::DataView* d = currentView();
    d->setDatabase(run_->work);
    d->setRecordSource(QStringLiteral("SELECT * FROM %1").arg(run_->work.qualify(currentTable() + QStringLiteral("temp"))) +
                       assets::detailOrder(draft_.detail));
    d->refresh();
    if (d->recordCount() > 0)
        d->moveLast();
    recomputing_ = false;
    DatCheDoTaiSan(WindowMode::Edit);
    Txttents->setFocus();
}

void frmTSCD::cancelEdit()
{
    // The edit worked on copies: dropping them leaves the assets file as it was.
    draft_.mode = WindowMode::View;
    if (inDepreciationMode()) {
        DatCheDoTaiSan(WindowMode::View);
        NapDanhSachTaiSan();
        return;
    }
    const qint64 id = draft_.assetId;
    openAssetList(draft_.listQuery, draft_.listParams);
    // If the asset is no longer in the reopened list, the last row becomes current.
    if (Data1.recordCount() > 0 && !Data1.findFirst(QStringLiteral("ID"), id))
        Data1.moveLast();
    DatCheDoTaiSan(WindowMode::View);
}

// Gives the full number for the kind in the boxes, or an empty text when no kind is named. It also
// writes the running number to Txtsots, while the full number is left to the caller to store.
QString frmTSCD::TaoSoHieuTaiSan()
{
    if (TxtloaiTS->text().trimmed().isEmpty())
        return QString();
    // Choosing the kind the asset already has keeps its number.
    if (!draft_.oldKindCode.isEmpty() && Txtmaloaits->text().trimmed() == draft_.oldKindCode)
        return Txtsohieuts->text();
    const WriteContext c = ctx();
    // The leading :: reaches the free function; without it the member of the same name, which
    // takes no arguments, would hide it.
    const AssetNumber assetNo = ::TaoSoHieuTaiSan(c.db(), c.assets, Txtmaloaits->text());
    Txtsots->setText(QString::number(assetNo.runningNumber));
    Data1.setDataChanged(Txtsots, true);
    return assetNo.fullNumber;
}

void frmTSCD::NhanLoaiTaiSan(const lookup::Pick& kind)
{
    if (!inEditMode())
        return;
    // Text set from code is marked as changed by hand, so that the view counts it as an edit of
    // the row.
    const auto put = [this](QLineEdit* b, const QString& t) {
        b->setText(t);
        Data1.setDataChanged(b, true);
    };
    put(TxtloaiTS, kind.first);
    put(Txtmaloaits, kind.second);
    put(Txtdonvitinh, kind.third);
    put(TxtStrtylehaomon, kind.fourth);
    // A name already typed is kept; only an empty one takes the name of the kind.
    if (Txttents->text().trimmed().isEmpty())
        put(Txttents, kind.first);
    // Comes last because the number is built from the kind name and code put in the boxes above.
    put(Txtsohieuts, TaoSoHieuTaiSan());
}

// Turns an abbreviation typed in the kind box into a full kind: the text is expanded first, then
// the matching row of gRsLoaiTS is looked up to supply code, unit and rate through NhanLoaiTaiSan.
void frmTSCD::leaveAssetKind()
{
    if (!inEditMode())
        return;
    // The marker "F5" skips the expansion for one leave only; it is cleared here so the next leave
    // is handled normally.
    if (draft_.lookupMarker == QLatin1String("F5")) {
        draft_.lookupMarker.clear();
        return;
    }
    // The snapshot taken by enterBox joins the box's name and its text, so a snapshot left by
    // another box does not match by chance.
    if (draft_.snapshot == TxtloaiTS->objectName() + TxtloaiTS->text() || !Data1.dataChanged(TxtloaiTS))
        return;
    SharedState& g = G();
    // The word before the end is the abbreviation looked for.
    const QString old = TxtloaiTS->text();
    // Walks back over characters with code 45 or higher, so a space, plus or comma ends the word
    // while a hyphen, point, slash, digit or letter belongs to it. For "may mt" start goes from 6
    // to 4, where the space before it stops the walk, and word is "mt".
    qsizetype start = old.size();
    while (start > 0 && old.at(start - 1).unicode() >= 45)
        --start;
    // The word is taken now because the expansion below rewrites the box.
    const QString word = old.mid(start);
    TxtloaiTS->setCursorPosition(int(old.length()));
    expandAbbreviationIn(TxtloaiTS, keys::Forced, g.gRsLoaiTS, QStringLiteral("tenloaiTS"));
    if (!g.gDaThayDoi)
        return;
    // The expansion changes only the text, so the row is searched again by its abbreviation,
    // ignoring case; the first match wins.
    const db::Recordset& k = g.gRsLoaiTS;
    int row = -1;
    for (int i = 0; i < k.recordCount() && row < 0; ++i)
        if (k.valueAt(i, QStringLiteral("chutat")).toString().compare(word, Qt::CaseInsensitive) == 0)
            row = i;
    if (row < 0)
        return;
    const auto f = [&](const char* name) { return forms::shownText(k.valueAt(row, QLatin1String(name))); };
    // Only a kind marked "CT" may be given to an asset; for a group kind the code, unit, rate and
    // number stay as they were.
    if (f("lachitiet") != QLatin1String("CT")) {
        showNotice(QStringLiteral("Phải chọn loại tài sản chi tiết dưới loại này"), NoticeKind::Ok);
        return;
    }
    // The order of the four slots is the one NhanLoaiTaiSan reads: name, code, unit, rate.
    lookup::Pick picked;
    picked.first = f("tenloaits");
    picked.second = f("maloaits");
    picked.third = f("donvitinh");
    picked.fourth = f("strtylehaomon");
    NhanLoaiTaiSan(picked);
}

void frmTSCD::leaveDepartmentBox(QLineEdit* box)
{
    // Passing through the box without typing expands nothing, so a stored name that happens to end
    // in an abbreviation is left alone.
    if (!inEditMode() || draft_.snapshot == box->objectName() + box->text() || !Data1.dataChanged(box))
        return;
    box->setCursorPosition(box->text().length());
    expandAbbreviationIn(box, keys::Forced, G().gRsPhongBan, QStringLiteral("tenphongban"),
                         QStringLiteral("Maphongban"));
}

// Prepares what leaveBox compares against. There is a single snapshot for all boxes, which works
// because only one box holds the focus at a time.
void frmTSCD::enterBox(QLineEdit* b)
{
    SharedState& g = G();
    if (b == TxtloaiTS || b == Txttenphongban || b == Txtbophan) {
        b->selectAll();
        draft_.snapshot = b->objectName() + b->text();
    } else if (b == Txtquycach || b == Txtbaohanh || b == Txtphukien || b == Txtxuatxu) {
        // The box grows by itself while it holds the focus.
        draft_.snapshot = b->objectName() + b->text();
    } else if (b == Txtstrnguyengia || b == TxtStrsotienhaomondauso || b == Txtstrgiatriconlai || b == TxtStrtylehaomon) {
        // The flag is shared by the number boxes, so it is reset on entry and does not carry over
        // from the one used before.
        g.gDangGoThapPhan = false;
    }
}

// Sorts the boxes by what leaving them must do: expand a kind or department, tidy a long text,
// check a year, or carry an amount into the ledger. Boxes of no group fall through with nothing
// done.
void frmTSCD::leaveBox(QLineEdit* b)
{
    if (b == TxtloaiTS) {
        leaveAssetKind();
        return;
    }
    if (b == Txttenphongban || b == Txtbophan) {
        leaveDepartmentBox(b);
        return;
    }
    if (b == Txtquycach || b == Txtbaohanh || b == Txtphukien || b == Txtxuatxu) {
        if (!inEditMode())
            return;
        const bool changed = draft_.snapshot != b->objectName() + b->text();
        if (changed) {
            b->setCursorPosition(b->text().length());
            expandAbbreviationIn(b, keys::Forced, G().gRsChuTat, QStringLiteral("chudu"));
        }
        // Txtquycach and Txtphukien are tidied on every leave during an edit, Txtbaohanh only
        // after a change, and all three are cut to 253 characters. Txtxuatxu is tidied after a
        // change but not cut.
        if (b != Txtxuatxu && (changed || b == Txtquycach || b == Txtphukien)) {
            const QString t = LamSachChuoi(b->text()).left(253);
            if (t != b->text()) {
                b->setText(t);
                Data1.setDataChanged(b, true);
            }
        } else if (b == Txtxuatxu && changed) {
            const QString t = LamSachChuoi(b->text());
            if (t != b->text()) {
                b->setText(t);
                Data1.setDataChanged(b, true);
            }
        }
        return;
    }
    if (b == TxtIDchitietctgiam) {
        if (!inEditMode())
            return;
        // A refused year is replaced by "0", which the message offers as the neutral value, and
        // the focus returns to the box.
        if (!assets::isEntryYear(b->text())) {
            showNotice(QStringLiteral("Cần nhập đúng năm tài sản này được nhập sổ (ví dụ 2000,2010...) hoặc để số 0!"),
                         NoticeKind::Ok);
            b->setText(QStringLiteral("0"));
            Data1.setDataChanged(b, true);
            b->setFocus();
        }
        return;
    }
    const QString stored = assets::storedFieldOfBox(b->objectName());
    if (!stored.isEmpty()) {
        const QString name = b->objectName();
        // draft_.carried holds the last text carried for each box, so leaving it again with the
        // same text does not rewrite the ledger row.
        if (!inEditMode() || !Data1.dataChanged(b) ||
            (draft_.carried.contains(name) && draft_.carried.value(name) == b->text()))
            return;
        if (draft_.detail != assets::DetailKind::Ledger) {
            showNotice(QStringLiteral("Chỉ sửa ô này khi đang dùng bảng chi tiết nguyên giá, hao mòn!"), NoticeKind::Ok);
            // The stored amount is shown in thousands: 15000000 in the row becomes 15000 in the
            // box. Clearing the changed mark keeps this restored text from counting as typing.
            b->setText(DinhDangSo(Data1.recordset().number(stored) / 1000, 0));
            Data1.setDataChanged(b, false);
            b->setFocus();
            return;
        }
        const QString field = assets::increaseFieldOfBox(name);
        if (field.isEmpty())
            return;
        // Noted before the call, so that a focus change during it does not carry the same text a
        // second time.
        draft_.carried[name] = b->text();
        SuaDongTangTaiSan(field, b);
    }
}

// Carries one amount into the asset's increase row, then reloads ledger and header so that both
// show the recomputed figures. An asset without such a row gets its old value back in the box.
void frmTSCD::SuaDongTangTaiSan(const QString& field, QLineEdit* box)
{
    const bool editing = windowMode() == WindowMode::Edit;
    const WriteContext c = ctx();
    // The boxes typed so far go into the work header first: the recomputation
    // rewrites it.
    Data1.updateRecord();
    const assets::IncreaseLineOutcome r = assets::SuaDongTangTaiSan(c, field, box->text(), Txtstrsoluong->text(), editing);
    if (r == assets::IncreaseLineOutcome::NoIncreaseLine) {
        showNotice(QStringLiteral("Không nhập sửa ô này đối với các tài sản do phần kế toán tạo ra ! "), NoticeKind::Ok);
        // The value stored in the asset's row of the assets file.
        box->setText(forms::shownText(c.db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?")
                                                        .arg(box->objectName().mid(3), c.assets.qualify(QStringLiteral("TSCD"))),
                                                    {draft_.assetId})));
        Data1.setDataChanged(box, false);
        draft_.carried[box->objectName()] = box->text();
        return;
    }
    // Both views are reloaded under the flag, since the ledger is already new while the header
    // still shows the old totals.
    recomputing_ = true;
    DatachitietNGHM.requery();
    Data1.requery();
    recomputing_ = false;
    // The reload may have changed the text in the box, so the text now shown replaces the one
    // noted by leaveBox.
    draft_.carried[box->objectName()] = box->text();
}

bool frmTSCD::eventFilter(QObject* o, QEvent* e)
{
    // A dialog or a popup taking the focus for a while is no leave of the box.
    const auto real = [e] {
        const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
        return r != Qt::PopupFocusReason && r != Qt::ActiveWindowFocusReason;
    };
    // The type test must stay ahead of real(), which casts the event to a focus event without
    // checking.
    if ((e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) && real()) {
        auto* b = qobject_cast<QLineEdit*>(o);
        // The focus of an editable combo box can arrive at the combo or at its inner line edit, so
        // both are treated as the year box. The year is handled only on leaving with a different
        // text, not at each keystroke.
        if (o == Combonamhaomon || b == Combonamhaomon->lineEdit()) {
            if (e->type() == QEvent::FocusIn)
                draft_.snapshot = Combonamhaomon->objectName() + Combonamhaomon->currentText();
            else if (draft_.snapshot != Combonamhaomon->objectName() + Combonamhaomon->currentText())
                depreciationYearChanged();
        } else if (b && filterIndexOf(b) >= 0) {
            if (e->type() == QEvent::FocusIn)
                b->selectAll();
            else
                assetFilterChanged(b);
        } else if (b) {
            if (e->type() == QEvent::FocusIn)
                enterBox(b);
            else
                leaveBox(b);
        }
    }
    // Focus events are passed on as well, so the boxes keep their normal behaviour.
    return forms::FormWindow::eventFilter(o, e);
}
