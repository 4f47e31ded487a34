#!/usr/bin/env bash
# side_by_side.sh - tolvan beside other hex editors, in one run, on the same 64 KiB file:
# start-up to the first mapped window, resident and peak memory with the file open, and the CPU
# that 200 presses cost when each press scrolls the view by exactly one row, all measured by
# measure_gui.sh under a private Xvfb. Then tolvan alone on files of other shapes at three
# window sizes (the growth table), and a bare Qt program with the same bars for the memory
# floor, against which tolvan is measured again the same way (no scroll test: "tolvan-floor").
#
#   bench/side_by_side.sh [-n RUNS] [-b BUILD_DIR] [-B OTHER_BUILD] [-o OUT_DIR] [-p "PEER..."]
#                         [-s "WxH..."] [-G] [-m MEASURE_GUI]
#
#   -n RUNS        measured runs per program and case (default 5; one more warm-up run is
#                  discarded)
#   -b BUILD_DIR   the build whose app/tolvan is measured (default: build); its
#                  bench/bench_startup_reference, when built, gives the memory floor
#   -B OTHER_BUILD another build of tolvan measured in the same run as "tolvan-other" (say, one
#                  from before a change); not a peer
#   -o OUT_DIR     where the per-run CSVs, the generated files and the summary go
#                  (default: BUILD_DIR/bench-results/side-by-side-YYYYmmdd-HHMMSS)
#   -p "PEER..."   the other editors (default: "bless ghex okteta"; missing ones are skipped)
#   -s "WxH..."    window sizes of the growth table (default "640x480 1280x960 1920x1080")
#   -G             no growth table
#   -m PATH        measure_gui.sh (default: $MEASURE_GUI, else measure_gui.sh on the PATH,
#                  else /work/shared/tools/measure_gui/measure_gui.sh)
#
# One row per press. tolvan's Down and Up scroll the view one row whatever the caret does, so
# it gets 25 Down, 25 Up, repeated. In the peers the arrow keys move a caret, and the view
# scrolls only when the caret would leave it: each peer's caret is first put on its last
# visible row by a click there (measure_gui.sh -c, after the window is sized and before the
# measured presses), and then each of 200 Down presses scrolls exactly one row. Up would only
# walk the caret back up the page without scrolling, and Page_Down repaints a whole new page
# per press (a different amount of work from tolvan's one row); both comparisons mislead. The
# click points are the peers' last full hex row with this machine's fonts (window-relative,
# from screenshots: measure_gui.sh -S); the peers are measured at 1280 x 960 and, for the
# growth table, at 1920 x 1080 (at 640 x 480 okteta's panels move its rows elsewhere). wxHexEditor cannot be driven this way: from its last row, 10 Down presses scrolled it
# 16 rows (one press one row at first, then more), so it is not among the default peers.
#
# stdout: the peers' table (medians), the targets, the growth table (tolvan's scroll CPU at
# each shape and size, and its ratio to the 4096-record file at that size and to the best
# peer), and the memory floor. All of it is also written to OUT_DIR/summary.md.
set -u -o pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
RUNS=5 BUILD="$ROOT/build" OTHER="" OUT="" PEERS="bless ghex okteta"
SIZES="640x480 1280x960 1920x1080" GROWTH=1 MG="${MEASURE_GUI:-}"
while getopts "n:b:B:o:p:s:Gm:h" opt; do
    case $opt in
    n) RUNS=$OPTARG ;; b) BUILD=$OPTARG ;; B) OTHER=$OPTARG ;; o) OUT=$OPTARG ;;
    p) PEERS=$OPTARG ;; s) SIZES=$OPTARG ;; G) GROWTH=0 ;; m) MG=$OPTARG ;;
    h) sed -n '2,40p' "$0"; exit 0 ;;
    *) sed -n '2,40p' "$0" >&2; exit 64 ;;
    esac
done
if [ -z "$MG" ]; then
    MG=$(command -v measure_gui.sh || echo /work/shared/tools/measure_gui/measure_gui.sh)
