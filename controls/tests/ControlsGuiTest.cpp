/*
 * Runs the custom controls inside a real shown frame on an X server and checks them the way a user
 * meets them. The fixture gives each case a fresh 500 by 400 frame. A case either sends toolkit
 * events straight to a control or moves the real pointer and presses real keys through kvtest,
 * then pumps the event loop until the expected state or screen content appears. What the server
 * shows is read back as captured pixels and window state, and toolkit assertions fail the case
 * instead of opening a dialog.
 */
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/mstream.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include <fstream>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "CXServer.h"
#include "ControlLayout.h"
#include "GifBytes.h"
#include "GuiTest.h"
#include "RealInput.h"
#include "ScreenCheck.h"
#include "controls/CAnimatedGifStatic.h"
#include "controls/CColourLabel.h"
#include "controls/CGifButton.h"
#include "controls/CPictureImage.h"
#include "controls/CRoundGroupBox.h"
#include "controls/CSortList.h"
#include "controls/CStaticTextFlags.h"
#include "controls/CToolTipCtrlEx.h"
#include "controls/CTransparentStatic.h"
#include "controls/WxMessageBoxes.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/Resource.h"
#include "support/TempRoot.h"

namespace {

using namespace std::chrono_literals;
using kvtest::GifBytes;

// SurfacePixel reads a colour as 0xRRGGBB, so these match the kvtest::kRed and kvtest::kGreen the
// frames are drawn in, and blue reads 0x0000FF further down.
constexpr std::uint32_t kRedPixel = 0xFF0000;
constexpr std::uint32_t kGreenPixel = 0x00FF00;

// A toolkit assertion fails the case instead of opening a dialog that
// would wait for a click.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
    // The failure is non-fatal: the handler returns to the toolkit, the case goes on, and every
    // assertion it hits is reported.
    ADD_FAILURE() << "toolkit assertion " << cond << " in " << func << " (" << file << ":" << line << "): " << msg;
}

class ControlsGuiTest : public kvtest::RootedTest {
protected:
    ControlsGuiTest() {
        // The handler is set before the frame is made, so an assertion raised while creating the
        // frame already fails the case.
        wxSetAssertHandler(FailOnAssert);
        // The windows of every case are children of this frame at the screen's corner, and cases
        // move it when they need another place.
        frame = new wxFrame(nullptr, wxID_ANY, "controls", wxPoint(0, 0), wxSize(500, 400));
        frame->Show();
    }
    ~ControlsGuiTest() override {
        // Destroying the frame also takes the child controls a case made on it with new, so no
        // case deletes them itself.
        kvtest::DestroyNow(frame);
    }
    wxFrame* frame = nullptr;
};

// Three frames two delay units apart on a 6 by 4 picture: red over all of it, then a green 2 by 2
// patch at (2,1), then one black pixel. Pixel (2,1) first turns green when the second frame is
// drawn, which the playing test waits for.
std::vector<std::uint8_t> ThreeFrames() {
    return GifBytes(6, 4)
        .Application()
        .Frame({.width = 6, .height = 4, .colour = kvtest::kRed, .delay = 2, .disposal = 1})
        .Frame({.left = 2, .top = 1, .width = 2, .height = 2, .colour = kvtest::kGreen, .delay = 2})
        .Frame({.width = 1, .height = 1, .colour = kvtest::kBlack, .delay = 2})
        .Bytes();
}

TEST_F(ControlsGuiTest, AnimatedGifPlaysItsFramesOnItsThreadAndStops) {
    auto* gif = new CAnimatedGifStatic(frame, 1173);
    ASSERT_TRUE(gif->Load(ThreeFrames()));
    EXPECT_TRUE(gif->IsGIF());
    EXPECT_TRUE(gif->IsAnimatedGIF());
    EXPECT_EQ(3, gif->GetFrameCount());
    EXPECT_EQ(wxSize(6, 4), gif->GetSize());
    // Checked through wxWindow as well: the window itself is resized to the picture, not only the
    // size the control reports.
    EXPECT_EQ(wxSize(6, 4), gif->wxWindow::GetSize()) << "the control takes the picture's size";
    gif->Draw();
    EXPECT_TRUE(gif->IsPlaying());
    // The frames are drawn on the control's thread, so the case pumps the loop for up to two
    // seconds until the second frame shows.
    EXPECT_TRUE(kvtest::PumpUiUntil([&] { return gif->SurfacePixel(2, 1) == kGreenPixel; }, 2s));
    gif->Stop();
    EXPECT_FALSE(gif->IsPlaying());
    int clicks = 0;
    frame->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) { clicks += e.GetId() == 1173; });
    // A left-button release on the control reaches the frame as a button event carrying the
    // control's id, 1173.
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition({1, 1});
    gif->ProcessWindowEvent(up);
    EXPECT_EQ(1, clicks);
    gif->Draw();
    // Draw after Stop starts the animation again rather than showing a still frame.
    EXPECT_TRUE(gif->IsPlaying()) << "a stopped animation starts again";
}

TEST_F(ControlsGuiTest, LoadingIntoAPlayingControlStopsTheFirstAnimation) {
    auto* gif = new CAnimatedGifStatic(frame, wxID_ANY);
    ASSERT_TRUE(gif->Load(ThreeFrames()));
    gif->Draw();
    ASSERT_TRUE(gif->IsPlaying());
    const auto two = GifBytes(3, 3)
                         .Frame({.width = 3, .height = 3, .colour = kvtest::kGreen})
                         .Frame({.width = 1, .height = 1, .colour = kvtest::kRed})
                         .Bytes();
    // A second Load while the first animation plays stops it and replaces both the frames and the
    // size.
    ASSERT_TRUE(gif->Load(two));
    EXPECT_FALSE(gif->IsPlaying());
    EXPECT_EQ(2, gif->GetFrameCount());
    EXPECT_EQ(wxSize(3, 3), gif->GetSize());
    gif->Draw();
    // destroying a playing control joins its thread first
    gif->Destroy();
    // Destroy is carried out at idle time, so the pump lets it, and the join it brings, run inside
    // this case.
    kvtest::PumpUi(10ms);
}

TEST_F(ControlsGuiTest, StillPicturesShowWithoutAThread) {
    const auto one = GifBytes(5, 5).Frame({.width = 5, .height = 5, .colour = kvtest::kRed}).Bytes();
    // The PNG is made in memory: a 7 by 3 image filled green and saved as PNG bytes through a
    // memory stream.
    wxImage png(7, 3);
    png.SetRGB(wxRect(0, 0, 7, 3), 0, 255, 0);
    wxMemoryOutputStream out;
    ASSERT_TRUE(png.SaveFile(out, wxBITMAP_TYPE_PNG));
    std::vector<std::uint8_t> pngBytes(out.GetSize());
    out.CopyTo(pngBytes.data(), pngBytes.size());

    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool isGif;
        wxSize size;
        std::uint32_t pixel;
    } cases[] = {{"one-frame GIF", one, true, {5, 5}, kRedPixel},
                 {"PNG", pngBytes, false, {7, 3}, kGreenPixel}};
    for (const auto& c : cases) {
        auto* gif = new CAnimatedGifStatic(frame, wxID_ANY);
        ASSERT_TRUE(gif->Load(c.bytes)) << c.what;
        EXPECT_EQ(c.isGif, gif->IsGIF()) << c.what;
        EXPECT_FALSE(gif->IsAnimatedGIF()) << c.what;
        // A one-frame GIF reports a frame count of 0, the same as a picture that is no GIF at all.
        EXPECT_EQ(0, gif->GetFrameCount()) << c.what;
        EXPECT_EQ(c.size, gif->GetSize()) << c.what;
        gif->Draw();
        // Draw starts no animation for a still picture, yet the surface already holds its pixels.
        EXPECT_FALSE(gif->IsPlaying()) << c.what;
        EXPECT_EQ(c.pixel, gif->SurfacePixel(1, 1)) << c.what;
    }
}

