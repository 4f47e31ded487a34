#!/usr/bin/env python3
"""split.py RUN... - the steps of a program's start, from the fork to its first whole frame.

Each RUN is a file that bench/first_paint.sh -s keeps: first_paint's line ("# pid=...
map_ms=... full_damage_ms=..."), then what bench/startup/event_clock.cpp noted. Prints the
median of every step over the runs, in milliseconds. A widget's paint lasts from its paint event
to the next event the application delivers (Qt paints a window's widgets one after another, each
from its own paint event); the widgets are grouped by their class and shape.
"""
import re
import statistics
import sys

PAINT, EXPOSE = 12, 206


def group(cls, w, h):
    if cls == "QMainWindow":
        return "the main window's own area"
    if cls == "QScrollBar":
        return "vertical scroll bar" if h > w else "horizontal scroll bar"
    if cls.startswith("QToolBar") or cls == "QToolButton":
        return "the toolbars' rows and buttons"
    if cls in ("QMenuBar",):
        return "the menu bar"
    if cls in ("QStatusBar", "QLabel", "QSizeGrip"):
        return "the status bar and its panes"
    return "the view and its client area"


STEPS = ["fork to the program loaded (exec, the dynamic linker, the libraries' own set-up)",
         "to the window system connected (main's start, Qt's platform plugin, the X connection)",
         "to the map of the window (the rest of the application object, the windows made)",
         "map to expose",
         "expose to the first paint event"]
GROUPS = ["the main window's own area", "the view and its client area", "vertical scroll bar",
          "horizontal scroll bar", "the toolbars' rows and buttons", "the menu bar",
          "the status bar and its panes"]
TAIL = ["other events between the paints", "the last paint to the whole frame's damage",
        "fork to the whole frame"]


def one(path):
    with open(path) as f:
        lines = f.read().split("\n")
    head = lines[0]
    m_map = float(re.search(r"map_ms=([-0-9.]+)", head).group(1))
    m_full = float(re.search(r"full_damage_ms=([-0-9.]+)", head).group(1))
    t_ctor = t_app = None
    events = []
    for line in lines[1:]:
        parts = line.split()
        if len(parts) < 4:
            continue
        t = float(parts[0])
        if parts[1] == "ctor":
            t_ctor = t
        elif parts[1] == "app":
            t_app = t
        else:
            w, h = (int(v) for v in parts[3].split("x"))
            events.append((t, int(parts[1]), parts[2], w, h))
    expose = next(t for t, ty, *_ in events if ty == EXPOSE and t >= m_map)
    steps = {STEPS[0]: t_ctor, STEPS[1]: t_app - t_ctor, STEPS[2]: m_map - t_app,
             STEPS[3]: expose - m_map}
    paints = [i for i, e in enumerate(events) if e[1] == PAINT and expose <= e[0] < m_full]
    steps[STEPS[4]] = events[paints[0]][0] - expose
    sums = {g: 0.0 for g in GROUPS}
    end = events[paints[0]][0]
    for i in paints:
        t, _, cls, w, h = events[i]
        nxt = min(events[i + 1][0] if i + 1 < len(events) else m_full, m_full)
        sums[group(cls, w, h)] += nxt - t
        end = nxt
    steps.update(sums)
    steps[TAIL[0]] = end - events[paints[0]][0] - sum(sums.values())
    steps[TAIL[1]] = m_full - end
    steps[TAIL[2]] = m_full
    return steps


def main():
    runs = [one(p) for p in sys.argv[1:]]
    print(f"{len(runs)} runs, medians in ms")
    for step in STEPS + GROUPS + TAIL:
        print(f"| {step} | {statistics.median(r[step] for r in runs):.2f} |")


main()
