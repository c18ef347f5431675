/*
 * Shows a self-painted tip for registered tools. Adding a tool binds motion, leave, left-press and
 * destroy handlers on its window, once per window. Motion over a tool arms a one-shot timer; when
 * it fires, the tip is measured, placed by CTipLayout and shown. The same timer then repeats every
 * kWatchMs to hide the tip once its tool is no longer usable or under the mouse. The timer serves
 * as delay or watch depending on whether mPending is set. Pop clears the pending and shown state
 * and hides the tip.
 */
#include "controls/CToolTipCtrlEx.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "controls/CTipLayout.h"

namespace {

// Splits the COLORREF into its red, green and blue bytes for wxColour.
wxColour ToWx(COLORREF c) {
    return wxColour(GetRValue(c), GetGValue(c), GetBValue(c));
}

}  // namespace

// The timer's owner is this window, so its wxEVT_TIMER comes here, to the handler bound in Create.
CToolTipCtrlEx::CToolTipCtrlEx() : mTimer(this) {}

// Unbinds from the windows still watched, so none calls into this object after it is gone.
// Destroyed windows were already dropped from mWatched in OnControlDestroyed.
CToolTipCtrlEx::~CToolTipCtrlEx() {
    mTimer.Stop();
    for (wxWindow* control : mWatched) {
        control->Unbind(wxEVT_MOTION, &CToolTipCtrlEx::OnMotion, this);
        control->Unbind(wxEVT_LEAVE_WINDOW, &CToolTipCtrlEx::OnLeave, this);
        control->Unbind(wxEVT_LEFT_DOWN, &CToolTipCtrlEx::OnLeave, this);
        control->Unbind(wxEVT_DESTROY, &CToolTipCtrlEx::OnControlDestroyed, this);
    }
}

bool CToolTipCtrlEx::Create(wxWindow* parent) {
    // Set before the window is made; OnPaint fills the whole area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxPopupWindow::Create(parent, wxBORDER_NONE)) {
        return false;
    }
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    Bind(wxEVT_PAINT, &CToolTipCtrlEx::OnPaint, this);
    Bind(wxEVT_TIMER, &CToolTipCtrlEx::OnTimer, this);
    return true;
}

void CToolTipCtrlEx::AddTool(wxWindow* control, const std::string& text) {
    // An empty rectangle makes the tool cover the whole window, with id 0.
    AddTool(control, wxRect(), 0, text);
}

void CToolTipCtrlEx::AddTool(wxWindow* control, const platform::StringTable& strings, platform::UINT id) {
    AddTool(control, strings.LoadString(id));
}

void CToolTipCtrlEx::AddTool(wxWindow* control, const wxRect& rect, int toolId, const std::string& text) {
    if (control == nullptr) {
        return;
    }
    const auto same = [&](const Tool& t) { return t.control == control && t.id == toolId; };
    // A tool is keyed by its window and id. Adding it again replaces its text and moves it to the
    // end; tools of one window with other ids stay.
    mTools.erase(std::remove_if(mTools.begin(), mTools.end(), same), mTools.end());
    mTools.push_back({control, rect, toolId, text});
    Watch(control);
}

void CToolTipCtrlEx::DelTool(wxWindow* control) {
    mTools.erase(std::remove_if(mTools.begin(), mTools.end(), [&](const Tool& t) { return t.control == control; }),
                 mTools.end());
    // Removes every tool of the window, whatever its id. The window stays watched, but ToolAt no
    // longer finds anything there, so motion over it only pops the tip.
    if (mShownFor == control || mPending == control) {
        Pop();
    }
}

void CToolTipCtrlEx::Watch(wxWindow* control) {
    if (std::find(mWatched.begin(), mWatched.end(), control) != mWatched.end()) {
        return;
    }
    mWatched.push_back(control);
    control->Bind(wxEVT_MOTION, &CToolTipCtrlEx::OnMotion, this);
    control->Bind(wxEVT_LEAVE_WINDOW, &CToolTipCtrlEx::OnLeave, this);
    control->Bind(wxEVT_LEFT_DOWN, &CToolTipCtrlEx::OnLeave, this);
    control->Bind(wxEVT_DESTROY, &CToolTipCtrlEx::OnControlDestroyed, this);
}

void CToolTipCtrlEx::Activate(bool active) {
    mActive = active;
    if (!active) {
        Pop();
    }
}

// Returns the first match in the order tools were added. A whole-window tool added earlier
// therefore wins over a rectangle tool of the same window.
const CToolTipCtrlEx::Tool* CToolTipCtrlEx::ToolAt(wxWindow* control, const wxPoint& point) const {
    for (const Tool& tool : mTools) {
        if (tool.control == control && (tool.rect.IsEmpty() || tool.rect.Contains(point))) {
            return &tool;
        }
    }
    return nullptr;
}

void CToolTipCtrlEx::OnMotion(wxMouseEvent& event) {
    // Skipped so the control still handles its own motion.
    event.Skip();
    auto* control = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (!mActive || control == nullptr) {
        return;
    }
    const Tool* tool = ToolAt(control, event.GetPosition());
    if (tool == nullptr) {
        Pop();
        return;
    }
    // Moving within the shown tool does nothing, so the tip neither flickers nor restarts.
    // Reaching another tool with different text restarts the delay while the old tip stays up.
    if (IsShown() && mShownFor == control && mText == tool->text) {
        return;
    }
    mPending = control;
    mPendingPoint = event.GetPosition();
    // Each motion restarts the one-shot delay, so the tip shows only once the mouse rests for
    // kInitialDelayMs.
    mTimer.StartOnce(kInitialDelayMs);
}