TEST_F(ControlsGuiTest, BrokenDataLoadsNothing) {
    auto cut = ThreeFrames();
    // Cut to 30 bytes, the animation ends in the middle of its data. The other inputs are a bare
    // header, four bytes that are no picture, and nothing at all.
    cut.resize(30);
    const std::vector<std::uint8_t> junk = {'G', 'I', 'F', '8', '9', 'a', 1};
    auto* gif = new CAnimatedGifStatic(frame, wxID_ANY);
    for (const auto& bytes : {cut, junk, std::vector<std::uint8_t>{1, 2, 3, 4}, std::vector<std::uint8_t>{}}) {
        // Each failed load leaves the control empty, including one that follows an earlier
        // failure.
        EXPECT_FALSE(gif->Load(bytes));
        EXPECT_FALSE(gif->IsLoaded());
        EXPECT_FALSE(gif->IsGIF());
    }
    EXPECT_FALSE(gif->LoadFromResource("NO_SUCH_PICTURE"));
    // A resource given by number loads too, and resource 509 holds eight frames.
    ASSERT_TRUE(gif->LoadFromResource(509u));
    EXPECT_EQ(8, gif->GetFrameCount());
}

// A few bytes that declare a huge picture are refused before anything is
// decoded or a surface of that size is made.
TEST_F(ControlsGuiTest, PicturesDeclaringAHugeSizeLoadNothing) {
    // This picture's header declares 65535 by 65535. In wideFrames the picture is 8 by 8, but its
    // frames declare 65535 by 1 and 1 by 65535.
    const std::vector<std::uint8_t> huge = kvtest::GifBytes(65535, 65535).Frame({}).Bytes();
    const std::vector<std::uint8_t> wideFrames =
        kvtest::GifBytes(8, 8).Frame({0, 0, 65535, 1}).Frame({0, 0, 1, 65535}).Bytes();
    auto* gif = new CAnimatedGifStatic(frame, wxID_ANY);
    for (const auto& bytes : {huge, wideFrames}) {
        EXPECT_FALSE(gif->Load(bytes));
        EXPECT_FALSE(gif->IsLoaded());
        // The refused picture leaves the size at 0 by 0.
        EXPECT_EQ(gif->GetSize(), wxSize(0, 0));
        CPictureImage picture;
        // The picture class on its own refuses the same bytes.
        EXPECT_FALSE(picture.LoadFromBuffer(bytes.data(), bytes.size()));
    }
    // A small picture loading after the refusals shows the control is still usable and not stuck
    // in a failed state.
    EXPECT_TRUE(gif->Load(kvtest::GifBytes(8, 8).Frame({}).Bytes())) << "a small one still loads";
}

TEST_F(ControlsGuiTest, BackgroundColourFillsTheSurface) {
    auto* gif = new CAnimatedGifStatic(frame, wxID_ANY);
    gif->SetBkColor(RGB(1, 2, 3));
    // Before anything is loaded, the colour is not kept.
    EXPECT_NE(RGB(1, 2, 3), gif->GetBkColor()) << "nothing loaded: nothing stored";
    ASSERT_TRUE(gif->Load(ThreeFrames()));
    gif->SetBkColor(RGB(0, 0, 255));
    EXPECT_EQ(RGB(0, 0, 255), gif->GetBkColor());
    // Once the new background colour is set, the surface's far corner, (5,3), reads it.
    EXPECT_EQ(0x0000FFu, gif->SurfacePixel(5, 3));
    gif->SetPaintRect(wxRect(1, 1, 2, 2));
    gif->Refresh();
    gif->Update();
    gif->UnLoad();
    // UnLoad clears the paint rectangle and puts the background back to white.
    EXPECT_TRUE(gif->GetPaintRect().IsEmpty());
    EXPECT_EQ(RGB(255, 255, 255), gif->GetBkColor());
}

TEST_F(ControlsGuiTest, PictureImageLoadsRendersAndSizes) {
    CPictureImage picture;
    EXPECT_EQ(wxSize(0, 0), picture.GetSize());
    wxBitmap target(100, 100);
    wxMemoryDC dc(target);
    // With no picture loaded, GetSize is 0 by 0, and Render draws nothing and returns false.
    EXPECT_FALSE(picture.Render(dc, 0, 0));
    EXPECT_FALSE(picture.LoadFromResource("GIF", 99999u));
    const auto red = GifBytes(4, 4).Frame({.width = 4, .height = 4, .colour = kvtest::kRed}).Bytes();
    ASSERT_TRUE(picture.LoadFromBuffer(red.data(), red.size()));
    EXPECT_EQ(wxSize(4, 4), picture.GetSize(&dc));
    ASSERT_TRUE(picture.Render(dc, 10, 10, 2.0));
    wxColour colour;
    // Scaled by 2, the 4 by 4 picture covers (10,10) to (17,17), so this reads its last pixel.
    dc.GetPixel(17, 17, &colour);
    EXPECT_EQ(wxColour(255, 0, 0), colour) << "scaled by 2: 8 x 8 from (10,10)";
    ASSERT_TRUE(picture.LoadFromResource("GIF", 371u));
    EXPECT_EQ(wxSize(640, 440), picture.GetSize());
}

TEST_F(ControlsGuiTest, GifButtonFacesDefaultToNormalAndSizeTheButton) {
    auto* button = new CGifButton(frame, 1138);
    CPictureImage face;
    ASSERT_TRUE(face.LoadFromResource("GIF", 502u));
    const wxSize faceSize = face.GetSize();
    // Passing -1 for the other three faces makes each fall back to the normal face, 502, as
    // DisabledId and FourthId report.
    EXPECT_EQ(platform::S_OK, button->SetImages(502, -1, -1, -1));
    EXPECT_EQ(502, button->DisabledId());
    EXPECT_EQ(502, button->FourthId());
    // The button takes the size of its normal face.
    EXPECT_EQ(faceSize, button->GetSize());
    int clicks = 0;
    frame->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) { clicks += e.GetId() == 1138; });
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition({5, 5});
    // A press inside marks the button pushed. With no pushed face given, it still draws the normal
    // one.
    button->ProcessWindowEvent(down);
    EXPECT_TRUE(button->IsPushed());
    EXPECT_EQ(faceSize, button->CurrentImage().GetSize()) << "no pushed face: the normal one";
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition({5, 5});
    button->ProcessWindowEvent(up);
    EXPECT_EQ(1, clicks);
    button->Disable();
    EXPECT_EQ(faceSize, button->CurrentImage().GetSize()) << "disabled shows the normal face";
    // One face that does not exist, 99999, fails the whole call with E_FAIL.
    EXPECT_EQ(platform::E_FAIL, button->SetImages(455, 99999, -1, -1));
}

