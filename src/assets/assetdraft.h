#pragma once
// The asset window's work without its window: which table it shows (the
// register or the yearly depreciation table), its mode, the detail kind on
// show, the list's filters as typed and the statement they make, the asset
// an entry or an edit started from (the id handed to the writer, the values
// F6 copies back) and the focus rules' memory. The window keeps one draft
// and reads these instead of its controls' captions; the rules are free
// functions tested without a window.
#include "assets/assetnumbering.h"
#include "core/windowmode.h"
#include "platform/db/session.h"
#include "vouchers/voucherrow.h"

#include <QtCore/QMap>
#include <QtCore/QString>
#include <functional>

namespace assets {

// What the window was opened for: the register of the assets, or the yearly
// depreciation table (the mode word "haomon").
enum class WindowKind { Register, Depreciation };
WindowKind windowKindOf(const QString& word);

// The detail grid on show under the header.
enum class DetailKind { Ledger, Repairs, Transfers };
// The stored table of a detail kind ("ChitietNGHM" ...), and the order of
// its rows.
QString detailTable(DetailKind k);
QString detailOrder(DetailKind k);

// The list's filter boxes, in their order on the window.
enum class FilterBox { Department, Section, Kind, Cost, Residual };
inline constexpr int kFilterBoxes = int(FilterBox::Residual) + 1;

// The list's options and filters as the user left them.
struct ListFilter {
    bool inUse = true;      // "TS đang sử dụng", else the disposed assets
    bool chosenOnly = false; // "Chọn": only the assets a search marked
    QString chosenIds;       // those assets ("1,5,9")
    bool on[kFilterBoxes] = {};
    QString text[kFilterBoxes];
    bool& checked(FilterBox b) { return on[int(b)]; }
    QString& typed(FilterBox b) { return text[int(b)]; }
    // A filter counts when it is ticked and holds more than blanks.
    bool applies(FilterBox b) const { return on[int(b)] && !text[int(b)].trimmed().isEmpty(); }
};

// The statement of the asset list over `assetTable` (qualified), and the
// message of a cost condition that was left out ("" when none was).
struct ListStatement {
    QString sql;
    db::Params params;
    QString refusal;
};
ListStatement assetListStatement(const ListFilter& f, const QString& assetTable);

// The values of the asset shown when an entry or an edit began (by field
// name, lower case): the new asset starts from them and F6 copies them back.
struct PreviousAsset {
    QMap<QString, QString> values;
    QString value(const char* field) const { return values.value(QLatin1String(field)); }
};
// The fields remembered, read through `text` (a stored field's text).
PreviousAsset previousAssetOf(const std::function<QString(const char* field)>& text);
// The remembered field F6 puts into the header box of that object name;
// "" for a box F6 leaves alone.
QString previousFieldOfBox(const QString& boxName);
// The header a new asset starts with: the previous asset's unit, kind, unit
// of count and rate, a quantity of one and the number `number` gave.
vouchers::Row newAssetHeader(const PreviousAsset& p, const AssetNumber& number);

// The header's amount boxes that the opening ledger row carries: the
// ledger field a box's figure goes to ("" for the residual value, which
// carries none), and the stored figure it shows.
QString increaseFieldOfBox(const QString& boxName);
QString storedFieldOfBox(const QString& boxName);
// The year of entry: a whole number from 0 to 3000.
bool isEntryYear(const QString& text);

struct AssetDraft {
    WindowKind kind = WindowKind::Register;
    WindowMode mode = WindowMode::View;
    DetailKind detail = DetailKind::Ledger;
    bool mayEdit = false; // the user holds "Ts"
    // The list as last opened, and what was typed into its filters.
    QString listQuery;
    db::Params listParams;
    ListFilter filter;
    // The filter texts last taken into the list.
    QString lastFilters[kFilterBoxes];
    // The list shows the assets a search or the data check marked (their ids
    // in filter.chosenIds); an entry begun leaves that state.
    bool chosen = false;
    // The asset edited, or shown when an entry began; after a save, the one
    // saved: handed to the writer and found again in the list.
    qint64 assetId = 0;
    QString oldKindCode; // the kind code the edited asset had
    PreviousAsset previous;
    QString loadedYear; // the depreciation year last shown
    // "F5" after F5 in the kind boxes until the kind box is next left.
    QString lookupMarker;
    QString snapshot; // a box's name and text when it took the focus
    // The figure of each header amount box (by its name) last carried into
    // the opening ledger row, not carried again unchanged.
    QMap<QString, QString> carried;

    bool depreciation() const { return kind == WindowKind::Depreciation; }
    bool typing() const { return mode != WindowMode::View; }
};

// The status caption over the window.
QString statusText(const AssetDraft& d);
// Whether that caption names the chosen assets (the "Chọn" box follows it).
bool showsChosen(const AssetDraft& d);

} // namespace assets
