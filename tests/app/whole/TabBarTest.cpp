// The tab bar built from the bundle's tab list, and the tab roots' navigation bars.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppWiring.h"
#include "app/college/CollegeViewController.h"
#include "app/frame/AppDelegate.h"
#include "app/frame/RootTabBarController.h"
#include "app/frame/Theme.h"
#include "platform/core/RunLoop.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Image.h"
#include "tests/app/frame/FrameTestSupport.h"

namespace {

using frametest::App;
using frametest::success;
using nlohmann::json;

// Builds one tab-list record; the selected image is always the image name plus "_selected", which
// is what the checks on each tab's selected image expect.
json entry(const std::string& controller, const std::string& title, const std::string& image) {
    return {{"ControllerName", controller},
            {"TitleName", title},
            {"Image", image},
            {"SelectImage", image + "_selected"}};
}

// A copy of the bundle whose tab list is `tabList`; the real bundle comes back afterwards.
class BundleWithTabList {
  public:
    // Records the real resource root, makes a fresh folder with mkdtemp (which fills in the XXXXXX
    // inside the writable buffer), links the real images into it, writes the given text as the tab
    // list, and only then repoints the main bundle, so a failure before that last step leaves the
    // bundle's root unchanged.
    explicit BundleWithTabList(const std::string& tabListXml)
        : original_(ns::Bundle::main().resourceRoot()) {
        // A name of its own each time: a death test's child never removes its copy, and a later
        // process may be given the same id.
        std::string name = (std::filesystem::temp_directory_path() / "vantoro-bundle-XXXXXX").string();
        if (!::mkdtemp(name.data())) throw std::runtime_error("cannot make a bundle folder");
        folder_ = name;
        std::filesystem::create_directory_symlink(original_ / "images", folder_ / "images");
        // The text is written exactly as given, so the "not a plist" case reaches the app's reader
        // unparsed.
        std::ofstream(folder_ / "Vantoro.plist") << tabListXml;
        ns::Bundle::main().setResourceRoot(folder_);
    }
    // The root is restored before the folder goes, so nothing resolves into a deleted folder;
    // remove_all deletes the images link itself, not the real images it points to.
    ~BundleWithTabList() {
        ns::Bundle::main().setResourceRoot(original_);
        std::filesystem::remove_all(folder_);
    }

