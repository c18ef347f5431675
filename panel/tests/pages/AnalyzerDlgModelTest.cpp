/*
 * Tests for the analyzer page model, run against a fake worker that counts starts, stops and
 * resets, a real analyzer configuration and a connection check the fixture controls. Init attaches
 * the page window to the configuration's proxy bridge and builds the shown state from whether the
 * worker runs; Destroy detaches it. OnStartStop starts a run or asks the running one to stop,
 * OnLog copies the bridge's log into view, and OnEnd handles the end notice by resetting the
 * worker and showing the start picture.
 */
#include <gtest/gtest.h>

#include "FakePageHost.h"
#include "panel/pages/CAnalyzerDlgModel.h"
#include "panel/pages/GeneralPageIds.h"
#include "relay/analyzer/CAnalyzerConfig.h"
#include "relay/analyzer/CProxyConfig.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempRoot.h"

namespace {

class AnalyzerDlgModelTest : public kvtest::RootedTest {
protected:
    CAnalyzerDlgModel Make() {
        // The callback reads connected_ on each call, so a test can change it after the model is
        // made.
        return CAnalyzerDlgModel(worker_, config_, page_.hwnd(), [this] { return connected_; });
    }

    pagetest::FakeWorker worker_;
    CAnalyzerConfig config_;
    pagetest::PageWindow page_;
    bool connected_ = true;
};

TEST_F(AnalyzerDlgModelTest, AStoppedAnalyzerShowsTheStartPictureAndAnEmptyLog) {
    CAnalyzerDlgModel model = Make();
    model.Init();
    // Init attaches the page window to the proxy bridge and Destroy sets it back to a null handle.
    EXPECT_EQ(config_.GetProxyConfig().GetWindow(), page_.hwnd());
    EXPECT_EQ(model.GetState().timeOut, "5000");
    EXPECT_EQ(model.GetState().image, IDR_START);
    EXPECT_EQ(model.GetState().log, "");
    model.Destroy();
    EXPECT_EQ(config_.GetProxyConfig().GetWindow(), platform::HWND());
}

TEST_F(AnalyzerDlgModelTest, ANewPageOfARunningAnalyzerShowsTheLogSoFar) {
    // The bridge already holds a logged line and the worker is running, so the new page shows the
    // stop picture and the line with a CRLF after it.
    config_.GetProxyConfig().AttachWindow(page_.hwnd());
    config_.GetProxyConfig().AddToLog("checked 1.2.3.4");
    worker_.running = true;
    CAnalyzerDlgModel model = Make();
    model.Init();
    EXPECT_EQ(model.GetState().image, IDR_STOP);
    EXPECT_EQ(model.GetState().log, "checked 1.2.3.4\r\n");
}

TEST_F(AnalyzerDlgModelTest, WithoutAConnectionTheAnalyzerStaysStopped) {
    connected_ = false;
    kvtest::MessageBoxRecorder boxes;
    CAnalyzerDlgModel model = Make();
    model.Init();
    model.OnStartStop();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text,
              "No Internet Connection found!\r\nPlease make sure that you are connected to the Internet");
    EXPECT_EQ(boxes.boxes()[0].caption, "Kavelin");
    EXPECT_EQ(worker_.starts, 0);
    EXPECT_EQ(model.GetState().image, IDR_START);
}

TEST_F(AnalyzerDlgModelTest, StartTakesTheTimeOutTheAnalyzerKeeps) {
    // A typed time-out is kept within limits when the run starts: 100 and the non-number x become
    // 2000, 999999 becomes 10000, and 4500 is kept; the kept value is both shown and stored.
    const std::pair<const char*, const char*> cases[] = {
        {"100", "2000"}, {"4500", "4500"}, {"999999", "10000"}, {"x", "2000"}};
    for (auto [typed, kept] : cases) {
        SCOPED_TRACE(typed);
        pagetest::FakeWorker worker;
        // A fresh worker per case, so each case sees exactly one start.
        CAnalyzerDlgModel model(worker, config_, page_.hwnd(), [] { return true; });
        model.Init();
        model.OnTimeOutChanged(typed);
        EXPECT_EQ(config_.getTimeOut(), CAnalyzerConfig::kMinTimeOut) << "typing changes nothing yet";
        model.OnStartStop();
        EXPECT_EQ(model.GetState().timeOut, kept);
        EXPECT_EQ(config_.getTimeOut(), std::stoi(kept));
        EXPECT_EQ(model.GetState().log, "Start Analyzing");
        EXPECT_EQ(model.GetState().image, IDR_STOP);
        EXPECT_EQ(worker.starts, 1);
        // Restores the stored time-out so each case begins from the same value.
        config_.setTimeOut(CAnalyzerConfig::kMinTimeOut);
    }
}

