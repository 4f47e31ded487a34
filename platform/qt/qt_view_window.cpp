#include "platform/qt/qt_view_window.h"
#include "platform/qt/view_accessible.h"

#include "platform/core/app.h"
#include "platform/core/services.h"
#include "platform/qt/qt_dc.h"
#include "platform/qt/qt_keys.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <exception>

namespace {

inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CONTEXTMENU = 0x007B;
inline constexpr UINT WM_HSCROLL = 0x0114;
inline constexpr UINT WM_VSCROLL = 0x0115;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;

inline constexpr UINT MK_LBUTTON = 0x0001;
inline constexpr UINT MK_RBUTTON = 0x0002;
inline constexpr UINT MK_SHIFT = 0x0004;
inline constexpr UINT MK_CONTROL = 0x0008;
inline constexpr UINT MK_MBUTTON = 0x0010;

inline constexpr int kWheelNotch = 120;

UINT KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    UINT flags = 0;
    if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

CPoint ToPoint(QPointF p) {
    const QPoint q = p.toPoint();
    return {q.x(), q.y()};
}

bool g_reporting = false;

void ReportEscaped(const std::exception& e) {
    // A handler that fails again while its failure is shown must not stack up boxes.
    if (g_reporting) return;
    g_reporting = true;
    if (CWinApp* app = AfxGetApp())
        app->ReportException(e);
    else
        AfxMessageBox(e.what());
    g_reporting = false;
}

// The thumb's outline reaches a pixel beyond its rectangle.
inline constexpr int kThumbEdge = 2;

// What a thumb's move from `was` to `now` changes on the bar. Along its length the thumb
// looks the same everywhere but at its two ends, so a thumb of the same size that still
// overlaps where it was changes only between its old and new leading ends and between its
// old and new trailing ends; elsewhere both rectangles, whole.
QRegion ThumbMoveRegion(const QRect& was, const QRect& now, Qt::Orientation orientation) {
    const QRect wasAround = was.adjusted(-kThumbEdge, -kThumbEdge, kThumbEdge, kThumbEdge);
    const QRect nowAround = now.adjusted(-kThumbEdge, -kThumbEdge, kThumbEdge, kThumbEdge);
    const bool vertical = orientation == Qt::Vertical;
    const bool slid = was.size() == now.size() && was.intersects(now) &&
                      (vertical ? was.left() == now.left() : was.top() == now.top());
    if (!slid) return QRegion(wasAround) | QRegion(nowAround);
    const int from = vertical ? std::min(was.top(), now.top()) : std::min(was.left(), now.left());
    const int to = vertical ? std::max(was.top(), now.top()) : std::max(was.left(), now.left());
    const int length = vertical ? was.height() : was.width();
    // Each band runs from one end's old place to its new place, with the outline around both.
    const auto band = [&](int start) {
        const int low = start - kThumbEdge;
        const int high = start + (to - from) + kThumbEdge; // exclusive
        return vertical ? QRect(wasAround.left(), low, wasAround.width(), high - low)
                        : QRect(low, wasAround.top(), high - low, wasAround.height());
    };
    return QRegion(band(from)) | QRegion(band(from + length));
}

// A view's scroll bar repaints only what a new position changes. The view sets its bar after
// every one-row move. A long file's thumb moves a pixel only every few rows; a short file's
// thumb is long, and repainting all of it, or the whole bar (its gradient groove, hundreds of
// rows tall), sends the raster engine's fill to Qt's thread pool, which cost more than
// painting the grid. Only where the thumb's ends were and are is painted again.
class ViewScrollBar : public QtScrollBar {
  public:
    using QtScrollBar::QtScrollBar;

