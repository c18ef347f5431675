#pragma once
// The program-requests page without its widgets: it shows the engine's
// program log while it is attached to it.

#include <vector>

#include "platform/Messages.h"

class CProgLog;
class IRowSink;

class CActivProgModel {
public:
    // log: the engine's program log; page: the window its notices reach.
    CActivProgModel(CProgLog& log, platform::HWND page);

    // Attaches the page and has the log post every entry.
    void Init();
    // WM_RELAY_PROGLOG_ITEM: an index the log no longer holds is dropped,
    // and so is one already shown since the last reset (an entry logged
    // between attaching and the log's replay is posted twice).
    void OnItem(IRowSink& list, platform::WPARAM index);
    // WM_RELAY_PROGLOG_RESET, once the view is emptied.
    void OnReset();
    // The "clear" picture: the log empties and posts its reset.
    void OnClear();
    void Destroy();

private:
    CProgLog& m_Log;
    platform::HWND m_Page;
    // By entry index: whether the view holds that entry.
    std::vector<bool> m_Shown;
};
