#pragma once
#include "platform/windowlayer.h"
// The main window's small code lists (unit blocks, voucher kinds, unit kinds
// in the numbered editor frmkhoidonvi; counterparty kinds, funding sources
// and abbreviations in the alphabetical editor frmloaidoituong). Their menu
// commands are the catalogues' (catalog::openCatalog); the catalogues stand
// below the main window, so the main window gives them the makers of these
// editors at start-up.
namespace mainwindow {

// Registers the maker of each code list's editor with the catalogues.
void registerCodeListEditors();

} // namespace mainwindow
