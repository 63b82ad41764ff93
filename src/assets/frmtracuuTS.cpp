// The asset search dialog: its controls and lists, the key rules of its
// boxes, the date boxes, and its three buttons.
#include "assets/frmtracuuTS.h"

#include "assets/assetsearch.h"
#include "assets/frmTSCD.h"
#include "lookup/frmthamkhao.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/keys.h"
#include "platform/forms/namedwidgets.h"
#include "core/globals.h"
#include "core/messages.h"
#include "ui/numberbox_ui.h"
#include "core/shell.h"
#include "core/writecontext.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Holds the one loaded dialog. The QPointer turns null by itself when the dialog is destroyed, for
// instance together with its parent window.
QPointer<frmtracuuTS>& loaded()
{
    static QPointer<frmtracuuTS> w;
    return w;
}

} // namespace

frmtracuuTS::frmtracuuTS(const RunContext& run, QWidget* parent)
    : forms::FormDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                    Qt::MSWindowsFixedSizeDialogHint),
      SearchFrame(this, {.forceYear = false,
                         .numberKeysWhileDecimal = true,
                         .copy = &SaoChepSoChon,
                         .paste = &pasteText}),
      run_(run)
{
    setObjectName(QStringLiteral("frmtracuuTS"));
    setWindowTitle(QStringLiteral("Tra cứu tài sản"));
    setModal(true);
    buildControls();
    // load() returns whatever is registered here, not the pointer it got from new, so the
    // constructor has to register the dialog.
    loaded() = this;
    connect(cmdtracuu, &QPushButton::clicked, this, &frmtracuuTS::cmdtracuu_Click);
    connect(cmdxoa, &QPushButton::clicked, this, &frmtracuuTS::cmdxoa_Click);
    connect(cmdclose, &QPushButton::clicked, this, &frmtracuuTS::cmdclose_Click);
}

frmtracuuTS::~frmtracuuTS()
{
    // After formUnload a newer dialog may already be registered while this one still waits for
    // deletion; the comparison keeps its destructor from wiping that entry.
    if (loaded() == this)
        loaded() = nullptr;
}

frmtracuuTS* frmtracuuTS::instance() { return loaded(); }

// Builds the dialog on first use and hands out the same one afterwards, with its boxes as the last
// search left them. The caller still has to call startFrom before showing it.
frmtracuuTS* frmtracuuTS::load(const RunContext& run)
{
    if (!loaded()) {
        auto* w = new frmtracuuTS(run, QApplication::activeWindow());
        w->Form_Load();
    } else {
        // A kept dialog may have been created for an earlier run context, so it takes over the
        // caller's; the queries in startFrom and the search itself read run_.
        loaded()->run_.set(run);
    }
    return loaded();
}

// The order of the steps matters: the boxes are created by name, takeBoxes assigns them to
// members, buildLists places lists over some of those members, and layOutRows needs both the boxes
// and the lists.
void frmtracuuTS::buildControls()
{
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(6, 4, 6, 4);
    top->setSpacing(4);
    // The layout holds the dialog at its size hint, so the user cannot resize it.
    top->setSizeConstraint(QLayout::SetFixedSize);

    top->addLayout(titleBand(QStringLiteral("Tra cứu tài sản")));

    // The boxes, each under its object name.
    QHash<QString, QLineEdit*> by;
    // The object name given here is also the key under which searchCriteria passes the box's text,
    // so renaming a box changes the criterion it fills.
    for (const QString& n : assetsearch::criteriaBoxNames()) {
        auto* e = new QLineEdit(this);
        e->setObjectName(n);
        e->setMinimumWidth(90);
        by.insert(n, e);
        mCriteriaBoxes << e;
    }
    takeBoxes(by);
    // Each number box must also be among the criteria boxes: a name missing from the hash would
    // give a null pointer here. The list kept in mNumberBoxes decides later which boxes are
    // evaluated as expressions.
    for (const QString& n : assetsearch::numberBoxNames()) {
        mNumberBoxes << by.value(n);
        by.value(n)->setAlignment(Qt::AlignRight);
    }
    QList<QLineEdit*> dates;
    for (const QString& n : assetsearch::dateBoxNames())
        dates << by.value(n);
    watchDates(dates);
    buildLists();

    Checkhaomonsai = new QCheckBox(QStringLiteral("Tỷ lệ hao mòn cần kiểm tra lại"), this);
    Checkhaomonsai->setObjectName(QStringLiteral("Checkhaomonsai"));
    // Never shown and given no place in the rows: it only carries the in-use choice from startFrom
    // to searchCriteria.
    Optiondangsudung = new QRadioButton(QStringLiteral("TS đang sử dụng"), this);
    Optiondangsudung->setObjectName(QStringLiteral("Optiondangsudung"));
    Optiondangsudung->setChecked(true);
    Optiondangsudung->hide();
    layOutRows(top);
}

