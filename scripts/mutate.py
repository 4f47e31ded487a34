#!/usr/bin/env python3
"""Mutation testing: does some unit test fail when the code is changed a little?

    python3 scripts/mutate.py [-j N] [--sample N] [--seed S] [--only REGEX] PATH...

PATH is a file or folder of the source tree (doc, view, tools, ...). Each mutant is one change
of one place of one .cpp or .h file:

    <  <=   <= <   >  >=   >= >   == !=   != ==   && ||   || &&
    an integer literal n to n + 1, true to false, false to true

Every mutant is built (unit_tests and tolvanhex, a debug build without the editor, in a copy of
the tree of its own under the work folder) and the unit tests run on it. A mutant is killed
when the build passes and a test fails or runs past its time; it is not built when the change
does not compile (a '<' that opens a template, say), and it survives when every test passes.
Survivors are printed with their file, line and change: each is either a missing test or a
change that cannot alter what the program does (an equivalent mutant), which the reader must
judge. Only the unit tests run: code that only the Qt tests check (the accessible text of
view/accessible.cpp, say) survives here whatever those tests would say. A mutant whose tests
run past four times the unmutated run's time is killed (it loops); a mutant of a file the unit
build does not compile is counted apart, untried. A tool to run by hand, not a CI step. Each
built mutant costs a compile, a link and a run of the unit tests (4 at once give about 40
mutants a minute on 15 cores shared with other builds), so the 2,893 mutants of doc/, view/
and tools/ take about 75 minutes with -j 4; --sample takes fewer, picked at random with
--seed, and --only one file or line.
"""
import argparse
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SWAPS = {"<": "<=", "<=": "<", ">": ">=", ">=": ">", "==": "!=", "!=": "==", "&&": "||",
         "||": "&&", "true": "false", "false": "true"}
TOKEN = re.compile(r"<<=?|>>=?|->|<=|>=|==|!=|&&|\|\||[<>]|\btrue\b|\bfalse\b|"
                   r"\b(?:0[xX][0-9A-Fa-f]+|[0-9]+)(?:[uU]?[lL]{0,2}|[lL]{0,2}[uU]?)\b")
STRING = re.compile(r'"(?:[^"\\]|\\.)*"|\'(?:[^\'\\]|\\.)*\'')


def code_of(line):
    """The line with its strings blanked and its comment cut, so no mutant lands in them."""
    line = STRING.sub(lambda m: " " * len(m.group(0)), line)
    cut = line.find("//")
    return line if cut < 0 else line[:cut] + " " * (len(line) - cut)


def mutants_of(path):
    rel = os.path.relpath(path, ROOT)
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    in_block_comment = False
    for number, line in enumerate(lines, 1):
        code = code_of(line)
        if in_block_comment:
            if "*/" not in code:
                continue
            in_block_comment = False
            code = " " * (code.index("*/") + 2) + code[code.index("*/") + 2:]
        if "/*" in code:
            in_block_comment = "*/" not in code[code.index("/*"):]
            code = code[:code.index("/*")]
        stripped = code.strip()
        if not stripped or stripped.startswith("#") or stripped.startswith("static_assert"):
            continue
        for m in TOKEN.finditer(code):
            token = m.group(0)
            if token in SWAPS:
                new = SWAPS[token]
            elif token[0].isdigit():
                digits = re.match(r"0[xX][0-9A-Fa-f]+|[0-9]+", token).group(0)
                value = int(digits, 0) if digits.lower().startswith("0x") else int(digits)
                new = (hex(value + 1) if digits.lower().startswith("0x") else str(value + 1)) \
                    + token[len(digits):]
            else:
                continue  # shifts and arrows are matched only so that they are left alone
            yield (rel, number, m.start(), token, new)


