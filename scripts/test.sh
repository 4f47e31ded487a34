#!/usr/bin/env bash
# Installs what is missing, builds everything warning-free, and runs every test through CTest.
# Safe to run again.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVAN_WERROR=ON \
  -DBUILD_TESTING=ON -DTOLVAN_GUI=ON >/dev/null
cmake --build "$here/build"
ctest --test-dir "$here/build" --output-on-failure --no-tests=error -j "$(nproc)"
