#!/bin/sh
# Runs a built libFuzzer target for a bounded time, from a scratch copy of its seeds:
#   fuzz/run.sh NAME SECONDS [extra libFuzzer flags...]
# NAME is the target's source name (fuzz/NAME.cpp, built as fuzz_NAME); nothing is built here.
# The build folder is build-fuzz beside this folder unless TOLVAN_FUZZ_BUILD names another.
# TOLVAN_FUZZ_WORKERS=N runs N fuzzing processes side by side (libFuzzer's fork mode).
# Findings are written to the artifacts folder named at the end; the exit status is non-zero
# when there was one.
set -eu

if [ $# -lt 2 ]; then
    echo "usage: $0 NAME SECONDS [libFuzzer flags...]" >&2
    exit 2
fi
name=$1
seconds=$2
shift 2

here=$(cd "$(dirname "$0")" && pwd)
build=${TOLVAN_FUZZ_BUILD:-$here/../build-fuzz}
if [ -d "$build" ]; then
    build=$(cd "$build" && pwd)
fi
target=$build/fuzz/fuzz_$name
seeds=$here/seeds/$name
dict=$here/$name.dict
workers=${TOLVAN_FUZZ_WORKERS:-1}

if [ ! -x "$target" ]; then
    echo "$0: $target is not built (configure with -DTOLVAN_FUZZ=ON and build it first)" >&2
    exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tolvan-fuzz-$name.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus"
if [ -d "$seeds" ]; then
    cp "$seeds"/* "$work/corpus/" 2>/dev/null || true
fi
artifacts=$build/fuzz/artifacts/$name
mkdir -p "$artifacts"

set -- -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$artifacts/" "$@"
if [ -f "$dict" ]; then
    set -- -dict="$dict" "$@"
fi
if [ "$workers" -gt 1 ]; then
    set -- -fork="$workers" "$@"
fi

status=0
(cd "$work" && "$target" "$@" corpus) || status=$?
if [ "$status" -ne 0 ]; then
    echo "$0: fuzz_$name stopped with status $status; findings in $artifacts" >&2
fi
exit "$status"
