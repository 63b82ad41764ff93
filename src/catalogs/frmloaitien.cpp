/*
 * Edits two catalogues in one window: the currencies and the program's users, through the same
 * four entry boxes and the record source Data1. Construction leaves it in currency mode, and
 * setUserMode then relabels the boxes, swaps the grids and shows the rights tick boxes. beginAdd
 * and beginEdit open the boxes, save branches to saveCurrency or saveUser, and a successful write
 * requeries the list, finds the row by its id and returns to view mode. In user mode the third box
 * holds a rights string kept in step with the tick boxes, and the fourth a password that is never
 * loaded from the row. Closing the user list is refused while it has rows but no administrator.
 */
#include "catalogs/frmloaitien.h"
#include "ui/runcontext_ui.h"
#include "core/runcontext.h"
#include "catalogs/catalogwrite.h"
#include "core/writecontext.h"
#include "core/globals.h"
#include "core/messages.h"
#include "ui/numberbox_ui.h"
#include "core/numbers.h"
#include "startup/password.h"
#include "core/rights.h"
#include "core/sortcode.h"
#include "platform/db/recordset.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/dataview.h"
#include "platform/text/vntext.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {
// The currency grid's columns, left to right.
enum CurrencyGridCol { CurrencyNameCol, CurrencyAbbreviationCol, CurrencyOrderCol, CurrencyRatesCol };
} // namespace

