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
source tools/sample_server.sh
start_sample_server "$build/server/sample/vantoro_sample_server" "$log"
echo "Sample server at $SAMPLE_SERVER_URL (requests and SMS codes: $log)" >&2
echo "Sample account: 13800138000, password sample123" >&2
"$build/app/vantoro" --server "$SAMPLE_SERVER_URL" "$@"
