#include "platform/report/reportpreview.h"
#include "platform/report/reportlayout.h"
#include "platform/report/reportoutput.h"
#include "platform/forms/notifier.h"
#include "platform/forms/waitcursor.h"
#include "platform/db/writeobstacle.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QProgressDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace report {

namespace {
constexpr double kScreenDpi = 96.0;

QToolButton* navButton(QWidget* parent, const QString& name, const QString& text, const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QString suggestedName(const QString& title)
{
    QString n = title.trimmed();
    for (QChar& c : n)
        if (!c.isLetterOrNumber() && c != u' ' && c != u'-' && c != u'_')
            c = u'_';
    if (n.isEmpty())
        n = QStringLiteral("baocao");
    return QDir::homePath() + u'/' + n + QStringLiteral(".pdf");
}
} // namespace

std::function<QString(QWidget*, const QString&)>& ReportPreview::pdfPathChooser()
{
    static std::function<QString(QWidget*, const QString&)> chooser = [](QWidget* parent, const QString& suggested) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Xuất báo cáo ra file PDF"), suggested,
                                            QStringLiteral("File PDF (*.pdf)"));
    };
    return chooser;
}

std::function<QString(const QString&, const db::WriteObstacle&)>& ReportPreview::exportFailureText()
{
    static std::function<QString(const QString&, const db::WriteObstacle&)> text;
    return text;
}

ReportPreview::ReportPreview(std::shared_ptr<PagedLayout> pages, const QString& title, bool groupTree,
                             QWidget* parent)
    : QWidget(parent), pages_(std::move(pages)), title_(title), wantTree_(groupTree)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 4, 4, 4);
    auto* first = navButton(this, QStringLiteral("cmdTrangDau"), QStringLiteral("|◀"), QStringLiteral("Trang đầu (Ctrl+Home)"));
    auto* prev = navButton(this, QStringLiteral("cmdTrangTruoc"), QStringLiteral("◀"), QStringLiteral("Trang trước (PgUp)"));
    auto* next = navButton(this, QStringLiteral("cmdTrangSau"), QStringLiteral("▶"), QStringLiteral("Trang sau (PgDn)"));
    auto* last = navButton(this, QStringLiteral("cmdTrangCuoi"), QStringLiteral("▶|"), QStringLiteral("Trang cuối (Ctrl+End)"));
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("lblTrang"));
    zoomBox_ = new QComboBox(this);
    zoomBox_->setObjectName(QStringLiteral("cboZoom"));
    zoomBox_->setFocusPolicy(Qt::NoFocus);
    // First entry: the page as wide as the window (0 stands for it). A
    // landscape page opens so, whole across; an upright one at 100%.
    zoomBox_->addItem(QStringLiteral("Vừa khổ"), 0.0);
    for (int z : {50, 75, 100, 125, 150, 200})
        zoomBox_->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    fitWidth_ = pages_->pageSize().width() > pages_->pageSize().height();
    zoomBox_->setCurrentIndex(fitWidth_ ? 0 : 3);
    auto* print = new QPushButton(QStringLiteral("&In"), this);
    print->setObjectName(QStringLiteral("cmdIn"));
    print->setToolTip(QStringLiteral("In ra máy in (Ctrl+P)"));
    auto* pdf = new QPushButton(QStringLiteral("Xuất &PDF"), this);
    pdf->setObjectName(QStringLiteral("cmdXuatPDF"));
    pdf->setToolTip(QStringLiteral("Ghi báo cáo ra file PDF (Ctrl+S)"));
    auto* close = new QPushButton(QStringLiteral("&Đóng"), this);
    close->setObjectName(QStringLiteral("cmdDong"));
    close->setToolTip(QStringLiteral("Đóng cửa sổ (Esc)"));
    for (QPushButton* b : {print, pdf, close})
        b->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(first);
    bar->addWidget(prev);
    bar->addWidget(pageLabel_);
    bar->addWidget(next);
    bar->addWidget(last);
    bar->addSpacing(12);
    bar->addWidget(zoomBox_);
    bar->addStretch(1);
    bar->addWidget(print);
    bar->addWidget(pdf);
    bar->addWidget(close);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("vungTrang"));
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    image_ = new QLabel;
    image_->setObjectName(QStringLiteral("anhTrang"));
    scroll_->setWidget(image_);
    // The room of the page changes with the window and with the group tree
    // beside it (when it comes at the end of the count, when its edge is
    // dragged): a page fitted to the width follows it.
    scroll_->installEventFilter(this);

    auto* split = new QSplitter(this);
    split_ = split;
    split->addWidget(scroll_);
    split->setStretchFactor(split->count() - 1, 1);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addLayout(bar);
    v->addWidget(split, 1);

    connect(first, &QToolButton::clicked, this, [this] { showPage(0); });
    connect(prev, &QToolButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(next, &QToolButton::clicked, this, [this] { showPage(page_ + 1); });
    connect(last, &QToolButton::clicked, this, &ReportPreview::showLastPage);
    connect(zoomBox_, &QComboBox::currentIndexChanged, this, [this](int i) {
        const double z = zoomBox_->itemData(i).toDouble();
        fitWidth_ = z <= 0;
        if (fitWidth_)
            fitToWidth();
        else
            setZoom(z);
    });
    connect(print, &QPushButton::clicked, this, &ReportPreview::printPages);
    connect(pdf, &QPushButton::clicked, this, &ReportPreview::exportPdf);
    connect(close, &QPushButton::clicked, this, &ReportPreview::closePreview);
    if (pages_->counted())
        buildTree();
    else {
        counter_ = new QTimer(this);
        counter_->setSingleShot(true);
        connect(counter_, &QTimer::timeout, this, &ReportPreview::countSlice);
        counter_->start(0);
    }
    refresh();
}