// Builds the controls of both uses and ends in currency mode, so setUserMode has to be called on
// the finished window. The user grid and the rights frame stay hidden until then.
frmloaitien::frmloaitien(const RunContext& run, QWidget* parent) : CatalogFrame(run, parent)
{
    setObjectName(QStringLiteral("frmloaitien"));
    Mloaitien = addBox(QStringLiteral("Mloaitien"), QStringLiteral("Loại tiền"), 50, 0, 0, 1, &Labelloaitien);
    Labelloaitien->setObjectName(QStringLiteral("Labelloaitien"));
    mchutat = addBox(QStringLiteral("mchutat"), QStringLiteral("Chữ tắt"), 10, 0, 1, 1, &Labelchutat);
    Labelchutat->setObjectName(QStringLiteral("Labelchutat"));
    Mmatt = addBox(QStringLiteral("Mmatt"), QStringLiteral("Thứ tự"), 50, 0, 2, 1, &Labelmatt);
    Labelmatt->setObjectName(QStringLiteral("Labelmatt"));
    Mstygia = addBox(QStringLiteral("Mstygia"), QStringLiteral("Tỷ giá so với VNĐ"), 50, 0, 3, 1, &Labeltygia);
    Labeltygia->setObjectName(QStringLiteral("Labeltygia"));
    Mstygia->setAlignment(Qt::AlignRight);
    entryGrid()->setColumnStretch(0, 4);
    entryGrid()->setColumnStretch(1, 2);
    entryGrid()->setColumnStretch(2, 2);
    entryGrid()->setColumnStretch(3, 2);
    Mloaitien->setMinimumWidth(240);
    // textEdited fires for the user's own typing but not for setText or clear. Emptying the box in
    // showRow therefore does not count as a new password, which saveUser relies on when it decides
    // whether to write one.
    connect(Mstygia, &QLineEdit::textEdited, this, [this] { passwordTyped_ = true; });

    Framequyenhan = new QGroupBox(QStringLiteral("Quyền hạn"), this);
    Framequyenhan->setObjectName(QStringLiteral("Framequyenhan"));
    auto* fl = new QGridLayout(Framequyenhan);
    // The boxes react to clicked, which setChecked does not emit. showRights can thus tick them
    // from a stored row without the rights text being rewritten, while a click during entry
    // rebuilds it at once.
    auto check = [&](const char* name, const QString& text, int row, int col) {
        auto* c = new QCheckBox(text, Framequyenhan);
        c->setObjectName(QLatin1String(name));
        fl->addWidget(c, row, col);
        connect(c, &QCheckBox::clicked, this, [this] {
            if (mode_ != WindowMode::View)
                rebuildRights();
        });
        return c;
    };
    Checkquantri = check("Checkquantri", QStringLiteral("Quyền quản trị"), 0, 0);
    Checkxemketoan = check("Checkxemketoan", QStringLiteral("Xem kế toán"), 0, 1);
    Checknapketoan = check("Checknapketoan", QStringLiteral("Nhập sửa kế toán"), 1, 1);
    Checkxemtaisan = check("Checkxemtaisan", QStringLiteral("Xem tài sản"), 0, 2);
    Checknaptaisan = check("Checknaptaisan", QStringLiteral("Nhập sửa tài sản"), 1, 2);
    CheckxemNSCD = check("CheckxemNSCD", QStringLiteral("Xem báo cáo"), 0, 3);
    ChecknapNSCD = check("ChecknapNSCD", QStringLiteral("Nhập sửa báo cáo"), 1, 3);
    entryGrid()->addWidget(Framequyenhan, 2, 0, 1, 4);
    Framequyenhan->hide();
    Framequyenhan->setEnabled(false);

    DBGrid1->addColumn(QStringLiteral("loaitien"), QStringLiteral("Loại tiền"), 260);
    DBGrid1->addColumn(QStringLiteral("chutat"), QString(), 80);
    DBGrid1->addColumn(QStringLiteral("Matt"), QStringLiteral("Thứ tự"), 70);
    DBGrid1->addColumn(QStringLiteral("Stygia"), QStringLiteral("Chuỗi Tỷ giá"), 130);
    DBGrid1->setColumnAlignment(CurrencyRatesCol, Qt::AlignRight | Qt::AlignVCenter);

    // The user grid takes the place of the currency grid; the passwords are
    // not listed.
    DBGrid2 = new forms::DataGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setAllowUpdate(false);
    DBGrid2->setTabKeyNavigation(false);
    DBGrid2->setDataSource(Data1);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->addColumn(QStringLiteral("hoten"), QStringLiteral("hoten"), 260);
    DBGrid2->addColumn(QStringLiteral("tentrenmang"), QStringLiteral("tentrenmang"), 150);
    DBGrid2->addColumn(QStringLiteral("quyenhan"), QStringLiteral("quyenhan"), 150);
    // Placed just ahead of the currency grid with a stretch of 1. Only one of the two grids is
    // visible at a time, so they appear to occupy the same spot.
    if (auto* lay = qobject_cast<QVBoxLayout*>(layout()))
        lay->insertWidget(lay->indexOf(DBGrid1), DBGrid2, 1);
    DBGrid2->hide();

    setTabOrder(Mloaitien, mchutat);
    setTabOrder(mchutat, Mmatt);
    setTabOrder(Mmatt, Mstygia);
    resize(640, 460);
    setCurrencyMode();
}

// Sets only the mode word and the status line. The captions, echo mode and grids are those the
// constructor made, so calling this after setUserMode does not restore the currency look.
void frmloaitien::setCurrencyMode()
{
    Txtkieuform = QStringLiteral("loaitien");
    lbltrangthai->setText(QStringLiteral("xem danh mục loại tiền"));
}

// Turns a freshly built window into the user list. The administrator's rights are copied from the
// shared state at this moment, and writeContext uses that copy for later writes even if the shared
// value changes meanwhile.
void frmloaitien::setUserMode()
{
    adminRights_ = G().gQuyenQuanTri;
    mchutat->setMaxLength(50);
    DBGrid1->hide();
    DBGrid2->show();
    Txtkieuform = QStringLiteral("nguoidung");
    lbltrangthai->setText(QStringLiteral("Xem danh sách người dùng"));
    Labelchutat->setText(QStringLiteral("Tên trên mạng"));
    Labelloaitien->setText(QStringLiteral("Họ tên người dùng"));
    Labelmatt->setText(QStringLiteral("Quyền hạn"));
    Labeltygia->setText(QStringLiteral("Mật khẩu"));
    Mstygia->setAlignment(Qt::AlignLeft);
    Mstygia->setEchoMode(QLineEdit::Password);
    Framequyenhan->show();
    resize(720, 520);
}