TEST_F(AnalyzerDlgModelTest, StoppingOnlyAsksTheRunToEndAndTheEndNoticeShowsItStopped) {
    CAnalyzerDlgModel model = Make();
    model.Init();
    model.OnStartStop();
    ASSERT_TRUE(worker_.running);
    model.OnStartStop();
    // Stopping only sets the bridge's stop flag and asks the worker once; the start picture and
    // one worker reset come with OnEnd.
    EXPECT_TRUE(config_.GetProxyConfig().getShouldStop());
    EXPECT_EQ(worker_.stops, 1);
    EXPECT_EQ(model.GetState().image, IDR_STOP) << "the picture waits for the end notice";
    model.OnEnd();
    EXPECT_EQ(model.GetState().image, IDR_START);
    EXPECT_EQ(worker_.resets, 1);
}

// The analyzer's reset empties its bridge's log, and the run adds its last
// line after the end notice, before or after the page has taken the notice:
// either way the page keeps the whole run's log.
TEST_F(AnalyzerDlgModelTest, TheEndOfARunKeepsItsLogInView) {
    CProxyConfig& bridge = config_.GetProxyConfig();
    // The fake reset empties the bridge's log, so the view must already hold the lines of the run.
    worker_.onReset = [&bridge] { bridge.Reset(); };
    for (const bool lastLineFirst : {false, true}) {
        SCOPED_TRACE(lastLineFirst ? "last line added before the end notice is taken" : "end notice taken first");
        CAnalyzerDlgModel model = Make();
        model.Init();
        model.OnStartStop();
        for (const char* line : {"Analysis Operation Begin", "User Stopped Analysis Operation.."}) {
            bridge.AddToLog(line);
            model.OnLog();
        }
        if (lastLineFirst) bridge.AddToLog("Analysis Operation End");
        model.OnEnd();
        if (!lastLineFirst) bridge.AddToLog("Analysis Operation End");
        model.OnLog();
        EXPECT_EQ(model.GetState().log,
                  "Analysis Operation Begin\r\nUser Stopped Analysis Operation..\r\nAnalysis Operation End\r\n");
        model.OnStartStop();
        EXPECT_EQ(model.GetState().log, "Start Analyzing") << "a new run starts a new log";
        // Marks the run over, so the next case's first OnStartStop starts a run instead of
        // stopping this one.
        worker_.running = false;
    }
}

// A run posts its end notice as it ends; the user may start the next run
// before the page has taken that notice (a stop keeps the page busy until the
// run is over, and the click that follows waits in front of the notice).
// That notice must not end the new run.
TEST_F(AnalyzerDlgModelTest, TheEndNoticeOfTheRunBeforeDoesNotEndTheNextRun) {
    for (const bool userStopped : {true, false}) {
        SCOPED_TRACE(userStopped ? "stopped by the user" : "ended by itself");
        pagetest::FakeWorker worker;
        CAnalyzerDlgModel model(worker, config_, page_.hwnd(), [] { return true; });
        model.Init();
        model.OnStartStop();
        if (userStopped) {
            model.OnStartStop();
        } else {
            worker.running = false;
        }
        // Queues the end notice of the first run before the second start, the order the comment
        // above describes.
        platform::PostMessage(page_.hwnd(), WM_RELAY_PROXYCONFIG_END, 0, 0);
        const int stops = worker.stops;

        // Starts the second run, after which every queued notice is handled as the page would
        // handle it, including the stale end notice.
        model.OnStartStop();
        for (const auto& [message, wParam] : page_.Take()) {
            if (message == WM_RELAY_PROXYCONFIG_END) model.OnEnd();
        }

        // Both runs started, the second still runs and was not asked to stop, and the view still
        // shows the new run.
        EXPECT_EQ(worker.starts, 2);
        EXPECT_TRUE(worker.running);
        EXPECT_EQ(worker.stops, stops);
        EXPECT_EQ(model.GetState().image, IDR_STOP);
        EXPECT_EQ(model.GetState().log, "Start Analyzing");
    }
}

}  // namespace
