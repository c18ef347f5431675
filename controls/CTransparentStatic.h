#pragma once
// A static text painted over whatever lies beneath it (no background of
// its own), with the text placement its static styles (SS_*) ask for.
// Mostly used without text, as a click zone over a header picture: a
// click sends wxEVT_BUTTON with the control's id.

#include <wx/control.h>

#include "platform/Types.h"

class CTransparentStatic : public wxControl {
public:
    // Style bit (WS_TABSTOP): the control is a Tab stop.
    static constexpr platform::DWORD kTabStop = 0x00010000;

    CTransparentStatic() = default;
    CTransparentStatic(wxWindow* parent, wxWindowID id, const wxString& label = {},
                       const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                       platform::DWORD staticStyle = 0);

    bool Create(wxWindow* parent, wxWindowID id, const wxString& label = {},
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                platform::DWORD staticStyle = 0);

    platform::DWORD StaticStyle() const { return mStaticStyle; }

    // A static: Tab passes it by (it shows no focus and takes no keys),
    // unless its style has kTabStop, as a click zone that serves as a
    // button: then Tab reaches it and Space or Enter click it. The toolkit
    // settles this when the window is made, so it is a style.
    bool IsTabStop() const { return mTabStop; }
    bool AcceptsFocus() const override { return mTabStop; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void Click();

    platform::DWORD mStaticStyle = 0;
    bool mTabStop = false;
};
