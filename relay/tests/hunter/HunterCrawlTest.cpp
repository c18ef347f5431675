// The hunter against pages served on loopback: the crawl's depth, the links
// it follows and refuses, downloads that stall or grow too big, stops, the
// status lines of each download, and the proxies that reach the pool
// database.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/RecordingView.h"
#include "hunter/HunterFixture.h"
#include "http/HttpTestBytes.h"
#include "platform/Root.h"
#include "platform/SafeFile.h"
#include "platform/UrlCache.h"
#include "relay/analyzer/CAnalyzerThread.h"
#include "relay/analyzer/CProxyConfig.h"
#include "relay/engine/CBaseServer.h"
#include "relay/hunter/CUrlDownloadMoniker.h"
#include "relay/hunter/CUrlNode.h"
#include "rig/FakeUpstream.h"
#include "rig/Loopback.h"
#include "support/ScopedLocale.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using huntertest::Found;
using huntertest::HunterCrawlTest;
using huntertest::LowResources;
using huntertest::Page;

TEST_F(HunterCrawlTest, CrawlsDownToTheConfiguredDepth) {
    const std::string base = Serve({
        {"a.html", Page("11.1.1.1:8001", {"@ORIGIN@/b.html", "@ORIGIN@/B.html", "@ORIGIN@/b.html#list"})},
        {"b.html", Page("22.2.2.2</td><td>8002", {"@ORIGIN@/c.html", "@ORIGIN@/a.html"})},
        {"c.html", Page("33.3.3.3:8003", {"@ORIGIN@/d.html"})},
        {"d.html", Page("44.4.4.4:8004", {})},
    });
    struct Case {
        int depth;
        bool limitDepth;
        Found found;
        int downloads;
    };
    const Case cases[] = {
        {0, true, {"11.1.1.1:8001"}, 1},
        {1, true, {"11.1.1.1:8001", "22.2.2.2:8002"}, 2},
        {2, true, {"11.1.1.1:8001", "22.2.2.2:8002", "33.3.3.3:8003"}, 3},
        {2, false, {"11.1.1.1:8001"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("depth " + std::to_string(c.depth) + (c.limitDepth ? "" : " unlimited flag off"));
        CBaseServer::m_ProxyPool.IDeleteAllProxies();
        Configure(eUserURL, base + "/A.html", c.depth, c.limitDepth);
        Hunt();
        EXPECT_EQ(Stored(), c.found);
        EXPECT_EQ(hunter().GetDownloadCount(), c.downloads);
    }
    // Pages are kept in the program folder under names made of the address.
    EXPECT_TRUE(fs::exists(platform::ProgramFolder() /
                           ("http___127_0_0_1_" + base.substr(base.rfind(':') + 1) + "_a_html")));
}

// The names of the page files in the program folder.
std::set<std::string> PageFiles() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(platform::ProgramFolder())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("http___", 0) == 0) names.insert(name);
    }
    return names;
}

// A site whose links carry a session id names other pages on every visit:
// the program folder keeps the pages of the last full hunt, not one more
// file a hunt. A stopped hunt removes nothing; other files stay.
TEST_F(HunterCrawlTest, KeepsThePageFilesOfTheLastFullHuntOnly) {
    const std::string base = Serve({{"next.html", Page("55.5.5.5:8005", {})}});
    kvtest::WriteFile(platform::ProgramFolder() / "notes.txt", "kept");
    const std::string prefix = "http___127_0_0_1_" + base.substr(base.rfind(':') + 1) + "_";
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("hunt " + std::to_string(round));
        const std::string n = std::to_string(round);
        kvtest::WriteFile(OriginFolder() / ("list" + n + ".html"), Page("", {base + "/next.html?sid=" + n}));
        Configure(eUserURL, base + "/list" + n + ".html", 1);
        Hunt();
        EXPECT_EQ(PageFiles(), (std::set<std::string>{prefix + "list" + n + "_html", prefix + "next_html_sid=" + n}));
    }
    EXPECT_TRUE(fs::exists(platform::ProgramFolder() / "notes.txt"));
    EXPECT_TRUE(fs::exists(DatabasePath()));

    // A hunt stopped during its first download keeps the files it did not
    // reach.
    const std::set<std::string> before = PageFiles();
    kvtest::FakeUpstream silent(kvtest::FakeScript().ExpectUntil("\r\n\r\n").Silence(20s));
    Configure(eUserURL, "http://" + silent.Address() + "/wait.html", 1);
    ASSERT_TRUE(hunter().Start());
    ASSERT_TRUE(silent.WaitAccepted(1, 5000ms));
    EXPECT_TRUE(hunter().Stop());
    EXPECT_EQ(PageFiles(), before);
}

