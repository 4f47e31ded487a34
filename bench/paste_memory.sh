#!/usr/bin/env bash
# The editor's peak memory around a paste of a large clipboard of another program: in an X
# server of its own, xclip owns the clipboard with SIZE_MB megabytes of hexadecimal text, the
# editor (samples/image64k.hex loaded) gets Ctrl+V, and its peak resident size (VmHWM) is read
# before and after. Prints one line: editor, clipboard size, peak before, peak after, growth.
#
#   bash bench/paste_memory.sh [EDITOR [SIZE_MB]]     (default build/app/tolvan, 200)
#
# Needs Xvfb, xdotool and xclip.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
EXE=${1:-$ROOT/build/app/tolvan}
SIZE_MB=${2:-200}
for tool in Xvfb xdotool xclip; do
    command -v "$tool" >/dev/null || { echo "paste_memory.sh: $tool is not installed" >&2; exit 69; }
done
[ -x "$EXE" ] || { echo "paste_memory.sh: $EXE is not built" >&2; exit 66; }

WORK=$(mktemp -d)
XVFB_PID="" EDITOR_PID="" CLIP_PID=""
cleanup() {
    for pid in "$EDITOR_PID" "$CLIP_PID" "$XVFB_PID"; do
        [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
    done
    rm -rf "$WORK"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || { echo "paste_memory.sh: Xvfb did not start" >&2; exit 70; }
export DISPLAY=":$(cat "$WORK/display")"

# The clipboard: SIZE_MB MiB of hexadecimal digits, owned by xclip in the foreground.
head -c $((SIZE_MB * 1024 * 1024)) /dev/zero | tr '\0' 'A' >"$WORK/clip.txt"
xclip -quiet -selection clipboard -t UTF8_STRING -i "$WORK/clip.txt" >/dev/null 2>&1 &
CLIP_PID=$!
sleep 1

mkdir -p "$WORK/home"
HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/config" QT_QPA_PLATFORM=xcb \
    "$EXE" "$ROOT/samples/image64k.hex" >"$WORK/editor.log" 2>&1 &
EDITOR_PID=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^tolvan' | head -n 1)
[ -n "$window" ] || { echo "paste_memory.sh: no window appeared" >&2; exit 70; }
xdotool windowfocus "$window"
sleep 2
hwm() { awk '/VmHWM/ { print $2 }' "/proc/$EDITOR_PID/status"; }
before=$(hwm)
xdotool key ctrl+v
# The paste is over when the editor answers the X server again and its peak stays.
last=""
for _ in $(seq 120); do
    sleep 0.5
    now=$(hwm)
    [ "$now" = "$last" ] && xdotool getwindowname "$window" >/dev/null 2>&1 && break
    last=$now
done
after=$(hwm)
printf '%s clipboard=%sMiB peak_before=%dkB peak_after=%dkB growth=%dkB\n' \
    "$EXE" "$SIZE_MB" "$before" "$after" $((after - before))
