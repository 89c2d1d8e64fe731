#!/usr/bin/env bash
# Renders the main screens of the app against the sample server into docs/screens (or the
# folder given): each part in tools/screenshots/ runs in a fresh launch after sign-in.script.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/screens}
build=build/release
./tools/install-deps.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target vantoro vantoro_sample_server
source tools/sample_server.sh
start_sample_server "$build/server/sample/vantoro_sample_server" "$build/sample-server.log"
mkdir -p "$out"
# In the build folder, so that the server's own exit trap stays the only one.
script="$build/screenshot.script"
for part in home products college personal; do
    cat tools/screenshots/sign-in.script "tools/screenshots/$part.script" >"$script"
    "$build/app/vantoro" --headless --script "$script" --snapshots "$out" \
        --server "$SAMPLE_SERVER_URL"
done
echo "screens written to $out" >&2