TEST_F(ControlsGuiTest, NamedGifButtonFacesLoadWhatExists) {
    const auto face = GifBytes(30, 12).Frame({.width = 30, .height = 12}).Bytes();
    // kept is static because the registry is given only its data pointer and size, so the bytes
    // outlive this case.
    static std::vector<std::uint8_t> kept;
    kept = face;
    platform::RegisterResource("GIF", "IDR_TEST_FACE", platform::ResourceBytes(kept.data(), kept.size()));
    auto* button = new CGifButton(frame, wxID_ANY);
    // The over face is never registered, yet the call succeeds with the face that exists.
    EXPECT_EQ(platform::S_OK, button->SetImages("IDR_TEST_FACE", "IDR_TEST_FACE_OVER"));
    EXPECT_EQ(wxSize(30, 12), button->GetSize());
}

TEST_F(ControlsGuiTest, TooltipSitsAboveOrBelowTheControlUnderTheMouse) {
    // The control sits at (50,150) in the frame and is 100 by 40, so its middle row is 20 pixels
    // down.
    auto* control = new wxWindow(frame, wxID_ANY, wxPoint(50, 150), wxSize(100, 40));
    auto* tip = new CToolTipCtrlEx();
    ASSERT_TRUE(tip->Create(frame));
    tip->AddTool(control, "first line\r\nsecond");
    // The pump lets the frame lay itself out, so the control's screen rectangle is final before it
    // is read.
    kvtest::PumpUi(20ms);
    const wxRect area = control->GetScreenRect();

    // Points are in the control's coordinates, and y 35 is in its lower half.
    ASSERT_TRUE(tip->ShowTipAt(control, wxPoint(10, 35)));
    EXPECT_EQ("first line\r\nsecond", tip->CurrentText());
    // wxRect's bottom is inclusive, so the tip's bottom + 1 equals the control's top when the tip
    // touches it from above.
    EXPECT_EQ(area.GetTop(), tip->GetScreenRect().GetBottom() + 1) << "lower half: above";
    const int twoLines = tip->GetSize().y;

    ASSERT_TRUE(tip->ShowTipAt(control, wxPoint(10, 5)));
    EXPECT_EQ(area.GetBottom() + 1, tip->GetScreenRect().GetTop()) << "upper half: below";
    // The tip's left edge follows the point's x, 10 pixels into the control.
    EXPECT_EQ(area.GetLeft() + 10, tip->GetScreenRect().GetLeft());

    // Adding the same control again replaces its text, and one line makes a lower tip than two.
    tip->AddTool(control, "one");
    ASSERT_TRUE(tip->ShowTipAt(control, wxPoint(10, 5)));
    EXPECT_GT(twoLines, tip->GetSize().y);
    tip->Activate(false);
    EXPECT_EQ("", tip->CurrentText());
    // Once deactivated, the tip has no text and refuses to show.
    EXPECT_FALSE(tip->ShowTipAt(control, wxPoint(10, 5)));
}

// What the X server shows of a tip: nothing while its window is not
// viewable.
kvtest::SXWindow TipOnScreen(const CToolTipCtrlEx& tip) {
    const std::uint32_t id = kvtest::XWindowOf(tip);
    // XWindowOf gives 0 before the tip has an X window, and the empty SXWindow returned then means
    // nothing is on the screen.
    return id == 0 ? kvtest::SXWindow{} : kvtest::CXServer().Window(id);
}

// A user who rests the mouse on a control at an edge of the screen reads
// the whole tip there, beside the control, and it goes when the mouse
// leaves. The frame is moved so that the control touches each edge.
TEST_F(ControlsGuiTest, RestingMouseShowsTheWholeTipOnTheScreenAtEveryEdge) {
    // The first display's geometry bounds where the tip may appear.
    const wxRect screen = wxDisplay(0u).GetGeometry();
    const wxSize controlSize(100, 40);
    auto* control = new wxWindow(frame, wxID_ANY, wxPoint(200, 150), controlSize);
    auto* tip = new CToolTipCtrlEx();
    ASSERT_TRUE(tip->Create(frame));
    tip->AddTool(control, "Apply new settings\r\nNote,  You must click apply for your new settings to take effect.");
    ASSERT_TRUE(kvtest::PumpUiUntil([&] { return kvtest::OnScreen(*frame).width > 0; }));

    struct Case {
        const char* edge;
        wxPoint controlAt;  // where the control goes on the screen
        wxPoint mouse;      // in the control
    };
    // These positions put the control's right or bottom edge on the screen's last column or row.
    const int right = screen.GetRight() + 1 - controlSize.x;
    const int bottom = screen.GetBottom() + 1 - controlSize.y;
    const Case cases[] = {
        {"bottom, mouse in the upper half", {300, bottom}, {10, 5}},
        {"top, mouse in the lower half", {300, 0}, {10, 35}},
        {"right, mouse in the upper half", {right, 300}, {90, 5}},
        {"bottom right corner", {right, bottom}, {90, 5}},
    };
    for (const Case& c : cases) {
        // The frame is moved by how far the control must go, and the case then waits until the
        // server reports the control at that place.
        frame->Move(c.controlAt - control->GetPosition());
        ASSERT_TRUE(kvtest::PumpUiUntil([&] { return kvtest::OnScreen(*control).GetPosition() == c.controlAt; }))
            << c.edge;
        const wxRect at = kvtest::OnScreen(*control);
        // Two moves a pixel apart, with a pump between them, give the control the pointer's entry
        // and then a motion inside it, as a resting mouse does.
        kvtest::MoveOnScreen(at.GetPosition() + c.mouse);
        kvtest::PumpUi(20ms);
        kvtest::MoveOnScreen(at.GetPosition() + c.mouse + wxPoint(1, 0));
        ASSERT_TRUE(kvtest::PumpUiUntil([&] { return TipOnScreen(*tip).viewable; }, 3s)) << c.edge;
        const kvtest::SScreenRect shown = TipOnScreen(*tip).onRoot;
        const kvtest::SScreenRect whole{screen.x, screen.y, screen.width, screen.height};
        EXPECT_TRUE(whole.Contains(shown)) << c.edge << ": the tip at " << shown.x << "," << shown.y << " "
                                           << shown.width << "x" << shown.height;
        // The tip must not cover the control it describes.
        EXPECT_FALSE(shown.Overlaps({at.x, at.y, at.width, at.height})) << c.edge << ": beside the control";
        // Either the tip ends where the control begins, or it starts just below the control's last
        // row.
        EXPECT_TRUE(shown.Bottom() == at.y || shown.y == at.GetBottom() + 1) << c.edge << ": touching it";

        // At 150 pixels left of the control the pointer has left it, and the tip must go within
        // three seconds.
        kvtest::MoveOnScreen(at.GetPosition() - wxPoint(150, 0));
        EXPECT_TRUE(kvtest::PumpUiUntil([&] { return !TipOnScreen(*tip).viewable; }, 3s)) << c.edge;
    }
}

// The pixels the X server shows inside a control.
std::vector<unsigned char> ShownPixels(const wxWindow& control) {
    const wxRect at = kvtest::OnScreen(control);
    // Capture gives 3 bytes per pixel, red, green and blue, for the control's area.
    return kvtest::CXServer().Capture({at.x, at.y, at.width, at.height}).rgb;
}

// What the control shows once its drawing has settled: on a loaded machine
// the first look can come before the control's first paint.
std::vector<unsigned char> SettledPixels(const wxWindow& control) {
    // The case takes up to 100 looks 50 milliseconds apart, about five seconds, and stops at the
    // first two that match.
    std::vector<unsigned char> last = ShownPixels(control);
    for (int look = 0; look < 100; ++look) {
        kvtest::PumpUi(50ms);
        std::vector<unsigned char> now = ShownPixels(control);
        if (now == last) break;
        last = std::move(now);
    }
    return last;
}

