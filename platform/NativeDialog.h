#pragma once
// The toolkit's own dialogs that run their own loop (the message box): the
// program's windows cannot end them, only their answer can.

namespace platform {

// Answers the dialog as if the user had closed its window, so its loop
// returns (with the answer of Cancel). widget is its toolkit handle
// (wxWindow::GetHandle); anything but such a dialog is left alone.
void DismissNativeDialog(void* widget);

}  // namespace platform
