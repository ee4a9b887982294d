#!/usr/bin/env bash
# Start-up and footprint of the program as built (RelWithDebInfo in build/ unless told):
# launches it RUNS times on a real X server (Xvfb, as a desktop would show it; Qt's
# offscreen platform with --offscreen) and reports, from the start-up probe, the time from
# launch to the warning dialog on the screen and the resident memory at that moment.
#   bench/startup.sh [--offscreen] [--runs N] [build folder]
# Exits 1 when the median start-up time is not under 300 ms.
set -euo pipefail
cd "$(dirname "$0")/.."
platform=xcb
runs=20
build=build
while [ $# -gt 0 ]; do
    case "$1" in
        --offscreen) platform=offscreen ;;
        --runs) runs=$2; shift ;;
        *) build=$1 ;;
    esac
    shift
done
if [ "$platform" = xcb ]; then
    bash tools/deps.sh xvfb libxcb-cursor0
else
    bash tools/deps.sh
fi
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja
cmake --build "$build" --target tenavex-startup-probe >/dev/null
program=$build/src/app/tenavex-startup-probe  # the program with the probe linked in

server=""
cleanup() { [ -z "$server" ] || kill "$server" 2>/dev/null || true; }
trap cleanup EXIT
if [ "$platform" = xcb ]; then
    number=$(( 90 + RANDOM % 100 ))
    while [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
    display=:$number
    Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    server=$!
    for _ in $(seq 50); do
        [ -e "/tmp/.X11-unix/X${display#:}" ] && break
        sleep 0.1
    done
    export DISPLAY=$display
fi
export QT_QPA_PLATFORM=$platform
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}

# One launch first, so that every measured one finds the program and Qt in the page cache
# as a user's second start would.
TENAVEX_STARTUP_PROBE=$EPOCHREALTIME "$program" >/dev/null 2>&1
results=$(mktemp)
for ((i = 0; i < runs; i++)); do
    TENAVEX_STARTUP_PROBE=$EPOCHREALTIME timeout 20 "$program" 2>/dev/null |
        grep '^tenavex-startup:' >>"$results"
done
count=$(wc -l <"$results")
[ "$count" -eq "$runs" ] || { echo "only $count of $runs launches reported"; exit 1; }
summary() {  # field
    grep -oE "$1=[0-9.]+" "$results" | cut -d= -f2 | sort -n |
        awk '{v[NR] = $1} END {printf "median %s, min %s, max %s", v[int((NR + 1) / 2)], v[1], v[NR]}'
}
echo "platform $platform, $runs launches of $program"
echo "launch to warning on the screen (ms): $(summary shown_ms)"
echo "resident memory then (KiB):          $(summary rss_kib)"
echo "peak resident memory (KiB):          $(summary peak_kib)"
median=$(grep -oE "shown_ms=[0-9.]+" "$results" | cut -d= -f2 | sort -n |
         awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}')
rm -f "$results"
awk -v m="$median" 'BEGIN {exit !(m < 300)}' || { echo "median start-up $median ms: not under 300 ms"; exit 1; }
echo "median start-up $median ms: under 300 ms"