fi
[ -x "$MG" ] || { echo "side_by_side.sh: measure_gui.sh not found (-m PATH)" >&2; exit 69; }
BUILD=$(cd "$BUILD" 2>/dev/null && pwd) || { echo "side_by_side.sh: no build folder" >&2; exit 66; }
TOLVAN="$BUILD/app/tolvan"
[ -x "$TOLVAN" ] || { echo "side_by_side.sh: $TOLVAN not built" >&2; exit 66; }
REFERENCE="$BUILD/bench/bench_startup_reference"
SAMPLE="$ROOT/samples/image64k.hex"
STAMP=$(date +%Y%m%d-%H%M%S)
[ -n "$OUT" ] || OUT="$BUILD/bench-results/side-by-side-$STAMP"
mkdir -p "$OUT"
PEER_SIZE=1280x960
# Sizes the peers are measured at as well, for the growth table; at 640 x 480 okteta's side
# panels take the place where its last row is elsewhere, so the click misses.
PEER_GROWTH_SIZES="1920x1080"

# Where each peer's last full hex row is, as measure_gui.sh -c X,Y for a window of height H:
# X and how far above the window's bottom edge (read at 1280 x 960, checked at 1920 x 1080).
click_for() { # peer height
    local at
    case $1 in
    bless) at="150 185" ;;
    ghex) at="200 57" ;;
    okteta) at="150 35" ;;
    wxHexEditor) at="300 50" ;;
    *) return ;;
    esac
    set -- $at "$2"
    echo "$1,$(($3 - $2))"
}

# median of a CSV column by name
median() { # file column
    awk -F, -v c="$2" 'NR == 1 { for (i = 1; i <= NF; i++) if ($i == c) k = i; next }
                       k && $k ~ /^[0-9.]+$/ { print $k }' "$1" | sort -g |
        awk '{ v[NR] = $1 }
             END { if (!NR) print "NA"
                   else if (NR % 2) print v[(NR + 1) / 2]
                   else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "NA" || b == "NA" || b == 0) print "NA"; else printf "%.2f", a / b }'; }
less_than() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a != "NA" && b != "NA" && a < b) }'; }

# measure NAME SIZE KEYS CLICK COMMAND: one program's runs into OUT/NAME.csv
measure() {
    local name=$1 size=$2 keys=$3 click=$4 cmd=$5
    local -a extra=()
    [ -n "$click" ] && extra=(-c "$click")
    if [ "$keys" = none ]; then
        extra+=(-K 0)
    else
        extra+=(-k "$keys" -s "$size")
    fi
    echo "# $name: $RUNS runs" >&2
    "$MG" -n "$RUNS" "${extra[@]}" -o "$OUT/$name.csv" -L "$OUT/$name.log" -q "$cmd" \
        >"$OUT/$name.txt" || echo "side_by_side.sh: $name failed" >&2
}

# ---- the peers, tolvan and the bare Qt reference on the sample at 1280 x 960 --------------
measure tolvan "$PEER_SIZE" "25:Down,25:Up" "" "'$TOLVAN' '$SAMPLE'"
names=(tolvan)
if [ -n "$OTHER" ]; then
    [ -x "$OTHER/app/tolvan" ] || { echo "side_by_side.sh: $OTHER/app/tolvan not built" >&2; exit 66; }
    OTHER=$(cd "$OTHER" && pwd)
    measure tolvan-other "$PEER_SIZE" "25:Down,25:Up" "" "'$OTHER/app/tolvan' '$SAMPLE'"
    names+=(tolvan-other)
fi
peers=()
for peer in $PEERS; do
    if ! command -v "$peer" >/dev/null; then
        echo "side_by_side.sh: $peer is not installed, skipped" >&2
        continue
    fi
    click=$(click_for "$peer" "${PEER_SIZE#*x}")
    if [ -z "$click" ]; then
        echo "side_by_side.sh: no click point known for $peer, skipped" >&2
        continue
    fi
    measure "$peer" "$PEER_SIZE" "200:Down" "$click" "$peer '$SAMPLE'"
    peers+=("$peer")
    names+=("$peer")
