/*
 * A SetImages call loads the three faces, and paint draws the face that CurrentFace picks from the
 * enabled, held and pointer-inside flags, which the mouse handlers keep up to date. A press
 * captures the mouse so the release still arrives here; only a release inside the control, or an
 * unmodified Space or Enter, calls Click. The control is resized to the normal face on show, after
 * loading, and from paint when the two differ.
 */
#include "wizard/CGifButton.h"

#include <wx/dcclient.h>

namespace wizard {

CGifButton::CGifButton(wxWindow* parent, wxWindowID id, const wxPoint& pos)
    : wxControl(parent, id, pos, wxDefaultSize, wxBORDER_NONE) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CGifButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CGifButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CGifButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CGifButton::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CGifButton::OnMotion, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CGifButton::OnCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &CGifButton::OnKeyDown, this);
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        SizeToFace();
    });
}

// A button held down while its page goes away gives the pointer back.
CGifButton::~CGifButton() {
    if (HasCapture()) ReleaseMouse();
}

int CGifButton::SetImages(std::string_view normal, std::string_view pressed, const char* disabled) {
    mNormalName = normal;
    mPressedName = pressed;
    // Without a disabled name, the normal picture is loaded a second time as the disabled face.
    mDisabledName = disabled ? disabled : mNormalName;
    const auto load = [](CPictureImage& face, const std::string& name) {
        // Releasing first means a face whose new name is empty ends up empty instead of keeping
        // its old picture.
        face.Release();
        if (!name.empty()) face.LoadFromResource(name, "GIF");
    };
    load(mNormal, mNormalName);
    load(mPressedFace, mPressedName);
    load(mDisabled, mDisabledName);
    SizeToFace();
    Refresh(false);
    return 0;
}

void CGifButton::Click() {
    wxCommandEvent event(wxEVT_BUTTON, GetId());
    event.SetEventObject(this);
    ProcessWindowEvent(event);
}

// A button reached with Tab is pressed from the keyboard, as any push
// button is.
void CGifButton::OnKeyDown(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    const bool press = key == WXK_SPACE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER;
    if (press && event.GetModifiers() == wxMOD_NONE && IsEnabled()) {
        Click();
        return;
    }
    event.Skip();
}

const CPictureImage& CGifButton::CurrentFace() const {
    if (!IsEnabled()) {
        if (!mDisabled.IsEmpty()) return mDisabled;
        // The flag is mutable so that this const query can record that the normal face was drawn
        // because no disabled face exists.
        mDisabledMissing = true;
        return mNormal;
    }
    return mPressed && mPointerInside ? mPressedFace : mNormal;
}

wxSize CGifButton::DoGetBestSize() const {
    const wxSize size = mNormal.GetSize();
    // With no face loaded yet, the best size is 1 x 1 rather than an empty size.
    return size.x > 0 ? size : wxSize(1, 1);
}

void CGifButton::SizeToFace() {
    const wxSize size = mNormal.GetSize();
    // Zero sizes are skipped, so an unloaded face never shrinks the control to nothing; an equal
    // size causes no resize.
    if (size.x > 0 && size.y > 0 && GetSize() != size) SetSize(size);
}

void CGifButton::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    CurrentFace().Render(dc);
    // A size that no longer matches the face is corrected after the paint has finished, not during
    // it.
    if (!mNormal.IsEmpty() && GetSize() != mNormal.GetSize()) CallAfter([this] { SizeToFace(); });
}

void CGifButton::OnLeftDown(wxMouseEvent&) {
    if (!IsEnabled()) return;
    mPressed = true;
    mPointerInside = true;
    // Capture keeps motion and the release coming to this control while the pointer is off it.
    if (!HasCapture()) CaptureMouse();
    Refresh(false);
}

void CGifButton::OnLeftUp(wxMouseEvent& event) {
    // A release with no press of this control's own, such as after a capture loss, does nothing.
    if (!mPressed) return;
    mPressed = false;
    if (HasCapture()) ReleaseMouse();
    Refresh(false);
    // The position is in client coordinates, so a release outside the control ends the press
    // without a click.
    if (wxRect(GetClientSize()).Contains(event.GetPosition())) Click();
}

// A held button looks pressed only while the pointer is over it, as a
// release there is what clicks it.
void CGifButton::OnMotion(wxMouseEvent& event) {
    event.Skip();
    if (!mPressed) return;
    const bool inside = wxRect(GetClientSize()).Contains(event.GetPosition());
    if (inside == mPointerInside) return;
    mPointerInside = inside;
    Refresh(false);
}

// A lost capture clears the press without clicking, so the next release is ignored.
void CGifButton::OnCaptureLost(wxMouseCaptureLostEvent&) {
    mPressed = false;
    Refresh(false);
}

}  // namespace wizard
