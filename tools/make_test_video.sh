#!/usr/bin/env bash
# Writes a short H.264/AAC MP4 with its frame number drawn into every picture, made from the
# test pattern generator of Debian's ffmpeg, so no video file has to be kept in the sources.
#   make_test_video.sh OUT WIDTHxHEIGHT SECONDS [VIDEO_BITRATE [constant]]
# "constant" pads every second to the bitrate with filler data, so that a video of a chosen
# size in bytes comes out of a picture that would compress to little.
set -euo pipefail
out=$1 size=$2 seconds=$3 bitrate=${4:-900k} mode=${5:-}
font=/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc
height=${size#*x}
counter=""
if [ -f "$font" ]; then
    counter=",drawtext=fontfile=$font:text='%{frame_num}':fontsize=$((height / 5)):fontcolor=white:box=1:boxcolor=black:x=10:y=10"
fi
rate=(-b:v "$bitrate")
if [ "$mode" = constant ]; then
    rate+=(-minrate "$bitrate" -maxrate "$bitrate" -bufsize "$bitrate" -x264-params nal-hrd=cbr)
fi
tmp="$out.part.mp4"
ffmpeg -v error -y \
    -f lavfi -i "testsrc=size=$size:rate=25:duration=$seconds" \
    -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=$seconds" \
    -vf "format=yuv420p$counter" \
    -c:v libx264 -preset veryfast -g 25 "${rate[@]}" -pix_fmt yuv420p \
    -c:a aac -b:a 64k -movflags +faststart -map_metadata -1 -fflags +bitexact "$tmp"
mv "$tmp" "$out"
