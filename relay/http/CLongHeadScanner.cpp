#include "relay/http/CLongHeadScanner.h"

#include <algorithm>
#include <array>

#include "relay/engine/HttpHeadFields.h"

namespace {

// The fields that frame a body, and those the response filter reads.
constexpr std::array<std::string_view, 5> kKeptFields = {"content-length", "transfer-encoding", "content-type",
                                                         "content-encoding", "location"};

bool KeptField(std::string_view line) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return false;
    std::string_view name = line.substr(0, colon);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    return std::any_of(kKeptFields.begin(), kKeptFields.end(),
                       [name](std::string_view kept) { return httphead::EqualNoCase(name, kept); });
}

}  // namespace

void CLongHeadScanner::Start(std::string_view bytes) {
    m_Kept.clear();
    m_Line.clear();
    m_bLineTooLong = false;
    m_bStartLine = true;
    Scan(bytes);
}

bool CLongHeadScanner::Scan(std::string_view& input) {
    while (!input.empty()) {
        const std::size_t lf = input.find('\n');
        const std::string_view piece = input.substr(0, lf);
        if (!m_bLineTooLong) {
            if (m_Line.size() + piece.size() > kMaxLine) {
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
        m_Kept.append("\r\n");
        return true;
    }
    if (KeptField(line)) m_Kept.append(line).append("\r\n");
    return false;
}
