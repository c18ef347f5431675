/*
 * Create loads all four pictures before making the window and fails if any is missing;
 * SysColorChange makes each one a bitmap with white in the button-face colour. The mouse handlers
 * only set the hover and pressed flags and refresh, leaving OnPaint to choose the bitmap. A
 * left-button release, or a press key on a Tab-stop button, runs Click.
 */
#include "toolbar/CHoverButton.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

#include "controls/PressKeys.h"
#include "toolbar/BandMessages.h"
#include "toolbar/BandPicture.h"

namespace {

wxBitmap WithButtonFace(const wxImage& image) {
    // The change is made on a copy, so m_Images keeps the white pixels that a later colour change
    // replaces again.
    wxImage copy = image.Copy();
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    copy.Replace(255, 255, 255, face.Red(), face.Green(), face.Blue());
    return wxBitmap(copy);
}

}  // namespace

bool CHoverButton::Create(wxWindow* parent, platform::HWND owner, int command, int left, int top, int right,
                          int bottom, int controlId, int normal, int hover, int pressed, int disabled, bool tabStop, bool sticky) {
    m_Owner = owner;
    m_nCommand = command;
    m_bSticky = sticky;
    m_bTabStop = tabStop;
    m_nControlId = controlId;
    // The indices follow Look: normal, hover, pressed, disabled.
    m_Pictures = {normal, hover, pressed, disabled};
    for (std::size_t i = 0; i < m_Pictures.size(); ++i) {
        auto image = LoadBandPicture(m_Pictures[i]);
        if (!image) return false;
        m_Images[i] = *image;
    }
    if (!wxWindow::Create(parent, wxID_ANY, wxPoint(left, top), wxSize(right - left, bottom - top),
                          wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE)) {
        return false;
    }
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Builds the bitmaps for the first time; a later system colour change rebuilds them.
    SysColorChange();
    Bind(wxEVT_PAINT, &CHoverButton::OnPaint, this);
    Bind(wxEVT_ENTER_WINDOW, &CHoverButton::OnEnter, this);
    Bind(wxEVT_LEAVE_WINDOW, &CHoverButton::OnLeave, this);
    Bind(wxEVT_LEFT_DOWN, &CHoverButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CHoverButton::OnLeftUp, this);
    Bind(wxEVT_KEY_DOWN, &CHoverButton::OnKeyDown, this);
    return true;
}

void CHoverButton::SysColorChange() {
    for (std::size_t i = 0; i < m_Images.size(); ++i) m_Bitmaps[i] = WithButtonFace(m_Images[i]);
    Refresh();
}

void CHoverButton::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    // Disabled wins over pressed, and pressed over hover.
    Look look = kNormal;
    if (!IsEnabled()) {
        look = kDisabled;
    } else if (m_bPressed) {
        look = kPressed;
        // A non-sticky press shows the pressed picture for one paint only, because the flag is
        // cleared here.
        if (!m_bSticky) m_bPressed = false;
    } else if (m_bHover) {
        look = kHover;
    }
    dc.DrawBitmap(m_Bitmaps[look], 0, 0, false);
    // Keeps the picture number that was drawn, for PaintedPicture.
    m_nPainted = m_Pictures[look];
}

void CHoverButton::OnEnter(wxMouseEvent& event) {
    m_bHover = true;
    Refresh();
    event.Skip();
}

void CHoverButton::OnLeave(wxMouseEvent& event) {
    m_bHover = false;
    // Leaving also ends a press, so a button dragged off does not stay drawn pressed.
    m_bPressed = false;
    Refresh();
    event.Skip();
}

void CHoverButton::OnLeftDown(wxMouseEvent& event) {
    m_bPressed = true;
    Refresh();
    event.Skip();
}

void CHoverButton::OnLeftUp(wxMouseEvent& event) {
    m_bPressed = false;
    Refresh();
    // The release is the click; the flags are reset first.
    Click();
    event.Skip();
}

void CHoverButton::OnKeyDown(wxKeyEvent& event) {
    // Other keys, a button that is not a Tab stop, or a disabled one pass the event on; a handled
    // press key is consumed.
    if (!m_bTabStop || !IsPressKey(event) || !IsEnabled()) {
        event.Skip();
        return;
    }
    Click();
}

void CHoverButton::Click() {
    // The owner gets the command id and the parent gets the control id; both are posted, so their
    // handlers run later from the event loop.
    platform::PostMessage(m_Owner, WM_BAND_BUTTON, static_cast<platform::WPARAM>(m_nCommand), 0);
    if (wxWindow* parent = GetParent()) {
        wxCommandEvent command(wxEVT_BUTTON, m_nControlId);
        command.SetEventObject(this);
        wxPostEvent(parent, command);
    }
}