// A held picture button looks pushed while the pointer is over it, and
// not while the user has dragged it off, where a release does not click.
TEST_F(ControlsGuiTest, HeldGifButtonLooksPushedOnlyWhileThePointerIsOverIt) {
    auto* button = new CGifButton(frame, 1138, wxPoint(10, 10));
    ASSERT_EQ(platform::S_OK, button->SetImages(502, 506));
    int clicks = 0;
    frame->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) { clicks += e.GetId() == 1138; });
    ASSERT_TRUE(kvtest::PumpUiUntil([&] { return kvtest::OnScreen(*button).width > 1; }));
    // The settled look with no press is the reference for the normal face.
    const std::vector<unsigned char> normal = SettledPixels(*button);
    const wxRect at = kvtest::OnScreen(*button);
    const wxPoint inside = at.GetPosition() + wxPoint(5, 5);
    // This point is 40 pixels past the button's right edge, outside it.
    const wxPoint outside = at.GetPosition() + wxPoint(at.width + 40, 5);

    // A real press, so the button holds the pointer as it would under the user's hand.
    kvtest::PressOnScreen(inside);
    ASSERT_TRUE(kvtest::PumpUiUntil([&] { return ShownPixels(*button) != normal; })) << "pushed while over it";
    // Two moves 20 pixels apart, with a pump between them, make sure a motion outside the button
    // is delivered.
    kvtest::MoveOnScreen(outside - wxPoint(20, 0));
    kvtest::PumpUi(20ms);
    kvtest::MoveOnScreen(outside);
    EXPECT_TRUE(kvtest::PumpUiUntil([&] { return ShownPixels(*button) == normal; })) << "dragged off: not pushed";
    kvtest::MoveOnScreen(inside + wxPoint(1, 0));
    kvtest::PumpUi(20ms);
    kvtest::MoveOnScreen(inside + wxPoint(2, 0));
    EXPECT_TRUE(kvtest::PumpUiUntil([&] { return ShownPixels(*button) != normal; })) << "back over it: pushed";
    kvtest::MoveOnScreen(outside - wxPoint(20, 0));
    kvtest::PumpUi(20ms);
    kvtest::MoveOnScreen(outside);
    ASSERT_TRUE(kvtest::PumpUiUntil([&] { return ShownPixels(*button) == normal; }));
    // The release comes outside the button, so there is no click, and the button drops its pushed
    // state.
    kvtest::ReleaseOnScreen();
    ASSERT_TRUE(kvtest::PumpUiUntil([&] { return !button->IsPushed(); }));
    kvtest::PumpUi(50ms);
    EXPECT_EQ(0, clicks) << "released off it";
    // After the release the button shows its normal face again.
    EXPECT_EQ(normal, ShownPixels(*button));
}

// A page that goes while one of its buttons is held down (the page
// switched under the user's hand) leaves the pointer to the rest of the
// program: the toolkit warned of a crash to come, and the next press went
// to a window that was gone.
TEST_F(ControlsGuiTest, GifButtonDestroyedWhileHeldGivesThePointerBack) {
    auto* button = new CGifButton(frame, 1138, wxPoint(10, 10));
    ASSERT_EQ(platform::S_OK, button->SetImages(502, 506));
    // A second button, 90 pixels lower, takes the later click.
    auto* other = new CGifButton(frame, 1139, wxPoint(10, 100));
    ASSERT_EQ(platform::S_OK, other->SetImages(502, 506));
    int clicks = 0;
    frame->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) { clicks += e.GetId() == 1139; });
    ASSERT_TRUE(kvtest::PumpUiUntil([&] { return kvtest::OnScreen(*frame).width > 0; }));
    // The pump lets both buttons be drawn before their places are read.
    kvtest::PumpUi(50ms);
    const wxRect otherAt = kvtest::OnScreen(*other);
    kvtest::PressOnScreen(kvtest::OnScreen(*button).GetPosition() + wxPoint(5, 5));
    ASSERT_TRUE(kvtest::PumpUiUntil([&] { return button->IsPushed(); }));
    // The button is destroyed while the real press still holds the pointer.
    button->Destroy();
    kvtest::PumpUi(50ms);
    kvtest::ReleaseOnScreen();
    kvtest::PumpUi(50ms);
    kvtest::ClickOnScreen(otherAt.GetPosition() + wxPoint(5, 5));
    // A click on the other button arrives only if the destroyed one no longer holds the pointer.
    EXPECT_TRUE(kvtest::PumpUiUntil([&] { return clicks == 1; }));
}

// A tip goes when its control stops being in use under the resting mouse:
// disabled, its window hidden, or a modal dialog opened over the program
// (no leave event comes then, and the tip stayed over the dialog while the
// mouse moved on).
TEST_F(ControlsGuiTest, TipGoesWhenItsControlIsNoLongerInUse) {
    auto* control = new wxWindow(frame, wxID_ANY, wxPoint(50, 150), wxSize(100, 40));
    auto* tip = new CToolTipCtrlEx();
    ASSERT_TRUE(tip->Create(frame));
    tip->AddTool(control, "Select to show balloon notifications, indicating the status of Kavelin.");
    ASSERT_TRUE(kvtest::WaitUntilDrawn(*frame));
    // Rests the real pointer on the control as a user does: an entry, a motion a pixel on, and
    // then up to three seconds for the tip to become viewable.
    const auto restOnControl = [&] {
        const wxRect at = kvtest::OnScreen(*control);
        kvtest::MoveOnScreen(at.GetPosition() + wxPoint(10, 5));
        kvtest::PumpUi(20ms);
        kvtest::MoveOnScreen(at.GetPosition() + wxPoint(11, 5));
        return kvtest::PumpUiUntil([&] { return TipOnScreen(*tip).viewable; }, 3s);
    };

    ASSERT_TRUE(restOnControl());
    // Disabling the control under the resting pointer must hide the tip without any pointer move.
    control->Disable();
    EXPECT_TRUE(kvtest::PumpUiUntil([&] { return !TipOnScreen(*tip).viewable; }, 2s)) << "control disabled";
    control->Enable();

    ASSERT_TRUE(restOnControl());
    // Hiding the whole frame must hide the tip too.
    frame->Hide();
    EXPECT_TRUE(kvtest::PumpUiUntil([&] { return !TipOnScreen(*tip).viewable; }, 2s)) << "window hidden";
    frame->Show();
    ASSERT_TRUE(kvtest::WaitUntilDrawn(*frame));

    ASSERT_TRUE(restOnControl());
    // The dialog at (700,100), 300 by 200, lies away from the control, so the pointer's later move
    // onto it leaves no control under the pointer.
    wxDialog dialog(nullptr, wxID_ANY, "integration", wxPoint(700, 100), wxSize(300, 200));
    bool shownOverDialog = true;
    int ticks = 0;
    wxTimer timer;
    // The timer runs inside the dialog's modal loop every 20 milliseconds. At the fifth and sixth
    // ticks it moves the pointer onto the dialog, and at the fortieth, about 800 milliseconds in,
    // it records whether the tip is still shown and ends the dialog.
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        ++ticks;
        if (ticks == 5) kvtest::MoveOnScreen(wxPoint(800, 150));
        if (ticks == 6) kvtest::MoveOnScreen(wxPoint(810, 160));
        if (ticks < 40) return;
        timer.Stop();
        shownOverDialog = TipOnScreen(*tip).viewable;
        dialog.EndModal(0);
    });
    timer.Start(20);
    // ShowModal returns only when the timer ends it.
    dialog.ShowModal();
    EXPECT_FALSE(shownOverDialog) << "a modal dialog opened";
}

