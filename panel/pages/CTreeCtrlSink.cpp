/*
 * Adapts a wxTreeCtrl to the tree sink. A handle is a 1-based position in m_Items.
 */
#include "panel/pages/CTreeCtrlSink.h"

#include <wx/treectrl.h>

#include "panel/pages/SinkText.h"

CTreeCtrlSink::CTreeCtrlSink(wxTreeCtrl& tree) : m_Tree(tree) {}

ITreeSink::Handle CTreeCtrlSink::InsertItem(Handle parent, const char* text) {
    // The empty root is made on the first insert.
    if (!m_Tree.GetRootItem().IsOk()) m_Tree.AddRoot(wxString());
    wxTreeItemId under = m_Tree.GetRootItem();
    // The root handle or any handle past the end puts the item under the root; handle 3 means
    // m_Items[2].
    if (parent != kRoot && parent <= m_Items.size()) under = m_Items[parent - 1];
    m_Items.push_back(m_Tree.AppendItem(under, SinkText(text)));
    return m_Items.size();
}

void CTreeCtrlSink::DeleteAllItems() {
    m_Items.clear();
    m_Tree.DeleteAllItems();
}
