// The voucher window's line grid: what a committed cell goes through (checks,
// completion from the reference lists, the derived amounts), the line's
// defaults and the voucher total after it, the grid's row and column events,
// deleting and moving a line, a picked material or asset applied to a line,
// and the row buffer the copy keys read.
#include "vouchers/frmnap.h"
#include "vouchers/assetpostings.h"
#include "vouchers/voucherrow.h"
#include "vouchers/frmnap_linegrid.h"
#include "startup/referencelists.h"
#include "materials/frmvattu.h"
#include "lookup/codebox_ui.h"
#include "lookup/codechecks.h"
#include "lookup/frmthamkhao.h"
#include "core/expressions.h"
#include "core/globals.h"
#include "core/messages.h"
#include "ui/numberbox_ui.h"
#include "core/numbers.h"
#include "core/sortcode.h"
#include "core/writecontext.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/keys.h"
#include "platform/text/vntext.h"

#include <QtGui/QFocusEvent>
#include <QtCore/QTime>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>

using namespace vouchers::lines;

namespace {

using vouchers::like;

// Whether a reference list holds a row whose field equals the text (as a
// value). A text not found is looked for again once the lists are read anew,
// when a colleague changed them since.
bool isListed(db::Recordset& list, const char* field, const QString& text)
{
    // On success the list stands on the row found, and ApDungVatTuTaiSan reads that row's unit
    // straight after the call. The second search runs only when the first fails and
    // refreshIfChanged() reports a change, so a text that is listed costs one pass.
    const QString f = QLatin1String(field);
    auto find = [&] { return list.findFirst([&](const db::RowRef& r) { return vntext::equalNoCase(r.text(f), text); }); };
    return find() || (referencelists::refreshIfChanged() && find());
}

// The row buffer's slots 0..24 are the grid's columns, but for the asset
// posting kind's slot, which keeps the asset's id.
QString slotField(int slot)
{
    return slot == LoaiButToanTS ? QStringLiteral("IDTSCD") : QLatin1String(vouchers::lineFieldName(Col(slot)));
}
const char* const kNamedFields[10] = {"SHtaikhoannganhangco", "SHtaikhoannganhangno", "tennganhangco", "tennganhangno",
                                      "mucNSCD", "mucNSNN", "tieumucNSCD", "tieumucNSNN", "chitieuNSCD", "chitieuNSNN"};

// The cell checks' questions answered from the run's reference lists and
// files.
CellLookups cellLookups(const WriteContext& ctx)
{
    // The answers are closures, so the queries below run only for the question a check really
    // asks, not each time a cell is committed. The context and the working year are copied into
    // them, while the reference lists are reached through the shared state and are read as they
    // stand at the moment of the question.
    SharedState& g = G();
    CellLookups l;
    // An empty list answers yes: with no units to choose from, a typed name cannot be refused. The
    // party and bank account questions follow the same rule.
    l.unitListed = [&g](const QString& t) { return g.gRsPhongBan.recordCount() == 0 || isListed(g.gRsPhongBan, "tenphongban", t); };
    l.partyListed = [&g](const QString& t) { return g.gRsDoiTuong.recordCount() == 0 || isListed(g.gRsDoiTuong, "tendoituong", t); };
    l.bankAccountListed = [&g](const QString& t) {
        return g.gRsNganHang.recordCount() == 0 || isListed(g.gRsNganHang, "sohieutaikhoannganhang", t);
    };
    // Gives the asset's ID when an asset of that number still has a quantity above zero. A failed
    // query and an asset not found both give no value, so the caller cannot tell them apart.
    l.assetInUse = [ctx](const QString& code) -> std::optional<QVariant> {
        const db::Recordset ts = db::Recordset::snapshot(
            ctx.db(), QStringLiteral("SELECT * FROM %1 WHERE soluong > 0 AND sohieuts = ?").arg(ctx.assets.qualify(QStringLiteral("TSCD"))),
            {code});
        if (!ts.ok() || ts.recordCount() == 0)
            return std::nullopt;
        return ts.value(QStringLiteral("ID"));
    };
    // A failed query counts as not depreciated.
    l.depreciatedThisYear = [ctx, year = g.gNamLamViec](const QVariant& id) {
        const db::Recordset d = db::Recordset::snapshot(
            ctx.db(),
            QStringLiteral("SELECT * FROM %1 WHERE IDTSCD = ? AND nam = ? AND LoaichitietNGHM LIKE 'haomonnam%'")
                .arg(ctx.assets.qualify(QStringLiteral("chitietNGHM"))),
            {id, year});
        return d.ok() && d.recordCount() > 0;
    };
    // The material of a line as a list holds it, by its code and name fields.
    const auto holds = [](db::Recordset list, const char* codeField, const char* nameField, const QString& code,
                          const QString& name) {
        // Code and name must match in one and the same row, ignoring case; a code from one row
        // with the name of another is not held. A failed or empty list answers yes, so a line is
        // not refused for want of anything to compare with. For inStock that includes the case
        // where no material has a quantity above zero.
        return !list.ok() || list.recordCount() == 0 || list.findFirst([&](const db::RowRef& r) {
            return vntext::equalNoCase(r.text(QLatin1String(codeField)), code) &&
                   vntext::equalNoCase(r.text(QLatin1String(nameField)), name);
        });
    };
    l.inStock = [ctx, holds](const QString& code, const QString& name) {
        return holds(db::Recordset::snapshot(ctx.db(), QStringLiteral("SELECT * FROM %1 WHERE soluongton > 0 ORDER BY masovtts")
                                                           .arg(ctx.finance.qualify(QStringLiteral("TonghopVattuHH")))),
                     "masovtts", "tenvtts", code, name);
    };
    l.registeredMaterial = [ctx, holds](const QString& code, const QString& name) {
        return holds(db::Recordset::snapshot(
                         ctx.db(), QStringLiteral("SELECT * FROM %1 ORDER BY mavt").arg(ctx.reference.qualify(QStringLiteral("loaivattu")))),
                     "mavt", "tenvt", code, name);
    };
    return l;
}

std::function<std::optional<lookup::Pick>()>& stockPicker()
{
    // Empty until setStockPickerForTesting fills it, and openStockPicker uses that emptiness to
    // decide whether to open the real picker. Being static, a picker once set serves every voucher
    // window until it is replaced by an empty one.
    static std::function<std::optional<lookup::Pick>()> f;
    return f;
}

// Reports that the grid got the focus together with the reason, which DBGridchitietct_GotFocus
// needs to tell a mouse click from the other ways in.
class GridFocusWatcher : public QObject {
public:
    using Handler = std::function<void(Qt::FocusReason)>;
    GridFocusWatcher(Handler gotFocus, QObject* parent) : QObject(parent), in_(std::move(gotFocus)) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn)
            in_(static_cast<QFocusEvent*>(e)->reason());
        // False lets the event go on to the grid, which still has to handle its own focus.
        return false;
    }

private:
    Handler in_;
};

class ListFocusWatcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The posting-kind list hides itself when it loses the focus.
        if (e->type() == QEvent::FocusOut)
            static_cast<QWidget*>(o)->hide();
        return false;
    }
};

} // namespace

void frmnap::setStockPickerForTesting(std::function<std::optional<lookup::Pick>()> picker)
{
    stockPicker() = std::move(picker);
}