// A picture button that has the keyboard (Tab reaches it) is pressed by
// Space or Enter, only while enabled and by no other key.
TEST_F(ControlsGuiTest, GifButtonThatHasTheKeyboardClicksOnSpaceOrEnter) {
    struct Key {
        unsigned keysym;
        int clicks;
    };
    // These are X keysyms: Space, Return, the keypad's Enter, and the letter a, which must not
    // click.
    constexpr Key kKeys[] = {{0x20, 1}, {0xff0d, 1}, {0xff8d, 1}, {0x61, 0}};
    auto* button = new CGifButton(frame, 1138, wxPoint(10, 10));
    ASSERT_EQ(platform::S_OK, button->SetImages(502, 506));
    int clicks = 0;
    frame->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) { clicks += e.GetId() == 1138; });
    // The frame gets the keyboard from the pointer, the button from the frame.
    kvtest::ClickOnScreen(kvtest::OnScreen(*frame).GetPosition() + wxPoint(300, 300));
    // Focus arrives from the server later, so the case asks again on every pump until the button
    // has it.
    ASSERT_TRUE(kvtest::PumpUiUntil([&] {
        button->SetFocus();
        return button->HasFocus();
    }));
    for (const Key& key : kKeys) {
        clicks = 0;
        kvtest::PressKeyOnScreen(key.keysym);
        // Waits up to 300 milliseconds; for the letter the wait runs out and the count stays 0.
        kvtest::PumpUiUntil([&] { return clicks > 0; }, 300ms);
        EXPECT_EQ(key.clicks, clicks) << std::hex << key.keysym;
    }
    button->Disable();
    clicks = 0;
    kvtest::PressKeyOnScreen(0x20);
    kvtest::PumpUi(200ms);
    EXPECT_EQ(0, clicks) << "a disabled button does not click";
}

// A picture button that is disabled while it has the keyboard (Start and
// Stop wait so for the engine) has it again once enabled, unless the user
// gave it to another control meanwhile: the keyboard was left nowhere.
TEST_F(ControlsGuiTest, GifButtonDisabledWithTheKeyboardTakesItBackWhenEnabled) {
    // Tab moves between controls on a panel, so the button and the check box are put on one.
    auto* panel = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(500, 400));
    auto* button = new CGifButton(panel, 1138, wxPoint(10, 10));
    ASSERT_EQ(platform::S_OK, button->SetImages(502, 506));
    auto* box = new wxCheckBox(panel, 1043, "box", wxPoint(10, 130));
    kvtest::ClickOnScreen(kvtest::OnScreen(*frame).GetPosition() + wxPoint(300, 300));
    kvtest::PumpUi(100ms);
    // Presses up to four Tabs (0xff09), stopping as soon as the button has the keyboard.
    for (int i = 0; i < 4 && wxWindow::FindFocus() != button; ++i) {
        kvtest::PressKeyOnScreen(0xff09);
        kvtest::PumpUi(30ms);
    }
    ASSERT_EQ(button, wxWindow::FindFocus()) << "Tab reaches the button";

    struct Case {
        const char* name;
        bool focusElsewhere;
        wxWindow* expected;
    };
    const Case cases[] = {{"nothing else took it", false, button}, {"the box took it", true, box}};
    for (const Case& c : cases) {
        button->SetFocus();
        ASSERT_TRUE(kvtest::PumpUiUntil([&] { return button->HasFocus(); })) << c.name;
        button->Disable();
        // The pump lets the disabling take effect while the button still has the keyboard.
        kvtest::PumpUi(50ms);
        if (c.focusElsewhere) {
            box->SetFocus();
            kvtest::PumpUiUntil([&] { return box->HasFocus(); });
        }
        button->Enable();
        // Waits up to half a second without asserting, so the check below reports which window has
        // the keyboard.
        kvtest::PumpUiUntil([&] { return wxWindow::FindFocus() == c.expected; }, 500ms);
        EXPECT_EQ(c.expected, wxWindow::FindFocus()) << c.name;
    }
    int clicks = 0;
    panel->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) { clicks += e.GetId() == 1138; });
    // The button is disabled and enabled with nothing in between, and it must still take Space at
    // once.
    button->SetFocus();
    button->Disable();
    button->Enable();
    kvtest::PumpUi(50ms);
    kvtest::PressKeyOnScreen(0x20);
    EXPECT_TRUE(kvtest::PumpUiUntil([&] { return clicks == 1; }, 500ms)) << "Space presses it again";
}

// A picture or click zone made as a Tab stop is a keyboard button: Tab
// reaches it and Space or Enter click it. One made without the style is
// a picture the keyboard passes by.
TEST_F(ControlsGuiTest, PicturesMadeAsTabStopsAreReachedByTabAndClickOnSpaceOrEnter) {
    auto* panel = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(500, 400));
    // The picture and the zone are made with kTabStop; the banner and the plain static are made
    // without it.
    auto* picture = new CAnimatedGifStatic(panel, 1221, wxPoint(10, 10), wxSize(80, 20), CAnimatedGifStatic::kTabStop);
    ASSERT_TRUE(picture->LoadFromResource(416));
    auto* zone = new CTransparentStatic(panel, 1232, {}, wxPoint(10, 40), wxSize(80, 20), CTransparentStatic::kTabStop);
    auto* banner = new CAnimatedGifStatic(panel, 1052, wxPoint(10, 70), wxSize(80, 20));
    ASSERT_TRUE(banner->LoadFromResource(416));
    auto* plain = new CTransparentStatic(panel, 1236, "text", wxPoint(10, 100), wxSize(80, 20));
    // A check box is one more stop, so Tab has somewhere else to go.
    new wxCheckBox(panel, 1043, "box", wxPoint(10, 130));
    std::map<int, int> clicks;
    panel->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) { ++clicks[e.GetId()]; });
    kvtest::ClickOnScreen(kvtest::OnScreen(*frame).GetPosition() + wxPoint(300, 300));
    kvtest::PumpUi(100ms);
    std::set<const wxWindow*> reached;
    // Eight Tabs go round the stops more than once, and every window that had the keyboard is
    // kept.
    for (int i = 0; i < 8; ++i) {
        kvtest::PressKeyOnScreen(0xff09);
        kvtest::PumpUi(30ms);
        reached.insert(wxWindow::FindFocus());
    }
    EXPECT_TRUE(reached.count(picture)) << "picture made as a Tab stop";
    EXPECT_TRUE(reached.count(zone)) << "zone made as a Tab stop";
    EXPECT_FALSE(reached.count(banner)) << "plain picture";
    EXPECT_FALSE(reached.count(plain)) << "plain static";

    struct Key {
        unsigned keysym;
        int clicks;
    };
    constexpr Key kKeys[] = {{0x20, 1}, {0xff0d, 1}, {0xff8d, 1}, {0x61, 0}};
    for (wxWindow* control : {static_cast<wxWindow*>(picture), static_cast<wxWindow*>(zone)}) {
        // SetFocus is asked again on each pump until the control has the keyboard.
        ASSERT_TRUE(kvtest::PumpUiUntil([&] {
            control->SetFocus();
            return control->HasFocus();
        }));
        for (const Key& key : kKeys) {
            clicks.clear();
            kvtest::PressKeyOnScreen(key.keysym);
            kvtest::PumpUiUntil([&] { return !clicks.empty(); }, 300ms);
            // Clicks are counted under the focused control's id, so a click sent under another id
            // does not count.
            EXPECT_EQ(key.clicks, clicks[control->GetId()]) << control->GetId() << " " << std::hex << key.keysym;
        }
    }
}

