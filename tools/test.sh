#!/usr/bin/env bash
# Installs what is missing, builds Tenavex and runs the whole test suite.
#   tools/test.sh              plain build in build/
#   tools/test.sh --sanitize   AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize/
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
options=()
if [ "${1:-}" = "--sanitize" ]; then
    build=build-sanitize
    options=(-DTENAVEX_SANITIZE=ON -DTENAVEX_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug)
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
    export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
# dbfread reads back the dBase files in the tests; dpkg-dev lets the install check build and
# inspect the Debian package.
bash tools/deps.sh python3-dbfread dpkg-dev
cmake -S . -B "$build" -G Ninja "${options[@]}"
cmake --build "$build" -j "$(nproc)"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 300
