#pragma once
// A desktop's window manager (openbox) on the test's display, started and
// ended by the test: it decorates, places and stacks the windows as a
// user's desktop does.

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

private:
    DesktopProgram mProgram{{"openbox", "--sm-disable"}};
    bool mRunning = false;
};

}  // namespace kvtest
