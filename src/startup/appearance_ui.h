#pragma once
#include "platform/windowlayer.h"
// What the program sets once on the application before any window: its own
// window icon and the Vietnamese texts of Qt's own dialogs (file, print,
// page set-up, the standard buttons and edit menus).

class QTranslator;

// Installs the Vietnamese translation of Qt's strings and the program's icon.
// Returns the installed translator (owned by the application), or nullptr
// when the translation could not be loaded (the dialogs stay in English).
QTranslator* installAppearance();
