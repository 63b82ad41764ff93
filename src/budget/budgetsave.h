#pragma once
// Saving a budget report without its window: the duplicate check of the
// input book (both ways), the header checks of a save, and the writer that
// stores a new or edited report (header, lines or unit rows, the "Chưa quyết
// toán" mark, the change stamp) in one transaction over the finance and work
// files. The window asks its questions first and passes the answers in.
#include "platform/db/recordset.h"
#include "startup/writecontext.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

namespace budget {

// The wording of every failed save.
QString saveFailedMessage();

// Period code of a temporary report ("Quý II" -> 2222), 0 for a text that is
// not a period.
int maKyTam(const QString& period);

// KiemTraTrungBaoCao, the report in the header: another report of the input
// book with the same title, period and unit (letter case ignored), other than
// `editingId` (0 for a new report). The message to show, or "" when none.
QString KiemTraTrungBaoCao(const db::Database& finance, const QString& title, const QString& period,
                           const QString& unit, qint64 editingId = 0);

// KiemTraTrungBaoCao, the inputs of a consolidation: the input reports whose
// title is one of `titles` and period one of `periods` (and, when given, of
// the unit block and the unit), grouped by unit, title and period; the
// message naming the first group of more than one report, or "".
struct DauVaoHopNhat {
    QStringList titles;
    QStringList periods;
    QString block; // "" for any
    QString unit;  // "" for any
};
QString KiemTraTrungBaoCao(const db::Database& finance, const DauVaoHopNhat& inputs);

// What the header checks of a save read.
struct KiemTraDau {
    QString book;       // Txtkieudulieu
    QString mode;       // "nap" or "sua"
    QString title;      // Txtloaibaocao
    QString period;     // Txtkybaocao
    QString unitName;   // Mtxttendonvi
    QString storedName; // Txttendonvi (the stored name in an edit)
    QString unitKind;   // Txtloaidonvi
    QString ownName;    // mTenDonViMinh
    qint64 editingId = 0;
};
// The checks in their order; the message of the last failing one (a
// duplicate's last of all), or "" when the report may be saved. `units` is
// the unit list (tenphongban).
QString kiemTraDauBaoCao(const db::Database& finance, const db::Recordset& units, const KiemTraDau& h);

// A report to store.
struct BaoCaoCanLuu {
    QString book;         // "baocaoNSCD" or "TonghopbaocaoNSCD"
    bool edit = false;
    qint64 id = 0;        // the report being edited
    QString title;
    QString unitName;     // the lines' tendonvi
    // Header fields by column name, as the header boxes hold them.
    QVariantMap header;
    // Landscape: the scratch rows and the stored table (mBangNgangTam,
    // mBangNgang); empty for a portrait report.
    QString scratchRows;
    QString storedRows;
};
struct KetQuaLuu {
    bool ok = false;
    qint64 id = 0;
    int lines = 0;
    QString error; // what failed, for the log; the window shows saveFailedMessage()
};
// Stores the report: the scratch texts made numbers, the header inserted (new)
// or updated (edit), the old lines out, the scratch lines in under the
// report's id and unit (their count checked), the change stamp. Needs "Ns".
KetQuaLuu LuuBaoCao(const WriteContext& ctx, const BaoCaoCanLuu& r);

} // namespace budget
