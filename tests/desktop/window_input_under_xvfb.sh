#!/usr/bin/env bash
# The app in a window on a virtual X display, against the sample server, as a person meets it:
# the window appears showing the app's screen (never an empty, black window while the app
# starts); the login form is filled with a click on the number, typing, Tab and typing; a double
# click on 设置 opens the settings once and its second click never logs the user out.
#
#   window_input_under_xvfb.sh APP SAMPLE_SERVER
#
# Every wait is bounded and waits for what it needs (xvfb_session.sh). Exits 77 (skipped) only
# when no virtual display can be started.
set -euo pipefail
shopt -s inherit_errexit

source "$(dirname "$0")/xvfb_session.sh"
start_session "$1" "$2" 1280x1440

# The first picture the desktop shows of the window is the app's: the start screen or what
# follows it, with more than one colour and not mostly black.
import -window "$wid" "$work/first.png" || fail "could not capture the window"
read -r mean spread <<<"$(convert "$work/first.png" -colorspace Gray -format '%[fx:mean] %[fx:standard_deviation]' info:)"
awk -v m="$mean" 'BEGIN{exit !(m > 0.2)}' || fail "the window first showed a dark picture (mean $mean)"
echo "first window picture: mean grey $mean, spread $spread"

# The number, Tab, the password: the login goes out with both.
login=$(screen_showing "「请输入手机号码」")
click_on "${login%.png}.txt" "「请输入手机号码」"
xdotool type --delay 40 "13800138000"
screen_showing "「13800138000」" >/dev/null
xdotool key Tab
xdotool type --delay 40 "sample123"
typed=$(screen_showing "「•••••••••」")
grep -qF "「13800138000」" "${typed%.png}.txt" || fail "the number left its field after Tab"
click_on "${typed%.png}.txt" "「登录」"
wait_for_line "$work/server.log" "route=user/login -> 200 0000" ||
    fail "the login with the number and the password typed after Tab did not succeed"
echo "logged in with Tab between the fields"

# 我的, then a double click on 设置: the settings open once; the second click, which lands
# where 退出登录 comes to stand, is taken by no one while the screen slides in.
home=$(screen_showing "「我的」")
click_on "${home%.png}.txt" "「我的」"
personal=$(screen_showing "「设置」")
read -r x y w h <<<"$(frame_of "${personal%.png}.txt" "「设置」")"
xdotool mousemove --window "$wid" "$(awk -v a="$x" -v b="$w" -v s="$scale" 'BEGIN{printf "%d", (a+b/2)*s}')" \
    "$(awk -v a="$y" -v b="$h" -v s="$scale" 'BEGIN{printf "%d", (a+b/2)*s}')" click --repeat 2 --delay 80 1
# The screenshot key comes after both clicks, so its picture is taken once both were handled;
# the check waits for the settings at rest, when the second click has had every chance to land.
settings=$(screen_showing "「退出登录」")
grep -q "删除成功" "$work/app.log" && fail "the double click on 设置 logged the user out"
grep -qF "「请输入手机号码」" "${settings%.png}.txt" && fail "the double click on 设置 led to the login screen"
echo "double click on 设置: the settings, still signed in: $settings"

end_app
console_is_log
echo "PASSED"
