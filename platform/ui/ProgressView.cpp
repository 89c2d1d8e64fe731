#include "platform/ui/ProgressView.h"

#include <algorithm>
#include <cmath>

namespace ui {

void ProgressView::setProgress(double progress, bool) {
    progress_ = std::isnan(progress) ? 0 : std::clamp(progress, 0.0, 1.0);
}

Color ProgressView::progressTintColor() const {
    return progressTint_ ? *progressTint_ : tintColor();
}

}  // namespace ui
