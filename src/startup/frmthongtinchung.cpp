/*
 * Builds a modal window that edits the first row of the table thongtinchung and saves it when the
 * window closes. The constructor makes the controls and fills options, rates and the preparer's
 * name from the shared databases; NapSuaThongTinChung then attaches the row to Data1, whose
 * Reposition splits the address and loads the district list. Some columns hold packed text, so the
 * visible boxes are unpacked on loading and joined again in cmdCancel_Click before saveInfo
 * collects the changes. The flag draft_.closing keeps the focus and reposition handlers quiet
 * meanwhile, and goes back to false if the user chooses to stay.
 */
#include "startup/frmthongtinchung.h"
#include "ui/runcontext_ui.h"
#include "core/runcontext.h"
#include "platform/forms/namedwidgets.h"
#include "startup/unitinfo.h"
#include "startup/unitinfodraft.h"
#include "core/writecontext.h"
#include "core/writefailure.h"
#include "startup/databases.h"
#include "startup/datafiles.h"
#include "ui/frmtbao.h"
#include "core/globals.h"
#include "core/messages.h"
#include "startup/referencelists.h"
#include "core/sortcode.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/dataview.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// The same table name is looked up in two databases: the reference one holds the row edited here,
// the local one is asked first for the preparer's name.
const QString kCommonInfoTable = QStringLiteral("thongtinchung");

QRadioButton* makeOption(QWidget* parent, const char* name, const QString& caption)
{
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(QLatin1String(name));
    return r;
}

// The list has no rows yet: connectLists gives it its view, its shown column and the column whose
// value goes into the box.
forms::DataCombo* listCombo(QWidget* parent, const char* name)
{
    auto* c = new forms::DataCombo(parent);
    c->setObjectName(QLatin1String(name));
    // Only its button shows beside the box it fills.
    c->setFixedWidth(22);
    return c;
}

// The view has no rows until loadFromRecord gives it a recordset or a query. Its error handler
// marks every error as handled, so a failed read does not stop the window from opening.
forms::DataView* makeView(QObject* parent, const char* name)
{
    auto* v = new forms::DataView(parent);
    v->setObjectName(QLatin1String(name));
    // Lists that cannot be read stay empty, without a message.
    QObject::connect(v, &forms::DataView::Error, v, [](int, const QString&, bool* handled) { *handled = true; });
    return v;
}

// A captioned row of a page's grid: the caption, the box and the list
// beside it, if any.
void addCaptionedRow(QGridLayout* g, int& row, const QString& caption, QWidget* box, QWidget* list = nullptr)
{
    // The caption gets the same parent as the box, so both belong to the page and are destroyed
    // with it.
    auto* l = new QLabel(caption, box->parentWidget());
    l->setBuddy(box);
    g->addWidget(l, row, 0);
    if (list) {
        auto* h = new QHBoxLayout;
        h->setSpacing(0);
        h->addWidget(box);
        h->addWidget(list);
        g->addLayout(h, row, 1);
    } else {
        g->addWidget(box, row, 1);
    }
    // The counter belongs to the caller and ends one past the last row used. The pages rely on
    // this when they give the next, empty row the stretch.
    ++row;
}

// The column is looked for before its value is read, so a table without that column counts as
// having no value, just like a null.
bool hasValue(const db::Recordset& rs, const QString& field)
{
    return rs.hasField(field) && !rs.value(field).isNull();
}

// Reads a yes/no column whether it is stored as text or as a number. Text " Yes ", "1" and "-1"
// are true; "0", "false" and other words are false, because toInt gives 0 for what it cannot read.
// A number is true when it is not 0, so -1 counts as true. A missing column or a null is false.
bool isFlagSet(const db::Recordset& rs, const QString& field)
{
    if (!hasValue(rs, field))
        return false;
    const QVariant v = rs.value(field);
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
               t.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 || t.toInt() != 0;
    }
    return v.toDouble() != 0;
}

} // namespace

frmthongtinchung::frmthongtinchung(QWidget* parent) : forms::FormDialog(parent)
{
    setObjectName(QStringLiteral("frmthongtinchung"));
    setWindowTitle(QStringLiteral("Nhập, sửa thông tin hệ thống"));
    // A title but no close box: "&Kết thúc" (or Esc) is the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The controls must exist before loadFromRecord writes into them. run_ is still unset during
    // construction, so the loading takes its databases from G() instead.
    buildControls();
    loadFromRecord();
    // The unit's own details come first, their first box taking the keys
    // (not the page tabs, which would swallow what is typed at once).
    SSTab1->setCurrentIndex(0);
    Txttentinhnganh->setFocus(Qt::OtherFocusReason);
    // As tall as the longest page (the unit's details) needs: a fixed height
    // left an empty band under its last row.
    resize(760, sizeHint().height());
}

// The window's parts, top to bottom: the title, the three pages, the
// controls never shown and the closing button; then the keyboard order, the
// row's views and the lists.
void frmthongtinchung::buildControls()
{
    // The order of the calls matters. The hidden controls come after the pages because their
    // option groups include buttons of the accounting page, setKeyOrder needs the closing button,
    // bindRecord needs the hidden boxes, and connectLists needs the views made by bindRecord.
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(buildTitle());
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    outer->addWidget(SSTab1);
    SSTab1->addTab(buildUnitPage(), QStringLiteral("Thông tin về đơn vị"));
    SSTab1->addTab(buildAccountingPage(), QStringLiteral("Thiết lập chế độ kế toán"));
    SSTab1->addTab(buildPrintPage(), QStringLiteral("Thông tin in sổ sách, báo cáo"));
    buildHiddenControls();
    outer->addLayout(buildButtonRow());
    setKeyOrder();
    bindRecord();
    connectLists();
}

