/*
 * Runs the first wizard page. It has no previous page, carries the program icon, and lets a press
 * on the welcome text drag the page. The system-menu about command opens the about box, and Next
 * opens the auto-configuration page.
 */
#include "wizard/CWizWelcomeDlg.h"

#include "controls/PressThrough.h"
#include "wizard/CAboutDlg.h"
#include "wizard/CWelcomeText.h"
#include "wizard/CWizAutoConfigDlg.h"
#include "wizard/DialogIds.h"
#include "wizard/ProgramIcon.h"

namespace wizard {

CWizWelcomeDlg::CWizWelcomeDlg(CWizardSession& session)
    : CWizPage(session, nullptr, dlg::kWelcome, {welcome::kBanner, welcome::kBack, welcome::kNext, welcome::kCancel}),
      mText(new CWelcomeText(this, welcome::kText, wxPoint(40, kBodyTop + 20), wxSize(470, 220))) {
    SetIcon(ProgramIcon());
    // The page's text is painted on its body: a press on it drags the page.
    pressthrough::HandTo(*mText, *this);
    Bind(wxEVT_BUTTON, &CWizWelcomeDlg::OnNext, this, welcome::kNext);
}

bool CWizWelcomeDlg::OnSysCommand(unsigned command) {
    // The low four bits of a system command belong to the system, so they are masked off before
    // comparing; any other command returns false and is handled as usual.
    if ((command & 0xFFF0u) != about::kCommand) return false;
    CAboutDlg about(this);
    about.ShowModal();
    return true;
}

void CWizWelcomeDlg::OnNext(wxCommandEvent&) { OpenNext<CWizAutoConfigDlg>(); }

}  // namespace wizard
