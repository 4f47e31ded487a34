#!/usr/bin/env python3
"""The running editor as an assistive tool sees it over AT-SPI.

Started by ctest under xvfb-run and dbus-run-session: the test starts the accessibility bus of
that session, then the editor with the 64 KiB sample, finds the grid among the editor's
accessible objects and reads, as a screen reader would, its name, the text of the first row
shown, the caret's offset in that text with the digit under it, and the caret's record, byte,
image offset and value. Arrow keys typed into the window move the caret: the offset and the
words follow, and the caret's cell is on the screen where the grid is. Down scrolls the
caret's row out of view: the text has no caret then, the words still say where it is. A drag
over 36 bytes is the text's selection, told by text-selection-changed. The menu items are
named by their words alone, their shortcut as the key binding, the menus they open by the
same words, and the toolbar's drop-down by its command. Where the bus or the
AT-SPI bindings are missing it says so and reports itself skipped (exit status 77).

    accessibility_e2e.py TOLVAN SAMPLE
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
failures = []


def skip(why):
    print(f"[  SKIPPED ] {why}")
    sys.exit(SKIPPED)


def check(ok, what):
    print(("   ok  " if ok else "FAILED ") + what)
    if not ok:
        failures.append(what)


def poll(done, timeout=20.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = done()
        if value:
            return value
        time.sleep(0.2)
    return done()


def first_record(sample):
    """The first row as the grid shows it: header, three blanks, the bytes."""
    with open(sample, encoding="ascii") as f:
        line = f.readline().strip()
    count = int(line[1:3], 16)
    header = line[1:9].upper() + ":"
    data = [line[9 + 2 * i:11 + 2 * i].upper() for i in range(count)]
    return header + "   " + " ".join(data), data


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    tolvan, sample = sys.argv[1], sys.argv[2]
    if not os.environ.get("DISPLAY"):
        skip("no X server: run through ctest, which starts one with xvfb-run")
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        skip("no session bus: run through ctest, which starts one with dbus-run-session")
    launcher = next((p for p in ("/usr/libexec/at-spi-bus-launcher",
                                 "/usr/lib/at-spi2-core/at-spi-bus-launcher") if os.path.exists(p)),
                    None)
    if not launcher:
        skip("no AT-SPI bus launcher: apt-get install at-spi2-core")
    if not shutil.which("xdotool"):
        skip("xdotool is missing: apt-get install xdotool")
    try:
        import pyatspi
    except ImportError:
        skip("no AT-SPI client: apt-get install python3-pyatspi")

    home = tempfile.mkdtemp(prefix="tolvan-a11y-")
    bus = subprocess.Popen([launcher, "--launch-immediately"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    editor = None
    try:
        got_bus = poll(lambda: subprocess.run(
            ["dbus-send", "--session", "--dest=org.a11y.Bus", "--print-reply", "/org/a11y/bus",
             "org.a11y.Bus.GetAddress"], capture_output=True).returncode == 0, 10)
        if not got_bus:
            skip("the AT-SPI bus did not start in this session")
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        editor = subprocess.Popen([tolvan, sample], env=env)

        def grid():
            desktop = pyatspi.Registry.getDesktop(0)
            for app in desktop:
                if app is None or app.name != "tolvan":
                    continue
                found = pyatspi.findDescendant(
                    app, lambda o: o is not None and o.name == "十六进制网格", True)
                if found is not None:
                    return found
            return None

        obj = poll(grid)
        if obj is None:
            check(False, "the grid is among the editor's accessible objects")
            return
        check(obj.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_TABLE),
              f"the grid is text or a table (role {obj.getRoleName()})")
        text = obj.queryText()
        row, data = first_record(sample)
        shown = poll(lambda: text.getText(0, -1) if text.getText(0, -1) else None, 10) or ""
        first = shown.split("\n")[0]
        check(first == row, f"the first row reads {first!r}")
        caret = text.caretOffset
        check(caret == 12, f"the caret is on the first byte's high digit (offset {caret})")
        check(text.getText(caret, caret + 1) == data[0][0],
              f"the digit under the caret is {text.getText(caret, caret + 1)!r}")
        check(f"偏移 0000，值 {data[0]}" in obj.description and "第 1 条记录" in obj.description,
              f"the caret's words: {obj.description!r}")

        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                                 "^tolvan 1\\.1$"], capture_output=True, text=True,
                                timeout=20).stdout.split()
        check(bool(window), "the editor's window is on the screen")
        if not window:
            return
        subprocess.run(["xdotool", "windowfocus", "--sync", window[0]], check=False)
        check(poll(lambda: obj.getState().contains(pyatspi.STATE_FOCUSED), 10),
              "the grid has the keyboard focus")
        # Caret moves as a screen reader hears of them: events, not only answers when asked.
        from gi.repository import GLib
        heard = []
        def on_caret(event):
            if event.source is not None and event.source.name == "十六进制网格":
                heard.append(event.detail1)
        pyatspi.Registry.registerEventListener(on_caret, "object:text-caret-moved")
        def listen(until):
            end = time.monotonic() + 5
            while time.monotonic() < end and not until():
                GLib.MainContext.default().iteration(False)
                time.sleep(0.02)
        for key, offset, byte, nibble in (("Right", 13, 0, "低位"), ("Right", 15, 1, "高位"),
                                          ("Right", 16, 1, "低位")):
            subprocess.run(["xdotool", "key", key], check=False)
            listen(lambda: offset in heard)
            check(offset in heard, f"{key}: a caret-moved event to {offset} (heard {heard})")
            moved = poll(lambda: text.caretOffset == offset, 10)
            check(moved, f"{key}: the caret is at offset {text.caretOffset}, {offset} wanted")
            words = obj.description
            check(f"偏移 {byte:04X}，值 {data[byte]}，{nibble}" in words,
                  f"{key}: the caret's words: {words!r}")
        x, y, w, h = text.getCharacterExtents(text.caretOffset, pyatspi.DESKTOP_COORDS)
        gx, gy, gw, gh = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        check(w > 0 and h > 0 and gx <= x and x + w <= gx + gw and gy <= y and y + h <= gy + gh,
              f"the caret's cell {x},{y} {w}x{h} lies in the grid {gx},{gy} {gw}x{gh}")

        # Down scrolls the caret's row out of view: the text of the rows shown has no caret
        # (offset 0 would be the new top row's first digit), the words still say where it is.
        before, words = text.caretOffset, obj.description
        subprocess.run(["xdotool", "key", "Down"], check=False)
        scrolled = poll(lambda: text.getText(0, 9) != row[:9], 10)
        check(scrolled, f"Down scrolls a row: the top row reads {text.getText(0, 9)!r}")
        check(text.caretOffset == -1, f"scrolled out, the caret offset is {text.caretOffset}")
        check(obj.description == words, f"scrolled out, the words: {obj.description!r}")
        print(f"   what a tool reads with the caret scrolled out: caret offset "
              f"{text.caretOffset}, words {obj.description!r}")
        subprocess.run(["xdotool", "key", "Up"], check=False)
        check(poll(lambda: text.caretOffset == before, 10),
              f"Up shows it again at offset {text.caretOffset}, {before} wanted")

        # A drag over 36 bytes: from the first byte to the fourth of the third row.
        selections = []
        def on_selection(event):
            if event.source is not None and event.source.name == "十六进制网格":
                selections.append(event.type)
        pyatspi.Registry.registerEventListener(on_selection, "object:text-selection-changed")
        def centre(offset):
            cx, cy, cw, ch = text.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
            return str(cx + cw // 2), str(cy + ch // 2)
        start, end = 12, 2 * 60 + 12 + 3 * 3 + 2
        subprocess.run(["xdotool", "mousemove", *centre(start), "mousedown", "1",
                        "mousemove", *centre(30), "mousemove", *centre(end - 2), "mouseup", "1"],
                       check=False)
        listen(lambda: text.getNSelections() == 1 and text.getSelection(0) == (start, end))
        n = text.getNSelections()
        check(n == 1, f"after the drag the text has {n} selection(s)")
        got = text.getSelection(0) if n else None
        check(got == (start, end), f"the selection is {got}, ({start}, {end}) wanted")
        listen(lambda: bool(selections))
        check(bool(selections), f"text-selection-changed was sent ({len(selections)} heard)")
        chosen = text.getText(start, end)
        check(chosen.startswith(data[0] + " " + data[1]) and chosen.count("\n") == 2,
              f"the selected text: {chosen!r}")
        print(f"   what a tool reads after the drag: selections {n}, {got}, {chosen!r}")

        # A tool's extreme numbers: a point far off every screen, and a range far past the text
        # (Qt's bridge asks one character's cell per offset of it). What comes back is shown
        # with the time it took; bench/, not this test, holds speed.
        far = text.getOffsetAtPoint(-2147483648, 200, pyatspi.DESKTOP_COORDS)
        check(far == -1, f"the offset at x -2147483648 is {far}")
        began = time.monotonic()
        extents = text.getRangeExtents(0, 20000000, pyatspi.DESKTOP_COORDS)
        took = time.monotonic() - began
        whole = text.getRangeExtents(0, text.characterCount, pyatspi.DESKTOP_COORDS)
        check(tuple(extents) == tuple(whole),
              f"the extents of 0 to 20000000 are the text's, {tuple(whole)} ({tuple(extents)})")
        print(f"   getRangeExtents(0, 20000000) answered in {took:.2f} s")

        # Names: the menu items by their words, the shortcut as the key binding; the toolbar's
        # drop-down by its command.
        app = obj
        while app.getRole() != pyatspi.ROLE_APPLICATION:
            app = app.parent
        new = pyatspi.findDescendant(app, lambda o: o is not None and
                                     o.getRole() == pyatspi.ROLE_MENU_ITEM and
                                     o.name.startswith("新建"), True)
        check(new is not None and new.name == "新建",
              f"the New item is named {new.name if new else None!r}")
        if new is not None:
            action = new.queryAction()
            binding = action.getKeyBinding(0) if action.nActions else ""
            check("n" in binding.lower() and "ctrl" in binding.lower().replace("control", "ctrl"),
                  f"its key binding: {binding!r}")
        named = [o.name for o in pyatspi.findAllDescendants(
            app, lambda o: o is not None and o.getRole() == pyatspi.ROLE_MENU_ITEM)]
        odd = [name for name in named if "\t" in name or "(" in name or "&" in name]
        check(len(named) >= 15 and not odd, f"{len(named)} menu items, none with an access key "
              f"or a shortcut in its name ({odd})")
        menus = [o.name for o in pyatspi.findAllDescendants(
            app, lambda o: o is not None and o.getRole() in (pyatspi.ROLE_MENU,
                                                             pyatspi.ROLE_POPUP_MENU))]
        check("文件" in menus and not [m for m in menus if "(" in m or "&" in m],
              f"the menus are named by their items' words: {menus}")
        drop = pyatspi.findDescendant(app, lambda o: o is not None and o.name == "自定义..." and
                                      o.getRole() in (pyatspi.ROLE_PUSH_BUTTON,
                                                      pyatspi.ROLE_TOGGLE_BUTTON), True)
        check(drop is not None, "the toolbar's drop-down button is named 自定义...")
    finally:
        if editor:
            editor.terminate()
            editor.wait(10)
        bus.terminate()
        bus.wait(10)
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
    if failures:
        print(f"{len(failures)} check(s) failed")
        sys.exit(1)
    print("all checks passed")
