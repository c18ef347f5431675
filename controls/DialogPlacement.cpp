#include "controls/DialogPlacement.h"

#include <wx/event.h>
#include <wx/toplevel.h>

#include "controls/WindowPlacement.h"
#include "platform/ScreenArea.h"

namespace {

// Centred on where the display shows the parent, which the toolkit's record
// of the parent's place may not match yet, and kept on that screen.
void CentreOnShownParent(wxTopLevelWindow& dialog) {
    const wxRect parent = placement::ShownRect(*dialog.GetParent());
    const wxSize size = dialog.GetSize();
    const platform::SScreenArea centred{parent.x + (parent.width - size.x) / 2,
                                        parent.y + (parent.height - size.y) / 2, size.x, size.y};
    const platform::SScreenArea placed = platform::PlaceOnScreen(centred, platform::ScreenWorkAreas());
    dialog.Move(placed.x, placed.y);
}

}  // namespace

void KeepInsideAndCentreOnParent(wxTopLevelWindow& dialog, const wxSize& clientSize) {
    dialog.Bind(wxEVT_SHOW, [&dialog, clientSize](wxShowEvent& event) {
        event.Skip();
        if (!event.IsShown() || !dialog.GetParent()) return;
        dialog.CallAfter([&dialog, clientSize] {
            dialog.SetClientSize(clientSize);
            CentreOnShownParent(dialog);
        });
    });
}
