/*
 * Starts the wizard program, with its entry point made by wxIMPLEMENT_APP. OnInit sets up the
 * font, image handlers, message boxes and the user root. OnRun shows the welcome page modally and
 * then returns the session's exit code.
 */
#include "wizard/app/CSetupGuideApp.h"

#include <wx/image.h>

#include "controls/WxMessageBoxes.h"
#include "platform/MainLoopQueue.h"
#include "platform/MessageBox.h"
#include "platform/Root.h"
#include "platform/ToolkitTheme.h"
#include "settings/CSettings.h"
#include "wizard/CWizWelcomeDlg.h"
#include "wizard/WizTexts.h"

wxIMPLEMENT_APP(wizard::CSetupGuideApp);

namespace wizard {

CSetupGuideApp::CSetupGuideApp() { platform::UseLightToolkitTheme(); }

bool CSetupGuideApp::OnInit() {
    platform::KeepTemplateFont();
    wxInitAllImageHandlers();
    // The start-with-Windows value names the control panel.
    CSettings::mAppName = eKVDesk;
    wxboxes::Install();
    // A failed root setup is shown as an error box, and returning false ends the program before
    // OnRun.
    if (const auto problem = platform::PrepareUserRoot()) {
        platform::MessageBox(nullptr, *problem, text::kCaption, platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    // Quit messages are routed to CWizPage from here until Detach in OnRun.
    platform::MainLoopQueue::Attach(&CWizPage::OnQuitMessage);
    return true;
}

int CSetupGuideApp::OnRun() {
    {
        CWizWelcomeDlg welcome(mSession);
        CWizPage::SetMainWindow(&welcome);
        welcome.RunModal();
    }
    platform::MainLoopQueue::Detach();
    return mSession.mExitCode;
}

}  // namespace wizard
