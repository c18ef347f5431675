/*
 * Gives the file name a GTK file chooser was answered with, taken from
 * gtk_file_chooser_get_filename in file-system bytes.
 */
#include "platform/FileChooser.h"

#include <gtk/gtk.h>

namespace platform {

std::optional<std::filesystem::path> ChosenFile(void* widget) {
    auto* gtkWidget = static_cast<GtkWidget*>(widget);
    if (gtkWidget == nullptr || !GTK_IS_FILE_CHOOSER(gtkWidget)) return std::nullopt;
    gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(gtkWidget));
    if (name == nullptr) return std::nullopt;
    // The path copies the bytes, so the string can be freed next.
    std::filesystem::path file(name);
    g_free(name);
    return file;
}

}  // namespace platform
