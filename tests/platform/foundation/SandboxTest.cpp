#include "platform/foundation/Sandbox.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

TEST(Sandbox, TemporaryRootIsFreshAndHoldsTheStandardFolders) {
    const fs::path first = ns::Sandbox::makeTemporaryRootForTesting();
    const fs::path second = ns::Sandbox::makeTemporaryRootForTesting();

    EXPECT_NE(first, second);
    EXPECT_EQ(ns::Sandbox::root(), second);
    EXPECT_EQ(ns::Sandbox::documents(), second / "Documents");
    EXPECT_EQ(ns::Sandbox::caches(), second / "Library/Caches");
    EXPECT_EQ(ns::Sandbox::preferences(), second / "Library/Preferences");
    EXPECT_EQ(ns::Sandbox::tmp(), second / "tmp");
    for (const fs::path& folder : {ns::Sandbox::documents(), ns::Sandbox::caches(),
                                   ns::Sandbox::preferences(), ns::Sandbox::tmp()}) {
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
        EXPECT_TRUE(fs::is_empty(folder)) << folder;
    }
}

TEST(Sandbox, SetRootCreatesTheFoldersBeneathIt) {
    const fs::path base = ns::Sandbox::makeTemporaryRootForTesting();
    const fs::path nested = base / "tmp" / "nested" / "root";

    ns::Sandbox::setRoot(nested);

    EXPECT_EQ(ns::Sandbox::root(), nested);
    EXPECT_TRUE(fs::is_directory(nested / "Documents"));
    EXPECT_TRUE(fs::is_directory(nested / "Library" / "Preferences"));
}

}  // namespace
