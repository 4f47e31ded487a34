#!/usr/bin/env bash
# Installs what is missing, builds everything warning-free, and runs every test through CTest.
# Safe to run again. Arguments go on to ctest.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/install-deps.sh"
# The configuration is the "default" preset of CMakePresets.json, built into ./build.
cd "$here"
cmake --preset default >/dev/null
cmake --build --preset default
ctest --preset default -j "$(nproc)" "$@"
