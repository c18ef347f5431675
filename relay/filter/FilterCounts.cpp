/*
 * Turns a count of blocked items of one kind into one call on the matching increment method of the
 * server's shared filtration log, picked from a table of member pointers indexed by that kind;
 * zero or negative counts make no call.
 */
#include "relay/filter/FilterCounts.h"

#include "relay/engine/CBaseServer.h"

namespace filtercounts {

namespace {

using Increment = void (CFiltrationLogger::*)(int);

// Indexed by eBlocked.
constexpr Increment kIncrements[] = {
    &CFiltrationLogger::IncrementBlockedImages,    &CFiltrationLogger::IncrementBlockedPopUps,
    &CFiltrationLogger::IncrementFlashBanners,     &CFiltrationLogger::IncrementAdsWindows,
    &CFiltrationLogger::IncrementBlockedServers,   &CFiltrationLogger::IncrementStatusBars,
    &CFiltrationLogger::IncrementContextMenuDisablers, &CFiltrationLogger::IncrementCookies,
};
// Only the table's size is checked here: its entries must follow eBlocked's order by hand.
static_assert(std::size(kIncrements) == static_cast<std::size_t>(eBlocked::Cookies) + 1);

}  // namespace

void Count(eBlocked what, int n) {
    if (n <= 0) return;
    const Increment increment = kIncrements[static_cast<std::size_t>(what)];
    (CBaseServer::m_FiltrationLog.*increment)(n);
}

}  // namespace filtercounts