  protected:
    void sliderChange(SliderChange change) override {
        if (change != SliderValueChange || !m_painted) {
            QtScrollBar::sliderChange(change);
            return;
        }
        const QRect thumb = PartRect(QStyle::SC_ScrollBarSlider);
        if (thumb == m_thumb) return; // the bar looks as it did
        update(ThumbMoveRegion(m_thumb, thumb, orientation()));
        m_thumb = thumb;
    }
    void paintEvent(QPaintEvent* event) override {
        QtScrollBar::paintEvent(event);
        m_thumb = PartRect(QStyle::SC_ScrollBarSlider);
        m_painted = true;
    }
    // After these the whole bar is repainted anyway.
    void resizeEvent(QResizeEvent* event) override {
        m_painted = false;
        QtScrollBar::resizeEvent(event);
    }
    void changeEvent(QEvent* event) override {
        m_painted = false;
        QtScrollBar::changeEvent(event);
    }

  private:
    QRect m_thumb; // where the thumb was painted
    bool m_painted = false;
};

} // namespace

// The client area: every event of the window's client area arrives here.
class QtViewCanvas : public QWidget {
  public:
    explicit QtViewCanvas(QtViewWindow* window) : QWidget(window), m_window(window) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        setContextMenuPolicy(Qt::DefaultContextMenu);
        MakeViewCanvasAccessible(this);
    }

    // Where the caret is, for whoever follows it (a magnifier through the input method).
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
        if (query == Qt::ImCursorRectangle) return ViewCanvasCaretRect(this);
        return QWidget::inputMethodQuery(query);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The view's off-screen surface is drawn in place, in the window's backing image: Qt
        // shows that image in one block once the paint is over.
        // A translucent window's backing store is cleared before each paint: nothing of the
        // last frame is left there to keep.
        QtFrameMemory* memory = window()->testAttribute(Qt::WA_TranslucentBackground)
                                    ? nullptr
                                    : &m_window->m_frameMemory;
        QtPainterDC dc(&painter, &m_window->m_surface, QtPainterDC::kSurfaceInPlace, memory);
        m_window->Dispatch(WM_PAINT, {}, [&] { m_window->m_wnd->OnPaint(dc); });
    }
    // After these the backing image may hold anything where the canvas is.
    void moveEvent(QMoveEvent*) override { m_window->m_frameMemory.Forget(); }
    void showEvent(QShowEvent*) override { m_window->m_frameMemory.Forget(); }
    void hideEvent(QHideEvent*) override { m_window->m_frameMemory.Forget(); }
    void resizeEvent(QResizeEvent*) override {
        m_window->m_frameMemory.Forget();
        m_window->Dispatch(WM_SIZE, {},
                           [&] { m_window->m_wnd->OnSize(SIZE_RESTORED, width(), height()); });
    }
    bool focusNextPrevChild(bool) override { return false; } // Tab is a key like any other
    void keyPressEvent(QKeyEvent* event) override { Key(event, WM_KEYDOWN); }
    void keyReleaseEvent(QKeyEvent* event) override { Key(event, WM_KEYUP); }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        const UINT flags = KeyFlags(event->buttons(), event->modifiers());
        const CPoint p = ToPoint(event->position());
        m_window->Dispatch(WM_LBUTTONDOWN, {}, [&] { m_window->m_wnd->OnLButtonDown(flags, p); });
    }
    // The window takes double clicks as a message of their own, which the view leaves to
    // the default handling: the second press is not a new press.
    void mouseDoubleClickEvent(QMouseEvent*) override {
        m_window->Dispatch(WM_LBUTTONDBLCLK, {}, [&] { m_window->Default(); });
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // No capture: the pointer outside the client area is not this window's business,
        // even while a button that was pressed here is held.
        if (!rect().contains(event->position().toPoint())) return;
        const UINT flags = KeyFlags(event->buttons(), event->modifiers());
        const CPoint p = ToPoint(event->position());
        m_window->Dispatch(WM_MOUSEMOVE, {}, [&] { m_window->m_wnd->OnMouseMove(flags, p); });
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (!rect().contains(event->position().toPoint())) return;
        const UINT flags = KeyFlags(event->buttons(), event->modifiers());
        const CPoint p = ToPoint(event->position());
        if (event->button() == Qt::LeftButton) {
            m_window->Dispatch(WM_LBUTTONUP, {}, [&] { m_window->m_wnd->OnLButtonUp(flags, p); });
        } else if (event->button() == Qt::RightButton) {
            const CPoint screen = ToPoint(event->globalPosition());
            m_window->Dispatch(WM_RBUTTONUP, screen,
                               [&] { m_window->m_wnd->OnRButtonUp(flags, p); });
        }
    }
    void wheelEvent(QWheelEvent* event) override { m_window->OnWheel(event); }
    void contextMenuEvent(QContextMenuEvent* event) override {
        // A right click raises the menu from its release; only the menu key comes this way.
        event->accept();
        if (event->reason() != QContextMenuEvent::Keyboard) return;
        const CPoint screen{event->globalPos().x(), event->globalPos().y()};
        m_window->Dispatch(WM_CONTEXTMENU, screen,
                           [&] { m_window->m_wnd->OnContextMenu(m_window->m_wnd, screen); });
    }
    void focusInEvent(QFocusEvent*) override {
        m_window->Dispatch(WM_SETFOCUS, {}, [&] { m_window->m_wnd->OnSetFocus(nullptr); });
    }
    void focusOutEvent(QFocusEvent*) override {
        m_window->Dispatch(WM_KILLFOCUS, {}, [&] { m_window->m_wnd->OnKillFocus(nullptr); });
    }

  private:
    void Key(QKeyEvent* event, UINT message) {
        event->accept();
        const UINT vk = QtKeyToVirtualKey(event->key(), event->modifiers());
        const UINT scan = event->nativeScanCode() & 0xFF;
        const bool repeated = event->isAutoRepeat();
        LPARAM lParam = 1 | static_cast<LPARAM>(scan << 16);
        if (repeated || message == WM_KEYUP) lParam |= LPARAM{1} << 30;
        if (message == WM_KEYUP) lParam |= LPARAM{1} << 31;
        MSG msg{message, vk, lParam};
        bool consumed = false;
        m_window->Dispatch(message, {},
                           [&] { consumed = m_window->m_wnd->PreTranslateMessage(&msg) != FALSE; });
        if (consumed || message != WM_KEYDOWN) return;
        // A key typed with Ctrl, Alt or the Super key held is a shortcut, not typing: it gives
        // no character, as a plain character message would not carry one, so Alt+A, Ctrl+1 or
        // Super+F edits no byte.
        if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return;
        // The characters the key produced, as their own messages.
        const UINT charFlags = scan | (repeated ? 0x4000u : 0u);
        for (const char32_t ch : event->text().toUcs4()) {
            MSG charMsg{WM_CHAR, static_cast<WPARAM>(ch), lParam};
            m_window->Dispatch(WM_CHAR, {}, [&] {
                if (m_window->m_wnd->PreTranslateMessage(&charMsg)) return;
                m_window->m_wnd->OnChar(static_cast<UINT>(ch), 1, charFlags);
            });
        }
    }

    QtViewWindow* m_window;
};

