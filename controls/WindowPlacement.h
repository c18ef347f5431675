#pragma once
// Top-level windows placed on the screens the display has now (see
// platform/ScreenArea.h), in the toolkit's terms.

#include <wx/gdicmn.h>

class wxWindow;

namespace placement {

// Where the display shows window (a top-level one with its window manager's
// frame); the toolkit's record of it when the display cannot tell.
wxRect ShownRect(const wxWindow& window);

// Moves window wholly onto the screen that holds most of it (or the nearest
// one) when it is not already there: a place kept while it was hidden may
// be on a screen that has since gone.
void KeepOnScreen(wxWindow& window);

// The work area of the screen that holds most of window (or the nearest
// one); empty when no screen is known. A window that belongs to another one
// is placed on this, so that it appears over its owner, not on the first
// screen.
wxRect ScreenHolding(const wxWindow& window);

}  // namespace placement
