/*
 * Casts a raw orientation number to the platform's orientation type and hands it to the
 * application.
 */
#include "app/college/DeviceVTDevice.h"

#include "platform/ui/Application.h"

namespace DeviceVTDevice {

void setOrientation(long orientation) {
    ui::Application::shared().setDeviceOrientation(static_cast<ui::Orientation>(orientation));
}

}  // namespace DeviceVTDevice
