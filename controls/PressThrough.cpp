#include "controls/PressThrough.h"

#include <map>
#include <memory>

#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/window.h>

#include "controls/CAnimatedGifStatic.h"
#include "controls/CColourLabel.h"
#include "controls/CRoundGroupBox.h"
#include "controls/CTransparentStatic.h"

namespace pressthrough {
namespace {

// One per handed control, bound by its address so that handing it again
// replaces the binding instead of adding a second one.
class CPressRelay {
public:
    explicit CPressRelay(wxWindow& window) : mWindow(window) {}

    void OnPress(wxMouseEvent& event) {
        event.Skip();
        auto* control = dynamic_cast<wxWindow*>(event.GetEventObject());
        if (!control) return;
        // Offsets inside the window are the toolkit's own layout and stay
        // exact; only a top-level window's place on the screen can lag.
        wxPoint at = event.GetPosition();
        for (wxWindow* w = control; w && w != &mWindow; w = w->GetParent()) at += w->GetPosition();
        wxMouseEvent press(event);
        press.SetEventObject(&mWindow);
        press.SetId(mWindow.GetId());
        press.SetPosition(at);
        press.ResumePropagation(0);
        mWindow.GetEventHandler()->ProcessEvent(press);
    }

private:
    wxWindow& mWindow;
};

void HandVia(wxWindow& control, CPressRelay& relay) {
    control.Unbind(wxEVT_LEFT_DOWN, &CPressRelay::OnPress, &relay);
    control.Bind(wxEVT_LEFT_DOWN, &CPressRelay::OnPress, &relay);
}

void HandTransparentChildren(wxWindow& parent, CPressRelay& relay) {
    for (wxWindow* child : parent.GetChildren()) {
        if (child->IsTopLevel() || !IsPointerTransparent(*child)) continue;
        HandVia(*child, relay);
        HandTransparentChildren(*child, relay);
    }
}

// One relay per window, made at the first hand-over and dropped with the
// window (the interface is used from the GUI thread only).
CPressRelay& RelayOf(wxWindow& window) {
    static std::map<const wxWindow*, std::unique_ptr<CPressRelay>> relays;
    auto& relay = relays[&window];
    if (!relay) {
        relay = std::make_unique<CPressRelay>(window);
        window.Bind(wxEVT_DESTROY, [&window](wxWindowDestroyEvent& event) {
            event.Skip();
            if (event.GetEventObject() == &window) relays.erase(&window);
        });
    }
    return *relay;
}

}  // namespace

bool IsPointerTransparent(const wxWindow& control) {
    if (dynamic_cast<const wxStaticText*>(&control) || dynamic_cast<const wxStaticBox*>(&control) ||
        dynamic_cast<const wxStaticBitmap*>(&control) || dynamic_cast<const CRoundGroupBox*>(&control)) {
        return true;
    }
    if (const auto* picture = dynamic_cast<const CAnimatedGifStatic*>(&control)) return !picture->IsTabStop();
    if (const auto* zone = dynamic_cast<const CTransparentStatic*>(&control)) return !zone->IsTabStop();
    if (const auto* label = dynamic_cast<const CColourLabel*>(&control)) return !label->TakesClicks();
    return false;
}

void HandTo(wxWindow& control, wxWindow& window) {
    HandVia(control, RelayOf(window));
}

void HandTransparentTo(wxWindow& window) {
    HandTransparentChildren(window, RelayOf(window));
    window.Bind(wxEVT_SHOW, [&window](wxShowEvent& event) {
        event.Skip();
        if (event.GetEventObject() == &window && event.IsShown()) HandTransparentChildren(window, RelayOf(window));
    });
}

}  // namespace pressthrough
