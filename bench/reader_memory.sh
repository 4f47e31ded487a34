#!/usr/bin/env bash
# Peak and resident memory of the reader on the largest inputs it reads: the largest text it
# accepts (16 MiB, 1.39 M records) and 16 MiB of colons (a record, then every colon a record of
# no bytes, refused). tolvanhex's peak from /usr/bin/time -v; the editor's VmHWM and VmRSS
# from /proc under a private X server, with the file on the command line.
#   bench/reader_memory.sh [BUILD_DIR]        (default: build)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import sys
MiB = 1 << 20
d = sys.argv[1]
# 64 KiB of data in 4096 records of 16 bytes, then records of no bytes up to 16 MiB - 2 bytes
# (the longest file the reader reads whole), then the end record.
out, addr = [], 0
for i in range(4096):
    body = bytes([16, addr >> 8, addr & 0xFF, 0]) + bytes(((addr + j) * 7) & 0xFF for j in range(16))
    out.append(':' + body.hex().upper() + '%02X\n' % ((-sum(body)) & 0xFF))
    addr += 16
text, end, empty = ''.join(out), ':00000001FF\n', ':0000000000\n'
text += empty * ((16 * MiB - 2 - len(text) - len(end)) // len(empty)) + end
open(d + '/largest.hex', 'w').write(text)
head, tail = ':0400000001020304F2\r\n', ':00000001FF\r\n'
open(d + '/colons.hex', 'w').write(head + ':' * (16 * MiB - 2 - len(head) - len(tail)) + tail)
PY

echo "== tolvanhex --editor info, the editor's reader (maximum resident set size)"
for f in largest colons; do
  /usr/bin/time -f '%M' -o "$work/time" "$build/tools/tolvanhex" --editor info "$work/$f.hex" >/dev/null 2>&1 || true
  echo "$f.hex: peak $(tail -1 "$work/time") kB"
done

echo "== the editor (VmHWM, VmRSS)"
export TOLVAN_BIN="$build/app/tolvan" WORK="$work"
xvfb-run -a -s "-screen 0 1280x960x24" bash -c '
  set -u
  status() { awk -v k="$2" "\$1 == k\":\" {print \$2}" /proc/$1/status; }
  # Waits until the process shows a window (up to 20 s), then 2 s more.
  shown() { for _ in $(seq 200); do xdotool search --onlyvisible --pid "$1" >/dev/null 2>&1 && { sleep 2; return 0; }; sleep 0.1; done; return 1; }
  run() {
    "$TOLVAN_BIN" "$@" >/dev/null 2>&1 & pid=$!
    shown $pid || echo "no window"
  }
  run; echo "no file: rss $(status $pid VmRSS) kB, peak $(status $pid VmHWM) kB"; kill $pid; wait $pid 2>/dev/null
  run "$WORK/largest.hex"; echo "largest.hex: rss $(status $pid VmRSS) kB, peak $(status $pid VmHWM) kB"; kill $pid; wait $pid 2>/dev/null
  run "$WORK/colons.hex"
  echo "colons.hex, message shown: rss $(status $pid VmRSS) kB, peak $(status $pid VmHWM) kB"
  xdotool key Return; sleep 2
  echo "colons.hex, message closed: rss $(status $pid VmRSS) kB"
  kill $pid; wait $pid 2>/dev/null
'
