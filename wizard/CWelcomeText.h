#pragma once
// The welcome page's text panel (control 1023).

#include <wx/control.h>

namespace wizard {

class CWelcomeText : public wxControl {
public:
    CWelcomeText(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    // Text to read: Tab passes it by.
    bool AcceptsFocus() const override { return false; }

private:
    void OnPaint(wxPaintEvent& event);
};

}  // namespace wizard
