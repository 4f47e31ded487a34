// tolvan [OPTION]... [--] [FILE]: the Intel HEX editor. A file named on the command line is
// opened as if it had been chosen with Open. --help, --version and a wrong command line answer
// on the terminal and open no window.
#include "app/command_line.h"
#include "app/tolvan_app.h"
#include "platform/core/system_names.h"
#include "platform/qt/qt_application.h"
#include "res/resources.h"
#include "res/version_info.h"

#include <clocale>
#include <malloc.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {
// The application object exists before anything else runs.
CtolvanApp theApp;

// What the toolkit is given; it keeps pointers into these for as long as it runs.
std::vector<std::string> g_toolkitArgs;
std::vector<char*> g_toolkitArgv;

} // namespace

int main(int argc, char** argv) {
    // One malloc arena for every thread, set before any thread starts. The program's work runs
    // on the main thread; Qt's helpers (the pool that splits large fills, the X event reader,
    // the session bus) allocate little, yet each kept an arena of its own with 20 to 60 kB
    // resident, and the font warm-up's held 350 kB of fontconfig's parse.
    mallopt(M_ARENA_MAX, 1);
    // The names on the command line are in the locale's character set.
    std::setlocale(LC_ALL, "");

    // Before any window system is asked for: these work without a display.
    const TolvanCommandLine line = ParseTolvanCommandLine(argc, argv);
    switch (line.action) {
    case TolvanCommandLine::Action::Help:
        std::fputs(TolvanUsage().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case TolvanCommandLine::Action::Version:
        std::printf("tolvan %s\n", VersionString(GetVersionInfo().fileVersion).c_str());
        return std::fflush(stdout) == 0 ? 0 : 1;
    case TolvanCommandLine::Action::Error:
        std::fprintf(stderr, "tolvan: %s Try 'tolvan --help'.\n", line.error.c_str());
        return kCommandLineErrorStatus;
    case TolvanCommandLine::Action::Run:
        break;
    }
    if (line.files.size() > 1) {
        // The editor holds one file; the others are named, so that none goes unnoticed.
        std::string rest;
        for (std::size_t i = 1; i < line.files.size(); ++i)
            rest += " \"" + FileNameToSystem(line.files[i]) + "\"";
        std::fprintf(stderr, "tolvan: one file at a time; not opened:%s\n", rest.c_str());
    }

    g_toolkitArgs = line.toolkitArgs;
    for (std::string& a : g_toolkitArgs)
        g_toolkitArgv.push_back(a.data());
    g_toolkitArgv.push_back(nullptr);
    int toolkitArgc = static_cast<int>(g_toolkitArgs.size());
    QtApplicationBackend backend(toolkitArgc, g_toolkitArgv.data());
    InstallResources();
    if (const std::string title = AfxLoadString(57344); !title.empty()) theApp.m_pszAppName = title;
    if (line.files.empty())
        theApp.SetCommandLine({});
    else
        theApp.SetCommandLine({line.files.front()});
    const int code = theApp.Run();
    // Nothing of the shell may outlive the windowing system it was built on.
    if (CSingleDocTemplate* t = theApp.GetDocTemplate()) t->CloseAllDocuments();
    return code;
}
