#include "platform/ToolkitTheme.h"

#include <cstdlib>

#include <gtk/gtk.h>

namespace platform {

void UseLightToolkitTheme() {
    // Read by the toolkit when it starts, over every theme setting; its
    // built-in theme, so it is there on every desktop.
    ::setenv("GTK_THEME", "Adwaita", 1);
}

void KeepScrollBarsShown(void* widget) {
    auto* gtkWidget = static_cast<GtkWidget*>(widget);
    if (gtkWidget == nullptr || !GTK_IS_SCROLLED_WINDOW(gtkWidget)) return;
    gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(gtkWidget), FALSE);
}

}  // namespace platform
