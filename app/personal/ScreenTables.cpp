/*
 * Two table builders, both going through feed. feed wires the screen in as data source and
 * delegate by dynamic casts, turns separators off and adds the table to the screen's view. The
 * grouped table gets a fixed frame; the two-row table is constrained against another view.
 */
#include "app/personal/ScreenTables.h"

#include "app/frame/Theme.h"
#include "platform/ui/Constraints.h"

namespace ScreenTables {

namespace {

void feed(const std::shared_ptr<ui::TableView>& table,
          const std::shared_ptr<ui::ViewController>& screen) {
    // If the screen lacks either interface, its cast yields null and null is what gets passed.
    table->setDataSource(std::dynamic_pointer_cast<ui::TableViewDataSource>(screen));
    table->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(screen));
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    screen->view()->addSubview(table);
}

}  // namespace

std::shared_ptr<ui::TableView> addGroupedTable(const std::shared_ptr<ui::ViewController>& screen) {
    auto table = ui::TableView::initWithFrame({0, 64, DesignScale::W(), DesignScale::H() - 64},
                                              ui::TableViewStyle::Grouped);
    feed(table, screen);
    return table;
}

std::shared_ptr<ui::TableView> addTwoRowTable(const std::shared_ptr<ui::ViewController>& screen,
                                              const std::shared_ptr<ui::View>& above, double gap) {
    auto table = std::make_shared<ui::TableView>();
    table->setBackgroundColor(ui::Color::white());
    // feed adds the table to the screen's view before its constraints are made against `above`.
    feed(table, screen);
    table->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(0);
        make.top().equalTo(above, ui::Attribute::Bottom).offset(gap);
        // A height of y(98) fits exactly two rows of y(49) each, and the width spans the whole
        // screen.
        make.size().equalTo(ui::Size{DesignScale::W(), DesignScale::y(98)});
    });
    return table;
}

}  // namespace ScreenTables
