#include "platform/DisplayLoss.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <utility>

namespace platform {

namespace {

struct Watched {
    DisplayLoss::Handler handler;
    XIOErrorHandler previous = nullptr;
    bool installed = false;
};

Watched& State() {
    static Watched watched;
    return watched;
}

// Xlib ends the process when this returns, so it never does. A loss noticed
// again while the handler runs (it may touch the display by accident) ends
// the process with the first handler's work half done rather than looping.
int OnIoError(Display* /*display*/) {
    static std::atomic<bool> running{false};
    if (running.exchange(true)) ::_exit(1);
    int status = 1;
    if (State().handler) status = State().handler();
    ::_exit(status);
}

}  // namespace

void DisplayLoss::Watch(Handler onLost) {
    Watched& state = State();
    state.handler = std::move(onLost);
    if (state.installed) return;
    state.previous = ::XSetIOErrorHandler(&OnIoError);
    state.installed = true;
}

void DisplayLoss::Unwatch() {
    Watched& state = State();
    if (state.installed) ::XSetIOErrorHandler(state.previous);
    state.previous = nullptr;
    state.installed = false;
    state.handler = {};
}

}  // namespace platform
