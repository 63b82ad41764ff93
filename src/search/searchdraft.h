#pragma once
// The voucher search form's work without its form: what F5 opens over each
// condition box (the list, the conditions that place it, what its pick
// writes back), a kind picked from the kind list added to the kinds typed,
// and the conditions the last F5 opened its list with. The rules are free
// functions tested without the form.
#include <QtCore/QString>

namespace search {

// What a pick from F5's list does to the boxes.
enum class PickTaking {
    ByList,            // the list writes the box itself
    AppendUnit,        // ";" and the unit's name (the pick's second field) added
    AppendCounterparty, // ";" and the counterparty (its first field) added
    Description,       // the description (its third field) added after "; ", or alone in an empty box
    MaterialCode,      // the material kind's code (its second field) into "TxtmasoVTTS"
    KeepsMaterialCode, // "TxtmasoVTTS" keeps its text whatever the list writes
};

// A condition that places F5's list: the text of the box `box` ("" the box
// F5 was pressed in) matched on `field`, anywhere in it or at its start.
struct LookupCondition {
    const char* box = nullptr; // nullptr: no condition in this place
    const char* field = "";
    bool anywhere = false;
};

// The list F5 opens over a box: its key and mode, its three conditions in
// their places, and what the pick does.
struct BoxLookup {
    const char* list;
    const char* mode;
    LookupCondition conditions[3];
    PickTaking taking = PickTaking::ByList;
};
// The lookup of the box of that object name; nullptr for a box F5 opens no
// list over (the date boxes take today's date, the others nothing).
const BoxLookup* boxLookup(const QString& boxName);
// The condition a box's text puts on the list (`field` like '*text*' or
// 'text*', the text cleaned); "" for an empty text.
QString lookupCondition(const QString& text, const char* field, bool anywhere);

// The kinds box after a kind is picked from the list: the kind alone, or
// added after "; ".
QString withKind(const QString& typed, const QString& kind);

struct SearchDraft {
    // The conditions the last F5 opened its list with, in their places.
    QString lookup[3];
};

} // namespace search
