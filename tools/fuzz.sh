#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (preset fuzz, build-fuzz/), runs every committed
# input once, then each target for a short fixed time from the committed corpus (new inputs
# go to a scratch folder, so the corpus stays as committed).
#   tools/fuzz.sh [seconds per target, default 20]
# TENAVEX_WERROR=ON turns compiler warnings into errors (CI does).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
bash tools/deps.sh clang-14 libclang-rt-14-dev
cmake --preset fuzz -DTENAVEX_WERROR="${TENAVEX_WERROR:-OFF}"
targets=$(ls tests/fuzz/corpus)
findings=$PWD/build-fuzz/findings
mkdir -p "$findings"
cmake --build --preset fuzz -j "$(nproc)" --target $(printf 'fuzz_%s ' $targets)
ctest --preset fuzz -j "$(nproc)"
export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0
for t in $targets; do
    scratch=$(mktemp -d)
    echo "Fuzzing $t for $seconds s"
    dict=()
    [ -f "tests/fuzz/$t.dict" ] && dict=(-dict="tests/fuzz/$t.dict")
    status=0
    build-fuzz/tests/fuzz/fuzz_$t -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
        -artifact_prefix="$findings/$t-" "${dict[@]}" "$scratch" "tests/fuzz/corpus/$t" \
        >"$scratch.log" 2>&1 || status=$?
    if [ $status -ne 0 ]; then
        tail -n 60 "$scratch.log"
        echo "fuzz_$t found a failure (exit $status); the input, kept in $findings:"
        for f in "$findings/$t-"*; do
            echo "$f"
            od -A d -c "$f" | head -n 40
        done
        exit 1
    fi
    grep -E "^Done" "$scratch.log"
    rm -rf "$scratch" "$scratch.log"
done