ReportPreview::~ReportPreview() = default;

int ReportPreview::pageCount() const { return pages_->pagesCounted(); }
bool ReportPreview::counted() const { return pages_->counted(); }

const Document& ReportPreview::document() const
{
    if (!whole_)
        whole_ = std::make_shared<const Document>(pages_->whole());
    return *whole_;
}

void ReportPreview::countSlice()
{
    // A slice short enough for the keys to stay quick.
    QElapsedTimer clock;
    clock.start();
    bool done = false;
    while (!done && clock.elapsed() < 40)
        done = pages_->countOn(50);
    if (!done) {
        pageLabel_->setText(pageLabel());
        counter_->start(0);
        return;
    }
    buildTree();
    // The last page asked for while counting is the one shown now.
    if (toEnd_)
        page_ = std::max(0, pageCount() - 1);
    toEnd_ = false;
    refresh(); // the page's count of pages is known now
    emit countDone();
}

void ReportPreview::buildTree()
{
    if (!wantTree_ || tree_ || pages_->groupTree().isEmpty())
        return;
    tree_ = new QTreeWidget;
    tree_->setObjectName(QStringLiteral("cayNhom"));
    tree_->setHeaderHidden(true);
    tree_->setFocusPolicy(Qt::ClickFocus);
    // An entry hangs under the nearest entry of an outer group: a group
    // that prints no heading (left blank) must not make its siblings
    // children of one another.
    QList<QPair<int, QTreeWidgetItem*>> parents;
    for (const GroupMark& g : pages_->groupTree()) {
        while (!parents.isEmpty() && parents.last().first >= g.level)
            parents.removeLast();
        auto* item = parents.isEmpty() ? new QTreeWidgetItem(tree_) : new QTreeWidgetItem(parents.last().second);
        item->setText(0, g.text);
        item->setData(0, Qt::UserRole, g.page);
        parents << qMakePair(g.level, item);
    }
    connect(tree_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* it) { showPage(it->data(0, Qt::UserRole).toInt()); });
    connect(tree_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* it) { showPage(it->data(0, Qt::UserRole).toInt()); });
    // The page keys stay the preview's when the tree was clicked into.
    tree_->installEventFilter(this);
    split_->insertWidget(0, tree_);
    split_->setStretchFactor(split_->count() - 1, 1);
}

void ReportPreview::showPage(int page)
{
    toEnd_ = false;
    // While counting, a page past the ones counted is counted on to.
    page = std::max(0, page);
    if (!counted() && page >= pageCount())
        pages_->page(page);
    page = std::min(page, std::max(0, pageCount() - 1));
    if (page == page_) {
        pageLabel_->setText(pageLabel()); // no longer on its way to the last page
        return;
    }
    page_ = page;
    refresh();
}

void ReportPreview::showLastPage()
{
    // The last page counted so far at once; the book's last page, with its
    // totals, as soon as the count reaches it (another move forgets it).
    showPage(pageCount() - 1);
    toEnd_ = !counted();
    if (toEnd_)
        pageLabel_->setText(pageLabel());
}

void ReportPreview::setZoom(double z)
{
    z = std::clamp(z, 0.25, 4.0);
    if (qFuzzyCompare(z, zoom_))
        return;
    zoom_ = z;
    refresh();
}

