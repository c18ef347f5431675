// The stored-proxy analyzer over a pool database, and the private-list
// analyzer over the pool's private lists.

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <utility>

#include "analyzer/AnalyzerFixture.h"
#include "platform/Sockets.h"
#include "platform/Time.h"
#include "platform/Wait.h"
#include "relay/analyzer/CAnalyzerThread.h"
#include "relay/analyzer/CPrivateListAnalyzer.h"
#include "relay/pool/CProxyMap.h"
#include "relay/pool/CTimerThread.h"
#include "rig/Loopback.h"

namespace anatest {
namespace {

using namespace std::chrono_literals;

// Gives a test a timer thread and a proxy pool built on it; the timer is declared first, so it is
// built before the pool and outlives it.
class PoolAnalyzerTest : public AnalyzerTest {
protected:
    // Clears the initialized flag before Init, so the pool reads the rows the test inserted into
    // its database.
    void OpenPool() {
        pool_.SetDBInitialized(false);
        pool_.Init();
    }

    CTimerThread timer_;
    CProxyMap pool_{timer_};
};

class AnalyzerThreadTest : public PoolAnalyzerTest {
protected:
    // Every test here checks without mixing chain kinds and against the fixture's judges.
    AnalyzerThreadTest() {
        host_.mixChain = false;
        analyzer_.GetConfig().setJudgeHosts(Judges());
    }

    // As the analyzer page starts it.
    void StartWithView() {
        // Reset comes before the settings and the start, so each run begins from a fresh analyzer.
        analyzer_.Reset();
        analyzer_.GetConfig().setTimeOut(2000);
        // Attaching the recording view routes the log and found messages to view_, where the tests
        // count them.
        analyzer_.GetProxyConfig().AttachWindow(view_.hwnd());
        ASSERT_TRUE(analyzer_.Start());
    }

    // Runs the analysis to its end (bounded); then the stored rows by port.
    std::map<std::uint16_t, std::vector<std::string>> AnalyseStoredRows() {
        StartWithView();
        // IsRunning is polled as well as the finished event, so the rows are read only after the
        // thread has stopped.
        EXPECT_EQ(platform::WaitForSingleObject(analyzer_.GetFinishedEvent(), 60000), platform::WAIT_OBJECT_0);
        EXPECT_TRUE(WaitUntil([&] { return !analyzer_.IsRunning(); }, 5s));
        return StoredRowsByPort();
    }

    // The stored rows by port: IP, Port, Type, Rank, FailReason, Country.
    std::map<std::uint16_t, std::vector<std::string>> StoredRowsByPort() {
        std::map<std::uint16_t, std::vector<std::string>> byPort;
        // Rows are keyed by the Port column parsed with stoi, so two stored rows with the same
        // port would collapse into one entry.
        for (auto& row : Rows("Proxy")) byPort[static_cast<std::uint16_t>(std::stoi(row[1]))] = row;
        return byPort;
    }

    srvtest::RecordingView view_;
    CAnalyzerThread analyzer_{pool_};
};

// Answers name lookups as the test says while it lives.
class ResolverGuard {
public:
    // Installs the test's resolver and keeps the one it replaced; the destructor puts that one
    // back even when an assertion ends the test early.
    explicit ResolverGuard(platform::HostResolver resolver)
        : previous_(platform::SetHostResolver(std::move(resolver))) {}
    ~ResolverGuard() { platform::SetHostResolver(previous_); }

private:
    platform::HostResolver previous_;
};

// A suffix longer than the text gives false instead of an out-of-range compare.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_F(AnalyzerThreadTest, StoresEveryUnanalysedProxyRankedOrFailed) {
    const std::uint16_t working = rig_.StartTinyproxy().port();
    const kvtest::RefusingPort deadPort;
    const kvtest::RefusingPort rankedPort;
    const std::uint16_t dead = deadPort.port();
    const std::uint16_t ranked = rankedPort.port();
    // Three rows: one of unknown type to analyse, one of known type and zero rank that nothing
    // answers, and one already ranked.
    pooltest::InsertRows(DatabasePath(), "Proxy",
                         {StoredRow(working, PROXY_TYPE_UNKNOWN, "0"), StoredRow(dead, PROXY_TYPE_HTTPS, "0"),
                          StoredRow(ranked, PROXY_TYPE_HTTPS, "10.000")});
    // A country range spanning the loopback number on both sides, so the working proxy's row gets
    // a country.
    pooltest::InsertCountry(DatabasePath(), kLoopbackNumber - 1, kLoopbackNumber + 1, "Loopland");
    OpenPool();

