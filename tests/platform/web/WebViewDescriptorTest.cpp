#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/net/HttpClient.h"
#include "tests/platform/web/WebTestSupport.h"
#include "tests/support/SocketTable.h"

namespace webtest {
namespace {

// The sockets an fd table holds, as its links name them ("socket:[123]").
std::set<std::string> socketsOf(const std::string& pid) {
    std::set<std::string> sockets;
    const std::string folder = "/proc/" + pid + "/fd";
    DIR* table = ::opendir(folder.c_str());
    if (!table) return sockets;
    while (const dirent* entry = ::readdir(table)) {
        // readlink does not terminate its output, so the buffer starts zeroed and one byte is kept
        // free for the terminator.
        char target[128] = {};
        const std::string link = folder + "/" + entry->d_name;
        // Entries that are not links, such as . and .., fail readlink and are skipped.
        if (::readlink(link.c_str(), target, sizeof target - 1) <= 0) continue;
        const std::string name(target);
        if (name.starts_with("socket:[")) sockets.insert(name);
    }
    ::closedir(table);
    return sockets;
}

// Every descendant of this process, children first.
std::vector<std::string> descendants() {
    std::vector<std::string> found;
    // Walks down from this process with a stack, so each child found is searched for its own
    // children in turn.
    std::vector<std::string> parents{std::to_string(::getpid())};
    while (!parents.empty()) {
        const std::string parent = parents.back();
        parents.pop_back();
        const std::string tasks = "/proc/" + parent + "/task";
        DIR* folder = ::opendir(tasks.c_str());
        if (!folder) continue;
        while (const dirent* task = ::readdir(folder)) {
            // Skips . and .. in the task folder.
            if (task->d_name[0] == '.') continue;
            std::ifstream children(tasks + "/" + task->d_name + "/children");
            std::string child;
            // The children file lists the pids of the task's children separated by whitespace.
            while (children >> child) {
                found.push_back(child);
                parents.push_back(child);
            }
        }
        ::closedir(folder);
    }
    return found;
}

// A download of ours is open while the engine starts its processes and shows a page: none of
// them holds that connection, and once cancelled it closes.
TEST_F(WebViewTest, TheEnginesProcessesHoldNoConnectionOfTheApp) {
    test::FixtureServer api;
    // A 1 MiB body that stops after 1024 bytes, so the download stays open.
    test::RouteReply stalled(200, std::string(1 << 20, 'v'));
    stalled.stallAfterBytes = 1024;
    api.route("/lesson.mp4", stalled);
    net::HttpRequest download;
    download.method = "GET";
    download.url = api.baseUrl() + "/lesson.mp4";
    download.onData = [](std::string_view) {};
    const auto id = net::HttpClient::shared().send(
        std::move(download), [](const net::HttpResponse&) {}, [](const net::HttpError&) {});
    std::set<std::string> ours;
    // Polls until a socket of this process is connected to the API server's port; its inode
    // identifies that connection in other processes' tables.
    ASSERT_TRUE(waitFor([&] {
        ours.clear();
        const auto mine = socketsOf("self");
        for (const auto& inode : test::tcpSocketsAtPort(api.port(), test::SocketEnd::Remote)) {
            if (mine.contains(inode)) ours.insert(inode);
        }
        return !ours.empty();
    }));

    const auto before = descendants();
    auto view = makeWebView();
    ASSERT_TRUE(loadAndWait(*view, servePage("/page.html", "<p>问卷</p>")));
    const auto engine = descendants();
    // At least one process must be new since before the load, or the checks below would prove
    // nothing.
    ASSERT_TRUE(std::any_of(engine.begin(), engine.end(), [&](const std::string& pid) {
        return std::find(before.begin(), before.end(), pid) == before.end();
    })) << "the page started no process while the download was open";
    size_t tablesRead = 0;
    for (const auto& pid : engine) {
        SCOPED_TRACE("process " + pid);
        const auto theirs = socketsOf(pid);
        // An unreadable table yields an empty set, so only non-empty tables count as read.
        tablesRead += theirs.empty() ? 0 : 1;
        for (const auto& inode : ours) EXPECT_FALSE(theirs.contains(inode)) << "socket " << inode;
    }
    EXPECT_GT(tablesRead, 0u) << "no descriptor table of the engine could be read";

    net::HttpClient::shared().cancel(id);
    // After cancelling, each of our sockets must leave this process's table within the engine
    // timeout.
    ASSERT_TRUE(waitFor([&] {
        const auto mine = socketsOf("self");
        for (const auto& inode : ours) {
            if (mine.contains(inode)) return false;
        }
        return true;
    })) << "the cancelled download's connection stayed open";
}

}  // namespace
}  // namespace webtest
