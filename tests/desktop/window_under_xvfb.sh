#!/usr/bin/env bash
# The app in a window on a virtual X display, used with the mouse and keyboard as a person would:
# log in to the sample server (one click a field, the caret in the field being typed into), see
# the home tab with its banner, pull the home list to refresh.
#
#   window_under_xvfb.sh APP SAMPLE_SERVER
#
# Every wait polls for its condition with a deadline. Exits 77 (skipped) only when no virtual
# display can be started.
set -euo pipefail
shopt -s inherit_errexit

app=$1
server=$2
work=$(mktemp -d)
pids=()

cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    [ -n "${KEEP_WORK:-}" ] && echo "kept $work" || rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*" >&2
    for log in app.out app.err server.log banner.log; do
        [ -f "$work/$log" ] && { echo "--- $log (last lines)" >&2; tail -n 30 "$work/$log" >&2; }
    done
    exit 1
}

# wait_for SECONDS COMMAND...: runs COMMAND until it succeeds or SECONDS have passed.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

# more_than FILE TEXT N: FILE holds more than N lines with TEXT.
more_than() {
    local count
    count=$(grep -cF -- "$2" "$1" || true)
    ((count > $3))
}

command -v Xvfb >/dev/null || { echo "SKIPPED: Xvfb is not installed"; exit 77; }
command -v xdotool >/dev/null || fail "xdotool is not installed"
command -v convert >/dev/null || fail "ImageMagick is not installed"

# A screen tall enough for the phone at 2 pixels a point.
Xvfb -displayfd 3 -screen 0 1280x1440x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
if ! wait_for 15 test -s "$work/display"; then
    echo "SKIPPED: Xvfb could not start: $(tail -n 3 "$work/xvfb.log")"
    exit 77
fi
export DISPLAY=":$(head -n 1 "$work/display")"

"$server" --port 0 >"$work/server.log" 2>&1 &
pids+=($!)
wait_for 20 grep -q "listening on http" "$work/server.log" || fail "the sample server did not start"
url=$(sed -n 's/.*listening on \(http:[^ ]*\).*/\1/p' "$work/server.log" | head -n 1)

VANTORO_HOME="$work/home" "$app" --server "$url" --screenshots "$work/shots" \
    >"$work/app.out" 2>"$work/app.err" &
app_pid=$!
pids+=($app_pid)
wait_for 60 grep -q "^Vantoro window:" "$work/app.out" || fail "the window did not open"
scale=$(sed -n 's/.* points at \([0-9.]*\) pixels a point.*/\1/p' "$work/app.out")
window_id() { xdotool search --name '^Vantoro$' 2>/dev/null | head -n 1; }
wait_for 20 test -n "$(window_id)" || fail "no window titled Vantoro"
wid=$(window_id)
xdotool windowfocus "$wid"

# screenshot: asks the app for one with its key and prints the PNG's path once it is written.
screenshot() {
    local before
    before=$(grep -c "^Screenshot written to " "$work/app.out" || true)
    xdotool key F12
    wait_for 20 more_than "$work/app.out" "Screenshot written to " "$before" ||
        fail "no screenshot after F12"
    grep "^Screenshot written to " "$work/app.out" | tail -n 1 | sed 's/^Screenshot written to //'
}

# screen_showing SECONDS TEXT: screenshots until the screen's description holds TEXT; prints the
# PNG's path.
screen_showing() {
    local deadline=$((SECONDS + $1)) png
    while :; do
        png=$(screenshot)
        grep -qF -- "$2" "${png%.png}.txt" && { echo "$png"; return 0; }
        ((SECONDS < deadline)) || fail "the screen never showed $2 (last: ${png%.png}.txt)"
        sleep 0.2
    done
}

# frame_of DESCRIPTION TEXT: "x y width height" in points of the first view whose line holds TEXT.
frame_of() {
    grep -F -- "$2" "$1" | head -n 1 | sed -n 's/.*(\([-0-9.]*\),\([-0-9.]*\),\([0-9.]*\),\([0-9.]*\)).*/\1 \2 \3 \4/p'
}

# click_on DESCRIPTION TEXT: a left click at the centre of that view.
click_on() {
    local x y w h
    read -r x y w h <<<"$(frame_of "$1" "$2")"
    [ -n "$h" ] || fail "no view shows $2 in $1"
    xdotool mousemove --window "$wid" "$(awk -v a="$x" -v b="$w" -v s="$scale" 'BEGIN{printf "%d", (a+b/2)*s}')" \
        "$(awk -v a="$y" -v b="$h" -v s="$scale" 'BEGIN{printf "%d", (a+b/2)*s}')" click 1
}

# mean_colour IMAGE [GEOMETRY]: "r g b" of the image, or of a crop of it.
mean_colour() {
    local crop=()
    [ -n "${2:-}" ] && crop=(-crop "$2" +repage)
    convert "$1" "${crop[@]}" -resize '1x1!' -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:
}

# near "r g b" "r g b": every channel within 24.
near() {
    awk -v a="$1" -v b="$2" 'BEGIN{split(a,x," "); split(b,y," ");
        for (i = 1; i <= 3; i++) if (x[i] - y[i] > 24 || y[i] - x[i] > 24) exit 1}'
}

