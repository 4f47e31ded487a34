#!/usr/bin/env python3
"""patch_vs_objcopy.py - the whole process of `tolvanhex patch` on the 64 KiB sample beside
`objcopy -I ihex -O ihex` rewriting the same file, run in turns (A B A B ...) so that the ratio
of each pair holds while the machine's speed drifts.

    bench/patch_vs_objcopy.py [-n RUNS] [-b BUILD_DIR] [-B OTHER_BUILD] [-d OUT_DIR] [-i HEX]

    -n RUNS        counted runs of each command (default 41; one more warm-up pair is discarded)
    -b BUILD_DIR   the build whose tools/tolvanhex is measured (default: build)
    -B OTHER_BUILD another build's tolvanhex, measured the same way as "other" (say, one
                   linked differently)
    -d OUT_DIR     where the outputs are written (default: BUILD_DIR/bench-results/patch); the
                   cost of a save's fsync depends on the file system there
    -i HEX         the input (default: samples/image64k.hex)

Each command is measured as a process from the outside: wall time from just before its start
to just after it is reaped, CPU time (user + system) as the kernel accounts for the finished
child. Pairs:

    patch        tolvanhex patch IN OUT @0x0100=DEADBEEF, saved as the editor saves (a
                 temporary file, fsync, rename over OUT, fsync of the folder)
    patch -      the same patch written to standard output, redirected to a file: the same
                 reading, patching and writing without the safe save, so the difference
                 between the two is what the safe save's syncs cost
    objcopy      objcopy -I ihex -O ihex IN OUT, which does not sync
    other        (with -B) the other build's patch, saved

stdout: for each command the median, min and max of wall and CPU milliseconds; then the
median (min, max) of the ratios pair by pair against objcopy.
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def run_once(argv, stdout_path=None):
    """Runs argv once; returns (wall seconds, cpu seconds, exit status)."""
    out = open(stdout_path, "wb") if stdout_path else subprocess.DEVNULL
    try:
        start = time.monotonic()
        child = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=out,
                                 stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.monotonic() - start
        child.returncode = os.waitstatus_to_exitcode(status)
    finally:
        if stdout_path:
            out.close()
    return wall, usage.ru_utime + usage.ru_stime, child.returncode


def summary(values):
    return statistics.median(values), min(values), max(values)


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("-n", type=int, default=41)
    p.add_argument("-b", default=os.path.join(ROOT, "build"))
    p.add_argument("-B", default=None)
    p.add_argument("-d", default=None)
    p.add_argument("-i", default=os.path.join(ROOT, "samples", "image64k.hex"))
    args = p.parse_args()

    tool = os.path.join(args.b, "tools", "tolvanhex")
    if not os.access(tool, os.X_OK):
        sys.exit(f"patch_vs_objcopy.py: {tool} is not built")
    out_dir = args.d or os.path.join(args.b, "bench-results", "patch")
    os.makedirs(out_dir, exist_ok=True)
    patch = "@0x0100=DEADBEEF"

    commands = {
        "patch": ([tool, "patch", args.i, os.path.join(out_dir, "patched.hex"), patch], None),
        "patch -": ([tool, "patch", args.i, "-", patch], os.path.join(out_dir, "stdout.hex")),
        "objcopy": (["objcopy", "-I", "ihex", "-O", "ihex", args.i,
                     os.path.join(out_dir, "objcopy.hex")], None),
    }
    if args.B:
        other = os.path.join(args.B, "tools", "tolvanhex")
        commands["other"] = ([other, "patch", args.i, os.path.join(out_dir, "other.hex"), patch],
                             None)

    figures = {name: {"wall": [], "cpu": []} for name in commands}
    for turn in range(args.n + 1):
        for name, (argv, stdout_path) in commands.items():
            wall, cpu, status = run_once(argv, stdout_path)
            if status != 0:
                sys.exit(f"patch_vs_objcopy.py: {name} exited with {status}")
            if turn > 0:  # the first turn warms the caches
                figures[name]["wall"].append(wall)
                figures[name]["cpu"].append(cpu)

    print(f"{args.n} runs each, in turns; input {os.path.relpath(args.i, ROOT)}; "
          f"outputs in {out_dir}")
    print(f"{'command':<10} {'wall ms median (min-max)':>28} {'cpu ms median (min-max)':>28}")
    for name, f in figures.items():
        w = summary(f["wall"])
        c = summary(f["cpu"])
        print(f"{name:<10} {w[0]*1e3:>12.2f} ({w[1]*1e3:6.2f}-{w[2]*1e3:7.2f}) "
              f"{c[0]*1e3:>12.2f} ({c[1]*1e3:6.2f}-{c[2]*1e3:7.2f})")
    base = figures["objcopy"]
    print("ratios against objcopy, pair by pair: median (min-max)")
    for name, f in figures.items():
        if name == "objcopy":
            continue
        for what in ("wall", "cpu"):
            ratios = [a / b for a, b in zip(f[what], base[what]) if b > 0]
            if ratios:
                r = summary(ratios)
                print(f"  {name:<8} {what:<4} {r[0]:.3f} ({r[1]:.3f}-{r[2]:.3f})")
    syncs = [a - b for a, b in zip(figures["patch"]["wall"], figures["patch -"]["wall"])]
    print(f"the safe save's cost (patch minus patch -, wall, pair by pair): median "
          f"{statistics.median(syncs)*1e3:.2f} ms")


if __name__ == "__main__":
    main()
