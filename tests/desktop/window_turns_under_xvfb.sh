#!/usr/bin/env bash
# The app in a window on a virtual X display, whose shape is the shape the app's screen takes:
# - on 学院, which stays upright, Ctrl+Right leaves the window upright; a course opened then,
#   with the device held sideways, turns the window and its player fills it;
# - on the course page, the only screen that turns, with the player's 锁定 on, Ctrl+Right
#   leaves the window upright; with it off, Ctrl+Right turns the window to the landscape shape
#   around its centre, all of it on the display.
# The display is one on which the upright window fills the height, so a landscape window that
# kept its left edge would hang off the right. The app writes only log lines meanwhile.
#
#   window_turns_under_xvfb.sh APP SAMPLE_SERVER
#
# Every wait is bounded and waits for what it needs (xvfb_session.sh). Exits 77 (skipped) only
# when no virtual display can be started.
set -euo pipefail
shopt -s inherit_errexit

source "$(dirname "$0")/xvfb_session.sh"
start_session "$1" "$2" 1280x1024

# geometry: "x y width height" of the window on the display.
geometry() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    echo "$X $Y $WIDTH $HEIGHT"
}
read -r display_width display_height <<<"$(xdotool getdisplaygeometry)"

# turned_until TEST: screenshots (each taken after what came before was shown) until the
# window's geometry passes TEST, an arithmetic test of x, y, width and height.
turned_until() {
    local deadline=$((SECONDS + patience))
    until read -r x y width height <<<"$(geometry)" && (($1)); do
        ((SECONDS < deadline)) || fail "the window never passed $1: ${width}x${height} at $x,$y"
        screenshot >/dev/null
    done
}

# upright_after_key KEY: the key is handled (a screenshot after it was taken) and the window is
# still upright.
upright_after_key() {
    xdotool key "$1"
    screenshot >/dev/null
    read -r x y width height <<<"$(geometry)"
    ((height > width)) || fail "$1 turned the window: ${width}x${height} at $x,$y"
}

# click_shown TEXT: once a screen at rest shows TEXT, a click on it.
click_shown() {
    local shown
    shown=$(screen_showing "$1")
    click_on "${shown%.png}.txt" "$1"
}

on_display() {
    ((x >= 0 && y >= 0 && x + width <= display_width && y + height <= display_height)) ||
        fail "the window leaves the display: ${width}x${height} at $x,$y"
}

log_in
click_shown "「学院」"
course=$(screen_showing "「投资入门第一课:认识风险与收益」")
upright_after_key ctrl+Right
echo "学院 held sideways: ${width}x${height} at $x,$y on ${display_width}x${display_height}"

click_on "${course%.png}.txt" "「投资入门第一课:认识风险与收益」"
wait_for_line "$work/server.log" "route=trade/video " || fail "no course was asked for"
turned_until "width > height"
on_display
player=$(screen_showing "media::VideoPlayerView")
read -r px py pw ph <<<"$(frame_of "${player%.png}.txt" "media::VideoPlayerView")"
echo "course opened sideways: ${width}x${height} at $x,$y, player at ($px,$py,$pw,$ph)"
[ "$px $py $pw $ph" = "0 0 667 375" ] || fail "the player does not fill the turned screen"

xdotool key ctrl+Left
turned_until "height > width"
on_display
click_shown "「锁定」"
upright_after_key ctrl+Right
echo "locked and turned: ${width}x${height} at $x,$y"
upright_after_key ctrl+Left
click_shown "「解锁」"
screen_showing "「锁定」" >/dev/null
read -r x y width height <<<"$(geometry)"
echo "upright: ${width}x${height} at $x,$y on ${display_width}x${display_height}"

xdotool key ctrl+Right
turned_until "width > height"
echo "landscape: ${width}x${height} at $x,$y"
on_display

end_app
# Playing the course's sound on a machine without a sound card leaves the console to the log.
console_is_log
echo "PASSED"
