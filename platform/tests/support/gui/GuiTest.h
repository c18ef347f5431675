#pragma once
// Support for tests that drive real widgets on the virtual display that
// scripts/with-display.sh gives each test program (see kv_gui_tests). The
// program's main (GuiTestMain.cpp) starts the toolkit and lets its event
// loop carry the main thread's platform message queue.

#include <chrono>
#include <functional>

class wxWindow;

namespace kvtest {

// Runs the GUI event loop (and so the platform queue) for the given time.
void PumpUi(std::chrono::milliseconds duration);

// Runs the GUI event loop until done() holds or the limit passes; returns
// done()'s last answer.
bool PumpUiUntil(const std::function<bool()>& done,
                 std::chrono::milliseconds limit = std::chrono::seconds(5));

// Destroys a window and runs the loop until the toolkit has deleted it. A
// top-level window goes only at an idle time, which a loaded machine can
// put off past any fixed pump; deleted at the program's exit instead, it
// would reach into the fixture that made it, gone by then.
void DestroyNow(wxWindow* window, std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace kvtest