done
if [ "$GROWTH" = 1 ]; then
    for size in $PEER_GROWTH_SIZES; do
        for peer in "${peers[@]}"; do
            measure "$peer-$size" "$size" "200:Down" "$(click_for "$peer" "${size#*x}")" \
                "$peer '$SAMPLE'"
        done
    done
fi
if [ -x "$REFERENCE" ]; then
    measure bare-qt-bars "$PEER_SIZE" none "" "'$REFERENCE' bars"
    # tolvan against the floor, measured as the floor is: no scroll test. The scroll test's
    # resize to PEER_SIZE is kept in tolvan's settings, so every run after the first of a
    # measure with it starts in a 1280 x 960 window, whose backing store is 240 kB more than
    # that of the floor's 1440 x 810 (tolvan's own first size on this screen, too).
    measure tolvan-floor "$PEER_SIZE" none "" "'$TOLVAN' '$SAMPLE'"
    [ -z "$OTHER" ] || measure tolvan-other-floor "$PEER_SIZE" none "" "'$OTHER/app/tolvan' '$SAMPLE'"
else
    echo "side_by_side.sh: $REFERENCE not built (ninja bench/bench_startup_reference)," \
        "no memory floor" >&2
fi

# the best (lowest) peer figure of a column; with a size, at that size
best_peer() { # column [size]
    local best="" value peer suffix=""
    [ -n "${2:-}" ] && [ "$2" != "$PEER_SIZE" ] && suffix="-$2"
    for peer in "${peers[@]}"; do
        [ -s "$OUT/$peer$suffix.csv" ] || continue
        value=$(median "$OUT/$peer$suffix.csv" "$1")
        [ "$value" = NA ] && continue
        if [ -z "$best" ] || less_than "$value" "$best"; then best=$value; fi
    done
    echo "${best:-NA}"
}

# ---- the growth table: tolvan on files of other shapes --------------------------------------
# hex_file RECORDS COUNT FILE: RECORDS data records of COUNT bytes (byte = its address's low
# eight bits), each with its checksum, then the end-of-file record
hex_file() {
    awk -v n="$1" -v c="$2" 'BEGIN {
        a = 0
        for (i = 0; i < n; i++) {
            s = c + int(a / 256) % 256 + a % 256
            line = sprintf(":%02X%04X00", c, a % 65536)
            for (j = 0; j < c; j++) { b = (a + j) % 256; s += b; line = line sprintf("%02X", b) }
            printf "%s%02X\r\n", line, (256 - s % 256) % 256
            a += c
        }
        printf ":00000001FF\r\n"
    }' >"$3"
}
shapes=("1 16" "64 16" "1024 16" "4096 16" "257 255")
shape_name() { echo "$1x$2"; }
if [ "$GROWTH" = 1 ]; then
    for shape in "${shapes[@]}"; do
        set -- $shape
        hex_file "$1" "$2" "$OUT/shape-$(shape_name "$1" "$2").hex"
    done
    for size in $SIZES; do
        for shape in "${shapes[@]}"; do
            set -- $shape
            n=$(shape_name "$1" "$2")
            measure "growth-$n-$size" "$size" "25:Down,25:Up" "" \
                "'$TOLVAN' '$OUT/shape-$n.hex'"
        done
    done
fi

