#!/usr/bin/env bash
# Installs what is missing, builds Tenavex and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build -G Ninja
cmake --build build -j "$(nproc)" --target tenavex
exec build/src/app/tenavex
