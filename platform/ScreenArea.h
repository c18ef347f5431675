#pragma once
// Where a window goes so that the user can reach it: on the screens the
// display has now. Screens come and go (a second monitor unplugged, a
// smaller mode), so a place taken earlier may lie on none of them.

#include <optional>
#include <span>
#include <vector>

namespace platform {

// A rectangle in pixels on the desktop: a window, or a screen's work area
// (the screen less the desktop's panels).
struct SScreenArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const SScreenArea&, const SScreenArea&) = default;
};

// The screen that holds most of window; when it overlaps none, the nearest
// one. The first screen counts as the main one: it wins ties. areas must not
// be empty.
const SScreenArea& ScreenHolding(const SScreenArea& window, std::span<const SScreenArea> areas);

// window moved as little as it takes to lie wholly on the screen that holds
// it, size kept; one larger than that screen keeps its top left corner (the
// window's caption and first controls) on it. Unchanged when no screen is
// known.
SScreenArea PlaceOnScreen(const SScreenArea& window, std::span<const SScreenArea> areas);

// (library KVPlatformUi) The work areas of the display's screens as the
// toolkit knows them now, the main screen first; empty before the toolkit
// has a display.
std::vector<SScreenArea> ScreenWorkAreas();

// (library KVPlatformUi) Where the display shows a shown top-level window,
// its window manager's frame included, asked of the display itself; nothing
// for a window not shown. widget is its toolkit handle (wxWindow::GetHandle).
// The toolkit's own record of a window's place can lag: under load, the
// window manager may place a new window after the toolkit has taken its
// place from the first notice, and the record keeps that place until the
// window next moves.
std::optional<SScreenArea> ShownFrame(void* widget);

}  // namespace platform
