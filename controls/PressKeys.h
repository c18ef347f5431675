#pragma once
// The keys that press a push button which has the keyboard: Space and
// Enter, without modifiers.

#include <wx/event.h>

inline bool IsPressKey(const wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    return event.GetModifiers() == wxMOD_NONE && (key == WXK_SPACE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER);
}
