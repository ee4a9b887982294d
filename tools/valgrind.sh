#!/usr/bin/env bash
# Runs under valgrind memcheck the core tests, the window tests and the tests without widgets
# (on Qt's offscreen platform), each split into shards that run side by side, and the program
# itself from start-up to the warning dialog and closed again. Fails on any invalid access, use
# of an uninitialised value, or block definitely or indirectly lost that tools/valgrind.supp
# does not put down to the libraries.
#   tools/valgrind.sh [build folder, default build: the dev preset's]
# VALGRIND_CORE_FILTER and VALGRIND_GUI_FILTER (GoogleTest filters, the second for the tests
# without widgets too) trim the run; the resident-memory test is always left out (valgrind's
# own memory would be measured), and so is the comparison with the batch run natively.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bash tools/deps.sh valgrind
if [ "$build" = build ]; then
    cmake --preset dev
else
    cmake -S . -B "$build" -G Ninja
fi
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target core_tests gui_tests render_tests tenavex-startup-probe
logs=$build/valgrind
rm -rf "$logs"
mkdir -p "$logs"
shards=$(( $(nproc) > 8 ? 8 : $(nproc) ))
export QT_QPA_PLATFORM=offscreen
# The regular-expression JIT reads whole 16-byte words past the end of its subject, which
# memcheck cannot tell from a fault; the interpreter gives the same matches.
export QT_ENABLE_REGEXP_JIT=0
core_filter="${VALGRIND_CORE_FILTER:-*}:-*ResidentMemory*"
# The comparison of the program's batch with the windows' run is left out: the program it starts
# runs natively while the test runs on valgrind's CPU, whose long double has a double's
# precision, so the last digits of the two runs may differ. So is the comparison of --all made on
# one worker and on eight: valgrind runs one thread at a time, and the two whole batches would
# take most of the run; the batch's files are checked under valgrind by the other tests.
gui_filter="${VALGRIND_GUI_FILTER:-*}:-*BatchAgainstWindows*:*AllOnWorkers*"

memcheck() {
    valgrind --error-exitcode=99 --leak-check=full --show-leak-kinds=definite,indirect \
        --errors-for-leak-kinds=definite,indirect --num-callers=40 \
        --suppressions=tools/valgrind.supp --gen-suppressions=all "$@"
}
run() {  # program filter shard
    GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$3 memcheck "$build/tests/$1" \
        --gtest_filter="$2" --gtest_brief=1 >"$logs/$1-$3.log" 2>&1
}

pids=()
names=()
# The program itself: start-up to the warning on the screen, then closed the ordinary way.
TENAVEX_STARTUP_PROBE=$EPOCHREALTIME memcheck "$build/src/app/tenavex-startup-probe" \
    >"$logs/tenavex.log" 2>&1 &
pids+=($!)
names+=(tenavex)
for program in core_tests gui_tests render_tests; do
    filter=$core_filter
    [ "$program" != core_tests ] && filter=$gui_filter
    for ((i = 0; i < shards; i++)); do
        run "$program" "$filter" "$i" &
        pids+=($!)
        names+=("$program-$i")
    done
done
failed=0
for k in "${!pids[@]}"; do
    if ! wait "${pids[$k]}"; then
        failed=1
        echo "valgrind: ${names[$k]} failed; its log:"
        tail -n 200 "$logs/${names[$k]}.log"
    fi
done
# The sum of the numbers in field $2 of the lines of the logs $3... matching the pattern $1.
sum() {
    local pattern=$1 field=$2
    shift 2
    cat "$@" | { grep -oE "$pattern" || true; } | awk -v f="$field" '{s += $f} END {print s + 0}'
}
passed=0
failed_tests=0
for program in core_tests gui_tests render_tests; do
    tests=$(sum '^\[  PASSED  \] [0-9]+' 4 "$logs/$program"-*.log)
    failures=$(sum '^ *[0-9]+ FAILED TESTS?$' 1 "$logs/$program"-*.log)
    errors=$(sum 'ERROR SUMMARY: [0-9]+' 3 "$logs/$program"-*.log)
    echo "valgrind: $program, $tests tests passed in $shards shards, $errors memcheck errors"
    passed=$((passed + tests))
    failed_tests=$((failed_tests + failures))
done
grep -q '^tenavex-startup:' "$logs/tenavex.log" || { echo "valgrind: tenavex did not start"; failed=1; }
echo "valgrind: tenavex start-up and close, $(sum 'ERROR SUMMARY: [0-9]+' 3 "$logs/tenavex.log") memcheck errors"
echo "valgrind: $passed passed, $failed_tests failed"
exit $failed