def collect(paths):
    """The mutants of the paths, in the order the paths are given."""
    files = []
    for p in paths:
        p = os.path.join(ROOT, p)
        if os.path.isfile(p):
            files.append(p)
        else:
            files += sorted(os.path.join(folder, n) for folder, _, names in os.walk(p)
                            for n in names if n.endswith((".cpp", ".h")))
    return [m for f in dict.fromkeys(files) for m in mutants_of(f)]


class Worker:
    shards = 1
    timeout = 120.0
    sanitize = False

    def __init__(self, base, index):
        self.tree = os.path.join(base, f"tree{index}")
        self.build = os.path.join(base, f"build{index}")
        shutil.copytree(ROOT, self.tree, symlinks=True, ignore=shutil.ignore_patterns(
            ".git", "build", "build-*", "__pycache__"))
        run(["cmake", "-S", self.tree, "-B", self.build, "-G", "Ninja",
             "-DCMAKE_BUILD_TYPE=Debug", "-DTOLVAN_GUI=OFF", "-DTOLVAN_BENCH=OFF",
             "-DBUILD_TESTING=ON", "-DCMAKE_CXX_FLAGS=-O0 -w",
             "-DTOLVAN_SANITIZE=" + ("ON" if self.sanitize else "OFF")]
            + (["-DCMAKE_CXX_COMPILER_LAUNCHER=ccache", "-DCMAKE_C_COMPILER_LAUNCHER=ccache"]
               if shutil.which("ccache") else []), check=True)
        if not self.make():
            raise RuntimeError("the unmutated tree does not build")
        start = time.monotonic()
        log = os.path.join(self.build, "baseline-tests")
        if not self.tests_pass(log):
            raise RuntimeError(f"the unmutated tree does not pass its unit tests (see {log}.*)")
        self.baseline = time.monotonic() - start
        self.in_build = self.built_files()

    def built_files(self):
        """The files the unit build compiles, its sources and the headers they include."""
        out = subprocess.run(["ninja", "-C", self.build, "-t", "deps"], stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True).stdout
        prefix = self.tree + os.sep
        return {os.path.relpath(line.strip(), self.tree) for line in out.split("\n")
                if line.startswith(" ") and line.strip().startswith(prefix)}

    def make(self):
        return run(["cmake", "--build", self.build, "-j2", "--target", "unit_tests",
                    "tolvanhex"]).returncode == 0

    def tests_pass(self, log=None):
        """The unit tests, split in shards that run at once; any failure or overrun fails."""
        binary = os.path.join(self.build, "tests", "unit_tests")
        procs = []
        for shard in range(self.shards):
            env = dict(os.environ, GTEST_TOTAL_SHARDS=str(self.shards),
                       GTEST_SHARD_INDEX=str(shard))
            out = open(f"{log}.{shard}", "w") if log else subprocess.DEVNULL
            # In the build folder: a mutant that misreads tolvanhex's arguments writes files
            # named after them where it runs, which must not be the source tree.
            procs.append(subprocess.Popen([binary, "--gtest_fail_fast", "--gtest_brief=1"],
                                          env=env, stdout=out, stderr=subprocess.STDOUT,
                                          cwd=self.build,
                                          stdin=subprocess.DEVNULL, preexec_fn=new_session))
        deadline = time.monotonic() + self.timeout
        passed = True
        try:
            for proc in procs:
                left = deadline - time.monotonic()
                if not passed or left <= 0:
                    break
                try:
                    passed = proc.wait(timeout=left) == 0
                except subprocess.TimeoutExpired:
                    passed = False
            return passed and all(proc.poll() == 0 for proc in procs)
        finally:
            for proc in procs:
                # With the tolvanhex it runs: a looping mutant would go on without the tests.
                if proc.poll() is None:
                    os.killpg(proc.pid, signal.SIGKILL)
                    proc.wait()

    def try_mutant(self, mutant):
        rel, number, column, token, new = mutant
        if rel not in self.in_build:
            return "not in build"
        path = os.path.join(self.tree, rel)
        with open(path, encoding="utf-8") as f:
            original = f.read()
        lines = original.split("\n")
        line = lines[number - 1]
        lines[number - 1] = line[:column] + new + line[column + len(token):]
        try:
            with open(path, "w", encoding="utf-8") as f:
                f.write("\n".join(lines))
            if not self.make():
                return "not built"
            return "survived" if self.tests_pass() else "killed"
        finally:
            with open(path, "w", encoding="utf-8") as f:
                f.write(original)


