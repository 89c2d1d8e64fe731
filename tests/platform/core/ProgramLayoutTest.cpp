/*
 * Checks the folders `companionFolders` lists for a program folder. These are the folder itself
 * (or a named subfolder), the install layout under its parent, and, when an ancestor holds a
 * CMakeCache.txt, that build tree's top. Each test works in a temporary root named after the
 * process id, which is removed before and after the test.
 */
#include "platform/core/ProgramLayout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/core/ModuleLibrary.h"

namespace {

namespace fs = std::filesystem;
using Folders = std::vector<fs::path>;

class ProgramLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("vantoro-layout-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
};

TEST_F(ProgramLayoutTest, CompanionsAreLookedForBesideTheProgramInItsInstallAndInItsBuildTree) {
    fs::create_directories(root / "build/tests/platform/media");
    // Even an empty CMakeCache.txt marks root/build as a build tree's top here.
    std::ofstream(root / "build/CMakeCache.txt") << "";
    fs::create_directories(root / "copied/bin");
    struct Case {
        const char* name;
        fs::path program;
        Folders modules;
        Folders resources;
    };
    // Take root/build/tests/platform/media: the first modules folder is the program's own folder,
    // since the first argument is empty. Next comes the parent's lib/vantoro/modules, then
    // root/build/modules from the build tree. At root/build, "beside" and the build tree both give
    // build/resources, which appears only once.
    const Case cases[] = {
        {"a test in the build tree", root / "build/tests/platform/media",
         {root / "build/tests/platform/media", root / "build/tests/platform/lib/vantoro/modules",
          root / "build/modules"},
         {root / "build/tests/platform/media/resources",
          root / "build/tests/platform/share/vantoro/resources", root / "build/resources"}},
        {"the program at the build tree's top", root / "build",
         {root / "build", root / "lib/vantoro/modules", root / "build/modules"},
         {root / "build/resources", root / "share/vantoro/resources"}},
        // Nothing of the tree it was built in: only what travels with it.
        {"a copied program", root / "copied/bin",
         {root / "copied/bin", root / "copied/lib/vantoro/modules"},
         {root / "copied/bin/resources", root / "copied/share/vantoro/resources"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ns::companionFolders(c.program, "", "lib/vantoro/modules", "modules"),
                  c.modules);
        EXPECT_EQ(ns::companionFolders(c.program, "resources", "share/vantoro/resources",
                                       "resources"),
                  c.resources);
    }
    // An empty program path gives no folders at all.
    EXPECT_TRUE(ns::companionFolders({}, "", "lib", "modules").empty());
}

// This very test program runs from the build tree and finds the modules built there.
TEST_F(ProgramLayoutTest, ATestProgramFindsTheModulesOfItsBuildTree) {
    // Uses this test program's real folder. The list starts with the program folder and ends with
    // the build tree's modules folder.
    const auto folders = ns::moduleFolders();
    ASSERT_FALSE(folders.empty());
    EXPECT_EQ(folders.front(), ns::programFolder());
    std::error_code error;
    EXPECT_TRUE(fs::is_regular_file(folders.back().parent_path() / "CMakeCache.txt", error))
        << folders.back();
    EXPECT_EQ(folders.back().filename(), "modules");
}

}  // namespace