    auto byPort = AnalyseStoredRows();
    ASSERT_EQ(byPort.size(), 3u);
    EXPECT_EQ(byPort[working][2], "3");
    EXPECT_GT(std::stod(byPort[working][3]), 0);
    EXPECT_EQ(byPort[working][4], "");
    EXPECT_EQ(byPort[working][5], "Loopland");
    // A failed check stores rank -1, read back with one decimal, and the reason Timeout.
    EXPECT_EQ(byPort[dead][3], "-1.0");
    EXPECT_EQ(byPort[dead][4], "Timeout");
    // Ranked proxies of a known type are not analysed again.
    EXPECT_EQ(byPort[ranked][3], "10.0");

    // Only the working proxy joins the public HTTPS list; the failed row does not.
    const std::vector<CProxy*> listed = pool_.GetPublicLists().Https().Snapshot();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]->getPort(), working);

    EXPECT_EQ(view_.Count(WM_RELAY_PROXYCONFIG_FOUND), 2);
    EXPECT_TRUE(view_.WaitFor(WM_RELAY_PROXYCONFIG_END, 1, 5s));
    const std::string log = analyzer_.GetProxyConfig().getLog();
    // rfind from position 0 checks that the log starts with the begin line.
    EXPECT_EQ(log.rfind("Analysis Operation Begin\r\n", 0), 0u) << log;
    // Either verdict may be logged last, because the test does not fix the order in which the two
    // analysed proxies are checked.
    EXPECT_TRUE(EndsWith(log, "    Ok\r\nAnalysis Operation End\r\n") ||
                EndsWith(log, "    Failed\r\nAnalysis Operation End\r\n"))
        << log;
    EXPECT_GE(view_.Count(WM_RELAY_PROXYCONFIG_LOG), 10);
}

TEST_F(AnalyzerThreadTest, AnalysesAProxyStoredByItsHostName) {
    const std::uint16_t working = rig_.StartTinyproxy().port();
    const kvtest::RefusingPort refusingPort;
    const std::uint16_t refusing = refusingPort.port();
    std::atomic<int> lookups{0};
    // Counts every lookup; gone.hunted.test gets WSAHOST_NOT_FOUND, so its check fails while the
    // other name resolves to loopback.
    const ResolverGuard resolver([&lookups](const std::string& name, std::vector<std::uint32_t>& addresses) {
        ++lookups;
        if (name != "proxy.hunted.test") return platform::WSAHOST_NOT_FOUND;
        addresses.push_back(kvtest::LoopbackNetworkOrder());
        return 0;
    });
    pooltest::InsertRows(DatabasePath(), "Proxy",
                         {StoredRow(working, PROXY_TYPE_UNKNOWN, "0", "proxy.hunted.test"),
                          StoredRow(refusing, PROXY_TYPE_UNKNOWN, "0", "gone.hunted.test")});
    pooltest::InsertCountry(DatabasePath(), kLoopbackNumber - 1, kLoopbackNumber + 1, "Loopland");
    OpenPool();

    auto byPort = AnalyseStoredRows();
    ASSERT_EQ(byPort.size(), 2u);
    // The IP column keeps the stored host name and does not replace it with the resolved address.
    EXPECT_EQ(byPort[working][0], "proxy.hunted.test");
    EXPECT_EQ(byPort[working][2], "3");
    EXPECT_GT(std::stod(byPort[working][3]), 0);
    EXPECT_EQ(byPort[working][5], "Loopland");
    EXPECT_EQ(byPort[refusing][0], "gone.hunted.test");
    EXPECT_EQ(byPort[refusing][4], "Timeout");
    EXPECT_EQ(byPort[refusing][3], "-1.0");
    // At least two lookups, so both stored names were asked.
    EXPECT_GE(lookups.load(), 2);
}