// Builds the rights text from an optional leading Q and one part for each area, where s stands for
// entering and x for viewing. Entering wins when both are ticked. Administrator with accounting
// entry and report viewing gives "Q-Ks-Nx"; asset viewing alone gives "-Tx"; no ticks give an
// empty text.
QString frmloaitien::rightsFromBoxes(bool admin, bool viewAccounting, bool enterAccounting, bool viewAssets, bool enterAssets, bool viewReports, bool enterReports)
{
    QString t = admin ? QStringLiteral("Q") : QString();
    auto area = [&](const char* letter, bool viewing, bool enter) {
        if (enter)
            t += u'-' + QLatin1String(letter) + u's';
        else if (viewing)
            t += u'-' + QLatin1String(letter) + u'x';
    };
    area("K", viewAccounting, enterAccounting);
    area("T", viewAssets, enterAssets);
    area("N", viewReports, enterReports);
    return t;
}

// In user mode a title left in titleAfterSave_ replaces the usual caption; saveUser sets it only
// for the time it takes to go back to view.
QString frmloaitien::viewCaption() const
{
    if (!isUserList())
        return QStringLiteral("Xem danh mục loại tiền");
    return titleAfterSave_.isEmpty() ? QStringLiteral("Xem danh sách người dùng") : titleAfterSave_;
}

QString frmloaitien::addCaption() const
{
    return isUserList() ? QStringLiteral("Nhập tên, quyền hạn người dùng mới") : QStringLiteral("Nạp tên loại tiền mới");
}

QString frmloaitien::editCaption() const
{
    return isUserList() ? QStringLiteral("Sửa tên, quyền hạn người dùng") : QStringLiteral("Sửa loại tiền");
}

QString frmloaitien::tableName() const
{
    return isUserList() ? QStringLiteral("nguoidung") : QStringLiteral("loaitien");
}

QList<QLineEdit*> frmloaitien::entryBoxes() const
{
    return {Mloaitien, mchutat, Mmatt, Mstygia};
}

// The reverse of rightsFromBoxes, ignoring case. Q counts only at the start, the area codes
// anywhere. Since an area is stored with one letter, "Q-Ks" ticks administrator and accounting
// entry but leaves accounting viewing unticked, even if both were ticked when it was saved.
void frmloaitien::showRights(const QString& r)
{
    Checkquantri->setChecked(r.startsWith(u'Q', Qt::CaseInsensitive));
    Checkxemketoan->setChecked(r.contains(QStringLiteral("Kx"), Qt::CaseInsensitive));
    Checknapketoan->setChecked(r.contains(QStringLiteral("Ks"), Qt::CaseInsensitive));
    Checkxemtaisan->setChecked(r.contains(QStringLiteral("Tx"), Qt::CaseInsensitive));
    Checknaptaisan->setChecked(r.contains(QStringLiteral("Ts"), Qt::CaseInsensitive));
    CheckxemNSCD->setChecked(r.contains(QStringLiteral("Nx"), Qt::CaseInsensitive));
    ChecknapNSCD->setChecked(r.contains(QStringLiteral("Ns"), Qt::CaseInsensitive));
}

// The rights text in Mmatt is what saveUser checks and writes; the tick boxes themselves are not
// read there. Code that changes them with setChecked has to call this afterwards.
void frmloaitien::rebuildRights()
{
    Mmatt->setText(rightsFromBoxes(Checkquantri->isChecked(), Checkxemketoan->isChecked(), Checknapketoan->isChecked(),
                            Checkxemtaisan->isChecked(), Checknaptaisan->isChecked(), CheckxemNSCD->isChecked(),
                            ChecknapNSCD->isChecked()));
}

