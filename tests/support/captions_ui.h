#pragma once
// Is every caption of a window shown whole at the system font? The texts of
// labels, buttons, check boxes, options, frame titles and grid column headers
// that are drawn narrower than they need. And a picture of the window for a
// person to look at, when DORVANEL_SHOTS names a folder.
#include <QtCore/QDir>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QTableView>

namespace testsupport {

// A mnemonic's "&" takes no room.
inline QString shownText(QString t)
{
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(u'&');
    t.replace(u'\x01', u'&');
    return t;
}

// "name: text (needs N, has M)" for every caption cut inside `root`.
inline QStringList cutCaptions(QWidget* root)
{
    QStringList out;
    const auto cut = [&](QWidget* w, const QString& text, int need, int has) {
        if (need > has)
            out << QStringLiteral("%1: %2 (needs %3, has %4)").arg(w->objectName(), text).arg(need).arg(has);
    };
    for (QLabel* l : root->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(root) || l->wordWrap() || l->text().isEmpty() || l->textFormat() == Qt::RichText ||
            !l->pixmap().isNull())
            continue;
        const QString t = shownText(l->text());
        int widest = 0;
        for (const QString& line : t.split(u'\n'))
            widest = std::max(widest, l->fontMetrics().horizontalAdvance(line));
        cut(l, t, widest, l->contentsRect().width() - 2 * l->margin() - l->indent() * 0);
    }
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(root) || b->text().isEmpty())
            continue;
        if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b) || qobject_cast<QPushButton*>(b))
            cut(b, shownText(b->text()), b->sizeHint().width() - (qobject_cast<QPushButton*>(b) ? 12 : 0), b->width());
    }
    for (QGroupBox* g : root->findChildren<QGroupBox*>()) {
        if (!g->isVisibleTo(root) || g->title().isEmpty())
            continue;
        cut(g, shownText(g->title()), g->fontMetrics().horizontalAdvance(shownText(g->title())) + 16, g->width());
    }
    for (QTableView* v : root->findChildren<QTableView*>()) {
        if (!v->isVisibleTo(root) || !v->model())
            continue;
        QHeaderView* h = v->horizontalHeader();
        if (h->isHidden())
            continue;
        const int margin = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        // The current cell's column has its caption drawn bold.
        QFont bold = h->font();
        bold.setBold(true);
        const QFontMetrics boldMetrics(bold);
        for (int c = 0; c < v->model()->columnCount(); ++c) {
            if (h->isSectionHidden(c) || h->sectionSize(c) <= 0)
                continue;
            const QString t = v->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            if (t.isEmpty())
                continue;
            int widest = 0;
            for (const QString& line : t.split(u'\n'))
                widest = std::max(widest, boldMetrics.horizontalAdvance(line));
            cut(v, QStringLiteral("[") + t + u']', widest + margin, h->sectionSize(c));
        }
    }
    return out;
}

// Does column `col` of `v` show `text` whole in a cell (the cell keeps a
// margin each side, as the style draws it)?
inline bool cellShowsWhole(QTableView* v, int col, const QString& text)
{
    const int margin = 2 * (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1);
    return v->fontMetrics().horizontalAdvance(text) + margin <= v->columnWidth(col);
}

// Height of the empty strip under the lowest visible control of `window`,
// beyond the bottom margins of the layouts and frames that hold it: 0 when
// the window ends with its last row.
inline int emptyStripBelow(QWidget* window)
{
    QWidget* lowest = nullptr;
    int bottom = 0;
    for (QWidget* c : window->findChildren<QWidget*>()) {
        if (c->isWindow() || !c->isVisibleTo(window))
            continue;
        bool leaf = true;
        for (QWidget* k : c->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            leaf = leaf && (k->isWindow() || !k->isVisibleTo(window));
        const int b = c->mapTo(window, QPoint(0, c->height())).y();
        if (leaf && (!lowest || b > bottom)) {
            lowest = c;
            bottom = b;
        }
    }
    if (!lowest)
        return 0;
    int margins = 0;
    for (QWidget* p = lowest->parentWidget(); p; p = p->parentWidget()) {
        if (p->layout())
            margins += p->layout()->contentsMargins().bottom();
        if (auto* f = qobject_cast<QFrame*>(p))
            margins += f->frameWidth();
        if (p == window)
            break;
    }
    return std::max(0, window->height() - bottom - margins);
}

// Saves a picture of the window into $DORVANEL_SHOTS/<name>.png.
inline void saveShot(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("DORVANEL_SHOTS");
    if (dir.isEmpty() || !w)
        return;
    QDir().mkpath(dir);
    QApplication::processEvents();
    // On a real display the whole screen, as a user sees it (windows beside
    // one another); offscreen the window alone.
    QScreen* screen = QGuiApplication::primaryScreen();
    const QPixmap shot = QGuiApplication::platformName() == QLatin1String("xcb") && screen ? screen->grabWindow(0)
                                                                                          : w->window()->grab();
    shot.save(dir + u'/' + name + QStringLiteral(".png"));
}

} // namespace testsupport