TEST_F(ControlsGuiTest, SortListSortsAscendingOnEveryClickAndRenumbers) {
    auto* list = new CSortList(frame, 1186, wxPoint(0, 0), wxSize(400, 200));
    list->InsertColumn(0, "Request No.");
    list->InsertColumn(1, "Program");
    const char* programs[] = {"mozilla", "Opera", "kazaa", "opera"};
    for (long i = 0; i < 4; ++i) {
        // Column 0 holds the row's number from 1, and the numbers show later whether rows moved
        // whole.
        list->InsertItem(i, std::to_string(i + 1));
        list->SetItem(i, 1, programs[i]);
    }
    for (long i = 0; i < 4; ++i) {
        EXPECT_EQ(i, static_cast<long>(list->GetItemData(i))) << "a new row carries its index";
    }
    list->SetUseRowImages(true);
    // SetupHeader adds the header's tooltip, which names the column a click sorts by.
    list->SetupHeader();
    ASSERT_NE(nullptr, list->Header().GetHeader());
    ASSERT_NE(nullptr, list->ToolTip());
    const wxRect second = list->Header().ItemRect(1);
    // Pointing two pixels into the second heading shows that column's tip.
    ASSERT_TRUE(list->ToolTip()->ShowTipAt(list->Header().GetHeader(), second.GetPosition() + wxPoint(2, 2)));
    EXPECT_EQ("Click to sort by Program", list->ToolTip()->CurrentText());
    list->ToolTip()->Pop();

    // Two sorts on the same column give the same ascending order, so a second click does not turn
    // it descending.
    for (int click = 0; click < 2; ++click) {
        list->SortByColumn(1);
        std::vector<std::string> shown;
        for (long i = 0; i < 4; ++i) {
            shown.push_back(list->GetItemText(i, 1).ToStdString());
            EXPECT_EQ(i, static_cast<long>(list->GetItemData(i)));
        }
        // Bytewise, upper case sorts before lower case, so "Opera" comes first and "opera" last.
        EXPECT_EQ((std::vector<std::string>{"Opera", "kazaa", "mozilla", "opera"}), shown) << click;
        // "kazaa" was row 2 and numbered "3"; at row 1 it still carries that number.
        EXPECT_EQ("3", list->GetItemText(1, 0).ToStdString()) << "rows move whole";
    }
    // Deleting a row renumbers the item data of the rows that remain.
    list->DeleteItem(0);
    kvtest::PumpUi(10ms);
    for (long i = 0; i < list->GetItemCount(); ++i) {
        EXPECT_EQ(i, static_cast<long>(list->GetItemData(i)));
    }
}

