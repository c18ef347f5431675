#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <sched.h>
#include <sqlite3.h>
#include <sys/socket.h>

#include "engine/EngineFixture.h"
#include "platform/InternetOptions.h"
#include "platform/Time.h"
#include "pool/PoolFixture.h"
#include "relay/engine/CBaseServer.h"
#include "relay/engine/CProxyServer.h"
#include "relay/engine/CUtilThread.h"
#include "relay/engine/EngineMessages.h"
#include "relay/pool/CProxy.h"
#include "relay/pool/ProxyDatabaseFile.h"
#include "rig/Loopback.h"
#include "rig/LoopbackClient.h"

namespace {

using namespace std::chrono_literals;
using srvtest::EngineSettings;

constexpr const char* kPortInUseText =
    "The specified port and IP address are used by a different application.\n"
    "Please modify Kavelin settings and try again.\n";

// The system browser's proxy address as the configurator left it.
std::string BrowserProxy() {
    platform::InternetPerConnOptionList list;
    list.options.resize(1);
    list.options[0].dwOption = platform::INTERNET_PER_CONN_PROXY_SERVER;
    if (!platform::InternetQueryPerConnOptions(list)) return {};
    return list.options[0].text.value_or("");
}

bool Accepts(std::uint16_t port) {
    kvtest::LoopbackClient client;
    return client.Connect(port, 2s);
}

// A listener of another program on a loopback port.
kvtest::UniqueFd OccupyPort(std::uint16_t& port) {
    kvtest::UniqueFd fd(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return {};
    socklen_t length = sizeof address;
    ::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&address), &length);
    ::listen(fd.get(), 5);
    port = ntohs(address.sin_port);
    return fd;
}

class EngineHostTest : public srvtest::EngineTest {};

