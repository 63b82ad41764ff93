#pragma once
#include "platform/windowlayer.h"
// The menu commands that open a catalogue editor: each prepares a new editor
// on its list, shows it modally and, when it closes, re-reads the shared
// reference list of that table. The program's top registers them with the
// main window by their keys (catalogKeys). The catalogues stand below the main
// window: the main window's own code-list editors, built on the catalogue
// frame, are made by the makers it registers here (setEditorMaker).
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class CatalogFrame;
class QWidget;
struct RunContext;
namespace db {
class Database;
}

namespace catalog {

// The catalogue keys of the menu ("mnutaikhoan", "mnunscd", "mnuloaict", ...,
// "mnunguoidung").
bool isCatalogKey(const QString& key);

// A new editor for the key in the run `run`, set up and standing on the
// first row of its list, not yet shown; nullptr (after "Không mở được file dữ
// liệu để nạp sửa ! ") when the list cannot be read. Without a right to
// change data the editor is view-only (after telling the user).
CatalogFrame* prepareCatalog(const RunContext& run, const QString& key, QWidget* parent);

// After the editor of the key closed: re-reads the shared list of its table
// and rebinds the voucher window's kinds when they were edited.
void afterCatalogClosed(const QString& key);

// The whole command: prepare, show modally, re-read.
void openCatalog(const RunContext& run, const QString& key, QWidget* parent);

// The keys whose menu command is openCatalog: every catalogue key and
// "mnunguoidung".
QStringList catalogKeys();

// Makes the editor of a key that the catalogues do not make themselves: a new
// editor in the run `run` under `parent`, with the file (of that run) and the
// query of its list.
using EditorMaker =
    std::function<CatalogFrame*(const RunContext& run, QWidget* parent, db::Database* database, QString* sql)>;
void setEditorMaker(const QString& key, EditorMaker make);

} // namespace catalog
