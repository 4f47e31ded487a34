#!/usr/bin/env python3
"""Checks the include layering of platform/qt.

A file is a unit with its header (x.h and x.cpp are one). A unit may include units of its own
folder and of lower folders, in this order from the bottom:
    platform/qt  <  platform/qt/print  <  platform/qt/bars  <  platform/qt/workspace
and no units may include each other round in a circle. Prints what breaks the rule and exits
with 1, else prints the order the units can be read in and exits with 0.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
LAYERS = ["platform/qt", "platform/qt/print", "platform/qt/bars", "platform/qt/workspace"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"(platform/qt/[^"]+)\.(?:h|cpp)"', re.M)


def unit_of(path):
    return str(path.relative_to(ROOT).with_suffix(""))


def layer_of(unit):
    return LAYERS.index(unit.rsplit("/", 1)[0])


def main():
    edges = {}
    for path in sorted((ROOT / "platform/qt").rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        unit = unit_of(path)
        edges.setdefault(unit, set())
        for target in INCLUDE.findall(path.read_text(encoding="utf-8")):
            if target != unit:
                edges[unit].add(target)
    faults = []
    for unit, targets in edges.items():
        for target in targets:
            if target not in edges:
                faults.append(f"{unit} includes {target}, which does not exist")
            elif layer_of(target) > layer_of(unit):
                faults.append(f"{unit} includes {target}, a higher layer")
    # Depth-first search for a circle; the order of finishing is an order to read them in.
    state, order = {}, []

    def visit(unit, path):
        state[unit] = "open"
        for target in sorted(edges.get(unit, ())):
            if state.get(target) == "open":
                faults.append("circle: " + " -> ".join(path[path.index(target):] + [target]))
            elif target in edges and target not in state:
                visit(target, path + [target])
        state[unit] = "done"
        order.append(unit)

    for unit in sorted(edges):
        if unit not in state:
            visit(unit, [unit])
    if faults:
        print("\n".join(faults))
        return 1
    print(f"{len(edges)} units, no circle, no include upwards; bottom first:")
    print("\n".join("  " + u for u in order))
    return 0


if __name__ == "__main__":
    sys.exit(main())
