/*
 * Serves three reference tables, taikhoan, loaits and loaivattu, through one catalogue window.
 * dataSource() renames each table's columns to a common set of names, so the grid, the row
 * display, the search and the report read all of them alike, while save() writes under the table's
 * real column names. showList() picks the list by setting labels, box lengths and the two name
 * fields that later steps rely on. Adding and editing open the boxes, save() hands the row to the
 * accounts writer, and a successful save or delete sets changedList_, which formUnload() acts on
 * at closing.
 */
#include "catalogs/frmtaikhoan.h"
#include "catalogs/accounts.h"
#include "core/writecontext.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/numbers.h"
#include "core/shell.h"
#include "platform/db/recordset.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/dataview.h"
#include "platform/report/reportrunner.h"
#include "platform/text/vntext.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {
// The list grid's columns, left to right.
enum AccountGridCol { AccountNameCol, AccountCodeCol, CarryGroupCol, AccountAbbreviationCol, MeasureUnitCol };

// The schema is quoted but the table name goes in as it stands, so pass only plain identifiers
// here, no user text.
QString referenceTable(const char* table)
{
    return db::quoteIdent(db::schema::Reference) + u'.' + QLatin1String(table);
}

// Paired by position with checkBoxes(): showFlags() and save() use one index for both, so a change
// of order or number here must be made there too.
const char* const kFlags[] = {"phongban", "doituong", "nganhang", "loaitien", "nguonkinhphi", "MLNSNN"};

} // namespace


frmtaikhoan::frmtaikhoan(const RunContext& run, QWidget* parent) : CatalogFrame(run, parent)
{
    setObjectName(QStringLiteral("frmtaikhoan"));
    Mtentaikhoan = addBox(QStringLiteral("Mtentaikhoan"), QStringLiteral("Tên tài khoản"), 255, 0, 0, 1, &Lbltentk);
    Lbltentk->setObjectName(QStringLiteral("Lbltentk"));
    Mmataikhoan = addBox(QStringLiteral("Mmataikhoan"), QStringLiteral("Mã tài khoản"), 10, 0, 1, 1, &Lblmatk);
    Lblmatk->setObjectName(QStringLiteral("Lblmatk"));
    Msonhom = addBox(QStringLiteral("Msonhom"), QStringLiteral("Chuyển số dư"), 10, 0, 2, 1, &Lblsonhom);
    Lblsonhom->setObjectName(QStringLiteral("Lblsonhom"));
    Mchutat = addBox(QStringLiteral("Mchutat"), QStringLiteral("Bảng C.đối TK"), 10, 0, 3, 1, &Lblchutat);
    Lblchutat->setObjectName(QStringLiteral("Lblchutat"));
    Mdonvitinh = addBox(QStringLiteral("Mdonvitinh"), QStringLiteral("Đơn vị tính"), 10, 0, 4, 1, &Lbldonvitinh);
    Lbldonvitinh->setObjectName(QStringLiteral("Lbldonvitinh"));
    entryGrid()->setColumnStretch(0, 5);
    for (int c = 1; c <= 4; ++c)
        entryGrid()->setColumnStretch(c, 1);
    Mtentaikhoan->setMinimumWidth(300);
    // Name and code are the search boxes of view mode: light yellow.
    for (QLineEdit* b : {Mtentaikhoan, Mmataikhoan}) {
        QPalette p = b->palette();
        p.setColor(QPalette::Base, QColor(255, 255, 225));
        b->setPalette(p);
    }
    cleanOnLeave(Mtentaikhoan);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* flags = new QHBoxLayout(Frame1);
    auto check = [&](const char* name, const QString& text) {
        auto* c = new QCheckBox(text, Frame1);
        c->setObjectName(QLatin1String(name));
        flags->addWidget(c);
        return c;
    };
    Checkphongban = check("Checkphongban", QStringLiteral("Đơn vị"));
    Checkdoituong = check("Checkdoituong", QStringLiteral("Đối tượng"));
    Checknganhang = check("Checknganhang", QStringLiteral("Ngân hàng"));
    Checkloaitien = check("Checkloaitien", QStringLiteral("Loại tiền"));
    Checknguonkinhphi = check("Checknguonkinhphi", QStringLiteral("Nguồn KP"));
    Checkmlnsnn = check("Checkmlnsnn", QStringLiteral("MLNSNN"));
    flags->addStretch(1);
    entryGrid()->addWidget(Frame1, 2, 0, 1, 5);
    // The flags stay closed in view mode; beginAdd() and beginEdit() open the frame and
    // lockBoxes() closes it again.
    Frame1->setEnabled(false);

    cmdtylehaomon = new QPushButton(QStringLiteral("Cập nhật Tỷ lệ HM"), this);
    cmdtylehaomon->setObjectName(QStringLiteral("cmdtylehaomon"));
    // Hidden from the start, because only the loaits branch of showList() has a use for it and
    // shows it.
    cmdtylehaomon->hide();
    addButton(cmdtylehaomon);
    Cmdin = new QPushButton(QStringLiteral("&In"), this);
    Cmdin->setObjectName(QStringLiteral("Cmdin"));
    addButton(Cmdin);
    connect(Cmdin, &QPushButton::clicked, this, [this] {
        if (mode_ != WindowMode::View)
            return;
        // The report and its row set are prepared afresh for each print, so the paper carries the
        // current labels and rows; Run() must come after it.
        prepareToPrint();
        CrystalReport1()->Run();
    });
    connect(cmdtylehaomon, &QPushButton::clicked, this, [this] {
        // Asks again for view mode, the right list and write access, so the update does not depend
        // on the button's state alone.
        if (mode_ == WindowMode::View && isAssetKindList() && !viewOnly())
            updateDepreciationRates();
    });

    // The columns must be added in the order of AccountGridCol, since showList() addresses them by
    // those numbers. The field names are the common ones dataSource() produces, not always the
    // table's own.
    DBGrid1->addColumn(QStringLiteral("Tentaikhoan"), Lbltentk->text(), 330);
    DBGrid1->addColumn(QStringLiteral("Mataikhoan"), Lblmatk->text(), 90);
    DBGrid1->addColumn(QStringLiteral("chuyensodu"), Lblsonhom->text(), 90);
    DBGrid1->addColumn(QStringLiteral("chutat"), Lblchutat->text(), 90);
    DBGrid1->addColumn(QStringLiteral("donvitinh"), Lbldonvitinh->text(), 80);

    setTabOrder(Mtentaikhoan, Mmataikhoan);
    setTabOrder(Mmataikhoan, Msonhom);
    setTabOrder(Msonhom, Mchutat);
    setTabOrder(Mchutat, Mdonvitinh);
    resize(860, 520);
}