QtViewWindow::QtViewWindow(CWnd* wnd, QWidget* parent)
    : QWidget(parent), m_wnd(wnd), m_measure(1, 1, QImage::Format_RGB32) {
    m_canvas = new QtViewCanvas(this);
    m_vbar = new ViewScrollBar(Qt::Vertical, this);
    m_hbar = new ViewScrollBar(Qt::Horizontal, this);
    auto* corner = new QWidget(this);
    corner->setAutoFillBackground(true);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_canvas, 0, 0);
    layout->addWidget(m_vbar, 0, 1);
    layout->addWidget(m_hbar, 1, 0);
    layout->addWidget(corner, 1, 1);
    setFocusProxy(m_canvas);

    m_vbar->SetReporter([this](UINT code, int pos) { OnScroll(SB_VERT, code, pos); });
    m_hbar->SetReporter([this](UINT code, int pos) { OnScroll(SB_HORZ, code, pos); });
    m_vbar->SetWheelForwarder([this](QWheelEvent* e) { OnWheel(e); });
    m_hbar->SetWheelForwarder([this](QWheelEvent* e) { OnWheel(e); });
    if (m_wnd) m_wnd->AttachHost(this);
}

QtViewWindow::~QtViewWindow() {
    if (m_wnd && m_wnd->Host() == this) m_wnd->AttachHost(nullptr);
    // The canvas loses its focus while the widgets are taken down; by then this window is no
    // longer one to dispatch to.
    m_wnd = nullptr;
    delete m_canvas;
    m_canvas = nullptr;
}