void frmnap::connectLineGrid()
{
    // The grid's handlers work as a pair around a commit: BeforeColUpdate checks, completes and
    // derives while the cell can still be refused, then AfterColUpdate fills defaults, writes the
    // line and brings the total up to date. The two event filters belong to the window and are
    // deleted with it.
    connect(DBGridchitietct, &forms::DataGrid::BeforeColUpdate, this, &frmnap::DBGridchitietct_BeforeColUpdate);
    connect(DBGridchitietct, &forms::DataGrid::AfterColUpdate, this, &frmnap::DBGridchitietct_AfterColUpdate);
    connect(DBGridchitietct, &forms::DataGrid::RowColChange, this, &frmnap::DBGridchitietct_RowColChange);
    connect(DBGridchitietct, &forms::DataGrid::DblClick, this, &frmnap::DBGridchitietct_DblClick);
    connect(&Datachitietct, &forms::DataView::Reposition, this, &frmnap::Datachitietct_Reposition);
    connect(CheckghigiamNSCD, &QCheckBox::clicked, this, &frmnap::CheckghigiamNSCD_Click);
    connect(CheckghigiamNSNN, &QCheckBox::clicked, this, &frmnap::CheckghigiamNSNN_Click);
    connect(ListloaibuttoanTS, &QListWidget::itemDoubleClicked, this, &frmnap::ListloaibuttoanTS_DblClick);
    DBGridchitietct->installEventFilter(
        new GridFocusWatcher([this](Qt::FocusReason r) { DBGridchitietct_GotFocus(r); }, this));
    ListloaibuttoanTS->installEventFilter(new ListFocusWatcher(this));
    mCurrentBox = DBGridchitietct;
}

Cells frmnap::currentRowCells() const { return mLineGrid.cells(); }

// --- the cell check ---

Numbers frmnap::currentRowNumbers() const
{
    // The numbers come from the line's text boxes, not from the grid's cells, which hold formatted
    // text. The order here is the order of the fields in Numbers; swapping two would mix up
    // amounts without a compile error.
    return Numbers{readPlainNumber(Txtsotienvnd->text()), readPlainNumber(Txttygia->text()), readPlainNumber(Txtsotienngoaite->text()),
                   readPlainNumber(Txtsoluong->text()), readPlainNumber(Txtdongia->text())};
}

void frmnap::DBGridchitietct_BeforeColUpdate(int colIndex, const QVariant&, bool* cancel)
{
    // The steps run in a fixed order: start the record, budget warning, completion, list verdict,
    // posting kind, summary rule, balances, then the cell's own correction and the derived
    // amounts. Each step may return and skip those after it. Completion comes before the list
    // verdict so that an abbreviation is judged by the full name it became.
    SharedState& g = G();
    g.gDangGoThapPhan = false;
    mLastMessage.clear();
    forms::DataGrid* grid = DBGridchitietct;
    // A cell of the new line starts its record first, so that the line boxes
    // written below belong to it.
    if (grid->isOnNewLine() && !Datachitietct.isAdding()) {
        // Writing a cell's own text back is enough to start the record. The column must not be the
        // one being committed, hence the description when the currency itself is committed and the
        // currency otherwise.
        const int other = colIndex == LoaiTien ? DienGiai : LoaiTien;
        grid->setColumnText(other, grid->columnText(other));
    }
    // The checks go by the grid's current column, while derive() and the moves back to the cell go
    // by colIndex. Code that calls this handler itself must therefore make the column current
    // first, as XoaDongChiTiet does with SoTienVND.
    const int cur = grid->col();
    Cells c = currentRowCells();
    mCellRefused = false;
    // Marks the refusal in mCellRefused as well as in the cancel flag, because a call through
    // checkCodeCell does not hand the flag back. The focus returns to the grid after the notice.
    auto refuse = [&](const QString& msg) {
        mCellRefused = true;
        showNotice(msg, NoticeKind::Ok);
        grid->setFocus(Qt::OtherFocusReason);
        *cancel = true;
    };
    // Leaves at once unless one of the five number columns was committed. deriveAmounts gets a
    // copy of the cells and the numbers from the boxes, and changes both; afterwards only the
    // values that differ are written. Cells and numbers are read here, not at the start, so that
    // completion and correction done meanwhile are counted.
    auto derive = [&] {
        if (colIndex != SoTienVND && colIndex != TyGia && colIndex != NgoaiTe && colIndex != SoLuong &&
            colIndex != DonGia)
            return;
        Numbers n = currentRowNumbers();
        const Cells was = currentRowCells();
        Cells d = was;
        deriveAmounts(colIndex, d, n);
        for (int i : {SoTienVND, NgoaiTe})
            if (d[i] != was[i])
                grid->setColumnText(i, d[i]);
        const std::pair<QLineEdit*, double> boxes[] = {{Txtsotienvnd, n.vnd}, {Txttygia, n.tygia},
                                                       {Txtsotienngoaite, n.ngoaite}, {Txtsoluong, n.soluong},
                                                       {Txtdongia, n.dongia}};
        for (const auto& [box, v] : boxes)
            if (box->text() != plainNumberText(v))
                box->setText(plainNumberText(v));
    };

    // Budget-item warnings: the cell is accepted, its amounts still derived.
    const Settings st{TxtloaiCT->text(), TxtmucNSNN->text(), CheckghigiamNSCD->isChecked(), mRun->unit.serviceUnit,
                      mRun->unit.grassroots, G().gNguonKPMacDinh};
    // A warning ends the handler early: completion, list verdict, balance checks and the
    // correction of the cell's text are all passed over for this commit. Cancel stays unset, so
    // the typed value is kept.
    const QString warning = budgetItemWarning(c, st);
    if (!warning.isEmpty()) {
        mLastMessage = warning;
        showNotice(warning, NoticeKind::Ok);
        grid->setFocus(Qt::OtherFocusReason);
        derive();
        return;
    }

    // Completion from the reference lists.
    if (cur != TkNo && cur != TkCo && cur != SoTienVND && cur != TyGia && cur != NgoaiTe && cur < DonViTinh &&
        !c[cur].isEmpty()) {
        // The budget box takes the typed value before completion starts. HoanThienOChiTiet may
        // then replace it with the item found in the list.
        if (cur == Muc || cur == TieuMuc)
            TxtmucNSCD->setText(c[Muc]);
        HoanThienOChiTiet(cur);
        // The flag is the shared one that HoanThienOChiTiet resets and sets again, so it has to be
        // read before another lookup runs.
        if (g.gDaThayDoi)
            mJustCompletedColumn = cur;
        // Completion can fill cells beside the current one, such as the unit of a party or the
        // account of a bank, so the copy is read again before the line is judged.
        c = currentRowCells();
    }

    // Names, codes and assets that must come from their lists.
    const ListVerdict listed = listedCellVerdict(cur, c, cellLookups(run()));
    // A depreciated asset is not a refusal: cancel stays unset and the commit goes on, but the
    // cells from TenVTTS to DonGia, columns 20 to 24, are emptied. Amounts are not derived on this
    // path.
    if (listed.depreciated) {
        showNotice(depreciatedAssetMessage(c[TenVTTS], c[MaVTTS], mRun->year), NoticeKind::Ok);
        grid->setFocus(Qt::OtherFocusReason);
        grid->setCol(colIndex);
        for (int i = TenVTTS; i <= DonGia; ++i)
            grid->setColumnText(i, QString());
        return;
    }
    // With mMaPhimCuoi at 116 the refusal is passed over and the remaining checks still run.
    if (!listed.refusal.isEmpty() && mMaPhimCuoi != 116) {
        refuse(listed.refusal);
        grid->setCol(colIndex);
        return;
    }

    // The asset posting kind needs an asset account on the line.
    if (cur == LoaiButToanTS) {
        // The kind is blanked rather than refused, so the cursor may leave the cell and the
        // accounts can be entered first. This column has no further checks, whatever the outcome.
        if (assetKindWithoutAssetAccount(c)) {
            showNotice(QStringLiteral("Phải định khoản về tài sản trước !"), NoticeKind::Ok);
            grid->setColumnText(LoaiButToanTS, QString());
        }
        return;
    }
    if (isEditingSummary() && cur != DienGiai) {
        refuse(QStringLiteral("Chỉ được sửa cột diễn giải !"));
        return;
    }

    // Running cash and bank balances.
    for (const Side side : balanceChecksOnCommit(cur, c))
        KiemTraTonQuy(c[accountColumn(side)], c[LoaiTien], c[bankAccountColumn(side)], QStringLiteral("khong"), true);

    // Amount cells: arithmetic, digit groups, the stock cap; text lengths.
    QString stockCap;
    // The cap holds only while the line is still the one the pick was applied to and still names
    // the same material. A line not yet written counts as 0 here and in ApDungVatTuTaiSan. If the
    // name is retyped, the text "code|name" no longer matches and stockCap stays empty.
    if (cur == SoLuong && !mPickedStockQuantity.isEmpty()) {
        const qint64 line = grid->isOnNewLine() || Datachitietct.isAdding()
                                ? 0
                                : Datachitietct.value(QStringLiteral("id")).toLongLong();
        if (line == mPickedStockRow && mPickedStockMaterial == c[MaVTTS].trimmed() + u'|' + c[TenVTTS].trimmed())
            stockCap = mPickedStockQuantity;
    }
    const CellFix fix = fixCommittedCell(cur, c, currentRowNumbers(), stockCap);
    // A refusal leaves the cell as typed and puts the cursor back on it; the corrected text and
    // the message below are used only when the value was accepted.
    if (!fix.refusal.isEmpty()) {
        refuse(fix.refusal);
        grid->setCol(colIndex);
        return;
    }
    // The corrected text must be in the cell before derive() runs, because derive() reads the row
    // anew. A message, unlike a refusal, does not stop the derivation.
    if (fix.text != c[cur])
        grid->setColumnText(cur, fix.text);
    if (!fix.message.isEmpty()) {
        showNotice(fix.message, NoticeKind::Ok);
        grid->setFocus(Qt::OtherFocusReason);
    }
    derive();
}

