/*
 * Reads windows and pixels straight from the X server over an XCB connection opened beside the
 * toolkit's own. The constructor syncs the toolkit's display first, so that what the toolkit just
 * mapped or moved has already reached the server, then connects to the same display name. Window
 * and MoveFrame act on a top-level X window id. Capture reads the root window's pixels and turns
 * them into RGB, using the root visual's channel masks and the pixmap format for the image's
 * depth. X failures are thrown as std::runtime_error.
 */
#include "CXServer.h"

#include <gdk/gdk.h>
#include <gdk/gdkx.h>
#include <xcb/xcb.h>

#include <bit>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "XReply.h"

namespace kvtest {
namespace {

// Frees the error that XCB handed over. A null error, where a reply failed without one, is
// reported as code 0.
std::runtime_error XFailure(const std::string& what, xcb_generic_error_t* error) {
    const int code = error ? error->error_code : 0;
    std::free(error);
    return std::runtime_error("X server: " + what + " failed (error " + std::to_string(code) + ")");
}

// Scales the bits of one colour channel to 0..255.
struct SChannel {
    std::uint32_t mask;
    int shift;
    std::uint32_t max;

    // Example: a 16-bit red mask 0xF800 gives shift 11 and max 31, so a raw 31 becomes 255 and a
    // raw 16 becomes 16*255/31 = 131. A zero mask sets max to 1, which avoids dividing by zero,
    // and Of then yields 0.
    explicit SChannel(std::uint32_t m)
        : mask(m), shift(m ? std::countr_zero(m) : 0), max(m ? (m >> shift) : 1) {}
    unsigned char Of(std::uint32_t pixel) const {
        return static_cast<unsigned char>(((pixel & mask) >> shift) * 255u / max);
    }
};

// Searches every depth's visuals for the one with this id. Returns nullptr when none matches.
const xcb_visualtype_t* FindVisual(const xcb_screen_t& screen, xcb_visualid_t id) {
    for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == id) return visuals.data;
        }
    }
    return nullptr;
}

// Returns the first pixmap format listed for this depth, which gives bits per pixel and row
// padding.
const xcb_format_t* FindFormat(const xcb_setup_t& setup, std::uint8_t depth) {
    for (auto formats = xcb_setup_pixmap_formats_iterator(&setup); formats.rem; xcb_format_next(&formats)) {
        if (formats.data->depth == depth) return formats.data;
    }
    return nullptr;
}

}  // namespace

void CXServer::SDisconnect::operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }

CXServer::CXServer() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) throw std::runtime_error("the toolkit is not on an X display");
    // Whatever the toolkit asked for (map, move, resize) is done before we look.
    gdk_display_sync(display);
    // xcb_connect stores the display name's screen number in mScreen. It returns a connection
    // object even when it fails, so the code tests for an error rather than for null.
    mConnection.reset(xcb_connect(gdk_display_get_name(display), &mScreen));
    if (xcb_connection_has_error(mConnection.get())) {
        throw std::runtime_error(std::string("cannot connect to X display ") + gdk_display_get_name(display));
    }
}

CXServer::~CXServer() = default;

SXWindow CXServer::Window(std::uint32_t id) {
    xcb_connection_t* c = mConnection.get();
    // Both requests are sent before either reply is awaited, so the two answers cost one round
    // trip.
    const auto attributesCookie = xcb_get_window_attributes(c, id);
    const auto geometryCookie = xcb_get_geometry(c, id);
    xcb_generic_error_t* error = nullptr;
    const auto attributes = TakeReply(xcb_get_window_attributes_reply(c, attributesCookie, &error));
    if (!attributes) throw XFailure("reading window attributes", error);
    const auto geometry = TakeReply(xcb_get_geometry_reply(c, geometryCookie, &error));
    if (!geometry) throw XFailure("reading window geometry", error);
    // Geometry x and y count from the parent, which can be a window manager's frame. Translating
    // the window's origin to the root gives its place on the screen.
    const auto place = TakeReply(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, id, geometry->root, 0, 0), &error));
    if (!place) throw XFailure("placing the window on the screen", error);
    return {attributes->map_state == XCB_MAP_STATE_VIEWABLE,
            {place->dst_x, place->dst_y, geometry->width, geometry->height}};
}

