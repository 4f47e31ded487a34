#include "platform/qt/x11_lock_keys.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <cstdint>

// After Qt: these headers define macros that Qt's own headers would trip over.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace {

Display* LockDisplay() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

bool ReadNamed(Display* display, const char* name) {
    const Atom atom = XInternAtom(display, name, False);
    int index = 0;
    int on = 0;
    if (atom == 0 || !XkbGetNamedIndicator(display, atom, &index, &on, nullptr, nullptr))
        return false;
    return on != 0;
}

} // namespace

bool X11LockKeysAvailable() {
    return LockDisplay() != nullptr;
}

LockKeyState X11ReadLockKeys() {
    LockKeyState state;
    Display* display = LockDisplay();
    if (!display) return state;
    state.caps = ReadNamed(display, "Caps Lock");
    state.num = ReadNamed(display, "Num Lock");
    state.scroll = ReadNamed(display, "Scroll Lock");
    return state;
}

int X11SelectLockKeyEvents() {
    Display* display = LockDisplay();
    if (!display) return -1;
    int opcode = 0;
    int eventBase = 0;
    int errorBase = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    if (!XkbQueryExtension(display, &opcode, &eventBase, &errorBase, &major, &minor)) return -1;
    if (!XkbSelectEvents(display, XkbUseCoreKbd, XkbIndicatorStateNotifyMask,
                         XkbIndicatorStateNotifyMask))
        return -1;
    XFlush(display);
    return eventBase;
}

bool X11IsLockKeyEvent(const void* xcbEvent, int xkbEventBase) {
    if (!xcbEvent || xkbEventBase < 0) return false;
    // Every xcb event starts with its type (high bit: sent by a client) and, for XKB, the
    // XKB event kind.
    const auto* bytes = static_cast<const std::uint8_t*>(xcbEvent);
    return (bytes[0] & 0x7F) == xkbEventBase && bytes[1] == XkbIndicatorStateNotify;
}
