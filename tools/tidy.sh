#!/usr/bin/env bash
# Runs Debian 12's clang-tidy 14 with the checks of .clang-tidy (bugprone and performance) on
# every source file of Tenavex that a build compiles (src/, tests/, bench/); fails on any
# finding. Reads the compile commands of a build folder, which must have been built (moc's
# files are included).
#   tools/tidy.sh [build folder, default build: the dev preset's]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bash tools/deps.sh clang-tidy-14
if [ ! -f "$build/compile_commands.json" ]; then
    echo "tidy: no $build/compile_commands.json; build first (bash tools/test.sh)"
    exit 1
fi
log=$(mktemp)
status=0
# The widget probe must not compile in the core, so it is left out.
run-clang-tidy-14 -p "$build" -quiet -j "$(nproc)" \
    "^$PWD/(src|bench|tests)/(?!support/core_widget_probe\.cpp$)" >"$log" 2>&1 || status=$?
# The findings, without the per-file progress lines.
sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -v -E '^(clang-tidy-14 |[0-9]+ warnings? generated\.$)' || true
rm -f "$log"
if [ $status -ne 0 ]; then
    echo "tidy: clang-tidy found the faults above (exit $status)"
    exit 1
fi
echo "tidy: no findings"