TEST_F(AnalyzerThreadTest, StopEndsARunningAnalysisWithoutBlamingTheProxy) {
    // Stays silent for 25 s, longer than any timeout here, so only a stop can end the check in
    // time.
    kvtest::FakeUpstream silent(kvtest::FakeScript().Silence(std::chrono::seconds(25)));
    pooltest::InsertRows(DatabasePath(), "Proxy", {StoredRow(silent.port(), PROXY_TYPE_UNKNOWN, "0")});
    OpenPool();
    StartWithView();
    // With a 10 s timeout, an end within 5 s of the stop below can come only from the stop.
    analyzer_.GetConfig().setTimeOut(10000);
    // Two accepted connections show that the check is under way before the stop.
    ASSERT_TRUE(silent.WaitAccepted(2, 10s));

    const auto asked = std::chrono::steady_clock::now();
    // The stop flag is raised first, then Stop is called; Stop must return within 5 s.
    analyzer_.GetProxyConfig().setShouldStop(true);
    analyzer_.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 5s);
    EXPECT_FALSE(analyzer_.IsRunning());

    const std::string log = analyzer_.GetProxyConfig().getLog();
    EXPECT_NE(log.find("Analysis Operation Stopped By User!\r\n"), std::string::npos) << log;
    EXPECT_TRUE(EndsWith(log, "Analysis Operation End\r\n")) << log;
    const auto rows = Rows("Proxy");
    ASSERT_EQ(rows.size(), 1u);
    // The row stays as stored: type 1, rank 0 printed as 0.0, and no fail reason.
    EXPECT_EQ(rows[0][2], "1");
    EXPECT_EQ(rows[0][3], "0.0");
    EXPECT_EQ(rows[0][4], "");
    EXPECT_EQ(view_.Count(WM_RELAY_PROXYCONFIG_FOUND), 0);
}

TEST_F(AnalyzerThreadTest, CanRunAgainAfterAStop) {
    OpenPool();
    // Stop on an analyzer that never ran must still leave it able to start.
    analyzer_.Stop();
    StartWithView();
    ASSERT_EQ(platform::WaitForSingleObject(analyzer_.GetFinishedEvent(), 10000), platform::WAIT_OBJECT_0);
    EXPECT_TRUE(WaitUntil([&] { return !analyzer_.IsRunning(); }, 5s));
    // With no stored rows, the log holds only the begin and end lines.
    EXPECT_EQ(analyzer_.GetProxyConfig().getLog(), "Analysis Operation Begin\r\nAnalysis Operation End\r\n");
}

TEST_F(AnalyzerThreadTest, EndsWithoutStoringFailuresWhileTheMachineIsOffline) {
    const kvtest::RefusingPort firstPort;
    const kvtest::RefusingPort secondPort;
    pooltest::InsertRows(DatabasePath(), "Proxy",
                         {StoredRow(firstPort.port(), PROXY_TYPE_HTTPS, "0"),
                          StoredRow(secondPort.port(), PROXY_TYPE_SOCKS5, "-1.000")});
    OpenPool();
    // Set after the pool opens, so only the analysis sees the machine as offline.
    host_.connected = false;

    auto byPort = AnalyseStoredRows();
    ASSERT_EQ(byPort.size(), 2u);
    // Both rows keep their stored type and rank, and the first gets no fail reason.
    EXPECT_EQ(byPort[firstPort.port()][2], "3");
    EXPECT_EQ(byPort[firstPort.port()][3], "0.0");
    EXPECT_EQ(byPort[firstPort.port()][4], "");
    EXPECT_EQ(byPort[secondPort.port()][2], "5");
    EXPECT_EQ(byPort[secondPort.port()][3], "-1.0");
    EXPECT_EQ(view_.Count(WM_RELAY_PROXYCONFIG_FOUND), 0);
    const std::string log = analyzer_.GetProxyConfig().getLog();
    EXPECT_TRUE(EndsWith(log, "No Internet Connection found!\r\nTry again later!\r\nAnalysis Operation End\r\n"))
        << log;
    // One check found the network gone; the rest were not tried.
    EXPECT_EQ(log.find(" Checking "), log.rfind(" Checking ")) << log;
}

