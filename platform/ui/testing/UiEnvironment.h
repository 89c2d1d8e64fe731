#pragma once

#include <filesystem>
#include <optional>

#include "platform/foundation/testing/FoundationEnvironment.h"
#include "platform/net/testing/NetServices.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/testing/ScopedAnimationRecorder.h"
#include "platform/ui/testing/ScopedApplication.h"
#include "platform/ui/testing/ScopedClassRegistry.h"
#include "platform/ui/testing/ScopedImageCache.h"
#include "platform/ui/testing/ScopedPhotoLibraryFolder.h"
#include "platform/ui/testing/ScopedScreen.h"
#include "platform/ui/testing/ScopedTouchRouter.h"

namespace ui::testing {

// The platform up to the user interface as a fresh launch finds it, for a test or a script:
// the foundation's and the network's services of their own (see FoundationEnvironment and
// NetServices) and a fresh application without delegate or windows on a screen of `screen`
// points at 2 pixels a point, a touch router, an animation record, a class registry and an
// image cache of its own, the photo library in the sandbox's Pictures.
class UiEnvironment : public ns::testing::FoundationEnvironment {
  public:
    explicit UiEnvironment(Size screen = {375, 667},
                           std::optional<std::filesystem::path> sandbox = std::nullopt)
        : FoundationEnvironment(std::move(sandbox)), screen_(screen) {}
    ~UiEnvironment() override;

    // Lets go of the application's windows (and so of whatever they show), then runs what
    // that posted.
    void release() override;
    bool settled() const override { return FoundationEnvironment::settled() && net_.settled(); }

  protected:
    void addLeftovers(std::vector<std::string>& phrases) const override;

  private:
    net::testing::NetServices net_;
    ScopedTouchRouter touches_;
    ScopedScreen screen_;
    ScopedAnimationRecorder animations_;
    ScopedClassRegistry classes_;
    ScopedImageCache images_;
    ScopedPhotoLibraryFolder photos_;
    // Last, so that it goes first: its windows may still use everything above as they go.
    ScopedApplication application_;
};

}  // namespace ui::testing
