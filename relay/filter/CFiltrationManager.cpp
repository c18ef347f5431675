/*
 * Filters HTTP request heads held in a caller's buffer according to the filtration settings.
 * Assigning a CSettings copies those settings and builds the ad and stop server-name lists, so
 * that assignment must come before filtering. FilterRequest first runs the refusing checks
 * (images, applets, flash, ad servers, scripts) when in-filtration is enabled, and the first
 * verdict other than pass ends it. Out-filtration then blanks referrer, user-agent,
 * if-modified-since and cookie values in place and can refuse stop-listed servers. Blocked items
 * are counted in filtercounts.
 */
#include "relay/filter/CFiltrationManager.h"

#include <algorithm>

#include "relay/engine/HttpHeadFields.h"
#include "relay/filter/FilterCounts.h"
#include "relay/filter/FilterText.h"
#include "settings/CSettings.h"
#include "settings/ServerEntry.h"

using filtertext::npos;

namespace {

// Fields ProcessReferer blanks, in this order (blanks before the colon
// are allowed by the field match).
constexpr std::string_view kRefererNames[] = {"referer", "referrer"};

// A server name and a host match when either holds the other.
bool NameMatchesHost(const std::string& name, const std::string& host) {
    // Either string may hold the other, for example name "ads.example" matches host
    // "img.ads.example.com". An empty host is held by every name, because find("") returns 0.
    return name.find(host) != std::string::npos || host.find(name) != std::string::npos;
}

// The server names of entries, in order; an entry that names no server
// (an empty one among them) is left out, so it never matches.
void AddServerNames(std::vector<std::string>& names, const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) {
        std::string name = serverentry::HostOf(entry);
        if (!name.empty()) names.push_back(std::move(name));
    }
}

// Host names are compared in lower case, as the lists store them: a host
// spelt in capitals is the same server.
std::string LowerHost(std::string host) {
    // Only ASCII 'A' to 'Z' are lowered. Every other byte stays as it is, whatever the locale.
    std::transform(host.begin(), host.end(), host.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return host;
}

bool FindAny(std::string_view text, const std::vector<std::string>& patterns) {
    // Any pattern anywhere in the whole request text counts, header lines included, not only the
    // target. An empty pattern list gives false.
    return std::any_of(patterns.begin(), patterns.end(),
                       [text](const std::string& p) { return filtertext::Find(text, p) != npos; });
}

// Blanks the value of a field; its name, colon and line end stay, so the
// head stays valid.
void BlankValue(char* text, std::size_t size, const httphead::Field& field) {
    filtertext::Blank(text, size, field.valueBegin, field.valueEnd);
}

// Blanks the value of every field named name; false without such a field.
bool BlankFields(char* text, std::size_t size, std::string_view name) {
    bool found = false;
    // Every field of that name is blanked, not just the first, and names compare without regard to
    // case.
    for (const httphead::Field& f : httphead::Fields({text, size})) {
        if (!httphead::EqualNoCase(f.name, name)) continue;
        BlankValue(text, size, f);
        found = true;
    }
    return found;
}

// The path of a request line's target: no scheme and host, no query.
std::string_view TargetPath(std::string_view request) {
    const std::string_view line = httphead::StartLine(request);
    const std::size_t blank = line.find(' ');
    // A start line with no blank gives an empty path, so the script check cannot match.
    if (blank == npos) return {};
    std::string_view target = line.substr(blank + 1);
    // The target ends at the next blank, which drops the protocol version.
    target = target.substr(0, target.find(' '));
    const std::size_t scheme = target.find("://");
    if (scheme != npos && target.find('/') > scheme) {
        const std::size_t path = target.find('/', scheme + 3);
        target = path == npos ? std::string_view() : target.substr(path);
    }
    // Cut at whichever of '?' or '#' comes first. When neither is present, min is npos and the
    // whole path stays.
    return target.substr(0, std::min(target.find('?'), target.find('#')));
}

}  // namespace

// These extension and site lists are fixed here and are never read from the settings.
CFiltrationManager::CFiltrationManager()
    : mImageExtensions{".gif", ".jpg", ".png", ".bmp", ".jpeg", ".pcx", ".dib", ".tif", ".tiff", ".jpe"},
      mJavaExtensions{".class"},
      mScriptExtensions{".js", ".vbs", ".vb"},
      mAllowedScriptSites{".passport.", ".hotmail.", "default.arm"} {}

// The name lists are cleared first, so a second assignment replaces them rather than appending
// duplicates.
CFiltrationManager& CFiltrationManager::operator=(const CSettings& settings) {
    mSettings = *settings.getFiltrationSettings();
    const CFiltrationBanners& banners = mSettings.mInFiltration.mBanners;
    mAdServerNames.clear();
    AddServerNames(mAdServerNames, banners.GetBlockedServerList());
    AddServerNames(mAdServerNames, banners.GetCustomServerList());
    mStopServerNames.clear();
    AddServerNames(mStopServerNames, mSettings.mOutFiltration.GetServerStopList());
    return *this;
}

