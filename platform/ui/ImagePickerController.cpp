/*
 * Lists the PNG and JPEG files of a photo folder and shows them as a scrolling four-column grid of
 * square thumbnails under a bar with a title and a cancel button. The folder is process-wide state
 * behind a mutex: a chosen folder, or the sandbox's Pictures folder when none is chosen.
 * `listPhotos` fills `photoFiles_` and `photos_` with one entry per decodable file, and
 * `showPhotos` adds one button to `thumbnails_` per photo, so a single index refers to the same
 * photo in all three. A tap re-reads that file and hands it to the delegate, and cancel tells the
 * delegate; with no delegate, the picker dismisses itself. The camera source shows a message and
 * no photos.
 */
#include "platform/ui/ImagePickerController.h"

#include <cairo.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>

#include "platform/foundation/RegularFile.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/LayoutRelayView.h"
#include "platform/ui/Screen.h"

namespace ui {

namespace fs = std::filesystem;

namespace {

// The bar's height includes a 20-point status strip, leaving 44 points below it for the title and
// the button.
constexpr double kBarHeight = 64;
constexpr double kStatusBarHeight = 20;
constexpr int kColumns = 4;
constexpr double kGap = 2;
// `layoutGrid` uses this tag to find the picture inside each thumbnail and resize it.
constexpr int kThumbnailPictureTag = 0x70686f74;
const Color kBarColor = Color::rgb(247, 247, 247);
const Color kActionColor = Color::rgb(0, 122, 255);

// Guards `chosenFolder()`, which any thread may read or replace.
std::mutex& folderMutex() {
    static std::mutex mutex;
    return mutex;
}

// Empty means no folder has been chosen, so `photoLibraryFolder` falls back to the sandbox's
// Pictures folder.
fs::path& chosenFolder() {
    static fs::path folder;
    return folder;
}

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool isPhotoFile(const fs::path& path) {
    std::error_code error;
    // `symlink_status` does not follow links, so a link is never listed, even one that points to a
    // photo; a failed lookup also fails this check.
    if (fs::symlink_status(path, error).type() != fs::file_type::regular) return false;
    // The extension is lowercased before the comparison, so "a.JPG" counts as a photo.
    const auto extension = lowercase(path.extension().string());
    return extension == ".png" || extension == ".jpg" || extension == ".jpeg";
}

std::shared_ptr<Image> decodeFile(const fs::path& path) {
    // A file that cannot be read is decoded from empty bytes; callers treat a null image as no
    // photo.
    return Image::fromData(ns::readRegularFile(path).value_or(""));
}

// The largest centred square of the photo, as the editing frame starts out.
std::shared_ptr<Image> centredSquare(const Image& image) {
    cairo_surface_t* source = image.surface();
    const int width = cairo_image_surface_get_width(source);
    const int height = cairo_image_surface_get_height(source);
    const int side = std::min(width, height);
    cairo_surface_t* square = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    cairo_t* cr = cairo_create(square);
    // For a 400×300 photo, side is 300 and the source is drawn at (-50, 0), so the middle 300
    // columns fill the square.
    cairo_set_source_surface(cr, source, -(width - side) / 2.0, -(height - side) / 2.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    auto edited = Image::fromSurface(square);
    cairo_surface_destroy(square);
    return edited;
}

}  // namespace

void ImagePickerControllerDelegate::didFinishPickingMediaWithInfo(
    const std::shared_ptr<ImagePickerController>& picker, const ImagePickerMediaInfo&) {
    picker->dismissViewController(true);
}

void ImagePickerControllerDelegate::imagePickerControllerDidCancel(
    const std::shared_ptr<ImagePickerController>& picker) {
    picker->dismissViewController(true);
}

ImagePickerController::ImagePickerController() {
    setModalPresentationStyle(ModalPresentationStyle::FullScreen);
}

// Every source except the camera is available.
bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType type) {
    return type != ImagePickerSourceType::Camera;
}

bool ImagePickerController::isCameraDeviceAvailable(ImagePickerCameraDevice) {
    return false;
}

fs::path ImagePickerController::photoLibraryFolder() {
    {
        std::lock_guard lock(folderMutex());
        // The path is copied while the lock is held; the fallback below looks up the sandbox root
        // again at each call.
        if (!chosenFolder().empty()) return chosenFolder();
    }
    return ns::Sandbox::root() / "Pictures";
}

void ImagePickerController::setPhotoLibraryFolder(const fs::path& folder) {
    exchangePhotoLibraryFolder(folder);
}

fs::path ImagePickerController::exchangePhotoLibraryFolder(fs::path folder) {
    std::lock_guard lock(folderMutex());
    // The swap leaves the previous folder in `folder`, so the caller gets it back, and passing an
    // empty path restores the default.
    std::swap(chosenFolder(), folder);
    return folder;
}

void ImagePickerController::listPhotos() {
    photoFiles_.clear();
    photos_.clear();
    // The camera source lists nothing and leaves both vectors empty.
    if (sourceType_ == ImagePickerSourceType::Camera) return;
    std::vector<fs::path> candidates;
    std::error_code error;
    // With an error code, a missing or unreadable folder gives an empty loop instead of throwing.
    for (const auto& entry : fs::directory_iterator(photoLibraryFolder(), error)) {
        if (isPhotoFile(entry.path())) candidates.push_back(entry.path());
    }
    // Sorting by path gives a stable grid order.
    std::sort(candidates.begin(), candidates.end());
    for (const auto& path : candidates) {
        auto image = decodeFile(path);
        // A file that fails to decode is skipped in both vectors, which keeps their indices in
        // step.
        if (!image) continue;
        photoFiles_.push_back(path);
        photos_.push_back(std::move(image));
    }
}

void ImagePickerController::loadView() {
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    // The bar and the grid stay placed when the window changes size.
    auto root = std::make_shared<LayoutRelayView>(Screen::main().bounds(), [weakSelf] {
        if (auto self = weakSelf.lock()) {
            std::static_pointer_cast<ImagePickerController>(self)->layoutGrid();
        }
    });
    root->setBackgroundColor(Color::white());
    setView(root);

    grid_ = std::make_shared<ScrollView>();
    grid_->setAlwaysBounceVertical(true);
    root->addSubview(grid_);
    showPhotos();

    if (sourceType_ == ImagePickerSourceType::Camera) {
        messageLabel_ = std::make_shared<Label>();
        messageLabel_->setText("没有可用的相机");
        messageLabel_->setFont(Font::systemFont(17));
        messageLabel_->setTextColor(Color::rgb(128, 128, 128));
        messageLabel_->setTextAlignment(text::Alignment::Center);
        root->addSubview(messageLabel_);
    }

    auto bar = std::make_shared<View>();
    bar->setBackgroundColor(kBarColor);
    // `layoutGrid` finds the bar by this tag.
    bar->setTag(1);
    root->addSubview(bar);
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setText(sourceType_ == ImagePickerSourceType::Camera ? "相机" : "照片");
    titleLabel_->setFont(Font::boldSystemFont(17));
    titleLabel_->setTextColor(Color::black());
    titleLabel_->setTextAlignment(text::Alignment::Center);
    bar->addSubview(titleLabel_);
    cancelButton_ = Button::buttonWithType(ButtonType::Custom);
    cancelButton_->setTitle("取消", ControlState::Normal);
    cancelButton_->setTitleColor(kActionColor, ControlState::Normal);
    cancelButton_->titleLabel()->setFont(Font::systemFont(17));
    cancelButton_->addTarget(weak_from_this(), &ImagePickerController::cancelTapped,
                             ControlEvent::TouchUpInside);
    bar->addSubview(cancelButton_);
    // Runs last, since it sets the frames of the title and button created just above.
    layoutGrid();
}

void ImagePickerController::layoutGrid() {
    // The relay view can call this before `loadView` has created the grid.
    if (!isViewLoaded() || !grid_) return;
    const Rect bounds = view()->bounds();
    if (auto bar = view()->viewWithTag(1)) bar->setFrame({0, 0, bounds.width, kBarHeight});
    const double barContent = kBarHeight - kStatusBarHeight;
    // The title is inset 80 points on each side, which keeps it clear of the cancel button placed
    // 64 points from the right edge.
    titleLabel_->setFrame({80, kStatusBarHeight, std::max(0.0, bounds.width - 160), barContent});
    cancelButton_->setFrame({bounds.width - 64, kStatusBarHeight, 56, barContent});
    grid_->setFrame({0, kBarHeight, bounds.width, std::max(0.0, bounds.height - kBarHeight)});
    if (messageLabel_) messageLabel_->setFrame({0, kBarHeight, bounds.width, 120});

    // For a width of 320, side is (320 − 5·2)/4 = 77.5, so index 5 (column 1, row 1) is placed at
    // (81.5, 81.5).
    const double side = std::max(0.0, (bounds.width - (kColumns + 1) * kGap) / kColumns);
    for (size_t index = 0; index < thumbnails_.size(); ++index) {
        const double column = static_cast<double>(index % kColumns);
        const double row = static_cast<double>(index / kColumns);
        thumbnails_[index]->setFrame(
            {kGap + column * (side + kGap), kGap + row * (side + kGap), side, side});
        if (auto picture = thumbnails_[index]->viewWithTag(kThumbnailPictureTag)) {
            picture->setFrame({0, 0, side, side});
        }
    }
    // The row count rounds up: 5 thumbnails make 2 rows and a content height of 2 + 2·79.5 = 161.
    const double rows = static_cast<double>((thumbnails_.size() + kColumns - 1) / kColumns);
    grid_->setContentSize({bounds.width, kGap + rows * (side + kGap)});
}

void ImagePickerController::reloadPhotos() {
    // Before the view is loaded this does nothing; `loadView` lists the photos when it runs.
    if (!isViewLoaded()) return;
    showPhotos();
    layoutGrid();
}

void ImagePickerController::showPhotos() {
    // The old buttons are removed first, so a reload replaces the grid instead of adding to it.
    for (const auto& thumbnail : thumbnails_)
        thumbnail->removeFromSuperview();
    thumbnails_.clear();
    listPhotos();
    for (const auto& photo : photos_) {
        auto thumbnail = Button::buttonWithType(ButtonType::Custom);
        thumbnail->setClipsToBounds(true);
        // Filling the square without distorting the photo, as a photo grid shows it.
        auto picture = std::make_shared<ImageView>(photo);
        picture->setContentMode(ContentMode::ScaleAspectFill);
        picture->setTag(kThumbnailPictureTag);
        thumbnail->addSubview(picture);
        thumbnail->addTarget(weak_from_this(), &ImagePickerController::thumbnailTapped,
                             ControlEvent::TouchUpInside);
        grid_->addSubview(thumbnail);
        thumbnails_.push_back(thumbnail);
    }
}

std::shared_ptr<Button> ImagePickerController::thumbnailForFile(const std::string& fileName) const {
    // Both sizes bound the loop, and the first thumbnail whose file name matches is returned.
    for (size_t index = 0; index < photoFiles_.size() && index < thumbnails_.size(); ++index) {
        if (photoFiles_[index].filename() == fileName) return thumbnails_[index];
    }
    return nullptr;
}

void ImagePickerController::thumbnailTapped(const std::shared_ptr<Control>& sender) {
    auto found = std::find(thumbnails_.begin(), thumbnails_.end(), sender);
    // A sender that is not among the current thumbnails, such as one left over from an earlier
    // listing, is ignored.
    if (found == thumbnails_.end()) return;
    const auto index = static_cast<size_t>(found - thumbnails_.begin());
    ImagePickerMediaInfo info;
    info.fileURL = photoFiles_[index];
    // Read again: the photo handed over is the file as it is now, with all its pixels.
    info.originalImage = decodeFile(photoFiles_[index]);
    // If the file no longer decodes, the image decoded when the folder was listed is handed over
    // instead.
    if (!info.originalImage) info.originalImage = photos_[index];
    if (allowsEditing_) info.editedImage = centredSquare(*info.originalImage);
    auto self = std::static_pointer_cast<ImagePickerController>(shared_from_this());
    // With no delegate, the picker dismisses itself, as the default delegate methods do.
    if (auto delegate = delegate_.lock()) {
        delegate->didFinishPickingMediaWithInfo(self, info);
    } else {
        dismissViewController(true);
    }
}

void ImagePickerController::cancelTapped() {
    auto self = std::static_pointer_cast<ImagePickerController>(shared_from_this());
    if (auto delegate = delegate_.lock()) {
        delegate->imagePickerControllerDidCancel(self);
    } else {
        dismissViewController(true);
    }
}

}  // namespace ui
