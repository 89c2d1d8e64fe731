#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, touching apt only when one is missing.
set -euo pipefail
packages=(
    cmake g++ make pkg-config ccache
    libcurl4-openssl-dev nlohmann-json3-dev libssl-dev
    libplist-dev libplist-utils
    libcairo2-dev libpango1.0-dev fonts-noto-cjk libturbojpeg0-dev zlib1g-dev
    libcpp-httplib-dev libgtest-dev libgmock-dev libbenchmark-dev
    libwpewebkit-1.1-dev libwpebackend-fdo-1.0-dev libwpe-1.0-dev libwayland-dev
    libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev libsdl2-dev ffmpeg
    imagemagick
    xvfb xdotool curl gdb
)
# tools/fuzz.sh builds with clang, whose packages bring libFuzzer.
if [ "${1:-}" = fuzz ]; then packages+=(clang); fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "installing: ${missing[*]}" >&2
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
