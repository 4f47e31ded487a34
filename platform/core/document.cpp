/*
 * Tracks a document's path and its views. The view list holds plain pointers that it never
 * deletes, without nulls or duplicates.
 */
#include "platform/core/document.h"

#include <algorithm>

BOOL CDocument::OnNewDocument() {
    m_strPathName.clear();
    return TRUE;
}

void CDocument::Serialize() {}

BOOL CDocument::OnOpenDocument(const char* path) {
    // Stored before Serialize runs, so an override can read the path.
    m_strPathName = path ? path : "";
    Serialize();
    return TRUE;
}

void CDocument::AddView(CView* view) {
    if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void CDocument::RemoveView(CView* view) {
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

CView* CDocument::GetNextView(POSITION& pos) const {
    if (pos == 0 || pos > m_views.size()) {
        pos = 0;
        return nullptr;
    }
    CView* view = m_views[pos - 1];
    // With two views the position goes 1, 2, 0.
    pos = pos < m_views.size() ? pos + 1 : 0;
    return view;
}
