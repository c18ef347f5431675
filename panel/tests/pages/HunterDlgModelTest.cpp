/*
 * Drives CHunterDlgModel with a recording hunter thread, a real CProxyConfig as the bridge that
 * carries log text and the stop flag, a FakePool and a PageWindow whose handle the model attaches
 * to the bridge. Source type and connection state reach the model through lambdas that read
 * fixture fields, so a test changes them before calling Make. The window notices the page would
 * get are replayed by calling OnLog and OnEnd directly, in whatever order a test needs. One test
 * posts a real end message and pumps it through PageWindow::Take.
 */
#include <gtest/gtest.h>

#include "FakePageHost.h"
#include "panel/pages/CHunterDlgModel.h"
#include "panel/pages/GeneralPageIds.h"
#include "relay/analyzer/CProxyConfig.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempRoot.h"

namespace {

using pagetest::FakeRows;
using Proxies = std::vector<std::pair<std::string, int>>;

// Records the page's log when the hunter is told to stop.
class RecordingHunter : public pagetest::FakeWorker {
public:
    // When set, Stop copies the page log before stopping, capturing what the page showed at the
    // moment the hunter was told to stop.
    const CHunterDlgModel* model = nullptr;
    std::string logAtStop;
    bool Stop() override {
        if (model) logAtStop = model->GetState().log;
        return FakeWorker::Stop();
    }
};

class HunterDlgModelTest : public kvtest::RootedTest {
protected:
    // Each call builds a new model over the same hunter, bridge and pool, so hunter_'s counts add
    // up across models in one test.
    CHunterDlgModel Make() {
        return CHunterDlgModel({hunter_, bridge_, pool_, [this] { return source_; },
                                [this] { return connected_; }},
                               page_.hwnd());
    }

    RecordingHunter hunter_;
    CProxyConfig bridge_;
    pagetest::FakePool pool_;
    pagetest::PageWindow page_;
    eUrlSource source_ = eUserURL;
    bool connected_ = true;
};

TEST_F(HunterDlgModelTest, AWebSourceNeedsAConnectionButALocalFileDoesNot) {
    // Without a connection a web source brings a box and the thread is never started; a local file
    // skips the check.
    connected_ = false;
    {
        kvtest::MessageBoxRecorder boxes;
        CHunterDlgModel model = Make();
        model.Init();
        model.OnStartStop();
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text,
                  "No InternetConnection found!\r\nPlease make sure that you are connected to the Internet");
        EXPECT_EQ(boxes.boxes()[0].caption, "Kavelin");
        EXPECT_EQ(hunter_.starts, 0);
    }
    source_ = eLocalFile;
    kvtest::MessageBoxRecorder boxes;
    CHunterDlgModel model = Make();
    model.Init();
    model.OnStartStop();
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(hunter_.starts, 1);
    EXPECT_TRUE(model.GetState().runningLook);
    EXPECT_FALSE(model.GetState().toolsEnabled);
    EXPECT_EQ(model.GetState().startImage, IDR_STOP);
    // Starting attaches the bridge to the page window, so log and end notices are sent to it.
    EXPECT_EQ(bridge_.GetWindow(), page_.hwnd());
}

TEST_F(HunterDlgModelTest, AThreadThatDoesNotRunKeepsTheStoppedLook) {
    // Start still returns true here, yet the look stays stopped, so the model does not take
    // Start's success alone as running.
    hunter_.startRuns = false;
    CHunterDlgModel model = Make();
    model.Init();
    model.OnStartStop();
    EXPECT_EQ(hunter_.starts, 1);
    EXPECT_FALSE(model.GetState().runningLook);
    EXPECT_EQ(model.GetState().startDisabledImage, IDR_START_DISABLED);
}

TEST_F(HunterDlgModelTest, TheUserStopLineIsInTheLogBeforeTheHunterIsToldToStop) {
    CHunterDlgModel model = Make();
    hunter_.model = &model;
    model.Init();
    model.OnStartStop();
    // The first press starts and the second stops: the stop line must already be in the log when
    // Stop runs, and the bridge's stop flag is set.
    model.OnStartStop();
    EXPECT_EQ(hunter_.logAtStop, "\r\n---User has stopped hunting-----\r\n\r\n");
    EXPECT_TRUE(bridge_.getShouldStop());
    EXPECT_FALSE(model.GetState().runningLook);
}

