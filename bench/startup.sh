#!/usr/bin/env bash
# startup.sh - start-up to the first mapped window of several commands, measured in turns so
# that the load of a shared machine falls on all of them alike.
#
#   bench/startup.sh [-r ROUNDS] [-n RUNS] [-m MEASURE_GUI] "COMMAND..." ["COMMAND..." ...]
#
#   -r ROUNDS  rounds; each measures every command once (default 4)
#   -n RUNS    measured runs per command and round, after one warm-up (default 7)
#   -m PATH    measure_gui.sh (default: $MEASURE_GUI, else measure_gui.sh on the PATH, else
#              /work/shared/tools/measure_gui/measure_gui.sh)
#
# Each COMMAND is one string, as measure_gui.sh takes it. stdout: per command, the median
# startup_ms of every round and the median of those.
#
# Example: tolvan now, the build of an older commit, and the bare Qt reference:
#   bench/startup.sh "build/app/tolvan samples/image64k.hex" \
#     "../old/build/app/tolvan samples/image64k.hex" \
#     "build/bench/bench_startup_reference empty" "build/bench/bench_startup_reference bars"
set -u -o pipefail

ROUNDS=4 RUNS=7 MG="${MEASURE_GUI:-}"
while getopts "r:n:m:h" opt; do
    case $opt in
    r) ROUNDS=$OPTARG ;; n) RUNS=$OPTARG ;; m) MG=$OPTARG ;;
    h) sed -n '2,19p' "$0"; exit 0 ;;
    *) sed -n '2,19p' "$0" >&2; exit 64 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || { sed -n '2,19p' "$0" >&2; exit 64; }
if [ -z "$MG" ]; then
    MG=$(command -v measure_gui.sh || echo /work/shared/tools/measure_gui/measure_gui.sh)
fi
[ -x "$MG" ] || { echo "startup.sh: measure_gui.sh not found (-m PATH)" >&2; exit 69; }

declare -a figures
for ((r = 1; r <= ROUNDS; ++r)); do
    for ((i = 0; i < $#; ++i)); do
        cmd="${@:i+1:1}"
        line=$("$MG" -q -n "$RUNS" -K 0 "$cmd")
        value=$(sed -nE 's/.*startup_ms=([0-9.]+).*/\1/p' <<<"$line")
        figures[i]="${figures[i]:-} ${value:-NA}"
    done
done
for ((i = 0; i < $#; ++i)); do
    median=$(tr ' ' '\n' <<<"${figures[i]}" | grep -E '^[0-9.]+$' | sort -g |
        awk '{ v[NR] = $1 } END { if (NR == 0) print "NA"; else if (NR % 2) print v[(NR + 1) / 2];
             else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
    printf '%s\n  rounds:%s\n  median: %s ms\n' "${@:i+1:1}" "${figures[i]}" "$median"
done
