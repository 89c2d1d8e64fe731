/*
 * Brings the process-wide platform back to a fresh-launch state by resetting the run loop,
 * application, screen, animations, defaults, reachability, image cache, photo folder and audio in
 * a fixed order, so that work the teardown posts still runs before the clock is reset.
 */
#include "platform/automation/PlatformReset.h"

#include "platform/core/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioOutput.h"
#include "platform/net/Reachability.h"
#include "platform/ui/AnimationRecorder.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Screen.h"

namespace automation {

// The screen size sets only the bounds; the scale is always 2, whatever the caller passes.
void resetPlatform(ui::Size screen) {
    auto& loop = ns::RunLoop::main();
    loop.useManualClock();
    ui::Application::shared().resetForTesting();
    // Whatever the released windows posted as they went.
    loop.runPending();
    // The manual clock is set again after the teardown's pending work has run, so anything that
    // work scheduled is forgotten too and the clock starts from 0.
    loop.useManualClock();
    ui::Screen::main().setBounds({0, 0, screen.width, screen.height});
    ui::Screen::main().setScale(2);
    ui::AnimationRecorder::shared().clear();
    ns::UserDefaults::standard().reloadForTesting();
    net::Reachability::setOverrideForTesting(net::Reachability::Override::None);
    net::Reachability::setServerHost("");
    ui::ImageCache::shared().reset();
    ui::ImagePickerController::setPhotoLibraryFolder({});
    // Tests, the driver and scripts stay silent whatever the machine has.
    media::AudioOutput::setDevicesAllowed(false);
}

}  // namespace automation
