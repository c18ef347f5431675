#include "panel/main/CBaseModalDlg.h"

#include <wx/button.h>
#include <wx/textctrl.h>

#include "controls/CAnimatedGifStatic.h"
#include "controls/CGifButton.h"
#include "controls/CTransparentStatic.h"
#include "controls/DialogPlacement.h"

bool CBaseModalDlg::Create(int templateId, wxWindow* parent, const wxString& title, const wxSize& size,
                           long style) {
    if (!wxDialog::Create(parent, templateId, title, wxDefaultPosition, size, style)) return false;
    BindBaseCommands();
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
    // The toolkit maps Escape only to a text button with the cancel id,
    // which these dialogs' picture buttons are not.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        const bool plain = event.GetModifiers() == wxMOD_NONE;
        if (key == WXK_ESCAPE && plain && EscapeCancels()) {
            OnCancel();
            return;
        }
        if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && plain && PressDefaultButton()) return;
        event.Skip();
    });
    // Only the main window shows the skin behind itself.
    if (!IsMainWindow()) SetBackgroundColour(*wxWHITE);
    if (!OnInitDialog()) return false;
    ApplySkinColours();
    if (!IsMainWindow() && size != wxDefaultSize) KeepInsideAndCentreOnParent(*this, size);
    return true;
}

namespace {

// Controls whose own answer to Enter comes first: buttons press themselves
// and a text of several lines takes a new line.
bool TakesEnterItself(const wxWindow* focus) {
    if (dynamic_cast<const CGifButton*>(focus) || dynamic_cast<const wxButton*>(focus)) return true;
    if (const auto* picture = dynamic_cast<const CAnimatedGifStatic*>(focus)) return picture->IsTabStop();
    if (const auto* zone = dynamic_cast<const CTransparentStatic*>(focus)) return zone->IsTabStop();
    if (const auto* text = dynamic_cast<const wxTextCtrl*>(focus)) return text->IsMultiLine();
    return false;
}

}  // namespace

bool CBaseModalDlg::PressDefaultButton() {
    const int id = DefaultButton();
    wxWindow* button = id == wxID_NONE ? nullptr : FindWindow(id);
    if (!button || !button->IsEnabled() || TakesEnterItself(FindFocus())) return false;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
    return true;
}

void CBaseModalDlg::OnCancel() {
    if (IsModal()) EndModal(0);
    else Hide();
}
