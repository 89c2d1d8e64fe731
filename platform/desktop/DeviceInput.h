#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/InputEvent.h"
#include "platform/ui/Geometry.h"

namespace ui {
class Finger;
class ScrollView;
class TextField;
class View;
class WebView;
class Window;
}  // namespace ui

namespace desktop {

// The phone's hardware: turns what a person does (see `InputEvent`) into what the platform
// receives, on the application's key window. Every source of input goes through here, the
// desktop window and the scripted driver alike. Main loop only.
//
// - One finger: down, moves and up make one touch sequence routed by hit testing, stamped with
//   the main loop's clock. A finger that goes down while one is down lifts the first.
// - The wheel scrolls what lies under the point: the deepest web page or scroll view, among the
//   hit view and its ancestors, that can still move that way; its offset stays in its resting
//   range, as a scroll that has come to rest.
// - The keyboard types into the field being edited (the key window's first responder), else
//   into the web page that the last finger went down on. Text goes in one character (code point)
//   at a time, the main loop draining between two, as separate keystrokes. In a field, Backspace
//   deletes the character before the insertion point, Left and Right move the insertion point
//   a character, Return presses return, Tab moves editing to the next field of the screen in
//   reading order (after the last, the first) and Shift+Tab to the one before; the screen's
//   fields are those a finger could tap now, not those of a screen beneath. Delete does
//   nothing. A web page receives every key.
// - Rotation turns the simulated device a quarter: to the left from portrait is landscape left,
//   then upside down, then landscape right.
class DeviceInput {
  public:
    DeviceInput();
    ~DeviceInput();
    DeviceInput(const DeviceInput&) = delete;
    DeviceInput& operator=(const DeviceInput&) = delete;

    // Whether the event acted on something (a touch delivered, content scrolled, text typed or
    // a key taken, the device turned). Screenshot and Quit are not input: false.
    bool handle(const InputEvent& event);

    // The view hit testing found when the last finger went down; null when none.
    std::shared_ptr<ui::View> lastHitView() const { return lastHit_.lock(); }
    // Whether a finger is down.
    bool isFingerDown() const;
    // Cancels a finger that is down (the window went away, the session ends).
    void cancelFinger();

    // One keystroke per code point of `utf8`.
    static std::vector<std::string> keystrokes(const std::string& utf8);

  private:
    bool fingerDown(ui::Point point);
    bool fingerMove(ui::Point point);
    bool fingerUp(ui::Point point);
    bool wheel(ui::Point point, ui::Point delta);
    bool scrollPage(const std::shared_ptr<ui::WebView>& page, ui::Point delta);
    bool typeText(const std::string& text);
    bool pressKey(EditingKey key);
    bool rotate(Turn turn);

    std::shared_ptr<ui::TextField> editedField() const;
    std::shared_ptr<ui::WebView> focusedPage() const;
    bool moveEditingToNextField(const std::shared_ptr<ui::TextField>& field, int step);

    std::unique_ptr<ui::Finger> finger_;
    std::weak_ptr<ui::View> lastHit_;
    std::weak_ptr<ui::WebView> focusedPage_;
    // The last page the wheel scrolled: the offset it reported then and the one asked for.
    struct PageScroll {
        std::weak_ptr<ui::WebView> page;
        ui::Point reported;
        ui::Point target;
    } pageScroll_;
};

}  // namespace desktop
