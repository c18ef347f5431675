#pragma once
// On the suite's skinned windows a label, a group box or a picture that
// does not act on clicks is transparent to the pointer: a left press on it
// is the window's own, at the same point, so it drags the window as a press
// on a bare spot does. Controls that act on clicks keep them.

class wxWindow;

namespace pressthrough {

// Static texts, group boxes (the suite's rounded ones too), plain pictures,
// and the suite's pictures and labels that are neither Tab stops nor notify
// their clicks.
bool IsPointerTransparent(const wxWindow& control);

// Hands left presses on the control to the window, at the same point in the
// window's client area. The control lies inside the window; handing the same
// control twice hands each press once.
void HandTo(wxWindow& control, wxWindow& window);

// Hands left presses on every pointer-transparent control inside the window
// (through pointer-transparent parents only: a press on a label of an inner
// panel stays that panel's) to the window: those it has now and, each time
// it is shown, those added since.
void HandTransparentTo(wxWindow& window);

}  // namespace pressthrough