void frmtracuuTS::takeBoxes(const QHash<QString, QLineEdit*>& by)
{
    // A name that is not in the hash yields a null member without any message, and the lookup is
    // case-sensitive. The spelling must therefore match criteriaBoxNames exactly, as with
    // txtSohieuct beside Txtngayct1.
    const auto b = [&](const char* n) { return by.value(QLatin1String(n)); };
    Txtphongban = b("Txtphongban");
    Txtbophan = b("Txtbophan");
    Txttenloaits = b("Txttenloaits");
    TxtMaloaiTS = b("TxtMaloaiTS");
    Txtdonvitinh = b("Txtdonvitinh");
    Txttents = b("Txttents");
    Txtsohieuts = b("Txtsohieuts");
    Txttylehaomon = b("Txttylehaomon");
    Txtnam = b("Txtnam");
    Txtnamnhapso = b("Txtnamnhapso");
    Txtsoluong = b("Txtsoluong");
    Txtsoluongtang = b("Txtsoluongtang");
    Txtsoluonggiam = b("Txtsoluonggiam");
    Txtdongia = b("Txtdongia");
    Txtdongiatang = b("Txtdongiatang");
    Txtdongiagiam = b("Txtdongiagiam");
    Txtnguyengia = b("Txtnguyengia");
    Txtnguyengiatang = b("Txtnguyengiatang");
    Txtnguyengiagiam = b("Txtnguyengiagiam");
    Txtsotienhaomondauso = b("Txtsotienhaomondauso");
    TxtSohaomontang = b("TxtSohaomontang");
    TxtSohaomongiam = b("TxtSohaomongiam");
    Txtsotienhaomonluyke = b("Txtsotienhaomonluyke");
    Txtgiatriconlai = b("Txtgiatriconlai");
    Txtquycach = b("Txtquycach");
    Txtphukien = b("Txtphukien");
    Txtbaohanh = b("Txtbaohanh");
    Txtxuatxu = b("Txtxuatxu");
    Txtnamsudung = b("Txtnamsudung");
    Txtngayct1 = b("Txtngayct1");
    Txtngayct2 = b("Txtngayct2");
    txtSohieuct = b("txtSohieuct");
    TxtLoaibuttoanTS = b("TxtLoaibuttoanTS");
    Txtnoisua = b("Txtnoisua");
    Txtnoidungsua = b("Txtnoidungsua");
    Txtngayctsua1 = b("Txtngayctsua1");
    Txtngayctsua2 = b("Txtngayctsua2");
    TxtSohieuctsua = b("TxtSohieuctsua");
    TxtSotiensua = b("TxtSotiensua");
    TxtNgaynghiemthu = b("TxtNgaynghiemthu");
    TxtTennguoinghiemthu = b("TxtTennguoinghiemthu");
    TxtNoidungnhiemthu = b("TxtNoidungnhiemthu");
    TxtghichusuaTS = b("TxtghichusuaTS");
    TxtNgaygiao1 = b("TxtNgaygiao1");
    TxtNgaygiao2 = b("TxtNgaygiao2");
    TxtTenphongbangiao = b("TxtTenphongbangiao");
    TxtTenphongbannhan = b("TxtTenphongbannhan");
    TxtghichuchuyengiaoTS = b("TxtghichuchuyengiaoTS");
}

// Each list shows one column and delivers another, the bound one, to its box. The last argument
// tells whether a pick is added to the box's text or replaces it; only the unit and kind-name
// lists add.
void frmtracuuTS::buildLists()
{
    // The lists lie under their boxes, leaving their drop-down buttons.
    const auto list = [&](const char* name, QLineEdit* box, forms::DataView* source, const char* shown,
                          const char* bound, bool appendCondition) {
        auto* c = new forms::DataCombo(this);
        c->setObjectName(QLatin1String(name));
        c->setRowSource(source);
        c->setListField(QLatin1String(shown));
        c->setBoundColumn(QLatin1String(bound));
        layOver(c, box);
        // The list and box pointers are captured by value, since the helper's locals are gone by
        // the time a pick is made. With this as the context, the connection ends with the dialog.
        connect(c, &forms::DataCombo::listClicked, this, [this, c, box, appendCondition] { pickFromList(c, box, appendCondition); });
        return c;
    };
    DBCombophongban = list("DBCombophongban", Txtphongban, &Datatenphongbandanhap, "tenphongban", "tenphongban", true);
    DBCombobophan = list("DBCombobophan", Txtbophan, &Databophandanhap, "bophan", "bophan", false);
    // This list and the next show the same column of the same source, but a pick here puts the
    // kind's name in its box while the next one delivers its code.
    DBComboloaits = list("DBComboloaits", Txttenloaits, &Dataloaitsdanhap, "taisandanhap", "tenloaits", true);
    DBCombomaloaiTS = list("DBCombomaloaiTS", TxtMaloaiTS, &Dataloaitsdanhap, "taisandanhap", "maloaits", false);
    DBComboloaibuttoanTS =
        list("DBComboloaibuttoanTS", TxtLoaibuttoanTS, &DataloaibuttoanTS, "LoaichitietNGHM", "LoaichitietNGHM", false);
    DBCombonam = list("DBCombonam", Txtnam, &Datanam, "nam", "nam", false);
}

