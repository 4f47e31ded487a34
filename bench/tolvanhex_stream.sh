#!/usr/bin/env bash
# tolvanhex_stream.sh - tolvanhex on the whole format beside objcopy, srec_cat and python's
# intelhex, in one run, on inputs made here on a tmpfs: the growth table (time and peak memory
# at each size) and the side-by-side ratios.
#
#   bench/tolvanhex_stream.sh [-b BUILD_DIR] [-n RUNS] [-d DIR] [-s "MIB..."] [-P MIB] [-S MIB]
#
#   -b BUILD_DIR  the build whose tools/tolvanhex is measured (default: build)
#   -n RUNS       runs of each command; the median time and the largest peak are shown
#                 (default 3)
#   -d DIR        a tmpfs folder for the inputs and outputs (default: a tmpfs mounted for the
#                 run under a temporary folder when run as root, else /dev/shm)
#   -s "MIB..."   the input sizes in MiB of text (default "1 16 256 1024")
#   -P MIB        python intelhex only up to this size (default 16: it keeps a dict entry per
#                 byte, about 100 bytes each)
#   -S MIB        srec_cat only up to this size (default 1024)
#
# Each input is `objcopy -I binary -O ihex` of random bytes (16-byte records, CR LF, a 04
# record every 64 KiB). Measured, each as a whole process (/usr/bin/time -f "%e %M"):
#   tolvanhex info / verify / dump (to /dev/null), a one-byte patch and a rewrite (to a file on
#   the tmpfs, saved as the editor saves: fsync and rename);
#   objcopy -I ihex -O binary (the reference: throughput ratios are objcopy's time over ours);
#   srec_cat's and intelhex's one-byte patch (read, change a byte, write Intel HEX);
#   and, on the largest text the editor itself reads (64 KiB of data in 4096 records, then
#   records of no bytes up to 16 MiB: 1,387,177 records), verify and patch of today's reading
#   (--editor) beside the whole format's, and the peak memory of every command beside
#   objcopy's on that file.
set -euo pipefail

build=build runs=3 dir="" sizes="1 16 256 1024" pymax=16 srecmax=1024
while getopts "b:n:d:s:P:S:" o; do
  case $o in
    b) build=$OPTARG ;; n) runs=$OPTARG ;; d) dir=$OPTARG ;; s) sizes=$OPTARG ;;
    P) pymax=$OPTARG ;; S) srecmax=$OPTARG ;;
    *) sed -n '2,30p' "$0" >&2; exit 2 ;;
  esac
done
tool=$(cd "$build" && pwd)/tools/tolvanhex
[ -x "$tool" ] || { echo "$0: $tool is not built (cmake --build $build --target tolvanhex)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "$0: /usr/bin/time is missing (apt-get install time)" >&2; exit 2; }
python=/usr/bin/python3

mounted=""
if [ -z "$dir" ]; then
  if [ "$(id -u)" -eq 0 ]; then
    dir=$(mktemp -d)
    mount -t tmpfs -o size=8G tmpfs "$dir"
    mounted=$dir
  else
    dir=$(mktemp -d /dev/shm/tolvanhex-bench-XXXXXX)
  fi
fi
cleanup() {
  if [ -n "$mounted" ]; then umount "$mounted" && rmdir "$mounted"; else rm -rf "$dir"; fi
}
trap cleanup EXIT

# measure NAME ARGS...: runs ARGS $runs times; prints "NAME SECONDS KB": the median wall time
# (taken around /usr/bin/time, whose own %e has 10 ms steps) and the largest peak (%M).
measure() {
  local name=$1; shift
  $python - "$dir" "$runs" "$name" "$@" <<'PY'
import os, statistics, subprocess, sys, time
work, runs, name, argv = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4:]
times, peak = [], 0
for _ in range(runs):
    start = time.monotonic()
    r = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", work + "/time"] + argv,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    times.append(time.monotonic() - start)
    if r.returncode != 0:
        sys.stderr.write("%s failed: %s\n" % (name, r.stderr.decode(errors="replace")))
        print(name, "-", "-")
        sys.exit(0)
    peak = max(peak, int(open(work + "/time").read().split()[-1]))
print(name, "%.4f" % statistics.median(times), peak)
PY
}

