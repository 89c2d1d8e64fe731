# Sourced by scripts that need the sample server:
#   start_sample_server BINARY LOG
# starts BINARY on a free loopback port with its output in LOG, waits (ten seconds at most) for
# its first line, sets SAMPLE_SERVER_URL and SAMPLE_SERVER_PID, and stops the server when the
# calling shell exits. Returns 1, with the log on standard error, when the server did not start.
start_sample_server() {
    local binary=$1 log=$2
    "$binary" --port 0 >"$log" 2>&1 &
    SAMPLE_SERVER_PID=$!
    trap 'kill "$SAMPLE_SERVER_PID" 2>/dev/null || true; wait "$SAMPLE_SERVER_PID" 2>/dev/null || true' EXIT
    SAMPLE_SERVER_URL=""
    local _
    for _ in $(seq 100); do
        SAMPLE_SERVER_URL=$(head -n 1 "$log" |
            sed -n 's|^Vantoro sample server listening on \(http://[^ ]*\) (loopback only)$|\1|p')
        if [ -n "$SAMPLE_SERVER_URL" ] || ! kill -0 "$SAMPLE_SERVER_PID" 2>/dev/null; then break; fi
        sleep 0.1
    done
    if [ -z "$SAMPLE_SERVER_URL" ]; then
        echo "the sample server did not start:" >&2
        cat "$log" >&2
        return 1
    fi
}