void frmloaitien::showRow()
{
    if (isUserList()) {
        Mloaitien->setText(Data1->text(QStringLiteral("hoten")));
        mchutat->setText(Data1->text(QStringLiteral("tentrenmang")));
        Mmatt->setText(Data1->text(QStringLiteral("quyenhan")));
        // The stored password is never shown.
        Mstygia->clear();
        Mstygia->setPlaceholderText(QString());
        // During entry the tick boxes belong to the user's choices, so a stored row sets them only
        // in view mode.
        if (mode_ == WindowMode::View)
            showRights(Mmatt->text());
        return;
    }
    Mloaitien->setText(Data1->text(QStringLiteral("loaitien")));
    mchutat->setText(Data1->text(QStringLiteral("chutat")));
    Mmatt->setText(Data1->text(QStringLiteral("matt")));
    Mstygia->setText(Data1->text(QStringLiteral("Stygia")));
}

void frmloaitien::setOwnButtons(bool viewMode)
{
    Framequyenhan->setEnabled(!viewMode && isUserList());
    // The grid is locked during entry so that the current row cannot be changed from it: the save
    // methods compare the boxes with that row, and an edit takes its id from it.
    DBGrid2->setEnabled(viewMode);
}

void frmloaitien::afterBackToView()
{
    titleAfterSave_.clear();
    Mloaitien->setFocus();
}

void frmloaitien::beginAdd()
{
    // Forgets typing from an earlier entry. The flag is raised again only by an edit in the fourth
    // box.
    passwordTyped_ = false;
    for (QLineEdit* b : entryBoxes())
        b->setReadOnly(false);
    Mloaitien->clear();
    mchutat->clear();
    Mstygia->clear();
    if (isUserList()) {
        Mmatt->setReadOnly(true);
        // A new user holds nothing of the row shown before: only the first
        // one, who administers the list, starts with every right.
        for (QCheckBox* b : {Checkquantri, Checkxemketoan, Checknapketoan, Checkxemtaisan, Checknaptaisan, CheckxemNSCD,
                             ChecknapNSCD})
            b->setChecked(false);
        // With an empty list the ticks below yield "Q-Ks-Ts-Ns". The entry right is enough for
        // each area, as it takes the place of the viewing right in the text.
        if (rowCount() == 0) {
            Checkquantri->setChecked(true);
            Checknapketoan->setChecked(true);
            Checknaptaisan->setChecked(true);
            ChecknapNSCD->setChecked(true);
        }
        // setChecked emits no clicked signal, so the rights text must be rebuilt by hand here;
        // otherwise it would still show the rights of the row displayed before.
        rebuildRights();
    } else {
        // Proposes the place after the last row: with four currencies listed, the new one gets 5.
        // The user may overwrite it.
        Mmatt->setText(QString::number(rowCount() + 1));
    }
    Mloaitien->setFocus();
}

void frmloaitien::beginEdit()
{
    passwordTyped_ = false;
    for (QLineEdit* b : entryBoxes())
        b->setReadOnly(false);
    // Has to follow the loop, which unlocks all the boxes; the name of a built-in row is locked
    // again here.
    Mloaitien->setReadOnly(isBuiltInRow());
    if (isUserList()) {
        // The rights are changed through the tick boxes only, so the text always has the form
        // rightsFromBoxes gives it.
        Mmatt->setReadOnly(true);
        Mstygia->setPlaceholderText(QStringLiteral("(để trống: giữ mật khẩu cũ)"));
    }
    Mloaitien->setFocus();
}

// Accepts an empty box, because saveCurrency fills in a place afterwards. Otherwise the text must
// be a whole number above zero that fits 64 bits: "3" passes, while "0", "-2" and "1.5" bring the
// notice and put the user back in the box.
bool frmloaitien::positionValid()
{
    const QString t = Mmatt->text().trimmed();
    if (t.isEmpty())
        return true;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (ok && v > 0)
        return true;
    showNotice(QStringLiteral("Ô Thứ tự phải là một số nguyên dương !"), NoticeKind::Ok);
    selectBox(Mmatt);
    return false;
}

void frmloaitien::save()
{
    if (isUserList())
        saveUser();
    else
        saveCurrency();
}

