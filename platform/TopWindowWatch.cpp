/*
 * Watches an X server's top-level windows over an XCB connection and reports each by the class
 * part of its WM_CLASS when it appears with a class and when it goes away. Open connects and
 * selects substructure events on the root. It then follows each present root child, or, when that
 * child has no class, the children it holds as a frame, and records their classes as the initial
 * list. Start runs Run on its own thread, which drains events into Handle, and Handle keeps the
 * windows map. The destructor wakes that thread through an eventfd and joins it, then closes the
 * descriptor and the connection.
 */
#include "platform/TopWindowWatch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <unordered_map>

namespace platform {

namespace {

// WM_CLASS is two short texts; a longer property is not a class we know.
constexpr std::uint32_t kClassLongs = 256;
// A followed window reports its own destruction (structure) and each change of its properties, so
// a WM_CLASS set after the window appears is still seen.
constexpr std::uint32_t kFollowMask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;

// told turns true once Created has gone to the handler for this window; Destroyed is told only for
// such windows, so each Destroyed follows one Created.
struct Window {
    bool told = false;
    std::string className;
};

// XCB replies are allocated with malloc and belong to the caller; this frees them with std::free
// when they leave scope.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

}  // namespace

struct TopWindowWatch::State {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    // Written by the destructor; Run polls it beside the connection and stops as soon as it is
    // readable.
    int stopFd = -1;
    // Classes found by Open, in the order the server listed the windows; Start does not change
    // them.
    std::vector<std::string> initial;
    // Only the watch thread touches windows once it runs.
    std::unordered_map<xcb_window_t, Window> windows;
    Handler handler;
    std::thread thread;

    // Writing 1 makes the eventfd readable, so the poll in Run returns; retrying on EINTR keeps a
    // signal from losing the wakeup, which would leave join waiting. The thread is joined before
    // the descriptor and connection are closed, since Run still uses both.
    ~State() {
        if (thread.joinable()) {
            const std::uint64_t one = 1;
            while (::write(stopFd, &one, sizeof one) < 0 && errno == EINTR) {
            }
            thread.join();
        }
        if (stopFd >= 0) ::close(stopFd);
        if (connection) xcb_disconnect(connection);
    }

    xcb_get_property_cookie_t AskClass(xcb_window_t window) {
        // Only sends the request, at most kClassLongs 32-bit units of type STRING; ClassOf waits
        // for the reply, so other requests can be sent in between.
        return xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, kClassLongs);
    }

    std::string ReadClass(xcb_window_t window) { return ClassOf(AskClass(window)); }