TEST_F(EngineHostTest, StartReportsRunningAndPointsTheBrowserAtTheListener) {
    StartRunningEngine({.autoIE = true});
    EXPECT_TRUE(Accepts(port()));
    EXPECT_NE(BrowserProxy().find(std::to_string(port())), std::string::npos) << BrowserProxy();
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(EngineHostTest, SecondStartWhileRunningStartsNothing) {
    StartRunningEngine();
    CBaseServer::mpProxyServer.load()->StartServer();
    CBaseServer::mpProxyServer.load()->StopServer();
    ASSERT_TRUE(view_.WaitFor(WM_RELAY_SERVER_STOPPED, 1, srvtest::kEngineLimit));
    EXPECT_EQ(view_.Count(WM_RELAY_SERVER_RUNNING), 1);
    EXPECT_FALSE(Accepts(port()));
}

// Starts and stops queued faster than they run (a script on the automation
// object, a hurried hand on the toolbar): each one points every client
// program at the relay or gives it back, so a run of them waiting back to
// back comes to one stop and, when the last asks for it, one start.
TEST_F(EngineHostTest, StartsAndStopsQueuedBackToBackComeToOneStopAndOneStart) {
    StartRunningEngine();
    CProxyServer* server = CBaseServer::mpProxyServer.load();
    {
        // The first stop waits inside the engine for the settings while
        // the run queues behind it.
        std::lock_guard lock(CBaseServer::mSettingsCS);
        server->StopServer();
        const auto limit = std::chrono::steady_clock::now() + srvtest::kEngineLimit;
        while (!CProxyServer::getStopFlag() && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_TRUE(CProxyServer::getStopFlag());
        for (int i = 0; i < 50; ++i) {
            server->StartServer();
            server->StopServer();
        }
        server->StartServer();
    }
    ASSERT_TRUE(view_.WaitFor(WM_RELAY_SERVER_RUNNING, 2, srvtest::kEngineLimit));
    EXPECT_TRUE(Accepts(port()));
    StopEngine();
    // Every notice of the engine is in once a later post has arrived.
    constexpr platform::UINT kLast = platform::WM_APP + 1;
    platform::PostMessage(view_.hwnd(), kLast, 0, 0);
    ASSERT_TRUE(view_.WaitFor(kLast, 1, srvtest::kEngineLimit));
    EXPECT_EQ(view_.Count(WM_RELAY_SERVER_RUNNING), 2);
    EXPECT_EQ(view_.Count(WM_RELAY_SERVER_STOPPED), 2) << "the first stop and the run's (the end tells none)";
}

TEST_F(EngineHostTest, BusyPortGivesElevenAttemptsTheMessageBoxAndStopped) {
    std::uint16_t busy = 0;
    const kvtest::UniqueFd other = OccupyPort(busy);
    ASSERT_TRUE(other);
    const platform::DWORD started = platform::GetTickCount();
    StartEngine({.port = busy, .autoIE = true});
    ASSERT_TRUE(view_.WaitFor(WM_RELAY_SERVER_STOPPED, 1, srvtest::kEngineLimit));
    // Ten pauses of 200 ms lie between the eleven attempts.
    EXPECT_GE(platform::GetTickCount() - started, 1900u);
    EXPECT_EQ(view_.Count(WM_RELAY_SERVER_RUNNING), 0);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kPortInUseText);
    EXPECT_EQ(boxes[0].caption, "Kavelin");
    EXPECT_EQ(boxes[0].type, platform::MB_OK | platform::MB_ICONINFORMATION);
    // Nothing serves the browser, so it keeps its own settings.
    EXPECT_EQ(BrowserProxy().find(std::to_string(busy)), std::string::npos) << BrowserProxy();
}

TEST_F(EngineHostTest, SettingsChangeRestartsOnTheNewPort) {
    StartRunningEngine();
    const std::uint16_t first = port();
    const std::uint16_t second = kvtest::FreeLoopbackPort();
    CSettings changed = MakeSettings({}, second);
    CBaseServer::ApplySettings(changed);
    ASSERT_TRUE(CBaseServer::mpProxyServer.load()->HandleSettingsChange());
    ASSERT_TRUE(view_.WaitFor(WM_RELAY_SERVER_RUNNING, 2, srvtest::kEngineLimit));
    EXPECT_EQ(view_.Count(WM_RELAY_SERVER_STOPPED), 1);
    EXPECT_TRUE(Accepts(second));
    EXPECT_FALSE(Accepts(first));
}

// The preparations a host may make before the first start, on a server
// whose thread is not running: both read the stored settings.
TEST_F(EngineHostTest, StartAndPreRunServerReadTheStoredSettingsAndPreRunPointsTheBrowser) {
    ASSERT_TRUE(CBaseServer::InitEngine());
    const std::uint16_t listener = kvtest::FreeLoopbackPort();
    CSettings settings = MakeSettings({.autoIE = true}, listener);
    CBaseServer::ApplySettings(settings);
    const auto storedPort = [] {
        std::lock_guard lock(CBaseServer::mSettingsCS);
        return CBaseServer::mSettings.getPrivacySettings()->mListenerPort;
    };
    const auto changeInMemory = [] {
        std::lock_guard lock(CBaseServer::mSettingsCS);
        CBaseServer::mSettings.getPrivacySettings()->mListenerPort = 1;
    };
    {
        CProxyServer server;
        changeInMemory();
        EXPECT_TRUE(server.Start());
        EXPECT_FALSE(server.IsRunning());
        EXPECT_EQ(storedPort(), listener);
        EXPECT_EQ(BrowserProxy(), "");

        changeInMemory();
        CProxyServer::setStopFlag(true);
        server.PreRunServer();
        EXPECT_FALSE(CProxyServer::getStopFlag());
        EXPECT_EQ(storedPort(), listener);
        EXPECT_NE(BrowserProxy().find(std::to_string(listener)), std::string::npos) << BrowserProxy();
        CBaseServer::ResetAutoConfigSettings();
    }
    CBaseServer::ExitEngine();
}

TEST_F(EngineHostTest, UtilThreadStoresPublicProxiesAndKeepsOrFreesAsTold) {
    StartRunningEngine();
    CProxy kept("192.0.2.7", 3128, PROXY_TYPE_HTTP);
    kept.setIsPrivate(true);
    auto stored = std::make_unique<CProxy>("192.0.2.8", 1080, PROXY_TYPE_SOCKS5);
    auto privateOne = std::make_unique<CProxy>("192.0.2.9", 8080, PROXY_TYPE_HTTP);
    privateOne->setIsPrivate(true);
    ASSERT_TRUE(CUtilThread::PostToThread(WM_RELAY_ADD_PROXY, 0, reinterpret_cast<platform::LPARAM>(&kept)));
    ASSERT_TRUE(CUtilThread::PostToThread(WM_RELAY_ADD_PROXY, 1, reinterpret_cast<platform::LPARAM>(stored.release())));
    ASSERT_TRUE(
        CUtilThread::PostToThread(WM_RELAY_ADD_PROXY, 1, reinterpret_cast<platform::LPARAM>(privateOne.release())));
    // A status notice queued behind them marks their end.
    ASSERT_TRUE(CUtilThread::PostToThread(WM_RELAY_TOOLBAR_STATUS, 0, 0));
    ASSERT_TRUE(view_.WaitFor(WM_RELAY_SERVER_RUNNING, 2, 5s));
    EXPECT_EQ(kept.getPort(), 3128);
    const auto rows = pooltest::Query(ProxyDatabasePath(), "SELECT IP, Port FROM Proxy ORDER BY IP");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "192.0.2.8");
}

