/*
 * Shows and edits three code lists of the reference file, MLNSCD, MLNSNN and loaikhoan, in one
 * window. The title decides the list, and the list decides the table, the boxes shown, the names
 * used to look for a pair in the accounting data, and the report. The two item lists use the upper
 * boxes and DBGrid1, the loại-khoản list uses Frame1 with a grid of its own; Data1 supplies the
 * current row to either. save and deleteRow put their questions first and write afterwards, so a
 * user who backs out has changed nothing.
 */
#include "catalogs/frmMLNSNN.h"
#include "catalogs/budgetcodes.h"
#include "core/carrymark.h"
#include "core/writecontext.h"
#include "lookup/codechecks.h"
#include "lookup/findcondition.h"
#include "core/globals.h"
#include "core/messages.h"
#include "startup/referencelists.h"
#include "platform/db/recordset.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/dataview.h"
#include "platform/report/reportrunner.h"
#include "platform/text/vntext.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

QString reference(const char* table)
{
    // Only the schema is quoted; the table name goes in as it stands, so it must be a plain
    // identifier fixed in the code.
    return db::quoteIdent(db::schema::Reference) + u'.' + QLatin1String(table);
}

// The leading digits of an item code as a number ("5" 5, "A1" 0).
qint64 leadingDigits(const QString& code)
{
    QString digits;
    for (QChar c : code) {
        if (!c.isDigit())
            break;
        digits += c;
    }
    // "12A3" gives 12 and an empty code 0. Cutting at 15 digits keeps the number inside qint64; a
    // longer run could overflow, and toLongLong would then answer 0.
    return digits.left(15).toLongLong();
}

} // namespace

