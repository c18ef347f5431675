#pragma once
// The upstream's half of an HTTP connection as a step machine, no socket
// inside: responses framed from their heads (1xx, Content-Length, chunked,
// to the end of the stream; no body for HEAD, 204 and 304), answering the
// requests in the order they went upstream. A body the filter takes is
// decoded (chunked, then gzip or deflate), filtered with its state carried
// from one read to the next, and framed validly again: unchanged framing
// when only the chunked coding was undone (the filter keeps the length; the
// chunks are cut anew), else chunked, or ended by closing the connection
// for an HTTP/1.0 peer, with Content-Encoding and Content-Length removed.
// A head longer than kMaxHead passes on as it comes and still frames its
// body (which is filtered only when that needs no change to the head).
// Every other byte passes unchanged; so does the rest of a stream whose
// framing cannot be read.
//
// A compressed body is decoded in bounded steps, each filtered and sent
// before the next, and only while the sink has room: whatever the
// compression ratio, the bytes held for one connection stay bounded. When
// the sink is full the stream holds what it has not decoded (and the bytes
// that came after it) until Resume.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "relay/http/CBodyInflater.h"
#include "relay/http/CChunkedBody.h"
#include "relay/http/CHeadCollector.h"
#include "relay/http/CLongHeadScanner.h"
#include "relay/http/HttpFraming.h"

// Where the stream's output goes, in order.
class IByteSink {
public:
    virtual void Emit(std::string_view bytes) = 0;
    // No room for more now: decoding waits.
    virtual bool Full() const { return false; }

protected:
    ~IByteSink() = default;
};

// What the stream asks of the response filter.
class IResponseFilter {
public:
    // A final response head: true when the body that follows is filtered.
    virtual bool StartBody(std::string_view head) = 0;
    // Filters the next decoded bytes of that body in place; the bytes from
    // the returned count on are not decided yet and come again in front of
    // the next ones. With last every byte is decided.
    virtual std::size_t FilterBody(char* text, std::size_t size, bool last) = 0;

protected:
    ~IResponseFilter() = default;
};

class CHttpResponseStream {
public:
    static constexpr std::size_t kMaxHead = 64 * 1024;
    // Decoded bytes one step of a compressed body gives at most.
    static constexpr std::size_t kDecodeStep = 16 * 1024;

    explicit CHttpResponseStream(IResponseFilter& filter) : m_Filter(filter) {}

    // A request head went upstream: the next response answers it.
    void ExpectResponse(std::string_view requestHead);
    // Bytes the upstream sent; what goes to the client goes to out. False
    // when the client's connection must end once it took what was given (a
    // body now ended by the close, or one that cannot go on validly).
    // While the stream holds bytes, new ones wait behind them.
    bool Feed(std::string_view bytes, IByteSink& out);
    // Bytes the upstream sent wait for room in the sink.
    bool Holding() const;
    // The sink has room again: goes on with what is held, as Feed.
    bool Resume(IByteSink& out);
    // The upstream's stream ended: what was kept back goes out. Only once
    // nothing is held.
    void End(IByteSink& out);
    // Every request that went upstream has its whole answer, and nothing of
    // a further one came: the stream stands at a message boundary.
    bool AllAnswered() const;
    // A 101 answer came: every later byte, both ways, is the new protocol's.
    bool SwitchedProtocols() const { return m_bSwitched; }
    void Reset();

private:
    enum class eState { Head, LongHead, Body, Raw, Closed };
    // How a filtered body goes to the client.
    enum class eOut { Plain, Chunked };
    enum class eDrain { Done, Held, Failed };
    struct Expected {
        bool answersHead = false;
        bool http11 = true;
        // The client's connection ends with this answer.
        bool endsConnection = false;
    };

    // The head just collected: pass it, or rewrite it for a filtered body.
    // A head that went out already (sent is true) stays as it was.
    void StartMessage(std::string_view head, bool sent, IByteSink& out);
    void BeginFilteredBody(std::string_view head, const BodyFraming& framing, CBodyInflater::eCoding* coding, bool http11,
                           bool sent, IByteSink& out);
    // Feed without anything held.
    bool FeedNow(std::string_view bytes, IByteSink& out);
    // Body bytes of the message; false when the client must be closed.
    bool TakeBody(std::string_view& bytes, IByteSink& out);
    // Body bytes with the chunked coding undone, for the decoder or the
    // filter.
    void Decoded(std::string_view bytes);
    // Decodes step by step while the sink has room, all but the last step
    // filtered and sent.
    eDrain Drain(IByteSink& out);
    // After body bytes were taken: what is decoded goes out as far as the
    // sink has room, and the message ends with ended once nothing is held.
    // False when the client must be closed.
    bool Advance(bool ended, IByteSink& out);
    // Filters what waits and sends what is decided.
    void Decide(bool last, IByteSink& out);
    void SendBody(std::string_view bytes, IByteSink& out);
    // The message ended; false when the client must be closed now.
    bool EndMessage(IByteSink& out);
    void PassRawFromNowOn();

    IResponseFilter& m_Filter;
    std::deque<Expected> m_Expected;
    CHeadCollector m_Head{kMaxHead};
    CLongHeadScanner m_LongHead;
    eState m_State = eState::Head;
    BodyFraming m_Framing;
    std::uint64_t m_Left = 0;
    CChunkedBody m_Chunks;
    bool m_bSwitched = false;

    // A filtered body.
    bool m_bFiltered = false;
    eOut m_Out = eOut::Plain;
    // The client is closed after this body (its end is the close).
    bool m_bCloseAfter = false;
    // The client asked for its connection to end with this answer.
    bool m_bLastAnswer = false;
    std::unique_ptr<CBodyInflater> m_pInflater;
    // Decoded bytes the filter has not decided yet.
    std::string m_Work;
    // The body's framing ended while decoded bytes were still held.
    bool m_bEndHeld = false;
    // Bytes the upstream sent after those held, not looked at yet.
    std::string m_Kept;
    std::string m_Chunk;
};