def new_session():
    """A test process in a group of its own, so that a timeout ends it with its children, and
    with the default SIGHUP, SIGINT and SIGTERM the save tests need (nohup ignores SIGHUP)."""
    os.setsid()
    for number in (signal.SIGHUP, signal.SIGINT, signal.SIGTERM):
        signal.signal(number, signal.SIG_DFL)


def run(command, check=False, timeout=None, cwd=None):
    return subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                          check=check, timeout=timeout, cwd=cwd)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("paths", nargs="+")
    parser.add_argument("-j", type=int, default=2, help="mutants built at once")
    parser.add_argument("--sample", type=int, help="try only this many mutants")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--only", help="only mutants whose file:line matches this")
    parser.add_argument("--list", action="store_true", help="print the mutants, build none")
    parser.add_argument("--sanitize", action="store_true",
                        help="build with ASan and UBSan, so a mutant that reads or writes past "
                        "an end or shifts too far fails the tests")
    parser.add_argument("--shards", type=int, default=1,
                        help="unit test processes each mutant runs at once")
    args = parser.parse_args()
    mutants = collect(args.paths)
    if args.only:
        mutants = [m for m in mutants if re.search(args.only, f"{m[0]}:{m[1]}")]
    if args.sample and args.sample < len(mutants):
        mutants = sorted(random.Random(args.seed).sample(mutants, args.sample))
    if args.list:
        for rel, number, column, token, new in mutants:
            print(f"{rel}:{number}:{column + 1}: {token} -> {new}")
        return
    print(f"{len(mutants)} mutants", flush=True)
    base = tempfile.mkdtemp(prefix="tolvan-mutate-")
    lock = threading.Lock()
    results = {"killed": [], "survived": [], "not built": [], "not in build": []}
    Worker.shards = max(1, args.shards)
    Worker.sanitize = args.sanitize
    try:
        # The trees are copied and built at once, each with its own build folder.
        try:
            with ThreadPoolExecutor(args.j) as pool:
                workers = list(pool.map(lambda i: Worker(base, i), range(args.j)))
        except RuntimeError:
            base = None  # kept, for the logs it names
            raise
        # A mutant whose tests run far past the unmutated tree's time loops: it is killed.
        Worker.timeout = max(30.0, 4 * max(w.baseline for w in workers))
        free = list(workers)

        def attempt(mutant):
            with lock:
                worker = free.pop()
            try:
                outcome = worker.try_mutant(mutant)
            finally:
                with lock:
                    free.append(worker)
            rel, number, column, token, new = mutant
            with lock:
                results[outcome].append(mutant)
                print(f"{outcome:12} {rel}:{number}:{column + 1}: {token} -> {new}", flush=True)

        with ThreadPoolExecutor(args.j) as pool:
            list(pool.map(attempt, mutants))
    finally:
        if base:
            shutil.rmtree(base, ignore_errors=True)
    built = len(results["killed"]) + len(results["survived"])
    print(f"\n{len(mutants)} mutants: {len(results['killed'])} killed, "
          f"{len(results['survived'])} survived, {len(results['not built'])} not built "
          f"({built} built), {len(results['not in build'])} in code the unit build leaves out")
    for rel, number, column, token, new in sorted(results["survived"]):
        print(f"  survived {rel}:{number}:{column + 1}: {token} -> {new}")
    sys.exit(1 if results["survived"] else 0)


if __name__ == "__main__":
    main()
