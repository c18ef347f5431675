/*
 * Load routes picture bytes through a size check and a GIF scan: an animated GIF has each frame
 * decoded into 0xAARRGGBB pixels and queued in mPlayback, and anything else becomes one still
 * pixel buffer. PrepareSurface then sizes the control and playback and sets mLoaded, which Draw
 * and SetBkColor require. Draw either starts ThreadMain, which loops show, wait for the delay,
 * dispose and advance, or draws the still once. Stop ends the thread through mExit, mExitSignalled
 * and the condition variable, then joins it; UnLoad always stops before clearing. OnPaint copies
 * the surface, or the part named by mPaintRect, to the screen.
 */
#include "controls/CAnimatedGifStatic.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <vector>

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "controls/CGifScanner.h"
#include "controls/CPictureBounds.h"
#include "controls/CPictureImage.h"
#include "controls/PressKeys.h"
#include "platform/Resource.h"

namespace {

COLORREF FromWx(const wxColour& c) {
    return RGB(c.Red(), c.Green(), c.Blue());
}

// The picture as 0xAARRGGBB pixels of the given size (scaled when its own
// size differs); transparent where its mask or alpha says so.
std::vector<std::uint32_t> PixelsOf(wxImage image, int width, int height) {
    std::vector<std::uint32_t> pixels;
    if (!image.IsOk() || width <= 0 || height <= 0) {
        return pixels;
    }
    if (image.GetWidth() != width || image.GetHeight() != height) {
        image.Rescale(width, height);
    }
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    const bool masked = image.HasMask();
    const unsigned char mr = image.GetMaskRed(), mg = image.GetMaskGreen(), mb = image.GetMaskBlue();
    // The product is taken in size_t so large sides do not overflow int before the buffer is
    // sized.
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    pixels.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char r = rgb[3 * i], g = rgb[3 * i + 1], b = rgb[3 * i + 2];
        // Alpha is cut at 128: alpha 127 becomes fully transparent and 128 fully opaque; a pixel
        // matching the mask colour is transparent whatever its alpha.
        bool opaque = alpha ? alpha[i] >= 128 : true;
        if (masked && r == mr && g == mg && b == mb) {
            opaque = false;
        }
        // For example, opaque r=0x12, g=0x34, b=0x56 packs to 0xFF123456.
        pixels[i] = (opaque ? 0xFF000000u : 0u) | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
    }
    return pixels;
}

}  // namespace

CAnimatedGifStatic::CAnimatedGifStatic(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                       long style) {
    Create(parent, id, pos, size, style);
}

CAnimatedGifStatic::~CAnimatedGifStatic() {
    // UnLoad stops and joins the animation thread here, before the members it draws into are
    // destroyed.
    UnLoad();
}

bool CAnimatedGifStatic::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                long style) {
    // The toolkit does not erase the background before OnPaint, which draws the surface itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The Tab-stop bit is kept only in mTabStop and taken out of the style handed to the toolkit,
    // where the same bit could carry a toolkit meaning.
    mTabStop = (style & kTabStop) != 0;
    if (!wxControl::Create(parent, id, pos, size, (style & ~kTabStop) | wxBORDER_NONE)) {
        return false;
    }
    Bind(wxEVT_PAINT, &CAnimatedGifStatic::OnPaint, this);
    Bind(wxEVT_DESTROY, &CAnimatedGifStatic::OnDestroy, this);
    Bind(wxEVT_LEFT_UP, &CAnimatedGifStatic::OnLeftUp, this);
    Bind(wxEVT_KEY_DOWN, &CAnimatedGifStatic::OnKeyDown, this);
    return true;
}

bool CAnimatedGifStatic::Load(std::span<const std::uint8_t> bytes) {
    // Any earlier picture is dropped first, stopping its thread, so every path that returns false
    // leaves mLoaded false.
    UnLoad();
    // The surface is made at the declared screen size: too large, nothing
    // is made.
    if (!CPictureBounds::Acceptable(bytes)) {
        return false;
    }
    if (!CGifScanner::IsGif(bytes)) {
        return LoadStill(bytes);
    }
    mIsGif = true;
    const auto layout = CGifScanner::Scan(bytes);
    if (!layout || layout->frames.empty()) {
        mIsGif = false;
        return false;
    }
    mPictureWidth = layout->width;
    mPictureHeight = layout->height;
    // A one-frame GIF is shown as a still but keeps mIsGif true; the sizes just set are replaced
    // by the decoded image's.
    if (layout->frames.size() == 1) {
        return LoadStill(bytes);
    }
    std::vector<CGifPlayback::Frame> frames;
    for (const auto& f : layout->frames) {
        const auto gif = CGifScanner::FrameGif(bytes, *layout, f);
        // A frame that fails to decode is skipped and the animation plays the rest; the load fails
        // only when no frame decodes.
        auto pixels = PixelsOf(CPictureImage::Decode(gif), f.width, f.height);
        if (pixels.empty()) {
            continue;
        }
        frames.push_back({f.left, f.top, f.width, f.height, f.delay, f.disposal, std::move(pixels)});
    }
    // An empty frame list or a scanned screen size of 0 fails the load and clears what was set
    // above.
    if (frames.empty() || !PrepareSurface(layout->width, layout->height)) {
        UnLoad();
        return false;
    }
    // No thread runs yet, since UnLoad joined it, but mPlayback is still touched only under
    // mSurfaceLock.
    std::lock_guard lock(mSurfaceLock);
    for (auto& frame : frames) {
        mPlayback.AddFrame(std::move(frame));
    }
    return true;
}

