#include "platform/ToolkitTheme.h"

#include <cstdlib>

#include <gtk/gtk.h>

namespace platform {

void UseLightToolkitTheme() {
    // Read by the toolkit when it starts, over every theme setting; its
    // built-in theme, so it is there on every desktop.
    ::setenv("GTK_THEME", "Adwaita", 1);
}

void KeepTemplateFont() {
    GtkSettings* settings = gtk_settings_get_default();
    if (settings == nullptr) return;
    // The toolkit multiplies the font resolution by GDK_DPI_SCALE after
    // reading it; the resolution given here makes up for that.
    constexpr double kTemplateDpi = 96.0;
    double textScale = 1.0;
    if (const char* scale = g_getenv("GDK_DPI_SCALE")) {
        const double value = g_ascii_strtod(scale, nullptr);
        if (value > 0.0) textScale = value;
    }
    // Set by the program, these win over the desktop's settings, also when
    // the desktop changes them later.
    g_object_set(settings, "gtk-font-name", "Sans 10", "gtk-xft-dpi",
                 static_cast<gint>(kTemplateDpi * 1024.0 / textScale + 0.5), nullptr);
}

void KeepScrollBarsShown(void* widget) {
    auto* gtkWidget = static_cast<GtkWidget*>(widget);
    if (gtkWidget == nullptr || !GTK_IS_SCROLLED_WINDOW(gtkWidget)) return;
    gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(gtkWidget), FALSE);
}

}  // namespace platform
