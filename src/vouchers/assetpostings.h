#pragma once
// Fixed-asset postings of voucher lines: the asset record of an increase
// line, the movement row of every asset line, and the asset recomputed.
#include "vouchers/voucheramount.h"
#include "vouchers/voucherrow.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QTime>
#include <functional>
#include <optional>

struct WriteContext;

namespace vouchers {

// The asset posting a line makes, by its stored text (LoaibuttoanTS):
// "Ghi tăng TS"; "Ghi giảm GT còn lại"; "ĐC tăng số lượng", "ĐC giảm số
// lượng"; "ĐC tăng nguyên giá", "ĐC giảm nguyên giá"; "Ghi tăng hao mòn",
// "Ghi giảm hao mòn". The side of a change is the line's accounts'.
enum class AssetPostingKind { None, Increase, WriteOff, QuantityChange, CostChange, WearChange, Other };
AssetPostingKind assetPostingKindOf(const QString& stored);

// How the voucher window marks a line's asset in the scratch lines' IDloaitien
// while it is typed: the kind just picked (the line makes its asset record),
// or the line pointed at another asset (its old movement row goes).
inline constexpr int kAssetKindPickedMark = 6666;
inline constexpr int kAssetRepointedMark = 9999;
enum class AssetMark { None, KindPicked, Repointed };

// A line's asset posting as values, read once when the save takes the line.
struct AssetLine {
    AssetPostingKind kind = AssetPostingKind::None;
    AssetMark mark = AssetMark::None;
    std::optional<qint64> asset; // the asset's link (IDTSCD) when the line has one
    LineAmounts amounts;
    static AssetLine of(const Row& line);
};

// What the postings of one voucher share.
struct AssetPostingContext {
    qint64 voucherId = 0;
    QString code;       // voucher code (sohieuct)
    QString date;       // voucher date "dd/mm/yyyy"
    QString entryDate;  // entry date "dd/mm/yyyy"
    // The time link numbers are made from.
    std::function<QTime()> clock = [] { return QTime::currentTime(); };
    // A yes/no question; true for "yes". No question asked: "no".
    std::function<bool(const QString&)> ask;
    // Lets the user pick an asset in use (the new code and kind as the
    // lookup's conditions); the chosen asset's link number, or 0.
    std::function<qint64(const QString& code, const QString& kind)> pickAsset;

    // The last asset code and kind handled, and the id of the asset found.
    QString lastCode, lastKind;
    // Movement rows rewritten in this save (their amounts start afresh).
    QSet<QString> touched;
};

// The answers to the questions the postings of a voucher's lines ask, by
// line: given before the save's transaction opens, so that no question waits
// on the user while the data files are locked.
struct AssetAnswers {
    QHash<int, bool> recreate; // recreate the missing asset of an increase line
    QHash<int, qint64> picked; // the asset chosen for a line whose asset is missing (0: none)
    // Sets the context's question and pick to answer for line `i`.
    void answerFor(AssetPostingContext& a, int i) const;
};

// Increase lines whose asset kind was typed (its code alone) rather than
// picked: a kind of the list, a leaf, makes the line a new asset as a pick
// does (the kind's name, and its unit and rate where the line has none); a
// code the list does not hold as a leaf refuses the save with the line's
// message ("" when every such line is done).
QString completeTypedKinds(const WriteContext& ctx, QList<Row>& lines, QList<AssetLine>& typed);

// Asks, before anything is written, the questions the postings of `lines`
// (those with LoaibuttoanTS filled) will meet, reading the assets file as it
// stands, and lets the user pick an asset where asked.
AssetAnswers askAssetQuestions(const WriteContext& ctx, const QList<Row>& lines, const QList<AssetLine>& typed,
                               const std::function<bool(const QString&)>& ask,
                               const std::function<qint64(const QString&, const QString&)>& pickAsset);

// The postings of line `i` of `lines` (its LoaibuttoanTS filled); updates the
// line in place (asset code, marks, link number, LinkCTTS, amount and
// quantity). A question answered "no" leaves the line without its posting and
// is no failure; false when a statement fails.
bool GhiTaiSanTuButToan(const WriteContext& ctx, AssetPostingContext& a, QList<Row>& lines, QList<AssetLine>& typed,
                        int i);

// Writes the asset record `rec` (TSCD layout; `ID` set for an existing one)
// from line `line`; sets `ID` of a new record.
bool GhiHoSoTaiSan(const WriteContext& ctx, AssetPostingContext& a, Row& rec, const Row& line);

// Fills and writes the movement row `mov` (ChitietNGHM layout; `ID` set for an
// existing one) from line `line` (its posting `typed`) of asset `assetId`.
bool GhiChiTietTangGiamTS(const WriteContext& ctx, AssetPostingContext& a, Row& mov, Row& line, const AssetLine& typed,
                          qint64 assetId);

// Recomputes asset `assetId` from its movement rows (nothing when it is gone).
bool recomputeAsset(const WriteContext& ctx, qint64 assetId);

} // namespace vouchers