frmtaikhoan::~frmtaikhoan() = default;

// Gives the list query of a table, sorted by its code, or an empty string for a table it does not
// know. For loaits and loaivattu the aliases supply Mataikhoan and Tentaikhoan. loaits also shows
// its rate text strtylehaomon as chuyensodu; loaivattu has no such column, which is why showRow()
// and the grid leave it out there.
QString frmtaikhoan::dataSource(const QString& table)
{
    if (table == QLatin1String("taikhoan"))
        return QStringLiteral("select * from ") + referenceTable("taikhoan") + QStringLiteral(" order by mataikhoan");
    if (table == QLatin1String("loaits"))
        return QStringLiteral("select id, Chutat, lachitiet, cothesua, maloaits as Mataikhoan, "
                              "tenloaits as Tentaikhoan, strtylehaomon as chuyensodu,tylehaomon, Donvitinh from ") +
               referenceTable("loaits") + QStringLiteral(" order by maloaits");
    if (table == QLatin1String("loaivattu"))
        return QStringLiteral("select id, Chutat, lachitiet, cothesua, mavt as Mataikhoan, "
                              "tenvt as Tentaikhoan, Donvitinh from ") +
               referenceTable("loaivattu") + QStringLiteral(" order by mavt");
    return QString();
}

// Fits labels, lengths and visible boxes to one table and returns false, with nothing changed, for
// an unknown one. A branch does not bring back what another has hidden or hide what another has
// shown, so a window should be given one kind of list only.
bool frmtaikhoan::showList(const QString& table)
{
    if (table == QLatin1String("taikhoan")) {
        Mmataikhoan->setMaxLength(10);
        Lbltentk->setText(QStringLiteral("Tên tài khoản"));
        Lblmatk->setText(QStringLiteral("Mã tài khoản"));
        Lblsonhom->setText(QStringLiteral("Chuyển số dư"));
        Frame1->show();
        // With the unit box hidden for accounts, its label serves as the heading for the group of
        // check boxes.
        Lbldonvitinh->setText(QStringLiteral("Chọn nhóm"));
        Lbldonvitinh->show();
        Mdonvitinh->hide();
        Lblchutat->setText(QStringLiteral("Bảng C.đối TK"));
        TxtTenbang = QStringLiteral("tài khoản");
        // The real code column of the table, used for writing, for boxOfField() and for
        // formUnload(). Rows read through Data1 carry the code under the alias Mataikhoan instead.
        Txttentruongmaso = QStringLiteral("mataikhoan");
    } else if (table == QLatin1String("loaits")) {
        cmdtylehaomon->show();
        Mtentaikhoan->setMaxLength(100);
        Mmataikhoan->setMaxLength(20);
        Lbltentk->setText(QStringLiteral("Tên tài sản cố định"));
        Lblmatk->setText(QStringLiteral("Mã TSCĐ"));
        Lblsonhom->setText(QStringLiteral("Hao mòn"));
        Lblchutat->setText(QStringLiteral("Chữ tắt"));
        Lbldonvitinh->setText(QStringLiteral("Đơn vị tính"));
        Frame1->hide();
        TxtTenbang = QStringLiteral("TSCĐ và dụng cụ lâu bền");
        Txttentruongmaso = QStringLiteral("maloaits");
    } else if (table == QLatin1String("loaivattu")) {
        Mtentaikhoan->setMaxLength(150);
        Mmataikhoan->setMaxLength(20);
        Lblsonhom->setText(QString());
        Lblsonhom->hide();
        Msonhom->setEnabled(false);
        Msonhom->hide();
        Lbltentk->setText(QStringLiteral("Tên, quy cách, chất lượng vật tư HH"));
        Lblmatk->setText(QStringLiteral("Mã vật tư, HH"));
        Lblchutat->setText(QStringLiteral("Chữ tắt"));
        Lbldonvitinh->setText(QStringLiteral("Đơn vị tính"));
        Frame1->hide();
        TxtTenbang = QStringLiteral("vật tư hàng hoá");
        Txttentruongmaso = QStringLiteral("mavt");
    } else {
        return false;
    }
    Txttenbangtrongmdb = table;
    lbltrangthai->setText(viewCaption());
    // The captions are copied from the labels, so this must stay below the branches that set them.
    DBGrid1->setColumnCaption(AccountNameCol, Lbltentk->text());
    DBGrid1->setColumnCaption(AccountCodeCol, Lblmatk->text());
    DBGrid1->setColumnCaption(CarryGroupCol, Lblsonhom->text());
    DBGrid1->setColumnCaption(AccountAbbreviationCol, Lblchutat->text());
    DBGrid1->setColumnCaption(MeasureUnitCol, Lbldonvitinh->text());
    DBGrid1->setColumnVisible(CarryGroupCol, !isMaterialKindList());
    DBGrid1->setColumnVisible(MeasureUnitCol, !isAccountList());
    return true;
}

