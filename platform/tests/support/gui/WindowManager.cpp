/*
 * Talks to the X server over xcb on a connection separate from the toolkit's, to see what the
 * window manager announces. Each query opens a fresh SDisplay, reads or writes properties on the
 * root or a window, and drops the connection on return. The constructor polls until a manager
 * appears. Settle uses a round trip through the manager as a barrier, and Stacking reads the
 * manager's stacking list.
 */
#include "WindowManager.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include <xcb/xcb.h>

namespace kvtest {

namespace {

using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

// A connection of our own to the display ($DISPLAY) and its screen's root.
struct SDisplay {
    Connection c{nullptr, &xcb_disconnect};
    xcb_window_t root = XCB_WINDOW_NONE;

    SDisplay() {
        int screenNumber = 0;
        // With a null name xcb_connect reads $DISPLAY and reports the screen number it names. On a
        // failed connection root stays XCB_WINDOW_NONE, which every caller checks.
        c.reset(xcb_connect(nullptr, &screenNumber));
        if (xcb_connection_has_error(c.get())) return;
        auto screens = xcb_setup_roots_iterator(xcb_get_setup(c.get()));
        for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
        if (screens.rem) root = screens.data->root;
    }

    // Interns the atom, creating it if the server does not know it yet. It gives XCB_ATOM_NONE
    // when no reply came.
    xcb_atom_t Atom(const char* name) const {
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(c.get(), xcb_intern_atom(c.get(), 0, std::strlen(name), name), nullptr),
            &std::free);
        return atom ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    // A property's 32-bit values; empty when it is not set.
    std::vector<std::uint32_t> Values(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) const {
        // The length argument counts 32-bit units, so at most 4096 values are read.
        // xcb_get_property_value_length gives bytes, hence the division by 4.
        const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(c.get(), xcb_get_property(c.get(), 0, window, property, type, 0, 4096), nullptr),
            &std::free);
        if (!reply || reply->format != 32) return {};
        const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        return {values, values + xcb_get_property_value_length(reply.get()) / 4};
    }
};

// A window manager announces itself with a window named on the root by
// _NET_SUPPORTING_WM_CHECK.
bool ScreenIsManaged() {
    const SDisplay display;
    if (display.root == XCB_WINDOW_NONE) return false;
    // Exactly one window must be named. An unset property gives an empty list and so false.
    return display.Values(display.root, display.Atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW).size() == 1;
}

}  // namespace

// mProgram has already started openbox before this body runs. The loop polls every 50 ms for up to
// 100 tries, about 5 s. It gives up at once if the program has ended, as it does when its exec
// failed.
WindowManager::WindowManager() {
    for (int i = 0; i < 100 && mProgram.Running(); ++i) {
        if (ScreenIsManaged()) {
            mRunning = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// The question: the frame extents of a window not yet mapped, which the
// window manager answers by setting them on it.
bool WindowManager::Settle() const {
    const SDisplay display;
    if (display.root == XCB_WINDOW_NONE) return false;
    xcb_connection_t* c = display.c.get();
    const xcb_atom_t request = display.Atom("_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = display.Atom("_NET_FRAME_EXTENTS");
    const xcb_window_t probe = xcb_generate_id(c);
    // The 1×1 probe is never mapped, since asking for its extents only needs it to exist.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, display.root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = probe;
    message.type = request;
    // A client message meant for the window manager goes to the root with both substructure masks,
    // the events the manager selects there.
    xcb_send_event(c, 0, display.root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    bool answered = false;
    // Polls up to 250 times, 20 ms apart, about 5 s in all.
    for (int i = 0; i < 250 && !answered; ++i) {
        answered = !display.Values(probe, extents, XCB_ATOM_CARDINAL).empty();
        if (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The probe is destroyed whether or not an answer came.
    xcb_destroy_window(c, probe);
    xcb_flush(c);
    return answered;
}

std::vector<std::uint32_t> WindowManager::Stacking() const {
    const SDisplay display;
    if (display.root == XCB_WINDOW_NONE) return {};
    return display.Values(display.root, display.Atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
}

}  // namespace kvtest