// Checks the boxes, then chooses how much of the row to write. Add and Full include the
// abbreviation with its uniqueness rule; Quick leaves both out.
void frmloaitien::saveCurrency()
{
    const QString table = qualified(QStringLiteral("loaitien"));
    if (table.isEmpty())
        return;
    const bool adding = mode_ == WindowMode::New;
    if (Mloaitien->text().trimmed().isEmpty()) {
        showNotice(QStringLiteral("Phải điền nội dung ô loại tiền, không được để ô trắng !"), NoticeKind::Ok);
        Mloaitien->setFocus();
        return;
    }
    if (!positionValid())
        return;
    const QString abbr = mchutat->text().trimmed();
    const bool abbrUnchanged = vntext::equalNoCase(mchutat->text(), Data1->text(QStringLiteral("chutat")));
    enum class Write { Add, Quick, Full } how = adding ? Write::Add : Write::Full;
    // Example: moving a currency from place 3 to 2 with its abbreviation untouched is a Quick
    // write, so no duplicate check on the abbreviation is needed.
    if (!adding && abbrUnchanged && (changed(Mloaitien) || changed(Mmatt))) {
        // An empty abbreviation is not tested for duplicates, so several currencies may go without
        // one.
        how = Write::Quick;
    } else if (rowCount() > 0 && !abbr.isEmpty()) {
        if (adding || !abbrUnchanged) {
            if (abbreviationRefused(QStringLiteral("loaitien"), mchutat))
                return;
        } else {
            backToView();
            return;
        }
    }
    // The row count plus one stands in for an empty place. This comes after positionValid, which
    // let the empty box through, and before the text is read into the row.
    if (Mmatt->text().trimmed().isEmpty())
        Mmatt->setText(QString::number(rowCount() + 1));
    // The home currency keeps no rate of its own.
    if (how == Write::Quick && vntext::jetLikeMatch(u"*ồng Việt Nam*", Mloaitien->text()))
        Mstygia->clear();
    const QString place = Mmatt->text().trimmed();
    const QString rate = Mstygia->text();
    // The rate is stored twice, as the typed text in Stygia and as a number in Tygia. Both are
    // read after the clearing above, so they stem from the same text.
    const double value = DocSo(rate, 1000);

    // Columns and values are matched by position. A column appended to one list needs its value
    // appended to the other in the same order, as is done for the abbreviation below.
    catalogwrite::RowSave row = listRow(how == Write::Add,
                                        {QStringLiteral("loaitien"), QStringLiteral("matt"), QStringLiteral("Stygia"),
                                         QStringLiteral("Tygia")},
                                        {Mloaitien->text(), place.toLongLong(), rate, value});
    if (how != Write::Quick) {
        row.columns << QStringLiteral("chutat");
        row.values << mchutat->text();
        row.unique << catalogwrite::abbreviationRule(QStringLiteral("loaitien"));
    }
    row.place = place;
    // An id of zero or less means that nothing was saved. Returning then leaves the window in
    // entry mode with the typed text still in the boxes.
    const qint64 id = saveRow(row);
    if (id <= 0)
        return;
    requeryAndFind(id);
    backToView();
}

