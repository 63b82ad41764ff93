#pragma once
// The menu commands that open a catalogue editor: each prepares a new editor
// on its list, shows it modally and, when it closes, re-reads the shared
// reference list of that table.
#include <QtCore/QString>

class CatalogEditor;
class QWidget;

namespace catalog {

// The catalogue keys of the menu ("mnutaikhoan", "mnunscd", "mnuloaict", ...,
// "mnunguoidung").
bool laKhoaDanhMuc(const QString& key);

// A new editor for the key, set up and standing on the first row of its
// list, not yet shown; nullptr (after "Không mở được file dữ liệu để nạp
// sửa ! ") when the list cannot be read. Without a right to change data the
// editor is view-only (after telling the user).
CatalogEditor* chuanBiDanhMuc(const QString& key, QWidget* parent);

// After the editor of the key closed: re-reads the shared list of its table
// and rebinds the voucher window's kinds when they were edited.
void sauKhiDongDanhMuc(const QString& key);

// The whole command: prepare, show modally, re-read.
void MoDanhMuc(const QString& key, QWidget* parent);

} // namespace catalog
