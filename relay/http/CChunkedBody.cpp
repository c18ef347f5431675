/*
 * Parses the chunked coding one state at a time. Next loops over the states: each consumes bytes
 * from the front of input and either moves on to the next state (break) or returns a step, so a
 * call returns once chunk data, the end or a failure is known, or once input runs dry. Size lines
 * and trailer lines gather in m_Line across calls through CollectLine. Reset must come before a
 * new body.
 */
#include "relay/http/CChunkedBody.h"

#include <algorithm>
#include <cstring>

namespace {

// Larger chunks than this are not believed.
constexpr std::uint64_t kMaxSize = std::uint64_t{1} << 60;

// More digits than a 64-bit size has: some readers stop at 16.
constexpr std::size_t kMaxSizeDigits = 16;

// A control byte other than a tab, which some readers take for a line end.
bool IsControl(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && c != '\t') || u == 0x7f;
}

// -1 marks a byte that is not a hex digit, which ends the digits in ParseSizeLine.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The line without its LF and the CR before it.
std::string_view Bare(const std::string& line) {
    std::string_view v(line);
    if (!v.empty() && v.back() == '\n') v.remove_suffix(1);
    if (!v.empty() && v.back() == '\r') v.remove_suffix(1);
    return v;
}

}  // namespace

void CChunkedBody::Reset() {
    m_State = eState::SizeLine;
    m_Line.clear();
    m_Left = 0;
    m_Trailer.clear();
}

CChunkedBody::Step CChunkedBody::Fail() {
    m_State = eState::Failed;
    return {eStep::Failed, {}};
}

// The whole line leaves input, but only limit + 1 of its bytes are kept: one byte past the limit
// is enough for callers to see the line is too long, without unbounded growth.
bool CChunkedBody::CollectLine(std::string_view& input, std::size_t limit) {
    const void* lf = std::memchr(input.data(), '\n', input.size());
    const std::size_t take = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - input.data()) + 1 : input.size();
    m_Line.append(input.substr(0, std::min(take, limit + 1)));
    input.remove_prefix(take);
    return lf != nullptr;
}

bool CChunkedBody::LineEndAllowed() const {
    // With CrLfOnly the byte before the LF must be CR; a line of a lone LF has size 1 and fails.
    return m_LineEnds == eLineEnds::CrLfOrLf || (m_Line.size() >= 2 && m_Line[m_Line.size() - 2] == '\r');
}

bool CChunkedBody::ParseSizeLine() {
    const std::string_view line = Bare(m_Line);
    std::size_t i = 0;
    std::uint64_t size = 0;
    // Digits are read until the first byte that is not hex: "1A;x=y" gives 26 and stops at ';'.
    for (; i < line.size() && HexValue(line[i]) >= 0; ++i) {
        // Leading zeros are allowed; a size that would not fit is not.
        if (size > (kMaxSize >> 4)) return false;
        size = size * 16 + static_cast<std::uint64_t>(HexValue(line[i]));
    }
    // A line with no digit, or with more than kMaxSizeDigits, fails even when its value is small.
    if (i == 0 || i > kMaxSizeDigits) return false;
    if (std::any_of(line.begin() + static_cast<std::ptrdiff_t>(i), line.end(), IsControl)) return false;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    // After the digits and optional blanks, only an extension starting with ';' may follow, so "1a
    // x" fails.
    if (i < line.size() && line[i] != ';') return false;
    m_Left = size;
    return true;
}

CChunkedBody::Step CChunkedBody::Next(std::string_view& input) {
    while (true) {
        switch (m_State) {
        case eState::Done:
            return {eStep::End, {}};
        case eState::Failed:
            return {eStep::Failed, {}};
        case eState::SizeLine:
            if (input.empty()) return {};
            if (!CollectLine(input, kMaxLine)) {
                // A line over the limit fails now, without waiting for its LF.
                if (m_Line.size() > kMaxLine) return Fail();
                return {};
            }
            if (m_Line.size() > kMaxLine || !LineEndAllowed() || !ParseSizeLine()) return Fail();
            m_Line.clear();
            m_State = m_Left == 0 ? eState::Trailer : eState::Data;
            break;
        case eState::Data: {
            if (input.empty()) return {};
            // A chunk's data may come out in several steps, each at most what input holds; m_Left
            // counts down across calls.
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(m_Left, input.size()));
            const std::string_view data = input.substr(0, n);
            input.remove_prefix(n);
            m_Left -= n;
            if (m_Left == 0) m_State = eState::DataEnd;
            return {eStep::Data, data};
        }
        case eState::DataEnd:
            // CR LF (or a bare LF) after the chunk's data, nothing else.
            if (input.empty()) return {};
            // The CR is kept in m_Line so that a CR LF split between two calls is still
            // recognised.
            if (m_Line.empty() && input[0] == '\r') {
                m_Line.push_back('\r');
                input.remove_prefix(1);
                break;
            }
            // With CrLfOnly a bare LF fails: an empty m_Line means no CR came before it.
            if (input[0] != '\n' || (m_LineEnds == eLineEnds::CrLfOnly && m_Line.empty())) return Fail();
            input.remove_prefix(1);
            m_Line.clear();
            m_State = eState::SizeLine;
            break;
        case eState::Trailer:
            if (input.empty()) return {};
            if (!CollectLine(input, kMaxTrailer)) {
                if (m_Trailer.size() + m_Line.size() > kMaxTrailer) return Fail();
                return {};
            }
            if (!LineEndAllowed() || std::any_of(Bare(m_Line).begin(), Bare(m_Line).end(), IsControl)) return Fail();
            // An empty line ends the trailer and the body; other lines gather, with their line
            // ends, in m_Trailer.
            if (Bare(m_Line).empty()) {
                m_Line.clear();
                m_State = eState::Done;
                return {eStep::End, {}};
            }
            m_Trailer += m_Line;
            m_Line.clear();
            if (m_Trailer.size() > kMaxTrailer) return Fail();
            break;
        }
    }
}