// The rows table drives both the grid and the tab order, so moving an entry in it changes the two
// together.
void frmtracuuTS::layOutRows(QVBoxLayout* top)
{
    // A listed box is laid out as its list.
    const auto in = [this](QLineEdit* box) -> QWidget* {
        // listBoxes() maps a list to its box; this searches it backwards and falls back to the box
        // itself when no list covers it.
        for (auto it = listBoxes().cbegin(); it != listBoxes().cend(); ++it)
            if (it.value() == box)
                return it.key();
        return box;
    };
    struct CaptionedBox {
        const char* caption;
        QWidget* w;
    };
    const QList<QList<CaptionedBox>> rows = {
        {{"Tên đơn vị", in(Txtphongban)}, {"Tên phòng, bộ phận", in(Txtbophan)}},
        {{"Tên loại TS", in(Txttenloaits)}, {"Mã loại TS", in(TxtMaloaiTS)}, {"ĐV tính", Txtdonvitinh}},
        {{"Tên TS", Txttents}, {"Số hiệu TS", Txtsohieuts}, {"Mức HM", Txttylehaomon}},
        {{"Năm", in(Txtnam)},
         {"Năm nhập sổ", Txtnamnhapso},
         {"Số lượng", Txtsoluong},
         {"Số lượng tăng", Txtsoluongtang},
         {"Số lượng giảm", Txtsoluonggiam}},
        {{"Đơn giá", Txtdongia}, {"Đơn giá tăng", Txtdongiatang}, {"Đơn giá giảm", Txtdongiagiam}},
        {{"Nguyên giá", Txtnguyengia}, {"Ng.giá tăng", Txtnguyengiatang}, {"Ng.giá giảm", Txtnguyengiagiam}},
        {{"H.mòn đầu sổ", Txtsotienhaomondauso}, {"Tăng H.mòn", TxtSohaomontang}, {"Giảm H.mòn", TxtSohaomongiam}},
        {{"H.mòn luỹ kế", Txtsotienhaomonluyke}, {"Giá trị còn lại", Txtgiatriconlai}, {"", Checkhaomonsai}},
        {{"Quy cách", Txtquycach}, {"Phụ kiện", Txtphukien}},
        {{"Bảo hành", Txtbaohanh}, {"Nơi SX, năm SX", Txtxuatxu}, {"Năm SD", Txtnamsudung}},
        {{"Ngày CT : Từ", Txtngayct1}, {"Đến", Txtngayct2}, {"Số hiệu CT", txtSohieuct}},
        {{"Loại bút toán TS", in(TxtLoaibuttoanTS)}, {"Nơi sửa TS", Txtnoisua}, {"Nội dung sửa", Txtnoidungsua}},
        {{"Ngày CT sửa TS : Từ", Txtngayctsua1}, {"Đến", Txtngayctsua2}, {"Số hiệu CT sửa TS", TxtSohieuctsua}},
        {{"Số tiền sửa TS", TxtSotiensua},
         {"Ngày nghiệm thu SC :", TxtNgaynghiemthu},
         {"Người nghiệm thu", TxtTennguoinghiemthu}},
        {{"N.dung nghiệm thu", TxtNoidungnhiemthu}, {"Ghi chú sửa TS", TxtghichusuaTS}},
        {{"Ngày chuyển giao TS : Từ", TxtNgaygiao1}, {"Đến", TxtNgaygiao2}, {"Đơn vị giao TS", TxtTenphongbangiao}},
        {{"Đơn vị nhận TS", TxtTenphongbannhan}, {"Ghi chú giao nhận TS", TxtghichuchuyengiaoTS}},
    };
    // Ten grid columns: a row of n pairs spreads them over the line.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    // Thirty divides evenly by the row sizes in use: two pairs span 15 columns each, three span
    // 10, five span 6. A row of four would get 30 / 4 = 7 each and leave two columns empty at the
    // right.
    constexpr int kColumnWidth = 30;
    for (int r = 0; r < rows.size(); ++r) {
        const QList<CaptionedBox>& row = rows[r];
        const int span = kColumnWidth / int(row.size());
        for (int i = 0; i < row.size(); ++i) {
            auto* h = new QHBoxLayout;
            // The check box has an empty caption because it carries its own text, so no label is
            // made for it.
            if (*row[i].caption) {
                auto* l = new QLabel(QString::fromUtf8(row[i].caption), this);
                // For a list the label's buddy is the box it covers, which is where typing goes. A
                // plain widget fails the cast, the lookup gives null, and the widget itself
                // becomes the buddy.
                l->setBuddy(listBoxes().value(qobject_cast<forms::DataCombo*>(row[i].w), nullptr)
                                ? static_cast<QWidget*>(listBoxes().value(qobject_cast<forms::DataCombo*>(row[i].w)))
                                : row[i].w);
                h->addWidget(l);
            }
            h->addWidget(row[i].w, 1);
            grid->addLayout(h, r, i * span, 1, span);
        }
    }
    top->addLayout(grid);

    // Tab goes through the boxes row by row, then the check box and the buttons.
    QList<QWidget*> chain;
    for (const QList<CaptionedBox>& row : rows)
        for (const CaptionedBox& c : row) {
            auto* combo = qobject_cast<forms::DataCombo*>(c.w);
            // A list is replaced by its box here too, so Tab stops at the text and not at the
            // combo. The check box is one of the row entries and takes its turn there.
            chain << (combo ? static_cast<QWidget*>(listBoxes().value(combo)) : c.w);
        }
    chain << cmdtracuu << cmdxoa << cmdclose;
    chainTabs(chain);
}