void CToolTipCtrlEx::OnLeave(wxMouseEvent& event) {
    // Bound to both leaving and left press. Skip keeps the press working for the control.
    event.Skip();
    Pop();
}

// Drops the tools and the watch entry of a window being destroyed. It does not unbind, since that
// window's handlers go with it.
void CToolTipCtrlEx::OnControlDestroyed(wxWindowDestroyEvent& event) {
    event.Skip();
    auto* control = dynamic_cast<wxWindow*>(event.GetEventObject());
    mTools.erase(std::remove_if(mTools.begin(), mTools.end(), [&](const Tool& t) { return t.control == control; }),
                 mTools.end());
    mWatched.erase(std::remove(mWatched.begin(), mWatched.end(), control), mWatched.end());
    if (mShownFor == control || mPending == control) {
        mTimer.Stop();
        mPending = mShownFor = nullptr;
        if (IsShown()) {
            Hide();
        }
    }
}

// A tool that a modal dialog disabled, or whose window was hidden, gets
// no leave event: the tip would stay on the screen, over the dialog or
// where the window was. So a shown tip watches its tool, and a pending one
// shows only for a tool still in use.
bool CToolTipCtrlEx::Usable(const wxWindow& control) {
    return control.IsEnabled() && control.IsShownOnScreen();
}

// Run on each watch tick. The pointer must be inside the tool's window, and the tool there, found
// in client coordinates, must still carry the shown text.
bool CToolTipCtrlEx::StillWanted() const {
    if (mShownFor == nullptr || !Usable(*mShownFor)) {
        return false;
    }
    const wxPoint pointer = wxGetMousePosition();
    if (!mShownFor->GetScreenRect().Contains(pointer)) {
        return false;
    }
    const Tool* tool = ToolAt(mShownFor, mShownFor->ScreenToClient(pointer));
    return tool != nullptr && tool->text == mText;
}

void CToolTipCtrlEx::OnTimer(wxTimerEvent&) {
    // A set mPending means the delay has ended; otherwise the tick is a watch tick for a shown
    // tip.
    if (mPending != nullptr) {
        if (Usable(*mPending)) {
            ShowTipAt(mPending, mPendingPoint);
        } else {
            Pop();
        }
    } else if (IsShown() && !StillWanted()) {
        Pop();
    }
}

void CToolTipCtrlEx::Pop() {
    mTimer.Stop();
    mPending = nullptr;
    mShownFor = nullptr;
    if (IsShown()) {
        Hide();
    }
}

// Returns false, changing nothing, when the tip is inactive, no tool is at the point, or the
// tool's text is empty.
bool CToolTipCtrlEx::ShowTipAt(wxWindow* control, const wxPoint& point) {
    const Tool* tool = mActive ? ToolAt(control, point) : nullptr;
    if (tool == nullptr || tool->text.empty()) {
        return false;
    }
    mText = tool->text;
    mShownFor = control;
    // Clearing mPending makes the following timer ticks watch ticks.
    mPending = nullptr;

    const auto lines = CTipLayout::Lines(mText);
    // Measured in the tip's own font, as OnPaint draws, so the size matches the painted text.
    wxClientDC measure(this);
    measure.SetFont(GetFont());
    int extent = 0;
    for (const auto& line : lines) {
        extent = std::max(extent, measure.GetTextExtent(wxString::FromUTF8(line)).x);
    }
    const wxPoint cursor = control->ClientToScreen(point);
    const wxRect area = control->GetScreenRect();
    const int display = wxDisplay::GetFromWindow(control);
    // Falls back to display 0 when the control is on no display.
    const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetGeometry();
    // wxRect::GetBottom is the last row inside the rectangle, so adding 1 places a tip below the
    // control without covering that row.
    const auto r = CTipLayout::Place(cursor.x, cursor.y, area.GetTop(), area.GetBottom() + 1, extent,
                                     static_cast<int>(lines.size()), measure.GetCharHeight(),
                                     {screen.x, screen.y, screen.width, screen.height});
    SetSize(r.left, r.top, r.Width(), r.Height());
    Show();
    Refresh();
    // A repeating start replaces the one-shot delay with the watch interval.
    mTimer.Start(kWatchMs);
    return true;
}

void CToolTipCtrlEx::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize client = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ToWx(mBackColour)));
    dc.DrawRectangle(0, 0, client.x, client.y);
    dc.SetBrush(wxBrush(ToWx(mStripColour)));
    dc.DrawRectangle(0, 0, kStripWidth, client.y);

    dc.SetFont(GetFont());
    dc.SetTextForeground(ToWx(mTextColour));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const auto lines = CTipLayout::Lines(mText);
    int extent = 0;
    for (const auto& line : lines) {
        extent = std::max(extent, dc.GetTextExtent(wxString::FromUTF8(line)).x);
    }
    const int lineHeight = dc.GetCharHeight();
    // Centres the text horizontally. The window is extent + 22 wide from Place, so left comes out
    // at 10.
    const int left = (client.x - (extent + 2)) / 2;
    if (lines.size() == 1) {
        // A single line is centred vertically: the height is lineHeight + 4, so y = 1 + 2 = 3.
        // Several lines start at y = 1.
        dc.DrawText(wxString::FromUTF8(lines.front()), left, 1 + (client.y - lineHeight) / 2);
    } else {
        int y = 1;
        for (const auto& line : lines) {
            dc.DrawText(wxString::FromUTF8(line), left, y);
            y += lineHeight;
        }
    }
    // The frame is drawn last with a transparent brush, so the fill, strip and text never cover
    // it.
    dc.SetPen(wxPen(ToWx(mFrameColour)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, client.x, client.y);
}
