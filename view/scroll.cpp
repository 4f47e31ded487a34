#include "view/tolvan_view.h"

BOOL CtolvanView::PreTranslateMessage(MSG* msg) { return CView::PreTranslateMessage(msg); }
void CtolvanView::CaretLeft() {}
void CtolvanView::CaretRight() {}
void CtolvanView::LineUp() {}
void CtolvanView::LineDown() {}
void CtolvanView::MoveTopTo(int) {}
BOOL CtolvanView::OnMouseWheel(UINT, short, CPoint) { return FALSE; }
void CtolvanView::OnVScroll(UINT, UINT, CScrollBar*) {}
void CtolvanView::OnHScroll(UINT, UINT, CScrollBar*) {}
