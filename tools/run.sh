#!/usr/bin/env bash
# Installs what is missing, builds Tenavex (preset dev, build/) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake --preset dev
cmake --build --preset dev -j "$(nproc)" --target tenavex
exec build/src/app/tenavex
