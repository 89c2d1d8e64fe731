#!/usr/bin/env bash
# Draws the sample server's pictures and its course video into sample/files with ImageMagick
# and ffmpeg: gradients with a few words of text, nothing downloaded. Run it again after
# changing a drawing; the files it writes are committed.
set -euo pipefail
cd "$(dirname "$0")/.."
out=sample/files
mkdir -p "$out"
font=/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc

# picture FILE WIDTHxHEIGHT FROM TO POINTSIZE TEXT [SUBTEXT]
picture() {
    local file=$1 size=$2 from=$3 to=$4 points=$5 text=$6 sub=${7:-}
    local args=(-size "$size" "gradient:$from-$to" -font "$font" -fill white -gravity center)
    if [ -n "$sub" ]; then
        args+=(-pointsize "$points" -annotate +0-$((points * 2 / 3)) "$text"
               -pointsize $((points / 2)) -annotate +0+$((points * 2 / 3)) "$sub")
    else
        args+=(-pointsize "$points" -annotate +0+0 "$text")
    fi
    convert "${args[@]}" -strip -define png:compression-level=9 "$out/$file"
}

# badge FILE SIZE COLOUR TEXT: a round picture with one or two characters
badge() {
    local file=$1 size=$2 colour=$3 text=$4 r=$(($2 / 2))
    convert -size "${size}x${size}" xc:none -fill "$colour" -draw "circle $r,$r $r,1" \
        -font "$font" -fill white -pointsize $((size * 2 / 5)) -gravity center -annotate +0+0 "$text" \
        -strip "$out/$file"
}

picture banner-home-1.png 750x300 '#508CEE' '#1E3C78' 56 '稳健理财 从这里开始' '万途财富 · 样例数据'
picture banner-home-2.png 750x300 '#F5A623' '#C0392B' 56 '年终理财季' '精选产品 限时开放'
picture banner-home-3.png 750x300 '#2ECC71' '#16707A' 56 '投资者教育' '金融学院全新课程上线'
picture banner-news-1.png 750x300 '#34495E' '#508CEE' 52 '行业资讯' '每日更新 把握市场脉搏'
picture banner-news-2.png 750x300 '#8E44AD' '#3B5998' 52 '深度观察' '宏观 · 行业 · 公司'
picture banner-college-1.png 750x300 '#16A085' '#1E3C78' 56 '金融学院' '从零开始的投资课'

colours=('#508CEE' '#E67E22' '#27AE60' '#9B59B6' '#E74C3C' '#16A085')
words=(宏观 基金 债券 股市 外汇 黄金)
for i in 1 2 3 4 5 6; do
    picture "thumb-$i.png" 240x160 "${colours[i - 1]}" '#2C3E50' 40 "${words[i - 1]}"
done
authors=(林 周 陈 王)
for i in 1 2 3 4; do badge "author-$i.png" 96 "${colours[i - 1]}" "${authors[i - 1]}"; done

products=(稳盈 季季享 成长 安心)
for i in 1 2 3 4; do
    picture "product-$i.png" 690x260 "${colours[i + 1]}" '#1E3C78' 60 "${products[i - 1]}" '精选理财产品'
done

courses=(入门 基金 资产 风控 财报 宏观)
for i in 1 2 3 4 5 6; do
    picture "course-$i.png" 320x180 "${colours[i - 1]}" '#1B2631' 44 "${courses[i - 1]}" '金融学院'
done

badge message-1.png 96 '#508CEE' 信
badge message-2.png 96 '#E67E22' 告
badge result-1.png 130 '#27AE60' 保
badge result-2.png 130 '#508CEE' 稳
badge result-3.png 130 '#E74C3C' 进

# The course video: ten seconds of the test pattern with its frame number and a tone.
./tools/make_test_video.sh "$out/course.mp4" 480x270 10 250k
