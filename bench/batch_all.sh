#!/usr/bin/env bash
# The command line's class material: times `tenavex --batch --all DIR` (30 runs, each with its
# picture, ASCII, dBase, CSV, PDF handout and PNG slide in its set's folder, the 10 comparison
# handouts, index.html and endpoints.tsv: 192 files) as a teacher would start it, from launch
# to exit, RUNS times, its documents made on the workers and, alternating with it in the same
# run, made one after the other (TENAVEX_BATCH_THREADS=1); and one run with all its files
# (--bmp, --ascii, --dbf, --csv, --pdf, --plot-pdf, --endpoints), without any display.
#   bench/batch_all.sh [--runs N] [build folder]
# Exits 1 when an --all does not write all 192 files, its median is not under 1 s, or it does
# not take at most half the time of the serial one.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=10
build=build
while [ $# -gt 0 ]; do
    case "$1" in
        --runs) runs=$2; shift ;;
        *) build=$1 ;;
    esac
    shift
done
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja
cmake --build "$build" --target tenavex >/dev/null
program=$build/src/app/tenavex
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM TENAVEX_BATCH_THREADS

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# One run first, so that every measured one finds the program, Qt and the fonts in the page
# cache as a second run would.
"$program" --batch --all "$scratch/warm" 2>/dev/null
rm -rf "$scratch/warm"

# Milliseconds from launch to exit of the program with its arguments.
timed() {
    local start end
    start=$EPOCHREALTIME
    "$@" 2>/dev/null
    end=$EPOCHREALTIME
    awk -v s="$start" -v e="$end" 'BEGIN {printf "%.1f\n", (e - s) * 1000}'
}
median() {
    sort -n "$1" | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'
}
range() {
    sort -n "$1" | awk 'NR == 1 {lo = $1} {hi = $1} END {print lo " to " hi}'
}

for ((i = 0; i < runs; i++)); do
    for mode in parallel serial; do
        out=$scratch/$mode$i
        if [ "$mode" = serial ]; then
            timed env TENAVEX_BATCH_THREADS=1 "$program" --batch --all "$out" >>"$scratch/$mode"
        else
            timed "$program" --batch --all "$out" >>"$scratch/$mode"
        fi
        files=$(find "$out" -type f | wc -l)
        [ "$files" -eq 192 ] || { echo "$mode run $i wrote $files files, not 192"; exit 1; }
        rm -rf "$out"
    done
    one=$scratch/one$i
    mkdir "$one"
    timed "$program" --batch --protocol bolus0.4 --bmp "$one/r.bmp" --ascii "$one/r.txt" \
        --dbf "$one/r.dbf" --csv "$one/r.csv" --pdf "$one/r.pdf" --plot-pdf "$one/r-plot.pdf" \
        --endpoints "$one/r.tsv" >>"$scratch/one"
    rm -rf "$one"
done
parallel=$(median "$scratch/parallel")
serial=$(median "$scratch/serial")
one=$(median "$scratch/one")
echo "$runs runs of $program --batch --all (30 runs, 192 files), launch to exit (ms):"
echo "  on $(nproc) processors' workers: median $parallel ($(range "$scratch/parallel"))"
echo "  one document after the other:  median $serial ($(range "$scratch/serial"))"
echo "one run with its 7 files: median $one ms ($(range "$scratch/one"))"
awk -v p="$parallel" -v s="$serial" -v o="$one" 'BEGIN {
    printf "the parallel --all takes %.0f %% of the serial one; each run beyond the first adds %.1f ms (serial %.1f ms)\n",
        100 * p / s, (p - o) / 29, (s - o) / 29 }'
awk -v m="$parallel" 'BEGIN {exit !(m < 1000)}' || { echo "median $parallel ms: not under 1 s"; exit 1; }
awk -v p="$parallel" -v s="$serial" 'BEGIN {exit !(p <= s / 2)}' ||
    { echo "the parallel --all takes more than half the serial one's time"; exit 1; }
echo "median $parallel ms: under 1 s and at most half the serial $serial ms"