// Proxies the user deleted from the pool list are gone from the pool even
// when the panel exits before the util thread came to their removal.
TEST_F(EngineHostTest, UtilThreadRemovesTheQueuedProxiesWhenItEnds) {
    constexpr int kRows = 40;
    std::vector<pooltest::Row> rows;
    for (int i = 0; i < kRows; ++i) rows.push_back({.ip = "192.0.2." + std::to_string(i + 1), .port = "3128"});
    rows.push_back({.ip = "192.0.2.200", .port = "3128"});
    StartRunningEngine();
    pooltest::InsertRows(ProxyDatabasePath(), "Proxy", rows);
    // The exit has begun: the util thread takes at most the first of them.
    CProxyServer::m_bShuttingDown.store(true);
    for (int i = 0; i < kRows; ++i) {
        auto proxy = std::make_unique<CProxy>(rows[static_cast<std::size_t>(i)].ip.c_str(), 3128,
                                              PROXY_TYPE_UNKNOWN, "unknown");
        ASSERT_TRUE(
            CUtilThread::PostToThread(WM_RELAY_REMOVE_PROXY, 1, reinterpret_cast<platform::LPARAM>(proxy.release())));
    }
    StopEngine();
    const auto left = pooltest::Query(ProxyDatabasePath(), "SELECT IP FROM Proxy");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0][0], "192.0.2.200");
}

// How many write transactions the file has seen: SQLite counts them in the
// file's header (a big-endian number at byte 24).
std::uint32_t FileChangeCount(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char bytes[28] = {};
    in.read(reinterpret_cast<char*>(bytes), sizeof bytes);
    return std::uint32_t{bytes[24]} << 24 | std::uint32_t{bytes[25]} << 16 | std::uint32_t{bytes[26]} << 8 |
           std::uint32_t{bytes[27]};
}

// A selection deleted on the pool list reaches the util thread as a run of
// removals: they are removed together, not with a commit each (which kept
// the thread and the toolbar notices behind it busy for a minute), and a
// store queued between two removals keeps its place.
TEST_F(EngineHostTest, UtilThreadRemovesARunOfQueuedProxiesTogetherAndInOrder) {
    constexpr int kRows = 40;
    std::vector<pooltest::Row> rows;
    for (int i = 0; i < kRows; ++i) rows.push_back({.ip = "192.0.2." + std::to_string(i + 1), .port = "3128"});
    rows.push_back({.ip = "192.0.2.200", .port = "3128"});
    StartRunningEngine();
    pooltest::InsertRows(ProxyDatabasePath(), "Proxy", rows);
    const auto post = [](platform::UINT message, const char* ip) {
        auto proxy = std::make_unique<CProxy>(ip, 3128, PROXY_TYPE_HTTP, "unknown");
        ASSERT_TRUE(CUtilThread::PostToThread(message, 1, reinterpret_cast<platform::LPARAM>(proxy.release())));
    };
    // Another program holds the file while they are queued: the util
    // thread waits at its first removal until all of them are there.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(ProxyDatabasePath().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const std::uint32_t before = FileChangeCount(ProxyDatabasePath());
    for (int i = 0; i < kRows; ++i) post(WM_RELAY_REMOVE_PROXY, rows[static_cast<std::size_t>(i)].ip.c_str());
    post(WM_RELAY_ADD_PROXY, "192.0.2.50");
    post(WM_RELAY_REMOVE_PROXY, "192.0.2.50");
    ASSERT_TRUE(CUtilThread::PostToThread(WM_RELAY_TOOLBAR_STATUS, 0, 0));
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    ASSERT_TRUE(view_.WaitFor(WM_RELAY_SERVER_RUNNING, 2, 10s));

    const auto left = pooltest::Query(ProxyDatabasePath(), "SELECT IP FROM Proxy");
    ASSERT_EQ(left.size(), 1u) << "the store came after the removal queued behind it";
    EXPECT_EQ(left[0][0], "192.0.2.200");
    // At most: the first removal alone, the rest of the run, the store and
    // the last removal.
    EXPECT_LE(FileChangeCount(ProxyDatabasePath()) - before, 4u);
}

// Clients on this host go on to their next step before the relay's threads
// take their message: neither the proxy-server thread nor the util thread
// it posts to preempts the thread that woke it.
TEST_F(EngineHostTest, ProxyServerAndUtilThreadsDoNotPreemptOnWake) {
    StartRunningEngine();
    for (const platform::DWORD id : {CBaseServer::mpProxyServer.load()->thread().id(),
                                     CBaseServer::mpUtilThread.load()->thread().id()}) {
        ASSERT_NE(id, 0u);
        EXPECT_EQ(::sched_getscheduler(static_cast<pid_t>(id)), SCHED_BATCH) << "thread " << id;
    }
}

}  // namespace
