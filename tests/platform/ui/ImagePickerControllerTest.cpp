/*
 * Checks the image picker against a photo folder that SetUp fills with two decodable PNGs, a text
 * file, a PNG-named file that does not decode, and a symlink. Each test presents a picker from the
 * recorder root in a visible window through present, then taps its views. The Picked delegate
 * records whatever info a pick delivers and dismisses the picker itself. Cancel is left to the
 * delegate's default handling, which the cancel test expects to close the picker without a pick.
 */
#include "platform/ui/ImagePickerController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/foundation/Sandbox.h"
#include "tests/platform/ui/ControllerTestSupport.h"
#include "tests/platform/ui/ImageTesting.h"

namespace {

namespace fs = std::filesystem;
using Source = ui::ImagePickerSourceType;

// Keeps the last media info and dismisses the picker, so a finished pick leaves the root with
// nothing presented.
class Picked : public ui::ImagePickerControllerDelegate {
  public:
    void didFinishPickingMediaWithInfo(const std::shared_ptr<ui::ImagePickerController>& picker,
                                       const ui::ImagePickerMediaInfo& info) override {
        picked = info;
        picker->dismissViewController(true);
    }
    // Empty until a pick arrives; the cancel test relies on cancel never filling it.
    std::optional<ui::ImagePickerMediaInfo> picked;
};

class ImagePicker : public uitest::ControllerTest {
  protected:
    void SetUp() override {
        folder = ui::ImagePickerController::photoLibraryFolder();
        fs::create_directories(folder);
        // Written before a.png, so the name order the library test expects cannot come from write
        // order.
        write("b.png", uitest::pngBytes(3, 3, ui::Color::rgb(0, 0, 255)));
        // The picked photo: its 4×2 size and its red bottom-right pixel (3, 1) are what the pick
        // test checks.
        write("a.png", uitest::pngBytes(4, 2, ui::Color::rgb(255, 0, 0)));
        write("notes.txt", "not a photo");
        // Has a .png name but not PNG bytes, so it is expected to be left out of photoFiles.
        write("broken.png", "not a png either");
        // Points at a.png; it is expected to get neither a list entry nor a thumbnail.
        fs::create_symlink(folder / "a.png", folder / "link.png");
        root = recorder("R");
        window = visibleWindow(root);
    }

    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }

    // Source, editing and delegate are set before presenting, and the window is laid out
    // afterwards so the picker's views have frames before tapOn.
    std::shared_ptr<ui::ImagePickerController> present(Source source, bool editing = false) {
        auto picker = std::make_shared<ui::ImagePickerController>();
        picker->setSourceType(source);
        picker->setAllowsEditing(editing);
        picker->setDelegate(delegate);
        root->presentViewController(picker, true);
        window->layoutIfNeeded();
        return picker;
    }

    fs::path folder;
    std::shared_ptr<uitest::Recorder> root;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<Picked> delegate = std::make_shared<Picked>();
};

TEST_F(ImagePicker, TheLibraryListsThePhotosOfItsFolderInNameOrder) {
    // SetUp writes into this folder, so it must be the picker's own library folder under the
    // sandbox root.
    EXPECT_EQ(folder, ns::Sandbox::root() / "Pictures");
    auto picker = present(Source::PhotoLibrary);
    EXPECT_THAT(picker->photoFiles(), testing::ElementsAre(folder / "a.png", folder / "b.png"))
        << "links, other files and files that do not decode are left out";
    EXPECT_EQ(picker->thumbnailForFile("link.png"), nullptr);
}

TEST_F(ImagePicker, APickedPhotoReachesTheDelegateWithAllItsPixels) {
    for (bool editing : {false, true}) {
        SCOPED_TRACE(editing ? "editing allowed" : "no editing");
        // Cleared each round so info left from the first round cannot satisfy the second round's
        // checks.
        delegate->picked.reset();
        auto picker = present(Source::SavedPhotosAlbum, editing);
        ASSERT_TRUE(tapOn(picker->thumbnailForFile("a.png")).receiver);

        ASSERT_TRUE(delegate->picked.has_value());
        const auto& info = *delegate->picked;
        ASSERT_NE(info.originalImage, nullptr);
        EXPECT_EQ(uitest::pixelWidth(*info.originalImage), 4);
        EXPECT_EQ(uitest::pixelHeight(*info.originalImage), 2);
        EXPECT_EQ(uitest::pixelAt(*info.originalImage, 3, 1), ui::Color::rgb(255, 0, 0));
        EXPECT_EQ(info.fileURL, folder / "a.png");
        if (editing) {
            ASSERT_NE(info.editedImage, nullptr);
            // With editing on, the edited image is expected to be 2×2 while the original stays
            // 4×2.
            EXPECT_EQ(uitest::pixelWidth(*info.editedImage), 2);
            EXPECT_EQ(uitest::pixelHeight(*info.editedImage), 2);
        } else {
            EXPECT_EQ(info.editedImage, nullptr);
        }
        EXPECT_EQ(root->presentedViewController(), nullptr);
    }
}

TEST_F(ImagePicker, CancelTellsTheDelegateWhoseDefaultClosesThePicker) {
    auto picker = present(Source::PhotoLibrary);
    ASSERT_TRUE(tapOn(picker->cancelButton()).receiver);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_FALSE(delegate->picked.has_value());
}

TEST_F(ImagePicker, ThisDeviceHasNoCamera) {
    EXPECT_TRUE(ui::ImagePickerController::isSourceTypeAvailable(Source::PhotoLibrary));
    EXPECT_TRUE(ui::ImagePickerController::isSourceTypeAvailable(Source::SavedPhotosAlbum));
    EXPECT_FALSE(ui::ImagePickerController::isSourceTypeAvailable(Source::Camera));
    EXPECT_FALSE(
        ui::ImagePickerController::isCameraDeviceAvailable(ui::ImagePickerCameraDevice::Rear));

    // The camera can still be presented although it is unavailable; it is expected to list no
    // photos and still close on cancel.
    auto picker = present(Source::Camera);
    EXPECT_TRUE(picker->photoFiles().empty());
    ASSERT_TRUE(tapOn(picker->cancelButton()).receiver);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

}  // namespace