// A sort moves whole rows: texts, picture, colours, selection and focus go
// with their row, equal keys keep their order, and item data left stale by
// deletions without renumbering does not disturb it.
TEST_F(ControlsGuiTest, SortListMovesRowsWithTheirLookSelectionAndFocus) {
    auto* list = new CSortList(frame, 1094, wxPoint(0, 0), wxSize(400, 300));
    list->InsertColumn(0, "Name", wxLIST_FORMAT_LEFT, 100);
    list->InsertColumn(1, "Key", wxLIST_FORMAT_LEFT, 100);
    const char* keys[] = {"gone", "d", "b", "a", "c", "b"};
    for (long i = 0; i < 6; ++i) {
        // Names run from r-1 to r4, so after row 0 is deleted each name matches its row.
        list->InsertItem(i, "r" + std::to_string(i - 1));
        list->SetItem(i, 1, keys[i]);
        list->SetItemImage(i, static_cast<int>(i % 2));
    }
    list->SetUseRowImages(true);
    list->SetupHeader();
    list->SetRenumber(false);
    // With renumbering off, the item data stay 1 to 5 for rows 0 to 4.
    list->DeleteItem(0);  // item data now one above every row's index
    list->SetRenumber(true);
    list->SetItemBackgroundColour(1, *wxRED);
    list->SetItemTextColour(3, *wxBLUE);
    list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    list->SetItemState(4, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // Before the sort: r0 has key d, r1 has b and a red background, r2 has a, r3 has c with blue
    // text and the focus, and r4 has b. r0 and r4 are selected.
    list->SetItemState(3, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);

    list->SortByColumn(1);
    struct Shown {
        std::string name;
        int image;
        bool selected;
        bool focused;
        wxColour background;
        wxColour text;
    };
    // Sorted by key the rows are a (r2), b (r1), b (r4) with the equal keys in their old order, c
    // (r3) and d (r0). Each row keeps the image it was given, (N + 1) mod 2 for rN.
    const Shown expected[] = {
        {"r2", 1, false, false, wxNullColour, wxNullColour},
        {"r1", 0, false, false, *wxRED, wxNullColour},
        {"r4", 1, true, false, wxNullColour, wxNullColour},
        {"r3", 0, false, true, wxNullColour, *wxBLUE},
        {"r0", 1, true, false, wxNullColour, wxNullColour},
    };
    ASSERT_EQ(5, list->GetItemCount());
    for (long row = 0; row < 5; ++row) {
        const Shown& e = expected[row];
        wxListItem item;
        item.SetId(row);
        item.SetMask(wxLIST_MASK_IMAGE);
        list->GetItem(item);
        EXPECT_EQ(e.name, list->GetItemText(row, 0).ToStdString()) << row;
        EXPECT_EQ(e.image, item.GetImage()) << row;
        EXPECT_EQ(e.selected, list->GetItemState(row, wxLIST_STATE_SELECTED) != 0) << row;
        EXPECT_EQ(e.focused, list->GetItemState(row, wxLIST_STATE_FOCUSED) != 0) << row;
        EXPECT_EQ(e.background.IsOk(), list->GetItemBackgroundColour(row).IsOk()) << row;
        if (e.background.IsOk()) {
            EXPECT_EQ(e.background, list->GetItemBackgroundColour(row)) << row;
        }
        EXPECT_EQ(e.text.IsOk(), list->GetItemTextColour(row).IsOk()) << row;
        if (e.text.IsOk()) {
            EXPECT_EQ(e.text, list->GetItemTextColour(row)) << row;
        }
        // After the sort the item data are renumbered to the row indices, even though they were
        // stale before it.
        EXPECT_EQ(row, static_cast<long>(list->GetItemData(row))) << row;
    }

    // The red row is drawn where it went, not where it was.
    list->Update();
    kvtest::PumpUi(200ms);
    const wxRect at = kvtest::OnScreen(*list);
    // Reads from the server one pixel four in from the row's right end, at mid-height.
    const auto pixelAtRowEnd = [&](long row) {
        wxRect rect;
        list->GetItemRect(row, rect);
        const kvtest::SRgbImage seen =
            kvtest::CXServer().Capture({at.x + rect.GetRight() - 4, at.y + rect.y + rect.height / 2, 1, 1});
        return seen.rgb;
    };
    EXPECT_EQ((std::vector<unsigned char>{255, 0, 0}), pixelAtRowEnd(1));
    // Row 0 now holds r2, which has no background colour, so it must not be drawn red.
    EXPECT_NE((std::vector<unsigned char>{255, 0, 0}), pixelAtRowEnd(0));
}

TEST_F(ControlsGuiTest, SortListHeadingsAreNeverCutAndHiddenColumnsStayHidden) {
    auto* list = new CSortList(frame, 1094, wxPoint(0, 0), wxSize(600, 200));
    list->InsertColumn(0, "Rank", wxLIST_FORMAT_LEFT, 80);
    list->InsertColumn(1, "Response Time", wxLIST_FORMAT_LEFT, 70);
    list->InsertColumn(2, "Anonymity", wxLIST_FORMAT_LEFT, 0);
    list->SetupHeader();
    ASSERT_NE(nullptr, list->Header().GetHeader());
    // 80 pixels is enough for "Rank", so that width is kept.
    EXPECT_EQ(80, list->GetColumnWidth(0)) << "a column wide enough keeps its width";
    // 70 pixels would cut "Response Time", so the column is widened to at least the width that
    // fits it.
    EXPECT_GE(list->GetColumnWidth(1), list->Header().FittingWidth("Response Time"));
    EXPECT_GT(list->Header().FittingWidth("Response Time"), 70) << "the case shows the fault it guards";
    // A column made 0 wide stays hidden.
    EXPECT_EQ(0, list->GetColumnWidth(2));
}

// Columns wider than the list and rows below it are reached through bars
// shown beside the rows, not only while the pointer moves over the list.
TEST_F(ControlsGuiTest, SortListShowsTheBarsThatReachItsLastColumnAndRow) {
    // On a panel: the frame would stretch a sole child over all of itself.
    auto* list = new CSortList(new wxPanel(frame), 1186, wxPoint(0, 0), wxSize(300, 120));
    const char* headings[] = {"Request No.", "Program", "Destination IP", "Destination Port"};
    // Four columns 120 wide make 480 pixels against a list 300 wide, and 30 rows overflow its 120
    // pixels of height.
    for (int column = 0; column < 4; ++column) list->InsertColumn(column, headings[column], wxLIST_FORMAT_LEFT, 120);
    for (long row = 0; row < 30; ++row) list->InsertItem(row, std::to_string(row + 1));
    list->SetupHeader();
    // The pump lets the list lay itself out before its view is read. The pointer never moves over
    // the list.
    kvtest::PumpUi(300ms);
    const kvtest::SListView view = kvtest::ReadListView(*list);
    ASSERT_GT(view.view.width, 0);
    ASSERT_GT(4 * 120, view.view.width) << "the case needs columns wider than the list";
    EXPECT_TRUE(view.horizontalBar) << "the last columns give no sign that they are there";
    EXPECT_TRUE(view.verticalBar) << "the rows below give no sign that they are there";
}

TEST_F(ControlsGuiTest, ColourLabelOpensItsTextOnlyWhenTakingClicks) {
    std::vector<std::string> opened;
    // Without SS_NOTIFY the label takes no clicks, so its text is never opened.
    auto* plain = new CColourLabel(frame, 1185, "http://a.example/");
    auto* link = new CColourLabel(frame, 1198, "http://b.example/", wxPoint(0, 30), wxDefaultSize,
                                  CStaticTextFlags::SS_NOTIFY);
    for (auto* label : {plain, link}) {
        // The opener receives the label's text; here it only records it.
        label->SetOpener([&](const std::string& text) { opened.push_back(text); });
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        label->ProcessWindowEvent(down);
    }
    EXPECT_EQ((std::vector<std::string>{"http://b.example/"}), opened);
    // SetLink(true) makes the plain label take clicks as well.
    plain->SetLink(true);
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    plain->ProcessWindowEvent(down);
    EXPECT_EQ(2u, opened.size());

    // Each setter returns the label, so the calls chain.
    link->SetTextColor(0xDD7B4E).SetBkColor(0xFFFEFD).SetFontBold(true).SetFontName("DejaVu Sans").SetFontSize(12);
    // Bold is weight 700, and size 12 is stored as height -12.
    EXPECT_EQ(700, link->Model().mFont.weight);
    EXPECT_EQ(-12, link->Model().mFont.height);
    // The brush takes the background colour.
    EXPECT_EQ(0xFFFEFDu, link->Model().BrushColour());
    EXPECT_TRUE(link->LabelFont().IsOk());
}

TEST_F(ControlsGuiTest, ColourLabelTextFlashBlinksOnItsTimer) {
    auto* label = new CColourLabel(frame, wxID_ANY, "Warning: ");
    label->FlashText(true);
    // The label's own timer blinks it: first empty, then the text again, each within two seconds.
    EXPECT_TRUE(kvtest::PumpUiUntil([&] { return label->GetLabel().empty(); }, 2s));
    EXPECT_TRUE(kvtest::PumpUiUntil([&] { return label->GetLabel() == "Warning: "; }, 2s));
    label->FlashText(false);
    // Stopping puts the text back at once, whichever phase the blink was in.
    EXPECT_EQ("Warning: ", label->GetLabel());
}

TEST_F(ControlsGuiTest, ZonesAndGroupBoxesPaintAndZonesReportClicks) {
    bool mixed = false;
    // The source answers whether mixing is allowed, and here it answers false.
    CRoundGroupBox::SetMixChainSource([&] { return mixed; });
    auto* box = new CRoundGroupBox(frame, 1234, "Chain Activity", wxPoint(10, 10), wxSize(200, 120));
    auto* empty = new CRoundGroupBox(frame, wxID_ANY, "", wxPoint(220, 10), wxSize(100, 80));
    auto* zone = new CTransparentStatic(frame, 1239, "", wxPoint(20, 20), wxSize(80, 30));
    auto* text = new CTransparentStatic(frame, 1236, "This is a listing", wxPoint(20, 60), wxSize(80, 40),
                                        CStaticTextFlags::SS_CENTER);
    EXPECT_FALSE(CRoundGroupBox::MixChainAllowed());
    // Painting each control once runs its drawing code under the failing assertion handler.
    for (wxWindow* w : std::initializer_list<wxWindow*>{box, empty, zone, text}) {
        w->Refresh();
        w->Update();
    }
    int clicks = 0;
    frame->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) { clicks += e.GetId() == 1239; });
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition({3, 3});
    // A release at (3,3) on the zone reaches the frame as a button event with id 1239.
    zone->ProcessWindowEvent(up);
    EXPECT_EQ(1, clicks);
    // With the source cleared, MixChainAllowed answers true.
    CRoundGroupBox::SetMixChainSource({});
    EXPECT_TRUE(CRoundGroupBox::MixChainAllowed());
}

// A box comes over the window the user works in, the newest one on the
// screen, and leaves it on top: over the application's first window it
// raised that one over the newer one when it closed.
TEST_F(ControlsGuiTest, MessageBoxLeavesTheNewestWindowOnTop) {
    // SetMessageBoxHandler returns the handler it replaces, and the case puts that handler back at
    // the end.
    const platform::MessageBoxHandler previous = platform::SetMessageBoxHandler(nullptr);
    wxboxes::Install();
    frame->SetBackgroundColour(*wxRED);
    // A newer frame at the same place covers the red first frame, and it is green so that one
    // pixel tells which frame is on top.
    auto* newer = new wxFrame(nullptr, wxID_ANY, "newer", wxPoint(0, 0), wxSize(500, 400));
    newer->SetBackgroundColour(*wxGREEN);
    newer->Show();
    // The case waits until the newer frame is on the screen before the box is asked for.
    ASSERT_TRUE(kvtest::PumpUiUntil([&] { return newer->IsShownOnScreen(); }, 5s));
    kvtest::PumpUi(200ms);
    constexpr unsigned kReturn = 0xff0d;
    wxTimer answer;
    // The box's modal loop holds the case, so a timer presses Return 700 milliseconds in to answer
    // it.
    answer.Bind(wxEVT_TIMER, [](wxTimerEvent&) { kvtest::PressKeyOnScreen(kReturn); });
    answer.StartOnce(700);
    // On the GUI thread the box is shown at once and its answer returned, and Return gives IDOK.
    EXPECT_EQ(platform::MessageBox(nullptr, "Please enter an integer.", "controls", platform::MB_OK), platform::IDOK);
    kvtest::PumpUi(300ms);
    const wxRect at = kvtest::OnScreen(*newer);
    const kvtest::SRgbImage seen = kvtest::CXServer().Capture({at.x + at.width / 2, at.y + at.height / 2, 1, 1});
    ASSERT_EQ(seen.rgb.size(), 3u);
    EXPECT_EQ(seen.rgb[0], 0) << "the first window came over the newer one";
    EXPECT_EQ(seen.rgb[1], 255);
    newer->Destroy();
    platform::SetMessageBoxHandler(previous);
}