QWidget* QtViewWindow::Canvas() const {
    return m_canvas;
}

template <class Handler> void QtViewWindow::Dispatch(UINT id, CPoint screen, Handler&& handler) {
    if (!m_wnd) return;
    const Message saved = m_current;
    m_current = Message{id, screen};
    try {
        handler();
    } catch (const std::exception& e) {
        ReportEscaped(e);
    }
    m_current = saved;
}

void QtViewWindow::OnScroll(int bar, UINT code, int position) {
    // The message carries 16 bits of the thumb position; the full one is in GetScrollInfo.
    const UINT pos16 = (code == SB_THUMBTRACK || code == SB_THUMBPOSITION)
                           ? static_cast<UINT>(position) & 0xFFFF
                           : 0;
    if (bar == SB_VERT)
        Dispatch(WM_VSCROLL, {}, [&] { m_wnd->OnVScroll(code, pos16, nullptr); });
    else
        Dispatch(WM_HSCROLL, {}, [&] { m_wnd->OnHScroll(code, pos16, nullptr); });
}

void QtViewWindow::OnWheel(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        event->ignore();
        return;
    }
    event->accept();
    const UINT flags = KeyFlags(event->buttons(), event->modifiers());
    const CPoint screen = ToPoint(event->globalPosition());
    // One message per notch; what is left of a notch is a message too.
    int rest = std::abs(delta);
    while (rest > 0) {
        const int part = std::min(rest, kWheelNotch);
        const auto signedPart = static_cast<short>(delta > 0 ? part : -part);
        Dispatch(WM_MOUSEWHEEL, screen, [&] { m_wnd->OnMouseWheel(flags, signedPart, screen); });
        rest -= part;
    }
}

CRect QtViewWindow::GetClientRect() const {
    return CRect{0, 0, m_canvas->width(), m_canvas->height()};
}

void QtViewWindow::Invalidate(bool) {
    // Painting covers every pixel of the client area, so there is never anything to erase.
    m_canvas->update();
    // Every change of the view comes this way: assistive tools hear of it here.
    NotifyViewCanvasChanged(m_canvas);
}

void QtViewWindow::SetScrollInfo(int bar, const SCROLLINFO& info, bool) {
    if (QtScrollBar* b = ScrollBar(bar)) b->SetInfo(info);
}

bool QtViewWindow::GetScrollInfo(int bar, SCROLLINFO& info) const {
    QtScrollBar* b = ScrollBar(bar);
    if (!b) return false;
    b->GetInfo(info);
    return true;
}

std::unique_ptr<CDC> QtViewWindow::GetDC() {
    return std::make_unique<QtImageDC>(&m_measure, m_canvas->logicalDpiX(),
                                       m_canvas->logicalDpiY());
}

CPoint QtViewWindow::ClientToScreen(CPoint point) const {
    const QPoint p = m_canvas->mapToGlobal(QPoint(point.x, point.y));
    return {p.x(), p.y()};
}

LRESULT QtViewWindow::Default() {
    // The default handling of a right-button release is to ask for the context menu.
    if (m_current.id == WM_RBUTTONUP) {
        const CPoint screen = m_current.screen;
        Dispatch(WM_CONTEXTMENU, screen, [&] { m_wnd->OnContextMenu(m_wnd, screen); });
    }
    return 0;
}

bool QtViewWindow::OpenClipboard() {
    IClipboard* clipboard = AfxServices().clipboard;
    return clipboard && clipboard->Open();
}