// Gathers at most one message from all the checks, then writes only the columns that need it. A
// later check overwrites an earlier message: with a name already taken and a space in the
// password, only the password notice appears.
void frmloaitien::saveUser()
{
    const QString table = qualified(QStringLiteral("nguoidung"));
    if (table.isEmpty())
        return;
    const bool adding = mode_ == WindowMode::New;
    const QString name = Mloaitien->text().trimmed();
    const QString login = mchutat->text().trimmed();
    const QString rights = Mmatt->text();
    const QString typed = Mstygia->text();
    // A new row has no id yet. Zero makes the "id <> ?" conditions below exclude no stored row,
    // since saved ids are positive.
    const qint64 ownId = adding ? 0 : currentId();
    QString message;
    if (name.isEmpty()) {
        message = QStringLiteral("Phải nhập đầy đủ họ tên người dùng!");
    } else {
        // Refuses a user without Q while no stored row has it, as with the first user of an empty
        // list. The stored copy of the edited row counts too, so removing Q from the only
        // administrator passes here and is caught by queryUnload on closing.
        if (!rights.contains(u'q', Qt::CaseInsensitive) &&
            query(QStringLiteral("SELECT count(*) FROM %1 WHERE quyenhan LIKE '%q%'").arg(table)).valueAt(0, 0).toLongLong() == 0)
            message = QStringLiteral("Phải nhập người dùng đầu tiên là người có quyền quản trị (đánh dấu ô 'Quyền quản trị') !");
        // The row being edited never counts against itself.
        const bool nameTaken =
            query(QStringLiteral("SELECT count(*) FROM %1 WHERE hoten = ? AND id <> ?").arg(table), {name, ownId})
                .valueAt(0, 0)
                .toLongLong() > 0;
        if (nameTaken) {
            // Reached only when the name is taken; the login is tested only when the name is free.
            // An empty login is not tested, so several users may have none.
            message = adding ? QStringLiteral("Không được nhập họ tên mới là '") + name +
                                   QStringLiteral("' vì họ tên này đã được dùng! ")
                             : QStringLiteral("Không được sửa họ tên người này thành ") + name +
                                   QStringLiteral(" vì họ tên này đã được dùng! ");
            message += QStringLiteral("Phải đặt lại họ tên khác (Thêm chữ A, B hoặc chữ tắt tên phòng ban v.v..).");
        } else if (!login.isEmpty() &&
                   query(QStringLiteral("SELECT count(*) FROM %1 WHERE tentrenmang = ? AND id <> ?").arg(table),
                           {login, ownId})
                           .valueAt(0, 0)
                           .toLongLong() > 0) {
            message = QStringLiteral("Không được đặt tên trên mạng là ") + login +
                      QStringLiteral(" vì tên này đã được dùng! Phải đặt lại tên khác.");
        }
        // The password must equal its own MaSapXep form apart from case, so any letter that this
        // conversion changes is refused along with spaces.
        if (typed.contains(u' ') || !vntext::equalNoCase(typed, MaSapXep(typed, -1)))
            message = QStringLiteral("Phải sửa lại mật khẩu, không được có dấu cách hoặc chữ có dấu tiếng Việt như đ, Đ, "
                                     "ư, á, ă, ê, ô v.v..!");
        // Q alone is not enough: "Q" is refused because it holds neither s nor x, while "Q-Kx"
        // passes.
        if (!rights.contains(u's', Qt::CaseInsensitive) && !rights.contains(u'x', Qt::CaseInsensitive))
            message = QStringLiteral("Phải đánh dấu cho phép người dùng này ít nhất một quyền xem hoặc nhập sửa!");
    }
    if (!message.isEmpty()) {
        showNotice(message, NoticeKind::Ok);
        Mloaitien->setFocus();
        return;
    }

    const bool loginUnchanged = vntext::equalNoCase(mchutat->text(), Data1->text(QStringLiteral("tentrenmang")));
    // A quick edit changes the name or the rights but not the login, so the login column is left
    // out of the write.
    const bool quick = !adding && loginUnchanged && (changed(Mloaitien) || changed(Mmatt));
    // Nothing to write when the name, rights and login are as stored and no password was typed. A
    // typed password alone skips this exit and goes on to be saved.
    if (!adding && !quick && loginUnchanged && !login.isEmpty() && !passwordTyped_) {
        backToView();
        return;
    }
    // A new password is stored hashed; an edit that left the box alone keeps
    // the stored one.
    const bool newPassword = adding || passwordTyped_;
    const QString stored = newPassword ? password::hash(typed) : QString();

    catalogwrite::RowSave row =
        listRow(adding, {QStringLiteral("hoten"), QStringLiteral("quyenhan")}, {Mloaitien->text(), rights});
    row.id = adding ? 0 : ownId;
    if (adding || !quick) {
        row.columns << QStringLiteral("tentrenmang");
        row.values << mchutat->text();
    }
    if (newPassword) {
        row.columns << QStringLiteral("matkhau");
        row.values << stored;
    }
    const qint64 id = saveRow(row);
    if (id <= 0)
        return;
    requeryAndFind(id);
    titleAfterSave_ = QStringLiteral("Quản lý người dùng");
    // The mode has to change before showRow, which sets the rights tick boxes from the row only in
    // view mode. showRow also empties the password box.
    mode_ = WindowMode::View;
    lockBoxes();
    showRow();
    // Back to view: the banner loses the adding colours with its text.
    setBanner(titleAfterSave_, false);
    setButtons();
    titleAfterSave_.clear();
    showRights(Mmatt->text());
    Mloaitien->setFocus();
}