QString frmtaikhoan::tableName() const
{
    return (isAccountList() || isAssetKindList() || isMaterialKindList()) ? Txttenbangtrongmdb : QString();
}

// Takes the table's real column names, in any letter case, and gives null for a column other than
// the abbreviation and the code.
QLineEdit* frmtaikhoan::boxOfField(const QString& field) const
{
    if (field.compare(QLatin1String("chutat"), Qt::CaseInsensitive) == 0)
        return Mchutat;
    if (field.compare(Txttentruongmaso, Qt::CaseInsensitive) == 0)
        return Mmataikhoan;
    return nullptr;
}

QString frmtaikhoan::nameColumnOf() const
{
    if (isAccountList())
        return QStringLiteral("tentaikhoan");
    if (isAssetKindList())
        return QStringLiteral("tenloaits");
    // Also the answer when no list is chosen; save() leaves before this when it has no table name.
    return QStringLiteral("tenvt");
}

QList<QLineEdit*> frmtaikhoan::entryBoxes() const
{
    return {Mtentaikhoan, Mmataikhoan, Msonhom, Mchutat, Mdonvitinh};
}

QList<QCheckBox*> frmtaikhoan::checkBoxes() const
{
    return {Checkphongban, Checkdoituong, Checknganhang, Checkloaitien, Checknguonkinhphi, Checkmlnsnn};
}

