/*
 * Ends a toolkit dialog's own loop by answering it as though its window were closed.
 */
#include "platform/NativeDialog.h"

#include <gtk/gtk.h>

namespace platform {

void DismissNativeDialog(void* widget) {
    auto* gtkWidget = static_cast<GtkWidget*>(widget);
    if (gtkWidget == nullptr || !GTK_IS_DIALOG(gtkWidget)) return;
    gtk_dialog_response(GTK_DIALOG(gtkWidget), GTK_RESPONSE_DELETE_EVENT);
}

}  // namespace platform
