/*
 * Drives the toolbar channel end to end. Each test starts the engine, waits for CUtilThread's
 * toolbar server to listen, and talks to it through ToolbarPeer sockets that send two-byte
 * requests and read fixed-size notices. Queries are answered with status notices built from the
 * engine settings, stop, start and switch commands reach the view as window messages, and traffic
 * totals posted through CBaseServer reach every connected toolbar. The remaining tests check that
 * bad requests, the client cap, silent connections, slow readers and shutdown each close only the
 * connections they should.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "engine/EngineFixture.h"
#include "relay/engine/CBaseServer.h"
#include "relay/engine/CProxyServer.h"
#include "relay/engine/CUtilThread.h"
#include "relay/engine/EngineMessages.h"
#include "relay/toolbar/CToolBarNotifier.h"
#include "relay/toolbar/CToolbarSrvr.h"
#include "toolbar/ToolbarPeer.h"

namespace {

using namespace std::chrono_literals;
using tbtest::MakeNotice;
using tbtest::Notice;
using tbtest::ToolbarPeer;

// A notice of kind 13, the status kind used for every query answer below.
Notice Status(std::uint32_t value) { return MakeNotice(13, value); }

class ToolbarChannelTest : public srvtest::EngineTest {
protected:
    // Starts the engine and waits for its channel.
    void StartChannel(const srvtest::EngineSettings& settings = {}) {
        // Zeroes the notifier's two static counters so a test starts from the same values whatever
        // ran before it.
        CToolBarNotifier::mTtlIncoming.store(0);
        CToolBarNotifier::mTtlOutgoing.store(0);
        StartRunningEngine(settings);
        const auto deadline = std::chrono::steady_clock::now() + tbtest::kLimit;
        // The toolbar server starts listening on its own thread, so the port is polled every 5 ms
        // until it is nonzero or tbtest::kLimit passes.
        while (CUtilThread::mToolbarSrvr.GetListeningPort() == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(5ms);
        }
        channelPort_ = static_cast<std::uint16_t>(CUtilThread::mToolbarSrvr.GetListeningPort());
        ASSERT_NE(channelPort_, 0);
    }

    // receiveBuffer is passed to ToolbarPeer. The slow-reader test uses 2048 to fill that peer's
    // socket quickly.
    std::unique_ptr<ToolbarPeer> Connect(int receiveBuffer = 0) {
        auto peer = std::make_unique<ToolbarPeer>(channelPort_, receiveBuffer);
        EXPECT_TRUE(peer->connected());
        return peer;
    }

    // The peer is served: a server query is answered.
    static bool Answers(ToolbarPeer& peer) {
        // Query 3 on a running engine is answered with a single Status(0).
        return peer.Send({0, 3}) && peer.Read(1) == std::vector<Notice>{Status(0)};
    }

    std::uint16_t channelPort_ = 0;
};

struct QueryCase {
    bool incoming;
    int outgoing;
    bool privacy;
    // Each answer is the status notice for the query at the same position.
    std::vector<Notice> answers;  // to 10, 11, 12, 3
};

// Both rows are applied to one running engine through ApplySettings, so the second row's answers
// prove that settings changed after start are read again for each query.
TEST_F(ToolbarChannelTest, AnswersQueriesSentInOneBlockFromTheEngineSettings) {
    const QueryCase cases[] = {
        {true, 1, true, {Status(7), Status(5), Status(9), Status(0)}},
        {false, 0, false, {Status(8), Status(6), Status(10), Status(0)}},
    };
    StartChannel();
    auto peer = Connect();
    for (const QueryCase& c : cases) {
        srvtest::EngineSettings wanted;
        wanted.chain = c.privacy;
        wanted.incomingFilter = c.incoming;
        CSettings s = MakeSettings(wanted, port());
        s.getFiltrationSettings()->mOutFiltration.SetEnable(c.outgoing);
        CBaseServer::ApplySettings(s);
        // Four two-byte requests in one send: the server must split a single read into several
        // requests and answer each in order.
        ASSERT_TRUE(peer->Send({0, 10, 0, 11, 0, 12, 0, 3}));
        EXPECT_EQ(peer->Read(4), c.answers) << "incoming " << c.incoming;
    }
}

TEST_F(ToolbarChannelTest, ReassemblesRequestsSplitAcrossReads) {
    StartChannel();
    auto peer = Connect();
    ASSERT_TRUE(peer->Send({0}));
    // The pause makes the lone first byte arrive as a read of its own, so the server must hold
    // half a request.
    std::this_thread::sleep_for(30ms);
    // Completes the first request and opens a second one that still lacks its code.
    ASSERT_TRUE(peer->Send({3, 0}));
    EXPECT_EQ(peer->Read(1), std::vector<Notice>{Status(0)});
    std::this_thread::sleep_for(30ms);
    // Completes the request left open; the answer shows the held byte was kept across reads.
    ASSERT_TRUE(peer->Send({3}));
    EXPECT_EQ(peer->Read(1), std::vector<Notice>{Status(0)});
}

TEST_F(ToolbarChannelTest, StopAndStartCommandsReachEveryToolbarAndTheView) {
    StartChannel();
    auto first = Connect();
    auto second = Connect();
    // The second peer must be served before the stop, or it would get no broadcast.
    ASSERT_TRUE(Answers(*second));
    // Code 1 stops the engine: every toolbar gets Status(1), and the view gets
    // WM_RELAY_SERVER_STOPPED.
    ASSERT_TRUE(first->Send({0, 1}));
    EXPECT_EQ(first->Read(1), std::vector<Notice>{Status(1)});
    EXPECT_EQ(second->Read(1), std::vector<Notice>{Status(1)});
    EXPECT_TRUE(view_.WaitFor(WM_RELAY_SERVER_STOPPED, 1, tbtest::kLimit));
    // While stopped, the plain query also answers Status(1).
    ASSERT_TRUE(first->Send({0, 3}));
    EXPECT_EQ(first->Read(1), std::vector<Notice>{Status(1)});

    // Code 2 starts the engine again: both toolbars get Status(0).
    ASSERT_TRUE(first->Send({0, 2}));
    EXPECT_EQ(first->Read(1), std::vector<Notice>{Status(0)});
    EXPECT_EQ(second->Read(1), std::vector<Notice>{Status(0)});
    EXPECT_TRUE(view_.WaitFor(WM_RELAY_SERVER_RUNNING, 2, tbtest::kLimit));
}

TEST_F(ToolbarChannelTest, SwitchCommandsReachTheViewAsToolbarRequestsWithoutAnswer) {
    StartChannel();
    auto peer = Connect();
    // Codes 4 to 9, all sent in one block.
    ASSERT_TRUE(peer->Send({0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 9}));
    ASSERT_TRUE(view_.WaitFor(WM_RELAY_TOOLBAR_REQUEST, 6, tbtest::kLimit));
    std::vector<platform::LPARAM> codes;
    for (const auto& m : view_.Messages()) {
        if (m.message == WM_RELAY_TOOLBAR_REQUEST) codes.push_back(m.lParam);
    }
    // Each switch code reaches the view as the lParam, in the order sent.
    EXPECT_EQ(codes, (std::vector<platform::LPARAM>{4, 5, 6, 7, 8, 9}));
    // The first bytes after the switches answer the query.
    EXPECT_TRUE(Answers(*peer));
}

TEST_F(ToolbarChannelTest, BadRequestClosesOnlyThatToolbar) {
    // A first byte other than 0 and the codes 0, 13 and 255 are all rejected.
    const std::vector<std::vector<std::uint8_t>> bad = {{1, 3}, {0, 0}, {0, 13}, {0, 255}};
    StartChannel();
    auto good = Connect();
    for (const auto& request : bad) {
        auto peer = Connect();
        ASSERT_TRUE(peer->Send(request));
        // The bad peer is closed before any answer is written, while the good one is still
        // answered afterwards.
        EXPECT_TRUE(peer->ClosedWithoutBytes()) << int(request[0]) << "," << int(request[1]);
        EXPECT_TRUE(Answers(*good));
    }
}

TEST_F(ToolbarChannelTest, ToolbarsSeeEveryTenthTotalOfEachDirection) {
    StartChannel();
    auto peer = Connect();
    ASSERT_TRUE(Answers(*peer));
    const auto in = static_cast<std::uint32_t>(CBaseServer::m_nDataReceived.load());
    const auto out = static_cast<std::uint32_t>(CBaseServer::m_nDataSent.load());
    // Twenty-five calls per direction. Notices come from calls 1, 11 and 21, so each direction
    // yields three and the loop yields six in all.
    for (int i = 0; i < 25; ++i) {
        CBaseServer::SetToolBarIncomingData(1);
        CBaseServer::SetToolBarOutgoingData(2);
    }
    std::vector<Notice> received;
    std::vector<Notice> sent;
    // Kind 14 carries the received total and kind 15 the sent total; the two streams may
    // interleave.
    for (const Notice& n : peer->Read(6)) (n[0] == 14 ? received : sent).push_back(n);
    // Received grows by 1 per call, so the three noticed totals are in+1, in+11 and in+21. Sent
    // grows by 2, giving out+2, out+22 and out+42.
    EXPECT_EQ(received, (std::vector<Notice>{MakeNotice(14, in + 1), MakeNotice(14, in + 11), MakeNotice(14, in + 21)}));
    EXPECT_EQ(sent, (std::vector<Notice>{MakeNotice(15, out + 2), MakeNotice(15, out + 22), MakeNotice(15, out + 42)}));
}

// A relay left running for months moves more than 4 GiB: the totals keep
// counting, and a notice carries their low 32 bits.
TEST_F(ToolbarChannelTest, TotalsCountPastFourGigabytesAndNoticesCarryTheirLow32Bits) {
    constexpr std::uint64_t k4G = std::uint64_t{1} << 32;
    StartChannel();
    auto peer = Connect();
    ASSERT_TRUE(Answers(*peer));
    // 4 bytes below 2^32, so adding 10 gives 2^32+6. The notice carries 6, the low 32 bits.
    CBaseServer::m_nDataReceived.store(k4G - 4);
    // One below 3·2^32, so adding 10200 gives 3·2^32+10199, and the notice carries 10199.
    CBaseServer::m_nDataSent.store(3 * k4G - 1);
    CBaseServer::SetToolBarIncomingData(10);
    CBaseServer::SetToolBarOutgoingData(10200);
    EXPECT_EQ(CBaseServer::m_nDataReceived.load(), k4G + 6);
    EXPECT_EQ(CBaseServer::m_nDataSent.load(), 3 * k4G + 10199);
    std::vector<Notice> notices = peer->Read(2);
    // The two directions are posted separately, so their order is not fixed and is sorted before
    // comparing.
    std::sort(notices.begin(), notices.end());
    EXPECT_EQ(notices, (std::vector<Notice>{MakeNotice(14, 6), MakeNotice(15, 10199)}));
}

TEST_F(ToolbarChannelTest, NoTotalsWhileNoticesAreDisabled) {
    StartChannel();
    auto peer = Connect();
    // Code 1 stops the engine, which disables total notices.
    ASSERT_TRUE(peer->Send({0, 1}));
    ASSERT_EQ(peer->Read(1), std::vector<Notice>{Status(1)});
    // Ten calls would reach the first total notice if notices were enabled.
    for (int i = 0; i < 10; ++i) CBaseServer::SetToolBarIncomingData(1);
    // Thread messages keep their order: the marker comes right after what
    // the totals would have posted.
    ASSERT_TRUE(CUtilThread::PostToThread(WM_RELAY_TOOLBAR_STATUS, 0x105, 0));
    // The marker's notice is the next one read, so no total was sent before it.
    EXPECT_EQ(peer->Read(1), std::vector<Notice>{Status(5)});
}

TEST_F(ToolbarChannelTest, NothingIsBroadcastWhileShuttingDownAndTheChannelCloses) {
    StartChannel();
    auto peer = Connect();
    ASSERT_TRUE(Answers(*peer));
    // With this flag set, the two posts below must broadcast nothing.
    CProxyServer::m_bShuttingDown.store(true);
    CUtilThread::PostToThread(WM_RELAY_TOOLBAR_DATA_IN, 99, 0);
    CUtilThread::PostToThread(WM_RELAY_TOOLBAR_STATUS, 0, 0);
    StopEngine();
    // The peer sees no bytes from the posts, and the stop closes its connection.
    EXPECT_TRUE(peer->ClosedWithoutBytes());
    // A shutdown stop does not report WM_RELAY_SERVER_STOPPED to the view.
    EXPECT_EQ(view_.Count(WM_RELAY_SERVER_STOPPED), 0);
}

TEST_F(ToolbarChannelTest, ClientCapHoldsAndClosedToolbarsMakeRoom) {
    StartChannel();
    std::vector<std::unique_ptr<ToolbarPeer>> served;
    // Fills the channel to kMaxClients, each one proven served by an answer.
    for (std::size_t i = 0; i < CToolbarSrvr::kMaxClients; ++i) {
        served.push_back(Connect());
        ASSERT_TRUE(Answers(*served.back())) << i;
    }
    auto extra = Connect();
    // The connection beyond the cap is closed, and its query is never answered.
    extra->Send({0, 3});
    EXPECT_TRUE(extra->ClosedWithoutBytes());

    served[0]->Close();
    served[1]->Close();
    bool admitted = false;
    // The server learns of the two closes asynchronously, so new connections are retried up to 50
    // times. Each one waits 200 ms for its answer.
    for (int attempt = 0; attempt < 50 && !admitted; ++attempt) {
        auto late = Connect();
        late->Send({0, 3});
        admitted = late->Read(1, 200ms) == std::vector<Notice>{Status(0)};
        if (admitted) served.push_back(std::move(late));
    }
    EXPECT_TRUE(admitted);
    // Admitting a newcomer did not disturb the connections that were already served.
    EXPECT_TRUE(Answers(*served[2]));
}

// Connections that never ask anything (not toolbars: a port scan, a hung
// program) must not keep a toolbar out; one that asked keeps its place.
TEST_F(ToolbarChannelTest, AtTheCapAToolbarTakesThePlaceOfTheOldestSilentConnection) {
    StartChannel();
    auto toolbar = Connect();
    ASSERT_TRUE(Answers(*toolbar));
    std::vector<std::unique_ptr<ToolbarPeer>> silent;
    // The toolbar that asked plus kMaxClients-1 silent connections fill the cap.
    for (std::size_t i = 1; i < CToolbarSrvr::kMaxClients; ++i) silent.push_back(Connect());
    bool admitted = false;
    for (int attempt = 0; attempt < 50 && !admitted; ++attempt) {
        auto late = Connect();
        late->Send({0, 3});
        admitted = late->Read(1, 200ms) == std::vector<Notice>{Status(0)};
    }
    EXPECT_TRUE(admitted);
    // The first silent connection, the oldest, was the one closed to make room.
    EXPECT_TRUE(silent.front()->ClosedWithoutBytes());
    // The toolbar that had asked kept its place.
    EXPECT_TRUE(Answers(*toolbar));
}

TEST_F(ToolbarChannelTest, ToolbarThatStopsReadingIsDroppedAfterWholeNotices) {
    constexpr int kNotices = 100000;
    StartChannel();
    // A small receive buffer that is never read, so the server's writes to it back up.
    auto slow = Connect(2048);
    auto reader = Connect();
    ASSERT_TRUE(Answers(*slow));
    ASSERT_TRUE(Answers(*reader));
    std::vector<Notice> got;
    // The reading peer drains on its own thread while the main thread posts, so its buffer never
    // fills.
    std::thread readAll([&] { got = reader->Read(kNotices, 30s); });
    // Each post is a status notice broadcast to both toolbars.
    for (int i = 0; i < kNotices; ++i) CUtilThread::PostToThread(WM_RELAY_TOOLBAR_STATUS, 5, 0);
    readAll.join();
    EXPECT_EQ(got.size(), static_cast<std::size_t>(kNotices));

    bool closed = false;
    const std::string bytes = slow->ReadUntilClosed(closed, 10s);
    EXPECT_TRUE(closed);
    // The slow toolbar was dropped before it received every notice.
    EXPECT_LT(bytes.size(), static_cast<std::size_t>(kNotices) * 5);
    // Notices are five bytes each. Every byte read before the close belongs to a complete notice,
    // so none was cut mid-write.
    EXPECT_EQ(bytes.size() % 5, 0u);
}

}  // namespace
