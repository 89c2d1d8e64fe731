/*
 * Turns InputEvents into touches, scrolls, keystrokes and rotations on the application's key
 * window. handle dispatches on the kind. The finger keeps one ui::Finger between down and up. The
 * wheel walks from the hit view up to the first page or scroll view that can still move. Typing
 * goes to the edited text field, else to the page the last finger went down on. focusedPage_ and
 * pageScroll_ hold only weak references, so a page that goes away is simply not found.
 */
#include "platform/desktop/DeviceInput.h"

#include <algorithm>
#include <cmath>

#include "platform/core/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TouchDispatch.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

namespace desktop {

namespace {

// Key symbols as the web engine takes them.
constexpr uint32_t kKeyBackspace = 0xff08;
constexpr uint32_t kKeyTab = 0xff09;
constexpr uint32_t kKeyBackTab = 0xfe20;
constexpr uint32_t kKeyReturn = 0xff0d;
constexpr uint32_t kKeyLeft = 0xff51;
constexpr uint32_t kKeyRight = 0xff53;
constexpr uint32_t kKeyDelete = 0xffff;

std::shared_ptr<ui::Window> keyWindow() {
    return ui::Application::shared().keyWindow();
}

// Shown on the screen: in the key window, and neither it nor an ancestor hidden or transparent.
bool isOnScreen(const ui::View& view) {
    auto window = keyWindow();
    if (!window || view.window() != window) return false;
    // Walks up through every ancestor; an alpha at or below 0.01 counts as transparent.
    for (const ui::View* v = &view; v; v = v->superview().get()) {
        if (v->isHidden() || v->alpha() <= 0.01) return false;
    }
    return true;
}

void collectFields(const std::shared_ptr<ui::View>& view,
                   std::vector<std::shared_ptr<ui::TextField>>& fields) {
    // Preorder, so a parent comes before its subviews; the stable sort later keeps this order for
    // fields at the same position.
    if (auto field = std::dynamic_pointer_cast<ui::TextField>(view)) fields.push_back(field);
    for (const auto& subview : view->subviews())
        collectFields(subview, fields);
}

// How far a scroll view can move from `offset` by `delta` on one axis, inside its resting range.
double clampedMove(double offset, double delta, double minimum, double maximum) {
    // max(minimum, maximum) keeps the range valid when the content is smaller than the view:
    // offset 0, delta 30, range 0 to -20 gives 0. Offset 90, delta 30, range 0 to 100 gives 10.
    return std::clamp(offset + delta, minimum, std::max(minimum, maximum)) - offset;
}

// Scrolls the scroll view by as much of `delta` as its resting range allows; whether it moved.
bool scrollBy(ui::ScrollView& scrollView, ui::Point delta) {
    if (!scrollView.isScrollEnabled()) return false;
    const auto offset = scrollView.contentOffset();
    const auto minimum = scrollView.minimumContentOffset();
    const auto maximum = scrollView.maximumContentOffset();
    const double dx = scrollView.canScrollHorizontally()
                          ? clampedMove(offset.x, delta.x, minimum.x, maximum.x)
                          : 0;
    const double dy =
        scrollView.canScrollVertically() ? clampedMove(offset.y, delta.y, minimum.y, maximum.y) : 0;
    // Nothing moved: false lets the wheel go on to an ancestor.
    if (dx == 0 && dy == 0) return false;
    scrollView.setContentOffset({offset.x + dx, offset.y + dy});
    return true;
}

ui::Orientation turned(ui::Orientation from, Turn turn) {
    // Anticlockwise, seen from the front.
    static constexpr ui::Orientation kLeftwards[] = {
        ui::Orientation::Portrait, ui::Orientation::LandscapeLeft,
        ui::Orientation::PortraitUpsideDown, ui::Orientation::LandscapeRight};
    const auto at = std::find(std::begin(kLeftwards), std::end(kLeftwards), from);
    // An orientation not in the table is taken as portrait.
    const auto index = at == std::end(kLeftwards) ? 0 : at - std::begin(kLeftwards);
    // Three steps leftwards are one to the right: LandscapeLeft turned right is (1 + 3) % 4 = 0,
    // portrait.
    const auto step = turn == Turn::Left ? 1 : 3;
    return kLeftwards[(index + step) % 4];
}

}  // namespace

DeviceInput::DeviceInput() = default;
DeviceInput::~DeviceInput() = default;

std::vector<std::string> DeviceInput::keystrokes(const std::string& utf8) {
    std::vector<std::string> strokes;
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the UTF-8 length: below 0x80 one byte, 110xxxxx two, 1110xxxx three,
        // any other four, clipped to what remains. "aé" gives {"a", "é"}.
        size_t length = lead < 0x80 ? 1 : lead >> 5 == 0x6 ? 2 : lead >> 4 == 0xE ? 3 : 4;
        length = std::min(length, utf8.size() - i);
        strokes.push_back(utf8.substr(i, length));
        i += length;
    }
    return strokes;
}

