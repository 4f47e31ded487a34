// The keyboard's lock lights on X11, read through XKB on the program's X connection. Kept
// apart from the Qt code because the X headers bring names that clash with Qt's.
#pragma once

struct LockKeyState {
    bool caps = false;
    bool num = false;
    bool scroll = false;
    friend bool operator==(const LockKeyState&, const LockKeyState&) = default;
};

// Whether the program runs on an X11 display whose lights can be read. Off X11 (offscreen,
// Wayland) there is nothing to read; the offscreen platform even offers an X11 interface
// without a display.
bool X11LockKeysAvailable();
LockKeyState X11ReadLockKeys();

// Asks the server to report changes of the lights; returns the first XKB event number, or -1.
int X11SelectLockKeyEvents();
// Whether an xcb event is XKB's report of changed lights.
bool X11IsLockKeyEvent(const void* xcbEvent, int xkbEventBase);
