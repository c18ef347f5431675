/*
 * Keeps the chain page attached to the chain log. Each posted chain is added to the tree at most
 * once per reset, tracked by a flag per index.
 */
#include "panel/pages/CActivChainModel.h"

#include "relay/logs/CChainLogger.h"

CActivChainModel::CActivChainModel(CChainLogger& log, platform::HWND page)
    : m_Log(log), m_Page(page) {}

void CActivChainModel::Init() {
    m_Log.Attach(m_Page);
    m_Log.ViewAllElements();
}

void CActivChainModel::OnItem(ITreeSink& tree, platform::WPARAM index) {
    const int count = m_Log.GetListCount();
    // Example: with 3 chains logged, indexes 3 and above are dropped, and any index is dropped
    // when the log is empty.
    if (count <= 0 || index >= static_cast<platform::WPARAM>(count)) return;
    if (index < m_Shown.size() && m_Shown[index]) return;
    // The flags grow to cover the index; indexes skipped on the way stay unmarked.
    if (index >= m_Shown.size()) m_Shown.resize(index + 1);
    m_Shown[index] = true;
    m_Log.AddToList(tree, static_cast<unsigned>(index));
}

void CActivChainModel::OnReset() { m_Shown.clear(); }

void CActivChainModel::OnClear() { m_Log.RemoveAllElements(); }

void CActivChainModel::Destroy() { m_Log.Dettach(); }