# ---- the summary ----------------------------------------------------------------------------
{
    echo "Measured $(date '+%Y-%m-%d %H:%M') on $(uname -n): $(nproc) CPUs," \
        "$(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)," \
        "$(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo)," \
        "load average $(cut -d' ' -f1-3 /proc/loadavg)."
    echo "Medians of $RUNS runs each (measure_gui.sh -n $RUNS), 200 presses at 20 ms," \
        "$PEER_SIZE, each press scrolling one row."
    [ -z "$OTHER" ] || echo "tolvan-other: $OTHER/app/tolvan."
    echo
    echo "| program | startup_ms | rss_kb | peak (hwm_kb) | scroll_cpu_ms | scroll_xserver_cpu_ms |"
    echo "|---|---:|---:|---:|---:|---:|"
    for name in "${names[@]}" bare-qt-bars tolvan-floor tolvan-other-floor; do
        f="$OUT/$name.csv"
        [ -s "$f" ] || continue
        scroll=$(median "$f" scroll_cpu_ms) xscroll=$(median "$f" scroll_xserver_cpu_ms)
        case $name in bare-qt-bars | *-floor) scroll="-" xscroll="-" ;; esac
        echo "| $name | $(median "$f" startup_ms) | $(median "$f" rss_kb) |" \
            "$(median "$f" hwm_kb) | $scroll | $xscroll |"
    done
    echo
    own="$OUT/tolvan.csv"
    for fig in startup_ms rss_kb hwm_kb scroll_cpu_ms; do
        [ -s "$own" ] || break
        mine=$(median "$own" "$fig") best=$(best_peer "$fig")
        [ "$best" = NA ] && { echo "- $fig: no peer measured"; continue; }
        if [ "$fig" = scroll_cpu_ms ]; then
            half=$(awk -v b="$best" 'BEGIN { print b / 2 }')
            verdict=$(less_than "$mine" "$half" && echo met || echo "NOT met")
            echo "- $fig: tolvan $mine, $(ratio "$mine" "$best") of the best peer ($best);" \
                "under half: $verdict"
        else
            verdict=$(less_than "$mine" "$best" && echo met || echo "NOT met")
            echo "- $fig: tolvan $mine, $(ratio "$mine" "$best") of the best peer ($best);" \
                "below every peer: $verdict"
        fi
    done
    for name in tolvan tolvan-other; do
        [ -s "$OUT/$name-floor.csv" ] && [ -s "$OUT/bare-qt-bars.csv" ] || continue
        mine=$(median "$OUT/$name-floor.csv" rss_kb) floor=$(median "$OUT/bare-qt-bars.csv" rss_kb)
        over=$(awk -v a="$mine" -v b="$floor" 'BEGIN { print a - b }')
        verdict=$(awk -v d="$over" 'BEGIN { exit !(d <= 512) }' && echo met || echo "NOT met")
        echo "- rss_kb of $name over bare Qt with the same bars, both without the scroll test:" \
            "$over kB ($mine against $floor); within 512 kB: $verdict"
    done
    if [ "$GROWTH" = 1 ]; then
        # the best peer at each size, or at PEER_SIZE where the peers were not measured
        declare -A bestAt
        notes=""
        for size in $SIZES; do
            bestAt[$size]=$(best_peer scroll_cpu_ms "$size")
            if [ "${bestAt[$size]}" = NA ]; then
                bestAt[$size]=$(best_peer scroll_cpu_ms)
                notes+=" $size: the best peer at $PEER_SIZE (${bestAt[$size]} ms);"
            else
                notes+=" $size: ${bestAt[$size]} ms;"
            fi
        done
        notes=${notes# } notes=${notes%;}
        echo
        echo "Growth: tolvan's scroll_cpu_ms for 200 presses (25 Down, 25 Up) by file shape" \
            "(records x bytes) and window size; in brackets the ratio to the 4096 x 16 file at" \
            "that size, then to the best peer's one-row figure on the sample at that size" \
            "($notes)."
        echo
        header="| shape |" rule="|---|"
        for size in $SIZES; do header+=" $size |" rule+="---:|"; done
        echo "$header"
        echo "$rule"
        for shape in "${shapes[@]}"; do
            set -- $shape
            n=$(shape_name "$1" "$2")
            row="| $n |"
            for size in $SIZES; do
                v=$(median "$OUT/growth-$n-$size.csv" scroll_cpu_ms)
                base=$(median "$OUT/growth-4096x16-$size.csv" scroll_cpu_ms)
                row+=" $v ($(ratio "$v" "$base"), $(ratio "$v" "${bestAt[$size]}")) |"
            done
            echo "$row"
        done
        worst=1 under=1
        for size in $SIZES; do
            base=$(median "$OUT/growth-4096x16-$size.csv" scroll_cpu_ms)
            best=${bestAt[$size]}
            for shape in "${shapes[@]}"; do
                set -- $shape
                v=$(median "$OUT/growth-$(shape_name "$1" "$2")-$size.csv" scroll_cpu_ms)
                awk -v v="$v" -v b="$base" 'BEGIN { exit !(v != "NA" && b != "NA" && v <= 1.3 * b) }' ||
                    worst=0
                awk -v v="$v" -v b="$best" 'BEGIN { exit !(v != "NA" && b != "NA" && v < b / 2) }' ||
                    under=0
            done
        done
        echo
        echo "- every shape within 1.3 x of the 4096-record file: $([ $worst = 1 ] && echo met || echo "NOT met")"
        echo "- every shape under half of the best peer: $([ $under = 1 ] && echo met || echo "NOT met")"
    fi
} >"$OUT/summary.md"
cat "$OUT/summary.md"
echo "(CSVs, logs and this summary in $OUT)"