// Puts a cell written by code through the same handlers as a typed one. The column has to be
// current already, and a refusal shows in mCellRefused. Without afterUpdate the caller writes the
// line itself and, where an amount may have changed, calls updateTotal, as XoaDongChiTiet does.
void frmnap::checkCodeCell(int col, bool afterUpdate)
{
    bool cancel = false;
    DBGridchitietct_BeforeColUpdate(col, QVariant(), &cancel);
    if (afterUpdate)
        DBGridchitietct_AfterColUpdate(col);
}

// --- completion ---

void frmnap::HoanThienOChiTiet(int col)
{
    // Txt1 serves as a scratch box: the cell's text is copied in, the lookups replace it there,
    // and it goes back to the cell at the end only if writeBack is set. gDaThayDoi tells the
    // caller whether a list row was found. When one was, that list stands on the row, which is how
    // the cases below read its other fields.
    SharedState& g = G();
    forms::DataGrid* grid = DBGridchitietct;
    Txt1->setText(grid->columnText(col));
    Txt1->setCursorPosition(int(Txt1->text().size()));
    Txt1->deselect();
    g.gDaThayDoi = false;
    lookup::LineEditBox box(Txt1);
    // A cell that already holds a whole name of the list (picked with F5, or
    // typed in full) keeps it and takes what goes with that row; only a typed
    // abbreviation is replaced.
    // A whole name a colleague added since the lists were read is found once
    // they are read anew.
    auto named = [&](db::Recordset& list, const QString& field, const QString& also = {}, const QString& alsoIs = {}) {
        const QString whole = Txt1->text().trimmed();
        auto find = [&] {
            // The second field narrows the search only when it has a value. If a bank is listed
            // with accounts 111 and 222 and the cell beside the name holds 222, the row of 222 is
            // found; with that cell empty, the first row of the bank is taken.
            return list.findFirst([&](const db::RowRef& r) {
                return vntext::equalNoCase(r.text(field).trimmed(), whole) &&
                       (also.isEmpty() || alsoIs.isEmpty() || vntext::equalNoCase(r.text(also).trimmed(), alsoIs));
            });
        };
        // An empty cell or a list without the field finds nothing and does not cause the lists to
        // be read again.
        if (whole.isEmpty() || !list.hasField(field) || !(find() || (referencelists::refreshIfChanged() && find())))
            return false;
        g.gDaThayDoi = true;
        return true;
    };
    // Free texts (the description, the currency whose rate may have been
    // typed since) only expand; a name written out there is left alone.
    bool byName = false;
    auto abbreviation = [&](db::Recordset& list, const char* field, const char* alt = nullptr) {
        G().gDaThayDoi = lookup::replaceShortcutRequired(box, list, QLatin1String(field), alt ? QString::fromLatin1(alt) : QString());
        return g.gDaThayDoi;
    };
    auto expand = [&](db::Recordset& list, const char* field, const char* alt = nullptr) {
        // byName remembers that the name was already whole. The asset case needs it later, to
        // decide whether a quantity the user typed may be replaced.
        byName = named(list, QLatin1String(field));
        return byName || abbreviation(list, field, alt);
    };
    const QString debitAccount = grid->columnText(TkNo);
    bool writeBack = false;
    switch (col) {
    case NguonNo:
    case NguonCo:
        // Here and in the next cases only the text in Txt1 changes, so the write back after the
        // switch is what brings it to the cell.
        writeBack = expand(g.gRsNguonKP, "nguonkp");
        break;
    case PhongBanNo:
    case PhongBanCo:
        writeBack = expand(g.gRsPhongBan, "tenphongban", "Maphongban");
        break;
    case DoiTuongNo:
    case DoiTuongCo:
        writeBack = expand(g.gRsDoiTuong, "tendoituong");
        // The party's unit is filled in only where the unit cell is empty, so a unit chosen before
        // stays. The debit party fills the debit unit and the credit party the credit one.
        if (const Col unitCol = col == DoiTuongNo ? PhongBanNo : PhongBanCo; writeBack && grid->columnText(unitCol).isEmpty())
            grid->setColumnText(unitCol, g.gRsDoiTuong.text(QStringLiteral("tenphongban")));
        break;
    case NganHangNo:
    case TaiKhoanNHNo:
    case NganHangCo:
    case TaiKhoanNHCo:
    {
        // Columns 3 and 4 belong to the debit bank and 10 and 11 to the credit bank, so b becomes
        // 3 or 10 whichever of the two cells was typed in. Both cells and both boxes are then set
        // from one row, so name and number always come from the same account. writeBack stays
        // false because the cell has been written here already.
        const int b = col <= TaiKhoanNHNo ? NganHangNo : NganHangCo;
        const Col account = b == NganHangNo ? TaiKhoanNHNo : TaiKhoanNHCo;
        // A bank and account picked together stay together: the name finds
        // the row of the account beside it.
        const bool whole = col == b ? named(g.gRsNganHang, QStringLiteral("tennganhang"),
                                            QStringLiteral("sohieutaikhoannganhang"), grid->columnText(account).trimmed())
                                    : named(g.gRsNganHang, QStringLiteral("sohieutaikhoannganhang"));
        if (whole || (g.gDaThayDoi = lookup::replaceShortcutRequired(box, g.gRsNganHang, QStringLiteral("tennganhang")))) {
            const QString ten = g.gRsNganHang.text(QStringLiteral("tennganhang"));
            const QString accountNumber = g.gRsNganHang.text(QStringLiteral("sohieutaikhoannganhang"));
            grid->setColumnText(b, ten);
            grid->setColumnText(account, accountNumber);
            (b == NganHangNo ? TxtTennganhangno : TxtTennganhangco)->setText(ten);
            (b == NganHangNo ? TxtSHtaikhoannganhangno : TxtSHtaikhoannganhangco)->setText(accountNumber);
        }
        break;
    }
    case DienGiai:
        // The lists are tried in this order and the first replacement ends the search, so a
        // shortcut in gRsChuTat wins over a party or unit with the same abbreviation.
        writeBack = abbreviation(g.gRsChuTat, "chudu") || abbreviation(g.gRsDoiTuong, "tendoituong") ||
                    abbreviation(g.gRsPhongBan, "tenphongban", "Maphongban");
        break;
    case LoaiTien:
        writeBack = abbreviation(g.gRsLoaiTien, "loaitien");
        // A currency whose rate is zero or missing leaves the rate on the line alone. The list and
        // the box hold thousandths: for 25000000 the box gets that number, while the cell shows
        // 25000 formatted with two decimals.
        if (writeBack && g.gRsLoaiTien.number(QStringLiteral("tygia")) > 0) {
            const double tygia = g.gRsLoaiTien.number(QStringLiteral("tygia"));
            Txttygia->setText(plainNumberText(tygia));
            grid->setColumnText(TyGia, DinhDangSo(tygia / 1000.0, 2));
        }
        break;
    case Muc:
    case TieuMuc:
        // Codes, not names: a picked pair is checked as numbers below.
        G().gDaThayDoi = lookup::replaceShortcutRequired(box, g.gRsMLNSCD, QStringLiteral("muc"));
        // A list row found by shortcut supplies the item and sub-item to the cells, and those two
        // with chitieu to the boxes. No further check is needed then, since they come from one
        // row.
        if (g.gDaThayDoi) {
            grid->setColumnText(Muc, g.gRsMLNSCD.text(QStringLiteral("muc")));
            grid->setColumnText(TieuMuc, g.gRsMLNSCD.text(QStringLiteral("tieumuc")));
            TxtmucNSCD->setText(g.gRsMLNSCD.text(QStringLiteral("muc")));
            TxttieumucNSCD->setText(g.gRsMLNSCD.text(QStringLiteral("tieumuc")));
            TxtchitieuNSCD->setText(g.gRsMLNSCD.text(QStringLiteral("chitieu")));
        } else {
            bool numeric = false;
            // Only an item that reads as a number is checked against the list; other text stays in
            // the cell and gDaThayDoi stays false.
            grid->columnText(Muc).toLongLong(&numeric);
            if (numeric) {
                TxtmucNSCD->setText(grid->columnText(Muc));
                bool subNumeric = false;
                grid->columnText(TieuMuc).trimmed().toLongLong(&subNumeric);
                // An empty or non-numeric sub-item becomes "00", so that an item typed alone, say
                // 6500, is checked as 6500 with 00.
                if (!subNumeric)
                    grid->setColumnText(TieuMuc, QStringLiteral("00"));
                TxttieumucNSCD->setText(grid->columnText(TieuMuc));
                // The old chitieu belonged to the previous pair and must not take part in the
                // check. KiemTraMucLuc is given the three boxes, and the cells are then set from
                // them, so any change it makes to the pair shows in the grid.
                TxtchitieuNSCD->clear();
                lookup::LineEditBox m(TxtmucNSCD), t(TxttieumucNSCD), ct(TxtchitieuNSCD);
                G().gDaThayDoi = lookup::KiemTraMucLuc(m, t, ct, g.gRsMLNSCD);
                if (g.gDaThayDoi) {
                    grid->setColumnText(Muc, TxtmucNSCD->text());
                    grid->setColumnText(TieuMuc, TxttieumucNSCD->text());
                }
                grid->setFocus(Qt::OtherFocusReason);
            }
        }
        break;
    case TenVTTS:
        // The debit account decides which list the name is looked up in: 15* means materials, 211*
        // and 213* mean fixed assets. With another account, or none yet, the name stays as typed.
        if (like(debitAccount, "15*")) {
            if (expand(g.gRsLoaiVatTu, "tenvt")) {
                // Only a detail row, marked "CT", may stand on a line. For a group row the break
                // comes before writeBack is set, so the cell keeps what was typed and neither code
                // nor unit is filled in. The asset branch follows the same rule.
                if (g.gRsLoaiVatTu.text(QStringLiteral("lachitiet")) != QLatin1String("CT")) {
                    showNotice(QStringLiteral("Phải chọn mã chi tiết vật tư hàng hoá !"), NoticeKind::Ok);
                    break;
                }
                // A null in the list leaves the cell as it is, instead of blanking a code or unit
                // entered by hand.
                if (!g.gRsLoaiVatTu.value(QStringLiteral("mavt")).isNull())
                    grid->setColumnText(MaVTTS, g.gRsLoaiVatTu.text(QStringLiteral("mavt")));
                if (!g.gRsLoaiVatTu.value(QStringLiteral("donvitinh")).isNull())
                    grid->setColumnText(DonViTinh, g.gRsLoaiVatTu.text(QStringLiteral("donvitinh")));
                writeBack = true;
            }
        } else if (like(debitAccount, "211*") || like(debitAccount, "213*")) {
            if (expand(g.gRsLoaiTS, "tenloaits")) {
                if (g.gRsLoaiTS.text(QStringLiteral("lachitiet")) != QLatin1String("CT")) {
                    showNotice(QStringLiteral("Phải chọn mã chi tiết tài sản !"), NoticeKind::Ok);
                    break;
                }
                TxttenloaiVTTS->setText(Txt1->text());
                if (!g.gRsLoaiTS.value(QStringLiteral("maloaits")).isNull())
                    grid->setColumnText(MaVTTS, g.gRsLoaiTS.text(QStringLiteral("maloaits")));
                if (!g.gRsLoaiTS.value(QStringLiteral("donvitinh")).isNull())
                    grid->setColumnText(DonViTinh, g.gRsLoaiTS.text(QStringLiteral("donvitinh")));
                Txttylehaomon->setText(plainNumberText(g.gRsLoaiTS.number(QStringLiteral("tylehaomon"))));
                // An abbreviation starts a new asset, so the quantity becomes 1 whatever stood
                // there. A name that was already whole keeps its quantity: a line with 3 stays at
                // 3, and only an empty quantity becomes 1.
                if (!byName || grid->columnText(SoLuong).trimmed().isEmpty())
                    grid->setColumnText(SoLuong, QStringLiteral("1"));
                writeBack = true;
            }
        }
        break;
    default:
        break;
    }
    // The bank and budget cases leave writeBack false because they set their cells themselves; the
    // text in Txt1 may not match the column there.
    if (writeBack)
        grid->setColumnText(col, Txt1->text());
}