QLabel* frmthongtinchung::buildTitle()
{
    lbltrangthai = new QLabel(QStringLiteral("Nhập, sửa thông tin hệ thống"), this);
    lbltrangthai->setObjectName(QStringLiteral("lbltrangthai"));
    lbltrangthai->setAlignment(Qt::AlignCenter);
    QFont bold = lbltrangthai->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() + 2);
    lbltrangthai->setFont(bold);
    return lbltrangthai;
}

// "Thông tin về đơn vị": the unit's names, address and officers.
QWidget* frmthongtinchung::buildUnitPage()
{
    auto* tab1 = new QWidget;
    tab1->setObjectName(QStringLiteral("tabdonvi"));
    auto* g1 = new QGridLayout(tab1);
    int row = 0;
    // The counter is captured by reference, so each call continues on the row after the previous
    // one.
    auto addRow = [&](QGridLayout* g, const QString& caption, QWidget* box, QWidget* list = nullptr) {
        addCaptionedRow(g, row, caption, box, list);
    };
    Txttentinhnganh = forms::namedLineEdit(tab1, "Txttentinhnganh", 100);
    DBCombotinhnganh = listCombo(tab1, "DBCombotinhnganh");
    addRow(g1, QStringLiteral("Tỉnh ngành"), Txttentinhnganh, DBCombotinhnganh);
    Txtquanhuyen = forms::namedLineEdit(tab1, "Txtquanhuyen", 100);
    DBComboquanhuyen = listCombo(tab1, "DBComboquanhuyen");
    addRow(g1, QStringLiteral("Quận,huyện,TĐ"), Txtquanhuyen, DBComboquanhuyen);
    TxttencaptrenTT = forms::namedLineEdit(tab1, "TxttencaptrenTT", 100);
    addRow(g1, QStringLiteral("Tên cấp trên trực tiếp"), TxttencaptrenTT);
    Txttendonvi = forms::namedLineEdit(tab1, "Txttendonvi", 100);
    addRow(g1, QStringLiteral("Tên đơn vị"), Txttendonvi);
    Txtloaidonvi = forms::namedLineEdit(tab1, "Txtloaidonvi", 100);
    // The kind of unit cannot be typed: it is filled by a pick in the list beside it, and F4 can
    // empty it.
    Txtloaidonvi->setReadOnly(true);
    DBComboloaidonvi = listCombo(tab1, "DBComboloaidonvi");
    addRow(g1, QStringLiteral("Loại đơn vị"), Txtloaidonvi, DBComboloaidonvi);
    TxtsocanboCDCT = forms::namedLineEdit(tab1, "TxtsocanboCDCT", 50);
    TxtsocanboCDCT->setAlignment(Qt::AlignCenter);
    addRow(g1, QStringLiteral("Số cán bộ CĐ chuyên trách"), TxtsocanboCDCT);
    Txtdiachidienthoai = forms::namedLineEdit(tab1, "Txtdiachidienthoai", 255);
    addRow(g1, QStringLiteral("Địa chỉ, điện thoại"), Txtdiachidienthoai);
    // Not bound to a column of its own. The code shares Diachidienthoai with the address:
    // splitAddress takes it out and cmdCancel_Click puts it back.
    TxtmasoDVSDNS = forms::namedLineEdit(tab1, "TxtmasoDVSDNS", 50);
    addRow(g1, QStringLiteral("Mã số ĐV SD NSNN"), TxtmasoDVSDNS);
    TxtTenthutruong = forms::namedLineEdit(tab1, "TxtTenthutruong", 50);
    addRow(g1, QStringLiteral("Họ tên Thủ trưởng đơn vị"), TxtTenthutruong);
    Txtphutrachketoan = forms::namedLineEdit(tab1, "Txtphutrachketoan", 50);
    addRow(g1, QStringLiteral("Họ tên người phụ trách kế toán"), Txtphutrachketoan);
    Txtnguoilapbaocao = forms::namedLineEdit(tab1, "Txtnguoilapbaocao", 50);
    addRow(g1, QStringLiteral("Họ tên người lập sổ sách, báo cáo"), Txtnguoilapbaocao);
    // Not bound to Data1 either: saveInfo hands this text over as the preparer, even when there is
    // no row to edit.
    Txtnguoilapphieu = forms::namedLineEdit(tab1, "Txtnguoilapphieu", 50);
    addRow(g1, QStringLiteral("Họ tên người lập phiếu thu, phiếu chi, CT khác"), Txtnguoilapphieu);
    Txtthuquy = forms::namedLineEdit(tab1, "Txtthuquy", 50);
    addRow(g1, QStringLiteral("Họ tên Thủ quỹ"), Txtthuquy);
    Txtnguoikythay = forms::namedLineEdit(tab1, "Txtnguoikythay", 50);
    addRow(g1, QStringLiteral("Họ tên người ký thay Thủ trưởng"), Txtnguoikythay);
    // The 14 rows above used 0 to 13, so row is 14 here. This empty row takes the spare height and
    // keeps the boxes together at the top.
    g1->setRowStretch(row, 1);
    return tab1;
}

