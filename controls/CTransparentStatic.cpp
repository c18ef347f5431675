/*
 * A text-less or text static control that paints only its text over the parent. It acts as a
 * button: a left release inside it, or Space or Enter when it is a Tab stop, sends wxEVT_BUTTON
 * through Click. The static style is kept to choose the text placement at paint time and to fix
 * the Tab-stop choice at creation.
 */
#include "controls/CTransparentStatic.h"

#include <wx/dcclient.h>

#include "controls/CStaticTextFlags.h"
#include "controls/CTextPainter.h"
#include "controls/PressKeys.h"

CTransparentStatic::CTransparentStatic(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                                       const wxSize& size, platform::DWORD staticStyle) {
    Create(parent, id, label, pos, size, staticStyle);
}

bool CTransparentStatic::Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                                const wxSize& size, platform::DWORD staticStyle) {
    mStaticStyle = staticStyle;
    // Read once here; later code consults only mTabStop, not the style.
    mTabStop = (staticStyle & kTabStop) != 0;
    // Asked of the parent: this window does not exist yet.
    const bool see = parent != nullptr && parent->IsTransparentBackgroundSupported();
    // The background style must be chosen before the window is created. wxBG_STYLE_PAINT is used
    // where the parent cannot show through.
    SetBackgroundStyle(see ? wxBG_STYLE_TRANSPARENT : wxBG_STYLE_PAINT);
    if (!wxControl::Create(parent, id, pos, size, wxBORDER_NONE | wxTRANSPARENT_WINDOW)) {
        return false;
    }
    SetLabel(label);
    Bind(wxEVT_PAINT, &CTransparentStatic::OnPaint, this);
    Bind(wxEVT_LEFT_UP, &CTransparentStatic::OnLeftUp, this);
    Bind(wxEVT_KEY_DOWN, &CTransparentStatic::OnKeyDown, this);
    return true;
}

void CTransparentStatic::OnPaint(wxPaintEvent&) {
    // The paint DC is made before the early return, since a paint handler creates one even when it
    // draws nothing.
    wxPaintDC dc(this);
    const wxString text = GetLabel();
    if (text.empty()) {
        return;
    }
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetFont(GetFont());
    dc.SetTextForeground(GetForegroundColour());
    // The flags taken from the static style decide alignment and wrapping in CTextPainter.
    CTextPainter::Draw(dc, text, GetClientRect(), CStaticTextFlags::FromStyle(mStaticStyle));
}

void CTransparentStatic::OnLeftUp(wxMouseEvent& event) {
    event.Skip();
    // A release outside the client area, as after dragging away from the control, is not a click.
    // Skip lets other handlers see it either way.
    if (!GetClientRect().Contains(event.GetPosition())) {
        return;
    }
    Click();
}

void CTransparentStatic::OnKeyDown(wxKeyEvent& event) {
    // Other keys, Tab included, are skipped on to default handling, so keyboard navigation still
    // works.
    if (mTabStop && IsPressKey(event) && IsEnabled()) {
        Click();
        return;
    }
    event.Skip();
}

void CTransparentStatic::Click() {
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    // Handled by this window first; being a command event, it then travels up to the parent, which
    // can catch it by the control's id.
    ProcessWindowEvent(click);
}
