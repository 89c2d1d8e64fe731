/*
 * Tests the sandbox root: each temporary root is new and holds empty standard folders, and setRoot
 * creates those folders under any path. Taking a root also deletes leftovers of cut-short writes.
 * A leftover is a dot, a file name, a pid, a counter and ".tmp", and it is removed only when the
 * pid runs no process. The sweep happens inside setRoot, so each case builds its files and links
 * before that call.
 */
#include "platform/foundation/Sandbox.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/AtomicFile.h"

namespace fs = std::filesystem;

namespace {

// A pid above any the system hands out ran no process.
const std::string kPidOfNoProcess = "999999999";

TEST(Sandbox, TemporaryRootIsFreshAndHoldsTheStandardFolders) {
    // makeTemporaryRootForTesting also switches the current root, so root() reports the second
    // call's result.
    const fs::path first = ns::Sandbox::makeTemporaryRootForTesting();
    const fs::path second = ns::Sandbox::makeTemporaryRootForTesting();

    EXPECT_NE(first, second);
    EXPECT_EQ(ns::Sandbox::root(), second);
    EXPECT_EQ(ns::Sandbox::documents(), second / "Documents");
    EXPECT_EQ(ns::Sandbox::caches(), second / "Library/Caches");
    EXPECT_EQ(ns::Sandbox::preferences(), second / "Library/Preferences");
    EXPECT_EQ(ns::Sandbox::tmp(), second / "tmp");
    // Each folder must exist and be empty, so a fresh root inherits nothing from the earlier one.
    for (const fs::path& folder : {ns::Sandbox::documents(), ns::Sandbox::caches(),
                                   ns::Sandbox::preferences(), ns::Sandbox::tmp()}) {
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
        EXPECT_TRUE(fs::is_empty(folder)) << folder;
    }
}

TEST(Sandbox, SetRootCreatesTheFoldersBeneathIt) {
    const fs::path base = ns::Sandbox::makeTemporaryRootForTesting();
    // None of the three levels below tmp exist yet, so setRoot has to create the root itself as
    // well as its standard folders.
    const fs::path nested = base / "tmp" / "nested" / "root";

    ns::Sandbox::setRoot(nested);

    EXPECT_EQ(ns::Sandbox::root(), nested);
    EXPECT_TRUE(fs::is_directory(nested / "Documents"));
    EXPECT_TRUE(fs::is_directory(nested / "Library" / "Preferences"));
}

// A root taken into use loses the temporary files of writes an earlier run cut short, in every
// folder records, settings and cached pictures are written to, and nothing else.
TEST(Sandbox, TakingARootRemovesWhatInterruptedWritesLeft) {
    const fs::path base = ns::Sandbox::makeTemporaryRootForTesting();
    const fs::path root = base / "tmp" / "launch";
    const fs::path outside = base / "tmp" / "outside.txt";
    std::ofstream(outside) << "kept";
    // gone names a pid that no process holds, while running is the test's parent, which is alive
    // during the test. Files that differ only in this pid split removed from kept.
    const std::string& gone = kPidOfNoProcess;
    const std::string running = std::to_string(::getppid());
    // Each name here fits the whole leftover pattern with the dead pid, in Documents, Preferences
    // or Caches/ImageCache.
    const fs::path removed[] = {
        root / "Documents" / (".userName.txt." + gone + ".0.tmp"),
        root / "Documents" / (".straPage.txt." + gone + ".12.tmp"),
        root / "Library/Preferences" / (".vantoro.plist." + gone + ".3.tmp"),
        root / "Library/Caches/ImageCache" / (".5d41402abc4b2a76." + gone + ".1.tmp"),
    };
    // Each kept name breaks one part of that pattern: a final name, a live pid, no leading dot,
    // text glued to the pid, no file name, no pid or suffix, the tmp folder, or a folder one level
    // below ImageCache.
    const fs::path kept[] = {
        root / "Documents" / "userName.txt",
        root / "Documents" / (".userName.txt." + running + ".0.tmp"),
        root / "Documents" / ("userName.txt." + gone + ".0.tmp"),
        root / "Documents" / (".userName.txt.x" + gone + ".0.tmp"),
        root / "Documents" / ("." + gone + ".0.tmp"),
        root / "Documents" / ".hidden",
        root / "tmp" / (".userName.txt." + gone + ".0.tmp"),
        root / "Library/Caches/ImageCache/deeper" / (".a." + gone + ".1.tmp"),
    };
    for (const auto& file : removed) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "partial";
    }
    for (const auto& file : kept) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "whole";
    }
    // A link and a folder that match the leftover pattern must both survive, and the file the link
    // points to stays where it is.
    const fs::path link = root / "Documents" / (".link." + gone + ".0.tmp");
    fs::create_symlink(outside, link);
    const fs::path folder = root / "Documents" / (".folder." + gone + ".0.tmp");
    fs::create_directories(folder);
    // Caches/linked points outside the root, at a folder holding a leftover-looking file. That
    // file survives, so the sweep does not descend through a directory link.
    const fs::path linkedCaches = root / "Library/Caches/linked";
    fs::create_directories(base / "tmp" / "elsewhere");
    std::ofstream(base / "tmp" / "elsewhere" / (".x." + gone + ".0.tmp")) << "not ours";
    fs::create_directory_symlink(base / "tmp" / "elsewhere", linkedCaches);

    ns::Sandbox::setRoot(root);

    for (const auto& file : removed) EXPECT_FALSE(fs::exists(file)) << file;
    for (const auto& file : kept) EXPECT_TRUE(fs::exists(file)) << file;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::exists(base / "tmp" / "elsewhere" / (".x." + gone + ".0.tmp")));
}

