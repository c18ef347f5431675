/*
 * Holds the window-free arithmetic for the custom tooltip: splitting its text into lines and
 * placing its rectangle near the control and on the screen.
 */
#include "controls/CTipLayout.h"

std::vector<std::string> CTipLayout::Lines(std::string_view text) {
    // Starts with one empty line, so empty text still yields one line. A trailing "\n" adds an
    // empty last line, which counts in the tip's height.
    std::vector<std::string> lines(1);
    for (const char c : text) {
        // A "\r" is dropped wherever it stands, not only before "\n".
        if (c == '\r') {
            continue;
        }
        if (c == '\n') {
            lines.emplace_back();
        } else {
            lines.back().push_back(c);
        }
    }
    return lines;
}

CTipLayout::Rect CTipLayout::Place(int cursorX, int cursorY, int controlTop, int controlBottom, int textExtent,
                                   int lineCount, int lineHeight, const Screen& screen) {
    const int width = textExtent + 2;
    const int height = lineCount * lineHeight + 4;
    const int screenBottom = screen.top + screen.height;
    const bool fitsAbove = controlTop - height >= screen.top;
    const bool fitsBelow = controlBottom + height <= screenBottom;
    // The middle is found with integer division; a cursor exactly on it counts as the upper half,
    // so the tip goes below.
    bool above = cursorY > (controlTop + controlBottom) / 2;
    // The side changes only when the other side fits. A tip that fits neither side stays on the
    // side the cursor chose.
    if (above && !fitsAbove && fitsBelow) {
        above = false;
    } else if (!above && !fitsBelow && fitsAbove) {
        above = true;
    }
    Rect r;
    if (above) {
        r.bottom = controlTop;
        r.top = r.bottom - height;
    } else {
        r.top = controlBottom;
        r.bottom = r.top + height;
    }
    r.left = cursorX;
    r.right = r.left + width + 20;
    const int screenRight = screen.left + screen.width;
    // With the screen at x 0 and 1920 wide, cursor x 1900 and extent 100, right is 1900 + 102 + 20
    // = 2022. The shift is 1920 - 2022 - 25 = -127, which gives left 1773 and right 1895.
    if (r.right > screenRight - 25) {
        const int shift = screenRight - r.right - 25;
        r.left += shift;
        r.right += shift;
    }
    // Checked after the right edge, so a tip wider than the screen keeps its left edge on the
    // screen and runs past the right edge.
    if (r.left < screen.left) {
        const int shift = screen.left - r.left;
        r.left += shift;
        r.right += shift;
    }
    return r;
}