void ReportPreview::fitToWidth()
{
    const double inches = pages_->pageSize().width() / kDotsPerInch;
    const double tall = pages_->pageSize().height() / kDotsPerInch;
    // The room without scroll bars; a page taller than the window brings the
    // vertical bar, which takes its width from the room.
    const QSize most = scroll_->maximumViewportSize();
    int room = most.width() - 8;
    if (inches <= 0 || room <= 0)
        return;
    if (tall * kScreenDpi * room / (inches * kScreenDpi) > most.height())
        room -= scroll_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_->verticalScrollBar());
    if (room <= 0)
        return;
    setZoom(room / (inches * kScreenDpi));
}

void ReportPreview::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (fitWidth_)
        fitToWidth();
}

QString ReportPreview::pageLabel() const
{
    if (counted())
        return QStringLiteral("Trang %1/%2").arg(pageCount() ? page_ + 1 : 0).arg(pageCount());
    // Ctrl+End said to be on its way to the last page.
    return QStringLiteral("Trang %1/… (đang đếm trang: %2%%3)")
        .arg(page_ + 1)
        .arg(int(pages_->countProgress() * 100))
        .arg(toEnd_ ? QStringLiteral(", rồi sang trang cuối") : QString());
}

void ReportPreview::refresh()
{
    pageLabel_->setText(pageLabel());
    const QImage img = pageImage(pages_->page(page_), pages_->pageSize(), kScreenDpi * zoom_);
    image_->setPixmap(QPixmap::fromImage(img));
    image_->resize(img.size());
    scroll_->verticalScrollBar()->setValue(0);
}

void ReportPreview::keyPressEvent(QKeyEvent* e)
{
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_PageDown:
        showPage(page_ + 1);
        return;
    case Qt::Key_PageUp:
        showPage(page_ - 1);
        return;
    case Qt::Key_Home:
        if (ctrl) {
            showPage(0);
            return;
        }
        break;
    case Qt::Key_End:
        if (ctrl) {
            showLastPage();
            return;
        }
        break;
    case Qt::Key_Down:
    case Qt::Key_Up: {
        QScrollBar* sb = scroll_->verticalScrollBar();
        sb->setValue(sb->value() + (e->key() == Qt::Key_Down ? sb->singleStep() : -sb->singleStep()) * 3);
        return;
    }
    case Qt::Key_Plus:
    case Qt::Key_Minus: {
        const int i = zoomBox_->currentIndex() + (e->key() == Qt::Key_Plus ? 1 : -1);
        if (i >= 0 && i < zoomBox_->count())
            zoomBox_->setCurrentIndex(i);
        return;
    }
    case Qt::Key_P:
        if (ctrl) {
            printPages();
            return;
        }
        break;
    case Qt::Key_S:
        if (ctrl) {
            exportPdf();
            return;
        }
        break;
    case Qt::Key_Escape:
        closePreview();
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(e);
}

