/*
 * Adapts the platform's screen placement to toolkit windows by converting wxRect to and from
 * platform::SScreenArea. ShownRect is where both other functions start: for a top-level window it
 * prefers the frame the display reports for its handle, and otherwise it uses the toolkit's screen
 * rectangle.
 */
#include "controls/WindowPlacement.h"

#include <wx/window.h>

#include "platform/ScreenArea.h"

namespace placement {
namespace {

platform::SScreenArea AreaOf(const wxRect& rect) { return {rect.x, rect.y, rect.width, rect.height}; }

wxRect RectOf(const platform::SScreenArea& area) { return {area.x, area.y, area.width, area.height}; }

}  // namespace

wxRect ShownRect(const wxWindow& window) {
    if (!window.IsTopLevel()) return window.GetScreenRect();
    if (const auto shown = platform::ShownFrame(window.GetHandle())) return RectOf(*shown);
    return window.GetScreenRect();
}

void KeepOnScreen(wxWindow& window) {
    const wxRect now = ShownRect(window);
    const wxRect placed = RectOf(platform::PlaceOnScreen(AreaOf(now), platform::ScreenWorkAreas()));
    // Only a changed origin moves the window, so a window already in place gets no Move call.
    if (placed.GetPosition() != now.GetPosition()) window.Move(placed.GetPosition());
}

wxRect ScreenHolding(const wxWindow& window) {
    const std::vector<platform::SScreenArea> screens = platform::ScreenWorkAreas();
    if (screens.empty()) return {};
    return RectOf(platform::ScreenHolding(AreaOf(ShownRect(window)), screens));
}

}  // namespace placement
