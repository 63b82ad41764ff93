#pragma once
// The menu bar and the toolbar of the main window: captions and keys.
#include <QtCore/QList>
#include <QtCore/QString>

namespace mainwindow {

struct MenuItemDef {
    const char* caption; // "---" for a separator line
    const char* key;
};

struct MenuDef {
    const char* caption;
    const char* key;
    QList<MenuItemDef> items;
};

struct ToolItemDef {
    const char* caption;
    const char* key;
    bool shown;
};

// The five menus, in order.
const QList<MenuDef>& menus();
// The eight toolbar items, left to right.
const QList<ToolItemDef>& toolItems();

bool isSeparator(const MenuItemDef& it);
// Caption of a menu item as designed (without any caption set at run time).
QString designedCaption(const QString& key);
// Keys routed to the catalogue editors (the opener pattern).
bool isCatalogueKey(const QString& key);
// Keys of the year-end tools and the data checks.
bool isYearEndKey(const QString& key);
// Keys of the data-file commands (import, export, restore).
bool isDataFileKey(const QString& key);

} // namespace mainwindow