bool CAnimatedGifStatic::LoadStill(std::span<const std::uint8_t> bytes) {
    const wxImage image = CPictureImage::Decode(bytes);
    if (!image.IsOk()) {
        UnLoad();
        return false;
    }
    mPictureWidth = image.GetWidth();
    mPictureHeight = image.GetHeight();
    // The still is kept at the picture's own size, so Draw writes it unscaled at (0, 0).
    mStill = PixelsOf(image, mPictureWidth, mPictureHeight);
    return PrepareSurface(mPictureWidth, mPictureHeight);
}

bool CAnimatedGifStatic::Load(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return Load(bytes);
}

bool CAnimatedGifStatic::LoadFromResource(unsigned id, std::string_view type) {
    // The number is turned into its resource-name form and handled by the named overload.
    return LoadFromResource(platform::ResourceNumber(id), type);
}

bool CAnimatedGifStatic::LoadFromResource(std::string_view name, std::string_view type) {
    // FindResource takes the type first, the reverse of this method's order.
    const auto bytes = platform::FindResource(type, name);
    if (!bytes || bytes->empty()) {
        UnLoad();
        return false;
    }
    // The control keeps its own copy of nothing but decoded frames.
    return Load(*bytes);
}

bool CAnimatedGifStatic::PrepareSurface(int width, int height) {
    if (width <= 0 || height <= 0) {
        return false;
    }
    SetSize(wxDefaultCoord, wxDefaultCoord, width, height, wxSIZE_USE_EXISTING);
    InvalidateBestSize();
    std::lock_guard lock(mSurfaceLock);
    // The two system colours are read on every load, so a theme change shows from the next load.
    mPlayback.Reset(width, height, FromWx(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)),
                    FromWx(wxSystemSettings::GetColour(wxSYS_COLOUR_MENU)));
    mLoaded = true;
    return true;
}

void CAnimatedGifStatic::Draw() {
    if (!mLoaded) {
        return;
    }
    if (IsAnimatedGIF()) {
        // A thread already started makes Draw do nothing; only after Stop or UnLoad has joined it
        // does Draw start a fresh one.
        if (mThread.joinable()) {
            return;
        }
        {
            std::lock_guard lock(mEventLock);
            // Cleared before the thread starts, so Stop's wait cannot see a true left by an
            // earlier run.
            mThreadDone = false;
        }
        // Set here as well as in ThreadMain, so IsPlaying is true as soon as Draw returns.
        mPlaying = true;
        mThread = std::thread(&CAnimatedGifStatic::ThreadMain, this);
        return;
    }
    {
        std::lock_guard lock(mSurfaceLock);
        mPlayback.Draw(0, 0, mPictureWidth, mPictureHeight, mStill);
    }
    Refresh(false);
}

void CAnimatedGifStatic::ThreadMain() {
    mPlaying = true;
    {
        std::lock_guard lock(mSurfaceLock);
        mPlayback.Dispose();
    }
    while (!mExit) {
        unsigned delay;
        {
            std::lock_guard lock(mSurfaceLock);
            mPlayback.ShowCurrent();
            delay = mPlayback.DelayMs();
        }
        // The repaint is queued to the GUI thread with CallAfter, as this thread only writes the
        // surface.
        CallAfter([this] { Refresh(false); });
        {
            std::unique_lock lock(mEventLock);
            // The wait ends early once Stop sets mExitSignalled, so a 2000 ms frame delay does not
            // hold Stop for 2000 ms.
            mEventCv.wait_for(lock, std::chrono::milliseconds(delay), [this] { return mExitSignalled; });
        }
        // A timeout and a signal both end the wait; on exit the frame is neither disposed nor
        // advanced.
        if (mExit) {
            break;
        }
        std::lock_guard lock(mSurfaceLock);
        mPlayback.Dispose();
        mPlayback.Advance();
    }
    mPlaying = false;
    std::lock_guard lock(mEventLock);
    // Set under mEventLock before the notify, so Stop's predicate wait sees it.
    mThreadDone = true;
    mEventCv.notify_all();
}