bool ReportPreview::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == scroll_ && e->type() == QEvent::Resize && fitWidth_)
        fitToWidth();
    if (watched == tree_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool ctrl = k->modifiers() & Qt::ControlModifier;
        switch (k->key()) {
        case Qt::Key_PageDown:
        case Qt::Key_PageUp:
        case Qt::Key_Escape:
            keyPressEvent(k);
            return true;
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_P:
        case Qt::Key_S:
            if (ctrl) {
                keyPressEvent(k);
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void ReportPreview::printPages()
{
    finishCount();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title_);
    // The dialog lives on its own: the preview may go while it is asked
    // (its owner closed meanwhile), taking the dialog with it; nothing is
    // printed then.
    QPointer<ReportPreview> self(this);
    QPointer<QPrintDialog> dlg = new QPrintDialog(&printer, this);
    dlg->setMinMax(1, std::max(1, pageCount()));
    const int answer = dlg->exec();
    if (!self)
        return;
    delete dlg;
    if (answer != QDialog::Accepted)
        return;
    int first = 1, last = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        first = printer.fromPage();
        last = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        first = last = page_ + 1;
    }
    bool printed = false;
    {
        forms::WaitCursor wait;
        printed = printDocument(*pages_, printer, first, last);
    }
    if (!printed)
        forms::notify(QStringLiteral("Không in được báo cáo. Cần kiểm tra lại máy in!"));
}

bool ReportPreview::exportTo(const QString& path)
{
    if (!countForExport())
        return false;
    bool written = false;
    db::WriteObstacle why;
    {
        forms::WaitCursor wait;
        written = writePdf(*pages_, path, title_, &why);
    }
    if (!written) {
        const QString told =
            why.kind != db::WriteObstacle::None && exportFailureText() ? exportFailureText()(path, why) : QString();
        forms::notify(told.isEmpty() ? QStringLiteral("Không ghi được file ") + path + QStringLiteral("!") : told);
        return false;
    }
    forms::notify(QStringLiteral("Đã ghi báo cáo ra file ") + path);
    return true;
}

bool ReportPreview::countForExport()
{
    if (counted())
        return true;
    // The pages left are counted a slice a turn under a progress window that
    // takes Esc and its button: a book of thousands of lines takes long.
    if (counter_)
        counter_->stop();
    QPointer<ReportPreview> self(this);
    QPointer<QProgressDialog> dlg =
        new QProgressDialog(QStringLiteral("Đang đếm trang của báo cáo để ghi ra file PDF..."), QStringLiteral("&Huỷ"), 0,
                            100, this);
    dlg->setObjectName(QStringLiteral("dlgXuatPDF"));
    dlg->setWindowTitle(QStringLiteral("Xuất báo cáo ra file PDF"));
    dlg->setWindowModality(Qt::WindowModal);
    dlg->setAutoClose(false);
    dlg->setAutoReset(false);
    dlg->setMinimumDuration(0);
    dlg->setValue(int(pages_->countProgress() * 100));
    connect(dlg, &QProgressDialog::canceled, dlg, &QDialog::reject);
    auto* step = new QTimer(dlg);
    step->setSingleShot(true);
    connect(step, &QTimer::timeout, dlg, [this, dlg, step] {
        // A slice as long as the count between keys, and a few rows at most,
        // so that the bar moves on a fast machine too.
        QElapsedTimer clock;
        clock.start();
        bool done = false;
        for (int n = 0; !done && n < 8 && clock.elapsed() < 40; ++n)
            done = pages_->countOn(50);
        pageLabel_->setText(pageLabel());
        if (done) {
            dlg->accept();
            return;
        }
        // The bar drawn first: the next slice is not started inside it.
        dlg->setValue(std::min(99, int(pages_->countProgress() * 100)));
        step->start(0);
    });
    step->start(0);
    const int answer = dlg->exec();
    if (!self)
        return false; // the preview went meanwhile, and the progress with it
    delete dlg;
    if (answer != QDialog::Accepted && !counted()) {
        // Cancelled: nothing is written, the count goes on between the keys.
        if (counter_)
            counter_->start(0);
        return false;
    }
    countSlice(); // the count is whole: the tree and the label follow
    return true;
}

void ReportPreview::finishCount()
{
    if (counted())
        return;
    {
        forms::WaitCursor wait;
        pages_->countAll();
    }
    if (counter_)
        counter_->stop();
    countSlice();
}

void ReportPreview::exportPdf()
{
    QPointer<ReportPreview> self(this);
    QString path = pdfPathChooser()(this, suggestedName(title_));
    if (!self || path.trimmed().isEmpty()) // gone while the file was asked for
        return;
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    exportTo(path);
}

namespace {

void giveKeysToActiveWindow(QMdiArea* area)
{
    QMdiSubWindow* front = area->activeSubWindow();
    if (!front || !front->widget())
        return;
    const QWidget* had = QApplication::focusWidget();
    if (had && front->isAncestorOf(had))
        return;
    QWidget* start = front->widget()->focusWidget() ? front->widget()->focusWidget() : front->widget();
    QWidget* w = start;
    do {
        if (front->isAncestorOf(w) && w->isEnabled() && w->isVisible() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
        w = w->nextInFocusChain();
    } while (w && w != start);
}

} // namespace

void ReportPreview::closeEvent(QCloseEvent* e)
{
    QWidget::closeEvent(e);
    if (!e->isAccepted() || !parentWidget())
        return;
    if (!isWindow()) {
        // In the main window's area: the area brings the window that printed
        // to the front, and it gets the keys back on the control it had them
        // on, or on the next one that can take them when that one was
        // disabled meanwhile (the keys would go to the main window's menus).
        auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
        QMdiArea* area = sub ? sub->mdiArea() : nullptr;
        if (area)
            QTimer::singleShot(0, area, [area] { giveKeysToActiveWindow(area); });
        return;
    }
    // Back to the window that printed, with the control it had the focus on.
    QWidget* back = parentWidget()->window();
    QTimer::singleShot(0, back, [back] {
        if (back->isVisible()) {
            back->raise();
            back->activateWindow();
        }
    });
}

void ReportPreview::closePreview()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

} // namespace report
