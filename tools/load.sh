#!/usr/bin/env bash
# Keeps every core busy, as a machine shared with other work is, so that what must hold there
# (the tests, the window's tests above all) can be tried here.
#
#   tools/load.sh [-s SECONDS] [-n LOOPS] [COMMAND ARGS...]
#
# Starts LOOPS busy loops (default: one per core) at normal priority. Without a command they
# run for SECONDS (default 600) or until the script is interrupted or terminated. With a command
# they run while it does (SECONDS still bounds them, default 3600), and the script ends with its
# status. Each loop is under `timeout` itself, so none outlives its bound even when this script
# is killed outright. The load average is printed at the start and the end, with the command's
# duration.
set -euo pipefail

seconds=""
loops=$(nproc)
while getopts "s:n:h" option; do
    case $option in
        s) seconds=$OPTARG ;;
        n) loops=$OPTARG ;;
        *) sed -n '2,12p' "$0" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[[ $seconds =~ ^[0-9]+$ ]] || seconds=$(($# > 0 ? 3600 : 600))
[[ $loops =~ ^[0-9]+$ ]] && ((loops > 0)) || { echo "load.sh: -n takes a positive count" >&2; exit 2; }

busy=()
stop() {
    local pid
    for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${busy[@]}"; do wait "$pid" 2>/dev/null || true; done
    busy=()
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

load() { cut -d ' ' -f 1-3 /proc/loadavg; }

for _ in $(seq "$loops"); do
    timeout "$seconds" bash -c 'while :; do :; done' &
    busy+=($!)
done
echo "load.sh: $loops busy loops for at most ${seconds} s; load average $(load)" >&2

if (($# == 0)); then
    # Until the loops reach their bound or a signal ends the script.
    wait "${busy[@]}" 2>/dev/null || true
    echo "load.sh: done; load average $(load)" >&2
    exit 0
fi

start=$SECONDS
status=0
"$@" || status=$?
echo "load.sh: '$*' ended with status $status after $((SECONDS - start)) s;" \
     "load average $(load)" >&2
exit "$status"
