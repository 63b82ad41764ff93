#pragma once
// What the tests that open every window of the program share: the windows in
// front, a window's name for the messages, and a close that nothing refuses.
#include "mainwindow/frmmain.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

namespace testsupport {

// The windows in front besides the main window: its child windows and the
// windows of their own.
inline QList<QWidget*> windowsShown(frmmain* main)
{
    QList<QWidget*> out;
    for (QMdiSubWindow* sub : main->mdiArea->subWindowList())
        if (sub->isVisible() && sub->widget())
            out << sub->widget();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != main && w->isVisible() && !(w->windowType() == Qt::Popup) && !w->inherits("QMenu") &&
            !w->inherits("QTipLabel"))
            out << w;
    return out;
}

inline QString nameOf(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Closes a window, whatever it says: a dialog ends its run, a window goes.
inline void closeHard(QWidget* w)
{
    if (auto* d = qobject_cast<QDialog*>(w)) {
        d->reject();
        if (d->isVisible())
            d->hide();
        return;
    }
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
        sub->close();
        if (sub->isVisible())
            delete sub;
        return;
    }
    w->close();
    if (w->isVisible())
        w->hide();
}

} // namespace testsupport
