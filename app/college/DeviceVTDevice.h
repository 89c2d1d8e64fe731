#pragma once

// The device's own orientation setter.
namespace DeviceVTDevice {

// Turns the device to `orientation` (1 portrait, 3 and 4 landscape); the interface follows when
// the application allows that orientation.
void setOrientation(long orientation);

}  // namespace DeviceVTDevice
