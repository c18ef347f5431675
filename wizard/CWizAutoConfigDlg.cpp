/*
 * Builds the auto-configuration page: a check box and a logo for each of eight client programs, in
 * two rows of four, and three start-up boxes below them. InitPage loads the model from the
 * session's settings, probes which programs are installed, and then copies each box's checked and
 * enabled state from the model. Next copies every box back into the model, stores the model into
 * the settings and opens the setup-type page. Boxes and logos share the same control id as their
 * map key, so a logo dims with its box.
 */
#include "wizard/CWizAutoConfigDlg.h"

#include <array>

#include <wx/bitmap.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "platform/Resource.h"
#include "wizard/CPictureImage.h"
#include "wizard/CWizSetupTypeDlg.h"
#include "wizard/DialogIds.h"
#include "wizard/PageControls.h"

namespace wizard {
namespace {

using namespace autoconfig;

// Pairs a program's check-box id with the resource number of the logo drawn beside that box.
struct SProgramBox {
    int box;
    unsigned logo;
};

// Two rows of four, each box beside its program's logo.
constexpr std::array kProgramBoxes{
    SProgramBox{kIE, logo::kIE},         SProgramBox{kOpera, logo::kOpera},
    SProgramBox{kWsFtp, logo::kWsFtp},   SProgramBox{kNetscape, logo::kNetscape},
    SProgramBox{kMSN, logo::kMSN},       SProgramBox{kYahoo, logo::kYahoo},
    SProgramBox{kMirc, logo::kMirc},     SProgramBox{kCuteFtp, logo::kCuteFtp},
};

constexpr std::array kGroups{
    SGroupPlace{kProgramsGroup, "Kavelin AutoConfiguration", 24, CWizPage::kBodyTop, 496, 130},
    SGroupPlace{kGeneralGroup, "Kavelin General Settings", 24, CWizPage::kBodyTop + 140, 496, 112},
};

// A logo that fails to load gives a default-constructed bitmap, so the page is still built without
// it.
wxBitmap Logo(unsigned number) {
    CPictureImage picture;
    if (!picture.LoadFromResource(platform::ResourceNumber(number), "GIF")) return wxBitmap();
    return wxBitmap(picture.Picture());
}

}  // namespace

CWizAutoConfigDlg::CWizAutoConfigDlg(CWizardSession& session, CWizPage& previous)
    : CWizPage(session, &previous, dlg::kAutoConfig, {kBanner, kBack, kNext, kCancel}, kGroups) {
    // Index i picks column i % 4 and row i / 4. For example, i = 5 gives x = 40 + 1*120 = 160 and
    // y = kBodyTop + 30 + 48.
    for (std::size_t i = 0; i < kProgramBoxes.size(); ++i) {
        const int x = 40 + static_cast<int>(i % 4) * 120;
        const int y = kBodyTop + 30 + static_cast<int>(i / 4) * 48;
        // The box has an empty label and sits 8 pixels lower than its logo's top, with the logo
        // starting 24 pixels to its right.
        mBoxes[kProgramBoxes[i].box] = new CPageCheckBox(this, kProgramBoxes[i].box, wxString(), wxPoint(x, y + 8));
        mLogos[kProgramBoxes[i].box] = new wxStaticBitmap(this, wxID_ANY, Logo(kProgramBoxes[i].logo), wxPoint(x + 24, y));
    }
    const int generalTop = kBodyTop + 165;
    mBoxes[kLaunchAtStartup] =
        new CPageCheckBox(this, kLaunchAtStartup, "Run Kavelin when Windows starts.", wxPoint(40, generalTop));
    mBoxes[kToolbarAlerts] = new CPageCheckBox(
        this, kToolbarAlerts, "Display alerts when settings are changed from Internet Explorer toolbar.",
        wxPoint(40, generalTop + 26));
    // The box is hidden but stays in mBoxes, so ShowModel still sets it and Next still reads its
    // value into the model.
    mBoxes[kToolbarAlerts]->Hide();
    mBoxes[kCleanAtStart] =
        new CPageCheckBox(this, kCleanAtStart, "Clean at Windows startup", wxPoint(40, generalTop + 52));
    new wxStaticText(this, wxID_ANY, "Note: The unchecked programs are not installed.",
                     wxPoint(24, kBodyTop + 262));
    Bind(wxEVT_BUTTON, &CWizAutoConfigDlg::OnNext, this, kNext);
}

// Returns null for an id that has no box on this page.
wxCheckBox* CWizAutoConfigDlg::Box(int id) const {
    const auto it = mBoxes.find(id);
    return it == mBoxes.end() ? nullptr : it->second;
}

void CWizAutoConfigDlg::InitPage() {
    mModel.Load(Session().mSettings);
    mModel.ProbeInstalled();
    ShowModel();
}

void CWizAutoConfigDlg::ShowModel() {
    for (const auto& [id, box] : mBoxes) {
        box->SetValue(mModel.IsChecked(id));
        box->Enable(mModel.IsEnabled(id));
    }
    // Logos have no checked state; they only follow the enabled state of the box with the same id.
    for (const auto& [id, logo] : mLogos) logo->Enable(mModel.IsEnabled(id));
}

void CWizAutoConfigDlg::OnNext(wxCommandEvent&) {
    // Every box is read, hidden and disabled ones included, so each box id reaches the model
    // before it is stored.
    for (const auto& [id, box] : mBoxes) mModel.SetChecked(id, box->GetValue());
    mModel.Store(Session().mSettings);
    OpenNext<CWizSetupTypeDlg>();
}

}  // namespace wizard
