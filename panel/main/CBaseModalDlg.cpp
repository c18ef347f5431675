#include "panel/main/CBaseModalDlg.h"

bool CBaseModalDlg::Create(int templateId, wxWindow* parent, const wxString& title, const wxSize& size,
                           long style) {
    if (!wxDialog::Create(parent, templateId, title, wxDefaultPosition, size, style)) return false;
    BindBaseCommands();
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
    // The toolkit maps Escape only to a text button with the cancel id,
    // which these dialogs' picture buttons are not.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE && EscapeCancels()) {
            OnCancel();
            return;
        }
        event.Skip();
    });
    // Only the main window shows the skin behind itself.
    if (!IsMainWindow()) SetBackgroundColour(*wxWHITE);
    if (!OnInitDialog()) return false;
    ApplySkinColours();
    return true;
}

void CBaseModalDlg::OnCancel() {
    if (IsModal()) EndModal(0);
    else Hide();
}
