#include "relay/hunter/CHunterThread.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <string>
#include <system_error>
#include <utility>

#include "common/AsciiText.h"
#include "platform/FileFind.h"
#include "platform/MessageBox.h"
#include "platform/ProgramLog.h"
#include "platform/Root.h"
#include "platform/SafeFile.h"
#include "platform/Types.h"
#include "platform/Wait.h"
#include "relay/analyzer/CAnalyzerThread.h"
#include "relay/engine/CBaseServer.h"
#include "relay/engine/EngineMessages.h"
#include "relay/hunter/CHunterDownloadThread.h"
#include "relay/hunter/CLinkExtractor.h"
#include "relay/hunter/CUrlNode.h"
#include "relay/pool/IPoolHost.h"

namespace {

constexpr long kStopped = platform::E_FAIL;
constexpr char kNoConnection[] = "No InternetConnection found!";
// How long Shutdown waits for the download thread (a transfer under way
// ends at its next progress poll, within about a second).
constexpr platform::DWORD kDownloadThreadWaitMs = 20000;

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }
bool BeginsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// "name:" before any "/", "?" or "#": an address of its own scheme.
bool HasScheme(const std::string& href) {
    const std::size_t colon = href.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    return std::all_of(href.begin(), href.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return asciitext::IsAlnum(c) || c == '+' || c == '-' || c == '.';
    });
}

// A text that begins with a byte-order mark as the parser reads text: one
// byte a character. The UTF-8 mark goes; UTF-16 (a list saved as
// "Unicode") becomes its ASCII characters, any other character a "?", as
// its zero bytes would otherwise end the text at its first character.
std::string WithoutByteOrderMark(std::string text) {
    const auto begins = [&text](std::string_view mark) { return text.rfind(mark, 0) == 0; };
    if (begins("\xEF\xBB\xBF")) return text.substr(3);
    const bool little = begins("\xFF\xFE");
    if (!little && !begins("\xFE\xFF")) return text;
    std::string narrow;
    narrow.reserve(text.size() / 2);
    for (std::size_t i = 2; i + 1 < text.size(); i += 2) {
        const unsigned char low = static_cast<unsigned char>(text[little ? i : i + 1]);
        const unsigned char high = static_cast<unsigned char>(text[little ? i + 1 : i]);
        narrow += (high == 0 && low < 0x80) ? static_cast<char>(low) : '?';
    }
    return narrow;
}

}  // namespace

bool ReadPageFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text = WithoutByteOrderMark(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    const auto first = std::find_if_not(text.begin(), text.end(), asciitext::IsSpace);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), asciitext::IsSpace).base();
    text = asciitext::Lowered(first < last ? std::string_view(&*first, static_cast<std::size_t>(last - first))
                                           : std::string_view());
    return true;
}

std::string ResolveLink(const std::string& written, const std::string& baseUrl) {
    // An address in an attribute may stand between blanks and be broken over
    // lines; those characters are no part of it.
    std::string href;
    for (const char c : written) {
        if (c != '\t' && c != '\n' && c != '\r') href += c;
    }
    const std::size_t first = href.find_first_not_of(" \f");
    href = first == std::string::npos ? std::string() : href.substr(first, href.find_last_not_of(" \f") - first + 1);
    if (BeginsWith(href, "#")) return {};
    // A fragment names a place in a page: the page is the same without it.
    href = href.substr(0, href.find('#'));
    if (href.empty()) return {};
    // Web pages may only lead to http, https and ftp; mail links are no pages.
    if (Contains(href, "mailto:")) return {};
    if (BeginsWith(href, "http://") || BeginsWith(href, "https://") || BeginsWith(href, "ftp://")) return href;
    if (Contains(href, "http://") || Contains(href, "https://") || Contains(href, "ftp://")) return {};
    if (HasScheme(href)) return {};
    if (Contains(href, ".cgi") || Contains(href, ".asp") || Contains(href, "javascript") ||
        Contains(href, "vbscript") || Contains(href, "_blank")) {
        return {};
    }
    if (baseUrl == CUrlNode::kErrorInUrl) return {};
    std::string rest = href;
    if (BeginsWith(rest, ".")) rest.erase(0, 1);
    if (BeginsWith(rest, "/")) rest.erase(0, 1);
    return baseUrl + "/" + rest;
}

CHunterThread::CHunterThread() = default;

CHunterThread::~CHunterThread() {
    Stop();
    Shutdown();
}

bool CHunterThread::Stop() {
    m_Config.m_ProxyConfig.setShouldStop(true);
    return CThread::Stop();
}

void CHunterThread::SetSettings(CHunterSettings* settings) {
    std::lock_guard lock(CBaseServer::mSettingsCS);
    m_Config.m_pSettings = settings;
}

void CHunterThread::SetPageLimits(PageLimits limits) {
    std::lock_guard lock(m_LimitsCS);
    m_Limits = limits;
}

PageLimits CHunterThread::GetPageLimits() {
    std::lock_guard lock(m_LimitsCS);
    return m_Limits;
}

