/*
 * Checks, through table-driven cases, the free functions that read and rewrite raw request text.
 * ExtractRequestInfo finds where a request is headed, and MakeRequestRelative rewrites the
 * request-line target in place. WithoutHopByHopFields trims a head for the next hop, and
 * RequestEndsConnection decides whether the client connection ends with the answer. The two
 * parameterized suites take each test's name from the case's name field through the lambda given
 * to INSTANTIATE_TEST_SUITE_P, so every name must be a unique, valid test-name suffix.
 */
#include <gtest/gtest.h>

#include <string>

#include "relay/http/HttpRequestText.h"

namespace {

// One row for ExtractRequestInfo: the raw request and the host, port and CONNECT flag expected
// back. Per the rows, a missing port gives 80, while port text that is empty, out of range or not
// digits gives 0.
struct InfoCase {
    const char* name;
    std::string request;
    std::string host;
    int port;
    bool connect;
    // gtest calls PrintTo when it reports a parameter, so a failure shows the short name rather
    // than a long request full of CR LF.
    friend void PrintTo(const InfoCase& c, std::ostream* os) { *os << c.name; }
};

class ExtractRequestInfoTest : public ::testing::TestWithParam<InfoCase> {};

TEST_P(ExtractRequestInfoTest, FindsDestination) {
    const InfoCase& c = GetParam();
    // All three answers come back together in one HttpRequestInfo, and each expectation checks one
    // field so that a failure names the field that differs.
    const HttpRequestInfo info = ExtractRequestInfo(c.request);
    EXPECT_EQ(info.host, c.host);
    EXPECT_EQ(info.port, c.port);
    EXPECT_EQ(info.connect, c.connect);
}

// Rows cover CONNECT targets, Host field lookup, the fallback to an absolute target, and refusals.
// CONNECT hosts are lower-cased, and the port comes from the target or else is 80. Host field
// names match in any case, with or without a blank after the colon, only as a whole field name,
// and also on bare LF lines. When there is no Host field the absolute target is used, but a Host
// field wins over it. For example, 'a.example:70000' gives port 0 because 70000 is above 65535,
// and an unended 'Host: cut.example' gives an empty host.
INSTANTIATE_TEST_SUITE_P(
    Requests, ExtractRequestInfoTest,
    ::testing::Values(
        InfoCase{"ConnectLowerCasesHostAndKeepsPort", "CONNECT WWW.Example.COM:443 HTTP/1.1\r\nHost: x\r\n\r\n",
                 "www.example.com", 443, true},
        InfoCase{"ConnectMethodIgnoresCase", "connect a.b:8443 HTTP/1.0\r\n\r\n", "a.b", 8443, true},
        InfoCase{"ConnectWithoutPortIsEighty", "CONNECT host.example HTTP/1.1\r\n\r\n", "host.example", 80, true},
        InfoCase{"GetTakesHostLine", "GET http://Example.com/ HTTP/1.1\r\nHost: Example.com\r\n\r\n", "example.com",
                 80, false},
        InfoCase{"HostLineWithPort", "GET / HTTP/1.1\r\nHost: example.com:8080\r\n\r\n", "example.com", 8080, false},
        InfoCase{"HostLineWithoutBlankKeepsFirstLetter", "GET / HTTP/1.1\r\nhost:example.com\r\n\r\n", "example.com",
                 80, false},
        InfoCase{"HostLineNameIgnoresCase", "GET / HTTP/1.1\r\nHOST: a.example\r\n\r\n", "a.example", 80, false},
        InfoCase{"OtherHeaderEndingInHostIsNotTheHost",
                 "GET / HTTP/1.1\r\nX-Forwarded-Host: evil.example\r\nHost: good.example\r\n\r\n", "good.example", 80,
                 false},
        // A blanked field's line end stays, so Host right after it counts.
        InfoCase{"HostAfterBlankedFieldsIsFound",
                 "GET / HTTP/1.1\r\nUser-Agent:        \r\nCookie:    \r\nHost: b.example\r\n\r\n", "b.example", 80,
                 false},
        InfoCase{"HostWithBareLineFeeds", "GET / HTTP/1.1\nAccept: */*\nhost: c.example:81\n\n", "c.example", 81,
                 false},
        InfoCase{"NoHostLineGivesEmptyHost", "GET / HTTP/1.0\r\nAccept: */*\r\n\r\n", "", 80, false},
        InfoCase{"NoHostLineTakesTheAbsoluteTarget", "GET http://Example.com:8080/x HTTP/1.0\r\n\r\n", "example.com",
                 8080, false},
        InfoCase{"NoHostLineTakesABareAbsoluteTarget", "GET HTTP://b.example HTTP/1.0\r\nAccept: */*\r\n\r\n",
                 "b.example", 80, false},
        InfoCase{"HostLineWinsOverTheTarget", "GET http://a.example/ HTTP/1.1\r\nHost: b.example\r\n\r\n",
                 "b.example", 80, false},
        InfoCase{"SchemeWithoutHostGivesEmptyHost", "GET http:///x HTTP/1.0\r\n\r\n", "", 80, false},
        InfoCase{"NoBlankGivesEmptyHost", "abcdef", "", 80, false},
        InfoCase{"HostLineWithoutEndGivesEmptyHost", "GET / HTTP/1.1\r\nHost: cut.example", "", 80, false},
        InfoCase{"EmptyPortTextIsNoPort", "GET / HTTP/1.1\r\nHost: a.example:\r\n\r\n", "a.example", 0, false},
        InfoCase{"PortBeyondRangeIsNoPort", "CONNECT a.example:70000 HTTP/1.1\r\n\r\n", "a.example", 0, true},
        InfoCase{"PortWithLettersIsNoPort", "CONNECT a.example:8o HTTP/1.1\r\n\r\n", "a.example", 0, true}),
    [](const ::testing::TestParamInfo<InfoCase>& info) { return std::string(info.param.name); });

// One row for MakeRequestRelative: the request before the rewrite, and the text that must follow
// the leading blanks afterwards.
struct RelativeCase {
    const char* name;
    std::string request;
    std::string sent;  // after the leading blanks are dropped
    friend void PrintTo(const RelativeCase& c, std::ostream* os) { *os << c.name; }
};

class MakeRequestRelativeTest : public ::testing::TestWithParam<RelativeCase> {};

TEST_P(MakeRequestRelativeTest, RewritesOnlyTheRequestLineTarget) {
    const RelativeCase& c = GetParam();
    // MakeRequestRelative gets a char pointer and a length, so it can only overwrite bytes and
    // never resize the string; the case text is therefore copied into a buffer it may change.
    std::string buffer = c.request;
    MakeRequestRelative(buffer.data(), buffer.size());
    // The length must stay the same, so a shortened target leaves blanks at the front. ASSERT
    // stops this case before the substr below if the length ever changed.
    ASSERT_EQ(buffer.size(), c.request.size());
    EXPECT_EQ(buffer.substr(CountLeadingBlanks(buffer)), c.sent);
}

// A target becomes relative when its host matches the Host field (any case, port included as in
// HostWithPort), when there is no Host field, or in the ftp row whose Host adds a port. A
// different or longer host, a target that is already relative, or a URL outside a request line
// stays byte for byte. A bare host with no path turns into '/'.
INSTANTIATE_TEST_SUITE_P(
    Requests, MakeRequestRelativeTest,
    ::testing::Values(
        RelativeCase{"AbsoluteGetBecomesPath", "GET http://a.example/x?y HTTP/1.1\r\nHost: a.example\r\n\r\n",
                     "GET /x?y HTTP/1.1\r\nHost: a.example\r\n\r\n"},
        RelativeCase{"HostWithPort", "POST http://a.example:8080/up HTTP/1.1\r\nHost: a.example:8080\r\n\r\n",
                     "POST /up HTTP/1.1\r\nHost: a.example:8080\r\n\r\n"},
        RelativeCase{"PrefixIgnoresCase", "GET http://A.Example/ HTTP/1.1\r\nhost: a.example\r\n\r\n",
                     "GET / HTTP/1.1\r\nhost: a.example\r\n\r\n"},
        RelativeCase{"BareHostAsksForRoot", "GET http://a.example HTTP/1.1\r\nHost: a.example\r\n\r\n",
                     "GET / HTTP/1.1\r\nHost: a.example\r\n\r\n"},
        RelativeCase{"FtpDropsHostPort", "GET ftp://f.example/pub HTTP/1.0\r\nHost: f.example:21\r\n\r\n",
                     "GET /pub HTTP/1.0\r\nHost: f.example:21\r\n\r\n"},
        RelativeCase{"RelativeStaysAsItIs", "GET /x HTTP/1.1\r\nHost: a.example\r\nReferer: http://a.example/\r\n\r\n",
                     "GET /x HTTP/1.1\r\nHost: a.example\r\nReferer: http://a.example/\r\n\r\n"},
        RelativeCase{"OtherHostStaysAsItIs", "GET http://b.example/ HTTP/1.1\r\nHost: a.example\r\n\r\n",
                     "GET http://b.example/ HTTP/1.1\r\nHost: a.example\r\n\r\n"},
        RelativeCase{"LongerHostStaysAsItIs", "GET http://a.example.evil/ HTTP/1.1\r\nHost: a.example\r\n\r\n",
                     "GET http://a.example.evil/ HTTP/1.1\r\nHost: a.example\r\n\r\n"},
        RelativeCase{"WithoutHostLineTheTargetsHostGoes", "GET http://a.example/x HTTP/1.0\r\n\r\n",
                     "GET /x HTTP/1.0\r\n\r\n"},
        RelativeCase{"RelativeWithoutHostLineStaysAsItIs", "GET /x HTTP/1.0\r\n\r\n", "GET /x HTTP/1.0\r\n\r\n"},
        RelativeCase{"BodyMentioningUrlStaysAsItIs", "{\"u\": \"http://a.example/\"}\r\nHost: a.example\r\n",
                     "{\"u\": \"http://a.example/\"}\r\nHost: a.example\r\n"},
        RelativeCase{"LeadingBlanksAreDropped", "   GET /a HTTP/1.1\r\n\r\n", "GET /a HTTP/1.1\r\n\r\n"}),
    [](const ::testing::TestParamInfo<RelativeCase>& info) { return std::string(info.param.name); });

// What the next hop gets of a request head.
TEST(WithoutHopByHopFieldsTest, DropsWhatIsMeantForTheRelayAlone) {
    // Proxy-Connection, Proxy-Authorization and Keep-Alive are dropped, and so is any field the
    // Connection field names, matched in any case. The keep-alive, Upgrade and close tokens stay
    // in Connection. A Connection field holding only names of fields is dropped. Host,
    // Content-Length and Transfer-Encoding survive even when named, and bare LF line ends are kept
    // as they came.
    const struct {
        const char* name;
        std::string head;
        std::string expected;
    } cases[] = {
        {"ProxyFieldsAndKeepAlive",
         "GET / HTTP/1.0\r\nHost: a\r\nProxy-Connection: Keep-Alive\r\nProxy-Authorization: Basic dTpw\r\n"
         "Keep-Alive: 300\r\nUser-Agent: u\r\n\r\n",
         "GET / HTTP/1.0\r\nHost: a\r\nUser-Agent: u\r\n\r\n"},
        {"FieldsTheConnectionNames",
         "GET / HTTP/1.1\r\nConnection: X-Hop, keep-alive\r\nx-hop: secret\r\nHost: a\r\nX-Other: o\r\n\r\n",
         "GET / HTTP/1.1\r\nConnection: keep-alive\r\nHost: a\r\nX-Other: o\r\n\r\n"},
        {"UpgradeAndCloseStay",
         "GET / HTTP/1.1\r\nHost: a\r\nConnection: Upgrade\r\nUpgrade: websocket\r\nconnection: close\r\n\r\n",
         "GET / HTTP/1.1\r\nHost: a\r\nConnection: Upgrade\r\nUpgrade: websocket\r\nconnection: close\r\n\r\n"},
        {"OnlyOtherTokensDropTheConnectionField", "GET / HTTP/1.1\r\nConnection: TE\r\nTE: trailers\r\nHost: a\n\n",
         "GET / HTTP/1.1\r\nHost: a\n\n"},
        {"FramingAndHostAlwaysStay",
         "POST / HTTP/1.1\r\nConnection: content-length, host, transfer-encoding\r\nHost: a\r\n"
         "Content-Length: 3\r\n\r\n",
         "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 3\r\n\r\n"},
        {"NothingToDrop", "GET / HTTP/1.1\r\nHost: a\r\nAccept: */*\r\n\r\n",
         "GET / HTTP/1.1\r\nHost: a\r\nAccept: */*\r\n\r\n"},
    };
    // One TEST runs the whole table, so the streamed name tells which row failed.
    for (const auto& c : cases) EXPECT_EQ(WithoutHopByHopFields(c.head), c.expected) << c.name;
}

// Whether a client's connection ends with the answer to a request.
TEST(RequestEndsConnectionTest, CloseOrAnOlderVersionWithoutKeepAliveEndsIt) {
    // A close token in Connection or Proxy-Connection ends the connection, even beside other
    // tokens. Without close, HTTP/1.1 keeps the connection, HTTP/1.0 keeps it only with
    // keep-alive, and a request line with no version ends it. For example, 'keep-alive, close' on
    // HTTP/1.0 ends it.
    const struct {
        const char* head;
        bool ends;
    } cases[] = {
        {"GET / HTTP/1.1\r\nHost: a\r\n\r\n", false},
        {"GET / HTTP/1.1\r\nHost: a\r\nConnection: Upgrade, Close\r\n\r\n", true},
        {"GET / HTTP/1.1\r\nHost: a\r\nProxy-Connection: close\r\n\r\n", true},
        {"GET / HTTP/1.1\r\nHost: a\r\nConnection: keep-alive\r\n\r\n", false},
        {"GET / HTTP/1.0\r\nHost: a\r\n\r\n", true},
        {"GET / HTTP/1.0\r\nHost: a\r\nProxy-Connection: Keep-Alive\r\n\r\n", false},
        {"GET / HTTP/1.0\r\nConnection: keep-alive, close\r\n\r\n", true},
        {"GET /\r\n\r\n", true},
        // A token only inside another field's value counts for nothing.
        {"GET / HTTP/1.1\r\nX-Note: Connection: close\r\n\r\n", false},
    };
    // Streaming the head labels the failing row, since these rows have no names.
    for (const auto& c : cases) EXPECT_EQ(RequestEndsConnection(c.head), c.ends) << c.head;
}

}  // namespace
