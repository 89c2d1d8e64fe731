/*
 * Checks that the shared main bundle finds resource, image and page files under its resource root,
 * and reads XML and binary property lists into JSON. Missing files and unreadable lists come back
 * as nullopt. Every test sees the same instance returned by main(), so the fixture points its root
 * at the fixtures directory before each test and puts the earlier root back afterwards.
 */
#include "platform/foundation/Bundle.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

using nlohmann::json;

class BundleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The root is saved before it is replaced, because the bundle is shared and a root left
        // behind would carry over into later tests.
        saved_ = bundle().resourceRoot();
        bundle().setResourceRoot(FOUNDATION_FIXTURES_DIR);
    }
    void TearDown() override { bundle().setResourceRoot(saved_); }

    static ns::Bundle& bundle() { return ns::Bundle::main(); }
    static fs::path fixtures() { return FOUNDATION_FIXTURES_DIR; }
    // The root as it stood before this test set its own.
    const fs::path& defaultRoot() const { return saved_; }

  private:
    fs::path saved_;
};

// The root before any test set one: found from where this test program runs, in its build tree.
TEST_F(BundleTest, UnsetTheBundleIsTheResourcesOfTheBuildTreeThatHoldsTheProgram) {
    // Canonical forms are compared, so a relative, absolute or linked spelling of the same
    // directory still matches.
    EXPECT_EQ(fs::canonical(defaultRoot()), fs::canonical(VANTORO_SOURCE_RESOURCES_DIR));
    bundle().setResourceRoot(defaultRoot());
    // With the default root restored, a real property list must load from it, not just a matching
    // path.
    EXPECT_TRUE(bundle().propertyList("Vantoro"));
}

TEST_F(BundleTest, FindsResourcesImagesAndPagesThatExist) {
    // The expected paths show the layout: the name plus its extension at the root, images as .png
    // under images, and pages as .html under pages.
    EXPECT_EQ(bundle().pathForResource("Tabs", "plist"), fixtures() / "Tabs.plist");
    EXPECT_EQ(bundle().imagePath("icon_return"), fixtures() / "images" / "icon_return.png");
    EXPECT_EQ(bundle().pagePath("agreement"), fixtures() / "pages" / "agreement.html");

    // A wrong extension, an empty name or an absent file each give nullopt, never a path to
    // nothing.
    EXPECT_EQ(bundle().pathForResource("Tabs", "html"), std::nullopt);
    EXPECT_EQ(bundle().pathForResource("", "plist"), std::nullopt);
    EXPECT_EQ(bundle().imagePath("no such image"), std::nullopt);
    EXPECT_EQ(bundle().imagePath(""), std::nullopt);
    EXPECT_EQ(bundle().pagePath("missing"), std::nullopt);
    EXPECT_EQ(bundle().pathForResource("images", ""), std::nullopt);  // a folder is no resource
}

TEST_F(BundleTest, ReadsAnXmlPropertyList) {
    const auto tabs = bundle().propertyList("Tabs");
    ASSERT_TRUE(tabs);
    EXPECT_EQ(*tabs, json({
                         {"Home",
                          {{"ControllerName", "HomeViewController"},
                           {"TitleName", "首页"},
                           {"Image", "tab_home"},
                           {"SelectImage", "tab_home_selected"}}},
                         {"Personal",
                          {{"ControllerName", "PersonalViewController"},
                           {"TitleName", "我的"},
                           {"Image", "tab_personal"},
                           {"SelectImage", "tab_personal_selected"}}},
                     }));
}

TEST_F(BundleTest, ReadsABinaryPropertyListOfEveryKind) {
    const auto kinds = bundle().propertyList("Kinds");
    ASSERT_TRUE(kinds);
    // Binary values map to JSON: data is expected as base64 text and a date as UTC ISO 8601 text.
    EXPECT_EQ(*kinds, json({
                          {"text", "投资 ok"},
                          {"count", -42},
                          {"ratio", 0.25},
                          {"enabled", true},
                          {"hidden", false},
                          {"list", {"a", 7, {{"inner", "b"}}}},
                          {"blob", "aGVsbG8="},
                          {"when", "2016-05-04T03:02:01Z"},
                      }));
}

TEST_F(BundleTest, MissingOrBrokenPropertyListsReadAsNothing) {
    // An absent file and an unparsable one read alike, so callers cannot tell them apart.
    EXPECT_EQ(bundle().propertyList("Missing"), std::nullopt);
    EXPECT_EQ(bundle().propertyList("Broken"), std::nullopt);
}

}  // namespace
