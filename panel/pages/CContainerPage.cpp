/*
 * Lays out a container page with a header picture, a strip of clickable zones along the top or the
 * left, and a frame beside the strip. The frame holds at most one sub-page at a time. Zone clicks
 * go to the sub-page switch, which CreateSubPage, PlaceSubPage, CloseSubPage and ShowHeader serve.
 * Arrange divides the strip among the zones and refits the frame and any open sub-page on every
 * resize.
 */
#include "panel/pages/CContainerPage.h"

#include <algorithm>

#include <wx/containr.h>

#include "controls/CAnimatedGifStatic.h"
#include "controls/CToolTipCtrlEx.h"
#include "controls/CTransparentStatic.h"
#include "panel/pages/PageLayout.h"

CContainerPage::~CContainerPage() {
    // The switch is closed while the page's windows still exist.
    if (m_pSwitch) m_pSwitch->Close();
}

void CContainerPage::BuildContainer(int headerId, eStrip strip, int thickness, const std::vector<Zone>& zones,
                                    int frameId, wxPoint subPageOffset, std::vector<CSubPageSwitch::Kind> kinds) {
    SetSize(DuSize(275, 213));
    m_SubPageOffset = subPageOffset;
    m_Strip = strip;
    // The thickness is given in dialog units, converted along y for a top strip and along x for a
    // side strip.
    m_Thickness = strip == eStrip::Top ? DuY(thickness) : DuX(thickness);
    m_pHeader = new CAnimatedGifStatic(this, headerId, wxPoint(0, 0));
    m_pTip = new CToolTipCtrlEx();
    m_pTip->Create(this);
    for (const Zone& zone : zones) {
        auto* control = new CTransparentStatic(this, zone.id, {}, wxDefaultPosition, wxDefaultSize,
                                               CTransparentStatic::kTabStop);
        m_Zones.push_back(control);
        const int id = zone.id;
        // Each zone reports only its own id to the switch.
        control->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { m_pSwitch->OnZone(id); });
        m_pTip->AddTool(control, zone.tip);
    }
    // A plain window would take the keyboard itself and keep Tab from the
    // sub-page inside it; this one hands it on to the sub-page's controls.
    auto* frame = new wxNavigationEnabled<wxWindow>();
    frame->Create(this, frameId);
    m_pFrame = frame;
    Arrange();
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Arrange();
        event.Skip();
    });
    // The switch is made last, once the zones and the frame it drives exist.
    m_pSwitch = std::make_unique<CSubPageSwitch>(*this, std::move(kinds));
}

void CContainerPage::Arrange() {
    const wxSize client = GetClientSize();
    const bool top = m_Strip == eStrip::Top;
    const int count = static_cast<int>(m_Zones.size());
    for (int i = 0; i < count; ++i) {
        // Each zone gets its part of the client width for a top strip, or of the client height for
        // a side strip.
        const auto [from, length] = StripPart(i, count, top ? client.x : client.y);
        if (top) m_Zones[static_cast<std::size_t>(i)]->SetSize(from, 0, length, m_Thickness);
        else m_Zones[static_cast<std::size_t>(i)]->SetSize(0, from, m_Thickness, length);
    }
    // The frame starts one pixel past the strip, and its size is clamped at zero when the page is
    // smaller. Example: thickness 30 on a 400x300 page with a top strip puts the frame at 0,31
    // with size 400x269.
    const int beyond = m_Thickness + 1;
    if (top) m_pFrame->SetSize(0, beyond, client.x, std::max(0, client.y - beyond));
    else m_pFrame->SetSize(beyond, 0, std::max(0, client.x - beyond), client.y);
    if (m_pSubPage) PlaceSubPage();
}

void CContainerPage::CloseSubPage() {
    if (!m_pSubPage) return;
    m_pSubPage->Hide();
    m_pSubPage->Disable();
    m_pSubPage->Destroy();
    // The pointer is cleared so that Arrange and CloseSubPage no longer touch the destroyed
    // window.
    m_pSubPage = nullptr;
    CBaseDlg::Refresh(true);
}

void CContainerPage::ShowHeader(unsigned image) {
    m_pHeader->LoadFromResource(image);
    m_pHeader->Draw();
}

bool CContainerPage::CreateSubPage(int code) {
    std::unique_ptr<CBaseDlg> page = MakeSubPage(code);
    // A page that is not made, or fails to create, is deleted here, and m_pSubPage keeps its
    // previous value.
    if (!page || !page->Create(TemplateOf(code), m_pFrame)) return false;
    m_pSubPage = page.release();  // the window owns itself now
    return true;
}

// Inside the frame by the offset, as large as the frame leaves it.
void CContainerPage::PlaceSubPage() {
    const wxSize client = m_pFrame->GetClientSize();
    // Example: an offset of 4,6 in a 300x200 frame gives the sub-page 296x194.
    m_pSubPage->SetSize(m_SubPageOffset.x, m_SubPageOffset.y, std::max(0, client.x - m_SubPageOffset.x),
                        std::max(0, client.y - m_SubPageOffset.y));
    m_pSubPage->Show();
    m_pSubPage->Enable();
}

void CContainerPage::Repaint() {
    CBaseDlg::Refresh(true);
    // After this page is invalidated, the parent is repainted at once.
    if (wxWindow* parent = GetParent()) parent->Update();
}
