#pragma once
// The posting summary of a voucher: one row per debit and credit account
// pair with the summed amount and the lines' descriptions joined.
#include "vouchers/voucherrow.h"

struct WriteContext;

namespace vouchers {

// The summary rows of voucher `idct` from its lines (in their order): pairs in
// account order, numbered `chitietctid` 1..n; `closing` marks them 9999.
QList<Row> buildSummary(const QList<Row>& lines, qint64 idct, bool closing);

// The descriptions of one pair joined with " + ": a description the text
// already holds (ignoring case) is skipped; past 250 characters the text is
// cut there and ends with "...".
QString joinDescriptions(const QStringList& descriptions);

// Replaces the stored summary of voucher `id` by `rows` (inside the caller's
// transaction). False with the session's error.
bool replaceSummary(const WriteContext& ctx, qint64 id, const QList<Row>& rows);

// The work table the window shows and edits:
//  "tonghoplai": builds tonghopchitietcttemp from the scratch lines
//  chitietcttemp; any other word: copies the stored summary of voucher `id`
//  into it for editing. False when a statement fails.
bool LapBangTongHopCT(const WriteContext& ctx, const QString& mode, qint64 id);

} // namespace vouchers
