#!/usr/bin/env bash
# Installs what is missing, builds a Release build and runs the app with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
build=build/release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target vantoro
exec "$build/app/vantoro" "$@"
