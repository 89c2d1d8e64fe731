#pragma once

#include <memory>
#include <string>

#include "app/products/ProductModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

// What both product cards share: a white, rounded, outlined card inset 14 points from the row's
// sides on the list's light grey, a one-line centred headline, a hairline and a row of three
// figures (minimum investment, term, interest payment) that together span the card. A card
// keeps no model: everything it shows comes from the last `loadDataFromModel`.
class ProductCardCell : public ui::TableViewCell {
  public:
    virtual void loadDataFromModel(const ProductModel& model);

    const std::shared_ptr<ui::View>& backView() const { return backView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& investlabel() const { return investlabel_; }
    const std::shared_ptr<ui::Label>& timeLimitLabel() const { return timeLimitLabel_; }
    const std::shared_ptr<ui::Label>& payInterestLabel() const { return payInterestLabel_; }
    const std::shared_ptr<ui::Label>& lineLabel() const { return lineLabel_; }

    // One figure label: centred, one line, grey, its font scaled by the screen's height.
    static std::shared_ptr<ui::Label> labelWithTitle();

  protected:
    // `cardHeight` is the row's design height; `picture`, when given, lies across the card's
    // top and the headline under it.
    ProductCardCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier,
                    double cardHeight, const std::shared_ptr<ui::ImageView>& picture);

    // The picture the card was built with, or null.
    const std::shared_ptr<ui::ImageView>& picture() const { return picture_; }

  private:
    std::shared_ptr<ui::ImageView> picture_;
    std::shared_ptr<ui::View> backView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> lineLabel_;
    std::shared_ptr<ui::Label> investlabel_;
    std::shared_ptr<ui::Label> timeLimitLabel_;
    std::shared_ptr<ui::Label> payInterestLabel_;
};

// The featured card (reuse identifier "id"): the product's picture, its introduction in red.
class ProductCellOne : public ProductCardCell {
  public:
    static constexpr const char* kReuseIdentifier = "id";
    static double rowHeight();

    ProductCellOne(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    void loadDataFromModel(const ProductModel& model) override;

    const std::shared_ptr<ui::ImageView>& backImage() const { return picture(); }
};

// The compact card (reuse identifier "ids"): the product's title, no picture.
class ProductCellTwo : public ProductCardCell {
  public:
    static constexpr const char* kReuseIdentifier = "ids";
    static double rowHeight();

    ProductCellTwo(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    void loadDataFromModel(const ProductModel& model) override;
};
