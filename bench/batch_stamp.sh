#!/usr/bin/env bash
# batch_stamp.sh - the production line's batch job, three ways side by side in one run: 100
# boards, each given its own 32-bit serial number (little-endian) and then the CRC-32 (zlib's,
# little-endian) of the whole image with that serial in it, written as one HEX file a board.
#
#   tolvanhex   one process a board:  tolvanhex patch IN OUT @S=u32le:N @C=crc32:FIRST-LAST
#   srec_cat    one process a board:  the serial's place excluded, the serial generated in,
#               the CRC's place excluded and -crc32-l-e put there; 16-byte records, as the
#               input has (its best form: the fewest lines changed it can give)
#   intelhex    python's, one process for all 100: the file read once; a board's serial set,
#               zlib.crc32 of tobinstr() set, write_hex_file(byte_count=16)
#
# on two files: a 16 MiB image of random bytes that objcopy made (-I binary -O ihex, at
# 0x08000000: 04 records, 16-byte records, CR LF) and samples/image64k.hex (64 KiB at 0).
# The serial takes the image's last 8 bytes but 4, the CRC its last 4, and the CRC covers every
# byte before it. Every output of a board is checked to hold the same bytes whichever way made
# it (srec_cat converts each to binary), and for each way the lines it changed against the
# input are counted (diff on board 1's output).
#
#   bench/batch_stamp.sh [-b BUILD_DIR] [-d WORK_DIR] [-n BOARDS]
#
#   -b BUILD_DIR  the build whose tools/tolvanhex runs (default: build)
#   -d WORK_DIR   where inputs and outputs go (default: a new folder under /dev/shm, a tmpfs,
#                 so that no way pays for a disk; tolvanhex's safe save syncs each file)
#   -n BOARDS     boards a batch (default 100)
#
# stdout: one row per file and way: wall seconds for the batch, per board, the ratio to the
# faster peer, and the lines changed of the input's lines. Needs bash 5 ($EPOCHREALTIME).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build"
work=""
boards=100
while getopts "b:d:n:" opt; do
  case "$opt" in
    b) build="$OPTARG" ;;
    d) work="$OPTARG" ;;
    n) boards="$OPTARG" ;;
    *) sed -n '2,30p' "$0"; exit 64 ;;
  esac
done
tool="$build/tools/tolvanhex"
python=/usr/bin/python3
for need in "$tool" srec_cat objcopy "$python" diff md5sum bc; do
  command -v "$need" >/dev/null || { echo "batch_stamp.sh: $need is missing" >&2; exit 1; }