TEST_F(HunterDlgModelTest, LateLinesOfAStoppedHuntKeepTheStopAndEndLines) {
    // The download under way when the user stops still reports its failure;
    // its notice may reach the page before or after the end notice.
    for (const bool endFirst : {true, false}) {
        SCOPED_TRACE(endFirst ? "end first" : "log first");
        CHunterDlgModel model = Make();
        model.Init();
        model.OnStartStop();
        bridge_.AddToLog("Connecting...\r");
        // OnLog copies the bridge's text into the page log followed by "\r\n".
        model.OnLog();
        model.OnStartStop();
        bridge_.AddToLog("File download Failed.\r");
        if (endFirst) model.OnEnd();
        model.OnLog();
        if (!endFirst) model.OnEnd();
        // The failure line reported after the stop never reaches the log, in either order; the log
        // keeps the line from before the stop, the stop line and then the done line.
        EXPECT_EQ(model.GetState().log,
                  "Connecting...\r\r\n\r\n---User has stopped hunting-----\r\n\r\n"
                  "Proxy Hunting Operation Done!.\r\n");
        EXPECT_FALSE(model.GetState().runningLook);
    }
}

TEST_F(HunterDlgModelTest, NoticesShowTheLogTheRunningLookAndTheEnd) {
    bridge_.AttachWindow(page_.hwnd());
    bridge_.AddToLog("Hunting https://example.invalid/");
    // A hunt already running before the page exists: Init reads the bridge log and the thread
    // state.
    hunter_.running = true;
    CHunterDlgModel model = Make();
    model.Init();
    EXPECT_TRUE(model.GetState().runningLook) << "a new page of a running hunt shows it running";
    EXPECT_EQ(model.GetState().log, "Hunting https://example.invalid/\r\n");
    model.OnEnd();
    EXPECT_EQ(model.GetState().log, "Hunting https://example.invalid/\r\nProxy Hunting Operation Done!.\r\n");
    EXPECT_FALSE(model.GetState().runningLook);
    hunter_.running = true;
    // A log notice with the thread running restores the running look and replaces the page log
    // with the bridge's text, dropping the done line.
    model.OnLog();
    EXPECT_TRUE(model.GetState().runningLook);
    EXPECT_EQ(model.GetState().log, "Hunting https://example.invalid/\r\n");
    // Destroy detaches the page window from the bridge.
    model.Destroy();
    EXPECT_EQ(bridge_.GetWindow(), platform::HWND());
}

TEST_F(HunterDlgModelTest, DeletingRemovesFoundProxiesFromThePoolAndRowsWithoutAnAddressFromTheViewOnly) {
    FakeRows rows;
    // Rows 0, 1 and 3 are selected; the row with an empty address leaves the view without a pool
    // call, and the unselected row stays.
    rows.rows = {{"1.2.3.4", "80", true}, {"", "81", true}, {"7.7.7.7", "8080", false}, {"5.6.7.8", "1080", true}};
    CHunterDlgModel model = Make();
    model.OnDeleteProxy(rows);
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0].address, "7.7.7.7");
    // Each removal goes through RemoveProxyNow, with the port parsed from the row's text.
    EXPECT_EQ(pool_.removedNow, (Proxies{{"1.2.3.4", 80}, {"5.6.7.8", 1080}}));
}

// The end notice of the hunt before, still queued when the user starts the
// next hunt, must not end the new one.
TEST_F(HunterDlgModelTest, TheEndNoticeOfTheHuntBeforeDoesNotEndTheNextHunt) {
    for (const bool userStopped : {true, false}) {
        SCOPED_TRACE(userStopped ? "stopped by the user" : "ended by itself");
        RecordingHunter hunter;
        // A hunter per round keeps its start and stop counts apart from the other round's.
        CHunterDlgModel model({hunter, bridge_, pool_, [this] { return source_; }, [this] { return connected_; }},
                              page_.hwnd());
        model.Init();
        model.OnStartStop();
        if (userStopped) {
            model.OnStartStop();
        } else {
            hunter.running = false;
        }
        // Posted before the restart, so the previous hunt's end notice is still queued when the
        // new hunt begins.
        platform::PostMessage(page_.hwnd(), WM_RELAY_PROXYCONFIG_END, 0, 0);
        const int stops = hunter.stops;

        // Restart, then deliver the queued end notice: the model must not stop the new hunt, keeps
        // the running look, and the new hunt's log starts empty.
        model.OnStartStop();
        for (const auto& [message, wParam] : page_.Take()) {
            if (message == WM_RELAY_PROXYCONFIG_END) model.OnEnd();
        }

        EXPECT_EQ(hunter.starts, 2);
        EXPECT_TRUE(hunter.running);
        EXPECT_EQ(hunter.stops, stops);
        EXPECT_TRUE(model.GetState().runningLook);
        EXPECT_EQ(model.GetState().log, "");
    }
}

}  // namespace
