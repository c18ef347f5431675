/*
 * Keeps eight 64-bit blocking counters that any thread can raise or reset, and after each change
 * posts a notice to the attached window if it still exists. The counters are atomics with relaxed
 * ordering, and m_WndCS guards only the window handle and the post. AddToLog reads all the
 * counters and writes them as one block of text, one line per counter, in kLines order.
 */
#include "relay/logs/CFiltrationLogger.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "relay/engine/EngineMessages.h"
#include "relay/logs/ITextSink.h"

namespace {

// One line per counter, in member order.
constexpr const char* kLines[] = {
    "The number of blocked images is : %lld\r\n",
    "The number of blocked popup windows is : %lld\r\n",
    "The number of blocked flash banners is : %lld\r\n",
    "The number of blocked Ad windows is:%lld\r\n",
    "The number of blocked servers is : %lld\r\n",
    "The number of blocked status bars is : %lld\r\n",
    "The number of blocked context menus are : %lld\r\n",
    "The number of blocked cookies are : %lld\r\n",
};

}  // namespace

CFiltrationLogger::CFiltrationLogger(const CFiltrationLogger& other) { CopyFrom(other); }

CFiltrationLogger& CFiltrationLogger::operator=(const CFiltrationLogger& other) {
    if (this != &other) CopyFrom(other);
    return *this;
}

// Copies each counter on its own, then the window handle. The two loggers' m_WndCS are never held
// at once, so copies in opposite directions on two threads cannot deadlock.
void CFiltrationLogger::CopyFrom(const CFiltrationLogger& other) {
    m_nBlockedImages.store(other.m_nBlockedImages.load());
    m_nBlockedPopUps.store(other.m_nBlockedPopUps.load());
    m_nFlashBanners.store(other.m_nFlashBanners.load());
    m_nAdsWindows.store(other.m_nAdsWindows.load());
    m_nBlockedServers.store(other.m_nBlockedServers.load());
    m_nStatusBars.store(other.m_nStatusBars.load());
    m_nContextMenuDisablers.store(other.m_nContextMenuDisablers.load());
    m_nCookies.store(other.m_nCookies.load());
    platform::HWND wnd;
    {
        std::lock_guard lock(other.m_WndCS);
        wnd = other.m_Wnd;
    }
    std::lock_guard lock(m_WndCS);
    m_Wnd = wnd;
}

void CFiltrationLogger::Attach(platform::HWND wnd) {
    std::lock_guard lock(m_WndCS);
    m_Wnd = wnd;
}

void CFiltrationLogger::Dettach() {
    std::lock_guard lock(m_WndCS);
    m_Wnd = nullptr;
}

void CFiltrationLogger::UpdateView() {
    std::lock_guard lock(m_WndCS);
    // The check and the post run under m_WndCS, so Dettach cannot clear the handle between them. A
    // handle to a destroyed window gets no post.
    if (m_Wnd && platform::IsWindow(m_Wnd)) platform::PostMessage(m_Wnd, WM_RELAY_FILTERLOG_CHANGED, 0, 0);
}

void CFiltrationLogger::Bump(std::atomic<std::int64_t>& counter, int n) {
    // Relaxed ordering is enough because each counter stands alone and no other data is published
    // with it.
    counter.fetch_add(n, std::memory_order_relaxed);
    UpdateView();
}

void CFiltrationLogger::IncrementBlockedImages(int n) { Bump(m_nBlockedImages, n); }
void CFiltrationLogger::IncrementBlockedPopUps(int n) { Bump(m_nBlockedPopUps, n); }
void CFiltrationLogger::IncrementFlashBanners(int n) { Bump(m_nFlashBanners, n); }
void CFiltrationLogger::IncrementAdsWindows(int n) { Bump(m_nAdsWindows, n); }
void CFiltrationLogger::IncrementBlockedServers(int n) { Bump(m_nBlockedServers, n); }
void CFiltrationLogger::IncrementStatusBars(int n) { Bump(m_nStatusBars, n); }
void CFiltrationLogger::IncrementContextMenuDisablers(int n) { Bump(m_nContextMenuDisablers, n); }
void CFiltrationLogger::IncrementCookies(int n) { Bump(m_nCookies, n); }

void CFiltrationLogger::ResetLog() {
    // All eight counters are zeroed before the single post, so the view refreshes once rather than
    // once per counter.
    for (auto* counter : {&m_nBlockedImages, &m_nBlockedPopUps, &m_nFlashBanners, &m_nAdsWindows,
                          &m_nBlockedServers, &m_nStatusBars, &m_nContextMenuDisablers, &m_nCookies}) {
        counter->store(0, std::memory_order_relaxed);
    }
    UpdateView();
}

void CFiltrationLogger::AddToLog(ITextSink& edit) const {
    // Loads every counter first, in the same order as kLines, so value i is printed by line i.
    const std::int64_t values[] = {
        m_nBlockedImages.load(std::memory_order_relaxed),  m_nBlockedPopUps.load(std::memory_order_relaxed),
        m_nFlashBanners.load(std::memory_order_relaxed),   m_nAdsWindows.load(std::memory_order_relaxed),
        m_nBlockedServers.load(std::memory_order_relaxed), m_nStatusBars.load(std::memory_order_relaxed),
        m_nContextMenuDisablers.load(std::memory_order_relaxed), m_nCookies.load(std::memory_order_relaxed),
    };
    std::string text;
    // 80 bytes fit the longest line: 42 characters of text, up to 20 for a signed 64-bit value,
    // the CRLF and the terminator make 65.
    char line[80];
    for (std::size_t i = 0; i < std::size(kLines); ++i) {
        std::snprintf(line, sizeof line, kLines[i], static_cast<long long>(values[i]));
        text += line;
    }
    // The whole text is replaced, not appended, so each notice redraws the page from the current
    // counts.
    edit.SetWindowText(text.c_str());
}
