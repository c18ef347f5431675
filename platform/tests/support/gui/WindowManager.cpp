#include "WindowManager.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include <xcb/xcb.h>

namespace kvtest {

namespace {

// A window manager announces itself with a window named on the root by
// _NET_SUPPORTING_WM_CHECK.
bool ScreenIsManaged() {
    int screenNumber = 0;
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> c(xcb_connect(nullptr, &screenNumber),
                                                                          &xcb_disconnect);
    if (xcb_connection_has_error(c.get())) return false;
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(c.get()));
    for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    if (!screens.rem) return false;
    constexpr const char* kName = "_NET_SUPPORTING_WM_CHECK";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(c.get(), xcb_intern_atom(c.get(), 1, std::strlen(kName), kName), nullptr), &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE) return false;
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
        xcb_get_property_reply(c.get(),
                               xcb_get_property(c.get(), 0, screens.data->root, atom->atom, XCB_ATOM_WINDOW, 0, 1),
                               nullptr),
        &std::free);
    return property && xcb_get_property_value_length(property.get()) == 4;
}

}  // namespace

WindowManager::WindowManager() {
    for (int i = 0; i < 100 && mProgram.Running(); ++i) {
        if (ScreenIsManaged()) {
            mRunning = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

}  // namespace kvtest
