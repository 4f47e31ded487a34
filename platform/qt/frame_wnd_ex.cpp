/*
 * Ties the portable frame to a Qt main window. LoadFrame creates the window and its host adapter,
 * then OnCreate puts the view's widget in the middle; showing, titling and closing then work on
 * that window. The host holds a bare pointer to the window, so teardown detaches and frees the
 * host first.
 */
#include "platform/qt/frame_wnd_ex.h"

#include "platform/core/app.h"
#include "platform/core/document.h"
#include "platform/core/services.h"
#include "platform/core/view.h"
#include "platform/qt/qt_view_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

#include <filesystem>

class CFrameWndEx::Window : public QMainWindow {
  public:
    explicit Window(CFrameWndEx* frame) : m_frame(frame) {}

  protected:
    void closeEvent(QCloseEvent* event) override {
        // OnClose is not given the event, so an override cannot refuse the close through it.
        event->accept();
        m_frame->OnClose();
    }

  private:
    CFrameWndEx* m_frame;
};

// The frame's own window services.
class CFrameWndEx::Host : public IWindowHost {
  public:
    explicit Host(QMainWindow* window) : m_window(window) {}
    CRect GetClientRect() const override { return {0, 0, m_window->width(), m_window->height()}; }
    // Queues a repaint for the event loop, whereas UpdateWindow paints at once.
    void Invalidate(bool) override { m_window->update(); }
    void SetScrollInfo(int, const SCROLLINFO&, bool) override {}
    bool GetScrollInfo(int, SCROLLINFO&) const override { return false; }
    std::unique_ptr<CDC> GetDC() override { return nullptr; }
    CPoint ClientToScreen(CPoint p) const override {
        const QPoint q = m_window->mapToGlobal(QPoint(p.x, p.y));
        return {q.x(), q.y()};
    }
    LRESULT Default() override { return 0; }
    bool OpenClipboard() override {
        IClipboard* clipboard = AfxServices().clipboard;
        return clipboard && clipboard->Open();
    }

  private:
    QMainWindow* m_window;
};

CFrameWndEx::CFrameWndEx() = default;

CFrameWndEx::~CFrameWndEx() {
    // The windows go first: the view they host is the base's.
    AttachHost(nullptr);
    m_host.reset();
    m_window.reset();
}

BOOL CFrameWndEx::PreCreateWindow(CREATESTRUCT& cs) {
    return CFrameWnd::PreCreateWindow(cs);
}

BOOL CFrameWndEx::LoadFrame(UINT resId, UINT style, CWnd*, CCreateContext* context) {
    m_nIDResource = resId;
    // Must outlive the copy into m_strTitle below, because cs.lpszName points into this string.
    const std::string appTitle = AfxGetAppTitle();
    CREATESTRUCT cs;
    cs.style = style ? style : WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE;
    cs.lpszName = appTitle.c_str();
    if (!PreCreateWindow(cs)) return FALSE;
    // Read back after PreCreateWindow, so an override that clears FWS_ADDTOTITLE keeps document
    // names out of the caption.
    m_dwStyle = cs.style;
    m_strTitle = cs.lpszName ? cs.lpszName : "";

    m_window = std::make_unique<Window>(this);
    m_window->setWindowTitle(QString::fromUtf8(m_strTitle.c_str()));
    m_host = std::make_unique<Host>(m_window.get());
    AttachHost(m_host.get());
    if (cs.cx > 0 && cs.cy > 0) {
        m_window->setGeometry(cs.x, cs.y, cs.cx, cs.cy);
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Where the system picks the size: three quarters of the screen, centred.
        const QRect area = screen->availableGeometry();
        // An available area of 1920 by 1040 gives a window of 1440 by 780.
        const QSize size(area.width() * 3 / 4, area.height() * 3 / 4);
        m_window->resize(size);
        m_window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    }

    m_pCreateContext = context;
    const int created = OnCreate(cs);
    // The context is the caller's and is needed only while OnCreate runs; clearing it leaves no
    // stale pointer behind.
    m_pCreateContext = nullptr;
    if (created == -1) {
        AttachHost(nullptr);
        // The view's widget is a child of the window and dies with it, so the pointer is dropped
        // first.
        m_viewWindow = nullptr;
        m_host.reset();
        m_window.reset();
        return FALSE;
    }
    // Runs only after OnCreate has succeeded, when a derived frame's bars already exist. Another
    // kind of application skips this and the frame still loads.
    if (auto* app = dynamic_cast<CWinAppEx*>(AfxGetApp())) app->LoadState();
    return TRUE;
}

int CFrameWndEx::OnCreate(CREATESTRUCT&) {
    CView* view = CreateView(m_pCreateContext);
    if (!view) return -1;
    CREATESTRUCT viewCs;
    if (!view->PreCreateWindow(viewCs)) return -1;
    m_viewWindow = new QtViewWindow(view, m_window.get(), this);
    m_window->setCentralWidget(m_viewWindow);
    m_viewWindow->setFocus();
    return 0;
}

void CFrameWndEx::ActivateFrame(int showCmd) {
    ShowWindow(showCmd < 0 ? SW_SHOW : showCmd);
    if (m_window) {
        m_window->raise();
        m_window->activateWindow();
    }
    OnUpdateFrameTitle();
}

BOOL CFrameWndEx::ShowWindow(int showCmd) {
    if (!m_window) return FALSE;
    // Taken before the switch because the result reports the earlier visibility, not whether the
    // call worked.
    const bool wasVisible = m_window->isVisible();
    switch (showCmd) {
    case SW_HIDE:
        m_window->hide();
        break;
    case SW_SHOWMINIMIZED:
        m_window->showMinimized();
        break;
    case SW_SHOWMAXIMIZED:
        m_window->showMaximized();
        break;
    default:
        m_window->show();
        break;
    }
    return wasVisible ? TRUE : FALSE;
}

void CFrameWndEx::UpdateWindow() {
    if (m_window && m_window->isVisible()) m_window->repaint();
}

void CFrameWndEx::OnUpdateFrameTitle() {
    if (!m_window) return;
    // Starts from the stored caption each time, so names never pile up: "Editor" with /data/a.bin
    // open becomes "a.bin - Editor".
    QString title = QString::fromUtf8(m_strTitle.c_str());
    if (m_dwStyle & FWS_ADDTOTITLE) {
        if (CDocument* doc = GetActiveDocument(); doc && !doc->GetPathName().empty()) {
            const std::string name = std::filesystem::path(doc->GetPathName()).filename().string();
            title = QString::fromUtf8(name.c_str()) + QStringLiteral(" - ") + title;
        }
    }
    m_window->setWindowTitle(title);
}

void CFrameWndEx::OnClose() {
    if (IApplicationBackend* backend = CWinApp::Backend()) backend->Quit();
}

void CFrameWndEx::DestroyWindow() {
    // Only hides: the Qt window lives until the frame's destructor, so MainWindow() stays valid
    // after this call.
    if (m_window) m_window->hide();
}
