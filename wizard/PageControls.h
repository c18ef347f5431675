#pragma once
// Small pieces the custom pages share: a picture button's faces that follow
// its enabled state, check boxes made from a table, and the light-blue look
// of the side dialogs.

#include <map>
#include <span>
#include <utility>

#include <wx/checkbox.h>
#include <wx/colour.h>
#include <wx/radiobut.h>

#include "wizard/CGifButton.h"
#include "wizard/CWizBoxTable.h"
#include "wizard/PageColours.h"

namespace wizard {

// A check box or radio button of a page: in the page's text colour while it
// can be used, in the theme's look of a disabled box while it cannot (a
// colour set for every state would make both look alike).
template <typename Box>
class CPageBox : public Box {
public:
    template <typename... Args>
    explicit CPageBox(Args&&... args) : Box(std::forward<Args>(args)...) {
        this->SetForegroundColour(PageTextColour());
    }

protected:
    void DoEnable(bool enable) override {
        Box::DoEnable(enable);
        this->SetForegroundColour(enable ? PageTextColour() : wxNullColour);
    }
};
using CPageCheckBox = CPageBox<wxCheckBox>;
using CPageRadioButton = CPageBox<wxRadioButton>;

// Enabled: face and face + "_OVER"; disabled: face + "_INACTIVE" for both.
void SetFaces(CGifButton& button, const char* face, bool enabled);

// A group box of a page or dialog. Boxes are made before the controls they
// frame: under GTK a later sibling paints over an earlier one.
struct SGroupPlace {
    int id;
    const char* text;
    int x;
    int y;
    int width;
    int height;
};

void MakeGroups(wxWindow* parent, std::span<const SGroupPlace> groups);

struct SBoxPlace {
    int box;
    const char* text;
    int x;
    int y;
};

std::map<int, wxCheckBox*> MakeBoxes(wxWindow* parent, std::span<const SBoxPlace> places);
void ShowBoxes(const std::map<int, wxCheckBox*>& boxes, const CWizBoxTable& table);
void ReadBoxes(const std::map<int, wxCheckBox*>& boxes, CWizBoxTable& table);

// COLORREF 0xFFF3EA.
inline wxColour SideDialogBackground() { return wxColour(0xEA, 0xF3, 0xFF); }
// Gives the dialog and each of its children but check boxes the light-blue
// background (on a check box it also paints the box under its tick).
void ApplySideDialogColours(wxWindow* dialog);

// Enter clicks the dialog's OK picture button (or the picture button that
// has the keyboard) and Escape its Cancel one, as in any dialog with OK and
// Cancel; the toolkit's own keys only reach stock push buttons.
void BindOkCancelKeys(wxWindow& dialog, int ok, int cancel);

}  // namespace wizard
