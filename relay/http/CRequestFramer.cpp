/*
 * Splits a client's byte stream into request steps with a state machine driven by Next. In the
 * Head state, CHeadCollector gathers the head; BeginBody rewrites it through CanonicalRequestHead
 * and picks the Length, Chunked, Ended or Tunnel state from it. Each body state then hands out
 * views of the input until the message ends. Ended yields one End step, then returns to Head for
 * the next request, and Fail records the kind of a failure. StartTunnel and MidMessage read and
 * change the same state from outside.
 */
#include "relay/http/CRequestFramer.h"

#include <algorithm>

#include "relay/engine/HttpHeadFields.h"
#include "relay/http/HttpFraming.h"

CRequestFramer::Step CRequestFramer::Fail(eFailure failure) {
    m_State = eState::Failed;
    m_Failure = failure;
    return {eStep::Failed, {}};
}

CRequestFramer::Step CRequestFramer::BeginBody() {
    // The head goes on in the one form every later hop reads as the relay
    // does.
    std::optional<std::string> canonical = CanonicalRequestHead(m_Head.Head());
    if (!canonical) return Fail(eFailure::BadFraming);
    m_Canonical = std::move(*canonical);
    // The head handed out points into m_Canonical, so it stays valid after this returns, until the
    // next head replaces it.
    const std::string& head = m_Canonical;
    m_bMaySwitch = httphead::FindField(head, "upgrade").has_value();
    if (httphead::EqualNoCase(RequestMethod(head), "connect")) {
        m_State = eState::Tunnel;
        return {eStep::Head, head};
    }
    const BodyFraming framing = RequestBodyFraming(head);
    switch (framing.kind) {
    case BodyFraming::eKind::Length:
        m_State = eState::Length;
        m_Left = framing.length;
        break;
    case BodyFraming::eKind::Chunked:
        m_State = eState::Chunked;
        m_Chunks.Reset();
        break;
    case BodyFraming::eKind::None:
        m_State = eState::Ended;
        break;
    default:
        return Fail(eFailure::BadFraming);
    }
    return {eStep::Head, head};
}

bool CRequestFramer::MidMessage() const {
    switch (m_State) {
    case eState::Head:
        return m_Head.Started();
    case eState::Ended:
        return false;
    default:
        return true;
    }
}

std::string CRequestFramer::StartTunnel() {
    // Only the Head state can hold bytes taken without a step, and they are the start of a
    // following request.
    std::string held = m_State == eState::Head ? m_Head.Taken() : std::string();
    m_Head.Reset();
    m_State = eState::Tunnel;
    return held;
}

CRequestFramer::Step CRequestFramer::Next(std::string_view& input) {
    switch (m_State) {
    case eState::Failed:
        return {eStep::Failed, {}};
    case eState::Ended:
        // End takes no input; the collector is cleared so the next head starts fresh.
        m_State = eState::Head;
        m_Head.Reset();
        return {eStep::End, {}};
    case eState::Tunnel: {
        if (input.empty()) return {};
        const std::string_view bytes = input;
        input = {};
        return {eStep::Body, bytes};
    }
    case eState::Head:
        if (input.empty()) return {};
        switch (m_Head.Collect(input)) {
        case CHeadCollector::eCollect::Done:
            return BeginBody();
        case CHeadCollector::eCollect::TooLarge:
            return Fail(eFailure::HeadTooLarge);
        default:
            // Bytes behind a request that asked to upgrade may be the new
            // protocol's, sent ahead of the server's switch.
            return m_bMaySwitch || CouldBeginRequestHead(m_Head.Head()) ? Step{} : Fail(eFailure::BadFraming);
        }
    case eState::Length: {
        if (input.empty()) return {};
        // Example: with 10 bytes left and 25 given, 10 go out as Body and 15 stay in input. The
        // state turns to Ended, so the next call gives End.
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(m_Left, input.size()));
        const std::string_view bytes = input.substr(0, n);
        input.remove_prefix(n);
        m_Left -= n;
        if (m_Left == 0) m_State = eState::Ended;
        return {eStep::Body, bytes};
    }
    case eState::Chunked: {
        // The chunked coding passes as it came: the step spans every byte the
        // parser took, size lines and trailer included.
        if (input.empty()) return {};
        const std::string_view before = input;
        CChunkedBody::eStep kind = CChunkedBody::eStep::Data;
        while (kind == CChunkedBody::eStep::Data && !input.empty()) kind = m_Chunks.Next(input).kind;
        if (kind == CChunkedBody::eStep::Failed) return Fail(eFailure::BadFraming);
        if (kind == CChunkedBody::eStep::End) m_State = eState::Ended;
        return {eStep::Body, before.substr(0, before.size() - input.size())};
    }
    }
    return {};
}
