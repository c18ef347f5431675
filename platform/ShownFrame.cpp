/*
 * Reads the frame extents of a visible GTK widget, decorations included, from its GdkWindow;
 * anything else gives nothing.
 */
#include "platform/ScreenArea.h"

#include <gtk/gtk.h>

namespace platform {

std::optional<SScreenArea> ShownFrame(void* widget) {
    if (widget == nullptr || !GTK_IS_WIDGET(widget)) return std::nullopt;
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(widget));
    if (window == nullptr || !gdk_window_is_visible(window)) return std::nullopt;
    GdkRectangle frame;
    gdk_window_get_frame_extents(window, &frame);
    return SScreenArea{frame.x, frame.y, frame.width, frame.height};
}

}  // namespace platform
