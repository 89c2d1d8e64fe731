/*
 * Draws and lays out one table row: a content view holding the built-in text, detail and image
 * views, plus an optional grey selection background, a round editing control and a hairline
 * separator that sit directly on the cell. The selected, highlighted, editing and editing-style
 * flags are the shared state; each setter stores its flag and then calls updateSelectionBackground
 * or updateEditingControl, which add or remove the extra views to match. Geometry is only worked
 * out in layoutSubviews, so setters that change what is shown call setNeedsLayout. layoutSubviews
 * indents the content view while a control exists, then hands its bounds to layoutLabels, which
 * places the built-in labels by cell style.
 */
#include "platform/ui/TableViewCell.h"

#include <algorithm>

namespace ui {

namespace {

// Left and right margin of the built-in labels, and the left edge of the image.
constexpr double kMargin = 15;
// Room an editing table makes before a row for its control.
constexpr double kEditingIndent = 38;
// Diameter of the round editing control.
constexpr double kEditingControlSize = 22;
// Space between the image and the text label.
constexpr double kImageGap = 15;
const Color kSelectedBackground = Color::rgb(217, 217, 217);
const Color kDetailGrey = Color::rgb(142, 142, 147);
const Color kCircleGrey = Color::rgb(199, 199, 204);
const Color kSelectionBlue = Color::rgb(0, 122, 255);
const Color kDeleteRed = Color::rgb(255, 59, 48);
const Color kInsertGreen = Color::rgb(76, 217, 100);

// A white, non-touchable strip; two of them make the minus or plus on the editing control.
std::shared_ptr<View> bar(const Rect& frame) {
    auto view = std::make_shared<View>(frame);
    view->setBackgroundColor(Color::white());
    view->setUserInteractionEnabled(false);
    return view;
}

// The round control before an editing row: a hollow circle that fills blue with a tick when
// the row is selected (multiple selection), a red minus (delete) or a green plus (insert).
class EditingControl : public View {
  public:
    // With the 22-point size, the minus bar is 12 by 2 at (5, 10) and the plus adds a 2 by 12 bar
    // at (10, 5), both centred.
    explicit EditingControl(TableViewCellEditingStyle style)
        : View(Rect{0, 0, kEditingControlSize, kEditingControlSize}), style_(style) {
        setUserInteractionEnabled(false);
        // Half the side as the radius, with masking, turns the square into a circle.
        layer().setCornerRadius(kEditingControlSize / 2);
        layer().setMasksToBounds(true);
        const double middle = kEditingControlSize / 2;
        if (style_ == TableViewCellEditingStyle::Delete) {
            setBackgroundColor(kDeleteRed);
            addSubview(bar({5, middle - 1, kEditingControlSize - 10, 2}));
        } else if (style_ == TableViewCellEditingStyle::Insert) {
            setBackgroundColor(kInsertGreen);
            addSubview(bar({5, middle - 1, kEditingControlSize - 10, 2}));
            addSubview(bar({middle - 1, 5, 2, kEditingControlSize - 10}));
        } else {
            // Every style except Delete alone or Insert alone gets the tick, which includes the
            // combined selection-circle style.
            tick_ = std::make_shared<Label>(Rect{0, 0, kEditingControlSize, kEditingControlSize});
            tick_->setText("✓");
            tick_->setFont(Font::boldSystemFont(14));
            tick_->setTextColor(Color::white());
            tick_->setTextAlignment(text::Alignment::Center);
            addSubview(tick_);
            // Starts hollow; the cell sets the real state right after it makes the control.
            setChecked(false);
        }
    }

    // Does nothing for the minus and plus controls, which have no tick.
    void setChecked(bool checked) {
        if (!tick_) return;
        tick_->setHidden(!checked);
        setBackgroundColor(checked ? kSelectionBlue : Color::clear());
        // Only the hollow circle has a border; the blue fill needs none.
        layer().setBorderWidth(checked ? 0 : 1);
        layer().setBorderColor(kCircleGrey);
    }

    TableViewCellEditingStyle style() const { return style_; }

