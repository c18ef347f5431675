/*
 * Runs the band host application. OnInit attaches the main-loop queue and shows the registered
 * band in a CBandHostFrame; OnExit detaches the queue before wxApp's own exit.
 */
#include "toolbar/host/CBandHostApp.h"

#include <memory>
#include <string>

#include "controls/WxMessageBoxes.h"
#include "platform/MainLoopQueue.h"
#include "platform/MessageBox.h"
#include "platform/Root.h"
#include "toolbar/BandIds.h"
#include "toolbar/CToolBand.h"
#include "toolbar/host/BandLoader.h"
#include "toolbar/host/CBandHostFrame.h"

bool CBandHostApp::OnInit() {
    platform::MainLoopQueue::Attach();
    return ShowRegisteredBand();
}

int CBandHostApp::OnExit() {
    platform::MainLoopQueue::Detach();
    return wxApp::OnExit();
}

bool CBandHostApp::ShowRegisteredBand() {
    wxboxes::Install();
    if (const auto problem = platform::PrepareUserRoot()) {
        // Returning false from OnInit ends the application, after the error box has shown the
        // reason.
        platform::MessageBox(nullptr, *problem, kToolBandName, platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    std::string why;
    std::unique_ptr<CToolBand> band = CreateRegisteredBand(why);
    if (!band) {
        platform::MessageBox(nullptr, why, kToolBandName, platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    auto* frame = new CBandHostFrame;
    if (!frame->HostBand(std::move(band))) {
        // The frame was never shown, so it is destroyed here before the application ends.
        frame->Destroy();
        return false;
    }
    frame->Show();
    return true;
}