// "Thiết lập chế độ kế toán": the entry kind, the voucher date and the rates.
QWidget* frmthongtinchung::buildAccountingPage()
{
    auto* tab2 = new QWidget;
    tab2->setObjectName(QStringLiteral("tabchedo"));
    auto* v2 = new QVBoxLayout(tab2);
    auto* entryKindBox = new QGroupBox(QStringLiteral("Kiểu nhập chứng từ"), tab2);
    auto* entryKindLayout = new QVBoxLayout(entryKindBox);
    OptionkhongdungTK = makeOption(entryKindBox, "OptionkhongdungTK", QStringLiteral("Đơn giản (không nhập tài khoản)"));
    OptioncodungTK = makeOption(entryKindBox, "OptioncodungTK", QStringLiteral("Đầy đủ (nhập tài khoản)"));
    entryKindLayout->addWidget(OptionkhongdungTK);
    entryKindLayout->addWidget(OptioncodungTK);
    v2->addWidget(entryKindBox);
    auto* dateModeBox = new QGroupBox(QStringLiteral("Chế độ tự động nhập ngày chứng từ"), tab2);
    auto* dateModeLayout = new QHBoxLayout(dateModeBox);
    // This choice has no flag column: it is kept as text in Capdutoan, through the hidden box
    // Txtcapdutoan.
    Optiontudongnhapngayct = makeOption(dateModeBox, "Optiontudongnhapngayct", QStringLiteral("Có"));
    Optionkhongnhapngayct = makeOption(dateModeBox, "Optionkhongnhapngayct", QStringLiteral("Không"));
    dateModeLayout->addWidget(Optiontudongnhapngayct);
    dateModeLayout->addWidget(Optionkhongnhapngayct);
    v2->addWidget(dateModeBox);
    auto* rateBox = new QWidget(tab2);
    auto* g2 = new QGridLayout(rateBox);
    g2->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    auto addRow = [&](QGridLayout* g, const QString& caption, QWidget* box) {
        addCaptionedRow(g, row, caption, box);
    };
    // Both rates are stored together in the column Chucdanhthutruong. The two boxes are unbound,
    // and the hidden TxtChucdanhthutruong carries the joined text to the row.
    TxttyleKP = forms::namedLineEdit(rateBox, "TxttyleKP", unitinfo::kRateLength);
    TxttyleKP->setAlignment(Qt::AlignCenter);
    addRow(g2, QStringLiteral("Tỷ lệ trích nộp Kinh phí CĐ lên cấp trên (%)"), TxttyleKP);
    TxttyleDP = forms::namedLineEdit(rateBox, "TxttyleDP", unitinfo::kRateLength);
    TxttyleDP->setAlignment(Qt::AlignCenter);
    addRow(g2, QStringLiteral("Tỷ lệ trích nộp Đoàn phí CĐ lên cấp trên (%)"), TxttyleDP);
    v2->addWidget(rateBox);
    v2->addStretch(1);
    return tab2;
}

// "Thông tin in sổ sách, báo cáo": the place and the signatures.
QWidget* frmthongtinchung::buildPrintPage()
{
    auto* tab3 = new QWidget;
    tab3->setObjectName(QStringLiteral("tabin"));
    auto* g3 = new QGridLayout(tab3);
    int row = 0;
    auto addRow = [&](QGridLayout* g, const QString& caption, QWidget* box) {
        addCaptionedRow(g, row, caption, box);
    };
    Txtdiadanh = forms::namedLineEdit(tab3, "Txtdiadanh", 100);
    addRow(g3, QStringLiteral("Địa danh (tên thành phố, tỉnh lỵ nơi đóng trụ sở của đơn vị)"), Txtdiadanh);
    Text4 = forms::namedLineEdit(tab3, "Text4", 50);
    addRow(g3, QStringLiteral("Chức danh phụ trách kế toán (kế toán trưởng, phụ trách kế toán...)"), Text4);
    Text3 = forms::namedLineEdit(tab3, "Text3", 50);
    addRow(g3, QStringLiteral("Dòng đề ký 1 (Thay mặt, thừa lệnh : T/M ..., T/L ...)"), Text3);
    Text5 = forms::namedLineEdit(tab3, "Text5", 50);
    addRow(g3, QStringLiteral("Dòng đề ký 2 ( Ký thay : KT. Chủ tịch, KT. Trưởng ban...)"), Text5);
    Text6 = forms::namedLineEdit(tab3, "Text6", 50);
    addRow(g3, QStringLiteral("Dòng đề ký 3 (Chức danh người ký báo cáo : Phó Chủ tịch...)"), Text6);
    Text2 = forms::namedLineEdit(tab3, "Text2", 50);
    addRow(g3, QStringLiteral("Tên người ký báo cáo"), Text2);
    // Six rows were added, 0 to 5, so the stretch falls on row 6, below the last box.
    g3->setRowStretch(row, 1);
    return tab3;
}