int CFiltrationManager::IsImageBlocker() const { return mSettings.mInFiltration.getBlockImages() ? 1 : 0; }
int CFiltrationManager::IsFlashBannersBlocker() const { return mSettings.mInFiltration.getBlockBannerFlash() ? 1 : 0; }
int CFiltrationManager::IsAdsBlocker() const { return mSettings.mInFiltration.getBlockBannerAdds() ? 1 : 0; }
int CFiltrationManager::IsScriptsBlocker() const { return mSettings.mInFiltration.getBlockScripts() ? 1 : 0; }
int CFiltrationManager::IsPopUpBlocker() const { return mSettings.mInFiltration.getBlockPopUps() ? 1 : 0; }
int CFiltrationManager::IsPageTitleBlock() const { return mSettings.mInFiltration.getIsBlockTitle() ? 1 : 0; }
int CFiltrationManager::IsStopServerBlocker() const { return mSettings.mOutFiltration.IsEnableServerList(); }
int CFiltrationManager::IsOSBlocker() const { return mSettings.mOutFiltration.IsOsShield(); }
int CFiltrationManager::IsCookiesBlocker() const { return mSettings.mOutFiltration.IsDiabledCookies(); }
int CFiltrationManager::IsReferrerBlocker() const { return mSettings.mOutFiltration.IsBlockReferrer(); }
int CFiltrationManager::IsJavaAppletDisabled() const {
    return static_cast<int>(mSettings.mAdvancedFiltration.mDisableJavaApplets);
}
int CFiltrationManager::IsTimerBasedProcessing() const {
    return static_cast<int>(mSettings.mAdvancedFiltration.mDisableTimerScripts);
}
int CFiltrationManager::IsWindowCloseupEvent() const {
    return static_cast<int>(mSettings.mAdvancedFiltration.mDisableWndCloseupEvents);
}
int CFiltrationManager::IsContextMenuDisabler() const {
    return static_cast<int>(mSettings.mAdvancedFiltration.mRemoveContextMenu);
}

std::string CFiltrationManager::GetHostName(std::string_view request) {
    const std::optional<std::string_view> host = httphead::FieldValue(request, "host");
    if (!host) return {};
    // A missing host field gives an empty string. A longer value is cut to kMaxHostName
    // characters.
    return std::string(host->substr(0, kMaxHostName));
}

eRequestState CFiltrationManager::FilterRequest(char* text, int& length) {
    const std::string_view request = filtertext::Visible(text, length);
    // An empty visible request is passed unchanged, and length is left as it was.
    if (request.empty()) return REQUEST_STATE_PASS;
    const std::size_t size = request.size();

    // Each step pairs a switch with its check. They run in table order, so only the first refusing
    // check counts its item: a .gif on an ad server is counted as an image.
    struct RefusingStep {
        int (CFiltrationManager::*on)() const;
        eRequestState (CFiltrationManager::*step)(std::string_view);
    };
    static constexpr RefusingStep kIncoming[] = {
        {&CFiltrationManager::IsImageBlocker, &CFiltrationManager::RemoveImageRequest},
        {&CFiltrationManager::IsJavaAppletDisabled, &CFiltrationManager::RemoveJavaAppletRequest},
        {&CFiltrationManager::IsFlashBannersBlocker, &CFiltrationManager::RemoveFlashBannersRequest},
        {&CFiltrationManager::IsAdsBlocker, &CFiltrationManager::BlockAdsRequest},
        {&CFiltrationManager::IsScriptsBlocker, &CFiltrationManager::BlockScriptRequest},
    };
    if (mSettings.mInFiltration.getEnable()) {
        for (const RefusingStep& s : kIncoming) {
            if (!(this->*s.on)()) continue;
            const eRequestState verdict = (this->*s.step)(request);
            if (verdict != REQUEST_STATE_PASS) {
                // A refused request is also shortened to nothing, and none of the out-filtration
                // steps run on it.
                length = 0;
                return verdict;
            }
        }
    }
    // Out-filtration has its own switch and runs even when in-filtration is off.
    if (!mSettings.mOutFiltration.IsEnable()) return REQUEST_STATE_PASS;
    // Blanking overwrites bytes without moving any, so size and the caller's length stay valid for
    // the later steps. The host field is never blanked, so the stop check still sees it.
    if (IsReferrerBlocker()) RemoveReferrerRequest(text, size);
    if (IsStopServerBlocker()) {
        const eRequestState verdict = BlockStopServerRequest(request);
        if (verdict != REQUEST_STATE_PASS) {
            length = 0;
            return verdict;
        }
    }
    if (IsOSBlocker()) RemoveOSAndBrowserRequest(text, size);
    if (mSettings.mOutFiltration.IsDisabledFileCache()) DisableInternetFilesCacheRequest(text, size);
    if (IsCookiesBlocker()) RemoveCookiesRequest(text, size);
    return REQUEST_STATE_PASS;
}

