#!/usr/bin/env bash
# code_order.sh - writes app/order/FLAVOUR.order, the functions of the editor that start-up with
# the 64 KiB sample and a typical scroll run, which the link puts next to each other (lld's
# --symbol-ordering-file, see the top CMakeLists.txt). Code is paged in by 64 kB blocks around
# each first touch, so start-up code spread over the whole executable makes all of it resident;
# gathered at the front it takes three or four blocks.
#
#   bench/code_order.sh [-b BUILD_DIR] [-o ORDER_FILE]
#
#   -b BUILD_DIR   the build whose app/tolvan is run (default: build)
#   -o ORDER_FILE  where the list goes (default: app/order/FLAVOUR.order, FLAVOUR being the
#                  build's TOLVAN_CODE_ORDER_FLAVOUR: its -O level, and "-hardened" under a
#                  distribution's hardening flags)
#
# Each flavour inlines and clones other functions, so each has its own list, made from a build
# of that flavour. The builds people get: the default preset, scripts/run.sh and scripts/test.sh
# are RelWithDebInfo (O2); scripts/package.sh is Release with dpkg-buildflags (O3-hardened); a
# plain Release build is O3. After a change that renames start-up functions, make them all:
#
#   bench/code_order.sh -b build; bench/code_order.sh -b build-package
#   bench/code_order.sh -b BUILD_O3    (cmake -B BUILD_O3 -DCMAKE_BUILD_TYPE=Release ...)
#
# Runs BUILD_DIR/app/tolvan with the sample under valgrind's callgrind in an X server of its
# own (Xvfb), sizes the window to 1280 x 960, presses Down 25 times and Up 25 times and leaves
# through File > Exit; twice, the second time with the settings the first wrote. Lists every
# function of the executable that ran before the exit, by its symbol name, sorted. Needs valgrind,
# Xvfb and xdotool; only for regenerating the list, not for building. Run it again when the
# build says the list is stale (the link checks it, cmake/CheckCodeOrder.cmake).
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
BUILD="$ROOT/build" ORDER=""
while getopts "b:o:h" opt; do
    case $opt in
    b) BUILD=$OPTARG ;; o) ORDER=$OPTARG ;;
    h) sed -n '2,28p' "$0"; exit 0 ;;
    *) sed -n '2,28p' "$0" >&2; exit 64 ;;
    esac
done
for tool in valgrind callgrind_control Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "code_order.sh: $tool is not installed" >&2; exit 69; }
done
EXE=$(cd "$BUILD/app" 2>/dev/null && pwd)/tolvan
[ -x "$EXE" ] || { echo "code_order.sh: $BUILD/app/tolvan not built" >&2; exit 66; }
if [ -z "$ORDER" ]; then
    FLAVOUR=$(sed -n 's/^TOLVAN_CODE_ORDER_FLAVOUR:INTERNAL=//p' "$BUILD/CMakeCache.txt" 2>/dev/null)
    [ -n "$FLAVOUR" ] || { echo "code_order.sh: $BUILD has no code order flavour (-o FILE)" >&2; exit 66; }
    ORDER="$ROOT/app/order/$FLAVOUR.order"
fi

WORK=$(mktemp -d)
XVFB_PID="" VG_PID=""
cleanup() {
    [ -z "$VG_PID" ] || kill "$VG_PID" 2>/dev/null || true
    [ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

# An X server of our own, on the display number it picks itself.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || { echo "code_order.sh: Xvfb did not start" >&2; exit 70; }
export DISPLAY=":$(cat "$WORK/display")"

mkdir -p "$WORK/home"
# run NAME: the editor under callgrind, in the shared home; left through File > Exit, so that
# it writes its settings as a user's session does.
run() {
    HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/config" QT_QPA_PLATFORM=xcb \
        valgrind --tool=callgrind --demangle=no --callgrind-out-file="$WORK/callgrind.$1" \
        "$EXE" "$ROOT/samples/image64k.hex" >"$WORK/valgrind.$1.log" 2>&1 &
    VG_PID=$!
    local window
    window=$(timeout 120 xdotool search --sync --onlyvisible --name '^tolvan' | head -n 1)
    [ -n "$window" ] || { echo "code_order.sh: no window appeared" >&2; exit 70; }
    # Under valgrind the program is some fifty times slower: let it finish painting first.
    sleep 8
    xdotool windowsize "$window" 1280 960
    xdotool windowfocus "$window"
    sleep 3
    for key in Down Up; do
        xdotool key --delay 60 $(printf "$key %.0s" $(seq 25))
    done
    sleep 3
    # What ran so far, without the exit's code, which no session needs resident.
    callgrind_control -d "$VG_PID" >/dev/null
    for _ in $(seq 100); do [ -s "$WORK/callgrind.$1.1" ] && break; sleep 0.1; done
    sleep 1
    xdotool key alt+f
    sleep 2
    xdotool key x
    for _ in $(seq 300); do kill -0 "$VG_PID" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$VG_PID" 2>/dev/null; then
        echo "code_order.sh: the editor did not exit through File > Exit" >&2
        exit 70
    fi
    wait "$VG_PID" || true
    VG_PID=""
}
# The first start of all, then a start that restores the settings the first one wrote: the
# second runs other code (the saved workspace, the recent-file list).
run first
run again

# Every function of the executable's object that ran: "ob=" names the object the following
# "fn=" lines belong to; names are compressed to "(id)" after their first use.
python3 - "$EXE" "$WORK"/callgrind.first.1 "$WORK"/callgrind.again.1 >"$WORK/order" <<'PY'
import re, sys
exe, dumps = sys.argv[1], sys.argv[2:]
names = set()
for dump in dumps:
    objects, functions, current = {}, {}, None
    def resolve(table, text):
        m = re.match(r"\((\d+)\)(?: (.*))?$", text)
        if not m:
            return text
        if m.group(2) is not None:
            table[m.group(1)] = m.group(2)
        return table.get(m.group(1))
    for line in open(dump, errors="replace"):
        line = line.rstrip("\n")
        key, _, value = line.partition("=")
        if key == "ob":
            current = resolve(objects, value)
        elif key == "cob":
            resolve(objects, value)
        elif key in ("fn", "cfn"):
            name = resolve(functions, value)
            # Recursion levels come as "name'2"; "(below main)" and bare addresses are no
            # symbols.
            name = re.sub(r"'\d+$", "", name or "")
            if key == "fn" and current == exe and re.match(r"[A-Za-z_.$]", name):
                names.add(name)
for name in sorted(names):
    print(name)
PY
count=$(wc -l <"$WORK/order")
[ "$count" -gt 100 ] || { echo "code_order.sh: only $count functions seen; not written" >&2; exit 70; }
cp "$WORK/order" "$ORDER"
echo "code_order.sh: $count functions in $ORDER"