// Never shown; they carry the row's other settings through.
void frmthongtinchung::buildHiddenControls()
{
    // Hiding this parent hides everything created inside it. The controls still have to exist:
    // loadFromRecord sets them, Data1 binds to the boxes, and saveInfo writes their flags back.
    auto* an = new QWidget(this);
    an->setObjectName(QStringLiteral("Framean"));
    an->hide();
    Optiondonvikhac = makeOption(an, "Optiondonvikhac", QStringLiteral("Mục lục cho đơn vị CĐ"));
    OptiondonviSNCT = makeOption(an, "OptiondonviSNCT", QStringLiteral("Mục lục cho đơn vị SNCT"));
    OptionLadonviSNCT = new QCheckBox(QStringLiteral("Đơn vị SNCT"), an);
    OptionLadonviSNCT->setObjectName(QStringLiteral("OptionLadonviSNCT"));
    Optioninphieutonghop = makeOption(an, "Optioninphieutonghop", QStringLiteral("In phiếu tổng hợp"));
    OptionInphieuhachtoan1CT = makeOption(an, "OptionInphieuhachtoan1CT", QStringLiteral("In phiếu hạch toán"));
    // Stored as text in the column pin: loadFromRecord reads it from there, and cmdCancel_Click
    // writes the state into TxtPIN.
    Checkinphieuhachtoan = new QCheckBox(QStringLiteral("Chỉ  in phiếu có từ 2 dòng chi tiết trở lên"), an);
    Checkinphieuhachtoan->setObjectName(QStringLiteral("Checkinphieuhachtoan"));
    TxtPIN = forms::namedLineEdit(an, "TxtPIN", 50);
    OptionInphieuUNC = makeOption(an, "OptionInphieuUNC", QStringLiteral("Có"));
    OptionKhonginphieuUNC = makeOption(an, "OptionKhonginphieuUNC", QStringLiteral("Không"));
    OptiondungnhieunguonKP = makeOption(an, "OptiondungnhieunguonKP", QStringLiteral("Có cột 'Nguồn KP'"));
    Optiondung1nguonKP = makeOption(an, "Optiondung1nguonKP", QStringLiteral("Không dùng cột 'Nguồn KP'"));
    DBCombonguonkp = listCombo(an, "DBCombonguonkp");
    Txtnguonkpmacdinh = forms::namedLineEdit(an, "Txtnguonkpmacdinh", 50);
    Txtnguonkpmacdinh->setReadOnly(true);
    DBCombokhoidonvi = listCombo(an, "DBCombokhoidonvi");
    Txtkhoidonvi = forms::namedLineEdit(an, "Txtkhoidonvi", 50);
    Txtkhoidonvi->setReadOnly(true);
    TxtChucdanhthutruong = forms::namedLineEdit(an, "TxtChucdanhthutruong", 50);
    Txtcapdutoan = forms::namedLineEdit(an, "Txtcapdutoan", 50);
    Txtinphieutonghop = forms::namedLineEdit(an, "Txtinphieutonghop");
    Txtthukho = forms::namedLineEdit(an, "Txtthukho", 50);

    // Each pair of options is one choice.
    auto nhom = [this](QRadioButton* a, QRadioButton* b) {
        // Radio buttons with the same parent exclude one another by default. The hidden pairs all
        // sit in one widget, so without a group for each pair, checking one option would clear
        // those of the other pairs.
        auto* grp = new QButtonGroup(this);
        grp->addButton(a);
        grp->addButton(b);
        a->setChecked(true);
    };
    // The first button of each pair is its default. It stays chosen when there is no row to read,
    // so swapping the arguments changes what such a window shows and saves.
    nhom(OptionkhongdungTK, OptioncodungTK);
    nhom(Optiontudongnhapngayct, Optionkhongnhapngayct);
    nhom(Optiondonvikhac, OptiondonviSNCT);
    nhom(OptionInphieuhachtoan1CT, Optioninphieutonghop);
    nhom(OptionInphieuUNC, OptionKhonginphieuUNC);
    nhom(OptiondungnhieunguonKP, Optiondung1nguonKP);
    Checkinphieuhachtoan->setChecked(true);
}

