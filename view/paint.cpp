#include "view/tolvan_view.h"

void CtolvanView::OnDraw(CDC*) {}
