#pragma once

#include <filesystem>

#include "platform/ui/ImagePickerController.h"

namespace ui::testing {

// The image picker lists `folder` (empty: Pictures in the current sandbox) for as long as it
// lives; the folder before comes back when it goes.
class ScopedPhotoLibraryFolder {
  public:
    explicit ScopedPhotoLibraryFolder(std::filesystem::path folder = {})
        : previous_(ImagePickerController::exchangePhotoLibraryFolder(std::move(folder))) {}
    ~ScopedPhotoLibraryFolder() {
        ImagePickerController::exchangePhotoLibraryFolder(std::move(previous_));
    }
    ScopedPhotoLibraryFolder(const ScopedPhotoLibraryFolder&) = delete;
    ScopedPhotoLibraryFolder& operator=(const ScopedPhotoLibraryFolder&) = delete;

  private:
    std::filesystem::path previous_;
};

}  // namespace ui::testing