# caret_in PNG DESCRIPTION TEXT: the PNG shows the caret (the default tint, rgb(0,122,255)) inside
# the view whose line holds TEXT.
caret_in() {
    local x y w h
    read -r x y w h <<<"$(frame_of "$2" "$3")"
    [ -n "$h" ] || return 1
    convert "$1" -crop "$(awk -v x="$x" -v y="$y" -v w="$w" -v h="$h" \
        'BEGIN{printf "%dx%d+%d+%d", w*2, h*2, x*2, y*2}')" +repage txt:- |
        sed -n 's/^[0-9]*,[0-9]*: *(\([0-9.]*\),\([0-9.]*\),\([0-9.]*\).*/\1 \2 \3/p' |
        awk '$1 < 60 && $2 > 90 && $2 < 160 && $3 > 220 { found = 1 } END { exit !found }'
}

# Log in as the sample account. Both fields are aimed at where the login screen first showed
# them: once the phone field is edited the form lifts, and one click on the password row must
# still move editing there.
login=$(screen_showing 60 "「请输入手机号码」")
click_on "${login%.png}.txt" "「请输入手机号码」"
xdotool type --delay 40 "13800138000"
screen_showing 20 "「13800138000」" >/dev/null
click_on "${login%.png}.txt" "「6-15位密码」"
xdotool type --delay 40 "sample123"
# The caret blinks: one of the screenshots within a few seconds shows it after the dots.
deadline=$((SECONDS + 10))
until typed=$(screen_showing 20 "「•••••••••」") && caret_in "$typed" "${typed%.png}.txt" "「•••••••••」"; do
    ((SECONDS < deadline)) || fail "no caret in the password field (last: $typed)"
    sleep 0.15
done
echo "caret shown in the password field: $typed"
click_on "${typed%.png}.txt" "「登录」"
wait_for 30 grep -qF "route=user/login -> 200 0000" "$work/server.log" ||
    fail "the login with the typed number and password did not succeed"

# The home tab with the sample banner, in the app's own screenshot and in the window itself.
# banner_shown PNG: the sample banner (as the server gave it) whose colours the banner shows.
banner_shown() {
    local bx by bw bh shown path
    # The banner is the tallest carousel (the notice ticker is another).
    read -r bx by bw bh <<<"$(grep -F "ui::Carousel (" "${1%.png}.txt" |
        sed -n 's/.*(\([-0-9.]*\),\([-0-9.]*\),\([0-9.]*\),\([0-9.]*\)).*/\1 \2 \3 \4/p' |
        sort -k4 -n -r | head -n 1)"
    [ -n "$bh" ] || return 1
    # Screenshots are at 2 pixels a point; the page dots at the banner's foot are left out.
    shown=$(mean_colour "$1" "$(awk -v w="$bw" -v h="$bh" -v x="$bx" -v y="$by" \
        'BEGIN{printf "%dx%d+%d+%d", w*2, h*2*0.8, x*2, y*2}')")
    echo "banner region $bx $by $bw $bh shows $shown" >>"$work/banner.log"
    for path in $(sed -n 's|^GET \(/files/banner-home-[^ ]*\) -> 200.*|\1|p' "$work/server.log" | sort -u); do
        [ -f "$work/${path##*/}" ] || curl -fsS "$url$path" -o "$work/${path##*/}" || fail "cannot fetch $path"
        near "$shown" "$(mean_colour "$work/${path##*/}")" && { echo "$path"; return 0; }
    done
    return 1
}
home=$(screen_showing 60 "HomeHeaderView")
deadline=$((SECONDS + 60))
until matched=$(banner_shown "$home"); do
    ((SECONDS < deadline)) ||
        fail "the home banner never showed a sample banner: $(tail -n 1 "$work/banner.log")"
    sleep 0.2
    home=$(screenshot)
done
# Below the banner and the notice ticker, which move on by themselves.
import -window "$wid" -resize '750x1334!' "$work/window.png" || fail "could not capture the window"
near "$(mean_colour "$work/window.png" 750x854+0+480)" "$(mean_colour "$home" 750x854+0+480)" ||
    fail "the window does not show what the app's screenshot shows"
echo "home tab with sample banner $matched: $home"

# Pull the home list down and let go: a new first page of the home list is asked for.
page_one='route=trade/consult consultType=2 page=1 '
wait_for 20 grep -qF "$page_one" "$work/server.log" || fail "the home list was never loaded"
requests=$(grep -cF "$page_one" "$work/server.log")
px=$(awk -v s="$scale" 'BEGIN{printf "%d", 187*s}')
py=$(awk -v s="$scale" 'BEGIN{printf "%d", 250*s}')
moves=()
for step in $(seq 1 25); do
    moves+=(mousemove --window "$wid" "$px" "$(awk -v y="$py" -v d="$step" -v s="$scale" 'BEGIN{printf "%d", y + d*10*s}')" sleep 0.02)
done
xdotool mousemove --window "$wid" "$px" "$py" mousedown 1 "${moves[@]}" mouseup 1
wait_for 30 more_than "$work/server.log" "$page_one" "$requests" ||
    fail "pulling the home list asked for no new first page"
echo "pulled to refresh: the home list's first page was asked for again"

# Closing ends the app cleanly.
kill -TERM "$app_pid"
# Ended: gone, or a zombie waiting to be reaped.
app_ended() { ! [ -e "/proc/$app_pid" ] || grep -q '^[0-9]* (.*) Z' "/proc/$app_pid/stat"; }
wait_for 30 app_ended || fail "the app did not end"
status=0
wait "$app_pid" || status=$?
[ "$status" -eq 0 ] || fail "the app ended with status $status"
echo "PASSED"
