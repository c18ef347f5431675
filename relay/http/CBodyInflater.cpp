#include "relay/http/CBodyInflater.h"

#include <zlib.h>

#include <algorithm>
#include <string>

namespace {

// Output given to zlib per inflate call.
constexpr std::size_t kOutStep = 16 * 1024;
// zlib's window bits: 15, plus 16 for the gzip wrapper, negative for raw.
constexpr int kWindowBits = 15;
constexpr int kGzipWrapper = 16;

bool LooksZlibWrapped(unsigned char b0, unsigned char b1) {
    return (b0 & 0x0F) == Z_DEFLATED && ((b0 << 8) | b1) % 31 == 0;
}

}  // namespace

struct CBodyInflater::Stream {
    z_stream z{};
    bool started = false;
    ~Stream() {
        if (started) inflateEnd(&z);
    }
};

CBodyInflater::CBodyInflater(eCoding coding) : m_Coding(coding), m_pStream(std::make_unique<Stream>()) {
    if (coding == eCoding::Gzip && !Start(false)) m_bFailed = true;
}

CBodyInflater::~CBodyInflater() = default;

bool CBodyInflater::Start(bool raw) {
    const int bits = m_Coding == eCoding::Gzip ? kWindowBits + kGzipWrapper : (raw ? -kWindowBits : kWindowBits);
    m_pStream->started = inflateInit2(&m_pStream->z, bits) == Z_OK;
    return m_pStream->started;
}

void CBodyInflater::Take(std::string_view bytes) {
    if (m_bEnded || m_bFailed || bytes.empty()) return;
    m_In.erase(0, m_Begin);
    m_Begin = 0;
    m_In.append(bytes);
}

bool CBodyInflater::Pending() const {
    if (m_bEnded || m_bFailed) return false;
    // A deflate body or a next gzip member waits for its first two bytes.
    const bool awaitsLead = m_bBetweenMembers || !m_pStream->started;
    return m_bOutputFull || Kept().size() >= (awaitsLead ? 2u : 1u);
}

bool CBodyInflater::TakeLead() {
    const std::string_view lead = Kept();
    const auto b0 = static_cast<unsigned char>(lead[0]);
    const auto b1 = static_cast<unsigned char>(lead[1]);
    if (m_bBetweenMembers) {
        // Another gzip member, or the end of the body.
        if (b0 != 0x1F || b1 != 0x8B) {
            m_bEnded = true;
            m_In.clear();
            m_Begin = 0;
            return true;
        }
        m_bBetweenMembers = false;
        return inflateReset(&m_pStream->z) == Z_OK;
    }
    // Deflate: the wrapper shows in the first two bytes.
    return Start(!LooksZlibWrapped(b0, b1));
}

bool CBodyInflater::Inflate(std::string& out, std::size_t limit) {
    const std::size_t start = out.size();
    while (!m_bFailed && !m_bEnded) {
        if (m_bBetweenMembers || !m_pStream->started) {
            if (Kept().size() < 2) return true;
            if (!TakeLead()) {
                m_bFailed = true;
                break;
            }
            if (m_bEnded) break;
        }
        const std::size_t produced = out.size() - start;
        if (produced >= limit) return true;
        if (!Run(out, limit - produced)) {
            m_bFailed = true;
            break;
        }
        // Only a member's end leaves more to do in this call.
        if (!m_bBetweenMembers) return true;
    }
    return !m_bFailed;
}

bool CBodyInflater::Run(std::string& out, std::size_t limit) {
    z_stream& z = m_pStream->z;
    const std::string_view kept = Kept();
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(kept.data()));
    z.avail_in = static_cast<uInt>(kept.size());
    std::size_t produced = 0;
    while (produced < limit) {
        const std::size_t room = std::min(kOutStep, limit - produced);
        const std::size_t before = out.size();
        out.resize(before + room);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + before);
        z.avail_out = static_cast<uInt>(room);
        const int result = inflate(&z, Z_NO_FLUSH);
        out.resize(before + room - z.avail_out);
        produced += room - z.avail_out;
        // What zlib has not read yet is the end of the kept bytes.
        m_Begin = m_In.size() - z.avail_in;
        m_bOutputFull = z.avail_out == 0;
        if (result == Z_STREAM_END) {
            m_bOutputFull = false;
            // Another gzip member may follow; anything else after the end is
            // not part of the body.
            if (m_Coding != eCoding::Gzip) {
                m_bEnded = true;
                m_In.clear();
                m_Begin = 0;
            } else {
                m_bBetweenMembers = true;
            }
            return true;
        }
        if (result == Z_BUF_ERROR && z.avail_in == 0) return true;
        if (result != Z_OK) return false;
        if (z.avail_in == 0 && z.avail_out != 0) return true;
    }
    return true;
}
