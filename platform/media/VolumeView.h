#pragma once

#include <memory>

#include "platform/ui/Slider.h"
#include "platform/ui/View.h"

namespace media {

// The slider of the system volume: its value is the system volume (0…1). Setting it sets the
// system volume; a change of the system volume made elsewhere moves it.
class VolumeSlider : public ui::Slider {
  public:
    VolumeSlider();
    ~VolumeSlider() override;
    // Keeps the system volume and this slider in step (needs the slider owned by a shared_ptr).
    void follow();
    // Moves the slider and the system volume with it.
    void setValue(double value, bool animated = false) override;
};

// The system's volume control: a view holding a VolumeSlider as its first subview.
class VolumeView : public ui::View {
  public:
    static std::shared_ptr<VolumeView> create();
    ui::Size sizeThatFits(ui::Size size) const override;
    std::shared_ptr<VolumeSlider> volumeSlider() const;
};

}  // namespace media
