/*
 * Paces notices in time windows of kWindow. Offer posts a notice at once while nothing is held and
 * the window's count is under kBudget; past that it keeps the newest notice of each kind in
 * m_Held. Due and NextDue release those held values when the window ends. TakeAll releases them at
 * any time, and Reset clears everything for a new connection.
 */
#include "toolbar/CNoticePacer.h"

#include <algorithm>

#include "toolbar/BandMessages.h"

std::vector<CNoticePacer::Post> CNoticePacer::Offer(const Post& post, Clock::time_point now) {
    // Held values go out before the new notice. When Due gives any, it starts a new window and
    // sets the count to the number given, so the check below does not reset the budget again.
    std::vector<Post> posts = Due(now);
    if (now >= m_WindowEnd) {
        m_WindowEnd = now + kWindow;
        m_nPosted = 0;
    }
    // Nothing passes while anything is held, so a later notice never overtakes a held one. For
    // example, the 65th notice of a window is held, and a 66th of the same kind replaces it.
    if (!AnyHeld() && m_nPosted < kBudget) {
        ++m_nPosted;
        posts.push_back(post);
    } else if (const std::optional<Slot> slot = SlotOf(post)) {
        // A status no window acts on is not worth holding.
        m_Held[*slot] = post;
    }
    return posts;
}

std::vector<CNoticePacer::Post> CNoticePacer::Due(Clock::time_point now) {
    if (!AnyHeld() || now < m_WindowEnd) return {};
    // Results come in slot order (server, the switches, then the totals), not in the order the
    // notices arrived.
    std::vector<Post> posts = TakeAll();
    m_WindowEnd = now + kWindow;
    m_nPosted = static_cast<int>(posts.size());
    return posts;
}

std::optional<CNoticePacer::Clock::time_point> CNoticePacer::NextDue() const {
    if (!AnyHeld()) return std::nullopt;
    return m_WindowEnd;
}

std::vector<CNoticePacer::Post> CNoticePacer::TakeAll() {
    std::vector<Post> posts;
    for (std::optional<Post>& held : m_Held) {
        if (held) posts.push_back(*held);
        held.reset();
    }
    return posts;
}

void CNoticePacer::Reset() {
    for (std::optional<Post>& held : m_Held) held.reset();
    // With the end at the clock's epoch, the next Offer always starts a new window.
    m_WindowEnd = {};
    m_nPosted = 0;
}

std::optional<CNoticePacer::Slot> CNoticePacer::SlotOf(const Post& post) {
    if (post.message == WM_BAND_DATA_IN) return kReceived;
    if (post.message == WM_BAND_DATA_OUT) return kSent;
    if (post.message != WM_BAND_STATUS) return std::nullopt;
    switch (post.wParam) {
    case TB_STATUS_RUNNING:
    case TB_STATUS_STOPPED:
        return kServer;
    case TB_OUT_FILTER_IS_ON:
    case TB_OUT_FILTER_IS_OFF:
        return kOutFilter;
    case TB_IN_FILTER_IS_ON:
    case TB_IN_FILTER_IS_OFF:
        return kInFilter;
    case TB_PRIVACY_IS_ON:
    case TB_PRIVACY_IS_OFF:
        return kPrivacy;
    default:
        return std::nullopt;
    }
}

bool CNoticePacer::AnyHeld() const {
    return std::any_of(m_Held.begin(), m_Held.end(), [](const std::optional<Post>& held) { return held.has_value(); });
}
