#pragma once
// The menu commands that open a catalogue editor: each prepares a new editor
// on its list, shows it modally and, when it closes, re-reads the shared
// reference list of that table. They are registered with the main window at
// start-up (registerCatalogOpeners), so the main window includes none of them.
#include <QtCore/QString>

class CatalogFrame;
class QWidget;

namespace catalog {

// The catalogue keys of the menu ("mnutaikhoan", "mnunscd", "mnuloaict", ...,
// "mnunguoidung").
bool isCatalogKey(const QString& key);

// A new editor for the key, set up and standing on the first row of its
// list, not yet shown; nullptr (after "Không mở được file dữ liệu để nạp
// sửa ! ") when the list cannot be read. Without a right to change data the
// editor is view-only (after telling the user).
CatalogFrame* prepareCatalog(const QString& key, QWidget* parent);

// After the editor of the key closed: re-reads the shared list of its table
// and rebinds the voucher window's kinds when they were edited.
void afterCatalogClosed(const QString& key);

// The whole command: prepare, show modally, re-read.
void openCatalog(const QString& key, QWidget* parent);

// Registers the command of every catalogue key with the main window.
void registerCatalogOpeners();

} // namespace catalog
