#include "view/tolvan_view.h"

void CtolvanView::OnChar(UINT, UINT, UINT) {}
void CtolvanView::OnEditFillFF() {}
void CtolvanView::OnEditCopy() {}
void CtolvanView::OnEditPaste() {}
void CtolvanView::OnContextMenu(CWnd*, CPoint) {}
void CtolvanView::OnRButtonUp(UINT, CPoint) {}