// --- after the cell ---

void frmnap::DBGridchitietct_AfterColUpdate(int c)
{
    forms::DataGrid* grid = DBGridchitietct;
    if (c == Muc || c == TieuMuc) {
        // Advice is only told: it comes after the cell has been accepted and changes nothing on
        // the line.
        const QString advice = budgetItemAdvice(currentRowCells());
        if (!advice.isEmpty())
            showNotice(advice, NoticeKind::Ok);
    }
    {
        // fillLineDefaults works on a copy and names the columns it changed, so only those cells
        // are written.
        Cells line = currentRowCells();
        for (int changed : fillLineDefaults(c, line, mRun->unit.manyFunds))
            grid->setColumnText(changed, line[changed]);
    }
    // Every new line takes the next free number.
    if (Datachitietct.isAdding() && Datachitietct.value(QStringLiteral("chitietctid")).isNull())
        Datachitietct.setValue(QStringLiteral("chitietctid"), nextLineNumber(run()));
    // Column and adding state are taken before the write, since updateRecord() ends the adding and
    // the move to the new record may change the current column.
    const int col = grid->col();
    const bool adding = Datachitietct.isAdding();
    // A line that could not be written (a full disk) stays as typed, to be
    // written when it is left or saved; the failure has been told.
    const bool written = Datachitietct.updateRecord();
    // After a new line is written, the view may stand on no record. Moving to the line just
    // written makes the checks below read that line and not an empty one.
    if (written && adding && Datachitietct.absolutePosition() < 0 && Datachitietct.lastModified() >= 0) {
        Datachitietct.setBookmark(Datachitietct.lastModified());
        Datachitietct.updateControls();
        grid->setCol(col);
    }
    Datachitietct_Reposition();
    // A bank account put on a line after its amount: the line now counts.
    if (c == NganHangNo || c == TaiKhoanNHNo || c == NganHangCo || c == TaiKhoanNHCo)
        checkBankLine(true);
    // An asset picked for a write-off brings its amount with the asset's name.
    if (c == TenVTTS || c == MaVTTS)
        updateTotal();
    if (c == SoTienVND || c == TyGia || c == NgoaiTe || c == SoLuong || c == DonGia) {
        // The total is summed from the lines in the draft, so it must wait for updateRecord()
        // above; taken earlier it would miss the amount just entered.
        updateTotal();
        const Cells l = currentRowCells();
        if (const std::optional<Side> side = cashSideOfAmount(l))
            KiemTraTonQuy(l[accountColumn(*side)], l[LoaiTien], l[bankAccountColumn(*side)], QStringLiteral("co"), true);
        // Party balances follow the đồng amount only, while the cash check above answers to each
        // of the five number columns.
        if (c == SoTienVND)
            for (const auto& [account, name] : partyBalancesAfterAmount(l))
                HienSoDuTaiKhoan(l[account], l[name], true);
    }
}

