#include "relay/http/HttpFraming.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "relay/engine/HttpHeadFields.h"

namespace {

using httphead::EqualNoCase;

// Longest Content-Length believed (18 digits).
constexpr std::size_t kMaxLengthDigits = 18;

std::string_view Trim(std::string_view v) {
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
    return v;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A control byte other than a tab: no reader agrees on what it means in a
// head (a lone CR ends a line for some, NUL ends the text for others).
bool IsControl(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && c != '\t') || u == 0x7f;
}

bool IsTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// A method, a target and an HTTP version, one blank between them: the
// method decides how the answer is framed, so no reader may split the line
// otherwise.
bool IsRequestLine(std::string_view line) {
    const std::size_t methodEnd = line.find(' ');
    if (methodEnd == std::string_view::npos || methodEnd == 0 ||
        !std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(methodEnd), IsTokenChar)) {
        return false;
    }
    const std::size_t targetEnd = line.find(' ', methodEnd + 1);
    if (targetEnd == std::string_view::npos || targetEnd == methodEnd + 1 || line.find('\t') != std::string_view::npos) {
        return false;
    }
    const std::string_view version = line.substr(targetEnd + 1);
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return version.size() == 8 && version.substr(0, 5) == "HTTP/" && digit(version[5]) && version[6] == '.' &&
           digit(version[7]);
}

// One line of a head: its bytes without the line end, and the line end.
struct HeadLine {
    std::string_view text;
    std::string_view end;
};

// The lines of a head up to and with its blank line.
std::vector<HeadLine> HeadLines(std::string_view head) {
    std::vector<HeadLine> lines;
    std::size_t begin = 0;
    while (begin < head.size()) {
        const std::size_t lf = head.find('\n', begin);
        if (lf == std::string_view::npos) break;
        std::size_t end = lf;
        if (end > begin && head[end - 1] == '\r') --end;
        lines.push_back({head.substr(begin, end - begin), head.substr(end, lf + 1 - end)});
        begin = lf + 1;
        if (lines.size() > 1 && lines.back().text.empty()) break;
    }
    return lines;
}

// The last coding named by the Transfer-Encoding fields; empty without any.
std::string_view LastTransferCoding(std::string_view head, bool& present) {
    present = false;
    std::string_view last;
    for (const httphead::Field& f : httphead::Fields(head)) {
        if (!EqualNoCase(f.name, "transfer-encoding")) continue;
        present = true;
        std::string_view value = f.value;
        const std::size_t comma = value.rfind(',');
        if (comma != std::string_view::npos) value = value.substr(comma + 1);
        last = Trim(value.substr(0, value.find(';')));
    }
    return last;
}

// Every Content-Length value (comma lists included) must be the same
// number. present false without any.
bool ContentLength(std::string_view head, bool& present, std::uint64_t& length) {
    present = false;
    for (const httphead::Field& f : httphead::Fields(head)) {
        if (!EqualNoCase(f.name, "content-length")) continue;
        std::string_view rest = f.value;
        while (true) {
            const std::size_t comma = rest.find(',');
            const std::string_view item = Trim(rest.substr(0, comma));
            if (item.empty() || item.size() > kMaxLengthDigits) return false;
            std::uint64_t value = 0;
            for (char c : item) {
                if (c < '0' || c > '9') return false;
                value = value * 10 + static_cast<std::uint64_t>(c - '0');
            }
            if (present && value != length) return false;
            present = true;
            length = value;
            if (comma == std::string_view::npos) break;
            rest = rest.substr(comma + 1);
        }
    }
    return true;
}

// Chunked when the last transfer coding is; otherCoding for another one;
// else by Content-Length, or unsized without one.
BodyFraming FramingFromFields(std::string_view head, BodyFraming::eKind otherCoding, BodyFraming::eKind unsized) {
    bool coded = false;
    const std::string_view coding = LastTransferCoding(head, coded);
    if (coded) return {EqualNoCase(coding, "chunked") ? BodyFraming::eKind::Chunked : otherCoding, 0};
    bool present = false;
    std::uint64_t length = 0;
    if (!ContentLength(head, present, length)) return {BodyFraming::eKind::Invalid, 0};
    if (!present) return {unsized, 0};
    if (length == 0) return {};
    return {BodyFraming::eKind::Length, length};
}

// The words of the start line: 0 method or version, 1 target or status.
std::string_view StartWord(std::string_view head, int index) {
    std::string_view line = httphead::StartLine(head);
    for (int i = 0; i < index; ++i) {
        const std::size_t blank = line.find(' ');
        if (blank == std::string_view::npos) return {};
        line.remove_prefix(blank + 1);
    }
    return line.substr(0, line.find(' '));
}

bool NamesField(std::string_view line, std::string_view name) {
    const std::size_t colon = line.find(':');
    return colon != std::string_view::npos && EqualNoCase(line.substr(0, colon), name);
}

}  // namespace

