/*
 * The Advanced tab's cleaner page. A strip on the left is split into two clickable zones that
 * switch between the system and the browser item sub-pages; three auto-clean boxes and a Clean Now
 * button sit below. The model loads the box states at init and stores them when the page is
 * destroyed. Box clicks and Clean Now go to the model, with CCleanerActions for the steps that
 * notify the host's window. CSubPageSwitch is given each zone's sub-page id and strip image, and
 * the sub-page methods here keep the live sub-page in m_pSubPage.
 */
#include "panel/cleaner/CAdvCleanerDlg.h"

#include <algorithm>

#include <wx/checkbox.h>

#include "controls/CAnimatedGifStatic.h"
#include "controls/CGifButton.h"
#include "controls/CToolTipCtrlEx.h"
#include "controls/CTransparentStatic.h"
#include "panel/automation/KavelinA.h"
#include "panel/cleaner/CAdvCleanerItemsDlg.h"
#include "panel/cleaner/CCleanerActions.h"
#include "panel/cleaner/CleanerPageIds.h"
#include "panel/main/CPageMakers.h"
#include "panel/pages/PageLayout.h"
#include "panel/pages/PageText.h"

using namespace cleanerpage;

namespace {

// Registers the page's maker under IDD_ADV_CLEANER during static initialization.
const CPageMakers::Registrar kMaker(IDD_ADV_CLEANER, [](CServerHost& host) {
    return std::unique_ptr<CBaseDlg>(std::make_unique<CAdvCleanerDlg>(&host));
});

// Image ids for Clean Now's normal and pushed faces, as SetImages takes them.
constexpr int kCleanNowFace = 504;
constexpr int kCleanNowPushed = 492;
// Pixels: the strip down the left, its two halves the zones, Clean Now
// under it; the sub-pages to its right; the three boxes under them, one a
// row.
constexpr int kStripWidth = 120;
// Six pixels right of the 120-pixel strip. Sub-pages are moved here, and the boxes line up with
// them.
constexpr int kSubPageLeft = 126;
constexpr int kBoxRow = 20;
// Room kept under the strip for Clean Now; the strip gets the client height less this.
constexpr int kUnderStrip = 34;

}  // namespace

CAdvCleanerDlg::CAdvCleanerDlg(CServerHost* host) : CBaseDlg(host) {}

CAdvCleanerDlg::~CAdvCleanerDlg() {
    // Both exist only after a complete OnInitDialog, so a page that returned early writes nothing.
    if (m_pModel && m_pBrowserExit) {
        m_pModel->Store(m_pBrowserExit->GetValue(), m_pProgramExit->GetValue(), m_pWindowsStart->GetValue());
    }
    if (m_pSwitch) m_pSwitch->Close();
}

bool CAdvCleanerDlg::OnInitDialog() {
    CServerHost* host = GetHost();
    // Without a host the page has no link and no model.
    if (!host) return false;
    m_pLink = std::make_unique<CHostPageLink>(*host);
    m_pModel = std::make_unique<CAdvCleanerModel>(*m_pLink);
    SetSize(DuSize(275, 213));
    m_pTip = new CToolTipCtrlEx();
    m_pTip->Create(this);

    m_pStrip = new CAnimatedGifStatic(this, IDC_CLEANER_STRIP, {0, 0});
    auto* upper = new CTransparentStatic(this, IDC_ZONE_SYSTEM, {}, wxDefaultPosition, wxDefaultSize,
                                         CTransparentStatic::kTabStop);
    auto* lower = new CTransparentStatic(this, IDC_ZONE_BROWSER, {}, wxDefaultPosition, wxDefaultSize,
                                         CTransparentStatic::kTabStop);
    // Index 0 is the system zone and index 1 the browser zone; Arrange and CreateSubPage depend on
    // that order.
    m_pZones = {upper, lower};
    // A zone click hands its id to the switch, which maps it to a sub-page through the table
    // below.
    upper->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_pSwitch->OnZone(IDC_ZONE_SYSTEM); });
    lower->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_pSwitch->OnZone(IDC_ZONE_BROWSER); });
    m_pTip->AddTool(upper, PageString(1183));
    m_pTip->AddTool(lower, PageString(1182));

    m_pBrowserExit = new wxCheckBox(this, IDC_BROWSER_EXIT, "Auto clean on browser exit");
    m_pProgramExit = new wxCheckBox(this, IDC_PROGRAM_EXIT, "Auto clean on program exit");
    m_pWindowsStart = new wxCheckBox(this, IDC_WINDOWS_START, "Auto clean on windows start");
    m_pCleanNow = new CGifButton(this, IDC_CLEAN_NOW);
    m_pCleanNow->SetImages(kCleanNowFace, kCleanNowPushed);
    // Arrange runs once here for the first layout and again on every resize.
    Arrange();
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Arrange();
        // Skip lets the base class handle the size event as well.
        event.Skip();
    });
    m_pBrowserExit->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnBrowserExit(); });
    m_pProgramExit->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnProgramExit(); });
    m_pWindowsStart->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnWindowsStart(); });
    m_pCleanNow->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCleanNow(); });
    m_pTip->AddTool(m_pBrowserExit,
                    "If Checked, clean-up settings will take effect when all the browsers instances are "
                    "closed (IE, Netscape or Opera)");
    m_pTip->AddTool(m_pProgramExit, PageString(1020));
    m_pTip->AddTool(m_pWindowsStart, PageString(1021));
    m_pTip->AddTool(m_pCleanNow, PageString(1022));

    // SetValue raises no checkbox event, so filling the boxes does not run their handlers.
    m_pModel->Load();
    m_pBrowserExit->SetValue(m_pModel->BrowserExit());
    m_pProgramExit->SetValue(m_pModel->ProgramExit());
    m_pWindowsStart->SetValue(m_pModel->WindowsStart());

    m_pSwitch = std::make_unique<CSubPageSwitch>(
        *this, std::vector<CSubPageSwitch::Kind>{
                   {IDC_ZONE_SYSTEM, IDD_ADV_CLEANER_SYSTEM, IDR_STRIP_SYSTEM},
                   {IDC_ZONE_BROWSER, IDD_ADV_CLEANER_IEXPLORER, IDR_STRIP_BROWSER}});
    // The system sub-page comes first, so it is what Clean Now cleans until a zone is clicked.
    m_pSwitch->Show(IDD_ADV_CLEANER_SYSTEM);
    return true;
}

