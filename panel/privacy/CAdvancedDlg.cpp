/*
 * The advanced page: a strip of three clickable zones across the top, and a hidden frame below it
 * that marks where one sub-page at a time is placed. Each zone click goes to a CSubPageSwitch,
 * which is given this page and, for each zone, a sub-page code and a header image. The privacy
 * sub-page is made through the automation factory and taken back from the host; the others come
 * from CPageMakers. Arrange lays out the zones, frame and any open sub-page at start and on every
 * resize. The header image is painted at the page's top left.
 */
#include "panel/privacy/CAdvancedDlg.h"

#include <algorithm>

#include <wx/dcclient.h>

#include "controls/CToolTipCtrlEx.h"
#include "controls/CTransparentStatic.h"
#include "panel/automation/KavelinA.h"
#include "panel/main/CPageMakers.h"
#include "panel/pages/PageLayout.h"
#include "panel/pages/PageText.h"
#include "panel/privacy/AdvancedPageIds.h"

namespace {
// Registers a maker under IDD_ADVANCED with CPageMakers.
const CPageMakers::Registrar kMaker(IDD_ADVANCED, [](CServerHost& host) {
    return std::unique_ptr<CBaseDlg>(std::make_unique<CAdvancedDlg>(&host));
});

// Left to right across the header strip.
struct Zone {
    int id;
    int index;
    unsigned tip;
};

// The header strip (1230) is 275 x 22 dialog units at the top.
constexpr int kStripHeight = 22;
// Each zone has its id, its position in the strip and the string-table id of its tooltip.
constexpr Zone kZones[] = {{IDC_ZONE_PRIVACY, 0, 1087}, {IDC_ZONE_FILTRATION, 1, 1088}, {IDC_ZONE_CLEANING, 2, 1089}};
// Sub-pages sit this far inside the frame's top left corner.
constexpr int kSubPageInset = 5;
}  // namespace

// The switch is closed both here and in Destroy, in each case while this page still exists.
CAdvancedDlg::~CAdvancedDlg() {
    if (m_pSwitch) m_pSwitch->Close();
}

bool CAdvancedDlg::Destroy() {
    if (m_pSwitch) m_pSwitch->Close();
    return CBaseDlg::Destroy();
}

bool CAdvancedDlg::OnInitDialog() {
    SetSize(DuSize(275, 213));
    m_pTip = new CToolTipCtrlEx();
    m_pTip->Create(this);
    for (const Zone& zone : kZones) {
        auto* control = new CTransparentStatic(this, zone.id, {}, wxDefaultPosition, wxDefaultSize,
                                               CTransparentStatic::kTabStop);
        m_Zones.push_back(control);
        const int id = zone.id;
        // The handler reaches m_pSwitch, which OnInitDialog creates further down, before the event
        // loop can deliver a click.
        control->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { m_pSwitch->OnZone(id); });
        m_pTip->AddTool(control, PageString(zone.tip));
    }
    // The frame stays hidden; it only supplies the rectangle that the sub-page is fitted into.
    m_pFrame = new wxWindow(this, IDC_ADV_FRAME, DuPoint(0, kStripHeight), DuSize(275, 213 - kStripHeight));
    m_pFrame->Hide();
    // Arrange runs before the switch exists, so at this point it only places the zones and the
    // frame.
    Arrange();
    Bind(wxEVT_PAINT, &CAdvancedDlg::OnPaint, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Arrange();
        event.Skip();
    });
    m_pSwitch = std::make_unique<CSubPageSwitch>(
        *this, std::vector<CSubPageSwitch::Kind>{{IDC_ZONE_PRIVACY, IDD_ADV_PRIVACY, IDR_HEADER_PRIVACY},
                                                 {IDC_ZONE_FILTRATION, IDD_ADV_FILTRATION, IDR_HEADER_FILTRATION},
                                                 {IDC_ZONE_CLEANING, IDD_ADV_CLEANING, IDR_HEADER_CLEANING}});
    // The switch is closed first, and then the privacy sub-page is shown as the page's starting
    // view.
    m_pSwitch->Close();
    m_pSwitch->Show(IDD_ADV_PRIVACY);
    return true;
}

std::unique_ptr<CBaseDlg> CAdvancedDlg::MakeSubPage(int code) {
    CServerHost* host = GetHost();
    if (!host) return nullptr;
    // Only the privacy page goes through the automation factory. Its getter leaves the new page in
    // the host's slot and reports failure with a negative result.
    if (code != IDD_ADV_PRIVACY) return CPageMakers::Make(code, *host);
    KavelinA factory(*host);
    if (factory.getAdvPrivDlg() < 0) return nullptr;
    return host->TakeMadePage();
}

void CAdvancedDlg::CloseSubPage() {
    if (!m_pSubPage) return;
    m_pSubPage->Destroy();
    m_pSubPage = nullptr;
    CBaseDlg::Refresh(true);
}

void CAdvancedDlg::ShowHeader(unsigned image) {
    // 0 records that no header image is loaded when the resource fails to load.
    m_HeaderImage = m_Header.LoadFromResource("GIF", image) ? image : 0;
}

bool CAdvancedDlg::CreateSubPage(int code) {
    std::unique_ptr<CBaseDlg> page = MakeSubPage(code);
    if (!page || !page->Create(code, this)) return false;
    // After a successful Create, the window is handed over instead of deleted. CloseSubPage ends
    // it with Destroy.
    m_pSubPage = page.release();  // the window owns itself now
    return true;
}

// The zones share the strip's width; the frame and the sub-page take what
// the host gave this page, the sub-page inside the frame by its inset.
void CAdvancedDlg::Arrange() {
    const wxSize client = GetClientSize();
    const int strip = DuY(kStripHeight);
    for (std::size_t i = 0; i < m_Zones.size(); ++i) {
        // Splits the client width into equal zones without leaving a gap. For example, a width of
        // 400 gives the zones 0+133, 133+133 and 266+134.
        const auto [x, width] = StripPart(static_cast<int>(i), static_cast<int>(m_Zones.size()), client.x);
        m_Zones[i]->SetSize(x, 0, width, strip);
    }
    // The frame's height is kept at zero or more when the page is shorter than the strip.
    m_pFrame->SetSize(0, strip, client.x, std::max(0, client.y - strip));
    if (m_pSubPage) PlaceSubPage();
}

void CAdvancedDlg::PlaceSubPage() {
    const wxRect frame = m_pFrame->GetRect();
    // The sub-page is moved in by the inset and shrunk by only one inset, so it reaches the
    // frame's right and bottom edges.
    m_pSubPage->SetSize(frame.x + kSubPageInset, frame.y + kSubPageInset, std::max(0, frame.width - kSubPageInset),
                        std::max(0, frame.height - kSubPageInset));
    m_pSubPage->Show();
    m_pSubPage->Enable();
    m_pSubPage->Refresh();
}

void CAdvancedDlg::Repaint() {
    // The page and its parent are both invalidated and then painted at once, rather than waiting
    // for the next idle paint.
    CBaseDlg::Refresh(true);
    if (wxWindow* parent = GetParent()) {
        parent->Refresh(true);
        parent->Update();
    }
    Update();
}

void CAdvancedDlg::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    // The header image is drawn at the top left, under the zones that sit over the strip.
    m_Header.Render(dc, 0, 0);
}