QHBoxLayout* frmthongtinchung::buildButtonRow()
{
    cmdCancel = new QPushButton(QStringLiteral("&Kết thúc"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Enter moves from box to box in this window. In a dialog, a default or auto-default button
    // would take that key and close the window instead.
    cmdCancel->setAutoDefault(false);
    cmdCancel->setDefault(false);
    setCancelButton(cmdCancel);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(cmdCancel);
    return buttonRow;
}

void frmthongtinchung::setKeyOrder()
{
    // Keyboard order: each tab's boxes top to bottom, the list beside a box
    // right after it; Enter moves on the same way.
    const QList<QWidget*> tabOrder = {Txttentinhnganh, DBCombotinhnganh, Txtquanhuyen, DBComboquanhuyen,
                                   TxttencaptrenTT, Txttendonvi, Txtloaidonvi, DBComboloaidonvi,
                                   TxtsocanboCDCT, Txtdiachidienthoai, TxtmasoDVSDNS, TxtTenthutruong,
                                   Txtphutrachketoan, Txtnguoilapbaocao, Txtnguoilapphieu, Txtthuquy,
                                   Txtnguoikythay, OptionkhongdungTK, OptioncodungTK, Optiontudongnhapngayct,
                                   Optionkhongnhapngayct, TxttyleKP, TxttyleDP, Txtdiadanh,
                                   Text4, Text3, Text5, Text6,
                                   Text2, cmdCancel};
    // Each call links one neighbour to the next, so they must run from the first pair to the last:
    // 30 controls give 29 links. A control added to a page needs its place in this list too.
    for (int i = 0; i + 1 < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i], tabOrder[i + 1]);
    // Shorter than the Tab order: Enter goes through the text boxes and passes over the list
    // buttons, the options and the closing button. Text4 comes before Text3 because the order
    // follows the page, not the names.
    setEnterOrder({Txttentinhnganh, Txtquanhuyen, TxttencaptrenTT, Txttendonvi, Txtloaidonvi, TxtsocanboCDCT,
                   Txtdiachidienthoai, TxtmasoDVSDNS, TxtTenthutruong, Txtphutrachketoan, Txtnguoilapbaocao,
                   Txtnguoilapphieu, Txtthuquy, Txtnguoikythay, TxttyleKP, TxttyleDP, Txtdiadanh, Text4, Text3,
                   Text5, Text6, Text2});
}

// The row's view and the boxes bound to it; the lists' views.
void frmthongtinchung::bindRecord()
{
    // Data views.
    Data1 = new forms::DataView(this);
    Data1->setObjectName(QStringLiteral("Data1"));
    connect(Data1, &forms::DataView::Error, this, [this](int, const QString& message, bool* handled) {
        // Reported once, by the closing that asked for the write; the
        // engine's words only in the log.
        Q_UNUSED(message);
        draft_.saveError = writeFailure(run_, QStringLiteral("frmthongtinchung.Data1"), accessFailedMessage());
        *handled = true;
    });
    // These five views only feed the lists. The first three will share recordsets kept in G(); the
    // last two run their own queries on the reference database.
    Dataloaidonvi = makeView(this, "Dataloaidonvi");
    Datakhoidonvi = makeView(this, "Datakhoidonvi");
    Datanguonkp = makeView(this, "Datanguonkp");
    Datatinhnganh = makeView(this, "Datatinhnganh");
    Dataquanhuyen = makeView(this, "Dataquanhuyen");

    // Pairs each box with its column. Boxes whose text is not stored as shown, such as the rates
    // and the unit's code, are absent here and travel through a bound box instead.
    const QList<QPair<QLineEdit*, const char*>> boundFields = {
        {Txttentinhnganh, "Tentinhnganh"},   {Txtquanhuyen, "Tenquanhuyen"},
        {TxttencaptrenTT, "TencaptrenTT"},   {Txttendonvi, "Tendonvi"},
        {Txtloaidonvi, "Loaidonvi"},         {TxtsocanboCDCT, "Khoidonvi"},
        {Txtdiachidienthoai, "Diachidienthoai"}, {TxtTenthutruong, "TenThutruong"},
        {Txtphutrachketoan, "Phutrachketoan"}, {Txtnguoilapbaocao, "Nguoilapbaocao"},
        {Txtthuquy, "Thuquy"},               {Txtnguoikythay, "Nguoikythay"},
        {Txtdiadanh, "Diadanh"},             {Text4, "Chucdanhphutrachketoan"},
        {Text3, "DekyBC1"},                  {Text5, "DekyBC2"},
        {Text6, "DekyBC3"},                  {Text2, "TennguoikyBC"},
        {TxtPIN, "pin"},                     {Txtnguonkpmacdinh, "NguonKPmacdinh"},
        {Txtkhoidonvi, "Khoidonvi"},         {TxtChucdanhthutruong, "Chucdanhthutruong"},
        {Txtcapdutoan, "Capdutoan"},         {Txtinphieutonghop, "Inphieutonghop"},
        {Txtthukho, "Thukho"},
    };
    // Each pair is also kept in bound_, because saveInfo walks that list to ask Data1 which boxes
    // changed and which column each belongs to.
    for (const auto& [box, field] : boundFields) {
        Data1->bind(box, QLatin1String(field));
        bound_.append({box, QLatin1String(field)});
    }
    connect(Data1, &forms::DataView::Reposition, this, &frmthongtinchung::Data1_Reposition);
}

void frmthongtinchung::connectLists()
{
    // Lists: picking puts the bound value into the box beside the list.
    auto bindList = [this](forms::DataCombo* list, forms::DataView* view, const char* shown, const char* bound,
                      QLineEdit* box) {
        // The shown and the bound column may differ: the list of unit kinds shows nguonmoi but
        // puts loaidonvi into the box.
        list->setRowSource(view);
        list->setListField(QLatin1String(shown));
        list->setBoundColumn(QLatin1String(bound));
        connect(list, &forms::DataCombo::listClicked, this, [this, list, box] {
            // The box is filled first because loadDistrictList reads the province from it, not
            // from the list.
            box->setText(list->boundText());
            if (list == DBCombotinhnganh)
                loadDistrictList();
            // The focus returns to the box, which has a place in the Enter order while the list
            // has none.
            box->setFocus();
        });
    };
    bindList(DBComboloaidonvi, Dataloaidonvi, "nguonmoi", "loaidonvi", Txtloaidonvi);
    bindList(DBCombokhoidonvi, Datakhoidonvi, "nguonmoi", "khoidonvi", Txtkhoidonvi);
    bindList(DBCombonguonkp, Datanguonkp, "nguonkp", "nguonkp", Txtnguonkpmacdinh);
    bindList(DBCombotinhnganh, Datatinhnganh, "tendonvicap2", "tendonvicap2", Txttentinhnganh);
    bindList(DBComboquanhuyen, Dataquanhuyen, "tendonvicap3", "tendonvicap3", Txtquanhuyen);

    for (QLineEdit* r : {TxttyleKP, TxttyleDP}) {
        // The filter lets the window see the focus entering and leaving the rate boxes;
        // eventFilter does the work.
        r->installEventFilter(this);
        // While the text just entered is not a valid rate, the closing button is off, so it cannot
        // be saved by a click. Texts set by loadFromRecord pass through the same check, since
        // textChanged also fires for setText.
        connect(r, &QLineEdit::textChanged, this, [this](const QString& t) { cmdCancel->setEnabled(unitinfo::rateValid(t)); });
    }
    connect(cmdCancel, &QPushButton::clicked, this, &frmthongtinchung::cmdCancel_Click);
}

frmthongtinchung::~frmthongtinchung() = default;

// Fills what Data1 does not bind: the lists, the options, the rates and the preparer. It reads the
// row through its own snapshots, because Data1 is attached only after the constructor has
// finished.
void frmthongtinchung::loadFromRecord()
{
    SharedState& g = G();
    draft_.closing = false;
    Dataloaidonvi->setRecordset(g.gRsLoaiDonVi);
    Datakhoidonvi->setRecordset(g.gRsKhoiDonVi);
    Datanguonkp->setRecordset(g.gRsNguonKP);
    const db::Database& tk = g.gDbThamKhao;
    Datatinhnganh->setDatabase(tk);
    Datatinhnganh->setRecordsetType(forms::DataView::Type::Snapshot);
    Dataquanhuyen->setDatabase(tk);
    Dataquanhuyen->setRecordsetType(forms::DataView::Type::Snapshot);
    // Without an open database or the table, the province list simply gets no query.
    if (tk.isOpen() && tk.hasTable(QStringLiteral("donvidutoancap2"))) {
        // The table has one province name on many district rows, so DISTINCT reduces them to one.
        // The code is selected as well because the rows are sorted by it; a name stored under two
        // codes would appear twice.
        Datatinhnganh->setRecordSource(QStringLiteral("SELECT DISTINCT tendonvicap2, madonvicap2 FROM ") +
                                       tk.qualify(QStringLiteral("donvidutoancap2")) +
                                       QStringLiteral(" ORDER BY madonvicap2"));
        Datatinhnganh->refresh();
    }
    // Holds the name found in the reference database until the local one has been asked.
    draft_.preparedBy.clear();

    if (tk.isOpen() && tk.hasTable(kCommonInfoTable)) {
        db::Recordset rs =
            db::Recordset::snapshot(*tk.session(), QStringLiteral("SELECT * FROM ") + tk.qualify(kCommonInfoTable));
        if (rs.recordCount() > 0) {
            // Only the first row counts. For each pair of options, checking one button clears the
            // other through its group, so the defaults need no resetting.
            rs.moveFirst();
            (isFlagSet(rs, QStringLiteral("Codungtaikhoan")) ? OptioncodungTK : OptionkhongdungTK)->setChecked(true);
            (isFlagSet(rs, QStringLiteral("Ladonvichung")) ? OptiondonviSNCT : Optiondonvikhac)->setChecked(true);
            OptionLadonviSNCT->setChecked(isFlagSet(rs, QStringLiteral("LadonviSNCT")));
            (isFlagSet(rs, QStringLiteral("Inphieutonghop")) ? Optioninphieutonghop : OptionInphieuhachtoan1CT)
                ->setChecked(true);
            // The column pin is text, not a flag, so it is decoded by the unitinfo function that
            // matches storedPrintOption, used at closing.
            Checkinphieuhachtoan->setChecked(unitinfo::onlyFromTwoLines(rs.text(QStringLiteral("pin"))));
            (isFlagSet(rs, QStringLiteral("InphieuUNC")) ? OptionInphieuUNC : OptionKhonginphieuUNC)->setChecked(true);
            (isFlagSet(rs, QStringLiteral("DungnhieunguonKP")) ? OptiondungnhieunguonKP : Optiondung1nguonKP)
                ->setChecked(true);
            (unitinfo::automaticDate(rs.text(QStringLiteral("Capdutoan"))) ? Optiontudongnhapngayct
                                                                            : Optionkhongnhapngayct)
                ->setChecked(true);
            if (hasValue(rs, QStringLiteral("nguoilapphieu")))
                draft_.preparedBy = rs.text(QStringLiteral("nguoilapphieu"));
            if (unitinfo::Rates r; hasValue(rs, QStringLiteral("Chucdanhthutruong")) &&
                                   unitinfo::ratesOf(rs.text(QStringLiteral("Chucdanhthutruong")), &r)) {
                // Reached only when the stored text could be split into two rates; otherwise both
                // boxes keep what they had.
                TxttyleKP->setText(r.fund);
                TxttyleDP->setText(r.dues);
            }
        }
    }

    // The name in the local database wins over the one in the reference database. With "A" in the
    // local row and "B" in the reference row the box shows "A"; if the local name is missing, null
    // or empty it shows "B".
    const db::Database& local = g.gDbHTNamLocal;
    if (local.isOpen() && local.hasTable(kCommonInfoTable)) {
        db::Recordset rs =
            db::Recordset::snapshot(*local.session(), QStringLiteral("SELECT * FROM ") + local.qualify(kCommonInfoTable));
        if (rs.recordCount() > 0) {
            rs.moveFirst();
            if (hasValue(rs, QStringLiteral("nguoilapphieu")))
                Txtnguoilapphieu->setText(rs.text(QStringLiteral("nguoilapphieu")));
        }
    }
    if (Txtnguoilapphieu->text().isEmpty())
        Txtnguoilapphieu->setText(draft_.preparedBy);
}

void frmthongtinchung::Data1_Reposition()
{
    // During closing the boxes hold the texts about to be stored. A reposition at that moment
    // would split the joined address again and run the district query for nothing.
    if (draft_.closing)
        return;
    splitAddress();
    // The list depends on the province in its box, so it has to be read again whenever another row
    // is shown.
    loadDistrictList();
}

void frmthongtinchung::splitAddress()
{
    // Stored as address ";" code (unitinfodraft.h).
    unitinfo::AddressAndCode a;
    // A negative position means there is no current row to read from.
    const bool hasRow = Data1->isOpen() && Data1->absolutePosition() >= 0;
    if (hasRow && !Data1->value(QStringLiteral("Diachidienthoai")).isNull())
        a = unitinfo::addressOf(Data1->text(QStringLiteral("Diachidienthoai")));
    // With no row or a null address, a is still empty and both boxes are cleared. A stored "A;123"
    // shows "A" in the address box and "123" in the code box.
    Txtdiachidienthoai->setText(a.address);
    TxtmasoDVSDNS->setText(a.code);
    // Showing the stored value is no change of it.
    Data1->setDataChanged(Txtdiachidienthoai, false);
}

// Lists the districts of the province now in the box. It runs when Data1 moves to a row and after
// a pick in the province list. If the database or the table is missing, it leaves the list as it
// was.
void frmthongtinchung::loadDistrictList()
{
    const db::Database& tk = G().gDbThamKhao;
    const QString province = Txttentinhnganh->text().trimmed();
    if (!tk.isOpen() || !tk.hasTable(QStringLiteral("donvidutoancap2")))
        return;
    const QString tableName = tk.qualify(QStringLiteral("donvidutoancap2"));
    // The condition 0 matches no row, so the list is emptied but keeps its column. Skipping the
    // query instead would leave the districts of the previous province on show.
    if (province.isEmpty())
        Dataquanhuyen->setRecordSource(QStringLiteral("SELECT tendonvicap3 FROM ") + tableName + QStringLiteral(" WHERE 0"));
    else
        Dataquanhuyen->setRecordSource(QStringLiteral("SELECT tendonvicap3 FROM ") + tableName +
                                           QStringLiteral(" WHERE tendonvicap2 = ? ORDER BY madonvicap3"),
                                       {province});
    // The province is passed as a parameter, so a quote in its name cannot break the query. The
    // new source takes effect with this refresh.
    Dataquanhuyen->refresh();
}

bool frmthongtinchung::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && (box == TxttyleKP || box == TxttyleDP)) {
        // The selection waits for the next turn of the event loop, because the mouse press that
        // brought the focus is handled afterwards and would clear it. The box is the timer's
        // context, so nothing runs if it is destroyed first.
        if (event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
        else if (event->type() == QEvent::FocusOut && !draft_.closing && isVisible()) {
            // Only a move to another control of the window is a leaving.
            const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
            // Changing to another program or opening a menu also takes the focus away, but the
            // user is still editing the box, so the rate is not judged yet.
            if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
                checkRate(box);
        }
    }
    // The event is always passed on, so the box still does its own focus handling.
    return forms::FormDialog::eventFilter(watched, event);
}