  private:
    std::filesystem::path original_;
    std::filesystem::path folder_;
};

// A successful reply carrying a user token; each test routes "index/index" to it before launching.
const std::string kSignedInReply = success({{"userVersion", 1}, {"userinfo", {{"token", "t"}}}});

// at() throws on an index past the last tab; the cast gives null when that tab is not a navigation
// controller, which callers assert against.
std::shared_ptr<ui::NavigationController> tab(const RootTabBarController& tabs, size_t index) {
    return std::dynamic_pointer_cast<ui::NavigationController>(tabs.viewControllers().at(index));
}

// The list's keys run College, Personal, Product, Home, and its titles differ from the app's usual
// ones, so matching results show the order is fixed while titles and images come from the list.
TEST(TabBar, TabsComeInTheFixedOrderWhateverTheListsOrder) {
    // Entries in another order than the tabs, with titles of their own.
    json list = {{"College", entry("CollegeViewController", "课堂", "tab_college")},
                 {"Personal", entry("PersonalViewController", "个人", "tab_personal")},
                 {"Product", entry("ProductViewController", "理财", "tab_product")},
                 {"Home", entry("HomeViewController", "主页", "tab_home")}};
    // The bundle object lives to the end of the test, so the copied tab list is in place for the
    // whole launch.
    BundleWithTabList bundle(ns::PropertyList::encodeXml(list));
    App app;
    app.server.route("index/index", {200, kSignedInReply});
    app.launchAndStart();

    auto tabs = app.rootAs<RootTabBarController>();
    ASSERT_TRUE(tabs);
    ASSERT_EQ(tabs->viewControllers().size(), 4u);
    struct Expected {
        std::string className, title, image;
    };
    const std::vector<Expected> expected{{"HomeViewController", "主页", "tab_home"},
                                         {"CollegeViewController", "课堂", "tab_college"},
                                         {"ProductViewController", "理财", "tab_product"},
                                         {"PersonalViewController", "个人", "tab_personal"}};
    // For each tab: the root's class, the same title on the root's navigation item and on the tab
    // item, and both tab images named from the list and drawn in their original colours.
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].className);
        auto navigation = tab(*tabs, i);
        ASSERT_TRUE(navigation);
        auto root = navigation->viewControllers().at(0);
        EXPECT_EQ(root->className(), expected[i].className);
        EXPECT_EQ(root->navigationItem().title(), expected[i].title);
        EXPECT_EQ(navigation->tabBarItem().title(), expected[i].title);
        const auto& item = navigation->tabBarItem();
        ASSERT_TRUE(item.image());
        ASSERT_TRUE(item.selectedImage());
        EXPECT_EQ(item.image()->name(), expected[i].image);
        EXPECT_EQ(item.selectedImage()->name(), expected[i].image + "_selected");
        EXPECT_EQ(item.image()->renderingMode(), ui::Image::RenderingMode::AlwaysOriginal);
        EXPECT_EQ(item.selectedImage()->renderingMode(), ui::Image::RenderingMode::AlwaysOriginal);
        // Each root loads only when its tab is first shown; the home tab is shown at once.
        EXPECT_EQ(root->isViewLoaded(), i == 0);
    }
    // The home tab is the one selected at launch, which is why only its root has loaded.
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    EXPECT_TRUE(
        std::dynamic_pointer_cast<CollegeViewController>(tab(*tabs, 1)->viewControllers().at(0)));

    // What the user sees: the titles in order, black, the selected one theme blue.
    const auto& buttons = tabs->tabBar()->buttons();
    ASSERT_EQ(buttons.size(), 4u);
    EXPECT_EQ(tabs->tabBar()->backgroundColor(), ui::Color::white());
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->titleLabel()->text(), expected[i].title);
        EXPECT_EQ(buttons[i]->titleLabel()->textColor(), i == 0 ? ThemeBlue() : ui::Color::black());
    }
}

// Rotation is switched on before each of two visits, so the second visit shows the college tab
// turns it off every time it is shown, not only when its screen first loads.
TEST(TabBar, TappingTheSecondTabShowsTheCollegeScreenAndTurnsRotationOff) {
    App app;
    app.server.route("index/index", {200, kSignedInReply});
    auto& driver = app.launchAndStart();
    auto tabs = app.rootAs<RootTabBarController>();
    ASSERT_TRUE(tabs);
    auto delegate = std::dynamic_pointer_cast<AppDelegate>(driver.delegate());

    for (int visit = 0; visit < 2; ++visit) {
        delegate->setAllowRotation(true);
        ASSERT_EQ(driver.tapText("学院"), "");
        EXPECT_EQ(tabs->selectedIndex(), 1u);
        EXPECT_TRUE(
            std::dynamic_pointer_cast<CollegeViewController>(tab(*tabs, 1)->topViewController()));
        EXPECT_FALSE(delegate->allowRotation()) << "visit " << visit;
        EXPECT_EQ(tabs->tabBar()->buttons()[1]->titleLabel()->textColor(), ThemeBlue());
        EXPECT_EQ(tabs->tabBar()->buttons()[0]->titleLabel()->textColor(), ui::Color::black());
        // Going back to the home tab makes the next tap on the college tab a real switch.
        ASSERT_EQ(driver.tapText("首页"), "");
    }
}

// A pushed page that wants the platform's navigation bar.
class PageShowingTheBar : public ui::ViewController {
  public:
    // Shows the bar on appearing, leaving it to the root to hide it again once this page is
    // popped.
    void viewWillAppear(bool animated) override {
        ui::ViewController::viewWillAppear(animated);
        navigationController()->setNavigationBarHidden(false, false);
    }
};

// The home root starts with the bar hidden, the pushed page shows it, and popping must hide it
// again.
TEST(TabBar, ARootHidesTheNavigationBarAgainWhenAPageIsPoppedBackToIt) {
    App app;
    app.server.route("index/index", {200, kSignedInReply});
    app.launchAndStart();
    auto home = tab(*app.rootAs<RootTabBarController>(), 0);
    EXPECT_TRUE(home->isNavigationBarHidden());

    home->pushViewController(std::make_shared<PageShowingTheBar>(), true);
    EXPECT_FALSE(home->isNavigationBarHidden());
    home->popViewControllerAnimated(true);
    EXPECT_TRUE(home->isNavigationBarHidden());
}