void frmtaikhoan::showFlags()
{
    const QList<QCheckBox*> boxes = checkBoxes();
    // Without a current row each box is cleared, so no flags of an earlier row stay on screen.
    for (int i = 0; i < boxes.size(); ++i)
        boxes[i]->setChecked(onRow() && Data1->value(QLatin1String(kFlags[i])).toBool());
}

void frmtaikhoan::showRow()
{
    // The format code works for one display only: it is taken and put back to 102 at once. After
    // beginAdd() has set 2, the next row shown uses 2 and the one after it 102 again.
    const int code = formatCode_;
    formatCode_ = 102;
    Mtentaikhoan->setText(Data1->text(QStringLiteral("Tentaikhoan")));
    Mmataikhoan->setText(Data1->text(QStringLiteral("Mataikhoan")));
    if (!isMaterialKindList()) {
        const QString carry = Data1->text(QStringLiteral("chuyensodu")).trimmed();
        // Empty text and a plain 0 are shown as stored; other values are read as a number and
        // formatted.
        Msonhom->setText(carry.isEmpty() || carry == QLatin1String("0") ? carry : DinhDangSo(DocSo(carry, 1), code));
    }
    if (isAccountList())
        showFlags();
    Mchutat->setText(Data1->text(QStringLiteral("chutat")));
    Mdonvitinh->setText(isAccountList() ? QString() : Data1->text(QStringLiteral("donvitinh")));
}

void frmtaikhoan::lockBoxes()
{
    // The name and code boxes stay open for the search.
    Mtentaikhoan->setReadOnly(false);
    Mmataikhoan->setReadOnly(false);
    Msonhom->setReadOnly(true);
    Mchutat->setReadOnly(true);
    Mdonvitinh->setReadOnly(true);
    Frame1->setEnabled(false);
}

void frmtaikhoan::beginAdd()
{
    // A cancelled add shows the rate with two decimals.
    formatCode_ = 2;
    Mtentaikhoan->setReadOnly(false);
    Mmataikhoan->setReadOnly(false);
    Mdonvitinh->setReadOnly(false);
    Msonhom->setReadOnly(isMaterialKindList());
    Mchutat->setReadOnly(false);
    Frame1->setEnabled(true);
    // Only the name and the abbreviation are emptied. Code, carry or rate, unit and flags keep the
    // values of the row last shown, as a start for the new one.
    Mtentaikhoan->clear();
    Mchutat->clear();
    Mtentaikhoan->setFocus();
}

// On a built-in row the name, code and unit are locked, while the abbreviation stays open. The
// carry box stays open for a built-in account, but the rate of a built-in asset kind is locked,
// and the box is locked throughout for materials.
void frmtaikhoan::beginEdit()
{
    const bool builtIn = isBuiltInRow();
    Mtentaikhoan->setReadOnly(builtIn);
    Mmataikhoan->setReadOnly(builtIn);
    Mdonvitinh->setReadOnly(builtIn);
    Msonhom->setReadOnly(isMaterialKindList() || (builtIn && isAssetKindList()));
    Mchutat->setReadOnly(false);
    Frame1->setEnabled(true);
    Mtentaikhoan->setFocus();
}

void frmtaikhoan::setOwnButtons(bool viewMode)
{
    Cmdin->setEnabled(viewMode);
    // Printing is allowed in a view-only window; this button writes data, so it is not.
    cmdtylehaomon->setEnabled(viewMode && !viewOnly());
}