// Called when the focus leaves a rate box. A rejected text is removed, the user is told the range,
// and the focus goes back so that the rate can be typed again.
void frmthongtinchung::checkRate(QLineEdit* box)
{
    if (unitinfo::rateValid(box->text()))
        return;
    box->clear();
    showNotice(QStringLiteral("Chỉ nhập các số từ 0 đến 100"), NoticeKind::Ok);
    box->setFocus();
}

bool frmthongtinchung::formKeyUp(QKeyEvent* e)
{
    // Requiring no modifier keeps Alt+F4 and similar combinations out.
    if (e->key() == Qt::Key_F4 && e->modifiers() == Qt::NoModifier) {
        // The focus widget is that of the whole application, so it must be a text box inside this
        // window. Read-only boxes are emptied too, since clear works on them. The result is true
        // only when a box was emptied.
        if (auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget()); box && isAncestorOf(box)) {
            box->clear();
            return true;
        }
    }
    return false;
}

// Collects the preparer, the flags and the changed boxes into one set of values and passes it to
// unitinfo::save. It returns false with the reason in draft_.saveError. cmdCancel_Click must have
// put the joined texts into their boxes first.
bool frmthongtinchung::saveInfo()
{
    draft_.saveError.clear();
    unitinfo::Values v;
    v.hasPreparer = true;
    v.preparer = Txtnguoilapphieu->text();
    // Without a row, only the preparer is handed over.
    if (Data1->isOpen() && Data1->recordCount() > 0) {
        // The id and the columns are read from the current row, so there must be one.
        if (Data1->absolutePosition() < 0)
            Data1->moveFirst();
        v.rowId = Data1->value(QStringLiteral("id")).toLongLong();
        const QList<QPair<const char*, bool>> co = {
            {"Codungtaikhoan", OptioncodungTK->isChecked()},
            {"Ladonvichung", OptiondonviSNCT->isChecked()},
            {"LadonviSNCT", OptionLadonviSNCT->isChecked()},
            {"Inphieutonghop", Optioninphieutonghop->isChecked()},
            {"InphieuUNC", OptionInphieuUNC->isChecked()},
            {"DungnhieunguonKP", OptiondungnhieunguonKP->isChecked()},
        };
        // Flags are sent whether or not they changed, but only for columns the table has: naming
        // an absent one would make the write fail.
        for (const auto& [field, on] : co)
            if (Data1->recordset().hasField(QLatin1String(field)))
                v.fields.insert(QLatin1String(field), on);
        // The boxes typed into (or set by the closing) go over the flags.
        for (const auto& [box, field] : bound_)
            if (Data1->dataChanged(box))
                v.fields.insert(field, box->text());
    }
    // A failure returns before the change marks are cleared, so the next attempt still knows which
    // boxes to write.
    if (const WriteResult r = unitinfo::save(run_, v); !r.ok) {
        draft_.saveError = r.message;
        return false;
    }
    // The boxes now agree with the stored row, so none may count as changed any more.
    for (const auto& [box, field] : bound_)
        Data1->setDataChanged(box, false);
    return true;
}

