/*
 * Links a view with its document in both directions and sends print preparation to one printing
 * service shared by all views.
 */
#include "platform/core/view.h"

#include "platform/core/document.h"

namespace {
IPrinting* g_printing = nullptr;
}

CView::~CView() {
    if (m_pDocument) m_pDocument->RemoveView(this);
}

void CView::SetDocument(CDocument* doc) {
    // Leaves the old document before joining the new one; a null doc only detaches the view.
    if (m_pDocument) m_pDocument->RemoveView(this);
    m_pDocument = doc;
    if (doc) doc->AddView(this);
}

BOOL CView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }
void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CView::OnPrint(CDC* dc, CPrintInfo*) { OnDraw(dc); }
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

BOOL CView::DoPreparePrinting(CPrintInfo* info) {
    if (!info) return FALSE;
    // A preview needs no print dialog, so it is accepted before the service is checked.
    if (info->m_bPreview) return TRUE;
    if (!g_printing) return FALSE;
    return g_printing->PreparePrinting(*info) ? TRUE : FALSE;
}

void CView::SetPrinting(IPrinting* printing) { g_printing = printing; }
IPrinting* CView::GetPrinting() { return g_printing; }