// The machine sleeps (a laptop's lid closed) while a proxy is checked: the
// check's connections die with the sleep, whatever the proxy is worth. Its
// stored row stays as it was, and the analysis goes on with the next.
TEST_F(AnalyzerThreadTest, LeavesAProxyWhoseCheckTheMachineSleptThroughAsItWas) {
    // Accepts, stays silent for a second, then closes, as a connection lost in the sleep would.
    kvtest::FakeUpstream diesWithTheSleep(kvtest::FakeScript().Silence(1s).Close());
    const kvtest::RefusingPort refusing;
    pooltest::InsertRows(DatabasePath(), "Proxy",
                         {StoredRow(diesWithTheSleep.port(), PROXY_TYPE_HTTPS, "0"),
                          StoredRow(refusing.port(), PROXY_TYPE_SOCKS5, "0", "127.0.0.2")});
    OpenPool();
    StartWithView();
    ASSERT_TRUE(diesWithTheSleep.WaitAccepted(1, 10s));
    // Adds ten minutes of suspended time while the check is waiting.
    platform::time_test::AddSuspended(10min);
    ASSERT_EQ(platform::WaitForSingleObject(analyzer_.GetFinishedEvent(), 60000), platform::WAIT_OBJECT_0);
    ASSERT_TRUE(WaitUntil([&] { return !analyzer_.IsRunning(); }, 5s));

    auto byPort = StoredRowsByPort();
    ASSERT_EQ(byPort.size(), 2u);
    EXPECT_EQ(byPort[diesWithTheSleep.port()][2], "3");
    EXPECT_EQ(byPort[diesWithTheSleep.port()][3], "0.0");
    EXPECT_EQ(byPort[diesWithTheSleep.port()][4], "");
    // The next row is still checked after the slept-through one and fails as usual.
    EXPECT_EQ(byPort[refusing.port()][4], "Timeout");
    EXPECT_EQ(byPort[refusing.port()][3], "-1.0");
}

// Private lists are analysed by a CPrivateListAnalyzer that the pool owns, not by an analyzer
// thread.
class PrivateListTest : public PoolAnalyzerTest {};

TEST_F(PrivateListTest, KeepsThePrivateListsWhileTheMachineIsOffline) {
    const kvtest::RefusingPort refusing;
    // Two private rows share one refusing port and differ by IP and type.
    pooltest::InsertRows(DatabasePath(), "KVList",
                         {StoredRow(refusing.port(), PROXY_TYPE_HTTPS, "10.000"),
                          StoredRow(refusing.port(), PROXY_TYPE_SOCKS4, "10.000", "127.0.0.2")});
    OpenPool();
    host_.connected = false;
    // A raw pointer is kept before ownership moves to the pool, so the test can poll IsRunning.
    auto owned = std::make_unique<CPrivateListAnalyzer>(&pool_);
    CPrivateListAnalyzer* analyzer = owned.get();
    pool_.SetPrivateListAnalyzer(std::move(owned));
    pool_.AnalyzePrivateList();
    ASSERT_TRUE(WaitUntil([&] { return !analyzer->IsRunning(); }, 60s));
    // A pass made offline still counts as analysed, and both lists keep their proxies.
    EXPECT_TRUE(pool_.GetIsPrivateAnalyzed());
    EXPECT_EQ(pool_.CopyPrivateList(PROXY_TYPE_HTTPS).size(), 1u);
    EXPECT_EQ(pool_.CopyPrivateList(PROXY_TYPE_SOCKS4).size(), 1u);
}