void CXServer::MoveFrame(std::uint32_t id, int x, int y) {
    xcb_connection_t* c = mConnection.get();
    xcb_window_t frame = id;
    // Climbs to the ancestor just under the root, and gives up after 16 steps. A window directly
    // under the root is its own frame.
    for (int depth = 0; depth < 16; ++depth) {
        xcb_generic_error_t* error = nullptr;
        const auto tree = TakeReply(xcb_query_tree_reply(c, xcb_query_tree(c, frame), &error));
        if (!tree) throw XFailure("finding the window's frame", error);
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) break;
        frame = tree->parent;
    }
    // A window manager would take the move over and tell the toolkit; while
    // the frame is override-redirect, the move goes straight through.
    const std::uint32_t overrideRedirect[] = {1};
    const std::uint32_t managed[] = {0};
    const std::uint32_t place[] = {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)};
    // Sets override-redirect, moves the frame, then clears override-redirect. Only the checked
    // clear is waited for, and waiting on it flushes the move first.
    xcb_change_window_attributes(c, frame, XCB_CW_OVERRIDE_REDIRECT, overrideRedirect);
    xcb_configure_window(c, frame, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_change_window_attributes_checked(c, frame, XCB_CW_OVERRIDE_REDIRECT, managed));
    if (error) throw XFailure("moving the window's frame", error);
}

SRgbImage CXServer::Capture(const SScreenRect& area) {
    xcb_connection_t* c = mConnection.get();
    const xcb_setup_t& setup = *xcb_get_setup(c);
    auto screens = xcb_setup_roots_iterator(&setup);
    for (int i = 0; i < mScreen && screens.rem; ++i) xcb_screen_next(&screens);
    if (!screens.rem) throw std::runtime_error("X server: no screen " + std::to_string(mScreen));
    const xcb_screen_t& screen = *screens.data;
    // GetImage on the root needs a rectangle inside it, so only the part of area on the screen is
    // read.
    const SScreenRect shown = area.Intersect({0, 0, screen.width_in_pixels, screen.height_in_pixels});
    if (shown.Empty()) throw std::runtime_error("the window " + area.ToString() + " lies off the screen");

    xcb_generic_error_t* error = nullptr;
    const auto image = TakeReply(xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen.root, static_cast<std::int16_t>(shown.x),
                      static_cast<std::int16_t>(shown.y), static_cast<std::uint16_t>(shown.width),
                      static_cast<std::uint16_t>(shown.height), ~0u),
        &error));
    if (!image) throw XFailure("reading the screen's pixels", error);
    const xcb_visualtype_t* visual = FindVisual(screen, screen.root_visual);
    const xcb_format_t* format = FindFormat(setup, image->depth);
    // Only true-colour and direct-colour visuals carry the channel masks that SChannel reads.
    if (!visual || !format || (visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR &&
                               visual->_class != XCB_VISUAL_CLASS_DIRECT_COLOR)) {
        throw std::runtime_error("X server: the screen's pixel format is not a true-colour one");
    }
    // Accepts 16, 24 or 32 bits per pixel, so that each pixel fits the uint32_t built below.
    const int bytesPerPixel = format->bits_per_pixel / 8;
    if (bytesPerPixel < 2 || bytesPerPixel > 4) {
        throw std::runtime_error("X server: " + std::to_string(format->bits_per_pixel) + " bits per pixel");
    }
    const int pad = format->scanline_pad;
    // Each row is padded to scanline_pad bits. Example: width 3 at 24 bits with a 32-bit pad gives
    // 72 bits, rounded up to 96, which is a 12-byte stride.
    const int stride = (shown.width * format->bits_per_pixel + pad - 1) / pad * pad / 8;
    if (xcb_get_image_data_length(image.get()) < stride * shown.height) {
        throw std::runtime_error("X server: short image reply");
    }
    const SChannel red(visual->red_mask), green(visual->green_mask), blue(visual->blue_mask);
    const bool lsbFirst = setup.image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    const std::uint8_t* data = xcb_get_image_data(image.get());

    SRgbImage out{shown.width, shown.height, std::vector<unsigned char>(std::size_t(shown.width) * shown.height * 3)};
    unsigned char* rgb = out.rgb.data();
    for (int y = 0; y < shown.height; ++y) {
        const std::uint8_t* row = data + std::size_t(y) * stride;
        for (int x = 0; x < shown.width; ++x) {
            const std::uint8_t* bytes = row + std::size_t(x) * bytesPerPixel;
            std::uint32_t pixel = 0;
            // Builds the pixel most significant byte first, reading LSB-first data from its last
            // byte back. Example: LSB-first bytes 0x11 0x22 0x33 0x44 give 0x44332211.
            for (int b = 0; b < bytesPerPixel; ++b) {
                const int at = lsbFirst ? bytesPerPixel - 1 - b : b;
                pixel = (pixel << 8) | bytes[at];
            }
            *rgb++ = red.Of(pixel);
            *rgb++ = green.Of(pixel);
            *rgb++ = blue.Of(pixel);
        }
    }
    return out;
}

}  // namespace kvtest