frmMLNSNN::frmMLNSNN(const RunContext& run, QWidget* parent) : CatalogFrame(run, parent)
{
    setObjectName(QStringLiteral("frmMLNSNN"));
    Mnhom = addBox(QStringLiteral("Mnhom"), QStringLiteral("Nhóm"), 50, 0, 0);
    Mtieunhom = addBox(QStringLiteral("Mtieunhom"), QStringLiteral("T.nhóm"), 50, 0, 1);
    Mmuc = addBox(QStringLiteral("Mmuc"), QStringLiteral("Mục"), 50, 0, 2);
    Mtieumuc = addBox(QStringLiteral("Mtieumuc"), QStringLiteral("Tiểu mục"), 50, 0, 3);
    Mchitieu = addBox(QStringLiteral("Mchitieu"), QStringLiteral("Chỉ tiêu"), 250, 0, 4);
    Mchutat = addBox(QStringLiteral("Mchutat"), QStringLiteral("Chữ tắt"), 10, 0, 5);
    // Column 4, the name box, takes 6 of the 11 parts of the width, the other five one part each.
    for (int c = 0; c < 6; ++c)
        entryGrid()->setColumnStretch(c, c == 4 ? 6 : 1);
    Mchitieu->setMinimumWidth(300);
    // The two tinted boxes are the ones find() can start a search from.
    for (QLineEdit* b : {Mmuc, Mchitieu}) {
        QPalette p = b->palette();
        p.setColor(QPalette::Base, QColor(255, 255, 225));
        b->setPalette(p);
    }
    cleanOnLeave(Mchitieu);
    // Lets eventFilter see the focus leave this box, which is where the two-character rule of the
    // union list is kept.
    Mmuc->installEventFilter(this);

    Frame1 = new QWidget(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* lay = new QGridLayout(Frame1);
    lay->setContentsMargins(0, 0, 0, 0);
    // Puts a label in row 0 and its box in row 1 of the same column; the grid takes row 2 across
    // all four columns. Frame1 is the parent of both widgets and so deletes them.
    auto box = [&](const char* name, const QString& label, int maxLength, int col) {
        auto* l = new QLabel(label, Frame1);
        auto* b = new QLineEdit(Frame1);
        b->setObjectName(QLatin1String(name));
        b->setMaxLength(maxLength);
        l->setBuddy(b);
        lay->addWidget(l, 0, col);
        lay->addWidget(b, 1, col);
        return b;
    };
    mloai = box("mloai", QStringLiteral("Loại"), 100, 0);
    mkhoan = box("mkhoan", QStringLiteral("Khoản"), 100, 1);
    mnoidung = box("mnoidung", QStringLiteral("Nội dung"), 100, 2);
    mchutatloaikhoan = box("mchutatloaikhoan", QStringLiteral("Chữ tắt"), 10, 3);
    lay->setColumnStretch(2, 5);
    DBGridLoaikhoan = new forms::DataGrid(Frame1);
    DBGridLoaikhoan->setObjectName(QStringLiteral("DBGridLoaikhoan"));
    DBGridLoaikhoan->setAllowUpdate(false);
    DBGridLoaikhoan->setTabKeyNavigation(false);
    // Fed by the same Data1 that showRow, save and find read, so a row chosen in this grid is the
    // current row for them too.
    DBGridLoaikhoan->setDataSource(Data1);
    DBGridLoaikhoan->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridLoaikhoan->addColumn(QStringLiteral("loai"), QStringLiteral("Loại"), 80);
    DBGridLoaikhoan->addColumn(QStringLiteral("khoan"), QStringLiteral("Khoản"), 80);
    DBGridLoaikhoan->addColumn(QStringLiteral("chitieu"), QStringLiteral("Nội dung"), 420);
    DBGridLoaikhoan->addColumn(QStringLiteral("chutat"), QStringLiteral("Chữ tắt"), 80);
    DBGridLoaikhoan->setMinimumHeight(260);
    lay->addWidget(DBGridLoaikhoan, 2, 0, 1, 4);
    // Starts hidden below the item boxes; showList brings it up for the loại-khoản list and hides
    // those boxes in turn.
    entryGrid()->addWidget(Frame1, 2, 0, 1, 6);
    Frame1->hide();

    Cmdin = new QPushButton(QStringLiteral("&In"), this);
    Cmdin->setObjectName(QStringLiteral("Cmdin"));
    addButton(Cmdin);
    connect(Cmdin, &QPushButton::clicked, this, [this] {
        // setOwnButtons disables the button outside View; the test here holds as well for a click
        // that arrives in another mode.
        if (mode_ != WindowMode::View)
            return;
        // Must run before Run(), since it sets the report file, the title formula and the data.
        prepareToPrint();
        CrystalReport1()->Run();
    });

    DBGrid1->addColumn(QStringLiteral("nhom"), QStringLiteral("Nhom"), 60);
    DBGrid1->addColumn(QStringLiteral("tieunhom"), QStringLiteral("Tieunhom"), 70);
    DBGrid1->addColumn(QStringLiteral("muc"), QStringLiteral("muc"), 60);
    DBGrid1->addColumn(QStringLiteral("tieumuc"), QStringLiteral("Tieumuc"), 70);
    DBGrid1->addColumn(QStringLiteral("chitieu"), QStringLiteral("Chitieu"), 420);
    DBGrid1->addColumn(QStringLiteral("chutat"), QStringLiteral("Chutat"), 70);
    resize(900, 540);
}

frmMLNSNN::~frmMLNSNN() = default;

frmMLNSNN::ListKind frmMLNSNN::listKindOf(const QString& title)
{
    // In these patterns ? stands for one character and * for any run. "lo?i" thus accepts any
    // letter in third place, and "* C?" needs a title that ends in a space, a C and one more
    // character, such as " CĐ". The loại test comes first, and a title that fits neither pattern
    // means the state list.
    if (vntext::jetLikeMatch(u"* lo?i*", title))
        return ListKind::KindsAndClauses;
    if (vntext::jetLikeMatch(u"* C?", title))
        return ListKind::UnionItemList;
    return ListKind::StateItemList;
}

QString frmMLNSNN::dataSource(const UnitInfo& unit, ListKind list)
{
    switch (list) {
    case ListKind::UnionItemList:
        // Only the union list depends on the unit. commonUnit is tested before serviceUnit, so a
        // unit with both flags gets the wider list. An item with neither ketoan nor ketoansnct
        // above 0 appears for no unit, which is why save numbers a new one in one of the two
        // columns.
        if (unit.commonUnit)
            return QStringLiteral("select * from ") + reference("MLNSCD") +
                   QStringLiteral(" where ketoansnct>0 or ketoan>0 order by muc, tieumuc ");
        if (unit.serviceUnit)
            return QStringLiteral("select * from ") + reference("MLNSCD") +
                   QStringLiteral(" where ketoansnct>0 order by muc, tieumuc ");
        return QStringLiteral("select * from ") + reference("MLNSCD") + QStringLiteral(" where ketoan>0 order by muc, tieumuc ");
    case ListKind::StateItemList:
        return QStringLiteral("select * from ") + reference("MLNSNN") + QStringLiteral(" order by nhom, tieunhom, muc, tieumuc");
    case ListKind::KindsAndClauses:
        return QStringLiteral("select * from ") + reference("loaikhoan") + QStringLiteral(" order by loai,khoan");
    }
    return QString();
}

void frmMLNSNN::showList(const QString& title)
{
    // Set first, because viewCaption() at the end builds its text from it.
    TxtloaiNS = title;
    const bool kindList = isKindList();
    Frame1->setVisible(kindList);
    DBGrid1->setVisible(!kindList);
    for (QLineEdit* b : {Mnhom, Mtieunhom, Mmuc, Mtieumuc, Mchitieu, Mchutat})
        b->setVisible(!kindList);
    // The chart labels follow their boxes.
    for (int c = 0; c < 6; ++c)
        if (QLayoutItem* it = entryGrid()->itemAtPosition(0, c))
            if (it->widget())
                it->widget()->setVisible(!kindList);
    lbltrangthai->setText(viewCaption());
}

QString frmMLNSNN::viewCaption() const
{
    return QStringLiteral("Xem ") + TxtloaiNS;
}

QString frmMLNSNN::addCaption() const
{
    return QStringLiteral("Nạp ") + TxtloaiNS;
}

QString frmMLNSNN::editCaption() const
{
    return QStringLiteral("Sửa ") + TxtloaiNS;
}

QString frmMLNSNN::tableName() const
{
    // For each list this has to be the table dataSource selects from; otherwise a save would go to
    // another table than the one shown.
    switch (listKind()) {
    case ListKind::UnionItemList:
        return QStringLiteral("MLNSCD");
    case ListKind::StateItemList:
        return QStringLiteral("MLNSNN");
    case ListKind::KindsAndClauses:
        return QStringLiteral("loaikhoan");
    }
    return QString();
}

QString frmMLNSNN::baseStatement1() const
{
    // Handed to KiemTraDaDung together with the stored codes. This switch, baseStatement2 and
    // tableName must agree on the list, or the question whether a pair is in use would be asked
    // about another one.
    switch (listKind()) {
    case ListKind::UnionItemList:
        return QStringLiteral("mucNSCD");
    case ListKind::StateItemList:
        return QStringLiteral("mucNSNN");
    case ListKind::KindsAndClauses:
        return QStringLiteral("loai");
    }
    return QString();
}

QString frmMLNSNN::baseStatement2() const
{
    switch (listKind()) {
    case ListKind::UnionItemList:
        return QStringLiteral("tieumucNSCD");
    case ListKind::StateItemList:
        return QStringLiteral("tieumucNSNN");
    case ListKind::KindsAndClauses:
        return QStringLiteral("khoan");
    }
    return QString();
}

QList<QLineEdit*> frmMLNSNN::entryBoxes() const
{
    // beginAdd and beginEdit unlock just these boxes, so one that lockBoxes closes and this list
    // lacks would stay read-only while a row is typed.
    if (isKindList())
        return {mloai, mkhoan, mnoidung, mchutatloaikhoan};
    return {Mnhom, Mtieunhom, Mmuc, Mtieumuc, Mchitieu, Mchutat};
}

QLineEdit* frmMLNSNN::boxOfField(const QString& field) const
{
    const auto is = [&](const char* name) { return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    // Field names of both layouts lead to the same helpers: muc and loai to the first code box,
    // tieumuc and khoan to the second. Any other field, chitieu for one, gives nullptr, which a
    // caller has to expect.
    if (is("chutat"))
        return shortcutBox();
    if (is("muc") || is("loai"))
        return codeBox1();
    if (is("tieumuc") || is("khoan"))
        return codeBox2();
    return nullptr;
}

QWidget* frmMLNSNN::firstBox() const
{
    return isKindList() ? mloai : Mmuc;
}

void frmMLNSNN::showRow()
{
    if (isKindList()) {
        mloai->setText(Data1->text(QStringLiteral("loai")));
        mkhoan->setText(Data1->text(QStringLiteral("khoan")));
        // The name column is called chitieu in loaikhoan too, although its box here is mnoidung.
        mnoidung->setText(Data1->text(QStringLiteral("chitieu")));
        mchutatloaikhoan->setText(Data1->text(QStringLiteral("chutat")));
        return;
    }
    Mnhom->setText(Data1->text(QStringLiteral("nhom")));
    Mtieunhom->setText(Data1->text(QStringLiteral("tieunhom")));
    Mmuc->setText(Data1->text(QStringLiteral("muc")));
    Mtieumuc->setText(Data1->text(QStringLiteral("tieumuc")));
    Mchitieu->setText(Data1->text(QStringLiteral("chitieu")));
    Mchutat->setText(Data1->text(QStringLiteral("chutat")));
}

void frmMLNSNN::lockBoxes()
{
    // The boxes of both layouts are set together, whichever list is shown, so changing the list
    // needs no second locking.
    for (QLineEdit* b : {Mnhom, Mtieunhom, Mtieumuc, Mchutat, mkhoan, mnoidung, mchutatloaikhoan})
        b->setReadOnly(true);
    // The item and name boxes are the search boxes; loại stays open.
    for (QLineEdit* b : {Mmuc, Mchitieu, mloai})
        b->setReadOnly(false);
}

void frmMLNSNN::afterBackToView()
{
    // focusAfter_ holds the object name of a widget for one return to view and is cleared after
    // use. Empty means the first box; a name no child bears leaves the focus where it is.
    if (QWidget* w = focusAfter_.isEmpty() ? firstBox() : findChild<QWidget*>(focusAfter_))
        w->setFocus();
    focusAfter_.clear();
}

void frmMLNSNN::setOwnButtons(bool viewMode)
{
    Cmdin->setEnabled(viewMode);
    // Closed while a row is typed, so that a click in the grid cannot move Data1 to another row:
    // save compares the boxes with Data1's current row and takes the old codes from it.
    DBGridLoaikhoan->setEnabled(viewMode);
}

void frmMLNSNN::beginAdd()
{
    for (QLineEdit* b : entryBoxes())
        b->setReadOnly(false);
    // The higher codes keep the values in their boxes, so several entries can be added under one
    // loại, or under one nhóm, tiểu nhóm and mục, by typing only the rest.
    if (isKindList()) {
        mkhoan->clear();
        mnoidung->clear();
        mchutatloaikhoan->clear();
        mloai->setFocus();
    } else {
        Mtieumuc->clear();
        Mchitieu->clear();
        Mchutat->clear();
        Mtieumuc->setFocus();
    }
}

void frmMLNSNN::beginEdit()
{
    for (QLineEdit* b : entryBoxes())
        b->setReadOnly(false);
    // In the item lists a built-in row has five of its six boxes locked again, which leaves only
    // the abbreviation open. Rows of the loại-khoản list are not held to this.
    if (!isKindList() && isBuiltInRow())
        for (QLineEdit* b : {Mnhom, Mtieunhom, Mmuc, Mtieumuc, Mchitieu})
            b->setReadOnly(true);
    (isKindList() ? mloai : Mtieumuc)->setFocus();
}

void frmMLNSNN::save()
{
    // Nothing is written before budgetcodes::save near the end, so each earlier return leaves the
    // files as they were. Except for the unchanged row, these returns also keep the window in its
    // mode with the typed text still in the boxes.
    const QString table = qualified(tableName());
    if (table.isEmpty())
        return;
    const bool adding = mode_ == WindowMode::New;
    const bool kindList = isKindList();
    // The helpers return the boxes of the list shown, so the steps below serve both layouts.
    QLineEdit* code1 = codeBox1();
    QLineEdit* code2 = codeBox2();
    QLineEdit* ten = oTen();
    QLineEdit* chutat = shortcutBox();
    const QString c1 = kindList ? QStringLiteral("loai") : QStringLiteral("muc");
    const QString c2 = kindList ? QStringLiteral("khoan") : QStringLiteral("tieumuc");

    // 1. Empty boxes.
    if (code1->text().trimmed().isEmpty() || code2->text().trimmed().isEmpty() || ten->text().trimmed().isEmpty()) {
        showNotice(kindList ? QStringLiteral("Phải điền đủ nội dung ở các ô loại, khoản, nội dung loại khoản, không được để ô trắng !")
                        : QStringLiteral("Phải điền nội dung ở các ô mục, tiểu mục, chỉ tiêu, không được để ô trắng !"),
                     NoticeKind::Ok);
        code2->setFocus();
        return;
    }
    // Copied now because the requery after the save replaces what Data1 holds. They appear in the
    // questions and are the old half of the rename. For a new row they belong to whichever row was
    // current, and no step for a new row acts on them.
    const QString stored1 = Data1->text(c1), stored2 = Data1->text(c2);
    const QString storedName = Data1->text(QStringLiteral("chitieu"));
    const bool pairChanged = !vntext::equalNoCase(code1->text(), stored1) || !vntext::equalNoCase(code2->text(), stored2);
    const bool abbrChanged = !vntext::equalNoCase(chutat->text(), Data1->text(QStringLiteral("chutat")));

    // What the save writes, with the values as typed.
    QStringList cols;
    db::Params values;
    if (kindList) {
        // Columns and values pair by position in both branches.
        cols << QStringLiteral("loai") << QStringLiteral("khoan") << QStringLiteral("chitieu") << QStringLiteral("chutat");
        values << mloai->text() << mkhoan->text() << mnoidung->text() << mchutatloaikhoan->text();
    } else {
        cols << QStringLiteral("nhom") << QStringLiteral("tieunhom") << QStringLiteral("muc") << QStringLiteral("tieumuc")
             << QStringLiteral("chitieu") << QStringLiteral("chutat");
        values << Mnhom->text() << Mtieunhom->text() << Mmuc->text() << Mtieumuc->text() << Mchitieu->text()
               << Mchutat->text();
    }
    catalogwrite::RowSave row = listRow(adding, cols, values);
    const budgetcodes::Kind kind = kindList ? budgetcodes::Kind::KindPairs
                                   : listKind() == ListKind::UnionItemList ? budgetcodes::Kind::UnionItems
                                                                : budgetcodes::Kind::StateItems;
    // 3, 4. The pair anywhere in the table, the abbreviation: the writer's
    // rules, asked before any question.
    budgetcodes::keepOnce(row, kind);
    if (refusedAsDuplicate(row))
        return;

    bool carry = false;
    if (!adding) {
        // 5. Nothing changed (letter case aside).
        bool same = true;
        if (kindList) {
            same = !pairChanged && vntext::equalNoCase(mnoidung->text(), storedName) && !abbrChanged;
        } else {
            same = !pairChanged && vntext::equalNoCase(Mchitieu->text(), storedName) && !abbrChanged &&
                   vntext::equalNoCase(Mnhom->text(), Data1->text(QStringLiteral("nhom"))) &&
                   vntext::equalNoCase(Mtieunhom->text(), Data1->text(QStringLiteral("tieunhom")));
        }
        // A change of letter case alone counts as no change: "Chi khác" typed over "chi khác" goes
        // back to view without a write.
        if (same) {
            backToView();
            return;
        }
        // 6. A pair the accounting data uses.
        if (!lookup::KiemTraDaDung(run(), baseStatement1(), stored1, baseStatement2(), stored2).isEmpty()) {
            // Compared exactly, unlike pairChanged: once some other change has brought the save
            // this far, new letter case in a code or the name is offered to the data as well. A
            // change of nhóm, tiểu nhóm or abbreviation alone leaves this false, as the rename
            // holds only the codes and the name.
            carry = code1->text() != stored1 || code2->text() != stored2 || ten->text() != storedName;
            // The warning is for a changed pair only; a new name under the same codes goes
            // straight to the next question.
            if (pairChanged) {
                const QString q =
                    kindList ? QStringLiteral("Chú ý : Cặp Loại - khoản ") + stored1 + u'-' + stored2 +
                             QStringLiteral(" đã được sử dụng!\r\n\r\nCó thực sự muốn sửa đổi cặp loại-khoản này không ?")
                       : QStringLiteral("Chú ý : Cặp Mục - Tiểu mục ") + stored1 + u'-' + stored2 +
                             QStringLiteral(" đã được sử dụng!\r\n\r\nCó thực sự muốn sửa đổi cặp mục-tiểu mục này không ?");
                if (showNotice(q, NoticeKind::YesNo) != QLatin1String("yes"))
                    return;
            }
        }
        // 8. Asked before anything is written: the row and what it carries
        // go to the files together.
        if (carry) {
            const QString q =
                kindList ? QStringLiteral("Có muốn cập nhật các nội dung vừa sửa cho loại-khoản  '") + stored1 + u'-' + stored2 +
                         QStringLiteral("' trong dữ liệu kế toán không ?")
                   : QStringLiteral("Có muốn cập nhật các nội dung vừa sửa cho mục và tiểu mục '") + stored1 + u'-' +
                         stored2 + QStringLiteral("' trong dữ liệu kế toán không ?");
            // A no here does not cancel the save: the catalogue row is written all the same and
            // the accounting data keeps the old codes and name.
            carry = showNotice(q, NoticeKind::YesNo) == QLatin1String("yes");
        }
    }

    // 7. Writing.
    // Items below 50 are offered to ordinary units, the others to units with
    // their own budget activity; a new item comes last among them.
    if (adding && listKind() == ListKind::UnionItemList)
        row.nextNumberColumn = leadingDigits(Mmuc->text().trimmed()) < 50 ? QStringLiteral("ketoan") : QStringLiteral("ketoansnct");
    const budgetcodes::PairRename rename{stored1, stored2, code1->text(), code2->text(), ten->text()};
    // A null pointer saves the row alone. `rename` is a local of this method, so the pointer is
    // good only for the length of the call.
    const catalogwrite::RowSaved r = budgetcodes::save(run(), row, kind, carry ? &rename : nullptr);
    // There is no return to view on this path, so the typed values stay in the boxes and can be
    // corrected and saved again.
    if (!r.ok) {
        reportSaveError(r);
        return;
    }
    const qint64 id = r.id;
    // The row is found by id, not by position: a new row had no place in the list before, and
    // changed codes can move an old one in the sort order.
    requeryAndFind(id);
    backToView();
    // The year carried to the next: its balances now stand under the new
    // codes.
    carrymark::tell(run(), r.staleCarry, QStringLiteral("Nội dung vừa cập nhật trong dữ liệu kế toán"));
}

void frmMLNSNN::deleteRow()
{
    // Chosen before the row goes; the cursor ends up here both after the deletion and after a no
    // to the question.
    QWidget* focus = isKindList() ? static_cast<QWidget*>(mloai) : Mtieumuc;
    if (rowCount() == 0 || !onRow())
        return;
    const bool kindList = isKindList();
    const QString v1 = Data1->text(kindList ? QStringLiteral("loai") : QStringLiteral("muc"));
    const QString v2 = Data1->text(kindList ? QStringLiteral("khoan") : QStringLiteral("tieumuc"));
    // A pair in use is not barred from deletion, it only costs a confirmation; for an unused one
    // this method asks nothing.
    if (!lookup::KiemTraDaDung(run(), baseStatement1(), v1, baseStatement2(), v2).isEmpty()) {
        const QString q =
            kindList ? QStringLiteral("Chú ý : Cặp Loại - khoản ") + v1 + u'-' + v2 +
                     QStringLiteral(" đã được sử dụng!\r\n\r\nCó thực sự muốn xoá cặp loại-khoản này không ?")
               : QStringLiteral("Chú ý : Cặp Mục - Tiểu mục ") + v1 + u'-' + v2 +
                     QStringLiteral(" đã được sử dụng!\r\n\r\nCó thực sự muốn xoá cặp mục-tiểu mục này không ?");
        if (showNotice(q, NoticeKind::YesNo) != QLatin1String("yes")) {
            focus->setFocus();
            return;
        }
    }
    deleteCatalogRow();
    focus->setFocus();
}

void frmMLNSNN::find(bool next)
{
    if (rowCount() == 0)
        return;
    // A first search takes its condition from the box with the focus: "60" in Mmuc finds codes
    // beginning with 60, such as 6001, while the text in Mchitieu may stand anywhere in the name.
    // From any other widget, and in the loại-khoản list, nothing happens. The condition is kept in
    // the global gDieuKienTim, so "next" repeats whatever was stored there last and stops if it is
    // empty.
    if (!next) {
        QWidget* f = QApplication::focusWidget();
        if (isKindList())
            return;
        if (f == Mmuc)
            G().gDieuKienTim = lookup::FindCondition::like(QStringLiteral("muc"), Mmuc->text().trimmed() + u'*');
        else if (f == Mchitieu)
            G().gDieuKienTim =
                lookup::FindCondition::like(QStringLiteral("chitieu"), u'*' + Mchitieu->text().trimmed() + u'*');
        else
            return;
    } else if (G().gDieuKienTim.isEmpty()) {
        return;
    }
    if (Data1->absolutePosition() < 0)
        Data1->moveFirst();
    // Kept so that a search without a hit can return to the row it started from. moveFirst above
    // gives the search a row to start at when there was none.
    const int remembered = Data1->absolutePosition();
    const auto match = lookup::FindCondition::parse(G().gDieuKienTim).predicate();
    const bool found = next ? Data1->findNext(match) : Data1->findFirst(match);
    if (!found || Data1->noMatch())
        Data1->setAbsolutePosition(remembered < 0 ? 0 : remembered);
    (isKindList() ? DBGridLoaikhoan : DBGrid1)->setFocus();
}

bool frmMLNSNN::formKeyUp(QKeyEvent* e)
{
    // The search keys are tried first; only a key they do not take reaches the base class.
    if (searchKeys(e, [this](bool next) { find(next); }))
        return true;
    return CatalogFrame::formKeyUp(e);
}

bool frmMLNSNN::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Mmuc && event->type() == QEvent::FocusOut && mode_ != WindowMode::View && listKind() == ListKind::UnionItemList) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window or opening a popup also takes the focus away, but does not
        // count as leaving the box; without this test each such switch would raise the notice. The
        // length is taken after trimming, so "5" and "123" are both turned back.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            Mmuc->text().trimmed().size() != 2) {
            showNotice(QStringLiteral("Chỉ nhập mã mục của Mục lục thu chi TCCĐ là số có 2 chữ số !"), NoticeKind::Ok);
            Mmuc->setFocus();
        }
    }
    // The event is passed on whether or not the notice was shown, so the base class still sees the
    // focus leave.
    return CatalogFrame::eventFilter(watched, event);
}