// A hunt that could not download a page does not know where that page
// leads now: the files of the last full hunt stay.
TEST_F(HunterCrawlTest, KeepsEveryPageFileAfterAHuntWithAFailedDownload) {
    const std::string base = Serve({{"next.html", Page("55.5.5.5:8005", {})},
                                    {"list.html", Page("", {"@ORIGIN@/next.html"})}});
    Configure(eUserURL, base + "/list.html", 1);
    Hunt();
    const std::set<std::string> kept = PageFiles();
    ASSERT_EQ(kept.size(), 2u);

    const kvtest::RefusingPort refusing;
    Configure(eUserURL, "http://" + kvtest::LoopbackAddress(refusing.port()) + "/other.html", 1);
    Hunt();
    EXPECT_EQ(PageFiles(), kept);
}

// Offline every download fails alike: the hunt ends at the first one with
// one clear line, and the links of the earlier copy are not tried.
TEST_F(HunterCrawlTest, EndsAtTheFirstFailedDownloadWhileOffline) {
    const kvtest::RefusingPort refusing;
    const std::string base = "http://" + kvtest::LoopbackAddress(refusing.port());
    CUrlNode source;
    source.SetParams(platform::ProgramFolder().string(), base + "/list.html");
    kvtest::WriteFile(source.getFileName(), Page("66.6.6.6:8006", {base + "/a.html", base + "/b.html"}));
    host_.connected = false;
    srvtest::RecordingView view;
    hunter().getProxyConfig().AttachWindow(view.hwnd());
    Configure(eUserURL, base + "/list.html", 1);
    Hunt();

    const std::string log = hunter().getProxyConfig().getLog();
    EXPECT_EQ(log.find("File download Failed."), log.rfind("File download Failed.")) << log;
    const std::string end = "No InternetConnection found!\r\n";
    ASSERT_GE(log.size(), end.size()) << log;
    EXPECT_EQ(log.substr(log.size() - end.size()), end) << log;
    EXPECT_TRUE(view.WaitFor(WM_RELAY_PROXYCONFIG_END, 1, 2000ms));
    EXPECT_TRUE(fs::exists(source.getFileName()));
}

// A page that cannot be stored (a full disk) leaves the copy of an earlier
// hunt whole, the hunt goes on with it, and the program log says so.
TEST_F(HunterCrawlTest, PageThatCannotBeStoredKeepsTheEarlierCopyWhole) {
    const std::string base = Serve({{"list.html", Page("11.1.1.1:8001", {})}});
    Configure(eUserURL, base + "/list.html", 0);
    Hunt();
    const fs::path file =
        platform::ProgramFolder() / ("http___127_0_0_1_" + base.substr(base.rfind(':') + 1) + "_list_html");
    const std::string earlier = kvtest::ReadFile(file);
    ASSERT_NE(earlier.find("11.1.1.1:8001"), std::string::npos);

    kvtest::WriteFile(OriginFolder() / "list.html", Page("66.6.6.6:8006", {}));
    // Newer than the copy the first hunt was given, so the server sends it.
    fs::last_write_time(OriginFolder() / "list.html", fs::file_time_type::clock::now() + 10s);
    fs::remove(platform::ProgramFolder() / "Kavelin.log");
    platform::safefile_test::FailTemporaryFiles(true);
    Hunt();
    platform::safefile_test::FailTemporaryFiles(false);
    EXPECT_EQ(kvtest::ReadFile(file), earlier);
    EXPECT_NE(kvtest::ReadFile(platform::ProgramFolder() / "Kavelin.log").find("could not store the page " + base),
              std::string::npos);

    Hunt();
    EXPECT_NE(kvtest::ReadFile(file).find("66.6.6.6:8006"), std::string::npos) << "stored once the disk takes it";
}

