#include "platform/ToolkitTheme.h"

#include <cstdlib>

namespace platform {

void UseLightToolkitTheme() {
    // Read by the toolkit when it starts, over every theme setting; its
    // built-in theme, so it is there on every desktop.
    ::setenv("GTK_THEME", "Adwaita", 1);
}

}  // namespace platform
