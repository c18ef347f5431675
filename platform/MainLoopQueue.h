#pragma once
// Lets a GLib main loop (the GUI toolkit's event loop) carry the calling
// thread's platform message queue: posted and sent messages and socket
// notices are dispatched from the loop, in order, as they arrive.

namespace platform {

// Drains the calling thread's queue whenever it has work, from the
// thread-default GLib main context, after the loop's input and drawing.
// The thread's WM_QUIT is kept out of the
// dispatch and reported to onQuit (which may be empty). Calling it again
// on the same thread changes nothing but the quit handler.
class MainLoopQueue {
public:
    using QuitHandler = void (*)(int exitCode);
    using PassEndHandler = void (*)();

    static void Attach(QuitHandler onQuit = nullptr);
    // Stops the draining on the calling thread.
    static void Detach();
    // Dispatches what is queued now, giving up after a few milliseconds
    // when messages keep coming (the rest stays queued and the queue's
    // descriptor readable); true when anything was dispatched.
    static bool DrainNow();
    // Runs handler once, when the pass that is dispatching now ends (nothing
    // outside a pass: the caller runs in the toolkit's own event handling,
    // which its idle time follows); the last handler asked for in a pass
    // wins. For work that a pass's messages make due and that must not wait
    // for the toolkit's idle time.
    static void AtPassEnd(PassEndHandler handler);
};

}  // namespace platform
