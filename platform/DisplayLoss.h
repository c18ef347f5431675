#pragma once
// The end of a GUI program's connection to its display (the X server ended
// with the desktop session, or went away). The toolkit's answer is to end
// the process on the spot, which skips everything the program does on its
// normal way out; a program that must put things back first watches for it.

#include <functional>

namespace platform {

class DisplayLoss {
public:
    // Runs on the thread that noticed the loss (the GUI thread), inside the
    // toolkit, which must not be called again; returns the exit status. The
    // process ends right after it, without unwinding the toolkit.
    using Handler = std::function<int()>;

    // Call once the toolkit has opened its display; a second call replaces
    // the handler.
    static void Watch(Handler onLost);
    // Stops watching; a loss ends the program at once again.
    static void Unwatch();
};

}  // namespace platform
