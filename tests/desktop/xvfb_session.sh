# Sourced by the window tests: the app in a window on a virtual X display, against the sample
# server, used with the mouse and keyboard through xdotool. Every wait waits for what it needs (a
# line in a file, a window, a screen at rest showing a text, a process's end) and ends as soon
# as it came; nothing sleeps. Each is bounded by `patience`, which is generous, because a busy
# machine (tools/load.sh makes one) can make any step many times slower.
#
#   start_session APP SAMPLE_SERVER SCREEN   SCREEN as WIDTHxHEIGHT
#
# sets work (a fresh folder, removed at exit unless KEEP_WORK is set or the test failed), url,
# app_pid, server_pid, wid (the window), scale (its pixels a point), display_width,
# display_height and upright (a test for window_at: the window shows the upright phone screen at
# that scale, all of it on the display), and returns once the window stands so. Exits 77
# (skipped) only when no virtual display can be started.
#
# A failure, a wait that ran out above all, leaves in the test's log what is needed to find out
# why: the last lines of the app's and the server's logs, the state and stack of every thread of
# the app, of the engine's processes it started and of the server, and the path of a picture of
# the whole display; the work folder is then kept.

work=$(mktemp -d)
pids=()
app_pid=""
server_pid=""
patience=${VANTORO_WAIT_SECONDS:-180}

cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    if [ -n "${KEEP_WORK:-}" ] || [ -e "$work/failed" ]; then echo "kept $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*" >&2
    for log in app.log server.log banner.log; do
        [ -f "$work/$log" ] && { echo "--- $log (last lines)" >&2; tail -n 30 "$work/$log" >&2; }
    done
    # Waits run in command substitutions too, so a failure can be seen by several shells in turn:
    # the first keeps the evidence, while it is fresh.
    if mkdir "$work/failed" 2>/dev/null; then
        show_display
        [ -n "$app_pid" ] && show_threads "the app" "$app_pid" && show_children "$app_pid"
        [ -n "$server_pid" ] && show_threads "the sample server" "$server_pid"
        echo "FAILED: $* (the display: $work/failed/display.png)" >&2
    fi
    exit 1
}

# show_display: a picture of the whole virtual display, as a person would have seen it.
show_display() {
    [ -n "${DISPLAY:-}" ] || return 0
    if timeout "$patience" import -window root "$work/failed/display.png" 2>"$work/failed/import.log"; then
        echo "--- the display: $work/failed/display.png" >&2
    else
        echo "--- no picture of the display: $(tail -n 1 "$work/failed/import.log")" >&2
    fi
}

# show_threads NAME PID: each thread of the process with its state, where the kernel holds it
# and the processor time it has used, then every thread's stack. gdb attaches as the tests'
# own user; a kernel that lets only a parent trace (Yama's ptrace_scope 1 and more) refuses it
# unless that user is root, and gdb says so here.
show_threads() {
    local name=$1 pid=$2 task
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "--- $name (process $pid) has ended" >&2
        return 0
    fi
    echo "--- $name (process $pid): thread, name, state, waiting in, ticks in user+system" >&2
    for task in /proc/"$pid"/task/*; do
        printf '%s %s\n' "$(sed -E 's/^([0-9]+) \((.*)\) (.) ([^ ]+ ){10}([0-9]+) ([0-9]+) .*/\1 "\2" \3 \5+\6/' \
            "$task/stat" 2>/dev/null)" "$(cat "$task/wchan" 2>/dev/null)" >&2
    done
    if ! command -v gdb >/dev/null; then
        echo "--- no stacks of $name: gdb is not installed (tools/install-deps.sh installs it)" >&2
        return 0
    fi
    echo "--- $name (process $pid): stacks" >&2
    { timeout -k 10 "$patience" gdb -batch -nx -p "$pid" -iex 'set debuginfod enabled off' \
        -ex 'set pagination off' -ex 'set print frame-arguments presence' \
        -ex 'thread apply all bt' </dev/null 2>&1 ||
        echo "--- gdb could not show every stack of $name (ptrace_scope:" \
            "$(cat /proc/sys/kernel/yama/ptrace_scope 2>/dev/null || echo none))"; } |
        grep -v '^\[New LWP ' >&2 || true
}