bool CHunterThread::Startup() {
    std::lock_guard lock(m_DownloadThreadCS);
    if (m_pDownloadThread) return true;
    auto thread = std::make_unique<CHunterDownloadThread>(*this);
    if (!thread->CreateThread()) {
        const std::error_code error(errno, std::generic_category());
        platform::MessageBox(nullptr, error.message(), "", 0);
        return false;
    }
    m_pDownloadThread = std::move(thread);
    return true;
}

void CHunterThread::Shutdown() {
    std::unique_ptr<CHunterDownloadThread> thread;
    {
        std::lock_guard lock(m_DownloadThreadCS);
        thread = std::move(m_pDownloadThread);
    }
    if (!thread) return;
    thread->Abort();
    thread->PostThreadMessage(platform::WM_QUIT, 0, 0);
    if (!thread->thread().Wait(kDownloadThreadWaitMs)) {
        // Still inside a transfer that ignores its abort: keep the object
        // alive rather than free it under the running thread.
        thread.release();
    }
}

CHunterThread::PendingDownload CHunterThread::TakePendingDownload() {
    std::lock_guard lock(m_PendingCS);
    return std::exchange(m_Pending, PendingDownload{});
}

CHunterSettings CHunterThread::TakeSettings() {
    std::lock_guard lock(CBaseServer::mSettingsCS);
    if (!m_Config.m_pSettings) return CHunterSettings();
    if (m_Config.m_pSettings->GetIsDefault() == 1) m_Config.m_pSettings->SetDefaultHunterSettings();
    return *m_Config.m_pSettings;
}

platform::DWORD CHunterThread::Run() {
    m_Visited.clear();
    m_Parser.ForgetReported();
    m_Config.Init();
    GetStopEvent().Reset();
    SetShouldStop(false);
    m_nDownloads.store(0);

    const CHunterSettings settings = TakeSettings();
    m_bSourceIsLocal = false;
    m_bDownloadFailed = false;
    std::string source;
    {
        std::lock_guard lock(m_SourceCS);
        switch (settings.GetSourceType()) {
        case eKavelinServer: m_SourceURL = settings.GetKavelinURL(); break;
        case eUserURL: m_SourceURL = settings.GetURL(); break;
        case eLocalFile:
            m_SourceURL = settings.GetLocalURL();
            m_bSourceIsLocal = true;
            break;
        }
        source = m_SourceURL;
    }
    m_nMaxDepth = (settings.GetIsDepthEnabled() == 1 || settings.GetIsDefault() == 1)
                      ? static_cast<int>(settings.GetDepth())
                      : 0;
    m_WorkingFolder = platform::ProgramFolder().string();

    bool complete = false;
    try {
        if (!m_Config.m_ProxyConfig.getShouldStop()) Crawl(source, 0);
        complete = !m_Config.m_ProxyConfig.getShouldStop();
    } catch (long) {
        // A stop, or the network gone, ended the crawl; the hunt ends as
        // after a full one.
    }
    m_Downloads.Init();
    if (complete && !m_bDownloadFailed) RemoveUnvisitedPageFiles();

    m_Config.m_ProxyConfig.SendEndProcessMsg();
    m_Config.m_ProxyConfig.DetachWindow();

    if (m_bAnalyzeAfterHunt.exchange(false) && !CBaseServer::mAnalyzerThread.IsRunning()) {
        CBaseServer::mAnalyzerThread.Reset();
        CBaseServer::mAnalyzerThread.Start();
    }

    GetStopEvent().Set();
    m_Config.m_ProxyConfig.setShouldStop(true);
    SetShouldStop(true);
    return 0;
}

long CHunterThread::DownloadLink(const std::string& address) {
    {
        std::lock_guard lock(m_RequestedCS);
        m_RequestedAddresses += "\r\n" + address;
    }
    CUrlNode node;
    node.SetParams(platform::ProgramFolder().string(), address);
    if (UrlDownload(node, false) == 0) return 0;
    AddToLog("Downloading Failed: " + address);
    return kStopped;
}

long CHunterThread::HandleAbsoluteLink(const std::string&) { return 0; }

std::vector<std::string> CHunterThread::GetFolderFileNames(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> names;
    for (const platform::FindData& found : platform::FindFiles(folder, pattern)) {
        if (!found.IsDirectory()) names.push_back((std::filesystem::path(folder) / found.name).string());
    }
    return names;
}

void CHunterThread::Cleanup() {
    GetStopEvent().Set();
    m_Config.m_ProxyConfig.setShouldStop(true);
    SetShouldStop(true);
}

void CHunterThread::StopHunting() { m_Config.m_ProxyConfig.setShouldStop(true); }

void CHunterThread::SetSourceURL(const std::string& address) {
    std::lock_guard lock(m_SourceCS);
    m_SourceURL = address;
}

std::string CHunterThread::GetRequestedAddresses() const {
    std::lock_guard lock(m_RequestedCS);
    return m_RequestedAddresses;
}

void CHunterThread::CheckStopFlag() {
    if (m_Config.m_ProxyConfig.getShouldStop()) throw kStopped;
}

