#include "panel/main/CBaseModalDlg.h"

#include <wx/button.h>
#include <wx/textctrl.h>

#include "controls/CAnimatedGifStatic.h"
#include "controls/CGifButton.h"
#include "controls/CTransparentStatic.h"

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
    // A window manager placed a captioned dialog in a corner of the screen,
    // away from the window that opened it, and took its frame out of the
    // template's size, cutting the bottom row of controls. Both are known
    // only once it has mapped the dialog: then the dialog gets the
    // template's size as its inside and stands centred on its parent.
    // Without a parent the toolkit centres it on the window that runs it.
    if (!IsMainWindow() && GetParent() && size != wxDefaultSize) {
        Bind(wxEVT_SHOW, [this, size](wxShowEvent& event) {
            event.Skip();
            if (!event.IsShown()) return;
            CallAfter([this, size] {
                SetClientSize(size);
                CentreOnParent();
            });
        });
    }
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
