/*
 * Picks the screen a window belongs on and slides the window onto it, keeping its size.
 * ScreenHolding scores screens first by overlap area, then by squared gap. PlaceOnScreen then
 * clamps each axis on its own with Into.
 */
#include "platform/ScreenArea.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace platform {
namespace {

// Overlap in square pixels, zero when the spans fail to cross on either axis; the product is taken
// in 64 bits.
std::int64_t OverlapArea(const SScreenArea& a, const SScreenArea& b) {
    const std::int64_t width = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const std::int64_t height = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return width > 0 && height > 0 ? width * height : 0;
}

// How far apart two rectangles are (0 when they touch or overlap), squared.
std::int64_t GapSquared(const SScreenArea& a, const SScreenArea& b) {
    const std::int64_t dx = std::max({0, b.x - (a.x + a.width), a.x - (b.x + b.width)});
    const std::int64_t dy = std::max({0, b.y - (a.y + a.height), a.y - (b.y + b.height)});
    return dx * dx + dy * dy;
}

// The start of a span of length size moved into [start, start + room).
int Into(int at, int size, int start, int room) {
    // Example: at 1900, size 400 in a room of 1920 starting at 0 clamps to 1520; a span of 2000
    // returns 0, so its start stays on the screen.
    if (size >= room) return start;
    return std::clamp(at, start, start + room - size);
}

}  // namespace

const SScreenArea& ScreenHolding(const SScreenArea& window, std::span<const SScreenArea> areas) {
    const SScreenArea* best = &areas.front();
    // Strict comparisons in both passes keep the earliest screen on a tie, so the first one wins.
    std::int64_t bestOverlap = 0;
    for (const SScreenArea& area : areas) {
        const std::int64_t overlap = OverlapArea(window, area);
        if (overlap > bestOverlap) {
            best = &area;
            bestOverlap = overlap;
        }
    }
    if (bestOverlap > 0) return *best;
    // Reached only when no screen overlaps; best is then replaced by the screen with the smallest
    // squared gap.
    std::int64_t bestGap = std::numeric_limits<std::int64_t>::max();
    for (const SScreenArea& area : areas) {
        const std::int64_t gap = GapSquared(window, area);
        if (gap < bestGap) {
            best = &area;
            bestGap = gap;
        }
    }
    return *best;
}

SScreenArea PlaceOnScreen(const SScreenArea& window, std::span<const SScreenArea> areas) {
    if (areas.empty()) return window;
    const SScreenArea& area = ScreenHolding(window, areas);
    return {Into(window.x, window.width, area.x, area.width), Into(window.y, window.height, area.y, area.height),
            window.width, window.height};
}

}  // namespace platform