bool frmtracuuTS::isNumberBox(const QWidget* w) const
{
    for (QLineEdit* b : mNumberBoxes)
        if (b == w)
            return true;
    return false;
}

// Run by load() only for a newly built dialog; a dialog that was merely hidden does not pass here
// again.
void frmtracuuTS::Form_Load()
{
    G().gDangGoThapPhan = false;
    mShiftPhimCuoi = 0;
    adjustSize();
}

// Prepares the dialog for one opening. Units, sections and kinds come from the caller's
// recordsets, while entry types and years are read anew from the chitietNGHM table of the current
// run. The boxes' texts are not touched.
void frmtracuuTS::startFrom(bool inUse, const db::Recordset& units, const db::Recordset& sections,
                            const db::Recordset& kinds)
{
    Optiondangsudung->setChecked(inUse);
    Datatenphongbandanhap.setRecordset(units);
    Databophandanhap.setRecordset(sections);
    Dataloaitsdanhap.setRecordset(kinds);
    // Both queries leave out empty values, and NULL as well, since NULL<>'' is not true in SQL.
    // The %1 is filled with the qualified table name below.
    for (auto [view, sql] : {std::pair<forms::DataView*, const char*>{
                                 &DataloaibuttoanTS,
                                 "SELECT DISTINCT LoaichitietNGHM FROM %1 WHERE LoaichitietNGHM<>'' ORDER BY 1"},
                             {&Datanam, "SELECT DISTINCT nam FROM %1 WHERE nam<>'' ORDER BY 1"}}) {
        view->setDatabase(run_->assets);
        view->setRecordsetType(forms::DataView::Type::Snapshot);
        view->setRecordSource(QString::fromLatin1(sql).arg(run_->assets.qualify(QStringLiteral("chitietNGHM"))));
        view->refresh();
    }
    // Comes last because the lists are filled from the sources set above.
    loadLists();
}

void frmtracuuTS::loadLists()
{
    for (forms::DataCombo* c : listBoxes().keys()) {
        c->refill();
        // No entry stays selected after a refill, so a list opens without a choice that the user
        // never made.
        c->setCurrentIndex(-1);
    }
}

// Moves a pick into the box under the list. With appending, a box holding A becomes A;B after B is
// picked, and an empty box simply becomes B. Picking A twice gives A;A, as repeats are not
// filtered. Without appending the pick replaces the text.
void frmtracuuTS::pickFromList(forms::DataCombo* list, QLineEdit* box, bool appendCondition)
{
    if (list->currentIndex() < 0)
        return;
    const QString v = list->boundText();
    // Units and kinds chosen one after another become alternatives.
    box->setText(appendCondition && !box->text().isEmpty() ? box->text() + u';' + v : v);
    // The focus returns to the box so that typing and the key rules go on there.
    box->setFocus(Qt::OtherFocusReason);
}

