#include "controls/DialogPlacement.h"

#include <wx/event.h>
#include <wx/toplevel.h>

void KeepInsideAndCentreOnParent(wxTopLevelWindow& dialog, const wxSize& clientSize) {
    dialog.Bind(wxEVT_SHOW, [&dialog, clientSize](wxShowEvent& event) {
        event.Skip();
        if (!event.IsShown() || !dialog.GetParent()) return;
        dialog.CallAfter([&dialog, clientSize] {
            dialog.SetClientSize(clientSize);
            dialog.CentreOnParent();
        });
    });
}
