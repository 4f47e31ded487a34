/*
 * Builds the frame's view and routes commands. CreateView makes the view through the context's
 * factory, gives it its document and makes it active. From then on a command is offered to the
 * active view, its document, the frame and the application, stopping at the first that handles it.
 */
#include "platform/core/frame.h"

#include "platform/core/app.h"
#include "platform/core/document.h"
#include "platform/core/view.h"

#include <exception>

CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::LoadFrame(UINT, UINT, CWnd*, CCreateContext* context) {
    return CreateView(context) ? TRUE : FALSE;
}

void CFrameWnd::ActivateFrame(int) {}

CView* CFrameWnd::CreateView(CCreateContext* context) {
    // Without a factory the frame gets no view, and LoadFrame reports FALSE.
    if (!context || !context->m_makeView) return nullptr;
    m_view = context->m_makeView();
    if (!m_view) return nullptr;
    // The document is attached first, so the view already has it when it becomes active.
    m_view->SetDocument(context->m_pCurrentDoc);
    SetActiveView(m_view.get());
    return m_view.get();
}

CDocument* CFrameWnd::GetActiveDocument() const {
    return m_pActiveView ? m_pActiveView->GetDocument() : nullptr;
}

bool CFrameWnd::RouteCommand(UINT id) {
    // Whatever a command lets escape is shown, never allowed to end the program.
    try {
        if (m_pActiveView && m_pActiveView->OnCmdMsg(id)) return true;
        if (CDocument* doc = GetActiveDocument(); doc && doc->OnCmdMsg(id)) return true;
        if (OnCmdMsg(id)) return true;
        if (CWinApp* app = AfxGetApp(); app && app->OnCmdMsg(id)) return true;
    } catch (const std::exception& e) {
        if (CWinApp* app = AfxGetApp())
            app->ReportException(e);
        else
            AfxMessageBox(e.what());
        // A command that threw counts as handled, so no later target runs it again.
        return true;
    }
    return false;
}

bool CFrameWnd::IsCommandEnabled(UINT id) const {
    // Follows the order of RouteCommand but only looks into the command tables; no handler runs.
    if (m_pActiveView && m_pActiveView->HandlesCommand(id)) return true;
    if (CDocument* doc = GetActiveDocument(); doc && doc->HandlesCommand(id)) return true;
    if (HandlesCommand(id)) return true;
    if (CWinApp* app = AfxGetApp(); app && app->HandlesCommand(id)) return true;
    return false;
}
