/*
 * Drives the whole panel through one start-to-exit run with the real engine and checks the order
 * of the shutdown steps. StoreSettings writes a fresh settings record before the host starts. A
 * wxTimer poll runs while InitInstance holds the event loop. It waits until the engine reports
 * running, posts two toolbar requests, waits for incoming filtration to turn on (or for the
 * deadline), then clicks Close. After ExitInstance the test reads the host's call log: it checks
 * the settings hand-overs, and checks that the steps from SetShuttingDown(true) to the end match a
 * fixed list exactly.
 */
#include <gtest/gtest.h>

#include <wx/timer.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "GuiTest.h"
#include "TestHost.h"
#include "panel/main/CMainDlg.h"
#include "panel/main/MainDlgIds.h"
#include "relay/engine/CBaseServer.h"
#include "relay/engine/EngineMessages.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempRoot.h"

namespace {

using namespace std::chrono_literals;
using coretest::TestHost;

// A loopback port nobody listens on right now.
std::uint16_t FreeLoopbackPort() {
    // Binding to port 0 makes the system choose an unused loopback port, and getsockname reads
    // that choice back. The socket is closed before returning so the engine can bind the same
    // port.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Settings of a test engine: a free listener port, no client program
// touched, the cleaner asked for at exit.
void StoreSettings() {
    // The engine later finds these values in the stored settings. Zeroing every client program
    // flag keeps the run from touching any of them.
    CSettings::mRunningApp = kDefaultRunningApp;
    CSettings settings;
    settings.getPrivacySettings()->mListenerPort = FreeLoopbackPort();
    settings.getPrivacySettings()->mListenerType = 2;
    CSysConfig& sys = *settings.getSysConfig();
    sys.mAutoIE = sys.mAutoNetscape = sys.mAutoYahooIM = sys.mAutoMSN = sys.mAutoWsFTP = 0;
    sys.mAutoOpera = sys.mAutoKaza = sys.mAutoCuteFtp = sys.mAutoMirc = 0;
    // This exit flag is what puts "Start KVSweep" as the last step the exit road below expects.
    settings.getCleanupSettings()->mCleanupAdvanced.mWindowsExit = 1;
    // Incoming filtration starts off, so finding it on after the run can only come from the
    // toolbar request.
    settings.getFiltrationSettings()->mInFiltration.setEnable(false);
    ASSERT_TRUE(settings.SetRegistry());
}

class EngineExitTest : public kvtest::RootedTest {
protected:
    // The variable is set in the fixture's constructor, so it is already in place when the test
    // body builds the host.
    EngineExitTest() { setenv("KAVELIN_TOOLBAR_PORT", "0", 1); }
};

TEST_F(EngineExitTest, MainWindowRunsTheEngineTakesToolbarSwitchesAndItsCancelStopsInOrder) {
    kvtest::MessageBoxRecorder boxes;
    StoreSettings();
    TestHost host({}, true);

    // Once the engine runs, the toolbar asks for incoming filtration (after
    // a request that is no switch); once that is applied, the Close picture
    // takes the exit road. A bound keeps the test from hanging.
    bool sawRunning = false;
    bool requested = false;
    bool closed = false;
    // If the switch never lands within 15 s, the handler clicks Close anyway. InitInstance then
    // returns and the expectations report the failure instead of the test hanging.
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    wxTimer poll;
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        CMainDlg* main = host.GetMainWnd();
        // Nothing is done before the main window exists, or after Close has been clicked once.
        if (!main || closed) return;
        sawRunning = sawRunning || host.GetEngine().IsRunning();
        const bool late = std::chrono::steady_clock::now() >= deadline;
        if (sawRunning && !requested) {
            requested = true;
            // Both requests are posted in one tick, 3 before 6. The log counts below show that
            // only 6 leads to a hand-over of settings.
            platform::PostMessage(main->GetMessageWindow(), WM_RELAY_TOOLBAR_REQUEST, 0, 3);
            platform::PostMessage(main->GetMessageWindow(), WM_RELAY_TOOLBAR_REQUEST, 0, 6);
            return;
        }
        const bool switched = host.GetSettings().getFiltrationSettings()->mInFiltration.getEnable();
        if (!switched && !late) return;
        // The flag is set before the click, so ticks that fire while Close runs its exit work do
        // nothing.
        closed = true;
        wxWindow* close = main->FindWindow(IDC_CLOSE);
        wxMouseEvent up(wxEVT_LEFT_UP);
        up.SetEventObject(close);
        close->GetEventHandler()->ProcessEvent(up);
    });
    poll.Start(20);
    // InitInstance returns only once the panel has exited, so every step above happens inside this
    // call from the timer's handler.
    EXPECT_EQ(host.InitInstance(), 1);
    poll.Stop();
    host.ExitInstance();
    EXPECT_TRUE(sawRunning);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_TRUE(host.GetSettings().getFiltrationSettings()->mInFiltration.getEnable());
    EXPECT_TRUE(CBaseServer::mSettings.getFiltrationSettings()->mInFiltration.getEnable());
    // The switch and the main window's Apply each hand settings over;
    // request 3 added nothing.
    EXPECT_EQ(std::count(host.log().begin(), host.log().end(), "ApplySettings"), 2);
    EXPECT_EQ(std::count(host.log().begin(), host.log().end(), "SendProxyStatusChange(7)"), 1);

    const std::vector<std::string>& log = host.log();
    // The exit road is everything from the shutdown flag to the end of the log. The exact-match
    // check below therefore also fails on any extra step after it.
    const auto from = std::find(log.begin(), log.end(), "SetShuttingDown(true)");
    ASSERT_NE(from, log.end());
    const std::vector<std::string> exitRoad(from, log.end());
    const std::vector<std::string> expected = {
        "SetShuttingDown(true)", "StopAnalyzer", "StopHunter", "StopAnalyzingPrivateList", "StopServer",
        "PostQuitToServerThread", "PostQuitToUtilThread", "RestoreConfiguration", "DettachView",
        "WaitForServerThread", "WaitForUtilThread", "ExitEngine", "Start KVSweep",
    };
    EXPECT_EQ(exitRoad, expected);
    EXPECT_EQ(std::count(log.begin(), log.end(), "AttachView"), 1);
    // After ExitInstance the host no longer holds a relay server object.
    EXPECT_EQ(host.GetProxyServer(), nullptr) << "the engine's thread object is gone";
}

}  // namespace