// The hunter runs inside the control panel, under the user's locale. Page
// texts and addresses are lowered as in the C locale whatever it is: a
// Turkish one must neither keep 'I' nor make it a dotless i, or the typed
// address and the links name other pages and host names are stored
// differently.
TEST_F(HunterCrawlTest, HuntsTheSameUnderEveryLocale) {
    const std::string base = Serve({
        {"list.html", Page("PROXY.EXAMPLE.INFO:8080</td><td>33.3.3.3:8003", {"@ORIGIN@/LINKS.HTML"})},
        {"links.html", Page("IMG.Example.BIZ:3128</td><td>22.2.2.2:8002", {})},
    });
    const Found expected = {"proxy.example.info:8080", "33.3.3.3:8003", "img.example.biz:3128", "22.2.2.2:8002"};
    for (const char* name : {"C", kvtest::kUserLocales[0], kvtest::kUserLocales[1], kvtest::kUserLocales[2]}) {
        SCOPED_TRACE(name);
        const kvtest::ScopedLocale locale(name);
        if (!locale.Available()) GTEST_SKIP() << name << " is not generated on this system";
        CBaseServer::m_ProxyPool.IDeleteAllProxies();
        Configure(eUserURL, base + "/LIST.HTML", 1);
        Hunt();
        EXPECT_EQ(Stored(), expected);
        EXPECT_EQ(hunter().GetDownloadCount(), 2);
    }
}

