#pragma once
#include "platform/windowlayer.h"
// Hooks of the data-file work into the main window: the exit work and the
// commands of the menu "Quản lý các file dữ liệu tài chính" (backup folder,
// restore from it, export, another data file, one-file restores) and the
// replacement of a used reference value.
#include "datafiles/datacopy.h"

#include <QtCore/QString>
#include <functional>

namespace datafiles {

void registerOpeners();

// The paths and dates of the run, as the data-file work reads them, from the
// shared state.
DataContext dataContext();

// Asks a yes/no question of the message dialog; true when answered "yes".
bool askYes(const QString& question);

// The backup command and the restore from the backup folder.
void LuuDuLieuVaoThuMucBackup();
void Mnukhoiphucdulieu();
// After a restore of a set (the backup folder's, or the undo of the last
// restore): the files opened again when they were released (the program
// ends when they do not open, with `notReopened`, or when the restore left
// them mixed), then the outcome told (`done` when restored). True when
// restored.
struct FolderRestore;
bool finishRestore(const FolderRestore& r, const QString& done, const QString& notReopened);
// The export for another computer (the main window made the busy check).
void XuatDuLieuMayKhac();

// The platform's choosers, replaced by tests: a folder (opening at home)
// and an existing file with a filter ("" when given up).
using FolderChooser = std::function<QString(const QString& title)>;
using FileChooser = std::function<QString(const QString& title, const QString& filter)>;
void setFolderChooser(FolderChooser f);
void setFileChooser(FileChooser f);
QString chooseFolder(const QString& title);
QString chooseFile(const QString& title, const QString& filter);

} // namespace datafiles
