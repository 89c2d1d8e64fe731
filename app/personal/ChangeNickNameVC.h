#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/frame/BaseHeaderViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

// "设置昵称": the user types a nickname and taps "保存" in the title bar. An empty text is sent
// without checks; otherwise at most 10 UTF-16 units of ASCII letters, digits and the CJK range
// U+4E00 to U+9FA5. On "0000" the sent nickname goes into the session record, the server's
// message shows, and 3.0 s later the save block receives it and the screen goes back (not for
// an empty nickname). "保存" stays usable while a request is out: each tap sends a request of
// its own, and each accepted one schedules its own save block and return (a later one finds the
// screen already gone and pops nothing).
class ChangeNickNameVC : public BaseHeaderViewController {
  public:
    using SaveBlock = std::function<void(const std::string& nickName)>;

    const SaveBlock& saveBlock() const { return saveBlock_; }
    void setSaveBlock(SaveBlock block) { saveBlock_ = std::move(block); }

    void viewDidLoad() override;
    void setUpUI();
    void saveBtnClick();
    // Whether the text is made only of allowed characters; shows the message when it is not.
    bool isLegalNickName(const std::string& text);
    void requestData(const std::string& nickName);
    void action(const std::string& nickName);

    const std::shared_ptr<ui::View>& nickNameView() const { return nickNameView_; }
    const std::shared_ptr<ui::TextField>& nickTextField() const { return nickTextField_; }
    const std::shared_ptr<ui::Label>& tipLabel() const { return tipLabel_; }

  private:
    void showMessage(const std::string& text);

    std::shared_ptr<ui::View> nickNameView_;
    std::shared_ptr<ui::TextField> nickTextField_;
    std::shared_ptr<ui::ImageView> tipImageView_;
    std::shared_ptr<ui::Label> tipLabel_;
    SaveBlock saveBlock_;
};

// The nickname rule: one or more characters, each an ASCII letter or digit or a character from
// U+4E00 to U+9FA5.
bool isNickNameText(const std::string& text);
