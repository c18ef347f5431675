#pragma once
// A desktop's window manager (openbox) on the test's display, started and
// ended by the test: it decorates, places and stacks the windows as a
// user's desktop does.

#include <cstdint>
#include <vector>

#include "DesktopProgram.h"

namespace kvtest {

class WindowManager {
public:
    // Starts openbox and waits (bounded) until it manages the screen.
    WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Whether it manages the screen (false when openbox is not installed).
    bool Running() const { return mRunning; }

    // Returns once it has handled what reached it before the call (a
    // click's raise, a map): it answers a question asked after them. False
    // when no answer came within a few seconds.
    bool Settle() const;
    // The windows it manages, bottom to top, as it tells the desktop
    // (_NET_CLIENT_LIST_STACKING); each is the program's own X window.
    std::vector<std::uint32_t> Stacking() const;

private:
    DesktopProgram mProgram{{"openbox", "--sm-disable"}};
    bool mRunning = false;
};

}  // namespace kvtest
