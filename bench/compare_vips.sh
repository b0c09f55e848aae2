#!/bin/sh
# Times the photo-decoding benchmark's pictures through vipsthumbnail (Debian's libvips-tools) at
# 244 x 244, single-threaded, and prints our decodePhoto time over theirs for each picture.
# Usage: bench/compare_vips.sh <release build folder>   (it needs bench/bench_imaging built there)
set -eu

build=${1:?usage: compare_vips.sh <release build folder>}
bench="$build/bench/bench_imaging"
command -v vipsthumbnail >/dev/null || { echo "vipsthumbnail is missing: apt-get install libvips-tools" >&2; exit 1; }
[ -x "$bench" ] || { echo "$bench is not built" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" --write-pictures "$work/pictures"
mkdir "$work/out"

# Our side: the median of five Google Benchmark runs of CPU time per decode, in milliseconds.
"$bench" --benchmark_filter='BM_DecodePhoto' --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2>/dev/null > "$work/ours.csv"

# Their side: one process thumbnails the same picture `repeats` times; subtracting a one-picture run
# removes the start-up cost. Each is the median of three runs, as the machine may be busy.
# "!" asks for exactly 244 x 244 whatever the shape, as decodePhoto does.
repeats=10
now() { date +%s%N; }
vipsTime() {
    picture=$1
    count=$2
    set --
    i=0
    while [ "$i" -lt "$count" ]; do
        set -- "$@" "$picture"
        i=$((i + 1))
    done
    start=$(now)
    VIPS_CONCURRENCY=1 vipsthumbnail --size '244x244!' -o "$work/out/%s.jpg" "$@"
    echo $(( $(now) - start ))
}
medianOfThree() {
    printf '%s\n%s\n%s\n' "$("$@")" "$("$@")" "$("$@")" | sort -n | sed -n 2p
}

printf '%-24s %12s %12s %8s\n' picture "ours (ms)" "vips (ms)" ours/vips
for entry in "BM_DecodePhotoJpeg4000x3000 camera-4000x3000.jpg" \
             "BM_DecodePhotoJpeg6000x4000 camera-6000x4000.jpg" \
             "BM_DecodePhotoPng3840x2160 screen-3840x2160.png"; do
    name=${entry%% *}
    picture="$work/pictures/${entry#* }"
    ours=$(awk -F, -v n="\"${name}_median\"" '$1 == n { print $4 }' "$work/ours.csv")
    one=$(medianOfThree vipsTime "$picture" 1)
    many=$(medianOfThree vipsTime "$picture" $((repeats + 1)))
    theirs=$(awk -v a="$many" -v b="$one" -v r="$repeats" 'BEGIN { printf "%.2f", (a - b) / r / 1e6 }')
    ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.2f", a / b }')
    printf '%-24s %12.2f %12s %8s\n' "${entry#* }" "$ours" "$theirs" "$ratio"
done
