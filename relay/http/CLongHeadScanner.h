#pragma once
// Reads a head too long to be kept whole, line by line as its bytes pass
// on: keeps its start line and the few fields the framing and the filter
// read (each line bounded), and tells where the head ends. What it keeps is
// a head of its own, which frames the body that follows as the whole head
// would. No socket inside.

#include <cstddef>
#include <string>
#include <string_view>

class CLongHeadScanner {
public:
    // Longest line kept; a longer one is skipped to its end.
    static constexpr std::size_t kMaxLine = 8 * 1024;

    // Starts over with the first bytes of the head.
    void Start(std::string_view bytes);
    // Takes head bytes from the front of input, nothing past the blank line;
    // true once the head ended.
    bool Scan(std::string_view& input);
    // The start line and the fields kept, ending with a blank line once the
    // head ended.
    const std::string& Kept() const { return m_Kept; }
    // The head went on in a form a client may frame otherwise than its kept
    // fields say (a kept field folded, cut, with a blank before its colon or
    // a control byte, Content-Length beside Transfer-Encoding).
    bool Ambiguous() const { return m_bAmbiguous; }

private:
    // One whole line, without its line end; true when it was the blank one.
    bool TakeLine(std::string_view line);

    std::string m_Kept;
    std::string m_Line;
    bool m_bLineTooLong = false;
    bool m_bStartLine = true;
    bool m_bLastKept = false;
    bool m_bAmbiguous = false;
};
