#pragma once

#include <string>

#include "platform/ui/Geometry.h"

namespace desktop {

// Keys that edit text rather than type it.
// BackTab is Shift+Tab.
enum class EditingKey { Backspace, Delete, Left, Right, Return, Tab, BackTab };

// Which way the simulated device turns: to the left is anticlockwise, seen from the front.
enum class Turn { Left, Right };

// One thing a person did to the phone, in the screen's points. Whatever produces these (a desktop
// window, a script) hands them to `DeviceInput`, so every source acts through the same code.
struct InputEvent {
    enum class Kind {
        FingerDown,  // `point`: one finger touches the screen
        FingerMove,  // `point`: the finger that is down moves there
        FingerUp,    // `point`: the finger lifts there
        Wheel,       // `point`, `delta`: scroll what lies under the point by `delta` points
        Text,        // `text`: typed (or composed) text
        Key,         // `key`
        Rotate,      // `turn`
        Screenshot,  // a picture of the screen is wanted
        Quit,        // the person closed the app
    };

    Kind kind = Kind::Quit;
    ui::Point point;
    // For a wheel: positive y shows what lies further down, positive x what lies to the right.
    ui::Point delta;
    std::string text;
    EditingKey key = EditingKey::Return;
    Turn turn = Turn::Left;
    // When it happened, in seconds of real time on the source's own timeline (see
    // `EventSource`); the main loop's clock is brought up to it before it is handled.
    double time = 0;

    static InputEvent finger(Kind kind, ui::Point point, double time = 0) {
        InputEvent event;
        event.kind = kind;
        event.point = point;
        event.time = time;
        return event;
    }
};

}  // namespace desktop
