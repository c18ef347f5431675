#pragma once
// The destination side of one local HTTP proxy connection: frames what the
// client sends (CRequestFramer), passes each request head through the
// outgoing filter and the bodies as they are, starts the chain setup for a
// head's destination, and once the upstream socket is attached sends the
// stored request (or answers a CONNECT) and relays both ways, the responses
// through CHttpResponseStream and the incoming filter. Embedded in its
// client side (a ChttpReqSock or a CGeneralReqSock, its owner); every call
// runs on the proxy-server thread.
//
// The life of a connection: Idle (no request yet) -> SettingUp (one setup
// at a time; body bytes are kept, bounded; a further request waits with
// reading paused) -> Relaying (plain HTTP; a request for another upstream
// waits the same way until the open one has answered every request sent to
// it) or Tunnel (after the CONNECT answer or a switch of protocols: bytes
// pass unchanged both ways) -> Closing (flushing what one side still has to
// take) -> Closed. A request refused (by the filter, or as unreadable) is
// answered in its turn, after the answers to the requests before it.

#include <string>
#include <string_view>

#include "relay/filter/CScriptFilterState.h"
#include "relay/http/CHttpResponseStream.h"
#include "relay/http/CRequestFramer.h"
#include "relay/http/HttpRequestText.h"
#include "relay/listeners/CRelayServerSock.h"
#include "relay/listeners/IRelayClient.h"

class ChttpResponseSock : public CRelayServerSock, private IResponseFilter {
public:
    // Bytes one upstream receive takes.
    static constexpr int kMaxReceive = 10190;

    explicit ChttpResponseSock(IRelayClient* owner);
    ~ChttpResponseSock() override;

    // One whole request head (filtered already, zero-terminated): a new
    // destination starts a setup; a head for the open upstream goes there.
    // 1 when the connection was closed, else 0.
    int HandleHttpRequest(char* buffer, int& length);
    // Fills the destination host, port and CONNECT flag from the request
    // head of the last HandleHttpRequest.
    void ExtractRequestInfo();
    // Makes an absolute request line relative in place; the caller drops
    // the leading blanks (the length is not changed). True when rewritten.
    bool MakeRequestRelative(char* buffer, int& length);
    // Answers a CONNECT whose tunnel is open.
    void SendConnectionSuccess(const char* host);

    // Client bytes of an open CONNECT tunnel, unchanged.
    void ForwardTunnelData(const char* data, int length);
    // One block the client sent, as read: tunnel bytes pass unchanged; the
    // rest is framed (heads through the outgoing filter, then
    // HandleHttpRequest or an answer; bodies as they are). False stops
    // reading the client for this notice.
    bool HandleClientBlock(char* data, int length);

    // Sends the failure answer, or a block page, then closes once it is
    // sent.
    void SendFailureAnswer() override;
    void SendBlockAnswer(std::string_view page);

    // CRelayServerSock
    bool UpstreamFull() const override;
    bool ClientMaySend() const override;

protected:
    // CRelayServerSock
    void OpenRelay() override;
    bool RelayUpstreamBlock(char* buffer, int length) override;
    bool HoldsUpstreamBytes() const override;
    bool RelayHeldUpstreamBytes() override;
    void UpstreamEnded() override;

private:
    // IResponseFilter
    bool StartBody(std::string_view head) override;
    std::size_t FilterBody(char* text, std::size_t size, bool last) override;

    // What follows the responses' progress: a switch of protocols, a
    // request or a refusal that waited for answers. Gives back open.
    bool AfterResponses(bool open);
    // The client's bytes through the framer; false once the connection
    // closes.
    bool TakeClientBytes(std::string_view input);
    // One request head from the framer: the outgoing filter's verdict.
    bool OnRequestHead(std::string_view head);
    // True when a request goes on the open upstream: no tunnel, and the
    // upstream's destination or none named.
    bool GoesToOpenUpstream(const HttpRequestInfo& request) const;
    // True when a request head must wait: it needs an upstream of its own
    // while the open one still owes answers.
    bool MustAwaitAnswers(std::string_view head) const;
    // The request that waited for the setup before it, or for the answers
    // of the upstream before it; it waits on while it still must.
    void ReleaseHeldRequest();
    void SendBlockPage(unsigned id);
    // Answers a refused or unreadable request once the upstream has answered every
    // request sent before it, then closes; until then the client is not read.
    void AnswerInTurn(std::string_view answer);
    // The refusal that waited for those answers, once they all came.
    void SendDeferredAnswer();
    void StartSetup(const char* buffer, int length);
    // Queues a request head for the upstream, relative unless the upstream
    // is an HTTP proxy that takes it as it is; its answer is the next
    // response expected.
    void SendRequestHead(char* data, int length);

    std::string m_Host;
    int m_Port = 80;
    bool m_bConnect = false;
    // The head HandleHttpRequest is working on.
    std::string_view m_RequestText;
    // The response filter's state for this upstream's bytes.
    CScriptFilterState m_ScriptState;
    CRequestFramer m_Requests;
    CHttpResponseStream m_Responses{*this};
    // The head being filtered, in place.
    std::string m_Head;
    // A request that came while a setup ran, and the bytes after it: it
    // waits until that setup's road is known.
    bool m_bHeld = false;
    std::string m_HeldHead;
    std::string m_HeldBytes;
    // A refusal waiting for the answers before it.
    bool m_bAnswerDeferred = false;
    std::string m_DeferredAnswer;
};