void frmMLNSNN::prepareToPrint()
{
    db::Session& s = *database().session();
    const QString folder = run().programFolder + QStringLiteral("/report/");
    // Comes before the first CrystalReport1() call below, so that the settings go to the report
    // just made.
    newReport();
    switch (listKind()) {
    case ListKind::KindsAndClauses:
        CrystalReport1()->setReportFileName(folder + QStringLiteral("brmlloaikhoan.rpt"));
        CrystalReport1()->setFormula(0, QStringLiteral("ftieude = 'Danh mục loại, khoản NSNN'"));
        // The aliases hand the report the column names Muc and Tieumuc, although the table has
        // loai and khoan. Renaming them here would mean changing the report file too.
        CrystalReport1()->setDataSource(s.query(QStringLiteral("select loai as Muc, khoan as Tieumuc, Chitieu, Chutat from ") +
                                              reference("loaikhoan") + QStringLiteral(" order by loai, khoan")));
        return;
    case ListKind::UnionItemList:
        CrystalReport1()->setFormula(0, QStringLiteral("ftieude = 'mục lục Thu chi tài chính công đoàn'"));
        break;
    case ListKind::StateItemList:
        CrystalReport1()->setFormula(0, QStringLiteral("ftieude = 'mục lục ngân sách nhà nước'"));
        break;
    }
    // Both item lists share this report and differ only in the title set above. It is given
    // Data1's own recordset, so it prints the rows the window holds and not a query of its own.
    CrystalReport1()->setReportFileName(folder + QStringLiteral("brmlns.rpt"));
    CrystalReport1()->setDataSource(Data1->recordset());
}
