#include "panel/pages/CActivProgModel.h"

#include "relay/logs/CProgLog.h"

CActivProgModel::CActivProgModel(CProgLog& log, platform::HWND page) : m_Log(log), m_Page(page) {}

void CActivProgModel::Init() {
    m_Log.Attach(m_Page);
    m_Log.ViewAllElements();
}

void CActivProgModel::OnItem(IRowSink& list, platform::WPARAM index) {
    if (index >= m_Log.GetProgLogCount()) return;
    if (index < m_Shown.size() && m_Shown[index]) return;
    if (index >= m_Shown.size()) m_Shown.resize(index + 1);
    m_Shown[index] = true;
    // AddToList checks the index again under the log's lock: a clear in
    // between is followed by its reset notice, which forgets the mark.
    m_Log.AddToList(list, static_cast<unsigned>(index));
}

void CActivProgModel::OnReset() { m_Shown.clear(); }

void CActivProgModel::OnClear() { m_Log.ClearProgLog(); }

void CActivProgModel::Destroy() { m_Log.Dettach(); }