void CAnimatedGifStatic::Stop() {
    mPlaying = false;
    mExit = true;
    {
        std::unique_lock lock(mEventLock);
        mExitSignalled = true;
        mEventCv.notify_all();
        if (mThread.joinable()) {
            mEventCv.wait_for(lock, std::chrono::milliseconds(kStopWaitMs), [this] { return mThreadDone; });
        }
    }
    // Joined even past the wait: the thread draws into the surface.
    if (mThread.joinable()) {
        mThread.join();
    }
    std::lock_guard lock(mEventLock);
    // Both flags are cleared only after the join, so the next Draw starts a thread that does not
    // exit at once.
    mExitSignalled = false;
    mExit = false;
}

void CAnimatedGifStatic::UnLoad() {
    // The thread must be gone before mPlayback is cleared, since it renders into it.
    Stop();
    {
        std::lock_guard lock(mSurfaceLock);
        mPlayback.Clear();
    }
    mStill.clear();
    mIsGif = false;
    mLoaded = false;
    mPictureWidth = mPictureHeight = 0;
    mPaintRect = wxRect();
}

void CAnimatedGifStatic::SetBkColor(COLORREF colour) {
    if (!mLoaded) {
        return;
    }
    std::lock_guard lock(mSurfaceLock);
    mPlayback.SetBackground(colour);
    mPlayback.Fill(colour);
}

COLORREF CAnimatedGifStatic::GetBkColor() const {
    std::lock_guard lock(mSurfaceLock);
    return mPlayback.Background();
}

int CAnimatedGifStatic::GetFrameCount() const {
    // Anything that is not a GIF reports 0 frames, whatever mPlayback holds.
    if (!mIsGif) {
        return 0;
    }
    std::lock_guard lock(mSurfaceLock);
    return static_cast<int>(mPlayback.FrameCount());
}

bool CAnimatedGifStatic::IsAnimatedGIF() const {
    return GetFrameCount() > 1;
}

std::uint32_t CAnimatedGifStatic::SurfacePixel(int x, int y) const {
    std::lock_guard lock(mSurfaceLock);
    return mPlayback.PixelAt(x, y);
}

wxSize CAnimatedGifStatic::DoGetBestSize() const {
    // 16 by 16 until a picture is loaded.
    return mLoaded ? wxSize(mPictureWidth, mPictureHeight) : wxSize(16, 16);
}

void CAnimatedGifStatic::OnPaint(wxPaintEvent&) {
    // The paint DC is made before any early return, as a paint handler must create one even when
    // it draws nothing.
    wxPaintDC dc(this);
    wxImage shown;
    {
        std::lock_guard lock(mSurfaceLock);
        const int w = mPlayback.Width(), h = mPlayback.Height();
        if (w <= 0 || h <= 0) {
            return;
        }
        wxRect part(0, 0, w, h);
        if (!mPaintRect.IsEmpty()) {
            // The paint rect is clipped to the surface: on a 40x30 surface, (30, 20, 20, 20) gives
            // (30, 20, 10, 10), whose top-left is drawn at the control's origin.
            part = mPaintRect.Intersect(wxRect(0, 0, w, h));
            if (part.IsEmpty()) {
                return;
            }
        }
        // Pixels are copied into a private image while the lock is held, and drawn after it is
        // released, so the animation thread waits only for the copy; the alpha byte is dropped.
        shown.Create(part.width, part.height, false);
        unsigned char* out = shown.GetData();
        for (int y = 0; y < part.height; ++y) {
            for (int x = 0; x < part.width; ++x) {
                const std::uint32_t p = mPlayback.PixelAt(part.x + x, part.y + y);
                *out++ = static_cast<unsigned char>(p >> 16);
                *out++ = static_cast<unsigned char>(p >> 8);
                *out++ = static_cast<unsigned char>(p);
            }
        }
    }
    dc.DrawBitmap(wxBitmap(shown), 0, 0);
}

void CAnimatedGifStatic::OnDestroy(wxWindowDestroyEvent& event) {
    // Only this control's own destruction stops the thread; the event is skipped so the toolkit's
    // handling goes on.
    if (event.GetEventObject() == this) {
        Stop();
    }
    event.Skip();
}

void CAnimatedGifStatic::OnLeftUp(wxMouseEvent& event) {
    // Skipped first so other handlers still see the release; a click counts only when released
    // inside the control.
    event.Skip();
    if (!GetClientRect().Contains(event.GetPosition())) {
        return;
    }
    Click();
}

void CAnimatedGifStatic::OnKeyDown(wxKeyEvent& event) {
    // Keys click only a control made with kTabStop and only while it is enabled; any other key
    // goes on to the toolkit.
    if (mTabStop && IsPressKey(event) && IsEnabled()) {
        Click();
        return;
    }
    event.Skip();
}

void CAnimatedGifStatic::Click() {
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    ProcessWindowEvent(click);
}
