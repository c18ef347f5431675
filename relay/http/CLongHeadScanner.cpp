/*
 * Reduces a head too long to keep whole into a small head of its own while its bytes stream past.
 * Scan cuts the input at each LF, gathering a line in m_Line up to kMaxLine, and passes each whole
 * line to TakeLine. TakeLine appends the start line and the listed fields to m_Kept with
 * lower-case names and CR LF ends, and drops the rest. Start resets all shared state for a new
 * head. Once any doubtful line sets m_bAmbiguous, it stays set until the next Start.
 */
#include "relay/http/CLongHeadScanner.h"

#include <algorithm>
#include <array>

#include "relay/engine/HttpHeadFields.h"

namespace {

// The fields that frame a body, and those the response filter reads.
constexpr std::array<std::string_view, 5> kKeptFields = {"content-length", "transfer-encoding", "content-type",
                                                         "content-encoding", "location"};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A tab is allowed; every other byte below 0x20, and DEL, counts, so a CR inside a line is a
// control byte.
bool IsControl(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && c != '\t') || u == 0x7f;
}

// The name of a field line, blanks before its colon dropped; empty without
// a colon.
std::string_view FieldName(std::string_view line) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return {};
    std::string_view name = line.substr(0, colon);
    while (!name.empty() && IsBlank(name.back())) name.remove_suffix(1);
    return name;
}

bool KeptField(std::string_view line) {
    const std::string_view name = FieldName(line);
    return std::any_of(kKeptFields.begin(), kKeptFields.end(),
                       [name](std::string_view kept) { return httphead::EqualNoCase(name, kept); });
}

bool HasField(std::string_view kept, std::string_view name) {
    // This works because kept names are lower case and each kept line ends in CR LF, so the search
    // can only hit the start of a field line.
    return kept.find(std::string("\n") + std::string(name) + ":") != std::string_view::npos;
}

}  // namespace

void CLongHeadScanner::Start(std::string_view bytes) {
    m_Kept.clear();
    m_Line.clear();
    m_bLineTooLong = false;
    m_bStartLine = true;
    m_bLastKept = false;
    m_bAmbiguous = false;
    Scan(bytes);
}

bool CLongHeadScanner::Scan(std::string_view& input) {
    while (!input.empty()) {
        const std::size_t lf = input.find('\n');
        const std::string_view piece = input.substr(0, lf);
        if (!m_bLineTooLong) {
            // Past kMaxLine the rest of the line is dropped up to its LF. A cut kept field, such
            // as Content-Length followed by 9000 digits, is ambiguous.
            if (m_Line.size() + piece.size() > kMaxLine) {
                m_bAmbiguous = m_bAmbiguous || (!m_bStartLine && KeptField(m_Line + std::string(piece.substr(0, kMaxLine))));
                m_bLineTooLong = true;
                m_Line.clear();
            } else {
                m_Line.append(piece);
            }
        }
        if (lf == std::string_view::npos) {
            input = {};
            return false;
        }
        input.remove_prefix(lf + 1);
        std::string_view line = m_Line;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const bool skipped = m_bLineTooLong;
        m_bLineTooLong = false;
        if (skipped && m_bStartLine) {
            // No status line to read: the head frames nothing.
            m_bStartLine = false;
            m_Kept.append("\r\n");
        } else if (!skipped && TakeLine(line)) {
            return true;
        }
        m_Line.clear();
    }
    return false;
}

bool CLongHeadScanner::TakeLine(std::string_view line) {
    if (m_bStartLine) {
        m_bStartLine = false;
        m_Kept.append(line).append("\r\n");
        return false;
    }
    if (line.empty()) {
        m_bAmbiguous = m_bAmbiguous || (HasField(m_Kept, "transfer-encoding") && HasField(m_Kept, "content-length"));
        m_Kept.append("\r\n");
        return true;
    }
    // m_bLastKept changes only on unfolded lines, so every fold after a kept field counts.
    const bool folded = IsBlank(line.front());
    m_bAmbiguous = m_bAmbiguous || std::any_of(line.begin(), line.end(), IsControl) || (folded && m_bLastKept);
    if (folded) return false;
    m_bLastKept = KeptField(line);
    if (m_bLastKept) {
        const std::string_view name = FieldName(line);
        // Blanks before the colon make the name shorter than the colon's offset: "Content-Length :
        // 5" gives 14 against 15.
        m_bAmbiguous = m_bAmbiguous || name.size() != line.find(':');
        // Kept with the name in lower case, as HasField looks for it.
        std::string field(name);
        std::transform(field.begin(), field.end(), field.begin(),
                       [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
        m_Kept.append(field).append(line.substr(line.find(':'))).append("\r\n");
    }
    return false;
}
