#include "platform/qt/x11_lock_keys.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// After Qt. The XKB header names a member "explicit", which C++ cannot take as it is.
#include <xcb/xcb.h>
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

namespace {

constexpr std::array<const char*, 3> kLightNames{"Caps Lock", "Num Lock", "Scroll Lock"};

xcb_connection_t* LockConnection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // The offscreen platform offers the interface without a display behind it.
    return x11 && x11->display() ? x11->connection() : nullptr;
}

// The atoms naming the three lights, asked for once: all three requests go out before the
// first answer is awaited.
const std::array<xcb_atom_t, 3>& LightAtoms(xcb_connection_t* connection) {
    static std::array<xcb_atom_t, 3> atoms{};
    static xcb_connection_t* askedOn = nullptr;
    if (askedOn == connection) return atoms;
    std::array<xcb_intern_atom_cookie_t, 3> cookies{};
    for (std::size_t i = 0; i < kLightNames.size(); ++i)
        cookies[i] = xcb_intern_atom(
            connection, 0, static_cast<std::uint16_t>(std::strlen(kLightNames[i])), kLightNames[i]);
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
        atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
    }
    askedOn = connection;
    return atoms;
}

} // namespace

bool X11LockKeysAvailable() {
    return LockConnection() != nullptr;
}

LockKeyState X11ReadLockKeys() {
    LockKeyState state;
    xcb_connection_t* connection = LockConnection();
    if (!connection) return state;
    const std::array<xcb_atom_t, 3>& atoms = LightAtoms(connection);
    std::array<xcb_xkb_get_named_indicator_cookie_t, 3> cookies{};
    for (std::size_t i = 0; i < atoms.size(); ++i)
        cookies[i] = xcb_xkb_get_named_indicator(connection, XCB_XKB_ID_USE_CORE_KBD,
                                                 XCB_XKB_LED_CLASS_DFLT_XI_CLASS,
                                                 XCB_XKB_ID_DFLT_XI_ID, atoms[i]);
    std::array<bool, 3> on{};
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        xcb_xkb_get_named_indicator_reply_t* reply =
            xcb_xkb_get_named_indicator_reply(connection, cookies[i], nullptr);
        on[i] = reply && reply->found && reply->on;
        std::free(reply);
    }
    state.caps = on[0];
    state.num = on[1];
    state.scroll = on[2];
    return state;
}

int X11SelectLockKeyEvents() {
    xcb_connection_t* connection = LockConnection();
    if (!connection) return -1;
    const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(connection, &xcb_xkb_id);
    if (!xkb || !xkb->present) return -1;
    // The extension is in use already (the keyboard needs it); only the lights' reports are
    // added to what this client hears.
    xcb_xkb_select_events(connection, XCB_XKB_ID_USE_CORE_KBD,
                          XCB_XKB_EVENT_TYPE_INDICATOR_STATE_NOTIFY, 0,
                          XCB_XKB_EVENT_TYPE_INDICATOR_STATE_NOTIFY, 0, 0, nullptr);
    xcb_flush(connection);
    return xkb->first_event;
}

bool X11IsLockKeyEvent(const void* xcbEvent, int xkbEventBase) {
    if (!xcbEvent || xkbEventBase < 0) return false;
    // Every xcb event starts with its type (the high bit: sent by a client); an XKB event
    // says its kind in the next byte.
    const auto* bytes = static_cast<const std::uint8_t*>(xcbEvent);
    return (bytes[0] & 0x7F) == xkbEventBase && bytes[1] == XCB_XKB_INDICATOR_STATE_NOTIFY;
}