// Returning true swallows the key press; false lets it go on to the focused control. The work
// bound to a key is done in Form_KeyUp, on release.
bool frmtracuuTS::formKeyDown(QKeyEvent* e)
{
    // Enter and Esc never reach a box, nor close the dialog; Ctrl+Enter and
    // Ctrl+Shift+D put nothing in a box either.
    const int k = e->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape)
        return true;
    // F4 empties a box on release; a listed box's list must not drop down.
    if (k == Qt::Key_F4)
        return true;
    if (k == Qt::Key_D && (e->modifiers() & Qt::ControlModifier) && (e->modifiers() & Qt::ShiftModifier))
        return true;
    return false;
}

// The shared search steps go first and may use the key up. Otherwise the key completes what was
// typed: a number box has its expression evaluated, and a unit, section or kind box has its
// abbreviation expanded.
void frmtracuuTS::Form_KeyUp(int keyCode, int shift)
{
    bool served = false;
    // The cast gives null when the returned widget is not a line edit, and the test below then
    // leaves.
    auto* box = qobject_cast<QLineEdit*>(firstKeyUpSteps(keyCode, shift, served));
    if (served)
        return;
    SharedState& g = G();
    if (!box || (keyCode != 13 && keyCode != 32 && keyCode != 188))
        return;
    if (isNumberBox(box)) {
        TinhOBieuThuc(box);
    } else if (box == Txtphongban || box == Txtbophan) {
        // Unit and section boxes share one lookup, the same recordset and columns. The two kind
        // boxes also share a recordset, but each expands into its own column.
        expandAbbreviationIn(box, keyCode, g.gRsPhongBan, QStringLiteral("tenphongban"), QStringLiteral("Maphongban"));
    } else if (box == Txttenloaits) {
        expandAbbreviationIn(box, keyCode, g.gRsLoaiTS, QStringLiteral("tenloaits"));
    } else if (box == TxtMaloaiTS) {
        expandAbbreviationIn(box, keyCode, g.gRsLoaiTS, QStringLiteral("maloaits"));
    }
}

// Collects the raw texts, empty ones included, without checking them; a faulty entry is reported
// by the search through its result. The rate check box is not a criterion, as cmdtracuu_Click
// handles it separately.
assetsearch::Criteria frmtracuuTS::searchCriteria() const
{
    assetsearch::Criteria tc;
    for (QLineEdit* b : mCriteriaBoxes)
        tc.set(b->objectName(), b->text());
    tc.inUse = Optiondangsudung->isChecked();
    return tc;
}

void frmtracuuTS::hideWindow()
{
    // Hidden, not unloaded: the boxes keep their texts for the next search.
    hide();
}

// Runs either the rate check, which ignores the boxes, or the search by criteria. Both return the
// same kind of result, so failure and success are handled once for the two.
void frmtracuuTS::cmdtracuu_Click()
{
    const RunContext& ctx = run_;
    assetsearch::SearchResult result;
    if (Checkhaomonsai->isChecked()) {
        // The check runs once per tick.
        Checkhaomonsai->setChecked(false);
        result = assetsearch::checkDepreciationRates(ctx);
    } else {
        shell::waitCursor(true);
        result = assetsearch::searchAssets(ctx, searchCriteria());
        shell::waitCursor(false);
    }
    // On failure the dialog stays open with its texts. Not each failure belongs to a box, hence
    // the null test before the focus is moved.
    if (!result.done) {
        if (QLineEdit* b = boxNamed(result.faultBox))
            b->setFocus(Qt::OtherFocusReason);
        showNotice(result.message, NoticeKind::Ok);
        return;
    }
    // Hiding a dialog run by exec() also ends that call. The asset window then reads the rows
    // marked idcu=1, which must happen now, before an import can write other values there. Without
    // an asset window the marks are simply not shown.
    hideWindow();
    if (frmTSCD* w = frmTSCD::instance())
        w->showChosenAsset();
}

void frmtracuuTS::cmdxoa_Click()
{
    clearBoxes();
}

// Closing only hides the dialog, so the next load() finds it again with the texts still in its
// boxes.
void frmtracuuTS::cmdclose_Click()
{
    shell::waitCursor(false);
    hideWindow();
}

void frmtracuuTS::formUnload()
{
    G().gDangMoTraCuu = false;
    // Deregistered at once, although deleteLater destroys the dialog only when control is back in
    // the event loop. A load() in between must build a new dialog and not return the one about to
    // go.
    if (loaded() == this)
        loaded() = nullptr;
    deleteLater();
}
