/*
 * Keeps a slider and the system volume in step. The slider starts at the system volume and writes
 * each value set on it back. Once following, it takes up change notifications through a weak
 * reference. VolumeView::create adds the slider as a subview and starts following, and
 * volumeSlider finds it again by type.
 */
#include "platform/media/VolumeView.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Application.h"

namespace media {

VolumeSlider::VolumeSlider() {
    ui::Slider::setValue(ui::Application::shared().systemVolume());
}

VolumeSlider::~VolumeSlider() {
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

void VolumeSlider::follow() {
    std::weak_ptr<VolumeSlider> weak =
        std::static_pointer_cast<VolumeSlider>(shared_from_this());
    ns::NotificationCenter::defaultCenter().addObserver(
        shared_from_this(), ui::Application::kSystemVolumeDidChangeNotification,
        [weak](const ns::Notification&) {
            auto self = weak.lock();
            // Calls the base setter, so a change notified by the system is not written back to it.
            if (self) self->ui::Slider::setValue(ui::Application::shared().systemVolume());
        });
}

void VolumeSlider::setValue(double value, bool animated) {
    ui::Slider::setValue(value, animated);
    ui::Application::shared().setSystemVolume(this->value());
}

std::shared_ptr<VolumeView> VolumeView::create() {
    auto view = std::make_shared<VolumeView>();
    auto slider = std::make_shared<VolumeSlider>();
    view->addSubview(slider);
    slider->follow();
    return view;
}

ui::Size VolumeView::sizeThatFits(ui::Size size) const {
    // Takes the offered width, or 200 when the width is 0 or less; the height is always 34.
    return {size.width > 0 ? size.width : 200, 34};
}

std::shared_ptr<VolumeSlider> VolumeView::volumeSlider() const {
    for (const auto& subview : subviews()) {
        if (auto slider = std::dynamic_pointer_cast<VolumeSlider>(subview)) return slider;
    }
    return nullptr;
}

}  // namespace media
