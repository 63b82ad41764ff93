#pragma once
// A task window's mode: viewing, entering a new record, editing the current
// one. Windows that other windows read keep it as its word ("xem", "nap",
// "sua") in a hidden text field; the word is read here, without regard to
// case, and written back only where the text is kept.
//
// Every mode word the windows keep or hand one another is in the one table
// behind ModeWord, so that the word a window writes and the word another
// compares cannot drift apart.
#include <QtCore/QString>

enum class WindowMode {
    View,
    New,
    Edit,
    Other, // a word that names none of the three (the voucher window's summary edit)
};

// The mode words, each named once.
enum class ModeWord {
    View,              // "xem": a task window pages its records
    New,               // "nap": a new record is being typed
    Edit,              // "sua": the record shown is being edited
    SummaryEdit,       // "suasuatonghopct": the voucher window edits a posting summary's descriptions
    SearchReview,      // "tracuu": the vouchers a search chose, paged in the voucher window
    CheckReview,       // "kiemtra": the data check's faulty vouchers (results and voucher windows)
    SearchFromVoucher, // "timkiem-nap": a search opened from the voucher window
};
inline constexpr int kModeWordCount = int(ModeWord::SearchFromVoucher) + 1;

// The word of `m` as it is kept and compared.
QString wordOf(ModeWord m);
// Whether `text` is the word of `m`, without regard to case.
bool isWord(const QString& text, ModeWord m);

WindowMode windowModeOf(const QString& word);
QString modeWord(WindowMode mode);
// Entering a new record or editing one.
inline bool isEntering(WindowMode mode) { return mode == WindowMode::New || mode == WindowMode::Edit; }
