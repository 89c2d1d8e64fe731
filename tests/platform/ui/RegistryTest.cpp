/*
 * Tests ui::ClassRegistry, which maps names to view-controller classes and builds them on request.
 * UI_REGISTER_CLASS registers a class under its own name, and registerClass<T> under a given one.
 * create returns a new instance on each call, or null for an unknown name. createAs returns null
 * when the registered class is not the requested type.
 */
#include <gtest/gtest.h>

#include "platform/ui/ClassRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

namespace {

// Two empty subclasses, distinct types so the dynamic casts below can tell them apart.
class HomeScreen : public ui::ViewController {};
class CollegeScreen : public ui::ViewController {};

TEST(Registry, CreatesAFreshInstanceOfTheClassRegisteredUnderTheName) {
    ui::ClassRegistry registry;
    UI_REGISTER_CLASS(registry, HomeScreen);
    registry.registerClass<CollegeScreen>("College");

    auto first = registry.create("HomeScreen");
    auto second = registry.create("HomeScreen");
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(std::dynamic_pointer_cast<HomeScreen>(first), nullptr);
    EXPECT_NE(registry.createAs<CollegeScreen>("College"), nullptr);
    EXPECT_TRUE(registry.contains("College"));
}

TEST(Registry, AnUnknownNameOrAnotherClassGivesNothing) {
    ui::ClassRegistry registry;
    UI_REGISTER_CLASS(registry, HomeScreen);

    EXPECT_EQ(registry.create("CollegeScreen"), nullptr);
    EXPECT_FALSE(registry.contains("CollegeScreen"));
    // The name is registered, but HomeScreen is not a NavigationController, so the typed lookup
    // yields null.
    EXPECT_EQ(registry.createAs<ui::NavigationController>("HomeScreen"), nullptr);
}

}  // namespace
