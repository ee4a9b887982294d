#!/usr/bin/env bash
# Installs what is missing, builds Tenavex and runs the whole test suite (CMakePresets.json).
#   tools/test.sh              preset dev: plain build in build/
#   tools/test.sh --sanitize   preset sanitize: AddressSanitizer and UndefinedBehaviorSanitizer
#                              in build-sanitize/
#   tools/test.sh --release    preset release: the Release build, as packaged, in build-release/
# TENAVEX_WERROR=ON turns compiler warnings into errors (CI does).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=dev
case "${1:-}" in
    --sanitize) preset=sanitize ;;
    --release) preset=release ;;
    "") ;;
    *) echo "usage: tools/test.sh [--sanitize | --release]" >&2; exit 2 ;;
esac
# dbfread reads back the dBase files in the tests; dpkg-dev lets the install check build and
# inspect the Debian package; poppler-utils reads back the PDF files; desktop-file-utils and
# appstream validate the installed menu entry and desktop metadata; groff-base reads the
# installed manual page; shared-mime-info gives a lesson file its type from the installed tree;
# html5lib checks the page of --all's folder.
bash tools/deps.sh python3-dbfread dpkg-dev poppler-utils desktop-file-utils appstream \
    groff-base shared-mime-info python3-html5lib
# Headless chromium takes a picture of that page to be looked at; its test is passed over
# where it cannot be installed or run, so a failure here fails nothing.
bash tools/deps.sh chromium || echo "chromium not installed: its screenshot of the page is passed over"
cmake --preset "$preset" -DTENAVEX_WERROR="${TENAVEX_WERROR:-OFF}"
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset" -j "$(nproc)"
