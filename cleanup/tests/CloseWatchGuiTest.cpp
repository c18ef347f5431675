/*
 * Drives the browser-close watch with real top-level windows on the X display. Each test arms the
 * watch through a loader or through the library's exported functions, then creates and destroys
 * windows with WM_CLASS values and reads the shared record's frame count, owner and notify window.
 * A last close shows up twice: as one more line in the fake cleaner's starts file, and as one more
 * message counted by the fixture's notify window. The fixture stops the hook when each test ends,
 * before the base class removes the record.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "CloseWatchSupport.h"
#include "GuiTest.h"
#include "cleanup/CCleanOnBrsExit.h"
#include "cleanup/CCleanOnNetscapeExit.h"
#include "cleanup/CCleanOnOpExit.h"
#include "cleanup/closewatch/CloseWatch.h"
#include "cleanup/closewatch/CloseWatchRecord.h"
#include "platform/Library.h"
#include "platform/Process.h"
#include "platform/Root.h"

namespace {

using namespace platform;
using namespace std::chrono_literals;

// Top-level windows made on the test's display through a connection of the
// test's own, as a browser would make its frames.
class Display {
public:
    // A null display name takes the display from the environment; windows are made under the first
    // screen's root.
    Display() : connection_(xcb_connect(nullptr, nullptr)) {
        EXPECT_FALSE(xcb_connection_has_error(connection_));
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    ~Display() { xcb_disconnect(connection_); }

    // A window with WM_CLASS instance and class; no property when both are
    // empty.
    xcb_window_t Create(std::string_view instance, std::string_view className) {
        return CreateIn(root_, instance, className);
    }
    // The same inside parent, as a window manager's frame holds a program's
    // window.
    xcb_window_t CreateIn(xcb_window_t parent, std::string_view instance, std::string_view className) {
        return CreateAs(xcb_generate_id(connection_), parent, instance, className);
    }
    // The same under an id of this connection's choice, such as one a window
    // that is gone had.
    xcb_window_t CreateAs(xcb_window_t window, xcb_window_t parent, std::string_view instance,
                          std::string_view className) {
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, parent, 0, 0, 100, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        // WM_CLASS is left unset when both names are empty, so such a window has no class property
        // at all.
        if (!instance.empty() || !className.empty()) SetClass(window, instance, className);
        Sync();
        return window;
    }
    // A top-level window that a window manager frames and that is destroyed
    // inside the frame, all while the server serves no other client: others
    // learn of the window only once it is gone, and only its frame was told
    // of its end. Gives the id the window had.
    xcb_window_t CreateFramedAndDestroyUnseen(std::string_view instance, std::string_view className) {
        // While the server is grabbed, the requests of other connections wait, the watch's among
        // them; the watch therefore learns of the window only after it has been reparented and
        // destroyed.
        xcb_grab_server(connection_);
        const xcb_window_t window = Create(instance, className);
        const xcb_window_t managerFrame = Create("", "");
        xcb_reparent_window(connection_, window, managerFrame, 0, 0);
        Destroy(window);
        xcb_ungrab_server(connection_);
        Destroy(managerFrame);
        return window;
    }
    void SetClass(xcb_window_t window, std::string_view instance, std::string_view className) {
        // WM_CLASS holds two NUL-terminated strings, instance first: "iexplore" and "IEFrame" give
        // 8+1+7+1 = 17 bytes.
        std::string value(instance);
        value += '\0';
        value += className;
        value += '\0';
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS,
                            XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(value.size()), value.data());
        Sync();
    }
    xcb_window_t Root() const { return root_; }
    void Destroy(xcb_window_t window) {
        xcb_destroy_window(connection_, window);
        Sync();
    }

private:
    // A round trip: the server answers GetInputFocus only after handling every earlier request of
    // this connection, so on return the windows exist or are gone. The reply is freed unread.
    void Sync() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
};

template <typename Function>
Function Export(const char* name) {
    // Looks the name up in the CloseWatch library beside the test program; callers check the
    // result for null before calling it.
    return reinterpret_cast<Function>(
        GetProcAddress(LoadLibrary(ProgramImageFolder() / "CloseWatch.dll"), name));
}

class CloseWatchGuiTest : public closewatchtest::CloseWatchTest {
protected:
    // Runs before the members and the base class are destroyed, so the watch is stopped while the
    // notify window and the record still exist.
    ~CloseWatchGuiTest() override { CCleanOnBrsExit(notify()).StopHook(); }

    // Reads the count through a fresh mapping of the shared record, which the watch's thread
    // changes.
    static int Frames() { return CloseWatchRecord::Open()->nFrameCount(); }
    static bool WaitForFrames(int count) {
        return kvtest::PumpUiUntil([count] { return Frames() == count; }, 5s);
    }
    // Waits for exactly times cleaner starts, then for as many notices; the UI is pumped so the
    // notify window receives its messages.
    bool WaitForLastClose(int times) {
        return WaitForCleanerStarts(times, [] { kvtest::PumpUi(5ms); }) &&
               kvtest::PumpUiUntil([&] { return Notices() == times; }, 5s);
    }

    Display display;
};

// Two frames are closed one by one. The first close leaves a frame and starts nothing; the second
// starts the cleaner and tells the window. The pause after shows that neither happens again.
TEST_F(CloseWatchGuiTest, LastFrameClosedStartsCleanerOnceAndTellsWindow) {
    ASSERT_TRUE(CCleanOnBrsExit(notify()).StartHook());
    EXPECT_EQ(static_cast<DWORD>(::getpid()), CloseWatchRecord::Open()->owner());
    EXPECT_EQ(notify(), CloseWatchRecord::Open()->hNotifyWnd());
    const xcb_window_t first = display.Create("iexplore", "IEFrame");
    const xcb_window_t second = display.Create("iexplore", "IEFrame");
    ASSERT_TRUE(WaitForFrames(2));
    display.Destroy(first);
    ASSERT_TRUE(WaitForFrames(1));
    kvtest::PumpUi(20ms);
    EXPECT_EQ(0, Notices());
    EXPECT_EQ(0, CleanerStarts());
    display.Destroy(second);
    ASSERT_TRUE(WaitForLastClose(1));
    EXPECT_EQ(0, Frames());
    kvtest::PumpUi(50ms);
    EXPECT_EQ(1, Notices());
    EXPECT_EQ(1, CleanerStarts());
}

// The count is read with no wait, since it is seeded from the windows open at arming; the Other
// window adds nothing.
TEST_F(CloseWatchGuiTest, FramesOpenWhenArmedAreCounted) {
    const xcb_window_t before = display.Create("iexplore", "IEFrame");
    display.Create("other", "Other");
    ASSERT_TRUE(CCleanOnBrsExit(notify()).StartHook());
    EXPECT_EQ(1, Frames());
    display.Destroy(before);
    ASSERT_TRUE(WaitForLastClose(1));
    EXPECT_EQ(0, Frames());
}

// A frame whose parent is another window, not the root, is still seeded at arming.
TEST_F(CloseWatchGuiTest, FramesInsideManagerFramesWhenArmedAreCounted) {
    const xcb_window_t managerFrame = display.Create("", "");
    const xcb_window_t frame = display.CreateIn(managerFrame, "iexplore", "IEFrame");
    ASSERT_TRUE(CCleanOnBrsExit(notify()).StartHook());
    EXPECT_EQ(1, Frames());
    display.Destroy(frame);
    ASSERT_TRUE(WaitForLastClose(1));
}

// Each near miss differs from IEFrame in case or length, has a leading space, holds the name as
// instance only, or has no class. Had any counted, destroying the marker would leave a frame and
// no last close would come.
TEST_F(CloseWatchGuiTest, OnlyTheExactFrameClassCounts) {
    ASSERT_TRUE(CCleanOnBrsExit(notify()).StartHook());
    for (const auto& [instance, className] :
         {std::pair{"iexplore", "ieframe"}, {"iexplore", "IEFrame2"}, {"iexplore", "IEFram"},
          {"iexplore", " IEFrame"}, {"IEFrame", "Other"}, {"", ""}})
        display.Create(instance, className);
    // The watch tells changes in the order they were made: once this frame
    // is counted, every window before it was judged.
    const xcb_window_t frame = display.Create("iexplore", "IEFrame");
    ASSERT_TRUE(WaitForFrames(1));
    display.Destroy(frame);
    ASSERT_TRUE(WaitForLastClose(1));
}

// The class arrives by a property change after creation, not with the window.
TEST_F(CloseWatchGuiTest, ClassGivenAfterCreationCounts) {
    ASSERT_TRUE(CCleanOnBrsExit(notify()).StartHook());
    const xcb_window_t window = display.Create("", "");
    display.SetClass(window, "iexplore", "IEFrame");
    ASSERT_TRUE(WaitForFrames(1));
    display.Destroy(window);
    ASSERT_TRUE(WaitForLastClose(1));
}

// The unseen window must leave no entry under its id. When the server gives that id to a new
// frame, the frame is counted and its close is a second last close.
TEST_F(CloseWatchGuiTest, WindowGoneBeforeTheWatchSawItHidesNoLaterFrame) {
    ASSERT_TRUE(CCleanOnBrsExit(notify()).StartHook());
    const xcb_window_t gone = display.CreateFramedAndDestroyUnseen("iexplore", "IEFrame");
    // The watch tells changes in order: once this frame is counted, the
    // window before it was judged.
    const xcb_window_t marker = display.Create("iexplore", "IEFrame");
    ASSERT_TRUE(WaitForFrames(1));
    display.Destroy(marker);
    ASSERT_TRUE(WaitForLastClose(1));
    // The server hands the id out again, here to a browser frame.
    const xcb_window_t frame = display.CreateAs(gone, display.Root(), "iexplore", "IEFrame");
    ASSERT_TRUE(WaitForFrames(1));
    display.Destroy(frame);
    ASSERT_TRUE(WaitForLastClose(2));
    EXPECT_EQ(0, Frames());
}

// One notify window at a time: a second arming fails for any window, even the same one, and only
// the arming window can disarm, and only once.
TEST_F(CloseWatchGuiTest, OneWindowArmsAndOnlyItDisarms) {
    const auto setHook = Export<PFNSETHOOK>("SetHook");
    const auto clearHook = Export<PFNCLEARHOOK>("ClearHook");
    ASSERT_TRUE(setHook && clearHook);
    const HWND other = CreateMessageWindow("Other", "", DefWindowProc);
    ASSERT_TRUE(setHook(notify()));
    EXPECT_FALSE(setHook(other));
    EXPECT_FALSE(setHook(notify()));
    EXPECT_EQ(notify(), CloseWatchRecord::Open()->hNotifyWnd());
    EXPECT_FALSE(clearHook(other));
    EXPECT_TRUE(clearHook(notify()));
    EXPECT_FALSE(clearHook(notify()));
    EXPECT_EQ(0u, CloseWatchRecord::Open()->owner());
    // The loaders do not report the library's refusals.
    EXPECT_TRUE(CCleanOnBrsExit(notify()).StartHook());
    EXPECT_TRUE(CCleanOnBrsExit(notify()).StartHook());
    // StopHook for the other window is refused in the same way; the record still names notify
    // afterwards.
    EXPECT_TRUE(CCleanOnBrsExit(other).StopHook());
    EXPECT_EQ(notify(), CloseWatchRecord::Open()->hNotifyWnd());
    DestroyWindow(other);
}

// Only the system-browser loader arms. The Netscape and Opera loaders report false for both
// starting and stopping and leave the armed record as it is.
TEST_F(CloseWatchGuiTest, AllThreeLoadersArmOnlyTheSystemBrowserHook) {
    EXPECT_TRUE(CCleanOnBrsExit(notify()).StartHook());
    EXPECT_FALSE(CCleanOnNetscapeExit(notify()).StartHook());
    EXPECT_FALSE(CCleanOnOpExit(notify()).StartHook());
    EXPECT_EQ(notify(), CloseWatchRecord::Open()->hNotifyWnd());
    EXPECT_TRUE(CCleanOnBrsExit(notify()).StopHook());
    EXPECT_FALSE(CCleanOnNetscapeExit(notify()).StopHook());
    EXPECT_FALSE(CCleanOnOpExit(notify()).StopHook());
    EXPECT_EQ(0u, CloseWatchRecord::Open()->owner());
}

// A record reserved for an ended process, with a made-up notify window, does not block arming.
// SetHook takes it over, and the mapping opened earlier sees the new window.
TEST_F(CloseWatchGuiTest, RecordOfEndedProcessCanBeArmedAgain) {
    const Process ended = StartProcess("/bin/true");
    ASSERT_TRUE(ended.IsValid());
    ASSERT_TRUE(kvtest::PumpUiUntil([&] { return !ended.IsRunning(); }, 5s));
    auto record = CloseWatchRecord::Open();
    ASSERT_TRUE(record->Reserve(ended.id()));
    record->Publish(HWND(99));
    ASSERT_TRUE(Export<PFNSETHOOK>("SetHook")(notify()));
    EXPECT_EQ(notify(), record->hNotifyWnd());
}

// The armer writes its file only after SetHook succeeded, so the file proves it armed; once it has
// ended, the record names neither it nor its window.
TEST_F(CloseWatchGuiTest, ProcessEndingWhileArmedLeavesTheWatchFree) {
    const std::filesystem::path armed = root() / "armed";
    const Process armer = StartProcess("close_watch_armer", {armed.string()});
    ASSERT_TRUE(armer.IsValid());
    ASSERT_TRUE(kvtest::PumpUiUntil([&] { return !armer.IsRunning(); }, 5s));
    ASSERT_EQ("armed\n", kvtest::ReadFile(armed));
    // Nothing names the ended process, whose id the system may give to any
    // program later.
    EXPECT_EQ(0u, CloseWatchRecord::Open()->owner());
    EXPECT_EQ(HWND{}, CloseWatchRecord::Open()->hNotifyWnd());
}

// After StopHook, a frame closing and another opening change nothing: the count keeps its value
// from when the watch was stopped, and nothing is started or told.
TEST_F(CloseWatchGuiTest, DisarmedWatchCountsNothing) {
    ASSERT_TRUE(CCleanOnBrsExit(notify()).StartHook());
    const xcb_window_t frame = display.Create("iexplore", "IEFrame");
    ASSERT_TRUE(WaitForFrames(1));
    ASSERT_TRUE(CCleanOnBrsExit(notify()).StopHook());
    display.Destroy(frame);
    display.Create("iexplore", "IEFrame");
    kvtest::PumpUi(100ms);
    EXPECT_EQ(1, Frames());
    EXPECT_EQ(0, Notices());
    EXPECT_EQ(0, CleanerStarts());
}

}  // namespace
