/*
 * Builds the nickname screen: a save button in the title bar, a white strip holding the text
 * field, and a tip icon with a label below it. A tap on save runs saveBtnClick, which checks the
 * length and then the characters before requestData posts the text. After an accepted reply, a
 * delayed call to action hands the nickname to the save block and returns to the previous screen.
 * Messages go through ServerReply::showMessage on this screen.
 */
#include "app/personal/ChangeNickNameVC.h"

#include <nlohmann/json.hpp>

#include "app/frame/AppConfig.h"
#include "app/frame/ImageViewExtend.h"
#include "app/frame/LabelExtend.h"
#include "app/frame/Network.h"
#include "app/frame/ServerReply.h"
#include "app/frame/Theme.h"
#include "platform/ui/Constraints.h"
#include "app/frame/UserInfo.h"
#include "platform/core/RunLoop.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"

namespace {

using S = DesignScale;
using ui::Attribute;

// Counted in UTF-16 units through utf16Length, the same unit that isNickNameText walks.
constexpr size_t kLongestNickName = 10;

}  // namespace

bool isNickNameText(const std::string& text) {
    // Characters outside the Basic Multilingual Plane become surrogate units from 0xD800 to
    // 0xDFFF. Those fall outside both allowed ranges, so any emoji is rejected.
    const std::u16string units = ns::toUtf16(text);
    if (units.empty()) return false;
    for (char16_t unit : units) {
        const bool ascii = (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
                           (unit >= u'0' && unit <= u'9');
        // For example, "张3" passes and "a_b" fails at the underscore.
        if (!ascii && !(unit >= 0x4E00 && unit <= 0x9FA5)) return false;
    }
    return true;
}

void ChangeNickNameVC::viewDidLoad() {
    BaseHeaderViewController::viewDidLoad();
    setUpUI();
}

void ChangeNickNameVC::setUpUI() {
    view()->setBackgroundColor(ui::Color::rgb(248, 248, 248));
    setCreateUIWithTitle("设置昵称");
    const auto& save = headView()->rightBtn();
    save->setTitle("保存", ui::ControlState::Normal);
    save->setTintColor(ui::Color::white());
    // The target is held weakly, so the button does not keep the screen alive.
    save->addTarget(weak_from_this(), &ChangeNickNameVC::saveBtnClick,
                    ui::ControlEvent::TouchUpInside);

    const auto bar = headView();
    nickNameView_ = std::make_shared<ui::View>();
    nickNameView_->setBackgroundColor(ui::Color::white());
    view()->addSubview(nickNameView_);
    nickNameView_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(bar, Attribute::Bottom).offset(S::y(10.5));
        make.left().equalTo(0);
        make.right().equalTo(view()).offset(0);
        make.height().equalTo(49);
    });

    nickTextField_ = std::make_shared<ui::TextField>();
    nickTextField_->setPlaceholder("昵称");
    nickTextField_->setTextColor(ui::Color::rgb(178, 178, 178));
    nickTextField_->setFont(ui::Font::systemFont(S::x(15)));
    nickNameView_->addSubview(nickTextField_);
    // The strip is copied for the lambdas below, which capture by reference.
    const auto strip = nickNameView_;
    nickTextField_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(strip).offset(S::y(14));
        make.bottom().equalTo(strip).offset(-S::y(14));
        make.left().equalTo(strip).offset(S::y(15));
        make.right().equalTo(strip).offset(-S::y(15));
    });

    tipImageView_ = ImageViewExtend::setImageWithLocal("icon_tip");
    view()->addSubview(tipImageView_);
    tipImageView_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(strip, Attribute::Bottom).offset(S::y(30));
        make.left().equalTo(15);
        make.size().equalTo(ui::Size{S::y(16.8), S::y(16.8)});
    });

    tipLabel_ = LabelExtend::labelWithText(
        "不超过10个字符,可由中英文、数字组成,设置后,其他人可看见的你的昵称,只允许设置一次",
        ui::Color::rgb(178, 178, 178), S::x(13));
    tipLabel_->setBackgroundColor(ui::Color::clear());
    tipLabel_->setNumberOfLines(0);
    view()->addSubview(tipLabel_);
    tipLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.right().equalTo(view()).offset(-S::x(64.5));
        make.top().equalTo(strip, Attribute::Bottom).offset(S::y(13));
        make.width().equalTo(S::x(270.5));
        make.height().equalTo(S::y(60));
    });
}

void ChangeNickNameVC::saveBtnClick() {
    const std::string text = nickTextField_->text();
    if (!text.empty()) {
        // Length is checked before characters: eleven letters show the length message and never
        // reach isLegalNickName.
        if (ns::utf16Length(text) > kLongestNickName) {
            showMessage("昵称过长");
            return;
        }
        // isLegalNickName has already shown its message, so a plain return is enough.
        if (!isLegalNickName(text)) return;
    }
    requestData(text);
}

bool ChangeNickNameVC::isLegalNickName(const std::string& text) {
    if (isNickNameText(text)) return true;
    showMessage("昵称只能由中文、字母或数字组成");
    return false;
}

void ChangeNickNameVC::requestData(const std::string& nickName) {
    auto form = RequestEnvelope::form("personal/resetnickname");
    form["nick_name"] = nickName;

    auto self = std::static_pointer_cast<ChangeNickNameVC>(shared_from_this());
    Network::sharedNetwork().postRequestWithUrlString(
        ServerBaseURL(), form,
        [self, nickName](const std::string& body) {
            const ns::Reply reply = ns::decodeReply(body);
            // The server's message shows whether or not the change was accepted.
            ServerReply::showMessage(self, reply.resMsg);
            if (!reply.success) return;
            // The record takes what the server accepted, not what the field holds by now.
            UserInfo info = UserInfo::read().value_or(UserInfo{});
            info.nick_name = nickName;
            UserInfo::write(info);
            // The captures keep the screen alive through the 3.0 s wait, even if it is closed in
            // between.
            ns::RunLoop::main().performAfterDelay(3.0, [self, nickName] { self->action(nickName); });
        },
        [](const std::string&) {},
        [self](const std::shared_ptr<ui::AlertController>& noNetwork) {
            // The no-network alert comes ready-made from Network and is presented over this
            // screen.
            self->presentViewController(noNetwork, true);
        });
}

void ChangeNickNameVC::action(const std::string& nickName) {
    // An empty nickname was still written to the record, but it neither calls the block nor pops.
    if (nickName.empty()) return;
    if (saveBlock_) saveBlock_(nickName);
    // A second success hands back its text too, but the screen has gone back already: what
    // is on top now is not this screen's to pop.
    auto navigation = navigationController();
    if (navigation && navigation->topViewController() == shared_from_this()) {
        navigation->popViewControllerAnimated(true);
    }
}

void ChangeNickNameVC::showMessage(const std::string& text) {
    ServerReply::showMessage(shared_from_this(), text);
}