# show_children PID: show_threads for each process PID started (the browser engine's).
show_children() {
    local child
    for child in $(cat /proc/"$1"/task/*/children 2>/dev/null); do
        show_threads "process $child of the app ($(cat /proc/"$child"/comm 2>/dev/null))" "$child"
    done
}

# wait_for_line FILE PATTERN: until FILE holds a line that matches the extended regular
# expression PATTERN.
wait_for_line() {
    wait_for_count "$1" "$2" 1
}

# wait_for_count FILE PATTERN N: until FILE holds N lines that match PATTERN. The lines are read
# as they come; the reader ends with the wait.
wait_for_count() {
    local feed feeder line seen=0
    exec {feed}< <(exec timeout "$patience" tail -n +1 -F "$1" 2>/dev/null)
    feeder=$!
    while ((seen < $3)) && IFS= read -r -u "$feed" line; do
        if [[ $line =~ $2 ]]; then ((++seen)); fi
    done
    kill "$feeder" 2>/dev/null || true
    exec {feed}<&-
    ((seen >= $3))
}

# count_lines FILE PATTERN: how many lines of FILE match PATTERN.
count_lines() {
    awk -v pattern="$2" '$0 ~ pattern { ++seen } END { print seen + 0 }' "$1"
}


start_session() {
    local app=$1 server=$2 screen=$3
    command -v Xvfb >/dev/null || { echo "SKIPPED: Xvfb is not installed"; exit 77; }
    command -v xdotool >/dev/null || fail "xdotool is not installed"
    command -v convert >/dev/null || fail "ImageMagick is not installed"

    : >"$work/display"
    Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    pids+=($!)
    if ! wait_for_line "$work/display" '^[0-9]+$'; then
        echo "SKIPPED: Xvfb could not start: $(tail -n 3 "$work/xvfb.log")"
        exit 77
    fi
    export DISPLAY=":$(head -n 1 "$work/display")"

    : >"$work/server.log"
    "$server" --port 0 >"$work/server.log" 2>&1 &
    server_pid=$!
    pids+=("$server_pid")
    wait_for_line "$work/server.log" "listening on http" || fail "the sample server did not start"
    url=$(sed -n 's/.*listening on \(http:[^ ]*\).*/\1/p' "$work/server.log" | head -n 1)

    # The app alone holds the writing end of this pipe: reading it ends when the app has ended.
    mkfifo "$work/app.running"
    : >"$work/app.log"
    # The windowed app's end is checked by its status, not for leaks: at the exit of a process
    # that holds the engine's, the window's and the audio's threads, the leak checker's own
    # tracer now and then dies of a segmentation fault (status 134) before it reports
    # anything. The same app is checked for leaks in process by the whole-app, desktop and
    # web tests.
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" VANTORO_HOME="$work/home" \
        "$app" --server "$url" --screenshots "$work/shots" \
        >"$work/app.log" 2>&1 3>"$work/app.running" &
    app_pid=$!
    pids+=("$app_pid")
    exec 4<"$work/app.running"
    wait_for_line "$work/app.log" "\\] Vantoro window:" || fail "the window did not open"
    scale=$(sed -n 's/.* points at \([0-9.]*\) pixels a point.*/\1/p' "$work/app.log")
    local points_wide points_high
    read -r points_wide points_high <<<"$(sed -n 's/.*\] Vantoro window: \([0-9]*\) x \([0-9]*\) points.*/\1 \2/p' "$work/app.log")"
    # The window appears with its first picture.
    wid=$(timeout "$patience" xdotool search --sync --onlyvisible --name '^Vantoro$' 2>/dev/null | head -n 1) ||
        fail "no window titled Vantoro"
    [ -n "$wid" ] || fail "no window titled Vantoro"
    xdotool windowfocus "$wid"
    read -r display_width display_height <<<"$(xdotool getdisplaygeometry)"
    # The phone's screen at the window's pixels a point (the log rounds the scale, so a pixel
    # either way).
    phone_width=$(awk -v p="$points_wide" -v s="$scale" 'BEGIN{printf "%d", p*s + 0.5}')
    phone_height=$(awk -v p="$points_high" -v s="$scale" 'BEGIN{printf "%d", p*s + 0.5}')
    upright="(width - phone_width) ** 2 <= 1 && (height - phone_height) ** 2 <= 1 && $on_display"
    window_at "upright, the phone's screen at $scale pixels a point, on the display" "$upright"
}

# geometry: "x y width height" of the window on the display.
geometry() {
    local X="" Y="" WIDTH="" HEIGHT="" SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    echo "$X $Y $WIDTH $HEIGHT"
}

# All of the window lies on the display: a test for window_at.
on_display='x >= 0 && y >= 0 && x + width <= display_width && y + height <= display_height'

# window_at DESCRIPTION TEST: until the window's geometry, read into x, y, width and height,
# passes TEST, an arithmetic test of them (and of any variable). Every check of the window's
# shape and place is such a wait: the app asks for a new size and a new place in two requests,
# so one read may see the new size at the old place. Between two reads the app writes a
# screenshot, so each read comes after the app has handled all that came before.
window_at() {
    local deadline=$((SECONDS + patience))
    until read -r x y width height <<<"$(geometry)" && (($2)); do
        ((SECONDS < deadline)) || fail "the window never stood $1: ${width}x${height} at $x,$y"
        screenshot >/dev/null
    done
}

# screenshot: asks the app for one with its key and prints the PNG's path once it is written.
screenshot() {
    local before
    before=$(count_lines "$work/app.log" "\\] Screenshot written to ")
    xdotool key F12
    wait_for_count "$work/app.log" "\\] Screenshot written to " "$((before + 1))" ||
        fail "no screenshot after F12"
    grep "\] Screenshot written to " "$work/app.log" | tail -n 1 | sed 's/.*\] Screenshot written to //'
}

# screen_showing TEXT: screenshots until the screen's description holds TEXT and the screen is
# at rest (no transition drawn, whose screens take no touches yet; the app says so in the
# description); prints the PNG's path.
screen_showing() {
    local deadline=$((SECONDS + patience)) png
    while :; do
        png=$(screenshot)
        grep -qF -- "$1" "${png%.png}.txt" && ! grep -qF "(a transition is drawn" "${png%.png}.txt" &&
            { echo "$png"; return 0; }
        ((SECONDS < deadline)) || fail "the screen never showed $1 at rest (last: ${png%.png}.txt)"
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

# log_in: from the login screen, as the sample account, typing as a person would.
log_in() {
    local login typed deadline
    login=$(screen_showing "「请输入手机号码」")
    click_on "${login%.png}.txt" "「请输入手机号码」"
    xdotool type --delay 40 "13800138000"
    screen_showing "「13800138000」" >/dev/null
    # Aimed at where the login screen first showed it: once the phone field is edited the form
    # lifts, and one click on the password row must still move editing there.
    click_on "${login%.png}.txt" "「6-15位密码」"
    xdotool type --delay 40 "sample123"
    # The caret blinks: one of the screenshots shows it after the dots.
    deadline=$((SECONDS + patience))
    until typed=$(screen_showing "「•••••••••」") &&
        caret_in "$typed" "${typed%.png}.txt" "「•••••••••」"; do
        ((SECONDS < deadline)) || fail "no caret in the password field (last: $typed)"
    done
    echo "caret shown in the password field: $typed"
    click_on "${typed%.png}.txt" "「登录」"
    wait_for_line "$work/server.log" "route=user/login -> 200 0000" ||
        fail "the login with the typed number and password did not succeed"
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

# end_app: closing ends the app cleanly.
end_app() {
    local status=0
    kill -TERM "$app_pid"
    timeout "$patience" cat <&4 >/dev/null || fail "the app did not end"
    exec 4<&-
    wait "$app_pid" || status=$?
    [ "$status" -eq 0 ] || fail "the app ended with status $status"
}

# console_is_log: every line the app wrote is a log line.
console_is_log() {
    local stray
    stray=$(grep -Ev '^[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3} \[(debug|info|warning|error)\] ' "$work/app.log" || true)
    [ -z "$stray" ] || fail "lines outside the log: $(head -n 5 <<<"$stray")"
}
