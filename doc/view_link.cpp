// The document's link to its one view, and the only file of doc/ that knows the view's class.
// The record count of the current image lives in the view (the reader sets it, the writer
// reads it), and the image is attached to the view or taken from it here. The document
// reaches its view as the first entry of its view list.
#include "doc/tolvan_doc.h"

#include "view/tolvan_view.h"

CtolvanView* CtolvanDoc::GetView() const {
    POSITION pos = GetFirstViewPosition();
    return static_cast<CtolvanView*>(GetNextView(pos));
}

int CtolvanDoc::ViewRecordCount() const {
    const CtolvanView* view = GetView();
    return view ? view->m_nRecCount : 0;
}

void CtolvanDoc::SetViewRecordCount(int n) {
    if (CtolvanView* view = GetView()) view->m_nRecCount = n;
}

void CtolvanDoc::AttachImage() {
    if (CtolvanView* view = GetView())
        view->SetData(static_cast<std::uint32_t>(m_nDataLen), m_pData);
}

void CtolvanDoc::DetachImage() {
    if (CtolvanView* view = GetView()) view->ClearData();
}

void BuildHexText(CtolvanView* view) {
    if (!view || !view->m_pData) return;
    if (CtolvanDoc* doc = view->GetDocument()) doc->BuildTextOfRecords(view->m_nRecCount);
}
