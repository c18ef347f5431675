#pragma once
// Decodes the gzip or deflate content coding of a response body with zlib,
// in pieces as they arrive. Deflate comes zlib-wrapped or, as some servers
// send it, raw; the first two bytes tell which. Gzip may hold several
// members one after another. The output of each call is bounded: a few
// compressed bytes may stand for a great many decoded ones, so what was
// taken is decoded step by step, as the reader has room for it.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class CBodyInflater {
public:
    enum class eCoding { Gzip, Deflate };

    explicit CBodyInflater(eCoding coding);
    ~CBodyInflater();
    CBodyInflater(const CBodyInflater&) = delete;
    CBodyInflater& operator=(const CBodyInflater&) = delete;

    // Keeps more of the compressed body for Inflate.
    void Take(std::string_view bytes);
    // Appends to out what the kept bytes decode to, at most limit bytes;
    // false once they are not valid in the coding. Bytes after the end of
    // the compressed data are dropped.
    bool Inflate(std::string& out, std::size_t limit);
    // What was taken may decode to more: Inflate again.
    bool Pending() const;
    // The compressed data has ended.
    bool Ended() const { return m_bEnded || m_bBetweenMembers; }

private:
    struct Stream;

    bool Start(bool raw);
    // The first two bytes of a deflate body or of a next gzip member.
    bool TakeLead();
    bool Run(std::string& out, std::size_t limit);
    std::string_view Kept() const { return std::string_view(m_In).substr(m_Begin); }

    const eCoding m_Coding;
    std::unique_ptr<Stream> m_pStream;
    // Compressed bytes taken and not decoded yet, from m_Begin on.
    std::string m_In;
    std::size_t m_Begin = 0;
    // zlib filled the last output it was given: it may hold more.
    bool m_bOutputFull = false;
    bool m_bBetweenMembers = false;
    bool m_bEnded = false;
    bool m_bFailed = false;
};
