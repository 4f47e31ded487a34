#!/usr/bin/env bash
# first_paint.sh - time to the first drawn frame of several programs, measured in turns, with the
# X server's damage events as the probe (bench/startup/first_paint.c): from just before the fork
# to the map of the first window, to the first pixels drawn in it, and to the first frame that
# covers it whole. Each round runs every command once, in the order given (A B A B ...), so that
# the load of a shared machine falls on all of them alike; every run starts with a fresh home (a
# first start), in one private Xvfb, and is killed once its frame is seen.
#
#   bench/first_paint.sh [-n ROUNDS] [-x WxHxD] "COMMAND ARGS..." ...
#
#   -n ROUNDS  rounds (default 7); one more round first is discarded (caches warm)
#   -x WxHxD   the Xvfb screen (default 1920x1080x24)
#   -s         the split as well: every run also gets bench/startup/event_clock.cpp preloaded,
#              which notes the clock at each event the program's application delivers, and
#              is left running 0.5 s longer to write it out; then the medians of each step,
#              from the fork to the whole frame, per command (bench/startup/split.py). The
#              filter's own cost falls on every command alike; use the plain runs for totals.
#
# stdout: per command the medians of map_ms, first_ms (first damage), full_ms (first whole
# frame) and paint_ms (map to whole frame), the full_ms of every round, and full_ms over the
# last command's (give the floor last). The load average is said before and after.
# Needs Xvfb, cc and the X11 and XDamage headers.
#
#   bench/first_paint.sh -n 7 "build/app/tolvan samples/image64k.hex" \
#       "build/bench/bench_startup_reference scrolled"
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROUNDS=7 SCREEN=1920x1080x24 SPLIT=0
while getopts "n:x:sh" opt; do
    case $opt in
    n) ROUNDS=$OPTARG ;; x) SCREEN=$OPTARG ;;
    s) SPLIT=1 ;;
    h) sed -n '2,25p' "$0"; exit 0 ;;
    *) sed -n '2,25p' "$0" >&2; exit 64 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || { sed -n '2,25p' "$0" >&2; exit 64; }

WORK=$(mktemp -d)
XVFB_PID="" APP_PID=""
cleanup() {
    [ -z "$APP_PID" ] || kill -KILL -- "-$APP_PID" 2>/dev/null || true
    [ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

cc -O2 -o "$WORK/first_paint" "$HERE/startup/first_paint.c" -lXdamage -lXfixes -lX11
PRELOAD=""
if [ "$SPLIT" = 1 ]; then
    # shellcheck disable=SC2046
    c++ -O2 -shared -fPIC -o "$WORK/event_clock.so" "$HERE/startup/event_clock.cpp" \
        $(pkg-config --cflags --libs Qt6Widgets)
    PRELOAD="$WORK/event_clock.so"
fi
# An X server of our own, on a display number picked at random far from the low ones other
# programs on the machine start theirs on, and checked to be up before anything is drawn. It
# never resets: a connection made while a server resets after its last client left can fail.
for _ in $(seq 10); do
    n=$((200 + RANDOM % 700))
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 "$SCREEN" -nolisten tcp -noreset >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 50); do [ -S "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    kill -0 "$XVFB_PID" 2>/dev/null && [ -S "/tmp/.X11-unix/X$n" ] && break
    kill "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
done
[ -n "$XVFB_PID" ] || { echo "first_paint.sh: Xvfb did not start" >&2; exit 70; }
export DISPLAY=":$n"

echo "# $(date '+%F %T'), load average $(cut -d' ' -f1-3 /proc/loadavg), $ROUNDS rounds"
for round in $(seq 0 "$ROUNDS"); do
    i=0
    for cmd in "$@"; do
        home="$WORK/home.$i.$round"
        mkdir -p "$home"
        events="$WORK/events.$i.$round"
        # The command is split as the shell splits words (no quoting inside it).
        # shellcheck disable=SC2086
        line=$(HOME="$home" XDG_CONFIG_HOME="$home/config" QT_QPA_PLATFORM=xcb \
            EVENT_CLOCK_LOG="$events" LD_PRELOAD="$PRELOAD" \
            "$WORK/first_paint" 30000 $cmd 2>/dev/null) || true
        APP_PID=$(sed -n 's/^pid=\([0-9]*\).*/\1/p' <<<"$line")
        [ -n "$APP_PID" ] || { echo "first_paint.sh: $cmd did not start" >&2; exit 70; }
        if [ -n "$PRELOAD" ]; then
            for _ in $(seq 50); do [ -s "$events" ] && break; sleep 0.02; done
            [ "$round" -eq 0 ] || { echo "# $line"; cat "$events"; } >"$WORK/kept.$i.$round"
        fi
        kill -KILL -- "-$APP_PID" 2>/dev/null || true
        APP_PID=""
        grep -q 'full_damage_ms=[0-9]' <<<"$line" || { echo "first_paint.sh: $cmd: $line" >&2; exit 70; }
        [ "$round" -eq 0 ] || echo "$line" >>"$WORK/runs.$i"
        i=$((i + 1))
        sleep 0.3
    done
done
echo "# $(date '+%F %T'), load average $(cut -d' ' -f1-3 /proc/loadavg)"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
field() { sed -n "s/.*$1=\\([-0-9.]*\\).*/\\1/p" "$2"; }
last=$(($# - 1))
floor=$(field full_damage_ms "$WORK/runs.$last" | median)
i=0
for cmd in "$@"; do
    f="$WORK/runs.$i"
    map=$(field map_ms "$f" | median)
    first=$(field first_damage_ms "$f" | median)
    full=$(field full_damage_ms "$f" | median)
    paint=$(paste <(field map_ms "$f") <(field full_damage_ms "$f") | awk '{ print $2 - $1 }' | median)
    rounds=$(field full_damage_ms "$f" | tr '\n' ' ' | sed 's/ $//')
    ratio=$(awk -v a="$full" -v b="$floor" 'BEGIN { printf "%.3f", a / b }')
    echo "$cmd: map_ms=$map first_ms=$first full_ms=$full paint_ms=$paint (full: $rounds) vs_last=$ratio"
    i=$((i + 1))
done
if [ "$SPLIT" = 1 ]; then
    i=0
    for cmd in "$@"; do
        echo "== split: $cmd"
        python3 "$HERE/startup/split.py" "$WORK"/kept."$i".* || true
        i=$((i + 1))
    done
fi
