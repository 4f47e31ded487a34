// tolvan [FILE]: the Intel HEX editor. A file named on the command line is opened as if it
// had been chosen with Open.
#include "app/tolvan_app.h"
#include "platform/qt/qt_application.h"

#if __has_include("res/resources.h")
#include "res/resources.h"
#endif

namespace {
// The application object exists before anything else runs.
CtolvanApp theApp;
} // namespace

int main(int argc, char** argv) {
    QtApplicationBackend backend(argc, argv);
#if __has_include("res/resources.h")
    InstallResources();
#endif
    if (const std::string title = AfxLoadString(57344); !title.empty()) theApp.m_pszAppName = title;
    theApp.SetCommandLine(backend.Arguments());
    const int code = theApp.Run();
    // Nothing of the shell may outlive the windowing system it was built on.
    if (CSingleDocTemplate* t = theApp.GetDocTemplate()) t->CloseAllDocuments();
    return code;
}
