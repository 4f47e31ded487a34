#include "platform/qt/x11_clipboard.h"

#include <QString>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>

namespace x11_clipboard {

namespace {

// Bytes fetched per request: a part of an incremental transfer is read in pieces this large.
constexpr std::uint32_t kPieceWords = 64 * 1024;

struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

class Connection {
  public:
    explicit Connection(const char* display) : m_c(xcb_connect(display, &m_screen)) {}
    ~Connection() {
        if (m_window) xcb_destroy_window(m_c, m_window);
        xcb_disconnect(m_c);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool Usable() const { return m_c && !xcb_connection_has_error(m_c); }
    xcb_connection_t* Get() const { return m_c; }

    xcb_atom_t Atom(const char* name) {
        Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(
            m_c, xcb_intern_atom(m_c, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr));
        return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    // An unmapped window of our own that hears of changes to its properties.
    xcb_window_t Window() {
        if (m_window) return m_window;
        const xcb_setup_t* setup = xcb_get_setup(m_c);
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
        for (int i = 0; i < m_screen && it.rem; ++i)
            xcb_screen_next(&it);
        if (!it.rem) return 0;
        m_window = xcb_generate_id(m_c);
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, it.data->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &events);
        return m_window;
    }

    // The next event that pick accepts, waiting at most timeoutMs for it; null on time-out or
    // a broken connection.
    template <typename Pick> Reply<xcb_generic_event_t> WaitFor(Pick pick, int timeoutMs) {
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        xcb_flush(m_c);
        for (;;) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(m_c)) {
                Reply<xcb_generic_event_t> event(e);
                if (pick(*event)) return event;
            }
            if (xcb_connection_has_error(m_c)) return nullptr;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return nullptr;
            pollfd p{xcb_get_file_descriptor(m_c), POLLIN, 0};
            ::poll(&p, 1, static_cast<int>(left.count()));
        }
    }

  private:
    int m_screen = 0;
    xcb_connection_t* m_c;
    xcb_window_t m_window = 0;
};

// Reads the property's value from its start; keeps at most want bytes in out and fetches the
// rest piece by piece only to drop it. With remove, the property is deleted once read (which
// tells an incremental owner to send its next part). The value's length in bytes, or -1.
long ReadProperty(Connection& c, xcb_window_t w, xcb_atom_t property, bool remove, std::size_t want,
                  std::string& out, xcb_atom_t* type = nullptr) {
    std::uint32_t offset = 0;
    long length = 0;
    for (;;) {
        Reply<xcb_get_property_reply_t> r(
            xcb_get_property_reply(c.Get(),
                                   xcb_get_property(c.Get(), remove, w, property,
                                                    XCB_GET_PROPERTY_TYPE_ANY, offset, kPieceWords),
                                   nullptr));
        if (!r) return -1;
        if (type) *type = r->type;
        const int n = xcb_get_property_value_length(r.get());
        const char* value = static_cast<const char*>(xcb_get_property_value(r.get()));
        if (n > 0 && out.size() < want)
            out.append(value, std::min(static_cast<std::size_t>(n), want - out.size()));
        length += n;
        // Without remove, nothing past what is wanted is fetched at all.
        if (r->bytes_after == 0 || (!remove && out.size() >= want)) {
            if (!remove && r->bytes_after != 0) {
                xcb_delete_property(c.Get(), w, property);
                length += static_cast<long>(r->bytes_after);
            }
            return length;
        }
        offset += static_cast<std::uint32_t>(n) / 4;
    }
}

} // namespace

std::string TextStart(std::string_view bytes, std::size_t limit, bool complete) {
    // A byte decodes the same whatever follows its sequence's last byte, and gives at least
    // three quarters of a byte of output: of 2 * limit + 8 bytes, the first limit bytes of
    // output are those of the whole text.
    if (!complete && bytes.size() > 2 * limit + 8) bytes = bytes.substr(0, 2 * limit + 8);
    std::string text =
        QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdString();
    if (const auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    if (text.size() > limit) text.resize(limit);
    return text;
}

Result ReadStart(const char* display, std::size_t limit, int timeoutMs) {
    Result result;
    Connection c(display);
    if (!c.Usable()) return result;
    const xcb_atom_t clipboard = c.Atom("CLIPBOARD");
    const xcb_atom_t utf8 = c.Atom("UTF8_STRING");
    const xcb_atom_t incr = c.Atom("INCR");
    const xcb_atom_t property = c.Atom("TOLVAN_PASTE");
    const xcb_window_t w = c.Window();
    if (!clipboard || !utf8 || !incr || !property || !w) return result;
    result.outcome = Outcome::kNoText;

    Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        c.Get(), xcb_get_selection_owner(c.Get(), clipboard), nullptr));
    if (!owner || owner->owner == XCB_NONE) return result;

    xcb_convert_selection(c.Get(), w, clipboard, utf8, property, XCB_CURRENT_TIME);
    Reply<xcb_generic_event_t> notify = c.WaitFor(
        [&](const xcb_generic_event_t& e) {
            return (e.response_type & 0x7F) == XCB_SELECTION_NOTIFY &&
                   reinterpret_cast<const xcb_selection_notify_event_t&>(e).requestor == w;
        },
        timeoutMs);
    if (!notify) return result;
    const auto& answer = reinterpret_cast<const xcb_selection_notify_event_t&>(*notify);
    if (answer.property == XCB_NONE) {
        result.outcome = Outcome::kNotUtf8;
        return result;
    }

    const std::size_t want = 2 * limit + 8;
    std::string bytes;
    xcb_atom_t type = XCB_NONE;
    // Read without deleting first: an incremental transfer starts when it is deleted.
    if (ReadProperty(c, w, property, false, want, bytes, &type) < 0) return result;
    if (type != incr) {
        xcb_delete_property(c.Get(), w, property);
        xcb_flush(c.Get());
        // An owner that answers every target with what it holds (xclip -t) gives no text.
        if (type != utf8) {
            result.outcome = Outcome::kNotUtf8;
            return result;
        }
        result.outcome = Outcome::kText;
        result.text = TextStart(bytes, limit, bytes.size() < want);
        return result;
    }

    // Incremental: each part arrives as a new value of the property; deleting it asks for the
    // next, and an empty part ends the transfer. Parts past what is wanted are read and
    // dropped, so the owner is never left waiting.
    bytes.clear();
    xcb_delete_property(c.Get(), w, property);
    bool typed = true;
    for (;;) {
        Reply<xcb_generic_event_t> change = c.WaitFor(
            [&](const xcb_generic_event_t& e) {
                if ((e.response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
                const auto& p = reinterpret_cast<const xcb_property_notify_event_t&>(e);
                return p.window == w && p.atom == property && p.state == XCB_PROPERTY_NEW_VALUE;
            },
            timeoutMs);
        if (!change) {
            // An owner that stops answering: what came before is used only when it suffices.
            if (bytes.size() < want) return result;
            break;
        }
        xcb_atom_t partType = XCB_NONE;
        const long n = ReadProperty(c, w, property, true, want, bytes, &partType);
        if (n < 0) return result;
        if (n == 0) break;
        typed = typed && partType == utf8;
    }
    if (!typed) {
        result.outcome = Outcome::kNotUtf8;
        return result;
    }
    result.outcome = Outcome::kText;
    result.text = TextStart(bytes, limit, bytes.size() < want);
    return result;
}

} // namespace x11_clipboard
