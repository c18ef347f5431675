/*
 * Asks GTK's default display for each monitor's work area. It returns them with the primary
 * monitor moved to the front and the rest in display order; no display yields an empty list.
 */
#include "platform/ScreenArea.h"

#include <gtk/gtk.h>

namespace platform {

std::vector<SScreenArea> ScreenWorkAreas() {
    std::vector<SScreenArea> areas;
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr) return areas;
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    const int count = gdk_display_get_n_monitors(display);
    for (int i = 0; i < count; ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        if (monitor == nullptr) continue;
        GdkRectangle work;
        gdk_monitor_get_workarea(monitor, &work);
        const SScreenArea area{work.x, work.y, work.width, work.height};
        // Inserting at the front puts the primary first whatever its index; with no primary
        // monitor, nothing moves.
        if (monitor == primary) areas.insert(areas.begin(), area);
        else areas.push_back(area);
    }
    return areas;
}

}  // namespace platform
