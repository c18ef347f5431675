/*
 * A picture button keeps its faces in CPictureImage members that SetImages loads, and sizes itself
 * to the normal face through SizeToImage on show, after SetImages and after each paint. The mouse
 * handlers set mPushed and mPointerInside, holding the mouse captured from press to release, and
 * CurrentImage reads them, with the enabled state, to choose the face OnPaint draws. A release
 * inside the button, or a press key, goes through Click, which sends wxEVT_BUTTON. Enable keeps
 * keyboard focus across a disable and re-enable.
 */
#include "controls/CGifButton.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "controls/PressKeys.h"

CGifButton::CGifButton(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    Create(parent, id, pos, size, style);
}

// A button held down while its page goes away gives the pointer back.
CGifButton::~CGifButton() {
    if (HasCapture()) {
        ReleaseMouse();
    }
}

bool CGifButton::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxControl::Create(parent, id, pos, size, style | wxBORDER_NONE)) {
        return false;
    }
    Bind(wxEVT_PAINT, &CGifButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CGifButton::OnLeftDown, this);
    // A double click is handled as a press, so a fast second click still pushes the button.
    Bind(wxEVT_LEFT_DCLICK, &CGifButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CGifButton::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CGifButton::OnMotion, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CGifButton::OnCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &CGifButton::OnKeyDown, this);
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        SizeToImage();
        event.Skip();
    });
    return true;
}

platform::HRESULT CGifButton::SetImages(int normal, int pushed, int disabled, int fourth) {
    mNormalId = normal;
    mPushedId = pushed;
    // With SetImages(5), the disabled and fourth ids become 5 and a pushed id of -1 loads no
    // pushed face.
    mDisabledId = disabled == -1 ? normal : disabled;
    mFourthId = fourth == -1 ? normal : fourth;
    const auto load = [](CPictureImage& face, int id) {
        return face.LoadFromResource("GIF", static_cast<unsigned>(id));
    };
    platform::HRESULT result = platform::S_OK;
    // Faces load in the order normal, pushed, fourth, disabled; a normal id of 0 is skipped, while
    // any other face with id 0 is loaded.
    if (mNormalId != 0 && !load(mNormal, mNormalId)) {
        result = platform::E_FAIL;
    } else if (mPushedId >= 0 && !load(mPushedImage, mPushedId)) {
        result = platform::E_FAIL;
    } else if (mFourthId >= 0 && !load(mFourth, mFourthId)) {
        result = platform::E_FAIL;
    } else if (mDisabledId >= 0 && !load(mDisabled, mDisabledId)) {
        result = platform::E_FAIL;
    }
    SizeToImage();
    Refresh(false);
    return result;
}

platform::HRESULT CGifButton::SetImages(std::string_view normal, std::string_view pushed, std::string_view disabled) {
    if (disabled.empty()) {
        // An empty disabled name falls back to the normal face's name.
        disabled = normal;
    }
    const auto load = [](CPictureImage& face, std::string_view name) {
        if (name.empty()) {
            face.Free();
        } else {
            face.LoadFromResource("GIF", name);
        }
    };
    load(mNormal, normal);
    load(mPushedImage, pushed);
    load(mDisabled, disabled);
    SizeToImage();
    Refresh(false);
    return platform::S_OK;
}

const CPictureImage& CGifButton::CurrentImage() const {
    // A held button with the pointer outside shows the normal face, as do a pushed state with no
    // pushed face and a disabled state when the disabled face is off.
    if (mPushed && mPointerInside && !mPushedImage.IsEmpty()) {
        return mPushedImage;
    }
    if (!IsEnabled() && mUseDisabled && !mDisabled.IsEmpty()) {
        return mDisabled;
    }
    return mNormal;
}

wxSize CGifButton::DoGetBestSize() const {
    return mNormal.IsEmpty() ? wxSize(16, 16) : mNormal.GetSize();
}

void CGifButton::SizeToImage() {
    if (mNormal.IsEmpty()) {
        return;
    }
    const wxSize size = mNormal.GetSize();
    if (GetSize() != size) {
        SetSize(wxDefaultCoord, wxDefaultCoord, size.x, size.y, wxSIZE_USE_EXISTING);
    }
    InvalidateBestSize();
}

void CGifButton::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    CurrentImage().DrawWithBackground(dc);
    // Resizing is queued until after the paint handler returns, instead of changing the size while
    // painting.
    CallAfter([this] { SizeToImage(); });
}

void CGifButton::OnLeftDown(wxMouseEvent&) {
    if (!IsEnabled()) {
        return;
    }
    mPushed = true;
    mPointerInside = true;
    if (!HasCapture()) {
        // Capture makes the release reach OnLeftUp even when it happens outside the button, so
        // mPushed is always cleared.
        CaptureMouse();
    }
    Refresh(false);
}

void CGifButton::OnLeftUp(wxMouseEvent& event) {
    if (!mPushed) {
        return;
    }
    mPushed = false;
    if (HasCapture()) {
        ReleaseMouse();
    }
    Refresh(false);
    // The face is redrawn unpushed before the click is sent, and only a release inside an enabled
    // button clicks.
    if (IsEnabled() && GetClientRect().Contains(event.GetPosition())) {
        Click();
    }
}

// A held button looks pushed only while the pointer is over it, as a
// release there is what clicks it.
void CGifButton::OnMotion(wxMouseEvent& event) {
    event.Skip();
    if (!mPushed) {
        return;
    }
    const bool inside = GetClientRect().Contains(event.GetPosition());
    if (inside != mPointerInside) {
        mPointerInside = inside;
        Refresh(false);
    }
}

// Tab reaches the button, so the keyboard presses it as any push button.
void CGifButton::OnKeyDown(wxKeyEvent& event) {
    if (IsPressKey(event) && IsEnabled()) {
        Click();
        return;
    }
    event.Skip();
}

bool CGifButton::Enable(bool enable) {
    // Focus is remembered before disabling, since the toolkit takes it from a disabled control.
    if (!enable && HasFocus()) mRegainFocus = true;
    const bool changed = wxControl::Enable(enable);
    if (enable && mRegainFocus) {
        mRegainFocus = false;
        // Focus is taken back only when no window holds it and the button is shown on screen.
        if (!FindFocus() && IsShownOnScreen()) SetFocus();
    }
    return changed;
}

void CGifButton::Click() {
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    ProcessWindowEvent(click);
}

void CGifButton::OnCaptureLost(wxMouseCaptureLostEvent&) {
    // A lost capture unpushes the button without a click.
    mPushed = false;
    Refresh(false);
}
