#pragma once
// Replacing a used reference value throughout the data: the lists that can be
// replaced, their used values (finance file of the working year) and their
// catalogue values (reference file), and the replacement itself, one
// transaction over the finance, reference and assets files.
//
// Values enter every statement as bound parameters. Stored values are matched
// trimmed and without regard to case; the value written is the trimmed new
// value. A catalogue row renamed onto a value the catalogue already holds is
// deleted rather than twinned (counterparties: same name and same unit).
#include "core/carrymark.h"
#include "core/writecontext.h"
#include "core/writeresult.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace datafiles {

// The lists in slot order (slots 1-6 and 11-15; 7-10 are empty).
struct ReplaceList {
    int slot;
    QString text;
};
const QList<ReplaceList>& replaceLists();
// Slot of a list's text (letter case ignored), 0 when none.
int slotOfList(const QString& text);

// Old values (column Itemdadung) of a slot, from the finance file; for asset
// kinds the stored query `qrTSCD` of the finance file is brought up to date
// first. New values (Itemdadung, and for asset kinds tylehaomon and
// strtylehaomon too) from the reference file. Empty for slot 0.
QString usedValuesSql(const WriteContext& c, int slot);
QString referenceValuesSql(const WriteContext& c, int slot);
// Rewrites `qrTSCD` of the finance file: the asset kinds used in the assets file.
bool updateAssetQuery(const WriteContext& c);

inline const char* const kReplaceError = "Gặp lỗi khi đang thay thế nội dung tham khảo!";
QString replaceFailedMessage();
// The tool takes an administrator's login.
inline constexpr WriterDecl kReplaceWriter{"Loi khi thay the noi dung tham khao", WriteRight::Admin,
                                           &replaceFailedMessage};

// Replaces oldValue by newValue (both trimmed here) in every table of the
// slot's list. `typedNew` is the new value as typed (the bank list splits it
// at its first "--" when the bank is not in the catalogue). Refusals change
// nothing; a failure rolls the three files back and is logged. The change
// stamps of the files that changed are bumped.
// `staleCarry`: the carry of the working year to the next (core/carrymark.h)
// that the replacement made out of date, by the rows it changed.
struct ReplaceResult : WriteResult {
    carrymark::Carried staleCarry;
};
ReplaceResult replaceValue(const WriteContext& c, int slot, const QString& oldValue, const QString& newValue,
                           const QString& typedNew);

} // namespace datafiles
