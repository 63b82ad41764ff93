#pragma once
// The reporting unit of a budget report, without its window: the unit an
// abbreviation or code typed into the unit box stands for, the unit-name
// search of the register, and the own unit's number of full-time union
// officials written into item 17, 18 or 19 of the scratch lines.
//
// The report window calls these from its unit box; the filling from the
// accounts reaches the same work through frmNSCD::DienThongTinDonViMinh(),
// which fills the own unit's header and then calls writeStaffCount().
#include "budget/budgetlines.h"
#include "platform/db/recordset.h"

#include <QtCore/QString>

namespace budget {

// A unit of the unit list (phongban) as the report header takes it.
struct ChosenUnit {
    bool found = false;
    QString name;    // tenphongban
    QString kind;    // loaidonvi
    QString block;   // khoidonvi
    QString code;    // Maphongban
    QString sortKey; // matt
};

// The unit whose abbreviation (chutat), else whose code (Maphongban), equals
// the word that ends at `caret` of `text` (letter case ignored; the word is
// the one an abbreviation expansion replaces). found is false when none.
ChosenUnit unitByAbbreviation(const db::Recordset& units, const QString& text, int caret);

// The unit-name search of the register: the typed words with every blank
// turned into "*" (the form the find-next key keeps), "" for no words.
QString findUnitByTyping(const QString& typed);
// Whether `name` holds the words of `words` ("*"-separated, as findUnitByTyping
// gives them) in that order, anything between them, letter case ignored. The
// words match literally: no typed character acts as a wildcard.
bool hasWords(const QString& name, const QString& words);
// A typed text made literal inside a lookup's "like" pattern: the pattern
// characters "*", "?", "#" and "[" each stand for themselves.
QString patternAsTyped(const QString& typed);

// Item that takes the own unit's number of full-time union officials, by the
// report's kind and the own unit's kind: item "17", "18" or "19" and the
// amount column ("Sodutoan" or "Soquyettoan"); an empty item for the kinds
// that take none.
struct StaffCountItem {
    QString item;
    QString column;
};
StaffCountItem staffCountItem(KindCode kind, const QString& ownKind);

// Writes `officials` into the first scratch line (in line order) of the item
// staffCountItem() chooses for the kind of c.title: its display column the text unchanged,
// its numeric column the number it reads as, times 1000. False when the kind
// takes no item, the report has no line of it, or the write failed.
bool writeStaffCount(LineContext& c, const QString& ownKind, const QString& officials);

} // namespace budget
