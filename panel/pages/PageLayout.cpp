#include "panel/pages/PageLayout.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

void FitToText(wxWindow* control) {
    const wxSize best = control->GetBestSize();
    if (dynamic_cast<wxStaticText*>(control) || dynamic_cast<wxCheckBox*>(control) ||
        dynamic_cast<wxRadioButton*>(control)) {
        control->SetSize(best);
    } else if (dynamic_cast<wxChoice*>(control)) {
        const wxSize size = control->GetSize();
        control->SetSize(std::max(size.x, best.x), best.y);
    }
}

int PlaceRow(int x, int middleY, std::initializer_list<wxWindow*> controls, int gap) {
    bool first = true;
    for (wxWindow* control : controls) {
        if (!first) x += gap;
        first = false;
        FitToText(control);
        const wxSize size = control->GetSize();
        control->Move(x, middleY - size.y / 2);
        x += size.x;
    }
    return x;
}

namespace {

// A group frame titled by a window. The GTK port takes a frame's title for a
// text label and, each time it orders its parent's tab chain, points that
// label's mnemonic at the next control: with a check box as the title that
// is an invalid cast, and a GTK warning on every page opened. A check box
// has no mnemonic to lend, so the frame asks for none.
class CWindowTitledGroup : public wxStaticBox {
public:
    CWindowTitledGroup(wxWindow* parent, wxWindow* title, const wxPoint& pos, const wxSize& size)
        : wxStaticBox(parent, wxID_ANY, title, pos, size) {}

#ifdef __WXGTK__
protected:
    bool GTKWidgetNeedsMnemonic() const override { return false; }
#endif
};

}  // namespace

wxCheckBox* MakeSwitchedGroup(wxWindow* parent, int boxId, const wxString& title, const wxPoint& pos,
                              const wxSize& size) {
    auto* box = new wxCheckBox(parent, boxId, title.Strip(wxString::leading));
    new CWindowTitledGroup(parent, box, pos, size);
    return box;
}