void CHunterThread::AddToLog(const std::string& text) { m_Config.m_ProxyConfig.AddToLog(text.c_str()); }

bool CHunterThread::IsPageFileName(const std::string& name) {
    // The names setLocalFileName gives web addresses.
    return BeginsWith(name, "http___") || BeginsWith(name, "https___") || BeginsWith(name, "ftp___");
}

void CHunterThread::RemoveUnvisitedPageFiles() {
    // Addresses that change with every visit (session ids, time stamps in
    // links) would otherwise leave a new file behind on every hunt.
    for (const platform::FindData& found : platform::FindFiles(m_WorkingFolder, "*")) {
        if (found.IsDirectory() || found.IsLink() || !IsPageFileName(found.name)) continue;
        const std::string path = (std::filesystem::path(m_WorkingFolder) / found.name).string();
        std::error_code error;
        if (!m_Visited.count(path)) std::filesystem::remove(path, error);
    }
}

void CHunterThread::Crawl(const std::string& address, int level) {
    CheckStopFlag();
    if (level > m_nMaxDepth) return;
    CUrlNode node;
    node.SetParams(m_WorkingFolder, address);
    node.setLevel(level);
    if (m_Visited.count(node.getFileName())) return;
    m_Visited[node.getFileName()] = CDownloaded{node.getFileName(), node.getFileName()};

    // Only the local-file source may name a file; links never do.
    if (UrlDownload(node, m_bSourceIsLocal && level == 0) != 0) {
        m_bDownloadFailed = true;
        CheckStopFlag();
        // Without a network every further page would fail alike: the hunt
        // ends with one clear line instead.
        if (!GetPoolHost().IsNetworkConnected()) {
            AddToLog(kNoConnection);
            throw kStopped;
        }
    }
    CheckStopFlag();
    std::string text;
    if (ReadPageFile(node.getFileName(), text)) m_Parser.LeechProxies(text.data(), &m_Config);
    node.SetParsed(1);
    CheckStopFlag();
    AddToLog(address);

    if (level == m_nMaxDepth) return;
    for (const std::string& link : ExtractURLS(node)) Crawl(link, level + 1);
}

long CHunterThread::UrlDownload(CUrlNode& node, bool allowFile) {
    m_bProgress.store(false);
    if (m_Config.m_ProxyConfig.getShouldStop()) return kStopped;

    m_Downloads.Init();
    unsigned tag = 0;
    {
        std::lock_guard lock(m_PendingCS);
        tag = ++m_nLastTag;
        m_Pending = PendingDownload{node.getUrl(), tag, allowFile};
    }
    m_nAwaitedTag.store(tag);
    const struct NoLongerAwaited {
        std::atomic<unsigned>& tag;
        ~NoLongerAwaited() { tag.store(0); }
    } awaited{m_nAwaitedTag};
    bool posted = false;
    {
        std::lock_guard lock(m_DownloadThreadCS);
        posted = m_pDownloadThread && m_pDownloadThread->PostThreadMessage(WM_RELAY_HUNTER_DOWNLOAD, 0, 0);
    }
    if (!posted) return kStopped;

    const platform::DWORD period = static_cast<platform::DWORD>(GetPageLimits().stallMs);
    CDownloaded download;
    for (;;) {
        const platform::DWORD result = platform::WaitForMultipleObjects(
            {GetStopEvent(), m_Config.m_ProxyConfig.GetStopEvent(), m_Downloads.GetEvent()}, false, period);
        if (result == platform::WAIT_TIMEOUT) {
            // Data that keeps coming keeps the download alive.
            if (m_bProgress.exchange(false)) continue;
            return kStopped;
        }
        if (result != platform::WAIT_OBJECT_0 + 2) return kStopped;
        if (m_Downloads.getDownloadedInfo(download, tag)) break;
    }
    if (!download.m_Success) return kStopped;

    // Replaced whole or not at all: on a full disk the page stored by an
    // earlier hunt stays readable instead of being cut short.
    if (!platform::WriteFileAtomic(node.getFileName(), download.m_Text)) {
        platform::LogNotice("The hunter could not store the page " + node.getUrl() + " as " + node.getFileName() +
                            " (the disk may be full or read-only); an earlier copy of it is kept as it was.");
        return kStopped;
    }
    node.SetParams(m_WorkingFolder, node.getUrl());
    ++m_nDownloads;
    if (!m_Config.m_ProxyConfig.getShouldStop()) AddToLog(node.getUrl() + " Downloaded");
    return 0;
}

std::vector<std::string> CHunterThread::ExtractURLS(const CUrlNode& node) {
    std::vector<std::string> links;
    CheckStopFlag();
    std::string text;
    if (!ReadPageFile(node.getFileName(), text)) AddToLog("Could not download the main page.");
    for (const std::string& href : CLinkExtractor::AnchorHrefs(text)) {
        CheckStopFlag();
        std::string link = ResolveLink(href, node.getBaseURL());
        if (!link.empty()) links.push_back(std::move(link));
    }
    return links;
}
