#!/usr/bin/env python3
"""Fails when a test skipped on this machine and is not on the allowed list.

    check_skips.py RESULTS.xml ALLOWED

RESULTS.xml is ctest's JUnit report (ctest --output-junit, with the whole output of passed
tests kept: --test-output-size-passed). A skip is either a whole ctest entry reported skipped
(exit status 77, or a GoogleTest case run as an entry of its own) or one GoogleTest case that
skipped inside an entry that runs many (the end-to-end programs). ALLOWED lists one skip a line,
"ENTRY" or "ENTRY/CASE", each with a comment that says why it may skip; anything after a '#' is
a comment, and '*' in an entry stands for any text. A value-parameterized GoogleTest entry is
matched by its name without the "  # GetParam() = ..." that ctest appends. Every skip not
listed is printed with its reason and fails the run.
"""
import fnmatch
import re
import sys
import xml.etree.ElementTree as ET

RUN = re.compile(r"^\[ RUN      \] (\S+)")
CASE_SKIPPED = re.compile(r"^\[  SKIPPED \] (\S+) \(\d+ ms\)$")
SKIP_LINE = re.compile(r"^\[  SKIPPED \] (.*)$")
GTEST_SKIP = re.compile(r": Skipped$")


def read_allowed(path):
    allowed = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            entry = line.split("#", 1)[0].strip()
            if entry:
                allowed.append(entry)
    return allowed


def is_allowed(name, allowed):
    return any(fnmatch.fnmatchcase(name, entry) for entry in allowed)


def case_skips(output):
    """(case, reason) for each GoogleTest case that skipped in this output."""
    skips = []
    reason = []
    in_reason = False
    for line in output.splitlines():
        if RUN.match(line):
            reason, in_reason = [], False
        elif GTEST_SKIP.search(line):
            in_reason = True
        elif (m := CASE_SKIPPED.match(line)):
            skips.append((m.group(1), " ".join(reason).strip() or "(no reason given)"))
            reason, in_reason = [], False
        elif line.startswith("["):
            in_reason = False
        elif in_reason:
            reason.append(line.strip())
    return skips


def entry_reason(output):
    """Why a whole entry skipped: its GoogleTest reasons, or the line it printed."""
    reasons = [f"{case}: {why}" for case, why in case_skips(output)]
    if reasons:
        return "; ".join(dict.fromkeys(reasons))
    lines = [m.group(1) for line in output.splitlines() if (m := SKIP_LINE.match(line))]
    return "; ".join(lines) or "(no reason given)"


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    results, allowed = sys.argv[1], read_allowed(sys.argv[2])
    cases = ET.parse(results).getroot().iter("testcase")
    refused = []
    seen = 0
    for case in cases:
        seen += 1
        name = case.get("name").split("  # ", 1)[0]
        output = "".join(e.text or "" for e in case.iter("system-out"))
        if case.get("status") == "notrun" or case.find("skipped") is not None:
            if not is_allowed(name, allowed):
                refused.append(f"{name}: skipped: {entry_reason(output)}")
            continue
        for gcase, why in case_skips(output):
            if not is_allowed(f"{name}/{gcase}", allowed) and gcase != name:
                refused.append(f"{name}/{gcase}: skipped: {why}")
    if seen == 0:
        sys.exit(f"{results}: no test results in it")
    if refused:
        print(f"Tests skipped on this machine that {sys.argv[2]} does not allow "
              "(install what they name in scripts/install-deps.sh, or list them there with "
              "the reason):")
        for line in refused:
            print("  " + line)
        sys.exit(1)
    print(f"{seen} test entries, no skip outside {sys.argv[2]}")


if __name__ == "__main__":
    main()