eRequestState CFiltrationManager::RemoveImageRequest(std::string_view request) {
    // Matching uses the whole request, so "?img=a.gif" in a query or a header value also refuses
    // it.
    if (!FindAny(request, mImageExtensions)) return REQUEST_STATE_PASS;
    filtercounts::Count(filtercounts::eBlocked::Images, 1);
    return REQUEST_STATE_CLOSE;
}

eRequestState CFiltrationManager::RemoveJavaAppletRequest(std::string_view request) {
    // Unlike the other refusals, applet refusals are not counted.
    return FindAny(request, mJavaExtensions) ? REQUEST_STATE_CLOSE : REQUEST_STATE_PASS;
}

eRequestState CFiltrationManager::RemoveFlashBannersRequest(std::string_view request) {
    if (filtertext::FindExact(request, ".swf") == npos) return REQUEST_STATE_PASS;
    filtercounts::Count(filtercounts::eBlocked::FlashBanners, 1);
    return REQUEST_STATE_CLOSE;
}

eRequestState CFiltrationManager::BlockAdsRequest(std::string_view request) {
    const std::string host = LowerHost(GetHostName(request));
    // With no host line there is nothing to look up, so the request passes. This differs from the
    // stop list.
    if (host.empty()) return REQUEST_STATE_PASS;
    for (const std::string& name : mAdServerNames) {
        if (!NameMatchesHost(name, host)) continue;
        filtercounts::Count(filtercounts::eBlocked::AdsWindows, 1);
        return REQUEST_STATE_BLOCK_AD;
    }
    return REQUEST_STATE_PASS;
}

eRequestState CFiltrationManager::BlockScriptRequest(std::string_view request) {
    // A script is asked for by its path's ending, not by a name that merely
    // holds an extension.
    const std::string_view path = TargetPath(request);
    const bool script = std::any_of(mScriptExtensions.begin(), mScriptExtensions.end(), [path](const std::string& ext) {
        return path.size() >= ext.size() && httphead::EqualNoCase(path.substr(path.size() - ext.size()), ext);
    });
    return script ? REQUEST_STATE_CLOSE : REQUEST_STATE_PASS;
}

eRequestState CFiltrationManager::BlockStopServerRequest(std::string_view request) {
    // With an empty stop list nothing is refused, even a request that has no host line.
    const std::string host = LowerHost(GetHostName(request));
    // A request without a host line is held by every entry.
    for (const std::string& name : mStopServerNames) {
        if (!NameMatchesHost(name, host)) continue;
        filtercounts::Count(filtercounts::eBlocked::Servers, 1);
        return REQUEST_STATE_BLOCK_SERVER;
    }
    return REQUEST_STATE_PASS;
}

void CFiltrationManager::RemoveReferrerRequest(char* text, std::size_t size) {
    // Both spellings are handled, "referer" first and then "referrer".
    for (const std::string_view name : kRefererNames) ProcessReferer(text, size, name);
}

void CFiltrationManager::ProcessReferer(char* text, std::size_t size, std::string_view name) {
    BlankFields(text, size, name);
    // A page script's "document.referrer:" in the head is blanked to its ";",
    // never past its own line.
    const std::string_view view(text, size);
    // For "referer" this searches for "document.referer:".
    const std::string script = "document." + std::string(name) + ":";
    // Each search restarts one character after the last match, so every occurrence is visited.
    // When no line end follows, lineEnd is npos and any later ';' qualifies.
    for (std::size_t at = filtertext::Find(view, script); at != npos; at = filtertext::Find(view, script, at + 1)) {
        const std::size_t semicolon = view.find(';', at);
        const std::size_t lineEnd = view.find_first_of("\r\n", at);
        if (semicolon != npos && semicolon < lineEnd) filtertext::Blank(text, size, at, semicolon);
    }
}

// Every field of the name goes: a second one would still tell the server.
void CFiltrationManager::RemoveOSAndBrowserRequest(char* text, std::size_t size) {
    BlankFields(text, size, "user-agent");
}

void CFiltrationManager::DisableInternetFilesCacheRequest(char* text, std::size_t size) {
    BlankFields(text, size, "if-modified-since");
}

void CFiltrationManager::RemoveCookiesRequest(char* text, std::size_t size) {
    // One count per request, however many cookie fields were blanked.
    if (BlankFields(text, size, "cookie")) filtercounts::Count(filtercounts::eBlocked::Cookies, 1);
}
