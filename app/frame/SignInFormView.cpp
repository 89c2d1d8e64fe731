/*
 * Builds what the sign-in forms share. createContent puts a scroll view holding the background
 * picture and the logo into the form, and the add helpers append fields, icons, rules, buttons and
 * the eye to that scroll view. The layout helpers then chain them below the logo. layoutRows keeps
 * weak references to each row so that hitTest can turn a touch anywhere on a row into its field.
 * As every field's delegate, the form lifts the content while a field is edited, and the eye
 * switches secure entry on all fields handed to addEye.
 */
#include "app/frame/SignInFormView.h"

#include "app/frame/ButtonExtend.h"
#include "app/frame/ImageViewExtend.h"
#include "app/frame/Theme.h"
#include "platform/ui/Constraints.h"
#include "platform/ui/GestureRecognizer.h"

namespace {

ui::Color greyText() {
    return ui::Color::rgb(128, 128, 128);
}

ui::Color formBackground() {
    return ui::Color::rgb(240, 240, 240);
}

}  // namespace

void SignInFormView::createContent(Background background) {
    // layoutSubviews reads this on each pass. createContent must run before any helper or layout
    // call, since they all use scrollView_ or logoImage_.
    background_ = background;

    scrollView_ = std::make_shared<ui::ScrollView>();
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    addSubview(scrollView_);

    // Added first, so it lies beneath everything the helpers add later.
    backImage_ = ImageViewExtend::setImageWithLocal("background");
    scrollView_->addSubview(backImage_);

    logoImage_ = addIcon("logo");
    logoImage_->layer().setCornerRadius(5);
    logoImage_->setClipsToBounds(true);

    // The recogniser is attached to the form rather than the scroll view and is given only a weak
    // reference to the form.
    addGestureRecognizer(
        ui::TapGestureRecognizer::initWithTarget(weak_from_this(), &SignInFormView::tap));
}

void SignInFormView::setUpField(const std::shared_ptr<ui::TextField>& field,
                                const std::string& placeholder, ui::KeyboardType keyboard,
                                size_t cap) {
    // shared_from_this yields the View base, and the cast to SignInFormView is what lets it
    // convert to the other base, TextFieldDelegate. The form must already be owned by a
    // shared_ptr.
    const std::weak_ptr<ui::TextFieldDelegate> delegate =
        std::dynamic_pointer_cast<SignInFormView>(shared_from_this());
    field->setPlaceholder(placeholder);
    field->setPlaceholderFont(ui::Font::systemFont(DesignScale::x(17)));
    field->setBorderStyle(ui::TextBorderStyle::None);
    field->setKeyboardType(keyboard);
    field->setDelegate(delegate);
    field->setMaximumLength(cap);
    scrollView_->addSubview(field);
}

std::shared_ptr<ui::ImageView> SignInFormView::addIcon(const std::string& imageName) {
    auto icon = ImageViewExtend::setImageWithLocal(imageName);
    icon->setBackgroundColor(ui::Color::clear());
    scrollView_->addSubview(icon);
    return icon;
}

std::shared_ptr<ui::Label> SignInFormView::addLine() {
    auto line = std::make_shared<ui::Label>();
    line->setBackgroundColor(ui::Color::rgb(229, 229, 229));
    scrollView_->addSubview(line);
    return line;
}

std::shared_ptr<ui::Button> SignInFormView::addMainButton(const std::string& title) {
    auto button = ButtonExtend::setTitle(title, ui::Color::white(), DesignScale::x(16));
    button->setBackgroundColor(ThemeBlue());
    button->layer().setCornerRadius(5);
    button->setClipsToBounds(true);
    scrollView_->addSubview(button);
    return button;
}

std::shared_ptr<ui::Button> SignInFormView::addCodeButton() {
    auto button = ButtonExtend::setTitle("获取验证码", ThemeBlue(), DesignScale::x(15));
    button->setBackgroundColor(ui::Color::clear());
    button->layer().setBorderWidth(0.5);
    button->layer().setBorderColor(ui::Color::rgb(115, 193, 252));
    button->layer().setCornerRadius(5);
    button->setClipsToBounds(true);
    scrollView_->addSubview(button);
    return button;
}