  private:
    TableViewCellEditingStyle style_;
    std::shared_ptr<Label> tick_;
};

// True only for the exact combined value, not for Delete or Insert alone.
bool showsSelectionCircle(TableViewCellEditingStyle style) {
    return style == (TableViewCellEditingStyle::Delete | TableViewCellEditingStyle::Insert);
}

}  // namespace

// The 320 by 44 frame is a starting size until the table sizes the cell.
TableViewCell::TableViewCell(TableViewCellStyle style, const std::string& reuseIdentifier)
    : style_(style),
      reuseIdentifier_(reuseIdentifier),
      contentView_(std::make_shared<View>()),
      textLabel_(std::make_shared<Label>()) {
    setFrame({0, 0, 320, 44});
    setBackgroundColor(Color::white());
    contentView_->setFrame(bounds());
    addSubview(contentView_);
    textLabel_->setFont(Font::systemFont(17));
    contentView_->addSubview(textLabel_);
    // Only Value1 and Subtitle get a detail label, so layoutLabels can use it in those cases.
    if (style_ != TableViewCellStyle::Default) {
        detailTextLabel_ = std::make_shared<Label>();
        if (style_ == TableViewCellStyle::Value1) {
            detailTextLabel_->setFont(Font::systemFont(17));
            detailTextLabel_->setTextColor(kDetailGrey);
            detailTextLabel_->setTextAlignment(text::Alignment::Right);
        } else {
            detailTextLabel_->setFont(Font::systemFont(12));
        }
        contentView_->addSubview(detailTextLabel_);
    }
}

TableViewCell::~TableViewCell() = default;

std::shared_ptr<TableViewCell> TableViewCell::initWithStyle(TableViewCellStyle style,
                                                            const std::string& reuseIdentifier) {
    return std::make_shared<TableViewCell>(style, reuseIdentifier);
}

// The label layout moves the text right only while this view has an image, so a new view asks for
// layout.
std::shared_ptr<ImageView> TableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<ImageView>();
        contentView_->addSubview(imageView_);
        setNeedsLayout();
    }
    return imageView_;
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style) {
    selectionStyle_ = style;
    updateSelectionBackground();
}

// The circle control mirrors the selection, so it is updated along with the background.
void TableViewCell::setSelected(bool selected, bool /*animated*/) {
    selected_ = selected;
    updateSelectionBackground();
    if (auto control = std::dynamic_pointer_cast<EditingControl>(editingControl_)) {
        control->setChecked(selected_);
    }
}

void TableViewCell::setHighlighted(bool highlighted, bool /*animated*/) {
    highlighted_ = highlighted;
    updateSelectionBackground();
}

// An unchanged flag returns early, so the control is not rebuilt.
void TableViewCell::setEditing(bool editing, bool /*animated*/) {
    if (editing == editing_) return;
    editing_ = editing;
    updateEditingControl();
    setNeedsLayout();
}

void TableViewCell::setEditingStyle(TableViewCellEditingStyle style) {
    if (style == editingStyle_) return;
    editingStyle_ = style;
    updateEditingControl();
    setNeedsLayout();
}

// Only the highlight and selection are reset; editing, texts and image stay as they are.
void TableViewCell::prepareForReuse() {
    setHighlighted(false, false);
    setSelected(false, false);
}

// Shows the grey background while highlighted, or while selected outside circle mode, unless the
// selection style is None. For example, a selected row in an editing table with the circle style
// shows a blue circle and no grey.
void TableViewCell::updateSelectionBackground() {
    // A row in the multiple-selection circle mode shows its selection by the circle alone.
    const bool circle = editing_ && showsSelectionCircle(editingStyle_);
    const bool shown = selectionStyle_ != TableViewCellSelectionStyle::None &&
                       (highlighted_ || (selected_ && !circle));
    if (shown && !selectedBackground_) {
        selectedBackground_ = std::make_shared<View>(bounds());
        selectedBackground_->setBackgroundColor(kSelectedBackground);
        selectedBackground_->setUserInteractionEnabled(false);
        // Index 0 keeps the background behind the content view and every other subview.
        insertSubview(selectedBackground_, 0);
    } else if (!shown && selectedBackground_) {
        selectedBackground_->removeFromSuperview();
        selectedBackground_.reset();
    }
}