results=$dir/results
: > "$results"
for mib in $sizes; do
  in=$dir/in$mib.hex
  # 45 characters of text for each 16 bytes, with a 04 record every 4096 records.
  head -c $(( mib * 1048576 * 16 / 45 )) /dev/urandom > "$dir/in.bin"
  objcopy -I binary -O ihex "$dir/in.bin" "$in"
  rm "$dir/in.bin"
  bytes=$(stat -c %s "$in")
  {
    measure info "$tool" info "$in"
    measure verify "$tool" verify "$in"
    measure dump "$tool" dump "$in"
    measure patch "$tool" patch "$in" "$dir/out.hex" @0x100=AA
    measure rewrite "$tool" rewrite "$in" "$dir/out.hex"
    measure objcopy objcopy -I ihex -O binary "$in" "$dir/out.bin"
    rm -f "$dir/out.bin"
    if [ "$mib" -le "$srecmax" ] && command -v srec_cat >/dev/null; then
      measure srec_cat srec_cat "$in" -intel -exclude 0x100 0x101 -generate 0x100 0x101 \
        -constant 0xAA -o "$dir/out.hex" -intel
    fi
    if [ "$mib" -le "$pymax" ] && $python -c 'import intelhex' 2>/dev/null; then
      measure intelhex $python -c 'import sys, intelhex
h = intelhex.IntelHex(sys.argv[1]); h[0x100] = 0xAA; h.write_hex_file(sys.argv[2])' "$in" "$dir/out.hex"
    fi
  } | sed "s/^/$mib $bytes /" >> "$results"
  rm -f "$in" "$dir/out.hex"
done

# The largest text the editor reads, as bench/reader_memory.sh makes it.
$python - "$dir/editor.hex" <<'PY'
import sys
def rec(count, addr, data):
    b = bytes([count, addr >> 8, addr & 255, 0]) + data
    return ":" + b.hex().upper() + "%02X" % (-sum(b) & 255) + "\r\n"
out = [rec(16, (i * 16) & 0xFFFF, bytes((i + j) & 255 for j in range(16))) for i in range(4096)]
size = sum(len(l) for l in out) + 13
empty = rec(0, 0, b"")
while size + len(empty) <= 16 * 1048576 - 2:
    out.append(empty); size += len(empty)
out.append(":00000001FF\r\n")
open(sys.argv[1], "w", newline="").write("".join(out))
PY
ed=$dir/editor.hex
{
  for c in info verify dump; do
    measure "$c" "$tool" "$c" "$ed"
    measure "editor-$c" "$tool" --editor "$c" "$ed"
  done
  measure patch "$tool" patch "$ed" "$dir/out.hex" @0x100=AA
  measure editor-patch "$tool" --editor patch "$ed" "$dir/out.hex" @0x100=AA
  measure rewrite "$tool" rewrite "$ed" "$dir/out.hex"
  measure objcopy objcopy -I ihex -O binary "$ed" "$dir/out.bin"
} | sed "s/^/editor $(stat -c %s "$ed") /" >> "$results"

$python - "$results" <<'PY'
import sys, collections
rows = collections.OrderedDict()
for line in open(sys.argv[1]):
    size, nbytes, name, t, kb = line.split()
    rows.setdefault((size, int(nbytes)), {})[name] = (None if t == "-" else float(t), None if kb == "-" else int(kb))
cols = ["info", "verify", "dump", "patch", "rewrite", "objcopy", "srec_cat", "intelhex"]
print("## Growth table: seconds / peak MB (/usr/bin/time %e %M)\n")
print("| input | text bytes | " + " | ".join(cols) + " |")
print("|---|---:|" + "---:|" * len(cols))
def cell(v):
    if not v or v[0] is None: return "-"
    return "%.3f s / %.1f MB" % (v[0], v[1] / 1000)
for (size, nbytes), r in rows.items():
    if size == "editor": continue
    print("| %s MiB | %d | " % (size, nbytes) + " | ".join(cell(r.get(c)) for c in cols) + " |")
print("\n## Side by side: objcopy's time over tolvanhex's (throughput ratio), tolvanhex's peak over objcopy's\n")
print("| input | verify | patch | info peak | verify peak | dump peak | patch peak | rewrite peak |")
print("|---|---:|---:|---:|---:|---:|---:|---:|")
for (size, nbytes), r in rows.items():
    o = r.get("objcopy")
    if not o or o[0] is None: continue
    def ratio(c):
        v = r.get(c)
        return "%.1fx" % (o[0] / v[0]) if v and v[0] else "-"
    def mem(c):
        v = r.get(c)
        return "%.2f" % (v[1] / o[1]) if v and v[1] else "-"
    label = "largest editor text" if size == "editor" else size + " MiB"
    print("| %s | %s | %s | %s | %s | %s | %s | %s |" % (label, ratio("verify"), ratio("patch"),
          mem("info"), mem("verify"), mem("dump"), mem("patch"), mem("rewrite")))
    for c in ["srec_cat", "intelhex"]:
        v = r.get(c)
        if v and v[0]:
            print("|   %s's patch over tolvanhex's | | %.1fx | | | | | |" % (c, v[0] / r["patch"][0]))
e = rows.get(next((k for k in rows if k[0] == "editor"), None))
if e:
    print("\n## The largest editor text: the whole format's reading beside --editor's\n")
    print("| command | whole format | --editor | ratio (--editor / whole) |")
    print("|---|---:|---:|---:|")
    for c in ["info", "verify", "dump", "patch"]:
        a, b = e.get(c), e.get("editor-" + c)
        if a and b and a[0] is not None and b[0] is not None:
            print("| %s | %s | %s | %s |" % (c, cell(a), cell(b), "%.2f" % (b[0] / a[0]) if a[0] else "-"))
PY
