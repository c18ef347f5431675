#pragma once
// The chains page without its widgets: it shows the engine's chain log
// while it is attached to it.

#include <vector>

#include "platform/Messages.h"

class CChainLogger;
class ITreeSink;

class CActivChainModel {
public:
    CActivChainModel(CChainLogger& log, platform::HWND page);

    void Init();
    // WM_RELAY_CHAINLOG_ITEM: an index the log no longer holds is dropped
    // (a clear in between is followed by its reset notice, which empties
    // the tree); so is one already shown since the last reset (a chain
    // logged between attaching and the log's replay is posted twice).
    void OnItem(ITreeSink& tree, platform::WPARAM index);
    // WM_RELAY_CHAINLOG_RESET, once the tree is emptied.
    void OnReset();
    void OnClear();
    void Destroy();

private:
    CChainLogger& m_Log;
    platform::HWND m_Page;
    // By chain index: whether the tree holds that connection.
    std::vector<bool> m_Shown;
};