void frmnap::checkBankLine(bool afterBox)
{
    // Does nothing when bankSide finds no bank side on the line. afterBox is passed through
    // unchanged to KiemTraTonQuy.
    const Cells l = currentRowCells();
    if (const std::optional<Side> side = bankSide(l))
        KiemTraTonQuy(l[accountColumn(*side)], l[LoaiTien], l[bankAccountColumn(*side)], QStringLiteral("co"), afterBox);
}

void frmnap::updateTotal()
{
    // Summed from the lines the draft holds, each amount exact.
    const vouchers::AmountSum total = mLines.vndTotal();
    // With no amounts on any line the first box is emptied instead of showing a zero. The second
    // box always takes the text shownWhole() gives.
    TxtSoTsovnd->setText(total.isEmpty() ? QString() : total.thousandthsText());
    TxtTsoVND->setText(total.shownWhole());
}

void frmnap::DBGridchitietct_RowColChange(int, int lastCol)
{
    SharedState& g = G();
    forms::DataGrid* grid = DBGridchitietct;
    mLastMessage.clear();
    // The account check and the default currency apply only while the user works in the grid.
    // Moves that code makes with the focus elsewhere pass over them.
    if (isEnteringOrEditing() && QApplication::focusWidget() == grid) {
        const int c = grid->col();
        if (c == DienGiai)
            if (auto* e = qobject_cast<QLineEdit*>(grid->cellEditor()))
                e->deselect();
        g.gDangGoThapPhan = false;
        // The default currency is written only on an existing record. Writing it on the new line
        // would start a record merely because the cursor passed through.
        if (c == LoaiTien && grid->columnText(LoaiTien).trimmed().isEmpty() && grid->currentRecord() >= 0)
            grid->setColumnText(LoaiTien, QStringLiteral("Đồng Việt Nam"));
        const int pos0 = Datachitietct.absolutePosition();
        // An account is checked when the cursor leaves its cell sideways. mGridRowPosition still
        // holds the row from before this move, as it is updated further down, so a change of line
        // fails the comparison; -1 means no line has been noted yet.
        if ((lastCol == TkNo || lastCol == TkCo) && (grid->row() == mGridRowPosition || mGridRowPosition == -1)) {
            const QString tk = Datachitietct.text(lastCol == TkNo ? QStringLiteral("matkno") : QStringLiteral("matkco"));
            if (!tk.isEmpty()) {
                const QString message = accountMessage(tk, lookup::KiemTraTaiKhoan(tk, G().gRsTaiKhoan));
                if (!message.isEmpty())
                    mLastMessage = message;
                if (g.gKetQuaTraCuu == QLatin1String("frmthamkhaodat"))
                    mLastMessage.clear();
                // One message per account and line until a key is pressed:
                // the moves code makes in a row (a save's) repeat none.
                const QString said = QString::number(pos0) + u'|' + QString::number(lastCol) + u'|' + tk;
                if (!mLastMessage.isEmpty() && said == mToldAccount)
                    mLastMessage.clear();
                else if (!mLastMessage.isEmpty())
                    mToldAccount = said;
            }
        }
    }
    if (!mLastMessage.isEmpty())
        showNotice(mLastMessage, NoticeKind::Ok);
    if (isEnteringOrEditing()) {
        const Cells l = currentRowCells();
        for (const auto& [account, name] : partyBalancesOnLine(l))
            HienSoDuTaiKhoan(l[account], l[name], false);
    }
    const int pos = Datachitietct.absolutePosition();
    if (pos != mGridRowPosition) {
        mGridRowPosition = pos;
        // Another line makes the row mark in the buffer out of date. The size is tested because
        // the buffer has no slots until GhiNhoDongChiTiet first runs, and writing to the mark
        // would then be out of range.
        if (mDongDem.size() == kCopyMark + 1)
            mDongDem[kCopyMark] = QStringLiteral("reset");
    }
    // Keeps the cell as it was on entry, with its place: column 14 holding 500.000 is kept as
    // "DBGridchitietctCOT14COT500.000". DBGridchitietct_GotFocus builds the same form, so both
    // must change together.
    if (QApplication::focusWidget() == grid)
        mGiaTriBanDau = QStringLiteral("DBGridchitietctCOT") + QString::number(grid->col()) + QStringLiteral("COT") +
                        grid->columnText(grid->col());
    if (grid->col() != mCotTruoc) {
        mCotTruoc = grid->col();
        CuonLuoiChiTiet();
    }
}

