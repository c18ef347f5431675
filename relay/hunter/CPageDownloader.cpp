/*
 * Fetches one page with libcurl's easy interface. Fetch first checks the address against the
 * allowed schemes and the loopback restriction. It then builds a single easy handle and points
 * every callback at one Transfer record on its own stack. The write callback grows the caller's
 * text and keeps the size cap; the header, resolver, socket and pre-request callbacks turn
 * transfer steps into binding status reports; the progress callback polls the abort request and
 * the stall limit. After curl_easy_perform, Fetch either clears the text or fills the Result from
 * the time condition and the file time.
 */
#include "relay/hunter/CPageDownloader.h"

#include "platform/Sockets.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

#include "common/AsciiText.h"
#include "relay/hunter/LowResources.h"
#include "relay/hunter/eBindStatus.h"

namespace {

using Clock = std::chrono::steady_clock;

// State of one Fetch, shared by all callbacks through their user pointer; it lives on Fetch's
// stack, so it is only valid while curl_easy_perform runs.
struct Transfer {
    std::string* text;
    std::size_t maxBytes;
    long stallMs;
    const CPageDownloader::Callbacks* callbacks;
    Clock::time_point lastData;
    bool tooBig = false;
    bool lowResources = false;
    bool dataBegun = false;
    // The response whose header lines are arriving: its status, and whether
    // it names another address.
    long status = 0;
    bool location = false;

    // Does nothing when the caller left onStatus empty.
    void Report(unsigned long status) const {
        if (callbacks->onStatus) callbacks->onStatus(status);
    }
};

// rfind starting at position 0 can only match at the very beginning, so this is a prefix test.
bool BeginsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool BeginsWithNoCase(const char* text, std::size_t length, const char* prefix) {
    return asciitext::StartsWithNoCase(std::string_view(text, length), prefix);
}

// Returning anything but n makes libcurl end the transfer with a write error. Example: with the 4
// MiB cap (4,194,304 bytes), a text of 4,194,000 bytes and a 400-byte chunk gives 4,194,400, which
// sets tooBig; Fetch then clears the partial text.
std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (t.text->size() + n > t.maxBytes) {
        t.tooBig = true;
        return 0;  // ends the transfer with a write error
    }
    // A bad_alloc from the resource check or from the append stops the transfer the same way,
    // flagged as low resources.
    try {
        ThrowIfLowResources();
        t.text->append(data, n);
    } catch (const std::bad_alloc&) {
        t.lowResources = true;
        return 0;
    }
    // Only arriving data resets the stall clock that OnProgress measures.
    t.lastData = Clock::now();
    // exchange returns the old flag and sets it, so the first non-empty chunk reports the start of
    // data and every later chunk reports data arriving.
    if (n) t.Report(std::exchange(t.dataBegun, true) ? BINDSTATUS_DOWNLOADINGDATA : BINDSTATUS_BEGINDOWNLOADDATA);
    return n;
}

// Header lines of every response, the redirects' included: a redirect is
// reported once its header is complete.
std::size_t OnHeader(char* line, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // Each status line starts a new response (one per redirect hop). The code is read after the
    // first space: "HTTP/1.1 302 Found" gives 302, and a line with no space gives 0.
    if (BeginsWithNoCase(line, n, "HTTP/")) {
        const std::string text(line, n);
        const std::size_t space = text.find(' ');
        t.status = space == std::string::npos ? 0 : std::strtol(text.c_str() + space + 1, nullptr, 10);
        t.location = false;
    } else if (BeginsWithNoCase(line, n, "Location:")) {
        t.location = true;
    } else if ((n == 2 && line[0] == '\r') || (n == 1 && line[0] == '\n')) {
        if (t.status / 100 == 3 && t.location) t.Report(BINDSTATUS_REDIRECTING);
        t.status = 0;
        t.location = false;
    }
    return n;
}

int OnResolverStart(void*, void*, void* user) {
    static_cast<Transfer*>(user)->Report(BINDSTATUS_FINDINGRESOURCE);
    return 0;
}

// Only the main connection's socket reports connecting; other socket purposes stay silent.
int OnSocketOptions(void* user, curl_socket_t, curlsocktype purpose) {
    if (purpose == CURLSOCKTYPE_IPCXN) static_cast<Transfer*>(user)->Report(BINDSTATUS_CONNECTING);
    return CURL_SOCKOPT_OK;
}

int OnRequest(void* user, char*, char*, int, int) {
    static_cast<Transfer*>(user)->Report(BINDSTATUS_SENDINGREQUEST);
    return CURL_PREREQFUNC_OK;
}

// A non-zero return aborts the transfer. Example: with stallMs 60000 and the last data 61 s ago,
// idle is 61000, so the transfer ends.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& t = *static_cast<Transfer*>(user);
    if (t.callbacks->shouldAbort && t.callbacks->shouldAbort()) return 1;
    const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t.lastData);
    return idle.count() > t.stallMs ? 1 : 0;
}

