#!/usr/bin/env bash
# The editor's memory around the print preview of a file of many records: in an X server of its
# own, the editor opens one 16-byte record followed by RECORDS records of no bytes (default
# 1,250,000: a 16 MB text, one line a record, 18,383 A4 pages), the preview is opened from the
# File menu, and VmHWM and VmRSS are read before, WAIT seconds after (default 20), and after
# Escape closed it. With "heaptrack" as the third argument the editor runs under heaptrack and
# its output goes to preview.heaptrack.zst in the current folder (heaptrack_print reads it).
#
#   bash bench/preview_memory.sh [EDITOR [RECORDS [heaptrack]]]   (default build/app/tolvan)
#
# Needs Xvfb and xdotool (and heaptrack for the breakdown).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
EXE=${1:-$ROOT/build/app/tolvan}
RECORDS=${2:-1250000}
MODE=${3:-}
WAIT=${WAIT:-20}
for tool in Xvfb xdotool python3 ${MODE:+heaptrack}; do
    command -v "$tool" >/dev/null || { echo "preview_memory.sh: $tool is not installed" >&2; exit 69; }
done
[ -x "$EXE" ] || { echo "preview_memory.sh: $EXE is not built" >&2; exit 66; }

WORK=$(mktemp -d)
XVFB_PID="" EDITOR_PID=""
cleanup() {
    for pid in "$EDITOR_PID" "$XVFB_PID"; do
        [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
    done
    rm -rf "$WORK"
}
trap cleanup EXIT

python3 - "$RECORDS" >"$WORK/many.hex" <<'EOF'
import sys
out = sys.stdout
out.write(":10000000000102030405060708090A0B0C0D0E0F78\r\n")
out.write(":0000000000\r\n" * int(sys.argv[1]))
out.write(":00000001FF\r\n")
EOF

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || { echo "preview_memory.sh: Xvfb did not start" >&2; exit 70; }
export DISPLAY=":$(cat "$WORK/display")"

mkdir -p "$WORK/home"
run=("$EXE" "$WORK/many.hex")
[ "$MODE" = heaptrack ] && run=(heaptrack -o "$PWD/preview.heaptrack" "${run[@]}")
HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/config" QT_QPA_PLATFORM=xcb "${run[@]}" \
    >"$WORK/editor.log" 2>&1 &
EDITOR_PID=$!
window=$(timeout 120 xdotool search --sync --onlyvisible --name '^tolvan' | head -n 1)
[ -n "$window" ] || { echo "preview_memory.sh: no window appeared" >&2; exit 70; }
sleep 3
pid=$(pgrep -n -f "^$EXE $WORK/many.hex" || echo "$EDITOR_PID")
memory() { awk '/VmHWM|VmRSS/ { printf "%s%s kB ", $1, $2 }' "/proc/$pid/status"; }
echo "before:  $(memory)"
xdotool windowfocus "$window"
sleep 0.5
# File menu, its hidden items shown (the double arrow at its foot), then Print Preview.
xdotool keydown alt keyup alt key f
sleep 1
xdotool key Up Return
sleep 1
xdotool key v
sleep "$WAIT"
echo "preview: $(memory)"
xdotool key Escape
sleep 3
echo "closed:  $(memory)"