// Not editing means no control at all. A control of the wanted style is kept; otherwise the old
// one is removed and a new one is made with the current selection.
void TableViewCell::updateEditingControl() {
    const auto wanted = editing_ ? editingStyle_ : TableViewCellEditingStyle::None;
    const auto* current = dynamic_cast<EditingControl*>(editingControl_.get());
    if (current && current->style() == wanted) return;
    if (editingControl_) {
        editingControl_->removeFromSuperview();
        editingControl_.reset();
    }
    if (wanted != TableViewCellEditingStyle::None) {
        auto control = std::make_shared<EditingControl>(wanted);
        control->setChecked(selected_);
        editingControl_ = control;
        addSubview(editingControl_);
    }
    // Entering or leaving circle mode changes whether a selection shows grey, so the background is
    // recomputed.
    updateSelectionBackground();
}

// Hiding removes the view; showing keeps one view and only updates its colour and inset.
void TableViewCell::setSeparator(bool shown, const Color& color, double inset) {
    separatorShown_ = shown;
    separatorInset_ = inset;
    if (!shown) {
        if (separator_) separator_->removeFromSuperview();
        separator_.reset();
        return;
    }
    if (!separator_) {
        separator_ = std::make_shared<View>();
        separator_->setUserInteractionEnabled(false);
        addSubview(separator_);
    }
    separator_->setBackgroundColor(color);
    setNeedsLayout();
}

void TableViewCell::layoutSubviews() {
    const Rect box = bounds();
    // For example, while editing on a 320 by 44 cell, the content view is 282 wide starting at x
    // 38.
    const double indent = editingControl_ ? kEditingIndent : 0;
    contentView_->setFrame({indent, 0, std::max(0.0, box.width - indent), box.height});
    if (selectedBackground_) selectedBackground_->setFrame({0, 0, box.width, box.height});
    if (editingControl_) {
        // (38 - 22) / 2 + 2 gives x 10, and y is 11 on a 44-point row.
        editingControl_->setFrame({(kEditingIndent - kEditingControlSize) / 2 + 2,
                                   (box.height - kEditingControlSize) / 2, kEditingControlSize,
                                   kEditingControlSize});
    }
    if (separator_) {
        constexpr double kHairline = 0.5;
        // With the default inset of 15 while editing, the line starts at x 53, runs 267 wide and
        // sits at y 43.5.
        separator_->setFrame({separatorInset_ + indent, box.height - kHairline,
                              std::max(0.0, box.width - separatorInset_ - indent), kHairline});
        // Views added after the separator would otherwise cover it.
        bringSubviewToFront(separator_);
    }
    layoutLabels(contentView_->bounds());
    // Constraints the subclass made on its own views come last, so they win.
    View::layoutSubviews();
}

// With a 29-point image, the text starts at 15 + 29 + 15 = 59, and the width left is content width
// minus 59 minus the 15 right margin.
void TableViewCell::layoutLabels(const Rect& content) {
    double left = kMargin;
    if (imageView_ && imageView_->image()) {
        const Size image = imageView_->image()->size();
        imageView_->setFrame(
            {kMargin, (content.height - image.height) / 2, image.width, image.height});
        left = kMargin + image.width + kImageGap;
    }
    const double width = std::max(0.0, content.width - left - kMargin);
    switch (style_) {
        case TableViewCellStyle::Default:
            textLabel_->setFrame({left, 0, width, content.height});
            break;
        // The text takes the width it needs, up to all of it, and the detail fills from 8 points
        // after it to the right margin. For example, with 290 available and text fitting in 100,
        // the detail starts at 123 and is 182 wide.
        case TableViewCellStyle::Value1: {
            const double textWidth =
                std::min(width, textLabel_->sizeThatFits({width, content.height}).width);
            textLabel_->setFrame({left, 0, textWidth, content.height});
            const double detailLeft = left + textWidth + 8;
            detailTextLabel_->setFrame(
                {detailLeft, 0, std::max(0.0, left + width - detailLeft), content.height});
            break;
        }
        case TableViewCellStyle::Subtitle: {
            const double textHeight = textLabel_->sizeThatFits({width, 0}).height;
            const double detailHeight = detailTextLabel_->sizeThatFits({width, 0}).height;
            // The two lines are stacked and centred together as one block.
            const double top = (content.height - textHeight - detailHeight) / 2;
            textLabel_->setFrame({left, top, width, textHeight});
            detailTextLabel_->setFrame({left, top + textHeight, width, detailHeight});
            break;
        }
    }
}

}  // namespace ui