void InitCurlOnce() {
    static std::once_flag once;
    // call_once makes the process-wide init run once, even when several threads fetch at the same
    // time.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// The host part of an absolute address ("" when there is none).
std::string CPageDownloader::HostOf(const std::string& url) {
    std::unique_ptr<CURLU, void (*)(CURLU*)> parsed(curl_url(), curl_url_cleanup);
    char* host = nullptr;
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
        curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK) {
        return {};
    }
    std::string text(host);
    curl_free(host);
    return text;
}

std::string CPageDownloader::FileUrl(const std::string& path) {
    // Every byte but the unreserved ones and the separators is escaped: a
    // space, '#', '?' or '%' would otherwise end or change the address, and
    // names need not be ASCII or UTF-8.
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                          c == '-' || c == '.' || c == '_' || c == '~';
        if (kept) {
            url += c;
        } else {
            url += '%';
            url += kHex[byte >> 4];
            url += kHex[byte & 0x0F];
        }
    }
    return url;
}

bool CPageDownloader::IsAllowedAddress(const std::string& url, bool allowFile) {
    if (BeginsWith(url, "http://") || BeginsWith(url, "https://") || BeginsWith(url, "ftp://")) return true;
    return allowFile && (BeginsWith(url, "file://") || BeginsWith(url, "/"));
}

CPageDownloader::Result CPageDownloader::Fetch(const std::string& url, bool allowFile, std::time_t ifModifiedSince,
                                               std::string& text, const Callbacks& callbacks) {
    Result result;
    text.clear();
    // A refused address returns the default Result: not complete, with empty text.
    if (!IsAllowedAddress(url, allowFile)) return result;
    // Under the loopback restriction, a network address is fetched only when its host is a
    // loopback host; local files pass.
    if (platform::sockets_test::IsRestrictedToLoopback() && !BeginsWith(url, "/") &&
        !BeginsWith(url, "file://") && !platform::sockets_test::IsLoopbackHost(HostOf(url))) {
        return result;
    }
    InitCurlOnce();
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return result;
    const std::string address = BeginsWith(url, "/") ? FileUrl(url) : url;
    CURL* h = curl.get();
    Transfer transfer{&text, m_Limits.maxBytes, m_Limits.stallMs, &callbacks, Clock::now()};
    curl_easy_setopt(h, CURLOPT_URL, address.c_str());
    // The file scheme is allowed only for the first request; redirects can never reach it.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, allowFile ? "http,https,ftp,file" : "http,https,ftp");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https,ftp");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
    // Keeps libcurl from using signals, which a fetch on a worker thread needs.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // Pages are fetched directly, never through proxies named in the
    // environment.
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    // An HTTP status of 400 or above fails the transfer, so error pages never come back as text.
    curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    // Pages come as the server codes them (gzip, deflate, ...); the parser
    // and the link extractor need the text itself.
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    // The connect phase gets the same limit as a stall in the data.
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, m_Limits.stallMs);
    // Refuses up front a page whose announced size is over the cap; OnWrite catches pages that
    // announce no size.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_Limits.maxBytes));
    curl_easy_setopt(h, CURLOPT_FILETIME, 1L);
    // A time of 0 or less sends an unconditional request.
    if (ifModifiedSince > 0) {
        curl_easy_setopt(h, CURLOPT_TIMECONDITION, static_cast<long>(CURL_TIMECOND_IFMODSINCE));
        curl_easy_setopt(h, CURLOPT_TIMEVALUE_LARGE, static_cast<curl_off_t>(ifModifiedSince));
    }
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnWrite);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_RESOLVER_START_FUNCTION, OnResolverStart);
    curl_easy_setopt(h, CURLOPT_RESOLVER_START_DATA, &transfer);
    curl_easy_setopt(h, CURLOPT_SOCKOPTFUNCTION, OnSocketOptions);
    curl_easy_setopt(h, CURLOPT_SOCKOPTDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, OnRequest);
    curl_easy_setopt(h, CURLOPT_PREREQDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
    // The xferinfo callback is only called with progress turned on.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    const CURLcode code = curl_easy_perform(h);
    // Low resources are reported even when the transfer failed.
    result.lowResources = transfer.lowResources || code == CURLE_OUT_OF_MEMORY;
    if (code != CURLE_OK || transfer.tooBig) {
        text.clear();
        return result;
    }
    long unmet = 0;
    // Non-zero when the server answered that the copy is not modified; the text then stays empty.
    curl_easy_getinfo(h, CURLINFO_CONDITION_UNMET, &unmet);
    curl_off_t modified = -1;
    curl_easy_getinfo(h, CURLINFO_FILETIME_T, &modified);
    result.complete = true;
    result.notModified = unmet != 0;
    result.modified = static_cast<std::time_t>(modified);
    return result;
}
