#include "controls/CSortList.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "controls/CPictureImage.h"
#include "controls/CSortRows.h"
#include "platform/ToolkitTheme.h"

CSortList::CSortList(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    Create(parent, id, pos, size, style);
}

bool CSortList::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    if (!wxListCtrl::Create(parent, id, pos, size, (style & ~wxLC_MASK_TYPE) | wxLC_REPORT)) {
        return false;
    }
    platform::KeepScrollBarsShown(GetHandle());
    Bind(wxEVT_LIST_INSERT_ITEM, &CSortList::OnInsert, this);
    Bind(wxEVT_LIST_DELETE_ITEM, &CSortList::OnDelete, this);
    Bind(wxEVT_LIST_COL_CLICK, &CSortList::OnColumnClick, this);
    return true;
}

void CSortList::SetupHeader() {
    mHeader.SubclassWindow(*this);
    if (mToolTip == nullptr) {
        mToolTip = new CToolTipCtrlEx();
        mToolTip->Create(this);
    }
    if (wxWindow* header = mHeader.GetHeader()) {
        // Widths are given for narrower fonts than the header's; a shown
        // column grows to its heading so that no heading is cut.
        for (int column = 0; column < GetColumnCount(); ++column) {
            wxListItem item;
            item.SetMask(wxLIST_MASK_TEXT);
            GetColumn(column, item);
            const int width = GetColumnWidth(column);
            if (width > 0) SetColumnWidth(column, std::max(width, mHeader.FittingWidth(item.GetText())));
        }
        for (int column = 0; column < GetColumnCount(); ++column) {
            wxListItem item;
            item.SetMask(wxLIST_MASK_TEXT);
            GetColumn(column, item);
            const std::string text = item.GetText().Left(CSortHeaderCtrl::kTextMax).ToStdString(wxConvUTF8);
            mToolTip->AddTool(header, mHeader.ItemRect(column), column + 1, "Click to sort by " + text);
        }
    }
    if (mUseRowImages) {
        auto* images = new wxImageList(16, 16, true, 0);
        for (const int id : {kRowImageFirst, kRowImageSecond}) {
            CPictureImage picture;
            if (picture.LoadFromResource("GIF", static_cast<unsigned>(id))) {
                images->Add(wxBitmap(picture.Picture().Scale(16, 16)), *wxWHITE);
            }
        }
        AssignImageList(images, wxIMAGE_LIST_SMALL);
    }
}

void CSortList::Renumber() {
    for (long row = 0; row < GetItemCount(); ++row) {
        SetItemData(row, row);
    }
}

void CSortList::OnInsert(wxListEvent& event) {
    event.Skip();
    const long row = event.GetIndex();
    if (row >= 0 && row < GetItemCount()) {
        SetItemData(row, row);
    }
}

void CSortList::OnDelete(wxListEvent& event) {
    event.Skip();
    // The row is still there while the notice runs: renumber once it is gone.
    if (mRenumber) {
        CallAfter([this] {
            if (mRenumber) {
                Renumber();
            }
        });
    }
}

void CSortList::OnColumnClick(wxListEvent& event) {
    SortByColumn(event.GetColumn());
}

namespace {

// Orders two rows, named by their item data, by the places the sort gave them.
int wxCALLBACK ComparePlaces(wxIntPtr first, wxIntPtr second, wxIntPtr placesData) {
    const auto& places = *reinterpret_cast<const std::vector<std::size_t>*>(placesData);
    const std::size_t a = places[static_cast<std::size_t>(first)];
    const std::size_t b = places[static_cast<std::size_t>(second)];
    return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

void CSortList::SortByColumn(int column) {
    if (column < 0 || column >= GetColumnCount()) {
        return;
    }
    // Only the clicked column's texts are read; the rows move inside the
    // control with all they carry (texts, picture, colours), so a big list
    // is neither read whole nor written back.
    const long count = GetItemCount();
    std::vector<std::string> keys;
    keys.reserve(static_cast<std::size_t>(count));
    for (long row = 0; row < count; ++row) {
        keys.push_back(GetItemText(row, column).utf8_string());
    }
    const std::vector<std::size_t> places = CSortRows::Places(keys);
    // The control forgets the selection and the focus when it sorts; they
    // follow their rows.
    std::vector<long> selected;
    for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
         row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        selected.push_back(static_cast<long>(places[static_cast<std::size_t>(row)]));
    }
    const long focused = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    Freeze();
    // The item data names each row by its present place for the comparison,
    // whatever it held before.
    Renumber();
    SortItems(ComparePlaces, reinterpret_cast<wxIntPtr>(&places));
    Renumber();
    for (const long row : selected) {
        SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    if (focused >= 0) {
        SetItemState(static_cast<long>(places[static_cast<std::size_t>(focused)]), wxLIST_STATE_FOCUSED,
                     wxLIST_STATE_FOCUSED);
    }
    Thaw();
}