// By the size the Advanced tab gave the page: the zones halve the strip's
// height, the three boxes and Clean Now keep to the bottom.
void CAdvCleanerDlg::Arrange() {
    const wxSize client = GetClientSize();
    // For example, a client height of 300 gives a strip of 266 and zones of 133 each, and the
    // boxes start at y 238 with rows centred at 248, 268 and 288. max keeps a client shorter than
    // 34 from giving negative sizes.
    const int strip = std::max(0, client.y - kUnderStrip);
    m_pZones[0]->SetSize(0, 0, kStripWidth, strip / 2);
    // The lower zone takes the odd pixel of an odd strip height.
    m_pZones[1]->SetSize(0, strip / 2, kStripWidth, strip - strip / 2);
    int y = client.y - 3 * kBoxRow - 2;
    for (wxCheckBox* box : {m_pBrowserExit, m_pProgramExit, m_pWindowsStart}) {
        PlaceRow(kSubPageLeft, y + kBoxRow / 2, {box});
        y += kBoxRow;
    }
    // Clean Now is centred under the strip, 5 pixels above the bottom.
    m_pCleanNow->Move((kStripWidth - m_pCleanNow->GetSize().x) / 2, client.y - m_pCleanNow->GetSize().y - 5);
}

// Null when no sub-page is open or the open one is not an items page.
CAdvCleanerItemsDlg* CAdvCleanerDlg::SubPage() const { return dynamic_cast<CAdvCleanerItemsDlg*>(m_pSubPage); }

void CAdvCleanerDlg::OnBrowserExit() {
    CCleanerActions actions(CCleanerActions::NotifyWindowOf(GetHost()));
    // Browser-exit and Windows-start changes carry actions that notify the host's window; the
    // program-exit change needs none.
    m_pModel->OnBrowserExit(m_pBrowserExit->GetValue(), actions);
}

void CAdvCleanerDlg::OnWindowsStart() {
    CCleanerActions actions(CCleanerActions::NotifyWindowOf(GetHost()));
    m_pModel->OnWindowsStart(m_pWindowsStart->GetValue(), actions);
}

void CAdvCleanerDlg::OnProgramExit() {
    m_pModel->OnProgramExit(m_pProgramExit->GetValue());
}

void CAdvCleanerDlg::OnCleanNow() {
    CAdvCleanerItemsDlg* page = SubPage();
    // The model receives the open items page's box values, or null when there is none, and whether
    // the system sub-page is the one shown.
    const std::vector<int> boxes = page ? page->ScreenValues() : std::vector<int>{};
    m_pModel->CleanNow(Shown() == IDD_ADV_CLEANER_SYSTEM, page ? &boxes : nullptr);
}

void CAdvCleanerDlg::CloseSubPage() {
    // Hiding and disabling come before Destroy. The pointer is cleared so that later calls see no
    // sub-page, and the refresh repaints the area it covered.
    if (!m_pSubPage) return;
    m_pSubPage->Hide();
    m_pSubPage->Disable();
    m_pSubPage->Destroy();
    m_pSubPage = nullptr;
    Refresh(true);
}

void CAdvCleanerDlg::ShowHeader(unsigned image) {
    m_pStrip->LoadFromResource(image);
    m_pStrip->Draw();
}

bool CAdvCleanerDlg::CreateSubPage(int code) {
    CServerHost* host = GetHost();
    if (!host) return false;
    KavelinA factory(*host);
    // Codes other than the system id all make the browser page. The factory leaves the page with
    // the host, where TakeMadePage picks it up.
    if (code == IDD_ADV_CLEANER_SYSTEM) factory.getAdvCleanerSystemDlg();
    else factory.getAdvCleanerIexplorerDlg();
    std::unique_ptr<CBaseDlg> page = host->TakeMadePage();
    if (!page || !page->Create(code, this)) return false;
    // If Create fails, the unique_ptr still deletes the page.
    m_pSubPage = page.release();  // the window owns itself now
    m_pSubPage->Move(kSubPageLeft, 0);
    // Tab goes from the zones into the sub-page beside them, then to the
    // boxes below it, not from the bottom of the page back up.
    m_pSubPage->MoveAfterInTabOrder(m_pZones[1]);
    return true;
}

void CAdvCleanerDlg::PlaceSubPage() {
    // Undoes the hide and disable that CloseSubPage applies.
    m_pSubPage->Show();
    m_pSubPage->Enable();
    m_pSubPage->Refresh(true);
}

void CAdvCleanerDlg::Repaint() { Refresh(true); }
