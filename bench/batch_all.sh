#!/usr/bin/env bash
# The command line's whole set of handout files: times `tenavex --batch --all DIR` (33 runs,
# each with its picture, ASCII, dBase, CSV and PDF handout, and endpoints.tsv) as a teacher
# would start it, from launch to exit, RUNS times, without any display.
#   bench/batch_all.sh [--runs N] [build folder]
# Exits 1 when a run does not write all 166 files or the median is not under 1 s.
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
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# One run first, so that every measured one finds the program, Qt and the fonts in the page
# cache as a second run would.
"$program" --batch --all "$scratch/warm" 2>/dev/null
times=$scratch/times
for ((i = 0; i < runs; i++)); do
    out=$scratch/run$i
    start=$EPOCHREALTIME
    "$program" --batch --all "$out" 2>/dev/null
    end=$EPOCHREALTIME
    files=$(find "$out" -type f | wc -l)
    [ "$files" -eq 166 ] || { echo "run $i wrote $files files, not 166"; exit 1; }
    awk -v s="$start" -v e="$end" 'BEGIN {printf "%.1f\n", (e - s) * 1000}' >>"$times"
    rm -rf "$out"
done
sort -n "$times" -o "$times"
median=$(awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}' "$times")
echo "$runs runs of $program --batch --all (33 runs, 166 files)"
echo "launch to exit (ms): median $median, min $(head -1 "$times"), max $(tail -1 "$times")"
awk -v m="$median" 'BEGIN {exit !(m < 1000)}' || { echo "median $median ms: not under 1 s"; exit 1; }
echo "median $median ms: under 1 s"
