#pragma once
// Where a captioned dialog of the panel or the wizard stands on the screen.

#include <wx/gdicmn.h>

class wxTopLevelWindow;

// A window manager placed a captioned dialog made at no position in a
// corner of the screen, away from the window that opened it, and took its
// frame out of the dialog's size, cutting the bottom row of controls. Both
// are known only once it has mapped the dialog: from then on, each time it
// shows, the dialog gets clientSize as its inside and stands centred on its
// parent. A dialog without a parent is left where the toolkit puts it.
void KeepInsideAndCentreOnParent(wxTopLevelWindow& dialog, const wxSize& clientSize);