// Closing is also saving. The packed texts are built, the changed boxes are marked and saveInfo
// writes them; if that fails, the user chooses between staying and leaving without the changes.
void frmthongtinchung::cmdCancel_Click()
{
    // A disabled button sends no click, so this check serves calls that arrive another way. The
    // button is off while a rate is invalid.
    if (!cmdCancel->isEnabled())
        return;
    // Set before the boxes are changed below, so that neither a focus change nor a reposition
    // interferes with the texts being prepared.
    draft_.closing = true;

    // The stored forms of the boxes that share a column.
    const QList<QPair<QLineEdit*, QString>> resetBoxes = {
        {Txtdiachidienthoai, unitinfo::storedAddress(Txtdiachidienthoai->text(), TxtmasoDVSDNS->text())},
        {TxtPIN, unitinfo::storedPrintOption(Checkinphieuhachtoan->isChecked())},
        {Txtcapdutoan, unitinfo::storedDateOption(Optiontudongnhapngayct->isChecked())},
        {TxtChucdanhthutruong, unitinfo::storedRates({TxttyleKP->text(), TxttyleDP->text()})},
    };
    const bool hasRow = Data1->isOpen() && Data1->recordCount() > 0;
    // A new unit's names are typed after the single blank its first row
    // holds: they are stored without leading or trailing blanks (an emptied
    // box keeps the blank).
    QList<QPair<QLineEdit*, QString>> shortNames;
    for (QLineEdit* box : {Txttendonvi, TxttencaptrenTT, TxtTenthutruong, Txtphutrachketoan, Txtnguoilapbaocao,
                           Txtthuquy, Txtnguoikythay}) {
        const QString wanted = unitinfo::storedName(box->text());
        // Only names that really change are listed; the others keep their text and their change
        // mark.
        if (wanted != box->text())
            shortNames.append({box, wanted});
    }
    for (const auto& [box, text] : shortNames + resetBoxes) {
        box->setText(text);
        // Written when it differs from what is stored.
        if (hasRow) {
            // The field comes from the binding made in bindRecord, so each box in these lists must
            // be bound to Data1.
            const QString field = Data1->boundField(box);
            const QVariant stored = Data1->value(field);
            // The mark is set from the comparison, whatever it was before. A stored "A;123" shown
            // as "A" and "123" is joined to "A;123" again and is not written. A null is always
            // written, even when the box is empty.
            Data1->setDataChanged(box, stored.isNull() || stored.toString() != text);
        }
    }

    if (!saveInfo()) {
        // Only a busy file is worth naming: the question says the rest.
        const QString errorText = draft_.saveError == datafiles::busySaveMessage() ? draft_.saveError : QString();
        // The reason appears in brackets only for a busy file. Other failures give the same
        // question without it.
        const QString giveAnswer = showNotice(
            QStringLiteral("Gặp lỗi khi ghi thông tin chung vào file dữ liệu") +
                (errorText.isEmpty() ? QString() : QStringLiteral(" (") + errorText + u')') +
                QStringLiteral(". Thông tin vừa sửa chưa được ghi. Có thoát mà không ghi không?"),
            NoticeKind::YesNo);
        // Any answer other than "yes" keeps the window open with the typed data.
        if (giveAnswer != QLatin1String("yes")) {
            // The focus and reposition handlers must work again, because the editing goes on.
            draft_.closing = false;
            return;
        }
        Data1->updateControls();
    }

    // The result is Accepted both after a save and after leaving without one, so it does not tell
    // the caller whether anything was written.
    done(QDialog::Accepted);
    // Back to the main window (the owner of the program's messages).
    if (QWidget* w = frmtbao::ownerWindow()) {
        w->activateWindow();
        w->setFocus();
    }
    // Runs on both ways out. exec returns only after this slot has ended, so the settings are read
    // again before NapSuaThongTinChung refreshes the contexts of the other windows.
    readSettingsAndLists();
}

// Opens the window and returns once it is closed. The window lives on the stack, so nothing may
// keep a pointer to it afterwards.
void frmthongtinchung::NapSuaThongTinChung(const RunContext& run, QWidget* parent)
{
    frmthongtinchung w(parent);
    // Must come before Data1 is used and the window is shown: its error handler and saveInfo both
    // work with run_.
    w.run_ = run;
    const db::Database& tk = run.reference;
    if (tk.isOpen() && tk.hasTable(kCommonInfoTable)) {
        const QString tableName = tk.qualify(kCommonInfoTable);
        // Called before the query so that a row made here is among those Data1 reads. If the table
        // is missing, this block is skipped and the window still opens, with Data1 closed.
        unitinfo::ensureRow(run);
        w.Data1->setDatabase(tk);
        w.Data1->setRecordSource(QStringLiteral("SELECT * FROM ") + tableName);
        w.Data1->refresh();
        // Puts Data1 on the row that loadFromRecord also used for the options, so boxes and
        // options describe the same record.
        w.Data1->moveFirst();
    }
    w.exec();
    // The unit's information as saved reaches the windows left open.
    refreshKeptContexts();
}
