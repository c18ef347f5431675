/*
 * Drives CRequestFramer, CChunkedBody and the response-framing helpers over raw bytes and checks
 * the pieces they cut out. The Frame helper feeds pieces to one framer and pulls steps until
 * NeedMore. It joins adjacent Body steps and stops at the first Failed step, reporting the
 * framer's failure reason. The main test compares Frame's output for many splits of one stream
 * holding several kinds of request, so framing must not depend on where reads end. Other tests
 * cover the head size limit, BadFraming refusals, early refusal of bytes that cannot begin a
 * request, bytes held for StartTunnel, chunked decoding across splits, and response body framing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "http/HttpTestBytes.h"
#include "relay/http/CChunkedBody.h"
#include "relay/http/CRequestFramer.h"
#include "relay/http/HttpFraming.h"

namespace {

using eStep = CRequestFramer::eStep;

// One framer step kept as its kind and an owned copy of its bytes, so events outlive the piece
// they came from. The defaulted == lets whole event lists be compared.
struct Event {
    eStep kind;
    std::string bytes;
    bool operator==(const Event&) const = default;
    // Prints the kind as a number and the bytes through PrintToString, which escapes them, so CR
    // and LF show in failure messages.
    friend void PrintTo(const Event& e, std::ostream* os) {
        *os << static_cast<int>(e.kind) << ":" << ::testing::PrintToString(e.bytes);
    }
};

// What the framer makes of bytes fed in the given pieces; adjacent body
// steps are joined (how a body is cut is the reads' business).
std::vector<Event> Frame(const std::vector<std::string_view>& pieces, CRequestFramer::eFailure* failure = nullptr) {
    // A fresh framer for each call, so every split of the stream starts from the same state.
    CRequestFramer framer;
    std::vector<Event> events;
    for (const std::string_view piece : pieces) {
        // Next consumes from the front of input, which it changes in place; the inner loop keeps
        // asking for steps on whatever remains.
        std::string_view input = piece;
        // The guard turns a framer that never returns NeedMore into a test failure instead of an
        // endless loop.
        for (int guard = 0; guard < 100000; ++guard) {
            const CRequestFramer::Step step = framer.Next(input);
            // NeedMore ends this piece, and the next piece continues the same framer and message.
            if (step.kind == eStep::NeedMore) break;
            if (step.kind == eStep::Body && !events.empty() && events.back().kind == eStep::Body) {
                events.back().bytes += step.bytes;
            } else {
                events.push_back({step.kind, std::string(step.bytes)});
            }
            // No step is asked for after Failed. The failure reason is read here because the
            // caller sees only the event list.
            if (step.kind == eStep::Failed) {
                if (failure) *failure = framer.Failure();
                return events;
            }
        }
        // Before NeedMore, each piece must be taken whole, so the framer keeps partial lines
        // itself instead of leaving them in input.
        EXPECT_TRUE(input.empty());
    }
    return events;
}

// An absolute-form GET with no body; it frames as Head and then End.
const std::string kGet = "GET http://a.example/ HTTP/1.1\r\nHost: a.example\r\n\r\n";
// A body that looks like requests must stay a body.
const std::string kTrickyBody = "x=1\r\nHost: other.example:81\r\n\r\nGET /evil HTTP/1.1\r\nHost: b\r\n\r\n";
// The length is computed from kTrickyBody, so exactly those bytes are taken as body, however much
// they look like heads.
const std::string kPost = "POST /up HTTP/1.1\r\nHost: a.example\r\nContent-Length: " +
                          std::to_string(kTrickyBody.size()) + "\r\n\r\n";
// Transfer-Encoding ends with chunked, in mixed case and after gzip, so this body is framed as
// chunked.
const std::string kChunkedHead = "POST /c HTTP/1.1\r\nhost: a.example\r\nTransfer-Encoding: gzip, Chunked\r\n\r\n";
// A 5-byte chunk with an extension, whose data looks like a last chunk and an empty line. Then
// comes a chunk of 26 bytes (hex 1A), the last chunk, and one trailer field. The Body event
// carries this encoded text unchanged.
const std::string kChunkedBody = "5;name=val\r\n0\r\n\r\n\r\n1A\r\nabcdefghijklmnopqrstuvwxyz\r\n0\r\nX-Sum: 1\r\n\r\n";
// Lines ended by lone LFs; the Head step hands on kBareHeadAsSent, with each line end made CR LF.
const std::string kBareHead = "GET /bare HTTP/1.0\nHost: a.example\n\n";
// Every hop reads CR LF line ends alike.
const std::string kBareHeadAsSent = "GET /bare HTTP/1.0\r\nHost: a.example\r\n\r\n";
// After a CONNECT head, framing stops. The bytes that follow come out as Body with no End, even
// where they read like a request.
const std::string kConnect = "CONNECT a.example:443 HTTP/1.1\r\nHost: a.example:443\r\n\r\n";
const std::string kTunnel = "\x16\x03\x01 GET / HTTP/1.1\r\nContent-Length: 0\r\n\r\n";

// The messages back to back in one stream, with an extra CR LF between the POST body and the
// chunked head. The expected events show that the framer drops it.
const std::string kStream = kGet + kPost + kTrickyBody + "\r\n" + kChunkedHead + kChunkedBody + kBareHead + kConnect + kTunnel;

// Each message gives Head, then its body if it has one, then End. The CONNECT message has no End
// because the rest of the stream belongs to the tunnel.
const std::vector<Event> kExpected = {
    {eStep::Head, kGet},         {eStep::End, ""},
    {eStep::Head, kPost},        {eStep::Body, kTrickyBody},  {eStep::End, ""},
    {eStep::Head, kChunkedHead}, {eStep::Body, kChunkedBody}, {eStep::End, ""},
    {eStep::Head, kBareHeadAsSent}, {eStep::End, ""},
    {eStep::Head, kConnect},     {eStep::Body, kTunnel},
};

TEST(RequestFramerTest, FramesTheSameMessagesWhereverTheReadsSplitThem) {
    EXPECT_EQ(Frame({kStream}), kExpected);
    // Every single cut from 0 to the full length, both ends included. ASSERT stops the test at the
    // first split that frames differently.
    for (std::size_t a = 0; a <= kStream.size(); ++a) {
        ASSERT_EQ(Frame(httptest::CutAt(kStream, {a})), kExpected) << "split at " << a;
    }
    // Pairs of cuts on strides of 3 and 11, with b never before a, to keep the count of runs
    // small.
    for (std::size_t a = 0; a <= kStream.size(); a += 3) {
        for (std::size_t b = a; b <= kStream.size(); b += 11) {
            ASSERT_EQ(Frame(httptest::CutAt(kStream, {a, b})), kExpected) << "splits at " << a << ", " << b;
        }
    }
    // One byte a read.
    std::vector<std::size_t> everyByte;
    // A cut after every byte, so each read carries one byte.
    for (std::size_t at = 1; at < kStream.size(); ++at) everyByte.push_back(at);
    EXPECT_EQ(Frame(httptest::CutAt(kStream, everyByte)), kExpected);
}

TEST(RequestFramerTest, TakesAHeadUpToItsLimitAndRefusesALongerOne) {
    // Each padding field is 109 bytes: 7 for the name and blank, 100 'p', and CR LF. The loop adds
    // one while the head, one more field and the closing CR LF still fit in kMaxHead.
    const std::string fields = "X-Pad: " + std::string(100, 'p') + "\r\n";
    std::string head = "GET / HTTP/1.1\r\nHost: a\r\n";
    while (head.size() + fields.size() + 2 <= CRequestFramer::kMaxHead) head += fields;
    // With the closing empty line, the head is at most kMaxHead bytes long, and one more 109-byte
    // field would pass the limit.
    head += "\r\n";
    std::vector<std::size_t> cuts;
    // Cuts every 1000 bytes, so the head arrives over several reads and must be gathered across
    // them.
    for (std::size_t at = 1000; at < head.size(); at += 1000) cuts.push_back(at);
    EXPECT_EQ(Frame(httptest::CutAt(head, cuts)), (std::vector<Event>{{eStep::Head, head}, {eStep::End, ""}}));

    // The same head with one more padding field, which by the loop's condition goes past kMaxHead.
    std::string longer = head.substr(0, head.size() - 2) + fields + "\r\n";
    CRequestFramer::eFailure failure = CRequestFramer::eFailure::None;
    EXPECT_EQ(Frame({longer}, &failure).back().kind, eStep::Failed);
    // Going past the limit is reported as HeadTooLarge, apart from BadFraming.
    EXPECT_EQ(failure, CRequestFramer::eFailure::HeadTooLarge);
}

TEST(RequestFramerTest, RefusesBodiesItCannotFrame) {
    // Every row must fail as BadFraming. The rows cover Content-Length that is malformed, repeated
    // with another value, or beside chunked. They cover codings not ending in chunked, and chunked
    // in HTTP/1.0. Chunk sizes must be bare hex digits that fit 64 bits, and too many digits are
    // refused even when the value is small. Bare LFs are refused inside chunked framing, though
    // heads accept them. Lone CR, NUL and other control bytes are refused, as are blanks before a
    // colon, folded or blank-led lines, bad request lines and a second Host field.
    const struct {
        const char* name;
        // A std::string so rows can hold NUL bytes. Those rows pass an explicit length, because
        // building from a plain C string would stop at the first NUL.
        std::string bytes;
    } cases[] = {
        {"coding other than chunked last", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked, gzip\r\n\r\n"},
        {"length with letters", "POST / HTTP/1.1\r\nContent-Length: 12a\r\n\r\n"},
        {"lengths that disagree", "POST / HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\n"},
        {"length beside the chunked coding",
         "POST / HTTP/1.1\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n"},
        {"chunk size that is no number", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n"},
        {"chunk without its line end", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabc"},
        {"chunk size beyond belief", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n10000000000000000\r\n"},
        {"chunk size of more digits than 64 bits hold",
         "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n00000000000000005\r\nhello\r\n0\r\n\r\n"},
        {"chunk size with a sign", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n+5\r\nhello\r\n0\r\n\r\n"},
        {"chunk size after a blank", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n 5\r\nhello\r\n0\r\n\r\n"},
        {"chunk size in C notation", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0x5\r\nhello\r\n0\r\n\r\n"},
        {"chunk size with junk", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5g\r\nhello\r\n0\r\n\r\n"},
        {"chunk extension with a lone CR",
         "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5;a\rb\r\nhello\r\n0\r\n\r\n"},
        {"trailer with a NUL", std::string("POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\nX: a\0b\r\n\r\n", 60)},
        {"length with a sign", "POST / HTTP/1.1\r\nContent-Length: +5\r\n\r\nhello"},
        {"length of more digits than believed", "POST / HTTP/1.1\r\nContent-Length: 18446744073709551621\r\n\r\nhello"},
        {"length in two words", "POST / HTTP/1.1\r\nContent-Length: 5 5\r\n\r\nhello"},
        {"blank before the colon", "POST / HTTP/1.1\r\nTransfer-Encoding : chunked\r\n\r\n0\r\n\r\n"},
        {"tab before the colon", "POST / HTTP/1.1\r\nContent-Length\t: 5\r\n\r\nhello"},
        {"folded length", "POST / HTTP/1.1\r\nContent-Length: 5\r\n 0\r\n\r\nhello"},
        {"folded coding", "POST / HTTP/1.1\r\nX: a\r\n Transfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\nhello"},
        {"blank-led first field", "POST / HTTP/1.1\r\n Content-Length: 5\r\nHost: a\r\n\r\nhello"},
        {"lone CR inside a line", "POST / HTTP/1.1\r\nX: a\rContent-Length: 5\r\n\r\nhello"},
        {"NUL in a value", std::string("GET / HTTP/1.1\r\nX: a\0b\r\n\r\n", 26)},
        {"other control byte in a value", "GET / HTTP/1.1\r\nX: a\x0b" "b\r\n\r\n"},
        {"field line without a colon", "GET / HTTP/1.1\r\nTransfer-Encoding chunked\r\n\r\n"},
        {"chunked coding in HTTP/1.0", "POST / HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n"},
        {"chunk size line ended by a bare LF", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\nhello\r\n0\r\n\r\n"},
        {"chunk data ended by a bare LF", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\n0\r\n\r\n"},
        {"trailer ended by a bare LF", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\n"},
        {"method and target split by a tab", "HEAD\t/ HTTP/1.1\r\nHost: a\r\n\r\n"},
        {"two blanks after the method", "HEAD  / HTTP/1.1\r\nHost: a\r\n\r\n"},
        {"request line without a version", "GET /\r\nHost: a\r\n\r\n"},
        {"method that is no token", "HE(AD / HTTP/1.1\r\nHost: a\r\n\r\n"},
        {"two Host fields", "GET / HTTP/1.1\r\nHost: a\r\nX: y\r\nhost: b\r\n\r\n"},
    };
    // Each row is fed as one piece. Every head is short, so the reason must be BadFraming and
    // never HeadTooLarge.
    for (const auto& c : cases) {
        CRequestFramer::eFailure failure = CRequestFramer::eFailure::None;
        EXPECT_EQ(Frame({c.bytes}, &failure).back().kind, eStep::Failed) << c.name;
        EXPECT_EQ(failure, CRequestFramer::eFailure::BadFraming) << c.name;
    }
    // Agreeing lengths are one length, and go on as one field.
    const std::string same = "POST / HTTP/1.1\r\nContent-Length: 2, 2\r\nX: y\ncontent-length: 002\r\n\r\nokGET";
    const std::vector<Event> framed = Frame({same});
    EXPECT_EQ(framed.at(0), (Event{eStep::Head, "POST / HTTP/1.1\r\nContent-Length: 2\r\nX: y\r\n\r\n"}));
    EXPECT_EQ(framed.at(1), (Event{eStep::Body, "ok"}));
}

// A head that has not ended yet is refused as soon as its first bytes
// cannot begin a request line, and still awaited while they can.
TEST(RequestFramerTest, RefusesAtOnceAnUnendedHeadThatCannotBeARequest) {
    // refused tells whether the unended bytes must already fail. Rows that could still grow into a
    // request line, including empty lines before one, must only wait.
    const struct {
        const char* name;
        std::string bytes;
        bool refused;
    } cases[] = {
        {"TLS hello", std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11) + std::string(32, 'r'), true},
        {"NUL before the method", std::string("\0GET / HTTP/1.1\r\n", 18), true},
        {"method that is no token", "GE(T", true},
        {"control byte in the target", "GET /a\x01", true},
        {"tab after the method", "GET\t/", true},
        {"part of a method", "GE", false},
        {"method and part of a target", "GET http://a.example/pa", false},
        {"whole request line", "GET / HTTP/1.1\r\nHost: a", false},
        {"line ends before a head", "\r\n\r\nGET /", false},
    };
    for (const auto& c : cases) {
        CRequestFramer::eFailure failure = CRequestFramer::eFailure::None;
        const std::vector<Event> framed = Frame({c.bytes}, &failure);
        // A refused row must end in Failed with BadFraming. A waiting row must yield no Failed
        // step and leave failure at None, which Frame changes only on failure.
        EXPECT_EQ(!framed.empty() && framed.back().kind == eStep::Failed, c.refused) << c.name;
        EXPECT_EQ(failure, c.refused ? CRequestFramer::eFailure::BadFraming : CRequestFramer::eFailure::None) << c.name;
    }
}

// Bytes behind a request that asked to upgrade may be the new protocol's,
// sent before the server switched: they are held for the tunnel, not
// refused as a head; behind any other request they are refused as before.
TEST(RequestFramerTest, HoldsBytesBehindAnUpgradeRequestForTheTunnel) {
    // Bytes sent right behind the head: a CR LF and then bytes that, behind a plain request, end
    // in Failed.
    const std::string early = "\r\n\x81\x05hello";
    // held tells whether the bytes must be kept for StartTunnel. An Upgrade field in any case
    // marks the request, with or without Connection: Upgrade.
    const struct {
        const char* name;
        std::string head;
        bool held;
    } cases[] = {
        {"upgrade request", "GET /chat HTTP/1.1\r\nHost: a.example\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n",
         true},
        {"upgrade field in other case", "GET /chat HTTP/1.1\r\nHost: a.example\r\nupgrade: h2c\r\n\r\n", true},
        {"plain request", kGet, false},
    };
    for (const auto& c : cases) {
        // The early bytes come both in the head's own read and in a read of their own, so holding
        // them must not depend on where a read ends.
        for (const bool oneBlock : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (oneBlock ? ", one block" : ", two blocks"));
            CRequestFramer framer;
            std::vector<eStep> kinds;
            const std::vector<std::string> pieces =
                oneBlock ? std::vector<std::string>{c.head + early} : std::vector<std::string>{c.head, early};
            for (const std::string& piece : pieces) {
                std::string_view input = piece;
                // Every step kind is recorded, NeedMore included, until the piece is empty or 100
                // calls have passed.
                for (int guard = 0; guard < 100 && !input.empty(); ++guard) kinds.push_back(framer.Next(input).kind);
            }
            ASSERT_FALSE(kinds.empty());
            EXPECT_EQ(kinds.front(), eStep::Head);
            // Only the plain request may end in Failed; behind an upgrade request, the last step
            // must be some other kind.
            EXPECT_EQ(kinds.back() == eStep::Failed, !c.held);
            if (c.held) {
                // StartTunnel must return the early bytes exactly, CR LF included, however they
                // were read.
                EXPECT_EQ(framer.StartTunnel(), early);
            }
        }
    }
}

TEST(ChunkedBodyTest, DecodesDataAndTrailerAcrossAnySplit) {
    const std::string body = "The quick brown fox\r\n0\r\n\r\njumps";
    // The body holds text shaped like a last chunk and an empty line, so the decoder must follow
    // chunk sizes rather than look for that pattern.
    const std::string coded = httptest::Chunked(body, {3, 1, 17, 64}, "Expires: never\r\nX-A: b\r\n");
    // Every split point from 0 to the full length, each with a fresh decoder.
    for (std::size_t split = 0; split <= coded.size(); ++split) {
        CChunkedBody chunks;
        std::string data;
        CChunkedBody::eStep last = CChunkedBody::eStep::NeedMore;
        for (std::string_view piece : {std::string_view(coded).substr(0, split), std::string_view(coded).substr(split)}) {
            // Steps are pulled until the piece runs out or End arrives. The ASSERT ends the whole
            // test at the first Failed step, with the split in its message.
            while (!piece.empty() && last != CChunkedBody::eStep::End) {
                const CChunkedBody::Step step = chunks.Next(piece);
                last = step.kind;
                ASSERT_NE(last, CChunkedBody::eStep::Failed) << split;
                // Data from every step is appended, so the decoded text is compared as a whole
                // however the steps divided it.
                data += step.data;
            }
        }
        EXPECT_EQ(last, CChunkedBody::eStep::End) << split;
        EXPECT_EQ(data, body) << split;
        // The trailer comes back as its field lines without the closing empty line.
        EXPECT_EQ(chunks.Trailer(), "Expires: never\r\nX-A: b\r\n");
    }
}

TEST(ChunkedBodyTest, RefusesASizeLineLongerThanItsLimit) {
    CChunkedBody chunks;
    // '1;' plus kMaxLine extension bytes is longer than kMaxLine and has no line end, so Next must
    // fail before any CR LF is seen.
    const std::string line = "1;" + std::string(CChunkedBody::kMaxLine, 'e');
    std::string_view input = line;
    EXPECT_EQ(chunks.Next(input).kind, CChunkedBody::eStep::Failed);
}

TEST(HttpFramingTest, ResponseBodiesFollowTheirHeadAndTheRequest) {
    using eKind = BodyFraming::eKind;
    // A response to HEAD, and any 204 or 304 response, has no body whatever its fields say.
    // Chunked last wins over Content-Length. A coding not ending in chunked, or HTTP/1.0 with no
    // length, reads until close. Content-Length 0 means None, and two differing lengths are
    // Invalid. length is nonzero only in the Length row.
    const struct {
        std::string head;
        bool answersHead;
        eKind kind;
        std::uint64_t length;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\n", false, eKind::Length, 12},
        {"HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\n", true, eKind::None, 0},
        {"HTTP/1.1 204 No Content\r\nContent-Length: 3\r\n\r\n", false, eKind::None, 0},
        {"HTTP/1.1 304 Not Modified\r\nTransfer-Encoding: chunked\r\n\r\n", false, eKind::None, 0},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\nContent-Length: 3\r\n\r\n", false, eKind::Chunked, 0},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n", false, eKind::UntilClose, 0},
        {"HTTP/1.0 200 OK\r\n\r\n", false, eKind::UntilClose, 0},
        {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", false, eKind::None, 0},
        {"HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n", false, eKind::Invalid, 0},
    };
    for (const auto& c : cases) {
        // ResponseStatus supplies the status code that ResponseBodyFraming needs together with the
        // head.
        const BodyFraming framing = ResponseBodyFraming(c.head, ResponseStatus(c.head), c.answersHead);
        EXPECT_EQ(framing.kind, c.kind) << c.head;
        EXPECT_EQ(framing.length, c.length) << c.head;
    }
    EXPECT_EQ(ResponseStatus("HTTP/1.1 404 Not Found\r\n\r\n"), 404);
    // -1 comes back when the line does not start with an HTTP version, or when the code is not all
    // digits.
    EXPECT_EQ(ResponseStatus("ICY 200 OK\r\n\r\n"), -1);
    EXPECT_EQ(ResponseStatus("HTTP/1.1 20x OK\r\n\r\n"), -1);
    // True for version 1.1 and above (here 1.1 and 2.0), and false for 1.0 and for a version with
    // no minor number.
    EXPECT_TRUE(KeepsHttp11("HTTP/1.1"));
    EXPECT_TRUE(KeepsHttp11("HTTP/2.0"));
    EXPECT_FALSE(KeepsHttp11("HTTP/1.0"));
    EXPECT_FALSE(KeepsHttp11("HTTP/1"));
}

}  // namespace
