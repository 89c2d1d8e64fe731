#!/usr/bin/env bash
# The app's memory over repeated web pages, measured from outside: against the sample server
# the app opens and closes an article twelve times, then opens the questionnaire, answers it,
# retakes it and answers it again. After each round it pauses, and this script sums the
# resident memory of the app's process tree (the app and the web engine's web and network
# processes).
#
#   tools/web_memory.sh [BUILD_DIR]        (build/release unless given)
#
# Prints one line per round and the verdict: every total under 300 MB, and the total after
# round 10 within 10 % of the total after round 5. Exits 1 when either fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
limit_kb=$((300 * 1024))
work=$(mktemp -d)
source tools/sample_server.sh
start_sample_server "$build/server/sample/vantoro_sample_server" "$work/server.log"
trap 'kill "$SAMPLE_SERVER_PID" "${app_pid:-}" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT

article="央行下调存款准备金率 释放长期资金约五千亿元"
# Each round ends with a marker snapshot and a pause in which the memory is read.
mark() { printf 'pause 1\nsnapshot round-%02d\npause 2\n' "$1"; }
# And a measurement while the page is open.
mark_open() { printf 'pause 1\nsnapshot open-%02d\npause 2\n' "$1"; }
{
    cat tools/screenshots/sign-in.script
    for round in $(seq 1 12); do
        printf 'tap-text %s\nwait-request trade/news\nwait-content\n' "$article"
        mark_open "$round"
        # The title bar's back button, once the page has slid in; the list is back when its
        # own title row shows (the article's title is on both).
        printf 'advance 1\ndrag 30 37 30 37 0.05\nadvance 1\nwait-text 热门文章\n'
        mark "$round"
    done
    printf 'tap-text 产品\nwait-request product/list\nwait-text 好的,去填问卷\n'
    printf 'tap-text 好的,去填问卷\nwait-text 1. 您的年龄段\nwait-content\n'
    mark_open 13
    # The page's submit button at its foot, in view after the page has been dragged up.
    answer='drag 187 560 187 80 0.3\ndrag 187 560 187 80 0.3\ndrag 187 560 187 80 0.3\ndrag 187 560 187 80 0.3\npause 1\nwait-content\ndrag 187 577 187 577 0.05\nwait-request evaluating/setscore\n'
    printf "$answer"
    printf 'tap-text 重新评测\nwait-text 1. 您的年龄段\nwait-content\n'
    mark 13
    printf "$answer"
    printf 'tap-text 确定\n'
    mark 14
} >"$work/rounds.script"

# The resident kilobytes of a process and all its descendants.
tree_rss_kb() {
    local pids=("$1") all=() pid child total=0
    while ((${#pids[@]})); do
        pid=${pids[0]}
        pids=("${pids[@]:1}")
        all+=("$pid")
        for child in $(cat /proc/"$pid"/task/*/children 2>/dev/null); do pids+=("$child"); done
    done
    for pid in "${all[@]}"; do
        total=$((total + $(awk '/^VmRSS:/ {print $2}' /proc/"$pid"/status 2>/dev/null || echo 0)))
    done
    echo "$total ${#all[@]}"
}

"$build/app/vantoro" --headless --script "$work/rounds.script" --snapshots "$work/snapshots" \
    --server "$SAMPLE_SERVER_URL" >"$work/app.log" 2>&1 &
app_pid=$!
declare -A totals
next=1
peak=0
while kill -0 "$app_pid" 2>/dev/null && ((next <= 14)); do
    opened=$(printf '%s/snapshots/open-%02d.png' "$work" "$next")
    if [ -f "$opened" ] && [ ! -f "$opened.seen" ]; then
        touch "$opened.seen"
        read -r kb count <<<"$(tree_rss_kb "$app_pid")"
        ((kb > peak)) && peak=$kb
        printf 'round %2d, page open: %4d MB in %d processes\n' "$next" $((kb / 1024)) "$count"
    fi
    marker=$(printf '%s/snapshots/round-%02d.png' "$work" "$next")
    if [ -f "$marker" ]; then
        read -r kb count <<<"$(tree_rss_kb "$app_pid")"
        ((kb > peak)) && peak=$kb
        totals[$next]=$kb
        printf 'round %2d, closed:    %4d MB in %d processes\n' "$next" $((kb / 1024)) "$count"
        next=$((next + 1))
    fi
    sleep 0.1
done
status=0
wait "$app_pid" || status=$?
if ((status != 0)) || ((next <= 14)); then
    echo "the app's script stopped before the last round (exit $status):" >&2
    grep -v '^[0-9:.]* \[error\]   ' "$work/app.log" | tail -n 5 >&2
fi
verdict=0
echo "highest total: $((peak / 1024)) MB"
((peak < limit_kb)) || { echo "over 300 MB" >&2; verdict=1; }
if [ -n "${totals[5]:-}" ] && [ -n "${totals[10]:-}" ]; then
    drift=$(awk -v a="${totals[5]}" -v b="${totals[10]}" 'BEGIN{printf "%.1f", (b - a) * 100 / a}')
    echo "round 10 against round 5: $drift %"
    awk -v d="$drift" 'BEGIN{exit !(d <= 10 && d >= -10)}' || verdict=1
else
    verdict=1
fi
((status == 0)) || verdict=1
exit "$verdict"