std::shared_ptr<ui::Button> SignInFormView::addBottomLink(const std::string& title) {
    auto link = ButtonExtend::setTitle(title, greyText(), DesignScale::x(15));
    link->setBackgroundColor(formBackground());
    link->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Center);
    scrollView_->addSubview(link);
    return link;
}

void SignInFormView::addEye(std::vector<std::shared_ptr<ui::TextField>> secretFields) {
    secretFields_ = std::move(secretFields);
    ciphertext_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    ciphertext_->setImage(ui::Image::named("icon_hide"), ui::ControlState::Normal);
    ciphertext_->setBackgroundColor(ui::Color::clear());
    // The state starts at 0 to match the icon_hide image, while the fields' secure-entry setting
    // is left untouched until the first tap.
    btnState_ = 0;
    // The cast picks the action overload that takes a Control, since ciphertext also names the
    // getter.
    ciphertext_->addTarget(
        weak_from_this(),
        static_cast<void (SignInFormView::*)(const std::shared_ptr<ui::Control>&)>(
            &SignInFormView::ciphertext),
        ui::ControlEvent::TouchUpInside);
    scrollView_->addSubview(ciphertext_);
}

void SignInFormView::layoutSubviews() {
    View::layoutSubviews();
    using S = DesignScale;
    const double W = S::W();
    const double H = S::H();

    scrollView_->setFrame({0, 0, W, H});
    scrollView_->setBackgroundColor(formBackground());
    // With UnderStatusBar the picture starts 20 points above the content's top, so with a design
    // height H its bottom edge falls at H - 20.
    backImage_->setFrame({0, background_ == Background::UnderStatusBar ? -20.0 : 0.0, W, H});

    logoImage_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(S::x(144));
        make.top().equalTo(S::y(105));
        make.size().equalTo(ui::Size{S::x(139.2), S::y(147.35)});
    });
}

void SignInFormView::layoutRows(const std::vector<RowLayout>& rows) {
    using ui::Attribute;
    using S = DesignScale;
    std::shared_ptr<ui::View> above = logoImage_;
    // The first icon sits y(31.65) below the logo's bottom. Each later icon sits y(33) below the
    // previous icon's bottom, as above and gap advance at the end of the loop.
    double gap = S::y(31.65);
    rows_.clear();
    for (const RowLayout& row : rows) {
        // Cleared and refilled with weak references only, so a second layout replaces the rows
        // hitTest sees, and rows whose views are gone are skipped there.
        rows_.push_back({row.icon, row.field, row.line});
        row.icon->makeConstraints([&](ui::ConstraintMaker& make) {
            make.left().equalTo(S::x(46.5));
            make.top().equalTo(above, Attribute::Bottom).offset(gap);
            make.size().equalTo(ui::Size{row.iconWidth, S::y(24.5)});
        });
        row.field->makeConstraints([&](ui::ConstraintMaker& make) {
            make.left().equalTo(S::x(94.5));
            make.centerY().equalTo(row.icon);
            make.size().equalTo(ui::Size{row.fieldWidth, S::y(24)});
        });
        row.line->makeConstraints([&](ui::ConstraintMaker& make) {
            make.left().equalTo(S::x(94.5));
            // The rule is x(241) wide and 1 point high, y(16) under the field, at the field's left
            // margin.
            make.top().equalTo(row.field, Attribute::Bottom).offset(S::y(16));
            make.size().equalTo(ui::Size{S::x(241), 1});
        });
        above = row.icon;
        gap = S::y(33);
    }
}

void SignInFormView::layoutEye(const std::shared_ptr<ui::View>& line,
                               const std::shared_ptr<ui::View>& field) {
    using S = DesignScale;
    ciphertext_->makeConstraints([&](ui::ConstraintMaker& make) {
        // Unlike the size, this offset of 14 is not scaled, so the eye's right edge lies 14 points
        // past the rule's right end.
        make.right().equalTo(line, ui::Attribute::Right).offset(14);
        make.centerY().equalTo(field);
        make.size().equalTo(ui::Size{S::x(15) + S::x(14), S::y(15)});
    });
}

void SignInFormView::layoutMainButton(const std::shared_ptr<ui::View>& button,
                                      const std::shared_ptr<ui::View>& line) {
    using S = DesignScale;
    const auto form = shared_from_this();
    button->makeConstraints([&](ui::ConstraintMaker& make) {
        make.centerX().equalTo(form);
        make.top().equalTo(line, ui::Attribute::Top).offset(S::y(15));
        make.size().equalTo(ui::Size{S::x(292), S::y(47)});
    });
}

