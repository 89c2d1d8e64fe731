#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

class TopTitleView;

// Told which title the user tapped.
class TopTitleViewDelegate {
  public:
    virtual ~TopTitleViewDelegate() = default;
    virtual void didSelectTitleAtIndex(const std::shared_ptr<TopTitleView>& titleView,
                                       long index) = 0;
};

// A strip of title labels with a theme-blue indicator under the selected one. In the
// equal-width mode the titles share the strip's width; in the scrolling mode each title is as
// wide as its text plus 30 points and the strip scrolls. A tap selects the title, moves the
// indicator (0.2 s) and tells the delegate; `staticTitleLabelSelected` selects without
// telling it.
class TopTitleView : public ui::ScrollView {
  public:
    static std::shared_ptr<TopTitleView> topTitleViewWithFrame(const ui::Rect& frame);
    explicit TopTitleView(const ui::Rect& frame);

    void setStaticTitleArr(const std::vector<std::string>& titles);
    void setScrollTitleArr(const std::vector<std::string>& titles);

    void staticTitleLabelSelected(const std::shared_ptr<ui::Label>& label);
    void scrollTitleLabelSelected(const std::shared_ptr<ui::Label>& label);
    void scrollTitleLabelSelectedCenter(const std::shared_ptr<ui::Label>& label);
    void staticTitleClick(const std::shared_ptr<ui::GestureRecognizer>& tap);
    void scrollTitleClick(const std::shared_ptr<ui::GestureRecognizer>& tap);

    // The size the text takes in `font` within `maxSize`.
    static ui::Size sizeWithText(const std::string& text, const ui::Font& font,
                                 ui::Size maxSize);

    void setTitleDelegate(const std::weak_ptr<TopTitleViewDelegate>& delegate) {
        delegate_SG_ = delegate;
    }
    const std::vector<std::shared_ptr<ui::Label>>& allTitleLabel() const { return allTitleLabel_; }
    const std::shared_ptr<ui::Label>& selectedTitleLabel() const { return selectedTitleLabel_; }
    const std::shared_ptr<ui::View>& indicatorView() const { return indicatorView_; }
    const std::vector<std::string>& staticTitleArr() const { return staticTitleArr_; }
    const std::vector<std::string>& scrollTitleArr() const { return scrollTitleArr_; }

  private:
    using ClickAction = void (TopTitleView::*)(const std::shared_ptr<ui::GestureRecognizer>&);
    std::shared_ptr<ui::Label> makeTitleLabel(const std::string& title, long index,
                                              const ui::Rect& frame, ClickAction action);
    void addIndicator();
    void select(const std::shared_ptr<ui::Label>& label);
    void tellDelegate(const std::shared_ptr<ui::Label>& label);
    double textWidth(const std::string& text) const;

    std::vector<std::string> staticTitleArr_;
    std::vector<std::string> scrollTitleArr_;
    std::vector<std::shared_ptr<ui::Label>> allTitleLabel_;
    std::shared_ptr<ui::Label> staticTitleLabel_;
    std::shared_ptr<ui::Label> scrollTitleLabel_;
    std::shared_ptr<ui::Label> selectedTitleLabel_;
    std::shared_ptr<ui::View> indicatorView_;
    std::weak_ptr<TopTitleViewDelegate> delegate_SG_;
};
