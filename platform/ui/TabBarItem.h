#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/StandIn.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"

namespace ui {

// The process-wide look of tab items, read by every tab bar when it refreshes its items. A
// state without a colour of its own shows the platform's default.
class TabBarItemAppearance {
  public:
    void setTitleTextColor(const Color& color, ControlState state) { titleColors_[state] = color; }
    std::optional<Color> titleTextColor(ControlState state) const {
        auto found = titleColors_.find(state);
        if (found == titleColors_.end()) return std::nullopt;
        return found->second;
    }
    void reset() { titleColors_.clear(); }

  private:
    std::map<ControlState, Color> titleColors_;
};

// What a controller shows as its tab in a tab bar. The images are shown with the rendering mode
// they carry.
class TabBarItem {
  public:
    static TabBarItemAppearance& appearance() {
        if (auto* standIn = ns::StandIn<TabBarItemAppearance>::current()) return *standIn;
        static TabBarItemAppearance shared;
        return shared;
    }

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title) { title_ = title; }
    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(const std::shared_ptr<Image>& image) { image_ = image; }
    const std::shared_ptr<Image>& selectedImage() const { return selectedImage_; }
    void setSelectedImage(const std::shared_ptr<Image>& image) { selectedImage_ = image; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

  private:
    std::string title_;
    std::shared_ptr<Image> image_;
    std::shared_ptr<Image> selectedImage_;
    int tag_ = 0;
};

}  // namespace ui
