#pragma once
// The start-up sequence: paths, start-up memory, the check (and rebuild) of
// every data file, the five databases, the login, the main window, the unit's
// settings, the shared lists and the calculator, before the event loop.
#include <QtCore/QString>

class frmmain;

// Runs the start-up sequence. The program folder is gThuMucChuongTrinh when
// it is already set (tests), else the folder of the running program. Returns
// the main window, shown and ready, or nullptr when the program ends during
// start-up (after its message, or a login given up). It does not enter the
// event loop.
frmmain* Main();

namespace startup {

// Windowless steps of the sequence.

// Month table, program folder and local paths, working year (steps 1-2).
void LapDuongDan();
// Notice when the report folder is missing (step 3).
void KiemTraThuMucBaoCao();
// Start-up memory read, or the defaults written (steps 4-5); then the list of
// files used brought up to date (step 6).
void DocBoNhoKhoiDong();
// Falls back to the machine's own files: the defaults written again (step 5)
// and the list of files used (step 6).
void DungFileMayNay();

enum class KetQua { TiepTuc, KetThuc, DungFileMayNay };
// Steps 8 to 12: first run, the work database, the machine's own files
// (finance and assets only once per start, tracked by `daKiemTraLocal`), and
// the remembered data files with the question when they are unusable.
KetQua KiemTraCacFile(bool& daKiemTraLocal);

// Once every file of the run is open (so that every hot journal has rolled
// back), removes the super-journals of interrupted multi-file saves that no
// journal names any more. Returns how many went.
int removeLeftoverJournals();

// Texts the sequence shows.
QString thongBaoThieuBaoCao();
QString thongBaoThieuFileGocHT();
QString cauHoiDungFileMayNay();
QString thongBaoKhongMoDuocFileMayNay();

} // namespace startup
