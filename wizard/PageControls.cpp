/*
 * Holds helpers shared by the custom pages: picture-button faces, group boxes and check boxes
 * built from place tables, copying box state between the check boxes and a CWizBoxTable, the
 * side-dialog colours, and the Enter and Escape keys. Controls are made with their parent window.
 * MakeBoxes returns a map from id to box, which ShowBoxes and ReadBoxes later walk, so both use
 * the same ids.
 */
#include "wizard/PageControls.h"

#include <string>

#include <wx/statbox.h>

namespace wizard {

void SetFaces(CGifButton& button, const char* face, bool enabled) {
    const std::string base = face;
    if (enabled) {
        // Example: face "IDR_RUNNOW" gives "IDR_RUNNOW" and "IDR_RUNNOW_OVER" when enabled, and
        // "IDR_RUNNOW_INACTIVE" for both faces when disabled.
        button.SetImages(base, base + "_OVER");
    } else {
        button.SetImages(base + "_INACTIVE", base + "_INACTIVE");
    }
    button.Enable(enabled);
    // Repaints at once so the new face shows.
    button.Refresh();
}

void MakeGroups(wxWindow* parent, std::span<const SGroupPlace> groups) {
    for (const SGroupPlace& group : groups) {
        new wxStaticBox(parent, group.id, group.text, wxPoint(group.x, group.y), wxSize(group.width, group.height));
    }
}

std::map<int, wxCheckBox*> MakeBoxes(wxWindow* parent, std::span<const SBoxPlace> places) {
    std::map<int, wxCheckBox*> boxes;
    for (const SBoxPlace& place : places) {
        // A repeated id replaces the earlier entry in the map, which leaves the earlier box out of
        // ShowBoxes and ReadBoxes.
        boxes[place.box] = new CPageCheckBox(parent, place.box, place.text, wxPoint(place.x, place.y));
    }
    return boxes;
}

void ShowBoxes(const std::map<int, wxCheckBox*>& boxes, const CWizBoxTable& table) {
    // Only ids in the map are touched; table rows without a box keep their values.
    for (const auto& [id, box] : boxes) box->SetValue(table.IsChecked(id));
}

void ReadBoxes(const std::map<int, wxCheckBox*>& boxes, CWizBoxTable& table) {
    for (const auto& [id, box] : boxes) table.SetChecked(id, box->GetValue());
}

void ApplySideDialogColours(wxWindow* dialog) {
    dialog->SetBackgroundColour(SideDialogBackground());
    for (wxWindow* child : dialog->GetChildren()) {
        if (!dynamic_cast<wxCheckBox*>(child)) child->SetBackgroundColour(SideDialogBackground());
    }
}

void BindOkCancelKeys(wxWindow& dialog, int ok, int cancel) {
    dialog.Bind(wxEVT_CHAR_HOOK, [&dialog, ok, cancel](wxKeyEvent& event) {
        int id = wxID_NONE;
        // A key pressed with any modifier held goes on to normal handling.
        if (event.GetModifiers() == wxMOD_NONE) {
            switch (event.GetKeyCode()) {
                case WXK_RETURN:
                case WXK_NUMPAD_ENTER: {
                    // A picture button that has the keyboard is the one Enter presses.
                    const auto* focused = dynamic_cast<CGifButton*>(wxWindow::FindFocus());
                    // A focused picture button that belongs to another window does not count; in
                    // that case the OK button is pressed.
                    id = focused && focused->GetParent() == &dialog ? focused->GetId() : ok;
                    break;
                }
                case WXK_ESCAPE: id = cancel; break;
                default: break;
            }
        }
        auto* button = id == wxID_NONE ? nullptr : dynamic_cast<CGifButton*>(dialog.FindWindow(id));
        // If the button is missing or disabled, the key is passed on instead of clicking.
        if (button && button->IsEnabled()) {
            button->Click();
            return;
        }
        // Skip hands every other key to the toolkit's usual handling.
        event.Skip();
    });
}

}  // namespace wizard
