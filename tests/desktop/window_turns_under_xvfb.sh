#!/usr/bin/env bash
# The app in a window on a virtual X display: on the course page, the only screen that turns,
# Ctrl+Right turns the device and the window takes the landscape shape around its centre, all of
# it on the display. The display is one on which the upright window fills the height, so a
# landscape window that kept its left edge would hang off the right. The app writes only log
# lines meanwhile.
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

log_in
college=$(screen_showing 60 "「学院」")
click_on "${college%.png}.txt" "「学院」"
course=$(screen_showing 60 "「投资入门第一课:认识风险与收益」")
click_on "${course%.png}.txt" "「投资入门第一课:认识风险与收益」"
wait_for_line 60 "$work/server.log" "route=trade/video " || fail "no course was asked for"
screen_showing 60 "media::VideoPlayerView" >/dev/null
read -r x y width height <<<"$(geometry)"
echo "upright: ${width}x${height} at $x,$y on ${display_width}x${display_height}"
((height > width)) || fail "the window is not upright before the turn"

xdotool key ctrl+Right
# Each screenshot is taken after the turn's frame has been shown.
deadline=$((SECONDS + 30))
until read -r x y width height <<<"$(geometry)" && ((width > height)); do
    ((SECONDS < deadline)) || fail "the window did not turn: ${width}x${height} at $x,$y"
    screenshot >/dev/null
done
echo "landscape: ${width}x${height} at $x,$y"
((x >= 0 && y >= 0 && x + width <= display_width && y + height <= display_height)) ||
    fail "the turned window leaves the display: ${width}x${height} at $x,$y"

end_app
# Playing the course's sound on a machine without a sound card leaves the console to the log.
console_is_log
echo "PASSED"
