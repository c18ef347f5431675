#include "panel/pages/CPageMessageWindow.h"

#include <wx/app.h>

#include "platform/MainLoopQueue.h"

namespace {

// The toolkit's lists and trees lay out what changed only in its idle time,
// and they draw nothing while a layout is due. Under a stream of notices
// the screen is redrawn between two passes, before any idle time: the
// layout is done at the end of each pass instead.
void LayOutChangedControls() {
    if (wxTheApp) wxTheApp->ProcessIdle();
}

}  // namespace

CPageMessageWindow::CPageMessageWindow(Handler handler) : m_Handler(std::move(handler)) {
    m_hWnd = platform::CreateMessageWindow(
        "KVDeskPage", "",
        [this](platform::HWND, platform::UINT message, platform::WPARAM wParam,
               platform::LPARAM) -> platform::LRESULT {
            if (m_Handler) m_Handler(message, wParam);
            platform::MainLoopQueue::AtPassEnd(&LayOutChangedControls);
            return 0;
        });
}

CPageMessageWindow::~CPageMessageWindow() {
    // The window's own destroy notice must not reach a page that is going.
    m_Handler = nullptr;
    platform::DestroyWindow(m_hWnd);
}
