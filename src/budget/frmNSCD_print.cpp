// The budget report window's "&In": reads the unit's information afresh,
// asks the landscape books' questions, and hands the current report to the
// windowless printing (budget/budgetprint.h); each preview gets a report
// runner of its own, kept by the window, and the print data view `Datain`
// shows the rows of the last one.
#include "budget/frmNSCD.h"

#include "books/bookcatalog.h"
#include "books/printjob_ui.h"
#include "budget/budgetprint.h"
#include "platform/report/reportrunner.h"
#include "platform/text/vntext.h"
#include "core/messages.h"
#include "core/shell.h"
#include "core/globals.h"
#include "core/writecontext.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

namespace {

// A null field gives an empty string, so the print request carries blank text for columns the
// report never filled.
QString text(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

// Must run before any printing, since printRequestOf reads Txtmargin without a null check. Cmdin
// has to exist already, because its click is connected here. The window is the parent of the label
// and the box.
void frmNSCD::makePrintBoxes(QHBoxLayout* top)
{
    auto* label = new QLabel(QStringLiteral("Lề trên, lề dưới (mm)"), this);
    label->setObjectName(QStringLiteral("Lblmargin"));
    Txtmargin = new QLineEdit(QStringLiteral("10"), this);
    Txtmargin->setObjectName(QStringLiteral("Txtmargin"));
    // Two characters at most, so "10" fits and "100" cannot be typed; boundMargin settles the rest
    // when editing finishes.
    Txtmargin->setMaxLength(2);
    Txtmargin->setAlignment(Qt::AlignCenter);
    Txtmargin->setFixedWidth(36);
    label->setBuddy(Txtmargin);
    top->addWidget(label);
    top->addWidget(Txtmargin);
    connect(Txtmargin, &QLineEdit::editingFinished, this, &frmNSCD::Txtmargin_LostFocus);
    connect(Cmdin, &QPushButton::clicked, this, &frmNSCD::Cmdin_Click);
    Datain.setObjectName(QStringLiteral("Datain"));
}

void frmNSCD::Txtmargin_LostFocus()
{
    const QString t = books::boundMargin(Txtmargin->text());
    // Setting the text resets the caret and the undo history, so an accepted margin is left
    // untouched.
    if (t != Txtmargin->text())
        Txtmargin->setText(t);
}

namespace {

// Both callers pass the same window twice: `w` gives the draft, `ui` the boxes and the current row
// of Data1. That row must exist. sortByKind and ownPrint are not set here; the landscape path
// fills them from its questions.
budgetprint::PrintRequest printRequestOf(const frmNSCD& w, const frmNSCDControls& ui)
{
    budgetprint::PrintRequest r;
    r.id = ui.Data1.value(QStringLiteral("id")).toLongLong();
    r.book = w.draft().book;
    r.title = w.draft().kindTitle();
    r.period = ui.Txtkybaocao->text();
    r.unitNameText = ui.Txttendonvi->text();
    r.unitBox = ui.Mtxttendonvi->text();
    r.parentUnitName = ui.TxttencaptrenTT->text();
    r.unitCode = text(ui.Data1.value(QStringLiteral("madonvi")));
    r.unitKind = text(ui.Data1.value(QStringLiteral("loaidonvi")));
    // The stored texts, line breaks and all.
    r.explanation = text(ui.Data1.value(QStringLiteral("Thuyetminh")));
    r.remarks = text(ui.Data1.value(QStringLiteral("Nhanxet")));
    r.margin = ui.Txtmargin->text();
    r.byUnitCode = ui.Optionmadonvi->isChecked();
    r.ownUnit = w.draft().unit;
    return r;
}

} // namespace

void frmNSCD::Cmdin_Click()
{
    // The request takes its id and stored texts from the current row, so nothing is printed
    // without one.
    if (Data1.recordCount() == 0 || Data1.bof() || Data1.eof())
        return;
    // Comes before the request is built, because printRequestOf copies the draft's unit into
    // ownUnit.
    DocThongTinDonVi();
    if (mDraft.landscape()) {
        InBaoCaoTongHopNgang(mDraft.kindTitle());
        return;
    }
    CrystalReport1.clear();
    books::PreviewPrinter printer(this, Datain, CrystalReport1);
    // The cursor is restored by hand below, so a return added in between must restore it too.
    shell::waitCursor(true);
    const budgetprint::PrintOutcome o = budgetprint::printReport(printContext(), printRequestOf(*this, *this), printer);
    shell::waitCursor(false);
    if (!o.message.isEmpty())
        notify(o.message, NoticeKind::Ok);
}

books::BookContext frmNSCD::printContext()
{
    books::BookContext c = books::bookContext(mRun, G());
    c.notifier = &mNotices;
    return c;
}

void frmNSCD::InBaoCaoTongHopNgang(const budget::KindTitle& title)
{
    // Built before the questions, whose answers are then added to it.
    budgetprint::PrintRequest r = printRequestOf(*this, *this);
    r.title = title;
    const budget::KindCode kind = title.kind;
    // The questions come before anything is read or written.
    if (budget::isUnitBook(kind)) {
        // Any answer but "no" sorts by kind, whereas the B21 question below needs an explicit
        // "yes".
        r.sortByKind = notify(QStringLiteral("Có muốn sắp xếp các báo cáo theo loại đơn vị không ?"),
                                    NoticeKind::YesNo) != QLatin1String("no");
        repaint();
    } else if (kind == budget::KindCode::B21) {
        r.ownPrint = notify(QStringLiteral("Có muốn in riêng từng loại tài sản không?"), NoticeKind::YesNo) ==
                  QLatin1String("yes");
        repaint();
    }
    CrystalReport1.clear();
    books::PreviewPrinter printer(this, Datain, CrystalReport1);
    shell::waitCursor(true);
    // The qualifier selects the windowless function; without it the name would mean this method.
    const budgetprint::PrintOutcome o = budgetprint::InBaoCaoTongHopNgang(printContext(), r, printer);
    shell::waitCursor(false);
    // An empty message means there is nothing to tell, and no box appears.
    if (!o.message.isEmpty())
        notify(o.message, NoticeKind::Ok);
}
