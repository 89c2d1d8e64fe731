#include "app/college/DeviceVTDevice.h"

#include "platform/ui/Application.h"

namespace DeviceVTDevice {

void setOrientation(long orientation) {
    ui::Application::shared().requestOrientation(static_cast<ui::Orientation>(orientation));
}

}  // namespace DeviceVTDevice
