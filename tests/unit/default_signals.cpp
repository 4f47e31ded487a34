// The suite starts with the default action of the signals a save takes over while it writes:
// started under nohup (SIGHUP ignored) or from a shell that ignores SIGINT, the children the
// signal tests send them to would never end, and the save rightly leaves a signal the program
// ignores alone. Every child and every tolvanhex the tests start inherits this.
#include <csignal>
#include <initializer_list>

namespace {

[[maybe_unused]] const bool kDefaultSignals = [] {
    for (const int signal : {SIGHUP, SIGINT, SIGTERM})
        std::signal(signal, SIG_DFL);
    return true;
}();

} // namespace