TEST_F(PrivateListTest, FailedPrivateProxiesLeaveTheirLists) {
    host_.mixChain = false;
    const std::uint16_t working = rig_.StartTinyproxy().port();
    // Answers the first request with kLyingReply and closes.
    kvtest::FakeUpstream lying(kvtest::FakeScript().ExpectUntil("\r\n\r\n").Send(kLyingReply).Close());
    const kvtest::RefusingPort refusing;
    pooltest::InsertRows(DatabasePath(), "KVList",
                         {StoredRow(working, PROXY_TYPE_HTTPS, "0.5"),
                          StoredRow(refusing.port(), PROXY_TYPE_HTTPS, "10.000", "127.0.0.2"),
                          StoredRow(lying.port(), PROXY_TYPE_HTTP, "10.000")});
    OpenPool();
    // Before the analysis, the HTTPS list holds the working and the refusing proxy.
    ASSERT_EQ(pool_.CopyPrivateList(PROXY_TYPE_HTTPS).size(), 2u);
    ASSERT_EQ(pool_.CopyPrivateList(PROXY_TYPE_HTTP).size(), 1u);

    auto owned = std::make_unique<CPrivateListAnalyzer>(&pool_);
    CPrivateListAnalyzer* analyzer = owned.get();
    analyzer->GetConfig().setJudgeHosts(Judges());
    // The pool is not marked analysed until a pass has run.
    EXPECT_FALSE(pool_.GetIsPrivateAnalyzed());
    pool_.SetPrivateListAnalyzer(std::move(owned));
    pool_.AnalyzePrivateList();
    ASSERT_TRUE(WaitUntil([&] { return !analyzer->IsRunning(); }, 60s));
    EXPECT_TRUE(pool_.GetIsPrivateAnalyzed());

    const std::vector<CProxy*> https = pool_.CopyPrivateList(PROXY_TYPE_HTTPS);
    ASSERT_EQ(https.size(), 1u);
    EXPECT_EQ(https[0]->getPort(), working);
    // Ranked again by its response time.
    EXPECT_GT(https[0]->getRank(), 0.5);
    // The lying HTTP proxy failed, so it left its list.
    EXPECT_TRUE(pool_.CopyPrivateList(PROXY_TYPE_HTTP).empty());
    // Private proxies are never stored in the public table.
    EXPECT_TRUE(Rows("Proxy").empty());
}

// A private proxy whose check the machine slept through stays listed.
TEST_F(PrivateListTest, KeepsAProxyWhoseCheckTheMachineSleptThrough) {
    kvtest::FakeUpstream diesWithTheSleep(kvtest::FakeScript().Silence(1s).Close());
    pooltest::InsertRows(DatabasePath(), "KVList", {StoredRow(diesWithTheSleep.port(), PROXY_TYPE_HTTPS, "10.000")});
    OpenPool();
    auto owned = std::make_unique<CPrivateListAnalyzer>(&pool_);
    CPrivateListAnalyzer* analyzer = owned.get();
    pool_.SetPrivateListAnalyzer(std::move(owned));
    pool_.AnalyzePrivateList();
    ASSERT_TRUE(diesWithTheSleep.WaitAccepted(1, 10s));
    platform::time_test::AddSuspended(10min);
    ASSERT_TRUE(WaitUntil([&] { return !analyzer->IsRunning(); }, 60s));
    const std::vector<CProxy*> https = pool_.CopyPrivateList(PROXY_TYPE_HTTPS);
    ASSERT_EQ(https.size(), 1u);
    // The rank stays at the stored 10.0, because the slept-through check changed nothing.
    EXPECT_EQ(https[0]->getRank(), 10.0);
}

TEST_F(PrivateListTest, StopEndsThePrivateAnalysis) {
    kvtest::FakeUpstream silent(kvtest::FakeScript().Silence(std::chrono::seconds(25)));
    pooltest::InsertRows(DatabasePath(), "KVList", {StoredRow(silent.port(), PROXY_TYPE_HTTPS, "10.000")});
    OpenPool();
    pool_.SetPrivateListAnalyzer(std::make_unique<CPrivateListAnalyzer>(&pool_));
    pool_.AnalyzePrivateList();
    // Two accepted connections show the private check is waiting on the silent upstream.
    ASSERT_TRUE(silent.WaitAccepted(2, 10s));

    const auto asked = std::chrono::steady_clock::now();
    // Must return within 5 s although the upstream stays silent for 25 s.
    pool_.StopAnalyzingPrivateList();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 5s);
    // A stopped check removes nothing.
    EXPECT_EQ(pool_.CopyPrivateList(PROXY_TYPE_HTTPS).size(), 1u);
}

}  // namespace
}  // namespace anatest
