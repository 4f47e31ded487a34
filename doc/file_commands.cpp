#include "doc/tolvan_doc.h"

void CtolvanDoc::OnFileOpen() {}
void CtolvanDoc::OnFileSave() {}