    // The class part of WM_CLASS; empty when the window has none (yet) or
    // is gone.
    std::string ClassOf(xcb_get_property_cookie_t cookie) {
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr),
                                              &std::free);
        // A null reply is an error such as a vanished window. Format 8 means bytes, and a nonzero
        // bytes_after means the property was cut at kClassLongs, so such a value counts as no
        // class.
        if (!reply || reply->format != 8 || reply->bytes_after != 0) return {};
        const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
        const std::size_t length = static_cast<std::size_t>(xcb_get_property_value_length(reply.get()));
        // WM_CLASS is the instance name, a NUL, then the class name. For "xterm\0XTerm\0" (12
        // bytes) the first NUL is at 5, start is 6, classEnd is at 11 and classLength is 5, giving
        // "XTerm". Without a first NUL there is no class; without a second, the class runs to the
        // end of the value.
        const void* end = std::memchr(bytes, '\0', length);
        if (!end) return {};
        const std::size_t start = static_cast<std::size_t>(static_cast<const char*>(end) - bytes) + 1;
        const void* classEnd = std::memchr(bytes + start, '\0', length - start);
        const std::size_t classLength =
            classEnd ? static_cast<std::size_t>(static_cast<const char*>(classEnd) - (bytes + start))
                     : length - start;
        return std::string(bytes + start, classLength);
    }

    std::optional<std::vector<xcb_window_t>> Children(xcb_window_t window) {
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr), &std::free);
        // nullopt when the tree cannot be queried, for example because the window is already gone.
        if (!tree) return std::nullopt;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        return std::vector<xcb_window_t>(children, children + xcb_query_tree_children_length(tree.get()));
    }

    // Follows a window; true when it already has a class. A window that is
    // gone before it could be followed is not kept: its end may have been
    // told only to a window manager's frame, and the server may give its id
    // to a later window.
    bool Follow(xcb_window_t window) {
        // The class request goes out after the checked attribute change and before its check, so
        // one round trip answers both; the attribute error alone decides whether the window is
        // kept.
        const xcb_void_cookie_t selected =
            xcb_change_window_attributes_checked(connection, window, XCB_CW_EVENT_MASK, &kFollowMask);
        std::string className = ClassOf(AskClass(window));
        if (xcb_generic_error_t* error = xcb_request_check(connection, selected)) {
            std::free(error);
            return false;
        }
        Window& entry = windows[window];
        entry.className = std::move(className);
        // A window with no class yet is kept with told false; a later WM_CLASS PropertyNotify in
        // Handle reports it then.
        entry.told = !entry.className.empty();
        return entry.told;
    }

    void Tell(Change change, const std::string& className) {
        if (handler) handler(change, className);
    }

    void Handle(const xcb_generic_event_t& event) {
        // The top bit of response_type marks an event sent by another client; masking it treats
        // such events like the server's own.
        switch (event.response_type & 0x7F) {
        case XCB_CREATE_NOTIFY: {
            const auto& created = reinterpret_cast<const xcb_create_notify_event_t&>(event);
            // Only direct children of the root are followed here, and an id that is already in the
            // map is not followed a second time.
            if (created.parent != root || windows.count(created.window)) return;
            if (Follow(created.window)) Tell(Change::Created, windows[created.window].className);
            return;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto& property = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            if (property.atom != XCB_ATOM_WM_CLASS) return;
            const auto found = windows.find(property.window);
            // Windows that are unknown or already told are ignored, so a class that changes later
            // never gives a second Created.
            if (found == windows.end() || found->second.told) return;
            found->second.className = ReadClass(property.window);
            if (found->second.className.empty()) return;
            found->second.told = true;
            Tell(Change::Created, found->second.className);
            return;
        }
        case XCB_DESTROY_NOTIFY: {
            // Told twice (to the root and to the window itself): the first
            // one ends the entry.
            const auto& destroyed = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
            const auto found = windows.find(destroyed.window);
            if (found == windows.end()) return;
            // Copied out because the erase invalidates found, and the handler still needs the
            // class.
            const Window entry = found->second;
            windows.erase(found);
            if (entry.told) Tell(Change::Destroyed, entry.className);
            return;
        }
        default:
            return;
        }
    }

    void Run() {
        pollfd fds[2] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {stopFd, POLLIN, 0}};
        for (;;) {
            // Events already read into XCB's buffer are handled before each poll; otherwise they
            // would wait until more bytes came on the socket.
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
                Handle(*event);
                std::free(event);
            }
            // A broken connection ends the thread; the destructor still joins it.
            if (xcb_connection_has_error(connection)) return;
            if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
            // Any event on the eventfd, error flags included, ends the loop.
            if (fds[1].revents) return;
        }
    }
};

// nullptr on any failure; State's destructor then frees what was made so far. xcb_connect returns
// a connection object even when it fails, so has_error is checked on it, and ~State disconnects
// it.
std::unique_ptr<TopWindowWatch> TopWindowWatch::Open() {
    auto state = std::make_unique<State>();
    state->connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(state->connection)) return nullptr;
    // Only the first screen's root is watched.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(state->connection)).data;
    state->stopFd = ::eventfd(0, EFD_CLOEXEC);
    if (!screen || state->stopFd < 0) return nullptr;
    state->root = screen->root;

    // Watch for new windows before listing the present ones, so none falls
    // between the two; a window seen in both is followed once.
    const std::uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_generic_error_t* error = xcb_request_check(
        state->connection, xcb_change_window_attributes_checked(state->connection, state->root,
                                                                XCB_CW_EVENT_MASK, &rootMask));
    if (error) {
        std::free(error);
        return nullptr;
    }
    const auto rootChildren = state->Children(state->root);
    if (!rootChildren) return nullptr;
    for (const xcb_window_t window : *rootChildren) {
        if (state->Follow(window)) {
            state->initial.push_back(state->windows[window].className);
            continue;
        }
        // A window manager's frame holds the program's window one level down.
        for (const xcb_window_t inner : state->Children(window).value_or(std::vector<xcb_window_t>{})) {
            if (state->Follow(inner)) state->initial.push_back(state->windows[inner].className);
        }
    }
    // Windows created while Open listed the present ones stay queued as events until Start, and
    // Handle skips those already in the map.
    return std::unique_ptr<TopWindowWatch>(new TopWindowWatch(std::move(state)));
}

TopWindowWatch::TopWindowWatch(std::unique_ptr<State> state) : state_(std::move(state)) {}

TopWindowWatch::~TopWindowWatch() = default;

const std::vector<std::string>& TopWindowWatch::InitialClasses() const { return state_->initial; }

void TopWindowWatch::Start(Handler handler) {
    // A second Start is ignored and keeps the first handler. The thread holds a plain State
    // pointer, which stays valid because ~State joins the thread before the State is freed.
    if (state_->thread.joinable()) return;
    state_->handler = std::move(handler);
    state_->thread = std::thread([state = state_.get()] { state->Run(); });
}

void TopWindowWatch::Bell() {
    // Shares the connection with the watch thread, as XCB allows; the flush sends the request at
    // once instead of leaving it buffered.
    xcb_bell(state_->connection, 0);
    xcb_flush(state_->connection);
}

}  // namespace platform