// Checks the boxes, builds matching lists of columns and values, lets the duplicate rules look at
// the row, then writes it. Each early return comes before backToView(), so the window stays in add
// or edit mode with the typed text for the user to correct.
void frmtaikhoan::save()
{
    const QString table = qualified(tableName());
    if (table.isEmpty())
        return;
    const bool adding = mode_ == WindowMode::New;
    const QString name = Mtentaikhoan->text();
    const QString code = Mmataikhoan->text();
    if (name.trimmed().isEmpty() || code.trimmed().isEmpty()) {
        showNotice(QStringLiteral("Phải điền nội dung ở các ô ") + Lbltentk->text() + u',' + Lblmatk->text() +
                         QStringLiteral(", không được để ô trắng !"),
                     NoticeKind::Ok);
        Mtentaikhoan->setFocus();
        return;
    }
    const QString codeCol = Txttentruongmaso;
    // Letter case does not count, so changing "a1" to "A1" is no code change. When adding, Data1
    // still stands on some other row, which is why adding is tested separately below.
    const bool codeChanged = !vntext::equalNoCase(code, Data1->text(QStringLiteral("Mataikhoan")));
    // Only a new or changed code has to pass the rule; a row already holding a code outside it can
    // still have its other fields edited.
    if (isAssetKindList() && (adding || codeChanged) && !accounts::assetKindCodeAllowed(code)) {
        showNotice(accounts::assetKindCodeMessage(), NoticeKind::Ok);
        selectBox(Mmataikhoan, code.trimmed().size());
        return;
    }
    // The carry count is a number; the rate keeps its text beside its value.
    const double carry = DocSo(Msonhom->text(), 1000) / 1000.0;
    // Names and values are matched by position, so each column added below needs its value added
    // in the same branch.
    QStringList cols{nameColumnOf(), codeCol, QStringLiteral("chutat")};
    db::Params values{name, code, Mchutat->text()};
    if (isAccountList()) {
        cols << QStringLiteral("chuyensodu");
        // The fraction is cut off, not rounded: an entry read as 2.7 is saved as 2.
        values << qint64(carry);
        // Only a new account carries its flags in the row itself. For an edited one they travel in
        // the group passed to accounts::save().
        if (adding) {
            const QList<QCheckBox*> boxes = checkBoxes();
            for (int i = 0; i < boxes.size(); ++i) {
                cols << QLatin1String(kFlags[i]);
                values << boxes[i]->isChecked();
            }
        }
    } else {
        cols << QStringLiteral("donvitinh");
        values << Mdonvitinh->text();
        if (isAssetKindList()) {
            cols << QStringLiteral("strtylehaomon") << QStringLiteral("tylehaomon");
            // The rate is stored twice: as typed, for the list, and as a number in thousandths,
            // for the report. A rate of 20 gives the text 20 and the number 20000, which
            // prepareToPrint() divides back to 20.
            values << Msonhom->text().trimmed() << DocSo(Msonhom->text(), 1000);
        }
    }

    catalogwrite::RowSave row = listRow(adding, cols, values);
    // A code or an abbreviation the list holds: the writer's rules.
    accounts::keepOnce(row);
    if (refusedAsDuplicate(row))
        return;
    accounts::Group group;
    if (isAccountList()) {
        group.carry = qint64(carry);
        group.level = Mchutat->text();
        for (QCheckBox* c : checkBoxes())
            group.flags << c->isChecked();
        group.code = code;
    }
    // The group goes along only when an existing account is edited; for a new account and for the
    // other two lists the writer gets null.
    const WriteResult r = accounts::save(run(), row, !adding && isAccountList() ? &group : nullptr);
    if (!r.ok) {
        reportWriteError(r.message);
        return;
    }
    const qint64 id = r.id;
    changedList_ = true;
    // Put back before the reload, so that the saved row is not formatted with the 2 left by
    // beginAdd().
    formatCode_ = 102;
    requeryAndFind(id);
    backToView();
}

void frmtaikhoan::deleteRow()
{
    if (deleteCatalogRow())
        changedList_ = true;
}

// A first search takes its field and pattern from the box that has the focus, and does nothing if
// neither search box has it. A repeated search uses the remembered pair, because the focus has
// moved to the grid by then.
void frmtaikhoan::find(bool next)
{
    if (rowCount() == 0)
        return;
    if (!next) {
        QWidget* f = QApplication::focusWidget();
        if (f == Mmataikhoan) {
            findField_ = QStringLiteral("Mataikhoan");
            // Codes are matched from their beginning, names anywhere: 11 in the code box becomes
            // 11* and finds 111 and 112, but not 211.
            findPattern_ = Mmataikhoan->text().trimmed() + u'*';
        } else if (f == Mtentaikhoan) {
            findField_ = QStringLiteral("Tentaikhoan");
            findPattern_ = u'*' + Mtentaikhoan->text().trimmed() + u'*';
        } else {
            return;
        }
    } else if (findField_.isEmpty()) {
        return;
    }
    // A search needs a row to start from and to return to.
    if (Data1->absolutePosition() < 0)
        Data1->moveFirst();
    const int remembered = Data1->absolutePosition();
    const QString field = findField_, pattern = findPattern_;
    auto match = [field, pattern](const db::RowRef& r) { return vntext::jetLikeMatch(pattern, r.text(field)); };
    const bool found = next ? Data1->findNext(match) : Data1->findFirst(match);
    // A failed search puts the cursor back on the row it started from.
    if (!found || Data1->noMatch())
        Data1->setAbsolutePosition(remembered < 0 ? 0 : remembered);
    DBGrid1->setFocus();
}

