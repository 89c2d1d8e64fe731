#!/usr/bin/env bash
# The app in a window on a virtual X display, used with the mouse and keyboard as a person would:
# log in to the sample server (one click a field, the caret in the field being typed into), see
# the home tab with its banner, pull the home list to refresh.
#
#   window_under_xvfb.sh APP SAMPLE_SERVER
#
# Every wait is bounded and waits for what it needs (xvfb_session.sh). Exits 77 (skipped) only
# when no virtual display can be started.
set -euo pipefail
shopt -s inherit_errexit

# A screen tall enough for the phone at 2 pixels a point.
source "$(dirname "$0")/xvfb_session.sh"
start_session "$1" "$2" 1280x1440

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

log_in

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
home=$(screen_showing "HomeHeaderView")
deadline=$((SECONDS + patience))
until matched=$(banner_shown "$home"); do
    ((SECONDS < deadline)) ||
        fail "the home banner never showed a sample banner: $(tail -n 1 "$work/banner.log")"
    home=$(screenshot)
done
# Below the banner and the notice ticker, which move on by themselves; the window stands as the
# upright phone screen, which the picture is scaled back to.
window_at "upright on the display" "$upright"
import -window "$wid" -resize '750x1334!' "$work/window.png" || fail "could not capture the window"
near "$(mean_colour "$work/window.png" 750x854+0+480)" "$(mean_colour "$home" 750x854+0+480)" ||
    fail "the window does not show what the app's screenshot shows"
echo "home tab with sample banner $matched: $home"

# Pull the home list down and let go: a new first page of the home list is asked for.
page_one='route=trade/consult consultType=2 page=1 '
wait_for_line "$work/server.log" "$page_one" || fail "the home list was never loaded"
requests=$(count_lines "$work/server.log" "$page_one")
px=$(awk -v s="$scale" 'BEGIN{printf "%d", 187*s}')
py=$(awk -v s="$scale" 'BEGIN{printf "%d", 250*s}')
moves=()
for step in $(seq 1 25); do
    moves+=(mousemove --window "$wid" "$px" "$(awk -v y="$py" -v d="$step" -v s="$scale" 'BEGIN{printf "%d", y + d*10*s}')" sleep 0.02)
done
xdotool mousemove --window "$wid" "$px" "$py" mousedown 1 "${moves[@]}" mouseup 1
wait_for_count "$work/server.log" "$page_one" "$((requests + 1))" ||
    fail "pulling the home list asked for no new first page"
echo "pulled to refresh: the home list's first page was asked for again"

end_app
echo "PASSED"
