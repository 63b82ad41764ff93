#pragma once
// A task window's mode: viewing, entering a new record, editing the current
// one. Windows that other windows read keep it as its word ("xem", "nap",
// "sua") in a hidden text field; the word is read here, without regard to
// case, and written back only where the text is kept.
#include <QtCore/QString>

enum class WindowMode {
    View,
    New,
    Edit,
    Other, // a word that names none of the three (the voucher window's summary edit)
};

WindowMode windowModeOf(const QString& word);
QString modeWord(WindowMode mode);
// Entering a new record or editing one.
inline bool isEntering(WindowMode mode) { return mode == WindowMode::New || mode == WindowMode::Edit; }
