#include "view/tolvan_view.h"

int CtolvanView::HitTest(int, int) const { return 0; }
void CtolvanView::OnLButtonDown(UINT, CPoint) {}
void CtolvanView::OnMouseMove(UINT, CPoint) {}
void CtolvanView::OnLButtonUp(UINT, CPoint) {}
