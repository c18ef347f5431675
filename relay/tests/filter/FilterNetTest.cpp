/*
 * These tests run the whole engine and check filtering end to end. Curl or a raw loopback client
 * sends through the listener. LoopbackRig origins or scripted FakeUpstream peers answer. Each test
 * compares what the client got, what the origin received, and the counters from ReadCounters.
 * StartWithFilters clears every filter, lets the test or preset turn on its own, and waits for the
 * running notice, so requests can be sent as soon as it returns. Parameterised suites repeat cases
 * over refusals, presets and header shields, and small pieces make markers fall across reads.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/EngineFixture.h"
#include "filter/FilterFixture.h"
#include "http/HttpTestBytes.h"
#include "kvres/RelayStrings.h"
#include "relay/listeners/CRelayClientSock.h"
#include "relay/listeners/CRelayServerSock.h"
#include "rig/FakeUpstream.h"
#include "rig/LoopbackClient.h"
#include "rig/LoopbackRig.h"

namespace filtertest {
namespace {

using namespace std::chrono_literals;
using kvtest::FakeScript;
using kvtest::FakeUpstream;

// This is the head of a block page. The expected body is this head followed by the resource string
// of the page number the test names.
constexpr std::string_view kBlockHead = "HTTP/1.0 403 Forbidden\r\nContent-Type: text/html\r\n\r\n";
// Matched byte for byte: a refusal carries Content-Length 0 and closes the connection.
constexpr std::string_view kRefusedAnswer = "HTTP/1.0 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

// Content-Length is taken from the body. For example, "<p>ok</p>" gives Content-Length: 9.
std::string Response(std::string_view body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + std::string(body);
}

class FilterNetTest : public srvtest::EngineTest {
protected:
    // The log is static and outlives each test, so it is reset before this test's counters can be
    // read.
    FilterNetTest() { CBaseServer::m_FiltrationLog.ResetLog(); }
    // This runs before rig_ is destroyed, so the engine stops while the rig's origins still exist.
    ~FilterNetTest() override { StopEngine(); }

    // Every filter off but those adjust turns on.
    void StartWithFilters(const Adjust& adjust) {
        StartRunningEngine({.adjust = [adjust](CSettings& s) {
            CFiltrationSettings& f = *s.getFiltrationSettings();
            // Assigning a default CFiltrationSettings throws away what MakeSettings set,
            // incomingFilter included, so only adjust decides which filters are on.
            f = CFiltrationSettings{};
            adjust(f);
        }});
    }

    kvtest::CurlResult Curl(std::vector<std::string> args) {
        // Every curl run goes through the relay as its proxy.
        args.insert(args.begin(), {"-x", ProxyAddress()});
        return rig_.Curl(args, 30s);
    }

    kvtest::LoopbackRig rig_;
};

TEST_F(FilterNetTest, StopListedServerGetsPage1001AdServerPage1002AndImagesAre403) {
    const kvtest::Origin& origin = rig_.StartOrigin({{"page.bin", 20000}});
    StartWithFilters([](CFiltrationSettings& f) {
        f.mOutFiltration.SetEnable(1);
        f.mOutFiltration.SetEnableServerList(1);
        f.mOutFiltration.SetServerStopList({"stopped.example"});
        f.mInFiltration.setEnable(true);
        f.mInFiltration.setBlockBannerAdds(true);
        f.mInFiltration.setBlockImages(true);
        f.mInFiltration.mBanners.SetBlockedServerList({"ads.example"});
    });
    const struct {
        const char* host;
        unsigned page;
    } blocked[] = {{"www.Stopped.Example", 1001}, {"banners.ads.example", 1002}};
    for (const auto& b : blocked) {
        const kvtest::CurlResult got = Curl({"-i", "-H", std::string("Host: ") + b.host, origin.Url("page.bin")});
        EXPECT_EQ(got.exitCode, 0) << got.log;
        EXPECT_EQ(got.body, std::string(kBlockHead) + kvres::RelayStrings().LoadString(b.page)) << b.host;
    }
    kvtest::LoopbackClient client;
    ASSERT_TRUE(client.Connect(port()));
    // The image request goes by raw socket so that the exact refusal bytes and the close can be
    // checked.
    ASSERT_TRUE(client.SendAll("GET " + origin.Url("logo.gif") + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    // A refusal is an answer, never a silent close.
    EXPECT_EQ(client.ReadUntilClosed(10s), kRefusedAnswer);

    const kvtest::CurlResult passed = Curl({origin.Url("page.bin")});
    EXPECT_EQ(passed.exitCode, 0) << passed.log;
    EXPECT_TRUE(passed.body == origin.Content("page.bin"));
    // Only the passed request reached the origin.
    const std::string log = origin.peer().Log();
    // find equal to rfind means there is at most one GET in the log. The passed request makes it
    // exactly one.
    EXPECT_EQ(log.find("GET /"), log.rfind("GET /")) << log;
    EXPECT_EQ(ReadCounters(), (Counters{1, 0, 0, 1, 1, 0, 0, 0}));
}

// Entries as users type them into the lists: each still blocks its server
// through the listener, and the origin sees none of those requests.
TEST_F(FilterNetTest, EntriesWrittenAsUsersWriteThemBlockTheirServers) {
    const kvtest::Origin& origin = rig_.StartOrigin({{"page.bin", 100}});
    StartWithFilters([](CFiltrationSettings& f) {
        f.mOutFiltration.SetEnable(1);
        f.mOutFiltration.SetEnableServerList(1);
        f.mOutFiltration.SetServerStopList({"Stopped.Example", " https://www.Other.Example/path "});
        f.mInFiltration.setEnable(true);
        f.mInFiltration.setBlockBannerAdds(true);
        // Entries carry case, blanks, a scheme and path, a wildcard, a trailing dot and non-ASCII
        // bytes. The table below gives a host each entry must still block and the page that host
        // gets.
        f.mInFiltration.mBanners.SetCustomServerList({"*.ads.example", "b\xC3\xBC" "cher.example."});
    });
    const struct {
        const char* host;
        unsigned page;
    } blocked[] = {{"www.stopped.example", 1001},
                   {"cdn.www.other.example:8080", 1001},
                   {"banners.ads.example", 1002},
                   {"xn--bcher-kva.example", 1002}};
    for (const auto& b : blocked) {
        const kvtest::CurlResult got = Curl({"-i", "-H", std::string("Host: ") + b.host, origin.Url("page.bin")});
        EXPECT_EQ(got.exitCode, 0) << got.log;
        EXPECT_EQ(got.body, std::string(kBlockHead) + kvres::RelayStrings().LoadString(b.page)) << b.host;
    }
    const kvtest::CurlResult passed = Curl({origin.Url("page.bin")});
    EXPECT_EQ(passed.exitCode, 0) << passed.log;
    EXPECT_TRUE(passed.body == origin.Content("page.bin"));
    const std::string log = origin.peer().Log();
    EXPECT_EQ(log.find("GET /"), log.rfind("GET /")) << log;
}

// One plain request and one CONNECT tunnel (curl -p) carry the same headers. Only the plain one is
// filtered, and the origin sees the tunnel's headers unchanged.
TEST_F(FilterNetTest, FilteredTrafficArrivesChangedWhileATunnelIsByteExact) {
    const std::string page =
        "<html><title>Secret</title><script>alert(1)</script><a onclick=\"window.open('x')\">k</a></html>";
    FakeUpstream origin({FakeScript().ExpectUntil("\r\n\r\n").Send(Response(page)).Close()});
    StartWithFilters([](CFiltrationSettings& f) {
        f.mInFiltration.setEnable(true);
        f.mInFiltration.setBlockScripts(true);
        f.mInFiltration.setBlockPopUps(true);
        f.mInFiltration.setIsBlockTitle(true);
        f.mInFiltration.setBlockTitle("Safe");
        f.mOutFiltration.SetEnable(1);
        f.mOutFiltration.SetOsShield(1);
        f.mOutFiltration.SetDiabledCookies(1);
    });
    const std::string url = "http://127.0.0.1:" + std::to_string(origin.port()) + "/";
    const std::vector<std::string> headers = {"-A", "TestAgent/1.0", "-H", "Cookie: a=b"};

    std::vector<std::string> plainArgs = headers;
    plainArgs.push_back(url);
    const kvtest::CurlResult plain = Curl(plainArgs);
    EXPECT_EQ(plain.exitCode, 0) << plain.log;
    // The new title is padded to the old one's length: "Secret" (6) becomes "Safe" plus 2 blanks.
    // The 25-character script becomes 25 blanks, and window.open becomes 1;''.concat, which is
    // also 11 characters.
    EXPECT_EQ(plain.body, "<html><title>Safe  </title>" + std::string(25, ' ') +
                              "<a onclick=\"1;''.concat('x')\">k</a></html>");

    std::vector<std::string> tunnelArgs = headers;
    tunnelArgs.insert(tunnelArgs.begin(), "-p");
    tunnelArgs.push_back(url);
    const kvtest::CurlResult tunnelled = Curl(tunnelArgs);
    EXPECT_EQ(tunnelled.exitCode, 0) << tunnelled.log;
    EXPECT_EQ(tunnelled.body, page);

    ASSERT_TRUE(origin.WaitFinished(2, 10s));
    const auto sessions = origin.Sessions();
    // Session 0 is the plain request and session 1 the tunnel. In session 0, " TestAgent/1.0" is
    // 14 characters and turns into 14 blanks.
    ASSERT_EQ(sessions.size(), 2u);
    // Blanked values keep their field's line end.
    EXPECT_NE(sessions[0].received.find("\r\nUser-Agent:" + std::string(14, ' ') + "\r\n"), std::string::npos)
        << sessions[0].received;
    // " a=b", with its leading blank, is 4 characters, giving 4 blanks.
    EXPECT_NE(sessions[0].received.find("\r\nCookie:" + std::string(4, ' ') + "\r\n"), std::string::npos);
    EXPECT_NE(sessions[1].received.find("User-Agent: TestAgent/1.0\r\n"), std::string::npos) << sessions[1].received;
    EXPECT_NE(sessions[1].received.find("Cookie: a=b\r\n"), std::string::npos);
    EXPECT_EQ(ReadCounters(), (Counters{0, 1, 0, 0, 0, 0, 0, 1}));
}

// Scripts that only read a longer name beginning with a filtered one
// (the window that opened this one, the status bar object) run as they
// came; the pop-up call and the status text beside them go and are counted.
TEST_F(FilterNetTest, ScriptNamesThatOnlyBeginWithAFilteredNamePassUnchangedAndUncounted) {
    const std::string kept =
        "<script>\nif (window.opener) window.opener.focus();\nvar v = window.statusbar.visible;\n"
        "var o = window.openerName || window.onunloaded || document.onmousedowned;\n";
    // "window.status = 'x';" is 20 characters. It is the only kept-looking text that goes to
    // blanks; every longer name in kept must pass.
    const std::string page = kept + "window.status = 'x';\nwindow.open('/p');\n</script>";
    const std::string response = Response(page);
    // In pieces of 5, so that names are cut by reads.
    FakeUpstream origin({FakeScript().ExpectUntil("\r\n\r\n").SendInPieces(response, 5, 1ms).Close()});
    StartWithFilters([](CFiltrationSettings& f) {
        f.mInFiltration.setEnable(true);
        f.mInFiltration.setBlockPopUps(true);
        // The close-event and context-menu filters are on as well, but their names appear only
        // inside longer words such as onunloaded and onmousedowned, which must not be touched.
        f.mAdvancedFiltration.mRemoveStatusModifier = 1;
        f.mAdvancedFiltration.mDisableWndCloseupEvents = 1;
        f.mAdvancedFiltration.mRemoveContextMenu = 1;
    });
    const kvtest::CurlResult got = Curl({"-sS", "http://" + origin.Address() + "/opened.html"});
    EXPECT_EQ(got.exitCode, 0) << got.log;
    EXPECT_EQ(got.body, kept + std::string(20, ' ') + "\n1;''.concat('/p');\n</script>");
    EXPECT_EQ(ReadCounters(), (Counters{0, 1, 0, 0, 0, 1, 0, 0}));
}

// A pop-up name not followed by its call's "(" (a blank between, a bare
// reference) loses only the name: the script around it stays valid.
TEST_F(FilterNetTest, PopUpNameWithoutItsCallRightAfterItLeavesTheScriptValid) {
    // "window.open (u)" with a blank, the bare "window.open" and the real call are each replaced
    // by text of the same length. The three give a pop-up count of 3.
    const std::string page = "<script>function f() { window.open (u); }\nvar g = window.open;\nwindow.open('/p');</script>";
    FakeUpstream origin({FakeScript().ExpectUntil("\r\n\r\n").SendInPieces(Response(page), 4, 1ms).Close()});
    StartWithFilters([](CFiltrationSettings& f) {
        f.mInFiltration.setEnable(true);
        f.mInFiltration.setBlockPopUps(true);
    });
    const kvtest::CurlResult got = Curl({"-sS", "http://" + origin.Address() + "/page.html"});
    EXPECT_EQ(got.exitCode, 0) << got.log;
    EXPECT_EQ(got.body, "<script>function f() { 1;''.concat (u); }\nvar g = 1;''.concat;\n1;''.concat('/p');</script>");
    EXPECT_EQ(ReadCounters(), Only(PopUps, 3));
}

// A timer whose function body holds statements goes whole, up to its own
// ";": the rest of the script stays valid and runs.
TEST_F(FilterNetTest, TimerWithAFunctionBodyGoesWholeAndTheRestOfTheScriptStays) {
    // The whole setTimeout statement, up to and including its ";", becomes blanks of the same
    // length.
    const std::string timer = "window.setTimeout(function () { document.title = 't'; go(); }, 10);";
    const std::string rest = "\nif (ready) { window.setInterval(tick, 5) }\nshow();</script>";
    const std::string page = "<script>" + timer + rest;
    FakeUpstream origin({FakeScript().ExpectUntil("\r\n\r\n").SendInPieces(Response(page), 6, 1ms).Close()});
    StartWithFilters([](CFiltrationSettings& f) {
        f.mInFiltration.setEnable(true);
        f.mAdvancedFiltration.mDisableTimerScripts = 1;
    });
    const kvtest::CurlResult got = Curl({"-sS", "http://" + origin.Address() + "/page.html"});
    EXPECT_EQ(got.exitCode, 0) << got.log;
    // The 27-character setInterval call and the blank after it become 28 blanks. The closing "}"
    // stays, so the if block is still valid.
    EXPECT_EQ(got.body, "<script>" + std::string(timer.size(), ' ') + "\nif (ready) { " + std::string(28, ' ') +
                            "}\nshow();</script>");
}

// End tags as browsers read them: a script ended by "</script >" or
// "</SCRIPT" and a line break before its ">" goes, the page after it stays;
// a title so ended is replaced.
TEST_F(FilterNetTest, EndTagsWithBlanksEndScriptsAndTitlesAndThePageAfterThemStays) {
    // A title ended by "</title\n>" still takes the new title. "New" plus 5 blanks keeps the 8
    // characters of "Old page".
    const std::string title = "<html><head><title>Old page</title\n></head>";
    const std::string before = "<body><p>before</p>";
    const std::string script1 = "<script>var a = 1;</script >";
    const std::string script2 = "<script>b()</SCRIPT\n>";
    const std::string after1 = "<p>after one</p>";
    const std::string after2 = "<p>after two</p></body></html>";
    const std::string response = Response(title + before + script1 + after1 + script2 + after2);
    FakeUpstream origin({FakeScript().ExpectUntil("\r\n\r\n").SendInPieces(response, 3, 1ms).Close()});
    StartWithFilters([](CFiltrationSettings& f) {
        f.mInFiltration.setEnable(true);
        f.mInFiltration.setBlockScripts(true);
        f.mInFiltration.setIsBlockTitle(true);
        f.mInFiltration.setBlockTitle("New");
    });
    const kvtest::CurlResult got = Curl({"-sS", "http://" + origin.Address() + "/page.html"});
    EXPECT_EQ(got.exitCode, 0) << got.log;
    // Each script becomes blanks over its whole length, its odd end tag included, and the text
    // after it arrives as sent.
    EXPECT_EQ(got.body, "<html><head><title>New     </title\n></head>" + before + std::string(script1.size(), ' ') + after1 +
                            std::string(script2.size(), ' ') + after2);
}

// A request refused after another on the same connection: the answer to
// the one before goes out whole first, then the refusal, then the close.
struct RefusedInTurnCase {
    const char* name;
    Adjust adjust;
    std::string second;  // the request line and fields of the refused request
    // The exact bytes expected after the first request's whole answer.
    std::string_view answer;
};

// gtest prints a case by its name instead of dumping its bytes.
void PrintTo(const RefusedInTurnCase& c, std::ostream* out) { *out << c.name; }

// Two cases are refused by a filter. The third is refused because its Content-Length cannot be
// read, and it gets 400 with no filter on.
const RefusedInTurnCase kRefusedInTurnCases[] = {
    {"ScriptRequest",
     [](CFiltrationSettings& f) {
         f.mInFiltration.setEnable(true);
         f.mInFiltration.setBlockScripts(true);
     },
     "GET /menu.js HTTP/1.1\r\n", kRefusedAnswer},
    {"ImageRequest",
     [](CFiltrationSettings& f) {
         f.mInFiltration.setEnable(true);
         f.mInFiltration.setBlockImages(true);
     },
     "GET /logo.gif HTTP/1.1\r\n", kRefusedAnswer},
    {"UnreadableRequest", [](CFiltrationSettings&) {}, "POST /form HTTP/1.1\r\nContent-Length: many\r\n",
     "HTTP/1.0 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
};

class RefusedInTurnNetTest : public FilterNetTest, public ::testing::WithParamInterface<RefusedInTurnCase> {};

TEST_P(RefusedInTurnNetTest, PipelinedRefusalComesAfterTheWholeAnswerBeforeIt) {
    const RefusedInTurnCase& c = GetParam();
    // The 30000-byte body, sent in two parts 300 ms apart, keeps the first answer in flight while
    // the second request is read.
    const std::string body(30000, 'b');
    const std::string answer =
        "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
        body;
    // The answer comes in two parts, so the refused request is read while
    // the first one is still being answered.
    FakeUpstream origin({FakeScript()
                             .ExpectUntil("\r\n\r\n")
                             .Send(answer.substr(0, 1000))
                             .Silence(300ms)
                             .Send(answer.substr(1000))});
    StartWithFilters(c.adjust);
    const std::string host = "Host: 127.0.0.1:" + std::to_string(origin.port()) + "\r\n";
    kvtest::LoopbackClient client;
    ASSERT_TRUE(client.Connect(port()));
    // Both requests go in one send, the refused one right after the first one's blank line.
    ASSERT_TRUE(client.SendAll("GET /page HTTP/1.1\r\n" + host + "\r\n" + c.second + host + "\r\n"));
    // The read must hold the whole 200 answer followed directly by the refusal. An interleaving, a
    // missing refusal or an early close fails the comparison.
    EXPECT_TRUE(client.ReadUntilClosed(10s) == answer + std::string(c.answer));
}

// The fourth argument names each instance after its case.
INSTANTIATE_TEST_SUITE_P(Refusals, RefusedInTurnNetTest, ::testing::ValuesIn(kRefusedInTurnCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The presets the framed tests run with: the default (medium) one, and
// every incoming filter on.
struct Preset {
    const char* name;
    Adjust adjust;
};

void PrintTo(const Preset& c, std::ostream* out) { *out << c.name; }

const Preset kPresets[] = {
    {"DefaultPreset", [](CFiltrationSettings& f) { f.SetToMediumProtection(); }},
    {"EveryIncomingFilter",
     [](CFiltrationSettings& f) {
         EveryResponseFilter(f, "Kept title");
         // and those of requests
         f.mInFiltration.setBlockBannerAdds(true);
         f.mInFiltration.setBlockBannerFlash(true);
         f.mInFiltration.setBlockImages(true);
         f.mAdvancedFiltration.mDisableJavaApplets = 1;
     }},
};

// A page whose markers fall across chunk and read boundaries.
const std::string kScriptPage = [] {
    // Each of the 24 rows holds a status script, an onclick pop-up, and a script with a timer and
    // an onunload handler.
    std::string page = "<html><head><title>Original</title></head><body>\n";
    for (int i = 0; i < 24; ++i) {
        page += "<p>row " + std::to_string(i) + "</p><script type=\"text/javascript\">window.status='" +
                std::to_string(i) + "';</script>" + "<a onclick=\"window.open('/w')\">w</a>" +
                "<script>window.setTimeout(f,1);window.onunload=g;</script>\n";
    }
    return page + "</body></html>\n";
}();

class FramedFilterNetTest : public FilterNetTest, public ::testing::WithParamInterface<Preset> {
protected:
    // What the preset's filter makes of a whole page.
    static std::string Filtered(const std::string& page) {
        // The expected output is made in-process by filtering the whole page at once. A difference
        // over the network then comes only from how pieces, chunks or compression split the page.
        CFiltrationManager manager = MakeManager(GetParam().adjust);
        return FilterWhole(manager, page);
    }
};

TEST_P(FramedFilterNetTest, ChunkedGzipAndDeflatePagesAreFilteredWhileDownloadsStayExact) {
    const std::string expected = Filtered(kScriptPage);
    // This makes sure the preset changes the page; otherwise the comparisons below would pass with
    // filtering off.
    ASSERT_NE(expected, kScriptPage);
    const std::string html = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n";
    const std::string gz = httptest::Gzip(kScriptPage);
    const std::string zlibbed = httptest::Deflate(kScriptPage, false);
    // The false and true arguments give the zlib-wrapped and the raw deflate bodies for the two
    // deflate entries.
    const std::string raw = httptest::Deflate(kScriptPage, true);
    const struct {
        const char* name;
        std::string response;
    } pages[] = {
        {"chunked", html + "Transfer-Encoding: chunked\r\n\r\n" + httptest::Chunked(kScriptPage, {7, 13, 5, 64})},
        {"gzip", html + "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(gz.size()) + "\r\n\r\n" + gz},
        {"deflate chunked",
         html + "Content-Encoding: deflate\r\nTransfer-Encoding: chunked\r\n\r\n" + httptest::Chunked(zlibbed, {100})},
        {"raw deflate", html + "Content-Encoding: deflate\r\nContent-Length: " + std::to_string(raw.size()) +
                            "\r\n\r\n" + raw},
    };
    std::vector<FakeScript> scripts;
    // Small pieces: every marker is cut by some read.
    for (const auto& p : pages) scripts.push_back(FakeScript().ExpectUntil("\r\n\r\n").SendInPieces(p.response, 29, 1ms));
    FakeUpstream origin(scripts);
    // A 3 MiB (3 << 20 = 3145728 bytes) non-HTML file must arrive byte for byte with the same
    // filters on.
    const kvtest::Origin& files = rig_.StartOrigin({{"big.bin", 3 << 20}});
    StartWithFilters(GetParam().adjust);

    const std::string url = "http://127.0.0.1:" + std::to_string(origin.port()) + "/page.html";
    for (const auto& p : pages) {
        const kvtest::CurlResult got = Curl({"-sS", url});
        EXPECT_EQ(got.exitCode, 0) << p.name << ": " << got.log;
        EXPECT_TRUE(got.body == expected) << p.name << ": " << got.body.substr(0, 300);
    }
    const kvtest::CurlResult binary = Curl({files.Url("big.bin")});
    EXPECT_EQ(binary.exitCode, 0) << binary.log;
    EXPECT_TRUE(binary.body == files.Content("big.bin")) << "got " << binary.body.size() << " bytes";
}

TEST_P(FramedFilterNetTest, CompressedPageForAClientThatStopsReadingKeepsBoundedBytesAndArrivesWhole) {
    // About a thousand decoded bytes per compressed byte, markers now and then.
    std::string page = "<html><head><title>Original</title></head><body>";
    // Rows of 4096 "<p>a</p>" plus one script are added until the page reaches at least 24 MiB (24
    // << 20), which gzip shrinks to a small fraction.
    const std::string rows = [] {
        std::string r;
        for (int i = 0; i < 4096; ++i) r += "<p>a</p>";
        return r + "<script>window.status='x';</script>";
    }();
    while (page.size() < (24u << 20)) page += rows;
    page += "</body></html>";
    const std::string expected = Filtered(page);
    const std::string gz = httptest::Gzip(page);
    const std::string html = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Encoding: gzip\r\n";
    const struct {
        const char* name;
        std::string response;
    } answers[] = {
        {"length", html + "Content-Length: " + std::to_string(gz.size()) + "\r\n\r\n" + gz},
        {"chunked", html + "Transfer-Encoding: chunked\r\n\r\n" + httptest::Chunked(gz, {7000})},
    };
    std::vector<FakeScript> scripts;
    for (const auto& a : answers) scripts.push_back(FakeScript().ExpectUntil("\r\n\r\n").Send(a.response).Close());
    FakeUpstream origin(scripts);
    StartWithFilters(GetParam().adjust);
    const std::string request = "GET http://127.0.0.1:" + std::to_string(origin.port()) + "/bomb.html HTTP/1.1\r\nHost: 127.0.0.1:" +
                                std::to_string(origin.port()) + "\r\n\r\n";
    for (const auto& a : answers) {
        // The peak is reset for each answer so each one checks its own client.
        CRelayClientSock::ResetPeakKeptForClient();
        kvtest::LoopbackClient client;
        ASSERT_TRUE(client.Connect(port())) << a.name;
        ASSERT_TRUE(client.SendAll(request)) << a.name;
        std::string got;
        // The client reads at most 1024 bytes and then stops reading, so the relay must hold back
        // instead of decoding the whole page into memory.
        client.ReadSome(got, 5s, 1024);
        // The client reads nothing more until the relay keeps all it may
        // for it.
        for (int i = 0; i < 2000 && CRelayClientSock::PeakKeptForClient() < CRelayServerSock::kPendingLimit; ++i) {
            std::this_thread::sleep_for(10ms);
        }
        // The loop above waits up to 2000 × 10 ms = 20 s for the bytes kept for the client to
        // reach kPendingLimit.
        const std::size_t peak = CRelayClientSock::PeakKeptForClient();
        EXPECT_GE(peak, CRelayServerSock::kPendingLimit) << a.name;
        // The peak may pass the limit, but by no more than 64 KiB.
        EXPECT_LE(peak, CRelayServerSock::kPendingLimit + 64 * 1024) << a.name;
        got += client.ReadUntilClosed(60s);
        const auto read = httptest::ReadResponses(got);
        // Once the client reads again, exactly one whole response must arrive, with the filtered
        // page as its body.
        ASSERT_EQ(read.size(), 1u) << a.name;
        EXPECT_TRUE(read[0].whole) << a.name;
        EXPECT_TRUE(read[0].body == expected) << a.name << ": " << read[0].body.size() << " of " << expected.size();
    }
}

TEST_P(FramedFilterNetTest, FiveMegabytePostHoldingScriptNamesAndHostLinesArrivesWholeAtItsOrigin) {
    FakeUpstream other({FakeScript().ExpectUntil("\r\n\r\n").Send(Response("wrong host"))});
    // The body is full of what looks like requests, also where reads end.
    const std::string lure = "\r\nGET http://" + other.Address() + "/x.js HTTP/1.1\r\nHost: " + other.Address() +
                             "\r\nReferer: http://a/b.js\r\n\r\n";
    std::string body = kvtest::Origin::MakeContent("post.bin", 5 * 1024 * 1024);
    // A lure copy is laid every 10123 bytes (10140 − 17), so across the 5 MiB body some copies
    // straddle read boundaries. The loop stops before a copy would run past the end.
    for (std::size_t at = 0; at + lure.size() < body.size(); at += 10140 - 17) body.replace(at, lure.size(), lure);
    // The origin expects exactly body.size() bytes after the head, and only then answers.
    FakeUpstream origin({FakeScript().ExpectUntil("\r\n\r\n").Expect(body.size()).Send(Response("stored")).Close()});
    const Adjust preset = GetParam().adjust;
    // The preset plus a server stop list keeps outgoing filtering active while the body passes
    // through.
    StartWithFilters([preset](CFiltrationSettings& f) {
        preset(f);
        f.mOutFiltration.SetEnable(1);
        f.mOutFiltration.SetEnableServerList(1);
        f.mOutFiltration.SetServerStopList({"stopped.example"});
    });
    const std::filesystem::path file = root() / "post.bin";
    kvtest::WriteFile(file, body);
    // "-H Expect:" removes curl's Expect header, so the body is sent without waiting for a 100
    // answer.
    const kvtest::CurlResult got =
        Curl({"-sS", "-H", "Expect:", "--data-binary", "@" + file.string(), "http://" + origin.Address() + "/upload.js.php"});
    EXPECT_EQ(got.exitCode, 0) << got.log;
    EXPECT_EQ(got.body, "stored");
    ASSERT_TRUE(origin.WaitFinished(1, 10s));
    const std::string received = origin.Sessions().at(0).received;
    const std::size_t end = received.find("\r\n\r\n");
    ASSERT_NE(end, std::string::npos);
    EXPECT_TRUE(received.substr(end + 4) == body) << "the body differs";
    // other has no session, so no lure in the body was taken as a request of its own.
    EXPECT_TRUE(other.Sessions().empty());
    // The counters must equal a default Counters: passing the body counted nothing.
    EXPECT_EQ(ReadCounters(), Counters{});
}

INSTANTIATE_TEST_SUITE_P(Presets, FramedFilterNetTest, ::testing::ValuesIn(kPresets),
                         [](const auto& info) { return std::string(info.param.name); });

struct Shield {
    const char* name;
    // Turns on one outgoing shield.
    std::function<void(COutFiltration&)> on;
    std::string fields;  // what the origin gets of the fields before Host
};

void PrintTo(const Shield& c, std::ostream* out) { *out << c.name; }

const Shield kShields[] = {
    {"UserAgent", [](COutFiltration& o) { o.SetOsShield(1); },
     "User-Agent:" + std::string(10, ' ') + "\r\nCookie: a=b\r\nReferer: http://r.example/\r\n"},
    {"Cookies", [](COutFiltration& o) { o.SetDiabledCookies(1); },
     "User-Agent: Browser/1\r\nCookie:    \r\nReferer: http://r.example/\r\n"},
    {"Referrer", [](COutFiltration& o) { o.SetBlockReferrer(1); },
     "User-Agent: Browser/1\r\nCookie: a=b\r\nReferer:" + std::string(18, ' ') + "\r\n"},
};

class ShieldNetTest : public FilterNetTest, public ::testing::WithParamInterface<std::tuple<Preset, Shield>> {};

// User-Agent, Cookie and Referer before Host, as one major browser sends
// them: the blanked values keep their line ends and Host stays a field.
TEST_P(ShieldNetTest, FieldsBeforeHostAreBlankedAndTheRequestIsServed) {
    const auto& [preset, shield] = GetParam();
    FakeUpstream origin({FakeScript().ExpectUntil("\r\n\r\n").Send(Response("<p>ok</p>")).Close()});
    StartWithFilters([&](CFiltrationSettings& f) {
        preset.adjust(f);
        f.mOutFiltration.SetEnable(1);
        shield.on(f.mOutFiltration);
    });
    // The first "-H Host:" drops curl's own Host, so the later one goes after the three fields.
    // Curl still sends Accept first, as the expected head shows.
    const kvtest::CurlResult got =
        Curl({"-sS", "-H", "Host:", "-H", "User-Agent: Browser/1", "-H", "Cookie: a=b", "-H", "Referer: http://r.example/",
              "-H", "Host: " + origin.Address(), "http://" + origin.Address() + "/index.html"});
    EXPECT_EQ(got.exitCode, 0) << got.log;
    EXPECT_EQ(got.body, "<p>ok</p>");
    ASSERT_TRUE(origin.WaitFinished(1, 10s));
    // The whole head is compared, so a shield must not move, add or drop any field.
    EXPECT_EQ(origin.Sessions().at(0).received, "GET /index.html HTTP/1.1\r\nAccept: */*\r\n" +
                                                     shield.fields + "Host: " + origin.Address() + "\r\n\r\n");
}

// Combine runs every shield under every preset: 2 × 3 = 6 instances, each named preset then
// shield.
INSTANTIATE_TEST_SUITE_P(PresetsAndShields, ShieldNetTest,
                         ::testing::Combine(::testing::ValuesIn(kPresets), ::testing::ValuesIn(kShields)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace filtertest