bool DeviceInput::handle(const InputEvent& event) {
    using Kind = InputEvent::Kind;
    switch (event.kind) {
        case Kind::FingerDown:
            return fingerDown(event.point);
        case Kind::FingerMove:
            return fingerMove(event.point);
        case Kind::FingerUp:
            return fingerUp(event.point);
        case Kind::Wheel:
            return wheel(event.point, event.delta);
        case Kind::Text:
            return typeText(event.text);
        case Kind::Key:
            return pressKey(event.key);
        case Kind::Rotate:
            return rotate(event.turn);
        case Kind::Screenshot:
        case Kind::Quit:
            return false;
    }
    // Reached only for a kind outside the listed ones.
    return false;
}

// The finger

bool DeviceInput::isFingerDown() const {
    // A finger with no touch yet, or whose touch ended or was cancelled, is not down.
    if (!finger_ || !finger_->touch()) return false;
    const auto phase = finger_->touch()->phase();
    return phase != ui::TouchPhase::Ended && phase != ui::TouchPhase::Cancelled;
}

void DeviceInput::cancelFinger() {
    if (isFingerDown()) finger_->cancel();
    finger_.reset();
}

bool DeviceInput::fingerDown(ui::Point point) {
    // The earlier finger lifts where it is, before the new one goes down.
    if (isFingerDown()) finger_->up();
    auto window = keyWindow();
    if (!window) return false;
    finger_ = std::make_unique<ui::Finger>(window);
    auto hit = finger_->down(point);
    lastHit_ = hit;
    // A page takes the keyboard when a finger goes down on it, and loses it to any other view.
    focusedPage_.reset();
    for (auto view = hit; view; view = view->superview()) {
        if (auto page = std::dynamic_pointer_cast<ui::WebView>(view)) {
            focusedPage_ = page;
            break;
        }
    }
    // Without a key window the earlier finger stays lifted and nothing is delivered.
    return hit != nullptr;
}

bool DeviceInput::fingerMove(ui::Point point) {
    if (!isFingerDown()) return false;
    // A move to the point where it already is delivers nothing.
    if (finger_->touch()->locationInWindow() == point) return false;
    finger_->moveTo(point);
    return true;
}

bool DeviceInput::fingerUp(ui::Point point) {
    if (!isFingerDown()) return false;
    // Brings the touch to the lifting point first; up then comes at that point.
    fingerMove(point);
    finger_->up();
    finger_.reset();
    return true;
}

// The wheel

bool DeviceInput::wheel(ui::Point point, ui::Point delta) {
    auto window = keyWindow();
    if (!window || (delta.x == 0 && delta.y == 0)) return false;
    // Layout first, so hit testing sees current frames.
    window->layoutIfNeeded();
    for (auto view = window->hitTest(point); view; view = view->superview()) {
        // A web page takes only the page path, never scrollBy.
        if (auto page = std::dynamic_pointer_cast<ui::WebView>(view)) {
            if (scrollPage(page, delta)) return true;
        } else if (auto scrollView = std::dynamic_pointer_cast<ui::ScrollView>(view)) {
            if (scrollBy(*scrollView, delta)) return true;
        }
    }
    return false;
}

// A web page scrolls vertically inside its document's height. The page reports its new offset
// a little later, so a wheel turned again before that goes on from where the last one asked for.
bool DeviceInput::scrollPage(const std::shared_ptr<ui::WebView>& page, ui::Point delta) {
    auto offset = page->contentOffset();
    // The page still reports the offset it had at the last wheel, so that scroll has not landed
    // yet. From 0 with 100 asked, a second 100 starts from the target 100 and asks for 200.
    if (pageScroll_.page.lock() == page && offset == pageScroll_.reported)
        offset = pageScroll_.target;
    // Negative when the document is shorter than the page; clampedMove then answers 0.
    const double maximum = page->contentHeight() - page->bounds().height;
    const double dy = clampedMove(offset.y, delta.y, 0, maximum);
    if (dy == 0) return false;
    pageScroll_ = {page, page->contentOffset(), {offset.x, offset.y + dy}};
    page->setContentOffset(pageScroll_.target);
    return true;
}

// The keyboard

