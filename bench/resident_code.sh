#!/usr/bin/env bash
# resident_code.sh - how much of each build's editor executable is resident after start-up with
# the 64 KiB sample: the Rss of its code mapping (r-xp) and of the rest of its file mappings,
# from /proc/PID/smaps, 3 s after its window is first drawn, in a private Xvfb. The builds are
# run in turns (one run of each per round), so that the load of a shared machine falls on all
# alike; medians over the rounds.
#
#   bench/resident_code.sh [-n ROUNDS] [-t SEC] BUILD_DIR...
#
#   -n ROUNDS  runs of each build (default 5)
#   -t SEC     time between the first complete frame and the sample (default 3)
#
# stdout: one line per build: code_kb (median, then every round), other_kb (the executable's
# read-only data, relocations and relro), and the flavour of its start-up code order.
# Needs Xvfb, cc and the X11 and XDamage headers (the probe, bench/startup/first_paint.c).
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
ROUNDS=5 SETTLE=3
while getopts "n:t:h" opt; do
    case $opt in
    n) ROUNDS=$OPTARG ;; t) SETTLE=$OPTARG ;;
    h) sed -n '2,16p' "$0"; exit 0 ;;
    *) sed -n '2,16p' "$0" >&2; exit 64 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || { sed -n '2,16p' "$0" >&2; exit 64; }

WORK=$(mktemp -d)
XVFB_PID="" APP_PID=""
cleanup() {
    [ -z "$APP_PID" ] || kill -KILL "$APP_PID" 2>/dev/null || true
    [ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

cc -O2 -o "$WORK/first_paint" "$HERE/startup/first_paint.c" -lXdamage -lXfixes -lX11
# An X server of our own, on a display number picked at random far from the low ones other
# programs on the machine start theirs on, and checked to be up before anything is drawn. It
# never resets: a connection made while a server resets after its last client left can fail.
for _ in $(seq 10); do
    n=$((200 + RANDOM % 700))
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 50); do [ -S "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    kill -0 "$XVFB_PID" 2>/dev/null && [ -S "/tmp/.X11-unix/X$n" ] && break
    kill "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
done
[ -n "$XVFB_PID" ] || { echo "resident_code.sh: Xvfb did not start" >&2; exit 70; }
export DISPLAY=":$n"

builds=()
for b in "$@"; do builds+=("$(cd "$b" && pwd)"); done
echo "# $(date '+%F %T'), load average $(cut -d' ' -f1-3 /proc/loadavg)"
for round in $(seq "$ROUNDS"); do
    for i in "${!builds[@]}"; do
        exe="${builds[$i]}/app/tolvan"
        # A fresh home each run: every run is a first start.
        home="$WORK/home.$i.$round"
        mkdir -p "$home"
        line=$(HOME="$home" XDG_CONFIG_HOME="$home/config" QT_QPA_PLATFORM=xcb \
            "$WORK/first_paint" 30000 "$exe" "$ROOT/samples/image64k.hex" 2>"$WORK/probe.err") || true
        APP_PID=$(sed -n 's/^pid=\([0-9]*\).*/\1/p' <<<"$line")
        [ -n "$APP_PID" ] || { echo "resident_code.sh: $exe did not start: $(cat "$WORK/probe.err")" >&2; exit 70; }
        sleep "$SETTLE"
        # Rss of the executable's own mappings, code apart from the rest.
        awk -v exe="$exe" '
            /^[0-9a-f]+-[0-9a-f]+ / { mine = ($6 == exe); code = ($2 ~ /x/) }
            mine && /^Rss:/ { if (code) c += $2; else o += $2 }
            END { print c + 0, o + 0 }' "/proc/$APP_PID/smaps" >>"$WORK/rss.$i"
        kill -KILL "$APP_PID" 2>/dev/null || true
        wait "$APP_PID" 2>/dev/null || true
        APP_PID=""
    done
done
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for i in "${!builds[@]}"; do
    flavour=$(sed -n 's/^TOLVAN_CODE_ORDER_FLAVOUR:INTERNAL=//p' "${builds[$i]}/CMakeCache.txt")
    code=$(cut -d' ' -f1 "$WORK/rss.$i" | median)
    other=$(cut -d' ' -f2 "$WORK/rss.$i" | median)
    echo "${builds[$i]} flavour=${flavour:-?} code_kb=$code ($(cut -d' ' -f1 "$WORK/rss.$i" | tr '\n' ' ' | sed 's/ $//')) other_kb=$other"
done