TEST_F(HunterCrawlTest, FollowsOnlyLinksToWebPages) {
    kvtest::WriteFile(root() / "local.html", Page("55.5.5.5:8005", {}));
    const std::string base = Serve({
        {"a.html", Page("11.1.1.1:8001",
                        {"mailto:someone@example.com", "javascript:go('@ORIGIN@/b.html')",
                         "file://" + (root() / "local.html").string(), "#top", "x.asp?id=1",
                         "https://127.0.0.1:1/secure.html", "@ORIGIN@/c.html"})},
        {"b.html", Page("22.2.2.2:8002", {})},
        {"c.html", Page("33.3.3.3:8003", {})},
    });
    srvtest::RecordingView view;
    hunter().getProxyConfig().AttachWindow(view.hwnd());
    Configure(eUserURL, base + "/a.html", 1);
    Hunt();
    EXPECT_EQ(Stored(), (Found{"11.1.1.1:8001", "33.3.3.3:8003"}));
    EXPECT_EQ(hunter().GetDownloadCount(), 2);

    const std::string log = hunter().getProxyConfig().getLog();
    // The https link is tried as it is (no "http://" put in front) and fails.
    EXPECT_NE(log.find("\r\nhttps://127.0.0.1:1/secure.html\r\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("https://127.0.0.1:1/secure.html Downloaded"), std::string::npos);
    EXPECT_EQ(log.find("http://https"), std::string::npos);
    for (const char* never : {"mailto", "javascript", "file:", "x.asp", "#top"}) {
        EXPECT_EQ(log.find(never), std::string::npos) << never << "\n" << log;
    }
    EXPECT_EQ(view.Count(WM_RELAY_PROXYCONFIG_END), 1);
}

TEST_F(HunterCrawlTest, HandsEachFoundProxyToThePageOncePerHunt) {
    // Proxy pages repeat entries, and two addresses may serve one page.
    const std::string base = Serve({
        {"a.html", Page("11.1.1.1:8001</td><td>11.1.1.1:8001</td><td>22.2.2.2</td><td>8002",
                        {"@ORIGIN@/b.html", "@ORIGIN@/b.html?again"})},
        {"b.html", Page("22.2.2.2:8002</td><td>11.1.1.1 8001</td><td>33.3.3.3:8003", {})},
    });
    srvtest::RecordingView view;
    for (int hunt = 1; hunt <= 2; ++hunt) {
        SCOPED_TRACE("hunt " + std::to_string(hunt));
        view.Clear();
        hunter().getProxyConfig().AttachWindow(view.hwnd());
        Configure(eUserURL, base + "/a.html", 1);
        Hunt();
        EXPECT_EQ(hunter().GetDownloadCount(), 3);
        EXPECT_EQ(Stored(), (Found{"11.1.1.1:8001", "22.2.2.2:8002", "33.3.3.3:8003"}));
        EXPECT_EQ(view.Count(WM_RELAY_PROXYCONFIG_FOUND), 3);
    }
}

TEST_F(HunterCrawlTest, LocalFileSourceIsReadButItsFileLinksAreNot) {
    kvtest::WriteFile(root() / "Other.html", Page("66.6.6.6:8006", {}));
    kvtest::WriteFile(root() / "List.html",
                      Page("55.5.5.5 8005", {"file://" + (root() / "Other.html").string()}));
    Configure(eLocalFile, (root() / "List.html").string(), 1);
    Hunt();
    EXPECT_EQ(Stored(), (Found{"55.5.5.5:8005"}));
    EXPECT_EQ(hunter().GetDownloadCount(), 1);
}

TEST_F(HunterCrawlTest, LocalFileSourceIsReadWhateverItsFileIsNamed) {
    // Characters that mean something in an address (space, '#', '?', '%')
    // and names that are not ASCII or not UTF-8 at all.
    const std::string names[] = {"with space.html", "hash#mark.html", "query?mark.html", "per%41cent.html",
                                 "quote'\"`$HOME;&*.html", "-lead.html", "\xc3\xa9\xe4\xb8\xad\xe6\x96\x87.html",
                                 "lat\xe9.html"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        CBaseServer::m_ProxyPool.IDeleteAllProxies();
        kvtest::WriteFile(root() / "lists" / name, Page("55.5.5.5 8005", {}));
        Configure(eLocalFile, (root() / "lists" / name).string(), 0);
        Hunt();
        EXPECT_EQ(Stored(), (Found{"55.5.5.5:8005"}));
        EXPECT_EQ(hunter().GetDownloadCount(), 1);
    }
}

TEST_F(HunterCrawlTest, GivesUpOnStalledAndOversizePages) {
    hunter().SetPageLimits({.stallMs = 1000});
    kvtest::FakeUpstream stalled(kvtest::FakeScript()
                                     .ExpectUntil("\r\n\r\n")
                                     .Send("HTTP/1.0 200 OK\r\n\r\n<html>11.1.1.1:8001 ")
                                     .Silence(10s));
    Configure(eUserURL, "http://" + stalled.Address() + "/never-ends.html", 0);
    const auto started = std::chrono::steady_clock::now();
    Hunt();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 8s);
    EXPECT_EQ(hunter().GetDownloadCount(), 0);
    EXPECT_TRUE(Stored().empty());

    hunter().SetPageLimits({});
    const std::string big = "22.2.2.2:8002 " + std::string(4u * 1024u * 1024u, 'x');
    const std::string base = Serve({{"big.html", big}, {"fits.html", big.substr(0, 4u * 1024u * 1024u)}});
    Configure(eUserURL, base + "/big.html", 0);
    Hunt();
    EXPECT_EQ(hunter().GetDownloadCount(), 0);
    EXPECT_TRUE(Stored().empty());
    Configure(eUserURL, base + "/fits.html", 0);
    Hunt();
    EXPECT_EQ(hunter().GetDownloadCount(), 1);
    EXPECT_EQ(Stored(), (Found{"22.2.2.2:8002"}));
}

TEST_F(HunterCrawlTest, KeepsWaitingWhileDataKeepsArriving) {
    hunter().SetPageLimits({.stallMs = 1000});
    const std::string body = "<html>11.1.1.1:8001 " + std::string(20, ' ') + "</html>";
    kvtest::FakeUpstream slow(kvtest::FakeScript()
                                  .ExpectUntil("\r\n\r\n")
                                  .Send("HTTP/1.0 200 OK\r\n\r\n")
                                  .SendInPieces(body, 4, 300ms)
                                  .Close());
    Configure(eUserURL, "http://" + slow.Address() + "/slow.html", 0);
    Hunt();
    EXPECT_EQ(hunter().GetDownloadCount(), 1);
    EXPECT_EQ(Stored(), (Found{"11.1.1.1:8001"}));
}

TEST_F(HunterCrawlTest, ReadsPagesTheServerSendsCompressed) {
    const std::string page = Page("11.1.1.1:8001</td><td>22.2.2.2</td><td>8002", {});
    struct Case {
        const char* coding;
        std::string body;
    };
    const Case cases[] = {
        {"gzip", httptest::Gzip(page)},
        {"deflate", httptest::Deflate(page, false)},
        {"deflate", httptest::Deflate(page, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coding);
        CBaseServer::m_ProxyPool.IDeleteAllProxies();
        kvtest::FakeUpstream server(kvtest::FakeScript()
                                        .ExpectUntil("\r\n\r\n")
                                        .Send(std::string("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n") +
                                              "Content-Encoding: " + c.coding + "\r\nContent-Length: " +
                                              std::to_string(c.body.size()) + "\r\n\r\n" + c.body)
                                        .Close());
        Configure(eUserURL, "http://" + server.Address() + "/list.html", 0);
        Hunt();
        EXPECT_EQ(hunter().GetDownloadCount(), 1);
        EXPECT_EQ(Stored(), (Found{"11.1.1.1:8001", "22.2.2.2:8002"}));
    }
}

TEST_F(HunterCrawlTest, StopDuringADownloadEndsTheHuntWithTheEndMessage) {
    kvtest::FakeUpstream silent(kvtest::FakeScript().ExpectUntil("\r\n\r\n").Silence(20s));
    srvtest::RecordingView view;
    hunter().getProxyConfig().AttachWindow(view.hwnd());
    Configure(eUserURL, "http://" + silent.Address() + "/wait.html", 0);
    ASSERT_TRUE(hunter().Start());
    ASSERT_TRUE(silent.WaitAccepted(1, 5000ms));
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_TRUE(hunter().Stop());
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 5s);
    EXPECT_FALSE(hunter().IsRunning());
    EXPECT_TRUE(view.WaitFor(WM_RELAY_PROXYCONFIG_END, 1, 2000ms));
}

TEST_F(HunterCrawlTest, StartsTheAnalyzerAfterAHuntWhenAsked) {
    // No proxies on the page and none stored: the analyzer has nothing to
    // connect to and just reports its end.
    const std::string base = Serve({{"empty.html", Page("none here", {})}});
    srvtest::RecordingView view;
    CProxyConfig& analyzer = CBaseServer::mAnalyzerThread.GetProxyConfig();
    analyzer.AttachWindow(view.hwnd());
    Configure(eUserURL, base + "/empty.html", 0);
    hunter().SetAnalyzeAfterHunt(true);
    Hunt();
    EXPECT_FALSE(hunter().GetAnalyzeAfterHunt());
    EXPECT_TRUE(view.WaitFor(WM_RELAY_PROXYCONFIG_END, 1, 5000ms));
    CBaseServer::mAnalyzerThread.Stop();
    analyzer.DetachWindow();

    // Without the request the next hunt leaves the analyzer alone.
    view.Clear();
    analyzer.AttachWindow(view.hwnd());
    Hunt();
    EXPECT_FALSE(view.WaitFor(WM_RELAY_PROXYCONFIG_END, 1, 300ms));
    analyzer.DetachWindow();
}

// The log's lines for one page: its download's status lines, then the
// crawl's own two.
std::string PageLog(const std::string& address, const std::vector<std::string>& steps) {
    std::string log;
    for (const std::string& step : steps) log += step + "\r\r\n";
    return log + address + " Downloaded\r\n" + address + "\r\n";
}

TEST_F(HunterCrawlTest, LogsEachStepOfEveryDownloadInTheOrderItHappens) {
    const std::string base = Serve({
        {"a.html", Page("11.1.1.1:8001", {"@ORIGIN@/list", "@ORIGIN@/cached.html"})},
        {"list/index.html", Page("22.2.2.2:8002", {})},
        {"cached.html", Page("33.3.3.3:8003", {})},
    });
    // A first hunt keeps the page in the browser's cache; the origin's copy
    // then changes without a newer date.
    Configure(eUserURL, base + "/cached.html", 0);
    Hunt();
    const auto cachedCopy = platform::RetrieveUrlCacheEntryFile(base + "/cached.html");
    ASSERT_TRUE(cachedCopy.has_value());
    const fs::path served = OriginFolder() / "cached.html";
    const auto dated = fs::last_write_time(served);
    kvtest::WriteFile(served, Page("44.4.4.4:8004", {}));
    fs::last_write_time(served, dated);
    CBaseServer::m_ProxyPool.IDeleteAllProxies();

    srvtest::RecordingView view;
    hunter().getProxyConfig().AttachWindow(view.hwnd());
    Configure(eUserURL, base + "/a.html", 1);
    Hunt();
    const std::vector<std::string> fresh = {"Finding resource...", "Connecting...", "Sending request...",
                                            "Ending data download...", "File download complete."};
    EXPECT_EQ(hunter().getProxyConfig().getLog(),
              PageLog(base + "/a.html", fresh) +
                  PageLog(base + "/list",
                          {"Finding resource...", "Connecting...", "Sending request...",
                           "Server redirecting client...", "Connecting...", "Sending request...",
                           "Ending data download...", "File download complete."}) +
                  PageLog(base + "/cached.html",
                          {"Finding resource...", "Connecting...", "Sending request...", "Using cached copy...",
                           "Ending data download...", "File download complete."}));
    // The cached page is the copy the server confirmed.
    EXPECT_EQ(Stored(), (Found{"11.1.1.1:8001", "22.2.2.2:8002", "33.3.3.3:8003"}));

    // A newer page on the server replaces the copy.
    fs::last_write_time(served, dated + std::chrono::seconds(10));
    // Each hunt's end detaches the page.
    hunter().getProxyConfig().Reset();
    hunter().getProxyConfig().AttachWindow(view.hwnd());
    Configure(eUserURL, base + "/cached.html", 0);
    Hunt();
    EXPECT_EQ(hunter().getProxyConfig().getLog(), PageLog(base + "/cached.html", fresh));
    EXPECT_TRUE(Stored().count("44.4.4.4:8004"));
    EXPECT_EQ(kvtest::ReadFile(platform::RetrieveUrlCacheEntryFile(base + "/cached.html")->path),
              Page("44.4.4.4:8004", {}));
}

TEST_F(HunterCrawlTest, PageThatCannotGrowIsLoggedAsLowResources) {
    const std::string base = Serve({{"a.html", Page("11.1.1.1:8001", {})}});
    srvtest::RecordingView view;
    hunter().getProxyConfig().AttachWindow(view.hwnd());
    Configure(eUserURL, base + "/a.html", 0);
    {
        const LowResources low;
        Hunt();
    }
    EXPECT_EQ(hunter().getProxyConfig().getLog(),
              "Finding resource...\r\r\nConnecting...\r\r\nSending request...\r\r\nLow resources.\r\r\n"
              "File download Failed.\r\r\n" +
                  base + "/a.html\r\n");
    EXPECT_EQ(hunter().GetDownloadCount(), 0);
    EXPECT_TRUE(Stored().empty());
}

TEST(UrlDownloadMonikerTest, EachStatusCodeHasItsLine) {
    srvtest::RecordingView view;
    CProxyConfig bridge;
    bridge.AttachWindow(view.hwnd());
    int data = 0;
    CUrlDownloadMoniker moniker(bridge, [&data] { ++data; });
    for (unsigned long code = 0; code <= 50; ++code) moniker.OnProgress(code);
    EXPECT_EQ(bridge.getLog(),
              "Unknown binding status code!\r\r\n"      // 0
              "Finding resource...\r\r\n"               // 1
              "Connecting...\r\r\n"                     // 2
              "Server redirecting client...\r\r\n"      // 3
              "Ending data download...\r\r\n"           // 6
              "Using cached copy...\r\r\n"              // 10
              "Sending request...\r\r\n"                // 11
              "Unknown binding status code!\r\r\n"      // 30
              "Unknown binding status code!\r\r\n"      // 48
              "Unknown binding status code!\r\r\n"      // 49
              "Unknown binding status code!\r\r\n");    // 50
    // Data beginning and data arriving keep the download alive.
    EXPECT_EQ(data, 2);
}

TEST_F(HunterCrawlTest, HuntWithoutDownloadThreadEndsAtOnce) {
    hunter().Shutdown();
    Configure(eUserURL, "http://127.0.0.1:1/none.html", 0);
    const auto started = std::chrono::steady_clock::now();
    Hunt();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_EQ(hunter().GetDownloadCount(), 0);
}

}  // namespace
