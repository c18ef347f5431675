#pragma once
// Paces what the channel client posts to the toolbar windows. An engine
// may send far more notices than a window can show (a runaway or hostile
// peer); posted without a limit they would pile up in the window thread's
// queue. Within each window of time the first kBudget notices are posted
// as they come; beyond that the newest value of each kind is held and
// posted when the window turns, so the windows still end with the latest
// state.

#include <array>
#include <chrono>
#include <optional>
#include <vector>

#include "platform/Messages.h"

class CNoticePacer {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int kBudget = 64;
    static constexpr Clock::duration kWindow = std::chrono::milliseconds(100);

    struct Post {
        platform::UINT message = 0;
        platform::WPARAM wParam = 0;
        bool operator==(const Post&) const = default;
    };

    // What to post for a notice arriving now: held values whose window
    // turned, then the notice itself while the budget lasts.
    std::vector<Post> Offer(const Post& post, Clock::time_point now);
    // Held values, once their window has turned.
    std::vector<Post> Due(Clock::time_point now);
    // When Due gives something; none while nothing is held.
    std::optional<Clock::time_point> NextDue() const;
    // Every held value at once (the connection ends).
    std::vector<Post> TakeAll();
    // A new connection starts with a fresh budget and nothing held.
    void Reset();

private:
    // The held value of each kind: the server state, the three switches,
    // the two totals.
    enum Slot { kServer, kOutFilter, kInFilter, kPrivacy, kReceived, kSent, kSlots };
    static std::optional<Slot> SlotOf(const Post& post);
    bool AnyHeld() const;

    std::array<std::optional<Post>, kSlots> m_Held;
    Clock::time_point m_WindowEnd{};
    int m_nPosted = 0;  // in the current window
};
