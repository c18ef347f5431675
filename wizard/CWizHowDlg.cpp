/*
 * Shows the How picture in a borderless, shaped dialog that grows from nothing to full size,
 * centred on the screen that holds its parent. The constructor lays out the picture and a caption
 * inside a margin and measures the full size. It then builds the model, applies the model's region
 * and start place, and starts a 10 ms timer. Each tick asks the model for the next size and stops
 * the timer once the model stops running. Escape, Enter or keypad Enter stop the timer and end the
 * modal loop.
 */
#include "wizard/CWizHowDlg.h"

#include <algorithm>

#include <wx/bitmap.h>
#include <wx/region.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "controls/WindowPlacement.h"
#include "platform/Resource.h"
#include "wizard/CPictureImage.h"
#include "wizard/DialogIds.h"

namespace wizard {
namespace {

constexpr int kGrowTimer = 1;
constexpr int kTickMs = 10;
constexpr int kMargin = 22;

// COLORREF 0xFFCAAB and 0xA14D38.
wxColour HowBackground() { return wxColour(0xAB, 0xCA, 0xFF); }
wxColour HowText() { return wxColour(0x38, 0x4D, 0xA1); }

wxBitmap ChainPicture() {
    CPictureImage picture;
    // A picture that fails to load gives a 1x1 bitmap, so the sizes below are still computed from
    // real dimensions.
    if (!picture.LoadFromResource(platform::ResourceNumber(how::kPicture), "GIF")) return wxBitmap(1, 1);
    return wxBitmap(picture.Picture());
}

}  // namespace

CWizHowDlg::CWizHowDlg(wxWindow* parent)
    : wxDialog(parent, dlg::kHow, wxString(), wxDefaultPosition, wxDefaultSize,
               wxBORDER_NONE | wxFRAME_SHAPED),
      mTimer(this, kGrowTimer) {
    const wxBitmap picture = ChainPicture();
    // Inside the window region, with a margin on every side.
    new wxStaticBitmap(this, how::kPictureControl, picture, wxPoint(kMargin, kMargin));
    auto* text = new wxStaticText(this, how::kText, "Press Escape or Enter to return to the wizard",
                                  wxPoint(kMargin, kMargin + 8 + picture.GetHeight()));
    text->SetFont(wxFont(wxFontInfo(wxSize(10, 10)).FaceName("Arial").Bold()));
    text->SetForegroundColour(HowText());
    SetBackgroundColour(HowBackground());
    for (wxWindow* child : GetChildren()) child->SetBackgroundColour(HowBackground());
    // The width is the wider of picture and caption; the height stacks margin, picture, an 8-pixel
    // gap, caption and margin. For example, a 300x200 picture and a 280x16 caption give 344 by
    // 268.
    mFullSize = wxSize(std::max(picture.GetWidth(), text->GetBestSize().x) + 2 * kMargin,
                       kMargin + picture.GetHeight() + 8 + text->GetBestSize().y + kMargin);
    // The desktop the picture is centred on is the screen that holds the
    // wizard: the first screen may be another one, away from the page that
    // waits for the picture to end.
    const wxRect desktop = parent ? placement::ScreenHolding(*parent) : wxRect();
    mModel.emplace(mFullSize.x, mFullSize.y, CWizHowModel::SRect{desktop.x, desktop.y, desktop.width, desktop.height});
    const CWizHowModel::SRect region = mModel->Region();
    SetShape(wxRegion(region.x, region.y, region.width, region.height));
    const CWizHowModel::SRect start = mModel->Start();
    // The window starts at size zero, while the shape set just above already has the full size.
    SetSize(start.x, start.y, start.width, start.height);
    Bind(wxEVT_TIMER, &CWizHowDlg::OnTimer, this, kGrowTimer);
    Bind(wxEVT_CHAR_HOOK, &CWizHowDlg::OnCharHook, this);
    mTimer.Start(kTickMs);
}

void CWizHowDlg::OnTimer(wxTimerEvent&) {
    const wxSize now = GetSize();
    // The window's actual current size is passed in, so each step starts from wherever the window
    // really is.
    const CWizHowModel::SRect next = mModel->Tick(now.x, now.y);
    SetSize(next.x, next.y, next.width, next.height);
    if (!mModel->Running()) mTimer.Stop();
}

void CWizHowDlg::OnCharHook(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if (key == WXK_ESCAPE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        mTimer.Stop();
        EndModal(wxID_CANCEL);
        return;
    }
    // Other keys go on to the controls.
    event.Skip();
}

}  // namespace wizard
