#pragma once
// The restore table gBangFileLuu: for each data file in use (row 0 finance,
// 2 assets, 4 reference) the backup copies that exist, newest first, at most
// 7 (positions 1 to 7), with their dates "dd/mm/yyyy" in the next row.
#include <QtCore/QString>

// Adds every existing copy of the active data files: the recorded backup
// (while its folder holds it as a whole set, backupset.h), the
// automatic copies 1 to 5, the restore copy ".MDBCU" and the plain copy, all
// under <program folder>/Luudulieu/<folder key>. Entries found before stay.
void LapDanhSachFileLuu();

// Inserts an existing file into the list of its kind (0, 2 or 4) by the date
// of its last change, after the copies of the same day already listed. A path
// already listed (letter case ignored) is not added again; a full list of
// newer copies ignores an older one.
void ThemFileLuu(const QString& path, int kind);

// The backup copy recorded for a data file in gDanhSachBackup when its
// folder exists; otherwise "".
QString TimFileLuu(const QString& path);
// The same from a given backup map: the backup copy's path, or "".
QString findBackupCopy(const QString& map, const QString& path);

// The folder key of a data folder: diacritics removed, every ":" removed,
// every "/" (and "\") turned into "-", every "--" removed, every blank
// removed. "/home/Kế toán/Data" gives "-home-Ketoan-Data".
QString backupFolderKey(const QString& folder);
// <program folder>/Luudulieu/<folder key of gThuMucDuLieu>, or "" when the
// key cannot name a folder.
QString autoBackupFolder();