// A folder of the sandbox that is a link to another one belongs to whoever made the link: what
// lies there is left, however it is named, while records are written and read through it.
TEST(Sandbox, TheSweepNeverRemovesAnythingThroughALink) {
    const fs::path base = ns::Sandbox::makeTemporaryRootForTesting();
    const std::string leftoverName = ".report.pdf." + kPidOfNoProcess + ".0.tmp";
    // Each case replaces one sandbox folder, or Library itself, by a link. targetFolders are
    // relative to the link's target, with "." meaning the target itself.
    const struct {
        const char* linked;
        // The folders of the link's target, each given a leftover-looking file.
        std::vector<fs::path> targetFolders;
        // Where a record is written through the link, and a real folder the sweep still cleans.
        fs::path recordFolder;
        fs::path sweptFolder;
    } cases[] = {
        {"Documents", {"."}, "Documents", "Library/Preferences"},
        {"Library/Preferences", {"."}, "Library/Preferences", "Documents"},
        {"Library/Caches", {".", "ImageCache"}, "Library/Caches/ImageCache", "Documents"},
        {"Library", {".", "Preferences", "Caches", "Caches/ImageCache"}, "Library/Preferences", "Documents"},
    };
    for (const auto& [linked, targetFolders, recordFolder, sweptFolder] : cases) {
        SCOPED_TRACE(linked);
        // Each case gets its own root and target under base/tmp, named after the linked folder, so
        // cases share no files.
        const fs::path root = base / "tmp" / "roots" / linked;
        const fs::path target = base / "tmp" / "targets" / linked;
        for (const auto& folder : targetFolders) {
            fs::create_directories(target / folder);
            std::ofstream(target / folder / leftoverName) << "someone else's";
        }
        // Only the link's parent is created, so the link already exists when setRoot runs and
        // stands in for that folder.
        fs::create_directories((root / linked).parent_path());
        fs::create_directory_symlink(target, root / linked);
        // This leftover sits in a real folder, which the same setRoot call must still clean.
        const fs::path swept = root / sweptFolder / leftoverName;
        fs::create_directories(swept.parent_path());
        std::ofstream(swept) << "partial";

        ns::Sandbox::setRoot(root);

        for (const auto& folder : targetFolders)
            EXPECT_TRUE(fs::exists(target / folder / leftoverName)) << folder;
        EXPECT_FALSE(fs::exists(swept)) << "the folders that are no link are swept";
        const fs::path record = root / recordFolder / "userName.txt";
        const std::string written = "a record";
        // AtomicFile::write takes bytes, so the string's characters are viewed as a span of
        // uint8_t.
        ASSERT_TRUE(ns::AtomicFile::write(
            record, std::span(reinterpret_cast<const uint8_t*>(written.data()), written.size())));
        // lexically_relative drops the linked prefix. For the Library case, Library/Preferences
        // becomes Preferences under the target, which proves the record was written through the
        // link.
        EXPECT_TRUE(fs::exists(target / recordFolder.lexically_relative(linked) / "userName.txt"));
        std::string read;
        // getline stops at the first newline; the record has none, so the whole file is compared.
        std::getline(std::ifstream(record), read);
        EXPECT_EQ(read, written);
    }
}

}  // namespace
