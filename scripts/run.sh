#!/usr/bin/env bash
# Installs what is missing, builds tolvan and tolvanhex, and starts tolvan (on the sample file
# unless a file is given). Safe to run again.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build" --target tolvan tolvanhex
file="${1:-$here/samples/image64k.hex}"
exec "$here/build/app/tolvan" "$file"
