#include "platform/MainLoopQueue.h"

#include <glib-unix.h>
#include <glib.h>

#include <chrono>
#include <utility>

#include "platform/MessageQueue.h"
#include "platform/Messages.h"

namespace platform {

namespace {

struct ThreadSource {
    guint id = 0;
    MainLoopQueue::QuitHandler onQuit = nullptr;
};

thread_local ThreadSource tSource;
// Passes running on this thread (a message's handler may run a modal loop,
// which runs passes of its own).
thread_local int tPassDepth = 0;
thread_local MainLoopQueue::PassEndHandler tPassEnd = nullptr;

// One pass of the queue gives the loop back after this long, so that a
// steady stream of posts (the engine's notices under load) cannot keep the
// user's input, repaints and the toolkit's idle work waiting.
constexpr auto kPassBudget = std::chrono::milliseconds(10);

gboolean OnQueueReadable(gint, GIOCondition, gpointer) {
    MainLoopQueue::DrainNow();
    return G_SOURCE_CONTINUE;
}

}  // namespace

void MainLoopQueue::Attach(QuitHandler onQuit) {
    tSource.onQuit = onQuit;
    if (tSource.id != 0) return;
    // Below input and drawing, level with the toolkit's own idle work.
    tSource.id = g_unix_fd_add_full(G_PRIORITY_LOW, GetMessageQueueFd(), G_IO_IN, &OnQueueReadable, nullptr, nullptr);
}

void MainLoopQueue::Detach() {
    if (tSource.id != 0) g_source_remove(tSource.id);
    tSource = {};
}

void MainLoopQueue::AtPassEnd(PassEndHandler handler) {
    if (tPassDepth > 0) tPassEnd = handler;
}

bool MainLoopQueue::DrainNow() {
    bool any = false;
    const auto deadline = std::chrono::steady_clock::now() + kPassBudget;
    ++tPassDepth;
    MSG msg;
    while (PeekMessage(msg)) {
        any = true;
        if (msg.message == WM_QUIT) {
            if (tSource.onQuit) tSource.onQuit(static_cast<int>(msg.wParam));
        } else {
            DispatchMessage(msg);
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            // The rest waits for the loop's next turn: the descriptor must
            // stay readable for it.
            detail::CurrentQueue()->WakeIfPosted();
            break;
        }
    }
    --tPassDepth;
    if (const PassEndHandler handler = std::exchange(tPassEnd, nullptr)) handler();
    return any;
}

}  // namespace platform
