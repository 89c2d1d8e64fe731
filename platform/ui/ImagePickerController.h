#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

namespace ui {

class ImagePickerController;

enum class ImagePickerSourceType { PhotoLibrary, Camera, SavedPhotosAlbum };
enum class ImagePickerCameraDevice { Rear, Front };

// What the user picked.
struct ImagePickerMediaInfo {
    std::string mediaType = "public.image";
    // The photo as it is, with all its pixels (one pixel to the point).
    std::shared_ptr<Image> originalImage;
    // With editing allowed: the largest centred square of the photo; else null.
    std::shared_ptr<Image> editedImage;
    // The file the photo came from.
    std::filesystem::path fileURL;
};

// The defaults close the picker, as the platform does for a delegate that does not answer.
class ImagePickerControllerDelegate {
  public:
    virtual ~ImagePickerControllerDelegate() = default;

    virtual void didFinishPickingMediaWithInfo(const std::shared_ptr<ImagePickerController>& picker,
                                               const ImagePickerMediaInfo& info);
    virtual void imagePickerControllerDidCancel(
        const std::shared_ptr<ImagePickerController>& picker);
};

// Picks a photo; presented like any controller (full screen).
//
// This device has no camera: the camera source is not available and, presented anyway, the
// picker only says so and offers "取消". The photo library and the saved-photos album are the
// image files (PNG and JPEG) of one folder, `photoLibraryFolder()` (Pictures under the sandbox unless
// set), listed in the order of their names, symbolic links and files that do not decode left
// out. The picker shows them as a grid of thumbnails under a bar with the title "照片" and the
// button "取消". Tapping a thumbnail decodes that file and hands it to the delegate, which is
// expected to dismiss the picker; "取消" tells the delegate, whose default dismisses it.
class ImagePickerController : public ViewController {
  public:
    ImagePickerController();

    static bool isSourceTypeAvailable(ImagePickerSourceType type);
    // No camera on this device: always false.
    static bool isCameraDeviceAvailable(ImagePickerCameraDevice device);

    // The folder the library sources list; Sandbox::root() / "Pictures" unless set. An empty
    // path returns to that default.
    static std::filesystem::path photoLibraryFolder();
    static void setPhotoLibraryFolder(const std::filesystem::path& folder);
    // Sets the folder as `setPhotoLibraryFolder` does and answers the one set before (empty
    // for the default).
    static std::filesystem::path exchangePhotoLibraryFolder(std::filesystem::path folder);

    ImagePickerSourceType sourceType() const { return sourceType_; }
    void setSourceType(ImagePickerSourceType type) { sourceType_ = type; }
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool allows) { allowsEditing_ = allows; }
    std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // Lists the folder again (the view lists it when it loads).
    void reloadPhotos();
    // The photos listed (full paths, in order).
    const std::vector<std::filesystem::path>& photoFiles() const { return photoFiles_; }
    // The thumbnail button of the photo with that file name, once the view is loaded; null when
    // the picker does not list it.
    std::shared_ptr<Button> thumbnailForFile(const std::string& fileName) const;
    const std::shared_ptr<ScrollView>& gridView() const { return grid_; }
    const std::shared_ptr<Button>& cancelButton() const { return cancelButton_; }

    void loadView() override;

  private:
    void listPhotos();
    void showPhotos();
    void thumbnailTapped(const std::shared_ptr<Control>& sender);
    void cancelTapped();
    void layoutGrid();

    ImagePickerSourceType sourceType_ = ImagePickerSourceType::PhotoLibrary;
    bool allowsEditing_ = false;
    std::weak_ptr<ImagePickerControllerDelegate> delegate_;
    std::vector<std::filesystem::path> photoFiles_;
    std::vector<std::shared_ptr<Image>> photos_;
    std::vector<std::shared_ptr<Button>> thumbnails_;
    std::shared_ptr<ScrollView> grid_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> messageLabel_;
    std::shared_ptr<Button> cancelButton_;
};

}  // namespace ui
