#pragma once

#include "platform/media/testing/ScopedAudioDevices.h"
#include "platform/ui/testing/UiEnvironment.h"

namespace media::testing {

// The user interface's environment (see UiEnvironment) with sound kept off every device.
class MediaEnvironment : public ui::testing::UiEnvironment {
  public:
    using UiEnvironment::UiEnvironment;

  private:
    ScopedAudioDevices audio_{false};
};

}  // namespace media::testing
