#pragma once
// tolvan's command line, read before any window system is asked for: --help, --version and
// a wrong option answer on the terminal without a display. What is left for the toolkit (its
// own options, -platform, -style, -display ...) is handed on to it; the files are decoded
// from the locale's bytes.
#include <string>
#include <vector>

struct TolvanCommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    std::string error;              // one line, when action is Error
    std::vector<std::string> files; // in the program's UTF-8, in the order given
    // argv[0] and the toolkit's own options with their values, in the order given.
    std::vector<std::string> toolkitArgs;
};

// argv as main() received it.
TolvanCommandLine ParseTolvanCommandLine(int argc, char** argv);

// The text --help prints.
std::string TolvanUsage();

// The exit status of a command line that cannot be followed.
inline constexpr int kCommandLineErrorStatus = 2;
