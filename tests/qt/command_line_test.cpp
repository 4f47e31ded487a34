// tolvan's command line: the options it knows, the toolkit's options handed on, the files
// in order, "--" ending the options, and one line for what it cannot follow.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Action = TolvanCommandLine::Action;

TolvanCommandLine Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "/usr/bin/tolvan");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return ParseTolvanCommandLine(static_cast<int>(args.size()), argv.data());
}

TEST(CommandLine, OptionsFilesAndTheToolkitsShare) {
    using Strings = std::vector<std::string>;
    struct Case {
        Strings args;
        Action action;
        Strings files;
        Strings toolkit; // after argv[0]
    };
    const Case cases[] = {
        {{}, Action::Run, {}, {}},
        {{"a.hex"}, Action::Run, {"a.hex"}, {}},
        {{"a.hex", "b.hex", "c.hex"}, Action::Run, {"a.hex", "b.hex", "c.hex"}, {}},
        {{"-h"}, Action::Help, {}, {}},
        {{"--help"}, Action::Help, {}, {}},
        {{"a.hex", "--help"}, Action::Help, {}, {}},
        {{"-v"}, Action::Version, {}, {}},
        {{"--version"}, Action::Version, {}, {}},
        // After "--" nothing is an option.
        {{"--", "-h", "--bogus"}, Action::Run, {"-h", "--bogus"}, {}},
        {{"a.hex", "--", "--"}, Action::Run, {"a.hex", "--"}, {}},
        // A lone dash is a name, and an empty name is no file.
        {{"-"}, Action::Run, {"-"}, {}},
        {{"", "a.hex"}, Action::Run, {"a.hex"}, {}},
        // The toolkit's options, with one dash or two, keep their order and values.
        {{"-platform", "offscreen", "a.hex", "--style=fusion", "-reverse"},
         Action::Run,
         {"a.hex"},
         {"-platform", "offscreen", "-style", "fusion", "-reverse"}},
        {{"-display", ":7", "-display", ":8"},
         Action::Run,
         {},
         {"-display", ":7", "-display", ":8"}},
        {{"--bogus"}, Action::Error, {}, {}},
        {{"-x", "a.hex"}, Action::Error, {}, {}},
        {{"-hv"}, Action::Error, {}, {}},
        {{"--help=yes"}, Action::Error, {}, {}},
        {{"-platform"}, Action::Error, {}, {}},
    };
    for (const Case& c : cases) {
        std::string name;
        for (const std::string& a : c.args)
            name += "[" + a + "]";
        const TolvanCommandLine line = Parse(c.args);
        EXPECT_EQ(line.action, c.action) << name << " " << line.error;
        if (c.action == Action::Error) {
            EXPECT_FALSE(line.error.empty()) << name;
            EXPECT_EQ(line.error.find('\n'), std::string::npos) << name;
            continue;
        }
        if (c.action != Action::Run) continue;
        EXPECT_EQ(line.files, c.files) << name;
        Strings toolkit = c.toolkit;
        toolkit.insert(toolkit.begin(), "/usr/bin/tolvan");
        EXPECT_EQ(line.toolkitArgs, toolkit) << name;
    }
}

TEST(CommandLine, TheErrorNamesTheOption) {
    EXPECT_NE(Parse({"--bogus"}).error.find("bogus"), std::string::npos);
}

TEST(CommandLine, TheUsageNamesEveryOptionAndTheExitStatus) {
    const std::string usage = TolvanUsage();
    for (const char* s : {"Usage: tolvan", "-h, --help", "-v, --version", "--  ", "Exit status"})
        EXPECT_NE(usage.find(s), std::string::npos) << s;
}

} // namespace
