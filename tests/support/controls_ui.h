#pragma once
// A window's control found by its object name, the name a user's guide gives
// it, as the window tests reach controls from outside the window.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

// The control `name` of type T inside `window`; a name the window does not
// hold (or holds as another type) stops the test program with the name.
template <class T>
T* control(const QObject* window, const QString& name)
{
    T* found = window ? window->findChild<T*>(name) : nullptr;
    if (!found)
        qFatal("no control %s in %s", qPrintable(name), window ? qPrintable(window->objectName()) : "(no window)");
    return found;
}
