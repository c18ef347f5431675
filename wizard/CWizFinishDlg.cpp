#include "wizard/CWizFinishDlg.h"

#include <wx/checkbox.h>

#include "controls/PressThrough.h"
#include "wizard/CFinishText.h"
#include "wizard/CPageStack.h"
#include "wizard/CWizFinishModel.h"
#include "wizard/DialogIds.h"
#include "wizard/PageControls.h"
#include "wizard/WizTexts.h"
#include "platform/MessageBox.h"

namespace wizard {

using namespace finish;

CWizFinishDlg::CWizFinishDlg(CWizardSession& session, CWizPage& previous)
    : CWizPage(session, &previous, dlg::kFinish, {kBanner, kBack, kFinish, kCancel}),
      mText(new CFinishText(this, kText, wxPoint(40, kBodyTop + 20), wxSize(470, 240))) {
    new CPageCheckBox(this, kClearAtExit, "Clear Selected Items Each Time at Program Exit.", wxPoint(40, 370));
    FindWindow(kClearAtExit)->Hide();
    // The page's text is painted on its body: a press on it drags the page.
    pressthrough::HandTo(*mText, *this);
    Bind(wxEVT_BUTTON, &CWizFinishDlg::OnFinish, this, kFinish);
}

void CWizFinishDlg::OnFinish(wxCommandEvent&) {
    if (!CWizFinishModel::Finish(Session().mSettings, Session().mStarterFolder).stored) {
        // The choices would be lost with the wizard: it stays open.
        platform::MessageBox(nullptr, text::kNotSaved, text::kCaption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    for (IWizardPage* page : PagesToEnd(eCancelScope::WholeStack, this, g_pageStack)) {
        page->EndDialog(kPageEndResult);
    }
}

}  // namespace wizard
