// The full check of one proxy against real proxies and fakes on loopback.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "analyzer/AnalyzerFixture.h"
#include "relay/analyzer/CProxyVerifyer.h"
#include "rig/Loopback.h"

namespace anatest {
namespace {

class VerifierTest : public AnalyzerTest {
protected:
    VerifierTest() { config_.setJudgeHosts(Judges()); }

    // Sets whether chain kinds may mix, then checks with a new verifier and no type given; the
    // result tells whether the proxy passed.
    bool Check(CProxy& proxy, bool mixed) {
        host_.mixChain = mixed;
        CProxyVerifyer verifyer(&config_);
        return verifyer.CheckProxy(&proxy, PROXY_TYPE_UNKNOWN);
    }

    CAnalyzerConfig config_;
};

TEST_F(VerifierTest, RanksWorkingProxyOfEachKindByItsProtocol) {
    struct Case {
        const char* name;
        std::function<const kvtest::Peer&()> start;
        bool mixed;
        eProxyType type;
    };
    // With CONNECT allowed only to port 443, the tinyproxy case cannot reach the judge's port by
    // CONNECT and ranks as HTTP; the SOCKS cases need mixed chains.
    const Case cases[] = {
        {"tinyproxy", [this]() -> const kvtest::Peer& { return rig_.StartTinyproxy(); }, false, PROXY_TYPE_HTTPS},
        {"tinyproxy without CONNECT to the judge",
         [this]() -> const kvtest::Peer& { return rig_.StartTinyproxy({.connectPorts = {443}}); }, false,
         PROXY_TYPE_HTTP},
        {"dante", [this]() -> const kvtest::Peer& { return rig_.StartDante(); }, true, PROXY_TYPE_SOCKS4},
        {"microsocks", [this]() -> const kvtest::Peer& { return rig_.StartMicrosocks(); }, true,
         PROXY_TYPE_SOCKS5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProxy proxy = Candidate(c.start().port());
        // A stale fail reason is set first, so a pass must be seen to clear it.
        proxy.setFailReason("Timeout");
        ASSERT_TRUE(Check(proxy, c.mixed));
        EXPECT_EQ(proxy.getType(), c.type);
        EXPECT_GT(proxy.getRank(), 0);
        EXPECT_STREQ(proxy.getFailReason(), "");
    }
}

TEST_F(VerifierTest, MarksDeadOrLyingProxyFailedWithReason) {
    kvtest::FakeUpstream lying(kvtest::FakeScript().ExpectUntil("\r\n\r\n").Send(kLyingReply).Close());
    const kvtest::RefusingPort refusing;
    struct Case {
        const char* name;
        std::uint16_t port;
        const char* reason;
        eProxyType type;
    };
    // A proxy nothing answers keeps the type it was given, while the lying one is reset to
    // unknown; both get rank -1.
    const Case cases[] = {
        {"nothing listens", refusing.port(), CProxyVerifyer::kTimeout, PROXY_TYPE_HTTPS},
        {"own page instead of the judge's", lying.port(), CProxyVerifyer::kUnexpected, PROXY_TYPE_UNKNOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProxy proxy = Candidate(c.port);
        // The type and rank are preset, so the test sees what a failure changes.
        proxy.setType(PROXY_TYPE_HTTPS);
        proxy.setRank(5);
        EXPECT_FALSE(Check(proxy, false));
        EXPECT_STREQ(proxy.getFailReason(), c.reason);
        EXPECT_EQ(proxy.getType(), c.type);
        EXPECT_EQ(proxy.getRank(), -1);
    }
}

// A page of some other host that only carries the judge's address (a
// captive portal's redirect or login page) is not the judge's answer; a
// redirect to one of the judge's own hosts is.
TEST_F(VerifierTest, PortalNamingTheJudgeIsNoJudgeAnswer) {
    struct Case {
        const char* name;
        const char* reply;
        bool passes;
    };
    // The first three replies carry the judge's address only inside another host's URL or page,
    // while the fourth redirects to the judge's own host.
    const Case cases[] = {
        {"redirect to a login page with the asked address in its query",
         "HTTP/1.1 302 Found\r\nLocation: http://login.portal.test/?orig=http://www.kavelin-judge.test/\r\n"
         "Content-Length: 0\r\n\r\n",
         false},
        {"refresh to a login page with the asked address in its query",
         "HTTP/1.1 200 OK\r\nRefresh: 0; url=http://login.portal.test/?u=http://www.kavelin-judge.test/\r\n"
         "Content-Length: 0\r\n\r\n",
         false},
        {"login page linking to the asked address",
         "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 53\r\n\r\n"
         "<a href=\"http://www.kavelin-judge.test/\">continue</a>",
         false},
        {"redirect to another host of the judge",
         "HTTP/1.1 302 Found\r\nLocation: http://www.kavelin-judge.test/home?x=1\r\nContent-Length: 0\r\n\r\n",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kvtest::FakeUpstream portal(kvtest::FakeScript().ExpectUntil("\r\n\r\n").Send(c.reply).Close());
        CProxy proxy = Candidate(portal.port());
        EXPECT_EQ(Check(proxy, false), c.passes);
        if (c.passes) {
            // A redirect that passes ranks the proxy as plain HTTP.
            EXPECT_EQ(proxy.getType(), PROXY_TYPE_HTTP);
            EXPECT_STREQ(proxy.getFailReason(), "");
        } else {
            EXPECT_EQ(proxy.getType(), PROXY_TYPE_UNKNOWN);
            EXPECT_EQ(proxy.getRank(), -1);
            EXPECT_STREQ(proxy.getFailReason(), CProxyVerifyer::kUnexpected);
        }
    }
}

// A stored port outside 1..65535 names no proxy: the check must not reach
// the port it would wrap to, nor give the record that port.
TEST_F(VerifierTest, PortOutsideTheRangeFailsWithoutReachingAnotherProxy) {
    const int working = rig_.StartTinyproxy().port();
    // Both ports wrap in 16 bits to the working one: for example, 8888 + 65536 = 74424 and 8888 -
    // 65536 = -56648 both truncate to 8888.
    for (const int port : {working + 65536, working - 65536}) {
        SCOPED_TRACE(port);
        CProxy proxy = Candidate(0);
        proxy.setPort(port);
        EXPECT_FALSE(Check(proxy, false));
        // The record keeps its out-of-range port unchanged.
        EXPECT_EQ(proxy.getPort(), port);
        EXPECT_EQ(proxy.getType(), PROXY_TYPE_UNKNOWN);
        EXPECT_EQ(proxy.getRank(), -1);
        EXPECT_STREQ(proxy.getFailReason(), CProxyVerifyer::kTimeout);
    }
    // The judge saw no session, so nothing reached it through the working proxy.
    EXPECT_TRUE(judge_.Sessions().empty());
}

// The page paces the check at every log line; the response time that ranks
// a proxy is its connection's alone, whether a page is open or not.
TEST_F(VerifierTest, ResponseTimeLeavesOutThePagesPace) {
    srvtest::RecordingView view;
    // With a view attached, the page paces every log line.
    config_.GetProxyConfig().AttachWindow(view.hwnd());
    host_.mixChain = false;
    const std::uint16_t port = rig_.StartTinyproxy().port();
    CProxyVerifyer verifyer(&config_);
    double fastest = 1e9;
    // The fastest of three runs is taken, so one slow run from scheduling does not fail the test.
    for (int i = 0; i < 3; ++i) {
        CProxy proxy = Candidate(port);
        ASSERT_TRUE(verifyer.CheckProxy(&proxy, PROXY_TYPE_UNKNOWN));
        fastest = std::min(fastest, proxy.getResponseTime());
    }
    // Below a single post's pace, so the pacing was not counted in the response time.
    EXPECT_LT(fastest, CProxyConfig::kPostPaceMs);
}

TEST_F(VerifierTest, SocksOnlyProxyFailsWhenChainsMayNotMix) {
    CProxy proxy = Candidate(rig_.StartDante().port());
    EXPECT_FALSE(Check(proxy, false));
    EXPECT_EQ(proxy.getType(), PROXY_TYPE_UNKNOWN);
    EXPECT_EQ(proxy.getRank(), -1);
}

TEST_F(VerifierTest, Socks5NeedingAuthenticationStillGetsTheHttpTests) {
    // Answers each connection's first three bytes with 05 02 and closes.
    kvtest::FakeUpstream needsAuth(kvtest::FakeScript().Expect(3).Send(std::string("\x05\x02", 2)).Close());
    srvtest::RecordingView view;
    config_.GetProxyConfig().AttachWindow(view.hwnd());
    CProxy proxy = Candidate(needsAuth.port());

    // The SOCKS5 answer fails that test only; the HTTPS and HTTP tests still run, as the sessions
    // show.
    EXPECT_FALSE(Check(proxy, true));

    EXPECT_NE(config_.GetProxyConfig().getLog().find("    Sock5 Proxy Need Auth.\r\n"), std::string::npos);
    ASSERT_TRUE(needsAuth.WaitFinished(5, std::chrono::seconds(5)));
    // The ping, then SOCKS4, SOCKS5, HTTPS and HTTP, each on its own
    // connection.
    const auto sessions = needsAuth.Sessions();
    ASSERT_EQ(sessions.size(), 5u);
    EXPECT_EQ(sessions[2].received.substr(0, 3), std::string("\x05\x01\x00", 3));
    EXPECT_EQ(sessions[3].received.substr(0, 8), "CONNECT ");
    EXPECT_EQ(sessions[4].received.substr(0, 5), "HEAD ");
}

TEST_F(VerifierTest, SendsTheJudgeRequestsThroughTheProxy) {
    // Answers any request with a 403 and closes.
    kvtest::FakeUpstream fake(kvtest::FakeScript().ExpectUntil("\r\n\r\n").Send("HTTP/1.0 403 No\r\n\r\n").Close());
    CProxy proxy = Candidate(fake.port());
    EXPECT_FALSE(Check(proxy, false));
    ASSERT_TRUE(fake.WaitFinished(3, std::chrono::seconds(5)));
    const auto sessions = fake.Sessions();
    ASSERT_EQ(sessions.size(), 3u);
    // The judge is named by IP and port in both requests sent through the proxy.
    const std::string target = "127.0.0.1:" + std::to_string(judge_.port());
    EXPECT_EQ(sessions[1].received, "CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n\r\n");
    // The HTTP test uses an absolute URI in a HEAD request, with keep-alive.
    EXPECT_EQ(sessions[2].received, "HEAD http://" + target + "/ HTTP/1.0\r\nHost: " + target +
                                        "\r\nConnection: keep-alive\r\n\r\n");
    EXPECT_STREQ(proxy.getFailReason(), CProxyVerifyer::kUnexpected);
}

TEST_F(VerifierTest, AnonymityAndTheLocalAddressAreNotJudged) {
    srvtest::RecordingView view;
    config_.GetProxyConfig().AttachWindow(view.hwnd());
    host_.mixChain = false;
    CProxy proxy = Candidate(rig_.StartTinyproxy().port());
    CProxyVerifyer verifyer(&config_);
    for (const bool anonymous : {true, false}) {
        SCOPED_TRACE(anonymous ? "anonymous" : "not anonymous");
        proxy.setIsAnonymous(anonymous);
        ASSERT_TRUE(verifyer.CheckProxy(&proxy, PROXY_TYPE_UNKNOWN));
        // Snapshots taken after the pass, so the three calls below must leave the judge's
        // sessions, the log, the posts and the queue unchanged.
        const std::size_t judged = judge_.Sessions().size();
        const std::string log = config_.GetProxyConfig().getLog();
        const std::size_t posts = view.Messages().size();

        EXPECT_TRUE(verifyer.GetLocalIP());
        verifyer.CheckAnonymaty();
        // The anonymity flag and the HTTPS type must come out of these calls as they went in.
        config_.CheckProxy();

        EXPECT_EQ(proxy.getIsAnonymous(), anonymous);
        EXPECT_EQ(proxy.getType(), PROXY_TYPE_HTTPS);
        EXPECT_EQ(config_.GetProxyConfig().getLog(), log);
        EXPECT_EQ(view.Messages().size(), posts);
        EXPECT_EQ(config_.GetProxyConfig().GetQueuedCount(), 0);
        // Nothing asked the judge again.
        EXPECT_EQ(judge_.Sessions().size(), judged);
    }
}

TEST_F(VerifierTest, StopEndsAWaitingCheckAtOnce) {
    // Silent for 20 s against a 10 s timeout, so an end within 3 s comes only from the stop.
    kvtest::FakeUpstream silent(kvtest::FakeScript().Silence(std::chrono::seconds(20)));
    config_.setTimeOut(10000);
    host_.mixChain = false;
    CProxy proxy = Candidate(silent.port());
    CProxyVerifyer verifyer(&config_);
    std::atomic<bool> done{false};
    // The check runs on a worker thread, so this thread can stop it while it waits.
    std::thread worker([&] {
        verifyer.CheckProxy(&proxy, PROXY_TYPE_UNKNOWN);
        done = true;
    });
    ASSERT_TRUE(silent.WaitAccepted(2, std::chrono::seconds(5)));
    config_.GetProxyConfig().setShouldStop(true);
    verifyer.Abort();
    const bool ended = WaitUntil([&] { return done.load(); }, std::chrono::seconds(3));
    // If the stop failed, the fake is stopped, so join does not wait out the silence.
    if (!ended) silent.Stop();
    worker.join();
    EXPECT_TRUE(ended);
    // A stopped check blames nobody.
    EXPECT_STREQ(proxy.getFailReason(), "");
}

}  // namespace
}  // namespace anatest
