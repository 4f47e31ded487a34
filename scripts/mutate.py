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
view/accessible.cpp, say) survives here whatever those tests would say. A tool to run by hand, not a CI step; a run over doc/, view/ and tools/ takes about an
hour with -j 4 (--sample takes fewer mutants, picked at random with --seed).
"""
import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import threading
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
    files = []
    for p in paths:
        p = os.path.join(ROOT, p)
        if os.path.isfile(p):
            files.append(p)
        else:
            for folder, _, names in os.walk(p):
                files += [os.path.join(folder, n) for n in sorted(names)
                          if n.endswith((".cpp", ".h"))]
    return [m for f in sorted(files) for m in mutants_of(f)]


class Worker:
    def __init__(self, base, index):
        self.tree = os.path.join(base, f"tree{index}")
        self.build = os.path.join(base, f"build{index}")
        shutil.copytree(ROOT, self.tree, symlinks=True, ignore=shutil.ignore_patterns(
            ".git", "build", "build-*", "__pycache__"))
        run(["cmake", "-S", self.tree, "-B", self.build, "-G", "Ninja",
             "-DCMAKE_BUILD_TYPE=Debug", "-DTOLVAN_GUI=OFF", "-DTOLVAN_BENCH=OFF",
             "-DBUILD_TESTING=ON", "-DCMAKE_CXX_FLAGS=-O0 -w"], check=True)
        if not self.make() or not self.tests_pass():
            raise RuntimeError("the unmutated tree does not build or pass its unit tests")

    def make(self):
        return run(["cmake", "--build", self.build, "-j2", "--target", "unit_tests",
                    "tolvanhex"]).returncode == 0

    def tests_pass(self):
        try:
            # In the build folder: a mutant that misreads tolvanhex's arguments writes files
            # named after them where it runs, which must not be the source tree.
            return run([os.path.join(self.build, "tests", "unit_tests"), "--gtest_fail_fast",
                        "--gtest_brief=1"], timeout=120, cwd=self.build).returncode == 0
        except subprocess.TimeoutExpired:
            return False

    def try_mutant(self, mutant):
        rel, number, column, token, new = mutant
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
    results = {"killed": [], "survived": [], "not built": []}
    try:
        # The trees are copied and built at once, each with its own build folder.
        with ThreadPoolExecutor(args.j) as pool:
            workers = list(pool.map(lambda i: Worker(base, i), range(args.j)))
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
                print(f"{outcome:9} {rel}:{number}:{column + 1}: {token} -> {new}", flush=True)

        with ThreadPoolExecutor(args.j) as pool:
            list(pool.map(attempt, mutants))
    finally:
        shutil.rmtree(base, ignore_errors=True)
    built = len(results["killed"]) + len(results["survived"])
    print(f"\n{len(mutants)} mutants: {len(results['killed'])} killed, "
          f"{len(results['survived'])} survived, {len(results['not built'])} not built "
          f"({built} built)")
    for rel, number, column, token, new in sorted(results["survived"]):
        print(f"  survived {rel}:{number}:{column + 1}: {token} -> {new}")
    sys.exit(1 if results["survived"] else 0)


if __name__ == "__main__":
    main()