void frmnap::DBGridchitietct_GotFocus(Qt::FocusReason reason)
{
    forms::DataGrid* grid = DBGridchitietct;
    mGiaTriBanDau = QStringLiteral("DBGridchitietctCOT") + QString::number(grid->col()) + QStringLiteral("COT") +
                    grid->columnText(grid->col());
    // Row and column are noted on entry so that the next DBGridchitietct_RowColChange compares
    // with where the user came in, not with where the grid was left.
    mCurrentBox = grid;
    mGridRowPosition = Datachitietct.absolutePosition();
    mCotTruoc = grid->col();
    // A click gives the focus before it picks its cell: scrolled here to the
    // column current before it, the grid would move under the pointer and
    // the click land on another column (the đồng cell for the foreign
    // amount's). The column change of the pick scrolls as it needs.
    if (reason != Qt::MouseFocusReason)
        CuonLuoiChiTiet();
}

void frmnap::DBGridchitietct_DblClick()
{
    MoMayTinh(DBGridchitietct->columnText(DBGridchitietct->col()));
}

void frmnap::CuonLuoiChiTiet()
{
    forms::DataGrid* grid = DBGridchitietct;
    const int c = grid->col();
    if (c < 0)
        return;
    // The distance is measured from the last column this method saw, even if it did not scroll
    // then, which is why mScrolledColumn is set before the early return. A step of at most one
    // column that ends on 14 to 17 does not scroll: going from 16 to 17 keeps the view, while
    // going on to 18 brings up the third zone.
    const int d = qAbs(c - mScrolledColumn);
    mScrolledColumn = c;
    if (d <= 1 && c >= SoTienVND && c <= TyGia)
        return;
    int* zone = nullptr;
    int last = 0;
    // A grid narrower than a zone (a small screen) shows the zone's columns
    // up to its current one: the cell typed in stays in view.
    struct KeepCell {
        // The destructor does the work, so the scroll to the current cell comes after whichever
        // setLeftCol() below was used, on each way out from here on. The early returns above lie
        // before the object exists and do not scroll.
        forms::DataGrid* grid;
        ~KeepCell()
        {
            if (grid->currentIndex().isValid())
                grid->scrollTo(grid->currentIndex());
        }
    } keep{grid};
    // The columns form four zones: 0 to 11, 12 to 16, 17 to 18 and 19 to 24. Each zone keeps its
    // first visible column in its own field, with -1 meaning not worked out yet. The first zone
    // starts at the left edge, at NguonNo if that is shown and at PhongBanNo otherwise.
    if (c <= TaiKhoanNHCo) {
        if (mCotTraiNhom1 == -1) {
            mCotTraiNhom1 = grid->isColumnVisible(NguonNo) ? NguonNo : PhongBanNo;
            grid->setLeftCol(mCotTraiNhom1);
        } else if (grid->leftCol() != mCotTraiNhom1) {
            grid->setLeftCol(mCotTraiNhom1);
        }
        return;
    }
    if (c <= TieuMuc) {
        zone = &mCotTraiNhom2;
        last = TieuMuc;
    } else if (c <= NgoaiTe) {
        zone = &mCotTraiNhom3;
        last = NgoaiTe;
    } else {
        zone = &mCotTraiNhom4;
        last = DonGia;
    }
    // The first column is worked out from the zone's last column, the stored widths and the width
    // of the view, and is then kept until a resize. Widths and view must both be in twips.
    if (*zone < 0)
        *zone = zoneFirstColumn(last, mDoRongCot, forms::toTwips(grid->viewport()->width()));
    if (grid->leftCol() != *zone)
        grid->setLeftCol(*zone);
}

void frmnap::DBGridchitietct_ColResize()
{
    // The zones depend on the widths, so all four are forgotten before CuonLuoiChiTiet() runs
    // again. A hidden column counts as width 0 and takes no room in a zone.
    mCotTraiNhom1 = mCotTraiNhom2 = mCotTraiNhom3 = mCotTraiNhom4 = -1;
    for (int c = 0; c < vouchers::lines::kColumnCount; ++c)
        mDoRongCot[c] = DBGridchitietct->isColumnVisible(c) ? forms::toTwips(DBGridchitietct->columnWidth(c)) : 0;
    CuonLuoiChiTiet();
}

void frmnap::Datachitietct_Reposition()
{
    const int pos = Datachitietct.absolutePosition();
    // Lines are counted from 1 on the label, so position 0 reads "Dòng : 1". GhiNhoDongChiTiet
    // compares this label with "Dòng mới" to recognise a new line, so the two texts must stay the
    // same.
    lbldongchitietct->setText(pos < 0 ? QStringLiteral("Dòng mới") : QStringLiteral("Dòng : ") + QString::number(pos + 1));
    CheckghigiamNSCD->setChecked(readPlainNumber(txtidNSCD->text()) == 1);
    // setChecked() does not emit clicked, so the handler is called by hand. It takes the tick away
    // again when the line has no budget item.
    CheckghigiamNSCD_Click();
    CheckghigiamNSNN->setChecked(readPlainNumber(TxtidNSNN->text()) == 1);
    CheckghigiamNSNN_Click();
}