bool frmtaikhoan::formKeyUp(QKeyEvent* e)
{
    // Search keys are tried first; a key they do not use goes on to the base class.
    if (searchKeys(e, [this](bool next) { find(next); }))
        return true;
    return CatalogFrame::formKeyUp(e);
}

void frmtaikhoan::formUnload()
{
    // Done once at closing, however many rows were saved or deleted, and skipped when nothing was
    // changed.
    if (changedList_)
        DanhDauMaChiTiet(database(), tableName(), Txttentruongmaso);
}

void frmtaikhoan::prepareToPrint()
{
    db::Session& s = *database().session();
    const QString folder = run().programFolder + QStringLiteral("/report/");
    db::Recordset rows;
    newReport();
    if (isAssetKindList()) {
        // Assets need a query of their own: the list shows the rate as typed text, while the
        // report gets the number, scaled back from thousandths.
        rows = s.query(QStringLiteral("select Chutat, lachitiet, cothesua, maloaits as Mataikhoan, "
                                      "tenloaits as Tentaikhoan, tylehaomon/1000 as chuyensodu, Donvitinh from ") +
                       referenceTable("loaits") + QStringLiteral(" order by maloaits"));
        CrystalReport1()->setReportFileName(folder + QStringLiteral("brtaikhoan4.rpt"));
        CrystalReport1()->setFormula(0, QStringLiteral("ftieude = 'danh mục TSCĐ và dụng cụ lâu bền'"));
    } else {
        // The other two lists print from the same query as the grid, so rows and order agree with
        // the screen.
        rows = s.query(Data1->recordSource());
        CrystalReport1()->setReportFileName(folder + QStringLiteral("brtaikhoan.rpt"));
        CrystalReport1()->setFormula(0, isAccountList() ? QStringLiteral("ftieude = 'Danh mục tài khoản'")
                                                   : QStringLiteral("ftieude = 'danh mục vật tư, hàng hoá'"));
    }
    // Makes a text literal for a report formula. Quotes inside are doubled, so a'b becomes 'a''b'
    // and does not end the literal early.
    auto quoted = [](const QString& t) { return u'\'' + QString(t).replace(u'\'', QStringLiteral("''")) + u'\''; };
    // The column headings come from the labels showList() has set, so the print uses the wording
    // of the list shown.
    CrystalReport1()->setFormula(1, QStringLiteral("ftentaikhoan = ") + quoted(Lbltentk->text()));
    CrystalReport1()->setFormula(2, QStringLiteral("fmataikhoan = ") + quoted(Lblmatk->text()));
    CrystalReport1()->setFormula(3, QStringLiteral("fsonhom = ") + quoted(Lblsonhom->text()));
    CrystalReport1()->setFormula(4, QStringLiteral("fchutat = ") + quoted(Lblchutat->text()));
    CrystalReport1()->setFormula(5, QStringLiteral("fdonvitinh = ") + quoted(Lbldonvitinh->text()));
    CrystalReport1()->setDataSource(rows);
}

void frmtaikhoan::updateDepreciationRates()
{
    // Receives only the run context and nothing of the current row, so the update is not limited
    // to the asset kind selected in the grid. The closing notice appears only after it has
    // succeeded.
    if (const WriteResult r = accounts::applyWearRates(run()); !r.ok) {
        reportWriteError(r.message);
        return;
    }
    showNotice(QStringLiteral("Đã cập nhật xong tỷ lệ hao mòn trong bảng này cho các tài sản "
                                "có trong phần dữ liệu tài sản. \r\n"
                                "Người dùng cần sử dụng chức năng tra cứu tài sản, đánh dấu điều kiện "
                                "'Tỷ lệ hao mòn sai' để xem và sửa trực tiếp những "
                                "tài sản đặt tỷ lệ hao mòn chưa đúng."),
                 NoticeKind::Ok);
}
