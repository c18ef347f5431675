/*
 * Runs the platform's message windows against the real wxWidgets loop. Windows made by
 * CreateMessageWindow get posts from other threads while the test pumps the GUI loop with
 * PumpUiUntil. The tests check that the posts keep their order, that a flood of posts still lets
 * clicks and drawing through, and that work asked for through MainLoopQueue::AtPassEnd runs once
 * when DrainNow ends a pass. The callbacks share the vectors and counters of each test by
 * reference, and they add to them only while the loop is pumped.
 */
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "GuiTest.h"
#include "RealInput.h"
#include "ScreenCheck.h"
#include "platform/MainLoopQueue.h"
#include "platform/Messages.h"
#include "support/TempRoot.h"

namespace {

class MainLoopQueueTest : public kvtest::RootedTest {};

// Posts from other threads reach a window of the GUI thread through the
// toolkit's loop, in the order they were posted, and a WM_QUIT is kept out.
TEST_F(MainLoopQueueTest, PostsFromOtherThreadsAreDispatchedInOrderByTheGuiLoop) {
    std::vector<platform::WPARAM> seen;
    const platform::HWND window =
        platform::CreateMessageWindow("KvTestWindow", "", [&](platform::HWND, platform::UINT message,
                                                              platform::WPARAM wParam, platform::LPARAM) {
            if (message == platform::WM_USER + 1) seen.push_back(wParam);
            return platform::LRESULT{0};
        });
    const platform::DWORD guiThread = platform::GetCurrentThreadId();
    std::thread poster([&] {
        // The posts carry 0 to 99 in wParam so their order can be checked. WM_QUIT goes to the GUI
        // thread after all of them.
        for (platform::WPARAM i = 0; i < 100; ++i) platform::PostMessage(window, platform::WM_USER + 1, i, 0);
        platform::PostThreadMessage(guiThread, platform::WM_QUIT, 0, 0);
    });
    // Joining first puts every post in the queue before the loop runs, so the test checks the
    // order of a full queue and not a race.
    poster.join();
    // seen grows only in the callback, so it reaches 100 only if no post was lost and the WM_QUIT
    // did not stop the pumping.
    ASSERT_TRUE(kvtest::PumpUiUntil([&] { return seen.size() == 100; }));
    for (platform::WPARAM i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
    platform::DestroyWindow(window);
}

// Another thread posts faster than the window handles its messages, as the
// engine does under load: the user's click and the window's drawing are
// still answered while the posts go on, and every message arrives, in order.
TEST_F(MainLoopQueueTest, AStreamOfPostsLeavesTheLoopToInputAndDrawing) {
    using namespace std::chrono_literals;
    std::vector<platform::WPARAM> seen;
    const platform::HWND window =
        platform::CreateMessageWindow("KvTestWindow", "", [&](platform::HWND, platform::UINT message,
                                                              platform::WPARAM wParam, platform::LPARAM) {
            if (message == platform::WM_USER + 1) {
                seen.push_back(wParam);
                // The 20 µs pause per message makes handling slower than posting, so the queue is
                // not empty while the poster runs.
                std::this_thread::sleep_for(20us);
            }
            return platform::LRESULT{0};
        });
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Kavelin 2.2", wxPoint(40, 40), wxSize(200, 120));
    auto* button = new wxButton(frame, wxID_ANY, "Stop");
    bool clicked = false;
    button->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { clicked = true; });
    frame->Show();
    ASSERT_TRUE(kvtest::WaitUntilDrawn(*frame));

    std::atomic<bool> stop{false};
    std::atomic<bool> posting{true};
    std::atomic<platform::WPARAM> posted{0};
    std::thread poster([&] {
        // The ten-second limit ends the poster even if stop is never set.
        const auto limit = std::chrono::steady_clock::now() + 10s;
        while (!stop && std::chrono::steady_clock::now() < limit) {
            // The current count is sent before it is incremented, so the wParam values run 0, 1,
            // 2, and so on, matching their positions in seen.
            platform::PostMessage(window, platform::WM_USER + 1, posted, 0);
            ++posted;
            if (posted % 8 == 0) std::this_thread::sleep_for(100us);
        }
        // posting turns false only once the poster has stopped. The checks below therefore show
        // that the click and the drawing happened while posts were still coming.
        posting = false;
    });
    // Waits until the stream is well under way before clicking.
    kvtest::PumpUiUntil([&] { return seen.size() > 100; });
    kvtest::ClickOnScreen(*button);
    kvtest::PumpUiUntil([&] { return clicked; }, 9s);
    // Both values are read before stop is set, so posting is still true only if the poster had not
    // yet reached its ten-second limit.
    const bool clickedWhilePosting = clicked && posting;
    const bool drawnWhilePosting = kvtest::WaitUntilDrawn(*frame) && posting;
    stop = true;
    poster.join();
    EXPECT_TRUE(clickedWhilePosting);
    EXPECT_TRUE(drawnWhilePosting);
    // After the join, posted holds the final count. The 30 seconds leave room to handle the
    // backlog at 20 µs or more per message.
    ASSERT_TRUE(kvtest::PumpUiUntil([&] { return seen.size() == posted; }, 30s));
    // ASSERT stops at the first message out of place, instead of reporting thousands of failures.
    for (platform::WPARAM i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], i);
    frame->Destroy();
    // wxWidgets destroys a top-level window later, when the loop is idle. The short pump lets the
    // frame actually go.
    kvtest::PumpUi(10ms);
    platform::DestroyWindow(window);
}

namespace passend {
// handled counts the messages handled. handledAtEnd gets handled's value each time Record runs, so
// the single entry {10} means one run, after all ten messages.
int handled = 0;
std::vector<int> handledAtEnd;
void Record() { handledAtEnd.push_back(handled); }
}  // namespace passend

// Work asked for by every message of a pass runs once, after the last of
// them; outside a pass nothing is run.
TEST_F(MainLoopQueueTest, WorkAskedForInAPassRunsOnceAtItsEnd) {
    passend::handled = 0;
    passend::handledAtEnd.clear();
    // Asked for outside any pass. The next line checks that this does not run Record at once.
    platform::MainLoopQueue::AtPassEnd(&passend::Record);
    EXPECT_TRUE(passend::handledAtEnd.empty());
    const platform::HWND window = platform::CreateMessageWindow(
        "KvTestWindow", "", [](platform::HWND, platform::UINT message, platform::WPARAM, platform::LPARAM) {
            if (message == platform::WM_USER + 2) {
                ++passend::handled;
                platform::MainLoopQueue::AtPassEnd(&passend::Record);
            }
            return platform::LRESULT{0};
        });
    for (int i = 0; i < 10; ++i) platform::PostMessage(window, platform::WM_USER + 2, 0, 0);
    // DrainNow handles the ten queued messages in one pass and returns true here. Each message
    // asked for Record again, yet only one run took place, after the tenth.
    EXPECT_TRUE(platform::MainLoopQueue::DrainNow());
    EXPECT_EQ(std::vector<int>{10}, passend::handledAtEnd);
    platform::DestroyWindow(window);
}

TEST_F(MainLoopQueueTest, AWindowShowsOnTheVirtualDisplay) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Kavelin 2.2");
    frame->Show();
    // The 50 ms pump lets the show be processed before IsShownOnScreen is asked.
    kvtest::PumpUi(std::chrono::milliseconds(50));
    EXPECT_TRUE(frame->IsShownOnScreen());
    frame->Destroy();
    kvtest::PumpUi(std::chrono::milliseconds(10));
}

}  // namespace
