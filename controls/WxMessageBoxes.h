#pragma once
// A program's message boxes (platform::MessageBox) as toolkit dialogs, for
// the control panel, the wizard and BandHost, over the newest window on the
// screen (the one the user works in: a dialog opened from a page, the page
// opened last). A box asked for on another thread (the engine's) is shown
// later on the GUI thread, after any box already on screen, and answered at
// once with its default button, so no engine thread ever waits for the GUI
// thread.
//
// The standard open and save file dialogs (platform::ShowFileDialog) are
// the toolkit's, over the newest window too; a request from another thread
// is answered as cancelled.

#include <string_view>

#include <wx/string.h>

namespace wxboxes {

// Installs both handlers; the previous ones are dropped.
void Install();

// The program is on its way out: the newest box or file dialog on screen is
// answered as cancelled and the boxes still waiting are dropped. Its loop
// returns only once the caller's code has returned to it, and a loop below
// it can be ended only after that, so the caller comes back for the next
// one. False when none was on screen. GUI thread only.
bool EndNewest();

// Text for a box or dialog: the toolkit shows nothing at all for text that
// is not UTF-8, and a path may hold any bytes, so each byte that starts no
// UTF-8 sequence shows as U+FFFD and the rest stays readable.
wxString Shown(std::string_view text);

}  // namespace wxboxes
