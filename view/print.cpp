#include "view/tolvan_view.h"

BOOL CtolvanView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }
void CtolvanView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CtolvanView::OnPrint(CDC*, CPrintInfo*) {}
void CtolvanView::OnEndPrinting(CDC*, CPrintInfo*) {}
void CtolvanView::OnFilePrint() {}
void CtolvanView::OnFilePrintDirect() {}
void CtolvanView::OnFilePrintPreview() {}
