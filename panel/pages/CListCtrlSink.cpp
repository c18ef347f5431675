/*
 * Adapts a wxListCtrl to the sink interface. Texts are converted with SinkText. Row indices are
 * guarded: out-of-range rows are ignored when setting text or images and clamped when inserting.
 */
#include "panel/pages/CListCtrlSink.h"

#include <wx/listctrl.h>

#include "controls/CSortList.h"
#include "panel/pages/SinkText.h"

int CListCtrlSink::GetColumnCount() const { return m_List.GetColumnCount(); }

void CListCtrlSink::InsertColumn(int index, const char* heading, int width) {
    m_List.InsertColumn(index, SinkText(heading), wxLIST_FORMAT_LEFT, width);
}

// Inserts at the current item count, so the row goes at the end; returns the new row's index.
int CListCtrlSink::AppendItem(const char* text) {
    return static_cast<int>(m_List.InsertItem(m_List.GetItemCount(), SinkText(text)));
}

void CListCtrlSink::SetItemText(int row, int column, const char* text) {
    // Rows outside the list and columns past the last are dropped instead of being passed to the
    // control.
    if (row < 0 || row >= m_List.GetItemCount() || column >= m_List.GetColumnCount()) return;
    m_List.SetItem(row, column, SinkText(text));
}

// The row keeps its picture's index even before the list has its images:
// the pool list is filled first and gets its image list afterwards.
void CListCtrlSink::SetItemImage(int row, int image) {
    if (row >= 0 && row < m_List.GetItemCount()) m_List.SetItemImage(row, image);
}

int CListCtrlSink::InsertItem(int index, const char* text) {
    const int count = m_List.GetItemCount();
    // An index past the end is clamped to the end, so inserting at 10 into a three-row list puts
    // the row at index 3.
    return static_cast<int>(m_List.InsertItem(index > count ? count : index, SinkText(text)));
}

int CListCtrlSink::GetItemCount() const { return m_List.GetItemCount(); }
int CListCtrlSink::GetSelectedCount() const { return m_List.GetSelectedItemCount(); }

int CListCtrlSink::GetFirstSelected() const {
    // The search starts from -1, so the first selected row is returned, or -1 when none is
    // selected.
    return static_cast<int>(m_List.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

std::string CListCtrlSink::GetItemText(int row, int column) const {
    return m_List.GetItemText(row, column).utf8_string();
}

void CListCtrlSink::DeleteItem(int row) { m_List.DeleteItem(row); }
void CListCtrlSink::DeleteAllItems() { m_List.DeleteAllItems(); }

void CListCtrlSink::SetRenumber(bool renumber) {
    // Only a list that is a CSortList takes the renumber setting; any other list ignores it.
    if (auto* sortable = dynamic_cast<CSortList*>(&m_List)) sortable->SetRenumber(renumber);
}
