#pragma once
// The asset search without its window: the 48 condition boxes of the search
// dialog turned into one query over the assets file (the asset itself, its
// cost and wear movements, its repairs and its transfers), or the rate check
// that looks for assets whose depreciation rate needs a second look; the
// assets found are marked (TSCD.idcu = 1, all others 0) and the stored query
// Qrtracuu of the assets file lists the marked assets, which is what the
// asset window shows while its "Chọn" box is ticked.
//
// Typed values are bound, never written into SQL. A related table takes part
// only when a condition names it, as an EXISTS over that table, so an asset
// matched by several rows is found once.
#include "platform/db/session.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

struct WriteContext;

namespace assetsearch {

// The 48 condition boxes of the search dialog, in the dialog's order.
const QStringList& criteriaBoxNames();
// The sixteen boxes with number keys (amounts, quantities, prices, rate).
const QStringList& numberBoxNames();
// The seven date boxes (three ranges and the acceptance date).
const QStringList& dateBoxNames();

// What the user typed, and the scope the asset window hands over.
struct Criteria {
    QHash<QString, QString> boxes; // box name (lower case) -> text as typed
    bool inUse = true;             // Optiondangsudung: assets in use, else disposed

    QString text(const QString& box) const { return boxes.value(box.toLower()); }
    void set(const QString& box, const QString& text) { boxes.insert(box.toLower(), text); }
};

// The query of a search, or why it is refused.
struct Query {
    QString refusal;   // message for the user; empty when the query stands
    QString faultBox;  // the box the message is about
    QString sql;       // SELECT TSCD.ID ... ORDER BY TSCD.SohieuTS
    db::Params params;
    QStringList joinedTables; // related tables the conditions name, in join order
};

// The date-order checks, the number boxes' checks and the query.
Query buildQuery(const Criteria& tc, const db::Database& assets);

// The text of Qrtracuu of the assets file: the marked assets.
QString chosenStatement(const db::Database& assets);

struct SearchResult {
    bool done = false;   // assets were found and marked
    int assetCount = 0;  // assets marked
    QString message;     // message for the user when !done
    QString faultBox;    // box the message is about
};

// "&Tra cứu" with boxes: checks, finds, and when something is found marks
// it and rewrites Qrtracuu in one transaction. Nothing found, or a refused
// condition, changes nothing.
SearchResult searchAssets(const WriteContext& ctx, const Criteria& tc);

// "&Tra cứu" with "Tỷ lệ hao mòn cần kiểm tra lại" ticked (the boxes and the
// scope are not looked at). Needs the "Ts" right. First, in one
// transaction, every asset whose kind code and kind name are those of a
// built-in kind with a positive rate takes that rate, and the other assets
// whose kind code begins with a character up to "6" are marked doubtful
// (nam9 = 9999); these writes stay whatever is found. Then the assets in use
// with rate 0 or a doubtful mark are found and, in a second transaction,
// marked as a search marks them.
SearchResult checkDepreciationRates(const WriteContext& ctx);

} // namespace assetsearch