std::shared_ptr<ui::TextField> DeviceInput::editedField() const {
    auto window = keyWindow();
    if (!window) return nullptr;
    auto field = std::dynamic_pointer_cast<ui::TextField>(window->firstResponder());
    // A text field that is first responder but not editing takes no keys.
    return field && field->isEditing() ? field : nullptr;
}

std::shared_ptr<ui::WebView> DeviceInput::focusedPage() const {
    auto page = focusedPage_.lock();
    // A page that has gone, is hidden or is not in the key window is not focused.
    return page && isOnScreen(*page) ? page : nullptr;
}

bool DeviceInput::typeText(const std::string& text) {
    if (auto field = editedField()) {
        for (const auto& stroke : keystrokes(text)) {
            field->userInsertText(stroke);
            // Runs what each character posted before the next goes in, as with separate
            // keystrokes.
            ns::RunLoop::main().runPending();
        }
        return true;
    }
    if (auto page = focusedPage()) {
        // A page takes the whole text at once.
        page->insertText(text);
        return true;
    }
    return false;
}

bool DeviceInput::pressKey(EditingKey key) {
    if (auto field = editedField()) {
        switch (key) {
            case EditingKey::Backspace:
                field->userDeleteBackward();
                return true;
            case EditingKey::Return:
                field->userReturn();
                return true;
            case EditingKey::Tab:
                return moveEditingToNextField(field, 1);
            case EditingKey::BackTab:
                return moveEditingToNextField(field, -1);
            case EditingKey::Left:
                // Whether the insertion point moved is up to the field.
                return field->userMoveInsertionPoint(-1);
            case EditingKey::Right:
                return field->userMoveInsertionPoint(1);
            case EditingKey::Delete:
                return false;
        }
        return false;
    }
    auto page = focusedPage();
    if (!page) return false;
    switch (key) {
        case EditingKey::Backspace:
            page->pressKey(kKeyBackspace);
            break;
        case EditingKey::Delete:
            page->pressKey(kKeyDelete);
            break;
        case EditingKey::Left:
            page->pressKey(kKeyLeft);
            break;
        case EditingKey::Right:
            page->pressKey(kKeyRight);
            break;
        case EditingKey::Return:
            page->pressKey(kKeyReturn);
            break;
        case EditingKey::Tab:
            page->pressKey(kKeyTab);
            break;
        case EditingKey::BackTab:
            page->pressKey(kKeyBackTab);
            break;
    }
    // Every key reaches the page, so every key counts as taken.
    return true;
}

bool DeviceInput::moveEditingToNextField(const std::shared_ptr<ui::TextField>& field, int step) {
    auto window = keyWindow();
    if (!window) return false;
    std::vector<std::shared_ptr<ui::TextField>> fields;
    collectFields(window, fields);
    const auto frameOf = [&](const auto& f) {
        return f->convertRectToView(f->bounds(), window.get());
    };
    // A field of the screen shown: a finger going down on it would reach it, so a screen
    // beneath (a tab under a presented login) or a field scrolled out of sight does not count.
    const auto tappable = [&](const std::shared_ptr<ui::TextField>& f) {
        // Tests the part of the field inside the window, hit testing its centre; a hit under a
        // covering screen lands outside the field.
        const auto visible = frameOf(f).intersection(window->bounds());
        if (visible.isEmpty()) return false;
        const auto hit = window->hitTest(visible.center());
        return hit && hit->isDescendantOfView(f.get());
    };
    std::erase_if(fields, [&](const auto& f) {
        // The edited field always stays, so it can be found after sorting even when it fails these
        // tests.
        return f != field && (!f->isEnabled() || !isOnScreen(*f) || !tappable(f));
    });
    std::stable_sort(fields.begin(), fields.end(), [&](const auto& a, const auto& b) {
        const auto ra = frameOf(a), rb = frameOf(b);
        // Reading order in window coordinates: top first, then left.
        return ra.y != rb.y ? ra.y < rb.y : ra.x < rb.x;
    });
    const auto at = std::find(fields.begin(), fields.end(), field);
    if (at == fields.end() || fields.size() < 2) return false;
    const auto count = static_cast<std::ptrdiff_t>(fields.size());
    // Wraps both ways: at index 0 of 3 with step -1, (0 + -1 + 3) % 3 = 2, the last field.
    const auto index = ((at - fields.begin()) + step % count + count) % count;
    return fields[static_cast<size_t>(index)]->becomeFirstResponder();
}

// The device

bool DeviceInput::rotate(Turn turn) {
    auto& application = ui::Application::shared();
    application.setDeviceOrientation(turned(application.deviceOrientation(), turn));
    return true;
}

}  // namespace desktop