// Boxes the engine asks for come one after another, each over the window:
// shown at once, the second box raised that window over the first one,
// which then waited for a click the user could not give.
TEST_F(ControlsGuiTest, EngineBoxesComeOneAfterAnotherOverTheWindow) {
    const platform::MessageBoxHandler previous = platform::SetMessageBoxHandler(nullptr);
    wxboxes::Install();
    frame->SetBackgroundColour(*wxRED);
    frame->Refresh();
    kvtest::PumpUi(200ms);
    // Asked for on another thread, each box is answered at once with IDOK and only queued for the
    // GUI thread, so the thread ends before either box is shown.
    std::thread engine([] {
        for (const char* text : {"toolbar comunicator error", "The specified port is used"}) {
            EXPECT_EQ(platform::IDOK, platform::MessageBox(nullptr, text, "Kavelin", platform::MB_OK));
        }
    });
    engine.join();
    const wxRect at = kvtest::OnScreen(*frame);
    // True while the middle of the red frame is not covered by a box.
    const auto frameShows = [&] {
        const kvtest::SRgbImage seen = kvtest::CXServer().Capture({at.x + at.width / 2, at.y + at.height / 2, 1, 1});
        return seen.rgb.size() == 3 && seen.rgb[0] == 255 && seen.rgb[1] == 0 && seen.rgb[2] == 0;
    };
    constexpr unsigned kReturn = 0xff0d;
    std::vector<bool> boxShown;
    int answered = 0;
    wxTimer answer;
    // Every 700 milliseconds the timer notes whether a box covers the frame, then presses Return
    // to answer it.
    answer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        boxShown.push_back(!frameShows());
        ++answered;
        kvtest::PressKeyOnScreen(kReturn);
    });
    answer.Start(700);
    kvtest::PumpUiUntil([&] { return answered == 3; }, 5s);
    answer.Stop();
    kvtest::PumpUi(300ms);
    // Ticks one and two each find a box, and the third finds the frame uncovered. So the boxes
    // came one at a time and both were answered.
    EXPECT_EQ((std::vector<bool>{true, true, false}), boxShown) << "a box the user cannot see waits for a click";
    EXPECT_TRUE(frameShows());
    platform::SetMessageBoxHandler(previous);
}

// A box naming a path shows it whatever bytes the path holds: text that
// was not UTF-8 left the whole box empty.
TEST_F(ControlsGuiTest, BoxTextsShowPathsThatAreNotUtf8) {
    // The cases are: empty text, plain text, and valid multibyte text, all unchanged; a single
    // byte that starts no sequence, which becomes one U+FFFD; and a case that begins with such a
    // byte, then a valid pair, then a sequence cut short after two bytes, which yields one U+FFFD
    // for each of its bytes.
    const struct {
        std::string bytes;
        wxString shown;
    } cases[] = {
        {"", ""},
        {"plain /tmp/a b", "plain /tmp/a b"},
        {"/tmp/\xc3\xa9\xe4\xb8\xad\xe6\x96\x87",
         wxString::FromUTF8("/tmp/\xc3\xa9\xe4\xb8\xad\xe6\x96\x87")},
        {"Root \"/tmp/lat\xe9\" cannot be used", wxString::FromUTF8("Root \"/tmp/lat\xef\xbf\xbd\" cannot be used")},
        {"\xe9\xc3\xa9\xe4\xb8", wxString::FromUTF8("\xef\xbf\xbd\xc3\xa9\xef\xbf\xbd\xef\xbf\xbd")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(wxboxes::Shown(c.bytes), c.shown);
    }
}

// The standard file dialogs come on the screen over the window and answer
// with the file the user names: without a toolkit dialog every request was
// answered as cancelled, so the buttons that ask for a file did nothing.
TEST_F(ControlsGuiTest, FileDialogsComeOverTheWindowAndAnswerTheNamedFile) {
    struct Case {
        platform::FileDialogKind kind;
        const char* typed;
    };
    // A save and an open. The open needs kept.txt to exist, and the save name is new, so no
    // overwrite question comes.
    const Case cases[] = {{platform::FileDialogKind::Save, "saved.txt"}, {platform::FileDialogKind::Open, "kept.txt"}};
    const platform::FileDialogHandler previous = platform::SetFileDialogHandler(nullptr);
    wxboxes::Install();
    // kept.txt is made in the case's root, which becomes the working folder because the dialog
    // opens there.
    std::ofstream(root() / "kept.txt") << "kept";
    // The working folder is saved so it can be restored after the cases.
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(root());
    frame->SetBackgroundColour(*wxRED);
    frame->Refresh();
    kvtest::PumpUi(200ms);
    const wxRect at = kvtest::OnScreen(*frame);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        bool covered = false;
        wxTimer answer;
        // A second after the dialog is asked for, the timer checks that the middle of the red
        // frame is covered, types the name key by key and presses Return.
        answer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            const kvtest::SRgbImage seen = kvtest::CXServer().Capture({at.x + at.width / 2, at.y + at.height / 2, 1, 1});
            covered = seen.rgb.size() == 3 && !(seen.rgb[0] == 255 && seen.rgb[1] == 0 && seen.rgb[2] == 0);
            // For these letters and the dot, each character's code is its X keysym.
            for (const char* key = c.typed; *key; ++key) kvtest::PressKeyOnScreen(static_cast<unsigned char>(*key));
            kvtest::PumpUi(300ms);
            constexpr unsigned kReturn = 0xff0d;
            kvtest::PressKeyOnScreen(kReturn);
        });
        answer.StartOnce(1000);
        platform::FileDialogRequest request;
        request.kind = c.kind;
        // "*.*" is a pattern, so the dialog starts with no name, and the filter lists every file.
        request.fileName = "*.*";
        request.filter = "All Files (*.*)";
        request.flags = platform::OFN_HIDEREADONLY | platform::OFN_OVERWRITEPROMPT;
        const std::optional<std::filesystem::path> chosen = platform::ShowFileDialog(request);
        EXPECT_TRUE(covered) << "no dialog came over the window";
        ASSERT_TRUE(chosen.has_value());
        // Both paths go through weakly_canonical, so the dialog's path and the root's own spelling
        // of it compare equal.
        EXPECT_EQ(std::filesystem::weakly_canonical(*chosen), std::filesystem::weakly_canonical(root() / c.typed));
        kvtest::PumpUi(200ms);
    }
    std::filesystem::current_path(cwd);
    platform::SetFileDialogHandler(previous);
}

}  // namespace