bool CouldBeginRequestHead(std::string_view partial) {
    const std::string_view line = partial.substr(0, partial.find_first_of("\r\n"));
    const std::size_t methodEnd = std::min(line.find(' '), line.size());
    if (!std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(methodEnd), IsTokenChar)) return false;
    return std::none_of(line.begin() + static_cast<std::ptrdiff_t>(methodEnd), line.end(), IsControl);
}

std::optional<std::string> CanonicalRequestHead(std::string_view head) {
    const std::vector<HeadLine> lines = HeadLines(head);
    bool present = false;
    std::uint64_t length = 0;
    const bool lengthValid = ContentLength(head, present, length);
    bool transfer = false;
    bool host = false;
    bool lengthWritten = false;
    std::string out;
    out.reserve(head.size() + 32);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i].text;
        if (std::any_of(line.begin(), line.end(), IsControl)) return std::nullopt;
        if (i == 0 && !IsRequestLine(line)) return std::nullopt;
        if (i > 0 && !line.empty()) {
            const std::size_t colon = line.find(':');
            if (colon == std::string_view::npos || colon == 0 ||
                !std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(colon), IsTokenChar)) {
                return std::nullopt;
            }
            transfer = transfer || NamesField(line, "transfer-encoding");
            // The relay goes to the first; a server may serve the last.
            if (NamesField(line, "host") && std::exchange(host, true)) return std::nullopt;
            if (lengthValid && present && NamesField(line, "content-length")) {
                if (!lengthWritten) out.append("Content-Length: ").append(std::to_string(length)).append("\r\n");
                lengthWritten = true;
                continue;
            }
        }
        out.append(line).append("\r\n");
    }
    // An HTTP/1.0 reader knows no chunks and would take the body for the
    // next request.
    if (transfer && !KeepsHttp11(RequestVersion(out))) return std::nullopt;
    return out;
}

std::string CanonicalResponseHead(std::string_view head) {
    const std::vector<HeadLine> lines = HeadLines(head);
    std::vector<std::string> texts;
    std::vector<std::string_view> ends;
    bool transfer = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string text(lines[i].text);
        std::replace_if(text.begin(), text.end(), IsControl, ' ');
        if (i > 0 && !text.empty() && IsBlank(text.front())) {
            // A folded line continues the field before it; one right after
            // the status line continues nothing.
            if (texts.size() > 1) texts.back().append(" ").append(text);
            continue;
        }
        if (i > 0) {
            const std::size_t colon = text.find(':');
            if (colon != std::string::npos) {
                std::size_t nameEnd = colon;
                while (nameEnd > 0 && IsBlank(text[nameEnd - 1])) --nameEnd;
                text.erase(nameEnd, colon - nameEnd);
            }
            transfer = transfer || NamesField(text, "transfer-encoding");
        }
        texts.push_back(std::move(text));
        ends.push_back(lines[i].end);
    }
    std::string out;
    out.reserve(head.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (transfer && i > 0 && NamesField(texts[i], "content-length")) continue;
        out.append(texts[i]).append(ends[i]);
    }
    return out;
}

BodyFraming RequestBodyFraming(std::string_view head) {
    const BodyFraming framing = FramingFromFields(head, BodyFraming::eKind::Invalid, BodyFraming::eKind::None);
    // The request goes on with both fields: an origin that reads its length
    // would end the body elsewhere and take the rest for another request.
    bool lengthPresent = false;
    std::uint64_t length = 0;
    if (framing.kind == BodyFraming::eKind::Chunked && (!ContentLength(head, lengthPresent, length) || lengthPresent)) {
        return {BodyFraming::eKind::Invalid, 0};
    }
    return framing;
}

BodyFraming ResponseBodyFraming(std::string_view head, int status, bool answersHead) {
    if (answersHead || (status >= 100 && status < 200) || status == 204 || status == 304) return {};
    // An HTTP/1.0 answer with a transfer coding frames nothing a client
    // would read the same way.
    bool coded = false;
    LastTransferCoding(head, coded);
    if (coded && !KeepsHttp11(ResponseVersion(head))) return {BodyFraming::eKind::Invalid, 0};
    return FramingFromFields(head, BodyFraming::eKind::UntilClose, BodyFraming::eKind::UntilClose);
}

std::string_view RequestMethod(std::string_view head) { return StartWord(head, 0); }
std::string_view RequestTarget(std::string_view head) { return StartWord(head, 1); }
std::string_view RequestVersion(std::string_view head) { return StartWord(head, 2); }

std::string_view ResponseVersion(std::string_view head) { return StartWord(head, 0); }

int ResponseStatus(std::string_view head) {
    const std::string_view version = StartWord(head, 0);
    const std::string_view code = StartWord(head, 1);
    if (version.size() < 6 || version.substr(0, 5) != "HTTP/" || code.size() != 3) return -1;
    int status = 0;
    for (char c : code) {
        if (c < '0' || c > '9') return -1;
        status = status * 10 + (c - '0');
    }
    return status;
}

bool KeepsHttp11(std::string_view version) {
    if (version.size() < 8 || version.substr(0, 5) != "HTTP/") return false;
    const char major = version[5];
    const char minor = version[7];
    return major > '1' || (major == '1' && version[6] == '.' && minor >= '1');
}
