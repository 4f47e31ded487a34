// tolvan [FILE]: the Intel HEX editor. A file named on the command line is opened as if it
// had been chosen with Open. --help and --version answer on the terminal and open no window.
#include "app/tolvan_app.h"
#include "platform/qt/qt_application.h"
#include "res/resources.h"
#include "res/version_info.h"

#include <cstdio>
#include <cstring>

namespace {
// The application object exists before anything else runs.
CtolvanApp theApp;

void PrintUsage(const char* program) {
    std::printf("Usage: %s [FILE]\n"
                "       %s --help | --version\n"
                "\n"
                "tolvan edits Intel HEX files: it shows the data bytes of every record as a grid,\n"
                "overwrites them nibble by nibble, fills, copies and pastes them, prints the file\n"
                "and saves it back with fresh checksums, each record's count, address and type\n"
                "kept as read.\n"
                "\n"
                "  FILE       an Intel HEX file to load at start-up\n"
                "  --help     show this help and exit\n"
                "  --version  show the version and exit\n",
                program, program);
}

// Answers --help and --version; true when the program should end with that answer.
bool AnswerOnTerminal(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            PrintUsage("tolvan");
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("tolvan %s\n", VersionString(GetVersionInfo().fileVersion).c_str());
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    // Before any window system is asked for: these work without a display.
    if (AnswerOnTerminal(argc, argv)) return std::fflush(stdout) == 0 ? 0 : 1;
    QtApplicationBackend backend(argc, argv);
    InstallResources();
    if (const std::string title = AfxLoadString(57344); !title.empty()) theApp.m_pszAppName = title;
    theApp.SetCommandLine(backend.Arguments());
    const int code = theApp.Run();
    // Nothing of the shell may outlive the windowing system it was built on.
    if (CSingleDocTemplate* t = theApp.GetDocTemplate()) t->CloseAllDocuments();
    return code;
}
