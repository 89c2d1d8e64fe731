#!/usr/bin/env bash
# Installs what is missing, checks the layers, builds with sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
build=build/debug
# Objects compiled in another checkout beside this one are reused (paths are relative to it).
export CCACHE_BASEDIR="$(cd .. && pwd)" CCACHE_NOHASHDIR=1
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DVANTORO_SANITIZE=ON >/dev/null
# Includes and links keep to the layers before anything is compiled (docs/ARCHITECTURE.md,
# Layers); CTest runs the check again with the tests.
python3 tools/check_layers.py . --build "$build"
cmake --build "$build" -j "$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions="$PWD/tools/lsan.supp"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
