#include "doc/tolvan_doc.h"
#include "view/tolvan_view.h"

std::size_t HexTextLength(const CtolvanDoc&, int) { return 0; }
void BuildHexText(CtolvanView*) {}
int CtolvanDoc::WriteHexFile(const char*) { return 0; }
