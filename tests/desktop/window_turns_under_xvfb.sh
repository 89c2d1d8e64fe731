#!/usr/bin/env bash
# The app in a window on a virtual X display, whose shape is the shape the app's screen takes:
# - on 学院, which stays upright, Ctrl+Right leaves the window upright; a course opened then,
#   with the device held sideways, turns the window and its player fills it;
# - on the course page, the only screen that turns, with the player's 锁定 on, Ctrl+Right
#   leaves the window upright; with it off, Ctrl+Right turns the window to the landscape shape.
# Every turn keeps the window's centre and its pixels a point, all of it on the display; the
# display is one on which the upright window fills the height, so a landscape window that kept
# its left edge would hang off the right. The app writes only log lines meanwhile.
#
#   window_turns_under_xvfb.sh APP SAMPLE_SERVER
#
# Every wait is bounded and waits for what it needs, a turned window until it stands in the
# shape and place checked (xvfb_session.sh). Exits 77 (skipped) only when no virtual display can
# be started.
set -euo pipefail
shopt -s inherit_errexit

source "$(dirname "$0")/xvfb_session.sh"
start_session "$1" "$2" 1280x1024

# turned DESCRIPTION: until the window has turned (its width and height swapped, at the same
# pixels a point) around the centre it had, all of it on the display (window_at).
turned() {
    local from_x=$x from_y=$y from_width=$width from_height=$height
    window_at "turned $1 around its centre on the display" \
        "width == from_height && height == from_width && $on_display &&
         (2 * x + width - 2 * from_x - from_width) ** 2 <= 4 &&
         (2 * y + height - 2 * from_y - from_height) ** 2 <= 4"
}

# unmoved_after_key KEY: the key is handled (a screenshot asked for after it was taken) and the
# window stands as it stood, neither turned nor moved. Nothing was asked of the window, so there
# is nothing to settle: the read after the screenshot sees any request the key made.
unmoved_after_key() {
    local before="$x $y $width $height"
    xdotool key "$1"
    screenshot >/dev/null
    read -r x y width height <<<"$(geometry)"
    [ "$x $y $width $height" = "$before" ] || fail "$1 turned or moved the window: ${width}x${height} at $x,$y"
}

# click_shown TEXT: once a screen at rest shows TEXT, a click on it.
click_shown() {
    local shown
    shown=$(screen_showing "$1")
    click_on "${shown%.png}.txt" "$1"
}

log_in
click_shown "「学院」"
course=$(screen_showing "「投资入门第一课:认识风险与收益」")
unmoved_after_key ctrl+Right
echo "学院 held sideways: ${width}x${height} at $x,$y on ${display_width}x${display_height}"

click_on "${course%.png}.txt" "「投资入门第一课:认识风险与收益」"
wait_for_line "$work/server.log" "route=trade/video " || fail "no course was asked for"
turned "to landscape"
player=$(screen_showing "media::VideoPlayerView")
read -r px py pw ph <<<"$(frame_of "${player%.png}.txt" "media::VideoPlayerView")"
echo "course opened sideways: ${width}x${height} at $x,$y, player at ($px,$py,$pw,$ph)"
[ "$px $py $pw $ph" = "0 0 667 375" ] || fail "the player does not fill the turned screen"

xdotool key ctrl+Left
turned "upright"
click_shown "「锁定」"
unmoved_after_key ctrl+Right
echo "locked and turned: ${width}x${height} at $x,$y"
unmoved_after_key ctrl+Left
click_shown "「解锁」"
screen_showing "「锁定」" >/dev/null
window_at "upright on the display" "$upright"
echo "upright: ${width}x${height} at $x,$y on ${display_width}x${display_height}"

xdotool key ctrl+Right
turned "to landscape"
echo "landscape: ${width}x${height} at $x,$y"

end_app
# Playing the course's sound on a machine without a sound card leaves the console to the log.
console_is_log
echo "PASSED"
