#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/ui/AnimationRecorder.h"
#include "platform/ui/Color.h"

namespace ui {

// A transition added to a layer ("cube" from "fromRight" over 0.5 s, "fade", ...). Transitions
// end at once; they are kept so that tests and the renderer can see what was asked.
struct Transition {
    std::string type;
    std::string subtype;
    double duration = 0;
    bool operator==(const Transition&) const = default;
};

// The drawing attributes of a view: corners, border, clipping, and the animations added to it.
class Layer {
  public:
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius) { cornerRadius_ = radius; }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width) { borderWidth_ = width; }
    const Color& borderColor() const { return borderColor_; }
    void setBorderColor(const Color& color) { borderColor_ = color; }
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks) { masksToBounds_ = masks; }

    void addAnimation(const Transition& transition, const std::string& key) {
        animations_.emplace_back(key, transition);
        AnimationRecorder::shared().record(
            {"transition", transition.type, transition.subtype, transition.duration});
    }
    const std::vector<std::pair<std::string, Transition>>& animations() const {
        return animations_;
    }
    void removeAllAnimations() { animations_.clear(); }

  private:
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    Color borderColor_ = Color::black();
    bool masksToBounds_ = false;
    std::vector<std::pair<std::string, Transition>> animations_;
};

}  // namespace ui
