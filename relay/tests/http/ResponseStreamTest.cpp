/*
 * These tests drive CHttpResponseStream, which reads an upstream's HTTP answers and writes what
 * the client gets into a sink, checking the output against what the fixture's filter makes of each
 * page. Each case queues its requests with ExpectResponse before any bytes arrive, then feeds the
 * bytes in pieces, often at every possible cut. It then calls End unless a Feed returned false,
 * and reads the sink back with httptest::ReadResponses. The cases cover byte-for-byte passing,
 * decoding and re-framing of filtered bodies, limits on decoding while the client is full, repair
 * of malformed heads, and dropping of answers no request waits for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "filter/FilterFixture.h"
#include "http/HttpTestBytes.h"
#include "http/ManagerFilter.h"
#include "relay/http/CHttpResponseStream.h"

namespace {

using filtertest::FilterTest;
using httptest::ManagerFilter;

// What one Relay run ends with; `switched` is read from SwitchedProtocols after the last Feed and
// End.
struct Outcome {
    std::string out;
    bool open = true;  // no Feed asked to close the client
    bool switched = false;
    bool answered = false;  // every request had its whole answer before the end
};

// Feeds the stream the bytes split at the given offsets (sorted), then the
// end of the upstream's stream.
Outcome Relay(CFiltrationManager& manager, const std::vector<std::string>& requests, const std::string& bytes,
            std::vector<std::size_t> splits) {
    // A new filter and stream for each call, so no framing or decoder state carries over from an
    // earlier case.
    ManagerFilter filter(manager);
    CHttpResponseStream stream(filter);
    // Requests are queued in the order the answers come, because the stream frames each answer by
    // its own request: a HEAD answer has no body, and an HTTP/1.0 client gets a body that ends at
    // the close.
    for (const std::string& r : requests) stream.ExpectResponse(r);
    httptest::CollectingSink sink;
    Outcome outcome;
    std::size_t from = 0;
    // Adding the total size makes the last piece run to the end. For 100 bytes with splits {40},
    // Feed gets [0,40) and then [40,100); a split of 0 or of the size feeds one empty piece.
    splits.push_back(bytes.size());
    for (std::size_t to : splits) {
        // After the first Feed that returns false, no further piece is fed, so `open` records that
        // the stream asked to close the client.
        if (outcome.open) outcome.open = stream.Feed(std::string_view(bytes).substr(from, to - from), sink);
        from = to;
    }
    // Read before End, so an answer that only the end of the stream would finish does not count as
    // answered.
    outcome.answered = stream.AllAnswered();
    if (outcome.open) stream.End(sink);
    outcome.out = sink.out;
    outcome.switched = stream.SwitchedProtocols();
    return outcome;
}

const std::string kGet11 = "GET / HTTP/1.1\r\nHost: a\r\n\r\n";
const std::string kGet10 = "GET / HTTP/1.0\r\nHost: a\r\n\r\n";
const std::string kHead11 = "HEAD / HTTP/1.1\r\nHost: a\r\n\r\n";

// Markers cut by every read size the tests use.
const std::string kPage = [] {
    std::string page = "<html><head><title>Old title</title></head><body>";
    for (int i = 0; i < 40; ++i) {
        page += "<p>para " + std::to_string(i) + "</p><script>var x" + std::to_string(i) +
                "=1;</script><a href=# onclick=\"window.open('u')\">o</a> window.onunload=f" + std::to_string(i) + ";\n";
    }
    return page + "</body></html>";
}();

class ResponseStreamTest : public FilterTest {
protected:
    // Built once per test with the fixture's response filter; Filtered uses this same manager, so
    // expected bodies come from the filter the stream runs.
    CFiltrationManager manager_ = Manager([](CFiltrationSettings& f) { filtertest::EveryResponseFilter(f, "New"); });

    // What the filter makes of a whole page in one piece.
    std::string Filtered(const std::string& page) { return filtertest::FilterWhole(manager_, page); }
};

TEST_F(ResponseStreamTest, WhatIsNotFilteredPassesByteForByteWhateverTheSplit) {
    const std::string binary = "\x89PNG<script>window.open(1)</script>" + std::string(300, '\0') + "<title>t</title>";
    const std::string br = httptest::Chunked("<script>compressed?</script>", {7});
    const std::string stream =
        "HTTP/1.1 100 Continue\r\n\r\n"
        "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " + std::to_string(binary.size()) + "\r\n\r\n" +
        binary +
        // A HEAD answer has no body, whatever its length says.
        "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 999\r\n\r\n"
        "HTTP/1.1 206 Partial Content\r\nContent-Type: text/html\r\nContent-Range: bytes 0-16/99\r\nContent-Length: 17\r\n\r\n"
        "<script>x</script"
        "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Encoding: br\r\nTransfer-Encoding: chunked\r\n\r\n" + br +
        "HTTP/1.1 304 Not Modified\r\nContent-Type: text/html\r\n\r\n"
        "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n" +
        httptest::Chunked("<script>plain text</script>", {5}, "X-T: 1\r\n") +
        "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n\r\n" + binary;
    // One request per final answer, seven in all: the 100 Continue takes none, and the second
    // answer belongs to the HEAD.
    const std::vector<std::string> requests = {kGet11, kHead11, kGet11, kGet11, kGet11, kGet11, kGet10};
    // Every cut from 0 to the size inclusive, so each head, chunk line and body boundary is split
    // at least once.
    for (std::size_t split = 0; split <= stream.size(); ++split) {
        const Outcome got = Relay(manager_, requests, stream, {split});
        ASSERT_TRUE(got.out == stream) << "split at " << split;
        ASSERT_TRUE(got.open);
    }
}

TEST_F(ResponseStreamTest, FilteredBodiesAreDecodedFilteredAndFramedValidly) {
    const std::string expected = Filtered(kPage);
    ASSERT_NE(expected, kPage);
    const struct {
        const char* coding;
        std::string body;
    } codings[] = {
        {"", kPage},
        {"gzip", httptest::Gzip(kPage)},
        {"deflate", httptest::Deflate(kPage, false)},
        {"deflate", httptest::Deflate(kPage, true)},
    };
    // UntilClose adds Connection: close and no length, so only the end of the stream ends the
    // body.
    enum class eFraming { Length, Chunked, UntilClose };
    for (const auto& c : codings) {
        for (const eFraming framing : {eFraming::Length, eFraming::Chunked, eFraming::UntilClose}) {
            std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nETag: \"e\"\r\n";
            // An empty coding string means no Content-Encoding field, which is the identity case.
            if (*c.coding) head += std::string("Content-Encoding: ") + c.coding + "\r\n";
            std::string body = c.body;
            if (framing == eFraming::Length) head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
            if (framing == eFraming::Chunked) {
                head += "Transfer-Encoding: chunked\r\n";
                body = httptest::Chunked(body, {1, 100, 333, 4096}, "X-Checksum: 7\r\n");
            }
            if (framing == eFraming::UntilClose) head += "Connection: close\r\n";
            const std::string response = head + "\r\n" + body;
            const std::string what = std::string(c.coding) + " framing " + std::to_string(static_cast<int>(framing));
            // A first cut every 37 bytes and a second 1500 bytes later, clamped to the size, so
            // the splits stay sorted and within the response.
            for (std::size_t split = 0; split <= response.size(); split += 37) {
                const Outcome got = Relay(manager_, {kGet11}, response, {split, std::min(response.size(), split + 1500)});
                const auto read = httptest::ReadResponses(got.out);
                ASSERT_EQ(read.size(), 1u) << what << " split " << split;
                EXPECT_TRUE(read[0].whole) << what << " split " << split;
                ASSERT_TRUE(read[0].body == expected) << what << " split " << split;
                EXPECT_TRUE(got.open) << what;
                bool coded = false;
                // The third argument reports whether the field is present at all; a decoded body
                // must go out without Content-Encoding.
                httptest::Field(read[0].head, "content-encoding", &coded);
                EXPECT_FALSE(coded) << what;
                EXPECT_EQ(httptest::Field(read[0].head, "etag"), "\"e\"");
                // The trailer of the chunked answer has to reach the client unchanged after
                // re-chunking.
                if (framing == eFraming::Chunked) {
                    EXPECT_EQ(read[0].trailer, "X-Checksum: 7\r\n") << what;
                }
                if (!*c.coding && framing == eFraming::Length) {
                    // Only the chunks could change; a length stays true.
                    EXPECT_EQ(read[0].head, head + "\r\n");
                }
            }
        }
    }
}

TEST_F(ResponseStreamTest, AnHttp10ClientGetsADecodedBodyEndedByTheClose) {
    const std::string gz = httptest::Gzip(kPage);
    const std::string response = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Encoding: gzip\r\nContent-Length: " +
                                 std::to_string(gz.size()) + "\r\nConnection: keep-alive\r\n\r\n" + gz;
    // The upstream says keep-alive, but the client's HTTP/1.0 request means the decoded body is
    // ended by the close: the head says close, there is no chunked coding, and the stream reports
    // the client closed.
    const Outcome got = Relay(manager_, {kGet10}, response, {100});
    EXPECT_FALSE(got.open);
    const auto read = httptest::ReadResponses(got.out);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(httptest::Field(read[0].head, "connection"), "close");
    bool chunked = false;
    httptest::Field(read[0].head, "transfer-encoding", &chunked);
    EXPECT_FALSE(chunked);
    EXPECT_TRUE(read[0].body == Filtered(kPage));
}

TEST_F(ResponseStreamTest, BrokenCompressedBodyEndsTheConnectionUnfinished) {
    std::string gz = httptest::Gzip(kPage);
    // XOR on 16 bytes in the middle of the gzip data breaks the stream partway through. The kGet11
    // bytes after the body must not be read as more of the answer.
    for (std::size_t i = gz.size() / 2; i < gz.size() / 2 + 16; ++i) gz[i] = static_cast<char>(gz[i] ^ 0x5A);
    const std::string response = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Encoding: gzip\r\nContent-Length: " +
                                 std::to_string(gz.size()) + "\r\n\r\n" + gz + kGet11;
    const Outcome got = Relay(manager_, {kGet11}, response, {});
    EXPECT_FALSE(got.open);
    const auto read = httptest::ReadResponses(got.out);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_FALSE(read[0].whole);
}

// A client with room for kRoom bytes: it takes them only between reads.
struct RoomSink : IByteSink {
    // 32 KiB; Full is true once this much output is waiting.
    static constexpr std::size_t kRoom = 32 * 1024;
    void Emit(std::string_view bytes) override { out += bytes; }
    bool Full() const override { return Waiting() >= kRoom; }
    // Bytes emitted but not yet taken; the test moves `taken` up to the end of `out` to play a
    // client that drained everything.
    std::size_t Waiting() const { return out.size() - taken; }
    std::string out;
    std::size_t taken = 0;
};

TEST_F(ResponseStreamTest, CompressedBodiesDecodeOnlyAsFarAsTheClientHasRoom) {
    std::string big = "<html><head><title>Old title</title></head><body>";
    while (big.size() < (2u << 20)) big += std::string(4000, 'a') + "<script>window.open(1)</script>";
    const std::string gz = httptest::Gzip(big);
    // Two gzip members back to back must decode to both pages in one body.
    const std::string twoMembers = httptest::Gzip(big) + httptest::Gzip(kPage);
    const std::string html = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n";
    const struct {
        const char* name;
        std::vector<std::string> requests;
        std::string stream;
        std::vector<std::string> bodies;
    } cases[] = {
        {"length, then a pipelined answer", {kGet11, kGet11},
         html + "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(gz.size()) + "\r\n\r\n" + gz + html +
             "Content-Length: " + std::to_string(kPage.size()) + "\r\n\r\n" + kPage,
         {big, kPage}},
        {"chunked, two gzip members", {kGet11},
         html + "Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n" + httptest::Chunked(twoMembers, {3000}),
         {big + kPage}},
        {"raw deflate to the close", {kGet11},
         html + "Content-Encoding: deflate\r\nConnection: close\r\n\r\n" + httptest::Deflate(big, true), {big}},
        {"for an HTTP/1.0 client", {kGet10},
         html + "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(gz.size()) + "\r\n\r\n" + gz, {big}},
    };
    // A new stream per case, fed in reads of 10190 bytes.
    for (const auto& c : cases) {
        ManagerFilter filter(manager_);
        CHttpResponseStream stream(filter);
        for (const std::string& r : c.requests) stream.ExpectResponse(r);
        RoomSink sink;
        std::size_t peak = 0;
        bool open = true;
        for (std::string_view rest = c.stream; open && !rest.empty();) {
            const std::string_view read = rest.substr(0, 10190);
            rest.remove_prefix(read.size());
            open = stream.Feed(read, sink);
            peak = std::max(peak, sink.Waiting());
            // The client takes what it was given; the stream goes on.
            for (int i = 0; open && stream.Holding() && i < 100000; ++i) {
                sink.taken = sink.out.size();
                open = stream.Resume(sink);
                peak = std::max(peak, sink.Waiting());
            }
            // Holding still set here would mean the cap was hit without the stream draining.
            ASSERT_FALSE(stream.Holding()) << c.name;
            sink.taken = sink.out.size();
        }
        if (open) stream.End(sink);
        // Output waiting at any moment may pass the room by at most one decode step plus 64 bytes,
        // so decoding stops soon after the sink reports full.
        EXPECT_LE(peak, RoomSink::kRoom + CHttpResponseStream::kDecodeStep + 64) << c.name;
        const auto read = httptest::ReadResponses(sink.out);
        ASSERT_EQ(read.size(), c.bodies.size()) << c.name;
        for (std::size_t i = 0; i < read.size(); ++i) {
            EXPECT_TRUE(read[i].whole) << c.name;
            EXPECT_TRUE(read[i].body == Filtered(c.bodies[i])) << c.name << " answer " << i;
        }
    }
}

TEST_F(ResponseStreamTest, PipelinedAnswersAreFramedEachByItsOwnRequest) {
    const std::string gz = httptest::Gzip(kPage);
    // The HEAD answer's Content-Length of 40 frames no body, so the next bytes are the gzip
    // answer's head.
    const std::string stream = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 40\r\n\r\n" +  // HEAD
                               std::string("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Encoding: gzip\r\n"
                                           "Content-Length: ") +
                               std::to_string(gz.size()) + "\r\n\r\n" + gz +
                               "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\n\r\n" +
                               httptest::Chunked(kPage, {10, 2000});
    const Outcome got = Relay(manager_, {kHead11, kGet11, kGet11}, stream, {stream.size() / 3});
    // One flag per answer, set only at the HEAD answer's position.
    const auto read = httptest::ReadResponses(got.out, {true, false, false});
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].body, "");
    EXPECT_TRUE(read[1].body == Filtered(kPage));
    EXPECT_TRUE(read[2].body == Filtered(kPage));
    EXPECT_TRUE(read[2].whole);
}

// A 101 answer hands the rest of the stream over untouched and sets SwitchedProtocols. A non-HTTP
// status line, or a length listing two values, also passes as it came and does not.
TEST_F(ResponseStreamTest, StreamsThatAreNotHttpOrSwitchProtocolsPassAsTheyAre) {
    const std::string websocket = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n\r\n\x81\x05<script>";
    const std::string notHttp = "ICY 200 OK\r\nicy-name: radio\r\n\r\n<script>x</script>";
    const std::string badLength = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 3, 4\r\n\r\n<script>";
    const struct {
        std::string stream;
        bool switched;
    } cases[] = {{websocket, true}, {notHttp, false}, {badLength, false}};
    for (const auto& c : cases) {
        const Outcome got = Relay(manager_, {kGet11}, c.stream, {c.stream.size() / 2});
        EXPECT_TRUE(got.out == c.stream) << c.stream.substr(0, 40);
        EXPECT_EQ(got.switched, c.switched);
    }
}

// Heads longer than the stream keeps whole, as servers send them with a
// hundred cookies or a long list of policies.
std::string OverlongHead(std::string_view fields) {
    std::string head = "HTTP/1.1 200 OK\r\n";
    // Each Set-Cookie line is about 230 bytes, and lines are added until the head exceeds kMaxHead
    // by 30000, so the stream cannot keep the head whole.
    for (int i = 0; head.size() < CHttpResponseStream::kMaxHead + 30000; ++i) {
        head += "Set-Cookie: c" + std::to_string(i) + "=" + std::string(200, 'v') + "; Path=/\r\n";
    }
    return head + std::string(fields) + "\r\n";
}

TEST_F(ResponseStreamTest, HeadsAClientCouldFrameOtherwiseGoOnMendedOrUnframed) {
    const std::string next = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nno";
    const std::string chunks = "2\r\nok\r\n0\r\n\r\n";
    const struct {
        const char* name;
        std::string head;
        std::string body;
        // Worked example for the folded length: "Content-Length: 2\r\n 0" becomes "Content-Length:
        // 2  0", where the line break turns into one space beside the fold's own space.
        std::string mended;  // the head as the client gets it
        // False where the mended head no longer gives a usable length, as with "2  0", or where
        // the stream cannot read the head at all.
        bool framed;         // the relay still knows where the answers end
    } cases[] = {
        {"length beside the chunked coding", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n",
         chunks, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", true},
        {"blank before the colon", "HTTP/1.1 200 OK\r\nTransfer-Encoding : chunked\r\nContent-Length: 3\r\n\r\n", chunks,
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", true},
        {"folded length", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n 0\r\n\r\n", "ok",
         "HTTP/1.1 200 OK\r\nContent-Length: 2  0\r\n\r\n", false},
        {"blank-led first field", "HTTP/1.1 200 OK\r\n Content-Length: 9\r\nContent-Length: 2\r\n\r\n", "ok",
         "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n", true},
        {"NUL in a value", std::string("HTTP/1.1 200 OK\r\nX: a\0b\r\nContent-Length: 2\r\n\r\n", 46), "ok",
         "HTTP/1.1 200 OK\r\nX: a b\r\nContent-Length: 2\r\n\r\n", true},
        {"lone CR inside a line", "HTTP/1.1 200 OK\r\nX: a\rContent-Length: 9\r\nContent-Length: 2\r\n\r\n", "ok",
         "HTTP/1.1 200 OK\r\nX: a Content-Length: 9\r\nContent-Length: 2\r\n\r\n", true},
        {"chunked coding in HTTP/1.0", "HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", chunks,
         "HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", false},
        {"overlong head with a length beside the chunked coding",
         OverlongHead("Content-Length: 3\r\nTransfer-Encoding: chunked\r\n"), chunks,
         OverlongHead("Content-Length: 3\r\nTransfer-Encoding: chunked\r\n"), false},
        {"overlong head with a folded length", OverlongHead("Content-Length: 2\r\n 0\r\n"), "ok",
         OverlongHead("Content-Length: 2\r\n 0\r\n"), false},
    };
    for (const auto& c : cases) {
        // A second answer follows each case's body, for the second request; `answered` is true
        // only when the stream finds where both end.
        const std::string stream = c.head + c.body + next;
        // Cuts halfway into the head and one byte after it, so mending runs on a head that arrives
        // in two pieces.
        const Outcome got = Relay(manager_, {kGet11, kGet11}, stream, {c.head.size() / 2, c.head.size() + 1});
        EXPECT_TRUE(got.out == c.mended + c.body + next) << c.name << ": " << got.out.substr(0, 120);
        EXPECT_EQ(got.answered, c.framed) << c.name;
        EXPECT_TRUE(got.open) << c.name;
    }
}

// Only one request is queued, so the second answer has nothing waiting for it.
TEST_F(ResponseStreamTest, AnAnswerNoRequestWaitsForIsNotPassedOn) {
    const std::string first = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
    const std::string forged = "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nforged";
    // The cut falls exactly where the first answer ends, and again 10 bytes into the forged one;
    // in both cases nothing of it reaches the client and the stream closes.
    for (const std::size_t split : {first.size(), first.size() + 10}) {
        const Outcome got = Relay(manager_, {kGet11}, first + forged, {split});
        EXPECT_EQ(got.out, first);
        EXPECT_FALSE(got.open);
    }
}

TEST_F(ResponseStreamTest, OverlongHeadsPassAsTheyCameAndStillFrameTheirBodies) {
    const std::string gz = httptest::Gzip(kPage);
    const std::string head1 = OverlongHead("Content-Type: text/html\r\nContent-Length: " + std::to_string(kPage.size()) + "\r\n");
    // Undoing the coding would need another head; this one went out already.
    const std::string head2 =
        OverlongHead("Content-Type: text/html\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(gz.size()) + "\r\n");
    const std::string head3 = OverlongHead("Content-Type: text/html\r\nTransfer-Encoding: chunked\r\n");
    // The fourth answer swaps the overlong head's first 17 bytes, "HTTP/1.1 200 OK\r\n", for a 304
    // status line; its Content-Length of 50 frames no body.
    const std::string stream = head1 + kPage + head2 + gz + head3 + httptest::Chunked(kPage, {700}) +
                               "HTTP/1.1 304 Not Modified\r\n" + OverlongHead("Content-Length: 50\r\n").substr(17);
    // Cuts inside the status line, just below kMaxHead, one byte before and five bytes after the
    // first head's end, 70000 bytes past the first body, and three bytes before the end.
    const std::size_t splits[] = {10, CHttpResponseStream::kMaxHead - 1, head1.size() - 1, head1.size() + 5,
                                  head1.size() + kPage.size() + 70000, stream.size() - 3};
    for (const std::size_t split : splits) {
        ManagerFilter filter(manager_);
        CHttpResponseStream responses(filter);
        // Four requests for the four answers.
        for (int i = 0; i < 4; ++i) responses.ExpectResponse(kGet11);
        httptest::CollectingSink sink;
        // End is never called here, so AllAnswered below can only come from framing found in the
        // bytes themselves.
        ASSERT_TRUE(responses.Feed(std::string_view(stream).substr(0, split), sink));
        ASSERT_TRUE(responses.Feed(std::string_view(stream).substr(split), sink));
        // Every answer came whole: a request for another upstream may go.
        EXPECT_TRUE(responses.AllAnswered()) << "split at " << split;
        const auto read = httptest::ReadResponses(sink.out);
        ASSERT_EQ(read.size(), 4u) << "split at " << split;
        EXPECT_TRUE(read[0].head == head1);
        EXPECT_TRUE(read[0].body == Filtered(kPage)) << "split at " << split;
        // The gzip answer is checked as raw bytes: its head went out unchanged, so its body passes
        // still encoded.
        EXPECT_TRUE(sink.out.substr(head1.size() + kPage.size(), head2.size() + gz.size()) == head2 + gz);
        EXPECT_TRUE(read[2].head == head3);
        EXPECT_TRUE(read[2].body == Filtered(kPage)) << "split at " << split;
        EXPECT_TRUE(read[2].whole);
        EXPECT_EQ(read[3].body, "");
    }
}

}  // namespace
