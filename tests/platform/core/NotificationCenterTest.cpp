/*
 * Checks the shared default notification center. Observers are added with an owner's shared
 * pointer and called in the order added for the posted name. An observer is skipped once its owner
 * has been freed, and can be removed for every name or for one. Each test removes the observers it
 * leaves behind, so the shared center carries nothing into the next test.
 */
#include "platform/core/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(NotificationCenter, DeliversInRegistrationOrderToLiveObserversOnly) {
    auto& center = ns::NotificationCenter::defaultCenter();
    std::vector<std::string> calls;
    auto first = std::make_shared<int>(1);
    auto second = std::make_shared<int>(2);
    auto third = std::make_shared<int>(3);
    center.addObserver(first, "Changed",
                       [&](const ns::Notification&) { calls.push_back("first"); });
    center.addObserver(second, "Changed",
                       [&](const ns::Notification&) { calls.push_back("second"); });
    center.addObserver(third, "Other", [&](const ns::Notification&) { calls.push_back("third"); });
    center.addObserver(third, "Changed", [&](const ns::Notification& n) {
        // `n.object` holds the std::string passed as the post's second argument.
        calls.push_back("third:" + std::any_cast<std::string>(n.object));
    });

    // From here on `second`'s block is not called, though it was never removed.
    second.reset();  // freed without removing itself
    center.postNotificationName("Changed", std::string("sender"));
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third:sender"}));

    center.removeObserver(first.get());
    center.removeObserver(third.get(), "Changed");
    calls.clear();
    center.postNotificationName("Changed");
    center.postNotificationName("Other");
    EXPECT_EQ(calls, std::vector<std::string>{"third"});
    center.removeObserver(third.get());
}

TEST(NotificationCenter, ObserverRemovedByAnEarlierOneIsNotCalled) {
    auto& center = ns::NotificationCenter::defaultCenter();
    auto a = std::make_shared<int>(0);
    auto b = std::make_shared<int>(0);
    bool bCalled = false;
    // `a`'s block removes `b` during the same post, so `b`, added later, must not run.
    center.addObserver(a, "Ping", [&](const ns::Notification&) { center.removeObserver(b.get()); });
    center.addObserver(b, "Ping", [&](const ns::Notification&) { bCalled = true; });
    center.postNotificationName("Ping");
    EXPECT_FALSE(bCalled);
    center.removeObserver(a.get());
}

}  // namespace
