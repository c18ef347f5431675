/*
 * Sets or clears a GTK window's transient parent, and does nothing when either handle is not a
 * GtkWindow.
 */
#include "platform/WindowOwner.h"

#include <gtk/gtk.h>

namespace platform {

void SetWindowOwner(void* window, void* owner) {
    if (window == nullptr || !GTK_IS_WINDOW(window)) return;
    if (owner != nullptr && !GTK_IS_WINDOW(owner)) return;
    gtk_window_set_transient_for(GTK_WINDOW(window), owner ? GTK_WINDOW(owner) : nullptr);
}

}  // namespace platform