// The test drops its own strong reference to the first tab bar and runs queued work, then waits up
// to ten seconds for the first home root to be released, which shows nothing else keeps it; the
// new tab bar's home root has loaded because it is the tab shown.
TEST(TabBar, ANewTabBarHasFreshRootScreens) {
    App app;
    app.server.route("index/index", {200, kSignedInReply});
    auto& driver = app.launchAndStart();
    auto first = app.rootAs<RootTabBarController>();
    std::weak_ptr<ui::ViewController> firstHome = tab(*first, 0)->viewControllers().at(0);

    // Replacing the window's root is what lets the first tab bar go.
    driver.window()->setRootViewController(std::make_shared<RootTabBarController>());
    first.reset();
    driver.runPending();
    auto second = app.rootAs<RootTabBarController>();
    ASSERT_TRUE(second);
    // Work the first screens started (requests, pictures) may still be finishing on a busy
    // machine; once it has, nothing keeps them.
    ASSERT_TRUE(ns::RunLoop::main().waitUntil([&] { return firstHome.expired(); }, 10));
    EXPECT_TRUE(tab(*second, 0)->viewControllers().at(0)->isViewLoaded());
}

// A broken tab list stops the app with a message saying what is wrong, instead of showing a
// tab bar whose college tab is not at index 1.
struct BrokenListCase {
    const char* name;
    // An empty optional makes the test write the text "not a plist" instead of an encoded list.
    std::optional<json> tabList;  // none: no tab list at all
    const char* message;

    // Names the case in gtest's output instead of dumping the struct's bytes.
    friend void PrintTo(const BrokenListCase& param, std::ostream* out) { *out << param.name; }
};

class TabBarBrokenList : public testing::TestWithParam<BrokenListCase> {};

// With the threadsafe style the child re-runs the test binary from the start, which is why each
// bundle copy needs a name of its own; the message is matched as a regular expression against what
// the dying child writes.
TEST_P(TabBarBrokenList, StopsWithAClearMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto& param = GetParam();
    auto build = [&] {
        BundleWithTabList bundle(param.tabList ? ns::PropertyList::encodeXml(*param.tabList)
                                               : "not a plist");
        // Registering the app's classes first lets the tab list's class names be looked up;
        // loading the view is what builds the tabs from the list, where the broken list must stop
        // the process.
        wireApp();
        auto tabs = std::make_shared<RootTabBarController>();
        tabs->loadViewIfNeeded();
    };
    EXPECT_DEATH(build(), param.message);
}

// Returns the usual four-entry list without `key`; erasing a key that is not present, such as "",
// removes nothing, which listNaming relies on to get the full list.
json listWithout(const std::string& key) {
    json list = {{"Home", entry("HomeViewController", "首页", "tab_home")},
                 {"College", entry("CollegeViewController", "学院", "tab_college")},
                 {"Product", entry("ProductViewController", "产品", "tab_product")},
                 {"Personal", entry("PersonalViewController", "我的", "tab_personal")}};
    list.erase(key);
    return list;
}

json listNaming(const std::string& collegeClass) {
    json list = listWithout("");
    list["College"]["ControllerName"] = collegeClass;
    return list;
}

// Both an unregistered name and the name of a class that is not a screen must give the same kind
// of message, which names the offending class; the last lambda names each instantiation after its
// case.
INSTANTIATE_TEST_SUITE_P(
    Cases, TabBarBrokenList,
    testing::Values(
        BrokenListCase{"NoTabList", std::nullopt, "no readable tab list Vantoro.plist"},
        BrokenListCase{"NoCollegeEntry", listWithout("College"), "has no entry \"College\""},
        BrokenListCase{"UnknownClass", listNaming("CourseViewController"),
                       "\"College\" names \"CourseViewController\", which is no screen class"},
        BrokenListCase{"NotAScreen", listNaming("AppDelegate"),
                       "\"College\" names \"AppDelegate\", which is no screen class"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
