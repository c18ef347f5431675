/*
 * Table-driven tests for CFiltrationManager's request filtering. Each case builds a manager from
 * settings changed by an Adjust lambda, copies a raw request into a buffer, and calls
 * FilterRequest with the buffer and its length. It then checks the verdict, the buffer text and
 * the counters read back through the fixture. A passing request is expected to keep its length,
 * with removed header values overwritten by blanks in place; a refused one is expected to come
 * back with length zero. A second suite gives one entry to the stop list and to both ad lists, and
 * a last test checks GetHostName on raw request text.
 */
#include <string>
#include <vector>

#include "filter/FilterFixture.h"

namespace filtertest {
namespace {

// Each header line must bring its own CRLF, and an empty headers string gives a request with no
// fields at all, just the request line and the closing empty line.
std::string Request(const std::string& target, const std::string& headers) {
    return "GET " + target + " HTTP/1.1\r\n" + headers + "\r\n";
}

// Switches incoming filtration on and nothing else, so every incoming rule keeps the fixture's
// setting.
const Adjust kIncoming = [](CFiltrationSettings& f) { f.mInFiltration.setEnable(true); };

// Enables incoming filtration before running more, so each row only names the rule it tests; more
// is captured by value because the returned lambda outlives this call.
Adjust Incoming(std::function<void(CInFiltration&)> more) {
    return [more](CFiltrationSettings& f) {
        f.mInFiltration.setEnable(true);
        more(f.mInFiltration);
    };
}

// Outgoing filtration has its own enable switch, set here without touching incoming, which lets
// rows show that the two sides run independently.
Adjust Outgoing(std::function<void(COutFiltration&)> more) {
    return [more](CFiltrationSettings& f) {
        f.mOutFiltration.SetEnable(1);
        more(f.mOutFiltration);
    };
}

struct RequestCase {
    const char* name;
    Adjust adjust;
    std::string request;
    eRequestState verdict;
    std::string expected;  // the text after filtering; ignored when refused
    // Compared whole against ReadCounters, so a row with {} also asserts that nothing at all was
    // counted.
    Counters counters;
};

// Lets gtest print only the row name when it reports a parameter.
void PrintTo(const RequestCase& c, std::ostream* out) { *out << c.name; }

class RequestFilterTest : public FilterTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(RequestFilterTest, GivesTheVerdictEditsInPlaceAndCounts) {
    const RequestCase& c = GetParam();
    CFiltrationManager manager = Manager(c.adjust);
    std::string buffer = Buffer(c.request);
    // FilterRequest takes the length as an int it may change, so it is copied out of the string
    // first and checked afterwards.
    int length = static_cast<int>(c.request.size());
    EXPECT_EQ(manager.FilterRequest(buffer.data(), length), c.verdict);
    // On a pass the length must be unchanged, which is why removed values are replaced by blanks
    // rather than cut out; on any refusal the length must be zero and the buffer is not compared.
    if (c.verdict == REQUEST_STATE_PASS) {
        EXPECT_EQ(length, static_cast<int>(c.request.size()));
        EXPECT_EQ(buffer, Buffer(c.expected));
    } else {
        EXPECT_EQ(length, 0);
    }
    EXPECT_EQ(ReadCounters(), c.counters);
}

// Absolute-form target with a matching Host field, used where no rule is on.
const std::string kPlain = Request("http://www.example.com/index.html", "Host: www.example.com\r\n");

// A blanked value is expected to become as many spaces as it had characters, counting the space
// after the colon: " Mozilla/4.0" is 12 characters, hence Blanks(12).
std::string Blanks(std::size_t n) { return std::string(n, ' '); }

// Every incoming request filter switched on, but incoming filtration off.
const Adjust kIncomingFlagsOnly = [](CFiltrationSettings& f) {
    CInFiltration& in = f.mInFiltration;
    in.setBlockImages(true);
    in.setBlockBannerFlash(true);
    in.setBlockBannerAdds(true);
    in.setBlockScripts(true);
    in.mBanners.SetBlockedServerList({"example"});
    f.mAdvancedFiltration.mDisableJavaApplets = 1;
};

// Counters show which refusals are tallied: images, flash, ads and stop-listed servers are,
// applets and scripts are not. The last rows show that a Cookie or Referer without a line end is
// left alone and that nothing after a NUL byte is filtered.
const RequestCase kRequestCases[] = {
    {"NothingOnPasses", nullptr, kPlain, REQUEST_STATE_PASS, kPlain, {}},
    {"ImageIsRefusedAndCounted", Incoming([](CInFiltration& in) { in.setBlockImages(true); }),
     Request("http://a.example/x.GIF", "Host: a.example\r\n"), REQUEST_STATE_CLOSE, "", Only(Images, 1)},
    {"ImageNamedInTheRefererIsRefused", Incoming([](CInFiltration& in) { in.setBlockImages(true); }),
     Request("/page.html", "Host: a.example\r\nReferer: http://a.example/logo.jpeg\r\n"), REQUEST_STATE_CLOSE, "",
     Only(Images, 1)},
    {"ImageFlagOffPasses", kIncoming, Request("/x.gif", "Host: a\r\n"), REQUEST_STATE_PASS,
     Request("/x.gif", "Host: a\r\n"), {}},
    {"IncomingOffRunsNoIncomingTest", kIncomingFlagsOnly, Request("/a.gif.class.swf.js", "Host: www.example.com\r\n"),
     REQUEST_STATE_PASS, Request("/a.gif.class.swf.js", "Host: www.example.com\r\n"), {}},
    {"JavaAppletIsRefusedUncounted",
     [](CFiltrationSettings& f) {
         // Only the applet flag is on, and the suffix in capitals is still refused.
         f.mInFiltration.setEnable(true);
         f.mAdvancedFiltration.mDisableJavaApplets = 1;
     },
     Request("/Applet.CLASS", "Host: a\r\n"), REQUEST_STATE_CLOSE, "", {}},
    {"FlashIsRefusedAndCounted", Incoming([](CInFiltration& in) { in.setBlockBannerFlash(true); }),
     Request("/banner.swf", "Host: a\r\n"), REQUEST_STATE_CLOSE, "", Only(Flash, 1)},
    {"FlashTestIsCaseSensitive", Incoming([](CInFiltration& in) { in.setBlockBannerFlash(true); }),
     Request("/banner.SWF", "Host: a\r\n"), REQUEST_STATE_PASS, Request("/banner.SWF", "Host: a\r\n"), {}},
    {"HostHoldingABlockedEntryGetsTheAdPage",
     Incoming([](CInFiltration& in) {
         // The blocked-list entry is a piece of the host, doubleclick inside ad.doubleclick.net,
         // and that is enough to match.
         in.setBlockBannerAdds(true);
         in.mBanners.SetBlockedServerList({"doubleclick"});
     }),
     Request("/ad", "Host: ad.doubleclick.net\r\n"), REQUEST_STATE_BLOCK_AD, "", Only(Ads, 1)},
    {"CustomEntryHoldingTheHostGetsTheAdPage",
     Incoming([](CInFiltration& in) {
         in.setBlockBannerAdds(true);
         in.mBanners.SetCustomServerList({"www.ads.example.org"});
     }),
     Request("/ad", "Host: ads.example\r\n"), REQUEST_STATE_BLOCK_AD, "", Only(Ads, 1)},
    {"AllowedAdListIsNotConsulted",
     Incoming([](CInFiltration& in) {
         // An allowed-list entry alone neither blocks nor counts the request.
         in.setBlockBannerAdds(true);
         in.mBanners.SetAllowedServerList({"ads.example"});
     }),
     Request("/ad", "Host: ads.example\r\n"), REQUEST_STATE_PASS, Request("/ad", "Host: ads.example\r\n"), {}},
    {"AdServerHostInCapitalsGetsTheAdPage",
     Incoming([](CInFiltration& in) {
         in.setBlockBannerAdds(true);
         in.mBanners.SetBlockedServerList({"doubleclick.net"});
     }),
     Request("/ad", "Host: AD.DoubleClick.NET\r\n"), REQUEST_STATE_BLOCK_AD, "", Only(Ads, 1)},
    {"CustomAdServerHostInCapitalsGetsTheAdPage",
     Incoming([](CInFiltration& in) {
         // Matching ignores the case of the host and the port after it.
         in.setBlockBannerAdds(true);
         in.mBanners.SetCustomServerList({"ads.example"});
     }),
     Request("/ad", "Host: WWW.ADS.EXAMPLE:8080\r\n"), REQUEST_STATE_BLOCK_AD, "", Only(Ads, 1)},
    {"EmptyAdEntryNeverMatches",
     Incoming([](CInFiltration& in) {
         in.setBlockBannerAdds(true);
         // An empty entry would be part of every host, so it is expected to be skipped in both
         // lists.
         in.mBanners.SetBlockedServerList({""});
         in.mBanners.SetCustomServerList({""});
     }),
     Request("/ad", "Host: ads.example\r\n"), REQUEST_STATE_PASS, Request("/ad", "Host: ads.example\r\n"), {}},
    {"RequestWithoutHostIsNeverAnAd",
     Incoming([](CInFiltration& in) {
         // Without a Host field there is no name to match, so the ad lists let the request
         // through.
         in.setBlockBannerAdds(true);
         in.mBanners.SetBlockedServerList({"ads"});
     }),
     Request("/ad", ""), REQUEST_STATE_PASS, Request("/ad", ""), {}},
    {"ScriptFileIsRefusedUncounted", Incoming([](CInFiltration& in) { in.setBlockScripts(true); }),
     Request("/lib/menu.VBS", "Host: a\r\n"), REQUEST_STATE_CLOSE, "", {}},
    {"ScriptPathBeforeAQueryIsRefused", Incoming([](CInFiltration& in) { in.setBlockScripts(true); }),
     Request("http://a.example/lib/app.js?v=3", "Host: a.example\r\n"), REQUEST_STATE_CLOSE, "", {}},
    {"PathThatMerelyHoldsAScriptExtensionPasses", Incoming([](CInFiltration& in) { in.setBlockScripts(true); }),
     Request("/docs/vue.js-guide.html?x=a.js#b.vbs", "Host: a\r\nReferer: http://a/app.js\r\n"),
     REQUEST_STATE_PASS, Request("/docs/vue.js-guide.html?x=a.js#b.vbs", "Host: a\r\nReferer: http://a/app.js\r\n"),
     {}},
    {"OutgoingOffLeavesHeaders",
     [](CFiltrationSettings& f) {
         // Every outgoing rule is set but outgoing filtration is not enabled, so each header stays
         // byte for byte.
         COutFiltration& out = f.mOutFiltration;
         out.SetBlockReferrer(1);
         out.SetOsShield(1);
         out.SetDiabledCookies(1);
         out.SetDisabledFileCache(1);
         out.SetEnableServerList(1);
         out.SetServerStopList({"a"});
     },
     Request("/", "Host: a\r\nReferer: r\r\nUser-Agent: u\r\nCookie: c\r\nIf-Modified-Since: d\r\n"),
     REQUEST_STATE_PASS, Request("/", "Host: a\r\nReferer: r\r\nUser-Agent: u\r\nCookie: c\r\nIf-Modified-Since: d\r\n"),
     {}},
    {"OutgoingRunsWithIncomingOff", Outgoing([](COutFiltration& out) { out.SetOsShield(1); }),
     Request("/", "User-Agent: Mozilla/4.0\r\nHost: a\r\n"), REQUEST_STATE_PASS,
     Request("/", "User-Agent:" + Blanks(12) + "\r\nHost: a\r\n"), {}},
    {"EveryRefererSpellingIsBlanked", Outgoing([](COutFiltration& out) { out.SetBlockReferrer(1); }),
     Request("/", "REFERER: http://x/\r\nHost: a\r\nReferrer : y\r\n"), REQUEST_STATE_PASS,
     Request("/", "REFERER:" + Blanks(10) + "\r\nHost: a\r\nReferrer :" + Blanks(2) + "\r\n"), {}},
    // The order one major browser sends: every blanked field keeps its line
    // end, so the Host field after them stays a field.
    {"ShieldedFieldsBeforeHostKeepEveryLineEnd",
     Outgoing([](COutFiltration& out) {
         out.SetOsShield(1);
         out.SetDiabledCookies(1);
         out.SetBlockReferrer(1);
     }),
     Request("/", "User-Agent: UA/1\r\nCookie: k=v\r\nReferer: http://r/\r\nHost: a\r\n"), REQUEST_STATE_PASS,
     Request("/", "User-Agent:" + Blanks(5) + "\r\nCookie:" + Blanks(4) + "\r\nReferer:" + Blanks(10) + "\r\nHost: a\r\n"),
     Only(Cookies, 1)},
    {"FieldNamesInsideTheRequestLineAreNoFields",
     Outgoing([](COutFiltration& out) {
         // Field names count only at the start of a header line, so the query text in the request
         // line and the X-Cookie field stay untouched.
         out.SetOsShield(1);
         out.SetDiabledCookies(1);
         out.SetBlockReferrer(1);
         out.SetDisabledFileCache(1);
     }),
     Request("/?user-agent:x&cookie:y&referer:z&if-modified-since:w", "X-Cookie: c\r\nHost: a\r\n"),
     REQUEST_STATE_PASS,
     Request("/?user-agent:x&cookie:y&referer:z&if-modified-since:w", "X-Cookie: c\r\nHost: a\r\n"), {}},
    {"DocumentRefererIsBlankedToItsSemicolon", Outgoing([](COutFiltration& out) { out.SetBlockReferrer(1); }),
     "a document.referer:xy;b", REQUEST_STATE_PASS, "a" + Blanks(20) + ";b", {}},
    {"RefererWithoutLineEndStays", Outgoing([](COutFiltration& out) { out.SetBlockReferrer(1); }),
     "GET / HTTP/1.0\r\nReferer: http://x/", REQUEST_STATE_PASS, "GET / HTTP/1.0\r\nReferer: http://x/", {}},
    {"StopListedHostIsLowerCasedAndGetsTheStopPage",
     Outgoing([](COutFiltration& out) {
         // The host is compared in lower case; the second entry matches, and the request is
         // refused and counted once.
         out.SetEnableServerList(1);
         out.SetServerStopList({"other.example", "blocked.example"});
     }),
     Request("/", "Host: WWW.Blocked.Example\r\n"), REQUEST_STATE_BLOCK_SERVER, "", Only(Servers, 1)},
    {"EmptyStopEntryNeverMatches",
     Outgoing([](COutFiltration& out) {
         // An empty entry is skipped, so any host passes.
         out.SetEnableServerList(1);
         out.SetServerStopList({""});
     }),
     Request("/", "Host: a.example\r\n"), REQUEST_STATE_PASS, Request("/", "Host: a.example\r\n"), {}},
    {"StopListRefusesARequestWithoutHost",
     Outgoing([](COutFiltration& out) {
         // Unlike the ad lists, the enabled stop list refuses a request that has no Host field,
         // and counts it.
         out.SetEnableServerList(1);
         out.SetServerStopList({"", "x"});
     }),
     Request("/", ""), REQUEST_STATE_BLOCK_SERVER, "", Only(Servers, 1)},
    {"StopListOffPasses", Outgoing([](COutFiltration& out) { out.SetServerStopList({"a"}); }),
     Request("/", "Host: a\r\n"), REQUEST_STATE_PASS, Request("/", "Host: a\r\n"), {}},
    {"EveryUserAgentIsBlanked", Outgoing([](COutFiltration& out) { out.SetOsShield(1); }),
     Request("/", "user-agent: a\r\nUser-Agent: b\r\n"), REQUEST_STATE_PASS,
     Request("/", "user-agent:" + Blanks(2) + "\r\nUser-Agent:" + Blanks(2) + "\r\n"), {}},
    {"EveryIfModifiedSinceIsBlanked", Outgoing([](COutFiltration& out) { out.SetDisabledFileCache(1); }),
     Request("/", "If-Modified-Since: Sat, 1 Jan\r\nif-modified-since: x\r\n"), REQUEST_STATE_PASS,
     Request("/", "If-Modified-Since:" + Blanks(11) + "\r\nif-modified-since:" + Blanks(2) + "\r\n"), {}},
    {"EveryCookieIsBlankedAndTheRequestCountedOnce", Outgoing([](COutFiltration& out) { out.SetDiabledCookies(1); }),
     Request("/", "Cookie: a=b\r\nAccept: */*\r\ncookie: c=d\r\n"), REQUEST_STATE_PASS,
     Request("/", "Cookie:" + Blanks(4) + "\r\nAccept: */*\r\ncookie:" + Blanks(4) + "\r\n"), Only(Cookies, 1)},
    {"CookieWithoutLineEndStaysUncounted", Outgoing([](COutFiltration& out) { out.SetDiabledCookies(1); }),
     "GET / HTTP/1.0\r\nCookie: a=b", REQUEST_STATE_PASS, "GET / HTTP/1.0\r\nCookie: a=b", {}},
    {"FiltersStopAtTheFirstNul", Outgoing([](COutFiltration& out) { out.SetDiabledCookies(1); }),
     std::string("GET / HTTP/1.0\r\n\0Cookie: a\r\n", 28), REQUEST_STATE_PASS,
     std::string("GET / HTTP/1.0\r\n\0Cookie: a\r\n", 28), {}},
};

// Names each instance after its row, which gtest requires to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Rules, RequestFilterTest, ::testing::ValuesIn(kRequestCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Entries as users write them, in the stop list and in both ad lists: each
// one blocks the host it names, and one that names no server blocks nothing.
struct EntryCase {
    const char* name;
    std::string entry;
    std::string host;
    bool blocked;
};

void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.name; }

class ListEntryTest : public FilterTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(ListEntryTest, BlocksTheHostTheEntryNamesInEveryList) {
    const EntryCase& c = GetParam();
    const std::string request = Request("/", "Host: " + c.host + "\r\n");
    // Pairs each list's settings with the verdict a match gives; the lambdas capture c by
    // reference, which holds because they run inside this test body.
    const struct {
        Adjust adjust;
        eRequestState verdict;
    } lists[] = {
        {Outgoing([&](COutFiltration& out) {
             out.SetEnableServerList(1);
             out.SetServerStopList({c.entry});
         }),
         REQUEST_STATE_BLOCK_SERVER},
        {Incoming([&](CInFiltration& in) {
             in.setBlockBannerAdds(true);
             in.mBanners.SetBlockedServerList({c.entry});
         }),
         REQUEST_STATE_BLOCK_AD},
        {Incoming([&](CInFiltration& in) {
             in.setBlockBannerAdds(true);
             in.mBanners.SetCustomServerList({c.entry});
         }),
         REQUEST_STATE_BLOCK_AD},
    };
    // Each list gets a fresh manager and buffer, since a refusal zeroes the length and blanking
    // edits the buffer.
    for (const auto& list : lists) {
        CFiltrationManager manager = Manager(list.adjust);
        std::string buffer = Buffer(request);
        int length = static_cast<int>(request.size());
        // An entry that names no server must pass in all three lists; counters are not checked
        // here.
        EXPECT_EQ(manager.FilterRequest(buffer.data(), length), c.blocked ? list.verdict : REQUEST_STATE_PASS);
    }
}

// WholeAddress expects scheme, user, path and query to be stripped to the server name, and leading
// dots or a leading wildcard to match subdomains; a wildcard or blank inside a name leaves the
// entry naming no server.
const EntryCase kEntryCases[] = {
    {"MixedCase", "Blocked.Example", "www.blocked.example", true},
    {"BlanksAround", "  blocked.example \t", "www.blocked.example", true},
    {"WholeAddress", "HTTP://user@Blocked.Example/ads/banner.html?x=1", "cdn.blocked.example", true},
    {"WildcardInFront", "*.blocked.example", "www.blocked.example", true},
    {"DotInFront", ".blocked.example", "www.blocked.example", true},
    {"DotAtTheEnd", "blocked.example.", "www.blocked.example", true},
    {"WithPortOnOtherPort", "blocked.example:8080", "blocked.example", true},
    {"PortOnTheHost", "blocked.example", "blocked.example:8080", true},
    {"InternationalName", "B\xC3\xBC" "cher.example", "www.xn--bcher-kva.example", true},
    {"InternationalNameInCapitals", "B\xC3\x9C" "CHER.example", "xn--bcher-kva.example", true},
    {"OtherServerPasses", "blocked.example", "www.example.org", false},
    {"WildcardInsideNamesNoServer", "ads*.example", "ads1.example", false},
    {"BlankInsideNamesNoServer", "blocked example", "blocked", false},
    {"SchemeAloneNamesNoServer", "http://", "www.example.org", false},
    {"NotUtf8NamesNoServer", "b\xFC" "cher.example", "www.xn--bcher-kva.example", false},
};

INSTANTIATE_TEST_SUITE_P(AsUsersWriteThem, ListEntryTest, ::testing::ValuesIn(kEntryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HostNameTest, TakesTheHostFieldsValueWhereverItStands) {
    // GetHostName is expected to read only a line starting with Host, in any case, after the
    // request line and ended by CRLF or a bare LF.
    const struct {
        std::string request;
        std::string host;
    } cases[] = {
        {"GET / HTTP/1.1\r\nHost: www.a.example\r\n\r\n", "www.a.example"},
        {"GET / HTTP/1.1\r\nHOST: B.example:8080\r\n", "B.example:8080"},
        // Blanks around the value are not part of it, none is needed.
        {"GET / HTTP/1.1\r\nhost:abc\r\n", "abc"},
        {"GET / HTTP/1.1\r\nhost: \t abc \r\n", "abc"},
        // After blanked fields, with bare line feeds, never inside another
        // field or the request line.
        {"GET /?host:x HTTP/1.1\r\nUser-Agent:   \r\nX-Forwarded-Host: f\r\nHost: c.example\r\n", "c.example"},
        {"GET / HTTP/1.1\nAccept: */*\nHost: d.example\n\n", "d.example"},
        {"GET / HTTP/1.1\r\nHost: a.example", ""},
        {"GET / HTTP/1.1\r\n\r\n", ""},
        {"Host:\n", ""},
        {"GET / HTTP/1.1\r\nHost: " + std::string(300, 'h') + "\r\n", std::string(255, 'h')},
    };
    // A Host line without a line end, or an empty value, gives an empty string; 300 characters
    // come back as 255. The request is printed on failure to name the row.
    for (const auto& c : cases) EXPECT_EQ(CFiltrationManager::GetHostName(c.request), c.host) << c.request;
}


}  // namespace
}  // namespace filtertest