void SignInFormView::layoutCodeButton(const std::shared_ptr<ui::View>& button,
                                      const std::shared_ptr<ui::View>& field) {
    using S = DesignScale;
    button->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(field, ui::Attribute::Right).offset(S::x(45));
        make.centerY().equalTo(field);
        make.size().equalTo(ui::Size{S::x(90), S::y(40)});
    });
}

void SignInFormView::layoutBottomLink(const std::shared_ptr<ui::View>& link) {
    using S = DesignScale;
    const auto form = shared_from_this();
    link->makeConstraints([&](ui::ConstraintMaker& make) {
        make.centerX().equalTo(form);
        make.bottom().equalTo(form, ui::Attribute::Bottom).offset(-S::y(20));
        make.size().equalTo(ui::Size{S::W() / 2, S::y(21)});
    });
}

void SignInFormView::ciphertext(const std::shared_ptr<ui::Control>&) {
    // From the start, state 0 means hidden, so a tap sets icon_open, turns secure entry off on
    // every listed field and sets the state to 1. The next tap reverses all three.
    const bool show = btnState_ == 0;
    ciphertext_->setImage(ui::Image::named(show ? "icon_open" : "icon_hide"),
                          ui::ControlState::Normal);
    for (const auto& field : secretFields_)
        field->setSecureTextEntry(!show);
    btnState_ = show ? 1 : 0;
}

std::shared_ptr<ui::View> SignInFormView::hitTest(ui::Point point) {
    auto hit = View::hitTest(point);
    // Controls (a field, the eye, a button) keep their own touches.
    if (!hit || std::dynamic_pointer_cast<ui::Control>(hit)) return hit;
    // Rows are tried in layout order, and the first band that holds the point wins. A field that
    // is not a Control casts to null, so its row is skipped.
    for (const auto& row : rows_) {
        auto icon = row.icon.lock();
        auto field = std::dynamic_pointer_cast<ui::Control>(row.field.lock());
        auto line = row.line.lock();
        if (!icon || !field || !line || field->isHidden() || !field->isEnabled()) continue;
        // All three frames are converted into the form's coordinates, where point is given, so
        // they include the current lift of the content.
        const ui::Rect iconFrame = icon->convertRectToView(icon->bounds(), this);
        const ui::Rect fieldFrame = field->convertRectToView(field->bounds(), this);
        const ui::Rect lineFrame = line->convertRectToView(line->bounds(), this);
        // As far above the field as its rule lies below it.
        const double top = fieldFrame.minY() - (lineFrame.minY() - fieldFrame.maxY());
        // For example, a field from y 100 to 124 with its rule at y 140 to 141 gives a top of 84
        // and a band 57 high, from the icon's left edge to whichever right end lies farther.
        const ui::Rect band{iconFrame.minX(), top,
                            std::max(lineFrame.maxX(), fieldFrame.maxX()) - iconFrame.minX(),
                            lineFrame.maxY() - top};
        if (band.contains(point)) return field;
    }
    return hit;
}

void SignInFormView::tap() {
    endEditing(true);
}

void SignInFormView::textFieldDidBeginEditing(const std::shared_ptr<ui::TextField>& textField) {
    textField->becomeFirstResponder();
    // The offset is absolute, so moving from one field to another keeps the content at 25 rather
    // than adding to it.
    animateContentOffset(25);
}

void SignInFormView::textFieldDidEndEditing(const std::shared_ptr<ui::TextField>&) {
    animateContentOffset(0);
}

void SignInFormView::animateContentOffset(double lift) {
    // Both the lift and the return to 0 stop here on screens taller than 667 design points, so on
    // those screens the content never moves.
    if (DesignScale::H() > 667) return;
    // The animation must not keep a form alive that its screen has let go.
    std::weak_ptr<ui::View> weakForm = weak_from_this();
    ui::View::animateWithDuration(0.3, [weakForm, lift] {
        // The cast back from the View base reaches scrollView_. If the form is already gone, the
        // block does nothing.
        if (auto form = std::dynamic_pointer_cast<SignInFormView>(weakForm.lock()))
            form->scrollView_->setContentOffset({0, lift});
    });
}
