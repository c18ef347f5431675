/*
 * Builds the setup-type page, where two check boxes act as a choice between default and custom
 * settings and the model decides which one is checked. Next has its own handler instead of the
 * base's storing steps. With no selection it shows a message and stays on the page. Custom opens
 * the proxy page. Default applies the default settings, taken from the auto-configuration page's
 * model, to the session settings and then opens the finish page.
 */
#include "wizard/CWizSetupTypeDlg.h"

#include <wx/stattext.h>

#include "platform/MessageBox.h"
#include "wizard/CWizAutoConfigDlg.h"
#include "wizard/CWizFinishDlg.h"
#include "wizard/CWizProxyDlg.h"
#include "wizard/DialogIds.h"
#include "wizard/WizTexts.h"
#include "wizard/PageControls.h"

namespace wizard {

using namespace setuptype;

CWizSetupTypeDlg::CWizSetupTypeDlg(CWizardSession& session, CWizPage& previous)
    : CWizPage(session, &previous, dlg::kSetupType, {kBanner, kBack, kNext, kCancel}),
      mDefault(new CPageCheckBox(this, kDefault, "Default Settings.", wxPoint(30, kBodyTop))),
      mCustom(new CPageCheckBox(this, kCustom, "Custom Settings.", wxPoint(30, kBodyTop + 215))) {
    // The label is filled in InitPage from DefaultSettingsText and found again through
    // kDefaultText.
    new wxStaticText(this, kDefaultText, wxString(), wxPoint(50, kBodyTop + 24), wxSize(460, 180));
    new wxStaticText(this, wxID_ANY,
                     "Customize your settings so that you make sure that every thing is adapted according to your "
                     "wish.",
                     wxPoint(50, kBodyTop + 240), wxSize(460, 36));
    Bind(wxEVT_CHECKBOX, &CWizSetupTypeDlg::OnChoice, this, kDefault);
    Bind(wxEVT_CHECKBOX, &CWizSetupTypeDlg::OnChoice, this, kCustom);
    Bind(wxEVT_BUTTON, &CWizSetupTypeDlg::OnNext, this, kNext);
}

// Both boxes use the bold group font, and their starting values come from the model.
void CWizSetupTypeDlg::InitPage() {
    mDefault->SetFont(GroupFont());
    mCustom->SetFont(GroupFont());
    mDefault->SetValue(mModel.IsDefaultChecked());
    mCustom->SetValue(mModel.IsCustomChecked());
    FindWindow(kDefaultText)->SetLabel(CWizSetupTypeModel::DefaultSettingsText());
}

// After any click, both boxes are reset from the model, so the model's state replaces the value
// the toolkit toggled.
void CWizSetupTypeDlg::OnChoice(wxCommandEvent& event) {
    event.GetId() == kDefault ? mModel.ClickDefault() : mModel.ClickCustom();
    mDefault->SetValue(mModel.IsDefaultChecked());
    mCustom->SetValue(mModel.IsCustomChecked());
}

void CWizSetupTypeDlg::OnNext(wxCommandEvent&) {
    switch (mModel.Next()) {
        case CWizSetupTypeModel::eNext::NeedSelection:
            platform::MessageBox(nullptr, text::kMakeSelection, text::kCaption,
                                 platform::MB_OK | platform::MB_ICONINFORMATION);
            break;
        case CWizSetupTypeModel::eNext::Custom:
            OpenNext<CWizProxyDlg>();
            break;
        // The reference dynamic_cast throws std::bad_cast if the previous page is of another type.
        // The settings are changed before the finish page opens.
        case CWizSetupTypeModel::eNext::Default:
            // Only the auto-configuration page opens this one.
            CWizSetupTypeModel::ApplyDefaultSettings(Session().mSettings,
                                                     dynamic_cast<const CWizAutoConfigDlg&>(*Previous()).Model());
            OpenNext<CWizFinishDlg>();
            break;
    }
}

}  // namespace wizard
