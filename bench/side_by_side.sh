#!/usr/bin/env bash
# side_by_side.sh - tolvan beside other hex editors, in one run, on the same 64 KiB file:
# start-up to the first mapped window, resident memory with the file open, and the CPU that
# 200 scroll presses cost (each one a full repaint), all measured by measure_gui.sh under a
# private Xvfb.
#
#   bench/side_by_side.sh [-n RUNS] [-b BUILD_DIR] [-B OTHER_BUILD] [-o OUT_DIR] [-p "PEER..."]
#                         [-m MEASURE_GUI]
#
#   -n RUNS        measured runs per program (default 5; one more warm-up run is discarded)
#   -b BUILD_DIR   the build whose app/tolvan is measured (default: build)
#   -B OTHER_BUILD another build of tolvan measured in the same run as "tolvan-other" (say, one
#                  from before a change); not a peer
#   -o OUT_DIR     where the per-run CSVs and the summary go
#                  (default: BUILD_DIR/bench-results/side-by-side-YYYYmmdd-HHMMSS)
#   -p "PEER..."   the other editors (default: "bless ghex okteta"; missing ones are skipped)
#   -m PATH        measure_gui.sh (default: $MEASURE_GUI, else measure_gui.sh on the PATH,
#                  else /work/shared/tools/measure_gui/measure_gui.sh)
#
# tolvan scrolls by rows with the arrow keys (25 Down, 25 Up, repeated), the others by pages
# (25 Page_Down, 25 Page_Up): either way every press repaints the whole view. The peers open
# the Intel HEX file as a file and show its text bytes; that is comparable work.
#
# stdout: a table of medians (startup_ms, rss_kb, scroll_cpu_ms, and the X server's CPU during
# the scroll, which no program is charged for), then whether tolvan starts faster and uses less
# memory than every peer and scrolls for less than half the CPU of the best one. The table is
# also written to OUT_DIR/summary.md, with the machine and the date.
set -u -o pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
RUNS=5 BUILD="$ROOT/build" OTHER="" OUT="" PEERS="bless ghex okteta" MG="${MEASURE_GUI:-}"
while getopts "n:b:B:o:p:m:h" opt; do
    case $opt in
    n) RUNS=$OPTARG ;; b) BUILD=$OPTARG ;; B) OTHER=$OPTARG ;; o) OUT=$OPTARG ;;
    p) PEERS=$OPTARG ;; m) MG=$OPTARG ;;
    h) sed -n '2,27p' "$0"; exit 0 ;;
    *) sed -n '2,27p' "$0" >&2; exit 64 ;;
    esac
done
if [ -z "$MG" ]; then
    MG=$(command -v measure_gui.sh || echo /work/shared/tools/measure_gui/measure_gui.sh)
fi
[ -x "$MG" ] || { echo "side_by_side.sh: measure_gui.sh not found (-m PATH)" >&2; exit 69; }
BUILD=$(cd "$BUILD" 2>/dev/null && pwd) || { echo "side_by_side.sh: no build folder" >&2; exit 66; }
TOLVAN="$BUILD/app/tolvan"
[ -x "$TOLVAN" ] || { echo "side_by_side.sh: $TOLVAN not built" >&2; exit 66; }
SAMPLE="$ROOT/samples/image64k.hex"
STAMP=$(date +%Y%m%d-%H%M%S)
[ -n "$OUT" ] || OUT="$BUILD/bench-results/side-by-side-$STAMP"
mkdir -p "$OUT"

# name|key pattern|command (one string, as measure_gui.sh takes it)
programs=("tolvan|25:Down,25:Up|'$TOLVAN' '$SAMPLE'")
if [ -n "$OTHER" ]; then
    [ -x "$OTHER/app/tolvan" ] || { echo "side_by_side.sh: $OTHER/app/tolvan not built" >&2; exit 66; }
    OTHER=$(cd "$OTHER" && pwd)
    programs+=("tolvan-other|25:Down,25:Up|'$OTHER/app/tolvan' '$SAMPLE'")
