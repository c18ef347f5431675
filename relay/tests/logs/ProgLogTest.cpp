/*
 * Feeds CProgLog raw request text and checks which program name and host each request records, how
 * entries fill a list, and which messages reach the attached window. UpdateProgLog adds at most
 * one entry per call, and GetProgLogCount and GetProgLogAt read entries back by index. Settle must
 * run before Posted() so pending posts have arrived, and the expected post lists follow the exact
 * order of calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logs/LogSinks.h"
#include "relay/engine/EngineMessages.h"
#include "relay/logs/CProgLog.h"

namespace {

using logtest::RecordingRows;
using Posts = std::vector<std::pair<platform::UINT, platform::WPARAM>>;

// Each test gets a fresh CProgLog with no window attached.
class ProgLogTest : public logtest::LogTest {
protected:
    CProgLog log_;
};

// One request and the entry it must add; a null program means no entry, and host is then unused.
struct RequestCase {
    const char* name;
    const char* request;
    const char* program;  // null: nothing logged
    const char* host;
};

// The cases run in this order against one log, so an entry's index is the number of earlier cases
// naming a program. Header names match in any case, blanks after the colon are skipped and blanks
// inside the host dropped. The host ends at CRLF, a bare LF or the end of the text, and only a
// line starting with Host counts. The program follows a fixed order of checked words, not their
// position, and needs a User-Agent line.
const RequestCase kRequests[] = {
    {"WordInPathNamesTheProgramAndHostBlanksGo",
     "GET /opera/index.html HTTP/1.1\r\nUser-Agent: Mozilla/5.0 (X11)\r\nHost: two words\r\n\r\n", "Opera",
     "twowords"},
    {"NoKnownWordLogsNothing", "GET / HTTP/1.1\r\nHost: a.example\r\nUser-Agent: curl/7.88\r\n\r\n", nullptr, ""},
    {"MsieWithoutHostHasAnEmptyHost", "GET / HTTP/1.0\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 6.0)\r\n\r\n",
     "Internet Explorer", ""},
    {"WithoutUserAgentNothingIsLogged", "GET /msie HTTP/1.0\r\nHost: a.example\r\n\r\n", nullptr, ""},
    {"FirstWordOfTheOrderWins", "GET / HTTP/1.0\r\nUser-Agent: Netscape Opera MSIE\r\nHost: b\r\n\r\n",
     "Internet Explorer", "b"},
    {"NetscapeBeforeOpera", "GET / HTTP/1.0\r\nuser-agent: OPERA NETSCAPE\r\nHOST:c.example\r\n\r\n", "Netscape",
     "c.example"},
    {"Messenger", "GET / HTTP/1.0\r\nHost:\tm.example:80\r\nUser-Agent: MSMSGS\r\n\r\n", "MSN Messenger",
     "m.example:80"},
    {"HostEndsAtTheEndOfTheText", "GET / HTTP/1.0\r\nUser-Agent: Opera\r\nHost: end.example", "Opera",
     "end.example"},
    {"HostEndsAtABareLineFeed", "GET / HTTP/1.0\nHost: lf.example\nUser-Agent: Opera\n\n", "Opera", "lf.example"},
    {"LocalhostInTheRequestLineIsNoHostLine",
     "GET http://localhost:8080/ HTTP/1.1\r\nHost: localhost:8080\r\nUser-Agent: MSIE\r\n\r\n", "Internet Explorer",
     "localhost:8080"},
    {"HostInTheQueryIsNoHostLine",
     "GET http://a.example/?next=http://ghost:1/ HTTP/1.1\r\nUser-Agent: Opera\r\nHost: a.example\r\n\r\n", "Opera",
     "a.example"},
    {"HostAtTheEndOfAnotherFieldNameIsNoHostLine",
     "GET / HTTP/1.1\r\nX-Forwarded-Host: proxy.example\r\nHost: b.example\r\nUser-Agent: Opera\r\n\r\n", "Opera",
     "b.example"},
    {"UserAgentOnlyInTheQueryLogsNothing", "GET /?user-agent:msie HTTP/1.0\r\nHost: a.example\r\n\r\n", nullptr,
     ""},
};

// expected is both the index the next entry takes and the WPARAM of its item post.
TEST_F(ProgLogTest, LogsTheProgramAndHostARequestNames) {
    log_.Attach(view_.hwnd());
    unsigned expected = 0;
    for (const RequestCase& c : kRequests) {
        SCOPED_TRACE(c.name);
        log_.UpdateProgLog(c.request);
        // ASSERT stops the loop on a wrong count, before GetProgLogAt reads an index that may not
        // exist.
        ASSERT_EQ(log_.GetProgLogCount(), expected + (c.program ? 1 : 0));
        if (!c.program) continue;
        std::string program;
        std::string host;
        log_.GetProgLogAt(expected, program, host);
        EXPECT_EQ(program, c.program);
        EXPECT_EQ(host, c.host);
        ++expected;
    }
    // One item post per logged entry, in entry order; cases that logged nothing post nothing.
    Settle();
    Posts posts;
    for (unsigned i = 0; i < expected; ++i) posts.emplace_back(WM_RELAY_PROGLOG_ITEM, i);
    EXPECT_EQ(Posted(), posts);
}

// A 150-character host still makes entry 0, cut to its first 100 characters.
TEST_F(ProgLogTest, HostKeepsAtMost100Characters) {
    const std::string request = "GET / HTTP/1.0\r\nUser-Agent: Opera\r\nHost: " + std::string(150, 'h') + "\r\n\r\n";
    log_.UpdateProgLog(request.c_str());
    std::string program;
    std::string host;
    log_.GetProgLogAt(0, program, host);
    EXPECT_EQ(host, std::string(100, 'h'));
}

// Indexes 2 and kNoEntry lie past the two entries and add no row.
TEST_F(ProgLogTest, AddToListFillsTheThreeColumnsOfRowN) {
    log_.UpdateProgLog("GET / HTTP/1.0\r\nUser-Agent: MSIE\r\nHost: one.example\r\n\r\n");
    log_.UpdateProgLog("GET / HTTP/1.0\r\nUser-Agent: Opera\r\nHost: two.example\r\n\r\n");
    RecordingRows list;
    log_.AddToList(list, 0);
    log_.AddToList(list, 1);
    log_.AddToList(list, 2);
    log_.AddToList(list, CProgLog::kNoEntry);
    EXPECT_EQ(list.rows, (std::vector<std::vector<std::string>>{{"0", "Internet Explorer", "one.example"},
                                                               {"1", "Opera", "two.example"}}));
}

// A miss leaves both strings untouched, so only preset values reveal it.
TEST_F(ProgLogTest, OutOfRangeReadsLeaveTheOutArgumentsAlone) {
    std::string program = "p";
    std::string host = "h";
    log_.GetProgLogAt(0, program, host);
    log_.GetProgLogAt(CProgLog::kNoEntry, program, host);
    EXPECT_EQ(program, "p");
    EXPECT_EQ(host, "h");
}

// Both entries are logged while detached, so their item posts can only come from the view calls
// after Attach.
TEST_F(ProgLogTest, ViewsResetsAndTheNoEntryIndex) {
    log_.UpdateProgLog("GET / HTTP/1.0\r\nUser-Agent: MSIE\r\n\r\n");
    log_.UpdateProgLog("GET / HTTP/1.0\r\nUser-Agent: MSIE\r\n\r\n");
    log_.Attach(view_.hwnd());
    unsigned none = CProgLog::kNoEntry;
    log_.UpdateView(none);
    log_.ViewAllElements();
    log_.ClearProgLog();
    EXPECT_EQ(log_.GetProgLogCount(), 0u);
    log_.UpdateProgLog("GET / HTTP/1.0\r\nUser-Agent: Opera\r\n\r\n");
    log_.RemoveAllElements();
    log_.Dettach();
    log_.UpdateProgLog("GET / HTTP/1.0\r\nUser-Agent: Opera\r\n\r\n");
    Settle();
    EXPECT_EQ(Posted(), (Posts{{WM_RELAY_PROGLOG_ITEM, 0},
                               {WM_RELAY_PROGLOG_ITEM, 1},
                               {WM_RELAY_PROGLOG_RESET, 0},
                               {WM_RELAY_PROGLOG_ITEM, 0},
                               {WM_RELAY_PROGLOG_RESET, 0}}));
    // RemoveAllElements emptied the log, and the update after Dettach still logged without
    // posting.
    EXPECT_EQ(log_.GetProgLogCount(), 1u);
}

TEST_F(ProgLogTest, NullRequestIsIgnored) {
    log_.UpdateProgLog(nullptr);
    EXPECT_EQ(log_.GetProgLogCount(), 0u);
}

}  // namespace
