#pragma once
// The base of the control panel's modal dialogs (the main window and the
// dialogs pages open). Cancel ends the dialog with result 0; closing the
// window and Escape are a cancel; Enter presses the default button.

#include <wx/dialog.h>

#include "panel/main/CBaseDlg.h"

class CBaseModalDlg : public CBaseDlgOf<wxDialog> {
public:
    using CBaseDlgOf<wxDialog>::CBaseDlgOf;

    // Makes the top-level window (its id is the template id) and runs
    // OnInitDialog; false when either fails (the caller deletes the object).
    virtual bool Create(int templateId, wxWindow* parent, const wxString& title = wxString(),
                        const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);

protected:
    void OnCancel() override;
    // Whether Escape is the cancel command; the main window, whose cancel
    // ends the panel, keeps it off.
    virtual bool EscapeCancels() const { return true; }
    // The button Enter presses (the dialog's OK); wxID_NONE: none.
    virtual int DefaultButton() const { return wxID_NONE; }

private:
    // Enter on a control that does not take it itself presses the default
    // button, when there is an enabled one; true when it did.
    bool PressDefaultButton();
};
