#pragma once

// How a test binary's environment is made: each library in tests/support/layers makes the
// environment of the areas its binaries link, so that a test of the core links no user
// interface and a test of the user interface no media.

#include <filesystem>
#include <memory>

#include "platform/core/testing/TaskEnvironment.h"
#include "platform/ui/Geometry.h"

namespace test {

// A fresh environment of the layer; `sandbox` is set to its sandbox when it has one.
std::unique_ptr<ns::testing::TaskEnvironment> makeLayerEnvironment(ui::Size screen,
                                                                   std::filesystem::path& sandbox);

// An environment from the user interface up, on a screen of `screen` points.
template <class Layer>
std::unique_ptr<ns::testing::TaskEnvironment> makeOnScreen(ui::Size screen,
                                                           std::filesystem::path& sandbox) {
    auto environment = std::make_unique<Layer>(screen);
    sandbox = environment->sandbox();
    return environment;
}

// `Below` with the services of an area that builds on it; the windows go while those are still
// in place.
template <class Below, class Services>
class WithServices : public Below {
  public:
    using Below::Below;
    ~WithServices() override { this->release(); }

  private:
    Services services_;
};

}  // namespace test
