#pragma once
// Notices an engine worker posted to a page that the page has not taken yet.

#include "platform/Messages.h"

// Takes the notices of that number still queued for page out, unhandled.
// A worker posts its end notice as its run ends; one still queued when the
// page starts the next run belongs to the run before and must not end the
// new one. On the page's own thread.
inline void DiscardPendingNotices(platform::HWND page, platform::UINT message) {
    platform::MSG msg;
    while (platform::PeekMessage(msg, page, message, message, platform::PM_REMOVE)) {
    }
}
