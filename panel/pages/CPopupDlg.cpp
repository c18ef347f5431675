/*
 * Gives a popup dialog its size, buffered painting and drag-to-move with the left button. It adds
 * tool tips for the controls it finds by id and closes either modally or by hiding.
 */
#include "panel/pages/CPopupDlg.h"

#include "controls/CToolTipCtrlEx.h"
#include "controls/PressThrough.h"

void CPopupDlg::BuildPopup(const wxSize& size) {
    SetSize(size);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { OnPaint(); });
    // The press point is kept relative to the window. Dragging then moves the window to the screen
    // mouse position minus that offset, so the cursor stays on the same spot of the window.
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        m_DragFrom = e.GetPosition();
        if (!HasCapture()) CaptureMouse();
    });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
        if (HasCapture() && e.LeftIsDown()) Move(wxGetMousePosition() - m_DragFrom);
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) {
        if (HasCapture()) ReleaseMouse();
    });
    pressthrough::HandTransparentTo(*this);
}

void CPopupDlg::AddTips(const std::vector<PageTip>& tips) {
    m_pTip = new CToolTipCtrlEx();
    m_pTip->Create(this);
    for (const PageTip& tip : tips) {
        if (wxWindow* control = FindWindow(tip.control)) m_pTip->AddTool(control, tip.text);
    }
}

// A popup that is not modal is only hidden.
void CPopupDlg::EndPopup(int result) {
    if (IsModal()) EndModal(result);
    else Hide();
}