fi
peers=()
for peer in $PEERS; do
    if command -v "$peer" >/dev/null; then
        programs+=("$peer|25:Page_Down,25:Page_Up|$peer '$SAMPLE'")
        peers+=("$peer")
    else
        echo "side_by_side.sh: $peer is not installed, skipped" >&2
    fi
done

# median of a CSV column by name
median() { # file column
    awk -F, -v c="$2" 'NR == 1 { for (i = 1; i <= NF; i++) if ($i == c) k = i; next }
                       k && $k ~ /^[0-9.]+$/ { print $k }' "$1" | sort -g |
        awk '{ v[NR] = $1 }
             END { if (!NR) print "NA"
                   else if (NR % 2) print v[(NR + 1) / 2]
                   else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

for p in "${programs[@]}"; do
    IFS='|' read -r name keys cmd <<<"$p"
    echo "# $name: $RUNS runs" >&2
    "$MG" -n "$RUNS" -k "$keys" -o "$OUT/$name.csv" -L "$OUT/$name.log" -q "$cmd" \
        >"$OUT/$name.txt" || echo "side_by_side.sh: $name failed" >&2
done

{
    echo "Measured $(date '+%Y-%m-%d %H:%M') on $(uname -n): $(nproc) CPUs," \
        "$(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)," \
        "$(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo)," \
        "load average $(cut -d' ' -f1-3 /proc/loadavg)."
    echo "Medians of $RUNS runs each (measure_gui.sh -n $RUNS), 200 presses at 20 ms, 1280x960."
    [ -z "$OTHER" ] || echo "tolvan-other: $OTHER/app/tolvan."
    echo
    echo "| program | startup_ms | rss_kb | scroll_cpu_ms | scroll_xserver_cpu_ms |"
    echo "|---|---:|---:|---:|---:|"
    for p in "${programs[@]}"; do
        name=${p%%|*}
        f="$OUT/$name.csv"
        [ -s "$f" ] || continue
        echo "| $name | $(median "$f" startup_ms) | $(median "$f" rss_kb) |" \
            "$(median "$f" scroll_cpu_ms) | $(median "$f" scroll_xserver_cpu_ms) |"
    done
} >"$OUT/summary.md"

# the targets: tolvan first on start-up and memory, and under half the best peer's scroll CPU
verdict() {
    local own="$OUT/tolvan.csv" fig best=""
    [ -s "$own" ] || { echo "no figures for tolvan"; return; }
    for fig in startup_ms rss_kb scroll_cpu_ms; do
        local mine worst_ok=1 line="" peer value
        mine=$(median "$own" "$fig")
        best=""
        for peer in "${peers[@]}"; do
            [ -s "$OUT/$peer.csv" ] || continue
            value=$(median "$OUT/$peer.csv" "$fig")
            line+=" $peer=$value"
            if [ -z "$best" ] || awk -v a="$value" -v b="$best" 'BEGIN { exit !(a < b) }'; then
                best=$value
            fi
        done
        [ -n "$best" ] || { echo "$fig: no peer measured"; continue; }
        if [ "$fig" = scroll_cpu_ms ]; then
            awk -v a="$mine" -v b="$best" 'BEGIN { exit !(a < b / 2) }' || worst_ok=0
            echo "$fig: tolvan=$mine, best peer $best (half: $(awk -v b="$best" 'BEGIN { print b / 2 }')):$line -> $([ $worst_ok = 1 ] && echo met || echo NOT met)"
        else
            awk -v a="$mine" -v b="$best" 'BEGIN { exit !(a < b) }' || worst_ok=0
            echo "$fig: tolvan=$mine, best peer $best:$line -> $([ $worst_ok = 1 ] && echo met || echo NOT met)"
        fi
    done
}
verdict >>"$OUT/summary.md.tmp"
{ echo; sed 's/^/- /' "$OUT/summary.md.tmp"; } >>"$OUT/summary.md"
rm -f "$OUT/summary.md.tmp"
cat "$OUT/summary.md"
echo "(CSVs, logs and this summary in $OUT)"
