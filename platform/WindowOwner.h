#pragma once
// (library KVPlatformUi) Which window a top-level window belongs to, as the
// window manager sees it: it keeps the window above its owner and lists the
// two as one.

namespace platform {

// Makes window belong to owner from now on (to none when owner is null).
// Both are toolkit handles (wxWindow::GetHandle) of top-level windows;
// anything else is left alone. A window manager forgets an owner that is
// hidden, so a window whose owner is to be hidden is given a shown one first.
void SetWindowOwner(void* window, void* owner);

}  // namespace platform
