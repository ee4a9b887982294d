#!/usr/bin/env bash
# Formats every C++ file of Tenavex (src/, tests/, bench/) with Debian 12's clang-format 14
# and the project's .clang-format.
#   tools/format.sh           formats the files in place
#   tools/format.sh --check   changes nothing; fails naming each file that does not conform
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh clang-format-14
mapfile -t files < <(find src tests bench -name '*.cpp' -o -name '*.h' | sort)
if [ "${1:-}" = "--check" ]; then
    clang-format-14 --dry-run --Werror "${files[@]}"
    echo "format: ${#files[@]} files conform"
else
    clang-format-14 -i "${files[@]}"
fi