// Writes to the user list run with the administrator's rights taken in setUserMode; writes to the
// currency list keep the context of the base class.
WriteContext frmloaitien::writeContext() const
{
    WriteContext ctx = CatalogFrame::writeContext();
    // Without an administrator's login (none was asked for) the user's own
    // rights stand.
    if (isUserList() && !adminRights_.isEmpty())
        ctx.rights = adminRights_;
    return ctx;
}

void frmloaitien::deleteRow()
{
    const QString table = qualified(tableName());
    if (table.isEmpty() || rowCount() == 0 || !onRow()) {
        Mloaitien->setFocus();
        return;
    }
    // Users have no place in an order, so deleting one leaves nothing to renumber.
    if (isUserList()) {
        deleteCatalogRow();
        return;
    }
    // A currency's delete closes the gap in the places: the row that follows
    // is renumbered at its own place.
    if (!deleteCatalogRow())
        return;
    if (onRow()) {
        // The id is kept before the requery so that the same row can be found again once the
        // places have changed. When no row is current after the delete, this step is skipped.
        const qint64 next = currentId();
        catalogwrite::renumber(writeContext(), QStringLiteral("loaitien"), next, Data1->text(QStringLiteral("matt")));
        requeryAndFind(next);
    }
    Mloaitien->setFocus();
}

// Formats the rate as it is typed. On key release the box already holds the new character. Only
// digits, the separators and the deleting keys count, so cursor keys do not disturb the text. User
// mode is left out because the same box then holds a password.
bool frmloaitien::formKeyUp(QKeyEvent* e)
{
    if (!isUserList() && mode_ != WindowMode::View && QApplication::focusWidget() == Mstygia && !Mstygia->text().isEmpty()) {
        const int k = e->key();
        if ((k >= Qt::Key_0 && k <= Qt::Key_9) || k == Qt::Key_Backspace || k == Qt::Key_Delete ||
            k == Qt::Key_Comma || k == Qt::Key_Period) {
            XuLyPhimSo(Mstygia, e, decimalTyping_);
            return true;
        }
    }
    return CatalogFrame::formKeyUp(e);
}

// Returning false keeps the window open. The base class decides first, and the administrator rule
// applies to the user list only. If the table has no usable name or the query fails, closing is
// allowed, so a database fault cannot trap the user here.
bool frmloaitien::queryUnload()
{
    if (!CatalogFrame::queryUnload())
        return false;
    if (!isUserList())
        return true;
    const QString table = qualified(QStringLiteral("nguoidung"));
    if (table.isEmpty())
        return true;
    const db::Recordset all = query(QStringLiteral("SELECT quyenhan FROM %1").arg(table));
    if (!all.ok())
        return true;
    if (all.recordCount() == 0) {
        // Without users anyone may work, with every right.
        SharedState& g = G();
        g.gTenNguoiDung = QStringLiteral("Bất kỳ ai");
        g.gQuyenHan = rights::allRights();
        g.gQuyenQuanTri = rights::allRights();
        // Called once the shared name and rights are set, so that the refresh works from the new
        // values.
        refreshKeptContexts();
        return true;
    }
    // One row with Q in either case is enough to let the window close. This also covers an
    // administrator's right removed by an edit, which saveUser accepts.
    for (int r = 0; r < all.recordCount(); ++r)
        if (all.valueAt(r, 0).toString().contains(u'q', Qt::CaseInsensitive))
            return true;
    showNotice(QStringLiteral("Bắt buộc phải bấm nút sửa và bổ sung quyền quản trị Q cho ít nhất một người trong danh sách!"),
                 NoticeKind::Ok);
    Mloaitien->setFocus();
    return false;
}
