#include "platform/ui/testing/UiEnvironment.h"

namespace ui::testing {

UiEnvironment::~UiEnvironment() {
    // The windows go first, while every service they may use as they go is still in place.
    application_.application().resetForTesting();
    stopBackgroundWork();
}

void UiEnvironment::release() {
    application_.application().resetForTesting();
    FoundationEnvironment::release();
}

void UiEnvironment::addLeftovers(std::vector<std::string>& phrases) const {
    FoundationEnvironment::addLeftovers(phrases);
    net_.addLeftovers(phrases);
}

}  // namespace ui::testing
