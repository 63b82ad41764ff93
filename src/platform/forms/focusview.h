#pragma once
#include "platform/windowlayer.h"
// How a window that scrolls (see formbase.h, "Fitting the room") keeps the
// control with the focus in view. Each control that takes the focus is kept
// no larger than the view it is seen through (a grid, a list or a text box
// scrolls what it holds within itself), so that it can be seen whole; the
// control that takes the focus is scrolled into view whole, a grid with its
// current cell in its own view.
class QWidget;

namespace forms {

// In a window that scrolls, brings the control `w` is part of (a grid for
// its cell editor, a drop-down for its own text box) into view: whole when
// it fits the view, else a grid's current cell, else from its top left
// corner. Nothing in a window that does not scroll.
void showFocusInWindow(QWidget* w);

// The control the user sees a focused widget as part of: the grid of a cell
// editor, the drop-down or spin box of its own text box, else the widget.
QWidget* controlOf(QWidget* w);

} // namespace forms
