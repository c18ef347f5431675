/*
 * Computes where the How window stands while it grows. Each Tick adds a step to each side, clamps
 * that side to its full size, and recentres the result on the desktop.
 */
#include "wizard/CWizHowModel.h"

#include <algorithm>

namespace wizard {

CWizHowModel::CWizHowModel(int fullWidth, int fullHeight, const SRect& desktop)
    : fullWidth_(fullWidth), fullHeight_(fullHeight), desktop_(desktop) {}

CWizHowModel::SRect CWizHowModel::Centred(int width, int height) const {
    // Integer halving: on a 100-wide desktop at x 0, a 33-wide window gets x = (100 - 33) / 2 =
    // 33.
    return {desktop_.x + (desktop_.width - width) / 2, desktop_.y + (desktop_.height - height) / 2, width, height};
}

CWizHowModel::SRect CWizHowModel::Region() const {
    constexpr int kLeft = 14, kTop = 14, kRight = 10, kBottom = 5;
    return {kLeft, kTop, std::max(fullWidth_ - kLeft - kRight, 0), std::max(fullHeight_ - kTop - kBottom, 0)};
}

CWizHowModel::SRect CWizHowModel::Start() const { return Centred(0, 0); }

CWizHowModel::SRect CWizHowModel::Tick(int width, int height) {
    const SRect next = Centred(std::min(width + widthStep_, fullWidth_), std::min(height + heightStep_, fullHeight_));
    if (height >= fullHeight_) heightStep_ = 0;
    if (width >= fullWidth_) {
        widthStep_ = 0;
        running_ = false;
    }
    return next;
}

}  // namespace wizard
