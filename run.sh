#!/usr/bin/env bash
# Installs what is missing, builds a Release build and runs the app with the given arguments.
# Without --server and without VANTORO_SERVER_BASE_URL it also starts the sample server on a
# free loopback port, points the app at it and stops it when the app exits.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
build=build/release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null

server_named=${VANTORO_SERVER_BASE_URL:+yes}
for argument in "$@"; do
    if [ "$argument" = --server ]; then server_named=yes; fi
done
if [ -n "$server_named" ]; then
    cmake --build "$build" -j "$(nproc)" --target vantoro
    exec "$build/app/vantoro" "$@"
fi

cmake --build "$build" -j "$(nproc)" --target vantoro vantoro_sample_server
log="$build/sample-server.log"
"$build/server/sample/vantoro_sample_server" --port 0 >"$log" 2>&1 &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true' EXIT

# The server's first line names its address; give it ten seconds to say it.
url=""
for _ in $(seq 100); do
    url=$(head -n 1 "$log" | sed -n 's|^Vantoro sample server listening on \(http://[^ ]*\).*|\1|p')
    if [ -n "$url" ] || ! kill -0 "$server_pid" 2>/dev/null; then break; fi
    sleep 0.1
done
if [ -z "$url" ]; then
    echo "run.sh: the sample server did not start:" >&2
    cat "$log" >&2
    exit 1
fi
echo "Sample server at $url (requests and SMS codes: $log)" >&2
echo "Sample account: 13800138000, password sample123" >&2
"$build/app/vantoro" --server "$url" "$@"