void frmnap::CheckghigiamNSCD_Click()
{
    // The mark makes sense only with a budget item above zero. Without one the tick is removed and
    // txtidNSCD is left untouched; outside entry and editing the box shows the state but writes
    // nothing.
    if (readPlainNumber(TxtmucNSCD->text()) <= 0) {
        CheckghigiamNSCD->setChecked(false);
        return;
    }
    if (isEnteringOrEditing())
        txtidNSCD->setText(CheckghigiamNSCD->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void frmnap::CheckghigiamNSNN_Click()
{
    if (readPlainNumber(TxtmucNSNN->text()) <= 0) {
        CheckghigiamNSNN->setChecked(false);
        return;
    }
    if (isEnteringOrEditing())
        TxtidNSNN->setText(CheckghigiamNSNN->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

// --- deleting and moving lines ---

void frmnap::XoaDongChiTiet()
{
    forms::DataGrid* grid = DBGridchitietct;
    grid->setFocus(Qt::OtherFocusReason);
    // A cell still being edited is committed first, then the line is numbered and written, so that
    // what gets deleted is a record and not a half-entered line.
    grid->commitEdit();
    if (Datachitietct.isAdding() && Datachitietct.value(QStringLiteral("chitietctid")).isNull())
        Datachitietct.setValue(QStringLiteral("chitietctid"), nextLineNumber(run()));
    Datachitietct.updateRecord();
    if (Datachitietct.recordCount() == 0)
        return;
    // The line under the cursor, by its own identity.
    int record = grid->currentRecord();
    // On the new line there is no record under the cursor, so the line written last is taken. If
    // there is none either, the position stays below zero and the method leaves without asking.
    if (record < 0) {
        if (Datachitietct.lastModified() >= 0)
            Datachitietct.setBookmark(Datachitietct.lastModified());
        record = Datachitietct.absolutePosition();
    } else if (Datachitietct.absolutePosition() != record) {
        Datachitietct.setAbsolutePosition(record);
    }
    if (Datachitietct.absolutePosition() < 0)
        return;
    // The question mentions an asset movement only in edit mode, for a line that
    // isSavedAssetMovement recognises as already having one.
    const bool note = windowMode() == WindowMode::Edit &&
                      isSavedAssetMovement(Datachitietct.text(QStringLiteral("matkno")), Datachitietct.text(QStringLiteral("matkco")),
                                           Datachitietct.text(QStringLiteral("tenvtts")), Datachitietct.text(QStringLiteral("masovtts")),
                                           Datachitietct.text(QStringLiteral("linkCTTS")),
                                           Datachitietct.text(QStringLiteral("LoaibuttoanTS")));
    const QString q = deleteLineQuestion(Datachitietct.text(QStringLiteral("matkno")), Datachitietct.text(QStringLiteral("matkco")),
                                         Datachitietct.text(QStringLiteral("diengiai")),
                                         Datachitietct.text(QStringLiteral("StrsotienVND")), note);
    if (showNotice(q, NoticeKind::YesNo) != QLatin1String("yes"))
        return;
    // The asset movement of such a line goes with the save, not now: a
    // cancelled edit must keep it.
    Datachitietct.deleteCurrent();
    // Deleting the last line leaves the view past the end, so it steps back to the line that is
    // now last.
    if (Datachitietct.eof() && Datachitietct.recordCount() > 0)
        Datachitietct.moveLast();
    if (Datachitietct.recordCount() == 0) {
        TxtTsoVND->clear();
        TxtSoTsovnd->clear();
        return;
    }
    // The line now current goes through the amount check, which works on the current column, hence
    // the move to SoTienVND first. Because checkCodeCell is told to skip the after-update part,
    // writing the line and summing the total follow here.
    grid->setCol(SoTienVND);
    checkCodeCell(SoTienVND, false);
    Datachitietct.updateRecord();
    updateTotal();
}

void frmnap::ChuyenDongChiTiet(bool up)
{
    forms::DataGrid* grid = DBGridchitietct;
    const int col = grid->col();
    grid->commitEdit();
    // The move goes by chitietctid, so a new line needs its number and must be written before
    // moveLine can find it.
    if (Datachitietct.isAdding() && Datachitietct.value(QStringLiteral("chitietctid")).isNull())
        Datachitietct.setValue(QStringLiteral("chitietctid"), nextLineNumber(run()));
    Datachitietct.updateRecord();
    const int record = grid->currentRecord();
    if (record < 0)
        return;
    Datachitietct.setAbsolutePosition(record);
    // Despite its name, accountNumber holds the line's chitietctid.
    const qint64 accountNumber = Datachitietct.value(QStringLiteral("chitietctid")).toLongLong();
    const int pos = Datachitietct.absolutePosition();
    qint64 movedId = accountNumber;
    // The first line cannot go up nor the last down: with three lines, position 2 is not below 3 -
    // 1, so the method returns without touching the draft.
    if (up && pos > 0)
        movedId = moveLine(run(), accountNumber, true);
    else if (!up && pos < Datachitietct.recordCount() - 1)
        movedId = moveLine(run(), accountNumber, false);
    else
        return;
    // The view is read again to show the new order, and the moved line is then found by the number
    // moveLine returned, with the column restored, so the cursor travels with the line.
    Datachitietct.refresh();
    if (Datachitietct.findFirst(QStringLiteral("chitietctid"), movedId))
        grid->setCol(col);
}

// --- picks of materials and assets ---

std::optional<lookup::Pick> frmnap::openStockPicker()
{
    // A pick is asked for: until one is made the shared answer says none.
    lookup::clearSharedPick(G());
    if (stockPicker())
        return stockPicker()();
    const WriteContext ctx = run();
    // All stock rows are offered here, including those with nothing left, unlike inStock, which
    // looks only at quantities above zero.
    const db::Recordset rs = db::Recordset::snapshot(
        ctx.db(), QStringLiteral("SELECT * FROM %1 ORDER BY tenkho, masovtts, id")
                      .arg(ctx.finance.qualify(QStringLiteral("TonghopVattuHH"))));
    return frmvattu::pickStockRow(run(), rs, window());
}

void frmnap::ApDungVatTuTaiSan(const QString& kind, const std::optional<lookup::Pick>& picked)
{
    SharedState& g = G();
    // Nothing is written without a pick, for a pick from a table other than these two, or when the
    // voucher is not being entered or edited.
    if (!picked || (picked->first != QLatin1String("tonghopvattuHH") && picked->first != QLatin1String("TSCD")))
        return;
    if (!isEnteringOrEditing())
        return;
    forms::DataGrid* grid = DBGridchitietct;
    db::Recordset r = picked->row;
    auto set = [grid](int col, const QString& t) { grid->setColumnText(col, t); };
    auto remember = [&](const QString& stock) {
        // Must be called after the code and name cells are set, since it builds the material key
        // from them. The "code|name" form is the one DBGridchitietct_BeforeColUpdate compares with
        // when it looks for the stock cap.
        mPickedStockQuantity = stock;
        mPickedStockRow = Datachitietct.isAdding() || Datachitietct.absolutePosition() < 0
                             ? 0
                             : Datachitietct.value(QStringLiteral("id")).toLongLong();
        mPickedStockMaterial = grid->columnText(MaVTTS).trimmed() + u'|' + grid->columnText(TenVTTS).trimmed();
    };
    if (kind.compare(QLatin1String("xuatvattu"), Qt::CaseInsensitive) == 0) {
        set(TenVTTS, r.text(QStringLiteral("tenVTTS")));
        TxttenloaiVTTS->setText(r.text(QStringLiteral("tenVTTS")));
        const QString store = r.text(QStringLiteral("tenkho"));
        set(DoiTuongCo, store);
        // The store stands as the credit party, and its unit comes from the list row isListed has
        // just stopped on. A store not in the list leaves the unit cell as it was.
        if (isListed(g.gRsDoiTuong, "tendoituong", store))
            set(PhongBanCo, g.gRsDoiTuong.text(QStringLiteral("tenphongban")));
        set(MaVTTS, r.text(QStringLiteral("masoVTTS")));
        set(DonViTinh, r.text(QStringLiteral("donvitinh")));
        set(SoLuong, r.text(QStringLiteral("strsoluongton")));
        set(DonGia, r.text(QStringLiteral("strdongia")));
        // The quantity in stock is remembered before the check runs. With DonGia current,
        // checkCodeCell then derives the amounts from quantity and price, writes the line and
        // updates the total.
        remember(r.text(QStringLiteral("strsoluongton")));
        grid->setCol(DonGia);
        checkCodeCell(DonGia);
        return;
    }
    TxtIDloaitien->setText(QString::number(vouchers::kAssetRepointedMark));
    const QVariant increaseVoucher = r.value(QStringLiteral("IDCTtang"));
    const QString k = QString::number(increaseVoucher.toLongLong());
    const WriteContext ctx = run();
    // An increase voucher number of more than four digits is taken as the link at once. A shorter
    // one, such as 321, counts only if some voucher line already carries it as IDTSCD; otherwise,
    // and for null or zero, a new key is made.
    if (k.size() > 4) {
        TxtIDTSCD->setText(k);
    } else {
        bool linked = false;
        if (increaseVoucher.toLongLong() > 0) {
            const QVariant v = ctx.db().scalar(QStringLiteral("SELECT IDTSCD FROM %1 WHERE IDTSCD = ? LIMIT 1")
                                                   .arg(ctx.finance.qualify(QStringLiteral("chitietct"))),
                                               {increaseVoucher.toLongLong()});
            linked = v.isValid() && !v.isNull();
        }
        if (linked) {
            TxtIDTSCD->setText(k);
        } else {
            // A new link key; the asset takes it with the save.
            qint64 idct = Datachitietct.value(QStringLiteral("idct")).toLongLong();
            // A line without a voucher number of its own yet uses that of the voucher in Data1.
            if (idct <= 0)
                idct = Data1.value(QStringLiteral("id")).toLongLong();
            // The key joins the last five digits of the voucher's id with the minutes and seconds:
            // id 1234567 at 10:45:30 gives 345674530. Converting to a number drops leading zeros,
            // so id 1200045 at the same time gives 454530.
            const QString key = QString::number(idct).right(5) + QTime::currentTime().toString(QStringLiteral("hhmmss")).right(4);
            TxtIDTSCD->setText(QString::number(key.toLongLong()));
        }
    }
    set(TenVTTS, r.text(QStringLiteral("tents")));
    set(MaVTTS, r.text(QStringLiteral("sohieuTS")));
    set(DonViTinh, r.text(QStringLiteral("donvitinh")));
    set(SoLuong, r.text(QStringLiteral("strsoluong")));
    remember(r.text(QStringLiteral("strsoluong")));
    // Writing off the remaining value puts that value in as the amount. The unit price is handed
    // over as an expression of value over quantity, so 9000000 with quantity 3 is worked out from
    // "9000000/3". The depreciation branch does the same with the accumulated amount.
    if (like(kind, "Ghi gi?m GT c?n l?i")) {
        set(PhongBanCo, r.text(QStringLiteral("tenphongban")));
        set(SoTienVND, r.text(QStringLiteral("strgiatriconlai")));
        set(DonGia, TinhBieuThuc(r.text(QStringLiteral("strgiatriconlai")) + u'/' + r.text(QStringLiteral("strsoluong")), 102));
        grid->setCol(TenVTTS);
        g.gCanCapNhatLuoi = QStringLiteral("cancapnhatdbgrid");
    } else if (like(kind, "Ghi * hao m?n")) {
        set(SoTienVND, r.text(QStringLiteral("Strsotienhaomonluyke")));
        set(DonGia, TinhBieuThuc(r.text(QStringLiteral("Strsotienhaomonluyke")) + u'/' + r.text(QStringLiteral("strsoluong")), 102));
        grid->setCol(TenVTTS);
        g.gCanCapNhatLuoi = QStringLiteral("cancapnhatdbgrid");
    } else {
        set(DonGia, r.text(QStringLiteral("strdongia")));
    }
    // The numbers behind the cells written here: the checks that follow
    // derive nothing for the asset columns, and the total is summed from
    // these numbers.
    const std::pair<QLineEdit*, int> twins[] = {{Txtsotienvnd, SoTienVND}, {Txtsoluong, SoLuong}, {Txtdongia, DonGia}};
    // Runs after the branches above so that the boxes take the final cell texts. SoTienVND is read
    // even where no branch has set it, and its box then follows what the line already held.
    for (const auto& [box, col] : twins)
        box->setText(plainNumberText(DocSo(grid->columnText(col), 1000)));
}

void frmnap::ListloaibuttoanTS_DblClick()
{
    if (isEnteringOrEditing() && ListloaibuttoanTS->currentItem()) {
        // The column is made current before the check, which goes by the current column and may
        // blank the kind if the line has no asset account. Only then is the line written.
        DBGridchitietct->setCol(LoaiButToanTS);
        DBGridchitietct->setColumnText(LoaiButToanTS, ListloaibuttoanTS->currentItem()->text());
        checkCodeCell(LoaiButToanTS, false);
        Datachitietct.updateRecord();
    }
    // If the list had the focus, this takes it away, and ListFocusWatcher hides the list as a
    // result.
    DBGridchitietct->setFocus(Qt::OtherFocusReason);
}

// --- the row buffer ---

void frmnap::GhiNhoDongChiTiet(RowMemory what)
{
    // mDongDem holds one slot per column plus, at kCopyMark, a note of where the row came from: a
    // row number after reading, "f6cu" for the kept copy, "reset" after the cursor changed line.
    // mDongDemLuu is the kept copy and has the columns only. Both get their size on first use.
    if (mDongDem.size() != kCopyMark + 1)
        mDongDem = QStringList(kCopyMark + 1, QString());
    if (mDongDemLuu.size() != vouchers::lines::kColumnCount)
        mDongDemLuu = QStringList(vouchers::lines::kColumnCount, QString());
    auto save = [this] {
        // The bank and budget names are kept together with the columns, so that KeptCopy brings
        // back both halves of the same line.
        for (int i = 0; i < vouchers::lines::kColumnCount; ++i)
            mDongDemLuu[i] = mDongDem[i];
        mRowCounterNamesKept = mRowCounterNames;
        mDongDem[kCopyMark] = QStringLiteral("f6cu");
    };
    // Reads a line of the draft as the grid shows it.
    auto read = [this](int row, bool withAsset) {
        for (int i = 0; i < vouchers::lines::kColumnCount; ++i) {
            // Slot 19 holds the asset's id, not the posting kind. It is cleared for the last line
            // shown, so that copying the line does not carry over its link to an asset.
            if (i == 19 && !withAsset) {
                mDongDem[19].clear();
                continue;
            }
            const QVariant v = mLines.value(row, slotField(i));
            // A null field leaves its slot as it was; the named fields below behave alike.
            if (v.isValid() && !v.isNull())
                mDongDem[i] = forms::shownText(v);
        }
        for (const char* f : kNamedFields) {
            const QVariant v = mLines.value(row, QLatin1String(f));
            if (v.isValid() && !v.isNull())
                mRowCounterNames[QString::fromLatin1(f).toLower()] = v.toString();
        }
        mDongDem[kCopyMark] = QString::number(row);
    };
    const int count = mLines.rowCount();
    if (what == RowMemory::LastLineShown) {
        if (count == 0)
            return;
        read(count - 1, false);
        // Follows read() so that the mark ends as "f6cu" and not as the row number.
        save();
    } else if (what == RowMemory::LineAbove) {
        if (count == 0)
            return;
        const int pos = Datachitietct.absolutePosition();
        // The first line has nothing above it, so the buffer as it stands is kept and marked.
        if (pos == 0) {
            save();
            return;
        }
        const bool newLine = lbldongchitietct->text().compare(QLatin1String("Dòng mới"), Qt::CaseInsensitive) == 0;
        // On a new line the one above is the last of the draft; otherwise it is the one before, so
        // position 3 reads row 2. The bounds are tested again because the view and the draft are
        // counted separately.
        const int row = newLine || pos < 0 ? count - 1 : pos - 1;
        if (row >= 0 && row < count)
            read(row, true);
    } else if (what == RowMemory::KeptCopy) {
        for (int i = 0; i < vouchers::lines::kColumnCount; ++i)
            mDongDem[i] = mDongDemLuu[i];
        mRowCounterNames = mRowCounterNamesKept;
        mDongDem[kCopyMark] = QStringLiteral("f6cu");
    }
}