done
"$python" -c 'import intelhex' || { echo "batch_stamp.sh: python3-intelhex is missing" >&2; exit 1; }
made=""
if [ -z "$work" ]; then work="$(mktemp -d /dev/shm/batch-stamp-XXXXXX)"; made=1; fi
mkdir -p "$work"
cleanup() { if [ -n "$made" ]; then rm -rf "$work"; else rm -rf "$work"/*/out-*; fi; }
trap cleanup EXIT


# The lines of $2 that are not lines of $1 in diff's sense.
changed_lines() {
  { diff --unchanged-line-format= --old-line-format= --new-line-format=x "$1" "$2" || true; } | wc -c
}

run_file() {
  local name="$1" in="$2" first="$3" end="$4" # end: one past the last address
  local dir="$work/$name"
  mkdir -p "$dir"
  local serial=$(( end - 8 )) crc=$(( end - 4 ))
  local s c f l lines
  s=$(printf '0x%X' "$serial"); c=$(printf '0x%X' "$crc")
  f=$(printf '0x%X' "$first"); l=$(printf '0x%X' $(( crc - 1 )))
  lines=$(wc -l < "$in")

  # Each way's batch time is the sum of its processes' wall times ($EPOCHREALTIME, no fork);
  # between two boards, untimed, the output is read back to binary and its digest kept, and
  # only board 1's file stays (for the line count), so that the tmpfs never holds a batch.
  local wt=0 ws=0 wi t0 t1
  declare -A sum
  keep() { # way board
    local out="$dir/out-$1-$2.hex"
    srec_cat "$out" -intel -offset "-$f" -o "$dir/check.bin" -binary
    sum[$1-$2]=$(md5sum < "$dir/check.bin")
    [ "$2" -eq 1 ] || rm -f "$out"
  }
  for ((i = 1; i <= boards; i++)); do
    t0=$EPOCHREALTIME
    "$tool" patch "$in" "$dir/out-tolvanhex-$i.hex" "@$s=u32le:$((1000 + i))" "@$c=crc32:$f-$l"
    t1=$EPOCHREALTIME
    wt=$(echo "$wt + $t1 - $t0" | bc -l)
    keep tolvanhex "$i"
  done
  for ((i = 1; i <= boards; i++)); do
    t0=$EPOCHREALTIME
    srec_cat "(" "$in" -intel -exclude "$s" "$(( crc + 4 ))" \
                 -generate "$s" "$c" -constant-l-e $((1000 + i)) 4 ")" \
             -crc32-l-e "$c" -o "$dir/out-srec_cat-$i.hex" -intel -obs=16
    t1=$EPOCHREALTIME
    ws=$(echo "$ws + $t1 - $t0" | bc -l)
    keep srec_cat "$i"
  done
  # python intelhex, all boards in one process; a board's file is written over the last one's
  # (board 1's is kept), and the last board's is checked.
  t0=$EPOCHREALTIME
  "$python" - "$in" "$dir" "$boards" "$serial" "$crc" "$first" <<'PY'
import sys, zlib, struct
from intelhex import IntelHex
src, out, boards, serial, crc, first = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6])
ih = IntelHex(src)
for i in range(1, boards + 1):
    ih.puts(serial, struct.pack('<I', 1000 + i))
    ih.puts(crc, struct.pack('<I', zlib.crc32(ih.tobinstr(start=first, end=crc - 1)) & 0xFFFFFFFF))
    ih.write_hex_file('%s/out-intelhex-%d.hex' % (out, 1 if i == 1 else boards), byte_count=16)
PY
  t1=$EPOCHREALTIME
  wi=$(echo "$t1 - $t0" | bc -l)
  keep intelhex 1
  keep intelhex "$boards"

  # The three ways made the same bytes for every board (intelhex: the first and the last).
  for ((i = 1; i <= boards; i++)); do
    [ "${sum[tolvanhex-$i]}" = "${sum[srec_cat-$i]}" ] ||
      { echo "batch_stamp.sh: $name board $i: tolvanhex and srec_cat differ" >&2; exit 1; }
  done
  for i in 1 "$boards"; do
    [ "${sum[tolvanhex-$i]}" = "${sum[intelhex-$i]}" ] ||
      { echo "batch_stamp.sh: $name board $i: tolvanhex and intelhex differ" >&2; exit 1; }
  done

  local best
  best=$(echo "if ($ws < $wi) $ws else $wi" | bc -l)
  for way in tolvanhex srec_cat intelhex; do
    local w
    case "$way" in tolvanhex) w=$wt ;; srec_cat) w=$ws ;; intelhex) w=$wi ;; esac
    printf '| %-12s | %-9s | %8.2f | %9.1f | %6.2f | %9d of %d |\n' "$name" "$way" "$w" \
      "$(echo "$w * 1000 / $boards" | bc -l)" "$(echo "$w / $best" | bc -l)" \
      "$(changed_lines "$in" "$dir/out-$way-1.hex")" "$lines"
  done
}

echo "boards: $boards; work folder: $work ($(df -T "$work" | awk 'NR==2 {print $2}'))"
echo "| file         | way       |  batch s | ms/board | / peer | lines changed     |"
echo "|--------------|-----------|---------:|---------:|-------:|------------------:|"

big="$work/random16m"
mkdir -p "$big"
if [ ! -f "$big/in.hex" ]; then
  head -c $((16 << 20)) /dev/urandom > "$big/in.bin"
  objcopy -I binary -O ihex --change-addresses 0x08000000 "$big/in.bin" "$big/in.hex"
fi
run_file random16m "$big/in.hex" $((0x08000000)) $((0x08000000 + (16 << 20)))
cp "$here/samples/image64k.hex" "$work/image64k.hex"
run_file image64k "$work/image64k.hex" 0 $((0x10000))
