#pragma once

#include "platform/automation/DriverEnvironment.h"
#include "platform/media/testing/MediaEnvironment.h"

namespace automation::testing {

// The platform as a fresh launch finds it, for as long as it lives: what the driver runs in,
// for a test or a script. The main loop on the manual clock at 0 with a background pool of its
// own, a sandbox of its own (the one given, kept afterwards, or a fresh temporary one, removed
// at the end), and every process-wide service of the platform fresh (see MediaEnvironment and
// the environments it builds on); sound opens no device. When it goes, each service of the run
// before comes back.
class PlatformEnvironment : public media::testing::MediaEnvironment, public DriverEnvironment {
  public:
    using MediaEnvironment::MediaEnvironment;

    void release() override { MediaEnvironment::release(); }
    bool settled() const override { return MediaEnvironment::settled(); }
    ns::BackgroundPool& pool() const override { return MediaEnvironment::pool(); }
};

}  // namespace automation::testing
