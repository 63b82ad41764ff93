/*
 * Finds the main window by object name among the top-level widgets; should several match, the last
 * one listed wins.
 */
#include "ui/mainwindow_ui.h"
#include "ui/rightscheck_ui.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace ui {

QWidget* mainWindow()
{
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(kMainWindowName))
            found = w;
    return found;
}

} // namespace ui
