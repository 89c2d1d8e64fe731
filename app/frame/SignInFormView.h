#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

// What the sign-in forms (login, registration and the two password-reset steps) share: the
// content in a scroll view over the background picture and the logo, rows of icon, field and
// rule under the logo, fields that keep at most a fixed number of UTF-16 units (never half a
// surrogate pair), the eye that shows or hides the passwords, the 25-point lift of the content
// while a field is edited on screens up to 667 points high, and the tap outside the fields that
// ends editing.
//
// A form builds itself with `createContent` and then the helpers below; each helper adds to the
// content at once, so the order of the calls is the drawing order.
class SignInFormView : public ui::View, public ui::TextFieldDelegate {
  public:
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::ImageView>& backImage() const { return backImage_; }
    const std::shared_ptr<ui::ImageView>& logoImage() const { return logoImage_; }

    // The scroll view, the background and the logo; a form lays out the rest after this.
    void layoutSubviews() override;

    // The form's tap recogniser: the keyboard closes.
    void tap();

    // A finger anywhere on a row (its icon, the field, the space down to its rule) means the
    // row's field. The content lifts while a field is edited, so a finger aimed at a field
    // before it moved still lands on its row.
    std::shared_ptr<ui::View> hitTest(ui::Point point) override;

    void textFieldDidBeginEditing(const std::shared_ptr<ui::TextField>& textField) override;
    void textFieldDidEndEditing(const std::shared_ptr<ui::TextField>& textField) override;

  protected:
    // How many UTF-16 units each kind of field keeps.
    static constexpr size_t kPhoneLength = 11;
    static constexpr size_t kPasswordLength = 15;
    static constexpr size_t kCodeLength = 6;

    // Where the background picture's top edge lies.
    enum class Background {
        AtTop,
        UnderStatusBar,  // 20 points above the form's top, behind the status bar
    };

    // One row as a form keeps it: the icon, the field to its right and the rule beneath.
    template <class Field>
    using Row = std::tuple<std::shared_ptr<ui::ImageView>, std::shared_ptr<Field>,
                           std::shared_ptr<ui::Label>>;

    // A row to lay out: its three views and the design widths of the icon and of the field.
    struct RowLayout {
        std::shared_ptr<ui::View> icon;
        std::shared_ptr<ui::View> field;
        std::shared_ptr<ui::View> line;
        double iconWidth;
        double fieldWidth;
    };

    // The scroll view with the background and the logo, and the tap recogniser.
    void createContent(Background background);

    // A field with the forms' placeholder font, no border, this form as its delegate and its
    // text capped at `cap` UTF-16 units. Like every helper here it adds what it makes to the
    // content.
    template <class Field = ui::TextField>
    std::shared_ptr<Field> addField(const std::string& placeholder, ui::KeyboardType keyboard,
                                    size_t cap) {
        auto field = std::make_shared<Field>();
        setUpField(field, placeholder, keyboard, cap);
        return field;
    }
    std::shared_ptr<ui::ImageView> addIcon(const std::string& imageName);
    std::shared_ptr<ui::Label> addLine();
    template <class Field = ui::TextField>
    Row<Field> addRow(const std::string& imageName, const std::string& placeholder,
                      ui::KeyboardType keyboard, size_t cap) {
        auto icon = addIcon(imageName);
        auto field = addField<Field>(placeholder, keyboard, cap);
        return {std::move(icon), std::move(field), addLine()};
    }

    // The blue button that sends the form.
    std::shared_ptr<ui::Button> addMainButton(const std::string& title);
    // "获取验证码", outlined.
    std::shared_ptr<ui::Button> addCodeButton();
    // The grey link at the bottom of the screen.
    std::shared_ptr<ui::Button> addBottomLink(const std::string& title);

    // The eye, starting with the passwords hidden; one tap shows or hides all of
    // `secretFields` together. A form with an eye makes the three members below public.
    void addEye(std::vector<std::shared_ptr<ui::TextField>> secretFields);
    // 0: passwords hidden, 1: shown.
    int btnState() const { return btnState_; }
    const std::shared_ptr<ui::Button>& ciphertext() const { return ciphertext_; }
    // The eye's action.
    void ciphertext(const std::shared_ptr<ui::Control>& sender);

    // The rows one under another below the logo, icons at the left margin, each field centred on
    // its icon and each rule 16 points under its field.
    void layoutRows(const std::vector<RowLayout>& rows);
    // The eye at the right end of `line`, level with `field`.
    void layoutEye(const std::shared_ptr<ui::View>& line, const std::shared_ptr<ui::View>& field);
    // The main button centred, 15 points below the top of `line`.
    void layoutMainButton(const std::shared_ptr<ui::View>& button,
                          const std::shared_ptr<ui::View>& line);
    // The code button to the right of `field`.
    void layoutCodeButton(const std::shared_ptr<ui::View>& button,
                          const std::shared_ptr<ui::View>& field);
    // The bottom link is tied to the form rather than to the content, so it stays put while the
    // content is lifted.
    void layoutBottomLink(const std::shared_ptr<ui::View>& link);

  private:
    void setUpField(const std::shared_ptr<ui::TextField>& field, const std::string& placeholder,
                    ui::KeyboardType keyboard, size_t cap);
    // Moves the content up by `lift` points in 0.3 s, on screens up to 667 points high.
    void animateContentOffset(double lift);

    Background background_ = Background::AtTop;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::ImageView> backImage_;
    std::shared_ptr<ui::ImageView> logoImage_;
    std::shared_ptr<ui::Button> ciphertext_;
    int btnState_ = 0;
    std::vector<std::shared_ptr<ui::TextField>> secretFields_;
    // The rows laid out, for `hitTest`.
    struct RowViews {
        std::weak_ptr<ui::View> icon;
        std::weak_ptr<ui::View> field;
        std::weak_ptr<ui::View> line;
    };
    std::vector<RowViews> rows_;
};
