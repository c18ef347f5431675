/*
 * These tests check CBaseServer's static notification side without starting the engine: server
 * state, balloon text, toolbar requests and byte totals. Each is seen through a RecordingView
 * attached as the view. Settle posts a marker of its own and waits for it. Because the view
 * receives posts in order, every post made before Settle has arrived once it returns.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/RecordingView.h"
#include "relay/engine/CBaseServer.h"
#include "relay/engine/EngineMessages.h"
#include "support/TempRoot.h"

namespace {

using namespace std::chrono_literals;
constexpr platform::UINT kMarker = platform::WM_APP + 1;

class FacadeTest : public kvtest::RootedTest {
protected:
    // The view is detached here so that a later test never posts to this fixture's window.
    ~FacadeTest() override { CBaseServer::DettachView(); }

    // Everything posted before returns has reached the view.
    void Settle() {
        // Markers already seen are counted, so Settle can be called more than once in a test: the
        // second call waits for 2, not 1.
        const int markers = view_.Count(kMarker);
        ASSERT_TRUE(platform::PostMessage(view_.hwnd(), kMarker, 0, 0));
        ASSERT_TRUE(view_.WaitFor(kMarker, markers + 1, 5s));
    }

    srvtest::RecordingView view_;
};

TEST_F(FacadeTest, ServerStateReachesTheViewOnlyForRunningAndStopped) {
    CBaseServer::NotifyServerState(0);
    CBaseServer::AttachView(view_.hwnd());
    CBaseServer::NotifyServerState(5);
    CBaseServer::NotifyServerState(0);
    CBaseServer::NotifyServerState(1);
    CBaseServer::DettachView();
    CBaseServer::NotifyServerState(1);
    Settle();
    EXPECT_EQ(view_.Count(WM_RELAY_SERVER_RUNNING), 1);
    EXPECT_EQ(view_.Count(WM_RELAY_SERVER_STOPPED), 1);
    // Messages() also holds Settle's marker. The total of 3 therefore means state 5, the call made
    // before attaching and the call made after detaching all posted nothing.
    EXPECT_EQ(view_.Messages().size(), 3u);
}

TEST_F(FacadeTest, BalloonCarriesTheStringOfItsIdOrNothing) {
    CBaseServer::AttachView(view_.hwnd());
    // The test expects each id to set GetBallonText and to post one WM_RELAY_BALLOON. Id 4242
    // still posts a third balloon, but with an empty text.
    CBaseServer::LogToolTip(1009u);
    ASSERT_TRUE(view_.WaitFor(WM_RELAY_BALLOON, 1, 5s));
    EXPECT_EQ(CBaseServer::GetBallonText(), "Failed To Connect To The Desired Server.");
    CBaseServer::LogToolTip(1169u);
    ASSERT_TRUE(view_.WaitFor(WM_RELAY_BALLOON, 2, 5s));
    EXPECT_EQ(CBaseServer::GetBallonText(), "The server is stoping");
    CBaseServer::LogToolTip(4242u);
    ASSERT_TRUE(view_.WaitFor(WM_RELAY_BALLOON, 3, 5s));
    EXPECT_EQ(CBaseServer::GetBallonText(), "");
}

TEST_F(FacadeTest, ToolbarRequestPostsItsCodeAndSkipsAGoneView) {
    CBaseServer::AttachView(view_.hwnd());
    CBaseServer::PostToolBarRequest(7);
    Settle();
    const auto messages = view_.Messages();
    // The two messages are the request and Settle's marker. The request carries its code in
    // lParam.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].message, WM_RELAY_TOOLBAR_REQUEST);
    EXPECT_EQ(messages[0].lParam, 7);

    // A window destroyed at once leaves a handle that names no window. Posting through it must not
    // stop LogToolTip from setting the text.
    const platform::HWND gone = platform::CreateMessageWindow("gone", "", platform::DefWindowProc);
    platform::DestroyWindow(gone);
    CBaseServer::AttachView(gone);
    CBaseServer::PostToolBarRequest(4);
    CBaseServer::LogToolTip(1003u);
    CBaseServer::NotifyServerState(0);
    EXPECT_EQ(CBaseServer::GetBallonText(), "Couldn't connect through chain. Connected directly.");
}

TEST_F(FacadeTest, ByteTotalsAddUpFromManyThreads) {
    // The total is static and outlives tests, so only the growth from this value is checked.
    const std::uint64_t before = CBaseServer::m_nDataReceived.load();
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t) {
        senders.emplace_back([] {
            for (int i = 0; i < 1000; ++i) CBaseServer::SetToolBarIncomingData(3);
        });
    }
    for (auto& s : senders) s.join();
    // 4 threads × 1000 calls × 3 bytes gives 12000 exactly, so any lost update shows as a
    // shortfall.
    EXPECT_EQ(CBaseServer::m_nDataReceived.load() - before, 12000u);
}

}  // namespace
