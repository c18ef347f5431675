// A program the close-watch tests start in a process of its own: it arms
// the browser-close watch for a window of its own, as the control panel
// does, writes "armed" to the file named by its argument when the watch
// took it, and ends without disarming, as a panel that is closed while
// armed does.

#include <fstream>

#include "cleanup/closewatch/CloseWatch.h"
#include "platform/Library.h"
#include "platform/Messages.h"
#include "platform/Root.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const auto setHook = reinterpret_cast<PFNSETHOOK>(platform::GetProcAddress(
        platform::LoadLibrary(platform::ProgramImageFolder() / "CloseWatch.dll"), "SetHook"));
    if (!setHook) return 1;
    const platform::HWND notify =
        platform::CreateMessageWindow("CloseWatchArmer", "", platform::DefWindowProc);
    if (!setHook(notify)) return 1;
    std::ofstream(argv[1]) << "armed\n";
    return 0;
}
