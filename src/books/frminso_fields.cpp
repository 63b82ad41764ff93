// The window's fields as they are entered and left: a period, a date or a
// margin put right, an account checked against those in use, and the lists
// read again for the choices made.
#include "books/frminso.h"

#include "books/bookcatalog.h"
#include "platform/forms/datacombo.h"
#include "core/dates.h"
#include "core/likepattern.h"
#include "core/messages.h"
#include "core/shell.h"

#include <QtGui/QFocusEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>

void frminso::periodLeave()
{
    const QString t = books::expandPeriodCode(Txtthang->text());
    if (t != Txtthang->text())
        Txtthang->setText(t);
    if (t != draft_.periodOnEntry && !t.isEmpty()) {
        Optionthang->setChecked(true);
        Optiontuychon->setChecked(false);
    }
    KiemTraDuDieuKienIn();
}

void frminso::dateLeave(QLineEdit* box)
{
    QString t = box->text();
    if (t == draft_.dateOnEntry || t.trimmed().isEmpty())
        return;
    const QString r = KiemTraNgay(t, mRun->year, false);
    box->setText(r);
    draft_.dateOnEntry = r;
    if (r.isEmpty()) {
        box->setFocus();
        return;
    }
    Optiontuychon->setChecked(true);
    Optionthang->setChecked(false);
    KiemTraDuDieuKienIn();
}

void frminso::marginLeave()
{
    const QString t = books::boundMargin(TxtLetren->text());
    if (t != TxtLetren->text())
        TxtLetren->setText(t);
}

void frminso::accountChosen()
{
    const QString v = DBCombotaikhoan->text().trimmed();
    draft_.conditions.setAccount(v);
    NapDanhSachDoiTuongDonVi();
    if (notStockAccount(v)) {
        showNotice(QStringLiteral("Cần chọn tài khoản 152 hoặc 155 cho các sổ vật tư, dụng cụ, hàng hoá !"),
                     NoticeKind::Ok);
        shell::waitCursor(false);
        return;
    }
    KiemTraDuDieuKienIn();
}

bool frminso::accountInUse(const QString& account) const
{
    if (account.isEmpty())
        return false;
    const db::Recordset rs = Datataikhoan.recordset();
    for (int i = 0; i < rs.recordCount(); ++i)
        if (rs.valueAt(i, 0).toString() == account)
            return true;
    return false;
}

bool frminso::notStockAccount(const QString& account) const
{
    const books::BookKind* kind = books::bookKind(chosenKind());
    return kind && kind->has(books::StockAccount) && account.left(2) != QLatin1String("15");
}

bool frminso::accountLeft()
{
    if (Datataikhoan.recordCount() > 0) {
        const QString typed = draft_.typedAccount;
        const bool found = accountInUse(typed);
        if (!found) {
            showNotice(QStringLiteral("Phải chọn đúng tài khoản đã sử dụng !"), NoticeKind::Ok);
            repaint();
            const QSignalBlocker b(DBCombotaikhoan);
            DBCombotaikhoan->setText(typed);
            DBCombotaikhoan->setFocus();
            return false;
        }
    }
    accountChosen();
    return true;
}

void frminso::currencyChosen()
{
    draft_.conditions.setCurrency(DBComboloaitien->text().trimmed());
    NapDanhSachDoiTuongDonVi();
    KiemTraDuDieuKienIn();
}

void frminso::bankAccountChosen()
{
    draft_.conditions.setBankAccount(DBCombonganhang->boundText().trimmed());
    NapDanhSachDoiTuongDonVi();
    KiemTraDuDieuKienIn();
    showBankStart();
}

void frminso::showBankStart()
{
    // The account number leads the entry; a long bank name runs off the end.
    if (QLineEdit* line = DBCombonganhang->lineEdit())
        line->setCursorPosition(0);
}

bool frminso::eventFilter(QObject* o, QEvent* e)
{
    // The focus going to a combo's own drop-down list (its arrow clicked) is
    // no leaving of the combo, whatever reason the platform gives.
    const auto intoOwnList = [](QObject* box) {
        auto* c = qobject_cast<QComboBox*>(box);
        QWidget* f = QApplication::focusWidget();
        return c && c->view() && f && (f == c->view() || c->view()->window()->isAncestorOf(f));
    };
    for (forms::DataCombo* c : {DBCombotaikhoan, DBComboloaitien, DBCombonganhang}) {
        if (o != c && o != c->lineEdit())
            continue;
        if (e->type() == QEvent::FocusIn)
            leftCombos_.remove(c);
        else if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason &&
                 !intoOwnList(c))
            leftCombos_.insert(c);
    }
    if (e->type() == QEvent::FocusIn) {
        // A list entered before any book is chosen reads what it lists.
        for (QObject* c : {static_cast<QObject*>(DBCombodoituong), static_cast<QObject*>(DBCombophongban),
                           static_cast<QObject*>(DBCombotaikhoan), static_cast<QObject*>(DBComboloaitien)})
            if (o == c)
                loadLists();
        if (o == Txtthang) {
            draft_.periodOnEntry = Txtthang->text();
            Txtthang->selectAll();
        } else if (o == Txtngay1 || o == Txtngay2) {
            auto* b = static_cast<QLineEdit*>(o);
            draft_.dateOnEntry = b->text();
            b->selectAll();
        } else if (o == DBCombotaikhoan || (DBCombotaikhoan->lineEdit() && o == DBCombotaikhoan->lineEdit())) {
            accountEntered_ = true;
            if (DBCombotaikhoan->lineEdit())
                DBCombotaikhoan->lineEdit()->selectAll();
        }
    } else if (e->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // A combo's drop-down list or another window taking the focus is no
        // leaving of the field.
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason || intoOwnList(o))
            return false;
        if (o == Txtthang)
            periodLeave();
        else if (o == Txtngay1 || o == Txtngay2)
            dateLeave(static_cast<QLineEdit*>(o));
        else if (o == TxtLetren)
            marginLeave();
        else if (o == DBCombotaikhoan && accountEntered_ && DBCombotaikhoan->isVisible() && !closing_) {
            // One leaving per visit, however many focus events the combo and
            // its edit part send.
            accountEntered_ = false;
            accountLeft();
        }
        else if (o == DBComboloaitien || o == DBCombonganhang) {
            KiemTraDuDieuKienIn();
            if (o == DBCombonganhang)
                showBankStart();
        }
    }
    return forms::FormWindow::eventFilter(o, e);
}
