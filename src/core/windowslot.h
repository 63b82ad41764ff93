#pragma once
// A window the shared state points at: emptied by itself when the window goes,
// so no field is ever left pointing at a closed window. Typed on QObject so
// that windowless code can hand the slots around.
#include <QtCore/QPointer>

using WindowSlot = QPointer<QObject>;
