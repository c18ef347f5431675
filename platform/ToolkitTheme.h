#pragma once
// The toolkit theme of the programs whose windows are skinned.

namespace platform {

// The control panel's and the wizard's pages are light pictures with the
// toolkit's labels, boxes and fields drawn over them; a dark theme's light
// text and dark fields would all but vanish there. Such a program keeps the
// toolkit's own light theme, whatever the user's. Call before the toolkit
// starts.
void UseLightToolkitTheme();

// Such a program's layouts are fixed in pixels (dialog units at fixed base
// units) beside pictures of fixed size, so its texts must be drawn at the
// font those units stand for, as a dialog template names its own font: the
// toolkit's default interface font at the default resolution. A larger
// desktop font or text scale would run every label over the next control.
// A whole-screen scale still enlarges pictures, units and texts together.
// Call once the toolkit has started, before the first window.
void KeepTemplateFont();

// A list's scroll bars as Windows draws them: shown whenever its lines are
// longer or more than it has room for. The toolkit's overlay bars appear
// only while the pointer moves over the list, so a cut line would give no
// sign that the rest is there. widget is the list's toolkit handle
// (wxWindow::GetHandle); anything but a scrolled list is left alone.
void KeepScrollBarsShown(void* widget);

}  // namespace platform
